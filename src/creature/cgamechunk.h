// Short-lived objects of an area that fly and vanish: CGameChunk, a body chunk thrown out when a
// creature shatters or an area projectile explodes, which flies a ballistic arc, bounces up to
// three times, rebounds from walls and lies a while before it goes; and CGameTemporal, an
// animated object (trails and lingering clouds of projectiles) that travels in a straight line
// for its life time or until its animation ends, and rebounds from, vanishes at or passes
// through impassable cells by its collision mode. Both enter the object table when made and
// end themselves (RemoveFromArea deletes them). Each frame they draw themselves through their
// animation where the party sees the ground under them. Neither updates while time is
// stopped. Main thread only.
#pragma once

#include <cstdint>

#include "audio/QuSound.h"
#include "core/base.h"
#include "core/strcore.h"
#include "object/cgameobject.h"

class CGameAnimationType;
class CGameArea;

// What chunks and temporal objects share: their animation, sound and terrain table.
class CGameFlyingObject : public CGameObject {
  public:
    // Cell costs of the walls they meet: 255 for terrains 0, 10 and 13, 5 for the others.
    static const uint8_t TERRAIN_TABLE[16];
    static constexpr uint8_t IMPASSABLE = 255;
    static constexpr int SOUND_CHANNEL = 14;

    ~CGameFlyingObject() override;
    // The object's search-map cell: (x / 16, y / 12).
    static CPoint Cell(const CPoint& point) { return CPoint(point.x / 16, point.y / 12); }
    // The cost of a cell for this object, its terrain number in terrain; IMPASSABLE without an
    // area.
    uint8_t CellCost(const CPoint& cell, int16_t& terrain) const;
    // Leaves the area and the object table and ends the object.
    void RemoveFromArea() override;

    CGameAnimationType* m_animation = nullptr; // owned; null for an id without an animation
    CSound m_sound;
    // 1 while the object moves; a temporal object that passes through impassable ground clears
    // it there and is not shown.
    int32_t m_bMoving = 1;
    CPoint m_velocity;

  protected:
    CGameFlyingObject(uint16_t animationId, const uint8_t* colours, const CString& sound, int16_t facing);
    // The sound at the object's position unless it plays already.
    void PlaySound();
    // Draws the animation's frame when the fog-of-war tile under the object is in sight now and
    // the frame meets the view: placed on the back list's ground under the object, at its
    // height, tinted and lit by the area where it shows (highlighted under the pointer while
    // "Use Character Highlights" is on), walls in front dithered with dither, the frame
    // rectangle filled on unlock with fillOnUnlock.
    void DrawFrame(CGameArea* area, CVidMode* mode, int dither, int fillOnUnlock);
};

class CGameChunk : public CGameFlyingObject {
  public:
    static constexpr uint8_t BOUNCES = 3;
    static constexpr int16_t VANISHING_TERRAIN = 12;

    // A chunk at start with height (negative in the air), thrown with velocity and an upward
    // vertical speed, lying lingerTicks on the ground when it has stopped. On the area's front
    // list. When the object table refuses it, m_id stays -1, it stands in no area, and the
    // caller deletes it.
    CGameChunk(uint16_t animationId, uint8_t* colours, const CString& sound, CGameArea* area, const CPoint& start,
               const CPoint& velocity, int height, int verticalSpeed, uint8_t lingerTicks, uint8_t display);
    // One tick: fall, bounce (or vanish on terrain 12), move with the area's height offsets,
    // rebound from impassable cells; once stopped, linger and go.
    void AIUpdate() override;
    // Chunks never stand in the way of saving.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // Dithered under the pointer, with "Always Dither" or while paused; fading once its linger
    // time falls below its fade count.
    void Render(CGameArea* area, CVidMode* mode) override;

    int32_t m_verticalSpeed;
    uint8_t m_bounces = BOUNCES;
    uint8_t m_lingerTicks;
    uint8_t m_display;
};

class CGameTemporal : public CGameFlyingObject {
  public:
    static constexpr uint8_t COLLISION_REBOUND = 0;
    static constexpr uint8_t COLLISION_DESTROY = 1;
    static constexpr uint8_t COLLISION_PASSTHROUGH = 2;
    static constexpr int32_t EXACT_SHIFT = 10;   // exact coordinates are 1/1024 pixel
    static constexpr int32_t SOUND_CHANCE = 164; // in 32768 per tick

    // A temporal object of the kind (display1, which CleanAir reads) at exactStart / 1024 with
    // the height on the list, moving by exactVelocity per tick for lifeTime ticks (0: until its
    // animation ends; -1: for ever, persistent), facing its direction of travel; with loopSound
    // its sound starts looping at once. When the object table refuses it, m_id stays -1, it
    // stands in no area, and the caller deletes it.
    CGameTemporal(uint16_t animationId, uint16_t display1, uint8_t* colours, const CString& sound, CGameArea* area,
                  const CPoint& exactStart, int height, const CPoint& exactVelocity, short lifeTime, uint8_t display2,
                  uint8_t collisionMode, int loopSound, uint8_t list);
    // One tick: its life counts down, it moves, meets impassable cells by its collision mode,
    // advances its animation and now and then sounds.
    void AIUpdate() override;
    // Only a persistent object lets the game be saved.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // A persistent object stays (true); any other leaves (false).
    bool CompressTime(uint32_t ticks) override;
    // Not drawn while it passes through impassable ground (m_bMoving 0); fading once its life
    // falls below its fade count (m_display).
    void Render(CGameArea* area, CVidMode* mode) override;

    CPoint m_exact;
    int16_t m_lifeTime;
    int32_t m_bPersistent;
    int32_t m_bSavePersistent;
    uint8_t m_collisionMode;
    uint16_t m_kind; // display1
    uint8_t m_display;
};
