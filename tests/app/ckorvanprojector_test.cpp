/*
 * Drives the movie engine through whole updates of the application, with small movies written by
 * the tests themselves, a hidden OpenGL window and a temporary game installation. Hooks replace
 * the clock, the frame delay and the presenting of a picture, so waits are recorded instead of
 * slept and the shown pictures are kept for pixel checks. A typical test starts a movie on the
 * projector, updates until the menu screen is active again, then looks at the pictures, the waits
 * and the recorded options. Hooks, HOME and the Lua state are shared by the whole process, so the
 * fixture sets them before each test and restores the hooks and HOME afterwards. The last two
 * tests need no window and check the letterbox arithmetic and the key table.
 */
#include "app/ckorvanprojector.h"

#include <gtest/gtest.h>

#include <AL/al.h>
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

#include "NetLoopback.h"
#include "SentMessages.h"
#include "SoundWriters.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "WebmWriter.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuIni.h"
#include "core/QuResWebm.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

// A 16:9 virtual screen mapped 1:1 onto the window, so a 4:3 movie is pillar-boxed.
constexpr int WIDTH = 320;
constexpr int HEIGHT = 180;
constexpr int PICTURE_MS = 40;
constexpr uint32_t SUBTITLE_STRREF = 1;
constexpr const char* GAME = "Projector Test";
constexpr const char* DEJAVU_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The fake clock's reading in milliseconds. Nothing advances it after SetUp, so no time seems to
// pass during a test and a wait equals the full time that a picture is due at.
uint32_t s_ticks = 0;
std::vector<uint32_t> s_delays;
// Every presented movie picture, top row first, 0xAABBGGRR.
std::vector<std::vector<uint32_t>> s_presented;

uint32_t FakeTicks() { return s_ticks; }
void RecordDelay(uint32_t ms) { s_delays.push_back(ms); }
// Called in place of the flip, while the finished picture can still be read back. The rows arrive
// bottom first and are turned over: with a height of 180, output row 0 comes from row 179.
void CapturePresentedFrame() {
    std::vector<uint32_t> pixels(WIDTH * HEIGHT);
    DrawReadPixels(0, 0, WIDTH, HEIGHT, pixels.data());
    std::vector<uint32_t> topDown(WIDTH * HEIGHT);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x)
            topDown[y * WIDTH + x] = pixels[(HEIGHT - 1 - y) * WIDTH + x];
    }
    s_presented.push_back(std::move(topDown));
}

// Captured pixels hold red in the lowest byte, whereas the colours of a movie plan hold blue
// there. The plan colour 0x0000FF is therefore looked for with Blue, and 0xFF0000 with Red.
uint8_t Red(uint32_t pixel) { return static_cast<uint8_t>(pixel); }
uint8_t Green(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 8); }
uint8_t Blue(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 16); }
uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return frame[y * WIDTH + x]; }

// Grey-white pixels (the subtitle's tint) inside the subtitle box.
int SubtitlePixels(const std::vector<uint32_t>& frame) {
    int count = 0;
    for (int y = CKorvanProjector::SUBTITLE_MARGIN; y < HEIGHT - CKorvanProjector::SUBTITLE_MARGIN; ++y) {
        for (int x = CKorvanProjector::SUBTITLE_MARGIN; x < WIDTH - CKorvanProjector::SUBTITLE_MARGIN; ++x) {
            const uint32_t p = At(frame, x, y);
            // The test movies are pure red, green or blue and the bars are black, so picture and
            // bars fail at least one of the three limits; only the light text passes them all.
            if (Red(p) > 150 && Green(p) > 150 && Blue(p) > 150) ++count;
        }
    }
    return count;
}

CWebmBytes Movie(std::vector<uint32_t> colours, std::vector<uint8_t> alphas = {}) {
    CWebmMoviePlan plan;
    plan.colours = std::move(colours);
    plan.alphas = std::move(alphas);
    plan.frameMs = PICTURE_MS;
    plan.audioChannels = 1;
    // The sound lasts three pictures whatever the number of colours: 22050 * 3 * 40 / 1000 gives
    // 2646 samples, or 120 ms.
    plan.audioSamples = 22050 * 3 * PICTURE_MS / 1000;
    return WriteWebmMovie(plan);
}

// The screen the movie engine returns to.
class CMenuScreen : public CKorvanEngine {
  public:
    void EngineActivated() override { ++m_nActivated; }
    // SetUp selects this screen, which makes the count 1; coming back from the first movie makes
    // it 2.
    int m_nActivated = 0;
};

