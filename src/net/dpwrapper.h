// The session and player layer: one transport provider turned into a session with numbered
// players (ids 1 to 6, 0 when all are taken). The topology is a star: every client talks only
// to the host, which relays game packets between clients. A small control protocol on channel
// 1 joins clients, hands out the player list and session details and removes players; game
// packets (sender id, receiver id, message) travel on channel 0.
//
// The host trusts nothing a client claims about who it is: a game packet's sender must be the
// player of the peer it came on, a client may only ask to remove itself, and the messages only
// a host sends are ignored when a client sends them. A client listens only to its host.
//
// Main thread only. The network log "home:/network.log" is shared by every wrapper of the
// process and starts afresh on each run.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "net/dptransport.h"

class CNetContext;

struct DP_Player {
    int32_t id = 0;
    char name[32] = {};
    char address[32] = {};
    int32_t session = 0;
    uint32_t flags = 0; // bit 0: hosts the session
    void* userData = nullptr;
    IDPPeer* peer = nullptr; // on a client always the server peer; null for the host's own
    uint8_t live = 0;
};

// What the host allows a remote machine before it turns it away, read from the options
// (section "Multiplayer"): how long a connection may stay without a player ("Join Deadline",
// seconds), how many wrong passwords from one address are answered at once ("Password Tries"),
// the wait after each further one, doubled each time ("Password Delay", seconds), and how long
// the address is turned away once it reached twice the tries ("Password Lockout", seconds); how
// many log lines one address may cause in ten seconds ("Peer Log Lines"), far more than a
// joining or playing machine ever causes; how many connections the host takes beyond the
// players' places for machines still joining ("Spare Connections"), and how many of those one
// address may hold at once ("Joining Per Address"): a further one from it is refused at once,
// and when the spare places are all held the oldest connection of the address that holds the
// most goes, so reconnecting idle machines never keep an honest player out.
struct DPPeerLimits {
    uint32_t joinDeadlineMs = 30000;
    int passwordTries = 3;
    uint32_t passwordDelayMs = 2000;
    uint32_t passwordLockoutMs = 300000;
    int logLines = 100;
    int spareConnections = 64;
    int joiningPerAddress = 3;
    static constexpr uint32_t LOG_WINDOW_MS = 10000;
    static DPPeerLimits FromOptions();
};

class DPWrapper {
  public:
    // Connection states of a client.
    enum : uint32_t {
        STATE_IDLE = 0,
        STATE_LOST = 1,
        STATE_CONNECTING = 2,
        STATE_JOIN_SENT = 3,
        STATE_ACCEPTED = 4,
        STATE_WRONG_PASSWORD = 5,
        STATE_FULL = 6,
        STATE_JOIN_ERROR = 7
    };
    // Results of Open and InitializeConnection.
    enum : int {
        DP_OK = 1,
        DP_NO_MESSAGE = -9,
        DP_BUFFER_TOO_SMALL = -2,
        DP_LOST = -4,
        DP_JOIN_FAILED = -5,
        DP_WRONG_PASSWORD = -7,
        DP_CONNECTING = -8,
        DP_FULL = -10
    };
    // Control packet types.
    enum : uint16_t {
        PKT_SESSION_DETAILS = 1,
        PKT_JOIN_REQUEST = 2,
        PKT_PLAYER_INFO = 3,
        PKT_CLIENT_INFO = 4,
        PKT_CLIENT_INFO_ACK = 5,
        PKT_JOIN_ACCEPTED = 6,
        PKT_WRONG_PASSWORD = 7,
        PKT_SESSION_FULL = 8,
        PKT_JOIN_ERROR = 9,
        PKT_PLAYER_REMOVED = 10
    };
    static constexpr uint32_t INFO_BLOCK_SIZE = 136;
    static constexpr uint32_t GAME_HEADER_SIZE = 8;
    static constexpr uint32_t JOIN_TIMEOUT = 15000;
    static constexpr int MAX_PLAYER_ID = 6;

