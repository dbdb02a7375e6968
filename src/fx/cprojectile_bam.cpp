// The drawn, flying projectile: its construction from the resource's drawn part or from an
// animation name, its firing, its flight (homing or bouncing) with smoke, sparkles and trails,
// its arrival and its drawing through the view's effect blits.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "core/QuResTile.h"
#include "creature/cgamechunk.h"
#include "creature/objcreature.h"
#include "fx/cprojectile.h"
#include "fx/cprojectile_kinds.h"
#include "fx/csparkle.h"
#include "fx/cvisualeffect.h"
#include "game/vangame.h"
#include "net/cmessagevef.h"
#include "net/cmessageworld.h"
#include "object/cgameobjectarray.h"
#include "video/QuVideo.h"

namespace {

// The drawn part of a projectile resource starts here. The base constructor gets the same bytes
// first, and the BAM constructor then seeks to this offset itself.
constexpr size_t BAM_FLAGS_OFFSET = 0x100;
// Exact coordinates count 1024 units to a pixel, so shifting right by 10 gives pixels back. Exact
// y is also stretched by 4/3.
constexpr int32_t EXACT = 1024;
// The frame a target point stands for: 64 x 64 with its reference point at (32, 50).
constexpr int32_t POINT_FRAME = 64;
// A creature source this close to its target (in search-map cells, squared) fires from where it
// stands.
constexpr int32_t CLOSE_CELLS = 2;
// A search-map cell is 16 by 12 pixels. With y stretched by 4/3 it becomes a 16 by 16 square,
// which is why steps and distances are computed in stretched y.
constexpr int32_t CELL_X = 16;
constexpr int32_t CELL_Y = 12;
constexpr uint32_t RENDER_SHADOW = 0x4;
// Extended bit 7 of a timed animation splits its sequences in three.
constexpr uint32_t EXTENDED_THIRDS = 0x80;
// Directions 5 to 11 are drawn upside down when the animation has five directions. Render tests
// the same range as "> 4 && < 12", so the two must change together.
constexpr int16_t LIGHT_FLIPPED_FIRST = 5;
constexpr int16_t LIGHT_FLIPPED_LAST = 11;

// In 64 bits: a range from a file may be far past what 15 random bits times it fit in 32.
int32_t Random(int32_t range) { return static_cast<int32_t>((int64_t{std::rand() & 0x7FFF} * range) >> 15); }

// The rounded length of the stretched step from (dx, dy').
int32_t Distance(int32_t dx, int32_t dy) {
    // The products are formed in double so that large differences do not overflow 32 bits. Adding
    // 0.5 before the truncation rounds to the nearest whole number.
    return static_cast<int32_t>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) + 0.5);
}

// An exact coordinate moved by a step, held within a million pixels either way: a fast projectile
// that flies on far past its area stops there, where its pixel position times 1024 (what the
// trails and sparkles it leaves compute) still fits in 32 bits.
constexpr int64_t EXACT_LIMIT = int64_t{1} << 30;
int32_t Advanced(int32_t exact, int32_t step) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{exact} + step, -EXACT_LIMIT, EXACT_LIMIT));
}

// Moves a component toward 0 by the decay.
int32_t Decay(int32_t value, int32_t decay) {
    // Stops at 0 instead of crossing it: with a decay of 3, a value of 5 becomes 2 and then 0, and
    // -5 becomes -2 and then 0.
    if (value > decay) return value - decay;
    if (value < -decay) return value + decay;
    return 0;
}

} // namespace

