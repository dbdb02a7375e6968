// Walls over a sprite: a sprite stands among 40 nearby walls of one wall-group cell (some
// one-sided, some in front of it, small ones rasterised and large ones outlined), and each pass
// finds the walls that cover it and cuts them (FXRenderClippingPolys, without a video mode: the
// finding, the side tests and the polygon caches). Goal: a pass under 2 ms. Reported as a ratio
// to a plain reference that tests the same 40 boxes from a raw array.
#include "area/vantorix.h"
#include "core/QuResGame.h"

#include "BenchRatio.h"
#include "GameDataWriters.h"
#include "WedWalls.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int WALLS = 40;
const CPoint FEET(320, 300);
const CRect SPRITE(FEET.x - 40, FEET.y - 100, FEET.x + 40, FEET.y);

struct CWallWorld {
    CWallWorld() {
        CWedLayout file;
        file.overlays = {CWedLayer{10, 8}};
        std::vector<CWedWall> walls;
        std::vector<uint16_t> group;
        for (int n = 0; n < WALLS; ++n) {
            const int x = 200 + (n % 8) * 30, y = 150 + (n / 8) * 40;
            // Every fourth wall is large enough to be filled from its outline.
            const int w = n % 4 == 0 ? 120 : 40, h = n % 4 == 0 ? 60 : 30;
            std::vector<CPoint> outline = {{x, y + h}, {x + w, y + h - 10}, {x + w, y}, {x, y}};
            walls.push_back({outline, static_cast<uint8_t>(n % 2 == 0 ? CVantorix::POLYGON_ONE_SIDED : 0)});
            group.push_back(static_cast<uint16_t>(n));
        }
        AddWalls(file, walls, {group, {}});
        m_bytes = WriteWedLayout(file).bytes;
        m_wed.m_pData = m_bytes.data();
        m_wed.m_nSize = static_cast<uint32_t>(m_bytes.size());
        m_wed.m_bParsed = m_wed.Parse(m_wed.m_pData) ? 1 : 0;
        m_view.GetTileLayout().Bind(&m_wed);
        for (const CWedWall& wall : walls)
            m_boxes.push_back(CRect(wall.vertices[0].x, wall.vertices[2].y, wall.vertices[1].x, wall.vertices[0].y));
    }
    ~CWallWorld() { m_wed.m_pData = nullptr; }
    std::vector<unsigned char> m_bytes;
    CResWED m_wed;
    CVantorix m_view;
    std::vector<CRect> m_boxes;
};

} // namespace

static void BM_SpriteAgainst40Walls(benchmark::State& state) {
    CWallWorld world;
    std::vector<int32_t> covering;
    world.m_view.GetCoveringWalls(FEET, SPRITE, 0, covering);
    if (covering.empty()) {
        state.SkipWithError("no wall covers the sprite");
        return;
    }
    CBenchRatio ratio;
    uint64_t sink = 0;
    for (auto _ : state) {
        ratio.MeasuredBatched([&] {
            sink += static_cast<uint64_t>(
                world.m_view.FXRenderClippingPolys(FEET.x, FEET.y, 0, CPoint(0, 0), SPRITE, 0, 0));
            sink += static_cast<uint64_t>(world.m_view.m_nWallsDrawn);
        });
        ratio.Reference([&] {
            for (const CRect& box : world.m_boxes)
                sink += box.left < SPRITE.right && box.right >= SPRITE.left && box.top < SPRITE.bottom &&
                                box.bottom >= SPRITE.top
                            ? 1
                            : 0;
        });
    }
    benchmark::DoNotOptimize(sink);
    ratio.Report(state, "ratio_to_box_array");
    state.counters["walls_cut"] = world.m_view.m_nWallsDrawn;
    state.counters["under_2ms"] = state.counters.count("ms") != 0 && state.counters["ms"] < 2.0 ? 1 : 0;
}
BENCHMARK(BM_SpriteAgainst40Walls)->Unit(benchmark::kMicrosecond);
