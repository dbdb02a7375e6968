/*
 * Sets up a monster animation from its id and turns its settings into text. The constructor fills
 * in defaults, then lets a description named after the id override them; if that cannot be read, a
 * built-in row chosen from the id's digits is used instead. Only then are the body and glow cells
 * named, the palettes installed and the first facing picked, as all of these depend on the
 * settings. Marshal writes settings under keys that Unmarshal recognises, and GetCurrentResRef
 * reports the names of the cells in use at the moment.
 */
#include "animation/objanimationdescription.h"
#include "animation/objanimationmonster.h"

#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "video/QuVidMosaic.h"
#include "video/font.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int KEEP = -1;

// One built-in row: a dash (KEEP, null) keeps the default.
struct CMonsterRow {
    // Null means that no row was chosen, which ApplyBuiltInRow tests for its local row; an empty
    // string is a chosen row with an empty name.
    const char* prefix;
    int move;
    int walk;
    // Null keeps the default death sound, while an empty string replaces it with none, as the MSLI
    // row does.
    const char* death;
    int space;
    int blood;
    int chunks;
    // True switches the setting on; false leaves it as it was and does not clear it. The same goes
    // for translucent, and noInfravision can only clear its flag.
    bool split;
    // Further settings.
    bool noInfravision = false;
    int brightest = 0;
    int lightSource = 0;
    const char* glow = nullptr;
    const char* newPalette = nullptr;
    bool translucent = false;
    // Replaces only the right side of the ellipse rectangle; 0 keeps it.
    int ellipse = 0;
};

constexpr const char* F1 = "FAL_01B";
constexpr const char* F3 = "FAL_03B";

// The fallback for ids that no table or digit covers. Both keyed tables lead here when the low
// byte is unlisted.
const CMonsterRow ARAB_ROW = {"ARAB", 9, KEEP, F1, 3, KEEP, 255, true, false, 0, 0, nullptr, nullptr, false, 12};

