// The host's test kit against machines that do not play by the rules: a user folder for the
// network log, recording peers at addresses of their own, a host whose session asks for a
// password, and the transport's control packets (a raw ENet machine that speaks them to a real
// host is in HostileMachine.h).
#pragma once

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "HostileMachine.h"
#include "NetLoopback.h"
#include "TestTree.h"
#include "app/Quorin.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "net/dppeerlog.h"
#include "net/dpwrapper.h"

namespace peers_test {

// A user folder for the network log, for the life of the object.
class CPeersHome {
  public:
    CPeersHome() {
        const char* home = getenv("HOME");
        m_savedHome = home != nullptr ? home : "";
        setenv("HOME", m_tree.Home().c_str(), 1);
        CQuorin::m_sGameName = "PeersTest";
        m_tree.MakeDir("home/.local/share/PeersTest");
        dimmResetForTests();
        dimmInitPathNames();
        if (DPWrapper::LOG_FILE != nullptr) {
            std::fclose(DPWrapper::LOG_FILE);
            DPWrapper::LOG_FILE = nullptr;
        }
    }
    ~CPeersHome() {
        if (DPWrapper::LOG_FILE != nullptr) {
            std::fclose(DPWrapper::LOG_FILE);
            DPWrapper::LOG_FILE = nullptr;
        }
        dimmResetForTests();
        setenv("HOME", m_savedHome.c_str(), 1);
        CQuorin::m_sGameName.Empty();
    }
    std::string Log() { return m_tree.ReadFile("home/.local/share/PeersTest/network.log"); }
    // Lines of the network log that contain the text.
    int Count(const std::string& text) {
        const std::string log = Log();
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }

  private:
    CTestTree m_tree;
    std::string m_savedHome;
};

// A recording peer at an address of its own.
class CAddressedPeer : public CRecordingPeer {
  public:
    explicit CAddressedPeer(const char* address) : m_address(address) {}
    int GetAddress(char* buffer, unsigned long length) override {
        std::strncpy(buffer, m_address.c_str(), length);
        buffer[length - 1] = 0;
        return 1;
    }
    void Drop() override { ++m_drops; }
    int m_drops = 0;

  private:
    std::string m_address;
};

inline std::vector<unsigned char> Info(uint16_t type, int32_t id, const std::string& first, const std::string& second) {
    std::vector<unsigned char> bytes(138, 0);
    bytes[0] = static_cast<unsigned char>(type);
    bytes[1] = static_cast<unsigned char>(type >> 8);
    std::memcpy(&bytes[2], &id, 4);
    std::memcpy(&bytes[6], first.data(), std::min<size_t>(first.size(), 64));
    std::memcpy(&bytes[70], second.data(), std::min<size_t>(second.size(), 64));
    return bytes;
}

inline DPPeerLimits TestLimits() {
    DPPeerLimits limits;
    limits.joinDeadlineMs = 5000;
    limits.passwordTries = 2;
    limits.passwordDelayMs = 1000;
    limits.passwordLockoutMs = 60000;
    limits.logLines = 0;
    return limits;
}

// A host with its own player (id 1) whose session asks for the password "pw".
struct GuardedHost {
    GuardedHost() : wrapper(&context) {
        context.Run("mp_sessions[1] = {name = 'g', password = 'pw', flags = 2, players = 0}");
        wrapper.Open(1, 2, "host");
        int id = 0;
        wrapper.CreatePlayer(&id, "host", nullptr, nullptr, 1);
        wrapper.SetLimits(TestLimits());
        dppeerlog::Reset();
    }
    ~GuardedHost() { wrapper.SetLimits(DPPeerLimits{}); }
    void Connect(IDPPeer* peer) {
        DP_Event event;
        event.kind = DP_Event::CONNECT;
        event.peer = peer;
        wrapper.HandleEvent(event);
    }
    void Packet(IDPPeer* peer, uint8_t channel, const std::vector<unsigned char>& bytes) {
        DP_Event event = PacketEvent(peer, channel, bytes);
        wrapper.HandleEvent(event);
    }
    // The answer types the peer got since `from`.
    static std::vector<uint16_t> Types(const CRecordingPeer& peer, size_t from = 0) {
        std::vector<uint16_t> types;
        for (size_t i = from; i < peer.m_sent.size(); ++i)
            types.push_back(peer.TypeAt(i));
        return types;
    }
    CTestNetContext context;
    DPWrapper wrapper;
};

} // namespace peers_test
