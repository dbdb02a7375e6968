// The level family as the opcode harness runs it: drains of single, multi and dual-class
// creatures with what the levels give, the restoration that ends them, and the level opcode.
#include "OpcodeHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RuleTextWriters.h"
#include "effect/cgameeffect_death.h"
#include "effect/cgameeffect_level.h"
#include "script/caiobjecttype.h"

namespace {

using Drain = CGameEffectLevelDrain;
using Level = CGameEffectLevel;
using T = CAIObjectType;
using D = CDerivedStats;

constexpr uint32_t FOR_GOOD = CGameEffect::EFFECTTYPE_MORETHANPERMANENT;
constexpr short MAX_HP = D::OFFSET_MAXHITPOINTS;
// Every level of every class is worth this many hit points.
constexpr int HIT_POINTS_PER_LEVEL = 6;
// The dead bit of the base state word.
constexpr uint32_t STATE_DEAD = 0x800;

class LevelOpcodes : public COpcodeHarness {
  protected:
    void ServeRuleTables() override {
        COpcodeHarness::ServeRuleTables();
        Serve2DA("XPLevel", C2DAWriter("0", {"1", "2", "3", "4", "5", "6"})
                                .Row("FIGHTER", {"0", "2000", "4000", "8000", "16000", "32000"})
                                .Row("MAGE", {"0", "2500", "5000", "10000", "20000", "40000"})
                                .Row("THIEF", {"0", "1250", "2500", "5000", "10000", "20000"})
                                .Text());
        Serve2DA("HPCLASS", C2DAWriter("*", {"TABLE"})
                                .Row("FIGHTER", {"HPFIXED"})
                                .Row("MAGE", {"HPFIXED"})
                                .Row("THIEF", {"HPFIXED"})
                                .Text());
        C2DAWriter fixed("0", {"SIDES", "ROLLS", "MODIFIER"});
        for (int level = 1; level <= 60; ++level)
            fixed.Row(std::to_string(level), {"0", "0", std::to_string(HIT_POINTS_PER_LEVEL)});
        Serve2DA("HPFIXED", fixed.Text());
    }

    // A creature of the class with those levels (by part, in the class's level words) at
    // hitPoints of 40.
    static std::function<void(CCreatureWriter&)> Creature(uint8_t classId, std::vector<uint8_t> levels,
                                                          int16_t hitPoints = 40, uint32_t flags = 0) {
        return [=](CCreatureWriter& w) {
            CCreatureFileHeader& s = w.m_header.m_stats;
            for (size_t i = 0; i < levels.size(); ++i)
                s.m_level[i] = levels[i];
            s.m_hitPoints = hitPoints;
            s.m_maxHitPointsBase = 40;
            s.m_flags = flags;
            w.m_header.m_identity.m_class = classId;
        };
    }
    // The creature named as a resource is and one pass made before the effects come, so that
    // the statistics before a pass hold its levels.
    static void Named(COpcodeRun& run) {
        run.sprite->m_resRef = "DRAINEE";
        Pass(run.sprite);
    }
};

CEffectRecordWriter DrainOf(int32_t levels, uint32_t timing = EQUIPPED) {
    return OpcodeRecord(Drain::OPCODE, levels, 0, timing);
}
COpcodeCheck LevelOf(uint8_t classId, uint8_t part, int64_t expected) {
    return Reads(
        "live level of part " + std::to_string(part),
        [classId, part](const COpcodeRun& run) -> int64_t {
            return run.sprite->m_derivedStats.GetLevel(classId, part);
        },
        expected);
}
COpcodeCheck BaseState(uint32_t bits, int64_t expected) {
    return Reads(
        "base state bits " + std::to_string(bits),
        [bits](const COpcodeRun& run) -> int64_t { return run.sprite->m_baseStats.m_generalState & bits; }, expected);
}
int64_t BaseMaximum(const COpcodeRun& run) { return run.sprite->m_baseStats.m_maxHitPointsBase; }
int64_t BaseLevel(const COpcodeRun& run) { return run.sprite->m_baseStats.m_level[0]; }
int64_t BaseXP(const COpcodeRun& run) { return run.sprite->m_baseStats.m_xp; }

} // namespace

