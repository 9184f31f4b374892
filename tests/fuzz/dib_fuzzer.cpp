// libFuzzer entry point: arbitrary bytes into the bitmap decoder. Every
// image it accepts must be whole: its pixel block readable to the end.
#include "dib/dib.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DibResult result = DIB_OK;
    RgbImage* image = DecodeDIB(data, size, &result);
    if (image) {
        if (result != DIB_OK || image->width <= 0 || image->height <= 0) {
            abort();
        }
        unsigned sum = 0;
        const size_t bytes = (size_t)image->width * image->height * 3;
        for (size_t i = 0; i < bytes; i++) {
            sum += image->pixels[i];
        }
        volatile unsigned sink = sum;
        (void)sink;
        free(image->pixels);
        free(image);
    } else if (result == DIB_OK) {
        abort();
    }
    return 0;
}
