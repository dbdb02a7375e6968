// The group-file monsters in play: sequences by the class's table, facings, frames, colours, the
// effect rectangle and the drawing.
#include "animation/objanimationcolour.h"
#include "animation/objanimationgroupfiles.h"

#include <cstring>

#include "animation/objanimation_sequences.h"
#include "app/ckorvanquorin.h"
#include "area/vantorix.h"
#include "game/vangame.h"

namespace {
constexpr int MIRROR_CONSTANT = 17;
} // namespace

// The cell pointers start on file 1, so they are valid before BindFiles runs. The file count must
// be 1 to 3, since BindFiles has three codes and the cell arrays hold six entries.
CGameAnimationTypeGroupFiles::CGameAnimationTypeGroupFiles(int files)
    : m_currentVidCell(&m_g1VidCellBase), m_currentVidCellBase(&m_g1VidCellBase),
      m_currentVidCellExtend(&m_g1VidCellExtend), m_files(files) {
    m_sndWalkFreq = -1;
    m_bNewPalette = 0;
    SetNeckOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);
}

// Expects m_resRef and m_bFalseColor to be settled already. It names the cells, colours them,
// deals with the shadow and finally selects the starting facing.
void CGameAnimationTypeGroupFiles::BindFiles(const uint8_t* colours, uint16_t facing) {
    static const char* const CODES[3] = {"G1", "G2", "G3"};
    for (int file = 1; file <= m_files; ++file) {
        BaseOf(file)->SetResRef(CResRef(m_resRef + CODES[file - 1]));
        // Without mirroring, the remaining facings come from a second file with an added E: a
        // resref of ABCD gives ABCDG2 and ABCDG2E.
        if (MIRROR_BAM == 0) ExtendOf(file)->SetResRef(CResRef(m_resRef + CODES[file - 1] + "E"));
    }
    m_currentVidCell = m_currentVidCellBase = &m_g1VidCellBase;
    m_currentVidCellExtend = &m_g1VidCellExtend;
    if (m_bFalseColor != 0) {
        CVidBitmap spare;
        // The spare bitmap is declared beside the reference so that it lives at least as long,
        // whichever bitmap the call hands back.
        CVidBitmap& gradients = CVanGame::RangeGradients(spare);
        for (uint16_t range = 0; range < COLOR_COUNT; ++range)
            m_palette.SetRange(range, colours != nullptr ? colours[range] : 0, gradients);
        // Six entries are enough for three files with a base and an extend cell each.
        CVidCell* cells[6] = {};
        const int count = ColourCells(cells);
        for (int i = 0; i < count; ++i)
            cells[i]->SetPalette(m_palette);
    }
    m_currentBamSequence = 1;
    m_extendDirection = EXTEND_DIRECTION;
    // In the mirrored layout the shadow is taken out in one of two ways: false-coloured creatures
    // get a clear shadow entry in their palette, the others have it disabled in each base cell.
    if (MIRROR_BAM != 0) {
        if (m_bFalseColor != 0) {
            m_palette.SetPaletteEntry(CVidPalette::SHADOW_ENTRY, CLEAR_COLOUR);
        } else {
            for (int file = 1; file <= m_files; ++file)
                BaseOf(file)->m_shadowEnabled = 0;
        }
    }
    // This comes last because it reads the cell pointers, the group and the extend direction set
    // above.
    ChangeDirection(static_cast<int16_t>(facing & 0xF));
}

// Fills the array from the front and returns how many entries are valid: one per file when
// mirroring, otherwise two. Callers must stop at that count, as the rest stay null.
int CGameAnimationTypeGroupFiles::ColourCells(CVidCell* (&cells)[6]) {
    int count = 0;
    for (int file = 1; file <= m_files; ++file) {
        cells[count++] = BaseOf(file);
        if (MIRROR_BAM == 0) cells[count++] = ExtendOf(file);
    }
    return count;
}

void CGameAnimationTypeGroupFiles::SetFile(int file) {
    // A number out of range leaves the current file in place. After a valid one, m_currentVidCell
    // still points into the old file until ChangeDirection is called.
    if (file < 1 || file > m_files) return;
    m_currentVidCellBase = BaseOf(file);
    m_currentVidCellExtend = ExtendOf(file);
}

