// Game packets of any size through both ends of a session. The host (from its client, player
// 2): queued for the host, relayed to player 3, or dropped. A client that has heard of its host:
// taken only from the host's machine (a packet of odd length comes from a stranger instead).
// Then every queued message is received, first into a buffer of a size the input picks. Receive
// must report the length it needs and never write past the buffer it is given; relayed packets
// keep their message.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "NetLoopback.h"
#include "core/ByteReader.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

// Every received message taken out, first into a buffer of room bytes; from names the one
// player they may come from (0: any).
void ReceiveAll(DPWrapper& wrapper, unsigned room, int only) {
    unsigned char buffer[64];
    int from = 0, to = 0;
    while (wrapper.IncomingCount() > 0) {
        unsigned length = room;
        const int result = wrapper.Receive(&from, &to, 0, buffer, &length);
        if (result == DPWrapper::DP_OK && (length > room || (only != 0 && from != only))) std::abort();
        if (result == DPWrapper::DP_BUFFER_TOO_SMALL) {
            if (length <= room) std::abort();
            std::vector<unsigned char> big(length);
            if (wrapper.Receive(&from, &to, 0, big.data(), &length) != DPWrapper::DP_OK) std::abort();
        }
    }
}

void HostSide(const uint8_t* data, size_t size, unsigned room) {
    CTestNetContext context;
    context.Run("mp_sessions[1] = {name = 'g', password = 'pw', flags = 0, players = 0}");
    DPWrapper wrapper(&context);
    CRecordingPeer second, third;
    int id = 0;
    wrapper.Open(1, 2, "host");
    wrapper.CreatePlayer(&id, "host", nullptr, nullptr, 1);
    wrapper.CreatePlayer(&id, "b", &second, nullptr, 0);
    wrapper.CreatePlayer(&id, "c", &third, nullptr, 0);
    CByteReader reader(data, size);
    while (!reader.Failed() && reader.Remaining() > 0) {
        const uint16_t length = reader.U16();
        const uint8_t* bytes = reader.Bytes(length);
        if (reader.Failed()) break;
        DP_Event event = PacketEvent(&second, 0, std::vector<unsigned char>(bytes, bytes + length));
        wrapper.HandleEvent(event);
    }
    for (const DP_Packet* relayed : third.m_sent) {
        if (relayed->size < 8 || !(relayed->flags & 0x200)) std::abort();
    }
    ReceiveAll(wrapper, room, 2);
}

void ClientSide(const uint8_t* data, size_t size, unsigned room) {
    // The session details a host sends a machine that connects, which name the host's peer.
    CRecordingPeer detailsTo;
    {
        CTestNetContext hostContext;
        hostContext.Run("mp_sessions[1] = {name = 'g', password = 'pw', flags = 0, players = 1}");
        DPWrapper host(&hostContext);
        host.Open(1, 2, "host");
        host.SendUpdatedSession(&detailsTo);
    }
    CTestNetContext context;
    context.Run("mp_sessions[1] = {name = 'g', password = 'pw', flags = 0, players = 0}");
    DPWrapper wrapper(&context);
    wrapper.SetProvider(DP_PROVIDER_ENET, new CConnectedProvider);
    CRecordingPeer server, stranger;
    wrapper.Open(1, 1, "c");
    for (const DP_Packet* details : detailsTo.m_sent) {
        DP_Event event =
            PacketEvent(&server, 1, std::vector<unsigned char>(details->data, details->data + details->size));
        wrapper.HandleEvent(event);
    }
    if (wrapper.ServerPeer() != &server) std::abort();
    size_t fromHost = 0;
    CByteReader reader(data, size);
    while (!reader.Failed() && reader.Remaining() > 0) {
        const uint16_t length = reader.U16();
        const uint8_t* bytes = reader.Bytes(length);
        if (reader.Failed()) break;
        IDPPeer* peer = (length & 1) != 0 ? static_cast<IDPPeer*>(&stranger) : &server;
        if (peer == &server) ++fromHost;
        DP_Event event = PacketEvent(peer, 0, std::vector<unsigned char>(bytes, bytes + length));
        wrapper.HandleEvent(event);
    }
    if (static_cast<size_t>(wrapper.IncomingCount()) > fromHost) std::abort();
    ReceiveAll(wrapper, room, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    const unsigned room = size > 0 ? data[0] % 64 : 0;
    HostSide(data, size, room);
    ClientSide(data, size, room);
    return 0;
}
