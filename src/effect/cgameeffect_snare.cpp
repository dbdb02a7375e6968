/*
 * Each effect here does its work in ApplyEffect, whose return value is 1 on every path, so m_done
 * alone tells that an effect is finished. The cast list builds a complete button list and hands it
 * to the creature, after which the action bar is switched to it. The set-traps effect writes the
 * skill into the derived or bonus statistics, while the snare reads it from m_tempStats and rolls
 * against it. The snare and the move effect both wait by leaving m_done unset, the one for an
 * area, the other for a path.
 */
#include "effect/cgameeffect_snare.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "creature/cbuttondata.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "rules/c2darray.h"
#include "rules/crulecells.h"
#include "rules/cruletables.h"
#include "ui/vanbuttonarray.h"

namespace {

constexpr size_t SPELL_ABILITY_ICON = 0x04;
constexpr size_t SPELL_ABILITY_TARGET_COUNT = 0x0D;
constexpr int WIZARD_LEVELS = 9;
// The wizard spells a known-spell list never offers.
constexpr const char* LEFT_OUT[] = {"SPWI124", "SPWI110"};
// A snare from these sources always passes its skill check.
constexpr const char* SURE_SNARE_PREFIX = "SPCL9";

// The eight bytes may fill the buffer without a terminating zero, so they go to CResRef as an
// array and must not be handled as a C string. A failed read gives a default CResRef, never a
// half-read name.
CResRef IconOf(const Spell_ability_st& ability) {
    CByteReader in(ability.m_bytes, sizeof ability.m_bytes);
    in.Seek(SPELL_ABILITY_ICON);
    uint8_t name[8] = {};
    in.Read(name, sizeof name);
    return in.Ok() ? CResRef(name) : CResRef();
}

// A name read from data names a resource only when the resource manager would take it.
bool SafeName(const CResRef& name) { return name.IsValid() && dimmIsSafeResourceName(name.GetResRefStr()); }

} // namespace

// -- Secondary cast list ---------------------------------------------------------------------------

CGameEffect* CGameEffectSecondaryCastList::Copy() { return CopyAs<CGameEffectSecondaryCastList>(0); }

// The failure returns come before push_back, so the list never holds a half-filled button. Both
// callers ignore the result: a bad table row or known spell is skipped and the rest are still
// offered.
bool CGameEffectSecondaryCastList::AppendSpellButton(CGameButtonList& list, CGameSprite& creature, const CResRef& spell,
                                                     int16_t kind) {
    if (!SafeName(spell)) {
        SDL_Log("Spell list: \"%s\" is no resource name", static_cast<const char*>(spell.GetResRefStr()));
        return false;
    }
    CSpell resource(spell);
    if (resource.Demand() == nullptr) return false;
    // At least 1, so a creature without caster levels for this spell is still matched against the
    // abilities as level 1.
    const int casterLevel = std::max<int>(creature.GetCasterLevel(&resource, 1), 1);
    const Spell_ability_st* ability = resource.GetAbilityForLevel(casterLevel);
    if (ability == nullptr) return false;
    CButtonData button;
    button.m_icon = IconOf(*ability);
    button.m_name = static_cast<int32_t>(resource.GetGenericName());
    button.m_abilityId.m_toolTip = button.m_name;
    button.m_abilityId.m_type = kind;
    button.m_abilityId.m_res = spell;
    button.m_abilityId.m_targetType = CSpell::AbilityTargetType(ability);
    button.m_abilityId.m_targetCount = ability->m_bytes[SPELL_ABILITY_TARGET_COUNT];
    button.m_count = 1;
    list.push_back(button);
    return true;
}

