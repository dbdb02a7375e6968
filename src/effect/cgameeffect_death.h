// The death of a creature and the opcodes that kill outright. Every death goes through the death
// effect (opcode 13): damage puts one on a creature at 0 hit points, slay (55), disintegrate (238)
// and power word kill (209) put one on directly, and the other machines of a network game run it
// again from CMessageSpriteDeath. The death effect also keeps the kill bookkeeping scripts read:
// the triggers of a death and the counters "SPRITE_IS_DEAD" + script name, one per party slot,
// and the area counters "EXTRACOUNT" to "EXTRACOUNT10". Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

// Death (opcode 13): parameter 2 is the death kind (a KIND_ value), which picks the state the
// creature is left in, its hit points and whether the body stays; parameter 1 of 1 keeps the
// effect text quiet. The source handle is the killer.
class CGameEffectDeath : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 13;
    static constexpr int32_t KIND_ACID = 0;
    static constexpr int32_t KIND_BURNING = 1;
    static constexpr int32_t KIND_CRUSHED = 2;
    static constexpr int32_t KIND_NORMAL = 4;
    static constexpr int32_t KIND_CHUNKED = 8;
    static constexpr int32_t KIND_STONE = 0x10;
    static constexpr int32_t KIND_FROZEN = 0x20;
    static constexpr int32_t KIND_STONE_SHATTER = 0x40;
    static constexpr int32_t KIND_FROZEN_SHATTER = 0x80;
    static constexpr int32_t KIND_ELECTRIFIED = 0x100;
    static constexpr int32_t KIND_DISINTEGRATED = 0x200;
    static constexpr int32_t KIND_CHUNKED_2 = 0x400;
    // Parameter 1 that, in story mode, also ends the creature's minimum-hit-point effects.
    static constexpr int32_t STORY_MODE_KEEP_ALIVE = 3358;
    // The party trigger a member's death raises on every member.
    static constexpr int16_t TRIGGER_PARTY_MEMBER_DIED = 136;
    static constexpr const char* KICKED_OUT = "KickedOut";
    static constexpr const char* DEATHMATCH_RESURRECT = "DEATHMATCH_RESURRECT";
    static constexpr int32_t DEADVISUALEFFECTCOUNTDOWN = 30;

    // A new death effect of the kind (the caller owns it), field by field: probability 100,
    // timing 0, first application 1, the killer as source handle and its point, the target
    // handle and point as given.
    static CGameEffectDeath* Make(int32_t kind, int32_t killerId, int32_t targetId, const CPoint& sourcePoint,
                                  const CPoint& targetPoint);

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Kills the creature by the kind; done. 1 when it was already dead (its death animation
    // plays again, nothing else happens), 0 after a death.
    int ApplyEffect(CGameSprite* creature) override;
    // DeathNotice(creature, killer, 0): the triggers and counters happen when the effect is
    // added, before it applies.
    void OnAddSpecific(CGameSprite* creature) override;
    // The effect-text line, but for a creature already dead or a quiet death (parameter 1 = 1).
    void DisplayString(CGameSprite* creature) override;
    // The triggers and counters of a death (undo 0) or their undoing (undo 1: no triggers, the
    // counters counted down) for a creature that comes back from stone or prison. A creature
    // already dead or a statue counts no second time.
    static void DeathNotice(CGameSprite* creature, int32_t killerId, int undo);
    // The "EXTRACOUNT" name the gender byte counts the death in (8, and 10 to 18); empty for none.
    static CString ExtraCountName(uint8_t gender);

  private:
    // In the arena game mode a party member with a resurrection point rises there: a
    // resurrection effect and a move to the point's area.
    void Resurrect(CGameSprite& victim);
};

// Slay (opcode 55) and disintegrate (238): kill a creature that passes the target filter of
// parameter 2 (2 allegiance, 3 general, 4 race, 5 class, 6 specific, 7 gender, 8 alignment, 9
// kit; 0, 1 and above 9 kill nothing) with the value of parameter 1 (0 any). Slay leaves a
// normal death; disintegrate disintegrates unless the creature forbids special deaths.
class CGameEffectSlay : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 55;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Puts the death on a creature that passes; done. 1.
    int ApplyEffect(CGameSprite* creature) override;
    // Whether the creature passes the filter of the effect's parameters.
    bool Passes(CGameSprite& creature) const;
};

class CGameEffectDisintegrate : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 238;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Power word kill (opcode 209): a creature with fewer than LIMIT current hit points dies a
// normal death.
class CGameEffectPowerWordKill : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 209;
    static constexpr int32_t LIMIT = 60;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
