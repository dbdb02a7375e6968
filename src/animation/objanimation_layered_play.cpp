// The layered monsters in play: the file, cycle group and start frame of each sequence, the
// facings (east files, or the west mirrored), body and weapon stepped together, the colours of
// the two layers, the walking sounds, and body and weapon drawn in one pass in the order the
// facing and the hand give.
#include <cstdlib>
#include <cstring>

#include "animation/objanimation_sequences.h"
#include "animation/objanimationcolour.h"
#include "animation/objanimationlayered.h"
#include "area/vantorix.h"
#include "game/vangame.h"

namespace {

constexpr uint32_t FLAG_OPAQUE = 0x1;
constexpr uint32_t FLAG_TRANSLUCENT = 0x2;
constexpr uint32_t FLAG_SHADOWED = 0x4;
// The highest of the fifteen bits that SetSequence keeps from RANDOM(), used by both AttackGroup
// methods as a coin toss between two swing groups.
constexpr int RANDOM_SWING = 0x4000;

using L = CGameAnimationTypeMonsterLayered;
using P = CGameAnimationTypeMonsterLayeredSpell;

// KEEP leaves the current files and cycle group untouched; G1 and G2 both make SetSequence call
// ShowFiles.
enum class Files { KEEP, G1, G2 };

// What SetSequence needs to know about one sequence. A false weapon hides the weapon layer,
// randomStart asks for a random first frame, and shown replaces the requested sequence in what is
// stored and returned.
struct CSequenceRow {
    Files files;
    uint16_t group;
    bool weapon;
    bool randomStart;
    int16_t shown; // -1: the sequence itself
};

constexpr int16_t SAME = -1;

CSequenceRow LayeredRow(int16_t sequence) {
    switch (sequence) {
    case SEQ_AWAKE:
    case SEQ_DIE:
    case SEQ_SLEEP:
        return {Files::G1, L::SEQ_DIE1_BAM, false, false, SAME};
    case SEQ_CAST:
    case SEQ_CONJURE:
    case SEQ_READY:
        return {Files::G1, L::SEQ_READY2_BAM, true, true, SAME};
    // These two have no cycle of their own here: they play the ready stance and also report
    // SEQ_READY, so a caller that asks for SEQ_HIDE gets SEQ_READY back.
    case SEQ_EMERGE:
    case SEQ_HIDE:
        return {Files::G1, L::SEQ_READY2_BAM, true, true, SEQ_READY};
    case SEQ_DAMAGE:
        return {Files::G1, L::SEQ_DAMAGE_BAM, true, false, SAME};
    case SEQ_HEAD_TURN:
        return {Files::G1, L::SEQ_READY1_BAM, true, true, SAME};
    case SEQ_SHOOT:
        return {Files::G2, L::SEQ_ATTACK3_BAM, true, false, SAME};
    case SEQ_TWITCH:
        return {Files::G1, L::SEQ_DIE2_BAM, false, false, SAME};
    case SEQ_WALK:
        return {Files::G1, L::SEQ_MOVE_BAM, true, false, SAME};
    case SEQ_ATTACK_SLASH:
    case SEQ_ATTACK_BACKSLASH:
    case SEQ_ATTACK_JAB:
        // The 0 is never shown, because SetSequence replaces the group for every sequence that
        // IsSwing accepts. A swing added here must be added to IsSwing as well.
        return {Files::G2, 0, true, false, SEQ_ATTACK}; // the group: AttackGroup
    default: // SEQ_ATTACK and the values outside the table: only the frame goes back to 0
        return {Files::KEEP, 0, true, false, SAME};
    }
}

// The counterpart of LayeredRow for the spell family. The dual flag matters only to SEQ_SHOOT,
// which then falls back to the ready stance, since AttackGroup uses the shoot group as a second
// swing for such monsters.
CSequenceRow SpellRow(int16_t sequence, bool dual) {
    switch (sequence) {
    case SEQ_AWAKE:
    case SEQ_DIE:
    case SEQ_SLEEP:
        return {Files::G1, P::SEQ_DIE1_BAM, false, false, SAME};
    case SEQ_CAST:
        return {Files::G2, P::SEQ_CAST_BAM, true, false, SAME};
    case SEQ_CONJURE:
    case SEQ_READY:
        return {Files::G1, P::SEQ_READY2_BAM, true, true, SAME};
    case SEQ_SHOOT:
        if (!dual) return {Files::G2, P::SEQ_SHOOT_BAM, true, false, SAME};
        return {Files::G1, P::SEQ_READY2_BAM, true, true, SEQ_READY};
    case SEQ_EMERGE:
    case SEQ_HIDE:
        return {Files::G1, P::SEQ_READY2_BAM, true, true, SEQ_READY};
    case SEQ_DAMAGE:
        return {Files::G1, P::SEQ_DAMAGE_BAM, true, false, SAME};
    case SEQ_HEAD_TURN:
        return {Files::G1, P::SEQ_READY1_BAM, true, true, SAME};
    case SEQ_TWITCH:
        return {Files::G1, P::SEQ_DIE2_BAM, false, false, SAME};
    case SEQ_WALK:
        return {Files::G1, P::SEQ_MOVE_BAM, true, false, SAME};
    case SEQ_ATTACK_SLASH:
    case SEQ_ATTACK_BACKSLASH:
    case SEQ_ATTACK_JAB:
        return {Files::G2, 0, true, false, SEQ_ATTACK};
    default:
        return {Files::KEEP, 0, true, false, SAME};
    }
}

bool IsSwing(int16_t sequence) {
    return sequence == SEQ_ATTACK_SLASH || sequence == SEQ_ATTACK_BACKSLASH || sequence == SEQ_ATTACK_JAB;
}

} // namespace

