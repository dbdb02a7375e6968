/*
 * Checks that menu option numbers reach the right fields of the game options and that slider
 * positions convert to stored values and back. Each test gets a new game from the fixture, writes
 * with SetOption, then compares the raw field with what GetOption shows, since the two can differ.
 * The Lua state outlives a single test, so its options table is emptied before each one. Some
 * cases look past the options object: at profile entries, at the app's tile smoothing and at a Lua
 * function called on a change.
 */
#include "game/cgameoptions.h"

#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuIni.h"
#include "game/vangame.h"

namespace {

class GameOptions : public ::testing::Test {
  protected:
    void SetUp() override {
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        ASSERT_EQ(luaL_dostring(g_lua, "options = {}"), LUA_OK);
        m_app.m_pObjectGame = new CVanGame;
    }
    static std::string Option(const char* section, const char* key) {
        const char* value = GetPrivateProfileObject(section, key);
        // Returning a std::string makes the comparisons go by content, and a missing entry gives a
        // readable mismatch instead of a string built from null.
        return value != nullptr ? value : "(absent)";
    }

    CKorvanQuorin m_app;
    // Usable only once SetUp has made the game; a fatal failure there keeps the test body from
    // running.
    CGameOptions& o() { return m_app.m_pObjectGame->m_options; }
};

TEST_F(GameOptions, SliderPositionsConvertBothWays) {
    // Percent to position rounds up, 15.6 to 16 and 1.17 to 2, but a product below 100 gives 0.
    // Back again, 1600 / 39 gives 41, so a round trip need not return the percent it began with.
    EXPECT_EQ(CGameOptions::VolumePosition(40), 16);
    EXPECT_EQ(CGameOptions::VolumePercent(16), 41);
    EXPECT_EQ(CGameOptions::VolumePosition(2), 0) << "2 * 39 is below 100";
    EXPECT_EQ(CGameOptions::VolumePosition(3), 2);
    EXPECT_EQ(CGameOptions::VolumePosition(100), 39);
    EXPECT_EQ(CGameOptions::VolumePercent(39), 100);

    EXPECT_EQ(CGameOptions::Speed(0), 21);
    EXPECT_EQ(CGameOptions::Speed(39), 150);
    EXPECT_EQ(CGameOptions::SpeedPosition(150), 39);
    EXPECT_EQ(CGameOptions::SpeedPosition(40), 6);
    EXPECT_EQ(CGameOptions::SpeedPosition(18), 0);
    EXPECT_EQ(CGameOptions::SpeedPosition(0), 0) << "a speed below 18 sits at the start, it does not wrap around";

    EXPECT_EQ(CGameOptions::TooltipPosition(0), 0);
    EXPECT_EQ(CGameOptions::TooltipPosition(15), 6);
    EXPECT_EQ(CGameOptions::TooltipDelay(6), 15);
    EXPECT_EQ(CGameOptions::TooltipPosition(2147483647u), 39) << "never is the slider's end";

    // -1 says that the zoom matches no slider position; SetOption takes the same -1 as no change.
    EXPECT_EQ(CGameOptions::FontZoomPosition(113), -1);
    EXPECT_EQ(CGameOptions::FontZoomPosition(134), 4);
}

TEST_F(GameOptions, TheMenusReadAndChangeOptionsByNumber) {
    struct Case {
        // The rows hold id, category, value, while SetOption takes id, value, category. An id has
        // a meaning only within its category: 1 is the ambient volume in 7 and the tooltips in 8.
        int id, category, value;
        uint32_t CGameOptions::*field;
        uint32_t stored;
        int shown;
    };
    // Feedback levels are stored one above their slider position, so 3 is kept as 4 and shown as
    // 3. The switches given 5 and 7 keep 1, while choices such as m_nCombatUI keep the number
    // itself.
    const Case cases[] = {
        {4, 7, 16, &CGameOptions::m_soundMusicVolume, 41, 16},
        {22, 7, 39, &CGameOptions::m_soundMovieVolume, 100, 39},
        {1, 7, 500, &CGameOptions::m_soundAmbientVolume, 100, 39}, // beyond the slider: full volume
        {2, 8, 39, &CGameOptions::m_scrollSpeed, 150, 39},
        {3, 8, 0, &CGameOptions::m_nKeyBoardScrollAmount, 21, 0},
        {1, 8, 6, &CGameOptions::m_toolTips, 15, 6},
        {42, 8, 5, &CGameOptions::m_bInfravision, 1, 1},
        {8, 9, 3, &CGameOptions::m_guiFeedBackLevel, 4, 3},
        {9, 9, 0, &CGameOptions::m_locatorFeedBackLevel, 1, 0},
        {65, 6, 3, &CGameOptions::m_nCombatUI, 3, 3},
        {52, 6, 7, &CGameOptions::m_bAlwaysDither, 1, 1},
        {46, 9, 2, &CGameOptions::m_nEquipmentComparison, 2, 2},
        {37, 10, 1, &CGameOptions::m_bAutoPauseCenter, 1, 1},
        {68, 8, 4, &CGameOptions::m_nRangedWeaponSwitching, 4, 4},
    };
    for (const Case& c : cases) {
        o().SetOption(c.id, c.value, c.category);
        EXPECT_EQ(o().*c.field, c.stored) << c.category << "/" << c.id;
        EXPECT_EQ(o().GetOption(c.id, c.category), c.shown) << c.category << "/" << c.id;
    }
    // The gameplay page shows the feedback levels too but does not change them.
    o().SetOption(8, 0, 8);
    // Still the 4 that the loop's row for id 8 in category 9 left behind.
    EXPECT_EQ(o().m_guiFeedBackLevel, 4u);
    EXPECT_EQ(o().GetOption(8, 8), 3);
}

TEST_F(GameOptions, BitsOfTheMasksShowAsTheirValue) {
    o().SetOption(34, 1, 10);
    EXPECT_EQ(o().m_nAutoPauseState, 0x400u);
    EXPECT_EQ(o().GetOption(34, 10), 1024);
    o().SetOption(5, 1, 10);
    // Clearing must take away 0x400 alone and leave the 0x1 that id 5 has just set.
    o().SetOption(34, 0, 10);
    EXPECT_EQ(o().m_nAutoPauseState, 0x1u);
    o().SetOption(14, 1, 9);
    o().SetOption(15, 1, 9);
    EXPECT_EQ(o().m_nEffectTextLevel, 0x30u);
    EXPECT_EQ(o().GetOption(15, 9), 0x10);
    EXPECT_EQ(o().GetOption(10, 9), 0);
}

TEST_F(GameOptions, RadioGroupsStoreTheirChoice) {
    // Each button has its own id: choosing 9 stores 2, so its neighbour 8 then reads 0.
    o().SetOption(9, 1, 7);
    EXPECT_EQ(o().m_nCommandSoundsFrequency, 2u);
    EXPECT_EQ(o().GetOption(8, 7), 0);
    EXPECT_EQ(o().GetOption(9, 7), 1);
    o().SetOption(58, 0, 7);
    EXPECT_EQ(o().m_nSelectionSoundsFrequency, 3u) << "the value is ignored";
    EXPECT_EQ(o().GetOption(58, 7), 1);
}

TEST_F(GameOptions, FontZoomAndBlurFollowTheirSliders) {
    o().m_nFontZoom = 113;
    EXPECT_EQ(o().GetOption(22, 6), -1);
    o().SetOption(22, -1, 6);
    EXPECT_EQ(o().m_nFontZoom, 113u) << "-1 keeps the zoom";
    o().SetOption(22, 9, 6);
    EXPECT_EQ(o().m_nFontZoom, 112u);
    o().SetOption(22, 7, 6);
    EXPECT_EQ(o().m_nFontZoom, 200u);
    // The blur slider counts in tenths, so 25 is 2.5.
    o().SetOption(23, 25, 6);
    EXPECT_FLOAT_EQ(o().m_fSpriteBlurAmount, 2.5f);
    EXPECT_EQ(o().GetOption(23, 6), 25);
}

TEST_F(GameOptions, SomeChangesTakeEffectOrReachTheOptionsAtOnce) {
    o().SetOption(14, 0, 6);
    EXPECT_EQ(Option("Graphics", "Scale UI"), "0");
    o().SetOption(60, 3, 8);
    EXPECT_EQ(o().m_bCloudSavesEnabled, 3u);
    EXPECT_EQ(Option("Program Options", "Cloud Saves Enabled"), "3");
    // The app's flag runs the other way round: 1 turns the smoothing off.
    o().SetOption(70, 1, 6);
    EXPECT_EQ(m_app.m_bSmoothTiles, 0);
    o().SetOption(70, 0, 6);
    EXPECT_EQ(m_app.m_bSmoothTiles, 1);

    // The real function is parked in saved and put back below, because later tests share this Lua
    // state. The replacement logs its argument with a trailing space, so the calls must arrive as
    // the name, then nil.
    ASSERT_EQ(luaL_dostring(g_lua,
                            "overlays = '' saved = Vantorix_SetOverlay "
                            "function Vantorix_SetOverlay(name) overlays = overlays .. tostring(name) .. ' ' end"),
              LUA_OK);
    o().SetOption(67, 1, 8);
    o().SetOption(67, 0, 8);
    lua_getglobal(g_lua, "overlays");
    EXPECT_STREQ(lua_tostring(g_lua, -1), "MP_CHAT_OVERLAY nil ");
    lua_pop(g_lua, 1);
    ASSERT_EQ(luaL_dostring(g_lua, "Vantorix_SetOverlay = saved saved = nil"), LUA_OK);

    // The gore switch moves only while the memory may be shown.
    o().m_bMemoryAccess = 0;
    o().SetOption(19, 1, 8);
    EXPECT_EQ(o().m_gore, 0u);
    o().m_bMemoryAccess = 1;
    o().SetOption(19, 1, 8);
    EXPECT_EQ(o().m_gore, 1u);
}

TEST_F(GameOptions, UnlistedIdsReadZeroAndChangeNothing) {
    o().m_nDifficultyLevel = 3;
    const CGameOptions before = o();
    // 58 is an option in category 7 and 1 in both 7 and 8, so these pairs fail on the category,
    // not the id.
    for (const auto& [id, category] : {std::pair{13, 8}, {58, 8}, {99, 6}, {1, 11}, {0, 0}}) {
        o().SetOption(id, 1, category);
        EXPECT_EQ(o().GetOption(id, category), 0) << category << "/" << id;
    }
    // Comparing the whole object also catches a write to a field that this test does not name.
    EXPECT_EQ(memcmp(&before, &o(), sizeof before), 0);
}

} // namespace
