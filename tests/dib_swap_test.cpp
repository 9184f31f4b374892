// The loader against a path that is swapped for a FIFO at the moment it
// opens the file: however the path changes under it, the loader must
// neither wait on a FIFO nor read a bitmap from one. The test program is
// linked with --wrap=open and --wrap=fopen, so that the swap comes just
// before the loader's own call, whichever it makes.
#include "platform/aux_dib.h"
#include "support/bmp_writer.h"
#include "support/recorder.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string target;          // the path to swap, once
std::vector<uint8_t> bitmap; // what a writer puts into the FIFO
pid_t writer = -1;

// The file at `target` gives way to a FIFO, and a writer waits on the
// FIFO to hand a good bitmap to whoever opens it to read.
void SwapIfTarget(const char* path) {
    if (target.empty() || target != path) {
        return;
    }
    target.clear();
    if (unlink(path) != 0 || mkfifo(path, 0644) != 0) {
        return;
    }
    writer = fork();
    if (writer == 0) {
        const int fd = ::open(path, O_WRONLY);
        if (fd >= 0) {
            ssize_t ignored = write(fd, bitmap.data(), bitmap.size());
            (void)ignored;
        }
        _exit(0);
    }
}

} // namespace

extern "C" {
int __real_open(const char* path, int flags, ...);
FILE* __real_fopen(const char* path, const char* mode);

int __wrap_open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list args;
        va_start(args, flags);
        mode = (mode_t)va_arg(args, int);
        va_end(args);
    }
    SwapIfTarget(path);
    return __real_open(path, flags, mode);
}

FILE* __wrap_fopen(const char* path, const char* mode) {
    SwapIfTarget(path);
    return __real_fopen(path, mode);
}
}

namespace {

TEST(DibSwap, APathSwappedForAFifoAsItIsOpenedIsRefused) {
    recorder::Reset();
    signal(SIGPIPE, SIG_IGN);
    char pattern[] = "/tmp/dibswap.XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string path = dir + "/Particle.bmp";
    BmpSpec spec;
    spec.pixels = PackRows({{0x102030}}, 24);
    bitmap = BuildBmp(spec);
    ASSERT_TRUE(WriteFile(path, bitmap));

    target = path;
    RgbImage* image = auxDIBImageLoadA(path.c_str());
    EXPECT_TRUE(target.empty()) << "the loader never opened the file";
    EXPECT_EQ(image, nullptr) << "a bitmap was read from the FIFO";
    if (image) {
        free(image->pixels);
        free(image);
    }
    const auto boxes = recorder::CallsNamed({"MessageBoxA"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "MessageBoxA(NULL,\"Failed to open DIB file " + path + ".\n\",\"Error\",0x0)");
    // A writer still waiting for a reader is of no more use.
    if (writer > 0) {
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
    }
    system(("rm -rf '" + dir + "'").c_str());
}

} // namespace
