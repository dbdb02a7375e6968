/*
 * Turns a cursor number into the picture the video mode draws as the pointer, and builds the
 * tooltip text that can accompany it. SetCursor and SetCustomCursor choose one of the cursor's own
 * cells and hand the video mode a pointer to it, so the cells must outlive that use. CursorUpdate
 * then picks the sequence or advances the animation for the number currently set. The SetToolTip
 * overloads only fill the tooltip and store the tooltip number in the game's m_nCurrentCursor; the
 * sound and the drawing hookup happen in SetCursor.
 */
#include "ui/vancursor.h"

#include <SDL.h>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uislicedrect.h"
#include "video/QuVideo.h"

namespace {

constexpr unsigned int NO_REFERENCE = 0xFFFFFFFFu;
constexpr unsigned int STRREF_CTRL_PREFIX = 0xF003A3;
constexpr unsigned short NO_BINDING = 0xFFFF;

// Null while there is no application object, so callers check the result before using it.
CVidMode* VidMode() { return g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr; }

void ClearPointerDrawn() {
    if (g_pQuorin != nullptr) g_pQuorin->m_bPointerDrawn = 0;
}

// The string table's text of reference; false when there is none to add.
bool FetchText(unsigned int reference, CString& text) {
    // The reference is tested before the table is touched, and text is left unchanged on every
    // false return, so callers can pass an empty string and test that instead.
    if (reference == NO_REFERENCE || g_pKorvanQuorin == nullptr) return false;
    STR_RES entry;
    if (!g_pKorvanQuorin->m_cTlkTable.Fetch(reference, entry, 0)) return false;
    text = entry.szText;
    return true;
}

} // namespace

// --- The tooltip ----------------------------------------------------------------------------

CVanToolTip::CVanToolTip() : m_bPlacement(0), m_cSound(CResRef("PAPER"), CSound::RANGE_EVERYWHERE, 0, 0, 0, 0) {}

CVanToolTip::~CVanToolTip() {}

// The clip passed in is ignored: the text is laid out against the whole screen, using the
// tooltip's own anchor and placement.
int CVanToolTip::Render(int x, int y, const CRect& /*clip*/, CVidPoly* /*polys*/, int /*polyCount*/, uint32_t /*flags*/,
                        int /*alpha*/) {
    const CRect bounds(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT);
    uiDrawTooltip(x, y, m_sText, m_bPlacement != 0 ? 2 : 0, m_rAnchor, bounds, 255);
    return 1;
}

void CVanToolTip::PlaySound() {
    // Stopping first lets a tooltip that follows closely on another start the sound from its
    // beginning.
    m_cSound.Stop();
    m_cSound.SetChannel(CVanCursor::TOOLTIP_CHANNEL, 0);
    m_cSound.Play(0);
}

// Puts the string table's text on the first line and the caller's text below it. The newline is
// added only when both exist, so a lone part gets no blank line.
void CVanToolTip::SetTextRef(const unsigned int& reference, const CString& text) {
    CString first;
    FetchText(reference, first);
    if (text.IsEmpty()) {
        m_sText = first;
    } else if (first.IsEmpty()) {
        m_sText = text;
    } else {
        m_sText = first + "\n" + text;
    }
}

// Here the caller's text comes first and nothing is put between the parts, because the prefix from
// FormatTooltipPrefix already ends in its own separator.
void CVanToolTip::SetTextRef(CString text, const unsigned int& reference) {
    CString second;
    if (FetchText(reference, second)) text += second;
    m_sText = text;
}

// Builds what stands before a tooltip's text: the name of the first bound key, or the given text
// when neither slot is bound. With the hotkey option off the result is empty, even if text was
// given. For example, a slot holding F5 with a modifier gives "CTRL-F5 : " when the string table
// has no prefix of its own.
CString CVanToolTip::FormatTooltipPrefix(CString text, unsigned short key1, unsigned short key2) {
    CVanGame* game = Game();
    if (game == nullptr || game->m_options.m_bHotkeysOnToolTips == 0) return CString();
    CString result = text;
    auto bound = [game](unsigned short slot) {
        // The range check must come before the array read. A slot holding no key or the space bar
        // counts as unbound, so key2 gets its turn.
        if (slot == NO_BINDING || slot >= CVanGame::KEYMAP_SLOTS) return false;
        const uint32_t key = game->m_keymap.keys[slot];
        return key != 0 && key != SDLK_SPACE;
    };
    const unsigned short slot = bound(key1) ? key1 : (bound(key2) ? key2 : NO_BINDING);
    if (slot != NO_BINDING) {
        result = SDL_GetKeyName(static_cast<SDL_Keycode>(game->m_keymap.keys[slot]));
        if (game->m_keymap.modifiers[slot] != 0) {
            CString ctrl;
            if (!FetchText(STRREF_CTRL_PREFIX, ctrl) || ctrl.IsEmpty()) ctrl = "CTRL-";
            result = ctrl + result;
        }
    }
    if (!result.IsEmpty()) result += " : ";
    return result;
}

