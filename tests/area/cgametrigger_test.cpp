// Regions: traps that spring on the step that brings a creature in, resetting traps, regions
// switched off, the tutorial flag, the highlight timer and the debug dump.
#include "area/cgametrigger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "WorldTest.h"
#include "area/careafilecodec.h"
#include "creature/objcreature.h"
#include "net/cmessageai.h"

namespace {

// Fixture that builds a region from a file record, places creatures around it and reads the
// outcome from the queued messages. Creatures are never really moved: a step is staged by giving a
// creature an old position that differs from its current one, then running one update.
class Regions : public CWorldTest {
  protected:
    // A square proximity region from (100, 100) to (200, 200).
    CGameTrigger* Region(uint32_t flags, uint16_t trapped = 1, uint16_t type = CGameTrigger::TYPE_PROXIMITY) {
        // Zero-initialised, so each field not set below reaches the region as 0.
        CAreaFileTriggerObject record{};
        CAreaFileCodec::WriteName(CString("Trap"), record.m_scriptName);
        record.m_type = type;
        record.m_flags = flags;
        record.m_trapped = trapped;
        // Left, top, right and bottom, the same square that m_outline draws with its four corners.
        const uint16_t box[4] = {100, 100, 200, 200};
        std::memcpy(record.m_box, box, sizeof(box));
        record.m_outlineCount = 4;
        CGameTrigger* region = new CGameTrigger(m_area, &record, m_outline.data(), 4);
        m_area->SortLists();
        return region;
    }
    // A party member (or a stranger) that walked from `from` to `to`.
    CGameSprite* Walker(const CPoint& from, const CPoint& to, bool party = true) {
        CGameSprite* creature = Make<CGameSprite>(to);
        creature->SetAIType(CAIObjectType(CAIObjectType::EA_PC, 1, 1, 2, 0, 1, 0, creature->m_id), 1, 1);
        // A region sees an entry by comparing the old position with the current one. Old outside
        // and current inside counts as a step in; both inside counts as standing there.
        creature->m_posOld = from;
        // The portrait slot is what makes the creature one of the party. A stranger gets the same
        // EA_PC type above and still does not count as the party's side.
        if (party) m_game->m_characterPortraits[m_game->m_nCharacters++] = creature->m_id;
        return creature;
    }
    // One update on a tick on which the region runs.
    static bool Tick(CGameTrigger* region) { return region->DoAIUpdate(1, region->m_id); }
    // Ids of the creatures reported as entering this region, in queue order. Reading does not
    // empty the queue, so a test calls DropMessages between ticks or it would count the earlier
    // entries again.
    std::vector<int32_t> Entered(const CGameTrigger* region) {
        std::vector<int32_t> who;
        for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
            if (message->m_targetId == region->m_id && message->m_trigger.m_triggerId == CAITrigger::ENTERED)
                who.push_back(message->m_trigger.m_object.m_instance);
        return who;
    }

    const std::vector<CAreaPoint> m_outline = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
    const CPoint OUTSIDE = CPoint(90, 150);
    const CPoint INSIDE = CPoint(150, 150);
};

} // namespace

// Three creatures share one tick: two step in and one was inside before. The two must both be
// reported although the first entry alone would be enough to spring the trap, so disarming takes
// effect only after the whole tick.
TEST_F(Regions, ATrapFiresOnTheStepInForEveryoneOfThatTickAndOnlyThen) {
    CGameTrigger* region = Region(0);
    CGameSprite* first = Walker(OUTSIDE, INSIDE);
    CGameSprite* second = Walker(OUTSIDE, CPoint(160, 150));
    CGameSprite* standing = Walker(INSIDE, CPoint(140, 150)); // was inside already
    EXPECT_TRUE(Tick(region));
    const std::vector<int32_t> fired = Entered(region);
    // The comparison covers order as well: the creature made first is reported first.
    EXPECT_EQ(fired, (std::vector<int32_t>{first->m_id, second->m_id}));
    EXPECT_EQ(region->m_trap.m_activated, 0) << "a trap that does not reset disarms";
    // The update brings the old position up to the current one, so the same step cannot count as
    // an entry again on the next tick.
    EXPECT_EQ(first->m_posOld, first->m_pos);
    (void)standing;
    DropMessages();
    // The trap is gone: a new step in fires nothing.
    Walker(OUTSIDE, CPoint(170, 150));
    Tick(region);
    EXPECT_TRUE(Entered(region).empty());
}

