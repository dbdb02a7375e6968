#include "creature/cderivedstats.h"

#include "effect/cgameeffect.h"

#include "creature/ccreaturefileheader.h"

#include <algorithm>
#include <cstring>

#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "script/caiobjecttype.h"

namespace {

enum CFieldType : uint8_t { FIELD_NONE, FIELD_S16, FIELD_U16, FIELD_S32, FIELD_U32 };

struct CStatField {
    uint16_t offset;
    CFieldType type;
};

// The field of each statistic id, indexed by id.
constexpr CStatField STAT_FIELDS[CDerivedStats::MAX_STAT_ID + 1] = {
    {0, FIELD_NONE},    // 0
    {0x004, FIELD_S16}, // 1 MAXHITPOINTS
    {0x006, FIELD_S16}, // 2 ARMORCLASS
    {0x008, FIELD_S16}, // 3 ACCRUSHINGMOD
    {0x00A, FIELD_S16}, // 4 ACMISSILEMOD
    {0x00C, FIELD_S16}, // 5 ACPIERCINGMOD
    {0x00E, FIELD_S16}, // 6 ACSLASHINGMOD
    {0x010, FIELD_S16}, // 7 THAC0
    {0x012, FIELD_S16}, // 8 NUMBEROFATTACKS
    {0x014, FIELD_S16}, // 9 SAVEVSDEATH
    {0x016, FIELD_S16}, // 10 SAVEVSWANDS
    {0x018, FIELD_S16}, // 11 SAVEVSPOLY
    {0x01A, FIELD_S16}, // 12 SAVEVSBREATH
    {0x01C, FIELD_S16}, // 13 SAVEVSSPELL
    {0x01E, FIELD_S16}, // 14 RESISTFIRE
    {0x020, FIELD_S16}, // 15 RESISTCOLD
    {0x022, FIELD_S16}, // 16 RESISTELECTRICITY
    {0x024, FIELD_S16}, // 17 RESISTACID
    {0x026, FIELD_S16}, // 18 RESISTMAGIC
    {0x028, FIELD_S16}, // 19 RESISTMAGICFIRE
    {0x02A, FIELD_S16}, // 20 RESISTMAGICCOLD
    {0x02C, FIELD_S16}, // 21 RESISTSLASHING
    {0x02E, FIELD_S16}, // 22 RESISTCRUSHING
    {0x030, FIELD_S16}, // 23 RESISTPIERCING
    {0x032, FIELD_S16}, // 24 RESISTMISSILE
    {0x034, FIELD_S16}, // 25 LORE
    {0x036, FIELD_S16}, // 26 LOCKPICKING
    {0x038, FIELD_S16}, // 27 MOVESILENTLY
    {0x03A, FIELD_S16}, // 28 TRAPS
    {0x03C, FIELD_S16}, // 29 PICKPOCKET
    {0x03E, FIELD_S16}, // 30 FATIGUE
    {0x040, FIELD_S16}, // 31 INTOXICATION
    {0x042, FIELD_S16}, // 32 LUCK
    {0x044, FIELD_S16}, // 33 TRACKING
    {0x046, FIELD_U16}, // 34 LEVEL1
    {0x04C, FIELD_S16}, // 35 SEX
    {0x04E, FIELD_S16}, // 36 STR
    {0x050, FIELD_S16}, // 37 STREXTRA
    {0x052, FIELD_S16}, // 38 INT
    {0x054, FIELD_S16}, // 39 WIS
    {0x056, FIELD_S16}, // 40 DEX
    {0x058, FIELD_S16}, // 41 CON
    {0x05A, FIELD_S16}, // 42 CHR
    {0x05C, FIELD_U32}, // 43 XPVALUE
    {0x060, FIELD_U32}, // 44 XP
    {0x064, FIELD_U32}, // 45 GOLD
    {0x068, FIELD_U32}, // 46 MORALEBREAK
    {0x06C, FIELD_U32}, // 47 MORALERECOVERYTIME
    {0x070, FIELD_S16}, // 48 REPUTATION
    {0x072, FIELD_S16}, // 49 HATEDRACE
    {0x080, FIELD_S16}, // 50 DAMAGEBONUS
    {0x082, FIELD_S16}, // 51 SPELLFAILUREMAGE
    {0x084, FIELD_S16}, // 52 SPELLFAILUREPRIEST
    {0x086, FIELD_S16}, // 53 SPELLDURATIONMODMAGE
    {0x088, FIELD_S16}, // 54 SPELLDURATIONMODPRIEST
    {0x08A, FIELD_S16}, // 55 TURNUNDEADLEVEL
    {0x08C, FIELD_S16}, // 56 BACKSTABDAMAGEMULTIPLIER
    {0x08E, FIELD_S16}, // 57 LAYONHANDSAMOUNT
    {0x090, FIELD_S32}, // 58 HELD
    {0x094, FIELD_S32}, // 59 POLYMORPHED
    {0x0B8, FIELD_S16}, // 60 TRANSLUCENT
    {0x098, FIELD_S32}, // 61 IDENTIFYMODE
    {0x09C, FIELD_S32}, // 62 ENTANGLE
    {0x0A0, FIELD_S32}, // 63 SANCTUARY
    {0x0A4, FIELD_S32}, // 64 MINORGLOBE
    {0x0A8, FIELD_S32}, // 65 SHIELDGLOBE
    {0x0AC, FIELD_S32}, // 66 GREASE
    {0x0B0, FIELD_S32}, // 67 WEB
    {0x048, FIELD_U16}, // 68 LEVEL2
    {0x04A, FIELD_U16}, // 69 LEVEL3
    {0x0B4, FIELD_S32}, // 70 CASTERHOLD
    {0x0BA, FIELD_S16}, // 71 ENCUMBERANCE
    {0x0BC, FIELD_S16}, // 72 MISSILETHAC0BONUS
    {0x0BE, FIELD_S16}, // 73 MAGICDAMAGERESISTANCE
    {0x0C0, FIELD_S16}, // 74 RESISTPOISON
    {0x0C4, FIELD_S32}, // 75 DONOTJUMP
    {0x0C8, FIELD_S32}, // 76 AURACLEANSING
    {0x0D0, FIELD_S16}, // 77 MENTALSPEED
    {0x0D2, FIELD_S16}, // 78 PHYSICALSPEED
    {0x0D4, FIELD_S16}, // 79 CASTINGLEVELBONUSMAGE
    {0x0D6, FIELD_S16}, // 80 CASTINGLEVELBONUSCLERIC
    {0x0D8, FIELD_S32}, // 81 SEEINVISIBLE
    {0x0DC, FIELD_S32}, // 82 IGNOREDIALOGPAUSE
    {0x0E0, FIELD_S32}, // 83 MINHITPOINTS
    {0x0E4, FIELD_S32}, // 84 THAC0BONUSRIGHT
    {0x0E8, FIELD_S32}, // 85 THAC0BONUSLEFT
    {0x0EC, FIELD_S32}, // 86 DAMAGEBONUSRIGHT
    {0x0F0, FIELD_S32}, // 87 DAMAGEBONUSLEFT
    {0x0F4, FIELD_S32}, // 88 STONESKINS
    {0x0F8, FIELD_S32}, // 89 PROFICIENCYBASTARDSWORD
    {0x0FC, FIELD_S32}, // 90 PROFICIENCYLONGSWORD
    {0x100, FIELD_S32}, // 91 PROFICIENCYSHORTSWORD
    {0x104, FIELD_S32}, // 92 PROFICIENCYAXE
    {0x108, FIELD_S32}, // 93 PROFICIENCYTWOHANDEDSWORD
    {0x10C, FIELD_S32}, // 94 PROFICIENCYKATANA
    {0x110, FIELD_S32}, // 95 PROFICIENCYSCIMITARWAKISASHININJATO
    {0x114, FIELD_S32}, // 96 PROFICIENCYDAGGER
    {0x118, FIELD_S32}, // 97 PROFICIENCYWARHAMMER
    {0x11C, FIELD_S32}, // 98 PROFICIENCYSPEAR
    {0x120, FIELD_S32}, // 99 PROFICIENCYHALBERD
    {0x124, FIELD_S32}, // 100 PROFICIENCYFLAILMORNINGSTAR
    {0x128, FIELD_S32}, // 101 PROFICIENCYMACE
    {0x12C, FIELD_S32}, // 102 PROFICIENCYQUARTERSTAFF
    {0x130, FIELD_S32}, // 103 PROFICIENCYCROSSBOW
    {0x134, FIELD_S32}, // 104 PROFICIENCYLONGBOW
    {0x138, FIELD_S32}, // 105 PROFICIENCYSHORTBOW
    {0x13C, FIELD_S32}, // 106 PROFICIENCYDART
    {0x140, FIELD_S32}, // 107 PROFICIENCYSLING
    {0x144, FIELD_S32}, // 108 PROFICIENCYBLACKJACK
    {0x148, FIELD_S32}, // 109 PROFICIENCYGUN
    {0x14C, FIELD_S32}, // 110 PROFICIENCYMARTIALARTS
    {0x150, FIELD_S32}, // 111 PROFICIENCY2HANDED
    {0x154, FIELD_S32}, // 112 PROFICIENCYSWORDANDSHIELD
    {0x158, FIELD_S32}, // 113 PROFICIENCYSINGLEWEAPON
    {0x15C, FIELD_S32}, // 114 PROFICIENCY2WEAPON
    {0x160, FIELD_S32}, // 115 PROFICIENCYCLUB
    {0x164, FIELD_S32}, // 116 EXTRAPROFICIENCY2
    {0x168, FIELD_S32}, // 117 EXTRAPROFICIENCY3
    {0x16C, FIELD_S32}, // 118 EXTRAPROFICIENCY4
    {0x170, FIELD_S32}, // 119 EXTRAPROFICIENCY5
    {0x174, FIELD_S32}, // 120 EXTRAPROFICIENCY6
    {0x178, FIELD_S32}, // 121 EXTRAPROFICIENCY7
    {0x17C, FIELD_S32}, // 122 EXTRAPROFICIENCY8
    {0x180, FIELD_S32}, // 123 EXTRAPROFICIENCY9
    {0x184, FIELD_S32}, // 124 EXTRAPROFICIENCY10
    {0x188, FIELD_S32}, // 125 EXTRAPROFICIENCY11
    {0x18C, FIELD_S32}, // 126 EXTRAPROFICIENCY12
    {0x190, FIELD_S32}, // 127 EXTRAPROFICIENCY13
    {0x194, FIELD_S32}, // 128 EXTRAPROFICIENCY14
    {0x198, FIELD_S32}, // 129 EXTRAPROFICIENCY15
    {0x19C, FIELD_S32}, // 130 EXTRAPROFICIENCY16
    {0x1A0, FIELD_S32}, // 131 EXTRAPROFICIENCY17
    {0x1A4, FIELD_S32}, // 132 EXTRAPROFICIENCY18
    {0x1A8, FIELD_S32}, // 133 EXTRAPROFICIENCY19
    {0x1AC, FIELD_S32}, // 134 EXTRAPROFICIENCY20
    {0x074, FIELD_S32}, // 135 HIDEINSHADOWS
    {0x078, FIELD_S32}, // 136 DETECTILLUSIONS
    {0x07C, FIELD_S32}, // 137 SETTRAPS
    {0x1B0, FIELD_S32}, // 138 PUPPETMASTERID
    {0x1B4, FIELD_S32}, // 139 PUPPETMASTERTYPE
    {0x1B8, FIELD_S32}, // 140 PUPPETTYPE
    {0x1BC, FIELD_S32}, // 141 PUPPETID
    {0x1C0, FIELD_S32}, // 142 CHECKFORBERSERK
    {0x1C4, FIELD_S32}, // 143 BERSERKSTAGE1
    {0x1C8, FIELD_S32}, // 144 BERSERKSTAGE2
    {0x1CC, FIELD_S32}, // 145 DAMAGELUCK
    {0, FIELD_NONE},    // 146
    {0x1E0, FIELD_S32}, // 147 VISUALRANGE
    {0x1E4, FIELD_S32}, // 148 EXPLORE
    {0x1E8, FIELD_S32}, // 149 THRULLCHARM
    {0x1EC, FIELD_S32}, // 150 SUMMONDISABLE
    {0x1F4, FIELD_S16}, // 151 HITBONUS
    {0x224, FIELD_U32}, // 152 KIT
    {0x228, FIELD_S32}, // 153 FORCESURGE
    {0x22C, FIELD_S32}, // 154 SURGEMOD
    {0x230, FIELD_S32}, // 155 IMPROVEDHASTE
    {0x234, FIELD_S32}, // 156 SCRIPTINGSTATE1
    {0x238, FIELD_S32}, // 157 SCRIPTINGSTATE2
    {0x23C, FIELD_S32}, // 158 SCRIPTINGSTATE3
    {0x240, FIELD_S32}, // 159 SCRIPTINGSTATE4
    {0x244, FIELD_S32}, // 160 SCRIPTINGSTATE5
    {0x248, FIELD_S32}, // 161 SCRIPTINGSTATE6
    {0x24C, FIELD_S32}, // 162 SCRIPTINGSTATE7
    {0x250, FIELD_S32}, // 163 SCRIPTINGSTATE8
    {0x254, FIELD_S32}, // 164 SCRIPTINGSTATE9
    {0x258, FIELD_S32}, // 165 SCRIPTINGSTATE10
    {0x25C, FIELD_S32}, // 166 MELEETHAC0BONUS
    {0x260, FIELD_S32}, // 167 MELEEDAMAGEBONUS
    {0x264, FIELD_S32}, // 168 MISSILEDAMAGEBONUS
    {0x268, FIELD_S32}, // 169 DISABLECIRCLE
    {0x26C, FIELD_S32}, // 170 FISTTHAC0BONUS
    {0x270, FIELD_S32}, // 171 FISTDAMAGEBONUS
    {0x274, FIELD_S32}, // 172 CLASSSTRINGOVERRIDEMIXED
    {0x278, FIELD_S32}, // 173 CLASSSTRINGOVERRIDELOWER
    {0x280, FIELD_S32}, // 174 PREVENTSPELLPROTECTIONEFFECTS
    {0x284, FIELD_S32}, // 175 IMMUNITYTOBACKSTAB
    {0x288, FIELD_S32}, // 176 LOCKPICKINGMTPBONUS
    {0x28C, FIELD_S32}, // 177 MOVESILENTLYMTPBONUS
    {0x290, FIELD_S32}, // 178 TRAPSMTPBONUS
    {0x294, FIELD_S32}, // 179 PICKPOCKETMTPBONUS
    {0x298, FIELD_S32}, // 180 HIDEINSHADOWSMTPBONUS
    {0x29C, FIELD_S32}, // 181 DETECTILLUSIONSMTPBONUS
    {0x2A0, FIELD_S32}, // 182 SETTRAPSMTPBONUS
    {0x2A4, FIELD_S32}, // 183 PREVENTAISLOWDOWN
    {0x2A8, FIELD_S32}, // 184 EXISTANCEDELAYOVERRIDE
    {0x2AC, FIELD_S32}, // 185 ANIMATIONONLYHASTE
    {0x2B0, FIELD_S32}, // 186 NOPERMANENTDEATH
    {0x2B4, FIELD_S32}, // 187 IMMUNETOTURNUNDEAD
    {0x1F0, FIELD_S32}, // 188 SUMMONDISABLEACTION
    {0x2B8, FIELD_S32}, // 189 CHAOSSHIELD
    {0x2BC, FIELD_S32}, // 190 NPCBUMP
    {0x2C0, FIELD_S32}, // 191 USEANYITEM
    {0x2C4, FIELD_S32}, // 192 ASSASSINATE
    {0x2C8, FIELD_S32}, // 193 SEXCHANGED
    {0x2CC, FIELD_S32}, // 194 SPELLFAILUREINNATE
    {0x2D0, FIELD_S32}, // 195 IMMUNETORACKING
    {0x2D4, FIELD_S32}, // 196 DEADMAGIC
    {0x2D8, FIELD_S32}, // 197 IMMUNETOTIMESTOP
    {0x2DC, FIELD_S32}, // 198 IMMUNETOSEQUESTER
    {0x2E0, FIELD_S32}, // 199 STONESKINSGOLEM
    {0x2E4, FIELD_S32}, // 200 LEVELDRAIN
    {0x2E8, FIELD_S32}, // 201 DONOTDRAW
    {0x2EC, FIELD_S32}, // 202 IGNOREDRAINDEATH
};

constexpr int LEVEL1_OFFSET = 0x046;
constexpr int LEVEL2_OFFSET = 0x048;
constexpr int LEVEL3_OFFSET = 0x04A;
constexpr int CLASS_STRING_OVERRIDE_VALUE_MIXED_OFFSET = 0x27C;
constexpr int CLASS_STRING_OVERRIDE_VALUE_LOWER_OFFSET = 0x27E;

// Which level (1, 2 or 3; 0 none) each kind of part of a class reads: warrior, wizard, rogue,
// priest. Indexed by class id 0 to 21; ids from 22 up read row 0.
constexpr uint8_t KIND_LEVELS[22][4] = {
    {0, 1, 0, 1}, // 0 and 22 up
    {0, 1, 0, 0}, // mage
    {1, 0, 0, 0}, // fighter
    {0, 0, 0, 1}, // cleric
    {0, 0, 1, 0}, // thief
    {0, 0, 1, 0}, // bard
    {1, 0, 0, 0}, // paladin
    {1, 2, 0, 0}, // fighter-mage
    {1, 0, 0, 2}, // fighter-cleric
    {1, 0, 2, 0}, // fighter-thief
    {1, 2, 3, 0}, // fighter-mage-thief
    {0, 0, 0, 1}, // druid
    {1, 0, 0, 0}, // ranger
    {0, 1, 2, 0}, // mage-thief
    {0, 2, 0, 1}, // cleric-mage
    {0, 0, 2, 1}, // cleric-thief
    {1, 0, 0, 2}, // fighter-druid
    {1, 2, 0, 3}, // fighter-mage-cleric
    {2, 0, 0, 1}, // cleric-ranger
    {0, 1, 0, 0}, // sorcerer
    {1, 0, 1, 0}, // monk
    {0, 0, 0, 1}, // shaman
};
enum CLevelKind { KIND_WARRIOR, KIND_WIZARD, KIND_ROGUE, KIND_PRIEST };

bool IsTwoPartClass(unsigned char classId) {
    switch (classId) {
    case CAIObjectType::C_FIGHTER_MAGE:
    case CAIObjectType::C_FIGHTER_CLERIC:
    case CAIObjectType::C_FIGHTER_THIEF:
    case CAIObjectType::C_MAGE_THIEF:
    case CAIObjectType::C_CLERIC_MAGE:
    case CAIObjectType::C_CLERIC_THIEF:
    case CAIObjectType::C_FIGHTER_DRUID:
    case CAIObjectType::C_CLERIC_RANGER:
        return true;
    default:
        return false;
    }
}

bool IsThreePartClass(unsigned char classId) {
    return classId == CAIObjectType::C_FIGHTER_MAGE_THIEF || classId == CAIObjectType::C_FIGHTER_MAGE_CLERIC;
}

bool IsPlayerClass(unsigned char classId) {
    return classId >= CAIObjectType::C_MAGE && classId <= CAIObjectType::C_SHAMAN;
}

} // namespace

