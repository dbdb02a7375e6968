// The static constants of CRuleTables: the resource names of its tables, the column and row
// keys, the position constants and the game time spans.
#include "rules/cruletables.h"

#include "game/vangame.h"

// Resource names of the members.
const CString CRuleTables::REACTION_MOD_CHARISMA("RModCHR");
// These strings are built when the program starts, in the order written here. C++ fixes no such
// order between source files, so the initialiser of a static object elsewhere must not rely on
// them.
const CString CRuleTables::REACTION_MOD_REPUTATION("RModRep");
// No resource name in this group is longer than eight characters, hence clipped forms such as this
// one. The text has to match the resource, so the identifier can be renamed freely but the string
// cannot.
const CString CRuleTables::REPUTATION_MOD("Reputati");
// Paired with a member in LIST_MEMBERS, not in TABLE_MEMBERS. The same goes for the action,
// projectile and stat lists further down.
const CString CRuleTables::NO_DECODE_LIST("NoDecode");
const CString CRuleTables::PROFICIENCY_SLOTS("Profs");
const CString CRuleTables::PROFICIENCY_SLOTS_MAX("ProfsMax");
const CString CRuleTables::SKILL_POINTS_RACE("SKillRac");
const CString CRuleTables::SKILL_POINTS_DEX("SkillDex");
const CString CRuleTables::SKILL_POINTS_BARD("SkillBrd");
const CString CRuleTables::SKILL_POINTS_RANGER("SkillRng");
const CString CRuleTables::SKILL_POINTS_SHAMAN("SkillShm");
const CString CRuleTables::ABILITY_RACE_REQ("AbRaceRq");
const CString CRuleTables::ABILITY_RACE_ADJ("AbRaceAd");
const CString CRuleTables::ABILITY_CLASS_REQ("AbClasRq");
const CString CRuleTables::ABILITY_CLASS_MOD("AbClsMod");
const CString CRuleTables::ABILITY_DUALCLASS_SRC_REQ("AbDCScRq");
const CString CRuleTables::ABILITY_DUALCLASS_DST_REQ("AbDCDsRq");
// Used by FindSavingThrow for the cleric, druid and shaman parts. As in the other class save
// tables, the column is the level of the part and the row is the kind of save.
const CString CRuleTables::SAVE_PRIEST("SavePrs");
// The fallback save table: a class part without a case in FindSavingThrow ends here, and paladins
// read it too before their own improvement is taken off.
const CString CRuleTables::SAVE_WARRIOR("SaveWar");
// Shared by mage and sorcerer parts.
const CString CRuleTables::SAVE_WIZARD("SaveWiz");
// Shared by thief and bard parts.
const CString CRuleTables::SAVE_ROGUE("SaveRog");
// Laid out by constitution score, not by level. GetSavingThrow subtracts the cell from the best
// class save, so a positive cell is a better save.
const CString CRuleTables::SAVE_DWARF_HALFLING("SaveCnDH");
// Same layout as the table for dwarves and halflings, but read for gnomes. A creature has one
// race, so at most one of the two is applied.
const CString CRuleTables::SAVE_GNOME("SaveCnG");
const CString CRuleTables::SAVE_MONK("SaveMONK");
// An index table: its TABLE column gives, for a class or kit, the name of a second table with the
// SIDES, ROLLS and MODIFIER of each level. A new entry here therefore also needs a table resource
// with that layout.
const CString CRuleTables::HP_CLASS("HPCLASS");
// Read in two ways. GetHPCONBonus finds its cells by name, but GetConFatigueBonus goes by
// position, so moving a column or starting the rows at a score other than 1 changes the fatigue
// bonus without any failed lookup.
const CString CRuleTables::HP_CON_BONUS("HPCONBon");
const CString CRuleTables::STARTING_GOLD("StrtGold");
// Columns are levels and rows are class strings. Only plain class parts are looked up in it; what
// a kit adds comes from the CLASSTHAC0 table.
const CString CRuleTables::THAC0("THAC0");
const CString CRuleTables::MAX_SPELLS_PRIEST("MxSplPrs");
const CString CRuleTables::MAX_SPELLS_PRIEST_PALADIN("MxSplPal");
const CString CRuleTables::MAX_SPELLS_PRIEST_RANGER("MxSplRan");
const CString CRuleTables::MAX_SPELLS_MAGE("MxSplWiz");
const CString CRuleTables::MAX_SPELLS_MAGE_BARD("MxSplBrd");
const CString CRuleTables::MAX_SPELLS_MAGE_SORCERER("MxSplSRC");
const CString CRuleTables::MAX_SPELLS_MAGE_DRAGON_DISCIPLE("MXSPLDD");
const CString CRuleTables::MAX_SPELLS_SHAMAN("MxSplSHM");
const CString CRuleTables::MAX_SPELLS_PRIEST_WIS_BONUS("MxSplWIS");
const CString CRuleTables::MAX_SPELLS_PRIEST_DRUID("MxSplDru");
const CString CRuleTables::KNOWN_SPELLS_SORCERER("SplSrcKn");
const CString CRuleTables::KNOWN_SPELLS_SHAMAN("SplShmKn");
const CString CRuleTables::BACKSTAB_MULTIPLIER("Backstab");
const CString CRuleTables::SNEAK_ATTACK("SneakAtt");
const CString CRuleTables::CRIPPLING_STRIKE("CrippStr");
const CString CRuleTables::EXPERIENCE_LEVELS("XPLevel");
const CString CRuleTables::LAY_ON_HANDS_AMOUNT("LayHands");
// This and the next name belong to LIST_MEMBERS and carry a 1 as their third value there, as does
// CHASE_ACTIONS.
const CString CRuleTables::INSTANT_ACTIONS("Instant");
const CString CRuleTables::ALLOW_WHILE_SLEEPING_ACTIONS("ACTSLEEP");
// Besides being a table in its own right, this is what GetSummoningTable hands out for an index
// outside the summoning list, so it has to stay loadable even when a campaign lists other tables.
const CString CRuleTables::MONSTER_SUMMON_1("MONSUM01");
const CString CRuleTables::MONSTER_SUMMON_2("MONSUM02");
const CString CRuleTables::MONSTER_SUMMON_3("MONSUM03");
const CString CRuleTables::ANIMAL_SUMMON_1("ANISUM01");
const CString CRuleTables::ANIMAL_SUMMON_2("ANISUM02");
const CString CRuleTables::STRENGTH_MODIFIERS("STRMOD");
const CString CRuleTables::STRENGTH_EXTRA_MODIFIERS("STRMODEX");
const CString CRuleTables::INTOXICATION_MODIFIERS("INTOXMOD");
const CString CRuleTables::FATIGUE_MODIFIERS("FATIGMOD");
const CString CRuleTables::EFFECT_TEXT("EFFTEXT");
const CString CRuleTables::PLAYER_INTERACTION("INTERACT");
const CString CRuleTables::NUM_SPELLS("SPELLS");
const CString CRuleTables::TOOLTIPS("TOOLTIP");
const CString CRuleTables::START_AREA_FILE("STARTARE");
const CString CRuleTables::START_POS_FILE("STARTPOS");
const CString CRuleTables::SPARKLE_COLOR_FILE("SPRKLCLR");
const CString CRuleTables::MONTHS("MONTHS");
const CString CRuleTables::YEARS("YEARS");
const CString CRuleTables::DEXTERITY_MODIFIERS("DEXMOD");
// One table for three lookups: post, join and dream files are separate columns, and each has a
// second column for the expansion. The row is the character's name.
const CString CRuleTables::POST_DIALOG("PDIALOG");
const CString CRuleTables::CHARACTER_SOUNDS("CHARSND");
const CString CRuleTables::RANDOM_EQUIPMENT("RNDEQUIP");
const CString CRuleTables::RANDOM_TREASURE("RNDTREAS");
// Differs from the name above by two letters only. GetRandomItem reads this table, not
// RANDOM_TREASURE, and expects the entries of a row to be packed to the left, since the first
// empty or "*" cell ends the row.
const CString CRuleTables::RANDOM_TREASURE_KSR("RNDTRES");
const CString CRuleTables::RANDOM_MAGIC("RNDMAGIC");
const CString CRuleTables::RANDOM_SCROLL("RNDSCROL");
const CString CRuleTables::RANDOM_WEAPON("RNDWEP");
// Holds the banter files and is separate from POST_DIALOG, so a joinable character who also
// banters needs a row in both tables.
const CString CRuleTables::INTERACTION_DIALOG("INTERDIA");
const CString CRuleTables::INTELLIGENCE_MODIFIERS("INTMOD");
const CString CRuleTables::DONATE_RUMOR("DONARUMR");
const CString CRuleTables::AREA_LINKAGE_CACHING("AREALINK");
// Differs from the name above only in its last letter, while the two fill different members; take
// care not to mix them up when editing.
const CString CRuleTables::AREA_LINKAGE_CACHINGSINGLE("AREALINS");
const CString CRuleTables::CACHE_VALIDATION("CACHVALD");
const CString CRuleTables::SCRIPT_DESCRIPTION("ScrpDesc");
const CString CRuleTables::CHARACTER_STATE_DESCRIPTION("StatDesc");
const CString CRuleTables::MASTER_AREA("MastArea");
const CString CRuleTables::MOVIE_DESCRIPTION("MoviDesc");
const CString CRuleTables::SPELL_DESCRIPTION("SpelDesc");
const CString CRuleTables::BOUNTY_CHANCE("BntyChnc");
const CString CRuleTables::NPC_LEVEL("NPCLevel");
// The expansion's counterpart of NPC_LEVEL. GetNPCChart returns one or the other as a whole, so a
// character missing here is not looked for in the base chart.
const CString CRuleTables::NPC_LEVEL25("NPCLvl25");
const CString CRuleTables::DEATH_SOUNDS("Death");
const CString CRuleTables::ALIGNMENT("Alignmnt");
const CString CRuleTables::REPUTATION_STORE_MOD("REPMODST");
const CString CRuleTables::REPUTATION_START("repstart");
const CString CRuleTables::XP_CAP("xpcap");
const CString CRuleTables::WEAPON_SPECIALIZATION("WSPECIAL");
// Read by position: the column is the level less one and the row is the proficiency level. The
// names of its rows and columns play no part in GetClassAPRBonus, but their order does.
const CString CRuleTables::WEAPON_ATTACKS("WSPATCK");
const CString CRuleTables::LORE("Lore");
const CString CRuleTables::LORE_BONUS("LoreBon");
const CString CRuleTables::CHARISMA_STORE_MOD("CHRMODST");
const CString CRuleTables::RAISE_DEAD_COST("RaisDead");
const CString CRuleTables::HAPPINESS("HAPPY");
const CString CRuleTables::REPUTATION_DESCRIPTION("RepTxt");
const CString CRuleTables::PORTRAIT_REPLACEMENT("Portrait");
const CString CRuleTables::INTOXICATION("IntoxCON");
const CString CRuleTables::CUSTOM_SOUND("CSOUND");
const CString CRuleTables::EXCLUSIVE_ITEMS("itemexcl");
// The third of the action lists in LIST_MEMBERS; the two projectile lists after it carry a 0 there
// instead of a 1.
const CString CRuleTables::CHASE_ACTIONS("CHASE");
const CString CRuleTables::VEF_PROJECTILES("VEFProj");
const CString CRuleTables::PROJECTILES("Projectl");
const CString CRuleTables::CONTINGENCY_CONDITIONS("ContCond");
const CString CRuleTables::CONTINGENCY_TARGETS("ContTarg");
const CString CRuleTables::ABILITIES_START("ABSTART");
const CString CRuleTables::WEAPON_PROFICIENCIES("WeapProf");
// The names that follow share the stem CLAB, then two letters for the class and a two-digit
// number. Each is written out in full and paired with its own member, so a new number needs a
// constant, a member and a row in TABLE_MEMBERS.
const CString CRuleTables::CLASS_ABILITIES_FIGHTER_TRUE("CLABFI01");
const CString CRuleTables::CLASS_ABILITIES_FIGHTER_BERSERKER("CLABFI02");
const CString CRuleTables::CLASS_ABILITIES_FIGHTER_WIZARDSLAYER("CLABFI03");
const CString CRuleTables::CLASS_ABILITIES_FIGHTER_KENSAI("CLABFI04");
const CString CRuleTables::CLASS_ABILITIES_PALADIN_TRUE("CLABPA01");
const CString CRuleTables::CLASS_ABILITIES_PALADIN_CAVALIER("CLABPA02");
const CString CRuleTables::CLASS_ABILITIES_PALADIN_INQUISITOR("CLABPA03");
const CString CRuleTables::CLASS_ABILITIES_PALADIN_UNDEADHUNTER("CLABPA04");
// The fallen paladin and the fallen ranger have tables of their own, numbered after the kits of
// their class, and are loaded like any other.
const CString CRuleTables::CLASS_ABILITIES_PALADIN_FALLEN("CLABPA05");
const CString CRuleTables::CLASS_ABILITIES_RANGER_TRUE("CLABRN01");
const CString CRuleTables::CLASS_ABILITIES_RANGER_FERALAN("CLABRN02");
const CString CRuleTables::CLASS_ABILITIES_RANGER_STALKER("CLABRN03");
const CString CRuleTables::CLASS_ABILITIES_RANGER_BEASTMASTER("CLABRN04");
const CString CRuleTables::CLASS_ABILITIES_RANGER_FALLEN("CLABRN05");
const CString CRuleTables::CLASS_ABILITIES_THIEF_TRUE("CLABTH01");
const CString CRuleTables::CLASS_ABILITIES_THIEF_ASSASSIN("CLABTH02");
const CString CRuleTables::CLASS_ABILITIES_THIEF_BOUNTYHUNTER("CLABTH03");
const CString CRuleTables::CLASS_ABILITIES_THIEF_SWASHBUCKLER("CLABTH04");
const CString CRuleTables::CLASS_ABILITIES_BARD_TRUE("CLABBA01");
const CString CRuleTables::CLASS_ABILITIES_BARD_BLADE("CLABBA02");
const CString CRuleTables::CLASS_ABILITIES_BARD_JESTER("CLABBA03");
const CString CRuleTables::CLASS_ABILITIES_BARD_SKALD("CLABBA04");
const CString CRuleTables::CLASS_ABILITIES_DRUID_TRUE("CLABDR01");
// Stands between the druid names but has its own letters; the numbering of the druid tables runs
// on from 01 to 02 past it.
const CString CRuleTables::CLASS_ABILITIES_SHAMAN_TRUE("CLABSH01");
const CString CRuleTables::CLASS_ABILITIES_DRUID_TOTEMICDRUID("CLABDR02");
const CString CRuleTables::CLASS_ABILITIES_DRUID_SHAPESHIFTER("CLABDR03");
const CString CRuleTables::CLASS_ABILITIES_DRUID_BEASTFRIEND("CLABDR04");
const CString CRuleTables::CLASS_ABILITIES_CLERIC_TRUE("CLABPR01");
const CString CRuleTables::CLASS_ABILITIES_CLERIC_VORNE("CLABPR02");
const CString CRuleTables::CLASS_ABILITIES_CLERIC_VOSK("CLABPR03");
const CString CRuleTables::CLASS_ABILITIES_CLERIC_MERIVANTH("CLABPR04");
const CString CRuleTables::CLASS_ABILITIES_MAGE_TRUE("CLABMA01");
const CString CRuleTables::CLASS_ABILITIES_MAGE_ABJURER("CLABMA02");
const CString CRuleTables::CLASS_ABILITIES_MAGE_NECROMANCER("CLABMA03");
const CString CRuleTables::CLASS_ABILITIES_MAGE_TRANSMUTER("CLABMA04");
const CString CRuleTables::CLASS_ABILITIES_MAGE_DIVINER("CLABMA05");
const CString CRuleTables::CLASS_ABILITIES_MAGE_CONJURER("CLABMA06");
const CString CRuleTables::CLASS_ABILITIES_MAGE_INVOKER("CLABMA07");
const CString CRuleTables::CLASS_ABILITIES_MAGE_ILLUSIONIST("CLABMA08");
const CString CRuleTables::CLASS_ABILITIES_MAGE_ENCHANTER("CLABMA09");
const CString CRuleTables::CLASS_ABILITIES_MONK("CLABMO01");
const CString CRuleTables::CLASS_ABILITIES_MONK_DARK_MOON("CLABMO02");
const CString CRuleTables::CLASS_ABILITIES_MONK_SUN_SOUL("CLABMO03");
// Continues the fighter numbering with 05, although it has its own class key BARBARIAN further
// down. A new fighter table must not reuse that number.
const CString CRuleTables::CLASS_ABILITIES_BARBARIAN("CLABFI05");
const CString CRuleTables::AUTOMATIC_SPELL_PICKER("SplAutoP");
// Only the last letter tells the shaman's table from the one above, and each has its own member.
const CString CRuleTables::AUTOMATIC_SPELL_PICKER_SHAMAN("SplAutoS");
const CString CRuleTables::DUAL_CLASS_ALLOWED("DualClas");
const CString CRuleTables::RANDOM_COLORS("RandColr");
const CString CRuleTables::SPAWN_GROUP("SpawnGrp");
const CString CRuleTables::ITEM_ANIMATION("ITEMANIM");
const CString CRuleTables::RANGER_HATED_RACE("HateRace");
const CString CRuleTables::XP_BONUS("XPBonus");
const CString CRuleTables::CLEAN_AIR("ClearAir");
const CString CRuleTables::SPLASH_SCREENS("SplashSc");
const CString CRuleTables::LEVEL_MOD_WILD_MAGE("LVLModWM");
const CString CRuleTables::KIT_TABLE("KitTable");
const CString CRuleTables::KIT_LIST("KitList");
const CString CRuleTables::SOUND_ENVIRONMENT_RESREFS("SndResRf");
const CString CRuleTables::SOUND_ENVIRONMENT_ENVIRONMENTS("SndEnvrn");
const CString CRuleTables::ITEM_DIALOG("itemDial");
// GetLoadingHint reads column 0 of the row with the hint's number, so the hints must stay in the
// first column and their row order is their numbering.
const CString CRuleTables::LOADING_HINTS("LOADHINT");
const CString CRuleTables::SCHOOL_MSG("MSCHOOL");
const CString CRuleTables::SECTYPE_MSG("MSECTYPE");
const CString CRuleTables::CONTINGENCY_EXCEPTIONS("CONTINGX");
const CString CRuleTables::CLASS_LEVELUP_ABBREVIATIONS("LUAbbr");
const CString CRuleTables::NUM_LEVELUP_ABILITIES("LUNumAb");
const CString CRuleTables::XPLIST("XPLIST");
const CString CRuleTables::TRACKING("TRACKING");
const CString CRuleTables::MOVIE_SOUND_OVERRIDE("MVESND");
// Read by position in Add25StartEquipment: the row number picks the slot from
// START_EQUIPMENT_SLOTS and the column picks the class. Inserting a row in the middle would move
// all later items to other slots. A cell holds an item name and its count.
const CString CRuleTables::START_EQUIPMENT25("25StWeap");
const CString CRuleTables::WISH("Wish");
const CString CRuleTables::ENTRIES("Entries");
// Replaces LOADING_HINTS during the expansion campaign and needs the same layout. Because its row
// count differs freely from the other table's, a hint number must be used under the same campaign
// for which the number of hints was asked.
const CString CRuleTables::LOADING_HINTS25("LOADH25");
const CString CRuleTables::STARTING_WEAPON("STWEAPON");
const CString CRuleTables::FAMILIARS("FAMILIAR");
const CString CRuleTables::THIEFSKILLS("thiefskl");
const CString CRuleTables::THIEFSCALE("thiefscl");
// Here classes and kits are the columns and BONUS is the row, the reverse of THAC0, where the
// classes are rows. GetTHAC0 adds this cell to the result from that table.
const CString CRuleTables::CLASSTHAC0("clasTHAC");
const CString CRuleTables::CLASSSKILL("clasiskl");
const CString CRuleTables::ZKR_START_PARTY("ZKRPARTY");
const CString CRuleTables::EXTRA_ANIMATIONS("EXTANIM");
const CString CRuleTables::EXTRA_ANIMATION_SPEEDS("EXTSPEED");
const CString CRuleTables::WILDMAGIC("WILDMAG");
const CString CRuleTables::ITEM_TYPE("ITEMTYPE");
// The column is the race string and the row is the proficiency number, as GetRaceTHAC0Bonus looks
// them up.
const CString CRuleTables::RACE_THAC0("RACETHAC");
const CString CRuleTables::CLASS_COLOURS("CLASCOLR");
const CString CRuleTables::RACE_COLOURS("RACECOLR");
const CString CRuleTables::SLOT_STEAL("SLTSTEAL");
const CString CRuleTables::WEAPON_SLOTS("NUMWSLOT");
const CString CRuleTables::ITEM_USE("ITEM_USE");
const CString CRuleTables::RACE_TEXT("RACETEXT");
const CString CRuleTables::TOKEN_TEXT("TOKENTXT");
const CString CRuleTables::CLASS_TEXT("CLASTEXT");
const CString CRuleTables::TRAP_LIMIT("TRAPLIMT");
const CString CRuleTables::SUMMON_LIMIT("SUMMLIMT");
const CString CRuleTables::WEAPON_STYLE_BONUS("STYLBONU");
const CString CRuleTables::BANTER_TIMINGS("BANTTIMG");
const CString CRuleTables::CLASS_RACE_RESTRICTIONS("CLSRCREQ");
const CString CRuleTables::MAGE_RACE_RESTRICTIONS("MGSRCREQ");
// Rows are classes and kits. Its column keys GETS_PROF_APR, UNARMED_DIVISOR and ZERO_SKILL_THAC0
// are not among the constants here but stand beside the lookups in the combat code.
const CString CRuleTables::CLASS_WEAPON_SPECIALIZATION_BONUSES("CLSWPBON");
const CString CRuleTables::MONK_FIST_STATS("MONKFIST");
const CString CRuleTables::SPELLS_TO_HIDE("HIDESPL");
const CString CRuleTables::SPELL_PROTECTIONS("SPLPROT");
const CString CRuleTables::CLASS_SPELL_ABILITIES("CLSSPLAB");
// Fills m_summoningTableNames, the list of names; the tables themselves are in m_summoningTables.
// GetSummoningTable checks an index against the rows of this list and against the number of tables
// loaded, because the two can differ.
const CString CRuleTables::SUMMONING_TABLES("SMTABLES");
const CString CRuleTables::SEVEN_EYES("7EYES");
const CString CRuleTables::SPECIAL_ITEMS("ITEMSPEC");
const CString CRuleTables::RACE_FEATURES("RACEFEAT");
const CString CRuleTables::AREA_CREATURE_NODES("AREANODE");
const CString CRuleTables::FOG_AREA_SETTINGS("FOGAREA");
const CString CRuleTables::FOG_POINT_SETTINGS("FOGPT");
const CString CRuleTables::CAMPAIGN("CAMPAIGN");
// GetDefaultScript looks up the column AI_SCRIPT and the creature's name in upper case, so row
// names have to be in upper case. The table's default value serves when there is no creature.
const CString CRuleTables::PARTYAI("PARTYAI");
const CString CRuleTables::CONTAINER_ICONS("CONTAINR");
const CString CRuleTables::FALLEN("FALLEN");
const CString CRuleTables::ACHIEVEMENTS("ACHIEVEM");
const CString CRuleTables::STAT_VALUES("STATVAL");
// A list filled through LIST_MEMBERS, whereas STAT_VALUES just above is a table filled through
// TABLE_MEMBERS, in spite of the similar names.
const CString CRuleTables::STATS("STATS");
const CString CRuleTables::SAVENAME("SAVENAME");

