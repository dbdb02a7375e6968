/*
 * Carries session traffic over ENet in either role: Listen opens a host on the session's port,
 * while Connect opens one with a single outgoing connection. Pump services that host and turns one
 * ENet event a call into a DP_Event, using m_peers to get from ENet's connection to the peer
 * object. m_bListening decides how a new connection is read: as a joiner, or as the server having
 * answered. Maps and events hold plain pointers; m_made and m_places own the objects, which
 * outlive their connections.
 */
#include "net/dpproviderenet.h"

#include <SDL.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/netcontext.h"

namespace {

constexpr uint16_t DEFAULT_PORT = 47630;
constexpr size_t CHANNELS = 2;
constexpr size_t MAX_ADDRESS = 128;

} // namespace

// -- Peer.

DPPeerEnet::DPPeerEnet(ENetHost* host) : m_connection(nullptr), m_host(host) {}

DPPeerEnet::DPPeerEnet(ENetHost* host, ENetPeer* connection) : m_connection(connection), m_host(host) {}

DPPeerEnet::~DPPeerEnet() {
    for (DP_Packet* packet : m_receive)
        delete packet;
}

void DPPeerEnet::Rebind(ENetHost* host, ENetPeer* connection) {
    for (DP_Packet* packet : m_receive)
        delete packet;
    m_receive.clear();
    m_host = host;
    m_connection = connection;
    m_target = ENetAddress{};
}

// Takes ownership of the packet: it is deleted on each path past the null test, also when no
// connection is left to send on, so the caller must not touch it afterwards.
void DPPeerEnet::Send(DP_Packet* packet, int channel) {
    if (packet == nullptr) return;
    if (m_connection != nullptr) {
        const enet_uint32 flags = (packet->flags & 0x200) != 0 ? ENET_PACKET_FLAG_RELIABLE : 0;
        ENetPacket* out = enet_packet_create(packet->data, static_cast<size_t>(packet->size), flags);
        // ENet owns the packet once it is queued, but after a failed send it still belongs to this
        // code and would leak if not destroyed here.
        if (out != nullptr && enet_peer_send(m_connection, static_cast<enet_uint8>(channel), out) != 0)
            enet_packet_destroy(out);
    }
    delete packet;
}

DP_Packet* DPPeerEnet::GetFrontPacket() { return m_receive.empty() ? nullptr : m_receive.front(); }

uint32_t DPPeerEnet::HasData() { return m_receive.empty() ? 0 : static_cast<uint32_t>(m_receive.front()->size); }

// Hands the packet over to the caller, who must delete it; GetFrontPacket leaves it in the queue,
// where the destructor or Rebind frees it.
DP_Packet* DPPeerEnet::PopFrontPacket() {
    if (m_receive.empty()) return nullptr;
    DP_Packet* packet = m_receive.front();
    m_receive.pop_front();
    return packet;
}

void DPPeerEnet::Disconnect() {
    if (m_connection == nullptr) return;
    // What is queued for the peer still goes out (a kicked player's reason among it) before the
    // disconnection, which a plain disconnect would drop.
    enet_peer_disconnect_later(m_connection, 0);
    m_connection = nullptr;
}

void DPPeerEnet::DisconnectNow(uint32_t data) {
    if (m_connection == nullptr) return;
    enet_peer_disconnect(m_connection, data);
    m_connection = nullptr;
}

void DPPeerEnet::Drop() {
    if (m_connection == nullptr) return;
    // ENet raises no local disconnect event after this call, so Pump does not erase the m_peers
    // entry; it stays until the next connection on that place overwrites it or Close clears the
    // map.
    enet_peer_disconnect_now(m_connection, 0);
    m_connection = nullptr;
}

int DPPeerEnet::GetAddress(char* buffer, unsigned long length) {
    if (buffer == nullptr || length == 0) return 0;
    buffer[0] = 0;
    if (m_connection == nullptr) return 0;
    if (enet_address_get_host_ip(&m_connection->address, buffer, length) != 0) buffer[0] = 0;
    buffer[length - 1] = 0;
    return 1;
}

