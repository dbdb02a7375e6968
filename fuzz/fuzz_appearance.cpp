// Reads arbitrary bytes as a creature's appearance from another machine: an animation change, a
// colour reset or a colour update, chosen by the first byte. A body is read whole before the
// creature it names is looked up, and with this machine's control table empty nothing is taken.
#include "net/cmessagecreature.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    const auto length = static_cast<uint32_t>(size - 1);
    volatile size_t sink = 0;
    if (data[0] % 3 == 0) {
        CMessageAnimationChange message(9, 5, 5);
        if (message.UnmarshalMessage(body, length) || message.m_animationId != 9) __builtin_trap();
    } else if (data[0] % 3 == 1) {
        CMessageColorReset message(5, 5);
        if (message.UnmarshalMessage(body, length) || message.m_targetId != 5) __builtin_trap();
    } else {
        CMessageColorUpdate message(nullptr, 5, 5);
        if (message.UnmarshalMessage(body, length) || !message.m_colorRanges.IsEmpty()) __builtin_trap();
        sink = static_cast<size_t>(message.m_colorEffects.GetCount());
    }
    (void)sink;
    return 0;
}
