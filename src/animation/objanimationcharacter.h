// The paper-doll animation of the playable characters (families 0x5000 and 0x6000 with the second
// digit 0, 1, 2, 3 or 5): a body whose files follow the armour worn, and up to three equipment
// layers composed over it every frame, a weapon, a shield (or an off-hand weapon) and a helmet,
// each with its own files, palette and colour effects, all on the body's cycle group, facing and
// frame. Nine facings are stored per cycle group; the east side is the west drawn mirrored. The
// look comes from the [character] section of the animation description or, without one, from the
// built-in row of the id. Main thread only.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "animation/objanimation.h"
#include "core/strcore.h"
#include "video/QuVidCell.h"
#include "video/QuVidPal.h"

class CGameAnimationTypeCharacter : public CGameAnimationType {
  public:
    // The weapon styles: which attack files body and layers show.
    static constexpr uint8_t RANGE_BOW = 1;
    static constexpr uint8_t RANGE_XBOW = 2;
    static constexpr uint8_t RANGE_SLING = 3;
    static constexpr uint8_t MELEE_1H_ATTACK = 4;
    static constexpr uint8_t MELEE_2H_ATTACK = 5;
    static constexpr uint8_t MELEE_1HLR_MASK = 16;
    static constexpr uint8_t MELEE_1HL_ATTACK = 17;
    static constexpr uint8_t MELEE_1HR_ATTACK = 18;
    static constexpr uint8_t MELEE_BOTH_HANDS = 19;
    // The cycle groups of the general file and the digit of each group's split file (0: none).
    static constexpr uint16_t SEQ_WALK_BAM = 0;
    static constexpr uint16_t SEQ_READY1H_BAM = 1;
    static constexpr uint16_t SEQ_HEADTURN1_BAM = 2;
    static constexpr uint16_t SEQ_READY2H_BAM = 3;
    static constexpr uint16_t SEQ_DAMAGE_BAM = 4;
    static constexpr uint16_t SEQ_DIE_BAM = 5;
    static constexpr uint16_t SEQ_TWITCH_BAM = 6;
    static constexpr uint16_t SEQ_HEADTURN2_BAM = 7;
    static constexpr uint16_t SEQ_HEADTURN3_BAM = 8;
    static constexpr uint16_t SEQ_AWAKE_BAM = 9;
    static constexpr uint16_t SEQ_SLEEP_BAM = 10;
    static constexpr uint16_t SEQ_CONJURE1_BAM = 0;
    static constexpr uint16_t SEQ_CAST1_BAM = 1;
    static constexpr uint16_t SEQ_ATTACK_BAM = 0;
    static constexpr uint16_t SEQ_SHOOT_BAM = 0;
    static constexpr char SEQ_WALK_SPLIT = '1';
    static constexpr char SEQ_READY1H_SPLIT = 0;
    static constexpr char SEQ_HEADTURN1_SPLIT = '2';
    static constexpr char SEQ_READY2H_SPLIT = '3';
    static constexpr char SEQ_DAMAGE_SPLIT = '4';
    static constexpr char SEQ_DIE_SPLIT = '5';
    static constexpr char SEQ_TWITCH_SPLIT = '6';
    static constexpr char SEQ_HEADTURN2_SPLIT = '7';
    static constexpr char SEQ_HEADTURN3_SPLIT = '8';
    static constexpr char SEQ_AWAKE_SPLIT = '9';
    static constexpr char SEQ_SLEEP_SPLIT = '9';
    static constexpr char SEQ_CONJURE_SPLIT = 0;
    static constexpr char SEQ_CAST_SPLIT = 0;
    static constexpr char SEQ_ATTACK_SPLIT = 0;
    static constexpr char SEQ_SHOOT_SPLIT = 0;
    static constexpr uint8_t EXTEND_DIRECTION = 8;
    // The item flag bits EquipWeapon reads.
    static constexpr uint32_t ITEM_OFF_HAND = 0x0400;
    static constexpr uint32_t ITEM_TWO_HANDED = 0x0002;
    static constexpr uint32_t ITEM_TWO_HANDED_ALSO = 0x1000;
    static constexpr uint32_t ITEM_LEFT_HAND = 0x0080;
    // The random source of start frames, cast groups, head turns and sound variants (rand()).
    static inline int (*RANDOM)() = &rand;

    // Built by the factory: colors points at the creature's seven colour bytes, facing is 0..15.
    CGameAnimationTypeCharacter(uint16_t id, const uint8_t* colors, uint16_t facing);
    ~CGameAnimationTypeCharacter() override = default;

