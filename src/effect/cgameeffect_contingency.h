// The contingency and sequencer effects: a creature carries up to three spells that wait for a
// condition (a contingency) or for its own release (a sequencer). The instance effects keep
// one entry in the contingency or sequencer list of the active statistics on every pass, so the
// entry lasts exactly as long as the effect (a use-once entry, once spent, takes the effect
// with it); while one lasts its source spell cannot take effect on the creature again. The
// start effects open the mage book for the player's choice; the firing effects release the
// sequencers a spell made, at an object or at a point. The factory (CGameEffect::DecodeEffect)
// makes these classes for their opcodes. Main thread only.
#pragma once

#include <cstdint>

#include "effect/ccontingencylist.h"
#include "effect/cgameeffect.h"

// Contingency instance (232): spells resource, resource 2 and 3; the trigger is the row of
// param2's low byte (CONDITIONS); the target the choice of param1 (0 the creature, 1 its last
// hitter, 2 its nearest enemy, anything else the empty selector); the entry's flags are special
// (0x2 the maker casts, 0x4 quietly, 0x8 at any distance), with use-once and portrait icon
// ICON_CONTINGENCY when param3 is not 0. The texts are column 0 of "ContCond" at param2's and of
// "ContTarg" at param1's low 16 bits.
class CGameEffectContingencyInstance : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 232;
    static constexpr int32_t ICON_CONTINGENCY = 75;
    // The text a party-side creature sees when the spell that made the entry is tried on it again.
    static constexpr int32_t STRREF_ALREADY_CARRIED = 0xF0002A;
    // The selectors of a condition's trigger object and of the target choice.
    enum Object : uint8_t { ANY, MYSELF, NEAREST_ENEMY, LAST_HITTER };
    struct CCondition {
        int16_t trigger;
        int32_t parameter; // SPECIAL: the effect's special field
        Object object;
    };
    static constexpr int32_t SPECIAL = INT32_MIN;
    // Rows 0 to 21; every other row has no trigger.
    static const CCondition CONDITIONS[22];

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;

    // The trigger of a condition row, its parameter SPECIAL taken from special.
    static CAITrigger ConditionTrigger(uint32_t row, int32_t special);
    // The selector of a target choice.
    static CAIObjectType TargetSelector(int32_t choice);
    static CAIObjectType Selector(Object object);
    // The spell immunity to the source spell while the entry lasts, when the effect comes from a
    // spell (source type 1) with a name.
    static void KeepSourceSpellOff(const CGameEffect& effect, CGameSprite* creature);
};
// Contingency start (234): opens the mage book for a contingency of at most param1's low byte as
// spell level and param2's low byte spells, of the kind in param2's high 16 bits, for the
// creature (or its puppet master) as the book's selection, and ends; ends at once in a cut scene
// and waits (asking for another pass) while the book is already open.
QU_EFFECT_CLASS(CGameEffectContingencyStart, 234)
// Sequencer instance (256): spells resource, resource 2 and 3, no trigger, no target; use-once
// when param3 is not 0; portrait icon ICON_SEQUENCER. Never cast by its maker, never without the
// range check.
class CGameEffectSequencerInstance : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 256;
    static constexpr int32_t ICON_SEQUENCER = 92;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
// Sequencer start (257): as 234 for a sequencer named by the source resource, the selection the
// creature's own portrait number whatever it is.
QU_EFFECT_CLASS(CGameEffectSequencerStart, 257)
// Sequencer fire (258): the sequencers the resource made, from the previous statistics, are
// released at the effect's target object (nothing when it is gone); ends.
QU_EFFECT_CLASS(CGameEffectSequencerFire, 258)
// Sequencer fire at a point (260): the same at the target point; ends.
QU_EFFECT_CLASS(CGameEffectSequencerFirePoint, 260)
