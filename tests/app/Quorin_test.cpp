/*
 * Drives the application object from its command line and options through sound, start-up, frames,
 * events and shut-down to dropped files and the automation hook. The fixture replaces the clock,
 * the frame delay and the process exit, so time moves only where a test or its engine moves it,
 * and an exit arrives as an exception to catch. Test engines, the delay, Lua scripts and a test
 * message append to one shared list, and comparing that list checks the order of a whole frame.
 * Lua state, options, statics and resources outlive a test, so SetUp, TearDown or the test itself
 * set them back.
 */
#include "app/Quorin.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "LogCapture.h"
#include "MusicWriters.h"
#include "OptionsScript.h"
#include "TestTree.h"
#include "ZipWriter.h"
#include "animation/objanimation.h"
#include "app/QuAutomationClock.h"
#include "app/QuWarp.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/vantorix.h"
#include "audio/QuSoundFrameMix.h"
#include "audio/QuSoundMixer.h"
#include "audio/Sound.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuIni.h"
#include "game/vangame.h"
#include "net/cmessage.h"
#include "net/dpwrapper.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreenload.h"
#include "screens/vanscreenmovies.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"
#include "ui/uiLua.h"
#include "video/QuVidCell.h"
#include "video/draw.h"

namespace {

// What the replaced process exit throws, so a test sees the shut-down end.
struct ProcessExit {
    // The argument given to the exit function: 0 for an ordinary end, 1 for a failed start,
    // AUTOMATION_FAILED for a failing automation tick.
    int status;
};

// Does not return, just like exit, so code behind the call is not reached. Unlike exit it unwinds
// the stack, so the local objects of the test are still destroyed.
[[noreturn]] void ThrowExit(int status) { throw ProcessExit{status}; }

// The loop's clock stands still unless a test (or a test engine) moves it.
uint32_t s_ticks = 0;
uint32_t FakeTicks() { return s_ticks; }

// Every call the test engines, the frame delay and the Lua scripts see, in order.
std::vector<std::string> s_calls;
// Notes the wait but leaves s_ticks alone, so the pause itself does not count as frame time.
void FakeDelay(uint32_t milliseconds) { s_calls.push_back("delay " + std::to_string(milliseconds)); }

// Gives Lua scripts access to the shared list, so a tick shows up in order with the engine's
// calls. luaL_checkstring raises a Lua error when the argument is missing; the 0 tells Lua that
// nothing is returned.
int RecordCall(lua_State* L) {
    s_calls.push_back(luaL_checkstring(L, 1));
    return 0;
}

std::string At(const char* name, CPoint point) {
    return std::string(name) + " " + std::to_string(point.x) + "," + std::to_string(point.y);
}

// An engine that grants or refuses every input check and records every call.
class CRecordingEngine : public CWarp {
  public:
    // The answer of every mouse check: 1 lets the event through to its handler, 0 holds it back.
    int m_nChecks = 1;
    // Separate from m_nChecks and 0 by default, so Ctrl and Caps Lock calls stay out of the lists
    // of tests that look at other input.
    int m_nSystemKeyChecks = 0;
    // When true, OnEvent claims the event and the application must not handle it further.
    bool m_bConsume = false;
    // Logic and drawing time the engine spends per frame, in clock milliseconds.
    uint32_t m_nLogicTime = 0;
    uint32_t m_nDrawTime = 0;
    // A flat quad drawn by RenderUI in virtual-screen units (none when empty).
    CRect m_rQuad = CRect(0, 0, 0, 0);
    // The key table given to the application, of which the first m_nKeys entries count. The
    // application writes the keys that fire into m_flags, and Keys prints them from there.
    CKeyInfo m_keys[2];
    int m_flags[2] = {0, 0};
    int16_t m_nKeys = 0;

    void EngineActivated() override { s_calls.push_back("EngineActivated"); }
    void EngineInitialized() override { s_calls.push_back("EngineInitialized"); }
    void EngineDestroyed() override { s_calls.push_back("EngineDestroyed"); }
    bool OnEvent(SDL_Event*) override { return m_bConsume; }
    void TimerUpdate() override { s_calls.push_back("TimerUpdate"); }
    // The clock is moved inside the logic step, so the application measures m_nLogicTime as time
    // spent on logic; the drawing step does the same with m_nDrawTime.
    void TimerAsynchronousUpdate() override {
        s_ticks += m_nLogicTime;
        s_calls.push_back("TimerAsynchronousUpdate");
    }
    void ResetControls() override { s_calls.push_back("ResetControls"); }
    void TimerSynchronousUpdate() override {
        s_ticks += m_nDrawTime;
        s_calls.push_back("TimerSynchronousUpdate");
    }
    void RenderUI() override {
        s_calls.push_back("RenderUI");
        // With the default empty rectangle no drawing function is called, so the engine also runs
        // in tests that have no window.
        if (m_rQuad.right <= m_rQuad.left) return;
        DrawDisable(GL_TEXTURE_2D);
        DrawColor(0xFF0000FF);
        DrawBegin(DRAW_TRIANGLES);
        // Two triangles that share the diagonal from the right top to the left bottom corner and
        // together fill the rectangle.
        const long xs[6] = {m_rQuad.left, m_rQuad.left, m_rQuad.right, m_rQuad.right, m_rQuad.left, m_rQuad.right};
        const long ys[6] = {m_rQuad.top, m_rQuad.bottom, m_rQuad.top, m_rQuad.top, m_rQuad.bottom, m_rQuad.bottom};
        for (int i = 0; i < 6; ++i)
            DrawVertex(static_cast<short>(xs[i]), static_cast<short>(ys[i]));
        DrawEnd();
    }

    int CheckSystemKeyCtrl() override { return m_nSystemKeyChecks; }
    void SetSystemKeyCtrl(uint8_t down) override { s_calls.push_back("Ctrl " + std::to_string(down)); }
    int CheckSystemKeyCapsLock() override { return m_nSystemKeyChecks; }
    void SetSystemKeyCapsLock(int on) override { s_calls.push_back("CapsLock " + std::to_string(on)); }
    int CheckMouseMove() override { return m_nChecks; }
    void OnMouseMove(CPoint p) override { s_calls.push_back(At("MouseMove", p)); }
    int CheckMouseLButton() override { return m_nChecks; }
    void OnLButtonDblClk(CPoint p) override { s_calls.push_back(At("LButtonDblClk", p)); }
    void OnLButtonDown(CPoint p) override { s_calls.push_back(At("LButtonDown", p)); }
    void OnLButtonUp(CPoint p) override { s_calls.push_back(At("LButtonUp", p)); }
    int CheckMouseMButton() override { return m_nChecks; }
    void OnMButtonDown(CPoint p) override { s_calls.push_back(At("MButtonDown", p)); }
    int CheckMouseRButton() override { return m_nChecks; }
    void OnRButtonDblClk(CPoint p) override { s_calls.push_back(At("RButtonDblClk", p)); }
    void OnRButtonDown(CPoint p) override { s_calls.push_back(At("RButtonDown", p)); }
    void OnRButtonUp(CPoint p) override { s_calls.push_back(At("RButtonUp", p)); }
    int CheckMouseWheel() override { return m_nChecks; }
    // The four arguments go into the text in their order, so "MouseWheel 1,1,3,0" reads as
    // forward, count 1, step 3, flags 0.
    void OnMouseWheel(int forward, int count, uint32_t step, uint16_t flags) override {
        s_calls.push_back("MouseWheel " + std::to_string(forward) + "," + std::to_string(count) + "," +
                          std::to_string(step) + "," + std::to_string(flags));
    }
    void OnTextInput(const char* text) override { s_calls.push_back(std::string("TextInput ") + text); }
    int16_t GetNumVirtualKeys() override { return m_nKeys; }
    CKeyInfo* GetVirtualKeys() override { return m_keys; }
    int* GetVirtualKeysFlags() override { return m_flags; }
    void OnKeyDown(int count) override { s_calls.push_back(Keys("KeyDown", count)); }
    void OnKeyUp(int count) override { s_calls.push_back(Keys("KeyUp", count)); }

  private:
    // Prints the first count codes of m_flags, so one pressed 'a' gives "KeyDown 97".
    std::string Keys(const char* name, int count) const {
        std::string text = name;
        for (int i = 0; i < count; ++i)
            text += " " + std::to_string(m_flags[i]);
        return text;
    }
};

// A message that records when the message handler carries it out.
class CRecordingMessage : public CMessage {
  public:
    CRecordingMessage() : CMessage(-1, -1) {}
    int16_t GetCommType() const override { return PASS_THROUGH; }
    void Run() override { s_calls.push_back("message"); }
};

// The event is zeroed first, so fields that a test does not set hold 0 and not whatever was on the
// stack.
SDL_Event KeyEvent(uint32_t type, SDL_Keycode sym, uint16_t mod = 0) {
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event ButtonEvent(uint32_t type, uint8_t button, int x, int y) {
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

} // namespace

// An application with fresh options, a test home, the fake clock and delay, and an exit
// that throws instead of ending the test program.
class ApplicationTest : public ::testing::Test {
  protected:
    // Also the name of the folder below home/.local/share in which the application keeps its user
    // files, so the tests build their paths from it.
    static constexpr const char* GAME = "Quorin Test";

    void SetUp() override {
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        uiLoadFunctions();
        lua_register(g_lua, "RecordCall", RecordCall);
        // These Lua globals outlive a test. Without the reset, options set earlier would be read
        // by the next application that is constructed.
        Run("options = {} printIni = nil tick_cucumber = nil oldOverlayMenuName = 'none'");
        optionsHaveChanged = 0;
        const char* home = getenv("HOME");
        // Copied at once, because setenv below may invalidate the pointer that getenv returned.
        m_savedHome = home != nullptr ? home : "";
        setenv("HOME", m_tree.Home().c_str(), 1);
        m_tree.EnterDirectory("install");
        CQuorin::m_sGameName = GAME;
        // Comes after the home, the working directory and the game name are in place, so the path
        // names are set up for the test tree.
        dimmInitPathNames();
        m_tree.MakeDir(std::string("home/.local/share/") + GAME);
        CQuorin::m_pfnGetTicks = FakeTicks;
        CQuorin::m_pfnFrameDelay = FakeDelay;
        CQuorin::m_pfnExitProcess = ThrowExit;
        // At 30 updates a second a frame lasts 33 ms (1000 / 30, rounded down), the number behind
        // the "delay" values in the frame tests.
        CQuorin::TIMER_UPDATES_PER_SECOND = 30;
        CVidMode::SCREENWIDTH = 1024;
        CVidMode::SCREENHEIGHT = 768;
        // Far above the heartbeat limits of 5000 and 15000 ms, so ordinary tests stay clear of a
        // young clock; the test of the first seconds sets its own lower value.
        s_ticks = 100000;
        s_calls.clear();
        // The height of the Lua stack before the test; TearDown compares against it, so a test has
        // to pop whatever it pushed.
        m_top = lua_gettop(g_lua);
    }

    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), m_top) << "the Lua stack is left unbalanced";
        setenv("HOME", m_savedHome.c_str(), 1);
        CQuorin::m_sGameName.Empty();
        // The real functions go back in, or later tests in the same program would run with a clock
        // that stands still and an exit that throws.
        CQuorin::m_pfnGetTicks = SDL_GetTicks;
        CQuorin::m_pfnFrameDelay = SDL_Delay;
        CQuorin::m_pfnExitProcess = exit;
        CQuorin::TIMER_UPDATES_PER_SECOND = 30;
        CUtil::SetExitOnError(FALSE);
        optionsHaveChanged = 0;
    }

    // Returns void because gtest's ASSERT macros need that. A failing chunk ends Run but not the
    // calling test, and its error message stays on the Lua stack, so TearDown's balance check
    // reports as well.
    static void Run(const char* chunk) { ASSERT_EQ(luaL_dostring(g_lua, chunk), LUA_OK) << lua_tostring(g_lua, -1); }

    // Answers "(absent)" for a key that is not set, which keeps it apart from a key set to an
    // empty text.
    static std::string Option(const char* section, const char* key) {
        const char* value = GetPrivateProfileObject(section, key);
        return value != nullptr ? value : "(absent)";
    }

    static std::string OptionsFile() { return std::string("home/.local/share/") + GAME + "/Korvan.lua"; }

    // Makes engine the application's one engine and the active one, with the calls of the
    // switch forgotten.
    static void Activate(CQuorin& application, CRecordingEngine& engine) {
        application.AddEngine(&engine);
        application.SelectEngine(&engine);
        s_calls.clear();
    }

    // The application as the automation hook runs it: engine active, the mixer started, the
    // hook's flag and clock on and a tick that does nothing. False when the mixer did not start.
    static bool StartUnderAutomation(CQuorin& application, CRecordingEngine& engine) {
        Activate(application, engine);
        // Comes before the flag and the clock, so when the mixer does not start, a test that gives
        // up here leaves no automation clock running.
        if (!application.m_pSoundMixer->Initialize(8, application.GetNumberSoundChannels())) return false;
        application.m_bAutomation = 1;
        automationClockStart();
        Run("function tick_cucumber() end");
        return true;
    }

    // Runs the dispatch and answers the exit status, or -1 when the program went on.
    static int DispatchStatus(CQuorin& application, SDL_Event event) {
        // Any other exception passes through and fails the test. The -1 for a dispatch that
        // returned cannot be mistaken for status 0 of an ordinary quit.
        try {
            application.DispatchEvent(&event);
        } catch (const ProcessExit& exit) {
            return exit.status;
        }
        return -1;
    }

    CTestTree m_tree;
    std::string m_savedHome;
    int m_top = 0;
};

// --- Command line ---------------------------------------------------------------------------

