// The spellcasting actions: the casting round, the books a spell is taken from, the projectile,
// the failure rolls, the surge, the durations, the extra targets and the refusals.
#include "CastTest.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include "effect/cgameeffect.h"
#include "object/cwildsurge.h"

namespace {

// Drives whole spell casts through a caster's current action and judges them by what they leave
// behind: projectiles fired, feedback told, ready bits in the spell books, animation sequences and
// queued messages. SetUp serves one level 1 wizard spell and places a caster and a target. A test
// then changes stats, books or spell data, makes a cast current, and ticks it once or runs it out.
// Because messages, feedback and the caster's round counter outlast a cast, tests that cast
// repeatedly clear them between cases. Spells have to be served, and copies memorized where the
// action needs one, before the cast starts.
class SpellCast : public CCastTest {
  protected:
    void SetUp() override {
        CCastTest::SetUp();
        // The surge number is static, so it would carry over from one test to the next. It is
        // zeroed here and again in TearDown, which also keeps it from reaching tests of other
        // fixtures.
        CWildSurge::m_curSurgeNum = 0;
        ServeSpell("SPWI101", OneEffect(WIZARD, 1));
        caster = Caster(CPoint(10, 10));
        // South of the caster, which faces south: no turn.
        target = Creature(CPoint(10, 14), 255);
    }
    void TearDown() override {
        CWildSurge::m_curSurgeNum = 0;
        CCastTest::TearDown();
    }
    // Makes the cast current and runs it out; its result.
    int16_t Cast(int16_t id, const char* spell, CGameObject* at) {
        // Nothing else is reset here. A second Cast by the same caster still has the round of the
        // first one running unless the test sets m_nCastingCounter back to -1.
        caster->SetCurrAction(CastAt(id, at, spell));
        return RunOut(caster);
    }
    CGameSprite* caster = nullptr;
    CGameSprite* target = nullptr;
};

TEST_F(SpellCast, ASpellWithoutCastingTimeIsReleasedOnTheTickItIsLoaded) {
    Memorize(caster, BOOK_MAGE, 0, "SPWI101");
    caster->SetCurrAction(CastAt(CAIAction::SPELL, target, "SPWI101"));
    // One Tick, not RunOut: loading the spell, spending the copy and releasing the projectile must
    // all happen in this single call.
    EXPECT_EQ(CGameAIBase::ACTION_DONE, Tick(caster));
    EXPECT_EQ(std::vector<uint32_t>{0}, ReadyBits(caster, BOOK_MAGE, 0));
    const auto fired = Fired();
    ASSERT_EQ(1u, fired.size());
    // A fired entry pairs the projectile type with the id of the object aimed at.
    EXPECT_EQ(target->m_id, fired[0].second);
    // Neither the conjuring nor the cast frame came: the cast sequence is sent at the release.
    EXPECT_EQ(std::vector<int>{CGameSprite::SEQ_CAST}, Sequences());
    EXPECT_EQ(std::vector<uint32_t>{CGameSprite::FEEDBACK_SPELL}, FeedbackIds(caster));
    // The round that began goes on counting after the release.
    EXPECT_EQ(0, caster->m_nCastingCounter);
}

TEST_F(SpellCast, ACasterWhoseRoundStillRunsWaitsByItsAllegiance) {
    struct Case {
        uint8_t enemyAlly;
        int16_t waiting;
    };
    // The limit lies between 30 and 31: up to 30 the wait can be interrupted, from 31 on it
    // reports ACTION_NORMAL.
    for (const Case& c : {Case{PC, CGameAIBase::ACTION_INTERRUPTABLE}, Case{30, CGameAIBase::ACTION_INTERRUPTABLE},
                          Case{31, CGameAIBase::ACTION_NORMAL}, Case{255, CGameAIBase::ACTION_NORMAL}}) {
        SCOPED_TRACE(int{c.enemyAlly});
        CGameSprite* mage = Caster(CPoint(20, 10), c.enemyAlly);
        // Facing the target beforehand keeps turning out of the cast, so the ticks counted below
        // belong to the round alone.
        mage->m_nDirection = mage->GetDirection(target->m_pos);
        Memorize(mage, BOOK_MAGE, 0, "SPWI101");
        // Each waiting tick adds one, so 49 ticks take the counter from 50 to 99. The fiftieth
        // tick passes 99 and is the one that releases the spell.
        mage->m_nCastingCounter = 50;
        mage->SetCurrAction(CastAt(CAIAction::SPELL, target, "SPWI101"));
        for (int tick = 0; tick < 49; ++tick)
            ASSERT_EQ(c.waiting, Tick(mage)) << tick;
        EXPECT_EQ(std::vector<uint32_t>{1}, ReadyBits(mage, BOOK_MAGE, 0)) << "nothing is used up while waiting";
        EXPECT_TRUE(Fired().empty());
        EXPECT_EQ(99, mage->m_nCastingCounter);
        // The round ends past 99 and the same tick begins a round of its own.
        EXPECT_EQ(CGameAIBase::ACTION_DONE, Tick(mage));
        EXPECT_EQ(1u, Fired().size());
        // The next case counts its projectiles from an empty queue.
        DropMessages();
    }
}

TEST_F(SpellCast, TheBookLevelOfASpellIsCappedByItsBook) {
    struct Case {
        uint16_t type;
        uint16_t level;
        uint16_t book;
        int bookLevel;
    };
    // The book index is the spell level less one, held to the last level of the book. A priest
    // spell of level 8 would be index 7 but lands on 6, and a wizard spell of level 10 lands on 8
    // rather than 9. Innate spells share index 0 whatever their level, and the type given as a
    // bare 7 is looked up in the innate book as well.
    const Case cases[] = {{PRIEST, 8, BOOK_PRIEST, 6}, {PRIEST, 9, BOOK_PRIEST, 6}, {PRIEST, 3, BOOK_PRIEST, 2},
                          {WIZARD, 10, BOOK_MAGE, 8},  {WIZARD, 9, BOOK_MAGE, 8},   {INNATE, 1, BOOK_INNATE, 0},
                          {INNATE, 5, BOOK_INNATE, 0}, {7, 2, BOOK_INNATE, 0}};
    int n = 0;
    for (const Case& c : cases) {
        // Every case gets a spell name of its own, so no case can pick up the type and level
        // served for an earlier one.
        const std::string name = "SPBOOK" + std::to_string(n++);
        SCOPED_TRACE(name);
        ServeSpell(name.c_str(), OneEffect(c.type, c.level));
        CGameSprite* mage = Caster(CPoint(20 + n, 10), PC, 20);
        mage->m_nDirection = mage->GetDirection(target->m_pos);
        // The copy exists only in the expected book and level. A cast that searched anywhere else
        // would find nothing ready and end in ACTION_ERROR.
        Memorize(mage, c.book, c.bookLevel, name.c_str());
        mage->SetCurrAction(CastAt(CAIAction::SPELL, target, name.c_str()));
        EXPECT_EQ(CGameAIBase::ACTION_DONE, RunOut(mage));
        EXPECT_EQ(std::vector<uint32_t>{0}, ReadyBits(mage, c.book, c.bookLevel));
        DropMessages();
    }
}

TEST_F(SpellCast, WithoutAReadyCopyOnlyTheNoDecodeCastGoesOn) {
    // The last argument 0 enters the copy as already spent, so the book knows the spell but has
    // nothing to give.
    Memorize(caster, BOOK_MAGE, 0, "SPWI101", 0);
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Cast(CAIAction::SPELL, "SPWI101", target));
    EXPECT_TRUE(Fired().empty());
    // The NODEC action neither needs nor spends a ready copy, so it succeeds with the same
    // exhausted book.
    EXPECT_EQ(CGameAIBase::ACTION_DONE, Cast(CAIAction::SPELLNODEC, "SPWI101", target));
    EXPECT_EQ(1u, Fired().size());
    DropMessages();
    caster->SetCurrAction(CastAtPoint(CAIAction::SPELLPOINTNODEC, target->m_pos, "SPWI101"));
    EXPECT_EQ(CGameAIBase::ACTION_DONE, RunOut(caster));
    EXPECT_EQ(1u, Fired().size());
    // A closed book keeps even a ready copy.
    caster->m_derivedStats.m_disabledSpellTypes[CGameSprite::DISABLED_SPELL_MAGE] = 1;
    Memorize(caster, BOOK_MAGE, 0, "SPWI101");
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Cast(CAIAction::SPELL, "SPWI101", target));
    // The first entry is the spent copy from the start, the second the ready one just added. It is
    // still 1, so the closed book is noticed before anything is spent.
    EXPECT_EQ((std::vector<uint32_t>{0, 1}), ReadyBits(caster, BOOK_MAGE, 0));
}