CDerivedStats::CDerivedStats() : m_statBlock{} {
    SetAtOffset(OFFSET_KIT, 0x4000);
    SetAtOffset(OFFSET_CLASSSTRINGOVERRIDEMIXED, -1);
    SetAtOffset(OFFSET_CLASSSTRINGOVERRIDELOWER, -1);
    // Nobody controls a creature's mind until an effect makes it a puppet.
    SetAtOffset(OFFSET_PUPPETMASTERID, -1);
}

uint16_t CDerivedStats::ReadU16(int offset) const {
    return static_cast<uint16_t>(m_statBlock[offset] | m_statBlock[offset + 1] << 8);
}

void CDerivedStats::WriteU16(int offset, uint16_t value) {
    m_statBlock[offset] = static_cast<uint8_t>(value);
    m_statBlock[offset + 1] = static_cast<uint8_t>(value >> 8);
}

int32_t CDerivedStats::GetAtOffset(short id) const {
    if (id < 1 || id > MAX_STAT_ID) return 0;
    if (id == OFFSET_CRITICALHITBONUS) {
        int32_t sum = 0;
        for (const CCriticalEntry& entry : m_criticalEntryList.m_entries)
            if (entry.m_kind == CCriticalEntry::KIND_HIT && entry.m_abilityType == 0 && entry.m_itemType == 0 &&
                entry.m_hand != CCriticalEntry::OFFHAND)
                sum += entry.m_value;
        return sum;
    }
    const CStatField field = STAT_FIELDS[id];
    const uint8_t* bytes = m_statBlock + field.offset;
    switch (field.type) {
    case FIELD_S16:
        return static_cast<int16_t>(ReadU16(field.offset));
    case FIELD_U16:
        return ReadU16(field.offset);
    case FIELD_S32:
    case FIELD_U32:
        return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                    static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    case FIELD_NONE:
        break;
    }
    return 0;
}

