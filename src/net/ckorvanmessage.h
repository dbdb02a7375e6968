// The game's multiplayer message layer: the chat buffer, the session-closing and
// session-closed flags and the requests the application sends to the other machines. The
// application object owns the one instance for the run. Main thread only.
#pragma once

#include <cstdint>

#include "core/list_s.h"
#include "core/strcore.h"

// The chat lines of the session and their display.
class CChatBuffer {
  public:
    // The most lines kept; the oldest go first.
    static constexpr int MAX_MESSAGES = 100;

    CChatBuffer();
    ~CChatBuffer();

    // Adds a line.
    void AddMessage(const CString& text);
    // Refreshes the chat display; called every frame of a multiplayer game. Nothing shows
    // the chat yet.
    void UpdateTextDisplay() {}
    // Empties the buffer.
    void ClearMessages() { m_lMessages.RemoveAll(); }

    CStringList m_lMessages;
};

class CKorvanMessage {
  public:
    CKorvanMessage();
    ~CKorvanMessage();
    CKorvanMessage(const CKorvanMessage&) = delete;
    CKorvanMessage& operator=(const CKorvanMessage&) = delete;

    // Asks the session to remove the player of that name (host only). Nothing when no
    // player of that name is in the session, which without a transport is always.
    void KickPlayerRequest(const CString& name);

    CChatBuffer m_cChatBuffer;
    uint8_t m_bSessionClosing; // the session is closing
    uint8_t m_bSessionClosed;  // the session has closed
};
