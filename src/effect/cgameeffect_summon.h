// The summoning effects: summon a named creature (opcode 67), the random summons from a summoning
// table (opcodes 127 and 331, for a creature and for a door, container or region that received
// one) and the unsummon that takes a creature out of the game (opcode 68), which every timed
// summon leaves on its creature. The player's side summons within the two limits of "SUMMLIMT",
// counted over the game's allies list, which its summons join. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "effect/cgameeffect.h"

class C2DArray;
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
    static constexpr int32_t TRIGGER_SUMMONED = 151;
    // The second parameter's placements and sides: beside the summoner (3, 4), and the mode that
    // turns the creature against its summoner's side (5).
    static constexpr int32_t MODE_BESIDE = 3;
    static constexpr int32_t MODE_BESIDE_KEEP = 4;
    static constexpr int32_t MODE_OPPOSITE = 5;
    // The rows of "SUMMLIMT" and the creatures the celestial limit counts.
    static constexpr const char* LIMIT_CELESTIAL = "CELESTIAL";
    static constexpr const char* LIMIT_NORMAL = "NORMAL";
    // The arguments of the too-many-summoned feedback.
    static constexpr int FEEDBACK_CELESTIAL = 1;
    static constexpr int FEEDBACK_NORMAL = 0;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Makes the creature its resource names at the open cell nearest the target point (beside
    // the summoner for parameter 2 of 3 or 4), on a side the summoner's allegiance and parameter 2
    // choose, with its summoning visual, an unsummon for when the effect's time runs out (none for
    // a permanent effect), a facing and the summoned trigger; then the effect is done. A limited
    // summoner (IsLimited) at a limit gets the too-many-summoned feedback, and the effect is done
    // with nothing made. Waits (not done) while the summoner stands in no area or the creature
    // cannot be made. Always 1.
    int ApplyEffect(CGameSprite* summoner) override;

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

    // -- What every summon shares.
    // Whether the summoner's summons count against the limits: a party member, or a copy of a
    // creature (its puppet master statistic is not -1).
    static bool IsLimited(CGameSprite* summoner);
    // The limit check before a limited summoner's summon of the named resource: true, after the
    // feedback, when the celestial limit refuses a celestial resource or the normal limit is
    // reached. With both, the normal limit is checked (and told) even after a celestial refusal.
    static bool LimitRefuses(CGameSprite* summoner, const CResRef& resource, bool both);
    // The unsummon a summoned creature gets: opcode 68 waiting the seconds left of an effect
    // whose absolute expiry is duration (unsigned, so an expiry already past waits very long),
    // then permanent, with its text shown. The caller owns it; null only when the factory fails.
    static CGameEffect* MakeExpiry(int32_t duration);
    // Makes the creature an ally of the party: on the allies list, allegiance EA_ALLY, and, with
    // clearWorth, worth no experience.
    static void MakeAlly(CGameSprite* creature, bool clearWorth);
    // Puts the creature into the area at the cell's corner, on the back list when it lies dead,
    // and gives it the summoning visual.
    static void PlaceAtCell(CGameSprite* creature, CGameArea* area, const CPoint& cell, const CResRef& visual);
    // The search-map cell under a point in area pixels.
    static CPoint CellOf(const CPoint& point);
    // A facing 0..15 from bits 11 to 14 of a 15-bit draw.
    static int16_t RandomFacing();
};

class CGameEffectRandomSummon : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 127;
    static constexpr int32_t OPCODE_CREATURE_TABLE = 331;
    static constexpr int32_t TRIGGER_SUMMONED = CGameEffectSummon::TRIGGER_SUMMONED;
    static constexpr const char* SOUND_DONE = "EFF_M13";
    // Draws that make no creature in a row before the summon gives up (a table whose creatures
    // all fail to load would draw for ever).
    static constexpr int MAX_FAILED_DRAWS = 32;
    // Creatures one summon makes at most, whatever count its dice or data ask for.
    static constexpr int MAX_CREATURES = 64;
    static constexpr uint8_t PERSONAL_SPACE = 4;
    // Special bit 1: the count is the preset word at 0xC0 rather than dice.
    static constexpr int32_t SPECIAL_PRESET_COUNT = 0x2;

    using CGameEffect::CGameEffect;
    CGameEffectRandomSummon() = default;
    // The effect of the record (an area object's copy of the effect it received).
    explicit CGameEffectRandomSummon(const CGameEffectBase& record);
    // Creatures drawn from a summoning table (a fixed one by parameter 2 while special is 0, else
    // the "SMTABLES" table of parameter 2, or the 2DA the resource names) until the count in
    // parameter 1 is used up (lowered by 1 for special 1, else by each creature's experience
    // statistic; fixed once, on the first application, from the dice or the preset word), each
    // placed at the open cell nearest the target point on the summoner's side or the other as
    // the table says, with the summoning visual, the summoned trigger and an unsummon unless the
    // effect is permanent. A limited summoner is checked before the first and between creatures.
    // Then the target point's visual, or the "EFF_M13" sound at the summoner. Waits while the
    // summoner stands in no area; otherwise done. Always 1.
    int ApplyEffect(CGameSprite* summoner) override;
    // The random summon of a source that is no creature: as ApplyEffect without limits, the dice
    // rolled on the first application whenever special is set, the count lowered by 1 for any
    // special not 0, a source that is no creature counting as evil, no experience cleared, and
    // the "EFF_M13" sound at the source at the end. Sets the done flag. 1.
    int ApplyEffectNoSprite(CGameAIBase* source);
    CGameEffect* Copy() override;
    // The "EFF_M13" sound at the source, here and on every other machine.
    static void PostDoneSound(int32_t sourceId);
    // Both opcodes read the block's dice pair as dice, so 127 keeps the count its data give.
    int UsesDice() const override { return 1; }

  private:
    // The table and side of the record; fixes the count on the first application (with the
    // preset word when preset is allowed and asked for). The table is the rule tables' or
    // named, which the caller keeps for the pass.
    const C2DArray* ChooseTable(C2DArray& named, bool& opposite, bool presetAllowed);
    // Draws a row of the table, takes the visuals the record lacks from it, and makes its
    // creature (null when it cannot be made).
    CGameSprite* Draw(const C2DArray& table);
    // After placing: spends the creature's share of the count (1, or its worth and at least 1),
    // gives it an unsummon unless the effect is permanent, turns it a random way and sends the
    // summoned trigger from the source.
    void Settle(CGameSprite* creature, bool countsOne, CGameAIBase* source);
};

// Unsummon (opcode 68): takes a creature that is not in the party out of the game, with a visual.
class CGameEffectUnsummon : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 68;
    // The visual of an unsummon that names none.
    static constexpr const char* DEFAULT_VISUAL = "SPGFLSH1";

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // A party member is left alone and the effect ends once it stands in an area; a creature in
    // no area waits. Otherwise the resource's visual (DEFAULT_VISUAL for none) plays at the
    // creature here and on the other machines, the creature is asked to leave the game at its
    // next update, and the effect is done. Always 1.
    int ApplyEffect(CGameSprite* creature) override;
    // The effect's text (as every effect shows it) only when parameter 1 is 1, as it is on the
    // unsummon a summon leaves.
    void DisplayString(CGameSprite* creature) override;
};
