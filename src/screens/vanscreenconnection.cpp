/*
 * Takes the player from choosing a network provider to a hosted or joined session, then hands over
 * to the lobby or load screen. Button handlers rarely finish the work themselves: they queue a
 * step or mark a join as pending, and the two timer updates carry it on. The synchronous update
 * enumerates providers, attempts the join and lets a queued step wait one tick; the asynchronous
 * update picks up the results and runs the step. Both work through shared flags and countdowns,
 * which EngineActivated resets, so a step must be queued through QueueStep and a join started
 * through StartJoin. Lua globals carry the edit fields, the session list and the popup texts
 * between the menus and this code.
 */
#include "screens/vanscreenconnection.h"

#include <SDL.h>
#include <lua.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuIni.h"
#include "core/QuUtil.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/dpwrapper.h"
#include "net/netcontext.h"
#include "net/xmpphandler.h"
#include "screens/vanscreenfrontend.h"
#include "screens/vanscreenload.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenstart.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

namespace {

constexpr const char* SECTION_MULTIPLAYER = "Multiplayer";
// Length without the terminator; Option adds one byte for it.
constexpr int OPTION_LENGTH = 128;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_PRINT_SCREEN = 0x40000046;

CNetwork* Network() { return ConnectionNetwork(); }

void NetLog(const char* line) {
    // The line is passed as an argument, not as the format, so a percent sign in it is printed as
    // it stands.
    if (CNetwork* network = Network()) network->NetworkLog("%s", line);
}

CString Option(const char* key) {
    char text[OPTION_LENGTH + 1] = {};
    KVGetPrivateProfileString(SECTION_MULTIPLAYER, key, "", text, sizeof text);
    return CString(text);
}

void SetOption(const char* key, const CString& value) { KVWritePrivateProfileString(SECTION_MULTIPLAYER, key, value); }

// Both the video mode's pointer flag and the cursor object's flag are set, to keep the two in
// step.
void SetPointerVisible(bool visible) {
    if (g_pKorvanQuorin == nullptr) return;
    if (CVidMode* mode = g_pKorvanQuorin->GetVidMode()) mode->m_bPointerVisible = visible ? 1 : 0;
    if (CVanCursor* cursor = FrontEnd::Cursor()) cursor->m_bVisible = visible ? 1 : 0;
}

CString Trimmed(CString text) {
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// The value of a chunk "return ..." as text; empty for nil, a non-string or a failing chunk.
CString LuaText(const char* chunk) {
    lua_State* L = g_lua;
    if (L == nullptr) return CString();
    // A chunk that fails to compile and one that fails to run both leave a single error message,
    // so one pop clears either. Callers lean on this: indexing a session that does not exist
    // raises an error and comes back as empty text.
    if (luaL_loadstring(L, chunk) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
        lua_pop(L, 1);
        return CString();
    }
    CString text;
    if (lua_type(L, -1) == LUA_TSTRING) {
        size_t length = 0;
        // The length is passed on, so text with a zero byte inside is not measured by its
        // terminator.
        const char* value = lua_tolstring(L, -1, &length);
        text = CString(value, static_cast<int>(length));
    }
    lua_pop(L, 1);
    return text;
}

void SetLuaText(const char* global, const CString& value) {
    if (g_lua == nullptr) return;
    lua_pushstring(g_lua, value);
    lua_setglobal(g_lua, global);
}

void SetLuaInteger(const char* global, lua_Integer value) {
    if (g_lua == nullptr) return;
    lua_pushinteger(g_lua, value);
    lua_setglobal(g_lua, global);
}

// Follows Lua truth: nil and false give false, while any other value, 0 included, gives true.
bool LuaBool(const char* global) {
    if (g_lua == nullptr) return false;
    lua_getglobal(g_lua, global);
    const bool set = lua_toboolean(g_lua, -1) != 0;
    lua_pop(g_lua, 1);
    return set;
}

// A password edit field read once: its text, the field emptied.
CString TakePasswordField(const char* global) {
    // The name is pasted into a chunk, so it must be a plain global name, as both callers pass.
    CString text = LuaText((CString("return ") + global).operator const char*());
    // Emptied whether or not the read succeeded, so the typed password does not stay in the Lua
    // global.
    SetLuaText(global, CString());
    return text;
}

void Popup(uint32_t text) { uiPushDialog(static_cast<int>(CScreenConnection::STRREF_POPUP_TITLE), text); }

// The information popup with a text of its own (the menus show a text as it is).
void PopupText(const CString& text) {
    SetLuaText("TEXT_popup_info", text);
    uiPush("POPUP_INFO");
}

// Overwrites the bytes of a held secret before the text is emptied.
void Wipe(CString& secret) {
    // The length is taken first because it bounds the overwrite. Emptying alone would drop the
    // text without clearing its bytes, and ReleaseBuffer(0) then records that nothing is left. An
    // empty string skips the overwrite.
    const int length = secret.GetLength();
    if (length > 0) {
        char* bytes = secret.GetBuffer(length);
        std::memset(bytes, 0, static_cast<size_t>(length));
        secret.ReleaseBuffer(0);
    }
    secret.Empty();
}

// The flag is tested before the index, as m_nServiceProvider is meant to be read while a provider
// is selected.
bool DirectProviderSelected(CNetwork& network) {
    int type = -1;
    return network.m_bServiceProviderSelected != 0 &&
           network.GetServiceProviderType(network.m_nServiceProvider, type) && type == CNetwork::SERV_PROV_TCP_IP;
}

// The switch goes through whichever screen is active: the given one if it is, else the active one,
// and the application itself if there is none. Callers must have checked g_pKorvanQuorin; a null
// target does nothing.
void SwitchScreen(CWarp* from, CWarp* to) {
    if (to == nullptr) return;
    if (from != nullptr && g_pKorvanQuorin->GetActiveEngine() == from)
        from->SelectEngine(to);
    else if (CWarp* active = g_pKorvanQuorin->GetActiveEngine())
        active->SelectEngine(to);
    else
        g_pKorvanQuorin->SelectEngine(to);
}

// The difficulty a new game of the engine mode starts with: in mode 2 the game options' story
// or nightmare mode, else the given level plus 1; -1 in the other modes.
int NewGameDifficulty(const CVanGame& game, int level) {
    // In mode 2 story mode wins over nightmare mode. With neither set, level 3 gives 4.
    if (CQuorin::ENGINE_MODE != 2) return -1;
    if (game.m_options.m_bStoryMode != 0) return 1;
    if (game.m_options.m_bNightmareMode != 0) return 7;
    return level + 1;
}

} // namespace

// Null until the application object exists, which is why the methods here test the result.
CNetwork* ConnectionNetwork() { return g_pQuorin != nullptr ? &g_pQuorin->m_cNetwork : nullptr; }

CScreenConnection::CScreenConnection() {
    SetupFullKeyboardInput(m_pVirtualKeys, m_pVirtualKeysFlags, FULL_KEYBOARD_KEYS);
}

CScreenConnection::~CScreenConnection() { Wipe(m_sPassword); }

// Clears both places a join password is held: the member and the entry in the Lua session list.
// The session entry is cleared when a join recorded its index and this machine is not hosting.
void CScreenConnection::WipePassword() {
    Wipe(m_sPassword);
    CNetwork* network = ConnectionNetwork();
    if (m_nJoinSession >= 0 && g_lua != nullptr && network != nullptr && network->m_bHosting == 0)
        netSessionSetString(g_lua, m_nJoinSession, "password", "", 0);
    // Forgetting the index makes a second call harmless to a later session in the same row.
    m_nJoinSession = -1;
}

// -- Life cycle.

void CScreenConnection::StartConnection(int /*unused*/) {
    m_bInputEnabled = 1;
    m_nProtocol = 0;
    // Counts synchronous ticks. The first lowers 2 to 1, the second enumerates the providers and
    // reaches 0, and the asynchronous update then chooses a provider and sets -1 so that it
    // happens once.
    m_nProviderCountdown = 2;
    m_bPointerHidden = 0;
    m_bEliminateInitialize = 1;
    // Input is held back while a preset start is waiting; the asynchronous update gives it back
    // once the preset has been dealt with.
    if (g_pQuorin != nullptr && g_pQuorin->m_bPresetPending != 0) m_bInputEnabled = 0;
}

// Returns the screen to the start of the provider search. It is also the way back after a
// cancelled or failed join, so it must clear the join and step flags; one left set would be acted
// on by the next timer tick.
void CScreenConnection::EngineActivated() {
    NetLog("Connection UI activated");
    m_bEliminateInitialize = 0;
    m_bStepPending = 0;
    m_bStepShown = 0;
    m_nStepKind = 0;
    m_nStepPhase = 0;
    m_nProtocol = 2;
    m_nSelectedSession = -1;
    m_nWantedProvider = -1;
    m_nProviderChecks = 0;
    m_bJoinPending = 0;
    m_bJoinDone = 0;
    m_nJoinKind = 0;
    m_nJoinError = 0;
    m_bJoinResult = 0;
    // Starts the enumeration again, and with it the choice of provider in the asynchronous update.
    m_nProviderCountdown = 2;
    m_bPointerHidden = 0;
    m_bLobbyChosen = 0;
    if (CVanCursor* cursor = FrontEnd::Cursor()) cursor->SetCursor(0, 0, -1);
    InitializeSessionData();
    if (CNetwork* network = Network()) {
        network->UnselectServiceProvider();
        network->UnselectSession();
    }
    // Any value but -1 makes the asynchronous update search. This one holds until
    // AutoSelectServiceProvider replaces it with the remembered choice.
    m_nWantedProvider = CNetwork::SERV_PROV_JINGLE;
    InitializeSessionData();
    uiPush("CONNECTION");
    // Pushed after the main menu so that the wait lies on top; it is popped when a provider is up
    // or given up.
    uiPush("CONNECTION_WAITING_FOR_PROVIDER");
}

void CScreenConnection::EngineDeactivated() {
    uiKillCapture();
    // The screen's panels go with it: a wait left over would hold the input of the next screen.
    for (const char* menu : {"CONNECTION_WAITING_FOR_PROVIDER", "CONNECTION_LOBBY", "CONNECTION_CREATE",
                             "CONNECTION_IP", "CONNECTION_PASSWORD", "CONNECTION_WAITING_FOR_SERVER",
                             "CONNECTION_PLAYERNAME", "CONNECTION_ERROR", "CONNECTION"})
        uiPop(menu);
}

// Does the work that the asynchronous update waits for. It removes an old connection when asked
// to, lets a queued step pass one tick, attempts the pending join and counts down to the provider
// enumeration.
void CScreenConnection::TimerSynchronousUpdate() {
    CNetwork* network = Network();
    if (m_bEliminateInitialize) {
        if (network != nullptr) network->RemoveInitializeConnection();
        m_bEliminateInitialize = 0;
    }
    // The first tick after QueueStep just marks the step as shown and returns, which leaves room
    // for the menu to be drawn before a step that may block. The join and the countdown wait for
    // the next tick.
    if (m_bStepPending && !m_bStepShown) {
        m_bStepShown = 1;
        return;
    }
    if (m_bJoinPending && !m_bJoinDone && network != nullptr) {
        int error = CNetwork::ERROR_NONE;
        const bool joined = network->JoinSelectedSession(error);
        // ERROR_CONNECTING means no answer yet: the flags stay as they are and the next tick tries
        // again. Success or another error is kept for HandleJoinCompletion.
        if (joined || error != CNetwork::ERROR_CONNECTING) {
            m_bJoinResult = joined ? 1 : 0;
            m_nJoinError = error;
            m_bJoinDone = 1;
        }
    }
    if (m_nProviderCountdown > 0) {
        // Enumerates at 1, before the decrement, so the list exists by the time the asynchronous
        // update sees 0.
        if (m_nProviderCountdown == 1 && network != nullptr) network->EnumerateServiceProviders();
        --m_nProviderCountdown;
    }
}

// Consumes what the synchronous update prepared, in a fixed order: provider choice or preset
// start, finished join, shown step, then the provider search. Each part works on flags that an
// earlier one may have changed in the same tick.
void CScreenConnection::TimerAsynchronousUpdate() {
    CNetwork* network = Network();
    if (m_nProviderCountdown == 0) {
        // Moves the countdown off 0 so that this block does not run again on the next tick.
        m_nProviderCountdown = -1;
        SetPointerVisible(true);
        CQuorin* app = g_pQuorin;
        if (app == nullptr || app->m_bPresetPending == 0) {
            AutoSelectServiceProvider();
        } else if (app->m_bPresetHost != 0) {
            if (app->m_bPresetLocation != 0) KVWritePrivateProfileString("GameSpy", "Location", app->m_sPresetLocation);
            // The create menu opens when a direct provider was found; otherwise
            // AutoStartInitialize has already shown its popup.
            if (AutoStartInitialize()) uiPush("CONNECTION_CREATE");
            app->m_bPresetPending = 0;
            m_bInputEnabled = 1;
        } else if (app->m_bPresetConnect != 0) {
            AutoStartConnect();
        } else {
            // Pending without a host or a join: nothing is preset, the player chooses.
            app->m_bPresetPending = 0;
            m_bInputEnabled = 1;
            AutoSelectServiceProvider();
        }
    }
    if (m_bJoinPending && m_bJoinDone) {
        // The flags are cleared before the call because the completion can start the screen
        // afresh, and clearing them afterwards would overwrite that new state.
        m_bJoinPending = 0;
        m_bJoinDone = 0;
        HandleJoinCompletion(m_nJoinKind);
    }
    if (m_bStepPending && m_bStepShown) {
        // Cleared before the handler, since HandleEMEvent often queues the next step; clearing it
        // later would throw that step away.
        m_bStepPending = 0;
        HandleEMEvent(m_nStepKind, m_nStepPhase);
    }
    if (m_nWantedProvider != -1 && network != nullptr) {
        PublishProviderWait();
        // The wanted provider is tested on every turn because the body sets it to -1 once it has
        // connected or given up, and the list must not be searched further.
        for (int i = 0; i < network->m_nTotalServiceProviders && m_nWantedProvider != -1; ++i) {
            int type = -1;
            if (!network->GetServiceProviderType(i, type) || type != m_nWantedProvider) continue;
            network->SelectServiceProvider(i);
            const bool connected = network->CheckForServiceProviderConnection();
            // Holds the number of checks made before this one, counted from 0. Even a provider
            // that is up at once therefore keeps the waiting menu until PROVIDER_CHECKS_SHOWN
            // checks have gone by.
            const int checks = m_nProviderChecks++;
            if (connected && checks >= PROVIDER_CHECKS_SHOWN) {
                {
                    CString protocol;
                    // Remembered once the connection is up, not when it was chosen, so a way that
                    // failed does not replace the last one that worked.
                    protocol.Format("%d", m_nProtocol);
                    SetOption("Last Protocol Used", protocol);
                }
                uiPop("CONNECTION_WAITING_FOR_PROVIDER");
                // Ends the search before JoinGame, which takes over with the address form or a
                // queued wait for the session.
                m_nWantedProvider = -1;
                JoinGame();
            } else if (!connected && m_bLobbyChosen == 2 && !m_bJoinPending && !m_bStepPending &&
                       m_nWantedProvider == CNetwork::SERV_PROV_JINGLE &&
                       network->ServiceProviderFailure() != IDPProvider::BACKEND_OK) {
                // The lobby, once chosen, will not come: no need to wait out the checks.
                ProviderFailed(network->ServiceProviderFailure());
            } else if (!connected && checks == PROVIDER_CHECKS_MAX) {
                // Reached when the checks run out without a connection: the provider is let go,
                // and the popup is pushed before the waiting menu is removed by name.
                network->UnselectServiceProvider();
                Popup(STRREF_CANNOT_CONNECT);
                uiPop("CONNECTION_WAITING_FOR_PROVIDER");
                m_nWantedProvider = -1;
            }
        }
    }
    // Goes from 1 to 2 at the end of the tick. The early failure branch above asks for 2, so a
    // failure is not believed in the same tick in which ChooseLobby ran.
    if (m_bLobbyChosen == 1) m_bLobbyChosen = 2;
    UpdateCursorShape(0);
    if (CVanCursor* cursor = FrontEnd::Cursor()) cursor->CursorUpdate();
}

// -- The provider search.

void CScreenConnection::AutoSelectServiceProvider() {
    // Starts as the lobby's number; the remembered option changes it below.
    m_nProtocol = 1;
    const CString last = Option("Last Protocol Used");
    // Only a value beginning with '2' leads to the direct connection. An empty option, as on a
    // first start, takes the lobby.
    if (!last.IsEmpty() && last[0] == '2') {
        m_nProtocol = 2;
        m_nWantedProvider = CNetwork::SERV_PROV_TCP_IP;
        m_bLobbyChosen = 0;
    } else {
        m_nWantedProvider = CNetwork::SERV_PROV_JINGLE;
        ChooseLobby();
    }
}

// Marks the lobby as chosen and clears away a failed predecessor. The wrapper is closed when the
// provider is not connected, has reported a failure and no session is open; a lobby still signing
// on is left to go on.
void CScreenConnection::ChooseLobby() {
    m_bLobbyChosen = 1;
    // A lobby that failed before is left for a new one, which signs on afresh.
    CNetwork* network = Network();
    if (network == nullptr) return;
    DPWrapper* wrapper = network->GetDirectPlayInterface();
    IDPProvider* provider = wrapper->Provider();
    if (provider != nullptr && !provider->IsBackendConnected() &&
        provider->BackendFailure() != IDPProvider::BACKEND_OK && network->m_bSessionOpen == 0)
        wrapper->Close();
}

void CScreenConnection::SelectServiceProvider(int index) {
    // The way the player chose is the one remembered once it is up, and its wait starts afresh
    // (the waiting menu shows for its frames again, a lobby gets all its checks).
    m_nProviderChecks = 0;
    m_bLobbyChosen = 0;
    switch (index) {
    case 1:
        m_nWantedProvider = CNetwork::SERV_PROV_JINGLE;
        m_nProtocol = 1;
        ChooseLobby();
        break;
    case 2:
        m_nWantedProvider = CNetwork::SERV_PROV_TCP_IP;
        m_nProtocol = 2;
        break;
    case 3:
        // Leaves m_nProtocol as it was, so that earlier number is what would be remembered.
        m_nWantedProvider = CNetwork::SERV_PROV_GAMEKIT;
        break;
    default:
        // Zero still counts as wanted, because the timer compares with -1; the search goes on
        // until the checks run out or a provider of that type is found.
        m_nWantedProvider = 0;
        break;
    }
    InitializeSessionData();
}

void CScreenConnection::StopConnectingToProvider() {
    // The provider is released first, then the search is ended; the menus learn of it through the
    // published -1.
    if (CNetwork* network = Network()) network->UnselectServiceProvider();
    m_nWantedProvider = -1;
    m_bLobbyChosen = 0;
    PublishProviderWait();
}

CString CScreenConnection::LobbyAddress() {
    const CLobbySettings lobby = CLobbySettings::FromOptions();
    CString address;
    // Without a configured host the address stays empty, so the menu is not given a bare port.
    if (!lobby.host.empty()) address.Format("%s:%d", lobby.host.c_str(), lobby.port);
    return address;
}

const char* CScreenConnection::ProviderFailureKey(int reason) { return IDPProvider::BackendFailureText(reason).key; }

// Called on every tick of the search and again when it ends, so the waiting menu can follow the
// wanted provider. The lobby address is refreshed just for the lobby.
void CScreenConnection::PublishProviderWait() {
    SetLuaInteger("connectionProviderWanted", m_nWantedProvider);
    if (m_nWantedProvider == CNetwork::SERV_PROV_JINGLE) SetLuaText("connectionLobbyAddress", LobbyAddress());
}

// Ends the search like StopConnectingToProvider, then tells the player why. The reason becomes a
// text key, which getUiString translates.
void CScreenConnection::ProviderFailed(int reason) {
    CNetwork* network = Network();
    const char* key = ProviderFailureKey(reason);
    if (network != nullptr) network->UnselectServiceProvider();
    uiPop("CONNECTION_WAITING_FOR_PROVIDER");
    m_nWantedProvider = -1;
    m_bLobbyChosen = 0;
    PublishProviderWait();
    // The key itself is shown if Lua has no translation for it.
    CString text = key;
    if (g_lua != nullptr) {
        lua_getglobal(g_lua, "getUiString");
        if (lua_isfunction(g_lua, -1)) {
            lua_pushstring(g_lua, key);
            if (lua_pcall(g_lua, 1, 1, 0) == LUA_OK && lua_isstring(g_lua, -1)) text = lua_tostring(g_lua, -1);
        }
        // One pop fits every path: a value that is not a function, an error message and a returned
        // text each leave a single value.
        lua_pop(g_lua, 1);
    }
    // Done after the translation, because the placeholder stands in the translated text, not in
    // the key.
    text.Replace("<ADDRESS>", LobbyAddress());
    SetLuaText("connectionProviderFailure", CString(key));
    SetLuaText("TEXT_popup_info", text);
    uiPush("POPUP_INFO");
}

// True for a connected lobby. A direct connection gives false even when it is selected.
bool CScreenConnection::HasServiceProvider() {
    CNetwork* network = Network();
    if (network == nullptr || network->m_bServiceProviderSelected == 0) return false;
    int type = -1;
    return network->GetServiceProviderType(network->m_nServiceProvider, type) && type == CNetwork::SERV_PROV_JINGLE &&
           network->CheckForServiceProviderConnection();
}

// Despite its wide name it deals with the direct provider alone: it selects the first TCP/IP entry
// of the enumerated list and remembers it. It therefore needs EnumerateServiceProviders to have
// run, which the countdown ensures for the timer's calls.
bool CScreenConnection::AutoStartInitialize() {
    CNetwork* network = Network();
    if (network != nullptr) {
        for (int i = 0; i < network->m_nTotalServiceProviders; ++i) {
            int type = -1;
            if (!network->GetServiceProviderType(i, type) || type != CNetwork::SERV_PROV_TCP_IP) continue;
            network->SelectServiceProvider(i);
            m_nProtocol = 2;
            // The same "2" that AutoSelectServiceProvider looks for on the next start.
            SetOption("Last Protocol Used", CString("2"));
            return true;
        }
    }
    NetLog("Preset start: there is no direct connection provider");
    Popup(STRREF_NO_DIRECT_PROVIDER);
    return false;
}

void CScreenConnection::AutoStartConnect() {
    CQuorin* app = g_pQuorin;
    CNetwork* network = Network();
    if (app == nullptr || network == nullptr) return;
    if (AutoStartInitialize()) {
        // Cleared before the address is judged, so a bad preset is tried once and not on each
        // activation.
        app->m_bPresetPending = 0;
        const CString address = Trimmed(app->m_sPresetAddress);
        if (!IsValidAddress(address)) {
            // The preset is not a dotted address: nothing is connected to.
            SDL_Log("Preset connect: \"%s\" is not an address of four numbers 0..255",
                    static_cast<const char*>(address));
            NetLog("Preset connect: the address is not valid");
            Popup(STRREF_CANNOT_CONNECT);
        } else {
            SetPointerVisible(false);
            network->m_sDirectAddress = address;
            network->InitializeConnectionToServiceProvider(1);
            SetOption("TCP/IP Address", address);
            // Put where OnJoinGameButtonClick looks when nothing was typed, so a preset password
            // needs no password menu.
            if (!app->m_sPresetPassword.IsEmpty()) m_sPassword = app->m_sPresetPassword;
            QueueStep(STEP_JOIN, 1);
        }
    } else {
        app->m_bPresetPending = 0;
    }
    // Input comes back whether the preset was used, refused or had no provider.
    m_bInputEnabled = 1;
}

// -- Cancelling and the lists.

void CScreenConnection::OnMainCancelButtonClick() {
    CNetwork* network = Network();
    if (network != nullptr) {
        network->UnselectSession();
        network->m_bSessionPasswordEnabled = 0;
        network->UnselectServiceProvider();
    }
    // Must come while the session entry still exists, since the password is cleared there as well.
    WipePassword();
    // Asks the synchronous update to remove the connection being set up; it is not removed here.
    m_bEliminateInitialize = 1;
    if (g_pKorvanQuorin != nullptr) {
        if (CScreenStart* start = g_pKorvanQuorin->GetEngineStart()) {
            start->m_nEngineState = 0;
            SwitchScreen(this, start);
        }
    }
    NetLog("Connection UI cancelled");
    if (network != nullptr) network->CloseSession(1);
}

// Empties the three Lua session tables, which belong together; clearing one alone would leave rows
// of the others pointing at nothing.
void CScreenConnection::ClearSessions() {
    NetLog("Refreshing game list");
    CKorvanEngine::RunMenuChunk("mp_sessions = {}");
    CKorvanEngine::RunMenuChunk("mp_shownSessions = {}");
    CKorvanEngine::RunMenuChunk("mp_sessions_jid = {}");
}

void CScreenConnection::UpdateLuaTables() {
    lua_State* L = g_lua;
    CNetwork* network = Network();
    if (L == nullptr) return;
    // An existing connection table is kept, so its other fields survive; a new one is made when
    // the global is missing or of another type.
    lua_getglobal(L, "connection");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // lua_setglobal takes one value off the stack, so a second reference is pushed first to
        // stay for the field below.
        lua_pushvalue(L, -1);
        lua_setglobal(L, "connection");
    }
    lua_newtable(L);
    int row = 0;
    for (int slot = 0; network != nullptr && slot < CNetwork::MAX_PLAYERS; ++slot) {
        CString name;
        network->GetRawPlayerName(slot, name);
        // Empty slots are skipped and rows count from 1 without gaps: names in slots 0 and 3
        // become rows 1 and 2.
        if (name.IsEmpty()) continue;
        lua_newtable(L);
        lua_pushstring(L, name);
        lua_setfield(L, -2, "name");
        lua_rawseti(L, -2, ++row);
    }
    lua_setfield(L, -2, "currentPlayers");
    lua_pop(L, 1);
}

