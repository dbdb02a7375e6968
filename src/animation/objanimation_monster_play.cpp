// The standard monster in play: the file, cycle group and start frame of each sequence, the
// facings (the east side drawn from the mirrored west cycles), frame stepping, the weapon
// overlay, colours, walking and ready sounds, and drawing through the area view.
#include "animation/objanimationcolour.h"
#include "animation/objanimationmonster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "animation/objanimation_sequences.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "game/vangame.h"
#include "video/draw.h"

namespace {

// Plays the standard monster, from the choice of picture file, group, facing and frame to the
// drawing of body, glow and weapon. SetSequence picks a row, points the base cells at the first or
// second file, lets ChangeDirection bring the drawn cells onto the cycle, and then sets the start
// frame. Frame steps, colour effects and drawing work on those same cells. A non-null
// m_currentVidCellWeapon is the shared sign that an overlay is equipped. CalculateFxRect works out
// the kind of rectangle and reference point that Render takes.
constexpr uint16_t ID_ORV = 0x7F3D;
constexpr int32_t FINAL_FIGHT_DIES = 7; // the orv dies above this, and lies down otherwise
constexpr const char* FINAL_FIGHT = "FINALFIGHT";
constexpr uint32_t FLAG_BRIGHTEST = 0x8;
constexpr uint32_t FLAG_MULTIPLY = 0x2200;
constexpr uint32_t FLAG_TINTS = 0x30000;
constexpr uint32_t FLAG_SHADOWED = 0x4;
constexpr uint32_t FLAG_TRANSLUCENT = 0x2;

// Keeps 15 bits, 0 to 32767, so that (n * Random()) >> 15 stays below n.
int32_t Random() { return rand() & 0x7FFF; }

// Which files a sequence draws from.
enum class Files { KEEP, G1, G1_WEAPON, G2, G2_WEAPON };

struct CSequenceRow {
    // The two _WEAPON values also move the weapon overlay to the matching file.
    Files files;
    uint16_t group;
    // Added to the file name when the pictures are split; 0 adds nothing.
    char digit;
    bool weapons;
    bool randomStart;
    int16_t shown;
};

using M = CGameAnimationTypeMonster;

// Whether the visible area's "FINALFIGHT" is above FINAL_FIGHT_DIES.
bool FinalFightDies() {
    // Game, area and variable may each be missing; a gap at any step gives false, and the orv then
    // lies down.
    CVanGame* game = Game();
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (area == nullptr) return false;
    const CVariable* variable = area->m_variables.FindKey(FINAL_FIGHT);
    return variable != nullptr && variable->m_intValue > FINAL_FIGHT_DIES;
}

} // namespace

// Settles a negative frame such as DecrementFrame leaves behind. GetFrame gets the first chance,
// and 0 is forced when it fails and the number is still negative.
void CGameAnimationType::BringFrameIntoCycle(CVidCell* cell) {
    if (cell == nullptr || cell->m_currentFrame >= 0) return;
    // A cell without frames has nothing to wrap into; it stands at its first index.
    if (!cell->GetFrame() && cell->m_currentFrame < 0) cell->m_currentFrame = 0;
}

int CGameAnimationType::TranslucentLevel(uint8_t transparency) {
    // 255 is handed on as 256, the drawing layer's fully transparent, rather than wrapping to 0.
    return transparency == 0 ? 128 : transparency * 128 / 255 + 128;
}

// Writes both outputs on either path, so FinishFxDraw can go by the tone alone.
void CGameAnimationType::OutlineFor(uint32_t renderFlags, CGameSprite* sprite, int& tone, uint32_t& colour) const {
    colour = 0;
    if (m_bSpriteOutline == 0) {
        tone = TONE_NONE;
        return;
    }
    tone = (renderFlags & RENDER_OUTLINE_SECOND_TONE) != 0 ? OUTLINE_TONE_SECOND : OUTLINE_TONE;
    colour = HighlightColor(sprite);
}

