// Cones and rays: a cone of cold fired 2,000 pixels ahead (62 layers, 2,015 fan pieces) placed,
// ticked once and drawn once in a 640 x 480 window whose view lies over the middle of the fan,
// against as many plain renders of the pieces' frame at the pieces' points in the window (most
// fall outside it, as most of the fan does); the fan's draw alone is also timed against the same
// renders. And one band pass of a ray over 100 creatures standing in its band, against a plain
// loop of 100 range tests. Reported: the fastest round, its share of the 33 ms frame and the
// ratio to the reference. The benchmark fails unless a first cone, read back, placed its 2,015
// pieces, gave its effect to the creatures in its triangle and drew every piece well inside the
// window (at least 100 of them) at its centre and nothing where no piece stands; and
// unless the band pass sent an effect to as many of the 100 as the ray remembers in a period (64).
#include "fx/cprojectile.h"
#include "fx/cprojectile_kinds.h"

#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "video/QuVidPal.h"
#include "video/QuVideo.h"
#include "video/draw.h"

#include "BenchAreaView.h"
#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "ImageWriters.h"

#include <algorithm>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t CONE_CELLS = 200;
constexpr int32_t CONE_REACH = 2000;
constexpr long CONE_PIECES = 2015;
constexpr int BAND_CREATURES = 100;
constexpr double CONE_FRAME_MS = 33.0;
constexpr int CONE_WIDTH = 640;
constexpr int CONE_HEIGHT = 480;
constexpr uint32_t FAN_COLOUR = 0x60C8FF; // 0xRRGGBB as served
constexpr int FAN_SIDE = 8;
// The gradients' rows: the cone's colour range 0 comes from row 71.
constexpr int FAN_GRADIENT_ROWS = 72;
// Pieces closer than this to the window's edge may be cut by it and are not checked.
constexpr int FAN_MARGIN = FAN_SIDE / 2;
// The check wants at least this many of the fan's pieces in the window.
constexpr long FAN_MIN_IN_VIEW = 100;

// The fan's animation: five directions of one 8 x 8 frame in the first entry of colour range
// 0, which the cone sets from row 71 of the gradients, and the gradients with every row in the
// fan's colour. Served once the world stands (making it empties the resource manager).
void ServeFanAnimation() {
    constexpr uint8_t RANGE_ENTRY = CVidPalette::RANGE_FIRST_ENTRY;
    CBamFrame frame;
    frame.width = frame.height = FAN_SIDE;
    frame.centerX = frame.centerY = FAN_SIDE / 2;
    frame.pixels.assign(static_cast<size_t>(FAN_SIDE) * FAN_SIDE, RANGE_ENTRY);
    CBamWriter bam;
    const uint16_t f = bam.AddFrame(frame);
    for (int sequence = 0; sequence < 5; ++sequence)
        bam.AddCycle({f});
    CPaletteColours palette(256, 0);
    palette[RANGE_ENTRY] = FAN_COLOUR;
    bam.SetPalette(palette);
    const CImageBytes bytes = bam.Build();
    for (const char* name : {"SPBRNHND", "spscoric"})
        CTextResources::Serve(name, 1000, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    CBmpImage gradients;
    gradients.width = CVidPalette::RANGE_SIZE;
    gradients.height = FAN_GRADIENT_ROWS;
    gradients.bits = 24;
    gradients.pixels.assign(static_cast<size_t>(gradients.width) * static_cast<size_t>(gradients.height), FAN_COLOUR);
    const CImageBytes bitmap = CBmpWriter::Build(gradients);
    CTextResources::Serve(CVanGame::RANGE_GRADIENTS, 1,
                          std::string_view(reinterpret_cast<const char*>(bitmap.data()), bitmap.size()));
}

// A world for one cone: the caster on the west of a row of ten creatures, the fan's picture
// served and the area shown in the window with the view over the middle of the fan.
struct CConeWorld {
    explicit CConeWorld(CVidMode& mode) : world(std::make_unique<CBenchCreatureWorld>(CONE_CELLS)) {
        ServeFanAnimation();
        benchview::ShowArea(*world, mode, CONE_WIDTH, CONE_HEIGHT);
        caster = world->Place(CPoint(2, 100), 2);
        for (int i = 0; i < 10; ++i)
            world->Place(CPoint(10 + 10 * i, 100), 255);
        world->m_area->SortLists();
        aim = CPoint(caster->m_pos.x + CONE_REACH + 10, caster->m_pos.y);
        view = CPoint(caster->m_pos.x + CONE_REACH / 2 - CONE_WIDTH / 2, caster->m_pos.y - CONE_HEIGHT / 2);
        world->m_area->m_cVantorix.SetViewPosition(view.x, view.y, 1);
    }
    ~CConeWorld() {
        world->m_app.m_cMessageHandler.ClearMessages();
        world->m_app.m_cVideo.m_pCurrentVidMode = nullptr;
    }
    CConeWorld(const CConeWorld&) = delete;
    CConeWorld& operator=(const CConeWorld&) = delete;

    // Fires the cone with a damage effect and finds the pieces it placed in the front list.
    void Fire() {
        CProjectile* cone = CProjectile::DecodeProjectile(25, caster);
        cone->AddEffect(BenchDamageEffect());
        cone->Fire(world->m_area, caster->m_id, -1, aim, 0, 0);
        world->m_area->SortLists();
        pieces.clear();
        for (POSITION pos = world->m_area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;) {
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(world->m_area->m_lVertSortFront.GetNext(pos), &object) ==
                CGameObjectArray::SUCCESS)
                if (auto* piece = dynamic_cast<CProjectileSegment*>(object)) pieces.push_back(piece);
        }
    }
    void Tick() {
        for (CProjectileSegment* piece : pieces)
            piece->AIUpdate();
    }
    void Draw(CVidMode& mode) {
        for (CProjectileSegment* piece : pieces)
            piece->Render(world->m_area, &mode);
    }
    // Where each piece's frame is centred in the window (a piece stands raised by its height).
    std::vector<CPoint> ScreenPoints() const {
        std::vector<CPoint> points;
        for (const CProjectileSegment* piece : pieces)
            points.emplace_back(piece->m_pos.x - view.x, piece->m_pos.y - piece->m_posZ - view.y);
        return points;
    }

    std::unique_ptr<CBenchCreatureWorld> world;
    CGameSprite* caster = nullptr;
    CPoint aim;
    CPoint view;
    std::vector<CProjectileSegment*> pieces;
};

