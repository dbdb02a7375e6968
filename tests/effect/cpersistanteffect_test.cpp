// The regenerated persistent engines: each pass lends the engines its count and drops those that
// ended or finished, ended kinds leave unrun, slowing reaches only the damage kinds still
// running, and copies of the list carry copies of its engines but not its count.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effect/cpersistanteffect.h"

namespace {

// What the engines of one test did: per engine number, the tick counters each run was stamped
// with.
struct EngineLog {
    std::vector<std::vector<int32_t>> stamps;
};

class CLoggedEngine : public CPersistantEffect {
  public:
    CLoggedEngine(EngineLog& log, int16_t type, int runs = 0) : m_log(log), m_number(log.stamps.size()), m_runs(runs) {
        m_type = type;
        log.stamps.emplace_back();
    }
    void AIUpdate(CGameSprite*, int) override {
        m_log.stamps[m_number].push_back(m_tickCounter);
        if (m_runs != 0 && static_cast<int>(m_log.stamps[m_number].size()) == m_runs) m_done = 1;
    }
    CPersistantEffect* Copy() const override { return new CLoggedEngine(m_log, m_type, m_runs); }

  private:
    EngineLog& m_log;
    size_t m_number;
    int m_runs;
};

using Stamps = std::vector<int32_t>;

} // namespace

// An engine that finishes by its run goes in the same pass; one ended from outside goes in the
// next pass without running again.
TEST(RegeneratedEngines, FinishedAndEndedEnginesLeaveTheList) {
    EngineLog log;
    CPersistantEffectListRegenerated list;
    list.AddTail(new CLoggedEngine(log, CPersistantEffect::KIND_POISON, 1));
    list.AddTail(new CLoggedEngine(log, CPersistantEffect::KIND_DISEASE));
    list.AddTail(new CLoggedEngine(log, CPersistantEffect::KIND_REGENERATION));
    list.AIUpdate(nullptr, 1);
    EXPECT_EQ(list.GetCount(), 2);
    list.RemoveAllOfType(CPersistantEffect::KIND_DISEASE);
    EXPECT_EQ(list.GetCount(), 2) << "ending deletes nothing yet";
    list.AIUpdate(nullptr, 1);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(log.stamps[0], Stamps{0});
    EXPECT_EQ(log.stamps[1], Stamps{0}) << "the ended engine did not run again";
    EXPECT_EQ(log.stamps[2], (Stamps{0, 1}));
}

// The rebuild of the statistics assigns a new list of engines: it takes copies and keeps its own
// count, so the new engines go on from the pass number their predecessors had reached; emptying
// the list keeps the count too.
TEST(RegeneratedEngines, ThePassCountSurvivesClearingAndAssignment) {
    EngineLog log;
    CPersistantEffectListRegenerated running;
    running.AIUpdate(nullptr, 1);
    running.AIUpdate(nullptr, 1); // an empty list counts its passes too
    EXPECT_EQ(running.m_passCounter, 2);
    CPersistantEffectListRegenerated rebuilt;
    rebuilt.AddTail(new CLoggedEngine(log, CPersistantEffect::KIND_POISON));
    rebuilt.m_passCounter = 40;
    running = rebuilt;
    EXPECT_EQ(running.m_passCounter, 2);
    ASSERT_EQ(running.GetCount(), 1);
    EXPECT_NE(running.GetHead(), rebuilt.GetHead());
    running.AIUpdate(nullptr, 1);
    running.ClearAll();
    EXPECT_TRUE(running.IsEmpty());
    EXPECT_EQ(running.m_passCounter, 3);
    running.AddTail(new CLoggedEngine(log, CPersistantEffect::KIND_POISON));
    running.AIUpdate(nullptr, 1);
    running = rebuilt;
    running.AIUpdate(nullptr, 1);
    EXPECT_EQ(log.stamps[1], Stamps{2});
    EXPECT_EQ(log.stamps[2], Stamps{3}) << "an engine made after clearing runs in the next pass's phase";
    EXPECT_EQ(log.stamps[3], Stamps{4});
    EXPECT_TRUE(log.stamps[0].empty()) << "the rebuilt list's own engine never ran";
    const CPersistantEffectListRegenerated copied(rebuilt);
    EXPECT_EQ(copied.m_passCounter, 0);
    EXPECT_EQ(copied.GetCount(), 1);
}

// An engine's run that adds another engine (an effect file that makes one) leaves the new engine
// to the next pass: a file that repeats itself cannot hold one pass for ever.
TEST(RegeneratedEngines, AnEngineAddedDuringAPassFirstRunsOnTheNext) {
    EngineLog log;
    CPersistantEffectListRegenerated list;
    class CAddingEngine : public CPersistantEffect {
      public:
        CAddingEngine(CPersistantEffectListRegenerated& list, EngineLog& log) : m_list(list), m_log(log) {}
        void AIUpdate(CGameSprite*, int) override { m_list.AddTail(new CAddingEngine(m_list, m_log)); }

      private:
        CPersistantEffectListRegenerated& m_list;
        EngineLog& m_log;
    };
    list.AddTail(new CAddingEngine(list, log));
    list.AIUpdate(nullptr, 1);
    EXPECT_EQ(list.GetCount(), 2);
    list.AIUpdate(nullptr, 1);
    EXPECT_EQ(list.GetCount(), 4);
}

