// Resources the host owns the current copy of: areas, the game, stores, the world map and the
// string override table. A client demands one and waits for the host's bytes, which replace
// its copy in the resource manager; a client pushes a store or world map back; any machine may
// suggest that all load an area.
#include "core/QuUtil.h"
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuTlkTbl.h"
#include "creature/cstore.h"
#include "game/careatransitionwait.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/dppeerlog.h"
#include "net/netcontext.h"
#include "screens/vanscreenmultiplayer.h"

namespace {

using namespace KorvanWire;

// The longest resource name in characters. The text buffer in ReadResourceReply is sized from it,
// with one more for the closing zero.
constexpr size_t MAX_NAME = 8;
// A variable as game files keep it: 84 bytes, the name first and the value at 40.
constexpr uint32_t VARIABLE_RECORD = 84;

// The types a client may demand and accept. The list is checked on both sides, so a new type has
// to be added here before it can travel. Pushes to the host are held to a shorter list of their
// own.
bool Carried(uint32_t type) {
    switch (type) {
    case CKorvanMessage::RESOURCE_TYPE_AREA:
    case CKorvanMessage::RESOURCE_TYPE_OVERRIDE:
    case CKorvanMessage::RESOURCE_TYPE_GAME:
    case CKorvanMessage::RESOURCE_TYPE_STORE:
    case CKorvanMessage::RESOURCE_TYPE_WORLDMAP:
        return true;
    default:
        return false;
    }
}

// A name as it travels: 1 to 8 letters, digits, '_' or '-' (no path can be made of it).
bool PlainName(const CString& name) {
    if (name.IsEmpty() || name.GetLength() > static_cast<int>(MAX_NAME)) return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The ranges are written out because the library's letter tests depend on the locale, and
        // machines could then disagree about a name.
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_' && c != '-') return false;
    }
    return true;
}

CTlkFileOverride* Overrides() {
    return g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cTlkTable.m_override : nullptr;
}

// Puts the value together byte by byte, lowest first, so neither the alignment of the address nor
// the byte order of the machine matters. The bytes 54 00 00 00 in hex give 84.
uint32_t ReadU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}
// The reverse of ReadU32: 300 is written as the hex bytes 2C 01 00 00. The caller makes sure that
// four bytes are there.
void WriteU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The reply and push layout: name length, name, type, size, data.
std::vector<uint8_t> ReplyPayload(const CString& name, uint32_t type, const uint8_t* data, uint32_t size) {
    std::vector<uint8_t> payload;
    // The 9 is one byte for the name length and four each for type and size. A name of six letters
    // with 100 bytes of data makes 115. The length byte holds any name here, as callers keep it to
    // 8 or fewer.
    payload.reserve(9 + static_cast<size_t>(name.GetLength()) + size);
    payload.push_back(static_cast<uint8_t>(name.GetLength()));
    const char* characters = name;
    payload.insert(payload.end(), characters, characters + name.GetLength());
    PutInt32(payload, type);
    PutInt32(payload, size);
    if (data != nullptr && size != 0) payload.insert(payload.end(), data, data + size);
    return payload;
}

} // namespace