// Drops the join under way and starts the screen afresh. The flags are cleared first, so a join
// that is still pending is not completed by a later tick.
void CScreenConnection::CancelJoinGame() {
    UpdateLuaTables();
    m_nSelectedSession = -1;
    if (CNetwork* network = Network()) network->EnumeratePlayers(0);
    m_bEliminateInitialize = 1;
    m_bJoinPending = 0;
    m_bJoinDone = 0;
    m_nJoinKind = 0;
    m_nJoinError = 0;
    m_bJoinResult = 0;
    WipePassword();
    EngineActivated();
}

// Looks at the first count entries, limited to the size of the key arrays. Escape ends the loop
// because the screen is then being left.
void CScreenConnection::OnKeyDown(int count) {
    if (!m_bInputEnabled) return;
    for (int i = 0; i < count && i < FULL_KEYBOARD_KEYS; ++i) {
        if (m_pVirtualKeysFlags[i] == KEY_ESCAPE) {
            OnMainCancelButtonClick();
            return;
        }
        if (m_pVirtualKeysFlags[i] == KEY_PRINT_SCREEN && g_pKorvanQuorin != nullptr)
            if (CVidMode* mode = g_pKorvanQuorin->GetVidMode()) mode->m_bPrintScreen = 1;
    }
}

