// The summoning effects as far as doors, containers and regions use them: the random summon of an
// object that is no creature (opcodes 127 and 331) and the summoning visual a newly made creature
// gets (opcode 67). The factory makes both classes for their opcodes.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "effect/cgameeffect.h"

class CGameAIBase;
class CGameArea;
class CGameSprite;

class CGameEffectSummon : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 67;
    static constexpr int32_t OPCODE_SUMMON_DISABLE = 271;
    static constexpr int32_t OPCODE_VISUAL_EFFECT = 215;
    // The flash a named summoning visual plays when its delay is over.
    static constexpr const char* FLASH = "SPGFLSH1";

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;

    // The projectile that stands for a summoning without a named visual, and the height at
    // which a summoning visual plays.
    static constexpr uint16_t PROJECTILE_NO_VISUAL = 144;
    static constexpr int32_t PROJECTILE_NO_VISUAL_HEIGHT = 30;
    static constexpr int32_t VISUAL_HEIGHT = 32;

    // The summoning visual of a creature just made at the search-map cell. Without a visual
    // name the creature fires the plain summoning projectile at itself (here and, through a
    // message, on the other machines) and nothing else happens. Otherwise the creature cannot
    // act for the visual's stun time (a summon-disable effect until then), flashes once the
    // visual's delay is over (a visual-effect effect waiting until then), and the visual plays
    // at the cell's corner here and on the other machines. Nothing without an area or a
    // creature. The delay and stun of each named visual, in ticks; a name not listed has neither.
    static void ApplyVisualEffect(const CResRef& visual, const CPoint& cell, CGameSprite* creature, CGameArea* area);
    // The visual at the area point for the creature, here and on the other machines.
    static void ApplyVisualEffectArea(const CResRef& visual, const CPoint& point, CGameSprite* creature,
                                      CGameArea* area);
    struct CVisualTiming {
        const char* name;
        int32_t delay;
        int32_t stun;
    };
    static CVisualTiming VisualTiming(const CResRef& visual);
};

class CGameEffectRandomSummon : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 127;
    static constexpr int32_t TRIGGER_SUMMONED = 151;
    static constexpr const char* SOUND_DONE = "EFF_M13";
    // Draws that make no creature in a row before the summon gives up (a table whose creatures
    // all fail to load would draw for ever).
    static constexpr int MAX_FAILED_DRAWS = 32;
    static constexpr uint8_t PERSONAL_SPACE = 4;

    using CGameEffect::CGameEffect;
    CGameEffectRandomSummon() = default;
    // The effect of the record (an area object's copy of the effect it received).
    explicit CGameEffectRandomSummon(const CGameEffectBase& record);
    // The random summon of a source that is no creature: creatures drawn from a summoning table
    // (by parameter 2, or the special's table list, or the 2DA the resource names) until the
    // count (parameter 1, dice added on the first application when special is set) is used up,
    // each placed at the open cell nearest the target point, on the source's side or the other
    // as the table says (a source that is no creature counts as evil), with the summoning visual,
    // the summoned trigger and an expiry unless the effect is permanent; then the "EFF_M13" sound
    // at the source. Sets the done flag. 1.
    int ApplyEffectNoSprite(CGameAIBase* source);
    CGameEffect* Copy() override;
    // Reads dice while m_special is not 0, which the factory makes so for 331 (bit 0); one made
    // for 127 keeps the block's special value.
    int UsesDice() const override { return m_special; }
};
