// The headless frame renderer: the first frame by its pixels, and a later
// frame, steered and scattered, against a golden image.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/rounding.h"

namespace {

struct Image {
    int width = 0, height = 0;
    int channels = 3;
    std::vector<unsigned char> rgb; // top row first; RGBA when channels is 4
    const unsigned char* at(int x, int y) const {
        return &rgb[((size_t)y * width + x) * channels];
    }
};

// As stored: RGB, or RGBA for a picture with an alpha channel.
bool ReadPng(const std::string& path, Image* image) {
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        return false;
    }
    image->channels = (png.format & PNG_FORMAT_FLAG_ALPHA) ? 4 : 3;
    png.format = image->channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    image->width = (int)png.width;
    image->height = (int)png.height;
    image->rgb.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image->rgb.data(), 0, nullptr) != 0;
}

class Frames : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/framestest.XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override {
        system(("rm -rf '" + dir + "'").c_str());
    }
    // Runs the renderer with `args`, writing into the scratch directory.
    Image Render(const std::string& args, int frame) {
        const std::string cmd = std::string(FRAMES_TOOL) + " --data '" SOURCE_DIR "' --out '" +
                                dir + "/f' " + args + " " + std::to_string(frame);
        EXPECT_EQ(system(cmd.c_str()), 0) << cmd;
        Image image;
        EXPECT_TRUE(ReadPng(dir + "/f" + std::to_string(frame) + ".png", &image));
        return image;
    }
    std::string dir;
};

TEST_F(Frames, TheFirstFrameIsEveryParticleOnTheCentre) {
    const Image image = Render("", 1);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    // 12000 squares at the same place: a glow about 11 pixels across,
    // white in the middle, black everywhere else.
    for (int y = 0; y < image.height; y++) {
        for (int x = 0; x < image.width; x++) {
            const bool inside = std::abs(x - 319.5) < 6 && std::abs(y - 239.5) < 6;
            if (!inside) {
                ASSERT_EQ(image.at(x, y)[0], 0) << x << "," << y;
            }
        }
    }
    const unsigned char* centre = image.at(320, 240);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(centre[2], 255);
}

TEST_F(Frames, ASteeredAndScatteredFrameMatchesItsGoldenImage) {
    const Image got = Render("--hold numpad6:100-150 --hold tab:120-121 --col 3", 200);
    Image golden;
    ASSERT_TRUE(ReadPng(SOURCE_DIR "/tests/golden/frame200.png", &golden));
    ASSERT_EQ(got.width, golden.width);
    ASSERT_EQ(got.height, golden.height);
    const RoundingCheck r = CompareToRounding(golden.rgb, got.rgb);
    EXPECT_TRUE(r.same) << r.off << " values off, worst by " << r.worst;
}

// The icons' pictures: the frame itself on a square with rounded corners,
// opaque inside them and see-through only outside, its outline the same on
// every side; and a picture averaged down from a larger one is the average
// of its blocks.
TEST_F(Frames, AnIconIsTheFrameOnARoundedSquare) {
    const Image frame = Render("--size 64x64 --zoom -40", 300);
    const Image icon = Render("--size 64x64 --zoom -40 --tile", 300);
    ASSERT_EQ(icon.channels, 4);
    int opaque = 0;
    for (int y = 0; y < 64; y++) {
        for (int x = 0; x < 64; x++) {
            const unsigned char *f = frame.at(x, y), *p = icon.at(x, y);
            for (int c = 0; c < 3; c++) {
                EXPECT_EQ(p[c], f[c]) << x << "," << y;
            }
            opaque += p[3] == 255;
            EXPECT_EQ(p[3], icon.at(63 - x, y)[3]) << x << "," << y;
            EXPECT_EQ(p[3], icon.at(x, 63 - y)[3]) << x << "," << y;
            EXPECT_EQ(p[3], icon.at(y, x)[3]) << x << "," << y;
        }
    }
    EXPECT_EQ(icon.at(0, 0)[3], 0);     // a corner is cut away
    EXPECT_EQ(icon.at(0, 32)[3], 255);  // the middle of a side is not
    EXPECT_EQ(icon.at(32, 32)[3], 255); // nor the middle
    // What the four corners take: about (1 - pi / 4) of a 12-pixel square each.
    EXPECT_NEAR(64 * 64 - opaque, 4 * 12 * 12 * (1 - 3.14159 / 4), 40);

    const Image big = Render("--size 64x64 --zoom -40", 300);
    const Image small = Render("--size 64x64 --zoom -40 --shrink 8", 300);
    ASSERT_EQ(small.width, 8);
    ASSERT_EQ(small.height, 8);
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            int sum = 0;
            for (int dy = 0; dy < 8; dy++) {
                for (int dx = 0; dx < 8; dx++) {
                    sum += big.at(x * 8 + dx, y * 8 + dy)[0];
                }
            }
            EXPECT_EQ(small.at(x, y)[0], (sum + 32) / 64) << x << "," << y;
        }
    }
}

TEST_F(Frames, TheSameCommandGivesTheSamePixels) {
    const Image a = Render("--hold numpad8:1-20 --col 9", 40);
    const Image b = Render("--hold numpad8:1-20 --col 9", 40);
    EXPECT_TRUE(a.rgb == b.rgb);
}

} // namespace
