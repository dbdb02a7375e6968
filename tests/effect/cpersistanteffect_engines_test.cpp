// The engines that act once a second: when poison, disease and regeneration give their points
// and what they hand to the creature, the gates of cut scenes and time stops, slowing, the
// repeating effect file across rebuilds, and the opcodes that make and cure them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EffectWriter.h"
#include "SpriteWorldTest.h"
#include "TestTree.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "effect/cgameeffect_combat.h"
#include "effect/cgameeffect_hp.h"
#include "effect/cgameeffect_persistent.h"
#include "effect/cgameeffect_poison.h"
#include "effect/cpersistanteffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "script/caiaction.h"

namespace {

// What reached the creature through AddEffect, with the world tick it arrived on.
struct CReceived {
    uint32_t tick;
    int32_t opcode, param1, param2, diceCount, diceSize, sourceId, targetId;
    CPoint sourcePoint, targetPoint;
};

class CRecordingSprite : public CGameSprite {
  public:
    void AddEffect(CGameEffect* effect, uint8_t list, int force, int resolve) override {
        if (effect != nullptr)
            m_received.push_back({Game()->m_worldTimer.m_gameTime, effect->m_opcode, effect->m_param1, effect->m_param2,
                                  effect->m_diceCount, effect->m_diceSize, effect->m_sourceId, effect->m_targetId,
                                  effect->m_sourcePoint, effect->m_targetPoint});
        CGameSprite::AddEffect(effect, list, force, resolve);
    }
    std::vector<CReceived> m_received;
};

class PersistentEngines : public CSpriteWorldTest {
  protected:
    static constexpr int32_t MAX_HP = 40;

    void SetUp() override {
        CSpriteWorldTest::SetUp();
        m_savedInstall = installPath;
        installPath = m_tree.Install().string().c_str();
        m_game->m_worldTimer.m_active = 1;
        m_game->m_worldTimer.m_gameTime = 0;
        m_creature = Creature<CRecordingSprite>(CPoint(20, 20));
        m_creature->m_baseStats.m_maxHitPointsBase = MAX_HP;
        m_creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, MAX_HP);
        m_creature->m_baseStats.m_hitPoints = 30;
    }
    void TearDown() override {
        CSpriteWorldTest::TearDown();
        installPath = m_savedInstall;
    }
    CPersistantEffectListRegenerated& Engines() { return m_creature->m_derivedStats.m_persistantEffects; }
    template <class ENGINE>
    ENGINE* Engine(int16_t mode, int16_t amount, int16_t periodAmount, int16_t period, int32_t remaining = 100000) {
        auto* engine = new ENGINE();
        engine->m_mode = mode;
        engine->m_amount = amount;
        engine->m_periodAmount = periodAmount;
        engine->m_period = period;
        engine->m_remaining = remaining;
        engine->m_sourceId = 77;
        Engines().AddTail(engine);
        return engine;
    }
    // Runs the regenerated list once a tick, the world clock moving with it.
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            Engines().AIUpdate(m_creature, 1);
            ++m_game->m_worldTimer.m_gameTime;
        }
    }
    std::vector<uint32_t> TicksOf(int32_t opcode) const {
        std::vector<uint32_t> ticks;
        for (const CReceived& r : m_creature->m_received)
            if (r.opcode == opcode) ticks.push_back(r.tick);
        return ticks;
    }
    std::vector<CReceived> Received(int32_t opcode) const {
        std::vector<CReceived> received;
        for (const CReceived& r : m_creature->m_received)
            if (r.opcode == opcode) received.push_back(r);
        return received;
    }
    std::vector<int32_t> PointsOf(int32_t opcode) const {
        std::vector<int32_t> points;
        for (const CReceived& r : m_creature->m_received)
            if (r.opcode == opcode) points.push_back(r.param1);
        return points;
    }
    void Install(const char* name, const CEffectRecordWriter& record) {
        m_tree.WriteFile(std::string("install/override/") + name + ".eff", EffectFile(record));
        dimmAddOverride("install:/override", 2);
        dimmScanOverrides("*", "*");
    }

    CRecordingSprite* m_creature = nullptr;
    CTestTree m_tree;
    CString m_savedInstall;
};

