// The particle fountain: the pool, the palette, the emitter settings, the
// per-particle rules and the frame pass that draws and advances the pool.
#pragma once

#include <cstdint>

const int PARTICLE_COUNT = 12000;
const int PALETTE_SIZE = 12;

struct Particle {
    bool alive;
    float life;  // drawn as alpha
    float decay; // taken from life every frame
    float red;
    float green;
    float blue;
    float xpos;
    float ypos;
    float zpos;
    float xvel;
    float yvel;
    float zvel;
    float xgrav;
    float ygrav;
    float zgrav;
};

extern Particle particle[PARTICLE_COUNT];
extern const float colors[PALETTE_SIZE][3];

extern float slowdown; // divisor of every position step
extern float zoom;     // z offset added when drawing
extern float xspeed;   // added to the x velocity of re-emitted particles
extern float yspeed;   // added to the y velocity of re-emitted particles
extern uint32_t col;   // palette row for re-emitted particles

// Key-down table, indexed by virtual-key code.
extern bool keys[256];

// The rules, each on one particle of the pool.
void SeedParticle(int index);
void AdvanceParticle(int index);
void ReemitParticle(int index);
void SteerParticle(int index);
void ScatterParticle(int index);
// One frame's rules on one particle, in their order: advance, re-emit,
// steer, scatter.
void UpdateParticle(int index);

// Draws every alive particle into the current context and applies the
// rules to it. Always returns true.
int DrawGLScene();
