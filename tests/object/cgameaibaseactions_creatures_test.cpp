/*
 * Runs the script actions that create creatures and checks where the creature stands, what it
 * looks like, when it leaves, and which visual effects and messages go with it. Creatures come
 * from files written by the fixture and are found again by script name through the area's table of
 * named creatures. As cases share one script name, a loop removes its creature and sorts the
 * area's lists before the next case, or the lookup could return the earlier one. The second
 * fixture adds effect files and an open session, so that the messages to other machines can be
 * read.
 */
#include "ActionTest.h"
#include "CreatureWriter.h"
#include "ImageWriters.h"
#include "VisualEffectWriter.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "fx/cvisualeffect.h"
#include "game/cvariablehash.h"
#include "net/cmessagelooks.h"
#include "net/cmessagevef.h"
#include "rules/cruletables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int CREATURE_RESOURCE_TYPE = 1009;
constexpr int BITMAP_RESOURCE_TYPE = 1;
// The default terrain table of scriptable objects makes terrain 0 impassable and 1 open.
constexpr uint32_t WALL = 0;
constexpr uint32_t OPEN = 1;

class CreatureCreation : public CActionTest {
  protected:
    void SetUp() override {
        CActionTest::SetUp();
        ServeCreature("GOBLIN", "GOBLIN1");
    }
    // The script name is copied without its terminating zero and without a length check, so it has
    // to be shorter than the header's field. It is also the key that Named looks for.
    static void ServeCreature(const char* name, const char* scriptName, uint32_t state = 0) {
        CCreatureWriter writer;
        std::memcpy(writer.m_header.m_identity.m_scriptName, scriptName, std::strlen(scriptName));
        writer.m_header.m_stats.m_generalState = state;
        writer.m_header.m_stats.m_hitPoints = 10;
        writer.m_header.m_stats.m_animationType = 0x6000;
        const std::vector<uint8_t> bytes = writer.Build();
        Serve(name, CREATURE_RESOURCE_TYPE,
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // A search map of width x height cells, open but for the listed wall cells.
    void MapWithWalls(int32_t width, int32_t height, const std::vector<CPoint>& walls) {
        CBmpImage image;
        image.width = width;
        image.height = height;
        image.bits = 4;
        // A pixel's value is the terrain number itself, so the colours do not matter and can all
        // be the same.
        image.palette = CPaletteColours(16, 0);
        image.pixels.assign(static_cast<size_t>(width * height), OPEN);
        // Rows follow one another, so cell (2, 1) of a map 10 wide is pixel 12. The cells have to
        // lie inside the map, as the index is not checked.
        for (const CPoint& wall : walls)
            image.pixels[static_cast<size_t>(wall.y * width + wall.x)] = WALL;
        const CImageBytes bytes = CBmpWriter::Build(image);
        Serve("AR0100SR", BITMAP_RESOURCE_TYPE,
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // The map is loaded by name, so the bitmap has to be served before this call.
        m_area->m_searchBitmap.Init(m_area, "AR0100SR");
    }
    // Most actions take the creature's name in the first string; 246 has a variable there and gets
    // the creature in the second.
    static CAIAction Create(int16_t id, const CPoint& point, const char* name = "GOBLIN", int32_t target = -1) {
        CAIAction action = Action(id, target);
        action.m_string1 = name;
        action.m_point = point;
        return action;
    }
    // The creature the area holds under that script name; null when none.
    CGameSprite* Named(const char* scriptName) {
        // The lists are sorted first so that a creature made a moment ago is already entered under
        // its name.
        m_area->SortLists();
        CVariable* entry = m_area->m_namedCreatures.FindKey(scriptName);
        return entry != nullptr ? CGameSprite::FindByHandle(entry->m_intValue) : nullptr;
    }
};

TEST_F(CreatureCreation, ACreatureStandsOnTheTopLeftCornerOfItsCell) {
    CRemovalRecorder* actor = Make<CRemovalRecorder>(CPoint(300, 240));
    struct Case {
        CPoint requested;
        CPoint placed;
    };
    // Cells are 16 by 12, so (35, 25) lies in cell (2, 2) with its corner at (32, 24). The point
    // (-1, -1) stands for the actor's own place, (300, 240), whose corner is (288, 240). A single
    // -1 has no such meaning: (-1, 5) ends up in cell (0, 0).
    const Case cases[] = {{{35, 25}, {32, 24}}, {{-1, -1}, {288, 240}}, {{-1, 5}, {0, 0}}, {{16, 12}, {16, 12}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.requested.x << "," << c.requested.y);
        ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(actor, Create(CAIAction::CREATECREATURE, c.requested)));
        CGameSprite* creature = Named("GOBLIN1");
        ASSERT_NE(nullptr, creature);
        EXPECT_EQ(c.placed, creature->m_pos);
        EXPECT_EQ(m_area, creature->m_pArea);
        EXPECT_EQ(CResRef("GOBLIN"), creature->m_resRef);
        // Without the removal and the sorting, the next case could find this creature under the
        // same script name.
        creature->RemoveFromArea();
        m_area->SortLists();
    }
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Execute(actor, Create(CAIAction::CREATECREATURE, CPoint(5, 5), "NOSUCH")));
}

TEST_F(CreatureCreation, TheCellIsCheckedByTheActionsOwnRule) {
    // Cell (2, 2) and the cells around it but (3, 1) are walls.
    MapWithWalls(10, 10, {CPoint(2, 2), CPoint(1, 1), CPoint(2, 1), CPoint(1, 2), CPoint(1, 3), CPoint(2, 3)});
    CRemovalRecorder* actor = Make<CRemovalRecorder>(CPoint(100, 100));
    struct Case {
        int16_t id;
        uint8_t closedDoor; // a sight-blocking door mark on cell (2, 2)
        CPoint placed;
    };
    // The creation point leaves a wall for the nearest open cell; 228 asks only whether
    // something stands on the cell (a closed door does), 323 asks nothing.
    const Case cases[] = {
        {CAIAction::CREATECREATURE, 0, {48, 12}},
        {228, 0, {32, 24}},
        {228, 0x80, {48, 12}},
        {323, 0x80, {32, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << int(c.closedDoor));
        // The index is row times width plus column, here 22. The mark stays on the map, so each
        // case writes its own value, zero included.
        m_area->m_searchBitmap.m_pDynamic[2 * 10 + 2] = c.closedDoor;
        // The requested point (35, 25) lies in cell (2, 2). A creature left on it stands at (32,
        // 24); one that moved to cell (3, 1) stands at (48, 12).
        ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(actor, Create(c.id, CPoint(35, 25))));
        CGameSprite* creature = Named("GOBLIN1");
        ASSERT_NE(nullptr, creature);
        EXPECT_EQ(c.placed, creature->m_pos);
        creature->RemoveFromArea();
        m_area->SortLists();
    }
}

TEST_F(CreatureCreation, APointFromAVariableOrNone) {
    CRemovalRecorder* actor = Make<CRemovalRecorder>(CPoint(100, 100));
    CVariable spot{};
    std::strcpy(spot.m_name, "SPOT");
    // The high half is x and the low half y: (500, 400), which lies in the cell with its corner at
    // (496, 396).
    spot.m_intValue = 500 * 65536 + 400;
    m_game->m_variables.AddKey(spot);
    struct Case {
        const char* variable;
        CPoint placed;
    };
    // An unknown variable reads as 0, which is the point (0, 0); the creature is still made there.
    for (const Case& c : {Case{"GLOBALSPOT", {496, 396}}, Case{"GLOBALNONE", {0, 0}}}) {
        SCOPED_TRACE(c.variable);
        // The variable takes the first string, so the creature's name moves to the second.
        CAIAction action = Create(246, CPoint(0, 0), c.variable);
        action.m_string2 = "GOBLIN";
        ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(actor, action));
        CGameSprite* creature = Named("GOBLIN1");
        ASSERT_NE(nullptr, creature);
        EXPECT_EQ(c.placed, creature->m_pos);
        creature->RemoveFromArea();
        m_area->SortLists();
    }
}

