#include "object/cgameobjectarray.h"

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "object/cgameobject.h"

CGameObjectArray::CEntry CGameObjectArray::m_pArray[CGameObjectArray::SIZE];
int16_t CGameObjectArray::m_nArray = CGameObjectArray::SIZE;
int16_t CGameObjectArray::m_maxArrayIndex = CGameObjectArray::FIRST_ORDINARY;
int16_t CGameObjectArray::m_nextObjectId = CGameObjectArray::FIRST_ORDINARY;
int16_t CGameObjectArray::m_temporalNextId = 0;
int16_t CGameObjectArray::m_deletedListHead = -1;
int16_t CGameObjectArray::m_nTemporalInUse = 0;

namespace {

constexpr int16_t SERIAL_LIMIT = INT16_MAX; // a serial must stay below the next one, itself 16-bit

int32_t SlotOf(int handle) { return (static_cast<uint32_t>(handle) >> 16) & 0x7FFF; }
int16_t SerialOf(int handle) { return static_cast<int16_t>(handle & 0xFFFF); }
int32_t MakeHandle(int32_t slot, int16_t serial) { return (slot << 16) | static_cast<uint16_t>(serial); }

CGameRemoteObjectArray* RemoteObjects() {
    return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectGame != nullptr
               ? &g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray
               : nullptr;
}

// In a network session every new object is entered in the control table: under the pseudo player
// id of the area loading, under 0 while a game is set up, else under this machine's id (twice on
// the host, as the table keeps both). An object that another machine announced is entered by the
// announcement itself.
void RegisterRemote(CGameObject* object, int handle) {
    if (object == nullptr || g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->IsMultiplayer()) return;
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    if (game == nullptr) return;
    CGameRemoteObjectArray& table = game->m_remoteObjectArray;
    const int32_t local = g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer;
    const bool host = g_pKorvanQuorin->IsHosting();
    int32_t player = local;
    if (game->m_bInLoadArea) {
        player = game->m_nLoadAreaPlayerId;
        const uint32_t serial = static_cast<uint32_t>(CGameObjectArray::m_nextObjectId - 1);
        if (serial < game->m_nFirstObjectSerialOfArea) game->m_nFirstObjectSerialOfArea = serial;
    } else if (game->m_bInLoadGame) {
        player = 0;
    } else if (g_pKorvanQuorin->m_cKorvanMessage.m_bInObjectAdd) {
        return;
    }
    table.Add(player, handle, handle, 0);
    if (host) table.Add(local, handle, handle, 0);
    object->m_remotePlayerID = player;
    object->m_remoteObjectID = handle;
}

// Gives the object its handle as its identity's instance.
void Identify(CGameObject* object, int handle) {
    if (object == nullptr) return;
    CAIObjectType type;
    type.Set(*object->GetAIType());
    type.m_instance = handle;
    object->SetAIType(type, 0);
}

} // namespace

CGameObjectArray::CGameObjectArray() {
    m_nArray = SIZE;
    m_maxArrayIndex = FIRST_ORDINARY;
    m_nextObjectId = FIRST_ORDINARY;
    m_temporalNextId = 0;
    m_deletedListHead = -1;
}

CGameObjectArray::~CGameObjectArray() { DestroyAll(); }

uint8_t CGameObjectArray::GetShare(int handle, CGameObject** out, bool) {
    *out = nullptr;
    if (handle == -1) return INVALID;
    const int32_t slot = SlotOf(handle);
    const int16_t serial = SerialOf(handle);
    // The slot is tested before the entry is read: nothing outside the live range is touched.
    if (slot > m_maxArrayIndex || serial < 0 || serial >= m_nextObjectId) return INVALID;
    const CEntry& entry = m_pArray[slot];
    if (entry.m_serial != serial) return STALE;
    *out = entry.m_pObject;
    return SUCCESS;
}

