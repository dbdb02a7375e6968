// The volleys, the chains and the lightning bolts.
#include <algorithm>
#include <cmath>

#include "area/cgamearea.h"
#include "area/cvisibility.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile_kinds.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"

namespace {

// The rounded length of the stretched step (dx, dy').
int32_t VolleyDistance(int64_t dx, int64_t dy) {
    // Adding 0.5 before the cast rounds to the nearest whole: (3, 4) gives 5, and (1, 1) gives 1
    // from 1.41. The 64-bit operands keep the squares from overflowing.
    return static_cast<int32_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) + 0.5);
}

// Copies of every carried effect into the other projectile, stamped with its type.
void CopyEffectsInto(const CProjectile& from, CProjectile& to) {
    // The originals stay with the giver, so one launcher can supply several projectiles in turn.
    // An effect whose Copy returns null is left out and the rest still go over.
    POSITION pos = from.m_effectList.GetHeadPosition();
    while (pos != nullptr) {
        CGameEffect* effect = from.m_effectList.GetNext(pos);
        CGameEffect* copy = effect->Copy();
        if (copy == nullptr) continue;
        copy->m_projectile = to.m_projectileType;
        to.m_effectList.AddTail(copy);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Volleys

CProjectileMulti::CProjectileMulti(uint16_t type, const CResRef& animation, int16_t count, uint16_t paletteType)
    : CProjectileBAM(animation) {
    m_vidCell->SequenceSet(0);
    m_defaultRenderFlags |= 0x8;
    if (paletteType == CVidPalette::TYPE_RANGE) SetRange(0, CVidPalette::METAL_RED);
    for (int16_t i = 0; i < count; ++i) {
        // Children are decoded from the number after the volley's own, so type 36 asks for
        // children of number 37.
        CProjectile* child = DecodeProjectile(static_cast<uint16_t>(type + 1), nullptr);
        // Only the first child keeps its fire sound; otherwise a volley of five would sound five
        // times at once.
        if (i > 0) child->m_fireSound = CResRef();
        m_children.AddTail(child);
    }
    m_callbackId = -1;
    m_travelEffectId = -1;
}

// Without a caster the projectile is only marked CHILDLESS, holds no children and flies by itself
// in Fire. With one, it gathers children by walking the numbers downwards from its own.
CProjectileMulti::CProjectileMulti(uint16_t number, const uint8_t* data, size_t size, CGameAIBase* caster)
    : CProjectileBAM(data, size) {
    if (caster == nullptr) {
        m_nVisibleCountdown = CHILDLESS;
        return;
    }
    uint16_t n = number;
    while (true) {
        CProjectile* child = DecodeProjectile(n, nullptr);
        m_children.AddTail(child);
        --n;
        // The child just added decides whether the walk goes on: a CHILDLESS one means the number
        // below is wanted too. If 40 and 39 are childless and 38 is not, the list ends up as 40,
        // 39, 38. The test follows the decrement, so a walk that comes down to 0 stops before
        // decoding it.
        if (child->m_nVisibleCountdown != CHILDLESS || n == 0) break;
    }
}

CProjectileMulti::~CProjectileMulti() {
    // Children still held were never fired: nothing else would free them.
    while (!m_children.IsEmpty())
        delete m_children.RemoveHead();
}

// A volley with children never enters the area itself: it works out their sideways pushes, gives
// them its effects, fires them and deletes itself. A caller must not touch the object after this
// call, since the failure path frees it as well.
void CProjectileMulti::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
                            int16_t value) {
    if (Childless()) {
        CProjectileBAM::Fire(area, sourceId, targetId, targetPoint, height, value);
        return;
    }
    CGameObject* target = FindObject(targetId);
    CGameObject* source = target != nullptr ? FindObject(sourceId) : nullptr;
    if (area == nullptr || target == nullptr || source == nullptr || m_children.IsEmpty()) {
        delete this;
        return;
    }
    m_pos = source->m_pos;
    const int64_t dx = target->m_pos.x - source->m_pos.x;
    // The y axis is stretched by 4/3 before measuring, the same scale the exact y coordinates use,
    // so lengths along both axes can be compared.
    const int64_t dy = target->m_pos.y * 4 / 3 - source->m_pos.y * 4 / 3;
    const int32_t dist = VolleyDistance(dx, dy);
    // A speed of zero or less would break the division by speed below, so 1 is the least used.
    const int32_t speed = std::max<int32_t>(m_speed, 1);
    // These values stand when source and target share a point, where there is no direction to
    // divide out.
    int32_t vx = 1;
    int32_t vy = 1;
    int32_t len = 1;
    if (dist != 0) {
        // The velocity is in 1024ths of a pixel. With dx 300, dy 400 and speed 10 the distance is
        // 500, so vx is 6144, vy is 8192 and len is 10240, which is 10 pixels.
        vx = static_cast<int32_t>(dx * 1024 * speed / dist);
        vy = static_cast<int32_t>(dy * 1024 * speed / dist);
        len = static_cast<int32_t>(std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy));
    }
    // The last child's speed is read while the list is still full and then given to all the
    // children, so that they travel at one pace.
    const int16_t childSpeed = m_children.GetTail()->m_speed;
    const bool jitter = (m_extendedFlags & EXTENDED_JITTER) != 0;
    const int32_t count = m_children.GetCount();
    int32_t index = 0;
    // The pushes are set before each child is fired (its firing does not touch them, and a child
    // that cannot fly frees itself inside its Fire).
    while (!m_children.IsEmpty()) {
        CProjectile* child = m_children.RemoveHead();
        // Children are pushed in pairs, one to each side: indexes 0 and 1 get k = 1, indexes 2 and
        // 3 get k = 2, and so on outwards.
        const int32_t k = index / 2 + 1;
        // The last child of an odd count has no partner and flies straight. With 5 children, index
        // 4 is even and 4 + 1 is not below 5, so it is unpaired.
        const bool paired = index % 2 == 1 || index + 1 < count;
        child->m_speed = childSpeed;
        if (jitter) {
            child->m_jitterMinX = child->m_jitterMinY = 0;
            child->m_jitterMaxX = child->m_jitterMaxY = len;
        }
        if (paired) {
            const int32_t sign = index % 2 == 0 ? 1 : -1;
            // (vy, -vx) is at right angles to the flight, and the sign turns it to the other side
            // for the second of a pair. Outer pairs are pushed k times as hard.
            child->m_pushX = sign * vy * k;
            child->m_pushY = -sign * vx * k;
            // As len is about 1024 times the speed, the decay comes to about 512 for each k: with
            // len 10240 and speed 10 it is 512 for the first pair and 1024 for the second.
            child->m_pushDecay = static_cast<uint16_t>((static_cast<int64_t>(k) * len / speed) / 2);
            child->m_bHoldHeight = 1;
            if (vx == 0 && vy == 0) {
                child->m_pushX = child->m_pushY = 0;
                child->m_bHoldHeight = 0;
            }
        } else {
            child->m_pushX = child->m_pushY = 0;
            child->m_bHoldHeight = 0;
            child->m_pushDecay = static_cast<uint16_t>(speed);
        }
        // The child gets copies of its own and the cast before Fire, because it may no longer
        // exist afterwards.
        CopyEffectsInto(*this, *child);
        child->m_cast = projectile_kinds::CastOf(*this);
        child->Fire(area, sourceId, targetId, targetPoint, 0, value);
        ++index;
    }
    // The list is empty by now, so the destructor frees none of the children that were fired.
    delete this;
}

