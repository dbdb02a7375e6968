/*
 * Runs scripted actions that act on the world, such as its clock, areas, saves, view, movies and
 * wishes, and checks the result code and what each leaves behind. The fixture serves small rule
 * tables, With builds an action without a target object, and Run executes it on one shared actor.
 * Effects show in three places: directly in the game, area or engine objects, in the local queue
 * that Queued reads and Pump runs, or in the network messages that Outgoing reads. Expected
 * message counts rely on earlier messages having been pumped, dropped or cleared, so the order of
 * those calls matters. OpenSession(false) leaves this machine a client; tests make it the host
 * through m_cNetwork.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ActionTest.h"
#include "game/cvariablehash.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessageworld.h"
#include "rules/cruletables.h"
#include "screens/vanscreenworld.h"
#include "video/QuVideo.h"

namespace {

// Reads four bytes, lowest first, so 44 01 00 00 gives 300. The bits are gathered unsigned because
// the top byte may reach the sign bit. There is no range check: the caller must know that at + 3
// lies inside the message.
int32_t I32At(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

} // namespace

class WorldActions : public CActionTest {
  protected:
    // The base tables come first and these are added to them. The tests below depend on the exact
    // rows, so a changed row changes their expected values.
    void ServeRuleTables() override {
        CActionTest::ServeRuleTables();
        // AR0900 is listed here although no test loads it, which lets the master area test tell a
        // listed area from a loaded one.
        Serve2DA("MASTAREA", C2DAWriter("0", {"VALUE"}).Row("AR0100", {"1"}).Row("AR0900", {"1"}).Text());
        // NOPICT has no movie resource, only this row naming a sound; THERE is the opposite case,
        // a resource without a row.
        Serve2DA("MVESND", C2DAWriter("*", {"OVERRIDE"}).Row("NOPICT", {"NOPICTS"}).Text());
        Serve("THERE", 1023, "not a real movie");
        // Six save slot kinds.
        Serve2DA("SAVENAME", C2DAWriter("*", {"NAME"}).Rows(6, {"SLOT"}).Text());
        // The entry is one text holding x and y: "500.600" is the point (500, 600) that the forced
        // entry test starts from.
        Serve2DA("ENTRIES", C2DAWriter("0.0", {"EXIT"}).Row("AR0100", {"500.600"}).Text());
        // Column 1 names seven different wishes (one of them twice), column 2 only three.
        Serve2DA("WISH", C2DAWriter("*", {"A", "B"})
                             .Row("0", {"7", "1"})
                             .Row("1", {"12", "2"})
                             .Row("2", {"3", "3"})
                             .Row("3", {"*", "1"})
                             .Row("4", {"21", "2"})
                             .Row("5", {"7", "*"})
                             .Row("6", {"30", "3"})
                             .Row("7", {"31", "1"})
                             .Row("8", {"44", "2"})
                             .Text());
    }
    // Creates the actor on the first call and returns the same one afterwards, so the actions of
    // one test share their issuer. Tests that compare ids rely on that.
    CGameAIBase* Actor() {
        if (m_actor == nullptr) m_actor = Make<CGameAIBase>(CPoint(50, 50));
        return m_actor;
    }
    // The target id passed on is -1, so actions that need a target object are built with Action
    // instead. The point defaults to (-1, -1).
    static CAIAction With(int16_t id, int32_t int1 = 0, CPoint point = CPoint(-1, -1), const char* string1 = "",
                          const char* string2 = "") {
        CAIAction action = Action(id, -1, int1);
        action.m_point = point;
        action.m_string1 = string1;
        action.m_string2 = string2;
        return action;
    }
    int16_t Run(const CAIAction& action) { return Execute(Actor(), action); }
    const std::vector<CSentMessage>& Outgoing() { return SentMessages(); }
    // Returns -1 for a variable that does not exist, which keeps "never created" apart from a
    // stored 0. It looks only in the game's own variables, not in those of an area.
    int32_t Global(const char* name) {
        CVariable* variable = m_game->m_variables.FindKey(name);
        return variable != nullptr ? variable->m_intValue : -1;
    }

    CGameAIBase* m_actor = nullptr;
};

// Expected values are differences in ticks. An hour is 4500 ticks, so going from tick 100 to hour
// 6 takes 27000 - 100 = 26900. Asking for hour 6 again moves nothing, and hour 0 lies on the next
// day: 108000 - 27000 = 81000. Action 353 counts seconds of 15 ticks, so 61 gives 915.
TEST_F(WorldActions, TimeMovesOnByHoursOrSeconds) {
    struct Case {
        int16_t id;
        int32_t amount;
        uint32_t ticks;
    };
    // The world starts at tick 100. The hour of DAYNIGHT is a time of day to jump to (an earlier
    // one is on the next day); a jump of a game minute or less is not made.
    const Case cases[] = {{CAIAction::DAYNIGHT, 6, 26900},
                          {CAIAction::DAYNIGHT, 6, 0},
                          {CAIAction::DAYNIGHT, 0, 81000},
                          {353, 60, 0},
                          {353, 61, 915}};
    for (const Case& c : cases) {
        // Read anew for each case because the clock is not reset: each row starts where the one
        // before it stopped, so the rows cannot be reordered.
        const uint32_t before = m_game->m_worldTimer.m_gameTime;
        EXPECT_EQ(Run(With(c.id, c.amount)), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(m_game->m_worldTimer.m_gameTime - before, c.ticks) << c.id << " " << c.amount;
    }
}

// Each integer has a bit above the low sixteen that must have no effect. Setting 0x10080 on 0x0001
// gives 0x0081, and clearing 0x10001 from that leaves 0x0080.
TEST_F(WorldActions, AreaTypeChangesUseTheLowSixteenBits) {
    Actor();
    m_area->m_header.m_areaType = 0x0001;
    Run(With(330, 0x10080));
    EXPECT_EQ(m_area->m_header.m_areaType, 0x0081);
    Run(With(331, 0x10001));
    EXPECT_EQ(m_area->m_header.m_areaType, 0x0080);
    // Action 321 takes a switch, not a mask: 0 removes bit 0x0080, and 5 brings back that same bit
    // rather than storing 0x0005.
    Run(With(321, 0));
    EXPECT_EQ(m_area->m_header.m_areaType, 0x0000);
    Run(With(321, 5));
    EXPECT_EQ(m_area->m_header.m_areaType, 0x0080);
}

// Action 332 sets the bits of its mask and 333 clears them: 0x44 without 0x04 is 0x40. Both change
// the local area at once, but a client sends nothing.
TEST_F(WorldActions, AreaFlagsGoToEveryMachineOnlyFromTheHost) {
    OpenSession(false);
    Actor();
    Run(With(332, 0x44));
    EXPECT_EQ(m_area->m_header.m_areaFlags, 0x44u);
    EXPECT_TRUE(Outgoing().empty());

    // Both fields change together: the flag makes this machine the host, and the local player id
    // must agree with it.
    m_app->m_cNetwork.m_bHosting = 1;
    m_app->m_cNetwork.m_idLocalPlayer = HOST_PLAYER;
    Run(With(333, 0x04));
    EXPECT_EQ(m_area->m_header.m_areaFlags, 0x40u);
    ASSERT_EQ(Outgoing().size(), 1u);
    // Copied rather than referenced, because the same bytes are altered and fed back to the
    // receiving side further down.
    const std::vector<uint8_t> sent = Outgoing()[0].m_data;
    EXPECT_TRUE(Outgoing()[0].m_sPlayer.IsEmpty()); // for every player
    // Three header bytes come before the body. The body holds the issuer's two id parts at 3 and
    // 7, the mask at 11 and the set-or-clear byte at 15, sixteen bytes in all.
    ASSERT_EQ(sent.size(), 3u + CMessageSetAreaFlag::WIRE_LENGTH);
    EXPECT_EQ(sent[1], 67);
    EXPECT_EQ(sent[2], 142);
    EXPECT_EQ(I32At(sent, 3), Actor()->m_remotePlayerID);
    EXPECT_EQ(I32At(sent, 7), Actor()->m_remoteObjectID);
    EXPECT_EQ(I32At(sent, 11), 0x04);
    EXPECT_EQ(sent[15], 0);

    // A client applies the host's message to the issuer's area, and no one else's.
    m_app->m_cNetwork.m_bHosting = 0;
    m_app->m_cNetwork.m_idLocalPlayer = CLIENT_PLAYER;
    std::vector<uint8_t> message = sent;
    message[15] = 1; // set rather than clear
    // The same bytes are refused when they come from a client, and the area keeps 0x40.
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnSetAreaFlag(CLIENT_PLAYER, message.data(), message.size()));
    EXPECT_EQ(m_area->m_header.m_areaFlags, 0x40u);
    // A message cut to 10 bytes ends before its mask and is refused even from the host. The whole
    // one then sets 0x04 again: 0x40 becomes 0x44.
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnSetAreaFlag(HOST_PLAYER, message.data(), 10));
    EXPECT_TRUE(m_app->m_cKorvanMessage.OnSetAreaFlag(HOST_PLAYER, message.data(), message.size()));
    EXPECT_EQ(m_area->m_header.m_areaFlags, 0x44u);
}

// There are two separate reasons to fail: AR0900 is in the table but not loaded, AR7777 is not in
// the table. The pointer starts as null so that a failed call can be seen to leave it alone. The
// lower-case name succeeds, so case does not matter.
TEST_F(WorldActions, TheMasterAreaMustBeListedAndLoaded) {
    m_game->m_pGameAreaMaster = nullptr;
    EXPECT_EQ(Run(With(CAIAction::SETMASTERAREA, 0, CPoint(-1, -1), "AR0900")), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(Run(With(CAIAction::SETMASTERAREA, 0, CPoint(-1, -1), "AR7777")), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(m_game->m_pGameAreaMaster, nullptr);
    EXPECT_EQ(Run(With(CAIAction::SETMASTERAREA, 0, CPoint(-1, -1), "ar0100")), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_game->m_pGameAreaMaster, m_area);
}

// Reputation is stored in tenths and the action works in whole points. With 95 stored and 18
// wanted (the low sixteen bits of 0x10012), the difference is 18 - 9 = 9 points, so 90 is added
// and the result is 185, not 180. Asking for 0 stops at REPUTATION_MIN.
TEST_F(WorldActions, ReputationIsSetThroughTheDifference) {
    struct Case {
        int16_t stored;
        int32_t wanted;
        int16_t after;
    };
    const Case cases[] = {{120, 15, 150}, {200, 0, CVanGame::REPUTATION_MIN}, {95, 0x10012, 185}};
    for (const Case& c : cases) {
        m_game->m_nReputation = c.stored;
        EXPECT_EQ(Run(With(CAIAction::REPUTATIONSET, c.wanted)), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(m_game->m_nReputation, c.after) << c.stored << " " << c.wanted;
    }
    m_game->m_nReputation = 100;
    // The increment is in whole points as well: -2 takes 20 off the stored 100.
    Run(With(CAIAction::REPUTATIONINC, -2));
    EXPECT_EQ(m_game->m_nReputation, 80);
}

// In the expansion the quick save slot is exchanged for its QMA counterpart. The exchange is
// written back into the current action, and the queued message carries the new slot. The game's
// requested slot is checked only after Pump has run that message.
TEST_F(WorldActions, TheExpansionSavesIntoItsOwnSlots) {
    m_game->m_bExpansionCampaign = 1;
    CAIAction action = With(CAIAction::SAVEGAME, CVanGame::SAVESLOT_QUICK);
    CGameAIBase* actor = Actor();
    actor->SetCurrAction(action);
    EXPECT_EQ(actor->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(actor->m_curAction.m_int1, CVanGame::SAVESLOT_QUICK_QMA);
    ASSERT_EQ(Queued<CMessageSaveGame>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSaveGame>()[0]->m_slot, CVanGame::SAVESLOT_QUICK_QMA);
    Pump();
    EXPECT_EQ(m_game->m_nRequestedSaveSlot, CVanGame::SAVESLOT_QUICK_QMA);

    // A client does not save.
    OpenSession(false);
    Run(With(CAIAction::SAVEGAME, CVanGame::SAVESLOT_AUTO));
    // Pump emptied the queue above, so a message found here could only come from the client's own
    // action.
    EXPECT_TRUE(Queued<CMessageSaveGame>().empty());
}

TEST_F(WorldActions, RestoringThePartyWaitsForTheOtherMachines) {
    // Outside a session: restore, then nothing to synchronise. (An empty stored list is an
    // error: each list holds a place.)
    m_game->m_partyLocations.push_back({m_area->m_resRef, CPoint(10, 10)});
    // Both lists get an entry, since an empty one would turn the expected results into errors.
    m_game->m_pocketPlaneLocations.push_back({m_area->m_resRef, CPoint(10, 10)});
    CGameAIBase* actor = Actor();
    actor->SetCurrAction(With(237));
    // Even with nobody to wait for, the action takes two calls: the first restores and reports
    // that it is still running, the second finishes.
    EXPECT_EQ(actor->ExecuteAction(), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(actor->ExecuteAction(), CGameAIBase::ACTION_DONE);

    // In a session whose synchronisation does not answer at once: 16 running ticks, then done.
    OpenSession(false);
    actor->SetCurrAction(With(326));
    int normal = 0;
    int16_t result = CGameAIBase::ACTION_NORMAL;
    // The bound of 100 ends the loop if the action never finishes; the count of 16 then fails
    // instead of the test hanging.
    while (result == CGameAIBase::ACTION_NORMAL && normal < 100) {
        result = actor->ExecuteAction();
        if (result == CGameAIBase::ACTION_NORMAL) ++normal;
    }
    EXPECT_EQ(normal, 16);
    EXPECT_EQ(result, CGameAIBase::ACTION_DONE);
}

// Each string holds the scope in its first six characters and the variable's name after them. The
// first run sets QUEST_PAID to 1 and adds 5 to QUEST_GOLD. The second finds QUEST_PAID set and
// adds nothing; otherwise the gold would be 10.
TEST_F(WorldActions, AddOnceAddsOnlyOnce) {
    const CAIAction action = With(446, 5, CPoint(-1, -1), "GLOBALQUEST_PAID", "GLOBALQUEST_GOLD");
    Run(action);
    Run(action);
    EXPECT_EQ(Global("QUEST_PAID"), 1);
    EXPECT_EQ(Global("QUEST_GOLD"), 5);
}

// The result code does not tell whether the action had an effect: 387 reports an error and still
// sets m_bCutSceneBreak.
TEST_F(WorldActions, TwoSwitchesAlwaysFail) {
    EXPECT_EQ(Run(With(387, 1)), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(m_game->m_bCutSceneBreak, 1);
    EXPECT_EQ(Run(With(406, 0)), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(Run(With(406, 1)), CGameAIBase::ACTION_ERROR);
}

// One synchronisation takes several calls. The first sends the request and returns ACTION_ERROR,
// later ones return ACTION_NORMAL while the answer is missing, and the call that finds the answer
// returns ACTION_DONE and ends the cycle. Outside a session it is done at once.
TEST_F(WorldActions, SynchronisationAsksThenWaitsForTheAnswer) {
    EXPECT_EQ(Run(With(CAIAction::MULTIPLAYERSYNCH)), CGameAIBase::ACTION_DONE);

    OpenSession(false);
    EXPECT_EQ(Run(With(CAIAction::MULTIPLAYERSYNCH)), CGameAIBase::ACTION_ERROR);
    ASSERT_EQ(Outgoing().size(), 1u);
    EXPECT_EQ(std::string(static_cast<const char*>(Outgoing()[0].m_sPlayer)), "host");
    EXPECT_EQ(Outgoing()[0].m_data[1], CKorvanMessage::MSG_TYPE_MPSYNCH);
    EXPECT_EQ(Run(With(CAIAction::MULTIPLAYERSYNCH)), CGameAIBase::ACTION_NORMAL);
    // Set by hand in place of the host's reply. The finishing call uses it up, which is why the
    // call after that starts a new request.
    m_app->m_cKorvanMessage.m_bSynchReplied = 1;
    EXPECT_EQ(Run(With(CAIAction::MULTIPLAYERSYNCH)), CGameAIBase::ACTION_DONE);
    // The next synchronisation asks again.
    EXPECT_EQ(Run(With(CAIAction::MULTIPLAYERSYNCH)), CGameAIBase::ACTION_ERROR);

    // The host asks the clients for their signal.
    ClearSentMessages();
    // The client's last request is still unanswered when the role changes, yet the host sends its
    // own request first. It also waits on a different flag, m_bSynchSignalled.
    m_app->m_cNetwork.m_bHosting = 1;
    m_app->m_cNetwork.m_idLocalPlayer = HOST_PLAYER;
    EXPECT_EQ(Run(With(CAIAction::MULTIPLAYERSYNCH)), CGameAIBase::ACTION_ERROR);
    ASSERT_EQ(Outgoing().size(), 1u);
    EXPECT_EQ(Outgoing()[0].m_data[3], CKorvanMessage::SIGNAL_MPSYNCH);
    EXPECT_EQ(Run(With(CAIAction::MULTIPLAYERSYNCH)), CGameAIBase::ACTION_NORMAL);
    m_app->m_cKorvanMessage.m_bSynchSignalled = 1;
    EXPECT_EQ(Run(With(CAIAction::MULTIPLAYERSYNCH)), CGameAIBase::ACTION_DONE);
}

// The stored value is x * 65536 + y, with y added as a signed number: (1, -1) gives 65536 - 1 =
// 65535. An x of 40000 passes the signed range, so 2621440005 wraps to -1673527291. The name is
// given as "spot" and found as "SPOT".
TEST_F(WorldActions, LocationsArePackedIntoThirtyTwoBits) {
    struct Case {
        CPoint point;
        int32_t stored;
    };
    const Case cases[] = {{CPoint(100, 200), 6553800}, {CPoint(1, -1), 65535}, {CPoint(40000, 5), -1673527291}};
    for (const Case& c : cases) {
        EXPECT_EQ(Run(With(244, 0, c.point, "GLOBAL", "spot")), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(Global("SPOT"), c.stored) << c.point.x << "," << c.point.y;
    }
    // MYAREA is named by the area in the message; 245 saves the target's position.
    DropMessages();
    CGameAIBase* target = Make<CGameAIBase>(CPoint(3, 4));
    CAIAction action = Action(245, target->m_id);
    action.m_string1 = "MYAREA";
    action.m_string2 = "HERE";
    EXPECT_EQ(Run(action), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(Queued<CMessageSetVariable>().size(), 1u);
    EXPECT_EQ(std::string(static_cast<const char*>(Queued<CMessageSetVariable>()[0]->m_scope)), "AR0100");
    EXPECT_EQ(m_area->m_variables.FindKey("HERE")->m_intValue, 3 * 65536 + 4);
    // Without a target there is no position to save, so the action fails.
    EXPECT_EQ(Run(Action(245, -1)), CGameAIBase::ACTION_ERROR);
}

// The entry point (500, 600) is moved by the first place of a two-by-three formation, and the sum
// is what the message carries. Direction 0 stands for a formation turned by 180 degrees, and
// direction 4 adds a quarter turn to make 270.
TEST_F(WorldActions, AForcedEntryUsesTheFormationTurnedByTheDirection) {
    OpenSession(false);
    struct Case {
        int32_t direction;
        int16_t degrees;
    };
    const Case cases[] = {{0, 180}, {4, 270}};
    for (const Case& c : cases) {
        ClearSentMessages();
        EXPECT_EQ(Run(With(351, c.direction, CPoint(-1, -1), "AR0100", "EXIT")), CGameAIBase::ACTION_DONE);
        int count = 0;
        // The expected offset comes from the game's own formation code, so this checks the choice
        // of angle and place, not the formation's numbers. Offsets are scaled up and must be
        // divided by OFFSET_MULTIPLIER.
        CPoint* offsets = m_game->m_group.GetOffsets(CAIGroup::FORMATION_2BY3, c.degrees, 1, &count);
        ASSERT_GT(count, 0);
        const CPoint expected(500 + offsets[0].x / CAIGroup::OFFSET_MULTIPLIER,
                              600 + offsets[0].y / CAIGroup::OFFSET_MULTIPLIER);
        // The array belongs to the caller. It is freed before the next ASSERT, which would leave
        // the test on failure.
        delete[] offsets;
        ASSERT_EQ(Outgoing().size(), 1u);
        const std::vector<uint8_t> sent = Outgoing()[0].m_data;
        EXPECT_EQ(sent[1], CKorvanMessage::MSG_TYPE_LEAVEAREALUA);
        EXPECT_EQ(I32At(sent, 3), expected.x) << c.direction;
        EXPECT_EQ(I32At(sent, 7), expected.y) << c.direction;
    }
    // Outside a session nothing goes out.
    m_app->m_cNetwork.m_bSessionOpen = 0;
    ClearSentMessages();
    EXPECT_EQ(Run(With(CAIAction::LEAVEAREALUAPANIC, 0, CPoint(1, 1), "AR0100")), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Outgoing().empty());
}

// Colour value and coordinates are cut to one byte each: 0x1FF becomes 0xFF and 300 becomes 300 -
// 256 = 44, while 20 fits unchanged.
TEST_F(WorldActions, AFadeCarriesTheLowBytes) {
    EXPECT_EQ(Run(With(CAIAction::FADETOCOLOR, 0x1FF, CPoint(300, 20))), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(Queued<CMessageFadeColor>().size(), 1u);
    const CMessageFadeColor* fade = Queued<CMessageFadeColor>()[0];
    EXPECT_EQ(fade->m_toColor, 1);
    EXPECT_EQ(fade->m_x, 44);
    EXPECT_EQ(fade->m_y, 20);
    EXPECT_EQ(fade->m_value, 0xFF);
    m_app->m_pEngineWorld->m_nBlackScreenCountdown = 120;
    Pump();
    EXPECT_EQ(m_app->m_pEngineWorld->m_nBlackScreenCountdown, 0) << "the fade ran: the watchdog counts afresh";
    // This is a static member, so its value does not belong to one game object; it gets a definite
    // value before the second fade.
    CVidMode::NUM_FADE_FRAMES = 30;
    Run(With(CAIAction::FADEFROMCOLOR, 0, CPoint(1, 2)));
    EXPECT_EQ(Queued<CMessageFadeColor>()[0]->m_toColor, 0);
}

// The integer picks the table column, counted from 1. Choosing must skip "*" and count a repeated
// wish once, or fewer than five variables would end up set.
TEST_F(WorldActions, AWishSetupLeavesExactlyFiveWishes) {
    // Counts variables equal to 1 across the whole range of wish numbers, so wishes left over from
    // an earlier run are counted too.
    auto setCount = [this] {
        int set = 0;
        char name[32];
        for (int n = 0; n < CGameAIBase::MAX_WISH_ENTRIES; ++n) {
            std::snprintf(name, sizeof(name), "WISHPOWER%02d", n);
            if (Global(name) == 1) ++set;
        }
        return set;
    };
    EXPECT_EQ(Run(With(348, 1)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(setCount(), 5);
    // Still five and not more: a new setup first takes back the wishes of the last one.
    Run(With(348, 1));
    EXPECT_EQ(setCount(), 5);
    // Only wishes of the column are set; 7 is named WISHPOWER07.
    for (const char* other : {"WISHPOWER01", "WISHPOWER02"})
        EXPECT_NE(Global(other), 1) << other;

    // A column of three different wishes sets those three and ends.
    Run(With(348, 2));
    // Column 2 holds only 1, 2 and 3, so five can never be reached; the action must still come to
    // an end. The five wishes of column 1 are gone.
    EXPECT_EQ(setCount(), 3);
    EXPECT_EQ(Global("WISHPOWER01"), 1);
    EXPECT_EQ(Global("WISHPOWER02"), 1);
    EXPECT_EQ(Global("WISHPOWER03"), 1);
    // A column outside the table sets none.
    Run(With(348, 9));
    EXPECT_EQ(setCount(), 0);
}

// One setup draws five of seven wishes, so 7 can be absent from it; up to 20 draws are made until
// it turns up. The unpadded name must not exist at all.
TEST_F(WorldActions, AWishOfSevenIsNamedWithTwoDigits) {
    // A fixed seed gives the same sequence from rand on each run with the same library.
    srand(3);
    for (int attempt = 0; attempt < 20 && Global("WISHPOWER07") != 1; ++attempt)
        Run(With(348, 1));
    EXPECT_EQ(Global("WISHPOWER07"), 1);
    EXPECT_EQ(Global("WISHPOWER7"), -1);
}

namespace {

// At namespace scope because the hook is a plain function pointer and cannot carry the test's
// state.
CPoint g_mouse;
uint32_t FakeMouse(int* x, int* y) {
    *x = g_mouse.x;
    *y = g_mouse.y;
    return 0;
}

} // namespace

// From a mouse at (300, 200) the view is put one step towards the target. A step along one axis is
// 20 across or 15 down; a diagonal one is 15 and 10, so (200, 300) gives (285, 210). A small
// distance on one axis is ignored, as the 3 in (400, 203). Speed 0 skips the stepping and goes
// straight to the target.
TEST_F(WorldActions, TheScriptedCursorStepsTowardsItsPoint) {
    auto* const saved = CQuorin::m_pfnGetMouseState;
    CQuorin::m_pfnGetMouseState = FakeMouse;
    Actor();
    const CPoint mouse(300, 200);
    struct Case {
        CPoint target;
        int32_t speed;
        int16_t result;
        CPoint view; // where the view stands afterwards; (-1, -1): not moved
    };
    const Case cases[] = {
        {CPoint(312, 210), 5, CGameAIBase::ACTION_DONE, CPoint(-1, -1)},            // within 20 and 15
        {CPoint(400, 203), 5, CGameAIBase::ACTION_INTERRUPTABLE, CPoint(320, 200)}, // right: a full step
        {CPoint(305, 260), 5, CGameAIBase::ACTION_INTERRUPTABLE, CPoint(300, 215)}, // straight down
        {CPoint(200, 300), 5, CGameAIBase::ACTION_INTERRUPTABLE, CPoint(285, 210)}, // down and left
        {CPoint(400, 100), 5, CGameAIBase::ACTION_INTERRUPTABLE, CPoint(315, 190)}, // up and right
        {CPoint(77, 88), 0, CGameAIBase::ACTION_DONE, CPoint(77, 88)},              // placed at once
    };
    for (const Case& c : cases) {
        g_mouse = mouse;
        // (-1, -1) marks a view that was not touched, which the first row expects.
        m_area->m_cVantorix.m_ptCurrentPosition = CPoint(-1, -1);
        EXPECT_EQ(Run(With(CAIAction::MOVECURSORPOINT, c.speed, c.target)), c.result)
            << c.target.x << "," << c.target.y;
        EXPECT_EQ(m_area->m_cVantorix.m_ptCurrentPosition.x, c.view.x) << c.target.x << "," << c.target.y;
        EXPECT_EQ(m_area->m_cVantorix.m_ptCurrentPosition.y, c.view.y) << c.target.x << "," << c.target.y;
    }
    // The hook is static and would outlive this test. The loop uses only EXPECT, which does not
    // return early, so this line is reached even after a failed check.
    CQuorin::m_pfnGetMouseState = saved;
}

// THERE passes because its resource exists, NOPICT because MVESND names a sound for it. NOWHERE
// has neither and fails.
TEST_F(WorldActions, AMissingMovieNeedsAReplacementSound) {
    struct Case {
        const char* movie;
        int16_t result;
    };
    // The platform here cannot play movies itself.
    const Case cases[] = {{"THERE", CGameAIBase::ACTION_DONE},
                          {"NOPICT", CGameAIBase::ACTION_DONE},
                          {"NOWHERE", CGameAIBase::ACTION_ERROR}};
    for (const Case& c : cases) {
        // Cleared for each case, so that a name left by the previous movie cannot pass for this
        // one. The comparison below must be true exactly when the action succeeded.
        m_app->m_pEngineWorld->m_pendingMovie = CResRef();
        EXPECT_EQ(Run(With(CAIAction::STARTMOVIE, 0, CPoint(-1, -1), c.movie)), c.result) << c.movie;
        EXPECT_EQ(m_app->m_pEngineWorld->m_pendingMovie == c.movie, c.result == CGameAIBase::ACTION_DONE) << c.movie;
    }
}

// A 640 by 480 view at (100, 50) has its centre at (420, 290), the start of each scroll. The
// failed call for object -1 queues nothing, which leaves three messages.
TEST_F(WorldActions, TheViewScrollsFromItsCentre) {
    m_area->m_cVantorix.m_rectViewPort = CRect(0, 0, 640, 480);
    m_area->m_cVantorix.m_ptCurrentPosition = CPoint(100, 50);
    CGameAIBase* target = Make<CGameAIBase>(CPoint(900, 700));
    EXPECT_EQ(Run(With(CAIAction::MOVEVIEWPOINT, 0x105, CPoint(1000, 800))), CGameAIBase::ACTION_DONE);
    // A direct call of MoveView takes its point as the view's top-left corner, so half the view is
    // added: (1000 + 320, 800 + 240) is (1320, 1040). The scripted actions give the centre itself.
    EXPECT_EQ(Actor()->MoveView(CPoint(1000, 800), 3), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Run(Action(CAIAction::MOVEVIEWOBJECT, target->m_id, 2)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Run(Action(CAIAction::MOVEVIEWOBJECT, -1, 2)), CGameAIBase::ACTION_ERROR);
    const std::vector<CMessageStartScroll*> scrolls = Queued<CMessageStartScroll>();
    ASSERT_EQ(scrolls.size(), 3u);
    const CPoint ends[] = {CPoint(1000, 800), CPoint(1320, 1040), CPoint(900, 700)};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::string(static_cast<const char*>(scrolls[i]->m_area)), "AR0100");
        EXPECT_EQ(scrolls[i]->m_start.x, 420);
        EXPECT_EQ(scrolls[i]->m_start.y, 290);
        EXPECT_EQ(scrolls[i]->m_end.x, ends[i].x) << i;
        EXPECT_EQ(scrolls[i]->m_end.y, ends[i].y) << i;
    }
    // Only the low byte of 0x105 is the speed.
    EXPECT_EQ(scrolls[0]->m_speed, 5);
    // All three messages run in order and the last one decides the scroll, so the values below
    // belong to the move to (900, 700) at speed 2.
    Pump();
    EXPECT_EQ(m_app->m_pEngineWorld->m_scroll.m_bActive, 1);
    // The message's end is the view's centre; the view scrolls its top-left corner there.
    EXPECT_EQ(m_app->m_pEngineWorld->m_scroll.m_end, CPoint(900 - 320, 700 - 240));
    // Integer arithmetic from left to right: 60 / 24 is 2.
    EXPECT_EQ(m_area->m_cVantorix.m_nScrollSpeed, 2 * 30 / 24);
}

TEST_F(WorldActions, AScriptedRestRestsThePartyWithTheActionsValues) {
    CGameSprite* member = MakeCreature(CPoint(100, 100), CAIObjectType::EA_PC);
    // Puts the creature into the party by hand: its id goes into the next free portrait and the
    // count grows by one. With a single member, exactly one healing effect is expected.
    m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id;
    m_game->m_nPartyGold = 50;
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(10, 10));
    const uint32_t before = m_game->m_worldTimer.m_gameTime;
    // The integers are the price 20, which leaves 30 of the 50 gold, and 5, which heals 6.
    EXPECT_EQ(Execute(actor, Action(230, -1, 20, 5, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, before + static_cast<uint32_t>(CRuleTables::TIME_RESTING));
    EXPECT_EQ(m_game->m_nPartyGold, 30u) << "the first integer is the room's price";
    ASSERT_EQ(Queued<CMessageAddEffect>().size(), 1u);
    EXPECT_EQ(Queued<CMessageAddEffect>()[0]->m_effect->m_param1, 6) << "the second integer + 1 hit points";
    EXPECT_EQ(m_game->m_bScriptedRest, 0) << "the switch is set only while the rest runs";
}

TEST_F(WorldActions, ThePartysEndClearsTheVisibleAreasFlagsAndKeepsTheScriptsValue) {
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(10, 10));
    // The flag is set beforehand because it bears on the countdown: the countdown must start,
    // which shows that the flags are cleared before it is decided.
    m_area->m_header.m_areaFlags = 0x10;
    EXPECT_EQ(Execute(actor, Action(366, -1, 7)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_area->m_header.m_areaFlags, 0u);
    EXPECT_EQ(m_app->m_pEngineWorld->m_nTerminationValue, 7);
    EXPECT_EQ(m_game->m_nPartyTerminationCountdown, CVanGame::TERMINATION_COUNTDOWN) << "flag 0x10 went first";
}

TEST_F(WorldActions, TheExpansionMoveAndGlobalMovesRunFromScripts) {
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(10, 10));
    EXPECT_EQ(Execute(actor, Action(343)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_game->m_bExpansionCampaign, 1);

    CGameSprite* kept = MakeCreature(CPoint(50, 50));
    // Only a creature made global is picked up by action 310. The plain actor stands in the same
    // area and gets no message.
    kept->MakeGlobal(false);
    CAIAction move = Action(310);
    move.m_string1 = "AR0100";
    // string1 names the area to move from and string2 the area to move to. The failed call queues
    // nothing, so the later count of one is that of the complete action.
    EXPECT_EQ(Execute(actor, move), CGameAIBase::ACTION_ERROR) << "no destination";
    move.m_string2 = "AR0300";
    move.m_point = CPoint(400, 300);
    EXPECT_EQ(Execute(actor, move), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(Queued<CMessageMoveGlobal>().size(), 1u);
    EXPECT_EQ(Queued<CMessageMoveGlobal>()[0]->m_targetId, kept->m_id);
    EXPECT_EQ(Queued<CMessageMoveGlobal>()[0]->m_callerId, actor->m_id);
    EXPECT_EQ(Queued<CMessageMoveGlobal>()[0]->m_point, CPoint(400, 300));
}

TEST_F(WorldActions, RemoveMapNoteIsAnActionOfTheNotesOfTheVisibleArea) {
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(10, 10));
    CAIAction add = Action(CAIAction::ADDMAPNOTE, -1, 4711, 2);
    add.m_point = CPoint(200, 150);
    // An ASSERT, since the final count would prove nothing if the note had never been added.
    ASSERT_EQ(Execute(actor, add), CGameAIBase::ACTION_DONE);
    CAIAction remove = Action(CAIAction::REMOVEMAPNOTE, -1, static_cast<int32_t>(CGameAreaNotes::NEW_STRREF));
    remove.m_point = CPoint(200, 150);
    EXPECT_EQ(Execute(actor, remove), CGameAIBase::ACTION_DONE);
    // Notes change by text only once the map has set them up; a note kept for it stays.
    EXPECT_EQ(m_area->m_cGameAreaNotes.m_lNotes.size(), 1u);
}
