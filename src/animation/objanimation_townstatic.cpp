// Town people who stand in one place: their built-in rows, description, sequences and drawing flags.
#include "animation/objanimationdescription.h"
#include "animation/objanimationtownstatic.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "animation/objanimation_sequences.h"
#include "app/ckorvanquorin.h"
#include "area/vantorix.h"
#include "video/font.h"

namespace {

// The sequence table is the standing types' (CGameAnimationTypeSimple::StandingGroupOf).
static_assert(CGameAnimationTypeTownStatic::SEQ_READY1_BAM == CGameAnimationTypeTownStatic::SEQ_READY2_BAM + 1 &&
              CGameAnimationTypeTownStatic::SEQ_DAMAGE_BAM == CGameAnimationTypeTownStatic::SEQ_READY2_BAM + 2 &&
              CGameAnimationTypeTownStatic::SEQ_DIE1_BAM == CGameAnimationTypeTownStatic::SEQ_READY2_BAM + 3 &&
              CGameAnimationTypeTownStatic::SEQ_DIE2_BAM == CGameAnimationTypeTownStatic::SEQ_READY2_BAM + 4);
// From this id on walls cut a town figure without their vertical edges.
constexpr uint16_t FIRST_IGNORING_VERTICAL = 0x4400;

// Text without leading digits reads as 0, since strtol then converts nothing. Where long is 64
// bits wide, the two checks clamp rather than let the cast cut off high bits: "3000000000" gives
// 2147483647.
int32_t Number(const CString& value) {
    const long number = strtol(value, nullptr, 10);
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

} // namespace

// The defaults come first because the description and the built-in row each overwrite only some of
// the fields. The row is applied only when Unmarshal returns false, so the two sources are never
// mixed.
CGameAnimationTypeTownStatic::CGameAnimationTypeTownStatic(uint16_t id, const uint8_t* colors, uint16_t facing) {
    m_animationID = id;
    m_bCanLieDown = 1;
    m_bFalseColor = 1;
    SetSimpleNeckOffsets();
    if (!Unmarshal(CResRef(DescriptionName(id)))) ApplyBuiltInRow(id);
    CalculateEllipseRect();
    m_currentVidCell = m_currentVidCellBase = &m_vidCell;
    // This has to follow the description or row, either of which can switch false colour off; the
    // cell then gets no palette from here and the colour bytes go unread.
    if (m_bFalseColor != 0) {
        FillPalette(colors);
        m_vidCell.SetPalette(m_palette);
    }
    m_currentBamSequence = SEQ_READY2_BAM;
    // The mask keeps the facing within 0..15, so 17 would become 1.
    m_currentBamDirection = static_cast<int16_t>(facing & 0xF);
    m_currentDirection = m_currentBamDirection;
}

// The top digit of the id is ignored, the second picks the row, the third counts only as zero or
// not, and the last picks a variant in the first two rows. For 0x4410, h is 0x400 and w is true,
// so the file is "LHFC" and lying down stays allowed.
void CGameAnimationTypeTownStatic::ApplyBuiltInRow(uint16_t id) {
    const uint16_t h = id & 0x0F00;
    const bool w = (id & 0x00F0) != 0;
    const uint16_t low = id & 0x000F;
    const char* file = nullptr;
    bool chunks = false;
    // Rows forbid lying down unless their case clears this, as 0x400 to 0x800 do.
    bool noLie = true;
    switch (h) {
    case 0x000:
        if (low == 0) {
            file = w ? "SNOWC" : "SNOMC";
            chunks = true;
        } else if (low == 2) {
            file = w ? "SNOWM" : "SNOMM";
        }
        break;
    case 0x100:
        if (low == 1) {
            file = "SSIMS";
            chunks = true;
        } else if (low == 2) {
            file = w ? "SSIWM" : "SSIMM";
        } else if (low == 0) {
            file = w ? "SSIWC" : "SSIMC";
            chunks = true;
        }
        break;
    case 0x200:
        file = "SHMCM";
        break;
    case 0x300:
        file = "MSPLG1";
        m_personalSpace = 5;
        // With this at 0 the constructor skips FillPalette and SetPalette.
        m_bFalseColor = 0;
        m_colorBlood = 45;
        chunks = true;
        break;
    case 0x400:
        file = w ? "LHFC" : "LHMC";
        noLie = false;
        break;
    case 0x500:
        file = "LFAM";
        noLie = false;
        break;
    case 0x600:
        file = "LDMF";
        noLie = false;
        break;
    case 0x700:
        file = w ? "LEFF" : "LEMF";
        noLie = false;
        break;
    case 0x800:
        file = "LIMC";
        noLie = false;
        break;
    default:
        // Without a row the defaults stay: the death sound, lying down, no file.
        return;
    }
    // Rows 0x000 and 0x100 without a file still stand and die silently.
    m_sndDeath = "";
    // The flag is only ever cleared here; rows that allow lying down rely on the 1 the constructor
    // set.
    if (noLie) m_bCanLieDown = 0;
    if (chunks) m_colorChunks = NO_CHUNKS;
    if (file != nullptr) m_vidCell.SetResRef(CResRef(file));
}

bool CGameAnimationTypeTownStatic::Unmarshal(const CResRef& name) {
    // Entries are matched by the start of their key, and those matching no branch are ignored. A
    // field whose key is absent keeps the value it had before the call.
    return animdescription::ReadSection(*this, name, "town_static",
                                        [&](const CString& /*key*/, uint32_t prefix, const CString& value) {
                                            if (prefix == SWITCHSTRING("fals"))
                                                m_bFalseColor = Number(value);
                                            else if (prefix == SWITCHSTRING("can_"))
                                                m_bCanLieDown = static_cast<uint8_t>(Number(value));
                                            else if (prefix == SWITCHSTRING("resr"))
                                                m_vidCell.SetResRef(CResRef(value));
                                        });
}

void CGameAnimationTypeTownStatic::Marshal(uint8_t** text, uint32_t* length) {
    // The key names must keep beginning with "can_", "fals" and "resr", or Unmarshal would not
    // recognise the section written here.
    MarshalSection(text, length, "[town_static]\ncan_lie_down=%d\nfalse_color=%d\nresref=%s\n", m_bCanLieDown,
                   m_bFalseColor, static_cast<const char*>(FileOf(m_vidCell)));
}

int16_t CGameAnimationTypeTownStatic::SetSequence(int16_t sequence) {
    // Read before StandingGroupOf runs, so that StartShownSequence is handed the group current on
    // entry.
    const uint16_t before = m_currentBamSequence;
    bool fromStart = true;
    const int16_t shown = StandingGroupOf(sequence, SEQ_READY2_BAM, fromStart);
    // Each group holds one cycle per facing, so group 2 at facing 5 is cycle 2 * CYCLES_PER_GROUP
    // + 5.
    m_currentVidCell->SequenceSet(
        static_cast<uint16_t>(CYCLES_PER_GROUP * m_currentBamSequence + m_currentBamDirection));
    return StartShownSequence(before, fromStart, shown);
}

uint32_t CGameAnimationTypeTownStatic::DrawFlags(uint8_t transparency) const {
    uint32_t flags = CVantorix::FXPREP_COPYFROMBACK | FLAG_SHADOWED;
    // The whole id is compared, so 0x4310 stays without the flag while 0x4400 and everything above
    // it gets it.
    if (m_animationID >= FIRST_IGNORING_VERTICAL) flags |= CVantorix::CLIPPING_IGNORE_VERTICAL;
    // Any nonzero value sets the same flag; the degree of transparency is not part of the result.
    if (transparency != 0) flags |= FLAG_TRANSLUCENT;
    return flags;
}
