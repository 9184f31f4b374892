// Saves the whole screen as a PNG and lists the windows on it, for the
// report of a hung test:
//   x11_shot OUT.png
// or tells how much of a window, or of a picture saved by another program,
// glows, for scripts that check what is shown:
//   x11_shot --glow TITLE          prints "COUNT CENTRE-X CENTRE-Y DARK%
//                                  DARK-X DARK-Y DARK-COLUMNS" (DARK-X,
//                                  DARK-Y: where the black pixels centre;
//                                  DARK-COLUMNS: how many columns are a
//                                  twentieth black or more)
//   x11_shot --glow-png FILE.png   the same for the picture
// or waits for a window to show the fountain, for scripts that act on a
// running program:
//   x11_shot --wait-glow TITLE     status 0 once it glows (up to 60 s)
// or tells how wide the dark picture at a window's left edge is drawn (an
// installer's welcome page), for scripts that check it at a scale:
//   x11_shot --dark-width TITLE    prints the width in pixels, 0 if none
#include "x11_helpers.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

unsigned Brightest(unsigned pixel) {
    return std::max({pixel >> 16, (pixel >> 8) & 0xff, pixel & 0xff});
}

// Pixels whose brightest channel is above 100, and where they centre; and
// the share of black pixels, and where they centre, which is inside the
// program's picture on a lighter desktop; and how wide they lie, which
// tells a full-screen picture from a window on a desktop even while the
// fountain covers most of its black. A column counts with a twentieth of
// it black: the pointer's outline and a panel's icons are less.
int Glow(const Screenshot& shot) {
    long count = 0, dark = 0;
    double cx = 0, cy = 0, dx = 0, dy = 0;
    std::vector<long> column_dark((size_t)std::max(0, shot.width));
    for (int y = 0; y < shot.height; y++) {
        for (int x = 0; x < shot.width; x++) {
            const unsigned brightest = Brightest(shot.at(x, y));
            if (brightest > 100) {
                count++;
                cx += x;
                cy += y;
            }
            if (brightest < 24) {
                dark++;
                column_dark[(size_t)x]++;
                dx += x;
                dy += y;
            }
        }
    }
    const long dark_columns = std::count_if(column_dark.begin(), column_dark.end(),
                                            [&](long n) { return n * 20 >= shot.height; });
    const long all = std::max(1L, (long)shot.width * shot.height);
    printf("%ld %.0f %.0f %ld %.0f %.0f %ld\n", count, count ? cx / count : 0,
           count ? cy / count : 0, dark * 100 / all, dark ? dx / dark : 0, dark ? dy / dark : 0,
           dark_columns);
    return 0;
}

// The picture of the window titled `title`, or false (said on stderr).
bool GrabTitled(const char* title, Screenshot* shot) {
    const unsigned long window = FindWindow(title, 1);
    if (!window || !Grab(window, shot)) {
        fprintf(stderr, "x11_shot: no window titled '%s' on the screen\n", title);
        return false;
    }
    return true;
}

int GlowOfWindow(const char* title) {
    Screenshot shot;
    return GrabTitled(title, &shot) ? Glow(shot) : 1;
}

// Of one window, where several bear the title for a moment (one going,
// one new).
int GlowOfWindowId(const char* id) {
    Screenshot shot;
    if (!Grab(strtoul(id, nullptr, 0), &shot)) {
        fprintf(stderr, "x11_shot: no window %s on the screen\n", id);
        return 1;
    }
    return Glow(shot);
}

int GlowOfPicture(const char* path) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    Screenshot shot;
    std::vector<unsigned char> rgb;
    if (png_image_begin_read_from_file(&image, path)) {
        image.format = PNG_FORMAT_RGB;
        rgb.resize(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
            shot.width = (int)image.width;
            shot.height = (int)image.height;
        }
    }
    if (!shot.width) {
        fprintf(stderr, "x11_shot: cannot read %s\n", path);
        png_image_free(&image);
        return 1;
    }
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        shot.pixels.push_back(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    }
    return Glow(shot);
}

// The run of dark pixels along the window's tenth row, from its left
// edge: where the fountain's picture has only its black.
int DarkWidth(const char* title) {
    Screenshot shot;
    if (!GrabTitled(title, &shot)) {
        return 1;
    }
    int x = 0;
    while (x < shot.width && Brightest(shot.at(x, shot.height / 10)) < 64) {
        x++;
    }
    printf("%d\n", x);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--glow") {
        return GlowOfWindow(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "--glow-id") {
        return GlowOfWindowId(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "--wait-glow") {
        const unsigned long window = FindWindow(argv[2], 60);
        return window && WaitUntilGlowing(window, 60) ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--dark-width") {
        return DarkWidth(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "--glow-png") {
        return GlowOfPicture(argv[2]);
    }
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    fprintf(stderr, "windows on the display:\n%s", DescribeWindows().c_str());
    Screenshot shot;
    if (!Grab(RootWindowId(), &shot)) {
        fprintf(stderr, "x11_shot: cannot read the screen\n");
        return 1;
    }
    FILE* f = fopen(argv[1], "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!f || !info || setjmp(png_jmpbuf(png))) {
        fprintf(stderr, "x11_shot: cannot write %s\n", argv[1]);
        return 1;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, shot.width, shot.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(shot.width * 3);
    for (int y = 0; y < shot.height; y++) {
        for (int x = 0; x < shot.width; x++) {
            const unsigned p = shot.at(x, y);
            row[x * 3] = p >> 16;
            row[x * 3 + 1] = (p >> 8) & 0xff;
            row[x * 3 + 2] = p & 0xff;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0 ? 0 : 1;
}
