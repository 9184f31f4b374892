// Frame cost on Mesa's software renderer, offscreen, set against what the
// rasteriser alone needs for the same picture.
//
//   Frame/640x480      DrawGLScene + glFinish on a pool that has run 600 frames,
//                      its strips gathered into one triangle array (core_gl.h)
//   FrameImmediate     the same with every strip handed to GL as it comes
//   Floor/640x480      the same squares, texture, colours and blending from one
//                      prepared vertex array in a single draw call
//   FloorAsStrips      the floor's squares drawn as the frame hands them over:
//                      its corners in the strips' order, two indexed triangles each
//   Rules              one pass of the per-frame rules over the pool, no drawing
//   InitGL             bitmap load, texture upload and seeding on a fresh context
//   Frame/1280x960     the frame in a window four times the area
//   Submit, SubmitImmediate, FloorSubmit
//                      the frame's (and the floor's) own calls without waiting
//                      for the rasteriser: what the CPU spends handing a frame
//                      over, nearly the whole frame on a real GPU; draw_ms is
//                      the part of it in the draw call of the gathered triangles
//   OneBegin           the squares in one glBegin/glEnd, ungathered
//
// After the run it prints the frame/floor ratio (as the program draws, with
// the frame handed over whole, and ungathered), the rules' cost per
// particle and their share of the frame, and how many heap allocations a
// frame and a pass of the rules made, counted in malloc itself.
#define SDL_MAIN_HANDLED
#include "fountain/fountain.h"
#include "platform/gl.h"
#include "scene/scene.h"
#include "spread.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

// Counting allocators for every heap allocation in the process (operator
// new ends in malloc too). glibc's __libc_* entry points do the work.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

static std::atomic<long> g_mallocs{0};

extern "C" void* malloc(size_t n) {
    g_mallocs++;
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
    g_mallocs++;
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
    g_mallocs++;
    return __libc_realloc(p, n);
}

namespace {

struct Surface {
    SDL_Window* window;
    SDL_GLContext context;
    std::vector<Particle> pool; // the state every iteration starts from
};

std::map<int, Surface> g_surfaces; // by width

// How much the rasteriser has to fill depends on where the particles are
// (one near the camera covers the screen), so every iteration of every
// benchmark starts from the same pool: the fountain as a viewer sees it,
// 600 frames after the start.
void Restore(const Surface& s) {
    memcpy(particle, s.pool.data(), sizeof particle);
}

// A context of the given size with InitGL done and 600 frames run; with
// `drawn` false their rules alone, which leave the pool the same (for
// callgrind, under which drawing them takes minutes).
Surface& Prepared(int width, int height, bool drawn = true) {
    auto it = g_surfaces.find(width);
    if (it != g_surfaces.end()) {
        SDL_GL_MakeCurrent(it->second.window, it->second.context);
        Restore(it->second);
        return it->second;
    }
    Surface s;
    s.window =
        SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    s.context = s.window ? SDL_GL_CreateContext(s.window) : nullptr;
    if (!s.context) {
        fprintf(stderr, "no offscreen context: %s\n", SDL_GetError());
        exit(1);
    }
    ReSizeGLScene(width, height);
    if (!InitGL()) {
        exit(1);
    }
    for (int i = 0; i < 600; i++) {
        if (drawn) {
            DrawGLScene();
            continue;
        }
        for (int k = 0; k < PARTICLE_COUNT; k++) {
            if (particle[k].alive) {
                UpdateParticle(k);
            }
        }
    }
    glFinish();
    s.pool.assign(particle, particle + PARTICLE_COUNT);
    return g_surfaces[width] = s;
}

void Frame(benchmark::State& state) {
    Surface& s = Prepared((int)state.range(0), (int)state.range(1));
    GatherEnable(state.range(2) != 0);
    long mallocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Restore(s);
        state.ResumeTiming();
        const long before = g_mallocs;
        DrawGLScene();
        glFinish();
        mallocs += g_mallocs - before;
    }
    GatherEnable(true);
    state.counters["allocs"] = benchmark::Counter((double)mallocs / state.iterations());
}

