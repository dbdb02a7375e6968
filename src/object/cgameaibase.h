// CGameAIBase: the game object that scripts drive (creatures, doors, containers, regions, tiled
// objects and the game and area script objects). It adds to CGameObject a queue of script
// actions with the action being executed, the triggers that happened to the object since its
// scripts last ran, countdown timers, up to seven scripts in slots by level plus one slot that
// only areas fill, and the memory of "last" objects (attacker, talker ...) that selectors refer
// to. ProcessAI is the per-update driver: it counts time for the timers, runs the scripts on the
// object's own schedule and executes the current action, running instant actions at once.
//
// The object owns its scripts, queued actions, pending triggers and timers; it refers to other
// objects only by handle. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "core/list_p.h"
#include "core/strcore.h"
#include "object/cgameobject.h"
#include "script/caiaction.h"
#include "script/caitrigger.h"

class CAIResponse;
class CAIScript;
class CGameArea;
class CGameContainer;
class CGameDoor;
class CGameSpawning;
class CGameStatic;
class CGameTiledObject;
class CGameTrigger;
class CGameEffect;
class CGameSprite;
class CItem;
class CMessage;
class CProjectile;
class CSpell;
struct CWildSurge;
class CVanGame;
class CVariableHash;
struct CVariable;

// A candidate of the area's tolerant object pick: whether the slot is filled, the object, its
// type, its distance, its weight and its score.
struct CAltObject {
    int32_t m_bFilled;
    int32_t m_id;
    int32_t m_type;
    int32_t m_distance;
    int32_t m_weight;
    float m_score;
};

// The ordering of pick candidates: a filled slot before an empty one, otherwise the larger
// distance x score first. The result is the difference of the two products truncated to an
// integer, so products less than 1 apart compare equal: this is no strict weak ordering, and
// only SortAltObjects may sort with it.
int compare_alt_objects(const void* a, const void* b);
// Sorts candidates with compare_alt_objects by a stable insertion sort, which stays defined
// for an ordering with such ties; the pick holds at most five.
void SortAltObjects(CAltObject* records, int count);

// A countdown timer of a scriptable object, in game seconds.
class CGameTimer {
  public:
    CGameTimer(int32_t time, uint8_t id) : m_time(time), m_id(id) {}

    int32_t m_time;
    uint8_t m_id;
};

class CGameAIBase : public CGameObject {
  public:
    // Script levels; level 3 has no slot.
    static constexpr int16_t SCRIPT_LEVEL_OVERRIDE = 0;
    static constexpr int16_t SCRIPT_LEVEL_AREA = 1;
    static constexpr int16_t SCRIPT_LEVEL_SPECIFICS = 2;
    static constexpr int16_t SCRIPT_LEVEL_CLASS = 4;
    static constexpr int16_t SCRIPT_LEVEL_RACE = 5;
    static constexpr int16_t SCRIPT_LEVEL_GENERAL = 6;
    static constexpr int16_t SCRIPT_LEVEL_DEFAULT = 7;
    // Slots: one per level but 3, then the eighth, which has no level. Only area script
    // objects fill the eighth; a script pass evaluates it first, with no pending triggers.
    static constexpr int SCRIPT_SLOTS = 8;
    static constexpr int SCRIPT_SLOT_AREA_STATUS = 7;

    // Results of ExecuteAction.
    static constexpr int16_t ACTION_NORMAL = 0;        // running; must not be interrupted
    static constexpr int16_t ACTION_INTERRUPTABLE = 1; // running; may be interrupted
    static constexpr int16_t ACTION_NO_ACTION = 2;     // nothing to do; stays current
    static constexpr int16_t ACTION_DONE = -1;
    static constexpr int16_t ACTION_ERROR = -2;
    static constexpr int16_t ACTION_STOPPED = -3;

    static constexpr int16_t BLIND_RANGE = 3;
    static constexpr int16_t NEW_REACTION = 900;
    static constexpr int16_t REACTION_ROLL_DIE_SIZE = 10;
    static constexpr uint8_t REACTION_RATE = 16;
    static constexpr int16_t MAX_ALERT_PERIOD = 5;
    static constexpr int16_t MAX_NONALERT_PERIOD = 15;
    static constexpr uint8_t EFFECT_LIST_TIMED = 1;
    static constexpr uint8_t EFFECT_LIST_EQUIPED = 2;
    static constexpr int32_t MAX_WISH_ENTRIES = 50;
    // Script updates between timer checks and between due script passes.
    static constexpr uint32_t TIMER_PERIOD = 15;
    static constexpr uint32_t SCRIPT_PERIOD = 16;
    // Script passes a busy object may put off in a row, and passes that may not be put off
    // after one that saw triggers.
    static constexpr int16_t MAX_DEFERRED_PASSES = 14;
    static constexpr int16_t TRIGGER_BURST = 5;
    // The visual range of a new object (the visibility map's third explored range), in squares.
    static constexpr uint8_t DEFAULT_VISUAL_RANGE = 14;
    // The reaction base that the periodic reaction message gives (NEW_REACTION * 4 ticks apart).
    static constexpr int32_t REACTION_RESET = 11;

    // The prefix of the game variables that record creature deaths.
    static const CString DEAD_GLOBAL_PREFIX;
    // Scratch storage of the AI tick.
    static CAIAction m_aiAction;

    // The CGameObject part, every field, type TYPE_AIBASE, then one ONCREATION trigger through
    // SetTrigger, so the scripts see it on their first pass. The deferral count and the random
    // value are drawn from rand().
    CGameAIBase();
    // Destroys the pending triggers, queued actions, timers and scripts, then leaves the area.
    ~CGameAIBase() override;

