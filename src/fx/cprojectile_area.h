// CProjectileArea: the projectile that turns into an area of effect. It flies like a BAM
// projectile and, on arrival, arms: from then on its tick searches around its point for the
// objects its target type takes, fires one explosion projectile (which carries copies of its
// effects) at each, draws the explosion (sound, secondary projectile, 3-D fireball, fragments or
// a visual effect) and counts its repetitions down. A trap waits for a creature of the right side
// within its trigger radius and is stored in the area file (CreateObject, Marshal); clouds burst
// again every few ticks; cones, rays and rectangles take what lies inside their shape, within a
// target-count pool of count, hit points or level. Main thread only.
#pragma once

#include <cstdint>

#include "fx/cprojectile.h"

class CGameArea;
class CGameAIBase;

class CProjectileArea : public CProjectileBAM {
  public:
    // The bytes a resource must hold for its area part.
    static constexpr size_t AREA_PART_SIZE = 0x24C;
    // Area flags (resource offset 0x200, low word).
    static constexpr uint32_t AREA_VISIBLE = 0x1;
    static constexpr uint32_t AREA_INANIMATE = 0x2;
    static constexpr uint32_t AREA_TRAP = 0x4;
    static constexpr uint32_t AREA_NO_EFFECT_BETWEEN = 0x8;
    static constexpr uint32_t AREA_SECONDARY = 0x10;
    static constexpr uint32_t AREA_FRAGMENTS = 0x20;
    static constexpr uint32_t AREA_ONE_SIDE = 0x40;
    static constexpr uint32_t AREA_OWN_SIDE = 0x80;
    static constexpr uint32_t AREA_WIZARD_LEVEL = 0x100;
    static constexpr uint32_t AREA_PRIEST_LEVEL = 0x200;
    static constexpr uint32_t AREA_VEF_EXPLOSION = 0x400;
    static constexpr uint32_t AREA_CONE = 0x800;
    static constexpr uint32_t AREA_IGNORE_SIGHT = 0x1000;
    static constexpr uint32_t AREA_WAIT_FRAME = 0x2000;
    static constexpr uint32_t AREA_START_DELAYED = 0x4000;
    static constexpr uint32_t AREA_LIMITED_TARGETS = 0x8000;
    // Area extended flags (resource offset 0x240).
    static constexpr uint32_t AREA_EX_SPARSE_ANIMATIONS = 0x4;
    static constexpr uint32_t AREA_EX_SPLASH_PALETTE = 0x8;
    static constexpr uint32_t AREA_EX_OVERRIDE_MODE = 0x200;
    static constexpr uint32_t AREA_EX_CHARGED = 0x400;
    static constexpr uint32_t AREA_EX_FIXED_POOL = 0x8000;
    // The projectile's own extended bits the area passes test.
    static constexpr uint32_t EXTENDED_CARRY_ON = 0x1;
    static constexpr uint32_t EXTENDED_VEF_ONCE = 0x4;
    static constexpr uint32_t EXTENDED_VEF_AT_CASTER = 0x10;
    static constexpr uint32_t EXTENDED_RECTANGLE = 0x8000;
    static constexpr uint32_t EXTENDED_SCATTER = 0x200000;
    static constexpr uint32_t EXTENDED_INVERT_FIRST = 0x2000000;
    static constexpr uint32_t EXTENDED_INVERT_SECOND = 0x4000000;
    static constexpr uint32_t EXTENDED_BOTH_CHECKS = 0x8000000;
    static constexpr uint32_t EXTENDED_PROTECTION = 0x40000000;
    static constexpr uint32_t EXTENDED_CASTER_EACH = 0x80000000;
    // The ticks a stored projectile outlasts without being a trap: one game minute.
    static constexpr uint32_t STORED_TICKS = 900;
    static constexpr uint8_t NO_PORTRAIT = 255;
    // The refusal string of saving while an area projectile carries effects.
    static constexpr uint32_t STRREF_AREA_CANNOT_SAVE = 0xF00378;
    // The projectile types whose armed ticks count as snares of the area.
    static bool IsSnare(uint16_t projectileType);
    // The charges of the level-limited pool by average level 0..8.
    static const int32_t DeathSpellHardcodedValues[9];
    // The most rays one pass fires (and its preview draws): one per degree of a full circle. The
    // count a resource gives is 16 bits and each ray is a projectile of its own, so a larger
    // count would fill the object table in one pass; it is kept as read (and written back) and
    // logged once per projectile with the resource's name.
    static constexpr uint16_t MAX_RAYS = 360;