// Brings the bytes of a saved game up to the running game before they go to a client: two clock
// fields and the chapter variable. It writes in place, so hand it a copy and not the resource
// manager's own bytes.
void CKorvanMessage::RefreshGameResource(uint8_t* data, uint32_t size) {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (data == nullptr || game == nullptr) return;
    // The second write covers bytes 116 to 119, so 120 is the least size at which both fit.
    if (size >= 120) {
        WriteU32(data + 8, game->m_worldTimer.m_gameTime / CTimerWorld::TIMESCALE_MSEC_PER_SEC);
        WriteU32(data + 116, game->m_nRealTime);
    }
    // Offset and count of the variable list lie at 56 and 60, which takes 64 bytes to read.
    if (size < 64) return;
    const uint32_t offset = ReadU32(data + 56);
    const uint32_t count = ReadU32(data + 60);
    // The list must lie inside the bytes; otherwise nothing of it is touched.
    const uint64_t end = static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) * VARIABLE_RECORD;
    // The end is worked out in 64 bits because a large count would wrap in 32: 60,000,000 records
    // of 84 bytes are 5,040,000,000. With offset 200 and two records the end is 368, so 367 bytes
    // are refused. The clock fields above have been written by then and stay.
    if (end > size) {
        SDL_Log("Game resource: its variable list (%u at %u) lies outside its %u bytes; not refreshed", count, offset,
                size);
        return;
    }
    // The cast is there so that FindKey can be called through the const game. A chapter variable
    // that isn't set counts as 0.
    const CVariable* chapter = const_cast<CVariableHash&>(game->m_variables).FindKey(CVanGame::CHAPTER_GLOBAL);
    const int32_t value = chapter != nullptr ? chapter->m_intValue : 0;
    // Both sides of the comparison go through StoredName, so the names meet in the same form.
    const CString wanted = CVariableHash::StoredName(CVanGame::CHAPTER_GLOBAL);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* entry = data + offset + static_cast<size_t>(i) * VARIABLE_RECORD;
        // The name in a record may fill its 32 bytes with no closing zero, so the copy has one
        // byte more, already zero.
        char name[33] = {};
        std::memcpy(name, entry, 32);
        // The loop doesn't stop at the first match, so a name that occurs twice gets the value in
        // both places.
        if (CVariableHash::StoredName(CString(name)) == wanted) WriteU32(entry + 40, static_cast<uint32_t>(value));
    }
}

// Sending and waiting are separate: a caller can send several demands with wait 0 and collect each
// later with send 0 and wait 1. With a wait, true means the bytes have been stored; without one,
// just that the demand was put on its way.
bool CKorvanMessage::DemandResourceFromServer(const CString& name, uint32_t type, uint8_t send, uint8_t wait,
                                              uint8_t tempOverride) {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    CNetwork& network = g_pQuorin->m_cNetwork;
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    // The name goes through CResRef first, so the text sent and the entry kept for matching the
    // reply come from the same form.
    const CResRef resource(name);
    const CString text = resource.GetResRefStr();
    // The entry is searched for anew at each use. Adding or removing a demand can move the others
    // in the vector, so an iterator kept across the handling of messages could point at nothing.
    auto pending = [&] {
        return std::find_if(m_resourceDemands.begin(), m_resourceDemands.end(),
                            [&](const CResourceDemand& d) { return d.m_name == resource && d.m_type == type; });
    };
    if (send == 1) {
        // The type comes first and the name runs to the end of the message with no length of its
        // own. OnResourceDemanded relies on this order.
        std::vector<uint8_t> payload;
        PutInt32(payload, type);
        const char* characters = text;
        payload.insert(payload.end(), characters, characters + text.GetLength());
        network.SendSpecificMessage(host, CNetwork::SEND_GUARANTEED, MSG_TYPE_RESOURCE, MSG_SUBTYPE_RESOURCE_DEMAND,
                                    payload.data(), static_cast<uint32_t>(payload.size()));
        // A second demand for the same resource reuses its entry and opens it again. Without that,
        // OnResourceReply would refuse the new bytes as already received.
        auto found = pending();
        if (found == m_resourceDemands.end())
            m_resourceDemands.push_back(CResourceDemand{resource, type, false});
        else
            found->m_bReplied = false;
    }
    // The entry stays in the list, so the reply is accepted when it comes and a later wait can
    // find it.
    if (wait != 1) return true;
    CString resourceText;
    resourceText.Format("%s.%s", static_cast<const char*>(text), quTypeToExt(static_cast<int>(type)));
    network.NetworkLog("Waiting for resource %s (%d)...", static_cast<const char*>(resourceText), send);
    // The wait holds the frame: it is bounded like every other wait for another machine, and
    // draws its own frames meanwhile, so that a host that never sends the bytes whole (a reply
    // refused here is not sent again) leaves neither an endless wait nor a frozen window.
    const int32_t seconds = m_nSignalSecondsToTimeout;
    // The waited time is an unsigned difference from this value, which stays right even when the
    // tick counter wraps.
    const uint32_t began = network.Context().Ticks();
    for (;;) {
        auto found = pending();
        // A reply the pump stored since the demand went out ends the wait at once.
        if (found != m_resourceDemands.end() && found->m_bReplied) {
            // The reply has been used up, so its entry goes. A later wait for the same resource
            // needs a new demand.
            m_resourceDemands.erase(found);
            network.NetworkLog("Got resource");
            return true;
        }
        // The session can end while messages are handled in this loop, and then no reply can come.
        if (!SessionOpen()) break;
        if (network.PeekSpecificMessage(host, MSG_TYPE_RESOURCE, MSG_SUBTYPE_RESOURCE_REPLY)) {
            unsigned size = 0;
            unsigned char* reply =
                network.FetchSpecificMessage(host, MSG_TYPE_RESOURCE, MSG_SUBTYPE_RESOURCE_REPLY, size);
            // The outcome is not tested here: an accepted reply marks its demand, which the top of
            // the loop sees on the next turn. The reply may also belong to another demand, and
            // this wait then simply goes on.
            if (reply != nullptr) OnResourceReply(HostPlayerId(), reply, size, tempOverride);
            // The fetched message is this method's to free, and OnResourceReply has stored the
            // bytes by now.
            CNetwork::DeleteCopyMessage(reply);
            continue;
        }
        const uint32_t waited = network.Context().Ticks() - began;
        if (waited >= static_cast<uint32_t>(seconds) * 1000u) {
            EndSessionWithoutResource(resourceText, seconds);
            break;
        }
        // Messages from the other machines go on being handled, so a machine that needs something
        // from this one isn't held up by the wait.
        HandleBlockingMessages();
        // A wait shorter than a frame (the usual one) draws nothing over the screen that asked.
        if (waited < CAreaTransitionWait::WAIT_FRAME_MS) continue;
        CString notice;
        // Shows the whole seconds left: with a limit of 60 and 12,500 ms waited, 60 - 12 gives 48.
        notice.Format("Waiting for the host to send %s (%d)", static_cast<const char*>(resourceText),
                      seconds - static_cast<int32_t>(waited / 1000u));
        CAreaTransitionWait::DrawWaitingScreen(notice);
    }
    network.NetworkLog("Failed to get resource from host");
    return false;
}

