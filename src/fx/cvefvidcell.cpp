/*
 * Plays an animated effect built from up to three picture players (main, second and alpha) with
 * optional sounds. An effect comes either from a parsed description or from a bare animation name;
 * Activate then enters it in the object table and an area. After that, FrameAdvance paces the
 * players, moves through the sequence groups and reports when the effect is done, while
 * SetDirection and CalculatePos keep its facing and place in step with an owner. Render turns the
 * facing into a sequence and draws through the area's view. Groups are numbered from 1 and
 * sequences from 0, so the code converts between them with the number of sequences per group.
 */
#include "fx/cvefvidcell.h"

#include <algorithm>

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "core/ByteReader.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuResCell.h"
#include "fx/cvisualeffect.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr int TYPE_VVC = 1019;
// The options' automatic switches for effect animations and their sounds.
constexpr int AUTOMATED_VEFVIDCELLS = 6;
constexpr int AUTOMATED_VVC_SOUNDS = 12;
// The search map's squares.
constexpr int CELL_X = 16;
constexpr int CELL_Y = 12;

// The field is exactly 8 bytes with no terminator counted on. Names are put in upper case here,
// and FromVVC does the same to the effect's own name before it is used as a lookup key.
CResRef ReadName(CByteReader& reader) {
    uint8_t name[8];
    reader.Read(name, sizeof(name));
    CResRef out(name);
    out.MakeUpper();
    return out;
}

int32_t ReadI32(CByteReader& reader) { return static_cast<int32_t>(reader.U32()); }

// A null player is accepted because the second and alpha pictures are optional. The clamp comes
// before the narrowing to 16 bits: without it 65536 would wrap to sequence 0 and -1 would become
// 65535.
void Select(CVidCell* cell, int32_t sequence) {
    if (cell != nullptr) cell->SequenceSet(static_cast<uint16_t>(std::clamp(sequence, 0, 0xFFFF)));
}

} // namespace

// The four tables hold cosines and sines times 1000 for the 16 facings, 22.5 degrees apart. FROMX
// gives the share of the forward x offset in the turned x and y, FROMY that of the y offset.
// CalculatePos divides by the same 1000, so the scale must change in both places.
const int16_t CVEFVidCell::OFFSET_FROMX_X[16] = {1000,  924,  707,  383,  0, -383, -707, -924,
                                                 -1000, -924, -707, -383, 0, 383,  707,  924};
const int16_t CVEFVidCell::OFFSET_FROMX_Y[16] = {0, 383,  707,  924,  1000,  924,  707,  383,
                                                 0, -383, -707, -924, -1000, -924, -707, -383};
const int16_t CVEFVidCell::OFFSET_FROMY_X[16] = {0, -383, -707, -924, -1000, -924, -707, -383,
                                                 0, 383,  707,  924,  1000,  924,  707,  383};
const int16_t CVEFVidCell::OFFSET_FROMY_Y[16] = {1000,  924,  707,  383,  0, -383, -707, -924,
                                                 -1000, -924, -707, -383, 0, 383,  707,  924};

// The terrain table is the effect's own copy of the default costs. Render asks the search map for
// a cost with it and draws nothing on a square that comes out impassable.
CVEFVidCell::CVEFVidCell() {
    m_objectType = TYPE_NONE;
    m_AISpeed = AI_SPEED_HASTED;
    std::copy(DEFAULT_VISIBLE_TERRAIN_TABLE, DEFAULT_VISIBLE_TERRAIN_TABLE + 16, m_terrainTable);
}

// The table entry is deleted only if the id still resolves to this very object, so that an entry
// held by another object under that id is left alone. An id of -1 means the effect was never
// entered, as when Activate failed or a description was rejected.
CVEFVidCell::~CVEFVidCell() {
    m_sound.Stop();
    RemoveFromArea();
    if (m_id != -1) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(m_id, &object) == CGameObjectArray::SUCCESS && object == this)
            CGameObjectArray::Delete(m_id);
    }
}