TEST_F(SpellCast, ASorcererSpendsASlotOfEverySpellWhereOthersClearTheEntry) {
    ServeSpell("SPWI102", OneEffect(WIZARD, 1));
    struct Case {
        uint8_t classId;
        std::vector<uint32_t> after;
    };
    // The list holds SPWI101 twice, then SPWI102. Class 1 clears just the first copy of the spell
    // cast, giving 0, 1, 1. The sorcerer gives up one copy of each different spell at that level,
    // so SPWI102 loses its only copy too: 0, 1, 0.
    for (const Case& c : {Case{1, {0, 1, 1}}, Case{CGameSprite::CLASS_SORCERER, {0, 1, 0}}}) {
        SCOPED_TRACE(int{c.classId});
        CGameSprite* mage = Caster(CPoint(30, 10), PC, 5, c.classId);
        mage->m_nDirection = mage->GetDirection(target->m_pos);
        Memorize(mage, BOOK_MAGE, 0, "SPWI101");
        Memorize(mage, BOOK_MAGE, 0, "SPWI101");
        Memorize(mage, BOOK_MAGE, 0, "SPWI102");
        mage->SetCurrAction(CastAt(CAIAction::SPELL, target, "SPWI101"));
        EXPECT_EQ(CGameAIBase::ACTION_DONE, RunOut(mage));
        EXPECT_EQ(c.after, ReadyBits(mage, BOOK_MAGE, 0));
        DropMessages();
    }
}

