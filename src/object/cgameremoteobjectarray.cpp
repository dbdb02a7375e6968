#include "object/cgameremoteobjectarray.h"

#include <SDL.h>

#include <algorithm>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"

namespace {

// The equipment slot of an item a creature gives up when it changes hands (unless an effect
// keeps it there).
constexpr int16_t SLOT_HANDED_OVER = 34;

bool SessionOpen() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer(); }
bool Hosting() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsHosting(); }
int32_t LocalPlayer() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer : 0; }
// The host's player id; 0 without a known host.
int32_t HostPlayerId() {
    if (g_pKorvanQuorin == nullptr) return 0;
    const CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    return network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
}

CGameObject* Live(int handle) {
    CGameObject* object = nullptr;
    return CGameObjectArray::GetShare(handle, &object) == CGameObjectArray::SUCCESS ? object : nullptr;
}

int16_t SerialOf(int handle) { return static_cast<int16_t>(handle & 0xFFFF); }

void PutU16(uint8_t*& out, uint16_t value) {
    *out++ = static_cast<uint8_t>(value);
    *out++ = static_cast<uint8_t>(value >> 8);
}
void PutU32(uint8_t*& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        *out++ = static_cast<uint8_t>(value >> (8 * i));
}

// The slot of each serial in [first, next): the table is scanned once from the high-water mark
// down, so the highest slot holding a serial wins, as a search from the top would find it. -1
// where no slot holds the serial.
std::vector<int32_t> SlotsBySerial(int16_t first, int16_t next) {
    std::vector<int32_t> slots(next > first ? static_cast<size_t>(next - first) : 0, -1);
    if (slots.empty()) return slots;
    for (int32_t slot = CGameObjectArray::m_maxArrayIndex; slot >= 0; --slot) {
        const int16_t serial = CGameObjectArray::m_pArray[slot].m_serial;
        if (serial < first || serial >= next) continue;
        int32_t& found = slots[static_cast<size_t>(serial - first)];
        if (found == -1) found = slot;
    }
    return slots;
}

} // namespace

CGameRemoteObjectArray::CGameRemoteObjectArray(int32_t buckets)
    : m_buckets(static_cast<size_t>(std::max<int32_t>(buckets, 1)), nullptr), m_nChangedAreas(0) {}

CGameRemoteObjectArray::~CGameRemoteObjectArray() { FreeEntries(); }

int CGameRemoteObjectArray::Add(int player, int remoteId, int local, uint8_t applyToObject) {
    if (remoteId < 0) return 0;
    const int32_t bucket = BucketOf(remoteId);
    if (bucket >= GetBucketCount()) m_buckets.resize(static_cast<size_t>(bucket) + 1, nullptr);
    auto* node = new CNode{CEntry{player, remoteId, local}};
    CNode*& head = m_buckets[static_cast<size_t>(bucket)];
    node->m_pBucketOlder = head;
    if (head != nullptr) head->m_pBucketNewer = node;
    head = node;
    CNode*& newest = m_pairs[PairKey(player, remoteId)];
    node->m_pPairOlder = newest;
    if (newest != nullptr) newest->m_pPairNewer = node;
    newest = node;
    CNode*& ofLocal = m_locals[local];
    node->m_pNextOfLocal = ofLocal;
    ofLocal = node;
    if (applyToObject != 1) return 1;

    CGameObject* object = Live(local);
    if (object == nullptr) return 0;
    object->m_remotePlayerID = player;
    object->m_remoteObjectID = remoteId;
    if (object->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* creature = static_cast<CGameSprite*>(object);
        // The new game a host sets up for its session's start (the start area, the party placed
        // in it) is written at the start and built anew from that file on every machine, this one
        // included: the others never know its creatures, and an update about one of them would
        // be read as about whatever creature of the rebuilt game takes its handle. So is a game
        // loaded in a session: every machine builds it from its file at the start that follows
        // (the others wait in the party lobby meanwhile, knowing none of its creatures).
        const CVanGame* game = Game();
        const bool setUpForTheStart =
            SessionOpen() && game != nullptr && (game->m_bStartNewGame != 0 || game->m_bInLoadGame != 0);
        if ((!SessionOpen() || player == LocalPlayer()) && !setUpForTheStart)
            g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageSpriteUpdate(creature, local, local), 0);
        // The creature holds no effect list yet that could keep the item in place.
        CItem*& handedOver = creature->m_equipment.m_items[SLOT_HANDED_OVER];
        delete handedOver;
        handedOver = nullptr;
    }
    return 1;
}

bool CGameRemoteObjectArray::Find(int player, int remoteId, int& local) const {
    if (remoteId < 0) return false;
    const auto found = m_pairs.find(PairKey(player, remoteId));
    if (found == m_pairs.end()) return false;
    local = found->second->m_entry.m_localId;
    return true;
}

