// The device-independent bitmap decoder: a Windows BMP file held in
// memory into a packed 24-bit RGB image.
//
// Reads: the 14-byte "BM" file header; the 12-byte core and the 40-byte
// information headers; 1, 4 and 8 bits per pixel through the colour table,
// 16 (5-5-5) and 32 bits uncompressed, 16 and 32 bits with bit-field masks,
// 24 bits; RLE8 and RLE4 compression; bottom-up and top-down row order.
// Pixels an RLE image skips (delta and end-of-line codes) stay black.
//
// Rejects: any other header size (V4, V5, OS/2 2.x), other compressions
// (JPEG, PNG, Huffman), bit-field masks that are zero, overlapping or not
// contiguous, images beyond the size limit, and any file too short for its
// headers, colour table and pixel data. Fields nothing needs (file size,
// image size, resolution, important colours) are ignored.
//
// The size limit: sides up to 16384, the largest texture side GL drivers
// offer, and up to 64 M pixels (8192 x 8192), 192 MB decoded: the most one
// bitmap may take of a 32-bit browser build's memory while its texture is
// made from it. It is checked from the headers, before anything is
// allocated; the Particle.bmp the program ships is 64 x 64.
#pragma once

#include <cstddef>

// Rows bottom to top, each row width * 3 bytes (red, green, blue) with no
// padding. Both the record and the pixel block come from malloc.
struct RgbImage {
    int width;
    int height;
    unsigned char* pixels;
};

enum DibResult {
    DIB_OK,
    DIB_UNKNOWN_FORMAT, // not a BMP, or a header size other than 12 or 40
    DIB_CONVERSION,     // the pixel data cannot be converted
    DIB_OUT_OF_MEMORY,
};

// Decodes a whole BMP file held in memory. Returns null and sets *result
// on failure; never reads outside [data, data + size).
RgbImage* DecodeDIB(const unsigned char* data, size_t size, DibResult* result);

// The headers' size: a file's first DIB_HEADER_BYTES bytes hold them.
const size_t DIB_HEADER_BYTES = 54;

// The most bytes of a file DecodeDIB can use for the image its headers
// (the first DIB_HEADER_BYTES bytes, or all of a shorter file) declare,
// never more than the size limit allows; 0 when the headers are not ones
// DecodeDIB accepts, which it will then say. A reader reads no more.
size_t DibFileBytes(const unsigned char* data, size_t size);
