/*
 * Moves the flying objects of an area one tick at a time and ends them when their time is up. A
 * constructor enters the object table first and the area second. From then on AIUpdate steps the
 * position, asks CellCost about a cell only when the object has crossed into it, and turns the
 * object back, hides it or removes it. RemoveFromArea can delete the object, so each update
 * returns straight after calling it. Chunks step in whole pixels, while temporal objects keep a
 * finer position from which m_pos is worked out anew each tick.
 */
#include "creature/cgamechunk.h"

#include <cstdlib>

#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

bool TimeStopped() {
    // Without a game, time counts as running.
    const CVanGame* game = Game();
    return game != nullptr && game->m_nTimeStop > 0;
}

} // namespace

const uint8_t CGameFlyingObject::TERRAIN_TABLE[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};

// The animation pointer may come out null, which is why the updates test it before use. Entering
// the object table is left to the derived constructors.
CGameFlyingObject::CGameFlyingObject(uint16_t animationId, const uint8_t* colours, const CString& sound, int16_t facing)
    : m_animation(CGameAnimationType::SetAnimationType(animationId, colours, static_cast<uint16_t>(facing))),
      m_sound(CResRef(sound), CSound::RANGE_EVERYWHERE, 0, 0, 0, 0) {
    m_sound.SetChannel(SOUND_CHANNEL, 0);
}

CGameFlyingObject::~CGameFlyingObject() {
    m_sound.Stop();
    delete m_animation;
}

uint8_t CGameFlyingObject::CellCost(const CPoint& cell, int16_t& terrain) const {
    // Set before the early return, so the caller reads a defined terrain even without an area.
    terrain = 0;
    if (m_pArea == nullptr) return IMPASSABLE;
    return m_pArea->m_searchBitmap.GetLOSCost(cell, TERRAIN_TABLE, terrain, 0);
}

void CGameFlyingObject::RemoveFromArea() {
    CGameObject::RemoveFromArea();
    // The object is freed only when the table confirms it has let go of the id. If the table
    // refuses, the object lives on outside the area.
    if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
}

void CGameFlyingObject::PlaySound() {
    // A sound still playing is left to run on, so frequent bounces do not keep restarting it.
    if (!m_sound.IsSoundPlaying()) m_sound.Play(m_pos.x, m_pos.y, 0, 0);
}

// -- Chunks

CGameChunk::CGameChunk(uint16_t animationId, uint8_t* colours, const CString& sound, CGameArea* area,
                       const CPoint& start, const CPoint& velocity, int height, int verticalSpeed, uint8_t lingerTicks,
                       uint8_t display)
    : CGameFlyingObject(animationId, colours, sound, 0), m_verticalSpeed(verticalSpeed), m_lingerTicks(lingerTicks),
      m_display(display) {
    m_velocity = velocity;
    // A full table leaves m_id at -1 for the maker to delete the object: one that deleted
    // itself here would hand its maker a dangling pointer.
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    AddToArea(area, start, height, LIST_FRONT);
}

bool CGameChunk::CanSaveGame(uint32_t& reason, int, int) {
    reason = STRREF_CANNOT_SAVE;
    return true;
}

void CGameChunk::AIUpdate() {
    if (TimeStopped() || m_pArea == nullptr) return;
    // The chunk is at rest and only its linger time runs. With 3 ticks it goes on the third update
    // after the one in which it stopped.
    if (m_bMoving == 0) {
        // A linger time of 0 ends at once rather than wrapping round to 255 ticks.
        if (m_lingerTicks == 0 || --m_lingerTicks == 0) RemoveFromArea();
        return;
    }
    // Taken before the move, to be compared with the cell reached afterwards.
    const CPoint cell = Cell(m_pos);
    // Heights are negative in the air, so a positive speed lifts the chunk and the loss of 1 per
    // tick brings it down. From the ground with speed 3 the heights run -3, -5, -6, -6, -5, -3, 0.
    m_posZ -= m_verticalSpeed;
    --m_verticalSpeed;
    bool sound = false;
    if (m_posZ >= 0) {
        m_posZ = 0;
        int16_t terrain = 0;
        CellCost(cell, terrain);
        // Tested at each landing and before the bounce, so a chunk coming down on this terrain
        // neither bounces nor sounds.
        if (terrain == VANISHING_TERRAIN) {
            RemoveFromArea();
            return;
        }
        if (m_bounces > 0) {
            // Scales a 15-bit random number to 0, 1 or 2. The first bounce therefore starts at
            // speed 3, 6 or 9, the second at 2, 4 or 6 and the third at 1, 2 or 3, because the
            // speed is worked out before the count drops.
            const int32_t r = ((rand() & 0x7FFF) * 3) >> 15;
            m_verticalSpeed = m_bounces * (r + 1);
            --m_bounces;
            sound = true;
        } else {
            // The sideways move below still happens in this tick; lingering starts with the next.
            m_bMoving = 0;
        }
    }
    CGameArea* area = m_pArea;
    const int32_t before = area->GetHeightOffset(m_pos, LIST_BACK);
    m_pos.x += m_velocity.x;
    m_pos.y += m_velocity.y;
    const int32_t after = area->GetHeightOffset(m_pos, LIST_BACK);
    const CPoint moved = Cell(m_pos);
    int16_t terrain = 0;
    // Inside the same cell the terrain cannot have changed, so its cost is not asked again.
    if (moved == cell) {
        if (m_animation != nullptr) m_animation->IncrementFrame();
    } else if (CellCost(moved, terrain) == IMPASSABLE) {
        // Only the axis that crossed a cell border is turned back. Taking off twice the velocity
        // undoes the step and makes it the other way: from x 30 with velocity 4 the chunk reaches
        // 34, in cell 2, and is put at 26 with velocity -4. A diagonal crossing turns both axes.
        if (moved.x != cell.x) {
            m_pos.x -= 2 * m_velocity.x;
            m_velocity.x = -m_velocity.x;
        }
        if (moved.y != cell.y) {
            m_pos.y -= 2 * m_velocity.y;
            m_velocity.y = -m_velocity.y;
        }
        if (m_animation != nullptr) m_animation->IncrementFrame();
        sound = true;
    } else {
        m_posZ += after - before;
        if (m_animation != nullptr) m_animation->IncrementFrame();
    }
    // A bounce and a wall hit in one tick share a single sound.
    if (sound) PlaySound();
}

