// The pictures of a rendered file: a Windows icon (.ico of PNG entries,
// as make_ico writes) or a BMP, read through the program's decoder.
#pragma once

#include <vector>

struct Picture {
    int width = 0, height = 0;
    int channels = 0;                  // 4 (RGBA) for icons and PNGs, 3 (RGB) for bitmaps
    std::vector<unsigned char> values; // channels values a pixel, row by row
};

// The pictures of an icon, a PNG or a BMP; false when it is none of them.
bool ReadPictures(const char* path, std::vector<Picture>* pictures);
