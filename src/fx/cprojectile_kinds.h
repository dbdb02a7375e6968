// The projectile kinds built on the drawn projectile that do not simply fly to their target:
// the unseen traveller of a visual effect, a fan piece, an object falling from the sky, the rays
// (scorchers), the flames at the caster's hands, the cones of frost and colour, the volleys that
// fan out before they home in, the chains that strike one target after another, and the
// lightning bolts that run on past their target and rebound from walls. Main thread only.
#pragma once

#include <cstdint>

#include "fx/cprojectile.h"

class CVantorix;
#include "script/caiobjecttype.h"

namespace projectile_kinds {
// Whether a time stop holds the object still.
bool TimeStopped(int32_t id);
// The projectiles one cast keeps in flight at once, its fan pieces aside. A cast is the
// projectile that a creature, an effect, a message or an area file fires, with every projectile
// made from it (an area projectile's rays and explosions, a volley's missiles, a chain's links, a
// bolt's bounces, a cone's fan) and from those in turn. Data whose projectiles make projectiles
// that make more (an area projectile whose rays are that area projectile again) stops here: a
// projectile of the cast fired beyond it does not fly and its effects are lost. An area
// projectile looks about its area every tick, so a frame's cost grows with the square of their
// number: the bound keeps a runaway cast's frames playable.
constexpr int32_t MAX_OF_ONE_CAST = 2048;
// The fan pieces of one cast's cones in flight at once. A piece only stands and fades; the
// longest cone the largest area holds (LONGEST_CONE_PIECES) fits whole.
constexpr int32_t MAX_PIECES_OF_ONE_CAST = 24576;
// The projectiles of all casts in flight at once, fan pieces included: below the object table's
// size by enough for the creatures and objects of the loaded areas, so that several casts
// together cannot take the table from them.
constexpr int32_t MAX_IN_FLIGHT = 28672;
// The layers of the longest cone of cold in the largest area the game loads (a search map of
// CSearchBitmap::GRID_MAX cells a side, 5,120 x 3,840 pixels): its diagonal of 6,400 pixels,
// one layer in 32. Its fan holds LAYERS * (LAYERS + 3) / 2 pieces.
constexpr int32_t LONGEST_CONE_LAYERS = 200;
constexpr int32_t LONGEST_CONE_PIECES = LONGEST_CONE_LAYERS * (LONGEST_CONE_LAYERS + 3) / 2;
static_assert(LONGEST_CONE_PIECES < MAX_PIECES_OF_ONE_CAST && MAX_PIECES_OF_ONE_CAST + MAX_OF_ONE_CAST <= MAX_IN_FLIGHT,
              "the longest cone flies whole");
// The projectiles registered and not yet destroyed, of all casts.
int32_t InFlight();
// The most projectiles, and the most fan pieces, that any one cast has in flight now.
int32_t LargestCast();
int32_t MostPiecesOfACast();
// The projectile's cast, given a new one first when it has none (a projectile that makes others
// hands them its cast before it fires them, registered or not).
uint32_t CastOf(CProjectile& projectile);
// Whether another projectile (or fan piece) of the cast may fly: fewer than MAX_OF_ONE_CAST
// (MAX_PIECES_OF_ONE_CAST) of the cast and fewer than MAX_IN_FLIGHT in all are in flight. When
// none may, says so, naming the projectile number that asked: once per cast, and for all casts
// once until their count has fallen to half.
bool Room(uint32_t cast, uint16_t number, bool piece = false);
// Registers the projectile in the object table, counted in flight in its cast (a new one when it
// has none), among the cast's fan pieces when it is one (m_bFanPiece); false, the projectile
// deleted, without an area, without Room or without a free entry. Every kind that stands in an
// area registers through it.
bool Register(CProjectile* projectile, CGameArea* area);
// The same for a trap read from an area file or a save: it starts a cast of its own and is
// counted in flight, but no bound refuses it (only a full object table does), so that an area
// loaded while many projectiles fly keeps every trap it stored.
bool RegisterStored(CProjectile* projectile, CGameArea* area);
// Uncounts the projectile and tells a running FireWatch that it was destroyed (called by every
// projectile's destructor).
void Destroyed(const CProjectile* projectile);
// Watches one projectile through a call that may delete it (the drawn projectile's Fire).
class FireWatch {
  public:
    explicit FireWatch(const void* object);
    ~FireWatch();
    FireWatch(const FireWatch&) = delete;
    FireWatch& operator=(const FireWatch&) = delete;
    bool Gone() const;

  private:
    const void* m_previous;
    bool m_previousGone;
};
} // namespace projectile_kinds

// A drawn projectile that flies unseen with its travel visual effect and delivers on arrival.
class CProjectileInvisibleTravelling : public CProjectileBAM {
  public:
    CProjectileInvisibleTravelling();
};

