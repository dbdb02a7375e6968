// The spell-animation projectiles and the mushroom.
#include "fx/cprojectile_looks.h"

#include <algorithm>
#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "fx/cprojectile_kinds.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

// The draw flag that tells the effect drawing to start from a copy of the background, and the
// plain cover blit of a projectile that names no flags.
constexpr uint32_t COPY_FROM_BACK = CVantorix::FXPREP_COPYFROMBACK;
constexpr uint32_t PLAIN_BLIT = 0x1;

// Resolves an id to its object, or null when the id is -1 or the object array does not return it.
// Callers look the id up afresh on each use and keep no pointer, because the object may be gone by
// the next update.
CGameObject* Find(int32_t id) {
    CGameObject* object = nullptr;
    if (id == -1 || CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

// Whether the visibility-map cell of the point exists and is in sight now.
bool Seen(CGameArea* area, const CPoint& at) {
    const CVisibilityMap& map = area->m_visibility;
    // Negative coordinates are refused before the divisions: integer division rounds toward zero,
    // so a point just left of or above the area would otherwise count as column or row 0.
    if (map.m_pMap == nullptr || map.m_nWidth == 0 || at.x < 0 || at.y < 0) return false;
    const int32_t column = at.x / CVisibilityMap::SQUARE_SIZEX;
    // The cells lie row after row, and the product is widened to 64 bits so that a far-off y
    // cannot overflow it.
    const int64_t tile = static_cast<int64_t>(at.y / CVisibilityMap::SQUARE_SIZEY) * map.m_nWidth + column;
    // The column needs its own check, as one past the right edge would run into the next row: with
    // a width of 10, column 12 of row 0 gives tile 12, which is column 2 of row 1.
    return column < map.m_nWidth && tile < map.m_nTiles && (map.m_pMap[tile] & CVisibilityMap::VISIBILITY_MASK) != 0;
}

// The visible part of the area in area coordinates: the scroll position gives the corner, and the
// view port gives only the size.
CRect Viewport(CVantorix& view) {
    int32_t x = 0;
    int32_t y = 0;
    view.GetViewPosition(x, y);
    return CRect(x, y, x + view.m_rectViewPort.Width(), y + view.m_rectViewPort.Height());
}

// The comparisons are strict, so rectangles that merely share an edge do not meet: 0 to 10 and 10
// to 20 have no pixel in common.
bool Meets(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Gives the animation the bitmap's colour table when one is named and can be read.
void ApplyPaletteBitmap(CVidCell& cell, CVidBitmap& holder, uint8_t named) {
    if (named == 0) return;
    // The resource must be there and demanded before its colour table is asked for. If any step
    // fails, the animation simply keeps the colours it has.
    CResBitmap* bitmap = holder.GetRes();
    if (bitmap != nullptr && bitmap->Demand() != nullptr && bitmap->GetColorTable() != nullptr)
        cell.SetPalette(bitmap->GetColorTable(), std::max(bitmap->GetColorCount(), 0), 0);
}

// Draws one animation standing at the projectile's position (Render of the spell hit, the
// ambient, the travel door and the casting glow); the flags used, 0 when nothing was drawn.
// The casting glow clips its walls at its raised point.
uint32_t RenderOne(CProjectile& projectile, CGameArea* area, CVidCell& cell, CVidBitmap& palette, uint8_t named,
                   uint32_t renderFlags, uint8_t transparency, bool raisedWalls) {
    if (area == nullptr || !Seen(area, projectile.m_pos)) return 0;
    const int32_t height = projectile.m_posZ;
    const int32_t x = projectile.m_pos.x;
    // Screen y grows downward, so the ground offset is added and the projectile's own height is
    // subtracted to lift the picture.
    const int32_t y = projectile.m_pos.y + area->GetHeightOffset(projectile.m_pos, projectile.m_renderList) - height;
    CPoint centre(0, 0);
    CSize size(0, 0);
    if (!cell.GetCurrentCenterPoint(centre) || !cell.GetCurrentFrameSize(size)) return 0;
    // The centre point is the spot inside the frame that lands on x, y. With x 100, centre.x 20
    // and a width of 50, the frame covers 80 to 130.
    const CRect frame(x - centre.x, y - centre.y, x - centre.x + size.cx, y - centre.y + size.cy);
    CVantorix& view = area->m_cVantorix;
    if (!Meets(frame, Viewport(view))) return 0;
    // Flags of 0 select the plain blit; others gain the background copy. Adding that bit twice
    // changes nothing, so a caller may store the result and pass it in again.
    const uint32_t flags = renderFlags != 0 ? renderFlags | COPY_FROM_BACK : PLAIN_BLIT;
    CRect buffer(0, 0, size.cx, size.cy);
    // The picture is put together in a buffer as large as the frame, with its own origin at 0, 0.
    // The frame is drawn and clipped against the walls between lock and unlock, and only then is
    // the buffer copied to the view at x, y.
    view.FXPrep(buffer, flags, CPoint(x, y), centre);
    if (!view.FXLock(buffer, flags)) return flags;
    ApplyPaletteBitmap(cell, palette, named);
    view.FXRender(&cell, centre.x, centre.y, flags, transparency);
    if (raisedWalls) {
        // The frame was lifted by the height above, so adding the height again gives its place on
        // the ground. With the ground at y 300 and a height of 40, the picture stands at 260,
        // while the clipping gets 300 and -40.
        CRect lowered = frame;
        lowered.top += height;
        lowered.bottom += height;
        view.FXRenderClippingPolys(x, y + height, -height, centre, lowered, 0, flags);
    } else {
        view.FXRenderClippingPolys(x, y, 0, centre, frame, 0, flags);
    }
    view.FXUnlock(flags, nullptr, CPoint(0, 0));
    view.FXBltFrom(buffer, x, y, centre.x, centre.y, flags);
    return flags;
}

// The launch sound: not fire-and-forget, so that the updates can keep it with the projectile.
void LaunchSound(CProjectile& projectile) {
    if (projectile.m_fireSound.IsValid()) projectile.PlaySound(projectile.m_fireSound, projectile.m_bLoopFireSound, 0);
}

// The mark says only that a name was given, not that the bitmap exists; ApplyPaletteBitmap finds
// that out at each draw.
void BindPalette(CVidBitmap& holder, uint8_t& named, const CString& name) {
    if (name.IsEmpty()) return;
    holder.SetResRef(CResRef(name));
    named = 1;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Spell hit and ambient

CProjectileSpellHit::CProjectileSpellHit(const CString& animation, const CString& sound, const CString& paletteBitmap,
                                         uint32_t renderFlags, uint8_t transparency)
    : m_vidCell(CResRef(animation)), m_renderFlags(renderFlags), m_transparency(transparency),
      m_animationRes(animation), m_paletteRes(paletteBitmap) {
    BindPalette(m_paletteBitmap, m_bPaletteBitmap, paletteBitmap);
    m_vidCell.SequenceSet(0);
    m_vidCell.FrameSet(0);
    m_fireSound = CResRef(sound);
    m_bUseHeight = 1;
}

void CProjectileSpellHit::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint,
                               int height, int16_t) {
    m_targetId = targetId;
    m_sourceId = sourceId;
    m_targetPoint = targetPoint;
    // The effects go out before the registration, so they are delivered even when the table
    // refuses the projectile.
    DeliverEffects();
    // A refused projectile has been deleted, so no member may be touched after this return.
    if (!projectile_kinds::Register(this, area)) return;
    CPoint point = targetPoint;
    if (targetId != -1) GetStart(targetId, point, 0);
    point.y += 1;
    AddToArea(area, point, height, m_renderList);
}

void CProjectileSpellHit::AIUpdate() {
    if (projectile_kinds::TimeStopped(m_id)) return;
    // An empty sequence counts as finished, so a spell hit whose animation is missing still
    // arrives and does not linger.
    if (m_vidCell.IsEndOfSequence() || m_vidCell.GetSequenceLength(m_vidCell.m_currentSequence) == 0) {
        OnArrival();
        // The arrival frees the projectile, so the frame must not be advanced after it.
        return;
    }
    m_vidCell.FrameAdvance();
}

void CProjectileSpellHit::Render(CGameArea* area, CVidMode*) {
    if (m_pArea == nullptr) return;
    const uint32_t flags =
        RenderOne(*this, area, m_vidCell, m_paletteBitmap, m_bPaletteBitmap, m_renderFlags, m_transparency, false);
    // A result of 0 means the projectile was out of sight or off the view; its flags must then
    // survive for the next draw.
    if (flags != 0) m_renderFlags = flags;
}

void CProjectileAmbiant::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint,
                              int height, int16_t) {
    m_targetId = targetId;
    m_sourceId = sourceId;
    m_targetPoint = targetPoint;
    DeliverEffects();
    if (!projectile_kinds::Register(this, area)) return;
    // The position is the target point even when there is a target; the target id is kept but not
    // used for placing.
    AddToArea(area, targetPoint, height, m_renderList);
    LaunchSound(*this);
}

// ---------------------------------------------------------------------------------------
// Sky strikes

CProjectileSkyStrike::CProjectileSkyStrike(const CString& animation, const CString& sound, uint8_t colour,
                                           int32_t brightBlend, uint16_t lifetime)
    : m_vidCell(CResRef(animation)), m_bBrightBlend(brightBlend),
      m_lifetime(static_cast<int16_t>(std::min<uint16_t>(lifetime, INT16_MAX))), m_animationRes(animation) {
    // The palette is built and applied only for a real colour number; OWN_COLORS leaves the
    // animation's palette alone.
    if (colour != OWN_COLORS) {
        CVidBitmap spare;
        m_palette.SetRange(0, colour, CVanGame::RangeGradients(spare));
        m_vidCell.SetPalette(m_palette);
    }
    m_vidCell.FrameSet(0);
    m_fireSound = CResRef(sound);
}

void CProjectileSkyStrike::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int,
                                int16_t) {
    m_targetId = targetId;
    m_sourceId = sourceId;
    m_targetPoint = targetPoint;
    DeliverEffects();
    if (!projectile_kinds::Register(this, area)) return;
    CPoint point = targetPoint;
    if (targetId != -1) {
        CGameObject* target = Find(targetId);
        if (target == nullptr) {
            // By now the projectile is in the object array but in no area, so it has to take
            // itself out of the array before it is deleted. The effects have already been
            // delivered.
            if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
            return;
        }
        point = CPoint(target->m_pos.x, target->m_pos.y + FOOT_OFFSET);
    }
    AddToArea(area, point, 0, m_renderList);
    LaunchSound(*this);
    // The parent is told last, once the strike stands in its area. The cast is checked because the
    // id may resolve to something that is not a projectile.
    if (m_callbackId != -1)
        if (auto* parent = dynamic_cast<CProjectile*>(Find(m_callbackId))) parent->CallBack();
}

void CProjectileSkyStrike::AIUpdate() {
    if (projectile_kinds::TimeStopped(m_id)) return;
    // The count drops before the test, so a lifetime of 3 moves the frame on twice and ends on the
    // third update; 0 and 1 both end on the first. The constructor caps the value at 32767 so that
    // it fits the signed field.
    if (--m_lifetime <= 0) {
        // Its time is up: no arrival.
        RemoveFromArea();
        return;
    }
    if ((m_extendedFlags & EXTENDED_RANDOM_FRAME) != 0) {
        const int length = m_vidCell.GetSequenceLength(0);
        // Scales a 15-bit random number to 0 up to length - 1 without a division. For a length of
        // 10, 16384 gives 5 and the highest value, 32767, gives 9.
        m_vidCell.FrameSet(static_cast<uint16_t>(((std::rand() & 0x7FFF) * length) >> 15));
    } else if (m_vidCell.IsEndOfSequence()) {
        // Unlike the spell hit, the strike starts its animation over at the end; the lifetime or
        // the loss of the target ends it.
        m_vidCell.FrameSet(0);
    } else {
        m_vidCell.FrameAdvance();
    }
    CGameObject* target = Find(m_targetId);
    if (target == nullptr || target->m_pArea != m_pArea) {
        RemoveSelf();
        return;
    }
    // The same foot offset as in Fire, so the column does not jump on its first update.
    m_pos = CPoint(target->m_pos.x, target->m_pos.y + FOOT_OFFSET);
}

void RenderColumn(CProjectile& projectile, CGameArea* area, CVidCell& cell, int first, int last, uint32_t flags) {
    if (area == nullptr) return;
    CVantorix& view = area->m_cVantorix;
    const CRect viewport = Viewport(view);
    const int32_t height = projectile.m_posZ;
    const int32_t x = projectile.m_pos.x;
    // Held to the last row of the area, since the foot offset can push the column past the bottom
    // edge, where Seen would refuse it. In an area 1000 high, a foot at 1008 becomes 999.
    const int32_t foot = std::min(projectile.m_pos.y + area->GetHeightOffset(projectile.m_pos, projectile.m_renderList),
                                  view.m_areaSize.cy - 1);
    int32_t y = foot;
    for (int sequence = first; sequence <= last; ++sequence) {
        // The pieces climb, so once one starts above the area or in an unseen cell, the rest of
        // the column is given up as well.
        if (y < 0 || !Seen(area, CPoint(x, y))) break;
        cell.SequenceSet(static_cast<uint16_t>(sequence));
        CPoint centre(0, 0);
        CSize size(0, 0);
        if (!cell.GetCurrentCenterPoint(centre) || !cell.GetCurrentFrameSize(size)) break;
        const CRect frame(x - centre.x, y - centre.y + height, x - centre.x + size.cx, y - centre.y + height + size.cy);
        if (!Meets(frame, viewport) || size.cx <= 0 || size.cy <= 0) break;
        CRect buffer(0, 0, size.cx, size.cy);
        view.FXPrep(buffer, flags, CPoint(x, y), centre);
        // A failed lock leaves out this piece only; the column still climbs past it.
        if (view.FXLock(buffer, flags)) {
            view.FXRender(&cell, centre.x, centre.y, flags, 0);
            CRect lowered = frame;
            lowered.top += height;
            lowered.bottom += height;
            view.FXRenderClippingPolys(x, foot + height, -height, centre, lowered, 0, flags);
            view.FXUnlock(flags, nullptr, CPoint(0, 0));
            view.FXBltFrom(buffer, x, y, centre.x, centre.y, flags);
        }
        // The next piece sits on this one's centre.
        if (centre.y <= 0) break;
        // With the foot at 500 and a centre.y of 120, the next piece stands at 380. A centre of 0
        // or less has ended the loop, as the column could then no longer climb.
        y -= centre.y;
    }
    // Drawing must not leave the animation on another sequence: the updates step the current one,
    // and the sky strike BAM takes it as the first piece of its next draw, so its column would
    // otherwise start higher each time.
    cell.SequenceSet(static_cast<uint16_t>(std::max(first, 0)));
}

void CProjectileSkyStrike::Render(CGameArea* area, CVidMode*) {
    if (m_pArea == nullptr) return;
    // An animation without sequences makes the last index -1, and the loop then draws nothing.
    RenderColumn(*this, area, m_vidCell, 0, m_vidCell.GetNumberSequences() - 1, ColumnFlags());
}

CProjectileSkyStrikeBAM::CProjectileSkyStrikeBAM(const uint8_t* data, size_t size) : CProjectileBAM(data, size) {
    // The base constructor has already read the data, so the flags and the animation can decide
    // the duration here. Untimed, it is the index of the last frame: 20 frames give 19. Without an
    // animation the base's value stays.
    if ((m_extendedFlags & EXTENDED_TIMED_ANIMATION) != 0)
        m_duration = 45;
    else if (m_vidCell != nullptr)
        m_duration = static_cast<int16_t>(m_vidCell->GetSequenceLength(m_vidCell->m_currentSequence) - 1);
}

void CProjectileSkyStrikeBAM::Render(CGameArea* area, CVidMode*) {
    if (m_pArea == nullptr || m_vidCell == nullptr) return;
    const int first = m_vidCell->m_currentSequence;
    const int count = m_vidCell->GetNumberSequences();
    // The limit is inclusive and held to the last sequence: starting at 7 of 9, 7 + 3 would be 10,
    // so it becomes 8.
    const int last =
        (m_extendedFlags & EXTENDED_TIMED_ANIMATION) != 0 ? std::min(first + count / 3, count - 1) : count - 1;
    RenderColumn(*this, area, *m_vidCell, first, last, GetDefaultRenderFlags() | CVantorix::FX_NEAREST);
}

// ---------------------------------------------------------------------------------------
// Travel door

CProjectileTravelDoor::CProjectileTravelDoor(const CString& name, const CString& sound, const CString& paletteBitmap,
                                             uint32_t renderFlags, uint8_t transparency)
    : m_vidCell(CResRef(name + "2")), m_baseName(name), m_renderFlags(renderFlags), m_transparency(transparency) {
    BindPalette(m_paletteBitmap, m_bPaletteBitmap, paletteBitmap);
    m_vidCell.SequenceSet(0);
    m_vidCell.FrameSet(0);
    m_fireSound = CResRef(sound);
}

void CProjectileTravelDoor::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int,
                                 int16_t) {
    m_targetId = targetId;
    m_sourceId = sourceId;
    m_targetPoint = targetPoint;
    DeliverEffects();
    if (!projectile_kinds::Register(this, area)) return;
    CPoint point = targetPoint;
    if (targetId != -1) {
        GetStart(m_targetId, point, 0);
        point.y -= 1;
    }
    AddToArea(area, point, 0, m_renderList);
    LaunchSound(*this);
}

