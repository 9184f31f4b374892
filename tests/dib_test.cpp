// The bitmap loader against BMP files the tests write themselves, decoded
// pixel for pixel, and against broken files of every kind.
#include "platform/aux_dib.h"
#include "support/recorder.h"
#include "support/bmp_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Builds small BMP files in memory or in a temporary directory, runs them through the loader and
// checks the pixels, the failure code or the message box that comes out. A BmpSpec describes a
// file, PackRows turns rows of values into pixel bytes and BuildBmp joins the two; ExpectPixels
// then decodes the result and compares it with rows given bottom first. The DibDecode tests work
// on bytes alone and need no set-up. The DibLoad tests go through real paths, and read the message
// boxes back from the recorder, which their fixture resets before each test.
typedef std::vector<std::vector<uint32_t>> Rows; // bottom row first

// The image and its pixels are two separate malloc blocks. The pixels go first, because the
// pointer to them lives in the block freed second.
struct Freer {
    void operator()(RgbImage* image) const {
        if (image) {
            free(image->pixels);
            free(image);
        }
    }
};
typedef std::unique_ptr<RgbImage, Freer> ImagePtr;

// Takes ownership of what DecodeDIB returns. A refused file gives null, which becomes an empty
// ImagePtr, so callers can test the pointer as well as the result code.
ImagePtr Decode(const std::vector<uint8_t>& bytes, DibResult* result) {
    return ImagePtr(DecodeDIB(bytes.data(), bytes.size(), result));
}

// Compares a decoded image with rows of 0xRRGGBB, bottom row first.
void ExpectPixels(const std::vector<uint8_t>& bytes, const Rows& expected) {
    // Starts as a failure code, so the check for DIB_OK passes only if the decoder wrote it.
    DibResult result = DIB_UNKNOWN_FORMAT;
    ImagePtr image = Decode(bytes, &result);
    ASSERT_EQ(result, DIB_OK);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->height, (int)expected.size());
    // Reads expected[0], so callers must pass at least one row, with the rest as long as the
    // first. A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(image->width, (int)expected[0].size());
    for (int y = 0; y < image->height; y++) {
        for (int x = 0; x < image->width; x++) {
            // Decoded rows are packed without padding, three bytes a pixel in the order red,
            // green, blue. In an image 3 wide, pixel 1 of row 2 starts at byte (2 * 3 + 1) * 3 =
            // 21.
            const unsigned char* p = image->pixels + (y * image->width + x) * 3;
            const uint32_t got = (p[0] << 16) | (p[1] << 8) | p[2];
            ASSERT_EQ(got, expected[y][x]) << "pixel " << x << "," << y << " (bottom-up)";
        }
    }
}

// Gives each index a colour whose three channels differ, so that swapped channels show up. The
// index must stay below 16: 15 gives red 241, but 16 would give 257 and spill out of its byte.
// Index 0 is 0x01FF03 and not black, which keeps it apart from the black expected for indices
// outside a palette.
uint32_t PaletteColor(uint32_t i) {
    return ((i * 16 + 1) << 16) | ((255 - i * 10) << 8) | (i * 7 + 3);
}

TEST(DibDecode, PaletteImagesAtEveryDepthHeaderAndRowPadding) {
    for (int bits : {1, 4, 8}) {
        for (uint32_t header : {12u, 40u}) {
            // The widths end rows at different places within a byte and within the four-byte row
            // unit. At 1 bit, 9 pixels take 2 bytes padded to 4, and 33 take 5 padded to 8; at 4
            // bits, 7 pixels fill 4 bytes but for one nibble.
            for (int width : {1, 2, 3, 5, 7, 9, 33}) {
                SCOPED_TRACE("bits " + std::to_string(bits) + " header " + std::to_string(header) +
                             " width " + std::to_string(width));
                const uint32_t colors = bits == 1 ? 2 : 16;
                BmpSpec spec;
                spec.headerSize = header;
                spec.width = width;
                spec.height = 3;
                spec.bits = (uint16_t)bits;
                // An 8-bit palette gets its full 256 entries, but they repeat the same sixteen
                // colours, which keeps the argument of PaletteColor in range.
                for (uint32_t i = 0; i < (bits == 1 ? 2u : (1u << bits)); i++) {
                    spec.palette.push_back(PaletteColor(i % colors));
                }
                Rows indices(3), expected(3);
                for (int y = 0; y < 3; y++) {
                    for (int x = 0; x < width; x++) {
                        // With sixteen colours, row 1 starts at index 2 and row 2 at index 4, so
                        // rows decoded in the wrong order do not match.
                        const uint32_t index = (x + 2 * y) % colors;
                        indices[y].push_back(index);
                        expected[y].push_back(PaletteColor(index));
                    }
                }
                spec.pixels = PackRows(indices, bits);
                ExpectPixels(BuildBmp(spec), expected);
            }
        }
    }
}

