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
class CGameObject;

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

    // Compiled-script text: the condition record, then the response-set record of the
    // block's content; the writers give the whole record.
    void Read(CString record, CString scriptName);
    void Flush(CFile& file) const;
    void FlushToString(CString& out) const;
};

class CAIScript {
  public:
    // An empty script without a name.
    CAIScript();
    // A script named after its compiled-script resource and filled from it. An empty name looks
    // nothing up. Otherwise the application's script cache gives a copy of the parsed master of
    // that name; on a miss the resource is read (Read) and a copy of the result becomes the
    // cached master. The cache is keyed by the name alone, whatever preferSource. Without an
    // application object the resource is read every time.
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
    // CAICondition::AllOfType over the conditions of every block, in block order.
    void AllOfType(CTypedPtrList<CPtrList, CAITrigger*>& out, const CAITrigger& pattern) const;

    CResRef m_resRef;
    CTypedPtrList<CPtrList, CAIConditionResponse*> m_blocks;

    // Deletes the blocks, takes the name and reads the compiled script of that name: with
    // preferSource non-zero the type-1017 resource when there is one, else type 1007. A
    // missing resource leaves the script empty, silently.
    void Read(const CResRef& name, int preferSource);
    // Deletes the blocks and reads them from length bytes of compiled text (up to the first
    // zero byte); the actions carry this script's name. Any bytes give a defined script.
    void Unmarshal(const unsigned char* text, int length);
    // Appends the compiled text of the whole script.
    void FlushToString(CString& out) const;
    // The compiled text in a new buffer the caller frees with delete[]; returns its length.
    int Marshal(unsigned char** out) const;
    // Writes the compiled text to the file at path, created or emptied first; a file that
    // cannot be opened is not written. For tests and tools: the engine itself never calls it.
    void Flush(const CString& path) const;
    // Decompiles the script (status triggers asked of the object, which may be null) and
    // writes the source text to folder/<name>.baf, replacing the file. The name comes from
    // game data, so only a plain name of 1 to 8 letters, digits, '_', '#' or '-' is accepted,
    // and a link in its place is not followed; otherwise, or when the file cannot be written,
    // the failure is logged and nothing is written. True when the file was written.
    bool WriteToDisk(const CString& folder, CGameObject* object) const;

  private:
    // Deletes every block.
    void RemoveAllBlocks();
};

class CScriptCache {
  public:
    // A cache of size entries (the application makes 512); a size below 1 is taken as 1.
    explicit CScriptCache(int size);
    ~CScriptCache();
    CScriptCache(const CScriptCache&) = delete;
    CScriptCache& operator=(const CScriptCache&) = delete;

    // The number of slots.
    int GetSize() const { return m_nSize; }
    // The number of scripts cached now.
    int GetCount() const { return m_nCount; }

    // Multipliers of the name hash, by character position.
    static const uint32_t PRIME[8];

    // The master script of that name (case ignored), or null; the cache keeps it.
    CAIScript* FindKey(const CResRef& name) const;
    // Takes ownership of the script and stores it under its upper-cased name, which it writes
    // back into the script; a held script of the same name is deleted. 1 when stored without
    // growing; 0 when the table had to double first (the script is stored) or when the name is
    // empty (the script is neither stored nor deleted).
    int AddKey(CAIScript* script);
    // Rebuilds the table with size slots (at least 1), re-adding every script in slot order.
    void Resize(int size);
    // The slot at which probing for an upper-cased name starts.
    uint32_t Hash(const CString& name) const;

  private:
    // Stores the script without growing; false when every slot holds another name.
    bool Place(CAIScript* script, const CString& key);

    int32_t m_nSize;
    int32_t m_nCount;
    CAIScript** m_scripts; // m_nSize slots, null when empty; owned with their scripts
};