// The monsters of 0x7F00-0x7FFF by their low byte.
struct CKeyedRow {
    uint8_t low;
    CMonsterRow row;
};
// Searched by key and never indexed, because the low bytes have gaps: nothing lies between 0x19
// and 0x20, so 0x20 is entry 26, not 32. Rows can therefore be added or left out freely as long as
// each key is unique.
const CKeyedRow F_ROWS[] = {
    {0x00, {"MTRO", 10, 8, F3, 3, 50, 255, true}},
    {0x01, {"MMIN", 8, 6, nullptr, KEEP, 61, KEEP, true}},
    {0x02, {"MBEH", 8, KEEP, F3, 5, 61, 255, true}},
    {0x03, {"MIMP", 11, KEEP, F1, KEEP, 61, 255, true}},
    {0x04, {"MIGO", 13, 6, F3, 7, 26, 255, true, true}},
    {0x05, {"MDJI", 11, KEEP, nullptr, 3, KEEP, 255, true}},
    {0x06, {"MDJL", 11, 9, nullptr, 3, KEEP, 255, true}},
    {0x07, {"MGLC", 13, 6, F3, 3, 93, 255, true, true}},
    {0x08, {"MOTY", 4, 2, F3, 7, KEEP, 255, true}},
    {0x09, {"MSAH", 11, 9, nullptr, KEEP, KEEP, KEEP, true}},
    {0x0A, {"MGCP", 12, 150, nullptr, KEEP, KEEP, KEEP, true}},
    {0x0B, {"MGCL", 12, 150, nullptr, KEEP, KEEP, KEEP, true}},
    {0x0C, {"MKUO", 12, 9, nullptr, KEEP, KEEP, KEEP, true}},
    {0x0D, {"MLIC", 2, 9, nullptr, KEEP, KEEP, KEEP, true, true}},
    {0x0E, {"MDLI", 12, 9, F1, KEEP, KEEP, KEEP, true, true}},
    {0x0F, {"MTRS", 10, 8, nullptr, 3, 50, 255, true}},
    {0x10, {"MRAK", 10, 8, nullptr, 3, KEEP, KEEP, true}},
    {0x11, {"MUMB", 13, 4, F3, 3, KEEP, 255, true}},
    {0x12, {"MVAM", 13, 4, nullptr, 3, KEEP, KEEP, true, true}},
    {0x13, {"MSNK", 13, 4, F3, 3, KEEP, 255, true}},
    {0x14, {"MGIT", 9, 4, nullptr, 3, KEEP, KEEP, true}},
    {0x15, {"MBES", 8, KEEP, nullptr, 3, 61, 255, true}},
    {0x16, {"AMOO", 12, KEEP, nullptr, 5, KEEP, 255, true}},
    {0x17, {"ARAB", 9, KEEP, F1, 3, KEEP, 255, true, false, 0, 0, nullptr, nullptr, false, 12}},
    {0x18, {"ADER", 12, KEEP, nullptr, 3, KEEP, 255, true}},
    {0x19, {"MDSW", 9, KEEP, F1, 3, KEEP, 255, true}},
    {0x20, {"AGRO", 9, KEEP, F1, 3, KEEP, 255, true, false, 0, 0, nullptr, nullptr, false, 12}},
    {0x21, {"APHE", 9, KEEP, F1, 3, KEEP, 255, true, false, 0, 0, nullptr, nullptr, false, 12}},
    {0x22, {"MVAF", 13, 4, nullptr, 3, KEEP, KEEP, true, true}},
    {0x23, {"MSAT", 14, 7, F3, KEEP, KEEP, KEEP, true}},
    {0x24, {"NPIR", 9, 4, nullptr, 3, KEEP, KEEP, true}},
    {0x27, {"MDRO", 9, 4, nullptr, 3, KEEP, KEEP, true}},
    {0x28, {"MKUL", 14, 7, F3, KEEP, KEEP, KEEP, true}},
    {0x29, {"MFDR", 9, 4, nullptr, 3, KEEP, KEEP, true}},
    {0x2A, {"NSAI", 5, 6, nullptr, 3, KEEP, KEEP, true}},
    {0x2B, {"MMAX", 12, 6, nullptr, 3, KEEP, KEEP, false}},
    {0x2C, {"NSOL", 9, 6, nullptr, 3, KEEP, KEEP, true}},
    {0x2D, {"MWFM", 9, KEEP, F1, 3, KEEP, 255, true}},
    {0x2E, {"MRAV", 9, KEEP, F3, 5, KEEP, 255, true}},
    {0x2F, {"MSPS", 9, KEEP, F1, 3, KEEP, 255, true}},
    {0x30, {"NULV", 9, KEEP, nullptr, 3, KEEP, KEEP, true, true}},
    {0x31, {"NVAU", 7, KEEP, nullptr, 3, KEEP, KEEP, true}},
    {0x32, {"MSLY", 9, KEEP, nullptr, 3, KEEP, KEEP, true}},
    {0x33, {"MKUR", 12, 6, nullptr, 3, KEEP, KEEP, false}},
    {0x34, {"MDOC", 12, 6, nullptr, 3, KEEP, KEEP, false}},
    {0x35, {"MMIS", 9, 6, nullptr, 3, KEEP, KEEP, true, false, 0, 0, nullptr, nullptr, true}},
    {0x36, {"NSHD", 12, 6, nullptr, 3, KEEP, KEEP, true}},
    {0x37, {"NCDR", 9, 6, nullptr, 3, KEEP, KEEP, true}},
    {0x38, {"MEYE", 12, KEEP, F1, 3, KEEP, 255, false}},
    {0x39, {"MMST", 9, KEEP, F1, 3, KEEP, 255, false, true, 1}},
    {0x3A, {"NIRO", 9, 6, nullptr, 3, KEEP, KEEP, true}},
    {0x3B, {"MSOL", 9, 6, nullptr, 3, KEEP, KEEP, true, false, 1, 1, "MSOG"}},
    {0x3C, {"MASL", 9, 6, nullptr, 3, KEEP, KEEP, true, false, 1, 1, "MASG"}},
    {0x3D, {"MORV", 9, 6, nullptr, 6, KEEP, KEEP, false}},
    {0x3E, {"MFIG", 9, 6, nullptr, 5, KEEP, KEEP, true}},
    {0x3F, {"MFIG", 9, 6, nullptr, 5, KEEP, KEEP, true, false, 0, 0, nullptr, "MFIGG1B"}},
    {0x40, {"MGLM", 13, 6, F3, 3, 93, 255, true, true}},
    {0x41, {"MDJC", 11, 9, nullptr, 3, KEEP, 255, true}},
};

