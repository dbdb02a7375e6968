/*
 * Checks the game's application object from three sides: the resource class it builds for a type
 * number, the global application pointers it sets and clears, and its answer to a close request.
 * The factory test walks a table and puts each number to both the game's and the engine's
 * AllocResObject. The quit tests work on one long-lived Lua state and the UI's global menus, so
 * their fixture resets the UI before and after each test. It also swaps the exit hook for one that
 * throws, which turns a quit into a value a test can compare.
 */
#include "app/ckorvanquorin.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "MenuText.h"
#include "app/QuorinLua.h"
#include "core/MemINI.h"
#include "core/QuDataTypes.h"
#include "core/QuResCell.h"
#include "core/QuResGame.h"
#include "core/QuResText.h"
#include "core/QuResTile.h"
#include "core/QuResWave.h"
#include "core/QuResWebm.h"
#include "ui/ui.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

#include <lua.hpp>

namespace {

struct FactoryCase {
    int type;
    const std::type_info& game;   // what the game's application gives
    const std::type_info& engine; // what the engine's base gives
};

// Rows are matched by exact dynamic type, so a subclass of the listed class fails too. Where the
// columns differ, as for 1001, the engine alone gives a plain CRes; equal columns, as for 1000,
// pin a type that both treat alike.
const FactoryCase kCases[] = {
    {1001, typeid(CResWED), typeid(CRes)},
    {1002, typeid(CResUI), typeid(CRes)},
    {1005, typeid(CResItem), typeid(CRes)},
    {1006, typeid(CResSpell), typeid(CRes)},
    {1007, typeid(CResText), typeid(CRes)},
    {1008, typeid(CResText), typeid(CRes)},
    {1012, typeid(CResText), typeid(CRes)},
    {1017, typeid(CResText), typeid(CRes)},
    {1026, typeid(CResText), typeid(CRes)},
    {1027, typeid(CResText), typeid(CRes)},
    {1032, typeid(CResText), typeid(CRes)},
    {1033, typeid(CResText), typeid(CRes)},
    {1009, typeid(CResCRE), typeid(CRes)},
    {1010, typeid(CResArea), typeid(CRes)},
    {1011, typeid(CResDLG), typeid(CRes)},
    {1013, typeid(CResGame), typeid(CRes)},
    {1014, typeid(CResStore), typeid(CRes)},
    {1015, typeid(CResWorldMap), typeid(CRes)},
    {1016, typeid(CResEffect), typeid(CRes)},
    {1018, typeid(CResCHR), typeid(CRes)},
    {1019, typeid(CResBinary), typeid(CRes)},
    {1020, typeid(CResBinary), typeid(CRes)},
    {1021, typeid(CResBinary), typeid(CRes)},
    {1022, typeid(CResBIO), typeid(CRes)},
    {1023, typeid(CResWebm), typeid(CRes)},
    {2050, typeid(CResINI), typeid(CRes)},
    {5, typeid(CResBinary), typeid(CResBinary)},
    {1029, typeid(CResText), typeid(CResText)},
    {1030, typeid(CRes), typeid(CRes)},
    {1031, typeid(CRes), typeid(CRes)},
    {2, typeid(CRes), typeid(CRes)},
    {3, typeid(CRes), typeid(CRes)},
    {0, typeid(CRes), typeid(CRes)},
    {9999, typeid(CRes), typeid(CRes)},
    {1, typeid(CResBitmap), typeid(CResBitmap)},
    {6, typeid(CResPLT), typeid(CResPLT)},
    {1000, typeid(CResCell), typeid(CResCell)},
    {1003, typeid(CResTileSet), typeid(CResTileSet)},
    {1004, typeid(CResMosaic), typeid(CResMosaic)},
    {1028, typeid(CResPVR), typeid(CResPVR)},
    {1035, typeid(CResPng), typeid(CResPng)},
    {4, typeid(CResWave), typeid(CResWave)},
    {1034, typeid(CResFont), typeid(CResFont)},
};

} // namespace

