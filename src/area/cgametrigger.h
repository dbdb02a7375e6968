// CGameTrigger: a region of an area (a trap, an info point, a travel exit), a scriptable object
// of type TYPE_TRIGGER. For now it holds what the object base and the area read of a region (its
// flags, its bounding box and its highlight outline) and runs the AI tick on its updates; its
// outline polygon, traps and activation arrive with the area objects. Main thread only.
#pragma once

#include <cstdint>

#include "object/cgameaibase.h"

class CGameTrigger : public CGameAIBase {
  public:
    // Region flags.
    static constexpr uint32_t FLAG_KEEP_OUTLINE = 0x2; // the outline stays on when it is entered
    static constexpr uint32_t FLAG_INACTIVE = 0x100;

    // The scriptable base typed TYPE_TRIGGER, no flags, an empty box; the creator registers and
    // places it.
    CGameTrigger();

    void AIUpdate() override { ProcessAI(); }
    CRect GetBounding() override { return m_rBounding; }
    // Switches the highlighted outline on for that many ticks (0 stops it).
    void SetDrawPoly(int16_t ticks) { m_drawPoly = ticks; }

    uint32_t m_dwFlags;
    CRect m_rBounding;
    int16_t m_drawPoly;
};