// One of the two switches is enough to turn animations off. With no game there are no options to
// ask, and animations count as on.
bool CVEFVidCell::AnimationsOff() {
    const CVanGame* game = Game();
    return game != nullptr &&
           (game->m_options.m_bDisableVEFVidCells != 0 || game->m_options.m_automatedState[AUTOMATED_VEFVIDCELLS] != 0);
}

bool CVEFVidCell::SoundsOff() {
    const CVanGame* game = Game();
    return game != nullptr &&
           (game->m_options.m_bDisableVVCSounds != 0 || game->m_options.m_automatedState[AUTOMATED_VVC_SOUNDS] != 0);
}

// Reads the fields in their stored order, so a read or skip added or removed here shifts every
// later field. Everything goes into a local base first: on false the effect itself has not been
// changed.
bool CVEFVidCell::ReadVVC(const uint8_t* data, size_t size) {
    CByteReader reader(data, size);
    if (!reader.Contains(0, VVC_SIZE)) return false;
    CVEFVidCellBase base;
    reader.Seek(0x08);
    base.m_mainBam = ReadName(reader);
    base.m_secondBam = ReadName(reader);
    base.m_displayFlags = reader.U32();
    base.m_displayFlags2 = reader.U32();
    base.m_sequenceFlags = reader.U32();
    base.m_sequenceFlags2 = reader.U32();
    base.m_offsetX = ReadI32(reader);
    base.m_offsetY = ReadI32(reader);
    base.m_offsetFlags = reader.U32();
    const int32_t rate = ReadI32(reader);
    // A rate of 0 or less would divide the pacing by zero.
    base.m_frameRate = rate > 0 ? rate : DEFAULT_FRAME_RATE;
    base.m_directionCount = ReadI32(reader);
    base.m_sequenceDirection = ReadI32(reader);
    base.m_facingMode = reader.U32();
    base.m_paletteBitmap = ReadName(reader);
    base.m_height = ReadI32(reader);
    base.m_lightWidth = ReadI32(reader);
    base.m_lightHeight = ReadI32(reader);
    base.m_lightBrightness = reader.U32();
    base.m_duration = ReadI32(reader);
    reader.Skip(8);
    base.m_firstSequence = ReadI32(reader);
    base.m_middleSequence = ReadI32(reader);
    base.m_currentSequence = ReadI32(reader);
    reader.Skip(4);
    base.m_startSound = ReadName(reader);
    base.m_loopSound = ReadName(reader);
    base.m_alphaBam = ReadName(reader);
    base.m_endSequence = ReadI32(reader);
    base.m_endSound = ReadName(reader);
    if (reader.Failed()) return false;
    // Sizes, places and groups far beyond any picture are held to ranges whose arithmetic cannot
    // overflow.
    base.m_offsetX = std::clamp(base.m_offsetX, -MAX_OFFSET, MAX_OFFSET);
    base.m_offsetY = std::clamp(base.m_offsetY, -MAX_OFFSET, MAX_OFFSET);
    base.m_height = std::clamp(base.m_height, -MAX_OFFSET, MAX_OFFSET);
    base.m_lightWidth = std::clamp(base.m_lightWidth, 0, MAX_LIGHT);
    base.m_lightHeight = std::clamp(base.m_lightHeight, 0, MAX_LIGHT);
    base.m_directionCount = std::clamp(base.m_directionCount, 0, MAX_DIRECTIONS);
    for (int32_t* group : {&base.m_firstSequence, &base.m_middleSequence, &base.m_currentSequence, &base.m_endSequence})
        *group = std::clamp(*group, -1, MAX_GROUP);
    // CopyFromBase overwrites the whole base part of the object, so the name and runtime flags,
    // which the description does not supply, are carried over first or they would be reset to
    // their defaults.
    base.m_vvcName = m_vvcName;
    base.m_runtimeFlags = m_runtimeFlags;
    CopyFromBase(base);
    return true;
}