void CScreenConnection::OnLButtonDown(CPoint) {
    if (m_bInputEnabled) FrontEnd::SetPointerPressed(true);
}

void CScreenConnection::OnLButtonUp(CPoint) {
    if (m_bInputEnabled) FrontEnd::SetPointerPressed(false);
}

// Accepts four decimal parts from 0 to 255 parted by dots, with nothing after them. "1.2.3" fails
// at the fourth part, where a dot is expected but the text ends; a part of 256 fails the range
// test. Null is refused.
bool CScreenConnection::IsValidAddress(const char* text) {
    if (text == nullptr) return false;
    const char* at = text;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (*at != '.') return false;
            ++at;
        }
        // strtol takes blanks and a sign before the number, as the scan does; a part must
        // convert at least one digit.
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
        // otherwise reject a good number.
        errno = 0;
        const long value = std::strtol(at, &end, 10);
        if (end == at || errno == ERANGE || value < 0 || value > 255) return false;
        at = end;
    }
    // Rejects trailing text such as a port or a blank; callers trim beforehand.
    return *at == '\0';
}

// Takes the reason kept by the message layer: reading it clears its flag, so a second call gives
// the general sentence. The texts of the reason stay in the layer and are still read after the
// flag is down.
CString CScreenConnection::TakeSessionEndText() {
    CString text("The session was terminated");
    if (g_pKorvanQuorin == nullptr) return text;
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    if (layer.m_bSessionEndReason == 0) return text;
    layer.m_bSessionEndReason = 0;
    const char* remote = layer.m_sSessionEndRemote;
    const char* local = layer.m_sSessionEndLocal;
    switch (layer.m_nSessionEndReason) {
    case CKorvanMessage::SESSION_END_VERSION:
        text.Format("Version mismatch: the host runs %s, this game %s", remote, local);
        break;
    case CKorvanMessage::SESSION_END_FRAMERATE:
        text.Format("Framerate mismatch: the host runs %s updates a second, this game %s", remote, local);
        break;
    case CKorvanMessage::SESSION_END_DEATHMATCH:
        text.Format("Deathmatch mismatch: the host plays %s, this game %s", remote, local);
        break;
    default:
        text.Format("The session was terminated (reason %d)", layer.m_nSessionEndReason);
        break;
    }
    return text;
}

