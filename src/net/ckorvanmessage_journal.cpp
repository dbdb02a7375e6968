// Journal changes between machines: a client's additions, quest marks and deletions go to the
// host, which announces every change to all players.
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"

#include <SDL.h>

#include <algorithm>
#include <string>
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

// The longest note text a message carries.
constexpr uint32_t TEXT_MAX = 0xFFFF;

void PutText(std::vector<uint8_t>& data, const CString& text) {
    const uint32_t length = std::min<uint32_t>(static_cast<uint32_t>(text.GetLength()), TEXT_MAX);
    data.push_back(static_cast<uint8_t>(length));
    data.push_back(static_cast<uint8_t>(length >> 8));
    const char* bytes = text;
    data.insert(data.end(), bytes, bytes + length);
}

std::vector<uint8_t> UserEntryPayload(const CString& text, uint32_t afterIndex, int32_t chapter, int32_t time,
                                      uint8_t characters, uint16_t type, uint32_t strref) {
    std::vector<uint8_t> data;
    PutU32(data, strref);
    PutU32(data, afterIndex);
    PutU32(data, static_cast<uint32_t>(chapter));
    PutU32(data, static_cast<uint32_t>(time));
    data.push_back(characters);
    data.push_back(static_cast<uint8_t>(type));
    data.push_back(static_cast<uint8_t>(type >> 8));
    PutText(data, text);
    return data;
}

std::vector<uint8_t> ChangePayload(uint32_t visibleIndex, const CString& text, int32_t chapter, uint8_t characters) {
    std::vector<uint8_t> data;
    PutU32(data, visibleIndex);
    PutU32(data, static_cast<uint32_t>(chapter));
    data.push_back(characters);
    PutText(data, text);
    return data;
}

// The text behind its u16 length, which must end the message.
bool ReadText(CByteReader& reader, CString& text) {
    const uint16_t length = reader.U16();
    if (!reader.Ok() || reader.Remaining() != length) return false;
    std::string bytes(length, '\0');
    for (uint16_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(reader.U8());
    text = CString(bytes.c_str());
    return reader.Ok();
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
bool CKorvanMessage::SendJournalUserEntry(const CString& text, uint32_t afterIndex, int32_t chapter, int32_t time,
                                          uint8_t characters, uint16_t type) {
    return ToHost(MSG_SUBTYPE_JOURNAL_USER_ENTRY,
                  UserEntryPayload(text, afterIndex, chapter, time, characters, type, 0xFFFFFFFF));
}
bool CKorvanMessage::SendJournalEntryChangeToServer(uint32_t visibleIndex, const CString& text, int32_t chapter,
                                                    uint8_t characters) {
    return ToHost(MSG_SUBTYPE_JOURNAL_CHANGE_ENTRY, ChangePayload(visibleIndex, text, chapter, characters));
}
bool CKorvanMessage::AnnounceJournalUserEntry(const CString& text, uint32_t afterIndex, int32_t chapter, int32_t time,
                                              uint8_t characters, uint16_t type, uint32_t strref) {
    return ToAll(MSG_SUBTYPE_JOURNAL_ANNOUNCE_USER_ENTRY,
                 UserEntryPayload(text, afterIndex, chapter, time, characters, type, strref));
}
bool CKorvanMessage::AnnounceJournalEntryChange(uint32_t visibleIndex, const CString& text, int32_t chapter,
                                                uint8_t characters) {
    return ToAll(MSG_SUBTYPE_JOURNAL_ANNOUNCE_CHANGE_ENTRY, ChangePayload(visibleIndex, text, chapter, characters));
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
                         subtype == MSG_SUBTYPE_JOURNAL_DELETE_ENTRY || subtype == MSG_SUBTYPE_JOURNAL_USER_ENTRY ||
                         subtype == MSG_SUBTYPE_JOURNAL_CHANGE_ENTRY;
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
    if (subtype == MSG_SUBTYPE_JOURNAL_USER_ENTRY || subtype == MSG_SUBTYPE_JOURNAL_ANNOUNCE_USER_ENTRY ||
        subtype == MSG_SUBTYPE_JOURNAL_CHANGE_ENTRY || subtype == MSG_SUBTYPE_JOURNAL_ANNOUNCE_CHANGE_ENTRY)
        return OnJournalNote(subtype, !request, reader);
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

bool CKorvanMessage::OnJournalNote(uint8_t subtype, bool announced, CByteReader& reader) {
    CGameJournal& journal = g_pKorvanQuorin->m_pObjectGame->m_cJournal;
    CString text;
    if (subtype == MSG_SUBTYPE_JOURNAL_USER_ENTRY || subtype == MSG_SUBTYPE_JOURNAL_ANNOUNCE_USER_ENTRY) {
        const uint32_t strref = reader.U32();
        const uint32_t afterIndex = reader.U32();
        const auto chapter = static_cast<int32_t>(reader.U32());
        const auto time = static_cast<int32_t>(reader.U32());
        const uint8_t characters = reader.U8();
        const uint16_t type = reader.U16();
        // A client's note gets its reference from the host; an announced one must bring it.
        if (!ReadText(reader, text) || text.IsEmpty() || (announced && strref == 0xFFFFFFFF)) {
            SDL_Log("Journal note refused: the message is not whole");
            return false;
        }
        m_bApplyingJournal = announced ? 1 : 0;
        journal.InsertEntryAfter(text, afterIndex, chapter, time, characters, type, announced ? strref : 0xFFFFFFFF);
        m_bApplyingJournal = 0;
        return true;
    }
    const uint32_t visibleIndex = reader.U32();
    const auto chapter = static_cast<int32_t>(reader.U32());
    const uint8_t characters = reader.U8();
    if (!ReadText(reader, text)) {
        SDL_Log("Journal change refused: the message is not whole");
        return false;
    }
    m_bApplyingJournal = announced ? 1 : 0;
    journal.ChangeEntry(visibleIndex, text, chapter, characters);
    m_bApplyingJournal = 0;
    return true;
}
