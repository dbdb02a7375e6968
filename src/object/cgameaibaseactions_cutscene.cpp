// Cut-scene start and the clearing of other objects' actions.
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "net/cmessageai.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"
#include "script/caiscript.h"

// Hands scripted work to other objects and clears what they had queued, always by posting
// messages. StartCutScene loads the script named by the action, and DistributeCutScene sends the
// first response of each block to the performer its first action names. ClearActions empties one
// target's queue, ClearAllActions those of the objects in the area's front list.
int16_t CGameAIBase::StartCutScene(uint8_t flag) {
    if (m_curAction.m_string1.IsEmpty()) return ACTION_ERROR;
    CAIScript script(CResRef(m_curAction.m_string1));
    DistributeCutScene(script, flag);
    return ACTION_DONE;
}

// With flag 0 the conditions are not tested and each block is distributed; otherwise a block must
// hold for this object, with no triggers pending.
void CGameAIBase::DistributeCutScene(CAIScript& script, uint8_t flag) {
    CTypedPtrList<CPtrList, CAITrigger*> noTriggers;
    POSITION pos = script.m_blocks.GetHeadPosition();
    while (pos != nullptr) {
        CAIConditionResponse* block = script.m_blocks.GetNext(pos);
        if (flag != 0 && !block->m_condition.Hold(noTriggers, this)) continue;
        if (block->m_responseSet.m_responses.IsEmpty()) continue;
        const CAIResponse* first = block->m_responseSet.m_responses.GetHead();
        if (first->m_actions.IsEmpty()) continue;
        // The first action names the performer through its target; the rest is the performer's.
        CAIAction naming(*first->m_actions.GetHead());
        naming.Decode(this);
        CGameObject* performer = naming.m_object.GetShareType(this, TYPE_AIBASE, 0);
        if (performer == nullptr) continue;
        CAIResponse rest;
        rest.Add(*first);
        rest.m_weight = first->m_weight;
        // The list has a head here, since empty responses were skipped above.
        delete rest.m_actions.RemoveHead();
        Post(new CMessageInsertResponse(rest, 0, 0, m_id, performer->m_id));
        if ((performer->GetObjectType() & TYPE_AIBASE) != 0) Post(new CMessageSetInCutScene(1, m_id, performer->m_id));
    }
}

int16_t CGameAIBase::ClearActions(CGameAIBase* target) {
    if (target == nullptr) return ACTION_ERROR;
    Post(new CMessageClearActions(m_id, target->m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::ClearAllActions() {
    if (m_pArea == nullptr) return ACTION_DONE;
    // The no-action that leaves each object idle once its queue is empty.
    CAIAction idle(CAIAction::NO_ACTION, CPoint(-1, -1), 0, -1);
    POSITION pos = m_pArea->m_lVertSortFront.GetHeadPosition();
    while (pos != nullptr) {
        const int32_t id = m_pArea->m_lVertSortFront.GetNext(pos);
        // Clearing this object too would hit the queue of the script now running.
        if (id == m_id) continue;
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) continue;
        const uint8_t type = object->GetObjectType();
        // The type test comes first, as it guards the cast.
        const bool qualifies = (type == TYPE_SPRITE && static_cast<CGameSprite*>(object)->IsDeadOutsideArea() == 0) ||
                               type == TYPE_AIBASE || type == TYPE_AREA_AI || type == TYPE_GAME_AI;
        if (!qualifies) continue;
        // The order matters: a clear posted second would remove the idle action again.
        Post(new CMessageClearActions(m_id, id));
        Post(new CMessageAddAction(idle, m_id, id));
    }
    return ACTION_DONE;
}