TEST_F(ApplicationTest, CommandLineSetsOptionsAndTheExitFlagInAnyLetterCase) {
    struct Case {
        std::vector<const char*> arguments;
        const char* section;
        const char* key;
        std::string expected;
        int exitOnError;
    };
    // A --set with two arguments behind it sets nothing, and three words without --set are passed
    // over. "-set" with one dash is no option either, but the scan goes on and still finds the
    // --exitonerror behind it.
    const Case cases[] = {
        {{"game", "--set", "Graphics", "Width", "1280"}, "Graphics", "Width", "1280", 0},
        {{"game", "--SeT", "Program Options", "Cucumber", "1"}, "Program Options", "Cucumber", "1", 0},
        {{"game", "--set", "Graphics", "Width"}, "Graphics", "Width", "(absent)", 0},
        {{"game", "Graphics", "Width", "1280"}, "Graphics", "Width", "(absent)", 0},
        {{"game", "--EXITONERROR"}, "Graphics", "Width", "(absent)", 1},
        // The three arguments of --set are taken whatever they say.
        {{"game", "--set", "A", "--exitonerror", "x"}, "A", "--exitonerror", "x", 0},
        {{"game", "-set", "Graphics", "Width", "1280", "--exitonerror"}, "Graphics", "Width", "(absent)", 1},
    };
    for (const Case& c : cases) {
        // The options and the exit flag live outside the application, so both are reset for each
        // row; otherwise "(absent)" and 0 could not be relied on.
        Run("options = {}");
        CUtil::SetExitOnError(FALSE);
        std::vector<char*> argv;
        for (const char* argument : c.arguments)
            argv.push_back(const_cast<char*>(argument));
        CQuorin application(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(Option(c.section, c.key), c.expected) << c.arguments[1];
        // The flag is kept in two places, in the application and in CUtil, and both must agree.
        EXPECT_EQ(application.m_bExitOnError, c.exitOnError) << c.arguments[1];
        EXPECT_EQ(CUtil::GetExitOnError(), c.exitOnError) << c.arguments[1];
    }
}

// The network object is built with the application, before the body of its constructor runs:
// the limits it reads from section "Multiplayer" then must already be what "--set" gave.
TEST_F(ApplicationTest, MultiplayerLimitsGivenOnTheCommandLineApplyToThisRun) {
    Run("options = {}");
    std::vector<const char*> arguments = {"game"};
    const char* const set[][2] = {{"Join Deadline", "7"},      {"Password Tries", "4"},  {"Password Delay", "5"},
                                  {"Password Lockout", "9"},   {"Peer Log Lines", "11"}, {"Spare Connections", "12"},
                                  {"Joining Per Address", "2"}};
    // Each option adds its own --set, so the command line repeats the switch seven times and each
    // occurrence has to be honoured.
    for (const auto& option : set)
        arguments.insert(arguments.end(), {"--set", "Multiplayer", option[0], option[1]});
    std::vector<char*> argv;
    for (const char* argument : arguments)
        argv.push_back(const_cast<char*>(argument));
    CQuorin application(static_cast<int>(argv.size()), argv.data());
    DPWrapper& wrapper = *application.m_cNetwork.GetDirectPlayInterface();
    // Taken as a copy before the wrapper goes back to the default limits, so the checks still see
    // what the command line gave. The times are given in seconds and kept in milliseconds: "7"
    // becomes 7000.
    const DPPeerLimits limits = wrapper.Limits();
    wrapper.SetLimits(DPPeerLimits{});
    EXPECT_EQ(limits.joinDeadlineMs, 7000u);
    EXPECT_EQ(limits.passwordTries, 4);
    EXPECT_EQ(limits.passwordDelayMs, 5000u);
    EXPECT_EQ(limits.passwordLockoutMs, 9000u);
    EXPECT_EQ(limits.logLines, 11);
    EXPECT_EQ(limits.spareConnections, 12);
    EXPECT_EQ(limits.joiningPerAddress, 2);
}

TEST_F(ApplicationTest, ASetOptionReachesTheVideoModeAndTheDefaultsFollowTheOptions) {
    char* argv[] = {const_cast<char*>("game"), const_cast<char*>("--set"), const_cast<char*>("Graphics"),
                    const_cast<char*>("Width"), const_cast<char*>("1280")};
    KVWritePrivateProfileString("Keyboard", "Repeat Delay", "3");
    KVWritePrivateProfileString("Keyboard", "Repeat Rate", "-1");
    // The five arguments are the program name, --set and its three values.
    CQuorin application(5, argv);
    application.InitVideo();
    ASSERT_NE(application.GetVidMode(), nullptr);
    EXPECT_EQ(application.GetVidMode()->m_nViewportWidth, 1280);
    EXPECT_EQ(CVidMode::SCREENWIDTH, 1280);
    EXPECT_EQ(CVidMode::SCREENHEIGHT, 768) << "the provisional height is the base height, not the option";
    EXPECT_EQ(application.m_nKeyRepeatDelay, 8);
    EXPECT_EQ(application.m_nKeyRepeatRate, 31) << "a negative rate must not divide by zero";

    // With the options emptied, a second application shows the built-in defaults; the repeat delay
    // of 4 and rate of 1 differ from the 8 and 31 above, so the options did have an effect.
    Run("options = {}");
    CQuorin defaults;
    EXPECT_EQ(defaults.m_nDoubleClickFrames, 16u);
    EXPECT_EQ(defaults.m_nDoubleClickWidth, 4);
    EXPECT_EQ(defaults.m_nKeyRepeatDelay, 4);
    EXPECT_EQ(defaults.m_nKeyRepeatRate, 1);
    EXPECT_EQ(defaults.m_nMaxPlayers, 6);
    EXPECT_EQ(defaults.m_nSavedSong, -1);
    EXPECT_EQ(defaults.m_bMouseInWindow, 1);
}

TEST_F(ApplicationTest, TheGameApplicationReadsItsProgramOptions) {
    KVWritePrivateProfileString("Program Options", "Font Name", "MyFont");
    // Switched on explicitly, to show that the font name wins over it.
    KVWritePrivateProfileString("Program Options", "Drop Capitals", "1");
    KVWritePrivateProfileString("Program Options", "Screen Position X", "7");
    KVWritePrivateProfileString("Graphics", "BGRA", "0");
    KVWritePrivateProfileString("Game Options", "Reverse Mouse Wheel Zoom", "1");
    CKorvanQuorin game;
    EXPECT_STREQ(game.m_sFontName, "MyFont");
    EXPECT_EQ(game.m_bDropCaps, 0) << "a font name turns drop capitals off";
    EXPECT_EQ(game.m_nScreenPositionX, 7);
    // Only X was written, so Y shows its default of 200.
    EXPECT_EQ(game.m_nScreenPositionY, 200);
    EXPECT_EQ(game.m_bBGRA, 0);
    EXPECT_EQ(game.m_bReverseMouseWheelZoom, 1);
    EXPECT_EQ(game.m_cScriptCache.GetSize(), 512);
    EXPECT_EQ(game.GetNumberSoundChannels(), 21);
    EXPECT_EQ(CQuorin::GetVersionString(), CString("v2.7.3.0"));
    EXPECT_EQ(CQuorin::GetNetworkVersionString(), CString("v2.7.3"));

    CString prefix;
    for (int mode : {0, 1, 2, 3}) {
        CQuorin::ENGINE_MODE = mode;
        game.GetScreenShotFilePrefix(prefix);
        EXPECT_STREQ(prefix, mode == 2 ? "Kestr" : "Korvn") << mode;
    }
    // The mode is a static that neither SetUp nor TearDown resets, so a test that changes it has
    // to set it back.
    CQuorin::ENGINE_MODE = 0;
}

TEST_F(ApplicationTest, LoadOptionsChecksTheRangesAndTheGameQueriesFollowTheSession) {
    CKorvanQuorin game;
    // Before a session exists the queries answer 0 and LoadOptions returns without filling
    // anything; they must not reach through the null game object.
    EXPECT_EQ(game.GetEAXActive(), 0) << "no game session yet";
    EXPECT_EQ(game.Is3DSound(1), 0);
    EXPECT_EQ(game.CutsceneModeActive(), 0);
    game.LoadOptions(); // nothing to fill yet
    game.m_pObjectGame = new CVanGame();

    struct Case {
        const char* key;
        const char* value;
        // A pointer to a member, so that one table can check different fields; it is applied below
        // with m_options.*c.field.
        uint32_t CGameOptions::*field;
        uint32_t expected;
    };
    // For the tooltips 100 is a special value and no upper bound: 100 and -1 give 60, while 99 and
    // 2147483647 pass unchanged. The volumes do have bounds, and a value on either side of them
    // becomes 100: -5 and 101 both do, while 0 is kept.
    const Case cases[] = {
        {"Tooltips", "100", &CGameOptions::m_toolTips, 60},
        {"Tooltips", "-1", &CGameOptions::m_toolTips, 60},
        {"Tooltips", "99", &CGameOptions::m_toolTips, 99},
        {"Tooltips", "2147483647", &CGameOptions::m_toolTips, 2147483647},
        {"Volume Music", "-5", &CGameOptions::m_soundMusicVolume, 100},
        {"Volume Music", "0", &CGameOptions::m_soundMusicVolume, 0},
        {"Volume SFX", "101", &CGameOptions::m_soundFXVolume, 100},
        {"Brightness Correction", "41", &CGameOptions::m_nBrightnessCorrection, 0},
        {"Brightness Correction", "40", &CGameOptions::m_nBrightnessCorrection, 40},
        {"String Buffer", "0", &CGameOptions::m_nStringBuffer, 256},
        {"String Buffer", "32767", &CGameOptions::m_nStringBuffer, 32767},
    };
    for (const Case& c : cases) {
        KVWritePrivateProfileString("Program Options", c.key, c.value);
        game.LoadOptions();
        EXPECT_EQ(game.m_pObjectGame->m_options.*c.field, c.expected) << c.key << " " << c.value;
    }

    // The old font zoom entry is used once and removed; the per-language entry carries it on.
    KVWritePrivateProfileString("Fonts", "Zoom", "120");
    game.LoadOptions();
    EXPECT_EQ(game.m_pObjectGame->m_options.m_nFontZoom, 120u);
    EXPECT_EQ(Option("Fonts", "Zoom"), "(absent)");
    // The radius is cut to its upper bound instead of falling back on a default: 5000 becomes
    // 2048.
    KVWritePrivateProfileString("Program Options", "SR Curve Radius", "5000");
    game.LoadOptions();
    EXPECT_EQ(game.m_nSRCurveRadius, 2048);

    // The result is a level at or below zero: option 90 gives -100, option 0 gives -10000.
    game.m_pObjectGame->m_options.m_soundMovieVolume = 90;
    EXPECT_EQ(game.GetMovieVolume(), -100);
    game.m_pObjectGame->m_options.m_soundMovieVolume = 0;
    EXPECT_EQ(game.GetMovieVolume(), -10000);
    // 0x3016E contains every bit of 0x1016E and one more, so a test for set bits would take it for
    // a cutscene; only an equal value may count.
    game.m_pObjectGame->m_nInterfaceState = 0x3016E;
    EXPECT_EQ(game.CutsceneModeActive(), 0) << "the comparison is exact";
    game.m_pObjectGame->m_nInterfaceState = 0x1016E;
    EXPECT_EQ(game.CutsceneModeActive(), 1);
}

TEST_F(ApplicationTest, ALanguageZoomOrBlurAmountOutOfReasonTakesTheDefault) {
    CKorvanQuorin game;
    game.m_pObjectGame = new CVanGame();
    // The key depends on the language in use, so it is asked from the game instead of written out.
    const CString language = game.GetFontZoomOptionName();
    for (const char* zoom : {"big", "-5", "0"}) {
        KVWritePrivateProfileString("FontZoom", language, zoom);
        EXPECT_EQ(game.GetZoomForLanguage(), 112) << zoom;
    }
    KVWritePrivateProfileString("FontZoom", language, "125");
    EXPECT_EQ(game.GetZoomForLanguage(), 125);

    // These texts all parse as numbers or special values. A nan compares false with everything, so
    // a check for "too small or too large" would let it pass, and 1e300 fits a double but not a
    // float.
    for (const char* blur : {"nan", "inf", "1e300", "-2"}) {
        KVWritePrivateProfileString("Graphics", "Sprite Blur Amount", blur);
        game.LoadOptions();
        EXPECT_FLOAT_EQ(game.m_pObjectGame->m_options.m_fSpriteBlurAmount, 5.0f) << blur;
    }
    KVWritePrivateProfileString("Graphics", "Sprite Blur Amount", "2.5");
    game.LoadOptions();
    EXPECT_FLOAT_EQ(game.m_pObjectGame->m_options.m_fSpriteBlurAmount, 2.5f);
}

TEST_F(ApplicationTest, OptionTextsThatAreNoNumbersTakeTheDefaults) {
    CKorvanQuorin game;
    game.m_pObjectGame = new CVanGame();
    for (const auto& [key, value] :
         {std::pair{"Tooltips", "often"}, std::pair{"Volume Music", "loud"}, std::pair{"Volume SFX", ""},
          std::pair{"Brightness Correction", "-"}, std::pair{"String Buffer", "big"},
          std::pair{"SR Curve Radius", "wide"}, std::pair{"Active Campaign", "x1"}}) {
        KVWritePrivateProfileString("Program Options", key, value);
    }
    KVWritePrivateProfileString("Graphics", "Sprite Blur Amount", "soft");
    KVWritePrivateProfileString("Fonts", "Zoom", "huge");
    // Planted so that the 0 expected below proves that "x1" reset the campaign; an untouched field
    // would still hold 7.
    game.m_pObjectGame->m_options.m_nActiveCampaign = 7;
    game.LoadOptions();

    const CGameOptions& options = game.m_pObjectGame->m_options;
    // Text that is no number falls back on another value than a number out of range does: the
    // tooltips give 15 here but 60 for -1, the music volume 40 here but 100 for -5.
    EXPECT_EQ(options.m_toolTips, 15u);
    EXPECT_EQ(options.m_soundMusicVolume, 40u);
    EXPECT_EQ(options.m_soundFXVolume, 80u);
    EXPECT_EQ(options.m_nBrightnessCorrection, 0u);
    EXPECT_EQ(options.m_nStringBuffer, 256u);
    EXPECT_EQ(game.m_nSRCurveRadius, 768);
    EXPECT_EQ(options.m_nActiveCampaign, 0u);
    EXPECT_FLOAT_EQ(options.m_fSpriteBlurAmount, 5.0f);
    EXPECT_EQ(options.m_nFontZoom, 112u) << "the language's default zoom";
    // The old entry is removed even though its text could not be used, so it is not looked at
    // again on the next load.
    EXPECT_EQ(Option("Fonts", "Zoom"), "(absent)");
}

TEST_F(ApplicationTest, SavedOptionsLoadBackIdentically) {
    CKorvanQuorin game;
    game.m_pObjectGame = new CVanGame();
    CGameOptions& options = game.m_pObjectGame->m_options;
    options.m_toolTips = 33;
    options.m_graphicsTranslucentShadows = 0;
    options.m_nFontZoom = 140;
    // The five volumes get five different numbers, so two options swapped in saving or loading
    // would show.
    options.m_soundMovieVolume = 1;
    options.m_soundMusicVolume = 2;
    options.m_soundDialogVolume = 3;
    options.m_soundAmbientVolume = 4;
    options.m_soundFXVolume = 5;
    CGameAnimationType::MIRROR_BAM = 1;
    // Cleared right before the save, so that a value other than 0 afterwards comes from
    // SaveOptions.
    optionsHaveChanged = 0;
    game.SaveOptions();
    EXPECT_NE(optionsHaveChanged, 0) << "the options file follows at the end of the frame";
    EXPECT_EQ(Option("Program Options", "Sprite Mirror"), "1");
    EXPECT_EQ(Option("Program Options", "3D Acceleration"), "1");

    // A copy by value: options refers into the game object that is deleted on the next line.
    const CGameOptions saved = options;
    delete game.m_pObjectGame;
    game.m_pObjectGame = new CVanGame();
    // The statics are turned to the opposite of what was saved, and the session is new, so the
    // values found after LoadOptions can only come from the stored options.
    CGameAnimationType::MIRROR_BAM = 0;
    CVidCell::TRANSLUCENT_SHADOWS_ON = 1;
    game.LoadOptions();
    const CGameOptions& loaded = game.m_pObjectGame->m_options;
    EXPECT_EQ(loaded.m_toolTips, saved.m_toolTips);
    EXPECT_EQ(loaded.m_graphicsTranslucentShadows, 0u);
    EXPECT_EQ(CVidCell::TRANSLUCENT_SHADOWS_ON, 0);
    EXPECT_EQ(loaded.m_nFontZoom, 140u);
    EXPECT_EQ(loaded.m_soundMovieVolume, 1u);
    EXPECT_EQ(loaded.m_soundMusicVolume, 2u);
    EXPECT_EQ(loaded.m_soundDialogVolume, 3u);
    EXPECT_EQ(loaded.m_soundAmbientVolume, 4u);
    EXPECT_EQ(loaded.m_soundFXVolume, 5u);
    EXPECT_EQ(CGameAnimationType::MIRROR_BAM, 1);
    // Both statics are read outside this test too and are not reset by the fixture.
    CGameAnimationType::MIRROR_BAM = 0;
    CVidCell::TRANSLUCENT_SHADOWS_ON = 1;
}

// --- Sound services, menu music and played movies ---------------------------------------------

namespace {

// An application whose mixer takes three songs whenever it starts, as the game's takes its
// song list, and that counts how often the volumes are applied.
class CSongApplication : public CQuorin {
  public:
    void OnMixerInitialize() override {
        // Arrays and not literals, because SetMusicSongs takes char* names, and C++ does not
        // convert a string literal to that type.
        char first[] = "FIRST", second[] = "SECOND", third[] = "THIRD";
        char* names[] = {first, second, third};
        m_pSoundMixer->SetMusicSongs(3, names);
    }
    // Counts instead of setting volumes, so the sound test can tell that each start applies them
    // once.
    void SetSoundVolumes() override { ++m_nVolumesApplied; }
    int m_nVolumesApplied = 0;
};

// Serves text as the resource name of type 2da, as an override file would.
void Serve2DA(const char* name, const std::string& text) {
    CRes* res = dimmGetResObject(CResRef(name), 1012, true);
    dimmServiceFromMemory(res, const_cast<char*>(text.data()), static_cast<int>(text.size()), false, true);
}

// A game with a session for the interface-song tests: its SongList has songs rows "<n> S<n>
// MX<n>" (their music served from memory) and the CAMPAIGN table is campaigns; its mixer is
// started, and cleaned up with the resources at the end.
class CInterfaceSongGame {
  public:
    CInterfaceSongGame(int songs, const char* campaigns) : m_campaigns(campaigns) {
        // The session object comes first, then the tables, then the mixer: starting the mixer
        // makes the game read its song list, so the tables must already be served by then.
        game.m_pObjectGame = new CVanGame();
        m_songs = "2DA V1.0\n*\n  NAME RESOURCE\n";
        for (int row = 0; row < songs; ++row)
            m_songs += std::to_string(row) + " S" + std::to_string(row) + " MX" + std::to_string(row) + "\n";
        Serve2DA("SongList", m_songs);
        Serve2DA("CAMPAIGN", m_campaigns);
        EXPECT_TRUE(mixer.Initialize(8, game.GetNumberSoundChannels()));
    }
    ~CInterfaceSongGame() {
        // The mixer stops while the music and the tables it was given are still there; only then
        // are the resources reset.
        mixer.CleanUp();
        dimmResetForTests();
    }

  private:
    // Returns a value just so that it can initialise a member: that makes the reset run during
    // construction, ahead of the members declared later.
    static bool FreshResources() {
        dimmResetForTests();
        dimmInitPathNames();
        return true;
    }
    CServedMusic m_music;
    // Members are built in the order of declaration, so the resources are reset before the texts
    // and the application exist. Moving game above this line would reset the resources under a
    // finished application.
    bool m_fresh = FreshResources();
    // The served texts stay in place while the resources are served from them.
    std::string m_songs;
    std::string m_campaigns;

  public:
    CKorvanQuorin game;
    // A reference into game, so it has to be declared after it.
    CSoundMixer& mixer = *game.m_pSoundMixer;
};

} // namespace

TEST_F(ApplicationTest, SoundStopsAndRestartsWithItsSongAndEnvironment) {
    CServedMusic music;
    CSongApplication application;
    CSoundMixer& mixer = *application.m_pSoundMixer;
    EXPECT_EQ(application.UninitSound(), 0) << "the services are not running";
    ASSERT_EQ(application.InitSound(), 1);
    EXPECT_EQ(application.InitSound(), 0) << "already running";
    ASSERT_TRUE(mixer.GetMixerInitialized());
    EXPECT_EQ(mixer.GetMaxChannels(), 16);
    EXPECT_EQ(application.m_nVolumesApplied, 1);
    EXPECT_EQ(mixer.GetCurrentSong(), -1) << "no song was playing before";

    // Song 2 and the environment with id 7 are the state that has to survive a stop and a restart
    // of the sound.
    mixer.StartSong(2, 1, 0);
    CSoundEnvironment cave;
    cave.m_nId = 7;
    cave.m_fParameters[0] = 0.5f;
    mixer.SetEnvironment(cave);
    ASSERT_EQ(application.UninitSound(), 1);
    EXPECT_EQ(application.m_bServicesActive, 0);
    EXPECT_FALSE(mixer.GetMixerInitialized());
    EXPECT_EQ(application.m_nSavedSong, 2);
    EXPECT_EQ(mixer.GetCurrentSong(), -1);

    // Overwritten while the sound is down, so the environment found after the restart must come
    // from the copy that UninitSound saved.
    mixer.SetEnvironment(CSoundEnvironment());
    ASSERT_EQ(application.InitSound(), 1);
    EXPECT_EQ(application.m_bServicesActive, 1);
    EXPECT_EQ(mixer.GetCurrentSong(), 2);
    EXPECT_EQ(mixer.GetEnvironment().m_nId, 7u);
    EXPECT_FLOAT_EQ(mixer.GetEnvironment().m_fParameters[0], 0.5f);
    // Two successful starts, two applications of the volumes; the refused InitSound in between
    // does not count.
    EXPECT_EQ(application.m_nVolumesApplied, 2);

    EXPECT_EQ(application.CleanUp(), 1);
    EXPECT_EQ(application.m_bServicesActive, 0);
    // The second CleanUp finds nothing running and answers 0, so calling it twice does no harm.
    EXPECT_EQ(application.CleanUp(), 0);

    application.InitVideo();
    // Set by hand, because this test does not start the services; DestroyServices must clear the
    // flag and remove the video mode.
    application.m_bServicesActive = 1;
    application.DestroyServices();
    EXPECT_EQ(application.m_bServicesActive, 0);
    EXPECT_EQ(application.GetVidMode(), nullptr);
}

TEST_F(ApplicationTest, TheMixerTakesTheSongListAndTheChannelTable) {
    dimmResetForTests();
    dimmInitPathNames();
    CKorvanQuorin game;
    // The song number is the row number, so the blank row 0 has to stay in the list, under the
    // name "****", or the songs behind it would move up by one.
    Serve2DA("SongList", "2DA V1.0\n*\n  NAME RESOURCE\n0 Blank ****\n1 Town MXTOWN\n2 Battle MXFIGHT\n");
    // Only channels 0 to 14 get a row, with volumes 50 to 64; the remaining channels 15 to 20 must
    // start at 100.
    std::string channels = "2DA V1.0\n100\n  VOLUME\n";
    for (int row = 0; row < 15; ++row)
        channels += std::to_string(row) + " " + std::to_string(50 + row) + "\n";
    Serve2DA("SNDCHANN", channels);
    CSoundMixer& mixer = *game.m_pSoundMixer;
    ASSERT_TRUE(mixer.Initialize(8, game.GetNumberSoundChannels()));

    ASSERT_EQ(mixer.GetSongCount(), 3);
    EXPECT_EQ(mixer.GetSongName(0), CString("****"));
    EXPECT_EQ(mixer.GetSongName(1), CString("MXTOWN"));
    EXPECT_EQ(mixer.GetSongName(2), CString("MXFIGHT"));
    EXPECT_EQ(mixer.GetPanRange(), 1024);
    for (int channel = 0; channel < 21; ++channel) {
        // Channel 0 is in the mask, but the mixer takes no type for it.
        const int type = channel >= 6 && channel <= 12 ? 3 : 0;
        EXPECT_EQ(mixer.GetChannelType(channel), type) << channel;
        EXPECT_EQ(mixer.GetChannelVolumeInit(channel), channel < 15 ? 50 + channel : 100) << channel;
    }

    // A song list without rows leaves the songs as they are.
    Serve2DA("SongList", "2DA V1.0\n*\n  NAME RESOURCE\n");
    // Called directly to read the now empty table; the three songs of the first list must still be
    // there.
    game.OnMixerInitialize();
    EXPECT_EQ(mixer.GetSongCount(), 3);
    mixer.CleanUp();
    dimmResetForTests();
}

TEST_F(ApplicationTest, MenuMusicFollowsTheCampaignTableOrTheVariantsDefault) {
    // 110 songs, so that 106, the highest number expected below, is one that can be started. The
    // campaign rows cover a number, the default mark "*", a row without a value and "**".
    CInterfaceSongGame world(110, "2DA V1.0\n*\n  MUSIC\nSOLO 12\nARENA *\nEMPTY\nSTARS **\n");
    CKorvanQuorin& game = world.game;
    CSoundMixer& mixer = world.mixer;
    ASSERT_TRUE(mixer.GetMixerInitialized());

    struct Case {
        const char* campaign;
        int mode, expansion, arena;
        int song;
    };
    // A number in the campaign's row wins, and "solo" finds SOLO. "*", a row without a value or an
    // unknown campaign falls back on a default chosen by the mode and the two flags: ARENA in mode
    // 1 gives 33, with the arena flag 106, and 81 when the expansion flag is set too, which
    // therefore goes first. "**" counts as song 0 and not as a default.
    const Case cases[] = {
        {"SOLO", 0, 0, 0, 12},   {"solo", 2, 1, 0, 12},    {"STARS", 0, 0, 0, 0},  {"ARENA", 0, 0, 0, 82},
        {"EMPTY", 0, 1, 0, 81},  {"NOWHERE", 0, 0, 1, 88}, {"ARENA", 1, 0, 0, 33}, {"ARENA", 1, 1, 1, 81},
        {"ARENA", 1, 0, 1, 106}, {"ARENA", 2, 1, 1, 33},   {"ARENA", 3, 0, 0, 82},
    };
    for (const Case& c : cases) {
        game.m_pObjectGame->m_sCurrentCampaign = c.campaign;
        game.m_pObjectGame->m_bExpansionCampaign = c.expansion;
        game.m_pObjectGame->m_bArenaCampaign = c.arena;
        CQuorin::ENGINE_MODE = c.mode;
        // Needed in each round, because CheckGUISong leaves a playing song alone and would
        // otherwise show the song of the row before.
        mixer.StopMusic(1);
        game.CheckGUISong();
        EXPECT_EQ(mixer.GetCurrentSong(), c.song) << c.campaign << " mode " << c.mode;
    }
    // A song already playing is left alone.
    game.m_pObjectGame->m_sCurrentCampaign = "SOLO";
    mixer.StartSong(5, 1, 0);
    game.CheckGUISong();
    EXPECT_EQ(mixer.GetCurrentSong(), 5);
    CQuorin::ENGINE_MODE = 0;
}

TEST_F(ApplicationTest, TheFrontEndScreensStartTheInterfaceSongWhenNoSongPlays) {
    // Ninety songs cover both numbers expected here, the default 82 and the campaign's 12.
    CInterfaceSongGame world(90, "2DA V1.0\n*\n  MUSIC\nSOLO 12\n");
    CKorvanQuorin& game = world.game;
    CSoundMixer& mixer = world.mixer;
    ASSERT_TRUE(mixer.GetMixerInitialized());
    game.OnMixerInitialize();
    mixer.SetMusicVolume(100);
    CQuorin::ENGINE_MODE = 0;

    CScreenStart start;
    CScreenMovies movies;
    CScreenLoad load;
    CScreenMultiPlayer lobby;
    // Without a campaign the variant's default song; with one, the campaign's.
    start.EngineActivated();
    EXPECT_EQ(mixer.GetCurrentSong(), 82);
    mixer.StopMusic(1);
    game.m_pObjectGame->m_sCurrentCampaign = "SOLO";
    start.EngineActivated();
    EXPECT_EQ(mixer.GetCurrentSong(), 12);
    // Both screens are run through the base class, with the music stopped before each, so song 12
    // must have been started by the screen itself.
    for (CKorvanEngine* screen : std::initializer_list<CKorvanEngine*>{&movies, &load}) {
        mixer.StopMusic(1);
        screen->EngineActivated();
        EXPECT_EQ(mixer.GetCurrentSong(), 12);
        screen->EngineDeactivated();
    }
    // The lobby only before the game (engine state 1).
    mixer.StopMusic(1);
    // In another state than 1 the lobby must leave the silence alone; -1 means that no song is
    // playing.
    lobby.m_nEngineState = 2;
    lobby.EngineActivated();
    EXPECT_EQ(mixer.GetCurrentSong(), -1);
    lobby.m_nEngineState = 1;
    lobby.EngineActivated();
    EXPECT_EQ(mixer.GetCurrentSong(), 12);
    // A song that plays is left alone, and the start screen takes the music out of its quiet.
    mixer.StartSong(40, 1, 0);
    mixer.QuietMusic(1);
    // (GetQuietMusic answers 1 while the music plays at its full volume.)
    ASSERT_EQ(mixer.GetQuietMusic(), 0);
    start.EngineActivated();
    EXPECT_EQ(mixer.GetCurrentSong(), 40);
    EXPECT_EQ(mixer.GetQuietMusic(), 1);
    start.EngineDeactivated();
}

TEST_F(ApplicationTest, PlayedMoviesAreListedOnlyWhileTheyCanBePlayed) {
    dimmResetForTests();
    dimmInitPathNames();
    CKorvanQuorin game;
    dimmGetResObject(CResRef("INTRO"), 1023, true);
    dimmGetResObject(CResRef("UNSEEN"), 1023, true);
    // Each name stands for one way to qualify. INTRO is a resource, DUBBED has an entry in the
    // OVERRIDE column, and ENDING is found as a file in the movies folder. PLAIN has only "****",
    // and GONE is found nowhere, so neither is listed.
    Serve2DA("MVESND", "2DA V1.0\n****\n  SOUND OVERRIDE\nDUBBED x SNDDUB\nPLAIN x ****\n");
    m_tree.WriteFile("install/movies/ending.mp4", "mp4");
    // Given in small letters but stored as "INTRO": the resource name is turned to capitals, so
    // one movie cannot get two entries that differ in case.
    game.AddPlayedMovie(CResRef("intro"));
    EXPECT_EQ(Option("MOVIES", "INTRO"), "1");
    for (const char* name : {"DUBBED", "PLAIN", "ENDING", "GONE"})
        game.AddPlayedMovie(CResRef(name));
    // UNSEEN could be played, but its 0 says that it has not been, so it must stay off the list.
    KVWritePrivateProfileString("MOVIES", "UNSEEN", "0");

    CStringList* played = game.GetPlayedMovies();
    std::vector<std::string> names;
    // GetNext returns the entry at pos and moves pos on; after the last entry pos is null and the
    // loop ends.
    for (POSITION pos = played->GetHeadPosition(); pos != nullptr;)
        names.push_back(static_cast<const char*>(played->GetNext(pos)));
    // The list is made for the caller, who has to delete it.
    delete played;
    // Sorted because the order in which the options are walked is not part of the promise.
    // Capitals sort before small letters, so "ending", which carries the spelling of its file,
    // comes last.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DUBBED", "INTRO", "ending"}));
    dimmResetForTests();
}

// --- Start-up ---------------------------------------------------------------------------------

TEST_F(ApplicationTest, InitInstanceInitialisesEveryEngineSelectsTheStartEngineAndClampsTheFrameRate) {
    struct Case {
        const char* option;
        uint32_t rate;
        uint32_t frameLength;
    };
    // Rates from 10 to 90 are taken, and anything outside gives 30 instead of the nearest bound.
    // The frame length is 1000 / rate rounded down: 60 gives 16, 90 gives 11, 30 gives 33.
    const Case cases[] = {
        {nullptr, 30, 33}, {"9", 30, 33},  {"10", 10, 100}, {"60", 60, 16},
        {"90", 90, 11},    {"91", 30, 33}, {"-5", 30, 33},
    };
    for (const Case& c : cases) {
        Run("options = {}");
        if (c.option != nullptr) KVWritePrivateProfileString("Program Options", "Maximum Frame Rate", c.option);
        CQuorin application;
        CRecordingEngine first;
        CRecordingEngine start;
        application.AddEngine(&first);
        application.AddEngine(&start);
        // The second engine is the start engine, so picking the first one in the list would be
        // noticed.
        application.m_pStartEngine = &start;
        s_calls.clear();
        CLogCapture log;
        EXPECT_EQ(application.InitInstance(), 1);
        EXPECT_EQ(CQuorin::TIMER_UPDATES_PER_SECOND, c.rate) << (c.option ? c.option : "default");
        EXPECT_EQ(CQuorin::GetFrameLength(), c.frameLength) << (c.option ? c.option : "default");
        // Both engines are initialised before the start engine is activated, and the other one is
        // not activated at all.
        EXPECT_EQ(s_calls, (std::vector<std::string>{"EngineInitialized", "EngineInitialized", "EngineActivated"}));
        EXPECT_EQ(application.m_pActiveEngine, &start);
        EXPECT_TRUE(log.Has("Quorin Test v2.7.3.0"));
    }
}

TEST_F(ApplicationTest, WithoutAStartEngineOrADisplayTheProgramEndsWithAFailureStatus) {
    CQuorin application;
    CLogCapture log;
    try {
        application.InitInstance();
        // Reached only if InitInstance returns, which it must not do here.
        ADD_FAILURE() << "InitInstance went on without a start engine";
    } catch (const ProcessExit& exit) {
        EXPECT_EQ(exit.status, 1);
    }
    EXPECT_TRUE(log.HasPart("no start engine"));

    log.Clear();
    EXPECT_EQ(application.InitializeServices(), 0) << "no video mode yet";
    EXPECT_TRUE(log.HasPart("Unable to start the display"));
}

// No window can be made without a video driver: start-up must say so and end with a failure
// status instead of crashing in the renderer.
TEST_F(ApplicationTest, AWindowThatCannotBeCreatedStopsStartUpWithAMessage) {
    const char* driver = getenv("SDL_VIDEODRIVER");
    const std::string savedDriver = driver != nullptr ? driver : "";
    const bool hadDriver = driver != nullptr;
    // A video subsystem started by an earlier test would keep its driver, since SDL reads the
    // variable when the subsystem starts.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    KVWritePrivateProfileString("Window", "Full Screen", "0");
    KVWritePrivateProfileString("Graphics", "Shaders", "0");
    CQuorin application;
    application.InitVideo();
    CLogCapture log;
    // The results are only collected here. The checks wait until the variable is restored, so
    // later tests do not inherit the driver name.
    const int started = application.InitializeServices();
    int status = -1;
    try {
        application.WinMain();
    } catch (const ProcessExit& exit) {
        status = exit.status;
    }
    // An unset variable and an empty one are different to SDL, which is why hadDriver is kept next
    // to the text.
    if (hadDriver) {
        setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(log.HasPart("Unable to start the display"));
    EXPECT_EQ(application.m_bServicesActive, 0);
    EXPECT_EQ(status, 1) << "a program without a display must not report success";
}

// --- The frame ----------------------------------------------------------------------------------

TEST_F(ApplicationTest, UpdateRunsLogicThenDrawingThenTheAutomationTickThenPacesTheFrame) {
    CQuorin application;
    CRecordingEngine engine;
    engine.m_nLogicTime = 10;
    engine.m_nDrawTime = 5;
    Activate(application, engine);
    application.m_bAutomation = 1;
    Run("function tick_cucumber() RecordCall('tick_cucumber') end");

    application.RunFrame();
    // Logic takes 10 ms and drawing 5, so the frame has used 15 of its 33 ms and the delay fills
    // the other 18. The tick comes after drawing, so a script sees the finished frame.
    EXPECT_EQ(s_calls, (std::vector<std::string>{"TimerUpdate", "TimerAsynchronousUpdate", "ResetControls",
                                                 "TimerSynchronousUpdate", "RenderUI", "tick_cucumber", "delay 18"}));
    // Timer 0 holds the whole frame, 1 the logic and 2 the drawing: 15 = 10 + 5.
    EXPECT_EQ(application.GetTimer(0), 15);
    EXPECT_EQ(application.GetTimer(1), 10);
    EXPECT_EQ(application.GetTimer(2), 5);
    EXPECT_EQ(application.GetTimer(3), 0);
    EXPECT_EQ(application.GetTimer(4), 0);
    EXPECT_EQ(application.m_nFrameCount, 1u);

    // A long frame is not made up, and a playing movie is never delayed.
    s_calls.clear();
    // 40 ms of logic and 5 of drawing are past the 33 ms of a frame, so there is nothing left to
    // wait for.
    engine.m_nLogicTime = 40;
    application.Update();
    EXPECT_EQ(s_calls.back(), "tick_cucumber");
    engine.m_nLogicTime = 1;
    // The frame now takes just 6 ms, so a delay of 27 would be due if it were not for the movie.
    application.m_bPlayingMovie = 1;
    s_calls.clear();
    application.Update();
    EXPECT_EQ(s_calls.back(), "tick_cucumber");

    // While loading, only the logic runs; the last frame stays on screen.
    application.m_bPlayingMovie = 0;
    // The bar on screen means loading. Drawing is skipped, so only the 1 ms of logic counts and
    // the delay is 32.
    application.m_cProgressBar.m_bShown = 1;
    s_calls.clear();
    application.Update();
    EXPECT_EQ(s_calls,
              (std::vector<std::string>{"TimerUpdate", "TimerAsynchronousUpdate", "tick_cucumber", "delay 32"}));

    // A run whose clock is the hook's may leave its frames unpaced; the pace comes back with the
    // wall clock, once the hook's clock stops.
    application.m_cProgressBar.m_bShown = 0;
    automationClockStart();
    // Has an effect only while the automation clock runs; stopping that clock also clears the
    // setting, so the next start is paced again.
    automationClockSetUnpaced(true);
    s_calls.clear();
    application.Update();
    EXPECT_EQ(s_calls.back(), "tick_cucumber");
    automationClockStop();
    EXPECT_FALSE(automationClockUnpaced());
    automationClockStart();
    s_calls.clear();
    application.Update();
    // 1 ms of logic and 5 of drawing leave 27 of 33.
    EXPECT_EQ(s_calls.back(), "delay 27");
    automationClockStop();
}

namespace {

// A second of silence as a sound file for the library, served from memory.
struct CFadeStream {
    static inline std::vector<unsigned char> bytes = std::vector<unsigned char>(44100, 0);
    // One read position for the whole program, since the sound library calls plain functions
    // without an object; two sounds read at once would disturb each other.
    static inline size_t at = 0;
    // The handle is a fixed number, and the other functions ignore it.
    static int Open(const char*, int) { return 3; }
    static int Close(int) { return 0; }
    static int Read(int, void* buffer, int count) {
        // Cut to the bytes that are left, so at the end of the data Read answers 0, the usual sign
        // for end of file.
        const size_t n = std::min(static_cast<size_t>(count), bytes.size() - at);
        std::memcpy(buffer, bytes.data() + at, n);
        at += n;
        return static_cast<int>(n);
    }
    // Ignores the origin and takes position as counted from the start. Positions below 0 or past
    // the end are pulled to the nearest bound, so Read's subtraction cannot go below zero.
    static int Seek(int, int position, int) {
        at = std::min(static_cast<size_t>(position < 0 ? 0 : position), bytes.size());
        return 0;
    }
    static int Tell(int) { return static_cast<int>(at); }
    static int Size(int) { return static_cast<int>(bytes.size()); }
};

} // namespace

// Under the automation hook a run counts frames: the sound library's fades (those of the music
// among them) advance one frame length a frame, however long the frames take on the wall clock.
TEST_F(ApplicationTest, UnderTheAutomationHookSoundFadesCountFrames) {
    CQuorin application;
    CRecordingEngine engine;
    ASSERT_TRUE(StartUnderAutomation(application, engine));
    // The library's own volume scale, unscaled by the mixer's master volume.
    soundSetMasterVolume(32767);
    SOUND* sound = soundAllocate(0x22, 0x0a);
    ASSERT_NE(sound, nullptr);
    soundSetFileIO(sound, CFadeStream::Open, CFadeStream::Close, CFadeStream::Read, nullptr, CFadeStream::Seek,
                   CFadeStream::Tell, CFadeStream::Size);
    ASSERT_EQ(soundLoad(sound, "silence"), 0);
    // The fade starts from silence, which makes its progress a plain fraction of 10000.
    soundVolume(sound, 0);
    const uint32_t frame = CQuorin::GetFrameLength();
    // Ten frame lengths: each frame's fade step (before its tick) reads the frames run before it.
    soundFade(sound, static_cast<int>(10 * frame), 10000);
    // Six frames run, but the fade step in the sixth has seen just the five before it: 165 of 330
    // ms, half of 10000.
    for (int run = 0; run < 6; ++run)
        application.RunFrame();
    EXPECT_EQ(automationClockNow(), 6 * frame);
    EXPECT_NEAR(soundGetVolume(sound), 5000, 20) << "five frame lengths of ten";
    // Ten frames have run by now, and the last step counts nine of them, hence 9000 and a fade
    // that is still active.
    for (int run = 0; run < 4; ++run)
        application.RunFrame();
    EXPECT_NEAR(soundGetVolume(sound), 9000, 20) << "nine frame lengths of ten";
    EXPECT_NE(soundFading(sound), 0);
    // The eleventh frame's step finds the fade's end (which keeps the last value).
    application.RunFrame();
    EXPECT_EQ(soundFading(sound), 0);
    EXPECT_NEAR(soundGetVolume(sound), 9000, 20);
    // The sound goes before the mixer is shut down, and the clock stops, so the next test gets the
    // ordinary time back.
    soundDelete(sound);
    automationClockStop();
    application.m_pSoundMixer->CleanUp();
}

// Under the automation hook the view scrolls by frames too: a scroll moves by the frame lengths
// run since the last step, whatever the frames took on the wall clock, so a case's view lands on
// the same frame on a loaded machine as on a quiet one. Stopping the clock gives the view its
// wall clock back, and leaves a clock someone else set in place.
TEST_F(ApplicationTest, UnderTheAutomationHookTheViewScrollsByFrames) {
    CQuorin application;
    CRecordingEngine engine;
    Activate(application, engine);
    application.m_bAutomation = 1;
    automationClockStart();
    Run("function tick_cucumber() end");
    const uint32_t frame = CQuorin::GetFrameLength();
    for (int run = 0; run < 3; ++run)
        application.RunFrame();
    CVantorix view;
    // A new view takes the current frame clock, 99 ms after three frames, as its last step.
    // Starting at 0 would make the first scroll jump by the time that passed before the view
    // existed.
    EXPECT_EQ(view.m_nLastScrollTick, 3 * frame) << "a new view starts at the frame clock";
    const CPoint dest(5000, 0);
    constexpr int16_t SPEED = 4;
    view.Scroll(dest, SPEED);
    EXPECT_EQ(view.m_ptCurrentPosition, CPoint(0, 0)) << "no frame has run since the view was made";
    // The distance of one frame in the view's finer units, computed with the same whole-number
    // arithmetic: speed times multiplier times frame length, divided by the speed factor last.
    const int64_t step = SPEED * CVantorix::POS_EXACT_MULTIPLIER * frame / CVantorix::SCROLLSPEED_FACTOR;
    for (int64_t frames = 1; frames <= 5; ++frames) {
        application.RunFrame();
        view.Scroll(dest, SPEED);
        // The finer position adds up without loss, and the visible one is derived from it by
        // division. Rounding the visible position at each step instead would lose a fraction per
        // frame.
        EXPECT_EQ(view.m_nExactX, frames * step) << frames;
        EXPECT_EQ(view.m_ptCurrentPosition.x, frames * step / CVantorix::POS_EXACT_MULTIPLIER) << frames;
    }
    automationClockStop();
    EXPECT_EQ(CVantorix::s_pScrollClock, nullptr);
    automationClockStart();
    // A lambda without captures converts to the function pointer that the view's clock needs.
    uint32_t (*const own)() = [] { return 7u; };
    CVantorix::s_pScrollClock = own;
    automationClockStop();
    EXPECT_EQ(CVantorix::s_pScrollClock, own);
    // The clock pointer is a static, so the test's own function must not be left in it.
    CVantorix::s_pScrollClock = nullptr;
}

// Mixing by frames (what the automation hook starts): each tick renders the samples of one
// frame length from the mixer's loopback device, so a sound plays on by frames alone.
TEST_F(ApplicationTest, UnderTheAutomationHookEachFrameRendersOneFramesMix) {
    // Done before the mixer is started, so that the mixer comes up on the loopback device. Where
    // OpenAL lacks that extension the test is skipped and not failed.
    if (!CSoundFrameMix::Enable()) GTEST_SKIP() << "this OpenAL has no loopback devices";
    CQuorin application;
    CRecordingEngine engine;
    ASSERT_TRUE(StartUnderAutomation(application, engine));
    // One second of sound, much longer than the six frames played, so the source cannot reach its
    // end and reset its offset.
    std::vector<int16_t> tone(44100, 1000);
    ALuint buffer = 0, source = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), static_cast<ALsizei>(tone.size() * 2), 44100);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcePlay(source);
    const uint32_t frame = CQuorin::GetFrameLength();
    for (int run = 0; run < 6; ++run)
        application.RunFrame();
    // 44100 samples a second are 441 for every 10 ms, so six frames of 33 ms make 6 * 33 * 441 /
    // 10 = 8731 samples. The remainder has to be carried between frames: rounding each one down
    // would give 6 * 1455 = 8730.
    EXPECT_EQ(CSoundFrameMix::Rendered(), 6u * frame * 441u / 10u);
    ALint offset = -1;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    EXPECT_EQ(offset, static_cast<ALint>(6u * frame * 441u / 10u)) << "the sound moved on by six frames' samples";
    // The source goes first, since OpenAL does not delete a buffer that is still attached to a
    // source.
    alSourceStop(source);
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
    automationClockStop();
    application.m_pSoundMixer->CleanUp();
    CSoundFrameMix::Disable();
}

