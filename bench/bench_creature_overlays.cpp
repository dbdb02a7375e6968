// The overlays of a fight's frame: the area's two marker objects over 100 creatures in combat
// (the marker drawer's circles and the health-bar drawer's bars), against 100 plain outline
// ellipses and 500 plain quads in the same run, in a hidden 512 x 512 window (SDL's offscreen
// driver with software OpenGL when run headless). Reported: the ratio to the reference and the
// share of the game's 33 ms frame. A run fails when either side left no lit pixels. Beside it the
// party's six portraits, each with twelve state icons, against six plain scaled bitmaps.
#include "BenchCreatureWorld.h"
#include "BenchDrawWindow.h"
#include "BenchRatio.h"
#include "ImageWriters.h"
#include "TextResources.h"
#include "creature/cobjectmarker.h"
#include "game/vangame.h"
#include "video/QuVidMosaic.h"
#include "video/QuVidPal.h"
#include "video/QuVideo.h"
#include "video/draw.h"

#include <benchmark/benchmark.h>

#include <cstring>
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

constexpr int PORTRAITS = 6;
constexpr int ICONS = 12;

// A 38 x 60 portrait bitmap of one colour, and "STATES" with a 13 x 13 icon in every sequence the
// twelve icons show (icon + 65).
void ServePortraitPictures() {
    CBmpImage picture;
    picture.width = 38;
    picture.height = 60;
    picture.bits = 24;
    picture.pixels.assign(static_cast<size_t>(38) * 60, 0x60A0C0u);
    const CImageBytes bitmap = CBmpWriter::Build(picture);
    CTextResources::Serve("PORTBNCH", 1, std::string_view(reinterpret_cast<const char*>(bitmap.data()), bitmap.size()));
    CBamWriter bam;
    CBamFrame frame;
    frame.width = frame.height = 13;
    frame.pixels.assign(13 * 13, 2);
    const uint16_t index = bam.AddFrame(frame);
    for (int sequence = 0; sequence < 65 + ICONS; ++sequence)
        bam.AddCycle({index});
    bam.SetPalette(CPaletteColours(256, 0xF0E020));
    const CImageBytes states = bam.Build();
    CTextResources::Serve("STATES", 1000,
                          std::string_view(reinterpret_cast<const char*>(states.data()), states.size()));
}

void BM_Portraits(benchmark::State& state) {
    std::string error;
    if (!OpenWindow(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    CBenchCreatureWorld world(40);
    // Served once the game's resource types are in place.
    ServePortraitPictures();
    world.m_game->m_options.m_bShowCharacterHP = 0;
    std::vector<CGameSprite*> party;
    for (int i = 0; i < PORTRAITS; ++i) {
        CGameSprite* member = world.Place(CPoint(2 + i, 2), CAIObjectType::EA_PC);
        std::memcpy(member->m_baseStats.m_portraitSmall, "PORTBNCH", 8);
        member->m_baseStats.m_hitPoints = 20;
        member->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, 40);
        for (int icon = 0; icon < ICONS; ++icon)
            member->m_portraitIcons.push_back(icon);
        party.push_back(member);
    }
    CVidBitmap plain;
    plain.SetResRef(CResRef("PORTBNCH"));
    const CRect screen(0, 0, WINDOW, WINDOW);
    const auto place = [](int i) { return CRect(8 + 70 * i, 8, 8 + 70 * i + 54, 8 + 84); };
    CBenchRatio ratio;
    std::vector<uint32_t> pixels;
    int lit = 0;
    int plainLit = 0;
    for (auto _ : state) {
        DrawClear();
        ratio.Measured([&] {
            for (int i = 0; i < PORTRAITS; ++i) {
                const CRect at = place(i);
                party[static_cast<size_t>(i)]->RenderPortrait(CPoint(at.left, at.top), CSize(at.Width(), at.Height()),
                                                              0, 0, 1, screen, 1);
            }
            lit = ReadLit(pixels);
        });
        DrawClear();
        ratio.Reference([&] {
            for (int i = 0; i < PORTRAITS; ++i)
                plain.RenderScaled(place(i), screen, BLT_SCALED);
            plainLit = ReadLit(pixels);
        });
    }
    if (lit == 0 || plainLit == 0) {
        state.SkipWithError("the portraits drew no pixels");
        return;
    }
    ratio.Report(state, "ratio_to_plain_bitmaps");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
    state.counters["lit_pixels"] = lit;
}
BENCHMARK(BM_Portraits)->Unit(benchmark::kMillisecond);

} // namespace
