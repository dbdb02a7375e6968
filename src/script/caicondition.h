// CAICondition: the triggers of one script block, which must hold together for the block to
// fire (an OR group makes the next triggers alternatives; TARGETNEXT evaluates the next trigger
// for another object). The condition owns its triggers. Main thread only.
#pragma once

#include "core/list_p.h"
#include "script/caitrigger.h"

class CFile;
class CGameAIBase;

class CAICondition {
  public:
    CAICondition();
    // Deletes the triggers.
    ~CAICondition();
    CAICondition(const CAICondition&) = delete;
    CAICondition& operator=(const CAICondition&) = delete;

    // Appends a copy.
    void Add(const CAITrigger& trigger);
    // Appends the trigger and takes ownership.
    void Add(CAITrigger* trigger);
    // Appends copies of the other condition's triggers (used on empty conditions).
    void Set(const CAICondition& other);

    // Whether the condition holds for the acting object against its pending triggers. An empty
    // condition holds. Status triggers are answered by the object (EvaluateStatusTrigger); event
    // triggers are matched against the pending list, after their selector has been resolved in
    // place for the object. The pending list is not changed.
    bool Hold(CTypedPtrList<CPtrList, CAITrigger*>& pending, CGameAIBase* actor);
    // Whether one trigger holds on its own for the acting object (no groups, no retargeting).
    bool TriggerHolds(CAITrigger* trigger, CTypedPtrList<CPtrList, CAITrigger*>& pending, CGameAIBase* actor);

    // The selector of the cause: that of the first ATTACKEDBY trigger, else of the first
    // trigger; ANYONE for an empty condition. The condition (or the constant) keeps it.
    const CAIObjectType* GetCause() const;
    // Appends (without copying; the condition keeps them) every trigger of the condition that
    // the pattern matches as if it had happened (CAITrigger::OfType).
    void AllOfType(CTypedPtrList<CPtrList, CAITrigger*>& out, const CAITrigger& pattern) const;

    CTypedPtrList<CPtrList, CAITrigger*> m_triggers;

    // Compiled-script text: Read appends the triggers of the record's content; the writers
    // give the whole record.
    void Read(CString record);
    void Flush(CFile& file) const;
    void FlushToString(CString& out) const;

  private:
    // One trigger evaluated for object: a status trigger by the object, an event trigger
    // against the pending list. NOT applies.
    static bool Evaluate(CAITrigger* trigger, CTypedPtrList<CPtrList, CAITrigger*>& pending, CGameAIBase* object);
};