class MovieEngine : public ::testing::Test {
  protected:
    // The window is made once for the suite, and a later call returns early. If it cannot be made
    // it stays null, which SetUp reports for each test.
    static void SetUpTestSuite() {
        if (Window() != nullptr) return;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // The context attributes have to be set before the window is created, because SDL chooses
        // the window's pixel format from them.
        CVidMode::SetContextAttributes();
        // Never destroyed: unloading the OpenGL driver at exit looks like leaks to the sanitizers.
        Window() = SDL_CreateWindow("movie tests", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }
    // Returns a reference, so that SetUpTestSuite can store the window through the same function
    // that the tests read it with.
    static SDL_Window*& Window() {
        static SDL_Window* window = nullptr;
        return window;
    }

    void SetUp() override {
        ASSERT_NE(Window(), nullptr) << SDL_GetError();
        // Each test has its own context on the shared window, so OpenGL objects do not carry over
        // from one test to the next.
        m_context = SDL_GL_CreateContext(Window());
        ASSERT_NE(m_context, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_GL_MakeCurrent(Window(), m_context), 0) << SDL_GetError();
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        Run("options = {} movies = nil");

        const char* home = getenv("HOME");
        // The value is copied because the setenv below may invalidate what getenv points to.
        m_savedHome = home != nullptr ? home : "";
        // From here on, paths built from HOME lead into the test's temporary tree.
        setenv("HOME", m_tree.Home().c_str(), 1);
        CQuorin::m_sGameName = GAME;
        m_tree.MakeDir(std::string("home/.local/share/") + GAME);
        WriteInstallation();
        m_tree.EnterDirectory("install");
        dimmResetForTests();
        installPath = m_tree.Install().string().c_str();
        homePath = m_tree.Home().string().c_str();
        SDL_strlcpy(lang, "en_US", sizeof lang);

        s_ticks = 100000;
        s_delays.clear();
        s_presented.clear();
        // The hooks are in place before the application is made, so it runs on the fake clock from
        // its first update.
        CQuorin::m_pfnGetTicks = FakeTicks;
        CQuorin::m_pfnFrameDelay = RecordDelay;
        CKorvanProjector::m_pfnPresentFrame = CapturePresentedFrame;

        m_app = std::make_unique<CKorvanQuorin>();
        m_app->m_pObjectGame = new CVanGame;
        // The option is a percentage: 90 has to arrive at OpenAL as a gain of 0.9.
        m_app->m_pObjectGame->m_options.m_soundMovieVolume = 90;
        m_app->m_pObjectCursor = new CVanCursor;
        m_app->InitVideo();
        CVidMode::SCREENWIDTH = WIDTH;
        CVidMode::SCREENHEIGHT = HEIGHT;
        m_app->m_pSoundMixer->Initialize(8, m_app->GetNumberSoundChannels());
        m_app->m_bDisplaySubtitles = 0;

        overrides.SetSize(0, 32);
        dimmAddBuiltInOverrides();
        dimmSortOverrides();
        // WriteInstallation has already put the replacement table, its sound, the font and the
        // shaders into the override folder, so this scan can find them.
        dimmScanOverrides("*", "*");
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString("install:/dialog.tlk")));

        // The game's own drawing: the sample shaders, movies converted from YUV by them.
        KVWritePrivateProfileString("Graphics", "Shaders", "1");
        ASSERT_TRUE(DrawInit(nullptr)) << SDL_GetError();
        ASSERT_TRUE(DrawSupportsTones());
        DrawSetScreenMetrics(WIDTH, HEIGHT, WIDTH, HEIGHT);
        DrawResetDevice(WIDTH, HEIGHT, false);
        DrawViewport(0, 0, WIDTH, HEIGHT);
        DrawOrtho(0, WIDTH, HEIGHT, 0, 0);

