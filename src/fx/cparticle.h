// One point-like particle of the visual effects: a position in particle space with its
// velocity and gravity, a lifespan, a short trail behind it and a landing phase, and a colour.
// A particle is a plain value object owned by whoever keeps it; it owns nothing. Blood sprays,
// sparkle clusters and the weather's drops and flakes are made of particles.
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
    static const int GRAVITY;        // the default gravity, and the one the trail is rebuilt with
    // Results of AsynchronousUpdate.
    static constexpr uint8_t AIRBORN = 0;
    static constexpr uint8_t GROUNDED = 1; // on the ground, its trail counting the ticks left down
    static constexpr uint8_t DEAD = 2;
    // Velocity modes (only bit 0 is tested): sinking by the gravity at a constant rate, or a
    // ballistic flight falling faster each tick by it.
    static constexpr uint16_t CONSTANT_VELOCITY = 1;
    static constexpr uint16_t NORMAL_VELOCITY = 2;
    static constexpr int32_t LIFESPAN_INFINITE = 0x7FFFFFFF;

    // A particle just below the ground, so that it lands on its first update: everything 0 but
    // z -1, the default gravity, ballistic flight and an infinite lifespan.
    CParticle() = default;
    CParticle(int32_t x, int32_t y, int32_t z, int32_t vx, int32_t vy, int32_t vz, uint32_t colour, int16_t trailLength,
              int32_t gravity, uint16_t velocityMode);
    // A copy of every field but the no-splash mark, which a copy never carries.
    CParticle(const CParticle& other);
    CParticle& operator=(const CParticle& other) = default;
    ~CParticle() = default;

    // One tick of motion. A particle whose lifespan was already 0 is DEAD; otherwise the
    // lifespan drops by one. In constant mode the height drops by the gravity and the vertical
    // speed becomes 0; in normal mode the vertical speed drops by the gravity and the height
    // changes by the new speed; the height never goes below 0. Above the ground the particle
    // keeps the new speed, moves by (vx, vy), its step count grows and the answer is AIRBORN. On
    // the ground nothing else moves: with a trail left it shortens by one (GROUNDED), with none
    // the particle is DEAD.
    uint8_t AsynchronousUpdate();

    // Draws the particle on the current frame, each position projected to screen x = (x >> 10)
    // - origin.x, screen y = ((3y >> 2) - z) >> 10 - origin.y. DOTS and BLOB draw opaque points
    // in the particle's colour at the current position and at up to min(step count, trail
    // length) earlier ones, each only when it lies inside clip (right and bottom exclusive).
    // CONNECT draws one line, clipped to clip, from the position one tick earlier to the
    // current one in the colour as it is (its top byte is the alpha); nothing when the trail
    // length is negative. Other kinds draw nothing.
    void Render(const CPoint& origin, const CRect& clip, unsigned short type, unsigned short size) const;
    // The form for a raw 16-bit surface draws nothing.
    void Render(unsigned short* surface, int pitch, const CRect& clip, unsigned short type, unsigned short size) const;

    // The point size in pixels BLOB asks for: 1 for 0..2, 2 for 3 and 4, 3 for 5, 1 above.
    static int GetParticleSize(unsigned short size);

    int16_t m_stepCount = 0;   // ticks flown since launch; bounds the trail that can be drawn
    int16_t m_trailLength = 0; // earlier positions drawn behind it; after landing, the ticks left
    int16_t m_startDelay = 0;  // an owner's tick before which the particle neither moves nor shows
    uint32_t m_colour = 0;     // 0xAABBGGRR; the alpha counts only for CONNECT
    uint16_t m_velocityMode = NORMAL_VELOCITY;
    int32_t m_lifespan = LIFESPAN_INFINITE; // ticks left
    uint8_t m_bNoSplash = 0;                // an owner's mark: it makes no splash when it lands
    int32_t m_x = 0, m_y = 0, m_z = -1;
    int32_t m_vx = 0, m_vy = 0, m_vz = 0; // per tick; vz > 0 rises
    int32_t m_gravity = 1024;
};