void CGameRemoteObjectArray::Delete(int local) {
    const auto found = m_locals.find(local);
    if (found == m_locals.end()) return;
    for (CNode* node = found->second; node != nullptr;) {
        CNode* next = node->m_pNextOfLocal;
        Unlink(node);
        delete node;
        node = next;
    }
    m_locals.erase(found);
}

void CGameRemoteObjectArray::Unlink(CNode* node) {
    if (node->m_pBucketOlder != nullptr) node->m_pBucketOlder->m_pBucketNewer = node->m_pBucketNewer;
    if (node->m_pBucketNewer != nullptr)
        node->m_pBucketNewer->m_pBucketOlder = node->m_pBucketOlder;
    else
        m_buckets[static_cast<size_t>(BucketOf(node->m_entry.m_remoteObjectId))] = node->m_pBucketOlder;
    if (node->m_pPairOlder != nullptr) node->m_pPairOlder->m_pPairNewer = node->m_pPairNewer;
    if (node->m_pPairNewer != nullptr) {
        node->m_pPairNewer->m_pPairOlder = node->m_pPairOlder;
    } else {
        const uint64_t key = PairKey(node->m_entry.m_remotePlayerId, node->m_entry.m_remoteObjectId);
        if (node->m_pPairOlder != nullptr)
            m_pairs[key] = node->m_pPairOlder;
        else
            m_pairs.erase(key);
    }
}

void CGameRemoteObjectArray::FreeEntries() {
    // Every entry is in the chain of its local handle: an empty table costs nothing however
    // many buckets it has (the object table empties it whenever a game is torn down).
    if (m_locals.empty()) return;
    for (const auto& [local, first] : m_locals) {
        for (CNode* node = first; node != nullptr;) {
            CNode* next = node->m_pNextOfLocal;
            delete node;
            node = next;
        }
    }
    std::fill(m_buckets.begin(), m_buckets.end(), nullptr);
    m_pairs.clear();
    m_locals.clear();
}

int CGameRemoteObjectArray::ChangeControl(int oldPlayer, int oldId, int newPlayer, int newId, uint8_t toHost) {
    int local = -1;
    if (!Find(oldPlayer, oldId, local)) return 0;
    // An object that every machine takes for itself (an area's object marker, a creature of its
    // flight list) is each machine's own: the others know it by no name of this machine's, so
    // nothing about it goes to them. It is kept here before the Add below describes it.
    if (toHost == 1)
        if (CGameObject* object = Live(local)) object->m_bLocalControlHold = 1;
    const int result = toHost == 1 ? Add(LocalPlayer(), local, local, 1) : Add(newPlayer, newId, local, 1);
    if (Hosting()) m_controlChanges.push_back(CControlChange{oldPlayer, oldId, newPlayer, newId, toHost});
    return result;
}

int CGameRemoteObjectArray::InitiateControl(int player, int remoteId, int local) {
    Add(player, remoteId, local, 0);
    if (Hosting()) Add(LocalPlayer(), local, local, 0);
    return 1;
}

void CGameRemoteObjectArray::RemovePlayer(int player) {
    // ChangeControl adds entries while the buckets are walked: the handles are collected first.
    std::vector<int32_t> handles;
    ForEach([&handles, player](const CEntry& entry) {
        if (entry.m_remotePlayerId == player) handles.push_back(entry.m_localId);
    });
    for (int32_t handle : handles) {
        CGameObject* object = Live(handle);
        if (object == nullptr || object->m_remotePlayerID != player) continue;
        ChangeControl(player, object->m_remoteObjectID, LocalPlayer(), handle, 0);
    }
}

bool CGameRemoteObjectArray::ChangeControlOnLoadArea(CGameArea* area) {
    if (!Hosting() || area == nullptr) return false;
    if (m_nChangedAreas >= MAX_AREAS_CHANGED) {
        // Six areas loaded since the last marshal: the changes queued so far go out first.
        // Areas without a queued change are then of no use to the clients and are forgotten.
        g_pKorvanQuorin->m_cKorvanMessage.ObjectControl();
        if (m_nChangedAreas >= MAX_AREAS_CHANGED) m_nChangedAreas = 0;
    }
    CChangedArea& record = m_changedAreas[m_nChangedAreas++];
    record.m_name = area->m_resRef;
    record.m_playerId = area->m_areaId;
    record.m_firstSerial = area->m_nFirstObjectSerial;

    const int16_t first = area->m_nFirstObjectSerial;
    const int16_t next = CGameObjectArray::m_nextObjectId;
    if (first < 0) return true;
    const std::vector<int32_t> slots = SlotsBySerial(first, next);
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] == -1) continue;
        const int handle = (slots[i] << 16) | static_cast<uint16_t>(first + static_cast<int32_t>(i));
        CGameObject* object = Live(handle);
        if (object == nullptr) return false;
        if (object->m_remotePlayerID != area->m_areaId) continue;
        const uint8_t toHost = object->GetObjectType() == CGameObject::TYPE_OBJECT_MARKER ||
                                       object->GetVertListType() == CGameObject::LIST_FLIGHT
                                   ? 1
                                   : 0;
        ChangeControl(area->m_areaId, object->m_remoteObjectID, LocalPlayer(), handle, toHost);
    }
    return true;
}

