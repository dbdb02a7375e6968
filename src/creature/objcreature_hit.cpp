// The to-hit roll of an armed swing: the target number, every modifier with its breakdown text,
// critical hits and misses with the spells of the critical entries, the protection from critical
// hits, and the chance that a hit sends the attacker berserk.
#include <algorithm>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "creature/objcreature_combat.h"
#include "effect/cgameeffect_combat.h"
#include "game/vangame.h"
#include "net/cmessagecombat.h"
#include "net/cmessagetext.h"
#include "net/cmessageworld.h"

using combat::Saturate16;
using Fields = CItemAbilityFields;

namespace {

// This action changes nothing in the outcome of a swing; it only silences the feedback lines.
bool NoSoundAttack(const CGameSprite& creature) { return creature.m_curAction.m_actionId == CAIAction::ATTACKNOSOUND; }

// The option shows the breakdowns, and the game is not in a conversation's input mode.
bool ExtraCombatInfo() {
    const CVanGame* game = Game();
    if (game == nullptr || game->m_options.m_bDisplayExtraCombatInfo == 0) return false;
    const uint32_t mode = game->m_cGameSave.m_inputMode;
    return mode != CGameSprite::INPUT_MODE_DIALOG_REMOTE && mode != CGameSprite::INPUT_MODE_DIALOG_LOCAL;
}

// The target's armour-class modifier against the damage type.
int32_t SpecialArmorClass(const CDerivedStats& stats, uint16_t damageType) {
    // The result is added to the attacker's roll, so a higher modifier helps the attacker. Damage
    // types 6 to 8 cover two kinds and take the larger: crushing -2 and piercing 1 give 1 for type
    // 6. Types not listed add nothing.
    const auto at = [&](short id) { return static_cast<int16_t>(stats.GetAtOffset(id)); };
    switch (damageType) {
    case 1:
        return at(CDerivedStats::OFFSET_ACPIERCINGMOD);
    case 2:
    case 5:
        return at(CDerivedStats::OFFSET_ACCRUSHINGMOD);
    case 3:
        return at(CDerivedStats::OFFSET_ACSLASHINGMOD);
    case 4:
        return at(CDerivedStats::OFFSET_ACMISSILEMOD);
    case 6:
        return std::max(at(CDerivedStats::OFFSET_ACCRUSHINGMOD), at(CDerivedStats::OFFSET_ACPIERCINGMOD));
    case 7:
        return std::max(at(CDerivedStats::OFFSET_ACSLASHINGMOD), at(CDerivedStats::OFFSET_ACPIERCINGMOD));
    case 8:
        return std::max(at(CDerivedStats::OFFSET_ACCRUSHINGMOD), at(CDerivedStats::OFFSET_ACSLASHINGMOD));
    default:
        return 0;
    }
}

CString Term(const char* format, int32_t value) {
    CString text;
    text.Format(format, value);
    return text;
}

} // namespace

// Asked of both sides of a swing: an attacker for whom this holds gets no opportunity bonus, and a
// target for whom it holds is open to one.
bool combat::BareHandedNonMonk(CGameSprite& creature) {
    return creature.m_equipment.m_selectedWeapon == CGameSpriteEquipment::SLOT_FIST &&
           creature.GetAIType()->GetClass() != CLASS_MONK;
}

// Also true when no weapon or no ability can be found for the target, so a missing ability counts
// as being unable to answer in melee.
bool combat::CannotStrikeBack(CGameSprite& target) {
    if (BareHandedNonMonk(target)) return true;
    const Item_ability_st* ability = nullptr;
    if (target.SelectedWeapon(&ability) == nullptr) return true;
    if (ability == nullptr) return true;
    return ability->m_bytes[0] == Fields::TYPE_RANGED || ability->m_bytes[0] == Fields::TYPE_LAUNCHER;
}

