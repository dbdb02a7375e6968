// The area's frame work with 300 objects. Light and height: every object asks the tint and the
// height offset at its position once per frame (day and night light maps blended, a height map
// and the dynamic layer), reported as a share of a 33 ms frame and as a ratio to a plain
// reference that reads the same eight bytes per object from raw arrays. RenderZoomed: whole
// frames (cleared, drawn, flushed and shown) of the tile layer of a 10 x 8 tile area seen through
// a 256-pixel window zoomed out to 1.4 and 300 objects that each ask their light and height and
// draw a small quad, against the reference of drawing the same tiles' worth of flat quads and the
// 300 quads directly through the renderer.
#include "app/QuorinLua.h"
#include "area/cgamearea.h"
#include "core/QuIni.h"
#include "game/vangame.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"
#include "video/draw.h"

#include "BenchOneAreaSession.h"
#include "BenchRatio.h"
#include "BenchWindow.h"
#include "GameDataWriters.h"
#include "ImageWriters.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int OBJECTS = 300;
constexpr double FRAME_MS = 33.0;
constexpr int COLUMNS = 10, ROWS = 8; // tiles: 640 x 512 pixels, 40 x 42 cells
constexpr int CELLS_X = 40, CELLS_Y = 42;
constexpr int WINDOW = 256;

// A sprite stand-in: draws an 8 x 8 quad tinted and lifted as creatures are.
class CLitObject : public CGameObject {
  public:
    void Render(CGameArea* area, CVidMode*) override {
        const uint32_t tint = area->GetTintColor(m_pos, LIST_FRONT);
        const int32_t lift = area->GetHeightOffset(m_pos, LIST_FRONT);
        const CPoint at = area->m_cVantorix.ToViewport(CPoint(m_pos.x, m_pos.y + lift));
        DrawColor(0xFF000000u | tint);
        DrawBegin(DRAW_TRIANGLES);
        const short xs[6] = {0, 0, 8, 8, 0, 8};
        const short ys[6] = {0, 8, 0, 0, 8, 8};
        for (int i = 0; i < 6; i++)
            DrawVertex(static_cast<short>(at.x + xs[i]), static_cast<short>(at.y + ys[i]));
        DrawEnd();
        ++s_drawn;
    }
    static inline int s_drawn = 0;
};

struct CMemoryBitmap {
    CImageBytes bytes;
    CResBitmap res;
    // Parses the bitmap and binds it; false when it does not parse.
    bool Bind(CVidBitmap& bitmap) {
        res.m_pData = bytes.data();
        res.m_nSize = static_cast<uint32_t>(bytes.size());
        res.m_bParsed = res.Parse(res.m_pData) ? 1 : 0;
        bitmap.SetRes(&res);
        return res.m_bParsed != 0;
    }
    ~CMemoryBitmap() { res.m_pData = nullptr; }
};

