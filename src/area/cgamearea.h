// CGameArea: one loaded area of the running game. The game session keeps up to 12 in its table
// of loaded areas, one of them the visible area. An area owns what exists only while it is
// loaded: its area-file header, music and rest-encounter sections, its entrances, its view, its
// search map and fog of war, its light and height maps, its variables and named objects, its
// area INI file, its two ambient loops and, above all, its four render lists of object ids.
//
// Objects never change the lists directly: AddObject and RemoveObject queue the change, and
// SortLists applies the queues at the start of each update, so objects may add and remove
// themselves while the lists are walked. The front list stays ordered by y; the back list holds
// other objects, corpses, containers and living creatures in that order; the back, flight and
// under lists keep their first object last (the object markers, at load).
//
// The area becomes the visible one through OnActivation and stops being it through
// OnDeactivation; deleting the visible area hands the view to the first other loaded area that
// holds a party member. Loading from the area file, saving, rendering, input, music, time of
// day arrive with the areas. Main thread only.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "area/careafile.h"
#include "area/cgameareanotes.h"
#include "area/csearchbitmap.h"
#include "area/cvisibility.h"
#include "area/vantorix.h"
#include "audio/QuSound.h"
#include "core/MemINI.h"
#include "core/QuDataTypes.h"
#include "core/QuResGame.h"
#include "core/QuUtil.h"
#include "core/base.h"
#include "core/list_p.h"
#include "game/cvariablehash.h"
#include "script/caiobjecttype.h"
#include "video/QuVidMosaic.h"

class CGameAreaClairvoyanceEntry;
class CGameContainer;
class CGameSprite;
class CSpawnFile;
class CGameEffect;
class CGameObject;
class CObjectMarker;
class CResWED;
class CTiledObject;
class CVanGame;
class CVidMode;

// Whether a search-map terrain number counts as walkable ground in the area map's overlay:
// 1-7, 9, 11, 14 and 15 (the bits of 0xCAFE); any number outside 0..15 is not.
bool walkableTerrainIndex(int16_t index);

// One clairvoyance viewer: a point of the area a creature sees until the world time reaches
// m_expiry. The area owns it (m_lClairvoyance).
class CGameAreaClairvoyanceEntry {
  public:
    // The expiry is the session's world time (0 without a session) plus duration.
    CGameAreaClairvoyanceEntry(CPoint pos, int creatureId, const uint8_t* terrainTable, int duration);
    CPoint m_pos;
    int32_t m_visibilityId;
    uint32_t m_expiry;
    const uint8_t* m_terrainTable; // the creature's sight table; a copy is kept in m_terrain
    uint8_t m_terrain[16];
    int32_t m_creatureId;
    int16_t m_range;
    int32_t* m_visibilityData = nullptr;
};

class CGameArea {
  public:
    // Slots of the area's variable and named-object tables.
    static constexpr int32_t NAMED_OBJECT_SLOTS = 512;
    static constexpr int32_t VARIABLE_SLOTS = 512;
    // Updates an activated or loaded area waits before it resorts its front list.
    static constexpr uint8_t ACTIVATION_COUNTDOWN = 8;
    // World ticks between resorts of an unchanged front list.
    static constexpr uint32_t RESORT_PERIOD = 5;
    // Music counters, in updates.
    static constexpr int32_t BATTLE_SONG_COUNTER = 150;
    static constexpr int32_t SONG_DELAY_COUNTER = 80;
    static constexpr int32_t BATTLE_SONG_COUNTER_POST_SONG_DEAD_ZONE = -45;
    // GetSong's slot for the song of the current time of day.
    static constexpr int16_t SONG_TIME_OF_DAY = 256;
    // The damage-arrow count that draws every party slot's arrow: after loading or emptying the
    // area, and while the party's end runs.
    static constexpr uint8_t DAMAGE_ARROWS_ALL = 255;
    // The session's cursor states the area sets.
    static constexpr uint8_t CURSOR_STATE_NONE = 0;
    static constexpr uint8_t CURSOR_STATE_NORMAL = 4;
    static constexpr uint8_t CURSOR_STATE_HOVER = 101;
    // The cursor state of a formation drag whose preview shows.
    static constexpr uint8_t CURSOR_STATE_FORMATION = 8;
    // The input state of guarding a point.
    static constexpr int16_t GAME_STATE_GUARD = 3;
    // A drag that moves at most this many pixels in each axis stays a click.
    static constexpr int32_t FORMATION_DRAG_SLACK = 8;
    // Cursor numbers the update shows.
    static constexpr int CURSOR_BLOCKED = 6;
    static constexpr int CURSOR_DRAGGED_PORTRAIT = 14;
    static constexpr int CURSOR_GUARD = 16;
    static constexpr int CURSOR_TARGET = 20;
    static constexpr int CURSOR_TRAVEL = 34;
    static constexpr int CURSOR_WALK = 4;
    static constexpr int CURSOR_CUSTOM = 102;
    // The targeting cursor that names a custom cursor resource.
    static constexpr uint8_t CUSTOM_TARGET_CURSOR = 255;
    // The terrain of travel cells, and the cost that blocks.
    static constexpr int32_t TRAVEL_TERRAIN = 14;
    static constexpr uint8_t IMPASSABLE_COST = 255;
    // The fog probability that starts fog when the area becomes the master area.
    static constexpr uint16_t FOG_ALWAYS = 100;
    // The weather word of that fog: fog, light, waning.
    static constexpr uint16_t WEATHER_FOG_LIGHT = 7;

    // An empty, unloaded area in the session's slot areaSlot.
    explicit CGameArea(uint8_t areaSlot);
    // Deleting the visible area (outside the game's tear-down) resets the input state and makes
    // the first other loaded area that holds a party member (party slots in order) the visible
    // and active one. Then the area is emptied (ClearMarshal); the session's master area and
    // the area-map screen forget it.
    ~CGameArea();
    CGameArea(const CGameArea&) = delete;
    CGameArea& operator=(const CGameArea&) = delete;

    // Empties the area so it can be loaded again or destroyed: every object of the flight,
    // front, back and under lists and of the pending additions is taken out and, when it still
    // stands here, removed from the area (a scriptable object's RemoveFromArea ends its life);
    // the removal queues are emptied; the view releases the tile layout; both ambient loops
    // stop; the fog of war and the search map are released, the night light map, the dynamic
    // height layer and the entrances deleted; the area is no longer loaded.
    void ClearMarshal();

    // Queues the id for insertion into a render list (0 front, 1 back, 2 flight, 3 under); the
    // area gives the object its list position when the insertion is applied. Other list types
    // are ignored (null).
    POSITION AddObject(int id, uint8_t listType);
    // Queues the removal of an object's node (position, which may be null for an object whose
    // insertion is still queued). An insertion of the id still queued for that list is dropped
    // instead, in every game, so a queued object that leaves never gets a node. Other list
    // types are ignored.
    void RemoveObject(POSITION position, uint8_t listType, int id);
    // Applies the queued additions and removals: front additions merged by increasing y (later
    // additions before earlier ones and before existing objects of equal y), the front list
    // resorted every fifth world tick when this is the visible area outside the activation
    // countdown, back additions ordered other objects (newest first), corpses, containers,
    // living creatures, and every back, flight and under list keeping its first object last. A
    // removal applies only to a node of its list that still holds its id (a repeated removal or
    // a stale position changes nothing). Ids that no longer resolve, or whose object has left
    // the area before its insertion, are dropped.
    void SortLists();

