/*
 * Runs short Lua chunks against a newly built application object and session, then checks what the
 * natives did to C++ state, Lua globals and the log. A test drives the natives through Run, and
 * reads results back as text through Global or Eval, so even numbers are compared as strings and a
 * missing value reads as "(none)". Many tests are sequences: later expectations rely on the
 * bindings, options or language left by earlier steps, so the order of statements matters.
 */
#include "ui/uiLua.h"

#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "MenuTest.h"
#include "TlkWriter.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"

namespace {

// The natives that reach the game's application object and session.
class LuaNatives : public CUiTest {
  protected:
    // The base fixture goes up first and comes down last, so the application object exists only
    // while the base fixture is in place.
    void SetUp() override {
        CUiTest::SetUp();
        m_app = new CKorvanQuorin;
        m_app->m_pObjectGame = new CVanGame;
    }
    void TearDown() override {
        delete m_app;
        CUiTest::TearDown();
    }
    // The value of a Lua expression as text.
    static std::string Eval(const std::string& expression) {
        // The result passes through one global, which each call overwrites. Being an assignment,
        // it keeps only the first value of an expression that yields several.
        Run(("evaluated = " + expression).c_str());
        return Global("evaluated");
    }
    // A Lua resource served from memory.
    static void Serve(const char* name, int type, const std::string& bytes) {
        CRes* res = dimmGetResObject(CResRef(name), type, true);
        dimmServiceFromMemory(res, const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), true, true);
    }

    CKorvanQuorin* m_app = nullptr;
};

TEST_F(LuaNatives, SetKeyBindsTheSlotBeforeItAndUnbindsTheKeyElsewhere) {
    CVanGame& game = *m_app->m_pObjectGame;
    Run("Vantorix_SetKey(97, 4)");
    EXPECT_EQ(game.m_keymap.keys[3], 97u);
    Run("Vantorix_SetKey(97, 1)");
    EXPECT_EQ(game.m_keymap.keys[0], 97u) << "the Lua side counts slots from 1";
    EXPECT_EQ(game.m_keymap.keys[3], 0u) << "a key is bound once";
    // Slots 0 and 601 lie just outside the range, while 600 is its last slot and lands in
    // keys[599]. The call with -5 uses the already bound key 97: a refused slot must not unbind
    // the key from where it was.
    Run("Vantorix_SetKey(98, 0) Vantorix_SetKey(98, 601) Vantorix_SetKey(97, -5) Vantorix_SetKey(99, 600)");
    EXPECT_EQ(game.m_keymap.keys[0], 97u) << "slots outside 1..600 change nothing";
    EXPECT_EQ(game.m_keymap.keys[599], 99u);
    // Covers indexes 1 to 598, everything between the two slots still bound.
    for (int slot = 1; slot < 599; ++slot)
        ASSERT_EQ(game.m_keymap.keys[slot], 0u) << slot;
}

TEST_F(LuaNatives, LoadKeymapRunsTheBindingsScriptAndFailsToNoBindings) {
    CVanGame& game = *m_app->m_pObjectGame;
    Run("function loadBindings() Vantorix_SetKey(13, 2) end");
    game.LoadKeymap();
    EXPECT_EQ(game.m_keymap.keys[1], 13u);
    // Slot 3 is bound before the error is raised, so the zero in keys[2] shows that partial work
    // is discarded; the zero in keys[1] shows that the previous load's key 13 is gone too.
    Run("function loadBindings() Vantorix_SetKey(14, 3) error('broken bindings') end");
    game.LoadKeymap();
    EXPECT_EQ(game.m_keymap.keys[1], 0u);
    EXPECT_EQ(game.m_keymap.keys[2], 0u) << "a script that failed halfway leaves no bindings";
    Run("loadBindings = nil");

    // Unlike the native, this method takes the array index itself: 10 fills keys[10]. Index 600 is
    // one past keys[599], so the call is refused and its option is not written either.
    game.SetKey(27, CString("Keymap"), CString("Escape"), 10);
    game.SetKey(28, CString("Keymap"), CString("Other"), 600);
    EXPECT_EQ(game.m_keymap.keys[10], 27u);
    EXPECT_EQ(Eval("options.Keymap.Escape"), "27");
    EXPECT_EQ(Eval("options.Keymap.Other"), "(none)");
}

