// The menus of a busy screen, in a hidden 1024 x 768 window (SDL's offscreen driver with
// Mesa's software OpenGL when run headless): five menus on the stack with 300 items (fills,
// button frames, sliced frames, texts in DejaVu Sans, tooltips) whose attributes make about
// 1,000 Lua calls a frame; a frame of them drawn and finished, as a share of a 33 ms frame of
// the game's 30 a second; the pointer moved across them, each motion set against a plain walk
// over the same items' rectangles; and a list of 5,000 rows drawn (its visible rows, every
// row's height recorded) and hit-tested, set against one Lua walk over the row table.
#include "BenchDrawWindow.h"
#include "BenchRatio.h"
#include "BenchShortPass.h"
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <lua.hpp>

#include "ImageWriters.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/uiList.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"
#include "video/QuVideo.h"
#include "video/draw.h"
#include "video/drawgl.h"

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
constexpr int MENUS = 5;
constexpr int ITEMS_PER_MENU = 60;
constexpr int LIST_ROWS = 5000;
constexpr double FRAMES_PER_SECOND = 30.0;

// Counts the Lua calls the menus make: every attribute function bumps it.
const char* const LUA_SETUP = "calls = 0 function tick(value) calls = calls + 1 return value end "
                              "fontcolors = { ['1'] = 'FFFFFFFF' } styles = {} "
                              "function getUiString(key) return key end rows = {} "
                              "for i = 1, 5000 do rows[i] = i end";

// Five menus of 60 items, each item with two to four Lua attributes.
std::string MenuText() {
    std::string out;
    for (int m = 0; m < MENUS; ++m) {
        out += "menu { name 'BUSY" + std::to_string(m) + "' enabled \"tick(true)\"\n";
        for (int i = 0; i < ITEMS_PER_MENU; ++i) {
            const int x = (i % 10) * 100 + m * 4, y = (i / 10) * 120 + m * 4;
            const std::string area = " area " + std::to_string(x) + " " + std::to_string(y) + " 96 40";
            switch (i % 4) {
            case 0:
                out += "label {" + area + " fill 30 40 60 255 enabled \"tick(true)\" }\n";
                break;
            case 1:
                out += "button {" + area +
                       " bam 'BUTTON' scaleToClip text lua \"tick('Button')\" text font 'NORMAL' "
                       "text point 14 text color 1 enabled \"tick(true)\" tooltip lua "
                       "\"tick('A tooltip')\" clickable lua \"tick(true)\" }\n";
                break;
            case 2:
                out += "label {" + area + " rectangle 1 enabled \"tick(true)\" opacity lua \"tick(255)\" }\n";
                break;
            default:
                out += "text {" + area +
                       " text lua \"tick('Some words of text')\" text font 'NORMAL' text point 12 "
                       "text color 1 enabled \"tick(true)\" }\n";
                break;
            }
        }
        out += "}\n";
    }
    out += "menu { name 'LIST' list { column { width 100 label { area 0 0 -1 -1 } } name 'L' area 100 100 400 400 "
           "rowheight 20 table \"rows\" hidehighlight scrollbar 'SB' } }\n";
    return out;
}

// The window, the renderer without shaders, an application with its video mode (for the
// resource factory and the pixel layout), the pictures and fonts the menus name, and the
// menus themselves, made once.
class CMenuScene {
  public:
    static CMenuScene* Get(std::string& error) {
        static CMenuScene scene;
        error = scene.m_error;
        return scene.m_ready ? &scene : nullptr;
    }

