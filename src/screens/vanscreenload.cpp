#include "screens/vanscreenload.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include <lua.hpp>

#include "app/QuPlatform.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreenfrontend.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenoptions.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"

using FrontEnd::Cursor;

CScreenLoad::CScreenLoad() { SetupSmallKeyboardInput(m_pVirtualKeys, m_pVirtualKeysFlags, SMALL_KEYBOARD_KEYS); }

CScreenLoad::~CScreenLoad() {}

void CScreenLoad::PublishSlots(const CVanGame& game, const std::vector<CString>& names, bool importing,
                               CSaveGameSlots& slots, int32_t* maxNumber) {
    lua_State* L = g_lua;
    for (auto entry = names.rbegin(); entry != names.rend(); ++entry) {
        CString name = *entry;
        CString path;
        if (importing) {
            const char* text = *entry;
            const char* slash = strrchr(text, '/');
            name = CString(slash != nullptr ? slash + 1 : text);
            path = *entry;
        } else {
            path = game.GetDirSave(0, name, 1);
        }
        if (name == DEFAULT_SAVE) continue;
        std::unique_ptr<CSaveGameSlot> slot(game.BuildGameSlot(name, path, importing));
        if (slot == nullptr) continue;
        int32_t number = 0;
        if (maxNumber != nullptr && CSaveGameSlot::LeadingNumber(name, number, nullptr))
            *maxNumber = std::max(*maxNumber, number);
        const int index = static_cast<int>(slots.size());
        if (L != nullptr) {
            game.PushGameSlot(slot.get(), index, L);
            lua_rawseti(L, -2, index + 1);
        }
        slots.push_back(std::move(slot));
    }
}

void CScreenLoad::FreeSlots() {
    m_aGameSlots.clear();
    m_nNumGameSlots = 0;
}

void CScreenLoad::StartLoad(int state) {
    if (CPlatform::CloudSaveEnabled()) {
        dimmCreatePath("home:/save");
        dimmCreatePath("home:/cloudsave");
        CPlatform::CloudLoad();
        const int cloud = CPlatform::CloudLoadState();
        if (cloud == 0) {
            dimmCopyFromCloud();
        } else if (cloud != -1) {
            // The menu polls the platform and brings the list up to date once the saves are in.
            uiPush(CLOUD_WAIT_MENU);
        }
    }
    m_nEngineState = state;
    m_bLockTaken = false;
    RefreshGameSlots();
    ShowLastSlots();
}

void CScreenLoad::ShowLastSlots() { m_nTopGameSlot = std::max(0, m_nNumGameSlots - GAME_SLOTS); }

void CScreenLoad::RefreshGameSlots() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    m_nFilterCampaign = game->m_bExpansionCampaign != 0 ? 1 : 0;
    m_nFilterOther = m_nFilterCampaign == 0 ? 1 : 0;
    const bool importing = IsImporting();
    const std::vector<CString> names =
        importing ? game->GetImportableSaveGames() : game->GetSaveGames(0, 0, 1, m_nFilterOther, m_nFilterCampaign, 0);
    FreeSlots();
    m_aGameSlots.reserve(names.size());
    const int length = static_cast<int>(names.size());
    m_nTopGameSlot = std::max(0, std::min(m_nTopGameSlot, length - GAME_SLOTS));
    lua_State* L = g_lua;
    if (L != nullptr) {
        lua_newtable(L);
        lua_newtable(L);
    }
    PublishSlots(*game, names, importing, m_aGameSlots, nullptr);
    if (L != nullptr) {
        lua_setfield(L, -2, "files");
        lua_pushinteger(L, importing ? 1 : 0);
        lua_setfield(L, -2, "isImporting");
        lua_setglobal(L, "gameSaves");
        CKorvanEngine::RunMenuChunk("sortSaves()");
    }
    m_nNumGameSlots = static_cast<int32_t>(m_aGameSlots.size());
}

int CScreenLoad::LoadListedGame(const char* name) {
    const CString wanted(name != nullptr ? name : "");
    const bool listed = std::any_of(m_aGameSlots.begin(), m_aGameSlots.end(),
                                    [&wanted](const auto& slot) { return slot->m_fileName == wanted; });
    if (!listed) {
        SDL_Log("Load screen: \"%s\" is not a save of the list", static_cast<const char*>(wanted));
        return 0;
    }
    return LoadGame(wanted);
}

