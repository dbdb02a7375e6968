// CPersistantEffect: an engine that an effect leaves on its creature to act on every tick for as
// long as it lasts: poison, disease and regeneration once a second, an effect file applied again
// and again, a push or pull, colour pulses and glows, a translucency fade, a fiery or electric
// death. CPersistantEffectList: the creature's own list of them (the looks and the deaths);
// CPersistantEffectListRegenerated: the list of the engines that the poison, disease,
// regeneration, repeating and push-pull effects make anew each time the creature's statistics
// are rebuilt, held in the statistics, which lends each engine its pass count so that a new
// engine runs in the phase of the one it replaces. Both lists own their engines. The creature
// runs its own list and then its live statistics' list once per tick and once over a span of
// skipped time (CGameSprite::HandlePersistantEffects). Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "core/list_p.h"

class CGameSprite;

class CPersistantEffect {
  public:
    // The kinds of engine (m_type).
    static constexpr int16_t KIND_BURNINGDEATH = 1;
    static constexpr int16_t KIND_LOOK = 2; // colour pulses and glows, fades
    static constexpr int16_t KIND_POISON = 3;
    static constexpr int16_t KIND_DISEASE = 4;
    static constexpr int16_t KIND_REGENERATION = 5;
    static constexpr int16_t KIND_MOVEMENT = 6;
    static constexpr int16_t KIND_REPEATING = 7;
    // Game ticks in a second.
    static constexpr int32_t TICKS_PER_SECOND = 15;

    virtual ~CPersistantEffect() = default;
    // One step of the engine on its creature: ticks is 1 in ordinary play and the number of
    // ticks skipped when the creature's time is compressed. Sets m_done once it has finished.
    virtual void AIUpdate(CGameSprite* creature, int ticks) = 0;
    // A new engine in the same state (the caller owns it), as a copy of the statistics holding
    // it needs; null for an engine that stays with its list.
    virtual CPersistantEffect* Copy() const { return nullptr; }

    // Puts m_periodCounter in phase with a schedule of m_period seconds that began at the
    // world tick start: 0 for a period of 0 or less.
    void SetPeriodCounter(uint32_t start);
    // Plays the sound at the creature here and on the other machines.
    static void PlaySound(const CResRef& sound, CGameSprite* creature);

    int32_t m_done = 0;          // finished by its own run: removed and deleted after it
    int32_t m_removed = 0;       // ended from outside: removed and deleted without running again
    int16_t m_count = 0;         // the burning deaths' pulses left
    int16_t m_type = 0;          // one of the KIND_ constants
    int32_t m_sourceId = -1;     // the object whose effect made the engine; -1 none
    int16_t m_period = 0;        // seconds (damage family) or ticks (looks) of one period
    int16_t m_periodCounter = 0; // seconds counted in the current period
    int32_t m_tickCounter = 0;   // ticks; the regenerated list sets it to its pass count before each run
};

// The engines that act once a second: poison, disease, regeneration, a repeating effect file.
// A second is due on the tick when the tick counter (which the regenerated list sets to its pass
// count) reaches a multiple of 15; a compressed step of many ticks counts its whole seconds too,
// at most 1000 of them (100 for the effect file). Nothing moves while another creature's time
// stop holds this one (unless it is immune), nor, for all but regeneration, during a cut scene.
class CPersistantEffectDamage : public CPersistantEffect {
  public:
    static constexpr int16_t MODE_ONE_A_SECOND = 0;    // 1 point a second while m_amount is above 0
    static constexpr int16_t MODE_AMOUNT_A_SECOND = 2; // m_periodAmount points a second
    static constexpr int16_t MODE_AMOUNT_A_PERIOD = 3; // m_periodAmount points every m_period seconds
    static constexpr int16_t MODE_DISEASE_SPELL = 11;  // dice and a spell every m_period seconds
    static constexpr int16_t MODE_DISEASE_SPELL_2 = 12;
    static constexpr int32_t MAX_SECONDS_A_STEP = 1000;

