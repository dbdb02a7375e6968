// Reads arbitrary bytes as a conversation message from another machine: the first byte chooses
// a conversation started for a speaker that machine controls, or the answer to one; the rest is
// its body. A body is taken whole or not at all, and a dialogue name only when it is a safe
// resource name of at most 8 characters.
#include <cstdint>

#include "ReceivedMessage.h"
#include "core/QuDimm.h"
#include "net/cmessagedialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    const auto length = static_cast<uint32_t>(size - 1);
    volatile uint32_t sink = 0;
    if ((data[0] & 1) == 0) {
        CMessageNonControlledDialogStart message(CString(), -1, -1, -1);
        if (fuzzReadReceived(message, body, length, 7)) {
            const CString& file = message.m_dialogFile;
            if (file.GetLength() > 8 || (!file.IsEmpty() && !dimmIsSafeResourceName(file))) __builtin_trap();
            sink = sink ^ static_cast<uint32_t>(message.m_speakerId) ^ static_cast<uint32_t>(message.m_targetId);
        }
    } else {
        CMessageNonControlledDialogReturn message(0, -1, -1);
        if (fuzzReadReceived(message, body, length, 7)) {
            if (length != CMessageNonControlledDialogReturn::WIRE_LENGTH || message.m_succeeded > 1) __builtin_trap();
            sink = sink ^ message.m_succeeded;
        }
    }
    (void)sink;
    return 0;
}
