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
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"

CScreenCharacter::CScreenCharacter()
    : CCharacterScreenChecks(m_nSelectedCharacter, "list_GUIREC_13_0", "characterExportCharacterEdit") {}

CScreenCharacter::~CScreenCharacter() {}

namespace {

CGameSprite* MemberOfSlot(int slot) {
    CVanGame* game = Game();
    if (game == nullptr || slot < 0 || slot >= game->m_nCharacters || slot >= CVanGame::MAX_PARTY) return nullptr;
    return CGameSprite::FindByHandle(game->m_characterPortraits[slot]);
}

bool SinglePlay() { return g_pQuorin == nullptr || g_pQuorin->m_cNetwork.m_bSessionOpen == 0; }

CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr; }

bool AnyPending(const CGameSprite* creature) {
    return creature != nullptr &&
           std::any_of(std::begin(creature->m_pendingSpellPicks), std::end(creature->m_pendingSpellPicks),
                       [](uint8_t count) { return count != 0; });
}

} // namespace

CGameSprite* CScreenCharacter::GetSelectedCreature() const { return MemberOfSlot(m_nSelectedCharacter); }

void CScreenCharacter::EngineGameInit() {
    m_nSelectedCharacter = 0;
    m_nCurrentScript = -1;
    m_pScripts.clear();
    m_pSounds.clear();
    m_characterFiles.clear();
}

void CScreenCharacter::EngineActivated() {
    CheckMultiPlayerViewableModifyable();
    CScreenWorld* world = World();
    if (SinglePlay() && m_bLevelingUp == 0 && world != nullptr) {
        m_bWorldPaused = world->m_bPaused != 0 ? 1 : 0;
        if (m_bWorldPaused == 0) world->TogglePauseGame(0, 1, 0, 0, 0);
    }
    m_bLevelingUp = 0;
    UpdateCursorShape(0);
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->SetCursor(0, 0, -1);
    uiPush("CHARACTER");
    if (AnyPending(GetSelectedCreature()))
        OpenPopup(ERROR_PENDING_SPELLS, STRREF_PENDING_SPELLS, "'YES_BUTTON'", "'NO_BUTTON'");
}

void CScreenCharacter::EngineDeactivated() {
    uiKillCapture();
    CScreenWorld* world = World();
    if (SinglePlay() && m_bWorldPaused == 0 && m_bLevelingUp == 0 && world != nullptr && world->m_bPaused != 0)
        world->TogglePauseGame(0, 1, 0, 0, 0);
    uiPop("CHARACTER");
}

void CScreenCharacter::UpdateMainPanel(int /*reason*/) {
    CGameSprite* creature = GetSelectedCreature();
    if (g_lua != nullptr) {
        lua_pushinteger(g_lua, creature != nullptr ? creature->m_id : -1);
        lua_setglobal(g_lua, "currentID");
    }
    if (creature == nullptr) return;
    creature->UpdateLuaStats();
    creature->SetGabber(creature);
    RunLuaChunk("updateAttrTable()");
}

void CScreenCharacter::CheckMultiPlayerViewableModifyable() {
    m_bMultiPlayerViewable = 0;
    m_bMultiPlayerModifyable = 0;
    CGameSprite* creature = GetSelectedCreature();
    if (creature == nullptr) return;
    m_bMultiPlayerViewable = creature->Orderable(0) != 0 ? 1 : 0;
    m_bMultiPlayerModifyable = 1;
    if (SinglePlay() || creature->m_remotePlayerID == g_pQuorin->m_cNetwork.m_idLocalPlayer) return;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    int granted = network.m_bHosting != 0 ? 1 : 0;
    if (CVanGame* game = Game(); game != nullptr && granted == 0) {
        const int slot = network.FindPlayerLocationByID(network.m_idLocalPlayer, 0);
        granted = game->m_multiplayerSettings.GetPermission(slot, CGamePermission::LEADER) != 0 ||
                          game->m_multiplayerSettings.GetPermission(slot, CGamePermission::CHAR_RECORDS) != 0
                      ? 1
                      : 0;
    }
    m_bMultiPlayerModifyable = granted;
}

void CScreenCharacter::OnPortraitLClick(unsigned int index) {
    CVanGame* game = Game();
    if (game == nullptr || index >= static_cast<unsigned int>(std::max<int>(0, game->m_nCharacters))) return;
    m_nSelectedCharacter = static_cast<int32_t>(index);
    CheckMultiPlayerViewableModifyable();
    UpdateCursorShape(0);
    UpdateMainPanel(1);
    uiPop("CHARACTER");
    uiPush("CHARACTER");
}

