// The one-file-per-action monsters in play: the action of each sequence, facings, frames, the
// weapon layer, colours, the effect rectangle and the drawing in facing order.
#include "animation/objanimationcolour.h"
#include "animation/objanimationkestrane.h"

#include "animation/objanimation_sequences.h"
#include "area/vantorix.h"

namespace {

// A mirrored facing f reads sequence ((17 - f) % 16) / 2 of the west file. With 17 instead of 16
// both facings of a pair share a sequence: 10 gives 7 / 2 = 3 and 11 gives 6 / 2 = 3, the same as
// facings 6 and 7.
constexpr int MIRROR_CONSTANT = 17;
constexpr uint32_t FLAG_OPAQUE = 0x1;
constexpr uint32_t FLAG_TRANSLUCENT = 0x2;
constexpr uint32_t FLAG_SHADOWED = 0x4;
constexpr uint32_t FLAG_BRIGHTEST = 0x8;
constexpr uint32_t FLAG_MULTIPLY = 0x2200;
constexpr uint32_t FLAG_TINTS = 0x30000;
// Used as a mask: the high four bits of a colour range select the layer and the low four bits are
// dropped.
constexpr uint8_t LAYER_OTHER = 0xF0;

} // namespace

// The result indexes WEAPON_ACTIONS and m_weaponVidCells alike, so both must keep the same order.
// Actions without a weapon file give -1, which callers must test before indexing.
int CGameAnimationTypeMonsterKestrane::WeaponIndex(int action) {
    for (int i = 0; i < WEAPON_COUNT; ++i)
        if (WEAPON_ACTIONS[i] == action) return i;
    return -1;
}

// Looks at the west cell's resource name alone; an empty name counts as no file, and SetSequence
// then picks a substitute.
bool CGameAnimationTypeMonsterKestrane::Bound(int action) const {
    return !CString(m_actionVidCells[action][0].GetResRef().GetResRefStr()).IsEmpty();
}

// The action is not stored; it is recovered by comparing the base pointer with the first cell of
// each pair. Code that points the base anywhere else gets SC as the answer.
int CGameAnimationTypeMonsterKestrane::CurrentAction() const {
    for (int action = 0; action < ACTION_COUNT; ++action)
        if (m_currentVidCellBase == &m_actionVidCells[action][0]) return action;
    return SC;
}

int16_t CGameAnimationTypeMonsterKestrane::SetSequence(int16_t sequence) {
    m_bRenderWeapons = 1;
    // Stays -1 for sequences that keep the current action; the facing and frame are still reset
    // below.
    int action = -1;
    int16_t shown = sequence;
    switch (sequence) {
    case SEQ_AWAKE:
        action = GU;
        break;
    case SEQ_CAST:
        action = Bound(CA) ? CA : SC;
        break;
    case SEQ_CONJURE:
        action = Bound(SP) ? SP : SC;
        break;
    case SEQ_DAMAGE:
        action = GH;
        break;
    case SEQ_DIE:
        action = DE;
        m_bRenderWeapons = 0;
        break;
    case SEQ_HEAD_TURN:
        action = SD;
        break;
    case SEQ_READY:
    // Emerging and hiding borrow SC, so the check after the switch reports them as SEQ_READY.
    case SEQ_EMERGE:
    case SEQ_HIDE:
        action = SC;
        break;
    case SEQ_SHOOT:
        action = Bound(A4) ? A4 : SC;
        break;
    case SEQ_TWITCH:
        action = TW;
        m_bRenderWeapons = 0;
        break;
    case SEQ_WALK:
        action = WK;
        break;
    case SEQ_ATTACK_SLASH:
        action = A1;
        shown = SEQ_ATTACK;
        break;
    case SEQ_ATTACK_BACKSLASH:
        action = Bound(A2) ? A2 : A1;
        shown = SEQ_ATTACK;
        break;
    // The jab prefers A3. Without it, A1 serves if A2 is missing too; otherwise one random bit
    // chooses between A2 and A1.
    case SEQ_ATTACK_JAB:
        if (Bound(A3))
            action = A3;
        else if (!Bound(A2))
            action = A1;
        else
            action = (RANDOM() & 0x4000) == 0 ? A2 : A1;
        shown = SEQ_ATTACK;
        break;
    case SEQ_SLEEP:
        action = SL;
        break;
    default: // SEQ_ATTACK and values outside 0-16 keep the action
        break;
    }
    // A substitute for a missing file is shown as the ready action.
    if (action == SC && sequence != SEQ_READY && sequence >= 0 && sequence <= SEQ_SLEEP) shown = SEQ_READY;
    if (action >= 0) {
        m_currentVidCellBase = &m_actionVidCells[action][0];
        m_currentVidCellExtend = &m_actionVidCells[action][1];
        const int weapon = WeaponIndex(action);
        // A weapon pair is rebound only if a weapon is equipped and the action has a weapon file;
        // otherwise the weapon keeps its previous pair.
        if (m_currentVidCellWeapon != nullptr && weapon >= 0) {
            m_currentVidCellWeaponBase = &m_weaponVidCells[weapon][0];
            m_currentVidCellWeaponExtend = &m_weaponVidCells[weapon][1];
        }
    }
    // Must follow the new base pointers and precede FrameSet: it resolves the cell actually shown,
    // so an earlier frame reset would land on the old action's cell.
    ChangeDirection(m_currentBamDirection);
    m_currentVidCell->FrameSet(0);
    if (m_bRenderWeapons != 0 && m_currentVidCellWeapon != nullptr) m_currentVidCellWeapon->FrameSet(0);
    // Records the reported sequence, not the requested one: a slash is stored as SEQ_ATTACK.
    m_currentSequence = shown;
    return shown;
}