    // -- Operations added to CGameObject's, in slot order.
    virtual void UpdateTarget(CGameObject*) {}
    // Puts a copy at the head of the queue, so that it runs next; the list position.
    virtual POSITION AddAction(const CAIAction& action);
    // Takes the effect to one of the object's effect lists. The base cannot hold effects: it
    // deletes the effect (null is ignored). Creatures keep theirs.
    virtual void AddEffect(CGameEffect* effect, uint8_t list, int force, int resolve);
    // With 0 destroys every queued action; otherwise keeps the handed-over ones (flags bit 0).
    // Either way the current response becomes none. The current action is not touched.
    virtual void ClearActions(int keepHandedOver);
    // ClearActions(0), ApplyTriggers, every pending trigger destroyed, the null action current.
    virtual void ClearAI(uint8_t);
    // Runs the current action once and advances the queue as its result requires.
    virtual void DoAction();
    // Executes one tick of the current action; stores and returns the result. Non-creature
    // objects use this dispatch (cgameaibaseactions.cpp).
    virtual int16_t ExecuteAction();
    // Appends a copy at the tail of the queue; the list position.
    virtual POSITION InsertAction(const CAIAction& action);
    // One AI update (cgameaibase_tick.cpp).
    virtual void ProcessAI();
    // Makes the action current: OnActionRemoval for an action that did not end as done, the
    // copy, result ACTION_DONE; the null action clears the current response, any other action
    // has its selectors resolved for this object unless its id is in the no-decode list.
    virtual void SetCurrAction(const CAIAction& action);
    // Installs a script at a level and takes it; the script it replaces is destroyed. Level 3
    // and levels outside 0..7 store nothing (the caller keeps the script).
    virtual void SetScript(int16_t level, CAIScript* script);
    virtual int16_t GetVisualRange() { return static_cast<int16_t>(m_visualRange * 32); }
    // The option "Visual Range" of "Game Options" (32 by default) times the visual range.
    virtual int16_t GetAttackRange();
    virtual const uint8_t* GetVisibleTerrainTable() { return DEFAULT_VISIBLE_TERRAIN_TABLE; }
    virtual const uint8_t* GetTerrainTable() { return DEFAULT_TERRAIN_TABLE; }
    // Resolves the trigger's selector for this object and looks it up as a creature; out is
    // null when there is none or it is a placeholder identity. Always 0.
    virtual int QuickDecode(CAITrigger& trigger, CGameSprite*& out);
    // The option "Audible Range" of "Game Options" (48 by default) times the visual range.
    virtual int16_t GetHelpRange();
    // Applies the side effects of the triggers received since the last call (cgameaibase_tick).
    virtual void ApplyTriggers();
    virtual void AutoPause(uint32_t) {}
    virtual bool GetCanSeeInvisible() { return true; }
    // Called when the current action is replaced after it did not end as done.
    virtual void OnActionRemoval(CAIAction&) {}
    // Regions and containers answer their bounding box; the base has none.
    virtual CRect GetBounding() { return CRect(m_pos.x, m_pos.y, m_pos.x, m_pos.y); }
    // One script pass; a non-zero argument restricts it to the override script.
    virtual void ProcessPendingTriggers(int overrideOnly);

    // -- Overrides of CGameObject.
    // CheckTimers(ticks / 15), the last text time -1; true. The object stays in its area.
    bool CompressTime(uint32_t ticks) override;
    // Leaves the area; then, unless this is the game script object, unregisters the handle and,
    // when that succeeded, destroys the object: callers must not use it afterwards.
    void RemoveFromArea() override;

    // -- The queue, triggers and timers.
    // Counts every timer down by elapsed seconds; each that reaches 0 raises TIMEREXPIRED with
    // its id (in list order) and is destroyed.
    void CheckTimers(int elapsed);
    // ApplyTriggers, then destroys every pending trigger.
    void ClearTriggers();
    // Gives the object a trigger: a copy joins the pending triggers and its side effects are
    // applied at once unless flagged as applied (ENTERED and OPENED act only here).
    void SetTrigger(const CAITrigger& trigger);
    // Queues a response's actions (non-creature objects wrap them in SETINTERRUPT 0 ... 1);
    // skip leaves a response that is already running, clear empties the queue first.
    void InsertResponse(CAIResponse& response, int skip, int clear);
    // Takes the next queued action that belongs to this object into out; actions whose actor
    // is another scriptable object are handed to it by message. The null action when the
    // queue runs empty. Returns out.
    CAIAction& GetNextAction(CAIAction& out);
    // Runs every instant action at the head of the queue at once; how many ran.
    int BlowThroughInstantActions();
    // In a network session, sends changes of the remembered objects to the other machines: the
    // host for every object, a client for the objects it controls.
    void SynchLastObjects();