// --- The cursor -------------------------------------------------------------------------------

CVanCursor::CVanCursor()
    : m_bVisible(0), m_nCurrentCursor(-1), m_nScrollDirection(0), m_bButtonDown(0), m_nCustomFlag(0) {}

CVanCursor::~CVanCursor() {
    // The video mode must not keep drawing animations that go away with the cursor.
    if (CVidMode* mode = VidMode()) {
        CVidCell* pointer = mode->GetPointer();
        // Only the cursor's own cells are withdrawn; a pointer set by other code stays. The extra
        // cell is checked separately because SetCursor attaches the tooltip there and not as the
        // main pointer.
        if (pointer == &m_cVidCell || pointer == &m_cVidCellScroll || pointer == &m_cVidCellCustom ||
            pointer == &m_cToolTip)
            mode->SetPointer(nullptr, 0, mode->m_nPointerNumber);
        if (mode->m_pPointerExtraVidCell == &m_cToolTip) mode->m_pPointerExtraVidCell = nullptr;
    }
}

// Until this has run m_bVisible is 0, and CursorUpdate removes the pointer unless a popup is
// active.
void CVanCursor::Initialize() {
    m_cVidCellScroll.SetResRef(CResRef("CURSARW"));
    m_cVidCell.SetResRef(CResRef("CURSORS"));
    m_bVisible = 1;
}

CVidCell* CVanCursor::GetCurrentCursor() {
    switch (m_nCurrentCursor) {
    case CURSOR_TOOLTIP:
        return &m_cToolTip;
    case CURSOR_CUSTOM:
        return &m_cVidCellCustom;
    case CURSOR_SCROLL:
        return &m_cVidCellScroll;
    // Normal numbers share one cell and differ by sequence. The initial -1 lands here too, so the
    // result is never null.
    default:
        return &m_cVidCell;
    }
}

void CVanCursor::SetCursor(int number, unsigned char force, int pointerNumber) {
    CVidMode* mode = VidMode();
    // The grey state is cleared while m_nCurrentCursor still names the old cursor, and before the
    // early return, so even a repeated call removes it.
    GetCurrentCursor()->SetTintColor(TINT_NORMAL);
    if (mode != nullptr) mode->m_dwCursorRenderFlags &= ~RENDER_GREYSCALE;
    // Without a video mode the two pointer numbers compare equal, leaving only the cursor number
    // and force to decide.
    const int modeNumber = mode != nullptr ? mode->m_nPointerNumber : pointerNumber;
    if (force == 0 && number == m_nCurrentCursor && pointerNumber == modeNumber) return;
    // Detaches a tooltip left from the previous cursor; the tooltip case below attaches it again.
    if (mode != nullptr) mode->m_pPointerExtraVidCell = nullptr;

    switch (number) {
    case CURSOR_TOOLTIP:
        if (mode != nullptr) {
            mode->m_bPointerVisible = 1;
            // The tooltip is drawn in addition to the pointer already set, which is why SetPointer
            // is not called here.
            mode->m_pPointerExtraVidCell = &m_cToolTip;
        }
        ClearPointerDrawn();
        m_cToolTip.PlaySound();
        break;
    case CURSOR_CUSTOM:
        if (mode != nullptr && mode->GetPointer() != &m_cVidCellCustom) {
            mode->SetPointer(&m_cVidCellCustom, m_nCustomFlag, -1);
            ClearPointerDrawn();
        }
        break;
    case CURSOR_SCROLL:
        SetScrollArrowDirection();
        if (mode != nullptr && mode->GetPointer() != &m_cVidCellScroll) {
            m_cVidCellScroll.FrameSet(0);
            mode->SetPointer(&m_cVidCellScroll, 1, -1);
            mode->m_bPointerVisible = 1;
            ClearPointerDrawn();
        }
        break;
    default:
        // The frame is reset only when the cell or the pointer number really changes, so a forced
        // call with the same cursor does not restart its animation.
        if (mode != nullptr && (mode->GetPointer() != &m_cVidCell || mode->m_nPointerNumber != pointerNumber)) {
            m_cVidCell.FrameSet(0);
            mode->SetPointer(&m_cVidCell, 0, pointerNumber);
            mode->m_bPointerVisible = 1;
            ClearPointerDrawn();
        }
        break;
    }
    m_nCurrentCursor = number;
}

