// A container under the mouse (picking, cursors, clicks as orders), opening its trap, its
// highlight, its debug dump and the effects aimed at it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CreatureWriter.h"
#include "EffectWriter.h"
#include "GameDataWriters.h"
#include "MessageLogTest.h"
#include "SpriteWorldTest.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_summon.h"
#include "effect/cgameeffectfile.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecombat.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "net/cmessagevef.h"

namespace {

// Puts a container through its mouse, trap, highlight, dump and effect entry points and judges the
// outcome mostly by the messages it leaves in the queue, next to its own fields and the app's
// cursor. A base fixture builds two selected party members and one chest; a second fixture derives
// from it and adds builders for effects and effect files. A typical test sets state, calls one
// method and reads the queue without running it; where the result of the messages matters, it
// pumps them first. The queue keeps growing within a test, so steps that count messages depend on
// DropMessages being called at the right place.
constexpr int16_t PICK_TARGET = 2;
// The READIED values go into m_iconCursor. The case table further down shows which order and which
// cursor each of the first and third leads to, depending on the lock and the trap.
constexpr uint8_t READIED_ATTACK = 12;
constexpr uint8_t READIED_MAGIC = 20;
constexpr uint8_t READIED_THIEVING = 36;
constexpr uint8_t READIED_NONE = 255;

// Holds a scene of two party members, both in the selected group, and a chest of type 2 with one
// item. The derived effects fixture uses the same scene, so a change here reaches both sets of
// tests.
class ContainerInput : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        m_leader = Creature(CPoint(2, 2), PC);
        m_other = Creature(CPoint(4, 2), PC);
        JoinParty(m_leader);
        JoinParty(m_other);
        // The group takes ids and not pointers. The leader goes in first, and the click test
        // counts on it: the first member is sent to the container, the second gets empty actions.
        m_game->m_group.Add(m_leader->m_id);
        m_game->m_group.Add(m_other->m_id);
        m_game->m_buttonArray.m_nState = 1;
        m_chest = Make<CGameContainer>(CPoint(200, 100), CGameObject::LIST_BACK);
        m_chest->m_containerType = 2;
        // The box is 40 by 40 around the position (200, 100). Its right and bottom edges do not
        // belong to it, so x runs from 180 to 219 and y from 80 to 119.
        m_chest->m_rBounding = CRect(180, 80, 220, 120);
        m_chest->m_lstItems.AddTail(new CItem(CResRef("SW1H01"), 0, 0, 0, 0, 0));
        // Building the scene may queue messages of its own. They are dropped so that tests can
        // expect exact counts and indices from the first call on.
        DropMessages();
    }

    // The ids of the actions queued for a creature by CMessageAddAction, in order.
    std::vector<int16_t> Ordered(const CGameSprite* member) const {
        std::vector<int16_t> ids;
        // The queue is shared by all targets, so messages for other creatures are skipped. Queue
        // order is kept, which lets a test compare a whole sequence such as USECONTAINER followed
        // by MOVETOPOINT.
        for (const CMessageAddAction* message : Queued<CMessageAddAction>())
            if (message->m_targetId == member->m_id) ids.push_back(message->m_action.m_actionId);
        return ids;
    }
    // Brings the game into the state of choosing a target for a readied action. The active button
    // type is set to 3 so that its return to BUTTON_NONE shows that an order was carried out.
    void Readied(uint8_t kind) {
        m_game->m_gameState = PICK_TARGET;
        m_game->m_iconCursor = kind;
        m_game->m_buttonArray.m_nActiveType = 3;
    }
    int Cursor() const { return m_app->m_pObjectCursor->m_nCurrentCursor; }

    CGameSprite* m_leader = nullptr;
    CGameSprite* m_other = nullptr;
    CGameContainer* m_chest = nullptr;
};

} // namespace

// Being over the container takes several conditions at once: the point lies in the box and in the
// outline if there is one, the container is not disabled, and the group has a member. Each step
// breaks one condition and restores it before the next.
TEST_F(ContainerInput, ThePointerPicksAContainerInsideItsBoxAndOutlineUnlessDisabledOrAnEmptyPile) {
    EXPECT_TRUE(m_chest->IsOver(CPoint(180, 80)));
    EXPECT_FALSE(m_chest->IsOver(CPoint(220, 100))) << "right edge excluded";
    // This outline is a triangle whose long side runs where x + y = 299. The point (185, 85) adds
    // up to 270 and is inside; (215, 115) adds up to 330 and is outside, though the box still
    // holds it.
    m_chest->m_polygon = {CPoint(180, 80), CPoint(219, 80), CPoint(180, 119)};
    EXPECT_TRUE(m_chest->IsOver(CPoint(185, 85)));
    EXPECT_FALSE(m_chest->IsOver(CPoint(215, 115))) << "in the box, outside the outline";
    m_chest->m_dwFlags = CGameContainer::FLAG_DISABLED;
    EXPECT_FALSE(m_chest->IsOver(CPoint(185, 85)));
    m_chest->m_dwFlags = 0;
    m_game->m_group.RemoveAll();
    EXPECT_FALSE(m_chest->IsOver(CPoint(185, 85))) << "nobody of the party to order";

    // The group was just emptied, and without a member the pile checks below would fail for that
    // reason instead of the one they are about.
    m_game->m_group.Add(m_leader->m_id);
    auto* pile = new CGameContainer(m_area, CRect(300, 300, 316, 312));
    EXPECT_TRUE(pile->IsOver(CPoint(305, 305))) << "made empty at run time, until its first update";
    // A null entry is an empty slot. The list now has one element but no item, and with the keep
    // flag cleared as well the pile can no longer be picked.
    pile->m_lstItems.AddTail(static_cast<CItem*>(nullptr));
    pile->m_bKeepWhenEmpty = 0;
    EXPECT_FALSE(pile->IsOver(CPoint(305, 305))) << "every slot empty";
}

