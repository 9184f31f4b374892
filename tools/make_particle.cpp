// Writes the particle bitmap: a soft round glow, white in the centre and
// fading smoothly to black at the rim, as a 64 x 64, 24-bit BMP.
//
//   make_particle Data/Particle.bmp
//
// Brightness is 255 * (1 - r^2)^3 for the distance r from the centre as a
// fraction of the radius, 0 outside it. Only multiplications and additions,
// so every machine writes the same bytes.
#include <cstdint>
#include <cstdio>
#include <vector>

static void Put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}

static void Put32(std::vector<unsigned char>& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUTPUT.bmp\n", argv[0]);
        return 2;
    }
    const int side = 64;
    const uint32_t pixelBytes = side * side * 3; // rows of 192 bytes need no padding
    std::vector<unsigned char> bmp;
    bmp.push_back('B');
    bmp.push_back('M');
    Put32(bmp, 14 + 40 + pixelBytes);
    Put32(bmp, 0);
    Put32(bmp, 14 + 40);
    Put32(bmp, 40);
    Put32(bmp, side);
    Put32(bmp, side);
    Put16(bmp, 1);
    Put16(bmp, 24);
    Put32(bmp, 0); // uncompressed
    Put32(bmp, pixelBytes);
    Put32(bmp, 2835); // 72 dots per inch
    Put32(bmp, 2835);
    Put32(bmp, 0);
    Put32(bmp, 0);
    const double radius = side / 2.0;
    for (int y = 0; y < side; y++) {
        for (int x = 0; x < side; x++) {
            const double dx = (x + 0.5 - radius) / radius;
            const double dy = (y + 0.5 - radius) / radius;
            const double r2 = dx * dx + dy * dy;
            const double f = r2 < 1.0 ? (1.0 - r2) * (1.0 - r2) * (1.0 - r2) : 0.0;
            const unsigned char v = (unsigned char)(f * 255.0 + 0.5);
            bmp.push_back(v);
            bmp.push_back(v);
            bmp.push_back(v);
        }
    }
    FILE* out = fopen(argv[1], "wb");
    if (!out) {
        perror(argv[1]);
        return 1;
    }
    const bool ok = fwrite(bmp.data(), 1, bmp.size(), out) == bmp.size();
    if (fclose(out) != 0 || !ok) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
