// Creature tooltips while the highlight is held: which creatures float theirs, and the last
// step of the area's update that asks for them.
#include "TestAnimation.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SpriteWorldTest.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

namespace {

// The view shows the area's top-left 320 x 240 pixels, every tile seen, the world screen shown
// with its highlight on and the pointer inside the view. Creatures are named by their kept name
// only and stand on the party's side, so that the tooltip is their name.
class CreatureTooltips : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        ExploreArea(true);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, 320, 240));
        m_area->m_cVantorix.SetViewPosition(0, 0, 1);
        m_app->m_cVideo.m_pCurrentVidMode = &m_mode;
        m_app->m_pActiveEngine = m_app->m_pEngineWorld;
        World().m_bHighlightEnabled = 1;
        m_area->m_ptMousePos = CPoint(100, 100);
    }
    void TearDown() override {
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
        m_app->m_pActiveEngine = nullptr;
        CSpriteWorldTest::TearDown();
    }
    CScreenWorld& World() { return *m_app->m_pEngineWorld; }
    CGameSprite* Named(const char* name, const CPoint& cell, uint8_t enemyAlly = PC) {
        CGameSprite* creature = Creature(cell, enemyAlly);
        creature->m_displayName = name;
        creature->m_baseStats.m_name = 0xFFFFFFFF;
        creature->m_baseStats.m_apparentName = 0xFFFFFFFF;
        creature->m_baseStats.m_hitPoints = 10;
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, 10);
        creature->m_nVisibleCountdown = 1000; // seen lately, for every update a test runs
        return creature;
    }
    std::vector<std::string> Floating() {
        std::vector<std::string> texts;
        for (const auto& text : World().m_lFloatingText)
            texts.emplace_back(static_cast<const char*>(text.m_text));
        std::sort(texts.begin(), texts.end());
        World().m_lFloatingText.clear();
        return texts;
    }

    CVidMode m_mode{64, 64, false, false};
};

using Texts = std::vector<std::string>;

} // namespace

TEST_F(CreatureTooltips, OnlyLivingSeenCreaturesInViewShowTheirs) {
    Named("Shown", CPoint(5, 5));
    Named("Beyond", CPoint(25, 5));                           // x 408: right of the view
    Named("Edge", CPoint(20, 5))->m_pos.x = 320;              // the view's right edge is out
    Named("Dead", CPoint(6, 5))->m_baseStats.m_hitPoints = 0; // no hit points left
    Named("Unseen", CPoint(7, 5))->m_nVisibleCountdown = 0;   // not seen lately
    Named("Shy", CPoint(8, 5))->m_baseStats.m_flags = CCreatureFileHeader::FLAG_NO_TOOLTIP;
    Named("Hidden", CPoint(9, 5), 255)->m_generalState = CGameSprite::STATE_INVISIBLE;
    Named("Friend", CPoint(10, 5))->m_generalState = CGameSprite::STATE_INVISIBLE; // the party's side
    // A tile the party does not see now, though explored.
    CGameSprite* fogged = Named("Fogged", CPoint(12, 15));
    m_area->m_visibility.m_pMap[fogged->m_pos.y / 32 * m_area->m_visibility.m_nWidth + fogged->m_pos.x / 32] = 0x8000;

    m_game->ShowCreatureTooltips(1);
    EXPECT_EQ(Floating(), (Texts{"Friend", "Shown"}));
}

TEST_F(CreatureTooltips, ABurrowerUnderTheGroundShowsItsOnlyInTheParty) {
    CGameSprite* burrower = Named("Burrower", CPoint(5, 5));
    burrower->m_animation->m_animationID = 0x3100;
    KitAnimation(burrower)->m_bAboveGround = 0;
    m_game->ShowCreatureTooltips(1);
    EXPECT_TRUE(Floating().empty());
    JoinParty(burrower);
    m_game->ShowCreatureTooltips(1);
    EXPECT_EQ(Floating(), Texts{"Burrower\n10/10"}) << "a party member shows its hit points";
    burrower->m_animation->m_animationID = 0x4000; // another family is never hidden
    m_game->m_nCharacters = 0;
    m_game->ShowCreatureTooltips(1);
    EXPECT_EQ(Floating(), Texts{"Burrower"});
}

// The update's last step: only with the highlight on, outside cut scenes and fades, and with the
// pointer inside the view (anywhere with the touch interface); it marks the world screen's
// tooltip state.
TEST_F(CreatureTooltips, TheUpdateShowsThemOnlyWhileTheHighlightIsHeldOverTheView) {
    Named("Shown", CPoint(5, 5));
    m_area->AIUpdate();
    EXPECT_EQ(Floating(), Texts{"Shown"});
    EXPECT_EQ(World().m_nToolTipState, CScreenWorld::TOOLTIP_STATE_CREATURES);

    const struct {
        const char* what;
        std::function<void()> change;
    } blockers[] = {
        {"highlight off", [this] { World().m_bHighlightEnabled = 0; }},
        {"another screen", [this] { m_app->m_pActiveEngine = nullptr; }},
        {"cut scene", [this] { m_game->m_bInCutSceneMode = 1; }},
        {"fading", [this] { m_mode.m_nFade = 10; }},
        {"pointer right of the view", [this] { m_area->m_ptMousePos = CPoint(320, 100); }},
        {"pointer above the view", [this] { m_area->m_ptMousePos = CPoint(100, -1); }},
    };
    for (const auto& blocker : blockers) {
        SCOPED_TRACE(blocker.what);
        World().m_bHighlightEnabled = 1;
        m_app->m_pActiveEngine = m_app->m_pEngineWorld;
        m_game->m_bInCutSceneMode = 0;
        m_mode.m_nFade = CVidMode::NUM_FADE_FRAMES;
        m_area->m_ptMousePos = CPoint(100, 100);
        World().m_nToolTipState = 0;
        blocker.change();
        m_area->AIUpdate();
        EXPECT_TRUE(Floating().empty());
        EXPECT_EQ(World().m_nToolTipState, 0);
    }

    // A touch interface has no pointer to be over the view.
    m_app->m_bTouchUI = 1;
    m_area->AIUpdate();
    EXPECT_EQ(Floating(), Texts{"Shown"});
    m_app->m_bTouchUI = 0;
}

// While the highlight shows every creature's label, setting a tooltip fills the pointer's text
// but no longer asks for the tooltip pointer; without the highlight it does.
TEST_F(CreatureTooltips, TheHighlightKeepsTheTooltipPointerAway) {
    CGameSprite* creature = Named("Shown", CPoint(5, 5));
    CVanCursor& cursor = *m_app->m_pObjectCursor;
    m_game->m_nCurrentCursor = CVanGame::CURSOR_POINTER;
    creature->SetCharacterToolTip();
    EXPECT_STREQ(cursor.m_cToolTip.m_sText, "Shown");
    EXPECT_EQ(m_game->m_nCurrentCursor, CVanGame::CURSOR_POINTER);

    World().m_bHighlightEnabled = 0;
    creature->SetCharacterToolTip();
    EXPECT_EQ(m_game->m_nCurrentCursor, CVanCursor::CURSOR_TOOLTIP);

    m_game->m_nCurrentCursor = CVanGame::CURSOR_POINTER;
    World().m_bHighlightEnabled = 1;
    m_app->m_pActiveEngine = nullptr;
    creature->SetCharacterToolTip();
    EXPECT_EQ(m_game->m_nCurrentCursor, CVanCursor::CURSOR_TOOLTIP) << "the highlight of a screen not shown";
}
