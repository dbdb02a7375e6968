// The AI tick of scriptable objects: the per-update driver, script passes and response
// queuing, the action step, trigger intake and the synchronisation of remembered objects.
#include <cstring>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"
#include "script/caiscript.h"

#include <cstdlib>

namespace {

bool NetworkSession() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer(); }

// Whether a result leaves the action current: it is still running, or it has nothing to do.
// Running it again within the same update cannot change that, so the instant loops stop there.
bool StaysCurrent(int16_t result) {
    return result == CGameAIBase::ACTION_NORMAL || result == CGameAIBase::ACTION_INTERRUPTABLE ||
           result == CGameAIBase::ACTION_NO_ACTION;
}

// The reaction message goes out while (world time / 4) is a multiple of this.
constexpr uint32_t REACTION_PERIOD = CGameAIBase::NEW_REACTION;

} // namespace

bool CGameAIBase::IsInstant(int16_t actionId) {
    CVanGame* game = Game();
    return game != nullptr && game->m_ruleTables.m_instantActions.Find(actionId) != nullptr;
}

bool CGameAIBase::HoldsLoop(const CAIAction& action) {
    return action.m_actionId == CAIAction::LEAVEAREALUA && NetworkSession();
}

void CGameAIBase::TakeNextAction() {
    SetCurrAction(GetNextAction(m_aiAction));
    m_bNewResponsePending = 0;
}

int CGameAIBase::RunInstantActions() {
    int count = 0;
    while (IsInstant(m_curAction.m_actionId) && !HoldsLoop(m_curAction)) {
        DoAction();
        ++count;
        if (StaysCurrent(m_lastActionReturn)) break;
    }
    return count;
}

void CGameAIBase::ProcessAI() {
    CVanGame* game = Game();
    ++m_nProcessDepth;

    if (m_curAction.m_actionId != CAIAction::NO_ACTION && m_curAction.m_actionId != CAIAction::WAIT &&
        !m_queuedActions.IsEmpty() && m_pArea != nullptr)
        m_pArea->m_bMPSynchHold = 1;

    if (!NetworkSession() || m_remotePlayerID == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer) {
        SynchLastObjects();

        if (m_curAction.m_actionId == CAIAction::NO_ACTION) {
            if (!m_queuedActions.IsEmpty()) TakeNextAction();
            if (m_curAction.m_actionId == CAIAction::NO_ACTION) m_bInCutScene = 0;
        }
        m_nRandomValue = (rand() & 0x7FFF) * 32767 / 32768;

        const bool timeRuns = game != nullptr && game->m_worldTimer.m_active != 0;
        if (!timeRuns && !m_bFirstUpdate) {
            // A paused world: no time passes for the object, but instant actions still run.
            if (m_curAction.m_actionId == CAIAction::NO_ACTION) TakeNextAction();
            RunInstantActions();
        } else {
            ++m_nAIUpdateCount;
            ++m_nAIUpdateCount2;
            const uint32_t count = static_cast<uint32_t>(m_nAIUpdateCount);
            const uint32_t handle = static_cast<uint32_t>(m_id);
            if (count % TIMER_PERIOD == handle % TIMER_PERIOD) CheckTimers(1);
            const bool due = ((count ^ handle) & (SCRIPT_PERIOD - 1)) == 0 || m_bFirstUpdate || m_bForceScriptPass;
            if (due) {
                ++m_nScriptPasses;
                m_bFirstUpdate = 0;
                m_bForceScriptPass = 0;
                if (m_curAction.m_actionId != CAIAction::NO_ACTION && !m_bNewTrigger &&
                    m_nDeferredPasses <= MAX_DEFERRED_PASSES && m_nTriggerBurst <= 0) {
                    ++m_nDeferredPasses;
                } else {
                    if (!m_pendingTriggers.IsEmpty()) m_nTriggerBurst = TRIGGER_BURST;
                    m_bNewTrigger = 0;
                    ProcessPendingTriggers(0);
                    if (m_nTriggerBurst > 0) --m_nTriggerBurst;
                    m_nDeferredPasses = 0;
                }
            }

            if (m_curAction.m_actionId == CAIAction::NO_ACTION) TakeNextAction();
            // An object that is not placed executes nothing.
            if (m_posVertList != nullptr) {
                for (;;) {
                    DoAction();
                    if (HoldsLoop(m_curAction) || StaysCurrent(m_lastActionReturn) ||
                        !IsInstant(m_curAction.m_actionId))
                        break;
                }
            }
        }
    }

    if (--m_nProcessDepth == 0 && m_bDestroyPending) delete this;
}

