// The party's travel between the machines of a session: the world map opened, closed and
// travelled on every machine after the host agrees, the scripted moves into another area and
// their forced form, the travel regions, and the areas shown or hidden on the world map.
#include <SDL.h>

#include <cstring>

#include "app/ckorvanquorin.h"
#include "area/cgametrigger.h"
#include "core/ByteReader.h"
#include "core/QuUtil.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"
#include "net/dppeerlog.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"
#include "object/cgameremoteobjectarray.h"
#include "object/cmachinestates.h"
#include "screens/vanscreenworld.h"
#include "screens/vanscreenworldmap.h"

namespace {

using namespace KorvanWire;

// Null while the application object does not exist. Callers test the result, or rely on a gate
// such as TravelFromPlayer that has already tested it.
CVanGame* TravelGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }
CScreenWorld* TravelWorld() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr; }

// The name of a player of the session; empty for an id that holds no slot.
CString TravelSenderName(int32_t senderPlayerId) {
    CString name;
    // Ids below 1 are never looked up. The empty name is what callers take as the sign that the
    // sender is no player of the session.
    if (g_pQuorin == nullptr || senderPlayerId < 1) return name;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    const int slot = network.FindPlayerLocationByID(senderPlayerId, 0);
    if (slot >= 0) network.GetPlayerName(slot, name);
    return name;
}

// Whether the player's slot holds the permission in the session's settings.
bool TravelPermitted(int32_t senderPlayerId, int permission) {
    const CVanGame* game = TravelGame();
    if (game == nullptr || g_pQuorin == nullptr) return false;
    // Permissions are kept by slot, not by player id, so the id is turned into a slot first. A
    // player who no longer holds a slot has no permission at all.
    const int slot = g_pQuorin->m_cNetwork.FindPlayerLocationByID(senderPlayerId, 0);
    return slot >= 0 && game->m_multiplayerSettings.GetPermission(slot, permission) != 0;
}

// The handle this machine gives the object of a pair; -1 when it knows none.
int32_t TravelLocalHandle(int32_t player, int32_t object) {
    const CVanGame* game = TravelGame();
    int local = -1;
    // Object handles belong to one machine, so messages carry a pair of player and object id
    // instead, and the receiver turns that pair into its own handle here.
    if (game == nullptr || !game->m_remoteObjectArray.Find(player, object, local)) return -1;
    return local;
}

// Without a world screen the host counts as not paused.
bool TravelHostPaused() {
    const CScreenWorld* world = TravelWorld();
    return world != nullptr && world->m_bPaused != 0;
}

// A conversation holds the host: its input mode is one, or the conversation lock is taken.
bool TravelHostInConversation() {
    const CVanGame* game = TravelGame();
    if (game == nullptr) return false;
    // Either input mode or the lock is enough. The lock is tested as well because it can be taken
    // while the input mode is a different one.
    const uint32_t mode = game->m_cGameSave.m_inputMode;
    return mode == CMachineStates::INPUT_MODE_OTHER || mode == CMachineStates::INPUT_MODE_LEAD ||
           game->m_multiplayerSettings.m_bDialogLocked != 0;
}

// Reads the header of a message of that type and subtype; false for another one.
bool TravelHeader(CByteReader& in, uint8_t type, uint8_t subtype) {
    // The three bytes are read first and judged in one test, so a message shorter than the header
    // fails at Ok() like one of the wrong type. On success the reader stands at the first byte of
    // the body, where the callers go on reading.
    const uint8_t flag = in.U8();
    const uint8_t kind = in.U8();
    const uint8_t sub = in.U8();
    return in.Ok() && flag == CNetwork::SPEC_MSG_FLAG_ENABLED && kind == type && sub == subtype;
}

// The one-byte answer of a reply, taken only from the host and only whole.
bool TravelReadReply(int senderPlayerId, const uint8_t* message, uint32_t length, uint8_t type, uint8_t subtype,
                     uint8_t highest, const char* what, uint8_t& reply) {
    // A host id below 1 means no host is known, and nobody can answer then. The hosting machine
    // decides its own requests without a message, so it takes no answers either.
    const int32_t host = HostPlayerId();
    if (!SessionOpen() || g_pQuorin->IsHosting() || host < 1 || senderPlayerId != host) {
        netRefused("%s answer from player %d refused: only the host answers", what, senderPlayerId);
        return false;
    }
    CByteReader in(message, length);
    // A whole answer is the three header bytes and one more. A message of 3 bytes fails the read,
    // one of 5 leaves a byte remaining, and both are refused. The output is written before the
    // test, so callers may use it only when the result is true.
    const bool header = TravelHeader(in, type, subtype);
    reply = in.U8();
    if (!header || in.Failed() || in.Remaining() != 0 || reply > highest) {
        netRefused("%s answer from player %d refused: not a whole answer", what, senderPlayerId);
        return false;
    }
    return true;
}

// Whether a client handler may act on a message from this sender: a client of an open session
// hearing from the host.
bool TravelFromHost(int senderPlayerId, const char* what) {
    // The same gate as for replies, kept apart because announcements have bodies of their own that
    // each handler reads itself.
    const int32_t host = HostPlayerId();
    if (!SessionOpen() || g_pQuorin->IsHosting() || host < 1 || senderPlayerId != host) {
        netRefused("%s from player %d refused: only the host announces it", what, senderPlayerId);
        return false;
    }
    return true;
}

// Whether a host handler may act on a message from this sender: the host of an open session
// hearing from a player of it. The sender's name is given back.
bool TravelFromPlayer(int senderPlayerId, const char* what, CString& sender) {
    // The name doubles as the address of the reply the handlers queue. Once this returns true the
    // game object exists, and with it the application object, so host handlers use both without
    // testing them again.
    sender = TravelSenderName(senderPlayerId);
    if (!HostOfSession() || TravelGame() == nullptr || sender.IsEmpty()) {
        netRefused("%s from player %d refused: not a player asking the host", what, senderPlayerId);
        return false;
    }
    return true;
}

