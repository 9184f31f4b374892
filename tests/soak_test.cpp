// 100,000 frames of the rules and the controls under a random but seeded
// key pattern: nothing may become NaN or infinite or leave its limits.
#include "fountain/fountain.h"
#include "platform/core/core_keys.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

TEST(Soak, RandomKeysKeepEverythingFiniteAndWithinLimits) {
    ResetProgram();
    for (int i = 0; i < PARTICLE_COUNT; i++) {
        SeedParticle(i);
    }
    // The keys that act per particle or on the settings (all the program's
    // but F1 and Escape); held for runs of frames so that limits are reached.
    std::vector<UINT> soakKeys;
    for (int i = 0; i < kProgramKeyCount; i++) {
        if (kProgramKeys[i].vk != VK_F1 && kProgramKeys[i].vk != VK_ESCAPE) {
            soakKeys.push_back(kProgramKeys[i].vk);
        }
    }
    std::mt19937 random(20261215);
    const int frames = 100000;
    for (int frame = 0; frame < frames; frame++) {
        if (frame % 50 == 0) {
            for (UINT k : soakKeys) {
                // Page Up would carry the camera off for good; keep it rare.
                const int odds = (k == VK_PRIOR || k == VK_TAB) ? 40 : 4;
                keys[k] = random() % odds == 0;
            }
        }
        for (int i = 0; i < PARTICLE_COUNT; i++) {
            UpdateParticle(i);
        }
        ApplyControls();
        ASSERT_LE(col, 11u) << "frame " << frame;
        ASSERT_TRUE(slowdown >= 1.0f && slowdown <= 4.02f) << slowdown;
        ASSERT_TRUE(xspeed >= -201.0f && xspeed <= 202.0f) << xspeed;
        ASSERT_TRUE(yspeed >= -201.0f && yspeed <= 201.0f) << yspeed;
        ASSERT_TRUE(std::isfinite(zoom));
    }
    for (const Particle& p : particle) {
        const float fields[] = {p.life, p.decay, p.red,  p.green, p.blue,  p.xpos,  p.ypos,
                                p.zpos, p.xvel,  p.yvel, p.zvel,  p.xgrav, p.ygrav, p.zgrav};
        for (float f : fields) {
            ASSERT_TRUE(std::isfinite(f));
        }
        ASSERT_TRUE(p.ygrav >= -1.52f && p.ygrav <= 5.52f) << p.ygrav;
        ASSERT_TRUE(std::fabs(p.xgrav) <= 1.52f) << p.xgrav;
        ASSERT_TRUE(p.life > 0.0f && p.life <= 50.0f);
    }
}

} // namespace
