#include "screens/vanscreenmultiplayer.h"

#include <SDL.h>

#include <cstring>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "game/csavedgame.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "screens/vanscreenfrontend.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/vancursor.h"

namespace {

bool SessionOpen() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer(); }

// The names the client asks the host for when it starts in the host's game.
const char* const HOST_GAME = "KORVAN";
const char* const HOST_WORLDMAP = "WORLDMAP";
const char* const HOST_OVERRIDES = "DEFAULT";
// The area a party record names for a member in no area.
const char* const NO_AREA = "NO_AREA";

// The world's pause as it was before the game was built again: ending a game pauses the world,
// which a start that began unpaused gives back.
// The creatures a load placed join their areas' lists at once, not at the areas' next update, so
// the first frame of the game finds them there.
void SortAreaLists(CVanGame& game) {
    for (CGameArea* area : game.m_gameAreas)
        if (area != nullptr) area->SortLists();
}

class CKeptPause {
  public:
    CKeptPause() : m_world(g_pKorvanQuorin->GetEngineWorld()), m_bPaused(m_world != nullptr && m_world->m_bPaused) {}
    ~CKeptPause() {
        if (m_world != nullptr && m_world->m_bPaused && !m_bPaused) m_world->TogglePauseGame(0, 1, 0, 1, 0);
    }

  private:
    CScreenWorld* m_world;
    bool m_bPaused;
};

} // namespace

CScreenMultiPlayer::CScreenMultiPlayer() : m_nEngineState(0), m_nStartMode(0) {
    SetupFullKeyboardInput(m_pVirtualKeys, m_pVirtualKeysFlags, FULL_KEYBOARD_KEYS);
}

CScreenMultiPlayer::~CScreenMultiPlayer() {}

void CScreenMultiPlayer::StartMultiPlayer(int mode) {
    m_nStartMode = mode;
    if (mode == 1 && Game() != nullptr) m_bAllowInputSeen = Game()->m_multiplayerSettings.m_arbitrationLockAllowInput;
}

bool CScreenMultiPlayer::OnMainDoneButtonClickFromMenu(int difficulty) {
    if (difficulty > 0 && Game() != nullptr) Game()->m_options.SetDifficulty(difficulty, 0);
    if (!IsMainDoneButtonClickable()) return false;
    if (m_nEngineState == 2) {
        if (CScreenWorld* world = FrontEnd::World()) SelectEngine(world);
        return true;
    }
    return m_nEngineState == 1 && OnMainDoneButtonClick();
}

bool CScreenMultiPlayer::OnMainDoneButtonClick() {
    if (!SessionOpen() || Game() == nullptr) return false;
    if (!g_pKorvanQuorin->IsHosting()) {
        m_nStartStep = START_CLIENT_WAIT_GAME;
        return true;
    }
    m_bStartingGame = 1;
    CVanGame& game = *Game();
    if (m_nEngineState == 1 && game.m_bGameLoaded != 0) {
        // Arbitration of a game under way: the players who joined start in it as it stands.
        game.MultiplayerSetCharacterCreationLocation();
    } else if (!StartNewGameHost()) {
        m_bStartingGame = 0;
        m_nStartStep = START_IDLE;
        return false;
    }
    // The game is rebuilt from its own file at the next step, once the characters chosen with
    // this click are in their slots.
    m_nStartStep = START_HOST_REBUILD;
    return true;
}

bool CScreenMultiPlayer::RebuildGameHost() {
    CVanGame& game = *Game();
    const CGameArea* shown = game.GetVisibleArea();
    const CString shownName = shown != nullptr ? shown->m_resRef.GetResRefStr() : CString();
    const CKeptPause pause;
    if (!game.ReloadGame(0)) {
        SDL_Log("The game not started: it could not be rebuilt from its game file");
        return false;
    }
    // A game without a party in an area brings no area back: the one shown before is loaded
    // again (from its resource, as it stood), as the clients load it.
    if (!shownName.IsEmpty() && game.GetArea(shownName) == nullptr) {
        CGameArea* area = game.LoadArea(shownName, CVanGame::RANDOM_LOADING_SCREEN, 0, 0);
        if (area == nullptr) {
            SDL_Log("The game not started: its area %s does not load again", static_cast<const char*>(shownName));
            return false;
        }
        game.SetVisibleArea(area->m_areaSlot);
    }
    SortAreaLists(game);
    return true;
}

