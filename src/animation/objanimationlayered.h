// The layered monsters: a humanoid body drawn from two files, "G1" (walking, standing, damage,
// death) and "G2" (attacks, casting, shooting), each with an east file "G1E"/"G2E", and a weapon
// laid over it. Only the two weapon codes the description (or the built-in row) names show a
// weapon; its files are named from the body prefix and the code's first letter, follow the body's
// file, cycle and frame, and are drawn in front of the body or behind it by the facing and the hand.
// The family 0x8000 (CGameAnimationTypeMonsterLayered) always takes the creature's colours and
// remembers which code matched; the family 0x2000 (CGameAnimationTypeMonsterLayeredSpell) casts,
// may keep its files' own colours, may be invulnerable and may alternate its swings with shots.
// Main thread only.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "animation/objanimation.h"
#include "core/strcore.h"
#include "video/QuVidCell.h"
#include "video/QuVidPal.h"

// What the two layered families share: the cells, the palettes, the weapon layer and the drawing.
class CGameAnimationTypeMonsterLayeredShared : public CGameAnimationType {
  public:
    static constexpr int WEAPON_ANIMATION_NUM = 2;
    static constexpr uint8_t EXTEND_DIRECTION = 9;
    // The constant of the mirrored facings: facing f > 9 shows the cycle of (17 - f) mod 16.
    static constexpr int MIRROR_CONSTANT = 17;
    // The random source of start frames and of the swing choices (rand()).
    static inline int (*RANDOM)() = &rand;

    // -- Weapons: only the two codes show one.
    void EquipWeapon(const CString& code, uint8_t* colours, uint32_t itemFlags, const uint16_t* attackWeights) override;

    // -- Sequences and frames.
    int16_t SetSequence(int16_t sequence) override;
    void ChangeDirection(int16_t direction) override;
    void IncrementFrame() override;
    void DecrementFrame() override;
    bool IsBeginningOfSequence() const override { return m_currentVidCell->m_currentFrame == 0; }
    bool IsEndOfSequence() const override { return m_currentVidCell->IsEndOfSequence(); }
    bool IsEndOfTwitchSequence() const override { return m_currentVidCell->IsEndOfTwitchSequence(); }
    bool IsMirroring() const override {
        return MIRROR_BAM != 0 && m_currentBamDirection > static_cast<int16_t>(m_extendDirection);
    }
    CString GetBaseResRef() const override { return m_resRef; }

    // -- Colours: ranges 0-15 the body, 16-31 the weapon (the setters only while one is shown).
    void SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) override;
    void SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) override;
    void ClearColorEffects(uint8_t range) override;
    void ClearColorEffectsAll() override;
    void SetColorRange(int slot, uint8_t range) override;
    void SetColorRangeAll(uint8_t range) override;

    // The walking sound of the description's prefix or the family's own stem.
    const char* GetSndWalk(char* out, int16_t terrain) const override;

    // -- Rectangles and drawing: body and weapon in one pass.
    void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int posZ) override;
    void Render(CVantorix* view, CVidMode* mode, const CRect& rectFx, const CPoint& ptPos, const CPoint& ptReference,
                uint32_t renderFlags, uint32_t tintColor, const CRect& rectGCBounds, int coverFlag, int fillOnUnlock,
                int posZ, uint8_t transparency, CGameSprite* sprite) override;

    // Whether the weapon layer shows a weapon now.
    bool HasWeapon() const { return m_currentVidCellWeapon != nullptr; }

    CString m_resRef;
    CVidCell* m_currentVidCell;
    CVidCell* m_currentVidCellBase;
    CVidCell* m_currentVidCellExtend;
    CVidCell m_g1VidCellBase;
    CVidCell m_g1VidCellExtend;
    CVidCell m_g2VidCellBase;
    CVidCell m_g2VidCellExtend;
    CVidPalette m_palette{CVidPalette::TYPE_RANGE};
    CVidCell* m_currentVidCellWeapon = nullptr;
    CVidCell* m_currentVidCellWeaponBase = nullptr;
    CVidCell* m_currentVidCellWeaponExtend = nullptr;
    CVidCell m_g1VidCellWeaponBase;
    CVidCell m_g1VidCellWeaponExtend;
    CVidCell m_g2VidCellWeaponBase;
    CVidCell m_g2VidCellWeaponExtend;
    CVidPalette m_paletteWeapon{CVidPalette::TYPE_RANGE};
    uint16_t m_currentBamSequence = 1;
    int16_t m_currentBamDirection = 0;
    int32_t m_bRenderWeapons = 1;
    int32_t m_bHideWeapons = 0;
    int32_t m_bWeaponLeftHand = 0;
    // Always set in the family 0x8000.
    int32_t m_bFalseColor = 1;
    CString m_resRefWeapon1;
    CString m_resRefWeapon2;
    uint8_t m_extendDirection = EXTEND_DIRECTION;

    tagRGBQUAD m_newColours[256] = {};

  protected:
    // spell: the family 0x2000's sequence table and sounds.
    explicit CGameAnimationTypeMonsterLayeredShared(bool spell);
    // The files of the prefix, the palettes given to the cells and the first facing; after the
    // description or the built-in row.
    void BindBody(const uint8_t* colours, uint16_t facing);
    // The file of group "G1" (true) or "G2", and the cycle group.
    void ShowFiles(bool g1, uint16_t group);
    // Which code matched: 1 or 2, 0 for none.
    virtual void NoteWeaponMatched(int /*which*/) {}
    // The swing group of an attack of the family 0x8000 (the spell family decides in its table).
    virtual uint16_t AttackGroup(int16_t sequence) const = 0;
    // Whether swings alternate with shots (the spell family's dual attack).
    virtual bool DualAttack() const { return false; }
    // Formats the family's section after the [general] text and hands out the whole.
    void MarshalSection(uint8_t** text, uint32_t* length, const char* format, ...);
    // The body or weapon layer's cells that take colours; 0 for a range outside both.
    int LayerCells(uint8_t range, CVidCell* (&cells)[4]);

    const bool m_spell;

  private:
    void FillPalette(CVidPalette& palette, const uint8_t* colours);
};

