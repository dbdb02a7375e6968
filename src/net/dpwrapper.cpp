/*
 * Runs one multiplayer session over a transport provider and keeps the player list that host and
 * clients share. Callers pick a provider, call Open until it stops answering "connecting", create
 * their player, then pump events and exchange game packets through Send and Receive. Provider
 * events enter at HandleEvent, which routes connections, losses, control packets (channel 1) and
 * game packets (channel 0) to their handlers. The host checks join requests, gives out ids and
 * forwards game packets between clients, while a client follows the host's answers through
 * m_state. Peers belong to the provider, so each pointer to one must be cleared before that
 * provider is deleted. Connections still joining are tracked in m_pending and wrong passwords by
 * address in m_guesses, and both are bounded by m_limits.
 */
#include "net/dpwrapper.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuTicks.h"
#include "core/QuUtil.h"
#include "net/dppeerlog.h"
#include "net/dpproviderenet.h"
#include "net/dpproviderjingle.h"
#include "net/netcontext.h"

// Shared by every wrapper in the process: opened when the first line is written, closed by the
// destructor of the last instance that s_instances counts.
FILE* DPWrapper::LOG_FILE = nullptr;
int DPWrapper::s_instances = 0;

namespace {

// Low byte first, by shifts, so the wire bytes are the same whatever the machine's own byte order:
// 0x01020304 becomes 04 03 02 01. The unsigned copy makes negative values well defined, so -1
// becomes four FF bytes.
void PutI32(unsigned char* at, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
    at[2] = static_cast<unsigned char>(v >> 16);
    at[3] = static_cast<unsigned char>(v >> 24);
}

// Undoes PutI32. Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top
// byte of 0x80 or more would be shifted into the sign bit.
int32_t GetI32(const unsigned char* at) {
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                                static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}

// A 64-byte text field: exactly 64 bytes of text carry no terminator.
std::string FieldText(const unsigned char* field) {
    // The search stops at 64 bytes, so a full field never runs on into the field behind it. "abc"
    // followed by zeros gives length 3.
    const void* end = std::memchr(field, 0, 64);
    const size_t length = end != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(end) - field) : 64;
    return std::string(reinterpret_cast<const char*>(field), length);
}

// At most 31 bytes are copied into a zeroed array, so the result is always terminated; a longer
// name is cut and a null one becomes empty.
void CopyName(char (&to)[32], const char* from) {
    std::memset(to, 0, sizeof to);
    if (from != nullptr) std::strncpy(to, from, sizeof to - 1);
}

// Bytes of a control packet by type: the type word and its payload.
unsigned long ControlPacketSize(uint16_t type) {
    // These are the least sizes HandlePacket accepts before it reads a payload, so a handler that
    // reads a new field needs its type listed here. 6 is the type word plus one 32-bit id; the
    // types left to the default carry nothing but the type word.
    switch (type) {
    case DPWrapper::PKT_SESSION_DETAILS:
    case DPWrapper::PKT_JOIN_REQUEST:
    case DPWrapper::PKT_PLAYER_INFO:
    case DPWrapper::PKT_CLIENT_INFO:
        return 2 + DPWrapper::INFO_BLOCK_SIZE;
    case DPWrapper::PKT_CLIENT_INFO_ACK:
    case DPWrapper::PKT_JOIN_ACCEPTED:
    case DPWrapper::PKT_PLAYER_REMOVED:
        return 6;
    default:
        return 2;
    }
}

// A text from another machine, as one safe piece of a log line.
std::string LogText(const char* text) {
    const CString shown = quTextForLog(text, text != nullptr ? std::strlen(text) : 0, 64);
    return std::string(static_cast<const char*>(shown));
}

// A number of the options within its bounds; the default outside them.
int OptionNumber(const char* key, int defaultValue, int least, int most) {
    // A value out of bounds is not moved to the nearest bound: 500 for an option limited to 1 to
    // 100 gives the default, not 100.
    const int value = KVGetPrivateProfileNumber("Multiplayer", key, defaultValue);
    return value >= least && value <= most ? value : defaultValue;
}

// An option in seconds as milliseconds, within its bounds.
uint32_t OptionMs(const char* key, int defaultSeconds, int least, int most) {
    // The largest bound used, 86400 s, gives 86,400,000 ms, which fits well within 32 bits.
    return static_cast<uint32_t>(OptionNumber(key, defaultSeconds, least, most)) * 1000u;
}

// More than span ms since `since`.
bool Passed(uint32_t now, uint32_t since, uint32_t span) { return quTicksElapsed(now, since) > span; }

} // namespace

// The lower bounds matter. With zero spare connections KeepRoomForJoins would drop each machine as
// it arrives, and with zero joining per address every connection would be refused. A zero password
// lockout is allowed and means that no address is locked.
DPPeerLimits DPPeerLimits::FromOptions() {
    DPPeerLimits limits;
    limits.joinDeadlineMs = OptionMs("Join Deadline", 30, 5, 3600);
    limits.passwordTries = OptionNumber("Password Tries", limits.passwordTries, 1, 100);
    limits.passwordDelayMs = OptionMs("Password Delay", 2, 0, 600);
    limits.passwordLockoutMs = OptionMs("Password Lockout", 300, 0, 86400);
    limits.logLines = OptionNumber("Peer Log Lines", limits.logLines, 0, 100000);
    limits.spareConnections = OptionNumber("Spare Connections", limits.spareConnections, 1, 1000);
    limits.joiningPerAddress = OptionNumber("Joining Per Address", limits.joiningPerAddress, 1, 64);
    return limits;
}

// -- Packets and events.

DP_Packet::DP_Packet(const unsigned char* source, unsigned long length, unsigned int packetFlags)
    : flags(packetFlags), data(new unsigned char[length > 0 ? length : 1]), size(length), filled(0) {
    // Without a source the buffer holds undefined bytes and filled stays 0, so the maker has to
    // write all of it. At least one byte is allocated even for an empty packet, so data is never
    // null.
    if (source != nullptr) {
        if (length > 0) std::memcpy(data, source, length);
        filled = length;
    }
}

DP_Packet::~DP_Packet() { delete[] data; }

bool DP_Packet::Append(const unsigned char* source, unsigned long length) {
    // The length is compared with the room left, because filled + length could wrap around for a
    // huge length. With size 10 and filled 8, 2 bytes fit and 3 are refused.
    if (source == nullptr || length > size - filled) return false;
    if (length > 0) std::memcpy(data + filled, source, length);
    filled += length;
    return true;
}

// The event is allocated here and belongs to the caller. Its channel is set to 1, the control
// channel, although no packet comes with it.
DP_Event* DPWrapper::CreateConnectEvent(IDPPeer* peer) {
    DP_Event* event = new DP_Event;
    event->kind = DP_Event::CONNECT;
    event->peer = peer;
    event->channel = 1;
    return event;
}

DP_Event* DPWrapper::CreateDisconnectEvent(IDPPeer* peer) {
    DP_Event* event = CreateConnectEvent(peer);
    event->kind = DP_Event::DISCONNECT;
    return event;
}

// The packet pointer is handed over, not copied: the event's receiver has to free it.
DP_Event* DPWrapper::CreatePacketEvent(IDPPeer* peer, char channel, DP_Packet* packet) {
    DP_Event* event = new DP_Event;
    event->kind = DP_Event::PACKET;
    event->peer = peer;
    event->channel = static_cast<uint8_t>(channel);
    event->packet = packet;
    return event;
}

