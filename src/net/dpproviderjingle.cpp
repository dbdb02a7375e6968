/*
 * Joins the lobby's XMPP handler to the session layer: what happens in the lobby becomes DP_Events
 * in m_events, which Pump hands out one a call. Main thread and network thread meet under m_lock,
 * a plain mutex, so methods that lock must not be called while it is held. Peers stay in m_made
 * until the provider goes, so events and tables may name one that has disconnected. While
 * m_session is -1, Pump also has the rooms listed, and AddRoom, ApplyRoomDetails and
 * SetRoomMemberCount write room data into the Lua session tables.
 */
#include "net/dpproviderjingle.h"

#include <SDL.h>
#include <lua.hpp>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "core/QuTicks.h"
#include "core/QuUtil.h"
#include "net/dpwrapper.h"
#include "net/netcontext.h"

DPProviderJingle::DPProviderJingle(CNetContext* context) : DPProviderJingle(context, CLobbySettings::FromOptions()) {}

DPProviderJingle::DPProviderJingle(CNetContext* context, const CLobbySettings& settings)
    : m_xmpp(settings), m_context(context != nullptr ? context : &CNetContext::Default()) {
    m_xmpp.Init(this);
    m_nextRefresh = m_context->Ticks();
}

DPProviderJingle::~DPProviderJingle() {
    // The network thread's end signs out: nothing is left to tell of a join.
    m_bJoinAnswered = true;
    m_xmpp.UnInit();
    // The queue owns both the event and its packet. No lock is taken, as UnInit has ended the
    // network thread.
    for (DP_Event* event : m_events) {
        delete event->packet;
        delete event;
    }
    m_events.clear();
}

void DPProviderJingle::SetVersion(const char* version) {
    std::string lower = version != nullptr ? version : "";
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::lock_guard<std::mutex> guard(m_lock);
    m_version = lower;
}

std::string DPProviderJingle::Version() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_version;
}

void DPProviderJingle::Connect(int session, const char*) {
    // The nickname may come from rand: it only has to differ from the others in the room.
    char nickname[40];
    std::snprintf(nickname, sizeof(nickname), "%04x%04x%04x%04x", std::rand() & 0xffff, std::rand() & 0xffff,
                  std::rand() & 0xffff, std::rand() & 0xffff);
    m_nickname.assign(nickname, 16);
    if (m_bJoining) return;
    lua_State* L = m_context->Lua();
    // A room without a password (or whose password was not asked yet) has no password field.
    std::string jid, password;
    if (L == nullptr || !netSessionString(L, session, "jid", jid)) return;
    netSessionString(L, session, "password", password);
    // Cleared before m_bJoining is set: in the other order, an answer arriving from another thread
    // between the two would be wiped out.
    m_bJoinAnswered = false;
    m_bJoining = true;
    m_session = session;
    m_xmpp.JoinRoom(jid, m_nickname, password);
}

void DPProviderJingle::Listen(int session, const char* text) {
    // A value other than -1 stops the room listing in Pump, here even if the session turns out to
    // lack a field.
    m_session = session;
    m_nickname = text != nullptr ? text : "";
    lua_State* L = m_context->Lua();
    std::string name, password, description;
    if (L == nullptr || !netSessionString(L, session, "name", name) ||
        !netSessionString(L, session, "password", password) ||
        !netSessionString(L, session, "description", description))
        return;
    m_xmpp.CreateRoom(name, description, Version(), password, m_nickname);
}

void DPProviderJingle::OnNicknameCollision() {
    // Each collision adds a digit, "ab" then "ab1" then "ab11", and tries the same room again; the
    // join flags stay as they are, so a join still waits for its answer.
    m_nickname += "1";
    lua_State* L = m_context->Lua();
    std::string jid, password;
    if (L == nullptr || !netSessionString(L, m_session, "jid", jid)) return;
    netSessionString(L, m_session, "password", password);
    m_xmpp.JoinRoom(jid, m_nickname, password);
}

