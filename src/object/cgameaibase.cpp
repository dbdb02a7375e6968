/*
 * Keeps the AI state of a game object: an action queue, pending triggers, timers, one script per
 * level, and the objects remembered from triggers. Timers that run out become triggers, while
 * SetCurrAction swaps in the action being carried out and resets the bookkeeping around it. The
 * object owns what its lists and script slots point to, so clearing them or destroying the object
 * frees the entries. Changes other machines must know of go out through the message handler.
 * Removal from the area normally ends the object's life, at once or deferred.
 */
#include "object/cgameaibase.h"

#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuIni.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "object/cgameobjectarray.h"
#include "script/caiscript.h"

const CString CGameAIBase::DEAD_GLOBAL_PREFIX("SPRITE_IS_DEAD");
// One instance shared by all objects of the class, so a value stored through one object is seen by
// the next.
CAIAction CGameAIBase::m_aiAction;

namespace {

// A draw of 0..n-1 from the low 15 bits of rand().
int32_t Roll(int32_t n) { return static_cast<int32_t>((static_cast<int64_t>(rand() & 0x7FFF) * n) >> 15); }

} // namespace

// Roll(MAX_DEFERRED_PASSES + 1) can yield MAX_DEFERRED_PASSES itself, since Roll excludes its
// argument. m_nRandomValue lies in 0..32766: the largest draw gives 32767 * 32767 / 32768 = 32766,
// and the product still fits in 32 bits.
CGameAIBase::CGameAIBase()
    : m_nLastHitKind(0), m_pScripts{}, m_queuedActions(10), m_pendingTriggers(10), m_nAIUpdateCount(0),
      m_nAIUpdateCount2(0), m_timers(10), m_curResponseNum(-1), m_curResponseSetNum(-1), m_curScriptNum(-1),
      m_bNewResponsePending(0), m_actionTickCount(0), m_creatureFlag(0), m_nScriptPasses(0),
      m_nDeferredPasses(static_cast<int16_t>(Roll(MAX_DEFERRED_PASSES + 1))), m_nTriggerBurst(0), m_bInCutScene(0),
      m_bFirstUpdate(1), m_bForceScriptPass(0), m_nRandomValue((rand() & 0x7FFF) * 32767 / 32768), m_reactionBase(10),
      m_lastActionReturn(ACTION_DONE), m_visualRange(DEFAULT_VISUAL_RANGE), m_nLastTextTime(-1), m_bExecutingAction(0),
      m_bNewTrigger(0), m_nForcedResponse(-1), m_bInterruptsDisabled(0), m_bAIDisabled(0), m_nSynchCounter(0),
      m_nProcessDepth(0), m_bDestroyPending(0) {
    CAIObjectType* remembered[] = {
        &m_lAttacker, &m_lOrderedBy,    &m_lProtectedBy,   &m_lProtectorOf,    &m_lTargetedBy, &m_lHitter,
        &m_lHelp,     &m_lTrigger,      &m_lSeen,          &m_lTalkedTo,       &m_lHeard,      &m_lTrigger151,
        &m_lKilled,   &m_lSentAttacker, &m_lSentOrderedBy, &m_lSentHitter,     &m_lSentHelp,   &m_lSentTrigger,
        &m_lSentSeen, &m_lSentTalkedTo, &m_lSentHeard,     &m_lSentTrigger151, &m_lSentKilled};
    for (CAIObjectType* selector : remembered)
        selector->Set(CAIObjectType::NOONE);
    for (CAIObjectType& selector : m_lCreatureSelectors)
        selector.Set(CAIObjectType::NOONE);
    m_curAction = CAIAction::NULL_ACTION;
    m_objectType = TYPE_AIBASE;
    // Raised last, when the selectors, the current action and the object type already hold their
    // starting values.
    SetTrigger(CAITrigger(CAITrigger::ONCREATION, 0));
}

CGameAIBase::~CGameAIBase() {
    while (!m_pendingTriggers.IsEmpty())
        delete m_pendingTriggers.RemoveHead();
    while (!m_queuedActions.IsEmpty())
        delete m_queuedActions.RemoveHead();
    while (!m_timers.IsEmpty())
        delete m_timers.RemoveHead();
    for (CAIScript*& script : m_pScripts) {
        delete script;
        script = nullptr;
    }
}

// Takes ownership of the message: it is handed to the message handler or, with no application
// object, deleted here. The caller must not touch it afterwards.
void CGameAIBase::Post(CMessage* message) {
    if (g_pKorvanQuorin != nullptr) {
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    } else {
        delete message;
    }
}

