// The standard monster animation of the family 0x7000: a body drawn from two BAM files, "G1" (moving
// and the bodily states) and "G2" (attacking, shooting and casting), nine stored facings per cycle
// group with the east side mirrored, optionally one file per group (split files), a weapon overlay
// and a glow layer. Its look comes from the [monster] section of its description or, without one,
// from the built-in row of its id. The older monster layout keeps the ids NewSupport refuses.
#pragma once

#include <cstdint>

#include "animation/objanimation.h"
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

    void ChangeDirection(int16_t direction) override;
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

  private:
    // The built-in settings of the id, used without a description.
    void ApplyBuiltInRow(uint16_t id);
};

// The older monster layout of the family 0x7000. Its class comes with its own drawing; the rule
// that divides the family between the two layouts is here.
class CGameAnimationTypeMonsterOld {
  public:
    // True for the ids the standard monster class draws: the second and the low hex digit decide.
    static bool NewSupport(uint16_t id);
};