// A plain click queues two actions for each member of the group. Only the leader's do something;
// the other member's two NO_ACTION entries are expected as well, so both members end up with the
// same number.
TEST_F(ContainerInput, AClickSendsTheLeaderToUseTheContainerAndTheOthersGetEmptyActions) {
    // Any value other than -1 would do here: the click has to reset the remembered target.
    m_game->m_lastClickTarget = 5;
    m_chest->OnActionButton(CPoint(190, 90));
    EXPECT_EQ(Ordered(m_leader), (std::vector<int16_t>{CAIAction::USECONTAINER, CAIAction::MOVETOPOINT}));
    EXPECT_EQ(Ordered(m_other), (std::vector<int16_t>{CAIAction::NO_ACTION, CAIAction::NO_ACTION}));
    const std::vector<CMessageAddAction*> actions = Queued<CMessageAddAction>();
    EXPECT_EQ(actions[0]->m_action.m_object.m_instance, m_chest->m_id);
    EXPECT_EQ(actions[0]->m_action.m_int1, m_chest->m_id) << "the use action names the container it opens";
    // The walk ends at the container's own position (200, 100), not at the clicked point (190,
    // 90).
    EXPECT_EQ(actions[2]->m_action.m_point, m_chest->m_pos);
    EXPECT_EQ(m_game->m_lastClickTarget, -1);
    const std::vector<CMessageSetTrigger*> triggers = Queued<CMessageSetTrigger>();
    // Two members got orders, yet there is one trigger, and it goes to the chest itself. The
    // ASSERT stops the test before the index below when the list is empty.
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0]->m_targetId, m_chest->m_id);
    EXPECT_EQ(triggers[0]->m_trigger.m_triggerId, CAITrigger::CLICKED);
}