// Last stage of a draw: releases the locked effect buffer, then copies it to the view with the
// outline, if there is one. The caller must hold a successful FXLock.
void CGameAnimationType::FinishFxDraw(CVantorix* view, CRect& rect, const CPoint& position, const CPoint& reference,
                                      uint32_t renderFlags, int fillOnUnlock, CGameSprite* sprite, bool outlineColour) {
    if (fillOnUnlock != 0) {
        // A copy is passed by pointer, because rect is needed unchanged for the drawing below.
        CRect filled = rect;
        view->FXUnlock(renderFlags, &filled, CPoint(reference.x + position.x, reference.y + position.y));
    } else {
        view->FXUnlock(renderFlags, nullptr, CPoint(0, 0));
    }
    CRect clip = rect;
    DeflateFxRectForRender(clip);
    int tone = TONE_NONE;
    uint32_t outline = 0;
    OutlineFor(renderFlags, sprite, tone, outline);
    DrawColorTone(static_cast<DrawTone>(tone));
    if (tone != TONE_NONE && outlineColour) DrawColor(outline);
    view->FXBltFromClipped(rect, position.x, position.y, reference.x, reference.y, renderFlags, clip);
    // Put back so that the outline tone does not carry over to whatever is drawn next.
    DrawColorTone(TONE_NONE);
}

// Starts a sequence and returns the one reported, which can differ from the request: emerge gives
// ready, and slash gives attack. The order of steps is fixed as row, file and group, facing, start
// frame, since each reads what the one before has set.
int16_t CGameAnimationTypeMonster::SetSequence(int16_t sequence) {
    m_bRenderWeapons = 1;
    const bool orv = m_animationID == ID_ORV;
    // An unlisted value keeps this row: same file and group, weapons shown, and SEQ_ATTACK
    // reported whatever number was asked for.
    CSequenceRow row{Files::KEEP, m_currentBamSequence, 0, true, false, SEQ_ATTACK};
    // The cast turns negative values into large ones, which land in the default.
    switch (static_cast<uint16_t>(sequence)) {
    case SEQ_AWAKE:
        row = {Files::G1,
               orv ? M::SEQ_ORV_AWAKE_BAM : M::SEQ_DIE1_BAM,
               orv ? M::SEQ_ORV_AWAKE_SPLIT : M::SEQ_DIE1_SPLIT,
               false,
               false,
               SEQ_AWAKE};
        break;
    case SEQ_CAST:
        row = {Files::G2, M::SEQ_CAST_BAM, M::SEQ_CAST_SPLIT, false, false, SEQ_CAST};
        break;
    case SEQ_CONJURE:
        row = {Files::G2, M::SEQ_CONJURE_BAM, M::SEQ_CONJURE_SPLIT, false, false, SEQ_CONJURE};
        break;
    case SEQ_DAMAGE:
        row = {Files::G1_WEAPON, M::SEQ_DAMAGE_BAM, M::SEQ_DAMAGE_SPLIT, true, false, SEQ_DAMAGE};
        break;
    case SEQ_DIE:
        // Above the limit the orv uses the ordinary dying group, otherwise its sleeping group;
        // both are reported as SEQ_DIE.
        if (orv && !FinalFightDies())
            row = {Files::G1, M::SEQ_ORV_SLEEP_BAM, M::SEQ_ORV_SLEEP_SPLIT, false, false, SEQ_DIE};
        else
            row = {Files::G1, M::SEQ_DIE1_BAM, M::SEQ_DIE1_SPLIT, false, false, SEQ_DIE};
        break;
    case SEQ_HEAD_TURN:
        row = {Files::G1_WEAPON, M::SEQ_HEADTURN_BAM, M::SEQ_HEADTURN_SPLIT, true, true, SEQ_HEAD_TURN};
        break;
    case SEQ_READY:
    case SEQ_EMERGE:
    case SEQ_HIDE:
        row = {Files::G1_WEAPON, M::SEQ_READY_BAM, M::SEQ_READY_SPLIT, true, true, SEQ_READY};
        break;
    case SEQ_SHOOT:
        // EquipWeaponOverlay chooses this group and digit to suit the weapon.
        row = {Files::G2_WEAPON, static_cast<uint16_t>(m_currentShootSequence), m_currentShootSplit, true, false,
               SEQ_SHOOT};
        break;
    case SEQ_TWITCH:
        row = {Files::G1, M::SEQ_TWITCH_BAM, M::SEQ_TWITCH_SPLIT, false, false, SEQ_TWITCH};
        break;
    case SEQ_WALK:
        row = {Files::G1_WEAPON, M::SEQ_MOVE_BAM, M::SEQ_MOVE_SPLIT, true, false, SEQ_WALK};
        break;
    case SEQ_ATTACK_SLASH:
        row = {Files::G2_WEAPON, M::SEQ_ATTACK1_BAM, M::SEQ_ATTACK1_SPLIT, true, false, SEQ_ATTACK};
        break;
    case SEQ_ATTACK_BACKSLASH:
        row = {Files::G2_WEAPON, M::SEQ_ATTACK2_BAM, M::SEQ_ATTACK2_SPLIT, true, false, SEQ_ATTACK};
        break;
    case SEQ_ATTACK_JAB:
        row = {Files::G2_WEAPON, M::SEQ_ATTACK3_BAM, M::SEQ_ATTACK3_SPLIT, true, false, SEQ_ATTACK};
        break;
    case SEQ_SLEEP:
        row = {Files::G1,
               orv ? M::SEQ_ORV_SLEEP_BAM : M::SEQ_DIE1_BAM,
               orv ? M::SEQ_ORV_SLEEP_SPLIT : M::SEQ_DIE1_SPLIT,
               false,
               false,
               SEQ_SLEEP};
        break;
    default: // SEQ_ATTACK and anything above 16: the current group again from its start
        break;
    }
    // A random start only for a creature not yet in that group of the G1 file.
    const bool alreadyThere = m_currentVidCellBase == &m_g1VidCellBase && m_currentBamSequence == row.group;
    if (row.files != Files::KEEP) {
        const bool g1 = row.files == Files::G1 || row.files == Files::G1_WEAPON;
        const bool weapon = row.files == Files::G1_WEAPON || row.files == Files::G2_WEAPON;
        m_currentVidCellBase = g1 ? &m_g1VidCellBase : &m_g2VidCellBase;
        if (m_bGlow != 0) m_currentVidCellGlowBase = g1 ? &m_g1VidCellGlowBase : &m_g2VidCellGlowBase;
        if (weapon && m_currentVidCellWeapon != nullptr)
            m_currentVidCellWeaponBase = g1 ? &m_g1VidCellWeaponBase : &m_g2VidCellWeaponBase;
        m_currentBamSequence = row.group;
        // Split pictures keep their groups in separate files, so the cell needs a new name as well
        // as the pointer: prefix MFIE, second file and digit 5 would make MFIEG25.
        if (m_bSplitBams != 0) {
            m_splitCode = row.digit;
            CString suffix = g1 ? "G1" : "G2";
            if (row.digit != 0) suffix += CString(row.digit, 1);
            m_currentVidCellBase->SetResRef(CResRef(m_resRef + suffix));
            if (m_bGlow != 0) m_currentVidCellGlowBase->SetResRef(CResRef(m_resRefGlow + suffix));
            // The replacement palette follows the file, as each of the two has its own.
            if (m_bPalettes != 0) m_newPalette.SetResRef(g1 ? m_resRefPalette1 : m_resRefPalette2);
        }
    }
    m_bRenderWeapons = row.weapons ? 1 : 0;
    // Sets the same facing again to bring the drawn cells onto the new file and group. Without it,
    // the length and the frame below would belong to the old cell.
    ChangeDirection(m_currentBamDirection);
    uint16_t start = 0;
    if (row.randomStart && !alreadyThere) {
        // With 10 frames and a draw of 16384, the start is 163840 >> 15, frame 5; a length of 0
        // gives frame 0.
        const int length = m_currentVidCell->GetSequenceLength(m_currentVidCell->m_currentSequence) & 0xFF;
        start = static_cast<uint16_t>((length * Random()) >> 15);
    }
    m_currentVidCell->FrameSet(start);
    if (m_bGlow != 0 && m_currentVidCellGlow != nullptr) m_currentVidCellGlow->FrameSet(start);
    if (m_bRenderWeapons != 0 && m_currentVidCellWeapon != nullptr) m_currentVidCellWeapon->FrameSet(start);
    // Takes the cell from frame 0 to -1, which BringFrameIntoCycle deals with at the next backward
    // step. The orv has a waking group of its own and begins at 0.
    if (row.shown == SEQ_AWAKE && !orv) DecrementFrame();
    m_currentSequence = row.shown;
    return row.shown;
}