TEST_F(ApplicationTest, TheFrameLogWritesEveryFrameOnlyWhenAskedTo) {
    for (const char* option : {"2", "1"}) {
        CQuorin application;
        CRecordingEngine engine;
        engine.m_nLogicTime = 7;
        application.AddEngine(&engine);
        application.m_pStartEngine = &engine;
        KVWritePrivateProfileString("Graphics", "Log Frame Times", option);
        application.InitInstance();
        application.Update();
        application.Update();
        std::vector<std::string> logs;
        for (const std::string& name : m_tree.List(std::string("home/.local/share/") + GAME)) {
            // The rest of the file name is not fixed, so the log is found by its beginning.
            if (name.rfind("framelog_", 0) == 0) logs.push_back(name);
        }
        ASSERT_EQ(logs.size(), 1u) << option;
        // The application still holds the file open, so its buffered lines have to be pushed out
        // before the file is read.
        fflush(application.m_pFrameLog);
        const std::string path = std::string("home/.local/share/") + GAME + "/" + logs[0];
        const std::string text = m_tree.ReadFile(path);
        // Without Shift held, option 1 writes the header alone.
        const std::string expected = std::string("timestamp,render,game,path,avg\n") +
                                     (option[0] == '2' ? "100007,0,7,0,7\n100014,0,7,0,7\n" : "");
        EXPECT_EQ(text, expected) << option;
        // Removed so that the second round again finds exactly one log.
        std::remove(m_tree.Path(path).c_str());
    }
}