// Mirrored directions are not stored but drawn by flipping others, so a group needs fewer
// sequences. Of 16 directions, a left-right mirror leaves 16 / 2 + 1 = 9 (directions 0 to 8); an
// up-down mirror on top of that leaves 9 / 2 + 1 = 5.
int32_t CVEFVidCell::SequencesPerGroup() const {
    int32_t n = m_directionCount;
    if ((m_displayFlags & CVantorix::MIRROR_FX) != 0) n = n / 2 + 1;
    if ((m_displayFlags & CVantorix::MIRROR_FX_UPDOWN) != 0) n = n / 2 + 1;
    return n;
}

// Takes over the description and makes a player for each named picture. If a first group is given
// and no current one, all players start at that group's first sequence: with 9 sequences per group
// and first group 2, that is 9 * (2 - 1) = 9. The current group is set last because the start test
// depends on it being unset.
void CVEFVidCell::CopyFromBase(const CVEFVidCellBase& base) {
    static_cast<CVEFVidCellBase&>(*this) = base;
    // A group of no sequences would stack every group on sequence 0.
    const int32_t perGroup = std::max(SequencesPerGroup(), 1);
    const bool start = m_firstSequence > 0 && m_currentSequence <= 0;
    const int32_t first = start ? perGroup * (m_firstSequence - 1) : 0;
    if (m_mainBam.IsValid()) {
        m_pVidCell = std::make_unique<CVidCell>(m_mainBam);
        if (start) Select(m_pVidCell.get(), first);
    }
    if (m_secondBam.IsValid()) {
        m_pSecondVidCell = std::make_unique<CVidCell>(m_secondBam);
        if (start) Select(m_pSecondVidCell.get(), first);
    }
    if (m_paletteBitmap.IsValid()) m_paletteBitmapHolder.SetResRef(m_paletteBitmap);
    if (m_alphaBam.IsValid()) {
        m_pAlphaVidCell = std::make_unique<CVidCell>(m_alphaBam);
        if (start) Select(m_pAlphaVidCell.get(), first);
    }
    if (start) m_currentSequence = m_firstSequence;
}

// The lookup goes by m_vvcName, so the name must be set before the call. The values are cleared
// first: an effect without an entry, or without a game or table, ends up with priority and render
// type 0.
void CVEFVidCell::SetRenderType() {
    m_renderType = 0;
    m_renderMask = 0;
    m_priority = 0;
    CVanGame* game = Game();
    if (game == nullptr || game->m_pVVCHash == nullptr) return;
    if (const CVVCHashEntry* entry = game->m_pVVCHash->FindKey(m_vvcName)) {
        m_priority = entry->m_priority;
        m_renderType = entry->m_renderType;
        m_renderMask = entry->m_renderMask;
    }
}

// Returns null when the name is invalid, the resource is not found or has no data, or the
// description is too short. On success the caller receives a new object that is not yet in the
// object table or an area; Activate does that.
CVEFVidCell* CVEFVidCell::FromVVC(const CResRef& name) {
    CRes* res = name.IsValid() ? dimmGetResObject(name, TYPE_VVC, false) : nullptr;
    const void* data = res != nullptr ? res->Demand() : nullptr;
    if (data == nullptr) return nullptr;
    auto* cell = new CVEFVidCell();
    if (!cell->ReadVVC(static_cast<const uint8_t*>(data), res->m_nSize)) {
        SDL_Log("Effect animation %s: the description is cut short (%u bytes)",
                static_cast<const char*>(name.GetResRefStr()), static_cast<unsigned>(res->m_nSize));
        delete cell;
        return nullptr;
    }
    cell->m_vvcName = name;
    cell->m_vvcName.MakeUpper();
    cell->m_kind = KIND_VVC;
    cell->SetRenderType();
    // Render consults only the flag, so a description that names a palette bitmap must have it set
    // here for the palette to be applied.
    if (cell->m_paletteBitmap.IsValid()) cell->m_sequenceFlags |= SEQUENCE_PALETTE;
    return cell;
}