int CScreenLoad::LoadGame(const CString& name) {
    FrontEnd::StopMusic(1);
    if (IsImporting()) {
        CScreenCreateChar* creation = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineCreateChar() : nullptr;
        if (creation == nullptr) return 0;
        // Character creation lists the save's characters (or takes its whole party) once it is shown again; the
        // save is only read and the running game stays. One that does not import is told on that screen.
        ReleaseImportLock();
        SelectEngine(creation);
        creation->ImportGame(name);
        return 1;
    }
    CVanGame* game = Game();
    if (game == nullptr || !game->SaveGameExists(name, 0)) return 0;
    LoadExisting(name);
    return 1;
}

void CScreenLoad::LoadExisting(const CString& name) {
    CVanGame* game = Game();
    game->m_saveGameName = name;
    const bool session = g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer();
    const bool host = session && g_pKorvanQuorin->IsHosting();
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    const int dash = name.Find('-');
    settings.m_loadedGameName = dash >= 0 ? name.Mid(dash + 1) : name;
    bool loaded = false;
    if (m_nEngineState == STATE_IN_GAME_MULTIPLAYER && host) {
        // The loaded game's characters come under the host while it loads.
        settings.SetServerOnLoadGame(g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer);
        loaded = game->LoadGame(1, 0);
        settings.ResetServerOnLoadGame();
    } else {
        loaded = game->LoadGame(1, 0);
    }
    StopLoad();
    if (!loaded) {
        // A load that failed has already put away what it had built; a game still loaded is the
        // one that ran before, untouched (its save was refused before it was given up), and
        // goes on.
        if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cTlkTable.m_tokens.SetAt(TOKEN_MISSING_CONTENT, "unknown");
        ShowLoadFailure(name, game->m_loadFailure);
        // The list comes back, so that another save can be chosen or the screen left.
        if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetActiveEngine() == this) RefreshGameSlots();
        return;
    }
    if (m_nEngineState == STATE_LOBBY || m_nEngineState == STATE_IN_GAME_MULTIPLAYER) {
        StartLoadedGameInLobby(*game);
        return;
    }
    if (CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr)
        SelectEngine(world);
}

void CScreenLoad::ShowLoadFailure(const CString& name, const CString& why) {
    CString text;
    text.Format("The save \"%s\" could not be loaded: %s.", static_cast<const char*>(name),
                why.IsEmpty() ? "it does not read" : static_cast<const char*>(why));
    SDL_Log("%s", static_cast<const char*>(text));
    if (g_lua == nullptr) return;
    // The one-button message of the interface, over whichever screen is shown.
    lua_pushstring(g_lua, text);
    lua_setglobal(g_lua, "TEXT_popup_info");
    if (!uiIsMenuOnStack(CString(FAILURE_MENU))) uiPush(FAILURE_MENU);
}

void CScreenLoad::StartLoadedGameInLobby(CVanGame& game) {
    CMultiplayerSettings& settings = game.m_multiplayerSettings;
    const bool session = g_pKorvanQuorin->IsMultiplayer();
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    // The clients waiting on their slots' records get them first.
    if (m_nEngineState == STATE_IN_GAME_MULTIPLAYER && session && g_pKorvanQuorin->IsHosting())
        layer.BroadcastDemandCharacterSlotReply(1, 0, 0);
    settings.SetArbitrationLockAllowInput(1);
    game.m_remoteObjectArray.CleanControlChanges();
    game.MultiplayerSetCharacterCreationLocation();
    for (int slot = 0; slot < CMultiplayerSettings::MAX_CHARACTERS; ++slot)
        settings.SignalCharacterStatus(slot,
                                       game.GetCharacterSlot(slot) == -1
                                           ? CMultiplayerSettings::CHARSTATUS_SIGNAL_DELETED
                                           : CMultiplayerSettings::CHARSTATUS_SIGNAL_IMPORTED,
                                       1, 0);
    settings.m_bResetCharacterSlots = 1;
    if (session) {
        CNetwork& network = g_pKorvanQuorin->m_cNetwork;
        for (int slot = 0; slot < CNetwork::MAX_PLAYERS; ++slot)
            if (const int id = network.GetRawPlayerID(slot); id != 0) settings.SetPlayerReady(id, 0, 0);
        settings.SetPlayerReady(network.m_idLocalPlayer, 1, 0);
    }
    layer.SendFullSettingsToClients(CString());
    game.LoadMultiPlayerPermissions();
    CScreenMultiPlayer* lobby = g_pKorvanQuorin->GetEngineMultiPlayer();
    if (lobby == nullptr) return;
    lobby->m_nEngineState = 1;
    lobby->StartMultiPlayer(1);
    SelectEngine(lobby);
}