void CProjectileTravelDoor::AIUpdate() {
    if (projectile_kinds::TimeStopped(m_id)) return;
    // Read once before the switch, because the stages below swap the animation or rewind it, which
    // would change the answer.
    const bool atEnd = m_vidCell.IsEndOfSequence();
    // Stage 0 is the opening, stages 1 to 4 are the four passes of the loop, and stage 5 is the
    // opening run backwards.
    switch (m_stage) {
    case 0:
        if (atEnd) {
            m_vidCell.SetResRef(CResRef(m_baseName + "1"));
            m_vidCell.SequenceSet(0);
            m_vidCell.FrameSet(0);
            m_stage = 1;
        } else {
            m_vidCell.FrameAdvance();
        }
        break;
    case 1:
    case 2:
    case 3:
        if (atEnd) {
            // The rewind is followed at once by the advance below, so passes two to four begin on
            // frame 1; only the first pass shows frame 0.
            m_vidCell.FrameSet(0);
            ++m_stage;
        }
        m_vidCell.FrameAdvance();
        break;
    case 4:
        if (atEnd) {
            m_vidCell.SetResRef(CResRef(m_baseName + "2"));
            m_vidCell.SequenceSet(0);
            // The closing starts on the last frame of the opening. The lower bound keeps an empty
            // sequence from turning into frame 65535 in the cast.
            m_vidCell.FrameSet(static_cast<uint16_t>(std::max(m_vidCell.GetSequenceLength(0) - 1, 0)));
            m_stage = 5;
        } else {
            m_vidCell.FrameAdvance();
        }
        break;
    case 5:
        // Frame 0 is shown before the door goes: from frame 9 it takes nine updates to step down
        // to 0, and the tenth arrives.
        if (m_vidCell.m_currentFrame <= 0) {
            OnArrival();
            return;
        }
        m_vidCell.FrameSet(static_cast<uint16_t>(m_vidCell.m_currentFrame - 1));
        break;
    default:
        break;
    }
}