// Unlike the overload above, this one copies the bytes, so the caller keeps its own buffer.
DP_Event* DPWrapper::CreatePacketEvent(IDPPeer* peer, char channel, const unsigned char* data, unsigned long length,
                                       unsigned int flags) {
    return CreatePacketEvent(peer, channel, new DP_Packet(data, length, flags));
}

// Makes a control packet: the type, low byte first as HandlePacket reads it, then the payload. A
// length without data gives a payload of zeros, so no undefined bytes go out. The caller owns the
// result until it is handed to a peer's Send.
DP_Packet* DPWrapper::build_packet(unsigned short type, const unsigned char* data, unsigned long length, int flags) {
    // The bytes are written straight into data, so filled stays 0 and Complete() answers false for
    // such a packet; its length is in size.
    DP_Packet* packet = new DP_Packet(nullptr, length + 2, static_cast<unsigned>(flags));
    packet->data[0] = static_cast<unsigned char>(type);
    packet->data[1] = static_cast<unsigned char>(type >> 8);
    if (length != 0 && data != nullptr)
        std::memcpy(packet->data + 2, data, length);
    else if (length != 0)
        std::memset(packet->data + 2, 0, length);
    return packet;
}

// Makes a game packet: sender id at byte 0, receiver id at byte 4, then the game's bytes.
// HandleGamePacket routes by these two ids and Receive strips them off again.
DP_Packet* DPWrapper::build_peer_packet(int from, int to, const unsigned char* data, unsigned long length, int flags) {
    DP_Packet* packet = new DP_Packet(nullptr, length + GAME_HEADER_SIZE, static_cast<unsigned>(flags));
    PutI32(packet->data, from);
    PutI32(packet->data + 4, to);
    if (length != 0 && data != nullptr)
        std::memcpy(packet->data + GAME_HEADER_SIZE, data, length);
    else if (length != 0)
        std::memset(packet->data + GAME_HEADER_SIZE, 0, length);
    return packet;
}

// -- Life cycle.

DPWrapper::DPWrapper(CNetContext* context)
    : m_context(context != nullptr ? context : &CNetContext::Default()), m_session(-1), m_provider(nullptr),
      m_serverPeer(nullptr), m_state(STATE_IDLE), m_bIsHost(0), m_ownId(0), m_providerId(DP_PROVIDER_NONE),
      m_localPlayerId(-1) {
    ++s_instances;
    SetLimits(DPPeerLimits::FromOptions());
    SDL_Log("Creating DPWrapper");
}

DPWrapper::~DPWrapper() {
    SDL_Log("Deallocating dpwrapper");
    // Only the records are deleted here; nobody is told and no peer is touched, since the peers go
    // with the provider below.
    DestroyPlayers();
    m_serverPeer = nullptr;
    // The provider made the peers and releases every one of them with itself.
    delete m_provider;
    // Game packets that arrived but were never fetched with Receive are still owned by the queue.
    for (DP_Packet* packet : m_incoming)
        delete packet;
    // Setting the pointer to null lets a wrapper made later open a log again instead of writing to
    // a closed file.
    if (--s_instances == 0 && LOG_FILE != nullptr) {
        std::fclose(LOG_FILE);
        LOG_FILE = nullptr;
    }
}

// Must run before a provider is deleted, as everything cleared here points at its peers.
// m_peerKeys is indexed by the pointer itself, so a stale entry could give a new peer at the same
// memory the address of an old one.
void DPWrapper::ForgetPeers() {
    for (DP_Player* player : m_players)
        player->peer = nullptr;
    m_serverPeer = nullptr;
    m_pending.clear();
    m_departed.clear();
    m_peerKeys.clear();
}

// The log budget is handed on at the same time, so limits changed later must come through here and
// not be written into m_limits directly.
void DPWrapper::SetLimits(const DPPeerLimits& limits) {
    m_limits = limits;
    dppeerlog::SetBudget(limits.logLines, DPPeerLimits::LOG_WINDOW_MS);
}

// Gives the text under which a machine's guesses, joining connections and log lines are counted.
// It is asked of the peer once and then remembered until ForgetKeys, so every count for one
// connection uses the same key. Machines without an address all share one key and therefore one
// set of limits.
std::string DPWrapper::PeerKey(IDPPeer* peer) {
    if (peer == nullptr) return "an unknown machine";
    auto found = m_peerKeys.find(peer);
    if (found != m_peerKeys.end()) return found->second;
    char address[128] = {};
    peer->GetLimitAddress(address, sizeof address);
    std::string key = address[0] != 0 ? LogText(address) : std::string("a machine without an address");
    m_peerKeys[peer] = key;
    return key;
}

// Takes the peer off the join deadline: it has become a player, or its connection is going away.
void DPWrapper::ForgetPending(IDPPeer* peer) {
    m_pending.erase(
        std::remove_if(m_pending.begin(), m_pending.end(), [&](const Pending& p) { return p.peer == peer; }),
        m_pending.end());
}

// Tells a late game packet of a player who has just left from one with a made-up sender. Peer and
// id must both match. Entries past the grace time simply stop matching; they are erased when the
// list is full or when the peer connects again.
bool DPWrapper::JustDeparted(IDPPeer* peer, int32_t id) const {
    if (peer == nullptr) return false;
    const uint32_t now = m_context->Ticks();
    return std::any_of(m_departed.begin(), m_departed.end(), [&](const Departed& d) {
        return d.peer == peer && d.id == id && !Passed(now, d.since, DEPARTED_GRACE_MS);
    });
}

// The address's log budget stays: a machine that connects again goes on with what is left of it.
void DPWrapper::ForgetKeys(IDPPeer* peer) { m_peerKeys.erase(peer); }

// The records indexed by the pointer go first, and the peer is not used again after Drop.
void DPWrapper::DropPeer(IDPPeer* peer) {
    if (peer == nullptr) return;
    ForgetPending(peer);
    ForgetKeys(peer);
    peer->Drop();
}

void DPWrapper::DropJoining(IDPPeer* peer) {
    // One accepted that never made its player holds an id: it goes, and the others are told.
    const DP_Player* player = GetPlayer(peer);
    const int32_t id = player != nullptr ? player->id : 0;
    DropPeer(peer);
    if (player != nullptr) DestroyPlayer(id);
}

void DPWrapper::DropIdleConnections() {
    if (!m_bIsHost || m_pending.empty()) return;
    const uint32_t now = m_context->Ticks();
    // Collected first, because DropJoining erases from m_pending and would break a walk over it.
    std::vector<IDPPeer*> late;
    for (const Pending& pending : m_pending) {
        // Strictly more than the deadline: at 30 s a connection is still kept at 30000 ms and goes
        // at 30001.
        if (Passed(now, pending.since, m_limits.joinDeadlineMs)) late.push_back(pending.peer);
    }
    for (IDPPeer* peer : late) {
        // Logged before the drop, which forgets the peer's key.
        NetworkLog("Dropped the connection from %s: no join within %u s", PeerKey(peer).c_str(),
                   m_limits.joinDeadlineMs / 1000);
        DropJoining(peer);
    }
}

// Counts connections that have not yet sent their client info; those of machines already playing
// have left m_pending and do not weigh here.
size_t DPWrapper::JoiningFrom(const std::string& key) const {
    return static_cast<size_t>(
        std::count_if(m_pending.begin(), m_pending.end(), [&](const Pending& p) { return p.key == key; }));
}

