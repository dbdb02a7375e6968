// CProjectileArea: a projectile that becomes an area of effect, here as far as a trap waiting
// in an area goes: the trap rebuilt from its area-file record (CreateObject) and written back
// (Marshal), with the effects it applies when it goes off kept as the opaque bytes of its
// marshalled effect list. Flight, explosions and the effects themselves arrive with the
// projectiles and the effect framework. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "area/careafile.h"
#include "core/QuUtil.h"
#include "effect/cgameeffectlist.h"
#include "object/cgameobject.h"
#include "script/caiobjecttype.h"

class CGameAIBase;
class CGameArea;

// CProjectile: what carries a cast's or an item's effects from its source to a target object
// or point and hands them over when it arrives. DecodeProjectile turns a projectile number
// into a projectile: number 1 and every number without a projectile resource give the inert
// CProjectileInstant, which arrives the moment it is fired; a resource of the kinds 1 and 2
// gives a CProjectileBAM, which flies to its target at its speed. The visual kinds (spell
// hits, sky strikes, cones, the multiple and the area projectiles of the factory table and of
// the visual-effect list) arrive with the projectile subsystem and are inert until then. The
// caller owns a projectile until it fires it; Fire hands it to the area (or frees it once it
// has arrived). Main thread only.
class CProjectile : public CGameObject {
  public:
    static constexpr int RESOURCE_TYPE = 1021;
    // Behaviour bits of the resource: heights in use, and area effects that skip the caster
    // (the file flag 0x10 the casters read).
    static constexpr uint32_t BEHAVIOUR_USE_HEIGHT = 0x2;
    static constexpr uint32_t BEHAVIOUR_SKIP_CASTER = 0x10;
    // The speed of a projectile made without a resource.
    static constexpr int16_t DEFAULT_SPEED = 10;
    // The launch height of a projectile that uses heights, from an object that is no creature.
    static constexpr int OBJECT_HEIGHT = 32;

    // A new projectile of that number for the caster (which may be null); never null. Its
    // projectile type is number - 1 (number 14 counts as 4).
    static CProjectile* DecodeProjectile(uint16_t number, CGameAIBase* caster);
    // Where projectiles leave an object: the launch point of a container, door or region, the
    // position of any other object (a tiled object and an object that does not resolve leave
    // the point as it is); with raise, a creature's point moves to the edge of its footprint in
    // the direction it faces.
    static void GetStart(int32_t objectId, CPoint& point, uint8_t raise);

    // Deletes the effects still carried.
    ~CProjectile() override;

    // Takes the effect (the projectile owns it from now on), marking it with the projectile type.
    void AddEffect(CGameEffect* effect);
    // Deletes every carried effect.
    void ClearEffects();
    // The height at which the projectile meets or leaves the object: 0 without heights, else
    // OBJECT_HEIGHT for an object that is no creature and the creature animation's cast height.
    int DetermineHeight(CGameObject* object) const;
    // Launches the projectile from the source at the target object (-1: the point) in the area.
    // The base has no flight: it hands the effects over at once, as CProjectileInstant does.
    // The caller must not use the projectile afterwards.
    virtual void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
                      int16_t value);
    // The target selector of projectiles that filter their targets; the base accepts anyone
    // and keeps no filter.
    virtual CAIObjectType GetTargetType() const { return CAIObjectType::ANYONE; }
    // Draws the projectile's area-of-effect preview in the area's view; a projectile that
    // strikes one target has no area to show.
    virtual void GetPreview(CGameArea*) {}
    virtual void SetTargetType(const CAIObjectType&) {}
    // Hands the carried effects over: to the target object, except those of target type 9,
    // which go to the source; a target that cannot hold effects gets none. The list is empty
    // afterwards.
    void DeliverEffects();
    // Saving waits for a projectile in flight that still carries effects.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // Leaves the area and the object table and ends the object (its effects undelivered).
    void RemoveFromArea() override;

    uint16_t m_projectileType = 0;
    uint8_t m_renderList = LIST_FRONT;
    int16_t m_speed = DEFAULT_SPEED;
    int32_t m_sourceId = -1;
    int32_t m_targetId = -1;
    CGameEffectList m_effectList; // owned until delivered
    CPoint m_targetPoint;
    uint32_t m_behaviourFlags = 0;
    uint32_t m_extendedFlags = 0;
    uint8_t m_bUseHeight = 0;
    int32_t m_bSkipCaster = 0;
    int16_t m_resourceKind = 0;
    // The ticks a lasting projectile shows for (the casting glows take their effect's time left).
    uint16_t m_duration = 0;

  protected:
    CProjectile();
    // Reads the header fields of a projectile resource (size bytes, more than 8).
    void ReadHeader(const uint8_t* data, size_t size);
};

