// A game-state message as it travels between machines: the typed header the transport puts in
// front (the enabled flag, the message type, the subtype), then what the message marshals (the
// header alone when it marshals nothing).
#pragma once

#include <cstdint>
#include <vector>

#include "net/QuNetwork.h"
#include "net/cmessage.h"

inline std::vector<uint8_t> MessageWire(CMessage& message) {
    uint8_t* data = nullptr;
    uint32_t length = 0;
    message.MarshalMessage(&data, &length);
    std::vector<uint8_t> wire = {CNetwork::SPEC_MSG_FLAG_ENABLED, CMessage::MSG_TYPE_CMESSAGE, message.GetMsgSubType()};
    if (data != nullptr) wire.insert(wire.end(), data, data + length);
    delete[] data;
    return wire;
}