// Answers true only when the connection that just arrived is the one given up, so the caller must
// not send to it any more. Another connection may have been dropped when the answer is false.
bool DPWrapper::KeepRoomForJoins(IDPPeer* arrived, uint32_t now) {
    // With 8 spare places, the ninth pending connection is the first to cost somebody a place. The
    // check runs after each arrival, so one drop is enough.
    if (m_pending.size() <= static_cast<size_t>(m_limits.spareConnections)) return false;
    // The address with the most (on a tie the one whose connection came first) gives up its
    // oldest: a machine joining alone from its address goes last.
    const Pending* oldest = nullptr;
    size_t most = 0;
    for (const Pending& pending : m_pending) {
        const size_t count = JoiningFrom(pending.key);
        // m_pending is in order of arrival and only a larger count replaces the choice, so the
        // first entry of the busiest address wins. For A, B, B the walk picks A with 1, then the
        // first B with 2, and the second B changes nothing.
        if (count > most) {
            most = count;
            oldest = &pending;
        }
    }
    if (oldest == nullptr) return false;
    // Copied out, because DropJoining erases the entry that oldest points to.
    IDPPeer* peer = oldest->peer;
    const std::string key = oldest->key;
    if (dppeerlog::FirstInWindow("spare connections", key, now)) {
        // Charges the line to the address that loses its connection, not to the machine whose
        // arrival is being handled.
        dppeerlog::Scope scope(key, m_context);
        NetworkLog("Dropped the oldest connection from %s: the spare places are held by machines still joining, %zu of "
                   "them from there",
                   key.c_str(), most);
    }
    DropJoining(peer);
    return peer == arrived;
}

// Returns the name asked for, or the same name with the first free number from 2 on. An empty name
// is returned as it is and may be held by several players.
std::string DPWrapper::UniqueName(const std::string& asked, const DP_Player* self) const {
    auto taken = [&](const std::string& name) {
        for (const DP_Player* player : m_players) {
            // Case is ignored, so "Anna" and "anna" count as the same name; the player itself is
            // left out, or it could never keep its own name.
            if (player != self && SDL_strcasecmp(player->name, name.c_str()) == 0) return true;
        }
        return false;
    };
    if (asked.empty() || !taken(asked)) return asked;
    for (int number = 2; number <= MAX_PLAYER_ID + 1; ++number) {
        // Appended rather than a literal plus a string: GCC's -O3 takes that for an overlapping copy.
        const std::string suffix = std::string(" ").append(std::to_string(number));
        // The text is shortened so that the suffix survives CopyName: of the 31 usable bytes " 2"
        // takes 2, which leaves 29 for the name. Without this, a long name would lose its number
        // and be a duplicate again.
        const std::string name = asked.substr(0, sizeof(DP_Player::name) - 1 - suffix.size()) + suffix;
        if (!taken(name)) return name;
    }
    return asked;
}

void DPWrapper::SetProvider(DP_ProviderID id) {
    // Asking for the provider already in use keeps it and its connections. An id with no provider
    // object leaves m_provider null.
    if (id == m_providerId) return;
    IDPProvider* provider = nullptr;
    if (id == DP_PROVIDER_ENET) provider = new DPProviderEnet(m_context);
    if (id == DP_PROVIDER_JINGLE) provider = new DPProviderJingle(m_context);
    SetProvider(id, provider);
}

// Takes ownership of the provider. The old one is closed, then the pointers to its peers are
// forgotten, and only then is it deleted.
void DPWrapper::SetProvider(DP_ProviderID id, IDPProvider* provider) {
    if (m_provider != nullptr) {
        m_provider->Close();
        ForgetPeers();
        delete m_provider;
    }
    m_providerId = id;
    m_provider = provider;
}

// -- Connection.

int DPWrapper::InitializeConnection(int session, const char* version, unsigned flags) {
    if (m_provider == nullptr) return DP_LOST;
    m_provider->SetVersion(version);
    // Bit 2 marks the host. Nothing listens yet; that starts in Open with the same bit set.
    if (flags & 2) {
        m_bIsHost = 1;
        return DP_OK;
    }
    // Without a session, or when already connected, there is nothing to start, and neither the
    // state nor the player list is changed.
    if (session == -1 || m_provider->IsConnected()) return DP_OK;
    m_session = session;
    DestroyPlayers();
    // Connecting ahead of the join (an address given, the password not yet): the request waits
    // for Open, so that it carries the password the player gives.
    m_bJoinAsked = 0;
    m_bHostLeft = 0;
    m_provider->Connect(session, "");
    m_bIsHost = 0;
    m_state = STATE_CONNECTING;
    return DP_CONNECTING;
}

// A host calls this once to listen. A joining machine calls it again and again: each call handles
// at most one event and then reports where the join stands, so DP_CONNECTING means "ask again".
// DP_LOST stays the answer until Close has reset the state.
int DPWrapper::Open(int session, unsigned flags, const char* text) {
    m_session = session;
    if (flags & 2) {
        if (m_provider != nullptr) {
            m_provider->SetRoomForJoins(m_limits.spareConnections, m_limits.joiningPerAddress);
            m_provider->Listen(session, text != nullptr ? text : "");
        }
        m_bIsHost = 1;
        if (session < 0 || m_provider == nullptr) return DP_LOST;
        // The direct provider listens at once or not at all (its port taken): a session nobody
        // can reach is not hosted.
        if (m_providerId == DP_PROVIDER_ENET && !m_provider->IsConnected()) {
            NetworkLog("Cannot listen on port %d: it is in use or cannot be opened",
                       netSessionInt(m_context->Lua(), session, "port"));
            m_bIsHost = 0;
            return DP_LOST;
        }
        return DP_OK;
    }
    if (m_provider == nullptr) return DP_LOST;
    if (m_state == STATE_LOST) return DP_LOST;
    // Set before the pump, so that a connection completed within this very call sends its join
    // request at once in OnClientConnectionComplete.
    m_bJoinAsked = 1;
    DP_Event event;
    // The event is handled before the switch, which therefore judges the state it led to.
    if (m_provider->Pump(event) || event.kind != DP_Event::NONE) HandleEvent(event);
    switch (m_state) {
    // Only an idle wrapper starts a connection. If InitializeConnection already did so, the state
    // is STATE_CONNECTING and the branch below sends the request instead.
    case STATE_IDLE:
        m_bHostLeft = 0;
        m_hostSessionName.clear();
        m_provider->Connect(session, text != nullptr ? text : "");
        m_bIsHost = 0;
        m_state = STATE_CONNECTING;
        return DP_CONNECTING;
    case STATE_LOST:
        return DP_LOST;
    case STATE_CONNECTING:
        // When the session entry lacks a name or a password nothing is sent and the state stays,
        // so the next call tries again.
        if (m_serverPeer != nullptr && SendJoinRequest(m_serverPeer)) m_state = STATE_JOIN_SENT;
        return DP_CONNECTING;
    case STATE_JOIN_SENT:
        return DP_CONNECTING;
    case STATE_ACCEPTED:
        return DP_OK;
    case STATE_WRONG_PASSWORD:
        return DP_WRONG_PASSWORD;
    case STATE_FULL:
        return DP_FULL;
    default:
        return DP_JOIN_FAILED;
    }
}

