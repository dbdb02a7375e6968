// The animation type base of creatures and other animated objects: the class-wide mirroring
// switch that the program options set at start-up, and the animation object a creature owns.
// For now the factory gives every family but 0xF000 an object of this base class that keeps
// the animation id, the seven colour bytes, the facing, the sequence and the area list the
// family draws in (the flying family 0xD000 in the flight list); the family classes with their
// frames, descriptions and sounds arrive with the animation framework. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuDataTypes.h"
#include "core/QuResTile.h"
#include "core/QuUtil.h"
#include "core/base.h"
#include "core/strcore.h"

class CGameSprite;
class CVantorix;
class CVidMode;

class CGameAnimationType {
  public:
    // Non-zero: directions that have no frames of their own are drawn from the mirrored
    // frames of the opposite side ("Program Options"/"Sprite Mirror"). 0 at start.
    static int32_t MIRROR_BAM;

    // The area lists an animation draws in (the game object's list numbers).
    static constexpr uint8_t LIST_FRONT = 0;
    static constexpr uint8_t LIST_FLIGHT = 2;
    // The family bits of an animation id.
    static constexpr uint16_t FAMILY_MASK = 0xF000;
    static constexpr uint16_t FAMILY_EFFECT = 0x0000;
    static constexpr uint16_t FAMILY_FLYING = 0xD000;
    static constexpr uint16_t FAMILY_NONE = 0xF000;
    static constexpr int COLOR_COUNT = 7;
    // The sequence a creature shows when it is built.
    static constexpr int16_t SEQ_HEAD_TURN = 6;

    // Binds the round schedules (LoadRoundSchedules).
    CGameAnimationType() { LoadRoundSchedules(); }
    virtual ~CGameAnimationType() = default;

    CGameAnimationType(const CGameAnimationType&) = delete;
    CGameAnimationType& operator=(const CGameAnimationType&) = delete;

    // A new animation object for the id (the caller owns it), with the seven colour bytes (null:
    // all 0) and the facing AND 0xF; null for the family 0xF000, which has no animation.
    static CGameAnimationType* SetAnimationType(uint16_t id, const uint8_t* colors, uint16_t facing);

    // The paper-doll layers a character animation changes when an item is put on or taken off:
    // armour by its level character, helmet and shield by their codes, the weapon by its code,
    // the item flags and the three attack animations' weights (in percent). The colours are the
    // creature's seven colour choices. Animations without such layers keep these, which do
    // nothing.
    virtual void EquipArmor(char /*level*/, uint8_t* /*colours*/) {}
    virtual void EquipHelmet(const CString& /*code*/, uint8_t* /*colours*/) {}
    virtual void EquipShield(const CString& /*code*/, uint8_t* /*colours*/) {}
    virtual void EquipWeapon(const CString& /*code*/, uint8_t* /*colours*/, uint32_t /*itemFlags*/,
                             const uint16_t* /*attackWeights*/) {}

