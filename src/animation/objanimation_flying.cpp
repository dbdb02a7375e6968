// Flying creatures: their built-in rows, description, sequences, facings and drawing flags.
#include "animation/objanimationdescription.h"
#include "animation/objanimationflying.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "animation/objanimation_sequences.h"
#include "app/ckorvanquorin.h"
#include "area/vantorix.h"
#include "game/vangame.h"
#include "video/font.h"

namespace {

constexpr uint8_t FLYER_MOVE_SCALE = 8;

// Only the leading decimal digits count, and text without any gives 0. Values outside the 32-bit
// range are clamped to its ends, which matters where long is 64 bits wide.
int32_t Number(const CString& value) {
    const long number = strtol(value, nullptr, 10);
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

} // namespace

// Defaults go in first, then the description, and the built-in row only if Unmarshal fails. The
// default false colour of 1 therefore survives a description that does not mention it, while the
// five built-in rows turn it off.
CGameAnimationTypeFlying::CGameAnimationTypeFlying(uint16_t id, const uint8_t* colors, uint16_t facing) {
    m_animationID = id;
    m_sndDeath = "";
    SetSimpleNeckOffsets();
    m_bFalseColor = 1;
    m_colorChunks = NO_CHUNKS;
    if (!Unmarshal(CResRef(DescriptionName(id)))) {
        static const char* const PREFIXES[] = {"AEAG", "AGUL", "AVUL", "ABIR", "ABIR"};
        // The third hex digit from the right picks the row: id 0x0200 gives row 2, "AVUL", and the
        // file AVULG1. Rows 3 and 4 share a file and differ in how WalkingGroup treats them.
        const int row = (id & 0x0F00) >> 8;
        CString prefix;
        if (row < 5) {
            prefix = PREFIXES[row];
            m_moveScaleDefault = m_moveScaleCurrent = FLYER_MOVE_SCALE;
            m_bFalseColor = 0;
        }
        m_vidCell.SetResRef(CResRef(prefix + "G1"));
    }
    TakeAnimationSpeed(id);
    // These pointers, the group and the extend direction must all be set before ChangeDirection,
    // which reads them.
    m_currentVidCell = m_currentVidCellBase = &m_vidCell;
    if (m_bFalseColor != 0) {
        FillPalette(colors);
        m_vidCell.SetPalette(m_palette);
    }
    HideShadows(&m_vidCell, nullptr);
    m_currentBamSequence = SEQ_FLAP_BAM;
    m_extendDirection = EXTEND_DIRECTION;
    ChangeDirection(static_cast<int16_t>(facing & 0xF));
}

bool CGameAnimationTypeFlying::Unmarshal(const CResRef& name) {
    // Keys are told apart by a four-letter prefix, so "resr" matches the resref and "fals" the
    // false_color that Marshal writes. Other keys are ignored.
    return animdescription::ReadSection(*this, name, "flying",
                                        [&](const CString& /*key*/, uint32_t prefix, const CString& value) {
                                            if (prefix == SWITCHSTRING("resr"))
                                                m_vidCell.SetResRef(CResRef(value));
                                            else if (prefix == SWITCHSTRING("fals"))
                                                m_bFalseColor = Number(value);
                                        });
}

void CGameAnimationTypeFlying::Marshal(uint8_t** text, uint32_t* length) {
    MarshalSection(text, length, "[flying]\nfalse_color=%d\nresref=%s\n", m_bFalseColor,
                   static_cast<const char*>(FileOf(m_vidCell)));
}

// Draws afresh on each call. With evenly spread random bits the chance of soaring is 1/3, 1/5,
// 1/4, 1/6 and 0 for rows 0 to 4; higher rows keep the group they have.
uint16_t CGameAnimationTypeFlying::WalkingGroup() const {
    const int r = RANDOM();
    bool soar = false;
    switch (m_animationID & 0x0F00) {
    case 0x000:
        // A 15-bit draw is scaled to 0..2: 10922 gives 32766 >> 15 = 0 and soars, 10923 gives 1
        // and flaps.
        soar = ((3 * (r & 0x7FFF)) >> 15) == 0;
        break;
    case 0x100:
        soar = ((5 * (r & 0x7FFF)) >> 15) == 0;
        break;
    case 0x200:
        soar = (r & 0x6000) == 0;
        break;
    case 0x300:
        // Shifting by 14 rather than 15 doubles the scaled result, so only draws up to 5461 give
        // 0, one in six.
        soar = ((3 * (r & 0x7FFF)) >> 14) == 0;
        break;
    case 0x400:
        break;
    default:
        return m_currentBamSequence;
    }
    return soar ? SEQ_SOAR_BAM : SEQ_FLAP_BAM;
}

int16_t CGameAnimationTypeFlying::SetSequence(int16_t sequence) {
    int16_t shown = sequence;
    switch (sequence) {
    case SEQ_AWAKE:
    case SEQ_DAMAGE:
    case SEQ_DIE:
    case SEQ_HEAD_TURN:
    case SEQ_SHOOT:
    case SEQ_ATTACK_SLASH:
    case SEQ_ATTACK_BACKSLASH:
    case SEQ_ATTACK_JAB:
    case SEQ_EMERGE:
    case SEQ_HIDE:
    case SEQ_SLEEP:
        // Only the reported sequence becomes ready. The group stays, so the creature goes on
        // flapping or soaring as before.
        shown = SEQ_READY;
        break;
    case SEQ_WALK:
        m_currentVidCellBase = &m_vidCell;
        m_currentBamSequence = WalkingGroup();
        break;
    default: // the attack, casting, ready, twitching and anything else keep the group
        break;
    }
    // ChangeDirection turns the group into a cell sequence, so it runs before the frame is reset.
    ChangeDirection(m_currentBamDirection);
    m_currentVidCell->FrameSet(0);
    m_currentSequence = shown;
    return shown;
}

void CGameAnimationTypeFlying::ChangeDirection(int16_t direction) {
    m_currentBamDirection = static_cast<int16_t>(direction & 0xF);
    m_currentDirection = m_currentBamDirection;
    m_currentVidCell = m_currentVidCellBase;
    // Facings past the extend direction borrow the stored facing opposite. With an extend
    // direction of 8, facing 13 uses 16 - 13 = 3, and in group 1 that is sequence 9 + 3 = 12.
    const int stored = m_currentBamDirection <= m_extendDirection ? m_currentBamDirection : 16 - m_currentBamDirection;
    m_currentVidCell->SequenceSet(static_cast<uint16_t>(9 * m_currentBamSequence + stored));
}

uint32_t CGameAnimationTypeFlying::DrawFlags(uint8_t transparency) const {
    // This must stay the same test as in ChangeDirection, or borrowed facings would be drawn
    // unmirrored.
    uint32_t flags = m_currentBamDirection > m_extendDirection ? CVantorix::MIRROR_FX : 0;
    if (transparency != 0)
        flags |= CVantorix::FXPREP_COPYFROMBACK | FLAG_TRANSLUCENT;
    else
        flags |= CVantorix::FXPREP_CLEARFILL | FLAG_OPAQUE;
    return flags;
}