// With a readied action the kind, the lock and the trap decide together what a click means.
// SetCursor and OnActionButton have to agree on that, so each row sets the chest once and asks
// both.
TEST_F(ContainerInput, AReadiedActionOrdersBashingPickingOrDisarmingOrFallsThrough) {
    // The flags and trap fields are copied to the chest as they stand. The cursor is compared only
    // in rows that expect an order.
    struct Case {
        const char* what;
        uint8_t kind;
        uint32_t flags;
        uint16_t trapped, detected;
        int16_t ordered; // -1: none, the click goes to the base handling
        int cursor;
    };
    // The thieving rows show the precedence. A chest that is locked, trapped and detected gives
    // REMOVETRAPS, so a found trap comes before the lock. With detected at 0 the same chest gives
    // PICKLOCK, and nothing betrays the trap. Unlocked with an unseen trap, there is nothing to do
    // and the click falls through.
    const std::vector<Case> cases = {
        {"attack on an unlocked one", READIED_ATTACK, 0, 0, 0, -1, 20},
        {"attack on a locked one", READIED_ATTACK, CGameContainer::FLAG_LOCKED, 0, 0, CAIAction::BASHDOOR, 12},
        {"thieving, trap found", READIED_THIEVING, CGameContainer::FLAG_LOCKED, 1, 1, CAIAction::REMOVETRAPS, 38},
        {"thieving, locked, trap unseen", READIED_THIEVING, CGameContainer::FLAG_LOCKED, 1, 0, CAIAction::PICKLOCK, 26},
        {"thieving, unlocked, trap unseen", READIED_THIEVING, 0, 1, 0, -1, 20},
        {"nothing readied", READIED_NONE, CGameContainer::FLAG_LOCKED, 0, 0, -1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DropMessages();
        // This has to be repeated for each row, because a row that gives an order leaves the game
        // state at 0 and the active button at BUTTON_NONE.
        Readied(c.kind);
        m_game->m_iconCursor = c.kind;
        m_chest->m_dwFlags = c.flags;
        m_chest->m_trap.m_activated = c.trapped;
        m_chest->m_trap.m_detected = c.detected;
        // With -1 in place beforehand, a cursor left over from the previous row cannot pass for
        // the expected one.
        m_app->m_pObjectCursor->m_nCurrentCursor = -1;
        m_chest->SetCursor(0);
        if (c.ordered != -1) {
            EXPECT_EQ(Cursor(), c.cursor);
        }
        m_chest->OnActionButton(CPoint(190, 90));
        if (c.ordered == -1) {
            EXPECT_TRUE(Ordered(m_leader).empty());
            EXPECT_EQ(m_game->m_gameState, PICK_TARGET) << "picking goes on";
        } else {
            // Both members receive the same order here, unlike a plain click on the container,
            // where one goes and the other gets empty actions.
            EXPECT_EQ(Ordered(m_leader), std::vector<int16_t>{c.ordered});
            EXPECT_EQ(Ordered(m_other), std::vector<int16_t>{c.ordered});
            // Once an order is given the readied action is used up. In the branch above, where no
            // order comes, the player can go on choosing a target.
            EXPECT_EQ(m_game->m_gameState, 0);
            EXPECT_EQ(m_game->m_buttonArray.m_nActiveType, CVanButtonArray::BUTTON_NONE);
        }
    }
}

// Three situations in turn: an ordinary game with a group, a readied spell, and an empty group.
// The readied action replaces the use cursor 2 with 20.
TEST_F(ContainerInput, TheCursorFollowsTheInputState) {
    m_chest->SetCursor(0);
    EXPECT_EQ(Cursor(), 2) << "use";
    Readied(READIED_MAGIC);
    m_game->m_iconIndex = 7;
    m_chest->SetCursor(0);
    EXPECT_EQ(Cursor(), 20);
    // Target picking is switched off first, so that the cursor 0 expected below comes from the
    // empty group and not from the readied action.
    m_game->m_gameState = 0;
    m_game->m_group.RemoveAll();
    m_chest->SetCursor(0);
    EXPECT_EQ(Cursor(), 0) << "nobody selected";
}

// A fresh pile has no slots at all, though the first test shows that the pointer still counts as
// being over it until its first update. The click therefore has to look at the slots itself and
// hand the point on to the ground.
TEST_F(ContainerInput, AnEmptiedPileWithoutSlotsPassesTheClickToTheGround) {
    auto* pile = new CGameContainer(m_area, CRect(300, 300, 316, 312));
    m_area->SortLists();
    pile->OnActionButton(CPoint(305, 305));
    // The orders are not compared with an empty list, since the ground may give orders of its own
    // for the same click. What is ruled out is an order to use the pile.
    for (const CGameSprite* member : {m_leader, m_other})
        for (int16_t id : Ordered(member))
            EXPECT_NE(id, CAIAction::USECONTAINER);
    EXPECT_TRUE(Queued<CMessageSetTrigger>().empty()) << "not clicked as a container";
}

// OpenContainer takes the opener's AI type, not its id. It tells the chest's scripts of the
// opening only when a trap is armed, and then disarms the trap unless the reset flag is set.
TEST_F(ContainerInput, OpeningFiresTheTrapAndDisarmsItUnlessItResets) {
    m_chest->OpenContainer(*m_leader->GetAIType());
    EXPECT_TRUE(Queued<CMessageSetTrigger>().empty()) << "no trap";

    m_chest->m_trap.m_activated = 1;
    // With this flag the trap stays armed after it has fired. Nothing about the chest changes, so
    // no status message goes out either.
    m_chest->m_dwFlags = CGameContainer::FLAG_RESET_TRAP;
    m_chest->OpenContainer(*m_leader->GetAIType());
    ASSERT_EQ(Queued<CMessageSetTrigger>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetTrigger>()[0]->m_trigger.m_triggerId, CAITrigger::OPENED);
    EXPECT_EQ(m_chest->m_trap.m_activated, 1);
    EXPECT_TRUE(Queued<CMessageContainerStatus>().empty());

    // Without the flag the same opening sets m_activated to 0 at once and queues one status
    // message carrying that 0. The trigger from the step before is still in the queue, so only
    // status messages are counted here.
    m_chest->m_dwFlags = 0;
    m_chest->OpenContainer(*m_leader->GetAIType());
    EXPECT_EQ(m_chest->m_trap.m_activated, 0);
    ASSERT_EQ(Queued<CMessageContainerStatus>().size(), 1u);
    EXPECT_EQ(Queued<CMessageContainerStatus>()[0]->m_trapActivated, 0);
}

// SetDrawPoly changes the chest on the spot and leaves nothing in the local queue. The message
// built further down plays the part of a change that arrives from another machine.
TEST_F(ContainerInput, AHighlightChangeIsToldToTheOthersButNotEchoed) {
    m_chest->SetDrawPoly(50);
    m_chest->SetDrawPoly(50);
    EXPECT_EQ(Queued<CMessageSetDrawPoly>().size(), 0u) << "for the others only: nothing queued here";
    EXPECT_EQ(m_chest->m_drawPoly, 50);
    // Running the message by hand stands for its arrival: the value 9 must replace 50. The
    // handler's m_bInSetDrawPoly must be down again once Run has returned.
    CMessageSetDrawPoly incoming(9, m_chest->m_id, m_chest->m_id);
    incoming.Run();
    EXPECT_EQ(m_chest->m_drawPoly, 9);
    EXPECT_EQ(g_pKorvanQuorin->m_cMessageHandler.m_bInSetDrawPoly, 0) << "and the change is not sent back";
}

// The dump writes through the message log, so the log is started first. The order of the lines is
// part of what is tested: name, the caller's text, area, type and lock, with the contents at the
// end.
TEST_F(ContainerInput, TheDebugDumpListsTheStateAndTheContents) {
    m_chest->m_typeAI.m_name = "Chest 1";
    m_chest->m_dwFlags = CGameContainer::FLAG_LOCKED;
    ServeItem("GEM01");
    m_chest->m_lstItems.AddTail(new CItem(CResRef("GEM01"), 2, 0, 0, 0, CItem::FLAG_IDENTIFIED));
    StartMessageLog(*m_game);
    // A second argument of 0 leaves the log empty; the same call with 1 writes the lines. Checking
    // for an empty log in between keeps the indices below exact.
    m_chest->DebugDump(CString("why"), 0);
    EXPECT_TRUE(MessageLogLines().empty());
    m_chest->DebugDump(CString("why"), 1);
    const std::vector<std::string> lines = MessageLogLines();
    // Guards the fixed indices and back() below. The count is a lower bound, so further state
    // lines may be added without breaking this test, as long as the first six keep their places.
    ASSERT_GE(lines.size(), 17u);
    EXPECT_EQ(lines[0], "DEBUG DUMP: CGameContainer named Chest 1");
    EXPECT_EQ(lines[1], "why");
    EXPECT_EQ(lines[2], "Current Area: AR0100");
    EXPECT_EQ(lines[4], "Container Type: CHEST");
    // The line break belongs to this line's text and has to be matched along with it.
    EXPECT_EQ(lines[5], "Locked: TRUE\n");
    // The item line gives the name, the numbers 2, 0, 0 the item was built with, and the flag as a
    // word.
    EXPECT_EQ(lines.back(), "    GEM01, 2, 0, 0, IDENTIFIED") << "the unknown sword has no name to show";
    // Type 2 has a name of its own, CHEST, as seen above. A number without one is shown as
    // "Custom" and the number.
    EXPECT_EQ(CGameContainer::TypeName(13), CString("Custom 13"));
}

// ---- Effects aimed at a container.

namespace {

// Inherits the party and the chest, and adds ways to make an effect in memory or to serve one as a
// file. Effects reach the chest through AddEffect, which acts at once: the tests read the flags,
// trap or creatures right after the call.
class ContainerEffects : public ContainerInput {
  protected:
    // Returns a new effect with just the opcode set; the rest stays as the constructor left it.
    // Tests do not use the pointer again after passing it to AddEffect, so applying an effect
    // twice takes two of them.
    static CGameEffect* Effect(int32_t opcode) {
        auto* effect = new CGameEffect();
        effect->m_opcode = opcode;
        return effect;
    }
    static void ServeEffectFile(const char* name, int32_t opcode, int32_t param1, const char* resource) {
        const std::vector<unsigned char> bytes =
            EffectFile(CEffectRecordWriter().Opcode(opcode).Param1(param1).Resource(resource));
        // The string is built from a range and not from a C string, because the record holds zero
        // bytes that would otherwise end it early.
        Serve(name, 1016, std::string(bytes.begin(), bytes.end()));
    }
};

} // namespace

// The roll is the container's own m_useRoll, and both ends of the window belong to it. With a roll
// of 60, an upper end of 59 misses, while a window from 60 to 60 hits.
TEST_F(ContainerEffects, AnEffectTakesHoldOnlyWhenTheUseRollLiesInItsWindow) {
    m_chest->m_dwFlags = CGameContainer::FLAG_LOCKED;
    m_chest->m_useRoll = 60;
    CGameEffect* knock = Effect(125);
    knock->m_probabilityUpper = 59;
    m_chest->AddEffect(knock, 0, 0, 0);
    EXPECT_EQ(m_chest->m_dwFlags, CGameContainer::FLAG_LOCKED);
    knock = Effect(125);
    knock->m_probabilityLower = 60;
    knock->m_probabilityUpper = 60;
    m_chest->AddEffect(knock, 0, 0, 0);
    EXPECT_EQ(m_chest->m_dwFlags, 0u);
}

TEST_F(ContainerEffects, KnockOpensEveryLockButOneOfDifficulty100WithAKey) {
    // The extra bit 0x40 is there to show that knock clears the lock bit alone and does not
    // overwrite the whole flag word.
    m_chest->m_dwFlags = CGameContainer::FLAG_LOCKED | 0x40;
    // Difficulty 100 together with a key type is the one combination that resists. The player then
    // sees the chest's own lockpick text, here 4321, in the container text colour.
    m_chest->m_lockDifficulty = 100;
    m_chest->m_keyType = CResRef("KEY01");
    m_chest->m_lockpickString = 4321;
    m_chest->AddEffect(Effect(125), 0, 0, 0);
    EXPECT_EQ(m_chest->m_dwFlags & CGameContainer::FLAG_LOCKED, CGameContainer::FLAG_LOCKED);
    ASSERT_EQ(Queued<CMessageDisplayTextRef>().size(), 1u);
    EXPECT_EQ(Queued<CMessageDisplayTextRef>()[0]->m_textRef, 4321);
    EXPECT_EQ(Queued<CMessageDisplayTextRef>()[0]->m_textColor, CGameContainer::COLOUR_TEXT);

    // The refusal text from the first attempt would still be in the queue and would make the check
    // for silence below fail.
    DropMessages();
    m_chest->m_keyType = CResRef();
    m_chest->AddEffect(Effect(125), 0, 0, 0);
    EXPECT_TRUE(Queued<CMessageDisplayTextRef>().empty()) << "it was locked: nothing to say";
    // The flags are read after the queued messages have run, so this also shows that the status
    // message does not put the lock back.
    Pump();
    EXPECT_EQ(m_chest->m_dwFlags, 0x40u) << "without a key it opens, other bits kept";

    m_chest->m_dwFlags = CGameContainer::FLAG_LOCKED;
    m_chest->m_lockDifficulty = 99;
    m_chest->AddEffect(Effect(125), 0, 0, 0);
    EXPECT_EQ(m_chest->m_dwFlags, 0u);
    EXPECT_FALSE(Queued<CMessageContainerStatus>().empty());
}

// Goes through four stages of one chest: no trap, a trap of difficulty 100, one of 99, and one
// already found. The limit lies between 99 and 100.
TEST_F(ContainerEffects, DetectTrapsFindsADetectableTrapOrOnlyRefreshesAFoundOne) {
    CGameEffect* detect = Effect(150);
    detect->m_sourceId = m_leader->m_id;
    m_chest->AddEffect(detect, 0, 0, 0);
    EXPECT_TRUE(Queued<CMessageSetTrigger>().empty()) << "no trap";

    m_chest->m_trap.m_activated = 1;
    m_chest->m_trap.m_detectionDifficulty = 100;
    m_chest->AddEffect(Effect(150), 0, 0, 0);
    EXPECT_EQ(m_chest->m_trap.m_detected, 0) << "beyond any spell";

    m_chest->m_trap.m_detectionDifficulty = 99;
    detect = Effect(150);
    detect->m_sourceId = m_leader->m_id;
    m_chest->AddEffect(detect, 0, 0, 0);
    EXPECT_EQ(m_chest->m_trap.m_detected, 1);
    EXPECT_EQ(m_chest->m_drawPoly, CGameContainer::TRAP_HIGHLIGHT);
    // The queue has not been dropped since the setup, so a single trigger also proves that the
    // failed attempt at difficulty 100 sent none.
    ASSERT_EQ(Queued<CMessageSetTrigger>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetTrigger>()[0]->m_trigger.m_triggerId, CAITrigger::DETECTED);
    EXPECT_EQ(Queued<CMessageContainerStatus>().size(), 2u);

    DropMessages();
    // The highlight is moved to another value so that the second detection has something to
    // restore. The trap is already marked as found, so neither the scripts nor the status message
    // hear of it again.
    m_chest->m_drawPoly = 12;
    m_chest->AddEffect(Effect(150), 0, 0, 0);
    EXPECT_EQ(m_chest->m_drawPoly, CGameContainer::TRAP_HIGHLIGHT);
    EXPECT_TRUE(Queued<CMessageSetTrigger>().empty());
    EXPECT_TRUE(Queued<CMessageContainerStatus>().empty());
}

// Opcode 177 stands for the effect stored in the file its resource names. KNOCKEFF holds an opcode
// 125, so an open lock is the sign that the file was read and applied.
TEST_F(ContainerEffects, AnEffectFileAppliesItsEffectOnlyWithParameter1ZeroAndEndsWhenItAppliesItself) {
    ServeEffectFile("KNOCKEFF", 125, 0, "");
    // This file names itself: each application asks for another one. Without a limit on the depth
    // the AddEffect call below would not come back.
    ServeEffectFile("SELFEFF", 177, 0, "SELFEFF");
    m_chest->m_dwFlags = CGameContainer::FLAG_LOCKED;
    CGameEffect* apply = Effect(177);
    apply->m_resource = CResRef("KNOCKEFF");
    // With 1 here the file is left alone and the lock stays. The second attempt leaves parameter 1
    // as constructed and opens it.
    apply->m_param1 = 1;
    m_chest->AddEffect(apply, 0, 0, 0);
    EXPECT_EQ(m_chest->m_dwFlags, CGameContainer::FLAG_LOCKED);
    apply = Effect(177);
    apply->m_resource = CResRef("KNOCKEFF");
    m_chest->AddEffect(apply, 0, 0, 0);
    EXPECT_EQ(m_chest->m_dwFlags, 0u);

    apply = Effect(177);
    apply->m_resource = CResRef("SELFEFF");
    m_chest->AddEffect(apply, 0, 0, 0); // returns: the depth is limited
    // Reading the file again confirms that it holds an opcode 177 naming itself, so the call above
    // did meet the loop and not a missing file. The caller owns what GetEffect returns.
    const std::unique_ptr<CGameEffect> stored(CGameEffectFile(CResRef("SELFEFF")).GetEffect());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_opcode, 177);
    EXPECT_EQ(stored->m_resource, CResRef("SELFEFF"));
}

