// The burrowing monster: construction from the description or the built-in row, the
// [monster_ankheg] section, the sequences of its two states, facings, colours of the monster
// cells, and the drawing of the ground and the monster in two passes.
#include "animation/objanimationdescription.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "animation/objanimation_sequences.h"
#include "animation/objanimationankheg.h"
#include "animation/objanimationcolour.h"
#include "app/ckorvanquorin.h"
#include "area/vantorix.h"
#include "game/vangame.h"

namespace {

// Render adds FLAG_SHADOWED to every draw, and then either FLAG_TRANSLUCENT or FLAG_OPAQUE
// depending on the transparency.
constexpr uint32_t FLAG_SHADOWED = 0x4;
constexpr uint32_t FLAG_TRANSLUCENT = 0x2;
constexpr uint32_t FLAG_OPAQUE = 0x1;

using A = CGameAnimationTypeMonsterAnkheg;

// Limits the value to 0 to 32767, which the scaling by a 15-bit shift in SetSequence depends on.
int Random() { return A::RANDOM() & 0x7FFF; }

// Used for the mirror and extend_direction keys. Text without a number gives 0, and numbers that
// are too large are clamped to 32 bits.
int32_t Number(const CString& value) {
    const long number = strtol(value, nullptr, 10);
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

} // namespace

CGameAnimationTypeMonsterAnkheg::CGameAnimationTypeMonsterAnkheg(uint16_t id, const uint8_t* /*colors*/,
                                                                 uint16_t facing)
    : m_currentVidCell(&m_g1VidCellBase), m_currentVidCellBase(&m_g1VidCellBase),
      m_currentVidCellExtend(&m_g1VidCellExtend), m_currentGroundVidCell(&m_dg1VidCellBase),
      m_currentGroundVidCellBase(&m_dg1VidCellBase), m_currentGroundVidCellExtend(&m_dg1VidCellExtend) {
    m_animationID = id;
    // The monster starts below ground, so SetSequence uses its second table until SEQ_EMERGE has
    // been asked for.
    m_bAboveGround = 0;
    // The extend direction and the mirror flag are set before Unmarshal because a description may
    // replace either. The file names and the first facing below then use the final values.
    m_extendDirection = EXTEND_DIRECTION;
    m_bMirror = 0;
    SetNeckOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);
    // The built-in row needs both a missing description and group 0x000. Any other id without a
    // description gets no prefix here.
    if (!Unmarshal(CResRef(DescriptionName(id))) && (id & 0x0F00) == 0) {
        m_resRef = "MAKH";
        m_colorChunks = NO_CHUNKS;
        m_moveScaleDefault = m_moveScaleCurrent = 6;
        m_personalSpace = 5;
        m_sndDeath = "FAL_03B";
    }
    TakeAnimationSpeed(id);
    // Waits until both the description and the row are done, since it falls back on the final
    // prefix.
    if (!m_soundRef.IsValid()) m_soundRef = CResRef(m_resRef);
    CalculateEllipseRect();
    // The resource name keeps the first 8 characters of a longer prefix.
    const struct {
        CVidCell* base;
        CVidCell* extend;
        const char* code;
    } files[6] = {{&m_g1VidCellBase, &m_g1VidCellExtend, "G1"},    {&m_g2VidCellBase, &m_g2VidCellExtend, "G2"},
                  {&m_g3VidCellBase, &m_g3VidCellExtend, "G3"},    {&m_dg1VidCellBase, &m_dg1VidCellExtend, "DG1"},
                  {&m_dg2VidCellBase, &m_dg2VidCellExtend, "DG2"}, {&m_dg3VidCellBase, &m_dg3VidCellExtend, "DG3"}};
    // Names three monster files and three ground files, for example "MAKHG1" and "MAKHDG1". The
    // longest, "MAKHDG3E", uses all 8 characters, so a longer prefix would cut off the end of the
    // ground names and make different cells share a file.
    for (const auto& file : files) {
        file.base->SetResRef(CResRef(m_resRef + file.code));
        // With mirroring the extend cells stay unnamed, and ChangeDirection never selects them in
        // that case.
        if (m_bMirror == 0) file.extend->SetResRef(CResRef(m_resRef + file.code + "E"));
    }
    m_currentVidCell = m_currentVidCellBase = &m_g1VidCellBase;
    m_currentVidCellExtend = &m_g1VidCellExtend;
    m_currentGroundVidCell = m_currentGroundVidCellBase = &m_dg1VidCellBase;
    m_currentGroundVidCellExtend = &m_dg1VidCellExtend;
    // Goes with the first set chosen just above. Group and set must match before ChangeDirection
    // turns them into a cycle.
    m_currentBamSequence = SEQ_READY2_BAM;
    ChangeDirection(static_cast<int16_t>(facing & 0xF));
}

