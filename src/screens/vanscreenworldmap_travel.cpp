// The world-map screen as a travel screen: opening it for a journey out of an area, the travel
// time from where the party stands, the journey itself with its random and forced encounters
// and the autosave before it, and the arrival in the destination at its entrance.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/ccachestatus.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "audio/QuSoundMixer.h"
#include "creature/objcreature.h"
#include "game/careatransitionwait.h"
#include "game/cworldmap.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecreature.h"
#include "net/cmessageworld.h"
#include "rules/cruletables.h"
#include "screens/vanscreenmap.h"
#include "screens/vanscreenworld.h"
#include "screens/vanscreenworldmap.h"
#include "video/QuVideo.h"

namespace {

// Yields null both before the application object exists and when it has no game, so a caller needs
// one null test for the two cases.
CVanGame* Session() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

constexpr unsigned long NO_SOUND_AREA = static_cast<unsigned long>(-1);
// OnAreaMouseClick wants both bits set: it compares the masked flags with the whole mask, so an
// area that is visible but not reachable cannot be chosen.
constexpr uint32_t PICKABLE = CWorldMap::AREA_VISIBLE | CWorldMap::AREA_REACHABLE;
// The ticks of one travel unit.
const uint32_t TRAVEL_UNIT = static_cast<uint32_t>(CRuleTables::TIME_TRAVELLING);
// Entry edge bits of a link.
constexpr uint32_t ENTRY_NORTH = 0x1;
constexpr uint32_t ENTRY_EAST = 0x2;
constexpr uint32_t ENTRY_SOUTH = 0x4;
constexpr uint32_t ENTRY_WEST = 0x8;
// Search-map cells of the margin an arrival by an edge keeps.
constexpr int32_t TRAVEL_MARGIN_CELLS = 2 * 5;
// Formation offsets are divided by this to become search-map cells, so an offset of 3000 is three
// cells. The division truncates toward zero: 2500 gives 2 and -2500 gives -2.
constexpr int32_t OFFSET_MULTIPLIER = 1000;
// A journey's ticks add without wrapping.
uint32_t AddTicks(uint32_t time, uint64_t more) {
    // The sum is formed in 64 bits and then capped, so a huge total stays at 0xFFFFFFFE instead of
    // wrapping round to a short journey.
    return static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(time) + more, 0xFFFFFFFEu));
}
uint64_t LinkTicks(const CWorldMap::CWorldMapLinks& link) {
    // Widened before the multiplication, so a long link does not overflow 32 bits here; AddTicks
    // does the capping when the value joins a running total.
    return static_cast<uint64_t>(link.m_travelTime) * TRAVEL_UNIT;
}

// The party in the order it travels: the party list in a single-player game, the six character
// slots in a session (where each machine moves its own).
std::vector<int32_t> Travellers(const CVanGame& game, bool session) {
    std::vector<int32_t> ids;
    if (session) {
        // Every slot gets an entry, filled or not, so that a position in the list equals the slot
        // number. PlaceParty picks formation places by that position.
        for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot)
            ids.push_back(game.GetCharacterSlot(slot));
    } else {
        for (int slot = 0; slot < game.m_nCharacters && slot < CVanGame::MAX_PARTY; ++slot)
            ids.push_back(game.m_characterPortraits[slot]);
    }
    return ids;
}

CPoint CellCentre(const CPoint& cell) {
    // Turns a search-map cell into a point inside it, in area coordinates: cell (0, 0) gives (8,
    // 6). EnterArea goes the other way by dividing by the cell size.
    return CPoint(cell.x * CPathSearch::GRID_SQUARE_SIZEX + 8, cell.y * CPathSearch::GRID_SQUARE_SIZEY + 6);
}

} // namespace

