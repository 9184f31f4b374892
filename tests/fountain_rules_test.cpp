// The particle rules, against values worked out by hand from glibc's rand()
// sequence (1804289383, 846930886, 1681692777, 1714636915, 1957747793,
// 424238335, 719885386, 1649760492, ...) and exact arithmetic.
#include "fountain/fountain.h"
#include "platform/win32.h"
#include "shell/shell.h"
#include "support/glibc_rand.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Calls the particle rules one at a time, without drawing anything. A test writes a particle's
// fields and the globals that steer it (`keys`, `slowdown`, `xspeed`, `yspeed`, `col`), calls a
// rule by particle index, and reads the same fields back. All of this is global state, so the
// fixture resets it before each test, and some tests reset it again between the cases of a table.
// Tests that expect particular random values also depend on how many numbers a rule draws and in
// which order. The last test stands apart and compares two random generators directly.
class Rules : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgram();
    }
};

// The values below are worked out from glibc's sequence; other C libraries
// (Windows' among them) have sequences of their own.
#define NEEDS_GLIBC_RAND()                                                                         \
    do {                                                                                           \
        srand(1);                                                                                  \
        const bool glibc = rand() == 1804289383;                                                   \
        srand(1);                                                                                  \
        if (!glibc) {                                                                              \
            GTEST_SKIP() << "expected values are for glibc's rand()";                              \
        }                                                                                          \
    } while (0)

TEST_F(Rules, SeedingDrawsDecayThenVelocityFromTheUnseededSequence) {
    // Besides checking the library, this rewinds rand() to its first number, so it has to run
    // before anything draws. The skip returns from the test body, which is why this is a macro and
    // not a function.
    NEEDS_GLIBC_RAND();
    struct Expected {
        float decay, xvel, yvel, zvel;
    };
    // 83/1000 + 0.003; (61 - 26) * 10; (27 - 25) * 10; (40 - 25) * 10 ...
    const Expected expected[] = {
        {0.086f, 350.0f, 20.0f, 150.0f},
        {0.096f, -160.0f, 360.0f, 170.0f},
    };
    particle[1].xpos = 7.0f; // seeding leaves the position alone
    col = 5;                 // and always takes palette row 0
    // Each call takes four numbers, so particle 0 gets numbers 1 to 4 and particle 1 gets 5 to 8;
    // swapping the calls would swap the rows of the table. For particle 0's xvel, 846930886 % 75 =
    // 61 and (61 - 26) * 10 = 350.
    SeedParticle(0);
    SeedParticle(1);
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        const Particle& p = particle[i];
        EXPECT_TRUE(p.alive);
        EXPECT_EQ(p.life, 50.0f);
        EXPECT_EQ(p.decay, expected[i].decay);
        EXPECT_EQ(p.xvel, expected[i].xvel);
        EXPECT_EQ(p.yvel, expected[i].yvel);
        EXPECT_EQ(p.zvel, expected[i].zvel);
        EXPECT_EQ(p.red, 1.0f);
        EXPECT_EQ(p.green, 0.5f);
        EXPECT_EQ(p.blue, 0.5f);
        EXPECT_EQ(p.xgrav, 0.0f);
        EXPECT_EQ(p.ygrav, -0.8f);
        EXPECT_EQ(p.zgrav, 0.0f);
    }
    EXPECT_EQ(particle[1].xpos, 7.0f);
}

