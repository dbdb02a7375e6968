// The outline colour of a creature: its side and selection, the personal colour of the colour
// circles, the brightness correction, morale, talking, the time-stop grey and the sepia tone;
// and the outline tone a frame is drawn with.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "WorldTest.h"
#include "animation/objanimation.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "video/QuVidPal.h"
#include "video/draw.h"

namespace {

class HighlightColour : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        m_creature = Make<CGameSprite>(CPoint(400, 300));
    }
    CGameSprite& Party(bool selected) {
        m_creature->m_liveTypeAI.m_enemyAlly = 2;
        m_creature->m_bSelected = selected ? 1 : 0;
        return *m_creature;
    }
    void Enemy() { m_creature->m_liveTypeAI.m_enemyAlly = 255; }
    uint32_t Colour() { return CGameAnimationType::HighlightColor(m_creature); }
    // The colour index whose range colour is pure red.
    static uint8_t PureRed() {
        const auto& colours = CVidPalette::RANGE_COLORS;
        const auto found = std::find(colours.begin(), colours.end(), 0x000000FFu);
        EXPECT_NE(found, colours.end());
        return static_cast<uint8_t>(found - colours.begin());
    }
    CGameSprite* m_creature = nullptr;
};

} // namespace

TEST_F(HighlightColour, PartyMembersAreGreenOrTheirPersonalColour) {
    Party(true);
    EXPECT_EQ(Colour(), 0xFF00FA00u);
    m_game->m_options.m_bColorCircles = 1;
    m_creature->m_baseStats.m_colors[CCreatureFileHeader::COLOR_MAIN_CLOTH] = PureRed();
    // (7 x 255 + 765) / 10 = 255 and 765 / 10 = 76.
    EXPECT_EQ(Colour(), 0xFF4C4CFFu);
    // Unselected the colour is darkened to four fifths.
    Party(false);
    EXPECT_EQ(Colour(), 0xFF0000CCu);
    // In combat with the combat interface the circles give way to the plain greens.
    m_game->m_options.m_nCombatUI = 2;
    m_area->m_combatCounter = 5;
    EXPECT_EQ(Colour(), 0xFF008000u);
}

TEST_F(HighlightColour, TheUnselectedGreenDimsWithTheBrightnessCorrection) {
    const struct {
        uint32_t correction;
        uint32_t colour;
    } cases[] = {{0, 0xFF008000}, {10, 0xFF003A00}, {18, 0xFF000200}, {19, 0xFF000000}, {40, 0xFF000000}};
    Party(false);
    for (const auto& c : cases) {
        m_game->m_options.m_nBrightnessCorrection = c.correction;
        EXPECT_EQ(Colour(), c.colour) << c.correction;
    }
}

TEST_F(HighlightColour, SidesAndMoraleChooseTheColour) {
    const struct {
        uint8_t side;
        uint32_t colour;
    } cases[] = {
        {29, 0xFFFFFF40u},  {28, 0xFF2000FFu},  {100, 0xFFFFFF40u}, {200, 0xFF2000FFu},
        {201, 0xFF008000u}, {202, 0xFFFFFF40u}, {253, 0xFFC66473u}, {255, 0xFF2000FFu},
    };
    for (const auto& c : cases) {
        m_creature->m_liveTypeAI.m_enemyAlly = c.side;
        EXPECT_EQ(Colour(), c.colour) << int(c.side);
    }
    // A panicking enemy shows its fear; berserk counts only while the rage is active.
    Enemy();
    m_creature->m_derivedStats.m_statBlock.m_generalState = CGameSprite::STATE_PANIC;
    EXPECT_EQ(Colour(), 0xFF00FFFFu);
    m_creature->m_derivedStats.m_statBlock.m_generalState = CGameSprite::STATE_BERSERK;
    EXPECT_EQ(Colour(), 0xFF2000FFu);
    m_creature->m_bMoraleBerserk = 1;
    EXPECT_EQ(Colour(), 0xFF00FFFFu);
    // An unselectable party member is out of the player's control unless its flag keeps it.
    m_creature->m_derivedStats.m_statBlock.m_generalState = 0;
    Party(false);
    m_creature->m_nUnselectableCountdown = 10;
    EXPECT_EQ(Colour(), 0xFFC66473u);
    m_creature->m_unselectableFlags = 0x4;
    EXPECT_EQ(Colour(), 0xFF008000u);
}

TEST_F(HighlightColour, TalkingIsWhiteAndStoppedTimeGreysAllButTheCaster) {
    Enemy();
    m_creature->m_nTalkingCounter = 3;
    EXPECT_EQ(Colour(), 0xFFFFFFFFu);
    m_game->m_nTimeStop = 10;
    EXPECT_EQ(Colour(), 0xFFBFBFBFu);
    m_game->m_timeStopCasterId = m_creature->m_id;
    EXPECT_EQ(Colour(), 0xFFFFFFFFu);
    m_game->m_timeStopCasterId = -1;
    m_creature->m_derivedStats.m_statBlock.m_immuneToTimeStop = 1;
    EXPECT_EQ(Colour(), 0xFFFFFFFFu);
    m_creature->m_derivedStats.m_statBlock.m_immuneToTimeStop = 0;
    // Sepia: red v + 21, green v, blue v - 32 of the grey v; the enemy red 0x2000FF gives v 71.
    m_game->m_nTimeStop = 0;
    m_game->m_nSepiaToneCounter = 1;
    m_creature->m_nTalkingCounter = 0;
    EXPECT_EQ(Colour(), 0xFF27475Cu);
}

TEST_F(HighlightColour, OutlinesTakeTheSpriteToneOrTheSecondTone) {
    CGameAnimationType animation;
    Enemy();
    int tone = -1;
    uint32_t colour = 1;
    animation.m_bSpriteOutline = 0;
    animation.OutlineFor(0, m_creature, tone, colour);
    EXPECT_EQ(tone, TONE_NONE);
    animation.m_bSpriteOutline = 1;
    animation.OutlineFor(0, m_creature, tone, colour);
    EXPECT_EQ(tone, TONE_SPRITE);
    EXPECT_EQ(colour, 0xFF2000FFu);
    animation.OutlineFor(CGameAnimationType::RENDER_OUTLINE_SECOND_TONE, m_creature, tone, colour);
    EXPECT_EQ(tone, TONE_SELECT);
}
