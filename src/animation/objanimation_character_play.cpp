// The paper-doll character in play: the files, group and start frame of each sequence, facings,
// frame stepping of the body and its layers, colours per layer, the armour and walking sounds, the
// frame's rectangles and the drawing of the layers in the order the facing asks.
#include "animation/objanimationcharacter.h"
#include "animation/objanimationcolour.h"

#include <algorithm>
#include <cstring>

#include "animation/objanimation_sequences.h"
#include "area/vantorix.h"
#include "game/vangame.h"
#include "video/draw.h"

namespace {

constexpr uint32_t FLAG_BRIGHTEST = 0x8;
constexpr uint32_t FLAG_MULTIPLY = 0x2200;
constexpr uint32_t FLAG_SHADOWED = 0x4;
constexpr uint32_t FLAG_TRANSLUCENT = 0x6;
// Both head turn limits are compared with a 15-bit draw. Above 19660 lie 13107 of 32768 values,
// about 40 percent; above 30310 lie 2457, about 7.5 percent.
constexpr int HEAD_TURN_OTHER = 19660;
constexpr int HEAD_TURN_THIRD = 30310;

using C = CGameAnimationTypeCharacter;

// The mask keeps the draw in 0 to 32767, which (n * Random()) >> 15 relies on to land in 0 to n -
// 1.
int Random() { return C::RANDOM() & 0x7FFF; }

// Which cells a sequence puts the layers on.
enum class Files { KEEP, GENERAL, CASTING, ATTACK1, ATTACK2, ATTACK3 };

const char* const TERRAIN_SOUNDS[16] = {nullptr, "WAL_04", "WAL_MT", "WAL_02", "WAL_05", "WAL_06", "WAL_01", "WAL_03",
                                        nullptr, "WAL_02", nullptr,  "WAL_01", nullptr,  nullptr,  nullptr,  "WAL_04"};

// The name cut to six characters and, with variants, a random letter after it (none for the
// last variant, nor for a name too short to take one).
const char* VariantName(char* out, const char* name, int variants) {
    std::memset(out, 0, CGameAnimationType::SOUND_NAME_SIZE);
    std::memcpy(out, name, strnlen(name, 6));
    // With 4 variants a draw of 10000 gives 40000 >> 15 = 1, so WAL_04 becomes WAL_04b; k = 3
    // leaves the bare name.
    const int k = (variants * Random()) >> 15;
    if (std::strlen(out) == 6 && k < variants - 1) out[6] = static_cast<char>('a' + k);
    return out;
}

} // namespace

