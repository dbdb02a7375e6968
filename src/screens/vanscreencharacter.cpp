/*
 * Runs the in-game character record: it picks the party member shown, feeds that member's data to
 * the Lua menus and answers their buttons. Handlers look the member up again from
 * m_nSelectedCharacter through MemberOfSlot, so a null creature is an ordinary case. Questions go
 * out as Lua popups; m_nErrorState remembers which one was asked and OnErrorButtonClick acts on
 * the answer in a later call. Level-ups, dual-classing and appearance changes are handed to the
 * creation screen through StartEditing, and m_bLevelingUp keeps the world's pause untouched across
 * the level-up switch. Multiplayer rights are cached by CheckMultiPlayerViewableModifyable, which
 * has to run again whenever the selection changes.
 */
#include "screens/vanscreencharacter.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <iterator>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

// The second string names the same Lua variable that OnCharacterItemSelect writes and
// OnCharacterExport reads, so the three places must change together.
CScreenCharacter::CScreenCharacter()
    : CCharacterScreenChecks(m_nSelectedCharacter, "list_GUIREC_13_0", "characterExportCharacterEdit") {}

CScreenCharacter::~CScreenCharacter() {}

namespace {

// Both bounds matter: m_nCharacters limits the slot to the current party and MAX_PARTY caps it
// even if that count were larger. An empty or invalid slot gives null, which callers test for.
CGameSprite* MemberOfSlot(int slot) {
    CVanGame* game = Game();
    if (game == nullptr || slot < 0 || slot >= game->m_nCharacters || slot >= CVanGame::MAX_PARTY) return nullptr;
    return CGameSprite::FindByHandle(game->m_characterPortraits[slot]);
}

// A missing g_pQuorin counts as single play. A false answer therefore proves that g_pQuorin
// exists, and callers rely on this when they read m_cNetwork without a null test of their own.
bool SinglePlay() { return g_pQuorin == nullptr || g_pQuorin->m_cNetwork.m_bSessionOpen == 0; }

CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr; }

// True when at least one spell level still has picks owed; a null creature owes none.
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

// Rights are refreshed first, then the world is paused and the menu pushed. The pending-spells
// question comes last, so its popup opens over a record that is already set up.
void CScreenCharacter::EngineActivated() {
    CheckMultiPlayerViewableModifyable();
    CScreenWorld* world = World();
    // On the way back from a level-up the world was left paused by this screen, so reading its
    // state now would record that pause as the player's own. m_bLevelingUp skips the step and
    // m_bWorldPaused keeps the value from the first entry.
    if (SinglePlay() && m_bLevelingUp == 0 && world != nullptr) {
        m_bWorldPaused = world->m_bPaused != 0 ? 1 : 0;
        // The call toggles, so it is made only when the world was running; otherwise opening the
        // record would set a paused game going.
        if (m_bWorldPaused == 0) world->TogglePauseGame(0, 1, 0, 0, 0);
    }
    // Cleared only after the pause test above has used it, so the next ordinary opening handles
    // the pause again.
    m_bLevelingUp = 0;
    UpdateCursorShape(0);
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->SetCursor(0, 0, -1);
    uiPush("CHARACTER");
    if (AnyPending(GetSelectedCreature()))
        OpenPopup(ERROR_PENDING_SPELLS, STRREF_PENDING_SPELLS, "'YES_BUTTON'", "'NO_BUTTON'");
}

// Undoes only the pause that EngineActivated made. If the world was paused beforehand, or the
// player leaves for a level-up, it stays paused; the last test keeps the toggle from pausing a
// world that is already running.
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
        // The id is published even without a member, as -1, so the Lua side does not go on showing
        // the previous creature.
        lua_pushinteger(g_lua, creature != nullptr ? creature->m_id : -1);
        lua_setglobal(g_lua, "currentID");
    }
    if (creature == nullptr) return;
    creature->UpdateLuaStats();
    creature->SetGabber(creature);
    RunLuaChunk("updateAttrTable()");
}

