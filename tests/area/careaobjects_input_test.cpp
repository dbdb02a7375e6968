// Doors and regions under the pointer: whether it is on them, their cursors, and the orders a
// left click gives the selection.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "MessageLogTest.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "WorldTest.h"
#include "area/careafilecodec.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "creature/objcreature.h"
#include "fx/cgametext.h"
#include "net/cmessageai.h"

namespace {

// Puts doors and regions built from area file records under a chosen click point and calls IsOver,
// SetCursor and OnActionButton on them directly, with no mouse input. What an object answers
// depends on shared game state: the selected group, the pick mode and the pending kind, so a test
// sets these before it asks. Cursors are read back from the pointer object, while orders are read
// from the message queue before they are delivered. Messages pile up there, so a test that clicks
// repeatedly must drop or pump them before it counts the orders of the next click.
class PointerOnObjects : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        m_game->m_buttonArray.m_nState = 1; // the bar offers orders
        m_game->m_iconCursor = CGameObject::PENDING_NONE;
    }
    // A closed door over the box (100, 100)-(140, 160) with approach points (90, 170) and
    // (150, 170); no outline, so the box decides.
    CGameDoor* Door(uint32_t flags) {
        // The braces zero the whole record, so whatever is not set below, such as the trap, starts
        // at zero.
        CAreaFileDoorObject record{};
        record.m_flags = flags;
        record.m_cursor = 30;
        // The record holds the last covered coordinates: 139 and 159 become the exclusive edges
        // 140 and 160, which is why a point at x 140 counts as outside.
        const uint16_t box[4] = {100, 100, 139, 159};
        std::memcpy(record.m_openBox, box, sizeof(box));
        // Open and closed states share one box, so a case with FLAG_OPEN differs from the others
        // by its state and not by where the door can be hit.
        std::memcpy(record.m_closedBox, box, sizeof(box));
        const uint16_t walk[4] = {90, 170, 150, 170};
        std::memcpy(record.m_walkPoints, walk, sizeof(walk));
        CGameDoor* door = new CGameDoor(m_area, &record, nullptr, 0);
        m_area->SortLists();
        return door;
    }
    // The default text is -1 as an unsigned value, 0xFFFFFFFF; a test that needs a text to float
    // passes a real string number.
    CGameTrigger* Region(uint16_t type, uint32_t flags = 0, uint32_t text = static_cast<uint32_t>(-1)) {
        CAreaFileTriggerObject record{};
        record.m_type = type;
        record.m_flags = flags;
        record.m_cursor = 28;
        record.m_infoText = text;
        const uint16_t box[4] = {300, 300, 339, 339};
        std::memcpy(record.m_box, box, sizeof(box));
        // The activation point lies well outside the box, so a walk to (500, 520) cannot be
        // mistaken for one to the region or to the clicked point.
        record.m_activationX = 500;
        record.m_activationY = 520;
        CGameTrigger* region = new CGameTrigger(m_area, &record, nullptr, 0);
        m_area->SortLists();
        return region;
    }
    // A selected party member at the point.
    CGameSprite* Member(const CPoint& point) {
        CGameSprite* creature = Make<CGameSprite>(point);
        // The type carries the creature's own id as its instance, so the creature has to exist
        // before its type can be built.
        creature->SetAIType(CAIObjectType(CAIObjectType::EA_PC, 1, 1, 2, 0, 1, 0, creature->m_id), 1, 1);
        // Takes the next free party slot and counts it in one step, without a bounds check. The
        // group entry below is separate: it makes the member selected, and emptying the group
        // later leaves the party itself unchanged.
        m_game->m_characterPortraits[m_game->m_nCharacters++] = creature->m_id;
        m_game->m_group.Add(creature->m_id);
        return creature;
    }
    // Mode and kind belong together, since PICK_TARGET gives different answers for each pending
    // kind. A click that gives an order can end the pick, so call this again before the next
    // targeted click.
    void Pick(int16_t mode, uint8_t kind) {
        m_game->m_gameState = mode;
        m_game->m_iconCursor = kind;
    }
    // The actions the selection was given, in the order the orders were posted.
    std::vector<CAIAction> Orders() {
        // Copies the actions and leaves the messages queued: a second call returns the same
        // orders, and the copies outlive DropMessages.
        std::vector<CAIAction> orders;
        for (CMessageAddAction* message : Queued<CMessageAddAction>())
            orders.push_back(message->m_action);
        return orders;
    }
    // Reduces orders to their ids, so that one comparison checks their number, kind and sequence.
    static std::vector<int16_t> Ids(const std::vector<CAIAction>& actions) {
        std::vector<int16_t> ids;
        for (const CAIAction& action : actions)
            ids.push_back(action.m_actionId);
        return ids;
    }
    int Cursor() const { return m_app->m_pObjectCursor->m_nCurrentCursor; }
};

} // namespace

