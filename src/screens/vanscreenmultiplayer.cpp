#include "screens/vanscreenmultiplayer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "app/ccachestatus.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "core/QuTlkTbl.h"
#include "game/csavedgame.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageitem.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreenfrontend.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"

namespace {

bool SessionOpen() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer(); }

// The names the client asks the host for when it starts in the host's game.
const char* const HOST_GAME = "KORVAN";
const char* const HOST_WORLDMAP = "WORLDMAP";
const char* const HOST_OVERRIDES = "DEFAULT";
// The area a party record names for a member in no area.
const char* const NO_AREA = "NO_AREA";
// The save every start writes the game into (and the host builds its game again from).
const char* const START_SAVE = "default";
// The area variable that keeps the start area's equipment script from arming a protagonist who
// came equipped.
const char* const GEAR_SCRIPT_OFF = "WJ_TURNOFF_GEARSCRIPT";

// Whether the game is played by the expansion's rules or in a named campaign: its new party is
// equipped and brought up to the expansion's start.
bool ExpansionRules(const CVanGame& game) {
    return game.m_bExpansionCampaign != 0 || !game.m_sCurrentCampaign.IsEmpty();
}

// A new game played by the expansion's rules or in a campaign: each party member from position
// first on (party order) who stands in an area and carries nothing gets the start equipment.
void GiveStartEquipment(CVanGame& game, int first) {
    if (!ExpansionRules(game)) return;
    for (int position = first; position < game.m_nCharacters && position < CVanGame::MAX_PARTY; ++position) {
        CGameSprite* member = CGameSprite::FindByHandle(game.m_characterPortraits[position]);
        if (member == nullptr || member->m_pArea == nullptr || member->GetCarriedWeight() != 0) continue;
        game.m_ruleTables.Add25StartEquipment(member, 0);
    }
}

// A protagonist who carries something already is not armed again by the script of the area it
// stands in: that area's variable is set to 1.
void TurnOffGearScript(CVanGame& game) {
    const CGameSprite* protagonist =
        game.m_nCharacters > 0 ? CGameSprite::FindByHandle(game.m_characterPortraits[0]) : nullptr;
    if (protagonist == nullptr || protagonist->m_pArea == nullptr || protagonist->GetCarriedWeight() == 0) return;
    CVariableHash& variables = protagonist->m_pArea->m_variables;
    if (CVariable* found = variables.FindKey(GEAR_SCRIPT_OFF)) {
        found->m_intValue = 1;
        return;
    }
    CVariable variable;
    variable.SetName(GEAR_SCRIPT_OFF);
    variable.m_intValue = 1;
    variables.AddKey(variable);
}

// The world's pause as it was before the game was built again: ending a game pauses the world,
// which a start that began unpaused gives back.
// The creatures a load placed join their areas' lists at once, not at the areas' next update, so
// the first frame of the game finds them there.
void SortAreaLists(CVanGame& game) {
    for (CGameArea* area : game.m_gameAreas)
        if (area != nullptr) area->SortLists();
}

// A client's view once it enters the world: on the first party member this player controls (when
// that member is here), else, with no member of its own and the view still at the area's corner,
// on the start point of the game (the world screen centres it at its next update).
void CentreClientView(CVanGame& game, CScreenWorld* world) {
    CMultiplayerSettings& settings = game.m_multiplayerSettings;
    const CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot) {
        const int controller = settings.GetCharacterControlledByPlayer(slot);
        if (controller < 0 || network.GetPlayerID(controller) != network.m_idLocalPlayer) continue;
        const CGameSprite* member = CGameSprite::FindByHandle(game.GetCharacterSlot(slot));
        if (member != nullptr && member->m_pArea != nullptr) {
            CVantorix& view = member->m_pArea->m_cVantorix;
            const CRect& port = view.m_rectViewPort;
            view.SetViewPosition(member->m_pos.x - port.Width() / 2, member->m_pos.y - port.Height() / 2, 1);
        }
        return;
    }
    CGameArea* shown = game.GetVisibleArea();
    if (world == nullptr || shown == nullptr || shown->m_cVantorix.m_ptCurrentPosition != CPoint(0, 0)) return;
    CResRef area;
    CPoint point;
    if (game.m_bExpansionCampaign != 0)
        game.m_ruleTables.GetStartAreaMP(area, point);
    else if (game.m_bMissionPack != 0)
        game.m_ruleTables.GetStartAreaTutorial(area, point);
    else
        game.m_ruleTables.GetStartArea(area, point);
    world->SetDeferredViewCentre(point);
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