// Picks the cell for the current facing and sets its sequence, two facings to each. If facing 11
// lies past the extend limit, separate east files use sequence 11 / 2 = 5 of the east cell, while
// mirroring uses (17 - 11) / 2 = 3 of the west cell.
CVidCell* CGameAnimationTypeMonsterKestrane::Face(CVidCell* west, CVidCell* east) const {
    const int f = m_currentBamDirection;
    CVidCell* shown = west;
    int stored = f;
    if (f > m_extendDirection) {
        if (MIRROR_BAM == 0)
            shown = east;
        else
            stored = (MIRROR_CONSTANT - f) % 16;
    }
    shown->SequenceSet(static_cast<uint16_t>(stored / 2));
    return shown;
}

void CGameAnimationTypeMonsterKestrane::ChangeDirection(int16_t direction) {
    // Keeps the facing within 0-15, so 18 becomes 2 and -1 becomes 15.
    m_currentBamDirection = static_cast<int16_t>(direction & 0xF);
    m_currentDirection = m_currentBamDirection;
    m_currentVidCell = Face(m_currentVidCellBase, m_currentVidCellExtend);
    if (m_currentVidCellWeapon != nullptr)
        m_currentVidCellWeapon = Face(m_currentVidCellWeaponBase, m_currentVidCellWeaponExtend);
}

void CGameAnimationTypeMonsterKestrane::IncrementFrame() {
    m_currentVidCell->FrameAdvance();
    if (m_currentVidCellWeapon != nullptr) m_currentVidCellWeapon->FrameAdvance();
}

void CGameAnimationTypeMonsterKestrane::DecrementFrame() {
    for (CVidCell* cell : {m_currentVidCell, m_currentVidCellWeapon}) {
        if (cell == nullptr) continue;
        // The frame is normalised before the step and not after it, so stepping back from frame 0
        // stores -1.
        BringFrameIntoCycle(cell);
        cell->m_currentFrame = static_cast<int16_t>(cell->m_currentFrame - 1);
    }
}

bool CGameAnimationTypeMonsterKestrane::GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const {
    // This is the sequence inside the file, derived from the facing by Face, and not the SEQ_
    // value held in m_currentSequence.
    sequence = static_cast<int16_t>(m_currentVidCell->m_currentSequence);
    frame = m_currentVidCell->m_currentFrame;
    return true;
}

bool CGameAnimationTypeMonsterKestrane::GetCurrentResRef(CString& body, CString& weapon, CString& shield,
                                                         CString& helmet) const {
    body = m_currentVidCell->GetResRef().GetResRefStr();
    weapon =
        m_currentVidCellWeapon != nullptr ? CString(m_currentVidCellWeapon->GetResRef().GetResRefStr()) : CString();
    shield = helmet = CString();
    return true;
}

// -- The weapon layer.

