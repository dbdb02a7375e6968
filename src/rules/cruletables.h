// CRuleTables: the registry of every rule table of the game, built once with the game object
// (CVanGame holds it as its first member) and read by the whole engine: 224 2DA tables and 7
// IDS lists, the kit ability tables and summoning tables named by two of them, and a few values
// taken from other tables while it is built. Every member is public: rule queries and other
// code read the tables and lists directly. A campaign replaces 18 of the tables by its own
// (SetCampaign) and gives them back (UnsetCampaign). Main thread only; nothing locks.
//
// A member is known by the static string constant that holds its resource name: the table
// loaded from the resource named by CRuleTables::THAC0 is m_thac0. Members are named after
// their constants in camel case, except the summoning table list (SUMMONING_TABLES), which is
// m_summoningTableNames since m_summoningTables holds the tables it names.
//
// Nothing is reported: a missing resource leaves its member empty (lookups answer its default
// value, lists find nothing), and every lookup of the class, race and kit keys answers from the
// tables' default values when a table, row or column is missing.
#pragma once

#include <cstdint>

#include "core/list_p.h"
#include "core/strcore.h"
#include "rules/c2darray.h"
#include "rules/caiidlist.h"

class CAIObjectType;
class CDerivedStats;
class CGameAbilityList;
class CGameSprite;
class CItem;
class CVanGame;

class CRuleTables {
  public:
    // Slots of the kit ability tables: kit list rows 1 to 256.
    static constexpr int KIT_ABILITY_TABLE_SLOTS = 256;
    static constexpr int PICKPOCKET_OPTION_COUNT = 3;
    static constexpr int DAMAGE_TYPE_COUNT = 16;
    static constexpr int SPEECH_KIND_COUNT = 56;
    static constexpr int TABLE_MEMBER_COUNT = 224;
    static constexpr int LIST_MEMBER_COUNT = 7;

    // One 2DA member and the constant naming its resource.
    struct CTableMember {
        const CString* name;
        C2DArray CRuleTables::*table;
    };
    // One IDS member, the constant naming its resource and whether it keeps the by-id array.
    struct CListMember {
        const CString* name;
        CAIIdList CRuleTables::*list;
        int byId;
    };
    // Every member in declared order, for code that walks them all (loading, tools, tests).
    static const CTableMember TABLE_MEMBERS[TABLE_MEMBER_COUNT];
    static const CListMember LIST_MEMBERS[LIST_MEMBER_COUNT];

    // Loads every member from its resource through the resource manager, then the derived
    // values: CVanGame::SAVESLOT_NUMBER, the pick-pocket options, the concentration mode, the
    // summoning tables, the kit ability tables, the damage type and speech references. game is
    // the game object that owns the registry: campaign switches give it their start-area table
    // (CVanGame::SetStartArea2DA) and read its arena mode. Without one (a registry on its own,
    // as tools and tests build it) a campaign switch only reloads the 18 tables.
    explicit CRuleTables(CVanGame* game = nullptr);
    // Deletes the kit ability tables and summoning tables that construction made.
    ~CRuleTables();
    CRuleTables(const CRuleTables&) = delete;
    CRuleTables& operator=(const CRuleTables&) = delete;

    // 1 when the campaign is a row of the campaign table whose "DESCRIPTION" cell differs from
    // the table's default value: its 18 tables are loaded under the names its row gives (a cell
    // holding the default value gives the table's own name back, an empty cell empties that
    // table), and the game object takes its start-area table. 0 for any other campaign, a
    // missing column or a missing campaign table: nothing changes. Campaign cells name
    // resources only: each is cut to an 8-character resource name and looked up in the
    // resource manager, never turned into a path.
    int SetCampaign(CString campaign);
    // The 18 campaign tables under their own names again; the game object's start-area table
    // becomes "STARTZK" in its arena campaign, else "STARTARE". Derived values, kit and
    // summoning tables and the save slot count keep what construction gave them.
    void UnsetCampaign();

    // The member loaded from the resource of that name (letter case ignored), or null when no
    // member is; for code that names tables at run time (the automation hook, tools).
    const C2DArray* FindTable(const CString& name) const;
    const CAIIdList* FindList(const CString& name) const;

    // Keys of class tables. Never fail: an id without a key gives the empty string.
    // The race key: 1 "HUMAN", 2 and 153 "ELF", 3 "HALF_ELF" ... 7 "HALFORC".
    CString GetRaceString(unsigned char race) const;
    // The alignment key: 17 "L_G" ... 51 "C_E".
    CString GetAlignmentString(unsigned char alignment) const;
    // The row key of a class and kit value (0x4000 plus a kit list row, or one kit flag; 0 and
    // 0x4000 alone mean no kit). A kit list row belonging to the class gives its column 0
    // text; a flag is matched exactly against the class's kit flags; anything else gives the
    // class key, empty for class 0 and 22 up.
    CString GetClassString(unsigned char classId, unsigned int kit) const;
    // The class's or kit's column in the weapon proficiency table (a WEAPON_PROF_ constant, or
    // a kit list row's proficiency column), 0 for class 0 and 22 up.
    int GetProficiencyClassIndex(unsigned char classId, unsigned int kit) const;
    // The class (kit list column 7) of the first kit list row whose id (column 8, hexadecimal
    // with or without "0x") is kitId; 0 when no row has it.
    int GetClassFromKitId(unsigned int kitId) const;
    // The number of kit list rows, row 0 included, whose class column holds the class.
    int GetClassKitCount(unsigned char classId) const;
    // 1 when the class/race restriction table has a non-zero cell at (race key, plain class
    // key); a race or class without a key reads the table's default value.
    int IsClassRaceCompatable(unsigned char classId, unsigned char race) const;
    // "GOOD_REPUTATION" above 9, else "BAD_REPUTATION".
    CString GetReputationString(unsigned short reputation) const;
    // "GOOD_POWER" above 9, else "BAD_POWER".
    CString GetReputationPowerString(unsigned short reputation) const;

    // -- Character queries -----------------------------------------------------------------
    // The rules of characters, read from the tables above: character creation, level-up, the
    // character screens and the creature's rules ask them. No query fails or reports: a missing
    // table, row or column reads the table's default value, and a cell is read as a number
    // through CRuleCell (decimal unless said otherwise; a cell without a number reads 0). The
    // class parts of a class are those of GetSubClasses. A creature's active and inactive class
    // are those of CAIObjectType::GetActiveInactiveClasses; they differ only for a
    // dual-classed creature, whose first class is usable again when
    // CAIObjectType::IsUsableSubClass(inactive, 1) holds. Dice use the C library's rand().

    // Hit points and constitution (cruletables_hitpoints.cpp).
    // Most dice a hit-die row may roll for one level; a larger ROLLS cell counts as this many.
    static constexpr int MAX_HIT_DIE_ROLLS = 255;
    // Hit points of one level: sides 0 count as 8; at level 1 or below, or on a difficulty
    // below normal, rolls x sides (or modifier when rolls is 0) without rolling; otherwise 0
    // for negative rolls, modifier for 0, else each die rolled twice keeping the higher, never
    // below minimum. The modifier is not added to rolled dice.
    int RollHitPoints(int sides, int rolls, int level, int minimum, int modifier) const;
    // Hit points of the levels from + 1 to to of a class hit-die table (rows "1", "2", ...;
    // columns SIDES, ROLLS, MODIFIER): each level gives max(1, value / divisor), where value is
    // ROLLS x SIDES (or MODIFIER when ROLLS is 0) with the option "Maximum HP", else the roll.
    // The override flags replace SIDES or MODIFIER by the argument. 0 when from >= to.
    int RollHitPoints(const C2DArray& table, unsigned char from, unsigned char to, int minimum, int divisor,
                      int overrideSides, int sides, int overrideModifier, int modifier) const;
    // Hit points of one class part between the two records: the part's levels in old and new,
    // the table named by HP_CLASS ("TABLE") at the class key (with new's kit statistic when
    // useKit is set, else the part's plain key), loaded anew for the call.
    int RollHitPoints(unsigned char classId, unsigned char part, CDerivedStats& oldStats, CDerivedStats& newStats,
                      int minimum, int divisor, int useKit) const;
    // Hit points gained between two level records. A new character (old's three levels 0) of
    // a multi-class rolls every part and divides the sum by the number of parts; one made
    // above level 1 has its first level rolled alone and old's level statistics set to 1 (so
    // the caller's record changes). A dual-classed creature rolls the active class's levels
    // beyond the inactive class's level, and a new one first rolls its inactive class (and old
    // takes that level).
    int GetHitPoints(const CAIObjectType& type, CDerivedStats& oldStats, CDerivedStats& newStats,
                     unsigned char constitution) const;
    // HP_CON_BONUS at the constitution: WARRIOR for warrior classes (2, 6 to 10, 12, 16 to 18),
    // else OTHER, and MIN_ROLL.
    void GetHPCONBonus(unsigned char classId, unsigned char constitution, int& bonus, int& minimumRoll) const;
    // The constitution bonus over all levels: the bonus per level times the levels up to the
    // class's cap (10 for mage, thief, bard, mage-thief and sorcerer, 9 for the others), shared
    // among the parts; 0 for class 0 and 22 up.
    int GetHPCONBonusTotal(const CAIObjectType& type, CDerivedStats& stats, unsigned char constitution) const;
    // Column CON_COLUMN_FATIGUE_BONUS of HP_CON_BONUS at row index constitution - 1.
    int GetConFatigueBonus(unsigned char constitution) const;

    // Saving throws, THAC0 and attacks per round (cruletables_combat.cpp).
    // The part's save at its level from the part's save table (a paladin part saves 2 better).
    int FindSavingThrow(unsigned char classId, unsigned char part, CDerivedStats& stats, const CString& save) const;
    // The best save of the usable parts, less the dwarf, halfling or gnome constitution bonus,
    // within 0..20. save is DEATH, WANDS, POLY, BREATH or SPELL.
    int GetSavingThrow(const CAIObjectType& type, CDerivedStats& stats, unsigned char constitution,
                       const CString& save) const;
    int FindTHAC0(unsigned char classId, unsigned char part, CDerivedStats& stats) const;
    // The best THAC0 of the usable parts; with a creature behind the type's instance, plus its
    // class bonus and at least 0 (without one, unchanged and possibly negative).
    int GetTHAC0(const CAIObjectType& type, CDerivedStats& stats) const;
    int GetClassTHAC0Bonus(CGameSprite* sprite) const;
    int GetRaceTHAC0Bonus(int proficiency, unsigned char race) const;
    // Extra attacks of a proficiency level from WEAPON_ATTACKS, at the highest level of the
    // parts whose GETS_PROF_APR flag is set; 0 for a dual-classed creature without such a part.
    int GetClassAPRBonus(const CAIObjectType& type, CDerivedStats& stats, short proficiencyLevel) const;
    int ClassGetsSpecializationAPR(unsigned char classId, unsigned int kit) const;
    int ClassUnarmedAPRDivisor(unsigned char classId, unsigned int kit) const;
    int ClassZeroSkillTHAC0Bonus(unsigned char classId, unsigned int kit) const;

