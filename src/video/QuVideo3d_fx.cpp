// The video mode's work-surface composition (FX), direct drawing with an origin (BK), the
// pointer (as SDL colour cursor or drawn over the frame) and the screen captures
// (in-memory BMP pictures and screenshot files).
#include "video/QuVideo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "app/QuWarp.h"
#include "app/Quorin.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/filecore.h"
#include "core/strcore.h"
#include "fx/cparticle.h"
#include "video/QuVidCell.h"
#include "video/QuVidFont.h"
#include "video/QuVidPoly.h"
#include "video/draw.h"
#include "video/drawgl.h"

// The one place that builds stb_image_write; only its PNG writer is used.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// Composes pictures in a work surface, draws directly with an offset, shows the pointer and
// captures the frame. FXLock reserves a rectangle and records it in m_rLockedRect; the FX render
// and fill calls then draw into it, and FXBltToBack takes its size as the texture size. BKLock
// overwrites the same field, whose left and top then offset the BK calls, so an FX sequence must
// be finished before a BK one starts. The pointer is tried as an SDL cursor first and drawn over
// the frame when that is refused. Captures read the frame back bottom row first and encode it as
// BMP or PNG.
DrawFilter FilterFor(uint32_t flags) { return (flags & BLT_NEAREST) ? GL_NEAREST : GL_LINEAR; }

// Fills poly into the work surface at the locked origin. The clip is limited so that every
// write stays inside the locked rectangle and the surface: a fill never reaches pixels
// another image reserved. With FILL_BOTTOM_UP the locked origin counts as the clip's bottom
// row, so the polygon is mirrored vertically within the clip.
int FillIntoLockedSurface(CVidPoly& poly, const CRect& locked, const CRect& clip, uint32_t colour, uint32_t flags,
                          DrawFilter filter, const CPoint& origin, bool convex) {
    // A zero-sized lock reserves nothing and returns the pixel at the origin reserved last, so the
    // filter must be the one the rectangle was locked with; another filter selects the other
    // surface.
    uint32_t* surface = DrawLockSurface(0, 0, filter);
    if (surface == nullptr) return 0;
    int originX = 0, originY = 0;
    DrawGetSurfaceOrigin_GL(filter == GL_LINEAR ? 1 : 0, originX, originY);
    // The usable size is the locked size, cut where the surface ends to the right of or below the
    // origin.
    const int32_t width = std::min(locked.Width(), DRAW_SURFACE_SIZE - originX);
    const int32_t height = std::min(locked.Height(), DRAW_SURFACE_SIZE - originY);
    CRect bounded = clip;
    // The size limit counts from the clip's own left and top. With a locked width of 100, a clip
    // from 10 to 200 ends at 110. The max with 0 turns a negative size into an empty clip, which
    // the next check rejects.
    bounded.right = std::min(bounded.right, bounded.left + std::max(width, 0));
    bounded.bottom = std::min(bounded.bottom, bounded.top + std::max(height, 0));
    if (bounded.right <= bounded.left || bounded.bottom <= bounded.top) return 0;
    const int32_t pitch = DrawSurfacePitch();
    return convex ? poly.FillConvexPoly(surface, pitch, bounded, colour, flags, origin)
                  : poly.FillPoly(surface, pitch, bounded, colour, flags, origin);
}