void CGameSprite::BerserkCheck() {
    const CDerivedStats& stats = GetActiveStats();
    // The check stops unless the creature is subject to berserking and neither stage is already
    // running, so repeated hits do not stack the first stage.
    if (stats.GetAtOffset(CDerivedStats::OFFSET_CHECKFORBERSERK) == 0 ||
        stats.GetAtOffset(CDerivedStats::OFFSET_BERSERKSTAGE1) != 0 ||
        stats.GetAtOffset(CDerivedStats::OFFSET_BERSERKSTAGE2) != 0)
        return;
    // Only a die result of 0 goes on to the effect; the creature's luck is passed in with its sign
    // reversed.
    if (combat::RollDie(100, -static_cast<int16_t>(stats.GetAtOffset(CDerivedStats::OFFSET_LUCK))) != 0) return;
    auto* effect = new CGameEffectBerserkStage1();
    effect->m_opcode = CGameEffectBerserkStage1::OPCODE;
    effect->m_timing = CGameEffect::EFFECTTYPE_EXPIRE;
    // An expiring effect keeps the world time it ends at: the stage lasts its ticks from now.
    const CVanGame* game = Game();
    const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    effect->m_duration = static_cast<int32_t>(now + CGameEffectBerserkStage1::DURATION);
    effect->m_param2 = 1;
    AddEffect(effect, EFFECT_LIST_TIMED, 1, 1);
}