    // -- Script variables, spells, reactions and targets.
    // The variable table a scope names for an owner: "GLOBAL" the game's, "LOCALS" the owner's
    // when it is a creature, "MYAREA" the loaded area of the owner's area name, any other scope
    // the loaded area of that name. The scope is compared exactly, so "global" is an area name.
    // scopeUsed receives the scope as written into messages (the area name for "MYAREA").
    // Null when the scope names no table.
    static CVariableHash* GetVariableTable(const CString& scope, CGameObject* owner, CString* scopeUsed = nullptr);
    // A variable by scope and name, for this object: as GetVariableTable, but "MYAREA" is the
    // area the object stands in. The name is looked up as the tables store it (blanks removed,
    // upper case, at most 32 characters). Null when the table or the variable is missing.
    CVariable* GetVariableReference(const CString& scope, const CString& name);
    // The same for a string of a six-character scope followed by the name, upper-cased first.
    CVariable* GetScriptVariableReference(const CString& combined);
    // Splits a script's variable string: upper-cased, the first six characters are the scope,
    // the rest the name as the tables store it (blanks removed, at most 32 characters; empty
    // for a string of six characters or fewer).
    static void SplitScriptVariable(const CString& combined, CString& scope, CString& name);
    // As GetVariableReference, with "MYAREA" looked up among the loaded areas by the name of
    // the object's area.
    CVariable* GetGlobalVariable(CString scope, CString name);
    // The resource name of a spell number: "SPPR", "SPWI", "SPIN" or "SPCL" for 1000..4999 by
    // thousands, "MARW" for any other number, then the number modulo 1000 in three digits.
    static void DecodeSpell(int number, CString& out);
    // The number of a spell resource name at a spell level: the name is upper-cased in place;
    // "SPPR", "SPWI" and "SPIN" give 1000, 2000 and 3000, any other name 4000; then level x 100
    // and the decimal number in the last two characters (0 when they hold none). Results
    // beyond 32 bits are held at the nearest 32-bit value.
    static int EncodeSpell(CString& name, int level);
    // The reaction of a creature toward this object: the charisma and reputation modifiers of
    // the rule tables (by the party reputation for a player character) plus this object's
    // reaction base; never below 0.
    int GetReaction(CGameSprite* creature);
    // Whether a party member carries the item in its slots. The members are asked in portrait
    // order and the search ends, false, at the first member that no longer resolves.
    int PartyHasItem(const CResRef& item);
    // Takes uses of the item from the first party member (portrait order) that carries it, by
    // a CMessageUseItemCharges to that member (an item with no more uses than that leaves its
    // slot). 1 when a member was found, 0 when none carries it. The last argument is not used.
    int SubtractPartyItemUse(const CResRef& item, int16_t uses, int16_t);
    // Sends a copy of the effect to every party member (in a network session only to those this
    // machine controls). The caller keeps the effect.
    void ApplyEffectToParty(CGameEffect* effect);
    // The object the current action's target (or the selector) names, as this object sees it:
    // a creature that is not present is no target. UpdateTarget is told the result.
    CGameObject* GetTargetShare();
    CGameObject* GetTargetShare(const CAIObjectType& selector);
    // The same, restricted to a type code: 0 any object, TYPE_AIBASE any scriptable object,
    // any other code only that type. Null otherwise.
    CGameObject* GetTargetShareType(uint8_t type);
    CGameObject* GetTargetShareType(const CAIObjectType& selector, uint8_t type);

    // -- Action handlers (cgameaibaseactions*.cpp). Each answers a result of ExecuteAction.
    // Variables: set (30, 307 a global of the whole name, 364 a dice roll), add to, and store a
    // time in ticks (115 game time, 268 real time, 377 a random number of seconds). Always
    // ACTION_DONE.
    int16_t SetGlobal();
    int16_t IncrementGlobal();
    int16_t SetGlobalTimer();
    // Waits: the first integer counts down in AI updates (Wait turns seconds into updates on
    // its first run). ACTION_INTERRUPTABLE while it runs, ACTION_DONE at 0 or below.
    int16_t Wait();
    int16_t SmallWait();
    // Starts or restarts timer (first integer AND 0xFF) with the second integer in seconds.
    int16_t StartTimer();
    // TRIGGER, or RECEIVEDORDER, with the first integer, to the target; ACTION_ERROR without one.
    int16_t SendTrigger(CGameAIBase* target);
    int16_t GiveOrder(CGameAIBase* target);
    // HEARD with the first integer to every creature in range (212: 32767 pixels, SHOUT: the
    // help range); ACTION_ERROR outside an area.
    int16_t Shout();
    // Installs the script named by the first string at the level of the first integer.
    int16_t ChangeAIScript();
    // Hands each block of the cut-scene script named by the first string to its performer;
    // with a non-zero flag only the blocks whose condition holds. ACTION_ERROR for an empty
    // name.
    int16_t StartCutScene(uint8_t flag);
    // The distribution of StartCutScene over a script that is already read.
    void DistributeCutScene(CAIScript& script, uint8_t flag);
    // Empties the target's queue (by message); ACTION_ERROR without a target.
    int16_t ClearActions(CGameAIBase* target);
    // Empties the queue of every creature and script object of this object's area but this one.
    int16_t ClearAllActions();

    // -- Helpers for the tick and its callers.
    // Whether the action id is listed in the rule tables' instant actions.
    static bool IsInstant(int16_t actionId);
    // The slot of a script level; -1 for level 3 and levels outside 0..7.
    static int ScriptSlot(int16_t level);
    // The remembered object that a trigger id names (0 and unknown ids: the last trigger
    // object), and its last-sent copy.
    CAIObjectType& RememberedObject(int16_t triggerId);
    CAIObjectType& RememberedObjectSent(int16_t triggerId);

    // -- Remembered objects (NOONE until set).
    CAIObjectType m_lAttacker;    // ATTACKEDBY
    int32_t m_nLastHitKind;       // first integer of the last ATTACKEDBY or HITBY
    CAIObjectType m_lOrderedBy;   // RECEIVEDORDER
    CAIObjectType m_lProtectedBy; // set by creature code
    CAIObjectType m_lProtectorOf; // set by creature code
    CAIObjectType m_lTargetedBy;  // set by creature code
    CAIObjectType m_lHitter;      // HITBY
    CAIObjectType m_lHelp;        // HELP
    CAIObjectType m_lTrigger;     // any trigger listed in "SVTRIOBJ"
    CAIObjectType m_lSeen;        // the SEE status trigger
    CAIObjectType m_lTalkedTo;    // SAID
    CAIObjectType m_lHeard;       // HEARD
    CAIObjectType m_lTrigger151;  // trigger 151
    CAIObjectType m_lKilled;      // set by creature code
    // As last sent to the other machines.
    CAIObjectType m_lSentAttacker, m_lSentOrderedBy, m_lSentHitter, m_lSentHelp, m_lSentTrigger, m_lSentSeen,
        m_lSentTalkedTo, m_lSentHeard, m_lSentTrigger151, m_lSentKilled;
    // Kept for the creature and projectile code.
    CAIObjectType m_lCreatureSelectors[4];