// The one-area session with its search map of 8 bits a cell, lit by day and night maps and a
// height map of random cells, and the 300 objects.
class CLitWorld {
  public:
    CLitWorld() : m_session(COLUMNS, ROWS, 8), m_game(m_session.m_game), m_area(m_session.m_area) {
        srand(1);
        CBmpImage light;
        light.width = CELLS_X;
        light.height = CELLS_Y;
        light.bits = 24;
        for (int i = 0; i < CELLS_X * CELLS_Y; ++i)
            light.pixels.push_back(static_cast<uint32_t>(rand()) & 0xFFFFFF);
        m_day.bytes = CBmpWriter::Build(light);
        m_night.bytes = CBmpWriter::Build(light);
        CBmpImage height;
        height.width = CELLS_X;
        height.height = CELLS_Y;
        height.bits = 8;
        height.palette.assign(256, 0);
        for (int i = 0; i < CELLS_X * CELLS_Y; ++i)
            height.pixels.push_back(static_cast<uint32_t>(rand() % 16));
        m_height.bytes = CBmpWriter::Build(height);
        m_nightBitmap = new CVidBitmap();
        m_ok = m_day.Bind(m_area->m_bmLum) && m_night.Bind(*m_nightBitmap) && m_height.Bind(m_area->m_bmHeight);
        m_area->m_pbmLumNight = m_nightBitmap;
        m_area->m_cVantorix.m_areaType = CAreaFileHeader::TYPE_EXTENDED_NIGHT;
        m_area->m_cVantorix.m_nLightState = CVantorix::MODE_DAY | CVantorix::MODE_NIGHT;
        m_area->m_cVantorix.m_nDayWeight = 128;
        m_area->m_pDynamicHeight = new uint8_t[CELLS_X * CELLS_Y]();
        for (int i = 0; i < OBJECTS; ++i) {
            auto* object = new CLitObject();
            CGameObjectArray::Add(&object->m_id, object, 0);
            object->m_pos = CPoint(rand() % (COLUMNS * 64), rand() % (ROWS * 64));
            object->m_pArea = m_area;
            m_area->m_lVertSortFront.AddTail(object->m_id);
            m_objects.push_back(object);
            if (i % 3 == 0) m_area->IncrHeightDynamic(object->m_pos);
        }
        // The reference's raw maps.
        m_rawLight.resize(CELLS_X * CELLS_Y * 3);
        for (int i = 0; i < CELLS_X * CELLS_Y; ++i)
            for (int c = 0; c < 3; ++c)
                m_rawLight[i * 3 + c] = static_cast<uint8_t>(light.pixels[i] >> (8 * c));
        m_rawHeight.assign(height.pixels.begin(), height.pixels.end());
    }
    ~CLitWorld() {
        m_area->m_pbmLumNight = nullptr;
        m_area->m_bmLum.SetRes(nullptr);
        m_area->m_bmHeight.SetRes(nullptr);
        m_nightBitmap->SetRes(nullptr);
        delete m_nightBitmap;
        CGameObjectArray::Clean();
    }

    // Every object's light and height once; the sum, so nothing is dropped.
    uint64_t LightAndHeight() {
        uint64_t sum = 0;
        for (CLitObject* object : m_objects)
            sum += m_area->GetTintColor(object->m_pos, CGameObject::LIST_FRONT) +
                   static_cast<uint32_t>(m_area->GetHeightOffset(object->m_pos, CGameObject::LIST_FRONT) + 7);
        return sum;
    }
    // The same arithmetic over raw arrays: four pixels of two maps blended, one height byte.
    uint64_t RawLightAndHeight() {
        uint64_t sum = 0;
        for (CLitObject* object : m_objects) {
            const int x = object->m_pos.x / 16, y = object->m_pos.y / 12;
            const int fx = object->m_pos.x % 16, fy = object->m_pos.y % 12;
            const int x1 = std::min(x + 1, CELLS_X - 1), y1 = std::min(y + 1, CELLS_Y - 1);
            uint32_t tint = 0;
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int px, int py) {
                    const int v = m_rawLight[(py * CELLS_X + px) * 3 + c];
                    return (v * 127 + v * 128) / 256;
                };
                const int top = (at(x, y) * (16 - fx) + at(x1, y) * fx) / 16;
                const int bottom = (at(x, y1) * (16 - fx) + at(x1, y1) * fx) / 16;
                tint |= static_cast<uint32_t>((top * (12 - fy) + bottom * fy) / 12) << (8 * c);
            }
            sum += tint + static_cast<uint32_t>(8 - static_cast<int>(m_rawHeight[y * CELLS_X + x]) + 7);
        }
        return sum;
    }

    CBenchOneAreaSession m_session;
    CVanGame* m_game;
    CGameArea* m_area;
    CMemoryBitmap m_day, m_night, m_height;
    CVidBitmap* m_nightBitmap = nullptr;
    std::vector<CLitObject*> m_objects;
    std::vector<uint8_t> m_rawLight;
    std::vector<uint8_t> m_rawHeight;
    bool m_ok = false;
};

} // namespace

