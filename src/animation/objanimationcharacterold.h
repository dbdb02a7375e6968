// The paper-doll animation of the older file layout (families 0x5000 and 0x6000 with the second
// digit 4 or 6-F): a body whose files follow the armour level, a shadow drawn first, and a
// weapon, a shield and a helmet layer, each with one file per action group. Every file stores
// eight cycles per group, one per pair of facings; the east side comes from the "E" files or,
// under MIRROR_BAM, from the west drawn mirrored while the shadow shows its own "X" files. The
// weapon's attack kinds decide which attack files every layer shows. The look comes from the
// [character_old] section of the animation description or, without one, from the built-in row of
// the id. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "animation/objanimation.h"
#include "core/strcore.h"
#include "video/QuVidCell.h"
#include "video/QuVidPal.h"

class CGameAnimationTypeCharacterOld : public CGameAnimationType {
  public:
    // The cycle group of each action inside its file.
    static constexpr uint16_t SEQ_WALK_BAM = 0;
    static constexpr uint16_t SEQ_READY1H_BAM = 1;
    static constexpr uint16_t SEQ_HEAD_TURN_BAM = 2;
    static constexpr uint16_t SEQ_READY2H_BAM = 3;
    static constexpr uint16_t SEQ_DAMAGE_BAM = 5;
    static constexpr uint16_t SEQ_DIE1_BAM = 6;
    static constexpr uint16_t SEQ_DIE2_BAM = 7;
    static constexpr uint16_t SEQ_ATTACK_BAM = 0;
    static constexpr uint16_t SEQ_SHOOT_BAM = 0;
    static constexpr uint16_t SEQ_SHOOT_SLING_BAM = 1;
    // The attack kinds: a set of melee bits or one ranged value.
    static constexpr uint8_t RANGE_BOW = 1;
    static constexpr uint8_t RANGE_XBOW = 2;
    static constexpr uint8_t RANGE_SLING = 3;
    static constexpr uint8_t MELEE_1H_ATTACK1 = 4;
    static constexpr uint8_t MELEE_1H_ATTACK2 = 8;
    static constexpr uint8_t MELEE_1H_ATTACK3 = 16;
    static constexpr uint8_t MELEE_2H_ATTACK1 = 32;
    static constexpr uint8_t MELEE_2H_ATTACK2 = 64;
    static constexpr uint8_t MELEE_2H_ATTACK3 = 128;
    static constexpr uint8_t MELEE_2H_MASK = MELEE_2H_ATTACK1 | MELEE_2H_ATTACK2 | MELEE_2H_ATTACK3;
    static constexpr uint8_t EXTEND_DIRECTION = 9;
    // The item flag bits EquipWeapon reads.
    static constexpr uint32_t ITEM_TWO_HANDED = 0x1002;
    static constexpr uint32_t ITEM_LEFT_HAND = 0x0080;
    // The groups every layer keeps its files in: g1, w2, ca, then the three attack slots.
    enum Group { G1, W2, CA, A1, A3, A5, GROUPS };

    // True for the ids the newer paper doll takes: second digit 0, 1, 2, 3 or 5.
    static bool NewSupport(uint16_t id);

    // Built by the factory: colors points at the creature's seven colour bytes, facing is 0..15.
    CGameAnimationTypeCharacterOld(uint16_t id, const uint8_t* colors, uint16_t facing);
    ~CGameAnimationTypeCharacterOld() override = default;

    // -- Equipment: armour by its level character (ignored above the maximum), helmet, shield and
    // weapon by their codes (empty: taken off). The weapon's three weights and three markers give
    // the attack kinds and so the names of the attack slots of every layer.
    void EquipArmor(char level, uint8_t* colours) override;
    void EquipHelmet(const CString& code, uint8_t* colours) override;
    void EquipShield(const CString& code, uint8_t* colours) override;
    void EquipWeapon(const CString& code, uint8_t* colours, uint32_t itemFlags, const uint16_t* attackWeights) override;
    CVidPalette* GetAnimationPalette(uint8_t layer) override;
    void GetAnimationResRef(CString& out, uint8_t layer) override;