    CAIScript* m_pScripts[SCRIPT_SLOTS];                    // owned
    CTypedPtrList<CPtrList, CAIAction*> m_queuedActions;    // owned; the head runs next
    CTypedPtrList<CPtrList, CAITrigger*> m_pendingTriggers; // owned
    int32_t m_nAIUpdateCount;                               // grows on every ProcessAI that is not paused
    int32_t m_nAIUpdateCount2;                              // beside it, for the creature code
    CTypedPtrList<CPtrList, CGameTimer*> m_timers;          // owned; at most one per id
    // Which script response the queued actions came from; all -1 for none.
    int16_t m_curResponseNum;
    int16_t m_curResponseSetNum;
    int16_t m_curScriptNum;
    // Set when a response or an action from outside was queued: an interruptible action gives
    // way at its next step. Also the interrupt flag that group orders set.
    int32_t m_bNewResponsePending;
    int16_t m_actionTickCount; // steps the current action has run without finishing
    int32_t m_creatureFlag;    // for the creature code
    CAIAction m_curAction;
    int32_t m_nScriptPasses;
    int16_t m_nDeferredPasses;  // due passes put off in a row while an action runs
    int16_t m_nTriggerBurst;    // due passes that may not be put off
    int32_t m_bInCutScene;      // set by the cut-scene messages; cleared when idle
    int32_t m_bFirstUpdate;     // forces the first script pass
    int32_t m_bForceScriptPass; // forces the next script pass
    int32_t m_nRandomValue;     // 0..32766, redrawn on every ProcessAI
    uint8_t m_reactionBase;
    int16_t m_lastActionReturn;
    uint8_t m_visualRange;
    int32_t m_nLastTextTime;    // when the object last showed text or spoke; -1 never
    int32_t m_bExecutingAction; // set while ExecuteAction runs
    int32_t m_bNewTrigger;      // set by SetTrigger, cleared by a script pass
    int32_t m_nForcedResponse;  // weight a status trigger forced for the next choice; -1 none
    int32_t m_bInterruptsDisabled;
    int32_t m_bAIDisabled;
    int32_t m_nSynchCounter;

    // -- Door, lock, trap and area object switch handlers (cgameaibaseactions_doors.cpp). Each
    // answers ACTION_ERROR without a target of its kind, else ACTION_DONE.
    // OPENDOOR, CLOSEDOOR: a door controlled elsewhere is only asked to change (CMessageDoorOpen);
    // otherwise OPENED or CLOSED is raised and the door toggled. An open door is not opened again.
    int16_t OpenDoor(CGameDoor* door);
    int16_t CloseDoor(CGameDoor* door);
    // UNLOCK, LOCK a door or container: its next script pass is forced; when the lock changes,
    // UNLOCKED is raised (by both) and the new flags travel in CMessageUnlock (a door's change
    // at once, a container's when the message runs).
    int16_t Unlock(CGameAIBase* target);
    int16_t Lock(CGameAIBase* target);
    // A secret door is highlighted for 400 ticks and, when not yet detected, marked detected.
    int16_t DetectSecretDoor(CGameDoor* door);
    // 302: the first string (at most 32 bytes of it) becomes the door's travel region, switched
    // to match the door.
    int16_t AttachTransitionToDoor(CGameDoor* door);
    // REMOVETRAPS by a non-creature: disarms a door's, a region's (unless its flags 0x100 or
    // 0x800 forbid it) or a container's trap, raising DISARMED; no skill roll.
    int16_t RemoveTrapsNonSprite(CGameAIBase* target);
    // CHANGETILESTATE: toggles the tiled object when its state bit 0 differs from "first integer
    // is 0".
    int16_t ChangeTileState(CGameTiledObject* tiled);
    // TRIGGERACTIVATION: the region's inactive bit follows the first integer; its state is sent.
    int16_t TriggerActivation(CGameTrigger* region);
    int16_t SpawnPtActivate(CGameSpawning* point);
    int16_t SpawnPtDeactivate(CGameSpawning* point);
    int16_t SpawnPtSpawn(CGameSpawning* point);
    int16_t StaticStart(CGameStatic* animation, int start);
    int16_t StaticSequence(CGameStatic* animation, uint16_t sequence);
    int16_t StaticPalette(CGameStatic* animation, const CString& palette);
    // 253: a container's disabled bit 0x20 follows "first integer is 0".
    int16_t ContainerEnable(CGameContainer* container);

    // -- World, session and presentation handlers (cgameaibaseactions_world.cpp).
    // DAYNIGHT advances the world timer by hours, 353 by seconds.
    int16_t WorldTime();
    // 321, 330, 331: this object's area type; 332, 333: its area flags, which the host also
    // sends to every machine (CMessageSetAreaFlag). Nothing without an area.
    int16_t AreaTypeAndFlags();
    // SETMASTERAREA: a listed and loaded area becomes the master area; otherwise ACTION_ERROR.
    int16_t SetMasterArea();
    // Reputation (set, changed), party experience, stored party locations and the script
    // switches 387 and 406, which always answer ACTION_ERROR.
    int16_t PartyAndSession();
    // SAVEGAME outside a session or on the host: the slot (mapped to the expansion's slots
    // while the expansion is played, written back into the action) goes in CMessageSaveGame.
    int16_t SaveGame();
    // 237, 326: restores the party, synchronises the machines and waits 14 updates; the phase
    // is kept in the action's second integer.
    int16_t RestorePartyLocations();
    // 446: the first variable marks that the first integer was added to the second once.
    int16_t AddOnce();
    // MULTIPLAYERSYNCH: ACTION_DONE outside a session; the first call asks (ACTION_ERROR), the
    // next ones wait (ACTION_NORMAL) until the answer came (ACTION_DONE).
    int16_t MultiPlayerSynch();
    // 244 (the point) and 245 (the target's position): the location x * 65536 + y, computed in
    // unsigned 32 bits, into the variable of the scope; ACTION_ERROR for 245 without a target.
    int16_t SaveLocation(CGameObject* target);
    // LEAVEAREALUAPANIC and 351: a forced transition asked of the host; nothing outside a session.
    int16_t LeaveAreaLuaPanic();
    int16_t LeaveAreaLuaPanicEntry();
    // FADETOCOLOR, FADEFROMCOLOR: CMessageFadeColor with the low bytes of the point and integer.
    int16_t FadeColor();
    // 348, 349: clears the wish variables and sets five distinct ones drawn from the column of
    // the wish table (fewer, logged, when the column holds fewer).
    int16_t SetupWish(int column, int);
    // STARTMOVIE: the world screen readies the movie of the first string; a movie that is not
    // there and has no entry in the movie-sound table fails (ACTION_ERROR) where the platform
    // cannot play movies itself.
    int16_t StartMovie();

