// The animation type base of creatures and other animated objects, and the factory that picks an
// animation id's family class. An animation type holds what every family shares: the move scale,
// the selection ellipse, the personal space, the neck offsets, the sounds of its sequences and of
// its walk, the blood and chunk colours and the attack round's schedule; it answers every query of
// its owner with the defaults below until a family class answers for itself. A modder describes an
// animation in an INI resource named by the id in four hex digits: its [general] section sets the
// shared values (Unmarshal), [sounds] the sequence sounds, and one section per family the family's
// own; Marshal writes a description back. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/QuDataTypes.h"
#include "core/QuResTile.h"
#include "core/QuUtil.h"
#include "core/base.h"
#include "core/strcore.h"
#include "fx/csequencesound.h"
#include "video/QuVidMosaic.h"

class CGameSprite;
class CMemINISection;
class CVantorix;
class CVidCell;
class CVidMode;
class CVidPalette;

class CGameAnimationType {
  public:
    // Non-zero: directions that have no frames of their own are drawn from the mirrored
    // frames of the opposite side ("Program Options"/"Sprite Mirror"). 0 at start.
    static int32_t MIRROR_BAM;

    // The first colour range of each drawn layer; a range argument's high nibble is the layer.
    static constexpr uint8_t RANGE_BODY = 0;
    static constexpr uint8_t RANGE_WEAPON = 16;
    static constexpr uint8_t RANGE_SHIELD = 32;
    static constexpr uint8_t RANGE_HELMET = 48;
    // The area lists an animation draws in (the game object's list numbers).
    static constexpr uint8_t LIST_FRONT = 0;
    static constexpr uint8_t LIST_FLIGHT = 2;
    // The family bits of an animation id.
    static constexpr uint16_t FAMILY_MASK = 0xF000;
    static constexpr int COLOR_COUNT = 7;
    // The sequence a creature shows when it is built.
    static constexpr int16_t SEQ_HEAD_TURN = 6;
    // The resource type of animation descriptions and the format of their names.
    static constexpr int DESCRIPTION_TYPE = 2050;
    static constexpr const char* DESCRIPTION_NAME = "%04x";
    // The sequence sound lists: one per creature sequence 0..16, then the battle cry, the
    // selection sound and the fall.
    static constexpr int NUM_SEQUENCE_SOUNDS = 20;
    static constexpr int16_t SOUND_LIST_BATTLE_CRY = 17;
    static constexpr int16_t SOUND_LIST_SELECT = 18;
    static constexpr int16_t SOUND_LIST_FALL = 19;
    // Walking-sound variants: the stem, then the stem with A .. I.
    static constexpr int MAX_WALK_VARIANTS = 10;
    // The size of the buffers the sound queries write a name into (8 characters and the NUL).
    static constexpr int SOUND_NAME_SIZE = 9;
    static constexpr const char* DEFAULT_DEATH_SOUND = "FAL_02B";
    // The ellipse scale on the touch interface and elsewhere.
    static constexpr float ELLIPSE_SCALE_TOUCH = 1.4f;
    static constexpr float ELLIPSE_SCALE = 1.1f;
    // Outline colours (0xAABBGGRR).
    static constexpr uint32_t PC_COLOR = 0xFF008000;
    static constexpr uint32_t PC_SELECTED_COLOR = 0xFF00FA00;
    static constexpr uint32_t PC_NONECONTROLED_COLOR = 0xFFC66473;
    static constexpr uint32_t PC_NONECONTROLED_SELECTED_COLOR = 0xFFFFB7BE;
    static constexpr uint32_t PC_MORALE_FAILURE_COLOR = 0xFF00FFFF;
    static constexpr uint32_t ENEMY_COLOR = 0xFF2000FF;
    static constexpr uint32_t NEUTRAL_COLOR = 0xFFFFFF40;
    static constexpr uint32_t TALKING_COLOR = 0xFFFFFFFF;
    // The render flag under which outlines take the second tone.
    static constexpr uint32_t RENDER_OUTLINE_SECOND_TONE = 0x10000000;
    static constexpr uint8_t OUTLINE_TONE = 5;
    static constexpr uint8_t OUTLINE_TONE_SECOND = 7;
    // The colour the creature's outline is drawn in: green shades for the party, red for
    // enemies, blue for neutrals, yellow for a creature its fear or rage holds, white while it
    // talks, turned grey while time stands still (unless it stopped time or is exempt) or sepia
    // in a toned area. Reads the creature, its area, the game and its options; white for null.
    static uint32_t HighlightColor(CGameSprite* sprite);
    // The description writers' buffers.
    static constexpr int GENERAL_TEXT_SIZE = 1024;
    static constexpr int CLASS_TEXT_SIZE = 2048;

