/*
 * Runs a multiplayer session over a transport wrapper, keeping the players in fixed slots with a
 * sliding window of queued messages for each, plus one window for notices made on this machine. A
 * provider is chosen from an enumerated list, a session is hosted or joined, and only then can the
 * local player be created and listed. Sending copies a message into the target's window;
 * ThreadLoop later pushes the windows out, files arriving frames by sender id and compares the
 * slots with the transport's players. Readers then take messages from the windows, the notices
 * first. Closing flushes the windows and resets the session state, so the steps start again from
 * enumeration.
 */
#include "net/QuNetwork.h"

#include <SDL.h>
#include <lua.hpp>

#include <cstdarg>
#include <cstring>
#include <string>

#include "app/Quorin.h"
#include "core/QuTicks.h"
#include "net/netcontext.h"

namespace {

// Receives the CNetwork that EnumerateServiceProviders passed as user data. A provider with an
// unlisted id is skipped, yet the callback still returns true as it does for the others.
bool EnumServiceProvidersCallback(DP_ProviderID id, const char*, const char*, void* user) {
    CNetwork* network = static_cast<CNetwork*>(user);
    switch (id) {
    case DP_PROVIDER_ENET:
        network->AddServiceProviderToList(id, "TCP/IP");
        break;
    case DP_PROVIDER_JINGLE:
        network->AddServiceProviderToList(id, "HALVEX");
        break;
    case DP_PROVIDER_GAMEKIT:
        network->AddServiceProviderToList(id, "GAMEKIT");
        break;
    default:
        break;
    }
    return true;
}

// Bit 0 of flags marks the host. Entries of another kind are passed over, and AddPlayerToList also
// serves players already listed, whose enumeration mark it sets.
bool EnumPlayersCallback(int id, int kind, const char* name, unsigned flags, void* user) {
    if (kind == 1) static_cast<CNetwork*>(user)->AddPlayerToList(id, name, (flags & 1) != 0 ? 1 : 0, 1);
    return true;
}

// Whether a slot holds a player the transport no longer has, or under another name than the
// host gave it (a name another player held is made unique there).
bool SlotsOutOfDate(CNetwork& network) {
    // The id is looked up afresh at the transport for each occupied slot. A player whose transport
    // name is still empty is not counted as renamed, so the name held in the slot stands.
    for (int slot = 0; slot < CNetwork::MAX_PLAYERS; ++slot) {
        if (network.m_pPlayerID[slot] == 0) continue;
        const DP_Player* player = network.GetDirectPlayInterface()->GetPlayer(network.m_pPlayerID[slot]);
        if (player == nullptr) return true;
        if (player->name[0] != 0 && network.m_psPlayerName[slot] != player->name) return true;
    }
    return false;
}

} // namespace

// The wrapper is built from m_pContext, so the context has to be declared ahead of it in the
// class: members are initialised in declaration order, whatever the order of this list. A null
// context selects the default one.
CNetwork::CNetwork(CNetContext* context)
    : m_bApplicationGuidDefined(0), m_applicationGuid{}, m_bServiceProvidersEnumerated(0),
      m_bServiceProviderSelected(0), m_nServiceProvider(-1), m_nTotalServiceProviders(0), m_serviceProviderIds{},
      m_bConnectionInitialized(0), m_bSessionSelected(0), m_nSession(-1), m_bSessionNameToMake(0),
      m_bSessionPasswordEnabled(0), m_bAllowNewConnections(1), m_bSessionOpen(0), m_bHosting(0),
      m_nMaxPlayers(MAX_PLAYERS), m_dwSessionFlags(0), m_bSessionOptionsDefined(0), m_bPlayerNameToMake(0),
      m_bPlayerCreated(0), m_idLocalPlayer(0),
      m_nTotalPlayers(0), m_pPlayerID{}, m_pbPlayerVisible{}, m_pbPlayerEnumerateFlag{}, m_nLocalSlot(-1),
      m_nHostSlot(NO_HOST), m_pCRCTable{}, m_nLastHeartbeatSent(0), m_nLastHeard{},
      m_pContext(context != nullptr ? context : &CNetContext::Default()), m_dpWrapper(m_pContext),
      m_bHostGoneUnread(0) {
    // The bound is inclusive on purpose: the pass with slot equal to MAX_PLAYERS sets up the extra
    // window, which gets SYSTEM_SLOT instead of a player's slot number.
    for (int slot = 0; slot <= MAX_PLAYERS; ++slot) {
        m_pSlidingWindow[slot].SetNetwork(this);
        m_pSlidingWindow[slot].Initialize(slot < MAX_PLAYERS ? slot : CNetworkWindow::SYSTEM_SLOT);
    }
    CRCBuildTable();
}

// An open session is closed here without the context's OnSessionToClose call, which CloseSession
// makes for a close that is not quiet.
CNetwork::~CNetwork() {
    if (m_bSessionOpen) {
        NetworkLog("Close session %d", 1);
        OnCloseSession();
    }
    m_bServiceProvidersEnumerated = 0;
}

lua_State* CNetwork::Lua() const { return m_pContext->Lua(); }

// Takes a printf-style format, so the arguments must match its specifiers in number and type.
void CNetwork::NetworkLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    DPWrapper::NetworkLogV(format, args);
    va_end(args);
}

// -- Service providers.

bool CNetwork::EnumerateServiceProviders() {
    // The earlier choice is dropped before the list is rebuilt, because a selection is an index
    // into that list and could point at another provider afterwards.
    m_bServiceProvidersEnumerated = 1;
    m_bServiceProviderSelected = 0;
    m_nServiceProvider = -1;
    m_nTotalServiceProviders = 0;
    m_dpWrapper.EnumConnections(EnumServiceProvidersCallback, this, 0);
    return true;
}

void CNetwork::AddServiceProviderToList(DP_ProviderID id, const CString& name) {
    // Providers beyond the array's capacity are dropped silently; the two arrays are filled in
    // step, so one index serves both.
    if (m_nTotalServiceProviders >= MAX_SERVICE_PROVIDERS) return;
    m_serviceProviderIds[m_nTotalServiceProviders] = id;
    m_serviceProviderNames[m_nTotalServiceProviders] = name;
    ++m_nTotalServiceProviders;
}

