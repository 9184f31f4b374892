// Pool, palette, settings and the rules that move one particle.
//
// Storage is single precision, but every right-hand side below is worked
// out in double and rounded once, when it is stored; constants are the
// float values of their decimals, widened. Doing the arithmetic in float
// instead rounds the position step twice and drifts after a few frames.
#include "fountain/fountain.h"

#include "platform/win32.h"

#include <cstdlib>

Particle particle[PARTICLE_COUNT];

const float colors[PALETTE_SIZE][3] = {
    {1.0f, 0.5f, 0.5f}, {1.0f, 0.75f, 0.5f}, {1.0f, 1.0f, 0.5f}, {0.75f, 1.0f, 0.5f},
    {0.5f, 1.0f, 0.5f}, {0.5f, 1.0f, 0.75f}, {0.5f, 1.0f, 1.0f}, {0.5f, 0.75f, 1.0f},
    {0.5f, 0.5f, 1.0f}, {0.75f, 0.5f, 1.0f}, {1.0f, 0.5f, 1.0f}, {1.0f, 0.5f, 0.75f},
};

float slowdown = 1.0f;
float zoom = -70.0f;
float xspeed = 0.0f;
float yspeed = 0.0f;
uint32_t col = 0;

bool keys[256];

// rand() % n as a double, ready for the rest of the expression.
static double Draw(int n) {
    return (double)(rand() % n);
}

static const double kDecayFloor = 0.003f;
static const double kGravityStep = 0.01f;

void SeedParticle(int index) {
    Particle& p = particle[index];
    p.alive = true;
    p.life = 50.0f;
    p.decay = (float)(Draw(100) / 1000.0 + kDecayFloor);
    p.red = colors[0][0];
    p.green = colors[0][1];
    p.blue = colors[0][2];
    // The draws happen in x, y, z order; keep them in separate statements.
    p.xvel = (float)((Draw(75) - 26.0) * 10.0);
    p.yvel = (float)((Draw(75) - 25.0) * 10.0);
    p.zvel = (float)((Draw(75) - 25.0) * 10.0);
    p.xgrav = 0.0f;
    p.ygrav = -0.8f;
    p.zgrav = 0.0f;
}

void AdvanceParticle(int index) {
    Particle& p = particle[index];
    const double step = (double)slowdown * 1000.0;
    p.xpos = (float)((double)p.xpos + (double)p.xvel / step);
    p.ypos = (float)((double)p.ypos + (double)p.yvel / step);
    p.zpos = (float)((double)p.zpos + (double)p.zvel / step);
    p.xvel = (float)((double)p.xvel + (double)p.xgrav);
    p.yvel = (float)((double)p.yvel + (double)p.ygrav);
    p.zvel = (float)((double)p.zvel + (double)p.zgrav);
    p.life = (float)((double)p.life - (double)p.decay);
}

void ReemitParticle(int index) {
    Particle& p = particle[index];
    if (!(p.life < 0.5f)) {
        return;
    }
    p.life = 5.0f;
    p.decay = (float)(Draw(200) / 1000.0 + kDecayFloor);
    p.xpos = 0.0f;
    p.ypos = 4.0f;
    p.zpos = 0.0f;
    p.xvel = (float)((double)xspeed + (Draw(60) - 32.0));
    p.yvel = (float)((double)yspeed + (Draw(60) - 30.0));
    p.zvel = (float)(Draw(60) - 30.0);
    p.red = colors[col][0];
    p.green = colors[col][1];
    p.blue = colors[col][2];
}

void SteerParticle(int index) {
    Particle& p = particle[index];
    if (keys[VK_NUMPAD8] && p.ygrav < 5.5f) {
        p.ygrav = (float)((double)p.ygrav + kGravityStep);
    }
    if (keys[VK_NUMPAD2] && p.ygrav > -1.5f) {
        p.ygrav = (float)((double)p.ygrav - kGravityStep);
    }
    if (keys[VK_NUMPAD6] && p.xgrav < 1.5f) {
        p.xgrav = (float)((double)p.xgrav + kGravityStep);
    }
    if (keys[VK_NUMPAD4] && p.xgrav > -1.5f) {
        p.xgrav = (float)((double)p.xgrav - kGravityStep);
    }
}

void ScatterParticle(int index) {
    if (!keys[VK_TAB]) {
        return;
    }
    Particle& p = particle[index];
    p.xpos = 0.0f;
    p.ypos = 0.0f;
    p.zpos = 0.0f;
    p.xvel = (float)((Draw(50) - 26.0) * 10.0);
    p.yvel = (float)((Draw(50) - 25.0) * 10.0);
    p.zvel = (float)((Draw(50) - 25.0) * 10.0);
}

void UpdateParticle(int index) {
    AdvanceParticle(index);
    ReemitParticle(index);
    SteerParticle(index);
    ScatterParticle(index);
}