CProjectileBAM::CProjectileBAM(const uint8_t* data, size_t size)
    : CProjectile(data, size), m_palette(CVidPalette::TYPE_RANGE) {
    m_sourceId = 0;
    m_targetId = 0;
    if ((m_extendedFlags & EXTENDED_JITTER) != 0) {
        // Move adds a random amount from this range to each step component. At speed 10 the range
        // runs from -20480 to 10240 exact units, so from 20 pixels back to almost 10 pixels
        // forward.
        m_jitterMinX = m_jitterMinY = -2048 * m_speed;
        m_jitterMaxX = m_jitterMaxY = 1024 * m_speed;
    }
    m_bVisible = 1;
    m_defaultRenderFlags = RENDER_TINTED;
    // Until Fire runs, this field only carries the request to derive the duration from the
    // distance. Fire reads it for that and then clears it, and from there on it means that the
    // projectile has arrived.
    m_bArrived = (m_extendedFlags & EXTENDED_DURATION_FROM_DISTANCE) != 0 ? 1 : 0;
    m_duration = (m_extendedFlags & EXTENDED_TIMED_ANIMATION) != 0 ? 50 : NO_LIMIT;

    CByteReader reader(data, size);
    reader.Seek(BAM_FLAGS_OFFSET);
    // The fields are read strictly in the order they are stored, including those whose flag is
    // off, because each read moves the reader on to the next field.
    const uint32_t flags = reader.U32();
    const CResRef animation = ReadResRef(reader);
    const CResRef shadow = ReadResRef(reader);
    const uint8_t sequence = reader.U8();
    const uint8_t shadowSequence = reader.U8();
    const uint16_t intensity = reader.U16();
    const auto lightWidth = static_cast<int16_t>(reader.U16());
    const auto lightHeight = static_cast<int16_t>(reader.U16());
    const CResRef paletteBitmap = ReadResRef(reader);
    uint8_t rangeColors[COLOR_RANGES];
    for (uint8_t& colour : rangeColors)
        colour = reader.U8();
    const uint8_t smokePeriod = reader.U8();
    uint8_t smokeColors[7];
    for (uint8_t& colour : smokeColors)
        colour = reader.U8();
    m_directions = reader.U8();
    const uint16_t smokeAnimation = reader.U16();
    for (CResRef& trail : m_trailAnimation)
        trail = ReadResRef(reader);
    for (uint16_t& period : m_trailPeriod)
        period = reader.U16();
    m_trailFlags = reader.U32();

    if (animation.IsValid()) {
        m_vidCell = std::make_unique<CVidCell>(animation);
        m_vidCell->SequenceSet(sequence);
        // Range colours win over a palette bitmap; the bitmap is looked at only when the range
        // flag is clear.
        if ((flags & BAM_RANGE_COLORS) != 0) {
            for (uint16_t range = 0; range < COLOR_RANGES; ++range)
                SetRange(range, rangeColors[range]);
        } else if (paletteBitmap.IsValid()) {
            m_paletteBitmap.SetResRef(paletteBitmap);
            m_bPaletteBitmap = 1;
        }
    } else {
        // Without an animation a placeholder cell keeps m_vidCell non-null, while m_bVisible at 0
        // makes Render return before drawing it.
        m_vidCell = std::make_unique<CVidCell>(CResRef(PLACEHOLDER));
        m_vidCell->SequenceSet(0);
        m_bVisible = 0;
    }
    if ((flags & BAM_SHADOW) != 0) {
        m_bShadow = 1;
        m_shadowCell = std::make_unique<CVidCell>(shadow);
        m_shadowCell->SequenceSet(shadowSequence);
    }
    if ((flags & BAM_SMOKE) != 0) {
        m_bSmoke = 1;
        m_smokeCounter = 0;
        m_smokePeriod = smokePeriod;
        std::copy_n(smokeColors, 7, m_smokeColors);
        m_smokeAnimation = smokeAnimation;
    }
    if ((flags & BAM_LIGHT_SPOT) != 0) {
        m_bLightSpot = 1;
        m_lightSize = CSize(lightWidth, lightHeight);
        m_lightIntensity = intensity;
    }
    m_bAreaTint = (flags & BAM_AREA_TINT) != 0 ? 1 : 0;
    m_bGroundHeight = (flags & BAM_GROUND_HEIGHT) != 0 ? 1 : 0;
    if ((flags & BAM_BRIGHTEST) != 0) m_defaultRenderFlags |= 0x8;
    if ((flags & BAM_BLIT_200) != 0) m_defaultRenderFlags |= 0x200;
}

CProjectileBAM::CProjectileBAM(const CResRef& animation) : m_palette(CVidPalette::TYPE_RANGE) {
    // The touch range takes the speed held on entry, so this must come before the next line
    // replaces the speed with MOVE_SCALE.
    m_touchRange = m_speed;
    m_speed = MOVE_SCALE;
    m_sourceId = 0;
    m_targetId = 0;
    m_duration = NO_LIMIT;
    m_directions = 1;
    m_bAreaTint = 1;
    m_defaultRenderFlags = RENDER_TINTED;
    m_vidCell = std::make_unique<CVidCell>(animation);
}

CProjectileBAM::~CProjectileBAM() = default;

void CProjectileBAM::SetRange(uint16_t range, uint16_t colour) {
    if (range >= COLOR_RANGES) return;
    m_colorRanges[range] = colour;
    // The colour is recorded even when no palette is built, either because the animation keeps its
    // own colours or because there is no cell to paint.
    if (colour == OWN_COLORS || m_vidCell == nullptr) return;
    CVidBitmap spare;
    m_palette.SetRange(range, colour, CVanGame::RangeGradients(spare));
    m_vidCell->SetPalette(m_palette);
}

// Folds 16 directions onto the stored sequences, and Render mirrors the picture to make up the
// rest. Direction 11 becomes 16 - 11 = 5, and with five stored directions 8 - 5 = 3; Render then
// flips it both left to right and top to bottom. A null argument means the projectile's own cell.
void CProjectileBAM::SetVidCell(CVidCell* cell) {
    CVidCell* target = cell != nullptr ? cell : m_vidCell.get();
    if (target == nullptr || m_directions == 1) return;
    // The own cell is left alone while its direction is unchanged. A cell passed in, such as the
    // shadow, is set on every call because m_drawnDirection tracks only the own cell.
    if (cell == nullptr && m_direction == m_drawnDirection) return;
    int16_t e = m_direction;
    if (e > 8) e = static_cast<int16_t>(16 - e);
    const int16_t sequence = m_directions == 5 && e > 4 ? static_cast<int16_t>(8 - e) : e;
    target->SequenceSet(static_cast<uint16_t>(sequence));
    if (cell == nullptr) m_drawnDirection = m_direction;
}

void CProjectileBAM::PositionFromExact() {
    m_pos.x = m_exactX >> 10;
    // Undoes the 4/3 stretch: an exact y of 122880 gives 92160 and then pixel 90. The product is
    // formed in 64 bits because three times the largest exact value does not fit in 32.
    m_pos.y = static_cast<int32_t>(((3 * int64_t{m_exactY}) / 4) >> 10);
}