void CGameAnimationTypeMonsterKestrane::EquipWeapon(const CString& code, uint8_t* /*colours*/, uint32_t itemFlags,
                                                    const uint16_t* /*animationValues*/) {
    m_bWeaponLeftHand = 0;
    // Clearing has to come before the pointers are dropped, because LayerCells returns no weapon
    // cells once m_currentVidCellWeapon is null.
    ClearColorEffects(RANGE_WEAPON + 5);
    ClearColorEffects(RANGE_WEAPON + 4);
    ClearColorEffects(RANGE_WEAPON + 0);
    m_currentVidCellWeapon = m_currentVidCellWeaponBase = m_currentVidCellWeaponExtend = nullptr;
    // The old weapon is already detached here, so an empty code serves as the way to unequip.
    if (code.IsEmpty() || m_bHideWeapons != 0) return;
    // The prefix and the code's first character name every weapon file; a name past eight
    // characters is cut by the resource name.
    const CString stem = m_resRef + CString(static_cast<const char*>(code)[0], 1);
    // The A1 file acts as the probe: if its name is empty after binding, the monster stays unarmed
    // and no other weapon file is tried.
    m_weaponVidCells[0][0].SetResRef(CResRef(stem + ACTION_CODES[A1]));
    if (CString(m_weaponVidCells[0][0].GetResRef().GetResRefStr()).IsEmpty()) return;
    for (int i = 1; i < WEAPON_COUNT; ++i)
        m_weaponVidCells[i][0].SetResRef(CResRef(stem + ACTION_CODES[WEAPON_ACTIONS[i]]));
    if (MIRROR_BAM == 0) {
        for (int i = 0; i < WEAPON_COUNT; ++i)
            m_weaponVidCells[i][1].SetResRef(CResRef(stem + ACTION_CODES[WEAPON_ACTIONS[i]] + "E"));
    }
    // Joins the weapon to the action in progress. An action without a weapon file falls back to
    // the walking pair, which requires WK to be listed in WEAPON_ACTIONS.
    int pair = WeaponIndex(CurrentAction());
    if (pair < 0) pair = WeaponIndex(WK);
    m_currentVidCellWeaponBase = &m_weaponVidCells[pair][0];
    m_currentVidCellWeaponExtend = &m_weaponVidCells[pair][1];
    if ((itemFlags & ITEM_LEFT_HAND) != 0) m_bWeaponLeftHand = 1;
    m_currentVidCellWeapon = Face(m_currentVidCellWeaponBase, m_currentVidCellWeaponExtend);
    // Copies the body's frame so that a weapon equipped in mid-action starts in step with it, for
    // example at frame 5 and not 0.
    m_currentVidCellWeapon->m_currentFrame = m_currentVidCell->m_currentFrame;
}

// -- Colours: each effect covers the whole palette of every cell of the layer.

int CGameAnimationTypeMonsterKestrane::LayerCells(int layer, CVidCell* (&cells)[2 * ACTION_COUNT]) {
    int count = 0;
    // Mirroring draws from the west cells alone, so the east cells are left out.
    const int sides = MIRROR_BAM == 0 ? 2 : 1;
    if (layer == 0) {
        for (auto& pair : m_actionVidCells)
            for (int side = 0; side < sides; ++side)
                cells[count++] = &pair[side];
    } else if (m_currentVidCellWeapon != nullptr) {
        // Reached only with a weapon equipped; otherwise the count is 0 and a weapon colour effect
        // changes nothing.
        for (auto& pair : m_weaponVidCells)
            for (int side = 0; side < sides; ++side)
                cells[count++] = &pair[side];
    }
    return count;
}

void CGameAnimationTypeMonsterKestrane::SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) {
    // RANGE_WEAPON + 4 and RANGE_WEAPON + 5 both reduce to the weapon layer. Ranges of other
    // layers are ignored.
    const uint8_t layer = range & LAYER_OTHER;
    if (layer != RANGE_BODY && layer != RANGE_WEAPON) return;
    CVidCell* cells[2 * ACTION_COUNT] = {};
    const int count = LayerCells(layer == RANGE_BODY ? 0 : 1, cells);
    for (int i = 0; i < count; ++i)
        animcolour::ApplyToWhole(cells[i], type, rgb, period);
}

void CGameAnimationTypeMonsterKestrane::ClearColorEffects(uint8_t range) {
    const uint8_t layer = range & LAYER_OTHER;
    if (layer != RANGE_BODY && layer != RANGE_WEAPON) return;
    CVidCell* cells[2 * ACTION_COUNT] = {};
    const int count = LayerCells(layer == RANGE_BODY ? 0 : 1, cells);
    for (int i = 0; i < count; ++i)
        animcolour::ClearWhole(cells[i]);
}

void CGameAnimationTypeMonsterKestrane::SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) {
    SetColorEffect(type, RANGE_BODY, rgb, period);
    SetColorEffect(type, RANGE_WEAPON, rgb, period);
}

void CGameAnimationTypeMonsterKestrane::ClearColorEffectsAll() {
    ClearColorEffects(RANGE_BODY);
    ClearColorEffects(RANGE_WEAPON);
}

// -- Rectangles and drawing.

void CGameAnimationTypeMonsterKestrane::CalculateFxRect(CRect& rectFx, CPoint& ptReference, int /*posZ*/) {
    // The same condition decides in Render whether the weapon is drawn, so the rectangle has to
    // include it in exactly those cases.
    const bool weapon = m_bRenderWeapons != 0 && m_currentVidCellWeapon != nullptr;
    if (weapon) {
        ComposeFxRect(m_currentVidCell, {m_currentVidCellWeapon}, rectFx, ptReference);
    } else {
        CSize size(0, 0);
        ptReference = CPoint(0, 0);
        m_currentVidCell->GetCurrentCenterPoint(ptReference);
        m_currentVidCell->GetCurrentFrameSize(size);
        rectFx = CRect(0, 0, size.cx, size.cy);
    }
    FinishFxRect(m_currentVidCell, rectFx, ptReference);
}