// Translates a position in the enumerated list, not a provider id. On failure type is 0.
bool CNetwork::GetServiceProviderType(int index, int& type) const {
    type = 0;
    if (index < 0 || index >= m_nTotalServiceProviders) return false;
    switch (m_serviceProviderIds[index]) {
    case DP_PROVIDER_ENET:
        type = SERV_PROV_TCP_IP;
        return true;
    case DP_PROVIDER_JINGLE:
        type = SERV_PROV_JINGLE;
        return true;
    case DP_PROVIDER_GAMEKIT:
        type = SERV_PROV_GAMEKIT;
        return true;
    default:
        return false;
    }
}

// Needs a finished enumeration. After a session has closed, the enumerated flag is clear again, so
// the providers must be listed once more before this succeeds.
bool CNetwork::SelectServiceProvider(int index) {
    if (!m_bServiceProvidersEnumerated || index < 0 || index >= m_nTotalServiceProviders) return false;
    m_nServiceProvider = index;
    m_bServiceProviderSelected = 1;
    // The Lua global is set only when there is a Lua state; the transport gets its provider in
    // either case.
    if (lua_State* L = Lua()) {
        lua_pushinteger(L, m_serviceProviderIds[index]);
        lua_setglobal(L, "mp_backend_type");
    }
    m_dpWrapper.SetProvider(m_serviceProviderIds[index]);
    return true;
}

void CNetwork::UnselectServiceProvider() {
    m_bServiceProviderSelected = 0;
    m_nServiceProvider = -1;
    if (m_dpWrapper.IsConnected()) m_dpWrapper.Close();
}

// The mode is 2 for a host and 1 for a joining player, the same numbers HostNewSession and
// JoinSelectedSession pass to Open.
bool CNetwork::InitializeConnectionToServiceProvider(unsigned char host) {
    m_bConnectionInitialized = m_dpWrapper.InitializeConnection(m_nSession, m_sVersion, host ? 2 : 1) == 1;
    return m_bConnectionInitialized != 0;
}

// Blocks for up to 5000 ticks while the backend connects. Events must be pumped inside the loop,
// and the provider is fetched again after each pump because it may be gone by then.
bool CNetwork::WaitForServiceProviderConnection() {
    IDPProvider* provider = m_dpWrapper.Provider();
    if (provider == nullptr) return false;
    const uint32_t start = m_pContext->Ticks();
    while (!provider->IsBackendConnected() && quTicksElapsed(m_pContext->Ticks(), start) < 5000) {
        m_dpWrapper.PumpEvents();
        provider = m_dpWrapper.Provider();
        if (provider == nullptr) return false;
    }
    // Asked once more after the loop, so a wait that ran out of time returns false, while a
    // connection made in the last pass still counts.
    return provider->IsBackendConnected();
}

bool CNetwork::CheckForServiceProviderConnection() {
    IDPProvider* provider = m_dpWrapper.Provider();
    return provider != nullptr && provider->IsBackendConnected();
}

// Reports a failure only for a provider that exists and is not connected; with no provider at all
// the answer is BACKEND_OK.
int CNetwork::ServiceProviderFailure() {
    IDPProvider* provider = m_dpWrapper.Provider();
    return provider != nullptr && !provider->IsBackendConnected() ? provider->BackendFailure()
                                                                  : IDPProvider::BACKEND_OK;
}

// -- Sessions.

bool CNetwork::SelectSession(int index) {
    // A listed room has no password field until one is typed: it is selected all the same.
    if (!netSessionExists(Lua(), index)) return false;
    std::string password;
    // The local text starts empty, so selecting a session without a password also replaces one the
    // context kept from an earlier selection.
    netSessionString(Lua(), index, "password", password);
    m_nSession = index;
    m_pContext->SetSessionPassword(CString(password.c_str(), static_cast<int>(password.size())));
    m_bSessionSelected = 1;
    return true;
}

void CNetwork::UnselectSession() {
    m_bSessionSelected = 0;
    m_nSession = -1;
}

// Selecting comes first, so that for a listed session the password is already in the context when
// the request is made.
void CNetwork::RequestSessionDetails(int index) {
    SelectSession(index);
    m_dpWrapper.RequestSessionDetails(index);
}

bool CNetwork::GetPasswordRequiredForSelectedSession() {
    // This is the bit PublishedFlags sets on the host when a non-empty password is enabled.
    return (netSessionInt(Lua(), m_nSession, "flags") & 0x02) != 0;
}

void CNetwork::SetApplicationOptions(unsigned char option, unsigned char /*unused*/) {
    m_bSessionOptionsDefined = 1;
    // Option 1 sets bit 0 and any other option clears it. The value is only the base to which
    // PublishedFlags adds the password and joining bits.
    m_dwSessionFlags = option == 1 ? 1 : 0;
}

// The flags a hosted session publishes: the application option, 0x02 when a password is asked,
// 0x60 while joining is closed.
static uint32_t PublishedFlags(const CNetwork& network) {
    uint32_t flags = network.m_dwSessionFlags;
    // Enabling the password is not enough: with an empty text the session is published as open to
    // all without one.
    if (network.m_bSessionPasswordEnabled && !network.m_sSessionPassword.IsEmpty()) flags |= 0x02;
    // For example, option 1 with a password and joining closed gives 0x01 | 0x02 | 0x60 = 0x63.
    if (!network.m_bAllowNewConnections) flags |= 0x60;
    return flags;
}

// Publishes the flags again after a change. A joined machine gets false, since the session's
// options belong to the host.
bool CNetwork::SetInSessionOptions() {
    if (!m_bSessionOpen || !m_bHosting) return false;
    m_dpWrapper.SetFlags(static_cast<unsigned>(m_nSession), PublishedFlags(*this));
    return true;
}

void CNetwork::SetMaxPlayers(int count) {
    // A count above MAX_PLAYERS is ignored and the earlier limit stays in force; it is not cut
    // down to the maximum.
    if (count <= MAX_PLAYERS) m_nMaxPlayers = count;
}