// Compares whole key names exactly and with case, not just their prefix. Keys that match none of
// the three are ignored, and absent ones keep the constructor's values.
bool CGameAnimationTypeMonsterAnkheg::Unmarshal(const CResRef& name) {
    return animdescription::ReadSection(*this, name, "monster_ankheg",
                                        [&](const CString& key, uint32_t /*prefix*/, const CString& value) {
                                            if (strcmp(key, "resref") == 0)
                                                m_resRef = value;
                                            else if (strcmp(key, "mirror") == 0)
                                                m_bMirror = Number(value);
                                            else if (strcmp(key, "extend_direction") == 0)
                                                m_extendDirection = static_cast<uint8_t>(Number(value));
                                        });
}

void CGameAnimationTypeMonsterAnkheg::Marshal(uint8_t** text, uint32_t* length) {
    uint8_t* general = nullptr;
    uint32_t generalLength = 0;
    // The base class allocates its text and hands over ownership. It is copied into the buffer in
    // front of the section and then freed here.
    CGameAnimationType::Marshal(&general, &generalLength);
    char buffer[CLASS_TEXT_SIZE];
    int written = snprintf(buffer, sizeof(buffer), "%s\n[monster_ankheg]\nresref=%s\n",
                           reinterpret_cast<const char*>(general), static_cast<const char*>(m_resRef));
    free(general);
    // snprintf returns the length the full text would have had, not what fitted. A result of 120
    // for a buffer of 100 is cut to 99, the characters really stored before the terminator; a
    // failure counts as 0.
    if (written < 0) written = 0;
    if (written >= static_cast<int>(sizeof(buffer))) written = static_cast<int>(sizeof(buffer)) - 1;
    HandOut(buffer, written, text, length);
}

// -- Sequences and facings.

void CGameAnimationTypeMonsterAnkheg::ChooseSet(int set, uint16_t group) {
    // The set must be 1, 2 or 3, as it indexes these tables without a check. Monster and ground
    // always move to the same set together. Only the base and extend pointers and the group change
    // here, so ChangeDirection has to follow before the new cells are shown.
    CVidCell* const bases[3] = {&m_g1VidCellBase, &m_g2VidCellBase, &m_g3VidCellBase};
    CVidCell* const extends[3] = {&m_g1VidCellExtend, &m_g2VidCellExtend, &m_g3VidCellExtend};
    CVidCell* const groundBases[3] = {&m_dg1VidCellBase, &m_dg2VidCellBase, &m_dg3VidCellBase};
    CVidCell* const groundExtends[3] = {&m_dg1VidCellExtend, &m_dg2VidCellExtend, &m_dg3VidCellExtend};
    m_currentVidCellBase = bases[set - 1];
    m_currentVidCellExtend = extends[set - 1];
    m_currentGroundVidCellBase = groundBases[set - 1];
    m_currentGroundVidCellExtend = groundExtends[set - 1];
    m_currentBamSequence = group;
}

