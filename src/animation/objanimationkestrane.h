// The monsters of the family 0xE000 that keep one BAM file per action (four attacks, awake, sleep,
// die, damage, head turn, ready, conjure, cast, twitch, walk), each with an east file unless
// MIRROR_BAM mirrors the west one, and fall back to other actions where a file is missing. They
// carry a weapon layer named from the equipped item's code, one file per action, drawn before or
// after the body by the facing. Their look comes from the [monster_kestrane] section of their
// description or from the built-in row of the id. Never false-colour. Main thread only.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "animation/objanimation.h"
#include "core/strcore.h"
#include "video/QuVidCell.h"

class CGameAnimationTypeMonsterKestrane : public CGameAnimationType {
  public:
    // The actions, in the order of their files.
    enum Action : int { A1, A2, A3, A4, GU, SL, DE, GH, SD, SC, SP, CA, TW, WK, ACTION_COUNT };
    static constexpr const char* ACTION_CODES[ACTION_COUNT] = {"A1", "A2", "A3", "A4", "Gu", "Sl", "De",
                                                               "GH", "Sd", "Sc", "Sp", "Ca", "Tw", "Wk"};
    // The weapon pairs, in their order: every action but dying and twitching.
    static constexpr int WEAPON_COUNT = 12;
    static constexpr Action WEAPON_ACTIONS[WEAPON_COUNT] = {A1, A2, A3, A4, GU, SL, GH, SD, SC, SP, CA, WK};
    static constexpr uint8_t EXTEND_DIRECTION = 9;
    // The item flag that puts the weapon in the other hand.
    static constexpr uint32_t ITEM_LEFT_HAND = 0x80;
    // The random source of the jab's choice and the sound variants (rand; tests script it).
    static inline int (*RANDOM)() = &rand;

    // Built by the factory; the colour bytes are not used.
    CGameAnimationTypeMonsterKestrane(uint16_t id, const uint8_t* colors, uint16_t facing);
    ~CGameAnimationTypeMonsterKestrane() override = default;

    // The action file of the sequence (cast, conjure, shoot and the swings fall back where theirs
    // is missing), the weapon's of the same action while it is shown, both at frame 0; dying and
    // twitching hide the weapon and leave it where it was.
    int16_t SetSequence(int16_t sequence) override;
    // The cycle facing / 2 of the west file up to m_extendDirection, of the east file above it or,
    // mirroring, the west's ((17 - f) mod 16) / 2; the weapon follows.
    void ChangeDirection(int16_t direction) override;
    bool IsMirroring() const override {
        return MIRROR_BAM != 0 && m_currentBamDirection > static_cast<int16_t>(m_extendDirection);
    }
    void IncrementFrame() override;
    void DecrementFrame() override;
    bool IsBeginningOfSequence() const override { return m_currentVidCell->m_currentFrame == 0; }
    bool IsEndOfSequence() const override { return m_currentVidCell->IsEndOfSequence(); }
    bool IsEndOfTwitchSequence() const override { return m_currentVidCell->IsEndOfTwitchSequence(); }
    bool GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const override;
    bool GetAwakePlayInReverse() const override { return false; }
    // The weapon files m_resRef + the code's first character + action; an empty code, hidden
    // weapons or a code without its "A1" file remove the weapon. Item flag ITEM_LEFT_HAND puts it
    // on the other side.
    void EquipWeapon(const CString& code, uint8_t* colours, uint32_t itemFlags,
                     const uint16_t* animationValues) override;
    // Ranges 0-15 colour the whole body, 16-31 the whole weapon while it is shown; others nothing.
    void SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) override;
    void SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) override;
    void ClearColorEffects(uint8_t range) override;
    void ClearColorEffectsAll() override;
    void SetColorRange(int /*slot*/, uint8_t /*range*/) override {}
    void SetColorRangeAll(uint8_t /*range*/) override {}
    CVidPalette* GetAnimationPalette(uint8_t /*layer*/) override { return nullptr; }
    void GetAnimationResRef(CString& out, uint8_t layer) override { out = layer == RANGE_BODY ? m_resRef : CString(); }
    bool DetectedByInfravision() const override { return m_bDetectedByInfravision != 0; }
    bool IsFalseColor() const override { return false; }
    // The described walking sound, the terrain's, or the id's own; empty for none, null for a
    // terrain without a footstep.
    const char* GetSndWalk(char* buffer, int16_t terrain) const override;
    bool GetCurrentResRef(CString& body, CString& weapon, CString& shield, CString& helmet) const override;
    CString GetBaseResRef() const override { return m_resRef; }
    // The rectangle holds body and weapon around the larger centre, grown for the outline.
    void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int posZ) override;
    // The body, then body and weapon in the facing's order, in one pass.
    void Render(CVantorix* view, CVidMode* mode, const CRect& rectFx, const CPoint& ptPos, const CPoint& ptReference,
                uint32_t renderFlags, uint32_t tintColor, const CRect& rectGCBounds, int coverFlag, int fillOnUnlock,
                int posZ, uint8_t transparency, CGameSprite* sprite) override;
    void Marshal(uint8_t** text, uint32_t* length) override;
    bool Unmarshal(const CResRef& name) override;
    using CGameAnimationType::Unmarshal;

    // The level a translucent monster is drawn with: 128 at 0, else 128 + t x 128 / 255 (256,
    // fully transparent, at 255).
    int DrawLevel(uint8_t transparency) const {
        return m_bTranslucent != 0 ? TranslucentLevel(transparency) : transparency;
    }
    // The pair index of an action's weapon files; -1 for dying and twitching.
    static int WeaponIndex(int action);

    CString m_resRef;
    CVidCell* m_currentVidCell;
    CVidCell* m_currentVidCellBase;
    CVidCell* m_currentVidCellExtend;
    CVidCell m_actionVidCells[ACTION_COUNT][2];
    CVidCell* m_currentVidCellWeapon = nullptr;
    CVidCell* m_currentVidCellWeaponBase = nullptr;
    CVidCell* m_currentVidCellWeaponExtend = nullptr;
    CVidCell m_weaponVidCells[WEAPON_COUNT][2];
    int16_t m_currentBamDirection = 0;
    int32_t m_bRenderWeapons = 1;
    int32_t m_bHideWeapons = 0;
    int32_t m_bWeaponLeftHand = 0;
    uint8_t m_bDetectedByInfravision = 1;
    uint8_t m_extendDirection = EXTEND_DIRECTION;
    int32_t m_bTranslucent = 0;

    tagRGBQUAD m_newColours[256] = {};

  private:
    void ApplyBuiltInRow(uint16_t id);
    // Whether an action's west file exists.
    bool Bound(int action) const;
    // The action whose west cell the body shows now.
    int CurrentAction() const;
    // Picks the cell of the current facing from a west and east pair and sets its cycle.
    CVidCell* Face(CVidCell* west, CVidCell* east) const;
    // The cells of a colour layer (0 body, 1 weapon); their number.
    int LayerCells(int layer, CVidCell* (&cells)[2 * ACTION_COUNT]);
};
