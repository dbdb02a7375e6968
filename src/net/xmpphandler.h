// The lobby client: signs on anonymously to the lobby's XMPP server (STARTTLS required, the
// server's certificate checked against the CA file setting), shows every hosted session as a
// multi-user chat room, lists and inspects the rooms, and carries the Jingle signalling of the
// tunnels between a joiner and the room's owner. The tunnels themselves are reliable ICE
// streams (libnice), with STUN and a TURN relay at the lobby host.
//
// One network thread per client runs a GLib main loop; the XMPP socket, the ICE agents and
// every handler named On...() run there. The main thread's requests are posted to it, and
// what the network thread learns reaches the main thread through the hand-over queue, drained
// by Pump. The host takes a tunnel only from a current occupant of its room, and grants room
// membership only to such an occupant.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace gloox {
class Tag;
}
struct _GMainContext;
struct _GMainLoop;

class DPProviderJingle;
class DPPeerJingle;
class CNiceTunnel;
class CXmppClient;

// Where the lobby is, read from section "Multiplayer" of the options. No relay credentials
// are built in: without "Lobby Relay User" no TURN relay is offered.
struct CLobbySettings {
    std::string host;          // "Lobby Host": the XMPP server, also STUN and TURN
    std::string roomService;   // "Lobby Room Service": the chat room service; "conference." + host when empty
    int port = 5222;           // "Lobby Port"
    int relayPort = 3478;      // "Lobby Relay Port"
    std::string relayUser;     // "Lobby Relay User"
    std::string relayPassword; // "Lobby Relay Password"; never logged
    std::string caFile = "/etc/ssl/certs/ca-certificates.crt"; // "Lobby CA File"
    std::string iceAddresses; // "Lobby ICE Addresses": comma-separated local addresses; empty = all
    bool forceRelay = false;  // "Lobby Force Relay": only relayed ICE pairs
    static CLobbySettings FromOptions();
    std::string RoomService() const { return roomService.empty() ? "conference." + host : roomService; }
};

// One occupant's latest presence in a room.
struct MucPresenceStatus {
    std::string jid;     // the occupant's full room JID
    std::string realJid; // the occupant's own JID when the room shows it (to its owner), else empty
    bool available = true;
    int priority = 0;
    int show = 5;
    std::string status;
    int affiliation = 0; // none 0, owner 1, admin 2, member 3
    int role = 0;        // moderator 1, participant 2, visitor 3, else 0
};

struct Muc {
    int state = 0;        // joining 0, joined 1, leaving 2
    std::string jid;      // bare room JID
    std::string localJid; // bare room JID + "/" + this client's nickname
    std::map<std::string, MucPresenceStatus> members;
};

struct MucRoomsInfo {
    std::string jid;
    std::string name;
    int count = 0;
};

struct MucRoomDetails {
    std::string jid;
    std::string description;
    int count = 0;
    bool passwordProtected = false;
};

// One candidate of an ICE-UDP transport, as Jingle carries it.
struct CJingleCandidate {
    std::string foundation;
    int component = 1;
    std::string ip;
    int port = 0;
    uint32_t priority = 0;
    std::string type; // host, srflx, prflx, relay
};

struct CJingleInfo {
    std::string action; // session-initiate, session-accept, session-terminate
    std::string sid;
    std::string description; // the application's description text ("dpwrapper")
    std::string ufrag, pwd;
    std::vector<CJingleCandidate> candidates;
};

// -- Pure helpers (any thread; the fuzz targets and tests drive them).

