// The combat numbers a rebuild of the derived statistics ends with: each hand's to-hit and damage
// bonuses with the texts the attack and damage rolls quote, the attacks per round with the off
// hand and haste, and the fighting style's bonuses; and the read-only queries built on the same
// rules (THAC0 of either hand, the damage range of a hit, the damage line of an ability and the
// text of a style's bonuses).
#include <algorithm>

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "creature/objcreature_combat.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "rules/cruletables.h"

namespace {

using Fields = CItemAbilityFields;
using D = CDerivedStats;
constexpr int16_t SLOT_FIST = CGameSpriteEquipment::SLOT_FIST;
constexpr int16_t SLOT_SHIELD = CGameSpriteEquipment::SLOT_SHIELD;
constexpr uint16_t ITEM_TYPE_HANDTOHAND = 28;
constexpr int16_t AUTOHIT = CGameSprite::THAC0_BONUS_AUTOHIT;
// The ability flags that add the Strength bonuses: bit 0 both, bit 2 damage only, bit 3 to-hit
// only.
constexpr uint32_t FLAG_STRENGTH_TO_HIT = 0x1 | 0x8;
constexpr uint32_t FLAG_STRENGTH_DAMAGE = 0x1 | 0x4;
// An equipped effect that sets the attacks per round outright (opcode 1, parameter 2 = 3).
constexpr int32_t OPCODE_ATTACKS = 1;
constexpr int32_t ATTACKS_SET_FINAL = 3;
constexpr int32_t OPCODE_DAMAGE = 12;
// Either of these opcodes ends the search for a damage line in ParseAbilityHeader.
constexpr int32_t OPCODE_SPELL_IMMUNITY_A = 318;
constexpr int32_t OPCODE_SPELL_IMMUNITY_B = 324;

// The fighting styles, as weapon proficiency ids.
constexpr int STYLE_NONE = 0;
// These numbers serve both as the style argument of GetProfBonuses and as the proficiency whose
// points give the style's level.
constexpr int STYLE_TWOHANDED = 111;
constexpr int STYLE_SWORDANDSHIELD = 112;
constexpr int STYLE_SINGLEWEAPON = 113;
constexpr int STYLE_TWOWEAPON = 114;

// The labels of GetStyleBonus, column by column.
constexpr unsigned int STYLE_LABELS[8] = {15729576, 15729576, 15729853, 15729852,
                                          15729462, 15729752, 15729876, 15729575};

// A missing ability reads as type 0.
uint8_t TypeOf(const Item_ability_st* ability) { return ability != nullptr ? ability->m_bytes[0] : 0; }
bool IsRangedType(uint8_t type) { return type == Fields::TYPE_RANGED || type == Fields::TYPE_LAUNCHER; }

using combat::Cell;
using combat::Rules;

// The order of the eight values is shared by three places: the output arguments of GetProfBonuses,
// the accessors below and the columns of STYLE_LABELS. Moving one means moving all.
struct StyleBonuses {
    int values[8] = {};
    int& damageRight() { return values[0]; }
    int& damageLeft() { return values[1]; }
    int& thac0Right() { return values[2]; }
    int& thac0Left() { return values[3]; }
    int& armorClass() { return values[4]; }
    int& missileArmorClass() { return values[5]; }
    int& speed() { return values[6]; }
    int& criticalRoll() { return values[7]; }
};

// Without rule tables every value stays 0, which the callers take as no bonus.
StyleBonuses ReadStyle(int style, int level) {
    StyleBonuses out;
    if (const CRuleTables* rules = Rules())
        rules->GetProfBonuses(style, level, &out.values[0], &out.values[1], &out.values[2], &out.values[3],
                              &out.values[4], &out.values[5], &out.values[6], &out.values[7]);
    return out;
}

CString Fmt(const char* format, int value) {
    CString text;
    text.Format(format, value);
    return text;
}

// The attacks code a plus w more attacks makes: w = -(k + 1) stands for k and a half, codes
// above 5 being the half attacks 6 (0.5) .. 10 (4.5).
int16_t AddAttacks(int64_t a, int64_t w) {
    // With w = 0 the code passes through unchanged, whole or half.
    if (w == 0) return static_cast<int16_t>(a);
    if (w > 0) {
        // Whole counts stop at 5. A half code keeps its half: 7 (1.5) plus 1 is 8 (2.5), while 10
        // (4.5) plus 1 passes the last code and becomes 5.
        if (a <= 5) return static_cast<int16_t>(std::min<int64_t>(5, a + w));
        const int64_t sum = a + w;
        return static_cast<int16_t>(sum > 10 ? 5 : sum);
    }
    // A whole count plus a half amount lands among the half codes: a = 2 and w = -1 give 2 + 5 + 1
    // = 8, which is 2.5.
    if (a <= 5) {
        const int64_t sum = a + 5 - w;
        return static_cast<int16_t>(sum > 10 ? 5 : sum);
    }
    // Two halves make a whole count again: a = 7 (1.5) and w = -2 (1.5) give 7 - 6 + 2 = 3.
    return static_cast<int16_t>(std::min<int64_t>(5, a - 6 - w));
}

// Halving an attacks code b (half attacks as 6..10).
int16_t Halve(int32_t b) { return static_cast<int16_t>(b / 2 + ((b & 1) != 0 ? 6 : 0)); }

// Keeps the low 16 bits, so 40000 becomes -25536. This differs from combat::Saturate16, which
// would hold it at 32767.
int16_t Wrap16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

// Sums of the 32-bit statistics and table cells wrap as the stored words do, never overflowing.
int32_t Wrap32(int64_t value) { return static_cast<int32_t>(static_cast<uint64_t>(value)); }

} // namespace

