// A received game-state message as the pump hands it to its class: the typed header (with the
// class's own subtype) in front of the body, the sender stamped, read by the class's
// UnmarshalMessage from the whole message.
#pragma once

#include <cstdint>
#include <vector>

#include "net/QuNetwork.h"
#include "net/cmessage.h"

// The body (the bytes after the header) from the sender; true when the class takes it.
inline bool fuzzReadReceived(CMessage& message, const uint8_t* body, size_t size, int32_t sender) {
    std::vector<uint8_t> whole = {CNetwork::SPEC_MSG_FLAG_ENABLED, message.GetMsgType(), message.GetMsgSubType()};
    whole.insert(whole.end(), body, body + size);
    message.m_senderPlayerId = sender;
    return message.UnmarshalMessage(whole.data(), static_cast<uint32_t>(whole.size())) == 1;
}

// Bytes that are already a whole message (header first) from the sender.
inline bool fuzzReadWhole(CMessage& message, const uint8_t* bytes, size_t size, int32_t sender) {
    message.m_senderPlayerId = sender;
    return message.UnmarshalMessage(bytes, static_cast<uint32_t>(size)) == 1;
}