// -- Scripted moves.

// A scripted move as it travels: the creature's pair, the point, the facing, the picture and
// the area.
struct CLeaveAreaLuaRecord {
    // The defaults name no object: a record that was never filled carries object -1, the value
    // used here for "none".
    int32_t m_player = 0;
    int32_t m_object = -1;
    CPoint m_point;
    int16_t m_direction = 0;
    CString m_parchment;
    CString m_area;
};

// Request and announcement share this layout and differ only in the subtype. The order must match
// ReadLeaveAreaLua: pair, point, facing, then picture before area, although the parameters come
// with the area first.
std::vector<uint8_t> LeaveAreaLuaMessage(uint8_t subtype, const CGameObject& creature, const CPoint& point,
                                         int16_t direction, const CString& area, const CString& parchment) {
    std::vector<uint8_t> data = Header(CKorvanMessage::MSG_TYPE_LEAVEAREALUA, subtype);
    PutInt32(data, static_cast<uint32_t>(creature.m_remotePlayerID));
    PutInt32(data, static_cast<uint32_t>(creature.m_remoteObjectID));
    PutInt32(data, static_cast<uint32_t>(point.x));
    PutInt32(data, static_cast<uint32_t>(point.y));
    // The facing goes as two bytes, low byte first. It is made unsigned before the shift so that
    // negative values split cleanly: 300 gives 44 and 1, and -1 gives 255 and 255, which the
    // reader joins to -1 again.
    data.push_back(static_cast<uint8_t>(direction));
    data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(direction) >> 8));
    // Picture and area are resource names: at most 8 characters.
    PutText8(data, CResRef(parchment).GetResRefStr());
    PutText8(data, CResRef(area).GetResRefStr());
    return data;
}

// Reads a whole request or announcement of that subtype; false when cut short, longer than its
// fields or carrying a name of more than 8 characters.
bool ReadLeaveAreaLua(const uint8_t* message, uint32_t length, uint8_t subtype, CLeaveAreaLuaRecord& out) {
    CByteReader in(message, length);
    if (!TravelHeader(in, CKorvanMessage::MSG_TYPE_LEAVEAREALUA, subtype)) return false;
    // Fields are gathered in a local record and handed over only when the whole message has proved
    // good, so a refused message leaves the caller's record as it was.
    CLeaveAreaLuaRecord record;
    record.m_player = static_cast<int32_t>(in.U32());
    record.m_object = static_cast<int32_t>(in.U32());
    record.m_point.x = static_cast<int32_t>(in.U32());
    record.m_point.y = static_cast<int32_t>(in.U32());
    record.m_direction = static_cast<int16_t>(in.U16());
    // The names are read in the order they were written, picture first. Swapping the two calls
    // would still parse but exchange picture and area. A byte left over means the message is not
    // of this layout, and it is refused.
    if (!ReadName8(in, record.m_parchment) || !ReadName8(in, record.m_area) || in.Remaining() != 0) return false;
    out = record;
    return true;
}

// -- Travel regions: the creature's pair, the region's pair, the area.
struct CLeaveAreaNameRecord {
    // Both objects travel as pairs because handles differ between machines. The area is more than
    // the destination: TravelRegionHandle also uses it to check a region it finds by handle alone.
    int32_t m_player = 0;
    int32_t m_object = -1;
    int32_t m_regionPlayer = 0;
    int32_t m_regionObject = -1;
    CString m_area;
};

// The order must match ReadLeaveAreaName: creature's pair, region's pair, area. Both pairs have
// the same shape, so exchanging them would go unnoticed by the reader.
std::vector<uint8_t> LeaveAreaNameMessage(uint8_t subtype, const CGameObject& creature, const CGameObject& region,
                                          const CString& area) {
    std::vector<uint8_t> data = Header(CKorvanMessage::MSG_TYPE_LEAVEAREANAME, subtype);
    PutInt32(data, static_cast<uint32_t>(creature.m_remotePlayerID));
    PutInt32(data, static_cast<uint32_t>(creature.m_remoteObjectID));
    PutInt32(data, static_cast<uint32_t>(region.m_remotePlayerID));
    PutInt32(data, static_cast<uint32_t>(region.m_remoteObjectID));
    // An area is named by a resource name: at most 8 characters.
    PutText8(data, CResRef(area).GetResRefStr());
    return data;
}

bool ReadLeaveAreaName(const uint8_t* message, uint32_t length, uint8_t subtype, CLeaveAreaNameRecord& out) {
    CByteReader in(message, length);
    if (!TravelHeader(in, CKorvanMessage::MSG_TYPE_LEAVEAREANAME, subtype)) return false;
    // As with the scripted moves, the output is touched only after every field and the end of the
    // message have been checked.
    CLeaveAreaNameRecord record;
    record.m_player = static_cast<int32_t>(in.U32());
    record.m_object = static_cast<int32_t>(in.U32());
    record.m_regionPlayer = static_cast<int32_t>(in.U32());
    record.m_regionObject = static_cast<int32_t>(in.U32());
    if (!ReadName8(in, record.m_area) || in.Remaining() != 0) return false;
    out = record;
    return true;
}

// The region of a pair here. Travel regions come with the area on every machine under the same
// handle, so a region the remote object map does not list is taken by its handle when that
// names a travel region to the same area.
int32_t TravelRegionHandle(int32_t player, int32_t object, const CString& area) {
    // A pair the remote object map lists always wins; the handle is tried only when that lookup
    // gives -1.
    const int32_t mapped = TravelLocalHandle(player, object);
    if (mapped != -1) return mapped;
    CGameObject* found = nullptr;
    // The tests run left to right and stop at the first that fails, so the cast to a trigger
    // happens only after the type is known. Example: handle 1207 is not in the map but names a
    // trigger here leading to the same area, so 1207 is returned. Were it another kind of object,
    // or a trigger to a different area, the result would be -1.
    if (CGameObjectArray::GetShare(object, &found) != CGameObjectArray::SUCCESS || found == nullptr ||
        found->GetObjectType() != CGameObject::TYPE_TRIGGER ||
        static_cast<CGameTrigger*>(found)->m_newArea != CResRef(area))
        return -1;
    return object;
}

