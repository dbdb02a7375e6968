// CDerivedStats: a creature's statistics block, the numbers the rules read. A block holds the
// 752-byte stat block (the state word and the 202 statistics that scripts and effects number 1 to
// 202, in their stored widths, and the few fields without an id), the lists that effects fill
// while the block is rebuilt (immunities, bounces, bonuses against kinds of creatures, colours,
// contingencies, critical entries, the regenerated engines), copies of the creature's spell
// memorization records, the disabled buttons and spell types, and the 256 spell states; and the
// class model's questions on levels, experience shares and caster levels.
//
// A creature keeps three blocks (CGameSprite): the main block, rebuilt on every effect pass by
// Reload, the effects and += of the bonus block (BonusInit, then the effects that add); and the
// temporary copy queries read while the rebuild runs. The lists are made once with the block and
// only ever emptied and refilled. The stat block travels between machines as its 752 bytes
// (Marshal, Unmarshal). Main thread only.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/QuUtil.h"
#include "creature/ccreaturefileheader.h"
#include "creature/statrating.h"
#include "effect/ccolorranges.h"
#include "effect/ccontingencylist.h"
#include "effect/cimmunities.h"
#include "effect/cimmunitiesaitype.h"
#include "effect/cimmunitiesweapon.h"
#include "effect/cpersistanteffect.h"
#include "effect/cselectivebonuslist.h"

