// The effects that move a creature: within its area (teleport, random teleport, random phase;
// the push and pull engine is the persistent family's, cgameeffect_persistent.h), to another area
// (jump to area), the statistic that makes every jump land on its exact point (set do-not-jump),
// the sequence of the static animations near a point (change static) and the wish that casts one
// spell of a table by the creature's wisdom. Moves within an area go through
// CGameSprite::JumpToPoint(point, 1, 0, 0, 0), so that the footprint, the path and the other
// machines follow. Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

// Teleport (124), by the second parameter: 1 the source jumps to the creature; 2 the creature
// jumps to its destination point; 3 the creature jumps to the source point and the source to
// where the creature stood; any other value the creature jumps to the target point. The source
// is the source handle when it names a live creature other than the creature itself; modes 1 and
// 3 without one move nobody. Done at once; always 1.
class CGameEffectTeleport : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 124;
    static constexpr int32_t MODE_SOURCE_TO_CREATURE = 1;
    static constexpr int32_t MODE_TO_DESTINATION = 2;
    static constexpr int32_t MODE_SWAP = 3;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Set do-not-jump (184): the active DONOTJUMP statistic takes the second parameter on every
// pass while the effect lasts; while it is not 0 every JumpToPoint of the creature lands on its
// exact point rather than on the nearest open cell. Always 1.
QU_EFFECT_CLASS(CGameEffectSetDoNotJump, 184)

// Jump to area (opcode 186): moves its creature to the area named by its resource, at its source
// point, facing its second parameter, after a delay of its first parameter in ticks. A creature
// saved on its way to another area carries one, so that it goes on when it is read again.
class CGameEffectJumpToArea : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 186;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Jumps the creature (CGameSprite::JumpToArea, the target point as where it leaves from);
    // the effect is done once the creature stands in the named area, and otherwise tries again
    // on its next application. Always 1.
    int ApplyEffect(CGameSprite* creature) override;
};

// Random teleport (222): a point within the first parameter of the target point in x and in y
// (each offset in [-p1, p1)). A creature outside the party jumps to the first point drawn; a
// party member takes the first of MAX_PARTY_TRIES points whose straight line from it is
// walkable, and stays where it is when none is. Done at once; always 1.
class CGameEffectRandomTeleport : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 222;
    static constexpr int MAX_PARTY_TRIES = 5;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    // One offset of a draw r (0..32767) for a spread of p1: ((r x 2 x p1) >> 15) - p1, 0 for a
    // spread of 0, computed wide so that no spread overflows.
    static int32_t Offset(int32_t draw, int32_t spread);
};

// Random phase (274): the creature jumps onto one of the enemies in its sight, with a white
// colour pulse. With one enemy that one; with n > 1 the enemy at index ((n - 1) r >> 15) + 1 of
// the order they were found in, so never the first. Done without an enemy, for a dead creature
// or one in no area; an enemy whose handle no longer resolves leaves the effect for another try.
// Always 1.
class CGameEffectRandomPhase : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 274;
    static constexpr uint32_t PULSE_COLOR = 0xFFFFFF00;
    static constexpr int32_t PULSE_PERIOD = 0x50000;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    // The index picked among count enemies (count >= 1) by a draw r (0..32767).
    static int32_t PickIndex(int32_t count, int32_t draw);
};

// Wish (311): the creature casts at itself one of the spells "SPWISH01" .. "SPWISH25", drawn
// until one whose wisdom range holds the creature's current wisdom comes up. A wisdom no entry
// holds (above 25) gets MAX_DRAWS draws and then no spell. Done; always 1.
class CGameEffectWish : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 311;
    static constexpr int ENTRIES = 25;
    static constexpr int MAX_DRAWS = 1000;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    // The least and greatest wisdom of entry index (0..24).
    static void WisdomRange(int index, int32_t& least, int32_t& greatest);
    // The spell of entry index: "SPWISH" and index + 1 in two digits.
    static CResRef Spell(int index);
};

// Change static (339): the static animations within special pixels of the target point whose
// name begins with the resource (case ignored) are each shot at with the projectile of the low
// half of the second parameter, and their sequence changes by the low half of the first
// parameter with the value of its high half: 0 set, 1 and, 2 or, 3 exclusive or, 4 clear those
// bits; any other operation keeps it. A new sequence goes to every machine. Stays while its
// creature is in no area, else done; always 1.
class CGameEffectChangeStatic : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 339;
    static constexpr int PROJECTILE_HEIGHT = 30;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    // The new sequence from sequence by the operation and value.
    static uint16_t NewSequence(uint16_t sequence, uint16_t operation, uint16_t value);
};
