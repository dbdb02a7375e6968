// The health bar over a creature in a fight: when it shows, how many of its five segments are
// filled, its colours by side, and the bar drawn for real into a hidden window and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixedPipelineWindow.h"
#include "SpriteWorldTest.h"
#include "creature/cobjectmarker.h"
#include "creature/objcreature.h"

namespace {

// Side in pixels of both the area's view port and the window, so with the view at 0, 0 a world
// point and a frame pixel share the same coordinates.
constexpr int SIZE = 128;

class HealthBar : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        // Explored ground is one condition for the bar, so the whole area is opened first; the
        // first test later zeroes the map to see the bar go.
        ExploreArea(true);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, SIZE, SIZE));
        m_area->m_cVantorix.SetViewPosition(0, 0, 1);
        // The song counter at 10 counts as a fight while the second counter rests at 0, so each
        // can be tried alone.
        m_area->m_battleSongCounter = 10;
        m_area->m_combatCounter = 0;
        m_game->m_options.m_nCombatUI = 1;
        m_game->m_options.m_bUseCharacterHighlights = 1;
    }
    // A creature of that side at (72, 66) with hp of maximum hit points.
    CGameSprite* Fighter(uint8_t enemyAlly, int16_t hp, int32_t maximum) {
        // Cell (4, 5) has its centre at 4 * 16 + 8 = 72 and 5 * 12 + 6 = 66; the pixel positions
        // read back below are counted from there.
        CGameSprite* creature = Creature(CPoint(4, 5), enemyAlly);
        creature->m_baseStats.m_hitPoints = hp;
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, maximum);
        return creature;
    }
    // Only records who attacked last, by copying the attacker's type; no blow is struck and no hit
    // points change.
    static void AttackedBy(CGameSprite* creature, CGameSprite* attacker) {
        creature->m_lAttacker = *attacker->GetAIType();
    }
};

} // namespace

TEST(HealthBarSegments, AQuarterOfTheHitPointsFillsOneSegmentMore) {
    // The count is the whole quarters plus one: 24 * 4 / 100 is 0, giving 1, while 25 gives 1 + 1
    // = 2 and 100 gives 4 + 1 = 5.
    EXPECT_EQ(CGameSprite::HealthBarSegments(24, 100), 1);
    EXPECT_EQ(CGameSprite::HealthBarSegments(25, 100), 2);
    EXPECT_EQ(CGameSprite::HealthBarSegments(74, 100), 3);
    EXPECT_EQ(CGameSprite::HealthBarSegments(100, 100), 5);
    EXPECT_EQ(CGameSprite::HealthBarSegments(1, 0), 5) << "a maximum of 0 counts as 1";
    // The width of 30 is cut to 19, and the parts are whole-number divisions of that: 19 / 2 = 9
    // and 19 / 3 = 6.
    const CGameSprite::CHealthBarSize wide = CGameSprite::HealthBarSize(30, 18);
    EXPECT_EQ(wide.width, 19);
    EXPECT_EQ(wide.halfWidth, 9);
    EXPECT_EQ(wide.thirdWidth, 6);
    EXPECT_EQ(wide.halfHeight, 5);
    EXPECT_EQ(wide.thirdHeight, 3);
    const CGameSprite::CHealthBarSize narrow = CGameSprite::HealthBarSize(10, 6);
    EXPECT_EQ(narrow.halfWidth, 5);
    EXPECT_EQ(narrow.thirdWidth, 3);
    EXPECT_EQ(narrow.halfHeight, 3);
    EXPECT_EQ(narrow.thirdHeight, 2);
}

TEST_F(HealthBar, ItShowsOnlyInAFightForThoseItMayShow) {
    CGameSprite* member = Fighter(PC, 20, 40);
    EXPECT_TRUE(member->HealthBarShown());
    // From here each condition is broken alone and put back before the next, so every failure to
    // show has a single cause.
    m_game->m_options.m_nCombatUI = 0;
    EXPECT_FALSE(member->HealthBarShown()) << "Combat UI off";
    m_game->m_options.m_nCombatUI = 1;
    m_area->m_battleSongCounter = CGameArea::BATTLE_SONG_COUNTER_POST_SONG_DEAD_ZONE;
    EXPECT_FALSE(member->HealthBarShown()) << "no fight";
    m_area->m_combatCounter = 1;
    EXPECT_TRUE(member->HealthBarShown()) << "the second counter runs";
    member->m_baseStats.m_hitPoints = 0;
    EXPECT_FALSE(member->HealthBarShown()) << "no hit points";
    member->m_baseStats.m_hitPoints = 20;
    member->m_baseStats.m_flags |= CCreatureFileHeader::FLAG_HIDE_HIT_POINTS;
    EXPECT_FALSE(member->HealthBarShown()) << "hit points hidden";
    member->m_baseStats.m_flags &= ~CCreatureFileHeader::FLAG_HIDE_HIT_POINTS;
    member->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_DISABLECIRCLE, 1);
    EXPECT_FALSE(member->HealthBarShown()) << "circles disabled";
    member->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_DISABLECIRCLE, 0);

    // A neutral shows none until somebody attacks it; an enemy always.
    CGameSprite* neutral = Fighter(NEUTRAL, 20, 40);
    EXPECT_FALSE(neutral->HealthBarShown());
    AttackedBy(neutral, member);
    EXPECT_TRUE(neutral->HealthBarShown());
    EXPECT_TRUE(Fighter(CAIObjectType::EA_ENEMY, 20, 40)->HealthBarShown());
    // Unexplored ground hides it.
    for (uint32_t tile = 0; tile < m_area->m_visibility.m_nTiles; ++tile)
        m_area->m_visibility.m_pMap[tile] = 0;
    // The member's own conditions were all restored above and the second counter still runs, so
    // the zeroed map alone hides the bar.
    EXPECT_FALSE(member->HealthBarShown());
}