// The stat block, field by field: little-endian, naturally aligned, no padding. Each comment gives
// the field's byte offset and its stat id (none for the fields without one). The block is also the
// wire form, so the layout is checked field by field in cderivedstats.cpp.
struct CDerivedStatsBlock {
    uint32_t m_generalState;            // 0x000 state bits
    int16_t m_maxHitPoints;             // 0x004 1
    int16_t m_armorClass;               // 0x006 2
    int16_t m_acCrushingMod;            // 0x008 3
    int16_t m_acMissileMod;             // 0x00A 4
    int16_t m_acPiercingMod;            // 0x00C 5
    int16_t m_acSlashingMod;            // 0x00E 6
    int16_t m_thac0;                    // 0x010 7
    int16_t m_numberOfAttacks;          // 0x012 8, an attacks code (NumAttacksShortToFloat)
    int16_t m_saveVsDeath;              // 0x014 9
    int16_t m_saveVsWands;              // 0x016 10
    int16_t m_saveVsPoly;               // 0x018 11
    int16_t m_saveVsBreath;             // 0x01A 12
    int16_t m_saveVsSpell;              // 0x01C 13
    int16_t m_resistFire;               // 0x01E 14
    int16_t m_resistCold;               // 0x020 15
    int16_t m_resistElectricity;        // 0x022 16
    int16_t m_resistAcid;               // 0x024 17
    int16_t m_resistMagic;              // 0x026 18
    int16_t m_resistMagicFire;          // 0x028 19
    int16_t m_resistMagicCold;          // 0x02A 20
    int16_t m_resistSlashing;           // 0x02C 21
    int16_t m_resistCrushing;           // 0x02E 22
    int16_t m_resistPiercing;           // 0x030 23
    int16_t m_resistMissile;            // 0x032 24
    int16_t m_lore;                     // 0x034 25
    int16_t m_lockPicking;              // 0x036 26
    int16_t m_moveSilently;             // 0x038 27
    int16_t m_traps;                    // 0x03A 28
    int16_t m_pickPocket;               // 0x03C 29
    int16_t m_fatigue;                  // 0x03E 30
    int16_t m_intoxication;             // 0x040 31
    int16_t m_luck;                     // 0x042 32
    int16_t m_tracking;                 // 0x044 33
    uint16_t m_level1;                  // 0x046 34
    uint16_t m_level2;                  // 0x048 68
    uint16_t m_level3;                  // 0x04A 69
    int16_t m_sex;                      // 0x04C 35
    int16_t m_STR;                      // 0x04E 36
    int16_t m_STRExtra;                 // 0x050 37
    int16_t m_INT;                      // 0x052 38
    int16_t m_WIS;                      // 0x054 39
    int16_t m_DEX;                      // 0x056 40
    int16_t m_CON;                      // 0x058 41
    int16_t m_CHR;                      // 0x05A 42
    uint32_t m_xpValue;                 // 0x05C 43
    uint32_t m_xp;                      // 0x060 44
    uint32_t m_gold;                    // 0x064 45
    uint32_t m_moraleBreak;             // 0x068 46
    uint32_t m_moraleRecoveryTime;      // 0x06C 47
    int16_t m_reputation;               // 0x070 48
    int16_t m_hatedRace;                // 0x072 49
    int32_t m_hideInShadows;            // 0x074 135
    int32_t m_detectIllusions;          // 0x078 136
    int32_t m_setTraps;                 // 0x07C 137
    int16_t m_damageBonus;              // 0x080 50
    int16_t m_spellFailureMage;         // 0x082 51
    int16_t m_spellFailurePriest;       // 0x084 52
    int16_t m_spellDurationModMage;     // 0x086 53
    int16_t m_spellDurationModPriest;   // 0x088 54
    int16_t m_turnUndeadLevel;          // 0x08A 55
    int16_t m_backstabDamageMultiplier; // 0x08C 56
    int16_t m_layOnHandsAmount;         // 0x08E 57
    int32_t m_held;                     // 0x090 58
    int32_t m_polymorphed;              // 0x094 59
    int32_t m_identifyMode;             // 0x098 61
    int32_t m_entangle;                 // 0x09C 62
    int32_t m_sanctuary;                // 0x0A0 63
    int32_t m_minorGlobe;               // 0x0A4 64
    int32_t m_shieldGlobe;              // 0x0A8 65
    int32_t m_grease;                   // 0x0AC 66
    int32_t m_web;                      // 0x0B0 67
    int32_t m_casterHold;               // 0x0B4 70
    int16_t m_translucent;              // 0x0B8 60
    int16_t m_encumberance;             // 0x0BA 71
    int16_t m_missileTHAC0Bonus;        // 0x0BC 72
    int16_t m_magicDamageResistance;    // 0x0BE 73
    int16_t m_resistPoison;             // 0x0C0 74
    // 0x0C2 a third spell-duration modifier in percent, beside the mage's and the priest's.
    int16_t m_spellDurationModOther;
    int32_t m_doNotJump;     // 0x0C4 75
    int32_t m_auraCleansing; // 0x0C8 76
    // 0x0CC how MENTALSPEED changes casting times: 0 subtracts, 1 replaces, any other caps.
    int32_t m_mentalSpeedMode;
    int16_t m_mentalSpeed;             // 0x0D0 77
    int16_t m_physicalSpeed;           // 0x0D2 78
    int16_t m_castingLevelBonusMage;   // 0x0D4 79
    int16_t m_castingLevelBonusCleric; // 0x0D6 80
    int32_t m_seeInvisible;            // 0x0D8 81
    int32_t m_ignoreDialogPause;       // 0x0DC 82
    int32_t m_minHitPoints;            // 0x0E0 83
    int32_t m_THAC0BonusRight;         // 0x0E4 84
    int32_t m_THAC0BonusLeft;          // 0x0E8 85
    int32_t m_damageBonusRight;        // 0x0EC 86
    int32_t m_damageBonusLeft;         // 0x0F0 87
    int32_t m_stoneSkins;              // 0x0F4 88
    int32_t m_proficiencies[27];       // 0x0F8 89 (bastard sword) .. 115 (club)
    int32_t m_extraProficiencies[19];  // 0x164 116 .. 134
    int32_t m_puppetMasterId;          // 0x1B0 138, -1 none
    int32_t m_puppetMasterType;        // 0x1B4 139
    int32_t m_puppetType;              // 0x1B8 140
    int32_t m_puppetId;                // 0x1BC 141, -1 none
    int32_t m_checkForBerserk;         // 0x1C0 142
    int32_t m_berserkStage1;           // 0x1C4 143
    int32_t m_berserkStage2;           // 0x1C8 144
    int32_t m_damageLuck;              // 0x1CC 145
    CResRef m_bardSongSpell;           // 0x1D0
    CResRef m_backstabSpell;           // 0x1D8 cast on a backstab's victim
    int32_t m_visualRange;             // 0x1E0 147
    int32_t m_explore;                 // 0x1E4 148
    int32_t m_thrullCharm;             // 0x1E8 149
    int32_t m_summonDisable;           // 0x1EC 150
    int32_t m_summonDisableAction;     // 0x1F0 188
    int16_t m_hitBonus;                // 0x1F4 151
    // 0x1F6 incoming damage changed in percent: index 0 all damage, 1..10 one damage type each.
    int16_t m_damageModPercent[11];
    // 0x20C saving-throw modifiers by spell school 0..11.
    int16_t m_saveVsSchoolMod[12];
    uint32_t m_kit;                     // 0x224 152
    int32_t m_forceSurge;               // 0x228 153
    int32_t m_surgeMod;                 // 0x22C 154
    int32_t m_improvedHaste;            // 0x230 155
    int32_t m_scriptingState[10];       // 0x234 156 .. 165
    int32_t m_meleeTHAC0Bonus;          // 0x25C 166
    int32_t m_meleeDamageBonus;         // 0x260 167
    int32_t m_missileDamageBonus;       // 0x264 168
    int32_t m_disableCircle;            // 0x268 169
    int32_t m_fistTHAC0Bonus;           // 0x26C 170
    int32_t m_fistDamageBonus;          // 0x270 171
    int32_t m_classStringOverrideMixed; // 0x274 172, a string reference; -1 none
    int32_t m_classStringOverrideLower; // 0x278 173
    // 0x27C, 0x27E the class ids the two class-name overrides apply to (0 every class).
    uint16_t m_classStringOverrideValueMixed;
    uint16_t m_classStringOverrideValueLower;
    int32_t m_preventSpellProtectionEffects; // 0x280 174
    int32_t m_immunityToBackstab;            // 0x284 175
    int32_t m_lockPickingMTPBonus;           // 0x288 176
    int32_t m_moveSilentlyMTPBonus;          // 0x28C 177
    int32_t m_trapsMTPBonus;                 // 0x290 178
    int32_t m_pickPocketMTPBonus;            // 0x294 179
    int32_t m_hideInShadowsMTPBonus;         // 0x298 180
    int32_t m_detectIllusionsMTPBonus;       // 0x29C 181
    int32_t m_setTrapsMTPBonus;              // 0x2A0 182
    int32_t m_preventAISlowDown;             // 0x2A4 183
    int32_t m_existanceDelayOverride;        // 0x2A8 184
    int32_t m_animationOnlyHaste;            // 0x2AC 185
    int32_t m_noPermanentDeath;              // 0x2B0 186
    int32_t m_immuneToTurnUndead;            // 0x2B4 187
    int32_t m_chaosShield;                   // 0x2B8 189
    int32_t m_npcBump;                       // 0x2BC 190
    int32_t m_useAnyItem;                    // 0x2C0 191
    int32_t m_assassinate;                   // 0x2C4 192
    int32_t m_sexChanged;                    // 0x2C8 193
    int32_t m_spellFailureInnate;            // 0x2CC 194
    int32_t m_immuneToRacking;               // 0x2D0 195
    int32_t m_deadMagic;                     // 0x2D4 196
    int32_t m_immuneToTimeStop;              // 0x2D8 197
    int32_t m_immuneToSequester;             // 0x2DC 198
    int32_t m_stoneSkinsGolem;               // 0x2E0 199
    int32_t m_levelDrain;                    // 0x2E4 200
    int32_t m_doNotDraw;                     // 0x2E8 201
    int32_t m_ignoreDrainDeath;              // 0x2EC 202
};
static_assert(sizeof(CDerivedStatsBlock) == 752, "the stat block is 752 bytes");
static_assert(std::is_standard_layout_v<CDerivedStatsBlock> && std::is_trivially_copyable_v<CDerivedStatsBlock>,
              "the stat block is copied as bytes");
