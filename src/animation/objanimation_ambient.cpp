// Small animals and walking background people: their built-in rows, description, sequences,
// facings, footsteps and drawing flags.
#include "animation/objanimationambient.h"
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
static_assert(CGameAnimationTypeAmbient::SEQ_READY1_BAM == CGameAnimationTypeAmbient::SEQ_READY2_BAM + 1 &&
              CGameAnimationTypeAmbient::SEQ_DAMAGE_BAM == CGameAnimationTypeAmbient::SEQ_READY2_BAM + 2 &&
              CGameAnimationTypeAmbient::SEQ_DIE1_BAM == CGameAnimationTypeAmbient::SEQ_READY2_BAM + 3 &&
              CGameAnimationTypeAmbient::SEQ_DIE2_BAM == CGameAnimationTypeAmbient::SEQ_READY2_BAM + 4);
constexpr uint8_t LIST_BACK = 1;
// The footsteps of the townsfolk without a described sound, with four variants.
constexpr const char* TOWNSFOLK_STEP = "WAL_24";
// WalkVariant gets this count together with TOWNSFOLK_STEP, so the two constants have to change
// together.
constexpr int STEP_VARIANTS = 4;

// Reads a leading decimal number. Text without digits gives 0, and values outside 32 bits are
// clamped instead of wrapping: "3000000000" becomes 2147483647.
int32_t Number(const CString& value) {
    const long number = strtol(value, nullptr, 10);
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

// Counts as off while no game object exists, so an animation can be constructed before there is
// one.
bool GoreOn() {
    CVanGame* game = Game();
    return game != nullptr && game->m_options.m_gore != 0;
}

} // namespace

// Settles the fields in layers: defaults, then the description or the built-in row, then values
// derived from both. The cells are named and coloured only after that, because they depend on
// m_resRef and m_bFalseColor.
CGameAnimationTypeAmbient::CGameAnimationTypeAmbient(uint16_t id, const uint8_t* colors, uint16_t facing) {
    m_animationID = id;
    // These defaults have to come before Unmarshal, which assigns only the keys it meets. A key
    // left out of the section keeps the value set here.
    m_listType = LIST_FRONT;
    m_bPathSmooth = 0;
    m_bFalseColor = 1;
    m_bInvulnerable = 0;
    m_sndWalkFreq = -1;
    SetSimpleNeckOffsets();
    // The built-in row is a fallback for the whole description, not for single keys: once
    // Unmarshal succeeds, nothing from the row is applied.
    if (!Unmarshal(CResRef(DescriptionName(id)))) ApplyBuiltInRow(id);
    // Runs after both sources had their chance to set the sound name, and needs the final
    // m_resRef.
    if (!m_soundRef.IsValid()) m_soundRef = CResRef(m_resRef);
    TakeAnimationSpeed(id);
    CalculateEllipseRect();
    // Has to follow the description and the row, since either can set the flag. Group 0x700, for
    // example, sets it to 1 and loses it again here.
    if (GoreOn()) m_bInvulnerable = 0;
    m_g1VidCellBase.SetResRef(CResRef(m_resRef + "G1"));
    // The second file is named only when the facings past m_extendDirection are drawn from it.
    // With mirroring, the first file serves both sides.
    if (MIRROR_BAM == 0) m_g1VidCellExtend.SetResRef(CResRef(m_resRef + "G1E"));
    m_currentVidCell = m_currentVidCellBase = &m_g1VidCellBase;
    m_currentVidCellExtend = &m_g1VidCellExtend;
    // When false colour is off, as in the built-in animal rows, the colours argument is not read
    // here and the cells keep their own palette.
    if (m_bFalseColor != 0) {
        FillPalette(colors);
        m_g1VidCellBase.SetPalette(m_palette);
        if (MIRROR_BAM == 0) m_g1VidCellExtend.SetPalette(m_palette);
    }
    m_currentBamSequence = SEQ_READY2_BAM;
    // Without mirroring only ID_FLYING_BAT has its shadows hidden, in both cells. DrawFlags makes
    // the same exception, so the two conditions must stay in step.
    if (MIRROR_BAM != 0)
        HideShadows(&m_g1VidCellBase, nullptr);
    else if (id == ID_FLYING_BAT)
        HideShadows(&m_g1VidCellBase, &m_g1VidCellExtend);
    m_extendDirection = EXTEND_DIRECTION;
    // Comes last because it reads the cell pointers, the sequence and m_extendDirection set above.
    // The mask keeps 16 facings, so 17 becomes 1.
    ChangeDirection(static_cast<int16_t>(facing & 0xF));
}

