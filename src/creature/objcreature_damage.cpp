// The damage of a weapon hit: the dice of the weapon and its launcher, the attacker's bonuses in
// their fixed order with a breakdown text, backstab or sneak attack, the minimum, the critical
// multiplier and the damage type, delivered as a damage effect; and the resistance queries the
// weapon triggers ask.
#include <algorithm>
#include <cstring>

#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "creature/objcreature_combat.h"
#include "effect/cgameeffect_combat.h"
#include "effect/cgameeffect_hp.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"

using combat::Saturate16;
using Fields = CItemAbilityFields;

namespace {

constexpr uint32_t NOT_USABLE_BACKSTAB = 0x400000;
constexpr int KIT_IMMUNE_TO_BACKSTAB = 0x40000000;
// Either bit lifts the demand to strike from behind. Bit 0x1 is also in the mask below, so it
// alone grants both exceptions.
constexpr int32_t ASSASSINATE_ANY_SIDE = 0x1 | 0x4;
// Either bit stands in for being invisible in the multiplier form of the backstab.
constexpr int32_t ASSASSINATE_BACKSTAB = 0x1 | 0x2;
constexpr const char* SNEAK_ATTACK_SPELL = "BACKSTAB";

CString Term(const char* format, int32_t value) {
    CString text;
    text.Format(format, value);
    return text;
}

// The dice of an ability against the target: its alternative dice when the target's creature
// flags ask for them and the ability has some.
struct CDice {
    int32_t count;
    int32_t size;
    int32_t bonus;
};

CDice DiceOf(const Fields& ability, const CGameSprite& target) {
    // The alternative size alone tells whether there are such dice. Count, size and bonus then all
    // come from the same set and are never mixed.
    if ((target.m_baseStats.m_flags & 0x2000) != 0 && ability.m_alternativeDiceSize != 0)
        return {ability.m_alternativeDiceCount, ability.m_alternativeDiceSize, ability.m_alternativeDamageBonus};
    return {ability.m_diceCount, ability.m_diceSize, ability.m_damageBonus};
}

// The sum of count dice of size, each rand() mod size plus the bias (held within the die) plus 1.
int64_t RollDice(const CDice& dice, int32_t bias) {
    // A count of zero or less gives 0. Three dice of size 6 give 3 to 18, since each adds 1 to a
    // roll of 0 to 5.
    int64_t sum = 0;
    for (int32_t n = 0; n < dice.count; ++n)
        sum += combat::RollDie(dice.size, bias) + 1;
    return sum;
}

// Also false while a dialog is open, local or remote, so that the breakdown does not run into the
// conversation.
bool ExtraCombatInfo() {
    const CVanGame* game = Game();
    if (game == nullptr || game->m_options.m_bDisplayExtraCombatInfo == 0) return false;
    const uint32_t mode = game->m_cGameSave.m_inputMode;
    return mode != CGameSprite::INPUT_MODE_DIALOG_REMOTE && mode != CGameSprite::INPUT_MODE_DIALOG_LOCAL;
}

// Writes the lowest byte first whatever the machine's own order, and needs no alignment:
// 0x01020304 is stored as 04 03 02 01.
void PutU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The damage-type flags of a weapon ability's damage type against the target's resistances.
uint32_t DamageTypeFlags(uint16_t damageType, const CDerivedStats& defence) {
    // Resistances are compared as signed 16-bit values, the same narrowing that GetResistance
    // uses.
    const auto resist = [&](short id) { return static_cast<int16_t>(defence.GetAtOffset(id)); };
    const int16_t piercing = resist(CDerivedStats::OFFSET_RESISTPIERCING);
    const int16_t crushing = resist(CDerivedStats::OFFSET_RESISTCRUSHING);
    const int16_t slashing = resist(CDerivedStats::OFFSET_RESISTSLASHING);
    switch (damageType) {
    case 1:
        return CGameEffectDamage::TYPE_PIERCING;
    case 3:
        return CGameEffectDamage::TYPE_SLASHING;
    case 4:
        return CGameEffectDamage::TYPE_MISSILE;
    case 5:
        return CGameEffectDamage::TYPE_NONLETHAL;
    case 6:
        // A weapon of two types hits with the one resisted less: piercing 20 against crushing 40
        // gives piercing. A tie also gives piercing.
        return piercing <= crushing ? CGameEffectDamage::TYPE_PIERCING : CGameEffectDamage::TYPE_CRUSHING;
    case 7:
        // The same rule for piercing and slashing: piercing 30 against slashing 10 gives slashing,
        // and a tie gives piercing.
        return piercing > slashing ? CGameEffectDamage::TYPE_SLASHING : CGameEffectDamage::TYPE_PIERCING;
    case 8:
        // The type the target resists more: a blade's edge or its weight, whichever holds.
        return crushing <= slashing ? CGameEffectDamage::TYPE_SLASHING : CGameEffectDamage::TYPE_CRUSHING;
    default:
        // Damage type 2 lands here together with 0 and any value above 8.
        return CGameEffectDamage::TYPE_CRUSHING;
    }
}

} // namespace

