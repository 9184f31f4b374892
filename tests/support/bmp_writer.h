// Builds BMP files byte by byte for the loader's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BmpSpec {
    uint32_t headerSize = 40; // 12, 40, or anything else to test rejection
    int32_t width = 1;
    int32_t height = 1; // negative: top-down
    uint16_t planes = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;       // written into a 40-byte header
    std::vector<uint32_t> palette; // 0xRRGGBB each
    std::vector<uint32_t> masks;   // written after the header when not empty
    uint32_t gap = 0;              // bytes between the colour table and the pixels
    std::vector<uint8_t> pixels;   // exactly as stored in the file
    int64_t offsetOverride = -1;   // pixel offset to write instead of the real one
};

std::vector<uint8_t> BuildBmp(const BmpSpec& spec);

// Packs rows of values (bottom row first) at `bits` per pixel, each row
// padded to 4 bytes: palette indices for 1, 4 and 8 bits, 16- or 32-bit
// words, or 0xRRGGBB for 24 bits.
std::vector<uint8_t> PackRows(const std::vector<std::vector<uint32_t>>& rows, int bits);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