// Works in three stages: the switch picks files and BAM group, the layers' chosen cells are
// pointed at those files, and ChangeDirection makes them the drawn ones before the start frame is
// set. The return value is the sequence recorded, which can differ from the one asked for: slash,
// backslash and jab come back as SEQ_ATTACK, SEQ_EMERGE and SEQ_HIDE as SEQ_READY.
int16_t CGameAnimationTypeCharacter::SetSequence(int16_t sequence) {
    m_bRenderWeapons = 1;
    m_bRenderHelmet = 1;
    Files files = Files::KEEP;
    uint16_t group = m_currentBamSequence;
    char digit = 0;
    bool general = false; // the sequence names a split general file
    int16_t shown = sequence;
    bool randomStart = false;
    bool shieldFollows = true;
    // One half of the test for a random start. The group number alone would not tell whether the
    // same animation is playing, since the casting file uses group numbers of its own.
    const bool wasGeneral = m_currentVidCellBase == &m_g1VidCellBase;
    switch (sequence) {
    case SEQ_ATTACK:
    case SEQ_ATTACK_SLASH:
        files = Files::ATTACK1;
        group = SEQ_ATTACK_BAM;
        shown = SEQ_ATTACK;
        break;
    case SEQ_ATTACK_BACKSLASH:
        files = Files::ATTACK2;
        group = SEQ_ATTACK_BAM;
        shown = SEQ_ATTACK;
        break;
    case SEQ_ATTACK_JAB:
        files = Files::ATTACK3;
        group = SEQ_ATTACK_BAM;
        shown = SEQ_ATTACK;
        break;
    case SEQ_SHOOT:
        files = Files::ATTACK1;
        group = SEQ_SHOOT_BAM;
        break;
    case SEQ_AWAKE:
        files = Files::GENERAL;
        group = SEQ_AWAKE_BAM;
        digit = SEQ_AWAKE_SPLIT;
        general = true;
        break;
    case SEQ_CAST:
    case SEQ_CONJURE: {
        files = Files::CASTING;
        // k is 0 to 3, so SEQ_CAST lands on the odd groups 1, 3, 5, 7 and SEQ_CONJURE on the even
        // ones 0, 2, 4, 6. A draw of 20000 gives k = 2, hence group 5 or 4.
        const int k = Random() >> 13;
        group = static_cast<uint16_t>(sequence == SEQ_CAST ? 2 * k + 1 : 2 * k);
        m_bRenderWeapons = 0;
        break;
    }
    case SEQ_DAMAGE:
        files = Files::GENERAL;
        group = SEQ_DAMAGE_BAM;
        digit = SEQ_DAMAGE_SPLIT;
        general = true;
        break;
    case SEQ_DIE:
        files = Files::GENERAL;
        group = SEQ_DIE_BAM;
        digit = SEQ_DIE_SPLIT;
        general = true;
        break;
    case SEQ_HEAD_TURN: {
        files = Files::GENERAL;
        general = true;
        // The second draw is made only inside the first 40 percent, so the third turn comes up
        // about 3 times in 100 and the second about 37.
        if (Random() > HEAD_TURN_OTHER) {
            const bool third = Random() > HEAD_TURN_THIRD;
            group = third ? SEQ_HEADTURN3_BAM : SEQ_HEADTURN2_BAM;
            digit = third ? SEQ_HEADTURN3_SPLIT : SEQ_HEADTURN2_SPLIT;
        } else {
            // A random start applies only on entering the head turns from another file or group; a
            // turn that follows another begins at frame 0.
            randomStart =
                !wasGeneral || (m_currentBamSequence != SEQ_HEADTURN1_BAM &&
                                m_currentBamSequence != SEQ_HEADTURN2_BAM && m_currentBamSequence != SEQ_HEADTURN3_BAM);
            group = SEQ_HEADTURN1_BAM;
            digit = SEQ_HEADTURN1_SPLIT;
        }
        break;
    }
    case SEQ_READY:
    case SEQ_EMERGE:
    case SEQ_HIDE: {
        files = Files::GENERAL;
        general = true;
        const bool twoHanded = m_weaponAttackType == MELEE_2H_ATTACK;
        group = twoHanded ? SEQ_READY2H_BAM : SEQ_READY1H_BAM;
        digit = twoHanded ? SEQ_READY2H_SPLIT : SEQ_READY1H_SPLIT;
        shieldFollows = !twoHanded;
        randomStart = !wasGeneral || group != m_currentBamSequence;
        shown = SEQ_READY;
        break;
    }
    // Files stays KEEP here: only the body is moved to the general file, by hand, while weapon,
    // shield and helmet are switched off for drawing. The group and the split name therefore need
    // the extra SEQ_TWITCH tests further down.
    case SEQ_TWITCH:
        group = SEQ_TWITCH_BAM;
        digit = SEQ_TWITCH_SPLIT;
        general = true;
        m_currentVidCellBase = &m_g1VidCellBase;
        m_bRenderWeapons = 0;
        m_bRenderHelmet = 0;
        break;
    case SEQ_WALK:
        files = Files::GENERAL;
        group = SEQ_WALK_BAM;
        digit = SEQ_WALK_SPLIT;
        general = true;
        break;
    case SEQ_SLEEP:
        files = Files::GENERAL;
        group = SEQ_SLEEP_BAM;
        digit = SEQ_SLEEP_SPLIT;
        general = true;
        break;
    default: // above 16 (or below 0): the files and group stay
        break;
    }
    // Put the body and the drawn layers on their cells.
    if (files != Files::KEEP) {
        const Layer kinds[4] = {Layer::BODY, Layer::WEAPON, Layer::SHIELD, Layer::HELMET};
        for (Layer kind : kinds) {
            const CLayer layer = LayerOf(kind);
            if (kind != Layer::BODY && *layer.drawn == nullptr) continue;
            CVidCell* cell = nullptr;
            switch (files) {
            case Files::GENERAL:
                if (kind == Layer::SHIELD && !shieldFollows) continue;
                cell = layer.g1;
                break;
            case Files::CASTING:
                cell = layer.ca; // the weapon and shield have none and keep theirs
                break;
            case Files::ATTACK1:
                cell = layer.a1;
                break;
            case Files::ATTACK2:
                cell = layer.a3;
                break;
            default:
                cell = layer.a5;
                break;
            }
            if (cell != nullptr) *layer.chosen = cell;
        }
    }
    if (files != Files::KEEP || sequence == SEQ_TWITCH) m_currentBamSequence = group;
    // With split files the body's cell is renamed to match the group: m_resRef, one armour
    // character, G1 and the digit. For a m_resRef of ABCD, armour 2 and digit '1' that is
    // ABCD2G11; a digit of 0, the null character, adds nothing. The other layers keep their names.
    if (m_bSplitBams != 0 && (files != Files::KEEP || sequence == SEQ_TWITCH)) {
        const CString body = m_resRef + CString(m_armorCode, 1);
        if (general) {
            m_splitCode = digit;
            CString name = body + "G1";
            if (digit != 0) name += CString(digit, 1);
            m_g1VidCellBase.SetResRef(CResRef(name));
        } else if (files == Files::CASTING) {
            m_splitCode = 0;
            m_caVidCellBase.SetResRef(CResRef(body + "CA"));
        } else {
            m_splitCode = 0;
        }
    }
    // Has to follow the choice of cells and group and precede FrameSet: it copies the chosen cells
    // into the drawn pointers, carrying over the old frame, which the start frame then replaces.
    ChangeDirection(m_currentBamDirection);
    uint16_t start = 0;
    if (randomStart) {
        const int length = m_currentVidCell->GetSequenceLength(m_currentVidCell->m_currentSequence) & 0xFF;
        start = static_cast<uint16_t>((length * Random()) >> 15);
    }
    m_currentVidCell->FrameSet(start);
    if (m_bRenderWeapons != 0) {
        if (m_currentVidCellWeapon != nullptr) m_currentVidCellWeapon->FrameSet(start);
        if (m_currentVidCellShield != nullptr) m_currentVidCellShield->FrameSet(start);
    }
    if (m_bRenderHelmet != 0 && m_currentVidCellHelmet != nullptr) m_currentVidCellHelmet->FrameSet(start);
    // Awake alone is set one step early, so the next IncrementFrame lands on frame 0 and not on 1.
    if (shown == SEQ_AWAKE) DecrementFrame();
    m_currentSequence = shown;
    return shown;
}

