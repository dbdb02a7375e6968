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

#include "core/strcore.h"
#include "rules/c2darray.h"
#include "rules/caiidlist.h"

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
    int32_t m_concentrationMode;
    // String reference of each damage type's name.
    int32_t m_damageTypeStrrefs[DAMAGE_TYPE_COUNT];
    // First sound entry and number of entries of each speech kind of a character sound set.
    int32_t m_speechFirst[SPEECH_KIND_COUNT];
    int32_t m_speechCount[SPEECH_KIND_COUNT];

  private:
    // The kit list cell of that column and the kit value's row (the value less 0x4000); the
    // default value when the row or column is missing or the value has bit 31 set.
    const CString& GetKitListCell(int column, unsigned int kit) const;
    // Loads the derived tables and values after every member is loaded.
    void LoadDerived();

    CVanGame* m_pGame;
};
