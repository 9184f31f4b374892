/*
 * Keeps one hidden SDL window and its OpenGL context in static variables, resized and made current
 * again on each request. Releasing only unbinds the context, so a later request can reuse it.
 */
#define SDL_MAIN_HANDLED
#include "gl_context.h"

#include <SDL.h>

#include <cstdio>

bool MakeOffscreenContext(int width, int height) {
    static SDL_Window* window = nullptr;
    static SDL_GLContext context = nullptr;
    if (!window) {
        // With SDL_MAIN_HANDLED defined, SDL does not take over main and must be told so before it
        // is initialised.
        SDL_SetMainReady();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            fprintf(stderr, "SDL video: %s\n", SDL_GetError());
            return false;
        }
        // Attributes apply only to windows created after they are set.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        window =
            SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) {
            fprintf(stderr, "window: %s\n", SDL_GetError());
            return false;
        }
        context = SDL_GL_CreateContext(window);
        if (!context) {
            fprintf(stderr, "GL context: %s\n", SDL_GetError());
            return false;
        }
    }
    SDL_SetWindowSize(window, width, height);
    return SDL_GL_MakeCurrent(window, context) == 0;
}

void ReleaseOffscreenContext() {
    SDL_GL_MakeCurrent(nullptr, nullptr);
}