  private:
    CMenuScene() {
        SDL_Window* window = nullptr;
        SDL_GLContext context = nullptr;
        if (!CreateBenchGLWindow("bench_menudraw", WIDTH, HEIGHT, window, context, m_error)) return;
        bootstrapLua();
        if (!StartBenchMenuRenderer(WIDTH, HEIGHT, m_error)) return;
        m_application = std::make_unique<CQuorin>();
        m_application->m_bBGRA = 0;
        m_application->m_cVideo.m_pCurrentVidMode = new CVidMode(WIDTH, HEIGHT, false, false);
        m_application->GetVidMode()->CreateSurfaces3d();

        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        m_font.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (m_font.empty()) {
            m_error = "cannot read DejaVuSans.ttf (fonts-dejavu-core)";
            return;
        }
        Serve("NORMAL", 1034, m_font);
        CBamWriter bam;
        bam.SetPalette({0x00FF00, 0x000000, 0x3C465A, 0xA0B4D0});
        CBamFrame frame;
        frame.width = 32;
        frame.height = 16;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x)
                frame.pixels.push_back(x < 2 || y < 2 || x >= 30 || y >= 14 ? 3 : 2);
        }
        bam.AddCycle({bam.AddFrame(frame)});
        m_button = bam.Build();
        Serve("BUTTON", 1000, m_button);
        m_page = WriteSolidPvrz(16, 16, 0x7BEF);
        Serve("BOX2", 1028, m_page);

        uiLoadFunctions();
        luaL_dostring(g_lua, LUA_SETUP);
        const std::string text = MenuText();
        uiLoadMenuText(text.data(), static_cast<int>(text.size()));
        if (menuCount != MENUS + 1) {
            m_error = "the generated menu text did not load";
            return;
        }
        m_ready = true;
    }

    void Serve(const char* name, int type, const std::vector<unsigned char>& bytes) {
        CRes* res = dimmGetResObject(CResRef(name), type, true);
        dimmServiceFromMemory(res, const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), false,
                              true);
    }

    std::unique_ptr<CQuorin> m_application;
    std::vector<unsigned char> m_font, m_button, m_page;
    bool m_ready = false;
    std::string m_error;
};

CMenuScene* SceneOrSkip(benchmark::State& state) {
    std::string error;
    CMenuScene* scene = CMenuScene::Get(error);
    if (scene == nullptr) state.SkipWithError(("no menu scene: " + error).c_str());
    return scene;
}

void ShowBusyMenus() {
    while (uiGetMenuStackCount() > 0)
        uiPopTopMenu();
    for (int m = 0; m < MENUS; ++m)
        uiPush(("BUSY" + std::to_string(m)).c_str());
}

int LuaCalls() {
    lua_getglobal(g_lua, "calls");
    const int calls = static_cast<int>(lua_tointeger(g_lua, -1));
    lua_pop(g_lua, 1);
    return calls;
}