        m_app->m_pEngineProjector = new CKorvanProjector;
        m_menu = std::make_unique<CMenuScreen>();
        // The menu has to be active before a movie starts, since the projector returns to the
        // engine that was active when it took over.
        m_app->SelectEngine(m_menu.get());
    }

    // The application goes first, while the menu screen it points to, the hooks and the OpenGL
    // context still exist. Only then are the hooks and HOME put back and the context deleted.
    void TearDown() override {
        m_app.reset();
        m_menu.reset();
        dimmResetForTests();
        CQuorin::m_pfnGetTicks = SDL_GetTicks;
        CQuorin::m_pfnFrameDelay = SDL_Delay;
        CKorvanProjector::m_pfnPresentFrame = DrawFlip;
        CQuorin::m_sGameName.Empty();
        setenv("HOME", m_savedHome.c_str(), 1);
        SDL_GL_MakeCurrent(Window(), nullptr);
        // The context is null when SetUp stopped before making one; TearDown runs in that case
        // too.
        if (m_context != nullptr) SDL_GL_DeleteContext(m_context);
    }

    // Movies in the movie folder, the replacement table, its sound, the subtitle font and
    // the string table.
    void WriteInstallation() {
        // The movies are encoded once per process and only written out again for each test's tree.
        // INTRO has three blue pictures, OUTRO two green ones, and ALPHA two red ones, the first
        // opaque and the second fully transparent.
        static const CWebmBytes intro = Movie({0x0000FF, 0x0000FF, 0x0000FF});
        static const CWebmBytes outro = Movie({0x00FF00, 0x00FF00});
        static const CWebmBytes alpha = Movie({0xFF0000, 0xFF0000}, {255, 0});
        // A plan without colours gives a movie that has sound but no pictures.
        static const CWebmBytes sound = [] {
            CWebmMoviePlan plan;
            plan.audioChannels = 1;
            plan.audioSamples = 22050; // a second
            return WriteWebmMovie(plan);
        }();
        ASSERT_FALSE(intro.empty());
        ASSERT_FALSE(alpha.empty());
        m_tree.WriteFile("install/movies/INTRO.wbm", intro);
        m_tree.WriteFile("install/movies/OUTRO.wbm", outro);
        m_tree.WriteFile("install/movies/ALPHA.wbm", alpha);
        m_tree.WriteFile("install/movies/SOUND.wbm", sound);
        // CVLOGO and CREDITS reuse OUTRO's bytes, because only their names matter: they decide
        // what is recorded as seen.
        m_tree.WriteFile("install/movies/CVLOGO.wbm", outro);
        m_tree.WriteFile("install/movies/CREDITS.wbm", outro);
        // This file exists but holds no movie, which takes another path through PlayMovie than a
        // name without a file.
        m_tree.WriteFile("install/movies/BROKEN.wbm", "no movie at all");
        // Each row gives the requested movie, the movie to play instead and the sound to play with
        // it, and * leaves a column without a replacement. INTRO keeps its own pictures and gets
        // MVSOUND; REDIR, which has no movie file here, plays OUTRO with MVSOUND.
        m_tree.WriteFile("install/override/MVESND.2da", "2DA V1.0\n*\nOVERRIDE SOUND_OVERRIDE\n"
                                                        "INTRO * MVSOUND\n"
                                                        "REDIR OUTRO MVSOUND\n");
        m_tree.WriteFile("install/override/MVSOUND.wav",
                         CRiffWaveWriter().Format(1, 22050, 16).Data(SampleBytes({0, 1000, -1000, 0})).Build());
        std::ifstream font(DEJAVU_PATH, std::ios::binary);
        const std::vector<unsigned char> fontBytes{std::istreambuf_iterator<char>(font),
                                                   std::istreambuf_iterator<char>()};
        ASSERT_FALSE(fontBytes.empty()) << "cannot read " << DEJAVU_PATH;
        m_tree.WriteFile("install/override/NORMAL.ttf", fontBytes);
        CTlkWriter tlk;
        // The empty text takes index 0, so the subtitle text gets index 1, the value of
        // SUBTITLE_STRREF.
        tlk.AddText("");
        ASSERT_EQ(tlk.AddText("HELLO THERE"), SUBTITLE_STRREF);
        m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        for (const char* shader :
             {"vpDraw", "fpDraw", "fpTone", "vpYUV", "fpYUV", "fpYUVGRY", "fpSprite", "fpFONT", "fpSELECT", "fpSEAM"}) {
            const std::string file = std::string(shader) + ".glsl";
            std::ifstream source(std::string(QU_SAMPLE_SHADERS) + "/" + file, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>()};
            ASSERT_FALSE(text.empty()) << file;
            m_tree.WriteFile("install/override/" + file, text);
        }
    }

    // A failing chunk leaves its error message on top of the Lua stack, and that text is added to
    // the failure. The fatal check ends only this function; the calling test goes on.
    static void Run(const char* chunk) { ASSERT_EQ(luaL_dostring(g_lua, chunk), LUA_OK) << lua_tostring(g_lua, -1); }

    CKorvanProjector& Projector() { return *m_app->m_pEngineProjector; }
    CWarp* Active() { return m_app->m_pActiveEngine; }

    // Runs whole frames of the loop until the menu screen is back; false after limit frames.
    bool RunUntilReturned(int limit = 20) {
        // The limit turns a movie that never ends into a failed check instead of an endless loop.
        for (int i = 0; i < limit; ++i) {
            m_app->Update();
            if (Active() == m_menu.get()) return true;
        }
        return false;
    }

    // Hands Escape straight to the projector, bypassing the event queue. The key only requests the
    // end; the movie is left during a later update of the application.
    static void Skip(CKorvanProjector& projector) {
        SDL_Event escape{};
        escape.type = SDL_KEYDOWN;
        escape.key.keysym.sym = SDLK_ESCAPE;
        EXPECT_TRUE(projector.OnEvent(&escape));
    }

    CTestTree m_tree;
    std::string m_savedHome;
    SDL_GLContext m_context = nullptr;
    std::unique_ptr<CKorvanQuorin> m_app;
    std::unique_ptr<CMenuScreen> m_menu;
};

} // namespace