namespace {

bool SameSelector(const CAIObjectType& a, const CAIObjectType& b) {
    return a.Equal(b) && a.m_name == b.m_name && memcmp(a.m_specialCase, b.m_specialCase, sizeof a.m_specialCase) == 0;
}

// The actions that take many ticks to do their work once: asked for again while they run, they
// keep running. (An item's use waits 20 ticks, longer than a busy creature's script passes are
// apart, so a script asking for it on every pass would otherwise never see it done.)
bool KeepsGoingWhenAskedAgain(int16_t id) {
    return id == CAIAction::ATTACK || id == CAIAction::ATTACKNOSOUND || id == CAIAction::ATTACKREEVALUATE ||
           id == CAIAction::USEITEM || id == CAIAction::USEITEMPOINT;
}

// True when the response is one action of those equal, field for field but its flags, to the
// running one.
bool RepeatsRunningAction(const CAIAction& running, const CAIResponse& response) {
    if (response.m_actions.GetCount() != 1 || !KeepsGoingWhenAskedAgain(running.m_actionId)) return false;
    const CAIAction& asked = *response.m_actions.GetHead();
    return asked.m_actionId == running.m_actionId && SameSelector(asked.m_actor, running.m_actor) &&
           SameSelector(asked.m_object, running.m_object) && SameSelector(asked.m_object2, running.m_object2) &&
           asked.m_int1 == running.m_int1 && asked.m_int2 == running.m_int2 && asked.m_int3 == running.m_int3 &&
           asked.m_string1 == running.m_string1 && asked.m_string2 == running.m_string2 &&
           asked.m_point == running.m_point;
}

} // namespace

