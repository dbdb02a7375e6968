// Creatures entering and leaving areas: footprint, markers and corpse height by list and state,
// the area's counters, sight, the path request, what becomes of the object, global and local
// creatures, the footprint guard and the announcements to the other machines.
#include "TestAnimation.h"
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CreatureWriter.h"
#include "RuleTextWriters.h"
#include "WorldTest.h"
#include "area/cpathsearch.h"
#include "core/QuDimm.h"
#include "creature/cobjectmarker.h"
#include "creature/objcreature.h"
#include "fx/cblood.h"
#include "fx/cvisualeffect.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

namespace {

constexpr uint32_t SLEEPING = CGameSprite::STATE_SLEEPING;
constexpr uint32_t DEAD = CGameSprite::STATE_DEAD;

} // namespace

// Tests place creatures with Enter and then read the traces left in the area: search map, object
// markers, dynamic height, sight and counters. A local creature is deleted when it leaves, so
// tests that look at one afterwards use Global or PartyMember, or clear the destroy flag.
class CreaturePresence : public CWorldTest {
  protected:
    // Maps the portraits HEROS and HEROL to ALTS and ALTL. The test about newcomers who look like
    // the protagonist depends on these rows.
    void ServeRuleTables() override {
        CWorldTest::ServeRuleTables();
        Serve2DA("Portrait",
                 C2DAWriter("DEFPORT", {"REPLACEMENT"}).Row("HEROS", {"ALTS"}).Row("HEROL", {"ALTL"}).Text());
    }
    void SetUp() override {
        CWorldTest::SetUp();
        ServeItem("FIST");
        // No tile is in sight at the start, so tests that count visible creatures have to ask for
        // it with ExploreArea(true).
        ExploreArea(false);
        // An entering creature may add its id to both of these markers, one in the back list and
        // one in the flight list. The area finds them through its two pointers, so they are set up
        // before any creature enters.
        auto* back = new CObjectMarker(0);
        back->AddToArea(m_area, CPoint(-1, -1), 0, CGameObject::LIST_BACK);
        m_area->m_pObjectMarkerBack = back;
        auto* flight = new CObjectMarker(1);
        flight->AddToArea(m_area, CPoint(-1, -1), 0, CGameObject::LIST_FLIGHT);
        m_area->m_pObjectMarkerFlight = flight;
        const CSize cells = m_area->m_searchBitmap.m_size;
        // The trailing parentheses zero the bytes, which lets the tests expect a height of exactly
        // 0 where no corpse lies.
        m_area->m_pDynamicHeight = new uint8_t[static_cast<size_t>(cells.cx) * cells.cy]();
    }

    // A living creature built from a creature image, registered but in no area.
    CGameSprite* Creature(uint16_t spawnedMarker = 0) {
        CCreatureWriter writer;
        // The hit points are set in the image because the creature is built from it and should
        // start out alive.
        writer.m_header.m_stats.m_hitPoints = 10;
        const std::vector<uint8_t> image = writer.Build();
        auto* creature = new CGameSprite(image.data(), static_cast<int>(image.size()), spawnedMarker, 0xFFFFFFFF, 0, 0,
                                         0x7FFFFFFF, CPoint(-1, -1), 0, 0);
        m_made.push_back(creature->m_id);
        return creature;
    }
    // The state word of the statistics in force (and its mirror).
    static void SetState(CGameSprite* creature, uint32_t state) {
        creature->m_generalState = state;
        creature->m_derivedStats.SetGeneralState(state);
        creature->m_tempStats.SetGeneralState(state);
    }
    // A creature the session keeps (it deletes the global list's creatures at the end).
    CGameSprite* Global() {
        CGameSprite* creature = Creature();
        creature->m_bGlobal = 1;
        m_game->m_lstGlobalCreatures.AddTail(creature->m_id);
        return creature;
    }
    // Being in the portrait list is what makes a creature a party member here. The entry is
    // appended and the count raised together, so members take slots 0, 1, 2 and so on.
    CGameSprite* PartyMember() {
        CGameSprite* creature = Global();
        m_game->m_characterPortraits[m_game->m_nCharacters++] = creature->m_id;
        return creature;
    }
    // SortLists follows at once so that the area's sorted lists already hold the creature when a
    // test searches them.
    void Enter(CGameSprite* creature, const CPoint& point, uint8_t list = CGameObject::LIST_FRONT) {
        creature->AddToArea(m_area, point, 0, list);
        m_area->SortLists();
    }
    bool Alive(int32_t id) const { return CGameSprite::FindByHandle(id) != nullptr; }
    // True only if both markers hold the id; an id held by just one of them reads as unmarked.
    bool Marked(int32_t id) const {
        return m_area->m_pObjectMarkerBack->m_lObjectIds.Find(id) != nullptr &&
               m_area->m_pObjectMarkerFlight->m_lObjectIds.Find(id) != nullptr;
    }
    // Search map cells are 16 x 12 pixels: point (400, 300) is cell (25, 25).
    uint8_t Occupancy(const CPoint& point) const {
        return m_area->m_searchBitmap.GetDynamic(CPoint(point.x / 16, point.y / 12));
    }
    // The dynamic height byte at a point: one byte serves two neighbouring 16 x 12 cells.
    uint8_t Height(const CPoint& point) const {
        const size_t cell = static_cast<size_t>(point.y / 12) * m_area->m_searchBitmap.m_size.cx + point.x / 16;
        return m_area->m_pDynamicHeight[cell / 2];
    }
    // The announcements waiting for the transport.
    size_t ObjectAdds() const {
        size_t count = 0;
        for (const CSentMessage& out : SentMessages()) {
            if (out.m_data.size() >= 3 && out.m_data[1] == CKorvanMessage::MSG_TYPE_OBJECT &&
                out.m_data[2] == CKorvanMessage::MSG_SUBTYPE_OBJECT_ADD)
                ++count;
        }
        return count;
    }

    std::vector<int32_t> m_made;
};

// -- Footprint, markers and corpse height --

