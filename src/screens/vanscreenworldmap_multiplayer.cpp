// The world-map screen in a session, on the host: whom the travel screen is up for, and whether a
// journey another machine picked is one this map allows.
#include <vector>

#include "app/ckorvanquorin.h"
#include "game/cworldmap.h"
#include "game/vangame.h"
#include "screens/vanscreenworldmap.h"

namespace {

constexpr uint32_t PICKABLE = CWorldMap::AREA_VISIBLE | CWorldMap::AREA_REACHABLE;
constexpr uint32_t NO_LINK = 0xFFFFFFFFu;

bool Pickable(const CWorldMap::CWorldMapArea& area) { return (area.m_flags & PICKABLE) == PICKABLE; }

} // namespace

bool CScreenWorldMap::TravelOpenFor(int32_t playerId) const {
    const CKorvanQuorin* app = g_pKorvanQuorin;
    return app != nullptr && app->GetActiveEngine() == this && m_bStarted != 0 && m_nStartMode == 1 &&
           m_nTravellingPlayer != 0 && m_nTravellingPlayer == playerId;
}

bool CScreenWorldMap::AcceptsJourney(const CString& area, uint32_t link, uint8_t encounter, uint32_t time) {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr || game->m_worldMap.GetNumMaps() == 0 || encounter > 1) return false;
    const CWorldMap::CWorldMapData& map = game->m_worldMap.m_maps[0];
    const CResRef name(area);
    if (encounter == 0) {
        uint32_t target = 0;
        if (game->m_worldMap.GetAreaIndex(0, name, target) == 0 || target >= map.m_areas.size())
            // Only the automation hook travels to an area off the map, straight and by no link.
            return g_pKorvanQuorin->m_bAutomation != 0 && link == NO_LINK;
        if (!Pickable(map.m_areas[target])) return false;
        if (link != NO_LINK && (link >= map.m_links.size() || map.m_links[link].m_destination != target)) return false;
        const uint32_t expected = JourneyTime(target, -1);
        return expected != NO_ROUTE && expected == time;
    }
    if (link >= map.m_links.size()) return false;
    bool named = false;
    for (const CResRef& met : map.m_links[link].m_encounterArea)
        named = named || (met.IsValid() && met == name);
    if (!named) return false;
    // The picked area is not in the record: any area whose way takes that link will do.
    for (uint32_t target = 0; target < map.m_areas.size(); ++target) {
        if (!Pickable(map.m_areas[target])) continue;
        const uint32_t expected = JourneyTime(target, static_cast<int32_t>(link));
        if (expected != NO_ROUTE && expected == time) return true;
    }
    return false;
}