    // The node at position of a render list now holds id (a creature object taking another's
    // place). Only a node of that list is changed: a position of another list, or null, changes
    // nothing and gives false.
    bool ReplaceListEntry(POSITION position, uint8_t listType, int id);

    // Adds the id to both object markers' lists (each when present).
    void AddToMarkers(int id);
    // Removes the first node holding the id from both object markers' lists.
    void RemoveFromMarkers(int id);

    // A dialogue starts: no tooltip and nothing picked, the selection's pending move cancelled,
    // the session's cursor state normal, no formation drag, no drag rectangle.
    void ClearInput();
    // Switches drag selection (touch interface) on or off. Switching it on clears the drag
    // rectangle; switching it off sets the Lua global "selectionButtonToggle" to false.
    void SetSelectionEnabled(int enabled);
    // The area becomes the visible one: it may become the master area (a row of "MastArea"),
    // whose weather it then takes; the listener is placed; its scroll states end and the view
    // redraws; the world timer stops unless the world screen is paused; the mixer's active area
    // becomes this one; the ambient loops and the view take the time of day (SetTimeOfDay), the
    // video mode the view's light (UpdateLighting), and the mixer the area's reverb (SetSoundEnvironment); the
    // activation countdown starts; the music slot is chosen by the time of day unless an event or battle song of the
    // area plays; the area-map screen shows the area.
    void OnActivation();
    // The area stops being the visible one: no formation drag or drag rectangle, the session's
    // cursor state normal (outside a cut scene), no active area in the mixer, no countdown.
    void OnDeactivation();
    // The view replaced the tile layout: every tiled object is rebound to it and applies its
    // state again.
    void SetNewResWED(CResWED* wed);

    // The song number of a song slot: -1 for none (a slot of 0, a slot out of range), a slot
    // of -1 taken from the master area, -2 for the time-of-day song in a dawn or dusk window.
    // Slot SONG_TIME_OF_DAY names the day or night slot by the world time.
    int32_t GetSong(int16_t slot) const;

    // The area's logic step: nothing while the area is not loaded. Applies the queues, counts the
    // activation down, runs every object of the flight, under, front and back lists (each walked
    // from its tail; an object whose own list type names another list that holds it is repaired
    // there and not run twice; an id that no longer resolves is skipped) through
    // DoAIUpdate/AIUpdate, and on even update counters the area's script object.
    void AIUpdate();

    // A click on open ground at an area point (input state 0: the selection moves there; other
    // states change nothing yet).
    void OnActionButtonClickGround(const CPoint& point);
    // The move order of a ground click or of the default click on an object, for the selection
    // of the game session: a second click on the same point with an unchanged selection orders
    // nothing; without Shift the members first stop; one member goes to the point, several in
    // the current formation (during a formation drag in area around the button-down point,
    // facing away from the point). area may be null.
    static void OrderGroundMove(CGameArea* area, const CPoint& point);

    // Enters a script name in the table of named objects with the object's id (the name without
    // blanks, upper case, at most 32 characters; a blank name enters nothing).
    void AddNamedObject(const CString& name, int id);
    // The container entered in the named objects under that script name (blanks and case
    // ignored); null when the name names nothing or no container.
    CGameContainer* GetContainer(const CString& name);

    // Whether the area is the session's visible one.
    bool IsVisibleArea() const;
    // Whether an area name is a row of the rule table "MastArea".
    static bool IsMasterAreaName(const CResRef& name);

    // -- Object queries. They walk the render lists (ordered by y) and answer with object
    // handles; -1 means none. Distances scale each point's y to (4 x y) / 3 first, and ranges
    // (pixels) are compared squared. A creature takes part only while live (present, its AI on,
    // not imprisoned) and above ground. The sight tests are CheckLOS without fog, with the
    // query's range for the range queries and the default range otherwise.
    //
    // Range queries append to out, in the order the objects are met: those within range of the
    // point that match the selector. With include 0 objects of the inanimate identity match no
    // selector; with 1 a selector for anyone matches them too. By point: the front list from
    // its head, within the y window.
    void GetAllInRange(const CPoint& point, const CAIObjectType& selector, int16_t range, const uint8_t* terrainTable,
                       CList<int32_t, int32_t>& out, int sight, int include);
    // The same outward from a list position (the list that holds the object at that node):
    // both neighbours in turn, the one above first, each side ending at its first object beyond
    // the y window. The object at the position itself is not looked at.
    void GetAllInRange(POSITION position, const CPoint& point, const CAIObjectType& selector, int16_t range,
                       const uint8_t* terrainTable, CList<int32_t, int32_t>& out, int sight, int include);
    // The same over the whole back list; dead creatures count only with includeDead.
    void GetAllInRangeBack(const CPoint& point, const CAIObjectType& selector, int16_t range,
                           const uint8_t* terrainTable, CList<int32_t, int32_t>& out, int sight, int includeDead,
                           int include);
    // Appends the objects of the front list (Back: of the back list, dead creatures left out)
    // that stand in the bounding rectangle (right and bottom exclusive) and inside the polygon,
    // of any type but none and object markers. The selector and table are not applied: callers
    // filter the ids themselves.
    void GetAllInPoly(const CRect& bounding, const CPoint* points, int16_t count, const CAIObjectType& selector,
                      const uint8_t* terrainTable, CList<int32_t, int32_t>& out);
    void GetAllInPolyBack(const CRect& bounding, const CPoint* points, int16_t count, const CAIObjectType& selector,
                          const uint8_t* terrainTable, CList<int32_t, int32_t>& out);

    // Posts a CMessageAddEffect with a copy of the effect to every id of the front list, head first
    // (sender and target the id itself; the back list, where the dead lie, is not reached),
    // leaving out with excludeParty the party and the familiars (in an arena game only the
    // characters this machine controls count as the party), with matchSpecifics the objects whose
    // specifics value differs, and the object except. An id is looked up only for a test that
    // needs it. The caller keeps the effect.
    void ApplyEffect(CGameEffect* effect, int excludeParty, int matchSpecifics, uint8_t specifics, CGameObject* except);

