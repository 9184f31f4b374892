#include "dib/dib.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The size limit (dib.h). The fuzzing build sets a lower one, so that
// inputs declaring large images do not slow the campaign down.
#ifndef DIB_MAX_PIXELS
#define DIB_MAX_PIXELS (uint64_t(1) << 26)
#endif
const uint32_t kMaxSide = 16384;
const uint64_t kMaxPixels = DIB_MAX_PIXELS;

const uint32_t BI_RGB_ = 0;
const uint32_t BI_RLE8_ = 1;
const uint32_t BI_RLE4_ = 2;
const uint32_t BI_BITFIELDS_ = 3;

uint16_t U16(const unsigned char* p) {
    return (uint16_t)(p[0] | (p[1] << 8));
}

uint32_t U32(const unsigned char* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// One colour channel described by a bit mask, scaled to 0..255.
struct Channel {
    unsigned shift;
    uint64_t max;
};

bool MakeChannel(uint32_t mask, Channel* c) {
    if (mask == 0) {
        return false;
    }
    unsigned shift = 0;
    while (!((mask >> shift) & 1)) {
        shift++;
    }
    const uint64_t run = (uint64_t)mask >> shift;
    if ((run & (run + 1)) != 0) {
        return false; // not one contiguous run of bits
    }
    c->shift = shift;
    c->max = run;
    return true;
}

unsigned char Scale(uint32_t value, const Channel& c) {
    const uint64_t v = (value >> c.shift) & c.max;
    return (unsigned char)((v * 255 + c.max / 2) / c.max);
}

struct Palette {
    const unsigned char* entries; // blue, green, red[, reserved]
    uint32_t count;
    unsigned entrySize;
};

// An index past the table reads as black rather than past the table.
void PutIndex(unsigned char* out, const Palette& pal, uint32_t index) {
    if (index >= pal.count) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    const unsigned char* e = pal.entries + (size_t)index * pal.entrySize;
    out[0] = e[2];
    out[1] = e[1];
    out[2] = e[0];
}

// Everything the pixel decoders need, read from the headers and checked
// against the file's size before anything is allocated.
struct Layout {
    uint32_t width;
    uint32_t height;
    bool topDown;
    unsigned bits;
    uint32_t compression;
    Palette palette;
    Channel channels[3];
    uint32_t headerSize;
    uint32_t colorsUsed;
    uint64_t tableStart;  // the masks or the colour table
    uint32_t pixelOffset; // inside the file
    uint64_t stride;      // bytes per row when not run-length coded
};

void DecodeRow(const unsigned char* src, unsigned char* out, const Layout& L) {
    for (uint32_t x = 0; x < L.width; x++, out += 3) {
        switch (L.bits) {
        case 1:
            PutIndex(out, L.palette, (src[x >> 3] >> (7 - (x & 7))) & 1);
            break;
        case 4:
            PutIndex(out, L.palette, (x & 1) ? (src[x >> 1] & 15) : (src[x >> 1] >> 4));
            break;
        case 8:
            PutIndex(out, L.palette, src[x]);
            break;
        case 24:
            out[0] = src[x * 3 + 2];
            out[1] = src[x * 3 + 1];
            out[2] = src[x * 3];
            break;
        default: { // 16 or 32, through the masks
            const uint32_t v = L.bits == 16 ? U16(src + x * 2) : U32(src + x * 4);
            for (int c = 0; c < 3; c++) {
                out[c] = Scale(v, L.channels[c]);
            }
        }
        }
    }
}

// Run-length data, 8 or 4 bits per index, bottom-up. Every run must stay
// inside its row and the image, and the data must end with its
// end-of-bitmap code before the file ends.
bool DecodeRle(const unsigned char* src, size_t avail, unsigned char* pixels, const Layout& L) {
    const bool four = L.compression == BI_RLE4_;
    uint64_t x = 0, y = 0;
    size_t pos = 0;
    for (;;) {
        if (avail - pos < 2) {
            return false;
        }
        const unsigned count = src[pos];
        const unsigned code = src[pos + 1];
        pos += 2;
        if (count > 0) {
            if (y >= L.height || x + count > L.width) {
                return false;
            }
            unsigned char* out = pixels + (y * L.width + x) * 3;
            for (unsigned k = 0; k < count; k++, out += 3) {
                const unsigned index = four ? ((k & 1) ? (code & 15) : (code >> 4)) : code;
                PutIndex(out, L.palette, index);
            }
            x += count;
            continue;
        }
        switch (code) {
        case 0: // end of line
            x = 0;
            y++;
            if (y > L.height) {
                return false;
            }
            break;
        case 1: // end of bitmap
            return true;
        case 2: // delta
            if (avail - pos < 2) {
                return false;
            }
            x += src[pos];
            y += src[pos + 1];
            pos += 2;
            if (x > L.width || y > L.height) {
                return false;
            }
            break;
        default: { // absolute run of `code` indices, padded to a 16-bit boundary
            const size_t bytes = four ? (code + 1) / 2 : code;
            const size_t padded = bytes + (bytes & 1);
            if (avail - pos < padded || y >= L.height || x + code > L.width) {
                return false;
            }
            unsigned char* out = pixels + (y * L.width + x) * 3;
            for (unsigned k = 0; k < code; k++, out += 3) {
                const unsigned char b = src[pos + (four ? k / 2 : k)];
                const unsigned index = four ? ((k & 1) ? (b & 15) : (b >> 4)) : b;
                PutIndex(out, L.palette, index);
            }
            x += code;
            pos += padded;
        }
        }
    }
}

bool ValidBits(uint32_t compression, unsigned bits, bool topDown, uint32_t headerSize) {
    switch (compression) {
    case BI_RGB_:
        return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case BI_RLE8_:
        return bits == 8 && !topDown;
    case BI_RLE4_:
        return bits == 4 && !topDown;
    case BI_BITFIELDS_:
        return (bits == 16 || bits == 32) && headerSize == 40;
    default:
        return false;
    }
}

bool RunLength(const Layout& L) {
    return L.compression == BI_RLE8_ || L.compression == BI_RLE4_;
}

// The bit-field masks (stored after the header) or the fixed ones of the
// depth, as channels.
bool ReadMasks(const unsigned char* data, size_t size, Layout* L) {
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (L->compression == BI_BITFIELDS_) {
        if (size < L->tableStart + 12) {
            return false;
        }
        for (int c = 0; c < 3; c++) {
            masks[c] = U32(data + L->tableStart + 4 * c);
        }
        L->tableStart += 12;
        if ((masks[0] & masks[1]) || (masks[0] & masks[2]) || (masks[1] & masks[2]) ||
            (L->bits == 16 && ((masks[0] | masks[1] | masks[2]) >> 16))) {
            return false;
        }
    } else if (L->bits == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
    for (int c = 0; c < 3; c++) {
        if (!MakeChannel(masks[c], &L->channels[c])) {
            return false;
        }
    }
    return true;
}

// The colour table, the pixel data's place, and whether the file holds
// them all.
bool ReadTables(const unsigned char* data, size_t size, Layout* L) {
    if ((L->bits == 16 || L->bits == 32) && !ReadMasks(data, size, L)) {
        return false;
    }
    if (L->bits <= 8) {
        const uint32_t full = 1u << L->bits;
        L->palette.count = (L->colorsUsed == 0 || L->colorsUsed > full) ? full : L->colorsUsed;
        // An OS/2 1.x header has no colour count; writers store only the
        // colours they use, so the table is whatever fits before the pixels.
        if (L->headerSize == 12 && L->pixelOffset >= L->tableStart &&
            L->pixelOffset < L->tableStart + (uint64_t)L->palette.count * L->palette.entrySize) {
            L->palette.count = (uint32_t)((L->pixelOffset - L->tableStart) / L->palette.entrySize);
        }
    }
    const uint64_t tableEnd = L->tableStart + (uint64_t)L->palette.count * L->palette.entrySize;
    if (tableEnd > L->pixelOffset || L->pixelOffset > size) {
        return false;
    }
    L->palette.entries = data + L->tableStart;
    L->stride = ((uint64_t)L->width * L->bits + 31) / 32 * 4;
    return RunLength(*L) || L->stride * L->height <= size - L->pixelOffset;
}

// Step one: the headers into a layout, every size checked ...
DibResult ParseHeaders(const unsigned char* data, size_t size, Layout* L) {
    if (size < 18 || data[0] != 'B' || data[1] != 'M') {
        return DIB_UNKNOWN_FORMAT;
    }
    *L = Layout{};
    L->pixelOffset = U32(data + 10);
    L->headerSize = U32(data + 14);
    if (L->headerSize != 12 && L->headerSize != 40) {
        return DIB_UNKNOWN_FORMAT;
    }
    if (size < 14 + (size_t)L->headerSize) {
        return DIB_CONVERSION;
    }
    const unsigned char* h = data + 14;
    int64_t width, height;
    unsigned planes;
    if (L->headerSize == 12) {
        width = U16(h + 4);
        height = U16(h + 6);
        planes = U16(h + 8);
        L->bits = U16(h + 10);
        L->compression = BI_RGB_;
        L->palette.entrySize = 3;
    } else {
        width = (int32_t)U32(h + 4);
        height = (int32_t)U32(h + 8);
        planes = U16(h + 12);
        L->bits = U16(h + 14);
        L->compression = U32(h + 16);
        L->colorsUsed = U32(h + 32);
        L->palette.entrySize = 4;
    }
    L->topDown = height < 0;
    height = height < 0 ? -height : height;
    if (planes != 1 || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        (uint64_t)width * (uint64_t)height > kMaxPixels ||
        !ValidBits(L->compression, L->bits, L->topDown, L->headerSize)) {
        return DIB_CONVERSION;
    }
    L->width = (uint32_t)width;
    L->height = (uint32_t)height;
    L->tableStart = 14 + (uint64_t)L->headerSize;
    return DIB_OK;
}

// ... then the tables, against the whole file.
DibResult ParseLayout(const unsigned char* data, size_t size, Layout* L) {
    const DibResult headers = ParseHeaders(data, size, L);
    if (headers != DIB_OK) {
        return headers;
    }
    return ReadTables(data, size, L) ? DIB_OK : DIB_CONVERSION;
}

RgbImage* Fail(DibResult* result, DibResult why) {
    *result = why;
    return nullptr;
}

} // namespace

size_t DibFileBytes(const unsigned char* data, size_t size) {
    Layout L;
    if (ParseHeaders(data, size, &L) != DIB_OK) {
        return 0;
    }
    const uint64_t pixels = (uint64_t)L.width * L.height;
    const uint64_t stride = ((uint64_t)L.width * L.bits + 31) / 32 * 4;
    // Run-length data has no set size: the most a sound encoding takes is
    // a delta (4 bytes) for every pixel, an end of line for every row and
    // the end of the bitmap.
    const uint64_t pixelBytes =
        RunLength(L) ? 4 * pixels + 2 * (uint64_t)L.height + 2 : stride * L.height;
    // Never more than the largest image the limit lets through could need.
    const uint64_t most = 14 + 40 + 256 * 4 + 4 * kMaxPixels + 2 * (uint64_t)kMaxSide + 2;
    const uint64_t need = (uint64_t)L.pixelOffset + pixelBytes;
    return (size_t)(need < most ? need : most);
}

// Step two: the pixels, from a layout that fits the file.
RgbImage* DecodeDIB(const unsigned char* data, size_t size, DibResult* result) {
    Layout L;
    const DibResult parsed = ParseLayout(data, size, &L);
    if (parsed != DIB_OK) {
        return Fail(result, parsed);
    }
    const size_t rowBytes = (size_t)L.width * 3;
    RgbImage* image = (RgbImage*)malloc(sizeof(RgbImage));
    unsigned char* pixels = (unsigned char*)calloc((size_t)L.height, rowBytes);
    if (!image || !pixels) {
        free(image);
        free(pixels);
        return Fail(result, DIB_OUT_OF_MEMORY);
    }
    image->width = (int)L.width;
    image->height = (int)L.height;
    image->pixels = pixels;
    const unsigned char* src = data + L.pixelOffset;
    if (RunLength(L)) {
        if (!DecodeRle(src, size - L.pixelOffset, pixels, L)) {
            free(pixels);
            free(image);
            return Fail(result, DIB_CONVERSION);
        }
    } else {
        for (uint32_t r = 0; r < L.height; r++) {
            const uint32_t outRow = L.topDown ? L.height - 1 - r : r;
            DecodeRow(src + r * L.stride, pixels + outRow * rowBytes, L);
        }
    }
    *result = DIB_OK;
    return image;
}
