// One frame of the scrolling end credits, in a hidden 1024 x 768 window (SDL's offscreen driver
// with Mesa's software OpenGL when run headless): the chapter screen's frame over the credits'
// text of 60 string-table lines (the song delay, the narration's turn, the scroll's state) and
// its menu drawn, a full-screen fill under a text label in DejaVu Sans whose text moves up a line
// every frame, the way a scroll shows it, with the frame read back. Reported as its share of the
// 33 ms frame of the game's 30 a second. Fails unless the credits' text was drawn: the pixels of
// its box differ from the fill beside it.
#include "BenchDrawWindow.h"
#include "BenchTempDir.h"
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

#include "TlkWriter.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "game/vangame.h"
#include "screens/vanscreenchapter.h"
#include "ui/ui.h"
#include "ui/uiLua.h"
#include "ui/uiParse.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
constexpr int LINES = 60;
constexpr double FRAMES_PER_SECOND = 30.0;
constexpr int TYPE_2DA = 1012;
constexpr int TYPE_TTF = 1034;
// The text label's box, read back.
constexpr int TEXT_X = 80;
constexpr int TEXT_Y = 60;
constexpr int TEXT_W = 864;
constexpr int TEXT_H = 560;

// The credits' menu: the fill and the body, which moves up a line every frame it is drawn.
const char* const MENU = "menu { name 'CHAPTER' modal\n"
                         " label { area 0 0 1024 768 fill 30 40 60 255 }\n"
                         " label { area 80 60 864 560 text lua \"scrolled()\" text font 'NORMAL' text point 14 "
                         "text color 1 }\n"
                         "}\n";
const char* const LUA_SETUP = "fontcolors = { ['1'] = 'FFFFFFFF' } styles = {} "
                              "function getUiString(key) return key end "
                              "function setChapterBackground(n) background = n end "
                              "scrolledLine = 0 "
                              "function scrolled() "
                              " local text = text_CHAPTERSCROLL or '' local at = 1 "
                              " for _ = 1, scrolledLine % 40 do local found = text:find('\\n', at, true) "
                              "  if not found then break end at = found + 1 end "
                              " scrolledLine = scrolledLine + 1 return text:sub(at) end";

class CCreditsScene {
  public:
    static CCreditsScene* Get(std::string& error) {
        static CCreditsScene scene;
        error = scene.m_error;
        return scene.m_ready ? &scene : nullptr;
    }
    CScreenChapter* Screen() { return m_screen; }

  private:
    CCreditsScene() {
        SDL_Window* window = nullptr;
        SDL_GLContext context = nullptr;
        if (!CreateBenchGLWindow("bench_credits", WIDTH, HEIGHT, window, context, m_error)) return;
        bootstrapLua();
        if (!StartBenchMenuRenderer(WIDTH, HEIGHT, m_error)) return;
        m_application = std::make_unique<CKorvanQuorin>();
        m_application->m_bBGRA = 0;
        m_application->m_cVideo.m_pCurrentVidMode = new CVidMode(WIDTH, HEIGHT, false, false);
        m_application->GetVidMode()->CreateSurfaces3d();
        m_application->m_pObjectGame = new CVanGame();
        // Text is drawn at its point size times the font zoom.
        m_application->m_pObjectGame->m_options.m_nFontZoom = 100;

        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        m_font.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (m_font.empty()) {
            m_error = "cannot read DejaVuSans.ttf (fonts-dejavu-core)";
            return;
        }
        Serve("NORMAL", TYPE_TTF, m_font);

        // The credits' lines: a title and LINES names, each a string of the table.
        CTlkWriter tlk;
        tlk.AddText("");
        std::string header = "2DA V1.0\n53\n       ";
        std::string switches = "SWITCH ";
        std::string row = "DEFAULT";
        for (int line = 0; line <= LINES; ++line) {
            const uint32_t strref =
                tlk.AddText(line == 0 ? "Credits" : "Credited person number " + std::to_string(line) + ", who did it");
            header += " " + std::to_string(line);
            switches += " DEFAULT";
            row += " " + std::to_string(strref);
        }
        m_table = header + "\n" + switches + "\n" + row + "\n";
        Serve(CScreenChapter::CREDITS_TO_START, TYPE_2DA, std::vector<unsigned char>(m_table.begin(), m_table.end()));
        if (m_folder.Root().empty()) {
            m_error = "no temporary folder for the string table";
            return;
        }
        const std::string path = m_folder.Root() + "/dialog.tlk";
        const std::vector<unsigned char> bytes = tlk.Build();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!m_application->m_cTlkTable.AddTlkFile(0, CString(path.c_str()))) {
            m_error = "the string table did not load";
            return;
        }