TEST_F(CreatureCreation, AnAmbushContainersCreaturesLeaveAfterSixRests) {
    struct Case {
        const char* script;
        bool expires;
    };
    // ACT followed by two digits marks the container, in upper or lower case; a letter in place of
    // a digit does not, nor does an empty name.
    for (const Case& c : {Case{"ACT07", true}, Case{"ACTX7", false}, Case{"act12", true}, Case{"", false}}) {
        SCOPED_TRACE(c.script);
        CGameContainer* chest = Make<CGameContainer>(CPoint(100, 100));
        chest->m_scriptRes = c.script;
        // The chest runs the action itself, since it is the script of the creating object that
        // decides.
        ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(chest, Create(CAIAction::CREATECREATURE, CPoint(200, 200))));
        CGameSprite* creature = Named("GOBLIN1");
        ASSERT_NE(nullptr, creature);
        // The removal time is an absolute game time, and 0xFFFFFFFF stands for a creature that
        // stays.
        const uint32_t expected =
            c.expires ? m_game->m_worldTimer.m_gameTime + 6 * static_cast<uint32_t>(CRuleTables::TIME_RESTING)
                      : 0xFFFFFFFF;
        EXPECT_EQ(expected, creature->m_removalTime);
        creature->RemoveFromArea();
        m_area->SortLists();
    }
}

