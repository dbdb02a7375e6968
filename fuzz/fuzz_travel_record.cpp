// Reads arbitrary bytes as the world-map travel messages' payloads: the first byte picks the
// kind (a pick 'm','Q' or an arrival 'm','a' carrying a travel record, a request to open the map
// 'm','r', the host's status 'm','s'), the rest follows the message header. A record is either
// refused or read whole; one read is written again, and that message reads back to the same
// record and writes to the same bytes. A request or status is read only at its exact length.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/QuUtil.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"

namespace {

bool SameRecord(const CKorvanMessage::CMapWorldDestination& a, const CKorvanMessage::CMapWorldDestination& b) {
    return CResRef(a.m_area) == CResRef(b.m_area) && a.m_link == b.m_link && a.m_entry == b.m_entry &&
           a.m_entryDirection == b.m_entryDirection && a.m_encounter == b.m_encounter &&
           a.m_travelTime == b.m_travelTime;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    static const uint8_t SUBTYPES[4] = {
        CKorvanMessage::MSG_SUBTYPE_MAPWORLD_ANNOUNCE_AREAREQUEST, CKorvanMessage::MSG_SUBTYPE_MAPWORLD_ANNOUNCE_AREA,
        CKorvanMessage::MSG_SUBTYPE_MAPWORLD_REQUEST, CKorvanMessage::MSG_SUBTYPE_MAPWORLD_ANNOUNCE_STATUS};
    const uint8_t subtype = SUBTYPES[data[0] % 4];
    std::vector<uint8_t> message = {CNetwork::SPEC_MSG_FLAG_ENABLED, CKorvanMessage::MSG_TYPE_MAPWORLD, subtype};
    message.insert(message.end(), data + 1, data + size);
    const auto length = static_cast<uint32_t>(message.size());
    const size_t payload = size - 1;
    if (subtype == CKorvanMessage::MSG_SUBTYPE_MAPWORLD_REQUEST) {
        int16_t direction = 0;
        if (CKorvanMessage::ReadMapWorldRequest(message.data(), length, direction) != (payload == 2)) __builtin_trap();
        return 0;
    }
    if (subtype == CKorvanMessage::MSG_SUBTYPE_MAPWORLD_ANNOUNCE_STATUS) {
        CKorvanMessage::CMapWorldStatus status;
        if (CKorvanMessage::ReadMapWorldStatus(message.data(), length, status) != (payload == 9)) __builtin_trap();
        return 0;
    }
    CKorvanMessage::CMapWorldDestination to;
    if (!CKorvanMessage::ReadMapWorldDestination(message.data(), length, subtype, to)) return 0;
    // A record read holds an area of 1 to 8 characters, and no more bytes than it took.
    if (to.m_area.IsEmpty() || to.m_area.GetLength() > 8) __builtin_trap();
    if (payload != 1 + static_cast<size_t>(to.m_area.GetLength()) + 4 + 1 +
                       static_cast<size_t>(to.m_entry.GetLength()) + 2 + 1 + 4)
        __builtin_trap();
    const std::vector<uint8_t> written = CKorvanMessage::WriteMapWorldDestination(subtype, to);
    CKorvanMessage::CMapWorldDestination again;
    if (!CKorvanMessage::ReadMapWorldDestination(written.data(), static_cast<uint32_t>(written.size()), subtype,
                                                 again) ||
        !SameRecord(to, again) || CKorvanMessage::WriteMapWorldDestination(subtype, again) != written)
        __builtin_trap();
    return 0;
}