// The digits of number drawn from the right edge e = width - 2 leftwards at the bottom of a
// pointer frame of height h; draw(digitCell, left, top) renders one digit.
template <class Draw>
void DrawPointerDigits(int32_t number, int32_t width, int32_t height, uint32_t tint, uint32_t flags, Draw draw) {
    // Zero and negative numbers draw no digits, which is how callers ask for a plain pointer.
    if (number <= 0) return;
    CVidCell digits(CResRef("NUMBER"));
    if (digits.GetRes() == nullptr) return;
    digits.SetTintColor(tint);
    digits.SequenceSet(0);
    int32_t e = width - 2;
    // The lowest digit comes first and each one moves e left by its own width. For number 12,
    // width 32 and digits 8 wide, e starts at 30, the 2 is drawn at 22 and the 1 at 14. The loop
    // ends when the digits or the room run out.
    while (number > 0 && e >= 0) {
        const int digit = number % 10;
        number /= 10;
        digits.FrameSet(static_cast<uint16_t>(digit));
        CSize size;
        const bool exists = digits.GetCurrentFrameSize(size);
        if (exists) e -= size.cx;
        // A digit that would touch the left edge or rise above the top is skipped whole rather
        // than clipped. The bottom margin is 2 pixels: in a height of 32, a digit 10 high has its
        // top at 20.
        if (exists && e > 0 && height - size.cy - 2 >= 0) {
            digits.RealizePalette(flags);
            draw(digits, e, height - size.cy - 2);
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// FX

bool CVidMode::GetFXSize(CSize& size) {
    size = CSize(512, 512);
    return true;
}

bool CVidMode::FXPrep(const CRect&, uint32_t, const CPoint&, const CPoint&, const CRect&) { return true; }

// Must come before the FX render, fill and blit calls, which rely on both the reserved surface
// area and the recorded rectangle. The nearest or linear choice in flags picks the surface, so
// later calls need the same choice.
bool CVidMode::FXLock(const CRect& rect, uint32_t flags) {
    DrawLockSurface(rect.Width(), rect.Height(), FilterFor(flags));
    m_rLockedRect = rect;
    return true;
}

// Differs from FXRenderAlpha only in the last argument, 0 here and 1 there. The work-surface flag
// is added here, so callers need not pass it.
int CVidMode::FXRender(CVidCell* cell, int x, int y, uint32_t flags, int transparency) {
    if (cell == nullptr) return 0;
    return cell->FXRender3d(x, y, m_rLockedRect, flags | BLT_TO_WORK_SURFACE, transparency, 0);
}

int CVidMode::FXRenderAlpha(CVidCell* cell, int x, int y, uint32_t flags, int transparency) {
    if (cell == nullptr) return 0;
    return cell->FXRender3d(x, y, m_rLockedRect, flags | BLT_TO_WORK_SURFACE, transparency, 1);
}

int CVidMode::FXRenderPoly(CVidPoly* poly, const CRect& clip, uint32_t colour, uint32_t flags, const CPoint& origin,
                           bool convex) {
    // The vertex colour goes back to opaque white before the null check, so this happens even when
    // there is no polygon.
    DrawColor(0xFFFFFFFFu);
    if (poly == nullptr) return 0;
    return FillIntoLockedSurface(*poly, m_rLockedRect, clip, colour, flags, FilterFor(flags), origin, convex);
}

// Releases nothing. With a rectangle it fills that area with colour 0 in half-alpha mode, using
// the rectangle both as polygon and as clip; with null it does nothing.
bool CVidMode::FXUnlock(uint32_t flags, const CRect* rect, const CPoint& origin) {
    if (rect == nullptr) return true;
    // Polygon corners are unsigned 16-bit, so values are clamped first; a plain cast would turn -1
    // into 65535.
    const auto coordinate = [](int32_t v) { return static_cast<uint16_t>(std::clamp(v, 0, 0xFFFF)); };
    CVIDPOLY_VERTEX corners[4] = {{coordinate(rect->left), coordinate(rect->top)},
                                  {coordinate(rect->right), coordinate(rect->top)},
                                  {coordinate(rect->right), coordinate(rect->bottom)},
                                  {coordinate(rect->left), coordinate(rect->bottom)}};
    CVidPoly poly;
    poly.SetPoly(corners, 4);
    uint32_t fillFlags = CVidPoly::FILL_HALF_ALPHA;
    // The blit's mirror flags become fill flags, so that the shaded area lands on the same side as
    // the mirrored picture.
    if (flags & BLT_MIRROR_X) fillFlags |= CVidPoly::FILL_MIRRORED;
    if (flags & BLT_MIRROR_Y) fillFlags |= CVidPoly::FILL_BOTTOM_UP;
    FillIntoLockedSurface(poly, m_rLockedRect, *rect, 0, fillFlags, FilterFor(flags), origin, false);
    return true;
}

bool CVidMode::FXBltToBack(const CRect& rect, int x, int y, int hotX, int hotY, const CRect& clip, uint32_t flags) {
    // In a mirrored picture the hot spot lies as far from the opposite edge. With a width of 40
    // and hotX 10 it becomes 30, so for x = 100 the picture starts at 70 instead of 90.
    if (flags & BLT_MIRROR_X) hotX = rect.Width() - hotX;
    if (flags & BLT_MIRROR_Y) hotY = rect.Height() - hotY;
    // The texture size is that of the last locked rectangle, while rect selects the part of it to
    // draw.
    CVidCell::RenderTexture(x - hotX, y - hotY, rect, CSize(m_rLockedRect.Width(), m_rLockedRect.Height()), clip,
                            flags | BLT_TRANSPARENT);
    return true;
}

// ---------------------------------------------------------------------------------------
// BK

bool CVidMode::BKLock(const CRect& rect) {
    // Only records the rectangle. No surface is reserved, because the BK calls draw straight to
    // the frame and use just its left and top.
    m_rLockedRect = rect;
    return true;
}

int CVidMode::BKRender(CVidCell* cell, int x, int y, const CRect& clip, uint32_t flags) {
    if (cell == nullptr) return 0;
    const int32_t ox = m_rLockedRect.left, oy = m_rLockedRect.top;
    // The clip is given relative to the locked origin like x and y, so both move by the same
    // amount. With an origin of (50, 20), a clip of 0 to 100 across becomes 50 to 150.
    const CRect moved(clip.left + ox, clip.top + oy, clip.right + ox, clip.bottom + oy);
    return cell->Render3d(x + ox, y + oy, moved, flags | BLT_BORDER | BLT_WRITE_CLEAR | BLT_TRANSPARENT);
}

bool CVidMode::BKRender(CParticle* particle, const CRect& clip, uint16_t type, uint16_t size) {
    if (particle == nullptr) return false;
    // The origin is passed separately here and the clip goes along unmoved, unlike in the cell and
    // text calls.
    particle->Render(CPoint(m_rLockedRect.left, m_rLockedRect.top), clip, type, size);
    return true;
}

void CVidMode::BKRenderEllipse(const CPoint& centre, const CSize& size, const CRect&, uint32_t colour) {
    // The clip parameter is unused: the outline is limited only by whatever scissor state is in
    // force.
    DrawOutlineEllipse(CPoint(centre.x + m_rLockedRect.left, centre.y + m_rLockedRect.top), size.cx, size.cy, colour);
}

bool CVidMode::BKTextOut(CVidFont* font, const char* text, int x, int y, const CRect& clip) {
    if (font == nullptr || text == nullptr || text[0] == 0) return false;
    const int32_t ox = m_rLockedRect.left, oy = m_rLockedRect.top;
    const CRect moved(clip.left + ox, clip.top + oy, clip.right + ox, clip.bottom + oy);
    return font->RenderText(text, x + ox, y + oy, moved);
}

// ---------------------------------------------------------------------------------------
// Pointer

bool CVidMode::SetPointer(CVidCell* cell, uint8_t, int32_t number) {
    // The cell is kept by address and not owned, so it must stay alive for as long as it is the
    // pointer.
    m_pPointerVidCell = cell;
    m_nPointerNumber = number;
    return true;
}

bool CVidMode::SetPointer(CVidCell* cell, const CResRef& name, uint8_t ignored, int32_t number) {
    if (cell == nullptr) return false;
    // The name is set before the check, so on failure the cell already carries the new name, while
    // the mode's pointer and number stay as they were.
    cell->SetResRef(name);
    if (cell->GetRes() == nullptr) return false;
    return SetPointer(cell, ignored, number);
}

// Draws the pointer at most once while m_bPointerDrawn is set; a repeated call returns false at
// once. True means the pointer has been dealt with, which includes the touch case where nothing is
// drawn for it.
bool CVidMode::RenderPointer() {
    if (g_pQuorin != nullptr && g_pQuorin->m_bPointerDrawn) return false;
    if (m_pPointerVidCell == nullptr || m_bPointerVisible == 0) {
        // No pointer of ours is shown: keep the system's arrow off our picture as well.
        if (g_pQuorin == nullptr || g_pQuorin->m_bMouseInWindow) SDL_ShowCursor(SDL_DISABLE);
        return false;
    }
    const CPoint mouse = g_pQuorin != nullptr ? g_pQuorin->m_ptMouse : CPoint();
    // Set before the drawing starts and only when a pointer is to be shown, so the hidden-pointer
    // exit above leaves it untouched.
    if (g_pQuorin != nullptr) g_pQuorin->m_bPointerDrawn = 1;
    const CRect screen(0, 0, SCREENWIDTH, SCREENHEIGHT);

    if (m_pPointerExtraVidCell != nullptr) m_pPointerExtraVidCell->Render(mouse.x, mouse.y, screen, nullptr, 0, 0, -1);

    const bool touch = g_pQuorin != nullptr && g_pQuorin->IsTouchUI();
    if (!touch) {
        // False from the SDL cursor path, for example for a frame over 55 pixels or with hardware
        // cursors off, falls through to drawing over the frame.
        if (RenderHWPointerImage(m_pPointerVidCell, m_nPointerNumber, mouse.x, mouse.y, screen)) return true;
    } else if (m_pPointerVidCell->GetResRef() == CResRef("CURSORS")) {
        return true;
    }

    // The order matters: m_rPointerStorage goes through StoreBackground first, then serves as the
    // clip for drawing. RenderSWPointerImage takes it by reference and may enlarge it, so the
    // engine is told about the final rectangle afterwards.
    m_pPointerVidCell->StoreBackground(mouse.x, mouse.y, screen, m_rPointerStorage, m_nPointerNumber > 0 ? 1 : 0);
    RenderSWPointerImage(m_pPointerVidCell, m_nPointerNumber, mouse.x, mouse.y, m_rPointerStorage);
    if (g_pQuorin != nullptr && g_pQuorin->m_pActiveEngine != nullptr) {
        g_pQuorin->m_pActiveEngine->InvalidateCursorRect(m_rPointerStorage);
    }
    return true;
}

bool CVidMode::RenderSWPointerImage(CVidCell* cell, int32_t number, int x, int y, CRect& clip) {
    if (cell == nullptr) return false;
    // The frame is drawn with the clip as it came in; the enlargement below serves the digits and
    // the caller.
    cell->Render(x, y, clip, nullptr, 0, m_dwCursorRenderFlags, -1);
    CSize size;
    CPoint centre;
    cell->GetCurrentFrameSize(size);
    cell->GetCurrentCenterPoint(centre);
    int32_t w = size.cx, h = size.cy;
    // Small frames get a 32 by 32 area so that the digits have room. A 20 by 24 frame thus has its
    // number placed from the right edge of 32, and the clip grows to match.
    if (w < 32 || h < 32) {
        w = 32;
        h = 32;
        clip.right = clip.left + 32;
        clip.bottom = clip.top + 32;
    }
    const uint32_t flags = m_dwCursorRenderFlags;
    DrawPointerDigits(number, w, h, cell->GetTintColor(), flags, [&](CVidCell& digit, int32_t left, int32_t top) {
        // Digit positions count from the frame's top left corner, which lies at the pointer
        // position minus the centre point.
        digit.Render3d(x - centre.x + left, y - centre.y + top, clip, flags);
    });
    return true;
}

// Shows the cell as an SDL colour cursor, rebuilding it only when something in the remembered key
// changed. The position and clip are unused because the system moves the cursor. False asks the
// caller to draw the pointer itself.
bool CVidMode::RenderHWPointerImage(CVidCell* cell, int32_t number, int, int, const CRect&) {
    if (cell == nullptr) {
        SDL_ShowCursor(SDL_DISABLE);
        return true;
    }
    if (m_bHardwareMouseCursor == 0) {
        // Forgetting the resource ID makes the next call with hardware cursors on rebuild the
        // cursor instead of matching the old key.
        m_nLastPointerResID = -1;
        SDL_ShowCursor(SDL_DISABLE);
        return false;
    }
    CResCell* res = cell->GetRes();
    const int32_t resID = res != nullptr ? static_cast<int32_t>(res->GetID()) : -1;
    // The built cursor is reused only if cell, number, sequence, frame, resource and render flags
    // all match. Both the ID and the address of the resource are compared, so a different resource
    // object under the same ID causes a rebuild.
    if (m_pCursor != nullptr && cell == m_pLastPointerVidCell && number == m_nLastPointerNumber &&
        static_cast<int16_t>(cell->m_currentSequence) == m_nLastPointerSequence &&
        cell->m_currentFrame == m_nLastPointerFrame && resID == m_nLastPointerResID && res == m_pLastPointerRes &&
        m_dwCursorRenderFlags == m_dwLastCursorRenderFlags) {
        SDL_ShowCursor(SDL_ENABLE);
        return true;
    }
    // Frames on texture pages cannot be decoded into a surface.
    if (res == nullptr || res->Demand() == nullptr || res->IsVersion2()) return false;

    // The key is stored before the cursor is built. Every failing exit from here on must therefore
    // set m_nLastPointerResID to -1; otherwise the next call would match the key and show the
    // previous cursor for the new frame.
    m_pLastPointerVidCell = cell;
    m_nLastPointerNumber = number;
    m_nLastPointerSequence = static_cast<int16_t>(cell->m_currentSequence);
    m_nLastPointerFrame = cell->m_currentFrame;
    m_nLastPointerResID = resID;
    m_pLastPointerRes = res;
    m_dwLastCursorRenderFlags = m_dwCursorRenderFlags;

    CSize size;
    CPoint centre;
    if (!cell->GetCurrentFrameSize(size)) size = CSize();
    cell->GetCurrentCenterPoint(centre);
    if (size.cx > 55 || size.cy > 55) {
        m_nLastPointerResID = -1;
        SDL_ShowCursor(SDL_DISABLE);
        return false;
    }
    // At least 32 each way, which leaves room for the number beside a small picture.
    const int32_t w = std::max(size.cx, 32), h = std::max(size.cy, 32);

    // The surface only grows. If it is 32 by 32 and a 40 by 30 frame arrives, h is 32 and the new
    // surface is 40 by 32.
    if (m_pCursorSurface == nullptr || m_pCursorSurface->w < w || m_pCursorSurface->h < h) {
        const int32_t sw = m_pCursorSurface != nullptr ? std::max(m_pCursorSurface->w, w) : w;
        const int32_t sh = m_pCursorSurface != nullptr ? std::max(m_pCursorSurface->h, h) : h;
        const bool bgra = g_pQuorin != nullptr && g_pQuorin->m_bBGRA != 0;
        // The colour masks must follow the byte order in which cells are decoded: red is in the
        // lowest byte normally, and red and blue change places when m_bBGRA is set.
        SDL_Surface* surface = SDL_CreateRGBSurface(0, sw, sh, 32, bgra ? 0xFF0000u : 0xFFu, 0xFF00u,
                                                    bgra ? 0xFFu : 0xFF0000u, 0xFF000000u);
        if (surface == nullptr) {
            m_nLastPointerResID = -1;
            return false;
        }
        // The old surface is freed only once its replacement exists, so a failed allocation leaves
        // a usable one behind.
        if (m_pCursorSurface != nullptr) SDL_FreeSurface(m_pCursorSurface);
        m_pCursorSurface = surface;
    }
    if (SDL_LockSurface(m_pCursorSurface) != 0) {
        m_nLastPointerResID = -1;
        return false;
    }
    auto* pixels = static_cast<uint32_t*>(m_pCursorSurface->pixels);
    const int32_t pitch = m_pCursorSurface->pitch;
    // The whole surface is cleared, not just w by h, since it may be larger and still hold the
    // last picture. It goes row by row because the pitch can exceed the width times 4.
    for (int32_t row = 0; row < m_pCursorSurface->h; row++)
        std::memset(reinterpret_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(row) * pitch, 0,
                    static_cast<size_t>(m_pCursorSurface->w) * 4);

    const CRect inside(0, 0, w, h);
    cell->RealizePalette(m_dwCursorRenderFlags);
    // Drawing at the frame's own centre point puts its top left corner at (0, 0) of the surface.
    cell->Render(pixels, pitch, centre.x, centre.y, inside, BLT_TO_WORK_SURFACE, CPoint());
    // The hot spot is the centre point held within 0 to 32, so a centre of (-3, 40) gives (0, 32).
    const int32_t hotX = std::clamp(centre.x, 0, 32), hotY = std::clamp(centre.y, 0, 32);
    DrawPointerDigits(number, w, h, cell->GetTintColor(), m_dwCursorRenderFlags,
                      [&](CVidCell& digit, int32_t left, int32_t top) {
                          digit.Render(pixels, pitch, left, top, inside, BLT_TO_WORK_SURFACE, CPoint());
                      });
    // The pixels must be unlocked before SDL reads the surface to make the cursor.
    SDL_UnlockSurface(m_pCursorSurface);

    SDL_Cursor* cursor = SDL_CreateColorCursor(m_pCursorSurface, hotX, hotY);
    if (cursor == nullptr) {
        m_nLastPointerResID = -1;
        return false;
    }
    SDL_ShowCursor(SDL_ENABLE);
    // The new cursor is made current before the old one is freed, because SDL falls back to its
    // default cursor when the current one is freed.
    SDL_SetCursor(cursor);
    if (m_pCursor != nullptr) SDL_FreeCursor(m_pCursor);
    m_pCursor = cursor;
    return true;
}

// ---------------------------------------------------------------------------------------
// Captures

bool CVidMode::PrintSurfaceToBmp(uint8_t*& out, uint32_t& size, const CRect& rect, int scale) {
    return PrintSurfaceToBmp3d(out, size, rect, scale);
}

// Averages each scale by scale block of the frame into one pixel of a 24-bit BMP held in memory.
// On success the caller owns out and must release it with delete[]; on failure out is null and
// size is 0.
bool CVidMode::PrintSurfaceToBmp3d(uint8_t*& out, uint32_t& size, const CRect& rect, int scale) {
    out = nullptr;
    size = 0;
    const int32_t sourceWidth = rect.Width(), sourceHeight = rect.Height();
    if (scale <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return false;
    const int32_t w = sourceWidth / scale, h = sourceHeight / scale;
    if (w <= 0 || h <= 0) return false;
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels need 15 bytes and take 16. With 4
    // such rows the file has 54 + 64 = 118 bytes.
    const uint32_t rowSize = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    const uint64_t fileSize = 54 + static_cast<uint64_t>(h) * rowSize;
    if (fileSize > 0xFFFFFFFFu) return false;

    std::vector<uint8_t> pixels;
    uint8_t* bmp = nullptr;
    try {
        // The 0xFF filling is a marker: if it is still there everywhere after the read, the
        // capture is treated as failed.
        pixels.assign(static_cast<size_t>(sourceWidth) * static_cast<size_t>(sourceHeight) * 4, 0xFF);
        // The parentheses zero the buffer, so header fields not written below and the row padding
        // are 0.
        bmp = new uint8_t[fileSize]();
    } catch (const std::bad_alloc&) {
        delete[] bmp;
        return false;
    }
    const auto put16 = [&](size_t at, uint32_t v) {
        bmp[at] = static_cast<uint8_t>(v);
        bmp[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    const auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<uint32_t>(fileSize));
    // The pixel data starts after the 14-byte file header and the 40-byte info header.
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    // A positive height declares the rows as stored bottom to top.
    put32(22, static_cast<uint32_t>(h));
    put16(26, 1);
    put16(28, 24);
    put32(46, 0x01000000u);

    // The rectangle counts from the top and the read from the bottom. In a viewport 600 high, a
    // rectangle from 100 to 200 is read from y = 400.
    DrawReadPixels(rect.left, m_nViewportHeight - rect.bottom, sourceWidth, sourceHeight, pixels.data());
    if (std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0xFF; })) {
        delete[] bmp;
        return false;
    }

    // The read is bottom row first, as the BMP rows are.
    for (int32_t r = 0; r < h; r++) {
        uint8_t* row = bmp + 54 + static_cast<size_t>(r) * rowSize;
        for (int32_t c = 0; c < w; c++) {
            const int32_t firstColumn = c * scale;
            // The last column also takes the pixels left over by the division. With a source 10
            // wide and scale 3, the columns cover 0-2, 3-5 and 6-9. Left-over rows, which are the
            // topmost ones, are not used.
            const int32_t lastColumn = c == w - 1 ? sourceWidth - 1 : firstColumn + scale - 1;
            uint64_t sum[3] = {0, 0, 0};
            uint64_t count = 0;
            for (int32_t sy = r * scale; sy < r * scale + scale; sy++) {
                const uint8_t* source = pixels.data() + (static_cast<size_t>(sy) * sourceWidth + firstColumn) * 4;
                for (int32_t sx = firstColumn; sx <= lastColumn; sx++, source += 4) {
                    sum[0] += source[0];
                    sum[1] += source[1];
                    sum[2] += source[2];
                    count++;
                }
            }
            // The source bytes are R, G, B, A and a BMP pixel is B, G, R, hence the reversed
            // indices; alpha is dropped. Dividing by the counted pixels keeps the wider last
            // column correct.
            row[c * 3 + 0] = static_cast<uint8_t>(sum[2] / count);
            row[c * 3 + 1] = static_cast<uint8_t>(sum[1] / count);
            row[c * 3 + 2] = static_cast<uint8_t>(sum[0] / count);
        }
    }
    out = bmp;
    size = static_cast<uint32_t>(fileSize);
    return true;
}

namespace {

// Receives the PNG encoder's output; context is the vector to append to, so output arriving in
// several pieces stays in order.
void AppendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    const auto* begin = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

} // namespace

bool CVidMode::SaveScreen() {
    dimmCreatePath("home:/ScrnShot/");
    // Only the value 1 selects BMP; a missing entry counts as 0 and gives PNG.
    const bool bmp = KVGetPrivateProfileInt("Program Options", "BMP Screensaves", 0) == 1;
    const char* extension = bmp ? ".bmp" : ".png";
    CString prefix = CQuorin::DEFAULT_PRINTSCREEN_FILE_NAME;
    if (g_pQuorin != nullptr) g_pQuorin->GetScreenShotFilePrefix(prefix);

    CString name;
    // Finds the first free number, starting from the one used last. Number 7 is written as 007.
    // The counter is not advanced after saving; the next call finds the file present and moves on.
    for (;;) {
        name.Format("%s%s%03d%s", "home:/ScrnShot/", static_cast<const char*>(prefix), m_nScreenShotNumber, extension);
        if (!dimmFileExists(name)) break;
        m_nScreenShotNumber++;
    }
    const CString path = dimmResolveFileName(name);

    const int32_t width = m_nViewportWidth, height = m_nViewportHeight;
    if (bmp) {
        uint8_t* picture = nullptr;
        uint32_t size = 0;
        // Scale 1 makes each block a single pixel, so the picture has the viewport's full size.
        if (PrintSurfaceToBmp3d(picture, size, CRect(0, 0, width, height), 1)) {
            CFile file;
            if (file.Open(path, CFile::MODE_CREATE | CFile::MODE_WRITE)) file.Write(picture, size);
            delete[] picture;
        }
        return true;
    }

    if (width <= 0 || height <= 0) return true;
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels;
    try {
        pixels.resize(stride * static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        return false;
    }
    DrawReadPixels(0, 0, width, height, pixels.data());
    // Every fourth byte, from index 3, is alpha. It is made opaque so that alpha left by blending
    // does not show as transparency in the PNG.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    // The read is bottom row first; the picture is stored top row first.
    std::vector<uint8_t> row(stride);
    // Swaps rows from both ends towards the middle. With 5 rows, 0 and 4 then 1 and 3 change
    // places, and row 2 stays.
    for (int32_t top = 0, bottom = height - 1; top < bottom; top++, bottom--) {
        uint8_t* a = pixels.data() + static_cast<size_t>(top) * stride;
        uint8_t* b = pixels.data() + static_cast<size_t>(bottom) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    std::vector<uint8_t> encoded;
    stbi_write_png_compression_level = 8;
    // The PNG is encoded completely in memory first, so a failed encoding creates no file.
    if (stbi_write_png_to_func(AppendBytes, &encoded, width, height, 4, pixels.data(), static_cast<int>(stride)) == 0) {
        return true;
    }
    if (FILE* file = std::fopen(path, "wb")) {
        std::fwrite(encoded.data(), 1, encoded.size(), file);
        std::fclose(file);
    }
    return true;
}