    // The personal space of a creature of this animation: its footprint on the search map, in
    // search-map squares. The animation types set their own; 3 until one does.
    virtual uint8_t GetPersonalSpace() const { return m_personalSpace; }
    // The area list a creature of this animation is placed in.
    virtual uint8_t GetListType() const { return m_listType; }
    virtual void SetListType(uint8_t listType) { m_listType = listType; }
    // Turns to a facing (0..15; taken AND 0xF).
    virtual void ChangeDirection(int16_t direction) { m_currentDirection = static_cast<int16_t>(direction & 0xF); }
    // A new sequence starts at its first frame; the same sequence again keeps its frame.
    virtual void SetSequence(int16_t sequence) {
        if (sequence != m_currentSequence) m_nFrame = 0;
        m_currentSequence = sequence;
    }
    // -- The frames of the current sequence. Until the families bring their frame tables,
    // every sequence lasts m_nSequenceFrames frames (at least 1) and its twitch cycle is the
    // whole sequence; advancing past the last frame starts it again.
    virtual void IncrementFrame() { m_nFrame = (m_nFrame + 1) % SequenceFrames(); }
    virtual void DecrementFrame() { m_nFrame = m_nFrame <= 0 ? SequenceFrames() - 1 : m_nFrame - 1; }
    virtual bool IsBeginningOfSequence() const { return m_nFrame == 0; }
    virtual bool IsEndOfSequence() const { return m_nFrame >= SequenceFrames() - 1; }
    virtual bool IsEndOfTwitchSequence() const { return IsEndOfSequence(); }
    // Steps on to the last frame of the current sequence: a creature restored lying down shows
    // the whole fall. Bounded, should a family's sequence never report its end.
    void ToEndOfSequence() {
        for (int step = 0; step < MAX_SEQUENCE_STEPS && !IsEndOfSequence(); ++step)
            IncrementFrame();
    }
    static constexpr int MAX_SEQUENCE_STEPS = 1024;
    // Whether the awakening plays its frames backwards (from the last to the first).
    virtual bool GetAwakePlayInReverse() const { return m_bAwakePlayInReverse; }
    // The armour rattle's sound name, NUL-terminated into name (at least 9 bytes); empty for none.
    virtual void GetSndArmor(char* name) const {
        for (int i = 0; i < 9; ++i)
            name[i] = m_sndArmor[i];
        name[8] = '\0';
    }
    int SequenceFrames() const { return m_nSequenceFrames > 0 ? m_nSequenceFrames : 1; }
    int m_nFrame = 0;
    int m_nSequenceFrames = 8;
    bool m_bAwakePlayInReverse = false;
    char m_sndArmor[9] = {};
    // The frame of the cast sequence at which a spell leaves the hands; the families set their
    // own, 0 until one does.
    virtual int16_t GetCastFrame() const { return m_castFrame; }
    // The height above the ground from which a creature of this animation launches a spell.
    virtual int GetCastHeight() const { return m_castHeight; }
    // Where a spell leaves a creature of this animation, from its position; (0, 0) unless the
    // animation knows better (then the footprint's edge is used instead).
    virtual void GetCastingOffset(CPoint& offset) const { offset = CPoint(0, 0); }
    // Whether a dead creature of this animation lies on the ground (and so stands in the back
    // list); the families that cannot set it clear.
    virtual bool CanLieDown() const { return m_bCanLieDown; }
    // The name of the looping sound a creature of this animation makes while it stands ready,
    // NUL-terminated into name (at least 9 bytes); empty when it makes none.
    virtual void GetSndReady(char* name) const {
        for (int i = 0; i < 9; ++i)
            name[i] = m_sndReady[i];
        name[8] = '\0';
    }
    // Non-zero while the creature stands above ground; only burrowing animations go below, and
    // a creature below ground is out of reach of the area's searches.
    virtual int GetAboveGround() const { return m_bAboveGround; }
    // The largest rectangle the animation's frames cover (its size, at the origin) and the point
    // of it that stands on the creature's position, for a creature height above the ground. The
    // base has no frames and leaves both as they are.
    virtual void CalculateFxRectMax(CRect& /*rect*/, CPoint& /*reference*/, int /*height*/) {}
    // Whether nothing can kill a creature of this animation (spell-like animations can say so).
    virtual bool IsInvulnerable() const { return false; }
    // Whether a creature of this animation shows under infravision; the families that cannot be
    // seen so say false.
    virtual bool DetectedByInfravision() const { return true; }
    // The palette colour of the blood a creature of this animation sheds.
    static constexpr uint8_t DEFAULT_COLOR_BLOOD = 47;
    virtual uint8_t GetColorBlood() const { return m_colorBlood; }
    uint8_t m_colorBlood = DEFAULT_COLOR_BLOOD;
    // The colour of the body chunks of a gory death; NO_CHUNKS for an animation without them.
    static constexpr uint8_t NO_CHUNKS = 255;
    uint8_t GetColorChunks() const { return m_colorChunks; }
    uint8_t m_colorChunks = 0;