TEST_F(Rules, AdvanceRoundsThePositionStepOnce) {
    // Expected: the exact value of xpos + xvel / (slowdown * 1000), rounded
    // to float once. `floatPath` is what float arithmetic would give,
    // rounding the quotient first; each case tells the two apart.
    struct Case {
        float xpos, xvel, slowdown, expected, floatPath;
    };
    // Hex literals name the floats exactly, since the two results lie only one or two float steps
    // apart. In the first row 1.1 - 160 / 1000 is about 0.94, and rounding the quotient early
    // lands one step higher.
    const Case cases[] = {
        {1.1f, -160.0f, 1.0f, 0x1.e147aep-1f, 0x1.e147b0p-1f},
        {0.3f, 350.0f, 1.0f, 0x1.4ccccep-1f, 0x1.4ccccap-1f},
        {0.3f, 480.0f, 5.0f, 0x1.958106p-2f, 0x1.958108p-2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xpos);
        Particle& p = particle[0];
        p = Particle{};
        p.xpos = p.ypos = p.zpos = c.xpos;
        p.xvel = p.yvel = p.zvel = c.xvel;
        slowdown = c.slowdown;
        AdvanceParticle(0);
        EXPECT_EQ(p.xpos, c.expected);
        EXPECT_EQ(p.ypos, c.expected);
        EXPECT_EQ(p.zpos, c.expected);
        // Fails if a row is ever changed to numbers for which both ways of rounding agree, as it
        // would then prove nothing.
        EXPECT_NE(p.xpos, c.floatPath);
    }
}

TEST_F(Rules, AdvanceMovesByTheOldVelocityThenAddsGravityAndDecays) {
    Particle& p = particle[0];
    p = Particle{true, 10.0f, 0.25f, 1, 1, 1, 0, 0, 0, 100.0f, 200.0f, -300.0f, 1.0f, -0.8f, 2.0f};
    slowdown = 2.0f;
    AdvanceParticle(0);
    // The old velocity gives 100 / (2 * 1000) = 0.05; adding gravity first would give 101 / 2000 =
    // 0.0505.
    EXPECT_EQ(p.xpos, 0.05f);
    EXPECT_EQ(p.ypos, 0.1f);
    EXPECT_EQ(p.zpos, -0.15f);
    EXPECT_EQ(p.xvel, 101.0f);
    EXPECT_EQ(p.yvel, 199.2f);
    EXPECT_EQ(p.zvel, -298.0f);
    EXPECT_EQ(p.life, 9.75f);
}

TEST_F(Rules, ReemitsOnlyWhenLifeIsBelowOneHalf) {
    struct Case {
        float life;
        bool reemits;
    };
    // The largest float below 0.5 and 0.5 itself pin the comparison as strict. NaN compares false
    // with everything, so it must not re-emit; a test written as "not at least 0.5" would let it
    // through.
    const Case cases[] = {
        {std::nextafter(0.5f, 0.0f), true},
        {-3.0f, true},
        {0.5f, false},
        {std::nanf(""), false},
        {50.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life);
        ResetProgram();
        Particle& p = particle[0];
        p = Particle{true, c.life, 0.01f, 0.1f, 0.2f, 0.3f, 9, 9, 9, 1, 2, 3, 0.5f, 0.6f, 0.7f};
        ReemitParticle(0);
        if (c.reemits) {
            EXPECT_EQ(p.life, 5.0f);
            EXPECT_EQ(p.xpos, 0.0f);
            EXPECT_EQ(p.ypos, 4.0f);
            EXPECT_EQ(p.zpos, 0.0f);
        } else {
            // Life itself is not compared here, because in the NaN case it would not equal even
            // itself.
            EXPECT_EQ(p.decay, 0.01f);
            EXPECT_EQ(p.xpos, 9.0f);
            EXPECT_EQ(p.xvel, 1.0f);
        }
        // Gravity is never touched by re-emission.
        EXPECT_EQ(p.xgrav, 0.5f);
        EXPECT_EQ(p.ygrav, 0.6f);
        EXPECT_EQ(p.zgrav, 0.7f);
    }
}

