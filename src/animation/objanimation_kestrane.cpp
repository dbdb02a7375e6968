// The one-file-per-action monsters: construction with the built-in table, the description and the
// walking sound.
#include "animation/objanimationkestrane.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "animation/objanimationdescription.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "video/font.h"

namespace {

constexpr const char* F1 = "FAL_01B";
constexpr const char* F3 = "FAL_03B";
// Marks a setting that a row leaves alone. It cannot be 0, because 0 is a real value, as in the
// rows that turn infravision detection off.
constexpr int KEEP = -1;
constexpr int32_t PREFIXED_WALK_FREQUENCY = 8;

// One creature digit of a sub-range: prefix (null: the fallback) and its own settings.
struct CDigit {
    const char* prefix;
    // The defaults let a row name just its prefix and whatever differs from its sub-range.
    int speed = KEEP;
    int space = KEEP;
    const char* death = nullptr;
    int blood = KEEP;
    int infravision = KEEP;
    const char* const* rounds = nullptr; // the bitmaps of rounds 0.., ended by null
};

// The closing null is what stops the loop in ApplyBuiltInRow, so each list needs one.
const char* const ROUNDS_F18[] = {"rbF18_1", "rbF18_2", "rbF18_3", "rbF18_4", "rbF18_5", nullptr};
const char* const ROUNDS_FR13[] = {"rbFr13_1", "rbFr13_2", "rbFr13_3", "rbFr13_4", "rbFr13_5", nullptr};
const char* const ROUNDS_F22[] = {"rbF22_1", "rbF22_2", nullptr};

// The common values of a sub-range.
struct CSubRange {
    // There are no defaults here, so a row should spell out all five values; one left out would
    // become 0 or null, and a 0 would be applied as a setting.
    int speed;
    const char* death;
    int chunks;
    int blood;
    int infravision;
};

} // namespace

// The order matters: defaults, then the description or the built-in row, and only then the steps
// that depend on the resulting m_resRef and settings. The colours passed in are not used.
CGameAnimationTypeMonsterKestrane::CGameAnimationTypeMonsterKestrane(uint16_t id, const uint8_t* /*colors*/,
                                                                     uint16_t facing)
    : m_currentVidCell(&m_actionVidCells[SC][0]), m_currentVidCellBase(&m_actionVidCells[SC][0]),
      m_currentVidCellExtend(&m_actionVidCells[SC][1]) {
    m_animationID = id;
    m_bDetectedByInfravision = 1;
    m_bRenderWeapons = 1;
    m_bHideWeapons = 0;
    m_bWeaponLeftHand = 0;
    m_bTranslucent = 0;
    m_sndWalkFreq = -1;
    SetNeckOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);
    // The built-in row is a substitute for a missing description, not a base beneath it; the two
    // are not combined.
    if (!Unmarshal(CResRef(DescriptionName(id)))) ApplyBuiltInRow(id);
    TakeAnimationSpeed(id);
    // The resref must be final by now, since it stands in for a missing sound reference and is the
    // stem of all the action files below.
    if (!m_soundRef.IsValid()) m_soundRef = CResRef(m_resRef);
    CalculateEllipseRect();
    // Each action has a file of its own, named by the resref followed by the action code.
    for (int action = 0; action < ACTION_COUNT; ++action)
        m_actionVidCells[action][0].SetResRef(CResRef(m_resRef + ACTION_CODES[action]));
    m_currentVidCell = m_currentVidCellBase = &m_actionVidCells[SC][0];
    m_currentVidCellExtend = &m_actionVidCells[SC][1];
    // No weapon is shown at first, so code that uses these pointers has to expect null.
    m_currentVidCellWeapon = m_currentVidCellWeaponBase = m_currentVidCellWeaponExtend = nullptr;
    // Without mirroring, the extended facings come from files with an added E. With it, those
    // cells stay unnamed and the shadows of the body and weapon base cells are turned off.
    if (MIRROR_BAM == 0) {
        for (int action = 0; action < ACTION_COUNT; ++action)
            m_actionVidCells[action][1].SetResRef(CResRef(m_resRef + ACTION_CODES[action] + "E"));
    } else {
        for (auto& pair : m_actionVidCells)
            pair[0].m_shadowEnabled = 0;
        for (auto& pair : m_weaponVidCells)
            pair[0].m_shadowEnabled = 0;
    }
    m_extendDirection = EXTEND_DIRECTION;
    // Comes last because the facing is chosen from the cells and the extend direction set above.
    ChangeDirection(static_cast<int16_t>(facing & 0xF));
}