    // Experience and levels (cruletables_levels.cpp).
    // The highest level a level walk reaches: the level byte's limit.
    static constexpr int MAX_LEVEL = 255;
    // EXPERIENCE_LEVELS at (level, row key).
    int FindNextLevelXP(const CString& key, unsigned char level) const;
    // EXPERIENCE_LEVELS of the single class at any level; a level the table lacks (0 and below
    // among them) reads the table's default value.
    int GetLevelXP(unsigned char part, int64_t level) const;
    // The cell of the row at the level ("%d") read as a decimal number; the default value where
    // the table has no such row or column.
    static int ReadLevelXP(const C2DArray& levels, const CString& row, int64_t level);
    // The experience a single class needs for the level; 0 for every other class id.
    int GetNextLevelXP(unsigned char classId, unsigned char level) const;
    // Raises the part's level while its experience reaches the next level's cell; stops at a
    // cell of -1 (or any cell above the experience, compared unsigned) and at MAX_LEVEL. Never
    // lowers a level.
    void GetNextLevelSubClass(unsigned char classId, unsigned char part, unsigned char active, unsigned char inactive,
                              CDerivedStats& stats) const;
    // GetNextLevelSubClass for every part, or for the active class alone when dual-classed.
    void GetNextLevel(const CAIObjectType& type, CDerivedStats& stats) const;
    // Level-up ability choices between two records from NUM_LEVELUP_ABILITIES, at most 24 (a
    // negative sum stays as it is). flags: 0x01 always, 0x20 a multi-class mage part above
    // level 17, 0x10 a multi-class cleric or druid part above level 13.
    int GetNumLevelUpAbilities(const CAIObjectType& type, CDerivedStats& oldStats, CDerivedStats& newStats,
                               unsigned char& flags) const;
    // Weapon proficiency slots gained between two records: FIRST_LEVEL for a new character at
    // level 1, else new / RATE - old / RATE; a RATE of 0 gives no slots for levels.
    int GetProficiencySlots(const CAIObjectType& type, CDerivedStats& oldStats, CDerivedStats& newStats,
                            unsigned char useFirstClass) const;
    int GetSubClassProficiencySlots(int classId, int oldLevel, int newLevel) const;
    // The fighting style's bonuses at a proficiency level (styles 111 to 114); null outputs are
    // skipped.
    void GetProfBonuses(int style, int level, int* damageRight, int* damageLeft, int* thac0Right, int* thac0Left,
                        int* armorClass, int* missileArmorClass, int* speed, int* criticalRoll) const;

    // Spell slots and spell names (cruletables_spells.cpp).
    // Priest slots of a spell level; bonus receives the wisdom bonus (only with base slots).
    int GetMaxMemorizedSpellsPriest(const CAIObjectType& type, CDerivedStats& stats, int spellLevel, int& bonus) const;
    int GetMaxMemorizedSpellsRanger(const CAIObjectType& type, CDerivedStats& stats, int spellLevel) const;
    // Mage slots of a spell level: the best of sorcerer, mage and bard; a specialist (any kit
    // value but 0x4000) gets one more.
    int GetMaxMemorizedSpellsMage(const CAIObjectType& type, CDerivedStats& stats, unsigned int kit,
                                  int spellLevel) const;
    int GetNumPriestSpells(int spellLevel) const;
    int GetNumMageSpells(int spellLevel) const;
    // "SPPR" or "SPWI", the level digit and index + 1 in two digits; the empty name for a level
    // outside 0..9 or an index outside 0..49.
    CResRef GetPriestSpell(int spellLevel, int index) const;
    CResRef GetMageSpell(int spellLevel, int index) const;

    // Thief skills (cruletables_skills.cpp). Skill order of the outputs: pick pockets, open
    // locks, find traps, move silently, hide in shadows, detect illusion, set traps.
    int GetThiefSkillsStart(CGameSprite* sprite) const;
    int GetThiefSkillsLevelUp(CGameSprite* sprite) const;
    int GetThiefSkillsDual(CGameSprite* sprite) const;
    // The higher THIEFSCALE percentage of the two class keys, at least 0. classId 0: the
    // creature's active and inactive classes.
    int GetThiefSkillPercentage(CGameSprite* sprite, CString skill, unsigned char classId) const;
    // (race bonus + dexterity bonus + the skill's statistic) x percentage / 100 per skill; the
    // outputs stay unchanged when the type's instance names no creature.
    void GetSkillBonusValue(const CAIObjectType& type, CDerivedStats& stats, int& pickPockets, int& openLocks,
                            int& findTraps, int& moveSilently, int& hideInShadows, int& detectIllusion,
                            int& setTraps) const;
    // Each value raised by its bonus, at least 0.
    void GetSkillBonus(const CAIObjectType& type, CDerivedStats& stats, unsigned short& pickPockets,
                       unsigned short& openLocks, unsigned short& findTraps, unsigned short& moveSilently,
                       unsigned short& hideInShadows, unsigned short& detectIllusion, unsigned short& setTraps) const;
    // Seven zeros.
    void GetBaseSkillPoints(const CAIObjectType& type, CDerivedStats& stats, unsigned char& pickPockets,
                            unsigned char& openLocks, unsigned char& findTraps, unsigned char& moveSilently,
                            unsigned char& hideInShadows, unsigned char& detectIllusion, unsigned char& setTraps) const;
    int GetSlotStealSkill(int slot) const;
    int GetSetSnareLimit(CGameSprite* sprite) const;
    int GetInnateClassSkill(CGameSprite* sprite, CString skill) const;

    // Start areas, equipment and gold (cruletables_start.cpp).
    // The area and position of the start keys; 1 when the y cell held a number.
    int GetStartArea(CResRef& area, CPoint& position) const;
    int GetStartAreaTutorial(CResRef& area, CPoint& position) const;
    int GetStartAreaMP(CResRef& area, CPoint& position) const;
    // The party member's start position (column partyPosition + 1).
    CPoint GetStartPoint(int partyPosition) const;
    CPoint GetStartPointTutorial(int partyPosition) const;
    CPoint GetStartPointMP(int partyPosition) const;
    CResRef GetStartWeapon(unsigned char classId) const;
    CResRef GetFamiliar(unsigned char alignment) const;
    // (modifier + d(sides)) per die, times multiplier: 0 for rolls of 0 or less and for sides of
    // 0; at most MAX_HIT_DIE_ROLLS dice; the result held within the 32-bit range.
    int RollStartingGold(int sides, int rolls, int modifier, int multiplier) const;
    // RollStartingGold with STARTING_GOLD's row of the class of the creature's start type.
    int GetStartingGold(CGameSprite* sprite) const;
    CResRef GetZKRStartPartyMember(int partyPosition) const;

    // Race and class texts (cruletables_texts.cpp): string references, -1 (0xFFFFFFFF) for
    // none. Class texts match a row of the class id, the kit id (the kit value without 0x4000,
    // or 0x4000 for none) and the fallen state (flags & 0x600).
    unsigned int GetRaceTextLower(int race) const;
    unsigned int GetRaceTextDescription(int race) const;
    unsigned int GetRaceTextMixed(int race) const;
    unsigned int GetRaceTextBiography(int race) const;
    unsigned int GetClassTextLower(int classId, int kit, unsigned int flags) const;
    unsigned int GetClassTextDescription(int classId, int kit, unsigned int flags) const;
    unsigned int GetClassTextMixed(int classId, int kit, unsigned int flags) const;
    // These three retry with the plain class row.
    unsigned int GetClassTextBiography(int classId, int kit, unsigned int flags) const;
    unsigned int GetClassBriefDescription(int classId, int kit, unsigned int flags) const;
    // A class table of 9 columns or fewer gives 0xF00090 for the paladin, 0xF00091 for the
    // ranger and -1 for others.
    unsigned int GetClassFallenNotice(int classId, int kit, unsigned int flags) const;

    // Display strings (cruletables_display.cpp): texts of the game's string table (empty
    // without the application). The class names set the tokens FIGHTERTYPE and MAGESCHOOL of
    // the string table first; they stay set.
    // The lower-case class name; the result is the kit it used.
    unsigned int GetClassStringLower(unsigned char classId, unsigned int kit, unsigned int flags, CString& out,
                                     CGameSprite* sprite) const;
    void GetClassStringMixed(unsigned char classId, unsigned int kit, unsigned int flags, CString& out,
                             CGameSprite* sprite) const;
    void GetClassStringGameSpy(unsigned char classId, unsigned int kit, CString& out) const;
    void GetRaceStringMixed(unsigned char race, CString& out) const;
    void GetAlignmentStringMixed(unsigned char alignment, CString& out) const;
    void GetGenderStringMixed(unsigned char gender, CString& out) const;
    unsigned int GetAlignmentStringRef(unsigned char alignment) const;
    unsigned int GetAlignmentDescStringRef(unsigned char alignment) const;
    // Title and description of a script; the CUSTOM row when either is -1. Sets the token
    // "script" to the name.
    void GetScriptDescription(const CString& name, CString& title, CString& description) const;
    void GetCharacterStateDescription(int state, CString& out) const;
    void GetMovieDescription(const CString& name, CString& out) const;
    // The string reference of a movie's row of a movie description table (its DESCRIPTION column
    // as a decimal number, the default value for a movie without a row).
    static int32_t ReadMovieDescription(const C2DArray& table, const CString& name);
    // A row of a splash table: the picture (column 0; empty when it is no plain resource name)
    // and the frames to show it (column 1 as a decimal number held at the 32-bit bounds), the
    // default value's for a row outside the table.
    static int32_t ReadSplashRow(const C2DArray& table, int row, CString& picture);
    void GetSpellDescription(const CString& name, CString& out) const;

