/*
 * Plays a body cell, with a shadow cell under it for some ids, and picks its behaviour from the
 * group, kind and variant digits of the animation id. The constructor tries the description file
 * for the id and falls back on a built-in table when that fails, then applies the facing.
 * IncrementFrame runs a small state machine for the id's group, kept in m_currentBamSequence, the
 * cell's frame, m_bRender and m_currentHeight. The rectangle methods turn m_currentHeight into a
 * vertical shift; Render does the same and draws nothing while m_bRender is 0.
 */
#include "animation/objanimationeffect.h"

#include <algorithm>
#include <cstdlib>

#include <climits>
#include <cstdio>

#include "area/vantorix.h"
#include "core/MemINI.h"
#include "core/QuResTile.h"
#include "game/vangame.h"
#include "video/font.h"

namespace {

// The three masks cut the id into digits: 0x0A12 has group 0xA00, kind 0x10 and variant 2. None of
// them covers the top digit.
constexpr uint16_t GROUP_MASK = 0x0F00;
constexpr uint16_t KIND_MASK = 0x00F0;
constexpr uint16_t VARIANT_MASK = 0x000F;
// Chances of the steps, out of 32768.
constexpr int32_t CHANCE_RARE = 65;
// Out of 32768, 546 is about one in 60, 1092 one in 30, 6553 one in five and 10923 one in three.
constexpr int32_t CHANCE_SELDOM = 546;
constexpr int32_t CHANCE_NOW_AND_THEN = 1092;
constexpr int32_t CHANCE_OFTEN = 6553;
constexpr int32_t THIRD = 10923;
// The falling effects start this high above their ground point and drop this much a frame.
constexpr uint16_t FALL_HEIGHT = 200;
constexpr uint16_t FALL_STEP = 20;

int32_t Number(const CString& value) {
    const long number = strtol(value, nullptr, 10);
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

} // namespace

// Falls back on rand() when no RANDOM function is set. The 15-bit mask is what lets (n * Random())
// >> 15 stay within 0 to n - 1.
int32_t CGameAnimationTypeEffect::Random() { return RANDOM != nullptr ? RANDOM() & 0x7FFF : rand() & 0x7FFF; }

CGameAnimationTypeEffect::CGameAnimationTypeEffect(uint16_t id, const uint8_t* colors, uint16_t facing)
    : m_currentVidCell(&m_vidCell), m_currentBamDirection(static_cast<int16_t>(facing & 0xF)) {
    m_animationID = id;
    m_sndDeath = "";
    m_colorChunks = NO_CHUNKS;
    m_multiplyBlend = 0;
    m_bNewPalette = 0;
    // The colours must be in place before the lookup below, because BindRanges and the tint of one
    // built-in row read m_colors.
    if (colors != nullptr)
        for (int i = 0; i < COLOR_COUNT; ++i)
            m_colors[i] = colors[i];
    if (!Unmarshal(CResRef(DescriptionName(id)))) ApplyBuiltInRow(id);
    m_currentVidCell = &m_vidCell;
    // Set after the description has been read, so the constant wins over it, and before
    // ChangeDirection, which compares the facing with it.
    m_extendDirection = EXTEND_DIRECTION;
    ChangeDirection(static_cast<int16_t>(facing & 0xF));
}

// Rows name their file before they pick a sequence or frame, since the random pickers ask the cell
// for its counts. Ids that match no row leave the cell unnamed. A m_lightSource of 1 makes Render
// ignore tints.
void CGameAnimationTypeEffect::ApplyBuiltInRow(uint16_t id) {
    const uint16_t group = id & GROUP_MASK;
    const uint16_t kind = id & KIND_MASK;
    const uint16_t variant = id & VARIANT_MASK;
    switch (group) {
    case 0x000:
        m_lightSource = 1;
        switch (variant) {
        case 0:
            BindRanges("SPRING");
            SetRandomFrame();
            m_soundRef = CResRef("SPRI");
            break;
        case 1:
        case 3:
            m_vidCell.SetResRef(CResRef("SPFLAMES"));
            m_soundRef = CResRef("SPFL");
            // Variant 3 is the picture of variant 1 with another palette, which Render puts on the
            // cell; variant 4 does the same for 2.
            if (variant == 3) {
                m_newPalette.SetResRef(CResRef("SPFlameB"));
                m_bNewPalette = 1;
            }
            break;
        case 2:
        case 4:
            m_vidCell.SetResRef(CResRef("sprdrasi"));
            if (variant == 4) {
                m_newPalette.SetResRef(CResRef("SPGDRASI"));
                m_bNewPalette = 1;
            }
            break;
        default:
            break;
        }
        break;
    case 0x100:
        BindRanges("SPCHUNKS");
        // The sequence comes first: UseShadow draws a random frame within the length of the
        // sequence now set, then copies that frame to the shadow.
        SetRandomSequence();
        UseShadow();
        break;
    case 0x200:
        m_vidCell.SetResRef(CResRef("SPBLOOD"));
        // The kind digit is the cycle: 0x30 shows cycle 3, and kinds above 0x40 show cycle 0.
        ShowCycle(kind <= 0x40 ? static_cast<uint16_t>(kind >> 4) : 0);
        UseShadow();
        break;
    case 0x300:
        BindRanges("SPSMPUFF");
        ShowCycle(variant);
        m_bTranslucent = 1;
        break;
    case 0x400:
        if (kind == 0x00) m_vidCell.SetResRef(CResRef("SKLH"));
        if (kind == 0x10) m_vidCell.SetResRef(CResRef("GLPHWRDH"));
        SetRandomSequence();
        UseShadow();
        break;
    case 0x500:
        m_lightSource = 1;
        if (kind == 0x00 || kind == 0x10) {
            BindRanges("STNKCLDD");
            // Kind 0x00 stays in cycle 1, while kind 0x10 begins at cycle 0 of the three that
            // IncrementFrame leads it through. About a third of the latter start hidden.
            ShowCycle(kind == 0x00 ? 1 : 0);
            if (kind == 0x10 && Random() < THIRD) m_bRender = 0;
        } else if (kind == 0x20) {
            m_vidCell.SetResRef(CResRef("SPHORPUF"));
            m_vidCell.SetTintColor(CVidPalette::RANGE_COLORS[m_colors[1]]);
            SetRandomFrame();
            if (Half()) m_bRender = 0;
        }
        break;
    case 0x600:
    case 0x900:
        m_lightSource = 1;
        if (kind == 0x00 && (group == 0x600 || variant == 0)) {
            BindRanges("STNKCLDD");
            ShowCycle(1);
        } else if (kind == 0x10 && (group == 0x600 || variant == 0)) {
            m_vidCell.SetResRef(CResRef(group == 0x600 ? "SPIceStm" : "SPMetSwm"));
            if (Random() >= THIRD) m_bRender = 0;
            m_currentHeight = FALL_HEIGHT;
            m_deltaZ = FALL_STEP;
        }
        break;
    case 0x700:
        if (kind == 0x00) m_vidCell.SetResRef(CResRef("GREASEH"));
        if (kind == 0x10) m_vidCell.SetResRef(CResRef("GREASED"));
        break;
    case 0x800:
        if (kind == 0x00) BindRanges("WEBENTH");
        if (kind == 0x10) {
            BindRanges("WEBENTD");
            if (Random() < THIRD) m_bRender = 0;
        }
        break;
    case 0xA00: {
        static const char* const PUFFS[5] = {"SPHORPUF", "SPWRDFLD", "SPEntaAI", "Sphlysm2", "SPUNHBL2"};
        if ((kind == 0x00 || kind == 0x10) && variant <= 4) {
            m_vidCell.SetResRef(CResRef(PUFFS[variant]));
            if (kind == 0x10 && Half()) m_bRender = 0;
        } else if (kind == 0x20 && (variant == 3 || variant == 4)) {
            m_vidCell.SetResRef(CResRef(variant == 3 ? "Sphlysm3" : "Spunhbl3"));
            if (Half()) m_bRender = 0;
        }
        SetRandomSequence();
        break;
    }
    case 0xB00: {
        m_lightSource = 1;
        static const char* const SPRAYS[5] = {"SPCSPRA2", "SPCColdL", "SPPRISM2", "SPCSPRA3", "SPPRISM3"};
        if (variant <= 4) {
            m_vidCell.SetResRef(CResRef(SPRAYS[variant]));
            SetRandomFrame();
        }
        break;
    }
    case 0xC00:
        m_lightSource = 1;
        if ((kind == 0x00 || kind == 0x10) && variant == 0) {
            m_vidCell.SetResRef(CResRef(Half() ? "SPSTRMVA" : "SPSTRMVB"));
            if (kind == 0x10 && Random() >= THIRD) m_bRender = 0;
        }
        break;
    case 0xF00:
        m_vidCell.SetResRef(CResRef("ISTORMA"));
        m_currentHeight = static_cast<uint16_t>(10 * m_deltaZ);
        break;
    default: // 0xD00, 0xE00: nothing to show
        break;
    }
}

bool CGameAnimationTypeEffect::Unmarshal(const CResRef& name) {
    CMemINI ini;
    ini.Load(name.GetResRefStr());
    CMemINISection* general = ini.GetSection("general");
    CMemINISection* section = ini.GetSection("effect");
    if (general == nullptr || !CGameAnimationType::Unmarshal(general) || section == nullptr) {
        ini.ClearINI();
        return false;
    }
    // The random and shadow settings are held back until the loop is over, because keys may come
    // in any order and both need the cell's file to be named first.
    bool random = false;
    bool shadow = false;
    for (POSITION pos = section->GetHeadPosition(); pos != nullptr;) {
        const CMemINIValue* entry = section->GetNext(pos);
        CString key = entry->m_key;
        key.MakeLower();
        const CString& value = entry->m_value;
        const uint32_t prefix = SWITCHSTRING(key);
        if (prefix == SWITCHSTRING("resr")) {
            m_vidCell.SetResRef(CResRef(value));
        } else if (prefix == SWITCHSTRING("shad")) {
            m_vidCellShadow.SetResRef(CResRef(value));
            shadow = true;
        } else if (prefix == SWITCHSTRING("tran")) {
            m_bTranslucent = Number(value) != 0 ? 1 : 0;
        } else if (prefix == SWITCHSTRING("delt")) {
            m_deltaZ = static_cast<uint16_t>(Number(value));
        } else if (prefix == SWITCHSTRING("rand")) {
            random = Number(value) != 0;
        } else if (prefix == SWITCHSTRING("new_")) {
            // The palette named here is the one drawn with, as the [general] key's is.
            m_newPalette.SetResRef(CResRef(value));
            m_bNewPalette = 1;
        }
    }
    ini.ClearINI();
    if (random) {
        SetRandomSequence();
        SetRandomFrame();
    }
    if (shadow) {
        m_currentVidCellShadow = &m_vidCellShadow;
        m_vidCellShadow.SequenceSet(0);
        m_vidCellShadow.FrameSet(static_cast<uint16_t>(m_vidCell.m_currentFrame));
    }
    return true;
}

void CGameAnimationTypeEffect::Marshal(uint8_t** text, uint32_t* length) {
    uint8_t* general = nullptr;
    uint32_t generalLength = 0;
    CGameAnimationType::Marshal(&general, &generalLength);
    char buffer[CLASS_TEXT_SIZE];
    int written =
        snprintf(buffer, sizeof(buffer),
                 "%s\n[effect]\nresref=%s\nshadow=%s\npalletized=%d\ntranslucent=%d\nrandom_render=%d\n"
                 "delta_z=%d\nalt_palette=%s\n",
                 reinterpret_cast<const char*>(general), static_cast<const char*>(m_vidCell.GetResRef().GetResRefStr()),
                 static_cast<const char*>(m_vidCellShadow.GetResRef().GetResRefStr()), 1, m_bTranslucent, 0, m_deltaZ,
                 static_cast<const char*>(m_newPalette.GetResRef().GetResRefStr()));
    // The base class's text belongs to this method and may go only after snprintf has copied it.
    free(general);
    if (written < 0) written = 0;
    // snprintf reports the length it would have needed, so a text that was cut is counted as the
    // buffer size less the terminating zero.
    if (written >= static_cast<int>(sizeof(buffer))) written = static_cast<int>(sizeof(buffer)) - 1;
    HandOut(buffer, written, text, length);
}

// The palette is filled in full before it goes to the cell, and m_palette stays filled for
// OverrideAnimation to use again.
void CGameAnimationTypeEffect::BindRanges(const char* name) {
    m_vidCell.SetResRef(CResRef(name));
    CVidBitmap spare;
    CVidBitmap& gradients = CVanGame::RangeGradients(spare);
    for (uint16_t range = 0; range < CVidPalette::NUM_RANGES; ++range)
        m_palette.SetRange(range, m_colors[range], gradients);
    m_vidCell.SetPalette(m_palette);
}

void CGameAnimationTypeEffect::UseShadow() {
    SetRandomFrame();
    m_vidCellShadow.SetResRef(CResRef(SHADOW_CELL));
    m_currentVidCellShadow = &m_vidCellShadow;
    m_vidCellShadow.SequenceSet(0);
    m_vidCellShadow.FrameSet(static_cast<uint16_t>(m_vidCell.m_currentFrame));
}

void CGameAnimationTypeEffect::SetRandomSequence() {
    // With 5 sequences a draw of 20000 gives 100000 >> 15 = 3; a count of 0 gives 0. Only the body
    // cell is changed.
    const int count = m_vidCell.GetNumberSequences();
    m_currentBamSequence = static_cast<uint16_t>((count * Random()) >> 15);
    m_vidCell.SequenceSet(m_currentBamSequence);
    m_vidCell.FrameSet(0);
}

void CGameAnimationTypeEffect::SetRandomFrame() {
    const int length = m_vidCell.GetSequenceLength(static_cast<uint16_t>(m_vidCell.m_currentSequence));
    m_vidCell.FrameSet(static_cast<uint16_t>((length * Random()) >> 15));
}

// Also records the cycle in m_currentBamSequence, which IncrementFrame tests to know its state,
// and rewinds the shadow with the body. No facing is added here, unlike in ChangeDirection.
void CGameAnimationTypeEffect::ShowCycle(uint16_t cycle) {
    m_currentBamSequence = cycle;
    m_currentVidCell->SequenceSet(cycle);
    m_currentVidCell->FrameSet(0);
    if (m_currentVidCellShadow != nullptr) {
        m_currentVidCellShadow->SequenceSet(cycle);
        m_currentVidCellShadow->FrameSet(0);
    }
}

void CGameAnimationTypeEffect::Restart() { m_currentVidCell->FrameSet(0); }

void CGameAnimationTypeEffect::Advance() {
    m_currentVidCell->FrameAdvance();
    if (m_currentVidCellShadow != nullptr) m_currentVidCellShadow->FrameAdvance();
}

void CGameAnimationTypeEffect::ChangeDirection(int16_t direction) {
    const int16_t facing = static_cast<int16_t>(direction & 0xF);
    m_currentBamDirection = facing;
    m_currentDirection = facing;
    const uint16_t group = m_animationID & GROUP_MASK;
    // Only groups 0x000, 0xB00 with variant 1 and 0xF00 with bit 0x2 choose a cycle by facing. The
    // others store the direction and keep their cycle.
    const bool facings = group == 0x000 || (group == 0xB00 && (m_animationID & VARIANT_MASK) == 1) ||
                         (group == 0xF00 && (m_animationID & 0x2) != 0);
    if (!facings) return;
    // Nine cycles make up a sequence. A facing past m_extendDirection uses its mirror image:
    // sequence 1 with such a facing of 14 gives 9 + (16 - 14) = 11, and Render adds the mirror
    // flag when IsMirroring says so.
    const int cycle = 9 * m_currentBamSequence + (facing <= m_extendDirection ? facing : 16 - facing);
    m_currentVidCell->SequenceSet(static_cast<uint16_t>(cycle));
}

bool CGameAnimationTypeEffect::IsEndOfSequence() const { return m_currentVidCell->IsEndOfSequence(); }

void CGameAnimationTypeEffect::GetAnimationResRef(CString& out, uint8_t /*layer*/) {
    out = m_vidCell.GetResRef().GetResRefStr();
}

bool CGameAnimationTypeEffect::GetCurrentResRef(CString& body, CString& weapon, CString& shield,
                                                CString& helmet) const {
    body = weapon = shield = helmet = m_vidCell.GetResRef().GetResRefStr();
    return true;
}

void CGameAnimationTypeEffect::IncrementFrame() {
    const uint16_t group = m_animationID & GROUP_MASK;
    const uint16_t kind = m_animationID & KIND_MASK;
    // Taken before anything moves. Branches that may call Restart first ask the cell again instead
    // of using this value.
    const bool atEnd = m_currentVidCell->IsEndOfSequence();
    switch (group) {
    case 0x000:
        // Sequence 0 plays once and gives way to sequence 1; ChangeDirection adds the facing, so
        // facing 3 goes from cycle 3 to 12.
        if (m_currentBamSequence == 0 && atEnd) {
            m_currentBamSequence = 1;
            ChangeDirection(m_currentBamDirection);
            Restart();
        } else {
            m_currentVidCell->FrameAdvance();
        }
        break;
    case 0x100:
    case 0x200:
    case 0x300:
    case 0x400:
    case 0xB00:
        Advance();
        break;
    case 0xC00:
        if (!Chance(CHANCE_OFTEN)) Advance();
        break;
    case 0xF00:
        if (m_bRender == 0) {
            if (Chance(CHANCE_NOW_AND_THEN)) {
                m_bRender = 1;
                ShowCycle(0);
                m_currentHeight = static_cast<uint16_t>(10 * m_deltaZ);
            }
        } else if (!atEnd) {
            Advance();
        } else if ((m_animationID & 0x1) == 0) {
            m_bRender = 0;
        } else if ((m_animationID & 0x10) != 0) {
            if (Half()) {
                m_bRender = m_bRender != 0 ? 0 : 1;
                const int count = m_vidCell.GetNumberSequences();
                ShowCycle(static_cast<uint16_t>((count * Random()) >> 15));
            }
        } else if (m_deltaZ < m_currentHeight) {
            // Testing before subtracting keeps the unsigned height from wrapping below zero. From
            // 200 with a step of 20, nine steps lead to 20 and the tenth lands on 0.
            m_currentHeight = static_cast<uint16_t>(m_currentHeight - m_deltaZ);
            m_currentVidCell->FrameAdvance();
        } else {
            m_currentHeight = 0;
            const int count = m_vidCell.GetNumberSequences();
            ShowCycle(static_cast<uint16_t>(std::min(m_currentBamSequence + 1, std::max(count - 1, 0))));
        }
        break;
    case 0xA00: {
        const uint16_t low = m_animationID & 0xFF;
        const auto toggleRandom = [this] {
            m_bRender = m_bRender != 0 ? 0 : 1;
            SetRandomSequence();
            Restart();
        };
        // Visibility flips at the end of a cycle while a hidden cell goes on stepping, so each
        // pause lasts as long as the unseen sequence.
        if (low == 0x11) {
            if (atEnd)
                toggleRandom();
            else
                Advance();
        } else if (low == 0x12) {
            // For 0x12 a hidden cell may be rewound, which lengthens the pause. At the end half
            // the runs repeat; the rest flip visibility, and those going hidden begin at a random
            // frame, so the pauses differ in length.
            if (m_bRender == 0 && Chance(CHANCE_SELDOM)) Restart();
            if (!m_currentVidCell->IsEndOfSequence()) {
                Advance();
            } else if (Half()) {
                Restart();
            } else {
                m_bRender = m_bRender != 0 ? 0 : 1;
                SetRandomSequence();
                if (m_bRender != 0)
                    Restart();
                else
                    SetRandomFrame();
            }
        } else if (kind == 0x10 || kind == 0x20) {
            // This chance cuts a pause short: about one in 60 a step for 0x10, one in 30 for the
            // others.
            const int32_t chance = low == 0x10 ? CHANCE_SELDOM : CHANCE_NOW_AND_THEN;
            if (m_bRender == 0 && Chance(chance)) {
                m_bRender = 1;
                Restart();
            }
            if (m_currentVidCell->IsEndOfSequence())
                toggleRandom();
            else
                Advance();
        } else if (kind == 0x00) {
            Advance();
        }
        break;
    }
    case 0x600:
    case 0x900:
        if (kind == 0x00) {
            Advance();
        } else if (kind == 0x10) {
            // States of the falling kind: hidden, cycle 0 played once at full height, cycle 1
            // while m_currentHeight drops, cycle 2 on the ground, then hidden again.
            if (m_bRender == 0) {
                if (Chance(CHANCE_NOW_AND_THEN)) {
                    m_bRender = 1;
                    ShowCycle(0);
                    m_currentHeight = static_cast<uint16_t>(10 * m_deltaZ);
                }
            } else if (m_currentBamSequence == 0) {
                if (atEnd)
                    ShowCycle(1);
                else
                    Advance();
            } else if (m_currentBamSequence == 1) {
                if (m_deltaZ < m_currentHeight) {
                    m_currentHeight = static_cast<uint16_t>(m_currentHeight - m_deltaZ);
                    Advance();
                } else {
                    m_currentHeight = 0;
                    ShowCycle(2);
                }
            } else if (atEnd) {
                m_bRender = 0;
                Restart();
            } else {
                Advance();
            }
        }
        break;
    case 0x500:
    case 0x700:
    case 0x800:
        if (kind == 0x00) {
            Advance();
        } else if (kind == 0x10) {
            // Cycle 0 leads into cycle 1, which repeats until a chance of about one in 60, drawn
            // at each end, moves on to cycle 2.
            if (!atEnd) {
                Advance();
            } else if (m_currentBamSequence == 0) {
                ShowCycle(1);
            } else if (m_currentBamSequence == 1) {
                if (Chance(CHANCE_SELDOM))
                    ShowCycle(2);
                else
                    Advance();
            } else if (Chance(CHANCE_NOW_AND_THEN)) {
                m_bRender = 1;
                ShowCycle(0);
            } else {
                // The cell is left on its last frame, so atEnd stays true and the chance of
                // reappearing is drawn again on each step.
                m_bRender = 0;
            }
        } else if (kind == 0x20) {
            // Reappearing has about one chance in 504 a step.
            if (m_bRender == 0 && Chance(CHANCE_RARE)) {
                m_bRender = 1;
                Restart();
            }
            if (!m_currentVidCell->IsEndOfSequence()) {
                Advance();
            } else if ((m_currentBamSequence & 1) == 0) {
                // An even cycle repeats, flipping visibility about one time in 60 at its end.
                if (Chance(CHANCE_SELDOM)) m_bRender = m_bRender != 0 ? 0 : 1;
                Restart();
            } else {
                // An odd cycle leads to the even one below it, 3 to 2 for example, and flips
                // visibility.
                ShowCycle(static_cast<uint16_t>(m_currentBamSequence - 1));
                m_bRender = m_bRender != 0 ? 0 : 1;
            }
        }
        break;
    default: // 0xD00, 0xE00
        break;
    }
}

void CGameAnimationTypeEffect::CalculateFxRect(CRect& rectFx, CPoint& ptReference, int posZ) {
    // A given posZ wins; only a posZ of 0 lets the effect's own height count. Up is negative, so a
    // height of 200 gives z = -200.
    const int z = posZ != 0 ? posZ : -static_cast<int>(m_currentHeight);
    CPoint centre(0, 0);
    CSize size(0, 0);
    m_currentVidCell->GetCurrentCenterPoint(centre);
    m_currentVidCell->GetCurrentFrameSize(size);
    if (m_currentVidCellShadow == nullptr) {
        ptReference = centre;
        rectFx = CRect(0, 0, size.cx, size.cy);
        return;
    }
    CPoint shadowCentre(0, 0);
    CSize shadowSize(0, 0);
    m_currentVidCellShadow->GetCurrentCenterPoint(shadowCentre);
    m_currentVidCellShadow->GetCurrentFrameSize(shadowSize);
    // The rectangle must hold both cells around one reference. Across, centres at 20 and 25 with
    // widths 40 and 50 put the reference at 25; the body reaches 45 and the shadow 50, so the
    // width is 50.
    ptReference = CPoint(std::max(centre.x, shadowCentre.x), std::max(centre.y + z, shadowCentre.y));
    rectFx = CRect(0, 0, std::max(ptReference.x - centre.x + size.cx, ptReference.x - shadowCentre.x + shadowSize.cx),
                   std::max(ptReference.y - (centre.y + z) + size.cy, ptReference.y - shadowCentre.y + shadowSize.cy));
    ptReference.y = std::max(centre.y, shadowCentre.y + z);
}

void CGameAnimationTypeEffect::CalculateGCBoundsRect(CRect& rect, const CPoint& ptPos, const CPoint& ptReference,
                                                     int posZ, int fxWidth, int fxHeight) {
    const int z = posZ != 0 ? posZ : -static_cast<int>(m_currentHeight);
    CGameAnimationType::CalculateGCBoundsRect(rect, ptPos, ptReference, z, fxWidth, fxHeight);
}

void CGameAnimationTypeEffect::Render(CVantorix* view, CVidMode*, const CRect& rectFx, const CPoint& ptPos,
                                      const CPoint& ptReference, uint32_t renderFlags, uint32_t tintColor,
                                      const CRect& rectGCBounds, int coverFlag, int fillOnUnlock, int posZ,
                                      uint8_t transparency, CGameSprite*) {
    if (m_bRender == 0 || view == nullptr) return;
    const int z = posZ != 0 ? posZ : -static_cast<int>(m_currentHeight);
    const CPoint position(ptPos.x, ptPos.y + z);
    uint32_t flags = renderFlags;
    if (IsMirroring()) flags |= CVantorix::MIRROR_FX;
    if (m_brightest != 0) flags |= FLAG_BRIGHTEST;
    if (m_multiplyBlend != 0) flags |= FLAG_MULTIPLY;
    const bool translucent = m_bTranslucent != 0 || transparency != 0;
    // A shadow needs the background under it even when the body is opaque, so this case is tested
    // first.
    if (m_currentVidCellShadow != nullptr) {
        flags |= CVantorix::FXPREP_COPYFROMBACK | FLAG_SHADOW;
        if (translucent) flags |= FLAG_TRANSLUCENT;
    } else if (translucent) {
        flags |= CVantorix::FXPREP_COPYFROMBACK | FLAG_TRANSLUCENT;
    } else if ((flags & FLAG_BRIGHTEST) != 0) {
        // The flag is tested and not m_brightest, because renderFlags may bring it in as well.
        flags |= CVantorix::FXPREP_COPYFROMBACK;
    } else {
        flags |= CVantorix::FXPREP_CLEARFILL | FLAG_OPAQUE;
    }
    // An effect that gives its own light drops the tint flags and keeps its cell's tint, including
    // one set by ApplyBuiltInRow.
    const bool ownLight = m_brightest != 0 || m_multiplyBlend != 0 || m_lightSource != 0;
    if (ownLight) flags &= ~FLAG_TINTS;
    CRect rect = rectFx;
    view->FXPrep(rect, flags, position, ptReference);
    if (!view->FXLock(rect, flags)) return;
    const uint32_t oldTint = m_currentVidCell->GetTintColor();
    if (!ownLight) m_currentVidCell->SetTintColor(tintColor);
    if (m_bNewPalette != 0) {
        CResBitmap* bitmap = m_newPalette.GetRes();
        // If the bitmap cannot be had, the cell keeps the palette it has. Clearing all 256 entries
        // first stops a smaller table from leaving old colours behind: 16 colours are followed by
        // 240 zero entries.
        if (bitmap != nullptr && bitmap->Demand() != nullptr && bitmap->GetColorTable() != nullptr) {
            const int count = std::min(256, std::max(bitmap->GetColorCount(), 0));
            std::fill(m_newColours, m_newColours + 256, tagRGBQUAD{});
            std::copy_n(bitmap->GetColorTable(), count, m_newColours);
            m_currentVidCell->SetPalette(m_newColours, 256, CVidPalette::TYPE_RESOURCE);
        }
    }
    // Drawn first so that the body covers it, and moved by -z back to the ground: at z = -200 it
    // lies 200 lower than the body.
    if (m_currentVidCellShadow != nullptr)
        view->FXRender(m_currentVidCellShadow, ptReference.x, ptReference.y - z, flags, 0);
    int alpha = transparency;
    if (m_bTranslucent != 0) alpha = TranslucentLevel(transparency);
    view->FXRender(m_currentVidCell, ptReference.x, ptReference.y, flags, alpha);
    if (m_listType != LIST_FLIGHT)
        view->FXRenderClippingPolys(position.x, position.y, 0, ptReference, rectGCBounds,
                                    static_cast<uint8_t>(coverFlag), flags);
    // Both branches must release what FXLock took before FXBltFrom uses the result.
    if (fillOnUnlock != 0) {
        CRect filled = rect;
        view->FXUnlock(flags, &filled, CPoint(ptReference.x + position.x, ptReference.y + position.y));
    } else {
        view->FXUnlock(flags, nullptr, CPoint(0, 0));
    }
    view->FXBltFrom(rect, position.x, position.y, ptReference.x, ptReference.y, flags);
    if (!ownLight) m_currentVidCell->SetTintColor(oldTint);
}

void CGameAnimationTypeEffect::OverrideAnimation(const CResRef& resRef, int usePalette) {
    m_vidCell.SetResRef(resRef);
    if (usePalette != 0) m_vidCell.SetPalette(m_palette);
    m_vidCell.FrameSet(0);
    m_currentVidCell = &m_vidCell;
    // Comes last so that a group with facings gets its cycle on the new file; m_currentBamSequence
    // is carried over unchanged.
    ChangeDirection(m_currentBamDirection);
}
