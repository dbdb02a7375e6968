// The game session: the party, the loaded game, the session's options record and the
// state the screens and the application read every frame. The application object creates
// the one session at start-up and owns it for the run; a game starts and ends inside it
// (InitGame / DestroyGame). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "area/careafile.h"
#include "area/cpathsearch.h"
#include "area/vantileset.h"
#include "audio/QuSound.h"
#include "core/QuUtil.h"
#include "core/list_p.h"
#include "core/strcore.h"
#include "creature/caigroup.h"
#include "creature/cstore.h"
#include "game/cgamejournal.h"
#include "game/cgameoptions.h"
#include "game/cmovelist.h"
#include "game/csavedgame.h"
#include "game/ctimerworld.h"
#include "game/cvariablehash.h"
#include "game/cvvchash.h"
#include "game/cworldmap.h"
#include "net/cmultiplayersettings.h"
#include "object/cgameobjectarray.h"
#include "object/cgameremoteobjectarray.h"
#include "object/cmachinestates.h"
#include "rules/caiidlist.h"
#include "rules/cruletables.h"
#include "ui/vanbuttonarray.h"
#include "video/QuVidCell.h"
#include "video/QuVidMosaic.h"
#include "video/QuVidPal.h"

class CItem;
class CRes;
class CStringList;
class CGameArea;
class CGameObject;
class CGameContainer;
class CGameSprite;
class CSaveGameSlot;
class CVidMode;
struct lua_State;

// The session's save state, as far as the screens read it: the input mode.
class CGameSave {
  public:
    // Input modes: all input, a cut scene, a light cut scene (the cut scene with
    // INPUT_MODE_LIGHT_BIT), a dialogue this machine's player leads and one watched.
    static constexpr uint32_t INPUT_MODE_ALL = 0xFFFFFFFF;
    static constexpr uint32_t INPUT_MODE_CUTSCENE = 0x1016E;
    static constexpr uint32_t INPUT_MODE_LIGHT_BIT = 0x20000;
    static constexpr uint32_t INPUT_MODE_CUTSCENE_LIGHT = 0x3016E;
    static constexpr uint32_t INPUT_MODE_DIALOG = 0x502;
    static constexpr uint32_t INPUT_MODE_DIALOG_WATCHED = 0x182;
    // A mode with this bit lets the area show its own cursors; leaving one keeps the pick.
    static constexpr uint32_t INPUT_MODE_AREA_CURSOR_BIT = 0x4000;
    // Sets the input mode (cgamesave.cpp). Entering a cut scene hides the interface (counted on
    // the world screen, unless it is hidden already), switches the pointer off and the view's
    // zoom off; leaving it shows a counted interface again, brings the pointer back (pointer 0,
    // unless a movie plays) and the zoom. The light cut scene does the same without the zoom.
    // Entering a dialogue mode switches the world screen's key repeat off; leaving the dialogue
    // modes switches it on. A cut scene (either kind) lets a world that a conversation (here or
    // on another machine) paused run again. Unless the old mode has INPUT_MODE_AREA_CURSOR_BIT, the
    // visible area picks again what lies under the pointer (CGameArea::RefreshPick), while the
    // world screen lets the mouse reach the area.
    void SetInputMode(uint32_t mode);
    // Normal play (INPUT_MODE_ALL) until a conversation, a cut scene or a panel takes the input;
    // CVanGame::INTERFACE_STATE_CUTSCENE while a cutscene holds it.
    uint32_t m_inputMode = INPUT_MODE_ALL;
    int16_t m_curFormation = CAIGroup::FORMATION_T; // the party's current formation
    // The five formation buttons (formation numbers; -1: none).
    int16_t m_quickFormations[5] = {-1, -1, -1, -1, -1};
    // A deathmatch game: the host runs one, and a joining client must run the same. Permissions,
    // locator arrows and the details of other players' creatures follow it.
    int32_t m_bDeathmatch = 0;
    // The party has fallen: set with the counter PARTY_DEATH_COUNTER when its end begins.
    int32_t m_bPartyDeath = 0;
    int32_t m_nPartyDeathCounter = 0;
    static constexpr int32_t PARTY_DEATH_COUNTER = 45;
    // The session's group slots: each holds an object of its own or nothing. The game deletes
    // what they hold when it is destroyed (ClearGroupSlots).
    static constexpr int GROUP_SLOTS = 100;
    CGameObject* m_groupSlots[GROUP_SLOTS] = {};
    // Deletes the object of one slot and empties it; a slot outside 0..GROUP_SLOTS-1 or an empty
    // one is left alone.
    void ClearGroupSlot(int slot);
    void ClearGroupSlots() {
        for (int slot = 0; slot < GROUP_SLOTS; ++slot)
            ClearGroupSlot(slot);
    }
};

class CAIScriptFile;

class CVanGame {
  public:
    // The party's size limit, which is also the number of portraits.
    static constexpr int MAX_PARTY = 6;
    // The string-table token that names the spell or item a protection turned away.
    static constexpr const char* TOKEN_RESOURCE = "RESOURCE";
    static constexpr const char* TOKEN_CREATURE = "CREATURE";
    // The string-table tokens the session names. The protagonist's (CHARNAME, PRO_*) and the
    // "TOKENTXT" rows follow the protagonist (UpdateTokens); the speaker's and the rest are set by
    // the dialogue, the screens and the effects that use them.
    static constexpr const char* TOKEN_CURRENT_CHAPTER = "CurrentChapter";
    static constexpr const char* TOKEN_CHARACTER = "CHARNAME";
    static constexpr const char* TOKEN_GABBER = "GABBER";
    static constexpr const char* TOKEN_AREA_NAME = "AREA_NAME";
    static constexpr const char* TOKEN_SIRMAAM = "PRO_SIRMAAM";
    static constexpr const char* TOKEN_GIRLBOY = "PRO_GIRLBOY";
    static constexpr const char* TOKEN_BROTHERSISTER = "PRO_BROTHERSISTER";
    static constexpr const char* TOKEN_LADYLORD = "PRO_LADYLORD";
    static constexpr const char* TOKEN_MALEFEMALE = "PRO_MALEFEMALE";
    static constexpr const char* TOKEN_HESHE = "PRO_HESHE";
    static constexpr const char* TOKEN_HISHER = "PRO_HISHER";
    static constexpr const char* TOKEN_RACE = "PRO_RACE";
    static constexpr const char* TOKEN_HIMHER = "PRO_HIMHER";
    static constexpr const char* TOKEN_MANWOMAN = "PRO_MANWOMAN";
    static constexpr const char* TOKEN_SONDAUGHTER = "PRO_SONDAUGHTER";
    static constexpr const char* TOKEN_CLASS = "PRO_CLASS";
    static constexpr const char* TOKEN_MASTERMISTRESS = "PRO_MASTERMISTRESS";
    static constexpr const char* TOKEN_GABBER_SIRMAAM = "SIRMAAM";
    static constexpr const char* TOKEN_GABBER_GIRLBOY = "GIRLBOY";
    static constexpr const char* TOKEN_GABBER_BROTHERSISTER = "BROTHERSISTER";
    static constexpr const char* TOKEN_GABBER_LADYLORD = "LADYLORD";
    static constexpr const char* TOKEN_GABBER_MALEFEMALE = "MALEFEMALE";
    static constexpr const char* TOKEN_GABBER_HESHE = "HESHE";
    static constexpr const char* TOKEN_GABBER_HISHER = "HISHER";
    static constexpr const char* TOKEN_GABBER_RACE = "RACE";
    static constexpr const char* TOKEN_GABBER_HIMHER = "HIMHER";
    static constexpr const char* TOKEN_GABBER_MANWOMAN = "MANWOMAN";
    static constexpr const char* TOKEN_GABBER_SONDAUGHTER = "SONDAUGHTER";
    static constexpr const char* TOKEN_DAYNIGHT = "DAYNIGHT";
    static constexpr const char* TOKEN_DAYNIGHTALL = "DAYNIGHTALL";
    static constexpr const char* TOKEN_GABBER_CLASS = "CLASS";
    static constexpr const char* TOKEN_PLAYER1 = "PLAYER1";
    static constexpr const char* TOKEN_PLAYER2 = "PLAYER2";
    static constexpr const char* TOKEN_PLAYER3 = "PLAYER3";
    static constexpr const char* TOKEN_PLAYER4 = "PLAYER4";
    static constexpr const char* TOKEN_PLAYER5 = "PLAYER5";
    static constexpr const char* TOKEN_PLAYER6 = "PLAYER6";
    static constexpr const char* TOKEN_ITEM = "ITEM";
    // Fills the protagonist's tokens from the creature (name, race, class, the gendered words, the
    // "TOKENTXT" rows marked for the protagonist), switches the string table to its gender (male
    // and female only) and has the journal screen rebuild its quest table with the new texts.
    // Nothing for a null creature.
    void UpdateTokens(CGameSprite* protagonist);
    // A conversation's words for its gabber: the gendered words (the protagonist's without their
    // "PRO_" prefix, but the master-or-mistress word) and the "TOKENTXT" rows not marked for the
    // protagonist, read from the gabber's active statistics.
    void UpdateDialogTokens(CGameSprite& gabber);
    // The party reputation is kept as ten times the value shown.
    static constexpr int16_t REPUTATION_MULTIPLIER = 10;
    // m_nReputation before the party is set up.
    static constexpr int16_t REPUTATION_NOT_SET = -10;
    // Slots of the session's variable tables.
    static constexpr int32_t VARIABLE_SLOTS = 512;
    // Areas loaded at a time.
    static constexpr int MAX_AREAS = 12;
    // The id list of the triggers whose object a scriptable object remembers as its last
    // trigger object.
    static const char* const SAVE_OBJECT_LIST_NAME;
    // The script of the game-wide script object.
    static const char* const GAME_SCRIPT;
    // The current cursor number that means "the plain pointer".
    static constexpr uint8_t CURSOR_POINTER = 4;
    // The step and tolerance unit of the scripted cursor, per unit of its speed.
    static constexpr int32_t MIN_CURSOR_SPEED = 4;
    // The interface state (and save input mode) of a cutscene holding the interface.
    static constexpr uint32_t INTERFACE_STATE_CUTSCENE = 0x1016E;
    // A bit of the save input mode that a cutscene test leaves aside.
    static constexpr uint32_t INPUT_MODE_EXTRA_BIT = 0x20000;
    // Save slot kinds.
    static constexpr int32_t SAVESLOT_AUTO = 0;
    static constexpr int32_t SAVESLOT_QUICK = 1;
    static constexpr int32_t SAVESLOT_FINAL = 2;
    static constexpr int32_t SAVESLOT_AUTO_QMA = 3;
    static constexpr int32_t SAVESLOT_QUICK_QMA = 4;
    static constexpr int32_t SAVESLOT_FINAL_QMA = 5;
    // The number of save slot kinds: 6 until the rule tables are built, then the row count of
    // their save-name table (CRuleTables::SAVENAME).
    static int32_t SAVESLOT_NUMBER;

    // No game loaded, an empty party, the plain pointer; every rule table is loaded (the
    // registry is built first). Created once by the application, after the resource manager
    // has mounted the installation.
    CVanGame();
    ~CVanGame();
    CVanGame(const CVanGame&) = delete;
    CVanGame& operator=(const CVanGame&) = delete;