int CGameEffectSecondaryCastList::ApplyEffect(CGameSprite* creature) {
    // Set before any test, so the list is built once even when a later step returns early.
    m_done = 1;
    if (creature == nullptr) return 1;
    auto list = std::make_unique<CGameButtonList>();
    if (m_param2 == 0) {
        if (!m_resource.IsValid()) return 1;
        C2DArray table;
        table.Load(m_resource);
        // A table without rows still goes on to replace the creature's list, with an empty one;
        // only the invalid name above leaves the old list alone.
        for (int row = 0; row < table.m_rowCount; ++row) {
            CString name = table.GetAtPoint(CPoint(0, row));
            name.MakeUpper();
            const auto kind = static_cast<int16_t>(table.GetAtLong(CPoint(1, row)));
            AppendSpellButton(*list, *creature, CResRef(name), kind);
        }
    } else {
        const CDerivedStats& current = creature->GetActiveStats();
        // The level comes from the active statistics but is added to the derived ones, on top of
        // what the modifier already holds: level 12 on a modifier of 5 gives 17, and level 0
        // counts as 1.
        const int32_t wizardLevel = std::max<int32_t>(current.GetWizardLevelCast(creature->m_typeAI.GetClass()), 1);
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SURGEMOD,
                                             creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_SURGEMOD) +
                                                 wizardLevel);
        for (int level = 0; level < WIZARD_LEVELS; ++level)
            for (int index = 0;; ++index) {
                // Levels count from 0 here. The inner loop has no limit of its own; the null after
                // a level's last known spell ends it.
                const CCreatureFileKnownSpell* known = creature->GetKnownSpellMage(level, index);
                if (known == nullptr) break;
                const CResRef name(known->m_spellId);
                if (std::any_of(std::begin(LEFT_OUT), std::end(LEFT_OUT),
                                [&name](const char* left) { return name == CResRef(left); }))
                    continue;
                if (m_param2 == 2) {
                    // Loaded here only to read the header flags. A spell that does not load falls
                    // through to AppendSpellButton, which does its own check.
                    CSpell resource(name);
                    if (resource.Demand() != nullptr && (resource.GetItemFlags() & FLAG_HIDDEN_FROM_LIST) != 0)
                        continue;
                }
                AppendSpellButton(*list, *creature, name, KIND_KNOWN_SPELL);
            }
    }
    // The creature takes ownership. The list has to be in place before the action bar is told to
    // show it; with no game, just the list changes.
    creature->m_pInternalButtonList = std::move(list);
    if (CVanGame* game = Game()) game->m_buttonArray.SetState(CVanButtonArray::STATE_INTERNAL_LIST);
    return 1;
}

// -- Set snare -------------------------------------------------------------------------------------

CGameEffect* CGameEffectSetSnare::Copy() { return CopyAs<CGameEffectSetSnare>(0); }

// The sum is 64-bit so that an extreme offset cannot overflow before the clamp. With range 100 and
// offset -5, a draw of 60 gives 55 and a draw of 3 gives -2, held at 0. A range below 1 must
// return early, as it would divide by zero or turn the clamp's bounds round.
int32_t CGameEffectSetSnare::RollWithin(int32_t range, int32_t offset) {
    if (range < 1) return 0;
    const int64_t roll = int64_t{offset} + CGameSprite::Random() % range;
    return static_cast<int32_t>(std::clamp<int64_t>(roll, 0, range - 1));
}

// Keeps the result within eight characters: "ABCDEFGH" becomes "ABCDEFGF", "TRAP" becomes "TRAPF".
CResRef CGameEffectSetSnare::BackfireName(const CResRef& trap) {
    CString name = trap.GetResRefStr();
    if (name.GetLength() >= 8) name = name.Left(7);
    name += "F";
    return CResRef(name);
}