    CGameAnimationType();
    virtual ~CGameAnimationType();

    CGameAnimationType(const CGameAnimationType&) = delete;
    CGameAnimationType& operator=(const CGameAnimationType&) = delete;

    // The animation classes of the families, as the factory picks them by the id.
    enum class Class {
        NONE, // the family 0xF000: no animation
        EFFECT,
        MONSTER_QUADRANT,
        MONSTER_MULTI,
        MONSTER_MULTI_NEW,
        MONSTER_LAYERED_SPELL,
        MONSTER_ANKHEG,
        TOWN_STATIC,
        CHARACTER,
        CHARACTER_OLD,
        MONSTER,
        MONSTER_OLD,
        MONSTER_LAYERED,
        MONSTER_LARGE,
        MONSTER_LARGE16,
        AMBIENT_STATIC,
        AMBIENT,
        FLYING,
        MONSTER_KESTRANE,
    };
    // The class of an id: its high hex digit, and for the families 0x1000, 0x5000, 0x6000 and
    // 0x7000 more of its digits.
    static Class ClassOf(uint16_t id);
    // A new animation object of the id's family class (the caller owns it), with the seven colour
    // bytes (null: all 0) and the facing AND 0xF, its id stored and its sound lists loaded; null
    // for the family 0xF000, which has no animation. A family whose class is not built yet gets
    // this base, which reads its [general] description and draws nothing.
    static CGameAnimationType* SetAnimationType(uint16_t id, const uint8_t* colors, uint16_t facing);