// Chooses set and group from one of two tables, depending on whether the monster is above ground,
// then applies the facing and the start frame. The returned sequence is the one reported as shown,
// which can differ from the request.
int16_t CGameAnimationTypeMonsterAnkheg::SetSequence(int16_t sequence) {
    int16_t shown = sequence;
    bool randomStart = false;
    // Taken before ChooseSet overwrites both fields. The set is compared as well as the group,
    // because a group number alone does not say which file is on show.
    const bool wasReady2 = m_currentVidCellBase == &m_g1VidCellBase && m_currentBamSequence == SEQ_READY2_BAM;
    const bool wasReady1 = m_currentVidCellBase == &m_g2VidCellBase && m_currentBamSequence == SEQ_READY1_BAM;
    if (m_bAboveGround != 0) {
        switch (sequence) {
        // All three use the dying group. SEQ_AWAKE differs only at the end of this method, where
        // it is stepped back from the first frame.
        case SEQ_AWAKE:
        case SEQ_DIE:
        case SEQ_SLEEP:
            ChooseSet(1, SEQ_DIE1_BAM);
            break;
        case SEQ_CAST:
            ChooseSet(3, SEQ_ATTACK2_BAM);
            break;
        case SEQ_CONJURE:
        case SEQ_DAMAGE:
        case SEQ_HEAD_TURN:
        case SEQ_READY:
        case SEQ_WALK:
        case SEQ_EMERGE:
            // Coming from another group, the ready cycle starts at a random frame. A repeated
            // request while already in it starts again at frame 0.
            randomStart = !wasReady2;
            ChooseSet(1, SEQ_READY2_BAM);
            break;
        // Shares its group with slash and jab, but is reported under its own name while those two
        // are reported as SEQ_ATTACK.
        case SEQ_SHOOT:
            ChooseSet(3, SEQ_ATTACK1_BAM);
            break;
        case SEQ_TWITCH:
            ChooseSet(1, SEQ_DIE2_BAM);
            break;
        case SEQ_ATTACK_SLASH:
        case SEQ_ATTACK_JAB:
            ChooseSet(3, SEQ_ATTACK1_BAM);
            shown = SEQ_ATTACK;
            break;
        case SEQ_ATTACK_BACKSLASH:
            ChooseSet(3, SEQ_ATTACK2_BAM);
            shown = SEQ_ATTACK;
            break;
        case SEQ_HIDE:
            ChooseSet(2, SEQ_HIDE_BAM);
            // The state changes at the request, not when the cycle has finished. This call still
            // plays the hiding cycle, and the next one already uses the table for below ground.
            m_bAboveGround = 0;
            break;
        default: // SEQ_ATTACK, negative values and values above 16: set and group stay
            break;
        }
    } else {
        switch (sequence) {
        case SEQ_AWAKE:
        case SEQ_CAST:
        case SEQ_CONJURE:
        case SEQ_DAMAGE:
        case SEQ_READY:
        case SEQ_SHOOT:
        case SEQ_ATTACK_SLASH:
        case SEQ_ATTACK_BACKSLASH:
        case SEQ_ATTACK_JAB:
        case SEQ_HIDE:
        case SEQ_HEAD_TURN:
            randomStart = !wasReady1;
            ChooseSet(2, SEQ_READY1_BAM);
            // Below ground these requests all look the same and are reported as SEQ_READY, so
            // SEQ_CAST returns SEQ_READY. Only the head turn keeps its name.
            shown = sequence == SEQ_HEAD_TURN ? SEQ_HEAD_TURN : SEQ_READY;
            break;
        case SEQ_DIE:
        case SEQ_TWITCH:
        case SEQ_WALK:
        case SEQ_SLEEP:
            // Dying, twitching and sleeping below ground show the moving group too, yet the
            // requested sequence is still what gets stored and returned.
            ChooseSet(1, SEQ_MOVE_BAM);
            break;
        case SEQ_EMERGE:
            ChooseSet(2, SEQ_EMERGE_BAM);
            // From the next call on, the table for above ground applies. Together with SEQ_HIDE
            // this is the only place in this method that switches the state.
            m_bAboveGround = 1;
            break;
        default:
            break;
        }
    }
    // Must run before the length is read below, because it selects the cell and cycle of the new
    // group. Otherwise the random frame would be scaled to the old cycle.
    ChangeDirection(m_currentBamDirection);
    uint16_t start = 0;
    if (randomStart) {
        const int length = m_currentVidCell->GetSequenceLength(m_currentVidCell->m_currentSequence);
        // Scales the random number to the cycle: with 10 frames, 16384 gives 5 and the highest
        // value, 32767, gives 9, so the result stays below the length. An empty cycle gives 0.
        start = static_cast<uint16_t>((length * Random()) >> 15);
    }
    // Monster and ground start at the same frame, taken from the monster's cycle length, so that
    // the two pictures move together.
    m_currentVidCell->FrameSet(start);
    m_currentGroundVidCell->FrameSet(start);
    // The awakening above ground plays the dying cycle backwards from its end.
    if (sequence == SEQ_AWAKE && m_bAboveGround != 0) DecrementFrame();
    // Stores the reported sequence, so after a slash the field holds SEQ_ATTACK and not the
    // request.
    m_currentSequence = shown;
    return shown;
}

