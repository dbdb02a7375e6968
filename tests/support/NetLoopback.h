// A loopback kit for the network layer: two to four network nodes in one process, each with
// its own Lua state (holding the user interface's length, clearCharacterSlot and
// clearPlayerSlot), an application that records the notices it is given, and a test clock.
// A hosted session listens on 127.0.0.1 only, on a free port the OS picked. A node blocked in
// a wait (a join awaiting its answer) keeps the other nodes pumped.
#pragma once

#include <enet/enet.h>
#include <lua.hpp>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/QuNetwork.h"
#include "net/dpproviderenet.h"
#include "net/netcontext.h"

class CLoopbackKit;

// A peer that records what it is sent and has no connection.
// A transport that is always connected and never has anything to hand on: a session of a test
// that sets its players by hand stays open while frames run the network pump.
class CConnectedProvider : public IDPProvider {
  public:
    void Connect(int, const char*) override {}
    bool IsConnected() override { return true; }
    void Listen(int, const char*) override {}
    bool Pump(DP_Event&) override { return false; }
    void Close() override {}
    void RequestSessionDetails(int) override {}
    void AllowJoin(bool) override {}
    void SetVersion(const char*) override {}
    bool IsBackendConnected() override { return true; }
};

class CRecordingPeer : public IDPPeer {
  public:
    ~CRecordingPeer() override {
        for (DP_Packet* packet : m_sent)
            delete packet;
    }
    void Send(DP_Packet* packet, int channel) override {
        m_sent.push_back(packet);
        m_channels.push_back(channel);
    }
    DP_Packet* GetFrontPacket() override { return nullptr; }
    uint32_t HasData() override { return 0; }
    void Disconnect() override { ++m_disconnects; }
    int GetAddress(char* buffer, unsigned long length) override {
        std::strncpy(buffer, "10.0.0.1", length);
        return 1;
    }
    void Connect(const char*) override {}
    uint16_t TypeAt(size_t i) const { return static_cast<uint16_t>(m_sent[i]->data[0] | m_sent[i]->data[1] << 8); }

    std::vector<DP_Packet*> m_sent;
    std::vector<int> m_channels;
    int m_disconnects = 0;
};

// A received packet event from that peer on that channel.
inline DP_Event PacketEvent(IDPPeer* peer, uint8_t channel, std::vector<unsigned char> bytes) {
    DP_Event event;
    event.kind = DP_Event::PACKET;
    event.peer = peer;
    event.channel = channel;
    event.packet = new DP_Packet(bytes.data(), bytes.size(), 0);
    return event;
}

class CTestNetContext : public CNetContext {
  public:
    CTestNetContext() : m_L(luaL_newstate()) {
        luaL_openlibs(m_L);
        static const char SCRIPT[] = "mp_sessions = {}\n"
                                     "function length(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end\n"
                                     "cleared = {}\n"
                                     "function clearCharacterSlot(s) cleared[#cleared + 1] = 'c' .. s end\n"
                                     "function clearPlayerSlot(s) cleared[#cleared + 1] = 'p' .. s end\n";
        luaL_dostring(m_L, SCRIPT);
    }
    ~CTestNetContext() override { lua_close(m_L); }

    lua_State* Lua() override { return m_L; }
    CQuorin* App() override { return nullptr; }
    uint32_t Ticks() override {
        const uint32_t now = m_now;
        m_now += m_step;
        return now;
    }
    void WhileWaiting() override;
    void OnSessionOpen(CString& first, CString& leave, CString& third) override {
        first = "joined";
        leave = " has left";
        third = "ended";
        m_notices.push_back("open");
    }
    void OnSessionToClose() override { m_notices.push_back("toclose"); }
    void OnSessionClose() override { m_notices.push_back("close"); }
    void OnPlayerJoin(int slot, const CString& name) override {
        m_notices.push_back("join " + std::to_string(slot) + " " + static_cast<const char*>(name));
    }
    void OnPlayerVisible(int id) override { m_notices.push_back("visible " + std::to_string(id)); }
    void OnPlayerLeave(int id, const CString& name) override {
        m_notices.push_back("leave " + std::to_string(id) + " " + static_cast<const char*>(name));
    }
    bool MessageCallback(uint8_t* message, uint32_t size) override {
        // Important here: typed messages of type 'I'.
        return size >= 3 && message[0] == 0xFF && message[1] == 'I';
    }
    int PlayerLimit() override { return m_playerLimit; }
    void SetSessionPassword(const CString& password) override { m_password = password; }
    int SessionPort() override { return m_port; }
    bool LoopbackOnly() override { return true; }

    // Runs a chunk in this node's Lua state; the error text, or empty.
    std::string Run(const char* chunk) {
        if (luaL_dostring(m_L, chunk) == LUA_OK) return std::string();
        std::string error = lua_tostring(m_L, -1);
        lua_pop(m_L, 1);
        return error;
    }
    double Number(const char* expression) {
        const std::string chunk = std::string("return ") + expression;
        luaL_dostring(m_L, chunk.c_str());
        const double value = lua_tonumber(m_L, -1);
        lua_pop(m_L, 1);
        return value;
    }

    lua_State* m_L;
    uint32_t m_now = 1000;
    uint32_t m_step = 0;
    std::vector<std::string> m_notices;
    int m_playerLimit = 6;
    CString m_password;
    int m_port = 0;
    CLoopbackKit* m_kit = nullptr;
};

