// The conditions that take a creature's will or its ability to act: charm, berserk, panic,
// morale break, confusion and feeblemindedness; sleep, hold, stun, web, entangle and grease; time
// stop, paused casting and the mark that forbids saving or resting. A condition writes its state
// bits and statistics on every pass it stays listed (each pass rebuilds them from the base
// statistics); timing 1 (permanent) writes the base word as well and most such effects then end.
// The cures (cgameeffect_cure.h) end them. The factory (CGameEffect::DecodeEffect) makes these
// classes for their opcodes. Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

class CAIObjectType;

// Charm (opcodes 5 and 241): the creature changes sides. The first parameter, when not 0, is the
// general type the creature must have; the second the kind (0-5, 1000 more for a quiet charm
// without feedback): kinds 0 and 1 charm, 2-4 dominate or control, 5 is the thrull's charm. The
// charmer's side is resolved once, on the first pass, and kept in the dice fields (count: the
// charmer's allegiance, size: whether charmer and creature are both party members), so the charm
// holds its side after the charmer has gone. A permanent charm changes the creature's reset
// identity and ends; any other charm re-applies the side on every pass.
class CGameEffectCharm : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 5;
    static constexpr int32_t OPCODE_QUIET = 241;
    static constexpr int32_t QUIET = 1000;
    static constexpr int32_t KIND_THRULL = 5;
    static constexpr int32_t UNRESOLVED = -1;
    static constexpr int32_t ICON_CHARMED = 0;
    static constexpr int32_t ICON_DOMINATED = 1;
    static constexpr int32_t ICON_DOMINATED_QUIET = 43;
    static constexpr uint32_t TEXT_CHARMED = 0xF0001F;
    static constexpr uint32_t TEXT_DOMINATED = 0xF00020;
    static constexpr uint32_t TEXT_CONTROLLED = 0xF00025;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Marks the charmer as not yet resolved.
    void OnAddSpecific(CGameSprite* creature) override;
    int ApplyEffect(CGameSprite* creature) override;
    // The charm's line, unless the general filter fails or the charm is quiet.
    void DisplayString(CGameSprite* creature) override;

  private:
    bool FilterPasses(CGameSprite& creature) const;
    int32_t Kind() const { return m_param2 >= QUIET ? m_param2 - QUIET : m_param2; }
};

// Berserk (opcode 3): the berserk bit; the full berserk (second parameter 1) also spell state 33,
// the second berserk stage and, once, the most damaging melee weapon in hand.
class CGameEffectBerserk : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 3;
    static constexpr unsigned int SPLSTATE_BERSERK = 33;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Check for berserk (opcode 245): the CHECKFORBERSERK statistic takes the second parameter.
class CGameEffectCheckForBerserk : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 245;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Panic (opcode 24): the panic bit, except on a berserk creature. A permanent panic writes the
// base word only and has the pass run again.
class CGameEffectPanic : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 24;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Morale break (opcode 106): the add / set / percent pattern on the MORALEBREAK statistic (base
// byte at 0x240) within 0..20; an add lasting the effect goes unlimited into the bonus block.
// Nothing changes on a berserk creature.
class CGameEffectMoraleBreak : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 106;
    static constexpr int32_t MAXIMUM = 20;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Confusion (opcode 128): the confused bit; a permanent one also clears the creature's actions.
class CGameEffectConfusion : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 128;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Feeblemindedness (opcode 76): the feebleminded bit and an intelligence of 3, whatever the timing.
class CGameEffectFeebleMindedness : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 76;
    static constexpr uint32_t STATE_FEEBLEMINDED = 0x100000;
    static constexpr int32_t INTELLIGENCE = 3;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Sleep (opcode 39): sleeping and helpless, lying in the sleep pose; the second parameter 1 adds
// spell state 36, a non-zero special spell state 249 (no lying down) and the portrait icon it
// names (else 14). On its first pass it schedules the creature's wake-up (opcode 138, the awake
// sequence) for when it runs out.
class CGameEffectSleep : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 39;
    static constexpr int32_t OPCODE_SEQUENCE = 138;
    static constexpr unsigned int SPLSTATE_SLEEP = 36;
    static constexpr unsigned int SPLSTATE_NO_LYING_DOWN = 249;
    static constexpr int32_t ICON_SLEEP = 14;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Power word sleep (opcode 217): a creature of at most 19 hit points is sent a 30-second sleep
// (by message, to the machine that controls it). Done at once.
class CGameEffectPowerWordSleep : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 217;
    static constexpr int16_t MOST_HIT_POINTS = 19;
    static constexpr int32_t SECONDS = 30;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    // The power word's sound at the creature, on every machine.
    void OnRemove(CGameSprite* creature) override;
};