// With a normal pick only an unfound secret door is missed. With a target pick, attack and
// thieving need a locked door, no pending kind finds nothing, and another kind needs the door
// closed: kind 7 finds flags 0 but not FLAG_OPEN.
TEST_F(PointerOnObjects, ADoorIsUnderThePointerByItsStateAndThePendingAction) {
    Member(CPoint(10, 10));
    const CPoint inside(120, 130);
    struct Case {
        uint32_t flags;
        int16_t mode;
        uint8_t kind;
        bool over;
    } cases[] = {
        {0, CGameObject::PICK_NORMAL, CGameObject::PENDING_NONE, true},
        {CGameDoor::FLAG_SECRET, CGameObject::PICK_NORMAL, CGameObject::PENDING_NONE, false},
        {CGameDoor::FLAG_SECRET | CGameDoor::FLAG_FOUND, CGameObject::PICK_NORMAL, CGameObject::PENDING_NONE, true},
        {0, CGameObject::PICK_TARGET, CGameObject::PENDING_ATTACK, false}, // an unlocked door is no target
        {CGameDoor::FLAG_LOCKED, CGameObject::PICK_TARGET, CGameObject::PENDING_ATTACK, true},
        {CGameDoor::FLAG_LOCKED, CGameObject::PICK_TARGET, CGameObject::PENDING_THIEVING, true},
        {0, CGameObject::PICK_TARGET, CGameObject::PENDING_THIEVING, false},
        {CGameDoor::FLAG_LOCKED, CGameObject::PICK_TARGET, CGameObject::PENDING_NONE, false},
        {0, CGameObject::PICK_TARGET, 7, true}, // any other pending kind
        {CGameDoor::FLAG_OPEN, CGameObject::PICK_TARGET, 7, false},
        {CGameDoor::FLAG_OPEN, CGameObject::PICK_NORMAL, CGameObject::PENDING_NONE, true},
    };
    for (const Case& c : cases) {
        Pick(c.mode, c.kind);
        CGameDoor* door = Door(c.flags);
        // The kind is a uint8_t, which a stream would print as a character, hence the int.
        EXPECT_EQ(door->IsOver(inside), c.over) << c.flags << " " << c.mode << " " << int(c.kind);
        EXPECT_FALSE(door->IsOver(CPoint(140, 130))) << "right edge is outside";
        // Each row builds its door over the same box, so the previous one leaves the area first.
        door->RemoveFromArea();
    }
    // Without a party leader in the selection nothing is under the pointer.
    m_game->m_group.RemoveAll();
    // The same door and pick as in the first row, so the empty group alone accounts for the
    // different answer.
    Pick(CGameObject::PICK_NORMAL, CGameObject::PENDING_NONE);
    EXPECT_FALSE(Door(0)->IsOver(inside));
}

TEST_F(PointerOnObjects, DoorCursorsFollowThePickState) {
    Member(CPoint(10, 10));
    CGameDoor* locked = Door(CGameDoor::FLAG_LOCKED);
    CGameDoor* trapped = Door(0);
    // A trap has to be both active and detected to change the thief's cursor; this door is not
    // even locked, yet shows 38 instead of the lock's 26.
    trapped->m_trap.m_activated = 1;
    trapped->m_trap.m_detected = 1;
    struct Case {
        CGameDoor* door;
        int16_t mode;
        uint8_t kind;
        int cursor;
    } cases[] = {
        {locked, CGameObject::PICK_NORMAL, CGameObject::PENDING_NONE, 30},
        {locked, CGameObject::PICK_TARGET, CGameObject::PENDING_ATTACK, 12},
        {locked, CGameObject::PICK_TARGET, CGameObject::PENDING_MAGIC, 20},
        {locked, CGameObject::PICK_TARGET, CGameObject::PENDING_THIEVING, 26},
        {trapped, CGameObject::PICK_TARGET, CGameObject::PENDING_THIEVING, 38},
    };
    for (const Case& c : cases) {
        Pick(c.mode, c.kind);
        c.door->SetCursor(0);
        EXPECT_EQ(Cursor(), c.cursor) << c.mode << " " << int(c.kind);
    }
    m_game->m_group.RemoveAll();
    Pick(CGameObject::PICK_NORMAL, CGameObject::PENDING_NONE);
    // The loop ended on cursor 38, so reading 0 proves that this call changed it.
    locked->SetCursor(0);
    EXPECT_EQ(Cursor(), 0) << "nobody to order";
}