// Must not be called with m_lock held: the mutex is not recursive. Code already inside the lock
// pushes to m_events itself.
void DPProviderJingle::QueueEvent(DP_Event* event) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.push_back(event);
}

size_t DPProviderJingle::QueuedEvents() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_events.size();
}

void DPProviderJingle::QueueRefusal(uint16_t type) {
    if (m_bJoining.load()) m_bJoinAnswered = true;
    // Low byte first, so refusal 9 travels as 09 00. The event has no peer and uses channel 1, the
    // one TakeReceived gives to control packets.
    const unsigned char bytes[2] = {static_cast<unsigned char>(type), static_cast<unsigned char>(type >> 8)};
    QueueEvent(DPWrapper::CreatePacketEvent(nullptr, 1, bytes, 2, 0));
}

DPPeerJingle* DPProviderJingle::AddPeer(std::shared_ptr<CTunnelStream> stream, const std::string& jid) {
    CTunnelStream* key = stream.get();
    auto peer = std::make_unique<DPPeerJingle>(std::move(stream), jid);
    DPPeerJingle* made = peer.get();
    if (m_bJoining.load()) m_bJoinAnswered = true;
    // Tables and connect event change under one lock; otherwise Pump could find the peer by its
    // stream and queue its packets ahead of its connect event.
    std::lock_guard<std::mutex> guard(m_lock);
    m_made.push_back(std::move(peer));
    m_peersByStream[key] = made;
    m_peersByJid[jid] = made;
    m_events.push_back(DPWrapper::CreateConnectEvent(made));
    return made;
}

DPPeerJingle* DPProviderJingle::GetPeer(CTunnelStream* stream) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_peersByStream.find(stream);
    return found != m_peersByStream.end() ? found->second : nullptr;
}

// Disconnecting erases just the stream entry, so a peer that has gone is still found by its JID
// until a new one with that JID replaces it.
DPPeerJingle* DPProviderJingle::GetPeer(const std::string& jid) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_peersByJid.find(jid);
    return found != m_peersByJid.end() ? found->second : nullptr;
}

void DPProviderJingle::TakeReceived(DPPeerJingle* peer) {
    while (DP_Packet* packet = peer->GetFrontControlPacket())
        m_events.push_back(DPWrapper::CreatePacketEvent(peer, 1, packet));
    while (DP_Packet* packet = peer->GetFrontPacket())
        m_events.push_back(DPWrapper::CreatePacketEvent(peer, 0, packet));
}

void DPProviderJingle::DisconnectPeer(DPPeerJingle* peer) {
    if (peer == nullptr) return;
    std::lock_guard<std::mutex> guard(m_lock);
    DisconnectPeerLocked(peer);
}

void DPProviderJingle::DisconnectPeerLocked(DPPeerJingle* peer) {
    // The stream closed after these arrived; once the peer is out of the stream table the pump
    // would no longer look at its queues.
    TakeReceived(peer);
    m_events.push_back(DPWrapper::CreateDisconnectEvent(peer));
    for (auto it = m_peersByStream.begin(); it != m_peersByStream.end();) {
        if (it->second == peer) {
            peer->Drop();
            peer->DropStream();
            it = m_peersByStream.erase(it);
        } else {
            ++it;
        }
    }
}

void DPProviderJingle::Disconnect() {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& entry : m_peersByStream) {
        entry.second->Drop();
        m_events.push_back(DPWrapper::CreateDisconnectEvent(entry.second));
    }
}