TEST_F(CreaturePresence, TheFootprintMarkerAndCorpseHeightFollowTheListAndTheState) {
    struct Case {
        const char* name;
        uint8_t list;
        uint32_t state;
        bool footprint;
        bool marker;
        bool height;
    };
    // The front list gives a footprint even to the dead, but a marker only to the living. In the
    // back list a sleeper keeps both, while a corpse has neither and raises the dynamic height
    // instead. A creature in flight leaves no trace on the ground.
    const Case cases[] = {
        {"front, living", CGameObject::LIST_FRONT, 0, true, true, false},
        {"front, dead", CGameObject::LIST_FRONT, DEAD, true, false, false},
        {"back, sleeping", CGameObject::LIST_BACK, SLEEPING, true, true, false},
        {"back, corpse", CGameObject::LIST_BACK, DEAD, false, false, true},
        {"flight", CGameObject::LIST_FLIGHT, 0, false, false, false},
    };
    int x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPoint point(x, 240);
        // Creatures are placed 200 pixels apart, so each case reads cells that no other case has
        // used.
        x += 200;
        CGameSprite* creature = Global();
        SetState(creature, c.state);
        Enter(creature, point, c.list);
        EXPECT_EQ(Occupancy(point) != 0, c.footprint);
        EXPECT_EQ(creature->m_bOnSearchMap != 0, c.footprint);
        EXPECT_EQ(Marked(creature->m_id), c.marker);
        EXPECT_EQ(Height(point) > CGameArea::DYNAMIC_HEIGHT_FLAT_MAX, c.height);

        // Leaving mirrors every part; a footprint that went is owed back.
        creature->RemoveFromArea();
        EXPECT_EQ(Occupancy(point), 0);
        EXPECT_EQ(creature->m_bOnSearchMap, 0);
        // The flag remembers that a footprint was taken away by leaving, so it is set just for
        // those that had one.
        EXPECT_EQ(creature->m_bWasOnSearchMap != 0, c.footprint);
        EXPECT_FALSE(Marked(creature->m_id));
        EXPECT_EQ(Height(point), 0);
    }
}

TEST_F(CreaturePresence, AnInactiveCreatureEntersTheListWithoutFootprintMarkerOrSight) {
    ExploreArea(true); // every tile in sight: an active creature would be counted visible
    for (int flag = 0; flag < 3; ++flag) {
        SCOPED_TRACE(flag);
        const CPoint point(100 + 200 * flag, 300);
        CGameSprite* creature = Creature();
        // Each pass clears one of the three flags and leaves the others as they were, so any
        // single one must be enough to make the creature inactive.
        int32_t* flags[] = {&creature->m_active, &creature->m_activeAI, &creature->m_activeImprisonment};
        *flags[flag] = 0;
        Enter(creature, point);
        // Inactive does not mean absent: the creature still belongs to the area and is in its
        // list.
        EXPECT_EQ(creature->m_pArea, m_area);
        EXPECT_NE(m_area->m_lVertSortFront.Find(creature->m_id), nullptr);
        EXPECT_EQ(Occupancy(point), 0);
        EXPECT_FALSE(Marked(creature->m_id));
        EXPECT_EQ(creature->m_bCountedVisible, 0);
    }
    EXPECT_EQ(m_area->m_nVisibleCreatureCount, 0);
}

TEST_F(CreaturePresence, EnteringSetsTheWalkingPointsAndTheAreaName) {
    CGameSprite* creature = Creature();
    Enter(creature, CPoint(301, 250));
    // Exact positions are fixed point with 10 bits of fraction, so column 301 is stored as 308224.
    EXPECT_EQ(creature->m_posExactX, 301 * 1024);
    // The exact vertical position converts back to the row it entered on.
    EXPECT_EQ((3 * creature->m_posExactY / 4) >> 10, 250);
    EXPECT_EQ(creature->m_posLastStep, CPoint(301, 250));
    EXPECT_EQ(creature->m_posOld, CPoint(301, 250));
    EXPECT_EQ(creature->m_currentArea, CResRef("AR0100"));
    EXPECT_EQ(creature->m_bEffectsChanged, 1);
}

TEST_F(CreaturePresence, AFootprintLiftedBeforeLeavingIsNotPutBackByTheGuard) {
    const CPoint point(400, 300);
    const CPoint cell(400 / 16, 300 / 12);
    CGameSprite* creature = Global();
    Enter(creature, point);
    // The footprint has to be lifted and put back with the same cell, allegiance and size, so they
    // are read once and reused.
    const uint8_t allegiance = creature->m_typeAI.m_enemyAlly;
    const uint8_t size = creature->GetPersonalSpace();

    // Lifted and put back: the guard restores what it lifted.
    creature->RemoveObjectSearch(cell, allegiance, size, 0);
    EXPECT_EQ(Occupancy(point), 0);
    // The last argument 1 asks for the footprint only if one was lifted before. The plain 0
    // further down adds it regardless of that, but finds it already there.
    creature->AddObjectSearch(cell, allegiance, size, 0, 1);
    EXPECT_NE(Occupancy(point), 0);
    // Adding again changes nothing: the footprint counts once.
    const uint8_t once = Occupancy(point);
    creature->AddObjectSearch(cell, allegiance, size, 0, 0);
    EXPECT_EQ(Occupancy(point), once);

    // Lifted, then the creature leaves: nothing is owed any more.
    creature->RemoveObjectSearch(cell, allegiance, size, 0);
    creature->RemoveFromArea();
    EXPECT_EQ(creature->m_bWasOnSearchMap, 0);
    // Entering in the flight list gives no footprint of its own, so one seen afterwards could only
    // have come from the guard's call below.
    creature->AddToArea(m_area, point, 0, CGameObject::LIST_FLIGHT);
    creature->AddObjectSearch(cell, allegiance, size, 0, 1);
    EXPECT_EQ(Occupancy(point), 0);
    EXPECT_EQ(creature->m_bOnSearchMap, 0);
}

TEST_F(CreaturePresence, OnSearchMapNeedsAnAreaAPointAndTheFrontListOrSleep) {
    struct Case {
        CPoint point;
        uint8_t list;
        uint32_t state;
        bool expected;
    };
    // The front list is enough by itself, and in the back list only the sleeper qualifies. The
    // negative column stands for a creature without a proper place, which fails even in the front
    // list.
    const Case cases[] = {
        {CPoint(100, 100), CGameObject::LIST_FRONT, 0, true},
        {CPoint(100, 100), CGameObject::LIST_BACK, 0, false},
        {CPoint(100, 100), CGameObject::LIST_BACK, SLEEPING, true},
        {CPoint(-5, 100), CGameObject::LIST_FRONT, 0, false},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Global();
        SetState(creature, c.state);
        // The state is already set at this point, but without an area the answer is no for every
        // case.
        EXPECT_FALSE(creature->OnSearchMap());
        Enter(creature, c.point, c.list);
        EXPECT_EQ(creature->OnSearchMap(), c.expected) << c.point.x << " list " << int(c.list);
    }
}

// -- Counters and sight --

