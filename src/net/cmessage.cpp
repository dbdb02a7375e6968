#include "net/cmessage.h"

#include "app/Quorin.h"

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
