// The older monster layout: its built-in rows, description, sequence table, pictures and sounds.
#include "animation/objanimationmonsterold.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "animation/objanimation_sequences.h"
#include "animation/objanimationdescription.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "video/font.h"

namespace {

// Holds the rules of the older monsters with two picture files, where the 0x0F00 digit of the id
// gives the kind and the lowest digit the variant. The constructor sets defaults, tries a
// description, and otherwise fills the fields from a built-in row plus an optional palette, sound
// table and blood colour for the low digit. In play, RowOf maps a sequence to file, group and
// start, while the picture name and the walking sound are worked out from the id's digits again.
constexpr const char* F1 = "FAL_01B";
constexpr const char* F3 = "FAL_03B";
// The row fields are ints so that -1 stays apart from real values such as 0 and 255; in a uint8_t,
// -1 and 255 would be the same.
constexpr int KEEP = -1;

// A built-in row: prefix, move scale, footstep frequency, death sound (null keeps it), personal
// space, blood, chunks, false colour, infravision (KEEP keeps the default of each).
struct COldRow {
    const char* prefix;
    int move;
    int walk;
    // Null and empty differ: an empty string replaces the default sound, as in the 0x900 row.
    const char* death;
    int space;
    int blood;
    int chunks;
    int falseColor;
    int infravision;
};

// The replacement palette and sound table of one creature digit.
struct CDigitRow {
    // Null leaves the palette name and m_bNewPalette untouched.
    const char* palette;
    const char* sounds;
    // Copied after the row's blood, so it would win where both are given.
    int blood;
};

using O = CGameAnimationTypeMonsterOld;

} // namespace

// The digit between the 0x0F00 digit and the lowest one plays no part. The limits go with the low
// digits that ApplyBuiltInRow knows: for 0x400, digits 0 to 2 have palettes and give false, while
// 3 and up give true. 0x300 and 0xF00 have no built-in row and give true throughout.
bool CGameAnimationTypeMonsterOld::NewSupport(uint16_t id) {
    const uint16_t h = id & 0x0F00;
    const uint16_t d = id & 0x000F;
    switch (h) {
    case 0x000:
    case 0x100:
        // Leaving bit 0 out of the mask makes this true from digit 2 up.
        return (id & 0x000E) != 0;
    case 0x200:
        // True from digit 4 up, past the four palette entries of the 0x200 row.
        return (id & 0x000C) != 0;
    case 0x300:
    case 0xF00:
        return true;
    case 0x400:
    case 0x700:
        return d > 2;
    case 0x500:
    case 0xC00:
    case 0xE00:
        return d >= 2;
    case 0x900:
    case 0xA00:
        return d > 4;
    case 0xB00:
        // Digit 6 still gives false, as it has a prefix of its own in the built-in row.
        return d > 6;
    default: // 0x600, 0x800, 0xD00
        return false;
    }
}

CGameAnimationTypeMonsterOld::CGameAnimationTypeMonsterOld(uint16_t id, const uint8_t* colors, uint16_t facing)
    : CGameAnimationTypeGroupFiles(2) {
    m_animationID = id;
    // These stand before either source is read, so a key missing from the description, or KEEP in
    // a row, leaves them as they are here.
    m_bDetectedByInfravision = 1;
    m_bFalseColor = 1;
    m_bTranslucent = 0;
    if (!Unmarshal(CResRef(DescriptionName(id)))) ApplyBuiltInRow(id);
    SettleAndBind(id, colors, facing);
}