// The settings below belong to the launcher; the children were already decoded by the base
// constructor and are not changed by them.
CProjectileMagicMissileMulti::CProjectileMagicMissileMulti(int16_t count, uint16_t paletteType)
    : CProjectileMulti(36, CResRef("SPMAGMIS"), count, paletteType) {
    m_bLightSpot = 1;
    m_lightSize = CSize(10, 7);
    m_lightIntensity = 128;
    m_bAreaTint = 0;
    m_bGroundHeight = 0;
    m_bShadow = 0;
    m_directions = 1;
    // The launcher has no sound of its own: the first child brings the one sound of the volley.
    m_fireSound = CResRef();
    m_callbackId = -1;
    m_travelEffectId = -1;
}

// ---------------------------------------------------------------------------------------
// Chains

CProjectileChain::CProjectileChain(uint16_t linkNumber, const CResRef& animation, int16_t links, int16_t delay,
                                   int32_t keepSource, const CAIObjectType& selector)
    : CProjectileBAM(animation), m_linksLeft(links), m_delay(delay), m_bKeepSource(keepSource),
      m_linkNumber(linkNumber) {
    m_vidCell->SequenceSet(0);
    m_selector.Set(selector);
    m_bReady = 0;
    // One unfired link is decoded ahead at all times between shots, so that effects can be copied
    // into it before it is fired.
    m_pendingLink = DecodeProjectile(static_cast<uint16_t>(linkNumber + 1), nullptr);
    m_callbackId = -1;
}