// Starts the flight, or deletes the projectile when there is no area, when the named target is
// gone, or when a needed source is gone. It must therefore have been created with new, and the
// caller must not rely on the pointer after the call.
void CProjectileBAM::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int,
                          int16_t) {
    m_sourceId = sourceId;
    m_targetId = targetId;
    if (area == nullptr) {
        delete this;
        return;
    }
    CPoint targetPos = targetPoint;
    CRect targetRect(0, 0, POINT_FRAME, POINT_FRAME);
    bool creatureTarget = false;
    // A target id of -1 means flying at the given point. Otherwise the object's own position
    // replaces that point as the aim.
    if (targetId != -1) {
        CGameObject* target = FindObject(targetId);
        if (target == nullptr) {
            delete this; // nothing to fly at; nobody else would free it
            return;
        }
        targetPos = target->m_pos;
        if (target->GetObjectType() == TYPE_SPRITE) {
            creatureTarget = true;
            auto* creature = static_cast<CGameSprite*>(target);
            if (creature->m_animation != nullptr) {
                CPoint reference;
                creature->m_animation->CalculateFxRect(targetRect, reference, creature->m_posZ);
            }
        }
    }
    // The aim point is the default start. It stays so for a straight fall and for a projectile
    // that plays at a point.
    CPoint start = targetPos;
    int h = 0;
    if ((m_extendedFlags & (EXTENDED_FALL | EXTENDED_FALL_SIDEWAYS)) != 0) {
        // A falling projectile starts one view height up. This branch never looks up the source,
        // so the fall goes ahead even if the source no longer exists.
        h = area->m_cVantorix.m_rectViewPort.Height();
        if ((m_extendedFlags & EXTENDED_FALL_SIDEWAYS) != 0) {
            // The height divided by the speed gives the ticks of the fall, and the touch range
            // serves as the sideways pixels per tick. With height 480, speed 20 and touch range
            // 10, the start is shifted by 24 * 10 = 240 pixels.
            const int32_t shift = (h / m_speed) * m_touchRange;
            start.x += (m_extendedFlags & EXTENDED_FALL) != 0 ? -shift : shift;
        }
    } else {
        CGameObject* source = FindObject(sourceId);
        if (source == nullptr) {
            delete this;
            return;
        }
        h = DetermineHeight(source);
        if ((m_extendedFlags & EXTENDED_AT_TARGET) != 0) {
            if (targetId != -1) GetStart(targetId, start, 1);
        } else {
            start = source->m_pos;
            GetStart(sourceId, start, 1);
            // The limit of 2 covers the same cell and its eight neighbours: a diagonal neighbour
            // gives 1 + 1 = 2, while two cells straight across give 4.
            const int32_t cx = targetPos.x / CELL_X - start.x / CELL_X;
            const int32_t cy = targetPos.y / CELL_Y - start.y / CELL_Y;
            if (source->GetObjectType() == TYPE_SPRITE && cx * cx + cy * cy <= CLOSE_CELLS) start = source->m_pos;
        }
    }
    const int64_t dx = targetPos.x - start.x;
    const int64_t dy = targetPos.y - start.y;
    // Squared distance with y stretched, 16/9 being 4/3 squared. For dx = 30 and dy = 30 it is 900
    // + 1600 = 2500, a length of 50. It is computed in 64 bits and capped to fit the field.
    m_startDistance = static_cast<int32_t>(std::min<int64_t>(dx * dx + (16 * dy * dy) / 9, INT32_MAX));
    // Must run before the start distance is overwritten below for targets that are not creatures.
    // A length of 50 at speed 10 gives 50 / 10 + 1 = 6 ticks.
    if (m_bArrived != 0)
        m_duration =
            static_cast<int16_t>(static_cast<int>(std::sqrt(static_cast<float>(m_startDistance))) / m_speed + 1);
    if (creatureTarget) {
        // The height to lose on the way, so that the projectile ends at half the height of the
        // creature's rectangle. AIUpdate applies it in proportion to the squared distance left.
        m_heightDrop = m_heightDropApplied = static_cast<int16_t>(h - (targetRect.Height() >> 1));
    } else {
        // There is no drop towards anything but a creature. The distance is 1 and not 0 because
        // AIUpdate takes 0 as arrived and also divides by it.
        m_startDistance = 1;
        m_heightDrop = m_heightDropApplied = 0;
    }
    // On a false result nothing below happens: the projectile is not added to the area and neither
    // travel effect nor sound starts.
    if (!projectile_kinds::Register(this, area)) return;
    AddToArea(area, start, h, m_renderList);
    if (!m_travelEffect.IsEmpty()) {
        CPoint at = start;
        m_travelEffectId = CVisualEffect::Load(m_travelEffect, area, at, targetId, targetPoint, h, 0, -1);
        Send(new CMessageStartVEF(CResRef(m_travelEffect), area->m_resRef.GetResRefStr(), start, targetPoint,
                                  static_cast<int16_t>(h), targetId, m_id));
        // The effect is found through its handle each time and no pointer is kept, so an effect
        // that has ended is simply skipped. It gets the projectile's speed here, and Move keeps
        // its height in step.
        if (CVisualEffect* effect = CVisualEffect::FindByHandle(m_travelEffectId)) {
            effect->m_flags |= 2;
            effect->m_speed = m_speed;
        }
    }
    PlaySound(m_fireSound, m_bLoopFireSound, 0);
    m_exactX = start.x * EXACT;
    // Multiplying before dividing by 3 keeps the fraction: y = 90 becomes 122880, which
    // PositionFromExact turns back into 90.
    m_exactY = (start.y * EXACT * 4) / 3;
    m_targetPoint = targetPos;
    m_direction = GetDirection(targetPos);
    // Has to be cleared before the OnArrival call below, which delivers the effects only while
    // this is 0.
    m_bArrived = 0;
    if ((m_extendedFlags & EXTENDED_AT_TARGET) != 0) {
        if (m_duration == NO_LIMIT && m_vidCell != nullptr) {
            const int length = m_vidCell->GetSequenceLength(static_cast<uint16_t>(m_vidCell->m_currentSequence));
            // Lets the animation stay for 15 ticks per frame and one more, so 10 frames give 151.
            // The mask keeps the largest result, 3826, within 16 bits.
            m_duration = static_cast<int16_t>(15 * (length & 0xFF) + 1);
        }
        m_startDistance = 1;
        m_heightDrop = m_heightDropApplied = 0;
        OnArrival();
    } else if ((m_extendedFlags & EXTENDED_TOUCHING) != 0) {
        const int32_t sx = targetPos.x - m_pos.x;
        const int32_t sy = targetPos.y * 4 / 3 - m_pos.y * 4 / 3;
        const int32_t dist = Distance(sx, sy);
        // With no distance there is no direction to fly in. A duration of 0 makes the next
        // AIUpdate remove the projectile, unless its behaviour ignores the time limit.
        if (dist == 0) {
            m_duration = 0;
        } else {
            // A touching projectile gets its step once and does not home. For a stretched offset
            // of (30, 40) and speed 10, the distance is 50 and the step (6144, 8192), which is 6
            // pixels in x and 8 stretched pixels in y.
            m_stepX = static_cast<int32_t>(static_cast<int64_t>(sx) * EXACT * m_speed / dist);
            m_stepY = static_cast<int32_t>(static_cast<int64_t>(sy) * EXACT * m_speed / dist);
        }
    }
}