// Gathers the choice in two local rows and copies them to the fields at the end, so that the KEEP
// and null rules are applied in one place. The translucent flag and the combat rounds are set
// directly inside their cases.
void CGameAnimationTypeMonsterOld::ApplyBuiltInRow(uint16_t id) {
    const uint16_t h = id & 0x0F00;
    const int d = id & 0x000F;
    COldRow row{nullptr, KEEP, KEEP, nullptr, KEEP, KEEP, KEEP, KEEP, KEEP};
    CDigitRow digit{nullptr, nullptr, KEEP};
    switch (h) {
    case 0x000:
        row = d == 0 ? COldRow{"MOGH", 7, 5, F3, KEEP, KEEP, KEEP, KEEP, KEEP}
                     : COldRow{"MOGN", 6, 8, F3, KEEP, KEEP, KEEP, KEEP, KEEP};
        break;
    case 0x100:
        row = {"MBAS", 6, 70, F3, 5, KEEP, 255, 0, KEEP};
        if (d == 1) digit.palette = "MBAS_GR";
        break;
    case 0x200: {
        row = {"MBER", 4, 60, F3, 3, KEEP, 255, 0, KEEP};
        // A null entry, digit 1 here, means no replacement palette; digits from 4 up fail the test
        // below and get none either.
        static const char* const PALETTES[4] = {"MBER_BL", nullptr, "MBER_CA", "MBER_PO"};
        if (d < 4) digit.palette = PALETTES[d];
        break;
    }
    case 0x400: {
        row = {"MDOG", 6, 150, F1, KEEP, KEEP, 255, 0, KEEP};
        static const char* const PALETTES[3] = {"MDOG_WI", "MDOG_WA", "MDOG_MO"};
        if (d < 3) digit.palette = PALETTES[d];
        break;
    }
    case 0x500:
        row = {"MDOP", 6, 5, nullptr, KEEP, 60, KEEP, 0, KEEP};
        if (d == 1) digit.palette = "MDOP_GR";
        break;
    case 0x600:
        row = {"METT", 6, 8, nullptr, KEEP, 50, KEEP, 0, KEEP};
        break;
    case 0x700: {
        row = {"MGHL", 4, 48, nullptr, KEEP, 66, KEEP, 0, 0};
        static const char* const PALETTES[3] = {nullptr, "MGHL_RE", "MGHL_GA"};
        if (d < 3) digit.palette = PALETTES[d];
        break;
    }
    case 0x800:
        row = {"MGIB", 6, 8, nullptr, KEEP, KEEP, KEEP, 0, KEEP};
        break;
    case 0x900: {
        // The empty death sound is not null, so it overwrites the default. Blood is left to the
        // digit table: digit 2 gives palette MSLI_MU, sounds mslm4 and blood 51.
        row = {"MSLI", 2, 24, "", 5, KEEP, 255, 0, 0};
        m_bTranslucent = 1;
        static const CDigitRow SLIMES[5] = {{"MSLI_GR", "mslm2", 7},
                                            {"MSLI_OL", "mslm3", 36},
                                            {"MSLI_MU", "mslm4", 51},
                                            {"MSLI_OC", "mslm5", 37},
                                            {nullptr, "mslm", 27}};
        if (d < 5) digit = SLIMES[d];
        break;
    }
    case 0xA00: {
        // The digit entries leave blood at KEEP, so the 51 of this row stands for all of them.
        row = {"MSPI", 5, 20, nullptr, 3, 51, 255, 0, KEEP};
        static const CDigitRow SPIDERS[5] = {{"MSPI_GI", "mspi", KEEP},
                                             {"MSPI_HU", "mspi2", KEEP},
                                             {"MSPI_PH", "mspi3", KEEP},
                                             {"MSPI_SW", "mspi4", KEEP},
                                             {"MSPI_WR", "mspi5", KEEP}};
        if (d < 5) digit = SPIDERS[d];
        break;
    }
    case 0xB00: {
        // Digit 6 changes the prefix itself, which is why the palette table stops at 5.
        row = {d == 6 ? "MWLS" : "MWLF", 8, 150, F1, KEEP, KEEP, 255, 0, KEEP};
        static const CDigitRow WOLVES[6] = {{nullptr, nullptr, KEEP},   {"MWLF_WO", nullptr, KEEP},
                                            {"MWLF_DI", nullptr, KEEP}, {"MWLF_WI", "mwlf2", KEEP},
                                            {"MWLF_VA", "mwlf4", KEEP}, {"MWLF_DR", "mwlf3", KEEP}};
        if (d < 6) digit = WOLVES[d];
        break;
    }
    case 0xC00:
        row = d == 0 ? COldRow{"MXVT", 6, 4, F1, KEEP, KEEP, KEEP, KEEP, KEEP}
                     : COldRow{"MTAS", 6, 4, F1, KEEP, KEEP, KEEP, 0, KEEP};
        break;
    case 0xD00:
        row = {"MZOM", 4, 8, nullptr, KEEP, 37, KEEP, 1, 0};
        m_combatRounds[0].SetResRef(CResRef("rbzomb1"));
        m_combatRounds[1].SetResRef(CResRef("rbzomb2"));
        break;
    case 0xE00:
        row = {d == 0 ? "MWER" : "MGWE", 10, 5, nullptr, KEEP, KEEP, KEEP, 0, KEEP};
        break;
    default:
        // Leaves before the copying below, because row.prefix is still null for kinds without a
        // row.
        return;
    }
    m_resRef = row.prefix;
    if (row.move != KEEP) m_moveScaleDefault = static_cast<uint8_t>(row.move);
    if (row.walk != KEEP) m_sndWalkFreq = row.walk;
    if (row.death != nullptr) m_sndDeath = row.death;
    if (row.space != KEEP) m_personalSpace = static_cast<uint8_t>(row.space);
    if (row.blood != KEEP) m_colorBlood = static_cast<uint8_t>(row.blood);
    // KEEP is tested while the value is still an int, so 255 gets through the cast as a real
    // value.
    if (row.chunks != KEEP) m_colorChunks = static_cast<uint8_t>(row.chunks);
    if (row.falseColor != KEEP) m_bFalseColor = row.falseColor;
    if (row.infravision != KEEP) m_bDetectedByInfravision = static_cast<uint8_t>(row.infravision);
    if (digit.blood != KEEP) m_colorBlood = static_cast<uint8_t>(digit.blood);
    if (digit.palette != nullptr) {
        m_bNewPalette = 1;
        m_newPalette.SetResRef(CResRef(digit.palette));
    }
    if (digit.sounds != nullptr) m_soundRef = CResRef(digit.sounds);
}