// Turns the character without losing its place in the animation. The frame is read from the old
// cell first, as m_currentVidCell may be replaced by another file's cell, and is written back
// after SequenceSet. Direction 17 wraps to 1 through the mask. Both direction fields are set
// before Cycle(), which takes no argument and so works from the members.
void CGameAnimationTypeCharacter::ChangeDirection(int16_t direction) {
    const int16_t frame = m_currentVidCell->m_currentFrame;
    m_currentBamDirection = static_cast<int16_t>(direction & 0xF);
    m_currentDirection = m_currentBamDirection;
    const uint16_t cycle = Cycle();
    m_currentVidCell = m_currentVidCellBase;
    m_currentVidCell->SequenceSet(cycle);
    m_currentVidCell->m_currentFrame = frame;
    for (Layer kind : {Layer::WEAPON, Layer::SHIELD, Layer::HELMET}) {
        const CLayer layer = LayerOf(kind);
        if (*layer.drawn == nullptr) continue;
        *layer.drawn = *layer.chosen;
        (*layer.drawn)->SequenceSet(cycle);
        (*layer.drawn)->m_currentFrame = frame;
    }
}

// Only the body advances by its own sequence; the layers copy its index, so they cannot drift
// apart even if SetSequence left a hidden layer on another frame.
void CGameAnimationTypeCharacter::IncrementFrame() {
    m_currentVidCell->FrameAdvance();
    const int16_t frame = m_currentVidCell->m_currentFrame;
    for (CVidCell* cell : {m_currentVidCellWeapon, m_currentVidCellShield, m_currentVidCellHelmet})
        if (cell != nullptr) cell->m_currentFrame = frame;
}

