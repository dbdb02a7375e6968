#include "area/cgamearea.h"

#include <gtest/gtest.h>

#include <vector>

#include "WorldTest.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "creature/objcreature.h"
#include "object/cgameaigame.h"

namespace {

// An object that counts its updates; on its update it may remove itself from the area (which
// ends a scriptable object) or end another object.
class CWalker : public CGameAIBase {
  public:
    void AIUpdate() override {
        ++m_runs;
        if (m_victim != -1) {
            CGameObject* victim = nullptr;
            if (CGameObjectArray::GetShare(m_victim, &victim) == CGameObjectArray::SUCCESS) victim->RemoveFromArea();
        }
        if (m_leave) RemoveFromArea();
    }
    int m_runs = 0;
    int m_victim = -1;
    bool m_leave = false;
};

class Area : public CWorldTest {
  protected:
    static std::vector<int32_t> Ids(const CList<int32_t, int32_t>& list) {
        std::vector<int32_t> ids;
        POSITION pos = list.GetHeadPosition();
        while (pos != nullptr)
            ids.push_back(list.GetNext(pos));
        return ids;
    }
    // Queues an object for a list without applying the queue.
    template <class T> T* Queue(const CPoint& point, uint8_t listType = CGameObject::LIST_FRONT) {
        T* object = Make<T>();
        object->AddToArea(m_area, point, 0, listType);
        return object;
    }
    // Every object's list position names its own node.
    static void ExpectPositionsMatch(const CList<int32_t, int32_t>& list) {
        POSITION pos = list.GetHeadPosition();
        while (pos != nullptr) {
            const POSITION node = pos;
            const int32_t id = list.GetNext(pos);
            CGameObject* object = nullptr;
            ASSERT_EQ(CGameObjectArray::GetShare(id, &object), CGameObjectArray::SUCCESS);
            EXPECT_EQ(object->GetVertListPos(), node);
        }
    }
};

} // namespace

// The run of additions ascends by y, later additions first among equals; merged with the list,
// an addition stands before an object of equal y that was there.
TEST_F(Area, FrontAdditionsAreMergedByY) {
    CGameObject* a = Queue<CGameSprite>(CPoint(0, 50));
    CGameObject* b = Queue<CGameSprite>(CPoint(0, 30));
    CGameObject* c = Queue<CGameSprite>(CPoint(0, 50));
    m_area->SortLists();
    EXPECT_EQ(Ids(m_area->m_lVertSortFront), (std::vector<int32_t>{b->m_id, c->m_id, a->m_id}));
    CGameObject* d = Queue<CGameSprite>(CPoint(0, 50));
    CGameObject* e = Queue<CGameSprite>(CPoint(0, 10));
    m_area->SortLists();
    EXPECT_EQ(Ids(m_area->m_lVertSortFront), (std::vector<int32_t>{e->m_id, b->m_id, d->m_id, c->m_id, a->m_id}));
    ExpectPositionsMatch(m_area->m_lVertSortFront);
}

// Without additions the front list is resorted only every fifth world tick, only for the visible
// area and not during the activation countdown.
TEST_F(Area, AnUnchangedFrontListIsResortedOnlyEveryFifthTickOfTheVisibleArea) {
    CGameObject* low = Make<CGameSprite>(CPoint(0, 10));
    CGameObject* high = Make<CGameSprite>(CPoint(0, 20));
    low->m_pos.y = 30; // it walked
    const std::vector<int32_t> before = {low->m_id, high->m_id};
    const std::vector<int32_t> after = {high->m_id, low->m_id};
    m_game->m_worldTimer.m_gameTime = 101;
    m_area->SortLists();
    EXPECT_EQ(Ids(m_area->m_lVertSortFront), before);
    m_game->m_worldTimer.m_gameTime = 105;
    m_area->m_activationCountdown = 2;
    m_area->SortLists();
    EXPECT_EQ(Ids(m_area->m_lVertSortFront), before);
    m_area->m_activationCountdown = 0;
    m_game->m_visibleArea = 3;
    m_area->SortLists();
    EXPECT_EQ(Ids(m_area->m_lVertSortFront), before);
    m_game->m_visibleArea = 0;
    m_area->SortLists();
    EXPECT_EQ(Ids(m_area->m_lVertSortFront), after);
    ExpectPositionsMatch(m_area->m_lVertSortFront);
}

