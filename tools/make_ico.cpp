// Packs PNG pictures into one Windows icon file (.ico), each stored as a
// PNG entry, as Windows Vista and later read them.
//
//   make_ico OUT.ico IN.png...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// PNG stores numbers highest byte first: 00 00 01 00 reads as 256. Without the casts, a first byte
// of 0x80 or more would overflow int when shifted.
uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

void Put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}

// Low half first, so that the four bytes run lowest to highest: 0x116 becomes 16 01 00 00.
void Put32(std::vector<unsigned char>& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: make_ico OUT.ico IN.png...\n");
        return 2;
    }
    const unsigned count = (unsigned)(argc - 2);
    std::vector<std::vector<unsigned char>> pictures;
    for (int i = 2; i < argc; i++) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
        // The signature, then the IHDR chunk: width and height at 16 and 20.
        static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        // The length test comes first, since the tests after it and the size fields read up to
        // byte 23. A file that cannot be opened arrives here empty and is refused too.
        if (png.size() < 24 || !std::equal(kSignature, kSignature + 8, png.begin()) ||
            std::string(png.begin() + 12, png.begin() + 16) != "IHDR") {
            fprintf(stderr, "make_ico: %s is not a PNG file\n", argv[i]);
            return 1;
        }
        const uint32_t width = BigEndian32(&png[16]), height = BigEndian32(&png[20]);
        if (width == 0 || height == 0 || width > 256 || height > 256) {
            fprintf(stderr, "make_ico: %s is %ux%u; icons are 1 to 256 pixels a side\n", argv[i],
                    width, height);
            return 1;
        }
        pictures.push_back(png);
    }

    std::vector<unsigned char> ico;
    Put16(ico, 0); // reserved
    Put16(ico, 1); // an icon, not a cursor
    Put16(ico, count);
    // Picture data starts after the 6-byte header and one 16-byte entry per picture: with two
    // pictures the first lies at 38, and if it has 1000 bytes the second lies at 1038.
    uint32_t offset = 6 + 16 * count;
    for (const auto& png : pictures) {
        const uint32_t width = BigEndian32(&png[16]), height = BigEndian32(&png[20]);
        ico.push_back(width == 256 ? 0 : width); // 0 stands for 256
        ico.push_back(height == 256 ? 0 : height);
        ico.push_back(0); // no palette
        ico.push_back(0); // reserved
        Put16(ico, 1);    // planes
        Put16(ico, 32);   // bits per pixel
        Put32(ico, (uint32_t)png.size());
        Put32(ico, offset);
        offset += (uint32_t)png.size();
    }
    // Same order as the entries and no gaps, or the offsets would point elsewhere.
    for (const auto& png : pictures) {
        ico.insert(ico.end(), png.begin(), png.end());
    }
    FILE* out = fopen(argv[1], "wb");
    // The close flushes buffered bytes, so its failure counts as a failed write.
    if (!out || fwrite(ico.data(), 1, ico.size(), out) != ico.size() || fclose(out) != 0) {
        fprintf(stderr, "make_ico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
