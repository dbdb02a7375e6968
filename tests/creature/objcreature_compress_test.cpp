// Game time passing for a creature in one step: timers, expiry, intoxication, morale, orders,
// corpses, the party regrouping behind its leader and the long rest of other creatures.
#include <gtest/gtest.h>

#include <vector>

#include "SpriteWorldTest.h"
#include "net/cmessagecreature.h"

// Fixture for the tests of CompressTime, which moves one creature forward by a span of ticks in a
// single call. The limits tried here count in 900 ticks to the minute and 4500 to the hour, and
// each effect starts only when the span is greater than its limit, so the tests call with the
// limit itself and with one tick more.
class CreatureCompress : public CSpriteWorldTest {
  protected:
    void ServeRuleTables() override {
        CSpriteWorldTest::ServeRuleTables();
        // Row constitution - 1: a constitution of 12 recovers 3 points an hour.
        C2DAWriter table("0", {"RATE", "RECOVERY", "CAP"});
        // The row index is constitution minus 1 while the label is the constitution itself, so
        // index 11 is the row named 12. It alone recovers 3, which shows that the right row was
        // read.
        for (int row = 0; row < 25; ++row)
            table.Row(std::to_string(row + 1).c_str(), {"1", row == 11 ? "3" : "1", "100"});
        Serve2DA("IntoxCON", table.Text());
    }
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        // A fixed time keeps the results steady: it is far beyond the removal time of 10 used
        // below, and 50000 / 4500 puts it in hour 11 for the schedule test.
        m_game->m_worldTimer.m_gameTime = 50000;
    }
    // A creature whose statistics keep the morale recovery time and constitution given.
    CGameSprite* Settled(const CPoint& cell, int32_t recovery = 60, int32_t constitution = 12) {
        CGameSprite* creature = Creature(cell);
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MORALERECOVERYTIME, recovery);
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_CON, constitution);
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, 20);
        creature->m_baseStats.m_hitPoints = 20;
        // These defaults keep other rules from interfering: all 24 hour bits are set, the removal
        // time is the largest value, and the destination is the creature's own position, so a long
        // rest has nowhere to send it. A test changes only the one it is about.
        creature->m_schedule = 0xFFFFFF;
        creature->m_removalTime = 0xFFFFFFFF;
        creature->m_destination = creature->m_pos;
        return creature;
    }
    static void Kill(CGameSprite* creature) {
        // The dead bit goes into the base statistics, the derived statistics and the creature's
        // own state, so that whichever copy a later step reads, the creature counts as dead.
        creature->m_baseStats.m_generalState |= CGameSprite::STATE_DEAD;
        creature->m_derivedStats.SetGeneralState(creature->m_derivedStats.GetGeneralState() | CGameSprite::STATE_DEAD);
        creature->m_generalState |= CGameSprite::STATE_DEAD;
    }
    // Looks the creature up by id, never through a pointer, because the object may be gone by the
    // time a test asks.
    bool Alive(int32_t id) { return CGameSprite::FindByHandle(id) != nullptr; }
};

// At exactly 900 ticks the weapon countdown falls from 1000 to 100, while morale, intoxication,
// the queued order and even the overdue removal are left alone. One tick more and the removal
// takes effect.
TEST_F(CreatureCompress, AMinuteMovesOnlyTheTimers) {
    CGameSprite* creature = Settled(CPoint(10, 10));
    creature->m_baseStats.m_morale = 15;
    creature->m_baseStats.m_intoxication = 40;
    creature->m_weaponExpiryCountdown = 1000;
    creature->m_removalTime = 10; // long past
    creature->AddAction(CAIAction(CAIAction::MOVETOPOINT, CPoint(5, 5), 0, 0));
    EXPECT_TRUE(creature->CompressTime(900));
    EXPECT_EQ(creature->m_weaponExpiryCountdown, 100);
    EXPECT_EQ(creature->m_baseStats.m_morale, 15);
    EXPECT_EQ(creature->m_baseStats.m_intoxication, 40);
    EXPECT_EQ(creature->m_pArea, m_area);
    EXPECT_EQ(QueuedIds(creature).size(), 1u);
    // A minute and a tick: the creature's time is up.
    const int32_t id = creature->m_id;
    EXPECT_FALSE(creature->CompressTime(901));
    m_area->SortLists();
    EXPECT_FALSE(Alive(id));
}