// The row from RowOf supplies the file, the group, the reported sequence and whether to start on a
// random frame. File 0 means that the current file and group stay.
int16_t CGameAnimationTypeGroupFiles::SetSequence(int16_t sequence) {
    const CSequenceRow row = RowOf(sequence);
    // This has to be worked out before SetFile and the group change below, after which the
    // comparison would match for every row that names a valid file.
    const bool inForce =
        (row.file == 0 || m_currentVidCellBase == BaseOf(row.file)) && m_currentBamSequence == row.group;
    if (row.file != 0) {
        SetFile(row.file);
        m_currentBamSequence = row.group;
    }
    ChangeDirection(m_currentBamDirection);
    uint16_t start = 0;
    // Only a newly entered sequence starts at random; asking again for the one in force restarts
    // it at frame 0.
    if (row.random && !inForce) {
        const int length = m_currentVidCell->GetSequenceLength(m_currentVidCell->m_currentSequence) & 0xFFFF;
        // Scales a 15-bit draw to 0..length-1: with 10 frames a draw of 16384 gives 5 and the
        // largest, 32767, gives 9. An empty sequence gives 0.
        start = static_cast<uint16_t>((length * (RANDOM() & 0x7FFF)) >> 15);
    }
    m_currentVidCell->FrameSet(start);
    // The awake sequence is left one frame before its start, so the next step forward lands on the
    // start frame.
    if (row.shown == SEQ_AWAKE) DecrementFrame();
    m_currentSequence = row.shown;
    return row.shown;
}

// Must be called after each change of file or group, since it is what carries them over to
// m_currentVidCell. Both direction fields are set at once, so there is no gradual turn here.
void CGameAnimationTypeGroupFiles::ChangeDirection(int16_t direction) {
    m_currentBamDirection = static_cast<int16_t>(direction & 0xF);
    m_currentDirection = m_currentBamDirection;
    m_currentVidCell = TwoFileFacing(m_currentBamDirection, m_currentBamSequence, m_extendDirection, MIRROR_CONSTANT,
                                     m_currentVidCellBase, m_currentVidCellExtend);
}

void CGameAnimationTypeGroupFiles::DecrementFrame() {
    BringFrameIntoCycle(m_currentVidCell);
    // Nothing wraps after the subtraction, so a frame of 0 becomes -1.
    m_currentVidCell->m_currentFrame = static_cast<int16_t>(m_currentVidCell->m_currentFrame - 1);
}

// Needs m_resRef, which serves both as the fallback for the sound reference and as the stem of the
// file names.
void CGameAnimationTypeGroupFiles::SettleAndBind(uint16_t id, const uint8_t* colours, uint16_t facing) {
    TakeAnimationSpeed(id);
    if (!m_soundRef.IsValid()) m_soundRef = CResRef(m_resRef);
    CalculateEllipseRect();
    m_currentBamDirection = static_cast<int16_t>(facing & 0xF);
    BindFiles(colours, facing);
}

bool CGameAnimationTypeGroupFiles::GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const {
    // This is the sequence number inside the cell, not the game sequence kept in
    // m_currentSequence.
    sequence = static_cast<int16_t>(m_currentVidCell->m_currentSequence);
    frame = m_currentVidCell->m_currentFrame;
    return true;
}

bool CGameAnimationTypeGroupFiles::GetCurrentResRef(CString& body, CString& weapon, CString& shield,
                                                    CString& helmet) const {
    body = m_currentVidCell->GetResRef().GetResRefStr();
    // These monsters have no separate equipment layers here, so the three other names are cleared
    // rather than left with the caller's old text.
    weapon = shield = helmet = CString();
    return true;
}

CVidPalette* CGameAnimationTypeGroupFiles::GetAnimationPalette(uint8_t layer) {
    // The palette remains a member of this object, so the caller must not free it. Without false
    // colours there is none to offer, hence null.
    return layer == RANGE_BODY && m_bFalseColor != 0 ? &m_palette : nullptr;
}

// -- Colours.

void CGameAnimationTypeGroupFiles::SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) {
    if (range >= RANGE_WEAPON) return;
    // Without false colours, an effect of nonzero type passes only if the class takes palette
    // effects. Type 0 passes either way.
    if (m_bFalseColor == 0 && type != 0 && !TakesPaletteEffects()) return;
    CVidCell* cells[6] = {};
    const int count = ColourCells(cells);
    // Every bound cell gets the effect, not just the current one, so it stays in place when the
    // facing or file changes.
    for (int i = 0; i < count; ++i)
        animcolour::Apply(cells[i], m_bFalseColor != 0, type, range, rgb, period);
}

void CGameAnimationTypeGroupFiles::ClearColorEffects(uint8_t range) {
    if (range >= RANGE_WEAPON) return;
    CVidCell* cells[6] = {};
    const int count = ColourCells(cells);
    for (int i = 0; i < count; ++i)
        animcolour::Clear(cells[i], m_bFalseColor != 0, range);
}

void CGameAnimationTypeGroupFiles::SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) {
    // Each range goes through SetColorEffect, so its checks on range and false colour hold here
    // too.
    animcolour::ForBodyRanges(m_bFalseColor != 0, COLOR_COUNT,
                              [&](uint8_t range) { SetColorEffect(type, range, rgb, period); });
}

void CGameAnimationTypeGroupFiles::ClearColorEffectsAll() {
    animcolour::ForBodyRanges(m_bFalseColor != 0, COLOR_COUNT, [this](uint8_t range) { ClearColorEffects(range); });
}