    // A game starts: outside a session or on the host every permission is granted; the key
    // bindings and the game options are loaded and every engine gets its game start
    // (CQuorin::EnginesGameInit; not without an application object); the world time becomes
    // tick 1 with the visible area's lighting, the party AI is on, the variables and the named
    // creatures are forgotten, the game script object is made with the script "KORVAN"
    // (m_gameObjectId), the script compiler is made anew, the panels are set up, the game data's
    // "initQuests()" runs (a Lua error is logged and ignored) and the Lua global "combatLog" is a
    // new empty table. The two arguments are not used.
    void InitGame(uint8_t = 0, uint8_t = 0);
    // The game ends: the party, every loaded area (taking its objects with it), the global
    // creatures, the targets and lists are gone, the pointer state is reset, every engine gets
    // its game end, the object table is cleaned, queued messages are dropped, and the game is no
    // longer loaded. Whatever else the game set up goes with it (EndGameState), so that the next
    // game of the run starts as the first one does. With loadingScreen 1 and progressOnly 0 it raises and lowers a
    // progress bar of PROGRESSBAR_GAME_ADDITIONAL; with either set it adds PROGRESSBAR_DESTROY_STEP per step; with both
    // 0 it shows nothing.
    void DestroyGame(uint8_t loadingScreen = 0, uint8_t progressOnly = 0);
    // DestroyGame's end of the state a game sets up beside its objects: the protagonist, the
    // feedback kept, the stored party locations, the piles in transit, a time stop and the looks
    // of the screen, the group's target, the cut scene, the requests waiting for the world screen
    // (chapter, text screen, save slot, a scripted transition's picture), the rest's state, the
    // expansion's progress, the region outlines, the store in use and the dialogue states of the
    // machines. Object ids among them would name other objects once the object table is clean.
    void EndGameState();
    // The progress of a long step: adds amount to the bar, reports the bar to the other players
    // at most once a second (in a session) and keeps the music streaming every 250 ms.
    void ProgressBarCallback(uint32_t amount, uint8_t reset);
    // Flips the party AI and the Lua global "aiButtonToggle" with it; the new state.
    uint8_t ToggleAI();
    // 1 when a loaded area has the extended day and night (area type bit 0x40), else 0.
    int ExtendedDayNightAreaActive() const;
    // The scroll speed of the visible area: the keyboard's while keys scroll it, the mouse's
    // otherwise.
    int GetScrollSpeed() const;
    // After a saved game is read: the difficulty and the story and nightmare modes follow the
    // game's variables "GameDifficulty", "WJ_STORY_MODE" and "WJ_NIGHTMARE_MODE" (each added when
    // missing).
    void InitDifficulty();
    static constexpr uint32_t PROGRESSBAR_GAME_ADDITIONAL = 5000000;
    // What sending or fetching one party character adds to the action progress.
    static constexpr int32_t PROGRESSBAR_CHARACTER_ADDITIONAL = 500000;
    static constexpr uint32_t PROGRESSBAR_DESTROY_STEP = 555555;
    // The permissions of a single-player game (and of the host).
    CGamePermission m_singlePlayerPermissions;
    uint32_t m_lastProgressNetworkTick = 0;
    uint32_t m_lastProgressMusicTick = 0;
    // The mouse input state and its value; empties the picked targets.
    void SetState(int16_t state, int value);
    // The area shown in the world screen, or null.
    CGameArea* GetVisibleArea() const;
    // The first loaded area, in slot order, of that resource name (case ignored); null when
    // none is loaded.
    CGameArea* GetArea(const CString& name) const;
    // 1 when one of the loaded areas carries that multiplayer location id, else 0.
    int FindAreaID(uint32_t id);
    // Shares experience among the living party members in portrait order: the difficulty bonus
    // first (unless switched off), then an even share to each, the remainder one by one to the
    // first members; each share goes as a permanent experience effect, in a message to the
    // member, from the source (the object whose kill, script or skill earned it; -1 for none).
    // Dead members get nothing; with nobody alive nothing is sent.
    void AddPartyXP(uint32_t xp, int32_t sourceId);

    // Hands the volume options to the mixer: music, then dialogue, effects and ambient
    // channels; nothing without a mixer.
    void ApplyVolumeSliders();
    // 1 for the positional sound channels (2..4, 6..15, 18..20), 0 for every other.
    static int Is3DSound(int channel);
    // The journal may be opened only while a game is loaded.
    bool GetJournalOpenable() const { return m_bGameLoaded != 0; }
    // The party slot (portrait order, 0..party size - 1) of the creature, -1 when it is
    // not in the party.
    int GetCharacterPortraitNum(int creatureId) const;
    // Portrait refresh hook; nothing to refresh.
    void UpdatePortrait(short /*slot*/, unsigned int /*flags*/) {}

    // -- Game options and key bindings ----------------------------------------------------

    // Binding slots of m_keymap.
    static constexpr int KEYMAP_SLOTS = 600;

    // Reads the game options of m_options from the options table: each key of sections "Game
    // Options", "Graphics", "Multiplayer" and "Program Options" that the session keeps, with
    // its default when missing or not a number and its range check (a value out of range
    // takes the documented replacement); also the smooth-tile switch and the Lua globals
    // worldMessageBoxTop and worldMessageBoxClickedOnce. The program-wide fields are the
    // application's (CKorvanQuorin::LoadOptions). The difficulty is not read here.
    void LoadOptions();
    // Writes the game options back into the options table as decimal texts (the options file
    // follows when the main loop writes it).
    void SaveOptions();
    // Clears every binding, then runs the Lua chunk "loadBindings()", whose script binds keys
    // through Vantorix_SetKey; when it fails to load or run, the bindings stay empty.
    void LoadKeymap();
    // Binds key to slot (0..KEYMAP_SLOTS - 1) after unbinding it from every other slot, so a
    // key is bound at most once. A slot out of range changes nothing.
    void LoadKey(int key, short slot);
    // Binds key to slot without unbinding it elsewhere and records it as section/name in the
    // options table. A slot out of range changes nothing.
    void SetKey(int key, const CString& section, const CString& name, short slot);

    // Switches the rule tables to the campaign (CRuleTables::SetCampaign). True when they took
    // it: the campaign becomes the current one and is marked active. Otherwise the rule
    // tables go back to their own (CRuleTables::UnsetCampaign), the current campaign is
    // emptied and no campaign is active.
    bool SetCampaign(CString campaign);
    // Loads the registry's start-area table (CRuleTables::START_AREA_FILE) from the 2DA of
    // that name and takes the experience limits of new characters from its "VALUE" column:
    // rows "START_XP" and "START_XP_CAP" set CGameSprite::EXPERIENCE_STARTING and
    // EXPERIENCE_CAP unless their cell holds no number; rows "START_MP_XP" and
    // "START_MP_XP_CAP" set EXPERIENCE_STARTING25 and EXPERIENCE_CAP_KV2 only with a number
    // other than 0. The name is only ever a resource name (cut to 8 characters).
    void SetStartArea2DA(CString name);
    // Loads the arena campaign's start-party table (normally "ZKRPARTY") from the 2DA of that
    // name.
    void SetStartParty2DA(CString name);
    // The icon of the game being played: the active campaign's "ICON" cell as a number (0 when
    // not given), else 1 in the expansion, 2 in the arena campaign, 0 otherwise.
    int GetCampaignIcon() const;
    // Whether a new game may take its party from a save: in the expansion or the arena campaign,
    // with a campaign name set, or in engine modes 1 and 2.
    bool GetCanImportSavedGames() const;
    // Puts the party on the world map worldMap and walks every member into area at point (the
    // first member's moves inside a cut-scene).
    void MoveToExpansionMap(CString worldMap, CString area, CPoint point);
    // Switches the running game to a campaign of the campaign table: its tables, world map,
    // start area and point, world script, and the members' dialogues and dream scripts. A name
    // the tables refuse unsets the campaign and changes nothing else.
    void MoveToCampaign(CString name);

    // Every rule table of the game; first, so it is built before and destroyed after
    // everything else the session holds.
    CRuleTables m_ruleTables;
    CGameOptions m_options;
    // The tile texture slots shared by every loaded area's view; slots are made when the first
    // area binds its layout.
    CVRamPool m_cVRamPool;
    // The effect-animation priorities, built with the session and freed with it, and the least
    // priority an effect animation needs to be drawn (0 from the start; nothing raises it).
    std::unique_ptr<CVVCHash> m_pVVCHash = std::make_unique<CVVCHash>();
    int32_t m_nMinEffectPriority = 0;
    // The key bindings: the key code of each slot (0 unbound), then the modifier flags the
    // world screen compares with the control keys.
    struct CKeymap {
        uint32_t keys[KEYMAP_SLOTS];
        uint32_t modifiers[KEYMAP_SLOTS];
    } m_keymap;
    // Party members in portrait order; the first m_nCharacters entries are valid.
    int32_t m_characterPortraits[MAX_PARTY];
    int16_t m_nCharacters; // party size, 0..MAX_PARTY
    // The loot panels: the container whose items the container list shows and the creature
    // whose item slots from GROUP_LOOT_FIRST_SLOT on the group list shows (-1: none).
    static constexpr int GROUP_LOOT_FIRST_SLOT = 18;
    int32_t m_lootContainerId = -1;
    int32_t m_lootCreatureId = -1;
    uint8_t m_nCurrentCursor;   // cursor the area input wants; CURSOR_POINTER by default
    int32_t m_bGameLoaded;      // a game is initialised
    uint32_t m_nRealTime;       // logic ticks of real time; counted by the screens
    CString m_sCurrentCampaign; // row of the campaign table
    int32_t m_bCampaignActive;  // the rule tables took m_sCurrentCampaign
    // The campaign flags: the mission pack is played, the party moved on into the expansion,
    // the arena campaign is played.
    int32_t m_bMissionPack = 0;
    int32_t m_bExpansionCampaign;
    int32_t m_bArenaCampaign; // 1 while the arena campaign is played
    // The host's mode flag, which it hands to joining players: while it is set in a session each
    // machine moves only the sight of the creatures it controls.
    int32_t m_bHostMode = 0;
    uint32_t m_nInterfaceState; // INTERFACE_STATE_CUTSCENE during a cutscene
    uint8_t m_bPlayerJoined;    // set when a player joins, consumed by the messages
    CMultiplayerSettings m_multiplayerSettings;
    // The two range palettes InitGame cuts from the rows 54 and 65 of the colour gradients
    // (GetRangeGradients); resource palettes until then.
    CVidPalette m_rangePalette54;
    CVidPalette m_rangePalette65;
    CTimerWorld m_worldTimer;
    CGameSave m_cGameSave;

    // The world's mouse input: 0 normal, 1 an item or ability target, 2 a spell target, 3 guard
    // a point; its value; the targeting cursor (255: the resource m_iconResRef) and the targets
    // still to pick; what was picked so far.
    int16_t m_gameState;
    int32_t m_nTargetState;
    uint8_t m_iconCursor;
    CResRef m_iconResRef;
    int32_t m_iconIndex;
    CList<int32_t, int32_t> m_targetIds;
    CList<CPoint, const CPoint&> m_targetPoints;
    CVanButtonArray m_buttonArray;
    // The object table (its state is class-wide); constructing the session resets it.
    CGameObjectArray m_objectArray;
    uint8_t m_visibleArea;             // index of the area the world screen shows
    CGameArea* m_gameAreas[MAX_AREAS]; // owned; null: a free slot
    CAIGroup m_group;                  // the selection
    CVariableHash m_namedCreatures;    // script name to creature handle, game-wide
    CVariableHash m_variables;         // the "GLOBAL" script variables
    int16_t m_nReputation;             // REPUTATION_MULTIPLIER times the party reputation
    CAIIdList m_saveObjectList;        // SAVE_OBJECT_LIST_NAME
    uint8_t m_bPartyAI;                // the party's own scripts run
    int32_t m_gameObjectId;            // the game script object (CGameAIGame); -1 for none
    CPoint m_lastClickPoint;           // the last ground point ordered; (-1, -1) for none
    int32_t m_lastClickTarget;         // the target of that order; -1 for none
    uint8_t m_bInCutSceneMode;         // a cut scene runs

    // The most recently activated area listed in the rule table "MastArea"; null for none. Its
    // song slots stand in for another area's empty ones, and the weather belongs to it.
    CGameArea* m_pGameAreaMaster;
    // Set while the game is torn down: a visible area deleted then hands the view to no other.
    uint8_t m_bInDestroyGame;

    // -- What script conditions read of the party and the session.
    // The position of the creature in the fixed-order party list (which keeps a member's place
    // when the portraits are reordered), -1 when it is not in it.
    int GetFixedOrderCharacterPortraitNum(int creatureId) const;
    // The biography of the party member in the fixed-order slot: its override text under its old
    // reference goes; the default biography's text takes BIOGRAPHY_DEFAULT, any other is kept in
    // the override table under BIOGRAPHY_SLOT_BASE + slot. In a session the host announces it
    // first and a client asks the host (applying only the host's announcement). Nothing for a
    // slot without a member.
    static constexpr uint32_t BIOGRAPHY_DEFAULT = 0xF003B0;
    static constexpr uint32_t BIOGRAPHY_SLOT_BASE = 0xF0000D;
    static constexpr int SPEECH_BIOGRAPHY = 74;
    void ChangeBiography(uint8_t slot, const CString& text);
    // Keeps a party character that is not in the party now (it left or waits elsewhere); each
    // handle once. A handle new to the list is one more character that must leave the party.
    void AddCharacterToOverflow(int creatureId);
    // How many characters must still leave the party: the ones the overflow list gained, less the
    // removals ordered since, never more than the list holds now.
    int16_t GetCharacterOverflowCount() const {
        const int16_t waiting = static_cast<int16_t>(m_lCharacterOverflow.GetCount());
        return m_nCharacterOverflowCount < waiting ? m_nCharacterOverflowCount : waiting;
    }
    int16_t m_nCharacterOverflowCount = 0;
    // The creatures the party has killed.
    uint32_t GetTotalPartyKillsNumber() const { return m_nPartyKills; }

