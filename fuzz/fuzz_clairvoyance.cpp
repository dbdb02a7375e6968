// Reads arbitrary bytes as a clairvoyance message from another machine: a message is taken
// whole or not at all, and one taken names no creature outside this machine's control table.
#include "net/cmessagecreature.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMessageAddClairvoyance message(7, CPoint(1, 2), 3, -1, -1);
    const bool read = message.UnmarshalMessage(data, static_cast<uint32_t>(size));
    if (read != (size >= 3 + CMessageAddClairvoyance::WIRE_LENGTH)) __builtin_trap();
    if (!read && (message.m_point != CPoint(1, 2) || message.m_duration != 3)) __builtin_trap();
    if (message.m_targetId != -1 || message.m_senderPlayerId != 7) __builtin_trap();
    volatile int32_t sink = message.m_point.x ^ message.m_point.y ^ message.m_duration;
    (void)sink;
    return 0;
}