bool CNetwork::HostNewSession() {
    // The connection must be initialised, no session may be open, and a session name must have
    // been given; otherwise nothing is touched.
    if (!m_bConnectionInitialized || m_bSessionOpen || !m_bSessionNameToMake) return false;
    lua_State* L = Lua();
    // The new session goes one past those already listed: with three in the table it becomes
    // number 4. The table entry must be complete before Open, which is given only this index.
    m_nSession = netSessionCount(L) + 1;
    netSessionCreate(L, m_nSession);
    netSessionSetNumber(L, m_nSession, "flags", PublishedFlags(*this));
    netSessionSetNumber(L, m_nSession, "max_players", m_nMaxPlayers);
    // The texts are set on the table, so what a player typed never becomes Lua source.
    const CString password = m_bSessionPasswordEnabled ? m_sSessionPassword : CString();
    netSessionSetString(L, m_nSession, "name", m_sSessionNameToMake, m_sSessionNameToMake.GetLength());
    netSessionSetString(L, m_nSession, "password", password, password.GetLength());
    netSessionSetString(L, m_nSession, "description", m_sSessionDescription, m_sSessionDescription.GetLength());
    netSessionSetNumber(L, m_nSession, "port", m_pContext->SessionPort());
    int result;
    // Open is repeated for as long as it reports connecting, so this call blocks until hosting has
    // either succeeded or failed.
    while ((result = m_dpWrapper.Open(m_nSession, 2, m_sLocalPlayerName)) == DPWrapper::DP_CONNECTING) {
    }
    if (result != DPWrapper::DP_OK) return false;
    m_bHosting = 1;
    m_bAllowNewConnections = 1;
    m_bSessionOpen = 1;
    // Empties the slots and restarts the windows, so it has to run before the local player is
    // created and listed.
    OnOpenSession();
    return true;
}

// Meant to be called repeatedly: ERROR_CONNECTING with a false result says the join is still under
// way, and a later call picks it up. The other errors end the attempt.
bool CNetwork::JoinSelectedSession(int& error) {
    if (!m_bSessionSelected) {
        error = ERROR_CANNOTCONNECT;
        return false;
    }
    // The session's name as it was listed: the join may empty the session tables before it ends.
    std::string name;
    // On a later call the table may no longer hold the name; the one saved by an earlier call then
    // stays in use.
    if (netSessionString(Lua(), m_nSession, "name", name)) m_sJoiningSessionName = name;
    const int result = m_dpWrapper.Open(m_nSession, 1, m_sLocalPlayerName);
    if (result == DPWrapper::DP_CONNECTING) {
        error = ERROR_CONNECTING;
        return false;
    }
    // The host's own name for it, when it gave one: a session joined by address was listed
    // under the address.
    if (result == DPWrapper::DP_OK && !m_dpWrapper.HostSessionName().empty())
        m_sJoiningSessionName = m_dpWrapper.HostSessionName();
    // Reached only when the attempt has ended, whether it worked or not. The saved name is cleared
    // after the copy, so the next join cannot inherit it.
    m_sSessionNameToMake = CString(m_sJoiningSessionName.c_str(), static_cast<int>(m_sJoiningSessionName.size()));
    m_sJoiningSessionName.clear();
    m_bSessionNameToMake = 1;
    switch (result) {
    case DPWrapper::DP_WRONG_PASSWORD:
        error = ERROR_INVALIDPASSWORD;
        return false;
    case DPWrapper::DP_FULL:
        error = ERROR_ROOMFULL;
        return false;
    case DPWrapper::DP_OK:
        m_bSessionOpen = 1;
        m_bHosting = 0;
        OnOpenSession();
        return true;
    default:
        error = ERROR_CANNOTCONNECT;
        return false;
    }
}

// With quiet at 1 the close goes straight through. Otherwise the context is told first, and the
// session is tested after that call so that one already ended by then is not closed again.
void CNetwork::CloseSession(unsigned char quiet) {
    NetworkLog("Close session %d", quiet);
    if (quiet != 1) {
        m_pContext->OnSessionToClose();
        if (!m_bSessionOpen) return;
    }
    OnCloseSession();
}

// The first recorded cause wins. Callers note it before closing, while the wrapper can still be
// asked whether the host left by itself or was lost.
void CNetwork::NoteHostGone() {
    if (m_nSessionEndCause == SESSION_END_NONE)
        m_nSessionEndCause = m_dpWrapper.HostLeft() ? SESSION_END_HOST_QUIT : SESSION_END_HOST_LOST;
}

void CNetwork::NoteOwnLeave() {
    // Recorded only on a joined machine with an open session. A host leaves no such cause, and an
    // earlier one is not overwritten.
    if (m_bSessionOpen && !m_bHosting && m_nSessionEndCause == SESSION_END_NONE) m_nSessionEndCause = SESSION_END_LEFT;
}

// Prepares a clean session for both host and client. The end cause is reset here and not in
// OnCloseSession, so it can still be read after a session has closed.
void CNetwork::OnOpenSession() {
    NetworkLog("Opening Session");
    m_nSessionEndCause = SESSION_END_NONE;
    m_bHostGoneUnread = 0;
    m_nTotalPlayers = 0;
    m_nLocalSlot = -1;
    m_nHostSlot = NO_HOST;
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
        EmptySlot(slot);
        m_pSlidingWindow[slot].Initialize(slot);
    }
    m_pSlidingWindow[SYSTEM_WINDOW].Initialize(CNetworkWindow::SYSTEM_SLOT);
    m_pContext->OnSessionOpen(m_sJoinNotice, m_sLeaveText, m_sOtherNotice);
    SDL_SetHint("SDL_IOS_IDLE_TIMER_DISABLED", "1");
    // Silence is counted from the opening: without this, a player's last-heard time could date
    // from a previous session.
    const uint32_t now = m_pContext->Ticks();
    m_nLastHeartbeatSent = now;
    for (uint32_t& heard : m_nLastHeard)
        heard = now;
}