TEST_F(MovieEngine, AMovieWithSoundPlaysToItsEndThenTheLoopReturnsToThePreviousScreen) {
    CKorvanProjector& projector = Projector();
    // Shared with a looping background elsewhere, the movie still plays once.
    dynamic_cast<CResWebm*>(dimmGetResObject(CResRef("INTRO"), CKorvanProjector::MOVIE_TYPE, false))->SetLooping(true);
    // PlayMovie switches engines at once, so everything checked before the loop below is already
    // in place without a single update.
    projector.PlayMovie(CResRef("INTRO"));

    ASSERT_EQ(Active(), &projector);
    EXPECT_EQ(projector.m_pLastEngine, m_menu.get());
    ASSERT_NE(projector.m_pMovie, nullptr);
    EXPECT_EQ(projector.m_cResRef, CResRef("INTRO"));
    EXPECT_EQ(m_app->m_bPlayingMovie, 1);
    EXPECT_EQ(m_app->GetVidMode()->m_bPointerVisible, 0);
    EXPECT_EQ(m_app->m_pObjectCursor->m_bVisible, 0);
    EXPECT_EQ(KVGetPrivateProfileInt("MOVIES", "INTRO", 0), 1) << "the movie is recorded as seen";
    EXPECT_EQ(projector.m_font.GetResRef(), CResRef("NORMAL"));
    EXPECT_EQ(projector.m_font.GetPointSize(), 10 + CKorvanProjector::SUBTITLE_SIZE_BONUS);
    EXPECT_EQ(projector.m_sound.GetResRef(), CResRef("MVSOUND")) << "the table's replacement sound";
    EXPECT_TRUE(projector.m_sound.IsSoundPlaying());
    float gain = 0;
    alGetSourcef(projector.m_pMovie->m_pDecoder->alSource, AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.9f) << "the movie volume option";

    // The clock stands still, so each picture waits its whole time stamp; the loop itself
    // never waits while the movie plays.
    int frames = 0;
    while (!projector.m_pMovie->Complete() && frames < 20) {
        m_app->Update();
        ++frames;
    }
    ASSERT_TRUE(projector.m_pMovie->Complete());
    EXPECT_EQ(s_presented.size(), 3u);
    // The waits are measured from the movie's start and not from the picture before. As the clock
    // stands still, 40 ms is followed by 80 ms, not by another 40.
    ASSERT_GE(s_delays.size(), 2u);
    EXPECT_EQ(s_delays[0], static_cast<uint32_t>(PICTURE_MS));
    EXPECT_EQ(s_delays[1], static_cast<uint32_t>(2 * PICTURE_MS));
    for (uint32_t delay : s_delays)
        EXPECT_NE(delay, CQuorin::GetFrameLength()) << "no frame pacing while a movie plays";
    EXPECT_GT(projector.m_pMovie->m_pDecoder->samplesQueued, 0) << "the sound track reaches OpenAL";
    EXPECT_EQ(Active(), &projector) << "the end takes a drawing update and another logic update";

    // Cleared so that the last delay read at the end comes from the frames after the movie's
    // completion.
    s_delays.clear();
    ASSERT_TRUE(RunUntilReturned());
    EXPECT_EQ(m_menu->m_nActivated, 2);
    EXPECT_EQ(m_app->m_bPlayingMovie, 0);
    EXPECT_EQ(m_app->GetVidMode()->m_bPointerVisible, 1);
    EXPECT_EQ(m_app->m_pObjectCursor->m_bVisible, 1);
    // The movie object itself can still be reached after the return; only its decoder is gone.
    EXPECT_EQ(projector.m_pMovie->m_pDecoder, nullptr) << "the movie's player is torn down";
    EXPECT_FALSE(projector.m_sound.IsSoundPlaying());
    m_app->Update();
    EXPECT_EQ(s_delays.back(), CQuorin::GetFrameLength()) << "pacing is back";
}