bool CScreenMultiPlayer::StartNewGameHost() {
    CVanGame& game = *Game();
    if (!m_sCampaign.IsEmpty() && !game.SetCampaign(m_sCampaign)) {
        SDL_Log("New game not started: no campaign %s", static_cast<const char*>(m_sCampaign));
        return false;
    }
    CResRef startArea;
    CPoint point;
    if (game.m_ruleTables.GetStartAreaMP(startArea, point) == 0 || startArea == CResRef())
        game.m_ruleTables.GetStartArea(startArea, point);
    if (startArea == CResRef()) {
        SDL_Log("New game not started: the campaign has no start area");
        return false;
    }
    if (game.m_bGameLoaded == 0) game.InitGame();
    game.m_bStartNewGame = 1;
    CGameArea* area = game.LoadArea(startArea.GetResRefStr(), CVanGame::RANDOM_LOADING_SCREEN, 1, 0);
    game.m_bStartNewGame = 0;
    if (area == nullptr) {
        SDL_Log("New game not started: its start area %s does not load",
                static_cast<const char*>(startArea.GetResRefStr()));
        return false;
    }
    game.SetVisibleArea(area->m_areaSlot);
    // The joins so far were in the lobby: the new game has them already.
    game.m_bPlayerJoined = 0;
    game.MultiplayerSetCharacterCreationLocation();
    return true;
}

bool CScreenMultiPlayer::ReadHostGameFile(CString& startArea, CString& worldMap) {
    startArea.Empty();
    worldMap = HOST_WORLDMAP;
    CRes* res = dimmGetResObject(CResRef(HOST_GAME), CKorvanMessage::RESOURCE_TYPE_GAME, false);
    const auto* bytes = res != nullptr ? static_cast<const uint8_t*>(res->Demand()) : nullptr;
    CSavedGameImage image;
    const char* error = nullptr;
    if (bytes == nullptr || !ParseSavedGame(bytes, res->m_nSize, image, error)) {
        SDL_Log("The host's game file does not read: %s", error != nullptr ? error : "no bytes");
        return false;
    }
    const auto field = [](const uint8_t* name) {
        char text[9] = {};
        std::memcpy(text, name, 8);
        return CString(text);
    };
    const auto inArea = [&](const CSavedGameImage::CCreature& member) {
        const CString area = field(member.m_record.m_area);
        return area.IsEmpty() || area == NO_AREA ? CString() : area;
    };
    // The area the host shows: its party's shown member's, else the first member's in an area,
    // else the game's master area.
    const int shown = image.m_header.m_visibleAreaRecord;
    if (shown >= 0 && static_cast<size_t>(shown) < image.m_party.size()) startArea = inArea(image.m_party[shown]);
    for (size_t i = 0; i < image.m_party.size() && startArea.IsEmpty(); ++i)
        startArea = inArea(image.m_party[i]);
    if (startArea.IsEmpty()) startArea = field(image.m_header.m_masterArea);
    const CString map = field(image.m_header.m_worldMap);
    if (!map.IsEmpty()) worldMap = map;
    return true;
}