    // Item, sound, colour, animation and banter lookups (cruletables_lookups.cpp).
    CResRef GetItemTakeSound(int itemType) const;
    CResRef GetItemDropSound(int itemType) const;
    int GetItemTypeSlot(int itemType) const;
    // The "SLOT" of the item type, -1 when the table gives no number for it.
    int FindItemTypeSlot(int itemType) const;
    // The "ITEM_USE" row whose "ITEM" is the item (the key of the lookups below); empty for none.
    CString FindItemUseRow(const CResRef& item) const;
    CString GetItemUseUser(CString item) const;
    int GetItemUseString(CString item) const;
    int GetItemUseFlag(CString item) const;
    // The text of USERNAME when it reads above 0, else the USER cell.
    CString GetItemUseUserName(CString item) const;
    // The banter timings; the world screen's current setting when the table gives 0 or less.
    int GetBanterFrequency() const;
    int GetBanterProbability() const;
    int GetBanterReplayDelay() const;
    int GetBanterSpecialProbability() const;
    // The speed of an animation, or defaultSpeed when the cell is the table's default value.
    int GetAnimationSpeed(unsigned short animationId, int defaultSpeed) const;
    CString GetMonkFist(int level) const;
    // The summon limit of that row of "SUMMLIMT" (ReadSummonLimit of the loaded table).
    int GetSummonLimit(CString name) const;
    // The "LIMIT" cell of the row of a summon-limit table as a decimal number; a missing row or
    // cell reads the default value the same way (0 when that is no number).
    static int32_t ReadSummonLimit(const C2DArray& table, const CString& row);
    CString GetAchievement(CString name) const;
    // Stores the class and race colours in the creature's colour bytes.
    void GetDefaultColours(CGameSprite* sprite) const;
    // No extra animation: 0, and no output is written.
    int GetExtraAnimation(unsigned short animationId, int* out1, int* out2, int* out3, int* out4, int* out5, int* out6,
                          int* out7, int* out8, int* out9, int* out10, int* out11, int* out12, int* out13, int* out14,
                          int* out15, int* out16, int* out17, int* out18, int* out19) const;
    // Store, contingency and area lookups.
    // min(amount x DONATE_RUMOR's first cell, 100), the product taken in 64 bits.
    int GetDonateRumorChance(unsigned int amount) const;
    int GetBountyChance(short number) const;
    // markup = (reputation modifier + charisma modifier) x markup / 100, unsigned 32-bit.
    void AdjustStoreMarkup(unsigned char charisma, short reputation, unsigned int& markup) const;
    unsigned int GetItemAbilityDescription(const CResRef& item, int abilityIndex) const;
    unsigned int GetReputationDescription(short reputation) const;
    void GetIntoxicationInfo(unsigned char constitution, int& rate, int& recovery, int& cap) const;
    int IsItemExclusive(CItem* item) const;
    // The row index of the item when mask shares a bit with its column 0, else 0; -1 for an
    // item in no row.
    int GetSpecialItemPriority(const CResRef& item, int mask) const;
    int GetRaceFeatures(int race, int mask) const;
    // Both references of the row; true when both are neither 0 nor 0xFFFFFFFF.
    bool GetContingencyCondition(unsigned int& strref, unsigned int& description, short index) const;
    bool GetContingencyTarget(unsigned int& strref, unsigned int& description, short index) const;
    // The two references of a contingency table's row (columns 0 and 1 as unsigned decimals, the
    // default value outside the table); true when both are neither 0 nor 0xFFFFFFFF.
    static bool ReadContingencyCells(const C2DArray& table, unsigned int& strref, unsigned int& description,
                                     short index);
    // The area's path-search node budget; CSearchRequest::MAXNODES when the cell reads 0.
    int GetAreaCreatureNodeCount(CString area) const;
    // The fog settings of an area: contrast (-1: 85), inner and outer colour (0xBBGGRR; a -1
    // component: 0xFFFFFF), alpha (negative: 0.85), pre-disperse seconds. Always 1.
    int GetWedFogAreaSettings(CString area, int* contrast, unsigned int* inner, unsigned int* outer, float* alpha,
                              int* seconds) const;
    // The fog point of an area; 0 at the first of amount, duration, x, y that reads -1 (those
    // before it written), else 1 with u and v.
    int GetWedFogPointSettings(CString area, int* amount, int* duration, CPoint* position, float* u, float* v) const;

    // Class combinations, alignments and class values (cruletables_classrules.cpp).
    // The two-class combination of two single classes, in either order; 0 (output untouched)
    // for a pair the engine does not combine.
    int GetDualClass(unsigned char first, unsigned char second, unsigned char& combined) const;
    // The single classes of a class, in part order; fighter alone for class 0 and above 20.
    int GetSubClasses(unsigned char classId, unsigned char* classes) const;
    int IsDualClassAllowed(unsigned char current, unsigned char newClass, unsigned int kit) const;
    void GetDualClassMinAbilitiesSrc(unsigned char classId, unsigned int kit, unsigned char& strength,
                                     unsigned char& dexterity, unsigned char& constitution, unsigned char& intelligence,
                                     unsigned char& wisdom, unsigned char& charisma) const;
    void GetDualClassMinAbilitiesDst(unsigned char classId, unsigned int kit, unsigned char& strength,
                                     unsigned char& dexterity, unsigned char& constitution, unsigned char& intelligence,
                                     unsigned char& wisdom, unsigned char& charisma) const;
    // 1 only when MAGE_RACE_RESTRICTIONS at (race key, "0x%08x" of the kit) is exactly "1".
    int IsValidMageSchool(int kit, unsigned char race) const;
    int IsValidAlignment(unsigned char classId, unsigned char alignment, unsigned int kit) const;
    int GetStartingReputation(unsigned char alignment) const;
    int IsUsableByAlignment(unsigned int flags, unsigned char alignment) const;
    int MapCharacterSpecializationToSchool(unsigned int kitMask) const;
    unsigned short MapSchoolToCharacterSpecialization(unsigned char school) const;
    // 1 only when FALLEN's cell is exactly "1".
    int CanFall(unsigned char classId, unsigned int kit) const;
    int GetLayOnHandsAmount(const CAIObjectType& type, CDerivedStats& stats) const;
    // 0x6000 | class part | 0x10 for females | race part.
    unsigned short GetAnimationType(const CAIObjectType& type) const;
    // One rule on BACKSTAB_MULTIPLIER, SNEAK_ATTACK and CRIPPLING_STRIKE, at least 0.
    int GetBackstabMultiplier(const CAIObjectType& type, CDerivedStats& stats, unsigned int kit) const;
    int GetSneakAttack(const CAIObjectType& type, CDerivedStats& stats, unsigned int kit) const;
    int GetCripplingStrike(const CAIObjectType& type, CDerivedStats& stats, unsigned int kit) const;
    // The best level x lore rate of the usable parts, halved for a Blade, at most 250.
    int GetBaseLore(const CAIObjectType& type, CDerivedStats& stats) const;
    int GetRaiseDeadCost(const CAIObjectType& type, CDerivedStats& stats) const;
    // The class's cap from XP_CAP (a negative cell is none), at most CGameSprite::EXPERIENCE_CAP.
    unsigned int GetXPCap(const CAIObjectType& type) const;
    void GetBardSkillPoints(unsigned char level, unsigned char& points) const;
    void GetRangerSkillPoints(unsigned char level, unsigned char& points) const;
    void GetShamanSkillPoints(unsigned char level, unsigned char& points) const;
    int GetLoreBonus(unsigned char first, unsigned char second) const;
    int GetMaxSpellLevel(CDerivedStats& stats) const;
    int GetMaxSpellsPerLevel(CDerivedStats& stats) const;
    unsigned int GetRangerHatedRaceStrref(short row) const;
    unsigned char GetRangerHatedRaceIds(short row) const;
    unsigned int GetRangerHatedRaceHelp(short row) const;
    unsigned int GetRangerHatedRaceStrrefFromIds(short race) const;

    // Weapon proficiencies (cruletables_classrules.cpp).
    unsigned short GetClassProficiency(unsigned char classId, unsigned char active, unsigned char inactive,
                                       int useInactive, int proficiency, unsigned int kit) const;
    int GetMaximumProficiency(int level, int classId) const;
    unsigned int GetProficiencyName(int proficiency) const;
    int GetProficiencyId(int index) const;
    // Sets the tokens DOTS1 to DOTS5 first.
    unsigned int GetProficiencyDescription(int proficiency) const;
    int GetNumQuickWeaponSlots(unsigned char classId, unsigned char, unsigned char, int, unsigned int kit) const;

    // Level-up ability tables and the spell picker (cruletables_spells.cpp).
    // The class-ability table of a class and kit: a member of the registry (or a kit list kit's
    // own table), null for a class without one.
    const C2DArray* GetClassAbilityTable(unsigned char classId, unsigned int kit) const;
    // "LU" and the class's abbreviation from CLASS_LEVELUP_ABBREVIATIONS, empty for "*".
    void GetLevelUpAbilityTableString(CGameSprite* sprite, int, CString& out) const;
    void GetLevelUpAbilityTableString(CString classKey, int, CString& out) const;
    // A new list of the level-up table's abilities up to the first "*"; null when there is no
    // table or no ability. The caller deletes the list and its records.
    CGameAbilityList* GetLevelUpAbilities(CGameSprite* sprite, int) const;
    CGameAbilityList* GetLevelUpAbilities(CString classKey, int) const;
    CResRef GetAutoSpellPick(unsigned char spellLevel, unsigned char index) const;
    CResRef GetAutoSpellPickShaman(unsigned char spellLevel, unsigned char index) const;

    // Character sounds and chapter texts (cruletables_sounds.cpp).
    // CUSTOM_SOUND's suffix of the sound slot without a leading "!". Always 1.
    int GetCustomSound(CString& out, unsigned char slot) const;
    // The same for a "CSOUND" table: row slot's first cell, the default value past its end.
    static int ReadCustomSound(const C2DArray& table, CString& out, unsigned char slot);
    // The voice slot table "SPEECH": rows 0..SPEECH_KIND_COUNT-1 give each slot's first
    // voice-set entry and count; a row the table lacks, or one with a negative value, is (0, 0);
    // a value past SPEECH_ENTRY_LIMIT is read as the limit.
    static constexpr int32_t SPEECH_ENTRY_LIMIT = 0xFFFF;
    static void ReadSpeechTable(const C2DArray& table, int32_t first[SPEECH_KIND_COUNT],
                                int32_t count[SPEECH_KIND_COUNT]);
    // The string reference of a sound set's slot; for a set CHARACTER_SOUNDS does not know, 0
    // when the custom sound file exists and its name does not end in "*", else 0xFFFFFFFF.
    unsigned int GetCharacterSound(CString& soundSet, unsigned int slot, unsigned char gender) const;
    // 1 with the clamped environment settings of a resource, 0 (outputs untouched) without.
    int GetSoundEnvironment(CString name, unsigned int& environment, float& damping, float& decay, float& volume,
                            float& reverbLevel) const;
    // The string references of a chapter table's columns, chosen by race, class and reputation
    // (10 and up is good), and the first power sound other than "NONE". The caller deletes the
    // list; it is never null. The column walk ends at the table's column count.
    CList<unsigned int, unsigned int&>* GetChapterText(const CResRef& table, unsigned char race, unsigned char classId,
                                                       short reputation, CResRef& sound) const;
    // Appends the chapter's pictures (new CResRef objects the caller deletes) when the table's
    // default value begins with "*".
    void GetChapterBMP(const CResRef& table, unsigned char race, unsigned char classId, short reputation,
                       CResRef& sound, CTypedPtrList<CPtrList, CResRef*>& pictures) const;
    // The song number of a chapter table, -1 without one.
    int GetChapterSong(const CResRef& table) const;