// Back list order: other objects (newest first), corpses, containers, living creatures, then
// the object that came first into the empty list.
TEST_F(Area, BackAdditionsKeepCorpsesContainersAndTheLivingInTheirPlaces) {
    CGameObject* marker = Make<CGameObject>(CPoint(0, 0), CGameObject::LIST_BACK);
    CGameSprite* living = Make<CGameSprite>(CPoint(0, 0), CGameObject::LIST_BACK);
    CGameContainer* container = Make<CGameContainer>(CPoint(0, 0), CGameObject::LIST_BACK);
    CGameSprite* corpse = Make<CGameSprite>();
    corpse->m_generalState = CGameSprite::STATE_DEAD;
    corpse->AddToArea(m_area, CPoint(0, 0), 0, CGameObject::LIST_BACK);
    m_area->SortLists();
    EXPECT_EQ(Ids(m_area->m_lVertSortBack),
              (std::vector<int32_t>{corpse->m_id, container->m_id, living->m_id, marker->m_id}));

    CGameContainer* second = Make<CGameContainer>(CPoint(0, 0), CGameObject::LIST_BACK);
    CGameObject* other = Make<CGameObject>(CPoint(0, 0), CGameObject::LIST_BACK);
    EXPECT_EQ(Ids(m_area->m_lVertSortBack), (std::vector<int32_t>{other->m_id, corpse->m_id, container->m_id,
                                                                  second->m_id, living->m_id, marker->m_id}))
        << "a new container goes behind the containers there, next to the living";
    ExpectPositionsMatch(m_area->m_lVertSortBack);
}

TEST_F(Area, FlightAndUnderListsKeepTheirFirstObjectLast) {
    for (uint8_t list : {CGameObject::LIST_FLIGHT, CGameObject::LIST_UNDER}) {
        CGameObject* first = Make<CGameObject>(CPoint(0, 0), list);
        CGameObject* second = Make<CGameObject>(CPoint(0, 0), list);
        CGameObject* third = Make<CGameObject>(CPoint(0, 0), list);
        const CList<int32_t, int32_t>& ids =
            list == CGameObject::LIST_FLIGHT ? m_area->m_lVertSortFlight : m_area->m_lVertSortUnder;
        EXPECT_EQ(Ids(ids), (std::vector<int32_t>{second->m_id, third->m_id, first->m_id}));
        ExpectPositionsMatch(ids);
    }
}

TEST_F(Area, InANetworkSessionARemovalCancelsAQueuedInsertion) {
    m_app->m_cNetwork.m_bSessionOpen = 1;
    CGameObject* object = Queue<CGameSprite>(CPoint(0, 0));
    m_area->RemoveObject(nullptr, CGameObject::LIST_FRONT, object->m_id);
    EXPECT_TRUE(m_area->m_lVertSortFrontAdd.IsEmpty());
    EXPECT_TRUE(m_area->m_lVertSortFrontRemove.IsEmpty());
    m_area->SortLists();
    EXPECT_TRUE(m_area->m_lVertSortFront.IsEmpty());
    m_app->m_cNetwork.m_bSessionOpen = 0;
    m_area->AddObject(object->m_id, 7);
    m_area->RemoveObject(nullptr, 9, object->m_id); // list types above 3 are ignored
}

TEST_F(Area, TheUpdateRunsEveryListedObjectOnItsTicks) {
    CWalker* hasted = Make<CWalker>(CPoint(0, 10));
    CWalker* slow = Make<CWalker>(CPoint(0, 20), CGameObject::LIST_BACK);
    CWalker* flying = Make<CWalker>(CPoint(0, 20), CGameObject::LIST_FLIGHT);
    CWalker* under = Make<CWalker>(CPoint(0, 20), CGameObject::LIST_UNDER);
    hasted->m_AISpeed = CGameObject::AI_SPEED_HASTED;
    slow->m_AISpeed = CGameObject::AI_SPEED_SLOWED;
    flying->m_AISpeed = under->m_AISpeed = CGameObject::AI_SPEED_HASTED;
    for (uint32_t counter = 0; counter < 8; ++counter) {
        m_app->m_nFrameCount = counter;
        m_area->AIUpdate();
    }
    EXPECT_EQ(hasted->m_runs, 8);
    EXPECT_EQ(slow->m_runs, 2);
    EXPECT_EQ(flying->m_runs, 8);
    EXPECT_EQ(under->m_runs, 8);

    m_game->m_worldTimer.m_active = 0;
    m_area->AIUpdate();
    EXPECT_EQ(hasted->m_runs, 8) << "nothing runs while time stands still";
    m_game->m_worldTimer.m_active = 1;
    m_area->m_bAreaLoaded = 0;
    m_area->AIUpdate();
    EXPECT_EQ(hasted->m_runs, 8) << "nor in an area that is not loaded";
}