// Adds to the derived statistics in place, so it has to run once on freshly rebuilt values; a
// second run on the same values would count the weapon and style bonuses twice.
void CGameSprite::CheckCombatStats() {
    CGameSpriteEquipment& equipment = m_equipment;
    CDerivedStats& stats = m_derivedStats;
    CItem* weapon = SelectedWeapon(nullptr);
    CItem* off = equipment.m_items[SLOT_SHIELD];
    // Only the local pointer is cleared. The slot keeps its item, which is how GetCombatStyle
    // later tells a filled shield slot from an empty one.
    if (off != nullptr && (off->GetItemType() == ITEM_TYPE_SHIELD || DisableOffhand(off->GetItemType()))) off = nullptr;
    // Falls back to the fist and asks again. The second answer can still be null, so the code
    // below keeps testing for it.
    if (weapon == nullptr) {
        SelectWeaponAbility(static_cast<uint8_t>(SLOT_FIST), 0, 0, 1);
        weapon = SelectedWeapon(nullptr);
    }
    if (weapon != nullptr && (weapon->GetFlagsFile() & ITEM_FLAG_SINGLE_WEAPON) != 0) off = nullptr;

    // The order matters: the main hand applies its extra attacks first, the off hand adds one
    // attack to that result, and haste then works on the final count. A null off hand is passed on
    // as well, because the call also clears that hand's texts.
    CheckCombatStatsWeapon(weapon, 0);
    CheckCombatStatsWeapon(off, 1);
    CheckCombatStatsHaste();

    if (weapon == nullptr) return;
    const Item_ability_st* ability = weapon->GetAbility(equipment.m_selectedWeaponAbility);
    // A ranged ability gets no style bonus at all, not even to armour class or speed. A launcher
    // type is not stopped here.
    if (ability == nullptr || TypeOf(ability) == Fields::TYPE_RANGED) return;

    const int style = GetCombatStyle(weapon, off);
    if (style == STYLE_NONE) return;

    const int level = GetActiveProficiency(style);
    const CRuleTables* rules = Rules();
    const CString name = rules != nullptr ? CKorvanEngine::FetchString(rules->GetProficiencyName(style)) : CString();
    StyleBonuses bonus = ReadStyle(style, level);

    // A negative value brings its own sign, so only positive ones ask for a plus: 2 ends in ": +2"
    // and -1 in ": -1".
    const auto damageEntry = [&name](int v) {
        CString entry;
        entry.Format(v > 0 ? " +%s: %+d" : " +%s: %d", static_cast<const char*>(name), v);
        return entry;
    };
    // The to-hit texts show THAC0 changes: a bonus v reads as -v.
    const auto toHitEntry = [&name](int v) {
        CString entry;
        if (v > 0)
            entry.Format("%s %d", static_cast<const char*>(name), v);
        else
            entry.Format("%s %+d", static_cast<const char*>(name), -v);
        return entry;
    };
    // The style entries are appended here, after CheckCombatStatsWeapon has emptied and refilled
    // the texts. A zero bonus adds neither number nor text.
    if (const int v = bonus.damageRight()) {
        stats.SetAtOffset(D::OFFSET_DAMAGEBONUSRIGHT,
                          Wrap32(int64_t{stats.GetAtOffset(D::OFFSET_DAMAGEBONUSRIGHT)} + v));
        m_damageTextRight += damageEntry(v);
    }
    if (const int v = bonus.damageLeft()) {
        stats.SetAtOffset(D::OFFSET_DAMAGEBONUSLEFT, Wrap32(int64_t{stats.GetAtOffset(D::OFFSET_DAMAGEBONUSLEFT)} + v));
        m_damageTextLeft += damageEntry(v);
    }
    // The value is subtracted from the bonus, and GetTHAC0 subtracts the bonus in turn. A table
    // value of -2 therefore raises the bonus by 2 and lowers THAC0 by 2.
    if (const int v = bonus.thac0Right()) {
        stats.SetAtOffset(D::OFFSET_THAC0BONUSRIGHT, Wrap32(int64_t{stats.GetAtOffset(D::OFFSET_THAC0BONUSRIGHT)} - v));
        m_toHitTextRight += toHitEntry(v);
    }
    if (const int v = bonus.thac0Left()) {
        stats.SetAtOffset(D::OFFSET_THAC0BONUSLEFT, Wrap32(int64_t{stats.GetAtOffset(D::OFFSET_THAC0BONUSLEFT)} - v));
        m_toHitTextLeft += toHitEntry(v);
    }
    // Armour class is cut to 16 bits after the sum, unlike the other statistics here, which keep
    // 32.
    if (const int v = bonus.armorClass())
        stats.SetAtOffset(D::OFFSET_ARMORCLASS, Wrap16(Wrap32(int64_t{stats.GetAtOffset(D::OFFSET_ARMORCLASS)} + v)));
    if (const int v = bonus.missileArmorClass())
        stats.SetAtOffset(D::OFFSET_ACMISSILEMOD, Wrap32(int64_t{stats.GetAtOffset(D::OFFSET_ACMISSILEMOD)} + v));
    if (const int v = bonus.speed())
        stats.SetAtOffset(D::OFFSET_PHYSICALSPEED, Wrap32(int64_t{stats.GetAtOffset(D::OFFSET_PHYSICALSPEED)} - v));
    if (const int v = bonus.criticalRoll()) {
        // Any attack with any weapon; the rebuild's Reload empties the list again.
        CCriticalEntry entry;
        entry.m_kind = CCriticalEntry::KIND_HIT;
        entry.m_hand = CCriticalEntry::HAND_ANY;
        entry.m_abilityType = 0;
        entry.m_itemType = 0;
        entry.m_value = v;
        stats.m_criticalEntryList.Add(entry);
    }
}

