// The large monsters of 8 and 16 directions: built-in rows, descriptions, sequence tables, the
// sixteen-direction facing rule and the sounds.
#include "animation/objanimationmonsterlarge.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "animation/objanimation_sequences.h"
#include "animation/objanimationdescription.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "video/font.h"

namespace {

// Gives the large monsters their data and the rules that turn sequences and facings into cycles of
// their picture files. Each constructor sets defaults, tries a description, falls back on a
// built-in row picked by the 0x0F00 digit of the id, and then hands over to the base class to
// settle and bind. A sequence goes through RowOf to a table row, and the sixteen-direction class
// turns group and facing into a cycle in ChangeDirection. Both classes share the table lookup and
// the reading and writing of descriptions.
constexpr const char* F3 = "FAL_03B";

using L = CGameAnimationTypeMonsterLarge;
using L16 = CGameAnimationTypeMonsterLarge16;

// A sequence table: file (1..3), group, random start and the sequence shown, one row for each
// sequence from SEQ_AWAKE to SEQ_SLEEP. The attack (0) and any other value keep the current file
// and group.
struct CLargeRow {
    // Counted from 1; LargeRow also answers 0 here for a sequence outside the table.
    int file;
    uint16_t group;
    bool random;
    // Can differ from the request: shoot, emerge and hide are reported as ready.
    int16_t shown;
};
using CLargeTable = CLargeRow[SEQ_SLEEP];

// Rows are found by position, so their order must follow the SEQ_ values: walk is at index 9 and
// gives file 1 with SEQ_MOVE_BAM. Awake, die and sleep share one group and differ in the sequence
// reported. Conjure borrows the ready pictures but still reports itself.
constexpr CLargeTable LARGE_ROWS = {
    {3, L::SEQ_DIE1_BAM, false, SEQ_AWAKE},      // awake
    {3, L::SEQ_CAST_BAM, false, SEQ_CAST},       // cast
    {1, L::SEQ_READY2_BAM, true, SEQ_CONJURE},   // conjure
    {3, L::SEQ_DAMAGE_BAM, false, SEQ_DAMAGE},   // damage
    {3, L::SEQ_DIE1_BAM, false, SEQ_DIE},        // die
    {1, L::SEQ_READY1_BAM, true, SEQ_HEAD_TURN}, // head turn
    {1, L::SEQ_READY2_BAM, true, SEQ_READY},     // ready
    {1, L::SEQ_READY2_BAM, true, SEQ_READY},     // shoot
    {3, L::SEQ_DIE2_BAM, false, SEQ_TWITCH},     // twitch
    {1, L::SEQ_MOVE_BAM, false, SEQ_WALK},       // walk
    {2, L::SEQ_ATTACK1_BAM, false, SEQ_ATTACK},  // slash
    {2, L::SEQ_ATTACK2_BAM, false, SEQ_ATTACK},  // backslash
    {2, L::SEQ_ATTACK1_BAM, false, SEQ_ATTACK},  // jab
    {1, L::SEQ_READY2_BAM, true, SEQ_READY},     // emerge
    {1, L::SEQ_READY2_BAM, true, SEQ_READY},     // hide
    {3, L::SEQ_DIE1_BAM, false, SEQ_SLEEP},      // sleep
};

// The order rule of LARGE_ROWS holds here too. File 1 serves the walk alone, the attacks come from
// file 3, and jab has a group of its own. Head turn is the one row with a random start.
constexpr CLargeTable LARGE16_ROWS = {
    {2, L16::SEQ_DIE1_BAM, false, SEQ_AWAKE},      // awake
    {2, L16::SEQ_READY2_BAM, false, SEQ_CAST},     // cast
    {2, L16::SEQ_READY2_BAM, false, SEQ_CONJURE},  // conjure
    {2, L16::SEQ_DAMAGE_BAM, false, SEQ_DAMAGE},   // damage
    {2, L16::SEQ_DIE1_BAM, false, SEQ_DIE},        // die
    {2, L16::SEQ_READY1_BAM, true, SEQ_HEAD_TURN}, // head turn
    {2, L16::SEQ_READY2_BAM, false, SEQ_READY},    // ready
    {2, L16::SEQ_READY2_BAM, false, SEQ_READY},    // shoot
    {2, L16::SEQ_DIE2_BAM, false, SEQ_TWITCH},     // twitch
    {1, L16::SEQ_MOVE_BAM, false, SEQ_WALK},       // walk
    {3, L16::SEQ_ATTACK1_BAM, false, SEQ_ATTACK},  // slash
    {3, L16::SEQ_ATTACK2_BAM, false, SEQ_ATTACK},  // backslash
    {3, L16::SEQ_ATTACK3_BAM, false, SEQ_ATTACK},  // jab
    {2, L16::SEQ_READY2_BAM, false, SEQ_READY},    // emerge
    {2, L16::SEQ_READY2_BAM, false, SEQ_READY},    // hide
    {2, L16::SEQ_DIE1_BAM, false, SEQ_SLEEP},      // sleep
};

// The row of a sequence (as the class's own row type).
template <class Row> Row LargeRow(const CLargeTable& table, int16_t sequence, uint16_t currentGroup) {
    // The subtraction below needs this check: the attack, 0, would otherwise give index -1.
    if (sequence < SEQ_AWAKE || sequence > SEQ_SLEEP) return {0, currentGroup, false, sequence};
    const CLargeRow& row = table[sequence - SEQ_AWAKE];
    return {row.file, row.group, row.random, row.shown};
}

// Returns what ReadSection reports; the constructors take false as the sign to use the built-in
// row.
bool ReadLarge(CGameAnimationTypeGroupFiles& monster, const CResRef& name, const char* section) {
    return animdescription::ReadSection(monster, name, section,
                                        [&monster](const CString& /*key*/, uint32_t prefix, const CString& value) {
                                            // Keys are told apart by their first four letters, so
                                            // fals matches false_color and resr matches resref,
                                            // the names that Marshal writes.
                                            if (prefix == SWITCHSTRING("fals"))
                                                monster.m_bFalseColor = animdescription::Number(value);
                                            else if (prefix == SWITCHSTRING("resr"))
                                                monster.m_resRef = value;
                                        });
}

// Joins the general text and the class's own section. The format must take a string, an integer
// and a string, in that order.
void WriteLarge(CGameAnimationTypeGroupFiles& monster, const char* format, uint8_t** text, uint32_t* length) {
    uint8_t* general = nullptr;
    uint32_t generalLength = 0;
    // The qualified name picks the base version; a plain call could lead back to the Marshal that
    // called this function.
    monster.CGameAnimationType::Marshal(&general, &generalLength);
    char buffer[CGameAnimationType::CLASS_TEXT_SIZE];
    int written = snprintf(buffer, sizeof(buffer), format, reinterpret_cast<const char*>(general),
                           monster.m_bFalseColor, static_cast<const char*>(monster.m_resRef));
    free(general);
    // snprintf returns the length the full text would have had, so for a cut text it is brought
    // down to what the buffer holds.
    if (written >= static_cast<int>(sizeof(buffer))) written = static_cast<int>(sizeof(buffer)) - 1;
    CGameAnimationType::HandOut(buffer, written, text, length);
}

} // namespace

