// CBlood: one blood spray attached to a creature. The creature owns the sprays on its blood list
// and deletes them when it leaves its area. For now a spray only counts down its life; its
// particles and drawing arrive with the visual effects. Main thread only.
#pragma once

#include <cstdint>

class CVidMode;

class CBlood {
  public:
    // Gush sizes, the heaviest first.
    static constexpr uint8_t GUSH_HIGH = 3;
    static constexpr uint8_t GUSH_MEDIUM = 4;
    static constexpr uint8_t GUSH_LOW = 5;
    // The spray in every direction of a body bursting apart.
    static constexpr uint8_t EXPLODING_DEATH = 7;

    // A spray that lasts life updates.
    explicit CBlood(int32_t life = 0) : m_life(life) {}
    // A spray of a gush size towards a direction 0..15 at a height, lasting life updates.
    CBlood(int32_t life, uint8_t gush, int16_t direction, int16_t height)
        : m_life(life), m_gush(gush), m_direction(direction), m_height(height) {}
    virtual ~CBlood() = default;
    CBlood(const CBlood&) = delete;
    CBlood& operator=(const CBlood&) = delete;

    // One update: false once the spray has ended (its owner then removes and deletes it).
    virtual bool AsynchronousUpdate() { return m_life-- > 0; }
    // Draws the spray: nothing is drawn yet.
    virtual void Render(CVidMode* /*mode*/) {}
    // Whether the spray is drawn under the body (gush kinds 4..12) rather than over it.
    bool DrawnUnderBody() const { return m_gush >= 4 && m_gush <= 12; }

    int32_t m_life;
    uint8_t m_gush = GUSH_LOW;
    int16_t m_direction = 0;
    int16_t m_height = 0;
};
