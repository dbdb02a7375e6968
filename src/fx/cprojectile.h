// The projectiles: what carries a cast's or an item's effects from its source to a target object
// or point. The area projectile is in fx/cprojectile_area.h. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "area/careafile.h"
#include "audio/QuSound.h"
#include "core/QuUtil.h"
#include "effect/cgameeffectlist.h"
#include "object/cgameobject.h"
#include "script/caiobjecttype.h"
#include "video/QuVidCell.h"
#include "video/QuVidMosaic.h"
#include "video/QuVidPal.h"

class CByteReader;
class CGameAIBase;
class CGameArea;
class CMessage;

// CProjectile: what carries a cast's or an item's effects from its source to a target object
// or point and hands them over when it arrives. DecodeProjectile turns a projectile number into
// a projectile of the right kind: the built-in spell hits, sky strikes and mushrooms, a
// projectile resource named by the projectile list (kind 1 a plain projectile, kind 2 a flying
// CProjectileBAM), else the inert CProjectileInstant, which arrives the moment it is fired. The
// caller owns a projectile until it fires it; from then on the projectile frees itself. Kinds
// whose classes are not part of the engine yet (cones, volleys, chains, area projectiles, the
// visual-effect list's travellers) are inert. Main thread only.
class CProjectile : public CGameObject {
  public:
    static constexpr int RESOURCE_TYPE = 1021;
    // Behaviour bits of the resource (offset 0x0C).
    static constexpr uint32_t BEHAVIOUR_SPARKLE = 0x1;
    static constexpr uint32_t BEHAVIOUR_USE_HEIGHT = 0x2;
    static constexpr uint32_t BEHAVIOUR_LOOP_FIRE = 0x4;
    static constexpr uint32_t BEHAVIOUR_LOOP_ARRIVAL = 0x8;
    static constexpr uint32_t BEHAVIOUR_SKIP_CASTER = 0x10;
    static constexpr uint32_t BEHAVIOUR_LIST_LOW = 0x20;
    static constexpr uint32_t BEHAVIOUR_SAVE_ANYWAY = 0x40;
    static constexpr uint32_t BEHAVIOUR_NO_TIME_LIMIT = 0x80;
    static constexpr uint32_t BEHAVIOUR_LIST_HIGH = 0x100;
    // Extended bits of the resource (offset 0x2C).
    static constexpr uint32_t EXTENDED_BOUNCE = 0x1;
    static constexpr uint32_t EXTENDED_TOUCHING = 0x2;
    static constexpr uint32_t EXTENDED_AT_TARGET = 0x8;
    static constexpr uint32_t EXTENDED_SKY_STRIKE = 0x80;
    static constexpr uint32_t EXTENDED_MULTI = 0x400;
    static constexpr uint32_t EXTENDED_FALL = 0x1000;
    static constexpr uint32_t EXTENDED_FALL_SIDEWAYS = 0x2000;
    static constexpr uint32_t EXTENDED_SCORCHER = 0x4000;
    static constexpr uint32_t EXTENDED_TIMED_ANIMATION = 0x20000;
    static constexpr uint32_t EXTENDED_CASTER_TEXT = 0x100000;
    static constexpr uint32_t EXTENDED_JITTER = 0x200000;
    static constexpr uint32_t EXTENDED_COLOR_EFFECT = 0x800000;
    static constexpr uint32_t EXTENDED_DURATION_FROM_DISTANCE = 0x20000000;
    // The resource's kinds.
    static constexpr int16_t KIND_BUILT_IN = 0;
    static constexpr int16_t KIND_PLAIN = 1;
    static constexpr int16_t KIND_BAM = 2;
    static constexpr int16_t KIND_AREA = 3;
    // The bytes a resource must hold for its header, and for the drawn part of a kind-2 one.
    static constexpr size_t HEADER_SIZE = 0x58;
    static constexpr size_t BAM_PART_SIZE = 0x158;
    // The speed of a projectile made without a resource, and of a resource's speed of 0 or less.
    static constexpr int16_t DEFAULT_SPEED = 10;
    // The launch height of a projectile that uses heights, from an object that is no creature.
    static constexpr int OBJECT_HEIGHT = 32;
    // The ticks meaning no time limit (still counted down unless behaviour bit 7 is set).
    static constexpr int16_t NO_LIMIT = 0x7FFF;
    // The colour of the caster's line that extended bit 20 prints.
    static constexpr uint32_t CASTER_TEXT_COLOR = 0xBED7D7;
    // The opcode of the colour glow extended bit 23 sends with the effects.
    static constexpr uint16_t COLOR_EFFECT_OPCODE = 61;
    // The sound channel of projectiles.
    static constexpr int SOUND_CHANNEL = 15;
    // Target type of effects that return to their caster.
    static constexpr int32_t TARGET_CASTER = 9;