// A second weapon overrides the kind of swing. Otherwise slash and backslash each have a fixed
// group, and only a jab draws a random number to pick one of those two.
uint16_t CGameAnimationTypeMonsterLayered::AttackGroup(int16_t sequence) const {
    if (m_bSecondWeapon != 0) return SEQ_ATTACK3_BAM;
    if (sequence == SEQ_ATTACK_SLASH) return SEQ_ATTACK1_BAM;
    if (sequence == SEQ_ATTACK_BACKSLASH) return SEQ_ATTACK2_BAM;
    return (RANDOM() & RANDOM_SWING) != 0 ? SEQ_ATTACK2_BAM : SEQ_ATTACK1_BAM;
}

// The kind of swing is ignored: without the dual attack there is one group, with it the coin toss
// picks between the attack and shoot groups.
uint16_t CGameAnimationTypeMonsterLayeredSpell::AttackGroup(int16_t /*sequence*/) const {
    if (m_bDualAttack == 0) return SEQ_ATTACK_BAM;
    return (RANDOM() & RANDOM_SWING) != 0 ? SEQ_ATTACK_BAM : SEQ_SHOOT_BAM;
}

// Only the base and extend pointers and the group change here. The cells being drawn stay the old
// ones until ChangeDirection picks them again, so a call to it has to follow.
void CGameAnimationTypeMonsterLayeredShared::ShowFiles(bool g1, uint16_t group) {
    m_currentVidCellBase = g1 ? &m_g1VidCellBase : &m_g2VidCellBase;
    m_currentVidCellExtend = g1 ? &m_g1VidCellExtend : &m_g2VidCellExtend;
    if (m_currentVidCellWeapon != nullptr) {
        m_currentVidCellWeaponBase = g1 ? &m_g1VidCellWeaponBase : &m_g2VidCellWeaponBase;
        m_currentVidCellWeaponExtend = g1 ? &m_g1VidCellWeaponExtend : &m_g2VidCellWeaponExtend;
    }
    m_currentBamSequence = group;
}