TEST_F(MovieEngine, PicturesArePillarBoxedWithSubtitlesOfTheirFramesAndAlphaShowsThrough) {
    // In the rows below, a subtitle gives the movie's name in lower case, its first and last frame
    // and a string reference. Frames count from 1, so a range of 1 to 2 covers s_presented[0] and
    // s_presented[1] but not the third picture.
    CKorvanProjector& projector = Projector();
    // Frames 1-2 match; the upper-case name and the empty string reference never show.
    Run("movies = { { 'intro', 1, 2, 1, 0, 0 }, x = { 'INTRO', 1, 3, 1, 0, 0 }, { 'intro', 3, 3, 0, 0, 0 } }");
    m_app->m_bDisplaySubtitles = 1;
    projector.PlayMovie(CResRef("INTRO"));
    ASSERT_TRUE(RunUntilReturned());
    ASSERT_EQ(s_presented.size(), 3u);

    // 64 x 48 on 320 x 180: 240 x 180 from x = 40.
    const std::vector<uint32_t>& first = s_presented[0];
    // The scale is 180 / 48 = 3.75, which makes 64 columns 240 wide and leaves a bar of 40 on
    // either side. Columns 20 and 300 fall inside the bars, 45 and 275 just inside the picture.
    EXPECT_LT(Blue(At(first, 20, 170)), 40) << "left bar";
    EXPECT_LT(Blue(At(first, 300, 170)), 40) << "right bar";
    EXPECT_GT(Blue(At(first, 45, 170)), 200) << "picture";
    EXPECT_GT(Blue(At(first, 275, 170)), 200) << "picture";
    EXPECT_GT(SubtitlePixels(s_presented[0]), 20);
    EXPECT_GT(SubtitlePixels(s_presented[1]), 20);
    EXPECT_EQ(SubtitlePixels(s_presented[2]), 0);

    // Without the option no line shows.
    m_app->m_bDisplaySubtitles = 0;
    s_presented.clear();
    // The movie was torn down after its first showing, yet it must play again from its first
    // picture and present all three.
    projector.PlayMovie(CResRef("INTRO"));
    ASSERT_TRUE(RunUntilReturned());
    ASSERT_EQ(s_presented.size(), 3u);
    EXPECT_EQ(SubtitlePixels(s_presented[0]), 0);

    // A movie with an alpha channel blends over the cleared screen.
    s_presented.clear();
    projector.PlayMovie(CResRef("ALPHA"));
    ASSERT_TRUE(RunUntilReturned());
    ASSERT_EQ(s_presented.size(), 2u);
    EXPECT_GT(Red(At(s_presented[0], WIDTH / 2, HEIGHT / 2)), 200) << "opaque picture";
    EXPECT_LT(Red(At(s_presented[1], WIDTH / 2, HEIGHT / 2)), 40) << "transparent picture";
}

TEST_F(MovieEngine, OneQueuedMovieFollowsASkipAndTheRestOfTheQueueIsDropped) {
    CKorvanProjector& projector = Projector();
    projector.PlayMovieNext(CResRef("OUTRO"));
    projector.PlayMovie(CResRef("INTRO"));
    EXPECT_TRUE(projector.m_lMovieQueue.IsEmpty()) << "a new movie drops what was queued";

    projector.PlayMovieNext(CResRef("OUTRO"));
    projector.PlayMovieNext(CResRef("ALPHA"));
    m_app->Update();
    Skip(projector);
    // A single update acts on the skip and starts the queued movie; the menu screen does not
    // become active in between.
    m_app->Update();
    EXPECT_EQ(Active(), &projector);
    EXPECT_EQ(projector.m_cResRef, CResRef("OUTRO"));
    EXPECT_TRUE(projector.m_lMovieQueue.IsEmpty());
    EXPECT_EQ(projector.m_pLastEngine, m_menu.get()) << "the way back stays";
    EXPECT_EQ(m_app->m_bPlayingMovie, 1);

    // The bonus is added to the font's size of 10 once, although a second movie has started since.
    EXPECT_EQ(projector.m_font.GetPointSize(), 10 + CKorvanProjector::SUBTITLE_SIZE_BONUS) << "not grown again";

    Skip(projector);
    // ALPHA left the queue when OUTRO was started, so this skip leads to the menu. Had it stayed,
    // the name checked next would be ALPHA.
    ASSERT_TRUE(RunUntilReturned(3));
    EXPECT_EQ(projector.m_cResRef, CResRef("OUTRO"));

    // A queued movie that cannot be loaded does not strand the player on an empty screen.
    projector.PlayMovie(CResRef("INTRO"));
    // Queued after PlayMovie, because PlayMovie would have dropped it.
    projector.PlayMovieNext(CResRef("NOSUCH"));
    Skip(projector);
    ASSERT_TRUE(RunUntilReturned(3));

    // With movies disabled nothing changes, not even the queue.
    projector.PlayMovieNext(CResRef("ALPHA"));
    // With this option set, PlayMovie has to give up before it empties the queue, so ALPHA is
    // still waiting afterwards.
    m_app->m_bDisableMovies = 1;
    projector.PlayMovie(CResRef("INTRO"));
    EXPECT_EQ(Active(), m_menu.get());
    EXPECT_EQ(projector.m_lMovieQueue.GetCount(), 1);
}

