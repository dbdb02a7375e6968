// The paper doll of the older layout in play: the group and start frame of each sequence, facings
// from east files or mirroring, frame stepping of the body, shadow and layers, colours per layer,
// the frame's rectangle, the drawing of the shadow and the layers in the order the facing asks,
// and the armour and walking sounds (the newer paper doll's rule).
#include <algorithm>
#include <cstring>

#include "animation/objanimation_sequences.h"
#include "animation/objanimationcharacter.h"
#include "animation/objanimationcharacterold.h"
#include "animation/objanimationcolour.h"
#include "area/vantorix.h"
#include "game/vangame.h"

namespace {

// Render sets the first flag on each draw and adds the second only when the transparency is not
// zero.
constexpr uint32_t FLAG_SHADOWED = 0x4;
constexpr uint32_t FLAG_TRANSLUCENT = 0x2;

// Both paper dolls draw their random numbers from one source.
int Random() { return CGameAnimationTypeCharacter::RANDOM() & 0x7FFF; }

} // namespace

// The facing equal to m_extendDirection still counts as unmirrored. ChangeDirection picks the
// cycle with the same comparison, so the two must change together or the flip in Render will not
// match the cycle shown.
bool CGameAnimationTypeCharacterOld::IsMirroring() const {
    return MIRROR_BAM != 0 && m_currentBamDirection > static_cast<int16_t>(m_extendDirection);
}

// The G1 files also serve other sequences, so there the cycle group has to be checked as well.
// Among the groups chosen here, W2 is reached only by walking at an odd facing, so that base alone
// is enough.
bool CGameAnimationTypeCharacterOld::Walking() const {
    return (m_currentVidCellBase == &m_g1VidCellBase && m_currentBamSequence == SEQ_WALK_BAM) ||
           m_currentVidCellBase == &m_w2VidCellBase;
}

// Changes only which files a layer will take its cells from. The cells being drawn stay the same
// until ChangeDirection picks them again, so each move has to be followed by that call.
void CGameAnimationTypeCharacterOld::MoveTo(Layer kind, Group group) {
    const CLayer layer = LayerOf(kind);
    if (layer.base[group] == nullptr) return; // the weapon and shield have no casting files
    *layer.chosenBase = layer.base[group];
    *layer.chosenExtend = layer.extend[group];
}