// Moves the drawn cells to the current base cells and gives them all one cycle number, so that the
// layers face the same way.
void CGameAnimationTypeMonster::ChangeDirection(int16_t direction) {
    m_currentBamDirection = static_cast<int16_t>(direction & 0xF);
    m_currentDirection = m_currentBamDirection;
    m_currentVidCell = m_currentVidCellBase;
    if (m_bGlow != 0) m_currentVidCellGlow = m_currentVidCellGlowBase;
    const uint16_t cycle = Cycle();
    m_currentVidCell->SequenceSet(cycle);
    if (m_bGlow != 0 && m_currentVidCellGlow != nullptr) m_currentVidCellGlow->SequenceSet(cycle);
    // Once a weapon is taken off both weapon pointers are null, and there would be no cell to set.
    if (m_currentVidCellWeapon != nullptr) {
        m_currentVidCellWeapon = m_currentVidCellWeaponBase;
        m_currentVidCellWeapon->SequenceSet(cycle);
    }
}

// A group has nine cycles, for facings 0 to 8, and facings past m_extendDirection borrow the cycle
// of the opposite side. With the limit at 8, facing 12 becomes 4, and in group 2 that is 18 + 4,
// cycle 22.
uint16_t CGameAnimationTypeMonster::Cycle() const {
    const int facing = m_currentBamDirection <= static_cast<int16_t>(m_extendDirection) ? m_currentBamDirection
                                                                                        : 16 - m_currentBamDirection;
    return static_cast<uint16_t>(9 * m_currentBamSequence + facing);
}