// The elementals of 0x7300-0x73FF by their low byte; the others take the ARAB row.
const CKeyedRow ELEMENTAL_ROWS[] = {
    {0x00, {"MEAE", 10, 8, F3, 5, KEEP, KEEP, true}},
    {0x01, {"MEAS", 7, 8, nullptr, 3, KEEP, KEEP, true}},
    {0x02, {"MEAE", 10, 8, F3, 5, KEEP, KEEP, true, false, 0, 0, nullptr, "MEAE_SH"}},
    {0x10, {"MFIE", 10, 8, F3, 3, KEEP, KEEP, true}},
    {0x11, {"MFIS", 7, 8, nullptr, 3, KEEP, KEEP, true}},
    {0x12, {"MFIE", 10, 8, F3, 3, KEEP, KEEP, true, false, 0, 0, nullptr, "MFIEG1B"}},
    {0x13, {"MFIS", 7, 8, nullptr, 3, KEEP, KEEP, true, false, 0, 0, nullptr, "MFIEG1B"}},
    {0x14, {"MFIE", 10, 8, F3, 3, KEEP, KEEP, true, false, 0, 0, nullptr, "MFIEG3B"}},
    {0x20, {"MAIR", 10, 8, F3, 5, KEEP, KEEP, true}},
    {0x21, {"MAIS", 7, 8, nullptr, 3, KEEP, KEEP, true}},
};

// Returns a pointer into the static table, or null when the key is absent. With duplicate keys the
// first row wins.
const CMonsterRow* Find(const CKeyedRow* rows, size_t count, uint8_t low) {
    for (size_t i = 0; i < count; ++i)
        if (rows[i].low == low) return &rows[i].row;
    return nullptr;
}

// Text that does not start with a number gives 0, and trailing text is ignored, so "12abc" gives
// 12. Values beyond 32 bits are held at the nearest limit before the cast, which matters where
// long is wider than int32_t.
int32_t Number(const CString& value) {
    const long number = strtol(value, nullptr, 10);
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

} // namespace

// Both body pointers start at the G1 cell, so they are valid before the first facing is chosen.
// The defaults in the body come before the description or row is read, since either may override
// them.
CGameAnimationTypeMonster::CGameAnimationTypeMonster(uint16_t id, const uint8_t* colors, uint16_t facing)
    : m_currentVidCell(&m_g1VidCellBase), m_currentVidCellBase(&m_g1VidCellBase) {
    m_animationID = id;
    m_currentBamDirection = static_cast<int16_t>(facing & 0xF);
    m_sndWalkFreq = -1;
    m_bNewPalette = 0;
    SetNeckOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);
    // One source or the other: when the description is read, the built-in row is not consulted,
    // and keys it leaves out keep the defaults rather than the row's values.
    if (!Unmarshal(CResRef(DescriptionName(id)))) ApplyBuiltInRow(id);
    TakeAnimationSpeed(id);
    // Has to follow the step that sets m_resRef, as that name stands in when no sound name was
    // given.
    if (!m_soundRef.IsValid()) m_soundRef = CResRef(m_resRef);
    // Comes after the settings because a row may have changed the ellipse's right side.
    CalculateEllipseRect();
    // The file names are the prefix plus a suffix: MTRO gives MTROG1 and MTROG2.
    m_g1VidCellBase.SetResRef(CResRef(m_resRef + "G1"));
    m_g2VidCellBase.SetResRef(CResRef(m_resRef + "G2"));
    if (m_bGlow != 0) {
        m_g1VidCellGlowBase.SetResRef(CResRef(m_resRefGlow + "G1"));
        m_g2VidCellGlowBase.SetResRef(CResRef(m_resRefGlow + "G2"));
        m_currentVidCellGlow = m_currentVidCellGlowBase = &m_g1VidCellGlowBase;
    }
    if (m_bFalseColor != 0) {
        CVidBitmap spare;
        CVidBitmap& gradients = CVanGame::RangeGradients(spare);
        // Without a colour list every range takes gradient 0; otherwise colors must hold at least
        // COLOR_COUNT entries. The ranges are filled before the palette is handed to the cells.
        for (uint16_t range = 0; range < COLOR_COUNT; ++range)
            m_palette.SetRange(range, colors != nullptr ? colors[range] : 0, gradients);
        m_g1VidCellBase.SetPalette(m_palette);
        m_g2VidCellBase.SetPalette(m_palette);
        m_g1VidCellWeaponBase.SetPalette(m_paletteWeapon);
        m_g2VidCellWeaponBase.SetPalette(m_paletteWeapon);
    }
    m_currentBamSequence = SEQ_READY_BAM;
    // A new animation holds no weapon; null in these pointers is how that is expressed.
    m_currentVidCellWeapon = m_currentVidCellWeaponBase = nullptr;
    m_extendDirection = EXTEND_DIRECTION;
    // Left to the end so that the sequence and extend direction are in place. Even if
    // ChangeDirection is virtual, a call from this constructor does not reach a derived class's
    // version.
    ChangeDirection(static_cast<int16_t>(facing & 0xF));
}

