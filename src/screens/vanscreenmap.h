// CScreenMap: the area map screen. A game screen engine owned by the application object for the whole run.
// The picture is the world itself: on opening, the world screen zooms the visible area's view out
// until the whole area fits beside the menu "AREA_MAP", and the world goes on under it (unless the
// option "Pausing Map" keeps a single-player game stopped). A click moves the view the map closes
// onto; the right button or the menu writes the player's notes (NOTE_ADD); a clairvoyance spell
// asks here for the point its viewer is placed at. Every activated area points the screen at
// itself (SetMap).
#pragma once

#include <cstdint>

#include "screens/vanscreenoverworld.h"
#include "video/QuVidFont.h"

class CGameArea;
union SDL_Event;

class CScreenMap : public CScreenOverWorld {
  public:
    CScreenMap();
    ~CScreenMap() override;

    static constexpr const char* MENU_AREA_MAP = "AREA_MAP";
    static constexpr const char* MENU_NOTE_ADD = "NOTE_ADD";
    static constexpr const char* NOTE_EDIT = "mapNoteEditArea";
    // Keyboard scroll directions, clockwise from north; SCROLL_NONE when no arrow is held.
    static constexpr uint8_t SCROLL_NORTH = 0;
    static constexpr uint8_t SCROLL_NORTH_EAST = 1;
    static constexpr uint8_t SCROLL_EAST = 2;
    static constexpr uint8_t SCROLL_SOUTH_EAST = 3;
    static constexpr uint8_t SCROLL_SOUTH = 4;
    static constexpr uint8_t SCROLL_SOUTH_WEST = 5;
    static constexpr uint8_t SCROLL_WEST = 6;
    static constexpr uint8_t SCROLL_NORTH_WEST = 7;
    static constexpr uint8_t SCROLL_NONE = 8;
    // The pointer while a clairvoyance point is being picked.
    static constexpr uint8_t CURSOR_CLAIRVOYANCE = 20;
    static constexpr int MAX_MARKERS = 6;
    static constexpr int ERROR_BUTTONS = 3;
    static constexpr int32_t NO_NOTE = -1;

    // -- Engine hooks.
    void EngineGameInit() override;
    void EngineGameUninit() override {}
    // Names the fonts, shows the selected member's area, takes the pointer (cursor 20 while a
    // clairvoyance point is asked for), starts the world timer unless "Pausing Map" is on or
    // the game is paused, pushes "AREA_MAP" and zooms the view out.
    void EngineActivated() override;
    // Pops "AREA_MAP" and zooms the view back.
    void EngineDeactivated() override;
    // Drops a pending clairvoyance request.
    void CancelEngine() override;
    void TimerAsynchronousUpdate() override;
    // The visible area, drawn as it is (the menus come after).
    void TimerSynchronousUpdate() override;
    // An outward pinch closes the map; everything else goes to the menus.
    bool OnEvent(SDL_Event* event) override;

    // -- Input.
    void OnKeyDown(int count) override;
    void OnKeyUp(int count) override;
    void OnLButtonDown(CPoint point) override;
    // Outside the menus: the view the map closes onto moves to the point, and a pending
    // clairvoyance request takes the point (explored ground unless the request allows any).
    void OnLButtonUp(CPoint point) override;
    void OnLButtonDblClk(CPoint point) override;
    void OnRButtonDown(CPoint point) override;
    void OnRButtonUp(CPoint point) override;
    void OnMouseMove(CPoint) override {}
    void OnMouseWheel(int up, int amount, uint32_t step, uint16_t flags) override;
    void OnPortraitLClick(unsigned int index) override;
    void OnPortraitLDblClick(unsigned int index) override;
    void OnDoneButtonClick() {}
    void OnErrorButtonClick(int) {}
    void UpdateNoteText(unsigned int) {}
    void SetErrorButtonText(int index, uint32_t strref);
    uint32_t GetErrorButtonText(int index) const;