// Brings this screen up, through the active screen if there is one, and then shows the message.
// The switch comes first so that the popup is pushed over this screen's menus.
void CScreenConnection::SelectShowingSessionEnd(bool show) {
    if (g_pKorvanQuorin != nullptr) {
        CWarp* active = g_pKorvanQuorin->GetActiveEngine();
        if (active != nullptr && active != this)
            active->SelectEngine(this);
        else if (active == nullptr)
            g_pKorvanQuorin->SelectEngine(this);
    }
    ShowSessionTerminatedMessage(show);
}

// Gives a plain sentence for a kick, a resource that did not arrive, or a lost or departed host,
// and empty text otherwise. The message layer's reasons win over the network's cause. Other layer
// reasons are left flagged for TakeSessionEndText.
CString CScreenConnection::TakeSessionEndCause() {
    CString text;
    CKorvanMessage* layer = g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cKorvanMessage : nullptr;
    CNetwork* network = ConnectionNetwork();
    if (layer != nullptr && layer->m_bSessionEndReason != 0 &&
        layer->m_nSessionEndReason == CKorvanMessage::SESSION_END_KICKED) {
        layer->m_bSessionEndReason = 0;
        text = "The host removed you from the game.";
    } else if (layer != nullptr && layer->m_bSessionEndReason != 0 &&
               layer->m_nSessionEndReason == CKorvanMessage::SESSION_END_NO_RESOURCE) {
        layer->m_bSessionEndReason = 0;
        // The name is the one this machine asked for, a plain resource name.
        text.Format("The host did not send %s in time; the game was left.",
                    static_cast<const char*>(layer->m_sSessionEndRemote));
    } else if (network != nullptr && network->m_nSessionEndCause == CNetwork::SESSION_END_HOST_QUIT) {
        text = "The host ended the game.";
    } else if (network != nullptr && network->m_nSessionEndCause == CNetwork::SESSION_END_HOST_LOST) {
        text = "The connection to the host was lost.";
    }
    // Reset on every path, so an old cause is not reported for the next session.
    if (network != nullptr) network->m_nSessionEndCause = CNetwork::SESSION_END_NONE;
    return text;
}

