// The burrowing monster: buried and above ground as the sequences set them, the ellipse and pace
// of each state, the sets and groups of every sequence, facings from east files or mirroring, the
// description, colours of the monster cells alone, and the ground and monster drawn in two passes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnimationTestIds.h"
#include "ImageWriters.h"
#include "RecordingView.h"
#include "WorldTest.h"
#include "animation/objanimation.h"
#include "animation/objanimationankheg.h"

namespace {

using A = CGameAnimationTypeMonsterAnkheg;

class Ankheg : public CWorldTest {
  protected:
    void TearDown() override {
        A::RANDOM = &rand;
        CWorldTest::TearDown();
    }
    static inline int s_random = 0;
    static int Scripted() { return s_random; }
    static void UseRandom(int value) {
        s_random = value;
        A::RANDOM = &Scripted;
    }
    void ServeFile(const std::string& name, uint16_t w = 10, uint16_t h = 20, int16_t cx = 5, int16_t cy = 18) {
        CBamWriter bam;
        CBamFrame frame;
        frame.width = w;
        frame.height = h;
        frame.centerX = cx;
        frame.centerY = cy;
        frame.pixels = std::vector<uint8_t>(static_cast<size_t>(w) * h, 2);
        const uint16_t at = bam.AddFrame(frame);
        for (int cycle = 0; cycle < 40; ++cycle)
            bam.AddCycle(std::vector<uint16_t>(4, at));
        CPaletteColours palette(256, 0x000000);
        palette[2] = 0x0000FF;
        bam.SetPalette(palette);
        m_files.push_back(bam.Build());
        Serve(name.c_str(), BAM_TYPE,
              std::string_view(reinterpret_cast<const char*>(m_files.back().data()), m_files.back().size()));
    }
    void ServeSets(const std::string& prefix) {
        for (const char* code : {"G1", "G2", "G3", "DG1", "DG2", "DG3"})
            for (const char* end : {"", "E"})
                ServeFile(prefix + code + end);
    }
    void Describe(uint16_t id, const std::string& text) {
        m_texts.push_back(std::make_unique<std::string>(text));
        Serve(CGameAnimationType::DescriptionName(id), INI_TYPE, *m_texts.back());
    }
    static std::unique_ptr<A> Make(uint16_t id, uint16_t facing = 0) {
        CGameAnimationType* made = CGameAnimationType::SetAnimationType(id, nullptr, facing);
        auto* monster = dynamic_cast<A*>(made);
        EXPECT_NE(monster, nullptr) << std::hex << id;
        if (monster == nullptr) delete made;
        return std::unique_ptr<A>(monster);
    }
    static std::string File(const CVidCell* cell) {
        return cell != nullptr ? static_cast<const char*>(cell->GetResRef().GetResRefStr()) : "";
    }
    std::vector<CImageBytes> m_files;
    std::vector<std::unique_ptr<std::string>> m_texts;
};

} // namespace