void CGameAIBase::ProcessPendingTriggers(int overrideOnly) {
    CVanGame* game = Game();

    // The eighth slot answers status triggers only, before anything else.
    if (CAIScript* status = m_pScripts[SCRIPT_SLOT_AREA_STATUS]) {
        CTypedPtrList<CPtrList, CAITrigger*> none;
        CAIResponse* response = status->Find(none, this);
        if (response != nullptr && !response->m_actions.IsEmpty()) InsertResponse(*response, 1, 0);
        delete response;
    }

    if (m_bInCutScene || (game != nullptr && game->m_bInCutSceneMode) || m_bAIDisabled || m_bInterruptsDisabled ||
        m_lastActionReturn == ACTION_NORMAL)
        return;

    ApplyTriggers();

    CAIScript* override = m_pScripts[ScriptSlot(SCRIPT_LEVEL_OVERRIDE)];
    CAIResponse* first = override != nullptr ? override->Find(m_pendingTriggers, this) : nullptr;

    const int16_t current = m_curAction.m_actionId;
    const bool onlyOverride = overrideOnly != 0 ||
                              (game != nullptr && !game->m_bPartyAI && game->GetCharacterPortraitNum(m_id) != -1) ||
                              current == CAIAction::PROTECTPOINT || current == CAIAction::PROTECTOBJECT ||
                              (current == CAIAction::MOVETOPOINT && m_curAction.m_int3 == 1);

    if (onlyOverride) {
        if (first != nullptr && !first->m_actions.IsEmpty()) {
            first->m_scriptSlot = 0;
            const bool going =
                m_objectType == TYPE_SPRITE && m_queuedActions.IsEmpty() && RepeatsRunningAction(m_curAction, *first);
            if (!going) InsertResponse(*first, 1, 1);
            while (!m_pendingTriggers.IsEmpty())
                delete m_pendingTriggers.RemoveHead();
        }
        delete first;
        return;
    }

    // The scripts in slot order: each response ending in CONTINUE (or empty) lets the next
    // script add its own; the default script always ends the chain.
    constexpr int16_t LAST_INDEX = 6;
    CAIResponse combined;
    int16_t queueIndex = -1;
    for (int16_t index = 0; index <= LAST_INDEX; ++index) {
        CAIScript* script = m_pScripts[index];
        if (script == nullptr || script->GetBlockCount() == 0) continue;
        CAIResponse* response = index == 0 ? first : script->Find(m_pendingTriggers, this);
        if (index == 0) first = nullptr;
        if (response == nullptr) continue;
        POSITION pos = response->m_actions.GetHeadPosition();
        while (pos != nullptr)
            combined.Add(*response->m_actions.GetNext(pos));
        const bool goOn = response->m_actions.IsEmpty() || response->InListEnd(CAIAction::CONTINUE);
        delete response;
        if (!goOn || index == LAST_INDEX) {
            queueIndex = index;
            break;
        }
    }
    delete first;
    if (queueIndex == -1) queueIndex = LAST_INDEX;
    if (combined.m_actions.IsEmpty()) return;
    // A creature's scripts that ask again for the attack (or the item's use) it is making, and for
    // nothing else, leave it going: queued anew it would start over on every pass, rarely land a
    // blow and never finish the use. The triggers are answered all the same.
    if (m_objectType == TYPE_SPRITE && m_queuedActions.IsEmpty() && RepeatsRunningAction(m_curAction, combined)) {
        while (!m_pendingTriggers.IsEmpty())
            delete m_pendingTriggers.RemoveHead();
        return;
    }
    combined.m_scriptSlot = queueIndex;
    InsertResponse(combined, 1, 1);
    while (!m_pendingTriggers.IsEmpty())
        delete m_pendingTriggers.RemoveHead();
}

void CGameAIBase::InsertResponse(CAIResponse& response, int skip, int clear) {
    if (skip != 0 && m_curResponseSetNum >= 0 && m_curScriptNum >= 0 && m_curResponseSetNum == response.m_blockNum &&
        m_curScriptNum == response.m_scriptSlot)
        return;
    if (clear != 0) ClearActions(0);
    m_curResponseNum = response.m_responseNum;
    m_curResponseSetNum = response.m_blockNum;
    m_curScriptNum = response.m_scriptSlot;
    m_bNewResponsePending = 1;
    // Objects other than creatures run a response as a whole: their own script passes do not
    // interrupt it.
    const bool wrap = m_objectType != TYPE_SPRITE;
    if (wrap) {
        CAIAction begin;
        begin.m_actionId = CAIAction::SETINTERRUPT;
        begin.m_int1 = 0;
        m_queuedActions.AddTail(new CAIAction(begin));
    }
    POSITION pos = response.m_actions.GetHeadPosition();
    while (pos != nullptr)
        m_queuedActions.AddTail(new CAIAction(*response.m_actions.GetNext(pos)));
    if (wrap) {
        CAIAction end;
        end.m_actionId = CAIAction::SETINTERRUPT;
        end.m_int1 = 1;
        m_queuedActions.AddTail(new CAIAction(end));
    }
}

void CGameAIBase::DoAction() {
    const int16_t result = ExecuteAction();
    if (result == ACTION_DONE || result == ACTION_ERROR || result == ACTION_STOPPED) {
        SetCurrAction(GetNextAction(m_aiAction));
        if (m_curAction.m_actionId == CAIAction::NO_ACTION) {
            m_curResponseNum = -1;
            m_curResponseSetNum = -1;
            m_curScriptNum = -1;
        }
    } else if (result == ACTION_INTERRUPTABLE && m_bNewResponsePending && !m_bInterruptsDisabled) {
        SetCurrAction(GetNextAction(m_aiAction));
        m_bNewResponsePending = 0;
    } else {
        ++m_actionTickCount;
    }
}