void CDerivedStats::SetAtOffset(short id, int32_t value) {
    if (id < 1 || id > MAX_STAT_ID) return;
    const CStatField field = STAT_FIELDS[id];
    const uint32_t bits = static_cast<uint32_t>(value);
    switch (field.type) {
    case FIELD_S16:
    case FIELD_U16:
        WriteU16(field.offset, static_cast<uint16_t>(bits));
        break;
    case FIELD_S32:
    case FIELD_U32:
        WriteU16(field.offset, static_cast<uint16_t>(bits));
        WriteU16(field.offset + 2, static_cast<uint16_t>(bits >> 16));
        break;
    case FIELD_NONE:
        break;
    }
}

uint16_t CDerivedStats::GetClassStringOverrideValueMixed() const {
    return ReadU16(CLASS_STRING_OVERRIDE_VALUE_MIXED_OFFSET);
}

uint16_t CDerivedStats::GetClassStringOverrideValueLower() const {
    return ReadU16(CLASS_STRING_OVERRIDE_VALUE_LOWER_OFFSET);
}

void CDerivedStats::SetClassStringOverrideValueMixed(uint16_t classId) {
    WriteU16(CLASS_STRING_OVERRIDE_VALUE_MIXED_OFFSET, classId);
}

void CDerivedStats::SetClassStringOverrideValueLower(uint16_t classId) {
    WriteU16(CLASS_STRING_OVERRIDE_VALUE_LOWER_OFFSET, classId);
}

