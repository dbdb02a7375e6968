#include "net/ckorvanmessage.h"

CChatBuffer::CChatBuffer() : m_lMessages(10) {}

CChatBuffer::~CChatBuffer() {}

void CChatBuffer::AddMessage(const CString& text) {
    if (m_lMessages.GetCount() >= MAX_MESSAGES) m_lMessages.RemoveHead();
    m_lMessages.AddTail(text);
}

CKorvanMessage::CKorvanMessage() : m_bSessionClosing(0), m_bSessionClosed(0) {}

CKorvanMessage::~CKorvanMessage() {}

void CKorvanMessage::KickPlayerRequest(const CString& /*name*/) {
    // The request travels to the transport, which removes the player; with no transport
    // there is no session and no player to remove.
}