TEST_F(CreaturePresence, APartyMemberSeesCountsAndMarksTheWorldMap) {
    CWorldMap::CWorldMapData map;
    // The one map entry carries the name of the test area, so the entering member can find it and
    // mark it as visited. Link 5 is an arbitrary value that entry has to replace with -1.
    map.m_areas.resize(1);
    map.m_areas[0].m_resArea = "AR0100";
    m_game->m_worldMap.m_maps.push_back(map);
    m_game->m_nCurrentWorldMapLink = 5;

    CGameSprite* member = PartyMember();
    Enter(member, CPoint(640, 480));
    EXPECT_TRUE(m_area->m_visibility.IsCharacterIdOnMap(member->m_id));
    EXPECT_NE(m_area->m_visibility.GetTile(640, 480) & CVisibilityMap::VISIBILITY_MASK, 0);
    // The point from which the member sees is remembered separately from its position; leaving has
    // to take sight away from the same tiles, which the tile check below confirms.
    EXPECT_EQ(member->m_posVisibility, CPoint(640, 480));
    EXPECT_EQ(m_area->m_nPartyCount, 1);
    EXPECT_EQ(m_game->m_currentWorldMapArea, CResRef("AR0100"));
    EXPECT_EQ(m_game->m_nCurrentWorldMapLink, -1);
    EXPECT_NE(m_game->m_worldMap.m_maps[0].m_areas[0].m_flags & CWorldMap::AREA_VISITED, 0u);

    // A second entry finds the area again, so the party stands at it once more (not on a link).
    m_game->m_nCurrentWorldMapLink = 3;
    member->RemoveFromArea();
    EXPECT_FALSE(m_area->m_visibility.IsCharacterIdOnMap(member->m_id));
    EXPECT_EQ(m_area->m_visibility.GetTile(640, 480) & CVisibilityMap::VISIBILITY_MASK, 0);
    EXPECT_EQ(m_area->m_nPartyCount, 0);
    Enter(member, CPoint(640, 480));
    EXPECT_EQ(m_game->m_nCurrentWorldMapLink, -1);
    // Compared whole and not by a mask, so entering must set these three flags and no other.
    EXPECT_EQ(m_game->m_worldMap.m_maps[0].m_areas[0].m_flags,
              CWorldMap::AREA_VISIBLE | CWorldMap::AREA_REACHABLE | CWorldMap::AREA_VISITED);

    // A global creature outside the party is no viewer.
    CGameSprite* outsider = Global();
    Enter(outsider, CPoint(800, 480));
    EXPECT_FALSE(m_area->m_visibility.IsCharacterIdOnMap(outsider->m_id));
    EXPECT_EQ(m_area->m_nPartyCount, 1);
}

TEST_F(CreaturePresence, ThePartyCountWrapsUpwardAndIsLoweredOnlyFromOneTo254) {
    struct Case {
        uint8_t before;
        uint8_t afterEntry;
        uint8_t afterLeaving;
    };
    // Entry takes 254 to 255, and from 255 goes to 1 and not to 0, which would read as an area
    // without the party. Leaving lowers 6 to 5 and 1 to 0 but leaves 255 as it is, so that case
    // ends one higher than it began.
    const Case cases[] = {{0, 1, 0}, {5, 6, 5}, {254, 255, 255}, {255, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.before));
        CGameSprite* member = PartyMember();
        // The count is written by hand before each entry. The members of earlier passes have
        // already left and do not disturb it.
        m_area->m_nPartyCount = c.before;
        Enter(member, CPoint(640, 480));
        EXPECT_EQ(m_area->m_nPartyCount, c.afterEntry);
        member->RemoveFromArea();
        EXPECT_EQ(m_area->m_nPartyCount, c.afterLeaving);
    }
}

// A dead member carried into an area counts among the party there though it is no viewer, and
// leaving takes its count away again: an area the party left shows no member that stays.
TEST_F(CreaturePresence, ADeadMemberCarriedInAndOutLeavesNoCountBehind) {
    CGameSprite* member = PartyMember();
    SetState(member, CGameSprite::STATE_DEAD);
    // Two trips, because a count left behind by the first would show as 2 on the second entry.
    for (int trip = 0; trip < 2; ++trip) {
        SCOPED_TRACE(trip);
        Enter(member, CPoint(640, 480));
        EXPECT_FALSE(m_area->m_visibility.IsCharacterIdOnMap(member->m_id));
        EXPECT_EQ(m_area->m_nPartyCount, 1);
        member->RemoveFromArea();
        EXPECT_EQ(m_area->m_nPartyCount, 0);
    }
    // One that died here gave its count back with its sight, and gives nothing more as it leaves.
    CGameSprite* other = PartyMember();
    CGameSprite* fallen = PartyMember();
    Enter(other, CPoint(600, 480));
    Enter(fallen, CPoint(640, 480));
    EXPECT_EQ(m_area->m_nPartyCount, 2);
    // This takes the member off the visibility map and lowers the count from 2 to 1. It comes
    // before the state changes, as the member is still a viewer while it lives.
    fallen->MoveOnVisibilityMap(false);
    SetState(fallen, CGameSprite::STATE_DEAD);
    EXPECT_EQ(m_area->m_nPartyCount, 1);
    fallen->RemoveFromArea();
    EXPECT_EQ(m_area->m_nPartyCount, 1) << "the living member still stands here";
}