CAIAction& CGameAIBase::GetNextAction(CAIAction& out) {
    CVanGame* game = Game();
    while (!m_queuedActions.IsEmpty()) {
        CAIAction* action = m_queuedActions.RemoveHead();
        if (action->m_actionId == CAIAction::NO_ACTION) {
            delete action;
            continue;
        }
        out = *action;
        const CAIObjectType& actor = action->m_actor;
        if (actor.m_name.IsEmpty() && actor.m_specialCase[0] == 0 && actor.OfType(&CAIObjectType::ANYONE, 0, 0, 0)) {
            delete action;
            return out;
        }
        // Another object is to perform it: it is handed over.
        CAIObjectType performer;
        performer.Set(actor);
        performer.Decode(this);
        CGameObject* other = performer.GetShareType(this, TYPE_AIBASE, 0);
        if (other != nullptr) {
            out.m_actor.Set(CAIObjectType::ANYONE);
            out.m_flags |= CAIAction::FLAG_HANDED_OVER;
            Post(new CMessageInsertAction(out, m_id, other->m_id));
            if (game != nullptr && game->m_cGameSave.m_inputMode == CVanGame::INTERFACE_STATE_CUTSCENE &&
                (other->GetObjectType() & TYPE_AIBASE) != 0)
                Post(new CMessageSetInCutScene(1, m_id, other->m_id));
        }
        delete action;
    }
    out = CAIAction::NULL_ACTION;
    return out;
}

int CGameAIBase::BlowThroughInstantActions() {
    ++m_nProcessDepth;
    if (m_curAction.m_actionId == CAIAction::NO_ACTION) TakeNextAction();
    const int count = RunInstantActions();
    if (--m_nProcessDepth == 0 && m_bDestroyPending) delete this;
    return count;
}

void CGameAIBase::Remember(CAIObjectType& remembered, const CAIObjectType& object) {
    if (!remembered.Equal(object)) remembered.Set(object);
}

void CGameAIBase::SetTrigger(const CAITrigger& trigger) {
    CAITrigger* copy = new CAITrigger(trigger);
    m_pendingTriggers.AddTail(copy);
    m_bNewTrigger = 1;
    if ((copy->m_flags & CAITrigger::FLAG_APPLIED) == 0) {
        copy->m_flags |= CAITrigger::FLAG_APPLIED;
        ApplyTrigger(*copy, true);
    }
    if (m_objectType == TYPE_SPRITE) {
        CGameSprite* creature = static_cast<CGameSprite*>(this);
        creature->GetActiveStats().m_contingencyList.ProcessTrigger(creature, trigger);
    }
}