    int32_t m_characterFixedOrder[MAX_PARTY] = {-1, -1, -1, -1, -1, -1};
    CList<int32_t, int32_t> m_lCharacterOverflow;
    uint32_t m_nPartyGold = 0;
    uint32_t m_nPartyKills = 0;
    // The object whose items the world screen's container panel shows; -1 for none.
    int32_t m_iContainerUser = -1;
    // The container a party member opened for the container panel; -1 for none.
    int32_t m_iContainer = -1;
    // -- Pause and stores as the world screen keeps them for the session: the mirror of the
    // world screen's pause (1 while paused) is what the renderer reads; on the host the store in
    // use and the player whose customer uses it.
    uint8_t m_bPausedMirror = 0;
    uint8_t m_bStoreInUse = 0;
    int32_t m_nStoreInUsePlayerId = 0;
    // -- Which item may go into which equipment slot (vangame_items.cpp).
    // Whether the item fits the creature's slot by its item type: the worn slots each take their
    // kind, the off hand a shield or a one-handed melee weapon, the quiver ammunition, the quick
    // slots items with an ability to use, the weapon slots weapons (one launcher of each kind,
    // none beside an off-hand weapon), the pack anything and the fist nothing. 1 when it fits;
    // 0 with reason the engine string of the refusal (0xF00028 for a slot outside 0..38). A
    // null item fits every slot but the fist. The creature must also be able to use the item
    // (CheckItemUsable) and not be barred from equipping it or its type (the list's string).
    int CheckItemSlot(CGameSprite* creature, int16_t slot, CItem*& item, uint32_t& reason);
    // The same for the party member at the portrait position (0xF00047 for no character).
    int CheckItemSlot(int16_t partyIndex, int16_t slot, CItem*& item, uint32_t& reason);
    // The slot rules alone (no usability, no equip immunity).
    int CheckItemFitsSlot(CGameSprite* creature, int16_t slot, CItem*& item, uint32_t& reason);
    // -- Multiplayer control of objects.
    // Which machine controls each object; the object table registers and forgets objects in it.
    CGameRemoteObjectArray m_remoteObjectArray{CGameRemoteObjectArray::DEFAULT_BUCKETS};
    // Set while an area loads (with the pseudo player id the host gives it and the first object
    // serial created meanwhile, 0xFFFFFFFF before any) and while a game is set up: objects
    // registered then are recorded under that id, or under 0.
    uint8_t m_bInLoadArea = 0;
    int32_t m_nLoadAreaPlayerId = 0;
    uint32_t m_nFirstObjectSerialOfArea = 0xFFFFFFFF;
    uint8_t m_bInLoadGame = 0;

    // -- Reputation, party locations and script switches of the world actions.
    // The global variable that holds the chapter number.
    static const char* const CHAPTER_GLOBAL;
    // The global variable that holds the last dream shown at rest.
    static const char* const DREAM_GLOBAL;
    // Reputation is kept between these (REPUTATION_MULTIPLIER times the shown 1..20).
    static constexpr int16_t REPUTATION_MIN = 10;
    static constexpr int16_t REPUTATION_MAX = 200;
    // Adds change (tenths) to the party reputation, or sets it to change with absolute non-zero,
    // kept within REPUTATION_MIN..REPUTATION_MAX. Every party member controlled here takes the
    // "HAPPY" happiness of its alignment at the new reputation, a permanent reputation effect
    // (opcode 108) and its reputation check; the requested change (not the one made) shows as
    // feedback, except on a multiplayer client.
    void ReputationAdjustment(int16_t change, int absolute);
    // Sets the party reputation to reputation points as a player sees them (REPUTATION_MULTIPLIER
    // tenths each), nothing else; with clamp non-zero kept within REPUTATION_MIN..REPUTATION_MAX.
    void SetReputation(int16_t reputation, int clamp);
    // Kill categories of the reputation-change table's columns.
    static constexpr int16_t KILL_INNOCENT = 0;
    static constexpr int16_t KILL_FIST = 3;
    static constexpr int16_t KILL_WATCHER = 9;
    static constexpr int16_t KILL_AMNISH = 10;
    static constexpr int16_t KILL_GUARD = 11;
    // The reputation table's columns of a temple donation: the change it earns and the smallest
    // donation that earns it.
    static constexpr int16_t MONEY_CHURCH = 4;
    static constexpr int16_t BASE_CHURCH = 8;
    // Applies the reputation-change table's value for the category (its column) in the row of
    // the party's shown reputation (row shown - 1): a category or row outside the table reads
    // the table's default value; 0 changes nothing.
    void ChangeReputation(int16_t category);
    // Records the party's places in portrait order into the stored-location list (0 the
    // first, m_partyLocations; any other value the second, m_pocketPlaneLocations, which the
    // pocket plane fills): members in the leader's area keep their places, every other member
    // is stored at the leader's; a member in no area stands where the protagonist does.
    void StorePartyLocations(int list);
    // Sends the party back to the places of a list: the issuer, when a member, moves itself
    // first (ACTION_NORMAL while its move runs); then every other member in an area is moved
    // (by messages) to its record, members beyond the records to the first one, and the list
    // is emptied. ACTION_ERROR for an empty list, ACTION_DONE without members (the list kept).
    int16_t RestorePartyToLocations(CGameObject* issuer, int list);
    // 1 when a stored location names the area (exactly): the first list, and the pocket-plane
    // list only while the first is not empty.
    int CheckStoredAreas(const CString& name) const;
    struct CPartyLocation {
        CResRef m_area;
        CPoint m_pos = CPoint(-1, -1);
    };
    std::vector<CPartyLocation> m_partyLocations;
    std::vector<CPartyLocation> m_pocketPlaneLocations;
    // The stored-location list by its number (see StorePartyLocations).
    std::vector<CPartyLocation>& PartyLocations(int list) {
        return list == 0 ? m_partyLocations : m_pocketPlaneLocations;
    }
    // While set in a cut-scene, Escape breaks the cut-scene.
    int32_t m_bCutSceneBreak = 0;
    // Set while a script makes the party rest.
    int32_t m_bScriptedRest = 0;
    // The save slot a script asked for; -1 for none. The save screen writes it.
    int32_t m_nRequestedSaveSlot = -1;
    // The chapter a script moved the story to and the text screen to show for it; -1 while none
    // is waiting for the chapter screen.
    int32_t m_nChapterScreen = -1;
    CResRef m_chapterText;
    // -- Summons, counted over the allies list.
    // The allies that count against the normal summon limit: found in the object table,
    // standing in an area, and of GENDER 6 or 9.
    int GetNumSummoned() const;
    // The allies that count against the celestial limit, wherever they stand: found, of GENDER
    // SEX_BOTH, with animation 0x7F3B or 0x7F3C.
    int GetNumSummonedDiva() const;
    static constexpr uint8_t GENDER_SUMMONED = 6;
    static constexpr uint8_t GENDER_SUMMONED_DEMON = 9;
    static constexpr uint16_t ANIMATION_CELESTIAL_GOOD = 0x7F3B;
    static constexpr uint16_t ANIMATION_CELESTIAL_EVIL = 0x7F3C;

    // -- The party's gold.
    // In a network session sends the change to every machine (a party-gold message, added,
    // without feedback); otherwise adds delta at once, never going below 0. Nothing for 0.
    void AddPartyGold(int32_t delta);
    // Adds delta to the purse (never below 0, never past the 32-bit range) or sets it.
    void ChangePartyGold(int32_t amount, bool relative);

    // -- Party members and experience.
    // The party member in a portrait slot; null for an empty slot or a handle that names no
    // creature.
    CGameSprite* GetPartyMember(int slot) const;
    // 1 without members; else the sum of the members' class-averaged levels divided by the
    // party size (members not found count in the divisor), truncated.
    int GetAveragePartyLevel() const;
    // Sends the member a permanent experience effect of that amount from the source (the object
    // that earned it; -1 for none). The machine that controls the member takes an effect from
    // another machine only as a source that machine controls (or from the host): the share a
    // client's creature earns for a member of the host's reaches it as that creature's.
    static void SendExperience(CGameSprite& member, int32_t amount, int32_t sourceId);
    // Party feedback kinds.
    static constexpr uint32_t FEEDBACK_GOLD = 1;
    static constexpr uint32_t FEEDBACK_EXPERIENCE = 2;
    static constexpr uint32_t FEEDBACK_ITEMGAINED = 3;
    static constexpr uint32_t FEEDBACK_ITEMLOST = 4;
    static constexpr uint32_t FEEDBACK_REPUTATION = 5;
    static constexpr uint32_t FEEDBACK_TIMEPASSEDJOURNEY = 6;
    static constexpr uint32_t FEEDBACK_TIMEPASSEDREST = 7;
    static constexpr uint32_t FEEDBACK_INVENTORYFULL_ITEMDROPPED = 8;
    static constexpr uint32_t FEEDBACK_JOURNAL_UPDATE = 9;
    static constexpr uint32_t FEEDBACK_WORLDMAP_UPDATE = 10;
    static constexpr uint32_t FEEDBACK_WIZARD_SPELLS_DISABLED = 11;
    static constexpr uint32_t FEEDBACK_PRIEST_SPELLS_DISABLED = 12;
    static constexpr uint32_t FEEDBACK_JOURNAL_UPDATE_NOPOPUP = 13;
    // Reports a party event in the message log, for every machine, when the feedback option
    // bit 0x10 is set: gold, experience and reputation as their text and the amount (with the
    // text's sound), an item gained, lost or dropped as its text with the item's name (value: the
    // name's string reference) in the token "ITEM", the world map's update, a disabled spell
    // book for the creature value, a journey's or a rest's time of an hour or more, and a journal
    // update (value: the entry's text) as its first line (on the host and in single play) with
    // the journal screen's flash ("Journal Popups") and button highlight.
    // Every request is kept, newest last, up to FEEDBACK_KEPT of them, whatever the option.
    void FeedBack(uint32_t code, uint32_t value);
    // The journal part of FeedBack.
    void JournalFeedback(uint32_t code, uint32_t strref);
    // A permanent reputation effect of that reputation for the member.
    static void SendReputationEffect(CGameSprite& member, int16_t reputation);
    struct CFeedbackLine {
        uint32_t m_code;
        uint32_t m_stringRef;
    };
    static constexpr int FEEDBACK_KEPT = 32;
    CList<CFeedbackLine, const CFeedbackLine&> m_feedback;
    // The ground pile (a pile container) on the search-map cell where the object stands,
    // made there when there is none; -1 for an unknown object or one in no area.
    int32_t GetGroundPile(int32_t handle);
    // Takes over an item that left a container or a creature while something may still point
    // at it (a message being built, a panel being drawn); it is deleted with the game session.
    // Null is ignored.
    void AddDisposableItem(CItem* item);
    // The items taken over so far, oldest first.
    const std::vector<std::unique_ptr<CItem>>& GetDisposableItems() const { return m_disposableItems; }