TEST_F(CreatureCreation, TheEdgeSearchRunsOnEveryTwentiethRun) {
    CRemovalRecorder* actor = Make<CRemovalRecorder>(CPoint(100, 100));
    // The unknown creature name serves as a probe: a run that really tries to create ends in an
    // error, and one that only waits returns ACTION_NORMAL. So no creature has to be cleared away
    // between the runs.
    actor->SetCurrAction(Create(238, CPoint(0, 0), "NOSUCH"));
    for (int16_t run : {1, 7, 19, 21, 39}) {
        actor->m_actionTickCount = run;
        EXPECT_EQ(CGameAIBase::ACTION_NORMAL, actor->ExecuteAction()) << run;
    }
    // Zero counts as well, so the first run already searches.
    for (int16_t run : {0, 20, 40}) {
        actor->m_actionTickCount = run;
        EXPECT_EQ(CGameAIBase::ACTION_ERROR, actor->ExecuteAction()) << run;
    }
}

TEST_F(CreatureCreation, ACreatureOutsideTheScreenIsJoinedAtOnceAndOneOnItBehindTheEdge) {
    MapWithWalls(60, 60, {});
    // The screen shows the area from (0, 0) to (320, 240), a part of the 960 by 720 map. The first
    // target at (600, 500) is outside it, the second at (160, 120) inside.
    m_area->m_cVantorix.m_rectViewPort = CRect(0, 0, 320, 240);
    m_area->m_cVantorix.m_ptCurrentPosition = CPoint(0, 0);
    CRemovalRecorder* actor = Make<CRemovalRecorder>(CPoint(100, 100));
    CGameSprite* away = MakeCreature(CPoint(600, 500));
    ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(actor, Create(233, CPoint(0, 0), "GOBLIN", away->m_id)));
    CGameSprite* creature = Named("GOBLIN1");
    ASSERT_NE(nullptr, creature);
    // Beside the target: its own footprint holds the cells around its position.
    EXPECT_EQ(CPoint(560, 468), creature->m_pos);
    EXPECT_NE(0, actor->m_curAction.m_int2); // the personal space, kept for later runs
    creature->RemoveFromArea();
    m_area->SortLists();

    // On the screen: the creature comes from one of its edges.
    CGameSprite* near = MakeCreature(CPoint(160, 120));
    ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(actor, Create(233, CPoint(0, 0), "GOBLIN", near->m_id)));
    creature = Named("GOBLIN1");
    ASSERT_NE(nullptr, creature);
    const CPoint at = creature->m_pos;
    // A spot within one cell of the border counts as an edge: 16 across and 12 down, hence 304 and
    // 228 on the far sides.
    const bool onEdge = at.x <= 16 || at.x >= 304 || at.y <= 12 || at.y >= 228;
    EXPECT_TRUE(onEdge) << at.x << "," << at.y;
}

// 233 wants a spot from which the creature can walk straight to its target: walled in, the
// target gets the creature beside it rather than on the screen's edge.
TEST_F(CreatureCreation, AnEdgeSpotWithoutAStraightWalkToTheTargetIsNotTaken) {
    std::vector<CPoint> ring;
    // Draws the four sides of a square of 7 by 7 cells around cell (10, 10). The corners are
    // listed twice, which does no harm, as the same pixel is just set to wall again.
    for (int32_t d = -3; d <= 3; ++d) {
        for (const CPoint& cell : {CPoint(10 + d, 7), CPoint(10 + d, 13), CPoint(7, 10 + d), CPoint(13, 10 + d)})
            ring.push_back(cell);
    }
    MapWithWalls(60, 60, ring);
    m_area->m_cVantorix.m_rectViewPort = CRect(0, 0, 320, 240);
    m_area->m_cVantorix.m_ptCurrentPosition = CPoint(0, 0);
    CRemovalRecorder* actor = Make<CRemovalRecorder>(CPoint(500, 500));
    // The target is on the screen, so without the ring the creature would come from an edge as in
    // the test before.
    CGameSprite* walledIn = MakeCreature(CPoint(168, 126)); // cell (10, 10)
    ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(actor, Create(233, CPoint(0, 0), "GOBLIN", walledIn->m_id)));
    CGameSprite* creature = Named("GOBLIN1");
    ASSERT_NE(nullptr, creature);
    const CPoint cell(creature->m_pos.x / 16, creature->m_pos.y / 12);
    // Strictly inside the ring means cells 8 to 12 in both directions; the ring itself lies on 7
    // and 13.
    EXPECT_TRUE(cell.x > 7 && cell.x < 13 && cell.y > 7 && cell.y < 13) << cell.x << "," << cell.y;
}