// tag + "-" + lower-cased version + "-" + user; the tag is "ipv6" for family 10, else "ipv4".
// Hyphens and "=" of the user become "=2d" and "=3d", so the node keeps its five pieces.
std::string xmppRoomNode(int family, const std::string& version, const std::string& user);
// The refusal a room-left error code gives: 7 for 401, 8 for 503, 9 otherwise.
int xmppRefusalForCode(int code);
// Whether a listed room's node belongs to this game and version (see the filter's rules).
bool xmppRoomKept(const std::string& node, const std::string& version, bool ipv6);
// A listed name "Name (3)": the name before the space that precedes the last "(" and the
// number after it; without "(" the name is kept whole and the count is 0.
void xmppCutRoomName(const std::string& listed, std::string& name, int& count);
// The game and campaign part of a node: after its first hyphen, up to the first "-v".
std::string xmppRoomVersion(const std::string& node);
// The text with every secret and every password-bearing element or attribute replaced by "***".
std::string xmppRedact(const std::string& text, const std::vector<std::string>& secrets);
// Stanzas (the caller owns the tag).
gloox::Tag* xmppJoinPresence(const std::string& to, const std::string& password);
gloox::Tag* xmppRoomConfigQuery(const std::string& name, const std::string& description, const std::string& password,
                                int maxUsers, bool visible);
gloox::Tag* xmppGrantMembershipQuery(const std::string& bareJid);
gloox::Tag* xmppJingle(const CJingleInfo& info);
// Readers of received stanzas: false (nothing filled) when the stanza is not of that kind.
bool xmppReadJingle(const gloox::Tag& jingle, CJingleInfo& info);
bool xmppReadOccupant(const gloox::Tag& presence, MucPresenceStatus& status);
// The error code of a presence or IQ of type error: its code attribute, or the number of its
// condition (not-authorized 401, registration-required 407, conflict 409,
// service-unavailable 503); 0 when none.
int xmppErrorCode(const gloox::Tag& stanza);
// Items of a disco#items answer, cut as listed; stops at the first item without a valid JID.
std::vector<MucRoomsInfo> xmppReadRoomItems(const gloox::Tag& query);
// A disco#info answer of a room.
MucRoomDetails xmppReadRoomDetails(const std::string& jid, const gloox::Tag& query);

// A message the network thread hands to the main thread.
struct CHandOverMessage {
    enum : int { ROOM_DATA = 0, ROOM_DETAILS = 1, PEER_DISCONNECT = 2, PEER_ROOM_SIZE = 3, NICKNAME_COLLISION = 4 };
    int id = 0;
    MucRoomsInfo room;            // 0
    MucRoomDetails details;       // 1
    DPPeerJingle* peer = nullptr; // 2
    int count = 0;                // 3
    std::string roomJid;          // 3
};

class XmppHandler {
  public:
    enum : int { STATE_NONE = 0, STATE_START = 1, STATE_OPENING = 2, STATE_OPEN = 3, STATE_CLOSED = 4 };
    enum : int { STREAM_OPEN = 1, STREAM_READ = 2, STREAM_WRITE = 4, STREAM_CLOSE = 8 };
    static constexpr int MAX_USERS = 6;

    explicit XmppHandler(const CLobbySettings& settings);
    ~XmppHandler();
    XmppHandler(const XmppHandler&) = delete;
    XmppHandler& operator=(const XmppHandler&) = delete;

    // Main thread.
    void Init(DPProviderJingle* provider);
    void UnInit();
    void Disconnect();
    bool IsClosed() const { return m_state.load() == STATE_CLOSED; }
    int State() const { return m_state.load(); }
    bool Started() const { return m_thread.joinable(); }
    void CreateRoom(const std::string& name, const std::string& description, const std::string& version,
                    const std::string& password, const std::string& nickname);
    void ConfigureRoom();
    void SetRoomVisible(bool visible);
    void JoinRoom(const std::string& roomJid, const std::string& nickname, const std::string& password);
    void Pump();
    void RefreshRooms();
    void RequestRoomDetails(const std::string& roomJid);
    bool RoomVisible() const { return m_bRoomVisible; }
    const std::string& CurrentRoomJid() const { return m_currentRoomJid; }
    bool ServerIsIpv6() const { return m_serverFamily.load() == 10; }
    // Why the sign-on failed or ended (an IDPProvider::BACKEND_ reason), BACKEND_OK (0) while it
    // works or may still.
    int SignOnFailure() const { return m_signOnFailure.load(); }
    // Network thread: the first reason found is kept.
    void SetSignOnFailure(int reason);
    const std::string& BoundUser() const { return m_boundUser; }

