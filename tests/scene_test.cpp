// The particle texture and the scene state on a real OpenGL context.
#include "fountain/fountain.h"
#include "support/recorder.h"
#include "platform/gl.h"
#include "scene/scene.h"
#include "support/bmp_writer.h"
#include "shell/shell.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs each test in a scratch directory with its own Data/.
class Scene : public ::testing::Test {
  protected:
    // The order matters: the starting directory is saved before the move to the scratch one, and
    // Data/ is made after it, because the bitmap is opened by a relative path. Data/ starts out
    // empty, so a test that writes no bitmap gets the missing-file case.
    void SetUp() override {
        ASSERT_TRUE(MakeOffscreenContext(640, 480));
        ResetProgram();
        recorder::Reset();
        ASSERT_TRUE(getcwd(home, sizeof home));
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/scenetest.XXXXXX";
        dir = mkdtemp(pattern);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        mkdir("Data", 0755);
        // Leave the context as a fresh one would be.
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glBlendFunc(GL_ONE, GL_ZERO);
        // Grey clearing and flat shading differ from what InitGL sets, so its test can't pass on
        // values that were already there.
        glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
        glShadeModel(GL_FLAT);
    }
    void TearDown() override {
        // Leaves the scratch directory before deleting it, and puts later tests back where
        // relative paths such as the source tree's Data/ resolve.
        ASSERT_EQ(chdir(home), 0);
        system(("rm -rf '" + dir + "'").c_str());
    }
    void WriteBitmap(const BmpSpec& spec) {
        ASSERT_TRUE(WriteFile("Data/Particle.bmp", BuildBmp(spec)));
    }
    // The bound texture as luminance and alpha byte pairs.
    std::vector<uint8_t> ReadTexture(int width, int height) {
        std::vector<uint8_t> texels(width * height * 2);
        // Packs the rows tightly to match the vector. At the default alignment of 4, a row of
        // three texels (6 bytes) would advance by 8, and a 3 by 2 texture would run past the 12
        // bytes allotted.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }
    char home[PATH_MAX];
    std::string dir;
};

// Fills the image row by row from 0xRRGGBB values and starts the list again when it runs out, so a
// single colour paints the whole image. The list must not be empty, since its size is the divisor.
BmpSpec TrueColour(int width, int height, const std::vector<uint32_t>& colours) {
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bits = 24;
    std::vector<std::vector<uint32_t>> rows(height);
    for (int i = 0; i < width * height; i++) {
        rows[i / width].push_back(colours[i % colours.size()]);
    }
    spec.pixels = PackRows(rows, 24);
    return spec;
}

// The colours pair each red value with unrelated green and blue, so reading the wrong channel or
// swapping the byte order gives different luminance.
TEST_F(Scene, TextureKeepsTheRedChannelAsLuminanceWithFullAlpha) {
    // Width 3: rows of 9 bytes, which GL's default alignment would misread.
    WriteBitmap(TrueColour(3, 2, {0x10FF00, 0x8000FF, 0xFF0000, 0x000000, 0x40ABCD, 0xC81234}));
    ASSERT_TRUE(LoadGLTextures());
    GLint bound = 0, width = 0, height = 0, format = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ((GLuint)bound, texture[0]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(format, 2); // luminance and alpha
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);

    // The top bytes of the six colours above, in the same order: the first row packed into the
    // file is the first row of the texture.
    const uint8_t reds[] = {0x10, 0x80, 0xFF, 0x00, 0x40, 0xC8};
    const auto texels = ReadTexture(3, 2);
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texels[i * 2], reds[i]);
        EXPECT_EQ(texels[i * 2 + 1], 255);
    }
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4); // left at GL's default
}