TEST(DibDecode, TrueColourImagesAtEveryWidthPadding) {
    for (uint32_t header : {12u, 40u}) {
        for (int width : {1, 2, 3, 4, 5}) {
            SCOPED_TRACE(width);
            Rows rows(2);
            for (int y = 0; y < 2; y++) {
                for (int x = 0; x < width; x++) {
                    // Chosen so that no channel carries into the next: the largest value, at x = 4
                    // and y = 1, is 0x50A0F0 + 0x7F0000 = 0xCFA0F0. The second row matters for the
                    // padding, since a wrong row length would shift its pixels.
                    rows[y].push_back(0x102030u * (x + 1) + 0x7f0000u * y);
                }
            }
            BmpSpec spec;
            spec.headerSize = header;
            spec.width = width;
            spec.height = 2;
            spec.bits = 24;
            spec.pixels = PackRows(rows, 24);
            ExpectPixels(BuildBmp(spec), rows);

            // The same colours as 32-bit words, blue in the low byte.
            spec.headerSize = 40;
            spec.bits = 32;
            spec.pixels = PackRows(rows, 32);
            ExpectPixels(BuildBmp(spec), rows);
        }
    }
}

TEST(DibDecode, SixteenAndThirtyTwoBitChannelsScaleToFullRange) {
    struct Case {
        const char* name;
        uint16_t bits;
        std::vector<uint32_t> masks; // empty: 5-5-5
        uint32_t word;
        uint32_t expected;
    };
    // Expected channels are value * 255 / maximum, rounded to the nearest. A 5-bit 16 gives 131.6,
    // so 0x84, and a 5-bit 1 gives 8.2, so 0x08; a 6-bit 32 gives 129.5, so 0x82; a 10-bit 512
    // gives 127.6, so 0x80. Merely shifting the bits up would turn 31 into 0xF8 and miss full
    // white.
    const Case cases[] = {
        {"555 white", 16, {}, 0x7FFF, 0xFFFFFF},
        {"555 red", 16, {}, 0x7C00, 0xFF0000},
        {"555 mid green, low blue", 16, {}, (16 << 5) | 1, 0x008408},
        {"555 top bit ignored", 16, {}, 0x8000, 0x000000},
        {"565 green", 16, {0xF800, 0x07E0, 0x001F}, 32 << 5, 0x008200},
        {"565 white", 16, {0xF800, 0x07E0, 0x001F}, 0xFFFF, 0xFFFFFF},
        {"32 RGBX order", 32, {0x000000FF, 0x0000FF00, 0x00FF0000}, 0x00332211, 0x112233},
        {"32 ten-bit", 32, {0x3FF00000, 0x000FFC00, 0x000003FF}, (1023u << 20) | 512, 0xFF0080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpSpec spec;
        spec.width = 3;
        spec.height = 1;
        spec.bits = c.bits;
        spec.masks = c.masks;
        // Compression 3 declares that channel masks come with the header. With 0 the 16-bit cases
        // fall back on the 5-5-5 layout.
        spec.compression = c.masks.empty() ? 0 : 3;
        spec.pixels = PackRows({{c.word, c.word, c.word}}, c.bits);
        ExpectPixels(BuildBmp(spec), {{c.expected, c.expected, c.expected}});
    }
}

TEST(DibDecode, TopDownRowsComeOutBottomFirst) {
    const Rows fileOrder = {{0x110000, 0x220000}, {0x003300, 0x004400}, {0x000055, 0x000066}};
    BmpSpec spec;
    spec.width = 2;
    // A negative height marks a file that stores its top row first. The decoded image still has a
    // height of 3, which ExpectPixels checks, and the last row of the file becomes row 0.
    spec.height = -3;
    spec.bits = 24;
    spec.pixels = PackRows(fileOrder, 24);
    ExpectPixels(BuildBmp(spec), {fileOrder[2], fileOrder[1], fileOrder[0]});
}

TEST(DibDecode, PixelsStartAtTheHeaderOffsetWhateverLiesBetween) {
    BmpSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.bits = 24;
    // The headers end at byte 54, so the pixels start at 54 + 37 = 91, which is not a multiple of
    // four. A decoder that read on straight after the header, or rounded the offset, would get
    // other colours.
    spec.gap = 37;
    spec.pixels = PackRows({{0xABCDEF, 0x123456}}, 24);
    ExpectPixels(BuildBmp(spec), {{0xABCDEF, 0x123456}});
}

TEST(DibDecode, IndicesPastAShortPaletteReadAsBlack) {
    BmpSpec spec;
    spec.width = 3;
    spec.height = 1;
    spec.bits = 8;
    // The palette holds two entries, so index 200 has none. At four bytes an entry it would lie
    // 800 bytes into a palette that is 8 bytes long, far beyond the end of this small file.
    spec.colorsUsed = 2;
    spec.palette = {0xFF0000, 0x00FF00};
    spec.pixels = PackRows({{1, 200, 0}}, 8);
    ExpectPixels(BuildBmp(spec), {{0x00FF00, 0x000000, 0xFF0000}});
}

// An OS/2 1.x header has no colour count: the palette is as many whole
// entries as fit between the header and the pixels.
TEST(DibDecode, Os2PaletteIsWhatFitsBeforeThePixels) {
    struct Case {
        const char* name;
        uint16_t bits;
        uint32_t entries;
        uint32_t gap; // bytes of no whole entry before the pixels
        std::vector<uint32_t> indices;
        std::vector<uint32_t> expected;
    };
    // Entries here take three bytes. In the second case 2 * 3 + 2 = 8 bytes lie before the pixels,
    // which makes two whole entries, so index 2 reads as black instead of a colour pieced together
    // from the gap and the pixel data.
    const Case cases[] = {
        {"8 bits, 3 entries",
         8,
         3,
         0,
         {2, 0, 1, 3, 255},
         {PaletteColor(2), PaletteColor(0), PaletteColor(1), 0, 0}},
        {"4 bits, 2 entries and a partial one",
         4,
         2,
         2,
         {1, 0, 2},
         {PaletteColor(1), PaletteColor(0), 0}},
        {"1 bit, no room at all", 1, 0, 0, {1, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpSpec spec;
        spec.headerSize = 12;
        // One row, as wide as the list of indices. The height stays at the default of BmpSpec,
        // which has to be 1 to match the single expected row.
        spec.width = (int32_t)c.indices.size();
        spec.bits = c.bits;
        for (uint32_t i = 0; i < c.entries; i++) {
            spec.palette.push_back(PaletteColor(i));
        }
        spec.gap = c.gap;
        spec.pixels = PackRows({c.indices}, c.bits);
        ExpectPixels(BuildBmp(spec), {c.expected});
    }
}

TEST(DibDecode, GreyPaletteMatchesGreyTrueColour) {
    BmpSpec paletted;
    paletted.width = 4;
    paletted.height = 1;
    paletted.bits = 8;
    for (uint32_t i = 0; i < 256; i++) {
        paletted.palette.push_back(i * 0x010101);
    }
    paletted.pixels = PackRows({{0, 64, 200, 255}}, 8);
    // Copied for the width and height; the palette is then dropped, as 24-bit pixels carry their
    // colours themselves. Index 64 and the direct value 0x404040 must come out the same.
    BmpSpec direct = paletted;
    direct.bits = 24;
    direct.palette.clear();
    direct.pixels = PackRows({{0, 64 * 0x010101, 200 * 0x010101, 0xFFFFFF}}, 24);
    const Rows grey = {{0, 0x404040, 0xC8C8C8, 0xFFFFFF}};
    ExpectPixels(BuildBmp(paletted), grey);
    ExpectPixels(BuildBmp(direct), grey);
}

TEST(DibDecode, Rle8EveryCode) {
    BmpSpec spec;
    spec.width = 6;
    spec.height = 4;
    spec.bits = 8;
    spec.compression = 1;
    // Entry 0 is black, so pixels that the codes skip are expected as 0, just like pixels drawn
    // with index 0.
    spec.palette = {0x000000, 0x110000, 0x220000, 0x330000, 0x440000, 0x550000};
    // The second end of line leaves the cursor at the start of row 2. The delta of 1, 1 then moves
    // it to x 1 of row 3, so row 2 stays black throughout. The last absolute run covers x 1 to 4,
    // and the end code comes before x 5 is written.
    spec.pixels = {
        3, 1, 0, 3, 2, 3, 4, 0, // row 0: run of three 1s, absolute 2 3 4 (padded)
        0, 0,                   // end of line
        2, 5, 0, 2, 2, 0, 2, 3, // row 1: 5 5, skip two, 3 3
        0, 0,                   //
        0, 2, 1, 1,             // delta to row 2... and one on to row 3, x 1
        0, 4, 1, 2, 3, 4,       // row 3: absolute 1 2 3 4 (even, no pad)
        0, 1,                   // end of bitmap
    };
    const uint32_t a = 0x110000, b = 0x220000, c = 0x330000, d = 0x440000, e = 0x550000;
    ExpectPixels(BuildBmp(spec),
                 {{a, a, a, b, c, d}, {e, e, 0, 0, c, c}, {0, 0, 0, 0, 0, 0}, {0, a, b, c, d, 0}});
}

TEST(DibDecode, Rle4EveryCode) {
    BmpSpec spec;
    spec.width = 10;
    spec.height = 2;
    spec.bits = 4;
    spec.compression = 2;
    spec.palette = {0x000000, 0x000011, 0x000022, 0x000033, 0x000044, 0x000055};
    // Counts are in pixels, while absolute data is padded to an even number of bytes. Three pixels
    // and five are both odd counts, yet three fill two bytes and need no pad, and five fill three
    // bytes and need one.
    spec.pixels = {
        5, 0x12,                         // row 0: 1 2 1 2 1
        1, 0x40,                         // a run of one takes the high nibble
        0, 0,                            // end of line
        0, 2,    2,    0,                // delta: two along, same row
        0, 3,    0x34, 0x50,             // absolute 3 4 5: two bytes, no pad
        0, 5,    0x54, 0x32, 0x10, 0x00, // absolute 5 4 3 2 1: three bytes and a pad
        0, 1,                            // end of bitmap
    };
    const uint32_t p1 = 0x11, p2 = 0x22, p3 = 0x33, p4 = 0x44, p5 = 0x55;
    ExpectPixels(BuildBmp(spec),
                 {{p1, p2, p1, p2, p1, p4, 0, 0, 0, 0}, {0, 0, p3, p4, p5, p5, p4, p3, p2, p1}});
}

struct Broken {
    const char* name;
    std::vector<uint8_t> bytes;
    DibResult expected;
};

// The sound file that others are cut from: 54 bytes of headers and two rows of 9 bytes padded to
// 12, 78 bytes together.
std::vector<uint8_t> Valid24() {
    BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.bits = 24;
    spec.pixels = PackRows({{1, 2, 3}, {4, 5, 6}}, 24);
    return BuildBmp(spec);
}

// Wraps RLE codes in a sound 4 x 2 file, so that a refusal comes from the codes themselves.
std::vector<uint8_t> Rle8(std::vector<uint8_t> data) {
    BmpSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.bits = 8;
    spec.compression = 1;
    spec.palette = {0, 0xFFFFFF};
    spec.pixels = data;
    return BuildBmp(spec);
}

// Fills in 64 zero bytes when a case gives no pixels, so that a small image is refused for the
// fault under test and not for lack of data: 2 x 2 at 24 bits needs 16. A case of 100 x 100 still
// runs short, as it means to.
std::vector<uint8_t> With(BmpSpec spec) {
    if (spec.pixels.empty()) {
        spec.pixels.assign(64, 0);
    }
    return BuildBmp(spec);
}

BmpSpec Spec(int width, int height, uint16_t bits, uint32_t header = 40) {
    BmpSpec s;
    s.width = width;
    s.height = height;
    s.bits = bits;
    s.headerSize = header;
    return s;
}

TEST(DibDecode, BrokenFilesAreRejectedWithTheirReason) {
    // The size cases each cross one limit: 8192 x 8193 is one row over 64 M pixels with both sides
    // allowed, and 16385 x 1 has few pixels but too long a side. Among the RLE cases, the delta
    // climbs three rows in an image of two, and two ends of line put a run on row 2, above the
    // last. The stream without an end of bitmap fills both rows completely and is still refused.
    std::vector<Broken> cases = {
        {"empty", {}, DIB_UNKNOWN_FORMAT},
        {"not BM", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0}, DIB_UNKNOWN_FORMAT},
        {"version 4 header", With(Spec(2, 2, 24, 108)), DIB_UNKNOWN_FORMAT},
        {"version 5 header", With(Spec(2, 2, 24, 124)), DIB_UNKNOWN_FORMAT},
        {"OS/2 2.x header", With(Spec(2, 2, 24, 64)), DIB_UNKNOWN_FORMAT},
        {"zero width", With(Spec(0, 2, 24)), DIB_CONVERSION},
        {"negative width", With(Spec(-2, 2, 24)), DIB_CONVERSION},
        {"zero height", With(Spec(2, 0, 24)), DIB_CONVERSION},
        {"most negative height", With(Spec(2, INT32_MIN, 24)), DIB_CONVERSION},
        {"absurd width", With(Spec(100000, 1, 24)), DIB_CONVERSION},
        {"1 GB declared", With(Spec(16384, 16384, 32)), DIB_CONVERSION},
        {"one row past the pixel limit", With(Spec(8192, 8193, 8)), DIB_CONVERSION},
        {"a side past the limit", With(Spec(16385, 1, 8)), DIB_CONVERSION},
        {"pixels declared beyond the file", With(Spec(100, 100, 24)), DIB_CONVERSION},
        {"2 bits per pixel", With(Spec(2, 2, 2)), DIB_CONVERSION},
        {"two planes",
         [] {
             BmpSpec s = Spec(2, 2, 24);
             s.planes = 2;
             return With(s);
         }(),
         DIB_CONVERSION},
        {"JPEG compression",
         [] {
             BmpSpec s = Spec(2, 2, 24);
             s.compression = 4;
             return With(s);
         }(),
         DIB_CONVERSION},
        {"RLE8 on 24 bits",
         [] {
             BmpSpec s = Spec(2, 2, 24);
             s.compression = 1;
             return With(s);
         }(),
         DIB_CONVERSION},
        {"top-down RLE",
         [] {
             BmpSpec s = Spec(2, -2, 8);
             s.compression = 1;
             s.palette = {0};
             return With(s);
         }(),
         DIB_CONVERSION},
        {"zero mask",
         [] {
             BmpSpec s = Spec(2, 2, 16);
             s.compression = 3;
             s.masks = {0xF800, 0, 0x1F};
             return With(s);
         }(),
         DIB_CONVERSION},
        {"overlapping masks",
         [] {
             BmpSpec s = Spec(2, 2, 32);
             s.compression = 3;
             // The first two masks share bit 16.
             s.masks = {0xFF0000, 0x01FF00, 0xFF};
             return With(s);
         }(),
         DIB_CONVERSION},
        {"split mask",
         [] {
             BmpSpec s = Spec(2, 2, 32);
             s.compression = 3;
             // Red has a hole at bits 16 to 19 but overlaps neither of the others, so the gap
             // alone is the reason for the refusal.
             s.masks = {0xF0F000, 0xF00, 0xFF};
             return With(s);
         }(),
         DIB_CONVERSION},
        {"16-bit mask beyond 16 bits",
         [] {
             BmpSpec s = Spec(2, 2, 16);
             s.compression = 3;
             // Red occupies bits 16 to 19, which a 16-bit pixel does not have.
             s.masks = {0xF0000, 0xF0, 0xF};
             return With(s);
         }(),
         DIB_CONVERSION},
        {"offset inside the palette",
         [] {
             BmpSpec s = Spec(2, 2, 8);
             s.palette.assign(256, 0);
             // The palette runs from byte 54 to 54 + 256 * 4 = 1078, so pixels at 60 would start
             // within its second entry.
             s.offsetOverride = 60;
             return With(s);
         }(),
         DIB_CONVERSION},
        {"OS/2 offset inside the header",
         [] {
             BmpSpec s = Spec(2, 2, 8, 12);
             s.palette.assign(4, 0);
             // The headers end at 14 + 12 = 26.
             s.offsetOverride = 20;
             return With(s);
         }(),
         DIB_CONVERSION},
        {"offset past the end",
         [] {
             BmpSpec s = Spec(2, 2, 24);
             // Close to the largest signed 32-bit number: adding the 16 bytes of pixels gives
             // 0x80000000, which would turn negative in such a type and could pass for a position
             // inside the file.
             s.offsetOverride = 0x7FFFFFF0;
             return With(s);
         }(),
         DIB_CONVERSION},
        {"RLE run past its row", Rle8({5, 1, 0, 1}), DIB_CONVERSION},
        {"RLE absolute past its row", Rle8({0, 5, 1, 1, 1, 1, 1, 0, 0, 1}), DIB_CONVERSION},
        {"RLE delta past the image", Rle8({0, 2, 0, 3, 0, 1}), DIB_CONVERSION},
        {"RLE run above the last row", Rle8({0, 0, 0, 0, 1, 1, 0, 1}), DIB_CONVERSION},
        {"RLE absolute past the data", Rle8({0, 4, 1, 1}), DIB_CONVERSION},
        {"RLE without end of bitmap", Rle8({4, 1, 0, 0, 4, 1}), DIB_CONVERSION},
        {"RLE half a code", Rle8({4}), DIB_CONVERSION},
    };
    // Every truncation of a valid file: short headers, short pixel data.
    const std::vector<uint8_t> valid = Valid24();
    for (size_t n = 0; n < valid.size(); n++) {
        // The header size is the four bytes at offset 14, so a file under 18 bytes cannot show its
        // format. From 18 bytes on the format is recognised, and what is missing counts as a
        // conversion error.
        cases.push_back({"truncated", std::vector<uint8_t>(valid.begin(), valid.begin() + n),
                         n < 18 ? DIB_UNKNOWN_FORMAT : DIB_CONVERSION});
    }
    for (const Broken& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.bytes.size()) + " bytes");
        // Starts as success, so a decoder that returned null without giving a reason would fail
        // the check.
        DibResult result = DIB_OK;
        ImagePtr image = Decode(c.bytes, &result);
        EXPECT_FALSE(image);
        EXPECT_EQ(result, c.expected);
    }
    // The uncut file must decode, which ties the truncated cases to their missing bytes.
    DibResult result = DIB_UNKNOWN_FORMAT;
    EXPECT_TRUE(Decode(valid, &result));
}

