// Frame cost in the browser, on the page's WebGL, set against what the
// browser needs to draw the same picture:
//   Frame   DrawGLScene: the rules, and the strips gathered by the web
//           layer and drawn as triangle arrays (core_gl.h)
//   Floor   the same squares, texture, colours and blending from one
//           prepared array in one draw call, through the browser layer's
//           GL (web/web_gl.cpp)
//   Raw     the same again in WebGL written by hand, below that layer:
//           one shader pair, one static index buffer, one vertex buffer
//           filled once a frame, one drawElements
// Each is made to finish (a one-pixel read) before the clock stops. They
// run in interleaved stretches, Frame, Floor, Raw, Frame, Floor, Raw, ...,
// from the same pool (the fountain 600 frames after the start), and each
// ratio is the median of the rounds' ratios. "Own code" is the frame less the time
// in the layer's draws and the finishing read: the rules and the
// gathering, the share of the frame this program itself spends.
#include "fountain/fountain.h"
#include "platform/core/gl_layer.h"
#include "platform/gl.h"
#include "platform/win32.h"
#include "shell/shell.h"
#include "spread.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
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
// The raw floor's WebGL objects, made once on the program's context, which
// also holds the program's texture and its blending. The program's GL
// binds what it draws with at every draw, so the raw draw may leave
// anything bound.
EM_JS(void, RawFloorSetUp, (const GLushort* indices, int indexCount, int vertexBytes), {
    var gl = GLctx;
    function shader(type, text) {
        var s = gl.createShader(type);
        gl.shaderSource(s, text);
        gl.compileShader(s);
        return s;
    }
    var program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER,
        'attribute vec3 p; attribute vec2 t; attribute vec4 c; uniform mat4 m;' +
        'varying vec2 vt; varying vec4 vc;' +
        'void main() { gl_Position = m * vec4(p, 1.0); vt = t; vc = c; }'));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
        'precision mediump float; uniform sampler2D s; varying vec2 vt; varying vec4 vc;' +
        'void main() { gl_FragColor = texture2D(s, vt) * vc; }'));
    gl.linkProgram(program);
    // The projection the program sets: a 35 degree field of view at 4 : 3,
    // from 0.1 (as a float) to 100, and no modelview (the squares are in
    // eye space).
    var f = 1 / Math.tan(35 * Math.PI / 360), near = Math.fround(0.1), far = 100;
    var aspect = 640 / 480;
    var m = new Float32Array([f / aspect, 0, 0, 0, 0, f, 0, 0,
                              0, 0, (far + near) / (near - far), -1,
                              0, 0, 2 * far * near / (near - far), 0]);
    var index = gl.createBuffer();
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, index);
    gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, HEAPU16.subarray(indices >> 1, (indices >> 1) + indexCount),
                  gl.STATIC_DRAW);
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, null);
    var vertex = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, vertex);
    gl.bufferData(gl.ARRAY_BUFFER, vertexBytes, gl.DYNAMIC_DRAW);
    gl.bindBuffer(gl.ARRAY_BUFFER, null);
    Module.rawFloor = {program: program, matrix: m, index: index, vertex: vertex,
                       count: indexCount, p: gl.getAttribLocation(program, 'p'),
                       t: gl.getAttribLocation(program, 't'), c: gl.getAttribLocation(program, 'c'),
                       m: gl.getUniformLocation(program, 'm'), s: gl.getUniformLocation(program, 's')};
});
EM_JS(void, RawFloorDraw, (const GatherVertex* vertices, int vertexBytes), {
    var gl = GLctx, r = Module.rawFloor;
    gl.useProgram(r.program);
    gl.uniformMatrix4fv(r.m, false, r.matrix);
    gl.uniform1i(r.s, 0);
    gl.bindBuffer(gl.ARRAY_BUFFER, r.vertex);
    gl.bufferSubData(gl.ARRAY_BUFFER, 0, HEAPU8.subarray(vertices, vertices + vertexBytes));
    gl.enableVertexAttribArray(r.p);
    gl.enableVertexAttribArray(r.t);
    gl.enableVertexAttribArray(r.c);
    gl.vertexAttribPointer(r.p, 3, gl.FLOAT, false, 36, 0);
    gl.vertexAttribPointer(r.t, 2, gl.FLOAT, false, 36, 12);
    gl.vertexAttribPointer(r.c, 4, gl.FLOAT, false, 36, 20);
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, r.index);
    gl.drawElements(gl.TRIANGLES, r.count, gl.UNSIGNED_SHORT, 0);
});
EM_JS(void, Report, (double frame, double floor, double ratio, double low, double high,
                     double raw, double rawRatio, double rawLow, double rawHigh,
                     int rawDiffers, int rawWorst, double own, int pairs, int frames,
                     double shownFrame, double shownFloor, double shownRatio, double shownLow,
                     double shownHigh, double shownRaw, double shownRawRatio, double shownRawLow,
                     double shownRawHigh, int shownPairs, double shownSeconds,
                     const char* renderer), {
    var r = {frameMs: frame * 1000, floorMs: floor * 1000, ratio: ratio, ratioLow: low,
             ratioHigh: high, rawMs: raw * 1000, rawRatio: rawRatio, rawLow: rawLow,
             rawHigh: rawHigh, rawDiffers: rawDiffers, rawWorst: rawWorst, ownMs: own * 1000, ownShare: own / frame, pairs: pairs,
             framesPerStretch: frames,
             presented: {frameMs: shownFrame * 1000, floorMs: shownFloor * 1000,
                         ratio: shownRatio, ratioLow: shownLow, ratioHigh: shownHigh,
                         rawMs: shownRaw * 1000, rawRatio: shownRawRatio, rawLow: shownRawLow,
                         rawHigh: shownRawHigh, pairs: shownPairs, secondsPerStretch: shownSeconds},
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

    const int vertexBytes = (int)(floor.size() * sizeof(GatherVertex));
    RawFloorSetUp(floorIndices.data(), (int)floorIndices.size(), vertexBytes);
    auto drawFloor = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        LayerDrawTriangles(floor.data(), floor.size(), floorIndices.data(), floorIndices.size());
    };
    auto drawRaw = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        RawFloorDraw(floor.data(), vertexBytes);
    };
    // The raw floor draws the layer's floor's picture: how many of its
    // values differ, and by how much at most.
    std::vector<unsigned char> layered(640 * 480 * 4), raw(640 * 480 * 4);
    drawFloor();
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, layered.data());
    drawRaw();
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    int rawDiffers = 0, rawWorst = 0;
    for (size_t i = 0; i < raw.size(); i++) {
        const int d = std::abs(raw[i] - layered[i]);
        rawDiffers += d > 0;
        rawWorst = std::max(rawWorst, d);
    }
    // One stretch of `stretch` unpresented draws: the seconds they took.
    const int pairs = 15, stretch = 10;
    auto timed = [&](auto draw) {
        double time = 0;
        for (int k = 0; k < stretch; k++) {
            const double start = Now();
            draw();
            Finish();
            time += Now() - start;
            SwapBuffers(hDC); // shows it and lets the page breathe, off the clock
        }
        return time;
    };
    std::vector<double> ratios, rawRatios, frames, floors, raws, own;
    for (int pair = 0; pair < pairs; pair++) {
        double frameTime = 0;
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
            SwapBuffers(hDC);
        }
        const double floorTime = timed(drawFloor), rawTime = timed(drawRaw);
        frames.push_back(frameTime / stretch);
        floors.push_back(floorTime / stretch);
        raws.push_back(rawTime / stretch);
        ratios.push_back(frameTime / floorTime);
        rawRatios.push_back(frameTime / rawTime);
    }
    const int shownPairs = 6;
    const double shownSeconds = 2;
    std::vector<double> shownFrames, shownFloors, shownRaws, shownRatios, shownRawRatios;
    for (int pair = 0; pair < shownPairs; pair++) {
        memcpy(particle, g_pool, sizeof g_pool);
        const double frame = PresentedFrame(shownSeconds, [] { DrawGLScene(); });
        const double floorFrame = PresentedFrame(shownSeconds, drawFloor);
        const double rawFrame = PresentedFrame(shownSeconds, drawRaw);
        shownFrames.push_back(frame);
        shownFloors.push_back(floorFrame);
        shownRaws.push_back(rawFrame);
        shownRatios.push_back(frame / floorFrame);
        shownRawRatios.push_back(frame / rawFrame);
    }

    const Spread ratio = SpreadOf(ratios), rawRatio = SpreadOf(rawRatios),
                 shown = SpreadOf(shownRatios), shownRaw = SpreadOf(shownRawRatios);
    Report(Median(frames), Median(floors), ratio.median, ratio.low, ratio.high, Median(raws),
           rawRatio.median, rawRatio.low, rawRatio.high, rawDiffers, rawWorst, Median(own), pairs,
           stretch, Median(shownFrames), Median(shownFloors), shown.median, shown.low, shown.high,
           Median(shownRaws), shownRaw.median, shownRaw.low, shownRaw.high, shownPairs,
           shownSeconds, (const char*)glGetString(GL_RENDERER));
    KillGLWindow();
    return 0;
}