TEST(ResourceFactory, EachTypeGetsItsReaderClassAndUnknownTypesAPlainResource) {
    CKorvanQuorin game;
    for (const FactoryCase& c : kCases) {
        std::unique_ptr<CRes> fromGame(game.AllocResObject(c.type));
        // The qualified name runs CQuorin's own version on the same object, so both columns are
        // tested without a second application.
        std::unique_ptr<CRes> fromEngine(game.CQuorin::AllocResObject(c.type));
        ASSERT_NE(fromGame, nullptr) << c.type;
        ASSERT_NE(fromEngine, nullptr) << c.type;
        // From here to the end of the loop body, game names the resource and hides the
        // application, so calls on the application must come before this line.
        const CRes& game = *fromGame;
        const CRes& engine = *fromEngine;
        EXPECT_EQ(typeid(game), c.game) << "type " << c.type;
        EXPECT_EQ(typeid(engine), c.engine) << "type " << c.type;
    }

    // A plain resource takes any bytes; the reserved field of an INI description starts at 0.
    std::unique_ptr<CRes> plain(game.AllocResObject(1030));
    char bytes[] = "\x01\xFFnot a known format";
    EXPECT_TRUE(plain->Parse(bytes));
    std::unique_ptr<CRes> ini(game.AllocResObject(2050));
    EXPECT_EQ(static_cast<CResINI*>(ini.get())->m_nReserved, 0u);
}

TEST(ResourceFactory, TheApplicationObjectRegistersItselfForItsLifetime) {
    {
        // The inner block ends the object's life before the null checks below; without it both
        // pointers would still be set there.
        CKorvanQuorin game;
        EXPECT_EQ(g_pQuorin, &game);
        EXPECT_EQ(g_pKorvanQuorin, &game);
    }
    EXPECT_EQ(g_pQuorin, nullptr);
    EXPECT_EQ(g_pKorvanQuorin, nullptr);
}

namespace {

struct QuitExit {
    int status;
};
// The throw unwinds out of ConfirmQuit to the catch in Confirm, so code after the exit call does
// not run, just as with a real exit.
[[noreturn]] void ThrowQuit(int status) { throw QuitExit{status}; }

// A close request: the game's quit menu asks (in whatever letter case the menu data names
// it); without one the game quits at once, so the window can always be closed.
class ConfirmQuitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        uiLoadFunctions();
        uiResetForTests();
        m_savedExit = CQuorin::m_pfnExitProcess;
        CQuorin::m_pfnExitProcess = ThrowQuit;
    }
    void TearDown() override {
        CQuorin::m_pfnExitProcess = m_savedExit;
        // The Lua state outlives the fixture, so an overlay or a remembered menu name left here
        // would still be there in the next test.
        if (g_lua != nullptr) luaL_dostring(g_lua, "Vantorix_SetOverlay(nil) oldOverlayMenuName = nil");
        uiResetForTests();
    }
    // ConfirmQuit's answer, or -1 - the exit status when it ended the program.
    int Confirm() {
        try {
            return app.ConfirmQuit();
        } catch (const QuitExit& exit) {
            // Status 0 becomes -1 and status 3 becomes -4, so a quit with status 0 stays distinct
            // from the answer 0 that the quit menu test expects.
            return -1 - exit.status;
        }
    }
    CKorvanQuorin app;
    void (*m_savedExit)(int) = nullptr;
};

TEST_F(ConfirmQuitTest, TheQuitMenuAsksWhateverTheCaseOfItsName) {
    const std::string text = MenuDefinition("OPTIONSOVERLAY") + MenuDefinition("QUITMENU");
    ASSERT_TRUE(uiLoadMenuText(text.data(), static_cast<int>(text.size())));
    ASSERT_EQ(luaL_dostring(g_lua, "Vantorix_SetOverlay('OPTIONSOVERLAY')"), LUA_OK);
    EXPECT_EQ(Confirm(), 0) << "the quit menu decides";
    ASSERT_NE(uiGetOverlayMenu(), nullptr);
    EXPECT_STREQ(uiGetOverlayMenu(), "QUITMENU");
    // The string belongs to Lua and is sure to stay valid while it is on the stack, so the pop
    // follows the comparison.
    lua_getglobal(g_lua, "oldOverlayMenuName");
    EXPECT_STREQ(lua_tostring(g_lua, -1), "OPTIONSOVERLAY");
    lua_pop(g_lua, 1);
}

TEST_F(ConfirmQuitTest, WithoutAQuitMenuTheGameQuits) { EXPECT_EQ(Confirm(), -1 - 0) << "shut down with status 0"; }

} // namespace