// The size limit lets the largest image through: a few bytes of RLE that
// declare 8192 x 8192 (64 M pixels) decode, to black.
TEST(DibDecode, AnImageAtTheSizeLimitDecodes) {
    BmpSpec spec = Spec(8192, 8192, 8);
    // With RLE the file need not hold a byte for each pixel, so a tiny file can declare the
    // largest size. The decoded image takes three bytes a pixel, 192 MB in all.
    spec.compression = 1;
    spec.palette = {0, 0xFFFFFF};
    spec.pixels = {0, 1}; // end of bitmap
    DibResult result = DIB_CONVERSION;
    ImagePtr image = Decode(BuildBmp(spec), &result);
    ASSERT_TRUE(image);
    EXPECT_EQ(result, DIB_OK);
    EXPECT_EQ(image->width, 8192);
    EXPECT_EQ(image->height, 8192);
}

// How much of a file a reader needs, from its headers alone.
TEST(DibDecode, TheHeadersTellHowMuchOfTheFileToRead) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        size_t expected;
    };
    BmpSpec gap = Spec(3, 2, 24);
    gap.gap = 100;
    gap.pixels = PackRows({{1, 2, 3}, {4, 5, 6}}, 24);
    BmpSpec farOff = Spec(1, 1, 24);
    farOff.offsetOverride = 0xF0000000u;
    // The RLE case allows four bytes for each of 8 pixels, two for each of 2 rows and two for the
    // end: 54 + 8 + 32 + 4 + 2 = 100 bytes, though the file itself is shorter. The far offset is
    // capped at the largest sum the limits permit: headers, 256 palette entries, a delta for each
    // of 64 M pixels, 16384 ends of line and the end code.
    const Case cases[] = {
        {"24 bits, rows padded to 12 bytes", Valid24(), 54 + 2 * 12},
        {"a gap before the pixels", BuildBmp(gap), 54 + 100 + 2 * 12},
        {"1 bit, rows padded to 4 bytes", With(Spec(9, 3, 1)), 54 + 3 * 4},
        {"RLE8: at most a delta a pixel, an end a row, the end", Rle8({0, 1}),
         54 + 2 * 4 + 4 * 8 + 2 * 2 + 2},
        {"OS/2 header", With(Spec(2, 2, 24, 12)), 26 + 2 * 8},
        {"pixels said to start 4 GB in: the limit", BuildBmp(farOff),
         14 + 40 + 256 * 4 + 4 * (size_t(1) << 26) + 2 * 16384 + 2},
        {"not a BMP", {'P', 'K', 3, 4}, 0},
        {"version 4 header", With(Spec(2, 2, 24, 108)), 0},
        {"past the size limit", With(Spec(16384, 16384, 32)), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Passes no more than the first DIB_HEADER_BYTES, as a reader would have them before
        // deciding how much to fetch. The minimum matters for files shorter than that, such as the
        // four-byte one.
        EXPECT_EQ(DibFileBytes(c.file.data(), std::min(c.file.size(), DIB_HEADER_BYTES)),
                  c.expected);
    }
}

