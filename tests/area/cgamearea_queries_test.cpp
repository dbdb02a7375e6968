/*
 * Places objects at fixed points in a test area, runs the area's lookup calls and compares the ids
 * that come back. Distances count rows at 4/3 of a column, cut to whole numbers, so 144 rows down
 * weigh as 192 pixels. Ranked lookups take a zero-based rank and give -1 when no object fits. The
 * list an object stands in matters as much as its position: some calls walk the row-sorted front
 * list, others the back list. Queries that start from an object leave it out, while those around a
 * point count everything there.
 */
#include "TestAnimation.h"
#include "area/cgamearea.h"

#include <gtest/gtest.h>

#include <vector>

#include "WorldTest.h"
#include "animation/objanimation.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "creature/objcreature.h"

namespace {

// Googletest constructs this fixture anew for each TEST_F. The helpers hand back raw pointers from
// Make, and the tests never delete them.
class AreaQueries : public CWorldTest {
  protected:
    // The list type decides which queries can see the creature: corpses and others put in
    // LIST_BACK are found by the Back variants, not by the front-list ones.
    CGameSprite* Creature(const CPoint& point, uint8_t enemyAlly = CAIObjectType::EA_NEUTRAL,
                          uint8_t listType = CGameObject::LIST_FRONT) {
        CGameSprite* creature = Make<CGameSprite>(point, listType);
        // The identity includes the creature's own id, so it can only be built after Make has
        // returned. The enemyAlly value is what the immunity test later matches against.
        creature->SetAIType(CAIObjectType(enemyAlly, 1, 1, 2, 0, 1, 0, creature->m_id), 1, 1);
        return creature;
    }
    CGameDoor* Door(const CPoint& point, uint32_t flags = 0) {
        CGameDoor* door = Make<CGameDoor>(point);
        door->m_dwFlags = flags;
        return door;
    }
    CGameContainer* Container(const CPoint& point) { return Make<CGameContainer>(point, CGameObject::LIST_BACK); }
    // Travel regions must go into the back list, because the transition searches walk that list. A
    // region made without the list argument lands in the front list and is not found.
    CGameTrigger* Region(const CPoint& point, uint16_t type, const char* destination, uint32_t flags = 0) {
        CGameTrigger* region = Make<CGameTrigger>(point, CGameObject::LIST_BACK);
        region->m_triggerType = type;
        region->m_newArea = destination;
        region->m_dwFlags = flags;
        return region;
    }
    static std::vector<int32_t> Ids(const CList<int32_t, int32_t>& list) {
        std::vector<int32_t> ids;
        POSITION pos = list.GetHeadPosition();
        while (pos != nullptr)
            ids.push_back(list.GetNext(pos));
        return ids;
    }
    // The index of an id in a list, in list order.
    static int IndexIn(const CList<int32_t, int32_t>& list, int32_t id) {
        // Positions in the list matter because equal distances are settled by the order in which
        // the walk meets objects. An id that is not in the list gives -1.
        const std::vector<int32_t> ids = Ids(list);
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == id) return static_cast<int>(i);
        }
        return -1;
    }
    // Ranks by object: the source is excluded, sight is not checked, and creatures under sanctuary
    // are seen. Rank n counts from 0.
    int32_t Nearest(int32_t source, int16_t range, uint8_t n) {
        return m_area->GetNearest(source, CAIObjectType::ANYONE, range, m_table, 0, 1, 0, n, 0);
    }
    // Ranks around a bare point with the same sight and sanctuary settings. There is no source to
    // exclude, so a creature standing on the point takes a slot of its own.
    int32_t NearestTo(const CPoint& point, int16_t range, uint8_t n) {
        return m_area->GetNearest(point, CAIObjectType::ANYONE, range, m_table, 0, 1, n);
    }
    // SightLimitsTheQueries passes its own tables instead of this one, since there the terrain
    // costs decide the answer.
    const uint8_t* m_table = CGameObject::DEFAULT_VISIBLE_TERRAIN_TABLE;
};

} // namespace

