// The frame pass on a real OpenGL context, read back through GL's feedback
// mode: what was submitted, in which order, with which colour.
#include "fountain/fountain.h"
#include "platform/gl.h"
#include "scene/scene.h"
#include "shell/shell.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Vertex {
    float x, y, z, w;
    float r, g, b, a;
    float s, t, p, q;
};

typedef std::vector<Vertex> Triangle;

// Runs one DrawGLScene in feedback mode and returns the triangles GL made.
std::vector<Triangle> DrawInFeedback() {
    static std::vector<GLfloat> buffer(PARTICLE_COUNT * 2 * (2 + 3 * 12) + 16);
    glFeedbackBuffer((GLsizei)buffer.size(), GL_4D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    DrawGLScene();
    const GLint n = glRenderMode(GL_RENDER);
    std::vector<Triangle> out;
    for (GLint i = 0; i < n;) {
        EXPECT_EQ(buffer[i], (GLfloat)GL_POLYGON_TOKEN);
        const int count = (int)buffer[i + 1];
        i += 2;
        Triangle tri;
        for (int v = 0; v < count; v++, i += 12) {
            const GLfloat* f = &buffer[i];
            tri.push_back(
                Vertex{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11]});
        }
        out.push_back(tri);
    }
    return out;
}

class Frame : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(MakeOffscreenContext(640, 480));
        ResetProgram();
        ReSizeGLScene(640, 480);
        glDisable(GL_DEPTH_TEST);
    }
};

// Half the side of a unit square at distance d, in pixels of a 480-pixel
// high viewport with a 35-degree field of view.
double HalfSide(double distance) {
    return 0.5 / (distance * std::tan(17.5 * M_PI / 180.0)) * 240.0;
}