    // Spell flags, spell protections, statistic names and relations (cruletables_protection.cpp).
    // Columns of SPELLS_TO_HIDE.
    static const CString IS_HIDDEN;
    static const CString IS_FINAL;
    static const CString IS_REMOVED;
    // How deep rows of SPELL_PROTECTIONS may nest through types 259 and 260; a row asked deeper
    // (rows that name each other) does not hold.
    static constexpr int MAX_PROTECTION_DEPTH = 16;
    // The types of SPELL_PROTECTIONS that do not name a statistic.
    static constexpr int PROTECTION_HIT_POINTS = 0;
    static constexpr int PROTECTION_SAME_CREATURE = 256;
    static constexpr int PROTECTION_OTHER_CREATURE = 257;
    static constexpr int PROTECTION_PERSONAL_SPACE = 258;
    static constexpr int PROTECTION_EITHER_ROW = 259;
    static constexpr int PROTECTION_NEITHER_ROW = 260;
    static constexpr int PROTECTION_GOOD_EVIL = 261;
    static constexpr int PROTECTION_AREA_TYPE = 262;
    static constexpr int PROTECTION_HOUR = 263;
    static constexpr int PROTECTION_LAW_CHAOS = 264;
    static constexpr int PROTECTION_BREATH_ROLL = 265;
    static constexpr int PROTECTION_ENEMY_ALLY = 266;
    static constexpr int PROTECTION_GENERAL = 267;
    static constexpr int PROTECTION_RACE = 268;
    static constexpr int PROTECTION_CLASS = 269;
    static constexpr int PROTECTION_SPECIFIC = 270;
    static constexpr int PROTECTION_GENDER = 271;
    static constexpr int PROTECTION_ALIGNMENT = 272;
    static constexpr int PROTECTION_STATE = 273;
    static constexpr int PROTECTION_SPELL_STATE = 274;
    static constexpr int PROTECTION_ALLY = 275;
    static constexpr int PROTECTION_ENEMY = 276;
    static constexpr int PROTECTION_SUMMONED = 277;
    static constexpr int PROTECTION_CHAPTER = 278;
    static constexpr int PROTECTION_NEVER = 65535;
    // 1 unless the spell's cell in that column is exactly "0" (a spell without a row reads the
    // table's default value).
    int IsSpellHidden(CString spell) const;
    int IsFinalSpell(CString spell) const;
    int IsSpellRemoved(CString spell) const;
    // The decimal cell of CLASS_SPELL_ABILITIES at (column, row); the default value's number
    // outside the table.
    int GetSpellAbilityValue(int row, int column) const;
    // The statistic, value (both with the base their text gives: "0x10" 16, "010" 8) and the
    // decimal relation code of a spell-protection type; the default value's number outside the
    // table or beyond its columns.
    int GetSpellProtectionStat(int type) const;
    int GetSpellProtectionValue(int type) const;
    int GetSpellProtectionRelation(int type) const;
    // The VALUE cell of STAT_VALUES at the name, 0 without a number.
    float GetStatValue(CString name) const;
    // The name of the statistic id in STATS; empty when the list lacks it.
    CString GetStatName(int id) const;
    // Relation codes, compared unsigned: 0 <=, 1 =, 2 <, 3 >, 4 >=, 5 !=, 6 lhs's bits all in
    // rhs, 7 rhs's bits all in lhs, 8 a shared bit, 9 no shared bit, 10 lhs has a bit rhs lacks,
    // 11 rhs has a bit lhs lacks. 0 for every other code.
    static int Compare(unsigned int lhs, unsigned int rhs, int relation);
    // Non-zero when row's condition of SPELL_PROTECTIONS holds for the target: always for a
    // null target; caster may be null; value stands in for a table value of -1. Reads only.
    int IsProtectedFromSpell(int row, CGameSprite* target, CGameSprite* caster, int value) const;
    // The last row of SEVEN_EYES (walking up) whose spell state the creature has and one of
    // whose patterns matches the effect, or -1. message takes the string reference of every
    // row visited.
    int SevenEyesImmunity(CGameSprite* creature, unsigned int opcode, unsigned int parameter2, const CString& source,
                          int& message) const;
    // The spell state a row of SEVEN_EYES gives (its first column as a decimal number; the
    // table's default value, read so, outside it).
    int SevenEyesState(int row) const;
    // The string reference EFFECT_TEXT gives an opcode's effect (column STRREF_STR, the row named
    // by the opcode in decimal; the table's default cell for a missing row); -1 for none and for
    // a cell that holds no decimal number.
    int32_t GetEffectText(int32_t opcode) const;

    // Companion files, expansion tables and start equipment (cruletables_companions.cpp). The
    // expansion variants ("25" columns and tables) answer while the game's expansion flag
    // (CVanGame::m_bExpansionCampaign) is set; without a game the plain ones answer.
    static const CString AI_SCRIPT;
    // The start-equipment column that every class reads.
    static constexpr int START_EQUIPMENT_ALL_CLASSES = 53;
    // The slots the rows of START_EQUIPMENT25 fill; -1: the inventory.
    static constexpr int START_EQUIPMENT_SLOT_ROWS = 20;
    static const int16_t START_EQUIPMENT_SLOTS[START_EQUIPMENT_SLOT_ROWS];
    // The companion's resources by script name (case ignored); the default value when unknown.
    CString GetPostDialogFile(const CString& name) const;
    CString GetJoinDialogFile(const CString& name) const;
    CString GetDreamFile(const CString& name) const;
    CString GetBanterDialogFile(const CString& name) const;
    // The companion level chart in force.
    const C2DArray* GetNPCChart() const;
    // The string reference of hint n (decimal cell (0, n)) and the row count less one.
    int GetLoadingHint(int hint) const;
    int GetNumLoadingHints() const;
    // The summoning table of slot n; MONSTER_SUMMON_1 for a slot the list or the loaded tables lack.
    const C2DArray* GetSummoningTable(int table) const;
    // Replaces a random-treasure name (case-sensitive, the last matching row) by one of its
    // row's items, chosen with rand(); other names stay as they are.
    void GetRandomItem(CString& name) const;
    // The party AI script of the creature's script name.
    CString GetDefaultScript(CGameSprite* creature) const;
    // Gives the creature the expansion start equipment of its class's column (or of every
    // class's with allClasses): each cell "NAME" or "NAME,count" whose item exists becomes an
    // identified item of that many uses, put into its row's slot when that is empty, else
    // placed in the creature's inventory (PlaceItem).
    void Add25StartEquipment(CGameSprite* creature, int allClasses) const;