int CDerivedStats::LevelFieldOffset(unsigned char classId, unsigned char part) {
    switch (classId) {
    case CAIObjectType::C_FIGHTER_MAGE:
    case CAIObjectType::C_CLERIC_MAGE:
        return part == CAIObjectType::C_MAGE ? LEVEL2_OFFSET : LEVEL1_OFFSET;
    case CAIObjectType::C_FIGHTER_CLERIC:
        return part == CAIObjectType::C_CLERIC ? LEVEL2_OFFSET : LEVEL1_OFFSET;
    case CAIObjectType::C_FIGHTER_THIEF:
    case CAIObjectType::C_MAGE_THIEF:
    case CAIObjectType::C_CLERIC_THIEF:
        return part == CAIObjectType::C_THIEF ? LEVEL2_OFFSET : LEVEL1_OFFSET;
    case CAIObjectType::C_FIGHTER_MAGE_THIEF:
        if (part == CAIObjectType::C_MAGE) return LEVEL2_OFFSET;
        return part == CAIObjectType::C_THIEF ? LEVEL3_OFFSET : LEVEL1_OFFSET;
    case CAIObjectType::C_FIGHTER_DRUID:
        return part == CAIObjectType::C_CLERIC || part == CAIObjectType::C_DRUID ? LEVEL2_OFFSET : LEVEL1_OFFSET;
    case CAIObjectType::C_FIGHTER_MAGE_CLERIC:
        if (part == CAIObjectType::C_MAGE) return LEVEL2_OFFSET;
        return part == CAIObjectType::C_CLERIC ? LEVEL3_OFFSET : LEVEL1_OFFSET;
    case CAIObjectType::C_CLERIC_RANGER:
        return part == CAIObjectType::C_FIGHTER || part == CAIObjectType::C_RANGER ? LEVEL2_OFFSET : LEVEL1_OFFSET;
    default:
        return LEVEL1_OFFSET;
    }
}