// The target must not be null, while the weapon may be. The critical flag is written only when the
// roll is a critical hit, so the caller has to clear it beforehand. Spells of critical miss
// entries are fired from here, but for a critical hit the flag is all that is reported.
bool CGameSprite::Hit(CGameSprite* target, CItem* weapon, int abilityIndex, int& critical, int offhand) {
    const CDerivedStats& stats = GetActiveStats();
    const CDerivedStats& defence = target->GetActiveStats();
    const auto stat = [&](short id) { return static_cast<int16_t>(stats.GetAtOffset(id)); };
    const uint32_t state = stats.GetGeneralState();
    const uint32_t targetState = defence.GetGeneralState();

    // This is the total the attacker must reach: a THAC0 of 15 against armour class 4 needs 11,
    // and against armour class -3 it needs 18.
    int16_t targetNumber = Saturate16(stat(CDerivedStats::OFFSET_THAC0) -
                                      static_cast<int16_t>(defence.GetAtOffset(CDerivedStats::OFFSET_ARMORCLASS)));
    // The bare roll is kept apart from the sum because critical hits and misses are judged on it
    // alone, without luck or bonuses.
    const int32_t roll = combat::RollDie(ATTACK_DICE, 0) + 1;
    CString text = Term("Roll:%d", roll);
    // Wide: the bonus lists hold any 32-bit values.
    int64_t sum = std::clamp<int64_t>(roll + stat(CDerivedStats::OFFSET_LUCK), 1, ATTACK_DICE);
    // Shows the luck that took effect after the clamp: on a die of 20, a roll of 19 with luck 3
    // prints 1.
    text += Term(" +Luck:%d", static_cast<int32_t>(sum - roll));

    const Fields ability = Fields::Of(combat::AbilityOrDefault(weapon, abilityIndex));
    // An automatic hit leaves before the critical tests, so it can be neither a critical hit nor a
    // critical miss, and it sends no to-hit feedback. The breakdown ends at the luck term.
    if (ability.m_toHitBonus == THAC0_BONUS_AUTOHIT) {
        m_lastHitBreakdown = text;
        BerserkCheck();
        return true;
    }
    const int32_t special = SpecialArmorClass(defence, ability.m_damageType);
    sum += special;
    text += Term(" +SpecialAC:%d ", special);
    const int32_t hitBonus = stat(CDerivedStats::OFFSET_HITBONUS);
    sum += hitBonus;
    text += Term(" +HitMod:%d ", hitBonus);

    const bool melee = ability.m_type != Fields::TYPE_RANGED && ability.m_type != Fields::TYPE_LAUNCHER;
    // The bonus of 4 needs a melee ability, an attacker who is not bare-handed (monks excepted)
    // and a target that cannot answer in melee.
    const bool opportunity = melee && !combat::BareHandedNonMonk(*this) && combat::CannotStrikeBack(*target);
    sum += opportunity ? 4 : 0;
    text += opportunity ? " +Attack of Opportunity:4 " : " +Attack of Opportunity:0 ";

    const bool berserk = (state & STATE_BERSERK) != 0;
    sum += berserk ? 2 : 0;
    text += berserk ? " +Berserk:2 " : " +Berserk:0 ";

    if (offhand != 0) {
        const int32_t left = stat(CDerivedStats::OFFSET_THAC0BONUSLEFT);
        sum += left;
        text += Term(" +Left:%d ", left) + "(" + m_toHitTextLeft + ")";
    } else {
        const int32_t right = stat(CDerivedStats::OFFSET_THAC0BONUSRIGHT);
        sum += right;
        text += Term(" +Right:%d ", right) + "(" + m_toHitTextRight + ")";
    }

    // Launchers pass this test although they do not count as melee above. The same constant enters
    // with opposite signs: subtracted here for an invisible attacker, added below against a target
    // the attacker cannot see.
    if (ability.m_type != Fields::TYPE_RANGED && (state & STATE_INVISIBLE) != 0) {
        sum -= INVISIBILITY_MOD;
        text += Term(" +Invisible:%d ", -INVISIBILITY_MOD);
        if (stat(CDerivedStats::OFFSET_BACKSTABDAMAGEMULTIPLIER) > 1) {
            // A target taken unawares loses its dexterity's armour bonus.
            const CVanGame* game = Game();
            const int32_t dexterity =
                game != nullptr ? game->m_ruleTables.m_dexterityModifiers.GetAtLong(CPoint(
                                      CRuleTables::DEXTERITY_COLUMN_AC, defence.GetAtOffset(CDerivedStats::OFFSET_DEX)))
                                : 0;
            // The table's modifier is added to the number to reach, so a value of -4 turns a
            // needed 15 into 11.
            targetNumber = Saturate16(static_cast<int64_t>(targetNumber) + dexterity);
        }
    } else {
        text += Term(" +Invisible:%d ", 0);
    }

    const bool hidden = (targetState & (STATE_INVISIBLE | STATE_IMPROVED_INVISIBLE)) != 0;
    if (!GetCanSeeInvisible() && hidden) {
        sum += INVISIBILITY_MOD;
        text += Term(" +Invisible Target:%d ", INVISIBILITY_MOD);
    } else {
        text += Term(" +Invisible Target:%d ", 0);
    }

    // A helpless target is hit whatever the sum says. Like the time stop case that follows, this
    // returns before the critical tests and the feedback, but still stores the breakdown and gives
    // the berserk check its chance.
    if ((targetState & STATE_HELPLESS) != 0) {
        m_lastHitBreakdown = text;
        BerserkCheck();
        return true;
    }
    if (const CVanGame* game = Game()) {
        // While time is stopped, everyone except the caster and those immune to it is hit
        // automatically.
        if (game->m_nTimeStop > 0 && game->m_timeStopCasterId != target->m_id &&
            defence.GetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP) == 0) {
            m_lastHitBreakdown = text;
            BerserkCheck();
            return true;
        }
    }

    int32_t range = 0;
    if (ability.m_type == Fields::TYPE_RANGED) {
        const CPoint own = CellOf(m_pos);
        const CPoint other = CellOf(target->m_pos);
        const int64_t dx = own.x - other.x;
        const int64_t dy = own.y - other.y;
        // The distance stays squared, so the limits are squared as well and no root is needed.
        // Offsets of 3 and 4 cells give 25, less the allowance for the size of the two creatures.
        const int64_t distance = dx * dx + dy * dy - combat::PersonalSpaceExtra(*this, *target);
        // The long limit must be tested before the medium one, since a distance beyond long is
        // beyond medium too. Anything from the minimum up to and including the medium limit keeps
        // a modifier of 0.
        if (distance < MINIMUM_RANGE * MINIMUM_RANGE)
            range = MINIMUM_RANGE_MOD;
        else if (distance > LONG_RANGE * LONG_RANGE)
            range = LONG_RANGE_MOD;
        else if (distance > MEDIUM_RANGE * MEDIUM_RANGE)
            range = MEDIUM_RANGE_MOD;
        sum += range;
        text += Term(" +Range:%d ", range);
    }

    const uint8_t classId = GetAIType()->GetClass();
    const bool hated = target->GetAIType()->m_race == stat(CDerivedStats::OFFSET_HATEDRACE) &&
                       (classId == combat::CLASS_RANGER || classId == combat::CLASS_CLERIC_RANGER);
    sum += hated ? 4 : 0;
    text += Term(" +Hated Race:%d ", hated ? 4 : 0);
    // The two lists look in opposite directions: the attacker's bonuses are matched against the
    // target's type, and the target's protections against the attacker's type.
    const int32_t specialTarget = stats.m_toHitBonusList.GetBonus(*target->GetAIType());
    sum += specialTarget;
    text += Term(" +Special Target:%d ", specialTarget);
    const int32_t protection = defence.m_protectionList.GetBonus(*GetAIType());
    sum -= protection;
    // Negated in 64 bits because the lowest 32-bit value has no positive counterpart.
    text += Term(" +Protections:%d ", static_cast<int32_t>(-static_cast<int64_t>(protection)));
    // Narrowed once, after everything has been added, so an extreme bonus stops at the 16-bit
    // limit instead of wrapping to the other sign.
    const int16_t total = Saturate16(sum);

    const int itemType = weapon != nullptr ? weapon->GetItemType() : 0;
    bool hit;
    // On a die of 20, a critical value of 0 needs a 20 and a value of 1 accepts 19 as well. Such a
    // roll hits even when the total falls short, and it is tested before the miss, so it wins if
    // the two ranges overlap.
    if (roll >= ATTACK_DICE - stats.GetCriticalValue(offhand, itemType, ability.m_type, CCriticalEntry::KIND_HIT)) {
        critical = 1;
        hit = true;
        if (target->ShouldAvertCriticalHit() != 0) {
            // Averting takes away only the critical; the swing still hits.
            critical = 0;
            if (!NoSoundAttack(*this)) FeedBack(FEEDBACK_CRITICALHITAVOIDED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        }
    } else if (roll <= stats.GetCriticalValue(offhand, itemType, ability.m_type, CCriticalEntry::KIND_MISS) + 1) {
        if (!NoSoundAttack(*this)) FeedBack(FEEDBACK_CRITICALMISS, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        // The attacker passes itself as the target, so the spells of its critical miss entries
        // land on the one who swung.
        ApplyCriticals(this, offhand, itemType, ability.m_type, CCriticalEntry::KIND_MISS);
        hit = false;
    } else {
        hit = total >= targetNumber;
    }

    m_lastHitBreakdown = text;
    if (ExtraCombatInfo())
        Post(new CMessageDisplayText(GetName(0), text, EXTRA_INFO_COLOR, EXTRA_INFO_COLOR, -1, 0, 0, m_id, m_id));
    if (!NoSoundAttack(*this)) FeedBack(FEEDBACK_TOHIT, total, hit ? 1 : 0, roll, 0xFFFFFFFF, offhand, CString());
    if (hit) BerserkCheck();
    return hit;
}

void CGameSprite::ApplyCriticals(CGameSprite* target, int offhand, int itemType, int abilityType, int kind) {
    // Only a hit shakes the screen and reports here; for a miss, Hit has already sent the
    // feedback. This part runs even with a null target, which merely stops the spells.
    if (kind == CCriticalEntry::KIND_HIT) {
        CVanGame* game = Game();
        if (game != nullptr && game->m_options.m_bCriticalHitScreenShake != 0 && m_pArea != nullptr &&
            m_pArea == game->GetVisibleArea() && OnScreen(1) && IsPartyMember() && g_pKorvanQuorin != nullptr)
            g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageScreenShake(5, 10, -10, 0, m_id, m_id), 1);
        if (!NoSoundAttack(*this)) FeedBack(FEEDBACK_CRITICALHIT, 0, 0, 0, 0xFFFFFFFF, 0, CString());
    }
    if (target == nullptr) return;
    for (const CCriticalEntry& entry : GetActiveStats().m_criticalEntryList.m_entries) {
        // Each matching entry fires its own spell, so several can result from one swing.
        if (!entry.m_spell.IsValid() || !entry.Matches(offhand, itemType, abilityType, kind)) continue;
        Post(new CMessageFireSpell(entry.m_spell, target->m_id, target->m_id, m_id));
    }
}

int CGameSprite::ShouldAvertCriticalHit() {
    // The loop stops short of the fist slot, and the selected weapon is looked up separately
    // afterwards. An empty slot protects against nothing, so a bare head gives no protection.
    for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOT_FIST; ++slot) {
        const CItem* item = m_equipment.m_items[slot];
        if (item == nullptr) continue;
        const bool flagged = (item->GetFlagsFile() & ITEM_FLAG_AVERTS_CRITICALS) != 0;
        // A helmet protects unless it is flagged; any other worn item only when it is.
        if (slot == CGameSpriteEquipment::SLOT_HELMET ? !flagged : flagged) return 1;
    }
    const CItem* weapon = SelectedWeapon(nullptr);
    return weapon != nullptr && (weapon->GetFlagsFile() & ITEM_FLAG_AVERTS_CRITICALS) != 0 ? 1 : 0;
}
