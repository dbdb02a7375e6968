// The regenerated persistent engines: each pass lends the engines its count and drops those that
// ended or finished, ended kinds leave unrun, slowing reaches only the damage kinds still
// running, and copies of the list carry copies of its engines but not its count.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effect/cpersistanteffect.h"

namespace {

// What the engines of one test did: per engine number, the phases each run was stamped with and
// the factors it was slowed by.
struct EngineLog {
    std::vector<std::vector<int32_t>> phases;
    std::vector<std::vector<int>> slowed;
};

class CLoggedEngine : public CPersistantEffect {
  public:
    CLoggedEngine(EngineLog& log, int16_t kind, int runs = 0) : m_log(log), m_number(log.phases.size()), m_runs(runs) {
        m_kind = kind;
        log.phases.emplace_back();
        log.slowed.emplace_back();
    }
    void AIUpdate(CGameSprite*, int) override {
        m_log.phases[m_number].push_back(m_phase);
        if (m_runs != 0 && static_cast<int>(m_log.phases[m_number].size()) == m_runs) m_done = 1;
    }
    CPersistantEffect* Copy() const override { return new CLoggedEngine(m_log, m_kind, m_runs); }
    void SlowPoison(int factor) override { m_log.slowed[m_number].push_back(factor); }

  private:
    EngineLog& m_log;
    size_t m_number;
    int m_runs;
};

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
    EXPECT_EQ(log.phases[0], std::vector<int32_t>{0});
    EXPECT_EQ(log.phases[1], std::vector<int32_t>{0}) << "the ended engine did not run again";
    EXPECT_EQ(log.phases[2], (std::vector<int32_t>{0, 1}));
}

// The rebuild of the statistics assigns a new list of engines: it takes copies and keeps its own
// count, so the new engines go on from the pass number their predecessors had reached.
TEST(RegeneratedEngines, AnAssignedListKeepsItsPassCountAndCopiesTheEngines) {
    EngineLog log;
    CPersistantEffectListRegenerated running;
    running.AIUpdate(nullptr, 1);
    running.AIUpdate(nullptr, 1); // an empty list counts its passes too
    CPersistantEffectListRegenerated rebuilt;
    rebuilt.AddTail(new CLoggedEngine(log, CPersistantEffect::KIND_POISON));
    rebuilt.m_passCounter = 40;
    running = rebuilt;
    EXPECT_EQ(running.m_passCounter, 2);
    ASSERT_EQ(running.GetCount(), 1);
    EXPECT_NE(running.GetHead(), rebuilt.GetHead());
    running.AIUpdate(nullptr, 1);
    running = rebuilt;
    running.AIUpdate(nullptr, 1);
    EXPECT_EQ(log.phases[1], std::vector<int32_t>{2});
    EXPECT_EQ(log.phases[2], std::vector<int32_t>{3});
    EXPECT_TRUE(log.phases[0].empty()) << "the rebuilt list's own engine never ran";
    const CPersistantEffectListRegenerated copied(rebuilt);
    EXPECT_EQ(copied.m_passCounter, 0);
    EXPECT_EQ(copied.GetCount(), 1);
}

// Slowing reaches the running engines of the damage kind named; movement and unknown kinds, and
// engines already ended, are left alone.
TEST(RegeneratedEngines, SlowingReachesOnlyRunningDamageEnginesOfTheKind) {
    EngineLog log;
    CPersistantEffectListRegenerated list;
    list.AddTail(new CLoggedEngine(log, CPersistantEffect::KIND_POISON));
    auto* ended = new CLoggedEngine(log, CPersistantEffect::KIND_POISON);
    ended->m_remove = 1;
    list.AddTail(ended);
    list.AddTail(new CLoggedEngine(log, CPersistantEffect::KIND_MOVEMENT));
    list.AddTail(new CLoggedEngine(log, 9));
    list.SlowPoison(CPersistantEffect::KIND_POISON, 2);
    list.SlowPoison(CPersistantEffect::KIND_MOVEMENT, 3);
    list.SlowPoison(9, 4);
    EXPECT_EQ(log.slowed[0], std::vector<int>{2});
    EXPECT_TRUE(log.slowed[1].empty());
    EXPECT_TRUE(log.slowed[2].empty());
    EXPECT_TRUE(log.slowed[3].empty());
}