// Splits the id into a sub-range, a creature digit and a low digit. Id 0x0231 is sub-range 0x200,
// digit 3: the common row gives speed 6 and the sound FAL_01B, then the digit row gives MBrh,
// speed 10 and space 7, while the sound stays.
void CGameAnimationTypeMonsterKestrane::ApplyBuiltInRow(uint16_t id) {
    const uint16_t s = id & 0x0F00;
    const int d = (id & 0x00F0) >> 4;
    const int low = id & 0x000F;
    CSubRange common{KEEP, nullptr, KEEP, KEEP, KEEP};
    CDigit digit{nullptr};
    bool entry = true;
    // A digit past the end of the list leaves the prefix null, which leads to the fallback below.
    // The row is copied, since the list itself is gone after the call.
    auto pick = [&](std::initializer_list<CDigit> digits) {
        if (d < static_cast<int>(digits.size())) digit = digits.begin()[d];
    };
    switch (s) {
    case 0x000: {
        // The rows are indexed by the digit, so the two null rows hold the places of digits 3 and
        // 15, which are handled separately.
        static const CDigit ROWS[16] = {{"MCyc", KEEP, 7, F3},
                                        {"MEtn", KEEP, 7, F3},
                                        {"MTan", KEEP, 7, F3},
                                        {nullptr},
                                        {"MHis"},
                                        {"MLer"},
                                        {"MLic"},
                                        {"MMin", KEEP, KEEP, F3},
                                        {"MMum", KEEP, KEEP, nullptr, 37, 0},
                                        {"MTan"},
                                        {"MTic"},
                                        {"MTro"},
                                        {"MTsn"},
                                        {"MUmb"},
                                        {"MCor", 9},
                                        {nullptr}};
        // These ids have no creature at all, so the function later returns with every setting as
        // the constructor left it. That differs from a null prefix, which gets the fallback.
        if (d == 0x3 || (d == 0xF && low >= 3)) {
            entry = false;
        } else if (d == 0xF) {
            static const char* const LAST[3] = {"MGIC", "MGLA", "MWAV"};
            // The check above limits the low digit to 0..2 here, within the three names.
            digit = {LAST[low], 9};
        } else {
            digit = ROWS[d];
        }
        // This sub-range has no common row, so its usual speed of 4 is filled in here. Rows that
        // name a speed, such as MCor with 9, keep it.
        if (digit.speed == KEEP) digit.speed = 4;
        break;
    }
    // Nothing is set for this sub-range, so it goes to the fallback with the constructor's values.
    case 0x100:
        break;
    case 0x200:
        common = {6, F1, NO_CHUNKS, KEEP, KEEP};
        pick({{"MBet"}, {"MBfi"}, {"MBbm"}, {"MBrh", 10, 7}});
        break;
    case 0x300:
        // Infravision 0 is applied, unlike KEEP, and replaces the 1 set by the constructor.
        common = {6, nullptr, KEEP, 66, 0};
        pick({{"MGho"}, {"MGh2"}, {"MGh3"}});
        break;
    case 0x400:
        common = {6, F1, KEEP, KEEP, KEEP};
        pick({{"MGo1"},
              {"MGo2", KEEP, KEEP, nullptr, KEEP, KEEP, ROUNDS_F18},
              {"MGo3"},
              {"MGo4", KEEP, KEEP, nullptr, KEEP, KEEP, ROUNDS_FR13}});
        break;
    case 0x500:
        common = {4, nullptr, KEEP, KEEP, KEEP};
        pick({{"MLiz"}, {"MLi2"}, {"MLi3"}});
        break;
    case 0x600:
        common = {6, nullptr, KEEP, KEEP, KEEP};
        pick({{"MMyc"}, {"MMy2"}});
        break;
    case 0x700:
        common = {6, nullptr, KEEP, KEEP, KEEP};
        pick({{"MNo1"}, {"MNo2"}, {"MNo3"}});
        break;
    case 0x800:
        common = {6, nullptr, KEEP, KEEP, KEEP};
        pick({{"MOr1"},
              {"MOr2", KEEP, KEEP, nullptr, KEEP, KEEP, ROUNDS_F22},
              {"MOr3"},
              {"MOr4", KEEP, KEEP, nullptr, KEEP, KEEP, ROUNDS_F22},
              {"MOr5"}});
        break;
    case 0x900:
        common = {6, nullptr, KEEP, KEEP, KEEP};
        pick({{"MSal"}, {"MSa2"}});
        break;
    case 0xA00:
        common = {6, nullptr, KEEP, KEEP, KEEP};
        pick({{"MShr"}, {"MSh1"}, {"MSh2"}});
        break;
    case 0xB00:
        common = {6, nullptr, KEEP, KEEP, KEEP};
        pick({{"MSkt"}, {"MSka"}, {"MSkb"}});
        break;
    case 0xC00:
        common = {6, nullptr, KEEP, KEEP, KEEP};
        pick({{"MWig"}, {"MWi2"}, {"MWi3"}});
        break;
    case 0xD00:
        common = {6, nullptr, KEEP, KEEP, KEEP};
        pick({{"MYu1"}, {"MYu2"}, {"MYu3"}});
        break;
    case 0xE00:
        common = {6, nullptr, KEEP, KEEP, KEEP};
        pick({{"MZo2"}, {"MZo3"}});
        break;
    // The mask leaves only 0xF00 for this case, and all its digits share one prefix.
    default: // 0xF00
        common = {6, nullptr, KEEP, 56, KEEP};
        digit = {"MWWe"};
        break;
    }
    if (!entry) return;
    // The common values go in before the digit's own, so that the latter win.
    if (common.speed != KEEP) m_moveScaleDefault = static_cast<uint8_t>(common.speed);
    if (common.death != nullptr) m_sndDeath = common.death;
    if (common.chunks != KEEP) m_colorChunks = static_cast<uint8_t>(common.chunks);
    if (common.blood != KEEP) m_colorBlood = static_cast<uint8_t>(common.blood);
    if (common.infravision != KEEP) m_bDetectedByInfravision = static_cast<uint8_t>(common.infravision);
    // The common values have been applied by this point, so id 0x0250 ends up with the files of
    // MMyc but keeps speed 6 and FAL_01B from its sub-range.
    if (digit.prefix == nullptr) {
        // No row of its own: the rule tables' extra animations are asked first, which know none.
        int out[19] = {};
        CVanGame* game = Game();
        // Without a game the answer counts as 0, so the fallback prefix is still set. The values
        // written to out are not used afterwards.
        const int extra =
            game != nullptr
                ? game->m_ruleTables.GetExtraAnimation(id, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5],
                                                       &out[6], &out[7], &out[8], &out[9], &out[10], &out[11], &out[12],
                                                       &out[13], &out[14], &out[15], &out[16], &out[17], &out[18])
                : 0;
        if (extra == 0) {
            m_resRef = "MMyc";
            m_sndWalkFreq = PREFIXED_WALK_FREQUENCY;
        }
        return;
    }
    m_resRef = digit.prefix;
    m_sndWalkFreq = PREFIXED_WALK_FREQUENCY;
    if (digit.speed != KEEP) m_moveScaleDefault = static_cast<uint8_t>(digit.speed);
    if (digit.space != KEEP) m_personalSpace = static_cast<uint8_t>(digit.space);
    if (digit.death != nullptr) m_sndDeath = digit.death;
    if (digit.blood != KEEP) m_colorBlood = static_cast<uint8_t>(digit.blood);
    if (digit.infravision != KEEP) m_bDetectedByInfravision = static_cast<uint8_t>(digit.infravision);
    // Stops at the closing null or when the schedules run out, whichever comes first. A list of
    // two bitmaps leaves the later rounds untouched.
    for (int n = 0; digit.rounds != nullptr && digit.rounds[n] != nullptr && n < ROUND_SCHEDULES; ++n)
        m_combatRounds[n].SetResRef(CResRef(digit.rounds[n]));
}