// -- World map.

// A name of a record: its length byte (at most limit) and its characters, none of them zero.
bool ReadRecordName(CByteReader& in, uint8_t limit, CString& out) {
    // The length is checked before any character is read: with a limit of 8, a length byte of 9 is
    // refused at once.
    const uint8_t length = in.U8();
    if (in.Failed() || length > limit) return false;
    // One element more than the name, all zero, so the text ends properly whatever is read into
    // it. The name is later copied up to its first zero, and a zero inside it would silently
    // shorten it, which is why such a name is refused. A length of 0 passes and gives an empty
    // name.
    std::vector<char> name(static_cast<size_t>(length) + 1, '\0');
    in.Read(name.data(), length);
    if (in.Failed() || std::memchr(name.data(), '\0', length) != nullptr) return false;
    out = name.data();
    return true;
}

// The destination carried out: the current place on the world map, the travel, the world screen
// shown, the encounter's line.
void TravelToDestination(const CKorvanMessage::CMapWorldDestination& to) {
    CVanGame* game = TravelGame();
    if (game == nullptr || g_pKorvanQuorin == nullptr) return;
    // The current area and link are set before the map screen is asked for, so they are already
    // the new ones while EnterArea runs.
    game->m_currentWorldMapArea = CResRef(to.m_area);
    game->m_nCurrentWorldMapLink = static_cast<int32_t>(to.m_link);
    CScreenWorldMap* map = g_pKorvanQuorin->GetEngineWorldMap();
    if (map == nullptr) return;
    // The map is told to enter the area first and is closed after that; the world screen comes up
    // last, so the party's travel is under way before the map leaves the display.
    map->EnterArea(to.m_area, to.m_entry, to.m_entryDirection, to.m_encounter, to.m_travelTime);
    map->StopWorldMap(1);
    // The world screen is selected only when another one is active, so a machine already showing
    // it does not activate it a second time.
    if (CScreenWorld* world = TravelWorld(); world != nullptr && g_pKorvanQuorin->GetActiveEngine() != world)
        g_pKorvanQuorin->SelectEngine(world);
    // The line is shown only for the encounter value 1, and after the world screen has been
    // chosen.
    if (to.m_encounter == 1) CScreenWorldMap::ShowEncounter();
}

} // namespace

// -- Scripted moves.

bool CKorvanMessage::SendLeaveAreaLuaPanicToServer(const CPoint& point, int16_t direction, const CString& area,
                                                   const CString& parchment) {
    // The host schedules the move itself, while a client hands it to the host. On a client true
    // means only that the request was queued: no answer comes back for this one, so the caller
    // learns nothing more from it.
    if (!SessionOpen()) return false;
    if (g_pQuorin->IsHosting()) {
        CScreenWorld* world = TravelWorld();
        if (world == nullptr) return false;
        world->ScheduleForcedTransition(point, direction, area, parchment);
        return true;
    }
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_LEAVEAREALUA, MSG_SUBTYPE_LEAVEAREALUA_PANIC_REQUEST);
    // This request names no creature, since the whole party is moved. Its body therefore starts
    // with the point and cannot be read by ReadLeaveAreaLua; the host's handler has its own
    // reading in the same order.
    PutInt32(data, static_cast<uint32_t>(point.x));
    PutInt32(data, static_cast<uint32_t>(point.y));
    data.push_back(static_cast<uint8_t>(direction));
    data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(direction) >> 8));
    PutText8(data, CResRef(parchment).GetResRefStr());
    PutText8(data, CResRef(area).GetResRefStr());
    if (!Queue(host, data)) {
        m_bLeaveAreaLuaPending = 0;
        return false;
    }
    return true;
}

bool CKorvanMessage::OnLeaveAreaLuaPanicToServer(int senderPlayerId, const uint8_t* message, uint32_t length) {
    CString sender;
    if (!TravelFromPlayer(senderPlayerId, "Forced area move", sender)) return false;
    CByteReader in(message, length);
    // The header result is kept and tested with the rest, so wrong kind, short body, bad name and
    // extra bytes all end in the one refusal below.
    const bool header = TravelHeader(in, MSG_TYPE_LEAVEAREALUA, MSG_SUBTYPE_LEAVEAREALUA_PANIC_REQUEST);
    CPoint point;
    point.x = static_cast<int32_t>(in.U32());
    point.y = static_cast<int32_t>(in.U32());
    const auto direction = static_cast<int16_t>(in.U16());
    CString parchment;
    CString area;
    if (!header || !ReadName8(in, parchment) || !ReadName8(in, area) || in.Remaining() != 0) {
        netRefused("Forced area move from player %d refused: not a whole request", senderPlayerId);
        return false;
    }
    // It moves the whole party: only a player who may lead it elsewhere asks for it.
    if (!TravelPermitted(senderPlayerId, CGamePermission::AREA_TRANSITION)) {
        netRefused("Forced area move from player %d refused: no area-transition permission", senderPlayerId);
        return false;
    }
    CScreenWorld* world = TravelWorld();
    if (world == nullptr) return false;
    // The same call the host makes for its own forced move, so a client's request and the host's
    // own take one path from here.
    world->ScheduleForcedTransition(point, direction, area, parchment);
    return true;
}