bool WellInside(const CPoint& p) {
    return p.x >= FAN_MARGIN && p.y >= FAN_MARGIN && p.x < CONE_WIDTH - FAN_MARGIN && p.y < CONE_HEIGHT - FAN_MARGIN;
}

// Whether some of a piece's frame centred there falls in the window.
bool Touching(const CPoint& p) {
    return p.x > -FAN_SIDE / 2 && p.y > -FAN_SIDE / 2 && p.x < CONE_WIDTH + FAN_SIDE / 2 &&
           p.y < CONE_HEIGHT + FAN_SIDE / 2;
}

// A first cone drawn and read back: false with why in error unless it placed its 2,015 pieces,
// gave its effect to the creatures in its triangle, showed at least FAN_MIN_IN_VIEW pieces well
// inside the window, each drawn at its centre, lit at least half as many pixels as their frames
// hold (pieces may overlap) and no more than the frames of all pieces reaching into the window
// can cover (nothing was drawn where no piece stands). inView: the pieces well inside.
bool CheckDrawnFan(CVidMode& mode, std::vector<CPoint>& points, long& inView, std::string& error) {
    CConeWorld cone(mode);
    cone.Fire();
    cone.Tick();
    DrawClear();
    cone.Draw(mode);
    std::vector<uint32_t> pixels(static_cast<size_t>(CONE_WIDTH) * CONE_HEIGHT);
    DrawReadPixels(0, 0, CONE_WIDTH, CONE_HEIGHT, pixels.data());
    DrawFlip();
    points = cone.ScreenPoints();
    if (static_cast<long>(cone.pieces.size()) != CONE_PIECES) {
        error = "the cone placed " + std::to_string(cone.pieces.size()) + " pieces, not 2,015";
        return false;
    }
    if (cone.world->QueuedAddEffects() < 10) {
        error = "the cone gave its effect to too few creatures";
        return false;
    }
    inView = 0;
    long touching = 0;
    long unlit = 0;
    for (const CPoint& p : points) {
        touching += Touching(p) ? 1 : 0;
        if (!WellInside(p)) continue;
        ++inView;
        const size_t at = static_cast<size_t>(CONE_HEIGHT - 1 - p.y) * CONE_WIDTH + static_cast<size_t>(p.x);
        unlit += (pixels[at] & 0xFFFFFF) != 0 ? 0 : 1;
    }
    long lit = 0;
    for (uint32_t p : pixels)
        lit += (p & 0xFFFFFF) != 0 ? 1 : 0;
    constexpr long FRAME_PIXELS = FAN_SIDE * FAN_SIDE;
    if (inView < FAN_MIN_IN_VIEW || unlit != 0 || lit < inView * FRAME_PIXELS / 2 || lit > touching * FRAME_PIXELS) {
        error = "the fan was not drawn where its pieces stand (" + std::to_string(inView) + " pieces in the window, " +
                std::to_string(unlit) + " of them not drawn, " + std::to_string(lit) + " pixels lit)";
        return false;
    }
    return true;
}

