// The engines that move a creature or change its look: the push and pull, fades, colour pulses
// and glows, and the fiery and electric deaths, with the opcodes that make them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SpriteWorldTest.h"
#include "effect/cgameeffect_persistent.h"
#include "effect/cpersistanteffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"

namespace {

// An animation that notes every colour effect handed to it.
class CColorLog : public CGameAnimationType {
  public:
    void SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) override {
        m_colors.push_back(rgb);
        m_types.push_back(type);
        CGameAnimationType::SetColorEffectAll(type, rgb, period);
    }
    void ClearColorEffectsAll() override { ++m_cleared; }
    std::vector<uint32_t> m_colors;
    std::vector<uint8_t> m_types;
    int m_cleared = 0;
};

class PersistentLooks : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        m_creature = Creature(CPoint(40, 40));
        delete m_creature->m_animation;
        m_colors = new CColorLog();
        m_creature->m_animation = m_colors;
    }
    CPersistantEffectMove* Move(int16_t mode, int32_t speed, const CPoint& point) {
        auto* engine = new CPersistantEffectMove();
        engine->m_mode = mode;
        engine->m_speed = speed;
        engine->m_point = point;
        m_creature->m_derivedStats.m_persistantEffects.AddTail(engine);
        return engine;
    }
    void Pass(int ticks = 1) { m_creature->m_derivedStats.m_persistantEffects.AIUpdate(m_creature, ticks); }
    std::vector<uint8_t> SequencesQueued() const {
        std::vector<uint8_t> sequences;
        for (const CMessageSetSequence* message : Queued<CMessageSetSequence>())
            sequences.push_back(message->m_sequence);
        return sequences;
    }

    CGameSprite* m_creature = nullptr;
    CColorLog* m_colors = nullptr;
};

} // namespace

// A fade writes each value to the translucency and ends instead of leaving 0..255.
TEST_F(PersistentLooks, AFadeWritesEachStepAndEndsAtTheEdge) {
    struct Case {
        int16_t start, direction, step;
        std::vector<int32_t> written;
    };
    const Case cases[] = {
        {200, 1, 50, {200, 150, 100, 50, 0}},
        {250, 2, 10, {250}},
        {0, 2, 128, {0, 128}},
    };
    for (const Case& c : cases) {
        CPersistantEffectFadeEffect fade;
        fade.m_value = c.start;
        fade.m_direction = c.direction;
        fade.m_step = c.step;
        std::vector<int32_t> written;
        for (int call = 0; call < 10 && fade.m_done == 0; ++call) {
            fade.AIUpdate(m_creature, 1);
            written.push_back(m_creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_TRANSLUCENT));
            EXPECT_EQ(m_creature->m_baseStats.m_translucency, written.back());
        }
        EXPECT_EQ(written, c.written) << c.start << " by " << c.step;
        EXPECT_EQ(fade.m_done, 1);
    }
}

// A pulse of period 1 hands over black, the target, black and ends on its third call, clearing
// the tint and asking for a rebuild; the glow that dissipates starts at the target and falls.
TEST_F(PersistentLooks, ColourPulsesAndGlowsRampAndClearAtTheEnd) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, CGameEffectSingleColorPulseAll::OPCODE);
    std::unique_ptr<CGameEffect> pulse(CGameEffect::DecodeEffect(&block, CPoint(0, 0), -1, CPoint(0, 0), -1));
    pulse->m_param1 = static_cast<int32_t>(0x30201000u); // channels 0x10, 0x20, 0x30
    pulse->m_param2 = 1 << 16;
    pulse->ApplyEffect(m_creature);
    EXPECT_EQ(pulse->m_done, 1);
    ASSERT_EQ(m_creature->m_persistentEffects.GetCount(), 1);
    m_creature->m_bEffectsChanged = 0;
    for (int call = 0; call < 3; ++call)
        m_creature->m_persistentEffects.AIUpdate(m_creature, 1);
    EXPECT_EQ(m_colors->m_colors, (std::vector<uint32_t>{0, 0x302010, 0}));
    EXPECT_EQ(m_colors->m_types, (std::vector<uint8_t>{1, 1, 1}));
    EXPECT_TRUE(m_creature->m_persistentEffects.IsEmpty());
    EXPECT_EQ(m_colors->m_cleared, 1);
    EXPECT_EQ(m_creature->m_bEffectsChanged, 1);

    m_colors->m_colors.clear();
    CGameEffect::ClearItemEffect(&block, CGameEffectColorGlowDissipate::OPCODE);
    std::unique_ptr<CGameEffect> glow(CGameEffect::DecodeEffect(&block, CPoint(0, 0), -1, CPoint(0, 0), -1));
    glow->m_param1 = static_cast<int32_t>(0x00006400u); // channel 1 at 100
    glow->m_param2 = 4 << 16;
    glow->ApplyEffect(m_creature);
    for (int call = 0; call < 6; ++call)
        m_creature->m_persistentEffects.AIUpdate(m_creature, 1);
    EXPECT_EQ(m_colors->m_colors, (std::vector<uint32_t>{100, 75, 50, 25, 0}));
    EXPECT_TRUE(m_creature->m_persistentEffects.IsEmpty());
}

