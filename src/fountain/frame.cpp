// The per-frame pass: each alive particle is drawn with its state before
// this frame's update, then moved on, in one pass over the pool.
#include "fountain/fountain.h"

#include "platform/gl.h"

int DrawGLScene() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    for (int i = 0; i < PARTICLE_COUNT; i++) {
        const Particle& p = particle[i];
        if (!p.alive) {
            continue;
        }
        const float x = p.xpos;
        const float y = p.ypos;
        const float z = p.zpos + zoom;

        // Alpha above 1 is clamped by GL: full strength until life < 1.
        glColor4f(p.red, p.green, p.blue, p.life);
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2d(1, 1);
        glVertex3f(x + 0.5f, y + 0.5f, z);
        glTexCoord2d(0, 1);
        glVertex3f(x - 0.5f, y + 0.5f, z);
        glTexCoord2d(1, 0);
        glVertex3f(x + 0.5f, y - 0.5f, z);
        glTexCoord2d(0, 0);
        glVertex3f(x - 0.5f, y - 0.5f, z);
        glEnd();

        UpdateParticle(i);
    }
    return true;
}
