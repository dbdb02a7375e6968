/*
 * Plays a table of splash pictures through two timer callbacks. The asynchronous one counts frames
 * and picks the row, the synchronous one draws, and they work together through m_nCurrentRow,
 * m_nRedraw and m_bExitProgram. ShowRow sets the frame count and asks for a redraw, while Skip
 * only clears the count, so the row changes on a later asynchronous tick. After the last row the
 * screen either raises the exit flag or loads the later table and goes back to row -1.
 */
#include "screens/vanscreenai.h"

#include <SDL.h>

#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "rules/cruletables.h"
#include "screens/vanscreenstart.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

namespace {

constexpr int TYPE_BMP = 1;
constexpr int KEY_RETURN = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SPACE = 32;

CVanCursor* Cursor() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr; }

} // namespace

CScreenAI::CScreenAI() {
    SetupSmallKeyboardInput(m_pVirtualKeys, m_pVirtualKeysFlags, SMALL_KEYBOARD_KEYS);
    m_table.Load(CResRef(CRuleTables::SPLASH_SCREENS));
}

CScreenAI::~CScreenAI() {}

void CScreenAI::EngineActivated() {
    if (m_nCurrentRow != -1) m_nRedraw = REDRAW_FRAMES;
    if (CVanCursor* cursor = Cursor()) {
        cursor->SetCursor(0, 0, -1);
        UpdateCursorShape(0);
        cursor->m_bVisible = 0;
    }
}

void CScreenAI::ShowRow(int row) {
    CString name;
    // The count is taken even when the picture is missing, so the row still lasts its time.
    m_nFramesLeft = CRuleTables::ReadSplashRow(m_table, row, name);
    if (!name.IsEmpty() && dimmResourceExists(name, TYPE_BMP)) {
        m_bitmap.SetResRef(CResRef(name));
        m_nRedraw = REDRAW_FRAMES;
    } else {
        SDL_Log("Splash picture \"%s\" of row %d is missing: the last picture stays", static_cast<const char*>(name),
                row);
    }
}

void CScreenAI::Skip() {
    if (m_nCurrentRow == -1) return;
    // A first row of 600 frames ignores skips until 499 are left.
    if (m_nCurrentRow == 0 && m_nFramesLeft >= UNSKIPPABLE_FRAMES) return;
    m_nFramesLeft = 0;
}

void CScreenAI::OnLButtonDown(CPoint) {
    Skip();
    if (CVanCursor* cursor = Cursor()) cursor->m_bButtonDown = 1;
}

void CScreenAI::OnLButtonUp(CPoint) {
    if (CVanCursor* cursor = Cursor()) cursor->m_bButtonDown = 0;
}

void CScreenAI::OnKeyDown(int count) {
    for (int i = 0; i < count && i < SMALL_KEYBOARD_KEYS; ++i) {
        // The flags array holds the key codes here.
        const int key = m_pVirtualKeysFlags[i];
        if (key == KEY_RETURN || key == KEY_ESCAPE || key == KEY_SPACE) {
            Skip();
        } else if (key == SDLK_PRINTSCREEN && m_nCurrentRow != -1) {
            if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->RequestScreenshot();
            m_nRedraw = REDRAW_FRAMES;
        }
    }
}

void CScreenAI::TimerAsynchronousUpdate() {
    if (CVanCursor* cursor = Cursor()) {
        UpdateCursorShape(0);
        cursor->CursorUpdate();
    }
    // No row change while a draw is pending, so even a row of 0 frames is drawn. The count may
    // drop below zero; the tests further down treat that as run out.
    if (m_nRedraw != 0) {
        --m_nFramesLeft;
        return;
    }
    if (m_nCurrentRow == -1) {
        m_nCurrentRow = 0;
        if (m_table.m_rowCount > 0) {
            ShowRow(0);
            // Its frames count from here; a first row of no frames is still drawn before it goes.
            if (m_nFramesLeft > 0) --m_nFramesLeft;
            return;
        }
    } else if (m_nFramesLeft > 0) {
        --m_nFramesLeft;
        return;
    }
    const int next = m_nCurrentRow + 1;
    // An empty table gets here with next at 1 and goes straight to the ending.
    if (next < m_table.m_rowCount) {
        m_nCurrentRow = static_cast<int16_t>(next);
        ShowRow(next);
        return;
    }
    // Must be tested before the load below replaces the table and its default value.
    if (m_table.m_defaultValue == END_PROGRAM) {
        m_bExitProgram = 1;
        return;
    }
    m_table.Load(CResRef(LATER_TABLE));
    m_nCurrentRow = -1;
    m_nFramesLeft = 0;
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetEngineStart() != nullptr)
        SelectEngine(g_pKorvanQuorin->GetEngineStart());
}

void CScreenAI::TimerSynchronousUpdate() {
    if (m_bExitProgram != 0 && g_pKorvanQuorin != nullptr) g_pKorvanQuorin->ShutDown(-1, nullptr, nullptr);
    if (m_nCurrentRow == -1 || m_nRedraw == 0) return;
    // Counted down even when nothing can be drawn; otherwise the asynchronous tick would wait on
    // it forever.
    --m_nRedraw;
    ++m_nDraws;
    CVidMode* mode = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetVidMode() : nullptr;
    if (mode == nullptr) return;
    mode->RenderBlack();
    CSize size;
    if (!m_bitmap.GetImageDimensions(size)) return;
    const int x = (CVidMode::SCREENWIDTH - size.cx) / 2;
    const int y = (CVidMode::SCREENHEIGHT - size.cy) / 2;
    m_bitmap.Render(x, y, CRect(x, y, x + size.cx, y + size.cy), 0);
}