class CGameAnimationTypeMonsterLayered : public CGameAnimationTypeMonsterLayeredShared {
  public:
    static constexpr uint16_t SEQ_MOVE_BAM = 0;
    static constexpr uint16_t SEQ_READY1_BAM = 2;
    static constexpr uint16_t SEQ_READY2_BAM = 1;
    static constexpr uint16_t SEQ_DAMAGE_BAM = 3;
    static constexpr uint16_t SEQ_DIE1_BAM = 4;
    static constexpr uint16_t SEQ_DIE2_BAM = 5;
    static constexpr uint16_t SEQ_ATTACK1_BAM = 0;
    static constexpr uint16_t SEQ_ATTACK2_BAM = 1;
    static constexpr uint16_t SEQ_ATTACK3_BAM = 2;

    // Built by the factory with the creature's seven colour bytes and its facing.
    CGameAnimationTypeMonsterLayered(uint16_t id, const uint8_t* colors, uint16_t facing);
    ~CGameAnimationTypeMonsterLayered() override = default;

    void GetAnimationResRef(CString& out, uint8_t layer) override;
    // The body's file, the weapon's (or empty), two empty texts.
    bool GetCurrentResRef(CString& body, CString& weapon, CString& shield, CString& helmet) const override;
    CVidPalette* GetAnimationPalette(uint8_t layer) override;
    bool GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const override;

    void Marshal(uint8_t** text, uint32_t* length) override;
    bool Unmarshal(const CResRef& name) override;
    using CGameAnimationType::Unmarshal;

    // The shown weapon matched the second code.
    uint8_t m_bSecondWeapon = 0;

  protected:
    void NoteWeaponMatched(int which) override { m_bSecondWeapon = which == 2 ? 1 : 0; }
    uint16_t AttackGroup(int16_t sequence) const override;
};

class CGameAnimationTypeMonsterLayeredSpell : public CGameAnimationTypeMonsterLayeredShared {
  public:
    static constexpr uint16_t SEQ_MOVE_BAM = 0;
    static constexpr uint16_t SEQ_READY1_BAM = 1;
    static constexpr uint16_t SEQ_READY2_BAM = 2;
    static constexpr uint16_t SEQ_DAMAGE_BAM = 3;
    static constexpr uint16_t SEQ_DIE1_BAM = 4;
    static constexpr uint16_t SEQ_DIE2_BAM = 5;
    static constexpr uint16_t SEQ_ATTACK_BAM = 0;
    static constexpr uint16_t SEQ_CAST_BAM = 1;
    static constexpr uint16_t SEQ_SHOOT_BAM = 2;

    CGameAnimationTypeMonsterLayeredSpell(uint16_t id, const uint8_t* colors, uint16_t facing);
    ~CGameAnimationTypeMonsterLayeredSpell() override = default;

    bool IsFalseColor() const override { return m_bFalseColor != 0; }
    bool IsInvulnerable() const override { return m_bInvulnerable != 0; }

    void Marshal(uint8_t** text, uint32_t* length) override;
    bool Unmarshal(const CResRef& name) override;
    using CGameAnimationType::Unmarshal;

    uint8_t m_bInvulnerable = 0;
    int32_t m_bDualAttack = 0;

  protected:
    uint16_t AttackGroup(int16_t sequence) const override;
    bool DualAttack() const override { return m_bDualAttack != 0; }
};
