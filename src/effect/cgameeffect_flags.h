// The flag, state and marker opcodes: values other code reads from the live statistics
// (dialogue, AI, death handling, item use, tracking, time stop, drawing), the infravision bit,
// spell states, the class-name override and the script state values, the markers whose mere
// presence is looked for, and the unselectable countdown. Everything but infravision with timing
// 1 and the unselectable values is rebuilt on every pass and lasts as long as its effect is
// listed. Main thread only.
#pragma once

#include <cstdint>

#include "creature/cderivedstats.h"
#include "effect/cgameeffect.h"

// The plain value opcodes: one record field (the second parameter, or the first where named)
// into one live statistic on every pass; no modes, no limits. 1.
#define QU_DECLARE_FLAG_EFFECT(NAME, NUMBER, STAT)                                                                     \
    class NAME : public CGameEffect {                                                                                  \
      public:                                                                                                          \
        static constexpr int32_t OPCODE = NUMBER;                                                                      \
        static constexpr short STATISTIC = STAT;                                                                       \
        using CGameEffect::CGameEffect;                                                                                \
        CGameEffect* Copy() override;                                                                                  \
        int ApplyEffect(CGameSprite* creature) override;                                                               \
    };
QU_DECLARE_FLAG_EFFECT(CGameEffectSeeInvisible, 193, CDerivedStats::OFFSET_SEEINVISIBLE)
QU_DECLARE_FLAG_EFFECT(CGameEffectIgnoreDialogPause, 194, CDerivedStats::OFFSET_IGNOREDIALOGPAUSE)
QU_DECLARE_FLAG_EFFECT(CGameEffectPreventAISlowDown, 293, CDerivedStats::OFFSET_PREVENTAISLOWDOWN)
// The first parameter, unlike the others.
QU_DECLARE_FLAG_EFFECT(CGameEffectExistanceDelayOverride, 294, CDerivedStats::OFFSET_EXISTANCEDELAYOVERRIDE)
QU_DECLARE_FLAG_EFFECT(CGameEffectNoPermanentDeath, 295, CDerivedStats::OFFSET_NOPERMANENTDEATH)
QU_DECLARE_FLAG_EFFECT(CGameEffectImmunityToTurnUndead, 297, CDerivedStats::OFFSET_IMMUNETOTURNUNDEAD)
QU_DECLARE_FLAG_EFFECT(CGameEffectNPCBump, 300, CDerivedStats::OFFSET_NPCBUMP)
QU_DECLARE_FLAG_EFFECT(CGameEffectUseAnyItem, 302, CDerivedStats::OFFSET_USEANYITEM)
QU_DECLARE_FLAG_EFFECT(CGameEffectAssassination, 303, CDerivedStats::OFFSET_ASSASSINATE)
QU_DECLARE_FLAG_EFFECT(CGameEffectImmuneToTracking, 308, CDerivedStats::OFFSET_IMMUNETORACKING)
QU_DECLARE_FLAG_EFFECT(CGameEffectImmunityToTimeStop, 310, CDerivedStats::OFFSET_IMMUNETOTIMESTOP)
QU_DECLARE_FLAG_EFFECT(CGameEffectImmunityToSequester, 312, CDerivedStats::OFFSET_IMMUNETOSEQUESTER)
QU_DECLARE_FLAG_EFFECT(CGameEffectIgnoreDrainDeath, 367, CDerivedStats::OFFSET_IGNOREDRAINDEATH)
#undef QU_DECLARE_FLAG_EFFECT

// Do not draw (opcode 315): stat DONOTDRAW := the second parameter on every pass. Its removal
// does nothing of its own: the next pass simply no longer sets the value. 1.
class CGameEffectDoNotDraw : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 315;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    void OnRemove(CGameSprite* creature) override;
};

// The markers (opcodes 313 high-level ability, 360 ignore reputation break, 322 evade area of
// effect): they do nothing when applied; other code looks for them on the lists. Always 1, the
// evade-area marker too, so that the effects listed behind it still apply.
QU_EFFECT_CLASS(CGameEffectHighLevelAbility, 313)
QU_EFFECT_CLASS(CGameEffectIgnoreReputationBreak, 360)
QU_EFFECT_CLASS(CGameEffectEvadeAreaOfEffect, 322)

// Visual range (opcode 262): second parameter 0 adds the first to the bonus VISUALRANGE (the
// effect stays), 1 sets the live value; any other does nothing. The pass's end holds the sum to
// 1..24. 1.
class CGameEffectVisualRange : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 262;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Class-name override (opcode 290): second parameter 0 the mixed-case class name, 1 the lower-case
// one, := the first parameter (a string reference), with the class it applies to (that form's
// own class id, as the class-name lookup reads it) from the low 16 bits of special. Any other second parameter:
// nothing. 1.
class CGameEffectClassStringOverride : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 290;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Script state values (opcode 282): slot (second parameter, unsigned) 0..44 of the run of 32-bit
// live statistics from SCRIPTINGSTATE1 := the first parameter. The run skips nothing of the
// block: slot 18 is the word of the two class-name override classes, and stat 188, stored
// elsewhere, is not in it (slot 33 is CHAOSSHIELD). A higher slot sets nothing. The effect
// stays. 1.
class CGameEffectScriptingState : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 282;
    static constexpr uint32_t SLOTS = 45;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Spell states (opcode 328): special not 0 sets spell state (second parameter) 0..255; special 0
// sets extended state 0..9 instead. Anything else: nothing. 1.
class CGameEffectSetSpellState : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 328;
    static constexpr uint32_t EXTENDED_STATES = 10;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Infravision (opcode 63): the infravision bit of the live state word; permanent (timing 1): in
// the base word too, and it ends. 1.
class CGameEffectInfravision : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 63;
    static constexpr uint32_t STATE_INFRAVISION = 0x20000;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Infravision off (opcode 64): clears the bit in the base word and takes the base word as the
// live one (bits earlier effects of this pass set are gone for the rest of the pass), removes
// every infravision effect of both lists and ends. 1.
class CGameEffectInfravisionOff : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 64;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Unselectable (opcode 365): the creature's unselectable countdown := the seconds the effect has
// left (PERMANENT_TIME for timing 1), and its unselectable flags gain FLAG_NO_TRIGGERS with a
// second parameter, FLAG_NO_TALK with a first, FLAG_NO_MARKER with special. Removed, it clears
// both, even while another such effect is listed (that one sets them again on its next pass). 1.
class CGameEffectMakeUnselectable : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 365;
    static constexpr int32_t PERMANENT_TIME = 0x7FFFFFFF;
    static constexpr int32_t FLAG_NO_TRIGGERS = 1;
    static constexpr int32_t FLAG_NO_TALK = 2;
    static constexpr int32_t FLAG_NO_MARKER = 4;
    static constexpr uint32_t TICKS_PER_SECOND = 15;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    void OnRemove(CGameSprite* creature) override;
};
