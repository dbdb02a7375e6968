// One point-like particle of the visual effects: a position in particle space with its
// velocity, its gravity, bounces and lifespan, a short trail behind it and a colour. A particle
// is a plain value object owned by whoever keeps it; it owns nothing.
//
// Particle space is fixed point with RESOLUTION_INC fraction bits (1024 units per pixel):
// x is area pixels, y is ground depth (area y stretched by 4/3), z is the height above the
// ground (0 is the ground).
#pragma once

#include <cstdint>

#include "core/base.h"

class CParticle {
  public:
    // Draw kinds of Render.
    static const uint16_t CONNECT;   // one streak from the previous position to the current one
    static const uint16_t DOTS;      // one point per trail position
    static const uint16_t BLOB;      // one point per trail position, with a point size from the size argument
    static const int RESOLUTION_INC; // fraction bits of particle space
    static const int GRAVITY;        // the gravity the trail is rebuilt with, whatever the particle's own
    // Results of AsynchronousUpdate.
    static constexpr uint8_t AIRBORN = 0;
    static constexpr uint8_t GROUNDED = 1; // touched the ground and used up a bounce
    static constexpr uint8_t DEAD = 2;
    // Velocity modes: falling faster each tick by the gravity, or sinking by it at a constant rate.
    static constexpr uint8_t NORMAL_VELOCITY = 0;
    static constexpr uint8_t CONSTANT_VELOCITY = 1;

    // One tick of motion. A particle whose lifespan was already 0 is DEAD (a negative lifespan
    // never runs out); otherwise a counted lifespan drops by one. In NORMAL_VELOCITY the
    // vertical speed drops by the gravity and the height changes by it; in CONSTANT_VELOCITY the
    // height drops by the gravity and the vertical speed is 0; the height never goes below 0.
    // Above the ground the particle moves by (vx, vy), its step count grows and the answer is
    // AIRBORN; on the ground it uses up one bounce (GROUNDED) or, with none left, is DEAD.
    uint8_t AsynchronousUpdate();

    // Draws the particle on the current frame, each position projected to screen x = (x >> 10)
    // - origin.x, screen y = ((3y >> 2) - z) >> 10 - origin.y. DOTS and BLOB draw opaque points
    // in the particle's colour at the current position and at up to min(step count, trail
    // length) earlier ones, each only when it lies inside clip (right and bottom exclusive).
    // CONNECT draws one line, clipped to clip, from the position one tick earlier to the
    // current one in the colour as it is (its top byte is the alpha); nothing when the trail
    // length is negative. Other kinds draw nothing.
    void Render(const CPoint& origin, const CRect& clip, unsigned short type, unsigned short size) const;

    // The point size in pixels BLOB asks for: 1 for 0..2, 2 for 3 and 4, 3 for 5, 1 above.
    static int GetParticleSize(unsigned short size);

    int16_t m_stepCount = 0;   // ticks flown since launch; bounds the trail that can be drawn
    int16_t m_trailLength = 0; // how many earlier positions are drawn behind the particle
    uint32_t m_colour = 0;     // 0xAABBGGRR; the alpha counts only for CONNECT
    int32_t m_x = 0, m_y = 0, m_z = -1;
    int32_t m_vx = 0, m_vy = 0, m_vz = 0; // per tick; vz > 0 rises
    int32_t m_gravity = GRAVITY_DEFAULT;
    int16_t m_bounces = 0;
    int32_t m_lifespan = -1; // ticks left; negative: no limit
    uint8_t m_velocityMode = NORMAL_VELOCITY;

  private:
    static constexpr int32_t GRAVITY_DEFAULT = 1024;
};