    // A new projectile of that number for the caster (which may be null); never null. Its
    // projectile type is number - 1 (number 14 counts as 4).
    static CProjectile* DecodeProjectile(uint16_t number, CGameAIBase* caster);
    // Where projectiles leave an object: the launch point of a container, door or region, the
    // position of any other object (a tiled object and an object that does not resolve leave
    // the point as it is); with raise, a creature's point moves to its animation's casting
    // offset, else to the edge of its footprint in the direction it faces.
    static void GetStart(int32_t objectId, CPoint& point, uint8_t raise);

    // Hands a message to the application's handler; without one it is dropped.
    static void Send(CMessage* message);
    // The object of a handle; null for -1 or a handle that does not resolve.
    static CGameObject* FindObject(int32_t handle);
    // An 8-byte resource name of the resource.
    static CResRef ReadResRef(CByteReader& reader);

    // The default state: no resource, speed 10, nothing carried.
    CProjectile();
    // The header of a projectile resource of size bytes (at least HEADER_SIZE).
    CProjectile(const uint8_t* data, size_t size);
    // Deletes the effects still carried.
    ~CProjectile() override;

    // Takes the effect (the projectile owns it from now on), marking it with the projectile type.
    void AddEffect(CGameEffect* effect);
    // Takes over every effect of the list, in order.
    void LoadEffects(CTypedPtrList<CPtrList, CGameEffect*>& list);
    // Deletes every carried effect.
    void ClearEffects();
    // The height at which the projectile meets or leaves the object: 0 without heights, else
    // OBJECT_HEIGHT for an object that is no creature and the creature animation's cast height.
    int DetermineHeight(CGameObject* object) const;
    // The direction 0..15 from the projectile's position to the point, on the stretched ground.
    int16_t GetDirection(const CPoint& point) const;
    // Plays the named sound (nothing for an empty name) through the projectile's one sound on
    // the projectile channel at its position, looping or fire-and-forget as asked.
    void PlaySound(const CResRef& name, int looping, int fireForget);