static_assert(std::endian::native == std::endian::little, "the stat block is stored little-endian");

class CDerivedStats {
  public:
    static constexpr int STAT_BLOCK_SIZE = 752;
    static constexpr short MAX_STAT_ID = 202;

    // The statistic ids, OFFSET_ followed by the field's name.
    static constexpr short OFFSET_MAXHITPOINTS = 1;
    static constexpr short OFFSET_ARMORCLASS = 2;
    static constexpr short OFFSET_ACCRUSHINGMOD = 3;
    static constexpr short OFFSET_ACMISSILEMOD = 4;
    static constexpr short OFFSET_ACPIERCINGMOD = 5;
    static constexpr short OFFSET_ACSLASHINGMOD = 6;
    static constexpr short OFFSET_THAC0 = 7;
    static constexpr short OFFSET_NUMBEROFATTACKS = 8;
    static constexpr short OFFSET_SAVEVSDEATH = 9;
    static constexpr short OFFSET_SAVEVSWANDS = 10;
    static constexpr short OFFSET_SAVEVSPOLY = 11;
    static constexpr short OFFSET_SAVEVSBREATH = 12;
    static constexpr short OFFSET_SAVEVSSPELL = 13;
    static constexpr short OFFSET_RESISTFIRE = 14;
    static constexpr short OFFSET_RESISTCOLD = 15;
    static constexpr short OFFSET_RESISTELECTRICITY = 16;
    static constexpr short OFFSET_RESISTACID = 17;
    static constexpr short OFFSET_RESISTMAGIC = 18;
    static constexpr short OFFSET_RESISTMAGICFIRE = 19;
    static constexpr short OFFSET_RESISTMAGICCOLD = 20;
    static constexpr short OFFSET_RESISTSLASHING = 21;
    static constexpr short OFFSET_RESISTCRUSHING = 22;
    static constexpr short OFFSET_RESISTPIERCING = 23;
    static constexpr short OFFSET_RESISTMISSILE = 24;
    static constexpr short OFFSET_LORE = 25;
    static constexpr short OFFSET_LOCKPICKING = 26;
    static constexpr short OFFSET_MOVESILENTLY = 27;
    static constexpr short OFFSET_TRAPS = 28;
    static constexpr short OFFSET_PICKPOCKET = 29;
    static constexpr short OFFSET_FATIGUE = 30;
    static constexpr short OFFSET_INTOXICATION = 31;
    static constexpr short OFFSET_LUCK = 32;
    static constexpr short OFFSET_TRACKING = 33;
    static constexpr short OFFSET_LEVEL1 = 34;
    static constexpr short OFFSET_SEX = 35;
    static constexpr short OFFSET_STR = 36;
    static constexpr short OFFSET_STREXTRA = 37;
    static constexpr short OFFSET_INT = 38;
    static constexpr short OFFSET_WIS = 39;
    static constexpr short OFFSET_DEX = 40;
    static constexpr short OFFSET_CON = 41;
    static constexpr short OFFSET_CHR = 42;
    static constexpr short OFFSET_XPVALUE = 43;
    static constexpr short OFFSET_XP = 44;
    static constexpr short OFFSET_GOLD = 45;
    static constexpr short OFFSET_MORALEBREAK = 46;
    static constexpr short OFFSET_MORALERECOVERYTIME = 47;
    static constexpr short OFFSET_REPUTATION = 48;
    static constexpr short OFFSET_HATEDRACE = 49;
    static constexpr short OFFSET_DAMAGEBONUS = 50;
    static constexpr short OFFSET_SPELLFAILUREMAGE = 51;
    static constexpr short OFFSET_SPELLFAILUREPRIEST = 52;
    static constexpr short OFFSET_SPELLDURATIONMODMAGE = 53;
    static constexpr short OFFSET_SPELLDURATIONMODPRIEST = 54;
    static constexpr short OFFSET_TURNUNDEADLEVEL = 55;
    static constexpr short OFFSET_BACKSTABDAMAGEMULTIPLIER = 56;
    static constexpr short OFFSET_LAYONHANDSAMOUNT = 57;
    static constexpr short OFFSET_HELD = 58;
    static constexpr short OFFSET_POLYMORPHED = 59;
    static constexpr short OFFSET_TRANSLUCENT = 60;
    static constexpr short OFFSET_IDENTIFYMODE = 61;
    static constexpr short OFFSET_ENTANGLE = 62;
    static constexpr short OFFSET_SANCTUARY = 63;
    static constexpr short OFFSET_MINORGLOBE = 64;
    static constexpr short OFFSET_SHIELDGLOBE = 65;
    static constexpr short OFFSET_GREASE = 66;
    static constexpr short OFFSET_WEB = 67;
    static constexpr short OFFSET_LEVEL2 = 68;
    static constexpr short OFFSET_LEVEL3 = 69;
    static constexpr short OFFSET_CASTERHOLD = 70;
    static constexpr short OFFSET_ENCUMBERANCE = 71;
    static constexpr short OFFSET_MISSILETHAC0BONUS = 72;
    static constexpr short OFFSET_MAGICDAMAGERESISTANCE = 73;
    static constexpr short OFFSET_RESISTPOISON = 74;
    static constexpr short OFFSET_DONOTJUMP = 75;
    static constexpr short OFFSET_AURACLEANSING = 76;
    static constexpr short OFFSET_MENTALSPEED = 77;
    static constexpr short OFFSET_PHYSICALSPEED = 78;
    static constexpr short OFFSET_CASTINGLEVELBONUSMAGE = 79;
    static constexpr short OFFSET_CASTINGLEVELBONUSCLERIC = 80;
    static constexpr short OFFSET_SEEINVISIBLE = 81;
    static constexpr short OFFSET_IGNOREDIALOGPAUSE = 82;
    static constexpr short OFFSET_MINHITPOINTS = 83;
    static constexpr short OFFSET_THAC0BONUSRIGHT = 84;
    static constexpr short OFFSET_THAC0BONUSLEFT = 85;
    static constexpr short OFFSET_DAMAGEBONUSRIGHT = 86;
    static constexpr short OFFSET_DAMAGEBONUSLEFT = 87;
    static constexpr short OFFSET_STONESKINS = 88;
    static constexpr short OFFSET_PROFICIENCYBASTARDSWORD = 89;
    static constexpr short OFFSET_PROFICIENCYLONGSWORD = 90;
    static constexpr short OFFSET_PROFICIENCYSHORTSWORD = 91;
    static constexpr short OFFSET_PROFICIENCYAXE = 92;
    static constexpr short OFFSET_PROFICIENCYTWOHANDEDSWORD = 93;
    static constexpr short OFFSET_PROFICIENCYKATANA = 94;
    static constexpr short OFFSET_PROFICIENCYSCIMITARWAKISASHININJATO = 95;
    static constexpr short OFFSET_PROFICIENCYDAGGER = 96;
    static constexpr short OFFSET_PROFICIENCYWARHAMMER = 97;
    static constexpr short OFFSET_PROFICIENCYSPEAR = 98;
    static constexpr short OFFSET_PROFICIENCYHALBERD = 99;
    static constexpr short OFFSET_PROFICIENCYFLAILMORNINGSTAR = 100;
    static constexpr short OFFSET_PROFICIENCYMACE = 101;
    static constexpr short OFFSET_PROFICIENCYQUARTERSTAFF = 102;
    static constexpr short OFFSET_PROFICIENCYCROSSBOW = 103;
    static constexpr short OFFSET_PROFICIENCYLONGBOW = 104;
    static constexpr short OFFSET_PROFICIENCYSHORTBOW = 105;
    static constexpr short OFFSET_PROFICIENCYDART = 106;
    static constexpr short OFFSET_PROFICIENCYSLING = 107;
    static constexpr short OFFSET_PROFICIENCYBLACKJACK = 108;
    static constexpr short OFFSET_PROFICIENCYGUN = 109;
    static constexpr short OFFSET_PROFICIENCYMARTIALARTS = 110;
    static constexpr short OFFSET_PROFICIENCY2HANDED = 111;
    static constexpr short OFFSET_PROFICIENCYSWORDANDSHIELD = 112;
    static constexpr short OFFSET_PROFICIENCYSINGLEWEAPON = 113;
    static constexpr short OFFSET_PROFICIENCY2WEAPON = 114;
    static constexpr short OFFSET_PROFICIENCYCLUB = 115;
    static constexpr short OFFSET_EXTRAPROFICIENCY2 = 116;
    static constexpr short OFFSET_EXTRAPROFICIENCY3 = 117;
    static constexpr short OFFSET_EXTRAPROFICIENCY4 = 118;
    static constexpr short OFFSET_EXTRAPROFICIENCY5 = 119;
    static constexpr short OFFSET_EXTRAPROFICIENCY6 = 120;
    static constexpr short OFFSET_EXTRAPROFICIENCY7 = 121;
    static constexpr short OFFSET_EXTRAPROFICIENCY8 = 122;
    static constexpr short OFFSET_EXTRAPROFICIENCY9 = 123;
    static constexpr short OFFSET_EXTRAPROFICIENCY10 = 124;
    static constexpr short OFFSET_EXTRAPROFICIENCY11 = 125;
    static constexpr short OFFSET_EXTRAPROFICIENCY12 = 126;
    static constexpr short OFFSET_EXTRAPROFICIENCY13 = 127;
    static constexpr short OFFSET_EXTRAPROFICIENCY14 = 128;
    static constexpr short OFFSET_EXTRAPROFICIENCY15 = 129;
    static constexpr short OFFSET_EXTRAPROFICIENCY16 = 130;
    static constexpr short OFFSET_EXTRAPROFICIENCY17 = 131;
    static constexpr short OFFSET_EXTRAPROFICIENCY18 = 132;
    static constexpr short OFFSET_EXTRAPROFICIENCY19 = 133;
    static constexpr short OFFSET_EXTRAPROFICIENCY20 = 134;
    static constexpr short OFFSET_HIDEINSHADOWS = 135;
    static constexpr short OFFSET_DETECTILLUSIONS = 136;
    static constexpr short OFFSET_SETTRAPS = 137;
    static constexpr short OFFSET_PUPPETMASTERID = 138;
    static constexpr short OFFSET_PUPPETMASTERTYPE = 139;
    static constexpr short OFFSET_PUPPETTYPE = 140;
    static constexpr short OFFSET_PUPPETID = 141;
    static constexpr short OFFSET_CHECKFORBERSERK = 142;
    static constexpr short OFFSET_BERSERKSTAGE1 = 143;
    static constexpr short OFFSET_BERSERKSTAGE2 = 144;
    static constexpr short OFFSET_DAMAGELUCK = 145;
    static constexpr short OFFSET_CRITICALHITBONUS = 146;
    static constexpr short OFFSET_VISUALRANGE = 147;
    static constexpr short OFFSET_EXPLORE = 148;
    static constexpr short OFFSET_THRULLCHARM = 149;
    static constexpr short OFFSET_SUMMONDISABLE = 150;
    static constexpr short OFFSET_HITBONUS = 151;
    static constexpr short OFFSET_KIT = 152;
    static constexpr short OFFSET_FORCESURGE = 153;
    static constexpr short OFFSET_SURGEMOD = 154;
    static constexpr short OFFSET_IMPROVEDHASTE = 155;
    static constexpr short OFFSET_SCRIPTINGSTATE1 = 156;
    static constexpr short OFFSET_SCRIPTINGSTATE2 = 157;
    static constexpr short OFFSET_SCRIPTINGSTATE3 = 158;
    static constexpr short OFFSET_SCRIPTINGSTATE4 = 159;
    static constexpr short OFFSET_SCRIPTINGSTATE5 = 160;
    static constexpr short OFFSET_SCRIPTINGSTATE6 = 161;
    static constexpr short OFFSET_SCRIPTINGSTATE7 = 162;
    static constexpr short OFFSET_SCRIPTINGSTATE8 = 163;
    static constexpr short OFFSET_SCRIPTINGSTATE9 = 164;
    static constexpr short OFFSET_SCRIPTINGSTATE10 = 165;
    static constexpr short OFFSET_MELEETHAC0BONUS = 166;
    static constexpr short OFFSET_MELEEDAMAGEBONUS = 167;
    static constexpr short OFFSET_MISSILEDAMAGEBONUS = 168;
    static constexpr short OFFSET_DISABLECIRCLE = 169;
    static constexpr short OFFSET_FISTTHAC0BONUS = 170;
    static constexpr short OFFSET_FISTDAMAGEBONUS = 171;
    static constexpr short OFFSET_CLASSSTRINGOVERRIDEMIXED = 172;
    static constexpr short OFFSET_CLASSSTRINGOVERRIDELOWER = 173;
    static constexpr short OFFSET_PREVENTSPELLPROTECTIONEFFECTS = 174;
    static constexpr short OFFSET_IMMUNITYTOBACKSTAB = 175;
    static constexpr short OFFSET_LOCKPICKINGMTPBONUS = 176;
    static constexpr short OFFSET_MOVESILENTLYMTPBONUS = 177;
    static constexpr short OFFSET_TRAPSMTPBONUS = 178;
    static constexpr short OFFSET_PICKPOCKETMTPBONUS = 179;
    static constexpr short OFFSET_HIDEINSHADOWSMTPBONUS = 180;
    static constexpr short OFFSET_DETECTILLUSIONSMTPBONUS = 181;
    static constexpr short OFFSET_SETTRAPSMTPBONUS = 182;
    static constexpr short OFFSET_PREVENTAISLOWDOWN = 183;
    static constexpr short OFFSET_EXISTANCEDELAYOVERRIDE = 184;
    static constexpr short OFFSET_ANIMATIONONLYHASTE = 185;
    static constexpr short OFFSET_NOPERMANENTDEATH = 186;
    static constexpr short OFFSET_IMMUNETOTURNUNDEAD = 187;
    static constexpr short OFFSET_SUMMONDISABLEACTION = 188;
    static constexpr short OFFSET_CHAOSSHIELD = 189;
    static constexpr short OFFSET_NPCBUMP = 190;
    static constexpr short OFFSET_USEANYITEM = 191;
    static constexpr short OFFSET_ASSASSINATE = 192;
    static constexpr short OFFSET_SEXCHANGED = 193;
    static constexpr short OFFSET_SPELLFAILUREINNATE = 194;
    static constexpr short OFFSET_IMMUNETORACKING = 195;
    static constexpr short OFFSET_DEADMAGIC = 196;
    static constexpr short OFFSET_IMMUNETOTIMESTOP = 197;
    static constexpr short OFFSET_IMMUNETOSEQUESTER = 198;
    static constexpr short OFFSET_STONESKINSGOLEM = 199;
    static constexpr short OFFSET_LEVELDRAIN = 200;
    static constexpr short OFFSET_DONOTDRAW = 201;
    static constexpr short OFFSET_IGNOREDRAINDEATH = 202;