        uiLoadFunctions();
        luaL_dostring(g_lua, LUA_SETUP);
        uiLoadMenuText(MENU, static_cast<int>(std::char_traits<char>::length(MENU)));
        m_screen = new CScreenChapter();
        m_application->m_pEngineChapter = m_screen;
        m_screen->StartTextScreen(CString(CScreenChapter::CREDITS_TO_START));
        if (!uiIsMenuOnStack(CString("CHAPTER")) || m_screen->m_pTextList == nullptr) {
            m_error = "the credits did not start";
            return;
        }
        m_ready = true;
    }

    void Serve(const char* name, int type, std::vector<unsigned char> bytes) {
        m_served.push_back(std::move(bytes));
        CRes* res = dimmGetResObject(CResRef(name), type, true);
        dimmServiceFromMemory(res, m_served.back().data(), static_cast<int>(m_served.back().size()), false, true);
    }

    std::unique_ptr<CKorvanQuorin> m_application;
    CBenchTempDir m_folder;
    CScreenChapter* m_screen = nullptr;
    std::vector<unsigned char> m_font;
    std::vector<std::vector<unsigned char>> m_served;
    std::string m_table;
    bool m_ready = false;
    std::string m_error;
};

// Pixels of the text's box that differ from the fill beside it.
int TextPixels() {
    uint32_t fill = 0;
    DrawReadPixels(10, HEIGHT - 10, 1, 1, &fill);
    std::vector<uint32_t> pixels(static_cast<size_t>(TEXT_W) * TEXT_H);
    DrawReadPixels(TEXT_X, HEIGHT - TEXT_Y - TEXT_H, TEXT_W, TEXT_H, pixels.data());
    int differ = 0;
    for (uint32_t pixel : pixels)
        differ += (pixel & 0xFFFFFF) != (fill & 0xFFFFFF) ? 1 : 0;
    return differ;
}

void Frame(CScreenChapter* screen) {
    screen->TimerAsynchronousUpdate();
    uiDrawMenuStack();
}

} // namespace

static void BM_OneFrameOfTheScrollingCredits(benchmark::State& state) {
    std::string error;
    CCreditsScene* scene = CCreditsScene::Get(error);
    if (scene == nullptr) {
        state.SkipWithError(("no credits scene: " + error).c_str());
        return;
    }
    CScreenChapter* screen = scene->Screen();
    Frame(screen);
    if (TextPixels() == 0) {
        state.SkipWithError("the credits' text was not drawn");
        return;
    }
    DrawFlip();
    uint32_t pixel = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Frame(screen);
        // Reading a pixel back waits for the frame to be drawn.
        DrawReadPixels(TEXT_X, HEIGHT - TEXT_Y - 10, 1, 1, &pixel);
        benchmark::DoNotOptimize(pixel);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Frame(screen);
    if (TextPixels() == 0) {
        state.SkipWithError("the credits' text was not drawn after the frames");
        return;
    }
    state.counters["share_of_33ms_frame"] = seconds / static_cast<double>(state.iterations()) * FRAMES_PER_SECOND;
}
BENCHMARK(BM_OneFrameOfTheScrollingCredits)->Unit(benchmark::kMillisecond)->UseRealTime();
