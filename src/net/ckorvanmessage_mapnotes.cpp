// Map-note changes between the host and its clients.
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "core/QuUtil.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/dppeerlog.h"

namespace {

using namespace KorvanWire;

// Sends map-note changes between clients and host and applies the ones that arrive. NoteMessage
// lays out the bytes for the four sending methods, and ReadAreaMapNote takes them apart in the
// same order, so the two must change together. OnAreaMapNote then checks the sender's role, finds
// the loaded area and adds the note to it. Two kinds of note share the format, and the subtype
// alone tells them apart and says whether the message is a request or an announcement.
void Put16(std::vector<uint8_t>& data, uint16_t value) {
    data.push_back(static_cast<uint8_t>(value));
    data.push_back(static_cast<uint8_t>(value >> 8));
}

// Least significant byte first: 0x00030001 goes out as 01 00 03 00.
void Put32(std::vector<uint8_t>& data, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// u8 a, the area name, u16 x, u16 y, u32 t, the text, u32 colour word, u32 string reference.
std::vector<uint8_t> NoteMessage(uint8_t subtype, const CString& area, uint16_t x, uint16_t y, const CString& text,
                                 uint32_t flags, uint32_t strref) {
    // The three header bytes are written here, so the message is complete for Queue. With an area
    // name of 6 characters and a text of 10 it is 20 + 6 + 10 = 36 bytes long.
    std::vector<uint8_t> data = {CNetwork::SPEC_MSG_FLAG_ENABLED, CKorvanMessage::MSG_TYPE_AREAMAPNOTE, subtype};
    // The name is put through CResRef before its length is taken. The receiver refuses a name of
    // more than 8 characters.
    const CString name = CResRef(area).GetResRefStr();
    data.push_back(static_cast<uint8_t>(name.GetLength()));
    const char* nameBytes = name;
    data.insert(data.end(), nameBytes, nameBytes + name.GetLength());
    Put16(data, x);
    Put16(data, y);
    // The text is cut to what a note keeps, and the length field below must state this shortened
    // count, not the original one.
    const int length =
        text.GetLength() < CGameAreaNotes::MAX_TEXT_LENGTH ? text.GetLength() : CGameAreaNotes::MAX_TEXT_LENGTH;
    Put32(data, static_cast<uint32_t>(length));
    const char* textBytes = text;
    data.insert(data.end(), textBytes, textBytes + length);
    Put32(data, flags);
    Put32(data, strref);
    return data;
}

// Gives null alike for no game, an empty name, an area the game does not have and one that has not
// finished loading, so a caller needs a single test.
CGameArea* LoadedArea(const CString& name) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    CGameArea* area = game != nullptr && !name.IsEmpty() ? game->GetArea(name) : nullptr;
    return area != nullptr && area->m_bAreaLoaded ? area : nullptr;
}

} // namespace

// The contents of out count only when this returns true: the subtype and the point are stored
// before the message has been checked to its end.
bool CKorvanMessage::ReadAreaMapNote(const uint8_t* message, uint32_t length, CAreaMapNoteChange& out) {
    CByteReader reader(message, length);
    // Passes the flag and type bytes; the subtype, third in the header, is kept.
    reader.Skip(2);
    out.m_subtype = reader.U8();
    const uint8_t nameLength = reader.U8();
    // This pointer may be used only after the Failed test below, hence the area name is built near
    // the end.
    const uint8_t* name = reader.Bytes(nameLength);
    out.m_x = reader.U16();
    out.m_y = reader.U16();
    const uint32_t textLength = reader.U32();
    // The length must fit the bytes received and the cap of every text of the session.
    if (reader.Failed() || nameLength > 8 || textLength > TEXT_LENGTH_CAP || textLength > reader.Remaining())
        return false;
    const uint8_t* text = reader.Bytes(textLength);
    out.m_flags = reader.U32();
    out.m_strref = reader.U32();
    // The message must end exactly after the string reference; extra bytes refuse it as missing
    // ones do.
    if (reader.Failed() || reader.Remaining() != 0) return false;
    out.m_area = CString(reinterpret_cast<const char*>(name), nameLength);
    // Two limits apply: a text above TEXT_LENGTH_CAP refuses the message, while one that is merely
    // longer than a note holds is accepted and cut.
    const int kept = textLength < static_cast<uint32_t>(CGameAreaNotes::MAX_TEXT_LENGTH)
                         ? static_cast<int>(textLength)
                         : CGameAreaNotes::MAX_TEXT_LENGTH;
    out.m_text = CString(reinterpret_cast<const char*>(text), kept);
    return true;
}

// For the host only. True says that session and role were right and the message was given to
// Queue, whose own result is not passed on.
bool CKorvanMessage::AnnounceAreaMapNote(CString area, uint16_t x, uint16_t y, CString text, uint32_t flags,
                                         uint32_t strref) {
    if (!SessionOpen() || !g_pQuorin->IsHosting()) return false;
    Queue(CString(), NoteMessage(MSG_SUBTYPE_AREAMAPNOTE_ANNOUNCE, area, x, y, text, flags, strref));
    return true;
}

// The client's side of the same change. It fails when no host name is known, since an empty
// recipient would address everyone.
bool CKorvanMessage::SendAreaMapNoteToServer(CString area, uint16_t x, uint16_t y, CString text, uint32_t flags,
                                             uint32_t strref) {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    CString host;
    g_pQuorin->m_cNetwork.GetHostPlayerName(host);
    if (host.IsEmpty()) return false;
    Queue(host, NoteMessage(MSG_SUBTYPE_AREAMAPNOTE_TO_SERVER, area, x, y, text, flags, strref));
    return true;
}