TEST_F(AreaQueries, NearestRanksAroundTheSourceAndNeverGivesIt) {
    CGameSprite* source = Creature(CPoint(500, 300));
    CGameSprite* twin = Creature(CPoint(500, 300)); // on the same spot
    CGameSprite* near = Creature(CPoint(530, 300));
    struct Case {
        uint8_t n;
        int32_t expected;
    };
    // Only two other creatures exist, so ranks 0 and 1 are filled and any higher rank gives -1
    // instead of the last one found.
    for (const Case& c : {Case{0, twin->m_id}, Case{1, near->m_id}, Case{2, -1}, Case{9, -1}})
        EXPECT_EQ(Nearest(source->m_id, 448, c.n), c.expected) << int{c.n};
    EXPECT_EQ(Nearest(twin->m_id, 448, 0), source->m_id);
    // Around a point every object counts, the source too; of two on the spot the one met later
    // ranks first.
    const bool twinLater =
        IndexIn(m_area->m_lVertSortFront, twin->m_id) > IndexIn(m_area->m_lVertSortFront, source->m_id);
    // The expected order is read from the live list instead of being assumed, because two
    // creatures on the same row may stand there in either order.
    EXPECT_EQ(NearestTo(CPoint(500, 300), 448, 0), twinLater ? twin->m_id : source->m_id);
    EXPECT_EQ(NearestTo(CPoint(500, 300), 448, 1), twinLater ? source->m_id : twin->m_id);
    EXPECT_EQ(NearestTo(CPoint(500, 300), 448, 2), near->m_id);
    EXPECT_EQ(NearestTo(CPoint(500, 300), 448, 3), -1) << "an empty slot is -1, never the live handle 0";
}

TEST_F(AreaQueries, TiesAndTheRangeEdge) {
    // Two creatures at the same distance left and right of the source: the one met first wins
    // by object (the walk looks up first); the one met later wins by point.
    CGameSprite* left = Creature(CPoint(400, 300));
    CGameSprite* source = Creature(CPoint(500, 301));
    CGameSprite* right = Creature(CPoint(600, 302));
    // The tie expectations below rest on left standing before right in the sorted list, so the
    // test stops here if that does not hold.
    ASSERT_LT(IndexIn(m_area->m_lVertSortFront, left->m_id), IndexIn(m_area->m_lVertSortFront, right->m_id));
    // dx 100, scaled dy: 400 vs 401 vs 402 -> 533, 534, 536; both at 100^2 + 1.
    EXPECT_EQ(Nearest(source->m_id, 448, 0), left->m_id);
    EXPECT_EQ(m_area->GetFarthest(source->m_id, CAIObjectType::ANYONE, 448, m_table, 0, 1, 0, 0, 0), left->m_id);
    EXPECT_EQ(NearestTo(CPoint(500, 301), 448, 1), right->m_id) << "slot 0 is the source itself";
    EXPECT_EQ(NearestTo(CPoint(500, 301), 448, 2), left->m_id);
    // Both stand at d2 = range^2 + 1 for range 100: out of range by object and in the range
    // queries, in by point.
    EXPECT_EQ(Nearest(source->m_id, 100, 0), -1);
    // One more pixel of range is enough: 101^2 is 10201, above the 10001 at which both creatures
    // stand.
    EXPECT_EQ(Nearest(source->m_id, 101, 0), left->m_id);
    EXPECT_EQ(NearestTo(CPoint(500, 301), 100, 2), left->m_id);
    CList<int32_t, int32_t> out;
    m_area->GetAllInRange(CPoint(500, 301), CAIObjectType::ANYONE, 100, m_table, out, 0, 0);
    EXPECT_EQ(Ids(out), std::vector<int32_t>{source->m_id}) << "range^2 + 1 is out of range";
    // d2 = range^2 exactly is in range.
    out.RemoveAll();
    // Moving the point to row 302 scales it to 402. Right is then at exactly 100^2, the source at
    // 1, and left at 100^2 + 2^2 = 10004, which drops out.
    m_area->GetAllInRange(CPoint(500, 302), CAIObjectType::ANYONE, 100, m_table, out, 0, 0);
    EXPECT_EQ(Ids(out), (std::vector<int32_t>{source->m_id, right->m_id}));
}