// The off argument is the off-hand weapon as the caller filtered it, not the raw slot. The result
// is a proficiency id, or STYLE_NONE when no style applies.
int CGameSprite::GetCombatStyle(CItem* weapon, CItem* off) {
    if (weapon == nullptr) return STYLE_NONE;
    CGameSpriteEquipment& equipment = m_equipment;
    const bool fist = weapon == equipment.m_items[SLOT_FIST];
    if ((weapon->GetFlagsFile() & ITEM_FLAG_TWO_HANDED) != 0) return fist ? STYLE_NONE : STYLE_TWOHANDED;
    // With no off-hand weapon, any item still in the shield slot counts as a shield, including one
    // the caller has passed over.
    if (off == nullptr) {
        if (fist) return STYLE_NONE;
        return equipment.m_items[SLOT_SHIELD] != nullptr ? STYLE_SWORDANDSHIELD : STYLE_SINGLEWEAPON;
    }
    // A created weapon counts as a single weapon even with a second weapon in the off hand. A
    // one-handed fist beside an off-hand weapon does reach the two-weapon style.
    if (weapon == equipment.m_items[SLOT_CREATED_WEAPON]) return fist ? STYLE_NONE : STYLE_SINGLEWEAPON;
    return STYLE_TWOWEAPON;
}

