// The creature object CGameSprite: a scriptable object (CGameAIBase) of type TYPE_SPRITE. For
// now it holds what the object base, the areas and the party group read of a creature (its
// state word, its place in the party group, the fields a group order writes) and the
// experience limits of new characters, which the game session takes from its start-area table
// (CVanGame::SetStartArea2DA). Creature files, movement, statistics, equipment and the
// creature's own AI update arrive with the creature subsystems. Main thread only.
#pragma once

#include <cstdint>

#include "object/cgameaibase.h"

class CGameSprite : public CGameAIBase {
  public:
    // The experience a new character starts with, and the most it may gain, in the main
    // campaign and in the expansion. Program-wide; the start-area table replaces them.
    static uint32_t EXPERIENCE_STARTING;
    static uint32_t EXPERIENCE_CAP;
    static uint32_t EXPERIENCE_STARTING25;
    static uint32_t EXPERIENCE_CAP_KV2;

    // Bits of the state word.
    static constexpr uint32_t STATE_DEAD = 0x800;
    static constexpr uint32_t STATE_PETRIFIED = 0x80;
    // The countdown a group order gives a member before its own AI may take over again.
    static constexpr int16_t USER_OVERRIDE_COUNT = 75;

    // A living creature outside any area and any group: the scriptable base with the type
    // TYPE_SPRITE. The creature's identity stays NOT_SPRITE until its file gives it one.
    CGameSprite();
    ~CGameSprite() override;

    // Whether the state word marks the creature dead.
    bool IsDead() const { return (m_generalState & STATE_DEAD) != 0; }

    // The state word of the creature's statistics in force (0x800 dead, 0x80 petrified).
    uint32_t m_generalState;
    // The creature's entry in the party group; null when it is not a member.
    POSITION m_groupPosition;
    // The region a group order sent the creature to; -1 for none.
    int32_t m_groupTriggerId;
    // Updates before the creature's own AI may override a group order.
    int16_t m_nUserOverride;
    // The destination marker of a group move and whether it is shown.
    CPoint m_ptDestMarker;
    uint8_t m_bShowDestMarker;
    // The creature's facing, 0..15 (0 south, 4 west, 8 north, 12 east).
    int16_t m_nDirection;
};