// The layers step together to stay on matching frames. The weapon steps even while
// m_bRenderWeapons is 0.
void CGameAnimationTypeMonster::IncrementFrame() {
    m_currentVidCell->FrameAdvance();
    if (m_bGlow != 0 && m_currentVidCellGlow != nullptr) m_currentVidCellGlow->FrameAdvance();
    if (m_currentVidCellWeapon != nullptr) m_currentVidCellWeapon->FrameAdvance();
}

void CGameAnimationTypeMonster::DecrementFrame() {
    CVidCell* cells[3] = {m_currentVidCell, m_bGlow != 0 ? m_currentVidCellGlow : nullptr, m_currentVidCellWeapon};
    for (CVidCell* cell : cells) {
        if (cell == nullptr) continue;
        // Comes before the subtraction so that a frame left at -1 by the previous step does not
        // sink further each time.
        BringFrameIntoCycle(cell);
        cell->m_currentFrame = static_cast<int16_t>(cell->m_currentFrame - 1);
    }
}

// The sequence given is the cell's cycle number as worked out by Cycle, not a SEQ_ value. The
// frame can be -1 after a backward step.
bool CGameAnimationTypeMonster::GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const {
    sequence = static_cast<int16_t>(m_currentVidCell->m_currentSequence);
    frame = m_currentVidCell->m_currentFrame;
    return true;
}

// Puts a weapon on or takes it off, and returns whether an overlay is now shown. Its files are
// named from the creature's prefix, G1 or G2, and the code.
bool CGameAnimationTypeMonster::EquipWeaponOverlay(const CString& code, const uint8_t* colours,
                                                   const uint16_t* attackWeights) {
    // Done while the old overlay is still in place, because ClearColorEffects ignores weapon
    // ranges once m_currentVidCellWeapon is null.
    ClearColorEffects(RANGE_WEAPON + 5);
    ClearColorEffects(RANGE_WEAPON + 4);
    ClearColorEffects(RANGE_WEAPON + 0);
    if (code.IsEmpty() || m_bHideWeapons != 0) {
        m_currentVidCellWeapon = m_currentVidCellWeaponBase = nullptr;
        return false;
    }
    m_g1VidCellWeaponBase.SetResRef(CResRef(m_resRef + "G1" + code));
    // The name is read back from the cell; if it is empty, the creature goes without an overlay.
    if (CString(m_g1VidCellWeaponBase.GetResRef().GetResRefStr()).IsEmpty()) {
        m_currentVidCellWeapon = m_currentVidCellWeaponBase = nullptr;
        return false;
    }
    m_g2VidCellWeaponBase.SetResRef(CResRef(m_resRef + "G2" + code));
    // Follows the file the body is using now, so a weapon put on in the middle of a sequence
    // matches it.
    m_currentVidCellWeaponBase =
        m_currentVidCellBase == &m_g1VidCellBase ? &m_g1VidCellWeaponBase : &m_g2VidCellWeaponBase;
    // The sixth weight decides, so a non-null array needs at least six entries. The choice shows
    // the next time SEQ_SHOOT is started.
    if (attackWeights != nullptr && attackWeights[5] != 0) {
        m_currentShootSequence = SEQ_SHOOT2_BAM;
        m_currentShootSplit = SEQ_SHOOT2_SPLIT;
    } else {
        m_currentShootSequence = SEQ_SHOOT1_BAM;
        m_currentShootSplit = SEQ_SHOOT1_SPLIT;
    }
    CVidBitmap spare;
    CVidBitmap& gradients = CVanGame::RangeGradients(spare);
    // Every range is written, with 0 where no colours are given, so none of the previous weapon's
    // colours remain.
    for (uint16_t range = 0; range < COLOR_COUNT; ++range)
        m_paletteWeapon.SetRange(range, colours != nullptr ? colours[range] : 0, gradients);
    m_currentVidCellWeapon = m_currentVidCellWeaponBase;
    // The new cell joins the body on its present cycle and frame; otherwise it would be out of
    // step until the next SetSequence.
    m_currentVidCellWeapon->SequenceSet(Cycle());
    m_currentVidCellWeapon->m_currentFrame = m_currentVidCell->m_currentFrame;
    return true;
}

