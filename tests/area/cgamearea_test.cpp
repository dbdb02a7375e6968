/*
 * Drives an area's object lists, its update, its song choice and its activation against a small
 * world. An object goes from AddToArea into a queue for the front, back, flight or under list and
 * gets its node when SortLists applies the queue; AIUpdate then walks the nodes while objects may
 * leave. Make with a point applies the queue at once, Queue does not, and the lists are read back
 * as ids. AreaActivation adds a second area and a master-area table for the tests of fog, reverb,
 * music and the next area shown.
 */
#include "area/cgamearea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "MusicWriters.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "audio/QuSoundMixer.h"
#include "creature/cobjectmarker.h"
#include "creature/objcreature.h"
#include "object/cgameaigame.h"
#include "screens/vanscreenmap.h"

namespace {

// An object that counts its updates; on its update it may remove itself from the area (which
// ends a scriptable object) or end another object.
class CWalker : public CGameAIBase {
  public:
    // The order matters: the count is taken first, the victim is looked up by id because it may
    // already be gone, and the object's own removal comes last, since it ends this object and no
    // member may be read after it.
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
        // The object has its id but no node yet, so SortLists has to run before it shows up in the
        // list.
        T* object = Make<T>();
        object->AddToArea(m_area, point, 0, listType);
        return object;
    }
    // Every object's list position names its own node.
    static void ExpectPositionsMatch(const CList<int32_t, int32_t>& list) {
        POSITION pos = list.GetHeadPosition();
        while (pos != nullptr) {
            // GetNext moves pos on while returning the id, so the node has to be saved before the
            // call. A failed ASSERT leaves only this helper, not the test that called it.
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
    // The second batch is first ordered by itself, e (10) then d (50), and then merged: e goes
    // before b (30), and d before c and a, which have the same y.
    CGameObject* d = Queue<CGameSprite>(CPoint(0, 50));
    CGameObject* e = Queue<CGameSprite>(CPoint(0, 10));
    m_area->SortLists();
    EXPECT_EQ(Ids(m_area->m_lVertSortFront), (std::vector<int32_t>{e->m_id, b->m_id, d->m_id, c->m_id, a->m_id}));
    ExpectPositionsMatch(m_area->m_lVertSortFront);
}

// Hundreds of objects at a few heights, all of them moved, some leaving and more arriving in
// one update: the list takes the order the rules give one pair at a time (the objects there
// stably by y, the arrivals by y with the later first, an arrival before an equal object there).
TEST_F(Area, ManyObjectsMovedLeavingAndArrivingAtOnceKeepTheMergeOrder) {
    // A fixed seed gives the same positions on each run. The high half of the state is used
    // because the low bits of such a generator repeat after a short cycle.
    uint32_t seed = 12345;
    const auto draw = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
    };
    const auto y = [](int32_t id) {
        CGameObject* object = nullptr;
        CGameObjectArray::GetShare(id, &object);
        return object->m_pos.y;
    };
    const auto byY = [&y](int32_t a, int32_t b) { return y(a) < y(b); };
    // The merge of the arrivals (in the order they were queued) into the objects there (in list
    // order), as the rules give it.
    const auto expected = [&](std::vector<int32_t> there, std::vector<int32_t> arrivals) {
        std::stable_sort(there.begin(), there.end(), byY);
        // Reversing before a stable sort puts the later of two equal arrivals first: a (50), b
        // (30), c (50) turn into c, b, a and sort to b, c, a. The objects already there are not
        // reversed and keep their order.
        std::reverse(arrivals.begin(), arrivals.end());
        std::stable_sort(arrivals.begin(), arrivals.end(), byY);
        std::vector<int32_t> merged;
        // On equal y std::merge takes from its first range, so the arrivals must be passed first.
        std::merge(arrivals.begin(), arrivals.end(), there.begin(), there.end(), std::back_inserter(merged), byY);
        return merged;
    };
    const auto arrive = [&](int count) {
        std::vector<int32_t> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(Queue<CGameSprite>(CPoint(draw(600), draw(16)))->m_id);
        return ids;
    };

    std::vector<int32_t> first = arrive(300);
    m_area->SortLists();
    ASSERT_EQ(Ids(m_area->m_lVertSortFront), expected({}, first));

    std::vector<int32_t> there;
    int left = 0;
    // Ids returns a copy, so removing objects cannot disturb this loop. Survivors are gathered in
    // list order with their new y, which is the input the stable sort in the expected result
    // needs.
    for (const int32_t id : Ids(m_area->m_lVertSortFront)) {
        CGameObject* object = nullptr;
        ASSERT_EQ(CGameObjectArray::GetShare(id, &object), CGameObjectArray::SUCCESS);
        object->m_pos.y = draw(16);
        if (draw(6) == 0) {
            object->RemoveFromArea();
            ++left;
        } else {
            there.push_back(id);
        }
    }
    ASSERT_GT(left, 20);
    // These are queued while the removals above still wait and the moved objects still stand at
    // their old places, so one SortLists has to deal with all three.
    const std::vector<int32_t> second = arrive(120);
    m_area->SortLists();
    EXPECT_EQ(Ids(m_area->m_lVertSortFront), expected(there, second));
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
    // Each condition is tried alone: tick 101 is not a multiple of 5; at 105 first the countdown
    // and then another visible area hold the sort back; only when area 0 is shown again does the
    // walked object change places.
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
    // Made without a point so that the dead state is set before the object is inserted; its place
    // in the back list depends on that state.
    CGameSprite* corpse = Make<CGameSprite>();
    corpse->m_generalState = CGameSprite::STATE_DEAD;
    corpse->AddToArea(m_area, CPoint(0, 0), 0, CGameObject::LIST_BACK);
    m_area->SortLists();
    EXPECT_EQ(Ids(m_area->m_lVertSortBack),
              (std::vector<int32_t>{corpse->m_id, container->m_id, living->m_id, marker->m_id}));

    // The marker, first into the empty list, stays last through all insertions, while the later
    // plain object goes to the head, in front of the corpse.
    CGameContainer* second = Make<CGameContainer>(CPoint(0, 0), CGameObject::LIST_BACK);
    CGameObject* other = Make<CGameObject>(CPoint(0, 0), CGameObject::LIST_BACK);
    EXPECT_EQ(Ids(m_area->m_lVertSortBack), (std::vector<int32_t>{other->m_id, corpse->m_id, container->m_id,
                                                                  second->m_id, living->m_id, marker->m_id}))
        << "a new container goes behind the containers there, next to the living";
    ExpectPositionsMatch(m_area->m_lVertSortBack);
}

TEST_F(Area, FlightAndUnderListsKeepTheirFirstObjectLast) {
    // After the first object each newcomer goes directly before the tail: {1}, then {2, 1}, then
    // {2, 3, 1}.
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

// An object that leaves while its insertion is still queued never gets a node, in a network
// session as alone; coming back before the queue is applied gives it exactly one.
TEST_F(Area, LeavingBeforeTheInsertionCancelsItInEveryGame) {
    for (uint8_t session : {0, 1}) {
        m_app->m_cNetwork.m_bSessionOpen = session;
        CGameObject* object = Queue<CGameObject>(CPoint(0, 0));
        object->RemoveFromArea();
        // Both queues are empty: the pending insertion was taken back, and no removal was queued
        // for a node that never existed.
        EXPECT_TRUE(m_area->m_lVertSortFrontAdd.IsEmpty()) << int(session);
        EXPECT_TRUE(m_area->m_lVertSortFrontRemove.IsEmpty()) << int(session);
        object->AddToArea(m_area, CPoint(0, 5), 0, CGameObject::LIST_FRONT);
        m_area->SortLists();
        EXPECT_EQ(Ids(m_area->m_lVertSortFront), (std::vector<int32_t>{object->m_id})) << int(session);
        object->RemoveFromArea();
        m_area->SortLists();
        EXPECT_TRUE(m_area->m_lVertSortFront.IsEmpty());
    }
    m_app->m_cNetwork.m_bSessionOpen = 0;
}

// Removals apply at stored list positions: one given twice, or one whose node was freed and
// handed to another object, must not free or unlink anything twice.
TEST_F(Area, ARepeatedOrStaleRemovalLeavesTheListsWhole) {
    for (uint8_t listType : {CGameObject::LIST_FRONT, CGameObject::LIST_BACK, CGameObject::LIST_FLIGHT}) {
        CGameObject* keep = Make<CGameObject>(CPoint(0, 10), listType);
        CGameObject* gone = Make<CGameObject>(CPoint(0, 20), listType);
        const POSITION old = gone->GetVertListPos();
        // Both calls carry the same node and id before either is applied. The first removal frees
        // the node, so the second has to notice that it is gone.
        m_area->RemoveObject(old, listType, gone->m_id);
        m_area->RemoveObject(old, listType, gone->m_id);
        m_area->SortLists();
        CList<int32_t, int32_t>& list = listType == CGameObject::LIST_FRONT  ? m_area->m_lVertSortFront
                                        : listType == CGameObject::LIST_BACK ? m_area->m_lVertSortBack
                                                                             : m_area->m_lVertSortFlight;
        EXPECT_EQ(Ids(list), (std::vector<int32_t>{keep->m_id}));
        // A newcomer may be given the freed node; the stale removal must not take it.
        CGameObject* newcomer = Make<CGameObject>(CPoint(0, 30), listType);
        // The list may have given the newcomer the node at the old position. The id passed with
        // the position is what tells the two apart, so the newcomer stays and the count is 2.
        m_area->RemoveObject(old, listType, gone->m_id);
        m_area->SortLists();
        EXPECT_EQ(list.GetCount(), 2);
        EXPECT_NE(list.Find(newcomer->m_id), nullptr);
        ExpectPositionsMatch(list);
        keep->RemoveFromArea();
        newcomer->RemoveFromArea();
        // The object was taken out by calling RemoveObject directly, so it may still hold its old
        // position. Clearing it keeps RemoveFromArea from asking for another removal at that node.
        gone->SetVertListPos(nullptr);
        gone->RemoveFromArea();
        m_area->SortLists();
        EXPECT_TRUE(list.IsEmpty());
    }
}

TEST_F(Area, UnknownIdsAndListTypesChangeNothing) {
    // The queue takes an id without looking it up and returns its place; SortLists resolves the id
    // and drops it when no object has it. List type 4 is none of the four lists, so that call
    // returns null at once.
    EXPECT_NE(m_area->AddObject(0x7FFF0001, CGameObject::LIST_FRONT), nullptr);
    m_area->AddObject(-1, CGameObject::LIST_BACK);
    EXPECT_EQ(m_area->AddObject(5, 4), nullptr);
    m_area->RemoveObject(nullptr, 9, 5);
    m_area->SortLists();
    EXPECT_TRUE(m_area->m_lVertSortFront.IsEmpty());
    EXPECT_TRUE(m_area->m_lVertSortBack.IsEmpty());
    EXPECT_TRUE(m_area->m_lVertSortFrontAdd.IsEmpty());
}

// The two placements the back list's order gives a corpse and a container.
TEST_F(Area, CorpsesStandBeforeContainersAndContainersAfterCorpses) {
    CGameObject* marker = Make<CGameObject>(CPoint(0, 0), CGameObject::LIST_BACK);
    CGameSprite* living = Make<CGameSprite>(CPoint(0, 0), CGameObject::LIST_BACK);
    CGameContainer* chest = Make<CGameContainer>(CPoint(0, 0), CGameObject::LIST_BACK);
    EXPECT_EQ(Ids(m_area->m_lVertSortBack), (std::vector<int32_t>{chest->m_id, living->m_id, marker->m_id}));
    CGameSprite* corpse = Make<CGameSprite>();
    corpse->m_generalState = CGameSprite::STATE_DEAD;
    corpse->AddToArea(m_area, CPoint(0, 0), 0, CGameObject::LIST_BACK);
    m_area->SortLists();
    EXPECT_EQ(Ids(m_area->m_lVertSortBack),
              (std::vector<int32_t>{corpse->m_id, chest->m_id, living->m_id, marker->m_id}));
    chest->RemoveFromArea();
    m_area->SortLists();
    CGameContainer* second = Make<CGameContainer>(CPoint(0, 0), CGameObject::LIST_BACK);
    EXPECT_EQ(Ids(m_area->m_lVertSortBack),
              (std::vector<int32_t>{corpse->m_id, second->m_id, living->m_id, marker->m_id}));
}

TEST_F(Area, TheUpdateRunsEveryListedObjectOnItsTicks) {
    CWalker* hasted = Make<CWalker>(CPoint(0, 10));
    CWalker* slow = Make<CWalker>(CPoint(0, 20), CGameObject::LIST_BACK);
    CWalker* flying = Make<CWalker>(CPoint(0, 20), CGameObject::LIST_FLIGHT);
    CWalker* under = Make<CWalker>(CPoint(0, 20), CGameObject::LIST_UNDER);
    hasted->m_AISpeed = CGameObject::AI_SPEED_HASTED;
    slow->m_AISpeed = CGameObject::AI_SPEED_SLOWED;
    flying->m_AISpeed = under->m_AISpeed = CGameObject::AI_SPEED_HASTED;
    // Over eight frame counts a hasted object runs on each one and a slowed object on one in four,
    // which makes 2. The four walkers cover the four lists.
    for (uint32_t counter = 0; counter < 8; ++counter) {
        m_app->m_nFrameCount = counter;
        m_area->AIUpdate();
    }
    EXPECT_EQ(hasted->m_runs, 8);
    EXPECT_EQ(slow->m_runs, 2);
    EXPECT_EQ(flying->m_runs, 8);
    EXPECT_EQ(under->m_runs, 8);

    // The frame count stays at 7 from here on, where the hasted object did run, so only the
    // stopped timer or the unloaded area can hold it back.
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
    // Sets up the mismatch by hand: the object names the front list and has a node there, but its
    // stored position is still the node in the flight list. The update must run it once, drop the
    // flight node and take over the front one.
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
    // The victim is the very node the walk would visit next, and the third object leaves as well,
    // so the walk must not go on from a saved position without checking it. The first object still
    // gets its run.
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
    // These lose their area and node but stay in the object table, so they still exist and can be
    // looked up. The queued one never had a node: its insertion was still waiting when the area
    // went.
    for (CGameObject* object : {plain, static_cast<CGameObject*>(game), queued}) {
        EXPECT_EQ(object->m_pArea, nullptr);
        EXPECT_EQ(object->GetVertListPos(), nullptr);
        EXPECT_EQ(CGameObjectArray::GetShare(object->m_id, &found), CGameObjectArray::SUCCESS);
    }
}

TEST_F(Area, AClickOnTheGroundMovesTheSelectionInNormalInput) {
    ExploreArea(true); // a move needs ground the party has seen
    CGameSprite* creature = Make<CGameSprite>(CPoint(10, 10));
    m_game->m_group.Add(creature);
    // Aiming at an object, the ground takes no click (aiming at a point picks it instead).
    m_game->SetState(2, 0);
    m_area->OnActionButtonClickGround(CPoint(80, 90));
    EXPECT_TRUE(creature->m_queuedActions.IsEmpty());
    m_game->SetState(0, 0);
    m_area->OnActionButtonClickGround(CPoint(80, 90));
    ASSERT_EQ(creature->m_queuedActions.GetCount(), 1);
    EXPECT_EQ(creature->m_queuedActions.GetHead()->m_point, CPoint(80, 90));
}

namespace {

// The world with a second loaded area, the area-map screen, a master-area table naming the
// world's area, and an initialised mixer where the machine gives one.
class AreaActivation : public Area {
  protected:
    void SetUp() override {
        Area::SetUp();
        m_app->m_pEngineMap = new CScreenMap();
        m_other = new CGameArea(1);
        m_other->m_resRef = "AR0200";
        m_other->m_bAreaLoaded = 1;
        m_game->m_gameAreas[1] = m_other;
    }
    void ServeRuleTables() override {
        Area::ServeRuleTables();
        // AR0200, the second area, has no row, so activating it does not make it the master area.
        // AR0300 is there for a third area that one test creates.
        Serve2DA("MASTAREA", C2DAWriter("*", {"NAME"}).Row("AR0100", {"x"}).Row("AR0300", {"x"}).Text());
    }
    // A party member standing in an area.
    CGameSprite* Member(CGameArea* area) {
        // The creature goes into the given area, which may be the second one, so it is added by
        // hand and that area's SortLists gives it its node. The portrait entry is what makes it a
        // party member.
        CGameSprite* creature = Make<CGameSprite>();
        creature->AddToArea(area, CPoint(10, 10), 0, CGameObject::LIST_FRONT);
        area->SortLists();
        m_game->m_characterPortraits[m_game->m_nCharacters++] = creature->m_id;
        return creature;
    }
    // Song numbers of the area's ten slots.
    static void Songs(CGameArea* area, std::initializer_list<int32_t> songs) {
        // Slots past the end of the given list keep their old songs; a list of two changes slots 0
        // and 1 alone.
        int slot = 0;
        for (int32_t song : songs)
            area->m_music.m_songs[slot++] = song;
    }

    CGameArea* m_other = nullptr;
};

} // namespace

TEST_F(Area, MarkersListTheIdsTheAreaHandsThemAndForgetThemselvesWhenTheyLeave) {
    CObjectMarker* back = new CObjectMarker();
    CObjectMarker* flight = new CObjectMarker(1);
    back->AddToArea(m_area, CPoint(-1, -1), 0, CGameObject::LIST_BACK);
    flight->AddToArea(m_area, CPoint(-1, -1), 0, CGameObject::LIST_FLIGHT);
    m_area->m_pObjectMarkerBack = back;
    m_area->m_pObjectMarkerFlight = flight;
    m_area->SortLists();
    EXPECT_NE(back->m_id, -1) << "a marker enters the object table itself";
    // The ids go in as 7, 8, 7; removing 7 takes the first node and leaves 8, 7. Both markers get
    // each call.
    m_area->AddToMarkers(7);
    m_area->AddToMarkers(8);
    m_area->AddToMarkers(7);
    m_area->RemoveFromMarkers(7);
    for (CObjectMarker* marker : {back, flight})
        EXPECT_EQ(Ids(marker->m_lObjectIds), (std::vector<int32_t>{8, 7})) << "only the first node of an id goes";

    const int backId = back->m_id;
    // After this the back marker has ended and only its saved id may be used. AddToMarkers must
    // then skip the missing marker and still reach the flight one.
    back->RemoveFromArea();
    EXPECT_EQ(m_area->m_pObjectMarkerBack, nullptr) << "no pointer is left to a marker that has gone";
    CGameObject* found = nullptr;
    EXPECT_EQ(CGameObjectArray::GetShare(backId, &found), CGameObjectArray::STALE);
    m_area->AddToMarkers(9);
    EXPECT_EQ(Ids(flight->m_lObjectIds), (std::vector<int32_t>{8, 7, 9}));
    m_area->ClearMarshal();
    EXPECT_EQ(m_area->m_pObjectMarkerFlight, nullptr);
}

TEST_F(Area, ClearInputDropsTheTooltipTheDragAndThePendingMove) {
    CGameSprite* member = Make<CGameSprite>(CPoint(10, 10));
    m_game->m_group.Add(member);
    member->m_ptDestMarker = CPoint(50, 60);
    member->m_bShowDestMarker = 1;
    // Everything is first set to something other than its resting value, so an item that
    // ClearInput left alone would show up. A rectangle of four -1 stands for no drag.
    m_area->m_iPicked = member->m_id;
    m_area->m_nToolTip = 12;
    m_area->m_bFormationDrag = 1;
    m_area->m_rectDrag = CRect(1, 2, 3, 4);
    m_game->m_nCurrentCursor = 101;
    m_area->ClearInput();
    EXPECT_EQ(m_area->m_iPicked, -1);
    EXPECT_EQ(m_area->m_nToolTip, 0);
    EXPECT_EQ(m_area->m_bFormationDrag, 0);
    EXPECT_EQ(m_area->m_rectDrag, CRect(-1, -1, -1, -1));
    EXPECT_EQ(m_game->m_nCurrentCursor, CGameArea::CURSOR_STATE_NORMAL);
    EXPECT_EQ(member->m_bShowDestMarker, 0);
}

TEST_F(Area, SwitchingDragSelectionOffClearsTheSelectionToggle) {
    if (g_lua == nullptr) {
        ASSERT_EQ(bootstrapLua(), LUA_OK);
    }
    // Returns -1 for a global that does not exist, so a missing one is not taken for false. The
    // value is popped again to keep the Lua stack level.
    auto toggle = [] {
        lua_getglobal(g_lua, "selectionButtonToggle");
        const int value = lua_isnil(g_lua, -1) ? -1 : lua_toboolean(g_lua, -1);
        lua_pop(g_lua, 1);
        return value;
    };
    lua_pushboolean(g_lua, 1);
    lua_setglobal(g_lua, "selectionButtonToggle");
    m_area->m_rectDrag = CRect(1, 2, 3, 4);
    m_area->SetSelectionEnabled(1);
    EXPECT_EQ(toggle(), 1) << "switching on leaves the Lua global alone";
    // The two directions do different work: switching on resets the drag rectangle and leaves the
    // toggle, switching off clears the toggle and leaves the rectangle.
    EXPECT_EQ(m_area->m_rectDrag, CRect(-1, -1, -1, -1));
    EXPECT_EQ(m_area->m_bSelectionSquareEnabled, 1);
    m_area->m_rectDrag = CRect(1, 2, 3, 4);
    m_area->SetSelectionEnabled(0);
    EXPECT_EQ(toggle(), 0);
    EXPECT_EQ(m_area->m_rectDrag, CRect(1, 2, 3, 4));
    EXPECT_EQ(m_area->m_bSelectionSquareEnabled, 0);
    // The Lua state outlives this test, so the global is taken out again.
    lua_pushnil(g_lua);
    lua_setglobal(g_lua, "selectionButtonToggle");
}

TEST_F(AreaActivation, AListedAreaBecomesTheMasterAreaAndTakesItsFog) {
    m_area->m_header.m_areaType = CAreaFileHeader::TYPE_WEATHER;
    m_area->m_header.m_fogProbability = CGameArea::FOG_ALWAYS;
    m_game->m_options.m_bWeatherEnabled = 1;
    m_game->m_options.m_bEnableFog = 1;
    CWeather& weather = m_app->GetEngineWorld()->m_weather;
    weather.Unmarshal(1 | 12 | 0x100); // heavy rain
    weather.ResetWeather(nullptr, false);
    m_other->OnActivation();
    EXPECT_EQ(m_game->m_pGameAreaMaster, nullptr) << "an area the table does not list";
    m_area->OnActivation();
    EXPECT_EQ(m_game->m_pGameAreaMaster, m_area);
    EXPECT_EQ(weather.Marshal(), CGameArea::WEATHER_FOG_LIGHT);
    EXPECT_EQ(weather.m_bReapply, 0) << "the fog is seated against the world time";
    EXPECT_GT(weather.m_nWeatherEndTime, m_game->m_worldTimer.m_gameTime);

    // A master area does not become it again, and an area without fog keeps the weather.
    weather.Unmarshal(2 | 8);
    m_area->OnActivation();
    EXPECT_EQ(weather.Marshal(), 2 | 8);
    CGameArea* third = new CGameArea(2);
    third->m_resRef = "AR0300";
    m_game->m_gameAreas[2] = third;
    third->OnActivation();
    EXPECT_EQ(m_game->m_pGameAreaMaster, third);
    EXPECT_EQ(weather.Marshal(), 0) << "no weather in an area without the weather type";
    m_game->m_gameAreas[2] = nullptr;
    delete third;
    EXPECT_EQ(m_game->m_pGameAreaMaster, nullptr) << "a deleted master area is forgotten";
}

TEST_F(AreaActivation, ActivationStopsTimeUnlessPausedAndCountsDown) {
    m_area->m_nScrollState = 3;
    m_area->m_nKeyScrollState = 2;
    m_area->m_activationCountdown = 0;
    m_app->m_ptMouse = CPoint(33, 44);
    m_area->OnActivation();
    EXPECT_EQ(m_game->m_worldTimer.m_active, 0);
    EXPECT_EQ(m_area->m_activationCountdown, CGameArea::ACTIVATION_COUNTDOWN);
    EXPECT_EQ(m_area->m_nScrollState, 0);
    EXPECT_EQ(m_area->m_nKeyScrollState, 0);
    EXPECT_EQ(m_area->m_cVantorix.m_nScrollDelay, CVantorix::SCROLL_DELAY);
    EXPECT_EQ(m_area->m_cVantorix.m_bRefreshAll, 1);
    EXPECT_EQ(m_area->m_ptMousePos, CPoint(33, 44));
    EXPECT_EQ(m_app->GetEngineMap()->m_pArea, m_area);
    const unsigned long key = m_app->GetSoundMixer()->GetActiveArea();
    EXPECT_NE(key, static_cast<unsigned long>(-1));

    m_game->m_worldTimer.m_active = 1;
    // The timer is set running and the world screen paused: now activation must leave m_active at
    // 1, where it was set to 0 in the first half.
    m_app->GetEngineWorld()->m_bPaused = 1;
    m_other->OnActivation();
    EXPECT_EQ(m_game->m_worldTimer.m_active, 1) << "a paused world screen keeps the timer";
    EXPECT_NE(m_app->GetSoundMixer()->GetActiveArea(), key);
    m_other->m_bFormationDrag = 1;
    m_other->OnDeactivation();
    EXPECT_EQ(m_app->GetSoundMixer()->GetActiveArea(), static_cast<unsigned long>(-1));
    EXPECT_EQ(m_other->m_activationCountdown, 0);
    EXPECT_EQ(m_other->m_bFormationDrag, 0);
}

// Activation gives the view the light of the time of day and the mixer the reverb of the area
// type: a city by night, then a dungeon by day.
TEST_F(AreaActivation, ActivationTakesTheTimeOfDayAndTheReverb) {
    const struct {
        uint32_t time;
        uint16_t type;
        uint8_t light;
        int preset;
    } cases[] = {
        {CTimerWorld::TIME_NIGHT + 10, CAreaFileHeader::TYPE_CITY, CVantorix::MODE_NIGHT, 17},
        {CTimerWorld::TIMESCALE_MSEC_PER_DAY + CTimerWorld::TIME_DAY, CAreaFileHeader::TYPE_DUNGEON,
         CVantorix::MODE_DAY, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        m_game->m_worldTimer.m_gameTime = c.time;
        m_area->m_header.m_areaType = c.type;
        // The header's type chooses the reverb, while the view has a type of its own, set the same
        // in both cases so that the light depends on the time alone. The second time lies one
        // whole day on, so the day must be taken off before the hour is judged.
        m_area->m_cVantorix.m_areaType = CAreaFileHeader::TYPE_DAY_NIGHT;
        m_area->OnActivation();
        EXPECT_EQ(m_area->m_cVantorix.m_nLightState, c.light);
        EXPECT_EQ(m_app->GetSoundMixer()->GetEnvironmentPreset(), c.preset);
    }
}

// The slot follows the time of day, dawn and dusk keep it; a slot whose song does not play
// starts again after the delay. The activation stops the clock a tick back first, so the day of
// the second day is chosen from its second tick.
TEST_F(AreaActivation, TheSongSlotFollowsTheTimeOfDay) {
    Songs(m_area, {5, 6, 0, 0, 0});
    struct Case {
        uint32_t time;
        int16_t slot;
    } cases[] = {{40000, 0}, {100000, 1}, {20000, 1}, {28000, 9}, {96000, 9}, {108000 + 31501, 0}};
    // Slot 9 is neither the day slot 0 nor the night slot 1, so finding it again means that dawn
    // (28000) or dusk (96000) left the slot alone. The last case is 139501; one tick back and less
    // a day of 108000 it is 31500, the first tick of the day.
    for (const Case& c : cases) {
        m_game->m_worldTimer.m_gameTime = c.time;
        m_area->m_nCurrentSong = 9;
        m_area->m_bSongStarted = 1;
        m_area->m_songDelay = 0;
        m_area->OnActivation();
        EXPECT_EQ(m_area->m_nCurrentSong, c.slot) << c.time;
        const bool restarts = m_area->GetSong(c.slot) != -1;
        EXPECT_EQ(m_area->m_bSongStarted, restarts ? 0 : 1) << c.time;
        EXPECT_EQ(m_area->m_songDelay, restarts ? CGameArea::SONG_DELAY_COUNTER : 0) << c.time;
    }
}

TEST_F(AreaActivation, AnEventOrBattleSongThatPlaysGoesOn) {
    CServedMusic music;
    if (g_lua == nullptr) {
        ASSERT_EQ(bootstrapLua(), LUA_OK);
    }
    ASSERT_EQ(luaL_dostring(g_lua, "options = options or {}"), LUA_OK);
    CSoundMixer* mixer = m_app->GetSoundMixer();
    if (!mixer->Initialize(8, 4)) GTEST_SKIP() << "no sound device";
    char names[4][8] = {"S0", "S1", "S2", "S3"};
    char* list[4] = {names[0], names[1], names[2], names[3]};
    mixer->SetMusicSongs(4, list);
    m_game->m_worldTimer.m_gameTime = 40000;
    m_area->m_resRef = "AR0900"; // not a master area itself
    // The area's own battle slot 3 holds -1, so the lookup falls to the master area, whose slot 3
    // names song 3, the one playing. That match keeps the song going and makes slot 3 the current
    // one.
    Songs(m_area, {1, 2, 0, -1, 0});
    Songs(m_other, {0, 0, 0, 3, 0});
    m_game->m_pGameAreaMaster = m_other;
    mixer->StartSong(3, 1, 0);
    m_area->m_bSongStarted = 1;
    m_area->OnActivation();
    EXPECT_EQ(m_area->m_nCurrentSong, 3) << "the battle slot, through the master area";
    EXPECT_EQ(m_area->m_bSongStarted, 1);

    // Song 2 is in the night slot, not in an event or battle slot, and the hour is day, so the
    // choice falls on slot 0 and the playing song is stopped.
    mixer->StartSong(2, 1, 0);
    m_area->OnActivation();
    EXPECT_EQ(m_area->m_nCurrentSong, 0);
    EXPECT_EQ(m_area->m_bSongStarted, 0);
    EXPECT_EQ(mixer->GetCurrentSong(), -1) << "the old song goes";
    mixer->CleanUp();
}

TEST_F(AreaActivation, SongSlotsResolveByTimeOfDayAndTheMasterArea) {
    // In slot 2 the value -2 asks for the time of day: by day (40000) it gives song 7 of slot 0,
    // by night (100000) song 8 of slot 1, and at dawn or dusk -2 itself. The -1 in slot 3 is
    // looked up in the master area when there is one. Slots 10 and -1 are outside the ten. Slot
    // 256 treats dusk as day and dawn as night.
    Songs(m_area, {7, 8, -2, -1, 0});
    Songs(m_other, {0, 0, 0, 11, 0});
    struct Case {
        int16_t slot;
        uint32_t time;
        bool master;
        int32_t song;
    } cases[] = {
        {2, 28000, false, -2},  {2, 40000, false, 7},   {2, 100000, false, 8},  {2, 96000, false, -2},
        {3, 40000, true, 11},   {3, 40000, false, -1},  {4, 40000, false, -1},  {10, 40000, false, -1},
        {-1, 40000, false, -1}, {256, 96000, false, 7}, {256, 28000, false, 8}, {256, 100000, false, 8},
    };
    for (const Case& c : cases) {
        m_game->m_worldTimer.m_gameTime = c.time;
        m_game->m_pGameAreaMaster = c.master ? m_other : nullptr;
        EXPECT_EQ(m_area->GetSong(c.slot), c.song) << c.slot << " at " << c.time;
    }
    // Only slots 0 and 1 change. By day -1 is passed on to the master area's slot 0 and gives 4;
    // by night -2 comes back as it is, without going to the master area.
    Songs(m_area, {-1, -2});
    m_game->m_pGameAreaMaster = m_other;
    m_other->m_music.m_songs[0] = 4;
    m_game->m_worldTimer.m_gameTime = 40000;
    EXPECT_EQ(m_area->GetSong(CGameArea::SONG_TIME_OF_DAY), 4);
    m_game->m_worldTimer.m_gameTime = 100000;
    EXPECT_EQ(m_area->GetSong(CGameArea::SONG_TIME_OF_DAY), -2);
}

// Deleting the visible area shows the first other area that holds a party member.
TEST_F(AreaActivation, DeletingTheVisibleAreaActivatesAPartyMembersArea) {
    Member(m_area);
    Member(m_other);
    m_game->m_gameAreas[0] = nullptr;
    delete m_area;
    m_area = nullptr;
    // Both areas hold a member, but the one being deleted does not count, so area 1 is shown and
    // its countdown starts.
    EXPECT_EQ(m_game->m_visibleArea, 1);
    EXPECT_EQ(m_other->m_activationCountdown, CGameArea::ACTIVATION_COUNTDOWN);
    EXPECT_EQ(m_app->GetEngineMap()->m_pArea, m_other);
}

TEST_F(AreaActivation, NoAreaIsActivatedWithoutAPartyMemberElsewhereOrWhileTheGameEnds) {
    Member(m_area);
    m_game->m_gameAreas[0] = nullptr;
    delete m_area;
    m_area = nullptr;
    // The only member stood in the deleted area, so the visible index stays at 0 although that
    // slot is empty now.
    EXPECT_EQ(m_game->m_visibleArea, 0);
    EXPECT_EQ(m_other->m_activationCountdown, 0);

    CGameArea* shown = new CGameArea(2);
    m_game->m_gameAreas[2] = shown;
    m_game->m_visibleArea = 2;
    // Now another area does hold a member, so only the flag set on the next line can keep it from
    // being activated.
    Member(m_other);
    m_game->m_bInDestroyGame = 1;
    m_game->m_gameAreas[2] = nullptr;
    delete shown;
    m_game->m_bInDestroyGame = 0;
    EXPECT_EQ(m_game->m_visibleArea, 2);
    EXPECT_EQ(m_other->m_activationCountdown, 0);
}

TEST_F(Area, ClearMarshalEmptiesTheLoadedArea) {
    CGameObject* plain = Make<CGameObject>(CPoint(0, 10));
    CWalker* walker = Make<CWalker>(CPoint(0, 10), CGameObject::LIST_BACK);
    const int walkerId = walker->m_id;
    // The area takes over the entry point and the height bytes: the test allocates them and
    // ClearMarshal has to release them. The area object itself stays and is read again below.
    m_area->m_entryPoints.AddTail(new CAreaFileCharacterEntryPoint{});
    m_area->m_cVantorix.m_areaSize = CSize(640, 320);
    m_area->m_visibility.Init(m_area);
    m_area->m_pDynamicHeight = new uint8_t[4];
    m_area->ClearMarshal();
    EXPECT_EQ(m_area->m_bAreaLoaded, 0);
    EXPECT_EQ(plain->m_pArea, nullptr);
    CGameObject* found = nullptr;
    EXPECT_EQ(CGameObjectArray::GetShare(walkerId, &found), CGameObjectArray::STALE);
    EXPECT_TRUE(m_area->m_lVertSortFront.IsEmpty());
    EXPECT_TRUE(m_area->m_entryPoints.IsEmpty());
    EXPECT_EQ(m_area->m_visibility.m_nTiles, 0u);
    EXPECT_EQ(m_area->m_pDynamicHeight, nullptr);
}