    // Launches the projectile from the source at the target object (-1: the point) in the area.
    // A plain projectile has no flight: it hands the effects over at once and frees itself, as
    // the inert one does. The caller must not use the projectile afterwards.
    virtual void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
                      int16_t value);
    // The end of the journey: the parent called back, the arrival sound, the travel effect
    // ended, the effects handed over, and the projectile gone.
    virtual void OnArrival();
    // Leaves the area and the object table and frees the projectile, its effects undelivered;
    // nothing for a projectile in no area.
    virtual void RemoveSelf();
    // Hands the carried effects over: to the target object, except those of target type 9,
    // which go to the source. A target that cannot hold effects (a door, a container) or a
    // creature immune to the projectile type gets none; with extended bit 23 a target that
    // gets them also gets the colour glow. A missing target keeps them for the destructor.
    virtual void DeliverEffects();
    // What a child projectile tells its parent on arrival; the base does nothing.
    virtual void CallBack() {}
    virtual uint32_t GetDefaultRenderFlags() const { return m_defaultRenderFlags; }
    virtual void SetDefaultRenderFlags(uint32_t flags) { m_defaultRenderFlags = flags; }
    // Whether the area writer keeps the projectile; a flying one is not kept.
    virtual bool SaveProjectile() const { return false; }
    // The target selector of projectiles that filter their targets; the base accepts anyone
    // and keeps no filter.
    virtual CAIObjectType GetTargetType() const { return CAIObjectType::ANYONE; }
    virtual void SetTargetType(const CAIObjectType&) {}
    // Shows the projectile's reach in the area's view: a small red circle for one target.
    virtual void GetPreview(CGameArea* area);
    // The colour glow of extended bit 23, sent to the target.
    void AddExtraEffects();
    // Saving waits for a projectile in flight that still carries effects, unless behaviour bit
    // 6 lets it.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // Leaves the area and the object table and ends the object (its effects undelivered).
    void RemoveFromArea() override;

    uint16_t m_projectileType = 0; // number - 1
    uint8_t m_renderList = LIST_FRONT;
    int16_t m_speed = DEFAULT_SPEED;
    int32_t m_sourceId = -1;
    int32_t m_targetId = -1;
    int32_t m_callbackId = -1;
    CGameEffectList m_effectList; // owned until delivered
    uint16_t m_sparkleColor = 0;
    int16_t m_resourceKind = KIND_BUILT_IN;
    // Exact position and steps: 1/1024 pixel, y stretched by 4/3.
    int32_t m_exactX = 0;
    int32_t m_exactY = 0;
    int32_t m_stepX = 0;
    int32_t m_stepY = 0;
    int32_t m_pushX = 0;
    int32_t m_pushY = 0;
    int32_t m_jitterMinX = 0;
    int32_t m_jitterMinY = 0;
    int32_t m_jitterMaxX = 0;
    int32_t m_jitterMaxY = 0;
    int32_t m_bHoldHeight = 0;
    CPoint m_targetPoint;
    uint8_t m_terrainTable[16];
    uint16_t m_pushDecay = 0;
    int32_t m_bSparkle = 0;
    uint32_t m_defaultRenderFlags = 0;
    int32_t m_bSkipCaster = 0;
    CSound m_sound;
    CResRef m_fireSound;
    int32_t m_bLoopFireSound = 0;
    CResRef m_arrivalSound;
    int32_t m_bLoopArrivalSound = 0;
    uint8_t m_bUseHeight = 0;
    int16_t m_heightDrop = 0;
    int16_t m_heightDropApplied = 0;
    int32_t m_startDistance = 0;
    int32_t m_coneSide = 0;
    int32_t m_coneForward = 0;
    uint32_t m_behaviourFlags = 0;
    uint32_t m_extendedFlags = 0;
    int32_t m_bounceCount = 0;
    CString m_travelEffect;
    int32_t m_travelEffectId = -1;
    // Ticks left; the casting glows take their effect's time left.
    int16_t m_duration = 0;
    int16_t m_touchRange = DEFAULT_SPEED;
    uint32_t m_textRef = 0xFFFFFFFF;
    uint32_t m_color = 0;
    uint16_t m_colorSpeed = 0;
    uint16_t m_screenShake = 0;
    uint16_t m_idsValue1 = 0;
    uint16_t m_idsType1 = 0;
    uint16_t m_idsValue2 = 0;
    uint16_t m_idsType2 = 0;
    CResRef m_resRef1;
    CResRef m_resRef2;
    int32_t m_bSkipExplosionTargets = 0;
    // Counted among the projectiles in flight (projectile_kinds::Register) until destroyed.
    bool m_bInFlight = false;
    // The cast it belongs to (projectile_kinds::CastOf): 0 until it is registered or makes
    // projectiles of its own.
    uint32_t m_cast = 0;
    // A piece of a cone's fan, counted in flight apart from the cast's other projectiles.
    bool m_bFanPiece = false;

  protected:
    // Sends the effect in its own add-effect message to the object.
    void SendEffect(CGameEffect* effect, int32_t targetId) const;
    // Whether the object takes delivered effects: a scriptable object other than a door or a
    // container.
    static bool CanHoldEffects(CGameObject* object);
    // Whether the object is a creature whose active statistics make it immune to this type.
    bool IsImmune(CGameObject* object) const;
    // The base arrival's first steps: the parent called back, the arrival sound, the travel
    // effect ended. False when the parent projectile is gone.
    bool ArrivalBegins();
};

// The ids the latest explosion affected; a bouncing flight fired by it ignores them once.
extern CList<int32_t, int32_t> g_lstTargets;

// The inert projectile: it arrives the moment it is fired, delivers its effects and ends.
class CProjectileInstant : public CProjectile {
  public:
    CProjectileInstant() = default;
    // Arrives at once (the parent called back, the arrival sound, the travel effect ended, the
    // effects delivered) and frees itself: it is never placed in an area nor registered, so the
    // caller must not use it afterwards.
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
};