using TickList = std::vector<uint32_t>;
using Points = std::vector<int32_t>;
constexpr int32_t DAMAGE = CGameEffectDamage::OPCODE;
constexpr int32_t HEAL = CGameEffectHeal::OPCODE;

} // namespace

// The list's pass count stands for the tick: a poison (which counts two a tick) acts when the
// pass count plus 2 is a multiple of 15, the other engines one pass later, when it plus 1 is.
TEST_F(PersistentEngines, PoisonActsOneTickBeforeRegeneration) {
    Engine<CPersistantEffectPoison>(CPersistantEffectDamage::MODE_AMOUNT_A_SECOND, -1, 2, 1);
    Engine<CPersistantEffectRegeneration>(CPersistantEffectDamage::MODE_AMOUNT_A_SECOND, -1, 1, 1);
    Ticks(45);
    EXPECT_EQ(TicksOf(DAMAGE), (TickList{13, 28, 43}));
    EXPECT_EQ(TicksOf(HEAL), (TickList{14, 29, 44}));
    EXPECT_EQ(PointsOf(DAMAGE), (Points{2, 2, 2}));
    const CReceived damage = Received(DAMAGE).front();
    EXPECT_EQ(static_cast<uint32_t>(damage.param2), 0x00200000u);
    EXPECT_EQ(damage.sourceId, 77);
    EXPECT_EQ(damage.targetId, m_creature->m_id);
    const CReceived heal = Received(HEAL).front();
    EXPECT_EQ(heal.param2, 0);
    EXPECT_EQ(heal.sourceId, -1);
    EXPECT_EQ(heal.targetId, -1);
    EXPECT_EQ(m_creature->m_baseStats.m_hitPoints, 30 - 6 + 3);
}

// Mode 0 gives 1 a second whatever its amount, until the time runs out; the engine then leaves.
TEST_F(PersistentEngines, AModeZeroPoisonDealsOneASecondUntilItsTimeIsUp) {
    Engine<CPersistantEffectPoison>(CPersistantEffectDamage::MODE_ONE_A_SECOND, 5, 1, 1, 45);
    Ticks(60);
    EXPECT_EQ(PointsOf(DAMAGE), (Points{1, 1, 1}));
    EXPECT_TRUE(Engines().IsEmpty());
    EXPECT_EQ(m_creature->m_baseStats.m_hitPoints, 27);
}

// Regeneration stops its seconds once the creature is whole: a creature 2 short of its maximum
// takes one heal of 3 from a step of three seconds.
TEST_F(PersistentEngines, RegenerationStopsWhenTheCreatureIsWhole) {
    m_creature->m_baseStats.m_hitPoints = MAX_HP - 2;
    Engine<CPersistantEffectRegeneration>(CPersistantEffectDamage::MODE_AMOUNT_A_SECOND, -1, 3, 1);
    Engines().AIUpdate(m_creature, 45);
    EXPECT_EQ(PointsOf(HEAL), Points{3});
    EXPECT_EQ(m_creature->m_baseStats.m_hitPoints, MAX_HP);
    m_creature->m_baseStats.m_hitPoints = MAX_HP - 9;
    Engines().AIUpdate(m_creature, 45);
    EXPECT_EQ(PointsOf(HEAL), (Points{3, 3, 3, 3}));
}