bool CGameRemoteObjectArray::ChangeControlOnLoadedGame() {
    if (!SessionOpen()) return false;
    // A client that built the host's game from the host's file makes the host's changes itself:
    // its objects carry the host's ids, and a change the host sends before this machine has the
    // game would find nothing here.
    const int32_t host = Hosting() ? LocalPlayer() : HostPlayerId();
    if (host == 0) return false;
    // On a client the objects its areas made while the game loaded go to the host as well: the
    // host took them over when the same areas loaded there, in the same order.
    std::vector<int32_t> handles;
    ForEach([&handles](const CEntry& entry) {
        if (entry.m_remotePlayerId == 0 || (!Hosting() && entry.m_remotePlayerId < 0))
            handles.push_back(entry.m_localId);
    });
    // What the host took for itself (an object marker or a flier of an area, a flier of the game)
    // each machine takes for itself, as it would on the host's change.
    for (int32_t handle : handles) {
        CGameObject* object = Live(handle);
        if (object == nullptr) continue;
        const bool flier = object->GetVertListType() == CGameObject::LIST_FLIGHT;
        if (!Hosting() && object->m_remotePlayerID < 0) {
            const bool own = flier || object->GetObjectType() == CGameObject::TYPE_OBJECT_MARKER;
            ChangeControl(object->m_remotePlayerID, object->m_remoteObjectID, host, handle, own ? 1 : 0);
            continue;
        }
        if (object->m_remotePlayerID != 0) continue;
        ChangeControl(0, object->m_remoteObjectID, host, handle, flier ? 1 : 0);
    }

    CVanGame* game = Game();
    if (game == nullptr) return true;
    for (int j = 0; j < game->m_nCharacters && j < CVanGame::MAX_PARTY; ++j) {
        CGameObject* character = Live(game->m_characterPortraits[j]);
        if (character == nullptr || character->m_remotePlayerID != host) continue;
        const int32_t controller = game->m_multiplayerSettings.m_characterControllers[j];
        ChangeControl(host, character->m_remoteObjectID, controller, character->m_remoteObjectID, 0);
    }
    return true;
}

bool CGameRemoteObjectArray::MarshalControlChanges(uint8_t** data, uint32_t* size) {
    *data = nullptr;
    *size = 0;
    if (m_controlChanges.empty()) return false;
    // The count travels as a signed 16-bit number: a longer queue goes out over several buffers.
    const size_t count = std::min<size_t>(m_controlChanges.size(), INT16_MAX);
    uint32_t total = 2 + 2 + CONTROL_CHANGE_SIZE * static_cast<uint32_t>(count);
    uint8_t names[MAX_AREAS_CHANGED] = {};
    for (int i = 0; i < m_nChangedAreas; ++i) {
        CString name;
        m_changedAreas[i].m_name.CopyToString(name);
        names[i] = static_cast<uint8_t>(name.GetLength());
        total += names[i] + 7u;
    }
    uint8_t* buffer = new uint8_t[total];
    uint8_t* out = buffer;
    PutU16(out, static_cast<uint16_t>(m_nChangedAreas));
    for (int i = 0; i < m_nChangedAreas; ++i) {
        *out++ = names[i];
        std::copy_n(m_changedAreas[i].m_name.GetResRef(), names[i], out);
        out += names[i];
        PutU32(out, static_cast<uint32_t>(m_changedAreas[i].m_playerId));
        PutU16(out, static_cast<uint16_t>(m_changedAreas[i].m_firstSerial));
    }
    PutU16(out, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const CControlChange& change = m_controlChanges[i];
        PutU32(out, static_cast<uint32_t>(change.m_oldPlayerId));
        PutU32(out, static_cast<uint32_t>(change.m_oldObjectId));
        PutU32(out, static_cast<uint32_t>(change.m_newPlayerId));
        PutU32(out, static_cast<uint32_t>(change.m_newObjectId));
        *out++ = change.m_toHost;
    }
    m_controlChanges.erase(m_controlChanges.begin(), m_controlChanges.begin() + static_cast<ptrdiff_t>(count));
    m_nChangedAreas = 0;
    *data = buffer;
    *size = total;
    return true;
}

