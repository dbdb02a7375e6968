// The mechanics the four simple animation types share, and the base's two-file facing rule, tint
// step and replacement palette, which the monsters use as well.
#include "animation/objanimationcolour.h"
#include "animation/objanimationsimple.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "animation/objanimation_sequences.h"
#include "app/ckorvanquorin.h"
#include "area/vantorix.h"
#include "game/vangame.h"

// Gives one-cell animations the steps for choosing a standing group, starting its frame,
// colouring, measuring and drawing. A sequence change notes the old group, lets StandingGroupOf
// store the new one, puts its cycle into the cell and then calls StartShownSequence, whose random
// start reads that cycle. The base class helpers for facing, sounds, tint and palette work mostly
// on what they are passed, so other animations can share them. Random draws go through the RANDOM
// pointer, which is rand until another function is assigned.
int (*CGameAnimationTypeSimple::RANDOM)() = &rand;

namespace {

// Indexed by terrain number. For a null entry, as for a number outside 0 to 15, TerrainWalkSound
// returns null and not an empty string, so its caller has to check.
const char* const TERRAIN_SOUNDS[16] = {nullptr, "WAL_04", "WAL_MT", "WAL_02", "WAL_05", "WAL_06", "WAL_01", "WAL_03",
                                        nullptr, "WAL_02", nullptr,  "WAL_01", nullptr,  nullptr,  nullptr,  "WAL_04"};
constexpr int TERRAIN_VARIANTS = 4;

// The standing types' groups, from the first.
constexpr uint16_t STANDING_READY2 = 0, STANDING_READY1 = 1, STANDING_DAMAGE = 2, STANDING_DIE1 = 3, STANDING_DIE2 = 4;

} // namespace

// Picks the cell and cycle for a facing and returns the cell, which the caller has to keep as the
// shown one, since only that cell gets the cycle. The east cell must exist if mirroring is off and
// the facing can pass the limit.
CVidCell* CGameAnimationType::TwoFileFacing(int16_t facing, uint16_t group, uint8_t extend, int constant,
                                            CVidCell* west, CVidCell* east) {
    const int f = facing & 0xF;
    CVidCell* shown = west;
    int stored = f;
    if (f > extend) {
        if (MIRROR_BAM == 0)
            shown = east;
        else
            stored = ((constant - f) % 16 + 16) % 16;
    }
    // Two neighbouring facings share a cycle, 8 to a group. In group 1 with constant 16 and limit
    // 8, facing 12 is stored as 4 and gives cycle 8 + 2 = 10; from an east file it stays 12 and
    // gives 14.
    shown->SequenceSet(static_cast<uint16_t>(8 * group + stored / 2));
    return shown;
}

// The buffer must hold SOUND_NAME_SIZE characters. The seventh character carries the variant, and
// the last variant is the name without a letter: with 4 variants, draws give a, b, c or nothing. A
// count of zero or less leaves the name as it was passed.
const char* CGameAnimationType::WalkVariant(char* out, const char* name, int variants, int random) {
    memset(out, 0, SOUND_NAME_SIZE);
    strncpy(out, name, SOUND_NAME_SIZE - 1);
    if (variants > 0) {
        const char letter = static_cast<char>('a' + ((variants * (random & 0x7FFF)) >> 15));
        out[6] = letter == 'a' + variants - 1 ? '\0' : letter;
    }
    return out;
}

const char* CGameAnimationType::TerrainWalkSound(char* out, int terrain, int random) {
    if (terrain < 0 || terrain > 15 || TERRAIN_SOUNDS[terrain] == nullptr) return nullptr;
    return WalkVariant(out, TERRAIN_SOUNDS[terrain], TERRAIN_VARIANTS, random);
}