void CVanCursor::CursorUpdate() {
    CVidMode* mode = VidMode();
    if (mode == nullptr) return;
    // An active popup keeps the pointer alive even while the cursor is hidden.
    if (m_bVisible == 0 && !popupActive()) {
        mode->SetPointer(nullptr, 0, mode->m_nPointerNumber);
        mode->m_bPointerVisible = 0;
        return;
    }
    const int number = m_nCurrentCursor;
    if (number == CURSOR_TOOLTIP) {
        // Normal cursors come in pairs, the even sequence for a released button and the next odd
        // one for a pressed button: cursor 4 shows sequence 4, or 5 while the button is down. Odd
        // numbers and -1 match no branch and take the pointer away below.
        ClearPointerDrawn();
    } else if (number >= 0 && number <= LAST_NORMAL_CURSOR && number % 2 == 0) {
        m_cVidCell.SequenceSet(static_cast<uint16_t>(number + (m_bButtonDown != 0 ? 1 : 0)));
        ClearPointerDrawn();
    } else if (number == CURSOR_SCROLL) {
        SetScrollArrowDirection();
        m_cVidCellScroll.FrameAdvance();
        ClearPointerDrawn();
    } else if (number == CURSOR_CUSTOM) {
        // A custom cursor is animated only when it was set with a nonzero flag; otherwise its
        // frame stays put.
        if (m_cVidCellCustom.GetRes() != nullptr && m_nCustomFlag != 0) {
            m_cVidCellCustom.FrameAdvance();
            ClearPointerDrawn();
        }
    } else {
        mode->SetPointer(nullptr, 0, mode->m_nPointerNumber);
    }
}

// Returns the number that was current before the call, also on failure, so a caller can put that
// cursor back later.
int CVanCursor::SetCustomCursor(const CResRef& name, unsigned char flag, int pointerNumber) {
    const int previous = m_nCurrentCursor;
    // Has to precede the change of m_nCurrentCursor, since SetGreyScale works on the current
    // cursor's cell.
    SetGreyScale(0);
    m_nCustomFlag = flag;
    m_nCurrentCursor = CURSOR_CUSTOM;
    m_cVidCellCustom.SequenceSet(0);
    CVidMode* mode = VidMode();
    if (mode == nullptr) {
        m_cVidCellCustom.SetResRef(name);
        return previous;
    }
    if (mode->GetPointer() == &m_cVidCellCustom && m_cVidCellCustom.GetResRef() == name &&
        mode->m_nPointerNumber == pointerNumber)
        return previous;
    if (mode->SetPointer(&m_cVidCellCustom, name, flag, pointerNumber)) {
        ClearPointerDrawn();
    } else {
        mode->SetPointer(&m_cVidCellCustom, CResRef("NOICON"), flag, pointerNumber);
        // The current number is already CURSOR_CUSTOM, so SetCursor does not return early and a
        // picture that cannot be set ends in the normal cursor 0.
        SetCursor(0, 0, -1);
    }
    return previous;
}

// The tint belongs to the current cursor's cell but the render flag to the whole video mode, so
// both must be cleared before another cursor becomes current.
void CVanCursor::SetGreyScale(unsigned char on) {
    GetCurrentCursor()->SetTintColor(on != 0 ? TINT_GREY : TINT_NORMAL);
    if (CVidMode* mode = VidMode()) {
        if (on != 0) {
            mode->m_dwCursorRenderFlags |= RENDER_GREYSCALE;
        } else {
            mode->m_dwCursorRenderFlags &= ~RENDER_GREYSCALE;
        }
    }
}

// Sequences run backwards against directions, wrapping at eight: direction 0 gives 2, 2 gives 0, 3
// gives 7 and 6 gives 4. Direction 7 and anything out of range give 3.
uint16_t CVanCursor::ScrollArrowSequence(int direction) {
    static const uint16_t SEQUENCES[7] = {2, 1, 0, 7, 6, 5, 4};
    return direction >= 0 && direction <= 6 ? SEQUENCES[direction] : 3;
}

void CVanCursor::SetScrollArrowDirection() { m_cVidCellScroll.SequenceSet(ScrollArrowSequence(m_nScrollDirection)); }

void CVanCursor::SetToolTip(const unsigned int& reference, const CString& text) {
    // With nothing to show, the previous tooltip text and the game's cursor number stay as they
    // were.
    if (reference == NO_REFERENCE && text.IsEmpty()) return;
    m_cToolTip.m_bPlacement = 0;
    m_cToolTip.SetTextRef(reference, text);
    const bool touch = g_pQuorin != nullptr && g_pQuorin->IsTouchUI();
    CVanGame* game = Game();
    // While the world screen highlights its objects they show their own labels.
    const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    const bool highlighting = world != nullptr && world->HighlightEnabled();
    // The text is stored in any case; only the switch to the tooltip cursor depends on these
    // conditions.
    if (!touch && !highlighting && !m_cToolTip.m_sText.IsEmpty() && game != nullptr)
        game->m_nCurrentCursor = static_cast<uint8_t>(CURSOR_TOOLTIP);
}

// Unlike the other overload, this one needs a string reference and switches the game's cursor
// without checking for touch or highlighting. The text argument appears only through the prefix,
// so a bound key's name replaces it.
void CVanCursor::SetToolTip(const unsigned int& reference, unsigned short key1, unsigned short key2, CString text) {
    if (reference == NO_REFERENCE) return;
    const CString prefix = CVanToolTip::FormatTooltipPrefix(text, key1, key2);
    m_cToolTip.SetTextRef(prefix, reference);
    m_cToolTip.m_bPlacement = 0;
    if (CVanGame* game = Game()) game->m_nCurrentCursor = static_cast<uint8_t>(CURSOR_TOOLTIP);
}