TEST_F(SpellCast, UnlimitedRangeAtAnObjectFiresTheFactorysOwnProjectileButAtAPointTheAbilitys) {
    CSpellFile file = OneEffect(INNATE, 1);
    file.abilities[0].range = 0xFFFF;
    // A value different from 0xFFFF, so the result shows whether the ability's projectile was used
    // or passed over.
    file.abilities[0].projectile = 7;
    ServeSpell("SPFAR", file);
    EXPECT_EQ(CGameAIBase::ACTION_DONE, Cast(CAIAction::SPELLNODEC, "SPFAR", target));
    EXPECT_EQ((std::vector<std::pair<uint16_t, int32_t>>{{0xFFFF, target->m_id}}), Fired());
    DropMessages();
    caster->SetCurrAction(CastAtPoint(CAIAction::SPELLPOINTNODEC, CPoint(168, 200), "SPFAR"));
    EXPECT_EQ(CGameAIBase::ACTION_DONE, RunOut(caster));
    // A cast at a point has no target object, which shows as the id -1.
    EXPECT_EQ((std::vector<std::pair<uint16_t, int32_t>>{{7, -1}}), Fired());
}

TEST_F(SpellCast, APartySpellIsCastFromAnyDistanceOthersWalkIntoRange) {
    // The distance is 110 against a range of 2, so only a spell that ignores range can be released
    // from where the caster stands.
    CGameSprite* far = Creature(CPoint(10, 120), 255);
    for (const uint8_t kind : {uint8_t{3}, uint8_t{1}}) {
        SCOPED_TRACE(int{kind});
        CSpellFile file = OneEffect(INNATE, 1);
        file.abilities[0].target = kind;
        file.abilities[0].range = 2;
        const std::string name = "SPKIND" + std::to_string(kind);
        ServeSpell(name.c_str(), file);
        caster->SetCurrAction(CastAt(CAIAction::SPELLNODEC, far, name.c_str()));
        // A single tick tells the two kinds apart: one is finished already, the other has only
        // begun to walk.
        const int16_t result = Tick(caster);
        if (kind == 3) {
            EXPECT_EQ(CGameAIBase::ACTION_DONE, result);
            EXPECT_EQ(1u, Fired().size());
            EXPECT_EQ(1u, Queued<CMessageDropPath>().size());
        } else {
            EXPECT_NE(CGameAIBase::ACTION_DONE, result);
            EXPECT_TRUE(Fired().empty());
            EXPECT_NE(nullptr, caster->m_pSearchRequest) << "it walks toward the target";
        }
        DropMessages();
        // The walking case leaves a search request pending on the caster, which is dropped here
        // rather than left behind.
        caster->DropSearchRequest();
    }
}