    // Table names.
    // Resource names of the members, in the members' order.
    static const CString REACTION_MOD_CHARISMA;
    static const CString REACTION_MOD_REPUTATION;
    static const CString REPUTATION_MOD;
    static const CString NO_DECODE_LIST;
    static const CString PROFICIENCY_SLOTS;
    static const CString PROFICIENCY_SLOTS_MAX;
    static const CString SKILL_POINTS_RACE;
    static const CString SKILL_POINTS_DEX;
    static const CString SKILL_POINTS_BARD;
    static const CString SKILL_POINTS_RANGER;
    static const CString SKILL_POINTS_SHAMAN;
    static const CString ABILITY_RACE_REQ;
    static const CString ABILITY_RACE_ADJ;
    static const CString ABILITY_CLASS_REQ;
    static const CString ABILITY_CLASS_MOD;
    static const CString ABILITY_DUALCLASS_SRC_REQ;
    static const CString ABILITY_DUALCLASS_DST_REQ;
    static const CString SAVE_PRIEST;
    static const CString SAVE_WARRIOR;
    static const CString SAVE_WIZARD;
    static const CString SAVE_ROGUE;
    static const CString SAVE_DWARF_HALFLING;
    static const CString SAVE_GNOME;
    static const CString SAVE_MONK;
    static const CString HP_CLASS;
    static const CString HP_CON_BONUS;
    static const CString STARTING_GOLD;
    static const CString THAC0;
    static const CString MAX_SPELLS_PRIEST;
    static const CString MAX_SPELLS_PRIEST_PALADIN;
    static const CString MAX_SPELLS_PRIEST_RANGER;
    static const CString MAX_SPELLS_MAGE;
    static const CString MAX_SPELLS_MAGE_BARD;
    static const CString MAX_SPELLS_MAGE_SORCERER;
    static const CString MAX_SPELLS_MAGE_DRAGON_DISCIPLE;
    static const CString MAX_SPELLS_SHAMAN;
    static const CString MAX_SPELLS_PRIEST_WIS_BONUS;
    static const CString MAX_SPELLS_PRIEST_DRUID;
    static const CString KNOWN_SPELLS_SORCERER;
    static const CString KNOWN_SPELLS_SHAMAN;
    static const CString BACKSTAB_MULTIPLIER;
    static const CString SNEAK_ATTACK;
    static const CString CRIPPLING_STRIKE;
    static const CString EXPERIENCE_LEVELS;
    static const CString LAY_ON_HANDS_AMOUNT;
    static const CString INSTANT_ACTIONS;
    static const CString ALLOW_WHILE_SLEEPING_ACTIONS;
    static const CString MONSTER_SUMMON_1;
    static const CString MONSTER_SUMMON_2;
    static const CString MONSTER_SUMMON_3;
    static const CString ANIMAL_SUMMON_1;
    static const CString ANIMAL_SUMMON_2;
    static const CString STRENGTH_MODIFIERS;
    static const CString STRENGTH_EXTRA_MODIFIERS;
    static const CString INTOXICATION_MODIFIERS;
    static const CString FATIGUE_MODIFIERS;
    static const CString EFFECT_TEXT;
    static const CString PLAYER_INTERACTION;
    static const CString NUM_SPELLS;
    static const CString TOOLTIPS;
    static const CString START_AREA_FILE;
    static const CString START_POS_FILE;
    static const CString SPARKLE_COLOR_FILE;
    static const CString MONTHS;
    static const CString YEARS;
    static const CString DEXTERITY_MODIFIERS;
    static const CString POST_DIALOG;
    static const CString CHARACTER_SOUNDS;
    static const CString RANDOM_EQUIPMENT;
    static const CString RANDOM_TREASURE;
    static const CString RANDOM_TREASURE_KSR;
    static const CString RANDOM_MAGIC;
    static const CString RANDOM_SCROLL;
    static const CString RANDOM_WEAPON;
    static const CString INTERACTION_DIALOG;
    static const CString INTELLIGENCE_MODIFIERS;
    static const CString DONATE_RUMOR;
    static const CString AREA_LINKAGE_CACHING;
    static const CString AREA_LINKAGE_CACHINGSINGLE;
    static const CString CACHE_VALIDATION;
    static const CString SCRIPT_DESCRIPTION;
    static const CString CHARACTER_STATE_DESCRIPTION;
    static const CString MASTER_AREA;
    static const CString MOVIE_DESCRIPTION;
    static const CString SPELL_DESCRIPTION;
    static const CString BOUNTY_CHANCE;
    static const CString NPC_LEVEL;
    static const CString NPC_LEVEL25;
    static const CString DEATH_SOUNDS;
    static const CString ALIGNMENT;
    static const CString REPUTATION_STORE_MOD;
    static const CString REPUTATION_START;
    static const CString XP_CAP;
    static const CString WEAPON_SPECIALIZATION;
    static const CString WEAPON_ATTACKS;
    static const CString LORE;
    static const CString LORE_BONUS;
    static const CString CHARISMA_STORE_MOD;
    static const CString RAISE_DEAD_COST;
    static const CString HAPPINESS;
    static const CString REPUTATION_DESCRIPTION;
    static const CString PORTRAIT_REPLACEMENT;
    static const CString INTOXICATION;
    static const CString CUSTOM_SOUND;
    static const CString EXCLUSIVE_ITEMS;
    static const CString CHASE_ACTIONS;
    static const CString VEF_PROJECTILES;
    static const CString PROJECTILES;
    static const CString CONTINGENCY_CONDITIONS;
    static const CString CONTINGENCY_TARGETS;
    static const CString ABILITIES_START;
    static const CString WEAPON_PROFICIENCIES;
    static const CString CLASS_ABILITIES_FIGHTER_TRUE;
    static const CString CLASS_ABILITIES_FIGHTER_BERSERKER;
    static const CString CLASS_ABILITIES_FIGHTER_WIZARDSLAYER;
    static const CString CLASS_ABILITIES_FIGHTER_KENSAI;
    static const CString CLASS_ABILITIES_PALADIN_TRUE;
    static const CString CLASS_ABILITIES_PALADIN_CAVALIER;
    static const CString CLASS_ABILITIES_PALADIN_INQUISITOR;
    static const CString CLASS_ABILITIES_PALADIN_UNDEADHUNTER;
    static const CString CLASS_ABILITIES_PALADIN_FALLEN;
    static const CString CLASS_ABILITIES_RANGER_TRUE;
    static const CString CLASS_ABILITIES_RANGER_FERALAN;
    static const CString CLASS_ABILITIES_RANGER_STALKER;
    static const CString CLASS_ABILITIES_RANGER_BEASTMASTER;
    static const CString CLASS_ABILITIES_RANGER_FALLEN;
    static const CString CLASS_ABILITIES_THIEF_TRUE;
    static const CString CLASS_ABILITIES_THIEF_ASSASSIN;
    static const CString CLASS_ABILITIES_THIEF_BOUNTYHUNTER;
    static const CString CLASS_ABILITIES_THIEF_SWASHBUCKLER;
    static const CString CLASS_ABILITIES_BARD_TRUE;
    static const CString CLASS_ABILITIES_BARD_BLADE;
    static const CString CLASS_ABILITIES_BARD_JESTER;
    static const CString CLASS_ABILITIES_BARD_SKALD;
    static const CString CLASS_ABILITIES_DRUID_TRUE;
    static const CString CLASS_ABILITIES_SHAMAN_TRUE;
    static const CString CLASS_ABILITIES_DRUID_TOTEMICDRUID;
    static const CString CLASS_ABILITIES_DRUID_SHAPESHIFTER;
    static const CString CLASS_ABILITIES_DRUID_BEASTFRIEND;
    static const CString CLASS_ABILITIES_CLERIC_TRUE;
    static const CString CLASS_ABILITIES_CLERIC_VORNE;
    static const CString CLASS_ABILITIES_CLERIC_VOSK;
    static const CString CLASS_ABILITIES_CLERIC_MERIVANTH;
    static const CString CLASS_ABILITIES_MAGE_TRUE;
    static const CString CLASS_ABILITIES_MAGE_ABJURER;
    static const CString CLASS_ABILITIES_MAGE_NECROMANCER;
    static const CString CLASS_ABILITIES_MAGE_TRANSMUTER;
    static const CString CLASS_ABILITIES_MAGE_DIVINER;
    static const CString CLASS_ABILITIES_MAGE_CONJURER;
    static const CString CLASS_ABILITIES_MAGE_INVOKER;
    static const CString CLASS_ABILITIES_MAGE_ILLUSIONIST;
    static const CString CLASS_ABILITIES_MAGE_ENCHANTER;
    static const CString CLASS_ABILITIES_MONK;
    static const CString CLASS_ABILITIES_MONK_DARK_MOON;
    static const CString CLASS_ABILITIES_MONK_SUN_SOUL;
    static const CString CLASS_ABILITIES_BARBARIAN;
    static const CString AUTOMATIC_SPELL_PICKER;
    static const CString AUTOMATIC_SPELL_PICKER_SHAMAN;
    static const CString DUAL_CLASS_ALLOWED;
    static const CString RANDOM_COLORS;
    static const CString SPAWN_GROUP;
    static const CString ITEM_ANIMATION;
    static const CString RANGER_HATED_RACE;
    static const CString XP_BONUS;
    static const CString CLEAN_AIR;
    static const CString SPLASH_SCREENS;
    static const CString LEVEL_MOD_WILD_MAGE;
    static const CString KIT_TABLE;
    static const CString KIT_LIST;
    static const CString SOUND_ENVIRONMENT_RESREFS;
    static const CString SOUND_ENVIRONMENT_ENVIRONMENTS;
    static const CString ITEM_DIALOG;
    static const CString LOADING_HINTS;
    static const CString SCHOOL_MSG;
    static const CString SECTYPE_MSG;
    static const CString CONTINGENCY_EXCEPTIONS;
    static const CString CLASS_LEVELUP_ABBREVIATIONS;
    static const CString NUM_LEVELUP_ABILITIES;
    static const CString XPLIST;
    static const CString TRACKING;
    static const CString MOVIE_SOUND_OVERRIDE;
    static const CString START_EQUIPMENT25;
    static const CString WISH;
    static const CString ENTRIES;
    static const CString LOADING_HINTS25;
    static const CString STARTING_WEAPON;
    static const CString FAMILIARS;
    static const CString THIEFSKILLS;
    static const CString THIEFSCALE;
    static const CString CLASSTHAC0;
    static const CString CLASSSKILL;
    static const CString ZKR_START_PARTY;
    static const CString EXTRA_ANIMATIONS;
    static const CString EXTRA_ANIMATION_SPEEDS;
    static const CString WILDMAGIC;
    static const CString ITEM_TYPE;
    static const CString RACE_THAC0;
    static const CString CLASS_COLOURS;
    static const CString RACE_COLOURS;
    static const CString SLOT_STEAL;
    static const CString WEAPON_SLOTS;
    static const CString ITEM_USE;
    static const CString RACE_TEXT;
    static const CString TOKEN_TEXT;
    static const CString CLASS_TEXT;
    static const CString TRAP_LIMIT;
    static const CString SUMMON_LIMIT;
    static const CString WEAPON_STYLE_BONUS;
    static const CString BANTER_TIMINGS;
    static const CString CLASS_RACE_RESTRICTIONS;
    static const CString MAGE_RACE_RESTRICTIONS;
    static const CString CLASS_WEAPON_SPECIALIZATION_BONUSES;
    static const CString MONK_FIST_STATS;
    static const CString SPELLS_TO_HIDE;
    static const CString SPELL_PROTECTIONS;
    static const CString CLASS_SPELL_ABILITIES;
    static const CString SUMMONING_TABLES;
    static const CString SEVEN_EYES;
    static const CString SPECIAL_ITEMS;
    static const CString RACE_FEATURES;
    static const CString AREA_CREATURE_NODES;
    static const CString FOG_AREA_SETTINGS;
    static const CString FOG_POINT_SETTINGS;
    static const CString CAMPAIGN;
    static const CString PARTYAI;
    static const CString CONTAINER_ICONS;
    static const CString FALLEN;
    static const CString ACHIEVEMENTS;
    static const CString STAT_VALUES;
    static const CString STATS;
    static const CString SAVENAME;
    // Tables read only while the registry is built.
    static const CString PICKPOCKET_SETTINGS;
    static const CString CONCENTRATION_SETTINGS;
    static const CString DAMAGETYPES;
    static const CString SPEECH;