    // An empty block, as BonusInit leaves it; the memorization records the default ones (level
    // index n, the rest 0); no disabled buttons or spell types, no spell states.
    CDerivedStats();
    // The lists, then Reload from the three sources.
    CDerivedStats(const CCreatureFileHeader* header, const CCreatureFileMemorizedSpellLevel* const* mageLevels,
                  const CCreatureFileMemorizedSpellLevel* const* priestLevels);
    // Copies everything: the stat block, every list by its own assignment, the memorization
    // records, the button and spell-type flags and the spell states.
    CDerivedStats(const CDerivedStats& other) = default;
    CDerivedStats& operator=(const CDerivedStats& other) = default;
    ~CDerivedStats() = default;

    // -- Building the block ---------------------------------------------------------------------
    // Loads the block from a creature's statistics block (the file's bytes 0x008..0x26F): every
    // statistic the file holds (signed bytes sign-extended, the others zero-extended; KIT from
    // the two kit halves; the attacks code one higher for codes 1..4 and 6..9 when the nightmare
    // marker at 0x7D is set), every other field its load value (VISUALRANGE 14, the three
    // duration modifiers 100, no puppets, no class-name overrides); BACKSTABDAMAGEMULTIPLIER and
    // LAYONHANDSAMOUNT keep theirs. Empties every list, the spell states and the button and
    // spell-type flags. The mage records (levels 1..9) and the priest records (levels 1..7) are
    // copied from the arrays, a null entry (or a null array) giving the default record. A null
    // header loads nothing from the file (its fields read 0).
    void Reload(const CCreatureFileHeader* header, const CCreatureFileMemorizedSpellLevel* const* mageLevels,
                const CCreatureFileMemorizedSpellLevel* const* priestLevels);
    // Resets the block as an empty bonus block: every statistic 0 but KIT 0x4000 and the two
    // class-name overrides -1, both resource names empty; the two override class ids stay. Every
    // list is emptied, the memorization records become the default ones, the spell states are
    // cleared; the button and spell-type flags stay.
    void BonusInit();
    // Adds a bonus block field by field (sums in the field's width, unions, the attacks codes'
    // sum; the fields effects set directly are left alone), unites the spell states and then
    // runs CheckLimits. Lists, memorization records and flags are not combined.
    CDerivedStats& operator+=(const CDerivedStats& bonus);
    // Clamps the fields to their ranges, in this order: a dead state word keeps only its bits
    // 0xFC0; every bounded field (reputation 10..200, morale break up to 20, translucency up to
    // 255 and the levels up to 50 compared unsigned, so a negative value becomes the upper
    // bound); the six abilities to 1..25 with IGNOREDRAINDEATH, else 0..25, exceptional strength
    // 0..100; at least 1 maximum hit point, visual range 1..24.
    void CheckLimits();