// With FLAG_RESET_TRAP the trap stays armed, so what keeps it quiet on the second tick is the
// used-up step and not a disarmed trap.
TEST_F(Regions, AResettingTrapFiresOnEveryEntryButNotForOneStandingInside) {
    CGameTrigger* region = Region(CGameTrigger::FLAG_RESET_TRAP);
    CGameSprite* walker = Walker(OUTSIDE, INSIDE);
    Tick(region);
    EXPECT_EQ(Entered(region).size(), 1u);
    DropMessages();
    Tick(region);
    EXPECT_TRUE(Entered(region).empty()) << "standing still inside";
    // Changing the old position alone stages a second entry; the creature's current position stays
    // at INSIDE.
    walker->m_posOld = OUTSIDE; // left and came back
    Tick(region);
    EXPECT_EQ(Entered(region).size(), 1u);
    EXPECT_EQ(region->m_trap.m_activated, 1);
}

// With flags 0 the stranger fires nothing at first and fires once made an ally, giving 0 then 1.
// With FLAG_ANY_CREATURE the first step already fires and disarms the trap, giving 1 then 0.
TEST_F(Regions, OnlyThePartysSideFiresATrapUnlessAnyCreatureMay) {
    for (const uint32_t flags : {0u, CGameTrigger::FLAG_ANY_CREATURE}) {
        CGameTrigger* region = Region(flags);
        CGameSprite* stranger = Walker(OUTSIDE, INSIDE, false);
        Tick(region);
        EXPECT_EQ(Entered(region).size(), flags != 0 ? 1u : 0u) << flags;
        // One of the session's allies counts as the party's side.
        m_game->m_allies.AddTail(stranger->m_id);
        // Stages the step in once more, so that the second tick depends only on the ally list and
        // on whether the trap is still armed.
        stranger->m_posOld = OUTSIDE;
        DropMessages();
        Tick(region);
        EXPECT_EQ(Entered(region).size(), flags != 0 ? 0u : 1u) << "disarmed already, or now an ally";
        // Both passes share one world, so the ally, the creature and the region all go before the
        // next region is made.
        m_game->m_allies.RemoveAll();
        stranger->RemoveFromArea();
        region->RemoveFromArea();
        DropMessages();
    }
}

// One listener stands 100 units below the square and the other more than 1800 units off to the
// right, so the result does not hang on the exact hearing distance.
TEST_F(Regions, SpringingATrapTellsEveryObjectWithinHearing) {
    CGameTrigger* region = Region(0);
    CGameAIBase* nearby = Make<CGameAIBase>(CPoint(150, 300));
    CGameAIBase* far = Make<CGameAIBase>(CPoint(2000, 1800));
    CGameSprite* walker = Walker(OUTSIDE, INSIDE);
    Tick(region);
    std::vector<int32_t> heard;
    for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>()) {
        // The queue also holds the ENTERED message for the region itself, which is not part of
        // this check.
        if (message->m_trigger.m_triggerId != CGameTrigger::TRIGGER_TRAP_SPRUNG) continue;
        // The message names the creature that sprang the trap, not the region.
        EXPECT_EQ(message->m_trigger.m_object.m_instance, walker->m_id);
        heard.push_back(message->m_targetId);
    }
    EXPECT_NE(std::find(heard.begin(), heard.end(), nearby->m_id), heard.end());
    EXPECT_EQ(std::find(heard.begin(), heard.end(), far->m_id), heard.end());
}