    // -- Rest, the move into the expansion, the party's end and global moves (vangame_rest.cpp).
    // The request: outside an inn a paused game (not a client's) runs again; a dream script
    // that wants to act (CheckForInteractiveDream) takes the rest's place (0; in an inn the
    // members leave the store), the world screen becoming the active one. A client asks the
    // host and, once the host announces the rest, runs its own share (RestPartyPrivate with the
    // host's dream); the host parks the rest while a dialogue or the host's own business holds
    // the machines (CScreenWorld::SetPendingRest) or starts it for all
    // (CScreenWorld::StartRestMultiplayerHost), 1; single play runs RestPartyPrivate.
    int RestParty(uint8_t dream, int hpPerRest, uint8_t inInn, uint8_t playMovie, int roomCost);
    // The rest on this machine. The host and single play choose the dream (ChooseDream; the
    // host announces it with the rest, 'r','A'). Single play rests periods of eight hours: the healers work first
    // (HealParty), a rest encounter of the visible area in the first period (not in an inn nor
    // a scripted rest) cuts the rest short with no time and no healing, and with "Heal Party on
    // Rest" further periods follow while someone still misses more than the periods give (in an
    // inn only while the gold exceeds the next period's cost; at most MAX_HEALING_REST_PERIODS,
    // and one period when a period heals nothing outside an inn). The host rests one period.
    // ApplyRest then passes the time; with the effect texts' rest bit the log shows the rest.
    // A dream chosen is stored in "DREAM" (TakeDream) and shown by the chapter screen
    // (result 0); a client shows the host's. With playMovie the rest movie is queued (RestMovie,
    // result 0). Otherwise 1.
    int RestPartyPrivate(uint8_t dream, int hpPerRest, uint8_t inInn, uint8_t playMovie, int roomCost);
    // The dream of this rest: the chapter screen's next dream after "DREAM" when it is below the
    // "CHAPTER" one, or equal to it one rest in three ((rand() & 0x7FFF) * 3 >> 15 == 0) unless
    // the last rest showed a dream; otherwise CKorvanMessage::REST_NO_DREAM (also when "DREAM"
    // is below 0). Clears m_bDreamShown.
    uint8_t ChooseDream();
    // A dream that differs from the "DREAM" counter becomes it (a dream chosen here marks the
    // dream shown; a client takes the host's). Whether the counter moved.
    bool TakeDream(uint8_t dream, bool chosenHere);
    // The first member in join order whose dream script has a response with actions against no
    // triggers is handed that response (CMessageInsertResponse): 1. Otherwise 0.
    int CheckForInteractiveDream();
    // Set when a rest has just shown a dream; the next rest's choice clears it.
    uint8_t m_bDreamShown = 0;
    // The movie of a rest: "RESTINN" in an inn, else by the area's type: "RESTDUNG" for a
    // dungeon, "REST" for a forest, a city or outdoors, "RESTINN" otherwise.
    static CResRef RestMovie(const CGameArea* area, uint8_t inInn);
    // The rest applied for that many periods: world time advances by CRuleTables::TIME_RESTING
    // a period (with the time feedback), a stay in an inn costs roomCost gold a period, and
    // every party member and familiar is told to rest: a heal of hpPerRest hit points a period,
    // the REST action and the rested trigger, which the visible area's and the game's script
    // objects hear too.
    void ApplyRest(int periods, int hpPerRest, uint8_t inInn, int roomCost);
    // -- Whether the party may rest or shop now (vangame_restcheck.cpp).
    // 1 when the party may rest: strRef 0xF0039F. Refused in this order: nobody living in an
    // area (0xF00372); saving refused (CanSaveGame ignoring the client, the dialogue's end in an
    // inn, and the area's flags: enemies near 0xF00375, someone busy 0xF00376, no saving here
    // 0xF00373, else 0xF00372); a member or familiar in another area, a member beyond the
    // ellipse dx² + 16·dy²/9 ≤ 262144 around the first member, or one no longer there (0xF00377);
    // no leader permission (0xF00492); outside an inn, an area that is not outdoors, a dungeon
    // or marked for resting (0xF00374). Whatever the outcome, a member's cannot-rest effect
    // refuses with its text.
    int CanRestParty(uint32_t& strRef, uint8_t inInn);
    // 1 when the party may enter a store: saving allowed (a busy member 0xF00369, enemies near
    // 0xF0036A, anything else 0xF00466) and every living member and familiar in one area
    // (else 0xF0036B).
    int CanEnterStore(uint32_t& strRef);
    // -- The healers' work at rest (vangame_healparty.cpp).
    // Every living party member controlled here memorises its spells again.
    void RememorizeSpells();
    // Unless keepSpells, RememorizeSpells first. Each party member controlled here, alive and
    // missing more than threshold hit points, is healed by every party member and then every
    // familiar (CGameSprite::PartyHeal with threshold and keepSpells); outside a multiplayer
    // game one still missing more sets m_bHealIncomplete, and one nobody could heal ends the
    // work there. Then the familiars are healed the same way. 1 when anyone was healed.
    int HealParty(int threshold, int keepSpells);
    uint8_t m_bHealIncomplete = 0;
    // Rest periods a rest with "Heal Party on Rest" runs at most (healing that never completes,
    // with nothing per period, would otherwise never end).
    static constexpr int MAX_HEALING_REST_PERIODS = 16;
    // The trigger every resting object is sent.
    static constexpr int16_t TRIGGER_RESTED = 147;
    // Brings the party to the expansion once (vangame_expansion.cpp): the expansion flag is set
    // every time; the first time the party walks onto the expansion's world map, the game script
    // takes the expansion's, "INQMA" and the story flags are set, and each member in join order:
    // companions who stay behind leave the party with their equipment, some cast a spell of
    // arrival, the start equipment or a bag of it is given by flagA (a new party), flagB (a party
    // of its own) and baseXP (the experience a character made for the expansion had before; -1
    // for none), familiar items take their expansion forms and call the familiar of the last,
    // powers take their expansion forms, flagA sets "StartMP", a member below the expansion's
    // starting experience (both classes of a dual-classed one counted) is raised to it, and the
    // expansion's dialogues and override script are taken. A party without "AMUL27" in its slots
    // or bags gives one to the protagonist, and the experience given is reported. In engine mode
    // 2 the move is a fresh start instead: variables and journal emptied, members raised to the
    // floor, a member with nothing given the start equipment, the party on the expansion's map.
    void UpdatePartyToExpansionPack(int flagA, int flagB, int baseXP);
    // The expansion move has been made for this game.
    int32_t m_bExpansionStarted = 0;
    // The party's end begins (not in a deathmatch game, m_cGameSave.m_bDeathmatch, or in a
    // visible area with flag 0x10):
    // the input is held as in a cut scene, the pointer becomes cursor 0, and the area update
    // counts TERMINATION_COUNTDOWN updates down.
    void ReadyCharacterTerminationSequence();
    static constexpr int32_t TERMINATION_COUNTDOWN = 90;
    static constexpr uint32_t AREA_FLAG_NO_TERMINATION = 0x10;
    int32_t m_bTerminationSequence = 0;
    // Sends every global creature (not a party member) that is in the area named from to the
    // area named to, at the point ((0, 0): where each stands); nothing when a name is empty.
    void MoveGlobals(const CString& from, const CString& to, const CPoint& point, int issuer);

    // -- Stores (vangame_stores.cpp). A store's contents live in its resource: an operation
    // loads the store, changes it and writes it back. In a network session the host is the
    // authority: it holds the stores some machine uses in its server stores and applies every
    // change to them, while a client tells the other machines of its change (store messages)
    // and marks its own copy stale.
    static constexpr int MAX_SERVER_STORES = 12;
    // Takes a hold on a store: a held one counts one more (written back first with refresh);
    // otherwise the first free slot takes it, loaded from its resource with its empty entries
    // dropped. A name without a store, or a full cache, holds nothing.
    void DemandServerStore(const CResRef& store, int refresh);
    // Lets go of a hold: the last one writes the store back and frees its slot.
    void ReleaseServerStore(const CResRef& store);
    // The held store of that name, or null.
    CStore* GetServerStore(const CResRef& store) const;
    // Writes every held store back into its resource (before a save).
    void MarshalServerStores();
    // Drops every held store without writing it (the game ends).
    void ClearServerStores();
    // The holds the host keeps for each player of the session (each also counted in the
    // store's holds): a player's demand takes one, its release gives back only one it has, and
    // a player that leaves gives back all of its own.
    void DemandServerStoreFor(int32_t playerId, const CResRef& store);
    // False (nothing released) when the player holds no such store.
    bool ReleaseServerStoreFor(int32_t playerId, const CResRef& store);
    bool ServerStoreHeldBy(int32_t playerId, const CResRef& store) const;
    void ReleaseServerStoresOf(int32_t playerId);
    struct CServerStoreHold {
        int32_t m_playerId;
        CResRef m_store;
        uint32_t m_count;
    };
    std::vector<CServerStoreHold> m_serverStoreHolds;
    // The tint drawn over an item's icon for the party member selected on the active screen:
    // empty for no item, "STORTIN2" for an unidentified one, "STORTINT" for one that member
    // may not use, "STORTIN3" for a scroll it could write into its book while the option "Show
    // Learnable Spells" is on, empty otherwise.
    CResRef GetItemTint(const CItem* item) const;
    // -- Who may use an item (vangame_itemcheck.cpp). Refusals give 0 with strRef the engine
    // string of the reason (0xF00029 not usable, 0xF00047 no such character); -1 otherwise.
    // Whether the item's not-usable-by word bars the class id (fallen paladins and rangers by
    // the creature-file flags 0x200 and 0x400 the fighters' bar too): non-zero when barred.
    static int CheckItemNotUsableByClass(uint8_t classId, uint32_t notUsableBy, uint32_t creatureFlags);
    // The class test: a single class by its class id; a dual-classed one (active and inactive
    // classes differ) by the class id and either its usable inactive class or its active class.
    static int CheckItemUsableByClass(CItem* item, uint8_t classId, uint8_t activeClass, uint8_t inactiveClass,
                                      int inactiveUsable, uint32_t& strRef, uint32_t creatureFlags);
    // Whether the creature may use the item: alignment, race and kit bars, the minimum (average)
    // level and ability scores, and the class test; the use-any-item statistic lets it use
    // everything. A null item is usable.
    int CheckItemUsable(CGameSprite* creature, CItem* item, uint32_t& strRef, int) const;
    // The same for the party member at that portrait position, which must also not be immune to
    // equipping the item's type (that refusal leaves strRef as the creature test left it).
    int CheckItemUsable(int16_t partyIndex, CItem* item, uint32_t& strRef, int) const;
    // The parts of the test: 1 when the item's usability records, the alignment, race or kit
    // bars refuse it; the engine string of the last minimum (level, abilities) the creature
    // lacks (charisma first, alone), -1 for none; the class test (0 with 0xF00029).
    int ItemBarredFrom(CGameSprite* creature, CItem* item) const;
    static uint32_t ItemMinimumFailed(CGameSprite* creature, CItem* item);
    static int ItemClassAllows(CGameSprite* creature, CItem* item, uint32_t& strRef);
    // The stock of every entry of the item (only identified ones with identifiedOnly).
    int FindItemInStore(const CResRef& store, const CResRef& item, int identifiedOnly);
    // Takes up to count units of the item, entry by entry; TAKE_ALL empties every entry of it.
    // The units taken on this machine (a client counts none, nor does TAKE_ALL).
    static constexpr int TAKE_ALL = 0xFFFF;
    int16_t TakeItemFromStore(const CResRef& store, const CResRef& item, int count);
    // Adds an item with every charge count at count and those instance flags: its entry's stock
    // becomes count, or infinite for count 0. 1, or 0 when the item or the store cannot be had.
    int SetItemToStore(const CResRef& store, const CResRef& item, int count, int flags);
    // Adds one copy of the item (its charges, wear and flags; the item stays the caller's) to the
    // store's stock. 1, or 0 when the item has no resource or the store cannot be had.
    int AddItemToStore(const CResRef& store, CItem& item);
    // Puts the item into a bag (a store of the bag type): 0 with 0xF00340 when the store is no
    // bag or does not take the item's kind, 0xF0033F when its capacity (0: none) would be passed
    // by its units plus the item's stack. The item's value to the bag goes to the party gold.
    // 1 on success; the item stays the caller's, who disposes of it.
    int AddItemToStore(const CResRef& store, CItem* item, uint32_t& strRef);
    // Takes one unit of the first stocked entry of oldItem out of the store and puts an item of
    // newItem in its place with the unit's charges, wear and flags. 1, or 0 (nothing changed)
    // when newItem names no item resource or the store holds no unit of oldItem.
    int ReplaceItemInStore(const CResRef& store, const CResRef& oldItem, const CResRef& newItem);
    // Sets the store's sell and buy markups. 1, or 0 when the store cannot be had.
    int ChangeMarkupStore(const CResRef& store, int sellMarkup, int buyMarkup);
    // One unit of the item's first entry loses amount charges of ability charge (never below
    // 1) and goes back as an entry of its own. 1 when an entry was found.
    int DrainItemInStore(const CResRef& store, const CResRef& item, int amount, int charge);
    // A bag in a ground pile that is being cleared gives up its store: in a bag store every
    // entry loses one unit after visit is called with the entry as an item. A client changes nothing here and sends
    // each removal (from the container) to the host instead. False when a client cannot have the store from the host
    // (the session is then closed): the bag should stay.
    bool EmptyBagStore(const CResRef& store, int32_t containerId, const std::function<void(const CItem&)>& visit);
    // Takes one unit of the first entry of the item that has stock and gives it as a new item the
    // caller owns; null when the store holds none (or a client cannot have the store).
    CItem* GetItemFromStore(const CResRef& store, const CResRef& item);
    std::unique_ptr<CStore> m_serverStores[MAX_SERVER_STORES];
    // The holds on each held store (wide enough that no count of holders wraps).
    uint32_t m_serverStoreRefs[MAX_SERVER_STORES] = {};