// Looks up the row, switches files, picks the facing again and then places the frame on both
// layers. The order matters: each step reads what the one before it has set. The result is the
// sequence really shown, which can differ from the one asked for.
int16_t CGameAnimationTypeMonsterLayeredShared::SetSequence(int16_t sequence) {
    m_bRenderWeapons = 1;
    const CSequenceRow row = m_spell ? SpellRow(sequence, DualAttack()) : LayeredRow(sequence);
    // Has to be worked out before ShowFiles overwrites the pointer and the group it compares.
    // Testing G1 alone is enough, as every row with a random start uses the G1 files.
    const bool alreadyThere =
        m_currentVidCellBase == &m_g1VidCellBase && row.files == Files::G1 && m_currentBamSequence == row.group;
    if (row.files != Files::KEEP)
        ShowFiles(row.files == Files::G1, IsSwing(sequence) ? AttackGroup(sequence) : row.group);
    if (!row.weapon) m_bRenderWeapons = 0;
    // The direction is unchanged, but this call moves m_currentVidCell to the new files and group;
    // without it the length below would be read from the old cell.
    ChangeDirection(m_currentBamDirection);
    uint16_t start = 0;
    // Going from one ready-type sequence to another in the same group skips the random start and
    // begins at frame 0.
    if (row.randomStart && !alreadyThere) {
        const int length = m_currentVidCell->GetSequenceLength(m_currentVidCell->m_currentSequence) & 0xFF;
        // Scales a 15-bit random number to 0..length-1. With length 10, a draw of 16384 gives
        // 163840 >> 15 = 5 and the highest draw, 32767, gives 9, so the length itself is never
        // reached.
        start = static_cast<uint16_t>((length * (RANDOM() & 0x7FFF)) >> 15);
    }
    m_currentVidCell->FrameSet(start);
    // The weapon takes the same start frame as the body; a second random draw would put the two
    // layers out of step.
    if (m_bRenderWeapons != 0 && m_currentVidCellWeapon != nullptr) m_currentVidCellWeapon->FrameSet(start);
    const int16_t shown = row.shown == SAME ? sequence : row.shown;
    // Awake shares its group with die and is entered from the far side: frame 0 steps back to -1,
    // which the next step back wraps into the cycle.
    if (shown == SEQ_AWAKE) DecrementFrame();
    m_currentSequence = shown;
    return shown;
}

// Wraps the direction into 0..15, so 17 becomes 1 and -1 becomes 15, and picks the cells for both
// layers from the current file pointers and group. Those must already be set, which is why
// SetSequence calls ShowFiles first.
void CGameAnimationTypeMonsterLayeredShared::ChangeDirection(int16_t direction) {
    m_currentBamDirection = static_cast<int16_t>(direction & 0xF);
    m_currentDirection = m_currentBamDirection;
    m_currentVidCell = TwoFileFacing(m_currentBamDirection, m_currentBamSequence, m_extendDirection, MIRROR_CONSTANT,
                                     m_currentVidCellBase, m_currentVidCellExtend);
    // A null weapon cell means that no weapon is held, and it stays null here. The same pointer is
    // both the cell to draw and the sign that there is one.
    if (m_currentVidCellWeapon != nullptr)
        m_currentVidCellWeapon =
            TwoFileFacing(m_currentBamDirection, m_currentBamSequence, m_extendDirection, MIRROR_CONSTANT,
                          m_currentVidCellWeaponBase, m_currentVidCellWeaponExtend);
}

void CGameAnimationTypeMonsterLayeredShared::IncrementFrame() {
    m_currentVidCell->FrameAdvance();
    // The weapon steps also while it is not drawn, so it stays with the body.
    if (m_currentVidCellWeapon != nullptr) m_currentVidCellWeapon->FrameAdvance();
}

void CGameAnimationTypeMonsterLayeredShared::DecrementFrame() {
    for (CVidCell* cell : {m_currentVidCell, m_currentVidCellWeapon}) {
        if (cell == nullptr) continue;
        // A cell already stepped back before its first frame wraps into its cycle first.
        BringFrameIntoCycle(cell);
        cell->m_currentFrame = static_cast<int16_t>(cell->m_currentFrame - 1);
    }
}

// -- Colours.

int CGameAnimationTypeMonsterLayeredShared::LayerCells(uint8_t range, CVidCell* (&cells)[4]) {
    // Ranges below RANGE_WEAPON belong to the body, those from there up to RANGE_SHIELD to the
    // weapon, and higher ones yield no cells. G1 and G2 are both listed, so a colour change holds
    // when the sequence switches files.
    const bool body = range < RANGE_WEAPON;
    if (!body && range >= RANGE_SHIELD) return 0;
    cells[0] = body ? &m_g1VidCellBase : &m_g1VidCellWeaponBase;
    cells[1] = body ? &m_g2VidCellBase : &m_g2VidCellWeaponBase;
    // With mirrored facings the extend cells are left out, and the last two entries keep the null
    // the caller gave them; callers must stop at the returned count.
    if (MIRROR_BAM != 0) return 2;
    cells[2] = body ? &m_g1VidCellExtend : &m_g1VidCellWeaponExtend;
    cells[3] = body ? &m_g2VidCellExtend : &m_g2VidCellWeaponExtend;
    return 4;
}

void CGameAnimationTypeMonsterLayeredShared::SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) {
    CVidCell* cells[4] = {};
    const int count = LayerCells(range, cells);
    // Weapon ranges are dropped while no weapon is held. ClearColorEffects makes no such test, so
    // effects can still be taken off the weapon cells after the weapon is gone.
    if (count == 0 || (range >= RANGE_WEAPON && m_currentVidCellWeapon == nullptr)) return;
    for (int i = 0; i < count; ++i)
        animcolour::Apply(cells[i], m_bFalseColor != 0, type, static_cast<uint16_t>(range & 0xF), rgb, period);
}

