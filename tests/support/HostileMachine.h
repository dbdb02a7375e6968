// A raw ENet endpoint on a loopback address of its own (127.0.0.2 and up; ENet binds its socket
// there) that speaks the transport's packets to a host of the loopback kit on 127.0.0.1, for the
// tests and benchmarks of machines that do not play by the rules.
#pragma once

#include <enet/enet.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// A raw ENet endpoint on a loopback address of its own (127.0.0.2 unless told) that speaks the
// transport's packets to the kit's host. Told to, it connects again each connection the host
// ends, as a machine that keeps coming back does.
class CHostileMachine {
  public:
    explicit CHostileMachine(size_t connections, uint32_t address = 0x7F000002) {
        enet_initialize();
        ENetAddress local{};
        local.host = ENET_HOST_TO_NET_32(address);
        local.port = 0;
        m_host = enet_host_create(&local, connections, 2, 0, 0);
    }
    ~CHostileMachine() {
        if (m_host != nullptr) enet_host_destroy(m_host);
        enet_deinitialize();
    }
    CHostileMachine(const CHostileMachine&) = delete;
    CHostileMachine& operator=(const CHostileMachine&) = delete;
    bool Ok() const { return m_host != nullptr; }
    ENetPeer* Connect(int port) {
        ENetAddress to{};
        to.host = ENET_HOST_TO_NET_32(0x7F000001);
        to.port = static_cast<enet_uint16>(port);
        m_port = port;
        ENetPeer* peer = enet_host_connect(m_host, &to, 2, 0);
        if (peer != nullptr) m_peers.push_back(peer);
        return peer;
    }
    void Send(ENetPeer* peer, uint8_t channel, const std::vector<unsigned char>& bytes, bool reliable = true) {
        enet_peer_send(peer, channel,
                       enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0));
    }
    // Services without waiting; keeps the control packets the host sent, and connects again
    // what the host ended when reconnecting is on.
    void Service() {
        ENetEvent event;
        while (enet_host_service(m_host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                if (event.channelID == 1 && event.packet->dataLength >= 2)
                    m_answers.push_back(static_cast<uint16_t>(event.packet->data[0] | event.packet->data[1] << 8));
                enet_packet_destroy(event.packet);
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                ++m_ended;
                m_peers.erase(std::remove(m_peers.begin(), m_peers.end(), event.peer), m_peers.end());
                if (m_reconnect) Connect(m_port);
            }
        }
    }
    int Connected() const {
        int count = 0;
        for (const ENetPeer* peer : m_peers)
            count += peer->state == ENET_PEER_STATE_CONNECTED ? 1 : 0;
        return count;
    }
    std::vector<uint16_t> m_answers;
    std::vector<ENetPeer*> m_peers;
    bool m_reconnect = false;
    int m_ended = 0; // connections the host ended

  private:
    ENetHost* m_host = nullptr;
    int m_port = 0;
};