// Only the link not yet fired is owned here. FireLink clears the pointer before firing, so a
// flying link is not freed twice.
CProjectileChain::~CProjectileChain() { delete m_pendingLink; }

// Fires the waiting link with the stored source, target, height and value, then prepares its
// successor. Callers must have set those members and copied the effects into m_pendingLink first.
void CProjectileChain::FireLink(CGameArea* area) {
    CProjectile* link = m_pendingLink;
    m_pendingLink = nullptr;
    // The link carries this chain's id so that its end can be reported back here, just as Finish
    // reports to the chain's own parent.
    link->m_callbackId = m_id;
    link->m_cast = projectile_kinds::CastOf(*this);
    // Both waiting marks are reset before the shot, because the link may already end inside its
    // Fire.
    m_bReady = 0;
    m_linkId = -1;
    {
        // The link can free itself during Fire, so its id may be read afterwards only when the
        // watch says it still stands.
        projectile_kinds::FireWatch watch(link);
        link->Fire(area, m_sourceId, m_targetId, m_targetPoint, m_height, m_linkValue);
        // A link still standing is watched until it arrives; one gone inside its Fire without
        // arriving (it could not fly) counts as arrived.
        if (!watch.Gone())
            m_linkId = link->m_id;
        else
            m_bReady = 1;
    }
    m_pendingLink = DecodeProjectile(static_cast<uint16_t>(m_linkNumber + 1), nullptr);
    // The first shot counts too: a chain made with 3 links fires one from Fire and two from
    // AIUpdate.
    --m_linksLeft;
    m_delayCounter = m_delay;
}

void CProjectileChain::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
                            int16_t value) {
    m_sourceId = sourceId;
    m_targetId = targetId;
    m_targetPoint = targetPoint;
    m_direction = 0;
    // The first link needs its effects now, since FireLink sends it off at the end of this method.
    CopyEffectsInto(*this, *m_pendingLink);
    if (!projectile_kinds::Register(this, area)) return;
    // The chain object itself waits at the target point while its links do the flying.
    AddToArea(area, targetPoint, height, m_renderList);
    PlaySound(m_fireSound, m_bLoopFireSound, 0);
    // FireLink reads the height and value from the members, so they are stored before it is
    // called.
    m_height = height;
    m_linkValue = value;
    FireLink(area);
}

void CProjectileChain::Finish() {
    // A callback object that is gone is skipped: waiting for it would hold the effects for ever.
    if (m_callbackId != -1) {
        // The parent is told before the chain leaves the area, since nothing may rely on this
        // object after that.
        if (auto* parent = dynamic_cast<CProjectile*>(FindObject(m_callbackId))) parent->CallBack();
    }
    RemoveFromArea();
}

