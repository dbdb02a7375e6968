// The effect animation: the animation type of the ids 0x0000-0x0FFF (clouds, webs, grease,
// storms, flames, blood and body chunks) that temporal objects and flying chunks own. It plays
// one frame animation, for some ids with a shadow underneath, coloured from the owner's colour
// bytes, and many ids appear, loop, fall from a height, vanish and reappear at random as they
// step. It keeps its own cycle whatever sequence its owner asks for.
//
// Each id takes its picture from its description's [effect] section or, without one, from the
// built-in table of the id's group (id & 0x0F00), kind (id & 0x00F0) and variant (id & 0x000F);
// its behaviour always follows the id. A picture the resource manager does not know leaves the
// cell unbound: it draws nothing and never reaches the end of a sequence. Main thread only.
#pragma once

#include <cstdint>

#include "animation/objanimation.h"
#include "core/base.h"
#include "core/strcore.h"
#include "video/QuVidCell.h"
#include "video/QuVidMosaic.h"
#include "video/QuVidPal.h"

class CGameAnimationTypeEffect : public CGameAnimationType {
  public:
    // The cycles of the body-chunk picture.
    static constexpr uint16_t SEQ_ARM_BAM = 0;
    static constexpr uint16_t SEQ_HEAD_BAM = 1;
    static constexpr uint16_t SEQ_FOOT_BAM = 2;
    static constexpr uint16_t SEQ_TORSO_BAM = 3;
    static constexpr uint16_t SEQ_LEG_BAM = 4;
    // Facings above this are drawn mirrored.
    static constexpr uint8_t EXTEND_DIRECTION = 8;
    // The source of the random draws: null uses the C library's rand(). Tests script it.
    static inline int32_t (*RANDOM)() = nullptr;
    // The picture of the shadow the built-in rows draw under their cell.
    static constexpr const char* SHADOW_CELL = "SPSHADOW";
    // Draw flags added by the animation (the view's effect family, the rest its own).
    static constexpr uint32_t FLAG_BRIGHTEST = 0x8;
    static constexpr uint32_t FLAG_MULTIPLY = 0x2200;
    static constexpr uint32_t FLAG_SHADOW = 0x4;
    static constexpr uint32_t FLAG_TRANSLUCENT = 0x2;
    static constexpr uint32_t FLAG_OPAQUE = 0x1;
    static constexpr uint32_t FLAG_TINTS = 0x30000;

    // The built-in row of the id, coloured from the seven colour bytes (null: all 0), facing
    // as given.
    CGameAnimationTypeEffect(uint16_t id, const uint8_t* colors, uint16_t facing);
    ~CGameAnimationTypeEffect() override = default;

    // Stores the facing; the ids that have facings (group 0x000, 0xB01 and group 0xF00 with
    // bit 1) change their cycle to 9 x the cycle group + the facing, mirrored above
    // EXTEND_DIRECTION.
    void ChangeDirection(int16_t direction) override;
    // Every request is answered with the ready sequence; nothing changes.
    static constexpr int16_t SEQ_READY = 7;
    int16_t SetSequence(int16_t /*sequence*/) override { return SEQ_READY; }
    bool DetectedByInfravision() const override { return false; }
    // One animation tick of the id's behaviour.
    void IncrementFrame() override;
    bool IsEndOfSequence() const override;
    bool IsEndOfTwitchSequence() const override { return IsEndOfSequence(); }
    bool CanLieDown() const override { return true; }
    uint8_t GetListType() const override { return m_listType; }
    void SetListType(uint8_t listType) override { m_listType = listType; }
    bool IsMirroring() const override { return m_currentBamDirection > m_extendDirection; }
    void GetAnimationResRef(CString& out, uint8_t layer) override;
    bool GetCurrentResRef(CString& body, CString& weapon, CString& shield, CString& helmet) const override;

    void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int posZ) override;
    void CalculateGCBoundsRect(CRect& rect, const CPoint& ptPos, const CPoint& ptReference, int posZ, int fxWidth,
                               int fxHeight) override;
    void Render(CVantorix* view, CVidMode* mode, const CRect& rectFx, const CPoint& ptPos, const CPoint& ptReference,
                uint32_t renderFlags, uint32_t tintColor, const CRect& rectGCBounds, int coverFlag, int fillOnUnlock,
                int posZ, uint8_t transparency, CGameSprite* sprite) override;
    // Binds another picture, with the colour palette when usePalette is not 0, shown from frame
    // 0 of the current cycle, and turns to the current facing again.
    void OverrideAnimation(const CResRef& resRef, int usePalette) override;
    // The description: [general] and [effect]; false (the built-in row applies) without
    // either. A described shadow is drawn under the picture as the built-in rows draw theirs,
    // and a described replacement palette is used.
    bool Unmarshal(const CResRef& name) override;
    using CGameAnimationType::Unmarshal;
    void Marshal(uint8_t** text, uint32_t* length) override;

    // A random cycle of the picture, shown from frame 0.
    void SetRandomSequence();
    // A random frame of the current cycle.
    void SetRandomFrame();
    // Whether the effect is drawn at all.
    void SetRender(int render) { m_bRender = render != 0 ? 1 : 0; }
    void SetTranslucent(int translucent) { m_bTranslucent = translucent != 0 ? 1 : 0; }

    CVidCell* m_currentVidCell;
    CVidCell* m_currentVidCellShadow = nullptr; // null: no shadow
    CVidCell m_vidCell;
    CVidCell m_vidCellShadow;
    CVidPalette m_palette{CVidPalette::TYPE_RANGE};
    tagRGBQUAD m_newColours[256] = {};
    uint8_t m_bTranslucent = 0;
    uint8_t m_bRender = 1;
    uint16_t m_currentHeight = 0;
    uint16_t m_deltaZ = 0;
    uint16_t m_currentBamSequence = 0;
    int16_t m_currentBamDirection = 0;
    uint8_t m_extendDirection = EXTEND_DIRECTION;

  private:
    // The built-in row of the id.
    void ApplyBuiltInRow(uint16_t id);
    // Binds the picture and gives it the colour ranges of the owner's colour bytes.
    void BindRanges(const char* name);
    // Binds the shadow and makes it current, in cycle 0 at the picture's frame.
    void UseShadow();
    // Advances the picture (and the shadow) one frame.
    void Advance();
    // Shows frame 0 of the current cycle.
    void Restart();
    // Shows the cycle from frame 0 (the shadow too when there is one).
    void ShowCycle(uint16_t cycle);
    // A draw of 0..32767 (RANDOM's when set).
    static int32_t Random();
    static bool Chance(int32_t k) { return Random() <= k; }
    static bool Half() { return (Random() & 0x4000) != 0; }
};
