// Reads arbitrary bytes as a creature's update from another machine: the flagged groups are read
// whole before the creature is looked up, counts and names stay within their limits, and with
// this machine's control table empty nothing is taken.
#include "net/cmessagecreature.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMessageSpriteUpdate message(nullptr, 5, 5);
    if (message.UnmarshalMessage(data, static_cast<uint32_t>(size))) __builtin_trap();
    if (message.m_targetId != 5 || !message.m_path.empty() || !message.m_icons.empty()) __builtin_trap();
    volatile uint32_t sink = message.m_flags ^ message.m_state;
    (void)sink;
    return 0;
}