// A still animation in a direction that lasts a number of ticks; the cone of cold's fan pieces.
// It takes the colour ranges of the projectile that makes it (null: its own colours) into its own
// palette: a cell only borrows a palette's colours, and a piece outlives its cone.
class CProjectileSegment : public CProjectileBAM {
  public:
    CProjectileSegment(const CResRef& animation, const uint16_t* colorRanges, int16_t direction, int16_t lifeTicks);
    // Registers and stands in the area at the point and height (a piece the table refuses is
    // deleted: the caller must not use it afterwards), with its fire sound.
    void Fire(CGameArea* area, const CPoint& point, int height);
    using CProjectileBAM::Fire;
    // One frame on; at the end of its life it goes.
    void AIUpdate() override;

    int16_t m_lifeTicks = 0;
};

// An object that falls from the top of the view onto its target and, with m_bExplode, hands
// its effects to every scriptable object around the landing point.
class CProjectileFall : public CProjectileBAM {
  public:
    static constexpr int16_t DEFAULT_EXPLOSION_RANGE = 64;

    explicit CProjectileFall(const CResRef& animation);
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
    void AIUpdate() override;

    int32_t m_bSideways = 0;
    int32_t m_sidewaysStep = 10;
    int32_t m_bExplode = 0;
    int16_t m_explosionRange = DEFAULT_EXPLOSION_RANGE;
    CAIObjectType m_explosionFilter;
};

// A ray from the caster to the target drawn as a row of copies of one animation; its effects
// reach the main target once, when it is fired.
class CProjectileScorcher : public CProjectileBAM {
  public:
    static constexpr uint8_t LIFE = 30;
    // A ray longer than this many copies draws this many, spread over its length.
    static constexpr int32_t MAX_COPIES = 255;

    explicit CProjectileScorcher(const CResRef& animation);
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
    void AIUpdate() override;
    void Render(CGameArea* area, CVidMode* mode) override;

    uint8_t m_life = LIFE;
    uint8_t m_copyCount = 0;
    int32_t m_heightDifference = 0;
    uint8_t m_bCopyFromBack = 1;
};

// A ray whose effects reach the main target and every object in a band round the line, every
// third tick of its 110, each object at most once in 60 ticks.
class CProjectileNewScorcher : public CProjectileBAM {
  public:
    static constexpr int16_t LIFE = 110;
    static constexpr int32_t AFFECTED_MAX = 64;
    // The band's half-width across the ray, by direction.
    static CPoint itsVertexOffsets[16];
    static bool itsVertexOffsetsReady;
    static void InitVertexOffsets();

    explicit CProjectileNewScorcher(const CResRef& animation);
    CProjectileNewScorcher(const uint8_t* data, size_t size);
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
    void AIUpdate() override;
    void Render(CGameArea* area, CVidMode* mode) override;
    // Nothing: the ray gives its effects through its schedule.
    void DeliverEffects() override {}
    // Gives the effects to the band's objects not given them in this period (never the caster).
    virtual void ApplyEffectsToArea();
    // Gives copies of the effects to the object of the id (target kind 1 for the main target,
    // 2 for the band; type-9 effects go to the band only with extended bit 31).
    virtual void ApplyEffectsToTarget(int32_t* id, bool main);

    uint8_t m_copyCount = 0;
    int32_t m_heightDifference = 0;
    int32_t m_affected[AFFECTED_MAX] = {};
    int32_t m_affectedCount = 0;
    int32_t m_tick = 0;
    int32_t m_applyPeriod = 3;
    int32_t m_resetPeriod = 60;
    int32_t m_mainTarget = -1;

  private:
    bool Affected(int32_t id) const;
    void Remember(int32_t id);
    void ApplyToMainTarget();
};

// Flames at the caster's hands that turn with the target; the effects reach it at firing.
class CProjectileFireHands : public CProjectileBAM {
  public:
    static constexpr int16_t LIFE = 30;
    CProjectileFireHands();
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
    void AIUpdate() override;

    int16_t m_life = LIFE;
};

// A cone of frost: a fan of pieces from the caster toward the target, and the effects given to
// every object in a triangle opening from the caster (the caster included), then to the target.
class CProjectileConeOfCold : public CProjectileBAM {
  public:
    static constexpr int16_t LIFE = 55;
    static constexpr int16_t OFFSET1 = 14;
    static constexpr int16_t OFFSET2 = 32;
    static const int16_t CLOCKX1[16];
    static const int16_t CLOCKY1[16];
    static const int16_t CLOCKX2[16];
    static const int16_t CLOCKY2[16];
    static const int16_t ANTICLOCKX1[16];
    static const int16_t ANTICLOCKY1[16];
    static const int16_t ANTICLOCKX2[16];
    static const int16_t ANTICLOCKY2[16];