TEST_F(PointerOnObjects, AClickOnADoorUsesItFromNearAndWalksThereFromFar) {
    CGameDoor* door = Door(0);
    // No selection: no trigger, no order.
    door->OnActionButton(CPoint(120, 130));
    EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 0);

    CGameSprite* member = Member(CPoint(100, 175)); // 10 from the first approach point
    door->OnActionButton(CPoint(120, 130));
    std::vector<CAIAction> orders = Orders();
    // The assertion stops the test if the list is empty, before the first order is indexed.
    ASSERT_EQ(Ids(orders), std::vector<int16_t>{CAIAction::USEDOOR});
    EXPECT_EQ(orders[0].m_int1, door->m_id);
    ASSERT_EQ(Queued<CMessageSetTrigger>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetTrigger>()[0]->m_trigger.m_triggerId, CAITrigger::CLICKED);
    DropMessages();

    // From x 400 the second approach point is 250 away across and the first 310, so the walk must
    // go to (150, 170).
    member->m_pos = CPoint(400, 175); // far, nearer to the second point
    door->OnActionButton(CPoint(120, 130));
    orders = Orders();
    ASSERT_EQ(Ids(orders), (std::vector<int16_t>{CAIAction::USEDOOR, CAIAction::MOVETOPOINT}));
    EXPECT_EQ(orders[1].m_point, CPoint(150, 170));
    DropMessages();
    Pump();
}

TEST_F(PointerOnObjects, WithAnAttackReadiedALockedDoorIsBashedAndAnUnlockedOneIsGround) {
    Member(CPoint(10, 10));
    CGameDoor* unlocked = Door(0);
    Pick(CGameObject::PICK_TARGET, CGameObject::PENDING_ATTACK);
    unlocked->OnActionButton(CPoint(120, 130));
    EXPECT_TRUE(Orders().empty());
    EXPECT_EQ(m_game->m_gameState, CGameObject::PICK_TARGET) << "the base handler keeps the pick going";
    DropMessages();

    // No new Pick is needed: the click on the unlocked door left the attack pending, and this
    // click uses it up.
    CGameDoor* locked = Door(CGameDoor::FLAG_LOCKED);
    // An arbitrary active button, set so that the reset to BUTTON_NONE can be seen.
    m_game->m_buttonArray.m_nActiveType = 3;
    locked->OnActionButton(CPoint(120, 130));
    const std::vector<CAIAction> orders = Orders();
    ASSERT_EQ(Ids(orders), std::vector<int16_t>{CAIAction::BASHDOOR});
    // A bash names the door as the action's object, whereas USEDOOR carries its id in the first
    // integer.
    EXPECT_EQ(orders[0].m_object.m_instance, locked->m_id);
    EXPECT_EQ(m_game->m_gameState, CGameObject::PICK_NORMAL);
    EXPECT_EQ(m_game->m_buttonArray.m_nActiveType, CVanButtonArray::BUTTON_NONE);
    DropMessages();

    // A thief disarms a detected trap before picking the lock.
    locked->m_trap.m_activated = 1;
    locked->m_trap.m_detected = 1;
    Pick(CGameObject::PICK_TARGET, CGameObject::PENDING_THIEVING);
    locked->OnActionButton(CPoint(120, 130));
    EXPECT_EQ(Ids(Orders()), std::vector<int16_t>{CAIAction::REMOVETRAPS});
    DropMessages();
    // Only the active bit is cleared. The trap stays marked as detected, which alone no longer
    // puts disarming before the lock.
    locked->m_trap.m_activated = 0;
    Pick(CGameObject::PICK_TARGET, CGameObject::PENDING_THIEVING);
    locked->OnActionButton(CPoint(120, 130));
    EXPECT_EQ(Ids(Orders()), std::vector<int16_t>{CAIAction::PICKLOCK});
    DropMessages();
}