// Returns the wrapper to its idle state. The provider is deleted too, so SetProvider has to be
// called before the next session.
void DPWrapper::Close() {
    netResetSessionTables(m_context->Lua());
    DestroyPlayers();
    if (m_provider != nullptr) {
        m_provider->Close();
        m_serverPeer = nullptr;
        delete m_provider;
        m_provider = nullptr;
    }
    m_pending.clear();
    m_departed.clear();
    m_peerKeys.clear();
    // Without this, SetProvider with the same id would return early and leave the wrapper with no
    // provider.
    m_providerId = DP_PROVIDER_NONE;
    // Also leaves STATE_LOST, which otherwise stops both Open and PumpEvents.
    m_state = STATE_IDLE;
    m_serverPeer = nullptr;
    m_bJoinAsked = 0;
    m_bHostLeft = 0;
    m_bIsHost = 0;
    m_session = -1;
    m_hostSessionName.clear();
    // The ids of the last session would make the next one drop the packets that reach this
    // machine before its new player exists.
    m_ownId = 0;
    m_localPlayerId = -1;
}

bool DPWrapper::IsConnected() { return m_provider != nullptr && m_provider->IsConnected(); }

void DPWrapper::RequestSessionDetails(int session) {
    if (m_provider != nullptr) m_provider->RequestSessionDetails(session);
}

void DPWrapper::SetFlags(unsigned /*session*/, unsigned flags) {
    lua_State* L = m_context->Lua();
    // The session number passed in is not used; the entry changed is always that of m_session.
    double current = 0;
    // Only the same number is left as it stands: any other value is written over.
    if (netSessionNumber(L, m_session, "flags", current) && current == static_cast<double>(flags)) return;
    netSessionSetNumber(L, m_session, "flags", flags);
    // Bit 0x20 closes the session to new machines: with it set, AllowJoin receives false.
    if (m_provider != nullptr) m_provider->AllowJoin((flags & 0x20) == 0);
}

// -- Players.

void DPWrapper::StoreSessionPlayers() {
    // Writes the count into the session's table entry, from which SendUpdatedSession reads it for
    // the other machines.
    netSessionSetNumber(m_context->Lua(), m_session, "players", static_cast<double>(m_players.size()));
}

// On the host this makes the player and picks its id. On a client the id has already come with the
// host's acceptance, so only the name and flags are sent to the host and the local record is
// filled in.
int DPWrapper::CreatePlayer(int* id, const char* name, IDPPeer* peer, void* data, unsigned flags) {
    if (m_bIsHost) {
        int fresh = 0;
        // Takes the lowest free id: with 1, 2 and 4 in use the new player gets 3. Ids are thus
        // reused after a player leaves.
        for (int candidate = 1; candidate <= MAX_PLAYER_ID && fresh == 0; ++candidate) {
            if (GetPlayer(candidate) == nullptr) fresh = candidate;
        }
        DP_Player* player = new DP_Player;
        player->id = fresh;
        CopyName(player->name, name);
        player->session = m_session;
        player->flags = flags;
        player->userData = data;
        player->peer = peer;
        // A player without a peer is the host's own and is live at once; a remote one becomes live
        // when its client info arrives.
        player->live = peer != nullptr ? 0 : 1;
        m_players.push_back(player);
        StoreSessionPlayers();
        if (id != nullptr) *id = fresh;
        // Bit 1 marks the player of this machine. HandleGamePacket compares the receiver of each
        // packet with the id kept here.
        if (flags & 1) m_localPlayerId = fresh;
        return DP_OK;
    }
    if (m_serverPeer == nullptr) {
        SDL_Log("Invalid create player settings");
        return DP_OK;
    }
    char address[64] = {};
    m_serverPeer->GetAddress(address, sizeof address);
    SendInfo(m_serverPeer, PKT_CLIENT_INFO, m_ownId, name, address, flags);
    // The record is normally there already, because the host sends the player list before the
    // acceptance.
    if (DP_Player* player = GetPlayer(m_ownId)) {
        CopyName(player->name, name);
        player->session = m_session;
        player->flags = flags;
        player->userData = data;
        player->peer = m_serverPeer;
        player->live = 0;
    }
    if (id != nullptr) *id = m_ownId;
    // From here on, game packets addressed to other players are no longer queued on this machine.
    m_localPlayerId = m_ownId;
    return DP_OK;
}

// Records a player the host has told about. The session's player count is not written here; on a
// client it comes with the session details.
int DPWrapper::AddPlayer(int id, const char* name, const char* address, unsigned flags, IDPPeer* peer) {
    DP_Player* player = new DP_Player;
    player->id = id;
    CopyName(player->name, name);
    CopyName(player->address, address);
    player->session = m_session;
    player->flags = flags;
    player->peer = peer;
    m_players.push_back(player);
    return DP_OK;
}

// Removes the record and tells the remaining peers. On a client every record made from the host's
// list has the host as its peer, so the same loop reports the removal to the host.
int DPWrapper::DestroyPlayer(int id) {
    bool removed = false;
    for (auto it = m_players.begin(); it != m_players.end();) {
        DP_Player* player = *it;
        if (player->id != id) {
            ++it;
            continue;
        }
        // Only the host ends the connection of a removed player; on a client that peer is the host
        // itself and must stay.
        if (m_bIsHost && player->peer != nullptr) {
            ForgetPending(player->peer);
            player->peer->Disconnect();
        }
        delete player;
        // erase returns the following element, so the walk goes on without skipping one.
        it = m_players.erase(it);
        removed = true;
        StoreSessionPlayers();
    }
    if (removed) {
        for (DP_Player* player : m_players) {
            if (player->peer == nullptr) continue;
            SendId(player->peer, PKT_PLAYER_REMOVED, id);
            SDL_Log("Send player destory packet\n");
        }
    }
    return DP_OK;
}

// Frees the records silently: no removal packets are sent and no connection is ended, unlike
// DestroyPlayer for each id.
void DPWrapper::DestroyPlayers() {
    for (DP_Player* player : m_players)
        delete player;
    m_players.clear();
}

DP_Player* DPWrapper::GetPlayer(int id) {
    for (DP_Player* player : m_players) {
        if (player->id == id) return player;
    }
    return nullptr;
}

// A null peer matches the first record without one, which on the host is its own player, so
// callers test for null first. On a client many records share the host's peer and the first of
// them is returned.
DP_Player* DPWrapper::GetPlayer(IDPPeer* peer) {
    for (DP_Player* player : m_players) {
        if (player->peer == peer) return player;
    }
    return nullptr;
}

int DPWrapper::LivePlayersCount() const {
    return static_cast<int>(
        std::count_if(m_players.begin(), m_players.end(), [](const DP_Player* p) { return p->live; }));
}

int DPWrapper::EnumPlayers(EnumPlayersCallback callback, void* user, unsigned /*flags*/) {
    // A copy, so a callback that changes the list cannot pull it from under the walk.
    std::vector<DP_Player> players;
    for (const DP_Player* player : m_players)
        players.push_back(*player);
    for (const DP_Player& player : players) {
        // Players without a name are passed over, such as one accepted whose client info has not
        // arrived. The name points into the local copy and is valid only during the callback.
        if (player.name[0] != 0 && callback != nullptr) callback(player.id, 1, player.name, player.flags, user);
    }
    return DP_OK;
}

int DPWrapper::EnumConnections(EnumConnectionsCallback callback, void* user, unsigned /*flags*/) {
    if (callback != nullptr) {
        callback(DP_PROVIDER_ENET, "", "", user);
        callback(DP_PROVIDER_JINGLE, "", "", user);
    }
    return 0;
}

// -- Control packets.

