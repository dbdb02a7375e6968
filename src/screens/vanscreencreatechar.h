// CScreenCreateChar: the character generation screen. A game screen engine owned by the application object for the
// whole run. The Lua menus draw every panel; the screen keeps the creature under construction (by object id, looked
// up at the start of every operation: an operation whose creature is gone does nothing and answers 0), publishes each
// panel's options into the Lua table "chargen" and writes the player's choices into the creature.
//
// Files: vanscreencreatechar.cpp (construction, engine hooks, the start of a creation), _panels.cpp (gender, race,
// class, kit, alignment and hated-race panels, the imported character's game version), _abilities.cpp (ability
// rolls), _skills.cpp (proficiencies, thief skills, finishing the skills), _appearance.cpp (portrait, voice, import
// and export lists), _main.cpp (activation, a new creature's fixed start, the main panel's summary). Main thread only;
// nothing locks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include <SDL_keycode.h>

#include "app/ckorvanengine.h"
#include "core/strcore.h"
#include "game/cimportgame.h"
#include "rules/c2darray.h"
#include "screens/vanscreencharacter_checks.h"
#include "video/QuVidFont.h"

class CAbilityData;
struct lua_State;
class CAIObjectType;
class CDerivedStats;
class CGameAbilityList;
class CGameSprite;
class CRuleTables;
class CSpell;
struct CCreatureFileHeader;
struct lua_State;

// The creation steps the generation screen shows or tests (m_nCurrentStep). Steps above STEP_NAME count as creation
// complete.
enum CScreenCreateCharStep : int32_t {
    STEP_GENDER = 0,
    STEP_PORTRAIT = 1,
    STEP_CUSTOM_PORTRAIT = 2,
    STEP_RACE = 3,
    STEP_CLASS = 4,
    STEP_MULTICLASS = 5,
    STEP_KIT = 6,
    STEP_ALIGNMENT = 7,
    STEP_ABILITIES = 8,
    STEP_SKILLS = 9,
    STEP_HATED_RACE = 10,
    STEP_CHOOSE_MAGE_SPELLS = 11,
    STEP_MEMORIZE_MAGE_SPELLS = 12,
    STEP_MEMORIZE_PRIEST_SPELLS = 13,
    STEP_PROFICIENCIES = 14,
    STEP_COLORS = 15,
    STEP_CUSTOM_SOUNDS = 16,
    STEP_NAME = 17,
    STEP_COMPLETE = 18,
    STEP_IMPORT = 19,
    STEP_EXPORT_PREGENERATED = 20,
    STEP_BIOGRAPHY = 21,
    STEP_ERROR = 23,
    STEP_DUALCLASS_CLASS = 24,
    STEP_DUALCLASS_PROFICIENCIES = 25,
    STEP_DUALCLASS_SPELLS = 26,
    STEP_DUALCLASS_CONFIRM = 27,
    STEP_LEVELUP_PROFICIENCIES = 28,
    STEP_HIGH_LEVEL_ABILITIES = 29,
};

class CScreenCreateChar : public CKorvanEngine, public CCharacterScreenChecks {
  public:
    CScreenCreateChar();
    ~CScreenCreateChar() override;

    // ==== Shared screen state, construction and engine hooks (vanscreencreatechar.cpp) ====

    // Why the screen runs (m_nEngineState), by the operation that started it.
    static constexpr int32_t STATE_NEW_GAME = 1;
    static constexpr int32_t STATE_MULTIPLAYER_SLOT = 3;
    static constexpr int32_t STATE_PREGENERATE = 4;
    static constexpr int32_t STATE_PARTY_SLOT = 5;
    // Editing a party member in game (portrait, level-up, dual-class); the last step's menus may be open.
    static constexpr int32_t STATE_LAST_CHOICES = 6;
    static constexpr int32_t STATE_IMPORT = 7;

    // String-table tokens the panels set: the count left, the current ability's limits.
    static inline const CString TOKEN_NUMBER{"number"};
    static inline const CString TOKEN_MINIMUM{"MINIMUM"};
    static inline const CString TOKEN_MAXIMUM{"MAXIMUM"};
    static constexpr int PREROLL_SLOTS = 3;
    static constexpr int SOUND_SLOTS = 13;
    static constexpr int ERROR_BUTTON_COUNT = 19;
    // The true class in a kit value: no kit.
    static constexpr uint32_t KIT_TRUE_CLASS = 0x4000;
    // The kit mask bits of the mage specialists.
    static constexpr uint32_t KIT_MAGE_SPECIALISTS = 0x80003FC0;
    // The base creature file every new character starts from.
    static inline const CResRef RESREF_CHARBASE{"CHARBASE"};

    // The draw source of every roll: null uses the C library's rand(). Tests script it.
    static inline int (*RANDOM)() = nullptr;
    static int Random();

    // Zeroes the creation bookkeeping (import values, engine state, party slot, top hated race, the stored roll to
    // all zero bytes, the ability and skill pools, the imported flag, the import source: a new game imports nothing
    // the last one chose to import from); the import kit becomes the true class. The step keeps its value.
    void EngineGameInit() override;
    void EngineGameUninit() override {}
    // Pops the menu "CHARGEN" and ends any menu capture.
    void EngineDeactivated() override;
    int GetEngineState() override { return m_nEngineState; }
    // The print-screen key asks the application for a screenshot.
    int16_t GetNumVirtualKeys() override { return 1; }
    CKeyInfo* GetVirtualKeys() override { return m_keys; }
    int* GetVirtualKeysFlags() override { return m_keyFlags; }
    void OnKeyDown(int count) override;
    // The pointer's button-down flag follows the left button.
    void OnLButtonDown(CPoint point) override;
    void OnLButtonUp(CPoint point) override;
    // In a multiplayer session the players are made visible on the network (the host then sends the full settings);
    // then the plain pointer.
    void TimerAsynchronousUpdate() override;
    CKeyInfo m_keys[1] = {CKeyInfo(SDLK_PRINTSCREEN, 0, 0)};
    int m_keyFlags[1] = {0};

    // Starts a creation for the party slot (-1: for export only) with that engine state: step 0, a new creature from
    // the base creature file "CHARBASE" entered in the object table (the previous creature of a creation that never
    // reached the party is destroyed), race and gender cleared, skill floors unrecorded. False, nothing created,
    // when the base creature cannot be had (logged).
    bool StartCreateChar(int slot, int engineState);
    // The creature under construction, or null when it is gone.
    CGameSprite* GetCreature() const;
    // The rule tables of the game session; null without one.
    static CRuleTables* Rules();

