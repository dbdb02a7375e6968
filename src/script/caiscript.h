// Compiled creature scripts: a script is an ordered list of blocks, each pairing a condition
// with a set of weighted responses. A scriptable object evaluates its own copies of its scripts
// against the triggers it met (Find). The compiled-script cache keeps one parsed copy per
// resource name so that objects sharing a script share the parse. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "core/list_p.h"
#include "script/caicondition.h"
#include "script/cairesponse.h"

class CGameAIBase;

// One block: a condition and its responses.
class CAIConditionResponse {
  public:
    CAIConditionResponse() = default;
    // Copies of both.
    CAIConditionResponse(const CAICondition& condition, const CAIResponseSet& responses);
    CAIConditionResponse(const CAIConditionResponse&) = delete;
    CAIConditionResponse& operator=(const CAIConditionResponse&) = delete;

    CAICondition m_condition;
    CAIResponseSet m_responseSet;
};

class CAIScript {
  public:
    // An empty script without a name.
    CAIScript();
    // A script named after its compiled-script resource. The name is kept (scripts are named by
    // it in messages and saved games); the compiled-script reader that fills the blocks from the
    // resource is not built yet, so the script starts empty and blocks are added with Add.
    explicit CAIScript(const CResRef& name, int preferSource = 0);
    // Deletes the blocks.
    ~CAIScript();
    CAIScript(const CAIScript&) = delete;
    CAIScript& operator=(const CAIScript&) = delete;

    // Appends a new block holding copies of both.
    void Add(const CAICondition& condition, const CAIResponseSet& responses);
    // Deletes every block of the list and fills it with deep copies of this script's blocks.
    void Copy(CTypedPtrList<CPtrList, CAIConditionResponse*>& blocks) const;

    // Evaluates the blocks in order for the acting object against its pending triggers: the
    // first block whose condition holds and whose responses give one contributes that
    // response's actions; a contribution ending in CONTINUE lets the next blocks contribute
    // too. Returns a new response that the caller owns and deletes; it has no actions when no
    // block fired, and keeps the CONTINUE actions. Resolves the selectors of the conditions'
    // event triggers in place.
    CAIResponse* Find(CTypedPtrList<CPtrList, CAITrigger*>& pending, CGameAIBase* actor);

    int GetBlockCount() const { return m_blocks.GetCount(); }

    CResRef m_resRef;
    CTypedPtrList<CPtrList, CAIConditionResponse*> m_blocks;
};

class CScriptCache {
  public:
    // A cache of size entries (the application makes 512); a size below 1 is taken as 1.
    explicit CScriptCache(int size);
    ~CScriptCache();
    CScriptCache(const CScriptCache&) = delete;
    CScriptCache& operator=(const CScriptCache&) = delete;

    // The number of entries the cache holds at most.
    int GetSize() const { return m_nSize; }
    // The number of scripts cached now.
    int GetCount() const { return m_nCount; }

  private:
    int32_t m_nSize;
    int32_t m_nCount;
};