// Made to be called again and again until the answer is something other than
// LEAVEAREALUA_REQUESTPENDING. The host gets its answer in one call. A client sends on the first
// call, waits on the following ones and collects the reply that OnLeaveAreaLuaReplyFromServer has
// stored.
uint8_t CKorvanMessage::SendLeaveAreaLuaRequestToServer(int objectId, const CPoint& point, int16_t direction,
                                                        const CString& area, const CString& parchment) {
    CVanGame* game = TravelGame();
    if (!SessionOpen() || game == nullptr) {
        m_bLeaveAreaLuaPending = 0;
        return LEAVEAREALUA_REFUSED;
    }
    if (g_pQuorin->IsHosting()) {
        m_bLeaveAreaLuaPending = 0;
        // The pause is tested before the conversation on purpose of the answer: a paused host says
        // to ask again later, while a conversation is a plain refusal. An area the game already
        // has loaded needs no move, so it yields LEAVEAREALUA_DONTCARE and nothing is started.
        if (TravelHostPaused()) return LEAVEAREALUA_ASKAGAINLATERYOUTOOL;
        if (TravelHostInConversation()) return LEAVEAREALUA_REFUSED;
        if (game->GetArea(area) != nullptr) return LEAVEAREALUA_DONTCARE;
        game->LeaveAreaLuaMultiplayer(objectId, point, direction, area, parchment);
        return LEAVEAREALUA_GRANTED;
    }
    const CString host = HostName();
    if (host.IsEmpty()) {
        m_bLeaveAreaLuaPending = 0;
        return LEAVEAREALUA_REFUSED;
    }
    // Trace of a client: call one sends and returns pending; call two, before the reply, returns
    // pending and sends nothing; once the reply is in, call three clears both flags and returns
    // it. A fourth call would start a new request. The arguments of the waiting calls are not
    // compared with those first sent.
    if (m_bLeaveAreaLuaPending != 0) {
        if (m_bLeaveAreaLuaReplyReceived == 0) return LEAVEAREALUA_REQUESTPENDING;
        m_bLeaveAreaLuaReplyReceived = 0;
        m_bLeaveAreaLuaPending = 0;
        return m_nLeaveAreaLuaReply;
    }
    // The object must exist here because the message carries its pair, not the handle. Without it
    // nothing is sent and the request ends as refused.
    CGameObject* creature = nullptr;
    if (CGameObjectArray::GetShare(objectId, &creature) != CGameObjectArray::SUCCESS || creature == nullptr) {
        m_bLeaveAreaLuaPending = 0;
        return LEAVEAREALUA_REFUSED;
    }
    Queue(host,
          LeaveAreaLuaMessage(MSG_SUBTYPE_LEAVEAREALUA_PERMIT_REQUEST, *creature, point, direction, area, parchment));
    m_bLeaveAreaLuaPending = 1;
    // Cleared with each new request, so that only a reply arriving from now on ends the wait.
    m_bLeaveAreaLuaReplyReceived = 0;
    return LEAVEAREALUA_REQUESTPENDING;
}

// For the host only. It tells the other machines of a move the host has settled, and the receivers
// carry it out without asking back.
bool CKorvanMessage::SendLeaveAreaLuaAnnouncement(int objectId, const CPoint& point, int16_t direction,
                                                  const CString& area, const CString& parchment) {
    if (!HostOfSession()) return false;
    CGameObject* creature = nullptr;
    if (CGameObjectArray::GetShare(objectId, &creature) != CGameObjectArray::SUCCESS || creature == nullptr) {
        m_bLeaveAreaLuaPending = 0;
        return false;
    }
    Queue(CString(),
          LeaveAreaLuaMessage(MSG_SUBTYPE_LEAVEAREALUA_ANNOUNCEMENT, *creature, point, direction, area, parchment));
    return true;
}

// Drops a request the caller no longer waits for. With the pending flag down, the next call of
// SendLeaveAreaLuaRequestToServer sends a new request instead of polling the old one.
void CKorvanMessage::CleanLeaveAreaLuaRequest() {
    m_nLeaveAreaLuaReply = 0;
    m_bLeaveAreaLuaPending = 0;
    m_bLeaveAreaLuaReplyReceived = 0;
}

bool CKorvanMessage::OnLeaveAreaLuaRequestToServer(int senderPlayerId, const uint8_t* message, uint32_t length) {
    CString sender;
    if (!TravelFromPlayer(senderPlayerId, "Area move request", sender)) return false;
    CVanGame* game = TravelGame();
    CLeaveAreaLuaRecord record;
    if (!ReadLeaveAreaLua(message, length, MSG_SUBTYPE_LEAVEAREALUA_PERMIT_REQUEST, record)) {
        netRefused("Area move request from player %d refused: not a whole request", senderPlayerId);
        return false;
    }
    uint8_t answer = LEAVEAREALUA_GRANTED;
    // The same order as when the host asks for itself, so both get the same answer in the same
    // state. The one difference is a conversation during a blocking wait, which gives the client
    // LEAVEAREALUA_DONTCARE in place of a refusal.
    if (TravelHostPaused())
        answer = LEAVEAREALUA_ASKAGAINLATERYOUTOOL;
    else if (TravelHostInConversation())
        answer = m_bInBlockingWait != 0 ? LEAVEAREALUA_DONTCARE : LEAVEAREALUA_REFUSED;
    else if (game->GetArea(record.m_area) != nullptr)
        answer = LEAVEAREALUA_DONTCARE;
    std::vector<uint8_t> reply = Header(MSG_TYPE_LEAVEAREALUA, MSG_SUBTYPE_LEAVEAREALUA_PERMIT_REPLY);
    reply.push_back(answer);
    // Every whole request is answered, refused ones too, because the asking machine goes on
    // polling until a reply arrives. The reply is queued before the host starts the move itself.
    Queue(sender, reply);
    if (answer == LEAVEAREALUA_GRANTED)
        game->LeaveAreaLuaMultiplayer(TravelLocalHandle(record.m_player, record.m_object), record.m_point,
                                      record.m_direction, record.m_area, record.m_parchment);
    return true;
}