// A fiery death of 4 pulses twitches on its 1st, 2nd, 4th, 6th and 8th calls, greys down, and
// on its ninth leaves the charred tint and the die sequence.
TEST_F(PersistentLooks, AFieryDeathTwitchesGreysAndLeavesTheBodyCharred) {
    UseRandom(0); // 4 pulses
    CPersistantEffectBurningDeath::Start(m_creature, false);
    ASSERT_EQ(m_creature->m_persistentEffects.GetCount(), 1);
    std::vector<int> twitches;
    for (int call = 1; call <= 12 && !m_creature->m_persistentEffects.IsEmpty(); ++call) {
        m_creature->m_persistentEffects.AIUpdate(m_creature, 1);
        const std::vector<uint8_t> sequences = SequencesQueued();
        DropMessages();
        if (!sequences.empty() && sequences.back() == CGameSprite::SEQ_DAMAGE) twitches.push_back(call);
        if (call == 9) {
            EXPECT_EQ(sequences, std::vector<uint8_t>{CGameSprite::SEQ_DIE});
        }
    }
    EXPECT_EQ(twitches, (std::vector<int>{1, 2, 4, 6, 8}));
    EXPECT_TRUE(m_creature->m_persistentEffects.IsEmpty());
    ASSERT_EQ(m_colors->m_colors.size(), 9u);
    EXPECT_EQ(m_colors->m_colors.front(), 0xFFFFFFu);
    EXPECT_EQ(m_colors->m_colors[1], 0xE9E9E9u) << "255 less 180 / 8 a pulse";
    EXPECT_EQ(m_colors->m_colors.back(), 0x4B4B4Bu);
    EXPECT_EQ(m_creature->m_spriteEffect, CGameSprite::EFFECT_FLAMES);

    CPersistantEffectBurningDeath::Start(m_creature, true);
    m_creature->m_persistentEffects.AIUpdate(m_creature, 1);
    EXPECT_EQ(m_creature->m_spriteEffect, CGameSprite::EFFECT_SPARKS);
}

// A pull that stops lands on a goal within reach; moves come on even passes only, and a
// compressed step of 10 ticks moves five times the speed at once.
TEST_F(PersistentLooks, APullMovesEveryOtherTickAndLandsOnItsGoal) {
    const CPoint start = m_creature->m_pos;
    Move(0, 4, CPoint(start.x + 1000, start.y));
    std::vector<int32_t> xs;
    for (int pass = 0; pass < 4; ++pass) {
        Pass();
        xs.push_back(m_creature->m_pos.x - start.x);
    }
    EXPECT_EQ(xs, (std::vector<int32_t>{4, 4, 8, 8})) << "passes 0 and 2 move";
    Pass(10);
    EXPECT_EQ(m_creature->m_pos.x - start.x, 8 + 5 * 4);

    m_creature->m_derivedStats.m_persistantEffects.ClearAll();
    const CPoint here = m_creature->m_pos;
    Move(CPersistantEffectMove::MODE_TOWARD_AND_STOP, 20, CPoint(here.x + 10, here.y + 9));
    m_creature->m_derivedStats.m_persistantEffects.m_passCounter = 0;
    Pass();
    EXPECT_EQ(m_creature->m_pos, CPoint(here.x + 10, here.y + 9));
}