// The first two cases run with tutorial state 1, so only the region's own flag can hold them back.
// The last two differ in that state alone, which shows that FLAG_TUTORIAL delays a region and does
// not disable it for good.
TEST_F(Regions, ARegionSwitchedOffOrWaitingForTheTutorialDoesNothing) {
    struct Case {
        uint32_t flags;
        uint32_t tutorialState;
        bool fires;
    } cases[] = {
        {CGameTrigger::FLAG_INACTIVE, 1, false},
        {CGameTrigger::FLAG_DOOR_CLOSED, 1, false},
        {CGameTrigger::FLAG_TUTORIAL, 0, false},
        {CGameTrigger::FLAG_TUTORIAL, 1, true},
    };
    for (const Case& c : cases) {
        m_game->m_options.m_nTutorialState = c.tutorialState;
        CGameTrigger* region = Region(c.flags);
        CGameSprite* walker = Walker(OUTSIDE, INSIDE);
        // The return value tells whether the region ran, and here it must agree with whether an
        // entry was reported.
        EXPECT_EQ(Tick(region), c.fires) << c.flags;
        EXPECT_EQ(Entered(region).size(), c.fires ? 1u : 0u) << c.flags;
        // Otherwise the next case's region, which covers the same square, would share the area
        // with this walker.
        walker->RemoveFromArea();
        region->RemoveFromArea();
        DropMessages();
    }
}

// Either an armed trap or a script gives a region a reason to run. Even then the update does work
// only when its first argument is nonzero and the tick belongs to the region's own id.
TEST_F(Regions, RegionsWithoutATrapRunOnlyWithAScriptAndOnlyOnTheirTicks) {
    CGameTrigger* unarmed = Region(0, 0);
    EXPECT_FALSE(Tick(unarmed));
    unarmed->m_scriptRes = CResRef("TRAPSCR");
    EXPECT_TRUE(Tick(unarmed));
    EXPECT_FALSE(unarmed->DoAIUpdate(0, unarmed->m_id)) << "not while inactive";
    // Flipping the lowest bit gives an id that is sure to differ from the region's.
    EXPECT_FALSE(unarmed->DoAIUpdate(1, unarmed->m_id ^ 1)) << "not on another object's tick";
    // Trapped like the others but of another type, and without a script, so nothing is left to
    // make it run.
    CGameTrigger* info = Region(0, 1, CGameTrigger::TYPE_INFO);
    Walker(OUTSIDE, INSIDE);
    EXPECT_FALSE(Tick(info));
    EXPECT_TRUE(Entered(info).empty()) << "only proximity regions spring traps";
}

// The highlight counter falls only while m_bExpireTrapHighlights is set, whereas CompressTime
// resets the text id in either case.
TEST_F(Regions, HighlightsExpireByOptionAndTimeCompressionForgetsTheFloatingText) {
    CGameTrigger* region = Region(0);
    region->SetDrawPoly(10);
    region->m_textId = 1234;
    region->CompressTime(4);
    EXPECT_EQ(region->m_drawPoly, 10);
    EXPECT_EQ(region->m_textId, -1);
    m_game->m_options.m_bExpireTrapHighlights = 1;
    // One update takes one off the counter, 10 to 9, and compressing by 4 then takes four more, 9
    // to 5.
    region->AIUpdate();
    EXPECT_EQ(region->m_drawPoly, 9);
    region->CompressTime(4);
    EXPECT_EQ(region->m_drawPoly, 5);
    EXPECT_EQ(CGameTrigger::RANGE_TRIGGER, 4096u);
    EXPECT_EQ(CGameTrigger::RANGE_EDGE, 36864u);
    EXPECT_EQ(CGameTrigger::RANGE_PARTY, 65536u);
}

TEST_F(Regions, TheDebugDumpFollowsTheKind) {
    CGameTrigger* travel = Region(CGameTrigger::FLAG_PARTY_REQUIRED, 0, CGameTrigger::TYPE_TRAVEL);
    travel->m_newArea = CResRef("AR0200");
    travel->m_newEntryPoint = CString("Exit2");
    const std::vector<CString> lines = travel->DebugDumpLines(CString("here"));
    // An assertion and not an expectation, because the lines up to index 6 are read below.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_STREQ(lines[0], "DEBUG DUMP: CGameTrigger - Travel");
    EXPECT_STREQ(lines[4], "Target Area: AR0200");
    EXPECT_STREQ(lines[5], "Entry Point Name: Exit2");
    EXPECT_STREQ(lines[6], "Party Required: TRUE");
    EXPECT_STREQ(Region(0)->DebugDumpLines(CString())[0], "DEBUG DUMP: CGameTrigger - Proximity");
}