TEST_F(CreatureCompress, ACreatureThatNeverExpiresStays) {
    // The clock stands 15 ticks below 0xFFFFFFFF, so a span of 20000 runs past the largest 32-bit
    // value, which is also the removal time Settled gives. The creature must stay all the same.
    m_game->m_worldTimer.m_gameTime = 0xFFFFFFF0u;
    CGameSprite* creature = Settled(CPoint(10, 10));
    EXPECT_TRUE(creature->CompressTime(20000));
    EXPECT_EQ(creature->m_pArea, m_area);
}

TEST_F(CreatureCompress, MoraleAndIntoxicationRecoverWithTheSpan) {
    struct Case {
        uint8_t morale;
        int32_t recovery;
        uint32_t ticks;
        uint8_t after;
    };
    // Morale moves towards 10 from either side and stops there: 7199 / 2 / 900 gives 3 whole
    // steps, so 15 becomes 12, while 8 with 5 steps available ends on 10 and not 13. A recovery
    // time of 0 restores 10 at once, as the last case shows with 3.
    const Case cases[] = {
        {15, 60, 9000, 10}, // 9000 / 2 / 900 = 5
        {15, 60, 7199, 12}, // 3 steps
        {18, 60, 9000, 13}, {4, 60, 9000, 9}, {8, 60, 9000, 10}, {3, 0, 901, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.morale) << " " << c.recovery << " " << c.ticks);
        CGameSprite* creature = Settled(CPoint(10, 10), c.recovery);
        creature->m_baseStats.m_morale = c.morale;
        creature->CompressTime(c.ticks);
        EXPECT_EQ(creature->m_baseStats.m_morale, c.after);
        // Every case puts its creature on the same cell, so the previous one has to leave the area
        // first.
        creature->RemoveFromArea();
        m_area->SortLists();
    }
    CGameSprite* drunk = Settled(CPoint(10, 10));
    drunk->m_baseStats.m_intoxication = 20;
    // The span holds 4 whole hours and 10 spare ticks, and the spare ticks count for nothing: 4
    // times 3 points brings 20 down to 8. The next ten hours could take 30 points, but the value
    // stops at 0.
    drunk->CompressTime(4500 * 4 + 10);
    EXPECT_EQ(drunk->m_baseStats.m_intoxication, 20 - 4 * 3);
    drunk->CompressTime(4500 * 10);
    EXPECT_EQ(drunk->m_baseStats.m_intoxication, 0);
}

TEST_F(CreatureCompress, ARestingCreatureKeepsRestingAndAWalkerForgetsItsWay) {
    CGameSprite* rester = Settled(CPoint(10, 10));
    rester->SetCurrAction(CAIAction(CAIAction::REST, CPoint(0, 0), 0, 0));
    rester->AddAction(CAIAction(CAIAction::MOVETOPOINT, CPoint(5, 5), 0, 0));
    CGameSprite* walker = Settled(CPoint(30, 10));
    walker->SetCurrAction(CAIAction(CAIAction::MOVETOPOINT, CPoint(700, 120), 0, 0));
    const std::vector<int32_t> steps = Steps({CPoint(31, 10), CPoint(32, 10), CPoint(33, 10)});
    ASSERT_TRUE(walker->SetPath(steps.data(), static_cast<int16_t>(steps.size())));
    CGameSprite* searcher = Settled(CPoint(30, 30));
    // Leaves a path search pending, the third state a walker can be in besides having a path and
    // having an order. CompressTime has to let go of the request without waiting for its answer.
    searcher->SetTarget(Centre(CPoint(60, 30)), 0);
    ASSERT_NE(searcher->m_pSearchRequest, nullptr);
    rester->CompressTime(1000);
    walker->CompressTime(1000);
    searcher->CompressTime(1000);
    // Only the rest survives; the move queued behind it is dropped.
    EXPECT_EQ(QueuedIds(rester), std::vector<int16_t>{CAIAction::REST});
    EXPECT_EQ(walker->m_pPath, nullptr);
    EXPECT_TRUE(QueuedIds(walker).empty());
    EXPECT_EQ(walker->m_curAction.m_actionId, CAIAction::NO_ACTION);
    EXPECT_EQ(searcher->m_pSearchRequest, nullptr);
    Frame(); // the path service drops the request it was left
}