// Takes one homing step. The step is worked out afresh from the current position each time, so a
// moving target is followed and earlier pushes or jitter are corrected.
void CProjectileBAM::Move(const CPoint& point) {
    m_direction = GetDirection(point);
    const int32_t dx = point.x - m_pos.x;
    const int32_t dy = point.y * 4 / 3 - m_pos.y * 4 / 3;
    const int32_t dist = Distance(dx, dy);
    if (dist == 0) {
        // Already on the point: a step of 1/1024 pixel stands in for a division by zero, and
        // m_targetPoint keeps its old value.
        m_stepX = m_stepY = 1;
    } else {
        m_targetPoint = point;
        m_stepX = static_cast<int32_t>(static_cast<int64_t>(dx) * EXACT * m_speed / dist) + m_pushX;
        m_stepY = static_cast<int32_t>(static_cast<int64_t>(dy) * EXACT * m_speed / dist) + m_pushY;
        // Random gives 0 up to one less than the range, so the maximum itself is not reached.
        // Equal bounds switch the jitter off.
        if (m_jitterMaxX > m_jitterMinX) m_stepX += m_jitterMinX + Random(m_jitterMaxX - m_jitterMinX);
        if (m_jitterMaxY > m_jitterMinY) m_stepY += m_jitterMinY + Random(m_jitterMaxY - m_jitterMinY);
    }
    m_exactX = Advanced(m_exactX, m_stepX);
    m_exactY = Advanced(m_exactY, m_stepY);
    // The push fades only after it has been applied, so the first step gets it in full.
    m_pushX = Decay(m_pushX, m_pushDecay);
    m_pushY = Decay(m_pushY, m_pushDecay);
    PositionFromExact();
    if (CVisualEffect* effect = CVisualEffect::FindByHandle(m_travelEffectId)) effect->m_posZ = m_posZ;
}

void CProjectileBAM::AddSparkles() {
    auto* sparkles = new CSparkleCluster(static_cast<int16_t>(m_sparkleColor), CSparkleCluster::TYPE_TRAVEL,
                                         CSparkle::DEFAULT_CONJURE_DURATION);
    sparkles->AddToArea(m_pArea, m_pos, m_posZ, m_renderList);
}

