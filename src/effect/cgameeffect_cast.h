// The casting, learning and spell-book effects: a creature casts a spell at another or at a
// point, learns a spell from a scroll, gains or loses an innate ability, gets back or loses
// memorised spells, and loses the use of action-bar buttons, kinds of spells or summoning. The
// one-shot effects end in the pass that applies them; the disabling ones write their flag into
// the active statistics on every pass, so it lasts exactly as long as the effect. The factory
// (CGameEffect::DecodeEffect) makes these classes for their opcodes. Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

// Disable button (144): button flag param2 (0..15) is set while the effect lasts.
QU_EFFECT_CLASS(CGameEffectDisableButton, 144)
// Disable spell kind (145): kind flag param2 (0..3) is set while the effect lasts; on its first
// application a party caster of that book (0 wizard, 1 priest) is told once, unless special is
// set, and the inventory screen, when it is open, keeps the reason for its next item swap.
QU_EFFECT_CLASS(CGameEffectDisableSpellType, 145)
// Cast spell (146): the source object (the creature itself for -1, kept in the effect) casts the
// resource at the creature: param2 0 through its action queue (FORCESPELL with param1), 2 at
// once at caster level param1, anything else at once on the machine that controls the caster.
QU_EFFECT_CLASS(CGameEffectCastSpell, 146)
// Learn spell (147): the resource joins the wizard or priest book when a roll (1 on an easier
// difficulty) does not pass the intelligence's learning chance, which a specialist's own school
// raises by SPECIALIST_BONUS and every other school lowers by it; any other spell becomes an
// innate ability whatever the roll. A party-controlled learner earns the level's experience.
class CGameEffectLearnSpell : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 147;
    static constexpr int32_t SPECIALIST_BONUS = 15;
    static constexpr uint32_t NO_SPECIALISATION = 0x4000;
    static constexpr int MAGE_LEVELS = 9;
    static constexpr int PRIEST_LEVELS = 7;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
// Cast spell at a point (148): param2 not 0 makes the creature cast the resource at the target
// point at once (in range only); 0 queues FORCESPELLPOINT with param1 on the source object.
QU_EFFECT_CLASS(CGameEffectCastSpellPoint, 148)
// Add innate ability (171): the resource becomes an innate ability when such a spell exists.
QU_EFFECT_CLASS(CGameEffectAddInnateAbility, 171)
// Remove innate ability (172): every copy of the innate ability goes.
QU_EFFECT_CLASS(CGameEffectRemoveInnateAbility, 172)
// Remove memorised wizard spells (244): param1 ready entries, from level 9 down and each list
// from its head, are spent (a sorcerer loses a slot of the level for each).
QU_EFFECT_CLASS(CGameEffectRemoveRandomSpell, 244)
// Restore one memorised spell (261): the first spent entry from level param1 down of the book
// param2 (0 wizard, 1 priest) is ready again (a spontaneous caster gets a slot of the level back;
// a level the creature may memorise nothing of stays spent but its quick slots are refreshed).
QU_EFFECT_CLASS(CGameEffectRememorizeSpell, 261)
// Disable summoning (271): SUMMONDISABLE and CASTERHOLD, with param2 1 SUMMONDISABLEACTION too.
QU_EFFECT_CLASS(CGameEffectSummonDisable, 271)
// Enable button (279): clears button flag param2 (0..15) and removes the disabling effects of that
// button (and, with a resource, of that resource); a button number past 15 does nothing and stays.
QU_EFFECT_CLASS(CGameEffectEnableButton, 279)
// Prevent spell-protection effects (291): PREVENTSPELLPROTECTIONEFFECTS is param2.
QU_EFFECT_CLASS(CGameEffectPreventSpellProtectionEffects, 291)