// A failing tick, or a script that never loaded (no tick at all), ends the run at once with its
// own status rather than idle until whatever drives it gives up.
TEST_F(ApplicationTest, AFailingOrMissingAutomationTickIsLoggedAndEndsTheRun) {
    // A tick that never ends is stopped at the budget of the user's Lua (the script may come from
    // the user's folder), with one message naming it, and fails as any other.
    for (const char* script : {"function tick_cucumber() error('step failed') end", "tick_cucumber = nil",
                               "function tick_cucumber() while true do end end"}) {
        CQuorin application;
        CRecordingEngine engine;
        Activate(application, engine);
        application.m_bAutomation = 1;
        Run(script);
        CLogCapture log;
        int status = -1;
        try {
            // The run must end inside Update, so the exit is thrown from within the frame and
            // status changes from -1.
            application.Update();
        } catch (const ProcessExit& exit) {
            status = exit.status;
        }
        EXPECT_EQ(status, CQuorin::AUTOMATION_FAILED) << script;
        EXPECT_TRUE(log.HasPart("CUCUMBER: ")) << script;
        // rfind with start 0 answers 0 only when the text begins with "delay", so the last
        // recorded call must be something else: the exit comes before the pause.
        EXPECT_NE(s_calls.back().rfind("delay", 0), 0u) << "the frame is not paced: " << script;
        if (std::string(script).find("error") != std::string::npos) {
            EXPECT_TRUE(log.HasPart("step failed"));
        }
        if (std::string(script).find("while") != std::string::npos) {
            const std::string stopped =
                "CUCUMBER: tick_cucumber: stopped after " + std::to_string(USER_LUA_INSTRUCTION_LIMIT);
            // Counts the lines holding the message: a script stopped at the limit must be reported
            // once and not repeated.
            EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                                    [&](const std::string& line) { return line.find(stopped) != std::string::npos; }),
                      1);
        }
    }
    // Without the automation flag the tick is never called.
    CQuorin application;
    CRecordingEngine engine;
    Activate(application, engine);
    // The failing tick from above is still worth defining here: had it been called, its error
    // would be in the log.
    Run("function tick_cucumber() error('step failed') end");
    application.m_bAutomation = 0;
    CLogCapture log;
    application.Update();
    EXPECT_FALSE(log.HasPart("CUCUMBER"));
}