    // Column and row keys, by family.
    // Classes
    static const CString MAGE;
    static const CString FIGHTER;
    static const CString CLERIC;
    static const CString THIEF;
    static const CString BARD;
    static const CString PALADIN;
    static const CString DRUID;
    static const CString RANGER;
    static const CString FIGHTER_MAGE;
    static const CString FIGHTER_CLERIC;
    static const CString FIGHTER_THIEF;
    static const CString FIGHTER_MAGE_THIEF;
    static const CString MAGE_THIEF;
    static const CString CLERIC_MAGE;
    static const CString CLERIC_THIEF;
    static const CString FIGHTER_DRUID;
    static const CString FIGHTER_MAGE_CLERIC;
    static const CString CLERIC_RANGER;
    static const CString SORCERER;
    static const CString MONK;
    static const CString BARBARIAN;
    static const CString SHAMAN;
    // Mage schools
    static const CString ABJURER;
    static const CString CONJURER;
    static const CString DIVINER;
    static const CString ENCHANTER;
    static const CString ILLUSIONIST;
    static const CString INVOKER;
    static const CString NECROMANCER;
    static const CString TRANSMUTER;
    static const CString WILDMAGE;
    // Kits
    static const CString BERSERKER;
    static const CString WIZARD_SLAYER;
    static const CString KENSAI;
    static const CString CAVALIER;
    static const CString INQUISITOR;
    static const CString UNDEAD_HUNTER;
    static const CString FERALAN;
    static const CString STALKER;
    static const CString BEASTMASTER;
    static const CString ASSASIN;
    static const CString BOUNTY_HUNTER;
    static const CString SWASHBUCKLER;
    static const CString BLADE;
    static const CString JESTER;
    static const CString SKALD;
    static const CString TOTEMIC_DRUID;
    static const CString SHAPESHIFTER;
    static const CString BEAST_FRIEND;
    static const CString VORNE;
    static const CString VOSK;
    static const CString MERIVANTH;
    // Class groups
    static const CString WARRIOR;
    static const CString WIZARD;
    static const CString PRIEST;
    static const CString ROGUE;
    // Races
    static const CString HUMAN;
    static const CString DWARF;
    static const CString GNOME;
    static const CString ELF;
    static const CString HALF_ELF;
    static const CString HALFLING;
    static const CString HALFORC;
    // Alignments
    static const CString LAWFUL_GOOD;
    static const CString LAWFUL_NEUTRAL;
    static const CString LAWFUL_EVIL;
    static const CString NEUTRAL_GOOD;
    static const CString NEUTRAL;
    static const CString NEUTRAL_EVIL;
    static const CString CHAOTIC_GOOD;
    static const CString CHAOTIC_NEUTRAL;
    static const CString CHAOTIC_EVIL;
    // Levels
    static const CString FIRST_LEVEL;
    static const CString RATE;
    static const CString CHANGE_LEVEL;
    static const CString NEW_RATE;
    static const CString OTHER_LEVELS;
    // Thief skills
    static const CString PICK_POCKETS;
    static const CString OPEN_LOCKS;
    static const CString FIND_TRAPS;
    static const CString MOVE_SILENTLY;
    static const CString HIDE_IN_SHADOWS;
    static const CString DETECT_ILLUSION;
    static const CString SET_TRAPS;
    // Abilities
    static const CString MIN_STR;
    static const CString MIN_DEX;
    static const CString MIN_CON;
    static const CString MIN_INT;
    static const CString MIN_WIS;
    static const CString MIN_CHR;
    static const CString MAX_STR;
    static const CString MAX_DEX;
    static const CString MAX_CON;
    static const CString MAX_INTELLIGENCE;
    static const CString MAX_WIS;
    static const CString MAX_CHR;
    static const CString MOD_STR;
    static const CString MOD_DEX;
    static const CString MOD_CON;
    static const CString MOD_INT;
    static const CString MOD_WIS;
    static const CString MOD_CHR;
    // Saving throws
    static const CString DEATH;
    static const CString WANDS;
    static const CString POLY;
    static const CString BREATH;
    static const CString SPELL;
    // Dice
    static const CString SIDES;
    static const CString ROLLS;
    static const CString MODIFIER;
    static const CString OTHER;
    static const CString MIN_ROLL;
    static const CString MULTIPLIER;
    // Effect text
    static const CString EFFECT_NAME;
    static const CString STRREF_STR;
    // Start
    static const CString START_AREA;
    static const CString START_XPOS;
    static const CString START_YPOS;
    static const CString START_AREA_TUTORIAL;
    static const CString START_XPOS_TUTORIAL;
    static const CString START_YPOS_TUTORIAL;
    static const CString START_AREA_MP;
    static const CString START_XPOS_MP;
    static const CString START_YPOS_MP;
    static const CString START_XP;
    static const CString START_XP_CAP;
    static const CString START_MP_XP;
    static const CString START_MP_XP_CAP;
    static const CString VALUE;
    // Chapters
    static const CString SWITCH;
    static const CString DEFAULT;
    static const CString RACE;
    static const CString CLASS;
    static const CString REPUTATION;
    static const CString NONE;
    static const CString GOOD_REPUTATION;
    static const CString BAD_REPUTATION;
    static const CString GOOD_POWER;
    static const CString BAD_POWER;
    static const CString SONG;
    static const CString OVERRIDE;
    static const CString SOUND_OVERRIDE;
    // Interaction kinds
    static const CString PLAYERINTERACTION_INSULT;
    static const CString PLAYERINTERACTION_COMPLIMENT;
    static const CString PLAYERINTERACTION_SPECIAL;
    static const CString PLAYERINTERACTION_EXTERNALFILE;
    // Calendar
    static const CString DAYS;
    static const CString NAME;
    static const CString STARTTIME;
    static const CString STARTYEAR;
    static const CString NORMALDAYMONTHFORMAT;
    static const CString SPECIALDAYMONTHFORMAT;
    // Joinable characters
    static const CString POST_DIALOG_FILE;
    static const CString JOIN_DIALOG_FILE;
    static const CString DREAM_SCRIPT_FILE;
    static const CString MALE;
    static const CString FEMALE;
    static const CString POST_DIALOG_FILE25;
    static const CString JOIN_DIALOG_FILE25;
    static const CString DREAM_SCRIPT_FILE25;
    static const CString INTERACTION_FILE;
    static const CString INTERACTION_FILE25;
    // Tokens and descriptions
    static const CString TOKEN_CLASS;
    static const CString TOKEN_LEVEL;
    static const CString TOKEN_EXPERIENCE;
    static const CString TOKEN_NEXTLEVEL;
    static const CString TOKEN_SCRIPT;
    static const CString TITLE;
    static const CString CUSTOM;
    static const CString DESCRIPTION;
    static const CString DEATH_SOUND_ENABLED;
    static const CString TOKEN_MAGESCHOOL;
    static const CString TOKEN_FIGHTERTYPE;
    static const CString TOKEN_DOTS1;
    static const CString TOKEN_DOTS2;
    static const CString TOKEN_DOTS3;
    static const CString TOKEN_DOTS4;
    static const CString TOKEN_DOTS5;
    // Items, sounds and others
    static const CString ITEM_SEQUENCE;
    static const CString SOUNDREF_ENVIRONMENT;
    static const CString SOUNDREF_VOLUME;
    static const CString SOUNDREF_DECAY;
    static const CString SOUNDREF_DAMPING;
    static const CString SOUNDREF_REVERB_LEVEL;
    static const CString ITEM_DIALOG_LABEL;
    static const CString ITEM_DIALOG_FILE;
    static const CString ITEM_USE_ITEM;
    static const CString ITEM_USE_USER;
    static const CString ITEM_USE_STRREF;
    static const CString ITEM_USE_FLAG;
    static const CString ITEM_USE_USERNAME;
    static const CString LEVELUP_ALIGN_ALL_GOOD;
    static const CString LEVELUP_ALIGN_ALL_EVIL;
    static const CString TRACKING_OVERRIDE;
    // What the tracking table says of an area (its row, column STRREF): true with the string
    // reference in text when it speaks, verbatim set for an "O_<n>" cell (string n shown as it
    // is) and clear for a plain number (string n as the tracking line's <CREATURE>). False for
    // -1, a cell that is no number, and an area without a row.
    static bool ReadTrackingText(const C2DArray& table, const CString& area, int32_t& text, bool& verbatim);
    static const CString CLASS_LEVELUP_PREFIX;

    // Game time spans in ticks: 8 and 4 game hours.
    static const int32_t TIME_RESTING;
    static const int32_t TIME_TRAVELLING;

    // Column and row positions.
    static constexpr int16_t CONCENTRATION_MODE = 0;

    static constexpr int16_t PPOPTION_TURN_HOSTILE = 0;
    static constexpr int16_t PPOPTION_REPORT_FAILURE = 1;
    static constexpr int16_t PPOPTION_BREAK_INVISIBILITY = 2;

    static constexpr int16_t SAVENAME_COLUMN_SLOTNAME = 0;
    static constexpr int16_t SAVENAME_COLUMN_START = 1;
    static constexpr int16_t SAVENAME_COLUMN_COUNT = 2;

    static constexpr int16_t CONTAINER_COLUMN_SOUND = 0;
    static constexpr int16_t CONTAINER_COLUMN_BAM = 1;
    static constexpr int16_t CONTAINER_COLUMN_CLOSE = 2;

    static constexpr int16_t CLASS_SPELL_COLUMN_DEX = 0;
    static constexpr int16_t CLASS_SPELL_COLUMN_STR = 1;

    static constexpr int16_t TOKEN_TEXT_STRING = 0;
    static constexpr int16_t TOKEN_TEXT_PRO = 1;
    static constexpr int16_t TOKEN_TEXT_STAT = 2;
    static constexpr int16_t TOKEN_TEXT_VALUE = 3;
    static constexpr int16_t TOKEN_TEXT_EQUALITY = 4;
    static constexpr int16_t TOKEN_TEXT_STRINGT = 5;
    static constexpr int16_t TOKEN_TEXT_STRINGF = 6;

    static constexpr int16_t CLASS_TEXT_CLASSID = 0;
    static constexpr int16_t CLASS_TEXT_KITID = 1;
    static constexpr int16_t CLASS_TEXT_NAME = 2;
    static constexpr int16_t CLASS_TEXT_DESC = 3;
    static constexpr int16_t CLASS_TEXT_UPPER = 4;
    static constexpr int16_t CLASS_TEXT_BIOGRAPHY = 5;
    static constexpr int16_t CLASS_TEXT_FALLEN = 6;
    static constexpr int16_t CLASS_TEXT_BRIEF_DESCRIPTION = 7;
    static constexpr int16_t CLASS_TEXT_FALLEN_NOTICE = 8;

    static constexpr int16_t RACE_TEXT_ID = 0;
    static constexpr int16_t RACE_TEXT_NAME = 1;
    static constexpr int16_t RACE_TEXT_DESC = 2;
    static constexpr int16_t RACE_TEXT_UPPER = 3;
    static constexpr int16_t RACE_TEXT_KITIDS = 4;

    static constexpr int16_t POCKET_AREA = 0;
    static constexpr int16_t POCKET_X = 1;
    static constexpr int16_t POCKET_Y = 2;

    static constexpr int16_t LEVELUP_ABILITY = 0;
    static constexpr int16_t LEVELUP_ICON = 1;
    static constexpr int16_t LEVELUP_STRREF = 2;
    static constexpr int16_t LEVELUP_MINLEVEL = 3;
    static constexpr int16_t LEVELUP_MAXLEVEL = 4;
    static constexpr int16_t LEVELUP_NUMALLOWED = 5;
    static constexpr int16_t LEVELUP_PREREQ = 6;
    static constexpr int16_t LEVELUP_EXCLUDEDBY = 7;
    static constexpr int16_t LEVELUP_ALIGNMENT = 8;

    static constexpr int16_t KITLIST_ROWNAME = 0;
    static constexpr int16_t KITLIST_LOWER = 1;
    static constexpr int16_t KITLIST_MIXED = 2;
    static constexpr int16_t KITLIST_HELP = 3;
    static constexpr int16_t KITLIST_ABILITIES = 4;
    static constexpr int16_t KITLIST_PROFICIENCY = 5;
    static constexpr int16_t KITLIST_UNUSABLE = 6;
    static constexpr int16_t KITLIST_CLASS = 7;
    static constexpr int16_t KITLIST_KITIDS = 8;
    // A kit list cell (KITLIST_UNUSABLE, KITLIST_KITIDS) of the kit list row, read as
    // hexadecimal: the table's default value for a row or column outside the table (a row past
    // the signed 32-bit range included), 0 for a cell that holds no hexadecimal number.
    static uint32_t GetKitListValue(const C2DArray& kits, uint32_t row, int16_t column);
    // The wild mage's level change: the cell at row (the caster level - 1) and column (the level
    // roll) of a table shaped as "LVLModWM", read as a decimal number into variation. The
    // table's default value stands for a row or column outside it. False, variation untouched,
    // when the cell holds no number.
    static bool ReadWildMageLevelChange(const C2DArray& table, int row, int column, int32_t& variation);
    // The sequence an item's use plays: the cell of column ITEM_SEQUENCE at the item's row of a
    // table shaped as "ITEMANIM", whose first character's code is the sequence. False when the
    // cell is the table's default value (no row, no column, or the default written out) or empty.
    static bool ReadItemUseSequence(const C2DArray& table, const CString& item, uint8_t& sequence);