// Converts group and facing into a cycle number and sets it in both the monster's and the ground's
// cell. SetSequence calls it again after each choice, as the cycle depends on both.
void CGameAnimationTypeMonsterAnkheg::ChangeDirection(int16_t direction) {
    const int16_t facing = static_cast<int16_t>(direction & 0xF);
    m_currentBamDirection = facing;
    m_currentDirection = facing;
    const int g = m_currentBamSequence;
    // Facings beyond m_extendDirection count as east; one equal to it does not.
    const bool east = facing > static_cast<int16_t>(m_extendDirection);
    uint16_t cycle = 0;
    if (m_bMirror != 0) {
        m_currentVidCell = m_currentVidCellBase;
        m_currentGroundVidCell = m_currentGroundVidCellBase;
        // Mirrored files hold nine cycles per group, and an east facing borrows its opposite. With
        // an extend direction of 8 and group 2, facing 12 gives 18 + 16 - 12 = 22, the same cycle
        // as facing 4.
        cycle = static_cast<uint16_t>(east ? 9 * g + 16 - facing : 9 * g + facing);
    } else {
        m_currentVidCell = east ? m_currentVidCellExtend : m_currentVidCellBase;
        m_currentGroundVidCell = east ? m_currentGroundVidCellExtend : m_currentGroundVidCellBase;
        // Separate files hold eight cycles per group, one for every two facings. In group 2,
        // facings 12 and 13 both give 16 + 6 = 22, taken from the extend cell if they count as
        // east.
        cycle = static_cast<uint16_t>(8 * g + facing / 2);
    }
    m_currentVidCell->SequenceSet(cycle);
    m_currentGroundVidCell->SequenceSet(cycle);
}

// Both cells advance in the same call; moving only one would let the ground drift away from the
// monster.
void CGameAnimationTypeMonsterAnkheg::IncrementFrame() {
    m_currentVidCell->FrameAdvance();
    m_currentGroundVidCell->FrameAdvance();
}

void CGameAnimationTypeMonsterAnkheg::DecrementFrame() {
    for (CVidCell* cell : {m_currentVidCell, m_currentGroundVidCell}) {
        // A cell already stepped back before its first frame wraps into its cycle first.
        BringFrameIntoCycle(cell);
        // Stepping back from frame 0 leaves -1 in the cell. That is the state right after an
        // awakening, and it is wrapped only by a later step.
        cell->m_currentFrame = static_cast<int16_t>(cell->m_currentFrame - 1);
    }
}

// Reports the cell's cycle number, which combines group and facing, and not one of the SEQ_
// requests. The frame is passed on as stored and can be -1 after DecrementFrame.
bool CGameAnimationTypeMonsterAnkheg::GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const {
    sequence = static_cast<int16_t>(m_currentVidCell->m_currentSequence);
    frame = m_currentVidCell->m_currentFrame;
    return true;
}

bool CGameAnimationTypeMonsterAnkheg::GetCurrentResRef(CString& body, CString& weapon, CString& shield,
                                                       CString& helmet) const {
    // Only the monster's current file is reported, not the ground's. The other three names are
    // emptied so that no old value stays with the caller.
    body = CString(m_currentVidCell->GetResRef().GetResRefStr());
    weapon = shield = helmet = CString();
    return true;
}

// -- Colours.

int CGameAnimationTypeMonsterAnkheg::ColourCells(CVidCell* (&out)[6]) {
    // Collects the monster's cells alone, so colour effects never reach the ground. The count is 3
    // with mirroring and 6 without; entries beyond it are not set.
    int count = 0;
    for (CVidCell* cell : {&m_g1VidCellBase, &m_g2VidCellBase, &m_g3VidCellBase})
        out[count++] = cell;
    if (m_bMirror == 0)
        for (CVidCell* cell : {&m_g1VidCellExtend, &m_g2VidCellExtend, &m_g3VidCellExtend})
            out[count++] = cell;
    return count;
}

void CGameAnimationTypeMonsterAnkheg::SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) {
    // Ranges 0 to 15 are accepted, but each of them colours the whole monster. The range serves
    // only as a check.
    if (range >= 16) return;
    SetColorEffectAll(type, rgb, period);
}

void CGameAnimationTypeMonsterAnkheg::SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) {
    // The effect goes to the cells of all three sets, so it remains visible when the sequence or
    // facing switches to another one.
    CVidCell* cells[6];
    for (int i = 0, count = ColourCells(cells); i < count; ++i)
        animcolour::ApplyToWhole(cells[i], type, rgb, period);
}

void CGameAnimationTypeMonsterAnkheg::ClearColorEffects(uint8_t range) {
    // Clearing any valid range removes the effects of all of them, because they were applied to
    // whole cells.
    if (range > 15) return;
    ClearColorEffectsAll();
}

void CGameAnimationTypeMonsterAnkheg::ClearColorEffectsAll() {
    // Must cover the same cells as SetColorEffectAll. A cell missed here would show its old colour
    // again once its set is chosen.
    CVidCell* cells[6];
    for (int i = 0, count = ColourCells(cells); i < count; ++i)
        animcolour::ClearWhole(cells[i]);
}

