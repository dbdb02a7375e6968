// The world-map screen's drawing: CScreenWorldMap::DrawMap of a map of 100 areas over its
// 1024 x 768 mosaic in the 1000 x 564 view, each area with its icon (four sequences of six
// frames), its label (its name and the journey's time from the party's area, in the labels'
// font) and the party's marker, as a ratio to drawing the same mosaic alone in the same run;
// both sides end on a read of the window, so that the software renderer has drawn all. Before
// timing, the icons must change the pixels they cover over the mosaic alone, and the labelled
// map must light more pixels than the same map without labels.
#include "BenchCreatureWorld.h"
#include "BenchDrawWindow.h"
#include "BenchRatio.h"
#include "BenchStrings.h"
#include "BenchTempDir.h"
#include "ImageWriters.h"
#include "TlkWriter.h"
#include "WorldMapWriter.h"
#include "core/QuDimm.h"
#include "game/cworldmap.h"
#include "screens/vanscreenworldmap.h"
#include "video/QuVidMosaic.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int WINDOW = 1024;
constexpr uint32_t AREAS = 100;
constexpr int MOSAIC_WIDTH = 1024;
constexpr int MOSAIC_HEIGHT = 768;
constexpr int TYPE_BAM = 1000;
constexpr int TYPE_MOS = 1004;
constexpr int TYPE_TTF = 1034;
constexpr uint32_t ENGINE_STRINGS = 0xF00000;
const CRect VIEW(0, 0, 1000, 564);

// A frame of width x height filled with colour index fill inside a border of index 0
// (transparent).
CBamFrame Square(uint16_t width, uint16_t height, uint8_t fill) {
    CBamFrame frame;
    frame.width = width;
    frame.height = height;
    frame.centerX = static_cast<int16_t>(width / 2);
    frame.centerY = static_cast<int16_t>(height / 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame.pixels.push_back(x == 0 || y == 0 || x == width - 1 || y == height - 1 ? 0 : fill);
    return frame;
}

// Areas on a ten by ten grid across the view, each linked east and south to its neighbours
// (and back), every one visible and reachable; captions from first on, or none.
CWorldMapWriter::CMap Map(uint32_t firstCaption, bool labelled) {
    CWorldMapWriter::CMap map;
    map.m_mosaic = "BWMMOS";
    map.m_icons = "BWMICONS";
    const auto index = [](uint32_t column, uint32_t row) { return row * 10 + column; };
    for (uint32_t a = 0; a < AREAS; ++a) {
        const uint32_t column = a % 10, row = a / 10;
        CWorldMapWriter::CArea area;
        area.m_name = "AR" + std::to_string(1000 + a);
        area.m_flags = CWorldMap::AREA_VISIBLE | CWorldMap::AREA_REACHABLE;
        area.m_x = static_cast<int32_t>(50 + column * 100);
        area.m_y = static_cast<int32_t>(20 + row * 55);
        area.m_sequence = a % 4;
        area.m_caption = labelled ? firstCaption + a : 0xFFFFFFFFu;
        // North, west, south, east: the neighbours that exist.
        const std::vector<std::pair<int, uint32_t>> neighbours = {
            {0, row > 0 ? index(column, row - 1) : AREAS},
            {1, column > 0 ? index(column - 1, row) : AREAS},
            {2, row < 9 ? index(column, row + 1) : AREAS},
            {3, column < 9 ? index(column + 1, row) : AREAS},
        };
        for (const auto& [direction, to] : neighbours) {
            area.m_first[static_cast<size_t>(direction)] = static_cast<uint32_t>(map.m_links.size());
            if (to == AREAS) continue;
            area.m_count[static_cast<size_t>(direction)] = 1;
            CWorldMapWriter::CLink link;
            link.m_destination = to;
            link.m_travelTime = 1 + (a + to) % 5;
            map.m_links.push_back(link);
        }
        map.m_areas.push_back(area);
    }
    return map;
}

// The pixels that differ between two frames of the window.
int ChangedPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int changed = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) ++changed;
    return changed;
}