void DPWrapper::SendInfo(IDPPeer* peer, uint16_t type, int32_t id, const char* first, const char* second,
                         uint32_t last) {
    // The layout shared by all info packets: id at 0, first text at 4, second text at 68, last
    // number at 132. The zeroed block ends short texts; one of 64 bytes or more fills its field
    // without a terminator, which FieldText allows for.
    unsigned char block[INFO_BLOCK_SIZE] = {};
    PutI32(block, id);
    if (first != nullptr) std::memcpy(block + 4, first, std::min<size_t>(std::strlen(first), 64));
    if (second != nullptr) std::memcpy(block + 68, second, std::min<size_t>(std::strlen(second), 64));
    PutI32(block + 132, static_cast<int32_t>(last));
    peer->Send(build_packet(type, block, sizeof block, 0x200), 1);
}

void DPWrapper::SendId(IDPPeer* peer, uint16_t type, int32_t id) {
    unsigned char word[4];
    PutI32(word, id);
    peer->Send(build_packet(type, word, sizeof word, 0x200), 1);
}

bool DPWrapper::SendJoinRequest(IDPPeer* peer) {
    lua_State* L = m_context->Lua();
    std::string name, password;
    // If either entry is missing nothing is sent, and the caller keeps its state.
    if (!netSessionString(L, m_session, "name", name) || !netSessionString(L, m_session, "password", password))
        return false;
    // The password travels as the second text, at payload byte 68, where JoinCheck reads it.
    SendInfo(peer, PKT_JOIN_REQUEST, m_session, name.c_str(), password.c_str(), 0);
    return true;
}

void DPWrapper::SendAllPlayers(IDPPeer* peer, int flags) {
    for (const DP_Player* player : m_players) {
        unsigned char block[INFO_BLOCK_SIZE] = {};
        PutI32(block, player->id);
        // Names and addresses in the list were cut to 31 bytes by CopyName, so they fit their
        // 64-byte fields with zeros behind them.
        std::memcpy(block + 4, player->name, std::strlen(player->name));
        std::memcpy(block + 68, player->address, std::strlen(player->address));
        PutI32(block + 132, static_cast<int32_t>(player->flags));
        peer->Send(build_packet(PKT_PLAYER_INFO, block, sizeof block, flags), 1);
        SDL_Log("PLAYER: %d %s\n", player->id, LogText(player->name).c_str());
    }
}

// Sends the player list and the session details to one peer, or to every player's peer when the
// argument is null.
void DPWrapper::SendUpdatedSession(IDPPeer* peer) {
    double players = 0;
    netSessionNumber(m_context->Lua(), m_session, "players", players);
    // Checked before the conversion, since a double outside the integer's range must not be
    // converted. Negative numbers, NaN and anything from a million up are sent as 0.
    const uint32_t count = players > 0 && players < 1e6 ? static_cast<uint32_t>(players) : 0;
    // The session's name goes in the details' name field, which a client joined by address has
    // no other way to learn (it listed the session under the address it typed).
    std::string name;
    if (!m_bIsHost || !netSessionString(m_context->Lua(), m_session, "name", name)) name.clear();
    auto sendTo = [&](IDPPeer* to) {
        SendAllPlayers(to, 0x200);
        SendInfo(to, PKT_SESSION_DETAILS, 0, name.c_str(), nullptr, count);
        SDL_Log("Send metadata packet\n");
    };
    if (peer != nullptr) {
        sendTo(peer);
        return;
    }
    std::vector<IDPPeer*> peers;
    for (const DP_Player* player : m_players) {
        if (player->peer != nullptr) peers.push_back(player->peer);
    }
    for (IDPPeer* to : peers)
        sendTo(to);
}

void DPWrapper::JoinCheck(DP_Event& event, const unsigned char* payload) {
    if (!m_bIsHost) {
        if (event.peer != nullptr) event.peer->Send(build_packet(PKT_JOIN_REQUEST, nullptr, 0, 0x200), 1);
        return;
    }
    lua_State* L = m_context->Lua();
    std::string password;
    if (!netSessionString(L, m_session, "password", password)) return;
    // Bit 0x02 of the session's flags asks for the password; without it every request is accepted
    // unread.
    const bool required = (netSessionInt(L, m_session, "flags") & 0x02) != 0;
    if (!required) {
        OnAcceptClientConnection(event);
        return;
    }
    // A request carries at most 64 bytes of password, so the host's own is cut alike: one of 70
    // characters is matched by its first 64.
    const bool right = FieldText(payload + 68) == password.substr(0, 64);
    if (event.peer == nullptr || GetPlayer(event.peer) != nullptr) {
        // A player of the session asking again is no guesser.
        if (right)
            OnAcceptClientConnection(event);
        else
            OnRejectClientConnection(event);
        return;
    }
    // Guesses are counted by address: a guesser gains nothing by connecting anew.
    const std::string key = PeerKey(event.peer);
    // The first request from an address creates its entry, with no failures and no lock.
    Guesses& guesses = m_guesses[key];
    const uint32_t now = m_context->Ticks();
    if (StillLocked(guesses, now)) {
        dppeerlog::Refused("a join request", key.c_str(), "turned away after too many wrong passwords");
        DropPeer(event.peer);
        return;
    }
    guesses.locked = false;
    // Counts failures past the free tries, and each doubles the wait. With 3 tries and a delay of
    // 2 s, the wait is 2 s after the third wrong password, 4 s after the fourth and 8 s after the
    // fifth; the sixth reaches twice the tries and locks the address.
    const int beyond = guesses.failures - m_limits.passwordTries;
    if (beyond >= 0) {
        // One day in milliseconds. The shift is done in 64 bits and stops at 16 doublings: a delay
        // of 600 s shifted that far is about 39 billion ms, more than 32 bits hold, and is cut to
        // this.
        constexpr uint64_t LONGEST_WAIT = 86400000;
        const uint32_t wait = static_cast<uint32_t>(
            std::min<uint64_t>(static_cast<uint64_t>(m_limits.passwordDelayMs) << std::min(beyond, 16), LONGEST_WAIT));
        // A request that comes too soon is neither counted nor does it restart the wait, which
        // still runs from the last real failure.
        if (!Passed(now, guesses.lastFailure, wait)) {
            // Answered as a wrong password without a look at it: a guesser learns nothing faster.
            dppeerlog::Refused("a join request", key.c_str(), "too soon after the last wrong password");
            OnRejectClientConnection(event);
            return;
        }
    }
    if (right) {
        // A right password clears the address's record, so earlier mistakes do not count against
        // its next join.
        m_guesses.erase(key);
        OnAcceptClientConnection(event);
        return;
    }
    ++guesses.failures;
    guesses.lastFailure = now;
    NetworkLog("Wrong password from %s (%d in a row)", key.c_str(), guesses.failures);
    if (guesses.failures >= 2 * m_limits.passwordTries) {
        NetworkLog("Turning away %s for %u s after %d wrong passwords", key.c_str(), m_limits.passwordLockoutMs / 1000,
                   guesses.failures);
        // The count starts again from zero, so an address whose lock has run out has all its tries
        // back. With a lockout of 0 the connection is still dropped but no lock is set.
        guesses = Guesses{};
        guesses.locked = m_limits.passwordLockoutMs > 0;
        guesses.lockedSince = now;
        OnRejectClientConnection(event);
        DropPeer(event.peer);
        return;
    }
    OnRejectClientConnection(event);
}

