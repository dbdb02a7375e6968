#include "ui/vanbuttonarray.h"

CVanCursor::CVanCursor()
    : m_bVisible(1), m_nCurrentCursor(0), m_nCurrentFrame(-1), m_bInitialized(0), m_bGreyScale(0) {}

CVanCursor::~CVanCursor() {}

void CVanCursor::Initialize() { m_bInitialized = 1; }

void CVanCursor::SetCursor(int number, unsigned char force, int frame) {
    if (number == m_nCurrentCursor && frame == m_nCurrentFrame && force == 0) return;
    m_nCurrentCursor = number;
    m_nCurrentFrame = frame;
}

void CVanCursor::SetCustomCursor(const CResRef& resource, unsigned char force, int frame) {
    if (m_nCurrentCursor == CURSOR_CUSTOM && resource == m_customCursor && frame == m_nCurrentFrame && force == 0)
        return;
    m_customCursor = resource;
    m_nCurrentCursor = CURSOR_CUSTOM;
    m_nCurrentFrame = frame;
}