TEST_F(CreatureCreation, TheLooksOfACreatureTargetAreTaken) {
    CRemovalRecorder* actor = Make<CRemovalRecorder>(CPoint(100, 100));
    CGameSprite* model = MakeCreature(CPoint(200, 200));
    model->m_displayName = "Bob";
    model->m_baseStats.m_name = 4242;
    model->m_baseStats.m_colors[0] = 77;
    // The animation is built from the colours, so colour 0 has to be set before this call.
    model->m_animation = CGameAnimationType::SetAnimationType(0x7100, model->m_baseStats.m_colors, 3);
    model->m_nDirection = 3;
    ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(actor, Create(250, CPoint(0, 0), "GOBLIN", model->m_id)));
    CGameSprite* copy = Named("GOBLIN1");
    ASSERT_NE(nullptr, copy);
    // The name of the model's reference (no text in this string table).
    EXPECT_EQ(model->GetName(0), copy->GetName(0));
    // The model's name reference becomes the copy's apparent name.
    EXPECT_EQ(4242u, copy->m_baseStats.m_apparentName);
    ASSERT_NE(nullptr, copy->m_animation);
    // The creature file asks for animation 0x6000, so this number can only have come from the
    // model.
    EXPECT_EQ(0x7100, copy->m_animation->m_animationID);
    EXPECT_EQ(77, copy->m_animation->m_colors[0]);
    copy->RemoveFromArea();
    m_area->SortLists();

    // A door has no looks to give.
    CRemovalRecorder* door = Make<CRemovalRecorder>(CPoint(300, 300));
    // The creation itself succeeds with a target that is no creature; only the looks are left as
    // the file has them.
    ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(actor, Create(250, CPoint(0, 0), "GOBLIN", door->m_id)));
    copy = Named("GOBLIN1");
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(CString("Bob"), copy->GetName(0));
    // The creature stands in the target's cell, (18, 25), and not at the action's point (0, 0) or
    // near the actor.
    EXPECT_EQ(CPoint(288, 300), copy->m_pos);
    // Without any target there is neither a place nor a model, and the action fails.
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Execute(actor, Create(250, CPoint(0, 0), "GOBLIN", -1)));
}

TEST_F(CreatureCreation, ADeadCreatureThatCanLieDownGoesToTheBackList) {
    ServeCreature("CORPSE", "CORPSE1", CGameSprite::STATE_DEAD);
    CRemovalRecorder* actor = Make<CRemovalRecorder>(CPoint(100, 100));
    ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(actor, Create(CAIAction::CREATECREATURE, CPoint(50, 50), "CORPSE")));
    CGameSprite* corpse = Named("CORPSE1");
    ASSERT_NE(nullptr, corpse);
    // The list is chosen from the state in the creature file: the dead one goes to the back, while
    // the living goblin created at the same point goes to the front.
    EXPECT_EQ(CGameObject::LIST_BACK, corpse->GetVertListType());
    ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(actor, Create(CAIAction::CREATECREATURE, CPoint(50, 50))));
    EXPECT_EQ(CGameObject::LIST_FRONT, Named("GOBLIN1")->GetVertListType());
}

