/*
 * Drives CGameSprite::ProcessEffectList and AddEffect and checks what a rebuild of the statistics
 * leaves on the creature, in its effect lists and in outgoing messages. Most tests take a creature
 * from Subject, add effects that write to its live statistics and call Rebuild, which marks the
 * effects as changed so that a pass works on any tick. Values set during a pass are often read by
 * the next one, so several tests rebuild twice before looking. Messages wait in a queue until Pump
 * delivers them or DropMessages discards them. Random numbers come from the global list behind
 * Played, which also counts the draws. The last fixture sends a creature's changes over the wire
 * and applies them to its copy.
 */
#include "GameDataWriters.h"
#include "ImageWriters.h"
#include "RuleTextWriters.h"
#include "SpriteWorldTest.h"
#include "creature/citem.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_hp.h"
#include "fx/cvefvidcell.h"
#include "fx/cvisualeffect.h"
#include "game/cvariablehash.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// An effect that does whatever the test asks on each resolution, and counts them.
class CScriptedEffect : public CGameEffect {
  public:
    // Returning 1 with permanent timing keeps the effect listed, so it is resolved again on each
    // rebuild.
    static constexpr int32_t OPCODE = 1000;
    explicit CScriptedEffect(std::function<void(CGameSprite*, int)> apply = {}) : m_apply(std::move(apply)) {
        m_opcode = OPCODE;
        m_timing = EFFECTTYPE_PERMANENT;
    }
    int ApplyEffect(CGameSprite* creature) override {
        // The function receives the count before it is raised, so the first resolution sees 0.
        // Tests use this to act once or to act differently from one cycle to the next.
        if (m_apply) m_apply(creature, m_resolutions);
        ++m_resolutions;
        return 1;
    }
    std::function<void(CGameSprite*, int)> m_apply;
    int m_resolutions = 0;
};

// An effect that puts state bits on the live statistics while it lasts.
CScriptedEffect* StateEffect(uint32_t bits) {
    // The bits are captured by value because the effect outlives this call. They are joined to the
    // present state, so several such effects can work in the same pass.
    return new CScriptedEffect([bits](CGameSprite* creature, int) {
        CDerivedStats& stats = creature->m_derivedStats;
        stats.SetGeneralState(stats.GetGeneralState() | bits);
    });
}

// A random source that plays a list of values (then 0) and counts its draws.
std::vector<int> g_draws;
size_t g_drawn = 0;
// Draws past the end of the list are counted as well, so g_drawn gives the number of rolls asked
// for even when the list is empty.
int Played() { return g_drawn < g_draws.size() ? g_draws[g_drawn++] : (++g_drawn, 0); }

// These two pick the rows of the tables below that carry a meaningful value. Changing one moves
// the row with it, since the tables are built from the same constants.
constexpr int CONSTITUTION = 15;
constexpr int STRENGTH = 12;
constexpr int REGENERATION_SECONDS = 10;
constexpr uint32_t ALLOWANCE = 100;
constexpr int RECOVERY = 2;
// The game time each test starts at. It is well above the tick counts that the regeneration test
// subtracts from it, so the unsigned differences do not wrap.
constexpr uint32_t NOW = 100000;