void CProjectileTravelDoor::Render(CGameArea* area, CVidMode*) {
    if (m_pArea == nullptr) return;
    // The returned flags are dropped here, so the door passes the flags it was made with on every
    // draw.
    RenderOne(*this, area, m_vidCell, m_paletteBitmap, m_bPaletteBitmap, m_renderFlags, m_transparency, false);
}

// ---------------------------------------------------------------------------------------
// Casting glow

CProjectileCastingGlow::CProjectileCastingGlow(const CString& animation, const CString& sound,
                                               const CString& paletteBitmap, uint32_t renderFlags, uint8_t duration,
                                               uint8_t transparency, uint8_t delay)
    : m_vidCell(CResRef(animation)), m_renderFlags(renderFlags), m_transparency(transparency) {
    BindPalette(m_paletteBitmap, m_bPaletteBitmap, paletteBitmap);
    m_vidCell.FrameSet(0);
    m_fireSound = CResRef(sound);
    const int endLength = m_vidCell.GetSequenceLength(2);
    // The end sequence has to fit inside the duration. With a duration of 30 and an end of 12
    // frames, the start and loop get 18 ticks; with a duration of 10 the glow begins directly on
    // the end.
    if (endLength < duration) {
        m_vidCell.SequenceSet(0);
        m_loopTicks = static_cast<uint8_t>(duration - endLength);
    } else {
        m_vidCell.SequenceSet(2);
        m_loopTicks = 0;
    }
    m_bUseHeight = 1;
    m_delay = delay;
}

