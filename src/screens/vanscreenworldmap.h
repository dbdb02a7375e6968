// CScreenWorldMap: the world-map travel screen. A game screen engine owned by the application object for the whole run.
// It shows map 0 of the session's world map (the painted mosaic, an icon and a label per area, the
// party's marker), scrolls it by dragging, and carries the party to the area the player picks: the
// travel time, random and forced encounters, the autosave before the journey and the arrival at the
// destination's entrance.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/ckorvanengine.h"
#include "core/QuUtil.h"
#include "core/strcore.h"
#include "screens/vanscreenoverworld.h"
#include "video/QuVidCell.h"
#include "video/QuVidFont.h"
#include "video/QuVidMosaic.h"

class CGameArea;
class CGameSprite;
class CWorldMap;

class CScreenWorldMap : public CScreenOverWorld {
  public:
    CScreenWorldMap();
    ~CScreenWorldMap() override;

    // Directions of the edge the party leaves an area by.
    static constexpr int LEAVE_SOUTH = 0;
    static constexpr int LEAVE_WEST = 4;
    static constexpr int LEAVE_NORTH = 8;
    static constexpr int LEAVE_EAST = 12;
    static constexpr int INVALID_AREA = -1;
    // The part of the map shown, in pixels.
    static constexpr int32_t VIEW_WIDTH = 1000;
    static constexpr int32_t VIEW_HEIGHT = 564;
    // A press becomes a drag once the pointer left this box around where it went down.
    static constexpr int32_t DRAG_SLACK_X = 5;
    static constexpr int32_t DRAG_SLACK_Y = 4;
    // Icon frames by the area's state, within the area's sequence of the icon animation.
    static constexpr uint16_t AREA_SEQUENCE_EXPLORABLE = 0;
    static constexpr uint16_t AREA_SEQUENCE_EXPLORED = 1;
    static constexpr uint16_t AREA_SEQUENCE_NORMAL = 2;
    static constexpr uint16_t AREA_SEQUENCE_SELECTED = 3;
    static constexpr uint16_t AREA_SEQUENCE_HIGHLIGHT = 4;
    // Colours (0x00BBGGRR) of the icons and their labels.
    static constexpr uint32_t AREA_COLOR_EXPLORED = 0x000000;
    static constexpr uint32_t AREA_COLOR_EXPLORABLE = 0x320019;
    static constexpr uint32_t AREA_COLOR_NORMAL = 0x143264;
    static constexpr uint32_t AREA_COLOR_SELECTED = 0xC8C8C8;
    static constexpr uint32_t AREA_COLOR_HIGHLIGHT = 0x00007D;
    static constexpr uint32_t AREA_COLOR_MAPCOLOR = 0x46B4E6;
    static constexpr uint32_t TEXT_COLOR_EXPLORED = 0xE6FFE6;
    static constexpr uint32_t TEXT_COLOR_EXPLORABLE = 0xFFA3A3;
    static constexpr uint32_t TEXT_COLOR_NORMAL_KSR = 0xE1FAE1;
    static constexpr uint32_t LABEL_TINT = 0xFAFAFA;
    // The labels' normal colour: white, black in engine mode 2, or the campaign's.
    static inline uint32_t TEXT_COLOR_NORMAL = 0xFFFFFF;
    // Label lines: "<travel time>: <hours>" and "<no route>", and the encounter announcement.
    static constexpr uint32_t STRREF_TRAVEL_TIME = 0xF004FD;
    static constexpr uint32_t STRREF_NO_ROUTE = 0xF004FE;
    static constexpr uint32_t STRREF_ENCOUNTER = 0xF004C5;
    // Journeys never leave a party member more than 30 game hours past its last rest.
    static constexpr uint32_t FATIGUE_TIME_CAP = 4500 * 30;
    static constexpr uint32_t NO_ROUTE = 0xFFFFFFFFu;
    // The facing of an arrival by a link that names no entry edge.
    static constexpr int16_t FACING_NO_EDGE = 10;
    static constexpr int SOUND_CHANNEL_ENCOUNTER = 5;
    // The name the marker falls back to when the party's area is not on the map.
    static inline const CResRef MARKER_FALLBACK_AREA{"AR2626"};
    // The random draws of the journey (encounters, their areas, the loading picture); a test
    // may script them.
    static inline int (*RANDOM)() = std::rand;

    // -- Engine hooks.
    void EngineActivated() override;
    void EngineDeactivated() override;
    void EngineInitialized() override;
    void EngineGameInit() override;
    int GetEngineState() override { return m_nStartMode; }
    // Viewing from the area map lets the world run under the map; travel freezes it.
    void TimerAsynchronousUpdate() override;
    // The visible area darkened behind the map.
    void TimerSynchronousUpdate() override;
    void OnMouseMove(CPoint point) override;
    void OnLButtonDown(CPoint point) override;
    void OnLButtonUp(CPoint point) override;
    void OnRButtonDown(CPoint point) override { OnLButtonDown(point); }
    void OnRButtonUp(CPoint point) override;
    void OnMouseWheel(int up, int amount, uint32_t step, uint16_t flags) override;
    void OnKeyDown(int count) override;
    void OnKeyUp(int count) override;
    void ClearChatMessages() { m_nChatMessageCount = 0; }