void BM_DrawFiveMenusOf300Items(benchmark::State& state) {
    if (SceneOrSkip(state) == nullptr) return;
    ShowBusyMenus();
    // The pointer rests on a button long enough for its tooltip to be looked up every frame.
    tooltip.position = {126, 20};
    tooltip.visible = true;
    // Once: the frame does draw (the fill of the first item of the top menu).
    uiDrawMenuStack();
    uint32_t pixel = 0;
    DrawReadPixels(20, HEIGHT - 1 - 20, 1, 1, &pixel);
    if ((pixel & 0xFFFFFF) != 0x3C281Eu) {
        state.SkipWithError("the menus drew nothing where a fill belongs");
        return;
    }
    luaL_dostring(g_lua, "calls = 0");
    DrawFlip();
    uiDrawMenuStack();
    DrawFlip();
    state.counters["draw_calls"] = DrawGetLastFrameDrawCalls_GL();
    state.counters["flushes"] = DrawGetLastFrameFlushes_GL();
    luaL_dostring(g_lua, "calls = 0");
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        uiDrawMenuStack();
        // Reading a pixel back waits for the frame to be drawn.
        DrawReadPixels(0, 0, 1, 1, &pixel);
        benchmark::DoNotOptimize(pixel);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["lua_calls_per_frame"] = static_cast<double>(LuaCalls()) / static_cast<double>(state.iterations());
    state.counters["share_of_33ms_frame"] = seconds / static_cast<double>(state.iterations()) * FRAMES_PER_SECOND;
}
BENCHMARK(BM_DrawFiveMenusOf300Items)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PointerMotionThroughTheMenus(benchmark::State& state) {
    if (SceneOrSkip(state) == nullptr) return;
    ShowBusyMenus();
    const SDL_Rect screen = {0, 0, WIDTH, HEIGHT};
    constexpr int MOTIONS = 100;
    int step = 0, hits = 0;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    CBenchRatio ratio;
    for (auto _ : state) {
        const int first = step;
        ratio.Measured([&] {
            for (int m = 0; m < MOTIONS; ++m, ++step) {
                motion.motion.x = (step * 37) % WIDTH;
                motion.motion.y = (step * 53) % HEIGHT;
                benchmark::DoNotOptimize(uiEventMenuStack(&motion, &screen));
            }
        });
        // Beside it, the same points tested against every item's rectangle, without any Lua.
        ratio.Reference([&] {
            for (int r = first; r < first + MOTIONS; ++r) {
                const SDL_Point point = {(r * 37) % WIDTH, (r * 53) % HEIGHT};
                for (int i = 0; i < uiGetMenuStackCount(); ++i) {
                    const uiMenu* menu = getStackMenu(i);
                    const SDL_Point origin = uiMenuOrigin(menu, screen, true);
                    for (const uiItem* item = menu->items; item != nullptr; item = item->next)
                        hits += uiRectContains(uiItemScreenRect(item, origin.x, origin.y), point) ? 1 : 0;
                }
            }
            benchmark::DoNotOptimize(hits);
        });
    }
    if (hits == 0) {
        state.SkipWithError("the motion never crossed an item");
        return;
    }
    ratio.Report(state, "ratio_to_rect_walk");
    state.counters["us_per_motion"] = state.counters["ms"] * 1e3 / MOTIONS;
}
BENCHMARK(BM_PointerMotionThroughTheMenus)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ListOf5000RowsDrawnAndHit(benchmark::State& state) {
    if (SceneOrSkip(state) == nullptr) return;
    while (uiGetMenuStackCount() > 0)
        uiPopTopMenu();
    uiPush("LIST");
    uiItem* list = uiLookupItem("L");
    const SDL_Rect origin = {0, 0, WIDTH, HEIGHT};
    const SDL_Rect area = uiItemScreenRect(list, 0, 0);
    list->scroll.offset = -50000;
    uiDrawListRows(list, area, area, 255, list->menu);
    if (list->scroll.contentHeight != LIST_ROWS * 20 || GetListRowAtPoint({200, 110}, list, &origin) != 2501) {
        state.SkipWithError("the list did not record its 5000 rows");
        return;
    }
    // Each round: the list drawn and one row hit, and beside it one Lua walk over the same 5000 rows.
    const auto walk = [] {
        lua_getglobal(g_lua, "rows");
        long long sum = 0;
        lua_pushnil(g_lua);
        while (lua_next(g_lua, -2) != 0) {
            sum += lua_tointeger(g_lua, -1);
            lua_pop(g_lua, 1);
        }
        lua_pop(g_lua, 1);
        return sum;
    };
    CBenchRatio ratio;
    int row = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            uiDrawListRows(list, area, area, 255, list->menu);
            row += GetListRowAtPoint({200, 100 + (row % 400)}, list, &origin);
            benchmark::DoNotOptimize(row);
        });
        ratio.Reference([&] { benchmark::DoNotOptimize(walk()); });
    }
    ratio.Report(state, "ratio_to_lua_walk");
    state.counters["ms_per_draw_and_hit"] = state.counters["ms"];
}
BENCHMARK(BM_ListOf5000RowsDrawnAndHit)->Unit(benchmark::kMillisecond)->UseRealTime();

// The busy menus shown at the game's 30 frames a second for IDLE_SECONDS with unchanged frames
// skipped, as the main loop runs them: once with nothing changing, once with a small square
// moving over them every frame. Reported: the processor time of the whole process (Mesa's
// threads included) per second of each, as a share of one core, and their ratio. The goal for
// the unchanged screen is under 0.05. The benchmark fails unless the unchanged frames were
// skipped and the changing ones presented.
// The test suite's short pass of the checks shows them for a tenth of that.
constexpr double IDLE_SECONDS = BENCH_SHORT_PASS ? 2.0 : 20.0;