TEST_F(SpellCast, TheFailureRollDrawsOnceAndAFailedReleaseEndsTheCast) {
    CSpellFile immune = OneEffect(WIZARD, 1);
    immune.flags = CGameSprite::SPELL_FLAG_NO_FAILURE;
    ServeSpell("SPSURE", immune);
    // A failure chance of 100 stays set for the rest of the test. Here the spell's flag overrides
    // it; in the cases below it is what stops the release.
    caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SPELLFAILUREMAGE, 100);
    caster->SetCurrAction(CastAt(CAIAction::SPELLNODEC, target, "SPSURE"));
    // Three draws are laid out and two must remain. The roll is made even for an immune spell, so
    // the sequence of random numbers does not depend on the flag.
    Dice({90, 91, 92});
    EXPECT_EQ(CGameAIBase::ACTION_DONE, RunOut(caster));
    EXPECT_EQ(2u, s_draws.size()) << "one draw, though the spell cannot fail";
    EXPECT_EQ(1u, Fired().size());
    DropMessages();

    struct Case {
        int16_t id;
        int32_t deadMagic;
        uint32_t feedback;
        int16_t result;
    };
    // Dead magic changes only the feedback. The result depends on the action: a failed cast at an
    // object still ends as ACTION_DONE, one at a point as ACTION_ERROR.
    for (const Case& c :
         {Case{CAIAction::SPELLNODEC, 0, CGameSprite::FEEDBACK_SPELLFAILED_CASTFAILURE, CGameAIBase::ACTION_DONE},
          Case{CAIAction::SPELLNODEC, 1, CGameSprite::FEEDBACK_SPELLFAILED_CASTFAILUREDEAD, CGameAIBase::ACTION_DONE},
          Case{CAIAction::SPELLPOINTNODEC, 0, CGameSprite::FEEDBACK_SPELLFAILED_CASTFAILURE,
               CGameAIBase::ACTION_ERROR}}) {
        SCOPED_TRACE(c.id);
        caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_DEADMAGIC, c.deadMagic);
        ForgetFeedback(caster);
        caster->SetCurrAction(c.id == CAIAction::SPELLNODEC ? CastAt(c.id, target, "SPWI101")
                                                            : CastAtPoint(c.id, CPoint(168, 200), "SPWI101"));
        // Ends the round begun by the previous cast; otherwise this one would wait until the
        // counter had passed 99.
        caster->m_nCastingCounter = -1;
        EXPECT_EQ(c.result, RunOut(caster));
        EXPECT_TRUE(Fired().empty());
        EXPECT_EQ(std::vector<uint32_t>{c.feedback}, FeedbackIds(caster));
    }
}

TEST_F(SpellCast, ThePocketPlaneSpellFailsInItsThreeAreas) {
    ServeSpell("SPIN649", OneEffect(INNATE, 1));
    struct Case {
        const char* area;
        uint32_t feedback;
    };
    // The last area is the control: the same spell goes off there with the ordinary feedback and
    // one projectile.
    for (const Case& c : {Case{"AR4500", CGameSprite::FEEDBACK_SPELLFAILED_POCKETPLANE},
                          Case{"AR6200", CGameSprite::FEEDBACK_SPELLFAILED_POCKETPLANE},
                          Case{"AR3020", CGameSprite::FEEDBACK_SPELLFAILED_POCKETPLANE_WATCHERS},
                          Case{"AR0100", CGameSprite::FEEDBACK_SPELL}}) {
        SCOPED_TRACE(c.area);
        m_area->m_resRef = c.area;
        ForgetFeedback(caster);
        caster->m_nCastingCounter = -1;
        Cast(CAIAction::SPELLNODEC, "SPIN649", target);
        EXPECT_EQ(std::vector<uint32_t>{c.feedback}, FeedbackIds(caster));
        EXPECT_EQ(c.feedback == CGameSprite::FEEDBACK_SPELL ? 1u : 0u, Fired().size());
        DropMessages();
    }
}