// The work runs in a fixed order: choose the files and the cycle group, let ChangeDirection select
// the cells and cycle, then set the start frame. The value stored and returned can differ from the
// request: hiding and emerging report SEQ_READY, and the three attack swings report SEQ_ATTACK.
int16_t CGameAnimationTypeCharacterOld::SetSequence(int16_t sequence) {
    m_bRenderWeapons = 1;
    m_bRenderHelmet = 1;
    // Rounds an odd facing down to the even one below it, for example 5 to 4. Only walking puts
    // the exact facing back.
    int16_t facing = static_cast<int16_t>(m_currentBamDirection & ~1);
    uint16_t group = m_currentBamSequence;
    int16_t shown = sequence;
    bool randomStart = false;
    // Has to be read before any move, because moving the body to another group changes the base
    // compared here.
    const bool wasGeneral = m_currentVidCellBase == &m_g1VidCellBase;
    // Moves the body, the shadow and the present layers to a group (the shield only when asked).
    auto moveAll = [this](Group to, bool shield) {
        MoveTo(Layer::BODY, to);
        MoveTo(Layer::SHADOW, to);
        if (Present(Layer::WEAPON)) MoveTo(Layer::WEAPON, to);
        if (shield && Present(Layer::SHIELD)) MoveTo(Layer::SHIELD, to);
        if (Present(Layer::HELMET)) MoveTo(Layer::HELMET, to);
    };
    auto moveBodyAndShadow = [this](Group to) {
        MoveTo(Layer::BODY, to);
        MoveTo(Layer::SHADOW, to);
    };
    switch (sequence) {
    // Shares the dying cycle with SEQ_DIE; the step back at the end of this method is what sets it
    // apart.
    case SEQ_AWAKE:
        moveBodyAndShadow(G1);
        group = SEQ_DIE1_BAM;
        m_bRenderWeapons = m_bRenderHelmet = 0;
        break;
    case SEQ_CAST:
    case SEQ_CONJURE: {
        moveBodyAndShadow(CA);
        if (Present(Layer::HELMET)) MoveTo(Layer::HELMET, CA);
        // The random number has 15 bits, so the shift leaves 0 to 3. Casting then takes the odd
        // groups 1, 3, 5 and 7, and conjuring the even groups 0, 2, 4 and 6. With r = 2, casting
        // uses group 5 and conjuring group 4.
        const int r = Random() >> 13;
        group = static_cast<uint16_t>(sequence == SEQ_CAST ? 2 * r + 1 : 2 * r);
        m_bRenderWeapons = 0;
        break;
    }
    case SEQ_DAMAGE:
        moveAll(G1, true);
        group = SEQ_DAMAGE_BAM;
        break;
    case SEQ_DIE:
    case SEQ_SLEEP:
        moveBodyAndShadow(G1);
        group = SEQ_DIE1_BAM;
        m_bRenderWeapons = m_bRenderHelmet = 0;
        break;
    case SEQ_HEAD_TURN:
        // A fresh head turn starts at a random frame, while asking again during one restarts it at
        // frame 0. The test must come before moveAll and before the group is stored.
        randomStart = !(m_currentBamSequence == SEQ_HEAD_TURN_BAM && wasGeneral);
        moveAll(G1, true);
        group = SEQ_HEAD_TURN_BAM;
        break;
    case SEQ_READY:
    case SEQ_EMERGE:
    case SEQ_HIDE: {
        const bool twoHanded = (m_weaponAttackType & MELEE_2H_MASK) != 0;
        group = twoHanded ? SEQ_READY2H_BAM : SEQ_READY1H_BAM;
        // The current group is still the old one here, so a change between the one-handed and
        // two-handed stance counts as a fresh entry and gets a random start.
        randomStart = !(m_currentBamSequence == group && wasGeneral);
        moveAll(G1, !twoHanded);
        shown = SEQ_READY;
        break;
    }
    case SEQ_SHOOT:
        moveAll(A1, true);
        group = m_weaponAttackType == RANGE_SLING ? SEQ_SHOOT_SLING_BAM : SEQ_SHOOT_BAM;
        break;
    case SEQ_TWITCH:
        moveBodyAndShadow(G1);
        group = SEQ_DIE2_BAM;
        m_bRenderWeapons = m_bRenderHelmet = 0;
        break;
    case SEQ_WALK:
        // Walking() looks at this base, so it must be set before ChangeDirection runs. That call
        // then sees a walk and moves the body, shadow and present layers to G1 or W2 by facing.
        // Coming from attack files without this line, the walk would not be recognised and the
        // layers would stay in those files.
        m_currentVidCellBase = &m_g1VidCellBase;
        group = SEQ_WALK_BAM;
        facing = m_currentBamDirection;
        break;
    case SEQ_ATTACK_SLASH:
    case SEQ_ATTACK_BACKSLASH:
    case SEQ_ATTACK_JAB:
        // The swing decides the files, A1, A3 or A5, while the cycle group is the same for all
        // three. A later plain SEQ_ATTACK falls to the default case and so keeps the swing chosen
        // here.
        moveAll(sequence == SEQ_ATTACK_SLASH ? A1 : sequence == SEQ_ATTACK_BACKSLASH ? A3 : A5, true);
        group = SEQ_ATTACK_BAM;
        shown = SEQ_ATTACK;
        break;
    default: // SEQ_ATTACK and anything outside 1..16: the files and group stay
        break;
    }
    // Must be stored before ChangeDirection, which computes the cycle from it and reads it through
    // Walking().
    m_currentBamSequence = group;
    ChangeDirection(facing);
    uint16_t start = 0;
    if (randomStart) {
        // Needs the cycle ChangeDirection has just selected. Scaling by a number below 32768 keeps
        // the start under the length: with 10 frames, 16384 gives frame 5 and the largest value,
        // 32767, gives 9. The layers share this one start so that they move together.
        const int length = m_currentVidCell->GetSequenceLength(m_currentVidCell->m_currentSequence);
        start = static_cast<uint16_t>((length * Random()) >> 15);
    }
    m_currentVidCell->FrameSet(start);
    m_currentVidCellShadow->FrameSet(start);
    if (m_bRenderWeapons != 0) {
        if (m_currentVidCellWeapon != nullptr) m_currentVidCellWeapon->FrameSet(start);
        if (m_currentVidCellShield != nullptr) m_currentVidCellShield->FrameSet(start);
    }
    if (m_bRenderHelmet != 0 && m_currentVidCellHelmet != nullptr) m_currentVidCellHelmet->FrameSet(start);
    // The awakening plays the dying cycle backwards from its end.
    if (sequence == SEQ_AWAKE) DecrementFrame();
    m_currentSequence = shown;
    return shown;
}

