// Reads arbitrary bytes as a built line and as a voice from another machine: a message is taken
// whole or not at all, its texts never longer than the bytes received, and nothing it names lies
// outside this machine's control table (which is empty here).
#include "net/cmessagetext.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMessageDisplayText line("", "", 0, 0, -1, 0, 0, 5, 5);
    const bool read = line.UnmarshalMessage(data, static_cast<uint32_t>(size));
    if (read && static_cast<size_t>(line.m_name.GetLength() + line.m_text.GetLength()) > size) __builtin_trap();
    if (!read && (line.m_targetId != 5 || !line.m_text.IsEmpty())) __builtin_trap();
    CMessagePlaySound voice(0, 0, 9, 5, 5);
    if (voice.UnmarshalMessage(data, static_cast<uint32_t>(size)) || voice.m_slot != 9) __builtin_trap();
    volatile uint32_t sink =
        line.m_nameColor ^ line.m_textColor ^ static_cast<uint32_t>(line.m_marker) ^ line.m_alwaysShow;
    (void)sink;
    return 0;
}