// Tables read only while the registry is built.
const CString CRuleTables::PICKPOCKET_SETTINGS("PPBEHAVE");
// Neither this name nor the other three of its group has a row in TABLE_MEMBERS or LIST_MEMBERS,
// so a walk over those arrays does not reach them.
const CString CRuleTables::CONCENTRATION_SETTINGS("CONCENTR");
const CString CRuleTables::DAMAGETYPES("DMGTYPES");
const CString CRuleTables::SPEECH("SPEECH");

// Classes
const CString CRuleTables::MAGE("MAGE");
const CString CRuleTables::FIGHTER("FIGHTER");
const CString CRuleTables::CLERIC("CLERIC");
const CString CRuleTables::THIEF("THIEF");
const CString CRuleTables::BARD("BARD");
const CString CRuleTables::PALADIN("PALADIN");
const CString CRuleTables::DRUID("DRUID");
const CString CRuleTables::RANGER("RANGER");
// Keys of combined classes join the names of the parts with underscores, but not in one fixed
// order: it is FIGHTER_MAGE_CLERIC yet CLERIC_MAGE. A key therefore cannot be put together from
// the parts by a simple rule and has to be taken from here.
const CString CRuleTables::FIGHTER_MAGE("FIGHTER_MAGE");
const CString CRuleTables::FIGHTER_CLERIC("FIGHTER_CLERIC");
const CString CRuleTables::FIGHTER_THIEF("FIGHTER_THIEF");
const CString CRuleTables::FIGHTER_MAGE_THIEF("FIGHTER_MAGE_THIEF");
const CString CRuleTables::MAGE_THIEF("MAGE_THIEF");
const CString CRuleTables::CLERIC_MAGE("CLERIC_MAGE");
const CString CRuleTables::CLERIC_THIEF("CLERIC_THIEF");
const CString CRuleTables::FIGHTER_DRUID("FIGHTER_DRUID");
const CString CRuleTables::FIGHTER_MAGE_CLERIC("FIGHTER_MAGE_CLERIC");
// The cleric comes first in this key, while fighter combinations put the fighter first.
const CString CRuleTables::CLERIC_RANGER("CLERIC_RANGER");
const CString CRuleTables::SORCERER("SORCERER");
const CString CRuleTables::MONK("MONK");
const CString CRuleTables::BARBARIAN("BARBARIAN");
const CString CRuleTables::SHAMAN("SHAMAN");

