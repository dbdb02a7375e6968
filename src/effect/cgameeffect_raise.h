// Back from death and stone, and into stone: resurrection (opcode 32) and its party form (304),
// petrification (134) and stone to flesh (43). Each acts once and ends. In a network game the
// machine that controls a creature announces a petrification or its undoing with
// CMessageSpritePetrify, and the other machines run the same effect on a default-constructed
// object; the steps only the controller may take (messages, leaving the party, the colours
// peers receive anyway) are skipped there. Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

// Resurrection (opcode 32): a dead creature rises with 1 hit point and the ready sequence; a dead
// party member outside any area is placed on the open square nearest the protagonist. Parameter 2
// other than 0 rebuilds the animation from the live identity first and raises even a body that
// is destroyed or a statue; with 0 such a body (below -9 hit points, or frozen, stone or another
// special death) rises only for a member of a fixed party slot. The portrait, the quick items and
// (in story mode) the party member's minimum of hit points are renewed for the living too.
class CGameEffectResurrect : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 32;
    // The death states a raise clears: frozen, stone, the special deaths and dead.
    static constexpr uint32_t STATE_DEATHS = 0xFC0;
    // The destroyed bodies and statues that only a fixed party slot brings back.
    static constexpr uint32_t STATE_BEYOND_RAISING = 0x7C0;
    static constexpr int16_t HIT_POINTS_BEYOND_RAISING = -10;
    static constexpr int32_t STORY_MODE_MIN_HIT_POINTS = 10;
    static constexpr const char* STORY_MODE_SOURCE = "VJSMODE";
    static constexpr const char* STORY_MODE_DEFAULT = "VJSMODE1";

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Done; 1. 0, without ending, when a party member outside any area must be placed and the
    // protagonist cannot be found: it is tried again on the next pass.
    int ApplyEffect(CGameSprite* creature) override;
};

// Resurrect party (opcode 304): a plain resurrection is sent to every party member, where the
// member's own machine applies it. Done; 1.
class CGameEffectResurrectParty : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 304;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Petrification (opcode 134): the creature turns to stone (state 0x80, 0 hit points, no dead
// bit), frozen in its identity, grey where its animation takes false colours, without a script
// and out of the party; the protagonist turned to stone ends the game outside the arena
// campaign. Done; 0, so the rest of the list waits for the next pass.
class CGameEffectPetrification : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 134;
    // A creature of this flag that is no party member keeps the time it turned to stone.
    static constexpr uint32_t FLAG_STONE_TIME_KEPT = 0x2;
    // A party member of this flag talks through "MULTIJ" as a statue.
    static constexpr uint32_t FLAG_STONE_DIALOG = 0x800;
    static constexpr const char* STONE_DIALOG = "MULTIJ";
    static constexpr int COLOR_RANGES = 7;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Stone to flesh (opcode 43): a statue comes back with 1 hit point, its own colours and the ready
// sequence, and its death is counted back. In the arena game mode it kills instead (a normal
// death), stone or not. A creature that is not stone is left as it is. Done; 1.
class CGameEffectStoneToFlesh : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 43;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