TEST_F(AreaQueries, FarthestIsBoundedOnlyByTheVerticalWindow) {
    CGameSprite* source = Creature(CPoint(100, 300));
    CGameSprite* farAcross = Creature(CPoint(2400, 310));
    CGameSprite* nearer = Creature(CPoint(200, 300));
    Creature(CPoint(100, 700)); // beyond the window below
    struct Case {
        uint8_t n;
        int32_t expected;
    };
    // The range passed is 100, yet the creature 2300 pixels across ranks first: range does not
    // limit the horizontal distance here. Rank 2 is empty because the creature at row 700 is not
    // counted.
    for (const Case& c : {Case{0, farAcross->m_id}, Case{1, nearer->m_id}, Case{2, -1}})
        EXPECT_EQ(m_area->GetFarthest(source->m_id, CAIObjectType::ANYONE, 100, m_table, 0, 1, 0, c.n, 0), c.expected)
            << int{c.n};
}

TEST_F(AreaQueries, CreatureTestsOfTheRankedQueries) {
    CGameSprite* source = Creature(CPoint(500, 300), CAIObjectType::EA_PC);
    CGameSprite* burrowed = Creature(CPoint(505, 300));
    CGameSprite* immune = Creature(CPoint(510, 300));
    CGameSprite* sanctuary = Creature(CPoint(515, 300));
    CGameSprite* plain = Creature(CPoint(520, 300));
    burrowed->m_animation = CGameAnimationType::SetAnimationType(0x1000, nullptr, 0);
    ASSERT_NE(burrowed->m_animation, nullptr);
    // The flag belongs to the animation object, so the animation has to be set, and checked for
    // null, before it can be reached.
    KitAnimation(burrowed)->m_bAboveGround = 0;
    // The source is EA_PC, which the EA_GOODCUTOFF entry covers, so it cannot find this creature.
    // The EA_ENEMY stranger made below is not covered and can.
    immune->GetActiveStats().m_cImmunitiesAIType.Add(CAIObjectType(CAIObjectType::EA_GOODCUTOFF, 0, 0, 0, 0, 0, 0));
    sanctuary->GetActiveStats().SetAtOffset(63, 1);
    const auto nearest = [&](int seeInvisible) {
        return m_area->GetNearest(source->m_id, CAIObjectType::ANYONE, 448, m_table, 0, seeInvisible, 0, 0, 0);
    };
    // The burrowed creature at 5 pixels and the immune one at 10 are passed over, so the one at 15
    // is first. With seeInvisible 0 it drops out too, leaving the one at 20.
    EXPECT_EQ(nearest(1), sanctuary->m_id) << "seeing through sanctuary";
    EXPECT_EQ(nearest(0), plain->m_id);
    // Another source whose identity the immunity does not name finds the immune one.
    CGameSprite* stranger = Creature(CPoint(510, 301), CAIObjectType::EA_ENEMY);
    EXPECT_EQ(m_area->GetNearest(stranger->m_id, CAIObjectType::ANYONE, 448, m_table, 0, 1, 0, 0, 0), immune->m_id);
    // Below ground nobody is found, around a point either.
    EXPECT_EQ(NearestTo(CPoint(505, 300), 1, 0), -1);
    // Range 1 keeps the neighbours, at least 5 pixels away, out of the answer, so this flag alone
    // turns the result from -1 into the creature.
    KitAnimation(burrowed)->m_bAboveGround = 1;
    EXPECT_EQ(NearestTo(CPoint(505, 300), 1, 0), burrowed->m_id);
}