void CScreenMultiPlayer::ReturnToPreGameLobby() {
    // Leaving for the creation took the lobby out of its state: it is the pre-game lobby again,
    // whose slots offer their buttons.
    m_nEngineState = 1;
    StartMultiPlayer(1);
    if (g_pKorvanQuorin == nullptr) return;
    CWarp* active = g_pKorvanQuorin->GetActiveEngine();
    if (active == nullptr)
        g_pKorvanQuorin->SelectEngine(this);
    else if (active != this)
        active->SelectEngine(this);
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

int32_t CScreenMultiPlayer::ProgressTotal(bool host) {
    constexpr auto client =
        static_cast<int32_t>(2 * CVanGame::PROGRESSBAR_GAME_ADDITIONAL + CVanGame::PROGRESSBAR_CACHING_ADDITIONAL);
    return host ? 2 * client - static_cast<int32_t>(CVanGame::PROGRESSBAR_GAME_ADDITIONAL) : client;
}

bool CScreenMultiPlayer::OnMainDoneButtonClick() {
    if (!SessionOpen() || Game() == nullptr) return false;
    CVanGame& game = *Game();
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    CProgressBar& bar = g_pKorvanQuorin->m_cProgressBar;
    const bool host = g_pKorvanQuorin->IsHosting();
    if (!host && (m_nStartStep == START_CLIENT_WAIT_SAVED || m_nStartStep == START_CLIENT_WAIT_RELOADED ||
                  m_nStartStep == START_CLIENT_WAIT_GO))
        return true;
    bool newGame = false;
    m_bPlaceParty = 0;
    if (host) {
        // No machine is told to load the areas the new game loads meanwhile.
        m_bStartInProgress = 1;
        if (m_nEngineState == 1 && game.m_bGameLoaded != 0 && game.GetVisibleArea() != nullptr) {
            // Arbitration of a game under way: the players who joined start in it as it stands.
            game.MultiplayerSetCharacterCreationLocation();
        } else if (m_nEngineState == 1 && game.m_bGameLoaded != 0) {
            // The pre-game lobby of a new game: the party made in the slots is placed in the
            // start area at the next step.
            newGame = true;
            m_bPlaceParty = 1;
        } else if (!StartNewGameHost()) {
            m_bStartInProgress = 0;
            m_nStartStep = START_IDLE;
            return false;
        } else {
            newGame = true;
        }
    }
    network.NetworkLog("Preparing to start game...");
    // Every start writes the game anew into the save "default", the session's save from now on.
    if (game.SaveGameExists(START_SAVE, 0)) game.DeleteSaveGame(START_SAVE);
    game.m_saveGameName = START_SAVE;
    if (CCacheStatus::NUM_RANDOM_SCREENS != 0)
        game.m_loadingScreen = static_cast<uint8_t>(std::rand() % CCacheStatus::NUM_RANDOM_SCREENS);
    bar.m_nActionTarget = ProgressTotal(host);
    bar.m_nActionProgress = 0;
    m_bStartInProgress = 1;
    CMultiplayerSettings& settings = game.m_multiplayerSettings;
    if (!host) {
        uiKillCapture();
        // A new game's members who carry nothing are equipped once the host's game is here.
        m_bStartedNewGame = game.m_bStartNewGame != 0 ? 1 : 0;
        bar.m_nWaitingReason = static_cast<int32_t>(STRREF_WAITING_FOR_HOST);
        bar.m_bWaiting = 1;
        network.NetworkLog("Waiting for host...");
        m_nStartStep = START_CLIENT_WAIT_SAVED;
        m_nStartWaitBegan = CQuorin::m_pfnGetTicks();
        return true;
    }
    // No one joins while the game starts; the clients' done rule holds once the lock goes.
    m_bStartedNewGame = newGame ? 1 : 0;
    m_nStartListenToJoin = settings.m_listenToJoinOption;
    settings.SetListenToJoinOption(0, 0);
    settings.SetArbitrationLockStatus(0);
    // The game is written and rebuilt from its file at the next step, once the characters
    // chosen with this click are in their slots.
    m_nStartStep = START_HOST_REBUILD;
    return true;
}

bool CScreenMultiPlayer::RebuildGameHost() {
    CVanGame& game = *Game();
    const CGameArea* shown = game.GetVisibleArea();
    const CString shownName = shown != nullptr ? shown->m_resRef.GetResRefStr() : CString();
    const CKeptPause pause;
    // The save is written whole before the game is built again from it, as every client builds it.
    if (!game.SaveGame(0, 1, 0, 0)) {
        SDL_Log("The game not started: it could not be saved");
        return false;
    }
    if (!game.LoadGame(0, 1)) {
        SDL_Log("The game not started: it could not be rebuilt from its save");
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
    // Without a game yet, the host's new game is the one the connection screen's host starts.
    if (game.m_bGameLoaded == 0 && !CScreenConnection::StartHostedNewGame(game)) {
        SDL_Log("New game not started: the initial game does not start");
        return false;
    }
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
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    CProgressBar& bar = g_pKorvanQuorin->m_cProgressBar;
    if (!layer.DemandResourceFromServer(HOST_GAME, CKorvanMessage::RESOURCE_TYPE_GAME, 1, 1, 1)) {
        bar.m_bWaiting = 0;
        network.NetworkLog("Failed to load (B)");
        return false;
    }
    // The host's game names the area its party stands in and the world map it plays on.
    CString name;
    CString worldMap;
    const bool read = ReadHostGameFile(name, worldMap);
    if (!read || !layer.DemandResourceFromServer(worldMap, CKorvanMessage::RESOURCE_TYPE_WORLDMAP, 1, 1, 0)) {
        bar.m_bWaiting = 0;
        network.NetworkLog("Failed to load (A)");
        return false;
    }
    bar.m_bWaiting = 0;
    // The game is built here as the host rebuilt its own: the same objects in the same order,
    // under the same ids; each area comes from the host as it loads.
    {
        const CKeptPause pause;
        if (!game.LoadGame(0, 1)) return false;
    }
    if (!game.m_lstFamiliars.IsEmpty()) game.m_bFamiliarPresent = 1;
    if (m_bStartedNewGame != 0 && game.m_nCharacters > 1) GiveStartEquipment(game, 1);
    SortAreaLists(game);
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
    bar.m_nActionProgress = bar.m_nActionTarget;
    SendProgress();
    g_pKorvanQuorin->m_cNetwork.NetworkLog("%s", line);
    m_nStartWaitBegan = CQuorin::m_pfnGetTicks();
}

void CScreenMultiPlayer::SendProgress() {
    if (!SessionOpen()) return;
    const CProgressBar& bar = g_pKorvanQuorin->m_cProgressBar;
    g_pKorvanQuorin->m_cKorvanMessage.SendProgressBarStatus(bar.m_nActionProgress, bar.m_nActionTarget, bar.m_bWaiting,
                                                            bar.m_nWaitingReason, bar.m_bTimeoutActive,
                                                            static_cast<uint32_t>(bar.m_nTimeoutCounter));
}

void CScreenMultiPlayer::ShowHostTimeout(uint8_t shown, int32_t seconds) {
    CProgressBar& bar = g_pKorvanQuorin->m_cProgressBar;
    if (bar.m_bTimeoutActive == shown && bar.m_nTimeoutCounter == seconds) return;
    bar.m_bTimeoutActive = shown;
    bar.m_nTimeoutCounter = seconds;
    SendProgress();
}

void CScreenMultiPlayer::BeginServePhase(uint8_t signal, const char* line, int32_t step) {
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    layer.SendSignal(CKorvanMessage::SIGNAL_ALL_CLIENTS, signal);
    g_pKorvanQuorin->m_cNetwork.NetworkLog("%s", line);
    m_nDemandPolls = 0;
    m_nDemandsServedBefore = layer.m_nResourceDemandsServed;
    m_nStartStep = step;
}

bool CScreenMultiPlayer::HostServePass() {
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    int present = 0;
    for (int slot = 0; slot < CNetwork::MAX_PLAYERS; ++slot)
        if (network.GetPlayerID(slot) != 0) ++present;
    // Each client fetches the game file and the world map. The demands are served here or by
    // the frame's own message handling, whichever takes them first: both count.
    if (present <= 1 || m_nDemandPolls >= DEMAND_POLLS) return true;
    ++m_nDemandPolls;
    layer.ServeQueuedResourceDemand();
    return layer.m_nResourceDemandsServed - m_nDemandsServedBefore >= 2 * (present - 1);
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
    // A download that came late is still served, one a pass.
    layer.ServeQueuedResourceDemand();
    return false;
}

void CScreenMultiPlayer::EnterWorld() {
    CVanGame& game = *Game();
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    const bool host = g_pKorvanQuorin->IsHosting();
    network.NetworkLog("Start synchronized");
    g_pKorvanQuorin->m_cProgressBar.m_bTimeoutActive = 0;
    m_bStartInProgress = 0;
    m_bGameDataDemanded = 0;
    m_nStartStep = START_IN_WORLD;
    m_nEngineState = 0;
    // A lock taken again while the game started (a join's arbitration) goes with the start.
    CMultiplayerSettings& settings = game.m_multiplayerSettings;
    if (host && settings.m_arbitrationLockStatus == 1) settings.SetArbitrationLockStatus(0);
    // The members' own gold: a new game's goes to the party first (the host tells every
    // machine); on every machine the members then carry none, so the copies agree.
    for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot) {
        CGameSprite* member = CGameSprite::FindByHandle(game.m_characterFixedOrder[slot]);
        if (member == nullptr) continue;
        if (host && m_bStartedNewGame != 0 && game.m_bArenaCampaign == 0 && member->m_baseStats.m_gold != 0)
            CGameAIBase::Post(new CMessagePartyGold(static_cast<int32_t>(member->m_baseStats.m_gold), 1, 1,
                                                    member->m_id, member->m_id));
        member->m_baseStats.m_gold = 0;
        member->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_GOLD, 0);
    }
    CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
    // The game's clock runs from the start, unless the world is paused.
    if ((world == nullptr || !world->m_bPaused) && game.m_worldTimer.m_active == 0) game.m_worldTimer.StartTime();
    // A new game opens black until its start area fades it in. The host's own game was rebuilt
    // from its save, so it goes by the start it began; a client by the host's game file.
    const bool newGame = host ? m_bStartedNewGame != 0 : game.m_bStartNewGame != 0;
    if (world != nullptr && newGame) world->m_bNewGameHold = 1;
    if (world != nullptr && g_pKorvanQuorin->GetActiveEngine() != world) {
        if (CWarp* active = g_pKorvanQuorin->GetActiveEngine())
            active->SelectEngine(world);
        else
            g_pKorvanQuorin->SelectEngine(world);
    }
    game.SelectCharacter(game.GetProtagonist(), 0);
    game.SelectToolbar();
    if (host && world != nullptr && g_pKorvanQuorin->IsTouchUI()) {
        STR_RES text;
        g_pKorvanQuorin->m_cTlkTable.Fetch(STRREF_TOUCH_START, text, 0);
        world->DisplayText(CString(), text.szText, -1, 0);
    }
    if (!host) CentreClientView(game, world);
    network.NetworkLog("Ready to start");
}