    static constexpr int16_t PICKXPBONUS = 0;
    static constexpr int16_t DISARMXPBONUS = 1;
    static constexpr int16_t LEARNXPBONUS = 2;

    static constexpr int16_t RANGER_HATED_RACE_STRREF = 0;
    static constexpr int16_t RANGER_HATED_RACE_IDS = 1;
    static constexpr int16_t RANGER_HATED_RACE_HELP = 2;

    static constexpr int16_t SPELL_PICKER_LVL1 = 0;
    static constexpr int16_t SPELL_PICKER_LVL2 = 1;
    static constexpr int16_t SPELL_PICKER_LVL3 = 2;
    static constexpr int16_t SPELL_PICKER_LVL4 = 3;
    static constexpr int16_t SPELL_PICKER_LVL5 = 4;
    static constexpr int16_t SPELL_PICKER_LVL6 = 5;
    static constexpr int16_t SPELL_PICKER_LVL7 = 6;
    static constexpr int16_t SPELL_PICKER_LVL8 = 7;
    static constexpr int16_t SPELL_PICKER_LVL9 = 8;

    static constexpr int16_t WEAPON_PROF_ID = 0;
    static constexpr int16_t WEAPON_PROF_NAME = 1;
    static constexpr int16_t WEAPON_PROF_DESCRIPTION = 2;

    static constexpr int16_t WEAPON_PROF_MAGE = 3;
    static constexpr int16_t WEAPON_PROF_FIGHTER = 4;
    static constexpr int16_t WEAPON_PROF_CLERIC = 5;
    static constexpr int16_t WEAPON_PROF_THIEF = 6;
    static constexpr int16_t WEAPON_PROF_BARD = 7;
    static constexpr int16_t WEAPON_PROF_PALADIN = 8;
    static constexpr int16_t WEAPON_PROF_DRUID = 9;
    static constexpr int16_t WEAPON_PROF_RANGER = 10;
    static constexpr int16_t WEAPON_PROF_FIGHTER_MAGE = 11;
    static constexpr int16_t WEAPON_PROF_FIGHTER_CLERIC = 12;
    static constexpr int16_t WEAPON_PROF_FIGHTER_THIEF = 13;
    static constexpr int16_t WEAPON_PROF_FIGHTER_MAGE_THIEF = 14;
    static constexpr int16_t WEAPON_PROF_MAGE_THIEF = 15;
    static constexpr int16_t WEAPON_PROF_CLERIC_MAGE = 16;
    static constexpr int16_t WEAPON_PROF_CLERIC_THIEF = 17;
    static constexpr int16_t WEAPON_PROF_FIGHTER_DRUID = 18;
    static constexpr int16_t WEAPON_PROF_FIGHTER_MAGE_CLERIC = 19;
    static constexpr int16_t WEAPON_PROF_CLERIC_RANGER = 20;
    static constexpr int16_t WEAPON_PROF_ABJURER = 21;
    static constexpr int16_t WEAPON_PROF_CONJURER = 22;
    static constexpr int16_t WEAPON_PROF_DIVINER = 23;
    static constexpr int16_t WEAPON_PROF_ENCHANTER = 24;
    static constexpr int16_t WEAPON_PROF_ILLUSIONIST = 25;
    static constexpr int16_t WEAPON_PROF_INVOKER = 26;
    static constexpr int16_t WEAPON_PROF_NECROMANCER = 27;
    static constexpr int16_t WEAPON_PROF_TRANSMUTER = 28;
    static constexpr int16_t WEAPON_PROF_BERSERKER = 29;
    static constexpr int16_t WEAPON_PROF_WIZARD_SLAYER = 30;
    static constexpr int16_t WEAPON_PROF_KENSAI = 31;
    static constexpr int16_t WEAPON_PROF_CAVALIER = 32;
    static constexpr int16_t WEAPON_PROF_INQUISITOR = 33;
    static constexpr int16_t WEAPON_PROF_UNDEAD_HUNTER = 34;
    static constexpr int16_t WEAPON_PROF_FERALAN = 35;
    static constexpr int16_t WEAPON_PROF_STALKER = 36;
    static constexpr int16_t WEAPON_PROF_BEASTMASTER = 37;
    static constexpr int16_t WEAPON_PROF_ASSASIN = 38;
    static constexpr int16_t WEAPON_PROF_BOUNTY_HUNTER = 39;
    static constexpr int16_t WEAPON_PROF_SWASHBUCKLER = 40;
    static constexpr int16_t WEAPON_PROF_BLADE = 41;
    static constexpr int16_t WEAPON_PROF_JESTER = 42;
    static constexpr int16_t WEAPON_PROF_SKALD = 43;
    static constexpr int16_t WEAPON_PROF_TOTEMIC_DRUID = 44;
    static constexpr int16_t WEAPON_PROF_SHAPESHIFTER = 45;
    static constexpr int16_t WEAPON_PROF_BEAST_FRIEND = 46;
    static constexpr int16_t WEAPON_PROF_VORNE = 47;
    static constexpr int16_t WEAPON_PROF_VOSK = 48;
    static constexpr int16_t WEAPON_PROF_MERIVANTH = 49;
    static constexpr int16_t WEAPON_PROF_MONK = 50;
    static constexpr int16_t WEAPON_PROF_BARBARIAN = 51;
    static constexpr int16_t WEAPON_PROF_WILDMAGE = 52;
    static constexpr int16_t WEAPON_PROF_BLACKGUARD = 53;
    static constexpr int16_t WEAPON_PROF_SHADOWDANCER = 54;
    static constexpr int16_t WEAPON_PROF_DWARVEN_DEFENDER = 55;
    static constexpr int16_t WEAPON_PROF_DRAGON_DISCIPLE = 56;
    static constexpr int16_t WEAPON_PROF_DARK_MOON = 57;
    static constexpr int16_t WEAPON_PROF_SUN_SOUL = 58;
    static constexpr int16_t WEAPON_PROF_SHAMAN = 59;

    static constexpr int32_t NUM_WEAPON_PROFS = 32;

    static constexpr int16_t CONTINGENCY_CONDITION_STRREF = 0;
    static constexpr int16_t CONTINGENCY_CONDITION_DESCRIPTION = 1;
    static constexpr int16_t CONTINGENCY_CONDITION = 2;

    static constexpr int16_t CONTINGENCY_TARGET_STRREF = 0;
    static constexpr int16_t CONTINGENCY_TARGET_DESCRIPTION = 1;
    static constexpr int16_t CONTINGENCY_TARGET = 2;

    static constexpr int16_t SPECIALIZATION_COLUMN_HIT = 0;
    static constexpr int16_t SPECIALIZATION_COLUMN_DAMAGE = 1;

    static constexpr int16_t CON_COLUMN_REGENERATION = 3;
    static constexpr int16_t CON_COLUMN_FATIGUE_BONUS = 4;

    static constexpr int16_t INTELLIGENCE_COLUMN_SPELL_LEARNING = 0;
    static constexpr int16_t INTELLIGENCE_COLUMN_MAX_SPELL_LEVEL = 1;
    static constexpr int16_t INTELLIGENCE_COLUMN_MAX_SPELLS_PER_LEVEL = 2;
    static constexpr int16_t INTELLIGENCE_COLUMN_MAZE_DURATION_DICE_NUM = 3;
    static constexpr int16_t INTELLIGENCE_COLUMN_MAZE_DURATION_DICE_SIZE = 4;

    static constexpr int16_t INTOXICATION_COLUMN_INTOXICATIONRATE = 0;
    static constexpr int16_t INTOXICATION_COLUMN_RECOVERYRATE = 1;
    static constexpr int16_t INTOXICATION_COLUMN_INTOXICATIONCAP = 2;

    static constexpr int16_t DEXTERITY_COLUMN_REACTION = 0;
    static constexpr int16_t DEXTERITY_COLUMN_MISSILE = 1;
    static constexpr int16_t DEXTERITY_COLUMN_AC = 2;

    static constexpr int16_t STRENGTH_COLUMN_TO_HIT = 0;
    static constexpr int16_t STRENGTH_COLUMN_DAMAGE = 1;
    static constexpr int16_t STRENGTH_COLUMN_BEND_BARS_LIFT_GATES = 2;
    static constexpr int16_t STRENGTH_COLUMN_WEIGHT_ALLOWANCE = 3;

