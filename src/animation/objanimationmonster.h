// The standard monster animation of the family 0x7000: a body drawn from two BAM files, "G1" (moving
// and the bodily states) and "G2" (attacking, shooting and casting), nine stored facings per cycle
// group with the east side mirrored, optionally one file per group (split files), a weapon overlay
// and a glow layer. Its look comes from the [monster] section of its description or, without one,
// from the built-in row of its id. The older monster layout keeps the ids NewSupport refuses.
#pragma once

#include <cstdint>

#include "animation/objanimation.h"
#include "animation/objanimationmonsterold.h"
#include "core/strcore.h"
#include "video/QuVidCell.h"
#include "video/QuVidPal.h"

class CGameAnimationTypeMonster : public CGameAnimationType {
  public:
    // The cycle group of each sequence in its file and the digit of its split file (0: none).
    static constexpr uint16_t SEQ_MOVE_BAM = 0;
    static constexpr uint16_t SEQ_READY_BAM = 1;
    static constexpr uint16_t SEQ_HEADTURN_BAM = 2;
    static constexpr uint16_t SEQ_DAMAGE_BAM = 3;
    static constexpr uint16_t SEQ_DIE1_BAM = 4;
    static constexpr uint16_t SEQ_TWITCH_BAM = 5;
    static constexpr uint16_t SEQ_ORV_SLEEP_BAM = 6;
    static constexpr uint16_t SEQ_ORV_AWAKE_BAM = 7;
    static constexpr uint16_t SEQ_ATTACK1_BAM = 0;
    static constexpr uint16_t SEQ_ATTACK2_BAM = 1;
    static constexpr uint16_t SEQ_ATTACK3_BAM = 2;
    static constexpr uint16_t SEQ_SHOOT1_BAM = 3;
    static constexpr uint16_t SEQ_SHOOT2_BAM = 4;
    static constexpr uint16_t SEQ_CONJURE_BAM = 5;
    static constexpr uint16_t SEQ_CAST_BAM = 6;
    static constexpr char SEQ_MOVE_SPLIT = '1';
    static constexpr char SEQ_READY_SPLIT = 0;
    static constexpr char SEQ_HEADTURN_SPLIT = '2';
    static constexpr char SEQ_DAMAGE_SPLIT = '3';
    static constexpr char SEQ_DIE1_SPLIT = '4';
    static constexpr char SEQ_TWITCH_SPLIT = '5';
    static constexpr char SEQ_ORV_SLEEP_SPLIT = '6';
    static constexpr char SEQ_ORV_AWAKE_SPLIT = '7';
    static constexpr char SEQ_ATTACK1_SPLIT = 0;
    static constexpr char SEQ_ATTACK2_SPLIT = '1';
    static constexpr char SEQ_ATTACK3_SPLIT = '2';
    static constexpr char SEQ_SHOOT1_SPLIT = '3';
    static constexpr char SEQ_SHOOT2_SPLIT = '4';
    static constexpr char SEQ_CONJURE_SPLIT = '5';
    static constexpr char SEQ_CAST_SPLIT = '6';
    static constexpr uint8_t EXTEND_DIRECTION = 8;

    // Built by the factory: colors points at the creature's seven colour bytes, facing is 0..15.
    CGameAnimationTypeMonster(uint16_t id, const uint8_t* colors, uint16_t facing);
    ~CGameAnimationTypeMonster() override = default;