    CPersistantEffectDamage() { m_period = 1; }
    void AIUpdate(CGameSprite* creature, int ticks) override;
    // Slows the engine by the factor: mode 2 becomes mode 3 with the amount divided (at least 1)
    // and the period multiplied; any other mode divides m_amount (at least 1) and multiplies the
    // period. A factor of 0 or less changes nothing.
    void SlowPoison(int factor);

    int16_t m_mode = MODE_ONE_A_SECOND;
    int16_t m_amount = -1;      // mode 0: runs while above 0; disease modes 11, 12: the die's sides
    int16_t m_periodAmount = 1; // modes 2, 3: points (or applications) a second or a period
    int32_t m_remaining = 0;    // ticks of life left

  protected:
    // How much the tick counter rises a call (poison 2, one tick ahead of the others).
    virtual int32_t TickStep() const { return 1; }
    // Whether a cut scene holds the engine still.
    virtual bool StopsInCutScene() const { return true; }
    // The most seconds one step performs.
    virtual int32_t MaxSeconds() const { return MAX_SECONDS_A_STEP; }
    // The work of n due seconds.
    virtual void DoSeconds(CGameSprite* creature, int32_t seconds);
    // One second's hit points given (damage, or healing for regeneration).
    virtual void GivePoints(CGameSprite* creature, int32_t points);
    // Whether the seconds of this step stop early (the creature dead, or fully healed).
    virtual bool Stops(CGameSprite* creature) const;
};

class CPersistantEffectPoison : public CPersistantEffectDamage {
  public:
    CPersistantEffectPoison() { m_type = KIND_POISON; }
    CPersistantEffect* Copy() const override { return new CPersistantEffectPoison(*this); }

  protected:
    int32_t TickStep() const override { return 2; }
};

class CPersistantEffectRegeneration : public CPersistantEffectDamage {
  public:
    CPersistantEffectRegeneration() { m_type = KIND_REGENERATION; }
    CPersistantEffect* Copy() const override { return new CPersistantEffectRegeneration(*this); }

  protected:
    bool StopsInCutScene() const override { return false; }
    void GivePoints(CGameSprite* creature, int32_t points) override;
    bool Stops(CGameSprite* creature) const override;
};

// Modes 11 and 12 deal (remaining / 90 + 1) dice of m_amount sides every m_period seconds and cast
// m_resource at the creature, by the engine's source when it is a scriptable object, else by the
// creature itself.
class CPersistantEffectDisease : public CPersistantEffectDamage {
  public:
    CPersistantEffectDisease() { m_type = KIND_DISEASE; }
    CPersistantEffect* Copy() const override { return new CPersistantEffectDisease(*this); }

    CResRef m_resource; // the spell of modes 11 and 12

  protected:
    void DoSeconds(CGameSprite* creature, int32_t seconds) override;
};

// Applies the effect file m_resource to the creature: once a due step in mode 0, m_periodAmount
// times in mode 2, and m_periodAmount times in mode 3 when the step completes a period. The
// effect applied carries the points and handles of the effect that made the engine, copied when
// the engine was made, so the engine never reaches back to an effect that may be gone.
class CPersistantEffectApplyEffect : public CPersistantEffectDamage {
  public:
    static constexpr int32_t MAX_STEPS = 100;

    CPersistantEffectApplyEffect() { m_type = KIND_REPEATING; }
    CPersistantEffect* Copy() const override { return new CPersistantEffectApplyEffect(*this); }

    CResRef m_resource;                          // the effect file
    CPoint m_effectSourcePoint = CPoint(-1, -1); // of the creating effect
    CPoint m_effectTargetPoint = CPoint(-1, -1);
    int32_t m_effectSourceId = -1;
    int32_t m_effectTargetId = -1;

  protected:
    int32_t MaxSeconds() const override { return MAX_STEPS; }
    void DoSeconds(CGameSprite* creature, int32_t seconds) override;

  private:
    void Apply(CGameSprite* creature) const;
};

