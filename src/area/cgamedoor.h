// CGameDoor: a door of an area, a scriptable object of type TYPE_DOOR. For now it holds what
// the object base reads and writes of a door (its flags and its highlight outline) and runs the
// AI tick on its updates; the door built from its area-file record, its outlines, search-map
// cells, sounds, locks and traps arrive with the area objects. Main thread only.
#pragma once

#include <cstdint>

#include "object/cgameaibase.h"

class CGameDoor : public CGameAIBase {
  public:
    // Door flags.
    static constexpr uint32_t FLAG_OPEN = 0x1;
    static constexpr uint32_t FLAG_LOCKED = 0x2;
    static constexpr uint32_t FLAG_KEEP_OUTLINE = 0x4; // the outline stays on when the door is opened
    static constexpr uint32_t FLAG_SECRET = 0x80;
    static constexpr uint32_t FLAG_FOUND = 0x100;

    // The scriptable base typed TYPE_DOOR, with no flags; the creator registers and places it.
    CGameDoor();

    // One AI update: the AI tick.
    void AIUpdate() override { ProcessAI(); }
    // A door never prevents saving.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // Switches the highlighted outline on for that many ticks (0 stops it).
    void SetDrawPoly(int16_t ticks) { m_drawPoly = ticks; }

    uint32_t m_dwFlags;
    int16_t m_drawPoly; // ticks the outline stays highlighted
};