void CScreenMultiPlayer::StartGameStep() {
    if (m_nStartStep == START_IDLE || m_nStartStep == START_IN_WORLD) return;
    if (!SessionOpen() || Game() == nullptr) {
        EndInConnectionScreen("Pregame state failure");
        return;
    }
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    CVanGame& game = *Game();
    // A client waits for each of the host's signals at most the signal time-out.
    const bool clientWait = m_nStartStep == START_CLIENT_WAIT_SAVED || m_nStartStep == START_CLIENT_WAIT_RELOADED ||
                            m_nStartStep == START_CLIENT_WAIT_GO;
    if (clientWait && CQuorin::m_pfnGetTicks() - m_nStartWaitBegan >=
                          static_cast<uint32_t>(layer.m_nSignalSecondsToTimeout) * 1000u) {
        network.NetworkLog("The host sent no start signal within the time-out");
        network.CloseSession(1);
        EndInConnectionScreen("Pregame state failure");
        return;
    }
    const int32_t stepBefore = m_nStartStep;
    StartGameStepOf(game);
    if (m_nStartStep != stepBefore && !g_pKorvanQuorin->IsHosting()) m_nStartWaitBegan = CQuorin::m_pfnGetTicks();
}

void CScreenMultiPlayer::StartGameStepOf(CVanGame& game) {
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    CProgressBar& bar = g_pKorvanQuorin->m_cProgressBar;
    switch (m_nStartStep) {
    case START_HOST_REBUILD: {
        // The slots as the lobby left them make the party: one without a finished character is
        // passed over.
        game.UpdateCharacterSlots();
        PlacePartyHost(game);
        // The game is written and rebuilt within this frame, so world time stands meanwhile; no
        // member entered later than now.
        for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot)
            if (CGameSprite* member = CGameSprite::FindByHandle(game.m_characterFixedOrder[slot]))
                member->m_gameStats.m_joinTime =
                    std::min<uint32_t>(member->m_gameStats.m_joinTime, game.m_worldTimer.m_gameTime);
        if (!RebuildGameHost()) {
            EndInConnectionScreen("Pregame state failure");
            return;
        }
        uiKillCapture();
        bar.m_nWaitingReason = static_cast<int32_t>(STRREF_WAITING_FOR_CLIENTS);
        bar.m_bWaiting = 1;
        BeginServePhase(SIGNAL_START_SAVED, "Waiting for clients (A)...", START_HOST_SERVE_SAVED);
        return;
    }
    case START_HOST_SERVE_SAVED:
        if (!HostServePass()) return;
        // The host's own game is the rebuilt one already.
        bar.m_bWaiting = 0;
        BeginServePhase(SIGNAL_START_RELOADED, "Waiting for clients (B)...", START_HOST_SERVE_RELOADED);
        return;
    case START_HOST_SERVE_RELOADED:
        if (!HostServePass()) return;
        BeginHostWait("Waiting for clients (C)...");
        m_nStartStep = START_HOST_WAIT_LOADED;
        return;
    case START_HOST_WAIT_LOADED:
        if (!HostWaitPass(SIGNAL_START_LOADED)) return;
        network.NetworkLog("Waiting for clients (D)...");
        // The start is over: no count-down shows any more, here or on the clients.
        ShowHostTimeout(0, bar.m_nTimeoutCounter);
        layer.SendSignal(CKorvanMessage::SIGNAL_ALL_CLIENTS, SIGNAL_START_GO);
        game.m_multiplayerSettings.SetListenToJoinOption(m_nStartListenToJoin, 0);
        EnterWorld();
        return;
    case START_CLIENT_WAIT_SAVED:
        if (layer.NonBlockingWaitForSignal(CKorvanMessage::SIGNAL_ALL_CLIENTS, SIGNAL_START_SAVED) != 1) return;
        if (!LoadHostGameClient()) {
            network.CloseSession(1);
            EndInConnectionScreen("Pregame state failure");
            return;
        }
        m_nStartStep = START_CLIENT_WAIT_RELOADED;
        return;
    case START_CLIENT_WAIT_RELOADED:
        if (layer.NonBlockingWaitForSignal(CKorvanMessage::SIGNAL_ALL_CLIENTS, SIGNAL_START_RELOADED) != 1) return;
        // The names the host gave its characters, which the load's fresh override table lacks.
        if (!layer.DemandResourceFromServer(HOST_OVERRIDES, CKorvanMessage::RESOURCE_TYPE_OVERRIDE, 1, 1, 0)) {
            EndInConnectionScreen("Pregame state failure");
            return;
        }
        bar.m_nActionProgress = bar.m_nActionTarget - 1;
        SendProgress();
        layer.SendSignal(CKorvanMessage::SIGNAL_SERVER, SIGNAL_START_LOADED);
        bar.m_nActionProgress = bar.m_nActionTarget;
        m_nStartStep = START_CLIENT_WAIT_GO;
        return;
    case START_CLIENT_WAIT_GO:
        if (layer.NonBlockingWaitForSignal(CKorvanMessage::SIGNAL_ALL_CLIENTS, SIGNAL_START_GO) != 1) return;
        EnterWorld();
        return;
    default:
        return;
    }
}

