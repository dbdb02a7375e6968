/*
 * Runs CScreenInventory::UnPauseGame against a live Lua state and a small talk table, and reads
 * the result back from the Lua global TEXT_inventoryError. The pause string has to be registered
 * with the app's table before the screen is used. The global is reset before each call, so a call
 * that writes nothing can be told from one that writes the text.
 */
#include "screens/vanscreeninventory.h"

#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "TestTree.h"
#include "TlkWriter.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "game/vangame.h"

namespace {

std::string MessageLine() {
    lua_getglobal(g_lua, "TEXT_inventoryError");
    const char* text = lua_tostring(g_lua, -1);
    // lua_tostring gives null for a nil global, and a std::string must not be built from null.
    std::string line = text != nullptr ? text : "(none)";
    lua_pop(g_lua, 1);
    return line;
}

} // namespace

TEST(InventoryScreen, OpeningOverTheWorldShowsThePauseTextUnlessEasyOrMultiplayer) {
    if (g_lua == nullptr) {
        ASSERT_EQ(bootstrapLua(), LUA_OK);
    }
    CTestTree tree;
    CTlkWriter tlk;
    tlk.AddText("");
    const uint32_t paused = tlk.AddText("Game paused");
    tree.WriteFile("install/dialog.tlk", tlk.Build());
    tree.EnterDirectory("install");
    dimmResetForTests();
    installPath = tree.Install().string().c_str();

    CKorvanQuorin app;
    app.m_pObjectGame = new CVanGame;
    ASSERT_TRUE(app.m_cTlkTable.AddTlkFile(0, CString("install:/dialog.tlk")));
    const unsigned int remap[] = {paused};
    app.m_cTlkTable.LoadEngineStrings(CScreenInventory::STRREF_PAUSED, 1, remap);
    CScreenInventory inventory;

    struct Case {
        int difficulty;
        uint8_t multiplayer;
        const char* line;
    };
    // Only a negative multiplier counts as easy here: 0 and 50 show the text and -25 leaves it
    // out. The last case repeats difficulty 0, so the session flag alone decides it.
    const Case cases[] = {
        {0, 0, "Game paused"},
        {50, 0, "Game paused"},
        {-25, 0, "untouched"},
        {0, 1, "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        ASSERT_EQ(luaL_dostring(g_lua, "TEXT_inventoryError = 'untouched'"), LUA_OK);
        app.m_pObjectGame->m_options.m_nDifficultyMultiplier = c.difficulty;
        app.m_cNetwork.m_bSessionOpen = c.multiplayer;
        inventory.UnPauseGame();
        EXPECT_EQ(MessageLine(), c.line);
    }

    inventory.SetErrorString(-1, 0);
    EXPECT_EQ(MessageLine(), "") << "-1 clears the line";
    dimmResetForTests();
}