    // -- Items changing hands (vangame_iteminfo.cpp, vangame_swap.cpp). A party index is a
    // position in the portrait order; one past the party or whose creature is gone is no
    // character. Refusals give 0 with strRef an engine string (-1: nothing to say).
    // The container of that id, or null.
    static CGameContainer* GetContainer(int32_t containerId);
    // The item in the container's slot with its generic name, icon, resource and stack count
    // (0 for an item that does not stack); the outputs start as -1, empty, empty and 0, and
    // item is set only when the container resolves.
    void InventoryInfoGround(int32_t containerId, int16_t slot, CItem*& item, uint32_t& nameRef, CResRef& icon,
                             CResRef& itemRes, uint16_t& count);
    // The same for a party member's slot (0..38); item is set only for a member and a slot.
    void InventoryInfoPersonal(int16_t partyIndex, int16_t slot, CItem*& item, uint32_t& nameRef, CResRef& icon,
                               CResRef& itemRes, uint16_t& count);
    // 1 (strRef 0xF003CF) when the item is exclusive ("itemexcl") and another exclusive item is
    // worn in a ring, armour, cloak or amulet slot other than slot.
    int CheckItemExclusive(CGameSprite* creature, int slot, CItem* item, uint32_t& strRef);
    // The member's quick weapon slots; 0 for no character.
    int GetNumQuickWeaponSlots(int16_t partyIndex);
    // The container's item count (0 for a bad id), its type (-1 for a bad id); closing the gaps
    // of its item list.
    int GetNumGroundSlots(int32_t containerId);
    int GetContainerType(int32_t containerId);
    void CompressContainer(int32_t containerId);
    // The hand item (item) exchanged with equipment slot 0..38 of the member (or of creature
    // when given): the usability rules (the use-any-item statistic lifts the bars, never the
    // minimums, each with its string), the slot's kind, the magic weapon, exclusive items, the
    // "ITEM_USE" rows, cursed and fixed items (identified on the spot), then a stack split
    // (count of it), a merge of the same item and identification (up to the stack's maximum),
    // or an exchange with the equipping it asks. A dead creature refuses (0xF00382), another
    // machine's party member too without local (0xF00030); another machine's creature given
    // as creature is asked of that machine (CKorvanMessage::SwapItemRequest) once the checks
    // pass. Non-zero on success, with the hand holding what came out of the slot.
    int SwapItemPersonal(int16_t partyIndex, int16_t slot, CItem*& item, uint32_t& strRef, uint16_t count,
                         uint8_t local, CGameSprite* creature);
    // The same for backpack slot 18..33 without equipping; SLOT 0x7FFF puts the hand item where
    // it goes (stacks topped up first with autoStack, then the first empty slot; with none the
    // inventory-full voice and 0xF0003A, top-ups kept). A bag in the slot takes the hand item
    // into its store; makeRoom looks for an empty slot instead of an exchange and drops the
    // occupant on the ground when there is none. Another machine's member without local is
    // asked of that machine.
    int SwapItemPersonalInventory(int16_t partyIndex, CItem*& item, int16_t slot, uint32_t& strRef, uint16_t count,
                                  uint8_t local, int autoStack, int makeRoom);
    // The same for a container slot (0x7FFF: appended). The hand item travels as a copy in a
    // container message (which puts it in) and stays valid, as a disposable item, until the
    // frame ends. A bad container fails with strRef untouched; another machine's container
    // without local is asked of that machine.
    int SwapItemGround(int32_t containerId, int16_t slot, CItem*& item, uint32_t& strRef, uint16_t count,
                       uint8_t local);
    // Finds room for an item that must not be lost: a critical one goes to the creature's last
    // empty backpack slot, else over its last non-critical backpack item (disposed); anything
    // else is disposed. A creature id that does not resolve leaves the item alone.
    void PanicRescueItem(CItem* item, int32_t creatureId);
    // Drops the item from the disposable items (the caller owns it again); deletes them all.
    void RemoveDisposableItem(CItem* item);
    void DestroyDisposableItems();

  private:
    // Splits slotItem (hand empty, count below its stack) or merges hand into it (same item
    // and identification); done tells whether either happened.
    bool MergeOrSplit(CItem*& slotItem, CItem*& hand, uint16_t count, uint32_t splitFlags, bool& done);
    // The "ITEM_USE" refusal (its string) of taking inSlot out of slot and putting placed in;
    // -1 when allowed. backpack: the carrying rules (flags 5 and 7) for placed.
    uint32_t ItemUseRefusal(CGameSprite& creature, const CItem* inSlot, const CItem* placed, int16_t slot,
                            bool backpack) const;
    void ExchangeEquipment(CGameSprite& creature, int16_t slot, CItem*& hand);
    static int FindEmptyBackpackSlot(const CGameSprite& creature);
    // Tops up the backpack stacks of the hand's item; the slot the rest fits into, else -1.
    static int StackWalk(CGameSprite& creature, CItem& hand);
    // The backpack slot's item onto the creature's ground pile; true when it went.
    bool DropOnGround(CGameSprite& creature, int16_t slot);

  public:
    // -- Exported characters.
    // The folder exported characters are written to.
    static const char* const CHARACTERS_FOLDER;
    static const char* const PORTRAITS_FOLDER;
    // The most portraits GetPortraits lists.
    static constexpr int MAX_PORTRAITS = 32767;
    // Writes the creature as the character file "<name>.chr" of CHARACTERS_FOLDER: a 100-byte
    // header (CCharacterFileHeader: "CHR V2.1" in the expansion or past
    // CGameSprite::EXPERIENCE_CAP_KV2 experience, a dual-classed creature counting its first
    // class's too, else "CHR V2.0"; the display name; the quick slots), then the creature file;
    // its biography's text as "<name>.bio" (a biography without text removes an earlier one).
    // Each file replaces its earlier copy only once it is whole. With the touch interface the
    // character's files are also packed into "<name>" with the variant's extension, handed to the
    // platform's opener when open is set. The name must be a plain resource name of 1 to 8
    // characters: any other is logged and nothing is written or removed. False, logged, for a
    // handle that names no creature or a file that could not be written.
    bool CharacterExport(int32_t creatureId, const CString& name, int open);
    // Reads the character "<name>" back into a new creature (entered in the object table, in no
    // area): the file must be whole by its header (CCharacterFileHeader::Read; version is set
    // once the header and 10 bytes are there). The creature takes the name as its resource name,
    // the header's name as its name and quick slots, the biography file's text under
    // BIOGRAPHY_SLOT_BASE + slot (slots 0..5, not in the arena campaign; otherwise a reserved
    // reference it brought along becomes -1) and, for a large portrait the installation lacks,
    // the medium one of that name. The new creature's handle; 0, logged, for a refused name or
    // file (also one whose creature is not whole, CGameSprite::IsWholeCreatureFile), with the
    // reason in words for the player in *why when why is not null.
    int32_t CharacterImport(const CString& name, uint8_t& version, uint8_t slot, CString* why = nullptr);
    // The player's own portraits: the bitmaps "<name>.bmp" of PORTRAITS_FOLDER (made when
    // missing) whose name before the first dot has 2 to 8 characters and whose width and height
    // are 1 to 1024, whole names in byte order, at most MAX_PORTRAITS. A new list the caller owns.
    static CStringList* GetPortraits();
    // The width and height of a bitmap file (its info header, a top-down height made positive),
    // read through the bounded reader; false for a file that is no bitmap or is cut short.
    static bool BitmapSize(const CString& path, int32_t& width, int32_t& height);
    // The exported characters (character resources, in the resource manager's order) a new
    // character may be imported from: those whose name begins with "0" are left out in a
    // campaign, in the expansion and in engine mode 1's arena campaign, those beginning with
    // "1" otherwise, and so is every file the character file reader refuses (each logged). A new
    // list the caller owns.
    CStringList* GetImportCharacters() const;
    // The player's own voice sets: the sound resources of override folders whose path holds
    // "/sounds" (FilterSounds), each name without its last letter, upper-cased, in the resource
    // manager's order with neighbouring repeats dropped. A new list the caller owns.
    CStringList* GetSounds();
    static int FilterSounds(CRes* res);
    // The names of every script resource, in the resource manager's order. A new list the
    // caller owns.
    CStringList* GetScripts() const;

    // -- Text screens scripts start.
    // The text screen a script started on the host or in single play; empty while none waits for
    // the chapter screen.
    CResRef m_pendingTextScreen;

    // -- What loading, saving and running areas read and keep of the session.
    // The loading bar's share of loading or saving one area.
    static constexpr uint32_t PROGRESSBAR_AREA_ADDITIONAL = 3000000;
    // The creatures that side with the party outside it (loaded allies, summons); each handle
    // once. Adds nothing and answers 0 for -1, a party member, or a creature already on the
    // allies or the familiars list; otherwise appends it, sorts a found creature's memorised
    // spells and answers 1.
    int AddCharacterToAllies(int32_t id);
    CList<int32_t, int32_t> m_allies;
    // Take the creature out of the allies or the familiars list; 1 when it was there.
    int RemoveCharacterFromAllies(int32_t id);
    int RemoveCharacterFromFamiliars(int32_t id);
    // Creatures outside the party that the game keeps across areas (MakeGlobal enters them);
    // the first entry of a handle is the one removed.
    CList<int32_t, int32_t> m_lstGlobalCreatures;
    // Creatures bound for an area that is not loaded (placed when it loads), and creatures that
    // arrive after a delay (counted down by the world screen's update).
    CMoveList m_moveList;
    CMoveList m_moveListDelayed;
    // Set while LoadArea runs the area's entry spawn: creatures made then are announced to the
    // other machines although an area is loading.
    uint8_t m_bInAreaSpawn = 0;
    // Set while the party is on its way to another area: creatures entering and leaving areas
    // meanwhile are not announced.
    uint8_t m_bPartyAreaTransition = 0;
    // The world-map area the party last entered for the first time, and the link value kept
    // with it (-1: none chosen).
    CResRef m_currentWorldMapArea;
    int32_t m_nCurrentWorldMapLink = -1;
    // Whether a creature belongs to the game rather than to an area: a party member or a party
    // character waiting outside the party. Such creatures are saved with the game, not an area.
    bool IsGlobalCreature(int32_t id) const {
        for (int member = 0; member < m_nCharacters && member < MAX_PARTY; ++member)
            if (m_characterPortraits[member] == id) return true;
        return m_lCharacterOverflow.Find(id) != nullptr;
    }
    // Updates the battle music keeps playing while time is stopped; positive while it is.
    int32_t m_nTimeStop = 0;
    // While above 0 the markers of the area are drawn in a warm grey (a look effects give).
    int32_t m_nAreaGreyCounter = 0;
    // The party group's target: the point and the object the selection was last sent at; (-1, -1)
    // and -1 for none. A fight drops it when the object becomes unreachable.
    CPoint m_groupTargetPoint = CPoint(-1, -1);
    int32_t m_groupTargetId = -1;
    // The creature whose time stop runs: it alone goes on acting; -1 for none.
    int32_t m_timeStopCasterId = -1;
    // The area the caster stopped time in; the stop ends when the caster leaves it.
    CResRef m_timeStopArea;
    // A tick of a time stop, with the game clock: the counter runs down, and the stop ends at 0
    // or at once when its caster is gone, dead or out of its area.
    void UpdateTimeStop();
    // Ends a time stop at once.
    void EndTimeStop();
    // Positive while the sepia look holds: the world screen keeps it at 1 while the visible
    // area has CAreaFileHeader::FLAG_SEPIA, and counts it down otherwise.
    int32_t m_nSepiaToneCounter = 0;
    // While time is stopped the screen turns grey; the second colour tone is a look scripts set.
    uint8_t m_bTimeStopGreyscale = 0;
    uint8_t m_bSecondTone = 0;
    // Every region outlines itself while this switch is on.
    uint8_t m_bShowRegions = 0;
    // Updates until a dead party ends the game; positive while it counts.
    int32_t m_nPartyTerminationCountdown = 0;
    // What the interface may do: bit 0x4000 lets an area show its own cursors.
    static constexpr uint32_t PERMISSION_AREA_CURSORS = 0x4000;
    uint32_t m_nInterfacePermissions = 0xFFFFFFFF;

    // -- What building creatures from their files reads of the session.
    // The protagonist: the creature in join-order slot 0 (which keeps its place when the
    // portraits are reordered), whatever that slot holds (-1 while it is empty). With engine
    // mode 2 the chosen protagonist while it lives, else the first living member in join
    // order, which then becomes the chosen one (its tokens refreshed); -1 when none lives.
    int32_t GetProtagonist();
    // Whether a cutscene holds the input: the save input mode, its extra bit aside, is
    // INTERFACE_STATE_CUTSCENE.
    bool InCutScene() const { return (m_cGameSave.m_inputMode & ~INPUT_MODE_EXTRA_BIT) == INTERFACE_STATE_CUTSCENE; }