// -- Colours: the body layer (ranges 0-15) and, while it is shown, the weapon layer (16-31).

bool CGameAnimationTypeMonster::LayerCells(uint8_t range, CVidCell*& first, CVidCell*& second) {
    // Both files of a layer are given, so that an effect lasts when a sequence switches from one
    // file to the other.
    if (range < RANGE_WEAPON) {
        first = &m_g1VidCellBase;
        second = &m_g2VidCellBase;
        return true;
    }
    // Without an overlay, weapon ranges end in false and the callers do nothing.
    if (range < RANGE_SHIELD && m_currentVidCellWeapon != nullptr) {
        first = &m_g1VidCellWeaponBase;
        second = &m_g2VidCellWeaponBase;
        return true;
    }
    return false;
}

// The range number carries both layer and colour: 21 is colour 5 of the weapon. The glow cells are
// not reached from here.
void CGameAnimationTypeMonster::SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) {
    CVidCell* cells[2] = {};
    if (!LayerCells(range, cells[0], cells[1])) return;
    const auto r = static_cast<uint16_t>(range & 0xF);
    for (CVidCell* cell : cells)
        animcolour::Apply(cell, m_bFalseColor != 0, type, r, rgb, period);
}

void CGameAnimationTypeMonster::ClearColorEffects(uint8_t range) {
    CVidCell* cells[2] = {};
    if (!LayerCells(range, cells[0], cells[1])) return;
    const auto r = static_cast<uint16_t>(range & 0xF);
    for (CVidCell* cell : cells)
        animcolour::Clear(cell, range >= RANGE_WEAPON || m_bFalseColor != 0, r);
}

// With false colour the effect is set range by range; otherwise it goes onto whole cells.
void CGameAnimationTypeMonster::SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) {
    if (m_bFalseColor != 0) {
        for (uint8_t r = 0; r < COLOR_COUNT; ++r) {
            SetColorEffect(type, r, rgb, period);
            // Needs no test for an overlay, as LayerCells turns the range down when there is none.
            SetColorEffect(type, static_cast<uint8_t>(RANGE_WEAPON + r), rgb, period);
        }
        return;
    }
    CVidCell* cells[4] = {&m_g1VidCellBase, &m_g2VidCellBase, nullptr, nullptr};
    if (m_currentVidCellWeapon != nullptr) {
        cells[2] = &m_g1VidCellWeaponBase;
        cells[3] = &m_g2VidCellWeaponBase;
    }
    for (CVidCell* cell : cells) {
        if (cell != nullptr) animcolour::ApplyToWhole(cell, type, rgb, period);
    }
}

// Takes the same two branches as SetColorEffectAll, so effects are cleared the way they were set
// as long as m_bFalseColor has not changed in between.
void CGameAnimationTypeMonster::ClearColorEffectsAll() {
    if (m_bFalseColor != 0) {
        for (uint8_t r = 0; r < COLOR_COUNT; ++r) {
            ClearColorEffects(r);
            ClearColorEffects(static_cast<uint8_t>(RANGE_WEAPON + r));
        }
        return;
    }
    animcolour::ClearWhole(&m_g1VidCellBase);
    animcolour::ClearWhole(&m_g2VidCellBase);
    if (m_currentVidCellWeapon != nullptr) {
        animcolour::ClearWhole(&m_g1VidCellWeaponBase);
        animcolour::ClearWhole(&m_g2VidCellWeaponBase);
    }
}

// Gives one palette slot a new colour gradient. Slot 18 is entry 2 of the weapon palette, and
// weapon slots are ignored while no overlay is equipped.
void CGameAnimationTypeMonster::SetColorRange(int slot, uint8_t range) {
    // The sign is tested before the mask below, which would turn -1 into 15.
    if (m_bFalseColor == 0 || slot < 0 || slot >= RANGE_SHIELD) return;
    const auto r = static_cast<uint16_t>(slot & 0xF);
    CVidBitmap spare;
    CVidBitmap& gradients = CVanGame::RangeGradients(spare);
    if (slot < RANGE_WEAPON)
        m_palette.SetRange(r, range, gradients);
    else if (m_currentVidCellWeapon != nullptr)
        m_paletteWeapon.SetRange(r, range, gradients);
}

