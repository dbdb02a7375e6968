// Effect animations: which ids the factory makes them for, the facings of the ids that have
// them, the rectangle a frame covers, and the falling effects' cycles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnimationTestIds.h"
#include "ImageWriters.h"
#include "RecordingView.h"
#include "WorldTest.h"
#include "animation/objanimation.h"
#include "animation/objanimationeffect.h"

namespace {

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

// Every sequence asked for is answered with the ready sequence; the effect is never seen by
// infravision, has no death sound and sheds no chunks.
TEST_F(EffectAnimation, TheEffectAnswersAsAnObjectNotACreature) {
    ServeCycles("SPFLAMES", std::vector<int>(18, 1));
    std::unique_ptr<CGameAnimationTypeEffect> flames = Make(0x0001, 2);
    for (int16_t sequence : {0, 5, 7, 10, 16, 99})
        EXPECT_EQ(flames->SetSequence(sequence), 7) << sequence;
    EXPECT_EQ(flames->m_vidCell.m_currentSequence, 2);
    EXPECT_FALSE(flames->DetectedByInfravision());
    EXPECT_EQ(flames->GetColorChunks(), CGameAnimationType::NO_CHUNKS);
    char buffer[CGameAnimationType::SOUND_NAME_SIZE] = {};
    EXPECT_STREQ(flames->GetSndDeath(buffer), "");
    CString name;
    flames->GetAnimationResRef(name, 32);
    EXPECT_EQ(std::string(name), "SPFLAMES");
}

// A storm without a description steps to its next cycle at each end and stays in the last; a
// storm of bit 0 clear stops at the end of its cycle and comes back from cycle 0 in time.
TEST_F(EffectAnimation, StormsMoveOnOrStopAtTheEndOfACycle) {
    ServeCycles("ISTORMA", {2, 2, 2});
    std::unique_ptr<CGameAnimationTypeEffect> moving = Make(0x0F01, 0);
    std::vector<int> cycles;
    for (int tick = 0; tick < 10; ++tick) {
        moving->IncrementFrame();
        cycles.push_back(moving->m_currentBamSequence);
    }
    EXPECT_EQ(cycles, (std::vector<int>{0, 1, 1, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(moving->m_bRender, 1);

    std::unique_ptr<CGameAnimationTypeEffect> stopping = Make(0x0F00, 0);
    stopping->IncrementFrame();
    stopping->IncrementFrame();
    EXPECT_EQ(stopping->m_bRender, 0);
    int ticks = 0;
    while (stopping->m_bRender == 0 && ticks < 5000) {
        stopping->IncrementFrame();
        ++ticks;
    }
    // A chance of 1093 in 32768 a tick: some ticks pass, and it comes back from the start.
    EXPECT_GT(ticks, 0);
    EXPECT_LT(ticks, 5000);
    EXPECT_EQ(stopping->m_currentBamSequence, 0);
    EXPECT_EQ(stopping->m_vidCell.m_currentFrame, 0);
}

// The description's [effect] keys replace the built-in row: the picture, a shadow drawn under
// it, translucency, the fall and a replacement palette that is used; the writer gives the text
// back.
TEST_F(EffectAnimation, ADescribedEffectIsReadAndWrittenBack) {
    ServeCycles("MYCLOUD", {3, 3});
    ServeCycles("MYSHADE", {3});
    static const std::string text =
        "[general]\nanimation_type=0000\n[effect]\nresref=MYCLOUD\nshadow=MYSHADE\ntranslucent=1\n"
        "delta_z=7\nnew_palette=MYPAL\n";
    Serve("0700", INI_TYPE, text);
    std::unique_ptr<CGameAnimationTypeEffect> cloud = Make(0x0700, 0);
    EXPECT_EQ(cloud->m_vidCell.GetResRef(), CResRef("MYCLOUD"));
    EXPECT_EQ(cloud->m_currentVidCellShadow, &cloud->m_vidCellShadow);
    EXPECT_EQ(cloud->m_bTranslucent, 1);
    EXPECT_EQ(cloud->m_deltaZ, 7);
    EXPECT_EQ(cloud->m_bNewPalette, 1);
    uint8_t* written = nullptr;
    uint32_t length = 0;
    cloud->Marshal(&written, &length);
    const std::string marshalled(reinterpret_cast<const char*>(written), length);
    free(written);
    const std::string tail = "\n[effect]\nresref=MYCLOUD\nshadow=MYSHADE\npalletized=1\ntranslucent=1\n"
                             "random_render=0\ndelta_z=7\nalt_palette=\n";
    ASSERT_GE(marshalled.size(), tail.size());
    EXPECT_EQ(marshalled.substr(marshalled.size() - tail.size()), tail);
    EXPECT_EQ(marshalled.rfind("[general]", 0), 0u);
}

// Translucent effects are drawn at 128 + t x 128 / 255; the shadow first, opaque, under the
// picture raised by its height.
TEST_F(EffectAnimation, TranslucentEffectsAndTheirShadows) {
    ServeCycles("SPSMPUFF", {2, 2});
    std::unique_ptr<CGameAnimationTypeEffect> puff = Make(0x0300, 0);
    CRecordingView view;
    for (const auto& [transparency, level] : std::vector<std::pair<uint8_t, int>>{{0, 128}, {128, 192}, {255, 256}}) {
        view.m_calls.clear();
        puff->Render(&view, nullptr, CRect(0, 0, 4, 4), CPoint(50, 50), CPoint(2, 2), 0, 0xFFFFFF, CRect(), 0, 0, 0,
                     transparency, nullptr);
        ASSERT_EQ(view.Calls("FXRender").size(), 1u);
        EXPECT_EQ(view.Calls("FXRender")[0].level, level) << int(transparency);
        EXPECT_EQ(view.Calls("FXPrep")[0].flags, 0x80u | 0x2u);
    }
    ServeCycles("SPBLOOD", {2, 2});
    ServeCycles("SPSHADOW", {2});
    std::unique_ptr<CGameAnimationTypeEffect> blood = Make(0x0210, 0);
    view.m_calls.clear();
    blood->Render(&view, nullptr, CRect(0, 0, 4, 4), CPoint(50, 50), CPoint(2, 2), 0, 0xFFFFFF, CRect(), 0, 0, -6, 0,
                  nullptr);
    const std::vector<CRecordingView::CCall> renders = view.Calls("FXRender");
    ASSERT_EQ(renders.size(), 2u);
    EXPECT_EQ(renders[0].cell, &blood->m_vidCellShadow);
    EXPECT_EQ(renders[0].point, CPoint(2, 8));
    EXPECT_EQ(renders[1].cell, &blood->m_vidCell);
    EXPECT_EQ(blood->m_vidCell.m_currentSequence, 1);
    EXPECT_EQ(view.Calls("FXPrep")[0].flags, 0x80u | 0x4u);
}

namespace {
std::vector<int32_t> g_draws;
size_t g_drawn = 0;
int32_t ScriptedDraw() { return g_drawn < g_draws.size() ? g_draws[g_drawn++] : 32767; }
} // namespace

// The 0x0520 puff starts hidden on half of the draws (bit 0x4000) and, hidden, shows again only
// on a draw of 65 or less: 66 chances in 32768 a tick.
TEST_F(EffectAnimation, ThePuffHidesByHalfAndComesBackRarely) {
    ServeCycles("SPHORPUF", {4, 4});
    CGameAnimationTypeEffect::RANDOM = ScriptedDraw;
    struct CCase {
        int32_t frameDraw, hideDraw;
        uint8_t shown;
    };
    for (const CCase& c : {CCase{0, 0x4000, 0}, CCase{0, 0x3FFF, 1}, CCase{0, 0x7FFF, 0}}) {
        g_draws = {c.frameDraw, c.hideDraw};
        g_drawn = 0;
        std::unique_ptr<CGameAnimationTypeEffect> puff = Make(0x0520);
        EXPECT_EQ(puff->m_bRender, c.shown) << std::hex << c.hideDraw;
    }
    g_draws = {0, 0x4000};
    g_drawn = 0;
    std::unique_ptr<CGameAnimationTypeEffect> puff = Make(0x0520);
    ASSERT_EQ(puff->m_bRender, 0);
    for (int32_t draw : {32767, 66, 1000, 66}) {
        g_draws = {draw};
        g_drawn = 0;
        puff->IncrementFrame();
        EXPECT_EQ(puff->m_bRender, 0) << "a draw of " << draw << " keeps it hidden";
    }
    g_draws = {65};
    g_drawn = 0;
    puff->IncrementFrame();
    EXPECT_EQ(puff->m_bRender, 1) << "a draw of 65 shows it again";
    CGameAnimationTypeEffect::RANDOM = nullptr;
}