// -- Rectangles and drawing.

void CGameAnimationTypeMonsterAnkheg::CalculateFxRect(CRect& rectFx, CPoint& ptReference, int /*posZ*/) {
    // The ground's cell goes in beside the monster's, because Render draws both. FinishFxRect then
    // completes the same rectangle and reference point.
    ComposeFxRect(m_currentVidCell, {m_currentGroundVidCell}, rectFx, ptReference);
    FinishFxRect(m_currentVidCell, rectFx, ptReference);
}

// Draws one cell from preparation to finish, with a rectangle and reference worked out from that
// cell's current frame. Returns false only if the lock fails, in which case nothing has been
// rendered.
bool CGameAnimationTypeMonsterAnkheg::DrawPass(CVantorix* view, CVidCell* cell, const CPoint& ptPos, uint32_t flags,
                                               uint32_t tintColor, int coverFlag, int fillOnUnlock, int posZ,
                                               uint8_t transparency, CGameSprite* sprite, bool monster) {
    CPoint reference(0, 0);
    CSize size(0, 0);
    cell->GetCurrentCenterPoint(reference);
    cell->GetCurrentFrameSize(size);
    CRect rect(0, 0, size.cx, size.cy);
    // May change the rectangle and the reference point, so it has to come before FXPrep, FXLock
    // and the bounds, which must all work with the same final values.
    InflateFxRectForEffects(rect, reference);
    // The height is added to y on screen: with y at 200 and posZ at -20 the cell is drawn at 180.
    const CPoint position(ptPos.x, ptPos.y + posZ);
    view->FXPrep(rect, flags, position, reference);
    if (!view->FXLock(rect, flags)) return false;
    // Done in the ground pass for the monster's cell, which is drawn in the pass after it.
    // Reversing the passes in Render would draw the monster before its new palette is applied.
    if (!monster && m_bNewPalette != 0) ApplyNewPalette(m_currentVidCell, m_newColours);
    // The caller's tint stays in the cell after the draw.
    cell->SetTintColor(tintColor);
    view->FXRender(cell, reference.x, reference.y, flags, transparency);
    CRect bounds;
    CalculateGCBoundsRect(bounds, ptPos, reference, posZ, rect.Width(), rect.Height());
    // Takes the height out of the bounds again, since the clipping call gets posZ as a separate
    // argument. With posZ at -20 both edges move down by 20.
    bounds.top -= posZ;
    bounds.bottom -= posZ;
    view->FXRenderClippingPolys(ptPos.x, ptPos.y, posZ, reference, bounds, static_cast<uint8_t>(coverFlag), flags);
    // The ground's outline takes the tone alone; the monster's its creature's colour too.
    FinishFxDraw(view, rect, position, reference, flags, fillOnUnlock, sprite, monster);
    return true;
}

void CGameAnimationTypeMonsterAnkheg::Render(CVantorix* view, CVidMode* /*mode*/, const CRect& /*rectFx*/,
                                             const CPoint& ptPos, const CPoint& /*ptReference*/, uint32_t renderFlags,
                                             uint32_t tintColor, const CRect& /*rectGCBounds*/, int coverFlag,
                                             int fillOnUnlock, int posZ, uint8_t transparency, CGameSprite* sprite) {
    // The view is used without further checks in DrawPass, so a null one has to stop here.
    if (view == nullptr) return;
    // The flags are built once and shared by both passes, so ground and monster always agree on
    // mirroring and transparency.
    uint32_t flags = renderFlags | FLAG_SHADOWED;
    if (IsMirroring()) flags |= CVantorix::MIRROR_FX;
    if (transparency != 0)
        flags |= CVantorix::FXPREP_COPYFROMBACK | FLAG_TRANSLUCENT;
    else
        flags |= CVantorix::FXPREP_CLEARFILL | FLAG_OPAQUE;
    // A failed lock of the ground still draws the monster.
    DrawPass(view, m_currentGroundVidCell, ptPos, flags, tintColor, coverFlag, fillOnUnlock, posZ, transparency, sprite,
             false);
    // Drawn second so that the monster appears on top of the ground. Each pass prepares and locks
    // its own rectangle, which is why one can fail without the other.
    DrawPass(view, m_currentVidCell, ptPos, flags, tintColor, coverFlag, fillOnUnlock, posZ, transparency, sprite,
             true);
}