// One machine: its context and its network object.
struct CNetNode {
    CTestNetContext context;
    CNetwork network{&context};
};

class CLoopbackKit {
  public:
    explicit CLoopbackKit(int count) {
        DPProviderEnet::s_closeWaitMs = 0;
        const int port = FreePort();
        for (int i = 0; i < count; ++i) {
            m_nodes.push_back(std::make_unique<CNetNode>());
            m_nodes.back()->context.m_kit = this;
            m_nodes.back()->context.m_port = port;
        }
    }
    ~CLoopbackKit() { DPProviderEnet::s_closeWaitMs = 1000; }

    CNetNode& operator[](int index) { return *m_nodes[static_cast<size_t>(index)]; }
    int Port() const { return m_nodes.front()->context.m_port; }

    // A UDP port on 127.0.0.1 that was free a moment ago.
    static int FreePort() {
        enet_initialize();
        ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        ENetAddress address{};
        address.host = ENET_HOST_TO_NET_32(0x7F000001);
        address.port = 0;
        enet_socket_bind(socket, &address);
        enet_socket_get_address(socket, &address);
        enet_socket_destroy(socket);
        enet_deinitialize();
        return address.port;
    }

    // Every node's pump once, after the test's own step for the round (also in the rounds a
    // waiting node pumps).
    void PumpAll() {
        if (m_eachRound) m_eachRound();
        for (auto& node : m_nodes) {
            if (&node->context != m_waiting) node->network.ThreadLoop();
        }
    }
    // Pumps until the condition holds; false after a bounded number of rounds (ENet's
    // handshake over loopback needs a few).
    template <class F> bool PumpUntil(F condition, int rounds = 20000) {
        for (int i = 0; i < rounds; ++i) {
            if (condition()) return true;
            PumpAll();
        }
        return condition();
    }

    // Host on node 0: the provider selected, the connection initialised and the session made.
    bool Host(const char* player, const char* password = "") {
        CNetwork& network = m_nodes[0]->network;
        network.EnumerateServiceProviders();
        if (!network.SelectServiceProvider(0) || !network.InitializeConnectionToServiceProvider(1)) return false;
        network.m_sSessionNameToMake = "Test Game";
        network.m_bSessionNameToMake = 1;
        network.m_sSessionPassword = password;
        network.m_bSessionPasswordEnabled = password[0] != 0;
        network.m_sLocalPlayerName = player;
        network.m_bPlayerNameToMake = 1;
        int error = -1;
        return network.HostNewSession() && network.CreatePlayer(error);
    }

    // Selects the direct entry on node `index` and aims it at the host with that password.
    void PrepareJoin(int index, const char* player, const char* password) {
        CNetNode& node = *m_nodes[static_cast<size_t>(index)];
        node.network.EnumerateServiceProviders();
        node.network.SelectServiceProvider(0);
        const std::string chunk = "mp_sessions[0].name = '127.0.0.1:" + std::to_string(Port()) +
                                  "'\nmp_sessions[0].password = '" + password + "'";
        node.context.Run(chunk.c_str());
        node.network.SelectSession(0);
        node.network.m_sLocalPlayerName = player;
        node.network.m_bPlayerNameToMake = 1;
    }

    // After a refused join: the session closed and the transport dropped, as the connection
    // screen leaves it before another try.
    void ResetJoin(int index) {
        CNetwork& network = m_nodes[static_cast<size_t>(index)]->network;
        network.CloseSession(1);
        network.UnselectSession();
        network.GetDirectPlayInterface()->Close();
    }

    // Calls JoinSelectedSession once a round while it reports ERROR_CONNECTING; the last error.
    int Join(int index) {
        CNetwork& network = m_nodes[static_cast<size_t>(index)]->network;
        int error = CNetwork::ERROR_CONNECTING;
        for (int i = 0; i < 20000; ++i) {
            error = CNetwork::ERROR_CONNECTING;
            if (network.JoinSelectedSession(error)) return CNetwork::ERROR_NONE;
            if (error != CNetwork::ERROR_CONNECTING) return error;
            PumpAll();
        }
        return error;
    }

    // A full join: the session entered and the player created, and every node caught up.
    bool JoinAndCreate(int index, const char* player, const char* password = "") {
        PrepareJoin(index, player, password);
        if (Join(index) != CNetwork::ERROR_NONE) return false;
        int error = -1;
        if (!m_nodes[static_cast<size_t>(index)]->network.CreatePlayer(error)) return false;
        return PumpUntil([&] {
            for (auto& node : m_nodes) {
                CNetwork& other = node->network;
                if (!other.m_bSessionOpen) continue;
                if (other.FindPlayerLocationByName(player, 0) == -1) return false;
            }
            return true;
        });
    }

    CTestNetContext* m_waiting = nullptr;
    // What else moves with each round: other machines of the test, its clocks.
    std::function<void()> m_eachRound;

  private:
    std::vector<std::unique_ptr<CNetNode>> m_nodes;
};

inline void CTestNetContext::WhileWaiting() {
    if (m_kit == nullptr || m_kit->m_waiting != nullptr) return;
    m_kit->m_waiting = this;
    m_kit->PumpAll();
    m_kit->m_waiting = nullptr;
}
