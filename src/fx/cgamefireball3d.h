// CGameFireball3d: the visible body of an area projectile's explosion. Placed at the blast point,
// it plays an explosion sound and its splash animation and fills a disc around the point with
// short-lived temporal objects (CGameTemporal): edge temporals fly outward from the centre to
// the rim, one launch cell a tick, and spread temporals stay where they are dropped. The disc can
// be cut down to a cone. Once the spreading and the splash are over the fireball removes and
// deletes itself; the temporals live on for their own lifetimes (for ever when permanent, until
// the area clears them by the projectile type they carry). Object type TYPE_FIREBALL, in an
// area's front list. Main thread only, inside the area's update and drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/QuSound.h"
#include "core/QuUtil.h"
#include "core/base.h"
#include "core/strcore.h"
#include "object/cgameobject.h"
#include "video/QuVidCell.h"
#include "video/QuVidMosaic.h"
#include "video/QuVidPal.h"

class CGameArea;
class CGameTemporal;
class CVidMode;

class CGameFireball3d : public CGameObject {
  public:
    // The kind that leaves the launching to its creator, and the one that brings its own flags.
    static constexpr uint8_t KIND_CUSTOM = 254;
    // Pixels between launch cells unless a kind says otherwise: one and a half search cells.
    static constexpr uint16_t DEFAULT_GRANULARITY = 24;
    // The largest launch grid radius placed (a grid of 8193 x 8193 cells): the largest radius at
    // the default granularity and the densest option needs 3641; beyond, the fireball is not placed.
    static constexpr int32_t MAX_GRID_RADIUS = 4096;
    static constexpr int SOUND_CHANNEL = 14;
    static constexpr int COLOUR_COUNT = 7;
    // Exact coordinates are 1/1024 pixel; depths are in 4/3-scaled units.
    static constexpr int32_t EXACT_SHIFT = 10;
    // Direction states.
    static constexpr uint8_t DIRECTION_WAITING = 0;
    static constexpr uint8_t DIRECTION_LAUNCHED = 1;
    static constexpr uint8_t DIRECTION_DEAD = 2;
    // Bit 0x10 of an animation id: edge temporals of such an id are not drawn, spread temporals
    // are drawn two times in three.
    static constexpr uint16_t ID_SPARSE = 0x10;
    // The creator's behaviour bit that lets the game be saved while its temporals exist.
    static constexpr uint32_t BEHAVIOUR_SAVING_ALLOWED = 0x40;
    // Cell costs of the terrain codes 0..15 (255 blocks): where spread temporals may be dropped,
    // and where the directions stop.
    static const uint8_t DROP_TERRAIN_TABLE[16];
    static const uint8_t FLIGHT_TERRAIN_TABLE[16];
    // The colour table a splash may take.
    static constexpr const char* SPLASH_PALETTE_IMAGE = "SPFIREPB";

    // One direction: offsets and velocity (x, and depth scaled by 4/3) in 1/1024 pixel.
    struct CDirection {
        int32_t m_dy = 0;
        int32_t m_dx = 0;
        int32_t m_vy = 0;
        int32_t m_vx = 0;
    };

    // The explosion of the kind (its sound, animations, granularity, splash and flags; any kind
    // without a row keeps the defaults), for the projectile type (the kind CleanAir reads), with
    // seven colours (null: all 0), the disc's radius, the edge speed in pixels a tick (0 is read
    // as 1), the temporals' collision mode, the creator's behaviour flags, extra life of the
    // spread temporals and the cone (angle in degrees, towards the aim point).
    CGameFireball3d(uint8_t kind, uint16_t projectileType, const uint8_t* colours, int16_t radius, uint8_t speed,
                    uint8_t collisionMode, uint32_t behaviourFlags, int16_t extraLife, int cone, uint16_t coneAngle,
                    const CPoint& aimPoint);
    ~CGameFireball3d() override;