void DPPeerEnet::Connect(const char* address) {
    if (address == nullptr || m_host == nullptr) return;
    std::string text(address, strnlen(address, MAX_ADDRESS));
    uint16_t port = DEFAULT_PORT;
    // The first colon splits host and port: "example:5000" gives port 5000 and the name "example",
    // while plain "example" keeps 47630.
    const size_t colon = text.find(':');
    if (colon != std::string::npos) {
        port = static_cast<uint16_t>(std::strtol(text.c_str() + colon + 1, nullptr, 10));
        text.resize(colon);
    }
    m_target = ENetAddress{};
    m_target.port = port;
    if (enet_address_set_host(&m_target, text.c_str()) != 0) {
        // No connection is tried with an address that did not resolve; the join keeps
        // reporting that it is connecting until the player gives up.
        SDL_Log("Cannot resolve host address %s", text.c_str());
        return;
    }
    m_connection = enet_host_connect(m_host, &m_target, CHANNELS, 0);
}

// -- Provider.

DPProviderEnet::DPProviderEnet(CNetContext* context)
    : m_context(context), m_serverPeer(nullptr), m_bListening(0), m_host(nullptr), m_bJoinAllowed(1) {
    enet_initialize();
    lua_State* L = m_context != nullptr ? m_context->Lua() : nullptr;
    if (L == nullptr) return;
    const int count = netSessionCount(L);
    netSessionCreate(L, count);
    netSessionSetString(L, count, "name", "direct", 6);
}

DPProviderEnet::~DPProviderEnet() {
    if (m_host != nullptr) enet_host_destroy(m_host);
    m_peers.clear();
    enet_deinitialize();
}

DPPeerEnet* DPProviderEnet::MakePeer(ENetPeer* connection) {
    m_made.push_back(std::make_unique<DPPeerEnet>(m_host, connection));
    return m_made.back().get();
}

DPPeerEnet* DPProviderEnet::PlacePeer(ENetPeer* connection) {
    // ENet hands a place to a new connection only once the last one there has ended: reported
    // as a disconnection (after which the session layer names the object no more) or reset at
    // once by Drop (which the session layer itself did, forgetting the object).
    const size_t place = static_cast<size_t>(connection - m_host->peers);
    if (place >= m_host->peerCount) return MakePeer(connection);
    // A connection at m_host->peers + 3 has place 3 and makes m_places at least four entries long,
    // with null for places not used yet.
    if (m_places.size() <= place) m_places.resize(place + 1);
    if (m_places[place] == nullptr) {
        m_places[place] = std::make_unique<DPPeerEnet>(m_host, connection);
    } else {
        m_places[place]->Rebind(m_host, connection);
    }
    return m_places[place].get();
}

void DPProviderEnet::Connect(int session, const char* /*text*/) {
    std::string address;
    if (!netSessionString(m_context != nullptr ? m_context->Lua() : nullptr, session, "name", address)) return;
    // Close also clears m_bListening; if it stayed set, Pump would take the server's answer for a
    // joiner.
    if (m_host != nullptr) Close();
    m_host = enet_host_create(nullptr, 1, CHANNELS, 0, 0);
    if (m_host == nullptr) {
        SDL_Log("Cannot create the network endpoint");
        return;
    }
    m_serverPeer = MakePeer(nullptr);
    m_serverPeer->Connect(address.c_str());
}

// Takes effect at the next host that Listen creates; one already open keeps its limits. Negative
// values count as 0.
void DPProviderEnet::SetRoomForJoins(int spare, int joiningPerAddress) {
    m_spareConnections = std::max(spare, 0);
    m_joiningPerAddress = std::max(joiningPerAddress, 0);
}

bool DPProviderEnet::IsConnected() { return m_serverPeer != nullptr || m_host != nullptr; }

void DPProviderEnet::Listen(int session, const char* /*text*/) {
    lua_State* L = m_context != nullptr ? m_context->Lua() : nullptr;
    double port = 0, players = 0;
    if (!netSessionNumber(L, session, "port", port) || !netSessionNumber(L, session, "max_players", players)) return;
    // Beyond an int either reads 0, so no listening starts.
    const int portNumber = netSessionInt(L, session, "port"), peerCount = netSessionInt(L, session, "max_players");
    if (portNumber == 0 || peerCount == 0) return;
    if (portNumber < 0 || portNumber > 0xFFFF || peerCount < 0 || peerCount > ENET_PROTOCOL_MAXIMUM_PEER_ID) {
        SDL_Log("Cannot listen on port %d for %d players", portNumber, peerCount);
        return;
    }
    m_bListening = 1;
    if (m_host != nullptr) return;
    ENetAddress address{};
    // ENet wants the address in network byte order but the port in host order. 0x7F000001 is
    // 127.0.0.1.
    address.host = m_context != nullptr && m_context->LoopbackOnly() ? ENET_HOST_TO_NET_32(0x7F000001) : ENET_HOST_ANY;
    address.port = static_cast<enet_uint16>(portNumber);
    // Machines still joining take the spare places, so those that never join cannot hold the
    // players' own.
    const size_t places = std::min<size_t>(static_cast<size_t>(peerCount) + static_cast<size_t>(m_spareConnections),
                                           ENET_PROTOCOL_MAXIMUM_PEER_ID);
    m_host = enet_host_create(&address, places, CHANNELS, 0, 0);
    // With 8 players and 2 joining per address, one address may hold 8 - 1 + 2 = 9 connections.
    // With 0 joining, ENet's own default limit stays.
    if (m_host != nullptr && m_joiningPerAddress > 0)
        m_host->duplicatePeers = static_cast<size_t>(peerCount - 1 + m_joiningPerAddress);
    if (m_host == nullptr) {
        // Not listening: the same provider may still join a session later.
        SDL_Log("Cannot listen on port %d", portNumber);
        m_bListening = 0;
    }
}

