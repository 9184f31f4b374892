/*
 * Builds the whole bitmap in memory, header first, then writes it in one call.
 */
#include "bmp_file.h"

#include <cstdint>
#include <cstdio>

bool WriteBmp24(const std::string& path, const std::vector<unsigned char>& rgb, int width,
                int height) {
    // A width of 5 needs 15 bytes, and 18 & ~3 gives 16, so each row ends in one zero byte.
    const uint32_t stride = ((uint32_t)width * 3 + 3) & ~3u; // rows padded to four bytes
    const uint32_t pixels = stride * (uint32_t)height;
    std::vector<unsigned char> file(54, 0);
    auto put = [&file](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; i++) {
            file[at + i] = (unsigned char)(v >> (8 * i));
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, 54 + pixels, 4); // file size
    put(10, 54, 4);         // pixels' offset
    put(14, 40, 4);         // information header
    put(18, (uint32_t)width, 4);
    put(22, (uint32_t)height, 4);
    put(26, 1, 2);  // planes
    put(28, 24, 2); // bits per pixel
    put(34, pixels, 4);
    put(38, 2835, 4); // 72 dots per inch
    put(42, 2835, 4);
    // A positive height means bottom row first, the order `rgb` already has, so only red and blue
    // swap places.
    for (int y = 0; y < height; y++) {
        const unsigned char* row = &rgb[(size_t)y * width * 3];
        for (int x = 0; x < width; x++) {
            file.push_back(row[x * 3 + 2]);
            file.push_back(row[x * 3 + 1]);
            file.push_back(row[x * 3]);
        }
        file.resize(file.size() + (stride - (uint32_t)width * 3), 0);
    }
    FILE* f = fopen(path.c_str(), "wb");
    const bool written = f && fwrite(file.data(), 1, file.size(), f) == file.size();
    // Buffered bytes may fail only at the close, so its result counts too.
    return (f ? fclose(f) == 0 : false) && written;
}