TEST_F(LevelOpcodes, ADrainLowersTheLevelsAndWhatTheyGiveOnEveryPass) {
    const uint8_t FM = T::C_FIGHTER_MAGE;
    RunTable({
        Row("a fighter of 5 drained 2 stands at 3 with its experience on every pass", {Added(DrainOf(2))},
            {Active(D::OFFSET_LEVEL1, 3), Active(D::OFFSET_XP, 4000), Active(MAX_HP, 40 - 2 * HIT_POINTS_PER_LEVEL),
             HitPoints(40 - 2 * HIT_POINTS_PER_LEVEL), Bonus(D::OFFSET_LEVELDRAIN, 2), Listed(Drain::OPCODE, 1),
             Field(Drain::OPCODE, &CGameEffectBase::m_param3, "hit points", 2 * HIT_POINTS_PER_LEVEL),
             Field(Drain::OPCODE, &CGameEffectBase::m_firstApplication, "first application", 0)})
            .Creature(Creature(T::C_FIGHTER, {5}))
            .Live(Named)
            .Passes(3),
        Row("two drains of 1 lower the levels by 2", {Added(DrainOf(1)), Added(DrainOf(1))},
            {Active(D::OFFSET_LEVEL1, 3), Bonus(D::OFFSET_LEVELDRAIN, 2), Listed(Drain::OPCODE, 2)})
            .Creature(Creature(T::C_FIGHTER, {5}))
            .Live(Named)
            .Passes(2),
        Row("a multi-class creature of 5 and 5 drained 4 keeps 1 and 1 with the first levels' experience",
            {Added(DrainOf(4))},
            {LevelOf(FM, T::C_FIGHTER, 1), LevelOf(FM, T::C_MAGE, 1), Active(D::OFFSET_XP, 0), BaseState(STATE_DEAD, 0),
             Listed(Drain::OPCODE, 1)})
            .Creature(Creature(FM, {5, 5}))
            .Live(Named)
            .Passes(2),
        Row("a multi-class creature drained 3 sums the parts' experience", {Added(DrainOf(3))},
            {Active(D::OFFSET_XP, 2000 + 2500)})
            .Creature(Creature(FM, {5, 5}))
            .Live(Named),
        Row("a dual-classed creature loses only the new class's levels", {Added(DrainOf(2))},
            {LevelOf(FM, T::C_MAGE, 2), LevelOf(FM, T::C_FIGHTER, 4), Active(D::OFFSET_XP, 8000 + 2500),
             BaseState(STATE_DEAD, 0)})
            .Creature(Creature(FM, {4, 4}, 40, CCreatureFileHeader::FLAG_ORIGINAL_FIGHTER))
            .Live(Named)
            .Passes(2),
        Row("a creature not named as a resource is not drained", {Added(DrainOf(2))},
            {Active(D::OFFSET_LEVEL1, 5), HitPoints(40), Listed(Drain::OPCODE, 1)})
            .Creature(Creature(T::C_FIGHTER, {5}))
            .Live([](COpcodeRun& run) { Pass(run.sprite); }),
    });
}

