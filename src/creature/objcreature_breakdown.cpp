// What the character record says about a creature's numbers (the armour-class, hit-point,
// THAC0 and damage texts, each line a source of the value), and the rating by which the
// inventory tells whether an item would make the creature better or worse.
#include <algorithm>
#include <cstddef>
#include <memory>

#include "app/Quorin.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "creature/ccreaturefile.h"
#include "creature/ccreaturefileheader.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "creature/objcreature_combat.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "rules/cruletables.h"

namespace {

using Fields = CItemAbilityFields;
using D = CDerivedStats;
constexpr int16_t SLOT_SHIELD = CGameSpriteEquipment::SLOT_SHIELD;
constexpr int16_t SLOT_FIST = CGameSpriteEquipment::SLOT_FIST;
constexpr int16_t SLOT_WEAPON = CGameSpriteEquipment::SLOT_WEAPON;
constexpr int16_t SLOTS = CGameSpriteEquipment::SLOTS;
// Weapons of this type get two lines of their own in the weapon breakdown, from the fist to-hit
// and fist damage statistics.
constexpr uint16_t ITEM_TYPE_HANDTOHAND = 28;

// The labels (engine strings and talk-table strings).
constexpr unsigned int HP_CURRENT = 15729891;
constexpr unsigned int HP_MAXIMUM = 15729895;
constexpr unsigned int HIT_POINTS = 15729660;
constexpr unsigned int CLASS_PREFIX = 15729548;
constexpr unsigned int BONUS = 15729499;
constexpr unsigned int THAC0 = CGameSprite::BREAKDOWN_BASE_THAC0;
constexpr unsigned int BONUS_THAC0 = 15729858;
constexpr unsigned int DEXTERITY_AC = 15729587;
constexpr unsigned int STRENGTH_TO_HIT = 14042;
constexpr unsigned int DEXTERITY_MISSILE = 14024;
constexpr unsigned int MISSILE = 15729752;
constexpr unsigned int PROFICIENCY = 15729784;
constexpr unsigned int DICE_SEPARATOR = 15729204;
constexpr unsigned int NO_DAMAGE = 15728871;
constexpr unsigned int STRENGTH_DAMAGE = 15729850;
constexpr unsigned int MAIN_HAND = 15729853;
constexpr unsigned int OFF_HAND = 15729852;
constexpr unsigned int STYLE_AC = 15729462;
constexpr unsigned int AC_BY_TYPE = 15729463;
// The order must match the four consecutive statistics that start at OFFSET_ACCRUSHINGMOD, because
// one index walks both.
constexpr unsigned int AC_TYPES[4] = {15729447, 15729448, 15729449, 15729450};
constexpr unsigned int NATURAL_AC = 15729890;
constexpr unsigned int ITEM_THAC0 = CGameSprite::BREAKDOWN_ITEM_THAC0;
constexpr unsigned int BLESS = 15729973;
constexpr unsigned int AID = 15729974;
constexpr unsigned int AID_HP = 15729452;

// The creature-file flag that hides the hit points, and the spell state that does.
constexpr uint32_t FLAG_HIDE_HIT_POINTS = 0x1000;
constexpr unsigned int STATE_HIDDEN_HIT_POINTS = 35;
constexpr uint32_t STATE_BLIND = 0x40000;
constexpr uint32_t STATE_BLESSED = 0x800000;
constexpr uint32_t STATE_AIDED = 0x8000000;
constexpr int BLIND_STATE_DESCRIPTION = 8;
// Printed with a plus in the armour-class and THAC0 texts alike, since a higher number is worse in
// both.
constexpr int BLIND_PENALTY = 4;

constexpr int32_t OPCODE_AC = 0;
constexpr int32_t OPCODE_THAC0 = 54;
constexpr int32_t OPCODE_DAMAGE_MOD = 73;
constexpr int32_t OPCODE_BLINDNESS = 74;
constexpr int32_t OPCODE_AID = 129;
constexpr int32_t OPCODE_BLESS = 130;
constexpr int32_t OPCODE_POLYMORPH = 135;
// The m_param2 of an armour-class effect that sets the natural value instead of adding to it;
// among items and timed effects the lowest such value is shown.
constexpr int32_t AC_SET_NATURAL = 16;
constexpr int32_t THAC0_SET = 1;
// Takes m_param1 as a percentage of the THAC0 in the creature file, while THAC0_SET takes it as
// the new value itself.
constexpr int32_t THAC0_PERCENT = 2;
// Where a creature file keeps the armour class the record screen starts from.
constexpr size_t CREATURE_FILE_ARMOR_CLASS =
    offsetof(CCreatureFileImageHeader, m_stats) + offsetof(CCreatureFileHeader, m_armorClassEffective);

using combat::Cell;
using combat::Rules;

CString Label(unsigned int strref) { return CKorvanEngine::FetchString(strref); }
// The pointer belongs to the string passed in, so C(Label(x)) is good just until the end of the
// full expression that makes the temporary, which covers a Format call but not a stored pointer.
const char* C(const CString& text) { return static_cast<const char*>(text); }

// "<first>: <value>" with the sign the value's sign asks for: "%+d" for a positive one.
// Values are summed and negated in 64 bits: the statistics and cells are 32-bit words an effect
// or a table may fill to their limits.
CString Signed(const char* before, const CString& label, int64_t value, const char* after = "") {
    CString text;
    // A negative value brings its own minus and zero stays bare, so the plus is asked for above
    // zero alone: 2 prints as "+2", -2 as "-2" and 0 as "0".
    text.Format(value > 0 ? "%s%s: %+lld%s" : "%s%s: %lld%s", before, C(label), static_cast<long long>(value), after);
    return text;
}

// The lines the breakdown collects in off-hand mode, joined at the end.
struct Lines {
    // Lines from Thac0Line begin with a newline because they follow a base line; lines from
    // DamageLine end with one because they open the damage text. A new line must keep to the side
    // it is added to.
    CString mainThac0;
    CString offThac0;
    CString mainDamage;
    CString offDamage;
    // Has to be settled before the first BothThac0 or BothDamage call, because a line added
    // earlier is not copied to the off-hand text afterwards.
    bool offhandMode = false;
    void BothThac0(const CString& line) {
        mainThac0 += line;
        if (offhandMode) offThac0 += line;
    }
    void BothDamage(const CString& line) {
        mainDamage += line;
        if (offhandMode) offDamage += line;
    }
};

// A THAC0 line of a to-hit bonus b: shown as the change -b.
CString Thac0Line(const CString& label, int64_t bonus) { return Signed("\n", label, -bonus); }

// A damage line of a bonus as it is.
CString DamageLine(const CString& label, int64_t bonus) { return Signed("", label, bonus, "\n"); }

// The dice of an ability as the damage text shows them; false when it has no dice.
bool DiceLine(const CString& name, const Fields& ability, CString& out) {
    // Both numbers must be zero for the ability to count as diceless; on false the caller's string
    // is left as it was and the caller picks another text.
    if (ability.m_diceCount == 0 && ability.m_diceSize == 0) return false;
    const CString separator = Label(DICE_SEPARATOR);
    // The sign is written as a spaced operator, so a negative bonus is negated before printing: 1
    // die of 6 with -2 ends in "6 - 2", and a bonus of 0 prints the dice alone.
    const int32_t bonus = ability.m_damageBonus;
    if (bonus > 0)
        out.Format("%s: %d%s%d + %d\n", C(name), ability.m_diceCount, C(separator), ability.m_diceSize, bonus);
    else if (bonus < 0)
        out.Format("%s: %d%s%d - %d\n", C(name), ability.m_diceCount, C(separator), ability.m_diceSize, -bonus);
    else
        out.Format("%s: %d%s%d\n", C(name), ability.m_diceCount, C(separator), ability.m_diceSize);
    return true;
}

// The proficiency level the breakdown reads for an item: its active points, or its proficiency
// when it has none.
int32_t ItemProficiency(CGameSprite& sprite, CItem* item) {
    const int32_t active = sprite.GetActiveProficiency(item->GetProficiencyType());
    // Zero active points lead to the second lookup, so a result of 0 means that both sources gave
    // nothing. Callers use that 0 as "untrained".
    return active != 0 ? active : sprite.Proficiencies(item);
}

// The equipping effects of an item, each made, looked at and destroyed.
template <class Visit> void ForEachEquippingEffect(CItem* item, Visit visit) {
    // A null item, a failed Demand or an absent resource simply yields no effects, so callers may
    // pass a slot's content without testing it.
    if (item == nullptr || !item->Demand()) return;
    const CResItem* res = item->GetRes();
    if (res == nullptr) return;
    const int count = res->GetEquipedEffectNo();
    for (int k = 0; k < count; ++k) {
        const Item_effect_st* stored = res->GetEquipedEffect(k);
        if (stored == nullptr) continue;
        // The stored block is const and belongs to the resource, while DecodeEffect takes a
        // pointer it could write through, so it is handed a copy.
        Item_effect_st block = *stored;
        // The effect is freed at the end of the pass, so a visitor must copy what it needs and not
        // keep the reference.
        std::unique_ptr<CGameEffect> effect(CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
        if (effect == nullptr || effect->m_timing != CGameEffect::EFFECTTYPE_EQUIPED) continue;
        visit(*effect);
    }
}

// The armour class a creature resource's file gives; false when it cannot be read.
bool CreatureFileArmorClass(const CResRef& name, int32_t& out) {
    CCreatureFile file(name);
    CByteReader reader(file.GetData(), file.GetDataSize());
    // Both bytes of the field must lie inside the file before the reader moves there; a short or
    // absent file returns false with the output untouched.
    if (!reader.Contains(CREATURE_FILE_ARMOR_CLASS, 2)) return false;
    reader.Skip(CREATURE_FILE_ARMOR_CLASS);
    // Armour class can be below zero, so the word is taken as signed: 0xFFFE becomes -2, not
    // 65534.
    out = static_cast<int16_t>(reader.U16());
    return reader.Ok();
}

// The selected weapon's lines: its to-hit sources (S, the running sum, against stat 84), its
// dice and damage bonuses, the off-hand weapon's, and the fighting style's.
void WeaponBreakdown(CGameSprite& sprite, CItem* weapon, const CString& name, const Item_ability_st& ability,
                     CItem* launcher, Lines& lines, CString& acText, int64_t itemDamage) {
    const CRuleTables* rules = Rules();
    CDerivedStats& stats = sprite.m_derivedStats;
    const CDerivedStats& bonus = sprite.m_bonusStats;
    CGameSpriteEquipment& equipment = sprite.m_equipment;
    const Fields fields = Fields::Of(ability);
    const Item_ability_st* shot = launcher != nullptr ? launcher->GetAbility(0) : nullptr;
    const Fields shotFields = shot != nullptr ? Fields::Of(*shot) : Fields();
    // The flags of the attack and of the launcher's first ability are joined, so a strength flag
    // on either one brings in the strength lines.
    const uint32_t flags = fields.m_flags | shotFields.m_flags;
    const bool ranged = fields.m_type == Fields::TYPE_RANGED || fields.m_type == Fields::TYPE_LAUNCHER;
    const bool handToHand = weapon->GetItemType() == ITEM_TYPE_HANDTOHAND;
    const CString bonusLabel = Label(BONUS);
    // Sum of the to-hit bonuses accounted for so far, positive meaning better. It is compared with
    // the right-hand THAC0 statistic further down, so a source put in a line but not in the sum
    // shows up again in the remainder.
    int64_t sum = 0;

    if (handToHand) {
        const int64_t fist = stats.GetAtOffset(D::OFFSET_FISTTHAC0BONUS);
        CString line;
        // The bonus is shown as a THAC0 change, so the sign turns: a fist bonus of 2 prints "-2",
        // and one of -2 prints "+2" through the second format.
        line.Format(fist > 0 ? "\n%s %s: %lld" : "\n%s %s: %+lld", C(name), C(bonusLabel),
                    static_cast<long long>(-fist));
        if (fist != 0) lines.mainThac0 += line;
        sum += fist;
    }
    // Ordinary and exceptional strength come from separate tables and are added in 64 bits, so two
    // extreme cells cannot overflow.
    const int64_t strengthHit = int64_t{Cell(&CRuleTables::m_strengthModifiers, CRuleTables::STRENGTH_COLUMN_TO_HIT,
                                             stats.GetAtOffset(D::OFFSET_STR))} +
                                Cell(&CRuleTables::m_strengthExtraModifiers, CRuleTables::STRENGTH_COLUMN_TO_HIT,
                                     stats.GetAtOffset(D::OFFSET_STREXTRA));
    // Bit 0x1 brings strength to both the to-hit and the damage lines, 0x8 to to-hit alone and 0x4
    // to damage alone, as the matching test near the end of this function shows.
    if ((flags & (0x1 | 0x8)) != 0) {
        if (strengthHit != 0) lines.mainThac0 += Thac0Line(Label(STRENGTH_TO_HIT), strengthHit);
        sum += strengthHit;
    }
    if (ranged) {
        const int32_t dexterity = Cell(&CRuleTables::m_dexterityModifiers, CRuleTables::DEXTERITY_COLUMN_MISSILE,
                                       stats.GetAtOffset(D::OFFSET_DEX));
        const int32_t missile = stats.GetAtOffset(D::OFFSET_MISSILETHAC0BONUS);
        if (dexterity != 0) lines.mainThac0 += Thac0Line(Label(DEXTERITY_MISSILE), dexterity);
        if (missile != 0) lines.mainThac0 += Thac0Line(Label(MISSILE), missile);
        sum += int64_t{dexterity} + missile;
        // With a launcher the shot's own to-hit bonus is named here. Without one, a thrown
        // weapon's bonus is left to the remainder, which is printed under the same weapon name.
        if (launcher != nullptr) {
            if (fields.m_toHitBonus != 0) lines.mainThac0 += Thac0Line(name, fields.m_toHitBonus);
            sum += fields.m_toHitBonus;
        }
    }
    if (const int32_t hit = static_cast<int16_t>(bonus.GetAtOffset(D::OFFSET_HITBONUS)))
        lines.mainThac0 += Thac0Line(bonusLabel, hit);
    // For a launched shot, skill and race are judged by the launcher and not by the ammunition.
    CItem* trained = launcher != nullptr ? launcher : weapon;
    const int32_t p = ItemProficiency(sprite, trained);
    const uint8_t classId = sprite.m_liveTypeAI.GetClass();
    // The table gives a to-hit bonus, but the unskilled value is a THAC0 change and is negated to
    // match: a change of 2 becomes a bonus of -2, which Thac0Line prints as "+2".
    const int64_t proficiencyHit =
        p != 0 ? Cell(&CRuleTables::m_weaponSpecialization, CRuleTables::SPECIALIZATION_COLUMN_HIT, p)
               : (rules != nullptr ? -int64_t{rules->ClassZeroSkillTHAC0Bonus(classId, sprite.GetKit())} : 0);
    if (proficiencyHit != 0) lines.mainThac0 += Thac0Line(Label(PROFICIENCY), proficiencyHit);
    sum += proficiencyHit;
    if (rules != nullptr) {
        // The racial bonus depends on the trained item's proficiency type, so it too follows the
        // launcher when there is one.
        const int32_t race = rules->GetRaceTHAC0Bonus(trained->GetProficiencyType(), sprite.m_liveTypeAI.m_race);
        CString raceName;
        rules->GetRaceStringMixed(sprite.m_liveTypeAI.m_race, raceName);
        if (race != 0) lines.mainThac0 += Thac0Line(raceName, race);
        sum += race;
    }
    if (launcher != nullptr) {
        if (shotFields.m_toHitBonus != 0)
            lines.mainThac0 += Thac0Line(Label(launcher->GetGenericName()), shotFields.m_toHitBonus);
        // On this path no remainder line is made; the sum goes on to the main-hand total in
        // off-hand mode.
        sum += shotFields.m_toHitBonus;
    } else if (const int64_t rest = stats.GetAtOffset(D::OFFSET_THAC0BONUSRIGHT) - sum) {
        // What the statistic holds beyond the named sources is credited to the weapon: with a
        // statistic of 5 and a sum of 3, the rest is 2 and the line reads "-2".
        lines.mainThac0 += Thac0Line(name, rest);
    }

    // Damage: the dice, then the bonuses.
    CString dice;
    // An attack without dice may still have a text of its own from ParseAbilityHeader; if that
    // returns 0 too, the line says there is no damage.
    if (!DiceLine(name, fields, dice)) {
        CString header;
        if (sprite.ParseAbilityHeader(C(name), C(Label(DICE_SEPARATOR)), weapon, equipment.m_selectedWeaponAbility,
                                      &ability, header) != 0)
            dice = header + "\n";
        else
            dice.Format("%s: %s\n", C(name), C(Label(NO_DAMAGE)));
    }
    lines.mainDamage += dice;
    if (const int32_t right = bonus.GetAtOffset(D::OFFSET_DAMAGEBONUSRIGHT))
        lines.mainDamage += DamageLine(bonusLabel, right);
    // Level 0 reads no damage row here; lack of skill is shown in the to-hit lines instead.
    if (p != 0) {
        if (const int32_t special =
                Cell(&CRuleTables::m_weaponSpecialization, CRuleTables::SPECIALIZATION_COLUMN_DAMAGE, p))
            lines.mainDamage += DamageLine(Label(PROFICIENCY), special);
    }

    // Stays null unless off-hand mode is on and the main weapon lacks the single-weapon flag. The
    // style choice below gets the same pointer, so the lines and the style agree on whether a
    // second weapon counts.
    CItem* off = lines.offhandMode && (weapon->GetFlagsFile() & CGameSprite::ITEM_FLAG_SINGLE_WEAPON) == 0
                     ? equipment.m_items[SLOT_SHIELD]
                     : nullptr;
    int64_t offSum = 0;
    if (off != nullptr) {
        const CString offName = Label(off->GetGenericName());
        const Item_ability_st* offAbility = off->GetAbility(0);
        CString offDice;
        // The off hand is described by its first ability, whichever ability is selected for the
        // main weapon.
        if (offAbility != nullptr && DiceLine(offName, Fields::Of(*offAbility), offDice)) lines.offDamage += offDice;
        if (const int32_t left = bonus.GetAtOffset(D::OFFSET_DAMAGEBONUSLEFT))
            lines.offDamage += DamageLine(bonusLabel, left);
        const int32_t q = ItemProficiency(sprite, off);
        if (const int32_t special =
                Cell(&CRuleTables::m_weaponSpecialization, CRuleTables::SPECIALIZATION_COLUMN_DAMAGE, q))
            lines.offDamage += DamageLine(Label(PROFICIENCY), special);
        const int32_t offHit = Cell(&CRuleTables::m_weaponSpecialization, CRuleTables::SPECIALIZATION_COLUMN_HIT, q);
        if (offHit != 0) lines.offThac0 += Thac0Line(Label(PROFICIENCY), offHit);
        // The off-hand sum holds the proficiency bonus alone, so whatever else is in the left-hand
        // statistic comes out in the off-hand total.
        offSum += offHit;
    }
    // A shot exists just when a launcher does, so the launcher can be used here without a test of
    // its own.
    if (shot != nullptr && shotFields.m_damageBonus != 0) {
        CString line;
        line.Format(shotFields.m_damageBonus > 0 ? "%s: +%d\n" : "%s: %d\n", C(Label(launcher->GetGenericName())),
                    shotFields.m_damageBonus);
        lines.mainDamage += line;
    }
    // The caller passes what the items' equipping effects add, because those get lines under their
    // own names: with a bonus of 5 and 3 from items, the line shows the other 2.
    if (const int64_t rest = bonus.GetAtOffset(D::OFFSET_DAMAGEBONUS) - itemDamage)
        lines.BothDamage(DamageLine(bonusLabel, rest));
    if (handToHand) {
        if (const int32_t fist = stats.GetAtOffset(D::OFFSET_FISTDAMAGEBONUS)) {
            CString line;
            line.Format(fist > 0 ? "%s %s: %+d\n" : "%s %s: %d\n", C(name), C(bonusLabel), static_cast<int>(fist));
            lines.mainDamage += line;
        }
    }

    // The fighting style, chosen as the combat pass chooses it.
    int styleRight = 0;
    int styleLeft = 0;
    // Ranged attacks take style 0, which skips the whole block and leaves both style values at
    // zero for the totals.
    const int style = ranged ? 0 : sprite.GetCombatStyle(weapon, off);
    if (style != 0 && rules != nullptr) {
        const CString styleName = Label(rules->GetProficiencyName(style));
        int v[8] = {};
        // As used below, the slots are main damage, off-hand damage, main THAC0, off-hand THAC0,
        // armour class and missile, in that order. The last two are received but not shown.
        rules->GetProfBonuses(style, sprite.GetActiveProficiency(style), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                              &v[6], &v[7]);
        if (v[0] != 0) lines.mainDamage += DamageLine(styleName, v[0]);
        if (v[1] != 0) lines.offDamage += DamageLine(styleName, v[1]);
        // Both values go to the armour-class text, each under a repeated style name, since either
        // can be zero without the other.
        for (const auto& [value, label] : {std::pair<int, unsigned int>{v[4], STYLE_AC}, {v[5], MISSILE}}) {
            if (value == 0) continue;
            CString line;
            line.Format("\n%s\n%s: %+d", C(styleName), C(Label(label)), value);
            acText += line;
        }
        // Shown as they are: the table holds THAC0 changes.
        if (v[2] != 0) lines.mainThac0 += Signed("\n", styleName, v[2]);
        if (v[3] != 0) lines.offThac0 += Signed("\n", styleName, v[3]);
        // Kept for the totals: these are already THAC0 changes, so they are subtracted there
        // without turning the sign.
        styleRight = v[2];
        styleLeft = v[3];
    }
    if (lines.offhandMode) {
        // The main-hand remainder as a THAC0 change, less the style's part. With a sum of 3, a
        // statistic of 5 and a style change of -1 it is 3 - 5 + 1 = -1. The line is printed even
        // at zero.
        const int64_t mainTotal = sum - stats.GetAtOffset(D::OFFSET_THAC0BONUSRIGHT) - styleRight;
        CString line;
        line.Format(mainTotal > 0 ? "\n%s-%s: %+lld" : "\n%s-%s: %lld", C(Label(MAIN_HAND)), C(name),
                    static_cast<long long>(mainTotal));
        lines.mainThac0 += line;
        if (off != nullptr) {
            // Worked out like the main-hand total, but from the left-hand statistic and the
            // off-hand sum.
            const int64_t offTotal = offSum - stats.GetAtOffset(D::OFFSET_THAC0BONUSLEFT) - styleLeft;
            line.Format(offTotal > 0 ? "\n%s-%s: %+lld" : "\n%s-%s: %lld", C(Label(off->GetGenericName())),
                        C(Label(OFF_HAND)), static_cast<long long>(offTotal));
            lines.offThac0 += line;
        }
    }
    if ((flags & (0x1 | 0x4)) != 0) {
        const int64_t strength = int64_t{Cell(&CRuleTables::m_strengthModifiers, CRuleTables::STRENGTH_COLUMN_DAMAGE,
                                              stats.GetAtOffset(D::OFFSET_STR))} +
                                 Cell(&CRuleTables::m_strengthExtraModifiers, CRuleTables::STRENGTH_COLUMN_DAMAGE,
                                      stats.GetAtOffset(D::OFFSET_STREXTRA));
        // Strength damage goes to both hands, although the flags tested are those of the main
        // weapon and its launcher.
        if (strength != 0) lines.BothDamage(DamageLine(Label(STRENGTH_DAMAGE), strength));
    }
    if (ranged) {
        if (const int32_t missile = stats.GetAtOffset(D::OFFSET_MISSILEDAMAGEBONUS))
            lines.mainDamage += DamageLine(Label(MISSILE), missile);
    }
}

} // namespace

// Gathers lines in separate strings and joins them last, because the natural armour class and the
// base THAC0 can still be replaced by items and timed effects after other lines are written. The
// four outputs are emptied first, so nothing of the caller's earlier text remains.
void CGameSprite::GetStatBreakdown(CString& acText, CString& hpText, CString& thac0Text, CString& damageText) {
    acText.Empty();
    hpText.Empty();
    thac0Text.Empty();
    damageText.Empty();
    const CRuleTables* rules = Rules();
    CDerivedStats& stats = m_derivedStats;
    const CDerivedStats& bonus = m_bonusStats;
    CGameSpriteEquipment& equipment = m_equipment;
    const uint8_t classId = m_liveTypeAI.GetClass();

    Lines lines;
    CItem* offItem = equipment.m_items[SLOT_SHIELD];
    // A second weapon is assumed when the shield slot holds something that is not a shield and
    // whose type DisableOffhand does not rule out.
    lines.offhandMode =
        offItem != nullptr && offItem->GetItemType() != ITEM_TYPE_SHIELD && !DisableOffhand(offItem->GetItemType());

    // Hit points.
    if ((m_baseStats.m_flags & FLAG_HIDE_HIT_POINTS) != 0 || stats.GetSpellState(STATE_HIDDEN_HIT_POINTS) != 0) {
        hpText.Format("%s: ?\n%s: ?", C(Label(HP_CURRENT)), C(Label(HP_MAXIMUM)));
    } else {
        if (CQuorin::ENGINE_MODE == 2)
            hpText.Format("%s: %d\n%s: %d", C(Label(HP_CURRENT)), m_baseStats.m_hitPoints, C(Label(HP_MAXIMUM)),
                          stats.GetAtOffset(D::OFFSET_MAXHITPOINTS));
        // Sits inside the else, so a creature with hidden hit points does not give away its bonus
        // either.
        if (const int32_t extra = bonus.GetAtOffset(D::OFFSET_MAXHITPOINTS)) {
            CString line;
            line.Format("\n%s: %d", C(Label(HIT_POINTS)), extra);
            hpText += line;
        }
    }
    // The class and constitution lines rest on the rule tables and are left out when there are
    // none.
    if (rules != nullptr) {
        unsigned char active = 0;
        unsigned char inactive = 0;
        m_liveTypeAI.GetActiveInactiveClasses(active, inactive);
        // The kit goes into the lookup just when the current class is itself the active one;
        // otherwise the name is that of the active class, so a creature with an inactive class is
        // rated by the class it now follows.
        const CString className =
            classId == active
                ? rules->GetClassString(classId, static_cast<unsigned int>(stats.GetAtOffset(D::OFFSET_KIT)))
                : rules->GetClassString(active, 0x4000);
        C2DArray table;
        // Two lookups: the class name finds the name of a hit-point table, and that table is then
        // read at the row of the first level.
        table.Load(CResRef(rules->m_hpClass.GetAt(CString("TABLE"), className)));
        CString row;
        row.Format("%d", stats.GetAtOffset(D::OFFSET_LEVEL1));
        const auto number = [&](const char* column) {
            // strtol gives 0 for text that does not begin with a number, so such a cell adds
            // nothing instead of failing.
            return static_cast<int32_t>(strtol(C(table.GetAt(CString(column), row)), nullptr, 10));
        };
        // The most the dice of that row can give: 10 sides, 1 roll and a modifier of 0 make 10 * 1
        // + 0, shown as "+10". The product is taken in 64 bits.
        if (const int64_t perLevel = int64_t{number("SIDES")} * number("ROLLS") + number("MODIFIER")) {
            CString line;
            line.Format("\n%s %s: %+lld", C(Label(CLASS_PREFIX)), C(Label(HIT_POINTS)),
                        static_cast<long long>(perLevel));
            hpText += line;
        }
        int constitution = 0;
        int minimum = 0;
        // The call fills in a minimum as well, which the text does not show.
        rules->GetHPCONBonus(classId, static_cast<unsigned char>(stats.GetAtOffset(D::OFFSET_CON)), constitution,
                             minimum);
        if (constitution != 0) {
            CString line;
            line.Format("\n%s %s: %+d", C(Label(BONUS)), C(Label(HIT_POINTS)), constitution);
            hpText += line;
        }
    }

    // THAC0 from the file, kept aside until the lines are joined.
    CString baseThac0;
    // Kept apart because an item or a timed effect may put another base in its place, and because
    // off-hand mode prints it once for each hand.
    baseThac0.Format("%s: %d", C(Label(THAC0)), m_baseStats.m_thac0);
    if (const int32_t extra = static_cast<int16_t>(bonus.GetAtOffset(D::OFFSET_THAC0))) {
        CString line;
        line.Format("\n%s: %d", C(Label(BONUS_THAC0)), extra);
        lines.BothThac0(line);
    }

    // Dexterity.
    if (const int32_t dexterity = Cell(&CRuleTables::m_dexterityModifiers, CRuleTables::DEXTERITY_COLUMN_AC,
                                       stats.GetAtOffset(D::OFFSET_DEX)))
        acText += Signed("\n", Label(DEXTERITY_AC), dexterity);

    // The items: the selected weapon's breakdown and every equipping effect.
    const int16_t selected = equipment.m_selectedWeapon;
    // The selected slot is checked against the array before use; an index outside it counts as no
    // weapon, and the launcher is then null too.
    CItem* weapon = selected >= 0 && selected < SLOTS ? equipment.m_items[selected] : nullptr;
    const Item_ability_st* found = weapon != nullptr ? weapon->GetAbility(equipment.m_selectedWeaponAbility) : nullptr;
    // Falling back to the default attack keeps the reference valid when there is no weapon or the
    // weapon lacks the selected ability.
    const Item_ability_st& ability = found != nullptr ? *found : DEFAULT_ATTACK;
    int16_t launcherSlot = 0;
    CItem* launcher = weapon != nullptr ? GetLauncher(&ability, launcherSlot) : nullptr;
    const uint32_t blocking = ITEM_FLAG_TWO_HANDED | ITEM_FLAG_OFFHAND_BLOCKED;
    // A blocking flag on the weapon or on its launcher takes the shield slot out of the listing,
    // along with its equipping effects.
    const bool hideOffhand = (weapon != nullptr && (weapon->GetFlagsFile() & blocking) != 0) ||
                             (launcher != nullptr && (launcher->GetFlagsFile() & blocking) != 0);

    // Counted as the bonus statistic counts, lower being better, so that the two can be
    // subtracted: an item effect of 2 takes 2 off.
    int64_t listedArmorClass = 0;
    int64_t itemDamage = 0;
    // Starts high so that an ordinary natural value replaces it. The limit carries over to the
    // timed effects, which must beat the best item.
    int32_t lowestNatural = 65535;
    CString naturalLine;
    bool naturalSet = false;
    // With no item setting THAC0, -1 lets even a timed effect of power 0 replace the base line.
    int32_t thac0Power = -1;
    const auto itemEffects = [&](CItem* item, const CString& name) {
        ForEachEquippingEffect(item, [&](CGameEffect& effect) {
            if (effect.m_opcode == OPCODE_AC && effect.m_param2 == 0) {
                acText += Signed("\n", name, -int64_t{effect.m_param1});
                listedArmorClass -= effect.m_param1;
            } else if (effect.m_opcode == OPCODE_AC && effect.m_param2 == AC_SET_NATURAL) {
                // The strict comparison keeps the first item found when two give the same natural
                // value.
                if (effect.m_param1 < lowestNatural) {
                    lowestNatural = effect.m_param1;
                    naturalLine.Format("%s\n%s: %d", C(name), C(Label(NATURAL_AC)), effect.m_param1);
                    naturalSet = true;
                }
            } else if (effect.m_opcode == OPCODE_THAC0 && effect.m_param2 == THAC0_SET) {
                baseThac0.Format("%s\n%s: %d", C(name), C(Label(ITEM_THAC0)), effect.m_param1);
                // A later slot overwrites an earlier one, so the line and the power to beat both
                // come from the last item that sets THAC0.
                thac0Power = effect.m_power;
            } else if (effect.m_opcode == OPCODE_DAMAGE_MOD && effect.m_param2 == 0) {
                CString line;
                line.Format("%s: +%d\n", C(name), effect.m_param1);
                lines.BothDamage(line);
                itemDamage += effect.m_param1;
            }
        });
    };
    const auto shown = [&](int16_t slot) {
        if (slot == SLOT_SHIELD && hideOffhand) return false;
        return slot <= 14 || slot >= SLOT_CREATED_WEAPON;
    };
    // The remainder of the damage bonus leaves out what the items' lines explain, wherever the
    // weapon stands among them.
    for (int16_t slot = 0; slot < SLOTS; ++slot) {
        if (!shown(slot) || equipment.m_items[slot] == nullptr) continue;
        // Weapon slots other than the selected one are skipped. The display loop makes the same
        // two tests, and they must stay alike, or the damage remainder would not match the lines
        // shown.
        if (slot >= SLOT_WEAPON && slot != selected) continue;
        ForEachEquippingEffect(equipment.m_items[slot], [&](CGameEffect& effect) {
            if (effect.m_opcode == OPCODE_DAMAGE_MOD && effect.m_param2 == 0) itemDamage += effect.m_param1;
        });
    }
    // Copied before the display pass, because itemEffects adds to the same counter again: one item
    // of 3 leaves 3 here and 6 afterwards, and the remainder needs the 3.
    const int64_t itemDamageTotal = itemDamage;

    for (int16_t slot = 0; slot < SLOTS; ++slot) {
        CItem* item = equipment.m_items[slot];
        if (!shown(slot) || item == nullptr) continue;
        const CString name = Label(item->GetGenericName());
        // Runs before the item's own effects, so the weapon's dice come ahead of its equipping
        // bonuses in the text.
        if (slot == selected) WeaponBreakdown(*this, item, name, ability, launcher, lines, acText, itemDamageTotal);
        if (slot >= SLOT_WEAPON && slot != selected) continue;
        itemEffects(item, name);
    }

    // What the effects give beyond the items' lines.
    if (const int64_t rest = static_cast<int16_t>(bonus.GetAtOffset(D::OFFSET_ARMORCLASS)) - listedArmorClass)
        acText += Signed("\n", Label(BONUS), rest);
    bool headed = false;
    for (int n = 0; n < 4; ++n) {
        const int32_t value = stats.GetAtOffset(static_cast<short>(D::OFFSET_ACCRUSHINGMOD + n));
        if (value == 0) continue;
        // The heading is written with the first nonzero value, so a creature without modifiers by
        // damage type gets no empty section.
        if (!headed) {
            acText += "\n";
            acText += Label(AC_BY_TYPE);
            headed = true;
        }
        CString line;
        line.Format("\n%s: %+d", C(Label(AC_TYPES[n])), value);
        acText += line;
    }

    // A polymorph takes the new form's armour class.
    for (CGameEffectList* list : {&m_equippedEffects, &m_timedEffects}) {
        // The equipped list is walked before the timed one, and a later readable form overwrites
        // an earlier one, so a timed polymorph wins over an equipped one.
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            const CGameEffect* effect = list->GetNext(pos);
            if (effect->m_opcode != OPCODE_POLYMORPH || effect->m_param2 != 0) continue;
            int32_t armorClass = 0;
            // A form whose file cannot be read is passed over, and the natural line found so far
            // stands.
            if (!CreatureFileArmorClass(effect->m_resource, armorClass)) continue;
            naturalLine.Format("%s: %d", C(Label(NATURAL_AC)), armorClass);
            naturalSet = true;
        }
    }
    // Bless, aid and blindness lines are held apart because their place in the THAC0 text differs
    // between the two modes.
    CString straightThac0;
    bool blessLine = false;
    const uint32_t state = stats.GetGeneralState();
    for (POSITION pos = m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* effect = m_timedEffects.GetNext(pos);
        const int32_t opcode = effect->m_opcode;
        if (opcode == OPCODE_AC && effect->m_param2 == AC_SET_NATURAL && effect->m_param1 < lowestNatural) {
            lowestNatural = effect->m_param1;
            naturalLine.Format("%s: %d", C(Label(NATURAL_AC)), effect->m_param1);
            naturalSet = true;
        } else if ((opcode == OPCODE_BLESS && (state & STATE_BLESSED) != 0 && effect->m_param1 != 0) ||
                   (opcode == OPCODE_AID && (state & STATE_AIDED) != 0 && effect->m_param1 != 0)) {
            const CString label = Label(opcode == OPCODE_BLESS ? BLESS : AID);
            // These lines carry no newline at the end, unlike the damage lines before them, so
            // each one after the first starts with its own.
            lines.BothDamage(Signed(blessLine ? "\n" : "", label, effect->m_param1));
            blessLine = true;
            straightThac0 += Thac0Line(label, effect->m_param1);
            if (opcode == OPCODE_AID) {
                CString line;
                // For aid, m_param1 is the to-hit and damage bonus and m_param2 the hit points: 1
                // and 8 give "-1" in THAC0, "+1" in damage and "+8" here.
                line.Format("\n%s\n%s: %+d", C(Label(AID_HP)), C(label), effect->m_param2);
                hpText += line;
            }
        } else if (opcode == OPCODE_BLINDNESS && (state & STATE_BLIND) != 0) {
            CString description;
            // Without rule tables the description stays empty and the penalty is still shown.
            if (rules != nullptr) rules->GetCharacterStateDescription(BLIND_STATE_DESCRIPTION, description);
            CString line;
            line.Format("\n%s: +%d", C(description), BLIND_PENALTY);
            acText += line;
            straightThac0 += line;
        }
    }
    if (!naturalSet) naturalLine.Format("%s: %d", C(Label(NATURAL_AC)), m_baseStats.m_armorClassEffective);
    // The natural line goes in front at the very end, once its source is settled; the lines behind
    // it bring their own leading newlines.
    acText = naturalLine + acText;