// One tick of flight. Animation, smoke and the time limit come first, then either the straight
// touching flight or the arrival test and a homing step. Each RemoveSelf is followed by a return,
// so nothing works on a removed projectile; keep that when adding steps.
void CProjectileBAM::AIUpdate() {
    if (m_pArea == nullptr) return;
    const CVanGame* game = Game();
    // While time is stopped the whole tick is skipped, including the countdown of the duration,
    // unless the stored caster id is this object's own.
    if (game != nullptr && game->m_nTimeStop > 0 && game->m_timeStopCasterId != m_id) return;
    m_previousPos = m_pos;
    CVidCell* cell = m_vidCell.get();
    if ((m_extendedFlags & EXTENDED_TIMED_ANIMATION) != 0 && cell != nullptr) {
        // A timed animation plays an opening, a middle that repeats and an ending, found at
        // sequences 0, b and 2 * b. With nine sequences split in thirds, b is 3 and they are 0, 3
        // and 6.
        const auto b =
            static_cast<uint16_t>((m_extendedFlags & EXTENDED_THIRDS) != 0 ? cell->GetNumberSequences() / 3 : 1);
        if (m_duration > 0) {
            if (cell->IsEndOfSequence()) {
                cell->SequenceSet(b);
                cell->FrameSet(0);
            } else {
                cell->FrameAdvance();
            }
        } else {
            // Keeps the countdown further down from removing the projectile while the ending
            // plays. Removal comes from here instead, once the last sequence is over.
            m_duration = 1;
            if (cell->m_currentSequence != 2 * b) {
                cell->SequenceSet(static_cast<uint16_t>(2 * b));
                cell->FrameSet(0);
            } else if (cell->IsEndOfSequence()) {
                RemoveSelf();
                return;
            } else {
                cell->FrameAdvance();
            }
        }
    } else if (cell != nullptr) {
        cell->FrameAdvance();
    }
    if (m_shadowCell != nullptr) m_shadowCell->FrameAdvance();

    if (m_bSmoke != 0) {
        // The counter is compared before it is raised, so a period of 3 gives smoke on every
        // fourth tick and a period of 0 on every tick.
        if (m_smokeCounter++ == m_smokePeriod) {
            m_smokeCounter = 0;
            static constexpr int32_t THIRDS[] = {4, 3, 2};
            for (int32_t thirds : THIRDS) {
                // The three puffs trail by 4/3, 1 and 2/3 of the last step, each shifted by up to
                // 2 pixels at random. With a step of 6144 in x they lie about 8, 6 and 4 pixels
                // behind, which fills the gap between two positions.
                const int32_t x = ((m_pos.x + Random(5) - 2) << 10) - thirds * m_stepX / 3;
                const int32_t y = ((m_pos.y + Random(5) - 2) << 10) - thirds * m_stepY / 3;
                auto* puff = new CGameTemporal(m_smokeAnimation, m_projectileType, m_smokeColors, CString(), m_pArea,
                                               CPoint(x, y), -m_posZ, CPoint(0, 0), 0, 0,
                                               CGameTemporal::COLLISION_DESTROY, 0, m_renderList);
                // A puff whose id is still -1 is not kept, so it is freed here and the next one is
                // tried.
                if (puff->m_id == -1) {
                    delete puff;
                    continue;
                }
                if ((m_behaviourFlags & BEHAVIOUR_SAVE_ANYWAY) != 0) puff->m_bSavePersistent = 1;
            }
        }
    }

    if ((m_behaviourFlags & BEHAVIOUR_NO_TIME_LIMIT) == 0) {
        // The test uses the value before the decrement: a duration of 6 allows six ticks and the
        // seventh removes the projectile. It goes without OnArrival, so its effects are not
        // delivered.
        if (m_duration-- == 0) {
            m_duration = 0;
            RemoveSelf();
            return;
        }
    }
    if ((m_extendedFlags & EXTENDED_TOUCHING) != 0) {
        if (BounceAI()) RemoveSelf();
        return;
    }
    const int64_t tx = m_targetPoint.x - m_pos.x;
    const int64_t ty = m_targetPoint.y - m_pos.y;
    const int64_t d2 = tx * tx + ty * ty;
    // The reach is one pixel more than the speed, so the projectile arrives instead of stepping
    // over the point. At speed 10 it arrives once the squared distance is 121 or less. The point
    // tested is where the target stood on the last tick.
    const int64_t reach = static_cast<int64_t>(m_speed) + 1;
    if (reach * reach >= d2) {
        // The exact and the pixel position are set together, since later steps are computed from
        // the exact one.
        m_exactX = m_targetPoint.x * EXACT;
        m_exactY = (m_targetPoint.y * EXACT * 4) / 3;
        m_pos = m_targetPoint;
        OnArrival();
        return;
    }
    // Covers a start right on the target and also keeps the height calculation below from dividing
    // by zero.
    if (m_startDistance == 0) {
        OnArrival();
        return;
    }
    if (m_targetId == -1) {
        // Sinks by the speed while more than that is left: from 25 at speed 10 it goes to 15, then
        // 5, and stays there.
        if (m_speed < m_posZ) m_posZ -= m_speed;
        Move(m_targetPoint);
    } else {
        CGameObject* target = FindObject(m_targetId);
        // A target that is gone or has changed area ends the flight without delivering anything.
        if (target == nullptr || target->m_pArea != m_pArea) {
            RemoveSelf();
            return;
        }
        if (m_bHoldHeight == 0) {
            // With a drop of 40, a squared start distance of 10000 and 2500 left, 10 of the drop
            // remains, so 30 has been taken off in all. Only the difference from the last tick is
            // subtracted.
            const auto now = static_cast<int16_t>(static_cast<int64_t>(m_heightDrop) * d2 / m_startDistance);
            m_posZ -= m_heightDropApplied - now;
            m_heightDropApplied = now;
        }
        const CPoint t = target->m_pos;
        Move(t);
        // Set again after Move, which leaves the point alone when the distance is 0. The next
        // tick's arrival test depends on it.
        m_targetPoint = t;
    }
    if (m_bSparkle != 0) AddSparkles();
    ++m_tickCount;
    for (int trail = 0; trail < 3; ++trail) {
        // The period is tested for 0 before it divides; 0 switches that trail off. At most one
        // trail starts per tick and the lowest index wins: with periods 2 and 3, tick 6 starts
        // only the first.
        if (m_trailPeriod[trail] == 0 || m_tickCount % m_trailPeriod[trail] != 0) continue;
        CPoint at = m_previousPos;
        CVisualEffect::Load(m_trailAnimation[trail].GetResRefStr(), m_pArea, at, m_id, m_previousPos, m_posZ, 1, 0);
        break;
    }
}