POSITION CGameAIBase::AddAction(const CAIAction& action) { return m_queuedActions.AddHead(new CAIAction(action)); }

// The base class applies no effects but still owns what it is given, so the effect is freed and
// the caller's pointer is dead on return.
void CGameAIBase::AddEffect(CGameEffect* effect, uint8_t, int, int) { delete effect; }

POSITION CGameAIBase::InsertAction(const CAIAction& action) { return m_queuedActions.AddTail(new CAIAction(action)); }

// With keepHandedOver nonzero, actions flagged FLAG_HANDED_OVER stay queued. The response and
// script numbers are reset even then.
void CGameAIBase::ClearActions(int keepHandedOver) {
    POSITION pos = m_queuedActions.GetHeadPosition();
    while (pos != nullptr) {
        const POSITION current = pos;
        // GetNext moves pos on before RemoveAt frees the current node, so the walk survives the
        // removal.
        CAIAction* action = m_queuedActions.GetNext(pos);
        if (keepHandedOver != 0 && (action->m_flags & CAIAction::FLAG_HANDED_OVER) != 0) continue;
        m_queuedActions.RemoveAt(current);
        delete action;
    }
    m_curResponseNum = -1;
    m_curResponseSetNum = -1;
    m_curScriptNum = -1;
}

void CGameAIBase::ClearAI(uint8_t) {
    ClearActions(0);
    ClearTriggers();
    SetCurrAction(CAIAction::NULL_ACTION);
}

void CGameAIBase::ClearTriggers() {
    // Must come before the loop, while the pending triggers still exist.
    ApplyTriggers();
    while (!m_pendingTriggers.IsEmpty())
        delete m_pendingTriggers.RemoveHead();
}

void CGameAIBase::SetCurrAction(const CAIAction& action) {
    // An action that has not reached ACTION_DONE gets its removal hook while m_curAction still
    // holds it. Since the result is set to ACTION_DONE below, a second call straight after does
    // not run the hook again.
    if (m_lastActionReturn != ACTION_DONE) OnActionRemoval(m_curAction);
    m_bNewResponsePending = 0;
    m_actionTickCount = 0;
    m_curAction = action;
    m_lastActionReturn = ACTION_DONE;
    if (m_curAction.m_actionId == CAIAction::NO_ACTION) {
        m_curResponseNum = -1;
        m_curResponseSetNum = -1;
        m_curScriptNum = -1;
        return;
    }
    CVanGame* game = Game();
    // Actions on the no-decode list keep their object selectors as written. Without a game there
    // is no list to consult, and the action is decoded.
    const bool noDecode = game != nullptr && game->m_ruleTables.m_noDecodeList.Find(m_curAction.m_actionId) != nullptr;
    if (!noDecode) m_curAction.Decode(this);
}

// Level 3 has no slot, so higher levels move down by one: level 2 gives slot 2, level 4 gives slot
// 3. Level 3 and levels out of range give -1.
int CGameAIBase::ScriptSlot(int16_t level) {
    if (level < SCRIPT_LEVEL_OVERRIDE || level > SCRIPT_LEVEL_DEFAULT || level == 3) return -1;
    return level < 3 ? level : level - 1;
}

void CGameAIBase::SetScript(int16_t level, CAIScript* script) {
    const int slot = ScriptSlot(level);
    // Reinstalling the script already in the slot must not delete it, as the slot would then keep
    // a dangling pointer.
    if (slot >= 0 && m_pScripts[slot] != script) {
        delete m_pScripts[slot];
        m_pScripts[slot] = script;
    }
    // The other machines install the same script, unless another player controls this object.
    if (g_pKorvanQuorin == nullptr) return;
    if (g_pKorvanQuorin->IsMultiplayer() && m_remotePlayerID != g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer) return;
    // The message carries the script's resource name, not the pointer, and the level rather than
    // the slot. A null script is sent as an empty name.
    const CResRef name = script != nullptr ? script->m_resRef : CResRef();
    g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageUpdateScript(name, level, m_id, m_id), 0);
}

int16_t CGameAIBase::GetAttackRange() {
    return static_cast<int16_t>(KVGetPrivateProfileInt("Game Options", "Visual Range", 32) * m_visualRange);
}