// Prepares the screen from the game's world-map state. Mode 0 is closed back to the map screen and
// mode 1 back to the world screen, see OnDoneButtonClick. The initiator flag marks the machine
// whose player opened the map, which alone may close it in mode 1 and which tells the others when
// it does.
void CScreenWorldMap::StartWorldMap(int mode, int direction, uint8_t initiator) {
    m_nStartMode = mode;
    CVanGame* game = Session();
    if (game == nullptr) return;
    CWorldMap& map = game->m_worldMap;
    if (const CWorldMap::CWorldMapData* data = map.GetMap(0)) {
        m_mosaic.SetResRef(data->m_resMosaic);
        m_areaIcons.SetResRef(data->m_resIcons);
    }
    m_marker.SetResRef(CResRef("WMDAG"));
    m_labelFont.SetResRef(CResRef("FLOATTXT"), 0);
    m_nStartDirection = direction;
    // -1 means the party stands in an area; any other value is the index of the link it stopped on
    // after an encounter. StartOfJourney chooses its starting point by this.
    m_nLinkPosition = game->m_nCurrentWorldMapLink;
    m_currentArea = game->m_currentWorldMapArea;
    const uint32_t areas = map.GetNumAreas(0);
    m_areaHitRects.assign(areas, CRect());
    m_areaIconRects.assign(areas, CRect());
    // A request left over from an earlier journey would otherwise keep OnDoneButtonClick from
    // closing the screen in mode 1.
    m_bRequestPending = 0;
    m_bStartFlag = initiator;
    m_nHighlightedArea = INVALID_AREA;
    // With no area selected, TravelToSelected does nothing until one is picked.
    m_nSelectedArea = INVALID_AREA;
    for (uint32_t i = 0; i < areas; ++i)
        m_areaHitRects[i] = GetAreaRect(0, i);
    m_bStarted = 1;
    // A party stopped on a link is not at the edge of a world-map area, so the leave step runs
    // only when it stands in one.
    if (mode == 1 && m_nLinkPosition == -1) {
        switch (direction) {
        case LEAVE_SOUTH:
            map.LeaveAreaSouth(0, m_currentArea);
            break;
        case LEAVE_WEST:
            map.LeaveAreaWest(0, m_currentArea);
            break;
        case LEAVE_NORTH:
            map.LeaveAreaNorth(0, m_currentArea);
            break;
        case LEAVE_EAST:
            map.LeaveAreaEast(0, m_currentArea);
            break;
        default:
            break;
        }
    }
    CenterMarker();
}

// Ends the screen's run. Zero for travelled means closed without a journey; Journey passes 1 after
// the arrival, which sends no closing message.
void CScreenWorldMap::StopWorldMap(uint8_t travelled) {
    CKorvanQuorin* app = g_pKorvanQuorin;
    // m_bStarted is tested here and cleared further down, so a second call does not send the
    // closing message again.
    if (travelled == 0 && m_bStartFlag != 0 && m_bStarted != 0 && app != nullptr && app->IsMultiplayer()) {
        // The player who opened the map closed it: the others close theirs.
        CKorvanMessage& messages = app->m_cKorvanMessage;
        if (app->IsHosting())
            messages.SendMapWorldAnnounceStatus(0, 0, 0);
        else
            messages.SendMapWorldCancelRequestToServer();
    }
    CVanGame* game = Session();
    // Mode 1 clears the waiting party's orders however the screen ends; mode -1 does so only when
    // no journey was made.
    if (game != nullptr && (m_nStartMode == 1 || (m_nStartMode == -1 && travelled == 0))) {
        // The party that waited at the edge stands still.
        game->SelectAll(0);
        game->m_group.ClearActions();
    }
    m_bStarted = 0;
    m_nTravellingPlayer = 0;
    m_areaHitRects.clear();
    m_areaIconRects.clear();
}

// Finds the area from which the route search starts and the ticks already owed before it. Take a
// party halfway along a link of 4 units from area 2 to area 5. For target 5 or anything beyond, it
// starts at 2 with 2 units owed; for target 2 it starts at 5, also with 2 units. The route then
// crosses the standing link or its way back, and the callers must leave that link out of the sum,
// as its half is counted here.
CScreenWorldMap::CJourneyStart CScreenWorldMap::StartOfJourney(const CWorldMap& map, uint32_t target) const {
    CJourneyStart start;
    if (m_nLinkPosition == -1) {
        uint32_t index = 0;
        // An area name the map does not know falls back to area index 0.
        start.m_area = map.GetAreaIndex(0, m_currentArea, index) != 0 ? index : 0;
        return start;
    }
    const auto link = static_cast<uint32_t>(m_nLinkPosition);
    const int source = map.FindSourceAreaIndex(0, link);
    const CWorldMap::CWorldMapLinks* standing =
        link < map.m_maps[0].m_links.size() ? &map.m_maps[0].m_links[link] : nullptr;
    // A link index out of range, or one without a source area, leaves the start at its default
    // values.
    if (source < 0 || standing == nullptr) return start;
    // Half of the link the party stands on takes it to either end.
    start.m_time = static_cast<uint32_t>(std::min<uint64_t>(LinkTicks(*standing) / 2, 0xFFFFFFFEu));
    start.m_area = static_cast<uint32_t>(source);
    // Starting at the target itself would give an empty route, and with it no last link to take an
    // entrance from. Starting at the far end makes the way back the last link, and m_skippedLink
    // keeps it from being charged on top of the half.
    if (target == start.m_area) {
        start.m_area = standing->m_destination;
        start.m_skippedLink = map.GetLinkIndex(0, standing->m_destination, target);
    }
    return start;
}