    // -- Sight lines, straight walks and reachable targets (cgamearea_sight.cpp). Points are
    // area pixels unless cells are named; a line walks the search map's cells from the centre of
    // the first. Points off the search map see nothing, and a fog tile off the visibility map
    // counts as unexplored.
    // The default range of CheckLOS, in pixels.
    static constexpr int16_t DEFAULT_SIGHT_RANGE = 448;
    // What GetLOSDifficulty answers for a point off the search map.
    static constexpr int16_t LOS_DIFFICULTY_OFF_MAP = 0x7FFF;
    // 1 when a line of sight runs between the points, else 0. Equal points see each other;
    // points farther apart than range (0: DEFAULT_SIGHT_RANGE; distance dx^2 + (16 dy^2) / 9,
    // never overflowing) do not, nor do points off the search map. Points in one cell see each
    // other without a cost read. Otherwise every cell from the start cell to the one before the
    // end cell must have a sight cost other than 255 (GetLOSCost with the table). With checkFog,
    // the start tile must be explored, the end tile in sight now and every cell's tile explored.
    int CheckLOS(const CPoint& from, const CPoint& to, const uint8_t* terrainTable, uint8_t checkFog, int16_t range);
    // 1 when a mover of size personalSpace can walk straight between the points, else 0: one
    // sample every 12 scaled pixels ((s + 11) / 12 samples, s the rounded distance), the end
    // point sampled and the start point not, and each sample's cell must have a cost (GetCost)
    // other than 255. checkFog adds the 448-pixel limit and the fog tests of CheckLOS (each
    // sample's tile explored).
    int CheckWalkable(const CPoint& from, const CPoint& to, const uint8_t* terrainTable, uint8_t personalSpace,
                      uint8_t checkFog);
    // Pulls a target cell back toward the start cell until a cell is found where a mover of size
    // personalSpace can stand (a tile explored at the cell's centre and a cost under 255 by the
    // default terrain table), testing at most maxSteps cells from the target itself on. 1 with
    // *target overwritten; 0 with *target unchanged when none is found first, when the target
    // is the start (the start cell is never answered) or maxSteps <= 0.
    int AdjustTarget(CPoint start, CPoint* target, uint8_t personalSpace, int16_t maxSteps);
    // The same on the path-search snapshot: each cell tested by SnapshotGetCost(cell, flag)
    // alone.
    int SnapshotAdjustTarget(CPoint start, CPoint* target, int flag, int16_t maxSteps);
    // The number of occupied cells (dynamic bits 0x7E) on the cell line between the points, the
    // start cell counted and the end cell not; 0 for equal points or cells;
    // LOS_DIFFICULTY_OFF_MAP when a point lies off the search map.
    int16_t GetLOSDifficulty(const CPoint& from, const CPoint& to);

    // -- The walkable-ground mesh, an overlay of the area map: triangles of the walkable ground
    // and the segments of its outline, in per mille of the search map (x and y 0..1000), built
    // once from the bitmap's static terrain (walkableTerrainIndex) and kept until FreeSearchMap.
    struct CSearchMapVertex {
        int32_t x, y;
    };
    static constexpr size_t SEARCH_MAP_INITIAL_VERTICES = 4096;
    static constexpr uint32_t SEARCH_MAP_FILL_COLOR = 0xA08F8716;
    static constexpr uint32_t SEARCH_MAP_LINE_COLOR = 0xC0FFF700;
    // Builds the mesh unless it is built. A map narrower or lower than 2 cells gives an empty
    // mesh that counts as built.
    void CacheSearchMap();
    // Frees the mesh when it is built.
    void FreeSearchMap();
    // Builds the mesh when needed and draws it scaled into rect (screen pixels): the triangles
    // in SEARCH_MAP_FILL_COLOR, then the outline in SEARCH_MAP_LINE_COLOR. mode is not used.
    void RenderSearchMap(CVidMode* mode, const CRect& rect);
    bool m_searchMapCached = false;
    // The triangles' vertices (three each), then the outline's (two per segment).
    std::vector<CSearchMapVertex> m_searchMapVertices;
    int32_t m_searchMapTriangleCount = 0;
    int32_t m_searchMapLineCount = 0;

    // -- The n-th nearest and farthest (n 0: the best). A result slot that stays empty gives -1.
    // The handle of the n-th nearest front-list object around the source that matches the
    // selector (never the source): a creature counts when live, above ground, not immune to the
    // source's identity, visible and not under sanctuary unless seeInvisible is set, and not
    // skipped for sleeping or death by the flags; with sight set the line of sight from the
    // source must hold. Ties keep the object met first. A source outside the front list is
    // searched around its position (by point). -1 for a source that does not resolve or has no
    // list position.
    int32_t GetNearest(int32_t sourceId, const CAIObjectType& selector, int16_t range, const uint8_t* terrainTable,
                       int sight, int seeInvisible, int skipSleeping, uint8_t n, int skipDead);
    // The same around a point, in the front list's y window: live creatures above ground that
    // are visible unless seeInvisible is set. A distance up to range^2 + 1 qualifies; ties go to
    // the object met later.
    int32_t GetNearest(const CPoint& point, const CAIObjectType& selector, int16_t range, const uint8_t* terrainTable,
                       int sight, int seeInvisible, uint8_t n);
    // The n-th farthest around the source in the list that holds it, with GetNearest's tests:
    // only the scaled y distance is bounded by range; an object must be more than 1 pixel away.
    // Ties keep the object met first.
    int32_t GetFarthest(int32_t sourceId, const CAIObjectType& selector, int16_t range, const uint8_t* terrainTable,
                        int sight, int seeInvisible, int skipSleeping, uint8_t n, int skipDead);
    // Appends the handles of the front-list and then the back-list objects that match the
    // selector (include as in GetAllInRange), whose AI is on and that are not dead by their
    // creature-file state.
    void GetAllTypeInArea(const CAIObjectType& selector, CList<int32_t, int32_t>& out, int include);
    // The n-th nearest door of the front list around the source whose flags share no bit with
    // excludedFlags. With n below the number of doors (at most the first 128 met count) the
    // range does not apply; otherwise the nearest door within range. With sight, the source
    // must stand in an explored tile (a party member: one in sight now) and each door must be in
    // sight of it. -1 when none, or for a source that does not resolve or stands outside the
    // front list.
    int32_t GetNearestDoor(int32_t sourceId, int16_t range, const uint8_t* terrainTable, uint32_t excludedFlags,
                           uint8_t n, int sight);
    // The n-th nearest container of the back list around the point (a distance up to range^2 + 1
    // qualifies, ties go to the container met later; with sight, in sight of the point); when
    // fewer qualify, the farthest of them. -1 when none.
    int32_t GetNearestPile(const CPoint& point, int16_t range, const uint8_t* terrainTable, int sight, int, uint8_t n);
    // The handle of the nearest live creature of the source's list whose dialogue or second
    // dialogue is the named one (range < 0: any distance); ties go to the first met. -1 when
    // none, and for a source that does not resolve or stands in no list.
    int32_t GetNearestDialogMatch(int32_t sourceId, const CResRef& dialog, int16_t range);
    // The nearest region of the back list leading to the named area around the source, within
    // range; regions with flag 0x200 count only for party members. -1 when none.
    int32_t GetNearestTransitionPoint(int32_t sourceId, const CResRef& area, int32_t range);
    // The nearest travel region of the back list around a front-list source, within range;
    // regions with flag 0x200 count only for a party member and only without skipFlagged. With
    // sight, the source must stand in an explored tile (a party member: one in sight now) and
    // the region must be in sight of it. -1 when none.
    int32_t GetNearestAreaTransition(int32_t sourceId, int16_t range, const uint8_t* terrainTable, int sight,
                                     int skipFlagged);
    // Region flag: the region serves the party only.
    static constexpr uint32_t REGION_PARTY_ONLY = 0x200;
    // Door flags that the script object functions leave out.
    static constexpr uint32_t DOOR_FLAGS_EXCLUDED_BY_SCRIPTS = 0x83;
    // Doors GetNearestDoor ranks at most.
    static constexpr int DOOR_CANDIDATES_MAX = 128;

    // -- Area-file data and identity --
    // The area-file header as loaded. The area keeps the bytes 0x08..0x53 (tile-layout name
    // through water alpha and the byte after) and writes them back; the section table is the
    // writer's.
    CAreaFileHeader m_header;
    CAreaFileMusic m_music;
    CAreaFileRestEncounter m_restEncounter;
    CTypedPtrList<CPtrList, CAreaFileCharacterEntryPoint*> m_entryPoints; // owned
    uint8_t m_areaSlot;
    uint8_t m_damageArrowCount; // party slots whose damage arrows are drawn
    uint8_t m_bAreaLoaded;      // the update and rendering do nothing while clear
    // Set by the path service while it searches over this area's search map snapshot.
    uint8_t m_bPathSearchInProgress = 0;
    CResRef m_resRef;
    CResRef m_extraResRef1, m_extraResRef2; // kept from the header for saving
    uint8_t m_waterAlpha;
    CResWED* m_pResWED; // the tile layout; held through the resource manager
    CVanGame* m_pGame;  // set when loading
    int32_t m_areaAIId; // id of the area's script object (CGameAIArea); -1 for none
    int32_t m_areaId;   // the area's multiplayer location id

