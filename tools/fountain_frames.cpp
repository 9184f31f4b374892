// Renders the fountain without a display and writes chosen frames as PNG.
//
//   fountain-frames [options] FRAME...
//     --size WxH          picture size (default 640x480)
//     --out PREFIX        files are PREFIX<frame>.png (default "frame")
//     --data DIR          directory holding Data/Particle.bmp (default ".")
//     --hold KEY:FROM-TO  hold a key on frames FROM..TO; KEY is a virtual-key
//                         code (0x68) or one of numpad8 numpad2 numpad4
//                         numpad6 tab
//     --col N --zoom Z --slowdown S --xspeed X --yspeed Y
//                         emitter settings, as the keyboard would set them
//     --tile              the frame on a square with rounded corners,
//                         transparent only outside them (for icons: the
//                         program's black behind the glow, so that the icon
//                         reads on a light background as on a dark one)
//     --shrink N          rendered N times larger and averaged down, N x N
//                         pixels into one (for icons too small to draw at)
//     --bmp               24-bit Windows bitmaps (PREFIX<frame>.bmp) instead
//                         of PNG, for the Windows installer's pictures
//
// Frame 1 is the first frame drawn after the pool is seeded. The same
// command gives the same pixels on the same renderer: rand() is never
// seeded, and nothing depends on time.
#define SDL_MAIN_HANDLED
#include "bmp_file.h"
#include "fountain/fountain.h"
#include "platform/gl.h"
#include "scene/scene.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int g_width = 640; // --size
int g_height = 480;

struct Hold {
    int key, from, to;
};

int KeyCode(const std::string& name) {
    static const struct {
        const char* name;
        int vk;
    } names[] = {{"numpad8", VK_NUMPAD8},
                 {"numpad2", VK_NUMPAD2},
                 {"numpad4", VK_NUMPAD4},
                 {"numpad6", VK_NUMPAD6},
                 {"tab", VK_TAB}};
    for (const auto& n : names) {
        if (name == n.name) {
            return n.vk;
        }
    }
    char* end = nullptr;
    const long code = strtol(name.c_str(), &end, 0);
    return (*end || code < 0 || code > 255) ? -1 : (int)code;
}

// How much of the pixel at (x, y) of a width x height picture lies inside
// the picture's square with rounded corners (radius 3/16 of its side), by
// 4 x 4 samples: the icon's outline, smooth at every size.
unsigned TileCoverage(int x, int y, int width, int height) {
    const double r = std::min(width, height) * 3.0 / 16.0;
    unsigned inside = 0;
    for (int sy = 0; sy < 4; sy++) {
        for (int sx = 0; sx < 4; sx++) {
            const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
            const double dx = std::max(0.0, std::max(r - px, px - (width - r)));
            const double dy = std::max(0.0, std::max(r - py, py - (height - r)));
            inside += dx * dx + dy * dy <= r * r;
        }
    }
    return (inside * 255 + 8) / 16;
}