    // -- Statistics by id -------------------------------------------------------------------------
    // The statistic with that id: 16-bit fields sign-extended except the three level fields,
    // which are zero-extended, 32-bit fields as stored. 0 for any id outside 1..202.
    // CRITICALHITBONUS has no field: it sums the critical-hit bonuses that serve any hand and any
    // weapon and ability (kind 0, both qualifiers 0, not the off hand's).
    int32_t GetAtOffset(short id) const;
    // Stores value in the field of that id, cut to the field's width. Ids without a field
    // change nothing.
    void SetAtOffset(short id, int32_t value);

    // The 752 bytes of the stat block as they travel: a new array the caller frees with delete[],
    // and its size.
    void Marshal(uint8_t** data, int* size) const;
    // Copies a received stat block over this one. Fewer than 752 bytes (or null) are refused with
    // a logged error and the block is left as it was; false then. Bytes beyond 752 are ignored.
    bool Unmarshal(const uint8_t* data, int size);

    // The attacks code of NUMBEROFATTACKS and the attacks per round: codes 0..5 are that many, 6..10
    // are 0.5 .. 4.5, a negative code the negative of its positive; codes above 10 (and -32768)
    // are 0. The other way: above 5 is 5, below -5 is -5, a value that is neither whole nor a
    // half is 0.
    static float NumAttacksShortToFloat(short code);
    static short NumAttacksFloatToShort(float attacks);
    // The rating of the block: every id 0..254 by its "STATS" name through
    // CGameSprite::AddStatToRating (cderivedstats_rating.cpp).
    float GetRating(CArray<StatRating, StatRating&>& list) const;