TEST_F(CreatureCreation, AnArrivalByMagicDisablesTheCreatureBriefly) {
    CRemovalRecorder* actor = Make<CRemovalRecorder>(CPoint(100, 100));
    ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(actor, Create(231, CPoint(35, 25))));
    CGameSprite* creature = Named("GOBLIN1");
    ASSERT_NE(nullptr, creature);
    bool found = false;
    for (POSITION pos = creature->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* effect = creature->m_timedEffects.GetNext(pos);
        // The creature may carry other timed effects, so the loop picks out this opcode and checks
        // that one alone.
        if (effect->m_opcode != 271) continue;
        found = true;
        EXPECT_EQ(CGameEffect::EFFECTTYPE_EXPIRE, effect->m_timing);
        // The duration is the absolute game time at which the effect ends, 45 units from now.
        EXPECT_EQ(static_cast<int32_t>(m_game->m_worldTimer.m_gameTime + 45), effect->m_duration);
        EXPECT_EQ(1, effect->m_param2);
        // Given in cells, not points: (35, 25) divided by 16 and 12 is (2, 2).
        EXPECT_EQ(CPoint(2, 2), effect->m_sourcePoint);
    }
    // Without the flag the test would pass when the effect is missing, as the loop would then
    // check nothing.
    EXPECT_TRUE(found);
}

// The visual effects of creation: a script's own effect and the arrival effect "SPDIMNDR".
class CreationEffects : public CreatureCreation {
  protected:
    void SetUp() override {
        CreatureCreation::SetUp();
        CVvcFile loop;
        loop.bam = "SPARK";
        loop.sequenceFlags = 0x1;
        for (const char* name : {"SPDIMNDR", "GLOW"}) {
            const std::vector<unsigned char> bytes = WriteVvc(loop);
            Serve(name, CVisualEffect::TYPE_VVC,
                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        // With a session open, the messages meant for other machines end up in SentMessages, where
        // Sent looks for them.
        OpenSession(true);
    }
    // The visual effects standing in the area, and where.
    std::vector<CPoint> Effects() {
        // Sorting brings an effect added a moment ago into the list that is walked here.
        m_area->SortLists();
        std::vector<CPoint> found;
        for (POSITION pos = m_area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;) {
            CGameObject* object = nullptr;
            // The list holds ids of all kinds of objects; ids that no longer resolve are skipped,
            // and the cast keeps the visual effects alone.
            if (CGameObjectArray::GetShare(m_area->m_lVertSortFront.GetNext(pos), &object) ==
                    CGameObjectArray::SUCCESS &&
                dynamic_cast<CVisualEffect*>(object) != nullptr)
                found.push_back(object->m_pos);
        }
        return found;
    }
    // The bodies of the messages of that subtype sent to the other machines.
    std::vector<std::vector<uint8_t>> Sent(uint8_t subtype) const {
        std::vector<std::vector<uint8_t>> found;
        for (const CSentMessage& out : SentMessages())
            if (out.m_data.size() > 3 && out.m_data[1] == 'C' && out.m_data[2] == subtype)
                found.emplace_back(out.m_data.begin() + 3, out.m_data.end());
        return found;
    }
    static std::unique_ptr<CMessageStartVEF> Read(const std::vector<uint8_t>& body) {
        // The placeholder values are overwritten by the unmarshalling. The check below is an
        // EXPECT because ASSERT needs a function that returns nothing.
        auto message = std::make_unique<CMessageStartVEF>(CResRef(), "", CPoint(), CPoint(), 0, -1, -1);
        EXPECT_TRUE(message->UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), 0));
        return message;
    }
};

TEST_F(CreationEffects, AScriptsEffectPlaysAtThePointAndIsToldOnlyWhenItStarted) {
    CRemovalRecorder* actor = Make<CRemovalRecorder>(CPoint(100, 100));
    CAIAction create = Create(CAIAction::CREATECREATURE, CPoint(35, 25));
    create.m_string2 = "GLOW";
    ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(actor, create));
    // The creature itself stands at (32, 24), the corner of its cell.
    EXPECT_EQ(Effects(), std::vector<CPoint>{CPoint(35, 25)}) << "at the requested point, not the cell";
    ASSERT_EQ(Sent(CMessageStartVEF::MSG_SUBTYPE).size(), 1u);
    EXPECT_EQ(Read(Sent(CMessageStartVEF::MSG_SUBTYPE)[0])->m_effect, CResRef("GLOW"));
    // An unknown effect does not fail the action: the creature is still made, and the number of
    // messages stays at 1.
    create.m_string2 = "NOSUCH";
    ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(actor, create));
    EXPECT_EQ(Sent(CMessageStartVEF::MSG_SUBTYPE).size(), 1u) << "nothing started, nothing told";
}