// Each channel becomes own + tint - 255, but not below 0: 200 with 155 gives 100, and 100 with 100
// gives 0. A tint channel of 255 changes nothing, and the top byte is always the cell's own.
uint32_t CGameAnimationType::DarkenTint(uint32_t own, uint32_t tint) {
    uint32_t result = own & 0xFF000000;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int channel = static_cast<int>((own >> shift) & 0xFF) + static_cast<int>((tint >> shift) & 0xFF) - 255;
        result |= static_cast<uint32_t>(std::max(channel, 0)) << shift;
    }
    return result;
}

void CGameAnimationType::ApplyNewPalette(CVidCell* cell, tagRGBQUAD* colours) {
    CResBitmap* bitmap = m_newPalette.GetRes();
    // Only a palette bitmap replaces the cell's colours; anything else leaves its own.
    if (cell == nullptr || bitmap == nullptr || bitmap->Demand() == nullptr || bitmap->GetColorTable() == nullptr ||
        bitmap->GetColorCount() <= 0)
        return;
    const int count = std::min(256, bitmap->GetColorCount());
    // Clearing first matters for tables shorter than 256 colours, because the whole array is
    // handed to the cell.
    std::fill(colours, colours + 256, tagRGBQUAD{});
    std::copy_n(bitmap->GetColorTable(), count, colours);
    cell->SetPalette(colours, 256, CVidPalette::TYPE_RESOURCE);
}

// From frame 0 this stores -1, so a frame left there by an earlier step is first wrapped into the
// cycle; otherwise repeated steps would run further below zero.
void CGameAnimationTypeSimple::DecrementFrame() {
    BringFrameIntoCycle(m_currentVidCell);
    m_currentVidCell->m_currentFrame = static_cast<int16_t>(m_currentVidCell->m_currentFrame - 1);
}

void CGameAnimationTypeSimple::FillPalette(const uint8_t* colours) {
    CVidBitmap spare;
    CVidBitmap& gradients = CVanGame::RangeGradients(spare);
    for (uint16_t range = 0; range < COLOR_COUNT; ++range)
        m_palette.SetRange(range, colours != nullptr ? colours[range] : 0, gradients);
}

// With false colour one palette entry is changed and the cells are not touched; otherwise each
// cell's own switch is cleared. Either cell may be null, so a type with one file can pass just
// that one.
void CGameAnimationTypeSimple::HideShadows(CVidCell* first, CVidCell* second) {
    if (m_bFalseColor != 0) {
        m_palette.SetPaletteEntry(CVidPalette::SHADOW_ENTRY, CLEAR_COLOUR);
        return;
    }
    if (first != nullptr) first->m_shadowEnabled = 0;
    if (second != nullptr) second->m_shadowEnabled = 0;
}

// The result lies between 0 and the length less one: length 10 with a draw of 16384 gives 5. It
// reads the cell's current cycle, so that has to be the new one already.
uint16_t CGameAnimationTypeSimple::RandomStart() const {
    const int length = m_currentVidCell->GetSequenceLength(m_currentVidCell->m_currentSequence) & 0xFFFF;
    return static_cast<uint16_t>((length * (RANDOM() & 0x7FFF)) >> 15);
}

// Stores the group, counted from firstGroup, so with firstGroup 5 SEQ_DIE selects group 8. It
// doesn't touch the cell. fromStart tells StartShownSequence whether frame 0 is required, and the
// return value is the sequence to report.
int16_t CGameAnimationTypeSimple::StandingGroupOf(int16_t sequence, uint16_t firstGroup, bool& fromStart) {
    int16_t shown = sequence;
    fromStart = true;
    switch (sequence) {
    case SEQ_AWAKE:
    case SEQ_DIE:
    case SEQ_SLEEP:
        m_currentBamSequence = static_cast<uint16_t>(firstGroup + STANDING_DIE1);
        break;
    case SEQ_DAMAGE:
        m_currentBamSequence = static_cast<uint16_t>(firstGroup + STANDING_DAMAGE);
        break;
    case SEQ_HEAD_TURN:
        m_currentBamSequence = static_cast<uint16_t>(firstGroup + STANDING_READY1);
        fromStart = false;
        break;
    case SEQ_SHOOT:
    case SEQ_WALK:
    case SEQ_ATTACK_SLASH:
    case SEQ_ATTACK_BACKSLASH:
    case SEQ_ATTACK_JAB:
    case SEQ_EMERGE:
    case SEQ_HIDE:
        // Standing types have no groups for walking, attacking or hiding, so these are reported as
        // ready too. Casting and conjuring join below: they play the same group but keep their own
        // number.
        shown = SEQ_READY;
        [[fallthrough]];
    case SEQ_CAST:
    case SEQ_CONJURE:
    case SEQ_READY:
        m_currentBamSequence = static_cast<uint16_t>(firstGroup + STANDING_READY2);
        fromStart = false;
        break;
    case SEQ_TWITCH:
        m_currentBamSequence = static_cast<uint16_t>(firstGroup + STANDING_DIE2);
        break;
    default: // SEQ_ATTACK and anything else: the current group from its start
        break;
    }
    return shown;
}

