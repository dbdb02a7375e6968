#include "TestTree.h"
#include "TlkWriter.h"
#include "WorldTest.h"
#include "net/cmessagetext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t ENGINE_STRINGS = 0xF00000;

class PartyFeedback : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        CTlkWriter tlk;
        tlk.AddText("");
        m_sword = tlk.AddText("Long Sword");
        std::vector<unsigned int> engine(0x100, 0);
        engine[0x93] = tlk.AddText("Gold lost");
        engine[0x79] = tlk.AddText("Reputation gained");
        engine[0x78] = tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS, "Gained <ITEM>");
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        m_app->m_cTlkTable.LoadEngineStrings(ENGINE_STRINGS, static_cast<unsigned int>(engine.size()), engine.data());
        m_game->m_options.m_nEffectTextLevel = 0x10;
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (CMessageDisplayText* line : Queued<CMessageDisplayText>())
            lines.emplace_back(static_cast<const char*>(line->m_text));
        return lines;
    }
    CTestTree m_tree;
    uint32_t m_sword = 0;
};

TEST_F(PartyFeedback, AmountsShowTheirTextAndMagnitude) {
    m_game->FeedBack(CVanGame::FEEDBACK_GOLD, static_cast<uint32_t>(-250));
    m_game->FeedBack(CVanGame::FEEDBACK_GOLD, 0);
    m_game->FeedBack(CVanGame::FEEDBACK_REPUTATION, 2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Gold lost: 250", "Reputation gained:2"}));
    for (CMessageDisplayText* line : Queued<CMessageDisplayText>())
        EXPECT_EQ(line->m_alwaysShow, 1);
}

TEST_F(PartyFeedback, ItemsAreNamedThroughTheItemToken) {
    m_game->FeedBack(CVanGame::FEEDBACK_ITEMGAINED, m_sword);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Gained Long Sword"});
}

TEST_F(PartyFeedback, WithoutTheOptionNothingShowsButTheRequestIsKept) {
    m_game->m_options.m_nEffectTextLevel = 0;
    m_game->FeedBack(CVanGame::FEEDBACK_GOLD, 5);
    EXPECT_TRUE(Lines().empty());
    ASSERT_EQ(m_game->m_feedback.GetCount(), 1);
    EXPECT_EQ(m_game->m_feedback.GetHead().m_code, CVanGame::FEEDBACK_GOLD);
}

} // namespace