TEST_F(Frame, EachParticleIsOneTexturedStripOfFourVertices) {
    particle[0] = Particle{true, 50.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto triangles = DrawInFeedback();
    ASSERT_EQ(triangles.size(), 2u);
    ASSERT_EQ(triangles[0].size(), 3u);
    const double h = HalfSide(70.0);
    struct Corner {
        double x, y;
        float s, t;
    };
    // The strip's vertices in order: top right, top left, bottom right,
    // bottom left, with matching texture corners.
    const Corner corners[] = {
        {320 + h, 240 + h, 1, 1},
        {320 - h, 240 + h, 0, 1},
        {320 + h, 240 - h, 1, 0},
        {320 - h, 240 - h, 0, 0},
    };
    for (int v = 0; v < 3; v++) {
        SCOPED_TRACE(v);
        const Vertex& got = triangles[0][v];
        EXPECT_NEAR(got.x, corners[v].x, 0.01);
        EXPECT_NEAR(got.y, corners[v].y, 0.01);
        EXPECT_EQ(got.s, corners[v].s);
        EXPECT_EQ(got.t, corners[v].t);
    }
    // The second triangle shares vertices 2 and 3 and adds the fourth.
    bool hasFourth = false;
    for (const Vertex& got : triangles[1]) {
        hasFourth |= std::fabs(got.x - corners[3].x) < 0.01 &&
                     std::fabs(got.y - corners[3].y) < 0.01 && got.s == 0 && got.t == 0;
    }
    EXPECT_TRUE(hasFourth);
    for (const Triangle& tri : triangles) {
        for (const Vertex& got : tri) {
            EXPECT_FLOAT_EQ(got.r, 0.25f);
            EXPECT_FLOAT_EQ(got.g, 0.5f);
            EXPECT_FLOAT_EQ(got.b, 0.75f);
            EXPECT_FLOAT_EQ(got.a, 1.0f); // life 50 clamps to full strength
        }
    }
}

TEST_F(Frame, LifeIsTheAlphaClampedToOne) {
    struct Case {
        float life, alpha;
    };
    const Case cases[] = {{50.0f, 1.0f}, {1.0f, 1.0f}, {0.75f, 0.75f}, {0.5f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life);
        ResetProgram();
        particle[0] = Particle{true, c.life, 0.0f, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        const auto triangles = DrawInFeedback();
        ASSERT_EQ(triangles.size(), 2u);
        EXPECT_FLOAT_EQ(triangles[0][0].a, c.alpha);
    }
}

TEST_F(Frame, DrawsTheStateBeforeThisFramesUpdate) {
    particle[0] =
        Particle{true, 50.0f, 1.0f, 1, 1, 1, 2.0f, -1.0f, 10.0f, 1000.0f, 0, 0, 0, -0.8f, 0};
    keys[VK_NUMPAD8] = true;
    const auto triangles = DrawInFeedback();
    ASSERT_EQ(triangles.size(), 2u);
    // Drawn at (2, -1) at depth 60, the first vertex at its top right.
    const double scale = HalfSide(60.0) * 2.0;
    EXPECT_NEAR(triangles[0][0].x, 320 + 2.5 * scale, 0.01);
    EXPECT_NEAR(triangles[0][0].y, 240 - 0.5 * scale, 0.01);
    // ... and moved on afterwards, all four rules applied in order.
    EXPECT_EQ(particle[0].xpos, 3.0f);
    EXPECT_EQ(particle[0].life, 49.0f);
    EXPECT_EQ(particle[0].ygrav, -0.8f + 0.01f);
}

TEST_F(Frame, OnlyAliveParticlesAreDrawnAndMoved) {
    particle[3] = Particle{true, 50.0f, 0.0f, 1, 1, 1, 0, 0, 0, 100, 0, 0, 0, 0, 0};
    particle[4] = Particle{false, 50.0f, 0.0f, 1, 1, 1, 0, 0, 0, 100, 0, 0, 0, 0, 0};
    EXPECT_EQ(DrawInFeedback().size(), 2u);
    EXPECT_EQ(particle[3].xpos, 0.1f);
    EXPECT_EQ(particle[4].xpos, 0.0f);
}

TEST_F(Frame, ScatterFollowsAReemitInTheSameFrame) {
    particle[0] = Particle{true, 0.6f, 0.2f, 1, 1, 1, 5, 5, 5, 0, 0, 0, 0, 0, 0};
    keys[VK_TAB] = true;
    DrawInFeedback();
    const Particle& p = particle[0];
    EXPECT_EQ(p.life, 5.0f); // re-emitted ...
    EXPECT_EQ(p.xpos, 0.0f); // ... and then scattered from the origin, not (0, 4, 0)
    EXPECT_EQ(p.ypos, 0.0f);
    EXPECT_EQ(p.zpos, 0.0f);
    // Draws 5-8 of the sequence went to the scatter: 1957747793 % 50 = 43, ...
    EXPECT_EQ(p.xvel, (43.0f - 26.0f) * 10.0f);
    EXPECT_EQ(p.yvel, (35.0f - 25.0f) * 10.0f);
    EXPECT_EQ(p.zvel, (36.0f - 25.0f) * 10.0f);
}

TEST_F(Frame, TheFirstFrameAfterSeedingPutsEverySquareOnTheCentre) {
    for (int i = 0; i < PARTICLE_COUNT; i++) {
        SeedParticle(i);
    }
    const auto triangles = DrawInFeedback();
    ASSERT_EQ(triangles.size(), 2u * PARTICLE_COUNT);
    const double h = HalfSide(70.0);
    for (const Triangle& tri : triangles) {
        for (const Vertex& v : tri) {
            ASSERT_NEAR(std::fabs(v.x - 320), h, 0.01);
            ASSERT_NEAR(std::fabs(v.y - 240), h, 0.01);
        }
    }
}

TEST_F(Frame, OnlySquaresBetweenTheClippingPlanesAreDrawn) {
    // At the start zoom of -70, the planes at 0.1 and 100 take in
    // -30 <= zpos <= 69.9; a square's four corners share one depth.
    struct Case {
        float zpos;
        bool drawn;
    };
    const Case cases[] = {{69.95f, false}, {69.85f, true}, {-30.5f, false}, {-29.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zpos);
        ResetProgram();
        particle[0] = Particle{true, 50.0f, 0.0f, 1, 1, 1, 0, 0, c.zpos, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(!DrawInFeedback().empty(), c.drawn);
    }
}

} // namespace

namespace {

// What a run of frames left: the last picture, and the next frame's
// triangles as GL's feedback mode reports them.
struct Drawn {
    std::vector<unsigned char> pixels;
    std::vector<GLfloat> triangles;
};

// The same 120 frames, steered and scattered on the way, with the strips
// gathered into arrays (batches handed over at `handOver` vertices, 0 when
// full) or handed to GL one glBegin at a time.
Drawn DrawFrames(bool gathered, long handOver = 0) {
    ResetProgram();
    ReSizeGLScene(640, 480);
    GatherEnable(gathered);
    GatherHandOverAt(handOver);
    EXPECT_TRUE(InitGL());
    for (int frame = 1; frame <= 120; frame++) {
        keys[VK_NUMPAD6] = frame > 40 && frame < 60;
        keys[VK_NUMPAD8] = frame > 60 && frame < 70;
        keys[VK_TAB] = frame == 80;
        DrawGLScene();
    }
    Drawn d;
    d.pixels.resize(640 * 480 * 4);
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, d.pixels.data());
    for (const Triangle& t : DrawInFeedback()) {
        for (const Vertex& v : t) {
            d.triangles.insert(d.triangles.end(), &v.x, &v.x + 12);
        }
    }
    GatherEnable(true);
    GatherHandOverAt(-1);
    return d;
}

// Whether the current context has buffer objects (GL 1.5).
bool ContextHasBuffers() {
    int major = 0, minor = 0;
    sscanf((const char*)glGetString(GL_VERSION), "%d.%d", &major, &minor);
    return major > 1 || minor >= 5;
}

size_t LitValues(const std::vector<unsigned char>& pixels) {
    size_t lit = 0;
    for (unsigned char c : pixels) {
        lit += c != 0;
    }
    return lit;
}

// On a context with buffer objects (GL 1.5) the gathered triangles are
// drawn from them, and without them from client arrays; CTest runs this test on
// both (gathering_client_arrays: Mesa told to offer GL 1.4). The frame is
// handed over whole, as on two cores, and in halves, as on more.
TEST(Gathering, GivesTheSamePixelsAndTrianglesAsImmediateMode) {
    ASSERT_TRUE(MakeOffscreenContext(640, 480));
    const bool buffers = ContextHasBuffers();
    const Drawn immediate = DrawFrames(false);
    EXPECT_GT(LitValues(immediate.pixels), 10000u)
        << "the frames drew almost nothing: the comparison shows little";
    for (long handOver : {0, 24000}) {
        SCOPED_TRACE("handed over at " + std::to_string(handOver) + " vertices");
        const Drawn gathered = DrawFrames(true, handOver);
#ifndef FOUNTAIN_IMMEDIATE // there nothing is gathered
        EXPECT_EQ(GatherDrewFromBuffers(), buffers) << "GL " << glGetString(GL_VERSION);
#else
        (void)buffers;
#endif
        ASSERT_EQ(gathered.pixels.size(), immediate.pixels.size());
        EXPECT_TRUE(gathered.pixels == immediate.pixels) << "the pictures differ";
        ASSERT_EQ(gathered.triangles.size(), immediate.triangles.size());
        EXPECT_EQ(memcmp(gathered.triangles.data(), immediate.triangles.data(),
                         gathered.triangles.size() * sizeof(GLfloat)),
                  0)
            << "the feedback triangles differ";
    }
}

// A context made current again (wglMakeCurrent tells the gathering so)
// keeps the buffer objects it holds: the gathering draws from them as
// before and makes none anew, which would leave the old ones behind. A
// context without buffer objects (gathering_client_arrays) makes none.
TEST(Gathering, AContextMadeCurrentAgainKeepsItsBuffers) {
    ASSERT_TRUE(MakeOffscreenContext(640, 480));
    const bool buffers = ContextHasBuffers();
    DrawFrames(true);
    const size_t made = GatherBufferNamesMade();
#ifndef FOUNTAIN_IMMEDIATE // there nothing is gathered
    EXPECT_EQ(made > 0, buffers) << "GL " << glGetString(GL_VERSION);
#else
    (void)buffers;
#endif
    for (int again = 0; again < 5; again++) {
        GatherContextChanged();
        DrawFrames(true);
#ifndef FOUNTAIN_IMMEDIATE
        EXPECT_EQ(GatherDrewFromBuffers(), buffers);
#endif
    }
    EXPECT_EQ(GatherBufferNamesMade(), made);
}

// What the gathered draws leave set from one to the next (the arrays
// enabled, the buffers bound, the current colour undefined) is put back
// before any call that could see it: the program finds GL as its own calls
// left it, whether the frame was handed over whole or in halves.
TEST(Gathering, LeavesNothingSetThatTheProgramCouldSee) {
    ASSERT_TRUE(MakeOffscreenContext(640, 480));
    for (long handOver : {0, 24000}) {
        SCOPED_TRACE("handed over at " + std::to_string(handOver) + " vertices");
        ResetProgram();
        ReSizeGLScene(640, 480);
        GatherHandOverAt(handOver);
        ASSERT_TRUE(InitGL());
        for (int frame = 0; frame < 3; frame++) {
            DrawGLScene();
        }
        glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
        glTexCoord2d(0.125, 0.375);
        GLfloat color[4] = {}, coordinate[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, color);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coordinate);
        EXPECT_EQ(color[0], 0.25f);
        EXPECT_EQ(color[1], 0.5f);
        EXPECT_EQ(color[2], 0.75f);
        EXPECT_EQ(coordinate[0], 0.125f);
        EXPECT_EQ(coordinate[1], 0.375f);
        for (GLenum array : {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY}) {
            EXPECT_FALSE(glIsEnabled(array)) << "array " << array;
        }
        GLint bound[2] = {-1, -1};
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound[0]);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound[1]);
        EXPECT_EQ(bound[0], 0);
        EXPECT_EQ(bound[1], 0);
        GatherHandOverAt(-1);
    }
}