// The inert projectile: it arrives the moment it is fired, delivers its effects and ends.
class CProjectileInstant : public CProjectile {
  public:
    CProjectileInstant() = default;
};

// A projectile drawn as it flies: it enters the object table and the area at the source's
// start point, moves m_speed pixels a tick toward its target (the target object's position
// while it stands in the area, else the target point) and delivers its effects when it gets
// there. A target object that leaves the area ends the flight without delivery.
class CProjectileBAM : public CProjectile {
  public:
    CProjectileBAM() = default;
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
    void AIUpdate() override;
    // Draws colour range 0..6 of the projectile's palette from the colour; another range changes
    // nothing. 0xFFFF: the range keeps the animation's own colours.
    void SetRange(uint16_t range, uint16_t colour) {
        if (range < COLOR_RANGES) m_colorRanges[range] = colour;
    }
    static constexpr uint16_t COLOR_RANGES = 7;
    static constexpr uint16_t OWN_COLORS = 0xFFFF;
    uint16_t m_colorRanges[COLOR_RANGES] = {OWN_COLORS, OWN_COLORS, OWN_COLORS, OWN_COLORS,
                                            OWN_COLORS, OWN_COLORS, OWN_COLORS};
};

class CProjectileArea : public CGameObject {
  public:
    static constexpr int RESOURCE_TYPE = 1021;
    // A projectile resource of kind 3 is an area projectile.
    static constexpr uint16_t KIND_AREA = 3;
    // Area flag of the resource: a trap, which outlasts a long absence.
    static constexpr uint32_t AREA_FLAG_TRAP = 0x4;
    // The ticks a stored projectile outlasts without being a trap: one game minute.
    static constexpr uint32_t STORED_TICKS = 900;
    static constexpr uint8_t NO_PORTRAIT = 255;

    // A trap from its record and its effect data, added to the area at its point and height in
    // the list its resource names. Null when the projectile resource is missing, 8 bytes or
    // shorter or not of kind 3, when more than 900 ticks have passed and the resource is no
    // trap, or when the object table is full.
    static CProjectileArea* CreateObject(CGameArea* area, const CAreaFileProjectileObject* record,
                                         const uint8_t* effects, uint32_t effectsSize, uint32_t elapsed);

    // Leaves the area and the object table and ends the object.
    void RemoveFromArea() override;
    // An armed trap never prevents saving.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // Whether the area writer stores it: an armed trap.
    bool SaveProjectile() const { return m_bTrap && m_bArmed; }
    // The trap's record and effect data as written back; the effect offset 0 for the writer.
    void Marshal(SProjectileWrapper* out) const;

    CResRef m_resRef;               // the projectile resource
    std::vector<uint8_t> m_effects; // the marshalled effect list, kept as it came
    int16_t m_projectileType;       // projectile number - 1
    uint16_t m_countdown;
    uint16_t m_repetitions;
    uint8_t m_targetAllegiance;
    uint8_t m_portraitSlot; // party slot of the creature that laid it; 255 none
    uint8_t m_bTrap;
    uint8_t m_bArmed;

  private:
    CProjectileArea();
};
