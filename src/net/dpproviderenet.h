// The direct transport: machines connected straight to each other over UDP through ENet. The
// host listens on the session's port for as many peers as the session has players and the
// spare places beyond them (for machines still joining); a client
// connects to the address in the session's name ("host", "host:port"; the port is 47630 when
// none is given). Two channels per connection, unlimited bandwidth; a packet with 0x200 in its
// flags goes reliably, any other unreliably (sequenced).
//
// The provider makes every peer object and releases all of them when it is destroyed, so a
// peer a player record or an event still names stays valid for the provider's whole life. The
// host keeps one peer object for each of its places and hands it to the next connection there
// once the last one has ended (its disconnection reported, or dropped by the session layer), so
// machines that connect again and again cost no memory.
// Main thread only: ENet is serviced from Pump and Close.
#pragma once

#include <enet/enet.h>

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "net/dptransport.h"

class CNetContext;

class DPPeerEnet : public IDPPeer {
  public:
    explicit DPPeerEnet(ENetHost* host);
    DPPeerEnet(ENetHost* host, ENetPeer* connection);
    ~DPPeerEnet() override;
    // The object stands for a new connection of its place; what the last one left is freed.
    void Rebind(ENetHost* host, ENetPeer* connection);

    void Send(DP_Packet* packet, int channel) override;
    DP_Packet* GetFrontPacket() override;
    uint32_t HasData() override;
    // Disconnects once what is queued for the peer has gone out.
    void Disconnect() override;
    // Disconnects at once, dropping what is still queued (the host closing down).
    // Ends the connection at once; the other end's disconnect event carries data.
    void DisconnectNow(uint32_t data = 0);
    // Ends the connection without waiting for the other side; its place is free at once.
    void Drop() override;
    int GetAddress(char* buffer, unsigned long length) override;
    void Connect(const char* address) override;
    DP_Packet* PopFrontPacket();

    ENetPeer* Connection() const { return m_connection; }
    // The address Connect aimed at (its port shows how the text was read).
    const ENetAddress& TargetAddress() const { return m_target; }

  private:
    std::deque<DP_Packet*> m_receive;
    ENetPeer* m_connection;
    ENetHost* m_host;
    ENetAddress m_target{};
};

class DPProviderEnet : public IDPProvider {
  public:
    explicit DPProviderEnet(CNetContext* context);
    ~DPProviderEnet() override;

    void Connect(int session, const char* text) override;
    bool IsConnected() override;
    void Listen(int session, const char* text) override;
    bool Pump(DP_Event& event) override;
    void Close() override;
    void RequestSessionDetails(int) override {}
    void AllowJoin(bool allow) override { m_bJoinAllowed = allow ? 1 : 0; }
    void SetVersion(const char*) override {}
    // The host takes the session's players and `spare` places more, and one address into at most
    // as many places as all but the host's player and `joiningPerAddress` more (counted by ENet
    // before a connection is made, so a flood of connections from one address cannot take the
    // places of others while they are being made).
    void SetRoomForJoins(int spare, int joiningPerAddress) override;
    bool IsBackendConnected() override { return true; }

    bool Listening() const { return m_bListening != 0; }
    // Peer objects made so far (the tests see that connections made again reuse them).
    size_t PeersMade() const { return m_made.size() + m_places.size(); }
    bool JoinAllowed() const { return m_bJoinAllowed != 0; }
    DPPeerEnet* ServerPeer() const { return m_serverPeer; }
    ENetHost* Host() const { return m_host; }

    // How long Close waits, in ms, for the last of the traffic (the disconnects) to pass.
    static inline uint32_t s_closeWaitMs = 1000;
    // The data word of the disconnection Close makes: the session was closed on purpose (the
    // host ended it), where a lost connection carries 0.
    static constexpr uint32_t DISCONNECT_SESSION_CLOSED = 0x51554954;

  private:
    DPPeerEnet* MakePeer(ENetPeer* connection);
    // The host's peer object for the place of that connection, made or reused.
    DPPeerEnet* PlacePeer(ENetPeer* connection);

    CNetContext* m_context;
    std::map<ENetPeer*, IDPPeer*> m_peers;
    DPPeerEnet* m_serverPeer;
    uint8_t m_bListening;
    ENetHost* m_host;
    uint8_t m_bJoinAllowed;
    std::vector<std::unique_ptr<DPPeerEnet>> m_made;
    std::vector<std::unique_ptr<DPPeerEnet>> m_places;
    int m_spareConnections = 0;
    int m_joiningPerAddress = 0;
};
