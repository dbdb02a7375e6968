/*
 * Plays a visual effect as a timed score and holds its animations as separate game objects, kept
 * by handle instead of by pointer. Load and LoadResourceList build an effect, register it in the
 * object table and area, and return its handle. From then on AIUpdate drives it: it looks up the
 * target, moves, advances the animations, fires the components that are due, and raises the update
 * count both of them are timed by. Handles are resolved again at each use, because an object may
 * be gone by the next update. Ending an effect deletes the object itself, so code that has ended
 * one must return without touching a member.
 */
#include "fx/cvisualeffect.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "audio/QuSound.h"
#include "core/ByteReader.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "fx/cvefvidcell.h"
#include "game/vangame.h"
#include "net/cmessagevef.h"
#include "object/cgameobjectarray.h"

namespace {

CGameObject* Resolve(int32_t handle) {
    CGameObject* object = nullptr;
    if (handle == -1 || CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

CVEFVidCell* ResolveCell(int32_t handle) { return dynamic_cast<CVEFVidCell*>(Resolve(handle)); }

// A handle that no longer names an animation is ignored. The object is freed only once the table
// has released its handle; otherwise the table would still point at freed memory.
void DeleteCell(int32_t handle) {
    CVEFVidCell* cell = ResolveCell(handle);
    if (cell == nullptr) return;
    cell->RemoveFromArea();
    if (CGameObjectArray::Delete(handle) == CGameObjectArray::SUCCESS) delete cell;
}

// Takes ownership of the message: the handler gets it, or it is deleted here when there is no
// application object to take it.
void Post(CMessage* message) {
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

} // namespace

CVisualEffect::CVisualEffect() {
    m_objectType = TYPE_NONE;
    m_AISpeed = AI_SPEED_HASTED;
}

CVisualEffect::~CVisualEffect() {
    // The handle is taken off the list before it is resolved, so the loop ends even when a handle
    // no longer names anything.
    while (!m_lstVidCells.IsEmpty())
        DeleteCell(m_lstVidCells.RemoveHead());
    m_lstEvents.RemoveAll();
    RemoveFromArea();
}

// The header holds offset A, count A, offset B and count B from 0x08 to 0x17. They are read before
// the old score is cleared, so a short header leaves m_lstEvents as it was. MAX_COMPONENTS bounds
// both lists together: with 4000 records from list A, at most 96 follow from list B.
bool CVisualEffect::ReadVEF(const uint8_t* data, size_t size) {
    CByteReader header(data, size);
    header.Seek(0x08);
    const uint32_t offsets[2] = {header.U32(), 0};
    const uint32_t countA = header.U32();
    const uint32_t offsetB = header.U32();
    const uint32_t countB = header.U32();
    if (header.Failed()) return false;
    m_lstEvents.RemoveAll();
    const uint32_t counts[2] = {countA, countB};
    const uint32_t starts[2] = {offsets[0], offsetB};
    for (int list = 0; list < 2; ++list) {
        CByteReader reader(data, size);
        // An offset that cannot be reached drops just this list; the other one is still read.
        if (!reader.Seek(starts[list])) continue;
        for (uint32_t i = 0; i < counts[list] && reader.Remaining() >= COMPONENT_SIZE &&
                             static_cast<uint32_t>(m_lstEvents.GetCount()) < MAX_COMPONENTS;
             ++i) {
            CVEFEvent event;
            event.m_start = static_cast<int32_t>(reader.U32());
            event.m_reserved = reader.U32();
            event.m_interval = static_cast<int32_t>(reader.U32());
            event.m_type = reader.U32();
            uint8_t name[8];
            reader.Read(name, sizeof(name));
            event.m_resRef = CResRef(name);
            event.m_resRef.MakeUpper();
            event.m_flags = reader.U32();
            // The fields above take 0x1C (28) bytes, so 196 are skipped to reach the next 224-byte
            // record.
            reader.Skip(COMPONENT_SIZE - 0x1C);
            m_lstEvents.AddTail(event);
        }
    }
    return true;
}

// On refusal the effect is already deleted when this returns, so the caller must neither use nor
// delete it.
bool CVisualEffect::Activate(CGameArea* area, const CPoint& position, int32_t height, uint8_t listType) {
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) {
        delete this;
        return false;
    }
    if (area != nullptr) AddToArea(area, position, height, listType);
    // The exact position counts 1024 units to a pixel, with y stretched by 4/3 so that Move can
    // measure both axes alike. A y of 300 becomes 400 * 1024 = 409600.
    m_exactX = position.x * 1024;
    m_exactY = ((4 * position.y) / 3) * 1024;
    return true;
}

int32_t CVisualEffect::Load(CString name, CGameArea* area, CPoint& position, int32_t targetId,
                            const CPoint& targetPoint, int32_t height, int32_t follow, int32_t speed) {
    const CPoint aim = targetPoint.x == -1 && targetPoint.y == -1 ? position : targetPoint;
    name.MakeUpper();
    const CResRef resource(name);
    if (!resource.IsValid()) return -1;
    CVisualEffect* effect = nullptr;
    CVEFVidCell* cell = nullptr;
    if (dimmResourceExists(name, TYPE_VEF)) {
        CRes* res = dimmGetResObject(resource, TYPE_VEF, false);
        const void* data = res != nullptr ? res->Demand() : nullptr;
        if (data == nullptr) return -1;
        effect = new CVisualEffect();
        if (!effect->ReadVEF(static_cast<const uint8_t*>(data), res->m_nSize)) {
            delete effect;
            return -1;
        }
    } else if (dimmResourceExists(name, TYPE_VVC)) {
        effect = new CVisualEffect();
        // A VVC that cannot be read gives an effect without an animation.
        cell = CVEFVidCell::FromVVC(resource);
    } else if (dimmResourceExists(name, TYPE_BAM)) {
        effect = new CVisualEffect();
        cell = CVEFVidCell::FromBAM(resource);
    } else {
        return -1;
    }
    // For a VEF the cell is still null here; its animations come later, from its components in
    // AIUpdate.
    effect->m_targetId = targetId;
    effect->m_targetPoint = aim;
    if (!effect->Activate(area, position, height, LIST_FRONT)) {
        // The refused effect has deleted itself, but the animation was not yet in its list and
        // must be freed separately.
        delete cell;
        return -1;
    }
    if (cell != nullptr) {
        const CPoint at(position.x + cell->m_offsetX, position.y + cell->m_offsetY);
        // Start count 0 matches the m_updateCount of an effect that has not been updated yet.
        if (cell->Activate(area, at, cell->m_height, LIST_FRONT, 0))
            effect->m_lstVidCells.AddTail(cell->m_id);
        else
            delete cell;
    }
    if (follow != 0 && targetId != -1) {
        effect->m_flags |= FLAG_NEEDS_TARGET;
        effect->m_bFollowTarget = 1;
    }
    effect->m_speed = speed;
    return effect->m_id;
}

int32_t CVisualEffect::LoadResourceList(std::unique_ptr<CStringList> names, CGameArea* area, const CPoint& position) {
    if (names == nullptr || names->IsEmpty()) return -1;
    auto* effect = new CVisualEffect();
    effect->m_targetPoint = position;
    effect->m_bResourceList = 1;
    effect->m_resourceListNext = names->GetHeadPosition();
    effect->m_pResourceList = std::move(names);
    // The effect must be placed before StartNextListed runs, since Attach puts the animation at
    // the effect's own area and position. A refused effect takes the name list with it.
    if (!effect->Activate(area, position, 0, LIST_FRONT)) return -1;
    if (effect->StartNextListed()) return effect->m_id;
    effect->Destroy();
    return -1;
}

bool CVisualEffect::StartNextListed() {
    if (m_pResourceList == nullptr) return false;
    while (m_resourceListNext != nullptr) {
        // GetNext moves m_resourceListNext on before the name is tested, so a name that fails is
        // not tried again and the next call carries on behind it.
        const CResRef name(m_pResourceList->GetNext(m_resourceListNext));
        if (!name.IsValid() || !dimmResourceExists(name.GetResRefStr(), TYPE_BAM)) continue;
        CVEFVidCell* cell = CVEFVidCell::FromBAM(name);
        if (!cell->m_pVidCell->GetFrame()) {
            SDL_Log("Visual effect: the BAM %s does not load and is skipped",
                    static_cast<const char*>(name.GetResRefStr()));
            delete cell;
            continue;
        }
        // Every sequence once, counted from 1 as the animation counts its groups.
        cell->m_runtimeFlags |= CVEFVidCell::RUNTIME_ALL_SEQUENCES;
        cell->m_currentSequence = 1;
        // Attach has already deleted an animation it could not register, so the loop just goes on
        // to the next name.
        if (Attach(cell)) return true;
    }
    return false;
}

CVisualEffect* CVisualEffect::FindByHandle(int32_t handle) { return dynamic_cast<CVisualEffect*>(Resolve(handle)); }

// The area is left first, then the handle is released, and only then is the object freed. If the
// table refuses, the effect lives on outside the area.
void CVisualEffect::Destroy() {
    RemoveFromArea();
    if (CGameObjectArray::Delete(m_id) != CGameObjectArray::SUCCESS) return;
    m_id = -1;
    delete this;
}

void CVisualEffect::End() { Destroy(); }

// Within speed + 1 of the target the effect stays where it is: at speed 5, a target 6 pixels to
// the right gives 36 <= 36 and no step. At speed -1 the reach is 0, so only a target already met
// returns here.
void CVisualEffect::Move(const CPoint& target) {
    const int64_t dx = target.x - m_pos.x;
    const int64_t dy = (4 * static_cast<int64_t>(target.y)) / 3 - (4 * static_cast<int64_t>(m_pos.y)) / 3;
    const int64_t reach = static_cast<int64_t>(m_speed) + 1;
    if (dx * dx + (16 * dy * dy) / 9 <= reach * reach) return;
    if (m_speed == -1) {
        m_pos = target;
        return;
    }
    const int64_t distance = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) + 0.5);
    if (distance > 0) {
        // Each axis gets its share of the step in 1/1024 units, so fractions of a pixel add up
        // over the updates. At speed 5 with the target 30 pixels straight below, dy is 40 and
        // m_exactY grows by 40 * 1024 * 5 / 40 = 5120.
        m_exactX += static_cast<int32_t>((dx * 1024) * m_speed / distance);
        m_exactY += static_cast<int32_t>((dy * 1024) * m_speed / distance);
    }
    m_pos.x = m_exactX >> 10;
    // Undoes the 4/3 stretch, in 64 bits because three times the exact value may not fit in 32.
    // From y 300, 409600 + 5120 = 414720 gives 311040 after the 3/4, which is pixel 303.
    m_pos.y = ((3 * static_cast<int64_t>(m_exactY)) / 4) >> 10;
}