TEST_F(AreaQueries, SightLimitsTheQueries) {
    // Cells are 16 by 12 pixels. The blocked cell (20, 10) lies on the straight line from the
    // source in cell (15, 10) to the creature in cell (25, 10), while column 15 stays open.
    SetSearchMap(80, 80, {CPoint(20, 10)});
    CGameSprite* source = Creature(CPoint(15 * 16 + 8, 10 * 12 + 6));
    CGameSprite* behind = Creature(CPoint(25 * 16 + 8, 10 * 12 + 6)); // 160 pixels across
    CGameSprite* open = Creature(CPoint(15 * 16 + 8, 22 * 12 + 6));   // 144 down, scaled 192
    uint8_t clear[16];
    for (uint8_t& cost : clear)
        cost = 5;
    EXPECT_EQ(m_area->GetNearest(source->m_id, CAIObjectType::ANYONE, 448, clear, 1, 1, 0, 0, 0), behind->m_id)
        << "with a table that sees through walls the nearer one";
    // Same query with a table in which the wall blocks: the creature at 160 is hidden, so the one
    // at scaled distance 192 wins.
    EXPECT_EQ(
        m_area->GetNearest(source->m_id, CAIObjectType::ANYONE, 448, CGameObject::DEFAULT_TERRAIN_TABLE, 1, 1, 0, 0, 0),
        open->m_id);
    CList<int32_t, int32_t> out;
    m_area->GetAllInRange(source->m_pos, CAIObjectType::ANYONE, 448, CGameObject::DEFAULT_TERRAIN_TABLE, out, 1, 0);
    EXPECT_EQ(Ids(out), (std::vector<int32_t>{source->m_id, open->m_id}));
}

TEST_F(AreaQueries, RangeQueriesOverListsAndPolygons) {
    CGameSprite* source = Creature(CPoint(500, 300));
    CGameSprite* up = Creature(CPoint(500, 250));
    CGameSprite* down = Creature(CPoint(510, 340));
    CGameSprite* far = Creature(CPoint(500, 600));
    CGameSprite* corpse = Creature(CPoint(480, 300), CAIObjectType::EA_NEUTRAL, CGameObject::LIST_BACK);
    corpse->m_generalState = CGameSprite::STATE_DEAD;
    CGameSprite* backLiving = Creature(CPoint(520, 300), CAIObjectType::EA_NEUTRAL, CGameObject::LIST_BACK);
    CList<int32_t, int32_t> out;
    // Starting from the source's list position leaves the source out. The order is not by
    // distance: up is 67 scaled rows away and down only 53, yet up comes first.
    m_area->GetAllInRange(source->GetVertListPos(), source->m_pos, CAIObjectType::ANYONE, 100, m_table, out, 0, 0);
    EXPECT_EQ(Ids(out), (std::vector<int32_t>{up->m_id, down->m_id})) << "outward, the one above first";
    out.RemoveAll();
    m_area->GetAllInRangeBack(source->m_pos, CAIObjectType::ANYONE, 100, m_table, out, 0, 0, 0);
    EXPECT_EQ(Ids(out), std::vector<int32_t>{backLiving->m_id});
    out.RemoveAll();
    // The flag switched from 0 to 1 here lets the dead in, so the corpse joins the living
    // creature.
    m_area->GetAllInRangeBack(source->m_pos, CAIObjectType::ANYONE, 100, m_table, out, 0, 1, 0);
    EXPECT_EQ(out.GetCount(), 2);
    EXPECT_NE(out.Find(corpse->m_id), nullptr);

    // A triangle around the source and the one below; the bounding box leaves its right and
    // bottom edges out.
    Door(CPoint(505, 320));
    // Both back-list creatures, at (480, 300) and (520, 300), also lie inside this triangle, so a
    // count of 3 shows that only the front list is walked.
    const CPoint triangle[] = {CPoint(450, 280), CPoint(560, 280), CPoint(500, 380)};
    out.RemoveAll();
    m_area->GetAllInPoly(CRect(450, 280, 560, 380), triangle, 3, CAIObjectType::ANYONE, m_table, out);
    std::vector<int32_t> inside = Ids(out);
    EXPECT_EQ(inside.size(), 3u) << "source, door and the one below";
    EXPECT_EQ(std::count(inside.begin(), inside.end(), far->m_id), 0);
    out.RemoveAll();
    // The triangle is unchanged and still contains down at (510, 340). Only the narrower box
    // removes it, so an object has to pass both tests.
    m_area->GetAllInPoly(CRect(450, 280, 510, 380), triangle, 3, CAIObjectType::ANYONE, m_table, out);
    inside = Ids(out);
    EXPECT_EQ(inside.size(), 2u);
    EXPECT_EQ(std::count(inside.begin(), inside.end(), down->m_id), 0) << "x 510 is the box's right edge";
    out.RemoveAll();
    const CPoint wide[] = {CPoint(400, 200), CPoint(600, 200), CPoint(600, 400), CPoint(400, 400)};
    m_area->GetAllInPolyBack(CRect(400, 200, 600, 400), wide, 4, CAIObjectType::ANYONE, m_table, out);
    EXPECT_EQ(Ids(out), std::vector<int32_t>{backLiving->m_id}) << "the corpse is left out";
}

