// A creature's marker colour, brought up to date once per tick: talking, the side and state of
// the creature, the time stop's grey and the flash while the pointer is on it.
#include "creature/cobjectmarker.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "SpriteWorldTest.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "video/QuVidPal.h"

namespace {

// Drives one creature's marker through its per-tick update and compares the resulting colour with
// a fixed value. The fixture puts a single creature in a small view, and Colour gives it a side,
// applies an optional change, runs the update and returns the marker's colour. Creature, area,
// game and options keep their state between calls within a test, so a case has to undo what would
// disturb the next. The last test needs no world and checks the talking pulse as a plain function
// of a counter.
class MarkerColour : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        // With a 320 by 240 view at position 0, 0 the centre is (160, 120), which the conversation
        // case relies on.
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, 320, 240));
        m_area->m_cVantorix.SetViewPosition(0, 0, 1);
        m_creature = Creature(CPoint(2, 2), PC);
    }
    // The side is written before the change runs, so a change sees it and may override it. Nothing
    // is restored afterwards: flags set by one call still hold in the next.
    uint32_t Colour(uint8_t side, const std::function<void(CGameSprite&)>& change = {}) {
        m_creature->m_liveTypeAI.m_enemyAlly = side;
        if (change) change(*m_creature);
        m_creature->m_marker.AsynchronousUpdate(m_creature);
        return m_creature->m_marker.m_rgbColor;
    }
    CGameSprite* m_creature = nullptr;
};

} // namespace

TEST_F(MarkerColour, TheSideAndStateChooseTheColour) {
    const auto selected = [](CGameSprite& creature) { creature.m_bSelected = 1; };
    const auto unselectable = [](CGameSprite& creature) { creature.m_nUnselectableCountdown = 30; };
    const auto panicking = [](CGameSprite& creature) {
        creature.m_derivedStats.SetGeneralState(creature.m_derivedStats.GetGeneralState() | CGameSprite::STATE_PANIC);
    };
    const struct {
        const char* what;
        uint8_t side;
        std::function<void(CGameSprite&)> change;
        // Red is the lowest byte and blue the highest: 0x2000FF is red 255, green 0, blue 32.
        uint32_t colour;
    } cases[] = {
        {"a party member", PC, {}, 0x008000u},
        {"selected", PC, selected, 0x00FA00u},
        {"unselectable", PC, unselectable, 0xC66473u},
        {"good but blue", CAIObjectType::EA_GOODBUTBLUE, {}, 0xFFFF40u},
        {"good but red", CAIObjectType::EA_GOODBUTRED, {}, 0x2000FFu},
        {"a neutral", 128, {}, 0xFFFF40u},
        {"the arena's player", CAIObjectType::EA_ARENAPC, {}, 0xC66473u},
        {"evil but green", CAIObjectType::EA_EVILBUTGREEN, {}, 0x008000u},
        {"evil but blue", CAIObjectType::EA_EVILBUTBLUE, {}, 0xFFFF40u},
        {"an enemy", CAIObjectType::EA_ENEMY, {}, 0x2000FFu},
        {"a panicking enemy", CAIObjectType::EA_ENEMY, panicking, 0x00FFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one creature, so selection, countdown and panic left by an earlier row
        // would otherwise decide this one's colour.
        m_creature->m_bSelected = 0;
        m_creature->m_nUnselectableCountdown = 0;
        m_creature->m_derivedStats.SetGeneralState(0);
        EXPECT_EQ(Colour(c.side, c.change), c.colour);
    }
}

TEST_F(MarkerColour, OptionsAndSessionsChangeTheColoursOfTheGood) {
    m_game->m_options.m_nBrightnessCorrection = 10;
    // A correction of 10 takes 70 off the green: 128 - 70 = 58, giving 0x003A00.
    EXPECT_EQ(Colour(PC), static_cast<uint32_t>((128 - 70) << 8)) << "the brightness darkens the green";
    m_game->m_options.m_nBrightnessCorrection = 0;

    m_game->m_options.m_bColorCircles = 1;
    m_creature->m_baseStats.m_colors[CCreatureFileHeader::COLOR_MAIN_CLOTH] = 20;
    const uint32_t personal = CVidPalette::RANGE_COLORS[20];
    // Applies the change to each of the three bytes separately, so that rounding or overflow in
    // one channel can't carry into its neighbour.
    const auto channels = [](uint32_t colour, auto change) {
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8)
            out |= (change((colour >> shift) & 0xFF) & 0xFF) << shift;
        return out;
    };
    EXPECT_EQ(Colour(PC), channels(personal, [](uint32_t c) { return static_cast<uint32_t>(c * 0.8); }));
    m_creature->m_bSelected = 1;
    // Selection blends 70% of the colour with 30% white, 765 being 3 x 255: a channel of 0 becomes
    // 76 and one of 255 stays 255.
    EXPECT_EQ(Colour(PC), channels(personal, [](uint32_t c) { return (7 * c + 765) / 10; }));
    m_area->m_combatCounter = 1;
    m_game->m_options.m_nCombatUI = 2;
    EXPECT_EQ(Colour(PC), 0x00FA00u) << "in combat the combat interface keeps the plain colours";
    // Personal colours and selection are switched off so that only the controlling player can
    // alter the result below.
    m_game->m_options.m_bColorCircles = 0;
    m_creature->m_bSelected = 0;

    OpenSession(false);
    m_creature->m_remotePlayerID = HOST_PLAYER;
    EXPECT_EQ(Colour(PC), 0xC66473u) << "another player's creature";
    m_creature->m_remotePlayerID = CLIENT_PLAYER;
    EXPECT_EQ(Colour(PC), 0x008000u);
}

