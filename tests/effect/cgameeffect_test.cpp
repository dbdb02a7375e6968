#include "effect/cgameeffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "WorldTest.h"

namespace {

// A 48-byte block with the given little-endian words at their offsets.
class CBlock {
  public:
    CBlock() { memset(m_block.m_bytes, 0, sizeof m_block.m_bytes); }
    CBlock& U16(size_t at, uint16_t value) {
        m_block.m_bytes[at] = static_cast<uint8_t>(value);
        m_block.m_bytes[at + 1] = static_cast<uint8_t>(value >> 8);
        return *this;
    }
    CBlock& U32(size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            m_block.m_bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return *this;
    }
    Item_effect_st& Get() { return m_block; }

  private:
    Item_effect_st m_block;
};

class Effect : public CWorldTest {};

} // namespace

TEST(EffectRecord, TheTimingWordSplitsIntoTheModeAndTwoFlagBits) {
    struct Case {
        uint16_t word;
        uint32_t timing;
        uint32_t flags;
    };
    const Case cases[] = {{0x0102, 2, 0x1}, {0x0302, 2, 0x3}, {0x0402, 0x402, 0}, {0x0001, 1, 0}};
    for (const Case& c : cases) {
        CBlock block;
        block.U16(CGameEffect::ITEM_EFFECT_TIMING, c.word);
        CGameEffect effect(&block.Get(), CPoint(1, 2), 7, CPoint(3, 4), 0, 9);
        EXPECT_EQ(effect.m_timing, c.timing) << c.word;
        EXPECT_EQ(effect.m_flags, c.flags) << c.word;
        std::unique_ptr<Item_effect_st> back(effect.GetItemEffect());
        EXPECT_EQ(back->m_bytes[CGameEffect::ITEM_EFFECT_TIMING] | (back->m_bytes[13] << 8), c.word);
    }
}

TEST(EffectRecord, DiceClassesReadDiceAndTheOthersALevelRangeAndBothWriteBack) {
    CBlock block;
    block.U16(0, 12).U32(CGameEffect::ITEM_EFFECT_DICE_COUNT, 5).U32(CGameEffect::ITEM_EFFECT_DICE_SIZE, 1);
    CGameEffect dice(&block.Get(), CPoint(-1, -1), -1, CPoint(-1, -1), 1, -1);
    EXPECT_EQ(dice.m_diceCount, 5);
    EXPECT_EQ(dice.m_diceSize, 1);
    EXPECT_EQ(dice.m_minLevel, 0);
    EXPECT_EQ(dice.m_maxLevel, 0);
    block.U16(0, 13);
    CGameEffect levels(&block.Get(), CPoint(-1, -1), -1, CPoint(-1, -1), 0, -1);
    EXPECT_EQ(levels.m_minLevel, 1);
    EXPECT_EQ(levels.m_maxLevel, 5);
    EXPECT_EQ(levels.m_diceCount, 0);
    // Both put the words back where they were read from.
    for (const CGameEffect* effect : {&dice, &levels}) {
        std::unique_ptr<Item_effect_st> back(effect->GetItemEffect());
        EXPECT_EQ(memcmp(back->m_bytes + 28, block.Get().m_bytes + 28, 8), 0) << effect->m_opcode;
    }
}

