// Journal changes between machines: a client's additions, quest marks and deletions go to the
// host, which announces every change to all players.
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"

#include <SDL.h>

#include <vector>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "core/QuTlkTbl.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"

namespace {

using namespace KorvanWire;

constexpr uint32_t ENTRY_LENGTH = 14;
constexpr uint32_t REFERENCE_LENGTH = 4;

void PutU32(std::vector<uint8_t>& data, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> EntryPayload(uint32_t strref, int32_t chapter, int32_t time, uint16_t type) {
    std::vector<uint8_t> data;
    PutU32(data, strref);
    PutU32(data, static_cast<uint32_t>(chapter));
    PutU32(data, static_cast<uint32_t>(time));
    data.push_back(static_cast<uint8_t>(type));
    data.push_back(static_cast<uint8_t>(type >> 8));
    return data;
}

std::vector<uint8_t> ReferencePayload(uint32_t strref) {
    std::vector<uint8_t> data;
    PutU32(data, strref);
    return data;
}

bool ToHost(uint8_t subtype, const std::vector<uint8_t>& payload) {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    CNetwork& network = g_pQuorin->m_cNetwork;
    CString host;
    network.GetHostPlayerName(host);
    if (host.IsEmpty()) return false;
    return network.SendSpecificMessage(host, CNetwork::SEND_GUARANTEED, CKorvanMessage::MSG_TYPE_JOURNAL, subtype,
                                       payload.data(), static_cast<uint32_t>(payload.size()));
}

bool ToAll(uint8_t subtype, const std::vector<uint8_t>& payload) {
    if (!SessionOpen() || !g_pQuorin->IsHosting()) return false;
    return g_pQuorin->m_cNetwork.SendSpecificMessage(CString(), CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_GUARANTEED,
                                                     CKorvanMessage::MSG_TYPE_JOURNAL, subtype, payload.data(),
                                                     static_cast<uint32_t>(payload.size()));
}

} // namespace

bool CKorvanMessage::SendJournalEntryToServer(uint32_t strref, int32_t chapter, int32_t time, uint16_t type) {
    return ToHost(MSG_SUBTYPE_JOURNAL_ADD_ENTRY, EntryPayload(strref, chapter, time, type));
}
bool CKorvanMessage::SendJournalSetQuestDoneToServer(uint32_t strref) {
    return ToHost(MSG_SUBTYPE_JOURNAL_SET_DONE, ReferencePayload(strref));
}
bool CKorvanMessage::SendJournalDeleteEntryToServer(uint32_t strref) {
    return ToHost(MSG_SUBTYPE_JOURNAL_DELETE_ENTRY, ReferencePayload(strref));
}
bool CKorvanMessage::AnnounceJournalEntry(uint32_t strref, int32_t chapter, int32_t time, uint16_t type) {
    return ToAll(MSG_SUBTYPE_JOURNAL_ANNOUNCE, EntryPayload(strref, chapter, time, type));
}
bool CKorvanMessage::AnnounceJournalSetQuestDone(uint32_t strref) {
    return ToAll(MSG_SUBTYPE_JOURNAL_ANNOUNCE_SETDONE, ReferencePayload(strref));
}
bool CKorvanMessage::AnnounceJournalDeleteEntry(uint32_t strref) {
    return ToAll(MSG_SUBTYPE_JOURNAL_ANNOUNCE_DELETEENTRY, ReferencePayload(strref));
}

bool CKorvanMessage::OnJournalMessage(int senderPlayerId, const uint8_t* message, uint32_t length) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (!SessionOpen() || game == nullptr || message == nullptr || length < CNetwork::SPEC_MSG_HEADER_LENGTH ||
        message[1] != MSG_TYPE_JOURNAL)
        return false;
    const uint8_t subtype = message[2];
    const bool request = subtype == MSG_SUBTYPE_JOURNAL_ADD_ENTRY || subtype == MSG_SUBTYPE_JOURNAL_SET_DONE ||
                         subtype == MSG_SUBTYPE_JOURNAL_DELETE_ENTRY;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    const int32_t hostId = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
    const bool allowed = request ? g_pQuorin->IsHosting() && senderPlayerId > 0 &&
                                       senderPlayerId != network.m_idLocalPlayer &&
                                       network.FindPlayerLocationByID(senderPlayerId, 0) != -1
                                 : !g_pQuorin->IsHosting() && hostId > 0 && senderPlayerId == hostId;
    if (!allowed) {
        SDL_Log("Journal change from player %d refused: it may not send it here", senderPlayerId);
        return false;
    }
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const bool entry = subtype == MSG_SUBTYPE_JOURNAL_ADD_ENTRY || subtype == MSG_SUBTYPE_JOURNAL_ANNOUNCE;
    if (reader.Remaining() != (entry ? ENTRY_LENGTH : REFERENCE_LENGTH)) {
        SDL_Log("Journal change refused: the message is not whole");
        return false;
    }
    const uint32_t strref = reader.U32();
    CGameJournal& journal = game->m_cJournal;
    if (entry) {
        const auto chapter = static_cast<int32_t>(reader.U32());
        const auto time = static_cast<int32_t>(reader.U32());
        const uint16_t type = reader.U16();
        if (!request) {
            // An entry whose text this machine lacks is left out.
            STR_RES text;
            if (!g_pKorvanQuorin->m_cTlkTable.Fetch(strref, text, 0) || text.szText.IsEmpty()) return false;
            m_bApplyingJournal = 1;
        }
        journal.AddEntry(strref, chapter, time, type);
        m_bApplyingJournal = 0;
        return true;
    }
    m_bApplyingJournal = request ? 0 : 1;
    switch (subtype) {
    case MSG_SUBTYPE_JOURNAL_SET_DONE:
    case MSG_SUBTYPE_JOURNAL_ANNOUNCE_SETDONE:
        journal.SetQuestDone(strref);
        break;
    case MSG_SUBTYPE_JOURNAL_DELETE_ENTRY:
    case MSG_SUBTYPE_JOURNAL_ANNOUNCE_DELETEENTRY:
        journal.DeleteEntry(strref);
        break;
    default:
        m_bApplyingJournal = 0;
        SDL_Log("Journal change refused: subtype %d is not one", subtype);
        return false;
    }
    m_bApplyingJournal = 0;
    return true;
}