// -1 stands for no encounter, so this is the time of the whole route.
uint32_t CScreenWorldMap::CalculateTravelTime(uint32_t target) { return JourneyTime(target, -1); }

// Adds up the route in ticks. With a link index in encounterLink, it stops in the middle of that
// link: on links of 2, 4 and 3 units an encounter on the second gives 2 + 2 = 4, while -1 gives
// all 9. NO_ROUTE is returned when the target cannot be reached or the encounter link is not
// charged on the route.
uint32_t CScreenWorldMap::JourneyTime(uint32_t target, int32_t encounterLink) const {
    CVanGame* game = Session();
    if (game == nullptr || game->m_worldMap.GetNumMaps() == 0) return NO_ROUTE;
    const CWorldMap& map = game->m_worldMap;
    const CJourneyStart start = StartOfJourney(map, target);
    if (target == start.m_area) return encounterLink < 0 ? start.m_time : NO_ROUTE;
    const auto path = map.GetShortestPath(0, start.m_area, target);
    if (!path.has_value()) return NO_ROUTE;
    uint32_t time = start.m_time;
    for (uint32_t link : *path) {
        // Half of the standing link is already in start.m_time, so neither it nor its way back is
        // added again.
        if (static_cast<int32_t>(link) == m_nLinkPosition || static_cast<int32_t>(link) == start.m_skippedLink)
            continue;
        const uint64_t ticks = LinkTicks(map.m_maps[0].m_links[link]);
        if (static_cast<int32_t>(link) == encounterLink) return AddTicks(time, ticks / 2);
        time = AddTicks(time, ticks);
    }
    // Getting here with an encounter link means the loop never met it.
    return encounterLink < 0 ? time : NO_ROUTE;
}

// An empty name asks whether any forced encounter is waiting; a name asks whether it is waiting in
// that very area.
int CScreenWorldMap::IsForcedRandomEncounterActive(const CString& areaName) const {
    if (!m_forcedEncounterArea.IsValid()) return 0;
    if (areaName.IsEmpty()) return 1;
    return m_forcedEncounterArea == CResRef(areaName) ? 1 : 0;
}

void CScreenWorldMap::TravelToSelected() {
    if (m_nSelectedArea == INVALID_AREA) return;
    OnAreaMouseClick(static_cast<uint32_t>(m_nSelectedArea));
}

void CScreenWorldMap::OnDoneButtonClick() {
    CKorvanQuorin* app = g_pKorvanQuorin;
    if (app == nullptr) return;
    if (m_nStartMode == 0) {
        StopWorldMap(0);
        // The screen is stopped before the engine changes, in both branches.
        if (CScreenMap* map = app->GetEngineMap()) app->SelectEngine(map);
    } else if (m_nStartMode == 1 && m_bStartFlag != 0 && m_bRequestPending == 0) {
        StopWorldMap(0);
        if (CScreenWorld* world = app->GetEngineWorld()) app->SelectEngine(world);
    }
}

void CScreenWorldMap::OnCancelButtonClick() { OnDoneButtonClick(); }