// Mage schools
const CString CRuleTables::ABJURER("ABJURER");
const CString CRuleTables::CONJURER("CONJURER");
const CString CRuleTables::DIVINER("DIVINER");
const CString CRuleTables::ENCHANTER("ENCHANTER");
const CString CRuleTables::ILLUSIONIST("ILLUSIONIST");
const CString CRuleTables::INVOKER("INVOKER");
const CString CRuleTables::NECROMANCER("NECROMANCER");
const CString CRuleTables::TRANSMUTER("TRANSMUTER");
// Written as one word, unlike the two-word kit keys below that use an underscore. The text must
// match the tables letter by letter.
const CString CRuleTables::WILDMAGE("WILDMAGE");

// Kits
const CString CRuleTables::BERSERKER("BERSERKER");
// The spelling of kits varies: an underscore here and in BEAST_FRIEND, none in BEASTMASTER. The
// identifiers of the ability tables above write WIZARDSLAYER and BEASTFRIEND, so the two sets of
// names do not correspond by text.
const CString CRuleTables::WIZARD_SLAYER("WIZARD_SLAYER");
const CString CRuleTables::KENSAI("KENSAI");
const CString CRuleTables::CAVALIER("CAVALIER");
const CString CRuleTables::INQUISITOR("INQUISITOR");
const CString CRuleTables::UNDEAD_HUNTER("UNDEAD_HUNTER");
const CString CRuleTables::FERALAN("FERALAN");
const CString CRuleTables::STALKER("STALKER");
const CString CRuleTables::BEASTMASTER("BEASTMASTER");
const CString CRuleTables::ASSASIN("ASSASIN");
const CString CRuleTables::BOUNTY_HUNTER("BOUNTY_HUNTER");
const CString CRuleTables::SWASHBUCKLER("SWASHBUCKLER");
const CString CRuleTables::BLADE("BLADE");
const CString CRuleTables::JESTER("JESTER");
const CString CRuleTables::SKALD("SKALD");
const CString CRuleTables::TOTEMIC_DRUID("TOTEMIC_DRUID");
const CString CRuleTables::SHAPESHIFTER("SHAPESHIFTER");
const CString CRuleTables::BEAST_FRIEND("BEAST_FRIEND");
const CString CRuleTables::VORNE("VORNE");
const CString CRuleTables::VOSK("VOSK");
const CString CRuleTables::MERIVANTH("MERIVANTH");