// -- The eight-direction class.

CGameAnimationTypeMonsterLarge::CGameAnimationTypeMonsterLarge(uint16_t id, const uint8_t* colors, uint16_t facing)
    : CGameAnimationTypeGroupFiles(3) {
    m_animationID = id;
    // Set before the description is read, so that a description without this key leaves it at 1.
    m_bFalseColor = 1;
    if (!Unmarshal(CResRef(DescriptionName(id)))) ApplyBuiltInRow(id);
    SettleAndBind(id, colors, facing);
}

void CGameAnimationTypeMonsterLarge::ApplyBuiltInRow(uint16_t id) {
    // Ids with another 0x0F00 digit keep the defaults and get no prefix here.
    if ((id & 0x0F00) != 0x000) return;
    m_resRef = "MOGR";
    m_moveScaleDefault = 6;
    m_sndWalkFreq = 8;
    m_personalSpace = 3;
    m_sndDeath = F3;
}

bool CGameAnimationTypeMonsterLarge::Unmarshal(const CResRef& name) { return ReadLarge(*this, name, "monster_large"); }

void CGameAnimationTypeMonsterLarge::Marshal(uint8_t** text, uint32_t* length) {
    WriteLarge(*this, "%s\n[monster_large]\nfalse_color=%d\nresref=%s\n", text, length);
}

CGameAnimationTypeGroupFiles::CSequenceRow CGameAnimationTypeMonsterLarge::RowOf(int16_t sequence) const {
    return LargeRow<CSequenceRow>(LARGE_ROWS, sequence, m_currentBamSequence);
}

const char* CGameAnimationTypeMonsterLarge::GetSndWalk(char* out, int16_t /*terrain*/) const {
    if (out == nullptr) return nullptr;
    // A sound named by the description wins over the built-in one.
    if (const char* described = DescribedWalk(out)) return described;
    if ((m_animationID & 0x0F00) != 0x000) return "";
    return WalkVariant(out, "WAL_09", 4, RANDOM());
}