bool CScreenLoad::DeleteGame(int index) {
    CVanGame* game = Game();
    if (IsImporting()) {
        // The list is of other games' saves, which an import only reads.
        SDL_Log("Load screen: a save listed for an import is not deleted");
        return false;
    }
    if (game == nullptr || index < 0 || index >= static_cast<int>(m_aGameSlots.size())) {
        SDL_Log("Load screen: no save %d to delete", index);
        return false;
    }
    const bool deleted = game->DeleteSaveGame(m_aGameSlots[static_cast<size_t>(index)]->m_fileName);
    RefreshGameSlots();
    return deleted;
}

void CScreenLoad::StopLoad() {
    FreeSlots();
    uiKillCapture();
}

void CScreenLoad::OnMainCancelButtonClick() {
    if (g_pKorvanQuorin == nullptr) return;
    CScreenStart* start = g_pKorvanQuorin->GetEngineStart();
    switch (m_nEngineState) {
    case STATE_IN_GAME:
        if (GameInHand()) {
            // Nothing was loaded: the game the list was opened over goes on, unsaved play and
            // all, from the escape menu it was left at.
            StopLoad();
            if (CScreenOptions* options = g_pKorvanQuorin->GetEngineOptions(); options != nullptr)
                SelectEngine(options);
            else if (CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld(); world != nullptr)
                SelectEngine(world);
            break;
        }
        [[fallthrough]];
    case STATE_START:
    case STATE_IMPORT_NEW_GAME:
        ReleaseImportLock();
        StopLoad();
        if (m_nEngineState == STATE_IMPORT_NEW_GAME) {
            // The creation begun for the import lets its creature go with the game, so that no handle of the
            // destroyed game stays with it.
            if (CScreenCreateChar* creation = g_pKorvanQuorin->GetEngineCreateChar()) creation->ReleaseCreature();
            if (CVanGame* game = Game()) game->DestroyGame(0, 0);
        }
        if (start != nullptr) {
            start->m_nEngineState = 1;
            SelectEngine(start);
        }
        break;
    case STATE_IMPORT_MEMBER:
        ReleaseImportLock();
        StopLoad();
        if (CScreenCreateChar* creation = g_pKorvanQuorin->GetEngineCreateChar()) {
            // Nothing was imported: the character made next is a new one, with its starting gold and its own
            // hit points, not one taken from a save.
            creation->m_nImportState = 0;
            creation->m_nCurrentStep = STEP_GENDER;
            SelectEngine(creation);
        }
        break;
    case STATE_LOBBY:
    case STATE_IN_GAME_MULTIPLAYER: {
        // The lock held while a save was chosen goes before the session does.
        CMultiplayerSettings* settings = Game() != nullptr ? &Game()->m_multiplayerSettings : nullptr;
        const auto release = [&] {
            if (settings == nullptr || !g_pKorvanQuorin->IsMultiplayer()) return;
            settings->SetArbitrationLockAllowInput(1);
            settings->SetArbitrationLockStatus(0);
        };
        release();
        StopLoad();
        bool others = false;
        if (g_pKorvanQuorin->IsMultiplayer()) {
            CNetwork& network = g_pKorvanQuorin->m_cNetwork;
            int present = 0;
            for (int slot = 0; slot < CNetwork::MAX_PLAYERS; ++slot)
                if (network.GetPlayerID(slot) != 0) ++present;
            others = present > 1;
            release();
            network.CloseSession(1);
        }
        if (CScreenMultiPlayer* lobby = g_pKorvanQuorin->GetEngineMultiPlayer()) {
            lobby->Logout("Cancelled");
            lobby->m_nEngineState = 0;
            lobby->StartMultiPlayer(0);
        }
        if (CScreenConnection* connection = g_pKorvanQuorin->GetEngineConnection())
            connection->SelectShowingSessionEnd(others);
        break;
    }
    default:
        break;
    }
}