bool CKorvanMessage::OnLeaveAreaLuaReplyFromServer(int senderPlayerId, const uint8_t* message, uint32_t length) {
    uint8_t answer = 0;
    if (!TravelReadReply(senderPlayerId, message, length, MSG_TYPE_LEAVEAREALUA, MSG_SUBTYPE_LEAVEAREALUA_PERMIT_REPLY,
                         LEAVEAREALUA_ASKAGAINLATERYOUTOOL, "Area move", answer))
        return false;
    // Nothing moves here. The answer is stored, and the next polling call of
    // SendLeaveAreaLuaRequestToServer hands it to the caller.
    m_nLeaveAreaLuaReply = answer;
    m_bLeaveAreaLuaReplyReceived = 1;
    return true;
}

bool CKorvanMessage::OnLeaveAreaLuaAnnouncement(int senderPlayerId, const uint8_t* message, uint32_t length) {
    CVanGame* game = TravelGame();
    if (!TravelFromHost(senderPlayerId, "Area move") || game == nullptr) return false;
    CLeaveAreaLuaRecord record;
    if (!ReadLeaveAreaLua(message, length, MSG_SUBTYPE_LEAVEAREALUA_ANNOUNCEMENT, record)) {
        netRefused("Area move refused: not a whole announcement");
        return false;
    }
    // A client does not look at its own pause or conversation here: the host has weighed those
    // before announcing. The pair is turned into this machine's handle first.
    game->LeaveAreaLuaMultiplayer(TravelLocalHandle(record.m_player, record.m_object), record.m_point,
                                  record.m_direction, record.m_area, record.m_parchment);
    return true;
}

// -- Travel regions.

uint8_t CKorvanMessage::SendLeaveAreaNameRequestToServer(int objectId, int regionId, const CString& area) {
    // Works by the same polling as the scripted moves, with flags of its own, so a scripted move
    // and a travel region can be waited for independently.
    CVanGame* game = TravelGame();
    if (!SessionOpen() || game == nullptr) {
        m_bLeaveAreaNamePending = 0;
        return LEAVEAREANAME_REFUSED;
    }
    if (g_pQuorin->IsHosting()) {
        m_bLeaveAreaNamePending = 0;
        // Unlike a scripted move, pause and conversation give the same refusal here, and an area
        // that is already loaded does not stop the travel.
        if (TravelHostPaused() || TravelHostInConversation()) return LEAVEAREANAME_REFUSED;
        game->LeaveAreaNameMultiplayer(objectId, regionId, area);
        return LEAVEAREANAME_GRANTED;
    }
    const CString host = HostName();
    if (host.IsEmpty()) {
        m_bLeaveAreaNamePending = 0;
        return LEAVEAREANAME_REFUSED;
    }
    // While the reply is outstanding each call returns pending without sending again. The call
    // that finds it clears both flags before returning the answer, so one reply is handed out
    // once.
    if (m_bLeaveAreaNamePending != 0) {
        if (m_bLeaveAreaNameReplyReceived == 0) return LEAVEAREANAME_REQUESTPENDING;
        m_bLeaveAreaNamePending = 0;
        m_bLeaveAreaNameReplyReceived = 0;
        return m_nLeaveAreaNameReply;
    }
    CGameObject* creature = nullptr;
    CGameObject* region = nullptr;
    // Creature and region must both exist here, since the message carries a pair for each. If
    // either is gone, nothing is sent.
    if (CGameObjectArray::GetShare(objectId, &creature) != CGameObjectArray::SUCCESS || creature == nullptr ||
        CGameObjectArray::GetShare(regionId, &region) != CGameObjectArray::SUCCESS || region == nullptr) {
        m_bLeaveAreaNamePending = 0;
        return LEAVEAREANAME_REFUSED;
    }
    Queue(host, LeaveAreaNameMessage(MSG_SUBTYPE_LEAVEAREANAME_PERMIT_REQUEST, *creature, *region, area));
    m_bLeaveAreaNamePending = 1;
    m_bLeaveAreaNameReplyReceived = 0;
    return LEAVEAREANAME_REQUESTPENDING;
}

// For the host only. Both objects are looked up again because the announcement, like the request,
// names them by their pairs. The result is whether the message was queued.
bool CKorvanMessage::SendLeaveAreaNameAnnouncement(int objectId, int regionId, const CString& area) {
    if (!HostOfSession()) return false;
    CGameObject* creature = nullptr;
    CGameObject* region = nullptr;
    if (CGameObjectArray::GetShare(objectId, &creature) != CGameObjectArray::SUCCESS || creature == nullptr)
        return false;
    if (CGameObjectArray::GetShare(regionId, &region) != CGameObjectArray::SUCCESS || region == nullptr) {
        m_bLeaveAreaNamePending = 0;
        return false;
    }
    return Queue(CString(), LeaveAreaNameMessage(MSG_SUBTYPE_LEAVEAREANAME_ANNOUNCEMENT, *creature, *region, area));
}

bool CKorvanMessage::OnLeaveAreaNameRequestToServer(int senderPlayerId, const uint8_t* message, uint32_t length) {
    CString sender;
    if (!TravelFromPlayer(senderPlayerId, "Travel request", sender)) return false;
    CLeaveAreaNameRecord record;
    if (!ReadLeaveAreaName(message, length, MSG_SUBTYPE_LEAVEAREANAME_PERMIT_REQUEST, record)) {
        netRefused("Travel request from player %d refused: not a whole request", senderPlayerId);
        return false;
    }
    // All four conditions must hold, and any one that fails gives the same answer, so the asker
    // cannot tell a missing permission from a paused host. A blocking wait refuses too, even
    // outside a conversation.
    const bool granted = TravelPermitted(senderPlayerId, CGamePermission::AREA_TRANSITION) && !TravelHostPaused() &&
                         !TravelHostInConversation() && m_bInBlockingWait == 0;
    std::vector<uint8_t> reply = Header(MSG_TYPE_LEAVEAREANAME, MSG_SUBTYPE_LEAVEAREANAME_PERMIT_REPLY);
    reply.push_back(granted ? LEAVEAREANAME_GRANTED : LEAVEAREANAME_REFUSED);
    // Sent for a refusal as well, to end the asker's polling. A message that is not whole has
    // already been dropped above without an answer.
    Queue(sender, reply);
    if (granted)
        TravelGame()->LeaveAreaNameMultiplayer(
            TravelLocalHandle(record.m_player, record.m_object),
            TravelRegionHandle(record.m_regionPlayer, record.m_regionObject, record.m_area), record.m_area);
    return true;
}