TEST_F(Ankheg, ItLiesBuriedUntilItEmergesAndHidesAtOnce) {
    ServeSets("MAKH");
    std::unique_ptr<A> a = Make(0x3000, 10);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(File(a->m_currentVidCell), "MAKHG1E");
    EXPECT_EQ(File(a->m_currentGroundVidCell), "MAKHDG1E");
    EXPECT_EQ(a->m_currentVidCell->m_currentSequence, 29);
    EXPECT_EQ(a->m_currentGroundVidCell->m_currentSequence, 29);
    EXPECT_EQ(std::string(a->m_soundRef.GetResRefStr()), "MAKH");
    EXPECT_STREQ(a->m_sndDeath, "FAL_03B");
    EXPECT_EQ(a->m_personalSpace, 5);
    EXPECT_FALSE(a->IsFalseColor());
    // Buried: no ellipse, its own pace.
    EXPECT_EQ(a->GetAboveGround(), 0);
    EXPECT_EQ(a->GetEllipseRect(), CRect(0, 0, 0, 0));
    EXPECT_EQ(a->GetMoveScale(), 6);
    EXPECT_EQ(a->GetMoveScaleDefault(), 6);
    EXPECT_EQ(a->SetSequence(SEQ_DAMAGE), SEQ_READY);
    EXPECT_EQ(a->SetSequence(SEQ_ATTACK_SLASH), SEQ_READY) << "buried, it cannot strike";
    EXPECT_EQ(a->SetSequence(SEQ_HEAD_TURN), SEQ_HEAD_TURN);
    EXPECT_EQ(File(a->m_currentVidCell), "MAKHG2E");
    // Emerging: set 2 group 1, above ground at once, standing still with its ellipse.
    EXPECT_EQ(a->SetSequence(SEQ_EMERGE), SEQ_EMERGE);
    EXPECT_EQ(a->GetAboveGround(), 1);
    EXPECT_EQ(File(a->m_currentGroundVidCell), "MAKHDG2E");
    EXPECT_EQ(a->m_currentVidCell->m_currentSequence, 8 + 5);
    EXPECT_EQ(a->GetMoveScale(), 0);
    EXPECT_EQ(a->GetMoveScaleDefault(), 0);
    EXPECT_NE(a->GetEllipseRect(), CRect(0, 0, 0, 0));
    EXPECT_EQ(a->GetEllipseRect(), a->m_rEllipse);
    // Above ground: the swings of set 3, answered as attacks; SEQ_ATTACK keeps them from frame 0.
    EXPECT_EQ(a->SetSequence(SEQ_ATTACK_BACKSLASH), SEQ_ATTACK);
    EXPECT_EQ(File(a->m_currentVidCell), "MAKHG3E");
    EXPECT_EQ(a->m_currentBamSequence, A::SEQ_ATTACK2_BAM);
    a->IncrementFrame();
    EXPECT_EQ(a->m_currentGroundVidCell->m_currentFrame, 1) << "the ground steps with the monster";
    EXPECT_EQ(a->SetSequence(SEQ_ATTACK), SEQ_ATTACK);
    EXPECT_EQ(File(a->m_currentVidCell), "MAKHG3E");
    EXPECT_EQ(a->m_currentBamSequence, A::SEQ_ATTACK2_BAM);
    EXPECT_EQ(a->m_currentVidCell->m_currentFrame, 0);
    const struct {
        int16_t sequence;
        const char* file;
        uint16_t group;
    } above[] = {{SEQ_SHOOT, "MAKHG3E", 0}, {SEQ_CAST, "MAKHG3E", 1}, {SEQ_TWITCH, "MAKHG1E", 2},
                 {SEQ_DIE, "MAKHG1E", 1},   {SEQ_WALK, "MAKHG1E", 3}, {17, "MAKHG1E", 3}};
    for (const auto& s : above) {
        EXPECT_EQ(a->SetSequence(s.sequence), s.sequence);
        EXPECT_EQ(File(a->m_currentVidCell), s.file) << s.sequence;
        EXPECT_EQ(a->m_currentBamSequence, s.group) << s.sequence;
    }
    // A ready pose entered anew starts at a random frame, again at 0.
    a->SetSequence(SEQ_DIE);
    UseRandom(0x4000);
    a->SetSequence(SEQ_READY);
    EXPECT_EQ(a->m_currentVidCell->m_currentFrame, 2);
    EXPECT_EQ(a->m_currentGroundVidCell->m_currentFrame, 2);
    a->SetSequence(SEQ_READY);
    EXPECT_EQ(a->m_currentVidCell->m_currentFrame, 0);
    // The awakening steps back from the first frame; a second step wraps into the cycle.
    a->SetSequence(SEQ_AWAKE);
    EXPECT_EQ(a->m_currentVidCell->m_currentFrame, -1);
    a->DecrementFrame();
    EXPECT_EQ(a->m_currentGroundVidCell->m_currentFrame, 2);
    // Hiding buries it at once, not at the end of the cycle.
    EXPECT_EQ(a->SetSequence(SEQ_HIDE), SEQ_HIDE);
    EXPECT_EQ(a->GetAboveGround(), 0);
    EXPECT_EQ(a->m_currentBamSequence, A::SEQ_HIDE_BAM);
    EXPECT_EQ(a->GetMoveScale(), 6);
    EXPECT_EQ(a->SetSequence(SEQ_WALK), SEQ_WALK);
    EXPECT_EQ(File(a->m_currentVidCell), "MAKHG1E");
    EXPECT_EQ(a->m_currentBamSequence, A::SEQ_MOVE_BAM);
}