CVEFVidCell* CVEFVidCell::FromBAM(const CResRef& name) {
    auto* cell = new CVEFVidCell();
    cell->m_mainBam = name;
    cell->m_pVidCell = std::make_unique<CVidCell>(name);
    cell->m_kind = KIND_BAM;
    return cell;
}

// On false the effect is in no table or area and has not been deleted, so it remains the caller's
// to dispose of.
bool CVEFVidCell::Activate(CGameArea* area, const CPoint& position, int32_t height, uint8_t listType,
                           int32_t startCount) {
    // FrameAdvance compares the duration with a running count, so a relative duration becomes an
    // end count: 30 started at count 100 gives 130, and the effect is done at count 131. The sum
    // is made in 64 bits and capped so it cannot overflow. A duration of 0 or less sets no limit
    // and stays as it is.
    if (m_duration > 0)
        m_duration = static_cast<int32_t>(std::min<int64_t>(int64_t(m_duration) + startCount, INT32_MAX));
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) {
        m_id = -1;
        return false;
    }
    if (area != nullptr) AddToArea(area, position, height, listType);
    // This follows AddToArea because PlaySound uses m_pArea and m_pos. The start sound itself
    // loops only if the animation loops and no loop sound is named; otherwise stage 0 tells
    // FrameAdvance to begin the loop sound once this one has stopped.
    if (m_startSound.IsValid()) {
        m_soundStage = 0;
        const bool noLoopSound = !m_loopSound.IsValid();
        PlaySound(m_startSound, (m_sequenceFlags & SEQUENCE_LOOP) != 0 && noLoopSound ? 1 : 0, noLoopSound ? 1 : 0);
    }
    return true;
}

int16_t CVEFVidCell::GetDirection(const CPoint& from, const CPoint& to, int16_t fallback) {
    if (from == to) return fallback;
    return CVantorix::GetDirection(from, to);
}

// The facing modes are tried in order: target, owner, keep, and last the owner's direction of
// movement. When the two points coincide there is no direction, and the one last shown is kept.
// Facing a target is measured from m_pos, the result of the previous CalculatePos, while
// CalculatePos in turn uses the facing set here.
void CVEFVidCell::SetDirection(const CPoint& ownerPos, const CPoint& ownerLastPos, const CPoint& targetPoint,
                               int16_t ownerFacing) {
    const auto own = static_cast<int16_t>(m_sequenceDirection & 0xF);
    if ((m_facingMode & FACING_TARGET) != 0)
        m_facing = GetDirection(m_pos, targetPoint, own);
    else if ((m_facingMode & FACING_OWNER) != 0)
        m_facing = ownerFacing & 0xF;
    else if ((m_facingMode & FACING_KEEP) != 0)
        return;
    else
        m_facing = GetDirection(ownerLastPos, ownerPos, own);
}

// With OFFSET_TURNS the offset is rotated by the facing. An offset of (10, 20) stays as it is at
// facing 0 and becomes (-20, 10) at facing 4. The products are kept in 64 bits until the division
// by 1000.
void CVEFVidCell::CalculatePos(const CPoint& ownerPos) {
    int64_t x = m_offsetX;
    int64_t y = m_offsetY;
    if ((m_offsetFlags & OFFSET_TURNS) != 0) {
        const int d = m_facing & 0xF;
        const int64_t turnedX = (x * OFFSET_FROMX_X[d] + y * OFFSET_FROMY_X[d]) / 1000;
        const int64_t turnedY = (x * OFFSET_FROMX_Y[d] + y * OFFSET_FROMY_Y[d]) / 1000;
        x = turnedX;
        y = turnedY;
    }
    m_pos = CPoint(static_cast<int32_t>(ownerPos.x + x), static_cast<int32_t>(ownerPos.y + y));
}