// Answers whether the player left by choice, and uses the cause up if so. It must run before
// TakeSessionEndCause, which resets the cause without naming a leave.
bool CScreenConnection::TakeOwnLeave() {
    const CKorvanMessage* layer = g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cKorvanMessage : nullptr;
    CNetwork* network = ConnectionNetwork();
    // A reason the message layer kept (a kick that came first, say) is still told.
    if (network == nullptr || network->m_nSessionEndCause != CNetwork::SESSION_END_LEFT ||
        (layer != nullptr && layer->m_bSessionEndReason != 0))
        return false;
    network->m_nSessionEndCause = CNetwork::SESSION_END_NONE;
    return true;
}

void CScreenConnection::ShowSessionTerminatedMessage(bool show) {
    // A player that left on its own is told nothing: it is where it asked to be.
    if (TakeOwnLeave()) {
        m_bShowSessionTerminated = false;
        m_sSessionTerminatedText.Empty();
        SDL_Log("Session left by the player");
        SetPointerVisible(true);
        return;
    }
    // A kick or the host's end is said in so many words.
    const CString cause = TakeSessionEndCause();
    // A known cause is shown even if show is false; that argument decides just the general case
    // below.
    if (!cause.IsEmpty()) {
        m_bShowSessionTerminated = true;
        m_sSessionTerminatedText = cause;
        PopupText(cause);
        SDL_Log("Session terminated: %s", static_cast<const char*>(cause));
        SetPointerVisible(true);
        return;
    }
    uint32_t popup = STRREF_SESSION_ENDED;
    // The popup's text first: the logged text below takes the reason.
    const bool kept = FrontEnd::SessionEndPopupText(popup);
    m_bShowSessionTerminated = kept || show;
    // Raises the flag again so that TakeSessionEndText can still read the kept reason; with the
    // flag down it would give its general sentence.
    if (kept && g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cKorvanMessage.m_bSessionEndReason = 1;
    m_sSessionTerminatedText = TakeSessionEndText();
    if (kept || show) {
        // The popup global takes a string reference here, where PopupText gives it finished text.
        SetLuaInteger("TEXT_popup_info", static_cast<lua_Integer>(popup));
        uiPush("POPUP_INFO");
        // The text quotes the host's version record.
        SDL_Log("Session terminated: %s",
                static_cast<const char*>(quTextForLog(m_sSessionTerminatedText, m_sSessionTerminatedText.GetLength())));
    }
    SetPointerVisible(true);
}

// -- Hosting and joining.

CString CScreenConnection::GameVersionString() {
    const CVanGame* game = Game();
    // Kept in a variable because v points into it until the last Format.
    const CString version = CQuorin::GetNetworkVersionString();
    const char* v = version;
    const bool arena = game != nullptr && game->m_bArenaCampaign != 0;
    const bool expansion = game != nullptr && game->m_bExpansionCampaign != 0;
    const bool named = game != nullptr && game->m_bCampaignActive != 0 && !game->m_sCurrentCampaign.IsEmpty();
    // The plus sign marks campaign rules with at least one row. It is used in mode 0, where
    // version V gives KVQZ-MAIN-V or KVQZ-MAIN-V+.
    const char* s = game != nullptr && game->m_ruleTables.m_campaign.m_rowCount > 0 ? "+" : "";
    CString text;
    switch (CQuorin::ENGINE_MODE) {
    case 0:
        if (arena)
            text.Format("KVQZ-ZK-%s%s", v, s);
        else if (named)
            text.Format("KVQZ-%s-%s%s", static_cast<const char*>(game->m_sCurrentCampaign), v, s);
        else
            text.Format("KVQZ-MAIN-%s%s", v, s);
        break;
    case 1:
        text.Format(arena ? "KV2QZ-ZK-%s" : expansion ? "KV2QZ-QMA-%s" : "KV2QZ-MAIN-%s", v);
        break;
    case 2:
        text.Format(expansion ? "KSR-PEX-%s" : "KSR-MAIN-%s", v);
        break;
    default:
        break;
    }
    return text;
}

// Picks the description by engine mode and campaign. Modes other than 0 and 1 have none and give
// empty text, as does a missing application.
CString CScreenConnection::GenerateSessionDescription() {
    const CVanGame* game = Game();
    const bool arena = game != nullptr && game->m_bArenaCampaign != 0;
    const bool expansion = game != nullptr && game->m_bExpansionCampaign != 0;
    uint32_t strref = 0;
    switch (CQuorin::ENGINE_MODE) {
    case 0:
        strref = arena ? 15729430 : 15729168;
        break;
    case 1:
        strref = expansion ? 15729432 : arena ? 15729430 : 15729402;
        break;
    default:
        return CString();
    }
    if (g_pKorvanQuorin == nullptr) return CString();
    STR_RES text;
    g_pKorvanQuorin->m_cTlkTable.Fetch(strref, text, 0);
    return CString(text.szText);
}

// Empties the session lists, fills blank name fields from the options and publishes this game's
// version to the network. It runs more than once per activation, so it leaves fields that already
// hold text alone.
void CScreenConnection::InitializeSessionData() {
    CKorvanEngine::RunMenuChunk("mp_sessions = {}");
    CKorvanEngine::RunMenuChunk("mp_shownSessions = {}");
    CKorvanEngine::RunMenuChunk("mp_sessions_jid = {}");
    // Hides the pointer once, at the very start of the countdown; the asynchronous update shows it
    // again when the countdown ends.
    if (m_bPointerHidden == 0 && m_nProviderCountdown == 2) {
        m_bPointerHidden = 1;
        SetPointerVisible(false);
    }
    CNetwork* network = Network();
    if (LuaText("return connectionPlayerNameEdit").IsEmpty()) {
        const CString name = Option("Player Name");
        if (network != nullptr) {
            network->m_sLocalPlayerName = name;
            // Tells the network that a name is waiting, as in HostSession and SetPlayerName; name
            // and flag are set together.
            network->m_bPlayerNameToMake = 1;
        }
        SetLuaText("connectionPlayerNameEdit", name);
    }
    if (LuaText("return connectionSessionNameEdit").IsEmpty())
        SetLuaText("connectionSessionNameEdit", Option("Session Name"));
    const CString version = GameVersionString();
    if (network != nullptr) {
        network->m_sVersion = version;
        network->NetworkLog("Game Version %s", static_cast<const char*>(version));
    }
}

// Gathers what hosting or joining needs from the menus. Names are trimmed and remembered in the
// options, but the password is not stored there, and reading it empties its edit field. It must
// therefore be called once per attempt, with the password kept by the caller.
void CScreenConnection::SetSessionDefaultStrings(CString& name, CString& password, CString& playerName, bool hosting) {
    if (hosting) {
        name = Trimmed(LuaText("return connectionSessionNameEdit"));
        password = TakePasswordField("connectionSessionPasswordEdit");
        SetOption("Session Name", name);
    } else {
        // With no session selected the chunk fails and the name is simply empty.
        name = Trimmed(LuaText("return mp_sessions[selectedMp]['name']"));
        password = TakePasswordField("connectionPasswordPasswordEdit");
    }
    password = Trimmed(password);
    playerName = Trimmed(LuaText("return connectionPlayerNameEdit"));
    SetOption("Player Name", playerName);
}

// Schedules one step for the timers. There is a single slot, so a step queued before the last one
// has run replaces it; lowering m_bStepShown makes the new one wait its own tick.
void CScreenConnection::QueueStep(uint8_t kind, uint8_t phase) {
    m_nStepKind = kind;
    m_nStepPhase = phase;
    m_bStepPending = 1;
    m_bStepShown = 0;
}

// Prepares a session and queues its creation, which HostStep does later. If the provider is still
// not connected after the attempt, nothing is queued.
void CScreenConnection::HostSession(uint8_t kind, bool connectAlways) {
    CNetwork* network = Network();
    if (network == nullptr) return;
    CString name, password, playerName;
    SetSessionDefaultStrings(name, password, playerName, true);
    if (connectAlways || !network->CheckForServiceProviderConnection())
        network->InitializeConnectionToServiceProvider(1);
    if (network->CheckForServiceProviderConnection()) {
        network->m_sSessionDescription = GenerateSessionDescription();
        network->m_sSessionNameToMake = name;
        network->m_bSessionNameToMake = 1;
        network->m_sSessionPassword = password;
        // An empty password switches the check off, so an earlier session's setting cannot carry
        // over.
        network->m_bSessionPasswordEnabled = password.IsEmpty() ? 0 : 1;
        network->SetMaxPlayers(g_pQuorin != nullptr ? g_pQuorin->m_nMaxPlayers : CNetwork::MAX_PLAYERS);
        network->SetApplicationOptions(1, 0);
        network->m_sLocalPlayerName = playerName;
        network->m_bPlayerNameToMake = 1;
        QueueStep(kind, 1);
    }
    // Runs on both paths, as the local copy is not needed once the network has its own.
    Wipe(password);
}

void CScreenConnection::OnNewGameButtonClick() {
    CVanGame* game = Game();
    if (game == nullptr || Network() == nullptr) return;
    char level[16] = {};
    KVGetPrivateProfileString("Game Options", "Difficulty Level", "3", level, sizeof level);
    // The stored level defaults to 3. In mode 2, without story or nightmare mode, that becomes 4;
    // in the other modes -1 is passed.
    game->m_options.SetDifficulty(NewGameDifficulty(*game, std::atoi(level)), 1);
    HostSession(STEP_HOST_NEW_GAME, true);
}

void CScreenConnection::OnLoadGameButtonClick() { HostSession(STEP_HOST_SAVED_GAME, false); }

// Branches on the provider. A direct connection asks for an address, and JoinGameIPAddress goes on
// from there; otherwise the connection is opened and the wait for a session is queued. A player
// who is hosting gets no address form.
void CScreenConnection::JoinGame() {
    m_nSelectedSession = -1;
    CNetwork* network = Network();
    if (network == nullptr) return;
    if (DirectProviderSelected(*network)) {
        if (LuaBool("connectionIsHosting")) return;
        // The popup that says why the last session ended stays above the address form.
        const bool popup = uiIsMenuOnStack(CString("POPUP_INFO")) != 0;
        if (popup) uiPop("POPUP_INFO");
        uiPush("CONNECTION_IP");
        if (popup) uiPush("POPUP_INFO");
        return;
    }
    network->InitializeConnectionToServiceProvider(0);
    QueueStep(STEP_WAIT_FOR_SESSION, 1);
    // Starts the silence count for slot 0 now, so the time before the attempt is not counted
    // against it.
    network->m_nLastHeard[0] = network->Context().Ticks();
}

void CScreenConnection::JoinGameIPAddress(const char* address) {
    NetLog("Direct Connect");
    CNetwork* network = Network();
    if (network == nullptr) return;
    const CString text = Trimmed(CString(address != nullptr ? address : ""));
    network->m_sDirectAddress = text;
    if (DirectProviderSelected(*network) && g_lua != nullptr) {
        // A direct connection has no session list to choose from, so one entry is made by hand in
        // row 0 and selected. HandleEMEvent sees the selection and goes on to join.
        netSessionCreate(g_lua, 0);
        netSessionSetString(g_lua, 0, "name", text, static_cast<size_t>(text.GetLength()));
        netSessionSetNumber(g_lua, 0, "port", CNetwork::DIRECTPLAY_PORT_DEFAULT);
        netSessionSetString(g_lua, 0, "password", "", 0);
        m_nSelectedSession = 0;
        network->SelectSession(0);
    }
    network->InitializeConnectionToServiceProvider(0);
    SetOption("TCP/IP Address", text);
    QueueStep(STEP_WAIT_FOR_SESSION, 1);
}

// Only raises flags and shows the waiting menu. The synchronous update makes the attempt and
// HandleJoinCompletion deals with the outcome, told by kind whether a password was used.
void CScreenConnection::StartJoin(uint8_t kind) {
    m_bJoinPending = 1;
    uiPush("CONNECTION_WAITING_FOR_SERVER");
    m_bJoinDone = 0;
    m_nJoinKind = kind;
    m_nJoinError = 0;
    m_bJoinResult = 0;
}

// Selects the session and starts the join, asking for a password when the session needs one and
// none is held. It is called from the menus and also from the queued join step, so it reads its
// state from members and Lua, not from arguments.
void CScreenConnection::OnJoinGameButtonClick() {
    CVanGame* game = Game();
    CNetwork* network = Network();
    if (network == nullptr) return;
    if (game != nullptr) game->m_bExpansionCampaign = 0;
    NetLog("Joining game");
    if (!network->SelectSession(m_nSelectedSession)) {
        SDL_Log("Joining game: there is no session %d", m_nSelectedSession);
        return;
    }
    SetPointerVisible(true);
    if (!network->GetPasswordRequiredForSelectedSession()) {
        network->m_bSessionPasswordEnabled = 0;
        StartJoin(JOIN_WITHOUT_PASSWORD);
        return;
    }
    // The password typed in the password menu (or preset); the session list never has one.
    CString name, typed, playerName;
    SetSessionDefaultStrings(name, typed, playerName, false);
    // A password typed now replaces the one held; with an empty field a preset or earlier one
    // stays in use.
    if (!typed.IsEmpty()) {
        Wipe(m_sPassword);
        m_sPassword = typed;
        Wipe(typed);
    }
    // No join is started here: the player is asked, and a later call finds the typed text.
    if (m_sPassword.IsEmpty()) {
        uiPush("CONNECTION_PASSWORD");
        return;
    }
    network->m_sSessionPassword = m_sPassword;
    network->m_bSessionPasswordEnabled = 1;
    // The transport sends the join request with its session's password: it stays there only
    // until the join has answered.
    if (g_lua != nullptr)
        netSessionSetString(g_lua, m_nSelectedSession, "password", m_sPassword,
                            static_cast<size_t>(m_sPassword.GetLength()));
    // Remembers which entry holds the password, so that WipePassword can clear it after the answer
    // or on cancel.
    m_nJoinSession = m_nSelectedSession;
    StartJoin(JOIN_WITH_PASSWORD);
}

void CScreenConnection::SetUpHostLobby() {
    CVanGame* game = Game();
    CNetwork* network = Network();
    if (game == nullptr || network == nullptr) return;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    // Must come first, as it resets the settings that the slot assignments and the ready mark then
    // fill in.
    settings.InitializeSettings();
    for (int slot = 0; slot < CMultiplayerSettings::MAX_CHARACTERS; ++slot)
        settings.SetCharacterControlledByPlayer(slot, 0, 1, 0);
    settings.SetPlayerReady(network->m_idLocalPlayer, 1, 1);
}

// Hosts in two queued phases. Phase 1 opens the session and queues phase 2, which creates the
// local player, sets up the lobby and switches to the load or the multiplayer screen.
void CScreenConnection::HostStep(uint8_t kind, uint8_t phase) {
    CNetwork* network = Network();
    CVanGame* game = Game();
    if (network == nullptr || g_pKorvanQuorin == nullptr) return;
    if (phase == 1) {
        if (!network->HostNewSession()) {
            m_bEliminateInitialize = 1;
            // Said on screen: nothing else would show that no game is hosted.
            if (DirectProviderSelected(*network)) {
                CString text;
                text.Format("The game could not be hosted: port %d is in use by another game or program.",
                            network->Context().SessionPort());
                NetLog(text);
                PopupText(text);
            } else {
                NetLog("The game could not be hosted");
                Popup(STRREF_CANNOT_CONNECT);
            }
        }
        // Queued even after a failure; phase 2 then stops at the m_bHosting test.
        QueueStep(kind, 2);
        return;
    }
    if (network->m_bHosting == 0) return;
    int error = CNetwork::ERROR_NONE;
    if (!network->CreatePlayer(error)) {
        m_bEliminateInitialize = 1;
        NetLog(kind == STEP_HOST_SAVED_GAME ? "Failed to create player (A)" : "Failed to create player (B)");
        // A session without its host's player is of no use, so it is closed again.
        network->CloseSession(1);
        return;
    }
    SetUpHostLobby();
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    CScreenMultiPlayer* lobby = g_pKorvanQuorin->GetEngineMultiPlayer();
    // A saved game goes to the load screen and starts no new game here, as the save brings its
    // own.
    if (kind == STEP_HOST_SAVED_GAME) {
        if (CScreenLoad* load = g_pKorvanQuorin->GetEngineLoad()) {
            load->StartLoad(CScreenLoad::STATE_LOBBY);
            SwitchScreen(this, load);
        }
        game->LoadMultiPlayerPermissions();
        settings.SetArbitrationLockAllowInput(0);
        settings.SetArbitrationLockStatus(1);
        g_pKorvanQuorin->CheckGUISong();
        return;
    }
    StartHostedNewGame(*game);
    if (lobby != nullptr) {
        lobby->m_nEngineState = 1;
        lobby->StartMultiPlayer(1);
        SwitchScreen(this, lobby);
    }
    settings.SetArbitrationLockStatus(1);
    g_pKorvanQuorin->CheckGUISong();
}

// Starts a new game, then sets its difficulty and the place where characters are created. The
// steps go on even if NewGame reports failure; the result is just passed back.
bool CScreenConnection::StartHostedNewGame(CVanGame& game) {
    const bool started = game.NewGame(1, 0);
    int difficulty = NewGameDifficulty(game, static_cast<int>(game.m_options.m_nDifficultyLevel));
    if (CQuorin::ENGINE_MODE != 2 && g_lua != nullptr) {
        lua_getglobal(g_lua, "mulitplayerPreexistingDifficulty");
        // Outside mode 2 the difficulty comes from this Lua global, and from 0 if it is not a
        // number. Without a Lua state the -1 from NewGameDifficulty stays.
        difficulty = lua_isnumber(g_lua, -1) ? static_cast<int>(lua_tonumber(g_lua, -1)) : 0;
        lua_pop(g_lua, 1);
    }
    game.m_options.SetDifficulty(difficulty, 1);
    CResRef area;
    CPoint point;
    if (game.m_bMissionPack != 0) {
        game.m_ruleTables.GetStartAreaTutorial(area, point);
        // Replaces the point filled in by the call above; the area from that call is kept.
        point = game.m_ruleTables.GetStartPointTutorial(0);
    } else {
        game.m_ruleTables.GetStartArea(area, point);
        point = game.m_ruleTables.GetStartPoint(0);
    }
    // Cleared after the start place was chosen by it, so the next new game uses the normal start.
    game.m_bMissionPack = 0;
    game.m_multiplayerSettings.SetCharacterCreationLocation(area.GetResRefStr(), point.x, point.y);
    game.LoadMultiPlayerPermissions();
    return started;
}

// Runs the step that the timer found ready. Waiting is done by polling: a step whose condition is
// not met queues itself again and returns, so the screen keeps running meanwhile.
void CScreenConnection::HandleEMEvent(uint8_t kind, uint8_t phase) {
    CNetwork* network = Network();
    if (network == nullptr) return;
    switch (kind) {
    case STEP_HOST_SAVED_GAME:
    case STEP_HOST_NEW_GAME:
        if (phase == 1 || phase == 2) HostStep(kind, phase);
        return;
    case STEP_JOIN:
        if (phase != 1) return;
        if (DirectProviderSelected(*network))
            OnJoinGameButtonClick();
        else
            QueueStepAgain();
        return;
    case STEP_WAIT_FOR_SESSION:
        if (phase != 1) return;
        // The direct provider has its one entry as soon as the address is given; the lobby
        // service opens its session list.
        if (network->m_bSessionOpen != 0 || (DirectProviderSelected(*network) && network->m_bSessionSelected != 0))
            QueueStep(STEP_JOIN, 1);
        else
            QueueStepAgain();
        return;
    default:
        return;
    }
}

// Ends a join attempt. On success it goes on to SetPlayerName, which creates the player and opens
// the lobby; on failure it closes the session, restarts the provider search and names the reason.
void CScreenConnection::HandleJoinCompletion(uint8_t kind) {
    uiPop("CONNECTION_WAITING_FOR_SERVER");
    CNetwork* network = Network();
    if (kind != JOIN_WITHOUT_PASSWORD && kind != JOIN_WITH_PASSWORD) return;
    // The password has gone to the host: it is not kept here.
    WipePassword();
    // A host's password is kept, because its session still needs it for players to come.
    if (network != nullptr && network->m_bHosting == 0) Wipe(network->m_sSessionPassword);
    if (g_pQuorin != nullptr) Wipe(g_pQuorin->m_sSessionPassword);
    if (m_bJoinResult != 0) {
        UpdateLuaTables();
        m_nSelectedSession = -1;
        if (network != nullptr) network->EnumeratePlayers(0);
        SetPlayerName(LuaText("return connectionPlayerNameEdit"));
        CQuorin* app = g_pQuorin;
        if (app != nullptr && app->m_bPresetPending != 0 && !app->m_sPresetPlayerName.IsEmpty()) {
            SetLuaText("connectionPlayerNameEdit", app->m_sPresetPlayerName);
            app->m_bPresetPending = 0;
        }
        return;
    }
    m_nSelectedSession = -1;
    uint32_t popup = STRREF_CANNOT_CONNECT;
    if (kind == JOIN_WITHOUT_PASSWORD) {
        m_bEliminateInitialize = 1;
        if (m_nJoinError == CNetwork::ERROR_INVALIDPASSWORD) {
            NetLog("Invalid password");
            popup = STRREF_WRONG_PASSWORD;
        } else if (m_nJoinError == CNetwork::ERROR_ROOMFULL) {
            NetLog("Room full");
            popup = STRREF_ROOM_FULL;
        } else {
            NetLog("Unknown login failure");
        }
    } else if (m_nJoinError == CNetwork::ERROR_INVALIDPASSWORD) {
        NetLog("Invalid password");
        popup = STRREF_WRONG_PASSWORD;
    } else {
        NetLog("Room full");
    }
    // The popup comes after EngineActivated, since that pushes the connection and waiting menus,
    // which would otherwise lie over it.
    if (network != nullptr) network->CloseSession(1);
    EngineActivated();
    Popup(popup);
}

// Stores the trimmed name and tries to create the player with it. Success resets the multiplayer
// settings, starts a game and opens the lobby; each failure sets its message before pushing the
// error menu. A null name counts as empty.
void CScreenConnection::SetPlayerName(const char* name) {
    CNetwork* network = Network();
    CVanGame* game = Game();
    if (network == nullptr || g_pKorvanQuorin == nullptr) return;
    const CString trimmed = Trimmed(CString(name != nullptr ? name : ""));
    SetOption("Player Name", trimmed);
    network->EnumeratePlayers(0);
    network->m_sLocalPlayerName = trimmed;
    network->m_bPlayerNameToMake = 1;
    int error = CNetwork::ERROR_NONE;
    if (network->CreatePlayer(error)) {
        if (game == nullptr) return;
        CMultiplayerSettings& settings = game->m_multiplayerSettings;
        // Resets the settings before the marks below are set; the other way round they would be
        // lost.
        settings.InitializeSettings();
        settings.m_bPlayerJustCreated = 1;
        settings.SetPlayerReady(network->m_idLocalPlayer, 0, 1);
        game->NewGame(1, 0);
        if (CScreenMultiPlayer* lobby = g_pKorvanQuorin->GetEngineMultiPlayer()) {
            lobby->m_nEngineState = 1;
            lobby->StartMultiPlayer(1);
            SwitchScreen(this, lobby);
        }
        return;
    }
    if (error == CNetwork::ERROR_CANNOTCONNECT) {
        SetLuaInteger("CONNECTION_ERROR_MESSAGE", STRREF_CANNOT_CONNECT);
        // Without a connection the search starts again, and the error is pushed last so that it is
        // on top.
        EngineActivated();
        uiPush("CONNECTION_ERROR");
    } else if (error == CNetwork::ERROR_PLAYEREXISTS) {
        SetLuaInteger("CONNECTION_ERROR_MESSAGE", STRREF_NAME_TAKEN);
        // A taken name keeps the connection: the name menu lies under the error, ready for another
        // try.
        uiPush("CONNECTION_PLAYERNAME");
        uiPush("CONNECTION_ERROR");
    } else {
        SetLuaInteger("CONNECTION_ERROR_MESSAGE", STRREF_CANNOT_CREATE_PLAYER);
        uiPush("CONNECTION_ERROR");
    }
}