// Chooses a row by the id's third hex digit, then copies its entries over the defaults. For 0x7F3B
// the digit is 0xF00 and the low byte 0x3B: the prefix becomes MSOL, move scale 9, walk frequency
// 6 and personal space 3, and the glow is switched on with MSOG.
void CGameAnimationTypeMonster::ApplyBuiltInRow(uint16_t id) {
    const uint16_t h = id & 0x0F00;
    const uint16_t d = id & 0x000F;
    const auto low = static_cast<uint8_t>(id & 0xFF);
    const CMonsterRow* row = &ARAB_ROW;
    // Zeroed, so its prefix stays null unless the switch below assigns a row.
    CMonsterRow own{};
    if (h == 0xF00) {
        m_bPathSmooth = 1;
        m_bFalseColor = 0;
        row = Find(F_ROWS, sizeof(F_ROWS) / sizeof(F_ROWS[0]), low);
        if (row == nullptr) row = &ARAB_ROW;
    } else if (h == 0x300) {
        // Set ahead of the row, which can still override blood and chunks but has KEEP for them in
        // every elemental entry.
        m_bPathSmooth = 1;
        m_colorBlood = 50;
        m_colorChunks = 255;
        m_bFalseColor = 0;
        // The high half of the low byte groups the elementals, so 0x13 & 0xF0 = 0x10 makes a light
        // source. The row's lightSource of 0 does not undo this, as zero means keep.
        const uint8_t element = low & 0xF0;
        if (element == 0x10) m_lightSource = 1;
        if (element == 0x20) m_bTranslucent = 1;
        m_bSplitBams = 1;
        row = Find(ELEMENTAL_ROWS, sizeof(ELEMENTAL_ROWS) / sizeof(ELEMENTAL_ROWS[0]), low);
        if (row == nullptr) row = &ARAB_ROW;
        // Both entries share one pair of palettes, although their prefixes differ (MFIE and MFIS).
        if (low == 0x12 || low == 0x13) {
            m_bPalettes = 1;
            m_resRefPalette1 = "MFIEG1B";
            m_resRefPalette2 = "MFIEG2B";
        } else if (low == 0x14) {
            m_bPalettes = 1;
            m_resRefPalette1 = "MFIEG31";
            m_resRefPalette2 = "MFIEG3B";
        }
    } else {
        // The other digits: prefix, move, walk, death, space, blood, chunks; all but the first
        // and the 0x7C digit draw without the creature's colours.
        switch (h) {
        case 0x100:
            own = {"MBAS", 6, 70, F3, 5, KEEP, 255, false};
            break;
        case 0x200:
            own = {"MBER", 4, 60, F3, 3, KEEP, 255, false};
            break;
        case 0x400:
            own = {"MDOG", 6, 150, F1, KEEP, KEEP, 255, false};
            break;
        case 0x500:
            own = {"MDOP", 6, 5, nullptr, KEEP, 60, KEEP, false};
            break;
        case 0x700:
            // Only the last hex digit is compared, so ids ending in 0x703 and 0x713 both come
            // here.
            if (d == 3) {
                own = {"MSHD", 9, 8, nullptr, KEEP, 66, KEEP, true, true, 0, 0, nullptr, nullptr, true};
                m_bPathSmooth = 1;
            } else {
                own = {"", KEEP, KEEP, nullptr, KEEP, 66, KEEP, false, true};
            }
            break;
        case 0x900:
            own = {"MSLI", 2, 24, "", 5, KEEP, 255, false, true, 0, 0, nullptr, nullptr, true};
            break;
        case 0xA00:
            own = {"MSPI", 5, 20, nullptr, 3, 51, 255, false};
            break;
        case 0xB00:
            own = {"MWLF", 8, 150, F1, KEEP, KEEP, 255, false};
            break;
        case 0xC00:
            own = {"", 6, 4, F1, KEEP, KEEP, KEEP, false};
            break;
        case 0xE00:
            own = {"", 10, 5, nullptr, KEEP, KEEP, KEEP, false};
            break;
        default:
            break;
        }
        // A digit without a case leaves own empty, and row still points at the ARAB row; the
        // colour setting then also stays at its default.
        if (own.prefix != nullptr) {
            row = &own;
            if (h != 0xC00) m_bFalseColor = 0;
        }
    }
    // From here row may point at the table, the ARAB row or the local own, so everything needed
    // from it is copied before the method returns.
    m_resRef = row->prefix;
    // KEEP has to be tested before the narrowing cast, which would turn -1 into 255, a value that
    // rows really use for chunks.
    if (row->move != KEEP) m_moveScaleDefault = static_cast<uint8_t>(row->move);
    if (row->walk != KEEP) m_sndWalkFreq = row->walk;
    if (row->death != nullptr) m_sndDeath = row->death;
    if (row->space != KEEP) m_personalSpace = static_cast<uint8_t>(row->space);
    if (row->blood != KEEP) m_colorBlood = static_cast<uint8_t>(row->blood);
    if (row->chunks != KEEP) m_colorChunks = static_cast<uint8_t>(row->chunks);
    if (row->split) m_bSplitBams = 1;
    if (row->noInfravision) m_bDetectedByInfravision = 0;
    if (row->brightest != 0) m_brightest = static_cast<uint8_t>(row->brightest);
    if (row->lightSource != 0) m_lightSource = static_cast<uint8_t>(row->lightSource);
    // Setting the flag together with the name is what makes the constructor load the glow cells.
    if (row->glow != nullptr) {
        m_bGlow = 1;
        m_resRefGlow = row->glow;
    }
    if (row->newPalette != nullptr) {
        m_bNewPalette = 1;
        m_newPalette.SetResRef(CResRef(row->newPalette));
    }
    if (row->translucent) m_bTranslucent = 1;
    if (row->ellipse != 0) m_rEllipse.right = row->ellipse;
}

