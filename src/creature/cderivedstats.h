// CDerivedStats: a creature's statistics block, the numbers the rules read. For now it holds the
// 752-byte stat block (the state word and the 202 statistics that scripts and effects number
// 1 to 202, in their stored widths) and the level, experience and class-level questions of the
// class model. The lists that effects fill, the memorization limits and the spell states arrive
// with the creature rules. A creature keeps a main block and a temporary copy (CGameSprite).
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/QuUtil.h"
#include "creature/ccreaturefileheader.h"
#include "effect/ccontingencylist.h"
#include "effect/cimmunitiesaitype.h"
#include "effect/cimmunitiesweapon.h"
#include "effect/cselectivebonuslist.h"
#include "effect/cpersistanteffect.h"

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

    // An empty block, as a fresh bonus block is: every statistic 0 except KIT 0x4000 (no kit)
    // and the two class-name overrides -1 (none); the two override class ids 0.
    CDerivedStats();

    // The statistic with that id: 16-bit fields sign-extended except the three level fields,
    // which are zero-extended, 32-bit fields as stored. 0 for any id outside 1..202.
    // CRITICALHITBONUS has no field: it sums the critical-hit entries that serve any hand, item
    // type and ability type.
    int32_t GetAtOffset(short id) const;
    // Stores value in the field of that id, cut to the field's width. Ids without a field
    // change nothing.
    void SetAtOffset(short id, int32_t value);

    // The class ids the class-name overrides (CLASSSTRINGOVERRIDEMIXED, CLASSSTRINGOVERRIDELOWER)
    // apply to; 0 is every class.
    uint16_t GetClassStringOverrideValueMixed() const;
    uint16_t GetClassStringOverrideValueLower() const;
    void SetClassStringOverrideValueMixed(uint16_t classId);
    void SetClassStringOverrideValueLower(uint16_t classId);

    // -- Levels and experience of the class model --------------------------------------------
    // A class part's level field: LEVEL2 for the second part of a combination (the mage of 7,
    // 10, 14 and 17, the cleric of 8, the thief of 9, 13 and 15, the cleric or druid of 16, the
    // fighter or ranger of 18), LEVEL3 for the third (the thief of 10, the cleric of 17), LEVEL1
    // for everything else, single classes and parts outside the combination included.

    // The low 8 bits of the part's level field.
    uint8_t GetLevel(unsigned char classId, unsigned char part) const;
    // Stores level, zero-extended, in the part's level field.
    void SetLevel(unsigned char classId, unsigned char part, unsigned char level);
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

    // -- Loading from the creature file.
    // Fills the block from a creature's statistics block: the state word and every statistic
    // the file holds (the natural armour class and byte 0x82 are no statistics of their own;
    // KIT is the two kit halves). The other statistics become 0, KIT's neighbours as a fresh
    // block has them. The spell capacities of the memorization records join with the spell
    // books.
    void Reload(const CCreatureFileHeader& base);
    // Resets the block to a fresh bonus block.
    void BonusInit() { *this = CDerivedStats(); }
    // Adds a bonus block into this one: every statistic 1..202 by its sum (cut to the field's
    // width), the state words and spell states by their union, the bonus block's list entries
    // appended. The bonus block's KIT and class-name overrides, which a fresh block holds as
    // "none", are not added.
    CDerivedStats& operator+=(const CDerivedStats& bonus);

    // The stat block, little-endian, as it travels between machines.
    uint8_t m_statBlock[STAT_BLOCK_SIZE];

    // The casting time (in rounds of ten ticks) of an ability's casting time after the mental
    // speed (MENTALSPEED) as m_mentalSpeedMode applies it: 0 subtracts it (never below 0), 1
    // replaces the time with it, any other mode caps the time at it.
    int GetCastingTime(int abilityCastingTime) const;
    int32_t m_mentalSpeedMode = 0;
    // Colour ranges that states force on the animation, each range x 256 + colour slot (0..6).
    std::vector<uint16_t> m_appliedColorRanges;

    // -- State words and spell states --------------------------------------------------------
    static constexpr int SPELL_STATES = 256;
    // The 32-bit general state word, the block's first field.
    uint32_t GetGeneralState() const;
    void SetGeneralState(uint32_t state);
    // The extended state word (set by effects).
    uint32_t GetExtState() const { return m_extState; }
    // Whether spell state bit state (0..255) is set; false for any other number.
    bool GetSpellState(unsigned int state) const;
    // Sets or clears spell state bit state; numbers outside 0..255 change nothing.
    void SetSpellState(unsigned int state, bool set);
    uint32_t m_extState = 0;
    // The spell states, 32 to a word, effects set them while the block is rebuilt.
    uint32_t m_spellStates[SPELL_STATES / 32] = {};
    // The kinds of creatures that cannot find this one in their searches (effects fill it).
    CImmunitiesAIType m_cImmunitiesAIType;
    // The spells (resource names) the creature is immune to.
    std::vector<CResRef> m_spellImmunities;
    // The spell protections in force, by how the creature shows them: entries that turn spells
    // back (projectile, effect, level, school, secondary-type and spell bounces, decrementing
    // school and secondary-type bounces, decrementing secondary-type immunity), entries that
    // block spells (decrementing level, school, secondary-type and decrementing school
    // immunities), and spell traps. Effects count their entries in while the block is rebuilt.
    int32_t m_nBounceProtections = 0;
    int32_t m_nSpellProtections = 0;
    int32_t m_nSpellTraps = 0;
    // The action-bar buttons effects switch off, by button number (0 is the stealth button);
    // non-zero for a disabled button. Rebuilt with the block.
    static constexpr int DISABLED_BUTTONS = 16;
    int32_t m_disabledButtons[DISABLED_BUTTONS] = {};
    // The contingencies and the sequencers the creature carries.
    CContingencyList m_contingencyList;
    CContingencyList m_sequencerList;
    // The engines the effects make anew on each rebuild (poison, disease, regeneration,
    // repeating and push-pull); a reload or a fresh bonus block empties it, an assignment copies
    // its engines and keeps the pass count of the block assigned to.
    CPersistantEffectListRegenerated m_persistantEffects;

    // -- What combat reads, filled by effects while the block is rebuilt (a fresh block has them
    // empty).
    // To-hit and damage bonuses against kinds of targets, and armour-class bonuses against kinds
    // of attackers.
    CSelectiveBonusList m_toHitBonusList;
    CSelectiveBonusList m_damageBonusList;
    CSelectiveBonusList m_protectionList;
    // The critical ranges and spells, the weapons that cannot harm the creature, the entries that
    // make its weapons count as other kinds, and the effects its melee hits pass on.
    CCriticalEntryList m_criticalEntryList;
    CImmunitiesWeapon m_weaponImmunities;
    CSelectiveWeaponTypeList m_selectiveWeaponTypes;
    CApplyEffectList m_meleeEffects;
    // The spell a successful backstab casts on the victim; empty for none.
    CResRef m_backstabSpell;
    // The spell a battle song casts on the singer each period (empty: the built-in song) and the
    // duration in ticks of the built-in song's effects.
    static constexpr uint16_t SONG_DURATION_DEFAULT = 100;
    CResRef m_songResource;
    uint16_t m_songDuration = SONG_DURATION_DEFAULT;
    // The sum of the values of the critical entries of that kind (0 hits, 1 misses) that serve a
    // swing of that hand, item type and ability type, entries of value 0 left out.
    int GetCriticalValue(int offhand, int itemType, int abilityType, int kind) const;

    // -- Spell capacities ----------------------------------------------------------------------
    static constexpr int MEMORIZATION_PRIEST_LEVELS = 7;
    static constexpr int MEMORIZATION_MAGE_LEVELS = 9;
    // Copies of the creature's memorization records, priest levels 1..7 then wizard levels 1..9;
    // all zero for a missing record. A copy's m_count is the level's capacity, the number of
    // spells that may be memorised there, which effects change while the block is rebuilt.
    CCreatureFileMemorizedSpellLevel m_memorization[MEMORIZATION_PRIEST_LEVELS + MEMORIZATION_MAGE_LEVELS] = {};
    // Copies the records, in the order above (a null entry: no record). Reload empties them.
    void ReloadMemorization(const CCreatureFileMemorizedSpellLevel* const* records);

  private:
    // The byte offset of the part's level field.
    static int LevelFieldOffset(unsigned char classId, unsigned char part);
    uint16_t ReadU16(int offset) const;
    void WriteU16(int offset, uint16_t value);
};