    // -- Notes. None of these acts while a clairvoyance point is asked for.
    // Opens the note editor at a screen point of explored ground: the note there for editing,
    // else a new one (only while the session lets notes be added).
    void OnMapAddNote(int x, int y);
    // Opens the note of that id (at area point x, y) for editing.
    void OnUserNoteClick(int id, int x, int y);
    // Adds the new note, or replaces the edited one when its text or colour changed.
    void OnUserNoteDoneButtonClick();
    void OnUserNoteDeleteButtonClick();
    // The colour of the note being edited: the low byte of the argument held to 0..7.
    void OnColorChoice(int colour);
    int GetColorChoice() const;
    // Whether the area point lies on explored ground of the map's area; false outside it.
    bool IsNoteVisible(int x, int y) const;
    bool DisplayExploredMap() const { return m_bDisplayExploredMap != 0; }
    void ToggleDisplayExploredMap() { m_bDisplayExploredMap = m_bDisplayExploredMap != 0 ? 0 : 1; }

    // -- The map.
    // Shows the area of the selected member (or the visible one): "showNotes", the title token
    // AREA_NAME (the world map's caption, else getUiString("AREA_MAP_TITLE")) and SetMap.
    void UpdateMainPanel();
    // Points the screen at an area (null for none): its notes set up (the last area's let go),
    // its lighting, the party's markers and the view rectangle. The area is not owned.
    void SetMap(CGameArea* area);
    // The view the map closes onto is centred on the screen point, held within the area.
    void CenterViewPort(const CPoint& point);
    // A screen point in the visible area's coordinates (the point itself without one).
    CPoint ConvertScreenToWorldCoords(CPoint point) const;
    // The menus' area-map item: the screen draws no picture of its own (the area is drawn
    // zoomed behind the menus), so it answers 0.
    int RenderAreaMap(const CRect& rect);
    // The screen point of an area position on the map: the map rectangle holds the whole area,
    // each axis scaled by the rectangle's size over the area's; the position unchanged while
    // the map has no area, the area no size or the map no rectangle.
    CPoint WorldToMap(const CPoint& position) const;
    // Where the visible area's view shows the whole of the map's area on the screen: m_rMap
    // follows the view (its position, viewport and zoom); empty while the map shows no area or
    // another area than the one drawn.
    void UpdateMapRect();
    // The party's dots at their markers, drawn over the map in mapRect.
    void RenderCharacters(const CRect& mapRect);

    // The left-panel button a key-map slot opens from the map, -1 for none.
    static int LeftPanelButtonOfKey(int slot);
    // The scroll direction after an arrow key goes down or up (other keys change nothing).
    static uint8_t ScrollOnKeyDown(uint8_t direction, int key);
    static uint8_t ScrollOnKeyUp(uint8_t direction, int key);
    // The view step of a scroll direction; (0, 0) for none.
    static CPoint ScrollStep(uint8_t direction);

    struct CMarker {
        CPoint m_position;
        int32_t m_id = -1;
    };

    CGameArea* m_pArea;
    // Where the map is drawn on the screen.
    CRect m_rMap;
    // The last map-note button id given; the notes set it to 10 at every set-up.
    int32_t m_nNoteButtonId = 10;
    // A pending clairvoyance request: the creature whose viewer is placed (-1 while none), the
    // viewer's duration in ticks, and non-zero when unexplored points may be picked.
    uint8_t m_clairvoyanceMode = 0;
    int32_t m_clairvoyanceCreature = -1;
    int32_t m_clairvoyanceDuration = 0;
    // One bit per party slot whose marker on the map is to be redrawn: a member moved.
    uint32_t m_nPartyUpdateMask = 0;
    CMarker m_markers[MAX_MARKERS];
    int16_t m_nMarkers = 0;
    uint8_t m_nScrollDirection = SCROLL_NONE;
    // The explored-map overlay is drawn by the area while this is set.
    int32_t m_bDisplayExploredMap = 0;
    uint32_t m_globalLighting = 0xFFFFFF;
    // The area's view in area coordinates, each edge that reaches the area's size moved in by one.
    CRect m_rViewRect;
    // The note being edited: 1 a new one, 0 an existing one.
    uint8_t m_nEditMode = 0;
    CVidFont m_fontTitle;
    CVidFont m_fontTool;
    CVidFont m_fontSmall;
    uint32_t m_errorButtonText[ERROR_BUTTONS] = {};

  private:
    bool ClairvoyancePending() const { return m_clairvoyanceCreature != -1; }
    // Whether the area point lies on explored ground of the area (false outside the area).
    static bool Explored(const CGameArea* area, const CPoint& point);
    // Opens NOTE_ADD with the editor's focus.
    static void OpenNoteEditor();
};
