// The fixture of the action tests: the small world (WorldTest.h) with creatures that have an
// identity, actions aimed at an object, and items served with chosen file flags.
#pragma once

#include <string>
#include <vector>

#include "WorldTest.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "object/cgameobjectarray.h"

// A scriptable object that records the actions handed to OnActionRemoval, with the generic
// dispatch.
class CRemovalRecorder : public CGameAIBase {
  public:
    void OnActionRemoval(CAIAction& action) override { m_removed.push_back(action.m_actionId); }
    std::vector<int16_t> m_removed;
};

class CActionTest : public CWorldTest {
  protected:
    // The selector of the object with that handle; -1 names nobody (NOONE), since a selector
    // without a handle names the nearest match around the acting object.
    static CAIObjectType Selector(int32_t handle) {
        return handle == -1 ? CAIObjectType::NOONE : CAIObjectType(0, 0, 0, 0, 0, 0, 0, handle);
    }
    // An action with its target object and integers.
    static CAIAction Action(int16_t id, int32_t target = -1, int32_t int1 = 0, int32_t int2 = 0, int32_t int3 = 0) {
        CAIAction action(id, Selector(target), int1, int2, int3);
        return action;
    }
    // A creature of the enemy-ally value, general 1 and race 1, placed at the point.
    CGameSprite* MakeCreature(const CPoint& point, uint8_t enemyAlly = CAIObjectType::EA_NEUTRAL) {
        CGameSprite* creature = Make<CGameSprite>(point);
        creature->SetAIType(CAIObjectType(enemyAlly, 1, 1, 2, 0, 1, 0, creature->m_id), 1, 1);
        return creature;
    }
    // The objects of kind T in the area's four lists, the lists sorted first.
    template <class T> std::vector<T*> InArea() {
        m_area->SortLists();
        std::vector<T*> found;
        for (const CList<int32_t, int32_t>* list : {&m_area->m_lVertSortFront, &m_area->m_lVertSortBack,
                                                    &m_area->m_lVertSortFlight, &m_area->m_lVertSortUnder})
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                CGameObject* object = nullptr;
                if (CGameObjectArray::GetShare(list->GetNext(pos), &object) == CGameObjectArray::SUCCESS)
                    if (auto* typed = dynamic_cast<T*>(object)) found.push_back(typed);
            }
        return found;
    }
};
