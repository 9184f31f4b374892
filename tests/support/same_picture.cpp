// Whether a rendered file shows the same pictures as the committed one:
// a Windows icon (.ico of PNG entries, as make_ico writes) or a BMP, each
// picture the same size and the same to the rasteriser's rounding
// (rounding.h), as the golden frame is.
//   same_picture EXPECTED GOT     exit status 0 when they match
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dib/dib.h"
#include "support/rounding.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> values; // RGBA for icons, RGB for bitmaps
};

std::vector<unsigned char> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
}

unsigned Little(const std::vector<unsigned char>& d, size_t at, int bytes) {
    unsigned v = 0;
    for (int i = bytes - 1; i >= 0; i--) {
        v = v << 8 | d[at + i];
    }
    return v;
}

bool DecodePng(const unsigned char* data, size_t size, Picture* picture) {
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    picture->width = (int)png.width;
    picture->height = (int)png.height;
    picture->values.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, picture->values.data(), 0, nullptr) != 0;
}

// The pictures of a file, or false when it is neither form.
bool Decode(const char* path, std::vector<Picture>* pictures) {
    const std::vector<unsigned char> d = ReadFile(path);
    if (d.size() >= 6 && Little(d, 0, 2) == 0 && Little(d, 2, 2) == 1) {
        const unsigned count = Little(d, 4, 2);
        for (unsigned i = 0; i < count; i++) {
            const size_t entry = 6 + 16 * (size_t)i;
            if (entry + 16 > d.size()) {
                return false;
            }
            const size_t bytes = Little(d, entry + 8, 4), offset = Little(d, entry + 12, 4);
            Picture p;
            if (offset > d.size() || bytes > d.size() - offset ||
                !DecodePng(&d[offset], bytes, &p)) {
                return false;
            }
            pictures->push_back(p);
        }
        return true;
    }
    DibResult result;
    RgbImage* image = DecodeDIB(d.data(), d.size(), &result);
    if (!image) {
        return false;
    }
    Picture p;
    p.width = image->width;
    p.height = image->height;
    p.values.assign(image->pixels, image->pixels + (size_t)image->width * image->height * 3);
    free(image->pixels);
    free(image);
    pictures->push_back(p);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: same_picture EXPECTED GOT\n");
        return 2;
    }
    std::vector<Picture> expected, got;
    for (int i = 1; i <= 2; i++) {
        if (!Decode(argv[i], i == 1 ? &expected : &got)) {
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