// Class groups
const CString CRuleTables::WARRIOR("WARRIOR");
const CString CRuleTables::WIZARD("WIZARD");
const CString CRuleTables::PRIEST("PRIEST");
const CString CRuleTables::ROGUE("ROGUE");

// Races
const CString CRuleTables::HUMAN("HUMAN");
const CString CRuleTables::DWARF("DWARF");
const CString CRuleTables::GNOME("GNOME");
const CString CRuleTables::ELF("ELF");
// Has an underscore, while HALFORC and HALFLING have none.
const CString CRuleTables::HALF_ELF("HALF_ELF");
const CString CRuleTables::HALFLING("HALFLING");
const CString CRuleTables::HALFORC("HALFORC");

// Alignments
const CString CRuleTables::LAWFUL_GOOD("L_G");
const CString CRuleTables::LAWFUL_NEUTRAL("L_N");
const CString CRuleTables::LAWFUL_EVIL("L_E");
const CString CRuleTables::NEUTRAL_GOOD("N_G");
// The keys give the lawful to chaotic letter first and the good to evil letter second, so true
// neutral is N_N. Reversing the letters gives another alignment or none: L_G is a key, G_L is not.
const CString CRuleTables::NEUTRAL("N_N");
const CString CRuleTables::NEUTRAL_EVIL("N_E");
const CString CRuleTables::CHAOTIC_GOOD("C_G");
const CString CRuleTables::CHAOTIC_NEUTRAL("C_N");
const CString CRuleTables::CHAOTIC_EVIL("C_E");

// Levels
const CString CRuleTables::FIRST_LEVEL("FIRST_LEVEL");
const CString CRuleTables::RATE("RATE");
const CString CRuleTables::CHANGE_LEVEL("CHANGE_LEVEL");
const CString CRuleTables::NEW_RATE("NEW_RATE");
const CString CRuleTables::OTHER_LEVELS("OTHER_LEVELS");

// Thief skills
const CString CRuleTables::PICK_POCKETS("PICK_POCKETS");
const CString CRuleTables::OPEN_LOCKS("OPEN_LOCKS");
const CString CRuleTables::FIND_TRAPS("FIND_TRAPS");
const CString CRuleTables::MOVE_SILENTLY("MOVE_SILENTLY");
const CString CRuleTables::HIDE_IN_SHADOWS("HIDE_IN_SHADOWS");
const CString CRuleTables::DETECT_ILLUSION("DETECT_ILLUSION");
const CString CRuleTables::SET_TRAPS("SET_TRAPS");

// Abilities
const CString CRuleTables::MIN_STR("MIN_STR");
const CString CRuleTables::MIN_DEX("MIN_DEX");
const CString CRuleTables::MIN_CON("MIN_CON");
const CString CRuleTables::MIN_INT("MIN_INT");
const CString CRuleTables::MIN_WIS("MIN_WIS");
const CString CRuleTables::MIN_CHR("MIN_CHR");
const CString CRuleTables::MAX_STR("MAX_STR");
const CString CRuleTables::MAX_DEX("MAX_DEX");
const CString CRuleTables::MAX_CON("MAX_CON");
// The one identifier in this group that differs from its text: the key in the tables is still
// MAX_INT.
const CString CRuleTables::MAX_INTELLIGENCE("MAX_INT");
const CString CRuleTables::MAX_WIS("MAX_WIS");
const CString CRuleTables::MAX_CHR("MAX_CHR");
const CString CRuleTables::MOD_STR("MOD_STR");
const CString CRuleTables::MOD_DEX("MOD_DEX");
const CString CRuleTables::MOD_CON("MOD_CON");
const CString CRuleTables::MOD_INT("MOD_INT");
const CString CRuleTables::MOD_WIS("MOD_WIS");
const CString CRuleTables::MOD_CHR("MOD_CHR");

// Saving throws
const CString CRuleTables::DEATH("DEATH");
// These are row names. GetSavingThrow uses the same save key for the class table and then for the
// racial table, so both need rows with the same names for the racial bonus to be found.
const CString CRuleTables::WANDS("WANDS");
const CString CRuleTables::POLY("POLY");
const CString CRuleTables::BREATH("BREATH");
const CString CRuleTables::SPELL("SPELL");

// Dice
const CString CRuleTables::SIDES("SIDES");
// With 0 rolls a level gives its MODIFIER in place of dice, which is how levels with a fixed gain
// are written. Larger numbers are cut to MAX_HIT_DIE_ROLLS.
const CString CRuleTables::ROLLS("ROLLS");
// Ignored when ROLLS is not 0: a row with 1 roll, 10 sides and a modifier of 3 gives at most 10,
// not 13.
const CString CRuleTables::MODIFIER("MODIFIER");
// The constitution bonus column for classes that are not warriors; WARRIOR names the other one.
// GetHPCONBonus picks exactly one of the two.
const CString CRuleTables::OTHER("OTHER");
// A column of the constitution table, not of the dice tables. Its value is the lowest result that
// a thrown die may count for, and it is used for warriors and others alike.
const CString CRuleTables::MIN_ROLL("MIN_ROLL");
const CString CRuleTables::MULTIPLIER("MULTIPLIER");

// Effect text
const CString CRuleTables::EFFECT_NAME("EFFECT_NAME");
// Has the same text as ITEM_USE_STRREF further down, but the two are separate constants, so a
// changed column name in one table can be followed without touching the other.
const CString CRuleTables::STRREF_STR("STRREF");