// Plans the journey to the picked area. It walks the route link by link, adding time and rolling
// for an encounter on each charged link. The first encounter cuts the route short and replaces the
// destination; otherwise the last link supplies the entrance. Journey then carries out the result.
void CScreenWorldMap::OnAreaMouseClick(uint32_t target) {
    CVanGame* game = Session();
    CKorvanQuorin* app = g_pKorvanQuorin;
    if (game == nullptr || app == nullptr || game->m_worldMap.GetNumMaps() == 0) return;
    if (CGameSprite::FindByHandle(game->GetProtagonist()) == nullptr) return;
    if (!AcceptsPicks()) return;
    CWorldMap& map = game->m_worldMap;
    const CJourneyStart start = StartOfJourney(map, target);
    const CWorldMap::CWorldMapArea* destinationArea = map.GetArea(0, target);
    if (destinationArea == nullptr || (destinationArea->m_flags & PICKABLE) != PICKABLE) return;
    CScreenWorld* world = app->GetEngineWorld();
    if (world != nullptr) app->SelectEngine(world);
    // Picking the area the party starts from is no journey: the world screen is already selected,
    // so closing the map is enough.
    if (target == start.m_area) {
        StopWorldMap(0);
        return;
    }
    auto path = map.GetShortestPath(0, start.m_area, target);
    if (!path.has_value() || path->empty()) return;
    // Drops the bounty area of an earlier journey, so that what is stored can only come from this
    // one's roll.
    m_bountyArea = CResRef();

    uint32_t time = start.m_time;
    CResRef destination = destinationArea->m_resArea;
    CString entry;
    int16_t facing = FACING_NO_EDGE;
    int encounter = 0;
    int32_t newLink = -1;
    uint32_t encounterLink = 0;
    std::vector<CWorldMap::CWorldMapLinks>& links = map.m_maps[0].m_links;
    for (uint32_t index : *path) {
        // A link already half travelled adds no more time and gets no new encounter roll.
        if (static_cast<int32_t>(index) == m_nLinkPosition || static_cast<int32_t>(index) == start.m_skippedLink)
            continue;
        const CWorldMap::CWorldMapLinks& link = links[index];
        std::vector<CResRef> candidates;
        // Areas for which the game already holds an area object are left out, so an encounter
        // takes place in one that is not loaded.
        for (const CResRef& area : link.m_encounterArea)
            if (area.IsValid() && game->GetArea(area.GetResRefStr()) == nullptr) candidates.push_back(area);
        // The roll runs from 0 to 100 and must be below the probability. With 25 the values 0 to
        // 24 bring an encounter, with 0 none does, and with 101 or more every roll does. When no
        // candidate is left, no number is drawn.
        if (candidates.empty() || static_cast<uint32_t>(RANDOM() % 101) >= link.m_encounterProbability) {
            time = AddTicks(time, LinkTicks(link));
            continue;
        }
        destination = candidates[static_cast<size_t>(RANDOM()) % candidates.size()];
        m_bountyArea = RollBounty(destination);
        // The party is stopped halfway along the link; StartOfJourney counts the other half when
        // it travels on.
        time = AddTicks(time, LinkTicks(link) / 2);
        entry.Empty();
        facing = FACING_NO_EDGE;
        // Remembering the link makes the next journey start from its middle instead of from an
        // area.
        newLink = static_cast<int32_t>(index);
        encounterLink = index;
        encounter = 1;
        break;
    }
    if (encounter == 0) {
        // The last link is used even if its time was skipped, since it still says by which side or
        // entry point the party comes in.
        const CWorldMap::CWorldMapLinks& last = links[path->back()];
        facing = FacingOfEntryEdges(last.m_entryEdges);
        entry = last.m_entryName;
        // A forced encounter takes the place of the arrival in EnterArea, so the party is then
        // recorded as standing on the last link; otherwise it stands in the destination.
        newLink = !m_forcedEncounterArea.IsValid() ? -1 : static_cast<int32_t>(path->back());
    }
    path.reset();

    Journey(destination, entry, facing, encounter, time, newLink,
            encounter != 0 ? static_cast<int32_t>(encounterLink) : -1);
}

CResRef CScreenWorldMap::RollBounty(const CResRef& encounter) const {
    const int roll = RANDOM() % 100;
    const CVanGame* game = Session();
    if (game == nullptr) return CResRef();
    const int chance =
        game->m_ruleTables.GetBountyChance(static_cast<short>(game->m_nReputation / CVanGame::REPUTATION_MULTIPLIER));
    // The roll is 0 to 99, so a chance of 30 succeeds for 30 of the 100 values. The chance is
    // looked up by reputation, scaled down by its multiplier.
    return roll < chance ? BountyAreaName(encounter) : CResRef();
}

CResRef CScreenWorldMap::BountyAreaName(const CResRef& encounter) {
    const CString name = encounter.GetResRefStr();
    // The last two characters are exchanged for 10: a name such as AB1234 becomes AB1210. A name
    // shorter than two characters gives just 10, as the length is kept from going negative.
    return CResRef(name.Left(std::max(0, name.GetLength() - 2)) + "10");
}

