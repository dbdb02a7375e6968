// What the four simple animation types share (town static, ambient static, ambient creature and
// flying, each in its own header beside this one): one stepped and drawn cell, a false-colour
// palette of the body ranges, the current cycle group and facing, frame stepping and the end tests,
// the colour operations, the effect rectangle and the drawing through the area view's effect
// surface. A type names the cells its colours reach, the flags it draws with and whether the light
// darkens it and walls cut it.
#pragma once

#include <cstdint>

#include "animation/objanimation.h"
#include "core/strcore.h"
#include "video/QuVidCell.h"
#include "video/QuVidPal.h"

class CGameAnimationTypeSimple : public CGameAnimationType {
  public:
    // The random source of start frames, soaring and walking-sound variants (rand; tests script it).
    static int (*RANDOM)();
    // The draw flag bits the simple types add.
    static constexpr uint32_t FLAG_TRANSLUCENT = 0x2;
    static constexpr uint32_t FLAG_OPAQUE = 0x1;
    static constexpr uint32_t FLAG_SHADOWED = 0x4;
    // The colour of the transparent entry: a shadow entry of this colour draws nothing.
    static constexpr uint32_t CLEAR_COLOUR = 0x00FF00;

    ~CGameAnimationTypeSimple() override = default;

    bool IsBeginningOfSequence() const override { return m_currentVidCell->m_currentFrame == 0; }
    bool IsEndOfSequence() const override { return m_currentVidCell->IsEndOfSequence(); }
    bool IsEndOfTwitchSequence() const override { return m_currentVidCell->IsEndOfTwitchSequence(); }
    void IncrementFrame() override { m_currentVidCell->FrameAdvance(); }
    // One frame back; a frame below 0 wraps into the cycle first, drawn or not.
    void DecrementFrame() override;
    bool IsFalseColor() const override { return m_bFalseColor != 0; }

    // Colours of the body ranges 0-15; higher ranges change nothing. A false-colour animation
    // takes range affects; another tints its cells (kind 0) or adds a whole-palette affect.
    void SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) override;
    void SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) override;
    void ClearColorEffects(uint8_t range) override;
    void ClearColorEffectsAll() override;
    void SetColorRange(int slot, uint8_t range) override;
    void SetColorRangeAll(uint8_t range) override;

    // The current frame's size grown by the outline margins, its centre moved by them; the height
    // offset becomes the frame's height while it is 0.
    void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int posZ) override;
    void Render(CVantorix* view, CVidMode* mode, const CRect& rectFx, const CPoint& ptPos, const CPoint& ptReference,
                uint32_t renderFlags, uint32_t tintColor, const CRect& rectGCBounds, int coverFlag, int fillOnUnlock,
                int posZ, uint8_t transparency, CGameSprite* sprite) override;

    CVidCell* m_currentVidCell = nullptr;
    CVidCell* m_currentVidCellBase = nullptr;
    CVidPalette m_palette{CVidPalette::TYPE_RANGE};
    uint16_t m_currentBamSequence = 0;
    int16_t m_currentBamDirection = 0;
    int32_t m_bFalseColor = 1;
    uint8_t m_extendDirection = 0;

  protected:
    CGameAnimationTypeSimple() = default;
    // The cells the colour operations reach (at most two); their number.
    virtual int ColourCells(CVidCell* cells[2]) = 0;
    // The type's flag bits for a draw at that transparency.
    virtual uint32_t DrawFlags(uint8_t transparency) const = 0;
    // Whether the light darkens the frame and walls cut it.
    virtual bool TintsAndClips() const = 0;
    // Fills ranges 0-6 of the palette from the colour bytes and the game's gradients.
    void FillPalette(const uint8_t* colours);
    // Frames the shadow as nothing: the palette's shadow entry takes the transparent colour for a
    // false-colour animation, else the cells draw no shadow.
    void HideShadows(CVidCell* first, CVidCell* second);
    // The start frame of a ready group the animation did not stand in: (length x r) >> 15.
    uint16_t RandomStart() const;
    // The sequence table of the two standing types (town and ambient static), whose groups are
    // ready 2, ready 1, damage, die 1 and die 2 in that order: sets m_currentBamSequence to the
    // sequence's group (the current one for an attack or an unknown sequence) and returns the
    // sequence shown; fromStart is false for the groups entered at a random frame.
    int16_t StandingGroupOf(int16_t sequence, bool& fromStart);
    // Once the group and facing are set: the frame (a random start in a group entered anew that
    // does not play from its start, else 0), waking a frame back; records and returns shown.
    int16_t StartShownSequence(uint16_t groupBefore, bool fromStart, int16_t shown);
    // The neck offsets of the simple types, one pair per two facings from south.
    void SetSimpleNeckOffsets();
    // The file name a cell is bound to.
    static CString FileOf(const CVidCell& cell) { return cell.GetResRef().GetResRefStr(); }
    // What the two standing types report of the current cell: its cycle and frame, its file.
    bool ReportCycleAndFrame(int16_t& sequence, int16_t& frame) const;
    bool ReportCurrentFile(CString& body, CString& weapon, CString& shield, CString& helmet) const;
    // Formats a class section after the [general] text and hands out the whole.
    void MarshalSection(uint8_t** text, uint32_t* length, const char* format, ...);

    tagRGBQUAD m_newColours[256] = {};
};