void DPWrapper::HandlePacket(DP_Event& event) {
    DP_Packet* packet = event.packet;
    // Taken out of the event, since HandleEvent deletes whatever packet is still there. Every path
    // below has to delete it exactly once.
    event.packet = nullptr;
    if (packet == nullptr) return;
    if (packet->size < 2) {
        netRefused("A control packet of %u bytes from %s refused: no type", static_cast<unsigned>(packet->size),
                   PeerKey(event.peer).c_str());
        delete packet;
        return;
    }
    const uint16_t type = static_cast<uint16_t>(packet->data[0] | packet->data[1] << 8);
    if (type == 0 || type > PKT_PLAYER_REMOVED) {
        SDL_Log("UNKNOWN PACKET: %d\n", type);
        delete packet;
        return;
    }
    // Only packets that are too short are refused; extra bytes behind the expected payload are
    // ignored. After this check the handlers may read their fixed offsets.
    if (packet->size < ControlPacketSize(type)) {
        netRefused("Control packet %d of %u bytes from %s refused: cut short", type,
                   static_cast<unsigned>(packet->size), PeerKey(event.peer).c_str());
        delete packet;
        return;
    }
    // A host takes from its clients only what a client may send; a client only from its host.
    const bool hostOnlyType = type == PKT_SESSION_DETAILS || type == PKT_PLAYER_INFO || type == PKT_CLIENT_INFO_ACK ||
                              type == PKT_JOIN_ACCEPTED;
    if (m_bIsHost && hostOnlyType) {
        const std::string what = "control packet " + std::to_string(type);
        dppeerlog::Refused(what.c_str(), PeerKey(event.peer).c_str(), "only the host sends it");
        delete packet;
        return;
    }
    // While m_serverPeer is still null this lets any peer through; the first session details then
    // fix who the host is.
    if (!m_bIsHost && m_serverPeer != nullptr && event.peer != m_serverPeer) {
        const std::string what = "control packet " + std::to_string(type);
        dppeerlog::Refused(what.c_str(), PeerKey(event.peer).c_str(), "not the host");
        delete packet;
        return;
    }
    const unsigned char* payload = packet->data + 2;
    switch (type) {
    case PKT_SESSION_DETAILS:
        if (m_serverPeer == nullptr && event.peer != nullptr) m_serverPeer = event.peer;
        netSessionSetNumber(m_context->Lua(), m_session, "players", static_cast<uint32_t>(GetI32(payload + 132)));
        // A host that names nothing there leaves the name the session was listed under.
        if (const std::string named = FieldText(payload + 4); !m_bIsHost && !named.empty()) m_hostSessionName = named;
        break;
    case PKT_JOIN_REQUEST:
        JoinCheck(event, payload);
        break;
    case PKT_PLAYER_INFO: {
        const int32_t id = GetI32(payload);
        // As an unsigned number a negative id becomes huge, so one comparison rejects both ends:
        // -1 reads as 4294967295.
        if (static_cast<uint32_t>(id) > MAX_PLAYER_ID) break;
        const std::string name = FieldText(payload + 4), address = FieldText(payload + 68);
        const uint32_t flags = static_cast<uint32_t>(GetI32(payload + 132));
        if (DP_Player* player = GetPlayer(id)) {
            CopyName(player->name, name.c_str());
            CopyName(player->address, address.c_str());
            // On a client this is the host's peer and not the player's own, so whatever is sent to
            // another player goes to the host, which forwards it.
            player->peer = event.peer;
            player->flags = flags;
            player->live = 1;
        } else {
            AddPlayer(id, name.c_str(), address.c_str(), flags, event.peer);
        }
        break;
    }
    case PKT_CLIENT_INFO: {
        if (!m_bIsHost) break;
        DP_Player* player = GetPlayer(event.peer);
        // The null test is needed because a lookup with a null peer would find the host's own
        // player.
        if (player == nullptr || event.peer == nullptr) {
            dppeerlog::Refused("client info", PeerKey(event.peer).c_str(), "it has not joined");
            break;
        }
        // Players are found by name (a kick, a permission): a name another player holds is made
        // unique with a number.
        std::string asked = FieldText(payload + 4);
        asked.resize(std::strlen(asked.c_str()));
        const std::string name = UniqueName(asked.substr(0, sizeof player->name - 1), player);
        if (name != asked.substr(0, sizeof player->name - 1))
            NetworkLog("Player %d asked for the name %s, which another player holds: named %s", player->id,
                       LogText(asked.c_str()).c_str(), LogText(name.c_str()).c_str());
        CopyName(player->name, name.c_str());
        // Bit 1 belongs to the host's own player. A client takes the removal of a player with that
        // bit as the end of the session, so no client may claim it.
        player->flags = static_cast<uint32_t>(GetI32(payload + 132)) & ~1u;
        player->live = 1;
        // Only now does the join deadline end, not when the request was accepted.
        ForgetPending(event.peer);
        SendId(event.peer, PKT_CLIENT_INFO_ACK, player->id);
        // Everybody is sent the list again, as the new player had no name in it until now.
        SendUpdatedSession(nullptr);
        break;
    }
    case PKT_CLIENT_INFO_ACK:
        m_ownId = GetI32(payload);
        break;
    case PKT_JOIN_ACCEPTED:
        // Open and the wait in OnClientConnectionComplete both watch this state; the id goes with
        // it for CreatePlayer to use.
        m_state = STATE_ACCEPTED;
        m_ownId = GetI32(payload);
        break;
    case PKT_WRONG_PASSWORD:
        m_state = STATE_WRONG_PASSWORD;
        break;
    case PKT_SESSION_FULL:
        m_state = STATE_FULL;
        break;
    case PKT_JOIN_ERROR:
        m_state = STATE_JOIN_ERROR;
        break;
    case PKT_PLAYER_REMOVED: {
        const int32_t id = GetI32(payload);
        if (m_bIsHost) {
            // A departing client sends its removal once per record it knew; the repeats find the
            // player gone already.
            if (GetPlayer(id) == nullptr) break;
            const DP_Player* sender = event.peer != nullptr ? GetPlayer(event.peer) : nullptr;
            if (sender == nullptr || sender->id != id) {
                const std::string what = "a removal of player " + std::to_string(id);
                dppeerlog::Refused(what.c_str(), PeerKey(event.peer).c_str(), "a player may remove only itself");
                break;
            }
            // The oldest entry makes way, so the list never grows past DEPARTED_MAX.
            if (m_departed.size() >= DEPARTED_MAX) m_departed.erase(m_departed.begin());
            // Noted before DestroyPlayer. Afterwards the peer has no player, and its game packets
            // still on the way would be refused and logged as coming from a stranger.
            m_departed.push_back(Departed{event.peer, id, m_context->Ticks()});
        } else if (const DP_Player* removed = GetPlayer(id); removed != nullptr && (removed->flags & 1) != 0) {
            // The host's own player goes only when the host ends the session: its connection
            // closing next is no loss.
            m_bHostLeft = 1;
        }
        DestroyPlayer(id);
        break;
    }
    default:
        break;
    }
    delete packet;
}

// -- Game packets.