uint8_t CDerivedStats::GetLevel(unsigned char classId, unsigned char part) const {
    return static_cast<uint8_t>(ReadU16(LevelFieldOffset(classId, part)));
}

void CDerivedStats::SetLevel(unsigned char classId, unsigned char part, unsigned char level) {
    WriteU16(LevelFieldOffset(classId, part), level);
}

int16_t CDerivedStats::GetAverageLevel(unsigned char classId) const {
    const int level1 = ReadU16(LEVEL1_OFFSET);
    const int level2 = ReadU16(LEVEL2_OFFSET);
    const int level3 = ReadU16(LEVEL3_OFFSET);
    if (IsTwoPartClass(classId)) return static_cast<int16_t>((level1 + level2 + 1) / 2);
    if (IsThreePartClass(classId)) {
        const int sum = level1 + level2 + level3;
        return static_cast<int16_t>(sum / 3 + (sum % 3 != 0 ? 1 : 0));
    }
    if (!IsPlayerClass(classId) && level1 == 0) return static_cast<int16_t>(level2);
    return static_cast<int16_t>(level1);
}

int16_t CDerivedStats::GetMaximumLevel(unsigned char classId) const {
    const uint16_t level1 = ReadU16(LEVEL1_OFFSET);
    const uint16_t level2 = ReadU16(LEVEL2_OFFSET);
    const uint16_t level3 = ReadU16(LEVEL3_OFFSET);
    if (IsTwoPartClass(classId)) return static_cast<int16_t>(std::max(level1, level2));
    if (IsThreePartClass(classId)) return static_cast<int16_t>(std::max({level1, level2, level3}));
    return static_cast<int16_t>(level1);
}