// Bits 0x0F00 of the id choose the row, and bits 0x00F0 choose between the two names of a paired
// row. A row sets only what differs from the constructor's defaults, so those must already be in
// place.
void CGameAnimationTypeAmbient::ApplyBuiltInRow(uint16_t id) {
    const bool w = (id & 0x00F0) != 0;
    // The value -1 means that the row has no speed of its own, which leaves 0 usable as a real
    // speed. For half, 0 plays that part.
    int move = -1;
    int half = 0;
    bool animal = false;
    switch (id & 0x0F00) {
    // Both groups share the prefix and speed. Group 0x000 takes up no personal space, while 0x500
    // goes to LIST_FLIGHT, which also limits SetSequence to walking and ready.
    case 0x000:
    case 0x500:
        m_resRef = "ABAT";
        animal = true;
        move = 8;
        m_bPathSmooth = 1;
        m_sndDeath = "";
        if ((id & 0x0F00) == 0)
            m_personalSpace = 0;
        else
            m_listType = LIST_FLIGHT;
        break;
    case 0x100:
    case 0x200:
    case 0x300:
    case 0x400: {
        static const char* const SMALL[] = {"ACAT", "ACHK", "ARAT", "ASQU"};
        static const int MOVES[] = {4, 3, 4, 4};
        // Turns the group into an index: 0x300 gives 3 - 1 = 2, so "ARAT" with speed 4. Only 0x100
        // to 0x400 get here, which keeps the index within both arrays.
        const int n = ((id & 0x0F00) >> 8) - 1;
        m_resRef = SMALL[n];
        animal = true;
        move = MOVES[n];
        half = 12;
        m_sndDeath = "FAL_01B";
        break;
    }
    case 0x600:
        m_resRef = w ? "NPROH" : "NBEGH";
        move = 6;
        m_sndWalkFreq = 5;
        break;
    case 0x700:
        m_resRef = w ? "NGRLH" : "NBOYH";
        move = 5;
        m_sndWalkFreq = 4;
        m_bInvulnerable = 1;
        m_sndDeath = "FAL_01B";
        break;
    case 0x800:
        m_resRef = w ? "NFAWH" : "NFAMH";
        move = 5;
        m_sndWalkFreq = 5;
        break;
    case 0x900:
        m_resRef = w ? "NSIWH" : "NSIMH";
        move = 6;
        m_sndWalkFreq = 5;
        break;
    case 0xA00:
        m_resRef = w ? "NNOWH" : "NNOMH";
        move = 6;
        m_sndWalkFreq = 5;
        break;
    case 0xB00:
        m_resRef = "NSLVH";
        move = 6;
        m_sndWalkFreq = 5;
        break;
    // An unlisted group gets an empty prefix and keeps the default speed and colours.
    default:
        m_resRef = CString();
        break;
    }
    if (animal) {
        m_colorChunks = NO_CHUNKS;
        m_bFalseColor = 0;
    }
    if (move >= 0) m_moveScaleDefault = m_moveScaleCurrent = static_cast<uint8_t>(move);
    // Only the right edge is set here; the constructor calls CalculateEllipseRect afterwards.
    if (half != 0) m_rEllipse.right = half;
}

// Keys are told apart by their prefix alone, so "path" is enough to match the path_smooth that
// Marshal writes. The result tells the constructor whether it needs the built-in row.
bool CGameAnimationTypeAmbient::Unmarshal(const CResRef& name) {
    return animdescription::ReadSection(
        *this, name, "ambient", [&](const CString& /*key*/, uint32_t prefix, const CString& value) {
            if (prefix == SWITCHSTRING("path")) {
                m_bPathSmooth = Number(value);
            } else if (prefix == SWITCHSTRING("resr")) {
                m_resRef = value;
            } else if (prefix == SWITCHSTRING("fals")) {
                m_bFalseColor = Number(value);
            } else if (prefix == SWITCHSTRING("list")) {
                // Only the three lists a walker can stand in; anything else (the area's list of
                // objects under the ground, or no list at all) would lose the creature.
                const int32_t list = Number(value);
                // The comparison is made on the full number before the cast. A value of 257 would
                // otherwise shrink to 1 and pass as LIST_BACK.
                m_listType = list == LIST_BACK || list == LIST_FLIGHT ? static_cast<uint8_t>(list) : LIST_FRONT;
            } else if (prefix == SWITCHSTRING("invu")) {
                m_bInvulnerable = Number(value);
            }
        });
}

// Writes the same five settings that Unmarshal reads, so a key added to one belongs in the other.
// The arguments must follow the order of the format text.
void CGameAnimationTypeAmbient::Marshal(uint8_t** text, uint32_t* length) {
    MarshalSection(text, length,
                   "[ambient]\nfalse_color=%d\ninvulnerable=%d\nlist_type=%d\npath_smooth=%d\nresref=%s\n",
                   m_bFalseColor, m_bInvulnerable, m_listType, m_bPathSmooth, static_cast<const char*>(m_resRef));
}