TEST_F(HealthBar, TheColourFollowsTheSideAndThePointer) {
    struct Case {
        uint8_t enemyAlly;
        uint32_t colour;
    };
    // 30 and 31, and 199 and 200, are the last and first values on either side of the two borders
    // between the colours. Red sits in the low byte: 0x1700AF is red 0xAF, green 0 and blue 0x17.
    for (const Case& c :
         {Case{PC, 0x40A85D}, Case{30, 0x40A85D}, Case{31, 0xFFFF40u}, Case{CAIObjectType::EA_GOODBUTBLUE, 0xFFFF40u},
          Case{199, 0xFFFF40u}, Case{200, 0x1700AF}, Case{CAIObjectType::EA_GOODBUTRED, 0x1700AF}}) {
        CGameSprite* creature = Fighter(c.enemyAlly, 10, 10);
        EXPECT_EQ(creature->HealthBarColor(), c.colour) << int(c.enemyAlly);
        m_area->m_iPicked = creature->m_id;
        EXPECT_EQ(creature->HealthBarColor(), 0xFFCC80u) << "under the pointer";
        m_area->m_iPicked = -1;
    }
}

TEST_F(HealthBar, TheFilledSegmentsAreDrawnOverTheHead) {
    CFixedPipelineWindow window;
    ASSERT_NO_FATAL_FAILURE(window.Open(SIZE));
    CGameSprite* attacker = Fighter(PC, 10, 10);
    attacker->m_pos = CPoint(8, 120);
    struct Case {
        const char* what;
        uint8_t enemyAlly;
        int16_t hp;
        std::string segments; // F filled, - empty
        int dimmest;          // the dimmest channel of a filled segment: 0 red, 1 green, 2 blue
    };
    // With a maximum of 40, 20 hit points give 20 * 4 / 40 + 1 = 3 segments, 10 give 2, and 9 fall
    // short of a quarter and leave 1.
    const Case cases[] = {
        {"a member at full health", PC, 40, "FFFFF", 2},
        {"a member at half", PC, 20, "FFF--", 2},
        {"a member at a quarter", PC, 10, "FF---", 2},
        {"an enemy nearly dead: one pulsing segment", CAIObjectType::EA_ENEMY, 9, "F----", -1},
        {"an attacked neutral", NEUTRAL, 40, "FFFFF", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* creature = Fighter(c.enemyAlly, c.hp, 40);
        AttackedBy(creature, attacker);
        // Wipes the previous case's bar, which would otherwise still light segments that this
        // creature leaves empty.
        DrawClear();
        creature->RenderHealthBar(nullptr);
        const std::vector<uint32_t> frame = ReadFrame(SIZE);
        std::string seen;
        // Segment centres 72 - 20 .. 72 + 20, ten apart, on the row just above the head's line.
        for (int segment = 0; segment < 5; ++segment) {
            // Samples x = 52, 62, 72, 82 and 92 at y = 65, one pixel above the creature's 66.
            const uint32_t pixel = FramePixel(frame, SIZE, 52 + 10 * segment, 65);
            const int rgb[3] = {int(pixel & 0xFF), int((pixel >> 8) & 0xFF), int((pixel >> 16) & 0xFF)};
            // One bright channel is enough: the enemy's colour has no green and little blue, so a
            // test on all three would call its segment empty.
            const bool lit = rgb[0] > 60 || rgb[1] > 60 || rgb[2] > 60;
            seen += lit ? 'F' : '-';
            // Checks that the side's colour reached the screen: the neutral's 0xFFFF40 has red as
            // its lowest channel, the member's 0x40A85D has blue. The pulsing enemy has -1 and
            // skips this.
            if (lit && c.dimmest >= 0 && segment == 0) {
                for (int other = 0; other < 3; ++other)
                    if (other != c.dimmest) EXPECT_LT(rgb[c.dimmest], rgb[other]) << std::hex << pixel;
            }
            if (!lit) EXPECT_GT(rgb[0] + rgb[1] + rgb[2], 0) << "an empty segment shows the dark outline through it";
        }
        EXPECT_EQ(seen, c.segments);
        // Nothing below the head: the creature's feet row is left dark.
        EXPECT_EQ(FramePixel(frame, SIZE, 72, 90), 0u);
    }
    window.Close();
}
