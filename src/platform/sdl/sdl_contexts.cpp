// The layer's pixel formats (what SDL is asked for when a window is made)
// and GL contexts, made current, swapped and deleted.
#include "platform/sdl/sdl_video.h"

namespace {

struct PixelFormat {
    bool doubleBuffer;
    int colorBits; // least total colour bits
    int depthBits;
};

// The formats the layer offers, numbered from 1 as ChoosePixelFormat does.
const PixelFormat kFormats[] = {
    {true, 16, 16}, {true, 16, 24},  {true, 16, 0},   {true, 24, 16},
    {true, 24, 24}, {true, 24, 0},   {false, 16, 16}, {false, 16, 24},
    {false, 16, 0}, {false, 24, 16}, {false, 24, 24}, {false, 24, 0},
};
const int kFormatCount = sizeof(kFormats) / sizeof(kFormats[0]);

} // namespace

struct HGLRC__ {
    SDL_GLContext context;
    bool paceAsked; // the swap interval, asked once the context is current
};

void SetGlAttributes(int format) {
    const PixelFormat& f = kFormats[format - 1];
    const int channel = f.colorBits >= 24 ? 8 : 5;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, f.doubleBuffer ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, f.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

int NativeChoosePixelFormat(const PIXELFORMATDESCRIPTOR& pfd) {
    const bool doubleBuffer = (pfd.dwFlags & PFD_DOUBLEBUFFER) != 0;
    const int color = pfd.cColorBits > 16 ? 24 : 16;
    // The smallest depth buffer that holds what was asked for.
    int best = 0;
    for (int i = 0; i < kFormatCount; i++) {
        const PixelFormat& f = kFormats[i];
        if (f.doubleBuffer != doubleBuffer || f.colorBits != color ||
            f.depthBits < pfd.cDepthBits || (pfd.cDepthBits == 0 && f.depthBits != 0)) {
            continue;
        }
        if (!best || f.depthBits < kFormats[best - 1].depthBits) {
            best = i + 1;
        }
    }
    return best;
}

int NativePixelFormatCount() {
    return kFormatCount;
}

HGLRC NativeCreateContext(HWND w) {
    assert(WindowRecord(w)->pixelFormat != 0); // a format first, as WGL asks
    // SDL makes a new context current; wglCreateContext does not.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(Native(w));
    if (!context) {
        NativeFailure("SDL_GL_CreateContext", SDL_GetError());
    }
    SDL_GL_MakeCurrent(previous ? previousWindow : nullptr, previous);
    return context ? new HGLRC__{context, false} : nullptr;
}

bool NativeMakeCurrent(HWND w, HGLRC rc) {
    assert(!w == !rc && (!w || WindowRecord(w)->pixelFormat != 0));
    if (SDL_GL_MakeCurrent(w ? Native(w) : nullptr, rc ? rc->context : nullptr) != 0) {
        NativeFailure("SDL_GL_MakeCurrent", SDL_GetError());
        return false;
    }
    // The swap paces the fountain, which has no clock: at the display's
    // pace where the driver agrees (under SDL's Wayland driver, SDL waits
    // for the compositor's frame callbacks). Where it refuses (Mesa's
    // software renderer on Xvfb, vblank_mode=0), the swap returns at
    // once, as before.
    if (rc && !rc->paceAsked) {
        rc->paceAsked = true;
        SDL_GL_SetSwapInterval(1);
    }
    return true;
}

void NativeDeleteContext(HGLRC rc) {
    if (SDL_GL_GetCurrentContext() == rc->context) {
        SDL_GL_MakeCurrent(nullptr, nullptr);
    }
    SDL_GL_DeleteContext(rc->context);
    delete rc;
}

void NativeSwapBuffers(HWND w) {
    SDL_GL_SwapWindow(Native(w));
}
