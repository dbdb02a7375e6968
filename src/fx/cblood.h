// CBlood: the spray of blood particles bursting from a creature, and CBloodPool, a pool of blood
// lying on the ground that thins out and goes particle by particle. A creature owns its sprays on
// its blood list, advances them every AI tick and draws them with its body; it makes a spray
// only for the exploding death and shows the other strengths as sprite effects. Main thread
// only.
#pragma once

#include <cstdint>

#include "core/base.h"
#include "core/list_p.h"
#include "fx/cparticle.h"
#include "object/cgameobject.h"

class CGameArea;
class CVidMode;

class CBlood {
  public:
    // Blood kinds, shared with the creature's blood sprite effects.
    static constexpr uint16_t SQUIRT_HIGH = 0;
    static constexpr uint16_t SQUIRT_MEDIUM = 1;
    static constexpr uint16_t SQUIRT_LOW = 2;
    static constexpr uint16_t GUSH_HIGH = 3;
    static constexpr uint16_t GUSH_MEDIUM = 4;
    static constexpr uint16_t GUSH_LOW = 5;
    static constexpr uint16_t PULSATING_ARTERY = 6;
    // The spray in every direction of a body bursting apart.
    static constexpr uint16_t EXPLODING_DEATH = 7;
    static constexpr uint16_t NUM_EFFECTS = 8;
    static constexpr uint8_t NUM_COLORS = 3;
    static constexpr uint32_t RGB_COLOR1 = 0x246D;
    static constexpr uint32_t RGB_COLOR2 = 0x2A9F;
    static constexpr uint32_t RGB_COLOR3 = 0xF32B4;
    // The trail of a splash: its ticks on the ground.
    static constexpr int16_t SPLASH_LENGTH = 2;

    // A spray of a kind from (x, y) in area pixels, z pixels up, towards a direction 0..15, from
    // a body bodyHeight pixels tall; its particles are made at once. Lighting and the viewport
    // come from the area's view (none: the spray still runs but draws nothing).
    CBlood(CGameArea* area, int x, int y, int z, int16_t direction, uint16_t kind, int bodyHeight);
    ~CBlood();
    CBlood(const CBlood&) = delete;
    CBlood& operator=(const CBlood&) = delete;

    // One tick: every splash moves and the dead ones go; the stream particles whose start has
    // come move, each lying on the ground makes one splash a tick, the dead ones go. False once
    // both lists are empty (the owner then removes and deletes the spray).
    bool AsynchronousUpdate();
    // Splashes first as small dots, then the streams, every colour tinted by the area's light;
    // nothing when the spray's rectangle misses the view.
    void Render(CVidMode* mode);
    // Whether the creature draws the spray under its body (kinds 4..12) rather than over it.
    bool DrawnUnderBody() const { return m_kind >= 4 && m_kind <= 12; }

    // The construction steps: the bounding rectangle, and the particles (their count).
    void CalcBoundingRect();
    int GenerateParticles();
    int GenerateExplodingBlood(int x, int y, int z);

    CGameArea* m_pArea;
    CTypedPtrList<CPtrList, CParticle*> m_lStream{10};
    CTypedPtrList<CPtrList, CParticle*> m_lSplash{10};
    int m_x, m_y, m_z;
    int16_t m_tick = 0;
    uint32_t m_colours[NUM_COLORS] = {RGB_COLOR1, RGB_COLOR2, RGB_COLOR3};
    CRect m_rBounding;
    int16_t m_direction;
    uint16_t m_drawKind;
    uint16_t m_kind;
    int m_bodyHeight;
};

// A pool of blood particles on the ground: after INITIAL_LIFE_TIME ticks it thins by one density
// step a tick down to MIN_DENSITY, then loses a random particle a tick; when the particles it was
// told to lose are gone, it leaves its area and deletes itself.
class CBloodPool : public CGameObject {
  public:
    static constexpr uint16_t DEFAULT_DENSITY = 5;
    static constexpr uint16_t MIN_DENSITY = 1;
    static constexpr int16_t INITIAL_LIFE_TIME = 50;

    // Enters the object table (deleted at once when it refuses) and lies at (x, y) on the
    // ground in the area's back list.
    CBloodPool(CGameArea* area, int x, int y, int16_t direction, uint16_t particlesToRemove, uint32_t);
    ~CBloodPool() override;
    CBloodPool(const CBloodPool&) = delete;
    CBloodPool& operator=(const CBloodPool&) = delete;

    // A particle at the given one's position, velocity and colour.
    void AddParticle(const CParticle& particle);
    void AIUpdate() override;
    void Render(CGameArea* area, CVidMode* mode) override;

    CTypedPtrList<CPtrList, CParticle*> m_lParticles{10};
    uint16_t m_density = DEFAULT_DENSITY;
    int16_t m_particlesToRemove;
    int16_t m_life = INITIAL_LIFE_TIME;
};