    // -- Equipment. Armour by its level character (ignored above the maximum), helmet, shield and
    // weapon by their codes (empty: taken off); each rebinds its layer's files, sets the attack
    // files of the weapon style, clears the replaced layer's colour effects and colours it.
    void EquipArmor(char level, uint8_t* colours) override;
    void EquipHelmet(const CString& code, uint8_t* colours) override;
    void EquipShield(const CString& code, uint8_t* colours) override;
    void EquipWeapon(const CString& code, uint8_t* colours, uint32_t itemFlags, const uint16_t* attackWeights) override;
    void Equip1HWeapon(const CString& code, const uint8_t* colours);
    void EquipOffHWeapon(const CString& code, const uint8_t* colours);

    // -- Sequences and frames. SetSequence answers the sequence shown (the attack swings show
    // SEQ_ATTACK, emerging and hiding SEQ_READY); values above 16 keep the files and restart.
    int16_t SetSequence(int16_t sequence) override;
    void ChangeDirection(int16_t direction) override;
    void IncrementFrame() override;
    void DecrementFrame() override;
    bool IsBeginningOfSequence() const override { return m_currentVidCell->m_currentFrame == 0; }
    bool IsEndOfSequence() const override { return m_currentVidCell->IsEndOfSequence(); }
    bool IsEndOfTwitchSequence() const override { return m_currentVidCell->IsEndOfTwitchSequence(); }
    bool GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const override;
    bool IsMirroring() const override { return m_currentBamDirection > static_cast<int16_t>(m_extendDirection); }