bool CKorvanMessage::OnLeaveAreaNameReplyFromServer(int senderPlayerId, const uint8_t* message, uint32_t length) {
    uint8_t reply = 0;
    if (!TravelReadReply(senderPlayerId, message, length, MSG_TYPE_LEAVEAREANAME,
                         MSG_SUBTYPE_LEAVEAREANAME_PERMIT_REPLY, LEAVEAREANAME_DONTCARE, "Travel", reply))
        return false;
    // A reply counts only while a request is out. One that comes in after
    // CleanLeaveAreaNameRequest, with no new request sent since, is dropped and cannot be taken
    // for an answer later.
    if (m_bLeaveAreaNamePending == 0) return false;
    m_nLeaveAreaNameReply = reply;
    m_bLeaveAreaNameReplyReceived = 1;
    return true;
}

bool CKorvanMessage::OnLeaveAreaNameAnnouncement(int senderPlayerId, const uint8_t* message, uint32_t length) {
    CVanGame* game = TravelGame();
    if (!TravelFromHost(senderPlayerId, "Travel") || game == nullptr) return false;
    CLeaveAreaNameRecord record;
    if (!ReadLeaveAreaName(message, length, MSG_SUBTYPE_LEAVEAREANAME_ANNOUNCEMENT, record)) {
        netRefused("Travel refused: not a whole announcement");
        return false;
    }
    // The same steps the host takes for a granted request. The region may be missing from this
    // machine's remote object map, so it goes through TravelRegionHandle, which needs the area as
    // well.
    game->LeaveAreaNameMultiplayer(TravelLocalHandle(record.m_player, record.m_object),
                                   TravelRegionHandle(record.m_regionPlayer, record.m_regionObject, record.m_area),
                                   record.m_area);
    return true;
}

// Ends the wait for a reply, so that the next travel request starts with a new message and not
// with the old answer.
void CKorvanMessage::CleanLeaveAreaNameRequest() {
    m_bLeaveAreaNamePending = 0;
    m_bLeaveAreaNameReplyReceived = 0;
    m_nLeaveAreaNameReply = 0;
}

// -- World map.

bool CKorvanMessage::SendMapWorldRevealArea(const CString& area, uint8_t visible) {
    // Host and clients alike may send this, as it needs only an open session. The visible byte
    // travels unchanged and is handed to EnableArea on the receiving side.
    if (!SessionOpen()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_MAPWORLD, MSG_SUBTYPE_MAPWORLD_REVEAL_AREA);
    // Area names are resource names: receivers take at most 8 characters.
    PutText8(data, CResRef(area).GetResRefStr());
    data.push_back(visible);
    Queue(CString(), data);
    return true;
}

bool CKorvanMessage::OnMapWorldRevealArea(int senderPlayerId, const uint8_t* message, uint32_t length) {
    CVanGame* game = TravelGame();
    if (!SessionOpen() || game == nullptr || TravelSenderName(senderPlayerId).IsEmpty()) {
        netRefused("World-map area from player %d refused: not a player of the session", senderPlayerId);
        return false;
    }
    CByteReader in(message, length);
    const bool header = TravelHeader(in, MSG_TYPE_MAPWORLD, MSG_SUBTYPE_MAPWORLD_REVEAL_AREA);
    CString area;
    // When the header or the name is bad, the byte after it is still read but has no meaning; it
    // is used only after the test below has passed.
    const bool named = header && ReadName8(in, area);
    const uint8_t visible = in.U8();
    if (!named || in.Failed() || in.Remaining() != 0) {
        netRefused("World-map area from player %d refused: not a whole message", senderPlayerId);
        return false;
    }
    game->m_worldMap.EnableArea(0, CResRef(area), visible);
    return true;
}

// For clients only: the host does not ask itself. True means the request was queued, not that the
// map will open; that shows when the host's status announcement arrives.
bool CKorvanMessage::SendMapWorldRequestToServer(int direction) {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_MAPWORLD, MSG_SUBTYPE_MAPWORLD_REQUEST);
    // The direction is cut to 16 bits and made unsigned before it is split. Example: -1 becomes
    // 65535, goes out as 255 and 255, and ReadMapWorldRequest turns it into -1 again. Values
    // outside the 16-bit range would not survive the trip.
    const auto edge = static_cast<uint16_t>(static_cast<int16_t>(direction));
    data.push_back(static_cast<uint8_t>(edge));
    data.push_back(static_cast<uint8_t>(edge >> 8));
    return Queue(host, data);
}

// The header alone is the message. Whose map is to close follows from the sender, which the host
// checks against the player the map is up for.
bool CKorvanMessage::SendMapWorldCancelRequestToServer() {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    return Queue(host, Header(MSG_TYPE_MAPWORLD, MSG_SUBTYPE_MAPWORLD_CANCEL_REQUEST));
}

// For the host only. The body is one status byte, zero for closed, then player and direction as
// 32-bit values: 12 bytes with the header, which ReadMapWorldStatus expects exactly.
bool CKorvanMessage::SendMapWorldAnnounceStatus(uint8_t status, int playerId, int direction) {
    if (!HostOfSession()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_MAPWORLD, MSG_SUBTYPE_MAPWORLD_ANNOUNCE_STATUS);
    data.push_back(status);
    PutInt32(data, static_cast<uint32_t>(playerId));
    PutInt32(data, static_cast<uint32_t>(direction));
    return Queue(CString(), data);
}