// Passes each key of the section to the function below, which tells keys apart by their first four
// letters, so a new key must differ from the others within those. Unknown keys change nothing
// here. The result decides whether the constructor falls back to the built-in row.
bool CGameAnimationTypeMonster::Unmarshal(const CResRef& name) {
    return animdescription::ReadSection(*this, name, "monster",
                                        [&](const CString& key, uint32_t prefix, const CString& value) {
                                            if (prefix == SWITCHSTRING("can_")) {
                                                m_bCanLieDown = Number(value);
                                            } else if (prefix == SWITCHSTRING("dete")) {
                                                m_bDetectedByInfravision = static_cast<uint8_t>(Number(value));
                                            } else if (prefix == SWITCHSTRING("fals")) {
                                                m_bFalseColor = Number(value);
                                            } else if (prefix == SWITCHSTRING("glow")) {
                                                // The presence of the key switches the glow on, and
                                                // its value is the name prefix rather than a number;
                                                // new_ and pale work the same way.
                                                m_bGlow = 1;
                                                m_resRefGlow = value;
                                            } else if (prefix == SWITCHSTRING("hide")) {
                                                m_bHideWeapons = Number(value);
                                            } else if (prefix == SWITCHSTRING("new_")) {
                                                m_bNewPalette = 1;
                                                m_newPalette.SetResRef(CResRef(value));
                                            } else if (prefix == SWITCHSTRING("pale")) {
                                                m_bPalettes = 1;
                                                // The two palette keys share their first four
                                                // letters, so the whole key has to be compared to
                                                // tell them apart.
                                                if (strcmp(key, "palette1") == 0) m_resRefPalette1 = CResRef(value);
                                                if (strcmp(key, "palette2") == 0) m_resRefPalette2 = CResRef(value);
                                            } else if (prefix == SWITCHSTRING("path")) {
                                                m_bPathSmooth = Number(value);
                                            } else if (prefix == SWITCHSTRING("resr")) {
                                                m_resRef = value;
                                            } else if (prefix == SWITCHSTRING("spli")) {
                                                m_bSplitBams = Number(value);
                                            } else if (prefix == SWITCHSTRING("tran")) {
                                                m_bTranslucent = Number(value);
                                            }
                                        });
}

