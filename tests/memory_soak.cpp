// The real program (WinMain over the SDL layer, on a real X server) run
// for many frames with an F1 rebuild every so often, its memory read as it
// goes: the resident set from the kernel, the heap in use from the
// allocator. The program's own calls are untouched; the buffer swap and
// the message box are wrapped at link time (--wrap) to count frames, press
// keys as a person would, and answer the start question No.
//   memory_soak FRAMES REBUILD-EVERY REPORT-EVERY [--check]
// With --check it fails when the heap of the last window is more than 64 KB
// above the heap of the window after the fifth rebuild, or, over a long
// run, the resident set grew by 1 MB or more from the first report to the
// last. A window's heap is the least in use at any of its buffer swaps:
// the GL driver's allocations for the frame in flight come and go, the
// rest is what the program and the libraries below it keep.
//
// The allocator's per-thread caches are turned off for the run (the
// program starts itself again with GLIBC_TUNABLES set): mallinfo2 counts
// the chunks they hold as in use, and they fill slowly over the first
// thousands of frames, which read as a growing heap. With them on, the
// heap of the 49th window is some 77 KB over the 5th's; with them off,
// what remains is what the program and its libraries really keep.
#include "platform/core/core.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/win32.h"

#include <SDL.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

long g_frames = 0, g_limit = 0, g_rebuildEvery = 0, g_reportEvery = 0;
int g_rebuilds = 0;
int g_windows = 0;                                  // made so far: the rebuilds are one fewer
double g_heapAfterFifth = -1, g_heapAfterLast = -1; // least in use, per window
std::vector<double> g_rss;

double ResidentMB() {
    long pages = 0, resident = 0;
    FILE* f = fopen("/proc/self/statm", "r");
    if (f) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        fclose(f);
    }
    return resident * (double)sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

double HeapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return (double)(m.uordblks + m.hblkhd);
}

void Press(UINT vk) {
    HWND w = GetFocus();
    PostKey(w, true, vk);
    PostKey(w, false, vk); // held by the core until a frame has seen the key
}

} // namespace

extern "C" BOOL WINAPI __real_SwapBuffers(HDC dc);
extern "C" BOOL WINAPI __wrap_SwapBuffers(HDC dc) {
    const BOOL shown = __real_SwapBuffers(dc);
    g_frames++;
    // The first frame of a window just made (a new window may be given the
    // address of the one before it, so it is counted as it is made).
    const bool first = g_windows - 1 != g_rebuilds;
    g_rebuilds = g_windows - 1;
    const double heap = HeapBytes();
    if (g_rebuilds >= 5) {
        double& window = g_rebuilds == 5 ? g_heapAfterFifth : g_heapAfterLast;
        if (first || heap < window) {
            window = heap;
        }
    }
    if (g_frames % g_reportEvery == 0) {
        g_rss.push_back(ResidentMB());
        printf("frame %7ld: resident %7.2f MB, heap in use %9.0f bytes, %d rebuilds\n", g_frames,
               g_rss.back(), HeapBytes(), g_rebuilds);
        fflush(stdout);
    }
    if (g_frames >= g_limit) {
        Press(VK_ESCAPE);
    } else if (g_frames % g_rebuildEvery == 0) {
        Press(VK_F1);
    }
    return shown;
}

extern "C" HWND WINAPI __real_CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title,
                                              DWORD style, int x, int y, int width, int height,
                                              HWND parent, HMENU menu, HINSTANCE instance,
                                              void* param);
extern "C" HWND WINAPI __wrap_CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title,
                                              DWORD style, int x, int y, int width, int height,
                                              HWND parent, HMENU menu, HINSTANCE instance,
                                              void* param) {
    HWND w = __real_CreateWindowExA(exStyle, className, title, style, x, y, width, height, parent,
                                    menu, instance, param);
    g_windows += w != nullptr;
    return w;
}

extern "C" int WINAPI __real_MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
extern "C" int WINAPI __wrap_MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if ((type & 0xF) == MB_YESNO) {
        // The start question: No; the fallback question, should full
        // screen be refused: Yes, a window.
        return caption && caption[0] == 'S' ? IDNO : IDYES;
    }
    return __real_MessageBoxA(owner, text, caption, type);
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s FRAMES REBUILD-EVERY REPORT-EVERY [--check]\n", argv[0]);
        return 2;
    }
    g_limit = atol(argv[1]);
    g_rebuildEvery = atol(argv[2]);
    g_reportEvery = atol(argv[3]);
    const bool check = argc > 4 && std::string(argv[4]) == "--check";
    if (!getenv("FOUNTAIN_SOAK_STARTED")) {
        setenv("FOUNTAIN_SOAK_STARTED", "1", 1);
        setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0", 1);
        execv("/proc/self/exe", argv);
        perror("memory_soak: cannot start itself again");
        return 1;
    }
    if (g_limit <= 0 || g_rebuildEvery <= 1 || g_reportEvery <= 0) {
        fprintf(stderr, "memory_soak: counts must be positive\n");
        return 2;
    }
    SDL_SetMainReady();
    const int status = WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOW);
    SdlPlatformQuit();
    printf("%ld frames, %d rebuilds, exit status %d\n", g_frames, g_rebuilds, status);
    if (status != 27 || g_frames < g_limit) {
        fprintf(stderr, "memory_soak: the program ended early\n");
        return 1;
    }
    bool ok = true;
    if (g_heapAfterFifth >= 0 && g_heapAfterLast >= 0) {
        const double growth = g_heapAfterLast - g_heapAfterFifth;
        printf("heap of the window after rebuild %d less after rebuild 5: %+.0f bytes (at most "
               "65536)\n",
               g_rebuilds, growth);
        ok = ok && growth <= 65536;
    }
    if (g_rss.size() >= 2) {
        const double growth = g_rss.back() - g_rss.front();
        printf("resident set, frame %ld to frame %ld: %+.2f MB (under 1 MB)\n", g_reportEvery,
               g_frames, growth);
        ok = ok && (g_rss.size() < 10 || growth < 1.0);
    }
    return check && !ok ? 1 : 0;
}