// Swaps the cells and cycle but carries the body's frame number over, so a turn in the middle of a
// movement does not restart it. The frame is read first because the current cell may be replaced
// below. The mask wraps the facing into 0 to 15, so 16 becomes 0.
void CGameAnimationTypeCharacterOld::ChangeDirection(int16_t direction) {
    const int16_t frame = m_currentVidCell->m_currentFrame;
    const int16_t facing = static_cast<int16_t>(direction & 0xF);
    m_currentBamDirection = facing;
    m_currentDirection = facing;
    if (Walking()) {
        // The walk is split over two sets of files: even facings are in G1 and odd ones in W2.
        // Each turn while walking can therefore change files, not just cycles.
        const Group to = (facing & 1) != 0 ? W2 : G1;
        MoveTo(Layer::BODY, to);
        MoveTo(Layer::SHADOW, to);
        for (Layer kind : {Layer::WEAPON, Layer::SHIELD, Layer::HELMET})
            if (Present(kind)) MoveTo(kind, to);
    }
    const bool east = facing > static_cast<int16_t>(m_extendDirection);
    // Off the walk, 17 makes an odd facing mirror like the even one below it: 11 gives (17 - 11) /
    // 2 = 3, the same as 10. On the walk, odd facings have their own files, so 11 must mirror 5:
    // (16 - 11) / 2 = 2, which equals 5 / 2.
    const int k = Walking() ? 16 : 17;
    // A group holds eight cycles and two neighbouring facings share an index. Group 3 at facing 10
    // gives 24 + 5 = 29.
    const auto plainCycle = static_cast<uint16_t>(8 * m_currentBamSequence + facing / 2);
    const auto cycle =
        static_cast<uint16_t>(MIRROR_BAM != 0 && east ? 8 * m_currentBamSequence + (k - facing) / 2 : plainCycle);
    for (Layer kind : {Layer::BODY, Layer::WEAPON, Layer::SHIELD, Layer::HELMET}) {
        if (!Present(kind)) continue;
        const CLayer layer = LayerOf(kind);
        *layer.current = MIRROR_BAM == 0 && east ? *layer.chosenExtend : *layer.chosenBase;
        (*layer.current)->SequenceSet(cycle);
        (*layer.current)->m_currentFrame = frame;
    }
    // The shadow has east files in both modes ("X" under mirroring) and is never mirrored.
    m_currentVidCellShadow = east ? m_currentVidCellShadowExtend : m_currentVidCellShadowBase;
    // Uses the plain cycle even when the other layers use a mirrored one: off the walk, facing 12
    // gives the shadow index 6 and the body index 2.
    m_currentVidCellShadow->SequenceSet(plainCycle);
    m_currentVidCellShadow->m_currentFrame = frame;
}

