// Puts the fountain back as it is when the program starts, so tests can
// run one after another in one process.
#pragma once

#include "fountain/fountain.h"

#include <cstdlib>
#include <cstring>

inline void ResetFountainState() {
    memset(particle, 0, sizeof particle);
    memset(keys, 0, sizeof keys);
    slowdown = 1.0f;
    zoom = -70.0f;
    xspeed = 0.0f;
    yspeed = 0.0f;
    col = 0;
    srand(1); // the sequence an unseeded rand() gives
}