    // The class ids the class-name overrides (CLASSSTRINGOVERRIDEMIXED, CLASSSTRINGOVERRIDELOWER)
    // apply to; 0 is every class.
    uint16_t GetClassStringOverrideValueMixed() const { return m_statBlock.m_classStringOverrideValueMixed; }
    uint16_t GetClassStringOverrideValueLower() const { return m_statBlock.m_classStringOverrideValueLower; }
    void SetClassStringOverrideValueMixed(uint16_t classId) { m_statBlock.m_classStringOverrideValueMixed = classId; }
    void SetClassStringOverrideValueLower(uint16_t classId) { m_statBlock.m_classStringOverrideValueLower = classId; }
    // The duration percentage of spells of the type that is neither wizard nor priest (5); a
    // field of the block without a statistic id, loaded as FULL_DURATION and added by +=.
    static constexpr int16_t FULL_DURATION = 100;
    int16_t GetSpellDurationModOther() const { return m_statBlock.m_spellDurationModOther; }
    void SetSpellDurationModOther(int16_t percent) { m_statBlock.m_spellDurationModOther = percent; }

    // -- Levels and experience of the class model (cderivedstats_levels.cpp) ------------------
    // A class part's level field: LEVEL2 for the second part of a combination (the mage of 7,
    // 10, 14 and 17, the cleric of 8, the thief of 9, 13 and 15, the cleric or druid of 16, the
    // fighter or ranger of 18), LEVEL3 for the third (the thief of 10, the cleric of 17), LEVEL1
    // for everything else, single classes and parts outside the combination included.

