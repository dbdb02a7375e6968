// The generation screen's high-level abilities: the table of the level-up with what may be
// picked, the picks and their giving back, and the grant when the level-up is confirmed.
#include <cstring>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "creature/cgameabilitylist.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_flags.h"
#include "game/vangame.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"
#include "script/caiobjecttype.h"
#include "ui/ui.h"

namespace {

// The mark of a table column that sets no condition.
const CString NONE("*");

// The spell of an ability text: what follows the kind and its separator ("" for a short text).
CString SpellOf(const CString& ability) { return ability.GetLength() > 3 ? ability.Mid(3) : CString(); }

// Good alignments end in the hexadecimal digit 1 and evil ones in 3, with a first digit of 1 to 3.
// Any other value is neither.
bool Good(uint8_t alignment) { return alignment == 0x11 || alignment == 0x21 || alignment == 0x31; }
bool Evil(uint8_t alignment) { return alignment == 0x13 || alignment == 0x23 || alignment == 0x33; }

void FreeRecords(CGameAbilityList& list) {
    for (int i = 0; i < list.GetSize(); ++i)
        delete list[i];
    list.RemoveAll();
}

} // namespace

// The list holds plain pointers to records it owns, so deleting the list alone would leak them.
// The smart pointers in the code below rely on this to free both.
void CScreenCreateChar::AbilityListDeleter::operator()(CGameAbilityList* list) const {
    if (list == nullptr) return;
    FreeRecords(*list);
    delete list;
}

// Counts the copies the creature already owns by the marker effects that
// CompleteCharacterHighLevelAbilities leaves, one for each granted pick. Only the spell is
// compared; the kind in front of it plays no part.
int CScreenCreateChar::AbilityCountInEffectList(CGameSprite* sprite, CString& ability) {
    if (sprite == nullptr) return 0;
    const CResRef spell(SpellOf(ability));
    int count = 0;
    for (POSITION at = sprite->m_timedEffects.GetHeadPosition(); at != nullptr;) {
        const CGameEffect* effect = sprite->m_timedEffects.GetNext(at);
        if (effect != nullptr && effect->m_opcode == CGameEffectHighLevelAbility::OPCODE && effect->m_resource == spell)
            ++count;
    }
    return count;
}

int CScreenCreateChar::AbilityExistsInEffectList(CGameSprite* sprite, CString& ability) {
    return AbilityCountInEffectList(sprite, ability) > 0 ? 1 : 0;
}

// Counts the picks not yet confirmed. The selection holds zero-based rows of
// m_pHighLevelAbilities, and a row picked twice is in it twice. The whole text is compared here,
// kind included.
int CScreenCreateChar::CountInSelectedList(CString& ability) {
    if (m_pHighLevelAbilities == nullptr) return 0;
    int count = 0;
    for (int i = 0; i < m_nSelectedAbilities; ++i) {
        const int entry = m_selectedAbilities[i];
        // Skips a stored row that lies beyond the end of the list.
        if (entry < m_pHighLevelAbilities->GetSize() && (*m_pHighLevelAbilities)[entry]->m_ability == ability) ++count;
    }
    return count;
}

int CScreenCreateChar::ExistsInSelectedList(CString& ability) { return CountInSelectedList(ability) > 0 ? 1 : 0; }

// The two counts do not overlap, because a pick gets its marker effect only at confirmation, when
// the selection is emptied.
int CScreenCreateChar::AbilityCount(CGameSprite* sprite, CString& ability) {
    return CountInSelectedList(ability) + AbilityCountInEffectList(sprite, ability);
}

// A full selection drops the pick silently, so the caller has to check for room before it charges
// for one.
void CScreenCreateChar::AddSelectedAbility(unsigned char index) {
    if (m_nSelectedAbilities >= MAX_SELECTED_ABILITIES) return;
    m_selectedAbilities[m_nSelectedAbilities++] = index;
}

// Takes out the first matching pick only and closes the gap. From 4, 2, 7 the removal of 2 moves
// one byte down and leaves 4, 7. A row that was not picked changes nothing.
void CScreenCreateChar::RemoveSelectedAbility(unsigned char index) {
    for (int i = 0; i < m_nSelectedAbilities; ++i) {
        if (m_selectedAbilities[i] != index) continue;
        std::memmove(m_selectedAbilities + i, m_selectedAbilities + i + 1,
                     static_cast<size_t>(m_nSelectedAbilities - i - 1));
        --m_nSelectedAbilities;
        return;
    }
}