bool CScreenMultiPlayer::LoadHostGameClient() {
    CVanGame& game = *Game();
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    if (!layer.DemandResourceFromServer(HOST_GAME, CKorvanMessage::RESOURCE_TYPE_GAME, 1, 1, 1)) return false;
    // The host's game names the area its party stands in and the world map it plays on.
    CString name;
    CString worldMap;
    if (!ReadHostGameFile(name, worldMap)) return false;
    if (!layer.DemandResourceFromServer(worldMap, CKorvanMessage::RESOURCE_TYPE_WORLDMAP, 1, 1, 0)) return false;
    // The game is built here as the host rebuilt its own: the same objects in the same order,
    // under the same ids; each area comes from the host as it loads.
    {
        const CKeptPause pause;
        if (!game.LoadGame(0, 1)) return false;
    }
    SortAreaLists(game);
    // The names the host gave its characters, which the load's fresh override table lacks.
    if (!layer.DemandResourceFromServer(HOST_OVERRIDES, CKorvanMessage::RESOURCE_TYPE_OVERRIDE, 1, 1, 0))
        return false;
    // A game without a party in an area yet starts where the host's new characters appear.
    if (name.IsEmpty()) name = game.m_multiplayerSettings.m_creationLocationArea;
    CGameArea* area = name.IsEmpty() ? nullptr : game.LoadArea(name, CVanGame::RANDOM_LOADING_SCREEN, 1, 0);
    if (area == nullptr) {
        SDL_Log("The host's game not joined: its area \"%s\" does not load here", static_cast<const char*>(name));
        return false;
    }
    game.SetVisibleArea(area->m_areaSlot);
    return true;
}

void CScreenMultiPlayer::BeginHostWait(const char* line) {
    CProgressBar& bar = g_pKorvanQuorin->m_cProgressBar;
    bar.m_bTimeoutActive = 1;
    bar.m_nTimeoutCounter = g_pKorvanQuorin->m_cKorvanMessage.m_nSignalSecondsToTimeout;
    g_pKorvanQuorin->m_cNetwork.NetworkLog(line);
    m_nStartWaitBegan = CQuorin::m_pfnGetTicks();
}

void CScreenMultiPlayer::ShowHostTimeout(uint8_t shown, int32_t seconds) {
    CProgressBar& bar = g_pKorvanQuorin->m_cProgressBar;
    if (bar.m_bTimeoutActive == shown && bar.m_nTimeoutCounter == seconds) return;
    bar.m_bTimeoutActive = shown;
    bar.m_nTimeoutCounter = seconds;
    g_pKorvanQuorin->m_cKorvanMessage.SendProgressBarStatus(bar.m_nActionProgress, bar.m_nActionTarget, bar.m_bWaiting,
                                                            bar.m_nWaitingReason, shown, static_cast<uint32_t>(seconds));
}

bool CScreenMultiPlayer::HostWaitPass(uint8_t value) {
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    if (layer.NonBlockingWaitForSignal(CKorvanMessage::SIGNAL_SERVER, value) != 0) return true;
    const uint32_t elapsed = CQuorin::m_pfnGetTicks() - m_nStartWaitBegan;
    const int32_t timeout = layer.m_nSignalSecondsToTimeout;
    if (elapsed >= static_cast<uint32_t>(timeout) * 1000u) {
        ShowHostTimeout(1, 0);
        layer.KickOutWaitingForSignal(CKorvanMessage::SIGNAL_SERVER, value);
        return layer.NonBlockingWaitForSignal(CKorvanMessage::SIGNAL_SERVER, value) != 0;
    }
    // The count-down the bar shows, here and, through the progress status, on every client.
    ShowHostTimeout(1, timeout - static_cast<int32_t>(elapsed / 1000u));
    return false;
}

void CScreenMultiPlayer::EnterWorld() {
    m_bStartingGame = 0;
    m_nStartStep = START_IN_WORLD;
    m_nEngineState = 0;
    // The host's arbitration ends with the start: the lock goes, and the clients hear it.
    CMultiplayerSettings& settings = Game()->m_multiplayerSettings;
    if (g_pKorvanQuorin->IsHosting() && settings.m_arbitrationLockStatus == 1) settings.SetArbitrationLockStatus(0);
    CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
    // The game's clock runs from the start, unless the world is paused.
    if ((world == nullptr || !world->m_bPaused) && Game()->m_worldTimer.m_active == 0) Game()->m_worldTimer.StartTime();
    if (world != nullptr && g_pKorvanQuorin->GetActiveEngine() != world) {
        if (CWarp* active = g_pKorvanQuorin->GetActiveEngine())
            active->SelectEngine(world);
        else
            g_pKorvanQuorin->SelectEngine(world);
    }
}

