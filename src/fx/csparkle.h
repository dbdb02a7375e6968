// Sparkles: CSparkleCluster, a short-lived game object of falling sparkle particles, and the
// colour kinds and durations the sparkle makers share (CSparkle). A cluster travels (fourteen
// sparkles drift down where it is placed), conjures (new sparkles keep appearing for a number of
// ticks) or explodes (three fans of sparkles burst towards a reference point). It stands in its
// area's lists, updates every tick and deletes itself when its last particle has landed. Main
// thread only.
#pragma once

#include <cstdint>

#include "core/base.h"
#include "core/list_p.h"
#include "fx/cparticle.h"
#include "object/cgameobject.h"
#include "rules/c2darray.h"

class CAIAction;
class CGameArea;
class CGameSprite;
class CVidMode;

// The travelling sparkle of a spell: it conjures sparkles beside its caster for a while, then
// flies at its target leaving a trail of sparkles, and bursts into an explosion of sparkles when
// it arrives. It enters the object table and its area itself and deletes itself at the end.
class CSparkle : public CGameObject {
  public:
    // Colour kinds: rows of the sparkle colour table.
    static constexpr int16_t COLORTYPE_BLUE = 2;
    static constexpr int16_t COLORTYPE_GOLD = 4;
    static constexpr int16_t COLORTYPE_PURPLE = 6;
    static constexpr int16_t COLORTYPE_ICE = 9;
    static constexpr int16_t COLORTYPE_STONE = 10;
    static constexpr uint16_t DEFAULT_CONJURE_DURATION = 25;
    static constexpr uint8_t MOVE_SCALE = 20; // pixels a tick

    // Starts a sparkle 10 pixels from the caster towards the target, height pixels up, with its
    // conjuring cluster. On a full object table the sparkle deletes itself: the caller must not
    // touch the result unless it is non-null.
    static CSparkle* Cast(CGameArea* area, CGameSprite* caster, CGameSprite* target, CAIAction* action, int height,
                          int16_t colourType);
    // After the conjuring: towards the target (followed when it moves) with a trail cluster each
    // tick; at its search cell the sparkle arrives. Nothing while the target does not resolve.
    void AIUpdate() override;
    // The explosion of sparkles back along the flight, and the sparkle leaves and deletes itself.
    void OnArrival();
    bool CanSaveGame(uint32_t& reason, int, int) override;

    int16_t m_colorType = 0;
    int32_t m_exactX = 0, m_exactY = 0; // x * 1024 and y * 1024 * 4 / 3
    int32_t m_vx = 0, m_vy = 0;
    CPoint m_ptTarget = CPoint(-1, -1); // where the target last stood
    uint8_t m_speed = MOVE_SCALE;
    int16_t m_conjureDuration = static_cast<int16_t>(DEFAULT_CONJURE_DURATION);
    int32_t m_tickCount = 0;
    int32_t m_targetId = -1;
    int32_t m_casterId = -1;
    CAIAction* m_action = nullptr; // not owned

  private:
    CSparkle() = default;
    // Leaves the area and the table and deletes itself.
    void End();
};

// A lightning stroke from a caster to a target for the duration of the action that cast it,
// drawn by the area view in white, orange and red.
class CLightning : public CGameObject {
  public:
    static constexpr int16_t DEFAULT_DURATION = 10;
    static constexpr uint32_t INNER_COLOR = 0xFFFFFF;
    static constexpr uint32_t MIDDLE_COLOR = 0xFF7800;
    static constexpr uint32_t OUTTER_COLOR = 0xFF0000;

    // A stroke from near the caster to the target, lasting the action's first number of ticks;
    // null when the object table refuses it (it deletes itself then).
    static CLightning* Cast(CGameArea* area, CGameSprite* caster, CGameSprite* target, CAIAction* action, int height,
                            int16_t);
    void AIUpdate() override;
    void Render(CGameArea* area, CVidMode* mode) override;
    void OnArrival();
    bool CanSaveGame(uint32_t& reason, int, int) override;

    CPoint m_ptEnd;
    CPoint m_ptStart;
    int16_t m_delay = 0;
    int16_t m_duration = DEFAULT_DURATION;
    int32_t m_targetId = -1;
    int32_t m_casterId = -1;
    CAIAction* m_action = nullptr; // not owned