void CProjectileCastingGlow::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint&, int height,
                                  int16_t) {
    m_sourceId = sourceId;
    m_targetId = targetId;
    CGameObject* target = Find(targetId);
    if (target == nullptr) {
        // Neither registered nor placed: nothing else will free it.
        delete this;
        return;
    }
    CPoint start = target->m_pos;
    GetStart(m_sourceId, start, 1);
    const CPoint aim = target->m_pos;
    // Unlike in the other Fire methods, nothing has been delivered yet, so a refused glow takes
    // its effects with it.
    if (!projectile_kinds::Register(this, area)) return;
    AddToArea(area, start, height, m_renderList);
    m_targetPoint = aim;
    // The exact position is in 1/1024 pixels, with y also stretched by 4/3: x 100 becomes 102400
    // and y 300 becomes 409600.
    m_exactX = start.x << 10;
    m_exactY = (start.y * 4096) / 3;
    DeliverEffects();
}

void CProjectileCastingGlow::AIUpdate() {
    if (projectile_kinds::TimeStopped(m_id)) return;
    // The delay runs out before anything else moves, so it lengthens the glow's life and takes
    // nothing from the loop ticks. Render draws nothing meanwhile.
    if (m_delay != 0) {
        --m_delay;
        return;
    }
    if (m_loopTicks != 0) {
        --m_loopTicks;
        // The end of sequence 0 leads into the loop, and the end of the loop starts it again; the
        // loop ticks count through both.
        if (m_vidCell.IsEndOfSequence()) {
            m_vidCell.SequenceSet(1);
            m_vidCell.FrameSet(0);
        } else {
            m_vidCell.FrameAdvance();
        }
        return;
    }
    if (m_vidCell.m_currentSequence == 2) {
        if (m_vidCell.IsEndOfSequence() || m_vidCell.GetSequenceLength(2) == 0) {
            OnArrival();
            return;
        }
        m_vidCell.FrameAdvance();
    } else {
        // The loop ticks have run out, so the glow cuts to the end sequence from whatever frame it
        // is on, without finishing the pass.
        m_vidCell.SequenceSet(2);
        m_vidCell.FrameSet(0);
    }
}

