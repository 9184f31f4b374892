/*
 * Loads the pictures of a file as 8-bit rows, choosing the decoder by the leading bytes and not by
 * the file's name. A PNG signature or an icon header leads to DecodePng, once per icon entry;
 * anything else goes to DecodeDIB. Results are appended to the caller's vector, so an icon that
 * fails partway leaves its earlier pictures there.
 */
#include "support/picture_file.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "dib/dib.h"

namespace {

// A file that cannot be opened comes back empty, just like one with no bytes.
std::vector<unsigned char> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
}

// The bytes 34 12 give 0x1234. The caller must have checked that all the bytes lie inside d.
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
    // Set between the two libpng calls, this makes the second convert any PNG to RGBA;
    // PNG_IMAGE_SIZE depends on it as well.
    png.format = PNG_FORMAT_RGBA;
    picture->width = (int)png.width;
    picture->height = (int)png.height;
    picture->channels = 4;
    picture->values.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, picture->values.data(), 0, nullptr) != 0;
}

} // namespace

bool ReadPictures(const char* path, std::vector<Picture>* pictures) {
    const std::vector<unsigned char> d = ReadFile(path);
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (d.size() >= 8 && std::equal(kPng, kPng + 8, d.begin())) {
        Picture p;
        if (!DecodePng(d.data(), d.size(), &p)) {
            return false;
        }
        pictures->push_back(p);
        return true;
    }
    if (d.size() >= 6 && Little(d, 0, 2) == 0 && Little(d, 2, 2) == 1) {
        const unsigned count = Little(d, 4, 2);
        for (unsigned i = 0; i < count; i++) {
            // A 6-byte header precedes 16-byte entries, so entry 2 starts at 38.
            const size_t entry = 6 + 16 * (size_t)i;
            if (entry + 16 > d.size()) {
                return false;
            }
            const size_t bytes = Little(d, entry + 8, 4), offset = Little(d, entry + 12, 4);
            Picture p;
            // The offset is tested first so that the subtraction cannot wrap round.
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
    p.channels = 3;
    p.values.assign(image->pixels, image->pixels + (size_t)image->width * image->height * 3);
    // The values have been copied by now; the pixels go first because their pointer lives in the
    // image.
    free(image->pixels);
    free(image);
    pictures->push_back(p);
    return true;
}