    // Chooses the file (G1 or G2, and its split file), the cycle group and the start frame of
    // the sequence and answers the sequence shown: the three attack swings show SEQ_ATTACK,
    // emerging and hiding SEQ_READY. Waking (not for the orv) leaves the frames at -1, the
    // last frame of the cycle, to be stepped backwards.
    int16_t SetSequence(int16_t sequence) override;
    // The facing's cycle in the current group: 9 x group + facing, or 9 x group + 16 - facing
    // drawn mirrored above m_extendDirection.
    void ChangeDirection(int16_t direction) override;
    // The body, glow and weapon step together.
    void IncrementFrame() override;
    void DecrementFrame() override;
    bool IsBeginningOfSequence() const override { return m_currentVidCell->m_currentFrame == 0; }
    bool IsEndOfSequence() const override { return m_currentVidCell->IsEndOfSequence(); }
    bool IsEndOfTwitchSequence() const override { return m_currentVidCell->IsEndOfTwitchSequence(); }
    bool GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const override;
    bool GetAwakePlayInReverse() const override { return m_animationID != 0x7F3D; }
    // The weapon overlay: the files m_resRef + "G1" / "G2" + code. An empty code, hidden
    // weapons or a code without its G1 file remove it.
    void EquipWeapon(const CString& code, uint8_t* colours, uint32_t /*itemFlags*/,
                     const uint16_t* animationValues) override {
        EquipWeaponOverlay(code, colours, animationValues);
    }
    // True when the overlay is shown.
    bool EquipWeaponOverlay(const CString& code, const uint8_t* colours, const uint16_t* attackWeights);
    // Colours: ranges 0-15 colour the body, 16-31 the weapon overlay while it is shown; higher
    // ranges change nothing and the glow never takes colour.
    void SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) override;
    void SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) override;
    void ClearColorEffects(uint8_t range) override;
    void ClearColorEffectsAll() override;
    void SetColorRange(int slot, uint8_t range) override;
    void SetColorRangeAll(uint8_t range) override;
    // The walking sound of the description's walk prefix, the id's own or the terrain's
    // (null for a terrain without one); the ready sound of the two ids that hum.
    const char* GetSndWalk(char* buffer, int16_t terrain) const override;
    const char* GetSndReady(char* buffer) const override;
    // The frame's rectangle holds body, glow and weapon around the larger centre, grown for
    // the outline.
    void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int posZ) override;
    void Render(CVantorix* view, CVidMode* mode, const CRect& rectFx, const CPoint& ptPos, const CPoint& ptReference,
                uint32_t renderFlags, uint32_t tintColor, const CRect& rectGCBounds, int coverFlag, int fillOnUnlock,
                int posZ, uint8_t transparency, CGameSprite* sprite) override;
    CVidPalette* GetAnimationPalette(uint8_t layer) override;
    void GetAnimationResRef(CString& out, uint8_t layer) override;
    bool CanLieDown() const override { return (m_bCanLieDown & 0xFF) != 0; }
    bool DetectedByInfravision() const override { return m_bDetectedByInfravision != 0; }
    int GetPathSmooth() const override { return m_bPathSmooth; }
    bool IsFalseColor() const override { return m_bFalseColor != 0; }
    bool IsMirroring() const override { return m_currentBamDirection > m_extendDirection; }
    bool GetCurrentResRef(CString& body, CString& weapon, CString& shield, CString& helmet) const override;
    CString GetBaseResRef() const override { return m_resRef; }
    void Marshal(uint8_t** text, uint32_t* length) override;
    bool Unmarshal(const CResRef& name) override;
    using CGameAnimationType::Unmarshal;
    // The cycle group and split digit SEQ_SHOOT uses.
    virtual void SetCurrentShootSequence(int16_t group) { m_currentShootSequence = group; }
    virtual void SetCurrentShootSplit(char digit) { m_currentShootSplit = digit; }

    CString m_resRef;
    CVidCell* m_currentVidCell;
    CVidCell* m_currentVidCellBase;
    CVidCell m_g1VidCellBase;
    CVidCell m_g2VidCellBase;
    CVidPalette m_palette{CVidPalette::TYPE_RANGE};
    CVidCell* m_currentVidCellWeapon = nullptr;
    CVidCell* m_currentVidCellWeaponBase = nullptr;
    CVidCell m_g1VidCellWeaponBase;
    CVidCell m_g2VidCellWeaponBase;
    CVidPalette m_paletteWeapon{CVidPalette::TYPE_RANGE};
    uint16_t m_currentBamSequence = SEQ_READY_BAM;
    int16_t m_currentBamDirection = 0;
    int16_t m_currentShootSequence = SEQ_SHOOT1_BAM;
    int32_t m_bFalseColor = 1;
    int32_t m_bTranslucent = 0;
    int32_t m_bPalettes = 0;
    CResRef m_resRefPalette1;
    CResRef m_resRefPalette2;
    int32_t m_bRenderWeapons = 1;
    int32_t m_bHideWeapons = 0;
    uint8_t m_bDetectedByInfravision = 1;
    uint8_t m_extendDirection = EXTEND_DIRECTION;
    int32_t m_bCanLieDown = 1;
    int32_t m_bPathSmooth = 0;
    int32_t m_bSplitBams = 0;
    char m_splitCode = 0;
    char m_currentShootSplit = SEQ_SHOOT1_SPLIT;
    int32_t m_bGlow = 0;
    CString m_resRefGlow;
    CVidCell* m_currentVidCellGlow = nullptr;
    CVidCell* m_currentVidCellGlowBase = nullptr;
    CVidCell m_g1VidCellGlowBase;
    CVidCell m_g2VidCellGlowBase;

    tagRGBQUAD m_newColours[256] = {};

  private:
    uint16_t Cycle() const;
    // The two cells of the colour layer of the range; false for a layer not shown.
    bool LayerCells(uint8_t range, CVidCell*& first, CVidCell*& second);
    // The built-in settings of the id, used without a description.
    void ApplyBuiltInRow(uint16_t id);
};