// Meant to follow SetAllDelete: a match loses its removal mark and puts its render mask back into
// the effect's. Animations still marked afterwards are dropped by the next AIUpdate that runs in
// full.
int CVisualEffect::CheckAndAdd(const CResRef& name) {
    for (POSITION pos = m_lstVidCells.GetHeadPosition(); pos != nullptr;) {
        CVEFVidCell* cell = ResolveCell(m_lstVidCells.GetNext(pos));
        if (cell == nullptr) continue;
        const bool named = cell->m_vvcName.IsValid() ? cell->m_vvcName == name : cell->m_mainBam == name;
        if (!named) continue;
        cell->m_sequenceFlags &= ~CVEFVidCell::SEQUENCE_REMOVE;
        m_renderMask |= cell->m_renderMask;
        return 1;
    }
    if (m_pArea == nullptr) return 1;
    StartAnimation(name, 0);
    return 0;
}

void CVisualEffect::SetAllDelete() {
    m_renderMask = 0;
    for (POSITION pos = m_lstVidCells.GetHeadPosition(); pos != nullptr;)
        if (CVEFVidCell* cell = ResolveCell(m_lstVidCells.GetNext(pos)))
            cell->m_sequenceFlags |= CVEFVidCell::SEQUENCE_REMOVE;
}