bool CKorvanMessage::SendMapWorldAnnounceAreaRequest(const CString& area, uint32_t link, const CString& entry,
                                                     int16_t entryDirection, uint8_t encounter, uint32_t travelTime) {
    // The braces fill CMapWorldDestination by position. Link and travel time are both 32-bit
    // numbers, so exchanging them would compile without complaint and send a wrong journey.
    return Queue(CString(), WriteMapWorldDestination(MSG_SUBTYPE_MAPWORLD_ANNOUNCE_AREAREQUEST,
                                                     {area, link, entry, entryDirection, encounter, travelTime}));
}

bool CKorvanMessage::SendMapWorldAnnounceArea(const CString& area, uint32_t link, const CString& entry,
                                              int16_t entryDirection, uint8_t encounter, uint32_t travelTime) {
    // The same record as the request, under the subtype that clients accept from the host. The
    // subtype alone tells the two apart when they are read.
    return Queue(CString(), WriteMapWorldDestination(MSG_SUBTYPE_MAPWORLD_ANNOUNCE_AREA,
                                                     {area, link, entry, entryDirection, encounter, travelTime}));
}

// The one writer for both destination messages; ReadMapWorldDestination must take the fields in
// this order. Example: an area of 6 characters and an entry of 5 give 3 header bytes, 7, 4, 6, 2
// for the direction, 1 and 4, together 27.
std::vector<uint8_t> CKorvanMessage::WriteMapWorldDestination(uint8_t subtype, const CMapWorldDestination& to) {
    std::vector<uint8_t> data = Header(MSG_TYPE_MAPWORLD, subtype);
    PutText8(data, CResRef(to.m_area).GetResRefStr());
    PutInt32(data, to.m_link);
    // Written as it is and not through CResRef, since an entry point's name may be longer than a
    // resource name.
    PutText8(data, to.m_entry);
    data.push_back(static_cast<uint8_t>(to.m_entryDirection));
    data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(to.m_entryDirection) >> 8));
    data.push_back(to.m_encounter);
    PutInt32(data, to.m_travelTime);
    return data;
}

bool CKorvanMessage::ReadMapWorldDestination(const uint8_t* message, uint32_t length, uint8_t subtype,
                                             CMapWorldDestination& out) {
    if (message == nullptr) return false;
    CByteReader in(message, length);
    if (!TravelHeader(in, MSG_TYPE_MAPWORLD, subtype)) return false;
    CMapWorldDestination to;
    // Each name must be read before the number behind it, because its length decides where that
    // number starts.
    if (!ReadRecordName(in, 8, to.m_area)) return false;
    to.m_link = in.U32();
    // The entry point's name is bounded by its length byte only.
    if (!ReadRecordName(in, 255, to.m_entry)) return false;
    to.m_entryDirection = static_cast<int16_t>(in.U16());
    to.m_encounter = in.U8();
    to.m_travelTime = in.U32();
    // A destination without an area is refused even when the record is complete, while an empty
    // entry name is let through. The output is set only after this test.
    if (in.Failed() || in.Remaining() != 0 || to.m_area.IsEmpty()) return false;
    out = to;
    return true;
}

bool CKorvanMessage::ReadMapWorldRequest(const uint8_t* message, uint32_t length, int16_t& direction) {
    if (message == nullptr) return false;
    CByteReader in(message, length);
    const bool header = TravelHeader(in, MSG_TYPE_MAPWORLD, MSG_SUBTYPE_MAPWORLD_REQUEST);
    // Read before the header result is looked at, which does no harm: the value reaches the caller
    // only when header, length and end of the message are all right.
    const auto edge = static_cast<int16_t>(in.U16());
    if (!header || in.Failed() || in.Remaining() != 0) return false;
    direction = edge;
    return true;
}

bool CKorvanMessage::ReadMapWorldStatus(const uint8_t* message, uint32_t length, CMapWorldStatus& out) {
    if (message == nullptr) return false;
    CByteReader in(message, length);
    const bool header = TravelHeader(in, MSG_TYPE_MAPWORLD, MSG_SUBTYPE_MAPWORLD_ANNOUNCE_STATUS);
    // Filled locally and copied only when the message is whole, so the caller's status stays
    // unchanged on a refusal.
    CMapWorldStatus status;
    status.m_open = in.U8();
    status.m_player = static_cast<int32_t>(in.U32());
    status.m_direction = static_cast<int32_t>(in.U32());
    if (!header || in.Failed() || in.Remaining() != 0) return false;
    out = status;
    return true;
}

bool CKorvanMessage::OnMapWorldRequest(int senderPlayerId, const uint8_t* message, uint32_t length) {
    CString sender;
    if (!TravelFromPlayer(senderPlayerId, "World-map request", sender)) return false;
    int16_t edge = 0;
    if (!ReadMapWorldRequest(message, length, edge)) {
        netRefused("World-map request from player %d refused: not a whole request", senderPlayerId);
        return false;
    }
    CScreenWorld* world = TravelWorld();
    if (world == nullptr) return false;
    // A busy host does not turn the request away. It keeps the player and the edge as a pending
    // world map; otherwise the map is started for that player at once.
    if (world->HostBusy())
        world->SetPendingMapWorld(senderPlayerId, edge);
    else
        world->StartMapWorldMultiplayerHost(senderPlayerId, edge);
    return true;
}