    // -- Owned components --
    CVantorix m_cVantorix;
    CSearchBitmap m_searchBitmap;
    CVisibilityMap m_visibility;
    CVidBitmap m_bmLum;
    CVidBitmap* m_pbmLumNight; // owned; only with the extended-night type bit
    CVidBitmap m_bmHeight;
    uint8_t* m_pDynamicHeight; // owned
    CVariableHash m_variables;
    // The notes pinned on the area's map.
    CGameAreaNotes m_cGameAreaNotes;
    // Creature and object script names to ids (selectors resolve names through it).
    CVariableHash m_namedCreatures;
    CMemINI m_iniSpawn;
    CSound m_sndAmbientDay, m_sndAmbientNight;
    // The two object markers, created at load: in the back list and in the flight list. A marker
    // leaving the area clears its pointer.
    CObjectMarker* m_pObjectMarkerBack;
    CObjectMarker* m_pObjectMarkerFlight;

    // -- Object lists --
    // A pending removal: the node and the id it was given for.
    struct CVertRemoval {
        POSITION m_position;
        int32_t m_id;
    };
    CList<int32_t, int32_t> m_lVertSortFront, m_lVertSortBack, m_lVertSortFlight, m_lVertSortUnder;
    CList<int32_t, int32_t> m_lVertSortFrontAdd, m_lVertSortBackAdd, m_lVertSortFlightAdd, m_lVertSortUnderAdd;
    CList<CVertRemoval, const CVertRemoval&> m_lVertSortFrontRemove, m_lVertSortBackRemove, m_lVertSortFlightRemove,
        m_lVertSortUnderRemove;
    CTypedPtrList<CPtrList, CTiledObject*> m_lTiledObjects; // the tiled objects' bindings; not owned
    CList<int32_t, int32_t> m_lDeferredText;                // floating text drawn in the unscaled pass
    CList<int32_t, int32_t> m_lMarshalCreatures;            // saving's working list
    CList<int32_t, int32_t> m_lContainerUpdates;            // containers whose items are still to be announced

    // -- Input, view and picking state --
    int32_t m_nScrollState;
    int32_t m_nKeyScrollState;
    int32_t m_bSelectionSquareEnabled;
    int32_t m_bTravelCursor;
    int32_t m_iPickedOnDown;
    int32_t m_iPicked;
    int32_t m_iPickedTarget;
    int32_t m_bPicked;
    int32_t m_nToolTip;
    CPoint m_ptMousePos;   // screen coordinates
    CRect m_rectDrag;      // start point in left/top, current point in right/bottom
    CPoint m_ptButtonDown; // area point where the button went down; centre of a formation drag
    int32_t m_bFormationDrag;
    CPoint m_ptOldViewPos;
    uint8_t m_terrainTable[16];
    uint8_t m_visibleTerrainTable[16];
    uint8_t m_activationCountdown; // counted down once per update

    // -- Music, sound and effect state --
    int16_t m_nCurrentSong; // song slot; -1 none
    int32_t m_battleSongCounter;
    int32_t m_combatCounter; // the battle countdown, counted down by each update
    int32_t m_bSongStarted;
    int32_t m_songDelay;
    uint8_t m_ambientWind; // percent
    uint16_t m_ambientDayVolume, m_ambientNightVolume;
    int16_t m_screenFlashDuration, m_screenFlashFade;
    uint32_t m_screenFlashColor;
    int32_t m_freedomCounts[3];
    int32_t m_freedomPenalties;
    int32_t m_trapCounts[3];
    int32_t m_mpSynchCounter, m_mpSynchTimer;
    int32_t m_bMPSynchHold; // objects still have actions to run: the next synchronisation signal waits
    uint8_t m_mpSynchKind, m_mpSynchValue;
    uint8_t m_bChasePending;
    uint32_t m_chaseStartTime;
    uint8_t m_bEnterable;
    uint32_t m_lastMusicUpdate, m_lastProgressSend;

    // -- Multiplayer control of the area's objects.
    // The first object serial created while the area loaded (m_areaId is the pseudo player id
    // the host gave the area then); -1 when none was.
    int16_t m_nFirstObjectSerial = -1;

    // -- Songs chosen by scripts and messages (cgamearea_music.cpp).
    // Makes the slot the current one and, in the visible area, has the mixer play its song with
    // the transition. Leaving the battle slot always fades over 15 seconds (transition 4); a
    // battle slot that is already current moves on at the next section (2). Choosing the battle
    // slot with the battle counter at 30 or less sets the counter to BATTLE_SONG_COUNTER and,
    // with announce, tells the other machines (CMessageStartCombatMusic); the battle song starts
    // from its beginning, other songs resume.
    void PlaySong(int16_t slot, uint32_t transition, int announce);
    // Whether choosing the battle slot now would start a battle (the battle counter at 30 or
    // less), not only move the song on.
    bool BattleSongMayRestart() const { return m_battleSongCounter <= BATTLE_SONG_RESTART; }
    static constexpr int32_t BATTLE_SONG_RESTART = 30;
    // Song number song for slot 0 to 9; other slots are ignored.
    void SetMusic(uint8_t slot, uint32_t song);

    // -- Ground piles scripts move (cgamearea_piles.cpp).
    // The handle of the ground pile on the search-map cell of the point; in the area
    // GROUND_PILE_NEAR_AREA, without one there, the nearest container in sight within
    // GROUND_PILE_NEAR_RANGE pixels; otherwise a pile made there. -1 when the object table is
    // full.
    static constexpr const char* GROUND_PILE_NEAR_AREA = "AR6300";
    static constexpr int16_t GROUND_PILE_NEAR_RANGE = 150;
    int32_t GetGroundPile(const CPoint& point);
    // The same without making one: -1 when there is none.
    int32_t FindGroundPile(const CPoint& point);
    // Carries every ground pile that holds items to the area of that name: into a loaded one with
    // the point (0, 0) each to the container over its own position there (or a new pile built
    // from it), with any other point all of them to the container at the point (the first pile,
    // moved to the point, becomes it when there is none). For an area that is not loaded the
    // session holds the piles' records and the target instead, replacing what it held. The piles
    // here stay. True when the area is loaded.
    bool CopyGroundPilesTo(const CString& area, const CPoint& point);
    // Every ground pile that holds items leaves the area at its next update.
    void DeleteGroundPiles();
    // Gives the items of a pile's record to the container receiving names, or, when that names
    // no container, builds a new pile here from the record. The receiving container's handle,
    // the new pile's, or -1 when the object table is full.
    int32_t ReceiveGroundPile(SAreaFileWrapper& pile, int32_t receiving);
    // The piles the session holds for this area (CopyGroundPilesTo while it was not loaded), once
    // it has loaded: each, moved to the held point unless that is (0, 0), joins the container over
    // its position or becomes a new pile, and the other machines are told what it holds. The
    // session holds nothing afterwards. Nothing when the piles are meant for another area.
    void PlaceTransitionPiles();