bool DPProviderEnet::Pump(DP_Event& event) {
    if (m_host == nullptr) return false;
    ENetEvent in{};
    // A timeout of 0 returns at once. At most one event is taken, so a true result means there may
    // be more and Pump should be called again; an ENet error gives a negative count and reads as
    // false, like an empty queue.
    const int count = enet_host_service(m_host, &in, 0);
    event.channel = in.channelID;
    event.data = in.data;
    event.peer = nullptr;
    if (in.peer != nullptr) {
        // Looked up before the switch, since the disconnect case erases the entry while the event
        // must still name the peer.
        auto found = m_peers.find(in.peer);
        if (found != m_peers.end()) event.peer = found->second;
    }
    switch (in.type) {
    case ENET_EVENT_TYPE_CONNECT:
        event.kind = DP_Event::CONNECT;
        if (!m_bListening) {
            m_serverPeer = MakePeer(in.peer);
            m_peers[in.peer] = m_serverPeer;
            event.peer = m_serverPeer;
        } else if (m_bJoinAllowed) {
            DPPeerEnet* peer = PlacePeer(in.peer);
            m_peers[in.peer] = peer;
            event.peer = peer;
        } else {
            // The event still goes out as CONNECT, but with a null peer, as this connection gets
            // no object and no map entry.
            enet_peer_disconnect(in.peer, 0);
            event.peer = nullptr;
        }
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        event.kind = DP_Event::DISCONNECT;
        // ENet has already ended the connection; the call matters because it clears the object's
        // pointer, which would otherwise lead to a place ENet may give to someone else.
        if (event.peer != nullptr) event.peer->Disconnect();
        m_peers.erase(in.peer);
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        event.kind = DP_Event::PACKET;
        break;
    default:
        event.kind = DP_Event::NONE;
        break;
    }
    if (in.packet != nullptr) {
        event.packet =
            new DP_Packet(in.packet->data, static_cast<unsigned long>(in.packet->dataLength), in.packet->flags);
        enet_packet_destroy(in.packet);
    }
    return count > 0;
}

void DPProviderEnet::Close() {
    // What is queued goes out first: a disconnection drops the peer's queue.
    if (m_host != nullptr) enet_host_flush(m_host);
    if (m_serverPeer != nullptr) m_serverPeer->DisconnectNow(DISCONNECT_SESSION_CLOSED);
    for (auto& entry : m_peers) {
        // The downcast holds because Pump fills the map from MakePeer and PlacePeer alone. Peers
        // handled here have a null connection afterwards, so the loops below do nothing to them
        // and the data word 0 goes just to those left over.
        if (entry.second != nullptr) static_cast<DPPeerEnet*>(entry.second)->DisconnectNow(DISCONNECT_SESSION_CLOSED);
    }
    // Also the peers no map entry names any more (the first server peer, replaced when its
    // connection completed), so none keeps a connection of the host about to go.
    for (auto& peer : m_made)
        peer->DisconnectNow();
    for (auto& peer : m_places) {
        if (peer != nullptr) peer->DisconnectNow();
    }
    m_peers.clear();
    m_serverPeer = nullptr;
    if (m_host != nullptr) {
        ENetEvent in{};
        // The wait starts again after each event, so the loop ends after s_closeWaitMs without
        // one, or on an error. The events are discarded, but their packets still have to be freed.
        while (enet_host_service(m_host, &in, s_closeWaitMs) > 0) {
            if (in.packet != nullptr) enet_packet_destroy(in.packet);
        }
        enet_host_destroy(m_host);
        m_host = nullptr;
    }
    m_bListening = 0;
}