    // -- The map.
    // Draws the map into the menu's map item (screen rectangle); nothing while the screen is not
    // prepared. Answers 1.
    int DrawMap(const CRect& itemRect);
    // The view origin, kept inside the mosaic on each axis; a mosaic smaller than the view keeps
    // it between (mosaic - view) and 0, so the map may sit centred.
    void SetMapView(const CPoint& origin);
    // Centres the view on the party's marker, or the whole map when it is smaller than the view.
    void CenterMarker();
    // The marker's map position: midway on the party's link, else the centre of its area's icon
    // (or of MARKER_FALLBACK_AREA's), else (0, 0).
    void GetMarkerPosition(CPoint& point);
    // Computes the area's icon rectangle (stored) and answers its hit rectangle (icon and label).
    CRect GetAreaRect(uint32_t map, uint32_t area);
    // The area under the view point (relative to the map item): the first hit, replaced by a
    // later one that is visible and reachable; INVALID_AREA when none.
    int FindAreaHit(const CPoint& point) const;
    // The icons' 256-entry palette shaded from the state colour toward the map colour (gradient)
    // or all in the state colour; computed once per colour.
    void SetAreaPalette(uint32_t colour, int gradient);
    // The label under an area's icon: its caption and, unless in engine mode 2, for a shown area
    // a second line with the hours of the journey there (or that there is no route).
    CString AreaLabel(uint32_t area, uint32_t caption, uint32_t flags);
    void OnMapMouseDown(int x, int y);
    void OnMapMouseMove(int x, int y);
    void OnMapMouseUp(int x, int y);

    // -- Travel.
    // Prepares the screen: mode 1 travel, 0 viewing only; the edge the party leaves by (0 south,
    // 4 west, 8 north, 12 east) reveals what lies beyond it when the party stands at an area;
    // initiator 1 when this machine's player opened the travel.
    void StartWorldMap(int mode, int direction, uint8_t initiator);
    // Closes the travel state; travelled 0 when the party does not travel (the party that waited
    // at the edge is selected and stopped, and a session's other machines are told).
    void StopWorldMap(uint8_t travelled);
    // Travels to area index of map 0 (see OnAreaMouseClick in the travel file).
    void OnAreaMouseClick(uint32_t areaIndex);
    // The journey once its end is known: the old area's weather and sounds reset, the autosave
    // (not on a client, nor where the visible area forbids saving), an encounter link's certainty
    // spent, the party's new place on the world map recorded, then the arrival (a client asks the
    // host for it instead) and the encounter's announcement. encounterLink -1 without encounter.
    void Journey(const CResRef& destination, const CString& entry, int16_t facing, int encounter, uint32_t time,
                 int32_t newLink, int32_t encounterLink);
    // Travels to the selected area; nothing when none is selected.
    void TravelToSelected();
    // The bounty roll of a journey that met the encounter area: rand() % 100 against the bounty
    // chance of the party's reputation (table "BntyChnc", reputation in whole points); below it,
    // BountyAreaName(encounter), else an empty name.
    CResRef RollBounty(const CResRef& encounter) const;
    // The bounty variant of an encounter area: its name with the last two characters replaced
    // by "10" (a name shorter than two characters wholly).
    static CResRef BountyAreaName(const CResRef& encounter);
    // Ticks from the party's place to the area, NO_ROUTE when it cannot be reached.
    uint32_t CalculateTravelTime(uint32_t areaIndex);
    // The host, in a session: whether the travel screen is up for that player, who alone may
    // then pick the destination or close the map.
    bool TravelOpenFor(int32_t playerId) const;
    // The host: whether a journey another machine picked is one this map allows from where the
    // party stands: to a visible, reachable area of map 0 by a link that ends there (or none),
    // taking this map's own travel time; or broken off by an encounter on a link of the way to
    // such an area, in one of that link's encounter areas, halfway along it. Under the automation
    // hook a test may also travel straight to an area off the map.
    bool AcceptsJourney(const CString& area, uint32_t link, uint8_t encounter, uint32_t time);
    // A forced encounter is pending: for that area (case ignored), or any with an empty name.
    int IsForcedRandomEncounterActive(const CString& areaName) const;
    void OnDoneButtonClick();
    void OnCancelButtonClick();
    bool IsTravelButtonVisible() const { return m_nStartMode == 1; }
    bool IsTravelButtonClickable() const { return m_nSelectedArea != INVALID_AREA && m_bSelectedReachable != 0; }
    // Moves the party into the area: at the named entrance, else by the facing's edge, else (an
    // encounter) at the centre; the clock moves by time and the party's fatigue with it.
    void EnterArea(const CResRef& area, CString entry, int16_t direction, int encounter, uint32_t time);
    // Shows STRREF_ENCOUNTER in the world screen's message log and plays its sound once.
    static void ShowEncounter();