TEST_F(LuaNatives, SetLanguageTakesOnlyInstalledLanguagesAndKeepsSubtitlesForMinusOne) {
    Run("setLanguageVisible('fr_FR')");
    Serve("L_fr_FR", 1033, "function getUiString(key) return 'fr:' .. key end");
    ASSERT_TRUE(Load("menu { name 'T' label { area 0 0 1 1 text 'HELLO' } }"));
    m_app->m_pObjectGame->m_options.m_nFontZoom = 125;
    m_app->m_bDisplaySubtitles = 1;
    KVWritePrivateProfileString("Program Options", "Display Subtitles", "1");
    // Copied into a string, so the comparisons below keep the old code after the language changes.
    const std::string before = dimmGetLanguage();

    CLogCapture log;
    // Both calls pass 0 for subtitles, so a refusal that still applied its second argument would
    // show up as "0" below.
    Run("Vantorix_SetLanguage('../../etc', 0) Vantorix_SetLanguage('de_DE', 0)");
    EXPECT_TRUE(log.HasPart("Vantorix_SetLanguage: ../../etc is not an installed language"));
    EXPECT_EQ(dimmGetLanguage(), before);
    EXPECT_EQ(Eval("options['Program Options']['Display Subtitles']"), "1") << "a refused code changes nothing";

    Run("Vantorix_SetLanguage('fr_FR', -1)");
    EXPECT_STREQ(dimmGetLanguage(), "fr_FR");
    EXPECT_EQ(Eval("options.Language.Text"), "fr_FR");
    EXPECT_EQ(Eval("options.FontZoom['" + before + "']"), "125") << "the old language keeps its zoom";
    EXPECT_EQ(m_app->m_pObjectGame->m_options.m_nFontZoom, 112u) << "the new language's zoom";
    EXPECT_EQ(Eval("options['Program Options']['Display Subtitles']"), "1");
    EXPECT_EQ(m_app->m_bDisplaySubtitles, 1);
    EXPECT_STREQ(uiVariantAsString(Item("T", 0)->text.value), "fr:HELLO") << "translated anew";

    // The language is already current, yet the subtitle argument still takes effect.
    Run("Vantorix_SetLanguage('fr_FR', 0)");
    EXPECT_EQ(Eval("options['Program Options']['Display Subtitles']"), "0");
    EXPECT_EQ(m_app->m_bDisplaySubtitles, 0);
}

TEST_F(LuaNatives, FetchStringUpperCasesBeyondAscii) {
    CTlkWriter tlk;
    tlk.AddText("");
    const uint32_t reference = tlk.AddText("élan vital");
    m_tree.WriteFile("install/dialog.tlk", tlk.Build());
    m_app->LoadDialogFiles();
    EXPECT_EQ(Eval("Vantorix_FetchString(" + std::to_string(reference) + ", 0)"), "élan vital");
    // The fraction is dropped, so the same entry is found. In UTF-8 "é" takes two bytes, which
    // upper-casing byte by byte for ASCII would leave alone.
    EXPECT_EQ(Eval("Vantorix_FetchString(" + std::to_string(reference) + ".7, 1)"), "ÉLAN VITAL");

    Run("Vantorix_SetToken('HERO', 'Ana')");
    CString token;
    EXPECT_TRUE(m_app->m_cTlkTable.m_tokens.Lookup("HERO", token));
    EXPECT_STREQ(token, "Ana");
}

TEST_F(LuaNatives, OptionsReadAndWriteThroughTheOptionsTable) {
    Run("Vantorix_SetINIValue('Game Options', 'Count', 12) Vantorix_SetINIValue('Game Options', 'Half', 2.5) "
        "Vantorix_SetINIValue('Game Options', 'Text', 'words')");
    EXPECT_NE(optionsHaveChanged, 0);
    EXPECT_EQ(Eval("options['Game Options'].Count"), "12");
    EXPECT_EQ(Eval("options['Game Options'].Half"), "2.5");
    EXPECT_EQ(Eval("Vantorix_GetINIValue('Game Options', 'Count', 5)"), "12");
    EXPECT_EQ(Eval("Vantorix_GetINIValue('Game Options', 'Absent', 5)"), "5");
    EXPECT_EQ(Eval("Vantorix_GetINIString('Game Options', 'Text', 'x')"), "words");
    EXPECT_EQ(Eval("Vantorix_GetINIString('Game Options', 'Absent', 'fallback')"), "fallback");
    // An overlong value is cut rather than refused: of 600 characters, 511 come back.
    Run("Vantorix_SetINIValue('Game Options', 'Long', string.rep('z', 600))");
    EXPECT_EQ(Eval("#Vantorix_GetINIString('Game Options', 'Long', '')"), "511");
    Run("Vantorix_RemoveINIEntry('Game Options', 'Count')");
    EXPECT_EQ(Eval("options['Game Options'].Count"), "(none)");
}