    // -- The journal and party export (cgameaibaseactions_session.cpp).
    // ADDJOURNALENTRY adds the line of the first integer with the type in the low 16 bits of the
    // second; 235 finishes that quest; 263 deletes its entry.
    int16_t Journal();
    // 378: shows "exporting the party" in the log, then writes every party member marked
    // exportable (creature flag 0x800), in party order, as the character "<first string><n>",
    // n counting the exported members from 1. A first string that is not a plain name of
    // letters, digits, '_' and '-' (at most 24) exports nothing and is logged.
    int16_t ExportParty();
    // ENDCREDITS: the world screen readies the end of the game (CScreenWorld::ReadyEndCredits).
    int16_t EndCredits();

    // -- The world map (cgameaibaseactions_worldmap.cpp).
    // REVEALAREAONMAP shows the area of the first string on this machine's world map (and lets
    // it be revealed from its neighbours), 251 hides it; the other machines are told.
    int16_t RevealAreaOnMap();
    // SETENCOUNTERPROBABILITY on the links between the areas of the two strings; 357 forces an
    // encounter in the area of the first string at the entry of the second, 367 switches to the
    // world map and 372 to the campaign of the first string, 373 sets and 374 clears the area
    // flags of the first integer in the map's area of the first string: each by message.
    int16_t WorldMapAction();
    // ADDMAPNOTE: the line of the first integer in the colour of the second at the point, as a
    // predefined note of the area on screen (of its own area for an area's script object).
    int16_t AddMapNote();

    // -- Resurrection points and global moves (cgameaibaseactions_locations.cpp).
    // 303 (global), 304 (this object's area) and 305 (this creature's locals; nothing for other
    // objects): the variable "DEATHMATCH_RESURRECT<first integer>" holds the point's x as its
    // value, y as its second number and the first string (32 bytes at most) as its text; the
    // whole record goes to every machine (CMessageSetVariableAll).
    int16_t DeathMatchPosition();
    // MOVEGLOBAL: the target creature goes to the area of the first string at the point
    // (CMessageMoveGlobal). ACTION_ERROR without a target.
    int16_t MoveGlobal(CGameSprite* target);
    // 291 and 234: the target creature goes to the position and area of the second target object
    // (234: stepping in from the edge of the screen, EdgeOfViewToward).
    // ACTION_ERROR without a target, without that object or when it stands in no area.
    int16_t MoveGlobalObject(CGameSprite* target);
    // For 234: when the destination stands on screen in its area, the first point on the edge of
    // the visible rectangle (every 10 pixels: top, bottom, then left, right) from which a mover
    // of size 5 walks straight to it; otherwise, or when none does, the destination itself.
    CPoint EdgeOfViewToward(CGameArea& area, const CPoint& destination);

    // -- Lines, tokens and chapters (cgameaibaseactions_strings.cpp).
    // 151, 262, 269, 342, 346, 376, 388: the line of the first integer for the speaker, in the
    // log or above it by the action and the speaker; nothing for an empty line. ACTION_ERROR
    // without a speaker.
    int16_t DisplayString(CGameAIBase* speaker);
    // 311: shows the line above the speaker and runs until the line is over (100 updates).
    int16_t DisplayStringWait(CGameAIBase* speaker);
    // 292: every party member that holds the item of the first string (in its slots or its
    // bags) speaks the line (DisplayString); the last one's result, ACTION_ERROR when nobody
    // holds it.
    int16_t PartyHoldersSpeak();
    // -- Visual effects (cgameaibaseactions_visual.cpp). 272: the effect of the first string at
    // the point, in this object's area (the visible one for the game's script object); 273: at
    // the target's position in the visible area. Both tell the other machines, naming this
    // object's area. ACTION_ERROR without an area (or, for 273, a target).
    int16_t CreateVisualEffect();
    int16_t CreateVisualEffectObject(CGameAIBase* target);
    // 249: the partner's name, race, class and gendered words (and the token table's rows) become
    // the string table's tokens. ACTION_ERROR without a partner.
    int16_t SetGabber(CGameSprite* partner);
    // 361, 408: the line floats at the point of this object's area (408 also logs it);
    // ACTION_ERROR without the area's script object.
    int16_t DisplayStringPoint();
    // INCREMENTCHAPTER: a client asks the host for the next chapter; elsewhere the "CHAPTER"
    // global goes up by one (a missing one stays missing) and the chapter screen is asked for.
    int16_t IncrementChapter();

    // -- The scripted cursor (cgameaibaseactions_view.cpp).
    // One step of this object's area view from the mouse position (CQuorin::m_pfnGetMouseState)
    // towards the point, compared as given: ACTION_DONE once the mouse lies within 4 x speed
    // across and 3 x speed up or down (or at once, the view placed at the point, for speed 0),
    // else ACTION_INTERRUPTABLE. MOVECURSORPOINT runs it for the point parameter.
    int16_t MoveCursor(const CPoint& target, int32_t speed);
    // Scrolls the visible view's centre (CMessageStartScroll): MoveView to the top-left view
    // position dest, MOVEVIEWPOINT to the point parameter as a centre, MOVEVIEWOBJECT to the
    // target's position (ACTION_ERROR without one). The speed is the low byte of the argument or
    // of the first integer.
    int16_t MoveView(const CPoint& dest, int32_t speed);
    int16_t MoveViewPoint();
    int16_t MoveViewObject(CGameObject* target);
    // Queues the scroll from the visible view's centre to the end centre.
    int16_t ScrollView(const CPoint& end, int32_t speed);