    // -- The queries of the owner, with the defaults a family keeps unless it answers itself.
    virtual void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int /*posZ*/) {
        rectFx = CRect(0, 0, 0, 0);
        ptReference = CPoint(0, 0);
    }
    virtual void CalculateGCBoundsRect(CRect& rect, const CPoint& ptPos, const CPoint& ptReference, int posZ,
                                       int fxWidth, int fxHeight) {
        rect.left = IsMirroring() ? ptPos.x + ptReference.x - fxWidth : ptPos.x - ptReference.x;
        rect.top = ptPos.y + posZ - ptReference.y;
        rect.right = rect.left + fxWidth;
        rect.bottom = rect.top + fxHeight;
    }
    // Turns to a facing (0..15; taken AND 0xF).
    virtual void ChangeDirection(int16_t direction) { m_currentDirection = static_cast<int16_t>(direction & 0xF); }
    // The paper-doll layers an item changes: armour by its level character, helmet and shield by
    // their codes, the weapon by its code, the item flags and the six animation values of its
    // ability (slash, backslash and jab weights, then the bow, crossbow and sling markers). The
    // colours are the creature's seven colour bytes. Animations without such layers ignore them.
    virtual void EquipArmor(char /*level*/, uint8_t* /*colours*/) {}
    virtual void EquipHelmet(const CString& /*code*/, uint8_t* /*colours*/) {}
    virtual void EquipShield(const CString& /*code*/, uint8_t* /*colours*/) {}
    virtual void EquipWeapon(const CString& /*code*/, uint8_t* /*colours*/, uint32_t /*itemFlags*/,
                             const uint16_t* /*animationValues*/) {}
    // The palette of a layer (RANGE_BODY, RANGE_WEAPON, ...), null when the family keeps none.
    virtual CVidPalette* GetAnimationPalette(uint8_t /*layer*/) { return nullptr; }
    // The name of the pictures of a layer; empty when the family names none.
    virtual void GetAnimationResRef(CString& out, uint8_t /*layer*/) { out = CString(); }
    // Whether a dead creature of this animation lies on the ground (and so stands in the back list).
    virtual bool CanLieDown() const { return true; }
    // Whether a creature of this animation shows under infravision.
    virtual bool DetectedByInfravision() const { return true; }
    // The frame of the cast sequence at which a spell leaves the hands.
    virtual int16_t GetCastFrame() const { return static_cast<int16_t>(m_castFrame); }
    // The palette colour of the blood a creature of this animation sheds.
    static constexpr uint8_t DEFAULT_COLOR_BLOOD = 47;
    virtual uint8_t GetColorBlood() const { return m_colorBlood; }
    // The colour of the body chunks of a gory death; NO_CHUNKS for an animation without them.
    static constexpr uint8_t NO_CHUNKS = 255;
    virtual uint8_t GetColorChunks() const { return m_colorChunks; }
    // The area list a creature of this animation is placed in.
    virtual uint8_t GetListType() const { return m_listType; }
    virtual void SetListType(uint8_t listType) { m_listType = listType; }
    // -- Walking. Pixels a creature of this animation walks per tick now; 0 never walks.
    static constexpr uint8_t SLOW_MOVE_SCALE = 6;
    virtual uint8_t GetMoveScale() const { return m_moveScaleCurrent; }
    // The pace effects and cut scenes impose until ResetMoveScale.
    virtual void SetMoveScale(uint8_t scale) { m_moveScaleCurrent = scale; }
    // Back to the pace the animation loaded; answers it.
    virtual uint8_t ResetMoveScale() {
        m_moveScaleCurrent = m_moveScaleDefault;
        return m_moveScaleCurrent;
    }
    virtual uint8_t GetMoveScaleDefault() const { return m_moveScaleDefault; }
    // The neck offset of a facing 0..15 packed as two 16-bit halves, x in the low one.
    virtual int32_t GetNeckOffsets(int16_t facing) const;
    // The cursor ellipse, as a creature's hit test reads it: its bounding rectangle relative to
    // the creature's position.
    virtual const CRect& GetEllipseRect() const { return m_rEllipse; }
    // Non-zero: a walker whose straight line to its target is clear walks it without a search.
    virtual int GetPathSmooth() const { return 0; }
    // The personal space of a creature of this animation: its footprint on the search map.
    virtual uint8_t GetPersonalSpace() const { return m_personalSpace; }
    // The sound names. Each answers a text that lives as long as the animation or in the caller's
    // buffer of SOUND_NAME_SIZE bytes; GetSndWalk may answer null for "keep the walking sound".
    virtual const char* GetSndArmor(char* /*buffer*/) const { return ""; }
    virtual const char* GetSndDeath(char* /*buffer*/) const { return m_sndDeath != nullptr ? m_sndDeath : ""; }
    virtual const char* GetSndReady(char* /*buffer*/) const { return ""; }
    virtual const char* GetSndWalk(char* /*buffer*/, int16_t /*terrain*/) const { return ""; }
    // The footstep frequency: a footstep on every step whose count modulo this (unsigned) is 0.
    virtual int32_t GetSndWalkFreq() const { return m_sndWalkFreq; }
    // Whether the animation draws with the creature's colour ranges (false colours).
    virtual bool IsFalseColor() const { return true; }
    // Whether nothing can kill a creature of this animation.
    virtual bool IsInvulnerable() const { return false; }
    // Whether the current facing is drawn from the mirrored frames of the opposite side.
    virtual bool IsMirroring() const { return false; }
    // The frames of the current sequence; the base has none, so every sequence is at its end.
    virtual bool IsBeginningOfSequence() const { return true; }
    virtual bool IsEndOfSequence() const { return true; }
    virtual bool IsEndOfTwitchSequence() const { return true; }
    virtual void IncrementFrame() {}
    virtual void DecrementFrame() {}
    // Steps on to the last frame of the current sequence: a creature restored lying down shows
    // the whole fall. Bounded, should a family's sequence never report its end.
    void ToEndOfSequence() {
        for (int step = 0; step < MAX_SEQUENCE_STEPS && !IsEndOfSequence(); ++step)
            IncrementFrame();
    }
    static constexpr int MAX_SEQUENCE_STEPS = 1024;
    // Composes the frame through the view's effect blits: the position in area pixels, the
    // height, the draw flags, the tint, the rectangle walls are cut out of (coverFlag dithers
    // them), fillOnUnlock hands the rectangle to the unlock, transparency 0 for opaque. The base
    // has no frames and draws nothing.
    virtual void Render(CVantorix* /*view*/, CVidMode* /*mode*/, const CRect& /*rectFx*/, const CPoint& /*ptPos*/,
                        const CPoint& /*ptReference*/, uint32_t /*renderFlags*/, uint32_t /*tintColor*/,
                        const CRect& /*rectGCBounds*/, int /*coverFlag*/, int /*fillOnUnlock*/, int /*posZ*/,
                        uint8_t /*transparency*/, CGameSprite* /*sprite*/) {}
    // -- Colours. The base keeps what it was told for the families that have no palettes yet:
    // the tint of SetColorEffectAll and the range of each colour slot.
    virtual void ClearColorEffects(uint8_t /*range*/) {}
    virtual void ClearColorEffectsAll() { SetColorEffectAll(0, 0, 0); }
    // A colour effect of the kind (0 a tint) over one range of one layer; the base has no ranges.
    virtual void SetColorEffect(uint8_t /*type*/, uint8_t /*range*/, uint32_t /*rgb*/, uint8_t /*period*/) {}
    virtual void SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) {
        m_colorEffectType = type;
        m_colorEffect = rgb;
        m_colorEffectPeriod = period;
    }
    // Colour slot 0..6 from the colour range; another slot changes nothing.
    virtual void SetColorRange(int slot, uint8_t range) {
        if (slot >= 0 && slot < COLOR_COUNT) m_colorRanges[slot] = range;
    }
    virtual void SetColorRangeAll(uint8_t range) {
        for (int slot = 0; slot < COLOR_COUNT; ++slot)
            SetColorRange(slot, range);
    }
    // Starts a sequence and answers the sequence actually shown (a family may show another).
    virtual int16_t SetSequence(int16_t sequence) {
        m_currentSequence = sequence;
        return sequence;
    }
    virtual int32_t GetHeightOffset() const { return m_heightOffset; }
    // The largest rectangle the frames cover (its size, at the origin) and the point of it on the
    // creature's position: a square of 512 around the point for the base.
    virtual void CalculateFxRectMax(CRect& rectFx, CPoint& ptReference, int /*posZ*/) {
        rectFx = CRect(0, 0, FX_RECT_MAX, FX_RECT_MAX);
        ptReference = CPoint(FX_RECT_MAX / 2, FX_RECT_MAX / 2);
    }
    static constexpr int FX_RECT_MAX = 512;
    // The selection ellipse from the half-width (the right edge of m_rEllipse) or the personal
    // space, scaled for the interface.
    virtual void CalculateEllipseRect();
    // The walking speed of the id by the game's table (the default kept without a game session):
    // both the default and the current move scale take it. Called at construction, once the
    // description or built-in row has set the default.
    void TakeAnimationSpeed(uint16_t id);
    virtual void SetNeckOffsets(int16_t sx, int16_t sy, int16_t ssx, int16_t ssy, int16_t wx, int16_t wy, int16_t nwx,
                                int16_t nwy, int16_t nx, int16_t ny, int16_t nex, int16_t ney, int16_t ex, int16_t ey,
                                int16_t sex, int16_t sey);
    // -- The attack round's schedule: five bitmaps named ROUND_BASE followed by a digit 1..5, one
    // per number of attacks a round, whose pixel at column tick (0..100) and row speed (0..10)
    // tells what that tick of the round does. 0 for a round kind outside 1..5 or a speed row
    // above 10, ROUND_FRAME_DONE for a tick above 100.
    static constexpr const char* ROUND_BASE = "RNDBASE";
    static constexpr int ROUND_SCHEDULES = 5;
    static constexpr int ROUND_SPEED_ROWS = 11;
    static constexpr int ROUND_LAST_TICK = 100;
    static constexpr uint8_t ROUND_FRAME_DONE = 15;
    virtual uint8_t GetAttackFrameType(int attacks, int speedRow, int tick);
    // Binds the five bitmaps "RNDBASE1".."RNDBASE5" (one the game lacks stays unbound).
    void LoadRoundSchedules();
    // Non-zero while the creature stands above ground; only burrowing animations go below.
    virtual int GetAboveGround() const { return 1; }
    // Whether the awakening plays its frames backwards (from the last to the first).
    virtual bool GetAwakePlayInReverse() const { return true; }
    void SetBrightest(uint8_t brightest) { m_brightest = brightest; }
    void SetBrightestDesired(uint8_t desired) { m_multiplyBlend = desired; }
    // The height above the ground from which a creature of this animation launches a spell.
    virtual int GetCastHeight() const { return 35; }
    virtual void GetCastingOffset(CPoint& out) const { out = CPoint(0, 0); }
    // The sequence shown and its frame; false (outputs untouched) for a family without frames.
    virtual bool GetCurrentSequenceAndFrame(int16_t& /*sequence*/, int16_t& /*frame*/) const { return false; }
    // The name the family's pictures are named from (the paper doll's plain body adds '1' and
    // "INV"); empty for a family that has none.
    virtual CString GetBaseResRef() const { return CString(); }
    // The names of the pictures drawn now; false (outputs untouched) for a family without them.
    virtual bool GetCurrentResRef(CString& /*body*/, CString& /*weapon*/, CString& /*shield*/,
                                  CString& /*helmet*/) const {
        return false;
    }
    // Replaces the pictures the animation draws (the effect animations); nothing here.
    virtual void OverrideAnimation(const CResRef& /*resRef*/, int /*usePalette*/) {}
    // The description text of the object, newly allocated with malloc (the caller frees it),
    // NUL-terminated, and its length without the NUL.
    virtual void Marshal(uint8_t** text, uint32_t* length);
    // Reads the description of that name; true when the sections the class needs are there.
    virtual bool Unmarshal(const CResRef& name);

    // Reads the [general] keys into the shared fields; false for no section.
    bool Unmarshal(CMemINISection* general);
    // -- Sequence sounds. Fills the lists from the description's [sounds], or else from the 2DA
    // named by m_soundRef.
    void SetUpSounds();
    // Chooses the sound of list 0..19 (another number does nothing).
    void PickSound(int16_t list);
    // Plays the due sound of the list at the current frame, then a pending selection sound.
    void PlaySound(int16_t list, CGameSprite* sprite);
    // Counts the walking-sound variants of m_walkSound into m_walkRefCount.
    void CountRefs();
    // The effect rectangle grown for outlines and effects, and shrunk back for the blit.
    void InflateFxRectForEffects(CRect& rect, CPoint& ptReference) const;
    void DeflateFxRectForRender(CRect& rect) const;
    // The effect rectangle of a body frame and the layer frames drawn over it (null layers are
    // skipped), at the origin, with every frame's centre on one reference point: the largest
    // centre of them all. A cell without a frame counts as a frame of size 0 centred at (0, 0).
    static void ComposeFxRect(CVidCell* body, std::initializer_list<CVidCell*> layers, CRect& rectFx,
                              CPoint& ptReference);
    // Ends an effect rectangle: the height offset becomes the body frame's height when none is
    // set, then the rectangle grows as InflateFxRectForEffects does.
    void FinishFxRect(CVidCell* body, CRect& rectFx, CPoint& ptReference);
    // A frame index below 0 wraps into its cycle as drawing it would, so a cell stepped back
    // while it is not drawn reaches its first frame; a cell without frames stands at 0.
    static void BringFrameIntoCycle(CVidCell* cell);
    // The level a translucent frame is drawn with: 128 at transparency 0, else 128 + t x 128
    // / 255 (256, fully transparent, at 255).
    static int TranslucentLevel(uint8_t transparency);
    // The outline tone (a DrawTone) and colour of a frame drawn with the render flags: none
    // without outlines, else OUTLINE_TONE_SECOND under RENDER_OUTLINE_SECOND_TONE or
    // OUTLINE_TONE, in HighlightColor(sprite).
    void OutlineFor(uint32_t renderFlags, CGameSprite* sprite, int& tone, uint32_t& colour) const;
    // Ends a frame drawn into the area view's effect surface: unlocks it (filling the rectangle
    // at position + reference when asked), then blits the rectangle, clipped to its inner part,
    // in the outline tone and colour the draw gets, and puts the tone back to none.
    // Without outlineColour the tone is set but not the colour (a pass under another's outline).
    void FinishFxDraw(CVantorix* view, CRect& rect, const CPoint& position, const CPoint& reference,
                      uint32_t renderFlags, int fillOnUnlock, CGameSprite* sprite, bool outlineColour = true);
    // A walking-sound name in the caller's buffer of SOUND_NAME_SIZE bytes: the first eight
    // characters of the name, NUL-padded, and with variants the letter 'a' + (variants x random
    // (0..32767)) >> 15 as its seventh character, none for the last letter. Answers out.
    static const char* WalkVariant(char* out, const char* name, int variants, int random);
    // The footstep of a terrain (0..15) with its four variants; null for a terrain without one.
    static const char* TerrainWalkSound(char* out, int terrain, int random);
    // The two-file facing rule of the animations with a west file and an east file, eight cycles a
    // group: a facing up to extend shows the west cell's cycle 8 x group + facing / 2; a higher
    // one, with MIRROR_BAM 0, the east cell's same cycle, else the west cell's cycle 8 x group +
    // ((constant - facing) mod 16) / 2 drawn mirrored. Sets the cycle and answers the cell shown.
    static CVidCell* TwoFileFacing(int16_t facing, uint16_t group, uint8_t extend, int constant, CVidCell* west,
                                   CVidCell* east);
    // The light's step on a tint: max(0, T + tint - 255) per colour byte, T's fourth byte kept.
    static uint32_t DarkenTint(uint32_t own, uint32_t tint);
    // Gives the cell the replacement palette's colours (at most 256, into the caller's buffer of
    // 256, which must outlive the cell's use) when the bitmap is bound, read and has a colour
    // table; anything else leaves the cell's own.
    void ApplyNewPalette(CVidCell* cell, tagRGBQUAD* colours);
    // The description's name for the id: four lower-case hex digits.
    static CString DescriptionName(uint16_t id);
    // Hands a text formatted into a buffer back as a new allocation of its length.
    static void HandOut(const char* text, int length, uint8_t** out, uint32_t* outLength);

    uint16_t m_animationID = 0;
    uint8_t m_moveScaleDefault = 0;
    uint8_t m_moveScaleCurrent = 0;
    CRect m_rEllipse = CRect(0, 0, 0, 0);
    int32_t m_heightOffset = 0;
    uint8_t m_bSpriteOutline = 0;
    uint8_t m_colorBlood = DEFAULT_COLOR_BLOOD;
    uint8_t m_colorChunks = 0;
    int32_t m_sndWalkFreq = -1;
    const char* m_sndDeath = DEFAULT_DEATH_SOUND; // a constant text, not owned
    int16_t m_neckOffsets[16] = {};
    CVidBitmap m_combatRounds[ROUND_SCHEDULES];
    uint8_t m_personalSpace = 3;
    uint8_t m_walkRefCount = 0;
    uint16_t m_castFrame = 4;
    uint8_t m_brightest = 0;
    uint8_t m_multiplyBlend = 0;
    uint8_t m_lightSource = 0;
    CResRef m_soundRef;
    CString m_walkSound;
    CSequenceSoundList m_sequenceSounds[NUM_SEQUENCE_SOUNDS];
    int32_t m_bNewPalette = 0;
    CVidBitmap m_newPalette;

    // What the families without frames keep of their owner's state.
    uint8_t m_colors[COLOR_COUNT] = {};
    int16_t m_currentDirection = 0;
    int16_t m_currentSequence = 0;
    uint8_t m_listType = LIST_FRONT;
    uint8_t m_colorEffectType = 0;
    uint32_t m_colorEffect = 0; // 0: untinted
    uint8_t m_colorEffectPeriod = 0;
    uint8_t m_colorRanges[COLOR_COUNT] = {};
};