    // A THAC0-setting effect of higher power than the item's replaces the base line.
    for (POSITION pos = m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* effect = m_timedEffects.GetNext(pos);
        // Equal power does not replace the current base, so the first of two equal effects stays.
        // The cast keeps the comparison signed, which the starting value of -1 depends on.
        if (effect->m_opcode != OPCODE_THAC0 || static_cast<int32_t>(effect->m_power) <= thac0Power) continue;
        if (effect->m_param2 == THAC0_SET) {
            baseThac0.Format("%s: %d", C(Label(THAC0)), effect->m_param1);
            thac0Power = effect->m_power;
        } else if (effect->m_param2 == THAC0_PERCENT) {
            // Truncated as the float product is; a percentage beyond any THAC0 is held in range.
            const float product =
                static_cast<float>(m_baseStats.m_thac0) * static_cast<float>(effect->m_param1) / 100.0f;
            // Converting a float outside the int range is undefined, so the product is clamped
            // first. A file THAC0 of 15 at 150 percent gives 22.5, which is cut to 22.
            const auto scaled = static_cast<int32_t>(std::clamp(product, -2147483520.0f, 2147483520.0f));
            baseThac0.Format("%s: %d", C(Label(THAC0)), scaled);
            thac0Power = effect->m_power;
        }
    }

    if (!lines.offhandMode) {
        // Single mode puts the timed lines directly under the base, ahead of the weapon's own
        // sources.
        thac0Text = baseThac0 + straightThac0 + lines.mainThac0;
        damageText = lines.mainDamage;
    } else {
        // The bless and aid damage lines stay in the damage text.
        thac0Text = straightThac0 + "\n" + baseThac0 + lines.mainThac0 + "\n\n" + baseThac0 + lines.offThac0;
        damageText = lines.mainDamage + "\n" + lines.offDamage;
    }
}