    // -- Tokens, variable bits, exploring and zoom (cgameaibaseactions_tokens.cpp). All answer
    // ACTION_DONE.
    // 247: the token of the first string becomes the line of the first integer.
    int16_t SetTokenFromString();
    // 248: the token of the first string becomes the creature's name; nothing without one.
    int16_t SetTokenFromName(CGameSprite* creature);
    // 335: the token of the second string becomes the value of the variable the first string
    // names (six characters of scope, then the name) in decimal, "0" when it is missing.
    int16_t SetTokenFromVariable();
    // 404 sets, 405 clears the bits of the first integer in the variable of the second string's
    // scope and the first string's name, on every machine (CMessageSetVariable); a missing
    // variable counts as 0.
    int16_t SetVariableBits();
    // UNDOEXPLORE: this object's area becomes unexplored again.
    int16_t UndoExplore();
    // 412: zooming of this object's area view is on when the first integer is 0, else off.
    int16_t SetZoomEnabled();
    // PLAYSOUND, 457: the sound of the first string plays once at the centre of the visible view
    // on this machine only; a looping sound is refused (ACTION_ERROR).
    int16_t PlaySound();

    // -- Exploring, rest encounters, world screen settings and pauses
    // (cgameaibaseactions_screen.cpp). All but PAUSEGAME answer ACTION_DONE.
    // EXPLORE: this object's area becomes explored on every machine (CMessageExploreArea).
    int16_t ExploreArea();
    // UNLOCKSCROLL: the view follows no object any more.
    int16_t UnlockScroll();
    // 299, 300: the banter hold-back time and flag (the low byte); 312, 313: the state-display
    // override time and flag; each on every machine.
    int16_t WorldScreenSetting();
    // 314, 315: the day or the night rest-encounter probability (the low byte) of this object's
    // area, on every machine.
    int16_t SetRestEncounterProbability();
    // PAUSEGAME: a creature pauses the game as its own auto-pause reason AUTOPAUSE_SCRIPT would;
    // any other object answers ACTION_ERROR.
    static constexpr uint32_t AUTOPAUSE_SCRIPT = 256;
    int16_t PauseGame();
    // -- Status triggers (cgameaibase_triggers.cpp).
    // The answer to a status trigger from this object's point of view: nonzero is true. Unknown
    // ids, objects that cannot be found and tables that are not loaded answer 0. Only SEE and
    // DETECT (the last seen object, the visible countdown), 0x40e5 (the forced response) change
    // anything. Creatures answer a few ids of their own first.
    int EvaluateStatusTrigger(const CAITrigger& trigger) override;

  private:
    // The timer variable a trigger names: its scope from the first six characters of the second
    // string, its name all of the first. Null when the table or the variable is missing.
    const CVariable* TimerVariable(const CAITrigger& trigger);
    // How often creatures of that script name died (the game variable DEAD_GLOBAL_PREFIX + name).
    static int32_t DeathCount(const CString& scriptName);
    // Whether the world screen's container panel is open for that object.
    static bool ContainerPanelUser(int32_t handle);
    // The area the triggers compare names with: the shown one for the game script object, else
    // this object's; empty without one.
    CString ShownAreaName();
    // INPARTY: whether the selector names a (living, unless includeDead) party member or a
    // character of the overflow list.
    int InParty(CAIObjectType& selector, bool includeDead);
    // SEE and DETECT.
    int See(CAIObjectType& selector, bool detect);
    // 0x407d: whether the object the selector names (or the nearest match) stands in this
    // region; it becomes the region's last trigger object.
    int RegionHolds(CAIObjectType& selector);
    // Whether the object of the selector stands almost exactly on the line from this object
    // towards the object of that script name, and nearer.
    int InLineTowards(CAIObjectType& selector, const CString& name);

  public:
    // Hands a message to the application's message handler (deleted without an application):
    // the one way objects and effects queue what they do for this and the other machines.
    static void Post(CMessage* message);

  protected:
    // ProcessAI calls on the stack for this object, and whether the object removed itself
    // meanwhile: it is then destroyed when the outermost call returns, so no step of the tick
    // runs on a destroyed object.
    int32_t m_nProcessDepth;
    int32_t m_bDestroyPending;

    // The instant loop of a paused update and of BlowThroughInstantActions: DoAction while the
    // current action is instant and still finishing; the number run.
    int RunInstantActions();
    // Whether the action loops must stop before an action: LEAVEAREALUA in a network session.
    static bool HoldsLoop(const CAIAction& action);
    // Applies one trigger's side effects; fromSetTrigger adds the ENTERED and OPENED effects.
    void ApplyTrigger(CAITrigger& trigger, bool fromSetTrigger);
    // Replaces the remembered selector with the trigger's object unless it names it already.
    static void Remember(CAIObjectType& remembered, const CAIObjectType& object);
    // The take-next step of the tick: the next queued action becomes current and the new
    // response flag is cleared.
    void TakeNextAction();

  private:
    // One row of the action dispatch (cgameaibaseactions.cpp).
    struct CActionRow;
    static const CActionRow& ActionRow(int16_t id);

    // Writes a variable named by an upper-cased scope and name (its table as GetVariableTable
    // gives it for this object; LOCALS only for a creature) and sends the value to every
    // machine. Nothing without a table.
    void StoreVariable(const CString& scope, const CString& name, int32_t value);
    // The value IncrementGlobal adds to: the variable's, or 0 when it is missing.
    int32_t VariableValue(const CString& scope, const CString& name);
    // Sends an effect to a creature (comm type SEND) from the issuer.
    static void SendEffect(CGameEffect* effect, int32_t issuer, int32_t target, uint8_t force);

