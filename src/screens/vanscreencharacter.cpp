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
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreenstart.h"
#include "ui/ui.h"

CScreenCharacter::CScreenCharacter()
    : CCharacterScreenChecks(m_nSelectedCharacter, "list_GUIREC_13_0", "characterExportCharacterEdit") {}

CScreenCharacter::~CScreenCharacter() {}

namespace {

CGameSprite* MemberOfSlot(int slot) {
    CVanGame* game = Game();
    if (game == nullptr || slot < 0 || slot >= game->m_nCharacters || slot >= CVanGame::MAX_PARTY) return nullptr;
    return CGameSprite::FindByHandle(game->m_characterPortraits[slot]);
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
    if (index == m_nSelectedCharacterFile) return;
    const bool listed = index >= 0 && static_cast<size_t>(index) < m_characterFiles.size();
    m_nSelectedCharacterFile = listed ? index : -1;
    if (listed) SetLuaString("characterExportCharacterEdit", m_characterFiles[static_cast<size_t>(index)]);
}

void CScreenCharacter::OnCharacterExport(int fromCharGen) {
    m_bExportFromCharGen = fromCharGen;
    CString typed;
    if (g_lua != nullptr) {
        lua_getglobal(g_lua, fromCharGen != 0 ? "chargenExportCharacterEdit" : "characterExportCharacterEdit");
        size_t length = 0;
        const char* text = lua_type(g_lua, -1) == LUA_TSTRING ? lua_tolstring(g_lua, -1, &length) : nullptr;
        if (text != nullptr) typed = CString(text, static_cast<int>(length));
        lua_pop(g_lua, 1);
    }
    const CString name = ExportFileName(typed);
    if (name.IsEmpty()) return;
    if (IsNameOnExportList(name)) {
        m_sExportName = name;
        m_nErrorState = ERROR_OVERWRITE_EXPORT;
        CString chunk;
        chunk.Format("popup2Button(%d,%s,%s,%s,%s)", STRREF_OVERWRITE_EXPORT, "'OVERWRITE_BUTTON'",
                     "function() characterScreen:OnErrorButtonClick(0) end", "'CANCEL_BUTTON'",
                     "function() characterScreen:OnErrorButtonClick(1) end");
        RunLuaChunk(chunk);
        return;
    }
    // A new name: the selected member, or the character being made when the slot is empty.
    int32_t creature = ExportedCreature(false);
    if (creature == -1) creature = ExportedCreature(true);
    ExportCharacter(creature, name);
}

void CScreenCharacter::OnErrorButtonClick(int button) {
    if (button != 0) return;
    if (m_nErrorState == ERROR_OVERWRITE_EXPORT)
        ExportCharacter(ExportedCreature(m_bExportFromCharGen != 0), m_sExportName);
}

int32_t CScreenCharacter::ExportedCreature(bool fromCharGen) const {
    if (fromCharGen) {
        const CScreenCreateChar* creation = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineCreateChar : nullptr;
        return creation != nullptr && creation->GetCreature() != nullptr ? creation->m_nSpriteId : -1;
    }
    const CGameSprite* member = MemberOfSlot(m_nSelectedCharacter);
    return member != nullptr ? member->m_id : -1;
}

void CScreenCharacter::ExportCharacter(int32_t creatureId, const CString& name) {
    CVanGame* game = Game();
    if (creatureId == -1 || game == nullptr) return;
    if (!game->CharacterExport(creatureId, name, 1)) {
        SDL_Log("CScreenCharacter: the character could not be exported as \"%s\"; the export panel stays open",
                static_cast<const char*>(name));
        return;
    }
    m_characterFiles.clear();
    m_nSelectedCharacterFile = -1;
    uiPop(m_bExportFromCharGen != 0 ? "CHARGEN_EXPORT" : "CHARACTER_EXPORT");
    if (g_lua != nullptr) {
        lua_pushinteger(g_lua, 0);
        lua_setglobal(g_lua, "currentPanelID");
    }
    if (m_bExportFromCharGen == 0 || g_pKorvanQuorin == nullptr) return;
    if (CScreenCreateChar* creation = g_pKorvanQuorin->m_pEngineCreateChar) creation->StopCreateChar();
    if (CScreenStart* start = g_pKorvanQuorin->m_pEngineStart) {
        start->m_nEngineState = 1;
        SelectEngine(start);
    }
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
    SetLuaString("scriptDescription", description);
}

void CScreenCharacter::OnSoundItemSelect(int index) {
    if (index == m_nCurrentSound) return;
    m_nCurrentSound = index;
    m_nCustomSoundIndex = CUSTOM_SOUND_FIRST;
}