// The squares of the pool, bound for drawing: as one array of quads, or
// with `asStrips` as the frame hands them to GL, its strips' corners in
// their order and two indexed triangles each as the gathering makes them.
struct FloorArrays {
    std::vector<GLfloat> xyz, st, rgba;
    std::vector<GLushort> indices;
    explicit FloorArrays(bool asStrips = false) {
        // Each corner's s and t, and its place beside the particle.
        const float quad[4][4] = {
            {1, 1, 0.5f, 0.5f}, {0, 1, -0.5f, 0.5f}, {0, 0, -0.5f, -0.5f}, {1, 0, 0.5f, -0.5f}};
        const float strip[4][4] = {
            {1, 1, 0.5f, 0.5f}, {0, 1, -0.5f, 0.5f}, {1, 0, 0.5f, -0.5f}, {0, 0, -0.5f, -0.5f}};
        const float(*corners)[4] = asStrips ? strip : quad;
        for (const Particle& p : particle) {
            const float x = p.xpos, y = p.ypos, z = p.zpos + zoom;
            const GLushort base = (GLushort)(xyz.size() / 3);
            for (int k = 0; k < 4; k++) {
                const float* c = corners[k];
                st.insert(st.end(), {c[0], c[1]});
                xyz.insert(xyz.end(), {x + c[2], y + c[3], z});
                rgba.insert(rgba.end(), {p.red, p.green, p.blue, p.life});
            }
            if (asStrips) {
                indices.insert(indices.end(),
                               {base, (GLushort)(base + 1), (GLushort)(base + 2),
                                (GLushort)(base + 2), (GLushort)(base + 1), (GLushort)(base + 3)});
            }
        }
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, xyz.data());
        glTexCoordPointer(2, GL_FLOAT, 0, st.data());
        glColorPointer(4, GL_FLOAT, 0, rgba.data());
    }
    ~FloorArrays() {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
    }
};

void DrawFloor() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glDrawArrays(GL_QUADS, 0, PARTICLE_COUNT * 4);
    glFinish();
}

void DrawFloorAsStrips(const FloorArrays& arrays) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glDrawElements(GL_TRIANGLES, (GLsizei)arrays.indices.size(), GL_UNSIGNED_SHORT,
                   arrays.indices.data());
    glFinish();
}

void FloorAsStrips(benchmark::State& state) {
    Prepared((int)state.range(0), (int)state.range(1));
    FloorArrays arrays(true);
    for (auto _ : state) {
        DrawFloorAsStrips(arrays);
    }
}

void Floor(benchmark::State& state) {
    Prepared((int)state.range(0), (int)state.range(1));
    FloorArrays arrays;
    long mallocs = 0;
    for (auto _ : state) {
        const long before = g_mallocs;
        DrawFloor();
        mallocs += g_mallocs - before;
    }
    state.counters["allocs"] = benchmark::Counter((double)mallocs / state.iterations());
}

// The frame/floor ratio from interleaved stretches, Frame, Floor, Frame,
// Floor, ...: each pair's ratio is taken from neighbouring moments, so a
// noisy stretch of a shared machine moves one pair, not the figure. The
// median of the pairs' ratios and their spread. With `asStrips` the
// floor's squares drawn as the frame's triangles stand for the frame.
Spread MeasurePairs(int width, int height, int pairs, int framesPerStretch, bool gathered,
                    long handOver, bool asStrips = false) {
    Surface& s = Prepared(width, height);
    GatherEnable(gathered);
    GatherHandOverAt(handOver);
    typedef std::chrono::steady_clock Clock;
    std::vector<double> ratios;
    for (int i = 0; i < pairs; i++) {
        Clock::duration frame{}, floor{};
        if (asStrips) {
            Restore(s);
            FloorArrays arrays(true);
            for (int k = 0; k < framesPerStretch; k++) {
                const auto start = Clock::now();
                DrawFloorAsStrips(arrays);
                frame += Clock::now() - start;
            }
        } else {
            for (int k = 0; k < framesPerStretch; k++) {
                Restore(s);
                const auto start = Clock::now();
                DrawGLScene();
                glFinish();
                frame += Clock::now() - start;
            }
        }
        Restore(s);
        {
            FloorArrays arrays;
            for (int k = 0; k < framesPerStretch; k++) {
                const auto start = Clock::now();
                DrawFloor();
                floor += Clock::now() - start;
            }
        }
        ratios.push_back(std::chrono::duration<double>(frame).count() /
                         std::chrono::duration<double>(floor).count());
    }
    GatherEnable(true);
    GatherHandOverAt(-1);
    return SpreadOf(ratios);
}

