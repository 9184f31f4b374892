// Frame cost in the browser, on the page's WebGL, set against what the
// browser needs to draw the same picture:
//   Frame   DrawGLScene: the rules, and the strips gathered by the web
//           layer and drawn as triangle arrays (core_gl.h)
//   Floor   the same squares, texture, colours and blending from one
//           prepared array in one draw call
// Each is made to finish (a one-pixel read) before the clock stops. They
// run in interleaved stretches, Frame, Floor, Frame, Floor, ..., from the
// same pool (the fountain 600 frames after the start), and the ratio is
// the median of the pairs' ratios. "Own code" is the frame less the time
// in the GL emulation's draws and the finishing read: the rules and the
// gathering, the share of the frame this program itself spends.
#include "fountain/fountain.h"
#include "platform/gl.h"
#include "platform/win32.h"
#include "shell/shell.h"
#include "spread.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

Particle g_pool[PARTICLE_COUNT];

double Now() {
    return emscripten_get_now() / 1000;
}

// Waits for the GL work so far to be done.
double Finish() {
    const double start = Now();
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return Now() - start;
}

double Median(const std::vector<double>& values) {
    return SpreadOf(values).median;
}

// Draws and presents frames for `seconds`; the time a frame took.
template <typename Draw> double PresentedFrame(double seconds, Draw draw) {
    const double start = Now();
    int frames = 0;
    do {
        draw();
        SwapBuffers(hDC);
        frames++;
    } while (Now() - start < seconds);
    return (Now() - start) / frames;
}

// clang-format off
EM_JS(void, Report, (double frame, double floor, double ratio, double low, double high,
                     double own, int pairs, int frames,
                     double shownFrame, double shownFloor, double shownRatio, double shownLow,
                     double shownHigh, int shownPairs, double shownSeconds,
                     const char* renderer), {
    var r = {frameMs: frame * 1000, floorMs: floor * 1000, ratio: ratio, ratioLow: low,
             ratioHigh: high, ownMs: own * 1000, ownShare: own / frame, pairs: pairs,
             framesPerStretch: frames,
             presented: {frameMs: shownFrame * 1000, floorMs: shownFloor * 1000,
                         ratio: shownRatio, ratioLow: shownLow, ratioHigh: shownHigh,
                         pairs: shownPairs, secondsPerStretch: shownSeconds},
             renderer: UTF8ToString(renderer)};
    console.log('benchmark ' + JSON.stringify(r));
    window.benchResult = r;
});
// clang-format on

} // namespace

int main() {
    if (!CreateGLWindow("Frame benchmark", 640, 480, 16, false)) {
        return 1;
    }
    for (int i = 0; i < 600; i++) {
        DrawGLScene();
        SwapBuffers(hDC);
    }
    memcpy(g_pool, particle, sizeof g_pool);

    std::vector<GatherVertex> floor;
    std::vector<GLushort> floorIndices;
    for (const Particle& p : g_pool) {
        const float x = p.xpos, y = p.ypos, z = p.zpos + zoom;
        const GatherVertex v[4] = {{x + 0.5f, y + 0.5f, z, 1, 1, p.red, p.green, p.blue, p.life},
                                   {x - 0.5f, y + 0.5f, z, 0, 1, p.red, p.green, p.blue, p.life},
                                   {x + 0.5f, y - 0.5f, z, 1, 0, p.red, p.green, p.blue, p.life},
                                   {x - 0.5f, y - 0.5f, z, 0, 0, p.red, p.green, p.blue, p.life}};
        const GLushort base = (GLushort)floor.size();
        floor.insert(floor.end(), v, v + 4);
        for (int corner : {0, 1, 2, 2, 1, 3}) {
            floorIndices.push_back((GLushort)(base + corner));
        }
    }

    const int pairs = 15, stretch = 10;
    std::vector<double> ratios, frames, floors, own;
    for (int pair = 0; pair < pairs; pair++) {
        double frameTime = 0, floorTime = 0;
        for (int k = 0; k < stretch; k++) {
            memcpy(particle, g_pool, sizeof g_pool);
            const double drawBefore = GatherDrawSeconds();
            const double start = Now();
            DrawGLScene();
            GatherFlush();
            const double finish = Finish();
            const double total = Now() - start;
            frameTime += total;
            own.push_back(total - finish - (GatherDrawSeconds() - drawBefore));
            SwapBuffers(hDC); // shows it and lets the page breathe, off the clock
        }
        for (int k = 0; k < stretch; k++) {
            const double start = Now();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glLoadIdentity();
            GatherDrawTriangles(floor.data(), floorIndices.data(), floorIndices.size());
            Finish();
            floorTime += Now() - start;
            SwapBuffers(hDC);
        }
        frames.push_back(frameTime / stretch);
        floors.push_back(floorTime / stretch);
        ratios.push_back(frameTime / floorTime);
    }
    auto drawFloor = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        GatherDrawTriangles(floor.data(), floorIndices.data(), floorIndices.size());
    };
    const int shownPairs = 6;
    const double shownSeconds = 2;
    std::vector<double> shownFrames, shownFloors, shownRatios;
    for (int pair = 0; pair < shownPairs; pair++) {
        memcpy(particle, g_pool, sizeof g_pool);
        const double frame = PresentedFrame(shownSeconds, [] { DrawGLScene(); });
        const double floorFrame = PresentedFrame(shownSeconds, drawFloor);
        shownFrames.push_back(frame);
        shownFloors.push_back(floorFrame);
        shownRatios.push_back(frame / floorFrame);
    }

    const Spread ratio = SpreadOf(ratios), shown = SpreadOf(shownRatios);
    Report(Median(frames), Median(floors), ratio.median, ratio.low, ratio.high, Median(own), pairs,
           stretch, Median(shownFrames), Median(shownFloors), shown.median, shown.low, shown.high,
           shownPairs, shownSeconds, (const char*)glGetString(GL_RENDERER));
    KillGLWindow();
    return 0;
}