    // Network thread (the tests call them directly on a client without a thread).
    void OnStateChange(int state);
    void OnSignon();
    void OnMucJoined(const std::string& roomJid);
    void OnMucLeft(const std::string& roomJid, int code);
    void OnMucStatusUpdate(const std::string& roomJid, const MucPresenceStatus& status);
    void OnStatusUpdate(const MucPresenceStatus& status);
    // Routes one received presence stanza (room or plain); bad content is logged and dropped.
    void HandlePresence(const gloox::Tag& presence);
    // One received Jingle request from `from`; false when it is refused.
    bool HandleJingle(const std::string& from, const gloox::Tag& jingle);
    void GotRoom(const MucRoomsInfo& entry);
    void GotRoomDetails(const MucRoomDetails& details);
    void OnStreamEvent(CNiceTunnel* tunnel, int events, const uint8_t* data, size_t length);
    // A tunnel that cannot work any more (its checks failed, nothing to pair, the other side
    // ended or refused it, the host left): closed as by a close event. The join waits for the
    // tunnel to the host to open, so one of ours that closes unopened fails the join: a
    // network log line with the reason and refusal 9 for the session layer.
    void OnTunnelFailed(CNiceTunnel* tunnel, const char* reason);
    // The lobby's connection ended: our tunnels that have not opened are closed without a word
    // (their signalling is gone with it); the provider fails the join they were for, once.
    void EndUnopenedTunnels();
    // An error answer from `from` to the Jingle request sent with `requestId`: that tunnel fails.
    void OnJingleError(const std::string& from, const std::string& requestId);
    // The first tunnel to the JID, or none (any thread; for the tests, which drive handlers).
    CNiceTunnel* FindTunnel(const std::string& jid) const;
    void SetServerFamily(int family) { m_serverFamily = family; }
    void SetBoundUser(const std::string& user) { m_boundUser = user; }
    // The occupants of the room this machine hosts (room JID with nickname -> own JID).
    bool IsOccupant(const std::string& jid) const;
    size_t TunnelCount() const;
    std::vector<std::string> Secrets() const;
    void WriteJingleLog(const std::string& line);

    // Posts a request to the network thread, which runs it after what is running there now and
    // after every request posted before; dropped when none runs.
    void Post(std::function<void()> request);
    void PostHandOver(std::unique_ptr<CHandOverMessage> message);

  private:
    friend class CXmppClient;
    friend class CNiceTunnel;
    void Send(gloox::Tag* stanza);
    void OpenTunnel(const std::string& jid);
    void HandleHandOver(CHandOverMessage& message);
    void ThreadMain();

    std::atomic<int> m_state{STATE_NONE};
    CLobbySettings m_settings;
    std::unique_ptr<CXmppClient> m_client;
    std::thread m_thread;
    _GMainContext* m_context = nullptr;
    _GMainLoop* m_loop = nullptr;
    std::mutex m_handOverLock;
    std::deque<std::unique_ptr<CHandOverMessage>> m_handOver;
    std::map<std::string, std::unique_ptr<Muc>> m_rooms;
    std::string m_currentRoomJid;
    std::string m_roomName, m_roomDescription, m_roomPassword, m_joinPassword;
    bool m_bRoomVisible = false;
    bool m_bGrantMembership = false;
    std::atomic<int> m_serverFamily{0};
    std::atomic<int> m_signOnFailure{0};
    std::string m_boundUser;
    std::map<std::string, std::string> m_occupants;
    mutable std::mutex m_tunnelLock;
    std::map<CNiceTunnel*, std::shared_ptr<CNiceTunnel>> m_tunnels;
    std::map<std::string, CNiceTunnel*> m_tunnelsBySid;
    std::map<CNiceTunnel*, std::vector<uint8_t>> m_leftover;
    DPProviderJingle* m_provider = nullptr;
    std::mutex m_logLock;
    FILE* m_jingleLog = nullptr;
};
