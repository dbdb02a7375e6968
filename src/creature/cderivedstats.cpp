/*
 * Holds a creature's derived statistics as one packed block and drives nearly all work on it from
 * FIELDS, a table with one row per field. Reload fills the block from the creature file's
 * statistics or fixed start values, BonusInit turns it into an empty set of bonuses, and += merges
 * such a set into another block and then calls CheckLimits. Stat ids reach the same rows through
 * ROW_OF_ID, while Marshal and Unmarshal copy the block raw, so compile-time checks pin its
 * layout. The lists, memorization records and spell-state bits lie outside the table and are
 * handled by hand in each of these steps.
 */
#include "creature/cderivedstats.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <utility>

namespace {

// The type decides how many bytes ReadBits and WriteBits touch and whether ReadSigned extends a
// sign. REF stands for an eight-byte resource name, which those helpers would treat as four bytes;
// a REF row therefore has to stay with NONE, NOLIM and VALUE, and without an id.
enum CFieldType : uint8_t { S16, U16, S32, U32, REF };
// How += combines a field: not at all (effects set it in the main block), by sum, by union, or as
// attacks codes.
enum CCombine : uint8_t { NONE, ADD, OR, ATT };
// How CheckLimits bounds it: not, signed range, unsigned range, ability range (the lower bound 1
// with IGNOREDRAINDEATH).
enum CLimit : uint8_t { NOLIM, SIGNED, UNSIGNED, ABILITY };
// Where Reload takes it from: the creature file (a byte, a signed byte, a word, a double word, the
// two kit halves), or its load value, or nowhere (it keeps its value).
enum CLoad : uint8_t { VALUE, KEPT, U8, S8, W16, W32, KITSRC };
// BVALUE makes BonusInit write the row's bonusValue; BKEPT makes it pass the field by. The two
// class string value fields use BKEPT, so they still hold their former contents after BonusInit.
enum CBonus : uint8_t { BVALUE, BKEPT };

// One row of the table. Rows are brace-initialized by the X macro in front of FIELDS, so the order
// of these members has to match the order in that macro.
struct CStatField {
    int16_t id; // 0: a field without an id
    uint16_t offset;
    CFieldType type;
    CCombine combine;
    CLimit limit;
    // The bounds are inclusive and read only for SIGNED and UNSIGNED. An ABILITY row uses high
    // alone, because CheckLimits works out its lower bound itself.
    int32_t low;
    int32_t high;
    CLoad load;
    // Counted from the start of the creature file, not of the statistics block; FileBytes takes
    // off the difference. The kit row's entry is not read, since KITSRC uses KIT_HIGH and KIT_LOW.
    uint16_t fileOffset;
    // Read only for VALUE rows, and not for a REF among them, which is zeroed instead.
    int32_t loadValue;
    CBonus bonus;
    int32_t bonusValue;
};

// Derives the row's type from the member's declared type, so the table cannot disagree with the
// block about width or sign.
template <class T> constexpr CFieldType TypeOf() {
    if constexpr (std::is_same_v<T, int16_t>) return S16;
    if constexpr (std::is_same_v<T, uint16_t>) return U16;
    if constexpr (std::is_same_v<T, int32_t>) return S32;
    if constexpr (std::is_same_v<T, uint32_t>) return U32;
    // Reached for every type, since the returns above do not stop compilation of what follows. It
    // makes a byte or floating-point member a compile error, which leaves CResRef as the one type
    // that can yield REF.
    static_assert(std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, int32_t> ||
                      std::is_same_v<T, uint32_t> || std::is_same_v<T, CResRef>,
                  "a stat block field is a 16- or 32-bit number or a resource name");
    return REF;
}

// As the upper bound of a 16-bit field this can never be exceeded, so such a row is in effect
// bounded from below only.
constexpr int32_t ANY = INT32_MAX;

// Every field of the block: id, member, offset, how += combines it, its limit and range, where
// Reload takes it from (and the file offset or the load value), and its value after BonusInit.
// clang-format off
#define QU_STAT_FIELDS(X) \
    X(0,   m_generalState,            0x000, NONE, NOLIM,    0,    0,   W32, 0x020,   0, BVALUE, 0) \
    X(1,   m_maxHitPoints,            0x004, ADD,  SIGNED,   1,  ANY,   W16, 0x026,   0, BVALUE, 0) \
    X(2,   m_armorClass,              0x006, ADD,  SIGNED, -20,   20,   W16, 0x048,   0, BVALUE, 0) \
    X(3,   m_acCrushingMod,           0x008, ADD,  SIGNED, -20,   20,   W16, 0x04A,   0, BVALUE, 0) \
    X(4,   m_acMissileMod,            0x00A, ADD,  SIGNED, -20,   20,   W16, 0x04C,   0, BVALUE, 0) \
    X(5,   m_acPiercingMod,           0x00C, ADD,  SIGNED, -20,   20,   W16, 0x04E,   0, BVALUE, 0) \
    X(6,   m_acSlashingMod,           0x00E, ADD,  SIGNED, -20,   20,   W16, 0x050,   0, BVALUE, 0) \
    X(7,   m_thac0,                   0x010, ADD,  SIGNED, -255, 255,   S8,  0x052,   0, BVALUE, 0) \
    X(8,   m_numberOfAttacks,         0x012, ATT,  SIGNED,   0,   10,   U8,  0x053,   0, BVALUE, 0) \
    X(9,   m_saveVsDeath,             0x014, ADD,  SIGNED, -20,   20,   U8,  0x054,   0, BVALUE, 0) \
    X(10,  m_saveVsWands,             0x016, ADD,  SIGNED, -20,   20,   U8,  0x055,   0, BVALUE, 0) \
    X(11,  m_saveVsPoly,              0x018, ADD,  SIGNED, -20,   20,   U8,  0x056,   0, BVALUE, 0) \
    X(12,  m_saveVsBreath,            0x01A, ADD,  SIGNED, -20,   20,   U8,  0x057,   0, BVALUE, 0) \
    X(13,  m_saveVsSpell,             0x01C, ADD,  SIGNED, -20,   20,   U8,  0x058,   0, BVALUE, 0) \
    X(14,  m_resistFire,              0x01E, ADD,  SIGNED, -128, 127,   S8,  0x059,   0, BVALUE, 0) \
    X(15,  m_resistCold,              0x020, ADD,  SIGNED, -128, 127,   S8,  0x05A,   0, BVALUE, 0) \
    X(16,  m_resistElectricity,       0x022, ADD,  SIGNED, -128, 127,   S8,  0x05B,   0, BVALUE, 0) \
    X(17,  m_resistAcid,              0x024, ADD,  SIGNED, -128, 127,   S8,  0x05C,   0, BVALUE, 0) \
    X(18,  m_resistMagic,             0x026, ADD,  SIGNED, -128, 127,   S8,  0x05D,   0, BVALUE, 0) \
    X(19,  m_resistMagicFire,         0x028, ADD,  SIGNED, -128, 127,   S8,  0x05E,   0, BVALUE, 0) \
    X(20,  m_resistMagicCold,         0x02A, ADD,  SIGNED, -128, 127,   S8,  0x05F,   0, BVALUE, 0) \
    X(21,  m_resistSlashing,          0x02C, ADD,  SIGNED, -128, 100,   S8,  0x060,   0, BVALUE, 0) \
    X(22,  m_resistCrushing,          0x02E, ADD,  SIGNED, -128, 100,   S8,  0x061,   0, BVALUE, 0) \
    X(23,  m_resistPiercing,          0x030, ADD,  SIGNED, -128, 100,   S8,  0x062,   0, BVALUE, 0) \
    X(24,  m_resistMissile,           0x032, ADD,  SIGNED, -128, 100,   S8,  0x063,   0, BVALUE, 0) \
    X(25,  m_lore,                    0x034, ADD,  SIGNED, -100, 255,   U8,  0x066,   0, BVALUE, 0) \
    X(26,  m_lockPicking,             0x036, ADD,  SIGNED,   0,  255,   U8,  0x067,   0, BVALUE, 0) \
    X(27,  m_moveSilently,            0x038, ADD,  SIGNED,   0,  255,   U8,  0x068,   0, BVALUE, 0) \
    X(28,  m_traps,                   0x03A, ADD,  SIGNED,   0,  255,   U8,  0x069,   0, BVALUE, 0) \
    X(29,  m_pickPocket,              0x03C, ADD,  SIGNED,   0,  255,   U8,  0x06A,   0, BVALUE, 0) \
    X(30,  m_fatigue,                 0x03E, ADD,  SIGNED,   0,  100,   U8,  0x06B,   0, BVALUE, 0) \
    X(31,  m_intoxication,            0x040, ADD,  SIGNED,   0,  100,   U8,  0x06C,   0, BVALUE, 0) \
    X(32,  m_luck,                    0x042, ADD,  SIGNED, -20,   20,   S8,  0x06D,   0, BVALUE, 0) \
    X(33,  m_tracking,                0x044, ADD,  SIGNED,   0,  255,   U8,  0x083,   0, BVALUE, 0) \
    X(34,  m_level1,                  0x046, ADD,  UNSIGNED, 0,   50,   U8,  0x234,   0, BVALUE, 0) \
    X(68,  m_level2,                  0x048, ADD,  UNSIGNED, 0,   50,   U8,  0x235,   0, BVALUE, 0) \
    X(69,  m_level3,                  0x04A, ADD,  UNSIGNED, 0,   50,   U8,  0x236,   0, BVALUE, 0) \
    X(35,  m_sex,                     0x04C, NONE, NOLIM,    0,    0,   U8,  0x237,   0, BVALUE, 0) \
    X(36,  m_STR,                     0x04E, ADD,  ABILITY,  0,   25,   U8,  0x238,   0, BVALUE, 0) \
    X(37,  m_STRExtra,                0x050, ADD,  SIGNED,   0,  100,   U8,  0x239,   0, BVALUE, 0) \
    X(38,  m_INT,                     0x052, ADD,  ABILITY,  0,   25,   U8,  0x23A,   0, BVALUE, 0) \
    X(39,  m_WIS,                     0x054, ADD,  ABILITY,  0,   25,   U8,  0x23B,   0, BVALUE, 0) \
    X(40,  m_DEX,                     0x056, ADD,  ABILITY,  0,   25,   U8,  0x23C,   0, BVALUE, 0) \
    X(41,  m_CON,                     0x058, ADD,  ABILITY,  0,   25,   U8,  0x23D,   0, BVALUE, 0) \
    X(42,  m_CHR,                     0x05A, ADD,  ABILITY,  0,   25,   U8,  0x23E,   0, BVALUE, 0) \
    X(43,  m_xpValue,                 0x05C, ADD,  NOLIM,    0,    0,   W32, 0x014,   0, BVALUE, 0) \
    X(44,  m_xp,                      0x060, ADD,  NOLIM,    0,    0,   W32, 0x018,   0, BVALUE, 0) \
    X(45,  m_gold,                    0x064, ADD,  NOLIM,    0,    0,   W32, 0x01C,   0, BVALUE, 0) \
    X(46,  m_moraleBreak,             0x068, ADD,  UNSIGNED, 0,   20,   U8,  0x240,   0, BVALUE, 0) \
    X(47,  m_moraleRecoveryTime,      0x06C, ADD,  NOLIM,    0,    0,   W16, 0x242,   0, BVALUE, 0) \
    X(48,  m_reputation,              0x070, ADD,  UNSIGNED, 10, 200,   U8,  0x044,   0, BVALUE, 0) \
    X(49,  m_hatedRace,               0x072, NONE, NOLIM,    0,    0,   U8,  0x241,   0, BVALUE, 0) \
    X(135, m_hideInShadows,           0x074, ADD,  SIGNED,   0,  255,   U8,  0x045,   0, BVALUE, 0) \
    X(136, m_detectIllusions,         0x078, ADD,  SIGNED,   0,  255,   U8,  0x064,   0, BVALUE, 0) \
    X(137, m_setTraps,                0x07C, ADD,  SIGNED,   0,  255,   U8,  0x065,   0, BVALUE, 0) \
    X(50,  m_damageBonus,             0x080, ADD,  SIGNED, -128, 127,   VALUE, 0,     0, BVALUE, 0) \
    X(51,  m_spellFailureMage,        0x082, ADD,  SIGNED,   0,  100,   VALUE, 0,     0, BVALUE, 0) \
    X(52,  m_spellFailurePriest,      0x084, ADD,  SIGNED,   0,  100,   VALUE, 0,     0, BVALUE, 0) \
    X(53,  m_spellDurationModMage,    0x086, ADD,  SIGNED,   0,  ANY,   VALUE, 0,   100, BVALUE, 0) \
    X(54,  m_spellDurationModPriest,  0x088, ADD,  SIGNED,   0,  ANY,   VALUE, 0,   100, BVALUE, 0) \
    X(55,  m_turnUndeadLevel,         0x08A, ADD,  SIGNED,   0,  ANY,   VALUE, 0,     0, BVALUE, 0) \
    X(56,  m_backstabDamageMultiplier, 0x08C, ADD, SIGNED,   0,  ANY,   KEPT,  0,     0, BVALUE, 0) \
    X(57,  m_layOnHandsAmount,        0x08E, ADD,  SIGNED,   0,  ANY,   KEPT,  0,     0, BVALUE, 0) \
    X(58,  m_held,                    0x090, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(59,  m_polymorphed,             0x094, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(61,  m_identifyMode,            0x098, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(62,  m_entangle,                0x09C, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(63,  m_sanctuary,               0x0A0, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(64,  m_minorGlobe,              0x0A4, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(65,  m_shieldGlobe,             0x0A8, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(66,  m_grease,                  0x0AC, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(67,  m_web,                     0x0B0, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(70,  m_casterHold,              0x0B4, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(60,  m_translucent,             0x0B8, ADD,  UNSIGNED, 0,  255,   U8,  0x07E,   0, BVALUE, 0) \
    X(71,  m_encumberance,            0x0BA, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(72,  m_missileTHAC0Bonus,       0x0BC, ADD,  SIGNED, -255, 255,   VALUE, 0,     0, BVALUE, 0) \
    X(73,  m_magicDamageResistance,   0x0BE, ADD,  SIGNED, -128, 127,   VALUE, 0,     0, BVALUE, 0) \
    X(74,  m_resistPoison,            0x0C0, ADD,  SIGNED, -128, 127,   VALUE, 0,     0, BVALUE, 0) \
    X(0,   m_spellDurationModOther,   0x0C2, ADD,  SIGNED,   0,  ANY,   VALUE, 0,   100, BVALUE, 0) \
    X(75,  m_doNotJump,               0x0C4, NONE, NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(76,  m_auraCleansing,           0x0C8, NONE, NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(0,   m_mentalSpeedMode,         0x0CC, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(77,  m_mentalSpeed,             0x0D0, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(78,  m_physicalSpeed,           0x0D2, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(79,  m_castingLevelBonusMage,   0x0D4, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(80,  m_castingLevelBonusCleric, 0x0D6, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(81,  m_seeInvisible,            0x0D8, NONE, NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(82,  m_ignoreDialogPause,       0x0DC, NONE, NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(83,  m_minHitPoints,            0x0E0, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(84,  m_THAC0BonusRight,         0x0E4, ADD,  SIGNED, -255, 255,   VALUE, 0,     0, BVALUE, 0) \
    X(85,  m_THAC0BonusLeft,          0x0E8, ADD,  SIGNED, -255, 255,   VALUE, 0,     0, BVALUE, 0) \
    X(86,  m_damageBonusRight,        0x0EC, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(87,  m_damageBonusLeft,         0x0F0, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(88,  m_stoneSkins,              0x0F4, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    QU_PROFICIENCY(89,  0)  QU_PROFICIENCY(90,  1)  QU_PROFICIENCY(91,  2)  QU_PROFICIENCY(92,  3) \
    QU_PROFICIENCY(93,  4)  QU_PROFICIENCY(94,  5)  QU_PROFICIENCY(95,  6)  QU_PROFICIENCY(96,  7) \
    QU_PROFICIENCY(97,  8)  QU_PROFICIENCY(98,  9)  QU_PROFICIENCY(99,  10) QU_PROFICIENCY(100, 11) \
    QU_PROFICIENCY(101, 12) QU_PROFICIENCY(102, 13) QU_PROFICIENCY(103, 14) QU_PROFICIENCY(104, 15) \
    QU_PROFICIENCY(105, 16) QU_PROFICIENCY(106, 17) QU_PROFICIENCY(107, 18) QU_PROFICIENCY(108, 19) \
    QU_PROFICIENCY(109, 20) QU_PROFICIENCY(110, 21) QU_PROFICIENCY(111, 22) QU_PROFICIENCY(112, 23) \
    QU_PROFICIENCY(113, 24) QU_PROFICIENCY(114, 25) QU_PROFICIENCY(115, 26) \
    QU_EXTRA(116, 0)  QU_EXTRA(117, 1)  QU_EXTRA(118, 2)  QU_EXTRA(119, 3)  QU_EXTRA(120, 4) \
    QU_EXTRA(121, 5)  QU_EXTRA(122, 6)  QU_EXTRA(123, 7)  QU_EXTRA(124, 8)  QU_EXTRA(125, 9) \
    QU_EXTRA(126, 10) QU_EXTRA(127, 11) QU_EXTRA(128, 12) QU_EXTRA(129, 13) QU_EXTRA(130, 14) \
    QU_EXTRA(131, 15) QU_EXTRA(132, 16) QU_EXTRA(133, 17) QU_EXTRA(134, 18) \
    X(138, m_puppetMasterId,          0x1B0, NONE, NOLIM,    0,    0,   VALUE, 0,    -1, BVALUE, 0) \
    X(139, m_puppetMasterType,        0x1B4, NONE, NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(140, m_puppetType,              0x1B8, NONE, NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(141, m_puppetId,                0x1BC, NONE, NOLIM,    0,    0,   VALUE, 0,    -1, BVALUE, 0) \
    X(142, m_checkForBerserk,         0x1C0, NONE, NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(143, m_berserkStage1,           0x1C4, NONE, NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(144, m_berserkStage2,           0x1C8, NONE, NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(145, m_damageLuck,              0x1CC, ADD,  SIGNED, -20,   20,   VALUE, 0,     0, BVALUE, 0) \
    X(0,   m_bardSongSpell,           0x1D0, NONE, NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(0,   m_backstabSpell,           0x1D8, NONE, NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(147, m_visualRange,             0x1E0, ADD,  SIGNED,   1,   24,   VALUE, 0,    14, BVALUE, 0) \
    X(148, m_explore,                 0x1E4, NONE, NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(149, m_thrullCharm,             0x1E8, NONE, NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(150, m_summonDisable,           0x1EC, NONE, NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(188, m_summonDisableAction,     0x1F0, NONE, NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(151, m_hitBonus,                0x1F4, ADD,  SIGNED, -128, 127,   VALUE, 0,     0, BVALUE, 0) \
    QU_DAMAGEMOD(0) QU_DAMAGEMOD(1) QU_DAMAGEMOD(2) QU_DAMAGEMOD(3) QU_DAMAGEMOD(4) QU_DAMAGEMOD(5) \
    QU_DAMAGEMOD(6) QU_DAMAGEMOD(7) QU_DAMAGEMOD(8) QU_DAMAGEMOD(9) QU_DAMAGEMOD(10) \
    QU_SCHOOLMOD(0) QU_SCHOOLMOD(1) QU_SCHOOLMOD(2) QU_SCHOOLMOD(3) QU_SCHOOLMOD(4) QU_SCHOOLMOD(5) \
    QU_SCHOOLMOD(6) QU_SCHOOLMOD(7) QU_SCHOOLMOD(8) QU_SCHOOLMOD(9) QU_SCHOOLMOD(10) QU_SCHOOLMOD(11) \
    X(152, m_kit,                     0x224, NONE, NOLIM,    0,    0,   KITSRC, 0x244, 0, BVALUE, 0x4000) \
    X(153, m_forceSurge,              0x228, NONE, NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(154, m_surgeMod,                0x22C, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(155, m_improvedHaste,           0x230, NONE, NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    QU_SCRIPTING(156, 0) QU_SCRIPTING(157, 1) QU_SCRIPTING(158, 2) QU_SCRIPTING(159, 3) QU_SCRIPTING(160, 4) \
    QU_SCRIPTING(161, 5) QU_SCRIPTING(162, 6) QU_SCRIPTING(163, 7) QU_SCRIPTING(164, 8) QU_SCRIPTING(165, 9) \
    X(166, m_meleeTHAC0Bonus,         0x25C, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(167, m_meleeDamageBonus,        0x260, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(168, m_missileDamageBonus,      0x264, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(169, m_disableCircle,           0x268, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(170, m_fistTHAC0Bonus,          0x26C, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(171, m_fistDamageBonus,         0x270, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(172, m_classStringOverrideMixed, 0x274, NONE, NOLIM,   0,    0,   VALUE, 0,    -1, BVALUE, -1) \
    X(173, m_classStringOverrideLower, 0x278, NONE, NOLIM,   0,    0,   VALUE, 0,    -1, BVALUE, -1) \
    X(0,   m_classStringOverrideValueMixed, 0x27C, NONE, NOLIM, 0, 0,   VALUE, 0,     0, BKEPT,  0) \
    X(0,   m_classStringOverrideValueLower, 0x27E, NONE, NOLIM, 0, 0,   VALUE, 0,     0, BKEPT,  0) \
    X(174, m_preventSpellProtectionEffects, 0x280, OR, NOLIM, 0,   0,   VALUE, 0,     0, BVALUE, 0) \
    X(175, m_immunityToBackstab,      0x284, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(176, m_lockPickingMTPBonus,     0x288, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(177, m_moveSilentlyMTPBonus,    0x28C, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(178, m_trapsMTPBonus,           0x290, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(179, m_pickPocketMTPBonus,      0x294, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(180, m_hideInShadowsMTPBonus,   0x298, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(181, m_detectIllusionsMTPBonus, 0x29C, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(182, m_setTrapsMTPBonus,        0x2A0, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(183, m_preventAISlowDown,       0x2A4, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(184, m_existanceDelayOverride,  0x2A8, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(185, m_animationOnlyHaste,      0x2AC, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(186, m_noPermanentDeath,        0x2B0, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(187, m_immuneToTurnUndead,      0x2B4, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(189, m_chaosShield,             0x2B8, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(190, m_npcBump,                 0x2BC, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(191, m_useAnyItem,              0x2C0, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(192, m_assassinate,             0x2C4, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(193, m_sexChanged,              0x2C8, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(194, m_spellFailureInnate,      0x2CC, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(195, m_immuneToRacking,         0x2D0, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(196, m_deadMagic,               0x2D4, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(197, m_immuneToTimeStop,        0x2D8, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(198, m_immuneToSequester,       0x2DC, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(199, m_stoneSkinsGolem,         0x2E0, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(200, m_levelDrain,              0x2E4, ADD,  NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(201, m_doNotDraw,               0x2E8, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0) \
    X(202, m_ignoreDrainDeath,        0x2EC, OR,   NOLIM,    0,    0,   VALUE, 0,     0, BVALUE, 0)
// These row helpers may follow QU_STAT_FIELDS because a macro body is expanded where it is used;
// they have to be defined before the first QU_STAT_FIELDS(X) below. The X inside them is whichever
// X is defined at that moment. Element 26 lies at 0x0F8 + 104 = 0x160, so the next array begins at
// 0x164.
#define QU_PROFICIENCY(id, i) \
    X(id, m_proficiencies[i], 0x0F8 + 4 * (i), ADD, NOLIM, 0, 0, VALUE, 0, 0, BVALUE, 0)
// Nineteen elements of four bytes: the last lies at 0x164 + 72 = 0x1AC and m_puppetMasterId
// follows at 0x1B0.
#define QU_EXTRA(id, i) \
    X(id, m_extraProficiencies[i], 0x164 + 4 * (i), ADD, NOLIM, 0, 0, VALUE, 0, 0, BVALUE, 0)
// These rows have id 0, so GetAtOffset and SetAtOffset cannot reach them; they still take part in
// Reload, BonusInit and +=. Elements are two bytes apart.
#define QU_DAMAGEMOD(i) \
    X(0, m_damageModPercent[i], 0x1F6 + 2 * (i), ADD, NOLIM, 0, 0, VALUE, 0, 0, BVALUE, 0)
// Also without ids. Twelve elements of two bytes end at 0x224, exactly where m_kit starts.
#define QU_SCHOOLMOD(i) \
    X(0, m_saveVsSchoolMod[i], 0x20C + 2 * (i), ADD, NOLIM, 0, 0, VALUE, 0, 0, BVALUE, 0)
// Ten four-byte elements from 0x234 up to 0x25C, each with its own id from 156 to 165.
#define QU_SCRIPTING(id, i) \
    X(id, m_scriptingState[i], 0x234 + 4 * (i), ADD, NOLIM, 0, 0, VALUE, 0, 0, BVALUE, 0)
// clang-format on

#define QU_FIELD_TYPE(member) TypeOf<std::remove_cvref_t<decltype(std::declval<CDerivedStatsBlock&>().member)>>()

// The layout is the wire form: every field at its offset.
#define X(id, member, offset, ...)                                                                                     \
    static_assert(offsetof(CDerivedStatsBlock, member) == (offset), "stat block field " #member " moved");
// Expands to one assertion per field. A member inserted, resized or moved in the block stops the
// build here and names the first fields that shifted, before any marshalled data can change its
// meaning.
QU_STAT_FIELDS(X)
#undef X

#define X(id, member, offset, combine, limit, low, high, load, fileOffset, loadValue, bonus, bonusValue)               \
    CStatField{id,    offset,    QU_FIELD_TYPE(member), combine, limit, low, high, load, fileOffset, loadValue,        \
               bonus, bonusValue},
constexpr CStatField FIELDS[] = {QU_STAT_FIELDS(X)};
#undef X

// The row of each id, -1 for none.
constexpr std::array<int16_t, CDerivedStats::MAX_STAT_ID + 1> ROW_OF_ID = [] {
    // Built at compile time, so a lookup by id costs one array read. Index 0 is never filled,
    // because many rows share id 0.
    std::array<int16_t, CDerivedStats::MAX_STAT_ID + 1> rows{};
    // After the loop only index 0 and the id of OFFSET_CRITICALHITBONUS still hold -1. Both
    // accessors must turn those two away before they index FIELDS with the result.
    rows.fill(-1);
    for (size_t row = 0; row < std::size(FIELDS); ++row)
        if (FIELDS[row].id > 0) rows[static_cast<size_t>(FIELDS[row].id)] = static_cast<int16_t>(row);
    return rows;
}();

// Every id but CRITICALHITBONUS has exactly one field, and the fields cover the block end to end.
constexpr bool CheckTable() {
    // Counts the rows of each id, to catch an id given twice as well as one left out; with a
    // duplicate, ROW_OF_ID would silently keep the later row.
    int count[CDerivedStats::MAX_STAT_ID + 1] = {};
    // The offset at which the next row has to begin. Rows therefore stand in the order of their
    // offsets, not of their ids: id 68 follows id 34 because m_level2 lies at 0x048, right after
    // m_level1 at 0x046.
    uint32_t next = 0;
    for (const CStatField& field : FIELDS) {
        if (field.id < 0 || field.id > CDerivedStats::MAX_STAT_ID) return false;
        if (field.id > 0) ++count[field.id];
        // Refuses gaps as well as overlaps. Without gaps there is no padding between fields, so a
        // raw copy of the block carries nothing but field values.
        if (field.offset != next) return false;
        next += field.type == REF ? 8 : field.type == S16 || field.type == U16 ? 2 : 4;
    }
    // The last row has to end exactly at the marshalled size, so a field added at the end of the
    // block needs both a row and a new STAT_BLOCK_SIZE.
    if (next != CDerivedStats::STAT_BLOCK_SIZE) return false;
    // The critical hit bonus must have no row: it is a sum over a list that GetAtOffset computes,
    // not a stored field.
    for (int id = 1; id <= CDerivedStats::MAX_STAT_ID; ++id)
        if (count[id] != (id == CDerivedStats::OFFSET_CRITICALHITBONUS ? 0 : 1)) return false;
    return true;
}
static_assert(CheckTable(), "every stat id has one field and the fields fill the block");

// Spell states behind the bits of the extended state word.
constexpr uint8_t EXTSTATE_BITS[32] = {12, 13, 14, 15, 48, 49, 50, 51, 52, 53, 54,  39, 35, 33, 40, 255,
                                       37, 38, 41, 42, 43, 44, 34, 45, 46, 47, 116, 36, 0,  0,  0,  0};
// SetExtState addresses the table from this entry on.
constexpr unsigned int EXTSTATE_SET_BASE = 18;
// The greatest index SetExtState accepts: 18 + 13 = 31, the last entry of the table.
constexpr unsigned int EXTSTATE_SET_LAST = 13;

constexpr uint32_t STATE_DEAD = 0x800;
// What remains of the general state once STATE_DEAD is set: bits 6 to 11. STATE_DEAD is bit 11 and
// so is kept itself; 0x10801, for example, becomes 0x800.
constexpr uint32_t STATE_DEAD_KEPT = 0xFC0;
// A file offset like those in the table, read by Reload directly because the marker has no field
// of its own in the block.
constexpr uint16_t NIGHTMARE_MARKER = 0x7D;
// The two halves are stored high half first, so they cannot be read as one little-endian double
// word; Reload reads each and joins them.
constexpr uint16_t KIT_HIGH = 0x244;
constexpr uint16_t KIT_LOW = 0x246;
// The creature's statistics block starts at this file offset.
constexpr uint16_t HEADER_START = 8;

// Returns a 16-bit field without extending its sign: -1 comes back as 65535. Sums, unions and the
// UNSIGNED limit work on this form, while signed comparisons go through ReadSigned. The memcpy
// avoids reading through a pointer of another type.
uint32_t ReadBits(const uint8_t* at, CFieldType type) {
    if (type == S16 || type == U16) {
        uint16_t value;
        memcpy(&value, at, 2);
        return value;
    }
    uint32_t value;
    memcpy(&value, at, 4);
    return value;
}

// Stores the low bits that fit the field and drops the rest, so a signed value can be passed as
// its unsigned pattern: 0xFFFFFFFF written to an S16 field is -1.
void WriteBits(uint8_t* at, CFieldType type, uint32_t bits) {
    if (type == S16 || type == U16) {
        const auto value = static_cast<uint16_t>(bits);
        memcpy(at, &value, 2);
    } else {
        memcpy(at, &bits, 4);
    }
}

// The field's value as a signed number of its width.
int32_t ReadSigned(const uint8_t* at, CFieldType type) {
    // U16 is reinterpreted as signed too: 65535 gives -1 here, unlike in GetAtOffset. Signed
    // limits depend on this reading.
    const uint32_t bits = ReadBits(at, type);
    return type == S16 || type == U16 ? static_cast<int16_t>(bits) : static_cast<int32_t>(bits);
}

// Puts width bytes together with the lowest first, whatever the byte order of the machine.
// fileOffset must be at least HEADER_START, as the block passed in begins there: the byte at file
// offset 0x052 is byte 0x04A of the header. The result is never sign-extended; Reload does that
// for S8.
uint32_t FileBytes(const uint8_t* header, uint16_t fileOffset, int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= static_cast<uint32_t>(header[fileOffset - HEADER_START + i]) << (8 * i);
    return value;
}

} // namespace

// Starts as an empty set of bonuses, ready to be the right side of +=. Zeroing the block first
// matters for the BKEPT fields, which BonusInit does not write.
CDerivedStats::CDerivedStats() : m_statBlock{} {
    BonusInit();
    DefaultMemorization();
}

// Starts as a creature's own statistics. The zeroed block gives the KEPT fields a defined value of
// 0, since Reload leaves them as they are.
CDerivedStats::CDerivedStats(const CCreatureFileHeader* header,
                             const CCreatureFileMemorizedSpellLevel* const* mageLevels,
                             const CCreatureFileMemorizedSpellLevel* const* priestLevels)
    : m_statBlock{} {
    Reload(header, mageLevels, priestLevels);
}

// Empties every list that effects fill, as the first step of deriving the statistics anew. A list
// added to the class has to be added here too, or its entries would survive both Reload and
// BonusInit and pile up.
void CDerivedStats::ClearLists() {
    m_cImmunitiesProjectile.RemoveAll();
    m_cImmunitiesEffect.ClearAll();
    m_cImmunitiesAIType.ClearAll();
    m_cImmunitiesSpellLevel.ClearAll();
    m_weaponImmunities.ClearAll();
    m_toHitBonusList.ClearAll();
    m_damageBonusList.ClearAll();
    m_cImmunitiesItemEquip.ClearAll();
    m_cImmunitiesItemTypeEquip.ClearAll();
    m_cBounceProjectile.RemoveAll();
    m_cBounceEffect.ClearAll();
    m_cBounceSpellLevel.ClearAll();
    m_cBounceSpellLevelDecrementing.ClearAll();
    m_cImmunitiesSpellLevelDecrementing.ClearAll();
    m_cImmunitiesSchool.RemoveAll();
    m_cImmunitiesSecondaryType.RemoveAll();
    m_cBounceSchool.RemoveAll();
    m_cBounceSecondaryType.RemoveAll();
    m_cImmunitiesItemEquip2.ClearAll();
    m_cImmunitiesItemTypeEquip2.ClearAll();
    m_cImmunitiesSpell.ClearAll();
    m_cBounceSpell.ClearAll();
    m_cImmunitiesSchoolDecrementing.ClearAll();
    m_cImmunitiesSecondaryTypeDecrementing.ClearAll();
    m_cBounceSchoolDecrementing.ClearAll();
    m_cBounceSecondaryTypeDecrementing.ClearAll();
    m_contingencyList.ClearAll();
    m_persistantEffects.ClearAll();
    m_cSpellTrapLevelDecrementing.ClearAll();
    m_sequencerList.ClearAll();
    m_colorRanges.ClearAll();
    m_colorEffects.ClearAll();
    m_meleeEffects.ClearAll();
    m_rangeEffects.ClearAll();
    m_protectionList.ClearAll();
    m_selectiveWeaponTypes.ClearAll();
    m_criticalEntryList.ClearAll();
}

// Resets the records to empty ones that carry their spell level counted from 1. One array holds
// both books: the priest levels first, then the mage levels.
void CDerivedStats::DefaultMemorization() {
    for (int level = 0; level < MEMORIZATION_PRIEST_LEVELS; ++level) {
        m_memorization[level] = CCreatureFileMemorizedSpellLevel{};
        m_memorization[level].m_spellLevel = static_cast<uint16_t>(level + 1);
    }
    for (int level = 0; level < MEMORIZATION_MAGE_LEVELS; ++level) {
        // Mage level n, counted from 0, lies at MEMORIZATION_PRIEST_LEVELS + n; Reload uses the
        // same arithmetic when it copies the file's records in.
        CCreatureFileMemorizedSpellLevel& record = m_memorization[MEMORIZATION_PRIEST_LEVELS + level];
        record = CCreatureFileMemorizedSpellLevel{};
        record.m_spellLevel = static_cast<uint16_t>(level + 1);
    }
}

// Rebuilds everything from the permanent statistics, discarding what earlier bonuses added. Values
// are taken as the file has them, without CheckLimits: a save stored as byte 255 stays 255 until
// += or a direct call of CheckLimits cuts it to 20. Each of the three pointers may be null, and so
// may any entry of the two arrays.
void CDerivedStats::Reload(const CCreatureFileHeader* header, const CCreatureFileMemorizedSpellLevel* const* mageLevels,
                           const CCreatureFileMemorizedSpellLevel* const* priestLevels) {
    // A null header reads as a file full of zeros. VALUE fields still get their load values, so
    // the visual range is 14 and the spell duration fields are 100 even then.
    static const CCreatureFileHeader EMPTY{};
    const auto* file = reinterpret_cast<const uint8_t*>(header != nullptr ? header : &EMPTY);
    auto* block = reinterpret_cast<uint8_t*>(&m_statBlock);
    for (const CStatField& field : FIELDS) {
        uint8_t* at = block + field.offset;
        switch (field.load) {
        case VALUE:
            // A resource name is cleared over its full eight bytes; WriteBits would leave the
            // second half in place.
            if (field.type == REF)
                memset(at, 0, 8);
            else
                WriteBits(at, field.type, static_cast<uint32_t>(field.loadValue));
            break;
        // The backstab multiplier and the lay on hands amount keep their contents across a reload;
        // any change to them has to come from outside this function.
        case KEPT:
            break;
        // The byte widens without a sign, so 200 stays 200 in its 16-bit field.
        case U8:
            WriteBits(at, field.type, FileBytes(file, field.fileOffset, 1));
            break;
        case S8:
            // The cast to int8_t extends the sign before the value widens: file byte 0xFB is 251
            // unsigned, becomes -5 here and is stored in a 16-bit field as 0xFFFB.
            WriteBits(at, field.type, static_cast<uint32_t>(static_cast<int8_t>(FileBytes(file, field.fileOffset, 1))));
            break;
        case W16:
            WriteBits(at, field.type, FileBytes(file, field.fileOffset, 2));
            break;
        case W32:
            WriteBits(at, field.type, FileBytes(file, field.fileOffset, 4));
            break;
        case KITSRC:
            // High half 0x0012 and low half 0x3456 give 0x00123456, the same value as
            // CCreatureFileHeader::GetKit.
            WriteBits(at, field.type, FileBytes(file, KIT_HIGH, 2) << 16 | FileBytes(file, KIT_LOW, 2));
            break;
        }
    }
    // A nightmare creature strikes once more in every two rounds.
    const int16_t attacks = m_statBlock.m_numberOfAttacks;
    // Must follow the loop, which writes the unmodified code. Adding 1 to an attacks code is
    // adding one attack only within each half of the scale: 1 to 4 become 2 to 5, and 6 to 9 (0.5
    // to 3.5 attacks) become 7 to 10. Code 5 is excluded because 6 would mean half an attack, and
    // 10 because 11 is no code at all; 0 stays 0.
    if (FileBytes(file, NIGHTMARE_MARKER, 1) != 0 && ((attacks >= 1 && attacks <= 4) || (attacks >= 6 && attacks <= 9)))
        m_statBlock.m_numberOfAttacks = static_cast<int16_t>(attacks + 1);

    // From here on comes the state the table does not describe.
    ClearLists();
    std::fill(std::begin(m_spellStates), std::end(m_spellStates), 0u);
    DefaultMemorization();
    // A record that is present replaces the default whole, its m_spellLevel included; a level
    // without a record keeps the empty default set just above.
    for (int level = 0; level < MEMORIZATION_MAGE_LEVELS; ++level)
        if (mageLevels != nullptr && mageLevels[level] != nullptr)
            m_memorization[MEMORIZATION_PRIEST_LEVELS + level] = *mageLevels[level];
    for (int level = 0; level < MEMORIZATION_PRIEST_LEVELS; ++level)
        if (priestLevels != nullptr && priestLevels[level] != nullptr) m_memorization[level] = *priestLevels[level];
    // Only Reload clears the disabled buttons and spell types; BonusInit leaves them alone, and +=
    // does not combine them.
    std::fill(std::begin(m_disabledButtons), std::end(m_disabledButtons), 0);
    std::fill(std::begin(m_disabledSpellTypes), std::end(m_disabledSpellTypes), 0);
}

// Makes this object a neutral right side for +=: the summed fields, the flag words and the attacks
// code become 0. Fields whose Reload value is not 0 differ here on purpose: a duration field
// starts at 100 in Reload and at 0 here, so a bonus of 20 gives 120 and not 220.
void CDerivedStats::BonusInit() {
    auto* block = reinterpret_cast<uint8_t*>(&m_statBlock);
    for (const CStatField& field : FIELDS) {
        // Skipped fields hold whatever was there before, so a reader cannot take them as reset
        // after this call.
        if (field.bonus == BKEPT) continue;
        if (field.type == REF)
            memset(block + field.offset, 0, 8);
        else
            WriteBits(block + field.offset, field.type, static_cast<uint32_t>(field.bonusValue));
    }
    // An object reused for a new round of bonuses would otherwise still carry the entries of the
    // last one.
    ClearLists();
    DefaultMemorization();
    std::fill(std::begin(m_spellStates), std::end(m_spellStates), 0u);
}

// Merges a set of bonuses into these statistics, field by field as the table says. Only the block
// and the spell states are merged: the lists, the memorization records and the disabled buttons of
// the right side are not looked at, and fields marked NONE keep the left side's value.
CDerivedStats& CDerivedStats::operator+=(const CDerivedStats& bonus) {
    auto* block = reinterpret_cast<uint8_t*>(&m_statBlock);
    const auto* other = reinterpret_cast<const uint8_t*>(&bonus.m_statBlock);
    for (const CStatField& field : FIELDS) {
        uint8_t* at = block + field.offset;
        const uint8_t* from = other + field.offset;
        switch (field.combine) {
        case NONE:
            break;
        case ADD:
            // Unsigned addition cut to the field's width is right for negative bonuses too: 5 +
            // (-3) in an S16 field is 0x0005 + 0xFFFD = 0x10002, stored as 0x0002. The cut happens
            // before CheckLimits sees the sum.
            WriteBits(at, field.type, ReadBits(at, field.type) + ReadBits(from, field.type));
            break;
        // A flag set on either side stays set, and adding the same bonus twice changes nothing
        // more.
        case OR:
            WriteBits(at, field.type, ReadBits(at, field.type) | ReadBits(from, field.type));
            break;
        case ATT:
            // Codes cannot be added as numbers, because 6 to 10 stand for halves. Code 7 (1.5
            // attacks) plus code 1 (1 attack) is 2.5 attacks, which is code 8; in this case the
            // plain sum agrees, but code 7 plus code 6 is 1.5 + 0.5 = 2 attacks, code 2, and not
            // 13.
            WriteBits(at, field.type,
                      static_cast<uint16_t>(NumAttacksFloatToShort(
                          NumAttacksShortToFloat(static_cast<short>(ReadSigned(at, field.type))) +
                          NumAttacksShortToFloat(static_cast<short>(ReadSigned(from, field.type))))));
            break;
        }
    }
    // The spell states lie outside the block, so no row covers them; they join as a union, like
    // the OR fields.
    for (int word = 0; word < SPELL_STATES / 32; ++word)
        m_spellStates[word] |= bonus.m_spellStates[word];
    // Runs after all fields are merged, so one field's limit can depend on another's merged value,
    // as the ability scores do on m_ignoreDrainDeath.
    CheckLimits();
    return *this;
}

// Brings every bounded field back into its range and cuts down the general state of the dead. A
// second call in a row changes nothing. Reload, SetAtOffset and Unmarshal do not call it, so
// values they store may lie outside the ranges until it runs.
void CDerivedStats::CheckLimits() {
    if ((m_statBlock.m_generalState & STATE_DEAD) != 0) m_statBlock.m_generalState &= STATE_DEAD_KEPT;
    // With the flag set, a drained ability score stops at 1 instead of 0. It is read once, before
    // the loop, and the loop never alters it because its row has no limit.
    const int32_t abilityLow = m_statBlock.m_ignoreDrainDeath != 0 ? 1 : 0;
    auto* block = reinterpret_cast<uint8_t*>(&m_statBlock);
    for (const CStatField& field : FIELDS) {
        uint8_t* at = block + field.offset;
        switch (field.limit) {
        case NOLIM:
            break;
        case SIGNED:
        case ABILITY: {
            // The low column of an ABILITY row is not used. A strength of 3 with a bonus of -5 is
            // -2 and ends as 0, or as 1 when m_ignoreDrainDeath is set; 27 ends as 25. For the
            // attacks field the range 0 to 10 bounds the code and not the number of attacks, and
            // turns a negative code into 0.
            const int32_t low = field.limit == ABILITY ? abilityLow : field.low;
            const int32_t value = ReadSigned(at, field.type);
            if (value < low)
                WriteBits(at, field.type, static_cast<uint32_t>(low));
            else if (value > field.high)
                WriteBits(at, field.type, static_cast<uint32_t>(field.high));
            break;
        }
        case UNSIGNED: {
            // A negative number counts as a large one here and becomes the upper bound.
            const uint32_t value = ReadBits(at, field.type);
            // Reputation shows both ends: 4 is raised to 10 and 250 is lowered to 200.
            if (value < static_cast<uint32_t>(field.low))
                WriteBits(at, field.type, static_cast<uint32_t>(field.low));
            else if (value > static_cast<uint32_t>(field.high))
                WriteBits(at, field.type, static_cast<uint32_t>(field.high));
            break;
        }
        }
    }
}

// Reads a statistic by its id, whatever its width. An id outside 1 to MAX_STAT_ID gives 0, which a
// caller cannot tell from a statistic that is 0.
int32_t CDerivedStats::GetAtOffset(short id) const {
    if (id < 1 || id > MAX_STAT_ID) return 0;
    // This id has no row, so ROW_OF_ID holds -1 for it; it has to be answered before the lookup
    // below.
    if (id == OFFSET_CRITICALHITBONUS) {
        int32_t sum = 0;
        // Counts only general hit entries: those tied to an item type or ability type are left
        // out, and so are those for the off hand. With one entry of 2 for no particular hand and
        // one of 1 for the off hand, the result is 2. GetCriticalValue answers for a specific
        // attack.
        for (const CCriticalEntry& entry : m_criticalEntryList.m_entries)
            if (entry.m_kind == CCriticalEntry::KIND_HIT && entry.m_abilityType == 0 && entry.m_itemType == 0 &&
                entry.m_value != 0 && entry.m_hand != CCriticalEntry::OFFHAND)
                sum += entry.m_value;
        return sum;
    }
    const CStatField& field = FIELDS[ROW_OF_ID[static_cast<size_t>(id)]];
    const auto* at = reinterpret_cast<const uint8_t*>(&m_statBlock) + field.offset;
    const uint32_t bits = ReadBits(at, field.type);
    // Only S16 gets its sign back; a U16 field stays between 0 and 65535. An unsigned 32-bit value
    // above INT32_MAX comes out negative.
    return field.type == S16 ? static_cast<int16_t>(bits) : static_cast<int32_t>(bits);
}

// Stores a value by its id without applying any limit; a value too wide for the field loses its
// high bits, so 65537 written to a 16-bit field reads back as 1.
void CDerivedStats::SetAtOffset(short id, int32_t value) {
    // A write to the critical hit bonus is dropped, since it is derived from m_criticalEntryList.
    // The check also keeps the row lookup from using -1.
    if (id < 1 || id > MAX_STAT_ID || id == OFFSET_CRITICALHITBONUS) return;
    const CStatField& field = FIELDS[ROW_OF_ID[static_cast<size_t>(id)]];
    WriteBits(reinterpret_cast<uint8_t*>(&m_statBlock) + field.offset, field.type, static_cast<uint32_t>(value));
}

// Hands out a new copy of the block, which the caller owns and releases with delete[]. Only the
// block travels: spell states, lists and memorization records are not in it.
void CDerivedStats::Marshal(uint8_t** data, int* size) const {
    *data = new uint8_t[STAT_BLOCK_SIZE];
    // The bytes go out as they lie in memory, in this machine's byte order; the layout assertions
    // above are what keep both ends in agreement.
    memcpy(*data, &m_statBlock, STAT_BLOCK_SIZE);
    *size = STAT_BLOCK_SIZE;
}

// The counterpart of Marshal. On refusal the block is left as it was; on success every field is
// replaced, while the lists and spell states stay.
bool CDerivedStats::Unmarshal(const uint8_t* data, int size) {
    // A longer buffer is accepted and its surplus ignored; a shorter one is refused whole, so the
    // block is never half written.
    if (data == nullptr || size < STAT_BLOCK_SIZE) {
        SDL_Log("A stat block of %d bytes refused: it takes %d", data == nullptr ? 0 : size, STAT_BLOCK_SIZE);
        return false;
    }
    // Taken over without CheckLimits, so the values are exactly those of the sender.
    memcpy(&m_statBlock, data, STAT_BLOCK_SIZE);
    return true;
}

// Turns an attacks code into attacks: 0 to 5 are whole numbers, 6 to 10 are 0.5 to 4.5. The codes
// are thus not in order of size: 6 is less than 1. A code outside -10 to 10 counts as 0.
float CDerivedStats::NumAttacksShortToFloat(short code) {
    if (code < 0) {
        if (code == SHRT_MIN || -code > 10) return 0.0f;
        // A negative code mirrors the positive one, so a bonus can take attacks away: -7 gives
        // -1.5. The check above ensures the call goes only one level deep.
        return -NumAttacksShortToFloat(static_cast<short>(-code));
    }
    if (code <= 5) return static_cast<float>(code);
    // Code 7 gives 7 - 5.5 = 1.5.
    if (code <= 10) return static_cast<float>(code) - 5.5f;
    return 0.0f;
}

// The inverse of NumAttacksShortToFloat for -5 to 5 in steps of a half. Beyond that it caps: 4.5 +
// 1 = 5.5 attacks become code 5.
short CDerivedStats::NumAttacksFloatToShort(float attacks) {
    if (attacks > 5.0f) return 5;
    if (attacks < -5.0f) return -5;
    const float magnitude = attacks < 0.0f ? -attacks : attacks;
    // Stays 0 when the number is not a multiple of one half. Sums of decoded codes are always
    // multiples of a half, which a float holds exactly, so comparing with == is reliable for them.
    short code = 0;
    for (short whole = 0; whole <= 5; ++whole) {
        if (magnitude == static_cast<float>(whole)) code = whole;
        // 2.5 is found at whole = 2 and gives code 8. The test whole < 5 stops at 4.5, code 10, as
        // there is no code 11.
        if (whole < 5 && magnitude == static_cast<float>(whole) + 0.5f) code = static_cast<short>(whole + 6);
    }
    return attacks < 0.0f ? static_cast<short>(-code) : code;
}

// Adds up the entries that CCriticalEntry::Matches accepts for this hand, item type, ability type
// and kind; 0 when none does. Several matching entries add to each other instead of the strongest
// one winning.
int CDerivedStats::GetCriticalValue(int offhand, int itemType, int abilityType, int kind) const {
    int sum = 0;
    for (const CCriticalEntry& entry : m_criticalEntryList.m_entries)
        if (entry.m_value != 0 && entry.Matches(offhand, itemType, abilityType, kind)) sum += entry.m_value;
    return sum;
}

// The first entry for the slot wins, so the order in which entries were added to m_colorRanges
// matters when two name the same slot. -1 means no entry.
int CDerivedStats::GetFalseColor(unsigned char slot) const {
    for (const CColorRange& entry : m_colorRanges.m_entries)
        if (entry.m_range == slot) return entry.m_color;
    return -1;
}

// Applies the casting speed to an ability's own casting time, in a way the mode selects. Because
// += joins modes with OR but adds speeds, bonuses of mode 1 and mode 2 end up as mode 3, which
// takes the default branch with the summed speed.
int CDerivedStats::GetCastingTime(int abilityCastingTime) const {
    const int speed = m_statBlock.m_mentalSpeed;
    switch (m_statBlock.m_mentalSpeedMode) {
    case 0:
        // The speed is taken off, never below 0: time 5 with speed 2 gives 3, and with speed 9
        // gives 0. A negative speed lengthens the casting, so -2 gives 7.
        return abilityCastingTime > speed ? abilityCastingTime - speed : 0;
    case 1:
        // Replaces the casting time outright, even when the ability's own time was shorter.
        return speed;
    default:
        // The speed acts as a ceiling: with speed 3 a time of 5 becomes 3, and a time of 1 stays
        // 1.
        return speed < abilityCastingTime ? speed : abilityCastingTime;
    }
}

// Returns 1 only when the state was newly set; 0 means it was set before or the number is out of
// range, and then nothing is changed.
int CDerivedStats::SetSpellState(unsigned int state) {
    if (state >= static_cast<unsigned int>(SPELL_STATES)) return 0;
    // State 41, for example, is bit 9 of word 1. GetSpellState and ResetSpellState locate a state
    // the same way.
    const uint32_t bit = 1u << (state % 32);
    if ((m_spellStates[state / 32] & bit) != 0) return 0;
    m_spellStates[state / 32] |= bit;
    return 1;
}

// An out-of-range number reads as not set, which lets GetExtState pass on any table entry without
// checking it.
int CDerivedStats::GetSpellState(unsigned int state) const {
    if (state >= static_cast<unsigned int>(SPELL_STATES)) return 0;
    return (m_spellStates[state / 32] >> (state % 32) & 1) != 0 ? 1 : 0;
}

// Mirrors SetSpellState: 1 only when the state was set and is now cleared, 0 when there was
// nothing to clear.
int CDerivedStats::ResetSpellState(unsigned int state) {
    if (state >= static_cast<unsigned int>(SPELL_STATES)) return 0;
    const uint32_t bit = 1u << (state % 32);
    if ((m_spellStates[state / 32] & bit) == 0) return 0;
    m_spellStates[state / 32] &= ~bit;
    return 1;
}

// Builds the word anew from the spell states at every call; nothing is stored, so it cannot fall
// out of step with them.
uint32_t CDerivedStats::GetExtState() const {
    uint32_t word = 0;
    // Bit n follows the spell state named by entry n. Entries that name the same state make their
    // bits rise and fall together.
    for (int bit = 0; bit < 32; ++bit)
        if (GetSpellState(EXTSTATE_BITS[bit]) != 0) word |= 1u << bit;
    return word;
}

// The index counts from EXTSTATE_SET_BASE and not from the first bit, so it is not a bit number of
// the word GetExtState returns: index 0 shows up there as bit 18. An index past the last is
// ignored.
void CDerivedStats::SetExtState(unsigned int index) {
    // The table has 32 entries: an index past 13 would read beyond it.
    if (index > EXTSTATE_SET_LAST) return;
    // Whether the state was already set is not reported, as the result of SetSpellState is
    // dropped.
    SetSpellState(EXTSTATE_BITS[index + EXTSTATE_SET_BASE]);
}