// A cut scene holds the poison (and its time) still but not the regeneration; another
// creature's time stop holds both unless the creature is immune; the caster's engines run.
TEST_F(PersistentEngines, CutScenesAndTimeStopsHoldTheEnginesStill) {
    struct Case {
        const char* name;
        uint32_t inputMode;
        bool timeStop;
        bool caster;
        bool immune;
        bool poisonActs, regenerationActs;
    };
    const Case cases[] = {
        {"nothing", 0, false, false, false, true, true},
        {"cut scene", 0x1016E, false, false, false, false, true},
        {"cut scene with its extra bit", 0x3016E, false, false, false, false, true},
        {"another's time stop", 0, true, false, false, false, false},
        {"own time stop", 0, true, true, false, true, true},
        {"immune to time stop", 0, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        m_creature->m_received.clear();
        Engines().ClearAll();
        Engines().m_passCounter = 0;
        m_game->m_cGameSave.m_inputMode = c.inputMode;
        m_game->m_nTimeStop = c.timeStop ? 1 : 0;
        m_game->m_timeStopCasterId = c.caster ? m_creature->m_id : -1;
        m_creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP, c.immune ? 1 : 0);
        auto* poison = Engine<CPersistantEffectPoison>(CPersistantEffectDamage::MODE_AMOUNT_A_SECOND, -1, 1, 1, 600);
        Engine<CPersistantEffectRegeneration>(CPersistantEffectDamage::MODE_AMOUNT_A_SECOND, -1, 1, 1);
        Ticks(15);
        EXPECT_EQ(TicksOf(DAMAGE).size(), c.poisonActs ? 1u : 0u) << c.name;
        EXPECT_EQ(TicksOf(HEAL).size(), c.regenerationActs ? 1u : 0u) << c.name;
        EXPECT_EQ(poison->m_remaining, c.poisonActs ? 585 : 600) << c.name;
    }
}

// Slowing a poison of 5 a second by 2 makes it 2 every 2 seconds.
TEST_F(PersistentEngines, ASlowedPoisonDealsLessLessOften) {
    Engine<CPersistantEffectPoison>(CPersistantEffectDamage::MODE_AMOUNT_A_SECOND, -1, 5, 1);
    Engines().SlowPoison(CPersistantEffect::KIND_POISON, 2);
    Ticks(90);
    EXPECT_EQ(PointsOf(DAMAGE), (Points{2, 2, 2}));
    EXPECT_EQ(TicksOf(DAMAGE), (TickList{28, 58, 88}));
}

// The factor is a whole 32-bit effect parameter: the longest period it can give is the longest
// a period holds, and the points still fall to 1, up to the largest factor a file can store.
TEST_F(PersistentEngines, ASlowPoisonOfAnyFactorKeepsThePeriodAPeriod) {
    const struct {
        int factor;
        int16_t period;
        int16_t slowed;
    } CASES[] = {{2, 3, 6},
                 {70000, 1, INT16_MAX},
                 {65536, 32767, INT16_MAX},
                 {INT32_MAX / 2 + 1, 2, INT16_MAX},
                 {INT32_MAX, 32767, INT16_MAX},
                 {INT32_MAX, -3, INT16_MIN}};
    for (const auto& c : CASES) {
        auto* poison = Engine<CPersistantEffectPoison>(CPersistantEffectDamage::MODE_AMOUNT_A_SECOND, -1, 5, c.period);
        auto* regeneration =
            Engine<CPersistantEffectRegeneration>(CPersistantEffectDamage::MODE_AMOUNT_A_PERIOD, 9, 5, c.period);
        poison->SlowPoison(c.factor);
        regeneration->SlowPoison(c.factor);
        EXPECT_EQ(poison->m_period, c.slowed) << c.factor << " x " << c.period;
        EXPECT_EQ(regeneration->m_period, c.slowed) << c.factor << " x " << c.period;
        EXPECT_EQ(poison->m_periodAmount, c.factor == 2 ? 2 : 1);
        EXPECT_EQ(regeneration->m_amount, c.factor == 2 ? 4 : 1);
    }
}

// A compressed step counts its whole seconds at once; the engine expiring in it gives only the
// seconds it still had.
TEST_F(PersistentEngines, ACompressedStepCountsItsSeconds) {
    Engine<CPersistantEffectPoison>(CPersistantEffectDamage::MODE_AMOUNT_A_SECOND, -1, 1, 1, 100000);
    Engine<CPersistantEffectRegeneration>(CPersistantEffectDamage::MODE_AMOUNT_A_SECOND, -1, 1, 1, 75);
    m_creature->m_baseStats.m_hitPoints = 30000;
    m_creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, 32000);
    Engines().AIUpdate(m_creature, 150);
    EXPECT_EQ(PointsOf(DAMAGE).size(), 10u);
    EXPECT_EQ(PointsOf(HEAL).size(), 5u) << "75 ticks left: five seconds";
    EXPECT_EQ(Engines().GetCount(), 1);
    Engines().AIUpdate(m_creature, 36000);
    EXPECT_EQ(PointsOf(DAMAGE).size(), 10u + 1000u) << "a step performs at most 1000 seconds";
}