// Clears the slot's own fields only. The player count and the sliding window are left to the
// caller, which must keep them in step.
void CNetwork::EmptySlot(int slot) {
    m_pPlayerID[slot] = 0;
    m_psPlayerName[slot].Empty();
    m_pbPlayerEnumerateFlag[slot] = 0;
    m_pbPlayerVisible[slot] = 0;
}

void CNetwork::FlushAndShutDownSlots() {
    for (int slot = MAX_PLAYERS - 1; slot >= 0; --slot) {
        CNetworkWindow& window = m_pSlidingWindow[slot];
        window.m_bActivity = 0;
        // What is queued gets a last chance to go out before the window shuts down. A window whose
        // sending is blocked is shut down without that attempt.
        if (window.m_bSendBlocked == 0) window.SendCall();
        window.ShutDown();
        EmptySlot(slot);
    }
}

void CNetwork::OnCloseSession() {
    // An initialised connection is enough to need tearing down, even if no session was ever opened
    // on it.
    if (m_bSessionOpen || m_bConnectionInitialized) {
        NetworkLog("Closing Session XMPP: %d, Game: %d", m_bConnectionInitialized, m_bSessionOpen);
        m_pContext->OnSessionClose();
        // What the windows still hold goes out before the player's removal: after it, the others
        // would take it for a player that never joined.
        FlushAndShutDownSlots();
        // The transport's player is removed after the slots are flushed but before the wrapper's
        // session closes and the local id is reset, since the id is needed for the removal.
        if (m_bPlayerCreated && m_dpWrapper.DestroyPlayer(m_idLocalPlayer) == 1) m_bPlayerCreated = 0;
        m_nTotalPlayers = 0;
        m_dpWrapper.CloseSession();
        m_bConnectionInitialized = m_bServiceProvidersEnumerated = m_bSessionSelected = m_bSessionNameToMake = 0;
        m_bAllowNewConnections = m_bSessionPasswordEnabled = m_bSessionOptionsDefined = m_bPlayerNameToMake = 0;
        m_bPlayerCreated = m_bSessionOpen = m_bHosting = 0;
        m_nSession = -1;
        m_sSessionNameToMake.Empty();
        m_sSessionPassword.Empty();
        m_sLocalPlayerName.Empty();
        m_nMaxPlayers = MAX_PLAYERS;
        m_dwSessionFlags = 0;
        m_idLocalPlayer = 0;
        m_nTotalPlayers = 0;
        m_nLocalSlot = -1;
        m_nHostSlot = NO_HOST;
        for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
            EmptySlot(slot);
            m_pSlidingWindow[slot].Initialize(slot);
            // The Lua side numbers its slots from 1, so slot 0 here is slot 1 there.
            netCallSlotFunction(Lua(), "clearCharacterSlot", slot + 1);
            netCallSlotFunction(Lua(), "clearPlayerSlot", slot + 1);
        }
        // Drops notices still waiting from this session. One posted after the close, as when the
        // host is removed, is queued later and stays readable.
        m_pSlidingWindow[SYSTEM_WINDOW].RemoveAllFromQueues();
    }
    m_bHostGoneUnread = 0;
    SDL_SetHint("SDL_IOS_IDLE_TIMER_DISABLED", "0");
}

int CNetwork::CheckSessionStatus(unsigned char refresh) {
    if (!m_bSessionOpen) return 1;
    // A host's disconnection follows its last reliable messages as soon as they are
    // acknowledged, so one pump can bring both: a kicked player's reason, say, and the end of
    // the connection. Closing now would shut the windows with those messages unread; the
    // session stays open until the next pump, after the frame's message pass has read them.
    if (!m_bHosting && !m_bHostGoneUnread && !m_dpWrapper.IsConnected() && ReceivedMessagesWaiting()) {
        m_bHostGoneUnread = 1;
        NetworkLog("Lost connection; reading the host's last messages first");
        return 1;
    }
    // Both numbers come from the session table, while m_nTotalPlayers counts the listed slots; a
    // difference between the two counts triggers the enumeration below.
    const int players = netSessionInt(Lua(), m_nSession, "players");
    const int maxPlayers = netSessionInt(Lua(), m_nSession, "max_players");
    if (refresh == 1) {
        const int limit = m_pContext->PlayerLimit();
        // The limit follows the players with one place to spare until it reaches the context's
        // limit. With a limit of 6, three players call for 4 places and six players for 6.
        const int expected = players == limit ? players : players + 1;
        if (maxPlayers != expected) {
            const int wanted = limit < players + 1 ? limit : players + 1;
            if (wanted <= MAX_PLAYERS) m_nMaxPlayers = wanted;
            if (m_bHosting) SetInSessionOptions();
        }
        // A player who left and another who came in the same pass keep the count: the slots
        // are checked against the transport's players as well.
        if (players != m_nTotalPlayers || SlotsOutOfDate(*this)) EnumeratePlayers(1);
    }
    // The cause must be noted before the close. The session is tested again because the
    // enumeration above may have removed the host and closed it already.
    if (m_bSessionOpen && !m_bHosting && !m_dpWrapper.IsConnected()) {
        NoteHostGone();
        NetworkLog("Lost connection");
        NetworkLog("Close session %d", 1);
        OnCloseSession();
    }
    return 1;
}

// Looks only at players' windows. Notices in the system window do not delay the close, since they
// were made on this machine.
bool CNetwork::ReceivedMessagesWaiting() const {
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
        const CNetworkWindow& window = m_pSlidingWindow[slot];
        if (m_pPlayerID[slot] != 0 && window.m_bInitialized && window.CheckIncomingQueue()) return true;
    }
    return false;
}

// -- Players.