bool CGameAnimationTypeMonsterKestrane::Unmarshal(const CResRef& name) {
    using animdescription::Number;
    // Keys are matched by a four-letter prefix and unknown ones are skipped, so settings not
    // mentioned keep the constructor's defaults. The result tells the constructor whether a
    // built-in row is needed.
    return animdescription::ReadSection(*this, name, "monster_kestrane",
                                        [this](const CString& /*key*/, uint32_t prefix, const CString& value) {
                                            if (prefix == SWITCHSTRING("hide"))
                                                m_bHideWeapons = Number(value);
                                            else if (prefix == SWITCHSTRING("dete"))
                                                m_bDetectedByInfravision = static_cast<uint8_t>(Number(value));
                                            else if (prefix == SWITCHSTRING("tran"))
                                                m_bTranslucent = Number(value);
                                            else if (prefix == SWITCHSTRING("resr"))
                                                m_resRef = value;
                                        });
}

void CGameAnimationTypeMonsterKestrane::Marshal(uint8_t** text, uint32_t* length) {
    uint8_t* general = nullptr;
    uint32_t generalLength = 0;
    // The base class writes its general text first, into a buffer that this method then owns and
    // must release with free once it has been copied.
    CGameAnimationType::Marshal(&general, &generalLength);
    char buffer[CLASS_TEXT_SIZE];
    int written = snprintf(buffer, sizeof(buffer),
                           "%s\n[monster_kestrane]\ndetected_by_infravision=%d\nresref=%s\nweapon_left_hand=%d\n",
                           reinterpret_cast<const char*>(general), m_bDetectedByInfravision,
                           static_cast<const char*>(m_resRef), m_bWeaponLeftHand);
    free(general);
    // snprintf returns the length the whole text would need, not what fitted. If 1100 characters
    // were needed in a buffer of 1024, the length is cut to 1023, leaving out the closing null.
    if (written >= static_cast<int>(sizeof(buffer))) written = static_cast<int>(sizeof(buffer)) - 1;
    HandOut(buffer, written, text, length);
}

