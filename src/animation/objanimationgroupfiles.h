// What the monsters drawn from two or three group files with east files share (the older monster
// layout and the large monsters of 8 and 16 directions): the files prefix + "G1".."G3" and their
// "E" files (bound only while MIRROR_BAM is 0), a false-colour palette of the body ranges, the
// current file, cycle group and facing, frame stepping, the colour operations on the body cells,
// the effect rectangle, the walking sound of a described prefix and the drawing through the area
// view. A class gives its sequence table, its facing rule and its own sounds. Main thread only.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "animation/objanimation.h"
#include "core/strcore.h"
#include "video/QuVidCell.h"
#include "video/QuVidPal.h"

class CGameAnimationTypeGroupFiles : public CGameAnimationType {
  public:
    // The random source of start frames and sound variants (rand; tests script it).
    static inline int (*RANDOM)() = &rand;
    static constexpr uint8_t EXTEND_DIRECTION = 9;
    // The transparent colour: a shadow entry of this colour draws nothing.
    static constexpr uint32_t CLEAR_COLOUR = 0x00FF00;
    static constexpr uint32_t FLAG_OPAQUE = 0x1;
    static constexpr uint32_t FLAG_TRANSLUCENT = 0x2;
    static constexpr uint32_t FLAG_SHADOWED = 0x4;

    ~CGameAnimationTypeGroupFiles() override = default;

    bool IsBeginningOfSequence() const override { return m_currentVidCell->m_currentFrame == 0; }
    bool IsEndOfSequence() const override { return m_currentVidCell->IsEndOfSequence(); }
    bool IsEndOfTwitchSequence() const override { return m_currentVidCell->IsEndOfTwitchSequence(); }
    void IncrementFrame() override { m_currentVidCell->FrameAdvance(); }
    // One frame back without a bound (0 becomes -1, the last frame when drawn).
    void DecrementFrame() override;
    bool GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const override;
    // The current cell's file in body, the others empty.
    bool GetCurrentResRef(CString& body, CString& weapon, CString& shield, CString& helmet) const override;
    CString GetBaseResRef() const override { return m_resRef; }
    bool IsFalseColor() const override { return m_bFalseColor != 0; }
    bool IsMirroring() const override {
        return MIRROR_BAM != 0 && m_currentBamDirection > static_cast<int16_t>(m_extendDirection);
    }
    // The palette of the body (layer 0) of a false-colour monster; null otherwise.
    CVidPalette* GetAnimationPalette(uint8_t layer) override;
    // The file, group and start frame of the sequence by the class's table; waking stands at -1.
    int16_t SetSequence(int16_t sequence) override;
    // Eight cycles a group: the west file's 8 x group + facing / 2 up to m_extendDirection, above
    // it the east file's same cycle or, mirroring, the west's 8 x group + ((17 - f) mod 16) / 2.
    void ChangeDirection(int16_t direction) override;

    // -- Colours of the body ranges 0-15 on the west cells and, without mirroring, the east ones.
    void SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) override;
    void SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) override;
    void ClearColorEffects(uint8_t range) override;
    void ClearColorEffectsAll() override;
    void SetColorRange(int slot, uint8_t range) override;
    void SetColorRangeAll(uint8_t range) override;

    void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int posZ) override;
    void Render(CVantorix* view, CVidMode* mode, const CRect& rectFx, const CPoint& ptPos, const CPoint& ptReference,
                uint32_t renderFlags, uint32_t tintColor, const CRect& rectGCBounds, int coverFlag, int fillOnUnlock,
                int posZ, uint8_t transparency, CGameSprite* sprite) override;

    CString m_resRef;
    CVidCell* m_currentVidCell;
    CVidCell* m_currentVidCellBase;
    CVidCell* m_currentVidCellExtend;
    CVidCell m_g1VidCellBase, m_g1VidCellExtend, m_g2VidCellBase, m_g2VidCellExtend, m_g3VidCellBase, m_g3VidCellExtend;
    CVidPalette m_palette{CVidPalette::TYPE_RANGE};
    uint16_t m_currentBamSequence = 1;
    int16_t m_currentBamDirection = 0;
    int32_t m_bFalseColor = 1;
    int32_t m_bTranslucent = 0;
    uint8_t m_extendDirection = EXTEND_DIRECTION;

    tagRGBQUAD m_newColours[256] = {};

  protected:
    // One row of a sequence table: file 0 keeps the current one, else 1..3; random asks a random
    // start when the file and group were not in force before.
    struct CSequenceRow {
        int file;
        uint16_t group;
        bool random;
        int16_t shown;
    };
    // A class with files files (2 or 3).
    explicit CGameAnimationTypeGroupFiles(int files);
    virtual CSequenceRow RowOf(int16_t sequence) const = 0;
    // Whether a colour effect of a kind other than 0 on a monster without false colours changes
    // its resource palette (the large eight-direction monster has no such effect).
    virtual bool TakesPaletteEffects() const { return true; }
    // Binds the files to the prefix, fills and hands out the palette of a false-colour monster and,
    // while mirroring, hides the shadows; then turns to the facing in group 1 of G1.
    void BindFiles(const uint8_t* colours, uint16_t facing);
    // The end of construction, once the description or the built-in row of the id is in: the
    // speed by the game's table, the sound table (the prefix unless described), the ellipse, the
    // facing (0..15) and the files (BindFiles).
    void SettleAndBind(uint16_t id, const uint8_t* colours, uint16_t facing);
    // The cells the colours reach; their number.
    int ColourCells(CVidCell* (&cells)[6]);
    // The walking sound of a described prefix: "-" and "*" none, else the prefix with its counted
    // variants (a count of 0 always takes 'a'). Null when the monster has no described prefix.
    const char* DescribedWalk(char* out) const;
    // Whether the monster is drawn translucent, and the level handed to the view.
    virtual bool Translucent(uint8_t transparency) const { return transparency != 0; }
    virtual int TranslucentLevelOf(uint8_t transparency) const { return transparency; }
    void SetFile(int file);
    CVidCell* BaseOf(int file) {
        return file == 1 ? &m_g1VidCellBase : file == 2 ? &m_g2VidCellBase : &m_g3VidCellBase;
    }
    CVidCell* ExtendOf(int file) {
        return file == 1 ? &m_g1VidCellExtend : file == 2 ? &m_g2VidCellExtend : &m_g3VidCellExtend;
    }

    int m_files;
};
