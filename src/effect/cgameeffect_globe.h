// The protections other code consults: the minor and shield globes (read by the effect
// admission and the spells), stone skins and golem stone skins (spent by the damage opcode), the
// chaos shield and the seven eyes (protective eyes, each a spell state with an innate ability,
// shown as two rotating visual effects). Each writes its statistic on every pass it stays
// listed; a dead creature loses all but the minor globe and the chaos shield. Also the helper
// the state visuals of these and the senses opcodes share. Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

// Shows a state visual (a CMessageVisualEffect kind) on the creature: the visual message with
// value 1 goes to every machine unless the creature already shows the kind and is not asked to
// send its visuals again. Nothing for a null creature or a kind out of range.
void ShowStateVisual(CGameSprite* creature, uint8_t kind);

// Minor globe (opcode 155): MINORGLOBE := 1; second parameter not 0: the resource (when one is
// named) as an overlay, else the minor-globe visual. Also on a dead creature. 1.
class CGameEffectMinorGlobe : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 155;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Shield globe (opcode 156): as the minor globe with SHIELDGLOBE and its own visual; a dead
// creature ends it. 1.
class CGameEffectShieldGlobe : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 156;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Stone skins (opcode 218): the first parameter is the number of skins left; the first pass adds
// the dice (each ((15 random bits x size) >> 15) + 1, without luck) into it once. STONESKINS :=
// the skins; none left ends it. Portrait icon: the special field, else ICON. A false-colour
// animation turns to stone (palette range 72 on the seven body ranges, listed so the other
// machines see it). Reads dice while its second parameter is not 0, else a level range. Taking
// it off plays STONE_SOUND and asks the next pass to restore the colours. 1.
class CGameEffectStoneSkins : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 218;
    static constexpr int32_t ICON = 80;
    static constexpr const char* STONE_SOUND = "EFF_E02";
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int UsesDice() const override { return m_param2; }
    int ApplyEffect(CGameSprite* creature) override;
    void OnRemove(CGameSprite* creature) override;
    // The stone colouring of a living skinned creature (icon aside).
    static void TurnToStone(CGameSprite* creature);
    // The sound (played through the effect taken off) and the colour restoring.
    static void EndStone(CGameEffect& effect, CGameSprite* creature);
};

// Golem stone skins (opcode 314): STONESKINSGOLEM := the first parameter; 0 or a dead creature
// ends it; else icon 80 and the stone colouring. Taking it off as stone skins. 1.
class CGameEffectStoneSkinsGolem : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 314;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    void OnRemove(CGameSprite* creature) override;
};

// Chaos shield (opcode 299): CHAOSSHIELD := the first parameter (its strength); a strength above
// 0 shows icon ICON_STRONG when the second parameter is 0, else ICON_WEAK. 1.
class CGameEffectChaosShield : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 299;
    static constexpr int32_t ICON_STRONG = 163;
    static constexpr int32_t ICON_WEAK = 162;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Seven eyes, the eyes' visual (opcode 336): the first parameter counts the eyes left (each
// seven-eyes effect that ends lowers it); at 0 or on a dead creature it ends. Otherwise two
// overlays named from the first six characters of the resource, the digit 1 or 2 and the
// letter 'A' - 1 + eyes left. Waits while the creature is in no area. 1.
class CGameEffectSevenEyesRun : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 336;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