    // The low 8 bits of the part's level field.
    uint8_t GetLevel(unsigned char classId, unsigned char part) const;
    // Stores level, zero-extended, in the part's level field.
    void SetLevel(unsigned char classId, unsigned char part, unsigned char level);
    // Points out at the part's level field.
    void GetLevelField(unsigned char classId, unsigned char part, unsigned short*& out);
    // Single class: LEVEL1; two parts: their average rounded up; three parts: the average plus
    // 1 when the division leaves a remainder; class 0 and 22 up: LEVEL1, or LEVEL2 when LEVEL1
    // is 0.
    int16_t GetAverageLevel(unsigned char classId) const;
    // The highest level of the parts (unsigned), LEVEL1 for single classes and others.
    int16_t GetMaximumLevel(unsigned char classId) const;
    // The experience that counts for one part: all of XP for a single class (and ids above 18),
    // a third for three parts, a half for two parts when the creature is not dual-classed
    // (active is the class itself). A dual-classed creature's active part owns all of XP; its
    // inactive part has the experience at which that class reached its level
    // (CRuleTables::GetNextLevelXP of the game's rule tables; 0 without a game).
    uint32_t GetXP(unsigned char classId, unsigned char part, unsigned char active, unsigned char inactive) const;
    // The level of the warrior, wizard, rogue or priest part of the class, 0 when it has none;
    // class 0 and 22 up count LEVEL1 as wizard and priest.
    uint8_t GetWarriorLevel(unsigned char classId) const;
    uint8_t GetWizardLevel(unsigned char classId) const;
    uint8_t GetRogueLevel(unsigned char classId) const;
    uint8_t GetPriestLevel(unsigned char classId) const;
    // kind 3 priest, 4 rogue, 1 wizard, any other warrior.
    uint8_t GetClassLevel(unsigned char classId, unsigned char kind) const;
    // The level spells are cast at: the wizard or priest part's level plus CASTINGLEVELBONUSMAGE
    // or CASTINGLEVELBONUSCLERIC (in 8 bits), 1 for a class that casts no such spells; a ranger
    // casts priest spells at its level + bonus - 7 and a paladin at - 8 (at least 1), at their
    // whole level in the game variant 2. A bard casts as a wizard of its level.
    uint8_t GetWizardLevelCast(unsigned char classId) const;
    uint8_t GetPriestLevelCast(unsigned char classId) const;

    // -- Effects' look-ups ------------------------------------------------------------------------
    // The sum of the values of the critical entries of that kind (0 hits, 1 misses) that serve a
    // swing of that hand, item type and ability type, entries of value 0 left out.
    int GetCriticalValue(int offhand, int itemType, int abilityType, int kind) const;
    // The replacement colour of the first colour-range entry of that selector; -1 when none.
    int GetFalseColor(unsigned char slot) const;
    // The casting time (in rounds of ten ticks) of an ability's casting time after the mental
    // speed (MENTALSPEED) as m_mentalSpeedMode applies it: 0 subtracts it (never below 0), 1
    // replaces the time with it, any other mode caps the time at it.
    int GetCastingTime(int abilityCastingTime) const;

