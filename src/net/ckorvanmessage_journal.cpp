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
#include "net/dppeerlog.h"

namespace {

using namespace KorvanWire;

// Packs journal and biography changes into byte messages, and checks and applies such messages
// when they arrive. Outgoing journal calls build a payload and pass it to ToHost on a client or
// ToAll on the host; biography calls build a whole message, header included, and hand it to Queue.
// An incoming message is matched against the sender's role first, then against its expected
// length, and only then reaches the game. While an announced change is applied, m_bApplyingJournal
// or m_bApplyingBiography is 1, and it must be back at 0 on return.
constexpr uint32_t ENTRY_LENGTH = 14;
constexpr uint32_t REFERENCE_LENGTH = 4;

// Writes the least significant byte first, whatever the machine's own byte order: 0x01020304 goes
// out as 04 03 02 01.
void PutU32(std::vector<uint8_t>& data, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The fields add up to 4 + 4 + 4 + 2 = 14 bytes, which must stay equal to ENTRY_LENGTH, because
// OnJournalMessage refuses an entry of another size.
std::vector<uint8_t> EntryPayload(uint32_t strref, int32_t chapter, int32_t time, uint16_t type) {
    std::vector<uint8_t> data;
    PutU32(data, strref);
    PutU32(data, static_cast<uint32_t>(chapter));
    PutU32(data, static_cast<uint32_t>(time));
    data.push_back(static_cast<uint8_t>(type));
    data.push_back(static_cast<uint8_t>(type >> 8));
    return data;
}

void PutText(std::vector<uint8_t>& data, const CString& text) {
    // A longer text is cut here, since ReadWireText refuses a length above the same cap and the
    // whole change would be lost with it.
    const uint32_t length =
        std::min<uint32_t>(static_cast<uint32_t>(text.GetLength()), CKorvanMessage::TEXT_LENGTH_CAP);
    PutU32(data, length);
    const char* bytes = text;
    data.insert(data.end(), bytes, bytes + length);
}

// User entry: u32 n, the text, u8 mask, i32 chapter, i32 time, u32 position, u16 type, u32 string
// reference.
std::vector<uint8_t> UserEntryPayload(const CString& text, uint8_t mask, int32_t chapter, int32_t time,
                                      uint32_t position, uint16_t type, uint32_t strref) {
    // Apart from the text this takes 23 bytes, so a note of 10 characters makes a payload of 33.
    // The order must match the reads in OnJournalNote.
    std::vector<uint8_t> data;
    PutText(data, text);
    data.push_back(mask);
    PutU32(data, static_cast<uint32_t>(chapter));
    PutU32(data, static_cast<uint32_t>(time));
    PutU32(data, position);
    data.push_back(static_cast<uint8_t>(type));
    data.push_back(static_cast<uint8_t>(type >> 8));
    PutU32(data, strref);
    return data;
}

// Entry change: u32 n, the text, u8 mask, i32 chapter, u32 string reference.
std::vector<uint8_t> ChangePayload(const CString& text, uint8_t mask, int32_t chapter, uint32_t strref) {
    // The first three fields stand as in a user entry, so that OnJournalNote can read them before
    // it looks at the subtype.
    std::vector<uint8_t> data;
    PutText(data, text);
    data.push_back(mask);
    PutU32(data, static_cast<uint32_t>(chapter));
    PutU32(data, strref);
    return data;
}

std::vector<uint8_t> ReferencePayload(uint32_t strref) {
    std::vector<uint8_t> data;
    PutU32(data, strref);
    return data;
}

// Returns false on the host itself, outside a session, or while no host name is known; nothing is
// sent then. The payload carries no header, because type and subtype are passed to the network
// separately.
bool ToHost(uint8_t subtype, const std::vector<uint8_t>& payload) {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    CNetwork& network = g_pQuorin->m_cNetwork;
    CString host;
    network.GetHostPlayerName(host);
    if (host.IsEmpty()) return false;
    return network.SendSpecificMessage(host, CNetwork::SEND_GUARANTEED, CKorvanMessage::MSG_TYPE_JOURNAL, subtype,
                                       payload.data(), static_cast<uint32_t>(payload.size()));
}

// The counterpart of ToHost: false on a client. The empty name goes with SEND_ALL_PLAYERS, so no
// single recipient is named.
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
bool CKorvanMessage::SendJournalUserEntry(const CString& text, uint8_t mask, int32_t chapter, int32_t time,
                                          uint32_t position, uint16_t type, uint32_t strref) {
    return ToHost(MSG_SUBTYPE_JOURNAL_USER_ENTRY, UserEntryPayload(text, mask, chapter, time, position, type, strref));
}
bool CKorvanMessage::SendJournalEntryChangeToServer(const CString& text, uint8_t mask, int32_t chapter,
                                                    uint32_t strref) {
    return ToHost(MSG_SUBTYPE_JOURNAL_CHANGE_ENTRY, ChangePayload(text, mask, chapter, strref));
}
bool CKorvanMessage::AnnounceJournalUserEntry(const CString& text, uint8_t mask, int32_t chapter, int32_t time,
                                              uint32_t position, uint16_t type, uint32_t strref) {
    return ToAll(MSG_SUBTYPE_JOURNAL_ANNOUNCE_USER_ENTRY,
                 UserEntryPayload(text, mask, chapter, time, position, type, strref));
}
bool CKorvanMessage::AnnounceJournalEntryChange(const CString& text, uint8_t mask, int32_t chapter, uint32_t strref) {
    return ToAll(MSG_SUBTYPE_JOURNAL_ANNOUNCE_CHANGE_ENTRY, ChangePayload(text, mask, chapter, strref));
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

// Handles both directions of journal traffic. A request is applied as the host's own change, an
// announcement as the host's word on a client. The result is true only when the change was handed
// to the journal.
bool CKorvanMessage::OnJournalMessage(int senderPlayerId, const uint8_t* message, uint32_t length) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (!SessionOpen() || game == nullptr || message == nullptr || length < CNetwork::SPEC_MSG_HEADER_LENGTH ||
        message[1] != MSG_TYPE_JOURNAL)
        return false;
    const uint8_t subtype = message[2];
    // Subtypes outside this list count as announcements. An unknown one is therefore refused on
    // the host by the role test below, and on a client at the latest by the switch.
    const bool request = subtype == MSG_SUBTYPE_JOURNAL_ADD_ENTRY || subtype == MSG_SUBTYPE_JOURNAL_SET_DONE ||
                         subtype == MSG_SUBTYPE_JOURNAL_DELETE_ENTRY || subtype == MSG_SUBTYPE_JOURNAL_USER_ENTRY ||
                         subtype == MSG_SUBTYPE_JOURNAL_CHANGE_ENTRY;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    // 0 stands for no host; the test for hostId > 0 below keeps a sender id of 0 from matching it.
    const int32_t hostId = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
    // A request is taken only by the host, from another player who is in the session now. An
    // announcement is taken only by a client, from the host.
    const bool allowed = request ? g_pQuorin->IsHosting() && senderPlayerId > 0 &&
                                       senderPlayerId != network.m_idLocalPlayer &&
                                       network.FindPlayerLocationByID(senderPlayerId, 0) != -1
                                 : !g_pQuorin->IsHosting() && hostId > 0 && senderPlayerId == hostId;
    if (!allowed) {
        netRefused("Journal change from player %d refused: it may not send it here", senderPlayerId);
        return false;
    }
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    // Messages with text vary in length, so they branch off before the fixed-size test.
    if (subtype == MSG_SUBTYPE_JOURNAL_USER_ENTRY || subtype == MSG_SUBTYPE_JOURNAL_ANNOUNCE_USER_ENTRY ||
        subtype == MSG_SUBTYPE_JOURNAL_CHANGE_ENTRY || subtype == MSG_SUBTYPE_JOURNAL_ANNOUNCE_CHANGE_ENTRY)
        return OnJournalNote(subtype, !request, reader);
    const bool entry = subtype == MSG_SUBTYPE_JOURNAL_ADD_ENTRY || subtype == MSG_SUBTYPE_JOURNAL_ANNOUNCE;
    // Exactly 14 or 4 bytes must follow the header. Once this holds, the reads below cannot run
    // short and need no test of their own.
    if (reader.Remaining() != (entry ? ENTRY_LENGTH : REFERENCE_LENGTH)) {
        netRefused("Journal change refused: the message is not whole");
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
            // This return comes before the flag is raised, so leaving here cannot keep it at 1.
            if (!g_pKorvanQuorin->m_cTlkTable.Fetch(strref, text, 0) || text.szText.IsEmpty()) return false;
            m_bApplyingJournal = 1;
        }
        // For a client's request the flag is still 0 here, and the text lookup above was not made.
        journal.AddEntry(strref, chapter, time, type);
        m_bApplyingJournal = 0;
        return true;
    }
    // Raised before the switch, so each way out of it has to lower the flag again, the refusal in
    // the default case included.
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
    // Reached by a 4-byte message from the host whose subtype is neither a quest mark nor a
    // deletion.
    default:
        m_bApplyingJournal = 0;
        netRefused("Journal change refused: subtype %d is not one", subtype);
        return false;
    }
    m_bApplyingJournal = 0;
    return true;
}