void CGameAnimationTypeMonster::SetColorRangeAll(uint8_t range) {
    if (m_bFalseColor == 0) return;
    for (int r = 0; r < COLOR_COUNT; ++r) {
        SetColorRange(r, range);
        SetColorRange(RANGE_WEAPON + r, range);
    }
}

// Null means there is nothing to recolour: no false colour, another layer, or a weapon layer
// without an overlay. The pointer leads to a member and is good as long as this object lives.
CVidPalette* CGameAnimationTypeMonster::GetAnimationPalette(uint8_t layer) {
    if (m_bFalseColor == 0) return nullptr;
    if (layer == RANGE_BODY) return &m_palette;
    if (layer == RANGE_WEAPON && m_currentVidCellWeapon != nullptr) return &m_paletteWeapon;
    return nullptr;
}

void CGameAnimationTypeMonster::GetAnimationResRef(CString& out, uint8_t layer) {
    out = CString();
    if (layer != RANGE_BODY) return;
    const uint16_t id = m_animationID;
    if (id >= 0x7300 && id <= 0x730F) {
        // 0x7302 keeps the empty name set at the top.
        if (id != 0x7302) out = "MEAE";
    } else if (id >= 0x7310 && id <= 0x731F) {
        out = "MFIE";
    } else if ((id & 0xFF00) == 0x7E00) {
        out = "MGWE";
    } else if (id == 0x7F0F) {
        out = "MTRO";
    } else {
        out = m_resRef;
    }
}

// -- Sounds.

namespace {

struct CWalkName {
    const char* name; // null: the terrain table; "": no walking sound
    int variants;
};

// Indexed by terrain number; on a null entry GetSndWalk returns null.
const char* const TERRAIN_SOUNDS[16] = {nullptr, "WAL_04", "WAL_MT", "WAL_02", "WAL_05", "WAL_06", "WAL_01", "WAL_03",
                                        nullptr, "WAL_02", nullptr,  "WAL_01", nullptr,  nullptr,  nullptr,  "WAL_04"};

bool OneOf(uint8_t low, std::initializer_list<uint8_t> values) {
    return std::find(values.begin(), values.end(), low) != values.end();
}

// Splits the id into its digits: 0x7311 has kind 3, middle digit 1 and low digit 1, which gives
// WAL_24 with 4 variants.
CWalkName WalkNameOf(uint16_t id) {
    const int h = (id >> 8) & 0xF;
    const int t = (id >> 4) & 0xF;
    const int d = id & 0xF;
    const auto low = static_cast<uint8_t>(id & 0xFF);
    switch (h) {
    case 0x0:
        return {"WAL_30", 4};
    case 0x1:
        return {"WAL_16", 0};
    case 0x2:
        return {"WAL_12", 0};
    case 0x3:
        // The count of 4 also goes with the empty name, where it is not used, because GetSndWalk
        // tests the name first.
        if (t == 1) return {d == 0 || d == 2 ? "WAL_30" : d == 1 || d == 3 || d == 4 ? "WAL_24" : "", 4};
        if (t == 2) return {d == 0 ? "WAL_30" : d == 1 ? "WAL_24" : "", 4};
        if (t == 0) return {d == 0 || d == 2 ? "WAL_30" : d == 1 ? "WAL_24" : "", 4};
        return {"", 0};
    case 0x4:
    case 0xB:
        return {"WAL_31", 0};
    case 0x5:
        return {nullptr, 4};
    case 0x6:
    case 0xE:
        return {"WAL_24", 4};
    case 0x7:
        if (d <= 2) return {"WAL_18", 5};
        if (d == 3) return {"WAL_24", 4};
        return {nullptr, 4};
    case 0x8:
        return {"WAL_25", 2};
    case 0x9:
        return {"WAL_15", 5};
    case 0xA:
        return {"WAL_14", 5};
    case 0xC:
        return {"WAL_26", 2};
    case 0xD:
        return {"WAL_10", 4};
    default: // 0xF
        // The lists share no value, so their order does not matter.
        if (OneOf(low, {0x00, 0x08, 0x0F})) return {"WAL_30", 4};
        if (OneOf(low, {0x01, 0x06})) return {nullptr, 4};
        if (OneOf(low, {0x03, 0x2D})) return {"WAL_PS", 0};
        if (OneOf(low, {0x04, 0x07})) return {"WAL_MT", 4};
        if (OneOf(low, {0x09, 0x0C, 0x0D, 0x11, 0x14, 0x23, 0x28, 0x2E, 0x2F, 0x32, 0x35})) return {"WAL_24", 4};
        if (OneOf(low, {0x0A, 0x0B})) return {"WAL_31", 0};
        if (OneOf(low, {0x10, 0x12, 0x22, 0x24, 0x27, 0x29, 0x2A, 0x2B, 0x2C, 0x30, 0x31,
                        0x33, 0x34, 0x36, 0x37, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x41}))
            return {nullptr, 4};
        return {"", 0};
    }
}

// The first eight characters of the name and, with variants, a random letter after the sixth
// (none for the last of them).
const char* VariantName(char* out, const char* name, int variants) {
    std::memset(out, 0, CGameAnimationType::SOUND_NAME_SIZE);
    // strncpy pads with zeros up to eight, so index 7 still ends a six-letter name after a letter
    // is put at index 6.
    std::strncpy(out, name, 8);
    if (variants > 0) {
        // With 5 variants, a draw of 16384 gives 2, the letter c; a result of 4 is the last
        // variant and leaves the plain name.
        const char letter = static_cast<char>('a' + ((variants * Random()) >> 15));
        out[6] = letter == 'a' + variants - 1 ? '\0' : letter;
    }
    return out;
}

} // namespace