// Scales with the same m_visualRange as GetAttackRange: at 10, the fallback factors 48 and 32 give
// 480 here and 320 there.
int16_t CGameAIBase::GetHelpRange() {
    return static_cast<int16_t>(KVGetPrivateProfileInt("Game Options", "Audible Range", 48) * m_visualRange);
}

// Decodes the trigger's selector in place, so the caller's trigger is changed. The answer is in
// out, which stays null when no object is found or its type equals NOT_SPRITE; that test guards
// the cast.
int CGameAIBase::QuickDecode(CAITrigger& trigger, CGameSprite*& out) {
    out = nullptr;
    trigger.m_object.Decode(this);
    CGameObject* object = trigger.m_object.GetShareType(this, TYPE_SPRITE, 0);
    if (object != nullptr && !object->GetAIType()->Equal(CAIObjectType::NOT_SPRITE))
        out = static_cast<CGameSprite*>(object);
    return 0;
}

void CGameAIBase::CheckTimers(int elapsed) {
    POSITION pos = m_timers.GetHeadPosition();
    while (pos != nullptr) {
        const POSITION current = pos;
        CGameTimer* timer = m_timers.GetNext(pos);
        timer->m_time -= elapsed;
        // A timer fires once, on reaching zero or below, and overshoot is not carried over: 3 left
        // with 5 elapsed gives -2 and a single trigger.
        if (timer->m_time > 0) continue;
        SetTrigger(CAITrigger(CAITrigger::TIMEREXPIRED, timer->m_id));
        m_timers.RemoveAt(current);
        delete timer;
    }
}

bool CGameAIBase::CompressTime(uint32_t ticks) {
    // The division drops the remainder, so timers advance by whole units only.
    CheckTimers(static_cast<int>(ticks / CTimerWorld::TIMESCALE_MSEC_PER_SEC));
    m_nLastTextTime = -1;
    return true;
}

// May delete this object, so callers must not use it after the call unless they know it survived.
void CGameAIBase::RemoveFromArea() {
    // A creature leaving takes the points it sees by clairvoyance with it.
    if (m_objectType == TYPE_SPRITE && m_pArea != nullptr)
        m_pArea->KillMyClairvoyanceObjects(static_cast<CGameSprite*>(this));
    CGameObject::RemoveFromArea();
    if (m_objectType == TYPE_GAME_AI) return;
    // Only the call that really takes the id out of the array goes on to destroy the object.
    if (CGameObjectArray::Delete(m_id) != CGameObjectArray::SUCCESS) return;
    // While processing is in progress, deletion is only marked as pending, because freeing the
    // object now would leave the running code with a dead this.
    if (m_nProcessDepth > 0) {
        m_bDestroyPending = 1;
        return;
    }
    delete this;
}

// Returns a reference, so assigning to the result changes the memory itself. Ids without a case
// share m_lTrigger and overwrite one another there.
CAIObjectType& CGameAIBase::RememberedObject(int16_t triggerId) {
    switch (triggerId) {
    case CAITrigger::ATTACKEDBY:
        return m_lAttacker;
    case CAITrigger::HELP:
        return m_lHelp;
    case CAITrigger::RECEIVEDORDER:
        return m_lOrderedBy;
    case CAITrigger::SAID:
        return m_lTalkedTo;
    case CAITrigger::HITBY:
        return m_lHitter;
    case CAITrigger::HEARD:
        return m_lHeard;
    case CAITrigger::KILLED:
        return m_lKilled;
    case 151:
        return m_lTrigger151;
    case CAITrigger::SEE:
        return m_lSeen;
    default:
        return m_lTrigger;
    }
}

// Same mapping as RememberedObject, onto the m_lSent selectors. A trigger given its own case in
// one switch needs one in the other, or the two sets no longer match.
CAIObjectType& CGameAIBase::RememberedObjectSent(int16_t triggerId) {
    switch (triggerId) {
    case CAITrigger::ATTACKEDBY:
        return m_lSentAttacker;
    case CAITrigger::HELP:
        return m_lSentHelp;
    case CAITrigger::RECEIVEDORDER:
        return m_lSentOrderedBy;
    case CAITrigger::SAID:
        return m_lSentTalkedTo;
    case CAITrigger::HITBY:
        return m_lSentHitter;
    case CAITrigger::HEARD:
        return m_lSentHeard;
    case CAITrigger::KILLED:
        return m_lSentKilled;
    case 151:
        return m_lSentTrigger151;
    case CAITrigger::SEE:
        return m_lSentSeen;
    default:
        return m_lSentTrigger;
    }
}
