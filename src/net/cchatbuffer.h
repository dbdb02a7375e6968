// The chat lines of a multiplayer session: the last MAX_MESSAGES lines (sender name and text),
// each handed once to the world screen's message log, coloured by the sender's player slot.
// The message layer owns the one buffer for the run. Main thread only.
#pragma once

#include "core/list_p.h"
#include <iterator>

#include "core/strcore.h"

class CChatBuffer {
  public:
    // The most lines held; the oldest goes first.
    static constexpr int MAX_MESSAGES = 30;

    CChatBuffer();
    ~CChatBuffer();
    CChatBuffer(const CChatBuffer&) = delete;
    CChatBuffer& operator=(const CChatBuffer&) = delete;

    // Appends a copy of the line.
    void AddMessage(const CString& name, const CString& text);
    // Forgets every line; nothing added before is shown.
    void ClearMessages();
    // Hands the lines added since the last display to the world screen's message log, oldest
    // first (at most the MAX_MESSAGES held): colour, name, ":^- ", text, or the text alone for
    // an empty name, without leading blanks. Nothing without a world screen.
    void UpdateTextDisplay();
    // The line UpdateTextDisplay shows for a held line: the colour of the sender's slot in the
    // session (white for a name no slot has).
    static CString FormatLine(const CString& name, const CString& text);
    // The colour markup of a player slot 0..5; white for any other.
    static const char* GetSlotColor(int slot);

    int GetCount() const { return m_lTexts.GetCount(); }

  private:
    CTypedPtrList<CPtrList, CString*> m_lNames;
    CTypedPtrList<CPtrList, CString*> m_lTexts;
    int32_t m_nAdded = 0;     // lines added since the last clear
    int32_t m_nDisplayed = 0; // lines accounted shown since the last clear
};