// Reads a u32 length and that many bytes. On false, text is unchanged and the reader may stand in
// the middle of the message, so the caller must discard whatever it reads afterwards.
bool CKorvanMessage::ReadWireText(CByteReader& reader, CString& text) {
    const uint32_t length = reader.U32();
    // Both limits are tested before any byte is taken: a length of 5 with 3 bytes left fails here.
    if (reader.Failed() || length > TEXT_LENGTH_CAP || length > reader.Remaining()) return false;
    const uint8_t* bytes = reader.Bytes(length);
    if (bytes == nullptr) return false;
    // Going through c_str() ends the text at its first zero byte, so it can come out shorter than
    // length, or empty.
    text = CString(std::string(reinterpret_cast<const char*>(bytes), length).c_str());
    return true;
}

// Expects the reader just past the header, and uses the game without a null test: OnJournalMessage
// has made that test, and the role test, before calling.
bool CKorvanMessage::OnJournalNote(uint8_t subtype, bool announced, CByteReader& reader) {
    CGameJournal& journal = g_pKorvanQuorin->m_pObjectGame->m_cJournal;
    CString text;
    // A failed text does not stop the reading. The fields that follow are read anyway, and
    // textRead is tested before any of them is used.
    const bool textRead = ReadWireText(reader, text);
    const uint8_t mask = reader.U8();
    const auto chapter = static_cast<int32_t>(reader.U32());
    if (subtype == MSG_SUBTYPE_JOURNAL_USER_ENTRY || subtype == MSG_SUBTYPE_JOURNAL_ANNOUNCE_USER_ENTRY) {
        const auto time = static_cast<int32_t>(reader.U32());
        const uint32_t position = reader.U32();
        const uint16_t type = reader.U16();
        const uint32_t strref = reader.U32();
        // A client's note gets its reference from the host; an announced one must bring it.
        if (!textRead || reader.Failed() || reader.Remaining() != 0 || text.IsEmpty() ||
            (announced && strref == 0xFFFFFFFF)) {
            // An empty text is refused here too, though only for notes; a change to an existing
            // entry may carry one.
            netRefused("Journal note refused: the message is not whole");
            return false;
        }
        // The host puts the note after the position; a client appends it under the host's
        // reference.
        m_bApplyingJournal = announced ? 1 : 0;
        // With position 7 and reference 9000 in the message, a request inserts after 7 with
        // 0xFFFFFFFF as reference, while an announcement passes 0xFFFFFFFF as position and 9000 as
        // reference.
        journal.InsertEntryAfter(text, announced ? 0xFFFFFFFF : position, chapter, time, mask, type,
                                 announced ? strref : 0xFFFFFFFF);
        m_bApplyingJournal = 0;
        return true;
    }
    // In a change the reference follows the chapter directly, without time, position or type.
    const uint32_t strref = reader.U32();
    if (!textRead || reader.Failed() || reader.Remaining() != 0) {
        netRefused("Journal change refused: the message is not whole");
        return false;
    }
    m_bApplyingJournal = announced ? 1 : 0;
    journal.ChangeEntryByReference(strref, text, chapter, mask);
    m_bApplyingJournal = 0;
    return true;
}

