// The tools' one way of writing a picture as a Windows bitmap.
#pragma once

#include <string>
#include <vector>

// Writes `rgb` (width x height pixels, R, G, B each, the bottom row first,
// as GL reads them) as an uncompressed 24-bit bitmap at 72 dots per inch.
bool WriteBmp24(const std::string& path, const std::vector<unsigned char>& rgb, int width,
                int height);