    // -- State word and spell states ----------------------------------------------------------
    static constexpr int SPELL_STATES = 256;
    // The 32-bit general state word, the block's first field.
    uint32_t GetGeneralState() const { return m_statBlock.m_generalState; }
    void SetGeneralState(uint32_t state) { m_statBlock.m_generalState = state; }
    // Spell state n (0..255): set gives 1 when it was clear and sets it; test gives 1 when set;
    // reset gives 1 when it was set and clears it. Any other n gives 0 and changes nothing.
    int SetSpellState(unsigned int state);
    int GetSpellState(unsigned int state) const;
    int ResetSpellState(unsigned int state);
    // The extended state word: bit i is the spell state entry i of the extended-state table
    // names (bits 28..31 all name spell state 0).
    uint32_t GetExtState() const;
    // Sets the spell state behind extended-state bit index + 18. An index above 13 does nothing.
    void SetExtState(unsigned int index);

    // -- Members, in this order -------------------------------------------------------------------
    CDerivedStatsBlock m_statBlock;

    // The lists effects fill while the block is rebuilt. Immunities and bounces:
    CImmunitiesProjectile m_cImmunitiesProjectile;
    CImmunitiesEffect m_cImmunitiesEffect;
    // The kinds of creatures that cannot find this one in their searches.
    CImmunitiesAIType m_cImmunitiesAIType;
    CImmunitiesSpellLevel m_cImmunitiesSpellLevel;
    // The weapons that cannot harm the creature.
    CImmunitiesWeapon m_weaponImmunities;
    // To-hit and damage bonuses against kinds of targets.
    CSelectiveBonusList m_toHitBonusList;
    CSelectiveBonusList m_damageBonusList;
    // Items and item types the creature may not equip: the restrictions without and with a second
    // parameter.
    CImmunitiesItemEquipList m_cImmunitiesItemEquip;
    CImmunitiesItemTypeEquipList m_cImmunitiesItemTypeEquip;
    CImmunitiesProjectile m_cBounceProjectile;
    CImmunitiesEffect m_cBounceEffect;
    CImmunitiesSpellLevel m_cBounceSpellLevel;
    CImmunitiesSpellLevelDecrementing m_cBounceSpellLevelDecrementing;
    CImmunitiesSpellLevelDecrementing m_cImmunitiesSpellLevelDecrementing;
    CImmunitiesSchoolAndSecondary m_cImmunitiesSchool;
    CImmunitiesSchoolAndSecondary m_cImmunitiesSecondaryType;
    CImmunitiesSchoolAndSecondary m_cBounceSchool;
    CImmunitiesSchoolAndSecondary m_cBounceSecondaryType;
    CImmunitiesItemEquipList m_cImmunitiesItemEquip2;
    CImmunitiesItemTypeEquipList m_cImmunitiesItemTypeEquip2;
    CImmunitiesSpellList m_cImmunitiesSpell;
    CImmunitiesSpellList m_cBounceSpell;
    CImmunitiesSchoolAndSecondaryDecrementing m_cImmunitiesSchoolDecrementing;
    CImmunitiesSchoolAndSecondaryDecrementing m_cImmunitiesSecondaryTypeDecrementing;
    CImmunitiesSchoolAndSecondaryDecrementing m_cBounceSchoolDecrementing;
    CImmunitiesSchoolAndSecondaryDecrementing m_cBounceSecondaryTypeDecrementing;
    // The contingencies the creature carries.
    CContingencyList m_contingencyList;
    // The engines the effects make anew on each rebuild (poison, disease, regeneration,
    // repeating and push-pull); emptying and assignment keep the list's own pass count.
    CPersistantEffectListRegenerated m_persistantEffects;
    CImmunitiesSpellLevelDecrementing m_cSpellTrapLevelDecrementing;
    CContingencyList m_sequencerList;
    // The recolouring effects have laid on the creature.
    CColorRanges m_colorRanges;
    CColorEffects m_colorEffects;

    // Copies of the creature's memorization records, priest levels 1..7 then wizard levels 1..9
    // (MEMORIZATION_PRIEST_LEVELS + level - 1 is wizard level). A copy's m_count is the level's
    // capacity, the number of spells that may be memorised there, which effects change while the
    // block is rebuilt.
    static constexpr int MEMORIZATION_PRIEST_LEVELS = 7;
    static constexpr int MEMORIZATION_MAGE_LEVELS = 9;
    CCreatureFileMemorizedSpellLevel m_memorization[MEMORIZATION_PRIEST_LEVELS + MEMORIZATION_MAGE_LEVELS];

    // The action-bar buttons effects switch off, by button number (0 is the stealth button), and
    // the kinds of spells effects forbid; non-zero for disabled.
    static constexpr int DISABLED_BUTTONS = 16;
    static constexpr int DISABLED_SPELL_TYPES = 4;
    int32_t m_disabledButtons[DISABLED_BUTTONS] = {};
    int32_t m_disabledSpellTypes[DISABLED_SPELL_TYPES] = {};

    // What combat reads. Effects the creature's melee and ranged hits pass on; armour-class
    // bonuses against kinds of attackers; the entries that make its weapons count as other kinds;
    // the critical ranges and spells.
    CApplyEffectList m_meleeEffects;
    CApplyEffectList m_rangeEffects;
    CSelectiveBonusList m_protectionList;
    CSelectiveWeaponTypeList m_selectiveWeaponTypes;
    CCriticalEntryList m_criticalEntryList;

    // The spell states, 32 to a word: state n is bit n % 32 of word n / 32.
    uint32_t m_spellStates[SPELL_STATES / 32] = {};

  private:
    void ClearLists();
    void DefaultMemorization();
};