// Palette entry i is grey level i, so a pixel's index is also its brightness, and the 8-bit and
// 24-bit files describe the same picture.
TEST_F(Scene, GreyPaletteAndGreyTrueColourGiveTheSameTexture) {
    const uint8_t levels[] = {0, 30, 99, 128, 200, 255, 17, 64};
    BmpSpec paletted;
    paletted.width = 4;
    paletted.height = 2;
    paletted.bits = 8;
    for (uint32_t i = 0; i < 256; i++) {
        paletted.palette.push_back(i * 0x010101);
    }
    std::vector<uint32_t> colours;
    for (uint8_t l : levels) {
        colours.push_back(l * 0x010101u);
    }
    paletted.pixels = PackRows({{levels[0], levels[1], levels[2], levels[3]},
                                {levels[4], levels[5], levels[6], levels[7]}},
                               8);
    WriteBitmap(paletted);
    ASSERT_TRUE(LoadGLTextures());
    const auto fromPalette = ReadTexture(4, 2);
    WriteBitmap(TrueColour(4, 2, colours));
    ASSERT_TRUE(LoadGLTextures());
    EXPECT_EQ(ReadTexture(4, 2), fromPalette);
    // Guards against two textures that match only because both are blank: texel 5 has level 255,
    // and its luminance is byte 10.
    EXPECT_EQ(fromPalette[5 * 2], 255);
}

// Only red feeds the luminance, so a bright colour without any red comes out black, yet still with
// full alpha.
TEST_F(Scene, PureGreenOrBlueGivesABlackTexture) {
    for (uint32_t colour : {0x00FF00u, 0x0000FFu}) {
        SCOPED_TRACE(colour);
        WriteBitmap(TrueColour(4, 4, {colour}));
        ASSERT_TRUE(LoadGLTextures());
        const auto texels = ReadTexture(4, 4);
        for (int i = 0; i < 16; i++) {
            EXPECT_EQ(texels[i * 2], 0);
            EXPECT_EQ(texels[i * 2 + 1], 255);
        }
    }
}

// A second load must not upload into the name already held in texture[0]. glIsTexture also shows
// that the new name was really bound, as it is false for one merely generated.
TEST_F(Scene, EachLoadMakesANewTextureName) {
    WriteBitmap(TrueColour(4, 4, {0xFFFFFF}));
    ASSERT_TRUE(LoadGLTextures());
    const GLuint first = texture[0];
    ASSERT_TRUE(LoadGLTextures());
    EXPECT_NE(texture[0], first);
    EXPECT_TRUE(glIsTexture(texture[0]));
}

// The loader's box names the missing file in full, where it was looked
// for: the current folder.
TEST_F(Scene, AMissingBitmapIsNamedAndMakesNoTexture) {
    // Cleared so that the check below shows the failed load stored no name, whatever an earlier
    // test left here.
    texture[0] = 0;
    EXPECT_FALSE(LoadGLTextures());
    EXPECT_EQ(texture[0], 0u);
    EXPECT_EQ(recorder::CallsNamed({"MessageBoxA"}),
              std::vector<std::string>{"MessageBoxA(NULL,\"Failed to open DIB file " + dir +
                                       "/Data/Particle.bmp.\n\",\"Error\",0x0)"});
    // A null file name gives a null image. It comes after the message check, so it can't add to
    // the calls compared there.
    EXPECT_EQ(LoadBMP(nullptr), nullptr);
}

TEST_F(Scene, ABrokenBitmapFailsWithTheLoadersMessage) {
    BmpSpec spec = TrueColour(4, 4, {0xFFFFFF});
    // The file exists and opens, but the loader doesn't accept this header size, so the failure
    // comes from the format check and has a different message from a missing file.
    spec.headerSize = 108;
    WriteBitmap(spec);
    texture[0] = 0;
    EXPECT_FALSE(LoadGLTextures());
    EXPECT_EQ(texture[0], 0u);
    EXPECT_EQ(
        recorder::CallsNamed({"MessageBoxA"}),
        std::vector<std::string>{"MessageBoxA(NULL,\"Unknown DIB file format.\",\"Error\",0x0)"});
}

// A bitmap is written first because InitGL gives up without one. SetUp left blending and texturing
// off, so finding them on shows that InitGL enabled them.
TEST_F(Scene, InitGLSetsTheFixedStateAndSeedsThePool) {
    WriteBitmap(TrueColour(4, 4, {0xFFFFFF}));
    ASSERT_TRUE(InitGL());
    GLint i = 0;
    GLfloat f[4];
    glGetIntegerv(GL_SHADE_MODEL, &i);
    EXPECT_EQ(i, GL_SMOOTH);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, f);
    EXPECT_EQ(std::vector<GLfloat>(f, f + 4), std::vector<GLfloat>(4, 0.0f));
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, f);
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glGetIntegerv(GL_BLEND_SRC, &i);
    EXPECT_EQ(i, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &i);
    // With GL_ONE as the destination factor, overlapping particles add their light to what is
    // already drawn, and the sum doesn't depend on drawing order.
    EXPECT_EQ(i, GL_ONE);
    glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &i);
    EXPECT_EQ(i, GL_NICEST);
    glGetIntegerv(GL_POINT_SMOOTH_HINT, &i);
    EXPECT_EQ(i, GL_NICEST);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &i);
    EXPECT_EQ((GLuint)i, texture[0]);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &i);
    EXPECT_EQ(i, GL_MODULATE);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    for (const Particle& p : particle) {
        // ASSERT stops at the first bad particle instead of reporting the whole pool.
        ASSERT_TRUE(p.alive);
        ASSERT_EQ(p.life, 50.0f);
    }
}