// Up to half the full rate, one count in full / rate advances; above half, one count in full /
// (full - rate) is left out. If the full rate were 30, a rate of 10 would advance on every third
// count and a rate of 20 would skip every third. The integer divisions make rates that do not
// divide evenly approximate.
bool CVEFVidCell::Advances(int32_t count) const {
    const int32_t full = CVisualEffect::MAX_FRAME_RATE;
    const int32_t rate = m_frameRate > 0 ? m_frameRate : DEFAULT_FRAME_RATE;
    // At the update rate and above every count advances (the rule below would divide by zero).
    if (rate >= full) return true;
    if (rate <= full / 2) return count % (full / rate) == 0;
    return count % (full / (full - rate)) != 0;
}

// Returns true once the effect is done, and m_bDone is not cleared here, so switching animations
// back on does not revive an effect. Stage 0 lets the loop sound start just once, after the start
// sound; the end sound sets stage 2, which also keeps a loop sound that has not begun from
// starting.
bool CVEFVidCell::FrameAdvance(int32_t count) {
    if (AnimationsOff()) {
        m_bDone = 1;
        return true;
    }
    if (m_soundStage == 0 && m_loopSound.IsValid() && !m_sound.IsSoundPlaying()) {
        m_soundStage = 1;
        PlaySound(m_loopSound, static_cast<int>(m_sequenceFlags & SEQUENCE_LOOP), 0);
    }
    if (Advances(count) && m_pVidCell != nullptr) {
        CVidCell& main = *m_pVidCell;
        // The end is tested before the players advance, so the last frame gets its full turn
        // before the group changes. The chain goes from first to middle to end group; a looping
        // effect stays in its middle group and is ended by its duration, not by reaching the end.
        const bool atEnd = main.IsEndOfSequence();
        const bool looping = (m_sequenceFlags & SEQUENCE_LOOP) != 0;
        bool restart = false;
        if ((m_runtimeFlags & RUNTIME_ALL_SEQUENCES) != 0 && atEnd && main.GetNumberSequences() > m_currentSequence) {
            ++m_currentSequence;
            SetDirectionSequence(m_sequenceDirection);
            restart = true;
        } else if (m_middleSequence > 0 && m_currentSequence == m_firstSequence && atEnd) {
            m_currentSequence = m_middleSequence;
            SetDirectionSequence(m_sequenceDirection);
            restart = true;
        } else if (m_endSequence > 0 && m_currentSequence == m_middleSequence && atEnd) {
            if (!looping) {
                m_currentSequence = m_endSequence;
                SetDirectionSequence(m_sequenceDirection);
                restart = true;
                if (m_endSound.IsValid()) {
                    m_soundStage = 2;
                    PlaySound(m_endSound, 0, 0);
                }
            }
        } else if (!looping && atEnd) {
            m_bDone = 1;
        }
        // All three players are restarted and advanced together, so the second and alpha pictures
        // stay on the same step as the main one, whose end of sequence alone decides the changes
        // of group.
        for (CVidCell* player : {m_pVidCell.get(), m_pSecondVidCell.get(), m_pAlphaVidCell.get()}) {
            if (player == nullptr) continue;
            if (restart) player->FrameSet(0);
            player->FrameAdvance();
            // Brings the frame back into its sequence (wrapped or held at the last), so that the
            // end of a sequence is seen whether or not the animation is drawn.
            player->GetFrame();
        }
    }
    // Tested on every count, including those on which no frame advances, and also for looping
    // effects and effects without a main picture.
    if (m_duration > 0 && m_duration < count) m_bDone = 1;
    return m_bDone != 0;
}

