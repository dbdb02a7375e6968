// The class powers a creature holds outside its class tables: the story path's innate powers
// rebuilt around its alignment, the filter that disables the powers of classes it does not
// count as, and taking a cast spell's effects off again.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "creature/objcreature.h"
#include "script/caiobjecttype.h"

namespace {

// The story path's three power groups; a creature keeps at most two of each.
constexpr int GROUPS = 3;
constexpr int GROUP_SIZE = 2;
const std::array<std::vector<std::string>, GROUPS> GROUP_NAMES = {{
    {"SPIN101", "SPIN104", "SPIN200", "SPIN202"},
    {"SPIN102", "SPIN105", "SPIN201", "SPIN203"},
    {"SPIN103", "SPIN106"},
}};

// The power a group draws: its darker one when the roll lies below the chance.
struct CGroupDraw {
    const char* m_dark;
    const char* m_light;
    const char* m_laterDark;
    const char* m_laterLight;
};
constexpr std::array<CGroupDraw, GROUPS> GROUP_DRAWS = {{
    {"SPIN104", "SPIN101", "SPIN202", "SPIN200"},
    {"SPIN105", "SPIN102", "SPIN203", "SPIN201"},
    {"SPIN106", "SPIN103", "SPIN106", "SPIN103"},
}};

// The group of a power, or -1.
int GroupOf(const std::string& name) {
    for (int group = 0; group < GROUPS; ++group)
        for (const std::string& member : GROUP_NAMES[group])
            if (member == name) return group;
    return -1;
}

// Powers kept whatever the groups hold: class powers and the two story spells.
bool AlwaysKept(const std::string& name) {
    return (name.size() >= 4 && name.compare(2, 2, "CL") == 0) || name == "SPPR731" || name == "SPPR732";
}

// The chance out of 100 that a drawn power is the darker one.
int DarkChance(uint8_t alignment) {
    switch (alignment) {
    case CAIObjectType::LAWFUL_GOOD:
        return 0;
    case CAIObjectType::LAWFUL_EVIL:
        return 80;
    case CAIObjectType::NEUTRAL_GOOD:
        return 10;
    case CAIObjectType::NEUTRAL_EVIL:
        return 90;
    case CAIObjectType::CHAOTIC_GOOD:
        return 20;
    case CAIObjectType::CHAOTIC_EVIL:
        return 100;
    default:
        return 50;
    }
}

} // namespace

void CGameSprite::SetUpXorothAbilities(int later) {
    const int at = SpellLevelIndex(BOOK_INNATE, 0);
    std::vector<CResRef> kept;
    std::array<int, GROUPS> held{};
    for (POSITION pos = m_memorizedSpells[at].GetHeadPosition(); pos != nullptr;) {
        const CResRef name(m_memorizedSpells[at].GetNext(pos)->m_spellId);
        const std::string text(static_cast<const char*>(name.GetResRefStr()));
        const int group = GroupOf(text);
        if (group >= 0 && held[group] < GROUP_SIZE) {
            ++held[group];
            kept.push_back(name);
        } else if (group < 0 && AlwaysKept(text)) {
            kept.push_back(name);
        }
    }
    RemoveAllSpellsInnate();
    for (const CResRef& name : kept)
        AddSpecialAbility(name, 1);
    const int chance = DarkChance(m_typeAI.m_alignment);
    for (int group = 0; group < GROUPS; ++group) {
        const CGroupDraw& draw = GROUP_DRAWS[group];
        for (; held[group] < GROUP_SIZE; ++held[group]) {
            const int roll = static_cast<int>((static_cast<uint32_t>(Random() & 0x7FFF) * 25) >> 13);
            const bool dark = roll < chance;
            const char* name =
                later != 0 ? (dark ? draw.m_laterDark : draw.m_laterLight) : (dark ? draw.m_dark : draw.m_light);
            AddSpecialAbility(CResRef(name), 1);
        }
    }
}

void CGameSprite::FilterSpecialAbilities() {
    const bool druid = m_typeAI.IsUsableSubClass(CAIObjectType::C_DRUID, 0) != 0;
    const bool ranger = m_typeAI.IsUsableSubClass(CAIObjectType::C_RANGER, 0) != 0;
    const bool paladin = m_typeAI.IsUsableSubClass(CAIObjectType::C_PALADIN, 0) != 0;
    CMemorizedSpellList& list = m_memorizedSpells[SpellLevelIndex(BOOK_INNATE, 0)];
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        CCreatureFileMemorizedSpell* entry = list.GetNext(pos);
        const CResRef name(entry->m_spellId);
        bool usable = true;
        if (name == CResRef(RESSPELL_SHAPECHANGE1) || name == CResRef(RESSPELL_SHAPECHANGE2) ||
            name == CResRef(RESSPELL_SHAPECHANGE3))
            usable = druid;
        else if (name == CResRef(RESSPELL_CHARMANIMAL))
            usable = ranger;
        else if (name == CResRef(RESSPELL_LAYONHANDS))
            usable = paladin;
        if (usable)
            entry->m_flags &= ~MEMORIZED_DISABLED;
        else
            entry->m_flags |= MEMORIZED_DISABLED;
    }
}

void CGameSprite::UnapplySpell(const CResRef& spell) {
    m_timedEffects.RemoveAllEffectsFromSourceRes(this, nullptr, spell);
    m_equippedEffects.RemoveAllEffectsFromSourceRes(this, nullptr, spell);
}