// groupBefore has to be saved before StandingGroupOf overwrites the group. A random start is used
// only on entering a standing group, so asking for the same one again returns to frame 0.
int16_t CGameAnimationTypeSimple::StartShownSequence(uint16_t groupBefore, bool fromStart, int16_t shown) {
    m_currentVidCell->FrameSet(!fromStart && groupBefore != m_currentBamSequence ? RandomStart() : 0);
    if (shown == SEQ_AWAKE) DecrementFrame();
    m_currentSequence = shown;
    return shown;
}

void CGameAnimationTypeSimple::SetSimpleNeckOffsets() {
    SetNeckOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);
}

// The format holds the section of the derived type, and its arguments must match it as with
// printf. The text lands behind the general part in one buffer.
void CGameAnimationTypeSimple::MarshalSection(uint8_t** text, uint32_t* length, const char* format, ...) {
    uint8_t* general = nullptr;
    uint32_t generalLength = 0;
    CGameAnimationType::Marshal(&general, &generalLength);
    char buffer[CLASS_TEXT_SIZE];
    const int head = snprintf(buffer, sizeof(buffer), "%s\n", reinterpret_cast<const char*>(general));
    free(general);
    // snprintf reports the length it would have needed, so a cut text is limited to what fits; the
    // section is then appended over its terminator.
    int written = std::min(head, static_cast<int>(sizeof(buffer)) - 1);
    va_list args;
    va_start(args, format);
    const size_t room = sizeof(buffer) - static_cast<size_t>(written);
    const int more = vsnprintf(buffer + written, room, format, args);
    va_end(args);
    // room includes the terminator, so at most room - 1 characters are added and the length handed
    // out stays inside the buffer.
    if (more > 0) written += std::min(more, static_cast<int>(room) - 1);
    HandOut(buffer, written, text, length);
}

bool CGameAnimationTypeSimple::ReportCycleAndFrame(int16_t& sequence, int16_t& frame) const {
    sequence = static_cast<int16_t>(m_currentVidCell->m_currentSequence);
    frame = m_currentVidCell->m_currentFrame;
    return true;
}

bool CGameAnimationTypeSimple::ReportCurrentFile(CString& body, CString& weapon, CString& shield,
                                                 CString& helmet) const {
    body = FileOf(*m_currentVidCell);
    weapon = shield = helmet = CString();
    return true;
}

// -- Colours.

void CGameAnimationTypeSimple::SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) {
    if (range >= RANGE_WEAPON) return;
    // ColourCells fills this array and returns how many entries it used, so a derived type can
    // offer two cells at most.
    CVidCell* cells[2] = {};
    const int count = ColourCells(cells);
    for (int i = 0; i < count; ++i)
        animcolour::Apply(cells[i], m_bFalseColor != 0, type, range, rgb, period);
}

void CGameAnimationTypeSimple::ClearColorEffects(uint8_t range) {
    if (range >= RANGE_WEAPON) return;
    CVidCell* cells[2] = {};
    const int count = ColourCells(cells);
    for (int i = 0; i < count; ++i)
        animcolour::Clear(cells[i], m_bFalseColor != 0, range);
}

