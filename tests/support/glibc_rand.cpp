#include "support/glibc_rand.h"

#include <cstdint>

namespace {

// The additive generator of glibc's default state (degree 31, separation
// 3): each number is the sum of the ones 31 and 3 before it, halved.
const int kDegree = 31, kSeparation = 3;
uint32_t g_state[kDegree];
int g_front = kSeparation, g_rear = 0;
bool g_seeded = false; // unseeded, it is seeded with 1

} // namespace

int GlibcRand() {
    if (!g_seeded) {
        GlibcSrand(1);
    }
    const uint32_t sum = g_state[g_front] + g_state[g_rear];
    g_state[g_front] = sum;
    g_front = (g_front + 1) % kDegree;
    g_rear = (g_rear + 1) % kDegree;
    return (int)(sum >> 1);
}

// The state filled by the minimal standard generator (16807 modulo
// 2^31 - 1, by Schrage's method), then stirred by 310 numbers thrown away.
void GlibcSrand(unsigned seed) {
    g_seeded = true;
    int32_t word = seed == 0 ? 1 : (int32_t)seed;
    g_state[0] = (uint32_t)word;
    for (int i = 1; i < kDegree; i++) {
        const int32_t hi = word / 127773, lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) {
            word += 2147483647;
        }
        g_state[i] = (uint32_t)word;
    }
    g_front = kSeparation;
    g_rear = 0;
    for (int i = 0; i < 10 * kDegree; i++) {
        GlibcRand();
    }
}