// Each update passes through three gates: the current link must be done, the delay must run out,
// and links must remain. Only then is the next target looked for.
void CProjectileChain::AIUpdate() {
    if (m_pArea == nullptr || projectile_kinds::TimeStopped(m_id)) return;
    if (m_bReady == 0) {
        // A link gone without arriving counts as arrived.
        if (m_linkId == -1 || FindObject(m_linkId) != nullptr) return;
        m_bReady = 1;
        m_linkId = -1;
    }
    // With a delay of 3, three updates count down and return, and the fourth goes on.
    if (m_delayCounter > 0) {
        --m_delayCounter;
        return;
    }
    // Checked after the delay, so the pause also follows the last link before the chain reports
    // its end.
    if (m_linksLeft <= 0) {
        Finish();
        return;
    }
    m_pendingLink->m_callbackId = m_id;
    CGameObject* current = FindObject(m_targetId);
    // The search starts from the creature last aimed at, so the chain cannot go on once that one
    // is gone or in another area.
    if (current == nullptr || current->m_pArea != m_pArea) {
        RemoveSelf();
        return;
    }
    constexpr int16_t RANGE = CVisibilityMap::EXPLORED_RANGE_3 * 32;
    // A target in the front list is searched around by its id, any other by its position alone.
    const int32_t next =
        current->GetVertListType() == LIST_FRONT
            ? m_pArea->GetNearest(m_targetId, m_selector, RANGE, DEFAULT_VISIBLE_TERRAIN_TABLE, m_bSight, 1, 0, 0, 0)
            : m_pArea->GetNearest(current->m_pos, m_selector, RANGE, DEFAULT_VISIBLE_TERRAIN_TABLE, m_bSight, 1, 0);
    // With nobody left in range the chain ends normally, even if links remain.
    if (next == -1) {
        Finish();
        return;
    }
    // This must come before m_targetId changes. After A has struck B and C is found next, a value
    // of 0 sends the link from B to C; otherwise it goes from A to C.
    if (m_bKeepSource == 0) m_sourceId = m_targetId;
    m_targetId = next;
    CGameObject* target = FindObject(next);
    if (target == nullptr) return;
    m_targetPoint = target->m_pos;
    // The waiting link was decoded without the chain's effects, so they are copied again for every
    // shot.
    CopyEffectsInto(*this, *m_pendingLink);
    FireLink(m_pArea);
}

// The source is kept, so each strike starts from the same creature instead of jumping from victim
// to victim. The links are decoded from number 23, one above the 22 passed here.
CProjectileLightningStorm::CProjectileLightningStorm(int16_t strikes, uint16_t)
    : CProjectileChain(22, CResRef("SPMAGMIS"), strikes, DELAY, 1,
                       CAIObjectType(CAIObjectType::EA_NOTGOOD, 0, 0, 0, 0, 0, 0, -1)) {
    m_bSight = 1;
    m_directions = 1;
    m_bLightSpot = 1;
    m_lightSize = CSize(10, 7);
    m_lightIntensity = 128;
    m_bAreaTint = 0;
    m_bGroundHeight = 0;
    m_bShadow = 0;
}

// ---------------------------------------------------------------------------------------
// Lightning bolts

namespace {

// A new bounce with the launcher's effects: those returning to the caster go to the source at
// once, the others are copied into the bounce stamped with its type.
CProjectileLightningBounce* BounceWithEffects(CProjectile& launcher, int32_t sourceId) {
    // The caller owns the returned bounce until it calls Fire, which places it or frees it.
    auto* bounce = new CProjectileLightningBounce();
    bounce->m_projectileType = launcher.m_projectileType;
    bounce->m_cast = projectile_kinds::CastOf(launcher);
    POSITION pos = launcher.m_effectList.GetHeadPosition();
    while (pos != nullptr) {
        CGameEffect* effect = launcher.m_effectList.GetNext(pos);
        CGameEffect* copy = effect->Copy();
        if (copy == nullptr) continue;
        // Caster effects are sent here, once, and not stored in the bounce, so later hits do not
        // repeat them.
        if (effect->m_target == CProjectile::TARGET_CASTER) {
            CProjectile::Send(new CMessageAddEffect(copy, CMessage::SEND, 0, sourceId, sourceId));
            continue;
        }
        copy->m_projectile = bounce->m_projectileType;
        bounce->m_effectList.AddTail(copy);
    }
    return bounce;
}

} // namespace