// A push or pull: every other tick (or once over a compressed step, by as many moves) the
// creature moves m_speed pixels toward its goal (the object m_targetObjectId while it exists,
// else m_point), or away from it in mode 1; mode 2 lands on the goal when it is within reach.
// Held still by another's time stop and outside an area. Never ends by itself.
class CPersistantEffectMove : public CPersistantEffect {
  public:
    static constexpr int16_t MODE_AWAY = 1;
    static constexpr int16_t MODE_TOWARD_AND_STOP = 2;
    // Fixed-point fraction bits of the move.
    static constexpr int RESOLUTION_INC = 10;

    CPersistantEffectMove() { m_type = KIND_MOVEMENT; }
    void AIUpdate(CGameSprite* creature, int ticks) override;
    CPersistantEffect* Copy() const override { return new CPersistantEffectMove(*this); }

    int16_t m_mode = 0;
    int32_t m_speed = 0;
    CPoint m_point;
    int32_t m_targetObjectId = -1;
};

// A translucency fade: each call writes m_value to the creature's translucency, then steps it up
// (direction 2) or down by m_step, ending instead when it would leave 0..255.
class CPersistantEffectFadeEffect : public CPersistantEffect {
  public:
    static constexpr int16_t DIRECTION_UP = 2;

    CPersistantEffectFadeEffect() { m_type = KIND_LOOK; }
    void AIUpdate(CGameSprite* creature, int ticks) override;

    int16_t m_value = 0;
    int16_t m_direction = 0;
    int16_t m_step = 0;
};

// One colour channel of a colour engine.
struct CPersistantColorChannel {
    uint8_t m_target = 0;
    uint8_t m_current = 0;
    uint8_t m_step = 0;
};

// The channels and the first-call step computation the two colour engines share.
struct CPersistantColorChannels {
    // Channel 1 in the low byte.
    uint32_t Packed() const;
    // Each channel's step over the period for the colour-effect type.
    void ComputeSteps(uint8_t effectType, int16_t period);
    // Each channel's current value up (or down) by its step, wrapping.
    void Advance(bool up);

    CPersistantColorChannel m_channels[3];
};

// A colour pulse: over 2 x m_period calls the colour climbs from the current values to the
// targets and falls back (type 1), or the other way (types 0 and 3), then clears the tint.
class CPersistantEffectColorEffect : public CPersistantEffect {
  public:
    CPersistantEffectColorEffect() { m_type = KIND_LOOK; }
    void AIUpdate(CGameSprite* creature, int ticks) override;

    int32_t m_clearAtEnd = 0;
    CPersistantColorChannels m_color;
    uint8_t m_effectType = 0;
};

// A one-way colour ramp over m_period calls (the glow that dissipates: down from the targets for
// types 0 and 3, up for the others), then clears the tint.
class CPersistantEffectColorEffectKSR : public CPersistantEffect {
  public:
    CPersistantEffectColorEffectKSR() { m_type = KIND_LOOK; }
    void AIUpdate(CGameSprite* creature, int ticks) override;

    int32_t m_clearAtEnd = 0;
    CPersistantColorChannels m_color;
    uint8_t m_effectType = 0;
};

// A burning death: the body twitches and greys pulse by pulse down to the charred tint. The base
// does nothing; the fiery and electric deaths differ in their sound and sprite effect.
class CPersistantEffectBurningDeath : public CPersistantEffect {
  public:
    static constexpr uint8_t CHARRED = 75;
    static constexpr uint8_t NO_TINT = 255;

    CPersistantEffectBurningDeath() { m_type = KIND_BURNINGDEATH; }
    void AIUpdate(CGameSprite*, int) override {}
    // A plain burning death with the same state.
    CPersistantEffect* Copy() const override { return new CPersistantEffectBurningDeath(*this); }
    // Appends a fiery (or electric) death engine to the creature's own list. Nothing without a
    // creature.
    static void Start(CGameSprite* creature, bool electric);