void CKorvanMessage::EndSessionWithoutResource(const CString& resource, int32_t seconds) {
    CNetwork& network = g_pQuorin->m_cNetwork;
    network.NetworkLog("Resource %s did not come from the host within %d s", static_cast<const char*>(resource),
                       seconds);
    // The reason and the resource name are set before CloseSession, so they are in place for
    // anything that reacts to the close. The local text is emptied to keep an earlier message from
    // showing.
    m_bSessionEndReason = 1;
    m_nSessionEndReason = SESSION_END_NO_RESOURCE;
    m_sSessionEndRemote = resource;
    m_sSessionEndLocal.Empty();
    network.CloseSession(1);
}

bool CKorvanMessage::OnResourceDemanded(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!SessionOpen() || !g_pQuorin->IsHosting() || message == nullptr) return false;
    CNetwork& network = g_pQuorin->m_cNetwork;
    const int slot = senderPlayerId > 0 ? network.FindPlayerLocationByID(senderPlayerId, 0) : -1;
    // The host's own id is refused too, since the host has the resource and needs no reply.
    if (slot == -1 || senderPlayerId == network.m_idLocalPlayer) {
        netRefused("Resource demand from player %d refused: not a player of the session", senderPlayerId);
        return false;
    }
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const uint32_t type = reader.U32();
    CString name;
    // The loop stops at nine characters, one more than allowed. That is enough for the length test
    // to refuse a long name without copying the rest.
    while (reader.Ok() && reader.Remaining() > 0 && name.GetLength() <= static_cast<int>(MAX_NAME))
        name += static_cast<char>(reader.U8());
    // The override bundle is found by its type, so its name may be empty or odd. The length limit
    // still holds, as the name goes back in the reply behind a one-byte length.
    if (reader.Failed() || !Carried(type) || (type != RESOURCE_TYPE_OVERRIDE && !PlainName(name)) ||
        name.GetLength() > static_cast<int>(MAX_NAME)) {
        netRefused("Resource demand from player %d refused: not a carried type with a plain name", senderPlayerId);
        return false;
    }
    name.MakeUpper();
    const CScreenMultiPlayer* lobby = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineMultiPlayer() : nullptr;
    // While the game is starting, clients get areas, the world map, the override bundle and the
    // game under GAME_FILE. Stores and games of other names are refused until the start is over.
    if (lobby != nullptr && lobby->m_bStartInProgress != 0 && type != RESOURCE_TYPE_AREA &&
        type != RESOURCE_TYPE_WORLDMAP && type != RESOURCE_TYPE_OVERRIDE &&
        !(type == RESOURCE_TYPE_GAME && CResRef(name) == CResRef(CVanGame::GAME_FILE))) {
        netRefused("Resource demand from player %d refused: not a resource of the game's start", senderPlayerId);
        return false;
    }
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    std::vector<uint8_t> data;
    if (type == RESOURCE_TYPE_OVERRIDE) {
        CTlkFileOverride* overrides = Overrides();
        if (overrides != nullptr) {
            // The bundle and eight bytes past it, as the receiving side expects the size.
            data.assign(static_cast<size_t>(overrides->GetFileSizes()) + 8, 0);
            overrides->StoreFilesInMessage(data.data(), static_cast<unsigned int>(data.size()));
        }
    } else {
        const CResRef resource(name);
        // The store is held for the client until it lets it go (or leaves).
        if (type == RESOURCE_TYPE_STORE && game != nullptr) game->DemandServerStoreFor(senderPlayerId, resource);
        // The game itself is written from the running game, so a client gets the party, the
        // kept creatures and the variables as they stand now, not the file the game began from.
        const bool liveGame = type == RESOURCE_TYPE_GAME && resource == CResRef(CVanGame::GAME_FILE) &&
                              game != nullptr && game->m_bGameLoaded != 0;
        // If the running game can't be written out, whatever it left in data is dropped and the
        // stored resource is sent in its place.
        if (!liveGame || !game->MarshalGameFile(data)) {
            data.clear();
            CRes* res = dimmGetResObject(resource, static_cast<int>(type), false);
            const uint8_t* bytes = res != nullptr ? static_cast<const uint8_t*>(res->Demand()) : nullptr;
            // The bytes are copied, so the refresh below changes the reply and not the host's own
            // resource. If there are none, a reply of size 0 still goes out, which
            // ReadResourceReply accepts as whole.
            if (bytes != nullptr) data.assign(bytes, bytes + res->m_nSize);
        }
        if (type == RESOURCE_TYPE_GAME) RefreshGameResource(data.data(), static_cast<uint32_t>(data.size()));
    }
    const std::vector<uint8_t> reply = ReplyPayload(name, type, data.data(), static_cast<uint32_t>(data.size()));
    CString player;
    network.GetPlayerName(slot, player);
    const bool sent =
        network.SendSpecificMessage(player, CNetwork::SEND_GUARANTEED, MSG_TYPE_RESOURCE, MSG_SUBTYPE_RESOURCE_REPLY,
                                    reply.data(), static_cast<uint32_t>(reply.size()));
    // Counts replies that were sent, not demands that came in.
    if (sent) ++m_nResourceDemandsServed;
    return sent;
}