bool CKorvanMessage::OnMapWorldCancelRequest(int senderPlayerId, const uint8_t* message, uint32_t length) {
    CString sender;
    if (!TravelFromPlayer(senderPlayerId, "World-map close", sender)) return false;
    CByteReader in(message, length);
    // Nothing may follow the header, so a single extra byte makes the request invalid.
    if (!TravelHeader(in, MSG_TYPE_MAPWORLD, MSG_SUBTYPE_MAPWORLD_CANCEL_REQUEST) || in.Remaining() != 0) {
        netRefused("World-map close from player %d refused: not a whole request", senderPlayerId);
        return false;
    }
    CScreenWorldMap* map = g_pKorvanQuorin->GetEngineWorldMap();
    // When the map is not the screen shown there is nothing left to close, for example when the
    // host closed it while this request was on its way. That counts as handled and is not refused.
    if (map == nullptr || g_pKorvanQuorin->GetActiveEngine() != map) return true;
    // Only the player the map is up for closes it.
    if (!map->TravelOpenFor(senderPlayerId)) {
        netRefused("World-map close from player %d refused: the map is not open for that player", senderPlayerId);
        return false;
    }
    // A status of 0 closes the map on the clients. They use neither player nor direction in that
    // case, so both are sent as 0.
    SendMapWorldAnnounceStatus(0, 0, 0);
    map->StopWorldMap(1);
    if (CScreenWorld* world = TravelWorld()) g_pKorvanQuorin->SelectEngine(world);
    return true;
}

bool CKorvanMessage::OnMapWorldAnnounceStatus(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!TravelFromHost(senderPlayerId, "World-map status")) return false;
    CMapWorldStatus status;
    if (!ReadMapWorldStatus(message, length, status)) {
        netRefused("World-map status refused: not a whole message");
        return false;
    }
    const uint8_t open = status.m_open;
    const int32_t player = status.m_player;
    const int32_t direction = status.m_direction;
    CScreenWorldMap* map = g_pKorvanQuorin->GetEngineWorldMap();
    CScreenWorld* world = TravelWorld();
    if (map == nullptr) return false;
    // Only the machine of the player who opened the map picks the destination.
    const uint8_t picks = player == g_pQuorin->m_cNetwork.m_idLocalPlayer ? 1 : 0;
    // Four cases follow. Map shown and open announced: restart it unless it already runs in mode
    // 1. Map shown and close announced: stop it and go to the world screen. Map not shown and open
    // announced: start and select it. Map not shown and close announced: nothing to do.
    if (g_pKorvanQuorin->GetActiveEngine() == map) {
        if (open != 0) {
            // A map already started in mode 1 is left alone, so an announcement that arrives twice
            // does not reset the map a player is looking at. One that runs in another mode is
            // stopped first and started anew.
            if (!(map->m_bStarted != 0 && map->m_nStartMode == 1)) {
                map->StopWorldMap(1);
                map->StartWorldMap(1, direction, picks);
            }
        } else {
            map->StopWorldMap(1);
            if (world != nullptr) g_pKorvanQuorin->SelectEngine(world);
        }
    } else if (open != 0) {
        map->StartWorldMap(1, direction, picks);
        g_pKorvanQuorin->SelectEngine(map);
        // Becoming the active screen starts it afresh: started once more as it was asked.
        map->StartWorldMap(map->m_nStartMode, map->m_nStartDirection, map->m_bStartFlag);
    }
    return true;
}

bool CKorvanMessage::OnMapWorldAnnounceAreaRequest(int senderPlayerId, const uint8_t* message, uint32_t length) {
    CString sender;
    if (!TravelFromPlayer(senderPlayerId, "World-map destination", sender)) return false;
    CMapWorldDestination to;
    // The record is read before the permission and the map are looked at, as the later checks need
    // its fields. All checks come before the save below, so a refused destination neither writes a
    // save nor moves anyone.
    if (!ReadMapWorldDestination(message, length, MSG_SUBTYPE_MAPWORLD_ANNOUNCE_AREAREQUEST, to)) {
        netRefused("World-map destination from player %d refused: not a whole record", senderPlayerId);
        return false;
    }
    // It moves the whole party: only a player who may lead it elsewhere picks where.
    if (!TravelPermitted(senderPlayerId, CGamePermission::AREA_TRANSITION)) {
        netRefused("World-map destination from player %d refused: no area-transition permission", senderPlayerId);
        return false;
    }
    // Only the player the map is up for picks, and only a journey this map would make.
    CScreenWorldMap* map = g_pKorvanQuorin->GetEngineWorldMap();
    if (map == nullptr || !map->TravelOpenFor(senderPlayerId)) {
        netRefused("World-map destination from player %d refused: the map is not open for that player", senderPlayerId);
        return false;
    }
    // The journey's numbers come from the client, so the host lets its own map judge area, link,
    // encounter and travel time together before it acts on them.
    if (!map->AcceptsJourney(to.m_area, to.m_link, to.m_encounter, to.m_travelTime)) {
        netRefused("World-map destination from player %d refused: %s is no journey from where the party stands",
                   senderPlayerId, static_cast<const char*>(quTextForLog(to.m_area, to.m_area.GetLength(), 32)));
        return false;
    }
    CVanGame* game = TravelGame();
    // The automatic save before the travel, wherever the party stands.
    game->m_saveGameName = game->GetSaveGameName(
        game->m_bExpansionCampaign != 0 ? CVanGame::SAVESLOT_AUTO_QMA : CVanGame::SAVESLOT_AUTO, 1);
    g_pQuorin->m_cNetwork.NetworkLog("Saving before the world-map travel...");
    // The save must come before TravelToDestination, which changes the current area and link; made
    // afterwards, it would no longer hold the party at the place it is leaving.
    game->SaveGame(1, 0, 1, 0);
    TravelToDestination(to);
    return true;
}

bool CKorvanMessage::OnMapWorldAnnounceArea(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!TravelFromHost(senderPlayerId, "World-map travel") || TravelGame() == nullptr) return false;
    CMapWorldDestination to;
    if (!ReadMapWorldDestination(message, length, MSG_SUBTYPE_MAPWORLD_ANNOUNCE_AREA, to)) {
        netRefused("World-map travel refused: not a whole record");
        return false;
    }
    // Host and clients carry out a destination through the same function, so the steps and their
    // order agree on all machines. The client makes no save of its own here and does not judge the
    // journey again, as the host has decided it.
    TravelToDestination(to);
    return true;
}
