/*
 * Decides whether a script block may fire. Hold walks the triggers once in list order, keeping the
 * open OR group and any change of target in local variables, and asks Evaluate about each trigger.
 * Evaluate resolves event triggers' selectors in place, so a condition may change while it is
 * tested.
 */
#include "script/caicondition.h"

#include "object/cgameaibase.h"

CAICondition::CAICondition() : m_triggers(10) {}

// The list holds bare pointers, so emptying it would not free the triggers.
CAICondition::~CAICondition() {
    while (!m_triggers.IsEmpty())
        delete m_triggers.RemoveHead();
}

void CAICondition::Add(const CAITrigger& trigger) { m_triggers.AddTail(new CAITrigger(trigger)); }

// The trigger must come from new and belong to no other condition, because the destructor deletes
// it.
void CAICondition::Add(CAITrigger* trigger) { m_triggers.AddTail(trigger); }

void CAICondition::Set(const CAICondition& other) {
    POSITION pos = other.m_triggers.GetHeadPosition();
    while (pos != nullptr)
        Add(*other.m_triggers.GetNext(pos));
}

bool CAICondition::Evaluate(CAITrigger* trigger, CTypedPtrList<CPtrList, CAITrigger*>& pending, CGameAIBase* object) {
    // Kept apart from the match itself, so both kinds of trigger apply NOT to their own answer.
    const bool negated = (trigger->m_flags & CAITrigger::FLAG_NOT) != 0;
    if (trigger->IsStatusTrigger()) {
        const bool answer = object->EvaluateStatusTrigger(*trigger) != 0;
        return negated ? !answer : answer;
    }
    // An event trigger holds when a pending trigger matches it (with NOT: when one does not).
    POSITION pos = pending.GetHeadPosition();
    // With an empty pending list the loop does not run, so an event trigger is false even with
    // NOT.
    while (pos != nullptr) {
        CAITrigger* happened = pending.GetNext(pos);
        trigger->m_object.Decode(object);
        // The pending trigger is the fact and the condition's trigger the pattern; OfType is not
        // symmetric, so the order matters.
        if (happened->OfType(*trigger) != negated) return true;
    }
    return false;
}

bool CAICondition::TriggerHolds(CAITrigger* trigger, CTypedPtrList<CPtrList, CAITrigger*>& pending,
                                CGameAIBase* actor) {
    return Evaluate(trigger, pending, actor);
}

bool CAICondition::Hold(CTypedPtrList<CPtrList, CAITrigger*>& pending, CGameAIBase* actor) {
    if (m_triggers.IsEmpty()) return true;
    CGameAIBase* target = nullptr;
    bool targetMode = false;
    int32_t groupCount = 0;
    bool held = false;
    POSITION pos = m_triggers.GetHeadPosition();
    while (pos != nullptr) {
        CAITrigger* trigger = m_triggers.GetNext(pos);
        // GetNext has already advanced pos, so null means that this trigger is the last.
        const bool last = pos == nullptr;

        if (trigger->m_triggerId == CAITrigger::TARGETNEXT) {
            // Not a condition itself: the next trigger is evaluated for the object it names.
            CAIObjectType selector;
            // Decodes a copy, so the stored selector is resolved afresh at each evaluation.
            selector.Set(trigger->m_object);
            selector.Decode(actor);
            target = static_cast<CGameAIBase*>(selector.GetShareType(actor, CGameObject::TYPE_AIBASE, 0));
            targetMode = true;
            if (target != nullptr && groupCount <= 0) {
                if (last) return true;
                held = false;
                continue;
            }
            // Outside a group a missing target fails the whole condition. Inside one the search
            // goes on, and TARGETNEXT does not use up a place in the group.
            if (groupCount <= 0 && !held) return false;
            if (last) return held;
            if (groupCount <= 0) held = false;
            continue;
        }

        if (trigger->m_triggerId == CAITrigger::ORGROUP) {
            // For ORGROUP with 2, then A, B, C: A lowers the count to 1 and B to 0, which closes
            // the group. C makes it -1, so it must hold alone.
            groupCount = trigger->m_int1;
        } else {
            --groupCount;
        }
        const bool groupEnds = groupCount <= 0;
        if (targetMode && target == nullptr) {
            // No object to evaluate for: false, and the next trigger waits for one too.
        } else {
            CGameAIBase* object = targetMode ? target : actor;
            targetMode = false;
            if (Evaluate(trigger, pending, object)) held = true;
        }
        if (groupEnds && !held) return false;
        if (last) return held;
        // The next trigger or group has to earn its own true answer.
        if (groupEnds) held = false;
    }
    return held;
}

const CAIObjectType* CAICondition::GetCause() const {
    if (m_triggers.IsEmpty()) return &CAIObjectType::ANYONE;
    POSITION pos = m_triggers.GetHeadPosition();
    while (pos != nullptr) {
        const CAITrigger* trigger = m_triggers.GetNext(pos);
        // If Evaluate has already resolved this selector, the caller gets the resolved one.
        if (trigger->m_triggerId == CAITrigger::ATTACKEDBY) return &trigger->m_object;
    }
    return &m_triggers.GetHead()->m_object;
}

void CAICondition::AllOfType(CTypedPtrList<CPtrList, CAITrigger*>& out, const CAITrigger& pattern) const {
    POSITION pos = m_triggers.GetHeadPosition();
    while (pos != nullptr) {
        CAITrigger* trigger = m_triggers.GetNext(pos);
        // Here the stored trigger is the fact and the argument the pattern, the reverse of
        // Evaluate.
        if (trigger->OfType(pattern)) out.AddTail(trigger);
    }
}