// Fills an item effect record byte by byte and lets DecodeEffect build the effect from it. The
// target must not be null, because its id is read here.
void CGameSprite::PostStaticCharge(CGameSprite* target, int32_t level, const CResRef& spell) {
    Item_effect_st block;
    // Clearing comes first, so that fields not written below have defined contents.
    CGameEffect::ClearItemEffect(&block, CGameEffectStaticCharge::OPCODE);
    PutU32(block.m_bytes + CGameEffect::ITEM_EFFECT_PARAM1, 1);
    PutU32(block.m_bytes + CGameEffect::ITEM_EFFECT_PARAM2, static_cast<uint32_t>(level));
    block.m_bytes[CGameEffect::ITEM_EFFECT_TIMING] = static_cast<uint8_t>(CGameEffect::EFFECTTYPE_PERMANENT);
    spell.GetResRef(block.m_bytes + CGameEffect::ITEM_EFFECT_RESOURCE);
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, m_pos, m_id, CPoint(-1, -1), target->m_id);
    Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_id, target->m_id));
}

// Changes the damage through the reference and returns a figure for the breakdown text: the
// multiplier in one form, the extra damage in the other. A return of 0 means the damage is
// unchanged.
int32_t CGameSprite::Backstab(int16_t& damage, CItem* weapon, int16_t targetFacing, int16_t direction,
                              CGameSprite* target) {
    const CDerivedStats& stats = GetActiveStats();
    const int32_t assassinate = stats.GetAtOffset(CDerivedStats::OFFSET_ASSASSINATE);
    // The party's side must come from behind; others strike from any side.
    if (GetAIType()->m_enemyAlly <= CAIObjectType::EA_GOODCUTOFF && (assassinate & ASSASSINATE_ANY_SIDE) == 0) {
        // The shorter way round the circle between the two directions. With 16 directions,
        // direction 1 against facing 15 gives -14, then 2, which is close enough. Adding NUM_DIR
        // is needed because the C++ remainder of a negative number is negative.
        const int distance = ((direction - targetFacing) % NUM_DIR + NUM_DIR) % NUM_DIR;
        if (std::min(distance, NUM_DIR - distance) > 2) return 0;
    }
    // Worked out early but reported only once a backstab would otherwise take place, so an
    // ordinary hit does not bring up a message about immunity or the weapon.
    const bool avoided = (target->GetKitMask() & KIT_IMMUNE_TO_BACKSTAB) != 0 ||
                         target->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_IMMUNITYTOBACKSTAB) != 0;
    const bool unusable = (weapon->GetNotUsableBy() & NOT_USABLE_BACKSTAB) != 0;
    CVanGame* game = Game();
    // The option chooses between two separate forms: a multiplier for an unseen attacker, or extra
    // dice taken from the rule tables.
    const bool sneak = game != nullptr && game->m_options.m_b3EThiefSneakAttack != 0;
    const uint8_t classId = GetAIType()->GetClass();
    if (!sneak) {
        const int16_t multiplier =
            static_cast<int16_t>(stats.GetAtOffset(CDerivedStats::OFFSET_BACKSTABDAMAGEMULTIPLIER));
        const bool unseen =
            (stats.GetGeneralState() & STATE_INVISIBLE) != 0 || (assassinate & ASSASSINATE_BACKSTAB) != 0;
        // Leaves silently: a seen attacker, or one whose multiplier is 1 or less, was not trying a
        // backstab.
        if (!unseen || multiplier <= 1) return 0;
        // Immunity is tested before the weapon, so when both apply only the immunity is reported.
        if (avoided) {
            FeedBack(FEEDBACK_BACKSTAB_AVOIDED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            return 0;
        }
        if (unusable) {
            FeedBack(FEEDBACK_BACKSTAB_UNUSABLE_WEAPON, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            return 0;
        }
        const int16_t applied = std::max<int16_t>(multiplier, 1);
        // Multiplied in 64 bits and then held to 16: 12 times 3 is 36, while 20000 times 3 would
        // be cut to 32767.
        damage = Saturate16(static_cast<int64_t>(damage) * applied);
        if (stats.m_statBlock.m_backstabSpell.IsValid())
            PostStaticCharge(target, stats.GetRogueLevel(classId), stats.m_statBlock.m_backstabSpell);
        FeedBack(FEEDBACK_BACKSTAB, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        return applied;
    }
    CDerivedStats& live = m_derivedStats;
    const int dice = game->m_ruleTables.GetSneakAttack(*GetAIType(), live, GetKit());
    // An attacker without sneak attack dice leaves before any message.
    if (dice < 1) return 0;
    if (avoided) {
        FeedBack(FEEDBACK_SNEAK_AVOIDED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        return 0;
    }
    if (unusable) {
        FeedBack(FEEDBACK_SNEAK_UNUSABLE_WEAPON, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        return 0;
    }
    const int32_t luck = static_cast<int16_t>(stats.GetAtOffset(CDerivedStats::OFFSET_LUCK));
    int64_t extra = 0;
    for (int n = 0; n < dice; ++n)
        extra += combat::RollDie(6, luck);
    damage = Saturate16(static_cast<int64_t>(damage) + extra);
    // The crippling value plus 1 becomes the level of the posted charges, so a value of 0 is
    // passed on as level 1.
    const int crippling = game->m_ruleTables.GetCripplingStrike(*GetAIType(), live, GetKit());
    if (stats.m_statBlock.m_backstabSpell.IsValid())
        PostStaticCharge(target, crippling + 1, stats.m_statBlock.m_backstabSpell);
    // Posted for every successful sneak attack, in addition to the attacker's own backstab spell
    // when one is set.
    PostStaticCharge(target, crippling + 1, CResRef(SNEAK_ATTACK_SPELL));
    FeedBack(FEEDBACK_SNEAK_ATTACK, crippling, 0, 0, 0xFFFFFFFF, 0, CString());
    return static_cast<int32_t>(extra);
}

// Builds the damage step by step and returns a new effect, which the caller has to deliver. Order
// matters: backstab multiplies what was added before it, while berserk, strength, hated race and
// special bonus come after it. A roll of 6 with hand bonus 2 and a triple backstab makes 24, and
// berserk then makes 26.
CGameEffect* CGameSprite::Damage(CItem* weapon, CItem* launcher, int abilityIndex, int critical,
                                 const CAIObjectType& targetType, int16_t targetFacing, int16_t direction,
                                 CGameSprite* target, int offhand) {
    const CDerivedStats& stats = GetActiveStats();
    const auto stat = [&](short id) { return static_cast<int16_t>(stats.GetAtOffset(id)); };
    const CItem* shield = m_equipment.m_items[CGameSpriteEquipment::SLOT_SHIELD];
    // The off hand counts only if the shield slot holds something other than a shield; otherwise
    // the hit takes the bonus of the right hand.
    const bool offhandHit = offhand != 0 && shield != nullptr && shield->GetItemType() != ITEM_TYPE_SHIELD;

    const Fields ability = Fields::Of(combat::AbilityOrDefault(weapon, abilityIndex));
    const Item_ability_st* launcherRecord = launcher != nullptr ? launcher->GetAbility(0) : nullptr;
    // Luck shifts each single die of the weapon and the launcher, not the total.
    const int32_t bias = stat(CDerivedStats::OFFSET_LUCK) + stats.GetAtOffset(CDerivedStats::OFFSET_DAMAGELUCK);

    const CDice dice = DiceOf(ability, *target);
    int16_t damage = Saturate16(RollDice(dice, bias) + dice.bonus);
    // Gates most of the bonuses below. An ability with neither dice nor a fixed bonus gets no
    // hand, backstab, berserk, strength or hated race bonus.
    bool damaging = dice.bonus != 0 || (dice.size != 0 && dice.count != 0);
    int32_t lastDiceCount = dice.count;
    if (launcherRecord != nullptr) {
        const CDice shot = DiceOf(Fields::Of(*launcherRecord), *target);
        damage = Saturate16(static_cast<int64_t>(damage) + RollDice(shot, bias) + shot.bonus);
        // A launcher with dice or a bonus makes the shot a damaging one even if the missile has
        // none itself.
        if (shot.count != 0 || shot.bonus != 0) damaging = true;
        lastDiceCount = shot.count;
    }
    // The roll shown already contains the fixed bonuses of weapon and launcher.
    CString text = Term("Roll:%d ", damage);

    if (damaging) {
        const int16_t bonus = stat(CDerivedStats::OFFSET_DAMAGEBONUS);
        damage = Saturate16(static_cast<int64_t>(damage) + bonus);
        text += Term(" +DamageMod:%d ", bonus);
        const int16_t hand =
            stat(offhandHit ? CDerivedStats::OFFSET_DAMAGEBONUSLEFT : CDerivedStats::OFFSET_DAMAGEBONUSRIGHT);
        damage = Saturate16(static_cast<int64_t>(damage) + hand);
        text += Term(" +Hand bonus:%d ", hand) + "(" + (offhandHit ? m_damageTextLeft : m_damageTextRight) + ")";
    } else {
        // The term is written even without a bonus, so the breakdown always lists the same terms
        // in the same order.
        text += Term(" +Hand bonus:%d ", 0) + "()";
    }

    const bool melee = ability.m_type != Fields::TYPE_RANGED && ability.m_type != Fields::TYPE_LAUNCHER;
    // Four extra points for a melee hit with dice on a target that cannot strike back. Bare hands
    // earn them only as combat::BareHandedNonMonk allows.
    const bool opportunity =
        !combat::BareHandedNonMonk(*this) && lastDiceCount != 0 && melee && combat::CannotStrikeBack(*target);
    if (opportunity) damage = Saturate16(static_cast<int64_t>(damage) + 4);
    text += opportunity ? " +Attack of Opportunity:4 " : " +Attack of Opportunity:0 ";

    int32_t backstab = 0;
    // Backstab alters the damage itself; the returned number goes only into the text. It must stay
    // ahead of the bonuses below, or they would be multiplied too.
    if (damaging && ability.m_type != Fields::TYPE_RANGED)
        backstab = Backstab(damage, weapon, targetFacing, direction, target);
    text += Term(" *Backstab:%d ", backstab);

    const bool berserk = damaging && (stats.GetGeneralState() & STATE_BERSERK) != 0;
    if (berserk) damage = Saturate16(static_cast<int64_t>(damage) + 2);
    text += Term(" +Berserk:%d ", berserk ? 2 : 0);

    int64_t strength = 0;
    // The flags of weapon and launcher are joined, so strength counts if either of them asks for
    // it.
    const uint32_t abilityFlags =
        ability.m_flags | (launcherRecord != nullptr ? Fields::Of(*launcherRecord).m_flags : 0);
    if (damaging && (abilityFlags & Fields::FLAG_STRENGTH_DAMAGE) != 0) {
        if (const CVanGame* game = Game()) {
            const CRuleTables& rules = game->m_ruleTables;
            // The sum of two tables, one looked up by strength and one by extra strength. Without
            // a game the bonus stays 0.
            strength = static_cast<int64_t>(rules.m_strengthModifiers.GetAtLong(
                           CPoint(CRuleTables::STRENGTH_COLUMN_DAMAGE, stat(CDerivedStats::OFFSET_STR)))) +
                       rules.m_strengthExtraModifiers.GetAtLong(
                           CPoint(CRuleTables::STRENGTH_COLUMN_DAMAGE, stat(CDerivedStats::OFFSET_STREXTRA)));
        }
        damage = Saturate16(static_cast<int64_t>(damage) + strength);
    }
    text += Term(" +Strength:%d ", Saturate16(strength));

    const uint8_t classId = GetAIType()->GetClass();
    // The race must match and the attacker must be of one of the two ranger classes; the statistic
    // alone is not enough.
    const bool hated = damaging && targetType.m_race == stat(CDerivedStats::OFFSET_HATEDRACE) &&
                       (classId == combat::CLASS_RANGER || classId == combat::CLASS_CLERIC_RANGER);
    if (hated) damage = Saturate16(static_cast<int64_t>(damage) + 4);
    text += Term(" +Hated Race:%d ", hated ? 4 : 0);

    // Not tied to the damaging test, so even an ability without dice can do harm through this
    // bonus.
    const int32_t special = stats.m_damageBonusList.GetBonus(targetType);
    damage = Saturate16(static_cast<int64_t>(damage) + special);
    text += Term(" +Special Bonus:%d ", special);

    // Goes by the weapon's own dice, not the launcher's. A roll of 1 with a penalty of 3 gives -2
    // and is raised to 1. Without dice the floor is 0, so the damage is never negative.
    const int16_t minimum = dice.count != 0 ? 1 : 0;
    damage = std::max(damage, minimum);
    text += Term(" +Min Damage:%d ", minimum);
    // Comes after the minimum, so a critical hit multiplies at least that 1. The text gets no term
    // for it.
    if (critical != 0) damage = Saturate16(static_cast<int64_t>(damage) * CRITICAL_HIT_MULTIPLIER);

    const uint32_t typeFlags = DamageTypeFlags(ability.m_damageType, target->GetActiveStats());
    // Kept on the creature even when the option to display it is off.
    m_lastDamageBreakdown = text;
    if (ExtraCombatInfo())
        Post(new CMessageDisplayText(GetName(0), text, EXTRA_INFO_COLOR, EXTRA_INFO_COLOR, -1, 0, 0, m_id, m_id));

    auto* effect = new CGameEffectDamage();
    effect->m_opcode = CGameEffectDamage::OPCODE;
    effect->m_param1 = damage;
    // The type is settled now, against the target's present resistances, and travels with the
    // effect.
    effect->m_param2 = static_cast<int32_t>(typeFlags);
    effect->m_sourcePoint = m_pos;
    effect->m_sourceId = m_id;
    effect->m_targetId = target->m_id;
    if (m_curAction.m_actionId == CAIAction::ATTACKNOSOUND) effect->m_special = CGameEffectDamage::SPECIAL_NO_SOUND;
    return effect;
}

// Answers for one ability what the target resists; a null argument or an unknown damage type
// counts as no resistance.
int16_t CGameSprite::GetResistance(CGameSprite* target, const Item_ability_st* ability) const {
    if (target == nullptr || ability == nullptr) return 0;
    const uint16_t type = Fields::Of(*ability).m_damageType;
    if (type > 8) return 0;
    const CDerivedStats& defence = target->GetActiveStats();
    const auto resist = [&](short id) { return static_cast<int16_t>(defence.GetAtOffset(id)); };
    switch (type) {
    case 1:
        return resist(CDerivedStats::OFFSET_RESISTPIERCING);
    case 2:
    case 5:
        return resist(CDerivedStats::OFFSET_RESISTCRUSHING);
    case 3:
        return resist(CDerivedStats::OFFSET_RESISTSLASHING);
    case 4:
        return resist(CDerivedStats::OFFSET_RESISTMISSILE);
    case 6:
        // The lower of the two, in step with DamageTypeFlags, which picks the type resisted less:
        // 20 and 40 give 20.
        return std::min(resist(CDerivedStats::OFFSET_RESISTPIERCING), resist(CDerivedStats::OFFSET_RESISTCRUSHING));
    case 7:
        return std::min(resist(CDerivedStats::OFFSET_RESISTPIERCING), resist(CDerivedStats::OFFSET_RESISTSLASHING));
    case 8:
        // The higher of the two, again in step with DamageTypeFlags: crushing 10 and slashing 30
        // give 30, the resistance to slashing.
        return std::max(resist(CDerivedStats::OFFSET_RESISTCRUSHING), resist(CDerivedStats::OFFSET_RESISTSLASHING));
    default:
        return 0;
    }
}

namespace {

// The off-hand item when the off hand counts for the weapon queries: a first ability of melee
// type, and a main item that does not keep the off hand out.
CItem* CountingOffhand(const CGameSpriteEquipment& equipment) {
    CItem* off = equipment.m_items[CGameSpriteEquipment::SLOT_SHIELD];
    if (off == nullptr || off->GetAbilityCount() < 1) return nullptr;
    const Item_ability_st* first = off->GetAbility(0);
    if (first == nullptr || first->m_bytes[0] != Fields::TYPE_MELEE) return nullptr;
    const uint8_t selected = equipment.m_selectedWeapon;
    // A selection outside the slots is read as no main item, and then nothing keeps the off hand
    // out.
    const CItem* main = selected < CGameSpriteEquipment::SLOTS ? equipment.m_items[selected] : nullptr;
    if (main != nullptr && (main->GetFlagsFile() & CGameSprite::ITEM_FLAG_SINGLE_WEAPON) != 0) return nullptr;
    return off;
}

} // namespace

// Bit 0x1 of hands asks about the main hand and bit 0x2 about the off hand. One hand whose damage
// type is resisted by less than 100 is enough for 1.
int CGameSprite::WeaponCanDamage(CGameSprite* target, int hands) const {
    if (target == nullptr) return 0;
    const uint8_t selected = m_equipment.m_selectedWeapon;
    CItem* main = selected < CGameSpriteEquipment::SLOTS ? m_equipment.m_items[selected] : nullptr;
    bool mainHand = false;
    if ((hands & 0x1) != 0 && main != nullptr && main->GetAbilityCount() > 0) {
        // The main hand is judged by its selected ability, the off hand by its first.
        const Item_ability_st* ability = main->GetAbility(m_equipment.m_selectedWeaponAbility);
        mainHand = ability != nullptr && GetResistance(target, ability) < 100;
    }
    CItem* off = CountingOffhand(m_equipment);
    if (off == nullptr) return mainHand ? 1 : 0;
    if (mainHand) return 1;
    return (hands & 0x2) != 0 && GetResistance(target, off->GetAbility(0)) < 100 ? 1 : 0;
}

// Uses the same hand bits as WeaponCanDamage, but asks the target's weapon immunities instead of
// its resistances.
int CGameSprite::WeaponEffectiveVs(CGameSprite* target, int hands) const {
    if (target == nullptr) return 0;
    const auto effective = [&](CItem* item, int slot) {
        CWeaponIdentification weapon;
        // The order counts: the item describes itself, the attacker's overrides for this kind of
        // target may change that, and only the result is held against the immunity list.
        item->LoadWeaponIdentification(weapon);
        // The overrides are always those of the rebuilt statistics.
        m_derivedStats.m_selectiveWeaponTypes.OverrideWeaponType(target->m_liveTypeAI, slot, item->GetItemType(),
                                                                 weapon);
        return target->GetActiveStats().m_weaponImmunities.OnList(weapon) == 0;
    };
    const uint8_t selected = m_equipment.m_selectedWeapon;
    CItem* main = selected < CGameSpriteEquipment::SLOTS ? m_equipment.m_items[selected] : nullptr;
    // A main weapon the target is immune to does not settle the answer; the off hand is still
    // tried if asked for.
    if ((hands & 0x1) != 0 && main != nullptr && effective(main, selected)) return 1;
    if ((hands & 0x2) != 0) {
        CItem* off = CountingOffhand(m_equipment);
        if (off != nullptr) return effective(off, CGameSpriteEquipment::SLOT_SHIELD) ? 1 : 0;
    }
    return 0;
}