void CGameAnimationTypeSimple::SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) {
    animcolour::ForBodyRanges(m_bFalseColor != 0, COLOR_COUNT,
                              [&](uint8_t range) { SetColorEffect(type, range, rgb, period); });
}

void CGameAnimationTypeSimple::ClearColorEffectsAll() {
    animcolour::ForBodyRanges(m_bFalseColor != 0, COLOR_COUNT, [this](uint8_t range) { ClearColorEffects(range); });
}

void CGameAnimationTypeSimple::SetColorRange(int slot, uint8_t range) {
    // Only slots below RANGE_WEAPON belong to this palette, the same limit the colour effects use.
    if (m_bFalseColor == 0 || slot < 0 || slot >= RANGE_WEAPON) return;
    CVidBitmap spare;
    m_palette.SetRange(static_cast<uint16_t>(slot), range, CVanGame::RangeGradients(spare));
}

void CGameAnimationTypeSimple::SetColorRangeAll(uint8_t range) {
    if (m_bFalseColor == 0) return;
    for (int slot = 0; slot < COLOR_COUNT; ++slot)
        SetColorRange(slot, range);
}

// -- Rectangles and drawing.

void CGameAnimationTypeSimple::CalculateFxRect(CRect& rectFx, CPoint& ptReference, int /*posZ*/) {
    CPoint centre(0, 0);
    CSize size(0, 0);
    m_currentVidCell->GetCurrentCenterPoint(centre);
    m_currentVidCell->GetCurrentFrameSize(size);
    ptReference = centre;
    rectFx = CRect(0, 0, size.cx, size.cy);
    // The first measured frame sets the height offset for good. It takes the frame's plain height,
    // not that of the rectangle enlarged for effects below.
    if (GetHeightOffset() == 0) m_heightOffset = size.cy;
    InflateFxRectForEffects(rectFx, ptReference);
}

void CGameAnimationTypeSimple::Render(CVantorix* view, CVidMode* /*mode*/, const CRect& rectFx, const CPoint& ptPos,
                                      const CPoint& ptReference, uint32_t renderFlags, uint32_t tintColor,
                                      const CRect& rectGCBounds, int coverFlag, int fillOnUnlock, int posZ,
                                      uint8_t transparency, CGameSprite* sprite) {
    if (view == nullptr) return;
    CRect rect = rectFx;
    const CPoint position(ptPos.x, ptPos.y + posZ);
    const uint32_t flags = renderFlags | DrawFlags(transparency);
    view->FXPrep(rect, flags, position, ptReference);
    // Returning here leaves the cell as it was, since palette and tint change only after the lock.
    if (!view->FXLock(rect, flags)) return;
    if (m_bNewPalette != 0) ApplyNewPalette(m_currentVidCell, m_newColours);
    const bool lit = TintsAndClips();
    const uint32_t own = m_currentVidCell->GetTintColor();
    // The darkened tint lasts for this one render. The cell's own colour is put back below, or
    // each draw would make it darker.
    if (lit) m_currentVidCell->SetTintColor(DarkenTint(own, tintColor));
    view->FXRender(m_currentVidCell, ptReference.x, ptReference.y, flags, transparency);
    if (lit) {
        m_currentVidCell->SetTintColor(own);
        CRect bounds = rectGCBounds;
        // The clipping call gets ptPos without posZ and the height separately, so the bounds are
        // moved back by the same amount. They are a copy, as the caller's rectangle is const.
        bounds.top -= posZ;
        bounds.bottom -= posZ;
        view->FXRenderClippingPolys(ptPos.x, ptPos.y, posZ, ptReference, bounds, static_cast<uint8_t>(coverFlag),
                                    flags);
    }
    FinishFxDraw(view, rect, position, ptReference, flags, fillOnUnlock, sprite);
}