uint8_t CGameObjectArray::Add(int* handle, CGameObject* object, int exempt) {
    const uint8_t type = object != nullptr ? object->GetObjectType() : CGameObject::TYPE_NONE;
    const int16_t start = m_nextObjectId;
    *handle = -1;

    if (start > CRITICAL_SERIAL && (type == CGameObject::TYPE_TEMPORAL || type == CGameObject::TYPE_NONE) &&
        exempt == 0) {
        int passed = 0;
        int32_t slot = m_temporalNextId;
        if (m_nTemporalInUse >= FIRST_ORDINARY) {
            // A burst of short-lived objects (one projectile per ray) holds every temporal slot
            // for a while: each of its objects would probe all of them.
            passed = FIRST_ORDINARY;
        } else {
            for (int probe = 0; probe < FIRST_ORDINARY; ++probe, ++slot) {
                if (slot >= FIRST_ORDINARY) slot = 0;
                if (m_pArray[slot].m_serial == -1) break;
                ++passed;
            }
        }
        if (passed < FIRST_ORDINARY) {
            if (passed > 0)
                SDL_Log("In order to find this temporal ID, we had to search %i entries...  We found a temporal ID: %i",
                        passed, slot);
            const int16_t serial = static_cast<int16_t>(slot);
            *handle = MakeHandle(slot, serial);
            m_pArray[slot] = CEntry{serial, object};
            ++m_nTemporalInUse;
            m_temporalNextId = static_cast<int16_t>(slot + 1);
            Identify(object, *handle);
            RegisterRemote(object, *handle);
            return SUCCESS;
        }
        // Every temporal slot is taken: the object is handed an ordinary slot instead, never an
        // occupied one.
        SDL_Log("In order to find this temporal ID, we had to search %i entries...  We found a temporal ID: %i", passed,
                -1);
    }

    // The ordinary rule. A serial past 32766 would be one that lookups reject (it must stay
    // below the next serial, a 16-bit number), so none is handed out then.
    int32_t slot = -1;
    if (m_nextObjectId < SERIAL_LIMIT) {
        if (m_deletedListHead != -1) {
            slot = m_deletedListHead;
            m_deletedListHead = -1;
        } else if (m_maxArrayIndex + 1 < m_nArray) {
            slot = ++m_maxArrayIndex;
        }
    }
    if (slot == -1) {
        SDL_Log("Too many objects!  we will probably crash!");
        return FULL;
    }
    const int16_t serial = m_nextObjectId++;
    if (start <= CRITICAL_SERIAL && m_nextObjectId > CRITICAL_SERIAL)
        SDL_Log(
            "CRITICAL OBJECT ID USAGE REACHED! We will start recycling the IDs of the worst offender object types.");
    *handle = MakeHandle(slot, serial);
    m_pArray[slot] = CEntry{serial, object};
    Identify(object, *handle);
    RegisterRemote(object, *handle);
    return SUCCESS;
}

uint8_t CGameObjectArray::Delete(int handle) {
    CGameObject* object = nullptr;
    const int16_t next = m_nextObjectId;
    const uint8_t result = GetShare(handle, &object);
    if (result != SUCCESS) return result;
    // In a session the machine that controls the object has it removed everywhere: a client asks
    // the host, the host queues it for every client. A removal the host ordered is not asked again.
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer() &&
        g_pKorvanQuorin->m_cKorvanMessage.m_bInObjectDelete == 0)
        g_pKorvanQuorin->m_cKorvanMessage.ObjectDeleteRequest(handle);
    const int32_t slot = SlotOf(handle);
    m_pArray[slot] = CEntry{};
    if (slot < FIRST_ORDINARY) --m_nTemporalInUse;
    if (slot >= FIRST_ORDINARY && next > CRITICAL_SERIAL) m_deletedListHead = static_cast<int16_t>(slot);
    if (CGameRemoteObjectArray* remote = RemoteObjects()) remote->Delete(handle);
    return SUCCESS;
}

uint8_t CGameObjectArray::ChangeEntry(int handle, CGameObject* object) {
    CGameObject* old = nullptr;
    const uint8_t result = GetShare(handle, &old);
    if (result != SUCCESS) return result;
    m_pArray[SlotOf(handle)].m_pObject = object;
    if (old != object) delete old;
    Identify(object, handle);
    return SUCCESS;
}

int CGameObjectArray::FindObjectId(int16_t serial) {
    if (serial < 0) return -1;
    for (int32_t slot = m_maxArrayIndex; slot >= 0; --slot) {
        if (m_pArray[slot].m_serial == serial) return MakeHandle(slot, serial);
    }
    return -1;
}

void CGameObjectArray::DestroyAll() {
    for (int32_t slot = m_maxArrayIndex; slot >= 0; --slot) {
        CEntry entry = m_pArray[slot];
        // The entry is freed before its object goes, so a destructor that looks handles up
        // finds it gone.
        m_pArray[slot] = CEntry{};
        if (entry.m_serial != -1 && slot < FIRST_ORDINARY) --m_nTemporalInUse;
        if (entry.m_serial != -1 && entry.m_pObject != nullptr) delete entry.m_pObject;
        m_maxArrayIndex = static_cast<int16_t>(slot - 1);
    }
}

void CGameObjectArray::Clean() {
    DestroyAll();
    m_deletedListHead = -1;
    m_nextObjectId = FIRST_ORDINARY;
    m_maxArrayIndex = FIRST_ORDINARY;
    m_temporalNextId = 0;
    if (CGameRemoteObjectArray* remote = RemoteObjects()) remote->Clean();
}
