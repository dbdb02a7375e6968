// The level family: the drain that takes class levels away while it stays on the creature,
// with all the levels give (216), the restoration that ends every drain (224), and the level
// opcode that sets or lowers the first class level for good or for a pass (96). Main thread
// only, inside the creature's effect pass or, for the drain's add-time work, inside AddEffect.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

class CDerivedStats;

// Level drain (opcode 216): the first parameter is the number of levels. When added, the hit
// points the lost levels are worth (rolled once) go into the third parameter and the
// experience of the lowered levels into the fourth. On every pass the live class levels drop,
// with experience, maximum hit points, saves, THAC0, memorisable spells, lore and thief-type
// skills; the current hit points drop once. A creature left with no level, or with no hit
// points, dies. The creature file's levels are never written, so removing the effect undoes it
// (the hit points taken excepted).
class CGameEffectLevelDrain : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 216;
    // The portrait icon of a drained creature.
    static constexpr int32_t ICON_LEVEL_DRAIN = 53;
    // The creature-file flag that spares the creature the messy deaths.
    static constexpr uint32_t FLAG_PLAIN_DEATH = 0x00100000;
    // The death kind of a creature drained of its last level.
    static constexpr int32_t KIND_DRAINED = 64;
    // The states that end in shattering rather than dying of lost hit points.
    static constexpr uint32_t STATE_STATUES = 0x40 | 0x80;
    static constexpr uint32_t STATE_DEAD = 0x800;
    // The skill cap of the character screen; a skill at it has no room to lose.
    static constexpr int BASE_SKILL_CAP = 250;
    // Skill points a thief loses per level, by kit mask.
    static constexpr int KIT_MASK_BOUNTY_HUNTER = 0x80000;
    static constexpr int KIT_MASK_ASSASSIN = 0x40000;
    static constexpr int THIEF_POINTS_BOUNTY_HUNTER = 20;
    static constexpr int THIEF_POINTS_ASSASSIN = 15;
    static constexpr int THIEF_POINTS = 25;
    static constexpr int MONK_POINTS = 10;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    void OnAddSpecific(CGameSprite* creature) override;
    // 1 always.
    int ApplyEffect(CGameSprite* creature) override;

  private:
    // Adds a death effect of the kind and finishes the drain (a timing-9 drain that killed
    // plainly stays).
    void Kill(CGameSprite* creature, int32_t kind);
};

// Level restoration (opcode 224): removes every level drain from both lists and makes the pass
// run again without them. The hit points the drains took stay taken.
class CGameEffectLevelRestoration : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 224;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Level (opcode 96): the new first class level, within 0..MAX_LEVEL, by the second parameter:
// 0 the creature-file level plus the first parameter, 1 the first parameter, 2 the first
// parameter's percentage of the creature-file level. Timing 1 writes the creature file (level,
// maximum hit points, experience) once; the other timings set the live level on every pass.
// The hit points and experience follow the level written, down or up. Any other mode changes
// nothing.
class CGameEffectLevel : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 96;
    static constexpr int32_t MAX_LEVEL = 50;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // 1 always.
    int ApplyEffect(CGameSprite* creature) override;
};

// The experience a creature has at its levels lowered by levels (raised, when negative), from
// "XPLevel": a dual-classed creature keeps its old class's experience and takes the active
// class's at the lowered level (from live, the statistics before lowering); any other sums the
// lowered level of each class part of previous. A class outside 1..21 has none.
int32_t LoweredExperience(const CDerivedStats& previous, const CDerivedStats& live, unsigned char classId,
                          unsigned char active, unsigned char inactive, int64_t levels);
