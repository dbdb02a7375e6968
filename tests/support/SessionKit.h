// A session of the test world with three machines' players (the host "host" in slot 0, the
// clients "client" in slot 1 and "third" in slot 2), as this machine's network object sees it
// between frames: the stand-in transport stays connected and its player list keeps them, so the
// waits' network pumps keep the session open. Messages from the others are put straight into
// their windows; the network log is read back from a temporary file.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "NetLoopback.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "net/QuNetwork.h"
#include "net/dpwrapper.h"

// A transport that stays connected until a number of pumps has passed (never, by default).
class CClosingProvider : public CConnectedProvider {
  public:
    bool IsConnected() override { return m_pumpsLeft != 0; }
    bool Pump(DP_Event&) override {
        if (m_pumpsLeft > 0) --m_pumpsLeft;
        if (m_onPump) m_onPump();
        return false;
    }
    int m_pumpsLeft = -1;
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
        wrapper->AddPlayer(HOST_PLAYER, "host", "", 0, &m_peers[0]);
        wrapper->AddPlayer(CLIENT_PLAYER, "client", "", 0, &m_peers[1]);
        if (machines == 3) {
            network.AddPlayerToList(THIRD_PLAYER, "third", 0, 1);
            wrapper->AddPlayer(THIRD_PLAYER, "third", "", 0, &m_peers[2]);
        }
        ClearSentMessages();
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

    CClosingProvider* m_provider = nullptr;
    CRecordingPeer m_peers[3];
    FILE* m_savedLog = nullptr;
    FILE* m_log = nullptr;
    bool m_ownLua = false;
};