uint32_t CDerivedStats::GetXP(unsigned char classId, unsigned char part, unsigned char active,
                              unsigned char inactive) const {
    const uint32_t xp = static_cast<uint32_t>(GetAtOffset(OFFSET_XP));
    if (IsThreePartClass(classId)) return xp / 3;
    if (!IsTwoPartClass(classId)) return xp;
    if (classId == active) return xp / 2;
    if (active == part) return xp;
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return 0;
    return static_cast<uint32_t>(game->m_ruleTables.GetNextLevelXP(inactive, GetLevel(classId, inactive)));
}

namespace {

uint8_t KindLevel(const CDerivedStats& stats, unsigned char classId, int kind) {
    const uint8_t level = KIND_LEVELS[classId <= CAIObjectType::C_SHAMAN ? classId : 0][kind];
    if (level == 0) return 0;
    return static_cast<uint8_t>(stats.GetAtOffset(level == 1   ? CDerivedStats::OFFSET_LEVEL1
                                                  : level == 2 ? CDerivedStats::OFFSET_LEVEL2
                                                               : CDerivedStats::OFFSET_LEVEL3));
}

} // namespace

uint8_t CDerivedStats::GetWarriorLevel(unsigned char classId) const { return KindLevel(*this, classId, KIND_WARRIOR); }

