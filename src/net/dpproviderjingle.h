// The lobby transport: a hosted session is a chat room of the lobby's XMPP server, and every
// joiner reaches the host through a tunnel (a reliable ICE stream, direct or relayed). While
// neither hosting nor joining, the provider lists the rooms of this game and version every
// 5 seconds into the Lua session tables mp_sessions and mp_sessions_jid.
//
// The provider alone owns and frees its peers; the event queue and both peer tables are used
// by the main thread and the lobby's network thread and sit under one mutex of the provider.
// Room data reaches Lua through the API (lua_setfield), never as source text.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/dppeerjingle.h"
#include "net/dptransport.h"
#include "net/xmpphandler.h"

class CNetContext;

class DPProviderJingle : public IDPProvider {
  public:
    static constexpr uint32_t REFRESH_INTERVAL = 5000;
    static constexpr uint32_t ROOM_LIFETIME = 15000;

    // Opens "home:/jingle.log" and signs on; the settings come from the options by default.
    explicit DPProviderJingle(CNetContext* context);
    DPProviderJingle(CNetContext* context, const CLobbySettings& settings);
    ~DPProviderJingle() override;

    void Connect(int session, const char* text) override;
    bool IsConnected() override { return m_bConnected.load(); }
    void Listen(int session, const char* text) override;
    bool Pump(DP_Event& event) override;
    void Close() override;
    void RequestSessionDetails(int session) override;
    void AllowJoin(bool allow) override { m_xmpp.SetRoomVisible(allow); }
    void SetVersion(const char* version) override;
    bool IsBackendConnected() override { return m_bBackendConnected.load(); }
    int BackendFailure() override { return m_xmpp.SignOnFailure(); }

    // Network thread: a peer for an opened stream, registered under it and its JID, and a
    // connect event for it.
    DPPeerJingle* AddPeer(std::shared_ptr<CTunnelStream> stream, const std::string& jid);
    DPPeerJingle* GetPeer(CTunnelStream* stream);
    DPPeerJingle* GetPeer(const std::string& jid);
    // Main thread. The packets the peer's stream delivered before it closed become events ahead
    // of its disconnect event, so a last message sent before a close (a kick's reason) is read.
    void DisconnectPeer(DPPeerJingle* peer);
    void Disconnect();
    void OnNicknameCollision();
    void AddRoom(const MucRoomsInfo& entry);
    void ApplyRoomDetails(const MucRoomDetails& details);
    void SetRoomMemberCount(const std::string& roomJid, int count);
    bool ShouldRefreshRooms();
    // Any thread: a refusal (control packet type 7, 8 or 9) for the session layer.
    void QueueRefusal(uint16_t type);
    void OnInvalidPassword() { QueueRefusal(7); }
    void OnRoomFull() { QueueRefusal(8); }
    // Any thread: the join cannot reach the host (its tunnel could not start or ended before it
    // opened): one network log line "Connection to host failed: <reason>" and refusal 9.
    void FailJoin(const char* reason);
    // Any thread: the lobby's connection ended. A join still waiting for its tunnel to the host
    // can no longer be answered: it fails as a join error (refusal 9), once, with one network
    // log line. A join that was answered (refused or connected) or given up is left alone.
    void OnLobbyLost();
    void SetConnected(bool connected) { m_bConnected = connected; }
    void SetBackendConnected() { m_bBackendConnected = true; }

    std::string Version();
    const std::string& Nickname() const { return m_nickname; }
    int Session() const { return m_session; }
    bool Joining() const { return m_bJoining.load(); }
    size_t QueuedEvents();
    XmppHandler& Xmpp() { return m_xmpp; }

  private:
    void QueueEvent(DP_Event* event);
    // With m_lock held: the peer's received packets, control ones first, as events.
    void TakeReceived(DPPeerJingle* peer);
    // With m_lock held: DisconnectPeer's work.
    void DisconnectPeerLocked(DPPeerJingle* peer);

    XmppHandler m_xmpp;
    CNetContext* m_context;
    std::mutex m_lock;
    std::map<CTunnelStream*, DPPeerJingle*> m_peersByStream;
    std::map<std::string, DPPeerJingle*> m_peersByJid;
    std::vector<std::unique_ptr<DPPeerJingle>> m_made;
    std::deque<DP_Event*> m_events;
    int m_session = -1;
    std::string m_nickname;
    std::string m_version;
    std::atomic<bool> m_bConnected{false};
    std::atomic<bool> m_bJoining{false};
    // The join has its answer (a refusal, the host's peer) or was given up by Close: the loss of
    // the lobby no longer fails it.
    std::atomic<bool> m_bJoinAnswered{false};
    std::atomic<bool> m_bBackendConnected{false};
    uint32_t m_nextRefresh = 0;
};