int CGameRemoteObjectArray::UnmarshalControlChanges(const uint8_t* data, uint32_t size) {
    CByteReader reader(data, size);
    reader.Skip(MESSAGE_HEADER_LENGTH);
    const int16_t areaCount = static_cast<int16_t>(reader.U16());
    if (reader.Failed() || areaCount < 0) {
        SDL_Log("Object control buffer refused: no area count or a negative one");
        return 0;
    }
    std::vector<CChangedArea> areas(static_cast<size_t>(areaCount));
    for (CChangedArea& area : areas) {
        const uint8_t length = reader.U8();
        if (length > MAX_AREA_NAME) {
            SDL_Log("Object control buffer refused: an area name of %u bytes", length);
            return 0;
        }
        char name[MAX_AREA_NAME + 1] = {};
        reader.Read(name, length);
        area.m_name = name;
        area.m_playerId = static_cast<int32_t>(reader.U32());
        area.m_firstSerial = static_cast<int16_t>(reader.U16());
    }
    const int16_t changeCount = static_cast<int16_t>(reader.U16());
    if (reader.Failed() || changeCount < 0 ||
        reader.Remaining() < CONTROL_CHANGE_SIZE * static_cast<uint32_t>(changeCount)) {
        SDL_Log("Object control buffer refused: it ends before the areas and changes it announces");
        return 0;
    }
    std::vector<CControlChange> changes(static_cast<size_t>(changeCount));
    for (CControlChange& change : changes) {
        change.m_oldPlayerId = static_cast<int32_t>(reader.U32());
        change.m_oldObjectId = static_cast<int32_t>(reader.U32());
        change.m_newPlayerId = static_cast<int32_t>(reader.U32());
        change.m_newObjectId = static_cast<int32_t>(reader.U32());
        change.m_toHost = reader.U8();
    }

    CVanGame* game = Game();
    for (CControlChange& change : changes) {
        const auto listed = std::find_if(areas.begin(), areas.end(), [&change](const CChangedArea& area) {
            return area.m_playerId == change.m_oldPlayerId;
        });
        if (listed != areas.end() && game != nullptr) {
            // The object was created while an area loaded on the host; the same area loaded here
            // created its objects in the same order, from its own first serial.
            CGameArea* loaded = game->GetArea(listed->m_name.GetResRefStr());
            if (loaded != nullptr && loaded->m_nFirstObjectSerial >= 0) {
                const int32_t serial =
                    SerialOf(change.m_oldObjectId) - listed->m_firstSerial + loaded->m_nFirstObjectSerial;
                if (serial >= 0 && serial <= INT16_MAX) {
                    CGameObject* object = Live(CGameObjectArray::FindObjectId(static_cast<int16_t>(serial)));
                    if (object != nullptr) {
                        change.m_oldPlayerId = object->m_remotePlayerID;
                        change.m_oldObjectId = object->m_remoteObjectID;
                    }
                }
            }
        }
        ChangeControl(change.m_oldPlayerId, change.m_oldObjectId, change.m_newPlayerId, change.m_newObjectId,
                      change.m_toHost);
    }
    return 1;
}

int CGameRemoteObjectArray::AddDeletionToQueue(int player, int remoteId) {
    if (Hosting()) m_deletions.push_back(CDeletion{player, remoteId});
    return 1;
}

bool CGameRemoteObjectArray::MarshalDeletions(uint8_t** data, uint32_t* size) {
    *data = nullptr;
    *size = 0;
    if (m_deletions.empty()) return false;
    const size_t count = std::min<size_t>(m_deletions.size(), INT16_MAX);
    const uint32_t total = 2 + 8 * static_cast<uint32_t>(count);
    uint8_t* buffer = new uint8_t[total];
    uint8_t* out = buffer;
    PutU16(out, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        PutU32(out, static_cast<uint32_t>(m_deletions[i].m_playerId));
        PutU32(out, static_cast<uint32_t>(m_deletions[i].m_objectId));
    }
    m_deletions.erase(m_deletions.begin(), m_deletions.begin() + static_cast<ptrdiff_t>(count));
    *data = buffer;
    *size = total;
    return true;
}

void CGameRemoteObjectArray::Clean() {
    FreeEntries();
    m_controlChanges.clear();
    m_deletions.clear();
    m_nChangedAreas = 0;
}

void CGameRemoteObjectArray::CleanControlChanges() {
    m_controlChanges.clear();
    m_nChangedAreas = 0;
}

void CGameRemoteObjectArray::CleanDeletions() {
    m_deletions.clear();
    m_nChangedAreas = 0;
}