TEST_F(Rules, ReemissionDrawsDecayAndVelocityAndTakesPaletteRowCol) {
    NEEDS_GLIBC_RAND();
    xspeed = 10.0f;
    yspeed = -5.0f;
    col = 11;
    // Any life below one half triggers the re-emission; without that nothing would be drawn.
    particle[0].life = 0.0f;
    ReemitParticle(0);
    const Particle& p = particle[0];
    EXPECT_EQ(p.decay, 0.186f);       // 1804289383 % 200 = 183
    EXPECT_EQ(p.xvel, 10.0f + 14.0f); // 846930886 % 60 = 46, minus 32
    EXPECT_EQ(p.yvel, -5.0f + 27.0f); // 1681692777 % 60 = 57, minus 30
    EXPECT_EQ(p.zvel, 25.0f);         // 1714636915 % 60 = 55, minus 30
    EXPECT_EQ(p.red, 1.0f);
    EXPECT_EQ(p.green, 0.5f);
    EXPECT_EQ(p.blue, 0.75f);
}

TEST_F(Rules, SteeringComparesBeforeEachStepInOrder) {
    struct Case {
        const char* name;
        std::vector<int> held;
        float xgrav, ygrav;
        float xAfter, yAfter;
    };
    // A float, so that the expected sums below round as the rule's own steps do; 0.2f + step -
    // step need not come back to exactly 0.2f.
    const float step = 0.01f;
    // The rows with both keys held fix the order, 8 before 2. At 5.5, 8 is refused and 2 then
    // steps down to 5.49; the other way round, the value would drop and climb back. At -1.5, 8
    // steps up first, which lets 2 step down again.
    const Case cases[] = {
        {"8 below 5.5", {VK_NUMPAD8}, 0, 5.49f, 0, 5.49f + step},
        {"8 at 5.5", {VK_NUMPAD8}, 0, 5.5f, 0, 5.5f},
        {"2 above -1.5", {VK_NUMPAD2}, 0, -1.49f, 0, -1.49f - step},
        {"2 at -1.5", {VK_NUMPAD2}, 0, -1.5f, 0, -1.5f},
        {"6 below 1.5", {VK_NUMPAD6}, 1.495f, 0, 1.495f + step, 0},
        {"6 at 1.5", {VK_NUMPAD6}, 1.5f, 0, 1.5f, 0},
        {"4 above -1.5", {VK_NUMPAD4}, -1.495f, 0, -1.495f - step, 0},
        {"4 at -1.5", {VK_NUMPAD4}, -1.5f, 0, -1.5f, 0},
        {"8 and 2 at 5.5", {VK_NUMPAD8, VK_NUMPAD2}, 0, 5.5f, 0, 5.5f - step},
        {"8 and 2 at -1.5", {VK_NUMPAD8, VK_NUMPAD2}, 0, -1.5f, 0, -1.5f + step - step},
        {"6 and 4", {VK_NUMPAD6, VK_NUMPAD4}, 0.2f, 0, 0.2f + step - step, 0},
        {"no key", {}, 0.3f, -0.8f, 0.3f, -0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProgram();
        for (int k : c.held) {
            keys[k] = true;
        }
        Particle& p = particle[0];
        p.xgrav = c.xgrav;
        p.ygrav = c.ygrav;
        p.zgrav = 0.25f;
        SteerParticle(0);
        EXPECT_EQ(p.xgrav, c.xAfter);
        EXPECT_EQ(p.ygrav, c.yAfter);
        EXPECT_EQ(p.zgrav, 0.25f);
    }
}

TEST_F(Rules, HeldSteeringStopsOneStepPastItsLimit) {
    struct Case {
        int key;
        float start;
        int frames;   // frames on which the field changes
        float settle; // where it stays
    };
    // From 0 to 1.5 is nominally 150 steps, but the rounded sum is still short of the limit then,
    // so a 151st step is taken and the value rests near 1.51. From -0.8 to 5.5 the 630 steps
    // already end above the limit, so no extra one follows.
    const Case cases[] = {
        {VK_NUMPAD6, 0.0f, 151, 1.51f},
        {VK_NUMPAD4, 0.0f, 151, -1.51f},
        {VK_NUMPAD8, -0.8f, 630, 5.5f}, // ends a hair above 5.5
        {VK_NUMPAD2, -0.8f, 71, -1.51f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ResetProgram();
        keys[c.key] = true;
        Particle& p = particle[0];
        float& field = (c.key == VK_NUMPAD6 || c.key == VK_NUMPAD4) ? p.xgrav : p.ygrav;
        field = c.start;
        int changed = 0;
        // Far more frames than the longest climb of 630, so a value that kept creeping would show
        // in the count.
        for (int frame = 0; frame < 2000; frame++) {
            const float before = field;
            SteerParticle(0);
            changed += field != before;
        }
        EXPECT_EQ(changed, c.frames);
        // The tolerance is half a step, so stopping one step early or late fails.
        EXPECT_NEAR(field, c.settle, 0.005f);
    }
}

TEST_F(Rules, ScatterOnlyWhileTabIsDown) {
    NEEDS_GLIBC_RAND();
    particle[0] = Particle{true, 3.0f, 0.1f, 1, 1, 1, 5, 6, 7, 1, 2, 3, 0.1f, 0.2f, 0.3f};
    // With Tab up the rule must not draw random numbers either: the velocities expected further
    // down start from the first number of the sequence.
    ScatterParticle(0);
    EXPECT_EQ(particle[0].xpos, 5.0f);
    EXPECT_EQ(particle[0].xvel, 1.0f);

    keys[VK_TAB] = true;
    ScatterParticle(0);
    const Particle& p = particle[0];
    EXPECT_EQ(p.xpos, 0.0f);
    EXPECT_EQ(p.ypos, 0.0f);
    EXPECT_EQ(p.zpos, 0.0f);
    EXPECT_EQ(p.xvel, (33.0f - 26.0f) * 10.0f); // 1804289383 % 50 = 33
    EXPECT_EQ(p.yvel, (36.0f - 25.0f) * 10.0f); // 846930886 % 50 = 36
    EXPECT_EQ(p.zvel, (27.0f - 25.0f) * 10.0f); // 1681692777 % 50 = 27
    EXPECT_EQ(p.life, 3.0f);
    EXPECT_EQ(p.decay, 0.1f);
    EXPECT_EQ(p.ygrav, 0.2f);
}

TEST_F(Rules, NoParticleReemitsInItsFirst485Frames) {
    for (int i = 0; i < PARTICLE_COUNT; i++) {
        SeedParticle(i);
    }
    col = 4; // a re-emitted particle would turn green
    // A seeded decay of 99 / 1000 + 0.003 = 0.102 takes 485 * 0.102 = 49.47 from the starting life
    // of 50 and leaves 0.53, just above the re-emission limit. One more frame would leave about
    // 0.43.
    for (int frame = 0; frame < 485; frame++) {
        for (int i = 0; i < PARTICLE_COUNT; i++) {
            AdvanceParticle(i);
            ReemitParticle(i);
        }
    }
    int reemitted = 0;
    for (const Particle& p : particle) {
        // Seeding gives a red of 1, so any other value marks a particle that was re-emitted with
        // the colour chosen above.
        reemitted += p.red != 1.0f;
    }
    EXPECT_EQ(reemitted, 0);
}

// The browser's golden-frame test draws its particles from this copy of
// glibc's sequence: it is the sequence, seed for seed.
TEST(GlibcRand, IsGlibcsSequenceForEverySeed) {
    NEEDS_GLIBC_RAND();
    // Unseeded, as if seeded with 1.
    for (int i = 0; i < 1000; i++) {
        // Has to run before the first GlibcSrand below, while the copy is still in its starting
        // state.
        ASSERT_EQ(GlibcRand(), rand()) << "unseeded, number " << i;
    }
    // Covers the ends of the signed and unsigned ranges as well as 0, which glibc treats as seed
    // 1.
    for (unsigned seed : {1u, 0u, 12345u, 0x7fffffffu, 0xffffffffu}) {
        srand(seed);
        GlibcSrand(seed);
        for (int i = 0; i < 100000; i++) {
            ASSERT_EQ(GlibcRand(), rand()) << "seed " << seed << ", number " << i;
        }
    }
}

} // namespace