    // Another splash animation (an empty name: none), with the splash palette when usePalette is
    // not 0, from its first frame.
    void SetSpriteSplashVidCell(const CResRef& splash, int usePalette);
    // Another explosion sound, played at once at the fireball's position in its area.
    void SetSndExplosion(const CResRef& sound);
    // Bits only ever set: 0x1 the edge override mode, 0x2 drift, 0x20 the spread override mode,
    // 0x2000 brightest, 0x4000 brightest desired.
    void SetFlags(uint32_t flags);
    // Places the fireball at the point: the explosion sound, the launch grid and the directions
    // after the option "Area Effects Density", the object table, the area, and the central
    // spread temporal. True when placed; false when the table is full or the radius or the
    // scaled granularity is below 1, in which case the fireball has deleted itself and the
    // caller must not touch it again.
    bool AddToAreaFireball(CGameArea* area, const CPoint& point, int height, uint8_t listType);
    // One edge temporal or one spread temporal at start with the velocity (both in 1/1024
    // pixel), of the fireball's colours, collision mode and projectile type, in the front list.
    void CreateTemporal(int16_t lifetime, const CPoint& start, const CPoint& velocity);
    void CreateStaticTemporal(int16_t lifetime, const CPoint& start, const CPoint& velocity);

    // One tick of spreading (nothing while time stops for another object); then the splash runs
    // to its end and the fireball removes itself.
    void AIUpdate() override;
    // Saving waits for a fireball unless it is permanent.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // Leaves the area and the object table and ends the fireball.
    void RemoveFromArea() override;
    // The splash's frame over the fireball's point while the point is in sight.
    void Render(CGameArea* area, CVidMode* mode) override;

    uint8_t m_dropTerrainTable[16];
    uint8_t m_flightTerrainTable[16];
    uint16_t m_edgeAnimationId = 0;
    uint16_t m_spreadAnimationId = 0;
    uint8_t m_colours[COLOUR_COUNT] = {};
    uint16_t m_granularity = DEFAULT_GRANULARITY;
    CVidCell m_splash;
    CVidPalette m_splashPalette{CVidPalette::TYPE_RANGE};
    int16_t m_extraLife;
    int32_t m_radius;
    int32_t m_speed;
    uint8_t m_ticksLeft;
    uint8_t m_collisionMode;
    int32_t m_gridRadiusX = 0;
    int32_t m_gridRadiusY = 0;
    std::vector<uint8_t> m_launchGrid;
    int32_t m_arcLength[2] = {0, 0};
    std::vector<CDirection> m_directions;
    std::vector<uint8_t> m_directionStates;
    CSound m_sndExplosion;
    CString m_sndSpread;
    int32_t m_bSpreadSoundOn = 0;
    int32_t m_bBrightestDesired = 0;
    int32_t m_bBrightest = 0;
    int32_t m_bEdgeEnabled = 1;
    int32_t m_bSpreadEnabled = 1;
    int32_t m_bDrift = 0;
    int32_t m_edgeOverrideMode = 0;
    int32_t m_spreadOverrideMode = 0;
    int32_t m_bCone;
    uint16_t m_coneAngle;
    CPoint m_aimPoint;
    int32_t m_bSplashImagePalette = 0;
    CVidBitmap m_paletteImage;
    CResRef m_spreadOverride;
    CResRef m_edgeOverride;
    uint16_t m_projectileType;
    int32_t m_bPermanent = 0;
    int32_t m_temporalsAllowSaving;

  private:
    // Whether a start point (in pixels, relative to the fireball) lies in the cone.
    bool InCone(const CPoint& relative) const;
    // The search-map cost of the cell for a table; impassable without an area.
    uint8_t CellCost(const CPoint& cell, const uint8_t* table) const;
    // Advances the splash one frame when it has a picture that has not ended; false when there
    // is none or it has ended.
    bool SplashRunning() const;
    // The temporal's last touches: brightness, saving permission, and for spread temporals of a
    // sparse id a chance of not being drawn.
    void Finish(CGameTemporal* temporal, bool spread);
    tagRGBQUAD m_imageColours[256] = {};
};