TEST_F(ApplicationTest, TheGameLogicUpdateRunsTheMessagesFirstAndWritesChangedOptionsAfterDrawing) {
    CKorvanQuorin game;
    CRecordingEngine engine;
    Activate(game, engine);
    // Queued before the update, so its place at the head of the list shows that messages run ahead
    // of the engine's logic.
    game.m_cMessageHandler.AddMessage(new CRecordingMessage(), 1);
    // Defines the Lua function that turns the options table into the text of the options file;
    // SetUp leaves printIni at nil.
    Run(PRINT_INI);
    KVWritePrivateProfileString("Graphics", "Width", "800");

    game.Update();
    EXPECT_EQ(s_calls, (std::vector<std::string>{"message", "TimerUpdate", "TimerAsynchronousUpdate", "ResetControls",
                                                 "TimerSynchronousUpdate", "RenderUI", "delay 33"}));
    EXPECT_NE(m_tree.ReadFile(OptionsFile()).find(R"(SetPrivateProfileString("Graphics", "Width", "800"))"),
              std::string::npos);
    // The flag is cleared once the file is written, so an unchanged set of options is not written
    // again in the next frame.
    EXPECT_EQ(optionsHaveChanged, 0);
    Run("printIni = nil");
}

// --- Events ---------------------------------------------------------------------------------

TEST_F(ApplicationTest, EventsReachTheEngineOnlyThroughItsChecks) {
    struct Case {
        const char* name;
        SDL_Event event;
        std::vector<std::string> granted; // the calls when every check answers 1
        bool needsCheck;                  // nothing happens when the checks answer 0
    };
    SDL_Event motion;
    SDL_zero(motion);
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 20;
    SDL_Event wheelZero;
    SDL_zero(wheelZero);
    // The vertical amount stays 0 after zeroing, and a wheel event with 0 counts as forward.
    wheelZero.type = SDL_MOUSEWHEEL;
    SDL_Event wheelBack = wheelZero;
    wheelBack.wheel.y = -2;
    SDL_Event text;
    SDL_zero(text);
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "abc", sizeof text.text.text);
    SDL_Event pan;
    SDL_zero(pan);
    pan.type = SDL_PAN;
    // The sign decides the direction: -0.5 turns the wheel back, 0.5 forward. Here 0 means no
    // movement at all, unlike with the wheel.
    pan.mgesture.y = -0.5f;
    SDL_Event panForward = pan;
    panForward.mgesture.y = 0.5f;
    SDL_Event panNone = pan;
    panNone.mgesture.y = 0.0f;
    SDL_Event doubleTap;
    SDL_zero(doubleTap);
    doubleTap.type = SDL_DOUBLETAP;
    // Taps carry their position as floats, and the fraction is cut off: 3.7 and 4.2 arrive as 3,4.
    doubleTap.mgesture.x = 3.7f;
    doubleTap.mgesture.y = 4.2f;
    SDL_Event longTap = doubleTap;
    longTap.type = SDL_LONGTAP;

    // The wheel sends step 3 and a pan step 1. A button without a handler, such as 4, gives no
    // call even when the checks agree. A long tap turns into a left release, a whole left click
    // and a whole right click at the same point.
    const Case cases[] = {
        {"motion", motion, {"MouseMove 10,20"}, true},
        {"left down", ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6), {"LButtonDown 5,6"}, true},
        {"middle down", ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 6), {"MButtonDown 5,6"}, true},
        {"right down", ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 6), {"RButtonDown 5,6"}, true},
        {"button 4", ButtonEvent(SDL_MOUSEBUTTONDOWN, 4, 5, 6), {}, true},
        {"left up", ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 6), {"LButtonUp 5,6"}, true},
        {"right up", ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 6), {"RButtonUp 5,6"}, true},
        {"wheel 0 is forward", wheelZero, {"MouseWheel 1,1,3,0"}, true},
        {"wheel back", wheelBack, {"MouseWheel 0,1,3,0"}, true},
        {"pan up", pan, {"MouseWheel 0,1,1,0"}, true},
        {"pan down", panForward, {"MouseWheel 1,1,1,0"}, true},
        {"no pan", panNone, {}, true},
        {"text", text, {"TextInput abc"}, false},
        {"double tap", doubleTap, {"LButtonDblClk 3,4"}, false},
        {"long tap",
         longTap,
         {"LButtonUp 3,4", "LButtonDown 3,4", "LButtonUp 3,4", "RButtonDown 3,4", "RButtonUp 3,4"},
         false},
    };
    for (int checks : {1, 0}) {
        for (const Case& c : cases) {
            CQuorin application;
            CRecordingEngine engine;
            engine.m_nChecks = checks;
            Activate(application, engine);
            // A copy, because DispatchEvent takes an event it may change and the table is used for
            // two rounds.
            SDL_Event event = c.event;
            application.DispatchEvent(&event);
            // Text and taps reach the engine whatever its mouse checks answer, so their expected
            // calls are the same in both rounds.
            const std::vector<std::string> expected =
                checks == 1 || !c.needsCheck ? c.granted : std::vector<std::string>{};
            EXPECT_EQ(s_calls, expected) << c.name << " with checks " << checks;
        }
    }
}