// Selects the sequence for a direction within the current group on all players. With 16 directions
// and a left-right mirror, direction 12 folds to 16 - 12 = 4, and in group 2 that is sequence 9 *
// 1 + 4 = 13. Direction counts other than 8 and 16 above 1 only record the direction.
void CVEFVidCell::SetDirectionSequence(int32_t direction) {
    if (m_currentSequence <= 0) m_currentSequence = m_firstSequence > 0 ? m_firstSequence : 1;
    const int32_t n = m_directionCount;
    const int32_t s = m_pVidCell != nullptr ? m_pVidCell->m_currentSequence : 0;
    const auto selectAll = [this](int32_t sequence) {
        Select(m_pVidCell.get(), sequence);
        Select(m_pSecondVidCell.get(), sequence);
        Select(m_pAlphaVidCell.get(), sequence);
    };
    // Without directions each group is a single sequence, so group 3 is sequence 2.
    if (n <= 1) {
        const int32_t group = m_currentSequence - 1;
        if (s != group) selectAll(group);
        m_sequenceDirection = direction;
        return;
    }
    if (n != 8 && n != 16) {
        m_sequenceDirection = direction;
        return;
    }
    if (direction == m_sequenceDirection && s == 0) return;
    const bool mirror = (m_displayFlags & CVantorix::MIRROR_FX) != 0;
    int32_t d = direction & 0xF;
    if (n == 8) d &= ~1;
    if (d > 8 && mirror) d = 16 - d;
    if ((m_displayFlags & CVantorix::MIRROR_FX_UPDOWN) != 0 && d >= 5 && d <= 11) d = 8 - d;
    // Flipped without the left-right mirror, directions past north would fall below 0: they
    // come round to the direction the flip means.
    if (d < 0) d += 16;
    const int32_t perGroup = SequencesPerGroup();
    selectAll(perGroup * (m_currentSequence - 1) + d);
    m_sequenceDirection = direction;
}

// Gives the size of the buffer to draw in and the hot point inside it. A single picture uses its
// own frame. Otherwise the rectangle is the union of the parts laid over a common hot point, with
// the main picture raised by m_posZ. For a frame 40 wide with centre 20 and a light width of 50,
// which counts to either side, the hot point is 50 and the width max(50 - 20 + 40, 100) = 100.
void CVEFVidCell::CalculateFXRect(CRect& rect, CPoint& centre) {
    CPoint c(0, 0);
    CSize s(0, 0);
    if (m_pVidCell != nullptr) {
        m_pVidCell->GetCurrentCenterPoint(c);
        m_pVidCell->GetCurrentFrameSize(s);
    }
    const bool second = (m_displayFlags & DISPLAY_SECOND) != 0;
    const bool light = (m_sequenceFlags & SEQUENCE_LIGHT_SPOT) != 0;
    if (!second && !light) {
        centre = c;
        rect = CRect(0, 0, s.cx, s.cy);
        return;
    }
    if (second) {
        CPoint c1 = c;
        c1.y += m_posZ;
        CPoint c2(0, 0);
        CSize s2(0, 0);
        if (m_pSecondVidCell != nullptr) {
            m_pSecondVidCell->GetCurrentCenterPoint(c2);
            m_pSecondVidCell->GetCurrentFrameSize(s2);
        }
        centre = CPoint(std::max(c1.x, c2.x), std::max(c1.y, c2.y));
        rect = CRect(0, 0, std::max(centre.x - c1.x + s.cx, centre.x - c2.x + s2.cx),
                     std::max(centre.y - c1.y + s.cy, centre.y - c2.y + s2.cy));
    }
    if (light) {
        CPoint c1 = c;
        if (m_sequenceDirection > 4 && m_sequenceDirection < 12) c1.y = s.cy - c1.y;
        c1.y += m_posZ;
        centre = CPoint(std::max(c1.x, m_lightWidth), std::max(c1.y, m_lightHeight));
        const int32_t ox = std::max(c1.x - m_lightWidth, 0);
        const int32_t oy = std::max(c1.y - m_lightHeight, 0);
        rect = CRect(0, 0, std::max(centre.x - c1.x + s.cx, ox + 2 * m_lightWidth),
                     std::max(centre.y - c1.y + s.cy, oy + 2 * m_lightHeight));
    }
}

