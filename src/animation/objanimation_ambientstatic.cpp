// People and animals that stand in one place: their built-in prefixes, description, sequences,
// facings and drawing flags.
#include "animation/objanimationambientstatic.h"
#include "animation/objanimationdescription.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "animation/objanimation_sequences.h"
#include "app/ckorvanquorin.h"
#include "area/vantorix.h"
#include "game/vangame.h"
#include "video/font.h"

namespace {

// The sequence table is the standing types' (CGameAnimationTypeSimple::StandingGroupOf).
static_assert(CGameAnimationTypeAmbientStatic::SEQ_READY1_BAM == CGameAnimationTypeAmbientStatic::SEQ_READY2_BAM + 1 &&
              CGameAnimationTypeAmbientStatic::SEQ_DAMAGE_BAM == CGameAnimationTypeAmbientStatic::SEQ_READY2_BAM + 2 &&
              CGameAnimationTypeAmbientStatic::SEQ_DIE1_BAM == CGameAnimationTypeAmbientStatic::SEQ_READY2_BAM + 3 &&
              CGameAnimationTypeAmbientStatic::SEQ_DIE2_BAM == CGameAnimationTypeAmbientStatic::SEQ_READY2_BAM + 4);

// Text that does not start with a number gives 0. Numbers beyond 32 bits stop at the limit, so
// "-3000000000" becomes INT32_MIN.
int32_t Number(const CString& value) {
    const long number = strtol(value, nullptr, 10);
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

// The game's gore level: above 0 every creature can be killed.
bool GoreOn() {
    // With no game object the answer is false, and the invulnerable flag stays as the description
    // or row left it.
    CVanGame* game = Game();
    return game != nullptr && game->m_options.m_gore != 0;
}

} // namespace

// Keeps no prefix in a field: Bind writes it straight into the cells, either from within Unmarshal
// or at the end of the built-in choice. The defaults come first because both sources change only
// some of them.
CGameAnimationTypeAmbientStatic::CGameAnimationTypeAmbientStatic(uint16_t id, const uint8_t* colors, uint16_t facing) {
    m_animationID = id;
    // A speed of zero, since these creatures do not walk; the built-in rows below leave it alone.
    m_moveScaleDefault = m_moveScaleCurrent = 0;
    m_bFalseColor = 1;
    m_bInvulnerable = 0;
    SetSimpleNeckOffsets();
    if (!Unmarshal(CResRef(DescriptionName(id)))) {
        // Picks the second name of a pair. An id ending in 0x310 has group 0x300 with w set,
        // giving "NGRLL" and the files "NGRLLG1" and, without mirroring, "NGRLLG1E".
        const bool w = (id & 0x00F0) != 0;
        const char* prefix = "";
        switch (id & 0x0F00) {
        case 0x000:
        case 0x100:
            prefix = (id & 0x0F00) == 0 ? "ACOW" : "AHRS";
            m_colorChunks = NO_CHUNKS;
            m_personalSpace = 5;
            // Turns off the palette step further down, so the colours argument has no effect on
            // these two animals.
            m_bFalseColor = 0;
            m_sndDeath = "FAL_03B";
            break;
        case 0x200:
            prefix = w ? "NPROL" : "NBEGL";
            break;
        case 0x300:
            prefix = w ? "NGRLL" : "NBOYL";
            m_bInvulnerable = 1;
            m_sndDeath = "FAL_01B";
            break;
        case 0x400:
            prefix = w ? "NFAWL" : "NFAML";
            break;
        case 0x500:
            prefix = w ? "NSIWL" : "NSIML";
            break;
        case 0x600:
            prefix = w ? "NNOWL" : "NNOML";
            break;
        case 0x700:
            prefix = "NSLVL";
            break;
        default:
            break;
        }
        // Also runs for an unlisted group, whose empty prefix leaves the bare names "G1" and
        // "G1E".
        Bind(prefix);
    }
    CalculateEllipseRect();
    // Overrides both the description and the row, so it has to stay below them.
    if (GoreOn()) m_bInvulnerable = 0;
    m_currentVidCell = m_currentVidCellBase = &m_g1VidCellBase;
    m_currentVidCellExtend = &m_g1VidCellExtend;
    if (m_bFalseColor != 0) {
        FillPalette(colors);
        m_g1VidCellBase.SetPalette(m_palette);
        if (MIRROR_BAM == 0) m_g1VidCellExtend.SetPalette(m_palette);
    }
    // The sequence, the cell pointers and m_extendDirection must all be set before
    // ChangeDirection, which uses them to choose the first cell and cycle.
    m_currentBamSequence = SEQ_READY2_BAM;
    if (MIRROR_BAM != 0) HideShadows(&m_g1VidCellBase, nullptr);
    m_extendDirection = EXTEND_DIRECTION;
    ChangeDirection(static_cast<int16_t>(facing & 0xF));
}

void CGameAnimationTypeAmbientStatic::Bind(const CString& prefix) {
    m_g1VidCellBase.SetResRef(CResRef(prefix + "G1"));
    // With 8 characters to a resource name, five letters are the longest prefix that keeps the
    // whole "G1E". A sixth would push out the "E" and give both cells the same name.
    if (MIRROR_BAM == 0) m_g1VidCellExtend.SetResRef(CResRef(prefix + "G1E"));
}

// The file names are bound while the section is being read. A section without a resref key
// therefore leaves the cells unnamed, because the built-in prefix is skipped once reading
// succeeds.
bool CGameAnimationTypeAmbientStatic::Unmarshal(const CResRef& name) {
    return animdescription::ReadSection(*this, name, "ambient_static",
                                        [&](const CString& /*key*/, uint32_t prefix, const CString& value) {
                                            if (prefix == SWITCHSTRING("fals"))
                                                m_bFalseColor = Number(value);
                                            else if (prefix == SWITCHSTRING("invu"))
                                                m_bInvulnerable = Number(value);
                                            else if (prefix == SWITCHSTRING("resr"))
                                                Bind(value);
                                        });
}

void CGameAnimationTypeAmbientStatic::Marshal(uint8_t** text, uint32_t* length) {
    // The prefix is the "G1" file's name without its last two characters.
    CString prefix = FileOf(m_g1VidCellBase);
    // Turns "NBEGLG1" back into "NBEGL". A name shorter than two characters gives an empty prefix
    // instead of a negative length.
    prefix = prefix.Left(prefix.GetLength() >= 2 ? prefix.GetLength() - 2 : 0);
    MarshalSection(text, length, "[ambient_static]\nfalse_color=%d\ninvulnerable=%d\nresref=%s\n", m_bFalseColor,
                   m_bInvulnerable, static_cast<const char*>(prefix));
}

// There is no branch for walking: every request, SEQ_WALK included, goes through the standing
// table, and the sequence it settles on is the one passed on to be started.
int16_t CGameAnimationTypeAmbientStatic::SetSequence(int16_t sequence) {
    // Must be read before StandingGroupOf chooses the new group, or StartShownSequence could not
    // tell a change from a repeat.
    const uint16_t before = m_currentBamSequence;
    bool fromStart = true;
    const int16_t shown = StandingGroupOf(sequence, SEQ_READY2_BAM, fromStart);
    ChangeDirection(m_currentBamDirection);
    return StartShownSequence(before, fromStart, shown);
}

// SetSequence calls this with an unchanged facing as well, because the cycle depends on the group
// too. Directions wrap at 16, so -1 means 15.
void CGameAnimationTypeAmbientStatic::ChangeDirection(int16_t direction) {
    m_currentBamDirection = static_cast<int16_t>(direction & 0xF);
    m_currentDirection = m_currentBamDirection;
    m_currentVidCell = TwoFileFacing(m_currentBamDirection, m_currentBamSequence, m_extendDirection, MIRROR_CONSTANT,
                                     m_currentVidCellBase, m_currentVidCellExtend);
}

// Only the first entry is valid when the result is 1; the loop in ClearColorEffectsAll relies on
// the count for that.
int CGameAnimationTypeAmbientStatic::ColourCells(CVidCell* cells[2]) {
    cells[0] = &m_g1VidCellBase;
    if (MIRROR_BAM != 0) return 1;
    cells[1] = &m_g1VidCellExtend;
    return 2;
}

// Clears both cells and not just the one on show. Turning past m_extendDirection can switch to the
// other cell, which would still carry the old effect.
void CGameAnimationTypeAmbientStatic::ClearColorEffectsAll() {
    CGameAnimationTypeSimple::ClearColorEffectsAll();
    CVidCell* cells[2] = {};
    const int count = ColourCells(cells);
    for (int i = 0; i < count; ++i) {
        cells[i]->DeleteResPaletteAffect();
        // Lifts the tint suppression for bits 0 to 7 one at a time, so all eight are open to
        // tinting again.
        for (int16_t bit = 0; bit < 8; ++bit)
            cells[i]->UnsuppressTint(bit);
    }
}

uint32_t CGameAnimationTypeAmbientStatic::DrawFlags(uint8_t transparency) const {
    if (MIRROR_BAM == 0)
        return CVantorix::FXPREP_COPYFROMBACK | FLAG_SHADOWED | (transparency != 0 ? FLAG_TRANSLUCENT : 0);
    // Reached only with mirroring on, so the facing alone decides. Facings up to and including
    // m_extendDirection are drawn as stored.
    uint32_t flags = m_currentBamDirection > m_extendDirection ? CVantorix::MIRROR_FX : 0;
    if (transparency != 0)
        flags |= CVantorix::FXPREP_COPYFROMBACK | FLAG_TRANSLUCENT;
    else
        flags |= CVantorix::FXPREP_CLEARFILL | FLAG_OPAQUE;
    return flags;
}