// Without a creature both rights are 0. Otherwise viewing follows Orderable, while changing is
// granted in single play, for one's own character, to the host, or to a player holding the LEADER
// or CHAR_RECORDS permission.
void CScreenCharacter::CheckMultiPlayerViewableModifyable() {
    m_bMultiPlayerViewable = 0;
    m_bMultiPlayerModifyable = 0;
    CGameSprite* creature = GetSelectedCreature();
    if (creature == nullptr) return;
    m_bMultiPlayerViewable = creature->Orderable(0) != 0 ? 1 : 0;
    m_bMultiPlayerModifyable = 1;
    // The default of 1 set above stands for single play and for the local player's own character;
    // the permission lookup below concerns other players' characters only.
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
    // A negative count is raised to 0 before the cast; as an unsigned number it would turn huge
    // and let any index through.
    if (game == nullptr || index >= static_cast<unsigned int>(std::max<int>(0, game->m_nCharacters))) return;
    m_nSelectedCharacter = static_cast<int32_t>(index);
    CheckMultiPlayerViewableModifyable();
    UpdateCursorShape(0);
    UpdateMainPanel(1);
    // The menu is rebuilt where it is shown; a click handed over before the record opens
    // leaves the pushing to the activation.
    if (uiPop("CHARACTER") != 0) uiPush("CHARACTER");
}

// There are three outcomes: a refusal is explained by popupInfo with the reason CanRestParty
// filled in, the confirm option defers the rest to the popup's answer, and otherwise the party
// rests at once. The deferred rest in OnErrorButtonClick uses the same arguments, so keep the two
// calls alike.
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

// The keys are pasted into the chunk as Lua source, which is why callers pass them with inner
// quotes, such as "'YES_BUTTON'". Accepting calls OnErrorButtonClick(0) and refusing calls it with
// 1. The state is stored before the chunk runs so that the answer finds its question.
void CScreenCharacter::OpenPopup(int32_t errorState, uint32_t question, const char* acceptKey, const char* refuseKey) {
    m_nErrorState = errorState;
    CString chunk;
    chunk.Format("popup2Button(%d,%s,%s,%s,%s)", static_cast<int>(question), acceptKey,
                 "function() characterScreen:OnErrorButtonClick(0) end", refuseKey,
                 "function() characterScreen:OnErrorButtonClick(1) end");
    RunLuaChunk(chunk);
}

// Stop acts on the local creature straight away, and the queued message carries the same order to
// the message handler.
void CScreenCharacter::StopCreature(CGameSprite* creature) {
    if (creature == nullptr) return;
    CMessageStopActions::Stop(creature);
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageStopActions(creature->m_id, creature->m_id), 0);
}

// Offers one spell level per call, the lowest with picks owed. With counts 0, 2, 1 the 2 is taken
// and its entry zeroed, the creation screen is told to choose 2, and 0, 0, 1 stays on the
// creature. The next activation of the record finds the 1 and asks again.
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
    // Copied after the chosen level was zeroed, so the restored counts do not offer that level a
    // second time.
    std::copy(picks, picks + CGameSprite::PENDING_SPELL_LEVELS, later);
    creation->StartEditing(creature->m_id, STEP_CHOOSE_MAGE_SPELLS);
    // The selection is looked up again because StartEditing runs a good deal of other code; the
    // counts go back only if the same creature is still in the slot.
    if (CGameSprite* still = GetSelectedCreature(); still == creature) {
        std::copy(later, later + CGameSprite::PENDING_SPELL_LEVELS, creature->m_pendingSpellPicks);
        creation->m_nSpellsToChoose = count;
    }
}

// Two separate reasons make the button live: a level gained under the rules, or spell picks still
// owed from an earlier level-up.
int CScreenCharacter::IsLevelUpButtonClickable(CGameSprite* creature) const {
    if (creature == nullptr) return 0;
    int answer = 0;
    const bool ours = g_pQuorin == nullptr || g_pQuorin->m_cNetwork.m_bSessionOpen == 0 ||
                      creature->m_remotePlayerID == g_pQuorin->m_cNetwork.m_idLocalPlayer;
    if (m_bMultiPlayerModifyable != 0 && ours && Game() != nullptr) {
        using D = CDerivedStats;
        // GetNextLevel writes into this copy, so asking the question does not change the
        // creature's real stats.
        CDerivedStats next = creature->m_derivedStats;
        Game()->m_ruleTables.GetNextLevel(creature->m_typeAI, next);
        const short levels[3] = {D::OFFSET_LEVEL1, D::OFFSET_LEVEL2, D::OFFSET_LEVEL3};
        // Any one of the three class levels rising is enough. For levels 5/4/0 with a next result
        // of 5/5/0, the second differs and the answer is yes, unless the creature is dead or
        // level-drained.
        const bool higher = std::any_of(std::begin(levels), std::end(levels), [&](short id) {
            return next.GetAtOffset(id) != creature->m_derivedStats.GetAtOffset(id);
        });
        const bool drained = creature->m_timedEffects.IsTypeOnList(CGameSprite::OPCODE_LEVEL_DRAIN, -1);
        answer = higher && !creature->IsDead() && !drained ? 1 : 0;
    }
    // Owed picks override everything above, including a drain, death or a missing right to modify,
    // so they cannot be lost behind a dead button.
    if (AnyPending(creature)) answer = 1;
    return answer;
}