// -- Temporal objects

CGameTemporal::CGameTemporal(uint16_t animationId, uint16_t display1, uint8_t* colours, const CString& sound,
                             CGameArea* area, const CPoint& exactStart, int height, const CPoint& exactVelocity,
                             short lifeTime, uint8_t display2, uint8_t collisionMode, int loopSound, uint8_t list)
    : CGameFlyingObject(animationId, colours, sound, CGameSprite::GetDirection(CPoint(0, 0), exactVelocity)),
      m_exact(exactStart), m_lifeTime(lifeTime), m_bPersistent(lifeTime == -1 ? 1 : 0),
      m_bSavePersistent(lifeTime == -1 ? 1 : 0), m_collisionMode(collisionMode), m_kind(display1), m_display(display2) {
    m_objectType = TYPE_TEMPORAL;
    m_velocity = exactVelocity;
    if (m_animation != nullptr) m_animation->SetListType(list);
    // A full table leaves m_id at -1 for the maker to delete the object: one that deleted
    // itself here would hand its maker a dangling pointer.
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    // The area works in whole pixels: an exact x of 5120 stands at pixel 5.
    AddToArea(area, CPoint(exactStart.x >> EXACT_SHIFT, exactStart.y >> EXACT_SHIFT), height, list);
    if (loopSound != 0) {
        m_sound.SetLoopingFlag(1);
        m_sound.Play(m_pos.x, m_pos.y, 0, 0);
    }
}

bool CGameTemporal::CanSaveGame(uint32_t& reason, int, int) {
    // The persistence asked about here is kept apart from m_bPersistent, which governs ageing.
    // Both start from a life time of -1.
    if (m_bSavePersistent != 0) {
        reason = static_cast<uint32_t>(-1);
        return true;
    }
    reason = STRREF_CANNOT_SAVE;
    return false;
}

bool CGameTemporal::CompressTime(uint32_t ticks) {
    if (m_bPersistent != 0) return true;
    return CGameObject::CompressTime(ticks);
}

void CGameTemporal::AIUpdate() {
    if (TimeStopped() || m_pArea == nullptr) return;
    // Persistent objects skip the ageing, so their -1 is not counted down.
    if (m_bPersistent == 0) {
        if (m_lifeTime != 0) {
            // The object goes in the tick its count reaches 0, before moving: a life of 1 never
            // moves. That also keeps a count that has run out from being taken for the 0 that
            // waits for the animation's end.
            if (--m_lifeTime == 0) {
                RemoveFromArea();
                return;
            }
        } else if (m_animation == nullptr || m_animation->IsEndOfSequence()) {
            RemoveFromArea();
            return;
        }
    }
    const CPoint cell = Cell(m_pos);
    const CPoint previous = m_exact;
    // Fractions of a pixel add up here: at velocity 256 the object moves one pixel in four ticks.
    // Stepping m_pos directly would lose them.
    m_exact.x += m_velocity.x;
    m_exact.y += m_velocity.y;
    m_pos = CPoint(m_exact.x >> EXACT_SHIFT, m_exact.y >> EXACT_SHIFT);
    const CPoint moved = Cell(m_pos);
    if (moved != cell) {
        int16_t terrain = 0;
        if (CellCost(moved, terrain) == IMPASSABLE) {
            if (m_collisionMode == COLLISION_DESTROY) {
                RemoveFromArea();
                return;
            }
            if (m_collisionMode == COLLISION_REBOUND) {
                if (moved.x != cell.x) {
                    // The correction is made on the exact position, and m_pos is derived again
                    // after it. From exact x 31744 with velocity 2048 the step reaches 33792,
                    // pixel 33, and is turned back to 29696, pixel 29.
                    m_exact.x -= 2 * m_velocity.x;
                    m_velocity.x = -m_velocity.x;
                }
                if (moved.y != cell.y) {
                    m_exact.y -= 2 * m_velocity.y;
                    m_velocity.y = -m_velocity.y;
                }
                m_pos = CPoint(m_exact.x >> EXACT_SHIFT, m_exact.y >> EXACT_SHIFT);
                // The direction runs from the position before the step to the corrected one, so
                // the animation faces the way it now travels.
                if (m_animation != nullptr) m_animation->ChangeDirection(CGameSprite::GetDirection(previous, m_exact));
            } else {
                // Here the flag only hides the object: the position keeps advancing each tick,
                // unlike a chunk, for which 0 means at rest. Entering a passable cell sets it
                // again.
                m_bMoving = 0;
            }
        } else {
            m_bMoving = 1;
        }
    }
    if (m_animation != nullptr) m_animation->IncrementFrame();
    // 164 in 32768 is about one tick in 200.
    if ((rand() & 0x7FFF) < SOUND_CHANCE) PlaySound();
}