// Start
const CString CRuleTables::START_AREA("START_AREA");
const CString CRuleTables::START_XPOS("START_XPOS");
const CString CRuleTables::START_YPOS("START_YPOS");
// The area and its two coordinates exist in three sets: plain, with _TUTORIAL and with _MP. A
// position belongs to the area of its own set, so the three keys of a set should be read together.
const CString CRuleTables::START_AREA_TUTORIAL("START_AREA_TUTORIAL");
const CString CRuleTables::START_XPOS_TUTORIAL("START_XPOS_TUTORIAL");
const CString CRuleTables::START_YPOS_TUTORIAL("START_YPOS_TUTORIAL");
const CString CRuleTables::START_AREA_MP("START_AREA_MP");
const CString CRuleTables::START_XPOS_MP("START_XPOS_MP");
const CString CRuleTables::START_YPOS_MP("START_YPOS_MP");
const CString CRuleTables::START_XP("START_XP");
const CString CRuleTables::START_XP_CAP("START_XP_CAP");
const CString CRuleTables::START_MP_XP("START_MP_XP");
const CString CRuleTables::START_MP_XP_CAP("START_MP_XP_CAP");
const CString CRuleTables::VALUE("VALUE");
const CString CRuleTables::IS_HIDDEN("IS_HIDDEN");
// The column of PARTYAI that names a creature's default script.
const CString CRuleTables::AI_SCRIPT("AI_SCRIPT");
const CString CRuleTables::IS_FINAL("IS_FINAL");
const CString CRuleTables::IS_REMOVED("IS_REMOVED");

// Chapters
const CString CRuleTables::SWITCH("SWITCH");
// An ordinary key that is spelled out in a table. It is not the same thing as a table's
// m_defaultValue, which is a cell value kept by the table itself.
const CString CRuleTables::DEFAULT("DEFAULT");
const CString CRuleTables::RACE("RACE");
// TOKEN_CLASS below holds the same text, so an edit to one does not carry over to the other.
const CString CRuleTables::CLASS("CLASS");
const CString CRuleTables::REPUTATION("REPUTATION");
const CString CRuleTables::NONE("NONE");
const CString CRuleTables::GOOD_REPUTATION("GOOD_REPUTATION");
const CString CRuleTables::BAD_REPUTATION("BAD_REPUTATION");
const CString CRuleTables::GOOD_POWER("GOOD_POWER");
const CString CRuleTables::BAD_POWER("BAD_POWER");
const CString CRuleTables::SONG("SONG");
const CString CRuleTables::OVERRIDE("OVERRIDE");
const CString CRuleTables::SOUND_OVERRIDE("SOUND_OVERRIDE");

// Interaction kinds
const CString CRuleTables::PLAYERINTERACTION_INSULT("i");
// The interaction kinds are single lower-case letters apart from the "*" at the end of the group.
const CString CRuleTables::PLAYERINTERACTION_COMPLIMENT("c");
const CString CRuleTables::PLAYERINTERACTION_SPECIAL("s");
// GetRandomItem also tests for "*", but as a literal of its own that ends a treasure row; changing
// this constant does not affect it.
const CString CRuleTables::PLAYERINTERACTION_EXTERNALFILE("*");

// Calendar
const CString CRuleTables::DAYS("DAYS");
const CString CRuleTables::NAME("NAME");
const CString CRuleTables::STARTTIME("STARTTIME");
const CString CRuleTables::STARTYEAR("STARTYEAR");
const CString CRuleTables::NORMALDAYMONTHFORMAT("NORMALDAYMONTHFORMAT");
const CString CRuleTables::SPECIALDAYMONTHFORMAT("SPECIALDAYMONTHFORMAT");

// Joinable characters
const CString CRuleTables::POST_DIALOG_FILE("POST_DIALOG_FILE");
// The plain keys here serve the base campaign, and the ones starting with 25 further down replace
// them when the expansion campaign is active.
const CString CRuleTables::JOIN_DIALOG_FILE("JOIN_DIALOG_FILE");
const CString CRuleTables::DREAM_SCRIPT_FILE("DREAM_SCRIPT_FILE");
const CString CRuleTables::MALE("MALE");
const CString CRuleTables::FEMALE("FEMALE");
// The 25 stands at the end of the identifier but at the start of the column name, since a C++
// identifier cannot begin with a digit.
const CString CRuleTables::POST_DIALOG_FILE25("25POST_DIALOG_FILE");
const CString CRuleTables::JOIN_DIALOG_FILE25("25JOIN_DIALOG_FILE");
const CString CRuleTables::DREAM_SCRIPT_FILE25("25DREAM_SCRIPT_FILE");
// A column of the banter table. ITEM_DIALOG_FILE has the same text for a different table.
const CString CRuleTables::INTERACTION_FILE("FILE");
// Used in place of FILE during the expansion campaign. The two are alternatives, and
// GetBanterDialogFile does not try FILE when this column has nothing for the character.
const CString CRuleTables::INTERACTION_FILE25("25FILE");

// Tokens and descriptions
const CString CRuleTables::TOKEN_CLASS("CLASS");
const CString CRuleTables::TOKEN_LEVEL("LEVEL");
const CString CRuleTables::TOKEN_EXPERIENCE("EXPERIENCE");
const CString CRuleTables::TOKEN_NEXTLEVEL("NEXTLEVEL");
// The only token in this group written in lower case, so it should not be brought into line with
// the others without changing the text that uses it.
const CString CRuleTables::TOKEN_SCRIPT("script");
const CString CRuleTables::TITLE("TITLE");
const CString CRuleTables::CUSTOM("CUSTOM");
const CString CRuleTables::DESCRIPTION("DESCRIPTION");
// A piece of text, not a number, so comparing with it is a comparison of strings: "1" matches,
// "01" does not.
const CString CRuleTables::DEATH_SOUND_ENABLED("1");
const CString CRuleTables::TOKEN_MAGESCHOOL("MAGESCHOOL");
const CString CRuleTables::TOKEN_FIGHTERTYPE("FIGHTERTYPE");
const CString CRuleTables::TOKEN_DOTS1("DOTS1");
const CString CRuleTables::TOKEN_DOTS2("DOTS2");
const CString CRuleTables::TOKEN_DOTS3("DOTS3");
const CString CRuleTables::TOKEN_DOTS4("DOTS4");
const CString CRuleTables::TOKEN_DOTS5("DOTS5");

// Items, sounds and others
const CString CRuleTables::ITEM_SEQUENCE("SEQUENCE");
const CString CRuleTables::SOUNDREF_ENVIRONMENT("ENVIRONMENT");
const CString CRuleTables::SOUNDREF_VOLUME("VOLUME");
const CString CRuleTables::SOUNDREF_DECAY("DECAY");
const CString CRuleTables::SOUNDREF_DAMPING("DAMPING");
const CString CRuleTables::SOUNDREF_REVERB_LEVEL("REVERB_LEVEL");
const CString CRuleTables::ITEM_DIALOG_LABEL("LABEL");
const CString CRuleTables::ITEM_DIALOG_FILE("FILE");
const CString CRuleTables::ITEM_USE_ITEM("ITEM");
const CString CRuleTables::ITEM_USE_USER("USER");
// The same text as STRREF_STR, kept as a separate constant with the ITEM_USE prefix that its
// neighbours share.
const CString CRuleTables::ITEM_USE_STRREF("STRREF");
const CString CRuleTables::ITEM_USE_FLAG("FLAG");
const CString CRuleTables::ITEM_USE_USERNAME("USERNAME");
const CString CRuleTables::LEVELUP_ALIGN_ALL_GOOD("ALL_GOOD");
const CString CRuleTables::LEVELUP_ALIGN_ALL_EVIL("ALL_EVIL");
const CString CRuleTables::TRACKING_OVERRIDE("O_");
// Just two letters, and the resource names LUAbbr and LUNumAb above begin with them as well.
const CString CRuleTables::CLASS_LEVELUP_PREFIX("LU");
// Eight hours in the world timer's own units. It is built from the timer's constants, so it
// follows them if the time scale changes, and the product is cast because the constant is a signed
// 32-bit value.
const int32_t CRuleTables::TIME_RESTING = static_cast<int32_t>(
    CTimerWorld::TIMESCALE_MSEC_PER_SEC * CTimerWorld::TIMESCALE_SEC_PER_MIN * CTimerWorld::TIMESCALE_MIN_PER_HOUR * 8);
// Four hours in the same units, half of the resting time.
const int32_t CRuleTables::TIME_TRAVELLING = static_cast<int32_t>(
    CTimerWorld::TIMESCALE_MSEC_PER_SEC * CTimerWorld::TIMESCALE_SEC_PER_MIN * CTimerWorld::TIMESCALE_MIN_PER_HOUR * 4);