void CGameAnimationTypeMonsterLayeredShared::ClearColorEffects(uint8_t range) {
    CVidCell* cells[4] = {};
    const int count = LayerCells(range, cells);
    for (int i = 0; i < count; ++i)
        animcolour::Clear(cells[i], m_bFalseColor != 0, static_cast<uint16_t>(range & 0xF));
}

void CGameAnimationTypeMonsterLayeredShared::SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) {
    if (m_bFalseColor != 0) {
        // Body and weapon ranges are numbered alike, apart by RANGE_WEAPON, so one loop serves
        // both; SetColorEffect ignores the weapon half when no weapon is held.
        for (uint8_t r = 0; r < COLOR_COUNT; ++r) {
            SetColorEffect(type, r, rgb, period);
            SetColorEffect(type, static_cast<uint8_t>(RANGE_WEAPON + r), rgb, period);
        }
        return;
    }
    // Without the creature's colours the step is made once on each layer.
    SetColorEffect(type, RANGE_BODY, rgb, period);
    SetColorEffect(type, RANGE_WEAPON, rgb, period);
}

void CGameAnimationTypeMonsterLayeredShared::ClearColorEffectsAll() {
    if (m_bFalseColor != 0) {
        for (uint8_t r = 0; r < COLOR_COUNT; ++r) {
            ClearColorEffects(r);
            ClearColorEffects(static_cast<uint8_t>(RANGE_WEAPON + r));
        }
        return;
    }
    ClearColorEffects(RANGE_BODY);
    ClearColorEffects(RANGE_WEAPON);
}

void CGameAnimationTypeMonsterLayeredShared::SetColorRange(int slot, uint8_t range) {
    // Does nothing for monsters drawn without the creature's colours, nor for slots outside the
    // body and weapon ranges.
    if (m_bFalseColor == 0 || slot < 0 || slot >= RANGE_SHIELD) return;
    CVidBitmap spare;
    CVidBitmap& gradients = CVanGame::RangeGradients(spare);
    const auto r = static_cast<uint16_t>(slot & 0xF);
    if (slot < RANGE_WEAPON)
        m_palette.SetRange(r, range, gradients);
    else if (m_currentVidCellWeapon != nullptr)
        m_paletteWeapon.SetRange(r, range, gradients);
}

void CGameAnimationTypeMonsterLayeredShared::SetColorRangeAll(uint8_t range) {
    for (int r = 0; r < COLOR_COUNT; ++r) {
        SetColorRange(r, range);
        SetColorRange(RANGE_WEAPON + r, range);
    }
}

// -- Sounds.

const char* CGameAnimationTypeMonsterLayeredShared::GetSndWalk(char* out, int16_t terrain) const {
    // Use the returned pointer, not out: the silent cases return an empty literal and leave out
    // untouched.
    if (out == nullptr) return nullptr;
    if (!m_walkSound.IsEmpty()) {
        // "-" silences the walk; a bare "*" names no sound in these families either.
        if (strcmp(m_walkSound, "-") == 0 || strcmp(m_walkSound, "*") == 0) return "";
        if (m_walkRefCount == 0) {
            WalkVariant(out, m_walkSound, 0, 0);
            // Index 6 is the character right after a six-character stem such as WAL_28, so with no
            // variants counted the letter is always 'a'.
            out[6] = 'a';
            return out;
        }
        return WalkVariant(out, m_walkSound, m_walkRefCount, RANDOM());
    }
    // The third hex digit of the id selects the sound: an id ending in 0x200 gives 2, which below
    // means WAL_26 with two variants.
    const unsigned digit = (m_animationID & 0x0F00) >> 8;
    if (!m_spell) {
        static const char* const STEMS[] = {"WAL_28", "WAL_29", "WAL_26"};
        static const int VARIANTS[] = {4, 4, 2};
        // Guards both tables, which hold three entries each and must stay paired by index.
        if (digit >= 3) return "";
        return WalkVariant(out, STEMS[digit], VARIANTS[digit], RANDOM());
    }
    switch (digit) {
    case 0:
        return WalkVariant(out, "WAL_24", 4, RANDOM());
    case 1:
        return TerrainWalkSound(out, terrain, RANDOM());
    case 2:
    case 3:
        return WalkVariant(out, "WAL_30", 4, RANDOM());
    default:
        return "";
    }
}