bool CGameAnimationTypeMonsterOld::Unmarshal(const CResRef& name) {
    using animdescription::Number;
    return animdescription::ReadSection(*this, name, "monster_old",
                                        [this](const CString& /*key*/, uint32_t prefix, const CString& value) {
                                            if (prefix == SWITCHSTRING("dete")) {
                                                m_bDetectedByInfravision = static_cast<uint8_t>(Number(value));
                                            } else if (prefix == SWITCHSTRING("fals")) {
                                                m_bFalseColor = Number(value);
                                            } else if (prefix == SWITCHSTRING("new_")) {
                                                // A key that starts with new_ both names the palette
                                                // and switches the replacement on.
                                                m_bNewPalette = 1;
                                                m_newPalette.SetResRef(CResRef(value));
                                            } else if (prefix == SWITCHSTRING("resr")) {
                                                m_resRef = value;
                                            } else if (prefix == SWITCHSTRING("tran")) {
                                                m_bTranslucent = Number(value);
                                            }
                                        });
}

void CGameAnimationTypeMonsterOld::Marshal(uint8_t** text, uint32_t* length) {
    uint8_t* general = nullptr;
    uint32_t generalLength = 0;
    // Named with its class because a plain Marshal would call this same method again without end.
    CGameAnimationType::Marshal(&general, &generalLength);
    char buffer[CLASS_TEXT_SIZE];
    int written = snprintf(buffer, sizeof(buffer),
                           "%s\n[monster_old]\ndetected_by_infravision=%d\nfalse_color=%d\nresref=%s\ntranslucent=%d\n",
                           reinterpret_cast<const char*>(general), m_bDetectedByInfravision, m_bFalseColor,
                           static_cast<const char*>(m_resRef), m_bTranslucent);
    free(general);
    // After a cut, written holds the wanted length and not the stored one, so it is lowered before
    // HandOut gets it.
    if (written >= static_cast<int>(sizeof(buffer))) written = static_cast<int>(sizeof(buffer)) - 1;
    HandOut(buffer, written, text, length);
}