// The hand-over's ratio the same way: stretches of the frame's own calls
// (handed over whole, not waiting for the rasteriser) and of the floor's,
// alternating, the rasteriser's wait left out of both.
Spread MeasureHandOverPairs(int pairs, int framesPerStretch) {
    Surface& s = Prepared(640, 480);
    GatherHandOverAt(0);
    typedef std::chrono::steady_clock Clock;
    std::vector<double> ratios;
    for (int i = 0; i < pairs; i++) {
        Clock::duration frame{}, floor{};
        for (int k = 0; k < framesPerStretch; k++) {
            Restore(s);
            const auto start = Clock::now();
            DrawGLScene();
            GatherFlush(); // as the buffer swap does
            frame += Clock::now() - start;
            glFinish();
        }
        Restore(s);
        {
            FloorArrays arrays;
            for (int k = 0; k < framesPerStretch; k++) {
                const auto start = Clock::now();
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glLoadIdentity();
                glDrawArrays(GL_QUADS, 0, PARTICLE_COUNT * 4);
                floor += Clock::now() - start;
                glFinish();
            }
        }
        ratios.push_back(std::chrono::duration<double>(frame).count() /
                         std::chrono::duration<double>(floor).count());
    }
    GatherHandOverAt(-1);
    return SpreadOf(ratios);
}

// Where the frame's time goes, for the summary: the frame's own calls
// without waiting for the rasteriser, and the same squares in immediate
// mode inside a single glBegin/glEnd instead of one strip each.
// The frame is handed over whole here: a hand-over mid-frame sets the
// rasteriser's threads drawing beside the program's, which this does not
// wait for.
void Submit(benchmark::State& state) {
    Surface& s = Prepared(640, 480);
    GatherEnable(state.range(0) != 0);
    GatherHandOverAt(0);
    const double drawn = GatherDrawSeconds();
    for (auto _ : state) {
        DrawGLScene();
        GatherFlush(); // as the buffer swap does
        state.PauseTiming();
        glFinish();
        Restore(s);
        state.ResumeTiming();
    }
    GatherEnable(true);
    GatherHandOverAt(-1);
    // Of that, the gathered triangles' draw call: the rest is the program's
    // own calls and their gathering.
    state.counters["draw_ms"] = (GatherDrawSeconds() - drawn) * 1e3 / state.iterations();
}

void FloorSubmit(benchmark::State& state) {
    Prepared(640, 480);
    FloorArrays arrays;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glDrawArrays(GL_QUADS, 0, PARTICLE_COUNT * 4);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
}

void OneBegin(benchmark::State& state) {
    Prepared(640, 480);
    GatherEnable(false);
    long mallocs = 0;
    for (auto _ : state) {
        const long before = g_mallocs;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glBegin(GL_QUADS);
        for (const Particle& p : particle) {
            const float x = p.xpos, y = p.ypos, z = p.zpos + zoom;
            glColor4f(p.red, p.green, p.blue, p.life);
            glTexCoord2d(1, 1);
            glVertex3f(x + 0.5f, y + 0.5f, z);
            glTexCoord2d(0, 1);
            glVertex3f(x - 0.5f, y + 0.5f, z);
            glTexCoord2d(0, 0);
            glVertex3f(x - 0.5f, y - 0.5f, z);
            glTexCoord2d(1, 0);
            glVertex3f(x + 0.5f, y - 0.5f, z);
        }
        glEnd();
        glFinish();
        mallocs += g_mallocs - before;
    }
    GatherEnable(true);
    state.counters["allocs"] = benchmark::Counter((double)mallocs / state.iterations());
}