// AddEffect does not hand back the creature, so each row notes the ids in the area's front list
// before the effect and looks for a new one after it. Creatures of earlier rows stay and take up
// cells.
TEST_F(ContainerEffects, ASummonedCreatureAppearsNearThePointAndOnlyATimedOneIsToldToLeave) {
    struct Case {
        const char* what;
        uint32_t timing;
        int32_t allegiance;
        uint8_t enemyAlly; // 0: the file's
        bool leaves;
    };
    const std::vector<Case> cases = {
        {"permanent, hostile", CGameEffect::EFFECTTYPE_PERMANENT, 0, CAIObjectType::EA_ENEMY, false},
        {"timed, allied", CGameEffect::EFFECTTYPE_TIME, 5, CAIObjectType::EA_ALLY, true},
        {"timed, as the file says", CGameEffect::EFFECTTYPE_TIME, 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> before;
        for (POSITION pos = m_area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;)
            before.push_back(m_area->m_lVertSortFront.GetNext(pos));
        CGameEffect* summon = Effect(67);
        summon->m_resource = CResRef("GHOUL");
        summon->m_timing = c.timing;
        summon->m_param2 = c.allegiance;
        // The end is given as an absolute game time in ticks: now plus 900. At 15 ticks a second
        // that is the 60 seconds expected below as the delay of the effect that removes the
        // creature.
        summon->m_duration = static_cast<int32_t>(m_game->m_worldTimer.m_gameTime) + 15 * 60;
        summon->m_targetPoint = CPoint(330, 130);
        m_chest->AddEffect(summon, 0, 0, 0);
        // The lists are brought up to date before the walk, so that the new creature is found in
        // the front list.
        m_area->SortLists();
        CGameSprite* summoned = nullptr;
        for (POSITION pos = m_area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;) {
            const int id = m_area->m_lVertSortFront.GetNext(pos);
            if (std::find(before.begin(), before.end(), id) == before.end()) summoned = CGameSprite::FindByHandle(id);
        }
        ASSERT_NE(summoned, nullptr);
        // Comparing addresses works because c refers to the element in the vector. With a copy as
        // the loop variable the first row would not be recognised.
        if (&c == &cases[0]) {
            // Cells are 16 by 12. The point (330, 130) lies in column 20 and row 10, and 20 * 16 =
            // 320 and 10 * 12 = 120 give the corner.
            EXPECT_EQ(summoned->m_pos, CPoint(320, 120)) << "the corner of the open cell under the point";
        } else {
            // The cell under the point is taken by the first one: the nearest open cell's corner.
            EXPECT_EQ(summoned->m_pos.x % 16, 0);
            EXPECT_EQ(summoned->m_pos.y % 12, 0);
            EXPECT_LE(std::abs(summoned->m_pos.x - 320), 3 * 16);
            EXPECT_LE(std::abs(summoned->m_pos.y - 120), 3 * 12);
            EXPECT_NE(summoned->m_pos, CPoint(320, 120));
        }
        if (c.enemyAlly != 0) {
            EXPECT_EQ(summoned->m_typeAI.m_enemyAlly, c.enemyAlly);
            // The side goes into both AI types of the creature, the base one and the live one.
            EXPECT_EQ(summoned->m_liveTypeAI.m_enemyAlly, c.enemyAlly);
        }
        ASSERT_EQ(summoned->m_timedEffects.GetCount(), c.leaves ? 1 : 0);
        if (c.leaves) {
            // A timed summon carries its own end: a delayed opcode 68 on the creature. A permanent
            // one has no timed effect at all, as the count above checks.
            const CGameEffect* unsummon = summoned->m_timedEffects.GetHead();
            EXPECT_EQ(unsummon->m_opcode, 68);
            EXPECT_EQ(unsummon->m_timing, CGameEffect::EFFECTTYPE_DELAYPERMANENT);
            EXPECT_EQ(unsummon->m_duration, 60);
        }
    }
}

// The summoning visual: without a name the creature fires the plain summoning projectile at
// itself, here and for the other machines, and is not held; with a name it is held for the
// visual's stun, flashes after its delay, and the visual starts at its cell here and elsewhere.
TEST_F(ContainerEffects, ASummonedCreatureShowsItsSummoningVisual) {
    CCreatureWriter writer;
    writer.m_header.m_stats.m_hitPoints = 10;
    writer.m_header.m_stats.m_maxHitPointsBase = 10;
    const std::vector<uint8_t> image = writer.Build();
    Serve("IMP", 1009, std::string(image.begin(), image.end()));
    // Summons one creature and returns the first new id that is a creature, or null if there is
    // none. It drops the messages just before the effect, so what the queue holds afterwards comes
    // from this summon alone.
    const auto summon = [&](const char* visual) -> CGameSprite* {
        std::vector<int> before;
        for (POSITION pos = m_area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;)
            before.push_back(m_area->m_lVertSortFront.GetNext(pos));
        CGameEffect* effect = Effect(67);
        effect->m_resource = CResRef("IMP");
        effect->m_resource2 = CResRef(visual);
        effect->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
        effect->m_targetPoint = CPoint(330, 130);
        DropMessages();
        m_chest->AddEffect(effect, 0, 0, 0);
        m_area->SortLists();
        for (POSITION pos = m_area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;) {
            const int id = m_area->m_lVertSortFront.GetNext(pos);
            // The summoning visual (a mushroom projectile) stands in the list too.
            CGameSprite* creature = CGameSprite::FindByHandle(id);
            if (creature != nullptr && std::find(before.begin(), before.end(), id) == before.end()) return creature;
        }
        return nullptr;
    };

    CGameSprite* plain = summon("");
    ASSERT_NE(plain, nullptr);
    const std::vector<CMessageFireProjectile*> fired = Queued<CMessageFireProjectile>();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->m_projectileNumber, CGameEffectSummon::PROJECTILE_NO_VISUAL);
    // The creature is both the receiver of the message and the projectile's target, so the point
    // is left at (0, 0).
    EXPECT_EQ(fired[0]->m_target, plain->m_id);
    EXPECT_EQ(fired[0]->m_targetId, plain->m_id);
    EXPECT_EQ(fired[0]->m_point, CPoint(0, 0));
    EXPECT_EQ(fired[0]->m_height, CGameEffectSummon::PROJECTILE_NO_VISUAL_HEIGHT);
    EXPECT_TRUE(Queued<CMessageStartVEF>().empty());
    EXPECT_EQ(plain->m_timedEffects.GetCount(), 0) << "nothing holds it";

    CGameSprite* held = summon("SPMONSUM");
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(Queued<CMessageFireProjectile>().empty());
    std::vector<int32_t> opcodes;
    for (POSITION pos = held->m_timedEffects.GetHeadPosition(); pos != nullptr;)
        opcodes.push_back(held->m_timedEffects.GetNext(pos)->m_opcode);
    // The comparison covers order as well as content: the hold comes before the flash. A third
    // entry would mean an expiry, which a permanent summon must not have.
    EXPECT_EQ(opcodes, (std::vector<int32_t>{CGameEffectSummon::OPCODE_SUMMON_DISABLE,
                                             CGameEffectSummon::OPCODE_VISUAL_EFFECT}));

    // The visual is announced to the other machines only.
    OpenSession(true);
    // Messages sent while the session was opened are cleared, so those gathered below belong to
    // the summon.
    ClearSentMessages();
    CGameSprite* named = summon("SPMONSUM");
    ASSERT_NE(named, nullptr);
    std::vector<std::vector<uint8_t>> sent;
    // Byte 2 of a sent message is its subtype and the body starts at byte 3. Checking for more
    // than 3 bytes keeps both accesses in range.
    for (const CSentMessage& out : SentMessages())
        if (out.m_data.size() > 3 && out.m_data[2] == CMessageStartVEF::MSG_SUBTYPE) sent.push_back(out.m_data);
    ASSERT_EQ(sent.size(), 1u);
    // The values given here are placeholders; UnmarshalMessage overwrites them with what was sent.
    CMessageStartVEF started(CResRef(), "", CPoint(), CPoint(), 0, -1, -1);
    ASSERT_TRUE(started.UnmarshalMessage(sent[0].data() + 3, static_cast<uint32_t>(sent[0].size() - 3), 0));
    EXPECT_EQ(started.m_effect, CResRef("SPMONSUM"));
    EXPECT_EQ(started.m_area, m_area->m_resRef.GetResRefStr());
    EXPECT_EQ(started.m_position, named->m_pos) << "the corner of its cell";
    EXPECT_EQ(started.m_destination, named->m_pos);
    EXPECT_EQ(started.m_height, CGameEffectSummon::VISUAL_HEIGHT);
    EXPECT_EQ(started.m_targetId, named->m_id);
}