    int32_t m_nCurrentStep = STEP_GENDER;
    // The creature being made or edited (an object handle), -1 for none. The session's character screens draw it
    // while this screen is active.
    int32_t m_nSpriteId = -1;
    int32_t m_nEngineState = 0;
    // The party slot (portrait number) the character is made for; -1 when made for export only.
    int32_t m_nPartySlot = 0;
    int32_t m_nTopHatedRace = 0;
    int16_t m_nHatedRaceCount = 0;
    int32_t m_nKitCount = 0;
    int32_t m_bImported = 0;
    // The maximum hit points kept from an imported character; 0 while none is being finished.
    int16_t m_nImportedMaxHitPoints = 0;
    // The class whose kit an imported dual-classed character may still choose (0 none), and that kit.
    uint8_t m_nImportKitClass = 0;
    uint32_t m_nImportKit = KIT_TRUE_CLASS;
    // The per-race-and-class kit table last loaded by UpdateKitPanel; reloaded only when its name changes.
    C2DArray m_kitTable;
    CResRef m_kitTableName;
    // A copy of the base statistics taken when a level-up or edit starts; null otherwise. Owned.
    CCreatureFileHeader* m_pSavedBaseStats = nullptr;
    // The error popup's button captions; callers keep index below ERROR_BUTTON_COUNT (others are ignored / 0).
    void SetErrorButtonText(int index, unsigned int strref);
    unsigned int GetErrorButtonText(int index) const;
    unsigned int m_errorButtonText[ERROR_BUTTON_COUNT] = {};

    // The Lua side of the panels. Every writer fetches the global table "chargen" (made when the menus have none) and
    // does nothing without a Lua state. A record {id, name, desc} of a panel's array goes to its 1-based index.
    struct CChargenRecord {
        int index;
        int32_t id;
        int32_t name;
        int32_t desc;
    };
    // Replaces the array field of "chargen" by a new table of the records.
    static void PublishChargenRecords(const char* field, const std::vector<CChargenRecord>& records);
    static void SetChargenNumber(const char* field, int64_t value);
    static void SetChargenBoolean(const char* field, bool value);
    static void SetChargenString(const char* field, const CString& value);
    // Replaces the array field of "chargen" by a new array of the texts.
    static void SetChargenArray(const char* field, const std::vector<CString>& texts);
    // The field "roll" of entry ability (1-6) of the array "ability" of "chargen" (the entry is made when missing).
    static void SetChargenAbilityRoll(int ability, const CString& roll);
    static void SetLuaGlobalNumber(const char* name, int64_t value);

    // ==== Choice panels (vanscreencreatechar_panels.cpp) ====

    void ResetGenderPanel(CGameSprite* sprite);
    void ResetRacePanel(CGameSprite* sprite);
    void ResetClassPanel(CGameSprite* sprite);
    void ResetAlignmentPanel(CGameSprite* sprite);
    void ResetKitPanel(CGameSprite* sprite);
    void ResetHatedRacePanel(CGameSprite* sprite);
    // Each replaces its array of {id, name, desc} records in the Lua table "chargen".
    void UpdateRacePanel(CGameSprite* sprite);
    void UpdateClassPanel(CGameSprite* sprite);
    void UpdateKitPanel(CGameSprite* sprite);
    void UpdateAlignmentPanel(CGameSprite* sprite);
    void UpdateHatedRacePanel(CGameSprite* sprite);
    unsigned int GetClassHelpText(unsigned char classId) const;
    void SetTopHatedRace(int top) { m_nTopHatedRace = top; }
    // Selection handlers: the id of the picked record. Each returns 0.
    int OnRaceSelectButtonClick(int race);
    int OnClassSelectButtonClick(int classId);
    int OnKitSelectButtonClick(int kitRow);
    int OnAlignmentSelectButtonClick(int alignment);
    int OnRacialEnemySelectButtonClick(int race);
    bool IsMainBackButtonClickable() const;
    // The game version an imported first-campaign character belongs to: VERSION_KORVAN (16) or VERSION_VELLUM (17).
    static int GetCharacterVersion(CAIObjectType* type, CDerivedStats* stats, const CRuleTables& tables);

    // ==== Ability rolls (vanscreencreatechar_abilities.cpp) ====

    // Whole-roll tries before a roll gives up and takes the minimums (tables three dice cannot meet).
    static constexpr int MAX_ABILITY_ROLLS = 1000;
    // Tries of one ability within one whole roll.
    static constexpr int MAX_SINGLE_ABILITY_ROLLS = 1000;
    void ResetAbilities(CGameSprite* sprite, int forceReroll);
    bool ResetAbility(CGameSprite* sprite, const CString& minColumn, const CString& maxColumn, const CString& modColumn,
                      unsigned char& score, unsigned char& minimum, unsigned char& maximum);
    static int RollDice(int sides, int count, int dropLowest);
    void ResetAbilitiesPanel(CGameSprite* sprite);
    void UpdateAbilitiesPanel(CGameSprite* sprite);
    int OnAbilityReRollButtonClick();
    int OnAbilityStoreButtonClick();
    bool IsAbilityRecallButtonClickable() const;
    int OnAbilityRecallButtonClick();
    int OnAbilityPlusMinusButtonClick(int ability, bool plus);
    void SetAbilityHelpInfo(int ability);
    int OnCheatyMcCheaterson();
    void CompleteCharacterAbilities(CGameSprite* sprite);

    struct CStoredAbilities {
        // strength, exceptional strength, dexterity, constitution, intelligence, wisdom, charisma; 255 = none
        uint8_t scores[7];
        int32_t pool;
    };
    // The stored roll: Store keeps all eight values; Recall writes back each score that is not
    // 255 and the points when not negative; Clear empties it (every score 255, points -1) and
    // answers -1; IsClear tells whether it is empty.
    void StoreMemoryAbilities(uint8_t str, uint8_t strExtra, uint8_t intelligence, uint8_t wis, uint8_t dex,
                              uint8_t con, uint8_t cha, int32_t points);
    void RecallMemoryAbilities(uint8_t& str, uint8_t& strExtra, uint8_t& intelligence, uint8_t& wis, uint8_t& dex,
                               uint8_t& con, uint8_t& cha, int32_t& points) const;
    int ClearMemoryAbilities();
    bool IsClearMemoryAbilities() const;
    int32_t m_nExtraAbilityPoints = 0;
    // In ability order: strength, dexterity, constitution, intelligence, wisdom, charisma.
    uint8_t m_abilityMinimum[6] = {};
    uint8_t m_abilityMaximum[6] = {};
    uint8_t m_nHelpMinimum = 0;
    uint8_t m_nHelpMaximum = 0;
    CStoredAbilities m_storedAbilities{{0, 0, 0, 0, 0, 0, 0}, 0};

    // ==== Proficiencies and thief skills (vanscreencreatechar_skills.cpp) ====

    static constexpr int THIEF_SKILL_COUNT = 8;
    static constexpr int PROFICIENCY_RANGER_SPECIAL = 114;
    void UpdateProficienciesPanel(CGameSprite* sprite, int dontShowLevelUp);
    int OnProficiencyPlusMinusButtonClick(int proficiencyId, bool plus);
    bool CanSpendProficiencySlots();
    bool IsThiefSkillPlusMinusButtonClickable();
    int OnThiefSkillPlusMinusButtonClick(int skill, bool plus);
    void GetBaseSkillPoints(int& s0, int& s1, int& s2, int& s3, int& s4, int& s5, int& s6) const;
    int GetStoredSkill(unsigned char skill) const;
    static CString UpdateProficiency(int count, unsigned int strref);
    void CompleteCharacterSkills(CGameSprite* sprite);