    // Where the party arrives without a named entrance: by the facing's edge, inside a margin,
    // else the area's centre; in pixels of an area of that size.
    static CPoint EdgeEntryPoint(const CSize& areaSize, int16_t facing);
    // The arrival facing of a journey's last link from its entry edge bits.
    static int16_t FacingOfEntryEdges(uint32_t edges);
    // The formation turn (degrees) for an arrival facing.
    static int16_t FormationAngle(int16_t facing) { return static_cast<int16_t>(((facing + 8) * 360 / 16) % 360); }

    // The engine state: -1 closed, 0 viewing, 1 travel.
    int m_nStartMode = -1;
    // The edge the party leaves by, as StartWorldMap got it.
    int m_nStartDirection = 0;
    // This machine's player opened the travel.
    uint8_t m_bStartFlag = 0;
    // The host: the player the travel screen was opened for (0 while closed).
    int32_t m_nTravellingPlayer = 0;
    // The per-area rectangles are prepared (StartWorldMap to StopWorldMap).
    uint8_t m_bStarted = 0;
    // A client sent its pick to the host and waits.
    uint8_t m_bRequestPending = 0;
    // The session's world-map link (-1 at an area) and area when the screen started.
    int32_t m_nLinkPosition = -1;
    CResRef m_currentArea;
    // The party member EnterArea takes as leader.
    int32_t m_nLeaderId = -1;

    // The encounter a script forces on the next travel: the area arrived in instead of the
    // destination and its entry point (empty: none).
    CResRef m_forcedEncounterArea;
    CString m_forcedEncounterEntry;
    // What the last journey's bounty roll named (empty when the journey met no encounter or the
    // roll failed). The party arrives at the encounter area all the same: no area is made of it.
    CResRef m_bountyArea;

    CSize m_viewSize{VIEW_WIDTH, VIEW_HEIGHT};
    CPoint m_ptMapView;
    CVidMosaic m_mosaic;
    CVidCell m_areaIcons;
    CVidCell m_marker;
    CVidFont m_labelFont;
    tagRGBQUAD m_palette[256] = {};
    uint32_t m_paletteColor = 0;
    // How many times the palette was computed (a colour already computed is not).
    uint32_t m_nPaletteComputations = 0;
    int32_t m_nHighlightedArea = INVALID_AREA;
    int32_t m_nSelectedArea = INVALID_AREA;
    int32_t m_bSelectedReachable = 0;
    uint8_t m_bSelectionShown = 0;
    CPoint m_ptMouseDown;
    CPoint m_ptMapViewAtMouseDown;
    int32_t m_bDragging = 0;
    // Per area of map 0, in map pixels: icon and label (hit tests), icon alone (the marker).
    std::vector<CRect> m_areaHitRects;
    std::vector<CRect> m_areaIconRects;
    int32_t m_nChatMessageCount = 0;
    // The keyboard scroll direction: 0 north, clockwise to 7 north-west, 8 none.
    uint8_t m_nScrollDirection = 8;
    int32_t m_bLabelDropShadow = 1;

  private:
    // The icon frame and colours of an area by its flags and the selection; the label text.
    struct CAreaLook {
        uint16_t m_frame = AREA_SEQUENCE_NORMAL;
        uint32_t m_iconColor = AREA_COLOR_NORMAL;
        uint32_t m_textColor = 0;
    };
    CAreaLook LookOfArea(uint32_t area, uint32_t flags, uint16_t sequenceLength) const;
    bool AcceptsPicks() const { return m_nStartMode == 1 && m_bStartFlag != 0 && m_bRequestPending == 0; }
    // The start of a journey: the area the party leaves (or the link's end it turns back to),
    // the link skipped and the time already on the way.
    struct CJourneyStart {
        uint32_t m_area = 0;
        int32_t m_skippedLink = -1;
        uint32_t m_time = 0;
    };
    CJourneyStart StartOfJourney(const CWorldMap& map, uint32_t target) const;
    // Ticks of the journey to target, or of its part up to halfway along encounterLink (NO_ROUTE
    // when the way does not take that link, or there is no way).
    uint32_t JourneyTime(uint32_t target, int32_t encounterLink) const;
    // The party and its familiars placed around the entry cell; false when a lookup failed.
    bool PlaceParty(CGameArea& area, const CPoint& entryCell, int16_t facing);
};
