#include "net/cmessage.h"

#include "app/Quorin.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"

CMessageHandler::CMessageHandler() : m_lQueue(10) {}

CMessageHandler::~CMessageHandler() {
    while (!m_lQueue.IsEmpty()) {
        Queued* queued = m_lQueue.RemoveHead();
        delete queued->m_pMessage;
        delete queued;
    }
}

void CMessageHandler::AddMessage(CMessage* message, int localOnly) {
    if (message == nullptr) return;
    m_lQueue.AddTail(new Queued{message, localOnly});
}

void CMessageHandler::AsynchronousUpdate() {
    // Only what was queued before this update runs now: a message that queues another
    // leaves it for the next frame.
    int count = m_lQueue.GetCount();
    const bool inSession = g_pQuorin != nullptr && g_pQuorin->IsMultiplayer();
    while (count-- > 0 && !m_lQueue.IsEmpty()) {
        Queued* queued = m_lQueue.RemoveHead();
        if (queued->m_bLocalOnly || !inSession) queued->m_pMessage->Run();
        delete queued->m_pMessage;
        delete queued;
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