TEST_F(CreaturePresence, TheRandomSpawnCountCountsLivingLocalSpawns) {
    struct Case {
        const char* name;
        uint16_t marker;
        uint32_t state;
        bool global;
        uint8_t counted;
    };
    // Each case after the first breaks one condition: spawned by a marker, alive, and local.
    const Case cases[] = {
        {"spawned", 1, 0, false, 1},
        {"not spawned", 0, 0, false, 0},
        {"spawned but dead", 1, DEAD, false, 0},
        {"spawned but global", 1, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_area->m_nRandomSpawnCount = 0;
        CGameSprite* creature = Creature(c.marker);
        // Made global before it enters, because the entry is where the spawn count is decided.
        if (c.global) {
            creature->m_bGlobal = 1;
            m_game->m_lstGlobalCreatures.AddTail(creature->m_id);
        }
        SetState(creature, c.state);
        Enter(creature, CPoint(500, 500));
        EXPECT_EQ(m_area->m_nRandomSpawnCount, c.counted);
        creature->RemoveFromArea();
        // For the creatures that were never counted this also shows that leaving does not lower
        // the count below 0, where a byte would wrap to 255.
        EXPECT_EQ(m_area->m_nRandomSpawnCount, 0);
    }
}

TEST_F(CreaturePresence, VisibleAndInfravisionCountsFollowTheCreaturesOwnFlags) {
    ExploreArea(true);
    // A party member close by is the one who sees.
    Enter(PartyMember(), CPoint(250, 300));
    CGameSprite* seen = Global();
    Enter(seen, CPoint(300, 300));
    EXPECT_EQ(seen->m_bCountedVisible, 1);
    EXPECT_EQ(seen->m_nVisibleCountdown, 8);
    // Two creatures stand in the area and the count is 1: the party member who sees does not add
    // to it.
    EXPECT_EQ(m_area->m_nVisibleCreatureCount, 1);
    // Checking again counts it once.
    seen->CheckIfVisible();
    EXPECT_EQ(m_area->m_nVisibleCreatureCount, 1);

    CGameSprite* infravision = Global();
    Enter(infravision, CPoint(400, 300));
    // Flag and count are set by hand after the entry. Of the three shares only this creature's own
    // is given back, so leaving brings 3 down to 2.
    infravision->m_bInfravisionViewer = 1;
    m_area->m_nInfravisionCount = 3;

    seen->RemoveFromArea();
    // Entering raised the count to 2, so the first to leave lowers it to 1. Each creature gives
    // back just what its own flag says it added.
    EXPECT_EQ(m_area->m_nVisibleCreatureCount, 1); // the second creature's share
    EXPECT_EQ(seen->m_bCountedVisible, 0);
    infravision->RemoveFromArea();
    EXPECT_EQ(m_area->m_nVisibleCreatureCount, 0);
    EXPECT_EQ(m_area->m_nInfravisionCount, 2);
    EXPECT_EQ(infravision->m_bInfravisionViewer, 0);
}

TEST_F(CreaturePresence, LeavingTakesOneFromTheExtraCountOfTheGender) {
    struct Case {
        uint8_t gender;
        const char* variable;
    };
    // The suffix is the gender less 8: 10 gives EXTRACOUNT2 and 18 gives EXTRACOUNT10, while 8
    // itself has no suffix. Genders 9 and 19 lie on the edges and have no count.
    const Case cases[] = {{8, "EXTRACOUNT"},    {10, "EXTRACOUNT2"}, {14, "EXTRACOUNT6"},
                          {18, "EXTRACOUNT10"}, {9, nullptr},        {19, nullptr}};
    // The variables must exist beforehand: leaving lowers a count the area already has and does
    // not create one.
    for (const char* name : {"EXTRACOUNT", "EXTRACOUNT2", "EXTRACOUNT6", "EXTRACOUNT10"}) {
        CVariable variable;
        variable.SetName(name);
        variable.m_intValue = 4;
        m_area->m_variables.AddKey(variable);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.gender));
        DropMessages();
        CGameSprite* creature = Creature();
        creature->m_typeAI.m_gender = c.gender;
        Enter(creature, CPoint(300, 300));
        creature->RemoveFromArea();
        const std::vector<CMessageSetVariable*> sent = Queued<CMessageSetVariable>();
        if (c.variable == nullptr) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->m_scope, CString("AR0100"));
        EXPECT_EQ(sent[0]->m_name, CString(c.variable));
        // With the add flag set, the value is a change and not a new content: the message takes
        // one away instead of storing -1.
        EXPECT_EQ(sent[0]->m_value, -1);
        EXPECT_EQ(sent[0]->m_add, 1);
    }
    // Run, the message lowers the area's count.
    DropMessages();
    CGameSprite* creature = Creature();
    creature->m_typeAI.m_gender = 8;
    Enter(creature, CPoint(300, 300));
    creature->RemoveFromArea();
    // The messages of the loop were dropped without being run, so the variable still holds 4, and
    // this single delivery brings it to 3.
    Pump();
    EXPECT_EQ(m_area->m_variables.FindKey("EXTRACOUNT")->m_intValue, 3);
}

TEST_F(CreaturePresence, NoExtraCountForTheDeadOrWithoutTheAreaVariable) {
    // Each of the two misses one condition. The dead creature leaves while the variable exists;
    // the living one leaves after the variables were cleared.
    CGameSprite* dead = Creature();
    dead->m_typeAI.m_gender = 8;
    SetState(dead, DEAD);
    CGameSprite* unlisted = Creature();
    unlisted->m_typeAI.m_gender = 8;
    CVariable variable;
    variable.SetName("EXTRACOUNT");
    m_area->m_variables.AddKey(variable);
    Enter(dead, CPoint(300, 300));
    dead->RemoveFromArea();
    m_area->m_variables.ClearAll();
    Enter(unlisted, CPoint(300, 300));
    unlisted->RemoveFromArea();
    EXPECT_TRUE(Queued<CMessageSetVariable>().empty());
}

// -- The path request and the walk --