// Hold creature (opcode 109): helpless and held while the target filter (second parameter the
// test, first parameter the value) passes; 0, 1 or a test above 9 hold anyone. A non-zero special
// turns a creature outside the party to a helpless statue instead.
class CGameEffectHoldCreature : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 109;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;

    // The target filter of the holds: the creature's current identity tested by m_param2 (2
    // allegiance, 3 general, 4 race, 5 class, 6 specific, 7 gender, 8 alignment, 9 kit) against
    // m_param1, where 0 matches anything. Tests outside 2..9 answer false.
    static bool TargetFilter(const CGameEffect& effect, CGameSprite& creature);
};

// Hold creature spell (opcodes 175 and 185): as hold creature, but only through a test 2..9 of the
// filter, with portrait icon 13 and a feedback line.
class CGameEffectHoldCreatureSpell : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 175;
    static constexpr int32_t OPCODE_OTHER = 185;
    static constexpr int32_t ICON_HELD = 13;
    static constexpr uint32_t TEXT_HELD = 0xF00023;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    void DisplayString(CGameSprite* creature) override;
};

// Stun (opcode 45): stunned and helpless, held, portrait icon 55; nothing on a creature that was
// dead before the pass. A permanent stun also writes the stunned bit into the base word and
// stays listed.
class CGameEffectStun : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 45;
    static constexpr int32_t ICON_STUNNED = 55;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Power word stun (opcode 210): below 90 hit points the creature is sent a stun of some rounds
// (by message): four d4 below 30, two from 30, one from 60, each die weighted by luck. Done at
// once; its removal plays the power word's sound.
class CGameEffectPowerWordStun : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 210;
    static constexpr uint32_t TEXT_STUNNED = 0xF000B8;
    static constexpr int32_t SECONDS_PER_ROUND = 6;
    static constexpr int16_t IMMUNE_HIT_POINTS = 90;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    void OnRemove(CGameSprite* creature) override;

    // The rounds of stun for h hit points and luck l (0 from 90 on).
    static int32_t Rounds(int16_t hitPoints, int32_t luck);
    // Plays the power words' sound at the creature, here and on the other machines.
    static void PlayPowerWordSound(CGameEffect& effect, CGameSprite* creature);
};

// Web (opcode 157), entangle (154) and grease (158): helpless in a web, or entangled, or on a
// grease pool (entangle and grease end each other). A non-zero second parameter attaches the
// resource as the creature's visual, else the state visual of its kind shows (one message to
// every machine, again only after the creature is sent anew).
class CGameEffectWebHold : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 157;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

class CGameEffectEntangle : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 154;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

class CGameEffectGreasePool : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 158;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Time stop (opcode 231): time stops for everyone but the creature, for what is left of the
// effect's duration (told to every machine). Done at once.
class CGameEffectTimeStop : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 231;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Pause caster (opcode 165): the CASTERHOLD statistic is 1 while it lasts.
class CGameEffectPauseCaster : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 165;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Cannot save or rest (opcode 338): changes nothing when applied; while a party member carries
// one, the game's save check (second parameter 1 or 2) or rest check (0 or 2) refuses, with the
// first parameter as the reason (-1: the default reason).
class CGameEffectCannotSaveOrRest : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 338;
    static constexpr int32_t NO_RESTING = 0;
    static constexpr int32_t NO_SAVING = 1;
    static constexpr int32_t NEITHER = 2;
    static constexpr uint32_t TEXT_NO_SAVING = 0xF00378;
    static constexpr uint32_t TEXT_NO_RESTING = 0xF00372;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;

    // Whether the creature's lists forbid saving (forSaving) or resting: the first such effect in
    // the order timed then equipped for the action's own value, then timed then equipped for 2;
    // reason then holds its first parameter, or the default reason for -1.
    static bool Forbids(const CGameSprite& creature, bool forSaving, uint32_t& reason);
};