void CGameSprite::CheckCombatStatsWeapon(CItem* item, int offhand) {
    CString& toHitText = offhand != 0 ? m_toHitTextLeft : m_toHitTextRight;
    CString& damageText = offhand != 0 ? m_damageTextLeft : m_damageTextRight;
    // Both texts are emptied before the null test, so a hand that no longer holds anything does
    // not keep the text of its last weapon.
    toHitText.Empty();
    damageText.Empty();
    if (item == nullptr) return;

    CDerivedStats& stats = m_derivedStats;
    const uint8_t classId = m_liveTypeAI.GetClass();
    const uint32_t kit = GetKit();
    const CRuleTables* rules = Rules();
    // The selected ability belongs to the main hand; the off hand uses its item's first ability.
    const Item_ability_st* ability = item->GetAbility(offhand != 0 ? 0 : m_equipment.m_selectedWeaponAbility);

    // The running sums: t is a change to THAC0, where lower is better, so bonuses are subtracted
    // from it; d is the damage bonus; w is the extra attacks in the form AddAttacks takes. Without
    // an ability all three stay 0.
    int16_t t = 0;
    int16_t d = 0;
    int32_t w = 0;
    if (ability != nullptr) {
        const Fields fields = Fields::Of(*ability);
        // The automatic-hit value is a marker rather than a bonus, so it adds nothing to the sum.
        // An ordinary bonus of 3 makes t = -3.
        t = fields.m_toHitBonus == AUTOHIT ? 0 : Wrap16(-fields.m_toHitBonus);
        toHitText += Fmt("+Weapon Bonus %d", fields.m_toHitBonus);
        int16_t launcherSlot = 0;
        CItem* launcher = GetLauncher(ability, launcherSlot);
        const Item_ability_st* launcherAbility = launcher != nullptr ? launcher->GetAbility(0) : nullptr;
        uint32_t launcherFlags = 0;
        if (launcherAbility != nullptr) {
            const Fields shot = Fields::Of(*launcherAbility);
            t = Wrap16(t - shot.m_toHitBonus);
            toHitText += Fmt("+Launcher %d", shot.m_toHitBonus);
            launcherFlags = shot.m_flags;
        }
        // Ammunition and launcher may differ in proficiency, and the better of the two counts. The
        // launcher takes part even when it has no ability of its own.
        const int16_t p =
            launcher != nullptr ? std::max(Proficiencies(item), Proficiencies(launcher)) : Proficiencies(item);

        if (p < 0) {
            t = Wrap16(t + p);
            w = 0;
            d = 0;
            toHitText += Fmt("+Proficiency %d", -p);
        } else if (p == 0) {
            const int32_t z = rules != nullptr ? rules->ClassZeroSkillTHAC0Bonus(classId, kit) : 0;
            t = Wrap16(Wrap32(int64_t{t} + z));
            // An untrained wielder gets the class's extra attacks for any non-zero answer, while
            // the trained branch below wants exactly 1.
            w = rules != nullptr && rules->ClassGetsSpecializationAPR(classId, kit) != 0
                    ? rules->GetClassAPRBonus(m_liveTypeAI, stats, 0)
                    : 0;
            toHitText += Fmt("+Proficiency %d", Wrap32(-int64_t{z}));
            d = 0;
        } else {
            // The proficiency is the row of the specialisation table, for to-hit and for damage
            // alike.
            const int32_t h = Cell(&CRuleTables::m_weaponSpecialization, CRuleTables::SPECIALIZATION_COLUMN_HIT, p);
            t = Wrap16(Wrap32(int64_t{t} - h));
            d = Wrap16(Cell(&CRuleTables::m_weaponSpecialization, CRuleTables::SPECIALIZATION_COLUMN_DAMAGE, p));
            damageText += Fmt("+Proficiency %d", d);
            w = rules != nullptr && rules->ClassGetsSpecializationAPR(classId, kit) == 1
                    ? rules->GetClassAPRBonus(m_liveTypeAI, stats, p)
                    : 0;
            const int32_t divisor = rules != nullptr ? rules->ClassUnarmedAPRDivisor(classId, kit) : 0;
            if (divisor > 0 && item->GetItemType() == ITEM_TYPE_HANDTOHAND) {
                // Here q counts half attacks, and the result replaces the specialisation's extra
                // attacks. Level 9 with a divisor of 3 gives q = 3, so w = -2, one and a half
                // more. Level 20 with a divisor of 2 gives q = 10, and its 5 whole attacks are
                // held at 4.
                const int32_t level = std::min<int32_t>(20, GetActiveStats().GetAverageLevel(classId));
                const int32_t q = level / divisor;
                w = (q & 1) != 0 ? -(q / 2) - 1 : std::min(4, q / 2);
            }
            toHitText += Fmt("+Proficiency %d", h);
        }

        const uint8_t type = TypeOf(ability);
        if (IsRangedType(type)) {
            // Dexterity counts for to-hit only; the missile damage bonus comes from its own
            // statistic.
            const int32_t x = Cell(&CRuleTables::m_dexterityModifiers, CRuleTables::DEXTERITY_COLUMN_MISSILE,
                                   stats.GetAtOffset(D::OFFSET_DEX));
            const int32_t missile = stats.GetAtOffset(D::OFFSET_MISSILETHAC0BONUS);
            toHitText += Fmt("+Dex %d", x);
            t = Wrap16(Wrap32(int64_t{t} - x - missile));
            toHitText += Fmt("+Missile %d", missile);
            const int32_t missileDamage = stats.GetAtOffset(D::OFFSET_MISSILEDAMAGEBONUS);
            d = Wrap16(Wrap32(int64_t{d} + missileDamage));
            damageText += Fmt("+Missile %d", missileDamage);
        }
        // The flag may sit on the ability or on its launcher; either is enough to bring Strength
        // into the to-hit sum.
        if (((fields.m_flags | launcherFlags) & FLAG_STRENGTH_TO_HIT) != 0) {
            const int32_t s = Cell(&CRuleTables::m_strengthModifiers, CRuleTables::STRENGTH_COLUMN_TO_HIT,
                                   stats.GetAtOffset(D::OFFSET_STR));
            // The extra Strength value has its own table, and its cell is added to that of the
            // main one.
            const int32_t e = Cell(&CRuleTables::m_strengthExtraModifiers, CRuleTables::STRENGTH_COLUMN_TO_HIT,
                                   stats.GetAtOffset(D::OFFSET_STREXTRA));
            toHitText += Fmt("+STR %d", s);
            t = Wrap16(Wrap32(int64_t{t} - s - e));
            toHitText += Fmt("+STREX %d", e);
        }
        // Launcher types count as ranged too, so an ability gets either the missile bonuses or the
        // melee ones, never both.
        if (!IsRangedType(type)) {
            const int32_t melee = stats.GetAtOffset(D::OFFSET_MELEETHAC0BONUS);
            t = Wrap16(Wrap32(int64_t{t} - melee));
            toHitText += Fmt("+Melee bonus %d", melee);
            const int32_t meleeDamage = stats.GetAtOffset(D::OFFSET_MELEEDAMAGEBONUS);
            d = Wrap16(Wrap32(int64_t{d} + meleeDamage));
            damageText += Fmt("+Melee bonus %d", meleeDamage);
        }
        if (m_equipment.m_selectedWeapon == SLOT_FIST) {
            const int32_t fistHit = stats.GetAtOffset(D::OFFSET_FISTTHAC0BONUS);
            t = Wrap16(Wrap32(int64_t{t} - fistHit));
            toHitText += Fmt("+Fist bonus %d", fistHit);
            const int32_t fistDamage = stats.GetAtOffset(D::OFFSET_FISTDAMAGEBONUS);
            d = Wrap16(Wrap32(int64_t{d} + fistDamage));
            damageText += Fmt("+Fist bonus %d", fistDamage);
        }
        // With a launcher, the racial bonus goes by the launcher's proficiency and not by that of
        // the ammunition.
        const uint8_t proficiencyType =
            launcher != nullptr ? launcher->GetProficiencyType() : item->GetProficiencyType();
        const int32_t r = rules != nullptr ? rules->GetRaceTHAC0Bonus(proficiencyType, m_liveTypeAI.m_race) : 0;
        toHitText += Fmt("+Racial %d", r);
        t = Wrap16(Wrap32(int64_t{t} - r));
    }

    const short hitStat = offhand != 0 ? D::OFFSET_THAC0BONUSLEFT : D::OFFSET_THAC0BONUSRIGHT;
    const short damageStat = offhand != 0 ? D::OFFSET_DAMAGEBONUSLEFT : D::OFFSET_DAMAGEBONUSRIGHT;
    // Quoted before the sums are stored, so the texts show what the statistics already held and
    // not the new totals.
    toHitText += Fmt("+Effects %d", stats.GetAtOffset(hitStat));
    damageText += Fmt("+Effects %d", stats.GetAtOffset(damageStat));
    // Subtracting t turns the THAC0 change back into a bonus: a statistic of 1 with t = -2 becomes
    // 3.
    stats.SetAtOffset(hitStat, Wrap32(int64_t{stats.GetAtOffset(hitStat)} - t));
    stats.SetAtOffset(damageStat, Wrap32(int64_t{stats.GetAtOffset(damageStat)} + d));

    const int32_t attacks = stats.GetAtOffset(D::OFFSET_NUMBEROFATTACKS);
    // A creature with no attacks gains none from its weapons.
    if (attacks == 0) return;
    // An effect that sets the count outright wins over the extra attacks of both hands;
    // CheckCombatStatsHaste respects it as well.
    if (const CGameEffect* fixed = m_equippedEffects.GetTypeOnList(OPCODE_ATTACKS, ATTACKS_SET_FINAL)) {
        stats.SetAtOffset(D::OFFSET_NUMBEROFATTACKS, fixed->m_param1);
    } else if (offhand == 0) {
        stats.SetAtOffset(D::OFFSET_NUMBEROFATTACKS, AddAttacks(attacks, w));
    } else {
        // The off hand is worth one whole attack: 2 becomes 3, 7 (1.5) becomes 8 (2.5), and both 5
        // and 10 end at 5.
        const int32_t more = attacks + 1;
        stats.SetAtOffset(D::OFFSET_NUMBEROFATTACKS, attacks <= 5 ? std::min(5, more) : (more > 10 ? 5 : more));
    }
}