CProjectileLightningBolt::CProjectileLightningBolt() : CProjectileBAM(CResRef("SPLightB")) {
    m_vidCell->SequenceSet(0);
    m_defaultRenderFlags += 8;
    m_bAreaTint = 0;
    m_bGroundHeight = 0;
    m_bShadow = 0;
    m_directions = 5;
    m_fireSound = CResRef();
    m_speed = 3 * MOVE_SCALE;
}

// The bolt turns into a bounce at the end of its flight, then delivers its own effects as usual.
void CProjectileLightningBolt::DeliverEffects() {
    if (m_pArea != nullptr) {
        // The bounce is made and fired first, while the bolt still has its effect list and can
        // still be found by m_id.
        CProjectileLightningBounce* bounce = BounceWithEffects(*this, m_sourceId);
        // This is the point one step further on, which gives the bounce the bolt's direction. The
        // shift drops the 1024ths and 3/4 undoes the y stretch: an exact y of 131072 (pixel 96)
        // plus a step of 4096 gives pixel 99.
        const CPoint next((m_exactX + m_stepX) >> 10, (((m_exactY + m_stepY) * 3) / 4) >> 10);
        // The bolt passes itself as the object being left, so the bounce starts from the bolt's
        // position and not from the caster's.
        bounce->Fire(m_pArea, m_id, m_sourceId, next, m_posZ, 0);
    }
    CProjectile::DeliverEffects();
}

CProjectileLightningBoltGround::CProjectileLightningBoltGround() : CProjectileBAM(CResRef("SPLightB")) {}

// There is no flight to a target: the bounce is launched straight from the source towards the
// point, and the target id is ignored.
void CProjectileLightningBoltGround::Fire(CGameArea* area, int32_t sourceId, int32_t, const CPoint& targetPoint,
                                          int height, int16_t value) {
    m_sourceId = sourceId;
    CProjectileLightningBounce* bounce = BounceWithEffects(*this, sourceId);
    bounce->m_bounceCount = m_launchBounceCount;
    bounce->Fire(area, sourceId, sourceId, targetPoint, height, value);
    // The launcher stands nowhere: it ends here.
    delete this;
}

CProjectileLightningBounce::CProjectileLightningBounce() : CProjectileBAM(CResRef("SPLightB")) {
    m_vidCell->SequenceSet(0);
    // Zero or less means no limit on rebounds; then only m_life or the edge of the area ends the
    // bounce.
    m_bounceCount = -1;
    m_defaultRenderFlags += 8;
    m_directions = 5;
    m_bAreaTint = 0;
    m_bGroundHeight = 0;
    m_bShadow = 0;
    m_fireSound = CResRef("TRA_09b");
    m_speed = 2 * MOVE_SCALE;
}

// The target point only gives the direction; the bounce flies on past it until its life, its
// rebounds or the area run out.
void CProjectileLightningBounce::Fire(CGameArea* area, int32_t leavingId, int32_t sourceId, const CPoint& targetPoint,
                                      int height, int16_t) {
    m_targetId = -1;
    m_sourceId = sourceId;
    CGameObject* leaving = FindObject(leavingId);
    if (leaving == nullptr || area == nullptr) {
        delete this; // never placed: nothing else would free it
        return;
    }
    CPoint start = leaving->m_pos;
    GetStart(leavingId, start, 1);
    if (!projectile_kinds::Register(this, area)) return;
    CGameObject* source = FindObject(sourceId);
    if (source == nullptr) {
        // Registered but with nowhere to stand: it lets its entry go and ends.
        if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
        return;
    }
    AddToArea(area, start, height, m_renderList);
    PlaySound(m_fireSound, m_bLoopFireSound, 0);
    m_exactX = start.x * 1024;
    // The exact y is kept stretched by 4/3, to match the steps computed below.
    m_exactY = (start.y * 1024 * 4) / 3;
    m_direction = GetDirection(targetPoint);
    const int32_t speed = std::max<int32_t>(m_speed, 1);
    // Sets the step per update from the given point towards the target, and answers false with the
    // steps untouched when the two points coincide.
    auto step = [&](const CPoint& from) {
        const int64_t dx = targetPoint.x - from.x;
        const int64_t dy = targetPoint.y * 4 / 3 - from.y * 4 / 3;
        const int32_t dist = VolleyDistance(dx, dy);
        if (dist == 0) return false;
        m_stepX = static_cast<int32_t>(dx * 1024 * speed / dist);
        m_stepY = static_cast<int32_t>(dy * 1024 * speed / dist);
        return true;
    };
    // If the bounce starts on the target point, the direction is taken from the source instead. If
    // that coincides as well there is nowhere to go, and a life of 0 makes the next update remove
    // it.
    if (!step(start) && !step(source->m_pos)) m_life = 0;
}

