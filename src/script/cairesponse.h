// CAIResponse and CAIResponseSet: the weighted responses of a script block. A response is an
// ordered list of actions; a set chooses one response by weight (or the one a status trigger
// forced). Both own what they hold; copies are deep. Main thread only.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "core/list_p.h"
#include "script/caiaction.h"

class CFile;
class CGameAIBase;

class CAIResponse {
  public:
    // All four numbers -1, no actions.
    CAIResponse();
    // Deletes the actions.
    ~CAIResponse();
    CAIResponse(const CAIResponse&) = delete;
    CAIResponse& operator=(const CAIResponse&) = delete;

    // Appends a copy of the action.
    void Add(const CAIAction& action);
    // Appends copies of the other response's actions, then takes each of the four numbers that
    // is still -1 from the other response.
    void Add(const CAIResponse& other);
    // Deletes the actions, copies the weight only and appends copies of the other's actions.
    void Set(const CAIResponse& other);
    // Deletes every action with that id.
    void Remove(int16_t id);
    // Whether any action has that id.
    bool InList(int16_t id) const;
    // Whether the last action has that id (false for an empty response).
    bool InListEnd(int16_t id) const;
    // Deletes every action.
    void RemoveAll();

    int16_t m_weight;
    int16_t m_responseNum; // 1-based place in its set, set by CAIResponseSet::Choose
    int16_t m_blockNum;    // 1-based place of its block in the script, set by CAIScript::Find
    int16_t m_scriptSlot;  // script index of the slot that gave it, set by the scriptable object
    CTypedPtrList<CPtrList, CAIAction*> m_actions;

    // Compiled-script text: Read takes the weight and appends the actions of the record's
    // content (each action stores scriptName); the writers give the whole record.
    void Read(CString record, CString scriptName);
    void Flush(CFile& file) const;
    void FlushToString(CString& out) const;
};

class CAIResponseSet {
  public:
    // The random source of the weighted choice: RANDOM when a test or tool sets it, else
    // rand().
    static inline int (*RANDOM)() = nullptr;
    static int Random() { return RANDOM != nullptr ? RANDOM() : rand(); }

    CAIResponseSet();
    // Deletes the responses.
    ~CAIResponseSet();
    CAIResponseSet(const CAIResponseSet&) = delete;
    CAIResponseSet& operator=(const CAIResponseSet&) = delete;

    // Appends a copy (its numbers -1) and adds its weight to the total.
    void Add(const CAIResponse& response);
    // Takes the other set's total and appends copies of its responses (used on empty sets).
    void Set(const CAIResponseSet& other);

    // One response of the set, or null; the set keeps it. Draws Random() once, first. With an actor, its
    // forced-response value is read and reset to -1: a value of 0 or more picks the first
    // response of that weight (null when none has it). Otherwise the first response at which
    // the running sum of weights reaches ((r & 0x7FFF) * total) >> 15 (64-bit product). The chosen
    // response's m_responseNum becomes its 1-based place.
    CAIResponse* Choose(CGameAIBase* actor);

    CTypedPtrList<CPtrList, CAIResponse*> m_responses;
    int32_t m_totalWeight;

    // Compiled-script text: Read appends the responses of the record's content (Add); the
    // writers give the whole record.
    void Read(CString record, CString scriptName);
    void Flush(CFile& file) const;
    void FlushToString(CString& out) const;
};
