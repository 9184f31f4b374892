/*
 * Turns the bytes of a BMP file into an image of packed red, green, blue rows, bottom row first.
 * DecodeDIB gathers the header into a Layout and checks sizes, masks and the colour table against
 * the file length before any pixel is read. DecodeRow relies on those checks and makes none
 * itself, while DecodeRle checks each run as it goes. auxDIBImageLoadA reads the file into memory,
 * passes it to DecodeDIB and shows a message box when either step fails.
 */
#include "platform/dib.h"

#include "platform/win32.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Both limits are needed: 16384 by 16384 passes the side limit but holds four times kMaxPixels,
// while 8192 by 8192 is exactly at the limit and passes. At three bytes a pixel the output stays
// within 192 MiB.
const uint32_t kMaxSide = 16384;
const uint64_t kMaxPixels = uint64_t(1) << 26;

const uint32_t BI_RGB_ = 0;
const uint32_t BI_RLE8_ = 1;
const uint32_t BI_RLE4_ = 2;
const uint32_t BI_BITFIELDS_ = 3;

uint16_t U16(const unsigned char* p) {
    return (uint16_t)(p[0] | (p[1] << 8));
}

// Each byte is widened before its shift, because a top byte of 128 or more shifted by 24 would
// overflow a signed int.
uint32_t U32(const unsigned char* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// One colour channel described by a bit mask, scaled to 0..255.
struct Channel {
    unsigned shift;
    // The mask moved down to bit 0, so it both isolates the value and is its largest possible
    // value: 31 for five bits.
    uint64_t max;
};

bool MakeChannel(uint32_t mask, Channel* c) {
    if (mask == 0) {
        return false;
    }
    unsigned shift = 0;
    // Ends because a zero mask was refused above.
    while (!((mask >> shift) & 1)) {
        shift++;
    }
    // A contiguous run is one less than a power of two, so it shares no bit with its successor:
    // 0x03E0 gives 31, and 31 & 32 is 0. A mask with a gap, such as binary 101, gives 5 & 6 = 4
    // and is refused.
    const uint64_t run = (uint64_t)mask >> shift;
    if ((run & (run + 1)) != 0) {
        return false; // not one contiguous run of bits
    }
    c->shift = shift;
    c->max = run;
    return true;
}

// Rounds to the nearest step by adding half the divisor: a five-bit 16 gives (4080 + 15) / 31 =
// 132. The 64-bit product leaves room for masks up to 32 bits wide.
unsigned char Scale(uint32_t value, const Channel& c) {
    const uint64_t v = (value >> c.shift) & c.max;
    return (unsigned char)((v * 255 + c.max / 2) / c.max);
}

struct Palette {
    // Points into the file's bytes, which must outlive the decoding.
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

struct Layout {
    uint32_t width;
    uint32_t height;
    bool topDown;
    unsigned bits;
    uint32_t compression;
    Palette palette;
    // Red, green, blue; filled in only for 16 and 32 bits.
    Channel channels[3];
};

// Needs a full row of readable bytes at src. Packed indices start at the high bits: at 1 bit,
// pixel 10 is bit 5 of byte 1.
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
        // pos never passes avail, so the subtraction cannot wrap.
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
                // A 4-bit run alternates two indices, high half first: count 5 with code 0x12
                // paints 1, 2, 1, 2, 1.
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
            // y may equal the height, since the last row can be closed before the end-of-bitmap
            // code; a run that tries to paint there is refused.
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
            // Moves without painting; the pixels passed over keep the zeros the buffer was
            // allocated with.
            x += src[pos];
            y += src[pos + 1];
            pos += 2;
            if (x > L.width || y > L.height) {
                return false;
            }
            break;
        default: { // absolute run of `code` indices, padded to a 16-bit boundary
            // Five 4-bit indices take 3 bytes and are padded to 4; five 8-bit ones take 5 and are
            // padded to 6.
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

// Top-down run-length data is refused because DecodeRle fills rows from the bottom up and takes no
// notice of topDown.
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

RgbImage* Fail(DibResult* result, DibResult why) {
    *result = why;
    return nullptr;
}

} // namespace

// Sets *result on every path and returns null unless it is DIB_OK. The image and its pixels are
// two separate heap blocks that pass to the caller; neither refers to data afterwards.
RgbImage* DecodeDIB(const unsigned char* data, size_t size, DibResult* result) {
    // 18 bytes cover the 14-byte file header and the size field that opens the next header, which
    // is as far as the reads before the second size check go.
    if (size < 18 || data[0] != 'B' || data[1] != 'M') {
        return Fail(result, DIB_UNKNOWN_FORMAT);
    }
    const uint32_t offBits = U32(data + 10);
    const uint32_t headerSize = U32(data + 14);
    if (headerSize != 12 && headerSize != 40) {
        return Fail(result, DIB_UNKNOWN_FORMAT);
    }
    if (size < 14 + (size_t)headerSize) {
        return Fail(result, DIB_CONVERSION);
    }

    Layout L = {};
    const unsigned char* h = data + 14;
    int64_t width, height;
    unsigned planes;
    uint32_t colorsUsed = 0;
    if (headerSize == 12) {
        width = U16(h + 4);
        height = U16(h + 6);
        planes = U16(h + 8);
        L.bits = U16(h + 10);
        L.compression = BI_RGB_;
        L.palette.entrySize = 3;
    } else {
        width = (int32_t)U32(h + 4);
        height = (int32_t)U32(h + 8);
        planes = U16(h + 12);
        L.bits = U16(h + 14);
        L.compression = U32(h + 16);
        colorsUsed = U32(h + 32);
        L.palette.entrySize = 4;
    }
    L.topDown = height < 0;
    // Held in 64 bits, so even the lowest 32-bit height can be negated without overflow.
    if (height < 0) {
        height = -height;
    }
    if (planes != 1 || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        (uint64_t)width * (uint64_t)height > kMaxPixels ||
        !ValidBits(L.compression, L.bits, L.topDown, headerSize)) {
        return Fail(result, DIB_CONVERSION);
    }
    L.width = (uint32_t)width;
    L.height = (uint32_t)height;

    uint64_t tableStart = 14 + (uint64_t)headerSize;
    // The layout for 16-bit pixels when the file gives no masks: five bits a channel, top bit
    // unused.
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (L.compression == BI_BITFIELDS_) {
        if (size < tableStart + 12) {
            return Fail(result, DIB_CONVERSION);
        }
        for (int c = 0; c < 3; c++) {
            masks[c] = U32(data + tableStart + 4 * c);
        }
        tableStart += 12;
        // Channels may not share bits, and masks for 16-bit pixels must fit in 16 bits. An empty
        // mask is caught later by MakeChannel.
        if ((masks[0] & masks[1]) || (masks[0] & masks[2]) || (masks[1] & masks[2]) ||
            (L.bits == 16 && ((masks[0] | masks[1] | masks[2]) >> 16))) {
            return Fail(result, DIB_CONVERSION);
        }
    } else if (L.bits == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
    if (L.bits == 16 || L.bits == 32) {
        for (int c = 0; c < 3; c++) {
            if (!MakeChannel(masks[c], &L.channels[c])) {
                return Fail(result, DIB_CONVERSION);
            }
        }
    }

    if (L.bits <= 8) {
        const uint32_t full = 1u << L.bits;
        // Zero means a full table, and a larger count than the indices can reach is cut down to
        // it.
        L.palette.count = (colorsUsed == 0 || colorsUsed > full) ? full : colorsUsed;
        // An OS/2 1.x header has no colour count; writers store only the
        // colours they use, so the table is whatever fits before the pixels.
        if (headerSize == 12 && offBits >= tableStart &&
            offBits < tableStart + (uint64_t)L.palette.count * L.palette.entrySize) {
            // At 8 bits with pixels at byte 74, the table starts at 26 and holds (74 - 26) / 3 =
            // 16 colours, not 256.
            L.palette.count = (uint32_t)((offBits - tableStart) / L.palette.entrySize);
        }
    }
    const uint64_t tableEnd = tableStart + (uint64_t)L.palette.count * L.palette.entrySize;
    // Passing this puts the whole table inside the file and keeps size - offBits from wrapping.
    if (tableEnd > offBits || offBits > size) {
        return Fail(result, DIB_CONVERSION);
    }
    L.palette.entries = data + tableStart;
    const unsigned char* src = data + offBits;
    const size_t avail = size - offBits;

    // Rows are padded to four bytes: 5 pixels of 24 bits need 15 bytes and take (120 + 31) / 32 *
    // 4 = 16.
    const uint64_t stride = ((uint64_t)L.width * L.bits + 31) / 32 * 4;
    if (L.compression != BI_RLE8_ && L.compression != BI_RLE4_ && stride * L.height > avail) {
        return Fail(result, DIB_CONVERSION);
    }

    const size_t rowBytes = (size_t)L.width * 3;
    RgbImage* image = (RgbImage*)malloc(sizeof(RgbImage));
    // Zeroed, so pixels that run-length data never paints come out black.
    unsigned char* pixels = (unsigned char*)calloc((size_t)L.height, rowBytes);
    // Freeing null does nothing, so one branch serves whichever allocation failed.
    if (!image || !pixels) {
        free(image);
        free(pixels);
        return Fail(result, DIB_OUT_OF_MEMORY);
    }
    image->width = (int)L.width;
    image->height = (int)L.height;
    image->pixels = pixels;

    if (L.compression == BI_RLE8_ || L.compression == BI_RLE4_) {
        if (!DecodeRle(src, avail, pixels, L)) {
            free(pixels);
            free(image);
            return Fail(result, DIB_CONVERSION);
        }
    } else {
        for (uint32_t r = 0; r < L.height; r++) {
            // Output is bottom row first either way: in a top-down file of 4 rows, the first goes
            // to output row 3.
            const uint32_t outRow = L.topDown ? L.height - 1 - r : r;
            DecodeRow(src + r * stride, pixels + outRow * rowBytes, L);
        }
    }
    *result = DIB_OK;
    return image;
}

static void ShowLoadError(const std::string& text) {
    MessageBoxA(GetFocus(), text.c_str(), "Error", MB_OK);
}

RgbImage* auxDIBImageLoadA(const char* path) {
    const std::string openFailed =
        std::string("Failed to open DIB file ") + (path ? path : "") + ".\n";
    FILE* f = path ? fopen(path, "rb") : nullptr;
    if (!f) {
        ShowLoadError(openFailed);
        return nullptr;
    }

    // Read the whole file, growing the buffer; works for files whose size
    // cannot be asked in advance, and fails cleanly on a directory.
    size_t size = 0, capacity = 64 * 1024;
    unsigned char* data = (unsigned char*)malloc(capacity);
    bool outOfMemory = data == nullptr;
    while (data) {
        size += fread(data + size, 1, capacity - size, f);
        // A short count means end of file or a read error, told apart by ferror below. A file that
        // exactly fills the buffer takes one more pass.
        if (size < capacity) {
            break;
        }
        unsigned char* bigger = (unsigned char*)realloc(data, capacity * 2);
        // A failed realloc leaves the old block allocated, so data is still freed below.
        if (!bigger) {
            outOfMemory = true;
            break;
        }
        data = bigger;
        capacity *= 2;
    }
    // Must be asked before fclose, after which the stream is gone.
    const bool readFailed = ferror(f) != 0;
    fclose(f);
    if (outOfMemory || readFailed) {
        free(data);
        ShowLoadError(outOfMemory ? "Out of memory." : openFailed);
        return nullptr;
    }

    DibResult result = DIB_OK;
    RgbImage* image = DecodeDIB(data, size, &result);
    // Only after decoding, as the palette is read straight from this buffer.
    free(data);
    switch (result) {
    case DIB_OK:
        break;
    case DIB_UNKNOWN_FORMAT:
        ShowLoadError("Unknown DIB file format.");
        break;
    case DIB_CONVERSION:
        ShowLoadError("Image file conversion error.");
        break;
    case DIB_OUT_OF_MEMORY:
        ShowLoadError("Out of memory.");
        break;
    }
    return image;
}
