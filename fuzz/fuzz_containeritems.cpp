// Reads arbitrary bytes as the body of a message about a door, region or container from another
// machine. The first byte chooses the message: container items, an added item, a door status, a
// region status, a lock change, a door request, a highlight or a sound; the rest is its body. A body is taken whole or
// not at all, and what was taken keeps within what it announced.
#include <cstdint>

#include "ReceivedMessage.h"
#include "area/cgamedoor.h"
#include "creature/citem.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecontainer.h"

namespace {

// A message of fixed length is read exactly when its body has that length, and then names
// nothing here (no game: no control table).
template <class T> void Fixed(T& message, const uint8_t* body, uint32_t size) {
    const bool read = fuzzReadReceived(message, body, size, 7);
    if (read && size != T::WIRE_LENGTH) __builtin_trap();
    if (read && message.m_targetId != -1) __builtin_trap();
    if (!read && message.m_targetId != 5) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    const auto length = static_cast<uint32_t>(size - 1);
    volatile uint32_t sink = 0;
    switch (data[0] % 8) {
    case 0: {
        CMessageContainerItems message(nullptr, -1, -1);
        const bool read = fuzzReadReceived(message, body, length, 7);
        if (read != message.m_bReceived || (!read && !message.m_received.empty())) __builtin_trap();
        for (const CMessageContainerItems::CReceivedItem& item : message.m_received) {
            if (item.m_slot < 0 || item.m_slot >= message.m_receivedSlots) __builtin_trap();
            sink = sink ^ item.m_flags;
        }
        break;
    }
    case 1: {
        CMessageContainerAddItem message(nullptr, 5, 0, 5, 5);
        if (fuzzReadReceived(message, body, length, 7)) {
            if (message.m_item != nullptr) sink = sink ^ message.m_item->GetFlags();
        } else if (message.m_slot != 5 || message.m_targetId != 5 || message.m_item != nullptr) {
            __builtin_trap();
        }
        break;
    }
    case 2: {
        CGameDoor door;
        CMessageDoorStatus message(&door, 5, 5);
        Fixed(message, body, length);
        sink = sink ^ message.m_flags;
        break;
    }
    case 3: {
        CMessageTriggerStatus message(0, 0, 0, 5, 5);
        Fixed(message, body, length);
        sink = sink ^ message.m_flags ^ message.m_trapDetected;
        break;
    }
    case 4: {
        CMessageUnlock message(0, 5, 5);
        Fixed(message, body, length);
        sink = sink ^ message.m_flags;
        break;
    }
    case 5: {
        CMessageDoorOpen message(0, 5, 5);
        Fixed(message, body, length);
        if (message.m_open > 1) __builtin_trap();
        break;
    }
    case 6: {
        CMessageSetDrawPoly message(0, 5, 5);
        Fixed(message, body, length);
        sink = sink ^ static_cast<uint16_t>(message.m_ticks);
        break;
    }
    default: {
        // The sound's name is as long as its length byte says: 11 to 19 bytes in all.
        CMessagePlaySoundRef message(CResRef(), 0, 0, 5, 5);
        const bool read = fuzzReadReceived(message, body, length, 7);
        if (read && (length < CMessagePlaySoundRef::WIRE_FIXED_LENGTH ||
                     length != CMessagePlaySoundRef::WIRE_FIXED_LENGTH + body[8] || message.m_targetId != -1))
            __builtin_trap();
        if (!read && message.m_targetId != 5) __builtin_trap();
        sink = sink ^ message.m_flag1 ^ static_cast<uint32_t>(message.m_sound.GetResRefStr().GetLength());
        break;
    }
    }
    (void)sink;
    return 0;
}