void CGameSprite::CheckCombatStatsHaste() {
    CDerivedStats& stats = m_derivedStats;
    // Improved haste takes precedence: when it is set, the count is not touched here.
    if ((stats.GetGeneralState() & STATE_HASTED) == 0 || stats.GetAtOffset(D::OFFSET_IMPROVEDHASTE) != 0) return;
    const int32_t a = stats.GetAtOffset(D::OFFSET_NUMBEROFATTACKS);
    if (a == 0 || m_equippedEffects.IsTypeOnList(OPCODE_ATTACKS, ATTACKS_SET_FINAL)) return;
    // Kept as the rules have it: the half-attack codes count down, and plain haste turns a
    // whole count up into halves (2 becomes 1.5, 5 becomes 3).
    int16_t result = 0;
    // Code 8 gives Halve(3) = 7. A whole count of 3 gives 7 (1.5) under animation-only haste and 2
    // under plain haste.
    if (a > 5)
        result = Halve(a - 5);
    else if (stats.GetAtOffset(D::OFFSET_ANIMATIONONLYHASTE) != 0)
        result = Halve(a);
    else
        result = Halve(a + 1);
    stats.SetAtOffset(D::OFFSET_NUMBEROFATTACKS, result);
}

int32_t CGameSprite::GetTHAC0() {
    // The 0 stands for no selected weapon and is not a real THAC0.
    if (SelectedWeapon(nullptr) == nullptr) {
        if (m_equipment.m_items[SLOT_FIST] != nullptr) m_bEquipAgain = 0;
        return 0;
    }
    const CDerivedStats& stats = GetActiveStats();
    // The right-hand bonus already holds the weapon, proficiency and style parts that
    // CheckCombatStats added, so only the general hit bonus is left to take off.
    return Wrap32(int64_t{static_cast<int16_t>(stats.GetAtOffset(D::OFFSET_THAC0))} -
                  stats.GetAtOffset(D::OFFSET_THAC0BONUSRIGHT) -
                  static_cast<int16_t>(stats.GetAtOffset(D::OFFSET_HITBONUS)));
}