TEST_F(SpellCast, AChaosShieldAvertsTheSurgeAndLosesAPointOfEveryShield) {
    caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_FORCESURGE, 1);
    caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_CHAOSSHIELD, 1);
    // Two shields of different strength show that one averted surge costs each of them a point: 2
    // and 1 become 1 and 0. The one at 0 is still in the list afterwards.
    for (int32_t strength : {2, 1}) {
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, CGameSprite::OPCODE_CHAOS_SHIELD);
        CGameEffect* shield = CGameEffect::DecodeEffect(&block, CPoint(0, 0), -1, CPoint(0, 0), -1);
        shield->m_param1 = strength;
        caster->m_timedEffects.AddTail(shield);
    }
    EXPECT_EQ(CGameAIBase::ACTION_DONE, Cast(CAIAction::SPELLNODEC, "SPWI101", target));
    EXPECT_EQ(
        (std::vector<uint32_t>{CGameSprite::FEEDBACK_SPELL, CGameSprite::FEEDBACK_WILDSURGE_AVERTED_CHAOS_SHIELD}),
        FeedbackIds(caster));
    std::vector<int32_t> left;
    for (POSITION pos = caster->m_timedEffects.GetHeadPosition(); pos != nullptr;)
        left.push_back(caster->m_timedEffects.GetNext(pos)->m_param1);
    EXPECT_EQ((std::vector<int32_t>{1, 0}), left);
    EXPECT_EQ(1u, Fired().size()) << "cast as it was";
    DropMessages();

    // Without a shield the surge replaces the cast.
    caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_CHAOSSHIELD, 0);
    ForgetFeedback(caster);
    caster->m_nCastingCounter = -1;
    EXPECT_EQ(CGameAIBase::ACTION_DONE, Cast(CAIAction::SPELLNODEC, "SPWI101", target));
    const std::vector<uint32_t> told = FeedbackIds(caster);
    // The surge may tell more than this, so the text is looked for among the feedback instead of
    // comparing the whole list.
    EXPECT_NE(told.end(), std::find(told.begin(), told.end(), CGameSprite::FEEDBACK_WILDSURGE_TEXT));
}

TEST_F(SpellCast, TimedEffectsOfAWizardSpellLastItsDurationPercentageInUnsignedArithmetic) {
    // The top bit is set on purpose. Unsigned, half of 0xC0000000 is 0x60000000; taken as signed
    // it would be negative and halve to 0xE0000000. A product wrapped to 32 bits before the
    // division would also miss the expected value.
    ServeSpell("SPTIMED", OneEffect(WIZARD, 1, 1, CGameEffect::EFFECTTYPE_TIME, 0xC0000000u));
    ServeSpell("SPKEPT", OneEffect(WIZARD, 1, 1, CGameEffect::EFFECTTYPE_PERMANENT, 0xC0000000u));
    ServeSpell("SPPRTIME", OneEffect(PRIEST, 1, 1, CGameEffect::EFFECTTYPE_TIME, 1000));
    caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SPELLDURATIONMODMAGE, 50);
    caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SPELLDURATIONMODPRIEST, 30);
    struct Case {
        const char* spell;
        uint32_t duration;
    };
    // The permanent effect keeps its full duration although the wizard percentage is 50. The
    // priest spell uses its own percentage: 30 percent of 1000 is 300.
    for (const Case& c : {Case{"SPTIMED", 0x60000000u}, Case{"SPKEPT", 0xC0000000u}, Case{"SPPRTIME", 300}}) {
        SCOPED_TRACE(c.spell);
        caster->m_nCastingCounter = -1;
        EXPECT_EQ(CGameAIBase::ACTION_DONE, Cast(CAIAction::SPELLNODEC, c.spell, target));
        const auto effects = Queued<CMessageAddEffect>();
        ASSERT_EQ(1u, effects.size());
        EXPECT_EQ(c.duration, static_cast<uint32_t>(effects[0]->m_effect->m_duration));
        // The effect is addressed to the caster, although the spell is aimed at another creature.
        EXPECT_EQ(caster->m_id, effects[0]->m_targetId);
        EXPECT_NE(0u, effects[0]->m_effect->m_flags & 0x8) << "marked as the caster's own";
        DropMessages();
    }
}

TEST_F(SpellCast, StaleExtraTargetsAreSkippedAndTheActionsOwnTargetIsNotFiredTwice) {
    CGameSprite* second = Creature(CPoint(12, 14), 255);
    // One living creature, one id meant to match no object, and the target the action already has.
    // Two shots must result, the action's own target first.
    caster->m_extraSpellTargets = {second->m_id, 0x7FFFFFF0, target->m_id};
    EXPECT_EQ(CGameAIBase::ACTION_DONE, Cast(CAIAction::SPELLNODEC, "SPWI101", target));
    std::vector<int32_t> targets;
    for (const auto& [type, id] : Fired())
        targets.push_back(id);
    EXPECT_EQ((std::vector<int32_t>{target->m_id, second->m_id}), targets);
    // The list is used up by the cast, so a later spell does not inherit these targets.
    EXPECT_TRUE(caster->m_extraSpellTargets.empty());
}