// -- The sixteen-direction class.

CGameAnimationTypeMonsterLarge16::CGameAnimationTypeMonsterLarge16(uint16_t id, const uint8_t* colors, uint16_t facing)
    : CGameAnimationTypeGroupFiles(3) {
    m_animationID = id;
    m_bFalseColor = 1;
    if (!Unmarshal(CResRef(DescriptionName(id)))) ApplyBuiltInRow(id);
    SettleAndBind(id, colors, facing);
}

// Both rows turn false colour off, undoing the constructor's default of 1.
void CGameAnimationTypeMonsterLarge16::ApplyBuiltInRow(uint16_t id) {
    const uint16_t h = id & 0x0F00;
    if (h == 0x000) {
        m_resRef = "MWYV";
        m_moveScaleDefault = 8;
        m_bFalseColor = 0;
        m_colorChunks = NO_CHUNKS;
        m_sndWalkFreq = 8;
        m_personalSpace = 3;
        m_sndDeath = F3;
    } else if (h == 0x100) {
        m_resRef = "MCAR";
        m_moveScaleDefault = 6;
        m_bFalseColor = 0;
        m_colorBlood = 56;
        m_colorChunks = NO_CHUNKS;
        m_sndWalkFreq = 16;
        m_personalSpace = 5;
        m_sndDeath = F3;
        m_soundRef = CResRef("mcwl");
    }
}

bool CGameAnimationTypeMonsterLarge16::Unmarshal(const CResRef& name) {
    return ReadLarge(*this, name, "monster_large16");
}

void CGameAnimationTypeMonsterLarge16::Marshal(uint8_t** text, uint32_t* length) {
    WriteLarge(*this, "%s\n[monster_large16]\nfalse_color=%d\nresref=%s\n", text, length);
}

CGameAnimationTypeGroupFiles::CSequenceRow CGameAnimationTypeMonsterLarge16::RowOf(int16_t sequence) const {
    return LargeRow<CSequenceRow>(LARGE16_ROWS, sequence, m_currentBamSequence);
}

// Each group holds sixteen cycles, one for each facing, so group 2 with facing 5 is cycle 37. The
// base cell and the group are read here, so a change of either must come first.
void CGameAnimationTypeMonsterLarge16::ChangeDirection(int16_t direction) {
    // The mask wraps the value into 0 to 15: 16 becomes 0 and -1 becomes 15.
    m_currentBamDirection = static_cast<int16_t>(direction & 0xF);
    m_currentDirection = m_currentBamDirection;
    const int f = m_currentBamDirection;
    const int g = m_currentBamSequence;
    int cycle = 16 * g + f;
    // Starts from the base cell again, since the previous facing may have left the extend cell in
    // place.
    m_currentVidCell = m_currentVidCellBase;
    if (f > m_extendDirection) {
        if (MIRROR_BAM == 0) {
            m_currentVidCell = m_currentVidCellExtend;
        } else if (m_currentVidCellBase == &m_g1VidCellBase && g == L16::SEQ_MOVE_BAM) {
            // Facing 12 takes cycle 4, with no group offset.
            cycle = 16 - f;
        } else {
            // Facing 12 in group 2 gives 32 + 5, cycle 37. The remainder keeps facing 1, where 17
            // - f is 16, from running into the next group.
            cycle = 16 * g + (17 - f) % 16;
        }
    }
    m_currentVidCell->SequenceSet(static_cast<uint16_t>(cycle));
}

const char* CGameAnimationTypeMonsterLarge16::GetSndWalk(char* out, int16_t /*terrain*/) const {
    if (out == nullptr) return nullptr;
    if (const char* described = DescribedWalk(out)) return described;
    switch (m_animationID & 0x0F00) {
    case 0x000:
        return WalkVariant(out, "WAL_17", 2, RANDOM());
    case 0x100:
        return WalkVariant(out, "WAL_13", 4, RANDOM());
    default:
        return "";
    }
}

const char* CGameAnimationTypeMonsterLarge16::GetSndReady(char* out) const {
    if (out == nullptr || (m_animationID & 0x0F00) != 0x000) return "";
    WalkVariant(out, "WAL_77", 0, 0);
    // One bit of the draw chooses between WAL_77 and WAL_77a. The letter replaces the end of the
    // six-letter name, so out[7] must already be zero.
    if ((RANDOM() & 0x4000) == 0) out[6] = 'a';
    return out;
}