void CScreenMultiPlayer::PlacePartyHost(CVanGame& game) {
    const bool expansionRules = ExpansionRules(game);
    if (m_bPlaceParty == 0) {
        // A game under way keeps its party where it stands (brought up to the expansion outside a
        // campaign); the automation's new game keeps it where the automation put it.
        if (m_bStartedNewGame == 0 && game.m_bCampaignActive == 0 && expansionRules)
            game.UpdatePartyToExpansionPack(0, 1, -1);
        return;
    }
    // The pre-game lobby's party goes to the start area, which is then shown.
    m_bPlaceParty = 0;
    game.m_bStartNewGame = 1;
    game.SetupCharacters(1);
    game.m_bStartNewGame = 0;
    const CGameSprite* protagonist = CGameSprite::FindByHandle(game.GetCharacterSlot(0));
    if (protagonist != nullptr && protagonist->m_pArea != nullptr)
        game.SetVisibleArea(protagonist->m_pArea->m_areaSlot);
    if (game.m_bCampaignActive != 0) {
        game.MoveToCampaign(game.m_sCurrentCampaign);
        TurnOffGearScript(game);
        GiveStartEquipment(game, 0);
    } else if (expansionRules) {
        game.UpdatePartyToExpansionPack(0, 1, -1);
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
