// libFuzzer entry point: the same bytes through the bitmap decoder and
// through SDL's own BMP reader, a reader written elsewhere. Where both
// accept a file, both must give the same picture (rows put in one order,
// SDL's pixels converted to 24-bit RGB, alpha left out: the program's
// texture has none); any difference stops the fuzzer with the input.
#include "dib/dib.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

uint32_t Le32(const uint8_t* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
uint16_t Le16(const uint8_t* p) {
    return (uint16_t)(p[0] | p[1] << 8);
}

// How far a channel may differ: channels stored in fewer than 8 bits (16
// bits a pixel, or bit-field masks) are widened to 8 by bit replication
// here and by SDL's own table, which rounds some values one lower.
int Tolerance(const uint8_t* data, size_t size) {
    if (size >= 26 && Le32(data + 14) == 12) {
        return Le16(data + 24) == 16 ? 1 : 0;
    }
    if (size < 54 || Le32(data + 14) != 40) {
        return 0;
    }
    return Le16(data + 28) == 16 || Le32(data + 30) == 3 ? 1 : 0;
}

// Pixels an RLE image skips (delta and end-of-line codes) are black here,
// as in a 24-bit bitmap Windows draws it into; SDL leaves them at colour
// 0. With colour 0 made black for both, the rest is compared as it is.
bool SkipsLeftAtColourZero(const uint8_t* data, size_t size) {
    if (size < 58 || Le32(data + 14) != 40) {
        return false;
    }
    const uint32_t compression = Le32(data + 30);
    return compression == 1 || compression == 2;
}

// Where the two readers mean different things by the same file on
// purpose, the files are not compared. An OS/2 1.x (12-byte) header has
// no colour count: the table here is what fits before the pixels, where
// SDL reads all 2^bits entries, pixels among them.
bool MeantToDiffer(const uint8_t* data, size_t size) {
    if (size < 26 || Le32(data + 14) != 12) {
        return false;
    }
    const uint16_t bits = Le16(data + 24);
    const uint32_t pixelOffset = Le32(data + 10);
    return bits <= 8 && pixelOffset < 26 + 3 * (1u << bits);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    uint8_t* copy = (uint8_t*)malloc(size ? size : 1);
    memcpy(copy, input, size);
    if (SkipsLeftAtColourZero(copy, size)) {
        memset(copy + 54, 0, 3);
    }
    const uint8_t* data = copy;
    DibResult result = DIB_OK;
    RgbImage* ours = DecodeDIB(data, size, &result);
    // Only what the decoder accepts is compared, so SDL is asked only then:
    // it allocates what the headers declare, however large, where the
    // decoder (here limited to 64 K pixels) refuses first.
    SDL_RWops* rw = ours ? SDL_RWFromConstMem(data, (int)size) : nullptr;
    SDL_Surface* loaded = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
    SDL_Surface* theirs =
        loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
    if (ours && theirs && !MeantToDiffer(data, size)) {
        if (ours->width != theirs->w || ours->height != theirs->h) {
            fprintf(stderr, "size: ours %dx%d, SDL's %dx%d\n", ours->width, ours->height, theirs->w,
                    theirs->h);
            abort();
        }
        // Ours bottom row first, SDL's top row first.
        const int tolerance = Tolerance(data, size);
        for (int y = 0; y < ours->height; y++) {
            const uint8_t* a = ours->pixels + (size_t)y * ours->width * 3;
            const uint8_t* b =
                (const uint8_t*)theirs->pixels + (size_t)(theirs->h - 1 - y) * theirs->pitch;
            for (int i = 0; i < ours->width * 3; i++) {
                if (abs(a[i] - b[i]) > tolerance) {
                    const int x = i / 3;
                    fprintf(
                        stderr,
                        "pixel %d,%d (from the bottom): ours %02x%02x%02x, SDL's %02x%02x%02x\n", x,
                        y, a[3 * x], a[3 * x + 1], a[3 * x + 2], b[3 * x], b[3 * x + 1],
                        b[3 * x + 2]);
                    abort();
                }
            }
        }
    }
    SDL_FreeSurface(theirs);
    SDL_FreeSurface(loaded);
    if (ours) {
        free(ours->pixels);
        free(ours);
    }
    free(copy);
    return 0;
}