// A sound from the description takes precedence over the one chosen by id. The result may be the
// caller's buffer or a constant empty string, so it must not be freed.
const char* CGameAnimationTypeMonsterKestrane::GetSndWalk(char* out, int16_t terrain) const {
    if (out == nullptr) return nullptr;
    if (!m_walkSound.IsEmpty()) {
        if (strcmp(m_walkSound, "-") == 0) return "";
        // The terrain decides for "*", and also for a named sound without counted variants.
        if (strcmp(m_walkSound, "*") != 0 && m_walkRefCount != 0)
            return WalkVariant(out, m_walkSound, m_walkRefCount, RANDOM());
        return TerrainWalkSound(out, terrain, RANDOM());
    }
    const uint16_t s = m_animationID & 0x0F00;
    const uint16_t digit = m_animationID & 0x00F0;
    switch (s) {
    case 0x400:
        // The number is the count of variants to draw from, two here and four for the other
        // built-in sounds.
        return WalkVariant(out, "WAL_26", 2, RANDOM());
    case 0xF00:
        return WalkVariant(out, "WAL_01", 4, RANDOM());
    case 0x100:
        return "";
    case 0x000:
        // Neither the digit 0x30 nor the last ids of 0xF0 have a monster of their own.
        if (digit == 0x30 || (digit == 0xF0 && (m_animationID & 0xF) >= 3)) return "";
        [[fallthrough]];
    default:
        return WalkVariant(out, "WAL_09", 4, RANDOM());
    }
}
