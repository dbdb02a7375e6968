// A transport for a session held between frames without a wire: a provider that stays
// connected and never has an event, and peers that drop what they are handed. The fuzz targets
// and benchmarks of the message layer keep their session on it, so that the waits' network
// pumps leave the session as it is.
#pragma once

#include <cstdint>

#include "net/dptransport.h"

class CDroppingPeer : public IDPPeer {
  public:
    void Send(DP_Packet* packet, int) override { delete packet; }
    DP_Packet* GetFrontPacket() override { return nullptr; }
    uint32_t HasData() override { return 0; }
    void Disconnect() override {}
    int GetAddress(char* buffer, unsigned long length) override {
        if (length > 0) buffer[0] = 0;
        return 0;
    }
    void Connect(const char*) override {}
};

class CStayingProvider : public IDPProvider {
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