uint8_t CDerivedStats::GetWizardLevel(unsigned char classId) const { return KindLevel(*this, classId, KIND_WIZARD); }

uint8_t CDerivedStats::GetRogueLevel(unsigned char classId) const { return KindLevel(*this, classId, KIND_ROGUE); }

uint8_t CDerivedStats::GetPriestLevel(unsigned char classId) const { return KindLevel(*this, classId, KIND_PRIEST); }

uint8_t CDerivedStats::GetClassLevel(unsigned char classId, unsigned char kind) const {
    switch (kind) {
    case 3:
        return GetPriestLevel(classId);
    case 4:
        return GetRogueLevel(classId);
    case 1:
        return GetWizardLevel(classId);
    default:
        return GetWarriorLevel(classId);
    }
}

uint32_t CDerivedStats::GetGeneralState() const {
    return static_cast<uint32_t>(m_statBlock[0]) | static_cast<uint32_t>(m_statBlock[1]) << 8 |
           static_cast<uint32_t>(m_statBlock[2]) << 16 | static_cast<uint32_t>(m_statBlock[3]) << 24;
}

void CDerivedStats::SetGeneralState(uint32_t state) {
    for (int byte = 0; byte < 4; ++byte)
        m_statBlock[byte] = static_cast<uint8_t>(state >> (8 * byte));
}

bool CDerivedStats::GetSpellState(unsigned int state) const {
    if (state >= static_cast<unsigned int>(SPELL_STATES)) return false;
    return (m_spellStates[state / 32] >> (state % 32) & 1) != 0;
}

void CDerivedStats::SetSpellState(unsigned int state, bool set) {
    if (state >= static_cast<unsigned int>(SPELL_STATES)) return;
    const uint32_t bit = 1u << (state % 32);
    if (set)
        m_spellStates[state / 32] |= bit;
    else
        m_spellStates[state / 32] &= ~bit;
}

namespace {

// Where Reload takes a statistic from: its file offset, width in bytes and whether the file
// stores it signed.
struct CStatSource {
    short id;
    uint16_t offset;
    uint8_t width;
    bool isSigned;
};

constexpr CStatSource STAT_SOURCES[] = {
    {1, 0x26, 2, true},    {2, 0x48, 2, true},    {3, 0x4A, 2, true},    {4, 0x4C, 2, true},    {5, 0x4E, 2, true},
    {6, 0x50, 2, true},    {7, 0x52, 1, true},    {8, 0x53, 1, false},   {9, 0x54, 1, false},   {10, 0x55, 1, false},
    {11, 0x56, 1, false},  {12, 0x57, 1, false},  {13, 0x58, 1, false},  {14, 0x59, 1, true},   {15, 0x5A, 1, true},
    {16, 0x5B, 1, true},   {17, 0x5C, 1, true},   {18, 0x5D, 1, true},   {19, 0x5E, 1, true},   {20, 0x5F, 1, true},
    {21, 0x60, 1, true},   {22, 0x61, 1, true},   {23, 0x62, 1, true},   {24, 0x63, 1, true},   {25, 0x66, 1, false},
    {26, 0x67, 1, false},  {27, 0x68, 1, false},  {28, 0x69, 1, false},  {29, 0x6A, 1, false},  {30, 0x6B, 1, false},
    {31, 0x6C, 1, false},  {32, 0x6D, 1, true},   {33, 0x83, 1, false},  {34, 0x234, 1, false}, {35, 0x237, 1, false},
    {36, 0x238, 1, false}, {37, 0x239, 1, false}, {38, 0x23A, 1, false}, {39, 0x23B, 1, false}, {40, 0x23C, 1, false},
    {41, 0x23D, 1, false}, {42, 0x23E, 1, false}, {43, 0x14, 4, false},  {44, 0x18, 4, false},  {45, 0x1C, 4, false},
    {46, 0x240, 1, false}, {47, 0x242, 2, false}, {48, 0x44, 1, false},  {49, 0x241, 1, false}, {60, 0x7E, 1, false},
    {68, 0x235, 1, false}, {69, 0x236, 1, false}, {135, 0x45, 1, false}, {136, 0x64, 1, false}, {137, 0x65, 1, false},
};

} // namespace