int CGameEffectSetSnare::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) {
        m_done = 1;
        return 1;
    }
    CGameArea* area = creature->m_pArea;
    if (area == nullptr) return 1;
    // From here on every outcome uses the snare up, refusals included.
    m_done = 1;

    const int32_t luck = creature->m_tempStats.GetAtOffset(CDerivedStats::OFFSET_LUCK);
    // A low roll is good for the setter, so luck is subtracted: luck 5 turns a draw of 30 into 25.
    int32_t roll = RollWithin(100, -luck);
    if (m_sourceRes.GetResRefStr().Left(5) == SURE_SNARE_PREFIX) roll = 0;

    const CVanGame* game = Game();
    const int limit = game != nullptr ? game->m_ruleTables.GetSetSnareLimit(creature) : 0;
    // Only a total above the limit refuses: with a limit of 7, seven traps still allow an attempt
    // and eight do not. Without a game the limit is 0.
    if (int64_t{area->m_trapCounts[0]} + area->m_trapCounts[1] > limit) {
        creature->FeedBack(CGameSprite::FEEDBACK_SNAREFAILED_TOOMANY, 0, 0, 0, static_cast<uint32_t>(-1), 0, CString());
        return 1;
    }
    const int32_t enemy = area->GetNearest(creature->m_id, creature->m_typeAI.GetEnemyOf(), creature->GetVisualRange(),
                                           creature->GetVisibleTerrainTable(), 1, 0, 0, 0, 0);
    if (enemy != -1) {
        creature->FeedBack(CGameSprite::FEEDBACK_SNAREFAILED_ENEMIES, 0, 0, 0, static_cast<uint32_t>(-1), 0, CString());
        return 1;
    }
    if (!SafeName(m_resource)) {
        SDL_Log("Snare: \"%s\" is no resource name", static_cast<const char*>(m_resource.GetResRefStr()));
        return 1;
    }
    // The comparison is strict: at luck 0 a skill of 40 succeeds on rolls 0 to 39, 40 in 100, and
    // a roll of 0 still needs a skill of at least 1.
    if (creature->m_tempStats.GetAtOffset(CDerivedStats::OFFSET_SETTRAPS) > roll) {
        creature->FeedBack(CGameSprite::FEEDBACK_SNARESUCCEEDED, 0, 0, 0, static_cast<uint32_t>(-1), 0, CString());
        creature->FireSpellPoint(m_resource, m_targetPoint, 0, static_cast<uint32_t>(-1), nullptr, 0, 1);
        return 1;
    }
    creature->FeedBack(CGameSprite::FEEDBACK_SNAREFAILED, 0, 0, 0, static_cast<uint32_t>(-1), 0, CString());
    // A second, separate roll, with luck added this time because a high result spares the setter.
    // Luck 0 backfires on draws 0 to 24, luck 5 only on draws 0 to 19.
    if (RollWithin(100, luck) < BACKFIRE_CHANCE)
        creature->FireSpell(BackfireName(m_resource), creature, 0, static_cast<uint32_t>(-1), nullptr, 0, 0);
    return 1;
}

// -- Set traps -------------------------------------------------------------------------------------

CGameEffect* CGameEffectSetTrap::Copy() { return CopyAs<CGameEffectSetTrap>(0); }

int CGameEffectSetTrap::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // Sign-extended: a low half of 0xFFF6 counts as -10.
    const auto low16 = static_cast<int32_t>(static_cast<int16_t>(m_param1 & 0xFFFF));
    switch (m_param2) {
    case 0:
        if (m_timing == EFFECTTYPE_MORETHANPERMANENT) {
            const int32_t bonus = creature->m_bonusStats.GetAtOffset(CDerivedStats::OFFSET_SETTRAPSMTPBONUS);
            creature->m_bonusStats.SetAtOffset(CDerivedStats::OFFSET_SETTRAPSMTPBONUS, bonus + m_param1);
        } else {
            const int32_t bonus = creature->m_bonusStats.GetAtOffset(CDerivedStats::OFFSET_SETTRAPS);
            creature->m_bonusStats.SetAtOffset(CDerivedStats::OFFSET_SETTRAPS, bonus + low16);
        }
        break;
    case 1:
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SETTRAPS, m_param1 & 0xFF);
        break;
    case 2:
        // Multiplied before dividing, and cut towards zero: 150 on a base of 40 gives 60, 33 on a
        // base of 10 gives 3. The result replaces the derived value and does not add to it.
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SETTRAPS,
                                             low16 * int32_t{creature->m_baseStats.m_setTraps} / 100);
        break;
    default:
        break;
    }
    return 1;
}

// -- Apply spell on move ---------------------------------------------------------------------------

CGameEffect* CGameEffectApplySpellOnMove::Copy() { return CopyAs<CGameEffectApplySpellOnMove>(0); }

int CGameEffectApplySpellOnMove::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) {
        m_done = 1;
        return 1;
    }
    // Raised again on every pass, the waiting ones included, since the wait goes on until a path
    // is found.
    creature->m_bMoveEffectsPending = 1;
    if (creature->m_pPath == nullptr) return 1;
    m_done = 1;
    FireSpell(m_resource, creature, 0, static_cast<uint32_t>(m_casterLevel), m_sourceId);
    return 1;
}