bool DPProviderJingle::Pump(DP_Event& event) {
    // Runs outside the lock: a call from in there to a provider method that locks would deadlock.
    m_xmpp.Pump();
    bool more = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const uint32_t now = m_context->Ticks();
        // Collected first, because DisconnectPeerLocked erases from the map this loop walks.
        std::vector<DPPeerJingle*> ended;
        for (auto& entry : m_peersByStream) {
            TakeReceived(entry.second);
            if (entry.second->DropIfCloseOverdue(now))
                DPWrapper::NetworkLog("A peer that took nothing for %u ms after its disconnect was closed",
                                      DPPeerJingle::CLOSE_FLUSH_LIMIT);
            if (entry.second->RemoteEndOverdue(now)) ended.push_back(entry.second);
        }
        // Closed by the other side, whose stream has had its time to bring the rest.
        for (DPPeerJingle* peer : ended) {
            DisconnectPeerLocked(peer);
            DPWrapper::NetworkLog("Peer disconnected %u ms after its close notice", DPPeerJingle::REMOTE_END_LIMIT);
        }
        if (!m_events.empty()) {
            // Only the event itself is freed here; its packet passes to the caller with the copy.
            DP_Event* front = m_events.front();
            m_events.pop_front();
            event = *front;
            delete front;
        }
        // Tells whether more events wait, not whether this call delivered one: with a single event
        // queued, it is handed out and the result is false.
        more = !m_events.empty();
    }
    // Has to come after the locked block, since ShouldRefreshRooms takes m_lock again through
    // Version.
    if (ShouldRefreshRooms()) {
        const uint32_t now = m_context->Ticks();
        m_xmpp.RefreshRooms();
        // 0 would mean no refresh was ever due: a sum at the clock's wrap point waits a tick more.
        m_nextRefresh = now + REFRESH_INTERVAL;
        if (m_nextRefresh == 0) m_nextRefresh = 1;
        // Signed, so that nothing is cleared in the first 15 seconds of the clock.
        const int64_t cutoff = static_cast<int64_t>(now) - static_cast<int64_t>(ROOM_LIFETIME);
        // At 20000 ms the cutoff is 5000; at 10000 it is -5000 and the call is left out. The
        // lifetime spans three refresh intervals, which leaves room for a missed listing.
        if (cutoff > 0) {
            if (lua_State* L = m_context->Lua()) {
                lua_getglobal(L, "clearSessionsBefore");
                lua_pushnumber(L, static_cast<lua_Number>(cutoff));
                if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
                    DPWrapper::NetworkLog("clearSessionsBefore failed: %s", lua_tostring(L, -1));
                    lua_pop(L, 1);
                }
            }
        }
    }
    return more;
}

void DPProviderJingle::FailJoin(const char* reason) {
    DPWrapper::NetworkLog("Connection to host failed: %s", reason);
    QueueRefusal(9);
}

void DPProviderJingle::OnLobbyLost() {
    // The exchange tests and sets in one step, so two threads reporting the loss cannot both fail
    // the join. Without a join the flag is left untouched.
    if (!m_bJoining.load() || m_bJoinAnswered.exchange(true)) return;
    FailJoin("the connection to the lobby server was lost");
}

void DPProviderJingle::Close() {
    // A close asked for by the session layer is no failure of the join.
    m_bJoinAnswered = true;
    if (!m_xmpp.Started() || m_xmpp.IsClosed()) {
        m_bConnected = false;
        m_xmpp.UnInit();
        return;
    }
    m_xmpp.Disconnect();
    // The sign-out finishes on the network thread; its end is awaited by joining it.
    m_xmpp.UnInit();
    // Cleared once the network thread is gone, so nothing that thread did on its way out can leave
    // it set.
    m_bConnected = false;
}

void DPProviderJingle::RequestSessionDetails(int session) {
    lua_State* L = m_context->Lua();
    std::string jid;
    if (L != nullptr && netSessionString(L, session, "jid", jid)) m_xmpp.RequestRoomDetails(jid);
}

bool DPProviderJingle::ShouldRefreshRooms() {
    const uint32_t now = m_context->Ticks();
    return m_nextRefresh > 0 && quTicksBefore(m_nextRefresh, now) && m_session == -1 && !Version().empty();
}

