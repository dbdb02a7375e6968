// Effect animations: which ids the factory makes them for, the facings of the ids that have
// them, the rectangle a frame covers, and the falling effects' cycles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ImageWriters.h"
#include "WorldTest.h"
#include "animation/objanimation.h"
#include "animation/objanimationeffect.h"

namespace {

constexpr int BAM_TYPE = 1000;

class EffectAnimation : public CWorldTest {
  protected:
    // A picture with one cycle per entry of lengths, every frame 4 x 4 centred at (2, 2).
    static void ServeCycles(const char* name, const std::vector<int>& lengths) {
        CBamWriter bam;
        CBamFrame frame;
        frame.width = 4;
        frame.height = 4;
        frame.centerX = 2;
        frame.centerY = 2;
        frame.pixels = std::vector<uint8_t>(16, 2);
        for (int length : lengths) {
            std::vector<uint16_t> frames;
            for (int i = 0; i < length; ++i)
                frames.push_back(bam.AddFrame(frame));
            bam.AddCycle(frames);
        }
        bam.SetPalette(CPaletteColours(256, 0x00FFFFFF));
        const CImageBytes image = bam.Build();
        Serve(name, BAM_TYPE, std::string(image.begin(), image.end()));
    }
    static std::unique_ptr<CGameAnimationTypeEffect> Make(uint16_t id, uint16_t facing = 0) {
        CGameAnimationType* made = CGameAnimationType::SetAnimationType(id, nullptr, facing);
        auto* effect = dynamic_cast<CGameAnimationTypeEffect*>(made);
        EXPECT_NE(effect, nullptr) << std::hex << id;
        if (effect == nullptr) delete made;
        return std::unique_ptr<CGameAnimationTypeEffect>(effect);
    }
};

} // namespace

// Ids below 0x1000 are effects; the others keep the animation they had.
TEST_F(EffectAnimation, TheFactoryMakesEffectsForTheIdsBelow0x1000) {
    for (uint16_t id : {0x0000, 0x0100, 0x0520, 0x0FFF}) {
        std::unique_ptr<CGameAnimationType> made(CGameAnimationType::SetAnimationType(id, nullptr, 0));
        EXPECT_NE(dynamic_cast<CGameAnimationTypeEffect*>(made.get()), nullptr) << std::hex << id;
    }
    std::unique_ptr<CGameAnimationType> creature(CGameAnimationType::SetAnimationType(0x1000, nullptr, 0));
    EXPECT_EQ(dynamic_cast<CGameAnimationTypeEffect*>(creature.get()), nullptr);
}

// Flames (group 0x000) have nine facings a cycle group and draw the others mirrored; grease
// turns only its mirroring. Whatever sequence the owner asks for, the cycle stays.
TEST_F(EffectAnimation, OnlyTheIdsWithFacingsTurnTheirCycle) {
    ServeCycles("SPFLAMES", std::vector<int>(18, 1));
    ServeCycles("GREASEH", {1, 1});
    std::unique_ptr<CGameAnimationTypeEffect> flames = Make(0x0001, 12);
    EXPECT_EQ(flames->m_vidCell.m_currentSequence, 4);
    EXPECT_TRUE(flames->IsMirroring());
    flames->ChangeDirection(3);
    EXPECT_EQ(flames->m_vidCell.m_currentSequence, 3);
    EXPECT_FALSE(flames->IsMirroring());
    flames->SetSequence(CGameAnimationType::SEQ_HEAD_TURN);
    EXPECT_EQ(flames->m_vidCell.m_currentSequence, 3);

    std::unique_ptr<CGameAnimationTypeEffect> grease = Make(0x0700, 12);
    EXPECT_EQ(grease->m_vidCell.m_currentSequence, 0);
    EXPECT_TRUE(grease->IsMirroring());
}

// The frame's rectangle at (100, 200) for the reference (50, 40), 60 x 50: mirrored it lies
// right of the point.
TEST_F(EffectAnimation, TheBoundsOfAFrameFollowItsMirroring) {
    std::unique_ptr<CGameAnimationTypeEffect> grease = Make(0x0700, 0);
    CRect bounds;
    grease->CalculateGCBoundsRect(bounds, CPoint(100, 200), CPoint(50, 40), 0, 60, 50);
    EXPECT_EQ(bounds, CRect(50, 160, 110, 210));
    grease->ChangeDirection(12);
    grease->CalculateGCBoundsRect(bounds, CPoint(100, 200), CPoint(50, 40), 0, 60, 50);
    EXPECT_EQ(bounds, CRect(90, 160, 150, 210));
}

// An ice storm's piece (0x0610) plays cycle 0, falls in cycle 1 from 200 by 20 a tick for nine
// ticks, lands in cycle 2 on the tenth and stops being drawn at the end of it.
TEST_F(EffectAnimation, AFallingPieceDropsNineTicksThenLandsAndVanishes) {
    ServeCycles("SPIceStm", {2, 12, 2});
    std::unique_ptr<CGameAnimationTypeEffect> piece = Make(0x0610, 0);
    EXPECT_EQ(piece->m_currentHeight, 200);
    piece->SetRender(1);
    piece->IncrementFrame();
    EXPECT_EQ(piece->m_currentBamSequence, 0);
    piece->IncrementFrame();
    ASSERT_EQ(piece->m_currentBamSequence, 1);
    for (int tick = 1; tick <= 9; ++tick) {
        piece->IncrementFrame();
        ASSERT_EQ(piece->m_currentHeight, 200 - 20 * tick) << tick;
        ASSERT_EQ(piece->m_currentBamSequence, 1) << tick;
    }
    piece->IncrementFrame();
    EXPECT_EQ(piece->m_currentHeight, 0);
    EXPECT_EQ(piece->m_currentBamSequence, 2);
    EXPECT_EQ(piece->m_bRender, 1);
    piece->IncrementFrame();
    piece->IncrementFrame();
    EXPECT_EQ(piece->m_bRender, 0);
}