// Attach widens m_renderMask without passing it down, so call this after the last animation has
// been attached.
void CVisualEffect::SetRenderMask() {
    for (POSITION pos = m_lstVidCells.GetHeadPosition(); pos != nullptr;)
        if (CVEFVidCell* cell = ResolveCell(m_lstVidCells.GetNext(pos))) cell->m_parentRenderMask = m_renderMask;
}

void CVisualEffect::StartAnimation(const CResRef& name, uint32_t flags) {
    CVEFVidCell* cell = nullptr;
    if (dimmResourceExists(name.GetResRefStr(), TYPE_VVC))
        cell = CVEFVidCell::FromVVC(name);
    else if (dimmResourceExists(name.GetResRefStr(), TYPE_BAM))
        cell = CVEFVidCell::FromBAM(name);
    if (cell == nullptr) return;
    if ((flags & 0x1) != 0) cell->m_runtimeFlags |= CVEFVidCell::RUNTIME_ALL_SEQUENCES;
    Attach(cell);
}

// Takes ownership either way: the animation is registered and listed, or deleted. Its duration
// counts from the current m_updateCount, so one started late in a score still runs its full
// length.
bool CVisualEffect::Attach(CVEFVidCell* cell) {
    if (cell->m_kind == CVEFVidCell::KIND_VVC) m_renderMask |= cell->m_renderMask;
    const CPoint at(m_pos.x + cell->m_offsetX, m_pos.y + cell->m_offsetY);
    if (!cell->Activate(m_pArea, at, cell->m_height, LIST_FRONT, m_updateCount)) {
        delete cell;
        return false;
    }
    m_lstVidCells.AddTail(cell->m_id);
    return true;
}