// Slowing reaches the running engines of the damage kind named; movement and unknown kinds, and
// engines already ended, are left alone. Both lists slow alike.
TEST(RegeneratedEngines, SlowingReachesOnlyRunningDamageEnginesOfTheKind) {
    auto damage = [](auto* engine) {
        engine->m_mode = CPersistantEffectDamage::MODE_ONE_A_SECOND;
        engine->m_amount = 8;
        engine->m_period = 1;
        return engine;
    };
    CPersistantEffectListRegenerated list;
    CPersistantEffectDamage* kinds[] = {damage(new CPersistantEffectPoison()), damage(new CPersistantEffectDisease()),
                                        damage(new CPersistantEffectRegeneration()),
                                        damage(new CPersistantEffectApplyEffect())};
    for (CPersistantEffectDamage* engine : kinds)
        list.AddTail(engine);
    auto* ended = damage(new CPersistantEffectPoison());
    ended->m_removed = 1;
    list.AddTail(ended);
    auto* moved = damage(new CPersistantEffectPoison());
    moved->m_type = CPersistantEffect::KIND_MOVEMENT; // a damage engine filed under the movement kind
    list.AddTail(moved);
    auto* odd = damage(new CPersistantEffectPoison());
    odd->m_type = 9;
    list.AddTail(odd);

    for (CPersistantEffectDamage* engine : kinds)
        list.SlowPoison(engine->m_type, 2);
    list.SlowPoison(CPersistantEffect::KIND_MOVEMENT, 2);
    list.SlowPoison(9, 2);
    for (CPersistantEffectDamage* engine : kinds) {
        EXPECT_EQ(engine->m_amount, 4) << engine->m_type;
        EXPECT_EQ(engine->m_period, 2) << engine->m_type;
    }
    for (CPersistantEffectDamage* engine : {ended, moved, odd}) {
        EXPECT_EQ(engine->m_amount, 8) << engine->m_type;
        EXPECT_EQ(engine->m_period, 1) << engine->m_type;
    }

    CPersistantEffectList own;
    auto* poison = damage(new CPersistantEffectPoison());
    own.AddTail(poison);
    own.SlowPoison(CPersistantEffect::KIND_POISON, 4);
    EXPECT_EQ(poison->m_amount, 2);
    own.RemoveAllOfType(CPersistantEffect::KIND_POISON);
    own.SlowPoison(CPersistantEffect::KIND_POISON, 2);
    EXPECT_EQ(poison->m_amount, 2) << "an ended engine is not slowed";
    EXPECT_EQ(own.AIUpdate(nullptr, 1), 0) << "and leaves unrun";
}

// Slowing by a factor: mode 2 turns into a period of the factor dealing the amount divided, any
// other mode divides the amount and stretches the period; a copy keeps every member.
TEST(RegeneratedEngines, SlowingDividesTheAmountAndStretchesThePeriod) {
    struct Case {
        int16_t mode, amount, periodAmount, period;
        int factor;
        int16_t modeAfter, amountAfter, periodAmountAfter, periodAfter;
    };
    const Case cases[] = {
        {CPersistantEffectDamage::MODE_AMOUNT_A_SECOND, -1, 5, 1, 2, CPersistantEffectDamage::MODE_AMOUNT_A_PERIOD, -1,
         2, 2},
        {CPersistantEffectDamage::MODE_AMOUNT_A_PERIOD, 6, 4, 3, 2, CPersistantEffectDamage::MODE_AMOUNT_A_PERIOD, 3, 4,
         6},
        {CPersistantEffectDamage::MODE_ONE_A_SECOND, 1, 1, 1, 3, CPersistantEffectDamage::MODE_ONE_A_SECOND, 1, 1, 3},
        {CPersistantEffectDamage::MODE_AMOUNT_A_SECOND, -1, 1, 1, 4, CPersistantEffectDamage::MODE_AMOUNT_A_PERIOD, -1,
         1, 4},
        // A factor of 0 leaves the engine as it was.
        {CPersistantEffectDamage::MODE_AMOUNT_A_SECOND, -1, 5, 1, 0, CPersistantEffectDamage::MODE_AMOUNT_A_SECOND, -1,
         5, 1},
    };
    for (const Case& c : cases) {
        CPersistantEffectPoison engine;
        engine.m_mode = c.mode;
        engine.m_amount = c.amount;
        engine.m_periodAmount = c.periodAmount;
        engine.m_period = c.period;
        engine.SlowPoison(c.factor);
        EXPECT_EQ(engine.m_mode, c.modeAfter) << c.mode << " by " << c.factor;
        EXPECT_EQ(engine.m_amount, c.amountAfter) << c.mode << " by " << c.factor;
        EXPECT_EQ(engine.m_periodAmount, c.periodAmountAfter) << c.mode << " by " << c.factor;
        EXPECT_EQ(engine.m_period, c.periodAfter) << c.mode << " by " << c.factor;
        engine.m_remaining = 77;
        engine.m_periodCounter = 1;
        engine.m_sourceId = 12;
        const std::unique_ptr<CPersistantEffect> copy(engine.Copy());
        const auto* poison = dynamic_cast<const CPersistantEffectPoison*>(copy.get());
        ASSERT_NE(poison, nullptr);
        EXPECT_EQ(poison->m_periodAmount, c.periodAmountAfter);
        EXPECT_EQ(poison->m_mode, c.modeAfter);
        EXPECT_EQ(poison->m_remaining, 77);
        EXPECT_EQ(poison->m_periodCounter, 1);
        EXPECT_EQ(poison->m_sourceId, 12);
    }
}