TEST_F(CreaturePresence, AQueuedPathRequestTurnsStaleAndAnyOtherIsDeleted) {
    struct Case {
        const char* name;
        uint8_t state;
        uint8_t delay;
        bool stale;
    };
    // A request without delay that is waiting or being processed is in the hands of the path
    // service, so it may only be marked. One with a delay left has not been queued yet and, like a
    // finished one, still belongs to the creature.
    const Case cases[] = {
        {"queued", CSearchRequest::STATE_WAITING, 0, true},
        {"being searched", CSearchRequest::STATE_PROCESSING, 0, true},
        {"still delayed", CSearchRequest::STATE_WAITING, 3, false},
        {"done", CSearchRequest::STATE_DONE, 0, false},
        {"no target", CSearchRequest::STATE_NO_TARGET, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameSprite* creature = Global();
        Enter(creature, CPoint(300, 300));
        auto* request = new CSearchRequest();
        request->m_state = c.state;
        request->m_delay = c.delay;
        creature->m_pSearchRequest = request;
        // A queued request is the path service's, which deletes it when the session ends.
        if (c.stale) m_game->m_lSearchRequests.AddTail(request);
        creature->RemoveFromArea();
        EXPECT_EQ(creature->m_pSearchRequest, nullptr);
        if (c.stale) {
            // Only a stale request may be read here, since the service's list still holds it. The
            // others were deleted when the creature left.
            EXPECT_EQ(request->m_state, CSearchRequest::STATE_STALE);
        }
        // A request deleted at once would otherwise be found leaking by the sanitizer build.
    }
}

TEST_F(CreaturePresence, LeavingStopsTheWalkAndTheBumpAndDropsThePath) {
    CGameSprite* walker = Global();
    Enter(walker, CPoint(300, 300));
    walker->SetSequence(CGameSprite::SEQ_WALK);
    // The path is an array on the heap that passes to the creature, which releases it on leaving;
    // the test does not delete it.
    walker->m_pPath = new int32_t[3]{1, 2, 3};
    walker->m_nPath = 3;
    walker->m_nDirection = 5;
    walker->m_nNewDirection = 9;
    walker->m_lBlood.AddTail(new CBlood(nullptr, 20, 20, 10, 0, CBlood::EXPLODING_DEATH, 20));
    walker->RemoveFromArea();
    EXPECT_EQ(walker->m_nSequence, CGameSprite::SEQ_READY);
    EXPECT_EQ(walker->m_pPath, nullptr);
    EXPECT_EQ(walker->m_nPath, 0);
    // The turn in progress is given up: the wanted direction goes back to the current one, 5, and
    // the creature does not finish turning to 9 in the next area.
    EXPECT_EQ(walker->m_nNewDirection, 5);
    EXPECT_TRUE(walker->m_lBlood.IsEmpty());

    CGameSprite* bumper = Global();
    Enter(bumper, CPoint(400, 300));
    // Not a walking sequence, so it is the bump count alone that brings the creature back to
    // ready.
    bumper->SetSequence(CGameSprite::SEQ_CAST);
    bumper->m_nBumpCount = 4;
    bumper->m_ptBumpReturn = CPoint(10, 10);
    bumper->RemoveFromArea();
    EXPECT_EQ(bumper->m_nSequence, CGameSprite::SEQ_READY);
    EXPECT_EQ(bumper->m_nBumpCount, 0);
    EXPECT_EQ(bumper->m_ptBumpReturn, CPoint(-1, -1));

    // Without a walk or a bump the sequence stays (an animation that shows every sequence asked).
    CGameSprite* caster = Global();
    KitAnimation(caster);
    Enter(caster, CPoint(500, 300));
    caster->SetSequence(CGameSprite::SEQ_CAST);
    caster->RemoveFromArea();
    EXPECT_EQ(caster->m_nSequence, CGameSprite::SEQ_CAST);
}

// -- What becomes of the object --

TEST_F(CreaturePresence, AGlobalCreatureLivesOnWhereItWasAndALocalOneIsDeleted) {
    CGameSprite* global = Global();
    // Also entered among the allies, so that leaving has something to remove there.
    m_game->AddCharacterToAllies(global->m_id);
    Enter(global, CPoint(333, 222));
    global->AddAction(CAIAction(CAIAction::WAIT, CAIObjectType::NOONE, 0, 0, 0));
    global->RemoveFromArea();
    m_area->SortLists();
    EXPECT_TRUE(Alive(global->m_id));
    EXPECT_EQ(global->m_pArea, nullptr);
    // The old position is kept although the creature is in no area any more, unlike the kept local
    // creature below, whose position becomes (-1, -1).
    EXPECT_EQ(global->m_pos, CPoint(333, 222));
    EXPECT_EQ(m_area->m_lVertSortFront.Find(global->m_id), nullptr);
    EXPECT_EQ(m_game->m_allies.Find(global->m_id), nullptr);
    EXPECT_TRUE(global->m_queuedActions.IsEmpty()) << "ClearAI(1) on leaving";

    CGameSprite* local = Creature();
    // The id is copied first, because the pointer may not be used once the creature is deleted.
    const int32_t id = local->m_id;
    Enter(local, CPoint(333, 222));
    local->RemoveFromArea();
    EXPECT_FALSE(Alive(id));

    // Moving code keeps a local creature by clearing the destroy flag.
    CGameSprite* kept = Creature();
    kept->m_bDestroyOnRemoval = 0;
    Enter(kept, CPoint(100, 100));
    kept->RemoveFromArea();
    EXPECT_TRUE(Alive(kept->m_id));
    EXPECT_EQ(kept->m_pos, CPoint(-1, -1));
    // The flag is set again before the second entry, so that the creature counts as an ordinary
    // local one and ends with the area.
    kept->m_bDestroyOnRemoval = 1;
    Enter(kept, CPoint(100, 100)); // the area deletes it at the end
}

TEST_F(CreaturePresence, RemovingACreatureInNoAreaDoesNothing) {
    CGameSprite* creature = Creature();
    // A finished request would be deleted by a real departure, so its survival shows that both
    // calls stopped before doing anything.
    creature->m_pSearchRequest = new CSearchRequest();
    creature->m_pSearchRequest->m_state = CSearchRequest::STATE_DONE;
    creature->RemoveFromArea();
    creature->RemoveReplacementFromArea();
    EXPECT_TRUE(Alive(creature->m_id));
    EXPECT_NE(creature->m_pSearchRequest, nullptr);
    Enter(creature, CPoint(100, 100)); // the area deletes it, and its request with it
}

TEST_F(CreaturePresence, EnteringTwiceCountsOnce) {
    CGameSprite* member = PartyMember();
    Enter(member, CPoint(300, 300));
    const uint8_t occupancy = Occupancy(CPoint(300, 300));
    // Calls AddToArea directly for a creature already in this area. A second count or footprint
    // would show in the two checks below.
    member->AddToArea(m_area, CPoint(300, 300), 0, CGameObject::LIST_FRONT);
    EXPECT_EQ(m_area->m_nPartyCount, 1);
    EXPECT_EQ(Occupancy(CPoint(300, 300)), occupancy);
}

TEST_F(CreaturePresence, LeavingEndsTheOwnedEffectTheConversationAndThePuppetLink) {
    CGameSprite* master = Global();
    // Puppet and master point at each other through derived statistics: the master holds a puppet
    // type, the puppet its master's id. Leaving must clear the master's side, or it would go on
    // referring to a puppet that is gone.
    master->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETTYPE, 2);
    CGameSprite* puppet = Global();
    puppet->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID, master->m_id);
    puppet->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERTYPE, 1);
    auto* effect = new CVisualEffect();
    ASSERT_TRUE(effect->Activate(nullptr, CPoint(0, 0), 0, CGameObject::LIST_FRONT));
    const int32_t effectId = effect->m_id;
    puppet->m_visualEffectId = effectId;
    CScreenWorld* world = m_app->GetEngineWorld();
    // The current dialog now points into the puppet object itself. Leaving has to turn it back to
    // the world's own dialog, so that it does not dangle if the object is deleted.
    world->SetCurrentDialog(&puppet->m_dialogSprites[1], puppet->m_id);
    Enter(puppet, CPoint(300, 300));

    puppet->RemoveFromArea();
    EXPECT_EQ(master->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_PUPPETTYPE), 0);
    EXPECT_EQ(master->m_bEffectsChanged, 1);
    // The master learns through a queued message that its image has ended: value 0 switches the
    // image off. The statistic is cleared at once, without waiting for delivery.
    const std::vector<CMessageVisualEffect*> shown = Queued<CMessageVisualEffect>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->m_targetId, master->m_id);
    EXPECT_EQ(shown[0]->m_kind, CMessageVisualEffect::KIND_IMAGE);
    EXPECT_EQ(shown[0]->m_value, 0);
    EXPECT_EQ(CVisualEffect::FindByHandle(effectId), nullptr);
    EXPECT_EQ(puppet->m_visualEffectId, -1);
    EXPECT_NE(world->m_pCurrentDialog, &puppet->m_dialogSprites[1]);
    EXPECT_EQ(world->m_pCurrentDialog, world->m_pDialog.get());
}

// -- Replacement --