// A projectile drawn as it flies: a BAM animation with an optional shadow, light spot, travel
// sparkles, smoke puffs and trail animations that leaves its source, flies at its speed toward
// its target point or object (following a moving target and sinking toward its middle), and
// hands its effects over on arrival. With extended bit 1 it instead flies straight, bounces off
// walls and touches every object on its way.
class CProjectileBAM : public CProjectile {
  public:
    static constexpr int16_t MOVE_SCALE = 20;
    // Draw flags kept between frames: tinted by the colour passed.
    static constexpr uint32_t RENDER_TINTED = 0x20000;
    // BAM flags of the resource (offset 0x100).
    static constexpr uint32_t BAM_RANGE_COLORS = 0x1;
    static constexpr uint32_t BAM_SMOKE = 0x2;
    static constexpr uint32_t BAM_AREA_TINT = 0x8;
    static constexpr uint32_t BAM_GROUND_HEIGHT = 0x10;
    static constexpr uint32_t BAM_SHADOW = 0x20;
    static constexpr uint32_t BAM_LIGHT_SPOT = 0x40;
    static constexpr uint32_t BAM_BRIGHTEST = 0x80;
    static constexpr uint32_t BAM_BLIT_200 = 0x200;
    // The animation standing in for an empty name; it is never drawn.
    static constexpr const char* PLACEHOLDER = "SPMAGMIS";

    // From a projectile resource of size bytes (at least BAM_PART_SIZE).
    CProjectileBAM(const uint8_t* data, size_t size);
    // A built-in projectile on the animation.
    explicit CProjectileBAM(const CResRef& animation);
    ~CProjectileBAM() override;

    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
    void AIUpdate() override;
    void OnArrival() override;
    void Render(CGameArea* area, CVidMode* mode) override;
    void GetPreview(CGameArea* area) override;
    // One flight step toward the point.
    virtual void Move(const CPoint& point);
    // One step of the bouncing flight; true when the projectile is to go.
    bool BounceAI();
    // The drawing rectangle (origin 0, 0) and the frame's reference point in it at the height,
    // for the cell (the projectile's own animation when null).
    void CalculateFXRect(CRect& rect, CPoint& point, int height, CVidCell* cell = nullptr);
    // Chooses the cell's sequence for the flight direction (own animation when null).
    void SetVidCell(CVidCell* cell = nullptr);
    // Applies the range palette to the animation and sets colour range 0..6 from row colour of
    // the game's master colour-range bitmap; 0xFFFF keeps the range as it is.
    void SetRange(uint16_t range, uint16_t colour);

    static constexpr uint16_t COLOR_RANGES = 7;
    static constexpr uint16_t OWN_COLORS = 0xFFFF;
    uint16_t m_colorRanges[COLOR_RANGES] = {OWN_COLORS, OWN_COLORS, OWN_COLORS, OWN_COLORS,
                                            OWN_COLORS, OWN_COLORS, OWN_COLORS};

    std::unique_ptr<CVidCell> m_vidCell;
    std::unique_ptr<CVidCell> m_shadowCell; // null without a shadow
    CVidPalette m_palette;
    int32_t m_bAreaTint = 0;
    int32_t m_bGroundHeight = 0;
    int32_t m_bLightSpot = 0;
    CSize m_lightSize;
    uint16_t m_lightIntensity = 0;
    int32_t m_bShadow = 0;
    int16_t m_directions = 1;
    int16_t m_drawnDirection = 0;
    int16_t m_direction = 0;
    int32_t m_bVisible = 1;
    CVidBitmap m_paletteBitmap;
    uint8_t m_bPaletteBitmap = 0;
    // Before Fire: take the duration from the distance; from Fire on: the arrival happened.
    uint8_t m_bArrived = 0;
    int32_t m_bSmoke = 0;
    uint8_t m_smokePeriod = 0;
    uint8_t m_smokeColors[7] = {};
    uint8_t m_smokeCounter = 0;
    uint16_t m_smokeAnimation = 0;
    CResRef m_trailAnimation[3];
    uint16_t m_trailPeriod[3] = {};
    uint32_t m_trailFlags = 0;
    int32_t m_tickCount = 0;
    CList<int32_t, int32_t> m_hitList;
    // Where the projectile stood before this tick's step (the trails start there).
    CPoint m_previousPos;

  protected:
    // Exact units back to area pixels.
    void PositionFromExact();
    // A travel sparkle cluster at the position.
    void AddSparkles();
    // Hands copies of the effects to the objects within touch range not touched yet.
    void TouchObjects();
    // Rebounds from the wall just met: the step reversed across the wall's side, the direction
    // turned to the next step.
    void Rebound();
};