// -- Biographies.

namespace {

// Unlike the journal payloads this starts with the message header, as Queue takes one finished
// block of bytes. The slot comes after the text, and OnBiographyMessage reads them in that order.
std::vector<uint8_t> BiographyMessage(uint8_t subtype, uint8_t slot, const CString& text) {
    std::vector<uint8_t> data = Header(CKorvanMessage::MSG_TYPE_BIOGRAPHY, subtype);
    PutText(data, text);
    data.push_back(slot);
    return data;
}

} // namespace

// For clients only. The slot is not checked here; the receiver refuses one that is not below
// MAX_PARTY.
bool CKorvanMessage::SendBiographyToServer(uint8_t slot, const CString& text) {
    const CString host = HostName();
    if (!SessionOpen() || g_pQuorin->IsHosting() || host.IsEmpty()) return false;
    return Queue(host, BiographyMessage(MSG_SUBTYPE_BIOGRAPHY_CHANGE, slot, text));
}

// For the host only; the empty recipient addresses the players together.
bool CKorvanMessage::AnnounceBiography(uint8_t slot, const CString& text) {
    if (!HostOfSession()) return false;
    return Queue(CString(), BiographyMessage(MSG_SUBTYPE_BIOGRAPHY_CHANGE_ANNOUNCE, slot, text));
}

