/*
 * Replaces a game's list of stored party locations with the one sent by another machine.
 * MarshalMessage writes a target, a count, a list selector and the records; UnmarshalMessage
 * checks and rebuilds them, and Run swaps them in if the sender is accepted for the target.
 */
#include "net/cmessagepartylocations.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "game/vangame.h"
#include "net/cmessageareaobject.h"

namespace {
constexpr size_t NAME_SIZE = 8;
} // namespace

void CMessageUpdateStoredPartyLocations::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    const size_t count = std::min(m_locations.size(), MAX_RECORDS);
    out.push_back(static_cast<uint8_t>(count));
    out.push_back(m_pocketPlane);
    for (size_t i = 0; i < count; ++i) {
        char name[NAME_SIZE] = {};
        const CString text = m_locations[i].m_area.GetResRefStr();
        // Shorter names are padded with zeros and a full eight-letter one has no terminator, which
        // is why the reader keeps a ninth byte.
        std::memcpy(name, static_cast<const char*>(text), std::min<size_t>(NAME_SIZE, text.GetLength()));
        out.insert(out.end(), name, name + NAME_SIZE);
        // Coordinates travel as unsigned 16-bit numbers, so 0 to 65535 arrive unchanged.
        PutWire<uint16_t>(out, static_cast<uint16_t>(m_locations[i].m_pos.x));
        PutWire<uint16_t>(out, static_cast<uint16_t>(m_locations[i].m_pos.y));
    }
    // The message hands its records over with the bytes.
    m_locations.clear();
    HandOver(out, data, length);
}

bool CMessageUpdateStoredPartyLocations::UnmarshalMessage(const uint8_t* body, uint32_t length,
                                                          int32_t senderPlayerId) {
    if (body == nullptr || length < HEADER_LENGTH) return false;
    CByteReader reader(body, length);
    const int32_t target = UnmarshalObjectRef(reader);
    const uint8_t count = reader.U8();
    const uint8_t pocketPlane = reader.U8();
    // The count must account for the whole body. A record is 8 + 2 + 2 = 12 bytes, so a count of 3
    // needs exactly 36 after the header.
    if (reader.Failed() || length != HEADER_LENGTH + RECORD_LENGTH * count) return false;
    std::vector<CLocation> locations;
    for (uint8_t i = 0; i < count; ++i) {
        char name[NAME_SIZE + 1] = {};
        reader.Read(name, NAME_SIZE);
        const uint16_t x = reader.U16();
        const uint16_t y = reader.U16();
        if (reader.Failed()) return false;
        if (name[0] != '\0' && !dimmIsSafeResourceName(name)) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Stored-locations message refused the area \"%s\"", name);
            return false;
        }
        locations.push_back(CLocation{CResRef(name), CPoint(x, y)});
    }
    m_targetId = target;
    m_callerId = target;
    // Any nonzero byte becomes 1, so Run passes PartyLocations only 0 or 1.
    m_pocketPlane = pocketPlane != 0 ? 1 : 0;
    m_locations = std::move(locations);
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageUpdateStoredPartyLocations::Run() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return;
    if (!AreaObjectMessageAccepted(m_senderPlayerId, FindObject(m_targetId), "Stored-locations")) return;
    std::vector<CVanGame::CPartyLocation>& list = game->PartyLocations(m_pocketPlane);
    // The old entries go first, so nothing is merged; a message with no records empties the list.
    list.clear();
    for (const CLocation& location : m_locations)
        list.push_back(CVanGame::CPartyLocation{location.m_area, location.m_pos});
}