void CGameAnimationTypeMonsterKestrane::Render(CVantorix* view, CVidMode* /*mode*/, const CRect& rectFx,
                                               const CPoint& ptPos, const CPoint& ptReference, uint32_t renderFlags,
                                               uint32_t tintColor, const CRect& rectGCBounds, int coverFlag,
                                               int fillOnUnlock, int posZ, uint8_t transparency, CGameSprite* sprite) {
    if (view == nullptr) return;
    CRect rect = rectFx;
    // posZ is added to y: with y = 100 and posZ = -20 the picture is placed at y = 80.
    const CPoint position(ptPos.x, ptPos.y + posZ);
    const bool translucent = m_bTranslucent != 0 || transparency != 0;
    uint32_t flags = renderFlags;
    if (MIRROR_BAM == 0) {
        flags |= CVantorix::FXPREP_COPYFROMBACK | FLAG_SHADOWED;
        if (translucent) flags |= FLAG_TRANSLUCENT;
    } else {
        if (IsMirroring()) flags |= CVantorix::MIRROR_FX;
        if (translucent)
            flags |= CVantorix::FXPREP_COPYFROMBACK | FLAG_TRANSLUCENT;
        else
            flags |= CVantorix::FXPREP_CLEARFILL | FLAG_OPAQUE;
    }
    if (m_brightest != 0) flags |= FLAG_BRIGHTEST;
    if (m_multiplyBlend != 0) flags |= FLAG_MULTIPLY;
    // Tint bits are removed last, so those passed in by the caller are dropped as well.
    if (m_brightest != 0 || m_multiplyBlend != 0 || m_lightSource != 0) flags &= ~FLAG_TINTS;
    view->FXPrep(rect, flags, position, ptReference);
    // A failed lock returns before the tints are touched, leaving nothing to restore.
    if (!view->FXLock(rect, flags)) return;
    if (m_bNewPalette != 0) ApplyNewPalette(m_currentVidCell, m_newColours);
    CVidCell* weapon = m_bRenderWeapons != 0 ? m_currentVidCellWeapon : nullptr;
    // The cells persist between draws, so their tints are saved here and put back after drawing;
    // otherwise the darkening would build up from one draw to the next.
    const uint32_t bodyTint = m_currentVidCell->GetTintColor();
    const uint32_t weaponTint = weapon != nullptr ? weapon->GetTintColor() : 0;
    m_currentVidCell->SetTintColor(DarkenTint(bodyTint, tintColor));
    if (weapon != nullptr) weapon->SetTintColor(DarkenTint(weaponTint, tintColor));
    const int level = DrawLevel(transparency);
    auto draw = [&](CVidCell* cell) {
        if (cell != nullptr) view->FXRender(cell, ptReference.x, ptReference.y, flags, level);
    };
    draw(m_currentVidCell);
    int f = m_currentBamDirection;
    // The mirrored picture takes the layer order of its opposite facing: 12 becomes 4 and 0 stays
    // 0.
    if (IsMirroring()) f = (16 - f) % 16;
    // One of these two is null, or both without a weapon, and draw skips null cells. The branches
    // can therefore name both hands.
    CVidCell* left = m_bWeaponLeftHand != 0 ? weapon : nullptr;
    CVidCell* right = m_bWeaponLeftHand == 0 ? weapon : nullptr;
    if (f <= 2) {
        draw(m_currentVidCell);
        draw(weapon);
    } else if (f <= 7) {
        // Facings 3-7 put a right-hand weapon behind the body and a left-hand one in front;
        // facings 9-15 do the reverse.
        draw(right);
        draw(m_currentVidCell);
        draw(left);
    } else if (f == 8) {
        draw(weapon);
        draw(m_currentVidCell);
    } else {
        draw(left);
        draw(m_currentVidCell);
        draw(right);
    }
    if (weapon != nullptr) weapon->SetTintColor(weaponTint);
    m_currentVidCell->SetTintColor(bodyTint);
    CRect bounds = rectGCBounds;
    // The bounds move opposite to posZ, since the clipping call receives the unshifted ptPos and
    // posZ separately.
    bounds.top -= posZ;
    bounds.bottom -= posZ;
    view->FXRenderClippingPolys(ptPos.x, ptPos.y, posZ, ptReference, bounds, static_cast<uint8_t>(coverFlag), flags);
    FinishFxDraw(view, rect, position, ptReference, flags, fillOnUnlock, sprite);
}