// The animation object of a creature: its animation type (owned by the creature, which deletes it
// through this object; null for an id without an animation) and what the creature's effects
// override of it. The effect pass clears the override flags before each rebuild and the effects
// set them again.
//
// It stands where the creature's code has always held the animation type's pointer: it converts
// to that pointer and its arrow reaches the type, so the walking, drawing and casting code read
// the type as before. Only the questions the overrides answer differently are asked of this
// object itself (GetPersonalSpace).
class CGameAnimation {
  public:
    // Override flags: m_overrideInfravision, m_overrideColorBlood and m_overridePersonalSpace
    // replace what the type answers.
    static constexpr uint32_t OVERRIDE_INFRAVISION = 0x1;
    static constexpr uint32_t OVERRIDE_COLOR_BLOOD = 0x2;
    static constexpr uint32_t OVERRIDE_PERSONAL_SPACE = 0x4;
    // The personal space of a creature with no animation type.
    static constexpr uint8_t DEFAULT_PERSONAL_SPACE = 3;

    CGameAnimation() = default;
    CGameAnimation(const CGameAnimation&) = delete;
    CGameAnimation& operator=(const CGameAnimation&) = delete;
    // Takes another type (the caller deletes the old one first); the overrides stay.
    CGameAnimation& operator=(CGameAnimationType* type) {
        m_animation = type;
        return *this;
    }
    operator CGameAnimationType*() const { return m_animation; }
    CGameAnimationType* operator->() const { return m_animation; }