// Puts the base class's text first, then this class's section, with the palette names added only
// when palettes are in use.
void CGameAnimationTypeMonster::Marshal(uint8_t** text, uint32_t* length) {
    uint8_t* general = nullptr;
    uint32_t generalLength = 0;
    CGameAnimationType::Marshal(&general, &generalLength);
    char buffer[CLASS_TEXT_SIZE];
    int written =
        snprintf(buffer, sizeof(buffer),
                 "%s\n[monster]\ncan_lie_down=%d\ndetected_by_infravision=%d\nfalse_color=%d\n"
                 "path_smooth=%d\nresref=%s\nsplit_bams=%d\ntranslucent=%d\n",
                 reinterpret_cast<const char*>(general), m_bCanLieDown, m_bDetectedByInfravision, m_bFalseColor,
                 m_bPathSmooth, static_cast<const char*>(m_resRef), m_bSplitBams, m_bTranslucent);
    // The base text is a heap block owned by this method once the call returns; it can go now
    // because its contents have been formatted into buffer.
    free(general);
    // snprintf returns the length it wanted, not what it stored. For a buffer of 100 and a text of
    // 130 this brings 130 down to 99, the characters really there before the terminator.
    if (written >= static_cast<int>(sizeof(buffer))) written = static_cast<int>(sizeof(buffer)) - 1;
    // Skipped when the buffer is already full, which also keeps room above 1.
    if (m_bPalettes != 0 && written < static_cast<int>(sizeof(buffer)) - 1) {
        const size_t room = sizeof(buffer) - static_cast<size_t>(written);
        const int more = snprintf(buffer + written, room, "palette1=%s\npalette2=%s\n",
                                  static_cast<const char*>(m_resRefPalette1.GetResRefStr()),
                                  static_cast<const char*>(m_resRefPalette2.GetResRefStr()));
        // The same correction for the second piece: with room 20 and 35 characters wanted, only 19
        // are added.
        written += more >= static_cast<int>(room) ? static_cast<int>(room) - 1 : more;
    }
    HandOut(buffer, written, text, length);
}

bool CGameAnimationTypeMonster::GetCurrentResRef(CString& body, CString& weapon, CString& shield,
                                                 CString& helmet) const {
    // The name belongs to the cell now being shown, so the answer can change when the animation
    // switches files.
    body = m_currentVidCell->GetResRef().GetResRefStr();
    weapon = m_currentVidCellWeapon != nullptr ? m_currentVidCellWeapon->GetResRef().GetResRefStr() : CString();
    // This type has neither layer, and clearing both strings keeps a caller from reading values
    // left over from an earlier call.
    shield = CString();
    helmet = CString();
    return true;
}