    // -- Loading and saving (cgamearea_load.cpp, cgamearea_marshal.cpp).
    static constexpr int RESOURCE_TYPE_AREA = 1010;
    static constexpr int RESOURCE_TYPE_WED = 1001;
    static constexpr int RESOURCE_TYPE_BITMAP = 1;
    static constexpr uint32_t MUSIC_PUMP_MS = 250;
    static constexpr uint32_t PROGRESS_SEND_MS = 1000;
    // The light-map scale when the light map's size cannot be read.
    static constexpr int32_t DEFAULT_LIGHT_SCALE_X = 16;
    static constexpr int32_t DEFAULT_LIGHT_SCALE_Y = 12;
    // Fills the area from size bytes of an area image (a fresh area file or an image this area
    // wrote before); an area already loaded is emptied first. Every section, record, table and
    // embedded block is read only where it lies wholly inside the size bytes. Door cell vertices
    // beyond the search map are clamped to its last cell in the image itself before the doors
    // read them. progress 1 drives the loading bar (24 steps of 125,000; 23 without tiled
    // objects). Returns 1 when loaded; 0 (logged) when the image has no header, the light map
    // "<layout>LM" or the tile layout is missing or a layer cannot be had; the area is then not
    // loaded and the caller deletes it. Missing "LN", "HT", INI and scripts are no failure.
    int Unmarshal(uint8_t* data, int size, uint8_t progress);
    // A new image of the area as it stands (the caller deletes *data with []), its size in
    // *size; null and 0 on a multiplayer client, and when a section would pass 65535 records or
    // the vertex or item total 65535 (logged; the area resource keeps its previous image).
    // Creatures that belong to the game, tiled objects, the area's script object, markers and
    // projectiles other than armed traps are not written. The header keeps the world time in
    // game seconds as the last save time. progress 1 drives the loading bar (steps of 120,000).
    void Marshal(uint8_t** data, int* size, uint8_t progress);
    // Builds the image and gives it to the area resource of m_resRef (created when missing), from
    // which the next load and the saved game take it. 1 when stored, 0 when no image was made.
    int Marshal();
    // Set once the area has been written back as a creature left it for another area, with the
    // world time then (CVanGame::StoreAreaOnLeaving).
    uint8_t m_bStored = 0;
    uint32_t m_nStoredTime = 0;
    // Whether creatures may enter the area: set when it is made, cleared on a machine of a
    // session while the deletion of the area is being agreed.
    uint8_t m_bOpen = 1;
    // The loading bar: bytes more progress; first 1 starts a new bar, so that both the progress
    // message (multiplayer, at most once a second) and the music pump (at most every 250 ms) go
    // out at once.
    void ProgressBarCallback(uint32_t bytes, uint8_t first);
    void ProgressBarCallback(uint32_t bytes) { ProgressBarCallback(bytes, 0); }
    // The loading bar's step: 125,000 loading, 120,000 saving.
    static uint32_t ProgressStep(bool saving);
    // The entrance of that name (at most 32 characters, case ignored; the first in file order):
    // its point and the low 16 bits of its orientation, and 1; 0 with nothing changed when none.
    int GetEntryPoint(const CString& name, CPoint& point, int16_t& orientation) const;
    // The same in the area resource of that name, loaded or not; 0 for a missing or damaged
    // resource. Reads only entrance records that lie wholly inside the image.
    static int GetEntryPointFromFile(const CResRef& area, const CString& name, CPoint& point, int16_t& orientation);
    // An entrance's name and point.
    struct SEntryPlace {
        CString name;
        CPoint point;
    };
    // One line for each entrance that puts an arriving party under the world screen's interface:
    // the view of port's size centred on it and held to an area of that size with those margins,
    // its place on the screen lies on (or within a member's reach of) an item of the portraits'
    // or the action bar's menu as the menus are loaded now. The line names the area file, the
    // entrance and the item.
    static std::vector<CString> EntrancesUnderInterface(const CString& file, const std::vector<SEntryPlace>& entrances,
                                                        CSize areaSize, const CVantorix::SViewMargins& margins,
                                                        CSize port);
    // Logs those lines for this area's entrances at the interface's size, as a party arrives.
    void LogEntrancesUnderInterface() const;
    // The same in an image held in memory.
    static int GetEntryPointFromImage(const uint8_t* data, size_t size, const CString& name, CPoint& point,
                                      int16_t& orientation);
    // The ticks an image saved at game second savedSeconds has been away at world tick now:
    // 0 for an image never saved and for one saved later than now, else now + 1 - 15 x seconds.
    static uint32_t ElapsedTicks(uint32_t savedSeconds, uint32_t now);
    // Whether a world time shows the night layout of an extended-night area: before 29250 or
    // from 96750 in the day.
    static bool IsNightLayoutTime(uint32_t worldTime);
    // The light map's pixels per pixel of the area, each at least 1.
    CSize m_lightMapScale = CSize(DEFAULT_LIGHT_SCALE_X, DEFAULT_LIGHT_SCALE_Y);
    // The node limit of path searches for creatures outside the party (read at load from the
    // rule tables; 0 before).
    int32_t m_nCreatureNodeCount = 0;

    // -- Who is present, kept by the creatures entering and leaving.
    // Party members present. Raising 255 gives 1; lowering applies only from 1..254.
    uint8_t m_nPartyCount = 0;
    // The world updates an area without party members stays loaded (the world screen counts it).
    static constexpr int32_t KEEP_ALIVE_TICKS = 15;
    int32_t m_nKeepAliveCount = KEEP_ALIVE_TICKS;
    void IncrPartyCount() { m_nPartyCount = m_nPartyCount == 255 ? 1 : static_cast<uint8_t>(m_nPartyCount + 1); }
    void DecrPartyCount() {
        if (m_nPartyCount >= 1 && m_nPartyCount <= 254) --m_nPartyCount;
    }
    // Living creatures made by spawn points or rest encounters; spawn points wait while it is
    // not 0.
    uint8_t m_nRandomSpawnCount = 0;
    // Creatures the party sees (each creature counts once, by its own flag).
    uint16_t m_nVisibleCreatureCount = 0;
    // Creatures the party has sighted as enemies (each once, by its own flag); the first of
    // them pauses the game.
    int16_t m_nSightedEnemyCount = 0;
    // Party members counted as infravision viewers.
    uint8_t m_nInfravisionCount = 0;

    // -- Time of day, ambient loops and the music step (cgamearea_music.cpp).
    // Ambient loops play on this channel.
    static constexpr int AMBIENT_CHANNEL = 1;
    void SetDay();
    void SetNight();
    // intensity 0..255: the day loop swells and the night loop fades (SetDawn), the other way
    // round at dusk; a loop not playing starts only at one percent or more. At exactly 128 the
    // day (dawn) or night (dusk) song is played.
    void SetDawn(uint8_t intensity, uint8_t viewFlag);
    void SetDusk(uint8_t intensity, uint8_t viewFlag);
    // Dawn or dusk is near: the view is told (it changes nothing yet).
    void SetApproachingDawn();
    void SetApproachingDusk();
    // A bolt of the view's lightning strikes: a random entry of the front list, when it is a
    // creature, may be struck. Nothing on an empty list.
    void OnLightningStrike();
    // The wind of the current weather and the step for a world time (already reduced to a day).
    void SetTimeOfDay(uint32_t time, uint8_t viewFlag);
    // Both loops at their volumes scaled by the wind (percent).
    void ApplyWindToAmbients(uint8_t wind);
    // The music step of each update: battle music while the battle counter is positive, back to
    // the time-of-day song when it runs out, a dead zone down to -45, the day and night songs
    // swapped with a 600-update pause, silence while the protagonist is dead.
    void UpdateMusic();
    // The listener at the centre of the view when the fog cell there, or any cell on the
    // centre's row or column inside the view, is explored; at (-1, -1) otherwise.
    void SetListenPosition();
    // The reverb preset for the area type: dungeon 6, forest 0, city 17, indoors 5, outdoors 0.
    int GetSoundEnvironmentPreset() const;
    // Chooses the reverb: the mixer's environment named like the area when it has one, else the
    // preset of the area type. Run on activation.
    void SetSoundEnvironment();