// Strikes each object in range once, using m_hitList as the memory between ticks. BounceAI empties
// that list at a rebound, after which the same objects can be struck again.
void CProjectileBAM::TouchObjects() {
    CList<int32_t, int32_t> found;
    const auto range = static_cast<int16_t>(m_touchRange - 1);
    m_pArea->GetAllInRange(m_pos, CAIObjectType::ANYONE, range, m_terrainTable, found, 0, 0);
    m_pArea->GetAllInRangeBack(m_pos, CAIObjectType::ANYONE, range, m_terrainTable, found, 0, 0, 0);
    // On the first pass only, objects in range that are also in g_lstTargets are entered as
    // already hit, so this projectile passes over them.
    if (m_bSkipExplosionTargets != 0) {
        m_bSkipExplosionTargets = 0;
        POSITION pos = found.GetHeadPosition();
        while (pos != nullptr) {
            const int32_t id = found.GetNext(pos);
            if (g_lstTargets.Find(id) != nullptr && m_hitList.Find(id) == nullptr) m_hitList.AddTail(id);
        }
    }
    bool casterServed = false;
    POSITION pos = found.GetHeadPosition();
    while (pos != nullptr) {
        const int32_t id = found.GetNext(pos);
        if (m_hitList.Find(id) != nullptr) continue;
        m_hitList.AddTail(id);
        CGameObject* object = FindObject(id);
        if (object == nullptr) continue;
        // Effects meant for the caster go out once per pass, along with the first newly struck
        // object, even if that object is immune. The others go to each object that can receive
        // them.
        const bool first = !casterServed;
        casterServed = true;
        const bool receives = CanHoldEffects(object) && !IsImmune(object);
        POSITION effects = m_effectList.GetHeadPosition();
        while (effects != nullptr) {
            CGameEffect* effect = m_effectList.GetNext(effects);
            const bool own = effect->m_target == TARGET_CASTER;
            if (own ? !first : !receives) continue;
            // A copy is sent and the original stays in the list, because the same effects must
            // serve the next object too.
            if (CGameEffect* copy = effect->Copy()) SendEffect(copy, own ? m_sourceId : id);
        }
    }
}

void CProjectileBAM::Rebound() {
    const CSearchBitmap& search = m_pArea->m_searchBitmap;
    const auto impassable = [&](const CPoint& cell) {
        int16_t terrain = 0;
        return search.GetLOSCost(cell, m_terrainTable, terrain, 0) == CSearchBitmap::COST_IMPASSABLE;
    };
    const auto reverseX = [&] {
        // Twice the step is taken off: once to undo the move into the obstacle and once to move
        // the new way. From 102400 with a step of 6144, x goes to 90112, from pixel 100 to 88.
        m_exactX -= 2 * m_stepX;
        m_stepX = -m_stepX;
        PositionFromExact();
    };
    const auto reverseY = [&] {
        m_exactY -= 2 * m_stepY;
        m_stepY = -m_stepY;
        PositionFromExact();
    };
    // Tries turning back the larger component first. If the cell that leads to is blocked, the
    // other component is reversed instead, and if the new position is still blocked, both are.
    if (std::abs(m_stepX) < std::abs(m_stepY)) {
        const int32_t y2 = ((3 * (m_exactY - 2 * m_stepY)) / 4) >> 10;
        if (impassable(CPoint(m_pos.x / CELL_X, y2 / CELL_Y))) {
            reverseX();
            if (impassable(CPoint(m_pos.x / CELL_X, m_pos.y / CELL_Y))) reverseY();
        } else {
            reverseY();
        }
    } else {
        const int32_t x2 = (m_exactX - 2 * m_stepX) >> 10;
        if (impassable(CPoint(x2 / CELL_X, m_pos.y / CELL_Y))) {
            reverseY();
            if (impassable(CPoint(m_pos.x / CELL_X, m_pos.y / CELL_Y))) reverseX();
        } else {
            reverseX();
        }
    }
    // The facing is taken from where the next step will lead, since the steps have just changed
    // sign.
    const CPoint next(Advanced(m_exactX, m_stepX) >> 10,
                      static_cast<int32_t>(((3 * int64_t{Advanced(m_exactY, m_stepY)}) / 4) >> 10));
    m_direction = GetDirection(next);
}