void CScreenMultiPlayer::StartGameStep() {
    if (m_nStartStep == START_IDLE || m_nStartStep == START_IN_WORLD) return;
    if (!SessionOpen() || Game() == nullptr) {
        // The session went while the game started: the lobby is left as it was.
        m_nStartStep = START_IDLE;
        m_bStartingGame = 0;
        return;
    }
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    switch (m_nStartStep) {
    case START_HOST_REBUILD:
        if (!RebuildGameHost()) {
            m_bStartingGame = 0;
            m_nStartStep = START_IDLE;
            return;
        }
        layer.SendSignal(CKorvanMessage::SIGNAL_ALL_CLIENTS, SIGNAL_START_GAME);
        BeginHostWait("Waiting for client start game (loaded) signal(s)...");
        m_nStartStep = START_HOST_WAIT_LOADED;
        return;
    case START_HOST_WAIT_LOADED:
        // Every client has built the party from the game file: no record needs to go.
        if (!HostWaitPass(SIGNAL_START_LOADED)) return;
        layer.SendSignal(CKorvanMessage::SIGNAL_ALL_CLIENTS, SIGNAL_START_PARTY);
        BeginHostWait("Waiting for client start game (entered) signal(s)...");
        m_nStartStep = START_HOST_WAIT_ENTERED;
        return;
    case START_HOST_WAIT_ENTERED:
        if (!HostWaitPass(SIGNAL_START_ENTERED)) return;
        network.NetworkLog("Game started");
        // The start is over: no count-down shows any more, here or on the clients.
        ShowHostTimeout(0, g_pKorvanQuorin->m_cProgressBar.m_nTimeoutCounter);
        EnterWorld();
        return;
    case START_CLIENT_WAIT_GAME:
        if (layer.NonBlockingWaitForSignal(CKorvanMessage::SIGNAL_ALL_CLIENTS, SIGNAL_START_GAME) != 1) return;
        m_bStartingGame = 1;
        if (!LoadHostGameClient()) {
            // Without the host's game there is nothing to play: the lobby waits for the next start.
            m_bStartingGame = 0;
            return;
        }
        layer.SendSignal(CKorvanMessage::SIGNAL_SERVER, SIGNAL_START_LOADED);
        m_nStartStep = START_CLIENT_WAIT_PARTY;
        return;
    case START_CLIENT_WAIT_PARTY:
        if (layer.NonBlockingWaitForSignal(CKorvanMessage::SIGNAL_ALL_CLIENTS, SIGNAL_START_PARTY) != 1) return;
        layer.SendSignal(CKorvanMessage::SIGNAL_SERVER, SIGNAL_START_ENTERED);
        network.NetworkLog("Game started");
        EnterWorld();
        return;
    default:
        return;
    }
}

void CScreenMultiPlayer::TimerSynchronousUpdate() {
    // The in-game lobby shows the world going on behind it, darkened.
    if (m_nEngineState == 2) FrontEnd::DrawDarkenedWorld();
    StartGameStep();
}

void CScreenMultiPlayer::EngineActivated() {
    m_fontRiduvi.SetResRef(CResRef("RIDUVI"), 1);
    m_fontStoneSml.SetResRef(CResRef("STONESML"), 1);
    m_fontTool.SetResRef(CResRef("TOOLFONT"), 1);
    UpdateMainPanel();
    UpdateCursorShape(0);
    if (g_pKorvanQuorin == nullptr) return;
    if (CVanCursor* cursor = g_pKorvanQuorin->m_pObjectCursor) cursor->SetCursor(0, 0, -1);
    if (m_nEngineState == 1) g_pKorvanQuorin->CheckGUISong();
    uiPush("MULTIPLAYER");
    if (Game() != nullptr && Game()->m_options.m_bEnableChatMenu != 0)
        CKorvanEngine::RunMenuChunk("Vantorix_SetOverlay('MP_CHAT_OVERLAY')");
    m_bGameDataDemanded = 0;
}