// The disease's dice form: every period (remaining / 90 + 1) dice of its amount's sides, of the
// disease kind, then its spell.
TEST_F(PersistentEngines, ADiseaseRollsDiceByItsRemainingTimeEachPeriod) {
    auto* disease = Engine<CPersistantEffectDisease>(CPersistantEffectDamage::MODE_DISEASE_SPELL, 6, 1, 2, 900);
    disease->m_resource = "NOSPELL";
    // Ten dice of six can kill, and a death ends the disease: the creature outlasts them.
    m_creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, 1000);
    m_creature->m_baseStats.m_hitPoints = 1000;
    Ticks(60);
    ASSERT_EQ(TicksOf(DAMAGE), (TickList{29, 59}));
    const std::vector<CReceived> hits = Received(DAMAGE);
    const CReceived& first = hits[0];
    EXPECT_EQ(static_cast<uint32_t>(first.param2), 0x00400000u);
    EXPECT_EQ(first.param1, 0);
    EXPECT_EQ(first.diceCount, (900 - 30) / 90 + 1);
    EXPECT_EQ(first.diceSize, 6);
    EXPECT_EQ(hits[1].diceCount, (900 - 60) / 90 + 1);
}

// The opcodes make their engines from the effect: the form of the second parameter, the time
// left to the expiry, the phase of the creation time, the slowing of the fourth parameter.
TEST_F(PersistentEngines, TheOpcodesMakeTheirEnginesByTheSecondParameter) {
    struct Case {
        int32_t opcode, param1, param2, param3, param4;
        int16_t type, mode, amount, periodAmount, period;
    };
    const Case cases[] = {
        {25, 5, 0, 0, 0, 3, 0, 5, 1, 1},   {25, 50, 1, 0, 0, 3, 0, 15, 1, 1}, // half of 30 hit points
        {25, 4, 2, 0, 0, 3, 2, -1, 4, 1},  {25, 3, 3, 0, 0, 3, 3, -1, 1, 3},  {25, 3, 4, 7, 0, 3, 3, -1, 7, 3},
        {25, 6, 2, 0, 2, 3, 3, -1, 3, 2}, // slowed by 2
        {98, 4, 2, 0, 0, 5, 2, -1, 4, 1},  {78, 3, 3, 0, 0, 4, 3, -1, 1, 3},  {78, 1, 11, 0, 0, 4, 11, 6, 1, 6},
        {272, 2, 3, 0, 0, 7, 3, -1, 1, 2}, {272, 2, 4, 3, 0, 7, 3, -1, 3, 2},
    };
    for (const Case& c : cases) {
        Engines().ClearAll();
        m_game->m_worldTimer.m_gameTime = 1000;
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, static_cast<uint16_t>(c.opcode));
        std::unique_ptr<CGameEffect> effect(CGameEffect::DecodeEffect(&block, CPoint(1, 2), 55, CPoint(3, 4), -1));
        effect->m_param1 = c.param1;
        effect->m_param2 = c.param2;
        effect->m_param3 = c.param3;
        effect->m_param4 = c.param4;
        effect->m_timing = CGameEffect::EFFECTTYPE_EXPIRE;
        effect->m_duration = 1450;
        effect->m_creationTime = 1000 - 4 * 15;
        effect->ApplyEffect(m_creature);
        ASSERT_EQ(Engines().GetCount(), 1) << c.opcode << "/" << c.param2;
        auto* engine = dynamic_cast<CPersistantEffectDamage*>(Engines().GetHead());
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->m_type, c.type) << c.opcode << "/" << c.param2;
        EXPECT_EQ(engine->m_mode, c.mode) << c.opcode << "/" << c.param2;
        if (c.mode == 0 || c.mode == 11) {
            EXPECT_EQ(engine->m_amount, c.amount) << c.opcode << "/" << c.param2;
        }
        if (c.mode != 0) {
            EXPECT_EQ(engine->m_periodAmount, c.periodAmount) << c.opcode << "/" << c.param2;
        }
        EXPECT_EQ(engine->m_period, c.period) << c.opcode << "/" << c.param2;
        EXPECT_EQ(engine->m_remaining, 450) << c.opcode << "/" << c.param2;
        EXPECT_EQ(engine->m_sourceId, c.opcode == 98 ? -1 : 55) << c.opcode << "/" << c.param2;
        if (c.mode == 3 || c.mode == 11) {
            EXPECT_EQ(engine->m_periodCounter, 4 % c.period) << c.opcode << "/" << c.param2;
        }
    }
    EXPECT_NE(m_creature->m_derivedStats.GetGeneralState() & CGameEffectPoison::STATE_POISONED, 0u);
    EXPECT_TRUE(m_creature->m_derivedStats.GetSpellState(CGameEffectDisease::SPELL_STATE_DISEASED));
}

