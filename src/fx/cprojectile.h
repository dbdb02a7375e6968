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
#include "object/cgameobject.h"

class CGameArea;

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