// File 2 serves the shot and the three weapon strokes, file 1 the other listed sequences.
CGameAnimationTypeGroupFiles::CSequenceRow CGameAnimationTypeMonsterOld::RowOf(int16_t sequence) const {
    switch (sequence) {
    case SEQ_AWAKE:
        return {1, O::SEQ_DIE1_BAM, false, SEQ_AWAKE};
    case SEQ_DIE:
    case SEQ_SLEEP:
        // Both draw the dying group, yet each reports itself, so they can still be told apart.
        return {1, O::SEQ_DIE1_BAM, false, sequence};
    case SEQ_CAST:
    case SEQ_CONJURE:
    case SEQ_READY:
        return {1, O::SEQ_READY2_BAM, true, sequence};
    case SEQ_EMERGE:
    case SEQ_HIDE:
        // Reported as ready, unlike cast and conjure, which draw the same group under their own
        // numbers.
        return {1, O::SEQ_READY2_BAM, true, SEQ_READY};
    case SEQ_DAMAGE:
        return {1, O::SEQ_DAMAGE_BAM, false, SEQ_DAMAGE};
    case SEQ_HEAD_TURN:
        return {1, O::SEQ_READY1_BAM, true, SEQ_HEAD_TURN};
    case SEQ_SHOOT:
        return {2, O::SEQ_ATTACK3_BAM, false, SEQ_SHOOT};
    case SEQ_TWITCH:
        return {1, O::SEQ_DIE2_BAM, false, SEQ_TWITCH};
    case SEQ_WALK:
        return {1, O::SEQ_MOVE_BAM, false, SEQ_WALK};
    case SEQ_ATTACK_SLASH:
    case SEQ_ATTACK_JAB:
        return {2, O::SEQ_ATTACK1_BAM, false, SEQ_ATTACK};
    case SEQ_ATTACK_BACKSLASH:
        return {2, O::SEQ_ATTACK2_BAM, false, SEQ_ATTACK};
    default: // SEQ_ATTACK and values above 16: the current group from its start
        return {0, m_currentBamSequence, false, sequence};
    }
}

void CGameAnimationTypeMonsterOld::GetAnimationResRef(CString& out, uint8_t layer) {
    // Cleared first, so a layer other than the body gets an empty name and not old text.
    out = CString();
    if (layer != RANGE_BODY) return;
    const int h = (m_animationID >> 8) & 0xF;
    if (h == 0x2 || h == 0x9 || h == 0xA || h == 0xB) {
        // Prefix MBER with low digit 3 gives MBER3.
        out = m_resRef + CString(static_cast<char>('0' + (m_animationID & 0xF)), 1);
    } else if (h == 0xE) {
        // The 0xE00 row has two prefixes, MWER and MGWE, but both answer with this name.
        out = "MGWE";
    } else {
        out = m_resRef;
    }
}

const char* CGameAnimationTypeMonsterOld::GetSndWalk(char* out, int16_t /*terrain*/) const {
    if (out == nullptr) return nullptr;
    if (const char* described = DescribedWalk(out)) return described;
    static const struct {
        const char* name;
        int variants;
    } BUILT_IN[16] = {{"WAL_30", 4}, {"WAL_16", 0}, {"WAL_12", 0}, {"", 0},       {"WAL_31", 0}, {"WAL_24", 4},
                      {"WAL_24", 4}, {"WAL_18", 5}, {"WAL_25", 2}, {"WAL_15", 5}, {"WAL_14", 5}, {"WAL_31", 0},
                      {"WAL_26", 2}, {"WAL_10", 4}, {"WAL_24", 4}, {"", 0}};
    // The mask keeps the index within the 16 entries; kind 9 gives WAL_15 with 5 variants.
    const auto& walk = BUILT_IN[(m_animationID >> 8) & 0xF];
    // Kinds 3 and F have no built-in walking sound.
    if (*walk.name == '\0') return "";
    return WalkVariant(out, walk.name, walk.variants, RANDOM());
}
