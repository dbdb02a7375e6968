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

#include "core/list_p.h"
#include "core/strcore.h"
#include "object/cgameobject.h"
#include "script/caiaction.h"
#include "script/caitrigger.h"

class CAIResponse;
class CAIScript;
class CGameSprite;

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
    // In a network session, sends changes of the remembered objects to the other machines.
    void SynchLastObjects();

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
};