// A drain for good that kills leaves the creature after a messy death and stays after a plain
// one: what stays tells the kind.
TEST_F(LevelOpcodes, ADrainOfEveryLevelOrOfTheLastHitPointsKills) {
    const uint8_t FM = T::C_FIGHTER_MAGE;
    const uint32_t PLAIN = Drain::FLAG_PLAIN_DEATH;
    RunTable({
        Row("a fighter of 5 drained 5 dies a messy death", {Added(DrainOf(5, FOR_GOOD))},
            {BaseState(STATE_DEAD, STATE_DEAD), Listed(Drain::OPCODE, 0)})
            .Creature(Creature(T::C_FIGHTER, {5}))
            .Live(Named),
        Row("one spared the messy deaths dies plainly", {Added(DrainOf(7, FOR_GOOD))},
            {BaseState(STATE_DEAD, STATE_DEAD), Listed(Drain::OPCODE, 1)})
            .Creature(Creature(T::C_FIGHTER, {5}, 40, PLAIN))
            .Live(Named),
        Row("a drain for a time leaves after a plain death", {Added(DrainOf(7))},
            {BaseState(STATE_DEAD, STATE_DEAD), Listed(Drain::OPCODE, 0)})
            .Creature(Creature(T::C_FIGHTER, {5}, 40, PLAIN))
            .Live(Named),
        Row("a multi-class creature of 5 and 5 drained 5 dies", {Added(DrainOf(5, FOR_GOOD))},
            {BaseState(STATE_DEAD, STATE_DEAD), Listed(Drain::OPCODE, 0)})
            .Creature(Creature(FM, {5, 5}))
            .Live(Named),
        Row("a dual-classed creature dies with its new class, whatever the old one's level", {Added(DrainOf(2))},
            {BaseState(STATE_DEAD, STATE_DEAD)})
            .Creature(Creature(FM, {2, 2}, 40, CCreatureFileHeader::FLAG_ORIGINAL_FIGHTER))
            .Live(Named),
        Row("hit points that end at -2 die plainly", {Added(DrainOf(2, FOR_GOOD))},
            {BaseState(STATE_DEAD, STATE_DEAD), Listed(Drain::OPCODE, 1)})
            .Creature(Creature(T::C_FIGHTER, {5}, 10))
            .Live(Named),
        Row("hit points that end at -10 die a messy death", {Added(DrainOf(2, FOR_GOOD))},
            {BaseState(STATE_DEAD, STATE_DEAD), Listed(Drain::OPCODE, 0)})
            .Creature(Creature(T::C_FIGHTER, {5}, 2))
            .Live(Named),
        Row("a statue at no hit points is not killed", {Added(DrainOf(2))},
            {BaseState(STATE_DEAD, 0), Active(D::OFFSET_LEVEL1, 3)})
            .Creature([](CCreatureWriter& w) {
                Creature(T::C_FIGHTER, {5}, 10)(w);
                w.m_header.m_stats.m_generalState = 0x80;
            })
            .Live(Named),
    });
}

TEST_F(LevelOpcodes, AThiefLosesSkillPointsFromTheSkillsItHas) {
    const auto thief = [](std::function<void(CCreatureFileHeader&)> skills) {
        return [skills](CCreatureWriter& w) {
            Creature(T::C_THIEF, {5})(w);
            skills(w.m_header.m_stats);
        };
    };
    RunTable({
        Row("every skill at the cap has no room to lose", {Added(DrainOf(2))},
            {Bonus(D::OFFSET_LOCKPICKING, 0), Bonus(D::OFFSET_TRAPS, 0), Bonus(D::OFFSET_SETTRAPS, 0)})
            .Creature(thief([](CCreatureFileHeader& s) {
                for (uint8_t* skill : {&s.m_pickPocket, &s.m_lockPicking, &s.m_traps, &s.m_moveSilently,
                                       &s.m_hideInShadowsBase, &s.m_detectIllusion, &s.m_setTraps})
                    *skill = 250;
            }))
            .Live(Named),
        Row("two levels take 50 points, shared by the two skills above 0", {Added(DrainOf(2))},
            {Bonus(D::OFFSET_LOCKPICKING, -25), Bonus(D::OFFSET_TRAPS, -25), Bonus(D::OFFSET_PICKPOCKET, 0),
             Active(D::OFFSET_LOCKPICKING, 35), Active(D::OFFSET_TRAPS, 15)})
            .Creature(thief([](CCreatureFileHeader& s) {
                s.m_lockPicking = 60;
                s.m_traps = 40;
            }))
            .Live(Named),
    });
}