// Follows the same steps as OnJournalMessage: role, then whole length, then the change with its
// flag raised for an announcement.
bool CKorvanMessage::OnBiographyMessage(int senderPlayerId, const uint8_t* message, uint32_t length) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (!SessionOpen() || game == nullptr || message == nullptr || length < CNetwork::SPEC_MSG_HEADER_LENGTH)
        return false;
    const uint8_t subtype = message[CNetwork::SPEC_MSG_SUBTYPE];
    const CNetwork& network = g_pQuorin->m_cNetwork;
    const bool request = subtype == MSG_SUBTYPE_BIOGRAPHY_CHANGE;
    // Both subtypes are named here, so an unknown one is refused whoever sent it.
    const bool allowed = request ? g_pQuorin->IsHosting() && senderPlayerId > 0 &&
                                       senderPlayerId != network.m_idLocalPlayer &&
                                       network.FindPlayerLocationByID(senderPlayerId, 0) != -1
                                 : subtype == MSG_SUBTYPE_BIOGRAPHY_CHANGE_ANNOUNCE && !g_pQuorin->IsHosting() &&
                                       HostPlayerId() > 0 && senderPlayerId == HostPlayerId();
    if (!allowed) {
        netRefused("Biography from player %d refused: it may not send it here", senderPlayerId);
        return false;
    }
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    CString text;
    const bool textRead = ReadWireText(reader, text);
    const uint8_t slot = reader.U8();
    // The slot must be the last byte; a leftover byte refuses the message as a missing one does.
    // The range test has to precede ChangeBiography, which receives the slot as it came.
    if (!textRead || reader.Failed() || reader.Remaining() != 0 || slot >= CVanGame::MAX_PARTY) {
        netRefused("Biography from player %d refused: not a whole record for a party slot", senderPlayerId);
        return false;
    }
    // Only an announced biography raises the flag. A client's request is applied with it at 0.
    m_bApplyingBiography = request ? 0 : 1;
    game->ChangeBiography(slot, text);
    m_bApplyingBiography = 0;
    return true;
}