// Same layout as AnnounceAreaMapNote; the other subtype makes the receiver take the AddANote path.
bool CKorvanMessage::AnnounceAreaMapANote(CString area, uint16_t x, uint16_t y, CString text, uint32_t flags,
                                          uint32_t strref) {
    if (!SessionOpen() || !g_pQuorin->IsHosting()) return false;
    Queue(CString(), NoteMessage(MSG_SUBTYPE_AREAMAPANOTE_ANNOUNCE, area, x, y, text, flags, strref));
    return true;
}

// Asks the host to add the note, and the host then announces it from OnAreaMapNote.
bool CKorvanMessage::SendAreaMapANoteToServer(CString area, uint16_t x, uint16_t y, CString text, uint32_t flags,
                                              uint32_t strref) {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    CString host;
    g_pQuorin->m_cNetwork.GetHostPlayerName(host);
    if (host.IsEmpty()) return false;
    Queue(host, NoteMessage(MSG_SUBTYPE_AREAMAPANOTE_TO_SERVER, area, x, y, text, flags, strref));
    return true;
}

// Returns true only when the note was passed to the area's notes. Refusals after the first test
// are logged with the sender's id.
bool CKorvanMessage::OnAreaMapNote(int senderPlayerId, const uint8_t* message, uint32_t length) {
    // The length test must come before message[1] and message[2] are read.
    if (!SessionOpen() || message == nullptr || length < 3 || message[1] != MSG_TYPE_AREAMAPNOTE) return false;
    const uint8_t subtype = message[2];
    CAreaMapNoteChange change;
    if (!ReadAreaMapNote(message, length, change)) {
        netRefused("Map note from player %d refused: the message is cut short", senderPlayerId);
        return false;
    }
    const CNetwork& network = g_pQuorin->m_cNetwork;
    const bool announcement =
        subtype == MSG_SUBTYPE_AREAMAPNOTE_ANNOUNCE || subtype == MSG_SUBTYPE_AREAMAPANOTE_ANNOUNCE;
    const bool request = subtype == MSG_SUBTYPE_AREAMAPNOTE_TO_SERVER || subtype == MSG_SUBTYPE_AREAMAPANOTE_TO_SERVER;
    // This cuts across the direction: each of the two kinds has one announcing and one requesting
    // subtype.
    const bool predefined =
        subtype == MSG_SUBTYPE_AREAMAPANOTE_ANNOUNCE || subtype == MSG_SUBTYPE_AREAMAPANOTE_TO_SERVER;
    if (!announcement && !request) {
        netRefused("Map note from player %d refused: unknown kind %u", senderPlayerId, subtype);
        return false;
    }
    if (announcement) {
        // 0 stands for no host, and the test hostId < 1 then refuses the announcement.
        const int hostId = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
        if (g_pQuorin->IsHosting() || hostId < 1 || senderPlayerId != hostId) {
            netRefused("Map note from player %d refused: only the host announces notes", senderPlayerId);
            return false;
        }
    } else if (!g_pQuorin->IsHosting() || senderPlayerId < 1 || network.FindPlayerLocationByID(senderPlayerId, 0) < 0) {
        netRefused("Map note from player %d refused: not a player of this host's session", senderPlayerId);
        return false;
    }
    CGameArea* area = LoadedArea(change.m_area);
    if (area == nullptr) {
        netRefused("Map note from player %d refused: area %s is not loaded", senderPlayerId,
                   static_cast<const char*>(quTextForLog(change.m_area, change.m_area.GetLength(), 8)));
        return false;
    }
    // The area has to be found first, because its size bounds the point a client may name.
    if (request) {
        if (!CGameAreaNotes::IsAcceptableNote(change.m_x, change.m_y, change.m_flags, area->m_cVantorix.m_areaSize)) {
            netRefused("Map note from player %d refused: point (%u, %u) or flags 0x%08X out of range", senderPlayerId,
                       change.m_x, change.m_y, change.m_flags);
            return false;
        }
    }
    CGameAreaNotes& notes = area->m_cGameAreaNotes;
    if (predefined) {
        // Starts from a copy of the work note, so fields that the message does not carry keep that
        // note's values.
        CAreaUserNote note = notes.m_workNote;
        note.m_posX = change.m_x;
        note.m_posY = change.m_y;
        // One u32 holds both values: 0x00030001 gives flags 1 and colour 3.
        note.m_flags = static_cast<uint16_t>(change.m_flags & 0xFFFF);
        note.m_colour = static_cast<uint16_t>(change.m_flags >> 16);
        note.m_strref = change.m_strref;
        note.m_buttonId = 0;
        notes.AddANote(note);
        // The host passes the accepted note on to the players. The text is left empty, as this
        // path uses only the reference.
        if (request)
            AnnounceAreaMapANote(change.m_area, change.m_x, change.m_y, CString(), change.m_flags, change.m_strref);
        return true;
    }
    if (request) {
        // The host's own user reference: a client's reference could name a game string.
        notes.Add(change.m_area, change.m_x, change.m_y, change.m_text, change.m_flags, CGameAreaNotes::NEW_STRREF);
        return true;
    }
    // Raised only around an announced note, and lowered straight after; a client's request above
    // is added without it.
    m_bInAreaMapNote = 1;
    notes.Add(change.m_area, change.m_x, change.m_y, change.m_text, change.m_flags, change.m_strref);
    m_bInAreaMapNote = 0;
    return true;
}