void CVisualEffect::Remove(const CResRef& name, uint8_t kind) {
    if (kind != CVEFVidCell::KIND_VVC && kind != CVEFVidCell::KIND_BAM) return;
    for (POSITION pos = m_lstVidCells.GetHeadPosition(); pos != nullptr;) {
        // The position is kept before GetNext moves on, because RemoveAt needs the entry just
        // read.
        const POSITION current = pos;
        const int32_t handle = m_lstVidCells.GetNext(pos);
        const CVEFVidCell* cell = ResolveCell(handle);
        if (cell == nullptr) continue;
        if ((kind == CVEFVidCell::KIND_VVC ? cell->m_vvcName : cell->m_mainBam) != name) continue;
        m_lstVidCells.RemoveAt(current);
        DeleteCell(handle);
        return;
    }
}

void CVisualEffect::RemoveFromArea() { CGameObject::RemoveFromArea(); }

void CVisualEffect::AIUpdate() {
    CVanGame* game = Game();
    // While time is stopped by another object the whole update is skipped, count included, so the
    // score resumes where it paused.
    if (game != nullptr && game->m_nTimeStop > 0 && game->m_timeStopCasterId != m_id) return;

    CPoint aim = m_targetPoint;
    int16_t facing = 0;
    CGameObject* target = Resolve(m_targetId);
    if (target != nullptr) {
        if (m_bFollowTarget != 0) {
            if (target->GetObjectType() == TYPE_SPRITE) {
                CGameSprite* creature = static_cast<CGameSprite*>(target);
                // The first following effect to reach a creature claims its holder slot; any other
                // one that follows the same creature ends.
                if (creature->m_visualEffectId == -1) {
                    creature->m_visualEffectId = m_id;
                } else if (creature->m_visualEffectId != m_id) {
                    // The creature has its holder already.
                    End();
                    return;
                }
            }
            // Only the local aim follows the target. m_targetPoint keeps its first value, which is
            // also what a nested effect is given below.
            aim = target->m_pos;
        }
        if (target->GetObjectType() == TYPE_SPRITE) facing = static_cast<CGameSprite*>(target)->m_nDirection & 0xF;
    } else if ((m_flags & FLAG_NEEDS_TARGET) != 0) {
        End();
        return;
    }
    // The move comes before the animations, so they are placed at this update's position;
    // m_lastPos still holds the previous one for the facing.
    Move(aim);

    for (POSITION pos = m_lstVidCells.GetHeadPosition(); pos != nullptr;) {
        const POSITION current = pos;
        const int32_t handle = m_lstVidCells.GetNext(pos);
        CVEFVidCell* cell = ResolveCell(handle);
        if (cell == nullptr) continue;
        bool done = false;
        if ((cell->m_sequenceFlags & CVEFVidCell::SEQUENCE_REMOVE) != 0) {
            if (cell->m_kind == CVEFVidCell::KIND_VVC || cell->m_kind == CVEFVidCell::KIND_BAM)
                Post(new CMessageRemoveVVCInternal(
                    m_targetId, handle, cell->m_kind == CVEFVidCell::KIND_VVC ? cell->m_vvcName : cell->m_mainBam,
                    cell->m_kind));
            done = true;
        } else {
            cell->SetDirection(m_pos, m_lastPos, aim, facing);
            // The offset may turn with the facing, so the direction has to be set first.
            cell->CalculatePos(m_pos);
            if ((m_flags & FLAG_HEIGHT) != 0 && (cell->m_sequenceFlags & CVEFVidCell::SEQUENCE_FOLLOW_HEIGHT) != 0)
                cell->m_posZ = cell->m_height + m_posZ;
            done = cell->FrameAdvance(m_updateCount);
        }
        if (!done) continue;
        m_lstVidCells.RemoveAt(current);
        DeleteCell(handle);
    }

    // The list's next BAM once the one shown has played through.
    if (m_bResourceList != 0 && m_lstVidCells.IsEmpty()) StartNextListed();

    // Components run after the animation pass, so an animation started here is first advanced in
    // the next update. The count starts at 0, so a start of 0 fires in the first update.
    for (POSITION pos = m_lstEvents.GetHeadPosition(); pos != nullptr;) {
        const POSITION current = pos;
        CVEFEvent& event = m_lstEvents.GetNext(pos);
        if (event.m_start > m_updateCount) continue;
        switch (event.m_type) {
        case KIND_ANIMATION:
            StartAnimation(event.m_resRef, event.m_flags);
            break;
        case KIND_EFFECT: {
            // Load takes its position by non-const reference, so it gets a copy and not m_pos.
            CPoint at = m_pos;
            Load(event.m_resRef.GetResRefStr(), m_pArea, at, m_targetId, m_targetPoint, m_posZ, 0, -1);
            const CString area = m_pArea != nullptr ? m_pArea->m_resRef.GetResRefStr() : CString();
            Post(new CMessageStartVEF(event.m_resRef, area, m_pos, m_targetPoint, static_cast<int16_t>(m_posZ), m_id,
                                      m_targetId));
            break;
        }
        default: {
            CSound sound;
            sound.SetResRef(event.m_resRef, 1, 1);
            sound.SetFireForget(1);
            sound.SetChannel(SOUND_CHANNEL, reinterpret_cast<uintptr_t>(m_pArea));
            sound.Play(m_pos.x, m_pos.y, 0, 0);
            break;
        }
        }
        // A component repeating beyond the clock's range waits for ever.
        if (event.m_interval > 0)
            event.m_start =
                static_cast<int32_t>(std::min<int64_t>(int64_t(event.m_start) + event.m_interval, INT32_MAX));
        else
            m_lstEvents.RemoveAt(current);
    }

    if (m_updateCount < INT32_MAX) ++m_updateCount;
    m_lastPos = m_pos;
    // Checked last, so an animation started in this update, or the next listed BAM, keeps the
    // effect alive. End may delete the object, so nothing may follow it.
    if (m_lstVidCells.IsEmpty() && m_lstEvents.IsEmpty() && (m_flags & FLAG_PERSISTENT) == 0) End();
}

bool CVisualEffect::CanSaveGame(uint32_t& reason, int, int) {
    reason = 0xF00378;
    return true;
}

bool CVisualEffect::CompressTime(uint32_t) {
    // Destroy may have freed the object, so the result is a constant and no member is read after
    // it.
    if ((m_flags & FLAG_PERSISTENT) == 0) Destroy();
    return false;
}