// Layers hidden by the render flags are stepped too, so they advance along with the body.
void CGameAnimationTypeCharacterOld::IncrementFrame() {
    for (CVidCell* cell : {m_currentVidCell, m_currentVidCellShadow, m_currentVidCellWeapon, m_currentVidCellShield,
                           m_currentVidCellHelmet})
        if (cell != nullptr) cell->FrameAdvance();
}

// Stepping back from frame 0 leaves -1, which the next step back wraps. SetSequence uses this to
// start the awakening before the first frame.
void CGameAnimationTypeCharacterOld::DecrementFrame() {
    for (CVidCell* cell : {m_currentVidCell, m_currentVidCellShadow, m_currentVidCellWeapon, m_currentVidCellShield,
                           m_currentVidCellHelmet}) {
        if (cell == nullptr) continue;
        // A cell already stepped back before its first frame wraps into its cycle first.
        BringFrameIntoCycle(cell);
        cell->m_currentFrame = static_cast<int16_t>(cell->m_currentFrame - 1);
    }
}

// The sequence given back is the body's cycle number, with the facing already in it, not one of
// the SEQ_ values SetSequence takes.
bool CGameAnimationTypeCharacterOld::GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const {
    sequence = static_cast<int16_t>(m_currentVidCell->m_currentSequence);
    frame = m_currentVidCell->m_currentFrame;
    return true;
}

// -- Colours.

bool CGameAnimationTypeCharacterOld::ColourLayer(uint8_t range, CLayer& out, bool& body) {
    body = false;
    // The high four bits name the layer, and the low four bits are left for the callers to use as
    // the colour within it.
    switch (range & 0xF0) {
    case RANGE_BODY:
        out = LayerOf(Layer::BODY);
        body = true;
        return true;
    case RANGE_WEAPON:
        out = LayerOf(Layer::WEAPON);
        return m_currentVidCellWeapon != nullptr;
    case RANGE_SHIELD:
        out = LayerOf(Layer::SHIELD);
        return m_currentVidCellShield != nullptr;
    case RANGE_HELMET:
        out = LayerOf(Layer::HELMET);
        return m_bEquipHelmet != 0 && m_currentVidCellHelmet != nullptr;
    default:
        return false;
    }
}

void CGameAnimationTypeCharacterOld::SetColorRange(int slot, uint8_t range) {
    // Without this check the cast below would fold a larger slot onto a valid one, for example
    // 0x110 onto 0x10.
    if (slot < 0 || slot > 0xFF) return;
    const auto r = static_cast<uint8_t>(slot);
    CLayer layer{};
    bool body = false;
    if (!ColourLayer(r, layer, body)) return;
    // The body takes palette ranges only when false colour is on; the other layers do not depend
    // on it.
    if (body && m_bFalseColor == 0) return;
    const auto within = static_cast<uint16_t>(r & 0x0F);
    if (within >= COLOR_COUNT) return;
    CVidBitmap spare;
    layer.palette->SetRange(within, range, CVanGame::RangeGradients(spare));
}

// Tries each slot of the four layers and relies on SetColorRange to drop those of missing layers
// or of a body without false colour.
void CGameAnimationTypeCharacterOld::SetColorRangeAll(uint8_t range) {
    for (uint8_t group : {RANGE_BODY, RANGE_WEAPON, RANGE_SHIELD, RANGE_HELMET})
        for (uint8_t r = 0; r < COLOR_COUNT; ++r)
            SetColorRange(group + r, range);
}

void CGameAnimationTypeCharacterOld::SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) {
    CLayer layer{};
    bool body = false;
    if (!ColourLayer(range, layer, body)) return;
    const auto r = static_cast<uint16_t>(range & 0x0F);
    // A body without false colour is not treated by range, so the effect is applied with the range
    // switch off.
    const bool wholeBody = body && m_bFalseColor == 0;
    // The effect goes to the layer's cells across its file groups, not just the one showing, so it
    // is still there after SetSequence or a turn changes files.
    CVidCell* cells[2 * GROUPS];
    const int count = ColourCells(layer, cells);
    for (int i = 0; i < count; ++i)
        animcolour::Apply(cells[i], !wholeBody, type, r, rgb, period);
}