TEST_F(CreationEffects, AnArrivalByMagicPlaysItsEffectOnTheFirstRunOnly) {
    CRemovalRecorder* actor = Make<CRemovalRecorder>(CPoint(100, 100));
    ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(actor, Create(231, CPoint(35, 25))));
    EXPECT_EQ(Effects().size(), 1u);
    ASSERT_EQ(Sent(CMessageStartVEF::MSG_SUBTYPE).size(), 1u);
    const auto told = Read(Sent(CMessageStartVEF::MSG_SUBTYPE)[0]);
    EXPECT_EQ(told->m_effect, CResRef("SPDIMNDR"));
    EXPECT_EQ(told->m_area, CString("AR0100"));
    CAIAction again = Create(231, CPoint(35, 25));
    actor->SetCurrAction(again);
    // The action is set by hand so that the tick count can say 1, which makes this a later run and
    // not the first.
    actor->m_actionTickCount = 1;
    ASSERT_EQ(CGameAIBase::ACTION_DONE, actor->ExecuteAction());
    EXPECT_EQ(Sent(CMessageStartVEF::MSG_SUBTYPE).size(), 1u) << "a later run plays none";

    // 232: the effect has its own open spot near the target.
    CGameSprite* target = MakeCreature(CPoint(200, 200));
    // Effects from the first part still stand in the area, so only the increase is compared.
    const size_t before = Effects().size();
    ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(actor, Create(232, CPoint(0, 0), "GOBLIN", target->m_id)));
    const std::vector<CPoint> now = Effects();
    ASSERT_EQ(now.size(), before + 1);
    // The target's own position would not pass, since 200 % 16 is 8; the spot was chosen by cell.
    EXPECT_EQ(Read(Sent(CMessageStartVEF::MSG_SUBTYPE).back())->m_position.x % 16, 0) << "a cell's corner";
}

TEST_F(CreationEffects, AnEffectAtTheNewCreatureOfAnObjectIsNotTold) {
    CRemovalRecorder* actor = Make<CRemovalRecorder>(CPoint(100, 100));
    CGameSprite* target = MakeCreature(CPoint(200, 200));
    CAIAction create = Create(227, CPoint(0, 0), "GOBLIN", target->m_id);
    create.m_string2 = "GLOW";
    ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(actor, create));
    CGameSprite* creature = Named("GOBLIN1");
    ASSERT_NE(creature, nullptr);
    // Here the effect follows the creature's final position, unlike plain creation, which uses the
    // requested point.
    EXPECT_EQ(Effects(), std::vector<CPoint>{creature->m_pos});
    // The effect plays on this machine only, although the session is open.
    EXPECT_TRUE(Sent(CMessageStartVEF::MSG_SUBTYPE).empty());
}

TEST_F(CreationEffects, TakenLooksAreToldToTheOtherMachines) {
    CRemovalRecorder* actor = Make<CRemovalRecorder>(CPoint(100, 100));
    CGameSprite* model = MakeCreature(CPoint(200, 200));
    // The last of the seven colours is changed, so a message that is one colour short or shifted
    // would be noticed.
    model->m_baseStats.m_colors[6] = 99;
    model->m_animation = CGameAnimationType::SetAnimationType(0x7100, model->m_baseStats.m_colors, 3);
    ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(actor, Create(295, CPoint(64, 48), "GOBLIN", model->m_id)));
    ASSERT_EQ(Sent(CMessageAnimationChange::MSG_SUBTYPE).size(), 1u);
    ASSERT_EQ(Sent(CMessageColorChange::MSG_SUBTYPE).size(), 1u);
    const std::vector<uint8_t> colors = Sent(CMessageColorChange::MSG_SUBTYPE)[0];
    ASSERT_EQ(colors.size(), CMessageColorChange::WIRE_LENGTH);
    // The colours start at byte 8, so colour 6 is byte 14, and the flag checked next follows
    // directly at byte 15.
    EXPECT_EQ(colors[8 + 6], 99);
    EXPECT_EQ(colors[15], 1) << "applied at once";
    const std::vector<uint8_t> animation = Sent(CMessageAnimationChange::MSG_SUBTYPE)[0];
    // The animation number is stored with its low byte first, in bytes 8 and 9.
    EXPECT_EQ(animation[8] | animation[9] << 8, 0x7100);
    // Without looks to take nothing is told.
    CRemovalRecorder* door = Make<CRemovalRecorder>(CPoint(300, 300));
    ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(actor, Create(295, CPoint(64, 48), "GOBLIN", door->m_id)));
    // The one message counted here is still the one from the first action.
    EXPECT_EQ(Sent(CMessageAnimationChange::MSG_SUBTYPE).size(), 1u);
}

} // namespace
