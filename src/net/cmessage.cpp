#include "net/cmessage.h"

#include "app/Quorin.h"
#include "creature/objcreature.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"

CGameObject* CMessage::FindObject(int32_t handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

CGameAIBase* CMessage::FindScriptable(int32_t handle) {
    CGameObject* object = FindObject(handle);
    if (object == nullptr || (object->GetObjectType() & CGameObject::TYPE_AIBASE) == 0) return nullptr;
    return static_cast<CGameAIBase*>(object);
}

CGameSprite* CMessage::FindCreature(int32_t handle) {
    CGameObject* object = FindObject(handle);
    if (object == nullptr || object->GetObjectType() != CGameObject::TYPE_SPRITE) return nullptr;
    return static_cast<CGameSprite*>(object);
}

namespace {

// The player id that controls the object a handle names; 0 when it names none.
int32_t FindObjectController(int32_t handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return 0;
    return object->m_remotePlayerID;
}

} // namespace

CMessageHandler::CMessageHandler() : m_lQueue(10) {}

CMessageHandler::~CMessageHandler() { ClearMessages(); }

bool CMessageHandler::SessionOpen() { return g_pQuorin != nullptr && g_pQuorin->IsMultiplayer(); }

bool CMessageHandler::ControlledHere(int32_t targetId, bool* exists) {
    CGameObject* object = nullptr;
    *exists = targetId != -1 && CGameObjectArray::GetShare(targetId, &object) == CGameObjectArray::SUCCESS;
    if (!*exists) return false;
    return !SessionOpen() || object->m_remotePlayerID == g_pQuorin->m_cNetwork.m_idLocalPlayer;
}

int CMessageHandler::AddMessage(CMessage* message, int localOnly) {
    if (message == nullptr) return -1;
    switch (message->GetCommType()) {
    case CMessage::SEND:
        if (localOnly) break;
        return Send(message);
    case CMessage::BROADCAST:
        if (localOnly) break;
        return Broadcast(message, 1, 0);
    case CMessage::BROADCAST_OTHERS:
        if (localOnly) {
            delete message;
            return 1;
        }
        return Broadcast(message, 0, 0);
    case CMessage::BROADCAST_FORCED:
        if (localOnly) break;
        return Broadcast(message, 1, 1);
    case CMessage::BROADCAST_FORCED_OTHERS:
        if (localOnly) {
            delete message;
            return 1;
        }
        return Broadcast(message, 0, 1);
    case CMessage::PASS_THROUGH:
        break;
    default:
        delete message;
        return -1;
    }
    m_lQueue.AddTail(message);
    return 1;
}

int CMessageHandler::Send(CMessage* message) {
    bool exists = false;
    const bool here = ControlledHere(message->m_targetId, &exists);
    if (!exists) {
        delete message;
        return -1;
    }
    if (here) {
        m_lQueue.AddTail(message);
        return 0;
    }
    // The controlling machine gets the marshalled message through the transport; a message
    // with nothing to marshal is given up.
    uint8_t* data = nullptr;
    uint32_t length = 0;
    message->MarshalMessage(&data, &length);
    if (length > 0) {
        CNetwork& network = g_pQuorin->m_cNetwork;
        CString player;
        network.GetPlayerName(network.FindPlayerLocationByID(FindObjectController(message->m_targetId), 0), player);
        network.SendSpecificMessage(player, CNetwork::SEND_GUARANTEED, message->GetMsgType(), message->GetMsgSubType(),
                                    data, length);
    }
    delete[] data;
    delete message;
    return 0;
}

int CMessageHandler::Broadcast(CMessage* message, uint8_t alsoHere, uint8_t forced) {
    bool exists = false;
    const bool here = ControlledHere(message->m_targetId, &exists);
    const bool transmit = SessionOpen() && (forced || (exists && here));
    if (transmit) {
        uint8_t* data = nullptr;
        uint32_t length = 0;
        message->MarshalMessage(&data, &length);
        if (length > 0)
            g_pQuorin->m_cNetwork.SendSpecificMessage(CString(), CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_GUARANTEED,
                                                      message->GetMsgType(), message->GetMsgSubType(), data, length);
        delete[] data;
    }
    if (alsoHere == 1) {
        m_lQueue.AddTail(message);
    } else {
        delete message;
    }
    return 0;
}

void CMessageHandler::ClearMessages() {
    while (!m_lQueue.IsEmpty())
        delete m_lQueue.RemoveHead();
}

void CMessageHandler::AsynchronousUpdate() {
    // Only what was queued before this update runs now: a message that queues another
    // leaves it for the next frame.
    int count = m_lQueue.GetCount();
    while (count-- > 0 && !m_lQueue.IsEmpty()) {
        CMessage* message = m_lQueue.RemoveHead();
        message->Run();
        delete message;
    }
}

void CMessageHandler::PostAsynchronousUpdate() {}

int CMessageHandler::ImportantMessage(uint8_t* message, uint32_t length) {
    if (message == nullptr || length < CNetwork::SPEC_MSG_HEADER_LENGTH) return 0;
    if (message[0] != CNetwork::SPEC_MSG_FLAG_ENABLED || message[1] != CKorvanMessage::MSG_TYPE_CMESSAGE) return 0;
    // Actions, effects, triggers, items in containers, doors, pauses, dialogue waits,
    // happiness, cutscenes, creature updates and following.
    switch (message[2]) {
    case 0:
    case 1:
    case 5:
    case 8:
    case 12:
    case 18:
    case 27:
    case 28:
    case 39:
    case 40:
    case 44:
    case 45:
    case 52:
    case 57:
    case 58:
        return 1;
    default:
        return 0;
    }
}