TEST_F(Area, TheAreaScriptRunsOnEvenUpdates) {
    CGameAIArea* script = Make<CGameAIArea>(CPoint(0, 0), CGameObject::LIST_BACK);
    m_area->m_areaAIId = script->m_id;
    for (uint32_t counter = 1; counter <= 6; ++counter) {
        m_app->m_nFrameCount = counter;
        m_area->AIUpdate();
    }
    EXPECT_EQ(script->m_nAIUpdateCount, 3);
}

// A node left in another list than the object's own is taken out, not run twice.
TEST_F(Area, AStaleEntryIsRepairedInsteadOfRun) {
    CWalker* walker = Make<CWalker>(CPoint(0, 0), CGameObject::LIST_FLIGHT);
    walker->m_AISpeed = CGameObject::AI_SPEED_HASTED;
    walker->SetVertListType(CGameObject::LIST_FRONT);
    const POSITION front = m_area->m_lVertSortFront.AddTail(walker->m_id);
    m_area->AIUpdate();
    EXPECT_EQ(walker->m_runs, 1);
    EXPECT_TRUE(m_area->m_lVertSortFlight.IsEmpty());
    EXPECT_EQ(walker->GetVertListPos(), front);
}

// Objects may end themselves and each other while the lists are walked.
TEST_F(Area, ObjectsEndingDuringTheWalkAreNeverTouchedAgain) {
    CWalker* first = Make<CWalker>(CPoint(0, 10));
    CWalker* second = Make<CWalker>(CPoint(0, 20));
    CWalker* third = Make<CWalker>(CPoint(0, 30));
    for (CWalker* walker : {first, second, third})
        walker->m_AISpeed = CGameObject::AI_SPEED_HASTED;
    const int secondId = second->m_id;
    const int thirdId = third->m_id;
    third->m_victim = secondId; // the list is walked from its tail: the third runs first
    third->m_leave = true;
    m_area->AIUpdate();
    EXPECT_EQ(first->m_runs, 1);
    CGameObject* found = nullptr;
    EXPECT_EQ(CGameObjectArray::GetShare(secondId, &found), CGameObjectArray::STALE);
    EXPECT_EQ(CGameObjectArray::GetShare(thirdId, &found), CGameObjectArray::STALE);
    m_area->AIUpdate();
    EXPECT_EQ(Ids(m_area->m_lVertSortFront), (std::vector<int32_t>{first->m_id}));
    EXPECT_EQ(first->m_runs, 2);
}

TEST_F(Area, DeletingAnAreaEndsItsScriptableObjectsAndReleasesTheOthers) {
    CWalker* walker = Make<CWalker>(CPoint(0, 10));
    CGameObject* plain = Make<CGameObject>(CPoint(0, 10), CGameObject::LIST_FLIGHT);
    CGameAIGame* game = Make<CGameAIGame>(CPoint(0, 0));
    CGameObject* queued = Queue<CGameObject>(CPoint(0, 0), CGameObject::LIST_UNDER);
    const int walkerId = walker->m_id;
    m_game->m_gameAreas[0] = nullptr;
    delete m_area;
    m_area = nullptr;
    CGameObject* found = nullptr;
    EXPECT_EQ(CGameObjectArray::GetShare(walkerId, &found), CGameObjectArray::STALE);
    for (CGameObject* object : {plain, static_cast<CGameObject*>(game), queued}) {
        EXPECT_EQ(object->m_pArea, nullptr);
        EXPECT_EQ(object->GetVertListPos(), nullptr);
        EXPECT_EQ(CGameObjectArray::GetShare(object->m_id, &found), CGameObjectArray::SUCCESS);
    }
}

TEST_F(Area, AClickOnTheGroundMovesTheSelectionInNormalInputOnly) {
    CGameSprite* creature = Make<CGameSprite>(CPoint(10, 10));
    m_game->m_group.Add(creature);
    m_game->SetState(1, 0);
    m_area->OnActionButtonClickGround(CPoint(80, 90));
    EXPECT_TRUE(creature->m_queuedActions.IsEmpty());
    m_game->SetState(0, 0);
    m_area->OnActionButtonClickGround(CPoint(80, 90));
    ASSERT_EQ(creature->m_queuedActions.GetCount(), 1);
    EXPECT_EQ(creature->m_queuedActions.GetHead()->m_point, CPoint(80, 90));
}
