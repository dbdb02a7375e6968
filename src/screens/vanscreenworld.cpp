#include "screens/vanscreenworld.h"

CScreenWorld::CScreenWorld() : m_bPaused(0), m_bDebugMode(0) {}

CScreenWorld::~CScreenWorld() {}

void CScreenWorld::DisplayText(const CString& name, const CString& text, int /*color*/, int /*flags*/) {
    if (m_lMessageLog.GetCount() >= MAX_MESSAGE_LINES) m_lMessageLog.RemoveHead();
    if (name.IsEmpty()) {
        m_lMessageLog.AddTail(text);
    } else {
        m_lMessageLog.AddTail(name + ": " + text);
    }
}