int32_t CGameSprite::GetOffhandTHAC0() {
    // Unlike GetTHAC0, this does not test for a weapon; it answers from the statistics alone.
    const CDerivedStats& stats = GetActiveStats();
    return Wrap32(int64_t{static_cast<int16_t>(stats.GetAtOffset(D::OFFSET_THAC0))} -
                  stats.GetAtOffset(D::OFFSET_THAC0BONUSLEFT) -
                  static_cast<int16_t>(stats.GetAtOffset(D::OFFSET_HITBONUS)));
}

namespace {

// The damage range both queries share: min = dice + bonus, max = dice x sides + bonus.
struct DamageRange {
    int32_t minimum = 0;
    int32_t maximum = 0;
};

// The proficiency level the damage range reads for an item: its active points, or its
// proficiency when it has none.
int32_t RangeProficiency(CGameSprite& sprite, CItem* item) {
    const int32_t active = sprite.GetActiveProficiency(item->GetProficiencyType());
    return active != 0 ? active : sprite.Proficiencies(item);
}

// Builds the bonus from its parts instead of reading the damage bonus statistics of each hand, so
// a change to the damage rules in CheckCombatStatsWeapon has to be made here too. Without a
// selected weapon the range is 0 to 0.
DamageRange ComputeDamageRange(CGameSprite& sprite, int offhand) {
    DamageRange range;
    CGameSpriteEquipment& equipment = sprite.m_equipment;
    CItem* weapon = sprite.SelectedWeapon(nullptr);
    if (weapon == nullptr) return range;
    const CDerivedStats& stats = sprite.GetActiveStats();
    CItem* off = equipment.m_items[SLOT_SHIELD];
    if (off != nullptr && off->GetItemType() == CGameSprite::ITEM_TYPE_SHIELD) off = nullptr;
    const Item_ability_st* offAbility = off != nullptr ? off->GetAbility(0) : nullptr;
    const int abilityIndex = equipment.m_selectedWeaponAbility;
    const Item_ability_st* found = weapon->GetAbility(abilityIndex);
    // A weapon without the selected ability is measured with the built-in attack.
    const Item_ability_st& ability = found != nullptr ? *found : CGameSprite::DEFAULT_ATTACK;
    const Fields fields = Fields::Of(ability);

    // Both hands are summed in 64 bits and cut to 32 only once the chosen hand's total is
    // complete.
    int64_t main = weapon->GetItemType() == ITEM_TYPE_HANDTOHAND ? stats.GetAtOffset(D::OFFSET_FISTDAMAGEBONUS) : 0;
    int64_t offSum = 0;
    if (fields.m_type != Fields::TYPE_RANGED) {
        int style = STYLE_SINGLEWEAPON;
        if ((weapon->GetFlagsFile() & CGameSprite::ITEM_FLAG_TWO_HANDED) != 0)
            style = STYLE_TWOHANDED;
        else if (off != nullptr)
            style =
                weapon == equipment.m_items[CGameSprite::SLOT_CREATED_WEAPON] ? STYLE_SINGLEWEAPON : STYLE_TWOWEAPON;
        else if (equipment.m_items[SLOT_SHIELD] != nullptr)
            style = STYLE_SWORDANDSHIELD;
        // The combat pass gives a bare-handed weapon no style but two weapons, and so does its
        // range.
        const bool handToHand = weapon->GetItemType() == ITEM_TYPE_HANDTOHAND || weapon == equipment.m_items[SLOT_FIST];
        if (!handToHand || style == STYLE_TWOWEAPON) {
            // One style lookup serves both hands, each taking its own damage column.
            StyleBonuses bonus = ReadStyle(style, sprite.GetActiveProficiency(style));
            main += bonus.damageRight();
            offSum += bonus.damageLeft();
        }
    }
    int16_t launcherSlot = 0;
    CItem* launcher = sprite.GetLauncher(&ability, launcherSlot);
    uint32_t launcherFlags = 0;
    int32_t p = 0;
    if (launcher != nullptr) {
        const Item_ability_st* shot = launcher->GetAbility(0);
        if (shot != nullptr) {
            const Fields shotFields = Fields::Of(*shot);
            main += shotFields.m_damageBonus;
            launcherFlags = shotFields.m_flags;
        }
        main += stats.GetAtOffset(D::OFFSET_MISSILEDAMAGEBONUS);
        // With a launcher, its proficiency alone sets the specialisation row, whereas
        // CheckCombatStatsWeapon takes the better of launcher and ammunition.
        p = RangeProficiency(sprite, launcher);
    } else {
        p = RangeProficiency(sprite, weapon);
    }
    main += Cell(&CRuleTables::m_weaponSpecialization, CRuleTables::SPECIALIZATION_COLUMN_DAMAGE, p);
    if (off != nullptr)
        offSum += Cell(&CRuleTables::m_weaponSpecialization, CRuleTables::SPECIALIZATION_COLUMN_DAMAGE,
                       RangeProficiency(sprite, off));
    const int64_t strength = int64_t{Cell(&CRuleTables::m_strengthModifiers, CRuleTables::STRENGTH_COLUMN_DAMAGE,
                                          stats.GetAtOffset(D::OFFSET_STR))} +
                             Cell(&CRuleTables::m_strengthExtraModifiers, CRuleTables::STRENGTH_COLUMN_DAMAGE,
                                  stats.GetAtOffset(D::OFFSET_STREXTRA));
    // As with to-hit, the launcher's flag counts for the main hand; the off hand looks only at its
    // own ability.
    if (((fields.m_flags | launcherFlags) & FLAG_STRENGTH_DAMAGE) != 0) main += strength;
    if (offAbility != nullptr && (Fields::Of(*offAbility).m_flags & FLAG_STRENGTH_DAMAGE) != 0) offSum += strength;

    // A request for the off hand falls back to the main hand's numbers when there is no off-hand
    // weapon or it has no ability.
    const bool offhandHit = offhand != 0 && offAbility != nullptr;
    const Fields dice = offhandHit ? Fields::Of(*offAbility) : fields;
    int32_t bonus =
        Wrap32((offhandHit ? offSum : main) + dice.m_damageBonus + stats.GetAtOffset(D::OFFSET_DAMAGEBONUS));
    int32_t count = dice.m_diceCount;
    int32_t sides = dice.m_diceSize;
    // An ability without dice of its own may do its damage through an effect, so FindDamageEffect
    // is asked about the hand in question.
    if (count == 0 && sides == 0) {
        if (offhandHit)
            sprite.FindDamageEffect(off, 0, dice.m_effectCount, bonus, count, sides);
        else
            sprite.FindDamageEffect(weapon, abilityIndex, dice.m_effectCount, bonus, count, sides);
    }
    // Each die shows at least 1, so two six-sided dice with a bonus of 3 give 5 to 15.
    range.minimum = Wrap32(int64_t{count} + bonus);
    range.maximum = Wrap32(int64_t{count} * sides + bonus);
    return range;
}

} // namespace