// Each row pairs the address of a resource name with a pointer to the member that the table
// belongs to, so one loop can handle all tables of an object. Since only addresses are stored, the
// array does not depend on the strings being built first. A new table needs a constant, a member
// and a row here. All rows have the same types, so a name paired with the wrong member still
// compiles and shows up only as wrong values in play.
const CRuleTables::CTableMember CRuleTables::TABLE_MEMBERS[] = {
    {&CRuleTables::REACTION_MOD_CHARISMA, &CRuleTables::m_reactionModCharisma},
    {&CRuleTables::REACTION_MOD_REPUTATION, &CRuleTables::m_reactionModReputation},
    {&CRuleTables::REPUTATION_MOD, &CRuleTables::m_reputationMod},
    {&CRuleTables::PROFICIENCY_SLOTS, &CRuleTables::m_proficiencySlots},
    {&CRuleTables::PROFICIENCY_SLOTS_MAX, &CRuleTables::m_proficiencySlotsMax},
    {&CRuleTables::SKILL_POINTS_RACE, &CRuleTables::m_skillPointsRace},
    {&CRuleTables::SKILL_POINTS_DEX, &CRuleTables::m_skillPointsDex},
    {&CRuleTables::SKILL_POINTS_BARD, &CRuleTables::m_skillPointsBard},
    {&CRuleTables::SKILL_POINTS_RANGER, &CRuleTables::m_skillPointsRanger},
    {&CRuleTables::SKILL_POINTS_SHAMAN, &CRuleTables::m_skillPointsShaman},
    {&CRuleTables::ABILITY_RACE_REQ, &CRuleTables::m_abilityRaceReq},
    {&CRuleTables::ABILITY_RACE_ADJ, &CRuleTables::m_abilityRaceAdj},
    {&CRuleTables::ABILITY_CLASS_REQ, &CRuleTables::m_abilityClassReq},
    {&CRuleTables::ABILITY_CLASS_MOD, &CRuleTables::m_abilityClassMod},
    {&CRuleTables::ABILITY_DUALCLASS_SRC_REQ, &CRuleTables::m_abilityDualclassSrcReq},
    {&CRuleTables::ABILITY_DUALCLASS_DST_REQ, &CRuleTables::m_abilityDualclassDstReq},
    {&CRuleTables::SAVE_PRIEST, &CRuleTables::m_savePriest},
    {&CRuleTables::SAVE_WARRIOR, &CRuleTables::m_saveWarrior},
    {&CRuleTables::SAVE_WIZARD, &CRuleTables::m_saveWizard},
    {&CRuleTables::SAVE_ROGUE, &CRuleTables::m_saveRogue},
    {&CRuleTables::SAVE_DWARF_HALFLING, &CRuleTables::m_saveDwarfHalfling},
    {&CRuleTables::SAVE_GNOME, &CRuleTables::m_saveGnome},
    {&CRuleTables::SAVE_MONK, &CRuleTables::m_saveMonk},
    {&CRuleTables::HP_CLASS, &CRuleTables::m_hpClass},
    {&CRuleTables::HP_CON_BONUS, &CRuleTables::m_hpConBonus},
    {&CRuleTables::STARTING_GOLD, &CRuleTables::m_startingGold},
    {&CRuleTables::THAC0, &CRuleTables::m_thac0},
    {&CRuleTables::MAX_SPELLS_PRIEST, &CRuleTables::m_maxSpellsPriest},
    {&CRuleTables::MAX_SPELLS_PRIEST_PALADIN, &CRuleTables::m_maxSpellsPriestPaladin},
    {&CRuleTables::MAX_SPELLS_PRIEST_RANGER, &CRuleTables::m_maxSpellsPriestRanger},
    {&CRuleTables::MAX_SPELLS_MAGE, &CRuleTables::m_maxSpellsMage},
    {&CRuleTables::MAX_SPELLS_MAGE_BARD, &CRuleTables::m_maxSpellsMageBard},
    {&CRuleTables::MAX_SPELLS_MAGE_SORCERER, &CRuleTables::m_maxSpellsMageSorcerer},
    {&CRuleTables::MAX_SPELLS_MAGE_DRAGON_DISCIPLE, &CRuleTables::m_maxSpellsMageDragonDisciple},
    {&CRuleTables::MAX_SPELLS_SHAMAN, &CRuleTables::m_maxSpellsShaman},
    {&CRuleTables::MAX_SPELLS_PRIEST_WIS_BONUS, &CRuleTables::m_maxSpellsPriestWisBonus},
    {&CRuleTables::MAX_SPELLS_PRIEST_DRUID, &CRuleTables::m_maxSpellsPriestDruid},
    {&CRuleTables::KNOWN_SPELLS_SORCERER, &CRuleTables::m_knownSpellsSorcerer},
    {&CRuleTables::KNOWN_SPELLS_SHAMAN, &CRuleTables::m_knownSpellsShaman},
    {&CRuleTables::BACKSTAB_MULTIPLIER, &CRuleTables::m_backstabMultiplier},
    {&CRuleTables::SNEAK_ATTACK, &CRuleTables::m_sneakAttack},
    {&CRuleTables::CRIPPLING_STRIKE, &CRuleTables::m_cripplingStrike},
    {&CRuleTables::EXPERIENCE_LEVELS, &CRuleTables::m_experienceLevels},
    {&CRuleTables::LAY_ON_HANDS_AMOUNT, &CRuleTables::m_layOnHandsAmount},
    {&CRuleTables::MONSTER_SUMMON_1, &CRuleTables::m_monsterSummon1},
    {&CRuleTables::MONSTER_SUMMON_2, &CRuleTables::m_monsterSummon2},
    {&CRuleTables::MONSTER_SUMMON_3, &CRuleTables::m_monsterSummon3},
    {&CRuleTables::ANIMAL_SUMMON_1, &CRuleTables::m_animalSummon1},
    {&CRuleTables::ANIMAL_SUMMON_2, &CRuleTables::m_animalSummon2},
    {&CRuleTables::STRENGTH_MODIFIERS, &CRuleTables::m_strengthModifiers},
    {&CRuleTables::STRENGTH_EXTRA_MODIFIERS, &CRuleTables::m_strengthExtraModifiers},
    {&CRuleTables::INTOXICATION_MODIFIERS, &CRuleTables::m_intoxicationModifiers},
    {&CRuleTables::FATIGUE_MODIFIERS, &CRuleTables::m_fatigueModifiers},
    {&CRuleTables::EFFECT_TEXT, &CRuleTables::m_effectText},
    {&CRuleTables::PLAYER_INTERACTION, &CRuleTables::m_playerInteraction},
    {&CRuleTables::NUM_SPELLS, &CRuleTables::m_numSpells},
    {&CRuleTables::TOOLTIPS, &CRuleTables::m_tooltips},
    {&CRuleTables::START_AREA_FILE, &CRuleTables::m_startAreaFile},
    {&CRuleTables::START_POS_FILE, &CRuleTables::m_startPosFile},
    {&CRuleTables::SPARKLE_COLOR_FILE, &CRuleTables::m_sparkleColorFile},
    {&CRuleTables::MONTHS, &CRuleTables::m_months},
    {&CRuleTables::YEARS, &CRuleTables::m_years},
    {&CRuleTables::DEXTERITY_MODIFIERS, &CRuleTables::m_dexterityModifiers},
    {&CRuleTables::POST_DIALOG, &CRuleTables::m_postDialog},
    {&CRuleTables::CHARACTER_SOUNDS, &CRuleTables::m_characterSounds},
    {&CRuleTables::RANDOM_EQUIPMENT, &CRuleTables::m_randomEquipment},
    {&CRuleTables::RANDOM_TREASURE, &CRuleTables::m_randomTreasure},
    {&CRuleTables::RANDOM_TREASURE_KSR, &CRuleTables::m_randomTreasureKsr},
    {&CRuleTables::RANDOM_MAGIC, &CRuleTables::m_randomMagic},
    {&CRuleTables::RANDOM_SCROLL, &CRuleTables::m_randomScroll},
    {&CRuleTables::RANDOM_WEAPON, &CRuleTables::m_randomWeapon},
    {&CRuleTables::INTERACTION_DIALOG, &CRuleTables::m_interactionDialog},
    {&CRuleTables::INTELLIGENCE_MODIFIERS, &CRuleTables::m_intelligenceModifiers},
    {&CRuleTables::DONATE_RUMOR, &CRuleTables::m_donateRumor},
    {&CRuleTables::AREA_LINKAGE_CACHING, &CRuleTables::m_areaLinkageCaching},
    {&CRuleTables::AREA_LINKAGE_CACHINGSINGLE, &CRuleTables::m_areaLinkageCachingsingle},
    {&CRuleTables::CACHE_VALIDATION, &CRuleTables::m_cacheValidation},
    {&CRuleTables::SCRIPT_DESCRIPTION, &CRuleTables::m_scriptDescription},
    {&CRuleTables::CHARACTER_STATE_DESCRIPTION, &CRuleTables::m_characterStateDescription},
    {&CRuleTables::MASTER_AREA, &CRuleTables::m_masterArea},
    {&CRuleTables::MOVIE_DESCRIPTION, &CRuleTables::m_movieDescription},
    {&CRuleTables::SPELL_DESCRIPTION, &CRuleTables::m_spellDescription},
    {&CRuleTables::BOUNTY_CHANCE, &CRuleTables::m_bountyChance},
    {&CRuleTables::NPC_LEVEL, &CRuleTables::m_npcLevel},
    {&CRuleTables::NPC_LEVEL25, &CRuleTables::m_npcLevel25},
    {&CRuleTables::DEATH_SOUNDS, &CRuleTables::m_deathSounds},
    {&CRuleTables::ALIGNMENT, &CRuleTables::m_alignment},
    {&CRuleTables::REPUTATION_STORE_MOD, &CRuleTables::m_reputationStoreMod},
    {&CRuleTables::REPUTATION_START, &CRuleTables::m_reputationStart},
    {&CRuleTables::XP_CAP, &CRuleTables::m_xpCap},
    {&CRuleTables::WEAPON_SPECIALIZATION, &CRuleTables::m_weaponSpecialization},
    {&CRuleTables::WEAPON_ATTACKS, &CRuleTables::m_weaponAttacks},
    {&CRuleTables::LORE, &CRuleTables::m_lore},
    {&CRuleTables::LORE_BONUS, &CRuleTables::m_loreBonus},
    {&CRuleTables::CHARISMA_STORE_MOD, &CRuleTables::m_charismaStoreMod},
    {&CRuleTables::RAISE_DEAD_COST, &CRuleTables::m_raiseDeadCost},
    {&CRuleTables::HAPPINESS, &CRuleTables::m_happiness},
    {&CRuleTables::REPUTATION_DESCRIPTION, &CRuleTables::m_reputationDescription},
    {&CRuleTables::PORTRAIT_REPLACEMENT, &CRuleTables::m_portraitReplacement},
    {&CRuleTables::INTOXICATION, &CRuleTables::m_intoxication},
    {&CRuleTables::CUSTOM_SOUND, &CRuleTables::m_customSound},
    {&CRuleTables::EXCLUSIVE_ITEMS, &CRuleTables::m_exclusiveItems},
    {&CRuleTables::CONTINGENCY_CONDITIONS, &CRuleTables::m_contingencyConditions},
    {&CRuleTables::CONTINGENCY_TARGETS, &CRuleTables::m_contingencyTargets},
    {&CRuleTables::ABILITIES_START, &CRuleTables::m_abilitiesStart},
    {&CRuleTables::WEAPON_PROFICIENCIES, &CRuleTables::m_weaponProficiencies},
    {&CRuleTables::CLASS_ABILITIES_FIGHTER_TRUE, &CRuleTables::m_classAbilitiesFighterTrue},
    {&CRuleTables::CLASS_ABILITIES_FIGHTER_BERSERKER, &CRuleTables::m_classAbilitiesFighterBerserker},
    {&CRuleTables::CLASS_ABILITIES_FIGHTER_WIZARDSLAYER, &CRuleTables::m_classAbilitiesFighterWizardslayer},
    {&CRuleTables::CLASS_ABILITIES_FIGHTER_KENSAI, &CRuleTables::m_classAbilitiesFighterKensai},
    {&CRuleTables::CLASS_ABILITIES_PALADIN_TRUE, &CRuleTables::m_classAbilitiesPaladinTrue},
    {&CRuleTables::CLASS_ABILITIES_PALADIN_CAVALIER, &CRuleTables::m_classAbilitiesPaladinCavalier},
    {&CRuleTables::CLASS_ABILITIES_PALADIN_INQUISITOR, &CRuleTables::m_classAbilitiesPaladinInquisitor},
    {&CRuleTables::CLASS_ABILITIES_PALADIN_UNDEADHUNTER, &CRuleTables::m_classAbilitiesPaladinUndeadhunter},
    {&CRuleTables::CLASS_ABILITIES_PALADIN_FALLEN, &CRuleTables::m_classAbilitiesPaladinFallen},
    {&CRuleTables::CLASS_ABILITIES_RANGER_TRUE, &CRuleTables::m_classAbilitiesRangerTrue},
    {&CRuleTables::CLASS_ABILITIES_RANGER_FERALAN, &CRuleTables::m_classAbilitiesRangerFeralan},
    {&CRuleTables::CLASS_ABILITIES_RANGER_STALKER, &CRuleTables::m_classAbilitiesRangerStalker},
    {&CRuleTables::CLASS_ABILITIES_RANGER_BEASTMASTER, &CRuleTables::m_classAbilitiesRangerBeastmaster},
    {&CRuleTables::CLASS_ABILITIES_RANGER_FALLEN, &CRuleTables::m_classAbilitiesRangerFallen},
    {&CRuleTables::CLASS_ABILITIES_THIEF_TRUE, &CRuleTables::m_classAbilitiesThiefTrue},
    {&CRuleTables::CLASS_ABILITIES_THIEF_ASSASSIN, &CRuleTables::m_classAbilitiesThiefAssassin},
    {&CRuleTables::CLASS_ABILITIES_THIEF_BOUNTYHUNTER, &CRuleTables::m_classAbilitiesThiefBountyhunter},
    {&CRuleTables::CLASS_ABILITIES_THIEF_SWASHBUCKLER, &CRuleTables::m_classAbilitiesThiefSwashbuckler},
    {&CRuleTables::CLASS_ABILITIES_BARD_TRUE, &CRuleTables::m_classAbilitiesBardTrue},
    {&CRuleTables::CLASS_ABILITIES_BARD_BLADE, &CRuleTables::m_classAbilitiesBardBlade},
    {&CRuleTables::CLASS_ABILITIES_BARD_JESTER, &CRuleTables::m_classAbilitiesBardJester},
    {&CRuleTables::CLASS_ABILITIES_BARD_SKALD, &CRuleTables::m_classAbilitiesBardSkald},
    {&CRuleTables::CLASS_ABILITIES_DRUID_TRUE, &CRuleTables::m_classAbilitiesDruidTrue},
    {&CRuleTables::CLASS_ABILITIES_SHAMAN_TRUE, &CRuleTables::m_classAbilitiesShamanTrue},
    {&CRuleTables::CLASS_ABILITIES_DRUID_TOTEMICDRUID, &CRuleTables::m_classAbilitiesDruidTotemicdruid},
    {&CRuleTables::CLASS_ABILITIES_DRUID_SHAPESHIFTER, &CRuleTables::m_classAbilitiesDruidShapeshifter},
    {&CRuleTables::CLASS_ABILITIES_DRUID_BEASTFRIEND, &CRuleTables::m_classAbilitiesDruidBeastfriend},
    {&CRuleTables::CLASS_ABILITIES_CLERIC_TRUE, &CRuleTables::m_classAbilitiesClericTrue},
    {&CRuleTables::CLASS_ABILITIES_CLERIC_VORNE, &CRuleTables::m_classAbilitiesClericVorne},
    {&CRuleTables::CLASS_ABILITIES_CLERIC_VOSK, &CRuleTables::m_classAbilitiesClericVosk},
    {&CRuleTables::CLASS_ABILITIES_CLERIC_MERIVANTH, &CRuleTables::m_classAbilitiesClericMerivanth},
    {&CRuleTables::CLASS_ABILITIES_MAGE_TRUE, &CRuleTables::m_classAbilitiesMageTrue},
    {&CRuleTables::CLASS_ABILITIES_MAGE_ABJURER, &CRuleTables::m_classAbilitiesMageAbjurer},
    {&CRuleTables::CLASS_ABILITIES_MAGE_NECROMANCER, &CRuleTables::m_classAbilitiesMageNecromancer},
    {&CRuleTables::CLASS_ABILITIES_MAGE_TRANSMUTER, &CRuleTables::m_classAbilitiesMageTransmuter},
    {&CRuleTables::CLASS_ABILITIES_MAGE_DIVINER, &CRuleTables::m_classAbilitiesMageDiviner},
    {&CRuleTables::CLASS_ABILITIES_MAGE_CONJURER, &CRuleTables::m_classAbilitiesMageConjurer},
    {&CRuleTables::CLASS_ABILITIES_MAGE_INVOKER, &CRuleTables::m_classAbilitiesMageInvoker},
    {&CRuleTables::CLASS_ABILITIES_MAGE_ILLUSIONIST, &CRuleTables::m_classAbilitiesMageIllusionist},
    {&CRuleTables::CLASS_ABILITIES_MAGE_ENCHANTER, &CRuleTables::m_classAbilitiesMageEnchanter},
    {&CRuleTables::CLASS_ABILITIES_MONK, &CRuleTables::m_classAbilitiesMonk},
    {&CRuleTables::CLASS_ABILITIES_MONK_DARK_MOON, &CRuleTables::m_classAbilitiesMonkDarkMoon},
    {&CRuleTables::CLASS_ABILITIES_MONK_SUN_SOUL, &CRuleTables::m_classAbilitiesMonkSunSoul},
    {&CRuleTables::CLASS_ABILITIES_BARBARIAN, &CRuleTables::m_classAbilitiesBarbarian},
    {&CRuleTables::AUTOMATIC_SPELL_PICKER, &CRuleTables::m_automaticSpellPicker},
    {&CRuleTables::AUTOMATIC_SPELL_PICKER_SHAMAN, &CRuleTables::m_automaticSpellPickerShaman},
    {&CRuleTables::DUAL_CLASS_ALLOWED, &CRuleTables::m_dualClassAllowed},
    {&CRuleTables::RANDOM_COLORS, &CRuleTables::m_randomColors},
    {&CRuleTables::SPAWN_GROUP, &CRuleTables::m_spawnGroup},
    {&CRuleTables::ITEM_ANIMATION, &CRuleTables::m_itemAnimation},
    {&CRuleTables::RANGER_HATED_RACE, &CRuleTables::m_rangerHatedRace},
    {&CRuleTables::XP_BONUS, &CRuleTables::m_xpBonus},
    {&CRuleTables::CLEAN_AIR, &CRuleTables::m_cleanAir},
    {&CRuleTables::SPLASH_SCREENS, &CRuleTables::m_splashScreens},
    {&CRuleTables::LEVEL_MOD_WILD_MAGE, &CRuleTables::m_levelModWildMage},
    {&CRuleTables::KIT_TABLE, &CRuleTables::m_kitTable},
    {&CRuleTables::KIT_LIST, &CRuleTables::m_kitList},
    {&CRuleTables::SOUND_ENVIRONMENT_RESREFS, &CRuleTables::m_soundEnvironmentResrefs},
    {&CRuleTables::SOUND_ENVIRONMENT_ENVIRONMENTS, &CRuleTables::m_soundEnvironmentEnvironments},
    {&CRuleTables::ITEM_DIALOG, &CRuleTables::m_itemDialog},
    {&CRuleTables::LOADING_HINTS, &CRuleTables::m_loadingHints},
    {&CRuleTables::SCHOOL_MSG, &CRuleTables::m_schoolMsg},
    {&CRuleTables::SECTYPE_MSG, &CRuleTables::m_sectypeMsg},
    {&CRuleTables::CONTINGENCY_EXCEPTIONS, &CRuleTables::m_contingencyExceptions},
    {&CRuleTables::CLASS_LEVELUP_ABBREVIATIONS, &CRuleTables::m_classLevelupAbbreviations},
    {&CRuleTables::NUM_LEVELUP_ABILITIES, &CRuleTables::m_numLevelupAbilities},
    {&CRuleTables::XPLIST, &CRuleTables::m_xplist},
    {&CRuleTables::TRACKING, &CRuleTables::m_tracking},
    {&CRuleTables::MOVIE_SOUND_OVERRIDE, &CRuleTables::m_movieSoundOverride},
    {&CRuleTables::START_EQUIPMENT25, &CRuleTables::m_startEquipment25},
    {&CRuleTables::WISH, &CRuleTables::m_wish},
    {&CRuleTables::ENTRIES, &CRuleTables::m_entries},
    {&CRuleTables::LOADING_HINTS25, &CRuleTables::m_loadingHints25},
    {&CRuleTables::STARTING_WEAPON, &CRuleTables::m_startingWeapon},
    {&CRuleTables::FAMILIARS, &CRuleTables::m_familiars},
    {&CRuleTables::THIEFSKILLS, &CRuleTables::m_thiefskills},
    {&CRuleTables::THIEFSCALE, &CRuleTables::m_thiefscale},
    {&CRuleTables::CLASSTHAC0, &CRuleTables::m_classthac0},
    {&CRuleTables::CLASSSKILL, &CRuleTables::m_classskill},
    {&CRuleTables::ZKR_START_PARTY, &CRuleTables::m_zkrStartParty},
    {&CRuleTables::EXTRA_ANIMATIONS, &CRuleTables::m_extraAnimations},
    {&CRuleTables::EXTRA_ANIMATION_SPEEDS, &CRuleTables::m_extraAnimationSpeeds},
    {&CRuleTables::WILDMAGIC, &CRuleTables::m_wildmagic},
    {&CRuleTables::ITEM_TYPE, &CRuleTables::m_itemType},
    {&CRuleTables::RACE_THAC0, &CRuleTables::m_raceThac0},
    {&CRuleTables::CLASS_COLOURS, &CRuleTables::m_classColours},
    {&CRuleTables::RACE_COLOURS, &CRuleTables::m_raceColours},
    {&CRuleTables::SLOT_STEAL, &CRuleTables::m_slotSteal},
    {&CRuleTables::WEAPON_SLOTS, &CRuleTables::m_weaponSlots},
    {&CRuleTables::ITEM_USE, &CRuleTables::m_itemUse},
    {&CRuleTables::RACE_TEXT, &CRuleTables::m_raceText},
    {&CRuleTables::TOKEN_TEXT, &CRuleTables::m_tokenText},
    {&CRuleTables::CLASS_TEXT, &CRuleTables::m_classText},
    {&CRuleTables::TRAP_LIMIT, &CRuleTables::m_trapLimit},
    {&CRuleTables::SUMMON_LIMIT, &CRuleTables::m_summonLimit},
    {&CRuleTables::WEAPON_STYLE_BONUS, &CRuleTables::m_weaponStyleBonus},
    {&CRuleTables::BANTER_TIMINGS, &CRuleTables::m_banterTimings},
    {&CRuleTables::CLASS_RACE_RESTRICTIONS, &CRuleTables::m_classRaceRestrictions},
    {&CRuleTables::MAGE_RACE_RESTRICTIONS, &CRuleTables::m_mageRaceRestrictions},
    {&CRuleTables::CLASS_WEAPON_SPECIALIZATION_BONUSES, &CRuleTables::m_classWeaponSpecializationBonuses},
    {&CRuleTables::MONK_FIST_STATS, &CRuleTables::m_monkFistStats},
    {&CRuleTables::SPELLS_TO_HIDE, &CRuleTables::m_spellsToHide},
    {&CRuleTables::SPELL_PROTECTIONS, &CRuleTables::m_spellProtections},
    {&CRuleTables::CLASS_SPELL_ABILITIES, &CRuleTables::m_classSpellAbilities},
    {&CRuleTables::SUMMONING_TABLES, &CRuleTables::m_summoningTableNames},
    {&CRuleTables::SEVEN_EYES, &CRuleTables::m_sevenEyes},
    {&CRuleTables::SPECIAL_ITEMS, &CRuleTables::m_specialItems},
    {&CRuleTables::RACE_FEATURES, &CRuleTables::m_raceFeatures},
    {&CRuleTables::AREA_CREATURE_NODES, &CRuleTables::m_areaCreatureNodes},
    {&CRuleTables::FOG_AREA_SETTINGS, &CRuleTables::m_fogAreaSettings},
    {&CRuleTables::FOG_POINT_SETTINGS, &CRuleTables::m_fogPointSettings},
    {&CRuleTables::CAMPAIGN, &CRuleTables::m_campaign},
    {&CRuleTables::PARTYAI, &CRuleTables::m_partyai},
    {&CRuleTables::CONTAINER_ICONS, &CRuleTables::m_containerIcons},
    {&CRuleTables::FALLEN, &CRuleTables::m_fallen},
    {&CRuleTables::ACHIEVEMENTS, &CRuleTables::m_achievements},
    {&CRuleTables::STAT_VALUES, &CRuleTables::m_statValues},
    {&CRuleTables::SAVENAME, &CRuleTables::m_savename},
};

// The counterpart of TABLE_MEMBERS for the lists, whose members are kept apart from the tables.
// The third value is 1 for the three action lists (Instant, ACTSLEEP and CHASE) and 0 for the
// other four, so a new row has to choose it deliberately. As above, the pairing of name and member
// is by hand, and a swapped pair of lists would still compile.
const CRuleTables::CListMember CRuleTables::LIST_MEMBERS[] = {
    {&CRuleTables::NO_DECODE_LIST, &CRuleTables::m_noDecodeList, 0},
    {&CRuleTables::INSTANT_ACTIONS, &CRuleTables::m_instantActions, 1},
    {&CRuleTables::ALLOW_WHILE_SLEEPING_ACTIONS, &CRuleTables::m_allowWhileSleepingActions, 1},
    {&CRuleTables::CHASE_ACTIONS, &CRuleTables::m_chaseActions, 1},
    {&CRuleTables::VEF_PROJECTILES, &CRuleTables::m_vefProjectiles, 0},
    {&CRuleTables::PROJECTILES, &CRuleTables::m_projectiles, 0},
    {&CRuleTables::STATS, &CRuleTables::m_stats, 0},
};
