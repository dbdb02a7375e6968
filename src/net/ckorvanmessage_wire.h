// What the session message files of CKorvanMessage share: whether a session is open and this
// machine hosts it, who the host is, and the typed header and little-endian words of the raw
// messages they build. Internal to src/net.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/Quorin.h"
#include "core/ByteReader.h"
#include "core/strcore.h"
#include "net/QuNetwork.h"

namespace KorvanWire {

inline bool SessionOpen() { return g_pQuorin != nullptr && g_pQuorin->IsMultiplayer(); }
inline bool HostOfSession() { return SessionOpen() && g_pQuorin->IsHosting(); }

// The host's name; empty without a known host.
inline CString HostName() {
    CString name;
    if (g_pQuorin != nullptr) g_pQuorin->m_cNetwork.GetHostPlayerName(name);
    return name;
}

// The host's player id; 0 without a known host.
inline int32_t HostPlayerId() {
    if (g_pQuorin == nullptr) return 0;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    return network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
}

inline std::vector<uint8_t> Header(uint8_t type, uint8_t subtype) {
    return {CNetwork::SPEC_MSG_FLAG_ENABLED, type, subtype};
}

// Grows data by count bytes and copies them in. One resize and a plain copy: GCC's -O3 mistakes
// a vector grown by push_back or insert after a few known bytes for an overflow.
inline void PutBytes(std::vector<uint8_t>& data, const void* bytes, size_t count) {
    if (count == 0) return;
    const size_t at = data.size();
    data.resize(at + count);
    std::memcpy(data.data() + at, bytes, count);
}

inline void PutInt32(std::vector<uint8_t>& data, uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    PutBytes(data, bytes, sizeof bytes);
}

// A text as a length byte and at most 255 characters, without terminator.
inline void PutText8(std::vector<uint8_t>& data, const CString& text) {
    const int length = text.GetLength() < 255 ? text.GetLength() : 255;
    data.push_back(static_cast<uint8_t>(length));
    const char* bytes = text;
    data.insert(data.end(), bytes, bytes + length);
}

// A resource name of at most 8 characters behind its length byte; false for a longer one or
// one cut short.
inline bool ReadName8(CByteReader& in, CString& out) {
    const uint8_t length = in.U8();
    if (in.Failed() || length > 8) return false;
    char name[9] = {};
    in.Read(name, length);
    out = name;
    return in.Ok();
}

} // namespace KorvanWire
