// The monsters too large for one picture: every picture is cut into pieces, one BAM file per
// piece, and all pieces of a group show the same cycle and frame and are drawn one after another
// at the same place, each in a pass of its own. Three classes of the family 0x1000:
// - CGameAnimationTypeMonsterMulti (0x1200, 0x1400-0x1FFF): five groups G1..G5 of cycle blocks
//   of nine facings, optionally split into one file per piece, block and facing, with a
//   replacement palette per group; pieces outside the view are not drawn.
// - CGameAnimationTypeMonsterMultiNew (0x1300-0x13FF): two groups of up to seven blocks, split
//   into one file per piece and block, with false colour, translucency and the brightest,
//   multiply and light-source modes.
// - CGameAnimationTypeMonsterQuadrant (0x1000-0x11FF): three groups of sixteen facings, east
//   files or mirroring past its own limit.
// The piece cells of each class are one owned array; the group pointers point into it. No class
// draws an outline. A description's quadrants value that is 0 in its 8 bits reads as 1, so every
// group has a first piece. Main thread only.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "animation/objanimation.h"
#include "core/strcore.h"
#include "video/QuVidCell.h"
#include "video/QuVidMosaic.h"
#include "video/QuVidPal.h"

class CVantorix;

namespace animpieces {

// The piece count a description value gives: its low 8 bits, and 1 for 0.
uint8_t PieceCount(int32_t value);
// A nonzero palette phase for one group's pieces.
int64_t GroupPhase(int random);
// Gives every piece of a group the phase.
void SetPhase(CVidCell* first, int count, int64_t phase);

// The rectangle of the pieces with every centre on one reference point (the largest centre),
// at the origin; the height offset becomes the first piece's frame height when none is set.
void PieceFxRect(CGameAnimationType& animation, CVidCell* first, int count, CRect& rectFx, CPoint& ptReference);

// The colour operations on a run of cells: with false colour on a range of their palette, else
// over the whole cell (the range only refuses values above 15).
void SetColorEffect(CVidCell* cells, int count, bool falseColor, uint8_t type, uint8_t range, uint32_t rgb,
                    uint8_t period);
void ClearColorEffects(CVidCell* cells, int count, bool falseColor, uint8_t range);
void SetColorEffectWhole(CVidCell* cells, int count, uint8_t type, uint32_t rgb, uint8_t period);
void ClearColorEffectsWhole(CVidCell* cells, int count);
// Fills ranges 0..6 of the palette from the colour bytes and the game's gradients.
void FillPalette(CVidPalette& palette, const uint8_t* colors);

// Frame stepping of a group: every piece at once.
void FrameAdvance(CVidCell* first, int count);
void FrameBack(CVidCell* first, int count);
void FrameSet(CVidCell* first, int count, uint16_t frame);
void SequenceSet(CVidCell* first, int count, uint16_t cycle);
// A random start frame in the first piece's current cycle: (length x random) >> 15.
uint16_t RandomFrame(CVidCell* first, int random);

// Gives the cell the bitmap's colours (at most 256, into the caller's buffer of 256, which must
// outlive the cell's use) when it is bound, read and has a colour table; else nothing.
void ApplyPalette(CVidBitmap& bitmap, CVidCell* cell, tagRGBQUAD* colours);

// One draw of a group: what every piece's pass shares.
struct CPiecePass {
    CVantorix* view = nullptr;
    CPoint ptPos;
    int posZ = 0;
    uint32_t flags = 0;
    uint32_t tintColor = 0xFFFFFF;
    bool combineTint = true; // the caller's tint darkens each piece's own while it is drawn
    int coverFlag = 0;
    int fillOnUnlock = 0;
    int level = 0;                  // the draw transparency
    CVidBitmap* palette = nullptr;  // replaced colours, when set
    tagRGBQUAD* colours = nullptr;  // the buffer of 256 the replaced colours live in
    const CRect* visible = nullptr; // pieces whose bounds miss it are skipped
};
// Draws the pieces first to last, each in a pass of its own: prepare, lock (a failed lock skips
// that piece), the tint and palette, render, the walls cut out by the piece's bounds, unlock and
// the blit to the screen. Missing piece files draw nothing while their sisters draw.
void DrawPieces(CGameAnimationType& animation, const CPiecePass& pass, CVidCell* first, int count);

// The pieces an animation shows now: their count and, through first, the first of them (the
// others follow it) for the three classes drawn in pieces; 0 for any other animation.
int ShownPieces(CGameAnimationType& animation, CVidCell*& first);

} // namespace animpieces

