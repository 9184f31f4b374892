// Whether an icon reads on any background: each of its pictures (a .ico
// of PNG entries, or a PNG) laid over white, mid-grey and black, as a
// panel, a menu or a desktop shows it. It reads where at least a tenth of
// its pixels stand out from the background by a contrast of 3 : 1 or more
// (the contrast asked of graphics beside their background, from relative
// luminance as for text): a glow that vanishes on white fails it.
//   icon_contrast FILE...     exit status 0 when every picture reads
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "support/picture_file.h"

namespace {

const double kContrast = 3.0;
const double kShare = 0.1;

double Linear(double v) {
    v /= 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(const double rgb[3]) {
    return 0.2126 * Linear(rgb[0]) + 0.7152 * Linear(rgb[1]) + 0.0722 * Linear(rgb[2]);
}

// The contrast that the tenth of the picture's pixels standing out most
// from a grey background reach, the picture laid over it.
double ContrastOver(const Picture& p, double grey) {
    const double background[3] = {grey, grey, grey};
    const double lb = Luminance(background);
    std::vector<double> ratios;
    for (size_t i = 0; i + 3 < p.values.size(); i += 4) {
        const double a = p.values[i + 3] / 255.0;
        double c[3];
        for (int k = 0; k < 3; k++) {
            c[k] = p.values[i + k] * a + grey * (1 - a);
        }
        const double l = Luminance(c);
        ratios.push_back((std::max(l, lb) + 0.05) / (std::min(l, lb) + 0.05));
    }
    const size_t at = std::max<size_t>(1, (size_t)(ratios.size() * kShare)) - 1;
    std::nth_element(ratios.begin(), ratios.begin() + (long)at, ratios.end(),
                     std::greater<double>());
    return ratios[at];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: icon_contrast FILE...\n");
        return 2;
    }
    bool reads = true;
    for (int f = 1; f < argc; f++) {
        std::vector<Picture> pictures;
        if (!ReadPictures(argv[f], &pictures) || pictures.empty()) {
            fprintf(stderr, "icon_contrast: %s is not an icon of PNG pictures or a PNG\n", argv[f]);
            return 1;
        }
        for (const Picture& p : pictures) {
            if (p.channels != 4) {
                fprintf(stderr, "icon_contrast: %s has a picture with no alpha\n", argv[f]);
                return 1;
            }
            const struct {
                const char* name;
                double grey;
            } backgrounds[] = {{"white", 255}, {"mid-grey", 128}, {"black", 0}};
            printf("%s %dx%d:", argv[f], p.width, p.height);
            for (const auto& b : backgrounds) {
                const double c = ContrastOver(p, b.grey);
                printf(" %s %.1f", b.name, c);
                if (c < kContrast) {
                    printf(" (under %.0f : 1)", kContrast);
                    reads = false;
                }
            }
            printf("\n");
        }
    }
    return reads ? 0 : 1;
}
