// Whether a rendered file shows the same pictures as the committed one:
// a Windows icon (.ico of PNG entries, as make_ico writes) or a BMP, each
// picture the same size and the same to the rasteriser's rounding
// (rounding.h), as the golden frame is.
//   same_picture EXPECTED GOT     exit status 0 when they match
#include <cstdio>
#include <vector>

#include "support/picture_file.h"
#include "support/rounding.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: same_picture EXPECTED GOT\n");
        return 2;
    }
    std::vector<Picture> expected, got;
    for (int i = 1; i <= 2; i++) {
        if (!ReadPictures(argv[i], i == 1 ? &expected : &got)) {
            fprintf(stderr, "same_picture: %s is not an icon of PNG pictures or a BMP\n", argv[i]);
            return 1;
        }
    }
    if (expected.size() != got.size()) {
        fprintf(stderr, "same_picture: %zu pictures, not %zu\n", got.size(), expected.size());
        return 1;
    }
    bool same = true;
    for (size_t i = 0; i < expected.size(); i++) {
        const Picture &e = expected[i], &g = got[i];
        if (e.width != g.width || e.height != g.height) {
            fprintf(stderr, "same_picture: picture %zu is %dx%d, not %dx%d\n", i + 1, g.width,
                    g.height, e.width, e.height);
            same = false;
            continue;
        }
        const RoundingCheck r = CompareToRounding(e.values, g.values);
        if (!r.same) {
            fprintf(stderr,
                    "same_picture: picture %zu (%dx%d): %zu of %zu values off, worst by %d\n",
                    i + 1, e.width, e.height, r.off, e.values.size(), r.worst);
            same = false;
        }
    }
    return same ? 0 : 1;
}