    uint8_t m_tint = NO_TINT;
    uint8_t m_tintStep = 0;

  protected:
    // The death's run with its sound and sprite effect.
    void Burn(CGameSprite* creature, const char* sound, uint8_t spriteEffect);
};

class CPersistantEffectFireDeath : public CPersistantEffectBurningDeath {
  public:
    static constexpr int LENGTH_DAMAGE = 2;
    static constexpr int MAX_NUM_DAMAGE = 6;
    void AIUpdate(CGameSprite* creature, int ticks) override;
};

class CPersistantEffectElectricDeath : public CPersistantEffectBurningDeath {
  public:
    static constexpr int LENGTH_DAMAGE = 2;
    static constexpr int MAX_NUM_DAMAGE = 6;
    void AIUpdate(CGameSprite* creature, int ticks) override;
};

// The creature's own list: the looks and the deaths, which are never copied.
class CPersistantEffectList : public CTypedPtrList<CPtrList, CPersistantEffect*> {
  public:
    CPersistantEffectList() = default;
    // Deletes the engines still held.
    ~CPersistantEffectList() override { DeleteAll(); }
    CPersistantEffectList(const CPersistantEffectList&) = delete;
    CPersistantEffectList& operator=(const CPersistantEffectList&) = delete;

    // Runs the engines that were in the list when the pass began, in order, for the ticks: one
    // marked for removal goes without running, one that ends (removed or done) by its run goes
    // after it. Engines added during the pass first run on the next. How many are left.
    int AIUpdate(CGameSprite* creature, int ticks);
    // Ends every engine of the kind; they leave at the next pass.
    void RemoveAllOfType(int16_t type);
    // Slows the running engines of a damage kind (poison, disease, regeneration, repeating) by
    // the factor; nothing for any other kind.
    void SlowPoison(int16_t type, int factor);
    // Deletes every engine and empties the list.
    void DeleteAll();
};

class CPersistantEffectListRegenerated : public CTypedPtrList<CPtrList, CPersistantEffect*> {
  public:
    // Empty, at pass 0.
    CPersistantEffectListRegenerated() = default;
    // Copies of the other list's engines (those that copy), at pass 0.
    CPersistantEffectListRegenerated(const CPersistantEffectListRegenerated& other)
        : CTypedPtrList<CPtrList, CPersistantEffect*>() {
        CopyEngines(other);
    }
    // Deletes the engines held and takes copies of the other list's, in order; the pass count
    // stays this list's own. Nothing when assigned to itself.
    CPersistantEffectListRegenerated& operator=(const CPersistantEffectListRegenerated& other) {
        if (&other == this) return *this;
        ClearAll();
        CopyEngines(other);
        return *this;
    }
    ~CPersistantEffectListRegenerated() override { ClearAll(); }

    // One pass, head to tail over the engines there when it began: each engine not ended is
    // stamped with the pass count and runs; engines ended before the pass, or that end or finish
    // by their run, are deleted. The pass count rises by one, on an empty list too. An engine
    // appended during the pass (an effect file that makes another engine) first runs on the
    // next, so a file that repeats itself cannot keep one pass going for ever.
    void AIUpdate(CGameSprite* creature, int ticks);
    // Ends every engine of the kind; they leave at the next pass.
    void RemoveAllOfType(int16_t type);
    // Slows the running engines of one damage kind (poison, disease, regeneration or repeating;
    // movement never slows) by the factor.
    void SlowPoison(int16_t type, int factor);
    // Deletes every engine and empties the list; the pass count stays.
    void ClearAll() {
        while (!IsEmpty())
            delete RemoveHead();
    }

    int32_t m_passCounter = 0;

  private:
    void CopyEngines(const CPersistantEffectListRegenerated& other) {
        for (POSITION pos = other.GetHeadPosition(); pos != nullptr;) {
            const CPersistantEffect* engine = other.GetNext(pos);
            if (CPersistantEffect* copy = engine != nullptr ? engine->Copy() : nullptr) AddTail(copy);
        }
    }
};
