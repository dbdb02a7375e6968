/*
 * Drives effect lists by hand and checks what happens to each effect as the game clock moves. A
 * test sets the world clock, fills a CGameEffectList with logging effects, runs HandleList or an
 * expiry check, and then compares the log and the fields left on the effects. The log receives an
 * effect's name when it applies and "remove" plus the name when it goes, so one comparison covers
 * both what ran and in which order. Seconds become ticks at 15 to the second, and a deadline is a
 * tick of the world clock, so the clock must be set before the pass that reads it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EffectWriter.h"
#include "LoggingEffect.h"
#include "WorldTest.h"
#include "creature/objcreature.h"
#include "effect/cgameeffectlist.h"

namespace {

class EffectTiming : public CWorldTest {
  protected:
    void At(uint32_t now) { m_game->m_worldTimer.m_gameTime = now; }
    // The list gets the raw pointer; the returned one is for setting fields or checking them while
    // the effect is still in the list, since a pass may remove it.
    CLoggingEffect* Add(CGameEffectList& list, const std::string& name,
                        uint32_t timing = CGameEffect::EFFECTTYPE_PERMANENT, int32_t duration = 0) {
        auto* effect = new CLoggingEffect(name, m_log, timing, duration);
        list.AddTail(effect);
        return effect;
    }
    // Empties the log as it returns it, so each expectation sees only what happened since the
    // previous Take.
    std::vector<std::string> Take() { return std::exchange(m_log, {}); }

    // Shared by all effects of a test, which is why its order shows how their work interleaves.
    std::vector<std::string> m_log;
};

using Log = std::vector<std::string>;

TEST_F(EffectTiming, TheFirstResolutionStartsEachTimingMode) {
    struct Case {
        uint32_t timing;
        int32_t duration;
        uint32_t now;
        bool applies;
        uint32_t timingAfter;
        uint32_t durationAfter;
    };
    // A plain duration is in seconds: 3 at tick 100 gives 100 + 3 * 15 = 145. The precise mode
    // counts ticks, so 3 gives 103. Delays turn into their started form with the tick they end on,
    // 10 + 2 * 15 = 40, and do not apply yet. Permanent modes and the unknown mode 77 apply and
    // keep both fields as they were.
    const Case cases[] = {
        {CGameEffect::EFFECTTYPE_TIME, 3, 100, true, CGameEffect::EFFECTTYPE_EXPIRE, 145},
        {CGameEffect::EFFECTTYPE_TIMEPRECISE, 3, 100, true, CGameEffect::EFFECTTYPE_EXPIRE, 103},
        {CGameEffect::EFFECTTYPE_DELAYTIME, 2, 0, false, CGameEffect::EFFECTTYPE_STARTEDDELAYTIME, 30},
        {CGameEffect::EFFECTTYPE_DELAYPERMANENT, 2, 10, false, CGameEffect::EFFECTTYPE_STARTEDDELAYPERMANENT, 40},
        {CGameEffect::EFFECTTYPE_DELAYEQUIPED, 2, 10, false, CGameEffect::EFFECTTYPE_STARTEDDELAYEQUIPED, 40},
        // Seconds beyond the cap are cut so the ticks still fit a signed word.
        {CGameEffect::EFFECTTYPE_TIME, 200000000, 100, true, CGameEffect::EFFECTTYPE_EXPIRE, 100u + 2147483640u},
        // A negative duration lasts nothing rather than wrapping to almost forever.
        {CGameEffect::EFFECTTYPE_TIME, -5, 100, true, CGameEffect::EFFECTTYPE_EXPIRE, 100},
        {CGameEffect::EFFECTTYPE_DELAYTIME, -5, 100, false, CGameEffect::EFFECTTYPE_STARTEDDELAYTIME, 100},
        {CGameEffect::EFFECTTYPE_PERMANENT, 7, 100, true, CGameEffect::EFFECTTYPE_PERMANENT, 7},
        {CGameEffect::EFFECTTYPE_MORETHANPERMANENT, 7, 100, true, CGameEffect::EFFECTTYPE_MORETHANPERMANENT, 7},
        {77, 7, 100, true, 77, 7},
    };
    auto* sprite = Make<CGameSprite>();
    for (const Case& c : cases) {
        At(c.now);
        CLoggingEffect effect("e", m_log, c.timing, c.duration);
        // The answer is 1 even for a delay that applies nothing: waiting is not a refusal.
        EXPECT_EQ(effect.ResolveEffect(sprite), 1);
        EXPECT_EQ(Take(), c.applies ? Log{"e"} : Log{}) << c.timing << " " << c.duration;
        EXPECT_EQ(effect.m_timing, c.timingAfter) << c.timing << " " << c.duration;
        // Compared unsigned because the capped deadline, 2147483740, is above the largest signed
        // 32-bit value.
        EXPECT_EQ(static_cast<uint32_t>(effect.m_duration), c.durationAfter) << c.timing << " " << c.duration;
    }
}

TEST_F(EffectTiming, ATimedEffectAppliesUntilItsTickThenLeavesWithItsRemoval) {
    auto* sprite = Make<CGameSprite>();
    CGameEffectList list;
    Add(list, "timed", CGameEffect::EFFECTTYPE_TIME, 3);
    At(100);
    EXPECT_EQ(list.HandleList(sprite), 1);
    // The deadline is 145, so 144 is the last tick on which the effect applies; on 145 it is
    // removed without applying once more.
    At(144);
    EXPECT_EQ(list.HandleList(sprite), 1);
    EXPECT_EQ(Take(), (Log{"timed", "timed"}));
    At(145);
    EXPECT_EQ(list.HandleList(sprite), 1);
    EXPECT_EQ(Take(), (Log{"remove timed"}));
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(EffectTiming, ADelayedEffectDoesItsAddTimeWorkWhenTheDelayEnds) {
    auto* sprite = Make<CGameSprite>();
    CGameEffectList list;
    CLoggingEffect* delayed = Add(list, "late", CGameEffect::EFFECTTYPE_DELAYTIME, 2);
    CLoggingEffect* permanent = Add(list, "perm", CGameEffect::EFFECTTYPE_DELAYPERMANENT, 2);
    CLoggingEffect* equipped = Add(list, "worn", CGameEffect::EFFECTTYPE_DELAYEQUIPED, 2);
    // All three delays start here and end on tick 0 + 2 * 15 = 30, so tick 29 must still log
    // nothing.
    At(0);
    list.HandleList(sprite);
    At(29);
    list.HandleList(sprite);
    EXPECT_EQ(Take(), Log{});
    At(30);
    list.HandleList(sprite);
    EXPECT_EQ(Take(),
              (Log{"add late", "show late", "late", "add perm", "show perm", "perm", "add worn", "show worn", "worn"}));
    // Only the timed one gets a new deadline, 30 ticks after its start, as long as its delay was.
    // The other two settle into modes without an end and still apply on tick 60.
    EXPECT_EQ(delayed->m_timing, CGameEffect::EFFECTTYPE_EXPIRE);
    EXPECT_EQ(delayed->m_duration, 60);
    EXPECT_EQ(permanent->m_timing, CGameEffect::EFFECTTYPE_PERMANENT);
    EXPECT_EQ(equipped->m_timing, CGameEffect::EFFECTTYPE_EQUIPED);
    At(60);
    list.HandleList(sprite);
    EXPECT_EQ(Take(), (Log{"remove late", "perm", "worn"}));
}

TEST_F(EffectTiming, ACreatureWithoutItsIdentityGetsNoProcessing) {
    const std::unique_ptr<CGameSprite> bare(new CGameSprite());
    ASSERT_TRUE(bare->m_typeAI.Equal(CAIObjectType::NOT_SPRITE));
    CGameEffectList list;
    CLoggingEffect* first = Add(list, "a", CGameEffect::EFFECTTYPE_TIME, 3);
    Add(list, "b");
    // The pass is refused as a whole: nothing applies, and the 3 seconds are not turned into a
    // deadline, so the effect's time has not begun to run.
    EXPECT_EQ(list.HandleList(bare.get()), 0);
    EXPECT_EQ(Take(), Log{});
    EXPECT_EQ(first->m_timing, CGameEffect::EFFECTTYPE_TIME);
    EXPECT_EQ(first->m_duration, 3);
}

TEST_F(EffectTiming, AfterARefusalLaterEffectsAreNotResolvedButFinishedOnesStillGo) {
    auto* sprite = Make<CGameSprite>();
    CGameEffectList list;
    Add(list, "a");
    // An answer of 0 is the refusal. The effect itself has already applied by then, hence its name
    // in the log.
    Add(list, "refuses")->m_answer = 0;
    CLoggingEffect* waiting = Add(list, "c", CGameEffect::EFFECTTYPE_TIME, 3);
    Add(list, "finished")->m_done = 1;
    // This effect comes after the refusal and is never resolved, yet its wish for another pass
    // must still reach the list's m_repassRequested.
    Add(list, "asks")->m_forceRepass = 1;
    EXPECT_EQ(list.HandleList(sprite), 0);
    EXPECT_EQ(Take(), (Log{"a", "refuses", "remove finished"}));
    EXPECT_EQ(waiting->m_timing, CGameEffect::EFFECTTYPE_TIME);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.m_repassRequested, 1);
    // Both walk positions are cleared even when the pass ends in a refusal, so no later call finds
    // a stale position.
    EXPECT_EQ(list.m_posNext, nullptr);
    EXPECT_EQ(list.m_posCurrent, nullptr);
}

TEST_F(EffectTiming, AnImprisonedCreatureKeepsItsOtherEffectsDoneOrNot) {
    auto* sprite = Make<CGameSprite>();
    // Any pass now skips effects other than opcodes 212, 213 and 233; 0 in this field already
    // counts as imprisoned.
    sprite->m_activeImprisonment = 0;
    CGameEffectList list;
    CLoggingEffect* other = Add(list, "other");
    other->m_opcode = 9;
    // Being done would normally get this effect removed. Here it stays, so the final count is 4,
    // not 3.
    other->m_done = 1;
    for (int32_t opcode : {212, 213, 233}) {
        CLoggingEffect* freeing = Add(list, std::to_string(opcode));
        freeing->m_opcode = opcode;
    }
    list.HandleList(sprite);
    EXPECT_EQ(Take(), (Log{"212", "213", "233"}));
    EXPECT_EQ(list.GetCount(), 4);
}

TEST_F(EffectTiming, ANestedPassEndsTheOuterWalkAfterTheEffectThatStartedIt) {
    auto* sprite = Make<CGameSprite>();
    CGameEffectList list;
    CLoggingEffect* outer = Add(list, "outer");
    Add(list, "after");
    bool nested = false;
    // The flag lets only the first call start a nested pass; without it each pass would start
    // another without end. The name is logged before this work runs, which gives "outer" twice in
    // a row.
    outer->m_work = [&](CGameSprite* creature) {
        if (nested) return;
        nested = true;
        list.HandleList(creature);
    };
    EXPECT_EQ(list.HandleList(sprite), 1);
    // The nested pass visits both; the outer one does not go on to "after" again.
    EXPECT_EQ(Take(), (Log{"outer", "outer", "after"}));
}

TEST_F(EffectTiming, AnEffectRemovingEveryEffectOfItsListSurvivesAndEndsTheWalk) {
    auto* sprite = Make<CGameSprite>();
    CGameEffectList list;
    Add(list, "before");
    CLoggingEffect* dispel = Add(list, "dispel");
    Add(list, "after");
    Add(list, "last");
    // m_posCurrent names the effect now running, and passing it keeps that effect out of the
    // removal. Without it the effect would be removed in the middle of its own work.
    dispel->m_work = [&](CGameSprite* creature) { list.RemoveAllEffects(creature, list.m_posCurrent, 0, 0, 0, 0); };
    EXPECT_EQ(list.HandleList(sprite), 1);
    // "after" and "last" are removed before the walk reaches them, so they never apply.
    EXPECT_EQ(Take(), (Log{"before", "dispel", "remove before", "remove after", "remove last"}));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetHead(), dispel);
}

TEST_F(EffectTiming, RemovalsByAnEffectAndByRemovalWorkLeaveTheWalkOnLiveEntries) {
    auto* sprite = Make<CGameSprite>();
    CGameEffectList list;
    CLoggingEffect* cure = Add(list, "cure");
    CLoggingEffect* poison = Add(list, "poison");
    // Opcode 25 is what the cure selects by; "cure" and "stays" do not have it and are the 2
    // entries left.
    poison->m_opcode = 25;
    CLoggingEffect* chained = Add(list, "chained");
    chained->m_opcode = 25;
    Add(list, "stays");
    // The cure takes both poisons from under the walk, which goes on with what is left.
    cure->m_work = [&](CGameSprite* creature) {
        list.RemoveAllOfType(creature, 25, list.m_posCurrent, -1, CResRef(), 0);
    };
    EXPECT_EQ(list.HandleList(sprite), 1);
    EXPECT_EQ(Take(), (Log{"cure", "remove poison", "remove chained", "stays"}));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(EffectTiming, FakeExpiryTakesReachedTimedEffectsOnly) {
    auto* sprite = Make<CGameSprite>();
    At(500);
    CGameEffectList list;
    Add(list, "expired", CGameEffect::EFFECTTYPE_EXPIRE, 500);
    Add(list, "running", CGameEffect::EFFECTTYPE_EXPIRE, 530);
    Add(list, "delay over", CGameEffect::EFFECTTYPE_STARTEDDELAYTIME, 499);
    Add(list, "perm later", CGameEffect::EFFECTTYPE_STARTEDDELAYPERMANENT, 10);
    Add(list, "worn later", CGameEffect::EFFECTTYPE_STARTEDDELAYEQUIPED, 10);
    Add(list, "timed", CGameEffect::EFFECTTYPE_TIME, 0);
    // With a span of 0 an effect goes if its tick is at most 500, so 500 and 499 go and 530 stays.
    // The permanent and equipped delays stay although tick 10 is long past, and the TIME effect
    // stays because its duration is not yet a deadline.
    list.FakeExpireCheck(sprite, 0);
    EXPECT_EQ(Take(), (Log{"remove expired", "remove delay over"}));
    // The span is added to the clock: 500 + 30 reaches 530 exactly, and the bound is inclusive.
    list.FakeExpireCheck(sprite, 30);
    EXPECT_EQ(Take(), (Log{"remove running"}));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.m_posNext, nullptr);
}

TEST_F(EffectTiming, ExpirationIsTheOneEffectFormOfTheDueCheck) {
    At(200);
    CLoggingEffect timed("t", m_log, CGameEffect::EFFECTTYPE_TIME, 2);
    // The first check also starts the effect: 2 seconds at tick 200 become the deadline 230, which
    // is not yet due. The same call on tick 230 answers 1.
    EXPECT_EQ(timed.CheckExpiration(), 0);
    EXPECT_EQ(timed.m_duration, 230);
    At(230);
    EXPECT_EQ(timed.CheckExpiration(), 1);
    CLoggingEffect permanent("p", m_log, CGameEffect::EFFECTTYPE_PERMANENT, 0);
    EXPECT_EQ(permanent.CheckExpiration(), 0);
    CLoggingEffect delayed("d", m_log, CGameEffect::EFFECTTYPE_STARTEDDELAYPERMANENT, 231);
    EXPECT_EQ(delayed.CheckExpiration(), 0);
}

} // namespace