void CGameAIBase::ApplyTrigger(CAITrigger& trigger, bool fromSetTrigger) {
    CVanGame* game = Game();
    switch (trigger.m_triggerId) {
    case CAITrigger::ATTACKEDBY: {
        AutoPause(2);
        CGameObject* attacker = nullptr;
        if (fromSetTrigger && trigger.m_object.m_instance != -1) {
            CGameObjectArray::GetShare(trigger.m_object.m_instance, &attacker);
            // A dead creature's attack is not remembered (when it arrives).
            if (attacker != nullptr && attacker->GetObjectType() == TYPE_SPRITE &&
                static_cast<CGameSprite*>(attacker)->IsDead())
                break;
        }
        m_nLastHitKind = trigger.m_int1;
        const bool bothInParty = game != nullptr && game->GetCharacterPortraitNum(m_id) != -1 &&
                                 game->GetCharacterPortraitNum(trigger.m_object.m_instance) != -1;
        if (!bothInParty) Remember(m_lAttacker, trigger.m_object);
        break;
    }
    case CAITrigger::HELP:
        Remember(m_lHelp, trigger.m_object);
        break;
    case CAITrigger::RECEIVEDORDER:
        Remember(m_lOrderedBy, trigger.m_object);
        break;
    case CAITrigger::SAID:
        Remember(m_lTalkedTo, trigger.m_object);
        break;
    case CAITrigger::HITBY:
        m_nLastHitKind = trigger.m_int1;
        AutoPause(4);
        Remember(m_lHitter, trigger.m_object);
        break;
    case CAITrigger::HEARD:
        Remember(m_lHeard, trigger.m_object);
        break;
    case 151:
        Remember(m_lTrigger151, trigger.m_object);
        break;
    case CAITrigger::ENTERED:
        if (fromSetTrigger && m_objectType == TYPE_TRIGGER) {
            CGameTrigger* region = static_cast<CGameTrigger*>(this);
            if ((region->m_dwFlags & CGameTrigger::FLAG_KEEP_OUTLINE) == 0) region->SetDrawPoly(0);
        }
        break;
    case CAITrigger::OPENED:
        if (fromSetTrigger && m_objectType == TYPE_DOOR) {
            CGameDoor* door = static_cast<CGameDoor*>(this);
            if ((door->m_dwFlags & CGameDoor::FLAG_KEEP_OUTLINE) == 0) door->SetDrawPoly(0);
        } else if (fromSetTrigger && m_objectType == TYPE_CONTAINER) {
            CGameContainer* container = static_cast<CGameContainer*>(this);
            if ((container->m_dwFlags & CGameContainer::FLAG_KEEP_OUTLINE) == 0) container->SetDrawPoly(0);
        }
        break;
    default:
        break;
    }
    if (game != nullptr && game->m_saveObjectList.Find(trigger.m_triggerId) != nullptr)
        Remember(m_lTrigger, trigger.m_object);
}

void CGameAIBase::ApplyTriggers() {
    CVanGame* game = Game();
    if (game != nullptr && (game->m_worldTimer.m_gameTime / 4) % REACTION_PERIOD == 0)
        Post(new CMessageUpdateReaction(REACTION_RESET, m_id, m_id));
    if (m_objectType == TYPE_SPRITE) {
        CGameSprite* creature = static_cast<CGameSprite*>(this);
        creature->GetActiveStats().m_contingencyList.Process(creature);
    }
    POSITION pos = m_pendingTriggers.GetHeadPosition();
    while (pos != nullptr) {
        CAITrigger* trigger = m_pendingTriggers.GetNext(pos);
        if ((trigger->m_flags & CAITrigger::FLAG_APPLIED) != 0) continue;
        trigger->m_flags |= CAITrigger::FLAG_APPLIED;
        ApplyTrigger(*trigger, false);
    }
}

void CGameAIBase::SynchLastObjects() {
    if (!NetworkSession()) return;
    // What a copy of another machine's object comes to remember here (a line heard, a creature
    // seen) is that machine's to learn from its own triggers: a client tells only of what it
    // controls, and the others take such word only from an object's controller or the host.
    if (!g_pKorvanQuorin->IsHosting() && m_remotePlayerID != g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer) return;
    CVanGame* game = Game();
    if (g_pKorvanQuorin->IsHosting()) {
        const int32_t old = m_nSynchCounter++;
        if (old % 5 != 0 && game != nullptr && game->m_worldTimer.m_active) return;
    }
    if (!m_lAttacker.Equal(m_lSentAttacker)) {
        Post(new CMessageSetLastAttacker(m_lAttacker, m_id, m_id));
        m_lSentAttacker.Set(m_lAttacker);
    }
    static constexpr int16_t SYNCHED[] = {CAITrigger::RECEIVEDORDER, CAITrigger::HITBY, CAITrigger::HELP,  0,
                                          CAITrigger::SEE,           CAITrigger::SAID,  CAITrigger::HEARD, 151,
                                          CAITrigger::KILLED};
    for (int16_t id : SYNCHED) {
        CAIObjectType& remembered = RememberedObject(id);
        CAIObjectType& sent = RememberedObjectSent(id);
        if (remembered.Equal(sent)) continue;
        Post(new CMessageSetLastObject(remembered, id, m_id, m_id));
        sent.Set(remembered);
    }
}
