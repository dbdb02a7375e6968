/*
 * Loads scripts by resource name, evaluates their blocks and keeps parsed masters for reuse.
 * Constructing a named script asks the cache first; on a miss it parses the text and gives the
 * cache a separate copy. Script and master share no blocks, which matters because evaluation
 * changes triggers in place. Evaluation walks the blocks in order and gathers the chosen actions
 * into a new response. The cache is a hash table keyed by upper-cased name, and it owns the
 * scripts it stores.
 */
#include "script/caiscript.h"

#include <cctype>

#include "app/ckorvanquorin.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuResText.h"

CAIConditionResponse::CAIConditionResponse(const CAICondition& condition, const CAIResponseSet& responses) {
    m_condition.Set(condition);
    m_responseSet.Set(responses);
}

CAIScript::CAIScript() : m_blocks(10) {}

CAIScript::CAIScript(const CResRef& name, int preferSource) : m_resRef(name), m_blocks(10) {
    if (!name.IsValid()) return;
    CScriptCache* cache = g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cScriptCache : nullptr;
    if (cache != nullptr) {
        if (const CAIScript* master = cache->FindKey(name)) {
            master->Copy(m_blocks);
            return;
        }
    }
    Read(name, preferSource);
    if (cache == nullptr) return;
    // A missing resource leaves this script empty, and that result is cached too, so later scripts
    // of the same name get an empty copy without another read.
    CAIScript* master = new CAIScript();
    master->m_resRef = name;
    Copy(master->m_blocks);
    // A result of 0 means either stored after growing or refused for an empty name. AddKey has by
    // then written the key back into the master, so an invalid name marks the refused case, the
    // one in which the master still belongs to this constructor.
    if (cache->AddKey(master) == 0 && !master->m_resRef.IsValid()) delete master;
}

CAIScript::~CAIScript() { RemoveAllBlocks(); }

void CAIScript::RemoveAllBlocks() {
    while (!m_blocks.IsEmpty())
        delete m_blocks.RemoveHead();
}

void CAIScript::Read(const CResRef& name, int preferSource) {
    RemoveAllBlocks();
    // Set before parsing, because Unmarshal takes the name it gives to the actions from here.
    m_resRef = name;
    if (!name.IsValid()) return;
    CString text;
    bool found = false;
    if (preferSource != 0 && dimmResourceExists(name.GetResRefStr(), 1017)) {
        CResHelper<CResText, 1017> source;
        source.SetResRef(name);
        if (source.GetRes() != nullptr && source.GetRes()->Demand() != nullptr) {
            text = source.GetRes()->m_text;
            found = true;
        }
    }
    if (!found) {
        CResHelper<CResText, 1007> compiled;
        compiled.SetResRef(name);
        if (compiled.GetRes() == nullptr || compiled.GetRes()->Demand() == nullptr) return;
        text = compiled.GetRes()->m_text;
    }
    Unmarshal(reinterpret_cast<const unsigned char*>(static_cast<const char*>(text)), text.GetLength());
}

void CAIScript::Add(const CAICondition& condition, const CAIResponseSet& responses) {
    m_blocks.AddTail(new CAIConditionResponse(condition, responses));
}

void CAIScript::Copy(CTypedPtrList<CPtrList, CAIConditionResponse*>& blocks) const {
    while (!blocks.IsEmpty())
        delete blocks.RemoveHead();
    POSITION pos = m_blocks.GetHeadPosition();
    while (pos != nullptr) {
        const CAIConditionResponse* block = m_blocks.GetNext(pos);
        blocks.AddTail(new CAIConditionResponse(block->m_condition, block->m_responseSet));
    }
}

CAIResponse* CAIScript::Find(CTypedPtrList<CPtrList, CAITrigger*>& pending, CGameAIBase* actor) {
    CAIResponse* result = new CAIResponse();
    int16_t number = 0;
    POSITION pos = m_blocks.GetHeadPosition();
    while (pos != nullptr) {
        CAIConditionResponse* block = m_blocks.GetNext(pos);
        ++number;
        if (!block->m_condition.Hold(pending, actor)) continue;
        CAIResponse* chosen = block->m_responseSet.Choose(actor);
        if (chosen == nullptr) continue;
        result->Add(*chosen);
        // Add keeps numbers that are already set, so the first contributor's would stay; these two
        // assignments make the last contributor's place and block stand instead. The weight is not
        // reassigned.
        result->m_responseNum = chosen->m_responseNum;
        result->m_blockNum = number;
        // The test looks at the gathered list, not at the chosen response. A chosen response
        // without actions ends the walk if nothing was gathered yet, but after an earlier CONTINUE
        // the old tail still stands and the walk goes on.
        if (!result->InListEnd(CAIAction::CONTINUE)) break;
    }
    return result;
}

