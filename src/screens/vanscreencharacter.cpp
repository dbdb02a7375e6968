#include "screens/vanscreencharacter.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <iterator>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"

CScreenCharacter::CScreenCharacter() {}

CScreenCharacter::~CScreenCharacter() {}

namespace {

CGameSprite* MemberOfSlot(int slot) {
    CVanGame* game = Game();
    if (game == nullptr || slot < 0 || slot >= game->m_nCharacters || slot >= CVanGame::MAX_PARTY) return nullptr;
    return CGameSprite::FindByHandle(game->m_characterPortraits[slot]);
}

void SetLuaText(const char* name, const CString& text) {
    if (g_lua == nullptr) return;
    lua_pushlstring(g_lua, static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
    lua_setglobal(g_lua, name);
}

} // namespace

int CScreenCharacter::IsLevelUpButtonClickable(CGameSprite* creature) const {
    if (creature == nullptr) return 0;
    int answer = 0;
    const bool ours = g_pQuorin == nullptr || g_pQuorin->m_cNetwork.m_bSessionOpen == 0 ||
                      creature->m_remotePlayerID == g_pQuorin->m_cNetwork.m_idLocalPlayer;
    if (m_bMultiPlayerModifyable != 0 && ours && Game() != nullptr) {
        using D = CDerivedStats;
        CDerivedStats next = creature->m_derivedStats;
        Game()->m_ruleTables.GetNextLevel(creature->m_typeAI, next);
        const short levels[3] = {D::OFFSET_LEVEL1, D::OFFSET_LEVEL2, D::OFFSET_LEVEL3};
        const bool higher = std::any_of(std::begin(levels), std::end(levels), [&](short id) {
            return next.GetAtOffset(id) != creature->m_derivedStats.GetAtOffset(id);
        });
        const bool drained = creature->m_timedEffects.IsTypeOnList(CGameSprite::OPCODE_LEVEL_DRAIN, -1);
        answer = higher && !creature->IsDead() && !drained ? 1 : 0;
    }
    if (std::any_of(std::begin(m_pendingSpellChoices), std::end(m_pendingSpellChoices),
                    [](int32_t count) { return count != 0; }))
        answer = 1;
    return answer;
}

void CScreenCharacter::OnLevelUpButtonClick() {
    CGameSprite* creature = MemberOfSlot(m_nSelectedCharacter);
    if (creature == nullptr || IsLevelUpButtonClickable(creature) == 0) return;
    m_bLevelingUp = 1;
    // The creature stops here and on every other machine before its level-up is edited.
    CMessageStopActions::Stop(creature);
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageStopActions(creature->m_id, creature->m_id), 0);
    SDL_Log("CScreenCharacter::OnLevelUpButtonClick: the creation screen's level-up editing is not available in this "
            "build");
}

void CScreenCharacter::OnCharacterItemSelect(int index) {
    if (index == m_nCharacterExportIndex) return;
    m_nCharacterExportIndex = index;
    if (index >= 0 && static_cast<size_t>(index) < m_pCharacters.size())
        SetLuaText("characterExportCharacterEdit", m_pCharacters[static_cast<size_t>(index)]);
}

void CScreenCharacter::OnScriptItemSelect(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_pScripts.size()) return;
    m_nCurrentScript = index;
    const CString& entry = m_pScripts[static_cast<size_t>(index)];
    const auto is = [&](const CString& label) {
        return !label.IsEmpty() && strcasecmp(static_cast<const char*>(entry), static_cast<const char*>(label)) == 0;
    };
    CString description;
    if (is(m_sNoneLabel)) {
        description = m_sNoneLabel;
    } else if (is(m_sSmartScriptLabel)) {
        if (g_lua != nullptr) {
            const int top = lua_gettop(g_lua);
            if (luaL_loadstring(g_lua, "return getUiString('CHARACTER_SCRIPT_SMART_SCRIPT_DESCRIPTION')") == LUA_OK &&
                lua_pcall(g_lua, 0, 1, 0) == LUA_OK && lua_isstring(g_lua, -1))
                description = lua_tostring(g_lua, -1);
            lua_settop(g_lua, top);
        }
    } else if (!is(m_sBlankScriptLabel) && Game() != nullptr) {
        CString title, text;
        Game()->m_ruleTables.GetScriptDescription(entry, title, text);
        description = title;
        description += " ";
        description += text;
    }
    SetLuaText("scriptDescription", description);
}

void CScreenCharacter::OnSoundItemSelect(int index) {
    if (index == m_nCurrentSound) return;
    m_nCurrentSound = index;
    m_nCustomSoundIndex = CUSTOM_SOUND_FIRST;
}