TEST_F(CreaturePresence, AReplacementTakesOverTheListEntryAndTheInfravisionShare) {
    CGameSprite* old = PartyMember();
    Enter(old, CPoint(300, 300));
    old->m_bInfravisionViewer = 1;
    m_area->m_nInfravisionCount = 1;
    // This list position is the link between the two halves of the swap: the old creature leaves
    // its entry in place and the new one writes its id into it, keeping its place in the sorted
    // list.
    const POSITION entry = old->m_posVertList;
    ASSERT_NE(entry, nullptr);

    // The old object leaves first; a global one is only detached, its entry left in place.
    old->RemoveReplacementFromArea();
    EXPECT_EQ(old->m_pArea, nullptr);
    // Unlike RemoveFromArea, this way out does not keep the last position, not even for a global
    // creature.
    EXPECT_EQ(old->m_pos, CPoint(-1, -1));
    EXPECT_EQ(m_area->m_nInfravisionCount, 0);
    EXPECT_EQ(m_area->m_nPartyCount, 0);
    // Until the replacement arrives the entry still holds the old id, although that creature no
    // longer counts itself in the area.
    EXPECT_EQ(m_area->m_lVertSortFront.GetAt(entry), old->m_id);

    CGameSprite* replacement = Creature();
    replacement->m_bGlobal = 1;
    m_game->m_lstGlobalCreatures.AddTail(replacement->m_id);
    // The replacement takes over the portrait slot before it enters; otherwise it would not count
    // as a party member and would get no place on the visibility map.
    m_game->m_characterPortraits[0] = replacement->m_id;
    // The last argument hands on the infravision share: the new creature gets the flag, while the
    // area's count stays at the 0 the old one left.
    replacement->AddReplacementToArea(m_area, CPoint(300, 300), 0, CGameObject::LIST_FRONT, entry, 1);
    EXPECT_EQ(m_area->m_lVertSortFront.GetAt(entry), replacement->m_id);
    EXPECT_EQ(replacement->m_pArea, m_area);
    EXPECT_EQ(replacement->m_posVertList, entry);
    EXPECT_EQ(replacement->m_bInfravisionViewer, 1);
    EXPECT_EQ(m_area->m_nInfravisionCount, 0) << "the share is taken over, not added";
    // Differs from an ordinary entry, which records the area's name in the creature.
    EXPECT_TRUE(replacement->m_currentArea.GetResRefStr().IsEmpty());
    EXPECT_TRUE(m_area->m_visibility.IsCharacterIdOnMap(replacement->m_id));

    // An entry of another list is refused.
    CGameSprite* stranger = Creature();
    // The entry belongs to the front list but the back list is named. Refusing leaves both the
    // entry and the newcomer untouched.
    stranger->AddReplacementToArea(m_area, CPoint(300, 300), 0, CGameObject::LIST_BACK, entry, 0);
    EXPECT_EQ(stranger->m_pArea, nullptr);
    EXPECT_EQ(m_area->m_lVertSortFront.GetAt(entry), replacement->m_id);
    // Refused, it is in no area and no global list that would delete it, so the test does.
    delete stranger;
}

TEST_F(CreaturePresence, ALocalCreatureRemovedAsAReplacementIsAlwaysDeleted) {
    CGameSprite* local = Creature();
    // Clearing this flag saves a local creature from RemoveFromArea, but not from being replaced.
    local->m_bDestroyOnRemoval = 0;
    Enter(local, CPoint(300, 300));
    const int32_t id = local->m_id;
    local->RemoveReplacementFromArea();
    EXPECT_FALSE(Alive(id));
}

// -- Global and local --

TEST_F(CreaturePresence, MakeGlobalListsTheCreatureAndNamesIt) {
    CGameSprite* creature = Creature();
    std::strcpy(creature->m_scriptName, "Wanderer");
    creature->MakeGlobal(false);
    EXPECT_EQ(creature->m_bGlobal, 1);
    EXPECT_NE(m_game->m_lstGlobalCreatures.Find(creature->m_id), nullptr);
    // Names are kept in upper case: "Wanderer" is found as "WANDERER", and the entry's value is
    // the creature's id.
    ASSERT_NE(m_game->m_namedCreatures.FindKey("WANDERER"), nullptr);
    EXPECT_EQ(m_game->m_namedCreatures.FindKey("WANDERER")->m_intValue, creature->m_id);

    // Already global: nothing again.
    creature->MakeGlobal(true);
    EXPECT_EQ(m_game->m_lstGlobalCreatures.GetCount(), 1);
}

TEST_F(CreaturePresence, MakeGlobalTakingTheNameDemotesTheLiveHolder) {
    CGameSprite* holder = Creature();
    std::strcpy(holder->m_scriptName, "Keeper");
    holder->MakeGlobal(false);
    // The holder is put among the allies and the familiars as well, because losing its name must
    // take it out of every such list and not just the global one.
    m_game->AddCharacterToAllies(holder->m_id);
    m_game->m_lstFamiliars.AddTail(holder->m_id);

    CGameSprite* heir = Creature();
    std::strcpy(heir->m_scriptName, "Keeper");
    heir->MakeGlobal(true);
    EXPECT_EQ(holder->m_bGlobal, 0);
    // The holder is not deleted here but marked to remove itself, so its pointer is still good for
    // these checks.
    EXPECT_EQ(holder->m_bRemoveSelf, 1);
    EXPECT_EQ(m_game->m_lstGlobalCreatures.Find(holder->m_id), nullptr);
    EXPECT_EQ(m_game->m_allies.Find(holder->m_id), nullptr);
    EXPECT_EQ(m_game->m_lstFamiliars.Find(holder->m_id), nullptr);
    EXPECT_EQ(m_game->m_namedCreatures.FindKey("KEEPER")->m_intValue, heir->m_id);

    // Without takeOverName the holder keeps its state; the name still goes to the newcomer.
    CGameSprite* third = Creature();
    std::strcpy(third->m_scriptName, "Keeper");
    third->MakeGlobal(false);
    EXPECT_EQ(heir->m_bGlobal, 1);
    EXPECT_EQ(heir->m_bRemoveSelf, 0);
    EXPECT_EQ(m_game->m_namedCreatures.FindKey("KEEPER")->m_intValue, third->m_id);
    delete holder; // demoted and out of every list: the test ends it
}

TEST_F(CreaturePresence, MakeGlobalStopsAtAStaleHolder) {
    CVariable stale;
    stale.SetName("Ghost");
    // An id that belongs to no living creature. The newcomer still becomes global and is listed,
    // but the name keeps its old entry even though taking it over was asked for.
    stale.m_intValue = 0x7FFF0001;
    m_game->m_namedCreatures.AddKey(stale);
    CGameSprite* creature = Creature();
    std::strcpy(creature->m_scriptName, "Ghost");
    creature->MakeGlobal(true);
    EXPECT_EQ(creature->m_bGlobal, 1);
    EXPECT_NE(m_game->m_lstGlobalCreatures.Find(creature->m_id), nullptr);
    EXPECT_EQ(m_game->m_namedCreatures.FindKey("GHOST")->m_intValue, 0x7FFF0001);
}