    // -- Walking. The walking pace of slowed creatures.
    static constexpr uint8_t SLOW_MOVE_SCALE = 6;
    // Pixels a creature of this animation walks per tick now; 0 never walks. The scale set by
    // SetMoveScale while one is set, else the default.
    virtual uint8_t GetMoveScale() const {
        return m_moveScaleCurrent >= 0 ? static_cast<uint8_t>(m_moveScaleCurrent) : m_moveScale;
    }
    // The pace effects and cut scenes impose until ResetMoveScale.
    virtual void SetMoveScale(uint8_t scale) { m_moveScaleCurrent = scale; }
    // The pace the animation loaded (m_moveScale): the families set their own; 9 until one does.
    virtual uint8_t GetMoveScaleDefault() const { return m_moveScale; }
    // Back to the default pace.
    virtual void ResetMoveScale() { m_moveScaleCurrent = -1; }
    // 1: a walker whose straight line to its target is clear walks it without a path search.
    virtual int GetPathSmooth() const { return m_pathSmooth; }
    // The footstep sound name (at most 8 characters, written with its terminator into buffer of
    // 9 bytes) for a search-map terrain number 0..15; empty when the animation has none.
    virtual void GetSndWalk(char* buffer, int16_t terrain) const {
        buffer[0] = '\0';
        if (terrain >= 0 && terrain < 16) {
            for (int i = 0; i < 8 && m_sndWalk[terrain][i] != '\0'; ++i) {
                buffer[i] = m_sndWalk[terrain][i];
                buffer[i + 1] = '\0';
            }
        }
    }
    // The four parts of the name of the animation's images; empty until the families name
    // their images.
    virtual void GetAnimationResRef(CString parts[4]) const {
        for (int i = 0; i < 4; ++i)
            parts[i] = CString();
    }
    // Tints every part of the animation with an RGB colour (type 0: tint) that pulses with the
    // period (1: steady).
    virtual void SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) {
        m_colorEffectType = type;
        m_colorEffect = rgb;
        m_colorEffectPeriod = period;
    }
    // Draws colour slot 0..6 from the colour range; another slot changes nothing.
    virtual void SetColorRange(int slot, uint8_t range) {
        if (slot >= 0 && slot < COLOR_COUNT) m_colorRanges[slot] = range;
    }
    // Every colour slot from the one range.
    virtual void SetColorRangeAll(uint8_t range) {
        for (int slot = 0; slot < COLOR_COUNT; ++slot)
            SetColorRange(slot, range);
    }
    // No tint any more.
    virtual void ClearColorEffectsAll() { SetColorEffectAll(0, 0, 0); }
    // Lays a colour effect of the kind (0 a tint, other kinds palette effects) with the packed
    // colour and pulse period over one range of one layer (a range selector as the colour lists
    // hold it: range 0..6 in the low four bits, the layer in the high four). The base has no
    // palette ranges to lay it on and ignores it; the families with layers take it.
    virtual void SetColorEffect(uint8_t /*type*/, uint8_t /*range*/, uint32_t /*rgb*/, uint8_t /*period*/) {}
    // Whether the animation draws with the creature's colour ranges (false colours).
    virtual bool GetFalseColor() const { return m_bFalseColor; }
    uint8_t m_colorEffectType = 0;
    uint32_t m_colorEffect = 0; // 0: untinted
    uint8_t m_colorEffectPeriod = 0;
    uint8_t m_colorRanges[COLOR_COUNT] = {};
    bool m_bFalseColor = false;
    // A footstep sounds on every n-th step; at least 1.
    virtual int GetSndWalkFreq() const { return m_sndWalkFreq > 0 ? m_sndWalkFreq : 1; }

    int32_t m_bAboveGround = 1;

    uint16_t m_animationID = 0;
    uint8_t m_colors[COLOR_COUNT] = {};
    int16_t m_currentDirection = 0;
    int16_t m_currentSequence = 0;
    uint8_t m_listType = LIST_FRONT;
    uint8_t m_personalSpace = 3;
    int16_t m_castFrame = 0;
    int m_castHeight = 35;
    bool m_bCanLieDown = true;
    char m_sndReady[9] = {}; // the ready sound's resource name; empty for none
    uint8_t m_moveScale = 9;
    int16_t m_moveScaleCurrent = -1; // the imposed pace; -1 none
    int m_pathSmooth = 0;
    char m_sndWalk[16][9] = {};
    int m_sndWalkFreq = 1;

    // -- The attack round's schedule: five bitmaps (type 1) named ROUND_BASE followed by a digit
    // 1..5, one per number of attacks a round, whose pixel at column tick (0..100) and row speed
    // (0..10) tells what that tick of the round does.
    static constexpr const char* ROUND_BASE = "RNDBASE";
    static constexpr int ROUND_SCHEDULES = 5;
    static constexpr int ROUND_SPEED_ROWS = 11;
    static constexpr int ROUND_LAST_TICK = 100;
    // What a tick past the end of the round does: the round is over.
    static constexpr uint8_t ROUND_FRAME_DONE = 15;
    // Binds the five bitmaps "RNDBASE1".."RNDBASE5" (one the game lacks stays unbound).
    void LoadRoundSchedules();
    // The frame type of a tick of the round: 0 for attacks outside 1..5 or a speed row outside
    // 0..10, ROUND_FRAME_DONE for a tick above 100, else the pixel value (palette index) of the
    // schedule for that number of attacks at column tick and row speedRow, 0 where the bitmap is
    // missing, has another depth or is smaller. Families may have schedules of their own.
    virtual uint8_t GetAttackFrameType(int attacks, int speedRow, int tick);
    CResHelper<CResBitmap, 1> m_roundSchedules[ROUND_SCHEDULES];
    // -- Drawing. The frame of the current cycle as the area draws it: CalculateFxRect gives the
    // effect rectangle (origin 0, 0) and the point in it where the frame's centre lies, for the
    // height above the ground; CalculateGCBoundsRect the area rectangle the frame covers at the
    // position. Render composes the frame through the view's effect blits: the position in
    // area pixels, the height, the draw flags, the tint, the rectangle walls are cut out of
    // (coverFlag dithers them), fillOnUnlock hands the rectangle to the unlock, transparency 0
    // for opaque. Until the families bring their frames there is nothing to draw: an empty
    // rectangle at the position, and nothing drawn.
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
    virtual void Render(CVantorix* /*view*/, CVidMode* /*mode*/, const CRect& /*rectFx*/, const CPoint& /*ptPos*/,
                        const CPoint& /*ptReference*/, uint32_t /*renderFlags*/, uint32_t /*tintColor*/,
                        const CRect& /*rectGCBounds*/, int /*coverFlag*/, int /*fillOnUnlock*/, int /*posZ*/,
                        uint8_t /*transparency*/, CGameSprite* /*sprite*/) {}
    // Whether the current facing is drawn from the mirrored frames of the opposite side.
    virtual bool IsMirroring() const { return false; }
    // Replaces the pictures the animation draws (the effect animations); nothing here.
    virtual void OverrideAnimation(const CResRef& /*resRef*/, int /*usePalette*/) {}
    // Drawn at full brightness, and blended by multiplying the background (the fireball's
    // effects): both add to the draw flags and keep the tints off.
    void SetBrightest(uint8_t brightest) { m_brightest = brightest; }
    void SetBrightestDesired(uint8_t desired) { m_multiplyBlend = desired; }
    uint8_t m_brightest = 0;
    uint8_t m_multiplyBlend = 0;
    // The animation gives light of its own: it is drawn untinted.
    uint8_t m_lightSource = 0;

    // -- The cursor ellipse, as a creature's hit test reads it: its bounding rectangle,
    // relative to the creature's position.
    virtual CRect GetEllipseRect() const { return m_ellipseRect; }
    CRect m_ellipseRect = CRect(-16, -12, 16, 12);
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