// Carries out a planned journey: it silences the area, autosaves, records the new world-map
// position and enters the destination. A client stops after recording the position and asks the
// host instead. newLink is the link the party will stand on, or -1; encounterLink is the link
// whose encounter was met, or -1.
void CScreenWorldMap::Journey(const CResRef& destination, const CString& entry, int16_t facing, int encounter,
                              uint32_t time, int32_t newLink, int32_t encounterLink) {
    CVanGame* game = Session();
    CKorvanQuorin* app = g_pKorvanQuorin;
    if (game == nullptr || app == nullptr) return;
    CScreenWorld* world = app->GetEngineWorld();
    // Paired with the call with 0 at the end of EnterArea, as the sound area cleared next is
    // paired with the target's key set there.
    if (world != nullptr) world->m_weather.OnAreaChange(1);
    if (CSoundMixer* mixer = app->GetSoundMixer()) mixer->SetActiveArea(NO_SOUND_AREA);
    app->UninitSound();
    app->InitSound();

    const bool client = app->IsMultiplayer() && !app->IsHosting();
    CGameArea* visible = game->GetVisibleArea();
    // A client never autosaves, and neither does a party leaving an area flagged against saving.
    // With no visible area there is no flag to heed, and the save goes ahead.
    if (!client && (visible == nullptr || (visible->m_header.m_areaFlags & CGameArea::AREA_FLAG_NO_SAVE) == 0)) {
        game->m_saveGameName = game->GetSaveGameName(
            game->m_bExpansionCampaign != 0 ? CVanGame::SAVESLOT_AUTO_QMA : CVanGame::SAVESLOT_AUTO, 1);
        if (CVidMode* video = app->GetVidMode()) video->RenderBlack();
        // Saved before the world-map area and link are changed below, so these still describe the
        // place of departure.
        game->SaveGame(1, 0, 1, 0);
    }
    // A certain encounter is certain once.
    CWorldMap::CWorldMapLinks* met =
        encounterLink >= 0 && game->m_worldMap.GetNumMaps() != 0 &&
                static_cast<size_t>(encounterLink) < game->m_worldMap.m_maps[0].m_links.size()
            ? &game->m_worldMap.m_maps[0].m_links[static_cast<size_t>(encounterLink)]
            : nullptr;
    // Values above 100 carry a guarantee on top of the ordinary chance: 130 becomes 30 once the
    // encounter is met. Exactly 100 is left as it is.
    if (met != nullptr && met->m_encounterProbability > 100) met->m_encounterProbability -= 100;
    game->m_currentWorldMapArea = destination;
    // For an encounter the area above is the encounter's own, and it is this link that
    // StartOfJourney goes by, since it tests the link first.
    game->m_nCurrentWorldMapLink = newLink;
    if (client) {
        // The host saves and travels, and tells this machine where the party arrives.
        m_bRequestPending = 1;
        app->m_cKorvanMessage.SendMapWorldAnnounceAreaRequest(destination.GetResRefStr(),
                                                              static_cast<uint32_t>(newLink), entry, facing,
                                                              static_cast<uint8_t>(encounter), time);
        return;
    }
    EnterArea(destination, entry, facing, encounter, time);
    // Stopped after EnterArea, with 1, so that the other players are not told that the map was
    // cancelled.
    StopWorldMap(1);
    if (encounter != 0) ShowEncounter();
}

// The party faces away from the edge it comes in by. If several bits are set, the first match in
// the order north, south, west, east wins: 0x5, north and south, gives LEAVE_SOUTH.
int16_t CScreenWorldMap::FacingOfEntryEdges(uint32_t edges) {
    if ((edges & ENTRY_NORTH) != 0) return LEAVE_SOUTH;
    if ((edges & ENTRY_SOUTH) != 0) return LEAVE_NORTH;
    if ((edges & ENTRY_WEST) != 0) return LEAVE_EAST;
    if ((edges & ENTRY_EAST) != 0) return LEAVE_WEST;
    return FACING_NO_EDGE;
}

// Gives the arrival point in area coordinates: the middle of the entry edge, TRAVEL_MARGIN_CELLS
// inward. On the far sides one more is taken off, because the last coordinate is the size minus
// one.
CPoint CScreenWorldMap::EdgeEntryPoint(const CSize& size, int16_t facing) {
    const int32_t across = TRAVEL_MARGIN_CELLS * CPathSearch::GRID_SQUARE_SIZEX;
    const int32_t upDown = TRAVEL_MARGIN_CELLS * CPathSearch::GRID_SQUARE_SIZEY;
    switch (facing) {
    case LEAVE_SOUTH: // facing south: in from the north edge
        return CPoint(size.cx / 2, upDown);
    case LEAVE_WEST:
        return CPoint(size.cx - across - 1, size.cy / 2);
    case LEAVE_NORTH:
        return CPoint(size.cx / 2, size.cy - upDown - 1);
    case LEAVE_EAST:
        return CPoint(across, size.cy / 2);
    default:
        // An edge the link does not name: the middle of the area.
        return CPoint(size.cx / 2, size.cy / 2);
    }
}