void CProjectileCastingGlow::Render(CGameArea* area, CVidMode*) {
    if (m_pArea == nullptr || m_delay != 0) return;
    const uint32_t flags =
        RenderOne(*this, area, m_vidCell, m_paletteBitmap, m_bPaletteBitmap, m_renderFlags, m_transparency, true);
    if (flags != 0) m_renderFlags = flags;
}

// ---------------------------------------------------------------------------------------
// Mushroom

CProjectileMushroom::CProjectileMushroom() : CProjectileBAM(CResRef("SPBOOM")) {
    m_vidCell->SequenceSet(0);
    SetRange(0, CVidPalette::FIRE_NORMAL);
    m_bAreaTint = 0;
    m_bGroundHeight = 0;
    m_bLightSpot = 0;
    m_bShadow = 0;
    m_fireSound = CResRef();
    m_directions = 1;
}

void CProjectileMushroom::AIUpdate() {
    if (m_pArea == nullptr || projectile_kinds::TimeStopped(m_id)) return;
    // The step comes before the test for the end, so the cloud leaves in the very update that
    // reaches it, where a spell hit would wait for the next.
    m_vidCell->FrameAdvance();
    // A cloud whose animation is missing has nothing to play and goes at once.
    const int length = m_vidCell->GetSequenceLength(m_vidCell->m_currentSequence);
    if (length <= 0 || m_vidCell->IsEndOfSequence()) {
        RemoveFromArea();
        return;
    }
    // Keeps the sound at the cloud's present position.
    m_sound.SetCoordinates(m_pos.x, m_pos.y, m_posZ);
}

void CProjectileMushroom::Fire(CGameArea* area, const CPoint& point) {
    // With both ids at -1 the cloud belongs to no object, and DeliverEffects is not called here,
    // unlike in the other Fire methods of this group.
    m_sourceId = -1;
    m_targetId = -1;
    m_targetPoint = point;
    m_startDistance = 0;
    if (!projectile_kinds::Register(this, area)) return;
    AddToArea(area, point, 0, m_renderList);
    m_exactX = point.x * 1024;
    // The same scale as the casting glow's exact position: y 300 gives 409600 here too.
    m_exactY = (point.y * 1024 * 4) / 3;
    PlaySound(m_fireSound, m_bLoopFireSound, 0);
}