// The cures end the engines of their kind (which leave unrun) and the effects that would make
// them again; slow poison slows the poison engines only.
TEST_F(PersistentEngines, CuresEndTheirKindAndSlowPoisonSlowsIt) {
    auto* poison = Engine<CPersistantEffectPoison>(CPersistantEffectDamage::MODE_AMOUNT_A_SECOND, -1, 4, 1);
    auto* disease = Engine<CPersistantEffectDisease>(CPersistantEffectDamage::MODE_AMOUNT_A_SECOND, -1, 4, 1);
    auto* regeneration = Engine<CPersistantEffectRegeneration>(CPersistantEffectDamage::MODE_AMOUNT_A_SECOND, -1, 4, 1);
    auto apply = [this](uint16_t opcode, int32_t param1) {
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, opcode);
        std::unique_ptr<CGameEffect> effect(CGameEffect::DecodeEffect(&block, CPoint(0, 0), -1, CPoint(0, 0), -1));
        effect->m_param1 = param1;
        effect->ApplyEffect(m_creature);
        return effect->m_done;
    };
    // Slow poison acts once; the poisons themselves keep its factor for the engines to come.
    EXPECT_EQ(apply(329, 2), 1);
    EXPECT_EQ(poison->m_periodAmount, 2);
    EXPECT_EQ(disease->m_periodAmount, 4);
    EXPECT_EQ(regeneration->m_periodAmount, 4);
    EXPECT_EQ(apply(11, 0), 1);
    EXPECT_EQ(poison->m_removed, 1);
    EXPECT_EQ(disease->m_removed, 0);
    EXPECT_EQ(apply(79, 0), 1);
    EXPECT_EQ(disease->m_removed, 1);
    EXPECT_EQ(regeneration->m_removed, 0);
    Ticks(15);
    EXPECT_EQ(Engines().GetCount(), 1);
    EXPECT_TRUE(TicksOf(DAMAGE).empty());
}

// A repeating effect file of period 3 applies on every third second while the creature's
// statistics are rebuilt now and then (each rebuild makes the engine anew), carrying the points
// and handles of the effect that made it.
TEST_F(PersistentEngines, ARepeatingFileAppliesEveryThirdSecondAcrossRebuilds) {
    Install("REPEAT", CEffectRecordWriter().Version("EFF V2.0").Opcode(HEAL).Param1(1));
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, CGameEffectRepeatingApplyEffect::OPCODE);
    CGameEffect* repeating = CGameEffect::DecodeEffect(&block, CPoint(5, 6), 66, CPoint(7, 8), m_creature->m_id);
    repeating->m_param1 = 3;
    repeating->m_param2 = 3;
    repeating->m_timing = CGameEffect::EFFECTTYPE_TIME;
    repeating->m_duration = 20;
    repeating->m_resource = "REPEAT";
    repeating->m_creationTime = 0;
    m_creature->m_timedEffects.AddTail(repeating);
    m_creature->m_bEffectsChanged = 1;
    for (uint32_t tick = 0; tick < 20 * 15 + 30; ++tick) {
        m_game->m_worldTimer.m_gameTime = tick;
        if (tick % 7 == 0) m_creature->m_bEffectsChanged = 1;
        m_creature->ProcessEffectList(1);
    }
    const TickList applied = TicksOf(HEAL);
    ASSERT_GE(applied.size(), 2u);
    for (size_t i = 1; i < applied.size(); ++i)
        EXPECT_EQ(applied[i] - applied[i - 1], 45u) << i;
    EXPECT_LE(applied.back(), 20u * 15u) << "nothing once the effect has expired";
    EXPECT_GE(applied.size(), 6u);
    for (const CReceived& r : m_creature->m_received) {
        if (r.opcode != HEAL) continue;
        EXPECT_EQ(r.sourceId, 66);
        EXPECT_EQ(r.targetId, m_creature->m_id);
        EXPECT_EQ(r.sourcePoint, CPoint(5, 6));
        EXPECT_EQ(r.targetPoint, CPoint(7, 8));
    }
}