    // -- Party slots and criteria the script object functions read (vangame_party.cpp).
    // Criteria of GetCharacterCriteria.
    static constexpr int16_t GROUP_WEAKEST = 1;
    static constexpr int16_t GROUP_STRONGEST = 2;
    static constexpr int16_t GROUP_MOSTDAMAGED = 3;
    static constexpr int16_t GROUP_LEASTDAMAGED = 4;
    static constexpr int16_t GROUP_STRONGEST_MALE = 5;
    static constexpr int16_t GROUP_WORSTAC = 6;
    static constexpr int16_t GROUP_BESTAC = 7;
    // The handle in join-order slot 0..5; -1 for an empty slot or a slot outside 0..5.
    int32_t GetCharacterSlot(int slot) const;
    // Empties the party character slot (0..5): it names no creature afterwards.
    void ClearCharacterSlot(int slot);
    // The living party member (portrait order; members that do not resolve or are dead by their
    // statistics in force never count) that best meets the criterion: the lowest level (a
    // non-fighter, -paladin or -ranger beats one of those on equal level), the highest level
    // (the other way round), the most damaged (only when damaged), the least damaged, the
    // strongest male (a warrior beats a non-warrior, then the higher level), the worst armour
    // class (above -20) or the best (below 20). The first of equals wins. -1 when none, and for
    // any other criterion.
    int32_t GetCharacterCriteria(int16_t criterion) const;
    // The familiars of the party (object handles); the first entry is the familiar the object
    // functions name.
    CList<int32_t, int32_t> m_lstFamiliars;
    // The join-order party slot of the familiar's summoner.
    int32_t m_nFamiliarSummonerSlot = 0;
    // -- Familiars (vangame_familiars.cpp). Whether a familiar of the party lives; only the
    // familiar-summoner message changes it (and the summoner slot), alike on every machine.
    int32_t m_bFamiliarPresent = 0;
    // Set while the game draws on the "25" familiar tables: a familiar's name then ends in "25".
    int32_t m_bFamiliarTables25 = 0;
    // The token texts name a familiar's summoner by.
    static constexpr const char* TOKEN_FAMILIAR_SUMMONER = "FAMILIAR_SUMMONER";
    static constexpr int FAMILIAR_ALIGNMENTS = 9;
    static constexpr int FAMILIAR_LEVELS = 9;
    // The default familiar of each alignment index (an empty name: the rule table's "FAMILIAR"
    // column of that alignment), and the further familiars by alignment and level index, each
    // drawn at most once.
    CResRef m_familiarResRefs[FAMILIAR_ALIGNMENTS];
    std::vector<CResRef> m_familiarExtras[FAMILIAR_ALIGNMENTS][FAMILIAR_LEVELS];
    // The alignment index (0..8, lawful good to chaotic evil) of an ALIGN byte; -1 for 0 and for
    // a byte outside the nine alignments.
    static int FamiliarAlignmentIndex(uint8_t alignment);
    // Appends the creature to the familiars (its memorised spells sorted) and answers 1; 0, adding
    // nothing, for a party member or a creature already among the allies or the familiars.
    int AddCharacterToFamiliars(int32_t id);
    // The familiar creature for a summoner of that wizard level (0 counts as 1, above 9 as 9)
    // and ALIGN: an entry drawn from the extra list, taken out here and, by message, on the
    // other machines; else the alignment's default. Empty for ALIGN 0 or an unknown alignment.
    void GetFamiliar(uint8_t level, uint8_t alignment, CString& name);
    // Removes the first entry of that name from one extra list; indices above 8 change nothing.
    void RemoveFamiliarResRef(const CResRef& name, int alignmentIndex, int levelIndex);
    // -- Ground piles on their way to an area that is not loaded: the area's name (upper case),
    // the point there ((0, 0): each pile keeps its own position) and the piles' records, which
    // the area places when it loads.
    CString m_transitionPilesArea;
    CPoint m_transitionPilesPoint;
    std::vector<SAreaFileWrapper> m_transitionPiles;
    // Drops the pending piles and their target.
    void ClearTransitionPiles() {
        m_transitionPilesArea.Empty();
        m_transitionPilesPoint = CPoint(0, 0);
        m_transitionPiles.clear();
    }
    // How class scripts are read (CAIScript::Read's preferSource); the saved-game reader sets it.
    int32_t m_nClassScriptReadFlag = 0;
    // -- Conversations: the journal their replies add to, the input modes of the machines and
    // the compiler of dialogue texts, made on first use and kept for the session.
    CGameJournal m_cJournal;
    // The world map of the game; scripts and messages change it.
    CWorldMap m_worldMap;
    CMachineStates m_machineStates;
    CAIScriptFile& GetScriptCompiler();
    std::unique_ptr<CAIScriptFile> m_pScriptCompiler;

    // -- Selection (vangame_selection.cpp). Selectable are party members, allies and
    // familiars; a creature is selected while it is in the party group (CGameSprite::Select).
    // Selects a creature, or unselects a selected one unless Shift is held. A creature of
    // another area is selected only while nothing else is, and then its area becomes the one
    // shown. With playSound an orderable creature answers with its select voice. False for -1,
    // a creature that is not selectable, or a handle that names no creature.
    bool SelectCharacter(int id, uint8_t playSound);
    // Unselects every member of the party group; handles that name no creature leave it.
    void UnselectAll();
    // Sets the action bar for the selection: no pending pick, no button chosen, and the layout
    // of orders for nobody, a group, or the one creature's class (its active class while a
    // dual-classed creature's old class is not usable yet; class 210 none; a class without a
    // layout that of a controlled creature). An open container closes.
    void SelectToolbar();
    // Selects every party member in view and, unless Ctrl is held, the orderable familiars and
    // allies in view (Shift keeps or drops them as the walk says); members elsewhere, or all with
    // Ctrl, are unselected (those in view selected unless Shift is held). With playSound the
    // first orderable selected member (or ally) answers once, when anything changed. The
    // action bar follows. True when anything was selected or unselected.
    bool SelectAll(uint8_t playSound);
    // Bit i for each member at portrait position i this machine controls.
    uint32_t GetCharactersControlled() const;
    // The name, race, class and class levels ("7/8") of the member in join-order slot 0..5 for
    // a game browser's status reply; false for another slot, a free one or a creature gone.
    bool GetGameSpyCharacterInformation(int slot, CString& name, CString& race, CString& className,
                                        CString& levels) const;
    // The first empty backpack slot (18..33) of the member at the portrait position; -1 past
    // the party, for a creature gone or a full backpack.
    int FindEmptyItemPersonalInventory(int16_t position) const;
    // Every member floats its hit points.
    void PartyHPDisplay();
    static constexpr uint8_t PARTY_HP_DISPLAY_TIME = 1;
    // Whether the save name is (byte for byte) the text of a slot name of the save-name table.
    bool PrivilegedSlot(const CString& name) const;
    // Scrolls the group leader's area so that the leader stands in the middle of the view.
    void CenterOnGroupLeader();
    // The party's end plays out: a held input comes back, the party-death flag clears, the
    // world screen becomes active and readies DEATH_MOVIE.
    void StartCharacterTerminationSequence();
    static constexpr const char* DEATH_MOVIE = "DEATHAND";
    // The class of creatures that take no orders from the bar.
    static constexpr uint8_t CLASS_NO_ORDERS = 210;

    // -- Moving between areas (vangame_transition.cpp).
    // The loading screen's choice: a random picture below CCacheStatus::NUM_RANDOM_SCREENS, or
    // PARCHMENT_SPECIFIED for the picture m_leaveAreaLuaResRef.
    static constexpr uint8_t PARCHMENT_SPECIFIED = 6;
    uint8_t m_loadingScreen = 0;
    CResRef m_leaveAreaLuaResRef;
    // Takes the picture (empty: a random one) for the next loading screen.
    void ChooseLoadingScreen(const CResRef& picture);
    // Writes the area a creature leaves back into its resource, once per area: only in a single
    // player game or on the host, never for an area that is never written, and not again once
    // it is marked stored (with the world time). True when it was written now.
    bool StoreAreaOnLeaving(CGameArea* area);
    // A scripted move of one creature to a point of an area, carried out on this machine for
    // the session: the host first announces it to the others; the loading screen takes the
    // picture (empty: random); the area loads; a creature this machine controls leaves its
    // area (the old one stored on the host), takes the nearest open cell to the point with the
    // facing, is selected and announced; the area is marked on the world map and the view
    // follows. Nothing outside a session; a creature that is not found or controlled elsewhere
    // is not moved (its machine moves it).
    void LeaveAreaLuaMultiplayer(int creatureId, CPoint destination, int16_t facing, const CString& areaName,
                                 const CString& picture);
    // The party's travel through a travel region for the session: the host announces it first
    // (CKorvanMessage::SendLeaveAreaNameAnnouncement); every machine then carries the party to
    // the region's entry point, the creature (or else the first party member there is) leading.
    // Nothing for a region that is not known here.
    void LeaveAreaNameMultiplayer(int creatureId, int regionId, const CString& areaName);

    // Floats the tooltip of every creature in view of the visible area over it for time
    // updates (vangame_tooltips.cpp): those standing on a tile the party sees, alive, seen
    // lately, not flagged to keep their tooltip, not invisible unless on the party's side and,
    // for burrowers under the ground, only party members.
    void ShowCreatureTooltips(uint8_t time);
    // The animation "locater": the arrows at the view's edge that point to party members out of
    // sight.
    CVidCell m_locatorCell;
    // The colour gradients that creatures, effects and fireballs fill their palette ranges from:
    // the 24-bit bitmap RANGE_GRADIENTS, one gradient per row, which the game holds for them
    // all. Bound on first use, and bound again while the game has none.
    static constexpr const char* RANGE_GRADIENTS = "MPALETTE";
    CVidBitmap& GetRangeGradients();
    // The running game's gradients; without a game, spare bound to them.
    static CVidBitmap& RangeGradients(CVidBitmap& spare);
    CVidBitmap m_rangeGradients;

    // -- Using a readied ability on picked targets (vangame_magic.cpp). Each call picks one
    // target of the group leader's readied ability (m_iconIndex counts those still to pick);
    // -1, or the point (-1, -1), ends the picking and repeats the last pick for the rest. Once
    // all are picked the ability becomes the leader's order: an item ability, a spell taken or
    // not taken from the memorised ones, or a forced spell; a spell of kind 5 is fired at once.
    // 0 while nothing is selected or more targets are needed, 1 when the ability was handed
    // over or there was nothing to do.
    int UseMagicOnObject(int targetId);
    int UseMagicOnGround(CPoint point);