TEST_F(Ankheg, AMirroredDescriptionDrawsTheWestFilesAndWritesOnlyItsPrefix) {
    ServeSets("BEET");
    Describe(0x3010, "[general]\n[monster_ankheg]\nRESREF=BEET\nmirror=1\nextend_direction=8\nmirrors=0\n");
    std::unique_ptr<A> a = Make(0x3010, 12);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_bMirror, 1);
    EXPECT_EQ(File(&a->m_g1VidCellExtend), "") << "no east files under mirroring";
    EXPECT_EQ(File(a->m_currentVidCell), "BEETG1");
    EXPECT_EQ(a->m_currentVidCell->m_currentSequence, 9 * 3 + 4);
    EXPECT_TRUE(a->IsMirroring());
    a->ChangeDirection(8);
    EXPECT_FALSE(a->IsMirroring());
    EXPECT_EQ(a->m_currentGroundVidCell->m_currentSequence, 9 * 3 + 8);
    uint8_t* text = nullptr;
    uint32_t length = 0;
    a->Marshal(&text, &length);
    const std::string written(reinterpret_cast<const char*>(text), length);
    free(text);
    const std::string section = "\n[monster_ankheg]\nresref=BEET\n";
    ASSERT_GE(written.size(), section.size());
    EXPECT_EQ(written.substr(written.size() - section.size()), section);
    // Another id without a description keeps the empty prefix.
    std::unique_ptr<A> bare = Make(0x3100);
    EXPECT_EQ(std::string(bare->m_resRef), "");
}

TEST_F(Ankheg, TheGroundIsDrawnFirstInAPassOfItsOwn) {
    ServeSets("MAKH");
    ServeFile("MAKHDG1", 30, 8, 15, 4); // the mound wider and lower than the body
    std::unique_ptr<A> a = Make(0x3000, 0);
    ASSERT_NE(a, nullptr);
    CRect rect;
    CPoint reference;
    a->CalculateFxRect(rect, reference, 0);
    EXPECT_EQ(reference, CPoint(15 + 1, 18 + 1));
    // The mound reaches 4 pixels below the body's feet: 18 - 4 + 8 = 22 down, 30 across.
    EXPECT_EQ(rect, CRect(0, 0, 30 + 2, 22 + 2));
    // A colour effect reaches the monster cells only; the draw tints both drawn cells.
    a->SetColorEffect(0, 0, 0x0000FF, 0);
    EXPECT_EQ(a->m_g2VidCellExtend.GetTintColor(), 0x0000FFu);
    EXPECT_EQ(a->m_dg1VidCellBase.GetTintColor(), 0xFFFFFFu);
    CRecordingView view;
    a->Render(&view, nullptr, CRect(), CPoint(100, 200), CPoint(), 0, 0x808080, CRect(), 0, 0, 0, 0, nullptr);
    const std::vector<CRecordingView::CCall> renders = view.Calls("FXRender");
    ASSERT_EQ(renders.size(), 2u);
    EXPECT_EQ(File(renders[0].cell), "MAKHDG1");
    EXPECT_EQ(File(renders[1].cell), "MAKHG1");
    EXPECT_EQ(renders[0].tint, 0x808080u);
    EXPECT_EQ(renders[1].tint, 0x808080u);
    EXPECT_EQ(view.Calls("FXPrep").size(), 2u);
    EXPECT_EQ(view.Calls("FXPrep").at(0).reference, CPoint(16, 5)) << "each pass its own reference";
    EXPECT_EQ(view.Calls("FXPrep").at(0).flags, 0x4u | 0x1u);
    // Translucent: copied from the back; a failed first lock still draws the monster.
    view.m_calls.clear();
    view.m_lockSucceeds = false;
    a->Render(&view, nullptr, CRect(), CPoint(100, 200), CPoint(), 0, 0x808080, CRect(), 0, 0, 0, 50, nullptr);
    EXPECT_EQ(view.Calls("FXLock").size(), 2u);
    EXPECT_EQ(view.Calls("FXPrep").at(0).flags, 0x4u | 0x80u | 0x2u);
    // Clearing gives the monster cells their own colours back.
    a->ClearColorEffectsAll();
    EXPECT_EQ(a->m_g1VidCellBase.GetTintColor(), 0xFFFFFFu);
    a->SetColorEffect(1, 16, 0x0000FF, 10);
    EXPECT_EQ(a->m_g1VidCellBase.m_sPaletteAffects.suppressTints, 0u) << "range 16 is ignored";
    a->SetColorEffect(1, 3, 0x0000FF, 10);
    EXPECT_NE(a->m_g1VidCellBase.m_sPaletteAffects.suppressTints & 1u, 0u);
    EXPECT_EQ(a->m_dg1VidCellBase.m_sPaletteAffects.suppressTints, 0u);
}
