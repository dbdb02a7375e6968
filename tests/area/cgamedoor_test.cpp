// Doors: their outlines and positions, opening and closing with locks, keys, occupants and
// traps, the search map and tiles of each state, sounds, approach points, the use roll, the
// highlight timer and the debug dump.
#include "MessageLogTest.h"
#include "area/cgamedoor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "WorldTest.h"
#include "area/careafilecodec.h"
#include "area/cgametrigger.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessageitem.h"
#include "net/cmessagetext.h"

namespace {

// Each coordinate is cast to uint16_t, so pass values from 0 to 65535; a negative number would
// wrap to a large one.
std::vector<CAreaPoint> Points(std::initializer_list<std::pair<int, int>> points) {
    std::vector<CAreaPoint> out;
    for (const auto& [x, y] : points)
        out.push_back(CAreaPoint{static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
    return out;
}

std::vector<std::pair<int, int>> Pairs(const std::vector<CPoint>& points) {
    std::vector<std::pair<int, int>> out;
    for (const CPoint& point : points)
        out.emplace_back(point.x, point.y);
    return out;
}

// Fixture for doors built in m_area from one shared vertex table. The indices in a record are
// offsets into that table, so moving or removing a vertex changes the outlines and cells of the
// doors in these tests.
class Doors : public CWorldTest {
  protected:
    // Vertex table of the doors built here: an open outline (0..3), a closed outline (4..7), the
    // open cell (8) and the closed cells (9, 10).
    const std::vector<CAreaPoint> m_vertices = Points(
        {{10, 10}, {40, 10}, {40, 40}, {10, 40}, {50, 10}, {90, 10}, {90, 30}, {50, 30}, {2, 2}, {4, 2}, {5, 2}});
    // Left, top, right, bottom. The expected standing points are the bottom middles of these
    // boxes: (10 + 40) / 2 = 25 at y 40 for the open box, and (50 + 90) / 2 = 70 at y 30 for the
    // closed one.
    static constexpr uint16_t OPEN_BOX[4] = {10, 10, 40, 40};
    static constexpr uint16_t CLOSED_BOX[4] = {50, 10, 90, 30};

    // Builds a plain, untrapped door record. The braces zero each field that is not set below, so
    // a test has to change just the fields it is about before handing the record to Door.
    CAreaFileDoorObject Record(uint32_t flags) {
        CAreaFileDoorObject record{};
        CAreaFileCodec::WriteName(CString("Door One"), record.m_scriptName);
        record.m_flags = flags;
        record.m_openOutlineIndex = 0;
        record.m_openOutlineCount = 4;
        record.m_closedOutlineIndex = 4;
        record.m_closedOutlineCount = 4;
        record.m_openCellsIndex = 8;
        record.m_openCellsCount = 1;
        record.m_closedCellsIndex = 9;
        record.m_closedCellsCount = 2;
        std::memcpy(record.m_openBox, OPEN_BOX, sizeof(OPEN_BOX));
        std::memcpy(record.m_closedBox, CLOSED_BOX, sizeof(CLOSED_BOX));
        // Two approach points packed as x, y pairs: (30, 60) and (70, 60).
        const uint16_t walk[4] = {30, 60, 70, 60};
        std::memcpy(record.m_walkPoints, walk, sizeof(walk));
        return record;
    }
    CGameDoor* Door(uint32_t flags, const char* key = nullptr) {
        CAreaFileDoorObject record = Record(flags);
        if (key != nullptr) CResRef(key).GetResRef(record.m_keyItem);
        return Door(record);
    }
    // Takes the record by value, so a caller can go on editing its own record and build another
    // door from it.
    CGameDoor* Door(CAreaFileDoorObject record) {
        CGameDoor* door = new CGameDoor(m_area, &record, m_vertices.data(), static_cast<uint16_t>(m_vertices.size()));
        m_area->SortLists();
        return door;
    }
    CGameSprite* MakeCreature(const CPoint& point) {
        CGameSprite* creature = Make<CGameSprite>(point);
        // The creature's own id goes into its AI type, which is how ToggleDoor can tell who is
        // opening when a test passes Selector(creature).
        creature->SetAIType(CAIObjectType(CAIObjectType::EA_PC, 1, 1, 2, 0, 1, 0, creature->m_id), 1, 1);
        return creature;
    }
    // Writes at the current count and then raises it, so a free portrait slot must be left and a
    // creature should join just once.
    void JoinParty(CGameSprite* member) { m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id; }
    // Overwrites the slot's pointer without deleting what was there, so the slot must be empty. A
    // test that reuses a slot first deletes the item and sets the pointer to nullptr.
    static void Give(CGameSprite* creature, int16_t slot, const char* item, uint16_t uses = 0) {
        creature->m_equipment.m_items[slot] = new CItem(CResRef(item), uses, 0, 0, 0, 0);
    }
    static CAIObjectType Selector(CGameObject* object) { return *object->GetAIType(); }
    static bool IsOpen(const CGameDoor* door) { return (door->m_dwFlags & CGameDoor::FLAG_OPEN) != 0; }
    // Takes search map cells, not area pixels. In these tests a door's cell reads 0x01 when it is
    // see-through, 0x80 with no flag for it, 0x81 when it blocks both, and 0x00 when unmarked.
    uint8_t Mark(int x, int y) { return m_area->m_searchBitmap.GetDynamic(CPoint(x, y)); }
    // Collects the trigger ids queued for one object, in queue order. Messages to other objects
    // are left out, and the result is empty when nothing was raised.
    std::vector<int16_t> TriggersOn(int32_t id) {
        std::vector<int16_t> ids;
        for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
            if (message->m_targetId == id) ids.push_back(message->m_trigger.m_triggerId);
        return ids;
    }
};

} // namespace

TEST_F(Doors, OutlinesDropMiddlePointsAndADroppedOutlineLeavesItsStateAtTheOrigin) {
    struct Case {
        std::vector<CAreaPoint> points;
        std::vector<std::pair<int, int>> kept;
    };
    // A middle point goes when the steps on both sides of it have one slope. Steps of (10, 5) and
    // (10, 5) drop the second point, while (10, 5) and (10, 6) keep it, so a difference of one
    // pixel is enough.
    const Case cases[] = {
        {Points({{0, 0}, {10, 0}, {20, 0}, {20, 10}}), {{0, 0}, {20, 0}, {20, 10}}}, // collinear on a row
        {Points({{5, 0}, {5, 10}, {5, 30}, {9, 30}}), {{5, 0}, {5, 30}, {9, 30}}},   // a vertical run keeps its ends
        {Points({{5, 0}, {5, 10}, {5, 10}, {9, 10}}), {{5, 0}, {5, 10}, {9, 10}}},   // a repeated point
        {Points({{0, 0}, {10, 5}, {20, 10}, {0, 30}}), {{0, 0}, {20, 10}, {0, 30}}}, // one slope
        {Points({{0, 0}, {10, 5}, {20, 11}, {0, 30}}), {{0, 0}, {10, 5}, {20, 11}, {0, 30}}},
    };
    for (const Case& c : cases) {
        const std::vector<CPoint> read = CAreaFileCodec::ReadOutline(c.points.data(), 4, 0, 4);
        EXPECT_EQ(Pairs(read), c.kept);
    }

    // A closed door whose closed outline lies past the table: empty, standing at (0, 0); the
    // open state keeps its own position.
    CAreaFileDoorObject record = Record(0);
    // Index 9 plus 5 points would end at 14, but the table holds 11 vertices. The closed box is
    // still in the record, so the origin expected below comes from the dropped outline and not
    // from an empty box.
    record.m_closedOutlineIndex = 9;
    record.m_closedOutlineCount = 5;
    CGameDoor* door = Door(record);
    EXPECT_TRUE(door->m_closedPolygon.empty());
    EXPECT_EQ(door->m_ptClosed, CPoint(0, 0));
    EXPECT_EQ(door->m_pos, CPoint(0, 0));
    EXPECT_EQ(door->m_ptOpen, CPoint(25, 40));
}

TEST_F(Doors, ADoorMarksTheCellsOfItsStateAndSwapsCellsTilesAndPositionOnEveryToggle) {
    CGameDoor* door = Door(CGameDoor::FLAG_SEE_THROUGH);
    EXPECT_EQ(door->m_pos, CPoint(70, 30)) << "a closed door stands at the bottom middle of its closed box";
    EXPECT_EQ(Mark(4, 2), 0x01) << "closed cells marked see-through";
    EXPECT_EQ(Mark(5, 2), 0x01);
    EXPECT_EQ(Mark(2, 2), 0x00);

    // NOONE names no opener, and the 1 forces the toggle, so neither keys nor a creature play a
    // part here.
    door->ToggleDoor(CAIObjectType::NOONE, 1);
    EXPECT_TRUE(IsOpen(door));
    EXPECT_EQ(door->m_pos, CPoint(70, 30)) << "opened in play, the door stands where its closed box ends";
    EXPECT_EQ(door->m_tiledObject.m_nState, CTiledObject::STATE_PRIMARY_TILE);
    EXPECT_EQ(Mark(4, 2), 0x00);
    EXPECT_EQ(Mark(2, 2), 0x01);

    door->ToggleDoor(CAIObjectType::NOONE, 1);
    EXPECT_FALSE(IsOpen(door));
    // A toggle takes the point of the state it leaves. The door was built closed at (70, 30), yet
    // after opening and closing again it stands at (25, 40), so m_pos depends on how the door
    // reached its state.
    EXPECT_EQ(door->m_pos, CPoint(25, 40)) << "closed in play, it stands where its open box ends";
    EXPECT_EQ(door->m_tiledObject.m_nState, CTiledObject::STATE_SECONDARY_TILE);
    EXPECT_EQ(Mark(2, 2), 0x00);
    EXPECT_EQ(Mark(5, 2), 0x01);

    // A door that blocks walking and sight marks both bits.
    CAreaFileDoorObject record = Record(CGameDoor::FLAG_OPEN | CGameDoor::FLAG_BLOCKS_BOTH);
    // Vertex 10 is the cell (5, 2), which the closed door above already marks with 0x01. The new
    // door is open and uses it as its open cell, so both bits must show there.
    record.m_openCellsIndex = 10;
    Door(record);
    EXPECT_EQ(Mark(5, 2), 0x81);
}

TEST_F(Doors, ALockedDoorOpensOnlyWithItsKeyUnlessForced) {
    ServeItem("KEY01");
    CGameSprite* member = MakeCreature(CPoint(300, 300));
    CGameSprite* stranger = MakeCreature(CPoint(320, 300));
    // The stranger stays outside the party on purpose: the checks below tell a key held by the
    // party from one held by the opener.
    JoinParty(member);

    // Forced by a script: opens and stays locked.
    CGameDoor* forced = Door(CGameDoor::FLAG_LOCKED, "KEY01");
    forced->ToggleDoor(Selector(stranger), 1);
    EXPECT_TRUE(IsOpen(forced));
    EXPECT_NE(forced->m_dwFlags & CGameDoor::FLAG_LOCKED, 0u);

    // Nobody has the key: the engine string, and nothing else changes.
    CGameDoor* door = Door(CGameDoor::FLAG_LOCKED, "KEY01");
    // Clears what the forced opening may have queued, so the counts below cover this one refused
    // attempt.
    DropMessages();
    door->ToggleDoor(Selector(stranger), 0);
    EXPECT_FALSE(IsOpen(door));
    EXPECT_NE(door->m_dwFlags & CGameDoor::FLAG_LOCKED, 0u);
    const std::vector<CMessageDisplayTextRef*> shown = Queued<CMessageDisplayTextRef>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->m_textRef, static_cast<int32_t>(0xF00511));
    EXPECT_EQ(shown[0]->m_textColor, 0x00BED7D7u);
    EXPECT_EQ(shown[0]->m_targetId, stranger->m_id) << "the opener speaks";
    EXPECT_EQ(shown[0]->m_target, door->m_id);
    EXPECT_TRUE(Queued<CMessageDoorStatus>().empty());

    // A door without a key never opens for a creature.
    CGameDoor* keyless = Door(CGameDoor::FLAG_LOCKED);
    Give(member, 18, "KEY01");
    keyless->ToggleDoor(Selector(member), 0);
    EXPECT_FALSE(IsOpen(keyless));

    // The party's key opens it, and the lock is gone; so does a key the opener carries.
    door->ToggleDoor(Selector(stranger), 0);
    EXPECT_TRUE(IsOpen(door));
    EXPECT_EQ(door->m_dwFlags & CGameDoor::FLAG_LOCKED, 0u);
    // The party's key has to go before the second door is tried, or that door could open through
    // the member and say nothing about the stranger's own key.
    delete member->m_equipment.m_items[18];
    member->m_equipment.m_items[18] = nullptr;
    Give(stranger, 20, "KEY01");
    CGameDoor* second = Door(CGameDoor::FLAG_LOCKED, "KEY01");
    second->ToggleDoor(Selector(stranger), 0);
    EXPECT_TRUE(IsOpen(second));
}

TEST_F(Doors, AConsumableKeyLosesAUseOnEveryToggle) {
    ServeItem("KEY02");
    CGameSprite* member = MakeCreature(CPoint(300, 300));
    JoinParty(member);
    Give(member, 18, "KEY02", 3);
    // The door uses its key without being locked, so a charge is due for the toggle itself and not
    // for unlocking.
    CGameDoor* door = Door(CGameDoor::FLAG_USES_KEY, "KEY02");
    door->ToggleDoor(Selector(member), 0); // opens, not locked
    door->ToggleDoor(Selector(member), 0); // closes
    // A toggle just queues the charge; the item changes when Pump delivers the messages. Of 3
    // uses, two toggles leave 1, and the third toggle empties the slot.
    EXPECT_EQ(Queued<CMessageUseItemCharges>().size(), 2u);
    Pump();
    ASSERT_NE(member->m_equipment.m_items[18], nullptr);
    EXPECT_EQ(member->m_equipment.m_items[18]->GetUsageCount(0), 1);
    door->ToggleDoor(Selector(member), 0);
    Pump();
    EXPECT_EQ(member->m_equipment.m_items[18], nullptr) << "the last use takes the key";

    // Outside the party, the opener's own key pays.
    CGameSprite* stranger = MakeCreature(CPoint(320, 300));
    Give(stranger, 21, "KEY02", 5);
    // The member's key is used up by now, so the charge must go to the stranger. Pump has emptied
    // the queue, which makes this the single message found.
    door->ToggleDoor(Selector(stranger), 0);
    const std::vector<CMessageUseItemCharges*> charged = Queued<CMessageUseItemCharges>();
    ASSERT_EQ(charged.size(), 1u);
    EXPECT_EQ(charged[0]->m_targetId, stranger->m_id);
    EXPECT_EQ(charged[0]->m_slot, 21);
}

TEST_F(Doors, AnOccupiedDoorwayKeepsTheDoorOpenUnlessItClosesOverOccupants) {
    for (const uint32_t extra : {0u, CGameDoor::FLAG_CLOSES_OVER_OCCUPANTS}) {
        CGameDoor* door = Door(CGameDoor::FLAG_OPEN | extra);
        // Cell (5, 2) is one of the two closed cells, so the door would shut onto this occupant.
        // It has to be there before the toggle, which looks for occupants even though it is
        // forced.
        m_area->m_searchBitmap.AddObject(CPoint(5, 2), 0, 1, 0);
        door->ToggleDoor(CAIObjectType::NOONE, 1);
        EXPECT_EQ(IsOpen(door), extra == 0) << extra;
        // Both rounds share one area. The occupant and the door are taken away here so that the
        // second round starts with free cells.
        m_area->m_searchBitmap.RemoveObject(CPoint(5, 2), 0, 1, 0);
        door->RemoveFromArea();
    }
}

TEST_F(Doors, ATrappedDoorRaisesItsTriggerOnceUnlessTheTrapResets) {
    for (const uint32_t reset : {0u, CGameDoor::FLAG_RESET_TRAP}) {
        CAreaFileDoorObject record = Record(reset);
        // Without the reset flag the first toggle uses the trap up: m_activated falls to 0 and
        // closing raises no trigger. With the flag it stays 1, and closing raises CLOSED.
        record.m_trapped = 1;
        CGameDoor* door = Door(record);
        DropMessages();
        door->ToggleDoor(CAIObjectType::NOONE, 1);
        EXPECT_EQ(TriggersOn(door->m_id), std::vector<int16_t>{CAITrigger::OPENED}) << reset;
        EXPECT_EQ(door->m_trap.m_activated, reset != 0 ? 1 : 0);
        DropMessages();
        door->ToggleDoor(CAIObjectType::NOONE, 1);
        EXPECT_EQ(TriggersOn(door->m_id),
                  reset != 0 ? std::vector<int16_t>{CAITrigger::CLOSED} : std::vector<int16_t>{});
        DropMessages();
        door->RemoveFromArea();
    }
}

TEST_F(Doors, StatusFromTheControllingMachineSwitchesTheStateWithoutChecks) {
    CGameDoor* door = Door(CGameDoor::FLAG_LOCKED);
    // The occupant stands on the open cell, so opening is checked against a taken cell as well as
    // against the lock.
    m_area->m_searchBitmap.AddObject(CPoint(2, 2), 0, 1, 0);
    // The flag word replaces the old one instead of being merged, which is why the lock is gone
    // afterwards although nobody used a key.
    door->OnDoorStatusUpdate(1, CGameDoor::FLAG_OPEN | 0x8, 1, 1);
    EXPECT_TRUE(IsOpen(door));
    EXPECT_EQ(door->m_dwFlags, CGameDoor::FLAG_OPEN | 0x8u) << "the whole word is taken";
    EXPECT_EQ(door->m_trap.m_activated, 1);
    EXPECT_EQ(door->m_trap.m_detected, 1);
    EXPECT_EQ(Mark(4, 2), 0x00);
    // Closing onto the creature in the doorway is no question here either.
    door->OnDoorStatusUpdate(0, 0, 0, 0);
    EXPECT_FALSE(IsOpen(door));
    // The flag word is now 0, with no see-through bit, so the closed cells get 0x80 and not 0x01.
    EXPECT_EQ(Mark(4, 2), 0x80);
}

TEST_F(Doors, AClosedDoorSwitchesItsTravelRegionOff) {
    CAreaFileTriggerObject regionRecord{};
    regionRecord.m_type = CGameTrigger::TYPE_TRAVEL;
    CAreaFileCodec::WriteName(CString("Tran0102"), regionRecord.m_scriptName);
    CGameTrigger* region = new CGameTrigger(m_area, &regionRecord, nullptr, 0);
    CAreaFileDoorObject record = Record(CGameDoor::FLAG_OPEN);
    // The door writes the region's name in lower case and the region has a capital T; the two must
    // still find each other, so the match ignores case.
    CAreaFileCodec::WriteName(CString("tran0102"), record.m_travelTrigger);
    CGameDoor* door = Door(record);
    door->ToggleDoor(CAIObjectType::NOONE, 1);
    EXPECT_EQ(region->m_dwFlags, CGameTrigger::FLAG_DOOR_CLOSED);
    EXPECT_TRUE(region->IsSwitchedOff());
    door->ToggleDoor(CAIObjectType::NOONE, 1);
    // Opening the door takes the closed bit off again, leaving the region's flags as they were
    // built.
    EXPECT_EQ(region->m_dwFlags, 0u);
}

TEST_F(Doors, DoorsPlayTheirOwnOrTheDefaultSounds) {
    for (const char* name : {"AMB_D03A", "AMB_D03B", "AMB_D04A", "AMB_D04B", "CUSTOM"})
        Serve(name, 4, "RIFF");
    struct Case {
        uint32_t flags;
        const char* openSound;
        const char* opened;
        const char* closed;
    };
    // The opening and closing sounds are chosen separately: in the last case the door has its own
    // opening sound and still falls back to the default for closing. The secret flag selects the
    // other default pair.
    const Case cases[] = {
        {0, "", "AMB_D03A", "AMB_D03B"},
        {CGameDoor::FLAG_SECRET, "", "AMB_D04A", "AMB_D04B"},
        {0, "CUSTOM", "CUSTOM", "AMB_D03B"},
    };
    for (const Case& c : cases) {
        CAreaFileDoorObject record = Record(c.flags);
        CResRef(c.openSound).GetResRef(record.m_openSound);
        CGameDoor* door = Door(record);
        door->ToggleDoor(CAIObjectType::NOONE, 1);
        EXPECT_EQ(door->m_sound.GetResRef(), CResRef(c.opened));
        // Opening and closing share m_sound, so the opening sound is stopped before the next
        // toggle sets the closing one.
        door->m_sound.Stop();
        door->ToggleDoor(CAIObjectType::NOONE, 1);
        EXPECT_EQ(door->m_sound.GetResRef(), CResRef(c.closed));
        door->RemoveFromArea();
    }
    // The values agree with 99 less the whole part of 99 * d^2 / 1280^2, where d^2 = dx^2 + 16
    // dy^2 / 9. At dx 800 that part is 38, leaving 61; dy 120 weighs as much as dx 160. From 1280
    // outwards the result stays at 0.
    struct Priority {
        int dx, dy, priority;
    } priorities[] = {{0, 0, 99}, {160, 0, 98}, {0, 120, 98}, {800, 0, 61}, {1280, 0, 0}, {-2000, 3000, 0}};
    for (const Priority& p : priorities)
        EXPECT_EQ(CGameDoor::DoorSoundPriority(p.dx, p.dy), p.priority) << p.dx << "," << p.dy;
}

TEST_F(Doors, TheApproachPointIsTheNearerOneAndTheSecondOnATie) {
    CGameDoor* door = Door(0);
    door->m_ptWalkToUse[0] = CPoint(100, 100);
    door->m_ptWalkToUse[1] = CPoint(200, 100);
    struct Case {
        CPoint from;
        int expected;
    } cases[] = {
        {CPoint(110, 100), 0},
        {CPoint(150, 100), 1}, // equally far
        {CPoint(190, 100), 1},
        // dx^2 + 16 dy^2 / 9: 40^2 + 6400 = 8000 to the first, 60^2 + 6400 = 10000 to the second.
        {CPoint(140, 40), 0},
        {CPoint(160, 130), 1}, // 3600 + 1600 against 1600 + 1600
    };
    // Compares addresses, because GetMoveDest returns a reference to one of the door's two stored
    // points and the test asks which one was picked.
    for (const Case& c : cases)
        EXPECT_EQ(&door->GetMoveDest(c.from), &door->m_ptWalkToUse[c.expected]) << c.from.x << "," << c.from.y;
}

TEST_F(Doors, EachUpdateDrawsAUseRollAndHighlightsExpireOnlyByOption) {
    CGameDoor* door = Door(0);
    srand(77);
    std::vector<int> expected;
    // Scales a 15-bit draw to 0..99: 0x4000 * 25 >> 13 is 50, and the largest draw, 0x7FFF, gives
    // 99.
    for (int i = 0; i < 20; ++i)
        expected.push_back(((rand() & 0x7FFF) * 25) >> 13);
    for (int i = 0; i < 20; ++i) {
        // Seeds again and skips i draws, so each update meets the i-th value however many draws
        // the previous update made. The use roll must therefore be the first draw in AIUpdate.
        srand(77);
        for (int j = 0; j < i; ++j)
            rand();
        door->AIUpdate();
        EXPECT_EQ(door->m_useRoll, expected[i]);
        EXPECT_LE(door->m_useRoll, 99);
    }

    door->SetDrawPoly(5);
    door->AIUpdate();
    EXPECT_EQ(door->m_drawPoly, 5) << "highlights last while the option is off";
    door->CompressTime(100);
    EXPECT_EQ(door->m_drawPoly, 5);
    m_game->m_options.m_bExpireTrapHighlights = 1;
    door->AIUpdate();
    EXPECT_EQ(door->m_drawPoly, 4);
    // Compressed time takes its whole amount off at once: 4 - 3 leaves 1. The next call asks for
    // 10 and stops at 0 instead of going negative.
    door->CompressTime(3);
    EXPECT_EQ(door->m_drawPoly, 1);
    door->CompressTime(10);
    EXPECT_EQ(door->m_drawPoly, 0);
}

TEST_F(Doors, TheDebugDumpPrintsAtMost32CharactersOfANameAndOnlyWhenAsked) {
    CGameDoor* door = Door(CGameDoor::FLAG_LOCKED | CGameDoor::FLAG_RESET_TRAP, "KEY01");
    // The name has 36 characters: 26 letters and 10 digits. At 32 the dump keeps the letters and
    // the digits 0 to 5.
    door->m_travelTrigger = CString("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    door->m_lockDifficulty = 55;
    const std::vector<CString> lines = door->DebugDumpLines(CString("caption"));
    // Must stop the test when it fails, since the checks below index into lines.
    ASSERT_GE(lines.size(), 14u);
    EXPECT_STREQ(lines[0], "DEBUG DUMP: CGameDoor: Name: Door One Trigger: ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_STREQ(lines[1], "caption");
    EXPECT_STREQ(lines[2], "Current Area: AR0100");
    EXPECT_STREQ(lines[4], "Locked: TRUE\n");
    EXPECT_STREQ(lines[5], "Lock Difficulty: 55%\n");
    EXPECT_STREQ(lines[6], "Key Type: KEY01");
    EXPECT_STREQ(lines[9], "Reset Trap: TRUE");

    StartMessageLog(*m_game);
    door->DebugDump(CString("caption"), 0);
    EXPECT_TRUE(MessageLogLines().empty());
    door->DebugDump(CString("caption"), 1);
    EXPECT_EQ(MessageLogLines().size(), lines.size());
}

TEST_F(Doors, AToggledDoorIsWrittenBackWithItsNewState) {
    CGameDoor* door = Door(CGameDoor::FLAG_LOCKED);
    door->ToggleDoor(CAIObjectType::NOONE, 1);
    SAreaFileDoorWrapper written;
    door->Marshal(&written);
    EXPECT_EQ(written.m_record.m_flags, CGameDoor::FLAG_LOCKED | CGameDoor::FLAG_OPEN);
    // The arrays are wrapped in vectors to compare their elements; comparing them directly would
    // compare addresses.
    EXPECT_EQ(std::vector<uint16_t>(written.m_record.m_closedBox, written.m_record.m_closedBox + 4),
              std::vector<uint16_t>(CLOSED_BOX, CLOSED_BOX + 4));
    // The door is open now, yet its closed cells are written too, so saving keeps the geometry of
    // both states.
    EXPECT_EQ(written.m_closedCells.size(), 2u);
    EXPECT_EQ(written.m_openOutline.size(), 4u);
}