static void BM_TintAndHeight300(benchmark::State& state) {
    CLitWorld world;
    if (!world.m_ok || world.LightAndHeight() == 0) {
        state.SkipWithError("the light and height maps did not load");
        return;
    }
    CBenchRatio ratio;
    CBenchRatio frame;
    uint64_t sink = 0;
    for (auto _ : state) {
        ratio.Measured([&] { sink += world.LightAndHeight(); });
        ratio.Reference([&] { sink += world.RawLightAndHeight(); });
    }
    benchmark::DoNotOptimize(sink);
    ratio.Report(state, "ratio_to_raw_arrays");
    // The measured figure as a share of a frame of the game's 30 frames a second.
    if (state.counters.count("ms") != 0)
        state.counters["share_of_33ms_frame"] = static_cast<double>(state.counters["ms"]) / FRAME_MS;
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}
BENCHMARK(BM_TintAndHeight300)->Unit(benchmark::kMicrosecond);

static void BM_RenderZoomed300(benchmark::State& state) {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;
    // One window and context for the whole program: the renderer keeps its textures in them.
    static bool opened = false;
    static SDL_Window* keptWindow = nullptr;
    if (!opened) {
        opened = true;
        if (CreateBenchGLWindow("bench_area_render", WINDOW, WINDOW, window, context, error)) keptWindow = window;
    }
    if (keptWindow == nullptr) {
        state.SkipWithError(("no OpenGL window: " + error).c_str());
        return;
    }
    CLitWorld world;
    if (g_lua == nullptr) bootstrapLua();
    KVWritePrivateProfileString("Graphics", "Shaders", "0");
    if (!DrawInit(nullptr)) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    DrawSetScreenMetrics(WINDOW, WINDOW, WINDOW, WINDOW);
    DrawResetDevice(WINDOW, WINDOW, false);
    DrawViewport(0, 0, WINDOW, WINDOW);
    DrawOrtho(0, WINDOW, WINDOW, 0, 0);
    if (!world.m_session.ShowLayout("BENCHTS", "BENCHWD", CRect(0, 0, WINDOW, WINDOW))) {
        state.SkipWithError("the tile layout did not load");
        return;
    }
    // The layout is bound by day; the objects' light blends day and night.
    CVantorix& view = world.m_area->m_cVantorix;
    view.m_nLightState = CVantorix::MODE_DAY | CVantorix::MODE_NIGHT;
    world.m_area->ZoomIn(1.4f);
    CLitObject::s_drawn = 0;
    world.m_area->RenderZoomed();
    if (CLitObject::s_drawn != OBJECTS || view.m_nTilesDrawn == 0) {
        state.SkipWithError("the frame drew nothing");
        return;
    }
    // Each round is a whole frame: cleared, drawn, and flushed to OpenGL and shown, so the
    // figure holds the drawing itself and not only the recording of the batch.
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            DrawClear();
            world.m_area->RenderZoomed();
            DrawFlip();
        });
        ratio.Reference([&] {
            DrawClear();
            DrawDisable(GL_TEXTURE_2D);
            for (int q = 0; q < view.m_nTilesDrawn * 64 + OBJECTS; ++q) {
                DrawColor(0xFF808080u);
                DrawBegin(DRAW_TRIANGLES);
                const short xs[6] = {0, 0, 8, 8, 0, 8};
                const short ys[6] = {0, 8, 0, 0, 8, 8};
                for (int i = 0; i < 6; i++)
                    DrawVertex(static_cast<short>((q * 8) % WINDOW + xs[i]),
                               static_cast<short>((q / 32) % WINDOW + ys[i]));
                DrawEnd();
            }
            DrawEnable(GL_TEXTURE_2D);
            DrawFlip();
        });
    }
    ratio.Report(state, "ratio_to_plain_quads");
    state.counters["tiles"] = view.m_nTilesDrawn;
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}
BENCHMARK(BM_RenderZoomed300)->Unit(benchmark::kMicrosecond);