TEST_F(MovieEngine, ReplacementsPlayAnotherMovieButRecordTheRequestedName) {
    struct Case {
        const char* request;
        const char* played;
        std::vector<const char*> recorded;
        const char* sound;
    };
    // The name asked for is what gets recorded, even where another movie plays: REDIR shows OUTRO
    // but leaves only REDIR. CVLOGO is recorded under a second name as well, and CREDITS is not
    // recorded at all.
    const Case cases[] = {
        {"REDIR", "OUTRO", {"REDIR"}, "MVSOUND"},
        {"OUTRO", "OUTRO", {"OUTRO"}, ""},
        {"CVLOGO", "CVLOGO", {"CVLOGO", "VANELOGO"}, ""},
        {"CREDITS", "CREDITS", {}, ""},
    };
    CKorvanProjector& projector = Projector();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // Seen movies are recorded in the options, so these are emptied for each row; otherwise
        // the records of earlier rows would add to the count.
        Run("options = {}");
        projector.PlayMovie(CResRef(c.request));
        ASSERT_EQ(Active(), &projector);
        ASSERT_NE(projector.m_pMovie, nullptr);
        EXPECT_STREQ(projector.m_pMovie->m_pName, c.played);
        EXPECT_EQ(projector.m_cResRef, CResRef(c.request));
        EXPECT_EQ(projector.m_sound.GetResRef(), CResRef(c.sound));
        std::vector<std::string> recorded;
        // Collects every key of the section instead of asking for the expected ones only, so a
        // surplus record fails the size check. The callback reaches the vector through its void
        // pointer argument.
        KVGetPrivateProfileSection(
            "MOVIES",
            [](const char* key, const char*, void* list) {
                static_cast<std::vector<std::string>*>(list)->push_back(key);
            },
            &recorded);
        EXPECT_EQ(recorded.size(), c.recorded.size());
        for (const char* name : c.recorded)
            EXPECT_EQ(KVGetPrivateProfileInt("MOVIES", name, 0), 1) << name;
        // Every row ends back on the menu screen, so the next one starts from the same state.
        Skip(projector);
        ASSERT_TRUE(RunUntilReturned(3));
    }
}

// A movie of sound only plays it over a black screen, one packet per update paced by the
// packets' time stamps, and ends with its sound.
TEST_F(MovieEngine, AMovieWithoutPicturesPlaysItsSoundOverABlackScreen) {
    CKorvanProjector& projector = Projector();
    projector.PlayMovie(CResRef("SOUND"));
    ASSERT_EQ(Active(), &projector);
    ASSERT_NE(projector.m_pMovie, nullptr);
    EXPECT_EQ(m_app->m_bPlayingMovie, 1);

    int frames = 0;
    // The bound of 200 updates stops the loop if the packets never run out.
    while (!projector.m_pMovie->Complete() && frames < 200) {
        m_app->Update();
        ++frames;
    }
    ASSERT_TRUE(projector.m_pMovie->Complete());
    EXPECT_GT(frames, 5) << "one packet per update, not all of them at once";
    EXPECT_GT(projector.m_pMovie->m_pDecoder->samplesQueued, 0) << "the sound reaches OpenAL";
    ASSERT_FALSE(s_presented.empty());
    for (const std::vector<uint32_t>& frame : s_presented) {
        // The mask drops the alpha byte, so only the three colour bytes have to be 0.
        EXPECT_EQ(At(frame, WIDTH / 2, HEIGHT / 2) & 0xFFFFFFu, 0u) << "black";
    }
    // The clock stands still, so each packet waits its whole time stamp: the waits grow up
    // to the second of sound.
    ASSERT_FALSE(s_delays.empty());
    for (size_t i = 1; i < s_delays.size(); ++i)
        EXPECT_GE(s_delays[i], s_delays[i - 1]);
    // The sound lasts 1000 ms and its last packet begins before that, so the longest wait lies in
    // the second half but not beyond the end.
    EXPECT_GT(s_delays.back(), 500u);
    EXPECT_LE(s_delays.back(), 1000u);
    ASSERT_TRUE(RunUntilReturned());
    EXPECT_EQ(m_app->m_bPlayingMovie, 0);
}

// A file with nothing to play is a movie at its end: the engine comes and goes at once.
TEST_F(MovieEngine, AMissingOrBrokenMovieShowsNothing) {
    CKorvanProjector& projector = Projector();
    // Without a file there is nothing to load: the menu stays active, the pointer stays visible
    // and no movie object is kept.
    projector.PlayMovie(CResRef("NOSUCH"));
    EXPECT_EQ(Active(), m_menu.get());
    EXPECT_EQ(projector.m_pMovie, nullptr);
    EXPECT_EQ(m_app->m_bPlayingMovie, 0);
    EXPECT_EQ(m_app->m_pObjectCursor->m_bVisible, 1);

    projector.PlayMovie(CResRef(""));
    EXPECT_EQ(Active(), m_menu.get());

    // Selected without a movie, the engine hands straight back.
    m_app->SelectEngine(&projector);
    EXPECT_EQ(Active(), m_menu.get());
    EXPECT_EQ(m_app->m_bPlayingMovie, 0);

    projector.PlayMovie(CResRef("BROKEN"));
    // Unlike a missing file, one that exists brings the projector up first. It counts as finished
    // from the start, so the next updates lead back without presenting anything.
    EXPECT_EQ(Active(), &projector);
    ASSERT_TRUE(RunUntilReturned(3));
    EXPECT_EQ(m_app->m_bPlayingMovie, 0);
    EXPECT_EQ(m_app->m_pObjectCursor->m_bVisible, 1);
    EXPECT_TRUE(s_presented.empty()) << "no picture was ever shown";
}