namespace {

// mp_sessions_jid[key] as an index; 0 when absent or not a number.
int SessionIndexOf(lua_State* L, const std::string& key) {
    lua_getglobal(L, "mp_sessions_jid");
    int index = 0;
    if (lua_istable(L, -1)) {
        lua_pushlstring(L, key.data(), key.size());
        lua_gettable(L, -2);
        if (lua_type(L, -1) == LUA_TNUMBER) {
            const lua_Number value = lua_tonumber(L, -1);
            // Converting a double outside int's range is undefined in C++. NaN fails both
            // comparisons, so it too gives index 0.
            if (value >= -2147483648.0 && value < 2147483648.0) index = static_cast<int>(value);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return index;
}

void CallBuildGameList(lua_State* L) {
    lua_getglobal(L, "connectionBuildGameList");
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
        DPWrapper::NetworkLog("connectionBuildGameList failed: %s", lua_tostring(L, -1));
        lua_pop(L, 1);
    }
}

} // namespace

void DPProviderJingle::AddRoom(const MucRoomsInfo& entry) {
    lua_State* L = m_context->Lua();
    if (L == nullptr) return;
    const std::string& key = entry.jid;
    int index = SessionIndexOf(L, key);
    if (index == 0) {
        index = netSessionCount(L) + 1;
        netSessionCreate(L, index);
        netSessionSetString(L, index, "jid", key.data(), key.size());
        lua_getglobal(L, "mp_sessions_jid");
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            // lua_setglobal pops one reference to the new table; the other stays on the stack for
            // the lua_settable below.
            lua_pushvalue(L, -1);
            lua_setglobal(L, "mp_sessions_jid");
        }
        lua_pushlstring(L, key.data(), key.size());
        lua_pushinteger(L, index);
        lua_settable(L, -3);
        lua_pop(L, 1);
        DPWrapper::NetworkLog("Added to filtered game list: \"%s\"",
                              static_cast<const char*>(quTextForLog(entry.name.data(), entry.name.size(), 64)));
    }
    // A JID "room@server" gives "room"; without an '@' the whole key is kept, as find returns
    // npos.
    const std::string node = key.substr(0, key.find('@'));
    const std::string version = xmppRoomVersion(node);
    netSessionSetString(L, index, "name", entry.name.data(), entry.name.size());
    netSessionSetNumber(L, index, "type", 2);
    netSessionSetString(L, index, "version", version.data(), version.size());
    // Same clock as the cutoff Pump passes to clearSessionsBefore, and renewed with each listing
    // of the room.
    netSessionSetNumber(L, index, "updated_at", m_context->Ticks());
    RequestSessionDetails(index);
}

void DPProviderJingle::ApplyRoomDetails(const MucRoomDetails& details) {
    lua_State* L = m_context->Lua();
    if (L == nullptr) return;
    const int index = SessionIndexOf(L, details.jid);
    if (index != 0) {
        double flags = 0;
        netSessionNumber(L, index, "flags", flags);
        // A missing, negative or too large value counts as 0. With flags 5, a password gives 5 | 2
        // = 7.
        const int64_t bits = flags >= 0 && flags < 4294967296.0 ? static_cast<int64_t>(flags) : 0;
        netSessionSetString(L, index, "description", details.description.data(), details.description.size());
        netSessionSetNumber(L, index, "players", details.count);
        netSessionSetNumber(L, index, "flags", static_cast<double>(bits | (details.passwordProtected ? 2 : 0)));
        netSessionSetString(L, index, "sessionIDString", details.jid.data(), details.jid.size());
    }
    CallBuildGameList(L);
}

void DPProviderJingle::SetRoomMemberCount(const std::string& roomJid, int count) {
    lua_State* L = m_context->Lua();
    if (L == nullptr) return;
    const int index = SessionIndexOf(L, roomJid);
    // A count does not add a room: an unknown one is ignored, and unlike in ApplyRoomDetails the
    // game list is not rebuilt here.
    if (index < 1) return;
    netSessionSetNumber(L, index, "players", count);
}