class CGameAnimationTypeMonsterMulti : public CGameAnimationType {
  public:
    static constexpr int GROUPS = 5;
    static constexpr uint8_t EXTEND_DIRECTION = 8;
    static inline int (*RANDOM)() = &rand;

    CGameAnimationTypeMonsterMulti(uint16_t id, const uint8_t* colors, uint16_t facing);
    ~CGameAnimationTypeMonsterMulti() override = default;

    int GetPathSmooth() const override { return 1; }
    bool IsFalseColor() const override { return m_bFalseColor != 0; }
    int GetCastHeight() const override;
    void GetCastingOffset(CPoint& point) const override;
    const char* GetSndWalk(char* buffer, int16_t terrain) const override;
    const char* GetSndReady(char* /*buffer*/) const override { return ""; }
    CString GetBaseResRef() const override { return m_resRef; }

    void SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) override;
    void ClearColorEffects(uint8_t range) override;
    void SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) override;
    void ClearColorEffectsAll() override;
    void SetColorRange(int /*slot*/, uint8_t /*range*/) override {}
    void SetColorRangeAll(uint8_t /*range*/) override {}

    int16_t SetSequence(int16_t sequence) override;
    void ChangeDirection(int16_t direction) override;
    bool IsMirroring() const override { return m_currentBamDirection > static_cast<int16_t>(m_extendDirection); }
    void IncrementFrame() override { animpieces::FrameAdvance(m_currentVidCell, m_quadrants); }
    void DecrementFrame() override { animpieces::FrameBack(m_currentVidCell, m_quadrants); }
    bool IsBeginningOfSequence() const override { return m_currentVidCell->m_currentFrame == 0; }
    bool IsEndOfSequence() const override { return m_currentVidCell->IsEndOfSequence(); }
    bool IsEndOfTwitchSequence() const override { return m_currentVidCell->IsEndOfTwitchSequence(); }
    bool GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const override;
    bool GetCurrentResRef(CString& body, CString& weapon, CString& shield, CString& helmet) const override;

    void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int posZ) override;
    void CalculateFxRectMax(CRect& rectFx, CPoint& ptReference, int posZ) override {
        CalculateFxRect(rectFx, ptReference, posZ);
    }
    void Render(CVantorix* view, CVidMode* mode, const CRect& rectFx, const CPoint& ptPos, const CPoint& ptReference,
                uint32_t renderFlags, uint32_t tintColor, const CRect& rectGCBounds, int coverFlag, int fillOnUnlock,
                int posZ, uint8_t transparency, CGameSprite* sprite) override;

    void Marshal(uint8_t** text, uint32_t* length) override;
    bool Unmarshal(const CResRef& name) override;
    using CGameAnimationType::Unmarshal;

    // The first piece of group 1..5.
    CVidCell* Group(int group) const { return &m_cells[static_cast<size_t>(group - 1) * m_quadrants]; }

    CString m_resRef;
    CVidCell* m_currentVidCell = nullptr;
    CVidCell* m_currentVidCellBase = nullptr;
    std::unique_ptr<CVidCell[]> m_cells; // GROUPS x m_quadrants, G1's pieces first
    CVidCell* m_g1VidCells = nullptr;
    CVidCell* m_g2VidCells = nullptr;
    CVidCell* m_g3VidCells = nullptr;
    CVidCell* m_g4VidCells = nullptr;
    CVidCell* m_g5VidCells = nullptr;
    CVidPalette m_palette{CVidPalette::TYPE_RANGE};
    uint16_t m_currentBamSequence = 0;
    int16_t m_currentBamDirection = 0;
    CVidBitmap* m_currentPalette = nullptr;
    int32_t m_bFalseColor = 0;
    CVidBitmap m_palettes[GROUPS];
    uint8_t m_extendDirection = EXTEND_DIRECTION;
    uint8_t m_quadrants = 1;
    int32_t m_bDoubleBlit = 0;
    int32_t m_bSplitBams = 0;
    char m_splitBlock = '0';
    char m_splitFacing = '0';
    int64_t m_phases[GROUPS] = {};
    tagRGBQUAD m_newColours[256] = {};

  private:
    void ApplyBuiltInRow(uint16_t id);
    // Binds the pieces of group 1..5 to their split files of the current block and facing.
    void BindSplit(int group);
    int GroupOf(const CVidCell* first) const;
};