void CGameAnimationTypeCharacter::DecrementFrame() {
    for (CVidCell* cell : {m_currentVidCell, m_currentVidCellWeapon, m_currentVidCellShield, m_currentVidCellHelmet}) {
        if (cell == nullptr) continue;
        // Stepped back from frame 0 the index stands before the first frame, as the 16-bit index
        // of the file does; the first IncrementFrame shows frame 0.
        cell->m_currentFrame = static_cast<int16_t>(cell->m_currentFrame - 1);
    }
}

bool CGameAnimationTypeCharacter::GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const {
    sequence = static_cast<int16_t>(m_currentVidCell->m_currentSequence);
    frame = m_currentVidCell->m_currentFrame;
    return true;
}

// -- Colours.

bool CGameAnimationTypeCharacter::ColourLayer(uint8_t range, CLayer& out) {
    // The high four bits of a range name the layer, the low four the colour within it. For an
    // empty weapon or shield, out is filled even though the result is false, so callers must go by
    // the result.
    switch (range & 0xF0) {
    case RANGE_BODY:
        out = LayerOf(Layer::BODY);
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

void CGameAnimationTypeCharacter::SetColorRange(int slot, uint8_t range) {
    // Without this check the cast to eight bits would fold slot 256 onto 0 and colour a range
    // nobody asked for.
    if (slot < 0 || slot > 0xFF) return;
    CLayer layer{};
    const auto r = static_cast<uint8_t>(slot);
    if (!ColourLayer(r, layer)) return;
    if ((r & 0xF0) == RANGE_BODY && m_bFalseColor == 0) return;
    const auto within = static_cast<uint16_t>(r & 0x0F);
    if (within >= COLOR_COUNT) return;
    CVidBitmap spare;
    layer.palette->SetRange(within, range, CVanGame::RangeGradients(spare));
}

void CGameAnimationTypeCharacter::SetColorRangeAll(uint8_t range) {
    for (uint8_t group : {RANGE_BODY, RANGE_WEAPON, RANGE_SHIELD, RANGE_HELMET})
        for (uint8_t r = 0; r < COLOR_COUNT; ++r)
            SetColorRange(group + r, range);
}

void CGameAnimationTypeCharacter::SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) {
    CLayer layer{};
    if (!ColourLayer(range, layer)) return;
    const auto r = static_cast<uint16_t>(range & 0x0F);
    const bool wholeBody = (range & 0xF0) == RANGE_BODY && m_bFalseColor == 0;
    // The effect goes on each file's cell, not just the one showing, so that it is still there
    // when SetSequence moves the layer to another file. Null entries are files the layer does not
    // have.
    for (CVidCell* cell : {layer.g1, layer.ca, layer.a1, layer.a3, layer.a5}) {
        if (cell != nullptr) animcolour::Apply(cell, !wholeBody, type, r, rgb, period);
    }
}

void CGameAnimationTypeCharacter::SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) {
    CGameAnimationTypeCharacter::ForPaperDollRanges(m_bFalseColor != 0,
                                                    [&](uint8_t range) { SetColorEffect(type, range, rgb, period); });
}