    // The context gives the Lua state, the clock and the wait hook; the program's own when null.
    explicit DPWrapper(CNetContext* context = nullptr);
    ~DPWrapper();
    DPWrapper(const DPWrapper&) = delete;
    DPWrapper& operator=(const DPWrapper&) = delete;

    void SetProvider(DP_ProviderID id);
    // Puts a provider made elsewhere in place of the current one (closed and freed first) and
    // takes it over; null leaves none. The tests hand in stand-in transports this way.
    void SetProvider(DP_ProviderID id, IDPProvider* provider);
    IDPProvider* Provider() const { return m_provider; }
    DP_ProviderID ProviderId() const { return m_providerId; }

    int InitializeConnection(int session, const char* version, unsigned flags);
    int Open(int session, unsigned flags, const char* text);
    void Close();
    void CloseSession() { Close(); }
    bool IsConnected();
    void RequestSessionDetails(int session);
    void SetFlags(unsigned session, unsigned flags);

    int CreatePlayer(int* id, const char* name, IDPPeer* peer, void* data, unsigned flags);
    int AddPlayer(int id, const char* name, const char* address, unsigned flags, IDPPeer* peer);
    int DestroyPlayer(int id);
    void DestroyPlayers();
    DP_Player* GetPlayer(int id);
    DP_Player* GetPlayer(IDPPeer* peer);
    int LivePlayersCount() const;
    const std::vector<DP_Player*>& Players() const { return m_players; }
    typedef bool (*EnumPlayersCallback)(int id, int kind, const char* name, unsigned flags, void* user);
    int EnumPlayers(EnumPlayersCallback callback, void* user, unsigned flags);
    typedef bool (*EnumConnectionsCallback)(DP_ProviderID id, const char* name, const char* description, void* user);
    int EnumConnections(EnumConnectionsCallback callback, void* user, unsigned flags);

    int Send(int from, int to, int flags, const void* data, unsigned length);
    int Receive(int* from, int* to, int unused, unsigned char* buffer, unsigned* length);
    bool PumpEvents();
    void HandleEvent(DP_Event& event);
    void HandlePacket(DP_Event& event);
    void HandleGamePacket(DP_Event& event);
    void SendAllPlayers(IDPPeer* peer, int flags);
    void SendUpdatedSession(IDPPeer* peer);

    static DP_Event* CreateConnectEvent(IDPPeer* peer);
    static DP_Event* CreateDisconnectEvent(IDPPeer* peer);
    static DP_Event* CreatePacketEvent(IDPPeer* peer, char channel, DP_Packet* packet);
    static DP_Event* CreatePacketEvent(IDPPeer* peer, char channel, const unsigned char* data, unsigned long length,
                                       unsigned int flags);
    static DP_Packet* build_packet(unsigned short type, const unsigned char* data, unsigned long length, int flags);
    static DP_Packet* build_peer_packet(int from, int to, const unsigned char* data, unsigned long length, int flags);

    static void NetworkLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void NetworkLogV(const char* format, va_list args);

    uint32_t State() const { return m_state; }
    bool IsHost() const { return m_bIsHost != 0; }
    int Session() const { return m_session; }
    int OwnId() const { return m_ownId; }
    int LocalPlayerId() const { return m_localPlayerId; }
    IDPPeer* ServerPeer() const { return m_serverPeer; }
    // On a client: the host removed its own player (it ended the session), so a connection
    // lost after it was closed by the host, not lost.
    bool HostLeft() const { return m_bHostLeft != 0; }
    // On a client: the session's name as its host's session details give it (at most 64 bytes,
    // as sent); empty until they came, or when the host names none.
    const std::string& HostSessionName() const { return m_hostSessionName; }
    size_t IncomingCount() const { return m_incoming.size(); }
    CNetContext& Context() const { return *m_context; }

    const DPPeerLimits& Limits() const { return m_limits; }
    // The limits from here on; the spare connections count from the next hosted session.
    void SetLimits(const DPPeerLimits& limits);
    // Connections of the host whose player is not made yet (not joined, or joined and silent).
    size_t PendingCount() const { return m_pending.size(); }
    // Ends the connections that have not joined within the deadline (the host's pump does it).
    void DropIdleConnections();
    // A peer as the log names it and the host's limits count it: its address (the peer's
    // GetLimitAddress). Every connection from one address is charged to it, so reconnecting
    // starts no budget afresh.
    std::string PeerKey(IDPPeer* peer);