// -- Rectangles and drawing.

void CGameAnimationTypeMonsterLayeredShared::CalculateFxRect(CRect& rectFx, CPoint& ptReference, int /*posZ*/) {
    // The same test as in Render, so that the rectangle takes in the weapon exactly when it is
    // drawn.
    CVidCell* weapon = m_bRenderWeapons != 0 ? m_currentVidCellWeapon : nullptr;
    ComposeFxRect(m_currentVidCell, {weapon}, rectFx, ptReference);
    FinishFxRect(m_currentVidCell, rectFx, ptReference);
}

void CGameAnimationTypeMonsterLayeredShared::Render(CVantorix* view, CVidMode* /*mode*/, const CRect& rectFx,
                                                    const CPoint& ptPos, const CPoint& ptReference,
                                                    uint32_t renderFlags, uint32_t tintColor, const CRect& rectGCBounds,
                                                    int coverFlag, int fillOnUnlock, int posZ, uint8_t transparency,
                                                    CGameSprite* sprite) {
    if (view == nullptr) return;
    CRect rect = rectFx;
    // The height is added to y: with y 300 and posZ -20 the drawing lands at 280.
    const CPoint position(ptPos.x, ptPos.y + posZ);
    const bool mirrored = IsMirroring();
    uint32_t flags = renderFlags;
    // Without mirroring the background is copied in for every draw; with it, only translucent
    // draws need that and the others start from a cleared surface.
    if (MIRROR_BAM == 0) {
        flags |= CVantorix::FXPREP_COPYFROMBACK | FLAG_SHADOWED;
        if (transparency != 0) flags |= FLAG_TRANSLUCENT;
    } else {
        if (mirrored) flags |= CVantorix::MIRROR_FX;
        if (transparency != 0)
            flags |= CVantorix::FXPREP_COPYFROMBACK | FLAG_TRANSLUCENT;
        else
            flags |= CVantorix::FXPREP_CLEARFILL | FLAG_OPAQUE;
    }
    view->FXPrep(rect, flags, position, ptReference);
    // When the lock fails nothing has been drawn, and the palette and tints are left as they were.
    if (!view->FXLock(rect, flags)) return;
    if (m_bNewPalette != 0) ApplyNewPalette(m_currentVidCell, m_newColours);
    CVidCell* weapon = m_bRenderWeapons != 0 ? m_currentVidCellWeapon : nullptr;
    // The caller's tint stays in the cells after the draw.
    m_currentVidCell->SetTintColor(tintColor);
    if (weapon != nullptr) weapon->SetTintColor(tintColor);
    const int f = m_currentBamDirection;
    // Folds a mirrored facing onto its unmirrored twin, so one set of limits serves both: 12
    // becomes 4, and the modulo keeps 0 at 0 instead of 16.
    const int k = mirrored ? (16 - f) % 16 : f;
    // The weapon goes behind the body on the far side of the hand that holds it.
    bool weaponFirst = false;
    // For 0 to 2 the weapon is always drawn last. In 3..7 a right-hand weapon goes first, at 8
    // either hand does, and from 9 on a left-hand one. Facing 12 with a right-hand weapon thus
    // draws it first when mirrored (k = 4) and last when not.
    if (k >= 3 && k <= 7)
        weaponFirst = m_bWeaponLeftHand == 0;
    else if (k == 8)
        weaponFirst = true;
    else if (k >= 9)
        weaponFirst = m_bWeaponLeftHand != 0;
    if (weapon != nullptr && weaponFirst) view->FXRender(weapon, ptReference.x, ptReference.y, flags, transparency);
    view->FXRender(m_currentVidCell, ptReference.x, ptReference.y, flags, transparency);
    if (weapon != nullptr && !weaponFirst) view->FXRender(weapon, ptReference.x, ptReference.y, flags, transparency);
    CRect bounds = rectGCBounds;
    // Takes the height back out of the bounds, since the clipping call gets ptPos without it and
    // posZ separately: a top of 100 with posZ -20 becomes 120.
    bounds.top -= posZ;
    bounds.bottom -= posZ;
    view->FXRenderClippingPolys(ptPos.x, ptPos.y, posZ, ptReference, bounds, static_cast<uint8_t>(coverFlag), flags);
    FinishFxDraw(view, rect, position, ptReference, flags, fillOnUnlock, sprite);
}
