// The overlays of a fight's frame: the area's two marker objects over 100 creatures in combat
// (the marker drawer's circles and the health-bar drawer's bars), against 100 plain outline
// ellipses and 500 plain quads in the same run, in a hidden 512 x 512 window (SDL's offscreen
// driver with software OpenGL when run headless). Reported: the ratio to the reference and the
// share of the game's 33 ms frame. A run fails when either side left no lit pixels.
#include "BenchCreatureWorld.h"
#include "BenchDrawWindow.h"
#include "BenchRatio.h"
#include "creature/cobjectmarker.h"
#include "video/QuVideo.h"
#include "video/draw.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int CREATURES = 100;
constexpr int WINDOW = 512;

bool OpenWindow(std::string& error) {
    static bool opened = false;
    static std::string failure;
    if (!opened) {
        opened = true;
        OpenBenchDrawWindow("bench_creature_overlays", WINDOW, failure);
    }
    error = failure;
    return failure.empty();
}

// Reads the window back (drawing what was recorded, then clearing it) and counts lit pixels.
int ReadLit(std::vector<uint32_t>& pixels) {
    ReadBenchWindow(WINDOW, pixels);
    return LitPixels(pixels);
}

void BM_MarkersAndHealthBars(benchmark::State& state) {
    std::string error;
    if (!OpenWindow(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    CBenchCreatureWorld world(40);
    CGameArea* area = world.m_area;
    area->m_visibility.Init(area);
    for (uint32_t tile = 0; tile < area->m_visibility.m_nTiles; ++tile)
        area->m_visibility.m_pMap[tile] = 0x8001;
    area->m_cVantorix.InitViewPort(CRect(0, 0, WINDOW, WINDOW));
    area->m_cVantorix.SetViewPosition(0, 0, 1);
    area->m_battleSongCounter = 10;
    area->m_iPicked = -1;
    area->m_iPickedTarget = -1;
    world.m_game->m_options.m_nCombatUI = 1;
    world.m_game->m_options.m_guiFeedBackLevel = 6;
    auto* markers = new CObjectMarker(0);
    markers->AddToArea(area, CPoint(0, 0), 0, CGameObject::LIST_BACK);
    auto* bars = new CObjectMarker(1);
    bars->AddToArea(area, CPoint(0, 0), 0, CGameObject::LIST_FLIGHT);
    std::vector<CGameSprite*> creatures;
    for (int i = 0; i < CREATURES; ++i) {
        auto* animation = new CGameAnimationType();
        animation->m_rEllipse = CRect(-16, -12, 16, 12);
        const CPoint cell(2 + (i % 10) * 3, 3 + (i / 10) * 3);
        CGameSprite* creature =
            world.Place(cell, i % 2 == 0 ? CAIObjectType::EA_PC : CAIObjectType::EA_ENEMY, animation);
        creature->m_nVisibleCountdown = 10;
        creature->m_baseStats.m_hitPoints = static_cast<int16_t>(10 + i % 30);
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, 40);
        creature->m_marker.AsynchronousUpdate(creature);
        markers->m_lObjectIds.AddTail(creature->m_id);
        bars->m_lObjectIds.AddTail(creature->m_id);
        creatures.push_back(creature);
    }
    CBenchRatio ratio;
    std::vector<uint32_t> pixels;
    int lit = 0;
    int plainLit = 0;
    for (auto _ : state) {
        DrawClear();
        ratio.Measured([&] {
            markers->Render(area, nullptr);
            bars->Render(area, nullptr);
            lit = ReadLit(pixels);
        });
        DrawClear();
        ratio.Reference([&] {
            for (const CGameSprite* creature : creatures)
                CVidMode::DrawOutlineEllipse(creature->m_pos, 16, 12, 0x00FA00);
            DrawDisable(GL_TEXTURE_2D);
            for (const CGameSprite* creature : creatures) {
                for (int segment = 0; segment < 5; ++segment) {
                    const int x = creature->m_pos.x - 25 + 10 * segment;
                    const int y = creature->m_pos.y - 3;
                    DrawColor(0xAA40A85D);
                    DrawBegin(DRAW_TRIANGLE_STRIP);
                    DrawVertex(static_cast<short>(x), static_cast<short>(y));
                    DrawVertex(static_cast<short>(x + 10), static_cast<short>(y));
                    DrawVertex(static_cast<short>(x), static_cast<short>(y + 6));
                    DrawVertex(static_cast<short>(x + 10), static_cast<short>(y + 6));
                    DrawEnd();
                }
            }
            DrawEnable(GL_TEXTURE_2D);
            plainLit = ReadLit(pixels);
        });
    }
    if (lit == 0 || plainLit == 0) {
        state.SkipWithError("the overlays drew no pixels");
        return;
    }
    ratio.Report(state, "ratio_to_plain_shapes");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
    state.counters["lit_pixels"] = lit;
}
BENCHMARK(BM_MarkersAndHealthBars)->Unit(benchmark::kMillisecond);

} // namespace
