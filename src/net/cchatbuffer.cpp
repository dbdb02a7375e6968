/*
 * Keeps chat lines as two parallel lists of heap strings, sender names and texts, and passes new
 * ones to the world screen. A line is found at the same index in both lists, so the two must grow,
 * shrink and be cleared together. Two running counters, lines added and lines displayed, tell
 * UpdateTextDisplay how many entries at the tail are still to be shown.
 */
#include "net/cchatbuffer.h"

#include "app/ckorvanquorin.h"
#include "net/QuNetwork.h"
#include "screens/vanscreenworld.h"

namespace {

constexpr const char* SLOT_COLORS[] = {"^0xFF7a7aFF", "^0xFFFFAF7A", "^0xFF7aFFa3",
                                       "^0xFF57F9FF", "^0xFFF2F188", "^0xFFFE97FF"};
constexpr const char* NO_SLOT_COLOR = "^0xFFFFFFFF";

} // namespace

CChatBuffer::CChatBuffer() : m_lNames(10), m_lTexts(10) {}

CChatBuffer::~CChatBuffer() { ClearMessages(); }

void CChatBuffer::AddMessage(const CString& name, const CString& text) {
    m_lNames.AddTail(new CString(name));
    m_lTexts.AddTail(new CString(text));
    if (m_lTexts.GetCount() > MAX_MESSAGES) {
        delete m_lNames.RemoveHead();
        delete m_lTexts.RemoveHead();
    }
    ++m_nAdded;
}

void CChatBuffer::ClearMessages() {
    while (!m_lNames.IsEmpty())
        delete m_lNames.RemoveHead();
    while (!m_lTexts.IsEmpty())
        delete m_lTexts.RemoveHead();
    m_nAdded = 0;
    m_nDisplayed = 0;
}

const char* CChatBuffer::GetSlotColor(int slot) {
    return slot >= 0 && slot < static_cast<int>(std::size(SLOT_COLORS)) ? SLOT_COLORS[slot] : NO_SLOT_COLOR;
}

CString CChatBuffer::FormatLine(const CString& name, const CString& text) {
    CString line;
    if (name.IsEmpty()) {
        line = text;
    } else {
        // Without an application object the slot is -1, which GetSlotColor turns into white.
        const int slot = g_pQuorin != nullptr ? g_pQuorin->m_cNetwork.FindPlayerNumberByName(name) : -1;
        line = CString(GetSlotColor(slot)) + name + ":^- " + text;
    }
    line.TrimLeft();
    return line;
}

void CChatBuffer::UpdateTextDisplay() {
    const int held = m_lTexts.GetCount();
    const int pending = m_nAdded - m_nDisplayed;
    // The counters run on after old lines are dropped, so pending can exceed what is held. With 32
    // added and 30 displayed, count is 2 and reading starts at index 28; with 35 added and none
    // displayed, count is 30 and it starts at index 0.
    const int count = pending < held ? pending : held;
    if (count < 1) return;
    // Every added line counts as handled, also those pushed out before they could be shown, so
    // more than MAX_MESSAGES lines between two displays show the last ones once.
    m_nDisplayed = m_nAdded;
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    // The lines are already counted as displayed here, so those pending without a world screen are
    // not shown later.
    if (world == nullptr) return;
    POSITION names = m_lNames.FindIndex(held - count);
    POSITION texts = m_lTexts.FindIndex(held - count);
    while (names != nullptr && texts != nullptr) {
        const CString* name = m_lNames.GetNext(names);
        const CString* text = m_lTexts.GetNext(texts);
        world->DisplayChatMessage(FormatLine(*name, *text));
    }
}
