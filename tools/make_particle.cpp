// Writes the particle bitmap: a soft round glow, white in the centre and
// fading smoothly to black at the rim, as a 64 x 64, 24-bit BMP.
//
//   make_particle Data/Particle.bmp
//
// Brightness is 255 * (1 - r^2)^3 for the distance r from the centre as a
// fraction of the radius, 0 outside it. Only multiplications and additions,
// so every machine writes the same bytes.
#include "bmp_file.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUTPUT.bmp\n", argv[0]);
        return 2;
    }
    const int side = 64;
    std::vector<unsigned char> rgb;
    const double radius = side / 2.0;
    for (int y = 0; y < side; y++) {
        for (int x = 0; x < side; x++) {
            const double dx = (x + 0.5 - radius) / radius;
            const double dy = (y + 0.5 - radius) / radius;
            const double r2 = dx * dx + dy * dy;
            const double f = r2 < 1.0 ? (1.0 - r2) * (1.0 - r2) * (1.0 - r2) : 0.0;
            const unsigned char v = (unsigned char)(f * 255.0 + 0.5);
            rgb.insert(rgb.end(), 3, v);
        }
    }
    if (!WriteBmp24(argv[1], rgb, side, side)) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