void CGameAnimationTypeCharacter::ClearColorEffects(uint8_t range) {
    const uint8_t group = range & 0xF0;
    CLayer layer{};
    // ColourLayer would refuse a weapon or shield layer with nothing drawn. This switch lets both
    // through, so an effect applied earlier is still removed after the drawn pointer has become
    // null.
    switch (group) {
    case RANGE_BODY:
        layer = LayerOf(Layer::BODY);
        break;
    case RANGE_WEAPON:
        layer = LayerOf(Layer::WEAPON); // empty or not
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
    for (CVidCell* cell : {layer.g1, layer.ca, layer.a1, layer.a3, layer.a5}) {
        if (cell != nullptr) animcolour::Clear(cell, group != RANGE_BODY || m_bFalseColor != 0, r);
    }
}

void CGameAnimationTypeCharacter::ClearColorEffectsAll() {
    // Each range's clearing touches that range of its own layer's cells alone, so the order of
    // the layers does not matter; an unequipped helmet clears nothing (ClearColorEffects).
    CGameAnimationTypeCharacter::ForPaperDollRanges(m_bFalseColor != 0,
                                                    [this](uint8_t range) { ClearColorEffects(range); });
}

// Expects a bare layer value such as RANGE_WEAPON; with a nonzero colour number in the low bits it
// matches no case. Null means there is no palette to change, so callers must test for it.
CVidPalette* CGameAnimationTypeCharacter::GetAnimationPalette(uint8_t layer) {
    switch (layer) {
    case RANGE_BODY:
        return m_bFalseColor != 0 ? &m_palette : nullptr;
    case RANGE_WEAPON:
        return m_currentVidCellWeapon != nullptr ? &m_paletteWeapon : nullptr;
    case RANGE_SHIELD:
        return m_currentVidCellShield != nullptr ? &m_paletteShield : nullptr;
    case RANGE_HELMET:
        return m_bEquipHelmet != 0 && m_currentVidCellHelmet != nullptr ? &m_paletteHelmet : nullptr;
    default:
        return nullptr;
    }
}

// -- Sounds.

const char* CGameAnimationTypeCharacter::GetSndArmor(char* out) const {
    // Ids whose third hex digit from the right is 2, such as 0x6210, make no armour sound, and out
    // is left untouched.
    if ((m_animationID & 0x0F00) == 0x200) return "";
    return ArmorSound(out, m_armorCode);
}

const char* CGameAnimationTypeCharacter::ArmorSound(char* out, char armorCode) {
    if (out == nullptr || armorCode == '1') return "";
    std::memset(out, 0, SOUND_NAME_SIZE);
    std::snprintf(out, SOUND_NAME_SIZE, "ARM_0%c", armorCode);
    const int k = (7 * Random()) >> 15;
    // k runs from 0 to 6: six letters a to f and, one time in seven, the bare name. The letter
    // overwrites the terminator snprintf put at index 6, so the zero after it comes from the
    // memset. Code '3' with k = 2 gives ARM_03c.
    if (k < 6) out[6] = static_cast<char>('a' + k);
    return out;
}

const char* CGameAnimationTypeCharacter::GetSndWalk(char* out, int16_t terrain) const {
    return PaperDollWalkSound(*this, out, terrain);
}

// Tries the sources in order: the animation's own walk name, then the fixed WAL_19 of id 0x6403,
// then the terrain table. A name of "*" or a m_walkRefCount of 0 falls through to the terrain. An
// empty string is returned for "-", but nullptr for a terrain without a sound.
const char* CGameAnimationTypeCharacter::PaperDollWalkSound(const CGameAnimationType& animation, char* out,
                                                            int16_t terrain) {
    if (out == nullptr) return nullptr;
    const CString& walk = animation.m_walkSound;
    if (strcmp(walk, "-") == 0) return "";
    if (!walk.IsEmpty() && strcmp(walk, "*") != 0 && animation.m_walkRefCount != 0)
        return VariantName(out, walk, animation.m_walkRefCount);
    if (walk.IsEmpty() && animation.m_animationID == 0x6403) return VariantName(out, "WAL_19", 5);
    if (terrain < 0 || terrain > 15 || TERRAIN_SOUNDS[terrain] == nullptr) return nullptr;
    return VariantName(out, TERRAIN_SOUNDS[terrain], 4);
}

// -- Rectangles and drawing.

void CGameAnimationTypeCharacter::CalculateFxRect(CRect& rectFx, CPoint& ptReference, int /*posZ*/) {
    // Layers that are switched off are passed as null so that they do not widen the rectangle.
    // Render goes by the same two flags; if the two disagreed, a layer could be drawn outside the
    // area set aside for it.
    ComposeFxRect(m_currentVidCell,
                  {m_bRenderWeapons != 0 ? m_currentVidCellWeapon : nullptr,
                   m_bRenderWeapons != 0 ? m_currentVidCellShield : nullptr,
                   m_bRenderHelmet != 0 ? m_currentVidCellHelmet : nullptr},
                  rectFx, ptReference);
    FinishFxRect(m_currentVidCell, rectFx, ptReference);
}

void CGameAnimationTypeCharacter::Render(CVantorix* view, CVidMode* /*mode*/, const CRect& rectFx, const CPoint& ptPos,
                                         const CPoint& ptReference, uint32_t renderFlags, uint32_t tintColor,
                                         const CRect& rectGCBounds, int coverFlag, int fillOnUnlock, int posZ,
                                         uint8_t transparency, CGameSprite* sprite) {
    if (view == nullptr) return;
    CRect rect = rectFx;
    CPoint reference = ptReference;
    const CPoint position(ptPos.x, ptPos.y + posZ);
    uint32_t flags = renderFlags;
    if (IsMirroring()) flags |= CVantorix::MIRROR_FX;
    if (m_brightest != 0) flags |= FLAG_BRIGHTEST;
    if (m_multiplyBlend != 0) flags |= FLAG_MULTIPLY;
    flags |= CVantorix::FXPREP_COPYFROMBACK;
    flags |= transparency != 0 ? FLAG_TRANSLUCENT : FLAG_SHADOWED;
    view->FXPrep(rect, flags, position, reference);
    if (!view->FXLock(rect, flags)) return;
    if (m_bNewPalette != 0) ApplyNewPalette(m_currentVidCell, m_newColours);
    CVidCell* weapon = m_bRenderWeapons != 0 ? m_currentVidCellWeapon : nullptr;
    CVidCell* shield = m_bRenderWeapons != 0 ? m_currentVidCellShield : nullptr;
    CVidCell* helmet = m_bRenderHelmet != 0 ? m_currentVidCellHelmet : nullptr;
    for (CVidCell* cell : {m_currentVidCell, helmet, shield, weapon})
        if (cell != nullptr) cell->SetTintColor(tintColor);
    // A weapon without a file of its own (a code the height has no pictures for) is not drawn.
    CVidCell* namedWeapon =
        weapon != nullptr && !CString(weapon->GetResRef().GetResRefStr()).IsEmpty() ? weapon : nullptr;
    // A mirrored facing is folded onto its counterpart, so the order needs only one side:
    // direction 13 becomes 3 and uses the same branch.
    const int f = IsMirroring() ? 16 - m_currentBamDirection : m_currentBamDirection;
    // Entries are painted first to last, so a later one covers an earlier one. For 0 to 2 the
    // weapon lies on top; for 3 to 7 it goes behind the body, or on top with m_bWeaponLeftHand;
    // from 8 on it is lowest and the helmet goes over the shield. Null slots are skipped.
    CVidCell* order[5] = {};
    if (f <= 2) {
        order[0] = m_currentVidCell;
        order[1] = helmet;
        order[2] = shield;
        order[3] = namedWeapon;
    } else if (f <= 7) {
        order[0] = m_bWeaponLeftHand == 0 ? namedWeapon : nullptr;
        order[1] = m_currentVidCell;
        order[2] = helmet;
        order[3] = shield;
        order[4] = m_bWeaponLeftHand != 0 ? weapon : nullptr;
    } else {
        order[0] = namedWeapon;
        order[1] = m_currentVidCell;
        order[2] = shield;
        order[3] = helmet;
    }
    for (CVidCell* cell : order)
        if (cell != nullptr) view->FXRender(cell, reference.x, reference.y, flags, transparency);
    CRect bounds = rectGCBounds;
    // The clipping call receives the ground point and posZ separately, so posZ comes off the
    // bounds again: with posZ = -20 a top of 80 becomes 100.
    bounds.top -= posZ;
    bounds.bottom -= posZ;
    view->FXRenderClippingPolys(ptPos.x, ptPos.y, posZ, reference, bounds, static_cast<uint8_t>(coverFlag), flags);
    FinishFxDraw(view, rect, position, reference, flags, fillOnUnlock, sprite);
}

bool CGameAnimationTypeCharacter::GetCurrentResRef(CString& body, CString& weapon, CString& shield,
                                                   CString& helmet) const {
    // Names come from the cells now set, whether or not m_bRenderWeapons and m_bRenderHelmet let
    // them be drawn; a missing layer gives an empty string.
    auto name = [](const CVidCell* cell) {
        return cell != nullptr ? CString(cell->GetResRef().GetResRefStr()) : CString();
    };
    body = name(m_currentVidCell);
    weapon = name(m_currentVidCellWeapon);
    shield = name(m_currentVidCellShield);
    helmet = name(m_currentVidCellHelmet);
    return true;
}