double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Frames of the menus for IDLE_SECONDS; the processor share of one core they took.
double ShowFor(bool changing, int& presented, int& skipped) {
    const int presentedBefore = DrawGetPresentedFrames_GL(), skippedBefore = DrawGetSkippedFrames_GL();
    const auto frame = std::chrono::duration<double>(1.0 / FRAMES_PER_SECOND);
    const int frames = static_cast<int>(IDLE_SECONDS * FRAMES_PER_SECOND);
    const double cpuStart = ProcessSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        DrawClear();
        uiDrawMenuStack();
        if (changing) {
            const short x = static_cast<short>(f % (WIDTH - 16)), y = 300;
            DrawDisable(GL_TEXTURE_2D);
            DrawColor(0xFFFFFFFFu);
            DrawBegin(DRAW_TRIANGLES);
            const short xs[6] = {0, 0, 16, 16, 0, 16};
            const short ys[6] = {0, 16, 0, 0, 16, 16};
            for (int i = 0; i < 6; ++i)
                DrawVertex(static_cast<short>(x + xs[i]), static_cast<short>(y + ys[i]));
            DrawEnd();
            DrawEnable(GL_TEXTURE_2D);
        }
        DrawFlip();
        std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  frame * static_cast<double>(f + 1)));
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    presented = DrawGetPresentedFrames_GL() - presentedBefore;
    skipped = DrawGetSkippedFrames_GL() - skippedBefore;
    return (ProcessSeconds() - cpuStart) / wall;
}

void BM_IdleMenusProcessorShare(benchmark::State& state) {
    if (SceneOrSkip(state) == nullptr) return;
    ShowBusyMenus();
    tooltip.visible = false;
    DrawSkipUnchangedFrames(true);
    double idle = 0, changing = 0;
    int idlePresented = 0, idleSkipped = 0, changingPresented = 0, changingSkipped = 0;
    for (auto _ : state) {
        idle = ShowFor(false, idlePresented, idleSkipped);
        changing = ShowFor(true, changingPresented, changingSkipped);
    }
    DrawSkipUnchangedFrames(false);
    const int frames = static_cast<int>(IDLE_SECONDS * FRAMES_PER_SECOND);
    // The first unchanged frame is presented, and may be once more after an event.
    if (idleSkipped < frames - 3 || changingPresented != frames) {
        state.SkipWithError("unchanged frames were drawn, or changing ones skipped");
        return;
    }
    state.counters["core_share_unchanged"] = idle;
    state.counters["core_share_changing"] = changing;
    state.counters["ratio_to_changing"] = idle / changing;
    state.counters["unchanged_frames_presented"] = idlePresented;
}
BENCHMARK(BM_IdleMenusProcessorShare)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// One unchanged frame of the busy menus with unchanged frames skipped, back to back with no
// wait: what each of the idle screen's 30 frames a second costs the processor, as a share of
// one core at that rate. Fails unless the frames were skipped.
void BM_UnchangedMenusFrame(benchmark::State& state) {
    if (SceneOrSkip(state) == nullptr) return;
    ShowBusyMenus();
    tooltip.visible = false;
    DrawSkipUnchangedFrames(true);
    DrawClear();
    uiDrawMenuStack();
    DrawFlip();
    const int skippedBefore = DrawGetSkippedFrames_GL();
    const double cpuStart = ProcessSeconds();
    for (auto _ : state) {
        DrawClear();
        uiDrawMenuStack();
        DrawFlip();
    }
    const double cpu = ProcessSeconds() - cpuStart;
    DrawSkipUnchangedFrames(false);
    if (DrawGetSkippedFrames_GL() - skippedBefore < static_cast<int>(state.iterations()) - 1) {
        state.SkipWithError("unchanged frames were drawn");
        return;
    }
    const double perFrame = cpu / static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_frame"] = perFrame * 1e3;
    state.counters["core_share_at_30_per_second"] = perFrame * FRAMES_PER_SECOND;
}
BENCHMARK(BM_UnchangedMenusFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