TEST_F(AreaQueries, DoorsRankedOrNearestInRange) {
    CGameSprite* source = Creature(CPoint(500, 300));
    CGameDoor* near = Door(CPoint(600, 300));
    CGameDoor* far = Door(CPoint(900, 300));
    Door(CPoint(550, 300), 0x80); // a secret door scripts pass over
    struct Case {
        const char* what;
        int16_t range;
        uint8_t n;
        int32_t expected;
    };
    // Ranks 0 and 1 ignore the range: near is 100 pixels away and far 400, yet both answer with
    // range 50. When the rank exceeds the doors found, the range applies and the nearest door
    // inside it is given.
    const Case cases[] = {
        {"n 0 ranks beyond the range", 50, 0, near->m_id},
        {"n 1 too", 50, 1, far->m_id},
        {"n 3 with two doors: the nearest in range", 448, 3, near->m_id},
        {"n 3 with nothing in range", 50, 3, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_area->GetNearestDoor(source->m_id, c.range, m_table, 0x83, c.n, 0), c.expected) << c.what;
    // With sight the source must stand in an explored tile.
    EXPECT_EQ(m_area->GetNearestDoor(source->m_id, 448, m_table, 0x83, 0, 1), -1);
    // Nothing but the explored state changes between the two calls, so it alone accounts for the
    // door being found.
    ExploreArea(false);
    EXPECT_EQ(m_area->GetNearestDoor(source->m_id, 448, m_table, 0x83, 0, 1), near->m_id);
}

TEST_F(AreaQueries, PilesDialoguesAndTransitions) {
    CGameContainer* one = Container(CPoint(500, 300));
    EXPECT_EQ(m_area->GetNearestPile(CPoint(520, 300), 100, m_table, 0, 0, 2), one->m_id)
        << "fewer than n + 1: the farthest found";
    EXPECT_EQ(m_area->GetNearestPile(CPoint(520, 300), 10, m_table, 0, 0, 0), -1);
    // At the range edge: d2 = 20^2 + 1 qualifies with range 20.
    EXPECT_EQ(m_area->GetNearestPile(CPoint(520, 301), 20, m_table, 0, 0, 0), one->m_id);

    CGameSprite* source = Creature(CPoint(100, 100));
    CGameSprite* speaker = Creature(CPoint(100, 1000));
    speaker->m_secondDialog = "TALKER";
    // A range of -1 means no limit, so a speaker 900 rows away is found. The limit of 500 in the
    // next call shuts it out.
    EXPECT_EQ(m_area->GetNearestDialogMatch(source->m_id, "TALKER", -1), speaker->m_id);
    EXPECT_EQ(m_area->GetNearestDialogMatch(source->m_id, "TALKER", 500), -1);

    CGameTrigger* toFar = Region(CPoint(100, 400), CAreaFileTriggerObject::TYPE_TRAVEL, "AR0200");
    CGameTrigger* partyOnly = Region(CPoint(100, 110), CAreaFileTriggerObject::TYPE_TRAVEL, "AR0200", 0x200);
    CGameTrigger* other = Region(CPoint(100, 130), CAreaFileTriggerObject::TYPE_TRAVEL, "AR0300");
    // A proximity region stands in the front list, where the transition searches do not look.
    Make<CGameTrigger>(CPoint(100, 101))->m_newArea = "AR0200";
    // The region at row 110 is nearer but carries flag 0x200, which admits party members only, and
    // the source is not yet one.
    EXPECT_EQ(m_area->GetNearestTransitionPoint(source->m_id, "AR0200", 5120), toFar->m_id);
    // This search accepts any destination, so the AR0300 region 30 rows away beats the AR0200 one
    // at 300.
    EXPECT_EQ(m_area->GetNearestAreaTransition(source->m_id, 5000, m_table, 0, 0), other->m_id);
    // Both the portrait slot and the character count are set to make the source a party member,
    // which opens the flagged region to it.
    m_game->m_characterPortraits[0] = source->m_id;
    m_game->m_nCharacters = 1;
    EXPECT_EQ(m_area->GetNearestTransitionPoint(source->m_id, "AR0200", 5120), partyOnly->m_id);
    EXPECT_EQ(m_area->GetNearestAreaTransition(source->m_id, 5000, m_table, 0, 0), partyOnly->m_id);
    EXPECT_EQ(m_area->GetNearestAreaTransition(source->m_id, 5000, m_table, 0, 1), other->m_id);
    // The nearest region is 10 rows off, which scales to 13 (146 - 133), so range 10 misses it.
    EXPECT_EQ(m_area->GetNearestAreaTransition(source->m_id, 10, m_table, 0, 0), -1);
}

TEST_F(AreaQueries, BackListSearchesLookPastObjectsFarBelow) {
    // The back list keeps its objects by kind, not by row: an object far from the point says
    // nothing of the ones after it.
    CGameContainer* low = Container(CPoint(500, 900));
    CGameContainer* high = Container(CPoint(500, 300));
    // The other pile is 600 rows below this point. A walk that gave up at the first object too far
    // down would miss high whenever low stood before it.
    EXPECT_EQ(m_area->GetNearestPile(CPoint(500, 300), 20, m_table, 0, 0, 0), high->m_id);
    EXPECT_EQ(m_area->GetNearestPile(CPoint(500, 900), 20, m_table, 0, 0, 0), low->m_id);
    // Regions made later stand first: the walk meets the one 10 rows off, then one 30 rows
    // off, then the one on the very spot.
    CGameSprite* source = Creature(CPoint(100, 100));
    CGameTrigger* onSpot = Region(CPoint(100, 100), CAreaFileTriggerObject::TYPE_TRAVEL, "AR0200");
    Region(CPoint(100, 130), CAreaFileTriggerObject::TYPE_TRAVEL, "AR0200");
    Region(CPoint(100, 110), CAreaFileTriggerObject::TYPE_TRAVEL, "AR0200");
    EXPECT_EQ(m_area->GetNearestTransitionPoint(source->m_id, "AR0200", 5120), onSpot->m_id);
}

TEST_F(AreaQueries, GroundPilesNearAContainerInOneArea) {
    CGameContainer* chest = Container(CPoint(500, 300));
    m_area->m_resRef = "AR6300";
    EXPECT_EQ(m_area->GetGroundPile(CPoint(560, 340)), chest->m_id) << "within 150 pixels and in sight";
    // At 300 pixels the chest is out of reach, so a different, valid pile is returned.
    const int32_t away = m_area->GetGroundPile(CPoint(800, 300));
    EXPECT_NE(away, -1);
    EXPECT_NE(away, chest->m_id);
    m_area->m_resRef = "AR0100";
    // The point is the one that gave the chest above. Only the area name differs, so the name
    // decides whether a nearby container is used.
    const int32_t elsewhere = m_area->GetGroundPile(CPoint(560, 340));
    EXPECT_NE(elsewhere, -1);
    EXPECT_NE(elsewhere, chest->m_id) << "any other area makes a pile of its own";
}

TEST_F(AreaQueries, TheDoorTableHoldsTheFirst128Doors) {
    CGameSprite* source = Creature(CPoint(100, 100));
    std::vector<CGameDoor*> doors;
    for (int i = 0; i < 130; ++i)
        doors.push_back(Door(CPoint(100, 200 + i))); // met in this order, each farther than the last
    // Ranks start at 0, so 127 is the last of the 128 slots. Its door, at row 327, is the farthest
    // one held.
    EXPECT_EQ(m_area->GetNearestDoor(source->m_id, 448, m_table, 0x83, 127, 0), doors[127]->m_id);
    // Rank 128 has no slot, so the in-range fallback answers. doors[0] at row 200 is 133 scaled
    // rows away, well inside 448.
    EXPECT_EQ(m_area->GetNearestDoor(source->m_id, 448, m_table, 0x83, 128, 0), doors[0]->m_id)
        << "the 129th door is never ranked: past the table the nearest in range answers";
}