TEST_F(CreaturePresence, MakeLocalHandsTheCreatureToItsArea) {
    CGameSprite* creature = Creature();
    std::strcpy(creature->m_scriptName, "Porter");
    creature->MakeLocal();
    EXPECT_EQ(creature->m_bGlobal, 0) << "a local creature stays local";
    creature->MakeGlobal(false);
    // Without an area there is nothing to hand the creature to, so it stays global and the session
    // goes on owning it.
    creature->MakeLocal();
    EXPECT_EQ(creature->m_bGlobal, 1) << "not in an area";

    Enter(creature, CPoint(300, 300));
    creature->MakeLocal();
    EXPECT_EQ(creature->m_bGlobal, 0);
    EXPECT_EQ(m_game->m_lstGlobalCreatures.Find(creature->m_id), nullptr);
    ASSERT_NE(m_area->m_namedCreatures.FindKey("PORTER"), nullptr);
    EXPECT_EQ(m_area->m_namedCreatures.FindKey("PORTER")->m_intValue, creature->m_id);
    // The name is added to the area's table and also stays in the game's, so a search in either
    // finds the same creature.
    EXPECT_EQ(m_game->m_namedCreatures.FindKey("PORTER")->m_intValue, creature->m_id);
    // Local now, it ends with the area.
    const int32_t id = creature->m_id;
    creature->RemoveFromArea();
    EXPECT_FALSE(Alive(id));
}

// -- Announcements --

TEST_F(CreaturePresence, AnEnteringCreatureIsAnnouncedUnlessTheSessionHoldsAnnouncementsBack) {
    OpenSession(true);
    struct Case {
        const char* name;
        uint8_t loadGame, loadArea, areaSpawn, transition, blocking;
        bool announced;
    };
    // Each flag alone holds the announcement back. The exception is the entry spawn: with that
    // flag set, a creature is announced even while the area is still loading.
    const Case cases[] = {
        {"plain", 0, 0, 0, 0, 0, true},
        {"loading a game", 1, 0, 0, 0, 0, false},
        {"loading an area", 0, 1, 0, 0, 0, false},
        {"an area's entry spawn", 0, 1, 1, 0, 0, true},
        {"party transition", 0, 0, 0, 1, 0, false},
        {"messages blocked", 0, 0, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sent messages pile up over the passes, so they are cleared to let each case count its
        // own.
        ClearSentMessages();
        CGameSprite* creature = Creature();
        creature->SetResRef(CResRef("GOBLIN"));
        m_game->m_bInLoadGame = c.loadGame;
        m_game->m_bInLoadArea = c.loadArea;
        m_game->m_bInAreaSpawn = c.areaSpawn;
        m_game->m_bPartyAreaTransition = c.transition;
        m_app->m_cMessageHandler.m_bBlocking = c.blocking;
        Enter(creature, CPoint(300, 300));
        // The flags are set only around the entry and cleared before the check, so that they do
        // not reach into the next pass.
        m_game->m_bInLoadGame = m_game->m_bInLoadArea = m_game->m_bInAreaSpawn = 0;
        m_game->m_bPartyAreaTransition = 0;
        m_app->m_cMessageHandler.m_bBlocking = 0;
        EXPECT_EQ(ObjectAdds(), c.announced ? 1u : 0u);
    }
}

TEST_F(CreaturePresence, TheAnnouncementCarriesTheMessageForm) {
    OpenSession(true);
    CGameSprite* creature = Creature();
    // The first letter has been replaced by a star, and the real one is kept in its own field. The
    // form has to carry the restored name GOBLIN.
    creature->SetResRef(CResRef("*OBLIN"));
    creature->m_resRefFirstLetter = 'G';
    creature->m_startTypeAI.m_enemyAlly = 255;
    ClearSentMessages();
    // The row is negative on purpose: it shows that positions travel as signed 32-bit numbers.
    Enter(creature, CPoint(300, -2));
    // The announcement, and the creature's first update behind it.
    ASSERT_EQ(SentMessages().size(), 2u);
    EXPECT_EQ(SentMessages()[1].m_data[2], CMessageSpriteUpdate::MSG_SUBTYPE);
    const std::vector<uint8_t> data = SentMessages()[0].m_data;
    // Two names, each led by its length, then column, row and allegiance. Low bytes come first:
    // 300 = 1 x 256 + 44 gives 44, 1, 0, 0, and -2 gives 0xFE and three times 0xFF. Together 7 + 7
    // + 4 + 4 + 1 = 23 bytes.
    const std::vector<uint8_t> form = {6,   'G', 'O', 'B', 'L', 'I', 'N',  6,    'A',  'R',  '0', '1',
                                       '0', '0', 44,  1,   0,   0,   0xFE, 0xFF, 0xFF, 0xFF, 255};
    // The creature's pair (its controlling player, its id there), its type, the form's length.
    ASSERT_EQ(data.size(), 3u + 4 + 4 + 1 + 4 + form.size());
    int32_t player = 0, remoteId = 0;
    uint32_t size = 0;
    // The fields begin at offsets 3, 7 and 12 without padding, so they are copied out instead of
    // being read through a cast pointer.
    std::memcpy(&player, data.data() + 3, 4);
    std::memcpy(&remoteId, data.data() + 7, 4);
    std::memcpy(&size, data.data() + 12, 4);
    EXPECT_EQ(player, creature->m_remotePlayerID);
    EXPECT_EQ(remoteId, creature->m_remoteObjectID);
    EXPECT_EQ(data[11], CGameObject::TYPE_SPRITE);
    EXPECT_EQ(size, form.size());
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 16, data.end()), form);
}

TEST_F(CreaturePresence, NothingIsAnnouncedOutsideASession) {
    // The creature has a resource name like the announced one above; just the open session is
    // missing.
    CGameSprite* creature = Creature();
    creature->SetResRef(CResRef("GOBLIN"));
    Enter(creature, CPoint(300, 300));
    EXPECT_EQ(ObjectAdds(), 0u);
}

// -- The ready sound --