// Tells whether one more copy may be taken, judged by level range, prerequisite, exclusion,
// alignment and number owned. Unconfirmed picks count like owned abilities. The number of picks
// left is not looked at; callers test that themselves.
int CScreenCreateChar::CheckAbilityEnabled(CGameSprite* sprite, CAbilityData* ability) {
    if (sprite == nullptr || ability == nullptr) return 0;
    if (m_nHighLevelAbilityLevel < ability->m_minLevel || m_nHighLevelAbilityLevel > ability->m_maxLevel) return 0;
    if (ability->m_prerequisite != NONE && AbilityExistsInEffectList(sprite, ability->m_prerequisite) == 0 &&
        ExistsInSelectedList(ability->m_prerequisite) == 0)
        return 0;
    if (ability->m_excludedBy != NONE && (AbilityExistsInEffectList(sprite, ability->m_excludedBy) != 0 ||
                                          ExistsInSelectedList(ability->m_excludedBy) != 0))
        return 0;
    // The column names the alignment that is refused, not the one required. An entry marked
    // LEVELUP_ALIGN_ALL_GOOD turns away 0x11, 0x21 and 0x31 and lets the rest through.
    if (ability->m_alignment != NONE) {
        const uint8_t alignment = sprite->m_liveTypeAI.m_alignment;
        if (ability->m_alignment == CRuleTables::LEVELUP_ALIGN_ALL_GOOD && Good(alignment)) return 0;
        if (ability->m_alignment == CRuleTables::LEVELUP_ALIGN_ALL_EVIL && Evil(alignment)) return 0;
    }
    // With one copy allowed and none held, 0 < 1 permits it; after a pick, 1 < 1 does not.
    return AbilityCount(sprite, ability->m_ability) < ability->m_numAllowed ? 1 : 0;
}

// Builds a list of its own, which is freed on each return, and leaves the panel's list and picks
// alone.
bool CScreenCreateChar::AnyHighLevelAbilityEnabled(CGameSprite* sprite) {
    CVanGame* game = Game();
    if (sprite == nullptr || game == nullptr) return false;
    std::unique_ptr<CGameAbilityList, AbilityListDeleter> list(
        game->m_ruleTables.GetLevelUpAbilities(sprite, m_nHighLevelAbilityLevel));
    if (list == nullptr) return false;
    for (int i = 0; i < list->GetSize(); ++i)
        if (CheckAbilityEnabled(sprite, (*list)[i]) != 0) return true;
    return false;
}

void CScreenCreateChar::OnHighLevelAbilitiesButtonClick() {
    CGameSprite* sprite = GetCreature();
    if (sprite == nullptr) return;
    m_nCurrentStep = STEP_HIGH_LEVEL_ABILITIES;
    UpdateHighLevelAbilitiesPanel(sprite);
    uiPush("CHARGEN_HIGH_LEVEL_ABILITIES");
}

// Proficiency slots and skill points have to be spent first. The last flag is kept by
// UpdateHighLevelAbilitiesPanel, which sets it once nothing more can be added.
int CScreenCreateChar::IsHighLevelAbilitiesButtonClickable() const {
    return m_nExtraProficiencySlots == 0 && m_nExtraSkillPoints == 0 && m_bHighLevelAbilitiesDone == 0 ? 1 : 0;
}

// Rebuilds the table the menu shows and, on the way, gives back picks that lost their
// prerequisite. The creature and game are needed, the Lua state is not: without it the picks and
// the done flag are still brought up to date.
void CScreenCreateChar::UpdateHighLevelAbilitiesPanel(CGameSprite* sprite) {
    CVanGame* game = Game();
    if (sprite == nullptr || game == nullptr) return;
    lua_State* L = g_lua;
    std::unique_ptr<CGameAbilityList, AbilityListDeleter> shown(
        game->m_ruleTables.GetLevelUpAbilities(sprite, m_nHighLevelAbilityLevel));
    // Made once and kept until confirmation, because the selected picks are row numbers into it.
    // The list shown is built by the same call, so its rows are taken to have the same numbers.
    if (m_pHighLevelAbilities == nullptr)
        m_pHighLevelAbilities.reset(game->m_ruleTables.GetLevelUpAbilities(sprite, m_nHighLevelAbilityLevel));
    // Remembers the stack height so that lua_settop can remove whatever is left at the end.
    const int top = L != nullptr ? lua_gettop(L) : 0;
    PushChargen(L);
    if (shown == nullptr) {
        m_bHighLevelAbilitiesDone = 1;
    } else {
        bool anyAdd = false;
        if (L != nullptr) lua_createtable(L, shown->GetSize(), 0);
        for (int i = 0; i < shown->GetSize(); ++i) {
            CAbilityData* ability = (*shown)[i];
            const CString spellName = SpellOf(ability->m_ability);
            CSpell spell{CResRef(spellName)};
            const bool loaded = spell.Demand() != nullptr;
            int picked = CountInSelectedList(ability->m_ability);
            int count = picked + AbilityCountInEffectList(sprite, ability->m_ability);
            // A pick whose prerequisite went is given back.
            if (ability->m_prerequisite != NONE && AbilityExistsInEffectList(sprite, ability->m_prerequisite) == 0 &&
                ExistsInSelectedList(ability->m_prerequisite) == 0 && picked > 0) {
                // Two such picks lower the shown count by 2, return 2 picks and are both removed.
                // Rows are walked in order, so a later row that depends on this one is given back
                // in the same pass.
                count -= picked;
                m_nHighLevelAbilityPicks += picked;
                for (; picked > 0; --picked)
                    RemoveSelectedAbility(static_cast<unsigned char>(i));
            }
            const bool canAdd = CheckAbilityEnabled(sprite, ability) != 0 && m_nHighLevelAbilityPicks > 0;
            anyAdd = anyAdd || canAdd;
            if (L == nullptr) continue;
            lua_createtable(L, 0, 7);
            lua_pushinteger(L, loaded ? static_cast<lua_Integer>(spell.GetGenericName()) : -1);
            lua_setfield(L, -2, "name");
            const CString icon = loaded ? GroundIcon(IconOf(spell)) : CString();
            lua_pushlstring(L, icon, static_cast<size_t>(icon.GetLength()));
            lua_setfield(L, -2, "icon");
            lua_pushinteger(L, loaded ? static_cast<lua_Integer>(spell.GetDescription()) : -1);
            lua_setfield(L, -2, "description");
            lua_pushinteger(L, count);
            lua_setfield(L, -2, "count");
            lua_pushlstring(L, spellName, static_cast<size_t>(spellName.GetLength()));
            lua_setfield(L, -2, "resref");
            lua_pushboolean(L, canAdd ? 1 : 0);
            lua_setfield(L, -2, "canAdd");
            lua_pushboolean(L, ExistsInSelectedList(ability->m_ability) != 0 ? 1 : 0);
            lua_setfield(L, -2, "canSubtract");
            // Lua rows start at 1, which is why OnHLAButtonClick subtracts 1 again.
            lua_rawseti(L, -2, i + 1);
        }
        // Done means that no row can be added to, either because no picks are left or because no
        // ability qualifies.
        m_bHighLevelAbilitiesDone = anyAdd ? 0 : 1;
        if (L != nullptr) lua_setfield(L, -2, "HLAs");
    }
    if (L != nullptr) {
        lua_pushinteger(L, m_nHighLevelAbilityPicks);
        lua_setfield(L, -2, "numHLAs");
        lua_settop(L, top);
    }
    SetNumberToken(m_nHighLevelAbilityPicks);
}