void CGameAnimationTypeGroupFiles::SetColorRange(int slot, uint8_t range) {
    if (m_bFalseColor == 0 || slot < 0 || slot >= RANGE_WEAPON) return;
    CVidBitmap spare;
    CVidBitmap& gradients = CVanGame::RangeGradients(spare);
    m_palette.SetRange(static_cast<uint16_t>(slot), range, gradients);
}

void CGameAnimationTypeGroupFiles::SetColorRangeAll(uint8_t range) {
    if (m_bFalseColor == 0) return;
    for (int slot = 0; slot < COLOR_COUNT; ++slot)
        SetColorRange(slot, range);
}

// -- Sounds.

const char* CGameAnimationTypeGroupFiles::DescribedWalk(char* out) const {
    // Null means that the description names no sound and the caller has to choose; an empty string
    // is a definite answer, given for both "-" and "*".
    if (m_walkSound.IsEmpty()) return nullptr;
    if (strcmp(m_walkSound, "-") == 0 || strcmp(m_walkSound, "*") == 0) return "";
    if (m_walkRefCount != 0) return WalkVariant(out, m_walkSound, m_walkRefCount, RANDOM());
    // A name without counted variants always takes the first letter.
    WalkVariant(out, m_walkSound, 0, 0);
    // Index 6 is the letter after a six-character name, so WAL_09 would become WAL_09a. The buffer
    // must reach beyond that index.
    out[6] = 'a';
    return out;
}

// -- Rectangles and drawing.

void CGameAnimationTypeGroupFiles::CalculateFxRect(CRect& rectFx, CPoint& ptReference, int /*posZ*/) {
    // The rectangle starts at the origin with the size of the current frame, and the reference is
    // that frame's centre point. FinishFxRect then makes the last adjustments to both.
    CPoint centre(0, 0);
    CSize size(0, 0);
    m_currentVidCell->GetCurrentCenterPoint(centre);
    m_currentVidCell->GetCurrentFrameSize(size);
    ptReference = centre;
    rectFx = CRect(0, 0, size.cx, size.cy);
    FinishFxRect(m_currentVidCell, rectFx, ptReference);
}

void CGameAnimationTypeGroupFiles::Render(CVantorix* view, CVidMode* /*mode*/, const CRect& rectFx, const CPoint& ptPos,
                                          const CPoint& ptReference, uint32_t renderFlags, uint32_t tintColor,
                                          const CRect& rectGCBounds, int coverFlag, int fillOnUnlock, int posZ,
                                          uint8_t transparency, CGameSprite* sprite) {
    if (view == nullptr) return;
    CRect rect = rectFx;
    // The height moves the drawing position only: with y 300 and posZ -20 the creature is drawn at
    // 280.
    const CPoint position(ptPos.x, ptPos.y + posZ);
    uint32_t flags = renderFlags;
    const bool translucent = Translucent(transparency);
    if (MIRROR_BAM == 0) {
        // With separate files for the extended facings no mirror flag is needed, and the
        // background is copied in even for opaque creatures.
        flags |= CVantorix::FXPREP_COPYFROMBACK | FLAG_SHADOWED;
        if (translucent) flags |= FLAG_TRANSLUCENT;
    } else {
        if (IsMirroring()) flags |= CVantorix::MIRROR_FX;
        if (translucent)
            flags |= CVantorix::FXPREP_COPYFROMBACK | FLAG_TRANSLUCENT;
        else
            flags |= CVantorix::FXPREP_CLEARFILL | FLAG_OPAQUE;
    }
    view->FXPrep(rect, flags, position, ptReference);
    // Leaving here is harmless to the cell, as palette and tint are still untouched.
    if (!view->FXLock(rect, flags)) return;
    if (m_bNewPalette != 0) ApplyNewPalette(m_currentVidCell, m_newColours);
    // The cell's own tint is saved and put back after drawing. Otherwise the darkening would build
    // up from one draw to the next.
    const uint32_t tint = m_currentVidCell->GetTintColor();
    m_currentVidCell->SetTintColor(DarkenTint(tint, tintColor));
    view->FXRender(m_currentVidCell, ptReference.x, ptReference.y, flags, TranslucentLevelOf(transparency));
    m_currentVidCell->SetTintColor(tint);
    CRect bounds = rectGCBounds;
    // The clipping call gets the height separately, so it is taken out of the bounds: a top of 280
    // with posZ -20 becomes 300.
    bounds.top -= posZ;
    bounds.bottom -= posZ;
    view->FXRenderClippingPolys(ptPos.x, ptPos.y, posZ, ptReference, bounds, static_cast<uint8_t>(coverFlag), flags);
    FinishFxDraw(view, rect, position, ptReference, flags, fillOnUnlock, sprite);
}