TEST_F(LevelOpcodes, RestorationEndsEveryDrainButGivesNoHitPointsBack) {
    COpcodeRow drained =
        Row("a fighter of 5 under two drains, one for good", {Added(DrainOf(1)), Added(DrainOf(2, FOR_GOOD))}, {})
            .Creature(Creature(T::C_FIGHTER, {5}))
            .Live(Named)
            .Passes(2);
    COpcodeRun run = Run(drained);
    CGameSprite* sprite = run.sprite;
    ASSERT_EQ(sprite->m_derivedStats.GetAtOffset(D::OFFSET_LEVEL1), 2);
    sprite->AddEffect(EffectOf(OpcodeRecord(CGameEffectLevelRestoration::OPCODE, 0, 0, PERMANENT), sprite),
                      CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
    Pass(sprite);
    Pass(sprite);
    for (const COpcodeCheck& check : {Listed(Drain::OPCODE, 0), Listed(CGameEffectLevelRestoration::OPCODE, 0),
                                      Active(D::OFFSET_LEVEL1, 5), Active(MAX_HP, 40), Active(D::OFFSET_XP, 0),
                                      HitPoints(40 - 3 * HIT_POINTS_PER_LEVEL), Bonus(D::OFFSET_LEVELDRAIN, 0)})
        EXPECT_EQ(check.read(run), check.expected) << check.what;
    sprite->RemoveFromArea();
    m_area->SortLists();
}

TEST_F(LevelOpcodes, TheLevelOpcodeSetsTheFirstLevelWithItsHitPointsAndExperience) {
    const auto fighter5 = Creature(T::C_FIGHTER, {5});
    RunTable({
        Row("set to 3 for good lowers the file's level, maximum and experience once",
            {FromFile(OpcodeRecord(Level::OPCODE, 3, 1, PERMANENT))},
            {Reads("base level", BaseLevel, 3), Reads("base maximum", BaseMaximum, 40 - 2 * HIT_POINTS_PER_LEVEL),
             Reads("base experience", BaseXP, 4000), Active(D::OFFSET_LEVEL1, 3), Listed(Level::OPCODE, 0), Cycles(2)})
            .Creature(fighter5),
        Row("set to 60 for good stops at 50", {FromFile(OpcodeRecord(Level::OPCODE, 60, 1, PERMANENT))},
            {Reads("base level", BaseLevel, Level::MAX_LEVEL),
             Reads("base maximum", BaseMaximum, 40 + (Level::MAX_LEVEL - 5) * HIT_POINTS_PER_LEVEL)})
            .Creature(fighter5),
        Row("a raise of 1 for good takes the experience of the level written",
            {FromFile(OpcodeRecord(Level::OPCODE, 1, 0, PERMANENT))},
            {Reads("base level", BaseLevel, 6), Reads("base experience", BaseXP, 32000),
             Reads("base maximum", BaseMaximum, 40 + HIT_POINTS_PER_LEVEL)})
            .Creature(fighter5)
            .Live([](COpcodeRun& run) { Pass(run.sprite); }),
        Row("60 percent for a pass sets the live level on every pass", {FromFile(OpcodeRecord(Level::OPCODE, 60, 2))},
            {Active(D::OFFSET_LEVEL1, 3), Active(MAX_HP, 40 - 2 * HIT_POINTS_PER_LEVEL), Active(D::OFFSET_XP, 4000),
             Reads("base level", BaseLevel, 5), Listed(Level::OPCODE, 1)})
            .Creature(fighter5)
            .Passes(3),
        Row("an unknown mode changes nothing and stays", {FromFile(OpcodeRecord(Level::OPCODE, 3, 3, PERMANENT))},
            {Reads("base level", BaseLevel, 5), Active(D::OFFSET_LEVEL1, 5), Active(MAX_HP, 40),
             Listed(Level::OPCODE, 1)})
            .Creature(fighter5),
    });
}