void CScreenCharacter::OnLevelUpButtonClick() {
    CGameSprite* creature = GetSelectedCreature();
    if (creature == nullptr || IsLevelUpButtonClickable(creature) == 0) return;
    // Set before any switch of screen, because EngineDeactivated reads it to decide whether to let
    // the world run again.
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

// Selecting a listed file copies its name into the edit box, ready to be overwritten. A row
// outside the list clears the selection but leaves the typed text alone, and picking the current
// row again does nothing, so text edited since is kept.
void CScreenCharacter::OnCharacterItemSelect(int index) {
    if (index == m_nSelectedCharacterFile) return;
    const bool listed = index >= 0 && static_cast<size_t>(index) < m_characterFiles.size();
    m_nSelectedCharacterFile = listed ? index : -1;
    if (listed) SetLuaString("characterExportCharacterEdit", m_characterFiles[static_cast<size_t>(index)]);
}

// The name is read from the edit box of whichever panel asked, then passed through ExportFileName;
// an empty result ends the export silently. A name already on the list needs a confirmed
// overwrite, any other is written at once.
void CScreenCharacter::OnCharacterExport(int fromCharGen) {
    m_bExportFromCharGen = fromCharGen;
    const CString typed =
        GetLuaString(fromCharGen != 0 ? "chargenExportCharacterEdit" : "characterExportCharacterEdit");
    const CString name = ExportFileName(typed);
    if (name.IsEmpty()) return;
    if (IsNameOnExportList(name)) {
        // The answer arrives in a later call, which uses this stored name instead of reading the
        // edit box again.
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

// Only button 0 acts; any other answer leaves things as they were. The creature is looked up again
// here because the popup was open in between, and -1 means there is nobody left to act on.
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

// Gives the id of the character being created or of the selected member, with -1 for none. The
// creation screen's id counts only while GetCreature finds a creature.
int32_t CScreenCharacter::ExportedCreature(bool fromCharGen) const {
    if (fromCharGen) {
        const CScreenCreateChar* creation = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineCreateChar : nullptr;
        return creation != nullptr && creation->GetCreature() != nullptr ? creation->m_nSpriteId : -1;
    }
    const CGameSprite* member = MemberOfSlot(m_nSelectedCharacter);
    return member != nullptr ? member->m_id : -1;
}

// Nothing is closed until the file has been written, so after a failure the panel is still there
// with the typed name. Success drops the cached file list and closes the panel; an export from
// character creation also ends the creation and returns to the start screen.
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

// Three labels get special treatment before the rules are asked: "none" describes itself, the
// smart script takes its text from Lua, and the blank script has no description.
void CScreenCharacter::OnScriptItemSelect(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_pScripts.size()) return;
    m_nCurrentScript = index;
    const CString& entry = m_pScripts[static_cast<size_t>(index)];
    // The comparison ignores case, and an empty label matches nothing, so a label that was not
    // loaded cannot claim an entry.
    const auto is = [&](const CString& label) {
        return !label.IsEmpty() && strcasecmp(static_cast<const char*>(entry), static_cast<const char*>(label)) == 0;
    };
    CString description;
    if (is(m_sNoneLabel)) {
        description = m_sNoneLabel;
    } else if (is(m_sSmartScriptLabel)) {
        if (g_lua != nullptr) {
            // A failed load or call leaves an error message on the stack and a good call leaves
            // its result. Going back to the saved top clears either one, so repeated selections do
            // not grow the stack.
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
    // Runs for every valid row, even with an empty text, so the previous script's description does
    // not linger.
    SetLuaString("scriptDescription", description);
}

// A new voice starts again at its first letter. Choosing the current row again is ignored, which
// lets the play button carry on through the same set.
void CScreenCharacter::OnSoundItemSelect(int index) {
    if (index == m_nCurrentSound || index < 0 || static_cast<size_t>(index) >= m_pSounds.size()) return;
    m_nCurrentSound = index;
    m_nCustomSoundIndex = CUSTOM_SOUND_FIRST;
}

void CScreenCharacter::UpdateCharacterStatus(int id) {
    CKorvanEngine::UpdateCharacterStatus(id);
    if (Game() == nullptr) return;
    const CGameSprite* creature = GetSelectedCreature();
    // With an empty slot the comparison value is -1, so an update for id -1 still refreshes the
    // panel and clears currentID.
    if (id == (creature != nullptr ? creature->m_id : -1)) UpdateMainPanel(0);
}

void CScreenCharacter::OnKeyDown(int count) {
    CKorvanQuorin* app = g_pKorvanQuorin;
    for (int i = 0; i < count && i < FULL_KEYBOARD_KEYS; ++i) {
        const int key = m_pVirtualKeysFlags[i];
        // Ctrl with 8 flips the font outline and is used up by that; other keys held with Ctrl go
        // on to the ordinary handling below. Without a member the rest of the batch is dropped.
        if (m_bCtrlKeyDown != 0) {
            if (GetSelectedCreature() == nullptr) return;
            if (key == '8') {
                if (app != nullptr) app->m_nFontRectOutline = app->m_nFontRectOutline != 0 ? 0 : 1;
                continue;
            }
        }
        if (key == SDLK_ESCAPE && app != nullptr && app->GetEngineWorld() != nullptr)
            SelectEngine(app->GetEngineWorld());
        if (key == SDLK_PRINTSCREEN) {
            if (CVidMode* video = app != nullptr ? app->GetVidMode() : nullptr) video->m_bPrintScreen = 1;
            continue;
        }
        const int entry = KeymapSlotOf(key);
        // Key-map entries and the left panel's buttons they stand for: the record's own key goes
        // back to the world.
        static constexpr int LEFT_PANEL_OF_ENTRY[] = {3, 0, 0, 2, 1, 5, 6, 7, 8};
        // The table is indexed by key-map entry: entry 0 gives button 3 and entry 3 gives button
        // 2. Entries below 0 or above 8 have no button and pass -1.
        OnKeyMapAction(entry, entry >= 0 && entry < static_cast<int>(std::size(LEFT_PANEL_OF_ENTRY))
                                  ? LEFT_PANEL_OF_ENTRY[entry]
                                  : -1);
    }
}

// The world's own asynchronous update goes on being driven from here while the record covers it.
void CScreenCharacter::TimerAsynchronousUpdate() {
    if (CScreenWorld* world = World()) world->AsynchronousUpdate(0);
    UpdateCursorShape(0);
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->CursorUpdate();
}

void CScreenCharacter::TimerSynchronousUpdate() {
    CKorvanEngine::TimerSynchronousUpdate();
    DrawWorldDarkened(false);
}

// The record counts as outside the game while any of these menus is on the stack, wherever it sits
// there.
int CScreenCharacter::IsInGame() const {
    for (const char* menu : {"IMPORTPARTY", "CHARGEN", "MULTIPLAYER"})
        if (uiIsMenuOnStack(CString(menu)) != 0) return 0;
    return 1;
}

// Wider than m_bMultiPlayerViewable: the host and holders of CHAR_RECORDS may look at anyone,
// while other players need a creature they can give orders to.
int CScreenCharacter::IsCharacterViewable() const {
    if (SinglePlay()) return 1;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    if (network.m_bHosting != 0) return 1;
    if (const CVanGame* game = Game()) {
        const int slot = network.FindPlayerLocationByID(network.m_idLocalPlayer, 0);
        if (game->m_multiplayerSettings.GetPermission(slot, CGamePermission::CHAR_RECORDS) != 0) return 1;
    }
    CGameSprite* creature = GetSelectedCreature();
    return creature != nullptr && creature->Orderable(0) != 0 ? 1 : 0;
}

// Reads the cached viewing right, so CheckMultiPlayerViewableModifyable must have run for the
// current selection. The arena campaign rules export out for everyone.
int CScreenCharacter::IsExportButtonClickable() const {
    const CVanGame* game = Game();
    const CGameSprite* creature = GetSelectedCreature();
    if (game == nullptr || creature == nullptr || game->m_bArenaCampaign != 0) return 0;
    return m_bMultiPlayerViewable != 0 && (creature->m_baseStats.m_flags & CCreatureFileHeader::FLAG_EXPORTABLE) != 0
               ? 1
               : 0;
}

void CScreenCharacter::OnExportButtonClick() {
    CGameSprite* creature = GetSelectedCreature();
    if (creature == nullptr) return;
    ResetExportPanel(creature);
    if (IsExportButtonClickable() != 0) uiPush("CHARACTER_EXPORT");
}

int CScreenCharacter::IsAppearanceButtonClickable() const {
    const CGameSprite* creature = GetSelectedCreature();
    return creature != nullptr && (creature->m_baseStats.m_flags & CCreatureFileHeader::FLAG_EXPORTABLE) != 0 ? 1 : 0;
}

void CScreenCharacter::OnAppearanceButtonClick() {
    CGameSprite* creature = GetSelectedCreature();
    CScreenCreateChar* creation = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineCreateChar : nullptr;
    if (creature == nullptr || creation == nullptr) return;
    creation->StartEditing(creature->m_id, STEP_PORTRAIT);
    uiPop("CHARACTER_CUSTOMIZE");
}

void CScreenCharacter::OnHairSkinButtonClick() {
    if (GetSelectedCreature() != nullptr) uiPush("CHARACTER_COLOR");
}

namespace {

CSoundMixer* Mixer() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetSoundMixer() : nullptr; }

const CString DEFAULT_VOICE("DEFAULT");
constexpr int WAVE_RESOURCE_TYPE = 4;

// The letter after c among 'a'..'w'.
int32_t NextVoiceLetter(int32_t c) {
    // Worked on an alphabet of 23: 'a' gives 1 % 23, one past the first letter, so 'b'; 'w' gives
    // 23 % 23 = 0 and wraps back to 'a'.
    return ((c - (CScreenCharacter::CUSTOM_SOUND_FIRST - 1)) % 23) + CScreenCharacter::CUSTOM_SOUND_FIRST;
}

// The thirteen kinds of line the default voice's letters 'a'..'m' stand for.
constexpr uint8_t DEFAULT_VOICE_KINDS[] = {CGameSprite::SOUND_BATTLE_CRY,
                                           CGameSprite::SOUND_LEADER,
                                           CGameSprite::SOUND_TIRED,
                                           CGameSprite::SOUND_BORED,
                                           CGameSprite::SOUND_HURT,
                                           CGameSprite::SOUND_SELECT_COMMON,
                                           CGameSprite::SOUND_SELECT_COMMON + 1,
                                           CGameSprite::SOUND_SELECT_COMMON + 2,
                                           CGameSprite::SOUND_SELECT_ACTION,
                                           CGameSprite::SOUND_SELECT_ACTION + 1,
                                           CGameSprite::SOUND_SELECT_ACTION + 2,
                                           CGameSprite::SOUND_DAMAGE,
                                           CGameSprite::SOUND_DYING};

// Both callers hold the sound in a local variable that ends with their own call, so it is marked
// fire-and-forget before it starts. A sound without a resource is skipped.
void PlayOnce(CSound& sound) {
    if (sound.GetRes() == nullptr) return;
    sound.SetFireForget(1);
    sound.Play(0);
}

} // namespace

// Row 0 is the default voice and the game's sets follow it, an order OnPlayButtonClick depends on.
// The list from GetSounds belongs to this function, which deletes it after copying the names.
void CScreenCharacter::OnSoundsButtonClick() {
    CVanGame* game = Game();
    if (GetSelectedCreature() == nullptr || game == nullptr) return;
    if (CSoundMixer* mixer = Mixer()) mixer->QuietMusic(1);
    m_pSounds.assign(1, DEFAULT_VOICE);
    CStringList* sounds = game->GetSounds();
    for (POSITION at = sounds->GetHeadPosition(); at != nullptr;)
        m_pSounds.push_back(sounds->GetNext(at));
    delete sounds;
    if (g_lua != nullptr) {
        PushStringArray(m_pSounds);
        lua_setglobal(g_lua, "list_GUIREC_20_5");
        // Lua counts rows from 1, so this highlights the default voice, while m_nCurrentSound is
        // -1 and nothing plays until a row is actually selected.
        lua_pushinteger(g_lua, 1);
        lua_setglobal(g_lua, "list_GUIREC_20_5_idx");
    }
    m_nCurrentSound = -1;
    m_nCustomSoundIndex = CUSTOM_SOUND_FIRST;
    uiPush("CHARACTER_SOUND");
}

// Each press plays the next available line of the chosen voice. If a set has only letters a and c,
// the first press plays a, the second skips b and plays c, and the third searches on to w and
// wraps to a. StopAll comes before the checks, so a press silences the last line even when nothing
// new can play.
void CScreenCharacter::OnPlayButtonClick() {
    CGameSprite* creature = GetSelectedCreature();
    CVanGame* game = Game();
    if (CSoundMixer* mixer = Mixer()) mixer->StopAll();
    if (creature == nullptr || game == nullptr || m_nCurrentSound < 0 ||
        static_cast<size_t>(m_nCurrentSound) >= m_pSounds.size())
        return;
    if (m_nCustomSoundIndex < CUSTOM_SOUND_FIRST || m_nCustomSoundIndex > CUSTOM_SOUND_LAST)
        m_nCustomSoundIndex = CUSTOM_SOUND_FIRST;
    CString set = m_pSounds[static_cast<size_t>(m_nCurrentSound)];
    const int32_t letters = CUSTOM_SOUND_LAST - CUSTOM_SOUND_FIRST + 1;
    // One full round of the letters at most, so a set without a single matching resource ends the
    // search instead of looping forever.
    for (int32_t tried = 0; tried < letters; ++tried) {
        const int32_t letter = m_nCustomSoundIndex;
        // Advanced before the letter is tried, so skipped letters are passed for good and the next
        // press continues after the one that played.
        m_nCustomSoundIndex = NextVoiceLetter(letter);
        if (m_nCurrentSound == 0) {
            const size_t kind = static_cast<size_t>(letter - CUSTOM_SOUND_FIRST);
            // The default voice has only thirteen kinds; letters from 'n' on are skipped until the
            // search wraps to 'a'.
            if (kind >= std::size(DEFAULT_VOICE_KINDS)) continue;
            const int32_t slot = game->m_ruleTables.m_speechFirst[DEFAULT_VOICE_KINDS[kind]];
            // A kind with a negative first slot has no line in the table, so the search moves on
            // to the next letter.
            if (slot < 0) continue;
            STR_RES line;
            const unsigned int strref = game->m_ruleTables.GetCharacterSound(set, static_cast<unsigned int>(slot),
                                                                             creature->m_liveTypeAI.m_gender);
            if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_cTlkTable.FetchSound(strref, line))
                PlayOnce(line.cSound);
            return;
        }
        CString name = set;
        name += static_cast<char>(letter);
        // The sets come from the session's own resource list: a name and a letter, one resource.
        if (!dimmResourceExists(name, WAVE_RESOURCE_TYPE)) continue;
        CSound sound(CResRef(name), 0, 0, 0, 0, 0);
        PlayOnce(sound);
        return;
    }
}

// Needs a visible area with neither blocking flag set, at least two members and the right to
// modify the shown one. In multiplayer that is not enough: the player must also host or hold
// LEADER, so CHAR_RECORDS alone does not suffice.
int CScreenCharacter::IsReformPartyButtonClickable() const {
    const CVanGame* game = Game();
    if (game == nullptr || GetSelectedCreature() == nullptr) return 0;
    const CGameArea* area = game->GetVisibleArea();
    constexpr uint32_t NO_REFORM_FLAGS = 0x1 | 0x2;
    if (area == nullptr || (area->m_header.m_areaFlags & NO_REFORM_FLAGS) != 0 || game->m_nCharacters < 2) return 0;
    if (m_bMultiPlayerModifyable == 0) return 0;
    if (SinglePlay()) return 1;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    const int slot = network.FindPlayerLocationByID(network.m_idLocalPlayer, 0);
    return network.m_bHosting != 0 || game->m_multiplayerSettings.GetPermission(slot, CGamePermission::LEADER) != 0 ? 1
                                                                                                                    : 0;
}

// Single play switches to the world and opens the party picker there; a client only sends a
// request to the server; the host starts the reform itself or puts it off. World() being non-null
// also proves g_pKorvanQuorin is set for the calls below.
void CScreenCharacter::OnReformPartyButtonClick() {
    CScreenWorld* world = World();
    if (IsReformPartyButtonClickable() == 0 || world == nullptr || Game() == nullptr) return;
    if (SinglePlay()) {
        // The record itself pauses the world, so the state from before it opened is handed over,
        // and this is done before the switch of screens.
        world->m_bPausedBeforePickParty = m_bWorldPaused != 0 ? 1 : 0;
        SelectEngine(world);
        world->StartPickParty(1);
        return;
    }
    if (g_pQuorin->m_cNetwork.m_bHosting == 0) {
        g_pKorvanQuorin->m_cKorvanMessage.SendReformPartyRequestToServer();
        return;
    }
    // A dialogue, a pending dialogue request or a hard pause must finish first, so the host marks
    // the reform as pending instead of starting it on top.
    const uint32_t mode = Game()->m_cGameSave.m_inputMode;
    if (mode == CGameSave::INPUT_MODE_DIALOG_WATCHED || mode == CGameSave::INPUT_MODE_DIALOG ||
        g_pKorvanQuorin->m_cKorvanMessage.m_bDialogRequestPending != 0 || world->m_bHardPaused != 0)
        world->SetPendingReformParty();
    else
        world->StartReformPartyMultiplayerHost();
}

// The checks run from cheap to costly: rights, race, first level of at least 2, class and kit,
// level drain, then the target classes and ability scores. In multiplayer only the character's own
// player may do this, whatever permissions others hold.
int CScreenCharacter::IsDualClassButtonClickable() const {
    CGameSprite* creature = GetSelectedCreature();
    const CVanGame* game = Game();
    if (creature == nullptr || game == nullptr || m_bMultiPlayerModifyable == 0) return 0;
    if (!SinglePlay() && creature->m_remotePlayerID != g_pQuorin->m_cNetwork.m_idLocalPlayer) return 0;
    const CRuleTables& rules = game->m_ruleTables;
    const CAIObjectType& type = creature->m_liveTypeAI;
    // The race's cell allows it unless it is exactly "0".
    const CString& cell = rules.m_classRaceRestrictions.GetAt(rules.GetRaceString(type.m_race), CString("DUALCLASS"));
    // An empty cell refuses just as "0" does, so a race missing from the table gets no dual-class.
    if (cell == "0" || cell.IsEmpty()) return 0;
    const CCreatureFileHeader& body = creature->m_baseStats;
    const unsigned int kit = body.GetKit();
    if (body.m_level[0] < 2 || rules.IsDualClassAllowed(type.GetClass(), 0, kit) == 0 ||
        creature->m_timedEffects.IsTypeOnList(CGameSprite::OPCODE_LEVEL_DRAIN, -1))
        return 0;
    int targets = 0;
    for (int i = 0; i < CScreenCreateChar::GetDualClassCount(); ++i)
        if (CScreenCreateChar::DualClassTargetFits(rules, *creature, CScreenCreateChar::DualClassTargetId(rules, i),
                                                   true, 0))
            ++targets;
    if (targets == 0) return 0;
    // Scores start at zero, so an ability the rules leave unset asks for no minimum.
    uint8_t minimum[6] = {};
    rules.GetDualClassMinAbilitiesSrc(type.GetClass(), kit, minimum[0], minimum[1], minimum[2], minimum[3], minimum[4],
                                      minimum[5]);
    if (!CScreenCreateChar::ScoresReach(body, minimum)) return 0;
    // The second pass calls the target test with its flag off and leaves out the creature's
    // present class, so the button lights only if there is a different class to move to.
    for (int i = 0; i < CScreenCreateChar::GetDualClassCount(); ++i) {
        const int target = CScreenCreateChar::DualClassTargetId(rules, i);
        if (target != type.GetClass() && CScreenCreateChar::DualClassTargetFits(rules, *creature, target, false, 0))
            return 1;
    }
    return 0;
}

// The full check is repeated here, so a call that arrives while the button should be dead does not
// open the editor.
void CScreenCharacter::OnDualClassButtonClick() {
    CGameSprite* creature = GetSelectedCreature();
    CScreenCreateChar* creation = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineCreateChar : nullptr;
    if (creature == nullptr || creation == nullptr || IsDualClassButtonClickable() == 0) return;
    creation->StartEditing(creature->m_id, STEP_DUALCLASS_CLASS);
}