void CProjectileLightningBounce::AIUpdate() {
    if (m_pArea == nullptr || projectile_kinds::TimeStopped(m_id)) return;
    if (m_life == 0) {
        RemoveFromArea();
        return;
    }
    --m_life;
    m_vidCell->FrameAdvance();
    const CPoint before = m_pos;
    m_exactX += m_stepX;
    m_exactY += m_stepY;
    PositionFromExact();
    const CSize size = m_pArea->m_cVantorix.m_areaSize;
    // The edge is tested before the line of sight, so CheckLOS is only asked about a position
    // inside the area.
    if (m_pos.x < 0 || m_pos.y < 0 || m_pos.x >= size.cx || m_pos.y >= size.cy) {
        RemoveFromArea();
        return;
    }
    // Walls are tested only when the bounce enters another 16 by 12 square: moving from x 31 to x
    // 33 goes from column 1 to column 2.
    if (m_pos.x / 16 != before.x / 16 || m_pos.y / 12 != before.y / 12) {
        if (m_pArea->CheckLOS(before, m_pos, m_terrainTable, 0, 0) == 0) {
            // With a count of 3 the bounce rebounds at the first two walls and is removed at the
            // third.
            if (m_bounceCount > 0 && --m_bounceCount == 0) {
                RemoveFromArea();
                return;
            }
            Rebound();
        }
        if (m_bSparkle != 0) AddSparkles();
    }
    const CVanGame* game = Game();
    const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    // Creatures are struck only on even game ticks, which halves the hits. Without a game the time
    // is 0, so every update strikes.
    if (now % 2 == 0) {
        CList<int32_t, int32_t> found;
        const auto range = static_cast<int16_t>(m_speed - 1);
        // Both searches add to one list, so front and back creatures are handled by the same loop.
        m_pArea->GetAllInRange(m_pos, CAIObjectType::ANYONE, range, m_terrainTable, found, 1, 0);
        m_pArea->GetAllInRangeBack(m_pos, CAIObjectType::ANYONE, range, m_terrainTable, found, 1, 0, 0);
        bool first = true;
        POSITION pos = found.GetHeadPosition();
        while (pos != nullptr) {
            const int32_t id = found.GetNext(pos);
            CGameObject* object = FindObject(id);
            if (object == nullptr) continue;
            // A creature that cannot be affected still uses up the first place, so the caster
            // effects are not passed on to the next creature.
            if (!CanHoldEffects(object) || IsImmune(object)) {
                first = false;
                continue;
            }
            POSITION effects = m_effectList.GetHeadPosition();
            while (effects != nullptr) {
                CGameEffect* effect = m_effectList.GetNext(effects);
                const bool own = effect->m_target == TARGET_CASTER;
                // Caster effects go out once per strike and not once per creature found.
                if (own && !first) continue;
                // A copy is sent because the bounce keeps its list for the creatures it meets
                // later.
                if (CGameEffect* copy = effect->Copy()) SendEffect(copy, own ? m_sourceId : id);
            }
            first = false;
        }
    }
    m_sound.SetCoordinates(m_pos.x, m_pos.y, m_posZ);
}