void Rules(benchmark::State& state) {
    Surface& s = Prepared(640, 480);
    long mallocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Restore(s);
        state.ResumeTiming();
        const long before = g_mallocs;
        for (int i = 0; i < PARTICLE_COUNT; i++) {
            if (particle[i].alive) {
                UpdateParticle(i);
            }
        }
        benchmark::ClobberMemory();
        mallocs += g_mallocs - before;
    }
    state.counters["allocs"] = benchmark::Counter((double)mallocs / state.iterations());
    state.counters["ns/particle"] =
        benchmark::Counter((double)PARTICLE_COUNT * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Init(benchmark::State& state) {
    SDL_Window* window =
        SDL_CreateWindow("init", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    for (auto _ : state) {
        state.PauseTiming();
        SDL_GLContext context = SDL_GL_CreateContext(window);
        state.ResumeTiming();
        benchmark::DoNotOptimize(InitGL());
        glFinish();
        state.PauseTiming();
        SDL_GL_DeleteContext(context);
        state.ResumeTiming();
    }
    SDL_DestroyWindow(window);
}

// Args: width, height, gathered.
BENCHMARK(Frame)->Name("Frame")->Args({640, 480, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Frame)
    ->Name("FrameImmediate")
    ->Args({640, 480, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Floor)->Name("Floor")->Args({640, 480})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FloorAsStrips)
    ->Name("FloorAsStrips")
    ->Args({640, 480})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Submit)->Name("Submit")->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Submit)->Name("SubmitImmediate")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FloorSubmit)->Name("FloorSubmit")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OneBegin)->Name("OneBegin")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Rules)->Name("Rules")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Frame)->Name("Frame")->Args({1280, 960, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Frame)
    ->Name("FrameImmediate")
    ->Args({1280, 960, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Floor)->Name("Floor")->Args({1280, 960})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FloorAsStrips)
    ->Name("FloorAsStrips")
    ->Args({1280, 960})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Last: it makes and drops hundreds of contexts.
BENCHMARK(Init)->Name("InitGL")->Unit(benchmark::kMillisecond)->UseRealTime();

// What callgrind counts with --instructions=N (bench/instructions): the
// frame handed to GL whole, the rules among it, and the floor's squares
// from their one array, each without the rasteriser's wait, which is left
// outside them. Their own names, so that callgrind can be told to count
// inside them alone.
__attribute__((noinline)) void CountedFrameHandOver() {
    DrawGLScene();
    GatherFlush(); // as the buffer swap does
}

__attribute__((noinline)) void CountedFloorHandOver() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glDrawArrays(GL_QUADS, 0, PARTICLE_COUNT * 4);
}

int HandOvers(int frames) {
    Surface& s = Prepared(640, 480, false);
    GatherHandOverAt(0);
    // A few of each uncounted, so that what the first draws set up (the
    // driver's shaders, the layer's buffers) is not counted.
    for (int i = 0; i < 3; i++) {
        Restore(s);
        DrawGLScene();
        GatherFlush();
        glFinish();
    }
    for (int i = 0; i < frames; i++) {
        Restore(s);
        CountedFrameHandOver();
        glFinish();
    }
    Restore(s);
    FloorArrays arrays;
    for (int i = 0; i < 3; i++) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_QUADS, 0, PARTICLE_COUNT * 4);
        glFinish();
    }
    for (int i = 0; i < frames; i++) {
        CountedFloorHandOver();
        glFinish();
    }
    return 0;
}

// "Frame/640/480/real_time" -> "Frame/640/480"
std::string Short(const std::string& name) {
    const size_t at = name.find("/real_time");
    return at == std::string::npos ? name : name.substr(0, at);
}

// Keeps each run's time per iteration for the summary.
class Summary : public benchmark::ConsoleReporter {
  public:
    Summary() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, the median stands for the benchmark.
        for (const Run& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if ((median || single) && r.iterations > 0) {
                seconds[Short(r.benchmark_name())] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
                if (r.counters.count("allocs")) {
                    allocs[Short(r.benchmark_name())] = r.counters.at("allocs");
                }
                if (r.counters.count("draw_ms") && Short(r.benchmark_name()) == "Submit/1") {
                    drawMs = r.counters.at("draw_ms");
                }
            }
        }
    }
    std::map<std::string, double> seconds, allocs;
    double drawMs = 0;
};

} // namespace