// Averages each N x N block of the frame (rows bottom to top, as GL reads
// them) into one pixel, and with `tile` gives every pixel an opacity: the
// rounded square's coverage of it.
std::vector<unsigned char> Picture(const std::vector<unsigned char>& rgb, int n, bool tile,
                                   int* width, int* height) {
    *width = g_width / n;
    *height = g_height / n;
    const int channels = tile ? 4 : 3;
    std::vector<unsigned char> out((size_t)*width * *height * channels);
    for (int y = 0; y < *height; y++) {
        for (int x = 0; x < *width; x++) {
            unsigned sum[3] = {0, 0, 0};
            for (int dy = 0; dy < n; dy++) {
                for (int dx = 0; dx < n; dx++) {
                    const unsigned char* p =
                        &rgb[((size_t)(y * n + dy) * g_width + x * n + dx) * 3];
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            unsigned char* q = &out[((size_t)y * *width + x) * channels];
            const unsigned area = (unsigned)(n * n);
            for (int i = 0; i < 3; i++) {
                q[i] = (unsigned char)((sum[i] + area / 2) / area);
            }
            if (tile) {
                q[3] = (unsigned char)TileCoverage(x, y, *width, *height);
            }
        }
    }
    return out;
}

bool WritePng(const std::string& path, const std::vector<unsigned char>& pixels, int width,
              int height, bool alpha) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // GL's rows run bottom to top, PNG's top to bottom.
    const size_t row = (size_t)width * (alpha ? 4 : 3);
    for (int y = height - 1; y >= 0; y--) {
        png_write_row(png, (png_const_bytep)&pixels[y * row]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
}

int Usage(const char* program) {
    fprintf(stderr,
            "usage: %s [--size WxH] [--out PREFIX] [--data DIR] [--hold KEY:FROM-TO]... [--col N] "
            "[--zoom Z] [--slowdown S] [--xspeed X] [--yspeed Y] [--tile] [--shrink N] [--bmp] "
            "FRAME...\n",
            program);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string prefix = "frame", data = ".";
    std::vector<Hold> holds;
    std::set<int> wanted;
    bool tile = false, bmp = false;
    int shrink = 1;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--size" && hasValue) {
            if (sscanf(argv[++i], "%dx%d", &g_width, &g_height) != 2 || g_width < 1 ||
                g_height < 1 || g_width > 4096 || g_height > 4096) {
                return Usage(argv[0]);
            }
        } else if (arg == "--out" && hasValue) {
            prefix = argv[++i];
        } else if (arg == "--data" && hasValue) {
            data = argv[++i];
        } else if (arg == "--hold" && hasValue) {
            const std::string spec = argv[++i];
            const size_t colon = spec.find(':'), dash = spec.find('-', colon);
            Hold h = {colon == std::string::npos ? -1 : KeyCode(spec.substr(0, colon)), 0, 0};
            if (h.key < 0 || dash == std::string::npos ||
                sscanf(spec.c_str() + colon + 1, "%d-%d", &h.from, &h.to) != 2) {
                return Usage(argv[0]);
            }
            holds.push_back(h);
        } else if (arg == "--col" && hasValue) {
            col = (uint32_t)atoi(argv[++i]) % PALETTE_SIZE;
        } else if (arg == "--zoom" && hasValue) {
            zoom = (float)atof(argv[++i]);
        } else if (arg == "--slowdown" && hasValue) {
            slowdown = (float)atof(argv[++i]);
        } else if (arg == "--xspeed" && hasValue) {
            xspeed = (float)atof(argv[++i]);
        } else if (arg == "--yspeed" && hasValue) {
            yspeed = (float)atof(argv[++i]);
        } else if (arg == "--tile") {
            tile = true;
        } else if (arg == "--bmp") {
            bmp = true;
        } else if (arg == "--shrink" && hasValue) {
            shrink = atoi(argv[++i]);
            if (shrink < 1 || shrink > 64) {
                return Usage(argv[0]);
            }
        } else if (!arg.empty() && arg[0] != '-' && atoi(arg.c_str()) > 0) {
            wanted.insert(atoi(arg.c_str()));
        } else {
            return Usage(argv[0]);
        }
    }
    if (wanted.empty() || slowdown <= 0.0f || g_width % shrink || g_height % shrink ||
        (bmp && tile)) {
        return Usage(argv[0]);
    }

    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_Window* window = nullptr;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 ||
        !(window = SDL_CreateWindow("frames", 0, 0, g_width, g_height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) ||
        !SDL_GL_CreateContext(window)) {
        fprintf(stderr, "fountain-frames: no offscreen OpenGL context: %s\n", SDL_GetError());
        return 1;
    }
    if (chdir(data.c_str()) != 0) {
        perror(data.c_str());
        return 1;
    }
    ReSizeGLScene(g_width, g_height);
    if (!InitGL()) {
        fprintf(stderr, "fountain-frames: cannot load %s/Data/Particle.bmp\n", data.c_str());
        return 1;
    }

    std::vector<unsigned char> rgb((size_t)g_width * g_height * 3);
    const int last = *wanted.rbegin();
    // The frames in between are drawn to a single pixel: what a frame
    // leaves of the particles does not depend on where it is drawn, and
    // every frame starts from a clear, so the frames written are the same
    // and cost a frame's filling each, not the run's.
    bool full = true;
    for (int frame = 1; frame <= last; frame++) {
        for (const Hold& h : holds) {
            keys[h.key] = frame >= h.from && frame <= h.to;
        }
        const bool written = wanted.count(frame) != 0;
        if (written != full) {
            full = written;
            ReSizeGLScene(full ? g_width : 1, full ? g_height : 1);
        }
        DrawGLScene();
        if (written) {
            // The offscreen surface has one buffer: read it before anything else.
            glFinish();
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, g_width, g_height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
            const std::string path = prefix + std::to_string(frame) + (bmp ? ".bmp" : ".png");
            int width, height;
            const std::vector<unsigned char> picture = Picture(rgb, shrink, tile, &width, &height);
            if (!(bmp ? WriteBmp24(path, picture, width, height)
                      : WritePng(path, picture, width, height, tile))) {
                fprintf(stderr, "fountain-frames: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    SDL_Quit();
    return 0;
}