void CGameAnimationTypeCharacterOld::SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) {
    CGameAnimationTypeCharacter::ForPaperDollRanges(m_bFalseColor != 0,
                                                    [&](uint8_t range) { SetColorEffect(type, range, rgb, period); });
}

void CGameAnimationTypeCharacterOld::ClearColorEffects(uint8_t range) {
    const uint8_t group = range & 0xF0;
    CLayer layer{};
    // ColourLayer is not used here because it refuses a weapon or shield with no current cell,
    // whose files still have to be cleared.
    switch (group) {
    case RANGE_BODY:
        layer = LayerOf(Layer::BODY);
        break;
    case RANGE_WEAPON:
        layer = LayerOf(Layer::WEAPON); // present or not
        break;
    case RANGE_SHIELD:
        layer = LayerOf(Layer::SHIELD);
        break;
    case RANGE_HELMET:
        if (m_bEquipHelmet == 0) return;
        layer = LayerOf(Layer::HELMET);
        break;
    default:
        return;
    }
    const auto r = static_cast<uint16_t>(range & 0x0F);
    // Must match the test in SetColorEffect, so that an effect is removed in the same way it was
    // applied.
    const bool wholeBody = group == RANGE_BODY && m_bFalseColor == 0;
    CVidCell* cells[2 * GROUPS];
    const int count = ColourCells(layer, cells);
    for (int i = 0; i < count; ++i)
        animcolour::Clear(cells[i], !wholeBody, r);
}

void CGameAnimationTypeCharacterOld::ClearColorEffectsAll() {
    // Each range's clearing touches that range of its own layer's cells alone, so the order of
    // the layers does not matter; an unequipped helmet clears nothing (ClearColorEffects).
    CGameAnimationTypeCharacter::ForPaperDollRanges(m_bFalseColor != 0,
                                                    [this](uint8_t range) { ClearColorEffects(range); });
}

// -- Sounds.

const char* CGameAnimationTypeCharacterOld::GetSndArmor(char* out) const {
    return CGameAnimationTypeCharacter::ArmorSound(out, m_armorCode);
}

const char* CGameAnimationTypeCharacterOld::GetSndWalk(char* out, int16_t terrain) const {
    return CGameAnimationTypeCharacter::PaperDollWalkSound(*this, out, terrain);
}

// -- Rectangles and drawing.

void CGameAnimationTypeCharacterOld::CalculateFxRect(CRect& rectFx, CPoint& ptReference, int /*posZ*/) {
    // Hidden layers are passed as null so that they do not enlarge the rectangle. The choice
    // follows the same flags as Render, and the two must agree for the rectangle to fit what is
    // drawn.
    ComposeFxRect(m_currentVidCell,
                  {m_currentVidCellShadow, m_bRenderWeapons != 0 ? m_currentVidCellWeapon : nullptr,
                   m_bRenderWeapons != 0 ? m_currentVidCellShield : nullptr,
                   m_bRenderHelmet != 0 ? m_currentVidCellHelmet : nullptr},
                  rectFx, ptReference);
    FinishFxRect(m_currentVidCell, rectFx, ptReference);
}