    // From a projectile resource of size bytes (at least AREA_PART_SIZE; a shorter one reads
    // zeros past its end), for the caster (null: none) and the resource's name.
    CProjectileArea(const uint8_t* data, size_t size, CGameAIBase* caster, const CResRef& name);
    ~CProjectileArea() override;

    // A trap from its record and its effect data, armed and added to the area at its point and
    // height in the list its resource names. Null when the projectile resource is missing, 8
    // bytes or shorter, not of kind 3 or too short for its area part (logged), when more than
    // 900 ticks have passed and the resource is no trap, or when the object table is full.
    static CProjectileArea* CreateObject(CGameArea* area, const CAreaFileProjectileObject* record,
                                         const uint8_t* effects, uint32_t effectsSize, uint32_t elapsed);

    // The BAM flight; a cone arms at once.
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
    // Arms: the parent called back, the arrival sound, the travel effect ended, the screen shake.
    void OnArrival() override;
    // Flight until armed; then the countdown, the entry checks and the explosions.
    void AIUpdate() override;
    // An armed trap, or nothing carried, never stands in the way; else behaviour bit 6 decides.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // After more than 900 ticks away: a trap in flight lands and arms, a non-trap goes (false).
    bool CompressTime(uint32_t ticks) override;
    bool SaveProjectile() const override;
    // The trap's record and its marshalled effects.
    void Marshal(SProjectileWrapper* out) const;
    CAIObjectType GetTargetType() const override { return m_targetType; }
    void SetTargetType(const CAIObjectType& type) override { m_targetType = type; }
    // The area-of-effect shapes on the area's view: circle (with a trap's trigger ring), cone,
    // rays (at most MAX_RAYS) or rectangle, coloured by the target type's allegiance.
    void GetPreview(CGameArea* area) override;
    // The rays a pass fires: the count read, at most MAX_RAYS.
    uint16_t RaysFired();

    // One search-and-fire pass: mode 0 the explosion, 1 the entry check between explosions.
    // Nonzero when the pass counts as an explosion.
    int AreaEffect(uint8_t mode);
    int RectangleAreaEffect();
    int RayAreaEffect();
    // Sound and graphics of one explosion, the secondary projectile and the scatter.
    void Explode();
    // One explosion projectile loaded with copies of the carried effects; effects of target kind
    // 9 go to the caster while first is set.
    CProjectile* CreateSecondary(int& first);

    CResRef m_resRef;
    int16_t m_explosionRadius = 256;
    int16_t m_triggerRadius = 256;
    int16_t m_explosionProjectile = 79;
    int16_t m_repetitions = 0;
    int32_t m_bArmed = 0;
    int16_t m_frequency = 100;
    int16_t m_countdown = 0;
    int32_t m_bTrap = 0;
    CAIObjectType m_targetType;
    uint8_t m_explosionEffect = 255;
    int32_t m_bFireSecondary = 0;
    int16_t m_secondaryProjectile = 198;
    int32_t m_bNoEffectBetween = 0;
    int32_t m_bFragments = 0;
    int32_t m_bAffectInanimate = 0;
    int32_t m_bShowArmed = 0;
    uint16_t m_fragmentAnimation = 1024;
    CResRef m_explosionSound;
    uint8_t m_explosionColor = 67;
    int32_t m_bVefExplosion = 0;
    CResRef m_explosionAnimation;
    int32_t m_bCone = 0;
    uint16_t m_coneWidth = 1;
    int32_t m_bIgnoreSight = 0;
    uint8_t m_portraitSlot = NO_PORTRAIT;
    int32_t m_bRestoreSource = 0;
    int32_t m_bWaitFrame = 0;
    int32_t m_bStartDelayed = 0;
    int32_t m_bLimitedTargets = 0;
    int32_t m_targetCount = 0;
    uint32_t m_maxHitPoints = 0;
    CResRef m_areaSound;
    CResRef m_spreadAnimation;
    CResRef m_edgeAnimation;
    uint32_t m_areaFlagsEx = 0;
    uint16_t m_granularity = 0;
    uint16_t m_granularityDivider = 0;
    uint16_t m_rayCount = 0;
    int32_t m_bRectangleSet = 0;
    CPoint m_rectangle[4];
    CPoint m_rayVector;
    uint16_t m_rayRotation = 0;

  private:
    // The ray bound has been logged for this projectile.
    bool m_bRayBoundLogged = false;
    // The projectile whose flight is being started; its destructor clears it.
    static CProjectileArea* s_firing;
    // Whether the protection checks pass the creature over.
    bool Protected(CGameObject* object) const;
    // The charge of the pool for the object (-1: it cannot be taken); hitPointMode as read.
    int32_t Charge(CGameObject* object) const;
    // The creature's area snare count rises for the snare types.
    void CountSnare();
};
