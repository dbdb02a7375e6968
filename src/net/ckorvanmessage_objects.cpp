// The object messages of CKorvanMessage: new objects announced to every machine, control asked
// for and suggested, deletions asked for and broadcast, and the whole table cleared. Objects are
// named by their pair (controlling player id, remote object id), never by a local handle.
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "area/careafile.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cpathsearch.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "creature/ccreaturefile.h"
#include "creature/ccreaturefileheader.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/dppeerlog.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"
#include "object/cgameremoteobjectarray.h"
#include "script/caiobjecttype.h"

namespace {

using namespace KorvanWire;

// The creature file type of the resource manager.
constexpr int CREATURE_RESOURCE_TYPE = 1009;

// Callers test the result for null, which covers both a missing g_pKorvanQuorin and one that holds
// no game.
CVanGame* ObjectGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

// Turns every failure of the table lookup into null, so callers need not tell a stale handle from
// an empty slot.
CGameObject* Resolve(int32_t handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

// The payload reader of a received 'O' message: false for one shorter than its typed header.
bool Payload(const uint8_t* message, uint32_t length, CByteReader& reader) {
    if (message == nullptr || length < CNetwork::SPEC_MSG_HEADER_LENGTH) return false;
    // The new reader begins after the header, so its position 0 is the first payload byte and
    // Remaining counts payload only.
    reader = CByteReader(message + CNetwork::SPEC_MSG_HEADER_LENGTH, length - CNetwork::SPEC_MSG_HEADER_LENGTH);
    return true;
}

// Takes an object out of the world on behalf of the host: out of its area, or, in none, out of
// the table and destroyed.
void RemoveObject(CKorvanMessage& layer, int32_t handle, CGameObject* object) {
    // While this is 1, ObjectDeleteRequest returns false. A removal made on the host's word
    // therefore cannot send a delete request back.
    layer.m_bInObjectDelete = 1;
    if (object->m_pArea != nullptr) {
        object->RemoveFromArea();
    } else if (CGameObjectArray::Delete(handle) == CGameObjectArray::SUCCESS) {
        // Freed only after the table has given the object up; were Delete to fail, the table could
        // still lead to it.
        delete object;
    }
    layer.m_bInObjectDelete = 0;
}

// Both states block ObjectDelete and ObjectDeleteRequest, so objects taken away while a game is
// torn down or an area loads cause no messages.
bool TornDownOrLoading(const CVanGame& game) { return game.m_bInDestroyGame != 0 || game.m_bInLoadArea != 0; }

// A name field of an announcement: u8 length (at most 8), the characters.
bool ReadBodyName(CByteReader& reader, CString& name) {
    const uint8_t length = reader.U8();
    const uint8_t* bytes = reader.Bytes(length);
    // Must stand before the copy: with length at most 8, the 9-byte buffer keeps a zero at its
    // end.
    if (reader.Failed() || length > 8) return false;
    char text[9] = {};
    if (length > 0) std::memcpy(text, bytes, length);
    name = text;
    return true;
}

// The creature of an announcement, built and placed; null when it cannot be.
CGameSprite* BuildAnnouncedCreature(CVanGame& game, CByteReader& body) {
    // This byte has two meanings. MESSAGE_FORM_COPY says that the pair of an existing creature
    // follows; another value is the length of a creature file name, 0 to 8.
    const uint8_t form = body.U8();
    CString name;
    int32_t sourcePlayer = 0, sourceRemote = -1;
    if (form == CGameSprite::MESSAGE_FORM_COPY) {
        // The remote id comes before the player here, the reverse of the order in the
        // announcement's own header.
        sourceRemote = static_cast<int32_t>(body.U32());
        sourcePlayer = static_cast<int32_t>(body.U32());
    } else {
        if (form > 8) return nullptr;
        char text[9] = {};
        if (!body.Read(text, form)) return nullptr;
        name = text;
    }
    CString areaName;
    if (body.Failed() || !ReadBodyName(body, areaName)) return nullptr;
    const CPoint position(static_cast<int32_t>(body.U32()), static_cast<int32_t>(body.U32()));
    const uint8_t allegiance = body.U8();
    // The body must be used up exactly, and this is settled before anything is built, so a
    // malformed message leaves no creature behind.
    if (body.Failed() || body.Remaining() != 0) return nullptr;
    CGameArea* area = game.GetArea(areaName);
    if (area == nullptr) return nullptr;

    CGameSprite* creature = nullptr;
    if (form == CGameSprite::MESSAGE_FORM_COPY) {
        int local = -1;
        // The source must already be known on this machine under its pair, and be a creature;
        // otherwise nothing is built.
        if (!game.m_remoteObjectArray.Find(sourcePlayer, sourceRemote, local)) return nullptr;
        CGameObject* source = Resolve(local);
        if (source == nullptr || source->GetObjectType() != CGameObject::TYPE_SPRITE) return nullptr;
        creature = static_cast<CGameSprite*>(source)->Copy(1, 1, 0, 1);
        if (creature == nullptr) return nullptr;
        // The whole field is cleared first because only four letters are written, without a
        // closing zero.
        std::memset(creature->m_scriptName, 0, sizeof(creature->m_scriptName));
        std::memcpy(creature->m_scriptName, "COPY", 4);
    } else {
        // An empty, unacceptable or absent name does not refuse the announcement: the creature is
        // built from DIALOGMO instead, so the pair still gets an object here.
        if (name.IsEmpty() || !dimmIsSafeResourceName(name) || !dimmResourceExists(name, CREATURE_RESOURCE_TYPE))
            name = "DIALOGMO";
        const CResRef resRef(name);
        CCreatureFile file(resRef);
        if (file.GetData() == nullptr) return nullptr;
        creature = new CGameSprite(static_cast<const uint8_t*>(file.GetData()), static_cast<int>(file.GetDataSize()), 0,
                                   0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(-1, -1), 0, 1);
        // An id of -1 means the creature got no place in the object table. No one else holds it
        // then, so it is freed here.
        if (creature->m_id == -1) {
            delete creature;
            return nullptr;
        }
        creature->SetResRef(resRef);
    }

    // On the grid of the area's search map, at the nearest cell the creature can stand on; a
    // position off the map is taken to its nearest edge cell, so that no sender can place a
    // creature where the area's coordinates do not reach.
    const CSize map = area->m_searchBitmap.m_size;
    // On a map 40 cells wide, column 55 becomes 39 and column -3 becomes 0. The inner max keeps
    // the upper bound from falling to -1 on a map without cells, as std::clamp requires bounds in
    // order.
    const CPoint cell(std::clamp(position.x / CPathSearch::GRID_SQUARE_SIZEX, 0, std::max(0, map.cx - 1)),
                      std::clamp(position.y / CPathSearch::GRID_SQUARE_SIZEY, 0, std::max(0, map.cy - 1)));
    const CPoint open =
        area->m_searchBitmap.GetNearestOpenSquare(cell, creature->GetTerrainTable(), creature->GetPersonalSpace(), -1);
    // Turns the cell back into area coordinates at its origin; the sender's offset within the cell
    // is dropped.
    const CPoint point(open.x * CPathSearch::GRID_SQUARE_SIZEX, open.y * CPathSearch::GRID_SQUARE_SIZEY);

    CAIObjectType type;
    // The type is taken from the creature and only its allegiance replaced by the announced one,
    // so the other parts stay as its file or source set them.
    type.Set(creature->m_typeAI);
    type.m_enemyAlly = allegiance;
    creature->SetAIType(type, 1, 1);
    // Creatures up to this cutoff are also entered in one of the game's lists, familiars in their
    // own and the others among the allies.
    if (allegiance <= CAIObjectType::EA_CONTROLCUTOFF) {
        if (allegiance == CAIObjectType::EA_FAMILIAR) {
            game.AddCharacterToFamiliars(creature->m_id);
            creature->MakeGlobal(false);
        } else {
            game.AddCharacterToAllies(creature->m_id);
        }
    }
    // A dead creature goes to the back list, but only if it has an animation that can lie down;
    // otherwise it joins the front list like a living one.
    const bool liesDown = (creature->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0 &&
                          creature->m_animation != nullptr && creature->m_animation->CanLieDown();
    creature->AddToArea(area, point, 0, liesDown ? CGameObject::LIST_BACK : CGameObject::LIST_FRONT);
    // One byte more than is copied, so that a script name filling all 32 bytes still ends in a
    // zero.
    char script[33] = {};
    std::memcpy(script, creature->m_scriptName, 32);
    area->AddNamedObject(script, creature->m_id);
    return creature;
}

// The container of an announcement; null when it cannot be built.
CGameContainer* BuildAnnouncedContainer(CVanGame& game, CByteReader& body) {
    CString areaName;
    if (!ReadBodyName(body, areaName)) return nullptr;
    const uint16_t points = body.U16();
    const uint16_t items = body.U16();
    CAreaFileContainer record;
    // The record is copied byte for byte into the struct, so both machines must agree on its
    // layout. The items below are read the same way.
    if (!body.Read(&record, sizeof(record))) return nullptr;
    std::vector<CAreaPoint> outline(points);
    // The loop does not stop when the bytes run out; the Failed test further down catches that
    // before the points are used.
    for (CAreaPoint& point : outline) {
        point.m_x = body.U16();
        point.m_y = body.U16();
    }
    std::vector<CCreatureFileItem> contents(items);
    // Without items the read is skipped, as an empty vector has no buffer to offer.
    if (items != 0 && !body.Read(contents.data(), sizeof(CCreatureFileItem) * items)) return nullptr;
    if (body.Failed() || body.Remaining() != 0) return nullptr;
    CGameArea* area = game.GetArea(areaName);
    if (area == nullptr) return nullptr;
    // The record's own ranges name the lists that came with it, whatever the sender wrote.
    record.m_firstItem = 0;
    record.m_itemCount = items;
    record.m_outlineIndex = 0;
    record.m_outlineCount = points;
    // The record and both lists exist only until this function returns.
    auto* container = new CGameContainer(area, &record, outline.data(), points, contents.data(), items);
    // As with a creature, -1 means no place in the object table, and the container is still this
    // function's to free.
    if (container->m_id == -1) {
        delete container;
        return nullptr;
    }
    return container;
}

} // namespace

// Announces a local object by its pair, with type, size and the caller's bytes. It refuses while
// m_bInObjectAdd is set, so an object being built from an announcement is not announced again.
bool CKorvanMessage::ObjectAdd(int32_t handle, uint8_t objectType, const uint8_t* data, uint32_t size) {
    if (!SessionOpen() || m_bInObjectAdd != 0 || (data == nullptr && size != 0)) return false;
    const CGameObject* object = Resolve(handle);
    if (object == nullptr) return false;
    // A client speaks only for its own objects: another player's creature that enters an area
    // here (the party arriving after a journey) is known to every machine by its controller.
    if (!g_pQuorin->IsHosting() && object->m_remotePlayerID != g_pQuorin->m_cNetwork.m_idLocalPlayer) return false;
    std::vector<uint8_t> message = Header(MSG_TYPE_OBJECT, MSG_SUBTYPE_OBJECT_ADD);
    // Only spares the vector from growing step by step; the length sent is that of the bytes
    // written.
    message.reserve(message.size() + OBJECT_ADD_FIXED_LENGTH + size);
    PutInt32(message, static_cast<uint32_t>(object->m_remotePlayerID));
    PutInt32(message, static_cast<uint32_t>(object->m_remoteObjectID));
    message.push_back(objectType);
    PutInt32(message, size);
    if (size != 0) message.insert(message.end(), data, data + size);
    Queue(CString(), message);
    return true;
}

// Checks sender and length, builds the object and ties it to the announced pair. Later messages
// can find it only through that pair.
bool CKorvanMessage::OnObjectAdd(int senderPlayerId, const uint8_t* message, uint32_t length) {
    CVanGame* game = ObjectGame();
    if (!SessionOpen() || game == nullptr) return false;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    // A machine's own announcement coming back is ignored without a log entry.
    if (senderPlayerId == network.m_idLocalPlayer) return false;
    CByteReader reader;
    if (!Payload(message, length, reader)) return false;
    const auto player = static_cast<int32_t>(reader.U32());
    const auto remoteId = static_cast<int32_t>(reader.U32());
    const uint8_t type = reader.U8();
    const uint32_t bodyLength = reader.U32();
    // The stated length must equal what was received: a body length of 40 with 39 or 41 bytes left
    // is refused.
    if (reader.Failed() || bodyLength != reader.Remaining()) {
        netRefused("Object announcement from player %d refused: its length does not match", senderPlayerId);
        return false;
    }
    // Only the host, or the machine that controls the object, announces it.
    const int32_t host = HostPlayerId();
    if (player != senderPlayerId && !(host > 0 && senderPlayerId == host)) {
        netRefused("Object announcement from player %d refused: the object is player %d's", senderPlayerId, player);
        return false;
    }
    int known = -1;
    // A repeated announcement leaves the existing object alone, so one pair never gets a second
    // object here.
    if (game->m_remoteObjectArray.Find(player, remoteId, known)) return false;
    // An announcement without a body is accepted, but nothing is built or registered for it.
    if (bodyLength == 0) return true;

    m_bInObjectAdd = 1;
    // The builders get a reader confined to the body, which lets them insist that no byte is left
    // over.
    CByteReader body = reader.Sub(reader.Position(), bodyLength);
    CGameObject* built = nullptr;
    // Other types leave built null and end in the refusal below.
    if (type == CGameObject::TYPE_SPRITE) {
        built = BuildAnnouncedCreature(*game, body);
    } else if (type == CGameObject::TYPE_CONTAINER) {
        built = BuildAnnouncedContainer(*game, body);
    }
    // Lowered before the result is judged, so a failed build cannot block later announcements.
    m_bInObjectAdd = 0;
    if (built == nullptr) {
        netRefused("Object announcement from player %d refused: object %d of type %u cannot be built here",
                   senderPlayerId, remoteId, type);
        return false;
    }
    // The pair comes from the message, the id from this machine's own table. The object must carry
    // the same pair as the table entry, since deletions read the pair from the object.
    game->m_remoteObjectArray.InitiateControl(player, remoteId, built->m_id);
    built->m_remotePlayerID = player;
    built->m_remoteObjectID = remoteId;
    return true;
}

// For the host only. The payload is four 32-bit values: the pair of the wanted object, then the
// pair it is to have under the requester.
bool CKorvanMessage::OnObjectControlRequest(int senderPlayerId, const uint8_t* message, uint32_t length) {
    CVanGame* game = ObjectGame();
    if (!HostOfSession() || game == nullptr) return false;
    CByteReader reader;
    if (!Payload(message, length, reader)) return false;
    const auto player = static_cast<int32_t>(reader.U32());
    const auto remoteId = static_cast<int32_t>(reader.U32());
    const auto requester = static_cast<int32_t>(reader.U32());
    const auto requesterObject = static_cast<int32_t>(reader.U32());
    if (reader.Failed() || reader.Remaining() != 0) {
        netRefused("Control request from player %d refused: it is not 16 bytes", senderPlayerId);
        return false;
    }
    // A player may ask for control in its own name only.
    if (requester != senderPlayerId) {
        netRefused("Control request from player %d refused: it names player %d", senderPlayerId, requester);
        return false;
    }
    game->m_remoteObjectArray.ChangeControl(player, remoteId, requester, requesterObject, 0);
    return true;
}

// The host's own way to delete: the pair is queued for the clients, and an object that another
// player controls is removed here too.
bool CKorvanMessage::ObjectDelete(int32_t objectId) {
    CVanGame* game = ObjectGame();
    if (!HostOfSession() || game == nullptr || TornDownOrLoading(*game)) return false;
    CGameObject* object = Resolve(objectId);
    if (object == nullptr) return false;
    // The pair must be read before RemoveObject, which may destroy the object.
    game->m_remoteObjectArray.AddDeletionToQueue(object->m_remotePlayerID, object->m_remoteObjectID);
    // For an object of the host's own only the deletion is queued; it is not taken out of the
    // world here.
    if (object->m_remotePlayerID == g_pQuorin->m_cNetwork.m_idLocalPlayer) return true;
    RemoveObject(*this, objectId, object);
    return true;
}

// Works for objects that this machine controls. The host deletes directly, while a client asks the
// host.
bool CKorvanMessage::ObjectDeleteRequest(int32_t objectId) {
    CVanGame* game = ObjectGame();
    if (!SessionOpen() || game == nullptr || m_bInObjectDelete != 0 || TornDownOrLoading(*game)) return false;
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    CGameObject* object = Resolve(objectId);
    if (object == nullptr || object->m_remotePlayerID != g_pQuorin->m_cNetwork.m_idLocalPlayer) return false;
    if (g_pQuorin->IsHosting()) return ObjectDelete(objectId);
    // Only creatures and containers are announced: any other object made here (a projectile, a
    // spell's effect) has its own copy on the host, under an identity of the host's, and the
    // host could never find this machine's pair.
    const uint8_t type = object->GetObjectType();
    if (type != CGameObject::TYPE_SPRITE && type != CGameObject::TYPE_CONTAINER) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_OBJECT, MSG_SUBTYPE_OBJECT_DELETE_REQUEST);
    PutInt32(data, static_cast<uint32_t>(object->m_remotePlayerID));
    PutInt32(data, static_cast<uint32_t>(object->m_remoteObjectID));
    // The client's copy stays in place; it goes when the host's deletion list reaches
    // OnObjectDelete.
    Queue(host, data);
    return true;
}

bool CKorvanMessage::OnObjectDeleteRequest(int senderPlayerId, const uint8_t* message, uint32_t length) {
    CVanGame* game = ObjectGame();
    if (!HostOfSession() || game == nullptr) return false;
    CByteReader reader;
    if (!Payload(message, length, reader)) return false;
    const auto player = static_cast<int32_t>(reader.U32());
    const auto remoteId = static_cast<int32_t>(reader.U32());
    int local = -1;
    // Find runs only when the message is whole, and it fills local, which the lines below depend
    // on.
    if (reader.Failed() || reader.Remaining() != 0 || !game->m_remoteObjectArray.Find(player, remoteId, local)) {
        netRefused("Delete request from player %d refused: the object is not known here", senderPlayerId);
        return false;
    }
    const CGameObject* object = Resolve(local);
    if (object == nullptr) return false;
    // Ownership is judged by the object's present controller on the host, not by the player named
    // in the message.
    if (object->m_remotePlayerID == senderPlayerId) {
        ObjectDelete(local);
    } else {
        netRefused("Delete request from player %d refused: the object is player %d's", senderPlayerId,
                   object->m_remotePlayerID);
    }
    return true;
}

// Applies the host's list on a client. The payload is a 16-bit count followed by that many pairs.
bool CKorvanMessage::OnObjectDelete(int senderPlayerId, const uint8_t* message, uint32_t length) {
    CVanGame* game = ObjectGame();
    if (!SessionOpen() || game == nullptr) return false;
    const int32_t host = HostPlayerId();
    if (g_pQuorin->IsHosting() || host < 1 || senderPlayerId != host) {
        netRefused("Object deletions from player %d refused: only the host sends them", senderPlayerId);
        return false;
    }
    CByteReader reader;
    if (!Payload(message, length, reader)) return false;
    // Read as signed, so 0xFFFF is -1 and, like 0, leaves nothing to do.
    const auto count = static_cast<int16_t>(reader.U16());
    if (reader.Failed()) return false;
    if (count <= 0) return true;
    // The whole list must have come before any of it is applied.
    if (reader.Remaining() != static_cast<size_t>(count) * 8) {
        netRefused("Object deletions from player %d refused: %d entries do not fit %zu bytes", senderPlayerId, count,
                   reader.Remaining());
        return false;
    }
    for (int16_t i = 0; i < count; ++i) {
        const auto player = static_cast<int32_t>(reader.U32());
        const auto remoteId = static_cast<int32_t>(reader.U32());
        int local = -1;
        // A pair unknown here is passed over and the rest of the list still applies. Its two
        // values were already read, so the reader stands at the next pair.
        if (!game->m_remoteObjectArray.Find(player, remoteId, local)) continue;
        CGameObject* object = Resolve(local);
        if (object != nullptr) RemoveObject(*this, local, object);
    }
    return true;
}

// The message is a bare header, since clearing the table needs no further data.
bool CKorvanMessage::ObjectArrayDelete() {
    if (!HostOfSession()) return false;
    Queue(CString(), Header(MSG_TYPE_OBJECT, MSG_SUBTYPE_OBJECT_DELETE_FULL_ARRAY));
    return true;
}

// The payload is not looked at; the sender being the host is the whole condition.
bool CKorvanMessage::OnObjectArrayDelete(int senderPlayerId, const uint8_t* message, uint32_t length) {
    (void)message;
    (void)length;
    if (!SessionOpen()) return false;
    const int32_t host = HostPlayerId();
    if (g_pQuorin->IsHosting() || host < 1 || senderPlayerId != host) {
        netRefused("Clearing of the object table from player %d refused: only the host sends it", senderPlayerId);
        return false;
    }
    // Clears the entire table on this client, not only the objects of one player.
    CGameObjectArray::Clean();
    return true;
}