class CGameAnimationTypeMonsterMultiNew : public CGameAnimationType {
  public:
    static constexpr uint16_t SEQ_MOVE_BAM = 0, SEQ_READY_BAM = 1, SEQ_HEADTURN_BAM = 2, SEQ_DAMAGE_BAM = 3,
                              SEQ_DIE1_BAM = 4, SEQ_TWITCH_BAM = 5;
    static constexpr char SEQ_MOVE_SPLIT = '1', SEQ_READY_SPLIT = 0, SEQ_HEADTURN_SPLIT = '2', SEQ_DAMAGE_SPLIT = '3',
                          SEQ_DIE1_SPLIT = '4', SEQ_TWITCH_SPLIT = '5';
    static constexpr uint16_t SEQ_ATTACK1_BAM = 0, SEQ_ATTACK2_BAM = 1, SEQ_ATTACK3_BAM = 2, SEQ_SHOOT1_BAM = 3,
                              SEQ_SHOOT2_BAM = 4, SEQ_CONJURE_BAM = 5, SEQ_CAST_BAM = 6;
    static constexpr char SEQ_ATTACK1_SPLIT = 0, SEQ_ATTACK2_SPLIT = '1', SEQ_ATTACK3_SPLIT = '2',
                          SEQ_SHOOT1_SPLIT = '3', SEQ_SHOOT2_SPLIT = '4', SEQ_CONJURE_SPLIT = '5', SEQ_CAST_SPLIT = '6';
    static constexpr uint8_t EXTEND_DIRECTION = 8;
    static inline int (*RANDOM)() = &rand;

    CGameAnimationTypeMonsterMultiNew(uint16_t id, const uint8_t* colors, uint16_t facing);
    ~CGameAnimationTypeMonsterMultiNew() override = default;

    bool CanLieDown() const override { return (m_bCanLieDown & 0xFF) != 0; }
    bool DetectedByInfravision() const override { return m_bDetectedByInfravision != 0; }
    int GetPathSmooth() const override { return m_bPathSmooth; }
    bool IsFalseColor() const override { return m_bFalseColor != 0; }
    CVidPalette* GetAnimationPalette(uint8_t layer) override {
        return layer == RANGE_BODY && m_bFalseColor != 0 ? &m_palette : nullptr;
    }
    void GetAnimationResRef(CString& out, uint8_t layer) override { out = layer == 0 ? m_resRef : CString(); }
    CString GetBaseResRef() const override { return m_resRef; }
    const char* GetSndWalk(char* buffer, int16_t terrain) const override;
    const char* GetSndReady(char* /*buffer*/) const override { return ""; }