void DPWrapper::HandleGamePacket(DP_Event& event) {
    DP_Packet* packet = event.packet;
    // The packet either moves into m_incoming or is deleted below; the event no longer holds it.
    event.packet = nullptr;
    if (packet == nullptr) return;
    if (packet->size < GAME_HEADER_SIZE) {
        netRefused("A game packet of %u bytes from %s refused: no header", static_cast<unsigned>(packet->size),
                   PeerKey(event.peer).c_str());
        delete packet;
        return;
    }
    const int32_t from = GetI32(packet->data);
    const int32_t to = GetI32(packet->data + 4);
    if (m_bIsHost) {
        // The host's own record has no peer: a packet without one speaks for nobody.
        const DP_Player* sender = event.peer != nullptr ? GetPlayer(event.peer) : nullptr;
        if (sender == nullptr && JustDeparted(event.peer, from)) {
            delete packet;
            return;
        }
        // A client may speak only for the player its connection belongs to, so nobody can send in
        // another player's name.
        if (sender == nullptr || sender->id != from) {
            const std::string what = "a game packet claiming player " + std::to_string(from);
            dppeerlog::Refused(what.c_str(), PeerKey(event.peer).c_str(),
                               sender != nullptr ? "it is another player" : "it has not joined");
            delete packet;
            return;
        }
    }
    if (!m_bIsHost && event.peer != m_serverPeer) {
        dppeerlog::Refused("a game packet", PeerKey(event.peer).c_str(), "not the host");
        delete packet;
        return;
    }
    // Until this machine has a player (-1) every packet is kept, whoever it is addressed to, so
    // nothing sent early is lost.
    if (to == m_localPlayerId || m_localPlayerId == -1) {
        m_incoming.push_back(packet);
        return;
    }
    if (m_bIsHost) {
        // Forwards a packet between two clients: one from 2 to 3 that reaches host 1 is rebuilt
        // with the same ids and sent to 3's peer. Bit 0x200 is added, so the second leg is
        // reliable even if the received flags do not say so.
        Send(from, to, static_cast<int>(packet->flags | 0x200), packet->data + GAME_HEADER_SIZE,
             static_cast<unsigned>(packet->size - GAME_HEADER_SIZE));
    } else {
        netRefused("A game packet for player %d from %s refused: not for this machine", to,
                   PeerKey(event.peer).c_str());
    }
    delete packet;
}

// Answers 0 in every case, so a caller cannot learn from the result whether the packet went out.
int DPWrapper::Send(int from, int to, int flags, const void* data, unsigned length) {
    DP_Player* player = GetPlayer(to);
    if (player == nullptr) {
        SDL_Log("ATTEMPT TO SEND TO UNKNOWN ID: %d\n", to);
        return 0;
    }
    // The host's own player has no peer, so a packet addressed to it from here goes nowhere.
    if (player->peer == nullptr) return 0;
    // Null data is sent as a bare header whatever length was given. Channel 0 makes the other side
    // treat it as a game packet.
    player->peer->Send(
        build_peer_packet(from, to, static_cast<const unsigned char*>(data), data != nullptr ? length : 0, flags), 0);
    return 0;
}

int DPWrapper::Receive(int* from, int* to, int /*unused*/, unsigned char* buffer, unsigned* length) {
    if (m_incoming.empty()) {
        *length = 0;
        *from = 0;
        *to = 0;
        return DP_NO_MESSAGE;
    }
    DP_Packet* packet = m_incoming.front();
    // Cannot go below zero: HandleGamePacket queues no packet shorter than the header.
    const unsigned size = static_cast<unsigned>(packet->size - GAME_HEADER_SIZE);
    // The packet stays at the front of the queue and its size is reported, so a caller may ask
    // with length 0, make room and call again. An empty payload needs no buffer.
    if (*length < size || (buffer == nullptr && size > 0)) {
        *length = size;
        return DP_BUFFER_TOO_SMALL;
    }
    *length = size;
    *from = GetI32(packet->data);
    *to = GetI32(packet->data + 4);
    if (size > 0) std::memcpy(buffer, packet->data + GAME_HEADER_SIZE, size);
    m_incoming.pop_front();
    delete packet;
    return DP_OK;
}

// -- Events.

bool DPWrapper::PumpEvents() {
    // After a lost connection nothing more is pumped until Close has reset the state.
    if (m_provider == nullptr || m_state == STATE_LOST) return false;
    // Runs on every pump, with or without an event, since a silent connection causes no event of
    // its own.
    DropIdleConnections();
    dppeerlog::ReportClosedWindows(m_context);
    DP_Event event;
    const bool produced = m_provider->Pump(event);
    // Nothing to handle, but the provider's own answer is still passed on.
    if (event.kind == DP_Event::NONE) {
        delete event.packet;
        return produced;
    }
    HandleEvent(event);
    return true;
}

void DPWrapper::HandleEvent(DP_Event& event) {
    // What the peer's packets make the layers log is charged to its address.
    dppeerlog::Scope scope(PeerKey(event.peer), m_context);
    switch (event.kind) {
    case DP_Event::CONNECT:
        if (m_bIsHost)
            OnIncomingClientConnection(event);
        else
            OnClientConnectionComplete(event);
        break;
    case DP_Event::DISCONNECT:
        if (m_bIsHost)
            OnLostConnectionToClient(event);
        else
            OnLostConnectionToServer(event);
        break;
    case DP_Event::PACKET:
        // A packet on any other channel is not looked at and is freed below.
        if (event.channel == 1)
            HandlePacket(event);
        else if (event.channel == 0)
            HandleGamePacket(event);
        break;
    default:
        break;
    }
    // The packet handlers set the event's packet to null when they take it, so this frees only one
    // that nobody took.
    delete event.packet;
    event.packet = nullptr;
}

// A lock ends by the clock alone: the flag may still be set after the time is over, so callers ask
// here rather than read it.
bool DPWrapper::StillLocked(const Guesses& guesses, uint32_t now) const {
    return guesses.locked && !Passed(now, guesses.lockedSince, m_limits.passwordLockoutMs);
}

void DPWrapper::OnIncomingClientConnection(DP_Event& event) {
    if (event.peer != nullptr) {
        const std::string key = PeerKey(event.peer);
        auto guesses = m_guesses.find(key);
        const uint32_t now = m_context->Ticks();
        // A place the provider hands on names a new machine, not one that left.
        m_departed.erase(std::remove_if(m_departed.begin(), m_departed.end(),
                                        [&](const Departed& d) { return d.peer == event.peer; }),
                         m_departed.end());
        // Tested before the connection enters m_pending, so a locked address takes up no joining
        // place.
        if (guesses != m_guesses.end() && StillLocked(guesses->second, now)) {
            if (dppeerlog::FirstInWindow("password lockout", key, now))
                dppeerlog::Refused("a connection", key.c_str(), "turned away after too many wrong passwords");
            DropPeer(event.peer);
            return;
        }
        // Addresses whose guesses lie far back are forgotten, so the table stays small.
        for (auto it = m_guesses.begin(); it != m_guesses.end();) {
            // An entry goes when its lock is over or, if unlocked, once lockout plus delay have
            // passed since the last failure: 302 s with the defaults of 300 and 2.
            const bool stale = it->second.locked ? !StillLocked(it->second, now)
                                                 : Passed(now, it->second.lastFailure,
                                                          m_limits.passwordLockoutMs + m_limits.passwordDelayMs);
            it = stale && it->first != key ? m_guesses.erase(it) : std::next(it);
        }
        const size_t joining = JoiningFrom(key);
        // The new connection is not yet in the list, so with a limit of 4 the fifth one still
        // joining from an address is refused.
        if (joining >= static_cast<size_t>(m_limits.joiningPerAddress)) {
            if (dppeerlog::FirstInWindow("joining per address", key, now)) {
                const std::string why = std::to_string(joining) + " connections from there are joining already";
                dppeerlog::Refused("a connection", key.c_str(), why.c_str());
            }
            DropPeer(event.peer);
            return;
        }
        m_pending.push_back(Pending{event.peer, now, key});
        // True means this very connection was given up, so it must not be sent the session below.
        if (KeepRoomForJoins(event.peer, now)) return;
    }
    // The details in this answer also tell a client whose request is already on its way which peer
    // is its host (see PKT_SESSION_DETAILS).
    SendUpdatedSession(event.peer);
}