// Loading from disk: the failure messages, one box per failure, owned by
// the focused window.
class DibLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        recorder::Reset();
        // A writable array and not a literal, because mkdtemp replaces the X characters in place.
        // Its result points into this array, and dir takes a copy before the array goes out of
        // scope.
        char pattern[] = "/tmp/dibtest.XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override {
        // Removes the link itself and not the device it points to.
        system(("rm -rf '" + dir + "'").c_str());
    }
    std::string dir;
};

TEST_F(DibLoad, FailuresShowOneMessageEach) {
    struct Case {
        const char* name;
        std::string path;
        std::vector<uint8_t> bytes; // written unless the path is a directory or missing
        // A flag of its own, because empty bytes cannot tell a file to be created empty from a
        // path that must not be written.
        bool write;
        std::string text;
    };
    // Used as part of a format string, this would be expanded; the expected message has it
    // unchanged.
    const std::string odd = "%s%n%x";
    std::vector<uint8_t> v4 = With(Spec(2, 2, 24, 108));
    std::vector<uint8_t> truncated = Valid24();
    // One byte short leaves the headers whole, so the failure comes from the pixel data.
    truncated.resize(truncated.size() - 1);
    const std::vector<Case> cases = {
        {"missing",
         dir + "/none.bmp",
         {},
         false,
         "Failed to open DIB file " + dir + "/none.bmp.\n"},
        {"directory", dir, {}, false, "Failed to open DIB file " + dir + ".\n"},
        {"format characters in the path",
         dir + "/" + odd,
         {},
         false,
         "Failed to open DIB file " + dir + "/" + odd + ".\n"},
        {"a directory named Particle.bmp",
         dir + "/Particle.bmp",
         {},
         false,
         "Failed to open DIB file " + dir + "/Particle.bmp.\n"},
        {"a link to /dev/zero",
         dir + "/zero.bmp",
         {},
         false,
         "Failed to open DIB file " + dir + "/zero.bmp.\n"},
        // Opened, it would wait for a writer for good.
        {"a FIFO with no writer",
         dir + "/fifo.bmp",
         {},
         false,
         "Failed to open DIB file " + dir + "/fifo.bmp.\n"},
        {"empty", dir + "/empty.bmp", {}, true, "Unknown DIB file format."},
        {"version 4 header", dir + "/v4.bmp", v4, true, "Unknown DIB file format."},
        {"truncated", dir + "/short.bmp", truncated, true, "Image file conversion error."},
    };
    WNDCLASSA wc = {};
    wc.lpszClassName = "c";
    wc.lpfnWndProc = DefWindowProcA;
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(0, "c", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // The expected text names window #1 as the owner of the box, so the focus has to be set before
    // the first load.
    SetFocus(owner);
    ASSERT_EQ(mkdir((dir + "/Particle.bmp").c_str(), 0755), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir + "/zero.bmp").c_str()), 0);
    ASSERT_EQ(mkfifo((dir + "/fifo.bmp").c_str(), 0644), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.write) {
            ASSERT_TRUE(WriteFile(c.path, c.bytes));
        }
        // The recorder keeps adding calls through the loop, so each case compares with the count
        // just before its own load.
        const size_t before = recorder::CallsNamed({"MessageBoxA"}).size();
        EXPECT_EQ(auxDIBImageLoadA(c.path.c_str()), nullptr);
        const auto boxes = recorder::CallsNamed({"MessageBoxA"});
        // Stops the test here if no box came, since back() needs a list that is not empty.
        ASSERT_EQ(boxes.size(), before + 1);
        EXPECT_EQ(boxes.back(), "MessageBoxA(#1,\"" + c.text + "\",\"Error\",0x0)");
    }
}