TEST(EffectRecord, ABlockGivesEveryFieldAndTheRecordKeepsItsDefaults) {
    CBlock block;
    block.U16(0, 4).U32(4, static_cast<uint32_t>(-7)).U32(8, 3).U32(14, 60).U32(36, 2).U32(40, 5).U32(44, 11);
    block.Get().m_bytes[2] = 1;
    block.Get().m_bytes[3] = 9;
    block.Get().m_bytes[18] = 80;
    block.Get().m_bytes[19] = 20;
    memcpy(block.Get().m_bytes + 20, "spwi101", 7);
    CGameEffect effect(&block.Get(), CPoint(5, 6), 42, CPoint(7, 8), 0, 43);
    EXPECT_EQ(effect.m_opcode, 4);
    EXPECT_EQ(effect.m_target, 1);
    EXPECT_EQ(effect.m_power, 9);
    EXPECT_EQ(effect.m_param1, -7);
    EXPECT_EQ(effect.m_param2, 3);
    EXPECT_EQ(effect.m_duration, 60);
    EXPECT_EQ(effect.m_savedDuration, 60);
    EXPECT_EQ(effect.m_probabilityUpper, 80);
    EXPECT_EQ(effect.m_probabilityLower, 20);
    EXPECT_TRUE(effect.m_resource == "SPWI101");
    EXPECT_EQ(effect.m_saveType, 2);
    EXPECT_EQ(effect.m_saveBonus, 5);
    EXPECT_EQ(effect.m_special, 11);
    EXPECT_EQ(effect.m_sourcePoint, CPoint(5, 6));
    EXPECT_EQ(effect.m_targetPoint, CPoint(7, 8));
    EXPECT_EQ(effect.m_sourceId, 42);
    EXPECT_EQ(effect.m_targetId, 43);
    EXPECT_EQ(effect.m_sourceSlot, -1);
    EXPECT_EQ(effect.m_firstApplication, 1);
    std::unique_ptr<Item_effect_st> back(effect.GetItemEffect());
    EXPECT_EQ(memcmp(back->m_bytes, block.Get().m_bytes, 20), 0);
    EXPECT_EQ(memcmp(back->m_bytes + 28, block.Get().m_bytes + 28, 20), 0);
}

TEST(EffectRecord, AClearedBlockHoldsOnlyTheOpcodeAndTheFullProbability) {
    Item_effect_st block;
    memset(block.m_bytes, 0xEE, sizeof block.m_bytes);
    CGameEffect::ClearItemEffect(&block, 0x0168);
    uint8_t expected[48] = {};
    expected[0] = 0x68;
    expected[1] = 0x01;
    expected[18] = 100;
    EXPECT_EQ(memcmp(block.m_bytes, expected, 48), 0);
}

TEST_F(Effect, TheFactoryStampsTheWorldTimeAndMendsADiceSizeOfMinusOne) {
    m_game->m_worldTimer.m_gameTime = 4321;
    CBlock block;
    block.U16(0, 12).U32(CGameEffect::ITEM_EFFECT_DICE_COUNT, 3).U32(CGameEffect::ITEM_EFFECT_DICE_SIZE, 0xFFFFFFFF);
    std::unique_ptr<CGameEffect> effect(CGameEffect::DecodeEffect(&block.Get(), CPoint(1, 1), 5, CPoint(2, 2), 77));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_creationTime, 4321u);
    EXPECT_EQ(effect->m_targetId, 77);
    EXPECT_EQ(effect->m_diceCount, 3);
    EXPECT_EQ(effect->m_diceSize, 0);
    EXPECT_EQ(block.Get().m_bytes[CGameEffect::ITEM_EFFECT_DICE_SIZE], 0); // the caller's block mended too
    // Opcode 218 uses dice only with a second parameter.
    block.U16(0, 218).U32(CGameEffect::ITEM_EFFECT_PARAM2, 0).U32(CGameEffect::ITEM_EFFECT_DICE_SIZE, 6);
    std::unique_ptr<CGameEffect> levels(CGameEffect::DecodeEffect(&block.Get(), CPoint(), -1, CPoint(), -1));
    EXPECT_EQ(levels->m_minLevel, 6);
    block.U32(CGameEffect::ITEM_EFFECT_PARAM2, 1);
    std::unique_ptr<CGameEffect> dice(CGameEffect::DecodeEffect(&block.Get(), CPoint(), -1, CPoint(), -1));
    EXPECT_EQ(dice->m_diceSize, 6);
    EXPECT_EQ(CGameEffect::DecodeEffect(nullptr, CPoint(), -1, CPoint(), -1), nullptr);
}

TEST(EffectRecord, ACopyIsIndependent) {
    CGameEffect effect;
    effect.m_opcode = 12;
    effect.m_param1 = 5;
    std::unique_ptr<CGameEffect> copy(effect.Copy());
    copy->m_param1 = 9;
    EXPECT_EQ(copy->m_opcode, 12);
    EXPECT_EQ(effect.m_param1, 5);
}
