// The frame of tests/golden/frame200.png drawn in the browser, on the
// browser layer's WebGL: the same particles (glibc's sequence stands in
// for the browser's own rand()), the same keys on the same frames, the
// same 200 frames; the picture left for the page to compare
// (window.goldenFrame, RGBA, bottom row first); then the draws of two
// primitives that are not gathered (window.ungathered). The golden frame is
//   fountain-frames --hold numpad6:100-150 --hold tab:120-121 --col 3 200
#include "fountain/fountain.h"
#include "platform/gl.h"
#include "platform/win32.h"
#include "shell/shell.h"
#include "support/glibc_rand.h"

#include <emscripten.h>

#include <vector>

// In place of the C library's, for every caller in the program.
int rand() {
    return GlibcRand();
}
void srand(unsigned seed) {
    GlibcSrand(seed);
}

namespace {

// clang-format off
EM_JS(void, Report, (const unsigned char* rgba, int width, int height), {
    window.goldenFrame = {width: width, height: height,
                          rgba: HEAPU8.slice(rgba, rgba + width * height * 4)};
});
// The draws the primitives that are not gathered make, as [mode, count].
EM_JS(void, WatchDraws, (), {
    window.ungathered = [];
    const draw = GLctx.drawArrays.bind(GLctx);
    GLctx.drawArrays = (mode, first, count) => {
        window.ungathered.push([mode, count]);
        draw(mode, first, count);
    };
});
EM_JS(void, DrawsWatched, (), { window.ungatheredDone = true; });
// clang-format on

} // namespace

int main() {
    col = 3;
    if (!CreateGLWindow("Golden frame", 640, 480, 16, false)) {
        return 1;
    }
    std::vector<unsigned char> rgba(640 * 480 * 4);
    for (int frame = 1; frame <= 200; frame++) {
        keys[VK_NUMPAD6] = frame >= 100 && frame <= 150;
        keys[VK_TAB] = frame >= 120 && frame <= 121;
        DrawGLScene();
    }
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Report(rgba.data(), 640, 480);
    // Immediate mode that is not gathered reaches WebGL at glEnd, points
    // (mode 0) as much as lines.
    WatchDraws();
    glBegin(GL_POINTS);
    glVertex3f(0, 0, -5);
    glEnd();
    glBegin(GL_LINES);
    glVertex3f(0, 0, -5);
    glVertex3f(1, 0, -5);
    glEnd();
    DrawsWatched();
    KillGLWindow();
    return 0;
}