    // The members, in declared order.
    C2DArray m_reactionModCharisma;
    C2DArray m_reactionModReputation;
    C2DArray m_reputationMod;
    CAIIdList m_noDecodeList;
    C2DArray m_proficiencySlots;
    C2DArray m_proficiencySlotsMax;
    C2DArray m_skillPointsRace;
    C2DArray m_skillPointsDex;
    C2DArray m_skillPointsBard;
    C2DArray m_skillPointsRanger;
    C2DArray m_skillPointsShaman;
    C2DArray m_abilityRaceReq;
    C2DArray m_abilityRaceAdj;
    C2DArray m_abilityClassReq;
    C2DArray m_abilityClassMod;
    C2DArray m_abilityDualclassSrcReq;
    C2DArray m_abilityDualclassDstReq;
    C2DArray m_savePriest;
    C2DArray m_saveWarrior;
    C2DArray m_saveWizard;
    C2DArray m_saveRogue;
    C2DArray m_saveDwarfHalfling;
    C2DArray m_saveGnome;
    C2DArray m_saveMonk;
    C2DArray m_hpClass;
    C2DArray m_hpConBonus;
    C2DArray m_startingGold;
    C2DArray m_thac0;
    C2DArray m_maxSpellsPriest;
    C2DArray m_maxSpellsPriestPaladin;
    C2DArray m_maxSpellsPriestRanger;
    C2DArray m_maxSpellsMage;
    C2DArray m_maxSpellsMageBard;
    C2DArray m_maxSpellsMageSorcerer;
    C2DArray m_maxSpellsMageDragonDisciple;
    C2DArray m_maxSpellsShaman;
    C2DArray m_maxSpellsPriestWisBonus;
    C2DArray m_maxSpellsPriestDruid;
    C2DArray m_knownSpellsSorcerer;
    C2DArray m_knownSpellsShaman;
    C2DArray m_backstabMultiplier;
    C2DArray m_sneakAttack;
    C2DArray m_cripplingStrike;
    C2DArray m_experienceLevels;
    C2DArray m_layOnHandsAmount;
    CAIIdList m_instantActions;
    CAIIdList m_allowWhileSleepingActions;
    C2DArray m_monsterSummon1;
    C2DArray m_monsterSummon2;
    C2DArray m_monsterSummon3;
    C2DArray m_animalSummon1;
    C2DArray m_animalSummon2;
    C2DArray m_strengthModifiers;
    C2DArray m_strengthExtraModifiers;
    C2DArray m_intoxicationModifiers;
    C2DArray m_fatigueModifiers;
    C2DArray m_effectText;
    C2DArray m_playerInteraction;
    C2DArray m_numSpells;
    C2DArray m_tooltips;
    C2DArray m_startAreaFile;
    C2DArray m_startPosFile;
    C2DArray m_sparkleColorFile;
    C2DArray m_months;
    C2DArray m_years;
    C2DArray m_dexterityModifiers;
    C2DArray m_postDialog;
    C2DArray m_characterSounds;
    C2DArray m_randomEquipment;
    C2DArray m_randomTreasure;
    C2DArray m_randomTreasureKsr;
    C2DArray m_randomMagic;
    C2DArray m_randomScroll;
    C2DArray m_randomWeapon;
    C2DArray m_interactionDialog;
    C2DArray m_intelligenceModifiers;
    C2DArray m_donateRumor;
    C2DArray m_areaLinkageCaching;
    C2DArray m_areaLinkageCachingsingle;
    C2DArray m_cacheValidation;
    C2DArray m_scriptDescription;
    C2DArray m_characterStateDescription;
    C2DArray m_masterArea;
    C2DArray m_movieDescription;
    C2DArray m_spellDescription;
    C2DArray m_bountyChance;
    C2DArray m_npcLevel;
    C2DArray m_npcLevel25;
    C2DArray m_deathSounds;
    C2DArray m_alignment;
    C2DArray m_reputationStoreMod;
    C2DArray m_reputationStart;
    C2DArray m_xpCap;
    C2DArray m_weaponSpecialization;
    C2DArray m_weaponAttacks;
    C2DArray m_lore;
    C2DArray m_loreBonus;
    C2DArray m_charismaStoreMod;
    C2DArray m_raiseDeadCost;
    C2DArray m_happiness;
    C2DArray m_reputationDescription;
    C2DArray m_portraitReplacement;
    C2DArray m_intoxication;
    C2DArray m_customSound;
    C2DArray m_exclusiveItems;
    CAIIdList m_chaseActions;
    CAIIdList m_vefProjectiles;
    CAIIdList m_projectiles;
    C2DArray m_contingencyConditions;
    C2DArray m_contingencyTargets;
    C2DArray m_abilitiesStart;
    C2DArray m_weaponProficiencies;
    C2DArray m_classAbilitiesFighterTrue;
    C2DArray m_classAbilitiesFighterBerserker;
    C2DArray m_classAbilitiesFighterWizardslayer;
    C2DArray m_classAbilitiesFighterKensai;
    C2DArray m_classAbilitiesPaladinTrue;
    C2DArray m_classAbilitiesPaladinCavalier;
    C2DArray m_classAbilitiesPaladinInquisitor;
    C2DArray m_classAbilitiesPaladinUndeadhunter;
    C2DArray m_classAbilitiesPaladinFallen;
    C2DArray m_classAbilitiesRangerTrue;
    C2DArray m_classAbilitiesRangerFeralan;
    C2DArray m_classAbilitiesRangerStalker;
    C2DArray m_classAbilitiesRangerBeastmaster;
    C2DArray m_classAbilitiesRangerFallen;
    C2DArray m_classAbilitiesThiefTrue;
    C2DArray m_classAbilitiesThiefAssassin;
    C2DArray m_classAbilitiesThiefBountyhunter;
    C2DArray m_classAbilitiesThiefSwashbuckler;
    C2DArray m_classAbilitiesBardTrue;
    C2DArray m_classAbilitiesBardBlade;
    C2DArray m_classAbilitiesBardJester;
    C2DArray m_classAbilitiesBardSkald;
    C2DArray m_classAbilitiesDruidTrue;
    C2DArray m_classAbilitiesShamanTrue;
    C2DArray m_classAbilitiesDruidTotemicdruid;
    C2DArray m_classAbilitiesDruidShapeshifter;
    C2DArray m_classAbilitiesDruidBeastfriend;
    C2DArray m_classAbilitiesClericTrue;
    C2DArray m_classAbilitiesClericVorne;
    C2DArray m_classAbilitiesClericVosk;
    C2DArray m_classAbilitiesClericMerivanth;
    C2DArray m_classAbilitiesMageTrue;
    C2DArray m_classAbilitiesMageAbjurer;
    C2DArray m_classAbilitiesMageNecromancer;
    C2DArray m_classAbilitiesMageTransmuter;
    C2DArray m_classAbilitiesMageDiviner;
    C2DArray m_classAbilitiesMageConjurer;
    C2DArray m_classAbilitiesMageInvoker;
    C2DArray m_classAbilitiesMageIllusionist;
    C2DArray m_classAbilitiesMageEnchanter;
    C2DArray m_classAbilitiesMonk;
    C2DArray m_classAbilitiesMonkDarkMoon;
    C2DArray m_classAbilitiesMonkSunSoul;
    C2DArray m_classAbilitiesBarbarian;
    C2DArray m_automaticSpellPicker;
    C2DArray m_automaticSpellPickerShaman;
    C2DArray m_dualClassAllowed;
    C2DArray m_randomColors;
    C2DArray m_spawnGroup;
    C2DArray m_itemAnimation;
    C2DArray m_rangerHatedRace;
    C2DArray m_xpBonus;
    C2DArray m_cleanAir;
    C2DArray m_splashScreens;
    C2DArray m_levelModWildMage;
    C2DArray m_kitTable;
    C2DArray m_kitList;
    // Owned: slot r - 1 holds the ability table of the kit in row r of the kit list (rows 1 to
    // 256); null where no row filled it.
    C2DArray* m_kitAbilityTables[KIT_ABILITY_TABLE_SLOTS];
    C2DArray m_soundEnvironmentResrefs;
    C2DArray m_soundEnvironmentEnvironments;
    C2DArray m_itemDialog;
    C2DArray m_loadingHints;
    C2DArray m_schoolMsg;
    C2DArray m_sectypeMsg;
    C2DArray m_contingencyExceptions;
    C2DArray m_classLevelupAbbreviations;
    C2DArray m_numLevelupAbilities;
    C2DArray m_xplist;
    C2DArray m_tracking;
    C2DArray m_movieSoundOverride;
    C2DArray m_startEquipment25;
    C2DArray m_wish;
    C2DArray m_entries;
    C2DArray m_loadingHints25;
    C2DArray m_startingWeapon;
    C2DArray m_familiars;
    C2DArray m_thiefskills;
    C2DArray m_thiefscale;
    C2DArray m_classthac0;
    C2DArray m_classskill;
    C2DArray m_zkrStartParty;
    C2DArray m_extraAnimations;
    C2DArray m_extraAnimationSpeeds;
    C2DArray m_wildmagic;
    C2DArray m_itemType;
    C2DArray m_raceThac0;
    C2DArray m_classColours;
    C2DArray m_raceColours;
    C2DArray m_slotSteal;
    C2DArray m_weaponSlots;
    C2DArray m_itemUse;
    C2DArray m_raceText;
    C2DArray m_tokenText;
    C2DArray m_classText;
    C2DArray m_trapLimit;
    C2DArray m_summonLimit;
    C2DArray m_weaponStyleBonus;
    C2DArray m_banterTimings;
    C2DArray m_classRaceRestrictions;
    C2DArray m_mageRaceRestrictions;
    C2DArray m_classWeaponSpecializationBonuses;
    C2DArray m_monkFistStats;
    C2DArray m_spellsToHide;
    C2DArray m_spellProtections;
    C2DArray m_classSpellAbilities;
    C2DArray m_summoningTableNames;
    // Owned: one table per row of the summoning table list as it was at construction, loaded
    // from the name in that row's column 0; null with m_summoningTableCount 0 for an empty list.
    C2DArray* m_summoningTables;
    int32_t m_summoningTableCount;
    C2DArray m_sevenEyes;
    C2DArray m_specialItems;
    C2DArray m_raceFeatures;
    C2DArray m_areaCreatureNodes;
    C2DArray m_fogAreaSettings;
    C2DArray m_fogPointSettings;
    C2DArray m_campaign;
    C2DArray m_partyai;
    C2DArray m_containerIcons;
    C2DArray m_fallen;
    C2DArray m_achievements;
    C2DArray m_statValues;
    CAIIdList m_stats;
    C2DArray m_savename;

    // Values taken from other tables at construction.
    // PPOPTION_ indexed: column 0 of the pick-pocket table's first three rows, cut to 8 bits.
    uint8_t m_pickPocketOptions[PICKPOCKET_OPTION_COUNT];
    // Reads those options from a pick-pocket table; a cell that is no number reads 0.
    static void ReadPickPocketOptions(const C2DArray& table, uint8_t (&options)[PICKPOCKET_OPTION_COUNT]);
    // The concentration mode of a "CONCENTR" table: its first cell as a decimal number (0, every
    // disturbed caster broken off, for a missing table or cell).
    static int32_t ReadConcentrationMode(const C2DArray& table);
    int32_t m_concentrationMode;
    // String reference of each damage type's name.
    int32_t m_damageTypeStrrefs[DAMAGE_TYPE_COUNT];
    // The hit sound of each damage type (column 0); an empty name for none.
    CResRef m_damageTypeSounds[DAMAGE_TYPE_COUNT];
    // The impact and particle animations a damage type's sprite effect takes in place of its own
    // (columns 1 and 2); an empty name where the cell is "*" or no resource name.
    CResRef m_damageTypeImpacts[DAMAGE_TYPE_COUNT];
    CResRef m_damageTypeParticles[DAMAGE_TYPE_COUNT];
    // GetEffectText's reading of a table.
    static int32_t ReadEffectTextStrref(const C2DArray& table, int32_t opcode);
    // The line a dispel by school or secondary type shows ("MSCHOOL", "MSECTYPE"): column 0 of the
    // row by index, read as a decimal number; the default value's outside the table.
    static int32_t ReadRemovalTextStrref(const C2DArray& table, int32_t row);
    // The damage-type rows of the table: each row's hit sound (column 0, an empty name where it
    // is no resource name) and type-name reference (column 3), at most DAMAGE_TYPE_COUNT rows;
    // the rest are left as they are.
    static void ReadDamageTypes(const C2DArray& table, int32_t* strrefs, CResRef* sounds);
    // The impact and particle overrides of the rows (columns 1 and 2), likewise.
    static void ReadDamageTypeOverrides(const C2DArray& table, CResRef* impacts, CResRef* particles);
    // First sound entry and number of entries of each speech kind of a character sound set.
    int32_t m_speechFirst[SPEECH_KIND_COUNT];
    int32_t m_speechCount[SPEECH_KIND_COUNT];

  private:
    // IsProtectedFromSpell at a nesting depth.
    int IsProtectedFromSpell(int row, CGameSprite* target, CGameSprite* caster, int value, int depth) const;
    // The kit list cell of that column and the kit value's row (the value less 0x4000); the
    // default value when the row or column is missing or the value has bit 31 set.
    const CString& GetKitListCell(int column, unsigned int kit) const;
    // Loads the derived tables and values after every member is loaded.
    void LoadDerived();

    CVanGame* m_pGame;
};
