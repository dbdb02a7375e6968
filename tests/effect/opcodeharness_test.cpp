// The opcode harness itself, on opcodes whose behaviour stands elsewhere: heal (17), which acts
// once and ends, and a creature read back from its saved image.
#include "OpcodeHarness.h"

namespace {

// Runs heals through RunTable and Run, then compares hit points and the remaining effect list with
// numbers worked out by hand. The table covers effects read with the creature and effects added
// later, while the last test saves, reloads, moves the game clock itself and makes one more Pass.
class OpcodeHarness : public COpcodeHarness {};

int64_t HitPoints(const COpcodeRun& run) { return run.sprite->m_baseStats.m_hitPoints; }

TEST_F(OpcodeHarness, RowsReachTheCreatureByFileOrByAddingAndRunThroughItsPass) {
    // Each row starts from 10 hit points, so a heal of 5 must read 15, a heal of 4 must read 14,
    // and a heal without effect shows as an unchanged 10.
    const auto wounded = [](CCreatureWriter& w) { w.m_header.m_stats.m_hitPoints = 10; };
    RunTable({
        {"a heal read with the creature acts at its first pass and leaves the list",
         {FromFile(OpcodeRecord(17, 5, 0, CGameEffect::EFFECTTYPE_PERMANENT))},
         wounded,
         {},
         1,
         false,
         0,
         {Reads("hit points", HitPoints, 15), Listed(17, 0), Cycles(1)}},
        {"a heal added with immediate resolution acts before any pass",
         {AddedNow(OpcodeRecord(17, 4, 0, CGameEffect::EFFECTTYPE_PERMANENT))},
         wounded,
         {},
         0,
         false,
         0,
         {Reads("hit points", HitPoints, 14), Listed(17, 0)}},
        {"a heal of another mode heals nothing but still ends",
         {Added(OpcodeRecord(17, 5, 3, CGameEffect::EFFECTTYPE_PERMANENT))},
         wounded,
         {},
         2,
         false,
         0,
         {Reads("hit points", HitPoints, 10), Listed(17, 0), Cycles(1)}},
    });
}

TEST_F(OpcodeHarness, ACreatureReadBackKeepsItsTimedEffects) {
    // A delayed heal waits through the pass before the save and acts once its delay has passed.
    CEffectRecordWriter delayed = OpcodeRecord(17, 6, 0, CGameEffect::EFFECTTYPE_DELAYPERMANENT);
    delayed.Duration(1);
    const COpcodeRun run = Run({"a delayed heal read back",
                                {FromFile(delayed)},
                                [](CCreatureWriter& w) { w.m_header.m_stats.m_hitPoints = 10; },
                                {},
                                1,
                                true,
                                1,
                                {}});
    EXPECT_EQ(HitPoints(run), 10) << "still waiting: no game time has passed";
    // The record went in as DELAYPERMANENT, so this value shows that the wait had begun and
    // outlived the reload.
    EXPECT_EQ(Field(17, &CGameEffectBase::m_timing, "timing", 0).read(run),
              CGameEffect::EFFECTTYPE_STARTEDDELAYPERMANENT);
    // A step of 15 lets the duration of 1 run out; the next Pass then gives 10 + 6 = 16.
    m_game->m_worldTimer.m_gameTime += 15;
    Pass(run.sprite);
    EXPECT_EQ(HitPoints(run), 16);
    EXPECT_EQ(Listed(17, 0).read(run), 0);
}

} // namespace
