// A session of the test world with three machines' players (the host "host" in slot 0, the
// clients "client" in slot 1 and "third" in slot 2), as this machine's network object sees it
// between frames: the stand-in transport stays connected and its player list keeps them, so the
// waits' network pumps keep the session open. Messages from the others are put straight into
// their windows; the network log is read back from a temporary file.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "NetLoopback.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "net/QuNetwork.h"
#include "net/dppeerlog.h"
#include "net/dpwrapper.h"

// A transport that stays connected until a number of pumps has passed (never, by default).
class CClosingProvider : public CConnectedProvider {
  public:
    bool IsConnected() override { return m_pumpsLeft != 0; }
    bool Pump(DP_Event&) override {
        if (m_pumpsLeft > 0) --m_pumpsLeft;
        if (m_host) m_host();
        if (m_onPump) m_onPump();
        return false;
    }
    int m_pumpsLeft = -1;
    // The kit's host: what it does on every pump before the test's own step.
    std::function<void()> m_host;
    std::function<void()> m_onPump;
};

class CSessionKitTest : public CWorldTest {
  protected:
    static constexpr int32_t THIRD_PLAYER = 11;
    static constexpr int HOST_SLOT = 0;
    static constexpr int CLIENT_SLOT = 1;
    static constexpr int THIRD_SLOT = 2;

    void SetUp() override {
        CWorldTest::SetUp();
        // The string override table lives in the Lua state.
        if (g_lua == nullptr) {
            g_lua = luaL_newstate();
            m_ownLua = true;
        }
        m_savedLog = DPWrapper::LOG_FILE;
        m_log = std::tmpfile();
        DPWrapper::LOG_FILE = m_log;
    }
    void TearDown() override {
        DPWrapper* wrapper = m_app->m_cNetwork.GetDirectPlayInterface();
        wrapper->DestroyPlayers();
        m_app->m_cNetwork.m_bSessionOpen = 0;
        DPWrapper::LOG_FILE = m_savedLog;
        if (m_log != nullptr) std::fclose(m_log);
        CWorldTest::TearDown();
        if (m_ownLua) {
            lua_close(g_lua);
            g_lua = nullptr;
        }
    }

