// A world-map image of any bytes on the travel screen: read, opened for a journey from its first
// area or from the middle of a link the input names, the view moved and hit-tested at points the
// input gives, and the journey's time worked out to every area (which must be the path's links
// added without wrapping), then the arrival asked for at an area that is not there.
#include <SDL.h>

#include <cstdint>
#include <cstring>

#include "app/ckorvanquorin.h"
#include "game/cworldmap.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"
#include "screens/vanscreenworldmap.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

CVanGame* TravelWorld() {
    static CVanGame* game = [] {
        SDL_LogSetOutputFunction(Quiet, nullptr);
        auto* app = new CKorvanQuorin();
        app->m_pObjectGame = new CVanGame();
        app->m_pEngineWorld = new CScreenWorld();
        app->m_pEngineWorldMap = new CScreenWorldMap();
        return app->m_pObjectGame;
    }();
    return game;
}

int32_t Read32(const uint8_t* data, size_t size, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && at + i < size; ++i)
        value |= static_cast<uint32_t>(data[at + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVanGame* game = TravelWorld();
    CScreenWorldMap& screen = *g_pKorvanQuorin->m_pEngineWorldMap;
    CWorldMap& map = game->m_worldMap;
    if (!map.Read(data, size) || map.GetNumMaps() == 0) return 0;
    const uint32_t areas = map.GetNumAreas(0);
    const uint32_t links = static_cast<uint32_t>(map.m_maps[0].m_links.size());
    // The tail of the input picks the party's place and the points looked at.
    const int32_t pick = Read32(data, size, size >= 16 ? size - 16 : 0);
    game->m_currentWorldMapArea = areas > 0 ? map.GetArea(0, 0)->m_resArea : CResRef();
    game->m_nCurrentWorldMapLink = links > 0 && (pick & 1) != 0 ? static_cast<int32_t>((pick >> 1) % links) : -1;
    screen.StartWorldMap(1, (pick >> 8) & 0xF, 1);
    screen.SetMapView(
        CPoint(Read32(data, size, size >= 12 ? size - 12 : 0), Read32(data, size, size >= 8 ? size - 8 : 0)));
    volatile int sink = 0;
    for (int i = 0; i < 8; ++i)
        sink = sink + screen.FindAreaHit(CPoint((pick >> i) & 0x3FF, (pick >> (i + 4)) & 0x3FF));
    CPoint marker;
    screen.GetMarkerPosition(marker);
    // Journeys stay quadratic in the areas: large maps are walked to their first 48 areas.
    constexpr uint32_t ROUTED = 48;
    for (uint32_t target = 0; target < areas && target < ROUTED; ++target) {
        const uint32_t time = screen.CalculateTravelTime(target);
        if (game->m_nCurrentWorldMapLink != -1) continue;
        uint32_t start = 0;
        if (map.GetAreaIndex(0, game->m_currentWorldMapArea, start) == 0) start = 0;
        const auto path = map.GetShortestPath(0, start, target);
        if (target == start) {
            if (time != 0) __builtin_trap();
            continue;
        }
        if (!path.has_value()) {
            if (time != CScreenWorldMap::NO_ROUTE) __builtin_trap();
            continue;
        }
        uint64_t sum = 0;
        for (uint32_t link : *path)
            sum += static_cast<uint64_t>(map.m_maps[0].m_links[link].m_travelTime) * 18000u;
        const uint64_t capped = sum < 0xFFFFFFFEu ? sum : 0xFFFFFFFEu;
        if (time != capped) __builtin_trap();
    }
    CString entry(reinterpret_cast<const char*>(data),
                  static_cast<int>(strnlen(reinterpret_cast<const char*>(data), size < 32 ? size : 32)));
    screen.EnterArea(CResRef("NOAREA"), entry, static_cast<int16_t>(pick & 0xF), pick & 0x10,
                     static_cast<uint32_t>(pick));
    screen.StopWorldMap(1);
    game->m_nCurrentWorldMapLink = -1;
    sink = sink + marker.x;
    return 0;
}