    // -- Colours: range groups 0 body, 16 weapon, 32 shield, 48 helmet.
    void SetColorRange(int slot, uint8_t range) override;
    void SetColorRangeAll(uint8_t range) override;
    void SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) override;
    void SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) override;
    void ClearColorEffects(uint8_t range) override;
    void ClearColorEffectsAll() override;
    CVidPalette* GetAnimationPalette(uint8_t layer) override;
    void GetAnimationResRef(CString& out, uint8_t layer) override;

    // -- Sounds: the armour's rattle by level, the footsteps by the walk prefix or the terrain.
    const char* GetSndArmor(char* buffer) const override;
    const char* GetSndWalk(char* buffer, int16_t terrain) const override;
    // The rules both paper dolls share. The armour's rattle: empty at level '1', else "ARM_0" and
    // the level with a letter 'a'..'f' or none, each of the seven alike. The footsteps: none for
    // the prefix "-", the described prefix with its variants, "WAL_19" for 0x6403 without one,
    // else the terrain's (null for a terrain without footsteps). out holds SOUND_NAME_SIZE bytes.
    static const char* ArmorSound(char* out, char armorCode);
    static const char* PaperDollWalkSound(const CGameAnimationType& animation, char* out, int16_t terrain);
    // The ranges both paper dolls' calls on all colours walk: the body's seven ranges of a
    // false-colour doll (without false colours the body once, as RANGE_BODY), then the seven of
    // the weapon, the shield and the helmet.
    template <class EachRange> static void ForPaperDollRanges(bool falseColour, EachRange each) {
        if (falseColour) {
            for (uint8_t r = 0; r < COLOR_COUNT; ++r)
                each(r);
        } else {
            each(static_cast<uint8_t>(RANGE_BODY));
        }
        for (uint8_t group : {RANGE_WEAPON, RANGE_SHIELD, RANGE_HELMET})
            for (uint8_t r = 0; r < COLOR_COUNT; ++r)
                each(static_cast<uint8_t>(group + r));
    }

    // -- Rectangles and drawing: the layers in the order the facing asks.
    void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int posZ) override;
    void Render(CVantorix* view, CVidMode* mode, const CRect& rectFx, const CPoint& ptPos, const CPoint& ptReference,
                uint32_t renderFlags, uint32_t tintColor, const CRect& rectGCBounds, int coverFlag, int fillOnUnlock,
                int posZ, uint8_t transparency, CGameSprite* sprite) override;
    bool GetCurrentResRef(CString& body, CString& weapon, CString& shield, CString& helmet) const override;
    CString GetBaseResRef() const override { return m_resRef; }

    bool CanLieDown() const override { return m_bCanLieDown != 0; }
    bool DetectedByInfravision() const override { return m_bDetectedByInfravision != 0; }
    bool IsFalseColor() const override { return m_bFalseColor != 0; }
    bool IsInvulnerable() const override { return m_bInvulnerable != 0; }
    int GetPathSmooth() const override { return 1; }
    void Marshal(uint8_t** text, uint32_t* length) override;
    bool Unmarshal(const CResRef& name) override;
    using CGameAnimationType::Unmarshal;

    CString m_resRefPaperdoll;
    CString m_resRef;
    CString m_heightCode;
    CString m_heightCodeHelmet;
    CString m_heightCodeShield;
    char m_armorCode = '1';
    char m_armorMaxCode = '1';
    CVidCell* m_currentVidCell;
    CVidCell* m_currentVidCellBase;
    CVidCell m_g1VidCellBase;
    CVidCell m_caVidCellBase;
    CVidCell m_a1VidCellBase;
    CVidCell m_a3VidCellBase;
    CVidCell m_a5VidCellBase;
    CVidPalette m_palette{CVidPalette::TYPE_RANGE};
    CString m_weaponCode;
    CVidCell* m_currentVidCellWeapon = nullptr;
    CVidCell* m_currentVidCellWeaponBase = nullptr;
    CVidCell m_g1VidCellWeaponBase;
    CVidCell m_a1VidCellWeaponBase;
    CVidCell m_a3VidCellWeaponBase;
    CVidCell m_a5VidCellWeaponBase;
    CVidPalette m_paletteWeapon{CVidPalette::TYPE_RANGE};
    CString m_shieldCode;
    CVidCell* m_currentVidCellShield = nullptr;
    CVidCell* m_currentVidCellShieldBase = nullptr;
    CVidCell m_g1VidCellShieldBase;
    CVidCell m_a1VidCellShieldBase;
    CVidCell m_a3VidCellShieldBase;
    CVidCell m_a5VidCellShieldBase;
    CVidPalette m_paletteShield{CVidPalette::TYPE_RANGE};
    CString m_helmetCode;
    CVidCell* m_currentVidCellHelmet = nullptr;
    CVidCell* m_currentVidCellHelmetBase = nullptr;
    CVidCell m_g1VidCellHelmetBase;
    CVidCell m_caVidCellHelmetBase;
    CVidCell m_a1VidCellHelmetBase;
    CVidCell m_a3VidCellHelmetBase;
    CVidCell m_a5VidCellHelmetBase;
    CVidPalette m_paletteHelmet{CVidPalette::TYPE_RANGE};
    uint16_t m_currentBamSequence = SEQ_READY1H_BAM;
    int16_t m_currentBamDirection = 0;
    int32_t m_bRenderWeapons = 1;
    int32_t m_bHideWeapons = 0;
    int32_t m_bRenderHelmet = 1;
    int32_t m_bEquipHelmet = 1;
    int32_t m_bWeaponLeftHand = 0;
    int32_t m_bFalseColor = 1;
    uint8_t m_weaponAttackType = MELEE_1H_ATTACK;
    uint8_t m_extendDirection = EXTEND_DIRECTION;
    uint8_t m_bDetectedByInfravision = 1;
    uint8_t m_bInvulnerable = 0;
    uint8_t m_bCanLieDown = 1;
    char m_resRefArmorBase = 'B';
    char m_resRefArmorSpecific = 'B';
    int32_t m_bDoubleBlit = 0;
    int32_t m_bSplitBams = 0;
    char m_splitCode = 0;

    tagRGBQUAD m_newColours[256] = {};

  private:
    // One layer's cells: general, casting (helmet only), the three attack slots.
    struct CLayer {
        CVidCell* g1;
        CVidCell* ca;
        CVidCell* a1;
        CVidCell* a3;
        CVidCell* a5;
        CVidCell** drawn;
        CVidCell** chosen;
        CVidPalette* palette;
    };
    enum class Layer { BODY, WEAPON, SHIELD, HELMET };
    CLayer LayerOf(Layer layer);
    // The layer a colour range names and whether it takes colours now; false for none.
    bool ColourLayer(uint8_t range, CLayer& out);
    uint16_t Cycle() const;
    // Binds the attack cells of a layer for the style (slot 1 alone for the ranged styles); a
    // style outside the known ones leaves them.
    static void BindAttackFiles(const CLayer& layer, const CString& prefix, uint8_t style);
    static void BindAttackCodes(const CLayer& layer, const CString& prefix, const char* a1, const char* a3,
                                const char* a5);
    // Binds the general file, makes it the chosen and drawn cell, colours it and puts it on the
    // body's cycle and frame.
    void AttachLayer(const CLayer& layer, const CString& prefix, const uint8_t* colours);
    static void ClearLayer(const CLayer& layer) { *layer.drawn = *layer.chosen = nullptr; }
    void ClearLayerEffects(uint8_t group);
    static void FillPalette(CVidPalette& palette, const uint8_t* colours, std::initializer_list<uint16_t> ranges);
    // Writes a letter into a name at index, only when the name is long enough to hold it.
    static void PutLetter(CString& name, int index, char letter);
    // The built-in settings of the id, used without a description.
    void ApplyBuiltInRow(uint16_t id);
};