TEST_F(MarkerColour, TalkingIsWhiteAndATimeStopGreysAllButTheExempt) {
    m_creature->m_nTalkingCounter = 5;
    EXPECT_EQ(Colour(CAIObjectType::EA_ENEMY), 0xFFFFFFu);
    EXPECT_EQ(m_creature->m_marker.m_bTalking, 1);
    m_creature->m_nTalkingCounter = 0;
    EXPECT_EQ(Colour(CAIObjectType::EA_ENEMY), 0x2000FFu);
    EXPECT_EQ(m_creature->m_marker.m_bTalking, 0);

    // At the centre of the view while a conversation holds the input.
    m_game->m_cGameSave.m_inputMode = 0x182;
    // Offsets of 15 across and 11 up still count as the centre; 16 across, tried next, doesn't.
    m_creature->m_pos = CPoint(160 + 15, 120 - 11);
    EXPECT_EQ(Colour(CAIObjectType::EA_ENEMY), 0xFFFFFFu);
    m_creature->m_pos = CPoint(160 + 16, 120);
    EXPECT_EQ(Colour(CAIObjectType::EA_ENEMY), 0x2000FFu);
    m_game->m_cGameSave.m_inputMode = 0xFFFFFFFF;

    m_game->m_nTimeStop = 10;
    const uint32_t enemy = 0x2000FFu;
    // The channel sum is divided by four, not three, so the grey is darker than the average: (255
    // + 0 + 32) >> 2 = 71, or 0x47 in all three bytes.
    const uint32_t grey = ((enemy & 0xFF) + ((enemy >> 8) & 0xFF) + ((enemy >> 16) & 0xFF)) >> 2;
    EXPECT_EQ(Colour(CAIObjectType::EA_ENEMY), grey * 0x010101);
    m_game->m_timeStopCasterId = m_creature->m_id;
    EXPECT_EQ(Colour(CAIObjectType::EA_ENEMY), enemy) << "the caster keeps its colour";
    // The caster's exemption is withdrawn first, so the immunity alone must keep the colour.
    m_game->m_timeStopCasterId = -1;
    m_creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP, 1);
    EXPECT_EQ(Colour(CAIObjectType::EA_ENEMY), enemy) << "so does one immune to it";
}

// The frame count alone sets the phase: black to the colour in five updates, on to white by the
// tenth, back to the colour by the fifteenth. At 3, red is 255 x 3 / 5 = 153 and blue 32 x 3 / 5 =
// 19, hence 0x130099.
TEST_F(MarkerColour, ACreatureUnderThePointerFlashes) {
    m_area->m_iPicked = m_creature->m_id;
    const uint32_t enemy = 0x2000FFu; // red 255, blue 32
    const struct {
        uint32_t update;
        uint32_t colour;
    } cases[] = {
        {0, 0x000000},   // black
        {3, 0x130099},   // up: c x 3 / 5
        {5, enemy},      // the colour itself
        {7, 0x7966FF},   // towards white: c + (255 - c) x 2 / 5
        {10, 0xFFFFFF},  // white
        {15, enemy},     // back to the colour
        {20 + 5, enemy}, // the cycle is 20 updates
    };
    for (const auto& c : cases) {
        m_app->m_nFrameCount = c.update;
        EXPECT_EQ(Colour(CAIObjectType::EA_ENEMY), c.colour) << c.update;
    }
    // Clearing the picked creature leaves the target as the sole cause of the flash; frame 0 makes
    // it black, unmistakable against the enemy's red.
    m_area->m_iPicked = -1;
    m_area->m_iPickedTarget = m_creature->m_id;
    m_app->m_nFrameCount = 0;
    EXPECT_EQ(Colour(CAIObjectType::EA_ENEMY), 0u) << "the recorded target flashes too";
}

TEST_F(MarkerColour, TheAreaGreyWarmsTheGreyOfAllButTheExempt) {
    m_game->m_nAreaGreyCounter = 5;
    // The enemy's red 255 and blue 32: t = 287 >> 2 = 71, then red 92, green 71, blue 39.
    EXPECT_EQ(Colour(CAIObjectType::EA_ENEMY), 0x27475Cu);
    // Green 128: t = 32, blue floored at 0.
    EXPECT_EQ(Colour(PC), 0x002035u);
    // The caster is exempt here even though the time stop's own counter is 0.
    m_game->m_timeStopCasterId = m_creature->m_id;
    EXPECT_EQ(Colour(CAIObjectType::EA_ENEMY), 0x2000FFu) << "the time-stop caster";
    // Were the caster still set, its exemption would hide which grey wins when both counters run.
    m_game->m_timeStopCasterId = -1;
    m_game->m_nTimeStop = 3;
    EXPECT_EQ(Colour(CAIObjectType::EA_ENEMY), 0x474747u) << "the time stop's plain grey comes first";
    m_game->m_nTimeStop = 0;
    m_game->m_nAreaGreyCounter = 0;
}

// The size follows half the counter over a cycle of 16: it climbs to 4 at counter 8, then falls,
// so 10 gives 3 and 15 gives 1.
TEST(MarkerPulse, ATalkingMarkerGrowsAndShrinksEverySecondUpdate) {
    std::vector<int> pulse;
    for (uint32_t counter = 0; counter < 16; ++counter)
        pulse.push_back(CMarker::TalkingPulse(counter));
    EXPECT_EQ(pulse, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 2, 2, 1, 1}));
}