TEST_F(LuaNatives, OptionsOfTheMenusGoThroughTheSessionsOptions) {
    CGameOptions& options = m_app->m_pObjectGame->m_options;
    // The volume is stored on another scale than the one scripts use: 16 becomes 41 in the
    // session, and GetOption turns it back into 16.
    Run("Vantorix_ChangeOption(42, true, 8) Vantorix_ChangeOption(1, 16, 7)");
    EXPECT_EQ(options.m_bInfravision, 1u);
    EXPECT_EQ(options.m_soundAmbientVolume, 41u);
    EXPECT_EQ(Eval("Vantorix_GetOption(1, 7)"), "16");
    Run("Vantorix_ChangeOption(42, false, 8)");
    EXPECT_EQ(options.m_bInfravision, 0u);
}

TEST_F(LuaNatives, RandomNumbersStayWithinTheCountAndACountOfZeroGivesTheBase) {
    // A count of 0.5 is treated like 0, and so is a missing count.
    EXPECT_EQ(Eval("Vantorix_RandomNumber(10, 0)"), "10");
    EXPECT_EQ(Eval("Vantorix_RandomNumber(10, 0.5)"), "10");
    EXPECT_EQ(Eval("Vantorix_RandomNumber(10)"), "10");
    EXPECT_EQ(Eval("Vantorix_RandomNumber(5, 1)"), "5");
    // The limits start at opposite extremes so that the first draw replaces both. Base 3 with
    // magnitude 4 gives 3 to 6; with even odds, 200 draws practically cannot miss either end.
    Run("low, high = 100, 0 "
        "for i = 1, 200 do local n = Vantorix_RandomNumber(3, -4) low = math.min(low, n) high = math.max(high, n) end");
    EXPECT_EQ(Global("low"), "3") << "a negative count acts as its magnitude";
    EXPECT_EQ(Global("high"), "6");
}

TEST_F(LuaNatives, FilesOfATypeComeAsOneElementArrays) {
    // SECOND is created before FIRST but must be listed after it, so the result does not follow
    // creation order. OTHER has a different type and must stay out.
    dimmGetResObject(CResRef("SECOND"), 1012, true);
    dimmGetResObject(CResRef("FIRST"), 1012, true);
    dimmGetResObject(CResRef("OTHER"), 1008, true);
    Run("files = Vantorix_GetFilesOfType('ignored', '2DA')");
    EXPECT_EQ(Eval("#files"), "2");
    EXPECT_EQ(Eval("files[1][1] .. ',' .. files[2][1]"), "FIRST,SECOND");
    // No match gives an empty table rather than nil, so a script can take its length directly.
    EXPECT_EQ(Eval("#Vantorix_GetFilesOfType('nosuch')"), "0");

    m_tree.WriteFile("install/present.txt", "x");
    // The answers are the numbers 1 and 0. Lua treats 0 as true, so scripts have to compare the
    // result instead of testing it directly.
    EXPECT_EQ(Eval("Vantorix_GetFileExists('install:/present.txt')"), "1");
    EXPECT_EQ(Eval("Vantorix_GetFileExists('install:/absent.txt')"), "0");
    EXPECT_EQ(Eval("Vantorix_GetFileExistsInZip('install:/present.txt')"), "0");
}

TEST_F(LuaNatives, LogLinesGoToTheLogAndToTheAutomationHook) {
    CLogCapture log;
    Run("Vantorix_Log('plain') Vantorix_Log({})");
    EXPECT_TRUE(log.HasPart("LUA: plain"));
    EXPECT_EQ(log.Lines().size(), 1u) << "a table is no text";
    m_app->m_bAutomation = 1;
    // The hook is a global Lua function named log, looked for here with the automation flag set.
    Run("logged = '' function log(text) logged = logged .. text end");
    Run("Vantorix_Log('hooked')");
    EXPECT_EQ(Global("logged"), "hooked");
    Run("function log(text) error('hook failed') end Vantorix_Log('dropped') log = nil");
    m_app->m_bAutomation = 0;
}

TEST_F(LuaNatives, ScreenAndClocks) {
    CVidMode::SCREENWIDTH = 1280;
    CVidMode::SCREENHEIGHT = 800;
    Run("width, height = Vantorix_GetScreenSize()");
    EXPECT_EQ(Global("width"), "1280");
    EXPECT_EQ(Global("height"), "800");
    m_app->m_nFrameCount = 77;
    EXPECT_EQ(Eval("Vantorix_GetFrameCounter()"), "77");
    // The tick value differs from run to run, so only its sign is checked.
    EXPECT_EQ(Eval("Vantorix_GetClockTicks() >= 0 and 'yes' or 'no'"), "yes");
    CLogCapture log;
    Run("Vantorix_SetScreenSize(800, 600)");
    EXPECT_TRUE(log.Has("Changing resolution to: 800, 600")) << "without a window only the log line";
}

} // namespace