void CAIScript::AllOfType(CTypedPtrList<CPtrList, CAITrigger*>& out, const CAITrigger& pattern) const {
    POSITION pos = m_blocks.GetHeadPosition();
    while (pos != nullptr)
        m_blocks.GetNext(pos)->m_condition.AllOfType(out, pattern);
}

// ---------------------------------------------------------------------------------------
// CScriptCache: open addressing with linear probing; the table doubles only when a probe finds
// every slot taken by other names, and never shrinks.

const uint32_t CScriptCache::PRIME[8] = {2, 3, 5, 7, 11, 13, 17, 19};

namespace {

CString CacheKey(const CResRef& name) {
    CString key = name.GetResRefStr();
    key.MakeUpper();
    return key;
}

} // namespace

CScriptCache::CScriptCache(int size) : m_nSize(size > 0 ? size : 1), m_nCount(0) {
    // The trailing parentheses set every slot to null, which probing reads as the end of a chain.
    m_scripts = new CAIScript*[static_cast<size_t>(m_nSize)]();
}

CScriptCache::~CScriptCache() {
    for (int i = 0; i < m_nSize; ++i)
        delete m_scripts[i];
    delete[] m_scripts;
}

uint32_t CScriptCache::Hash(const CString& name) const {
    const uint32_t slots = static_cast<uint32_t>(m_nSize);
    const int length = name.GetLength() < 8 ? name.GetLength() : 8;
    if (length == 0) return 1u % slots;
    uint32_t sum = 0;
    uint32_t product = 1;
    for (int i = 0; i < length; ++i) {
        // The byte as a signed char: names with bytes above 0x7F hash as the widened value.
        const uint32_t c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(name[i])));
        const uint32_t v = (c % 47u) * PRIME[i];
        sum += v;
        product *= v % slots;
    }
    // Example: the name AB in 512 slots gives 18 * 2 = 36 and 19 * 3 = 57, so sum is 93, product
    // is 2052 and the slot is 2145 % 512 = 97.
    return (sum + product) % slots;
}

CAIScript* CScriptCache::FindKey(const CResRef& name) const {
    const CString key = CacheKey(name);
    const uint32_t start = Hash(key);
    uint32_t slot = start;
    do {
        CAIScript* held = m_scripts[slot];
        // Stopping at a gap works because scripts are replaced in their slot or the whole table is
        // rebuilt; emptying a single slot would hide the names probed past it.
        if (held == nullptr) return nullptr;
        if (held->m_resRef.GetResRefStr() == key) return held;
        slot = (slot + 1) % static_cast<uint32_t>(m_nSize);
    } while (slot != start);
    return nullptr;
}

bool CScriptCache::Place(CAIScript* script, const CString& key) {
    const uint32_t start = Hash(key);
    uint32_t slot = start;
    do {
        CAIScript*& held = m_scripts[slot];
        if (held == nullptr) {
            held = script;
            ++m_nCount;
            return true;
        }
        if (held->m_resRef.GetResRefStr() == key) {
            // Storing the same script again must not delete it, hence the pointer comparison. The
            // count stays, as no new slot is used.
            if (held != script) delete held;
            held = script;
            return true;
        }
        slot = (slot + 1) % static_cast<uint32_t>(m_nSize);
    } while (slot != start);
    return false;
}

int CScriptCache::AddKey(CAIScript* script) {
    const CString key = CacheKey(script->m_resRef);
    script->m_resRef = CResRef(key);
    if (key.IsEmpty()) return 0;
    if (Place(script, key)) return 1;
    // Place fails only when every slot is taken by another name, so doubling leaves free slots and
    // the second attempt succeeds.
    Resize(m_nSize * 2);
    Place(script, key);
    return 0;
}

void CScriptCache::Resize(int size) {
    CAIScript** old = m_scripts;
    // The old table and its size are held in locals because re-adding can call Resize again when
    // size is below the number of scripts; the inner call replaces the members while this loop
    // still walks the old table.
    const int oldSize = m_nSize;
    m_nSize = size > 0 ? size : 1;
    m_nCount = 0;
    m_scripts = new CAIScript*[static_cast<size_t>(m_nSize)]();
    for (int i = 0; i < oldSize; ++i) {
        if (old[i] != nullptr) AddKey(old[i]);
    }
    delete[] old;
}