    // The actions the dispatch carries out itself (cgameaibaseactions_inline.cpp).
    int16_t StartCutSceneInline();
    int16_t CallLightning(CGameSprite* target);
    int16_t Kill(CGameSprite* target);
    int16_t Calm(CGameSprite* target);
    int16_t GiveExperience(CGameSprite* target);
    int16_t Damage(CGameSprite* target);
    int16_t DamagePercent(CGameSprite* target);
    int16_t SetActive(CGameSprite* target, int32_t value);
    int16_t ClearActionsInline(CGameObject* target);
    int16_t SetSound(CGameSprite* target);
    // VERBALCONSTANT (132) and 271 (overhead): the target speaks the first integer's voice-set
    // entry, over its head for 271 and, for 132, while a cut scene runs. ACTION_DONE.
    int16_t VerbalConstantAction(CGameSprite* target, bool overhead);
    int16_t ResetMorale();
    int16_t DisableAI(CGameSprite* target);
    int16_t SetStatistic(CGameSprite* target);
    int16_t AwardExperienceValue(CGameSprite* target);
    int16_t ChangeAIType(CGameSprite* target);
    int16_t EmptyContainer();
    int16_t SetRandomWalkCentre();
    int16_t TriggerRegion(CGameObject* target);
    int16_t RandomWait();
    int16_t RandomTimer();

    // Gold actions (cgameaibaseactions_gold.cpp).
    int16_t TakePartyGold();
    int16_t GivePartyGold();
    int16_t GivePartyGoldGlobal();
    int16_t GiveObjectGoldGlobal(CGameObject* target);
    int16_t TakeObjectGoldGlobal(CGameObject* target);
    // GivePartyGold's work: a creature giving (unless forced) gives at most what it has and
    // loses it; the party gains the amount through a party-gold message.
    int16_t GiveGoldToParty(uint32_t amount, bool force);
    // The value of the variable the first (name) and second (scope) string parameters name,
    // both upper-cased; 0 when it is missing.
    int32_t GoldVariableValue();

    // Experience awards and global sums (cgameaibaseactions_experience.cpp).
    int16_t AddExperiencePartyGlobal();
    // Store stock (362, 363): the stock of an item of an existing store; 0 or less removes all
    // the store holds, a negative count to add is ACTION_ERROR, as is a missing store or item.
    int16_t RemoveStoreItem();
    int16_t AddStoreItem();
    int16_t AddXP2DA();
    int16_t AddGlobals();

  public:
    // -- Party items (cgameaibaseactions_items.cpp).
    // Puts the item into this object: a party member's first empty slot from 18 up to 33,
    // another creature's from 33 down to 15, or a container's first empty slot. count places
    // that many (count - 1 copies first). placeDirectly stores at once; otherwise the object
    // must be in the object table. 1 when placed (this object owns it); 0 when not: with
    // disposeIfUnplaced a creature's item lies in its ground pile (or is deleted without one)
    // and any other object's is deleted, else the item is still the caller's.
    int PlaceItem(CItem* item, int placeDirectly, int disposeIfUnplaced, unsigned int count, int feedback);
    // The slot an item placed in a creature would take: 18..33 upwards for a party member,
    // lastSlot..15 downwards for another creature; -1 when every one is taken.
    static int16_t FindEmptySlot(CGameSprite& creature, bool partyMember, int16_t lastSlot);
    // Drops the item (owned from then on) on the ground pile where this object stands; without
    // one (no area, not registered) the item is deleted. 1 when it lies on the ground.
    int PutItemGround(CItem* item);

    // -- Spell casting at objects and points (cgameaibaseactions_spells.cpp).
    // FORCESPELL (113), REALLYFORCESPELL (181) and 240: casts the spell of the first string (the
    // first integer is the caster level, 0 computed) or of the spell id in the first integer at
    // any scriptable target. A creature turns (113 waits for the turn), conjures and casts for
    // the casting time (113), and may surge (113, 240; a non-zero second integer forbids it);
    // other objects release the spell at once. ACTION_DONE when released or surged,
    // ACTION_NORMAL while a creature turns or casts, ACTION_ERROR without a target, a usable
    // ability or an acceptable target, and for 181 by a dead creature.
    int16_t ForceSpell(CGameAIBase* target);
    // FORCESPELLPOINT (114) and 337: the same at the point parameter; 337 never surges and
    // does not wait for the turn. No target check, no dead-caster rule.
    int16_t ForceSpellPoint();
    // APPLYSPELL (160): the first ability's effects straight to the caster or the target, no
    // projectile, casting or triggers. ACTION_ERROR without a spell, target or first ability.
    int16_t ApplySpell(CGameSprite* target);
    // Releases the spell at once from this object at the target object: caster level, ability,
    // effects (changed by the surge record, which may be null), projectile and the cast
    // triggers. checkRange compares the ability's range (search-map cells, equality in range)
    // with the distance; out of range a creature caster shows outOfRangeText (0xFFFFFFFF: none).
    // feedback lets a creature report the cast, noCastingGlow suppresses its casting visuals.
    // ACTION_DONE, or ACTION_ERROR without a target or usable ability, or out of range.
    int16_t FireSpell(const CResRef& spell, CGameObject* target, int checkRange, uint32_t outOfRangeText,
                      CWildSurge* surge, int feedback, int noCastingGlow);
    // The same at a point of this object's area (nothing is released outside an area); the
    // cast is announced before the projectile is fired.
    int16_t FireSpellPoint(const CResRef& spell, const CPoint& point, int checkRange, uint32_t outOfRangeText,
                           CWildSurge* surge, int feedback, int noCastingGlow);
    // Whether the spell may target the object: any object that is no creature; a creature when
    // the spell's first ability exists and, when it targets living creatures (type 1), the
    // creature is not dead.
    static int CheckAppropriateTarget(CSpell* spell, CGameAIBase* target);

    // -- Item abilities fired (cgameaibaseactions_spells.cpp).
    // Delivers ability of the item from this object at the target object or the point: the
    // effects by their target type, the projectile (projectile 1 when the ability's field at
    // 0x0E is 0xFFFF) fired. ACTION_DONE; ACTION_ERROR without a target (FireItem) or ability.
    int16_t FireItem(CItem* item, int ability, CGameObject* target);
    int16_t FireItemPoint(CItem* item, int ability, const CPoint& point);

