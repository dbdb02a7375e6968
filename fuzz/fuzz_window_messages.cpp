// Messages of any length (also 0 to 3 bytes) in a player's window, looked for by the specific
// peek and fetch and by the plain fetch. What the specific fetch answers must start with the
// header asked for; the peek must agree with it; the window must empty in the end.
#include <cstdlib>

#include "NetLoopback.h"
#include "core/ByteReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CTestNetContext context;
    CNetwork network(&context);
    network.m_idLocalPlayer = 1;
    network.m_bSessionOpen = 1;
    network.AddPlayerToList(1, "host", 1, 1);
    network.AddPlayerToList(2, "bob", 0, 1);
    CByteReader reader(data, size);
    while (!reader.Failed() && reader.Remaining() > 0) {
        const uint8_t op = reader.U8();
        if (op & 1) {
            const uint8_t length = reader.U8();
            const uint8_t* bytes = reader.Bytes(length);
            if (reader.Failed()) break;
            network.m_pSlidingWindow[1].AddToIncomingQueue(2, 1, CNetwork::CreateCopyMessage(bytes, length), length);
            continue;
        }
        const uint8_t type = reader.U8(), subtype = reader.U8();
        if (reader.Failed()) break;
        const bool waiting = network.PeekSpecificMessage("bob", type, subtype);
        unsigned length = 0;
        unsigned char* message = network.FetchSpecificMessage("bob", type, subtype, length);
        if (waiting != (message != nullptr)) std::abort();
        if (message != nullptr && (length < 3 || message[0] != 0xFF || message[1] != type || message[2] != subtype))
            std::abort();
        CNetwork::DeleteCopyMessage(message);
    }
    int slot = 0, local = 0;
    unsigned length = 0;
    while (unsigned char* message = network.FetchMessage(slot, local, length))
        CNetwork::DeleteCopyMessage(message);
    if (network.m_pSlidingWindow[1].CheckIncomingQueue()) std::abort();
    return 0;
}