    // -- Loading, showing and keeping areas (vangame_areas.cpp).
    // The area archive of a saved game, in the save's folder.
    static const char* const AREA_ARCHIVE;
    // Loads the area resource of that name (upper-cased) into the first free slot, or answers the
    // loaded area of that name at once (re-applying the saved zoom; with progressOnly the bar
    // gains PROGRESSBAR_CACHING_ADDITIONAL). screenIndex is the loading-screen picture
    // (RANDOM_LOADING_SCREEN: random); loadingScreen 1 with progressOnly 0 raises and lowers a
    // bar of PROGRESSBAR_LOAD_AREA, either set only adds to the bar. A new area runs its entry
    // spawn (not while a game loads), takes in the creatures waiting for it in m_moveList, the
    // kept creatures recorded there (a companion below the party's average level replaced by its
    // chart's version, its portrait by the protagonist's replacement) and the transition piles
    // meant for it. In a session it gets a negative area id no loaded area nor player has. The
    // area (owned by the session), or null (logged) for a name that is no resource name (empty,
    // over eight characters, or with a path separator, dot or control character), when every
    // slot is taken, there is no such resource or it does not read; then no slot is kept.
    CGameArea* LoadArea(CString areaName, uint8_t screenIndex, uint8_t loadingScreen, uint8_t progressOnly);
    static constexpr uint8_t RANDOM_LOADING_SCREEN = 255;
    static constexpr uint32_t PROGRESSBAR_LOAD_AREA = 8000000;
    // The value of the last load suggestion to the other players: (progressOnly or
    // loadingScreen) * 256 + screenIndex as passed to LoadArea.
    uint32_t m_nLastLoadSuggestion = 0;
    // The saved zoom of the view (percent; 0: none saved) and its switch, which every area
    // loaded or named to LoadArea takes.
    int32_t m_nZoomLevel = 0;
    int32_t m_bZoomEnabled = 1;
    void ApplySavedZoom(CGameArea* area);
    // The party's average level as LoadArea compares companions with it: the sum of the members'
    // class-averaged levels over the party size; 1 with an empty party. column takes its decimal
    // text (empty with an empty party).
    int GetPartyAverageLevel(CString& column) const;
    // Kept creatures (m_lstGlobalCreatures) that stand in no area and whose recorded area is
    // this one enter it; LoadArea calls it. Companions below the party's average level rise to
    // their chart's version, and take the protagonist's replacement portrait.
    void PlaceKeptCreatures(CGameArea* area);
    // Replaces the kept creature at that entry of m_lstGlobalCreatures by a new creature of the
    // creature file cell carrying its party record; the new one (which takes the old one's place
    // in the list and its script name in m_namedCreatures), or the old one when there is no
    // such file, or null.
    CGameSprite* UpgradeKeptCreature(CGameSprite* creature, POSITION at, const CString& cell);
    // A companion's portrait of the protagonist's length that differs from the protagonist's
    // only in its last character takes the protagonist's replacement of the table "Portrait".
    void ReplacePortrait(uint8_t (&portrait)[8], const uint8_t (&protagonistPortrait)[8]);
    // Makes the loaded area in the slot the one the world screen shows: the area shown before is
    // deactivated and this one activated (CGameArea::OnActivation). Nothing for an empty slot.
    void SetVisibleArea(uint8_t slot);
    // The world screen is shown again: no targeting, no active button, the visible area activated
    // (CGameArea::OnActivation) and the action bar back to its last state. The video mode is not
    // used.
    void WorldEngineActivated(CVidMode* mode);
    // The world screen gives way: the visible area, if any, is deactivated.
    void WorldEngineDeactivated();
    // Writes the held stores and every loaded area back into their resources (CGameArea::Marshal) and packs the
    // temporary override, where those images are kept, into the area archive at path
    // (dimmCompressResources: written beside it and renamed over it). False when an area could
    // not be written or the archive not packed (logged); a previous archive then stays.
    bool SaveAreas(const CString& path);
    // Loads the areas of a saved game: the area archive at path replaces the temporary
    // override (the images written since are forgotten), and every loaded area is loaded again
    // from its resource, now the image of the save, in the same slot; the visible one is made
    // visible again. False (logged) when the file cannot be read or is no area archive (the
    // loaded areas stay as they were), when a member is damaged (the areas load from the members
    // before it and the game's own files), or when an area does not load again (its slot is
    // left empty).
    bool RestoreAreas(const CString& path);

    // -- The path service (SearchThreadMain): the queued requests, front ones served first
    // (owned while queued: only the service deletes a request, when it is stale), the flag that
    // lets a search use its whole node budget (set when the service takes the last front
    // request, cleared by a mover that queues in front), and the one searcher with its node
    // map (the searcher keeps its own open list).
    CTypedPtrList<CPtrList, CSearchRequest*> m_lSearchRequests;
    CTypedPtrList<CPtrList, CSearchRequest*> m_lSearchRequestsBack;
    // Deletes every queued request: only once no mover that queued one is left (the session's
    // end; a fuzz target's world emptied after an input).
    void ClearSearchRequests();
    int32_t m_bPathSearchFullBudget = 1;
    std::unique_ptr<CPathNode*[]> m_pPathNodeMap;
    std::unique_ptr<CPathSearch> m_pPathSearch;

    // -- Joining and leaving the party, permissions and the automatic save (vangame_roster.cpp).
    // The loading bar's share of filling the caches of a newly loaded area.
    static constexpr uint32_t PROGRESSBAR_CACHING_ADDITIONAL = 3000000;
    // Joins the creature at the portrait position (-1 or above 5: after the last member) and in
    // the first free join-order slot; it leaves the allies, familiars and global lists first and
    // takes the banter dialogue of its script name as its second dialogue. False, changing
    // nothing, for a party member or a full party; false for -1 or a handle that names no
    // creature (after the lists were left).
    bool AddCharacterToParty(int32_t id, int16_t position);
    // Takes the creature out of its portrait slot (the later ones move up, the join-order slot is
    // freed, the selection lets it go and its time with the party is recorded; with keepAsGlobal
    // it heads the global list) or, when it has none, out of the overflow list (fromOverflow
    // set). False when it is in neither, or when its handle names no creature (its join-order
    // slot is freed all the same).
    bool RemoveCharacterFromParty(int32_t id, bool& fromOverflow, int keepAsGlobal);
    // The multiplayer permission of the local player: always 1 outside a session, every kind
    // but CHAR_RECORDS in host mode, otherwise the player slot's; 0 for a player without a slot.
    uint8_t GetLocalPermission(int kind) const;
    // -- The host's default permissions in the options file (vangame_permissions.cpp); both do
    // nothing but on the host of a multiplayer session.
    // "Default Permissions" of section "Multiplayer", when exactly eight characters, sets the
    // defaults for new players kind by kind ('1' grants, anything else refuses, through the
    // settings' own rules); the store is no longer restricted; "Pausing Dialog" becomes the
    // forced dialogue pause and "Import Character" (7) the import option (its three bits).
    void LoadMultiPlayerPermissions();
    // Writes the defaults back as eight '0'/'1' characters, the dialogue pause and the import.
    void SaveMultiPlayerPermissions();
    // The name of the save of a save-name table row: the string of its first column, with the
    // time of day added for the final saves. Empty for a row the table does not have.
    CString GetSaveGameName(int row, int slotChoice) const;
    // The save folder SaveGame writes and LoadGame reads (a plain path component); empty: none.
    CString m_saveGameName;
    // Whether the game can be saved now; reason -1, or the string reference of the first
    // refusal, in this order: a multiplayer client (unless ignoreClient); a conversation, and the
    // 50 updates after one (unless ignoreDialogEnd); a conversation asked of the host; the movie
    // or chapter screen, a cut-scene or the party's end; the store screen (unless ignoreClient);
    // each loaded area (CGameArea::CanSaveGame with ignoreClient and areaFlag); with ignoreClient
    // that is all, else a party member under opcode 338. No game loaded refuses too.
    bool CanSaveGame(uint32_t& reason, uint8_t ignoreClient, uint8_t ignoreDialogEnd, uint8_t areaFlag) const;
    // -- Saving (vangame_save.cpp). A save folder holds the game file "KORVAN.gam", the area
    // archive "KORVAN.SAV" and the bitmaps. A save is written whole into "<name>.tmp" beside
    // the folder (each file synced, then the folder); only then does a previous "<name>" become
    // "<name>.bak" and "<name>.tmp" become "<name>". A start-up or a listing after a crash puts
    // things right (RecoverSaves).
    static constexpr const char* GAME_FILE = "KORVAN";
    static constexpr int GAME_FILE_TYPE = 1013;
    static constexpr const char* TEMP_SUFFIX = ".tmp";
    static constexpr const char* BACKUP_SUFFIX = ".bak";
    // Saves the running game into GetDirSave(): false, with the popup 0xF003CD / 0xF00513 and
    // the save that was there intact, when the name is refused or anything cannot be written
    // and synced. Both move lists are finished (PostMarshal) on every way out.
    bool SaveGame(uint8_t loadingScreen, uint8_t progressOnly, uint8_t pictures, uint8_t share);
    // The save root of a kind (0: the game being played; 1..7 explicit) under base, e.g.
    // "home:/save"; empty (no folder) for kinds that make no sense now or a campaign folder
    // that is no safe path component.
    CString GetDirSaveRoot(uint8_t kind, const CString& base) const;
    // The folder of the save m_saveGameName, or of name under the root of kind; empty when
    // the name or the root is refused (logged).
    CString GetDirSave(int = 0) const;
    CString GetDirSave(uint8_t kind, const CString& name, int) const;
    // Whether the folder name under the root of kind holds "KORVAN.gam" / the bitmap "QMATEMP".
    bool SaveGameExists(const CString& name, uint8_t kind) const;
    bool QMAFileExists(const CString& name, uint8_t kind, int) const;
    // Deletes the files of a save folder of the kind-0 root one by one and the folder; only a
    // real folder (no symbolic link) directly under the root. True when it is gone.
    bool DeleteSaveGame(const CString& name);
    // The kind-0 root from its last '/' on, and '_': "/save_".
    CString GetCloudSavePrefix() const;
    // Puts a save root right after a crash: every "<name>.tmp" is removed, and a "<name>" that
    // is missing or whose game file does not read is restored from a "<name>.bak" that reads
    // ("Recovered save %s from its backup"). The number of saves restored.
    static int RecoverSaves(const CString& root);
    // Writes the save into "<folder>.tmp" and swaps it into place (see above); false, with
    // "<folder>.tmp" removed and the previous save as it was, at any failure.
    bool WriteSaveFolder(const CString& folder);
    // The "Last Save" key of the game being played.
    CString GetLastSaveKey() const;
    // Saves under the automatic name and loads that save again, when the game can be saved
    // (CanSaveGame without overrides), outside a multiplayer session and not during the party's
    // end. True when the game was saved and loaded back.
    bool CleanUpSave();
    // The per-frame step of every in-game screen: a save with pictures taken on the previous
    // frame gets its screenshot (unless it was the automatic save, photographed at once) and its
    // portraits, written into the finished save folder; then the cloud copy of that save. Last,
    // the disposable items are freed (DestroyDisposableItems).
    void SynchronousUpdate();
    // A save with pictures waits for its screenshot and portraits (SynchronousUpdate), of the
    // area m_sSaveScreenshotArea; cleared by the update that serves it and by DestroyGame.
    int32_t m_bSaveScreenshotPending = 0;
    CString m_sSaveScreenshotArea;
    // The screenshot of the area m_sSaveScreenshotArea (the visible area when none matches,
    // whose name it then takes) as the bitmap "KORVAN.bmp" of the folder: the area drawn, the
    // 510 x 384 middle of the screen read back and reduced by 3 (170 x 128). False when nothing
    // could be drawn, read back or written.
    bool WriteSaveScreenshot(const CString& folder);
    // The portraits of the party in portrait order, each drawn and read back as 54 x 84 and
    // written as "PORTRT%d.bmp" numbered without gaps ("QMATEMP.bmp" first in the expansion);
    // a member whose portrait reads back white is skipped. The number written.
    int WriteSavePortraits(const CString& folder);
    // The name of a save's copy in the platform's cloud: "<root>_<name>" ("save_<name>").
    CString GetCloudSaveName(const CString& name) const;
    // With cloud saves on: the current save folder zipped into
    // "home:/cloudsave/<cloud name>.cloud" and handed to the platform's cloud. False when cloud
    // saves are off or the copy could not be written.
    bool WriteCloudCopy();
    // The world time of the last start, load or save.
    uint32_t m_loadTime = 0;
    // -- Loading (vangame_load.cpp).
    // Loads the save m_saveGameName: the running game ends, the area archive is unpacked, the
    // game file read (its size checked before the header), campaign and world map restored.
    // False (logged) when the folder, the archive or the game file is missing or damaged or the
    // game does not read; the session then holds no game and m_bInLoadGame is clear.
    // On a client of a session it loads the host's game instead: the game file the host sent
    // (the resource "KORVAN"), each area asked from the host as it loads.
    bool LoadGame(uint8_t loadingScreen, uint8_t progressOnly);
    // Why the last load failed, as its log line gives it (empty after a load that succeeded):
    // the screens show it to the player.
    CString m_loadFailure;
    // The host of a session rebuilds its running game from its own game file, its areas as
    // they stand, as every client builds it: the objects then carry the same ids on every
    // machine. False (logged, the game as it was when nothing was given up yet) when an area or
    // the file cannot be written or the game does not read again.
    bool ReloadGame(uint8_t progress);
    // The part of a load after the files were read: the running game ends, the temporary
    // override is emptied when dropTemporary, the area archive (when given) unpacked, the file
    // read. what names the game in log lines.
    bool LoadGameFile(std::vector<uint8_t>& file, const std::vector<uint8_t>* archive, bool dropTemporary,
                      uint8_t progress, const CString& what);
    // Starts a new game from the initial game, the resource "KORVAN" (1013): a running game ends
    // first, "CHAPTER" and "DREAM" are -1, the world map is "WORLDMAP"; m_saveGameName becomes
    // "default" and the reputation REPUTATION_NOT_SET. False, with no game, when there is no
    // initial game ("no initial game") or it does not read.
    bool NewGame(uint8_t loadingScreen, uint8_t progressOnly);
    // The world map named in the current save's game file: "WORLDM25" for an empty name with
    // expansion state 5, else "WORLDMAP" (also for a missing or damaged file).
    CString GetWorldmapName() const;
    // The change time of a save's game file (kind-0 root), -1 when there is none; the row form
    // for the save of GetSaveGameName(row, 0).
    int GetSaveGameTime(const CString& folder) const;
    int GetSaveGameTime(int row) const;
    // The string of the save-name table row's first column; empty for a row it does not have.
    CString SaveNameOfRow(int row) const;
    // The row of a rotating group to overwrite (the oldest; a missing save first) and to load
    // (the newest).
    int FindOldestSlot(int row) const;
    int FindNewestSlot(int row) const;
    // The rows of the rotating group of a row (columns START and COUNT): first and count. A group
    // that reaches past the table, or over a row of another automatic save (the auto-saves, the
    // time-stamped names, the other quick save), would save a quick save under a name that is no
    // quick save's: such a table is logged and the row alone is its group.
    void SlotGroup(int row, int& first, int& count) const;
    // The save folders of the kinds (0, or 1 and 2 with bothKinds; 6 and 7 also with
    // withSibling) that hold a game file, ordinary names in ascending order, the automatic saves
    // after them; ".tmp" and ".bak" folders never. With "Filter Games" on, filterMode 1 and value
    // 0 leave out expansion saves, filterMode 0 and value 1 saves outside the expansion. Each
    // root is put right first (RecoverSaves).
    std::vector<CString> GetSaveGames(uint8_t fullPath, uint8_t bothKinds, int, int filterMode, int filterValue,
                                      int withSibling);
    // The save folders (full paths) the current campaign may import a party from, in the order
    // of GetSaveGames: the roots depend on the expansion, the arena campaign, a campaign and the
    // engine mode; empty in engine mode 0 outside those.
    std::vector<CString> GetImportableSaveGames();
    // The list entry of one save folder: folderPath the folder (as GetSaveGames gives it with
    // fullPath; empty: folderName under the kind-0 root), folderName its name; the file name is
    // the path with useFullPath. Null for a game file of a version other than 2.0 or 2.1; a game
    // file that does not read gives an entry with empty texts. The caller owns the entry.
    CSaveGameSlot* BuildGameSlot(CString folderName, CString folderPath, bool useFullPath) const;
    // Pushes a new Lua table describing the entry onto the stack of L (the game's interpreter
    // when null): fileName, slotName, sName, screenshot, hasScreenShot, portrait0..5,
    // hasPortrait0..5, time, chapter, slotIndex, fileTime.
    void PushGameSlot(CSaveGameSlot* slot, int index, lua_State* L = nullptr) const;