bool CNetwork::CreatePlayer(int& error) {
    if (!m_bSessionOpen || !m_bPlayerNameToMake) {
        m_bPlayerCreated = 0;
        return false;
    }
    // The name is checked against the slots already listed. An empty one skips the check, as it
    // would match an unoccupied slot.
    if (!m_sLocalPlayerName.IsEmpty()) {
        const int slot = FindPlayerNumberByName(m_sLocalPlayerName);
        if (slot != -1 && m_pPlayerID[slot] != 0) {
            m_bPlayerCreated = 0;
            error = ERROR_PLAYEREXISTS;
            return false;
        }
    }
    const int result =
        m_dpWrapper.CreatePlayer(&m_idLocalPlayer, m_sLocalPlayerName, nullptr, nullptr, m_bHosting ? 1 : 0);
    if (result == DPWrapper::DP_JOIN_FAILED || result == DPWrapper::DP_LOST) {
        m_bPlayerCreated = 0;
        error = ERROR_CANNOTCONNECT;
        return false;
    }
    if (result != DPWrapper::DP_OK) {
        m_bPlayerCreated = 0;
        error = ERROR_CANNOTCREATEPLAYER;
        return false;
    }
    m_bPlayerCreated = 1;
    // The local player is listed at once instead of at the next enumeration. The wrapper has
    // filled in m_idLocalPlayer by now, which lets AddPlayerToList recognise the slot as the local
    // one.
    AddPlayerToList(m_idLocalPlayer, m_sLocalPlayerName, m_bHosting, 1);
    error = ERROR_NONE;
    return true;
}

// Removes the player from the transport only; the slot stays listed until a later enumeration
// finds the player gone or the session closes.
bool CNetwork::DestroyPlayer() {
    if (!m_bPlayerCreated || m_dpWrapper.DestroyPlayer(m_idLocalPlayer) != 1) return false;
    m_bPlayerCreated = 0;
    return true;
}

// Returns true only for a newly listed player. A known id is refreshed and returns false, as does
// a new one when no slot is free, so false does not by itself mean failure.
bool CNetwork::AddPlayerToList(int id, const CString& name, unsigned char host, unsigned char visible) {
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
        if (m_pPlayerID[slot] == m_idLocalPlayer) m_nLocalSlot = slot;
        if (m_pPlayerID[slot] == id) {
            m_pbPlayerEnumerateFlag[slot] = 1;
            // An empty name never overwrites a known one. When the local player was renamed, the
            // local name follows, so both stay the same.
            if (!name.IsEmpty() && m_psPlayerName[slot] != name) {
                m_psPlayerName[slot] = name;
                if (id == m_idLocalPlayer) m_sLocalPlayerName = name;
            }
            if (host == 1) m_nHostSlot = slot;
            if (id == m_idLocalPlayer) m_nLocalSlot = slot;
            return false;
        }
    }
    // A player's slot follows from its id, so every machine puts it in the same one whatever the
    // order it learns of the players in (a rejoin, a late join, the lobby's own player first):
    // the host hands out the lowest free id, which is its lowest free slot too. Anything that
    // travels by slot (the permissions) then names the same player everywhere.
    int slot = id >= 1 && id <= MAX_PLAYERS && m_pPlayerID[id - 1] == 0 ? id - 1 : 0;
    // Id 3 goes to slot 2 if that is free. If it is taken, or the id lies outside 1 to
    // MAX_PLAYERS, the search begins at slot 0 and takes the first free one.
    while (slot < MAX_PLAYERS && m_pPlayerID[slot] != 0)
        ++slot;
    if (slot == MAX_PLAYERS) return false;
    m_pPlayerID[slot] = id;
    m_psPlayerName[slot] = name;
    m_pbPlayerVisible[slot] = visible;
    if (host == 1) m_nHostSlot = slot;
    if (id == m_idLocalPlayer) m_nLocalSlot = slot;
    m_pbPlayerEnumerateFlag[slot] = 1;
    ++m_nTotalPlayers;
    m_pSlidingWindow[slot].Initialize(slot);
    m_pContext->OnPlayerJoin(slot, name);
    NetworkLog("Added player ID %d to slot %d (%d total)", id, slot, m_nTotalPlayers);
    return true;
}

// Removing the host ends the whole session, and quiet matters only in that case. For anyone else
// the leave is reported while the slot still holds the player, then the window and slot are
// cleared.
bool CNetwork::RemovePlayerFromList(int id, unsigned char quiet) {
    const int slot = FindPlayerLocationByID(id, 1);
    if (slot == -1) return false;
    if (slot == m_nHostSlot) {
        if (!m_bHosting) NoteHostGone();
        CloseSession(quiet);
        return true;
    }
    // Copied because EmptySlot clears the stored name.
    const CString name = m_psPlayerName[slot];
    m_pContext->OnPlayerLeave(id, name);
    m_pSlidingWindow[slot].ShutDown();
    EmptySlot(slot);
    --m_nTotalPlayers;
    return true;
}

void CNetwork::RemoveAllPlayersFromList() {
    FlushAndShutDownSlots();
    m_nTotalPlayers = 0;
}

// The notice is a length byte and the name, then a length byte and the leave text. "Anna" and
// "left" give 2 + 4 + 4 = 10 bytes, with the second length at index 5. Both texts are cut at 255
// so that their lengths fit in a byte.
void CNetwork::PostDepartureNotice(const CString& name) {
    const uint32_t nameLength = static_cast<uint32_t>(name.GetLength() < 255 ? name.GetLength() : 255);
    const uint32_t leaveLength = static_cast<uint32_t>(m_sLeaveText.GetLength() < 255 ? m_sLeaveText.GetLength() : 255);
    const uint32_t size = 2 + nameLength + leaveLength;
    unsigned char* notice = new unsigned char[size];
    notice[0] = static_cast<unsigned char>(nameLength);
    std::memcpy(notice + 1, static_cast<const char*>(name), nameLength);
    notice[1 + nameLength] = static_cast<unsigned char>(leaveLength);
    std::memcpy(notice + 2 + nameLength, static_cast<const char*>(m_sLeaveText), leaveLength);
    // Queued locally and never sent. The window takes over the buffer, so it is not freed here.
    m_pSlidingWindow[SYSTEM_WINDOW].AddToIncomingQueue(NOTICE_SENDER, m_idLocalPlayer, notice, size);
}