TEST_F(CreatureCompress, ACorpseGoesAfterMoreThanAnHourUnlessKept) {
    struct Case {
        uint32_t ticks;
        uint32_t flags;
        bool stays;
    };
    // One hour exactly keeps the corpse, one tick more removes it, and flag 0x4 keeps it even
    // then.
    const Case cases[] = {{4500, 0, true}, {4501, 0, false}, {4501, 0x4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ticks << " flags " << c.flags);
        CGameSprite* corpse = Settled(CPoint(10, 10));
        Kill(corpse);
        corpse->m_baseStats.m_flags = c.flags;
        const int32_t id = corpse->m_id;
        EXPECT_EQ(corpse->CompressTime(c.ticks), c.stays);
        m_area->SortLists();
        EXPECT_EQ(Alive(id), c.stays);
        if (c.stays) {
            corpse->RemoveFromArea();
            m_area->SortLists();
        }
    }
}

TEST_F(CreatureCompress, ALongRestSendsACreatureHomeAndHealsIt) {
    CGameSprite* creature = Settled(CPoint(40, 40));
    creature->m_destination = Centre(CPoint(10, 10));
    creature->m_baseStats.m_hitPoints = 5;
    creature->m_baseStats.m_maxHitPointsBase = 30;
    // Settled wrote a derived maximum of 20, so the effect pass must rebuild the derived
    // statistics from the base maximum of 30 before healing is measured. Messages from that pass
    // are dropped, so that the queue checked below holds only what CompressTime sends.
    creature->m_bEffectsChanged = 1;
    creature->ProcessEffectList(0);
    DropMessages();
    EXPECT_TRUE(creature->CompressTime(36000)); // a rest's length is not more than a rest
    EXPECT_EQ(creature->m_pos, Centre(CPoint(40, 40)));
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    EXPECT_TRUE(creature->CompressTime(36001));
    EXPECT_EQ(creature->m_pos, Centre(CPoint(10, 10)));
    // The footprint on the search map has to move with the creature, or the old cell would stay
    // blocked and the new one look free.
    EXPECT_NE(Dynamic(CPoint(10, 10)), 0);
    EXPECT_EQ(Dynamic(CPoint(40, 40)), 0);
    // The healing is queued as an effect message and not applied by CompressTime itself, so the
    // hit points change only once the messages are pumped.
    const auto heals = Queued<CMessageAddEffect>();
    ASSERT_EQ(heals.size(), 1u);
    EXPECT_EQ(heals[0]->m_effect->m_opcode, 17);
    EXPECT_EQ(heals[0]->m_effect->m_param1, 0x7FFFFFFF);
    EXPECT_EQ(heals[0]->m_effect->m_probabilityUpper, 100);
    // Carried out, the heal fills the hit points up to the maximum and no further.
    Pump();
    EXPECT_EQ(creature->m_baseStats.m_hitPoints, 30);
}

TEST_F(CreatureCompress, TheScheduleTakesACreatureOffTheMapAndBack) {
    CGameSprite* creature = Settled(CPoint(10, 10));
    // 50000 ticks is hour 11.
    creature->m_schedule = 0xFFFFFF & ~(1u << 11);
    // Adding the span gives 51000, which is still in hour 11 (49500 to 53999), so the result is
    // the same whether the hour is taken before or after the span.
    creature->CompressTime(1000);
    EXPECT_EQ(creature->m_active, 0);
    EXPECT_EQ(Dynamic(CPoint(10, 10)), 0);
    creature->m_schedule = 1u << 11;
    creature->CompressTime(1000);
    EXPECT_EQ(creature->m_active, 1);
    EXPECT_NE(Dynamic(CPoint(10, 10)), 0);
}