    void SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) override;
    void ClearColorEffects(uint8_t range) override;
    void SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) override;
    void ClearColorEffectsAll() override;
    void SetColorRange(int slot, uint8_t range) override;
    void SetColorRangeAll(uint8_t range) override;

    int16_t SetSequence(int16_t sequence) override;
    void ChangeDirection(int16_t direction) override;
    bool IsMirroring() const override { return m_currentBamDirection > static_cast<int16_t>(m_extendDirection); }
    void IncrementFrame() override { animpieces::FrameAdvance(m_currentVidCell, m_quadrants); }
    void DecrementFrame() override { animpieces::FrameBack(m_currentVidCell, m_quadrants); }
    bool IsBeginningOfSequence() const override { return m_currentVidCell->m_currentFrame == 0; }
    bool IsEndOfSequence() const override { return m_currentVidCell->IsEndOfSequence(); }
    bool IsEndOfTwitchSequence() const override { return m_currentVidCell->IsEndOfTwitchSequence(); }
    bool GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const override;
    bool GetCurrentResRef(CString& body, CString& weapon, CString& shield, CString& helmet) const override;

    void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int /*posZ*/) override {
        animpieces::PieceFxRect(*this, m_currentVidCell, m_quadrants, rectFx, ptReference);
    }
    void CalculateFxRectMax(CRect& rectFx, CPoint& ptReference, int /*posZ*/) override {
        rectFx = CRect(0, 0, 1024, 1024);
        ptReference = CPoint(512, 512);
    }
    void Render(CVantorix* view, CVidMode* mode, const CRect& rectFx, const CPoint& ptPos, const CPoint& ptReference,
                uint32_t renderFlags, uint32_t tintColor, const CRect& rectGCBounds, int coverFlag, int fillOnUnlock,
                int posZ, uint8_t transparency, CGameSprite* sprite) override;

    void Marshal(uint8_t** text, uint32_t* length) override;
    bool Unmarshal(const CResRef& name) override;
    using CGameAnimationType::Unmarshal;

    CString m_resRef;
    CVidCell* m_currentVidCell = nullptr;
    CVidCell* m_currentVidCellBase = nullptr;
    std::unique_ptr<CVidCell[]> m_cells; // 2 x m_quadrants, G1's pieces first
    CVidCell* m_g1VidCells = nullptr;
    CVidCell* m_g2VidCells = nullptr;
    CVidPalette m_palette{CVidPalette::TYPE_RANGE};
    uint16_t m_currentBamSequence = SEQ_READY_BAM;
    int16_t m_currentBamDirection = 0;
    uint16_t m_currentShootSequence = SEQ_SHOOT1_BAM;
    int32_t m_bFalseColor = 1;
    uint8_t m_extendDirection = EXTEND_DIRECTION;
    uint8_t m_quadrants = 1;
    int32_t m_bSplitBams = 0;
    char m_splitBlock = 0;
    int32_t m_bTranslucent = 0;
    uint8_t m_bDetectedByInfravision = 1;
    int32_t m_bCanLieDown = 1;
    int32_t m_bPathSmooth = 0;
    char m_currentShootSplit = SEQ_SHOOT1_SPLIT;
    tagRGBQUAD m_newColours[256] = {};

  private:
    void BindGroup(CVidCell* first, const char* code, char split);
};

class CGameAnimationTypeMonsterQuadrant : public CGameAnimationType {
  public:
    static constexpr uint16_t SEQ_MOVE_BAM = 0, SEQ_READY1_BAM = 0, SEQ_READY2_BAM = 1, SEQ_DAMAGE_BAM = 2,
                              SEQ_DIE1_BAM = 3, SEQ_DIE2_BAM = 4, SEQ_ATTACK1_BAM = 0, SEQ_ATTACK2_BAM = 1,
                              SEQ_ATTACK3_BAM = 2;
    static constexpr uint8_t DIR_N = 8, DIR_NNE = 9;
    // The draw flag of nearest-neighbour scaling.
    static constexpr uint32_t FLAG_NEAREST = 0x8000000;
    static inline int (*RANDOM)() = &rand;

    CGameAnimationTypeMonsterQuadrant(uint16_t id, const uint8_t* colors, uint16_t facing);
    ~CGameAnimationTypeMonsterQuadrant() override = default;

    // Within the family 0x1000: false for the quadrant ids; true for the newer multi-piece ids.
    static bool NewSupport(uint16_t id) { return (id & 0x0E00) != 0; }
    static bool StandardMonsterSupport(uint16_t id) { return (id & 0x0F00) == 0x300; }

    int GetPathSmooth() const override { return m_bPathSmooth; }
    bool IsFalseColor() const override { return m_bFalseColor != 0; }
    CVidPalette* GetAnimationPalette(uint8_t layer) override {
        return layer == RANGE_BODY && m_bFalseColor != 0 ? &m_palette : nullptr;
    }
    void GetAnimationResRef(CString& out, uint8_t layer) override { out = layer == 0 ? m_resRef : CString(); }
    CString GetBaseResRef() const override { return m_resRef; }
    const char* GetSndWalk(char* buffer, int16_t terrain) const override;
    const char* GetSndReady(char* buffer) const override;