    // -- Pointer input (cgamearea_input.cpp). Handlers take viewport points; the others area
    // points.
    // Travel directions of a click at the map's edges; TRAVEL_NONE in the middle.
    static constexpr int16_t TRAVEL_SOUTH = 0;
    static constexpr int16_t TRAVEL_WEST = 4;
    static constexpr int16_t TRAVEL_NORTH = 8;
    static constexpr int16_t TRAVEL_EAST = 12;
    static constexpr int16_t TRAVEL_NONE = -1;
    // Cells along each edge that count as the edge.
    static constexpr int32_t TRAVEL_WIDTH = 2;
    // Area flag: a click with the travel cursor does not travel.
    static constexpr uint32_t AREA_NO_TRAVEL_BY_CLICK = 0x40;
    // Region kinds and flags the tolerant pick weighs.
    static constexpr uint16_t TRIGGER_TRAVEL = 2;
    static constexpr uint32_t REGION_TRAP_HIDDEN_FLAGS = 0x900;
    // Container flag: the container is never picked (and hides what follows it in its list).
    static constexpr uint32_t CONTAINER_NOT_PICKED = 0x20;
    // The pixels along the screen's edges that scroll, and the scroll arrows' cursor.
    static constexpr int32_t EDGE_BAND = 2;
    static constexpr int CURSOR_SCROLL = 100;
    static constexpr int PICK_CANDIDATES = 5;
    // One object the tolerant pick holds.
    struct CPickCandidate {
        int32_t m_id = -1;
        CPoint m_pos;
        uint8_t m_type = 0;
        int32_t m_distance = 0;
        int32_t m_weight = 0;
        double m_score = 0.0;
        bool m_used = false;
    };
    // Button down: starts a click or a drag (the rectangle at the area point), picks the hovered
    // object or the nearest within the "Smart Radius" option times the zoom, and in guard mode
    // with a selection starts a formation drag. Points outside the viewport are ignored.
    void OnActionButtonDown(const CPoint& viewportPoint);
    // Button up: a click (at most CLICK_TOLERANCE pixels each way, released inside the
    // viewport) on explored ground acts on the object picked on down and still hovered, guards
    // the point in guard mode (with the small radius of the click), travels with the travel
    // cursor, or orders a move; in the target modes it goes to the picked object or the ground.
    // A guard drag guards with its radius unless that is 0. The drag ends either way.
    void OnActionButtonUp(const CPoint& viewportPoint);
    // A double click in normal mode centres the view on the point (held inside the area).
    void OnActionButtonDblClk(const CPoint& viewportPoint);
    // Right button: a press on explored ground in normal mode starts a formation drag when
    // anything is selected; a release within CLICK_TOLERANCE of the press over a hovered object
    // calls its OnFormationButton, otherwise a formation drag orders the move. In the other
    // modes a release ends the targeting (not during a guard drag).
    void OnFormationButtonDown(const CPoint& viewportPoint);
    void OnFormationButtonUp(const CPoint& viewportPoint);
    // Pointer motion: the drag rectangle follows the pointer inside the viewport, and the edge
    // scroll state is chosen (0 while the activation countdown runs or the scroll speed is 0).
    void OnMouseMove(const CPoint& viewportPoint);
    // The edge scroll state of a pointer on a screen of w x h: 1 up and clockwise to 8 up-left,
    // 0 in the middle; the corners reach W/16 and H/12 along the edges.
    static int32_t EdgeScrollState(const CPoint& point, int32_t w, int32_t h);
    // The hover test: the first object of the front, then the back list under the point, on
    // explored ground of the visible area. 1 with the object recorded (m_iPicked, and the
    // target of an orderable creature in m_iPickedTarget), else 0 with nothing picked.
    bool IsPointOverObject(const CPoint& point);
    // The hover test again at the last pointer position (m_ptMousePos), as the area's update
    // makes it, when what lies under the pointer may have changed without the pointer moving:
    // the picked object and its target follow, and nothing else (no drag rectangle, edge scroll,
    // tooltip text or button state). Only for the loaded visible area.
    void RefreshPick();
    // The same at the viewport point given, which becomes the last pointer position: what a press
    // there picks when the pointer came there since the last update.
    void RefreshPickAt(const CPoint& viewportPoint);
    // The tolerant pick: the id of the best of the first five objects near the point (within
    // radius, or a box meeting the square around it), weighed by kind and distance; -1 for none
    // and always for radius 0. A creature that does not animate, an object on a blocked cell or
    // a container that is never picked ends the scan of its list.
    int32_t FindObjectNear(const CPoint& point, int32_t radius);
    // Orders candidates: used before empty, then the larger distance times score first,
    // differences below 1 equal (no strict weak order: sort with SortPickCandidates only).
    static bool ComparePickCandidates(const CPickCandidate& a, const CPickCandidate& b);
    // A stable insertion sort by ComparePickCandidates.
    static void SortPickCandidates(CPickCandidate* slots, int count);
    // 10 for an enemy creature, 2 other creatures, 5 a closed door, 2 an open one, 5 a travel
    // region, 3 a set trap region that is not hidden, 0 other regions, 2 anything else.
    static int32_t PickWeight(CGameObject* object);
    // The edge a click at an area point travels through (TRAVEL_*).
    int16_t TravelDirection(const CPoint& point) const;
    // Orders the selection to leave through the edge: LEAVEAREA to the edge's linked area
    // (int1 ((link flags & 1) << 16) | direction) after clearing their actions, then
    // MOVETOPOINT to the point. Nothing in the middle of the map.
    void OnActionButtonClickTravel(const CPoint& point);
    // The object picked on down, when it is in this area, gets the click.
    void OnActionButtonClickObject(const CPoint& point);

    // -- Drawing a frame (cgamearea_render.cpp).
    // The interface-permission mask that stops all scrolling.
    static constexpr uint32_t SCROLL_BLOCKING_PERMISSIONS = 0x502;
    // The session's input modes.
    static constexpr int16_t INPUT_NORMAL = 0;
    static constexpr int16_t INPUT_TARGET_POINT = 1;
    static constexpr int16_t INPUT_TARGET_OBJECT = 2;
    static constexpr int16_t INPUT_GUARD = 3;
    // A gesture that moves at most this many pixels on each axis is a click.
    static constexpr int32_t CLICK_TOLERANCE = 8;
    static constexpr uint32_t DRAG_COLOR = 0x00FF00;
    // One frame (nothing while not loaded): a full flash alone, or else scrolling (none while
    // the permission mask is SCROLL_BLOCKING_PERMISSIONS), the under list, the tiled objects'
    // states, the tile layer, the back, front and flight lists (each head to tail, ids that no
    // longer resolve skipped), the drag rectangle or guard ellipse, and a fading flash. The
    // first frame after activation starts the world timer again unless the world screen is
    // paused (FirstFrameShown).
    void Render(CVidMode* mode);
    // The first frame after activation, drawn or held black: the world timer starts again
    // unless the world screen is paused, and the area has settled.
    void FirstFrameShown();
    // Render inside the scaled pass that maps the viewport onto the screen rectangle, then the
    // floating text collected meanwhile, unscaled; the collection is emptied.
    void RenderZoomed();
    // The guard radius of a drag of (dx, dy): the length with y counted 4/3, rounded.
    static int32_t GuardRadius(int32_t dx, int32_t dy);