int16_t CGameAnimationTypeAmbient::SetSequence(int16_t sequence) {
    // Saved first because the choice below overwrites it, and StartShownSequence needs the old
    // group to compare with the new one.
    const uint16_t before = m_currentBamSequence;
    int16_t shown = sequence;
    bool fromStart = true;
    // In the flight list every request except walking is shown and reported as SEQ_READY, a death
    // or an attack included, and fromStart is cleared for it.
    if (m_listType == LIST_FLIGHT) {
        if (sequence == SEQ_WALK) {
            m_currentBamSequence = SEQ_WALK_BAM;
        } else {
            shown = SEQ_READY;
            m_currentBamSequence = SEQ_READY2_BAM;
            fromStart = false;
        }
    } else if (sequence == SEQ_WALK) {
        m_currentBamSequence = SEQ_WALK_BAM;
    } else {
        // The standing types' table, one group further on (group 0 is the walk).
        shown = StandingGroupOf(sequence, SEQ_READY2_BAM, fromStart);
    }
    // The facing stays the same, but the cell's cycle depends on the group as well, so it has to
    // be chosen again before the sequence is started.
    ChangeDirection(m_currentBamDirection);
    return StartShownSequence(before, fromStart, shown);
}

// Keeps the low four bits, so 16 becomes 0 and -1 becomes 15. Both direction fields change at
// once, without turning step by step.
void CGameAnimationTypeAmbient::ChangeDirection(int16_t direction) {
    m_currentBamDirection = static_cast<int16_t>(direction & 0xF);
    m_currentDirection = m_currentBamDirection;
    m_currentVidCell = TwoFileFacing(m_currentBamDirection, m_currentBamSequence, m_extendDirection, MIRROR_CONSTANT,
                                     m_currentVidCellBase, m_currentVidCellExtend);
}

// A described sound goes before the id: "-" means silence, "*" means the sound of the terrain, and
// another name is used with its variants. A name with a variant count of 0 also falls back to the
// terrain. Silence is returned as a literal "" without touching out, so callers must use the
// returned pointer.
const char* CGameAnimationTypeAmbient::GetSndWalk(char* out, int16_t terrain) const {
    if (out == nullptr) return nullptr;
    if (!m_walkSound.IsEmpty()) {
        if (strcmp(m_walkSound, "-") == 0) return "";
        if (strcmp(m_walkSound, "*") != 0 && m_walkRefCount != 0)
            return WalkVariant(out, m_walkSound, m_walkRefCount, RANDOM());
        return TerrainWalkSound(out, terrain, RANDOM());
    }
    switch (m_animationID & 0x0F00) {
    case 0x600:
    case 0x700:
    case 0xB00:
        return WalkVariant(out, TOWNSFOLK_STEP, STEP_VARIANTS, RANDOM());
    case 0x800:
    case 0x900:
    case 0xA00:
        return TerrainWalkSound(out, terrain, RANDOM());
    // The animal groups 0x000 to 0x500 end here and walk silently unless a sound is described.
    default:
        return "";
    }
}

// Returns how many entries were filled. With mirroring cells[1] is left untouched, so callers may
// read only up to the count.
int CGameAnimationTypeAmbient::ColourCells(CVidCell* cells[2]) {
    cells[0] = &m_g1VidCellBase;
    if (MIRROR_BAM != 0) return 1;
    cells[1] = &m_g1VidCellExtend;
    return 2;
}

uint32_t CGameAnimationTypeAmbient::DrawFlags(uint8_t transparency) const {
    // East facings have their own file here, so no mirror flag is needed. ID_FLYING_BAT passes on
    // to the code below and is drawn without FLAG_SHADOWED.
    if (MIRROR_BAM == 0 && m_animationID != ID_FLYING_BAT)
        return CVantorix::FXPREP_COPYFROMBACK | FLAG_SHADOWED | (transparency != 0 ? FLAG_TRANSLUCENT : 0);
    // A facing equal to m_extendDirection still counts as unmirrored. The test must agree with the
    // one by which ChangeDirection picks its cycle.
    uint32_t flags = MIRROR_BAM != 0 && m_currentBamDirection > m_extendDirection ? CVantorix::MIRROR_FX : 0;
    if (transparency != 0)
        flags |= CVantorix::FXPREP_COPYFROMBACK | FLAG_TRANSLUCENT;
    else
        flags |= CVantorix::FXPREP_CLEARFILL | FLAG_OPAQUE;
    return flags;
}