// Handles at most one waiting demand per call. True says a message was taken from the queue, even
// if the demand was then refused, so a caller can repeat until false.
bool CKorvanMessage::ServeQueuedResourceDemand() {
    int slot = -1;
    uint32_t length = 0;
    uint8_t* message = PollSpecificMessageType(MSG_TYPE_RESOURCE, MSG_SUBTYPE_RESOURCE_DEMAND, slot, length);
    if (message == nullptr) return false;
    OnResourceDemanded(g_pQuorin->m_cNetwork.GetRawPlayerID(slot), message, length);
    CNetwork::DeleteCopyMessage(message);
    return true;
}

// Reads replies and pushes alike. Treat m_data as a view into the message: store the bytes before
// the message is freed. After false, parts of out may be filled in and must not be used.
bool CKorvanMessage::ReadResourceReply(const uint8_t* message, uint32_t length, CResourceReply& out) {
    out = CResourceReply();
    if (message == nullptr) return false;
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const uint8_t nameLength = reader.U8();
    // Has to come before the read into text, which has room for eight characters and the closing
    // zero.
    if (nameLength > MAX_NAME) return false;
    char text[MAX_NAME + 1] = {};
    reader.Read(text, nameLength);
    out.m_type = reader.U32();
    out.m_size = reader.U32();
    // The size given must be exactly what is left: 100 with 99 bytes remaining is refused, and so
    // is 100 with 101.
    if (reader.Failed() || out.m_size != reader.Remaining() || out.m_size > RESOURCE_SIZE_CAP) return false;
    out.m_data = reader.Bytes(out.m_size);
    out.m_name = CString(text);
    // A null pointer is accepted for an empty resource and for nothing else.
    return reader.Ok() && (out.m_data != nullptr || out.m_size == 0);
}