// Moves the travellers this machine controls, then the familiars, into the area around entryCell,
// which is in search-map cells and not in area coordinates. Returns false as soon as a creature
// cannot be found; those placed before it stay placed.
bool CScreenWorldMap::PlaceParty(CGameArea& area, const CPoint& entryCell, int16_t facing) {
    CVanGame* game = Session();
    CKorvanQuorin* app = g_pKorvanQuorin;
    if (game == nullptr || app == nullptr) return false;
    const bool session = app->IsMultiplayer();
    const bool client = session && !app->IsHosting();
    int count = 0;
    // The array of offsets is owned here and freed on every return. A session uses one fixed
    // formation in place of the choice stored in the game.
    std::unique_ptr<CPoint[]> offsets(game->m_group.GetOffsets(
        session ? CAIGroup::FORMATION_2BY3 : game->m_cGameSave.m_curFormation, FormationAngle(facing), 1, &count));
    CScreenWorld* world = app->GetEngineWorld();
    bool stored = false;
    bool havePrevious = false;
    CPoint previous;
    int placed = 0;
    // Takes one creature out of its old area and puts it into the new one. The calls share stored,
    // previous and placed, so the order in which creatures are placed affects where they end up.
    const auto place = [&](int32_t id, int offsetIndex, bool member) {
        CGameSprite* creature = CGameSprite::FindByHandle(id);
        if (creature == nullptr) return false;
        creature->ClearActions(0);
        CGameArea* old = creature->m_pArea;
        // Tried while the creature is still in its old area, and not again once one call has
        // succeeded. A client leaves this alone.
        if (!client && !stored && old != nullptr && game->StoreAreaOnLeaving(old)) stored = true;
        game->m_bPartyAreaTransition = 1;
        if (old != nullptr) creature->RemoveFromArea();
        // Members past the formation's offsets stand at the entry cell itself.
        const CPoint offset =
            offsetIndex >= 0 && offsetIndex < count ? offsets[static_cast<size_t>(offsetIndex)] : CPoint();
        // With entry cell (40, 10) and offset (-2000, 1000) the wanted cell is (38, 11).
        const CPoint wanted(entryCell.x + offset.x / OFFSET_MULTIPLIER, entryCell.y + offset.y / OFFSET_MULTIPLIER);
        const uint8_t* terrain = creature->GetTerrainTable();
        const uint8_t space = creature->GetPersonalSpace();
        CSearchBitmap& search = area.m_searchBitmap;
        CPoint cell = search.GetNearestOpenSquare(wanted, terrain, space, -1);
        // Keeps the party from being split by a wall. A cell out of sight of the one before is
        // replaced by an open one near that neighbour, and if this is out of sight too, by one
        // near the entry cell. The first creature has no neighbour and keeps its cell.
        if (havePrevious) {
            const uint8_t* sight = creature->GetVisibleTerrainTable();
            if (area.CheckLOS(CellCentre(previous), CellCentre(cell), sight, 1, 0) == 0) {
                cell = search.GetNearestOpenSquare(previous, terrain, space, -1);
                if (area.CheckLOS(CellCentre(previous), CellCentre(cell), sight, 1, 0) == 0)
                    cell = search.GetNearestOpenSquare(entryCell, terrain, space, -1);
            }
        }
        previous = cell;
        havePrevious = true;
        const CPoint point = CellCentre(cell);
        // A creature that does not animate but can lie down goes into the back list, and is
        // neither turned, selected nor used to centre the view.
        const bool lies =
            !creature->Animate() && creature->m_animation != nullptr && creature->m_animation->CanLieDown();
        if (lies) {
            creature->AddToArea(&area, point, 0, CGameObject::LIST_BACK);
        } else {
            creature->AddToArea(&area, point, 0, CGameObject::LIST_FRONT);
            creature->SetFacing(static_cast<int16_t>(facing & 0xF));
            CGameArea* visible = game->GetVisibleArea();
            CVantorix& view = area.m_cVantorix;
            // If the area is already on view, the view moves only for a creature that was in it
            // before. For a new area a party member first sets the view port, and centring then
            // uses the visible area's port size if there is one.
            if (&area == visible) {
                if (&area == old)
                    view.SetViewPosition(point.x - view.m_rectViewPort.Width() / 2,
                                         point.y - view.m_rectViewPort.Height() / 2, 1);
            } else {
                const CSize size = world != nullptr ? world->GetNewViewSize() : CSize(0, 0);
                CSize port = size;
                if (member) {
                    view.m_rectViewPort = CRect(0, 0, size.cx, size.cy);
                    if (visible != nullptr)
                        port = CSize(visible->m_cVantorix.m_rectViewPort.Width(),
                                     visible->m_cVantorix.m_rectViewPort.Height());
                    game->UnselectAll();
                }
                view.SetViewPosition(point.x - port.cx / 2, point.y - port.cy / 2, 1);
            }
            game->SelectCharacter(id, 0);
        }
        game->m_bPartyAreaTransition = 0;
        if (!(creature->m_pos == CPoint(-1, -1) && creature->m_pArea == nullptr))
            app->m_cMessageHandler.AddMessage(new CMessageSpriteUpdate(creature, id, id), 0);
        ++placed;
        return true;
    };
    int slotIndex = 0;
    for (const int32_t id : Travellers(*game, session)) {
        // Counted before the skip below, so in a session each character keeps the formation place
        // of its slot and machines do not give out the same one. A single-player party uses the
        // number placed so far.
        const int slot = slotIndex++;
        CGameSprite* creature = id != -1 ? CGameSprite::FindByHandle(id) : nullptr;
        if (session && (creature == nullptr || !creature->ControlledHere())) continue;
        if (!place(id, session ? slot : placed, true)) {
            game->SelectToolbar();
            return false;
        }
    }
    for (POSITION pos = game->m_lstFamiliars.GetHeadPosition(); pos != nullptr;) {
        const int32_t id = game->m_lstFamiliars.GetNext(pos);
        // Familiars take the places after the party; in a session slotIndex has by now passed all
        // character slots.
        if (!place(id, session ? slotIndex++ : placed, false)) {
            game->SelectToolbar();
            return false;
        }
    }
    game->SelectToolbar();
    // The leader, found by EnterArea before this call, is sent once more after everyone has been
    // placed.
    if (CGameSprite* leader = CGameSprite::FindByHandle(m_nLeaderId);
        leader != nullptr && (!session || leader->ControlledHere()) &&
        !(leader->m_pos == CPoint(-1, -1) && leader->m_pArea == nullptr))
        app->m_cMessageHandler.AddMessage(new CMessageSpriteUpdate(leader, m_nLeaderId, m_nLeaderId), 0);
    return true;
}