// The name is fetched before the removal clears it. Kicking the host's own slot closes the session
// through RemovePlayerFromList; an id that is not listed changes nothing and returns false.
bool CNetwork::KickPlayer(int id, unsigned char quiet) {
    const int slot = FindPlayerLocationByID(id, 1);
    const CString name = slot != -1 ? m_psPlayerName[slot] : CString();
    if (!RemovePlayerFromList(id, quiet)) return false;
    PostDepartureNotice(name);
    m_dpWrapper.DestroyPlayer(id);
    NetworkLog("Kicked Player %d", id);
    return true;
}

// Mode 0 empties the slots and lists everyone anew, mode 1 adds newcomers and drops those who are
// gone, and any other mode, such as the 2 used while receiving, adds without removing.
void CNetwork::EnumeratePlayers(unsigned char mode) {
    if (!m_bSessionOpen) return;
    if (mode == 0) {
        FlushAndShutDownSlots();
        m_nTotalPlayers = 0;
        for (uint8_t& mark : m_pbPlayerEnumerateFlag)
            mark = 0;
        m_dpWrapper.EnumPlayers(EnumPlayersCallback, this, 0);
        return;
    }
    // AddPlayerToList sets the mark for each player the transport reports, so an occupied slot
    // still unmarked afterwards belongs to someone who left.
    for (uint8_t& mark : m_pbPlayerEnumerateFlag)
        mark = 0;
    m_dpWrapper.EnumPlayers(EnumPlayersCallback, this, 0);
    if (mode != 1) return;
    // Removing the host closes the session and empties the slots, so the loop has to stop as soon
    // as the session is no longer open.
    for (int slot = 0; slot < MAX_PLAYERS && m_bSessionOpen; ++slot) {
        if (m_pPlayerID[slot] == 0 || m_pbPlayerEnumerateFlag[slot]) continue;
        const int id = m_pPlayerID[slot];
        const CString name = m_psPlayerName[slot];
        NetworkLog("Removed player %d during enumeration", id);
        RemovePlayerFromList(id, 0);
        PostDepartureNotice(name);
    }
}

bool CNetwork::MakePlayerVisible(int id) {
    bool changed = false;
    // Id 0 is ruled out because it marks an empty slot. The context hears of a player only when
    // the slot changes from hidden to visible, so repeated calls report nothing more.
    for (int slot = 0; slot < MAX_PLAYERS && id != 0; ++slot) {
        if (m_pPlayerID[slot] != id || m_pbPlayerVisible[slot]) continue;
        m_pbPlayerVisible[slot] = 1;
        m_pContext->OnPlayerVisible(id);
        changed = true;
    }
    return changed;
}

bool CNetwork::MakePlayersVisible() {
    bool changed = false;
    // Does the same for all occupied slots; the result tells whether at least one of them was
    // still hidden.
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
        if (m_pPlayerID[slot] == 0 || m_pbPlayerVisible[slot]) continue;
        m_pbPlayerVisible[slot] = 1;
        m_pContext->OnPlayerVisible(m_pPlayerID[slot]);
        changed = true;
    }
    return changed;
}

// Returns 0 alike for a slot out of range, an empty one and a player not yet visible.
// GetRawPlayerID leaves out the visibility test.
int CNetwork::GetPlayerID(int slot) const {
    return slot >= 0 && slot < MAX_PLAYERS && m_pbPlayerVisible[slot] ? m_pPlayerID[slot] : 0;
}

void CNetwork::GetPlayerName(int slot, CString& name) const {
    if (slot >= 0 && slot < MAX_PLAYERS && m_pbPlayerVisible[slot])
        name = m_psPlayerName[slot];
    else
        name.Empty();
}

int CNetwork::GetRawPlayerID(int slot) const { return slot >= 0 && slot < MAX_PLAYERS ? m_pPlayerID[slot] : 0; }

// Gives the name of a hidden player too; a slot out of range empties the caller's string.
void CNetwork::GetRawPlayerName(int slot, CString& name) const {
    if (slot >= 0 && slot < MAX_PLAYERS)
        name = m_psPlayerName[slot];
    else
        name.Empty();
}

// Hidden players are found as well. Empty slots have empty names, so an empty name finds the first
// of those; callers test for it beforehand.
int CNetwork::FindPlayerNumberByName(const CString& name) const {
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
        if (m_psPlayerName[slot] == name) return slot;
    }
    return -1;
}

int CNetwork::FindPlayerIDByName(const CString& name, unsigned char all) const {
    if (name.IsEmpty()) return 0;
    const int slot = FindPlayerNumberByName(name);
    if (slot == -1) return 0;
    // Any non-zero value of all admits hidden players here, while the two location searches below
    // accept only 1.
    return all || m_pbPlayerVisible[slot] ? m_pPlayerID[slot] : 0;
}

int CNetwork::FindPlayerLocationByID(int id, unsigned char all) const {
    // Without this test id 0 would match the first empty slot.
    if (id == 0) return -1;
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
        if (m_pPlayerID[slot] == id && (all == 1 || m_pbPlayerVisible[slot])) return slot;
    }
    return -1;
}

int CNetwork::FindPlayerLocationByName(const CString& name, unsigned char all) const {
    if (name.IsEmpty()) return -1;
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
        if (m_psPlayerName[slot] == name && (all == 1 || m_pbPlayerVisible[slot])) return slot;
    }
    return -1;
}

// While no host is known the slot is NO_HOST and the caller gets an empty name.
void CNetwork::GetHostPlayerName(CString& name) const {
    if (m_nHostSlot >= 0 && m_nHostSlot < MAX_PLAYERS)
        name = m_psPlayerName[m_nHostSlot];
    else
        name.Empty();
}

void CNetwork::GetHostPlayerAddress(CString& address) {
    m_sHostAddress.Empty();
    address = m_sHostAddress;
}

// -- Messages.