// A strip of n vertices, a zigzag on a patch placed and coloured by
// `seed`, half transparent so that the order strips are drawn in shows.
void Strip(int seed, int n) {
    const float x = (float)(seed * 37 % 180) / 100 - 0.9f,
                y = (float)(seed * 91 % 180) / 100 - 0.9f;
    glColor4f((float)(seed % 7) / 6, (float)(seed % 5) / 4, (float)(seed % 3) / 2, 0.5f);
    glBegin(GL_TRIANGLE_STRIP);
    for (int v = 0; v < n; v++) {
        glVertex3f(x + 0.004f * (float)v, y + 0.04f * (float)(v & 1), 0);
    }
    glEnd();
}

void Strips(int from, int to, int n) {
    for (int i = from; i < to; i++) {
        Strip(i, n);
    }
}

// What ends a batch early or goes round it: the batch filling up with
// vertices or with triangles, strips the gathering does not take, other
// primitives and state between strips.
const struct {
    const char* name;
    std::function<void()> draw;
} kBatchEdges[] = {
    {"more vertices than one batch holds", [] { Strips(0, 17000, 4); }},
    {"more triangles than one batch holds", [] { Strips(0, 7000, 6); }},
    {"a strip longer than the gathering takes, among others",
     [] {
         Strips(0, 100, 4);
         Strip(100, 80);
         Strips(101, 200, 4);
     }},
    {"strips too short to draw, among others",
     [] {
         Strips(0, 100, 4);
         Strip(100, 2);
         Strip(101, 1);
         Strips(102, 200, 4);
     }},
    {"other primitives and state between strips",
     [] {
         Strips(0, 100, 4);
         glBegin(GL_TRIANGLES);
         glVertex3f(-0.5f, -0.5f, 0);
         glVertex3f(0.5f, -0.5f, 0);
         glVertex3f(0, 0.5f, 0);
         glEnd();
         Strips(100, 200, 4);
         glDisable(GL_BLEND);
         Strips(200, 300, 4);
         glEnable(GL_BLEND);
         Strips(300, 400, 4);
     }},
    {"colours changed inside a strip",
     [] {
         glBegin(GL_TRIANGLE_STRIP);
         for (int v = 0; v < 40; v++) {
             glColor4f((float)(v % 4) / 3, 0.5f, 1, 0.5f);
             glVertex3f(-0.8f + 0.04f * (float)v, 0.3f * (float)(v & 1), 0);
         }
         glEnd();
         Strips(0, 100, 4);
     }},
};