void CScreenCreateChar::OnHLAButtonClick(int index, int delta) {
    CGameSprite* sprite = GetCreature();
    if (sprite == nullptr || m_pHighLevelAbilities == nullptr) return;
    // Only an entry of the table: the menus may pass any number.
    if (index < 1 || index > m_pHighLevelAbilities->GetSize()) return;
    const auto entry = static_cast<unsigned char>(index - 1);
    CAbilityData* ability = (*m_pHighLevelAbilities)[entry];
    // All conditions are tested before the pick is charged, since AddSelectedAbility reports no
    // failure.
    if (delta > 0 && m_nHighLevelAbilityPicks > 0 && m_nSelectedAbilities < MAX_SELECTED_ABILITIES &&
        CheckAbilityEnabled(sprite, ability) != 0) {
        --m_nHighLevelAbilityPicks;
        AddSelectedAbility(entry);
    } else if (delta < 0) {
        // The count before and after shows whether anything was removed; only then is a pick
        // returned.
        const uint8_t before = m_nSelectedAbilities;
        RemoveSelectedAbility(entry);
        // An owned copy cannot be given back.
        if (m_nSelectedAbilities != before) ++m_nHighLevelAbilityPicks;
    }
    // Redraws after each click, and through this a removed prerequisite also gives back the picks
    // that rest on it.
    UpdateHighLevelAbilitiesPanel(sprite);
}

// Turns the picks into lasting abilities, each with a marker effect, and then drops the list and
// the selection. A second call finds no list and does nothing.
void CScreenCreateChar::CompleteCharacterHighLevelAbilities(CGameSprite* sprite) {
    if (m_pHighLevelAbilities == nullptr) return;
    if (sprite != nullptr) {
        for (int i = 0; i < m_nSelectedAbilities; ++i) {
            if (m_selectedAbilities[i] >= m_pHighLevelAbilities->GetSize()) continue;
            const CString& text = (*m_pHighLevelAbilities)[m_selectedAbilities[i]]->m_ability;
            // The first two letters decide the grant: GA adds the spell as a special ability, AP
            // casts it on the creature itself. Any other kind is skipped and leaves no marker.
            const CString kind = text.Left(2);
            const CResRef spell(SpellOf(text));
            if (kind == "GA") {
                sprite->AddSpecialAbility(spell, 0);
            } else if (kind == "AP") {
                sprite->FireSpell(spell, sprite, 0, static_cast<uint32_t>(-1), nullptr, 1, 0);
            } else {
                continue;
            }
            // The opcode and resource set here are the two values AbilityCountInEffectList
            // searches for. Without the marker, the ability would not count towards its limit or
            // as a prerequisite at the next level-up.
            auto* marker = new CGameEffectHighLevelAbility();
            std::memcpy(marker->m_version, "EFF V2.0", sizeof marker->m_version);
            marker->m_opcode = CGameEffectHighLevelAbility::OPCODE;
            marker->m_resource = spell;
            marker->m_timing = 9;
            marker->m_probabilityUpper = 100;
            sprite->AddEffect(marker, CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
        }
    }
    // Both go together, as the row numbers mean nothing without the list.
    m_pHighLevelAbilities.reset();
    m_nSelectedAbilities = 0;
}