void CGameAnimationTypeCharacterOld::Render(CVantorix* view, CVidMode* /*mode*/, const CRect& rectFx,
                                            const CPoint& ptPos, const CPoint& ptReference, uint32_t renderFlags,
                                            uint32_t tintColor, const CRect& rectGCBounds, int coverFlag,
                                            int fillOnUnlock, int posZ, uint8_t transparency, CGameSprite* sprite) {
    if (view == nullptr) return;
    CRect rect = rectFx;
    CPoint reference = ptReference;
    // The height is added to y here and subtracted from the clipping bounds further down. With
    // posZ = -20, a y of 200 becomes 180 and a bounds top of 300 becomes 320.
    const CPoint position(ptPos.x, ptPos.y + posZ);
    uint32_t flags = renderFlags | CVantorix::FXPREP_COPYFROMBACK | FLAG_SHADOWED;
    if (transparency != 0) flags |= FLAG_TRANSLUCENT;
    if (IsMirroring()) flags |= CVantorix::MIRROR_FX;
    view->FXPrep(rect, flags, position, reference);
    // Nothing has been drawn or recoloured yet at this point, so a failed lock just leaves,
    // without the closing FinishFxDraw.
    if (!view->FXLock(rect, flags)) return;
    if (m_bNewPalette != 0) ApplyNewPalette(m_currentVidCell, m_newColours);
    CVidCell* weapon = m_bRenderWeapons != 0 ? m_currentVidCellWeapon : nullptr;
    CVidCell* shield = m_bRenderWeapons != 0 ? m_currentVidCellShield : nullptr;
    CVidCell* helmet = m_bRenderHelmet != 0 ? m_currentVidCellHelmet : nullptr;
    CVidCell* body = m_currentVidCell;
    for (CVidCell* cell : {body, m_currentVidCellShadow, helmet, shield, weapon})
        if (cell != nullptr) cell->SetTintColor(tintColor);
    // Drawn first so that the body and layers cover it, and with 0 in place of the character's
    // transparency.
    view->FXRender(m_currentVidCellShadow, reference.x, reference.y, flags, 0);
    // At most one of these two is set, so the orders below can name both and the weapon is still
    // drawn once.
    CVidCell* leftWeapon = m_bWeaponLeftHand != 0 ? weapon : nullptr;
    CVidCell* rightWeapon = m_bWeaponLeftHand == 0 ? weapon : nullptr;
    // A mirrored facing is turned back into the one whose picture is used, for example 12 into 4,
    // because the overlap of the layers belongs to that picture.
    const int f = IsMirroring() ? 16 - m_currentBamDirection : m_currentBamDirection;
    // Entries an order does not fill stay null and are skipped, as are missing or hidden layers.
    CVidCell* order[5] = {};
    if (f >= 0 && f <= 2) {
        order[0] = body, order[1] = helmet, order[2] = shield, order[3] = weapon;
    } else if (f >= 3 && f <= 7) {
        order[0] = rightWeapon, order[1] = body, order[2] = helmet, order[3] = shield, order[4] = leftWeapon;
    } else if (f == 8) {
        order[0] = shield, order[1] = weapon, order[2] = body, order[3] = helmet;
    } else if (f >= 9 && f <= 15) {
        order[0] = shield, order[1] = leftWeapon, order[2] = body, order[3] = helmet, order[4] = rightWeapon;
    }
    for (CVidCell* cell : order)
        if (cell != nullptr) view->FXRender(cell, reference.x, reference.y, flags, transparency);
    CRect bounds = rectGCBounds;
    bounds.top -= posZ;
    bounds.bottom -= posZ;
    view->FXRenderClippingPolys(ptPos.x, ptPos.y, posZ, reference, bounds, static_cast<uint8_t>(coverFlag), flags);
    FinishFxDraw(view, rect, position, reference, flags, fillOnUnlock, sprite);
}

// A missing layer gives an empty name. The render flags are not consulted, so a layer hidden at
// the moment, such as the helmet while dying, still reports its file.
bool CGameAnimationTypeCharacterOld::GetCurrentResRef(CString& body, CString& weapon, CString& shield,
                                                      CString& helmet) const {
    auto name = [](const CVidCell* cell) {
        return cell != nullptr ? CString(cell->GetResRef().GetResRefStr()) : CString();
    };
    body = name(m_currentVidCell);
    weapon = name(m_currentVidCellWeapon);
    shield = name(m_currentVidCellShield);
    helmet = name(m_currentVidCellHelmet);
    return true;
}