void CDerivedStats::Reload(const CCreatureFileHeader& base) {
    *this = CDerivedStats();
    // The statistics block starts at file offset 8.
    const uint8_t* block = reinterpret_cast<const uint8_t*>(&base);
    for (const CStatSource& source : STAT_SOURCES) {
        const uint8_t* at = block + (source.offset - 8);
        uint32_t raw = 0;
        for (int i = 0; i < source.width; ++i)
            raw |= static_cast<uint32_t>(at[i]) << (8 * i);
        int32_t value = static_cast<int32_t>(raw);
        if (source.isSigned && source.width == 1) value = static_cast<int8_t>(raw);
        if (source.isSigned && source.width == 2) value = static_cast<int16_t>(raw);
        SetAtOffset(source.id, value);
    }
    SetAtOffset(OFFSET_KIT, static_cast<int32_t>(base.GetKit()));
    SetGeneralState(base.m_generalState);
    // Spell durations are percentages: a creature casts at full length until an effect says
    // otherwise.
    SetAtOffset(OFFSET_SPELLDURATIONMODMAGE, FULL_DURATION);
    SetAtOffset(OFFSET_SPELLDURATIONMODPRIEST, FULL_DURATION);
    SetSpellDurationModOther(FULL_DURATION);
}

int16_t CDerivedStats::GetSpellDurationModOther() const {
    return static_cast<int16_t>(ReadU16(SPELL_DURATION_MOD_OTHER_AT));
}

void CDerivedStats::SetSpellDurationModOther(int16_t percent) {
    WriteU16(SPELL_DURATION_MOD_OTHER_AT, static_cast<uint16_t>(percent));
}

void CDerivedStats::ReloadMemorization(const CCreatureFileMemorizedSpellLevel* const* records) {
    for (int level = 0; level < MEMORIZATION_PRIEST_LEVELS + MEMORIZATION_MAGE_LEVELS; ++level)
        m_memorization[level] = records[level] != nullptr ? *records[level] : CCreatureFileMemorizedSpellLevel{};
}

int CDerivedStats::GetCriticalValue(int offhand, int itemType, int abilityType, int kind) const {
    int sum = 0;
    for (const CCriticalEntry& entry : m_criticalEntryList.m_entries)
        if (entry.m_value != 0 && entry.Matches(offhand, itemType, abilityType, kind)) sum += entry.m_value;
    return sum;
}

int CDerivedStats::GetCastingTime(int abilityCastingTime) const {
    const int speed = GetAtOffset(OFFSET_MENTALSPEED);
    switch (m_mentalSpeedMode) {
    case 0:
        return abilityCastingTime > speed ? abilityCastingTime - speed : 0;
    case 1:
        return speed;
    default:
        return speed < abilityCastingTime ? speed : abilityCastingTime;
    }
}

CDerivedStats& CDerivedStats::operator+=(const CDerivedStats& bonus) {
    for (short id = 1; id <= MAX_STAT_ID; ++id) {
        // The fresh block's "no kit" and "no override" markers are no amounts.
        if (id == OFFSET_KIT || id == OFFSET_CLASSSTRINGOVERRIDEMIXED || id == OFFSET_CLASSSTRINGOVERRIDELOWER)
            continue;
        const int32_t add = bonus.GetAtOffset(id);
        if (add != 0)
            SetAtOffset(id, static_cast<int32_t>(static_cast<uint32_t>(GetAtOffset(id)) + static_cast<uint32_t>(add)));
    }
    SetSpellDurationModOther(
        static_cast<int16_t>(static_cast<uint16_t>(GetSpellDurationModOther() + bonus.GetSpellDurationModOther())));
    SetGeneralState(GetGeneralState() | bonus.GetGeneralState());
    m_extState |= bonus.m_extState;
    for (int word = 0; word < SPELL_STATES / 32; ++word)
        m_spellStates[word] |= bonus.m_spellStates[word];
    m_appliedColorRanges.insert(m_appliedColorRanges.end(), bonus.m_appliedColorRanges.begin(),
                                bonus.m_appliedColorRanges.end());
    m_spellImmunities.insert(m_spellImmunities.end(), bonus.m_spellImmunities.begin(), bonus.m_spellImmunities.end());
    m_nBounceProtections += bonus.m_nBounceProtections;
    m_nSpellProtections += bonus.m_nSpellProtections;
    m_nSpellTraps += bonus.m_nSpellTraps;
    for (int button = 0; button < DISABLED_BUTTONS; ++button)
        if (bonus.m_disabledButtons[button] != 0) m_disabledButtons[button] = bonus.m_disabledButtons[button];
    for (int type = 0; type < DISABLED_SPELL_TYPES; ++type)
        if (bonus.m_disabledSpellTypes[type] != 0) m_disabledSpellTypes[type] = bonus.m_disabledSpellTypes[type];
    for (const CImmunitiesItemTypeEquip& entry : bonus.m_cImmunitiesItemTypeEquip.m_entries)
        m_cImmunitiesItemTypeEquip.Add(entry.m_itemType, entry.m_stringRef,
                                       entry.m_effect != nullptr ? entry.m_effect->Copy() : nullptr);
    return *this;
}