bool CNetwork::SendQueued(const CString& name, uint32_t flags, const unsigned char* message, uint32_t size) {
    // Players not yet visible are left out unless the sender asks for them with this flag, for a
    // named target and for a message to all.
    const bool joining = (flags & SEND_JOINING_PLAYERS) != 0;
    if (!(flags & SEND_ALL_PLAYERS)) {
        if (name.IsEmpty()) return false;
        const int slot = FindPlayerNumberByName(name);
        if (slot == -1 || (!joining && !m_pbPlayerVisible[slot])) return false;
        // A message to oneself is refused here, and the loop for all players skips the local one
        // too.
        const int target = m_pPlayerID[slot];
        if (target == 0 || target == m_idLocalPlayer) return false;
        m_pSlidingWindow[slot].AddToOutgoingQueue(m_idLocalPlayer, target, CreateCopyMessage(message, size), size,
                                                  flags);
        return true;
    }
    if (m_idLocalPlayer == -1) return false;
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
        const int target = m_pPlayerID[slot];
        if (target == 0 || target == m_idLocalPlayer || (!m_pbPlayerVisible[slot] && !joining)) continue;
        // A separate copy goes into each window, because a window owns its data and releases it in
        // its own time.
        m_pSlidingWindow[slot].AddToOutgoingQueue(m_idLocalPlayer, target, CreateCopyMessage(message, size), size,
                                                  flags);
    }
    // True means the message was accepted, even if no other player was there to receive it.
    return true;
}

bool CNetwork::SendSpecificMessage(const CString& name, uint32_t flags, uint8_t type, uint8_t subtype,
                                   const void* payload, uint32_t length) {
    // The header always goes out, followed by the payload if there is one. A null payload gives a
    // message of just SPEC_MSG_HEADER_LENGTH bytes, whatever length says.
    std::string message(SPEC_MSG_HEADER_LENGTH + (payload != nullptr ? length : 0), '\0');
    message[SPEC_MSG_FLAG] = static_cast<char>(SPEC_MSG_FLAG_ENABLED);
    message[SPEC_MSG_TYPE] = static_cast<char>(type);
    message[SPEC_MSG_SUBTYPE] = static_cast<char>(subtype);
    if (payload != nullptr && length > 0) std::memcpy(&message[SPEC_MSG_HEADER_LENGTH], payload, length);
    // Guaranteed delivery is added to the caller's flags, so specific messages never go without
    // it. The string may be released on return because SendQueued copies it.
    return SendQueued(name, flags | SEND_GUARANTEED, reinterpret_cast<const unsigned char*>(message.data()),
                      static_cast<uint32_t>(message.size()));
}

// Sends the bytes as they are, with no header and no added guarantee. Null data is sent with size
// 0.
bool CNetwork::SendMessage(const CString& name, uint32_t flags, const void* data, uint32_t length) {
    return SendQueued(name, flags, static_cast<const unsigned char*>(data), data != nullptr ? length : 0);
}

// Queues by id, so it reaches hidden players without the joining flag. An id that is not listed
// drops the message without a report.
void CNetwork::AddMessageToWindow(int id, uint32_t flags, const void* data, uint32_t size) {
    const int slot = FindPlayerLocationByID(id, 1);
    if (slot == -1) return;
    m_pSlidingWindow[slot].AddToOutgoingQueue(m_idLocalPlayer, id, CreateCopyMessage(data, size), size, flags);
}

// Uses the same order as FetchMessage: notices first, then the lowest slot with something waiting.
// Only that slot has its last-heard time renewed.
bool CNetwork::PeekMessage() {
    if (!m_bSessionOpen) return false;
    const CNetworkWindow& system = m_pSlidingWindow[SYSTEM_WINDOW];
    if (system.m_bInitialized && system.CheckIncomingQueue()) return true;
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
        const CNetworkWindow& window = m_pSlidingWindow[slot];
        if (m_pPlayerID[slot] == 0 || !window.m_bInitialized || !window.CheckIncomingQueue()) continue;
        m_nLastHeard[slot] = m_pContext->Ticks();
        return true;
    }
    return false;
}

// Slot order is also priority: slot 0 is read as long as it has messages, before slot 1 gets a
// turn. The output values are written only when a message is returned.
unsigned char* CNetwork::FetchMessage(int& slot, int& localSlot, unsigned& size) {
    int from = 0, to = 0;
    unsigned length = 0;
    unsigned char* message = nullptr;
    int found = SYSTEM_SENDER_SLOT;
    CNetworkWindow& system = m_pSlidingWindow[SYSTEM_WINDOW];
    if (system.m_bInitialized && system.CheckIncomingQueue()) {
        message = system.RemoveFromIncomingQueue(from, to, length);
    } else {
        for (int candidate = 0; candidate < MAX_PLAYERS && message == nullptr; ++candidate) {
            CNetworkWindow& window = m_pSlidingWindow[candidate];
            if (m_pPlayerID[candidate] == 0 || !window.m_bInitialized || !window.CheckIncomingQueue()) continue;
            message = window.RemoveFromIncomingQueue(from, to, length);
            found = candidate;
        }
    }
    if (message == nullptr) return nullptr;
    slot = found;
    localSlot = m_nLocalSlot;
    size = length;
    return message;
}

// Only visible players are searched, so a message from a player still joining is not found this
// way.
bool CNetwork::PeekSpecificMessage(const CString& name, uint8_t type, uint8_t subtype) {
    const int slot = FindPlayerLocationByName(name, 0);
    if (slot == -1) return false;
    const CNetworkWindow& window = m_pSlidingWindow[slot];
    return window.m_bInitialized && window.CheckIncomingQueueSpecific(type, subtype);
}

// Returns null when the player is unknown or hidden, or when the window is not ready or has
// nothing waiting. A message of the given kind can be taken ahead of others in the queue.
unsigned char* CNetwork::FetchSpecificMessage(const CString& name, uint8_t type, uint8_t subtype, unsigned& size) {
    const int slot = FindPlayerLocationByName(name, 0);
    if (slot == -1) return nullptr;
    CNetworkWindow& window = m_pSlidingWindow[slot];
    if (!window.m_bInitialized || !window.CheckIncomingQueue()) return nullptr;
    int from = 0, to = 0;
    return window.RemoveFromIncomingQueueSpecific(type, subtype, from, to, size);
}