void DPWrapper::OnAcceptClientConnection(DP_Event& event) {
    if (event.peer == nullptr) return;
    // A repeated request of a machine already accepted gets its id again, not a second player.
    if (const DP_Player* known = GetPlayer(event.peer)) {
        SendId(event.peer, PKT_JOIN_ACCEPTED, known->id);
        return;
    }
    // It stays on the deadline until its player is made (its client info), which a joining game
    // sends at once: an accepted connection that never plays cannot hold a place either.
    int id = 0;
    // The player starts without a name and is not live; its client info supplies the first and
    // sets the second.
    CreatePlayer(&id, "", event.peer, nullptr, 0);
    SendAllPlayers(event.peer, 0x200);
    SendUpdatedSession(event.peer);
    // Sent after the list, so the client already holds the record of its own id when it learns
    // that id.
    SendId(event.peer, PKT_JOIN_ACCEPTED, id);
}

// The connection stays open, so the player can try another password over it; the join deadline
// keeps running.
void DPWrapper::OnRejectClientConnection(DP_Event& event) {
    if (event.peer != nullptr) event.peer->Send(build_packet(PKT_WRONG_PASSWORD, nullptr, 0, 0x200), 1);
}

void DPWrapper::OnClientConnectionComplete(DP_Event& event) {
    // Connected before the join was asked: Open sends the request to this peer, with the
    // session entry's password as it stands then.
    if (!m_bJoinAsked) {
        if (m_serverPeer == nullptr && event.peer != nullptr) m_serverPeer = event.peer;
        return;
    }
    // If the request cannot be sent the state stays STATE_CONNECTING, which also ends the loop
    // below, as there is no answer to wait for.
    if (m_state == STATE_CONNECTING && event.peer != nullptr && SendJoinRequest(event.peer)) m_state = STATE_JOIN_SENT;
    const uint32_t began = m_context->Ticks();
    // Waits for the host's answer inside the event handler, pumping and handling further events
    // itself, so HandleEvent is entered again from within.
    while (m_state != STATE_ACCEPTED && m_state != STATE_WRONG_PASSWORD && m_state != STATE_CONNECTING &&
           m_state != STATE_LOST) {
        if (Passed(m_context->Ticks(), began, JOIN_TIMEOUT)) {
            if (event.peer != nullptr) event.peer->Disconnect();
            break;
        }
        m_context->WhileWaiting();
        // Looked at again in every round, because the work done while waiting may have closed the
        // session and deleted the provider.
        if (m_provider == nullptr) break;
        DP_Event next;
        if (m_provider->Pump(next) || next.kind != DP_Event::NONE) HandleEvent(next);
    }
}

void DPWrapper::OnLostConnectionToClient(DP_Event& event) {
    if (event.peer == nullptr) return;
    ForgetPending(event.peer);
    ForgetKeys(event.peer);
    if (DP_Player* player = GetPlayer(event.peer)) {
        // Copied, because DestroyPlayer deletes the record and the number is needed while it tells
        // the others.
        const int id = player->id;
        NetworkLog("Lost connection to client %d", id);
        DestroyPlayer(id);
    }
}

void DPWrapper::OnLostConnectionToServer(DP_Event& event) {
    // The direct host's close says so in its disconnection; a lost one says nothing.
    if (m_providerId == DP_PROVIDER_ENET && event.data == DPProviderEnet::DISCONNECT_SESSION_CLOSED) m_bHostLeft = 1;
    NetworkLog("Lost connection to host");
    if (m_bHostLeft != 0) NetworkLog("The host ended the session");
    // Closed but not deleted here, since this runs from events that the provider's own Pump
    // delivered; Close or SetProvider deletes it later.
    if (m_provider != nullptr) m_provider->Close();
    m_serverPeer = nullptr;
    // m_bHostLeft is left as it is, so a session the host ended can still be told from a broken
    // connection.
    m_state = STATE_LOST;
    DestroyPlayers();
    m_session = -1;
}

// -- Network log.

void DPWrapper::NetworkLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    NetworkLogV(format, args);
    va_end(args);
}

FILE* DPWrapper::OpenOwnNetworkLog(std::string* chosen) {
    // Another game on the same user folder holds its log locked: this one takes the next name,
    // and each file is written by one game only.
    for (int number = 1; number <= NETWORK_LOG_NAMES; ++number) {
        const std::string name =
            number == 1 ? std::string("home:/network.log") : "home:/network-" + std::to_string(number) + ".log";
        const char* path = dimmResolveFileName(name.c_str());
        if (path == nullptr) return nullptr;
        // Opened without truncating, as the file may be the log another running game is writing;
        // it is emptied only once the lock is held.
        const int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0) {
            SDL_Log("The network log %s cannot be opened: %s", path, std::strerror(errno));
            return nullptr;
        }
        // Does not wait: a held lock means the next name is tried. The lock lasts as long as the
        // file stays open, which is until the last wrapper closes the log.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            continue;
        }
        // fdopen takes over the descriptor; when emptying or fdopen fails, it still has to be
        // closed by hand.
        FILE* file = ftruncate(fd, 0) == 0 ? fdopen(fd, "w") : nullptr;
        if (file == nullptr) {
            close(fd);
            return nullptr;
        }
        if (chosen != nullptr) *chosen = path;
        return file;
    }
    SDL_Log("No network log is written: the %d network logs of the user folder are in use by other games",
            NETWORK_LOG_NAMES);
    return nullptr;
}

void DPWrapper::NetworkLogV(const char* format, va_list args) {
    // The line is charged to the log budget first, so one that is over budget neither takes the
    // lock nor creates the file.
    if (format == nullptr || !dppeerlog::Admit()) return;
    // The lobby's network thread writes here too.
    static std::mutex s_logLock;
    std::lock_guard<std::mutex> guard(s_logLock);
    // Remembers a failed open for the rest of the process, so not every later line tries all the
    // names again.
    static bool s_noLog = false;
    if (LOG_FILE == nullptr && !s_noLog) {
        LOG_FILE = OpenOwnNetworkLog();
        s_noLog = LOG_FILE == nullptr;
        if (LOG_FILE == nullptr) return;
        const std::time_t now = std::time(nullptr);
        // Used when the local time cannot be worked out; like the formatted time it ends the line
        // itself.
        char stamp[64] = "?\n";
        if (const std::tm* local = std::localtime(&now))
            std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y\n", local);
        std::fprintf(LOG_FILE, "%08d: Log started %s", static_cast<int>(SDL_GetTicks()), stamp);
    }
    if (LOG_FILE == nullptr) return;
    std::fprintf(LOG_FILE, "%08d: ", static_cast<int>(SDL_GetTicks()));
    std::vfprintf(LOG_FILE, format, args);
    std::fputc('\n', LOG_FILE);
    // Flushed line by line, so what was logged is already out of the program's buffer if the game
    // crashes.
    std::fflush(LOG_FILE);
}