std::vector<unsigned char> DrawEdge(const std::function<void()>& draw, bool gathered,
                                    long handOver = 0) {
    GatherEnable(gathered);
    GatherHandOverAt(handOver);
    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
    std::vector<unsigned char> pixels(640 * 480 * 4);
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    GatherEnable(true);
    GatherHandOverAt(-1);
    return pixels;
}

TEST(Gathering, TheEdgesOfABatchDrawAsImmediateModeDoes) {
    ASSERT_TRUE(MakeOffscreenContext(640, 480));
    const bool buffers = ContextHasBuffers();
    for (const auto& edge : kBatchEdges) {
        SCOPED_TRACE(edge.name);
        const std::vector<unsigned char> immediate = DrawEdge(edge.draw, false);
        EXPECT_GT(LitValues(immediate), 1000u) << "drew almost nothing";
        // Handed over when full, and every 150 vertices: between strips,
        // and where a batch would have ended anyway.
        for (long handOver : {0, 150}) {
            SCOPED_TRACE("handed over at " + std::to_string(handOver) + " vertices");
            const std::vector<unsigned char> gathered = DrawEdge(edge.draw, true, handOver);
#ifndef FOUNTAIN_IMMEDIATE
            EXPECT_EQ(GatherDrewFromBuffers(), buffers);
#else
            (void)buffers;
#endif
            EXPECT_TRUE(gathered == immediate) << "the pictures differ";
        }
    }
}

} // namespace
