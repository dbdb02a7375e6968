/*
 * Checks what a creature's modal state does when its period comes round: songs, trap and door
 * searching, stealth and turning. A test places creatures, sets their state and stats, scripts the
 * dice and runs CheckModal through Period, or calls TryToTurn directly. Results are mostly read
 * from the queued messages, triggers and feedback, so old messages are dropped wherever they could
 * be mistaken for new ones. Tests that loop over cases also take their creatures out of the area,
 * and reset the party count if they joined it, before the next case starts.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <vector>

#include "ThiefWorldTest.h"

namespace {

class Modal : public CThiefWorldTest {
  protected:
    void SetUp() override {
        CThiefWorldTest::SetUp();
        SetEdgedArea(120, 120);
    }
    // Runs the creature's modal period: the clock set on its slot first.
    static void Period(CGameSprite* sprite, std::vector<int> dice = {0}) {
        // A creature's slot is its id modulo 100: id 237 acts on tick 37. Setting the same tick
        // again counts as another period, which the stealth test uses to run several in a row.
        sprite->m_nNormalizedTicks = static_cast<uint32_t>(sprite->m_id) % 100;
        // The dice must be in place before CheckModal, which may draw from them at once.
        UseDice(std::move(dice));
        sprite->CheckModal();
    }
    // Turns an allowance into the raw draw that yields it: 3 becomes 3 << 13 = 24576. Passing the
    // small number itself to UseDice would not select that allowance.
    static int Allowance(int allowance) { return allowance << 13; }
};

} // namespace

TEST_F(Modal, TheClockCountsAPeriodOnceEvery100TicksOnTheCreaturesSlot) {
    CGameSprite* sprite = Thief(CPoint(30, 30));
    const uint32_t slot = static_cast<uint32_t>(sprite->m_id) % 100;
    // Three of the five ticks fall on the slot: 0, 100 and 200 past it. The ticks 1 and 199 past
    // it are near misses that must not count.
    for (uint32_t tick : {slot, slot + 1, slot + 100, slot + 199, slot + 200}) {
        sprite->m_nNormalizedTicks = tick;
        sprite->CheckModal();
    }
    EXPECT_EQ(sprite->m_nModalPeriods, 3u);
}

TEST_F(Modal, ASleepingOrDeadCreatureCountsPeriodsButAppliesNothing) {
    for (uint32_t state : {CGameSprite::STATE_SLEEPING, CGameSprite::STATE_DEAD, 0x8u}) {
        CGameSprite* singer = Thief(CPoint(30, 30));
        JoinParty(singer);
        singer->m_nModalState = CGameSprite::MODAL_SONG;
        singer->m_derivedStats.SetGeneralState(state);
        // Dropped after the setup, so that whatever is queued later comes from the period alone.
        DropMessages();
        Period(singer);
        // The period is still counted, so the creature did reach its slot and the empty queue is
        // due to its state.
        EXPECT_EQ(singer->m_nModalPeriods, 1u);
        EXPECT_TRUE(Queued<CMessageAddEffect>().empty()) << state;
        EXPECT_FALSE(WasTold(singer, CGameSprite::FEEDBACK_BATTLESONGBEGIN));
        // Empties the party, so that the next case's singer joins as its first member.
        m_game->m_nCharacters = 0;
        singer->RemoveFromArea();
    }
}

// The built-in song: four effects to every party member, expiring after the song's duration.
TEST_F(Modal, ASilencedBardIsMuteWhileAnyOtherSingerSingsTheBuiltInSong) {
    struct Case {
        uint8_t state;
        bool sings;
    };
    // Both singers are silenced; only the modal state differs, and with it whether the song is
    // heard.
    const Case cases[] = {{CGameSprite::MODAL_BATTLESONG, false}, {CGameSprite::MODAL_SONG, true}};
    for (const Case& c : cases) {
        CGameSprite* singer = Thief(CPoint(30, 30));
        CGameSprite* listener = Thief(CPoint(34, 30));
        JoinParty(singer);
        JoinParty(listener);
        singer->m_nModalState = c.state;
        singer->m_derivedStats.SetGeneralState(CGameSprite::STATE_SILENCED);
        // This stat sets how long the song's effects last: with 60 they expire 60 past the current
        // game time.
        singer->m_derivedStats.SetSpellDurationModOther(60);
        DropMessages();
        Period(singer);
        const auto effects = EffectsFor(listener->m_id);
        // An assertion and not an expectation, because the loop below indexes four effects.
        ASSERT_EQ(effects.size(), c.sings ? 4u : 0u) << int(c.state);
        if (c.sings) {
            const uint32_t expiry = m_game->m_worldTimer.m_gameTime + 60;
            // Each row holds the opcode and both parameters, in the order the effects are queued.
            const int32_t expected[4][3] = {{142, 0, 40}, {23, 10, 0}, {161, 1, 0}, {101, 1, 24}};
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(effects[i]->m_opcode, expected[i][0]);
                EXPECT_EQ(effects[i]->m_param1, expected[i][1]);
                EXPECT_EQ(effects[i]->m_param2, expected[i][2]);
                EXPECT_EQ(effects[i]->m_timing, CGameEffect::EFFECTTYPE_EXPIRE);
                EXPECT_EQ(static_cast<uint32_t>(effects[i]->m_duration), expiry);
            }
            EXPECT_EQ(EffectsFor(singer->m_id).size(), 4u) << "the singer is in the party too";
        }
        m_game->m_nCharacters = 0;
        singer->RemoveFromArea();
        listener->RemoveFromArea();
    }
}

TEST_F(Modal, ATrapIsFoundWhenTheSkillReachesItsDifficultyButNeverAt100) {
    struct Case {
        uint16_t difficulty;
        int16_t skill;
        uint32_t flags;
        bool found;
    };
    // Skill 40 reaches difficulty 40 and 39 does not. Difficulty 100 defeats even a skill of 200,
    // and without the detectable flag a skill of 90 against 40 finds nothing.
    const Case cases[] = {{40, 40, CGameDoor::FLAG_DETECTABLE, true},
                          {40, 39, CGameDoor::FLAG_DETECTABLE, false},
                          {100, 200, CGameDoor::FLAG_DETECTABLE, false},
                          {40, 90, 0, false}};
    for (const Case& c : cases) {
        CGameSprite* searcher = Thief(CPoint(30, 30), c.skill);
        searcher->m_nModalState = CGameSprite::MODAL_FIND_TRAPS;
        CGameDoor* door = Door(Centre(CPoint(32, 30)), c.flags, 0, 10, true);
        door->m_trap.m_detectionDifficulty = c.difficulty;
        DropMessages();
        Period(searcher);
        // A find shows in four places that must agree: the trap's mark, the trigger sent to the
        // door, its highlight and the searcher's feedback.
        EXPECT_EQ(door->m_trap.m_detected != 0, c.found) << c.difficulty << " " << c.skill;
        EXPECT_EQ(Has(TriggersFor(door), CAITrigger::DETECTED), c.found);
        EXPECT_EQ(door->m_drawPoly, c.found ? CGameSprite::SEARCH_HIGHLIGHT : 0);
        EXPECT_EQ(WasTold(searcher, CGameSprite::FEEDBACK_TRAPDETECTED), c.found);
        searcher->RemoveFromArea();
        // A door left behind would be within reach of the next case's searcher.
        door->RemoveFromArea();
    }
}

TEST_F(Modal, SearchingSendsTheIllusionDispelToCreaturesThatAreNotAllies) {
    CGameSprite* searcher = Thief(CPoint(30, 30), 60);
    // The stat becomes the upper probability of the first effect, hence the 35 expected below.
    searcher->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_DETECTILLUSIONS, 35);
    searcher->m_nModalState = CGameSprite::MODAL_FIND_TRAPS;
    CGameSprite* stranger = Member(CPoint(33, 30), ENEMY);
    // As far from the searcher as the stranger, three cells, so only its side can spare it.
    CGameSprite* companion = Member(CPoint(30, 33), PC);
    Period(searcher);
    const auto effects = EffectsFor(stranger->m_id);
    // Both effects are read by index below, so the test stops here if either is absent.
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->m_opcode, 220);
    EXPECT_EQ(effects[0]->m_probabilityUpper, 35);
    EXPECT_EQ(effects[1]->m_opcode, 177);
    EXPECT_EQ(effects[1]->m_resource, CResRef("destself"));
    EXPECT_TRUE(EffectsFor(companion->m_id).empty());
}

// A party member of no class group or race finds a secret door with chance 5: found when
// 5 > roll + D - 101, a difficulty of 0 counting as 100.
TEST_F(Modal, ASecretDoorIsNoticedWhenTheChanceBeatsTheRollAndDifficulty) {
    struct Case {
        uint32_t difficulty;
        int die;
        uint8_t modal;
        bool found;
    };
    // Difficulty 0 counts as 100: roll 5 gives 5 > 4, found, and roll 6 gives 5 > 5, not found.
    // Difficulty 50 moves the limit to 55. In the last row 99 + 100 - 101 = 98 would defeat a
    // chance of 5, so the find comes from the searching state.
    const Case cases[] = {{0, 5, 0, true},   {0, 6, 0, false},   {100, 5, 0, true},
                          {50, 55, 0, true}, {50, 56, 0, false}, {0, 99, CGameSprite::MODAL_FIND_TRAPS, true}};
    for (const Case& c : cases) {
        CGameSprite* member = Thief(CPoint(30, 30));
        // Membership is required: the stranger at the end of this test finds nothing even with the
        // lowest roll.
        JoinParty(member);
        member->m_nModalState = c.modal;
        CGameDoor* door = Door(Centre(CPoint(33, 30)), CGameDoor::FLAG_SECRET);
        door->m_detectionDifficulty = c.difficulty;
        DropMessages();
        Period(member, {c.die});
        EXPECT_EQ((door->m_dwFlags & CGameDoor::FLAG_FOUND) != 0, c.found) << c.difficulty << " " << c.die;
        EXPECT_EQ(door->m_drawPoly, c.found ? CGameSprite::SEARCH_HIGHLIGHT : 0);
        // The door status is for every machine, this one included, where it changes nothing.
        EXPECT_EQ(Queued<CMessageDoorStatus>().size(), c.found ? 1u : 0u);
        // Taken after the find but before the queue is delivered, so the comparison shows what the
        // message itself does to the door.
        const uint32_t flags = door->m_dwFlags;
        Pump();
        EXPECT_EQ(door->m_dwFlags, flags);
        m_game->m_nCharacters = 0;
        member->RemoveFromArea();
        door->RemoveFromArea();
    }
    CGameSprite* stranger = Thief(CPoint(60, 60));
    CGameDoor* hidden = Door(Centre(CPoint(62, 60)), CGameDoor::FLAG_SECRET);
    // Die 0 is the most favourable roll, so failing here is not a matter of luck.
    Period(stranger, {0});
    EXPECT_EQ(hidden->m_dwFlags & CGameDoor::FLAG_FOUND, 0u) << "only party members notice";
}

// Checked every third period; with an enemy in sight only a hidden creature stays hidden.
TEST_F(Modal, StealthIsCheckedEveryThirdPeriodAndInSightOfAnEnemyOnlyHolds) {
    CGameSprite* sneak = Thief(CPoint(30, 30), 100);
    sneak->m_nModalState = CGameSprite::MODAL_STEALTH;
    Period(sneak);
    Period(sneak);
    // Empty feedback after two periods shows that no check was made yet; the third period makes
    // the first one.
    EXPECT_TRUE(sneak->m_feedback.IsEmpty());
    Period(sneak, {10});
    EXPECT_EQ(sneak->m_bHiddenInShadows, 1);
    EXPECT_EQ(EffectsFor(sneak->m_id, CGameSprite::OPCODE_INVISIBLE).size(), 1u);

    // The enemy stays in sight for the rest of the test.
    Member(CPoint(33, 30), ENEMY);
    // The period count runs on, so three more periods are needed to reach the next check, the
    // sixth; the loop after it reaches the ninth.
    for (int i = 0; i < 3; ++i)
        Period(sneak, {10});
    EXPECT_EQ(sneak->m_nModalState, CGameSprite::MODAL_STEALTH) << "it was hidden already";
    // Clears only the hidden flag. The die of 10 succeeded before, so the failure that follows
    // comes from being seen while not hidden.
    sneak->m_bHiddenInShadows = 0;
    for (int i = 0; i < 3; ++i)
        Period(sneak, {10});
    // A failed check ends the stealth state, starts the grey-out and gives both feedback lines.
    EXPECT_EQ(sneak->m_nModalState, CGameSprite::MODAL_NONE);
    EXPECT_EQ(sneak->m_nStealthGreyOut, CGameSprite::STEALTH_GREYOUT);
    EXPECT_TRUE(WasTold(sneak, CGameSprite::FEEDBACK_HIDEFAILED));
    EXPECT_TRUE(WasTold(sneak, CGameSprite::FEEDBACK_LEAVING_SHADOWS));
}

// T 10 against level 5: destroyed (charmed by an evil turner) on allowance 0, turned on 1 to 3.
TEST_F(Modal, AStrongTurnerDestroysOrCharmsAndAnOrdinaryOneMakesTheUndeadFlee) {
    struct Case {
        uint8_t alignment;
        int allowance;
        int32_t opcode; // the effect sent, -1 none
        bool flees;
    };
    // Alignment matters only on allowance 0, where a good turner destroys and an evil one charms.
    // On 1 and 3 both kinds make the undead flee.
    const Case cases[] = {{CAIObjectType::LAWFUL_GOOD, 0, 13, false},
                          {CAIObjectType::NEUTRAL_EVIL, 0, 241, false},
                          {CAIObjectType::LAWFUL_GOOD, 1, 141, true},
                          {CAIObjectType::CHAOTIC_EVIL, 3, 141, true}};
    for (const Case& c : cases) {
        CGameSprite* priest = Thief(CPoint(30, 30));
        priest->m_typeAI.m_alignment = c.alignment;
        priest->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_TURNUNDEADLEVEL, 10);
        CGameSprite* undead = Member(CPoint(33, 30), ENEMY);
        undead->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 5);
        DropMessages();
        // TryToTurn is called directly, so neither the modal state nor the clock has to be set;
        // its one draw decides the allowance.
        UseDice({Allowance(c.allowance)});
        EXPECT_EQ(priest->TryToTurn(undead), 1);
        const auto effects = EffectsFor(undead->m_id);
        ASSERT_EQ(effects.size(), 1u) << c.allowance;
        EXPECT_EQ(effects[0]->m_opcode, c.opcode);
        if (c.opcode == 241) {
            EXPECT_EQ(effects[0]->m_param2, 4);
            EXPECT_EQ(effects[0]->m_duration, 60);
        }
        const auto actions = Queued<CMessageAddAction>();
        // Only a fleeing target is given an action; a destroyed or charmed one gets the effect
        // alone.
        ASSERT_EQ(actions.size(), c.flees ? 1u : 0u);
        if (c.flees) {
            EXPECT_EQ(actions[0]->m_action.m_actionId, 354);
            EXPECT_EQ(actions[0]->m_action.m_int1, 1000);
            EXPECT_TRUE(Has(TriggersFor(undead), CAITrigger::TURNEDBY));
            EXPECT_TRUE(WasTold(priest, CGameSprite::FEEDBACK_TURNUNDEADTURNED));
        }
        priest->RemoveFromArea();
        undead->RemoveFromArea();
    }
}

TEST_F(Modal, AnEqualLevelIsTurnedOnNoAllowanceOnlyAndAnImmuneOrAlliedTargetGivesNothing) {
    CGameSprite* priest = Thief(CPoint(30, 30));
    // Level 5 against level 5. With the level 10 turner of the test above, allowance 1 still
    // turned the undead; here only 0 does.
    priest->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_TURNUNDEADLEVEL, 5);
    CGameSprite* undead = Member(CPoint(33, 30), ENEMY);
    undead->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 5);
    UseDice({Allowance(0)});
    EXPECT_EQ(priest->TryToTurn(undead), 1);
    EXPECT_EQ(Queued<CMessageAddAction>().size(), 1u);
    // Without this the first turning's action would still be queued and spoil the check for
    // emptiness.
    DropMessages();
    UseDice({Allowance(1)});
    // The result is 1 though nothing is sent: it tells that the target could be tried, not that it
    // was turned. An immune or allied target gives 0.
    EXPECT_EQ(priest->TryToTurn(undead), 1);
    EXPECT_TRUE(Queued<CMessageAddAction>().empty());
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());

    undead->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_IMMUNETOTURNUNDEAD, 1);
    // Two dice are supplied, so that s_nextDie can tell one draw from two.
    UseDice({0, 0});
    EXPECT_EQ(priest->TryToTurn(undead), 0);
    EXPECT_EQ(s_nextDie, 1u) << "one draw is made all the same";
    // Immunity is lifted again, so the next refusal can come only from the undead being an ally.
    undead->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_IMMUNETOTURNUNDEAD, 0);
    m_game->AddCharacterToAllies(undead->m_id);
    EXPECT_EQ(priest->TryToTurn(undead), 0);
    EXPECT_TRUE(Queued<CMessageAddAction>().empty());
}

// Turning also reaches paladins of the opposed alignment; a neutral turner reaches none.
TEST_F(Modal, TurningReachesOnlyPaladinsOfTheOpposedAlignment) {
    struct Case {
        uint8_t turner;
        uint8_t paladin;
        bool turned;
    };
    // Only good against evil counts: a chaotic evil turner reaches a neutral good paladin,
    // whatever their stand on law.
    const Case cases[] = {{CAIObjectType::LAWFUL_GOOD, CAIObjectType::LAWFUL_EVIL, true},
                          {CAIObjectType::LAWFUL_GOOD, CAIObjectType::LAWFUL_GOOD, false},
                          {CAIObjectType::NEUTRAL, CAIObjectType::LAWFUL_EVIL, false},
                          {CAIObjectType::CHAOTIC_EVIL, CAIObjectType::NEUTRAL_GOOD, true}};
    for (const Case& c : cases) {
        CGameSprite* priest = Thief(CPoint(30, 30));
        priest->m_typeAI.m_alignment = c.turner;
        // This test goes through the whole period, so the state must be set for CheckModal to look
        // for targets itself.
        priest->m_nModalState = CGameSprite::MODAL_TURN_UNDEAD;
        priest->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_TURNUNDEADLEVEL, 10);
        CGameSprite* paladin = Member(CPoint(33, 30), ENEMY);
        // The class alone makes this creature a target here; it is not set up as undead.
        paladin->m_typeAI.m_class = CAIObjectType::C_PALADIN;
        paladin->m_typeAI.m_alignment = c.paladin;
        paladin->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 3);
        DropMessages();
        // Die 0 is allowance 0, on which the strong turner above destroyed the undead. A paladin
        // is expected to panic instead.
        Period(priest, {0});
        EXPECT_EQ(Has(TriggersFor(paladin), CAITrigger::TURNEDBY), c.turned) << int(c.turner) << " " << int(c.paladin);
        EXPECT_EQ(EffectsFor(paladin->m_id, CGameSprite::OPCODE_PANIC).size(), c.turned ? 1u : 0u);
        // Paladins have a feedback line of their own, apart from the one for turned undead.
        EXPECT_EQ(WasTold(priest, CGameSprite::FEEDBACK_TURNPALADINTURNED), c.turned);
        priest->RemoveFromArea();
        paladin->RemoveFromArea();
    }
}
