// CGameContainer: a container of an area (a chest, a pile on the ground), a scriptable object of
// type TYPE_CONTAINER. For now it holds what the object base and the area read of a container
// (its flags, its bounding box and its highlight outline) and runs the AI tick on its updates;
// its items, locks, traps and its area-file record arrive with the area objects. Main thread
// only.
#pragma once

#include <cstdint>

#include "object/cgameaibase.h"

class CGameContainer : public CGameAIBase {
  public:
    // Container flags.
    static constexpr uint32_t FLAG_LOCKED = 0x1;
    static constexpr uint32_t FLAG_KEEP_OUTLINE = 0x8; // the outline stays on when it is opened

    // The scriptable base typed TYPE_CONTAINER, no flags, an empty box; the creator registers
    // and places it.
    CGameContainer();

    void AIUpdate() override { ProcessAI(); }
    CRect GetBounding() override { return m_rBounding; }
    // Switches the highlighted outline on for that many ticks (0 stops it).
    void SetDrawPoly(int16_t ticks) { m_drawPoly = ticks; }

    uint32_t m_dwFlags;
    CRect m_rBounding;
    int16_t m_drawPoly;
};