void CVEFVidCell::Render(CGameArea* area, CVidMode*) {
    if (area == nullptr || m_pVidCell == nullptr || AnimationsOff()) return;
    const CVanGame* game = Game();
    if (game != nullptr && m_priority < game->m_nMinEffectPriority) return;
    if ((m_sequenceFlags & SEQUENCE_VISIBLE) == 0) return;
    CVantorix& view = area->m_cVantorix;
    // This test must precede the divisions below: it guarantees coordinates that are not negative,
    // so the tile and search squares cannot be mistaken for ones at the edge.
    if (m_pos.x < 0 || m_pos.y < 0 || m_pos.x >= view.m_areaSize.cx || m_pos.y >= view.m_areaSize.cy) return;
    const CVisibilityMap& map = area->m_visibility;
    if (map.m_pMap == nullptr || map.m_nWidth == 0) return;
    const int64_t tile = static_cast<int64_t>(m_pos.y / CVisibilityMap::SQUARE_SIZEY) * map.m_nWidth +
                         m_pos.x / CVisibilityMap::SQUARE_SIZEX;
    if (m_pos.x / CVisibilityMap::SQUARE_SIZEX >= map.m_nWidth || tile >= map.m_nTiles ||
        (map.m_pMap[tile] & CVisibilityMap::VISIBILITY_MASK) == 0)
        return;
    int16_t terrain = 0;
    if (area->m_searchBitmap.GetCost(CPoint(m_pos.x / CELL_X, m_pos.y / CELL_Y), m_terrainTable, 1, terrain, 0) ==
        CSearchBitmap::COST_IMPASSABLE)
        return;
    // Must come before the rectangle is calculated, since it chooses the frame to be measured and
    // sets m_sequenceDirection, on which the light's centre and both flips below depend.
    if (m_directionCount > 1) SetDirectionSequence(m_facing);

    int32_t viewX = 0;
    int32_t viewY = 0;
    view.GetViewPosition(viewX, viewY);
    CRect visible(viewX, viewY, viewX + view.m_rectViewPort.Width(), viewY + view.m_rectViewPort.Height());
    CRect rect;
    CPoint centre;
    CalculateFXRect(rect, centre);
    const int32_t width = rect.Width();
    const int32_t height = rect.Height();
    // With a second picture or a light, the main picture is raised inside the buffer while the
    // other part stays at ground level, so the height goes into z. Alone, it is simply placed
    // higher on the screen.
    const bool inBuffer = (m_displayFlags & DISPLAY_SECOND) != 0 || (m_sequenceFlags & SEQUENCE_LIGHT_SPOT) != 0;
    const int32_t h = m_posZ;
    int32_t x = m_pos.x;
    int32_t y = inBuffer ? m_pos.y : m_pos.y - h;
    int32_t z = inBuffer ? h : 0;
    if ((m_sequenceFlags & SEQUENCE_FOLLOW_HEIGHT) != 0) y += area->GetHeightOffset(m_pos, m_listType);

    // These ranges match the folding in SetDirectionSequence: 9 to 15 are mirrored and 5 to 11
    // flipped. Changing one without the other would show a picture facing the wrong way.
    const bool mirrored = (m_displayFlags & CVantorix::MIRROR_FX) != 0 && m_sequenceDirection > 8;
    const bool flipped =
        (m_displayFlags & CVantorix::MIRROR_FX_UPDOWN) != 0 && m_sequenceDirection > 4 && m_sequenceDirection < 12;
    CRect destination;
    // A mirrored picture has its hot point measured from the other side: 60 wide with centre 20,
    // it starts 40 left of x instead of 20.
    destination.left = mirrored ? x - (width - centre.x) : x - centre.x;
    if (flipped) {
        const int32_t below = height - centre.y;
        destination.top = inBuffer ? y - h - below : y - below;
        if (inBuffer) centre.y = below;
        z = -z;
    } else {
        destination.top = y - centre.y;
    }
    destination.right = destination.left + width;
    destination.bottom = destination.top + height;
    if (visible.right <= destination.left || destination.right < visible.left || visible.bottom <= destination.top ||
        destination.bottom < visible.top)
        return;

    const bool areaTint = (m_displayFlags & DISPLAY_AREA_TINT) != 0;
    const bool light = (m_sequenceFlags & SEQUENCE_LIGHT_SPOT) != 0;
    const CPoint at(x, y);
    const uint32_t tint = areaTint || light ? area->GetTintColor(at, m_listType) : CGameArea::TINT_NONE;
    // In the description the mirror bits mean that flipping is allowed; for the view they mean
    // flip now. They are therefore removed and put back only if the present direction needs them.
    uint32_t flags = m_displayFlags & ~(CVantorix::MIRROR_FX | CVantorix::MIRROR_FX_UPDOWN);
    if (mirrored) flags |= CVantorix::MIRROR_FX;
    if (flipped) flags |= CVantorix::MIRROR_FX_UPDOWN;
    if (light) {
        const uint32_t grey = (m_lightBrightness & 0xFF) * 0x010101u;
        if (view.FXLockPrepForLighting(rect, at, centre, CSize(m_lightWidth, m_lightHeight), grey, tint, flags) == 0)
            return;
    } else {
        flags |= CVantorix::FXPREP_COPYFROMBACK;
        view.FXPrep(rect, flags, at, centre);
        if (!view.FXLock(rect, flags)) return;
    }
    // The tint belongs to the player and outlives this call, so its own value is saved here and
    // restored after drawing. The early returns above come before the tint is changed and need no
    // restoring.
    const uint32_t ownTint = m_pVidCell->GetTintColor();
    if (areaTint) m_pVidCell->SetTintColor(tint);
    if ((m_displayFlags & DISPLAY_SECOND) != 0 && m_pSecondVidCell != nullptr)
        view.FXRender(m_pSecondVidCell.get(), centre.x, centre.y, flags, 0);
    if ((m_sequenceFlags & SEQUENCE_PALETTE) != 0) {
        CResBitmap* bitmap = m_paletteBitmapHolder.GetRes();
        if (bitmap != nullptr && bitmap->Demand() != nullptr && bitmap->GetColorTable() != nullptr)
            m_pVidCell->SetPalette(bitmap->GetColorTable(), std::max(bitmap->GetColorCount(), 0),
                                   CVidPalette::TYPE_RESOURCE);
    }
    view.FXRender(m_pVidCell.get(), centre.x, centre.y - z, flags, 128);
    if (m_pAlphaVidCell != nullptr) view.FXRenderAlpha(m_pAlphaVidCell.get(), centre.x, centre.y - z, flags, 128);
    if ((m_sequenceFlags & SEQUENCE_NO_WALLS) == 0) {
        CRect lowered = destination;
        lowered.top += h;
        lowered.bottom += h;
        view.FXRenderClippingPolys(x, y + h, -h, centre, lowered, 0, flags);
    }
    view.FXUnlock(flags, nullptr, CPoint(0, 0));
    view.FXBltFrom(rect, x, y, centre.x, centre.y, flags);
    if (areaTint) m_pVidCell->SetTintColor(ownTint);
}

// One sound object serves the start, loop and end sounds, so a new one cuts off the one playing,
// and an invalid name just silences it. If sounds are switched off the call returns first and
// leaves a sound already playing alone.
void CVEFVidCell::PlaySound(const CResRef& name, int loop, int fireAndForget) {
    if (SoundsOff()) return;
    m_sound.Stop();
    if (!name.IsValid()) return;
    m_sound.SetResRef(name, 1, 1);
    m_sound.SetLoopingFlag(loop);
    m_sound.SetFireForget(fireAndForget);
    m_sound.SetChannel(SOUND_CHANNEL, m_pArea != nullptr ? m_pArea->SoundKey() : 0);
    m_sound.Play(m_pos.x, m_pos.y, 0, 0);
}

// An effect does not hold up saving. The reason is written even though the answer is true, so
// callers must go by the return value.
bool CVEFVidCell::CanSaveGame(uint32_t& reason, int, int) {
    reason = 0xF00378;
    return true;
}