    // Opens the session with this machine the host or the client; players of two or three
    // machines.
    void Open(bool hosting, int machines = 3) {
        m_provider = new CClosingProvider;
        CNetwork& network = m_app->m_cNetwork;
        DPWrapper* wrapper = network.GetDirectPlayInterface();
        wrapper->SetProvider(DP_PROVIDER_ENET, m_provider);
        wrapper->DestroyPlayers();
        OpenSession(hosting);
        m_nDeliveredSeen = m_peers[HOST_SLOT].m_sent.size();
        if (!hosting) m_provider->m_host = [this] { AnswerAreaDemands(); };
        wrapper->AddPlayer(HOST_PLAYER, "host", "", 0, &m_peers[0]);
        wrapper->AddPlayer(CLIENT_PLAYER, "client", "", 0, &m_peers[1]);
        if (machines == 3) {
            network.AddPlayerToList(THIRD_PLAYER, "third", 0, 1);
            wrapper->AddPlayer(THIRD_PLAYER, "third", "", 0, &m_peers[2]);
        }
        ClearSentMessages();
    }
    // The session with this machine the host, its player ready (so the pump takes every kind of
    // message), and the peers' log budgets fresh.
    void OpenAsReadyHost() {
        Open(true);
        m_game->m_multiplayerSettings.InitializeSettings();
        m_game->m_multiplayerSettings.SetPlayerReady(HOST_PLAYER, 1, 0);
        dppeerlog::Reset();
    }
    // A creature the player controls, known to every machine as (player, remote).
    CGameSprite* KnownCreature(int32_t player, int32_t remote) {
        CGameSprite* creature = Make<CGameSprite>(CPoint(100, 100));
        creature->m_remotePlayerID = player;
        creature->m_remoteObjectID = remote;
        m_game->m_remoteObjectArray.Add(player, remote, creature->m_id, 1);
        return creature;
    }
    // A message from the player in that slot, waiting in its window.
    void Receive(int slot, const std::vector<uint8_t>& message) {
        CNetwork& network = m_app->m_cNetwork;
        auto* copy = new unsigned char[message.size()];
        std::copy(message.begin(), message.end(), copy);
        network.m_pSlidingWindow[slot].AddToIncomingQueue(network.GetRawPlayerID(slot), network.m_idLocalPlayer, copy,
                                                          static_cast<unsigned>(message.size()));
    }
    static std::vector<uint8_t> Message(uint8_t type, uint8_t subtype, std::vector<uint8_t> payload = {}) {
        std::vector<uint8_t> message = {0xFF, type, subtype};
        message.insert(message.end(), payload.begin(), payload.end());
        return message;
    }
    // The network log written since the test began.
    std::string Log() {
        std::fflush(m_log);
        std::rewind(m_log);
        std::string text;
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, m_log)) > 0)
            text.append(buffer, got);
        std::fseek(m_log, 0, SEEK_END);
        return text;
    }
    // The outgoing messages of that type and subtype.
    std::vector<CSentMessage> Sent(uint8_t type, uint8_t subtype) const {
        std::vector<CSentMessage> found;
        for (const CSentMessage& out : SentMessages())
            if (out.m_data.size() >= 3 && out.m_data[1] == type && out.m_data[2] == subtype) found.push_back(out);
        return found;
    }

    // The messages of that type and subtype the pump put on the wire for the player of that
    // slot (a game packet: sender id, receiver id, then the message).
    std::vector<std::vector<uint8_t>> Delivered(int slot, uint8_t type, uint8_t subtype) const {
        std::vector<std::vector<uint8_t>> found;
        for (const DP_Packet* packet : m_peers[slot].m_sent)
            if (packet->size > 10 && packet->data[8] == 0xFF && packet->data[9] == type && packet->data[10] == subtype)
                found.emplace_back(packet->data + 8, packet->data + packet->size);
        return found;
    }

    // The kit's host on a client: every area file this machine demands (a client loads the
    // host's copy of each area) is answered with the bytes the resource manager holds here,
    // none for an area it does not know, as a host would; a demand for a name of
    // m_hostResources (any type) with those bytes. Other demands stay where they are.
    // m_bAnswerAreas false stops it for areas.
    void AnswerAreaDemands() {
        CNetwork& network = m_app->m_cNetwork;
        if (network.m_bHosting || network.m_pPlayerID[HOST_SLOT] == 0) return;
        struct CDemand {
            uint32_t type;
            std::string name;
        };
        std::vector<CDemand> demands;
        const auto answered = [this, &demands](const uint8_t* data, size_t size) {
            if (size <= 7 || data[0] != 0xFF || data[1] != 'R' || data[2] != 'D') return false;
            const uint32_t type = data[3] | data[4] << 8 | data[5] << 16 | static_cast<uint32_t>(data[6]) << 24;
            const std::string name(reinterpret_cast<const char*>(data) + 7, size - 7);
            if (!(type == AREA_TYPE && m_bAnswerAreas) && m_hostResources.count(name) == 0) return false;
            demands.push_back({type, name});
            return true;
        };
        CNetworkWindow& window = network.m_pSlidingWindow[HOST_SLOT];
        std::vector<cnetworkwindow_queueentry_st*> entries;
        while (cnetworkwindow_queueentry_st* entry = window.RemoveFromOutgoingQueue())
            entries.push_back(entry);
        for (cnetworkwindow_queueentry_st* entry : entries) {
            // A demand the host takes leaves the queue; everything else stays as it was.
            if (answered(entry->data, entry->size))
                delete[] entry->data;
            else
                window.AddToOutgoingQueue(entry->from, entry->to, entry->data, entry->size, entry->flags);
            delete entry;
        }
        // Demands the window already handed to the transport.
        const std::vector<DP_Packet*>& delivered = m_peers[HOST_SLOT].m_sent;
        for (; m_nDeliveredSeen < delivered.size(); ++m_nDeliveredSeen) {
            const DP_Packet* packet = delivered[m_nDeliveredSeen];
            if (packet->size > 8) answered(packet->data + 8, packet->size - 8);
        }
        for (const CDemand& demand : demands) {
            std::vector<uint8_t> bytes;
            const auto listed = m_hostResources.find(demand.name);
            if (listed != m_hostResources.end()) {
                bytes = listed->second;
            } else if (m_hostArea) {
                bytes = m_hostArea(demand.name);
            } else if (CRes* res = dimmGetResObject(CResRef(demand.name.c_str()), AREA_TYPE, false)) {
                if (const auto* data = static_cast<const uint8_t*>(res->Demand()))
                    bytes.assign(data, data + res->m_nSize);
            }
            std::vector<uint8_t> reply = {0xFF, 'R', 'R', static_cast<uint8_t>(demand.name.size())};
            reply.insert(reply.end(), demand.name.begin(), demand.name.end());
            for (uint32_t value : {demand.type, static_cast<uint32_t>(bytes.size())})
                for (int i = 0; i < 4; ++i)
                    reply.push_back(static_cast<uint8_t>(value >> (8 * i)));
            reply.insert(reply.end(), bytes.begin(), bytes.end());
            Receive(HOST_SLOT, reply);
        }
    }
    static constexpr uint32_t AREA_TYPE = 1010;
    bool m_bAnswerAreas = true;
    // The host's copy of an area, when it is not the one this process serves.
    std::function<std::vector<uint8_t>(const std::string&)> m_hostArea;
    // What the kit's host sends for a demand of that name, whatever its type.
    std::map<std::string, std::vector<uint8_t>> m_hostResources;
    size_t m_nDeliveredSeen = 0;

    CClosingProvider* m_provider = nullptr;
    CRecordingPeer m_peers[3];
    FILE* m_savedLog = nullptr;
    FILE* m_log = nullptr;
    bool m_ownLua = false;
};