// InitGL has to load the texture before it touches GL state or the particles, so that a failure
// leaves both as they were.
TEST_F(Scene, InitGLWithoutABitmapChangesNothing) {
    // A marker that seeding the pool would be expected to overwrite; it must still be 3
    // afterwards.
    particle[0].xpos = 3.0f;
    EXPECT_FALSE(InitGL());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint i = 0;
    glGetIntegerv(GL_SHADE_MODEL, &i);
    EXPECT_EQ(i, GL_FLAT);
    EXPECT_FALSE(particle[0].alive);
    EXPECT_EQ(particle[0].xpos, 3.0f);
}

TEST_F(Scene, ReSizeFitsViewportAndPerspective) {
    struct Case {
        int width, height;
        double aspect;
        GLint viewportHeight;
    };
    // A height of 0 is treated as 1, which avoids dividing by zero: 640 by 0 gives an aspect of
    // 640 and a viewport one pixel high.
    const Case cases[] = {
        {640, 480, 640.0 / 480.0, 480}, {640, 0, 640.0, 1}, {300, 700, 300.0 / 700.0, 700}};
    // The cotangent of half the vertical view angle of 35 degrees, about 3.17. At 640 by 480 the
    // horizontal scale is that over 1.333, about 2.38.
    const double f = 1.0 / std::tan(17.5 * M_PI / 180.0);
    const double n = 0.1f, far = 100.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(1, 2, 3); // a stale transform to be reset
        ReSizeGLScene(c.width, c.height);
        GLint viewport[4], mode = 0;
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.width);
        EXPECT_EQ(viewport[3], c.viewportHeight);
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        GLfloat m[16];
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        // OpenGL stores matrices by column, so the -1 that makes the divisor from depth is element
        // 11 and the depth offset is element 14.
        const double expected[16] = {f / c.aspect,
                                     0,
                                     0,
                                     0,
                                     0,
                                     f,
                                     0,
                                     0,
                                     0,
                                     0,
                                     (far + n) / (n - far),
                                     -1,
                                     0,
                                     0,
                                     2 * far * n / (n - far),
                                     0};
        for (int k = 0; k < 16; k++) {
            // The tolerance is relative for entries above 1 and absolute below, as float results
            // can't match the doubles exactly.
            EXPECT_NEAR(m[k], expected[k], 1e-5 * std::max(1.0, std::fabs(expected[k]))) << k;
        }
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        // Elements 12 and 14 are the x and z translation, where the stale 1 and 3 would show if
        // the matrix weren't reset.
        EXPECT_EQ(m[12], 0.0f);
        EXPECT_EQ(m[14], 0.0f);
    }
}

// Uses no fixture, so it stays in the starting directory and must be run where Data/ holds the
// real bitmap.
TEST(DataFile, TheShippedBitmapIsASoftRoundGlow) {
    ASSERT_TRUE(MakeOffscreenContext(640, 480));
    recorder::Reset();
    ASSERT_TRUE(LoadGLTextures()); // from the source tree's Data/
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 64);
    std::vector<uint8_t> texels(64 * 64 * 2);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, texels.data());
    // Reads just the luminance: the centre (32, 32) is texel 2080, so byte 4160.
    auto at = [&](int x, int y) { return texels[(y * 64 + x) * 2]; };
    EXPECT_GE(at(32, 32), 250);
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(63, 32), 0);
    // Brightness falls from the centre outwards.
    for (int x = 33; x < 63; x++) {
        // Equal neighbours are allowed, so flat stretches pass. The walk goes right along the
        // middle row and stops at 62, as column 63 was already checked to be black.
        EXPECT_LE(at(x, 32), at(x - 1, 32));
    }
}

} // namespace