    // The session's new characters appear where the game stands: in the visible area, at the
    // protagonist when it stands there, else at the multiplayer start point of the start-area
    // table (CMultiplayerSettings::SetCharacterCreationLocation; the host alone sets it).
    void MultiplayerSetCharacterCreationLocation();
    // The voice of the gather and no-permission warnings of party travel, which neither repeats
    // while it plays.
    CSound m_travelWarningSound;
    // The caption the loading screen shows under a picture: one text for every picture.
    static constexpr uint32_t PARCHMENT_CAPTION = 0xF0051C;
    uint32_t GetParchmentCaption(const CString&) const { return PARCHMENT_CAPTION; }

    // -- How a party member looks, for the character screens (vangame_appearance.cpp). The
    // character being edited is the party member at the portrait position the active screen
    // selects (creation has no character of its own yet); each call does nothing, or answers
    // its empty value, while there is none.
    // The number of colours a player may choose for the colour range; -1 for none.
    int GetPaletteSize(int range) const;
    // The choosable colours of the range as vertical bars across rect, less 14 pixels at the
    // top and the bottom, framed in grey.
    void RenderPalette(const CRect& rect, int range);
    static constexpr uint32_t PALETTE_FRAME_COLOR = 0x646464;
    static constexpr int PALETTE_MARGIN = 14;
    // The sample of the character's colour of the range: frame `frame` of COLOR_SAMPLE
    // centred in rect (frame 0 one pixel lower and two to the right), in that colour's
    // gradient.
    void RenderColorDisplay(const CRect& rect, int range, int frame);
    static constexpr const char* COLOR_SAMPLE = "COLGRAD";
    // Points cell at the inventory version ("INV" appended) of the layer's animation (layers
    // CGameAnimationType::RANGE_BODY .. RANGE_HELMET) with the layer's palette and puts the
    // name into name. False, the cell untouched, when the layer names no animation.
    bool GetAnimationVidCell(CVidCell& cell, CString& name, uint8_t layer);
    // The layer's animation name of the member at the portrait position; empty without one.
    CString GetAnimationBam(int16_t position, uint8_t layer);
    // The layer's palette of the member at the portrait position; null without one. The
    // animation owns it.
    CVidPalette* GetAnimationPalette(int16_t position, uint8_t layer);
    // The paper doll, PAPER_DOLL_WIDTH x PAPER_DOLL_HEIGHT from point: body, weapon, helmet
    // and shield (mode 0: the body alone, from the base animation). A layer in range colours
    // is painted once into its bitmap (PAPER_DOLL_BITMAPS) and painted again only when its
    // animation or colours change; others draw their frames.
    void RenderAppearance(const CPoint& point, int mode);
    static constexpr int PAPER_DOLL_WIDTH = 128;
    static constexpr int PAPER_DOLL_HEIGHT = 160;
    // The layers in cache order: weapon, body, shield, helmet.
    static constexpr int PAPER_DOLL_LAYERS = 4;
    struct CPaperDollLayer {
        CString m_name;        // the inventory animation last painted
        uint8_t m_colors[7]{}; // the range colours it was painted with
    };
    CPaperDollLayer m_paperDoll[PAPER_DOLL_LAYERS];
    // How many times a layer was painted into its bitmap (for the character screens' tests).
    int m_nPaperDollConversions = 0;
    // Developer aid of the world screen's keys: '7' and '6' step the selection's leader
    // forwards and backwards through APPEARANCE_STEPS animations, '1' through the armour
    // levels '1'..'4'. Other keys, or nobody selected, nothing.
    void StepAnimation(char key);
    struct CAppearanceStep {
        uint16_t m_id;
        const char* m_name;
    };
    static constexpr int APPEARANCE_STEP_COUNT = 264;
    static const CAppearanceStep APPEARANCE_STEPS[APPEARANCE_STEP_COUNT];
    char m_nAppearanceArmorLevel = '1';
    int16_t m_nAppearanceStep = -1;

    // -- The roster's orders, slots and protagonist (vangame_roster.cpp).
    // The protagonist chosen (MakeCharacterProtagonist, SetProtagonist); -1 for none.
    int32_t m_protagonist = -1;
    // The voice a new party leader answers with.
    static constexpr uint8_t SOUND_LEADER = 7;
    // Has every screen that shows portraits (character record, inventory, journal, area map,
    // options, priest and wizard books, store, world, in that order) show or hide the portrait.
    void EnablePortrait(uint8_t position, int enable);
    // Shows the portraits of every party member.
    void SetupPortraits();
    // The join-order slot of the id; -1 for -1 or an id not in the slots.
    int GetCharacterSlotFromId(int32_t id) const;
    // Stores the id in a free slot (0..5); false for a taken slot or one out of range.
    bool SetCharacterSlot(int slot, int32_t id);
    // Makes the creature the protagonist when its id names one.
    void SetProtagonist(int32_t id);
    // Moves the id to slot 0 (the slots before its old one move one back; an id not in the slots
    // pushes them all back and slot 5 drops out), then makes it the protagonist.
    void MakeCharacterProtagonist(int32_t id);
    // Swaps two portrait positions (0..5); a new leader (either position 0, both creatures
    // found) answers with its SOUND_LEADER voice on every machine.
    void SwapCharacters(unsigned int a, unsigned int b);
    // Deletes the members from that portrait position on (their portraits hidden, the creatures
    // destroyed, their slots freed) and sets the party size to first; 0 also forgets the
    // protagonist. A first position above 5 only sets the party size.
    void DeleteCharacters(int first);
    // Compacts the slots into both orders after party creation or a slot change: a free slot, a
    // slot whose creature is gone and, in a session, a slot holding no character are skipped;
    // each member joins (recorded, portrait shown); the host moves the multiplayer slots along
    // and sends the whole settings.
    void UpdateCharacterSlots();
    // Applies the party the host announces: overflow members not in newOverflow leave, the new
    // ones join the overflow; each slot that differs loses its old member and takes the new one
    // (each side told by triggers, sight and party counts moved); then the slots become newSlots
    // and the host announces the order. False at the first id that does not resolve or whose
    // leaving or joining fails (what was applied stays), and for a negative count or a missing
    // overflow array.
    bool UpdateCharacterPartyOrder(const int32_t (&newSlots)[MAX_PARTY], int16_t count, const int32_t* newOverflow);
    // How often the host announced the party order (UpdateCharacterPartyOrder).
    int32_t m_nPartyOrderAnnouncements = 0;
    // Tells every party member, by a trigger message, that the creature joined or left; only
    // for a creature this machine controls.
    void BroadcastPartyTrigger(int16_t trigger, CGameSprite& about);
    void MakeNonMember(CGameSprite& creature);
    void MakeMember(CGameSprite& creature);
    // Places the starting party: loads the start area of the rule tables (a new game, the view
    // centred on the start point) or the current area, sets the reputation from the leader's
    // alignment when none is set yet, and puts each member that has no position at its start
    // point. Slot 0 becomes the protagonist.
    void SetupCharacters(uint8_t flag);
    // Set while a new game is being set up (SetupCharacters places at the start points).
    int32_t m_bStartNewGame = 0;
    // The area the party stands in (its resource name), as SetupCharacters left it.
    CResRef m_currentArea;

    // -- Portraits in the world (vangame_portraits.cpp).
    // A click on a portrait: with an object under the pointer, a click on that object (or, while
    // picking a target, on the ground where it stands); otherwise the member (found, in an area,
    // seen lately) is selected as the only one (Ctrl or Shift adds it) with its voice, or, when
    // another player controls it, its area is shown.
    void OnPortraitLClick(unsigned int position);
    // A double click centres the member's area view on it.
    void OnPortraitLDblClick(unsigned int position);
    // The silhouette a portrait without a usable picture shows.
    static constexpr const char* SILHOUETTE_PORTRAIT_SM = "noportls";
    // Draws the portrait of the party member at that portrait position into position/size
    // (CGameSprite::RenderPortrait with its selection frame); nothing for an empty position.
    void RenderPortrait(unsigned int slot, const CPoint& position, const CSize& size, int ignored, int frameFlag,
                        int worldScreen, const CRect& clip);

    // -- The game file "KORVAN.gam" (vangame_marshal.cpp).
    // Builds the whole game file in a new buffer (new[]; the caller deletes it) and gives its
    // size: the header, the party records in join order packed without gaps, each followed
    // later by its creature image, the kept creatures, the variables, the journal, the familiar
    // block and the two location lists. False (nothing allocated) when the variables cannot be
    // written whole.
    bool Marshal(uint8_t** data, int* size, uint8_t progress);
    // Writes the game file as "KORVAN.gam" into the folder; the writer's result.
    bool Marshal(const CString& folder);
    // The game file's bytes.
    bool MarshalGameFile(std::vector<uint8_t>& out);
    // Rebuilds the game from a game file into an initialised, empty session (InitGame has run).
    // The file is checked whole first (ParseSavedGame): a damaged one is refused with a logged
    // error before anything changes. False also when the master area cannot be loaded; the
    // creatures made by then stay and the caller destroys the game. An expansion state 3 that
    // integrates the add-in areas is changed to 4 in data, the caller's copy.
    bool Unmarshal(uint8_t* data, int size, uint8_t progress);
    // The expansion's add-in areas are part of the world map.
    int32_t m_bAddInAreasIntegrated = 0;
    // Map notes may be added.
    uint8_t m_bShowMapNotes = 1;
    // Set while a party creature of a game file is built.
    uint8_t m_bInUnmarshal = 0;
    // Adds the areas of the add-in table to the world map once (vangame_campaign.cpp).
    void IntegrateAddInAreas(int mode, const CString& table);

  private:
    std::vector<std::unique_ptr<CItem>> m_disposableItems;
    bool UnmarshalImage(CSavedGameImage& image, uint8_t progress);
    // A creature of a record: from the creature resource it names, else from its image (a
    // party record also from an empty one). Null when there is neither or no room.
    CGameSprite* UnmarshalCreature(const CSavedGameImage::CCreature& saved, bool member);
    void CapExperience(CGameSprite& creature, uint32_t expansionState) const;
    void EnterNamedCreature(const CGameSprite& creature);

    // Deletes every loaded area with m_bInDestroyGame set, so none hands the view on.
    void DeleteAreas();
};
