/*
 * Checks where the actions that start a visual effect play it and what they tell the other
 * machines. SetUp serves an effect, adds a second area beside the visible one and opens a session
 * as host, so starting an effect also sends a message. Each test then compares two views:
 * EffectsIn counts the effects present in an area on this machine, and Told decodes the messages
 * sent. The two can name different areas, and that is what the tests pin down.
 */
#include "ActionTest.h"
#include "VisualEffectWriter.h"
#include "fx/cvisualeffect.h"
#include "net/cmessagevef.h"
#include "object/cgameaigame.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class VisualEffectActions : public CActionTest {
  protected:
    void SetUp() override {
        CActionTest::SetUp();
        CVvcFile loop;
        loop.bam = "SPARK";
        loop.sequenceFlags = 0x1;
        const std::vector<unsigned char> bytes = WriteVvc(loop);
        Serve("GLOW", CVisualEffect::TYPE_VVC,
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        m_other = new CGameArea(1);
        m_other->m_resRef = "AR0200";
        m_other->m_bAreaLoaded = 1;
        m_game->m_gameAreas[1] = m_other;
        OpenSession(true);
    }
    static int EffectsIn(CGameArea* area) {
        // The lists are sorted before the front list is walked, so an effect added by the action
        // just run is counted.
        area->SortLists();
        int count = 0;
        for (POSITION pos = area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;) {
            CGameObject* object = nullptr;
            // The list holds ids, not pointers: each is looked up first, and the cast then leaves
            // out creatures and other objects.
            if (CGameObjectArray::GetShare(area->m_lVertSortFront.GetNext(pos), &object) == CGameObjectArray::SUCCESS &&
                dynamic_cast<CVisualEffect*>(object) != nullptr)
                ++count;
        }
        return count;
    }
    // The start messages sent to the other machines, read back.
    std::vector<std::unique_ptr<CMessageStartVEF>> Told() const {
        std::vector<std::unique_ptr<CMessageStartVEF>> told;
        for (const CSentMessage& out : SentMessages()) {
            // A message has three leading bytes, the third being the subtype, and its body starts
            // at index 3; anything without a body is passed over.
            if (out.m_data.size() <= 3 || out.m_data[2] != CMessageStartVEF::MSG_SUBTYPE) continue;
            // The arguments are placeholders that UnmarshalMessage overwrites with what was sent.
            auto message = std::make_unique<CMessageStartVEF>(CResRef(), "", CPoint(), CPoint(), 0, -1, -1);
            EXPECT_TRUE(
                message->UnmarshalMessage(out.m_data.data() + 3, static_cast<uint32_t>(out.m_data.size() - 3), 0));
            told.push_back(std::move(message));
        }
        return told;
    }
    static CAIAction Effect(int16_t id, int32_t target, const CPoint& point) {
        CAIAction action = Action(id, target);
        action.m_string1 = "GLOW";
        action.m_point = point;
        return action;
    }
    CGameArea* m_other = nullptr;
};

TEST_F(VisualEffectActions, TheGamesScriptObjectPlaysInTheVisibleArea) {
    CGameAIGame* game = Make<CGameAIGame>();
    // The script object is deliberately put in the other area, so the results below show that its
    // own area is disregarded for both the effect and the message.
    game->AddToArea(m_other, CPoint(0, 0), 0, CGameObject::LIST_BACK);
    ASSERT_EQ(Execute(game, Effect(272, -1, CPoint(40, 50))), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(EffectsIn(m_area), 1);
    EXPECT_EQ(EffectsIn(m_other), 0);
    ASSERT_EQ(Told().size(), 1u);
    EXPECT_EQ(Told()[0]->m_area, CString("AR0100"));
    EXPECT_EQ(Told()[0]->m_position, CPoint(40, 50));
    EXPECT_EQ(Told()[0]->m_height, 32);
}

TEST_F(VisualEffectActions, AnObjectsEffectPlaysLocallyInTheVisibleAreaAndIsToldForTheIssuersArea) {
    CGameAIBase* issuer = Make<CGameAIBase>();
    issuer->AddToArea(m_other, CPoint(10, 10), 0, CGameObject::LIST_FRONT);
    CGameSprite* target = MakeCreature(CPoint(300, 200));
    // 273 takes the position from its target, which is why the point is left empty and (300, 200)
    // is expected.
    ASSERT_EQ(Execute(issuer, Effect(273, target->m_id, CPoint())), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(EffectsIn(m_area), 1);
    ASSERT_EQ(Told().size(), 1u);
    // The message names the issuer's area, AR0200, although the effect was counted in the visible
    // one.
    EXPECT_EQ(Told()[0]->m_area, CString("AR0200"));
    EXPECT_EQ(Told()[0]->m_position, CPoint(300, 200));
    EXPECT_EQ(Execute(issuer, Effect(273, -1, CPoint())), CGameAIBase::ACTION_ERROR);
}

TEST_F(VisualEffectActions, WithoutAnAreaNothingPlays) {
    CGameAIBase* nowhere = Make<CGameAIBase>();
    // 272 needs no target and a valid point is given, so the error comes from the issuer being in
    // no area.
    EXPECT_EQ(Execute(nowhere, Effect(272, -1, CPoint(40, 50))), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(EffectsIn(m_area), 0);
    EXPECT_TRUE(Told().empty());
}

} // namespace