    // The creature's footprint in search cells: the override while OVERRIDE_PERSONAL_SPACE is
    // set, else the type's; DEFAULT_PERSONAL_SPACE without a type.
    uint8_t GetPersonalSpace() const {
        if ((m_overrideFlags & OVERRIDE_PERSONAL_SPACE) != 0) return m_overridePersonalSpace;
        return m_animation != nullptr ? m_animation->GetPersonalSpace() : DEFAULT_PERSONAL_SPACE;
    }

    // Whether the creature shows under infravision, and the colour of its blood: the overrides
    // while their flags are set, else the type's (seen, DEFAULT_COLOR_BLOOD without a type).
    bool DetectedByInfravision() const {
        if ((m_overrideFlags & OVERRIDE_INFRAVISION) != 0) return m_overrideInfravision != 0;
        return m_animation != nullptr ? m_animation->DetectedByInfravision() : true;
    }
    uint8_t GetColorBlood() const {
        if ((m_overrideFlags & OVERRIDE_COLOR_BLOOD) != 0) return m_overrideColorBlood;
        return m_animation != nullptr ? m_animation->GetColorBlood() : CGameAnimationType::DEFAULT_COLOR_BLOOD;
    }

    CGameAnimationType* m_animation = nullptr;
    uint32_t m_overrideFlags = 0;
    uint8_t m_overridePersonalSpace = 0;
    uint8_t m_overrideInfravision = 0;
    uint8_t m_overrideColorBlood = 0;
};