TEST_F(MovieEngine, EndKeysClicksAndTapsEndTheMovieWhileOtherInputGoesToTheMenus) {
    struct Case {
        const char* name;
        uint32_t type;
        SDL_Keycode key;
        bool touch;
        bool consumed;
        bool ends;
    };
    // A mouse press is consumed but does not end the movie; its release does. With the touch
    // interface on, the release is consumed without effect and the tap ends the movie instead. A
    // quit ends the movie too but is not consumed, so the application still gets to see it.
    const Case cases[] = {
        {"Escape", SDL_KEYDOWN, SDLK_ESCAPE, false, true, true},
        {"Return", SDL_KEYDOWN, SDLK_RETURN, false, true, true},
        {"Space", SDL_KEYDOWN, SDLK_SPACE, false, true, true},
        {"another key", SDL_KEYDOWN, SDLK_a, false, false, false},
        {"button pressed", SDL_MOUSEBUTTONDOWN, 0, false, true, false},
        {"button released", SDL_MOUSEBUTTONUP, 0, false, true, true},
        {"touch released", SDL_MOUSEBUTTONUP, 0, true, true, false},
        {"tap", SDL_TAP, 0, true, true, true},
        {"quit", SDL_QUIT, 0, false, false, true},
    };
    CKorvanProjector& projector = Projector();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No movie is started in this test, so the end flag is cleared by hand. The queued movie
        // shows whether an event emptied the queue.
        projector.m_bEndRequested = 0;
        projector.PlayMovieNext(CResRef("OUTRO"));
        m_app->m_bTouchUI = c.touch ? 1 : 0;
        SDL_Event event{};
        event.type = c.type;
        event.key.keysym.sym = c.key;
        EXPECT_EQ(projector.OnEvent(&event), c.consumed);
        EXPECT_EQ(projector.m_bEndRequested, c.ends ? 1 : 0);
        EXPECT_EQ(projector.m_lMovieQueue.IsEmpty(), c.type == SDL_QUIT) << "a quit drops the queue";
        // The queue holds plain pointers, and whoever takes one out has to delete it. Emptying it
        // keeps a movie of one row from being counted in the next.
        while (!projector.m_lMovieQueue.IsEmpty())
            delete projector.m_lMovieQueue.RemoveHead();
    }
}

TEST_F(MovieEngine, AGameMessageDuringAMovieReachesTheInterfaceScripts) {
    // The projector passes the message on to the Lua function initMessageBox; this definition of
    // it keeps the code where the test can read it.
    Run("shownMessage = nil function initMessageBox(code) shownMessage = code end");
    CKorvanProjector& projector = Projector();
    projector.PlayMovie(CResRef("OUTRO"));
    SDL_Event event{};
    event.type = quEventTypeShowGameMessage();
    event.user.code = 42;
    EXPECT_TRUE(projector.OnEvent(&event));
    EXPECT_EQ(projector.m_bEndRequested, 0) << "the movie plays on";
    lua_getglobal(g_lua, "shownMessage");
    EXPECT_EQ(lua_tonumber(g_lua, -1), 42);
    lua_pop(g_lua, 1);
}