// A 2 GB file (sparse) that starts with a 1 x 1 bitmap: the headers say
// 58 bytes, and no more is read, nor kept in memory.
TEST_F(DibLoad, NoMoreIsReadThanTheHeadersSay) {
    const std::string path = dir + "/sparse.bmp";
    BmpSpec spec = Spec(1, 1, 24);
    spec.pixels = PackRows({{0x102030}}, 24);
    ASSERT_TRUE(WriteFile(path, BuildBmp(spec)));
    // Extends the file with zeros that take no disk space. The LL keeps the shift out of 32-bit
    // int, where 2 << 30 does not fit.
    ASSERT_EQ(truncate(path.c_str(), 2LL << 30), 0);
    struct rusage before, after;
    // ru_maxrss is the peak of the process so far, in kB on Linux, so the difference is how far
    // the load raised it. The bound of 64 MB leaves room for noise yet is far below the 2 GB of
    // the file.
    getrusage(RUSAGE_SELF, &before);
    RgbImage* image = auxDIBImageLoadA(path.c_str());
    getrusage(RUSAGE_SELF, &after);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 1);
    EXPECT_EQ(image->pixels[0], 0x10);
    // The loader hands both blocks to its caller, which frees the pixels before the image that
    // points to them.
    free(image->pixels);
    free(image);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kB more at the peak";
    EXPECT_TRUE(recorder::CallsNamed({"MessageBoxA"}).empty());
}

// The first value in Valid24 is 0x000001, so its one nonzero byte must come third in the decoded
// pixel; with the channels reversed it would come first.
TEST_F(DibLoad, AGoodFileLoadsWithoutAMessage) {
    const std::string path = dir + "/good.bmp";
    ASSERT_TRUE(WriteFile(path, Valid24()));
    RgbImage* image = auxDIBImageLoadA(path.c_str());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->pixels[2], 1); // blue of the first pixel
    free(image->pixels);
    free(image);
    EXPECT_TRUE(recorder::CallsNamed({"MessageBoxA"}).empty());
}

} // namespace