    // -- Light, height, zoom and the screen flash (cgamearea_light.cpp).
    // The tint that leaves a sprite's colours as they are.
    static constexpr uint32_t TINT_NONE = 0xFFFFFF;
    // The light weights and the height map run over cells of 16 x 12 pixels.
    static constexpr int32_t LIGHT_CELL_X = 16;
    static constexpr int32_t LIGHT_CELL_Y = 12;
    // The height-map value of level ground, and the largest offset either way.
    static constexpr int32_t HEIGHT_LEVEL = 8;
    static constexpr int32_t HEIGHT_LIMIT = 7;
    // A dynamic height byte above this is raised; raising adds the step.
    static constexpr uint8_t DYNAMIC_HEIGHT_FLAT_MAX = 15;
    static constexpr uint8_t DYNAMIC_HEIGHT_STEP = 16;
    // The light colour (red | green << 8 | blue << 16) at an area point: the day light map, in
    // an extended-night area the day map, the night map or a blend of both by the view's light
    // state and day weight, interpolated over the 16 x 12 cell the point lies in. TINT_NONE for
    // the flight list, without a light map, for a negative point and when the light map's pixel
    // cannot be read; a neighbour past the map's last column or row takes the point's own pixel.
    uint32_t GetTintColor(const CPoint& point, uint8_t listType);
    // The vertical offset of a sprite at an area point, -7..7: 8 minus the height-map value,
    // lowered by 7 more in the front list where the dynamic layer is raised. 0 for the flight
    // list, for points outside 0..width and 0..height (the edges themselves inside) and without
    // a readable height map.
    int32_t GetHeightOffset(const CPoint& point, uint8_t listType);
    // Raise and lower the dynamic height byte of a point (one byte serves two neighbouring
    // cells). Points off the search map, and an area without the layer, change nothing.
    void IncrHeightDynamic(const CPoint& point);
    void DecrHeightDynamic(const CPoint& point);
    // Sets the view's zoom, held to CVantorix::MAXZOOM_IN..MAXZOOM_OUT, and re-applies the
    // viewport.
    void ZoomIn(float zoom);
    // The next frames flash in the colour: full colour (the scene not drawn) while the remaining
    // duration is at least fade, then fading over the scene until the count reaches 0.
    void SetScreenFlash(int16_t duration, int16_t fade, uint32_t color);
    // No tooltip, nothing picked, the session's cursor state 0.
    void ResetTooltip();

    // -- Spawning, clairvoyance and the area services others call (inispawn.cpp,
    // cgamearea_services.cpp, cgamearea_rest.cpp, cgamearea_piles.cpp, cgamearea_effects.cpp).
    // The dice of spawning and rest encounters: rand() unless a test puts another source here.
    static inline int (*RANDOM)() = nullptr;
    static int Random() { return RANDOM != nullptr ? RANDOM() : rand(); }
    // The spawn file built from m_iniSpawn at load (owned; null before a load).
    CSpawnFile* m_pSpawnFile = nullptr;
    // Rebuilds the spawn file over m_iniSpawn.
    void BuildSpawnFile();
    // The enter event of the spawn file, unless the session is starting or loading a game; the
    // number of creatures made (0 without a spawn file).
    int EnterSpawn();
    // The exit event of the spawn file.
    int ExitSpawn();
    // Asks the INI for its "locals" section; nothing uses the answer.
    void InitSpawnValues();

    // Clairvoyance viewers: a point a creature sees for a while, entered in the fog of war under
    // CLAIRVOYANCE_VIEWER_ID with range CLAIRVOYANCE_RANGE_SQUARES.
    static constexpr int32_t CLAIRVOYANCE_VIEWER_ID = 0x7FFFFFFE;
    static constexpr uint8_t CLAIRVOYANCE_RANGE_SQUARES = 14;
    static constexpr int16_t CLAIRVOYANCE_RANGE = 448;
    // The longest clairvoyance a peer's message may ask for, in ticks (one game day).
    static constexpr int32_t CLAIRVOYANCE_PEER_MAX_DURATION = 108000;
    // The visibility countdown of a creature a viewer reveals (4 x VISIBLE_DELAY + 4).
    static constexpr int16_t CLAIRVOYANCE_REVEAL_COUNTDOWN = 8;
    // Adds a viewer at the point for duration ticks (in a multiplayer game a creature this machine
    // controls tells the other machines first), enters it in the fog of war and reveals the
    // creatures around it. A null creature adds nothing.
    void AddClairvoyanceObject(CGameSprite* creature, CPoint point, int duration);
    // A peer's request for a viewer: applied only when the sending player controls the creature,
    // the point lies in the area and 0 < duration <= CLAIRVOYANCE_PEER_MAX_DURATION; otherwise
    // dropped with a log line. True when applied.
    bool AddClairvoyanceFromPeer(int32_t senderPlayerId, int32_t creatureId, CPoint point, int duration);
    // Starts picking a point on the area map for the creature's viewer.
    void AddClairvoyanceObject(CGameSprite* creature, int duration, uint8_t mode);
    // Sets the visibility countdown of every creature the viewer sees.
    void ShowMonstersInArea(CGameAreaClairvoyanceEntry* entry);
    // Removes every viewer of the creature; true when one was removed.
    bool KillMyClairvoyanceObjects(CGameSprite* creature);
    // Removes the expired viewers, redrawing the sight of those that stay once one has gone, and
    // reveals again around the remaining ones; true when one was removed.
    bool KillOldClairvoyanceObjects();
    CTypedPtrList<CPtrList, CGameAreaClairvoyanceEntry*> m_lClairvoyance; // owned
    // The area the party went to: the protagonist's area, or with the protagonist in no area the
    // last other loaded area of the session's table; empty when none.
    CString ChaseDestination();
    // Before the area is unloaded, its creatures still on their way after the party arrive: a
    // LEAVEAREALUA or named ESCAPEAREA action is carried out at once, a familiar goes to the
    // party's area and point, and a creature chasing a target in another area fake-walks there.
    void ForceChaseCode();
    void StartMPSynchCounter(uint8_t kind, uint8_t value);
    // Only a multiplayer client with a pending signal does anything; false otherwise.
    bool TestMPSynchCounter();