void CScreenCharacter::OnRestButtonClick() {
    CVanGame* game = Game();
    if (game == nullptr || GetSelectedCreature() == nullptr) return;
    uint32_t reason = static_cast<uint32_t>(-1);
    if (game->CanRestParty(reason, 0) == 0) {
        CString chunk;
        chunk.Format("popupInfo(%u)", reason);
        RunLuaChunk(chunk);
        return;
    }
    if (game->m_options.m_bOverConfirmEverything != 0) {
        OpenPopup(ERROR_REST, STRREF_REST, "'REST_BUTTON'", "'CANCEL_BUTTON'");
        return;
    }
    game->RestParty(255, 1, 0, 1, 0);
}

void CScreenCharacter::OpenPopup(int32_t errorState, uint32_t question, const char* acceptKey, const char* refuseKey) {
    m_nErrorState = errorState;
    CString chunk;
    chunk.Format("popup2Button(%d,%s,%s,%s,%s)", static_cast<int>(question), acceptKey,
                 "function() characterScreen:OnErrorButtonClick(0) end", refuseKey,
                 "function() characterScreen:OnErrorButtonClick(1) end");
    RunLuaChunk(chunk);
}

void CScreenCharacter::StopCreature(CGameSprite* creature) {
    if (creature == nullptr) return;
    CMessageStopActions::Stop(creature);
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageStopActions(creature->m_id, creature->m_id), 0);
}

void CScreenCharacter::ResumeSpellPicking() {
    CGameSprite* creature = GetSelectedCreature();
    if (creature == nullptr) return;
    uint8_t* picks = creature->m_pendingSpellPicks;
    uint8_t* first = std::find_if(picks, picks + CGameSprite::PENDING_SPELL_LEVELS, [](uint8_t c) { return c != 0; });
    if (first == picks + CGameSprite::PENDING_SPELL_LEVELS) {
        std::fill(picks, picks + CGameSprite::PENDING_SPELL_LEVELS, 0);
        return;
    }
    CScreenCreateChar* creation = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineCreateChar : nullptr;
    if (creation == nullptr) return;
    const int32_t count = *first;
    creation->m_nSpellsToChoose = count;
    *first = 0;
    // The creation screen comes back here when the choice ends: the record keeps the world as it is
    // meanwhile, whether the level-up button or the popup asked.
    m_bLevelingUp = 1;
    StopCreature(creature);
    // The level-up panel the spell choice starts from empties the pending counts and works out its own
    // number: the later levels stay pending and this level's count is the one chosen.
    uint8_t later[CGameSprite::PENDING_SPELL_LEVELS];
    std::copy(picks, picks + CGameSprite::PENDING_SPELL_LEVELS, later);
    creation->StartEditing(creature->m_id, STEP_CHOOSE_MAGE_SPELLS);
    if (CGameSprite* still = GetSelectedCreature(); still == creature) {
        std::copy(later, later + CGameSprite::PENDING_SPELL_LEVELS, creature->m_pendingSpellPicks);
        creation->m_nSpellsToChoose = count;
    }
}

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
    if (AnyPending(creature)) answer = 1;
    return answer;
}

void CScreenCharacter::OnLevelUpButtonClick() {
    CGameSprite* creature = GetSelectedCreature();
    if (creature == nullptr || IsLevelUpButtonClickable(creature) == 0) return;
    m_bLevelingUp = 1;
    if (AnyPending(creature)) {
        ResumeSpellPicking();
        return;
    }
    CScreenCreateChar* creation = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineCreateChar : nullptr;
    if (creation == nullptr) return;
    // The creature stops here and on every other machine before its level-up is edited.
    StopCreature(creature);
    creation->StartEditing(creature->m_id, STEP_LEVELUP_PROFICIENCIES);
}

void CScreenCharacter::OnCharacterItemSelect(int index) {
    if (index == m_nSelectedCharacterFile) return;
    const bool listed = index >= 0 && static_cast<size_t>(index) < m_characterFiles.size();
    m_nSelectedCharacterFile = listed ? index : -1;
    if (listed) SetLuaString("characterExportCharacterEdit", m_characterFiles[static_cast<size_t>(index)]);
}

void CScreenCharacter::OnCharacterExport(int fromCharGen) {
    m_bExportFromCharGen = fromCharGen;
    const CString typed =
        GetLuaString(fromCharGen != 0 ? "chargenExportCharacterEdit" : "characterExportCharacterEdit");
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
    if (button != 0 || ExportedCreature(m_bExportFromCharGen != 0) == -1) return;
    switch (m_nErrorState) {
    case ERROR_REST:
        if (CVanGame* game = Game()) game->RestParty(255, 1, 0, 1, 0);
        break;
    case ERROR_OVERWRITE_EXPORT:
        ExportCharacter(ExportedCreature(m_bExportFromCharGen != 0), m_sExportName);
        break;
    case ERROR_PENDING_SPELLS:
        ResumeSpellPicking();
        break;
    default:
        break;
    }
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
    if (index == m_nCurrentSound || index < 0 || static_cast<size_t>(index) >= m_pSounds.size()) return;
    m_nCurrentSound = index;
    m_nCustomSoundIndex = CUSTOM_SOUND_FIRST;
}
