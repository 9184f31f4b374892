/*
 * Assembles BMP files in memory from a description that it never checks, so malformed files come
 * out as readily as valid ones. BuildBmp lays out headers, masks, palette, gap and pixels in file
 * order, while PackRows turns pixel values into the stored bytes a BmpSpec carries. WriteFile puts
 * finished bytes on disk.
 */
#include "bmp_writer.h"

#include <cstdio>

// Low byte first whatever the host's order: 0x1234 in 2 bytes is stored as 34 12, and higher bits
// are dropped.
static void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) {
        out.push_back((v >> (8 * i)) & 0xff);
    }
}

std::vector<uint8_t> BuildBmp(const BmpSpec& s) {
    const bool core = s.headerSize == 12;
    const uint32_t entry = core ? 3 : 4;
    // Where the pixels really start: a 40-byte header with two palette entries, no masks and no
    // gap gives 14 + 40 + 8 = 62.
    const uint32_t offset = 14 + s.headerSize + 4 * (uint32_t)s.masks.size() +
                            entry * (uint32_t)s.palette.size() + s.gap;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put(out, offset + (uint32_t)s.pixels.size(), 4);
    Put(out, 0, 4);
    Put(out, s.offsetOverride >= 0 ? (uint32_t)s.offsetOverride : offset, 4);
    Put(out, s.headerSize, 4);
    if (core) {
        Put(out, (uint32_t)s.width, 2);
        Put(out, (uint32_t)s.height, 2);
        Put(out, s.planes, 2);
        Put(out, s.bits, 2);
    } else {
        Put(out, (uint32_t)s.width, 4);
        Put(out, (uint32_t)s.height, 4);
        Put(out, s.planes, 2);
        Put(out, s.bits, 2);
        Put(out, s.compression, 4);
        Put(out, (uint32_t)s.pixels.size(), 4);
        Put(out, 2835, 4);
        Put(out, 2835, 4);
        Put(out, s.colorsUsed ? s.colorsUsed : (uint32_t)s.palette.size(), 4);
        Put(out, 0, 4);
        for (uint32_t i = 40; i < s.headerSize; i++) {
            out.push_back(0);
        }
    }
    for (uint32_t m : s.masks) {
        Put(out, m, 4);
    }
    for (uint32_t c : s.palette) {
        out.push_back(c & 0xff);
        out.push_back((c >> 8) & 0xff);
        out.push_back((c >> 16) & 0xff);
        if (!core) {
            out.push_back(0);
        }
    }
    // Filler that is not zero keeps a read from the wrong offset from passing for black pixels.
    out.insert(out.end(), s.gap, 0xAB);
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    return out;
}

std::vector<uint8_t> PackRows(const std::vector<std::vector<uint32_t>>& rows, int bits) {
    std::vector<uint8_t> out;
    for (const auto& row : rows) {
        std::vector<uint8_t> packed;
        if (bits < 8) {
            packed.assign((row.size() * bits + 7) / 8, 0);
            for (size_t x = 0; x < row.size(); x++) {
                const size_t bit = x * bits;
                // The leftmost pixel takes the highest bits: at 4 bits, x = 1 gives a shift of 8 -
                // 4 - 4 = 0, the low half of byte 0. A value wider than its bits would spill into
                // its neighbour.
                packed[bit / 8] |= (uint8_t)(row[x] << (8 - bits - bit % 8));
            }
        } else {
            for (uint32_t v : row) {
                Put(packed, v, bits / 8);
            }
        }
        while (packed.size() % 4) {
            packed.push_back(0);
        }
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered bytes, so it can fail too; it comes first in the test so that a
    // short write still closes the file.
    return fclose(f) == 0 && ok;
}