TEST_F(SpellCast, ThoseWithinHearingAndTheTargetLearnOfTheCast) {
    CGameSprite* listener = Creature(CPoint(12, 10));
    Memorize(caster, BOOK_MAGE, 0, "SPWI101");
    EXPECT_EQ(CGameAIBase::ACTION_DONE, Cast(CAIAction::SPELL, "SPWI101", target));
    int cast = 0, castOn = 0;
    for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>()) {
        // Both the trigger and its receiver are matched, since the queue can hold triggers for
        // other creatures. Each count must be exactly one, so a doubled notice fails as well.
        if (message->m_trigger.m_triggerId == 145 && message->m_targetId == listener->m_id) ++cast;
        if (message->m_trigger.m_triggerId == 161 && message->m_targetId == target->m_id) ++castOn;
    }
    EXPECT_EQ(1, cast);
    EXPECT_EQ(1, castOn);
}

TEST_F(SpellCast, RefusedNamesLevelZeroSpellsAndUnseenTargetsEndInAnError) {
    ServeSpell("SPZERO", OneEffect(WIZARD, 0));
    Memorize(caster, BOOK_MAGE, 0, "SPZERO");
    // The capture has to exist before the cast that is expected to write to the log.
    CLogCapture log;
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Cast(CAIAction::SPELL, "..\\BAD", target));
    EXPECT_TRUE(log.HasPart("refused the spell name"));
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Cast(CAIAction::SPELL, "SPZERO", target));
    EXPECT_EQ(std::vector<uint32_t>{1}, ReadyBits(caster, BOOK_MAGE, 0)) << "no book holds level 0";
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Cast(CAIAction::SPELL, "NOSUCH", target));
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Cast(CAIAction::SPELL, "SPWI101", nullptr));
    EXPECT_TRUE(Fired().empty());

    target->m_derivedStats.SetGeneralState(CGameSprite::STATE_INVISIBLE);
    // NODEC takes the book out of the question, so the target's invisibility is what ends this
    // cast.
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Cast(CAIAction::SPELLNODEC, "SPWI101", target));
    // The feedback was not cleared before this, so the exact match also shows that the earlier
    // refusals told the player nothing.
    EXPECT_EQ(std::vector<uint32_t>{CGameSprite::FEEDBACK_SPELLABORTED_TARGETINVISIBLEORSANCTUARY},
              FeedbackIds(caster));
    int unreachable = 0;
    for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
        if (message->m_trigger.m_triggerId == CAITrigger::TARGETUNREACHABLE) ++unreachable;
    EXPECT_EQ(1, unreachable);
    // A silenced caster casts only what may be cast in silence.
    target->m_derivedStats.SetGeneralState(0);
    // The target was made visible again first, leaving silence as the only hindrance.
    caster->m_derivedStats.SetGeneralState(CGameSprite::STATE_SILENCED);
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Cast(CAIAction::SPELLNODEC, "SPWI101", target));
}

TEST_F(SpellCast, ADisturbedCasterWhoseConcentrationFailsLosesTheSpellItUsedUp) {
    CSpellFile slow = OneEffect(WIZARD, 1);
    // With a casting time the spell is not released on its first tick, which leaves a stage in
    // which it can be disturbed.
    slow.abilities[0].castingTime = 2;
    ServeSpell("SPSLOW", slow);
    Memorize(caster, BOOK_MAGE, 0, "SPSLOW");
    caster->SetCurrAction(CastAt(CAIAction::SPELL, target, "SPSLOW"));
    EXPECT_EQ(CGameAIBase::ACTION_NORMAL, Tick(caster));
    EXPECT_EQ(std::vector<int>{CGameSprite::SEQ_CONJURE}, Sequences());
    // The copy is spent when the conjuring starts, not at the release, so a cast broken off later
    // does not save it.
    EXPECT_EQ(std::vector<uint32_t>{0}, ReadyBits(caster, BOOK_MAGE, 0));
    caster->m_bDisturbed = 1;
    caster->m_nCastingCounter = 5;
    // The broken cast ends as ACTION_DONE, not as an error, so the result alone does not tell it
    // from a success. The feedback and the absence of a projectile do.
    EXPECT_EQ(CGameAIBase::ACTION_DONE, caster->ExecuteAction());
    EXPECT_EQ(std::vector<uint32_t>{CGameSprite::FEEDBACK_SPELLFAILED_CASTFAILURE}, FeedbackIds(caster));
    EXPECT_TRUE(Fired().empty());
}

} // namespace