// Adds a party of two standing far apart in an explored area. The leader joins first, so it takes
// formation place 0 and the member place 1, and the regrouping test relies on that order.
class CreatureCompressParty : public CreatureCompress {
  protected:
    void SetUp() override {
        CreatureCompress::SetUp();
        ExploreArea(true);
        m_leader = Settled(CPoint(50, 50));
        m_member = Settled(CPoint(20, 20));
        for (CGameSprite* creature : {m_leader, m_member}) {
            creature->m_bGlobal = 1;
            // Party members stand on the player's side, where orders can reach them.
            // (all three identities: the effect pass restores the current one from the start one).
            for (CAIObjectType* type : {&creature->m_typeAI, &creature->m_liveTypeAI, &creature->m_startTypeAI})
                type->m_enemyAlly = PC;
            JoinParty(creature);
        }
        m_leader->m_nNewDirection = CGameSprite::DIR_S;
        m_game->m_cGameSave.m_curFormation = CAIGroup::FORMATION_2BY3;
    }
    CGameSprite* m_leader = nullptr;
    CGameSprite* m_member = nullptr;
};

TEST_F(CreatureCompressParty, AnOutdoorPartyMemberRegroupsBehindTheLeader) {
    m_area->m_header.m_areaType = CAreaFileHeader::TYPE_OUTDOOR;
    int count = 0;
    CPoint* offsets = m_game->m_group.GetOffsets(CAIGroup::FORMATION_2BY3, 180, 1, &count);
    // Offsets are in thousandths of a cell. Subtracting the leader's own offset puts place 0 on
    // the leader's cell, 50,50. Each offset is divided before the two are combined, so 1999 and
    // 2000 would give 1 and 2, a whole cell apart; dividing the difference instead would give
    // another cell.
    ASSERT_GE(count, 2);
    const CPoint expected(50 - offsets[0].x / 1000 + offsets[1].x / 1000,
                          50 - offsets[0].y / 1000 + offsets[1].y / 1000);
    // The array from GetOffsets belongs to the caller.
    delete[] offsets;
    EXPECT_TRUE(m_member->CompressTime(1000));
    EXPECT_EQ(m_member->m_pos, Centre(expected));
    EXPECT_EQ(m_leader->m_pos, Centre(CPoint(50, 50)));
}

TEST_F(CreatureCompressParty, AnIndoorPartyMemberStaysPut) {
    m_area->m_header.m_areaType = 0;
    EXPECT_TRUE(m_member->CompressTime(1000));
    EXPECT_EQ(m_member->m_pos, Centre(CPoint(20, 20)));
}

TEST_F(CreatureCompressParty, APartyMemberStaysWhenNeitherPlaceCanBeReached) {
    m_area->m_header.m_areaType = CAreaFileHeader::TYPE_OUTDOOR;
    // The leader stands alone in a walled cell.
    std::vector<CPoint> walls;
    // Builds a ring one cell thick around the open cells 49 to 51, with the leader in the middle
    // and the member outside at 20,20.
    for (int x = 48; x <= 52; ++x)
        for (int y = 48; y <= 52; ++y)
            if (x == 48 || x == 52 || y == 48 || y == 52) walls.emplace_back(x, y);
    SetSearchMap(OPEN_MAP_CELLS, OPEN_MAP_CELLS, walls);
    ExploreArea(true);
    for (CGameSprite* creature : {m_leader, m_member}) {
        creature->m_bOnSearchMap = 0; // the new map holds no footprints
        creature->AddObjectSearch(0);
    }
    EXPECT_TRUE(m_member->CompressTime(1000));
    EXPECT_EQ(m_member->m_pos, Centre(CPoint(20, 20)));
}