    // -- Saving permission, skipped time, the debug dump and clearing projectiles.
    static constexpr uint32_t STRREF_NEVER_SAVED = 0xF00378;
    static constexpr uint32_t STRREF_NO_SAVE_HERE = 0xF00373;
    static constexpr uint32_t STRREF_COMBAT = 0xF00379;
    static constexpr uint32_t AREA_FLAG_NO_SAVE = 0x1;
    static constexpr uint32_t AREA_FLAG_NO_SAVE_CURRENT = 0x20;
    // 1 when the area allows saving now, else 0 with the refusal's string reference in strref:
    // an area never saved, then (asked with currentArea) the current area that forbids it, then
    // (asked with combat) a fight, then the first object of the flight, front and back lists
    // (each from its tail) that refuses. strref is -1 when allowed.
    int CanSaveGame(uint32_t& strref, int currentArea, int combat);
    // Skipped time: no combat; every object of the flight, front and back lists (from the tail)
    // is told, in a multiplayer game only those this machine controls.
    void CompressTime(uint32_t ticks);
    // Prints the area's description into the message log when enabled.
    void DebugDump(const CString& label, uint8_t enabled);
    // The lines DebugDump prints.
    std::vector<CString> DebugDumpLines(const CString& label) const;
    // Removes area projectiles, temporal objects and fireballs whose kind number occurs in the
    // table (an empty name: the rule table "ClearAir"; a name of no table: nothing); the number
    // removed.
    int CleanAir(const CResRef& table);

    // -- Rest encounters (cgamearea_rest.cpp).
    static constexpr uint32_t REST_TEXT_COLOR = 0x590A5;
    static constexpr int32_t REST_ENTRIES = 10;
    static constexpr uint16_t REST_FLAG_ONCE = 0x2;
    static constexpr uint16_t REST_FLAG_HAPPENED = 0x4;
    static constexpr uint16_t REST_FLAG_SCALE_LIMITS = 0x8;
    static constexpr uint16_t REST_FLAG_WEIGHTED = 0x20;
    static constexpr uint16_t REST_FLAG_CHOOSE_EACH = 0x40;
    static constexpr uint16_t REST_FLAG_MEMBER_POWER = 0x80;
    static constexpr uint16_t REST_FLAG_SCALE_PROBABILITY = 0x200;
    static constexpr uint16_t REST_FLAG_NO_NIGHTMARE_EXTRA = 0x400;
    // Creation steps an encounter takes at most, so a choice that can never fall back ends.
    static constexpr int32_t REST_CREATION_STEPS_MAX = 64;
    // 1 when a rest is interrupted, ticks then holding the ticks of rest before it; else 0.
    int CheckRestEncounter(int& ticks);
    int GetRestEncounterProbability(int percent);
    int GetRestEncounterMaximum();
    int GetRestEncounterDifficulty(int levelSum);
    int GetRestEncounterCreatureType(unsigned int totalWeight);
    // The difficulty percentage the encounters scale by.
    static int DifficultyPercent();
    // The creatures the last encounter made, in order (for the caller and tests).
    std::vector<int32_t> m_lastRestCreatures;
    // Fog tiles under an area pixel: explored, and in sight now. Off the map: neither.
    bool TileExplored(const CPoint& pixel) const;
    bool TileInSight(const CPoint& pixel) const;

  private:
    // Creates one rest-encounter creature of that resource name near the leader; its id, or -1.
    int32_t CreateRestCreature(const CResRef& name, const CPoint& leader, uint32_t expiry);
    // Places it at the aimed cell's nearest open cell facing the leader.
    void PlaceRestCreature(CGameSprite* creature, const CPoint& cell, const CPoint& leader);

    void AddMeshVertex(int32_t x, int32_t y);
    // Whether the source stands where a sight-bound search may start from: an explored tile, or
    // for a party member a tile in sight now.
    bool SourceSeesAround(CGameObject* source) const;
    CList<int32_t, int32_t>* List(uint8_t listType);
    // The render list the object stands in by its list type; null for none.
    CList<int32_t, int32_t>* ListOf(CGameObject* object);
    CList<int32_t, int32_t>* AddQueue(uint8_t listType);
    CList<CVertRemoval, const CVertRemoval&>* RemoveQueue(uint8_t listType);
    void MergeBack();
    // Flight and under lists: additions go before the tail.
    void MergeBeforeTail(CList<int32_t, int32_t>& list, CList<int32_t, int32_t>& additions,
                         CList<CVertRemoval, const CVertRemoval&>& removals);
    // Walks one list from its tail and runs its objects; repair applies the stale-entry check.
    // hover (the cursor's area point in the visible area, else null) tests each object as the
    // hovered one just before it runs.
    void RunList(CList<int32_t, int32_t>& list, uint8_t listType, bool repair, uint8_t active, int counter,
                 const CPoint* hover);
    // The object becomes the hovered one when the cursor is over it on explored ground.
    void HoverTest(CGameObject* object, int32_t id, const CPoint& cursor);
    // The last step of the update: while the world screen's highlight is on (outside cut
    // scenes and fades, with the pointer over the visible area's view unless the interface is
    // a touch one) every creature in view floats its tooltip.
    void ShowTooltipsWhileHighlighted();
    // The locator arrows of the first m_damageArrowCount party slots, drawn over the area after
    // the drag feedback.
    void RenderDamageArrows(CVanGame* game, CVidMode* mode);
    // The cursor shape of this update in the update; true when this update set it over the area.
    bool UpdateCursor(const CPoint& cursor);
    // The search-map cell under an area point blocks walking for the area's terrain table (outside
    // the map too).
    bool IsImpassableAt(const CPoint& point);
    // The terrain index of the cell under an area point; -1 without one.
    int32_t TerrainAt(const CPoint& point);
    // Takes every object out of the lists and the queues and, when it still stands here,
    // removes it from the area.
    void ClearObjects();

  public:
    // The key of the area in the sound mixer: the channel area of the sounds that belong to it.
    unsigned long SoundKey() const { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)); }
    // An area-file variable record from a held variable and back (the same fields, laid out
    // without the held form's padding).
    static CAreaVariable ToAreaVariable(const CVariable& variable);
    static CVariable FromAreaVariable(const CAreaVariable& record);

  private:
    // The light-map scale of a light map of that size over the bound layout, each at least 1.
    CSize LightMapScale(const CSize& lightMap) const;
    // Clamps a door's open and closed cell lists to the search map, in the copied table and in
    // the image.
    void ClampDoorCells(const CAreaFileDoorObject& record, std::vector<CAreaPoint>& vertices, uint8_t* data);
    // Starts an ambient loop of that name, looping on the ambient channel at the volume; an empty
    // name leaves it silent.
    void StartAmbient(CSound& loop, const uint8_t (&name)[8], uint32_t volume);
    // The dawn and dusk volumes of both loops for an intensity.
    void CrossFadeAmbients(uint8_t intensity);
    // The music slot choice of an activation.
    void ChooseSongOnActivation();
    void RenderList(CList<int32_t, int32_t>& list, CVidMode* mode);
    void RenderDragFeedback(CVanGame* game);
    // The dynamic height byte of an area point; null off the search map or without the layer.
    uint8_t* DynamicHeightAt(const CPoint& point) const;

    // Scratch storage of SortLists, kept so an update without changes allocates nothing.
    struct CSortEntry {
        int32_t m_id;
        CGameObject* m_pObject;
    };
    CSortEntry* m_pSortBuffer;
    int32_t m_nSortBufferSize;
};

// A handle on an area resource (type 1010).
class CAreaFile : public CResHelper<CResArea, CGameArea::RESOURCE_TYPE_AREA> {
  public:
    // Binds the resource of that name; an empty name or a missing resource leaves it empty.
    explicit CAreaFile(const CResRef& name) { SetResRef(name); }
    // The resource's bytes (the manager keeps them), or null for an empty handle or bytes that
    // cannot be had.
    uint8_t* GetData();
    // Their size; 0 when GetData gives null.
    int GetDataSize();
};
