// Reads arbitrary bytes as the body of a container-items message from another machine, then
// checks that what was taken keeps within what it announced.
#include "net/cmessagecontainer.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMessageContainerItems message(nullptr, -1, -1);
    const bool read = message.UnmarshalMessage(data, static_cast<uint32_t>(size));
    if (read != message.m_bReceived || (!read && !message.m_received.empty())) __builtin_trap();
    volatile uint32_t flags = 0;
    for (const CMessageContainerItems::CReceivedItem& item : message.m_received) {
        if (item.m_slot < 0 || item.m_slot >= message.m_receivedSlots) __builtin_trap();
        flags = flags ^ item.m_flags;
    }
    return 0;
}