  private:
    CLightning() = default;
    void End();
};

class CSparkleCluster : public CGameObject {
  public:
    // Cluster types, tested as bits.
    static constexpr uint16_t TYPE_TRAVEL = 1;
    static constexpr uint16_t TYPE_CONJURE = 2;
    static constexpr uint16_t TYPE_EXPLOSION = 4;
    // A travel or conjure emission makes one fewer than this; an explosion three times that.
    static constexpr int NUM_PARTICLES = 15;
    static constexpr int CLUSTER_MAXWIDTH = 10;
    static constexpr int CLUSTER_MAXHEIGHT = 10;
    // Per cent of the starting height below which a particle takes the next colour.
    static constexpr int FADE_1_HEIGHT = 99;
    static constexpr int FADE_2_HEIGHT = 85;
    static constexpr int FADE_3_HEIGHT = 75;
    static constexpr int FADE_4_HEIGHT = 55;
    static constexpr int32_t EXPLOSION_VEL = 1000;
    static constexpr int COLOURS = 5;

    // An empty cluster of the type in the five colours of the colour kind's row of the sparkle
    // colour table ("RGB(r,g,b)" cells; a kind outside 1..12 leaves them black); duration is the
    // number of ticks a conjure cluster emits. An explosion's reference point is set before
    // AddToArea.
    CSparkleCluster(int16_t colourType, uint16_t clusterType, uint16_t duration);
    ~CSparkleCluster() override;
    CSparkleCluster(const CSparkleCluster&) = delete;
    CSparkleCluster& operator=(const CSparkleCluster&) = delete;

    // Enters the object table, stands in the area at the point, height pixels up, on the list,
    // and makes the first particles (an explosion's three fans). When the table refuses it the
    // cluster deletes itself: the caller must not touch it after the call.
    void AddToArea(CGameArea* area, const CPoint& point, int height, uint8_t listType) override;
    // One tick: every particle falls by its own gravity and fades through the colours as it
    // drops below the fade heights; a landed one is deleted, and with the last one the cluster
    // leaves its area and deletes itself. A conjure cluster then emits again while its duration
    // lasts.
    void AIUpdate() override;
    // Draws the particles as dots where the party sees the cluster's square and its rectangle
    // meets the view.
    void Render(CGameArea* area, CVidMode* mode) override;
    // A cluster never stands in the way of saving.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // Leaves the area and the object table and deletes itself (skipped time, an area emptied).
    void RemoveFromArea() override;

    // The five colours of a colour kind's row of a sparkle colour table: "RGB(r,g,b)" cells, the
    // low 8 bits of each channel; a cell that is no colour keeps the previous cell's channels (0
    // for the first); a kind outside 1..12 leaves the colours as they are.
    static void ReadColours(const C2DArray& table, int16_t colourType, uint32_t (&colours)[COLOURS]);
    // The explosion's 42 particles: three fans of 14 towards the reference point's direction
    // and 45 degrees to either side.
    void GenerateExplosion();
    // The four fade heights from a starting height: 99, 85, 75 and 55 per cent, kept in 8 bits.
    void SetColorFadeHeights(int height);
    // The direction (0 south .. 14 south-east, even values) from the point towards the target.
    static int16_t ExplosionDirection(const CPoint& from, const CPoint& to);

    CTypedPtrList<CPtrList, CParticle*> m_particles;
    uint32_t m_colours[COLOURS] = {};
    uint8_t m_fadeHeights[4] = {};
    CRect m_rBounding;
    uint16_t m_clusterType;
    int32_t m_emissionCount = 0;
    uint16_t m_duration;
    CPoint m_ptReference; // an explosion's fans fly towards it
    int32_t m_firstGravity = 50;

  private:
    // Fourteen sparkles around the base point at the height, alternately drifting right and
    // left, their gravities 50, 60 .. 180; the first placing mixes in the second colour.
    void Emit(int baseX, int baseY, int height, bool firstColourOnly);
    // Particle space: x and height as pixels times 1024, depth as y stretched by 4/3.
    static constexpr int32_t UNIT = 1024;
    static int32_t Depth(int y) { return ((y * 4) / 3) * UNIT; }
    // A table colour as the video mode would show it (its fade and brightness).
    static uint32_t Shown(uint32_t colour);
};