// Moves a touching projectile one step. A result of true tells AIUpdate to remove it, because it
// left the area or met an obstacle without being able to bounce.
bool CProjectileBAM::BounceAI() {
    const CPoint before = m_pos;
    m_exactX = Advanced(m_exactX, m_stepX);
    m_exactY = Advanced(m_exactY, m_stepY);
    PositionFromExact();
    const CSize size = m_pArea->m_cVantorix.m_areaSize;
    if (m_pos.x < 0 || m_pos.y < 0 || m_pos.x >= size.cx || m_pos.y >= size.cy) return true;
    // The line of sight is checked, and sparkles are dropped, only when the step enters another
    // search-map cell.
    if (m_pos.x / CELL_X != before.x / CELL_X || m_pos.y / CELL_Y != before.y / CELL_Y) {
        if (m_pArea->CheckLOS(before, m_pos, m_terrainTable, 0, 0) == 0) {
            if ((m_extendedFlags & EXTENDED_BOUNCE) == 0) return true;
            // The bounce that brings the count below 0 still takes place. A count of 2 gives three
            // rebounds, and the fourth obstacle ends the flight.
            if (--m_bounceCount < 0) m_extendedFlags &= ~EXTENDED_BOUNCE;
            m_hitList.RemoveAll();
            Rebound();
        }
        if (m_bSparkle != 0) AddSparkles();
    }
    // Comes after any rebound, so the search runs around the corrected position.
    TouchObjects();
    return false;
}

void CProjectileBAM::OnArrival() {
    // AIUpdate calls this again on later ticks for a projectile that stays at its target; this
    // test keeps the shake and the effects to the first call.
    if (m_bArrived == 0) {
        ArrivalBegins();
        if (m_screenShake != 0) {
            const auto low = static_cast<int8_t>(m_screenShake & 0xFF);
            Send(new CMessageScreenShake(m_screenShake, low, low, 1, m_id, m_id));
        }
        DeliverEffects();
    }
    m_bArrived = 1;
    // Such a projectile stays in the area to play its animation and is removed by AIUpdate when
    // its duration runs out.
    if ((m_extendedFlags & EXTENDED_AT_TARGET) != 0) return;
    RemoveSelf();
}

void CProjectileBAM::GetPreview(CGameArea* area) {
    m_pArea = area;
    if (area != nullptr && (m_extendedFlags & EXTENDED_SCORCHER) != 0)
        area->m_cVantorix.AddAOELine(m_pos, CPoint(-1, -1), 0xFF0000);
}

// Computes the size of the drawing surface and the reference point within it that falls on the map
// position. Both stay empty when there is no frame to measure.
void CProjectileBAM::CalculateFXRect(CRect& rect, CPoint& point, int height, CVidCell* cell) {
    CVidCell* main = cell != nullptr ? cell : m_vidCell.get();
    rect = CRect(0, 0, 0, 0);
    point = CPoint(0, 0);
    if (main == nullptr) return;
    CPoint centre;
    CSize size;
    if (!main->GetCurrentCenterPoint(centre) || !main->GetCurrentFrameSize(size)) return;
    if (m_bLightSpot == 0 && m_bShadow == 0) {
        rect = CRect(0, 0, size.cx, size.cy);
        point = centre;
        return;
    }
    if (m_bShadow != 0 && m_shadowCell != nullptr) {
        CPoint shadowCentre;
        CSize shadowSize;
        if (!m_shadowCell->GetCurrentCenterPoint(shadowCentre) || !m_shadowCell->GetCurrentFrameSize(shadowSize)) {
            shadowCentre = CPoint(0, 0);
            shadowSize = CSize(0, 0);
        }
        // The reference point must leave room for both pictures, with the main one raised by the
        // height. For centres (10, 10) and (12, 6), sizes 20 by 20 and 24 by 12 and height 30, it
        // is (12, 40) and the rectangle 24 by 50.
        point = CPoint(std::max(centre.x, shadowCentre.x), std::max(centre.y + height, shadowCentre.y));
        rect.right = std::max(point.x - centre.x + size.cx, point.x - shadowCentre.x + shadowSize.cx);
        rect.bottom = std::max(point.y - centre.y + size.cy, point.y - shadowCentre.y + shadowSize.cy);
        if (m_bLightSpot == 0) return;
        centre = point;
        size = CSize(rect.right, rect.bottom);
    }
    const bool flipped =
        m_directions == 5 && m_drawnDirection >= LIGHT_FLIPPED_FIRST && m_drawnDirection <= LIGHT_FLIPPED_LAST;
    // An upside-down picture has its centre measured from the other edge: 5 in a frame 20 high
    // becomes 15. The light size counts from its centre, hence the doubling below.
    const int32_t mainY = (flipped ? size.cy - centre.y : centre.y) + height;
    point = CPoint(std::max(centre.x, m_lightSize.cx), std::max(mainY, m_lightSize.cy));
    rect.right = std::max(size.cx + point.x - centre.x, 2 * m_lightSize.cx + std::max(0, centre.x - m_lightSize.cx));
    rect.bottom = std::max(size.cy + point.y - mainY, 2 * m_lightSize.cy + std::max(0, mainY - m_lightSize.cy));
}

