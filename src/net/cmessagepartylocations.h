// Subtype 120 (BROADCAST_OTHERS): one of the party's stored-location lists (0 the scripts', 1
// the pocket plane's) for the other machines, which replace their list with it. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/QuUtil.h"
#include "net/cmessage.h"

// Wire form: the first party member's head (MarshalObjectRef), u8 n, u8 pocket-plane flag, then
// n records of 12 bytes: the area's name (8 bytes, NUL padded), u16 x, u16 y.
class CMessageUpdateStoredPartyLocations : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 120;
    static constexpr uint32_t HEADER_LENGTH = 10;
    static constexpr uint32_t RECORD_LENGTH = 12;
    // A list longer than a count byte holds sends its first MAX_RECORDS records.
    static constexpr size_t MAX_RECORDS = 255;

    struct CLocation {
        CResRef m_area;
        CPoint m_pos = CPoint(-1, -1);
    };

    CMessageUpdateStoredPartyLocations(int pocketPlane, const std::vector<CLocation>& locations, int32_t callerId,
                                       int32_t targetId)
        : CMessage(callerId, targetId), m_pocketPlane(pocketPlane != 0 ? 1 : 0), m_locations(locations) {}
    int16_t GetCommType() const override { return BROADCAST_OTHERS; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False unless the body is exactly its records long and every area name is empty or a safe
    // resource name. An unknown member is kept as -1.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    // Replaces the session's list; from another machine only when the host or the player
    // controlling the first member sent it (the host alone for an empty party).
    void Run() override;

    uint8_t m_pocketPlane;
    std::vector<CLocation> m_locations;
};