    // -- Sequences and frames. SetSequence answers the sequence shown (the swings SEQ_ATTACK,
    // emerging and hiding SEQ_READY); values above 16 keep the files and restart.
    int16_t SetSequence(int16_t sequence) override;
    void ChangeDirection(int16_t direction) override;
    void IncrementFrame() override;
    void DecrementFrame() override;
    bool IsMirroring() const override;
    bool IsBeginningOfSequence() const override { return m_currentVidCell->m_currentFrame == 0; }
    bool IsEndOfSequence() const override { return m_currentVidCell->IsEndOfSequence(); }
    bool IsEndOfTwitchSequence() const override { return m_currentVidCell->IsEndOfTwitchSequence(); }
    bool GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const override;

    // -- Colours: range groups 0 body, 16 weapon, 32 shield, 48 helmet; the shadow takes none.
    void SetColorRange(int slot, uint8_t range) override;
    void SetColorRangeAll(uint8_t range) override;
    void SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) override;
    void SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) override;
    void ClearColorEffects(uint8_t range) override;
    void ClearColorEffectsAll() override;

    // -- Rectangles, drawing and sounds. The GC bounds are the base's.
    void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int posZ) override;
    void Render(CVantorix* view, CVidMode* mode, const CRect& rectFx, const CPoint& ptPos, const CPoint& ptReference,
                uint32_t renderFlags, uint32_t tintColor, const CRect& rectGCBounds, int coverFlag, int fillOnUnlock,
                int posZ, uint8_t transparency, CGameSprite* sprite) override;
    // The body, weapon, shield and helmet files drawn now (the shadow is not reported).
    bool GetCurrentResRef(CString& body, CString& weapon, CString& shield, CString& helmet) const override;
    CString GetBaseResRef() const override { return m_resRef; }
    const char* GetSndArmor(char* buffer) const override;
    const char* GetSndWalk(char* buffer, int16_t terrain) const override;

    bool CanLieDown() const override { return m_bCanLieDown != 0; }
    bool DetectedByInfravision() const override { return m_bDetectedByInfravision != 0; }
    bool IsFalseColor() const override { return m_bFalseColor != 0; }
    bool IsInvulnerable() const override { return m_bInvulnerable != 0; }
    int GetPathSmooth() const override { return 1; }
    void Marshal(uint8_t** text, uint32_t* length) override;
    bool Unmarshal(const CResRef& name) override;
    using CGameAnimationType::Unmarshal;

    CString m_resRef;
    CString m_resRefShadow = "CSHD";
    CString m_heightCode;
    CString m_heightCodeHelmet;
    char m_armorCode = '1';
    // '1' until a built-in row or the description names another.
    char m_armorMaxCode = '1';
    CVidCell* m_currentVidCell;
    CVidCell* m_currentVidCellBase;
    CVidCell* m_currentVidCellExtend;
    CVidCell m_g1VidCellBase, m_g1VidCellExtend, m_w2VidCellBase, m_w2VidCellExtend, m_caVidCellBase, m_caVidCellExtend,
        m_a1VidCellBase, m_a1VidCellExtend, m_a3VidCellBase, m_a3VidCellExtend, m_a5VidCellBase, m_a5VidCellExtend;
    CVidPalette m_palette{CVidPalette::TYPE_RANGE};
    CString m_weaponCode;
    CVidCell* m_currentVidCellWeapon = nullptr;
    CVidCell* m_currentVidCellWeaponBase = nullptr;
    CVidCell* m_currentVidCellWeaponExtend = nullptr;
    CVidCell m_g1VidCellWeaponBase, m_g1VidCellWeaponExtend, m_w2VidCellWeaponBase, m_w2VidCellWeaponExtend,
        m_a1VidCellWeaponBase, m_a1VidCellWeaponExtend, m_a3VidCellWeaponBase, m_a3VidCellWeaponExtend,
        m_a5VidCellWeaponBase, m_a5VidCellWeaponExtend;
    CVidPalette m_paletteWeapon{CVidPalette::TYPE_RANGE};
    CString m_shieldCode;
    CVidCell* m_currentVidCellShield = nullptr;
    CVidCell* m_currentVidCellShieldBase = nullptr;
    CVidCell* m_currentVidCellShieldExtend = nullptr;
    CVidCell m_g1VidCellShieldBase, m_g1VidCellShieldExtend, m_w2VidCellShieldBase, m_w2VidCellShieldExtend,
        m_a1VidCellShieldBase, m_a1VidCellShieldExtend, m_a3VidCellShieldBase, m_a3VidCellShieldExtend,
        m_a5VidCellShieldBase, m_a5VidCellShieldExtend;
    CVidPalette m_paletteShield{CVidPalette::TYPE_RANGE};
    CString m_helmetCode;
    CVidCell* m_currentVidCellHelmet = nullptr;
    CVidCell* m_currentVidCellHelmetBase = nullptr;
    CVidCell* m_currentVidCellHelmetExtend = nullptr;
    CVidCell m_g1VidCellHelmetBase, m_g1VidCellHelmetExtend, m_w2VidCellHelmetBase, m_w2VidCellHelmetExtend,
        m_caVidCellHelmetBase, m_caVidCellHelmetExtend, m_a1VidCellHelmetBase, m_a1VidCellHelmetExtend,
        m_a3VidCellHelmetBase, m_a3VidCellHelmetExtend, m_a5VidCellHelmetBase, m_a5VidCellHelmetExtend;
    CVidPalette m_paletteHelmet{CVidPalette::TYPE_RANGE};
    CVidCell* m_currentVidCellShadow;
    CVidCell* m_currentVidCellShadowBase;
    CVidCell* m_currentVidCellShadowExtend;
    CVidCell m_g1VidCellShadowBase, m_g1VidCellShadowExtend, m_w2VidCellShadowBase, m_w2VidCellShadowExtend,
        m_caVidCellShadowBase, m_caVidCellShadowExtend, m_a1VidCellShadowBase, m_a1VidCellShadowExtend,
        m_a3VidCellShadowBase, m_a3VidCellShadowExtend, m_a5VidCellShadowBase, m_a5VidCellShadowExtend;
    uint16_t m_currentBamSequence = SEQ_READY1H_BAM;
    int16_t m_currentBamDirection = 0;
    int32_t m_bRenderWeapons = 1;
    int32_t m_bHideWeapons = 0;
    int32_t m_bRenderHelmet = 1;
    int32_t m_bEquipHelmet = 1;
    int32_t m_bWeaponLeftHand = 0;
    int32_t m_bFalseColor = 1;
    uint8_t m_weaponAttackType = MELEE_1H_ATTACK1 | MELEE_1H_ATTACK2 | MELEE_1H_ATTACK3;
    uint8_t m_extendDirection = EXTEND_DIRECTION;
    uint8_t m_bDetectedByInfravision = 1;
    uint8_t m_bInvulnerable = 0;
    uint8_t m_bCanLieDown = 1;

    tagRGBQUAD m_newColours[256] = {};

  private:
    // One layer's cells by group (null where the layer has no such group), its current, base and
    // east pointers and its palette (null for the shadow).
    struct CLayer {
        CVidCell* base[GROUPS];
        CVidCell* extend[GROUPS];
        CVidCell** current;
        CVidCell** chosenBase;
        CVidCell** chosenExtend;
        CVidPalette* palette;
    };
    enum class Layer { BODY, SHADOW, WEAPON, SHIELD, HELMET };
    CLayer LayerOf(Layer layer);
    bool Present(Layer layer) const;
    // The layer a colour range names and whether it takes colours now.
    bool ColourLayer(uint8_t range, CLayer& out, bool& body);
    // The file prefix of a layer: body resref + armour, shadow, height code + item code.
    CString Prefix(Layer layer) const;
    // Names a group's base cell prefix + code and, without MIRROR_BAM, its east cell prefix +
    // code + "E"; the shadow's east cell takes "X" under MIRROR_BAM.
    void NameGroup(Layer layer, Group group, const char* code);
    // Names the attack slots of a layer by the attack kinds: every row, or (shield) the
    // one-handed ones and the sling only.
    void NameSlots(Layer layer, bool shieldRows);
    // Points a layer at its w2 or g1 cells by the body's walking state, colours it and puts it on
    // the body's facing and frame.
    void AttachLayer(Layer layer, const uint8_t* colours);
    static void ClearLayer(const CLayer& layer) { *layer.current = *layer.chosenBase = *layer.chosenExtend = nullptr; }
    void MoveTo(Layer layer, Group group);
    bool Walking() const;
    void ClearLayerEffects(uint8_t group);
    static void FillPalette(CVidPalette& palette, const uint8_t* colours, std::initializer_list<uint16_t> ranges);
    // The cells of a layer that take colours: the base cells, and the east cells without MIRROR_BAM.
    // Answers their count.
    static int ColourCells(const CLayer& layer, CVidCell* (&out)[2 * GROUPS]);
    void ApplyBuiltInRow(uint16_t id);
};