// Brings the party into the area: settles which area and entrance apply, loads it, places the
// travellers, waits for the other machines and then lets the travel time pass. The entry name is
// taken by value because a forced encounter may replace it.
void CScreenWorldMap::EnterArea(const CResRef& destination, CString entry, int16_t direction, int encounter,
                                uint32_t time) {
    CVanGame* game = Session();
    if (game == nullptr || g_pKorvanQuorin == nullptr) return;
    CKorvanQuorin& app = *g_pKorvanQuorin;
    const bool session = app.IsMultiplayer();
    const bool client = session && !app.IsHosting();
    if (session) app.m_cNetwork.NetworkLog("Starting area transition (map)...");
    CResRef area = destination;
    CScreenWorld* world = app.GetEngineWorld();
    // A forced encounter overrides the planned destination, whether that was a random encounter or
    // the real arrival. Its time is set to 0, so neither the clock nor the rest times move below.
    if (m_forcedEncounterArea.IsValid()) {
        area = m_forcedEncounterArea;
        if (!m_forcedEncounterEntry.IsEmpty())
            entry = m_forcedEncounterEntry;
        else
            direction = -1;
        // Every machine forgets the forced encounter.
        app.m_cMessageHandler.AddMessage(new CMessageForceRandomEncounter(CResRef(), CString(), -1, -1), 0);
        m_forcedEncounterArea = CResRef();
        m_forcedEncounterEntry.Empty();
        time = 0;
        encounter = 1;
    } else if (encounter != 0) {
        direction = -1;
    }
    const CString name = area.GetResRefStr();
    CAreaTransitionWait wait("map", name);
    // The host announces the area before loading it itself, with the link that Journey has already
    // stored in the game.
    if (session && !client) {
        app.m_cKorvanMessage.SendMapWorldAnnounceArea(name, static_cast<uint32_t>(game->m_nCurrentWorldMapLink), entry,
                                                      direction, static_cast<uint8_t>(encounter), time);
    }
    CProgressBar& progress = app.m_cProgressBar;
    progress.m_nActionTarget =
        static_cast<int32_t>(CVanGame::PROGRESSBAR_CACHING_ADDITIONAL + CVanGame::PROGRESSBAR_AREA_ADDITIONAL);
    progress.m_nActionProgress = 0;
    game->m_loadingScreen = static_cast<uint8_t>(RANDOM() % CCacheStatus::NUM_RANDOM_SCREENS);
    if (session && !client) wait.ServeDemandsBeforeLoading();
    CGameArea* target = game->LoadArea(name, CVanGame::RANDOM_LOADING_SCREEN, 0, 1);
    m_nLeaderId = -1;
    CGameSprite* leader = nullptr;
    // The leader is the first filled slot whose creature exists and, in a session, is controlled
    // here. If there is none, leader stays null and placing is skipped, but the machine still
    // reports its arrival and waits.
    for (int slot = 0; slot < CVanGame::MAX_PARTY && leader == nullptr; ++slot) {
        m_nLeaderId = game->GetCharacterSlot(slot);
        CGameSprite* creature = m_nLeaderId != -1 ? CGameSprite::FindByHandle(m_nLeaderId) : nullptr;
        if (creature != nullptr && (!session || creature->ControlledHere())) leader = creature;
    }
    // No creature has been moved at this point, so the party is still in its old area.
    if (target == nullptr) {
        SDL_Log("World-map travel to %s failed: the area does not load", static_cast<const char*>(name));
        if (session) {
            app.m_cNetwork.NetworkLog("Missing area");
            if (!client) wait.AbandonAsHost();
        }
        return;
    }
    CSize size = target->m_cVantorix.m_areaSize;
    // Without a usable size in the view, the size is worked out from the search map: its cells
    // times the cell size.
    if (size.cx <= 0 || size.cy <= 0)
        size = CSize(target->m_searchBitmap.m_size.cx * CPathSearch::GRID_SQUARE_SIZEX,
                     target->m_searchBitmap.m_size.cy * CPathSearch::GRID_SQUARE_SIZEY);
    CPoint point;
    int16_t facing = direction;
    // An encounter without a named entrance starts in the middle of the area. A named entry point
    // comes next, with the middle as fallback if the area lacks it, and the edge is used when
    // there is no name.
    if (encounter != 0 && direction == -1 && entry.IsEmpty()) {
        point = CPoint(size.cx / 2, size.cy / 2);
        facing = LEAVE_NORTH;
    } else if (!entry.IsEmpty()) {
        if (target->GetEntryPoint(entry, point, facing) == 0) {
            SDL_Log("Bad Area file, in area \"%s\" need entry point \"%s\".", static_cast<const char*>(name),
                    static_cast<const char*>(entry));
            point = CPoint(size.cx / 2, size.cy / 2);
            facing = direction >= 0 ? direction : LEAVE_NORTH;
        }
    } else {
        point = EdgeEntryPoint(size, direction);
    }
    // PlaceParty masks the facing with 0xF, which would turn -1 into 15, so a negative value is
    // replaced first.
    if (facing < 0) facing = LEAVE_NORTH;
    const CPoint cell(point.x / CPathSearch::GRID_SQUARE_SIZEX, point.y / CPathSearch::GRID_SQUARE_SIZEY);
    if (leader != nullptr && !PlaceParty(*target, cell, facing)) return;
    if (session) {
        wait.ReportArrival();
        if (client)
            wait.WaitForParty();
        else
            wait.WaitForClients(point);
    }
    progress.m_bTimeoutActive = 0;
    progress.m_nActionProgress = progress.m_nActionTarget;
    if (time != 0) {
        const uint32_t now = game->m_worldTimer.m_gameTime;
        for (const int32_t id : Travellers(*game, session)) {
            CGameSprite* member = id != -1 ? CGameSprite::FindByHandle(id) : nullptr;
            if (session && (member == nullptr || !member->ControlledHere())) continue;
            if (member == nullptr) return;
            // Caps the tiredness a journey adds. With a cap of 100, last rest at 0, a clock of 80
            // and a journey of 50, the excess is 30; the rest time moves to 30 and the clock to
            // 130, leaving 100. At a clock of 120 the excess is limited to 50, so the 120 already
            // built up does not change. The signed casts let a journey below the cap come out
            // negative, which counts as 0.
            const int32_t excess =
                std::min(static_cast<int32_t>(now + time - FATIGUE_TIME_CAP - member->m_nLastRestTime),
                         static_cast<int32_t>(time));
            member->m_nLastRestTime += static_cast<uint32_t>(std::max(0, excess));
            member->m_nExpiryCountdown = 0;
        }
        // The clock moves after the rest times were worked out from its old value, and a client
        // leaves it to the host.
        if (!client) {
            game->m_worldTimer.AddCurrentTime(time);
            game->FeedBack(CVanGame::FEEDBACK_TIMEPASSEDJOURNEY, time);
        }
    }
    if (session && !client) wait.MoveUncontrolledCharacters(point);
    if (CSoundMixer* mixer = app.GetSoundMixer()) mixer->SetActiveArea(target->SoundKey());
    if (world != nullptr) world->m_weather.OnAreaChange(0);
    if (session) app.m_cNetwork.NetworkLog("World-map travel to %s complete", static_cast<const char*>(name));
}

void CScreenWorldMap::ShowEncounter() {
    if (g_pKorvanQuorin == nullptr) return;
    STR_RES text;
    g_pKorvanQuorin->m_cTlkTable.Fetch(STRREF_ENCOUNTER, text, 0);
    if (CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld()) world->DisplayText(CString(), text.szText, -1, 0);
    CSound& sound = text.cSound;
    if (sound.GetResRef().IsValid() && sound.GetRes() != nullptr) {
        // The sound belongs to the local text and goes with it when this method returns, so one
        // that does not loop is marked before it is played.
        if (sound.GetLooping() == 0) sound.SetFireForget(1);
        sound.SetChannel(SOUND_CHANNEL_ENCOUNTER, 0);
        sound.Play(0);
    }
}
