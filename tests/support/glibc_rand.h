// glibc's rand() and srand(), for builds whose C library has another
// sequence (the browser's), so that a frame there can be set against the
// golden frame rendered on Linux, particle for particle.
#pragma once

void GlibcSrand(unsigned seed);
int GlibcRand();