const char* CGameAnimationTypeMonster::GetSndWalk(char* out, int16_t terrain) const {
    if (out == nullptr) return nullptr;
    // Begins as the terrain table, which is also what a described * or a described name with a
    // zero count ends up using.
    CWalkName walk{nullptr, 4};
    if (!m_walkSound.IsEmpty()) {
        if (strcmp(m_walkSound, "-") == 0) return "";
        if (strcmp(m_walkSound, "*") != 0 && m_walkRefCount != 0) return VariantName(out, m_walkSound, m_walkRefCount);
    } else {
        walk = WalkNameOf(m_animationID);
    }
    if (walk.name == nullptr) {
        // The range is checked before the index is used. Null says this ground has no sound, while
        // the empty string below says the creature has none.
        if (terrain < 0 || terrain > 15 || TERRAIN_SOUNDS[terrain] == nullptr) return nullptr;
        return VariantName(out, TERRAIN_SOUNDS[terrain], 4);
    }
    if (*walk.name == '\0') return "";
    return VariantName(out, walk.name, walk.variants);
}

const char* CGameAnimationTypeMonster::GetSndReady(char* out) const {
    // The two ids with a ready sound are the same two that WalkNameOf gives WAL_PS.
    if (out == nullptr || (m_animationID != 0x7F03 && m_animationID != 0x7F2D)) return "";
    std::memset(out, 0, SOUND_NAME_SIZE);
    std::strncpy(out, "WAL_PS", 8);
    return out;
}

// -- Rectangles and drawing.

void CGameAnimationTypeMonster::CalculateFxRect(CRect& rectFx, CPoint& ptReference, int /*posZ*/) {
    // The layers are laid with their centres on one shared reference point, where Render draws
    // each of them. A body with centre 20 and width 40 and a weapon with centre 35 and width 50
    // give reference 35 and a right edge of 55, the larger of 15 + 40 and 0 + 50.
    CPoint body(0, 0);
    CSize size(0, 0);
    m_currentVidCell->GetCurrentCenterPoint(body);
    m_currentVidCell->GetCurrentFrameSize(size);
    ptReference = body;
    if (m_bGlow != 0 && m_currentVidCellGlow != nullptr) {
        CPoint glow(0, 0);
        CSize glowSize(0, 0);
        m_currentVidCellGlow->GetCurrentCenterPoint(glow);
        m_currentVidCellGlow->GetCurrentFrameSize(glowSize);
        size = CSize(std::max(size.cx, glowSize.cx), std::max(size.cy, glowSize.cy));
        ptReference = CPoint(std::max(ptReference.x, glow.x), std::max(ptReference.y, glow.y));
    }
    // The same test as in Render, so that room is made for the weapon when it is going to be
    // drawn.
    if (m_bRenderWeapons != 0 && m_currentVidCellWeapon != nullptr) {
        CPoint weapon(0, 0);
        CSize weaponSize(0, 0);
        m_currentVidCellWeapon->GetCurrentCenterPoint(weapon);
        m_currentVidCellWeapon->GetCurrentFrameSize(weaponSize);
        ptReference = CPoint(std::max(ptReference.x, weapon.x), std::max(ptReference.y, weapon.y));
        rectFx = CRect(0, 0, ptReference.x - body.x + size.cx, ptReference.y - body.y + size.cy);
        rectFx.right = std::max(rectFx.right, ptReference.x - weapon.x + weaponSize.cx);
        rectFx.bottom = std::max(rectFx.bottom, ptReference.y - weapon.y + weaponSize.cy);
    } else {
        rectFx = CRect(0, 0, size.cx, size.cy);
    }
    FinishFxRect(m_currentVidCell, rectFx, ptReference);
}