// The engine keeps what it needs of its effect: an engine whose effect was removed before the
// engine's run still applies with the effect's points and handles.
TEST_F(PersistentEngines, TheRepeatingEngineOutlivesItsEffectSafely) {
    Install("AGAIN", CEffectRecordWriter().Version("EFF V2.0").Opcode(HEAL).Param1(1));
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, CGameEffectRepeatingApplyEffect::OPCODE);
    auto* repeating = CGameEffect::DecodeEffect(&block, CPoint(5, 6), 66, CPoint(7, 8), 12);
    repeating->m_param1 = 1;
    repeating->m_param2 = 2;
    repeating->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
    repeating->m_resource = "AGAIN";
    repeating->ApplyEffect(m_creature);
    delete repeating;
    Ticks(15);
    ASSERT_EQ(TicksOf(HEAL).size(), 1u);
    EXPECT_EQ(m_creature->m_received[0].sourcePoint, CPoint(5, 6));
    EXPECT_EQ(m_creature->m_received[0].targetId, 12);
}

// The early expiry sent by script action 322: the creature's effects of both lists that would end
// within the span go with their removal, the others stay, and its morale returns to the base.
TEST_F(PersistentEngines, TheEarlyExpiryMessageTakesWhatWouldEndWithinItsSpan) {
    m_game->m_worldTimer.m_gameTime = 1000;
    auto timed = [](uint32_t timing, int32_t expiry) {
        auto* effect = new CGameEffect();
        effect->m_timing = timing;
        effect->m_duration = expiry;
        return effect;
    };
    m_creature->m_equippedEffects.AddTail(timed(CGameEffect::EFFECTTYPE_EXPIRE, 1040));
    m_creature->m_timedEffects.AddTail(timed(CGameEffect::EFFECTTYPE_EXPIRE, 1050));
    m_creature->m_timedEffects.AddTail(timed(CGameEffect::EFFECTTYPE_STARTEDDELAYTIME, 1030));
    m_creature->m_timedEffects.AddTail(timed(CGameEffect::EFFECTTYPE_EXPIRE, 1051));
    m_creature->m_timedEffects.AddTail(timed(CGameEffect::EFFECTTYPE_STARTEDDELAYPERMANENT, 1000));
    m_creature->m_baseStats.m_morale = 3;
    CGameSprite* caster = Creature(CPoint(30, 30));
    CAIAction action;
    action.m_actionId = CAIAction::FAKEEXPIRECHECK;
    action.m_object.Set(*m_creature->GetAIType());
    action.m_object.m_instance = m_creature->m_id;
    action.m_int1 = 50;
    EXPECT_EQ(Execute(caster, action), CGameAIBase::ACTION_DONE);
    const std::vector<CMessageFakeExpireCheck*> sent = Queued<CMessageFakeExpireCheck>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->m_span, 50);
    EXPECT_EQ(m_creature->m_timedEffects.GetCount(), 4) << "nothing goes before the message runs";
    Pump();
    EXPECT_TRUE(m_creature->m_equippedEffects.IsEmpty());
    ASSERT_EQ(m_creature->m_timedEffects.GetCount(), 2);
    EXPECT_EQ(m_creature->m_timedEffects.GetHead()->m_duration, 1051);
    EXPECT_EQ(m_creature->m_timedEffects.GetTail()->m_timing, CGameEffect::EFFECTTYPE_STARTEDDELAYPERMANENT);
    EXPECT_EQ(m_creature->m_baseStats.m_morale, CGameSprite::MORALE_BASE);
}