namespace {

// A persistent engine that notes each run: the ticks it was given and whether it read the
// statistics of the last complete pass; it finishes after finishAfter runs (0: never).
struct EngineLog {
    // The log lives outside the engine because a finished engine leaves the creature's list, and
    // its runs must still be readable afterwards.
    std::vector<int> ticks;
    // Starts true and one wrong run turns it false for good. It is also true when the engine never
    // ran, so it means something only together with ticks.
    bool readKeptStats = true;
};
class CLoggingEngine : public CPersistantEffect {
  public:
    CLoggingEngine(EngineLog& log, int finishAfter) : m_log(log), m_finishAfter(finishAfter) {}
    void AIUpdate(CGameSprite* creature, int ticks) override {
        m_log.ticks.push_back(ticks);
        m_log.readKeptStats = m_log.readKeptStats && &creature->GetActiveStats() == &creature->m_tempStats;
        // The run was added just above, so the size is at least 1 and a finishAfter of 0 never
        // matches.
        if (static_cast<int>(m_log.ticks.size()) == m_finishAfter) m_done = 1;
    }

  private:
    EngineLog& m_log;
    int m_finishAfter;
};

} // namespace

TEST_F(CreatureCompress, PersistentEnginesRunOverTheWholeSpanAndLeaveWhenTheyEnd) {
    CGameSprite* creature = Settled(CPoint(10, 10));
    EngineLog lasting, finishing, removed;
    creature->m_persistentEffects.AddTail(new CLoggingEngine(lasting, 0));
    creature->m_persistentEffects.AddTail(new CLoggingEngine(finishing, 1));
    auto* ended = new CLoggingEngine(removed, 0);
    ended->m_removed = 1;
    creature->m_persistentEffects.AddTail(ended);

    // A minute moves only the timers.
    EXPECT_TRUE(creature->CompressTime(900));
    EXPECT_TRUE(lasting.ticks.empty());
    // Even the engine already marked as removed is still listed, since a span of one minute does
    // not touch the list.
    EXPECT_EQ(creature->m_persistentEffects.GetCount(), 3);

    EXPECT_TRUE(creature->CompressTime(9000));
    EXPECT_EQ(lasting.ticks, std::vector<int>{9000});
    EXPECT_EQ(finishing.ticks, std::vector<int>{9000});
    EXPECT_TRUE(removed.ticks.empty()); // ended from outside: it never runs again
    EXPECT_EQ(creature->m_persistentEffects.GetCount(), 1);
    EXPECT_TRUE(lasting.readKeptStats);
    // The kept statistics are active only while the engines run; afterwards the live ones must be
    // active again.
    EXPECT_EQ(&creature->GetActiveStats(), &creature->m_derivedStats);

    // The engines the live statistics regenerate run over the span after the creature's own.
    EngineLog regenerated;
    creature->m_derivedStats.m_persistantEffects.AddTail(new CLoggingEngine(regenerated, 0));
    EXPECT_TRUE(creature->CompressTime(4500));
    EXPECT_EQ(regenerated.ticks, std::vector<int>{4500});
    EXPECT_EQ(lasting.ticks, (std::vector<int>{9000, 4500}));
    // Takes the 4500 off again, so that the checks below compare only the first run and the single
    // tick of the effect pass.
    lasting.ticks.pop_back();

    // Each effect pass moves them one tick on, but only while game time runs.
    m_game->m_worldTimer.m_active = 0;
    creature->ProcessEffectList(1);
    // With the clock stopped the pass adds no run, so the 9000 still stands alone.
    EXPECT_EQ(lasting.ticks.size(), 1u);
    m_game->m_worldTimer.m_active = 1;
    creature->ProcessEffectList(1);
    EXPECT_EQ(lasting.ticks, (std::vector<int>{9000, 1}));
    EXPECT_EQ(&creature->GetActiveStats(), &creature->m_derivedStats);
}