    CProjectileConeOfCold();
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
    void AIUpdate() override;
    // Spreads the fan's pieces from the point: layers deep, both sides unless clockwise only.
    void DoLayers(const CPoint& point, int16_t layers, int16_t direction, int clockwiseOnly);

    int16_t m_life = LIFE;
};

// A cone of colour following its target creature; no fan, and never the caster.
class CProjectileColorSpray : public CProjectileBAM {
  public:
    static constexpr int16_t LIFE = 55;
    CProjectileColorSpray();
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
    void AIUpdate() override;

    int16_t m_life = LIFE;
};

// Draws a ray's copies through the view (the scorchers' Render hands it the area's view): the
// scorcher passes its copy-from-back flag, the new scorcher null.
void RenderRayCopies(CProjectileBAM& ray, CGameArea* area, CVantorix& view, uint8_t copies, int32_t heightDifference,
                     uint32_t flags, const uint8_t* copyFromBack);

// The cone's triangle: the corners and the layer count n for the position, target point,
// direction and side and forward coefficients.
struct CProjectileConeTriangle {
    CPoint corners[3];
    CRect bounds;
    int16_t layers = 0;
};
CProjectileConeTriangle ConeTriangle(const CPoint& position, const CPoint& target, int16_t direction, int32_t side,
                                     int32_t forward);

// A volley: children fired together from the source, pushed apart in pairs, homing in on the
// target. It never flies itself; a childless one (made from a resource without a caster) flies
// as a plain drawn projectile.
class CProjectileMulti : public CProjectileBAM {
  public:
    // The childless mark, kept in the visible counter.
    static constexpr int16_t CHILDLESS = 1;

    CProjectileMulti(uint16_t type, const CResRef& animation, int16_t count, uint16_t paletteType);
    CProjectileMulti(uint16_t number, const uint8_t* data, size_t size, CGameAIBase* caster);
    // Frees the children it still holds.
    ~CProjectileMulti() override;
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
    bool Childless() const { return m_nVisibleCountdown == CHILDLESS; }

    CTypedPtrList<CPtrList, CProjectile*> m_children;
};

// The built-in volley of magic missiles (each child projectile number 37).
class CProjectileMagicMissileMulti : public CProjectileMulti {
  public:
    CProjectileMagicMissileMulti(int16_t count, uint16_t paletteType);
};

// An unseen controller firing links one after another: the first at its target, each further
// one at the object nearest the previous target that matches its selector, after a pause.
class CProjectileChain : public CProjectileBAM {
  public:
    CProjectileChain(uint16_t linkNumber, const CResRef& animation, int16_t links, int16_t delay, int32_t keepSource,
                     const CAIObjectType& selector);
    // Frees the link made in advance.
    ~CProjectileChain() override;
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
    void AIUpdate() override;
    void Render(CGameArea*, CVidMode*) override {}
    void CallBack() override { m_bReady = 1; }
    CAIObjectType GetTargetType() const override { return m_selector; }
    void SetTargetType(const CAIObjectType& selector) override { m_selector.Set(selector); }

    int16_t m_linksLeft = 0;
    int16_t m_delay = 0;
    int32_t m_bKeepSource = 0;
    uint16_t m_linkNumber = 0;
    CProjectile* m_pendingLink = nullptr;
    int32_t m_bReady = 0;
    CAIObjectType m_selector;
    int32_t m_height = 0;
    int16_t m_linkValue = 0;
    int32_t m_bSight = 0;
    int16_t m_delayCounter = 0;
    // The id of the link in flight (-1 none): one that is gone without arriving counts as arrived.
    int32_t m_linkId = -1;

  private:
    void FireLink(CGameArea* area);
    void Finish();
};

// The chain of a storm: links of projectile number 23, 90 ticks apart.
class CProjectileLightningStorm : public CProjectileChain {
  public:
    static constexpr int16_t DELAY = 90;
    CProjectileLightningStorm(int16_t strikes, uint16_t);
};

// A bolt that flies to its target, then starts a bounce running on in its direction.
class CProjectileLightningBolt : public CProjectileBAM {
  public:
    CProjectileLightningBolt();
    void DeliverEffects() override;
};

// A launcher that starts a bounce from the source toward the point at once and ends.
class CProjectileLightningBoltGround : public CProjectileBAM {
  public:
    CProjectileLightningBoltGround();
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;

    int32_t m_launchBounceCount = -1;
};

// The running bolt: straight at its speed for 60 ticks, rebounding from walls, touching what it
// passes on even world ticks.
class CProjectileLightningBounce : public CProjectileBAM {
  public:
    static constexpr int32_t LIFE = 60;
    CProjectileLightningBounce();
    // leavingId: the object it leaves from; sourceId: the caster.
    void Fire(CGameArea* area, int32_t leavingId, int32_t sourceId, const CPoint& targetPoint, int height,
              int16_t value) override;
    void AIUpdate() override;

    int32_t m_life = LIFE;
};