// A push away from a point, held by another's time stop; the push of a long compressed span is
// worked out in 64 bits and held inside the area's edges, the lower one at four thirds of the
// height less 25.
TEST_F(PersistentLooks, APushIsHeldByTimeStopsAndByTheAreaEdges) {
    const CPoint start = m_creature->m_pos;
    Move(CPersistantEffectMove::MODE_AWAY, 6, CPoint(start.x - 100, start.y));
    m_game->m_nTimeStop = 1;
    m_game->m_timeStopCasterId = -1;
    Pass();
    EXPECT_EQ(m_creature->m_pos, start);
    m_game->m_nTimeStop = 0;
    m_creature->m_derivedStats.m_persistantEffects.m_passCounter = 0;
    Pass();
    EXPECT_EQ(m_creature->m_pos, CPoint(start.x + 6, start.y));

    // The world's area has no tile layout: its search map gives its size.
    ASSERT_EQ(m_area->m_cVantorix.m_areaSize, CSize());
    const CSize size(m_area->m_searchBitmap.m_size.cx * 16, m_area->m_searchBitmap.m_size.cy * 12);
    Pass(36000);
    EXPECT_EQ(m_creature->m_pos.x, size.cx - 33) << "a wrapped product would have sent it elsewhere";

    // Where a jump to the clamped point lands (the point itself lies past the search map).
    CGameSprite* reference = Creature(CPoint(10, 10));
    reference->JumpToPoint(CPoint(size.cx - 33, (4 * size.cy) / 3 - 25), 0, 0, 0, 0);
    const CPoint landing = reference->m_pos;
    reference->JumpToPoint(CPoint(100, 100), 0, 0, 0, 0);
    m_creature->m_derivedStats.m_persistantEffects.ClearAll();
    Move(CPersistantEffectMove::MODE_AWAY, 50, CPoint(m_creature->m_pos.x, 0));
    Pass(2000);
    EXPECT_EQ(m_creature->m_pos, landing);
    EXPECT_NE(m_creature->m_pos, CPoint(size.cx - 33, size.cy - 25));
}

// The push opcode aims by its second parameter and makes no engine at speed 0; the engine is
// made again at every rebuild while the effect lasts.
TEST_F(PersistentLooks, ThePushOpcodeAimsByItsSecondParameter) {
    struct Case {
        int32_t param2;
        int16_t mode;
        int32_t targetObject;
        CPoint point;
    };
    const Case cases[] = {
        {0, CPersistantEffectMove::MODE_AWAY, -1, CPoint(30, 40)},
        {2, CPersistantEffectMove::MODE_AWAY, 9, CPoint(10, 20)},
        {3, CPersistantEffectMove::MODE_TOWARD_AND_STOP, -1, CPoint(30, 40)},
        {4, CPersistantEffectMove::MODE_TOWARD_AND_STOP, 9, CPoint(10, 20)},
    };
    CPersistantEffectListRegenerated& engines = m_creature->m_derivedStats.m_persistantEffects;
    for (const Case& c : cases) {
        engines.ClearAll();
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, CGameEffectPushPull::OPCODE);
        std::unique_ptr<CGameEffect> push(CGameEffect::DecodeEffect(&block, CPoint(10, 20), 9, CPoint(30, 40), -1));
        push->m_param1 = 7;
        push->m_param2 = c.param2;
        push->ApplyEffect(m_creature);
        ASSERT_EQ(engines.GetCount(), 1) << c.param2;
        auto* move = dynamic_cast<CPersistantEffectMove*>(engines.GetHead());
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->m_mode, c.mode) << c.param2;
        EXPECT_EQ(move->m_targetObjectId, c.targetObject) << c.param2;
        EXPECT_EQ(move->m_point, c.point) << c.param2;
        EXPECT_EQ(move->m_speed, 7);
        EXPECT_EQ(push->m_done, 0) << "the push stays in force";
        push->m_param1 = 0;
        engines.ClearAll();
        push->ApplyEffect(m_creature);
        EXPECT_TRUE(engines.IsEmpty()) << "no engine at speed 0";
    }
}