int32_t CGameSprite::GetMinDamage(int offhand) { return ComputeDamageRange(*this, offhand).minimum; }

int32_t CGameSprite::GetMaxDamage(int offhand) { return ComputeDamageRange(*this, offhand).maximum; }

int CGameSprite::ParseAbilityHeader(const char* label, const char* separator, CItem* item, int index,
                                    const Item_ability_st* ability, CString& out) {
    // The result is 1 when a damage line was written and 0 otherwise; with 0 the out text is left
    // as the caller passed it.
    if (item == nullptr || ability == nullptr) return 0;
    const int declared = Fields::Of(*ability).m_effectCount;
    if (declared == 0) return 0;
    // The lower of the declared count and the item's own count bounds the loop, so neither number
    // is exceeded when they disagree.
    const int count = std::min(declared, item->GetAbilityEffectCount(index));
    for (int n = 0; n < count; ++n) {
        CGameEffect* effect = item->GetAbilityEffect(index, n, this);
        if (effect == nullptr) continue;
        // Copied out because the effect is deleted before the opcode is tested for the last time.
        // Each effect fetched here is deleted on both ways out.
        const int32_t opcode = effect->m_opcode;
        if (opcode == OPCODE_DAMAGE) {
            CString extra;
            // A bonus of 0 is left out. With the separator d, two dice of six and a bonus of 3
            // read as 2d6 + 3 after the label.
            if (effect->m_param1 != 0) extra.Format(" + %d", effect->m_param1);
            out.Format("\n%s: %d%s%d%s", label, effect->m_diceCount, separator, effect->m_diceSize,
                       static_cast<const char*>(extra));
            delete effect;
            return 1;
        }
        delete effect;
        // An immunity effect ahead of the first damage effect means that no line is written.
        if (opcode == OPCODE_SPELL_IMMUNITY_A || opcode == OPCODE_SPELL_IMMUNITY_B) return 0;
    }
    return 0;
}

CString CGameSprite::GetStyleBonus(int style, int level) {
    StyleBonuses bonus = ReadStyle(style, level);
    CString text;
    for (int column = 0; column < 8; ++column) {
        const int v = bonus.values[column];
        // Columns without a bonus get no line, so a style that gives nothing at this level yields
        // an empty text.
        if (v == 0) continue;
        CString line;
        // The fetched label is a temporary that lives until the end of this statement, which is
        // long enough for Format to read it.
        line.Format(v > 0 ? "%s: %+d" : "%s: %d",
                    static_cast<const char*>(CKorvanEngine::FetchString(STYLE_LABELS[column])), v);
        text += line;
        text += "\n";
    }
    return text;
}