TEST_F(ApplicationTest, AConsumedEventGoesNoFurtherAndTheSamePositionIsNotSentTwice) {
    CQuorin application;
    CRecordingEngine engine;
    Activate(application, engine);
    SDL_Event motion;
    SDL_zero(motion);
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 20;
    application.DispatchEvent(&motion);
    // The second motion to the same point is dropped, so the list holds one move for two events.
    application.DispatchEvent(&motion);
    EXPECT_EQ(s_calls, (std::vector<std::string>{"MouseMove 10,20"}));

    // From here on OnEvent claims each event, and the press must not reach LButtonDown although
    // the check would allow it.
    engine.m_bConsume = true;
    s_calls.clear();
    SDL_Event press = ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1);
    application.DispatchEvent(&press);
    EXPECT_TRUE(s_calls.empty());
}

TEST_F(ApplicationTest, MousePositionsArriveInInterfaceCoordinates) {
    KVWritePrivateProfileString("Graphics", "Width", "1024");
    // Twice the interface height of 768 at the same width, so y is halved from 300 to 150 while x
    // stays 100. An x and y treated alike would show.
    KVWritePrivateProfileString("Graphics", "Height", "1536");
    CQuorin application;
    application.InitVideo();
    CRecordingEngine engine;
    Activate(application, engine);
    SDL_Event press = ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 300);
    application.DispatchEvent(&press);
    EXPECT_EQ(s_calls, (std::vector<std::string>{"LButtonDown 100,150"}));
}

TEST_F(ApplicationTest, TwoPressesMakeADoubleClickOnlyWithinSixteenFramesAndHalfTheBox) {
    struct Case {
        int frames;
        int dx;
        std::vector<std::string> calls;
    };
    // The double-click width is 4, so the second press may lie 2 pixels to either side: 2 and -2
    // pass, 3 does not, not even at once. In time 15 frames pass and 16 do not.
    const Case cases[] = {
        {15, 2, {"LButtonDown 100,100", "LButtonDblClk 102,100"}},
        {16, 2, {"LButtonDown 100,100", "LButtonDown 102,100"}},
        {0, 3, {"LButtonDown 100,100", "LButtonDown 103,100"}},
        {1, -2, {"LButtonDown 100,100", "LButtonDblClk 98,100"}},
    };
    for (const Case& c : cases) {
        CQuorin application;
        CRecordingEngine engine;
        Activate(application, engine);
        SDL_Event first = ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100);
        application.DispatchEvent(&first);
        // Each update ages the last press by one frame; the clock plays no part, so the limit is
        // counted in frames and not in milliseconds.
        for (int i = 0; i < c.frames; ++i)
            application.AsynchronousUpdate(0, 0, 0, 0, 0);
        SDL_Event second = ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100 + c.dx, 100);
        application.DispatchEvent(&second);
        std::vector<std::string> presses;
        for (const std::string& call : s_calls) {
            // The updates record calls of their own, so only the left-button texts are kept for
            // the comparison.
            if (call.rfind("LButton", 0) == 0) presses.push_back(call);
        }
        EXPECT_EQ(presses, c.calls) << c.frames << " frames, " << c.dx << " pixels";
    }

    // A third press right after a double click is a single press.
    CQuorin application;
    CRecordingEngine engine;
    Activate(application, engine);
    // The second press uses up the first, so the third has no press to pair with and starts over.
    for (int i = 0; i < 3; ++i) {
        SDL_Event press = ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 50, 50);
        application.DispatchEvent(&press);
    }
    EXPECT_EQ(s_calls, (std::vector<std::string>{"RButtonDown 50,50", "RButtonDblClk 50,50", "RButtonDown 50,50"}));
}

TEST_F(ApplicationTest, HeldKeysRepeatAfterTheirDelayAndOtherKeysRestartTheCount) {
    CQuorin application;
    CRecordingEngine engine;
    // Key a starts repeating at its fourth event and then fires at each one; b has its own
    // numbers, 2 and 2, since delay and rate belong to the entry.
    engine.m_keys[0] = CKeyInfo(SDLK_a, 4, 1);
    engine.m_keys[1] = CKeyInfo(SDLK_b, 2, 2);
    engine.m_nKeys = 2;
    Activate(application, engine);

    auto press = [&](SDL_Keycode key) {
        SDL_Event event = KeyEvent(SDL_KEYDOWN, key);
        application.DispatchEvent(&event);
    };
    // Event 1 fires at once, 2 and 3 fall into the delay, and 4, 5 and 6 fire: four calls for six
    // events.
    for (int i = 0; i < 6; ++i)
        press(SDLK_a);
    const std::string a = "KeyDown " + std::to_string(SDLK_a);
    const std::string b = "KeyDown " + std::to_string(SDLK_b);
    EXPECT_EQ(s_calls, (std::vector<std::string>{a, a, a, a})) << "events 1, 4, 5 and 6 fire";

    s_calls.clear();
    // Pressing b resets the count of a. The next a is a first event again and fires, and the one
    // after it falls into the delay.
    press(SDLK_b);
    press(SDLK_a);
    press(SDLK_a);
    EXPECT_EQ(s_calls, (std::vector<std::string>{b, a})) << "b restarted a's count";

    s_calls.clear();
    SDL_Event up = KeyEvent(SDL_KEYUP, SDLK_z);
    application.DispatchEvent(&up);
    EXPECT_TRUE(s_calls.empty()) << "a key that is not in the table calls no handler";
    // Releasing the key calls KeyUp and sets its count to 0, so the next press fires without
    // waiting.
    up = KeyEvent(SDL_KEYUP, SDLK_a);
    application.DispatchEvent(&up);
    EXPECT_EQ(s_calls, (std::vector<std::string>{"KeyUp " + std::to_string(SDLK_a)}));
    EXPECT_EQ(engine.m_keys[0].m_nRepeatCount, 0u);
}

TEST_F(ApplicationTest, SystemKeysAndFixedCombinationsAreHandledBeforeTheKeyTable) {
    CQuorin application;
    CRecordingEngine engine;
    engine.m_keys[0] = CKeyInfo(SDLK_RETURN, 1, 1);
    engine.m_keys[1] = CKeyInfo(SDLK_h, 1, 1);
    engine.m_nKeys = 2;
    // Turns on the two system key checks, so Ctrl and Caps Lock are reported. They go to their own
    // handlers and do not need an entry in the key table.
    engine.m_nSystemKeyChecks = 1;
    Activate(application, engine);

    // The Caps Lock state is taken from the modifier bits of any key event, so a press of Ctrl
    // reports both keys. On the release below the bits are gone and Caps Lock is reported as 0.
    SDL_Event event = KeyEvent(SDL_KEYDOWN, 0x400000E4, KMOD_CAPS); // right Control
    application.DispatchEvent(&event);
    EXPECT_EQ(s_calls, (std::vector<std::string>{"Ctrl 1", "CapsLock 1"}));
    s_calls.clear();
    event = KeyEvent(SDL_KEYUP, 0x400000E4);
    application.DispatchEvent(&event);
    EXPECT_EQ(s_calls, (std::vector<std::string>{"Ctrl 0", "CapsLock 0"}));

    // Alt+Return toggles full screen (no window here) and is consumed; GUI+H is swallowed.
    s_calls.clear();
    event = KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    application.DispatchEvent(&event);
    event = KeyEvent(SDL_KEYDOWN, SDLK_h, KMOD_LGUI);
    application.DispatchEvent(&event);
    // Both combinations still pass the Caps Lock report, once each, but no KeyDown follows,
    // although Return and h are both in the table.
    EXPECT_EQ(s_calls, (std::vector<std::string>{"CapsLock 0", "CapsLock 0"}));
    // Without the modifier the same key reaches the table as usual.
    event = KeyEvent(SDL_KEYDOWN, SDLK_RETURN);
    application.DispatchEvent(&event);
    EXPECT_EQ(s_calls.back(), "KeyDown " + std::to_string(SDLK_RETURN));
}

TEST_F(ApplicationTest, WindowEventsRecordGeometryAndFocusResetsTheInput) {
    CQuorin application;
    CRecordingEngine engine;
    engine.m_keys[0] = CKeyInfo(SDLK_a, 4, 1);
    engine.m_nKeys = 1;
    Activate(application, engine);
    // Window events carry two numbers whose meaning depends on the kind; for a move they are x and
    // y.
    auto window = [&](uint8_t which, int a = 0, int b = 0) {
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_WINDOWEVENT;
        event.window.event = which;
        event.window.data1 = a;
        event.window.data2 = b;
        application.DispatchEvent(&event);
    };
    window(SDL_WINDOWEVENT_MOVED, 12, 34);
    window(SDL_WINDOWEVENT_MAXIMIZED);
    EXPECT_EQ(Option("Window", "x"), "12");
    EXPECT_EQ(Option("Window", "y"), "34");
    EXPECT_EQ(Option("Window", "Maximized"), "1");
    // Restoring writes "0" over the "1"; the entry is not removed.
    window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(Option("Window", "Maximized"), "0");
    window(SDL_WINDOWEVENT_EXPOSED);
    EXPECT_EQ(s_calls, (std::vector<std::string>{"ResetControls"}));

    window(SDL_WINDOWEVENT_LEAVE);
    EXPECT_EQ(application.m_bMouseInWindow, 0);
    window(SDL_WINDOWEVENT_ENTER);
    EXPECT_EQ(application.m_bMouseInWindow, 1);

    // A held key and a fresh press are set up first, so the focus change has a repeat count and a
    // running double click to reset.
    SDL_Event key = KeyEvent(SDL_KEYDOWN, SDLK_a);
    application.DispatchEvent(&key);
    SDL_Event press = ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1);
    application.DispatchEvent(&press);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(engine.m_keys[0].m_nRepeatCount, 0u);
    // A frame count equal to the limit means that the time for a second press is over.
    EXPECT_EQ(application.m_nLButtonFrames, application.m_nDoubleClickFrames) << "no double click spans a focus change";
}

// --- Shut-down ----------------------------------------------------------------------------------

TEST_F(ApplicationTest, TerminationAndTheShutDownEventEndAtOnceWithoutSavingTheOptions) {
    for (uint32_t type : {static_cast<uint32_t>(SDL_APP_TERMINATING), SDL_QUORIN_SHUTDOWN_EVENT}) {
        CKorvanQuorin game;
        CRecordingEngine engine;
        Activate(game, engine);
        Run(PRINT_INI);
        // Changes an option and so gives the shut-down something to write, which makes the missing
        // file below a real result.
        KVWritePrivateProfileString("Graphics", "Width", "800");
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        EXPECT_EQ(DispatchStatus(game, event), 0) << type;
        EXPECT_EQ(s_calls, (std::vector<std::string>{"EngineDestroyed"})) << type;
        // The engine was destroyed and taken off the list, and the video mode is gone too; the
        // exit is the last step.
        EXPECT_TRUE(game.m_lEngines.IsEmpty());
        EXPECT_EQ(game.GetVidMode(), nullptr);
        EXPECT_FALSE(m_tree.Exists(OptionsFile())) << "the options are not written on this path";
    }
    Run("printIni = nil");
}

TEST_F(ApplicationTest, TheQuitMenusShutDownSavesTheProgramOptions) {
    CKorvanQuorin game;
    CRecordingEngine engine;
    Activate(game, engine);
    Run(PRINT_INI);
    // A rate other than the default, so the saved entry must come from the running value.
    CQuorin::TIMER_UPDATES_PER_SECOND = 45;
    try {
        Vantorix_ShutdownGame(g_lua);
        // The function ends the program through the exit function, so control must not come back
        // here.
        ADD_FAILURE() << "Vantorix_ShutdownGame returned";
    } catch (const ProcessExit& exit) {
        EXPECT_EQ(exit.status, 0);
    }
    const std::string written = m_tree.ReadFile(OptionsFile());
    EXPECT_NE(written.find(R"(SetPrivateProfileString("Program Options", "Maximum Frame Rate", "45"))"),
              std::string::npos)
        << written;
    EXPECT_EQ(s_calls, (std::vector<std::string>{"EngineDestroyed"}));
    Run("printIni = nil");
}

TEST_F(ApplicationTest, TheCloseButtonQuitsTheEngineAndAsksTheQuitMenuInTheGame) {
    {
        CQuorin application;
        CRecordingEngine engine;
        Activate(application, engine);
        SDL_Event quit;
        SDL_zero(quit);
        quit.type = SDL_QUIT;
        EXPECT_EQ(DispatchStatus(application, quit), 0);
    }
    CKorvanQuorin game;
    // The game differs from the plain engine: it turns the close button into a question to its
    // quit menu first, and then saves the options.
    CRecordingEngine engine;
    Activate(game, engine);
    Run(PRINT_INI);
    KVWritePrivateProfileString("Graphics", "Width", "800");
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    CLogCapture log;
    // The game asks its quit menu; with no such menu loaded nothing could answer, so the
    // game quits the way that menu's quit button does, saving the options.
    EXPECT_EQ(DispatchStatus(game, quit), 0);
    EXPECT_TRUE(log.HasPart("QuitMenu"));
    // SetUp gave this global the text 'none', so the nil found here was written by the attempt to
    // show the menu.
    lua_getglobal(g_lua, "oldOverlayMenuName");
    EXPECT_TRUE(lua_isnil(g_lua, -1)) << "no overlay was shown before";
    lua_pop(g_lua, 1);
    EXPECT_NE(m_tree.ReadFile(OptionsFile()).find("\"Width\", \"800\""), std::string::npos);
}

