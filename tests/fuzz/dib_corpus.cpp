// Writes the fuzzer's seed corpus: small valid bitmaps of every kind the
// loader reads.
//   dib_corpus DIR
#include "support/bmp_writer.h"

#include <cstdio>
#include <string>

// Builds each seed as a BmpSpec and writes it to the given directory as seed0.bmp, seed1.bmp and
// so on. The nested loops give ten plain images, one per allowed pair of bit depth and header
// size, and three hand-made ones follow for channel masks and the two run-length codings. A failed
// write doesn't stop the rest but makes the exit status 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    int n = 0;
    auto write = [&](const BmpSpec& spec) {
        return WriteFile(dir + "/seed" + std::to_string(n++) + ".bmp", BuildBmp(spec));
    };
    bool ok = true;
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        for (unsigned header : {12u, 40u}) {
            if (header == 12 && (bits == 16 || bits == 32)) {
                continue;
            }
            BmpSpec spec;
            spec.headerSize = header;
            spec.width = 5;
            // A negative height marks rows stored top-down, so the 24-bit seeds cover that order
            // too.
            spec.height = bits == 24 ? -3 : 3;
            spec.bits = (uint16_t)bits;
            if (bits <= 8) {
                for (unsigned i = 0; i < (1u << bits); i++) {
                    spec.palette.push_back(i * 0x010203u);
                }
            }
            std::vector<std::vector<uint32_t>> rows(3);
            for (int y = 0; y < 3; y++) {
                for (int x = 0; x < 5; x++) {
                    rows[y].push_back((uint32_t)(x + y) % (bits <= 8 ? (1u << bits) : 251u));
                }
            }
            spec.pixels = PackRows(rows, bits);
            ok &= write(spec);
        }
    }
    BmpSpec masks;
    masks.width = 2;
    masks.height = 2;
    masks.bits = 16;
    masks.compression = 3;
    masks.masks = {0xF800, 0x07E0, 0x001F};
    masks.pixels = PackRows({{0xF800, 0x07E0}, {0x001F, 0xFFFF}}, 16);
    ok &= write(masks);
    BmpSpec rle8;
    rle8.width = 6;
    rle8.height = 2;
    rle8.bits = 8;
    rle8.compression = 1;
    rle8.palette = {0, 0xFF0000, 0x00FF00, 0x0000FF};
    // Three of index 1, then literals 1 2 3 and a pad byte, end of line, skip one pixel right, two
    // of index 2, end of bitmap.
    rle8.pixels = {3, 1, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 0, 2, 2, 0, 1};
    ok &= write(rle8);
    BmpSpec rle4 = rle8;
    rle4.bits = 4;
    rle4.compression = 2;
    rle4.pixels = {4, 0x12, 0, 0, 0, 2, 2, 0, 0, 3, 0x12, 0x30, 0, 1};
    ok &= write(rle4);
    return ok ? 0 : 1;
}