void ConeOfColdFan(benchmark::State& state) {
    // The effect surfaces reach the screen only through RGBA uploads under the software driver,
    // as the drawing tests start the renderer; the worlds' application reads the option too.
    KVWritePrivateProfileString("Graphics", "BGRA", "0");
    if (!benchview::OpenWindow(state, "bench_cones", CONE_WIDTH, CONE_HEIGHT)) return;
    CVidMode mode(CONE_WIDTH, CONE_HEIGHT, false, false);
    std::vector<CPoint> points;
    long inView = 0;
    std::string error;
    if (!CheckDrawnFan(mode, points, inView, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    CBenchRatio ratio;
    CBenchRatio drawRatio;
    double fastest = 1e9;
    double fastestDraw = 1e9;
    const CRect screen(0, 0, CONE_WIDTH, CONE_HEIGHT);
    for (auto _ : state) {
        state.PauseTiming();
        auto cone = std::make_unique<CConeWorld>(mode);
        CVidCell plain(CResRef("SPBRNHND"));
        const auto plainRenders = [&] {
            DrawClear();
            for (const CPoint& p : points)
                plain.Render(p.x, p.y, screen, nullptr, 0, 0, -1);
            DrawFlip();
        };
        state.ResumeTiming();
        ratio.Measured([&] {
            const auto start = std::chrono::steady_clock::now();
            cone->Fire();
            cone->Tick();
            DrawClear();
            cone->Draw(mode);
            DrawFlip();
            fastest = std::min(
                fastest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        });
        ratio.Reference(plainRenders);
        drawRatio.Measured([&] {
            const auto start = std::chrono::steady_clock::now();
            DrawClear();
            cone->Draw(mode);
            DrawFlip();
            fastestDraw =
                std::min(fastestDraw,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        });
        drawRatio.Reference(plainRenders);
        state.PauseTiming();
        if (static_cast<long>(cone->pieces.size()) != CONE_PIECES)
            state.SkipWithError("a timed cone did not place its 2,015 pieces");
        cone.reset();
        state.ResumeTiming();
    }
    // The draw's own ratio first: the whole round's "ms" and "reference_ms" are the ones kept.
    drawRatio.Report(state, "draw_ratio_to_reference");
    ratio.Report(state);
    state.counters["draw_ms"] = fastestDraw;
    state.counters["frame_share"] = fastest / CONE_FRAME_MS;
    state.counters["pieces_in_view"] = static_cast<double>(inView);
}

void RayBandPass(benchmark::State& state) {
    CBenchRatio ratio;
    double fastest = 1e9;
    CBenchCreatureWorld world(CONE_CELLS);
    ServeFanAnimation();
    CGameSprite* caster = world.Place(CPoint(100, 2), 2);
    std::vector<CPoint> points;
    for (int i = 0; i < BAND_CREATURES; ++i)
        points.push_back(world.Place(CPoint(100, 4 + i), 255)->m_pos);
    world.m_area->SortLists();
    auto* ray = new CProjectileNewScorcher(CResRef("spscoric"));
    ray->AddEffect(BenchDamageEffect());
    ray->Fire(world.m_area, caster->m_id, -1, CPoint(caster->m_pos.x, caster->m_pos.y + 12 * 110), 0, 0);
    ray->AIUpdate(); // the first pass, which also sets the ray's position and direction
    world.m_app.m_cMessageHandler.ClearMessages();
    long sent = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            ray->m_affectedCount = 0;
            const auto start = std::chrono::steady_clock::now();
            ray->ApplyEffectsToArea();
            fastest = std::min(
                fastest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        });
        state.PauseTiming();
        sent = world.QueuedAddEffects();
        world.m_app.m_cMessageHandler.ClearMessages();
        state.ResumeTiming();
        ratio.Reference([&] {
            long inside = 0;
            for (const CPoint& p : points) {
                const int64_t dx = p.x - ray->m_pos.x;
                const int64_t dy = (p.y - ray->m_pos.y) * 4 / 3;
                inside += dx * dx + dy * dy <= 2000LL * 2000LL ? 1 : 0;
            }
            benchmark::DoNotOptimize(inside);
        });
        world.m_app.m_cMessageHandler.ClearMessages();
    }
    // The ray remembers at most AFFECTED_MAX objects a period, and the others get nothing until it
    // forgets them: of the 100 in the band that many are given the effect.
    if (sent != std::min<long>(BAND_CREATURES, CProjectileNewScorcher::AFFECTED_MAX))
        state.SkipWithError("the band pass did not reach as many of the 100 creatures as the ray remembers");
    ratio.Report(state);
    state.counters["frame_share"] = fastest / CONE_FRAME_MS;
    ray->RemoveFromArea();
}

} // namespace

BENCHMARK(ConeOfColdFan)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RayBandPass)->Unit(benchmark::kMillisecond);