unsigned char* CNetwork::CreateCopyMessage(const void* data, unsigned size) {
    // A size of 0 still allocates one byte, so the result is a real buffer that can be queued and
    // later released.
    unsigned char* copy = new unsigned char[size > 0 ? size : 1];
    if (data != nullptr && size > 0) std::memcpy(copy, data, size);
    return copy;
}

// The counterpart of CreateCopyMessage: the buffer must come from an array new, as the copies and
// received frames here do.
bool CNetwork::DeleteCopyMessage(unsigned char* message) {
    if (message == nullptr) return false;
    delete[] message;
    return true;
}

// -- The pump.

int CNetwork::ThreadLoop() {
    // Events are drained before the windows run, so the frames they bring can be filed in this
    // same pass. Receiving comes before the status check, which must see a host's last messages
    // before it judges the connection.
    while (m_dpWrapper.PumpEvents()) {
    }
    if (m_bSessionOpen) {
        SlidingWindowSend();
        SlidingWindowReceive();
        if (m_bSessionOpen) CheckSessionStatus(1);
    }
    if (!m_bSessionOpen) m_bSessionOpen = m_dpWrapper.IsConnected() ? 1 : 0;
    return 0;
}

void CNetwork::SlidingWindowSend() {
    if (!m_bSessionOpen) return;
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
        CNetworkWindow& window = m_pSlidingWindow[slot];
        if (m_pPlayerID[slot] == 0 || !window.m_bInitialized) continue;
        // The mark is cleared ahead of the receiving pass, where FileFrame sets it for a window
        // that gets a frame, so it tells of this pass alone.
        window.m_bActivity = 0;
        if (window.m_bSendBlocked == 0) window.SendCall();
    }
}

// Reads frames until the transport has none left. Each frame is a fresh buffer that ends up either
// in a window, which then owns it, or deleted here.
void CNetwork::SlidingWindowReceive() {
    int from = 0;
    unsigned size = 0;
    while (unsigned char* frame = FetchFrame(from, size)) {
        // This sender id is kept for notices made on this machine, so a frame arriving under it is
        // thrown away.
        if (from == NOTICE_SENDER) {
            delete[] frame;
            continue;
        }
        bool taken = FileFrame(from, frame, size);
        if (!taken && from != 0 && m_dpWrapper.GetPlayer(from) != nullptr) {
            // The transport already has the sender, the slots do not yet (they follow it once a
            // pass): list it now, so that its first messages are not lost.
            NetworkLog("Listing player %d, who sent before being listed", from);
            // Mode 2 lists the newcomer without removing anyone, so no session can be closed in
            // the middle of receiving. The frame is then tried once more.
            EnumeratePlayers(2);
            taken = FileFrame(from, frame, size);
        }
        if (!taken) delete[] frame;
    }
}

// Returns false when no ready window belongs to the sender; the caller then still owns the frame.
bool CNetwork::FileFrame(int from, unsigned char* frame, unsigned size) {
    bool taken = false;
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
        CNetworkWindow& window = m_pSlidingWindow[slot];
        if (m_pPlayerID[slot] == 0 || m_pPlayerID[slot] != from || !window.m_bInitialized) continue;
        window.m_bActivity = 1;
        // Each window owns what it holds: a second slot of the same id gets its own copy.
        unsigned char* data = taken ? CreateCopyMessage(frame, size) : frame;
        // A sender not yet visible is filed under id 0, though the frame goes into that player's
        // own window.
        window.AddToIncomingQueue(m_pbPlayerVisible[slot] ? m_pPlayerID[slot] : 0, m_idLocalPlayer, data, size);
        window.SetPlayerTimeout();
        taken = true;
    }
    return taken;
}

// Starts with a buffer of MINIMAL_PACKET_SIZE and grows it on demand. The result belongs to the
// caller; null means there was no frame to take.
unsigned char* CNetwork::FetchFrame(int& from, unsigned& size) {
    unsigned length = MINIMAL_PACKET_SIZE;
    unsigned char* buffer = new unsigned char[length];
    int to = 0;
    int result = m_dpWrapper.Receive(&from, &to, 0, buffer, &length);
    // Receive puts the size it needs into length, so the next buffer fits. It is a loop because
    // the retry may again ask for more room.
    while (result == DPWrapper::DP_BUFFER_TOO_SMALL) {
        delete[] buffer;
        buffer = new unsigned char[length > 0 ? length : 1];
        result = m_dpWrapper.Receive(&from, &to, 0, buffer, &length);
    }
    if (result == DPWrapper::DP_OK) {
        size = length;
        return buffer;
    }
    size = 0;
    delete[] buffer;
    return nullptr;
}

// Gives the time at which the pump should next run: the earliest event of a ready player window,
// or DEFAULT_THREAD_SLEEP from now if none is due sooner.
uint32_t CNetwork::ThreadNextEvent() {
    uint32_t next = m_pContext->Ticks() + DEFAULT_THREAD_SLEEP;
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
        const CNetworkWindow& window = m_pSlidingWindow[slot];
        if (window.m_bInitialized && quTicksBefore(window.m_nNextEvent, next)) next = window.m_nNextEvent;
    }
    return next;
}

// Precomputes the eight bit steps for each byte value, using the reflected CRC-32 polynomial.
// Entry 0x80 shifts down to 1 in seven steps, and the eighth turns it into 0xEDB88320.
void CNetwork::CRCBuildTable() {
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        m_pCRCTable[i] = c;
    }
}

uint32_t CNetwork::CRCBlock(const unsigned char* data, unsigned length) const {
    // The length is read as signed, so 0 and anything above 0x7FFFFFFF give 0, as null data does.
    if (data == nullptr || static_cast<int32_t>(length) <= 0) return 0;
    // The sum starts at 0 and is not inverted at the end, so it differs from the common CRC-32,
    // which starts from all ones. Both ends of a comparison must use this routine.
    uint32_t c = 0;
    for (unsigned i = 0; i < length; ++i)
        c = (c >> 8) ^ m_pCRCTable[(c ^ data[i]) & 0xFF];
    return c;
}

// Reverses the order of the bytes, not the bits: 0x11223344 becomes 0x44332211. Applying it twice
// gives the value back.
uint32_t CNetwork::InvertDWord(uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}