    int32_t m_nExtraProficiencySlots = 0;
    int32_t m_nMaxProficiency = 0;
    int32_t m_nExtraSkillPoints = 0;
    // The thief skill values when the skills step (or a level-up) started, skills 0-7; -1 = not recorded.
    int32_t m_skillFloor[THIEF_SKILL_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int32_t m_levelUpSkillBase[7] = {};
    // By weapon-proficiency row: the low byte, signed, is the proficiency's minimum at the level-up step.
    std::vector<int32_t> m_levelUpProficiencyMinimum;
    uint8_t m_nDualClassTarget = 0;
    uint32_t m_nDualClassTargetKit = KIT_TRUE_CLASS;
    std::vector<CString> m_levelUpInfo;
    // Set by the import for a dual-classed character whose inactive class level was not below its active one: its
    // class abilities are not granted again.
    bool m_bImportInactiveLevelNotBelow = false;

    // What the proficiency list, its buttons and the slots test know of one proficiency for the creature.
    struct CProficiencyRule {
        bool listed = false;
        int32_t maximum = 0;
        int32_t value = 0;
    };
    CProficiencyRule ProficiencyRule(const CRuleTables& rules, CGameSprite* sprite, const CAIObjectType& type,
                                     int proficiency) const;
    // A ranger's (or cleric/ranger's) special proficiency, which keeps at least two points.
    bool HasRangerMinimum(int proficiency, unsigned char classId) const;
    void GiveStartingWeapon(const CRuleTables& rules, CGameSprite* sprite);
    struct CChargenProficiency {
        int32_t id;
        int32_t name;
        int32_t desc;
        int32_t value;
        int32_t max;
        int32_t min;
    };
    struct CChargenThiefSkill {
        int32_t id;
        int32_t value;
        int32_t name;
        int32_t description;
    };
    static void PublishChargenProficiencies(const std::vector<CChargenProficiency>& proficiencies);
    static void PublishChargenThiefSkills(const std::vector<CChargenThiefSkill>& skills);

    // ==== Appearance, import and export (vanscreencreatechar_appearance.cpp) ====

    int32_t m_nCharacterListSelection = -1;
    // -- Portraits, voice, colours, name, biography, the character-file lists and the end of a run.
    // The portrait panel (step 1): the portraits of the Lua table `portraits` ({name, gender})
    // for the creature's start gender, then the player's own (CVanGame::GetPortraits), the first
    // current; pushes "CHARGEN_PORTRAIT". 0; nothing while no creature is being made.
    int ShowPortraitPanel();
    // One entry of `portraits` (on the Lua stack's top, its key below) for a CPortraitWalk
    // context: its name joins the list when its gender number is the walk's.
    static void GetCurrentPortraitCallback(void* context);
    // The current portrait's bitmap name for the size letter ('M' medium, 'L' large): the entry
    // with the letter appended when that bitmap exists; else, for an entry ending in the other
    // letter, the entry with its last letter replaced when that exists; else the entry. An empty
    // list is filled first; "" while no creature is being made or no portrait is listed.
    CString GetCurrentPortrait(CGameSprite* sprite, char size);
    // The next (previous) portrait, round past either end; an entry ending in 'M' whose 'L' twin
    // exists is passed over, so a pair of one name shows once. Nothing for an empty list or no
    // creature.
    void IncCurrentPortrait(CGameSprite* sprite);
    void DecCurrentPortrait(CGameSprite* sprite);
    // The custom portrait panel: no choice; chargen.custom_portrait = the player's portraits.
    void ResetCustomPortraitsPanel(CGameSprite* sprite);
    // The voice panel: "DEFAULT" and the player's voice sets (CVanGame::GetSounds) as
    // chargen.customSound; currentChargenCustomSound 1, the first chosen, the sample suffix 'a'.
    void ResetCustomSoundsPanel(CGameSprite* sprite);
    void UpdateCustomSoundsPanel(CGameSprite*) {}
    // The voice set at index (0-based) becomes the choice and the sample suffix starts again at
    // 'a'; the chosen one again changes nothing; an index outside the list is no choice.
    void OnSoundItemSelect(int index);
    bool IsPlayButtonClickable() const { return m_nSelectedSound >= 0; }
    void ResetCustomSoundIndex() { m_nSoundSuffix = 'a'; }
    // The next sample's suffix: a..z, 1..9, 0, _, then a again (any other character: a).
    void IncCustomSoundIndex();
    // The name panel: charNameEdit = the creature's name, and the focus on the pregenerate or
    // the multiplayer name field for those engine states.
    void ResetNamePanel(CGameSprite* sprite);
    // chargen.name = the creature's name.
    void UpdateNamePanel(CGameSprite* sprite);
    void UpdateAppearancePanel(CGameSprite*) {}
    // The colour panel: the race's and class's default colours (not for an imported character
    // being finished), then the seven body colour ranges of its animation from its file.
    void ResetHairSkinPanel(CGameSprite* sprite);
    // The biography panel (step 21, the step before kept): createBioEdit = the creature's
    // biography text, focused; pushes "CHARGEN_BIO". Reset does the same without the step or
    // the push.
    void OnBiographyButtonClick();
    void ResetBiographyPanel(CGameSprite* sprite);
    void UpdateExportPanel(CGameSprite*) {}
    // The export list's row (0-based): a new row becomes the choice and, but for -1,
    // chargenExportCharacterEdit its file name; a row outside the list is no choice and leaves
    // the text alone.
    void OnCharacterExportItemSelect(int index);
    // Import: the source popup (character file or, when saved games may be imported, saved
    // game), run protected; in engine mode 2 the character-file list at once ("CHARGEN_IMPORT").
    void OnImportCharacterButtonClick();
    // Import from a character file: step 19, the pregenerated list, "CHARACTER_SELECT".
    void OnImportCharacterFileButtonClick();
    // Import from a saved game: step 19, import state 4 (party creation, multiplayer slot) or 1,
    // the import panel (the load screen made active), "LOAD" unless it shows already.
    void OnImportSaveButtonClick();
    // Prepares the import source m_nImportState names: 0 the character files, 2 the characters
    // of the opened saved game; 1, 3 and 4 open the load screen in its import state (5 for a
    // game begun by importing, engine state 7, else 4) and make it active; 3 becomes 1.
    void ResetImportPanel(CGameSprite* sprite);
    // The Lua global character_select ({id, name, desc, portrait}) of the character files the
    // character reader takes; a file it refuses leaves the list. The first row shows.
    void ResetPrerollPanel();
    // Scrolls the pregenerated list: the first shown row, kept within 0..files - PREROLL_SLOTS.
    int ChangePrerollIndex(int delta);
    // The Lua global prerollCharacters ({name, description, image, file}) of the character
    // files the reader takes.
    void GetImportableCharacters();
    int GetImportCharactersFromGame() { return 0; }
    // The character summary line of a creature (abilities, exceptional strength for 18).
    static CString CharacterSummary(CGameSprite& creature);

    // Moves the portrait position one entry in the direction (1 or -1), as Inc/Dec say.
    void StepPortrait(int direction);

    // Ends a creation or editing run: the saved statistics and the appearance lists let go, the
    // temporary game of a pregeneration destroyed, engine state 0 and party slot -1.
    void StopCreateChar();

    int32_t m_nPreviousStep = 0;
    std::vector<CString> m_portraitList;
    size_t m_portraitPosition = 0;
    std::vector<CString> m_customPortraits;
    int32_t m_customPortraitChoice[2] = {-1, -1};
    std::vector<CString> m_customSounds;
    int32_t m_nSelectedSound = -1;
    int32_t m_nSoundSuffix = 'a';
    int32_t m_nPrerollTop = 0;
    // 0 character file, 1 saved game, 2 characters of an opened saved game, 3 saved game (the
    // import panel turns it into 1), 4 saved game for a party-creation or multiplayer slot.
    int32_t m_nImportState = 0;
    CImportGame m_importGame;
    // -- End of portraits, voice, colours, name, biography and lists.

    // ==== The creation screen's activation, a new creature's start and the main panel (vanscreencreatechar_main.cpp)
    // ==== Engine strings of the main panel's summary (row r of the engine string table is ENGINE_STRING_BASE + r).
    static constexpr uint32_t ENGINE_STRING_BASE = 0xF00000;
    static constexpr uint32_t SUMMARY_NOTHING_CHOSEN = ENGINE_STRING_BASE + 296;
    static constexpr uint32_t SUMMARY_NAME = ENGINE_STRING_BASE + 1116;
    static constexpr uint32_t SUMMARY_GENDER = ENGINE_STRING_BASE + 1006;
    static constexpr uint32_t SUMMARY_RACE = ENGINE_STRING_BASE + 1149;
    static constexpr uint32_t SUMMARY_ALIGNMENT = ENGINE_STRING_BASE + 818;
    static constexpr uint32_t SUMMARY_ABILITIES[6] = {ENGINE_STRING_BASE + 1210, ENGINE_STRING_BASE + 947,
                                                      ENGINE_STRING_BASE + 929,  ENGINE_STRING_BASE + 1031,
                                                      ENGINE_STRING_BASE + 1244, ENGINE_STRING_BASE + 907};
    static constexpr uint32_t SUMMARY_THIEF_SKILLS = ENGINE_STRING_BASE + 1144;
    // Move silently, find traps, pick pockets, open locks, hide in shadows, detect illusion, set traps.
    static constexpr uint32_t SUMMARY_SKILLS[7] = {
        ENGINE_STRING_BASE + 1114, ENGINE_STRING_BASE + 1003, ENGINE_STRING_BASE + 1134, ENGINE_STRING_BASE + 1132,
        ENGINE_STRING_BASE + 1019, ENGINE_STRING_BASE + 946,  ENGINE_STRING_BASE + 1187};
    static constexpr uint32_t SUMMARY_HATED_RACE = ENGINE_STRING_BASE + 1017;
    static constexpr uint32_t SUMMARY_MAGE_SPELLS = ENGINE_STRING_BASE + 1077;
    static constexpr uint32_t SUMMARY_PRIEST_SPELLS = ENGINE_STRING_BASE + 1078;
    static constexpr uint32_t SUMMARY_PROFICIENCIES = ENGINE_STRING_BASE + 1242;
    // A new character's file flags: exportable, nothing else.
    static constexpr uint32_t NEW_CHARACTER_FLAGS = 0x800;
    static inline const CResRef NEW_CHARACTER_DIALOG{"MULTIG"};

    // Binds the fonts, publishes the main panel of the creature (when there is one) and resets the pointer. Editing in
    // play (engine state 6) stops there: its step pushes its own menu. Otherwise the interface song is checked and the
    // main menu pushed: "CHARGEN_SELECTPREGEN" in engine mode 2 outside engine state 4, else "CHARGEN".
    void EngineActivated() override;
    // The fixed start of every new character: file flags NEW_CHARACTER_FLAGS, the starting experience (the "25"
    // start's outside engine mode 2), effective armour class 10, morale 10 that never breaks and recovers in 1, one
    // attack, no tracking target, dialogue "MULTIG", reputation 100, no biography (its override text removed), and a
    // full effect pass. Nothing for null.
    void CompleteCharacterInitialise(CGameSprite* sprite);
    // The main panel: chargen.portrait (empty before the first step; a large "...M" portrait shows as "...L" when
    // that bitmap exists) and chargen.information, the summary of the choices made up to the current step. Nothing
    // for null.
    void UpdateMainPanel(CGameSprite* sprite);
    // The summary text UpdateMainPanel publishes.
    CString MainPanelSummary(CGameSprite& sprite) const;
    // A character that needs no more steps, for slot 0 in that engine state, on the main panel ready to be accepted
    // (the party screen's first member, the protagonist of a party imported for a new game): the completed step, its
    // name in the name field and chargen.name, the panel published. The caller makes this screen active.
    void ShowCompleteCharacter(int32_t id, int32_t engineState);
    // The pregenerated list gives way to a new character: the list goes and the main panel is published again.
    void OnPrerollCreateCharacter();
    // The fonts of the panels.
    CVidFont m_fontRiduvi;
    CVidFont m_fontStoneSml;
    CVidFont m_fontTool;
    // -- End of the activation, a new creature's start and the main panel.

    // ==== Level-up, spell choice, class completion and accepting a character ====
    // Files: vanscreencreatechar_levelup.cpp (editing a party member, the level-up panel, the
    // Done button), _spells.cpp (spell choice), _complete.cpp (class completion, the end of a
    // creation).

    // -- Editing a party member and the level-up panel (vanscreencreatechar_levelup.cpp).
    // Edits the party member in place (engine state 6) from the step and makes the screen the
    // active engine: step 28 computes the level-up (ResetLevelUpPanel), fills the proficiency
    // panel and pushes "LEVELUP_PROFICIENCIES" (engine mode 2) or "CHARGEN_PROFICIENCIES";
    // step 11 computes the level-up and opens the spell choice ("CHARGEN_CHOOSE_SPELLS"). Any
    // other step only keeps the creature and the step. A handle that names no creature keeps
    // them too, and no panel opens.
    void StartEditing(int spriteId, CScreenCreateCharStep step);
    // The panel a level-up's proficiencies show on: "LEVELUP_PROFICIENCIES" in engine mode 2,
    // else "CHARGEN_PROFICIENCIES". The level-up closes it when it is done or undone.
    static const char* LevelUpPanel();
    // One level-up of the creature: its new levels, hit points (rolled once per level triple,
    // kept on the creature), THAC0, saves, spell slots, backstab, lay on hands, lore and thief
    // skills are written into it, the slots and points to spend are set, the undo copies taken
    // and the summary lines (m_levelUpInfo) made.
    void ResetLevelUpPanel(CGameSprite* sprite);
    // Undoes the level-up from the copies (skills keep the values the class tables set) and
    // returns to the record screen. Nothing when the creature is gone or no level-up is open.
    void CancelLevelUp();
    // Brings a new character to the starting experience (at most once: a second call starts
    // again from the copies the first took).
    void OnLevelUp(CGameSprite* sprite, unsigned int experience);
    // Whether the Done button of the current step is enabled (null: the creature being made;
    // false when it is gone).
    bool IsDoneButtonClickable(CGameSprite* sprite);
    bool IsAdvancedButtonClickable() const;
    // Empties the creature's purse and equipment (the fist slot stays).
    void RemoveItems(CGameSprite* sprite);
    // The summary line "<text of strref>: <n>" of the level-up panel, and the text alone.
    static CString LevelUpLine(unsigned int strref, int value);
    static CString LevelUpLine(unsigned int strref);
    static constexpr int BASE_SKILL_CAP = 250;
    static constexpr int MAGE_SPELL_LEVELS = 9;
    static constexpr int PRIEST_SPELL_LEVELS = 7;

    // The undo copies of an open level-up (owned; null otherwise).
    CCreatureFileHeader* m_pLevelUpBaseStats = nullptr;
    CDerivedStats* m_pLevelUpDerivedStats = nullptr;
    int32_t m_nSavedConHitPointBonus = 0;
    // The derived statistics kept with m_pSavedBaseStats by OnLevelUp (owned; null otherwise).
    CDerivedStats* m_pSavedDerivedStats = nullptr;
    // The memorisation maxima before the level-up; -1 for a level without a record then.
    int32_t m_oldMaxMageSpells[MAGE_SPELL_LEVELS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t m_oldMaxPriestSpells[PRIEST_SPELL_LEVELS] = {-1, -1, -1, -1, -1, -1, -1};
    int32_t m_bOldClassRestored = 0;
    int32_t m_bOldClassRestoredThisLevel = 0;
    int32_t m_nOldCasterLevel = 0;
    int32_t m_nHighLevelAbilityPicks = 0;
    uint8_t m_nHighLevelAbilityLevel = 0;
    int32_t m_bHighLevelAbilitiesDone = 1;

    // -- Dual-class choice (vanscreencreatechar_dualclass.cpp).
    // The class rows offered as a new class, in order, and their number.
    static constexpr int DUAL_CLASS_COUNT = 6;
    static const char* const DUAL_CLASS_SUBCLASSES[DUAL_CLASS_COUNT];
    static int GetDualClassCount() { return DUAL_CLASS_COUNT; }
    // The engine string that helps choose a new class, -1 for a class not offered.
    static int GetDualClassHelpString(int classId);
    // The class number ("CLASSID" of the class text table) of new class index; 0 for none.
    static int DualClassTargetId(const CRuleTables& rules, int index);
    // Whether the six base scores (STR, DEX, CON, INT, WIS, CHA) reach the minimums.
    static bool ScoresReach(const CCreatureFileHeader& body, const uint8_t minimum[6]);
    // Whether the creature may take class target as its new class: its class and kit may change
    // to it, its alignment suits it (with race also its race), and its base scores reach the
    // target's minimums for minimumKit.
    static bool DualClassTargetFits(const CRuleTables& rules, const CGameSprite& creature, int target, bool race,
                                    unsigned int minimumKit);
    // chargen.class = {id, name, desc} of each new class the creature may take: it fits (true
    // class minimums), its row is a true class and no fallen one.
    void UpdateChooseDualClassPanel(CGameSprite* sprite);
    // The proficiency and skill pools of the new class m_nDualClassTarget: the inactive weapon
    // proficiencies emptied, its slots and maximum, a ranger's two-weapon style, a thief's points.
    void ResetDualClassProficienciesPanel(CGameSprite* sprite);
    // The spells a new mage (m_nDualClassTarget) learns: 2, or 3 for a creature whose kit mask
    // names a mage specialist (whose school picks then start again); none for another class.
    void ResetDualClassChooseMagePanel(CGameSprite* sprite);
    // A dual-classed creature (one of the first-class flags set) becomes its first class again
    // and the flags are cleared; anyone else stays as it is.
    static void MakeSingleClass(CGameSprite* sprite);

    // -- High-level abilities (vanscreencreatechar_hla.cpp). An ability is owned when a marker
    // effect (opcode 313) of its spell is on the creature's timed list, and picked when one of
    // m_selectedAbilities names its entry of m_pHighLevelAbilities; two abilities are the same
    // when their ability texts are.
    // Opens the panel (step 29) for the creature being edited.
    void OnHighLevelAbilitiesButtonClick();
    // Offered once the proficiency slots and skill points are spent, while an ability may be added.
    int IsHighLevelAbilitiesButtonClickable() const;
    // chargen.HLAs (one record per ability of the creature's table: name, icon, description,
    // count, resref, canAdd, canSubtract) and chargen.numHLAs; a pick whose prerequisite is no
    // longer owned or picked is given back first. No ability to add sets
    // m_bHighLevelAbilitiesDone; a table that cannot be read too.
    void UpdateHighLevelAbilitiesPanel(CGameSprite* sprite);
    // Picks (delta > 0, a pick left) or gives back (delta < 0, a pick of it made) entry index
    // (1-based) of chargen.HLAs, then shows the panel again. An index outside the table, a
    // disabled ability or a pick past MAX_SELECTED_ABILITIES changes nothing.
    void OnHLAButtonClick(int index, int delta);
    // Whether one more copy may be picked: the level within its range, its prerequisite owned
    // or picked, what excludes it neither, the alignment not refused ("ALL_GOOD", "ALL_EVIL"),
    // and fewer copies owned and picked than allowed.
    int CheckAbilityEnabled(CGameSprite* sprite, CAbilityData* ability);
    int AbilityExistsInEffectList(CGameSprite* sprite, CString& ability);
    int AbilityCountInEffectList(CGameSprite* sprite, CString& ability);
    int ExistsInSelectedList(CString& ability);
    int CountInSelectedList(CString& ability);
    int AbilityCount(CGameSprite* sprite, CString& ability);
    // Appends a pick (none past MAX_SELECTED_ABILITIES); removes the first pick of the entry.
    void AddSelectedAbility(unsigned char index);
    void RemoveSelectedAbility(unsigned char index);
    // Grants the picks in order ("GA" an innate ability, "AP" the spell cast on the creature;
    // each marked owned) and lets the table and the picks go.
    void CompleteCharacterHighLevelAbilities(CGameSprite* sprite);
    // The ability table of the level-up, with its records.
    struct AbilityListDeleter {
        void operator()(CGameAbilityList* list) const;
    };
    std::unique_ptr<CGameAbilityList, AbilityListDeleter> m_pHighLevelAbilities;
    static constexpr int MAX_SELECTED_ABILITIES = 24;
    uint8_t m_selectedAbilities[MAX_SELECTED_ABILITIES] = {};
    uint8_t m_nSelectedAbilities = 0;
    // A spell's icon name, and the name with a last 'A' or 'C' turned into 'B'.
    static CString IconOf(const CSpell& spell);
    static CString GroundIcon(const CString& icon);
    // The string token "number" becomes the value.
    static void SetNumberToken(int value);
    // Whether an ability of the creature's table may be picked now (the level-up reset asks).
    bool AnyHighLevelAbilityEnabled(CGameSprite* sprite);

    // -- Spell choice (vanscreencreatechar_spells.cpp).
    // The Lua tables mageSpells (levels 1-9) and priestSpells (1-7): per level, the spells of
    // the standard names that load at that level, keyed by name.
    void ResetSpellTables(CGameSprite* sprite);
    // The learn panel of m_nSpellLevelChoice: chargen.choose_spell of the spells the creature
    // may learn there, the count, title and help text; outside editing the automatic pick runs.
    void UpdateChooseMagePanel(CGameSprite* sprite);
    // Marks or unmarks entry index (1-based) of choose_spell; an index outside the list, or one
    // Lua does not give as a number, is no choice.
    int OnLearnMageSpellButtonClick(int index);
    void ResetMemorizeMagePanel(CGameSprite* sprite);
    void ResetMemorizePriestPanel(CGameSprite* sprite);
    void UpdateMemorizeMagePanel(CGameSprite* sprite);
    void UpdateMemorizePriestPanel(CGameSprite* sprite);
    // Memorises (delta > 0) or forgets (delta < 0) one copy of entry index of the panel.
    int OnMemorizeMageSpellButtonClick(int index, int delta);
    int OnMemorizePriestSpellButtonClick(int index, int delta);
    void AddChosenSpellsToKnown(CGameSprite* sprite);
    void AddChosenSpellsToMemorized(CGameSprite*) {}
    // The next spell level with new known spells of a sorcerer or shaman opens; else the spell
    // step ends (in editing: the level-up is over and the record screen returns).
    void ShowNextSpellScreen(CGameSprite* sprite);
    // Puts a sorcerer's choice off: the picks left are kept on the creature for the record.
    void CancelMemorizeSpells();
    int MageSchoolSpellsAvailable(unsigned char level, CGameSprite* sprite) const;
    int GetSpecialistBonusSpells(int level, CGameSprite* sprite) const;
    bool HasMoreMageLevels() const { return m_nSpellLevelChoice < m_nLastSpellLevelChoice; }
    // Cell (caster level - 1, m_nSpellLevelChoice - 1) of a spell count table, the table's
    // default outside it or for level 0.
    static int SpellTableCell(const C2DArray& table, int casterLevel, int spellLevel);
    static constexpr uint8_t SPECIALIST_MAGE_BONUS_SPELLS[MAGE_SPELL_LEVELS] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The spell names each level of the tables tries, at most.
    static constexpr int SPELLS_PER_LEVEL = 50;
    uint8_t m_nSpellLevelChoice = 0;
    uint8_t m_nLastSpellLevelChoice = 0;
    int32_t m_nSpellsToChoose = 0;
    int16_t m_nSchoolSpellsLearned = 0;
    int16_t m_nSchoolSpellsMemorized = 0;
    uint32_t m_nSpellExclusionMask = KIT_TRUE_CLASS;
    int32_t m_nPendingSpellCount = 0;

    // -- Class completion and the end of a creation (vanscreencreatechar_complete.cpp).
    // Derives everything that follows from the class: first-level statistics, THAC0, backstab,
    // lay on hands, lore, default colours, the animation, the spell exclusion mask, a fresh
    // ability roll (not for an imported character) and the spell tables.
    void CompleteCharacterClass(CGameSprite* sprite);
    // The animation id of a class, race and gender: 0x6000 | class code | 0x10 (female) | race code.
    static uint16_t CharacterAnimationId(unsigned char classId, unsigned char race, unsigned char gender);
    // The class line of the main panel ("%s\n", or "%s %s\n" for a dual-classed creature).
    CString UpdateClass(CGameSprite* sprite);
    CString UpdateClassEntry(const CAIObjectType& type, CDerivedStats& stats, unsigned int kit, unsigned char active,
                             unsigned char inactive, unsigned char textClass, unsigned int flags);
    // The final rules of a new character: hit points (but for an import), script "DPLAYER3",
    // reputation, the spells its class keeps memorised, starting gold and, in engine mode 0,
    // the protagonist's own abilities taken away.
    void CompleteCharacterWrapup(CGameSprite* sprite);
    // Finishes and places the character; difficulty -1 asks for one first ("CHARGEN_DIFFICULTY")
    // in a single-player new game. A character made for a slot of the party screen stays in its slot
    // and becomes the protagonist only for a party that has none. Returns 0.
    int AcceptCharacter(int difficulty);
    bool IsChargenComplete() const { return m_nCurrentStep > STEP_NAME; }
    // The abilities only the protagonist of the main story keeps.
    static constexpr const char* PROTAGONIST_ABILITIES[8] = {"SPIN101", "SPIN102", "SPIN103", "SPIN104",
                                                             "SPIN105", "SPIN106", "SPIN649", "SPIN822"};
    static inline const CResRef RESREF_DEFAULT_SCRIPT{"DPLAYER3"};
    uint8_t m_nImportExpansionFlag = 0;
    int32_t m_expansionUpdateArgs[2] = {0, -1};

    // The helpers of these files.
    void ReturnToRecordScreen();
    static void RestoreSpellMaxima(CGameSprite* sprite, uint16_t book, int levels, int32_t* oldMaxima);
    static int MemorizationLimit(CGameSprite* sprite, uint16_t book, int level);
    static std::vector<CString> KnownSpellNames(CGameSprite* sprite, uint16_t book, int level);
    int MemorizeChoice(uint16_t book, int index, int delta);
    // Whether the chosen custom portraits may be taken: a large one chosen, and each chosen one
    // read by the image reader at most MAX_CUSTOM_PORTRAIT_SIZE a side (a refusal is logged).
    bool IsCustomPortraitChoiceUsable() const;
    static constexpr int MAX_CUSTOM_PORTRAIT_SIZE = 1024;
    // -- End of level-up, spell choice, class completion and accepting a character.

    // ==== The creation step machine, the budgets of the panels, finishing a level-up and dual-classing ====
    // Files: vanscreencreatechar_steps.cpp (the main panel's button and each panel's Done), _allot.cpp (proficiency
    // slots, thief points and the spells to learn), _finish.cpp (level-up completion, reset, equipment check,
    // dual-classing).

    // The main panel's button for the current step: publishes that step's panel and pushes its menu. Nothing when the
    // creature is gone; an unknown step is logged.
    void OnMenuButtonClick();
    // The open panel's Done: when the panel's choice is complete it is stored into the creature and the next panel of
    // the class family opens; the main panel is refreshed (while not clickable only that). Unknown steps are logged.
    void OnDoneButtonClick();
    // Pushes the global table "chargen", making it when the menus have none; false (nothing pushed) without a Lua
    // state.
    static bool PushChargen(lua_State* L);
    // The budgets of the proficiency panel: slots, the highest rank, thief points and the skills they start from.
    // Outside the level-up proficiency step the proficiencies spent so far are cleared first (a ranger keeps its two
    // points of the special proficiency).
    void ResetProficienciesPanel(CGameSprite* sprite);
    // The mage spells still to learn at the current spell level; nothing while editing in play.
    void ResetChooseMagePanel(CGameSprite* sprite);
    // Completes a confirmed level-up: the abilities and priest spells the new levels bring, the inactive class's
    // abilities when it came back, disallowed abilities removed, the panel's copies freed, the equipment checked.
    void LevelUp(CGameSprite* sprite);
    // Undoes the editing of a creature that was not imported: it goes back to the copies OnLevelUp took (outside
    // engine mode 2 its statistics stay as they are) and loses its class abilities and spells. Without both copies
    // nothing changes.
    void OnResetSkills(CGameSprite* sprite);
    // Takes every equipped item the selected party member may no longer use (or has no weapon slot for) off, into its
    // backpack, else onto the ground pile at its feet (the other machines are told), else back into its slot.
    void CheckDropEquipment();
    void CheckDropSlot(int slot);
    static constexpr int DROP_CHECK_SLOTS[20] = {35, 36, 37, 38, 11, 12, 13, 5, 1, 6, 0, 2, 7, 9, 3, 4, 8, 15, 16, 17};
    // Stops the creature's advancement in its class and starts it in newClass (the pairs of DualClassResult; any
    // other pair only marks the old class in the creature flags).
    void MakeDualClass(CGameSprite* sprite, unsigned char newClass);
    // The class a dual-class pair results in, 0 for a pair not offered; the creature flag that marks the old class (0
    // for a class that cannot be left).
    static unsigned char DualClassResult(unsigned char oldClass, unsigned char newClass);
    static uint32_t DualClassFlag(unsigned char oldClass);
    // The game version an imported character file was written for (0 while none is imported).
    int32_t m_nCharacterVersion = 0;
    static constexpr int32_t VERSION_EXPANDED = 32;
    // The first of the five strings the proficiency panel shows as rank marks.
    static constexpr uint32_t PROFICIENCY_DOTS_FIRST = 15729599;

    // Shared by the creation files: a full effect pass of the creature (its lists marked changed), the room the
    // skills have below BASE_SKILL_CAP, a copy of statistics with all three class levels at level, and the class part
    // of a character animation id (0x100 warriors, 0x200 mages and sorcerers, 0x300 rogues, 0x500 monks, else 0).
    static void RebuildEffects(CGameSprite* sprite);
    static int SkillRoom(CGameSprite* sprite, std::initializer_list<unsigned char> skills);
    static CDerivedStats WithLevels(const CDerivedStats& stats, int level);
    static uint16_t AnimationClassCode(unsigned char classId);

    // The steps of these files.
    void OpenSkillsStep(CGameSprite* sprite);
    void OpenProficiencyStep(CGameSprite* sprite, bool skillsFirst);
    void OpenStartingLevelUp(CGameSprite* sprite);
    void AfterPortrait(CGameSprite* sprite, unsigned char classId);
    void DoneChooseSpells(CGameSprite* sprite, unsigned char classId);
    // False when the Done only swapped the skills and proficiency menus or went on to the level-up (no refresh).
    bool DoneProficiencies(CGameSprite* sprite, unsigned char classId);
    void StartMageSpells(CGameSprite* sprite, unsigned char classId);
    void StartPriestMemorizing(CGameSprite* sprite);
    void StartHatedRace(CGameSprite* sprite);
    // Whether the spell level on show is one more panel of the walk: 1 up to the last level, at most levels.
    bool IsSpellLevelLeft(int levels) const;
    int ThiefSkillBudget(const CRuleTables& rules, CGameSprite* sprite, int dualLevel);
    // -- End of the step machine, budgets, level-up completion and dual-classing.

    // ==== Backing out, importing, gender, voice and biography ====
    // Files: vanscreencreatechar_backout.cpp (the Cancel and Back buttons, leaving the screen),
    // _import.cpp (characters from files, saved games and the pregenerated list), _voice.cpp
    // (gender, voice set and its samples, biography).

    // -- Backing out (vanscreencreatechar_backout.cpp).
    // Cancel of the open panel: closes the panel of the current step and returns to the stage
    // that opened it (engine state 6: back to the record screen where the step belongs to the
    // edit). Nothing when the creature is gone; an unknown step is logged and changes nothing.
    // The main panel is refreshed afterwards.
    void OnCancelButtonClick();
    // The main panel's Back: undoes the last stage and clears its choice (nothing when the
    // creature is gone; an unknown step is logged). On the first stage it leaves the screen as
    // main Cancel does, or, in engine mode 2 outside a pregeneration, only closes "CHARGEN".
    void OnMainBackButtonClick();
    // The main panel's Cancel: before the first choice, and in a game begun by the start screen's
    // import (engine state 7), the screen is left; otherwise the creature is dropped and a fresh
    // one started in the same slot and engine state.
    void OnMainCancelButtonClick();
    // Leaves the screen for the one the engine state names (start, connection, lobby, party
    // creation), the creature and the creation state dropped. Other states do nothing.
    void OnPrerollCancelButtonClick();
    // The Advanced button of the party creation's character: the screen becomes the party slot's;
    // a finished character is accepted, any other creation cancelled for the party screen.
    void OnAdvancedButtonClick();
    // Frees the level-up copies, drops the creature and, but for a pregeneration, tells the
    // other machines that the slot's creation was cancelled unless it holds a character; engine
    // state 0, no slot.
    void CancelCreateChar();
    // Drops the creature only.
    void DeleteCharacter();
    // Drops the creature: out of the object table and destroyed (but a party member, which the
    // party owns), the imported hit points and the skill bookkeeping forgotten, no creature.
    void DropCreature();
    // The creature out of the object table and destroyed (but a party member), no creature.
    void ReleaseCreature();
    // Frees m_pLevelUpBaseStats and m_pLevelUpDerivedStats.
    void FreeLevelUpCopies();
    // The end of a run, kept or given up: the panels' lists let go, engine state 0, no party slot.
    void EndRun();

    // -- Importing (vanscreencreatechar_import.cpp).
    // Lua: the import list's row: the row chosen again confirms (the import step's Done), another
    // row of the listing becomes the choice. A row outside the listing is no choice (logged).
    // Nothing while no creature is being made.
    void OnCharacterImportItemSelect(int index);
    // The import step's Done: the chosen listed character replaces the creature and creation
    // continues where its version leaves it (hated race, portrait or kit). Main panel refreshed.
    void OnImportDone(CGameSprite* sprite);
    // The load screen's choice of a saved game to import from: its characters are listed
    // ("CHARGEN_IMPORT"), or in engine state 7 with a campaign the whole party is taken. The save
    // is only read. One that does not load changes nothing: false, and the player is told why
    // (TEXT_popup_info, "POPUP_INFO") as the log is, over the creation (back at the step it was
    // at) or, for a game begun by importing, over the import list shown again.
    bool ImportGame(const CString& saveName);
    // Hands the loaded saved game to party creation or the lobby (by engine state), the creature
    // dropped; then the session's slots and characters are set up.
    void ImportParty();
    // Replaces the creature by the named character of the import source (m_nImportState 2: the
    // loaded saved game, else the character files) and fits it to the campaign: experience
    // clamped, older versions stripped of proficiencies and thief skills, the import options
    // applied. A character that does not import (a character file damaged or cut short, a creature
    // of another game, a name the source lacks) is refused: false, the creature in hand kept, and
    // the player told why (ShowImportRefusal).
    bool ImportCharacter(const CString& name);
    // The refusal of an import, as the log has it, over the screen: TEXT_popup_info, "POPUP_INFO".
    static void ShowImportRefusal(const CString& text);
    // Lua: entry index of the pregenerated list (m_characterFiles); an index outside the list
    // changes nothing (logged).
    void OnPrerollCharacterPick(int index);
    // The multiplayer import options in force: the session's, or all three outside a session.
    static uint8_t ImportOptions();
    // What ImportCharacter left for the later steps (its version is m_nCharacterVersion).
    int32_t m_bImportDone = 0;
    int32_t m_bPendingExpansionXP = 0;
    int32_t m_nPendingExpansionXP = 0;
    // The bonus hit points saving subtracts, kept with m_nImportedMaxHitPoints.
    int16_t m_nImportedHitPointBonus = 0;
    CString m_sImportName;
    // The editing steps' error popup that is waiting for an answer (2, 8 level-up; 4, 9 dual-class).
    int32_t m_nErrorState = 0;

    // -- Gender, voice and biography (vanscreencreatechar_voice.cpp).
    // The gendered words of dialogue, male and female engine strings.
    struct CGenderToken {
        const char* token;
        uint32_t male;
        uint32_t female;
    };
    static const CGenderToken GENDER_TOKENS[11];
    static constexpr uint32_t STRREF_GENDER_HELP_MALE = 0xF001A8;
    static constexpr uint32_t STRREF_GENDER_HELP_FEMALE = 0xF0015B;
    static constexpr uint32_t STRREF_NONE = 0xFFFFFFFF;
    static constexpr uint32_t STRREF_DEFAULT_BIOGRAPHY = 0xF00353;
    static constexpr uint32_t STRREF_BIOGRAPHY_ENGINE_MODE_1 = 0xF003B0;
    // The override entry a slot's own biography is stored under.
    static constexpr uint32_t BIOGRAPHY_SLOT_BASE = 0xF0000D;
    // The longest biography kept (the rest is cut, logged).
    static constexpr int MAX_BIOGRAPHY_LENGTH = 8192;
    // Gender 1 male, 2 female: the live identity takes it (the same one again clears it), the
    // file's sex byte takes it always; the string table switches to the file of that gender and
    // the gendered tokens take its words; createCharGenderHelp the help text. Returns 0.
    int OnGenderSelectButtonClick(int gender);
    // The voice step's Done: the chosen set's voice references (74, the biography, kept), the
    // sounds stopped, "CHARGEN_CUSTOMSOUNDS" closed, next the name. Main panel refreshed.
    void OnSoundsDone(CGameSprite* sprite);
    // The voice references from the chosen voice set, the biography settled (kept when it is
    // the slot's own or another text, rebuilt from class and race otherwise), the creature's
    // common voice lines fetched again.
    void CompleteCharacterSounds(CGameSprite* sprite);
    // The biography step's Done: the Lua text createBioEdit becomes the slot's override text
    // (stored as plain text, cut to MAX_BIOGRAPHY_LENGTH), "CHARGEN_BIO" closed, the step before
    // restored.
    void OnBiographyDone(CGameSprite* sprite);
    // Lua: plays the next sample of the chosen voice set (fire-and-forget), after stopping all
    // sounds; a full cycle of suffixes without a playable sample plays nothing.
    void OnPlayButtonClick();
    // The voice slot of a default-voice sample suffix 'a'..'m'; -1 for other suffixes and for
    // samples the voice-slot table gives no entry.
    static int DefaultSampleSlot(const CRuleTables& rules, int suffix);

    // -- The editing steps (vanscreencreatechar_editing.cpp).
    // Done in the steps STEP_ERROR to STEP_HIGH_LEVEL_ABILITIES: the answer to an equipment warning (m_nErrorState 2
    // or 8 levels up, 4 or 9 dual-classes; others are logged), the dual-class steps (proficiencies by the new class,
    // its mage spells, the confirmation) and the level-up's confirmation; equipment the new class may not use is
    // reported by the popups (a stuck item refuses the change, the step stays).
    void OnEditingDone(CGameSprite* sprite);
    // Dual-classes the creature into m_nDualClassTarget and returns to the record screen.
    void FinishDualClass(CGameSprite* sprite);
    // The warning of the string reference: "popupInfo(%d)", or the two-button form whose first button confirms the
    // level-up and whose second cancels it. Run protected; a chunk that does not load is skipped.
    static void RunWarningPopup(uint32_t strref, bool twoButtons);
    // Engine strings of the warnings: an item the class may not use, an item that cannot come off, a weapon slot
    // the class does not have.
    static constexpr uint32_t STRREF_WARN_UNUSABLE = 0xF00384;
    static constexpr uint32_t STRREF_WARN_STUCK = 0xF00368;
    static constexpr uint32_t STRREF_WARN_NO_SLOT = 0xF0040A;
    // The spell choice panel's mode for a dual-class into a mage: 2, or 3 for a specialist (whose counter of school
    // spells starts at 0).
    int32_t m_nSpellPanelMode = 0;
    int16_t m_nSpellPanelCounter = 0;
    // -- End of backing out, importing, gender, voice and biography.
};

// One spell record of the Lua spell tables, pushed onto the Lua stack.
void pushSpell(char const* resref, int name, int desc, bool hidden, char const* icon, char const* groundicon,
               bool autopick, bool specialist, bool known);
// The spells a new character of the class learns at the screen's spell level: mage (wizard level, "MxSplWiz" + 1),
// bard (rogue level, "MxSplBrd" + 1), sorcerer ("SplSrcKn") and shaman (priest level, "SplShmKn").
int GetMageExtraSpells(CScreenCreateChar* screen, CGameSprite* sprite);
int GetBardExtraSpells(CScreenCreateChar* screen, CGameSprite* sprite);
int GetSorcExtraSpells(CScreenCreateChar* screen, CGameSprite* sprite);
int GetShamanExtraSpells(CScreenCreateChar* screen, CGameSprite* sprite);