// --- Multiplayer heartbeat ------------------------------------------------------------------

class HeartbeatTest : public ApplicationTest {
  protected:
    void SetUp() override {
        // The base part comes first: it provides the Lua state, the fake clock and the start time
        // that the lines below copy.
        ApplicationTest::SetUp();
        m_game.m_pEngineWorld = new CScreenWorld();
        m_game.m_pEngineMultiPlayer = new CScreenMultiPlayer();
        m_game.m_pEngineConnection = new CScreenConnection();
        m_game.AddEngine(m_game.m_pEngineWorld);
        m_game.SelectEngine(m_game.m_pEngineWorld);
        m_game.m_cNetwork.m_bSessionOpen = 1;
        m_game.m_cNetwork.m_nHostSlot = 0;
        // All clocks start at the present moment, so neither a silent player nor an overdue
        // heartbeat is there from the start.
        for (uint32_t& heard : m_game.m_cNetwork.m_nLastHeard)
            heard = s_ticks;
        m_game.m_cNetwork.m_nLastHeartbeatSent = s_ticks;
    }

    CKorvanQuorin m_game;
};

TEST_F(HeartbeatTest, AHeartbeatGoesOutEveryFiveSeconds) {
    const uint32_t start = s_ticks;
    // The bound is tested on both sides: after exactly 5000 ms nothing goes out, one millisecond
    // later the heartbeat does.
    s_ticks += 5000;
    m_game.AsynchronousUpdate(0, 0, 0, 0, 0);
    EXPECT_EQ(m_game.m_cNetwork.m_nLastHeartbeatSent, start) << "not yet: exactly 5000 ms";
    s_ticks += 1;
    m_game.AsynchronousUpdate(0, 0, 0, 0, 0);
    EXPECT_EQ(m_game.m_cNetwork.m_nLastHeartbeatSent, s_ticks);
    EXPECT_EQ(m_game.m_cMessageHandler.GetQueuedCount(), 0) << "a heartbeat is for the other machines only";
    EXPECT_NE(m_tree.ReadFile(std::string("home/.local/share/") + GAME + "/network.log")
                  .find("Heartbeat [0: 0, 1: 0, 2: 0, 3: 0, 4: 0, 5: 0]"),
              std::string::npos);
}

TEST_F(HeartbeatTest, AClientLeavesTheSessionWhenTheHostFallsSilentWhilePlayRuns) {
    // Paused play suspends the time-out: the clocks are brought forward instead.
    m_game.m_pEngineWorld->m_bPaused = 1;
    s_ticks += 20000;
    m_game.AsynchronousUpdate(0, 0, 0, 0, 0);
    EXPECT_EQ(m_game.m_cNetwork.m_nLastHeard[0], s_ticks);
    EXPECT_EQ(m_game.m_pActiveEngine, m_game.m_pEngineWorld);

    m_game.m_pEngineWorld->m_bPaused = 0;
    // Counted from the moment the paused update brought the clocks forward, so the 20000 ms of the
    // pause do not add to it.
    s_ticks += 15000;
    m_game.AsynchronousUpdate(0, 0, 0, 0, 0);
    EXPECT_EQ(m_game.m_pActiveEngine, m_game.m_pEngineWorld) << "exactly 15000 ms is not yet silence";

    // Planted so that leaving the session has something to clear; the last check expects 0.
    m_game.m_cKorvanMessage.m_bSessionClosed = 1;
    s_ticks += 1;
    m_game.AsynchronousUpdate(0, 0, 0, 0, 0);
    // Leaving moves the player to the connection screen, notes the reason in the lobby and closes
    // the session, all within one update.
    EXPECT_EQ(m_game.m_pActiveEngine, m_game.m_pEngineConnection);
    EXPECT_TRUE(m_game.m_pEngineConnection->m_bShowSessionTerminated);
    EXPECT_STREQ(m_game.m_pEngineMultiPlayer->m_sLogoutReason, "No host heartbeat");
    EXPECT_EQ(m_game.m_pEngineMultiPlayer->m_nEngineState, 0);
    EXPECT_FALSE(m_game.IsMultiplayer());
    EXPECT_EQ(m_game.m_cKorvanMessage.m_bSessionClosed, 0);
}

TEST_F(HeartbeatTest, TheFirstSecondsOfTheRunAreNoSilence) {
    // Early in the run the clock is below the 15-second bound: no player has been silent yet.
    const uint32_t saved = s_ticks;
    // With this clock "now minus 15000" would wrap to a very large number, and a stamp of 1500
    // would look long overdue. The silence is 2000 - 1500 = 500 ms.
    s_ticks = 2000;
    for (uint32_t& heard : m_game.m_cNetwork.m_nLastHeard)
        heard = 1500;
    m_game.AsynchronousUpdate(0, 0, 0, 0, 0);
    EXPECT_EQ(m_game.m_pActiveEngine, m_game.m_pEngineWorld);
    EXPECT_TRUE(m_game.IsMultiplayer());
    s_ticks = saved;
}

// --- Window, resize and frame capture (offscreen window) -------------------------------------

class WindowTest : public ApplicationTest {
  protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Keep the GL library loaded for the whole test program: unloading it with the last
        // window would leave the driver's own allocations behind as leaks.
        static const bool libraryLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
        ASSERT_TRUE(libraryLoaded) << SDL_GetError();
        // Written before a test creates its application, because the video mode takes its sizes
        // from the options. 320 by 240 has the same 4:3 shape as the 1024 by 768 interface.
        for (const auto& [section, key, value] :
             {std::tuple{"Window", "Full Screen", "0"}, std::tuple{"Window", "w", "320"},
              std::tuple{"Window", "h", "240"}, std::tuple{"Graphics", "Width", "320"},
              std::tuple{"Graphics", "Height", "240"}, std::tuple{"Graphics", "Shaders", "0"}}) {
            KVWritePrivateProfileString(section, key, value);
        }
    }
};

TEST_F(WindowTest, StartUpOpensTheTitledWindowSizesTheInterfaceAndTheCapturedFrameReadsBack) {
    CQuorin application;
    application.InitVideo();
    ASSERT_EQ(application.InitializeServices(), 1);
    SDL_Window* window = application.GetVidMode()->GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Quorin Test - v2.7.3.0");

    CRecordingEngine engine;
    // The left half of the interface in red.
    engine.m_rQuad = CRect(0, 0, 512, 768);
    application.AddEngine(&engine);
    application.m_pStartEngine = &engine;
    application.InitInstance();
    // A 4:3 window scaled to the base interface height.
    EXPECT_EQ(CVidMode::SCREENWIDTH, 1024);
    EXPECT_EQ(CVidMode::SCREENHEIGHT, 768);

    uint32_t pixel = 0;
    EXPECT_FALSE(application.ReadCapturedPixel(100, 100, pixel)) << "nothing is kept before a capture";
    // The request alone keeps nothing; the next Update draws the frame and stores it, and only
    // then can pixels be read.
    application.RequestFrameCapture();
    application.Update();
    // The coordinates are those of the interface and not of the window: column 100 of 1024 lies
    // near column 31 of the 320 in the window.
    ASSERT_TRUE(application.ReadCapturedPixel(100, 100, pixel));
    // Setting the alpha bits leaves only the colour to compare; red sits in the lowest byte.
    EXPECT_EQ(pixel | 0xFF000000u, 0xFF0000FFu) << std::hex << pixel;
    ASSERT_TRUE(application.ReadCapturedPixel(900, 700, pixel));
    EXPECT_EQ(pixel & 0x00FFFFFFu, 0u) << std::hex << pixel;
    // Valid columns run from 0 to 1023, so 1024 is the first one outside. Positions outside answer
    // false and not a colour.
    EXPECT_FALSE(application.ReadCapturedPixel(1024, 0, pixel));
    EXPECT_FALSE(application.ReadCapturedPixel(-1, 0, pixel));

    // The same through the automation hook's Lua functions.
    lua_register(g_lua, "Vantorix_CaptureFrame", Vantorix_CaptureFrame);
    lua_register(g_lua, "Vantorix_ReadPixel", Vantorix_ReadPixel);
    Run("Vantorix_CaptureFrame()");
    application.Update();
    Run("local r, g, b = Vantorix_ReadPixel(100, 100) assert(r == 255 and g == 0 and b == 0)"
        "assert(Vantorix_ReadPixel(2000, 100) == nil)");

    // The window's close button: the engine's application quits at once.
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    // The event goes through SDL's own queue, so this covers ProcessEvents fetching it as well as
    // the dispatch.
    SDL_PushEvent(&quit);
    try {
        application.ProcessEvents();
        ADD_FAILURE() << "the close button did not end the program";
    } catch (const ProcessExit& exit) {
        EXPECT_EQ(exit.status, 0);
    }
    EXPECT_EQ(application.GetVidMode(), nullptr) << "the shut-down destroys the window";
}

TEST_F(WindowTest, TheInterfaceFollowsTheWindowWithinTheAspectLimits) {
    struct Case {
        int width, height, scale;
        int pictureWidth, pictureHeight, interfaceWidth, interfaceHeight, offsetX, offsetY;
    };
    // Scaled, 1920x1080 keeps 768 rows: 1920 * 768 / 1080 = 1365. A 1280x1024 window keeps 1024
    // columns: 1024 * 1024 / 1280 = 819. The picture is narrowed or flattened beyond the aspect
    // limits and then centred: 1000x1000 shows 800 rows with 100 above, 3840x1000 shows 3555
    // columns with (3840 - 3555) / 2 = 142 at the left. Unscaled, the interface equals the picture
    // but does not go below 1024x768.
    const Case cases[] = {
        {1920, 1080, 1, 1920, 1080, 1365, 768, 0, 0},   {1920, 1080, 0, 1920, 1080, 1920, 1080, 0, 0},
        {1280, 1024, 1, 1280, 1024, 1024, 819, 0, 0},   {1000, 1000, 1, 1000, 800, 1024, 819, 0, 100},
        {3840, 1000, 1, 3555, 1000, 2730, 768, 142, 0}, {800, 600, 0, 800, 600, 1024, 768, 0, 0},
        {1024, 0, 1, 320, 240, 1024, 768, 0, 0},
    };
    CQuorin application;
    application.InitVideo();
    ASSERT_EQ(application.InitializeServices(), 1);
    CVidMode* mode = application.GetVidMode();
    for (const Case& c : cases) {
        KVWritePrivateProfileString("Graphics", "Scale UI", c.scale ? "1" : "0");
        // Reset for each row, so that the size with height 0, which must be ignored, shows as
        // these unchanged numbers.
        CVidMode::SCREENWIDTH = 1024;
        CVidMode::SCREENHEIGHT = 768;
        mode->m_nViewportWidth = 320;
        mode->m_nViewportHeight = 240;
        // A window cannot have height 0, so that row keeps the window at 320x240 and only the
        // event carries the 0.
        SDL_SetWindowSize(mode->GetWindow(), c.width > 0 && c.height > 0 ? c.width : 320,
                          c.width > 0 && c.height > 0 ? c.height : 240);
        application.OnResizeWindow(c.width, c.height);
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(mode->m_nViewportWidth, c.pictureWidth) << name;
        EXPECT_EQ(mode->m_nViewportHeight, c.pictureHeight) << name;
        EXPECT_EQ(CVidMode::SCREENWIDTH, c.interfaceWidth) << name;
        EXPECT_EQ(CVidMode::SCREENHEIGHT, c.interfaceHeight) << name;
        // The offsets are not reset between rows, so for the ignored size they still belong to the
        // row before and are not checked.
        if (c.height > 0) {
            EXPECT_EQ(mode->m_nViewportX, c.offsetX) << name;
            EXPECT_EQ(mode->m_nViewportY, c.offsetY) << name;
        }
    }
}

TEST_F(WindowTest, AltReturnTogglesFullScreenAndRecordsIt) {
    // Counts the panel layouts, which must follow every change of the drawing surface.
    class CCountingQuorin : public CQuorin {
      public:
        void SetupPanels() override { ++m_panelLayouts; }
        int m_panelLayouts = 0;
    };
    CCountingQuorin application;
    application.InitVideo();
    ASSERT_EQ(application.InitializeServices(), 1);
    CVidMode* mode = application.GetVidMode();
    SDL_Window* window = mode->GetWindow();
    ASSERT_NE(window, nullptr);

    // Each toggle lays the picture out on the surface it leaves behind, exactly as a resize to
    // that surface would: size, interface, centring and panels.
    for (const char* expected : {"1", "0"}) {
        // Values that no real layout gives, so each of the six numbers must have been written by
        // the toggle.
        CVidMode::SCREENWIDTH = 1;
        CVidMode::SCREENHEIGHT = 1;
        mode->m_nViewportWidth = 1;
        mode->m_nViewportHeight = 1;
        mode->m_nViewportX = 77;
        mode->m_nViewportY = 77;
        const int layoutsBefore = application.m_panelLayouts;
        application.OnAltEnter();
        EXPECT_EQ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0, expected[0] == '1');
        EXPECT_EQ(Option("Window", "Full Screen"), expected);
        // Exactly one layout per toggle: none would leave the panels at the old size, two would
        // mean that the work is done twice.
        EXPECT_EQ(application.m_panelLayouts, layoutsBefore + 1) << "full screen " << expected;
        const int layouts[] = {CVidMode::SCREENWIDTH,   CVidMode::SCREENHEIGHT, mode->m_nViewportWidth,
                               mode->m_nViewportHeight, mode->m_nViewportX,     mode->m_nViewportY};

        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        // The surface size is asked in pixels after the toggle and passed to the ordinary resize.
        // Both ways must give the same six numbers, so a toggle needs no later resize event to
        // look right.
        application.OnResizeWindow(width, height);
        const int resized[] = {CVidMode::SCREENWIDTH,   CVidMode::SCREENHEIGHT, mode->m_nViewportWidth,
                               mode->m_nViewportHeight, mode->m_nViewportX,     mode->m_nViewportY};
        EXPECT_TRUE(std::equal(std::begin(layouts), std::end(layouts), std::begin(resized)))
            << "full screen " << expected << ": " << layouts[0] << "x" << layouts[1] << " against " << resized[0] << "x"
            << resized[1];
        EXPECT_GE(CVidMode::SCREENWIDTH, 1024);
    }
}

