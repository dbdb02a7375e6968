/*
 * Runs script actions that deal in places: 303 to 305 store a resurrection point as a variable,
 * while MOVEGLOBAL, 291 and 234 send a creature elsewhere. Execute carries out one action for an
 * issuer, Queued shows the messages it left and Pump runs them. A stored point is in its table as
 * soon as Execute returns, with a message queued besides; a moved creature changes place when its
 * message runs. DropMessages between cases keeps the queued messages from adding up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ActionTest.h"
#include "LogCapture.h"
#include "area/cgamedoor.h"
#include "game/cvariablehash.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

class LocationActions : public CActionTest {
  protected:
    static CAIAction At(int16_t id, int32_t target, int32_t int1, CPoint point, const char* string1) {
        CAIAction action = Action(id, target, int1);
        action.m_point = point;
        action.m_string1 = string1;
        return action;
    }
    // A second loaded area in slot 1.
    CGameArea* SecondArea() {
        // The index given to the constructor and the slot in m_gameAreas agree. Until a test calls
        // this, AR0200 is an area that is not loaded.
        CGameArea* area = new CGameArea(1);
        area->m_resRef = "AR0200";
        area->m_bAreaLoaded = 1;
        m_game->m_gameAreas[1] = area;
        return area;
    }
};

// One point is spread over the fields of a variable: the first integer, 3, ends its name, x goes
// to m_intValue, y to m_dwValue and the string to m_stringValue. The action id picks the table.
TEST_F(LocationActions, ResurrectionPointsGoToTheTableOfTheAction) {
    CGameSprite* creature = MakeCreature(CPoint(10, 10));
    struct Case {
        int16_t id;
        CVariableHash* table;
        const char* scope;
    };
    // The scope is how the queued message names the table to other code: a fixed word for the
    // globals and the locals, the area's own resource name for an area.
    const Case cases[] = {{303, &m_game->m_variables, "GLOBAL"},
                          {304, &m_area->m_variables, "AR0100"},
                          {305, creature->m_localVariables, "LOCALS"}};
    for (const Case& c : cases) {
        DropMessages();
        EXPECT_EQ(Execute(creature, At(c.id, -1, 3, CPoint(120, 340), "Spawn point text that is longer than 32")),
                  CGameAIBase::ACTION_DONE);
        const CVariable* variable = c.table->FindKey("DEATHMATCH_RESURRECT3");
        ASSERT_NE(variable, nullptr) << c.id;
        EXPECT_EQ(variable->m_intValue, 120);
        EXPECT_EQ(variable->m_dwValue, 340);
        // The text has 39 characters and is cut to 32. All 32 are text, so the comparison takes a
        // length instead of reading up to a terminator.
        EXPECT_EQ(std::string(variable->m_stringValue, 32), "Spawn point text that is longer ");
        const std::vector<CMessageSetVariableAll*> sent = Queued<CMessageSetVariableAll>();
        ASSERT_EQ(sent.size(), 1u) << c.id;
        EXPECT_EQ(sent[0]->m_scope, CString(c.scope));
        EXPECT_EQ(sent[0]->m_variable.m_dwValue, 340);
    }
    // Setting again changes the same record.
    Execute(creature, At(303, -1, 3, CPoint(5, 6), "again"));
    EXPECT_EQ(m_game->m_variables.FindKey("DEATHMATCH_RESURRECT3")->m_intValue, 5);
    // The short text must end in a null of its own; remains of the 32 characters stored before
    // would fail this comparison.
    EXPECT_STREQ(m_game->m_variables.FindKey("DEATHMATCH_RESURRECT3")->m_stringValue, "again");
}

TEST_F(LocationActions, ADoorHasNoLocalsForAResurrectionPoint) {
    CGameDoor* door = Make<CGameDoor>(CPoint(100, 100));
    // Having no table to write to is not an error for the action: it reports done and queues
    // nothing.
    EXPECT_EQ(Execute(door, At(305, -1, 1, CPoint(1, 2), "x")), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Queued<CMessageSetVariableAll>().empty());
}

TEST_F(LocationActions, TheRecordMessageCopiesEveryField) {
    CGameSprite* creature = MakeCreature(CPoint(10, 10));
    CVariable variable;
    variable.SetName("POINT");
    variable.m_intValue = 7;
    variable.m_dwValue = 8;
    std::strcpy(variable.m_stringValue, "text");
    // Run is called on a temporary, past the queue, so the result can be read on the next lines
    // without Pump.
    CMessageSetVariableAll("LOCALS", variable, creature->m_id, creature->m_id).Run();
    CMessageSetVariableAll("AR9999", variable, creature->m_id, creature->m_id).Run(); // no such area
    const CVariable* stored = creature->m_localVariables->FindKey("POINT");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_intValue, 7);
    EXPECT_EQ(stored->m_dwValue, 8);
    EXPECT_STREQ(stored->m_stringValue, "text");
}

TEST_F(LocationActions, MoveGlobalSendsTheTargetToTheNamedArea) {
    CGameSprite* issuer = MakeCreature(CPoint(10, 10));
    CGameSprite* target = MakeCreature(CPoint(20, 20));
    // The message moves creatures the session keeps.
    target->m_bGlobal = 1;
    m_game->m_lstGlobalCreatures.AddTail(target->m_id);
    // A target of -1 finds no creature. The count of one message below also shows that this failed
    // call queued none.
    EXPECT_EQ(Execute(issuer, At(CAIAction::MOVEGLOBAL, -1, 0, CPoint(1, 1), "ar0200")), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(Execute(issuer, At(CAIAction::MOVEGLOBAL, target->m_id, 0, CPoint(300, 400), "ar0200")),
              CGameAIBase::ACTION_DONE);
    const std::vector<CMessageMoveGlobal*> moves = Queued<CMessageMoveGlobal>();
    ASSERT_EQ(moves.size(), 1u);
    // The script gave the name in lower case; the message carries it in capitals.
    EXPECT_EQ(moves[0]->m_area, CString("AR0200"));
    EXPECT_EQ(moves[0]->m_targetId, target->m_id);

    // Not loaded: the creature leaves its area and waits for that one. Loaded: it stands there.
    Pump();
    EXPECT_EQ(target->m_pArea, nullptr);
    EXPECT_EQ(target->m_currentArea, CResRef("AR0200"));
    CGameArea* second = SecondArea();
    // The target stands in no area at this point and is still found by its id.
    Execute(issuer, At(CAIAction::MOVEGLOBAL, target->m_id, 0, CPoint(300, 400), "AR0200"));
    Pump();
    EXPECT_EQ(target->m_pArea, second);
    EXPECT_EQ(target->m_pos, CPoint(300, 400));
}

TEST_F(LocationActions, MoveGlobalObjectGoesToTheSecondTargetsPlace) {
    CGameSprite* issuer = MakeCreature(CPoint(10, 10));
    CGameSprite* target = MakeCreature(CPoint(20, 20));
    target->m_bGlobal = 1;
    m_game->m_lstGlobalCreatures.AddTail(target->m_id);
    CGameArea* second = SecondArea();
    CGameAIBase* beacon = Make<CGameAIBase>();
    beacon->AddToArea(second, CPoint(640, 480), 0, CGameObject::LIST_FRONT);
    // 291 takes no area name and no point: both come from the object in m_object2, here the beacon
    // at (640, 480) in the second area.
    CAIAction action = Action(291, target->m_id);
    action.m_object2 = Selector(beacon->m_id);
    EXPECT_EQ(Execute(issuer, action), CGameAIBase::ACTION_DONE);
    Pump();
    EXPECT_EQ(target->m_pArea, second);
    EXPECT_EQ(target->m_pos, CPoint(640, 480));

    struct Case {
        int32_t target;
        int32_t destination;
    };
    CGameAIBase* nowhere = Make<CGameAIBase>();
    // In turn: no creature to move, no destination object, and a destination that stands in no
    // area and so has no place to give.
    const Case failing[] = {{-1, beacon->m_id}, {target->m_id, -1}, {target->m_id, nowhere->m_id}};
    for (const Case& c : failing) {
        CAIAction bad = Action(291, c.target);
        bad.m_object2 = Selector(c.destination);
        EXPECT_EQ(Execute(issuer, bad), CGameAIBase::ACTION_ERROR) << c.target << " " << c.destination;
    }
    // The successful move was pumped above, so an empty queue here means that none of the three
    // failures queued a move.
    EXPECT_TRUE(Queued<CMessageMoveGlobal>().empty());
}

// 234 sends the creature to the first point of the screen's edge that walks straight to the
// destination when the destination is on screen, else to the destination itself.
TEST_F(LocationActions, MoveGlobalObjectOnScreenStepsInFromTheEdgeOfTheView) {
    CGameSprite* issuer = MakeCreature(CPoint(10, 10));
    CGameSprite* target = MakeCreature(CPoint(20, 20));
    CGameAIBase* beacon = Make<CGameAIBase>();
    beacon->AddToArea(m_area, CPoint(400, 300), 0, CGameObject::LIST_FRONT);
    m_area->m_cVantorix.m_rectViewPort = CRect(0, 0, 640, 480);
    struct Case {
        CPoint view;
        std::vector<CPoint> walls; // search-map cells
        CPoint expected;
    };
    // A wall across the map between the view's top edge and the destination leaves the bottom
    // edge point of offset 0 first.
    std::vector<CPoint> across;
    for (int32_t x = 0; x < OPEN_MAP_CELLS; ++x)
        across.push_back(CPoint(x, 15));
    // The view is 640 by 480, so with its corner at (100, 120) the bottom edge lies at 120 + 480 =
    // 600. With its corner at x 1000 it starts to the right of the destination's 400, which is
    // therefore off screen.
    const Case cases[] = {
        {CPoint(0, 0), {}, CPoint(0, 0)},
        {CPoint(100, 120), {}, CPoint(100, 120)},
        {CPoint(100, 120), across, CPoint(100, 600)},
        {CPoint(1000, 0), {}, CPoint(400, 300)}, // off screen
    };
    for (const Case& c : cases) {
        // The search map is built anew for each case, so the wall of the third case is gone in the
        // fourth.
        SetSearchMap(OPEN_MAP_CELLS, OPEN_MAP_CELLS, c.walls);
        m_area->m_cVantorix.m_ptCurrentPosition = c.view;
        CAIAction action = Action(234, target->m_id);
        action.m_object2 = Selector(beacon->m_id);
        // The moves are looked at but not run, so the target starts from the same place in each
        // case.
        DropMessages();
        ASSERT_EQ(Execute(issuer, action), CGameAIBase::ACTION_DONE);
        const auto moves = Queued<CMessageMoveGlobal>();
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0]->m_point, c.expected) << c.view.x << "," << c.view.y;
    }
}