int main(int argc, char** argv) {
    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || chdir(SOURCE_DIR) != 0) {
        fprintf(stderr, "bench: %s\n", SDL_GetError());
        return 1;
    }
    // --pairs=N: how many interleaved Frame/Floor pairs make the ratio.
    // --instructions=N: N hand-overs of each, nothing else (see above).
    int pairs = 15;
    for (int i = 1; i < argc; i++) {
        if (strncmp(argv[i], "--instructions=", 15) == 0) {
            const int status = HandOvers(std::max(1, atoi(argv[i] + 15)));
            SDL_Quit();
            return status;
        }
        if (strncmp(argv[i], "--pairs=", 8) == 0) {
            pairs = std::max(1, atoi(argv[i] + 8));
            std::copy(argv + i + 1, argv + argc, argv + i);
            argc--;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    const auto& t = summary.seconds;
    printf("\nsummary\n");
    for (const char* size : {"640/480", "1280/960"}) {
        const std::string frame = std::string("Frame/") + size + "/1",
                          immediate = std::string("FrameImmediate/") + size + "/0",
                          floor = std::string("Floor/") + size;
        if (t.count(frame) && t.count(floor)) {
            const int width = atoi(size), height = atoi(strchr(size, '/') + 1);
            // As the program draws (batches handed over where the layer
            // says), handed over whole, and ungathered.
            const struct {
                const char* name;
                bool gathered;
                long handOver;
                const char* target;
            } ways[] = {{"gathered", true, -1, "1.05"},
                        {"gathered, handed over whole", true, 0, "none"},
                        {"immediate", false, -1, "none"}};
            for (const auto& way : ways) {
                const Spread r = MeasurePairs(width, height, pairs, 20, way.gathered, way.handOver);
                printf("  frame / floor at %dx%d, %s: %.2f, median of %d interleaved pairs of 20 "
                       "frames (target %s); spread %.2f-%.2f, middle half %.2f-%.2f\n",
                       width, height, way.name, r.median, pairs, way.target, r.low, r.high,
                       r.lowQuartile, r.highQuartile);
            }
            const Spread r = MeasurePairs(width, height, pairs, 20, true, -1, true);
            printf("  the floor's squares drawn as the frame's triangles at %dx%d: %.2f of the "
                   "floor, median of %d interleaved pairs of 20 frames; spread %.2f-%.2f, middle "
                   "half %.2f-%.2f\n",
                   width, height, r.median, pairs, r.low, r.high, r.lowQuartile, r.highQuartile);
            printf("  heap allocations per frame at %dx%d: %.2f gathered, %.2f immediate (whole "
                   "process, GL driver included; target 10)\n",
                   width, height, summary.allocs.at(frame),
                   t.count(immediate) ? summary.allocs.at(immediate) : -1.0);
        }
    }
    if (t.count("Submit/1") && t.count("SubmitImmediate/0") && t.count("FloorSubmit")) {
        const Spread r = MeasureHandOverPairs(pairs, 20);
        printf("  handing a frame to GL, not waiting for the rasteriser: %.2f ms gathered, %.2f "
               "ms immediate, %.2f ms for the floor's one array; a GPU machine saves about %.2f "
               "ms of CPU a frame\n",
               t.at("Submit/1") * 1e3, t.at("SubmitImmediate/0") * 1e3, t.at("FloorSubmit") * 1e3,
               (t.at("SubmitImmediate/0") - t.at("Submit/1")) * 1e3);
        printf("  the hand-over, gathered / floor: %.2f, median of %d interleaved pairs of 20 "
               "frames (target 1.2); spread %.2f-%.2f, middle half %.2f-%.2f\n",
               r.median, pairs, r.low, r.high, r.lowQuartile, r.highQuartile);
        printf("  of the gathered hand-over, the draw call of the triangles is %.2f ms, the "
               "program's own calls and their gathering (the rules among them) %.2f ms\n",
               summary.drawMs, t.at("Submit/1") * 1e3 - summary.drawMs);
    }
    if (t.count("OneBegin") && t.count("FrameImmediate/640/480/0")) {
        const double immediate = t.at("FrameImmediate/640/480/0");
        printf("  ungathered, the same squares in one glBegin/glEnd: %.2f ms against %.2f ms "
               "and %.0f heap allocations, so one strip per particle costs %.0f ns and %.2f "
               "allocations each\n",
               t.at("OneBegin") * 1e3, immediate * 1e3, summary.allocs.at("OneBegin"),
               (immediate - t.at("OneBegin")) * 1e9 / PARTICLE_COUNT,
               (summary.allocs.at("FrameImmediate/640/480/0") - summary.allocs.at("OneBegin")) /
                   PARTICLE_COUNT);
    }
    if (t.count("Rules") && t.count("Frame/640/480/1")) {
        printf("  rules: %.2f ns per particle, %.2f%% of the frame (target 2%%), %.2f heap "
               "allocations per pass\n",
               t.at("Rules") * 1e9 / PARTICLE_COUNT,
               100.0 * t.at("Rules") / t.at("Frame/640/480/1"), summary.allocs.at("Rules"));
    }
    SDL_Quit();
    return 0;
}
