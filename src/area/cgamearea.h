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
// day and the area queries arrive with the areas. Main thread only.
#pragma once

#include <cstdint>

#include "area/careafile.h"
#include "area/csearchbitmap.h"
#include "area/cvisibility.h"
#include "area/vantorix.h"
#include "audio/QuSound.h"
#include "core/MemINI.h"
#include "core/QuUtil.h"
#include "core/base.h"
#include "core/list_p.h"
#include "game/cvariablehash.h"
#include "script/caiobjecttype.h"
#include "video/QuVidMosaic.h"

class CGameContainer;
class CGameEffect;
class CGameObject;
class CObjectMarker;
class CResWED;
class CTiledObject;
class CVanGame;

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
    // The damage-arrow count while the area is loading or emptied.
    static constexpr uint8_t DAMAGE_ARROWS_HIDDEN = 255;
    // The session's cursor states the area sets.
    static constexpr uint8_t CURSOR_STATE_NONE = 0;
    static constexpr uint8_t CURSOR_STATE_NORMAL = 4;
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
    // whose weather it then takes; its scroll states end and the view redraws; the world timer
    // stops unless the world screen is paused; the mixer's active area becomes this one; the
    // activation countdown starts; the music slot is chosen by the time of day unless an event
    // or battle song of the area plays; the area-map screen shows the area.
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

    // Appends to out the handles of the front-list objects within range of the point (the
    // vertical distance scaled by 4/3, range in pixels) that match the selector, in list order:
    // the walk starts at the head and stops below the range. With include 0 objects of the
    // inanimate identity match no selector; with 1 a selector for anyone matches them too. A
    // creature must be present and its AI on. The sight test (sight non-zero) arrives with the
    // search map; until then every object in range counts as seen.
    void GetAllInRange(const CPoint& point, const CAIObjectType& selector, int16_t range, const uint8_t* terrainTable,
                       CList<int32_t, int32_t>& out, int sight, int include);

    // The same over the back list (containers, corpses and the objects kept there), walked
    // from its head; sight as in GetAllInRange, liveOnly non-zero leaves out creatures that
    // are not present or whose AI is off.
    void GetAllInRangeBack(const CPoint& point, const CAIObjectType& selector, int16_t range,
                           const uint8_t* terrainTable, CList<int32_t, int32_t>& out, int sight, int include,
                           int liveOnly);
    // Posts to every scriptable object of the front and back lists a CMessageAddEffect with a
    // copy of the effect (each as its own target, the effect's source as the issuer), leaving
    // out party members with excludeParty, objects whose specifics value is not specifics with
    // matchSpecifics, and the object except. The caller keeps the effect.
    void ApplyEffect(CGameEffect* effect, int excludeParty, int matchSpecifics, uint8_t specifics, CGameObject* except);

    // -- Sight and the nearest-object queries --
    // The default range of CheckLOS, in pixels.
    static constexpr int16_t DEFAULT_SIGHT_RANGE = 448;
    // 1 when a line of sight runs between the points (area pixels), else 0: equal points see
    // each other; points farther apart than range (0: DEFAULT_SIGHT_RANGE; a vertical pixel
    // counts 4/3) do not. With a search map, points outside it see nothing; the cells between
    // are tested once the search map answers sight costs, so until then every line within range
    // is clear, as it is in an area without a search map. The fog test is not made yet.
    int CheckLOS(const CPoint& from, const CPoint& to, const uint8_t* terrainTable, uint8_t checkFog, int16_t range);
    // The handle of the n-th nearest front-list object (n 0: the nearest) around the source that
    // matches the selector. A creature counts when it is live, not skipped for sleeping or
    // death (by the flags), and visible unless seeInvisible is set; with sight set the line of
    // sight from the source must hold. A source outside the front list is searched around its
    // position (GetNearest by point). -1 when nothing qualifies (0 when n > 0), and for a source
    // that does not resolve or has no list position.
    int32_t GetNearest(int32_t sourceId, const CAIObjectType& selector, int16_t range, const uint8_t* terrainTable,
                       int sight, int seeInvisible, int skipSleeping, uint8_t n, int skipDead);
    // The same around a point: live creatures that are visible unless seeInvisible is set.
    int32_t GetNearest(const CPoint& point, const CAIObjectType& selector, int16_t range, const uint8_t* terrainTable,
                       int sight, int seeInvisible, uint8_t n);
    // Appends the handles of the front-list and then the back-list objects that match the
    // selector (include as in GetAllInRange), whose AI is on and that are not dead by their
    // creature-file state.
    void GetAllTypeInArea(const CAIObjectType& selector, CList<int32_t, int32_t>& out, int include);
    // The handle of the nearest live creature of the front list whose dialogue or second
    // dialogue is the named one, around the source (range < 0: any distance; else within range
    // pixels, a vertical pixel counting 4/3); ties go to the first met. -1 when none, and for a
    // source that does not resolve or stands in no list.
    int32_t GetNearestDialogMatch(int32_t sourceId, const CResRef& dialog, int16_t range);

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
    int32_t m_combatCounter;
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
    // Song number song for slot 0 to 9; other slots are ignored.
    void SetMusic(uint8_t slot, uint32_t song);

    // -- Ground piles scripts move (cgamearea_piles.cpp).
    // The handle of the ground pile on the search-map cell of the point, made there when there is
    // none; -1 when the object table is full.
    int32_t GetGroundPile(const CPoint& point);
    // Copies the items of every ground pile that holds any into the loaded area of that name:
    // with the point (0, 0) each pile's items go to the pile at its own position there, with any
    // other point all of them to the pile at the point. The piles here stay. False, with nothing
    // copied and the refusal logged, when no loaded area has the name.
    bool CopyGroundPilesTo(const CString& area, const CPoint& point);
    // Every ground pile that holds items leaves the area at its next update.
    void DeleteGroundPiles();

  private:
    CList<int32_t, int32_t>* List(uint8_t listType);
    CList<int32_t, int32_t>* AddQueue(uint8_t listType);
    CList<CVertRemoval, const CVertRemoval&>* RemoveQueue(uint8_t listType);
    void MergeBack();
    // Flight and under lists: additions go before the tail.
    void MergeBeforeTail(CList<int32_t, int32_t>& list, CList<int32_t, int32_t>& additions,
                         CList<CVertRemoval, const CVertRemoval&>& removals);
    // Walks one list from its tail and runs its objects; repair applies the stale-entry check.
    void RunList(CList<int32_t, int32_t>& list, uint8_t listType, bool repair, uint8_t active, int counter);
    // Takes every object out of the lists and the queues and, when it still stands here,
    // removes it from the area.
    void ClearObjects();
    // The music slot choice of an activation.
    void ChooseSongOnActivation();
    // The key of the area in the sound mixer.
    unsigned long SoundKey() const { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)); }

    // Scratch storage of SortLists, kept so an update without changes allocates nothing.
    struct CSortEntry {
        int32_t m_id;
        CGameObject* m_pObject;
    };
    CSortEntry* m_pSortBuffer;
    int32_t m_nSortBufferSize;
};