class CMapWorld : public CBenchCreatureWorld {
  public:
    explicit CMapWorld(const std::vector<char>& font) : CBenchCreatureWorld(16) {
        const std::string root = m_dir.Root();
        if (root.empty()) return;
        // The strings: every area's name, and the labels' "Travel time" and "No route".
        CTlkWriter tlk;
        tlk.AddText("");
        m_firstCaption = tlk.AddText("Area 1000");
        for (uint32_t a = 1; a < AREAS; ++a)
            tlk.AddText("Area " + std::to_string(1000 + a));
        std::vector<unsigned int> engine(0x500, 0);
        engine[CScreenWorldMap::STRREF_TRAVEL_TIME - ENGINE_STRINGS] = tlk.AddText("Travel time");
        engine[CScreenWorldMap::STRREF_NO_ROUTE - ENGINE_STRINGS] = tlk.AddText("No route");
        if (!ServeBenchStrings(m_app.m_cTlkTable, root, tlk, ENGINE_STRINGS, engine)) return;

        m_font = font;
        CRes* res = dimmGetResObject(CResRef("FLOATTXT"), TYPE_TTF, true);
        dimmServiceFromMemory(res, m_font.data(), static_cast<int>(m_font.size()), true, true);
        m_game->m_options.m_nFontZoom = 100;

        // A dark mosaic (grey ramp indices below a quarter), so that what lights the window is
        // the icons, labels and marker.
        std::vector<uint8_t> pixels(static_cast<size_t>(MOSAIC_WIDTH) * MOSAIC_HEIGHT);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(((i % MOSAIC_WIDTH) ^ (i / MOSAIC_WIDTH)) & 0x3F);
        Serve("BWMMOS", TYPE_MOS, CMosWriter(MOSAIC_WIDTH, MOSAIC_HEIGHT, 64, pixels).Build());
        CBamWriter icons;
        for (uint16_t sequence = 0; sequence < 4; ++sequence) {
            std::vector<uint16_t> frames;
            for (uint16_t frame = 0; frame < 6; ++frame) {
                frames.push_back(static_cast<uint16_t>(sequence * 6 + frame));
                icons.AddFrame(
                    Square(static_cast<uint16_t>(20 + 2 * frame), 20, static_cast<uint8_t>(40 + 30 * sequence)));
            }
            icons.AddCycle(frames);
        }
        Serve("BWMICONS", TYPE_BAM, icons.Build());
        CBamWriter marker;
        marker.AddFrame(Square(12, 16, 200));
        marker.AddCycle({0});
        Serve("WMDAG", TYPE_BAM, marker.Build());
        m_game->m_currentWorldMapArea = "AR1000";
        m_game->m_nCurrentWorldMapLink = -1;
        m_ready = true;
    }

    // Reads the map of 100 areas (with labels or without) and opens the screen on it.
    bool Open(bool labelled) {
        const std::vector<unsigned char> bytes = CWorldMapWriter().Map(Map(m_firstCaption, labelled)).Build();
        if (!m_game->m_worldMap.Read(bytes.data(), bytes.size()) || m_game->m_worldMap.GetNumAreas(0) != AREAS)
            return false;
        m_screen.EngineInitialized();
        m_screen.StartWorldMap(1, -1, 1);
        m_screen.SetMapView(CPoint(0, 0));
        return m_screen.m_mosaic.GetSize().cx == MOSAIC_WIDTH;
    }
    // One frame of the map, read back.
    int DrawLit(std::vector<uint32_t>& pixels) {
        DrawClear();
        m_screen.DrawMap(VIEW);
        ReadBenchWindow(WINDOW, pixels);
        return LitPixels(pixels);
    }

    bool m_ready = false;
    CScreenWorldMap m_screen;

  private:
    void Serve(const char* name, int type, const CImageBytes& bytes) {
        m_images.push_back(bytes);
        CRes* res = dimmGetResObject(CResRef(name), type, true);
        dimmServiceFromMemory(res, m_images.back().data(), static_cast<int>(m_images.back().size()), false, true);
    }

    CBenchTempDir m_dir;
    std::vector<char> m_font;
    std::vector<CImageBytes> m_images;
    uint32_t m_firstCaption = 0;
};

} // namespace

static void BM_DrawMapOfAHundredLabelledAreas(benchmark::State& state) {
    std::string error;
    CBenchTextScene* scene = CBenchTextScene::Get("bench_worldmap_draw", WINDOW, error);
    if (scene == nullptr) {
        state.SkipWithError(("no OpenGL renderer: " + error).c_str());
        return;
    }
    CMapWorld world(scene->m_font);
    std::vector<uint32_t> pixels;
    if (!world.m_ready || !world.Open(false)) {
        state.SkipWithError("the map, its mosaic or its strings did not load");
        return;
    }
    CVidMosaic mosaic;
    mosaic.SetResRef(CResRef("BWMMOS"));
    DrawClear();
    mosaic.Render(VIEW.left, VIEW.top, VIEW, VIEW, 0);
    std::vector<uint32_t> alone;
    ReadBenchWindow(WINDOW, alone);
    const int unlabelled = world.DrawLit(pixels);
    const int changed = ChangedPixels(alone, pixels);
    if (!world.Open(true)) {
        state.SkipWithError("the labelled map did not load");
        return;
    }
    const int labelled = world.DrawLit(pixels);
    // Each icon's frame is at least 18 x 18 within its transparent border.
    if (changed < static_cast<int>(AREAS) * 18 * 18 / 2) {
        state.SkipWithError("the icons were not drawn over the mosaic");
        return;
    }
    if (unlabelled == 0 || labelled <= unlabelled) {
        state.SkipWithError("the labels drew nothing over the icons and the mosaic");
        return;
    }
    CBenchRatio ratio;
    for (auto _ : state) {
        DrawClear();
        ratio.Measured([&] {
            world.m_screen.DrawMap(VIEW);
            ReadBenchWindow(WINDOW, pixels);
        });
        DrawClear();
        ratio.Reference([&] {
            mosaic.Render(VIEW.left, VIEW.top, VIEW, VIEW, 0);
            ReadBenchWindow(WINDOW, pixels);
        });
    }
    ratio.Report(state, "ratio_to_mosaic_alone");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
    state.counters["lit_pixels"] = labelled;
    state.counters["lit_pixels_without_labels"] = unlabelled;
    state.counters["icon_pixels"] = changed;
}
BENCHMARK(BM_DrawMapOfAHundredLabelledAreas)->Unit(benchmark::kMillisecond);
