// CBlood: one blood spray attached to a creature. The creature owns the sprays on its blood list
// and deletes them when it leaves its area. For now a spray only counts down its life; its
// particles and drawing arrive with the visual effects. Main thread only.
#pragma once

#include <cstdint>

class CBlood {
  public:
    // A spray that lasts life updates.
    explicit CBlood(int32_t life = 0) : m_life(life) {}
    virtual ~CBlood() = default;
    CBlood(const CBlood&) = delete;
    CBlood& operator=(const CBlood&) = delete;

    // One update: false once the spray has ended (its owner then removes and deletes it).
    virtual bool AsynchronousUpdate() { return m_life-- > 0; }

    int32_t m_life;
};
