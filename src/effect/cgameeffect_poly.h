// The opcodes that change what a creature looks like, and one of them also what it is: polymorph
// into the form of another creature file (135; in its full mode also that form's armour class,
// attacks, resistances, strength and dexterity; with no resource it ends polymorphs), the sex of
// a character animation (71), another animation id (53) and the overrides of one animation
// property: infravision, blood colour or the footprint (342).
//
// Polymorph and animation change keep their own state in the record, so it is saved and copied
// with them: the third parameter (record word 0x58) holds the personal space of the new
// animation as measured on the first application, the fourth (0x5C, polymorph only) the form's
// animation id. They never put the creature's own animation back themselves: their removal asks
// the creature's next effect pass to rebuild the animation from the creature file.
//
// An id no animation type knows leaves the creature on the animation it shows; a creature file
// that cannot be read ends the polymorph with nothing changed. Main thread only.
#pragma once

#include "effect/cgameeffect.h"

// Animation change (opcode 53): the low 16 bits of the first parameter are the new animation id.
// Second parameter 1: the caster's own animation id is taken when the effect is added; 2: every
// other animation change on the creature is removed first. Timing 1 writes the creature file's
// animation id and ends, so the change stays after the removal.
class CGameEffectAnimationChange : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 53;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Rebuilds the animation (ready sequence, equipment appearance taken off and put back on,
    // the footprint moved when its size changes, the creature placed again where it stands) and
    // tells the other machines; nothing once the id is shown. 1.
    int ApplyEffect(CGameSprite* creature) override;
    // With the second parameter 1 and a creature as its source, the first parameter becomes that
    // creature's file animation id (all 32 bits); any other source leaves it as it is.
    void OnAddSpecific(CGameSprite* creature) override;
    // Asks the next effect pass to bring back the creature file's animation.
    void OnRemove(CGameSprite* creature) override;
};

// Sex change (opcode 71), only on character animations (ids 0x5000-0x6FFF; bit 0x10 the female
// body): second parameter 0 toggles the body (two toggles in one pass cancel; SEXCHANGED marks
// the toggled state), 1 sets it from the first parameter (1 male, 2 female, GENDER taken as
// given). The GENDER of the current and live identity follows; with timing 1 also the identity
// the creature file keeps and the file's animation id, and the effect ends.
class CGameEffectSexChange : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 71;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Any other animation ends the effect at once with nothing changed. Walking speed survives
    // the new animation. 1.
    int ApplyEffect(CGameSprite* creature) override;
    // The body and GENDER of the creature file's animation id come back (nothing on an animation
    // that is no character's).
    void OnRemove(CGameSprite* creature) override;
};

// Polymorph (opcode 135) into the creature file named by the resource: second parameter 0 is
// the full mode (the form's looks and its statistics, the attack and spell buttons disabled),
// any other the looks only. An empty resource removes the other polymorphs of the same second
// parameter, destroys the weapon a create-weapon effect left in slot 34 and ends.
class CGameEffectPolymorph : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 135;
    // The creature file type.
    static constexpr int CREATURE_RESOURCE_TYPE = 1009;
    // The statistics a full-mode form gives the creature; every other one stays its own.
    static constexpr short FORM_STATS[] = {2,  3,  4,  5,  6,  8,  14, 15, 16, 17, 18,
                                           19, 20, 21, 22, 23, 24, 36, 37, 40, 73, 74};
    // The action-bar buttons and spell kinds a full-mode form disables.
    static constexpr int DISABLED_BUTTONS[] = {2, 3, 4, 5};
    static constexpr int DISABLED_SPELL_TYPES[] = {0, 1};

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Reads the form's file and builds a temporary creature of it on every application (the
    // full mode writes the statistics anew each pass; the looks-only mode returns at once while
    // the form is shown). The first application measures the form and moves the footprint; a
    // changed look drops a walking creature's path when the footprint changes, keeps the
    // sequence's frame and the walking speed, and tells the other machines. 1.
    int ApplyEffect(CGameSprite* creature) override;
    // Asks the next effect pass to bring back the creature file's animation.
    void OnRemove(CGameSprite* creature) override;
};

// Override animation (opcode 342), by the second parameter: 1 the infravision visibility, 2 the
// blood colour, 4 the personal space, each to the first parameter's low byte while the effect
// is applied (the effect pass clears the overrides before every rebuild). The personal space
// moves the footprint once, on the first application.
class CGameEffectOverrideAnimation : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 342;
    static constexpr int32_t OVERRIDE_INFRAVISION = 1;
    static constexpr int32_t OVERRIDE_COLOR_BLOOD = 2;
    static constexpr int32_t OVERRIDE_PERSONAL_SPACE = 4;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    // A footprint override that is marked on the map goes back to the animation's own size, and
    // every override ends with it.
    void OnRemove(CGameSprite* creature) override;
};