// --- Dropped files ------------------------------------------------------------------------------

class DropTest : public ApplicationTest {
  protected:
    // Answers a path relative to the test tree, for use with m_tree; with no argument it is the
    // user folder itself.
    std::string UserFolder(const std::string& path = "") const {
        return std::string("home/.local/share/") + GAME + (path.empty() ? "" : "/" + path);
    }
    // Writes a package of one member to the test tree and answers its real path.
    std::string Package(const std::string& name, const std::string& member = "KORVAN.gam") {
        // The content names its package, so a file found later proves which package it came from.
        EXPECT_TRUE(CZipWriter().Add(member, "data of " + name).WriteTo(m_tree.Path("drops/" + name)));
        return m_tree.Path("drops/" + name).string();
    }

    CQuorin m_application;
};

TEST_F(DropTest, PackagesUnpackIntoTheFolderOfTheirExtension) {
    struct Case {
        const char* file;
        int mode;
        const char* folder; // below the user folder; null: nothing is unpacked
    };
    // The extension picks the folder in any letter case, and for the older saves the mode matters
    // too: kv1save goes to importsave in mode 1, otherwise to save. Save folders get a number from
    // 100000000 up that is free for that name, so the second Party becomes 100000001 while Old
    // still gets 100000000. Characters, portraits and the like go straight into their folder.
    const Case cases[] = {
        {"Party.KV2SAVE", 0, "save/100000000-Party"},
        {"Party.kv2save", 0, "save/100000001-Party"},
        {"Old.kv1save", 1, "importsave/100000000-Old"},
        {"Old.kv1save", 0, "save/100000000-Old"},
        {"Old.kv1mpsave", 0, "mpsave/100000000-Old"},
        {"Zk.kv1mpzksave", 1, "importzksave/100000000-Zk"},
        {"Rv.rvxmpsave", 0, "mprvxsave/100000000-Rv"},
        {"Rv.rvxsave", 0, "rvxsave/100000000-Rv"},
        {"Hero.ksrcharacter", 0, "characters"},
        {"Face.kv1portrait", 0, "portraits"},
        {"Mod.kv2override", 0, "override"},
        {"Voice.kv2sounds", 0, "sounds"},
        {"Extra.ksrdata", 0, ""},
        {"Notes.txt", 0, nullptr},
    };
    for (const Case& c : cases) {
        CQuorin::ENGINE_MODE = c.mode;
        // The member is named after its package, so packages that share a folder do not overwrite
        // each other's file.
        const std::string member = std::string("from-") + c.file;
        m_application.OnDropFile(Package(c.file, member).c_str());
        if (c.folder != nullptr) {
            EXPECT_EQ(m_tree.ReadFile(UserFolder(c.folder) + "/" + member), std::string("data of ") + c.file)
                << c.file << " mode " << c.mode;
        } else {
            EXPECT_FALSE(m_tree.Exists(UserFolder(member))) << c.file;
        }
    }
    CQuorin::ENGINE_MODE = 0;
    EXPECT_FALSE(m_tree.Exists(UserFolder("Notes.txt")));

    // A path without a folder part, or with its only separator first, is not looked at.
    m_tree.EnterDirectory("drops");
    Package("party.kv1save");
    m_application.OnDropFile("party.kv1save");
    m_application.OnDropFile("/party.kv1save");
    // A null path must be ignored like the two before it.
    m_application.OnDropFile(nullptr);
    EXPECT_FALSE(m_tree.Exists(UserFolder("save/100000000-party")));
}

TEST_F(DropTest, ADropNeverWritesOutsideItsFolderNorReplacesScriptsOrOptions) {
    m_tree.WriteFile(UserFolder("Korvan.lua"), "options = {}");
    CZipWriter zip;
    // Two of the members are plain data and must arrive. The others are scripts, option files, a
    // menu and a key file, in any letter case and also in a subfolder, or have a path that leads
    // out of the folder.
    zip.Add("Korvan.lua", "os.execute('rm -rf ~')")
        .Add("engine.LUA", "engine_name = 'x'")
        .Add("Korvan.ini", "[Program Options]")
        .Add("override/UI.menu", "menu {}")
        .Add("override/START.lua", "x = 1")
        .Add("quorin.KEY", "KEY V1  ")
        .Add("../escaped.txt", "x")
        .Add("/tmp/absolute.txt", "x")
        .Add("override/AREA.are", "area")
        .Add("readme.txt", "text");
    ASSERT_TRUE(zip.WriteTo(m_tree.Path("drops/Bundle.kv2data")));

    CLogCapture log;
    m_application.OnDropFile(m_tree.Path("drops/Bundle.kv2data").c_str());

    // The file that was there before keeps its content, although the package holds one of the same
    // name.
    EXPECT_EQ(m_tree.ReadFile(UserFolder("Korvan.lua")), "options = {}");
    EXPECT_EQ(m_tree.ReadFile(UserFolder("override/AREA.are")), "area");
    EXPECT_EQ(m_tree.ReadFile(UserFolder("readme.txt")), "text");
    // The listing of the whole folder catches anything that was written under a name not checked
    // singly. Refused members do not stop the rest from being unpacked.
    EXPECT_EQ(m_tree.List(UserFolder()), (std::vector<std::string>{"Korvan.lua", "override", "readme.txt"}));
    EXPECT_EQ(m_tree.List(UserFolder("override")), std::vector<std::string>{"AREA.are"});
    EXPECT_FALSE(m_tree.Exists("home/.local/share/escaped.txt"));
    EXPECT_TRUE(log.HasPart("Skipping script or option file in zip: Korvan.lua"));
}

TEST_F(DropTest, AFileThatIsNoWholeZipIsRefusedAndChangesNothing) {
    CZipWriter zip;
    zip.Add("KORVAN.gam", std::string(4000, 'g')).Add("KORVAN.SAV", "areas");
    const std::vector<unsigned char> whole = zip.Build();
    // A zip keeps its directory at the end, so the front half has member data but nothing that
    // lists it.
    const std::vector<unsigned char> cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
    std::vector<unsigned char> damaged = whole;
    damaged[zip.DataOffset(1)] ^= 0xFF; // the second member no longer matches its checksum
    m_tree.WriteFile("drops/Cut.kv2save", cut);
    m_tree.WriteFile("drops/Damaged.kv2save", damaged);
    m_tree.WriteFile("drops/Text.kv2override", "just some text, no archive");

    for (const char* file : {"Cut.kv2save", "Damaged.kv2save", "Text.kv2override"}) {
        // A new capture for each file, so one refusal cannot stand in for the next.
        CLogCapture log;
        m_application.OnDropFile(m_tree.Path(std::string("drops/") + file).c_str());
        EXPECT_TRUE(log.HasPart("Refusing to unpack")) << file;
    }
    // The first member of the damaged package is intact, yet it was not written either: the whole
    // archive is checked before the first folder is made.
    EXPECT_EQ(m_tree.List(UserFolder()), std::vector<std::string>{}) << "no save or override folder was made";
}

// --- The automation hook ----------------------------------------------------------------------

// The option kept in the options file from a run that set it, with no script where it is looked
// for: one line names the script missing, no Lua error, and the caller leaves automation off.
TEST_F(ApplicationTest, TheAutomationOptionWithoutItsScriptSaysWhatIsMissing) {
    const char* previous = getenv("CUCUMBER_TEST_ROOT");
    const std::string saved = previous != nullptr ? previous : "";
    // This folder is not created, so the path is valid but no script is found there.
    const std::string caseRoot = m_tree.Path("cases/none").string();
    const std::string userScript = m_tree.Home().string() + "/.local/share/" + GAME + "/tests/cucumber.lua";
    // The script is looked for in the folder named by the variable if it is set, otherwise in the
    // tests folder of the user. The message has to name the path that was really tried.
    for (const bool fromRoot : {true, false}) {
        SCOPED_TRACE(fromRoot);
        if (fromRoot)
            setenv("CUCUMBER_TEST_ROOT", caseRoot.c_str(), 1);
        else
            unsetenv("CUCUMBER_TEST_ROOT");
        CLogCapture log;
        EXPECT_FALSE(enableCucumberSupport());
        const std::string script = fromRoot ? caseRoot + "/cucumber.lua" : userScript;
        EXPECT_TRUE(log.HasPart("its script " + script + " does not exist"));
        EXPECT_FALSE(log.HasPart("CUCUMBER: "));
        // One line in total: a second message, such as a Lua error from running nothing, would
        // only hide the cause.
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    // A script that is there is run, and the hook stays on even when the script fails.
    m_tree.WriteFile(std::string("home/.local/share/") + GAME + "/tests/cucumber.lua", "error('no such step')");
    CLogCapture log;
    // The answer tells whether a script was found and not whether it ran well; the failure shows
    // in the log, and the first frame then ends the run.
    EXPECT_TRUE(enableCucumberSupport());
    EXPECT_TRUE(log.HasPart("no such step"));
    if (previous != nullptr)
        setenv("CUCUMBER_TEST_ROOT", saved.c_str(), 1);
    else
        unsetenv("CUCUMBER_TEST_ROOT");
}

TEST_F(ApplicationTest, TheAutomationHookRunsTheCaseScriptWithItsModulesAndStandIns) {
    // The script checks its own surroundings: a failed assert becomes a "CUCUMBER: " line in the
    // log, which the test then looks for. The final line hands contentPath back to the test.
    m_tree.WriteFile("cases/one/cucumber.lua", R"(
        local lpeg = require('lpeg')
        local socket = require('socket.core')
        local mime = require('mime.core')
        assert(lpeg.match(lpeg.P('ab'), 'abc') == 3)
        assert(type(socket.gettime) == 'function' and type(mime.b64) == 'function')
        assert(io.output() == nil and os.getenv('HOME') == nil)
        assert(type(coroutine.wrap) == 'function')
        assert(package.loadlib == nil, 'no native library is loaded by path')
        assert(type(Vantorix_CaptureFrame) == 'function' and type(Vantorix_ReadPixel) == 'function')
        caseFolder = contentPath
    )");
    const std::string root = m_tree.Path("cases/one").string();
    const char* previous = getenv("CUCUMBER_TEST_ROOT");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("CUCUMBER_TEST_ROOT", root.c_str(), 1);
    CLogCapture log;
    enableCucumberSupport();
    // The case folder arrives with a slash at its end, so scripts can append file names to
    // contentPath directly.
    lua_getglobal(g_lua, "caseFolder");
    // The type is checked first, because lua_tostring gives null for nil and a std::string must
    // not be built from null.
    EXPECT_EQ(std::string(lua_isstring(g_lua, -1) ? lua_tostring(g_lua, -1) : "(none)"), root + "/");
    lua_pop(g_lua, 1);
    EXPECT_FALSE(log.HasPart("CUCUMBER: ")) << (log.Lines().empty() ? "" : log.Lines().back());

    // Without the variable the case comes from the user folder's "tests"; a failing script is
    // logged as the automation's errors are (its first frame then ends the run) and start-up
    // goes on. So is one that does not compile, with the compiler's message.
    unsetenv("CUCUMBER_TEST_ROOT");
    m_tree.WriteFile(std::string("home/.local/share/") + GAME + "/tests/cucumber.lua", "error('no such step')");
    log.Clear();
    enableCucumberSupport();
    EXPECT_TRUE(log.HasPart("CUCUMBER: "));
    EXPECT_TRUE(log.HasPart("no such step"));
    m_tree.WriteFile(std::string("home/.local/share/") + GAME + "/tests/cucumber.lua", "function tick_cucumber(");
    log.Clear();
    enableCucumberSupport();
    EXPECT_TRUE(log.HasPart("CUCUMBER: "));
    EXPECT_TRUE(log.HasPart("cucumber.lua:1:"));
    // The path was set although the script did not compile, which shows that contentPath is
    // defined before the script is loaded.
    lua_getglobal(g_lua, "contentPath");
    EXPECT_EQ(std::string(lua_tostring(g_lua, -1)), m_tree.Home().string() + "/.local/share/" + GAME + "/tests/");
    lua_pop(g_lua, 1);

    // A script of the user's folder that never ends is stopped at the limit, and start-up goes on.
    m_tree.WriteFile(std::string("home/.local/share/") + GAME + "/tests/cucumber.lua",
                     "beforeLoop = 1\nwhile true do end");
    log.Clear();
    enableCucumberSupport();
    EXPECT_TRUE(log.HasPart("CUCUMBER: "));
    EXPECT_TRUE(log.HasPart("cucumber.lua: stopped after " + std::to_string(USER_LUA_INSTRUCTION_LIMIT)))
        << (log.Lines().empty() ? "" : log.Lines().back());
    // Set by the script's first line, so the script did run up to its loop and was stopped there,
    // not refused as a whole.
    lua_getglobal(g_lua, "beforeLoop");
    EXPECT_EQ(lua_tointeger(g_lua, -1), 1);
    lua_pop(g_lua, 1);
    // The variable was already removed above, so there is something to do only if it had been set
    // before the test.
    if (previous != nullptr) setenv("CUCUMBER_TEST_ROOT", saved.c_str(), 1);
}
