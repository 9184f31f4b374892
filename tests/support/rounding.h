// Pictures a software rasteriser made, compared to its rounding: a value
// may be off by 2, and one value in a thousand by more. Mesa's releases,
// and Mesa on other architectures, round a colour otherwise here and there.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

struct RoundingCheck {
    size_t off = 0; // values off by more than 2
    int worst = 0;  // the largest difference
    bool same = false;
};

inline RoundingCheck CompareToRounding(const std::vector<unsigned char>& expected,
                                       const std::vector<unsigned char>& got) {
    RoundingCheck r;
    if (expected.size() != got.size()) {
        return r;
    }
    for (size_t i = 0; i < expected.size(); i++) {
        const int d = std::abs(expected[i] - got[i]);
        r.worst = std::max(r.worst, d);
        r.off += d > 2;
    }
    r.same = r.off <= expected.size() / 1000;
    return r;
}