// Casting at once (146 with parameter 2 not 0): the source is told to cast the spell at the
// effect's target, the container itself when the effect names none.
TEST_F(ContainerEffects, ACastAtOnceMakesTheSourceFireTheSpellAtTheContainer) {
    CGameEffect* cast = Effect(146);
    cast->m_resource = CResRef("SPWI112");
    cast->m_param2 = 1;
    cast->m_sourceId = m_leader->m_id;
    m_chest->AddEffect(cast, 0, 0, 0);
    // A cast at once bypasses the caster's action queue: no action is inserted, and a fire message
    // goes out instead.
    EXPECT_TRUE(Queued<CMessageInsertAction>().empty());
    const std::vector<CMessageFireSpell*> fired = Queued<CMessageFireSpell>();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->m_spell, CResRef("SPWI112"));
    EXPECT_EQ(fired[0]->m_spellTargetId, m_chest->m_id);
    EXPECT_EQ(fired[0]->m_targetId, m_leader->m_id) << "the caster is the message's target";
}

// A random summon from a container draws its creatures from the summoning table until the count
// is used up (a creature worth no experience still counts one), on the side the table asks:
// a container counts as evil, so its own side is the enemy's and the other side the party's.
TEST_F(ContainerEffects, ARandomSummonDrawsCreaturesUntilItsCountIsUsedUp) {
    // The table number chooses the side: 0 gives enemies that are not entered among the party's
    // allies, 5 gives allies that are.
    struct Case {
        int32_t table;
        uint8_t enemyAlly;
        bool listed;
    };
    for (const Case& c : {Case{0, CAIObjectType::EA_ENEMY, false}, Case{5, CAIObjectType::EA_ALLY, true}}) {
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = 10;
        writer.m_header.m_stats.m_maxHitPointsBase = 10;
        const std::vector<uint8_t> image = writer.Build();
        Serve("IMP", 1009, std::string(image.begin(), image.end()));
        // The table has a single row, so each draw gives IMP with the visual SPMONSUM, whatever
        // the random number. That is what makes the result predictable.
        const std::string table = "2DA V1.0\n*\nRES VISUAL AREA\n0 IMP SPMONSUM *\n";
        m_game->m_ruleTables.m_monsterSummon1.LoadText(table.data(), table.size());
        std::vector<int> before;
        for (POSITION pos = m_area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;)
            before.push_back(m_area->m_lVertSortFront.GetNext(pos));
        CGameEffect* summon = Effect(CGameEffectRandomSummon::OPCODE);
        // The count to use up. Each IMP takes one from it, so two creatures must appear.
        summon->m_param1 = 2;
        summon->m_param2 = c.table;
        summon->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
        summon->m_targetPoint = CPoint(330, 130);
        DropMessages();
        m_chest->AddEffect(summon, 0, 0, 0);
        m_area->SortLists();
        std::vector<CGameSprite*> made;
        for (POSITION pos = m_area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;) {
            const int id = m_area->m_lVertSortFront.GetNext(pos);
            // New ids may also belong to visuals; FindByHandle gives null for those, and they are
            // left out of the count.
            if (std::find(before.begin(), before.end(), id) == before.end())
                if (CGameSprite* creature = CGameSprite::FindByHandle(id)) made.push_back(creature);
        }
        ASSERT_EQ(made.size(), 2u) << "table " << c.table;
        for (CGameSprite* creature : made) {
            EXPECT_EQ(creature->m_typeAI.m_enemyAlly, c.enemyAlly);
            EXPECT_EQ(m_game->m_allies.Find(creature->m_id) != nullptr, c.listed);
            // The table's visual holds the creature for its stun and flashes after its delay.
            std::vector<int32_t> opcodes;
            for (POSITION pos = creature->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
                const CGameEffect* effect = creature->m_timedEffects.GetNext(pos);
                opcodes.push_back(effect->m_opcode);
                if (effect->m_opcode == CGameEffectSummon::OPCODE_SUMMON_DISABLE) {
                    // The hold stores the game time at which it ends, not a length, so the current
                    // time is added to the 28 ticks.
                    EXPECT_EQ(effect->m_duration, static_cast<int32_t>(m_game->m_worldTimer.m_gameTime) + 28);
                }
            }
            EXPECT_EQ(opcodes, (std::vector<int32_t>{CGameEffectSummon::OPCODE_SUMMON_DISABLE,
                                                     CGameEffectSummon::OPCODE_VISUAL_EFFECT}))
                << "permanent: no expiry";
        }
        int summoned = 0;
        // The scripts hear of each creature separately: two creatures, two triggers. Other
        // triggers in the queue are passed over.
        for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
            if (message->m_trigger.m_triggerId == CGameEffectRandomSummon::TRIGGER_SUMMONED) ++summoned;
        EXPECT_EQ(summoned, 2);
        // Without this the second row would count the first row's triggers too.
        DropMessages();
    }
}