void CGameAnimationTypeMonster::Render(CVantorix* view, CVidMode* /*mode*/, const CRect& rectFx, const CPoint& ptPos,
                                       const CPoint& ptReference, uint32_t renderFlags, uint32_t tintColor,
                                       const CRect& rectGCBounds, int coverFlag, int fillOnUnlock, int posZ,
                                       uint8_t transparency, CGameSprite* sprite) {
    if (view == nullptr) return;
    CRect rect = rectFx;
    const CPoint position(ptPos.x, ptPos.y + posZ);
    uint32_t flags = renderFlags;
    if (m_brightest != 0) flags |= FLAG_BRIGHTEST;
    if (m_multiplyBlend != 0) flags |= FLAG_MULTIPLY;
    // Such a creature is not darkened by the tint passed in: the tint flags are dropped and the
    // cell tints stay as they are.
    const bool ownLight = m_brightest != 0 || m_multiplyBlend != 0 || m_lightSource != 0;
    if (ownLight) flags &= ~FLAG_TINTS;
    if (IsMirroring()) flags |= CVantorix::MIRROR_FX;
    flags |= CVantorix::FXPREP_COPYFROMBACK | FLAG_SHADOWED;
    int level = 0;
    // A translucent creature has a level of at least 128, even at transparency 0. Of the others, a
    // glowing one ignores the transparency.
    if (m_bTranslucent != 0) {
        flags |= FLAG_TRANSLUCENT;
        level = TranslucentLevel(transparency);
    } else if (transparency != 0 && m_bGlow == 0) {
        flags |= FLAG_TRANSLUCENT;
        level = transparency;
    }
    view->FXPrep(rect, flags, position, ptReference);
    // A failed lock leaves before any tint is changed, so there is nothing to restore.
    if (!view->FXLock(rect, flags)) return;
    const bool weapon = m_bRenderWeapons != 0 && m_currentVidCellWeapon != nullptr;
    // Kept so the cells can be put back after drawing; otherwise the next draw would darken a tint
    // that is already dark.
    const uint32_t bodyTint = m_currentVidCell->GetTintColor();
    const uint32_t weaponTint = weapon ? m_currentVidCellWeapon->GetTintColor() : 0;
    if (!ownLight) {
        m_currentVidCell->SetTintColor(DarkenTint(bodyTint, tintColor));
        if (weapon) m_currentVidCellWeapon->SetTintColor(DarkenTint(weaponTint, tintColor));
    }
    if (m_bNewPalette != 0) ApplyNewPalette(m_currentVidCell, m_newColours);
    view->FXRender(m_currentVidCell, ptReference.x, ptReference.y, flags, level);
    // Drawn after the body so that it lies over it; the weapon comes last, over both.
    if (m_bGlow != 0 && m_currentVidCellGlow != nullptr)
        view->FXRender(m_currentVidCellGlow, ptReference.x, ptReference.y, flags | FLAG_BRIGHTEST, level);
    if (weapon)
        view->FXRender(m_currentVidCellWeapon, ptReference.x, ptReference.y,
                       m_bGlow != 0 ? flags | FLAG_BRIGHTEST : flags, level);
    if (!ownLight) {
        if (weapon) m_currentVidCellWeapon->SetTintColor(weaponTint);
        m_currentVidCell->SetTintColor(bodyTint);
    }
    CRect bounds = rectGCBounds;
    // position already includes posZ, so the height is taken off again for the covering polygons.
    // With ptPos.y at 100 and posZ at -20 the creature is drawn at 80, while the polygons get 100
    // and a top of 50 becomes 70.
    bounds.top -= posZ;
    bounds.bottom -= posZ;
    view->FXRenderClippingPolys(position.x, position.y - posZ, posZ, ptReference, bounds,
                                static_cast<uint8_t>(coverFlag), flags);
    // Releases the lock taken above, so a new early return after FXLock would have to unlock as
    // well.
    FinishFxDraw(view, rect, position, ptReference, flags, fillOnUnlock, sprite);
}