    static FILE* LOG_FILE;
    // The network log of this game, opened for writing from its start and locked while open:
    // "network.log" of the user folder, or, while other games hold that, "network-2.log" and
    // on up to NETWORK_LOG_NAMES names. Null (said once in the log) when every one is held or
    // none can be opened; chosen gets the path of the file taken.
    static FILE* OpenOwnNetworkLog(std::string* chosen = nullptr);
    static constexpr int NETWORK_LOG_NAMES = 9;

  private:
    void OnIncomingClientConnection(DP_Event& event);
    void OnAcceptClientConnection(DP_Event& event);
    void OnRejectClientConnection(DP_Event& event);
    void OnClientConnectionComplete(DP_Event& event);
    void OnLostConnectionToClient(DP_Event& event);
    void OnLostConnectionToServer(DP_Event& event);
    void JoinCheck(DP_Event& event, const unsigned char* payload);
    bool SendJoinRequest(IDPPeer* peer);
    void SendInfo(IDPPeer* peer, uint16_t type, int32_t id, const char* first, const char* second, uint32_t last);
    void SendId(IDPPeer* peer, uint16_t type, int32_t id);
    void StoreSessionPlayers();
    void ForgetPeers();
    void ForgetPending(IDPPeer* peer);
    void DropPeer(IDPPeer* peer);
    void ForgetKeys(IDPPeer* peer);
    // Drops a connection that has not made its player, with its record if it was accepted.
    void DropJoining(IDPPeer* peer);
    // The connections still joining from that address.
    size_t JoiningFrom(const std::string& key) const;
    // While more connections are joining than there are spare places, the oldest of the address
    // that holds the most goes; true when that was `arrived` itself.
    bool KeepRoomForJoins(IDPPeer* arrived, uint32_t now);
    // A name no other record holds: the asked one, or it with the lowest free number behind.
    std::string UniqueName(const std::string& asked, const DP_Player* self) const;

    // Wrong passwords of one address; while locked it is turned away for the lockout counted
    // from lockedSince.
    struct Guesses {
        int failures = 0;
        uint32_t lastFailure = 0;
        uint32_t lockedSince = 0;
        bool locked = false;
    };
    bool StillLocked(const Guesses& guesses, uint32_t now) const;
    struct Pending {
        IDPPeer* peer;
        uint32_t since;
        std::string key;
    };
    // A client that removed its own player: the last game packets it sent may come after the
    // removal (the lobby's tunnels hand control packets on first, and its connection may be
    // reported lost before them) and are dropped without a refusal for a few seconds. The peer is
    // only compared, never used: one that is gone may leave its entry until the grace has passed.
    struct Departed {
        IDPPeer* peer;
        int32_t id;
        uint32_t since;
    };
    static constexpr uint32_t DEPARTED_GRACE_MS = 5000;
    static constexpr size_t DEPARTED_MAX = 16;
    bool JustDeparted(IDPPeer* peer, int32_t id) const;

    CNetContext* m_context;
    std::vector<DP_Player*> m_players;
    std::deque<DP_Packet*> m_incoming;
    int32_t m_session;
    IDPProvider* m_provider;
    IDPPeer* m_serverPeer;
    uint32_t m_state;
    uint8_t m_bIsHost;
    // Open was called for the join: a connection completing now sends the join request.
    uint8_t m_bJoinAsked = 0;
    uint8_t m_bHostLeft = 0;
    std::string m_hostSessionName;
    int32_t m_ownId;
    DP_ProviderID m_providerId;
    int32_t m_localPlayerId;
    DPPeerLimits m_limits;
    std::vector<Pending> m_pending;
    std::vector<Departed> m_departed;
    std::map<std::string, Guesses> m_guesses;
    std::map<IDPPeer*, std::string> m_peerKeys;
    static int s_instances;
};