// Does no checking of sender, type or name. Both callers settle those first, and a new caller
// would have to do the same.
bool CKorvanMessage::StoreResource(const CResourceReply& reply, uint8_t tempOverride) {
    if (reply.m_type == RESOURCE_TYPE_OVERRIDE) {
        CTlkFileOverride* overrides = Overrides();
        if (overrides == nullptr) return false;
        // The bundle goes to files under a fixed name, so the name that came with the reply plays
        // no part.
        return overrides->SaveMessageToFiles(OVERRIDE_RESOURCE_NAME, const_cast<uint8_t*>(reply.m_data), reply.m_size);
    }
    CRes* res = dimmGetResObject(CResRef(reply.m_name), static_cast<int>(reply.m_type), true);
    if (res == nullptr) return false;
    // The casts take away const for the resource manager's signature. Replies pass on the caller's
    // tempOverride, while pushes from clients pass 0.
    dimmServiceFromMemory(res, const_cast<uint8_t*>(reply.m_data), static_cast<int>(reply.m_size), tempOverride != 0,
                          true);
    return true;
}

bool CKorvanMessage::OnResourceReply(int senderPlayerId, const uint8_t* message, uint32_t length,
                                     uint8_t tempOverride) {
    if (!SessionOpen() || g_pQuorin->IsHosting() || message == nullptr) return false;
    const int32_t hostId = HostPlayerId();
    // Without a known host no reply is taken, whoever sent it.
    if (hostId < 1 || senderPlayerId != hostId) {
        netRefused("Resource from player %d refused: only the host sends resources", senderPlayerId);
        return false;
    }
    CResourceReply reply;
    const bool whole = ReadResourceReply(message, length, reply);
    if (!whole || !Carried(reply.m_type) || (reply.m_type != RESOURCE_TYPE_OVERRIDE && !PlainName(reply.m_name))) {
        netRefused("Resource from the host refused: not whole, not a carried type or not a plain name");
        return false;
    }
    const CResRef resource(reply.m_name);
    // Only what this machine asked for and has not had yet: the override bundle by its type
    // alone (its name is not used).
    auto demand = std::find_if(m_resourceDemands.begin(), m_resourceDemands.end(), [&](const CResourceDemand& d) {
        // A demand that has its reply no longer matches, so a second copy of the same resource
        // can't replace the first unless it is demanded again.
        return !d.m_bReplied && d.m_type == reply.m_type &&
               (reply.m_type == RESOURCE_TYPE_OVERRIDE || d.m_name == resource);
    });
    if (demand == m_resourceDemands.end()) {
        netRefused("Resource %s of type %u from the host refused: not asked for",
                   static_cast<const char*>(quTextForLog(reply.m_name, reply.m_name.GetLength(), 32)), reply.m_type);
        return false;
    }
    if (!StoreResource(reply, tempOverride)) return false;
    // Marked after the bytes are stored, because this mark ends the wait in
    // DemandResourceFromServer. A failed store leaves the demand open.
    demand->m_bReplied = true;
    return true;
}

bool CKorvanMessage::SendResourceToServer(const CString& name, uint32_t type) {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    // The same two types that OnSendResourceToServer takes, so a push it would refuse isn't sent
    // in the first place.
    if ((type != RESOURCE_TYPE_STORE && type != RESOURCE_TYPE_WORLDMAP) || !PlainName(name)) return false;
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    const CResRef resource(name);
    CRes* res = dimmGetResObject(resource, static_cast<int>(type), false);
    const uint8_t* bytes = res != nullptr ? static_cast<const uint8_t*>(res->Demand()) : nullptr;
    if (bytes == nullptr) return false;
    // Same layout as a reply, which lets the host read it with ReadResourceReply. True means the
    // message was sent; whether the host accepted it is not reported back.
    const std::vector<uint8_t> payload = ReplyPayload(resource.GetResRefStr(), type, bytes, res->m_nSize);
    return g_pQuorin->m_cNetwork.SendSpecificMessage(host, CNetwork::SEND_GUARANTEED, MSG_TYPE_RESOURCE,
                                                     MSG_SUBTYPE_RESOURCE_SENDSERVER, payload.data(),
                                                     static_cast<uint32_t>(payload.size()));
}

