#include "script/caiscript.h"

CAIConditionResponse::CAIConditionResponse(const CAICondition& condition, const CAIResponseSet& responses) {
    m_condition.Set(condition);
    m_responseSet.Set(responses);
}

CAIScript::CAIScript() : m_blocks(10) {}

CAIScript::CAIScript(const CResRef& name, int) : m_resRef(name), m_blocks(10) {}

CAIScript::~CAIScript() {
    while (!m_blocks.IsEmpty())
        delete m_blocks.RemoveHead();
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
        result->m_responseNum = chosen->m_responseNum;
        result->m_blockNum = number;
        if (!result->InListEnd(CAIAction::CONTINUE)) break;
    }
    return result;
}

CScriptCache::CScriptCache(int size) : m_nSize(size > 0 ? size : 1), m_nCount(0) {}

CScriptCache::~CScriptCache() {}