    // -- Creatures created by scripts (cgameaibaseactions_creatures.cpp).
    // CREATECREATURE (7), 228, 231, 246 and 323: the creature of the first string (246: of the
    // second, at the point a variable named by the first holds) at the point parameter, facing
    // the first integer, in this object's area, on the nearest open cell (228 keeps a cell a
    // creature could stand on, 323 any cell). A point (-1, -1) is where this object launches
    // projectiles. A creature made by an ambush container (trap script "ACT" and two digits)
    // leaves after six rest periods. ACTION_DONE, or ACTION_ERROR without the creature file or
    // an area.
    int16_t CreateCreature();
    // 227, 232, 233, 238, 250, 252 and 295: the creature near the target object (238: none, in
    // the visible area), 252 offset by the point, 295 at the point; 250 and 295 give it the
    // target creature's looks and name; 233 and 238 place it out of sight on the screen's edge
    // (238 tries once every 20 runs: ACTION_NORMAL in between, ACTION_INTERRUPTABLE while no
    // spot is free). ACTION_ERROR without the creature file, a target or its area.
    int16_t CreateCreatureObject(CGameAIBase* target);

  private:
    // Builds the creature of that name at the point and places it in the area (shared steps of
    // the two creation handlers); model gives its looks for 250 and 295.
    int16_t PlaceCreature(const CResRef& name, CPoint point, CGameArea* area, CGameAIBase* model);
    // A spot on the edge of the visible rectangle that no party member sees and a creature of
    // that space can stand on, searched only when point lies on the screen; false when none.
    bool FindSpotOutOfSight(CGameArea& area, CPoint& point, uint8_t space, bool reachable);

    int16_t TakePartyItem();
    int16_t TakePartyItemList();
    int16_t GiveItemCreate(CGameSprite* target);
    int16_t TransformItem();
    // A copy of the member's item in the slot; the item itself leaves through a removal
    // message, so the member's slots stay as they are until the messages run.
    CItem* TakeItemFromSlot(CGameSprite& member, int16_t slot);

    // Item creation, equipping and container transfer (cgameaibaseactions_create.cpp).
    int16_t CreateItem();
    int16_t XEquipItem(CGameSprite* target);
    int16_t MoveContainerContents(const CString& from, const CString& to);
    int16_t DestroyItem();

  public:
    // -- Songs, weather, shaking, zoom and cut-scene modes (cgameaibaseactions_areaview.cpp).
    // All answer ACTION_DONE; those on this object's area do nothing without one.
    // STARTMUSIC: the visible area plays the song slot of the first integer (low byte) with the
    // second integer as transition, on every machine.
    int16_t StartMusic();
    // 275: this object's area plays its battle song.
    int16_t StartBattleMusic();
    // SETMUSIC: song slot (first integer) of this object's area takes the song (second
    // integer), both their low bytes, on every machine.
    int16_t SetAreaMusic();
    // 317: the mixer plays the song number (low 16 bits of the first integer, signed) at once
    // and the visible area takes it as its started song.
    int16_t PlayScriptSong();
    // WEATHER: the weather kind of the first integer's low byte starts in the master area; 344
    // starts rain at the medium level shown at once.
    int16_t SetWeather();
    // 254: the visible view shakes on every machine for the first integer's low 16 bits of
    // steps with the strength of the point's low bytes, even when it already shakes.
    int16_t ScreenShake();
    // 463: this object's area view zooms so that the point's x by y fits the screen; 464 keeps
    // the zoom, 465 brings the kept zoom back.
    int16_t ZoomView();
    // STARTCUTSCENEMODE, ENDCUTSCENEMODE: cut-scene mode on or off on every machine (on: Escape
    // does not break it until a script allows it; off: zooming comes back); 338: the light
    // cut-scene mode of the first integer's low byte.
    int16_t CutSceneMode();
    // TEXTSCREEN: a client asks the host for the text screen of the first string; the host and
    // single play keep a non-empty one for the chapter screen. ACTION_DONE.
    int16_t StartTextScreen();
    // 264: the items of this object's area's ground piles are copied to the area of the first
    // string (at the point, or each at its own position for (0, 0)); 365: the piles holding
    // items leave this object's area.
    int16_t GroundPiles();
    // 309: the game hands over to the start screen, which goes on to the AI screen at its next
    // update; 325: a network session is left (logged) and the game goes back to the start
    // screen. ACTION_DONE.
    int16_t GoToStartScreen();
    // 352: the visible area's script object takes the script of the first string into the
    // level the first integer's low 16 bits stand for, on every machine. ACTION_DONE.
    int16_t SetAreaScript();
    // 286 hides the menus of the world screen, 287 shows them again. ACTION_DONE.
    int16_t HideInterface();

    // -- Scripted clicks on the world screen (cgameaibaseactions_clicks.cpp).
    // The button sequences at a viewport point, handed to the world screen's own mouse handlers
    // as real input would be: down and up; or down, up, double-click and up. ACTION_DONE.
    int16_t ClickLButton(const CPoint& point);
    int16_t ClickRButton(const CPoint& point);
    int16_t DoubleClickLButton(const CPoint& point);
    int16_t DoubleClickRButton(const CPoint& point);
    // CLICKLBUTTONPOINT, CLICKRBUTTONPOINT, DOUBLECLICKLBUTTONPOINT, DOUBLECLICKRBUTTONPOINT:
    // the scripted cursor approaches the point (ACTION_INTERRUPTABLE until it arrives), then the
    // action's button sequence runs at the point's place in the viewport.
    int16_t ClickPoint();
    // CLICKLBUTTONOBJECT and the other three object clicks: the same at the target's position,
    // which also becomes the object under the cursor of this object's area; the left click
    // needs no approach. ACTION_ERROR without a target.
    int16_t ClickObject(CGameObject* target);
};