bool CKorvanMessage::OnSendResourceToServer(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!HostOfSession() || message == nullptr) return false;
    CNetwork& network = g_pQuorin->m_cNetwork;
    const int slot = senderPlayerId > 0 ? network.FindPlayerLocationByID(senderPlayerId, 0) : -1;
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (slot == -1 || senderPlayerId == network.m_idLocalPlayer || game == nullptr) {
        netRefused("Resource push from player %d refused: not a client of the session", senderPlayerId);
        return false;
    }
    CResourceReply push;
    if (!ReadResourceReply(message, length, push) || !PlainName(push.m_name) ||
        (push.m_type != RESOURCE_TYPE_STORE && push.m_type != RESOURCE_TYPE_WORLDMAP)) {
        netRefused("Resource push from player %d refused: only whole stores and world maps of plain names",
                   senderPlayerId);
        return false;
    }
    // Each type has its own permission: a store needs the right to purchase, a world map the right
    // to change areas. The types were narrowed to these two above, so the second branch can mean
    // nothing but the map.
    const int permission =
        push.m_type == RESOURCE_TYPE_STORE ? CGamePermission::PURCHASING : CGamePermission::AREA_TRANSITION;
    if (!game->m_multiplayerSettings.GetPermission(slot, permission)) {
        netRefused("Resource push from player %d refused: the player may not change it", senderPlayerId);
        return false;
    }
    return StoreResource(push, 0);
}

bool CKorvanMessage::ResourceSuggestLoad(const CString& name, uint32_t type, uint32_t loadFlags) {
    if (!SessionOpen()) return false;
    const CScreenMultiPlayer* lobby = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineMultiPlayer() : nullptr;
    // No suggestions go out while the lobby is starting the game.
    if (lobby != nullptr && lobby->m_bStartInProgress != 0) return false;
    const CString text = CResRef(name).GetResRefStr();
    std::vector<uint8_t> data = Header(MSG_TYPE_RESOURCE, MSG_SUBTYPE_RESOURCE_SUGGESTION);
    // Type and flags come first and the name last without a length, so the receiver reads it to
    // the end of the message.
    PutInt32(data, type);
    PutInt32(data, loadFlags);
    const char* characters = text;
    data.insert(data.end(), characters, characters + text.GetLength());
    return Queue(CString(), data);
}

bool CKorvanMessage::OnResourceSuggestLoad(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!SessionOpen() || message == nullptr) return false;
    CNetwork& network = g_pQuorin->m_cNetwork;
    if (senderPlayerId < 1 || network.FindPlayerLocationByID(senderPlayerId, 0) == -1) {
        netRefused("Load suggestion from player %d refused: not a player of the session", senderPlayerId);
        return false;
    }
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const uint32_t type = reader.U32();
    const uint32_t flags = reader.U32();
    CString name;
    while (reader.Ok() && reader.Remaining() > 0 && name.GetLength() <= static_cast<int>(MAX_NAME))
        name += static_cast<char>(reader.U8());
    // Between them the tests catch a name that is too long: of twelve letters the loop takes nine
    // and leaves three, while one of exactly nine leaves nothing and fails in PlainName.
    if (reader.Failed() || reader.Remaining() != 0 || !PlainName(name)) {
        netRefused("Load suggestion from player %d refused: cut short or not a plain name", senderPlayerId);
        return false;
    }
    // A suggestion for another type is valid but has no effect here, hence true.
    if (type != RESOURCE_TYPE_AREA) return true;
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return false;
    // The low byte of the flags is the first argument and bit 8 the second: 0x0103 gives 3 and 1,
    // 0x0203 gives 3 and 0. Higher bits are ignored.
    game->LoadArea(name, static_cast<uint8_t>(flags & 0xFF), static_cast<uint8_t>((flags >> 8) & 1), 0);
    return true;
}
