#include "ui/vanbuttonarray.h"

CVanCursor::CVanCursor() : m_bVisible(1), m_nCurrentCursor(0), m_nCurrentFrame(-1), m_bInitialized(0) {}

CVanCursor::~CVanCursor() {}

void CVanCursor::Initialize() { m_bInitialized = 1; }

void CVanCursor::SetCursor(int number, unsigned char force, int frame) {
    if (number == m_nCurrentCursor && frame == m_nCurrentFrame && force == 0) return;
    m_nCurrentCursor = number;
    m_nCurrentFrame = frame;
}
