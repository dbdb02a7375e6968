// What the three monsters drawn in pieces share: the piece rectangle, colours and frame steps
// over a run of cells, and the one pass per piece.
#include <algorithm>
#include <climits>
#include <cstring>

#include "animation/objanimationcolour.h"
#include "animation/objanimationpieces.h"
#include "area/vantorix.h"
#include "game/vangame.h"

namespace animpieces {

// Applies the same change to a run of cells that together make one picture: a caller hands in the
// first cell and a count, and palette phase, colours, cycle or frame go to each cell, which keeps
// the pieces in step. PieceFxRect and RandomFrame read the run instead, RandomFrame from its first
// cell alone. DrawPieces prepares, locks, renders and blits piece by piece, with centre and size
// taken from the current frame, so cycle and frame have to be set before a run is measured or
// drawn. PieceCount cuts to a byte first, so 256 becomes 0 and then 1.
uint8_t PieceCount(int32_t value) {
    const auto count = static_cast<uint8_t>(value);
    // No pieces would leave every query of the first piece without a cell.
    return count == 0 ? 1 : count;
}

// The result runs from 1 to 32766 and is never zero: a masked draw of 32766 gives 1 again, and
// 32767 gives 2.
int64_t GroupPhase(int random) { return 1 + (random & 0x7FFF) % 32766; }

void SetPhase(CVidCell* first, int count, int64_t phase) {
    for (int i = 0; i < count; ++i)
        first[i].m_cPalette.m_nPhaseOffset = phase;
}

// The rectangle is laid around one shared reference, the largest centre x and y of the pieces, so
// that no piece starts left of or above zero. With centres (10, 20) and (30, 5) the reference is
// (30, 20): a first piece 50 wide spans x 20 to 70, and a second one 40 wide spans 0 to 40.
void PieceFxRect(CGameAnimationType& animation, CVidCell* first, int count, CRect& rectFx, CPoint& ptReference) {
    CPoint centre(0, 0);
    CSize size(0, 0);
    first->GetCurrentCenterPoint(centre);
    first->GetCurrentFrameSize(size);
    ptReference = centre;
    for (int i = 1; i < count; ++i) {
        CPoint point(0, 0);
        first[i].GetCurrentCenterPoint(point);
        ptReference = CPoint(std::max(ptReference.x, point.x), std::max(ptReference.y, point.y));
    }
    rectFx = CRect(0, 0, ptReference.x - centre.x + size.cx, ptReference.y - centre.y + size.cy);
    // This needs the final reference, so it can't be merged into the loop above: a later piece
    // could still raise the maximum and shift those already measured.
    for (int i = 1; i < count; ++i) {
        CPoint point(0, 0);
        CSize extent(0, 0);
        first[i].GetCurrentCenterPoint(point);
        first[i].GetCurrentFrameSize(extent);
        rectFx.right = std::max(rectFx.right, ptReference.x - point.x + extent.cx);
        rectFx.bottom = std::max(rectFx.bottom, ptReference.y - point.y + extent.cy);
    }
    // Only an unset height offset is filled, and only if the first piece has a frame to measure.
    if (animation.GetHeightOffset() == 0) {
        CSize frame(0, 0);
        if (first->GetCurrentFrameSize(frame)) animation.m_heightOffset = frame.cy;
    }
}

void SetColorEffect(CVidCell* cells, int count, bool falseColor, uint8_t type, uint8_t range, uint32_t rgb,
                    uint8_t period) {
    // The range is checked before the kind of colouring, so a range past 15 does nothing even for
    // cells that are coloured as a whole.
    if (range > 15) return;
    if (!falseColor) {
        SetColorEffectWhole(cells, count, type, rgb, period);
        return;
    }
    for (int i = 0; i < count; ++i)
        animcolour::ApplyToRange(&cells[i], type, range, rgb, period);
}

void ClearColorEffects(CVidCell* cells, int count, bool falseColor, uint8_t range) {
    if (range > 15) return;
    if (!falseColor) {
        ClearColorEffectsWhole(cells, count);
        return;
    }
    for (int i = 0; i < count; ++i)
        animcolour::ClearRange(&cells[i], range);
}

void SetColorEffectWhole(CVidCell* cells, int count, uint8_t type, uint32_t rgb, uint8_t period) {
    for (int i = 0; i < count; ++i)
        animcolour::ApplyToWhole(&cells[i], type, rgb, period);
}

void ClearColorEffectsWhole(CVidCell* cells, int count) {
    for (int i = 0; i < count; ++i)
        animcolour::ClearWhole(&cells[i]);
}

// A null colour array is allowed and gives each range colour 0.
void FillPalette(CVidPalette& palette, const uint8_t* colors) {
    CVidBitmap spare;
    CVidBitmap& gradients = CVanGame::RangeGradients(spare);
    for (uint16_t range = 0; range < CGameAnimationType::COLOR_COUNT; ++range)
        palette.SetRange(range, colors != nullptr ? colors[range] : 0, gradients);
}

void FrameAdvance(CVidCell* first, int count) {
    for (int i = 0; i < count; ++i)
        first[i].FrameAdvance();
}

void FrameBack(CVidCell* first, int count) {
    for (int i = 0; i < count; ++i) {
        // A piece already stepped back before its first frame wraps into its cycle first.
        CGameAnimationType::BringFrameIntoCycle(&first[i]);
        first[i].m_currentFrame = static_cast<int16_t>(first[i].m_currentFrame - 1);
    }
}

void FrameSet(CVidCell* first, int count, uint16_t frame) {
    for (int i = 0; i < count; ++i)
        first[i].FrameSet(frame);
}

void SequenceSet(CVidCell* first, int count, uint16_t cycle) {
    for (int i = 0; i < count; ++i)
        first[i].SequenceSet(cycle);
}

// Scales the low 15 bits of the draw to the first piece's current cycle: length 10 and a draw of
// 16384 give 163840 >> 15 = 5. The result stays below the length, and an empty cycle gives 0. The
// cycle must be set beforehand.
uint16_t RandomFrame(CVidCell* first, int random) {
    const int length = first->GetSequenceLength(first->m_currentSequence);
    return static_cast<uint16_t>((length * (random & 0x7FFF)) >> 15);
}

void ApplyPalette(CVidBitmap& bitmap, CVidCell* cell, tagRGBQUAD* colours) {
    CResBitmap* res = bitmap.GetRes();
    // Demand comes before the queries for table and count, and a cell whose replacement has no
    // colours keeps its own palette.
    if (cell == nullptr || res == nullptr || res->Demand() == nullptr || res->GetColorTable() == nullptr ||
        res->GetColorCount() <= 0)
        return;
    const int count = std::min(256, res->GetColorCount());
    // The array is reused from piece to piece, so the entries past a short table are zeroed rather
    // than left with earlier colours.
    std::fill(colours, colours + 256, tagRGBQUAD{});
    std::copy_n(res->GetColorTable(), count, colours);
    cell->SetPalette(colours, 256, CVidPalette::TYPE_RESOURCE);
}

namespace {

// Whether two rectangles share an area: the bounds reach into the visible part.
bool Meets(const CRect& bounds, const CRect& visible) {
    if (!(bounds.right > visible.left && bounds.left <= visible.right && bounds.bottom > visible.top &&
          bounds.top <= visible.bottom))
        return false;
    // This also turns away empty rectangles: bounds with left and right both 5 pass the test above
    // against 0 to 10, but 5 < 5 fails here.
    return std::max(bounds.left, visible.left) < std::min(bounds.right, visible.right) &&
           std::max(bounds.top, visible.top) < std::min(bounds.bottom, visible.bottom);
}

} // namespace

void DrawPieces(CGameAnimationType& animation, const CPiecePass& pass, CVidCell* first, int count) {
    if (pass.view == nullptr || first == nullptr) return;
    const CPoint position(pass.ptPos.x, pass.ptPos.y + pass.posZ);
    for (int i = 0; i < count; ++i) {
        CVidCell* piece = &first[i];
        CPoint centre(0, 0);
        CSize size(0, 0);
        piece->GetCurrentCenterPoint(centre);
        piece->GetCurrentFrameSize(size);
        CRect rect(0, 0, size.cx, size.cy);
        CRect bounds;
        animation.CalculateGCBoundsRect(bounds, pass.ptPos, centre, pass.posZ, size.cx, size.cy);
        // A null visible rectangle means that no piece is skipped. The test stands before FXPrep
        // and FXLock, so a skipped piece leaves nothing to unlock.
        if (pass.visible != nullptr && !Meets(bounds, *pass.visible)) continue;
        uint32_t flags = pass.flags;
        pass.view->FXPrep(rect, flags, position, centre);
        // A failed lock drops this piece alone; its palette and tint have not been touched yet.
        if (!pass.view->FXLock(rect, flags)) continue;
        if (pass.palette != nullptr && pass.colours != nullptr) ApplyPalette(*pass.palette, piece, pass.colours);
        // The tint is stored in the cell, so the old value is kept and put back after the render.
        // Otherwise the next pass would darken an already darkened colour.
        const uint32_t own = piece->GetTintColor();
        if (pass.combineTint) piece->SetTintColor(CGameAnimationType::DarkenTint(own, pass.tintColor));
        pass.view->FXRender(piece, centre.x, centre.y, flags, pass.level);
        if (pass.combineTint) piece->SetTintColor(own);
        pass.view->FXRenderClippingPolys(position.x, position.y - pass.posZ, pass.posZ, centre, bounds,
                                         static_cast<uint8_t>(pass.coverFlag), flags);
        if (pass.fillOnUnlock != 0) {
            const CRect filled = rect;
            pass.view->FXUnlock(flags, &filled, CPoint(position.x + centre.x, position.y + centre.y));
        } else {
            pass.view->FXUnlock(flags, nullptr, CPoint(0, 0));
        }
        pass.view->FXBltFrom(rect, position.x, position.y, centre.x, centre.y, flags);
    }
}

// Finds the run by the animation's dynamic type. An animation of another type, or one with no
// current cell, gives 0 and a null first cell, so a loop over the count does nothing.
int ShownPieces(CGameAnimationType& animation, CVidCell*& first) {
    first = nullptr;
    if (auto* multi = dynamic_cast<CGameAnimationTypeMonsterMulti*>(&animation)) {
        first = multi->m_currentVidCell;
        return first != nullptr ? multi->m_quadrants : 0;
    }
    if (auto* multiNew = dynamic_cast<CGameAnimationTypeMonsterMultiNew*>(&animation)) {
        first = multiNew->m_currentVidCell;
        return first != nullptr ? multiNew->m_quadrants : 0;
    }
    if (auto* quadrant = dynamic_cast<CGameAnimationTypeMonsterQuadrant*>(&animation)) {
        first = quadrant->m_currentVidCell;
        return first != nullptr ? quadrant->m_quadrants : 0;
    }
    return 0;
}

} // namespace animpieces