    void SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) override;
    void ClearColorEffects(uint8_t range) override;
    void SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) override;
    void ClearColorEffectsAll() override;
    void SetColorRange(int slot, uint8_t range) override;
    void SetColorRangeAll(uint8_t range) override;

    int16_t SetSequence(int16_t sequence) override;
    void ChangeDirection(int16_t direction) override;
    bool IsMirroring() const override;
    void IncrementFrame() override { animpieces::FrameAdvance(m_currentVidCell, m_quadrants); }
    void DecrementFrame() override { animpieces::FrameBack(m_currentVidCell, m_quadrants); }
    bool IsBeginningOfSequence() const override { return m_currentVidCell->m_currentFrame == 0; }
    bool IsEndOfSequence() const override { return m_currentVidCell->IsEndOfSequence(); }
    bool IsEndOfTwitchSequence() const override { return m_currentVidCell->IsEndOfTwitchSequence(); }
    bool GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const override;
    bool GetCurrentResRef(CString& body, CString& weapon, CString& shield, CString& helmet) const override;

    void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int /*posZ*/) override {
        animpieces::PieceFxRect(*this, m_currentVidCell, m_quadrants, rectFx, ptReference);
    }
    void CalculateFxRectMax(CRect& rectFx, CPoint& ptReference, int /*posZ*/) override {
        rectFx = CRect(0, 0, 1024, 1024);
        ptReference = CPoint(512, 512);
    }
    void CalculateGCBoundsRect(CRect& rect, const CPoint& ptPos, const CPoint& ptReference, int posZ, int fxWidth,
                               int fxHeight) override;
    void Render(CVantorix* view, CVidMode* mode, const CRect& rectFx, const CPoint& ptPos, const CPoint& ptReference,
                uint32_t renderFlags, uint32_t tintColor, const CRect& rectGCBounds, int coverFlag, int fillOnUnlock,
                int posZ, uint8_t transparency, CGameSprite* sprite) override;

    void Marshal(uint8_t** text, uint32_t* length) override;
    bool Unmarshal(const CResRef& name) override;
    using CGameAnimationType::Unmarshal;

    // Whether the east pieces exist (and are drawn for the facings past the limit).
    bool EastPieces() const { return m_eastCells != nullptr; }

    CString m_resRef;
    CVidCell* m_currentVidCell = nullptr;
    CVidCell* m_currentVidCellBase = nullptr;
    std::unique_ptr<CVidCell[]> m_cells; // 3 x m_quadrants: G1, G2, G3
    CVidCell* m_g1VidCells = nullptr;
    CVidCell* m_g2VidCells = nullptr;
    CVidCell* m_g3VidCells = nullptr;
    CVidCell* m_currentVidCellExtend = nullptr;
    std::unique_ptr<CVidCell[]> m_eastCells; // G1E, G2E, G3E; null without east files
    CVidCell* m_g1VidCellsExtend = nullptr;
    CVidCell* m_g2VidCellsExtend = nullptr;
    CVidCell* m_g3VidCellsExtend = nullptr;
    CVidPalette m_palette{CVidPalette::TYPE_RANGE};
    uint16_t m_currentBamSequence = SEQ_READY2_BAM;
    int16_t m_currentBamDirection = 0;
    int32_t m_bFalseColor = 1;
    uint8_t m_extendDirectionTest = DIR_NNE;
    uint8_t m_quadrants = 1;
    int32_t m_bCaster = 0;
    int32_t m_bExtendDirection = 1;
    int32_t m_bPathSmooth = 0;
    tagRGBQUAD m_newColours[256] = {};

  private:
    // Sets the groups of the sequence: 1, 2 or 3.
    void ChooseGroup(int group);
    bool EastInUse() const { return m_bExtendDirection != 0 && MIRROR_BAM == 0 && m_eastCells != nullptr; }
};