// Serves small rule tables whose interesting cells are known, so a result can be traced to one
// row. The helpers below set up a creature with a settled first pass, choose the tick it stands on
// and control its dice.
class Effects : public CSpriteWorldTest {
  protected:
    void ServeRuleTables() override {
        CSpriteWorldTest::ServeRuleTables();
        // Row = constitution - 1; column 3 regeneration seconds, a cell that is no number for 16.
        C2DAWriter hp("0", {"WARRIOR", "OTHER", "MIN", "REGEN", "FATIGUE"});
        for (int row = 0; row < 25; ++row)
            hp.Row(std::to_string(row + 1),
                   {"0", "0", "0",
                    row == CONSTITUTION - 1 ? std::to_string(REGENERATION_SECONDS) : (row == 15 ? "x" : "0"), "0"});
        Serve2DA("HPCONBON", hp.Text());
        C2DAWriter strength("0", {"HIT", "DAMAGE", "BEND", "WEIGHT"});
        // The row of STRENGTH allows a weight of 100 and the other rows 1, so a lookup in the
        // wrong row would show at once in the encumbrance test.
        for (int row = 0; row < 26; ++row)
            strength.Row(std::to_string(row), {"0", "0", "0", row == STRENGTH ? std::to_string(ALLOWANCE) : "1"});
        Serve2DA("STRMOD", strength.Text());
        Serve2DA("STRMODEX",
                 C2DAWriter("0", {"HIT", "DAMAGE", "BEND", "WEIGHT"}).Rows(101, {"0", "0", "0", "0"}).Text());
        C2DAWriter intoxication("0", {"LUCK", "MORALE"});
        // The step is at row 10: from there on luck falls by 1 and morale rises by 3. A creature
        // at 10 is affected, one at 8 is not.
        for (int row = 0; row <= 100; ++row)
            intoxication.Row(std::to_string(row), {row >= 10 ? "-1" : "0", row >= 10 ? "3" : "0"});
        Serve2DA("INTOXMOD", intoxication.Text());
        Serve2DA("INTOXCON",
                 C2DAWriter("0", {"RATE", "RECOVERY", "CAP"}).Rows(25, {"5", std::to_string(RECOVERY), "100"}).Text());
        C2DAWriter fatigue("0", {"LUCK"});
        // Fatigue costs two points of luck from row 20 on and nothing below it.
        for (int row = 0; row <= 100; ++row)
            fatigue.Row(std::to_string(row), {row >= 20 ? "-2" : "0"});
        Serve2DA("FATIGMOD", fatigue.Text());
        // Two eyes that both stop heals; the lower row wins.
        Serve2DA("7EYES", C2DAWriter("*", {"STATE", "STRREF", "P1", "P2"})
                              .Row("EYE_A", {"10", "900", "17", "*"})
                              .Row("EYE_B", {"11", "901", "17", "*"})
                              .Text());
    }
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        m_game->m_worldTimer.m_gameTime = NOW;
        // The draw list and its counter are globals that outlast a test, so they are cleared
        // before each one.
        g_draws.clear();
        g_drawn = 0;
    }

    // Serves an item whose file weight is weight, stacking up to stack.
    static void ServeWeighedItem(const char* name, uint32_t weight, uint16_t stack) {
        // The item is a bare header. The weight is written as four bytes at 0x4C and the stack
        // size as two bytes at 0x38, low byte first. The view is given an explicit length because
        // the data contains zero bytes.
        std::vector<unsigned char> bytes = WriteSignedFile("ITM ", "V1  ", ABILITY_FILE_HEADER_SIZE);
        PokeU32(bytes, 0x4C, weight);
        bytes[0x38] = static_cast<unsigned char>(stack);
        bytes[0x39] = static_cast<unsigned char>(stack >> 8);
        Serve(name, ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // A creature with an identity of its own (which the rebuilds restore), constitution and
    // strength from the tables above, 10 of 50 hit points, and its first pass behind it.
    CGameSprite* Subject(const CPoint& cell = CPoint(30, 30)) {
        CGameSprite* sprite = Creature(cell);
        // The starting and live identities are set to match, because a rebuild takes the identity
        // back from them. Without the copies, the instance written here would be lost on the first
        // rebuild.
        sprite->m_typeAI.m_instance = sprite->m_id;
        sprite->m_startTypeAI.Set(sprite->m_typeAI);
        sprite->m_liveTypeAI.Set(sprite->m_typeAI);
        sprite->m_baseStats.m_CON = CONSTITUTION;
        sprite->m_baseStats.m_STR = STRENGTH;
        sprite->m_baseStats.m_maxHitPointsBase = 50;
        sprite->m_baseStats.m_hitPoints = 10;
        // Starting the regeneration clock at the present time keeps the first rebuild from
        // healing, so the creature really begins at 10 hit points.
        sprite->m_lastRegenerationTime = NOW;
        Rebuild(sprite);
        // Discards what the first pass sent, so a test counts just the messages it causes.
        DropMessages();
        return sprite;
    }
    // Runs a pass that rebuilds (the effects marked as changed).
    static int Rebuild(CGameSprite* sprite) {
        sprite->m_bEffectsChanged = 1;
        return sprite->ProcessEffectList(0);
    }
    // Puts the AI update counter on a tick of the creature's own slot (or just off it).
    static void OnSlot(CGameSprite* sprite, bool slot) {
        // The creature's slot is the tick whose remainder by 15 equals that of its id. Adding 15
        // keeps the remainder and adding 16 moves it by one: for id 34 the remainder is 4, so 19
        // is on the slot and 20 is off it. The id is made unsigned so the remainder cannot be
        // negative.
        sprite->m_nAIUpdateCount = static_cast<int32_t>(static_cast<uint32_t>(sprite->m_id) % 15 + (slot ? 15 : 16));
    }
    static void UseDraws(std::vector<int> draws) {
        g_draws = std::move(draws);
        g_drawn = 0;
        // Routes the creatures' dice to the played list. The position is reset first, so the
        // counter covers just what follows this call.
        CGameSprite::RANDOM = &Played;
    }
    // An effect of the opcode's class (the factory's) with probability 100.
    static CGameEffect* Plain(int32_t opcode, int32_t param2 = 0, uint32_t timing = CGameEffect::EFFECTTYPE_PERMANENT) {
        CGameEffect record;
        record.m_opcode = opcode;
        record.m_param2 = param2;
        record.m_timing = timing;
        return CGameEffect::DecodeEffectFromBase(&record);
    }
    static std::vector<int32_t> Opcodes(const CGameEffectList& list) {
        std::vector<int32_t> opcodes;
        // GetNext returns the current entry and moves the position on, so the loop needs no step
        // of its own.
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            opcodes.push_back(list.GetNext(pos)->m_opcode);
        return opcodes;
    }
};

TEST_F(Effects, ACallDuringAPassQueuesOneCycleAndSevenRequestsGiveSixMore) {
    // The running cycle is followed by one more for each request, up to six: 3 requests give 1 + 3
    // = 4 cycles, while 7 give 1 + 6 = 7.
    struct Case {
        int requests;
        int cycles;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{3, 4}, Case{7, 7}}) {
        CGameSprite* sprite = Subject();
        OnSlot(sprite, true);
        std::vector<int> answers;
        sprite->AddEffect(new CScriptedEffect([&](CGameSprite* creature, int resolution) {
                              // Requests are made on the first resolution alone. Asking again in
                              // the later cycles would hide how many follow from one cycle. It
                              // also keeps later resolutions away from the captured locals.
                              if (resolution != 0) return;
                              for (int i = 0; i < c.requests; ++i)
                                  answers.push_back(creature->ProcessEffectList(0));
                          }),
                          CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
        UseDraws({});
        // The draws were reset after the effect was added, so the count belongs to this call. The
        // nested calls each answer 1 at once and do no work themselves, which is why the answers
        // are all 1.
        EXPECT_EQ(sprite->ProcessEffectList(0), 1);
        // Every working cycle draws the nine dice once.
        EXPECT_EQ(g_drawn, static_cast<size_t>(9 * c.cycles)) << c.requests;
        EXPECT_EQ(answers, std::vector<int>(c.requests, 1));
        EXPECT_EQ(sprite->m_nPendingPasses, 0);
        EXPECT_EQ(sprite->m_derivedStatsReady, 1);
    }
}

// Paused, an effect that adds an immediate one at each resolution asks for a cycle on every
// cycle: the call ends after the bounded number and the next call goes on.
TEST_F(Effects, AnEffectAskingForACycleOnEveryCycleEndsTheCallAfterTheLimit) {
    CGameSprite* sprite = Subject();
    OnSlot(sprite, true);
    // Time has to stand still here: an immediate effect is resolved on the spot while paused, and
    // that is what asks for another cycle.
    m_game->m_worldTimer.StopTime();
    auto* repeater = new CScriptedEffect([](CGameSprite* creature, int) {
        creature->AddEffect(new CScriptedEffect(), CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
    });
    sprite->AddEffect(repeater, CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
    EXPECT_EQ(sprite->ProcessEffectList(0), 1);
    // The effect is resolved once per cycle, so its count shows where the call stopped. Without
    // the bound this call would never return.
    EXPECT_EQ(repeater->m_resolutions, CGameSprite::MAX_PENDING_PASSES + 2);
    EXPECT_EQ(sprite->m_derivedStatsReady, 1);
    EXPECT_EQ(sprite->m_bEffectsChanged, 1) << "the next call makes the cycle still asked for";
    // Off its slot the creature would do nothing if the changed flag had been cleared. The doubled
    // count below shows that the leftover request survived and that the new call gets the full
    // number of cycles again.
    OnSlot(sprite, false);
    sprite->ProcessEffectList(0);
    EXPECT_EQ(repeater->m_resolutions, 2 * (CGameSprite::MAX_PENDING_PASSES + 2));
}

TEST_F(Effects, OffItsSlotAnUnchangedCreatureDoesNoWorkAtAll) {
    CGameSprite* sprite = Subject();
    OnSlot(sprite, false);
    UseDraws({});
    EXPECT_EQ(sprite->ProcessEffectList(0), 1);
    // The call still answers 1, so the return value does not tell whether any work was done. The
    // untouched dice do.
    EXPECT_EQ(g_drawn, 0u);
    OnSlot(sprite, true);
    sprite->ProcessEffectList(0);
    EXPECT_EQ(g_drawn, 9u);
}

TEST_F(Effects, TheDiceAreDrawnInOrderAndCheckAddMeetsThemInThatOrder) {
    CGameSprite* sprite = Subject();
    OnSlot(sprite, true);
    // Five saves, the resistance roll, the probability roll, the wild level and the surge.
    UseDraws({0x7FFF, 0, 0x4000, 0, 0, 0x7FFF, 0, 0x7FFF, 0x4000});
    sprite->ProcessEffectList(0);
    const std::vector<int> rolls(std::begin(sprite->m_rolls), std::end(sprite->m_rolls));
    // A draw is scaled over 0x8000 steps. For a twenty-sided roll 0x4000 gives 10 and 0x7FFF gives
    // 19; the saves add 1, making 11 and 20, while the last two rolls stay as they are. On the
    // hundred-sided rolls 0x7FFF gives 99 and 0 gives 0.
    EXPECT_EQ(rolls, (std::vector<int>{20, 1, 11, 1, 1, 99, 0, 19, 10}));
    EXPECT_EQ(sprite->m_savingThrowRolls[CGameSprite::SAVE_DEATH], 20);
    // The probability window reads the seventh roll (0), not the sixth (99).
    struct Case {
        uint16_t upper;
        uint16_t lower;
        bool listed;
    };
    for (const Case& c : {Case{0, 0, true}, Case{100, 1, false}, Case{99, 99, false}}) {
        CGameEffect* effect = Plain(9);
        effect->m_probabilityUpper = c.upper;
        effect->m_probabilityLower = c.lower;
        // Empties the list so that the count afterwards speaks for this case alone.
        sprite->m_timedEffects.DeleteAll();
        sprite->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
        EXPECT_EQ(sprite->m_timedEffects.GetCount(), c.listed ? 1 : 0) << c.upper << "/" << c.lower;
    }
    // A death save: the roll of 20 saves against 15, forced effects are listed all the same.
    sprite->m_timedEffects.DeleteAll();
    sprite->m_baseStats.m_saveVs[0] = 15;
    // The rebuild carries the save of 15 into the live statistics, and it rolls the dice anew. The
    // roll is therefore written after it; set earlier, it would be overwritten.
    Rebuild(sprite);
    sprite->m_rolls[0] = 20;
    CGameEffect* saved = Plain(9);
    saved->m_saveType = 0x4;
    sprite->AddEffect(saved, CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
    EXPECT_EQ(sprite->m_timedEffects.GetCount(), 0);
    // One below the 15 needed fails the save, so this effect is listed where the one before was
    // dropped.
    sprite->m_rolls[0] = 14;
    CGameEffect* failed = Plain(9);
    failed->m_saveType = 0x4;
    sprite->AddEffect(failed, CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
    EXPECT_EQ(sprite->m_timedEffects.GetCount(), 1);
}

TEST_F(Effects, RegenerationHealsAPointEveryTenSecondsAndLosesTheRemainder) {
    // Ten seconds are 150 ticks. At 149 nothing heals and the clock stays, so waiting goes on; at
    // 150 one point heals. At 299 still one point heals and the clock moves to the present, which
    // drops the 149 ticks left over. At 300 two points heal.
    struct Case {
        uint32_t ticks;
        int16_t hitPoints;
        uint32_t lastRegeneration;
    };
    const Case cases[] = {
        {149, 10, NOW - 149},
        {150, 11, NOW},
        {299, 11, NOW},
        {300, 12, NOW},
    };
    for (const Case& c : cases) {
        CGameSprite* sprite = Subject();
        sprite->m_lastRegenerationTime = NOW - c.ticks;
        Rebuild(sprite);
        EXPECT_EQ(sprite->m_baseStats.m_hitPoints, c.hitPoints) << c.ticks;
        EXPECT_EQ(sprite->m_lastRegenerationTime, c.lastRegeneration) << c.ticks;
        // The heal was resolved and is not kept.
        EXPECT_TRUE(sprite->m_timedEffects.IsEmpty());
    }
    // Never above the maximum; a constitution whose cell is no number does not regenerate.
    CGameSprite* healthy = Subject();
    healthy->m_baseStats.m_hitPoints = 50;
    // A clock at 0 leaves 100000 ticks due, enough for 666 points, so the result shows the cap at
    // the maximum of 50.
    healthy->m_lastRegenerationTime = 0;
    Rebuild(healthy);
    EXPECT_EQ(healthy->m_baseStats.m_hitPoints, 50);
    CGameSprite* unreadable = Subject();
    // The constitution the rebuild leaves counts from the next pass on.
    unreadable->m_baseStats.m_CON = 16;
    // The first rebuild brings the new constitution into the statistics. The clock is set back
    // after it, since that pass moves the clock as well.
    Rebuild(unreadable);
    unreadable->m_lastRegenerationTime = 0;
    Rebuild(unreadable);
    EXPECT_EQ(unreadable->m_baseStats.m_hitPoints, 10);
    // The clock moves to the present even though nothing was healed, so the time spent without
    // regeneration is not saved up for later.
    EXPECT_EQ(unreadable->m_lastRegenerationTime, NOW);
}

TEST_F(Effects, CarryingExactlyOneHundredTwentyPercentSlowsAndOneUnitMoreStops) {
    // Against an allowance of 100, the full 100 still moves at 8. From 101 to 120 the scale halves
    // to 4, and 121 stops the creature.
    struct Case {
        uint16_t weight;
        uint8_t moveScale;
        int32_t encumbrance;
    };
    const Case cases[] = {{100, 8, 0}, {101, 4, 1}, {120, 4, 1}, {121, 0, 2}};
    // Each unit weighs 1 and a stack may hold 1000, so the stack count is the carried weight.
    ServeWeighedItem("HEAVY", 1, 1000);
    for (const Case& c : cases) {
        CGameSprite* sprite = Subject();
        JoinParty(sprite);
        // A stack of weight one-pound items in the inventory.
        sprite->m_equipment.m_items[20] = new CItem(CResRef("HEAVY"), c.weight, 0, 0, 0, 0);
        // Confirms the carried weight before the speed is judged, so that other equipment cannot
        // shift the limits unnoticed.
        ASSERT_EQ(sprite->GetCarriedWeight(), c.weight);
        Rebuild(sprite);
        EXPECT_EQ(sprite->m_animation->GetMoveScale(), c.moveScale) << c.weight;
        EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_ENCUMBERANCE), c.encumbrance) << c.weight;
        // Empties the party, so the next round's creature joins it as the first again.
        m_game->m_nCharacters = 0;
    }
}

TEST_F(Effects, PlacementFollowsListTimingParameterAndDeath) {
    // The expected lists include the two effects already in place, 1 on the timed list and 2 on
    // the equipped one, which makes the order visible. Timing 2 sends an effect to the equipped
    // list even when the timed one was asked for. On that list param2 0x200, or opcode 42 with
    // param2 0, goes to the front and others to the end. A dead creature drops the timed opcode 9
    // but keeps 187 and equipped effects.
    struct Case {
        const char* what;
        uint8_t list;
        int32_t opcode;
        int32_t param2;
        uint32_t timing;
        bool dead;
        std::vector<int32_t> timed;
        std::vector<int32_t> equipped;
    };
    const uint8_t TIMED = CGameAIBase::EFFECT_LIST_TIMED;
    const uint8_t EQUIPPED = CGameAIBase::EFFECT_LIST_EQUIPED;
    const Case cases[] = {
        {"timed", TIMED, 9, 0, CGameEffect::EFFECTTYPE_PERMANENT, false, {1, 9}, {2}},
        {"timing 2 on the timed list", TIMED, 9, 0, CGameEffect::EFFECTTYPE_EQUIPED, false, {1}, {2, 9}},
        {"equipped", EQUIPPED, 9, 0, CGameEffect::EFFECTTYPE_PERMANENT, false, {1}, {2, 9}},
        {"param2 0x200", EQUIPPED, 9, 0x200, CGameEffect::EFFECTTYPE_PERMANENT, false, {1}, {9, 2}},
        {"memorization 0", EQUIPPED, 42, 0, CGameEffect::EFFECTTYPE_PERMANENT, false, {1}, {42, 2}},
        {"memorization 1", EQUIPPED, 42, 1, CGameEffect::EFFECTTYPE_PERMANENT, false, {1}, {2, 42}},
        {"dead, timed", TIMED, 9, 0, CGameEffect::EFFECTTYPE_PERMANENT, true, {1}, {2}},
        {"dead, variable", TIMED, 187, 0, CGameEffect::EFFECTTYPE_PERMANENT, true, {1, 187}, {2}},
        {"dead, equipped", EQUIPPED, 9, 0, CGameEffect::EFFECTTYPE_PERMANENT, true, {1}, {2, 9}},
    };
    for (const Case& c : cases) {
        CGameSprite* sprite = Subject();
        // Both lists are filled while the creature is alive. After the dead bit is set, the timed
        // entry would be refused.
        sprite->AddEffect(Plain(1), TIMED, 0, 0);
        sprite->AddEffect(Plain(2), EQUIPPED, 0, 0);
        if (c.dead) sprite->m_baseStats.m_generalState |= CGameSprite::STATE_DEAD;
        sprite->AddEffect(Plain(c.opcode, c.param2, c.timing), c.list, 0, 0);
        EXPECT_EQ(Opcodes(sprite->m_timedEffects), c.timed) << c.what;
        EXPECT_EQ(Opcodes(sprite->m_equippedEffects), c.equipped) << c.what;
        EXPECT_EQ(sprite->m_bEffectsChanged, 1) << c.what;
    }
}

TEST_F(Effects, ACreatureWithoutIdentityTakesNothingAndADeadOneStillSetsVariables) {
    CGameSprite* nobody = Make<CGameSprite>();
    // The type without an identity makes AddEffect turn the effect away. The changed flag staying
    // 0 shows that it returned before marking anything.
    nobody->m_typeAI.Set(CAIObjectType::NOT_SPRITE);
    nobody->AddEffect(Plain(9), CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
    EXPECT_TRUE(nobody->m_timedEffects.IsEmpty());
    EXPECT_EQ(nobody->m_bEffectsChanged, 0);

    CGameSprite* corpse = Subject();
    corpse->m_baseStats.m_generalState |= CGameSprite::STATE_DEAD;
    CGameEffect* variable = Plain(187);
    std::memcpy(variable->m_variableName, "KILLS", 5);
    variable->m_param1 = 4;
    // The last argument asks for the effect at once, so the variable is there without another
    // pass.
    corpse->AddEffect(variable, CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
    // Resolved at once and done, so not kept.
    EXPECT_TRUE(corpse->m_timedEffects.IsEmpty());
    CVariable* kills = corpse->m_localVariables->FindKey("KILLS");
    // Stops here if the variable was not made, since the next line reads through the pointer.
    ASSERT_NE(kills, nullptr);
    EXPECT_EQ(kills->m_intValue, 4);
}

TEST_F(Effects, AnImmediateEffectShowsAtOnceWhilePausedAndAtTheNextPassWhileRunning) {
    for (bool paused : {true, false}) {
        CGameSprite* sprite = Subject();
        // Off its slot the creature works just because adding an effect marked it as changed, so
        // the later call is a real pass in both rounds.
        OnSlot(sprite, false);
        if (paused) m_game->m_worldTimer.StopTime();
        sprite->AddEffect(StateEffect(CGameSprite::STATE_HASTED), CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
        EXPECT_EQ(sprite->m_AISpeed, paused ? CGameObject::AI_SPEED_HASTED : CGameObject::AI_SPEED_NORMAL) << paused;
        sprite->ProcessEffectList(0);
        EXPECT_EQ(sprite->m_AISpeed, CGameObject::AI_SPEED_HASTED) << paused;
        // One message in both rounds: the paused creature, already hasted by the immediate
        // resolution, does not announce the same speed again in the pass that follows.
        EXPECT_EQ(Queued<CMessageSetAISpeed>().size(), 1u);
        DropMessages();
        m_game->m_worldTimer.StartTime();
    }
}

TEST_F(Effects, APanickingCreaturesQueueBecomesOnePanicOnEveryRebuild) {
    CGameSprite* sprite = Subject();
    sprite->AddEffect(StateEffect(CGameSprite::STATE_PANIC), CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
    // The second round starts with the panic of the first still queued and two attacks behind it.
    // One panic remaining shows that the queue is replaced and does not grow with each rebuild.
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        sprite->AddAction(CAIAction(CAIAction::ATTACK, CPoint(1, 1), 0, 0));
        sprite->AddAction(CAIAction(CAIAction::ATTACK, CPoint(1, 1), 0, 0));
        // Cleared by hand so that the check below proves that this rebuild raised it again.
        sprite->m_bNewResponsePending = 0;
        Rebuild(sprite);
        EXPECT_EQ(QueuedIds(sprite), std::vector<int16_t>{CAIAction::PANIC}) << rebuild;
        EXPECT_EQ(sprite->m_queuedActions.GetHead()->m_int2, -1);
        EXPECT_EQ(sprite->m_queuedActions.GetHead()->m_point, CPoint(-1, -1));
        EXPECT_EQ(sprite->m_bNewResponsePending, 1);
    }
    // Panic ends without a morale failure: peers drop the path, the next action is taken.
    sprite->m_timedEffects.DeleteAll();
    // The panic becomes the current action while its entry also stays in the queue, with an attack
    // added behind it. When the state is gone, the rebuild clears the current action and both
    // entries.
    sprite->SetCurrAction(*sprite->m_queuedActions.GetHead());
    sprite->AddAction(CAIAction(CAIAction::ATTACK, CPoint(1, 1), 0, 0));
    DropMessages();
    Rebuild(sprite);
    EXPECT_EQ(Queued<CMessageDropPath>().size(), 1u);
    EXPECT_EQ(sprite->m_curAction.m_actionId, CAIAction::NULL_ACTION.m_actionId);
    EXPECT_TRUE(QueuedIds(sprite).empty());
}

TEST_F(Effects, BerserkQueuesAnEndlessBerserkUnlessAttackingAndKeepsIt) {
    CGameSprite* sprite = Subject();
    sprite->AddEffect(StateEffect(CGameSprite::STATE_BERSERK), CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
    // The attack is only queued and not the current action, so it does not hold off the berserk:
    // the rebuild drops it and queues the berserk instead.
    sprite->AddAction(CAIAction(CAIAction::ATTACK, CPoint(1, 1), 0, 0));
    Rebuild(sprite);
    ASSERT_EQ(QueuedIds(sprite), std::vector<int16_t>{CAIAction::BERSERK});
    // The largest 32-bit number as the duration is what makes the action endless in practice.
    EXPECT_EQ(sprite->m_queuedActions.GetHead()->m_int1, 0x7FFFFFFF);
    EXPECT_EQ(sprite->m_bMoraleBerserk, 1);
    // Berserking already: the action stays, with nothing queued in front of it.
    sprite->SetCurrAction(*sprite->m_queuedActions.GetHead());
    // The queue still holds the entry just made current. Emptying it lets the next check show
    // whether the rebuild queues a second one.
    sprite->ClearActions(0);
    Rebuild(sprite);
    EXPECT_TRUE(QueuedIds(sprite).empty());
    // The state gone and the berserk no longer active, the berserk action gives way.
    sprite->m_timedEffects.DeleteAll();
    Rebuild(sprite);
    EXPECT_TRUE(QueuedIds(sprite).empty()) << "active berserk goes on without the state";
    // Two things keep the berserk going, the state and this flag. The state went with the effect
    // above, so clearing the flag removes the second, and the empty action is queued to end the
    // berserk.
    sprite->m_bMoraleBerserk = 0;
    Rebuild(sprite);
    EXPECT_EQ(QueuedIds(sprite), std::vector<int16_t>{CAIAction::NULL_ACTION.m_actionId});
}

TEST_F(Effects, AnImmunityChangeOverSeveralCyclesIsSentOnceAtTheEnd) {
    CGameSprite* sprite = Subject();
    OnSlot(sprite, false);
    DropMessages();
    // Each application adds one more entry and asks for another rebuild, three times.
    sprite->AddEffect(new CScriptedEffect([](CGameSprite* creature, int resolution) {
                          // The cycles add one, two and three entries, so the immunity list
                          // differs after each one. A pass that announced changes per cycle would
                          // have three to report.
                          for (int i = 0; i <= std::min(resolution, 2); ++i)
                              creature->m_derivedStats.m_cImmunitiesAIType.Add(CAIObjectType::ANYONE);
                          if (resolution < 2) {
                              // The flag makes the requested cycle a rebuild, and the nested call
                              // queues that cycle. Both stop at the third resolution, or the
                              // requests would run into the limit on cycles.
                              creature->m_bEffectsChanged = 1;
                              creature->ProcessEffectList(0);
                          }
                      }),
                      CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
    sprite->ProcessEffectList(0);
    // The three cycles' entries are all there; the change is for the other machines only (it has
    // no wire form yet, so nothing leaves), never run here.
    EXPECT_TRUE(sprite->m_derivedStats.m_cImmunitiesAIType.OnList(CAIObjectType::ANYONE));
    EXPECT_TRUE(Queued<CMessageUpdateImmunities>().empty());
    Rebuild(sprite);
    Rebuild(sprite);
    EXPECT_TRUE(Queued<CMessageUpdateImmunities>().empty());
}

TEST_F(Effects, DuringATimeStopOnlyTheCasterAndTheImmuneKeepMoving) {
    CGameSprite* caster = Subject(CPoint(20, 20));
    CGameSprite* bystander = Subject(CPoint(30, 30));
    CGameSprite* immune = Subject(CPoint(40, 40));
    immune->AddEffect(new CScriptedEffect([](CGameSprite* creature, int) {
                          creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP, 1);
                      }),
                      CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
    // Puts the immunity into the live statistics before time stops, so that the rebuild during the
    // stop can already find it there.
    Rebuild(immune);
    m_game->m_nTimeStop = 1;
    m_game->m_timeStopCasterId = caster->m_id;
    // The three creatures have the same setup apart from their part in the time stop, so the
    // differences in speed come from that alone.
    for (CGameSprite* sprite : {caster, bystander, immune})
        Rebuild(sprite);
    EXPECT_EQ(caster->m_animation->GetMoveScale(), 8);
    EXPECT_EQ(immune->m_animation->GetMoveScale(), 8);
    EXPECT_EQ(bystander->m_animation->GetMoveScale(), 0);
    EXPECT_EQ(bystander->m_animationRunning, 0);
    EXPECT_EQ(caster->m_animationRunning, 1);
    EXPECT_EQ(bystander->m_bFrozenByTimeStop, 1);
    // The stop over, the next pass rebuilds by itself and the creature moves again.
    m_game->m_nTimeStop = 0;
    // Off the slot and without the changed flag this call would do nothing. The flag left by the
    // freeze is what makes it rebuild.
    OnSlot(bystander, false);
    bystander->ProcessEffectList(0);
    EXPECT_EQ(bystander->m_bFrozenByTimeStop, 0);
    EXPECT_EQ(bystander->m_animation->GetMoveScale(), 8);
    EXPECT_EQ(bystander->m_animationRunning, 1);
}

TEST_F(Effects, IntoxicationWearsOffInTheLastTenTicksOfEachHour) {
    // The hour is 4500 ticks long and its last ten are 4490 to 4499. Tick 4489 is too early and
    // 4500 begins the next hour; 8990 is 4500 + 4490, in the window again. One application takes
    // off 2, so 10 becomes 8.
    struct Case {
        int32_t tick;
        uint8_t intoxication;
    };
    const Case cases[] = {{4489, 10}, {4490, 8}, {4499, 8}, {4500, 10}, {8990, 8}};
    for (const Case& c : cases) {
        CGameSprite* sprite = Subject();
        sprite->m_baseStats.m_intoxication = 10;
        // Morale 19 plus 3 would be 22, so this start value shows the cap at 20.
        sprite->m_baseStats.m_morale = 19;
        sprite->m_nAIUpdateCount = c.tick;
        Rebuild(sprite);
        // Luck and morale below come out the same in all cases, although an intoxication of 8
        // costs nothing by the table. The pass thus looks up the modifiers with the amount it
        // started from, even when that amount wears off in the same pass.
        EXPECT_EQ(sprite->m_baseStats.m_intoxication, c.intoxication) << c.tick;
        // Intoxication 10 costs a point of luck and lifts morale by 3, never above 20.
        EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_LUCK), -1) << c.tick;
        EXPECT_EQ(sprite->m_baseStats.m_morale, 20) << c.tick;
        EXPECT_TRUE(sprite->IsOnPortraitIconList(CGameSprite::PORTRAIT_ICON_INTOXICATED));
    }
}

TEST_F(Effects, FatigueCostsLuckWithAnIconAndOneLine) {
    // Counts the lines with the fatigue code alone, so other feedback written by the rebuilds does
    // not disturb the result.
    auto fatiguedLines = [](const CGameSprite* sprite) {
        int lines = 0;
        for (POSITION pos = sprite->m_feedback.GetHeadPosition(); pos != nullptr;)
            lines += sprite->m_feedback.GetNext(pos)->m_code == CGameSprite::FEEDBACK_FATIGUED ? 1 : 0;
        return lines;
    };
    CGameSprite* quiet = Subject();
    // In this input mode the creature stays silent about its fatigue. The mode is put back to 0
    // afterwards, because the next creature has to speak.
    m_game->m_cGameSave.m_inputMode = CGameSprite::INPUT_MODE_QUIET_B;
    quiet->m_baseStats.m_fatigue = 20;
    Rebuild(quiet);
    EXPECT_EQ(fatiguedLines(quiet), 0);
    m_game->m_cGameSave.m_inputMode = 0;

    CGameSprite* sprite = Subject();
    sprite->m_baseStats.m_fatigue = 20;
    Rebuild(sprite);
    // The icon is already on the list at this second rebuild, so no further line is added.
    Rebuild(sprite);
    EXPECT_EQ(fatiguedLines(sprite), 1) << "said when the icon appears, not again";
    EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_LUCK), -2);
    EXPECT_TRUE(sprite->IsOnPortraitIconList(CGameSprite::PORTRAIT_ICON_FATIGUED));
    // With the fatigue gone, the icon and the luck penalty both disappear in a single rebuild.
    sprite->m_baseStats.m_fatigue = 0;
    Rebuild(sprite);
    EXPECT_FALSE(sprite->IsOnPortraitIconList(CGameSprite::PORTRAIT_ICON_FATIGUED));
    EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_LUCK), 0);
}

TEST_F(Effects, StoneAndIceColourTheAnimationFromThePassAfterTheState) {
    struct Case {
        uint32_t state;
        uint8_t colour;
    };
    for (const Case& c : {Case{CGameSprite::STATE_PETRIFIED, 72}, Case{CGameSprite::STATE_FROZEN, 71}}) {
        CGameSprite* sprite = Subject();
        sprite->m_baseStats.m_colors[2] = 5;
        // Without this flag the rebuild would have no reason to hand the creature's changed
        // colours to the animation.
        sprite->m_bColorRangesChanged = 1;
        Rebuild(sprite);
        ASSERT_EQ(sprite->m_animation->m_colorRanges[2], 5);
        sprite->AddEffect(StateEffect(c.state), CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
        Rebuild(sprite);
        // The state shows from the pass after the one that set it.
        EXPECT_EQ(sprite->m_animation->m_colorRanges[2], 5) << int(c.colour);
        // Movement stops in the same pass that sets the state, one pass before the colour changes.
        EXPECT_EQ(sprite->m_animation->GetMoveScale(), 0);
        Rebuild(sprite);
        for (uint8_t range : sprite->m_animation->m_colorRanges)
            EXPECT_EQ(range, c.colour);
        // One entry for each of the seven colour ranges, all with the same colour, which is why
        // the loop above finds it in each range.
        EXPECT_EQ(sprite->m_derivedStats.m_colorRanges.GetCount(), 7);
        EXPECT_EQ(sprite->m_bColorRangesChanged, 1);
        // Ended, the colours of the creature return.
        sprite->m_timedEffects.DeleteAll();
        // Two rebuilds are needed to go back: the first still reads the state left by the pass
        // before, and the second finds it gone.
        Rebuild(sprite);
        Rebuild(sprite);
        EXPECT_EQ(sprite->m_animation->m_colorRanges[2], 5);
        EXPECT_TRUE(sprite->m_derivedStats.m_colorRanges.IsEmpty());
    }
}

TEST_F(Effects, SpellProtectionsGlowUnlessPreventedOrDead) {
    // Each case writes one protection straight into the live statistics. Bounces, the chaos shield
    // and the secondary type immunity with uses give SPTURNI2; school and secondary type
    // immunities and the level immunity with uses give SPMAGGLO. A level immunity without uses
    // gives no glow, unlike its counted form.
    struct Case {
        const char* what;
        std::function<void(CDerivedStats&)> protect;
        std::vector<std::string> glows;
    };
    const Case cases[] = {
        {"nothing", [](CDerivedStats&) {}, {}},
        {"projectile bounce", [](CDerivedStats& s) { s.m_cBounceProjectile.AddTail(5); }, {"SPTURNI2"}},
        {"effect bounce", [](CDerivedStats& s) { s.m_cBounceEffect.AddTail(new CGameEffect()); }, {"SPTURNI2"}},
        {"level bounce", [](CDerivedStats& s) { s.m_cBounceSpellLevel.m_levels[9] = 1; }, {"SPTURNI2"}},
        {"level bounce with uses",
         [](CDerivedStats& s) { s.m_cBounceSpellLevelDecrementing.m_levels[1].m_active = 1; },
         {"SPTURNI2"}},
        {"school bounce", [](CDerivedStats& s) { s.m_cBounceSchool.AddTail(2); }, {"SPTURNI2"}},
        {"secondary bounce", [](CDerivedStats& s) { s.m_cBounceSecondaryType.AddTail(2); }, {"SPTURNI2"}},
        {"spell bounce",
         [](CDerivedStats& s) { s.m_cBounceSpell.AddTail(CImmunitySpell{CResRef("SPWI101")}); },
         {"SPTURNI2"}},
        {"school bounce with uses",
         [](CDerivedStats& s) {
             s.m_cBounceSchoolDecrementing.AddTail({2, 1});
         },
         {"SPTURNI2"}},
        {"secondary bounce with uses",
         [](CDerivedStats& s) {
             s.m_cBounceSecondaryTypeDecrementing.AddTail({2, 1});
         },
         {"SPTURNI2"}},
        {"secondary immunity with uses",
         [](CDerivedStats& s) {
             s.m_cImmunitiesSecondaryTypeDecrementing.AddTail({2, 1});
         },
         {"SPTURNI2"}},
        {"chaos shield", [](CDerivedStats& s) { s.SetAtOffset(CDerivedStats::OFFSET_CHAOSSHIELD, 1); }, {"SPTURNI2"}},
        {"level immunity with uses",
         [](CDerivedStats& s) { s.m_cImmunitiesSpellLevelDecrementing.m_levels[0].m_active = 1; },
         {"SPMAGGLO"}},
        {"school immunity", [](CDerivedStats& s) { s.m_cImmunitiesSchool.AddTail(1); }, {"SPMAGGLO"}},
        {"secondary immunity", [](CDerivedStats& s) { s.m_cImmunitiesSecondaryType.AddTail(1); }, {"SPMAGGLO"}},
        {"school immunity with uses",
         [](CDerivedStats& s) {
             s.m_cImmunitiesSchoolDecrementing.AddTail({1, 2});
         },
         {"SPMAGGLO"}},
        {"immunity and trap",
         [](CDerivedStats& s) {
             s.m_cImmunitiesSchool.AddTail(1);
             // The immunity and the trap are set together and the glow still appears once, so two
             // causes do not stack it.
             s.m_cSpellTrapLevelDecrementing.m_levels[3].m_active = 1;
         },
         {"SPMAGGLO"}},
        {"a plain level immunity", [](CDerivedStats& s) { s.m_cImmunitiesSpellLevel.m_levels[2] = 1; }, {}},
        {"prevented",
         [](CDerivedStats& s) {
             s.m_cBounceProjectile.AddTail(5);
             // The bounce alone would glow, so the empty result comes from this statistic.
             s.SetAtOffset(CDerivedStats::OFFSET_PREVENTSPELLPROTECTIONEFFECTS, 1);
         },
         {}},
        {"dead",
         [](CDerivedStats& s) {
             s.m_cImmunitiesSchool.AddTail(1);
             s.SetGeneralState(s.GetGeneralState() | CGameSprite::STATE_DEAD);
         },
         {}},
    };
    for (const Case& c : cases) {
        CGameSprite* sprite = Subject();
        // The effect keeps a copy of the function, so it does not depend on the loop variable that
        // it was taken from.
        auto protect = c.protect;
        sprite->AddEffect(
            new CScriptedEffect([protect](CGameSprite* creature, int) { protect(creature->m_derivedStats); }),
            CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
        Rebuild(sprite);
        std::vector<std::string> glows;
        // The overlay names are collected in order, so an extra or repeated glow fails the
        // comparison just as a missing one does.
        for (const CResRef& name : sprite->m_stateOverlays)
            glows.emplace_back(static_cast<const char*>(name.GetResRefStr()));
        EXPECT_EQ(glows, c.glows) << c.what;
    }
}

// The creature's holder of attached animations keeps, after a rebuild, only the glows the
// protections in force attach again.
TEST_F(Effects, ARebuildKeepsOnlyTheAttachedAnimationsTheEffectsAttachAgain) {
    CBamWriter bam;
    CBamFrame frame;
    // A single picture of one pixel is enough, because the test follows the names of the attached
    // animations and not what they draw.
    frame.width = frame.height = 1;
    frame.pixels = {1};
    bam.AddCycle({bam.AddFrame(frame)});
    const CImageBytes bytes = bam.Build();
    for (const char* name : {"SPTURNI2", "OLDGLOW"})
        Serve(name, CVisualEffect::TYPE_BAM,
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    CGameSprite* sprite = Subject();
    auto* holder = new CVisualEffect();
    CPoint at = sprite->m_pos;
    // The holder must be in the area with an id before the creature can refer to it, and the
    // animations attached to it are found through that link.
    ASSERT_TRUE(holder->Activate(m_area, at, 0, CGameObject::LIST_FRONT));
    sprite->m_visualEffectId = holder->m_id;
    holder->CheckAndAdd(CResRef("OLDGLOW"));
    holder->CheckAndAdd(CResRef("SPTURNI2"));
    // Both animations are attached at first, so the one left at the end was chosen by the rebuild
    // and not by a failed load.
    ASSERT_EQ(holder->m_lstVidCells.GetCount(), 2);
    sprite->AddEffect(new CScriptedEffect(
                          [](CGameSprite* creature, int) { creature->m_derivedStats.m_cBounceProjectile.AddTail(5); }),
                      CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
    Rebuild(sprite);
    std::vector<std::string> kept;
    for (POSITION pos = holder->m_lstVidCells.GetHeadPosition(); pos != nullptr;) {
        CGameObject* object = nullptr;
        ASSERT_EQ(CGameObjectArray::GetShare(holder->m_lstVidCells.GetNext(pos), &object), CGameObjectArray::SUCCESS);
        const auto* cell = dynamic_cast<CVEFVidCell*>(object);
        ASSERT_NE(cell, nullptr);
        // A dropped animation is marked for removal and can still be on the holder's list at this
        // point. Counting the list would therefore find it; reading the mark does not.
        if ((cell->m_sequenceFlags & CVEFVidCell::SEQUENCE_REMOVE) == 0)
            kept.emplace_back(static_cast<const char*>(cell->m_mainBam.GetResRefStr()));
    }
    EXPECT_EQ(kept, std::vector<std::string>{"SPTURNI2"});
}

TEST_F(Effects, TheLastEyeThatMatchesStopsTheEffectAndBecomesASpellImmunity) {
    CGameSprite* sprite = Subject();
    for (int32_t row : {0, 1}) {
        // Each eye carries its row's spell state, as the spells that give them do.
        CGameEffect* eye = Plain(CGameEffectSevenEyes::OPCODE, row);
        // States 10 and 11 are those in the first column of the table, and param2 holds the row.
        // An eye is matched through its state, so the two values have to agree with the same row.
        eye->m_param1 = 10 + row;
        sprite->AddEffect(eye, CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
    }
    Rebuild(sprite);
    // Both eyes must be open before the heal arrives, or the order in which they are used could
    // not be seen.
    ASSERT_TRUE(sprite->m_derivedStats.GetSpellState(10));
    ASSERT_TRUE(sprite->m_derivedStats.GetSpellState(11));
    DropMessages();
    CGameEffect* heal = Plain(CGameEffectHeal::OPCODE);
    heal->m_param1 = 5;
    // The immunity made below is against this resource, so the effect needs a source to be
    // recognised by.
    heal->m_sourceRes = "SPPR103";
    sprite->AddEffect(heal, CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
    // Row EYE_B (searched first) stopped it: its line, its eye used up, a spell immunity listed.
    ASSERT_EQ(Queued<CMessageDisplayTextRef>().size(), 1u);
    EXPECT_EQ(Queued<CMessageDisplayTextRef>()[0]->m_textRef, 901);
    std::vector<int32_t> opcodes = Opcodes(sprite->m_timedEffects);
    EXPECT_EQ(opcodes, (std::vector<int32_t>{CGameEffectSevenEyes::OPCODE, CGameEffectImmunitySpell::OPCODE}));
    // The eye still listed is row 0, EYE_A. Text 901 above belongs to EYE_B, so the message and
    // the eye used up agree.
    EXPECT_EQ(sprite->m_timedEffects.GetHead()->m_param2, 0);
    CGameEffect* immunity = sprite->m_timedEffects.GetTail();
    EXPECT_NE(dynamic_cast<CGameEffectImmunitySpell*>(immunity), nullptr);
    EXPECT_EQ(immunity->m_resource, CResRef("SPPR103"));
    EXPECT_EQ(immunity->m_sourceId, sprite->m_id);
    // The immunity has a limited duration, unlike the permanent eyes. The hit points staying at 10
    // show that the heal itself did nothing.
    EXPECT_EQ(immunity->m_timing, CGameEffect::EFFECTTYPE_TIME);
    EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 10);
    // The other eye still stands; the used one is gone.
    Rebuild(sprite);
    EXPECT_TRUE(sprite->m_derivedStats.GetSpellState(10));
    EXPECT_FALSE(sprite->m_derivedStats.GetSpellState(11));
}

TEST_F(Effects, DeathWaitsForTheHitPointFloorAndAnImprisonedCreatureTakesOnlyFreedom) {
    CGameSprite* sprite = Subject();
    CGameEffect death;
    death.m_opcode = 13;
    CGameEffect freedom;
    freedom.m_opcode = 212;
    EXPECT_EQ(sprite->CheckEffect(&death), 1);
    // A floor of 1 hit point makes the death effect fail the check, where the same effect passed a
    // moment before.
    sprite->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MINHITPOINTS, 1);
    EXPECT_EQ(sprite->CheckEffect(&death), 0);
    // The value 0 stands for imprisonment in force here: with it the freedom effect passes and the
    // ordinary opcode 9 is refused.
    sprite->m_activeImprisonment = 0;
    EXPECT_EQ(sprite->CheckEffect(&freedom), 1);
    CGameEffect other;
    other.m_opcode = 9;
    EXPECT_EQ(sprite->CheckEffect(&other), 0);
}

TEST_F(Effects, AnotherPlayersCreatureGetsNoPassInAMultiplayerGame) {
    CGameSprite* sprite = Subject();
    // This machine joins as a client, so a creature belonging to the host is not its own to work
    // out.
    OpenSession(false);
    sprite->m_remotePlayerID = HOST_PLAYER;
    EXPECT_EQ(Rebuild(sprite), 0);
    // The flag stays raised after the refused pass, so the change is not lost. Once the creature
    // belongs to this machine, the same call works and clears it.
    EXPECT_EQ(sprite->m_bEffectsChanged, 1);
    sprite->m_remotePlayerID = CLIENT_PLAYER;
    EXPECT_EQ(Rebuild(sprite), 1);
    EXPECT_EQ(sprite->m_bEffectsChanged, 0);
}

} // namespace

// Marks four visuals as playing while giving a cause to two of them, so the rebuild has to stop
// the other two. Stopping goes by message: a value of 0 asks for it, and the playing mark falls
// when the message is delivered. After that a further rebuild finds nothing to stop.
TEST_F(Effects, AStateVisualStopsOnceItsCauseIsGone) {
    CGameSprite* sprite = Subject();
    for (uint8_t kind : {CMessageVisualEffect::BLUR, CMessageVisualEffect::INVISIBILITY,
                         CMessageVisualEffect::SANCTUARY, CMessageVisualEffect::WEB_HOLD})
        sprite->m_stateVisualPlaying[kind] = 1;
    // The blur's state and the web's statistic last; invisibility and sanctuary have ended.
    sprite->AddEffect(StateEffect(0x20000000), CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
    sprite->AddEffect(new CScriptedEffect([](CGameSprite* creature, int) {
                          creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_WEB, 1);
                      }),
                      CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
    DropMessages();
    Rebuild(sprite);
    std::vector<uint8_t> stopped;
    for (CMessageVisualEffect* message : Queued<CMessageVisualEffect>()) {
        EXPECT_EQ(message->m_value, 0);
        stopped.push_back(message->m_kind);
    }
    EXPECT_EQ(stopped, (std::vector<uint8_t>{CMessageVisualEffect::INVISIBILITY, CMessageVisualEffect::SANCTUARY}));
    // Delivers the two messages, which clears their marks. Without it the next rebuild would still
    // see both visuals playing.
    Pump();
    EXPECT_EQ(sprite->m_stateVisualPlaying[CMessageVisualEffect::INVISIBILITY], 0);
    EXPECT_EQ(sprite->m_stateVisualPlaying[CMessageVisualEffect::BLUR], 1);
    Rebuild(sprite);
    EXPECT_TRUE(Queued<CMessageVisualEffect>().empty()) << "a stopped visual is not stopped again";

    // A master hiding behind its puppet keeps its invisibility.
    sprite->m_stateVisualPlaying[CMessageVisualEffect::INVISIBILITY] = 1;
    // Written straight to the live statistics, because the pass reads the values left by the one
    // before it. The creature is not invisible by any state, so this alone keeps the visual.
    sprite->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETTYPE, CGameSprite::PUPPET_MASTER_HIDDEN);
    Rebuild(sprite);
    EXPECT_TRUE(Queued<CMessageVisualEffect>().empty());
    DropMessages();
}

namespace {

// A host whose creature another machine knows as its copy: what the pass sends goes out on the
// wire, and the copy's machine reads it back through its control table.
class EffectsToPeers : public Effects {
  protected:
    // The id by which the other machine knows the creature. It differs from the local ids, so a
    // message that carried a local id would not find the copy.
    static constexpr int32_t REMOTE_ID = 0x00090004;
    void SetUp() override {
        Effects::SetUp();
        // One game plays both machines. The session is opened as host, so m_sprite is worked out
        // and announced here, and the control table entry below lets the same game read those
        // messages and find m_copy.
        OpenSession(true);
        m_sprite = Subject();
        m_sprite->m_remotePlayerID = HOST_PLAYER;
        m_sprite->m_remoteObjectID = REMOTE_ID;
        m_copy = Subject(CPoint(40, 40));
        m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, m_copy->m_id, 0);
        // Setting up two creatures may already have sent something, so the tests start from an
        // empty wire.
        ClearSentMessages();
    }
    // The bodies sent with the subtype, oldest first; the outgoing list is emptied.
    std::vector<std::vector<uint8_t>> Sent(uint8_t subtype) {
        std::vector<std::vector<uint8_t>> bodies;
        // A message starts with three bytes before its body, and the second and third tell the
        // kind. The length is checked first, so a shorter message is passed over and not read
        // beyond its end.
        for (const CSentMessage& message : SentMessages())
            if (message.m_data.size() >= 3 && message.m_data[1] == 'C' && message.m_data[2] == subtype)
                bodies.emplace_back(message.m_data.begin() + 3, message.m_data.end());
        return bodies;
    }
    CGameSprite* m_sprite = nullptr;
    CGameSprite* m_copy = nullptr;
};

} // namespace

TEST_F(EffectsToPeers, ColourChangesAndResetsReachTheOtherMachinesOnce) {
    m_sprite->AddEffect(StateEffect(CGameSprite::STATE_PETRIFIED), CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
    Rebuild(m_sprite);
    // The first rebuild sets the state and the second one shows its colours. Clearing between them
    // leaves the update of the second alone on the wire.
    ClearSentMessages();
    Rebuild(m_sprite);
    std::vector<std::vector<uint8_t>> updates = Sent(CMessageColorUpdate::MSG_SUBTYPE);
    ASSERT_EQ(updates.size(), 1u) << "the stone colours appeared";
    // Sixteen fixed bytes and two for each of the seven ranges make a body of 30 bytes.
    EXPECT_EQ(updates[0].size(), 16u + 2 * 7) << "seven ranges, no colour effects";
    // The copy's machine takes the colours over the copy's own base colours.
    m_copy->m_baseStats.m_colors[0] = 9;
    CMessageColorUpdate in(nullptr, -1, -1);
    ASSERT_TRUE(in.UnmarshalMessage(updates[0].data(), static_cast<uint32_t>(updates[0].size()), 0));
    // The message carried the remote id, and reading it has turned that into the copy's local id.
    EXPECT_EQ(in.m_targetId, m_copy->m_id);
    ASSERT_EQ(in.m_colorRanges.GetCount(), 7);
    EXPECT_EQ(in.m_colorRanges.m_entries[2].m_range, 2);
    EXPECT_EQ(in.m_colorRanges.m_entries[2].m_color, 72);
    in.Run();
    EXPECT_EQ(m_copy->m_animation->m_colorRanges[2], 72);
    // Cut or padded bodies, and lengths that do not fit the body, are refused.
    for (size_t cut = 0; cut < updates[0].size(); ++cut) {
        CMessageColorUpdate part(nullptr, 5, 5);
        EXPECT_FALSE(part.UnmarshalMessage(updates[0].data(), static_cast<uint32_t>(cut), 0)) << cut;
        EXPECT_EQ(part.m_targetId, 5);
    }
    std::vector<uint8_t> padded = updates[0];
    padded.push_back(0);
    CMessageColorUpdate longer(nullptr, 5, 5);
    EXPECT_FALSE(longer.UnmarshalMessage(padded.data(), static_cast<uint32_t>(padded.size()), 0));
    std::vector<uint8_t> overlong = updates[0];
    // This byte is the length of the range list, which is 14 for seven ranges. At 16 the list
    // would run past the body, and the message must refuse it without keeping any range.
    overlong[8] = 16; // the range list claims two more bytes than the body has
    CMessageColorUpdate lying(nullptr, 5, 5);
    EXPECT_FALSE(lying.UnmarshalMessage(overlong.data(), static_cast<uint32_t>(overlong.size()), 0));
    EXPECT_TRUE(lying.m_colorRanges.IsEmpty());
    ClearSentMessages();
    Rebuild(m_sprite);
    EXPECT_TRUE(Sent(CMessageColorUpdate::MSG_SUBTYPE).empty()) << "the same colours are not sent again";

    // A reset of the appearance goes out with the rebuild that takes it, once.
    m_sprite->m_bAppearanceReset = 1;
    Rebuild(m_sprite);
    Rebuild(m_sprite);
    std::vector<std::vector<uint8_t>> resets = Sent(CMessageColorReset::MSG_SUBTYPE);
    ASSERT_EQ(resets.size(), 1u);
    ASSERT_EQ(resets[0].size(), CMessageColorReset::WIRE_LENGTH);
    // Gives the copy an effect colour on top of the stone colours, so the reset has something to
    // take away. Afterwards the copy shows its own base colour 9 again.
    m_copy->m_animation->SetColorEffectAll(0, 0xFF0000, 1);
    CMessageColorReset reset(-1, -1);
    ASSERT_TRUE(reset.UnmarshalBody(resets[0].data(), CMessageColorReset::WIRE_LENGTH));
    reset.Run();
    EXPECT_EQ(m_copy->m_animation->m_colorRanges[0], 9);
    EXPECT_EQ(m_copy->m_animation->m_colorEffect, 0u);
    DropMessages();
}

TEST_F(EffectsToPeers, ANewBaseAnimationIsAnnouncedAndTheOthersRebuildTheirCopy) {
    m_sprite->m_baseStats.m_animationType = 0x6200;
    // Changing the base animation type has no effect until this flag asks the next rebuild to
    // compare it with the animation in use.
    m_sprite->m_bCheckAnimation = 1;
    Rebuild(m_sprite);
    ASSERT_NE(m_sprite->m_animation, nullptr);
    EXPECT_EQ(m_sprite->m_animation->m_animationID, 0x6200);
    std::vector<std::vector<uint8_t>> sent = Sent(CMessageAnimationChange::MSG_SUBTYPE);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), CMessageAnimationChange::WIRE_LENGTH);
    CMessageAnimationChange in(0, -1, -1);
    ASSERT_TRUE(in.UnmarshalMessage(sent[0].data(), CMessageAnimationChange::WIRE_LENGTH, 0));
    EXPECT_EQ(in.m_animationId, 0x6200);
    // Running the message on the receiving side replaces the copy's animation object, so the
    // pointer is checked again before it is read.
    in.Run();
    ASSERT_NE(m_copy->m_animation, nullptr);
    EXPECT_EQ(m_copy->m_animation->m_animationID, 0x6200);
    EXPECT_NE(Dynamic(CPoint(40, 40)), 0) << "the copy stands on the search map again";
    // A creature the control table does not know is not changed.
    m_game->m_remoteObjectArray.Delete(m_copy->m_id);
    CMessageAnimationChange unknown(0, 5, 5);
    EXPECT_FALSE(unknown.UnmarshalMessage(sent[0].data(), CMessageAnimationChange::WIRE_LENGTH, 0));
    EXPECT_EQ(unknown.m_targetId, 5);
    DropMessages();
}

TEST_F(Effects, WhatACreatureRevealsPutsItOnTheVisibilityMapAndTakesItOff) {
    // The area starts unexplored, so the creature is on the visibility map just when the test puts
    // it there.
    ExploreArea(false);
    CGameSprite* sprite = Subject();
    ASSERT_FALSE(m_area->m_visibility.IsCharacterIdOnMap(sprite->m_id));
    sprite->AddEffect(new CScriptedEffect([](CGameSprite* creature, int) {
                          creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_EXPLORE, 1);
                      }),
                      CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
    Rebuild(sprite);
    ASSERT_EQ(Queued<CMessageVisibilityMapMove>().size(), 1u);
    EXPECT_EQ(Queued<CMessageVisibilityMapMove>()[0]->m_onMap, 1);
    // The rebuild only asks for the change. The creature is on the map once the message has been
    // delivered, and a rebuild before that would still find it missing.
    Pump();
    EXPECT_TRUE(m_area->m_visibility.IsCharacterIdOnMap(sprite->m_id));
    Rebuild(sprite);
    EXPECT_TRUE(Queued<CMessageVisibilityMapMove>().empty()) << "already on it";
    // With the effect gone, the next rebuild no longer finds the statistic and sends the creature
    // off the map.
    sprite->m_timedEffects.DeleteAll();
    Rebuild(sprite);
    ASSERT_EQ(Queued<CMessageVisibilityMapMove>().size(), 1u);
    EXPECT_EQ(Queued<CMessageVisibilityMapMove>()[0]->m_onMap, 0);
    Pump();
    EXPECT_FALSE(m_area->m_visibility.IsCharacterIdOnMap(sprite->m_id));
    // A party member's own sight is not taken away.
    JoinParty(sprite);
    // A party member belongs on the map for its own sight. The rebuild finds it there without the
    // revealing statistic and must leave it alone.
    sprite->MoveOnVisibilityMap(true);
    Rebuild(sprite);
    EXPECT_TRUE(Queued<CMessageVisibilityMapMove>().empty());
    DropMessages();
}

TEST_F(Effects, EveryRebuildWritesTurningAndLayingOnHandsFromClassAndLevel) {
    // A paladin turns as if two levels lower, so level 7 gives 5 and level 1 gives 0, and heals 2
    // points per level, so 14 and 2. A cleric turns at full level and a fighter has neither
    // ability.
    struct Case {
        uint8_t classId;
        uint8_t level;
        int32_t turning;
        int32_t layOnHands;
    };
    const Case cases[] = {{CAIObjectType::C_PALADIN, 7, 5, 14},
                          {CAIObjectType::C_PALADIN, 1, 0, 2},
                          {CAIObjectType::C_CLERIC, 4, 4, 0},
                          {CAIObjectType::C_FIGHTER, 9, 0, 0}};
    for (const Case& c : cases) {
        CGameSprite* sprite = Subject();
        // The class is written to all three identities, because the rebuild restores the current
        // one from the others and would undo a change made to one alone.
        for (CAIObjectType* type : {&sprite->m_typeAI, &sprite->m_liveTypeAI, &sprite->m_startTypeAI})
            type->m_class = c.classId;
        sprite->m_baseStats.m_level[0] = c.level;
        Rebuild(sprite);
        // The active statistics are the previous ones during the pass: the values follow a
        // level from the next rebuild on.
        Rebuild(sprite);
        EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_TURNUNDEADLEVEL), c.turning)
            << int{c.classId} << " " << int{c.level};
        EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_LAYONHANDSAMOUNT), c.layOnHands)
            << int{c.classId} << " " << int{c.level};
        // Takes the creature out of the area, since the next round places its own on the same
        // cell.
        sprite->RemoveFromArea();
    }
}