TEST_F(MovieEngine, AClientTellsTheHostWhenItsMovieEnds) {
    struct Case {
        const char* name;
        uint8_t hosting;
        int32_t hostSlot;
        bool signalled;
    };
    // The signal goes out only if this machine is not hosting and knows the host's slot. Slot 1 is
    // the second player added below, Keeper, whose id is 9.
    const Case cases[] = {
        {"client", 0, 1, true},
        {"host", 1, 1, false},
        {"client without a known host", 0, CNetwork::NO_HOST, false},
    };
    CKorvanProjector& projector = Projector();
    CNetwork& network = m_app->m_cNetwork;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network.m_bSessionOpen = 1;
        network.m_bHosting = c.hosting;
        network.m_nHostSlot = c.hostSlot;
        network.AddPlayerToList(7, CString("Guest"), 0, 1);
        network.AddPlayerToList(9, CString("Keeper"), 0, 1);
        // Drops messages that are still waiting from the set-up or an earlier row, so that only
        // those of this movie are counted.
        netClearSentMessages(network);
        // The frames below run the network pump, which hands what waits for Keeper to the
        // session layer: his record's peer keeps it. The stand-in transport stays connected, so
        // the pump does not close a client's session as lost.
        CRecordingPeer keeper;
        network.GetDirectPlayInterface()->SetProvider(DP_PROVIDER_ENET, new CConnectedProvider);
        network.GetDirectPlayInterface()->DestroyPlayers();
        network.GetDirectPlayInterface()->AddPlayer(9, "Keeper", "", 0, &keeper);
        projector.PlayMovie(CResRef("OUTRO"));
        // Skipping counts as the movie's end, so it has to produce the same signal as playing to
        // the last picture.
        Skip(projector);
        ASSERT_TRUE(RunUntilReturned(3));
        // The interface was given the address of keeper, which lives only for this round of the
        // loop, so the players are removed before it goes out of scope.
        network.GetDirectPlayInterface()->DestroyPlayers();

        std::vector<std::vector<uint8_t>> signals;
        // Each id takes four bytes, so the receiver's begins at byte 4 and the message at byte 8.
        // There a flag byte comes first, then the type at 9 and the subtype at 10, which is why a
        // packet must be longer than 10 bytes before these are read.
        for (const DP_Packet* packet : keeper.m_sent) {
            // A game packet: sender id, receiver id, then the message.
            if (packet->size > 10 && packet->data[9] == CKorvanMessage::MSG_TYPE_SIGNAL &&
                packet->data[10] == CKorvanMessage::MSG_SUBTYPE_SIGNAL) {
                EXPECT_EQ(packet->data[4], 9) << "to Keeper";
                signals.emplace_back(packet->data + 8, packet->data + packet->size);
            }
        }
        if (!c.signalled) {
            EXPECT_TRUE(signals.empty());
            continue;
        }
        // Exactly one signal is wanted, and the fatal check also guards the access to signals[0]
        // below.
        ASSERT_EQ(signals.size(), 1u);
        EXPECT_EQ(signals[0], (std::vector<uint8_t>{CNetwork::SPEC_MSG_FLAG_ENABLED, 'S', 'S', 'S', '1'}));
    }
}

TEST(MovieLetterbox, FitsTheMovieIntoTheScreenCentred) {
    struct Case {
        int movieWidth, movieHeight, screenWidth, screenHeight;
        bool fits;
        CRect rect;
    };
    // The larger scale that still fits is used, and the spare room is halved. For 640 x 480 on
    // 1280 x 720 it is 1.5: 960 columns, 320 spare, so the picture runs from 160 to 1120. For 1280
    // x 720 on 1024 x 768 it is 0.8: 576 rows, 192 spare, from 96 to 672. In the fourth row 16383
    // * 768 / 4000000 is 3 in whole numbers and (1024 - 3) / 2 is 510, while 4000000 * 1024 would
    // not fit a signed 32-bit integer.
    const Case cases[] = {
        {640, 480, 1280, 720, true, CRect(160, 0, 1120, 720)}, // 4:3 on 16:9: pillar-boxed
        {1280, 720, 1024, 768, true, CRect(0, 96, 1024, 672)}, // 16:9 on 4:3: letter-boxed
        {1024, 768, 1024, 768, true, CRect(0, 0, 1024, 768)},
        {16383, 4000000, 1024, 768, true, CRect(510, 0, 513, 768)}, // no overflow on a huge claim
        {0, 480, 1024, 768, false, CRect(1, 2, 3, 4)},              // no width: left as it was
    };
    for (const Case& c : cases) {
        // Starts from a recognisable rectangle, so a refused call can be seen to leave its output
        // argument untouched.
        CRect rect(1, 2, 3, 4);
        EXPECT_EQ(CKorvanProjector::LetterboxRect(c.movieWidth, c.movieHeight, c.screenWidth, c.screenHeight, rect),
                  c.fits);
        EXPECT_EQ(rect, c.rect) << c.movieWidth << " x " << c.movieHeight;
    }
}

TEST(MovieEngineKeys, TakesClicksSpaceAndEscapeToEndAMovie) {
    CQuorin app;
    // Set before the projector is made, because its key table is filled from the application's
    // settings.
    app.m_nKeyRepeatDelay = 6;
    CKorvanProjector projector;

    ASSERT_EQ(projector.GetNumVirtualKeys(), 2);
    CKeyInfo* keys = projector.GetVirtualKeys();
    EXPECT_EQ(keys[0].m_nKey, SDLK_SPACE);
    EXPECT_EQ(keys[1].m_nKey, SDLK_ESCAPE);
    EXPECT_EQ(keys[0].m_nRepeatDelay, 6) << "the key table takes the application's repeat defaults";

    EXPECT_NE(projector.CheckMouseLButton(), 0);
    // Called directly, without an SDL event, the release of the left button still requests the end
    // of the movie.
    projector.OnLButtonUp(CPoint(10, 10));
    EXPECT_EQ(projector.m_bEndRequested, 1);
    EXPECT_EQ(projector.StopMusic(), 1);
}