TEST_F(PointerOnObjects, ATravelRegionClickOrdersTheLeaveThenTheWalk) {
    CGameSprite* member = Member(CPoint(10, 10));
    CGameTrigger* travel = Region(CGameTrigger::TYPE_TRAVEL);
    travel->OnActionButton(CPoint(320, 320));
    const std::vector<CAIAction> orders = Orders();
    ASSERT_EQ(Ids(orders), (std::vector<int16_t>{CAIAction::LEAVEAREANAME, CAIAction::MOVETOPOINT}));
    EXPECT_EQ(orders[0].m_int1, travel->m_id);
    EXPECT_EQ(orders[1].m_point, travel->m_pos);
    // The click itself marks the member with the region's id, before any message is delivered.
    EXPECT_EQ(member->m_groupTriggerId, travel->m_id);
    // Delivered rather than dropped, because the check is on the creature's own action queue. If
    // the second click added to it, the count would be 4 instead of 2.
    Pump();
    EXPECT_EQ(QueuedIds(member).size(), 2u);
    // A second click replaces both.
    travel->OnActionButton(CPoint(320, 320));
    Pump();
    EXPECT_EQ(QueuedIds(member).size(), 2u);
}

TEST_F(PointerOnObjects, AnInfoRegionKeepsOneFloatingTextUntilTimeIsCompressed) {
    Member(CPoint(10, 10));
    m_game->m_options.m_bDuplicateFloatingText = 1;
    StartMessageLog(*m_game);
    CTlkWriter tlk;
    // Five empty entries take numbers 0 to 4, so the sign gets number 5, the one given to the
    // region below.
    for (int entry = 0; entry < 5; ++entry)
        tlk.AddText("");
    tlk.AddText("A sign"); // string 5
    CTestTree tree;
    const auto path = tree.WriteFile("dialog.tlk", tlk.Build());
    ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
    // With this flag the walk goes to the activation point; the travel region above, without it,
    // sends the member to its own position.
    CGameTrigger* info = Region(CGameTrigger::TYPE_INFO, CGameTrigger::FLAG_ACTIVATION_POINT, 5);
    info->OnActionButton(CPoint(320, 320));
    const int32_t first = info->m_textId;
    ASSERT_NE(first, -1);
    CGameObject* text = nullptr;
    ASSERT_EQ(CGameObjectArray::GetShare(first, &text), CGameObjectArray::SUCCESS);
    EXPECT_EQ(text->GetObjectType(), CGameObject::TYPE_TEMPORAL);
    EXPECT_EQ(Ids(Orders()), (std::vector<int16_t>{329, CAIAction::MOVETOPOINT}));
    EXPECT_EQ(Orders()[1].m_point, CPoint(500, 520)) << "the walk goes to the activation point";
    EXPECT_EQ(MessageLogLines(), std::vector<std::string>{"A sign"}) << "the text is duplicated into the log";

    info->OnActionButton(CPoint(320, 320));
    // While the first text is still up, another click creates no second one, so the id stays the
    // same.
    EXPECT_EQ(info->m_textId, first);
    info->CompressTime(15);
    info->OnActionButton(CPoint(320, 320));
    EXPECT_NE(info->m_textId, first);
}

TEST_F(PointerOnObjects, RegionsAnswerThePointerByKindAndNotWhenSwitchedOff) {
    Member(CPoint(10, 10));
    CGameTrigger* info = Region(CGameTrigger::TYPE_INFO);
    CGameTrigger* trap = Region(CGameTrigger::TYPE_PROXIMITY);
    trap->m_trap.m_activated = 1;
    trap->m_trap.m_detected = 1;
    const CPoint inside(320, 320);
    EXPECT_TRUE(info->IsOver(inside));
    EXPECT_FALSE(trap->IsOver(inside)) << "a trap is no target without a thief";
    info->SetCursor(0);
    EXPECT_EQ(Cursor(), 28);
    Pick(CGameObject::PICK_TARGET, CGameObject::PENDING_THIEVING);
    // The trap is unchanged since it was refused above; only the pick differs.
    EXPECT_TRUE(trap->IsOver(inside));
    trap->SetCursor(0);
    EXPECT_EQ(Cursor(), 38);
    trap->OnActionButton(inside);
    EXPECT_EQ(Ids(Orders()), std::vector<int16_t>{CAIAction::REMOVETRAPS});
    DropMessages();

    Pick(CGameObject::PICK_NORMAL, CGameObject::PENDING_NONE);
    // Replaces all the flags at once, which loses nothing here because the region was built with
    // none.
    info->m_dwFlags = CGameTrigger::FLAG_DOOR_CLOSED;
    EXPECT_FALSE(info->IsOver(inside));
    info->SetCursor(0);
    EXPECT_EQ(Cursor(), 4) << "switched off, the ground's walk cursor";
}
