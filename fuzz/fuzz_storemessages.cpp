// Reads arbitrary bytes as a store message or a resource reply from another machine. The first
// byte chooses: an item added to a store, a removal, a markup change, a demand, or the host's
// reply carrying a resource; the rest is its body. A body is taken whole or not at all.
#include <cstdint>

#include "ReceivedMessage.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagestore.h"

namespace {

template <class T> bool Read(T& message, const uint8_t* body, uint32_t size) {
    const bool read = fuzzReadReceived(message, body, size, 7);
    if (read && size != T::WIRE_LENGTH) __builtin_trap();
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    const auto length = static_cast<uint32_t>(size - 1);
    volatile uint32_t sink = 0;
    switch (data[0] % 5) {
    case 0: {
        const uint16_t none[3] = {0, 0, 0};
        CMessageStoreAddItem message(CResRef(), CResRef(), 0, none, 0, 0, -1, -1);
        if (Read(message, body, length)) sink = sink ^ message.m_addFlags ^ message.m_charges[2];
        break;
    }
    case 1: {
        CMessageStoreRemoveItem message(CResRef(), CResRef(), 0, -1, -1);
        if (Read(message, body, length)) sink = sink ^ static_cast<uint32_t>(message.m_removeAll);
        break;
    }
    case 2: {
        CMessageChangeStoreMarkup message(CResRef(), 0, 0, -1, -1);
        if (Read(message, body, length)) sink = sink ^ static_cast<uint32_t>(message.m_buyMarkup);
        break;
    }
    case 3: {
        CMessageStoreDemand message(CResRef(), (data[0] & 0x80) != 0, -1, -1);
        if (Read(message, body, length))
            sink = sink ^ static_cast<uint32_t>(message.m_store.GetResRefStr().GetLength());
        break;
    }
    default: {
        CKorvanMessage::CResourceReply reply;
        if (CKorvanMessage::ReadResourceReply(body, length, reply)) {
            if (reply.m_name.GetLength() > 8) __builtin_trap();
            if (reply.m_size > 0 && (reply.m_data < body || reply.m_data + reply.m_size != body + length))
                __builtin_trap();
            for (uint32_t i = 0; i < reply.m_size; ++i)
                sink = sink ^ reply.m_data[i];
        }
        break;
    }
    }
    (void)sink;
    return 0;
}
