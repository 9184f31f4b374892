// The headless frame renderer: the first frame by its pixels, and a later
// frame, steered and scattered, against a golden image.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // top row first
    const unsigned char* at(int x, int y) const {
        return &rgb[((size_t)y * width + x) * 3];
    }
};

bool ReadPng(const std::string& path, Image* image) {
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        return false;
    }
    png.format = PNG_FORMAT_RGB;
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
    // The renderer may round a colour differently here and there; the
    // picture must be the same.
    size_t off = 0;
    int worst = 0;
    for (size_t i = 0; i < got.rgb.size(); i++) {
        const int d = std::abs(got.rgb[i] - golden.rgb[i]);
        worst = std::max(worst, d);
        off += d > 2;
    }
    EXPECT_LE(off, got.rgb.size() / 1000) << "worst difference " << worst;
}

TEST_F(Frames, TheSameCommandGivesTheSamePixels) {
    const Image a = Render("--hold numpad8:1-20 --col 9", 40);
    const Image b = Render("--hold numpad8:1-20 --col 9", 40);
    EXPECT_TRUE(a.rgb == b.rgb);
}

} // namespace