void CProjectileBAM::Render(CGameArea* area, CVidMode*) {
    if (area == nullptr || m_bVisible == 0 || m_vidCell == nullptr) return;
    uint32_t flags = GetDefaultRenderFlags();
    const CVisibilityMap& map = area->m_visibility;
    if (map.m_pMap == nullptr || map.m_nWidth == 0 || m_pos.x < 0 || m_pos.y < 0) return;
    const int32_t tile =
        (m_pos.y / CVisibilityMap::SQUARE_SIZEY) * map.m_nWidth + m_pos.x / CVisibilityMap::SQUARE_SIZEX;
    // The column is checked on its own, because an x past the right edge would otherwise give a
    // valid index in the next row.
    if (m_pos.x / CVisibilityMap::SQUARE_SIZEX >= map.m_nWidth || tile < 0 ||
        static_cast<uint32_t>(tile) >= map.m_nTiles || (map.m_pMap[tile] & CVisibilityMap::VISIBILITY_MASK) == 0)
        return;
    const CPoint cell(m_pos.x / CELL_X, m_pos.y / CELL_Y);
    if (area->m_searchBitmap.GetMobileCost(cell, m_terrainTable, 1, 0) == CSearchBitmap::COST_IMPASSABLE) return;
    if (m_bAreaTint != 0) flags |= CVantorix::FX_AS_IS;
    if (m_bShadow != 0) flags |= RENDER_SHADOW;
    // The sequences must be chosen before CalculateFXRect, which measures the current frames.
    SetVidCell();
    if (m_shadowCell != nullptr) SetVidCell(m_shadowCell.get());

    int height = m_posZ;
    CRect rect;
    CPoint reference;
    CalculateFXRect(rect, reference, height);
    CSize surface;
    CVidMode::GetFXSize(surface);
    if (rect.bottom >= surface.cy) {
        // Lowers the projectile just enough for the rectangle to fit the effect surface, but not
        // below 0. With a bottom of 520, a surface of 512 and height 40, 9 is taken off, leaving
        // 31.
        height -= std::min(height, rect.bottom - surface.cy + 1);
        CalculateFXRect(rect, reference, height);
    }
    const bool inSurface = m_bLightSpot != 0 || m_bShadow != 0;
    // With a light or shadow the height is applied inside the surface, so that these stay on the
    // ground. Otherwise the whole surface is moved up.
    CPoint at(m_pos.x, inSurface ? m_pos.y : m_pos.y - height);
    if (m_bGroundHeight != 0) at.y += area->GetHeightOffset(m_pos, m_renderList);
    const bool upsideDown = m_directions == 5 && m_drawnDirection > 4 && m_drawnDirection < 12;
    int drawHeight = inSurface ? height : 0;
    if (upsideDown) {
        // The surface will be mirrored top to bottom, so the reference point is mirrored and the
        // height negated to make the picture land in the same place.
        reference.y = rect.Height() - reference.y;
        drawHeight = -drawHeight;
        flags |= CVantorix::MIRROR_FX_UPDOWN;
    }
    if (m_drawnDirection > 8) flags |= CVantorix::MIRROR_FX;

    CVantorix& view = area->m_cVantorix;
    int32_t viewX = 0;
    int32_t viewY = 0;
    view.GetViewPosition(viewX, viewY);
    const CRect visible(viewX, viewY, viewX + view.m_rectViewPort.Width(), viewY + view.m_rectViewPort.Height());
    const CRect frame(at.x - reference.x, at.y - reference.y, at.x - reference.x + rect.Width(),
                      at.y - reference.y + rect.Height());
    // Leaves before any surface is locked when the rectangle lies wholly outside the view.
    if (frame.left >= visible.right || frame.right <= visible.left || frame.top >= visible.bottom ||
        frame.bottom <= visible.top)
        return;
    const uint32_t tint =
        m_bAreaTint != 0 || m_bLightSpot != 0 ? area->GetTintColor(m_pos, m_renderList) : CGameArea::TINT_NONE;
    if (m_bLightSpot != 0) {
        // Repeats the low byte in three colour bytes to make a grey: 0x80 gives 0x808080.
        const uint32_t light = static_cast<uint32_t>(m_lightIntensity & 0xFF) * 0x010101u;
        if (view.FXLockPrepForLighting(rect, at, reference, m_lightSize, light, tint, flags) == 0) return;
    } else {
        flags |= CVantorix::FXPREP_COPYFROMBACK;
        view.FXPrep(rect, flags, at, reference);
        // From here to FXUnlock there must be no early return, or the surface would stay locked
        // and the cell would keep its tint.
        if (!view.FXLock(rect, flags)) return;
    }
    if (m_bAreaTint != 0) m_vidCell->SetTintColor(tint);
    // The shadow is drawn first so that the projectile covers it.
    if (m_shadowCell != nullptr) view.FXRender(m_shadowCell.get(), reference.x, reference.y, flags, 0);
    CResBitmap* bitmap = m_bPaletteBitmap != 0 ? m_paletteBitmap.GetRes() : nullptr;
    if (bitmap != nullptr && bitmap->Demand() != nullptr && bitmap->GetColorTable() != nullptr)
        m_vidCell->SetPalette(bitmap->GetColorTable(), std::max(bitmap->GetColorCount(), 0),
                              CVidPalette::TYPE_RESOURCE);
    view.FXRender(m_vidCell.get(), reference.x, reference.y - drawHeight, flags, 0);
    if (m_renderList != LIST_FLIGHT) view.FXRenderClippingPolys(at.x, at.y, 0, reference, frame, 0, flags);
    view.FXUnlock(flags, nullptr, CPoint(0, 0));
    view.FXBltFrom(rect, at.x, at.y, reference.x, reference.y, flags);
    // Puts the cell's tint back so that this draw leaves none behind.
    if (m_bAreaTint != 0) m_vidCell->SetTintColor(CGameArea::TINT_NONE);
}