void CScreenLoad::OnLoadButtonClick(int i) {
    const int index = i + m_nTopGameSlot;
    if (i < 0 || index >= static_cast<int>(m_aGameSlots.size())) return;
    const CString name = m_aGameSlots[static_cast<size_t>(index)]->m_fileName;
    LoadGame(name);
}

void CScreenLoad::OnErrorButtonClick(int button) {
    if (m_nErrorState == STRREF_CONFIRM_DELETE && button == 0) {
        DeleteGame(m_nConfirmSlot);
        RefreshGameSlots();
    } else if (m_nErrorState == STRREF_CONFIRM_REFRESH && button == 1) {
        RefreshGameSlots();
    }
}

void CScreenLoad::SetErrorButtonText(int i, uint32_t strref) {
    if (i >= 0 && i < 4) m_nErrorButtonText[i] = strref;
}

uint32_t CScreenLoad::GetErrorButtonText(int i) const { return i >= 0 && i < 4 ? m_nErrorButtonText[i] : 0; }

bool CScreenLoad::GameInHand() const {
    const CVanGame* game = Game();
    return game != nullptr && game->m_bGameLoaded != 0 && game->GetVisibleArea() != nullptr &&
           g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetEngineWorld() != nullptr &&
           !g_pKorvanQuorin->IsMultiplayer();
}

void CScreenLoad::EngineActivated() {
    m_fontRiduvi.SetResRef(CResRef("RIDUVI"), 1);
    m_fontStoneSml.SetResRef(CResRef("STONESML"), 1);
    UpdateCursorShape(0);
    m_bPausedWorld = false;
    if (m_nEngineState == STATE_IN_GAME && GameInHand()) {
        // The game waits under the list while a save is chosen, as under the escape menu.
        CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
        if (world->m_bPaused == 0) {
            world->TogglePauseGame(0, 1, 0, 1, 0);
            m_bPausedWorld = world->m_bPaused != 0;
        }
    }
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->CheckGUISong();
    uiPush("LOAD");
}

void CScreenLoad::EngineDeactivated() {
    // A load ended the paused game and its successor waits paused in its place: it runs as the one
    // the list was opened over did.
    if (m_bPausedWorld && GameInHand() && g_pKorvanQuorin->GetEngineWorld()->m_bPaused != 0)
        g_pKorvanQuorin->GetEngineWorld()->TogglePauseGame(0, 1, 0, 1, 0);
    m_bPausedWorld = false;
    uiKillCapture();
    uiPop("LOAD");
}

void CScreenLoad::TimerAsynchronousUpdate() {
    const bool session = g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer();
    if (session && (m_nEngineState == STATE_LOBBY || m_nEngineState == STATE_IN_GAME_MULTIPLAYER) &&
        g_pKorvanQuorin->m_cNetwork.MakePlayersVisible())
        g_pKorvanQuorin->m_cKorvanMessage.SendFullSettingsToClients(CString());
    UpdateCursorShape(0);
    if (CVanCursor* cursor = Cursor()) cursor->CursorUpdate();
    // No one changes the session while a save is chosen.
    if (session && Game() != nullptr && Game()->m_multiplayerSettings.m_arbitrationLockStatus == 0) {
        Game()->m_multiplayerSettings.SetArbitrationLockStatus(1);
        m_bLockTaken = true;
    }
}

void CScreenLoad::ReleaseImportLock() {
    const bool taken = m_bLockTaken;
    m_bLockTaken = false;
    // An import only reads another save: the session goes on as it was before the list opened, and a lock left
    // set would hold a client's done button and turn an in-game lobby into the pre-game one.
    CVanGame* game = Game();
    if (!taken || !IsImporting() || game == nullptr || g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->IsMultiplayer())
        return;
    if (game->m_multiplayerSettings.m_arbitrationLockStatus == 1)
        game->m_multiplayerSettings.SetArbitrationLockStatus(0);
}

void CScreenLoad::TimerSynchronousUpdate() {
    FrontEnd::DrawDarkenedWorld();
    CKorvanEngine::TimerSynchronousUpdate();
}

void CScreenLoad::OnKeyDown(int count) {
    FrontEnd::ServePrintScreen(m_pVirtualKeysFlags, std::min(count, static_cast<int>(SMALL_KEYBOARD_KEYS)));
}

void CScreenLoad::OnLButtonDown(CPoint) { FrontEnd::SetPointerPressed(true); }

void CScreenLoad::OnLButtonUp(CPoint) { FrontEnd::SetPointerPressed(false); }