TEST_F(CreaturePresence, TheReadySoundLoopsUnlessSilencedOrGivingWayToFootstepRules) {
    dimmGetResObject(CResRef("RDYHUM"), 4, true);
    struct Case {
        const char* name;
        uint32_t state;
        bool member;
        uint32_t footsteps;
        int32_t battle;
        uint32_t quietInCombat;
        bool bound;
    };
    // Combat quiets the sound only when the battle counter is running and the option to disable
    // footsteps in combat is set. Turning footsteps off altogether silences party members but not
    // strangers. The silenced state stops the sound in any case.
    const Case cases[] = {
        {"plain", 0, false, 1, 0, 1, true},
        {"silenced", CGameSprite::STATE_SILENCED, false, 1, 0, 1, false},
        {"a fight, combat footsteps off", 0, false, 1, 100, 1, false},
        {"a fight, combat footsteps on", 0, false, 1, 100, 0, true},
        {"a party member, footsteps off", 0, true, 0, 0, 1, false},
        {"a stranger, footsteps off", 0, false, 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameSprite* creature = c.member ? PartyMember() : Global();
        ASSERT_NE(creature->m_animation, nullptr);
        std::strcpy(KitAnimation(creature)->m_sndReady, "RDYHUM");
        SetState(creature, c.state);
        // Options, state and battle counter are all set before the entry, because that is when the
        // sound is bound.
        m_game->m_options.m_soundFootStepsOn = c.footsteps;
        m_game->m_options.m_bDisableFootStepsDuringCombat = c.quietInCombat;
        m_area->m_battleSongCounter = c.battle;
        Enter(creature, CPoint(300, 300));
        EXPECT_EQ(creature->m_sndReady.GetResRef() == CResRef("RDYHUM"), c.bound);
        if (c.bound) {
            EXPECT_EQ(creature->m_sndReady.GetLooping(), 1);
        }
        // Leaving before the next pass keeps the creatures, which all use the same point, from
        // standing there together.
        creature->RemoveFromArea();
    }
    // Without a sound name nothing is bound.
    CGameSprite* quiet = Global();
    Enter(quiet, CPoint(300, 300));
    EXPECT_FALSE(quiet->m_sndReady.GetResRef().IsValid());
}

// -- Familiars and portraits --

TEST_F(CreaturePresence, AFamiliarEnteringFromNoAreaDropsItsActions) {
    CGameSprite* familiar = Creature();
    CGameSprite* other = Creature();
    m_game->m_lstFamiliars.AddTail(familiar->m_id);
    // Both get the same waiting action before they have an area; only the familiar may lose it on
    // entering.
    for (CGameSprite* creature : {familiar, other})
        creature->AddAction(CAIAction(CAIAction::WAIT, CAIObjectType::NOONE, 0, 0, 0));
    Enter(familiar, CPoint(300, 300));
    Enter(other, CPoint(400, 300));
    EXPECT_TRUE(familiar->m_queuedActions.IsEmpty());
    EXPECT_EQ(other->m_queuedActions.GetCount(), 1);
}

TEST_F(CreaturePresence, AGlobalNewcomerWearingTheProtagonistsPortraitsTakesTheReplacements) {
    CGameSprite* hero = PartyMember();
    // The protagonist is the first in the fixed order, which is a separate list from the
    // portraits, so both need the hero's id.
    m_game->m_characterFixedOrder[0] = hero->m_id;
    CResRef("HEROS").GetResRef(hero->m_baseStats.m_portraitSmall);
    CResRef("HEROL").GetResRef(hero->m_baseStats.m_portraitLarge);
    struct Case {
        const char* name;
        uint32_t flags;
        uint32_t state;
        bool replaced;
    };
    // A twin is changed only if it is alive and does not carry the keep flag; each later case
    // breaks one of these.
    const Case cases[] = {
        {"alike", 0, 0, true},
        {"kept by its flag", CGameSprite::FLAG_KEEP_PORTRAIT, 0, false},
        {"dead", 0, DEAD, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameSprite* twin = Creature();
        CResRef("HEROS").GetResRef(twin->m_baseStats.m_portraitSmall);
        CResRef("HEROL").GetResRef(twin->m_baseStats.m_portraitLarge);
        twin->m_baseStats.m_flags = c.flags;
        SetState(twin, c.state);
        // The comparison with the protagonist happens while the creature becomes global, so
        // portraits, flags and state all have to be in place by now.
        twin->MakeGlobal(false);
        EXPECT_EQ(CResRef(twin->m_baseStats.m_portraitSmall), CResRef(c.replaced ? "ALTS" : "HEROS"));
        EXPECT_EQ(CResRef(twin->m_baseStats.m_portraitLarge), CResRef(c.replaced ? "ALTL" : "HEROL"));
    }
    // Only the portrait that matches is replaced.
    CGameSprite* half = Creature();
    CResRef("OWNS").GetResRef(half->m_baseStats.m_portraitSmall);
    CResRef("HEROL").GetResRef(half->m_baseStats.m_portraitLarge);
    half->MakeGlobal(false);
    EXPECT_EQ(CResRef(half->m_baseStats.m_portraitSmall), CResRef("OWNS"));
    EXPECT_EQ(CResRef(half->m_baseStats.m_portraitLarge), CResRef("ALTL"));
}

// -- The messages entering and leaving send --

TEST_F(CreaturePresence, TheMakeGlobalAndVisualEffectMessagesActOnTheCreature) {
    CGameSprite* creature = Creature();
    std::strcpy(creature->m_scriptName, "Courier");
    // Run is called on the message directly, without queue or session, so the effect can be
    // checked on the next line.
    CMessageMakeGlobal(creature->m_id, creature->m_id).Run();
    EXPECT_EQ(creature->m_bGlobal, 1);
    EXPECT_NE(m_game->m_lstGlobalCreatures.Find(creature->m_id), nullptr);

    // Value 1 makes the creature invisible and 0 ends it. The message of another kind in between
    // carries 0 as well, so it would clear the state if the kind were ignored.
    CMessageVisualEffect(CMessageVisualEffect::KIND_IMAGE, 1, creature->m_id, creature->m_id).Run();
    EXPECT_NE(creature->m_generalState & CGameSprite::STATE_INVISIBLE, 0u);
    CMessageVisualEffect(CMessageVisualEffect::KIND_IMAGE + 1, 0, creature->m_id, creature->m_id).Run();
    EXPECT_NE(creature->m_generalState & CGameSprite::STATE_INVISIBLE, 0u) << "another kind changes nothing";
    CMessageVisualEffect(CMessageVisualEffect::KIND_IMAGE, 0, creature->m_id, creature->m_id).Run();
    EXPECT_EQ(creature->m_generalState & CGameSprite::STATE_INVISIBLE, 0u);
    // Ending the image has to clear the bit in the base statistics too, not just in the state in
    // force.
    EXPECT_EQ(creature->m_baseStats.m_generalState & CGameSprite::STATE_INVISIBLE, 0u);
}

TEST_F(CreaturePresence, AnObjectArrivingFromAnotherMachineIsNotAnnouncedBack) {
    OpenSession(false);
    CGameSprite* creature = Creature();
    creature->SetResRef(CResRef("GOBLIN"));
    ClearSentMessages();
    // Marks the time during which an object from another machine is being added. Announcing it
    // then would send it back to where it came from, so the flag is raised only around the entry.
    m_app->m_cKorvanMessage.m_bInObjectAdd = 1;
    Enter(creature, CPoint(300, 300));
    m_app->m_cKorvanMessage.m_bInObjectAdd = 0;
    EXPECT_EQ(ObjectAdds(), 0u);
    const uint8_t form[] = {1, 2, 3};
    // A form of length 3 without data is refused and nothing is sent. The call below with real
    // bytes goes through, so the count ends at one.
    EXPECT_FALSE(m_app->m_cKorvanMessage.ObjectAdd(creature->m_id, CGameObject::TYPE_SPRITE, nullptr, 3));
    EXPECT_TRUE(m_app->m_cKorvanMessage.ObjectAdd(creature->m_id, CGameObject::TYPE_SPRITE, form, 3));
    EXPECT_EQ(ObjectAdds(), 1u);
}
