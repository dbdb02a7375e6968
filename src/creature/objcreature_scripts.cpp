// A creature's scripts named in its file, the scripts it is given later, and its display name.
#include <cstring>

#include "app/ckorvanquorin.h"
#include "core/QuTlkTbl.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "script/caiscript.h"

namespace {

// Indices of the script names in the statistics block.
constexpr int NAME_OVERRIDE = 0;
constexpr int NAME_CLASS = 1;
constexpr int NAME_RACE = 2;
constexpr int NAME_GENERAL = 3;
constexpr int NAME_DEFAULT = 4;

// The script of that name, or null when it has no block.
CAIScript* LoadScript(const uint8_t name[8]) {
    auto* script = new CAIScript(CResRef(name), 0);
    if (script->GetBlockCount() != 0) return script;
    delete script;
    return nullptr;
}

// The statistics block's name index of a script level; -1 for levels without one.
int NameIndexOfLevel(int16_t level) {
    switch (level) {
    case CGameAIBase::SCRIPT_LEVEL_OVERRIDE:
        return NAME_OVERRIDE;
    case CGameAIBase::SCRIPT_LEVEL_CLASS:
        return NAME_CLASS;
    case CGameAIBase::SCRIPT_LEVEL_RACE:
        return NAME_RACE;
    case CGameAIBase::SCRIPT_LEVEL_GENERAL:
        return NAME_GENERAL;
    case CGameAIBase::SCRIPT_LEVEL_DEFAULT:
        return NAME_DEFAULT;
    default:
        return -1;
    }
}

} // namespace

void CGameSprite::UnmarshalScripts() {
    uint8_t(*names)[8] = m_baseStats.m_scripts;
    const auto slot = [this](int16_t level) -> CAIScript*& { return m_pScripts[ScriptSlot(level)]; };
    if (names[NAME_OVERRIDE][0] != 0) slot(SCRIPT_LEVEL_OVERRIDE) = LoadScript(names[NAME_OVERRIDE]);
    slot(SCRIPT_LEVEL_AREA) = nullptr;
    slot(SCRIPT_LEVEL_SPECIFICS) = nullptr;

    // A class script that is not found keeps its (empty) object when its name is "none".
    if (names[NAME_CLASS][0] != 0) {
        const CResRef name(names[NAME_CLASS]);
        const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
        const int flag = game != nullptr ? game->m_nClassScriptReadFlag : 0;
        auto* script = new CAIScript();
        script->Read(name, flag);
        if (script->GetBlockCount() == 0 && flag == 1) script->Read(name, 0);
        if (script->GetBlockCount() == 0 && CResRef(names[NAME_CLASS]).GetResRefStr().CompareNoCase("none") != 0) {
            delete script;
            script = nullptr;
        }
        slot(SCRIPT_LEVEL_CLASS) = script;
    }
    if (names[NAME_RACE][0] != 0) slot(SCRIPT_LEVEL_RACE) = LoadScript(names[NAME_RACE]);
    if (names[NAME_GENERAL][0] != 0) slot(SCRIPT_LEVEL_GENERAL) = LoadScript(names[NAME_GENERAL]);

    // A default name of blanks names no script.
    CString defaultName = CResRef(names[NAME_DEFAULT]).GetResRefStr();
    defaultName.TrimRight();
    if (!defaultName.IsEmpty()) slot(SCRIPT_LEVEL_DEFAULT) = LoadScript(names[NAME_DEFAULT]);
}

void CGameSprite::SetScript(int16_t level, CAIScript* script) {
    if (ScriptSlot(level) < 0) return;
    CGameAIBase::SetScript(level, script);
    const CResRef name = script != nullptr ? script->m_resRef : CResRef();
    const int index = NameIndexOfLevel(level);
    if (index >= 0) {
        memset(m_baseStats.m_scripts[index], 0, sizeof m_baseStats.m_scripts[index]);
        if (script != nullptr) name.GetResRef(m_baseStats.m_scripts[index]);
    } else if (level == SCRIPT_LEVEL_SPECIFICS) {
        m_specificsScript = name;
    }
}

void CGameSprite::UnmarshalStrRefs() {
    if (g_pKorvanQuorin == nullptr) return;
    STR_RES text;
    if (g_pKorvanQuorin->m_cTlkTable.Fetch(m_baseStats.m_name, text, 0))
        m_displayName = text.szText;
    else
        m_displayName = CString();
}
