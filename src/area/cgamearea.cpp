/*
 * Runs one area: holds its objects in four ordered lists, updates them, shapes the pointer over
 * the ground and answers searches for objects by distance, shape or type. Objects are known by
 * handle and looked up again at each use, so a handle whose object is gone is passed over.
 * AddObject and RemoveObject only queue their work, and SortLists applies it at the start of
 * AIUpdate, so objects can come and go while the lists are being walked. The front list is sorted
 * by y, which lets searches end early, while the back list is grouped by kind. OnActivation,
 * OnDeactivation and the destructor pass the cursor, sound and music from one area to the next.
 */
#include "area/cgamearea.h"
#include "area/inispawn.h"

#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "creature/caigroup.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagecontainer.h"
#include "object/cgameaibase.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenmap.h"
#include "screens/vanscreenworld.h"
#include "video/QuVidPoly.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "app/QuorinLua.h"
#include "area/careafilecodec.h"
#include "area/ctiledobject.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "core/QuResGame.h"
#include "creature/cobjectmarker.h"
#include "ui/ui.h"
#include "ui/vanbuttonarray.h"
#include "ui/vancursor.h"

namespace {

// Any lookup status other than SUCCESS reads as no object, so callers have a single null to test
// for both a handle that was never given out and one whose object is gone.
CGameObject* Find(int handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

// A queued addition is applied only for an object that still stands in the area: one that left
// before its insertion (RemoveFromArea without a list position) gets no node.
bool StandsIn(CGameObject* object, const CGameArea* area) { return object != nullptr && object->m_pArea == area; }

bool IsLivingCreature(CGameObject* object) {
    return object != nullptr && object->GetObjectType() == CGameObject::TYPE_SPRITE &&
           !static_cast<CGameSprite*>(object)->IsDead();
}

bool IsDeadCreature(CGameObject* object) {
    return object != nullptr && object->GetObjectType() == CGameObject::TYPE_SPRITE &&
           static_cast<CGameSprite*>(object)->IsDead();
}

bool IsContainer(CGameObject* object) {
    return object != nullptr && object->GetObjectType() == CGameObject::TYPE_CONTAINER;
}

// Applies queued removals in one walk of the list: a removal takes the node at its position only
// while that node holds the id it was queued for, so a position that is no node of the list (an
// object that changed lists meanwhile, a repeated removal) is never unlinked or freed twice.
void ApplyRemovals(CList<int32_t, int32_t>& list,
                   CList<CGameArea::CVertRemoval, const CGameArea::CVertRemoval&>& removals) {
    if (removals.IsEmpty()) return;
    // Looked up by node, so that many removals at once (a burst of short-lived objects) cost one
    // walk of the list and not one walk per removal.
    std::unordered_multimap<POSITION, int32_t> pending;
    pending.reserve(static_cast<size_t>(removals.GetCount()));
    // The queue is emptied whether or not its removals find their node. One that matches nothing
    // is dropped here and not tried again at the next sort.
    while (!removals.IsEmpty()) {
        const CGameArea::CVertRemoval removal = removals.RemoveHead();
        pending.emplace(removal.m_position, removal.m_id);
    }
    POSITION pos = list.GetHeadPosition();
    while (pos != nullptr && !pending.empty()) {
        // The walk steps on to the next node before this one may be unlinked; asking a removed
        // node for its successor would read freed memory.
        const POSITION node = pos;
        const int32_t id = list.GetNext(pos);
        const auto [first, last] = pending.equal_range(node);
        if (first == last) continue;
        if (std::any_of(first, last, [id](const auto& removal) { return removal.second == id; })) {
            list.RemoveAt(node);
            // Every other removal of the same node is stale now.
            pending.erase(first, last);
        }
    }
}

// Sorts the entries stably by the key: neighbours are exchanged while the entries are nearly in
// order (as a front list is between two resorts, whose objects moved a little), and a merge
// sort takes over once that would cost more than a few passes, so a burst of objects that moved
// anywhere costs n log n. Both keep equal keys in their order, so the result is the same.
template <class ENTRY, class KEY> void SortStably(ENTRY* first, int count, KEY key) {
    // For 100 entries the budget is 416 exchanges. A list with a few neighbours out of place stays
    // far below that, while a fully reversed one would need 4950 and so goes over to the merge
    // sort. The budget is the last condition of the loop below, so only a real exchange uses it
    // up.
    long budget = 4L * count + 16;
    for (int i = 1; i < count; ++i) {
        const ENTRY entry = first[i];
        int at = i;
        while (at > 0 && key(entry) < key(first[at - 1]) && budget-- > 0) {
            first[at] = first[at - 1];
            --at;
        }
        // The lifted entry must go back into the gap before the merge sort may start, or its
        // neighbour would stand in the array twice and this entry would be lost. Stopping halfway
        // does no harm to the order of equal keys, since the entry has passed only strictly
        // greater ones.
        first[at] = entry;
        if (budget <= 0) {
            std::stable_sort(first, first + count, [&key](const ENTRY& a, const ENTRY& b) { return key(a) < key(b); });
            return;
        }
    }
}

CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr; }

CSoundMixer* Mixer() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetSoundMixer() : nullptr; }

// One cost for each terrain number from 0 to 15, the range of the nibble that IsImpassableAt uses
// as its index. The constructor copies both tables, so an area can change its own costs without
// touching those of another.
constexpr uint8_t DEFAULT_TERRAIN[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};
constexpr uint8_t DEFAULT_VISIBLE_TERRAIN[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
// The key given to the mixer when this area stops being the one heard; OnActivation replaces it
// with the area's own SoundKey().
constexpr unsigned long NO_SOUND_AREA = static_cast<unsigned long>(-1);

} // namespace

// Ids and rectangle edges start at -1 and not at 0, because 0 is a live object handle and a valid
// coordinate. Later code reads m_iPicked == -1 as nothing picked and m_rectDrag.left == -1 as no
// rectangle being drawn.
CGameArea::CGameArea(uint8_t areaSlot)
    : m_header{}, m_music{}, m_restEncounter{}, m_areaSlot(areaSlot), m_damageArrowCount(0), m_bAreaLoaded(0),
      m_waterAlpha(0), m_pResWED(nullptr), m_pGame(nullptr), m_areaAIId(-1), m_areaId(0), m_pbmLumNight(nullptr),
      m_pDynamicHeight(nullptr), m_variables(VARIABLE_SLOTS), m_namedCreatures(NAMED_OBJECT_SLOTS),
      m_pObjectMarkerBack(nullptr), m_pObjectMarkerFlight(nullptr), m_nScrollState(0), m_nKeyScrollState(0),
      m_bSelectionSquareEnabled(0), m_bTravelCursor(0), m_iPickedOnDown(-1), m_iPicked(-1), m_iPickedTarget(-1),
      m_bPicked(0), m_nToolTip(0), m_rectDrag(-1, -1, -1, -1), m_ptButtonDown(-1, -1), m_bFormationDrag(0),
      m_ptOldViewPos(-1, -1), m_activationCountdown(0), m_nCurrentSong(-1),
      m_battleSongCounter(BATTLE_SONG_COUNTER_POST_SONG_DEAD_ZONE), m_combatCounter(0), m_bSongStarted(0),
      m_songDelay(SONG_DELAY_COUNTER), m_ambientWind(100), m_ambientDayVolume(0), m_ambientNightVolume(0),
      m_screenFlashDuration(0), m_screenFlashFade(0), m_screenFlashColor(0), m_freedomCounts{},
      m_freedomPenalties(0), m_trapCounts{}, m_mpSynchCounter(0), m_mpSynchTimer(0), m_bMPSynchHold(0),
      m_mpSynchKind(0), m_mpSynchValue(0), m_bChasePending(0), m_chaseStartTime(0), m_bEnterable(1),
      m_lastMusicUpdate(0), m_lastProgressSend(0), m_pSortBuffer(nullptr), m_nSortBufferSize(0) {
    std::memcpy(m_terrainTable, DEFAULT_TERRAIN, sizeof(m_terrainTable));
    std::memcpy(m_visibleTerrainTable, DEFAULT_VISIBLE_TERRAIN, sizeof(m_visibleTerrainTable));
    // The view is a member that points back at its area, so an area has to keep its address once
    // it is built.
    m_cVantorix.m_pArea = this;
}

// An area on view first hands the view to another area and only then tears itself down. Its own
// objects are still in place during the handover, and those party members are passed over because
// their m_pArea is this area. Pointers to the area held by the game and by the map screen are
// cleared last.
CGameArea::~CGameArea() {
    delete m_pSpawnFile;
    m_pSpawnFile = nullptr;
    while (!m_lClairvoyance.IsEmpty())
        delete m_lClairvoyance.RemoveHead();
    CVanGame* game = Game();
    // The session may have emptied the slot before deleting the area it held.
    const bool visible = game != nullptr && game->m_visibleArea == m_areaSlot && m_areaSlot < CVanGame::MAX_AREAS &&
                         (game->m_gameAreas[m_areaSlot] == this || game->m_gameAreas[m_areaSlot] == nullptr);
    // When the whole game is being destroyed no other area may be activated, so the handover is
    // left out and only the teardown below runs.
    if (visible && !game->m_bInDestroyGame) {
        m_bPicked = 0;
        m_iPicked = -1;
        m_nToolTip = 0;
        m_rectDrag = CRect(-1, -1, -1, -1);
        m_bFormationDrag = 0;
        if (!game->m_bInCutSceneMode) game->m_nCurrentCursor = CURSOR_STATE_NORMAL;
        if (CSoundMixer* mixer = Mixer()) mixer->SetActiveArea(NO_SOUND_AREA);
        m_activationCountdown = 0;
        // The view goes to the first party member's area elsewhere, in party order.
        const int members = game->m_nCharacters < CVanGame::MAX_PARTY ? game->m_nCharacters : CVanGame::MAX_PARTY;
        for (int member = 0; member < members; ++member) {
            CGameObject* creature = Find(game->m_characterPortraits[member]);
            if (creature == nullptr || creature->m_pArea == nullptr || creature->m_pArea == this) continue;
            int slot = 0;
            // The member's area is looked for by pointer, since the view is chosen by slot number.
            // An area that stands in no slot cannot be shown, and the next member is tried.
            while (slot < CVanGame::MAX_AREAS && game->m_gameAreas[slot] != creature->m_pArea)
                ++slot;
            if (slot == CVanGame::MAX_AREAS) continue;
            // The slot is written before OnActivation runs, so IsVisibleArea already answers yes
            // for the new area during that call. If no member qualifies, the old slot number stays
            // as it was.
            game->m_visibleArea = static_cast<uint8_t>(slot);
            game->m_gameAreas[slot]->OnActivation();
            break;
        }
    }
    // Objects never keep a pointer to an area that is gone, loaded or not.
    ClearMarshal();
    if (game != nullptr && game->m_pGameAreaMaster == this) game->m_pGameAreaMaster = nullptr;
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetEngineMap() != nullptr &&
        g_pKorvanQuorin->GetEngineMap()->m_pArea == this)
        g_pKorvanQuorin->GetEngineMap()->SetMap(nullptr);
    delete[] m_pSortBuffer;
}

// Empties the area back to its unloaded state. The objects leave first, while the map data they
// stood on still exists. Each pointer freed here is set to null, so a later call, such as the one
// from the destructor, does not free it again.
void CGameArea::ClearMarshal() {
    m_damageArrowCount = DAMAGE_ARROWS_ALL;
    ClearObjects();
    m_damageArrowCount = 0;
    if (m_pResWED != nullptr) {
        // The view gives up its hold on the WED before the resource is released; the other way
        // round it would be left working from a resource already given back.
        m_cVantorix.FreeWED();
        dimmReleaseResObject(m_pResWED);
        m_pResWED = nullptr;
    }
    m_sndAmbientDay.Stop();
    m_sndAmbientNight.Stop();
    m_visibility.Uninit();
    m_searchBitmap.Uninit();
    delete m_pbmLumNight;
    m_pbmLumNight = nullptr;
    delete[] m_pDynamicHeight;
    m_pDynamicHeight = nullptr;
    while (!m_entryPoints.IsEmpty())
        delete m_entryPoints.RemoveHead();
    // AIUpdate returns at once while this is 0, so an emptied area no longer runs.
    m_bAreaLoaded = 0;
}

// An object may already have a node or may still wait in an addition queue, so both kinds of list
// are drained. Each id is taken off its list before the object is told to leave, which lets the
// loop advance even for a handle without an object. An object whose m_pArea is another area has
// moved on and is left alone there.
void CGameArea::ClearObjects() {
    CList<int32_t, int32_t>* lists[] = {&m_lVertSortFlight,  &m_lVertSortFront,     &m_lVertSortBack,
                                        &m_lVertSortUnder,   &m_lVertSortFlightAdd, &m_lVertSortFrontAdd,
                                        &m_lVertSortBackAdd, &m_lVertSortUnderAdd};
    for (CList<int32_t, int32_t>* list : lists) {
        while (!list->IsEmpty()) {
            CGameObject* object = Find(list->RemoveHead());
            if (object == nullptr || object->m_pArea != this) continue;
            // Its node is gone already: the object leaves without queuing a removal.
            object->SetVertListPos(nullptr);
            object->RemoveFromArea();
        }
    }
    // Whatever removals are still queued name nodes that have just been freed. They are thrown
    // away, since a later node could be given the same address.
    m_lVertSortFrontRemove.RemoveAll();
    m_lVertSortBackRemove.RemoveAll();
    m_lVertSortFlightRemove.RemoveAll();
    m_lVertSortUnderRemove.RemoveAll();
}

// Puts another id into an existing node, so the new object takes over the old one's place in the
// order. Only the node changes: neither object is told its list position here, which is left to
// the caller. The result is false for an unknown list type, a null position or a position from
// another list.
bool CGameArea::ReplaceListEntry(POSITION position, uint8_t listType, int id) {
    CList<int32_t, int32_t>* list = List(listType);
    if (list == nullptr || position == nullptr) return false;
    // The position must be a node of this list: one of another list would be written blind.
    for (POSITION node = list->GetHeadPosition(); node != nullptr; list->GetNext(node)) {
        if (node != position) continue;
        list->SetAt(position, id);
        return true;
    }
    return false;
}

// Null means a list type outside the four known ones. A list type read from an object can be such
// a value, so callers test the result before they walk the list.
CList<int32_t, int32_t>* CGameArea::List(uint8_t listType) {
    switch (listType) {
    case CGameObject::LIST_FRONT:
        return &m_lVertSortFront;
    case CGameObject::LIST_BACK:
        return &m_lVertSortBack;
    case CGameObject::LIST_FLIGHT:
        return &m_lVertSortFlight;
    case CGameObject::LIST_UNDER:
        return &m_lVertSortUnder;
    default:
        return nullptr;
    }
}

CList<int32_t, int32_t>* CGameArea::AddQueue(uint8_t listType) {
    switch (listType) {
    case CGameObject::LIST_FRONT:
        return &m_lVertSortFrontAdd;
    case CGameObject::LIST_BACK:
        return &m_lVertSortBackAdd;
    case CGameObject::LIST_FLIGHT:
        return &m_lVertSortFlightAdd;
    case CGameObject::LIST_UNDER:
        return &m_lVertSortUnderAdd;
    default:
        return nullptr;
    }
}

// Must know exactly the same types as AddQueue. RemoveObject tests only this result for null and
// then uses the addition queue of the same type without a test of its own, so a type added here
// alone would crash there.
CList<CGameArea::CVertRemoval, const CGameArea::CVertRemoval&>* CGameArea::RemoveQueue(uint8_t listType) {
    switch (listType) {
    case CGameObject::LIST_FRONT:
        return &m_lVertSortFrontRemove;
    case CGameObject::LIST_BACK:
        return &m_lVertSortBackRemove;
    case CGameObject::LIST_FLIGHT:
        return &m_lVertSortFlightRemove;
    case CGameObject::LIST_UNDER:
        return &m_lVertSortUnderRemove;
    default:
        return nullptr;
    }
}

// The position returned belongs to the addition queue and not to the list. It goes stale when
// SortLists takes the id out of the queue; the object's lasting position comes from SetVertListPos
// at that moment.
POSITION CGameArea::AddObject(int id, uint8_t listType) {
    CList<int32_t, int32_t>* queue = AddQueue(listType);
    return queue != nullptr ? queue->AddTail(id) : nullptr;
}

// Takes an object out at the next sort. Example: an object with a node is removed, added again and
// removed again within one tick. The first call queues its node, the second queues an insertion
// and the third only cancels that insertion, so the first removal still stands and the object ends
// up in no list.
void CGameArea::RemoveObject(POSITION position, uint8_t listType, int id) {
    CList<CVertRemoval, const CVertRemoval&>* removals = RemoveQueue(listType);
    if (removals == nullptr) return;
    // A queued insertion is cancelled in every game: the object then never gets a node, and a
    // later insertion of the same object cannot give it two.
    CList<int32_t, int32_t>* additions = AddQueue(listType);
    const POSITION queued = additions->Find(id);
    if (queued != nullptr) {
        additions->RemoveAt(queued);
        return;
    }
    // A null position with no queued insertion means the object has no node, so there is nothing
    // to undo.
    if (position != nullptr) removals->AddTail(CVertRemoval{position, id});
}

// The range test has to come before the array access, because the visible slot number can lie
// outside the slots.
bool CGameArea::IsVisibleArea() const {
    CVanGame* game = Game();
    return game != nullptr && game->m_visibleArea < CVanGame::MAX_AREAS &&
           game->m_gameAreas[game->m_visibleArea] == this;
}

void CGameArea::SortLists() {
    CVanGame* game = Game();
    const int additions = m_lVertSortFrontAdd.GetCount();
    // A new front object forces a resort. Otherwise only the area on view is sorted again, at game
    // times divisible by RESORT_PERIOD and once the activation countdown has run out. In between,
    // objects move without changing nodes, so the order by y can lag behind their true positions.
    const bool resort = additions > 0 || (m_activationCountdown == 0 && game != nullptr &&
                                          game->m_worldTimer.m_gameTime % RESORT_PERIOD == 0 && IsVisibleArea());
    // Front additions first, into a run ascending by y; then the back, flight and under lists;
    // then the front list itself.
    const int capacity = additions + m_lVertSortFront.GetCount();
    // The buffer holds the additions and the existing objects side by side: 3 additions and 40
    // nodes need 43 entries. Removals can only lower that number. The buffer grows but never
    // shrinks, and its old contents are scratch data that need no copying.
    if (resort && capacity > m_nSortBufferSize) {
        delete[] m_pSortBuffer;
        m_nSortBufferSize = capacity;
        m_pSortBuffer = new CSortEntry[static_cast<size_t>(capacity)];
    }
    const auto y = [](const CSortEntry& entry) { return entry.m_pObject->m_pos.y; };
    // The run ascends by y and, among equal y, the later addition stands first: the additions
    // taken newest first and sorted stably by y.
    int run = 0;
    // Any addition has made resort true, so the buffer is large enough whenever this loop writes
    // to it. Example: additions A at y 50, B at y 30 and C at y 50 are taken as C, B, A, and the
    // stable sort turns them into B, C, A.
    while (!m_lVertSortFrontAdd.IsEmpty()) {
        const int32_t id = m_lVertSortFrontAdd.RemoveTail();
        CGameObject* object = Find(id);
        if (!StandsIn(object, this)) continue;
        m_pSortBuffer[run++] = CSortEntry{id, object};
    }
    SortStably(m_pSortBuffer, run, y);

    MergeBack();
    MergeBeforeTail(m_lVertSortFlight, m_lVertSortFlightAdd, m_lVertSortFlightRemove);
    MergeBeforeTail(m_lVertSortUnder, m_lVertSortUnderAdd, m_lVertSortUnderRemove);

    // Removals are applied before the early return, so objects that left disappear from the list
    // even on ticks without a resort.
    ApplyRemovals(m_lVertSortFront, m_lVertSortFrontRemove);
    if (!resort) return;

    // The remaining front objects after the run, sorted stably by y, then the two runs merged
    // into the list's own nodes.
    int count = run;
    POSITION pos = m_lVertSortFront.GetHeadPosition();
    while (pos != nullptr) {
        const POSITION current = pos;
        const int32_t id = m_lVertSortFront.GetNext(pos);
        CGameObject* object = Find(id);
        if (object == nullptr) {
            m_lVertSortFront.RemoveAt(current);
            continue;
        }
        m_pSortBuffer[count++] = CSortEntry{id, object};
    }
    CSortEntry* existing = m_pSortBuffer + run;
    const int existingCount = count - run;
    SortStably(existing, existingCount, y);
    // The list grows by one placeholder for each addition, which makes its node count equal to
    // both runs together. The merge below then overwrites every node, so no -1 remains.
    for (int i = 0; i < run; ++i)
        m_lVertSortFront.AddTail(-1);
    // At each step the smaller y goes first; on equal y the addition stands before the object
    // that was there.
    int a = 0;
    // Example: additions at y 30 and 50 meet existing objects at 40 and 50. The result is 30, 40,
    // the added 50, then the existing 50. When one run is used up, the other supplies the rest.
    int b = 0;
    pos = m_lVertSortFront.GetHeadPosition();
    while (pos != nullptr) {
        const bool takeAddition =
            b >= existingCount || (a < run && m_pSortBuffer[a].m_pObject->m_pos.y <= existing[b].m_pObject->m_pos.y);
        const CSortEntry entry = takeAddition ? m_pSortBuffer[a++] : existing[b++];
        // Ids move between nodes while the nodes stay where they are, so each object must be told
        // which node it now has. With an old position, a later removal would name a node that
        // holds another id, and ApplyRemovals would ignore it.
        m_lVertSortFront.SetAt(pos, entry.m_id);
        entry.m_pObject->SetVertListPos(pos);
        m_lVertSortFront.GetNext(pos);
    }
}

// Groups the back list by kind: from the head come other objects, then corpses, containers and
// living creatures. Once the list has a node, nothing is placed behind its tail. Example: a new
// corpse entering door, corpse, container, creature, tail passes the creature and the container
// and lands right behind the old corpse.
void CGameArea::MergeBack() {
    ApplyRemovals(m_lVertSortBack, m_lVertSortBackRemove);
    while (!m_lVertSortBackAdd.IsEmpty()) {
        const int32_t id = m_lVertSortBackAdd.RemoveHead();
        CGameObject* object = Find(id);
        if (!StandsIn(object, this)) continue;
        POSITION position = nullptr;
        if (m_lVertSortBack.IsEmpty()) {
            position = m_lVertSortBack.AddTail(id);
        } else if (IsLivingCreature(object)) {
            position = m_lVertSortBack.InsertBefore(m_lVertSortBack.GetTailPosition(), id);
        } else if (IsContainer(object) || IsDeadCreature(object)) {
            // Walking back from the node before the tail: a container goes after the first node
            // that is no living creature, a corpse after the first that is neither a living
            // creature nor a container.
            const bool container = IsContainer(object);
            POSITION pos = m_lVertSortBack.GetTailPosition();
            // This step leaves the tail out of the search. In a list of one node pos becomes null
            // here, the loop does not run, and the object goes to the head, which is still before
            // the tail.
            m_lVertSortBack.GetPrev(pos);
            POSITION after = nullptr;
            while (pos != nullptr) {
                const POSITION current = pos;
                CGameObject* other = Find(m_lVertSortBack.GetPrev(pos));
                if (IsLivingCreature(other) || (!container && IsContainer(other))) continue;
                after = current;
                break;
            }
            position = after != nullptr ? m_lVertSortBack.InsertAfter(after, id) : m_lVertSortBack.AddHead(id);
        } else {
            position = m_lVertSortBack.AddHead(id);
        }
        object->SetVertListPos(position);
    }
}

// Inserts in queue order just before the tail: X, T with A and B queued becomes X, A, B, T. In an
// empty list the first addition becomes the tail itself, so A, B and C queued end up as B, C, A.
void CGameArea::MergeBeforeTail(CList<int32_t, int32_t>& list, CList<int32_t, int32_t>& additions,
                                CList<CVertRemoval, const CVertRemoval&>& removals) {
    ApplyRemovals(list, removals);
    while (!additions.IsEmpty()) {
        const int32_t id = additions.RemoveHead();
        CGameObject* object = Find(id);
        if (!StandsIn(object, this)) continue;
        object->SetVertListPos(list.IsEmpty() ? list.AddTail(id) : list.InsertBefore(list.GetTailPosition(), id));
    }
}

// Updates the objects of one list from tail to head. With repair set, a node left behind by an
// object that has changed lists is dropped on the way. With a hover point, the walk also looks for
// the object under the pointer, before that object is updated.
void CGameArea::RunList(CList<int32_t, int32_t>& list, uint8_t listType, bool repair, uint8_t active, int counter,
                        const CPoint* hover) {
    POSITION pos = list.GetTailPosition();
    while (pos != nullptr) {
        const POSITION current = pos;
        const int32_t id = list.GetPrev(pos);
        CGameObject* object = Find(id);
        if (object == nullptr) continue;
        if (repair) {
            const uint8_t own = object->GetVertListType();
            CGameArea* area = object->m_pArea;
            // The object names another list as its own, or it is a flight object that has moved to
            // another area. Its node here is dropped only if it already has one in the right list,
            // and this pass then skips it so that it is not updated from both. Until that other
            // node exists, it goes on being updated from here.
            const bool elsewhere = own != listType || (listType == CGameObject::LIST_FLIGHT && area != this);
            if (elsewhere && area != nullptr && area->List(own) != nullptr) {
                const POSITION found = area->List(own)->Find(id);
                if (found != nullptr) {
                    list.RemoveAt(current);
                    object->SetVertListPos(found);
                    continue;
                }
            }
        }
        // The first object that passes the test sets m_bPicked, which stops further tests. As
        // AIUpdate walks the front list before the back list, a front object wins over a back
        // object at the same spot.
        if (hover != nullptr && !m_bPicked) HoverTest(object, id, *hover);
        // The object may end its life here: nothing below touches it again.
        if (object->DoAIUpdate(active, counter)) object->AIUpdate();
    }
}

// Ground that has not been explored gives nothing away: an object there is not picked even when
// the pointer is right on it.
void CGameArea::HoverTest(CGameObject* object, int32_t id, const CPoint& cursor) {
    if (!object->IsOver(cursor) || !TileExplored(cursor)) return;
    CVanGame* game = Game();
    // m_nToolTip counts the updates spent over one object. AIUpdate raises it each time, and a
    // change of object starts it again from 0 and takes down a hover cursor meant for the previous
    // one.
    if (id != m_iPicked) {
        if (game != nullptr && game->m_nCurrentCursor == CURSOR_STATE_HOVER)
            game->m_nCurrentCursor = CURSOR_STATE_NORMAL;
        m_nToolTip = 0;
    }
    m_iPicked = id;
    if (object->GetObjectType() == CGameObject::TYPE_SPRITE && static_cast<CGameSprite*>(object)->Orderable(0))
        m_iPickedTarget = static_cast<CGameSprite*>(object)->GetTargetId();
    m_bPicked = 1;
}

// One tick of the area. The lists are sorted first, so that the walks below meet the objects added
// since the last tick. The pointer is set before those walks and therefore works from an object
// picked earlier. The area's own script runs after its objects, and an area that is not loaded
// does nothing at all.
void CGameArea::AIUpdate() {
    if (!m_bAreaLoaded) return;
    SortLists();
    if (m_activationCountdown > 0) --m_activationCountdown;

    CVanGame* game = Game();
    const uint8_t active = game != nullptr ? game->m_worldTimer.m_active : 0;
    const int counter = g_pQuorin != nullptr ? static_cast<int>(g_pQuorin->m_nFrameCount) : 0;
    const CPoint cursor = m_cVantorix.GetWorldCoordinates(m_ptMousePos);
    if (game != nullptr && game->m_nTimeStop > 0) PlaySong(3, 3, 1);
    if (game != nullptr && game->m_nPartyTerminationCountdown > 0) m_damageArrowCount = DAMAGE_ARROWS_ALL;
    m_cVantorix.ReleaseZoom();
    const bool cursorSet = UpdateCursor(cursor);
    ++m_nToolTip;
    if (active) {
        // Shifts a history of three ticks with the newest at index 0: counts 4, 2, 1 become 0, 4,
        // 2. The oldest entry must be overwritten first, or the newest count would spread through
        // all three. While the world timer is stopped nothing shifts, so a pause does not age the
        // counts.
        m_freedomCounts[2] = m_freedomCounts[1];
        m_freedomCounts[1] = m_freedomCounts[0];
        m_freedomCounts[0] = 0;
        m_trapCounts[2] = m_trapCounts[1];
        m_trapCounts[1] = m_trapCounts[0];
        m_trapCounts[0] = 0;
        m_freedomPenalties = 0;
    }

    const bool visible = IsVisibleArea();
    // Only the area on view, with the pointer on its map, tests for hovering. Otherwise the null
    // point below switches the tests off inside RunList.
    const bool hover = visible && cursor.x >= 0 && cursor.y >= 0 && cursor.x < m_cVantorix.m_areaSize.cx &&
                       cursor.y < m_cVantorix.m_areaSize.cy;
    const CPoint* hoverPoint = hover ? &cursor : nullptr;
    // Objects that this step passes to AddObject wait in the queues, so they are first updated
    // after the next tick's SortLists.
    if (m_pSpawnFile != nullptr) m_pSpawnFile->Execute(this);
    RunList(m_lVertSortFlight, CGameObject::LIST_FLIGHT, true, active, counter, nullptr);
    RunList(m_lVertSortUnder, CGameObject::LIST_UNDER, false, active, counter, nullptr);
    RunList(m_lVertSortFront, CGameObject::LIST_FRONT, true, active, counter, hoverPoint);
    RunList(m_lVertSortBack, CGameObject::LIST_BACK, true, active, counter, hoverPoint);

    if (visible) {
        // Nothing is under the pointer, so the picked ids and the tooltip count are cleared. The
        // hover cursor is taken down only when UpdateCursor reported that the pointer is this
        // area's to shape.
        if (!m_bPicked) {
            if (cursorSet && game != nullptr && game->m_nCurrentCursor == CURSOR_STATE_HOVER)
                game->m_nCurrentCursor = CURSOR_STATE_NORMAL;
            m_nToolTip = 0;
            m_iPicked = -1;
            m_iPickedTarget = -1;
        }
        // The view's update: its message screen, the listener, the fade and the lightning.
        m_cVantorix.AIUpdate();
    }

    // Spreads the cleanup of different areas over different frames. An area whose m_areaAIId is 17
    // has remainder 5 and cleans up on frames 5, 17, 29 and so on.
    if (counter % 12 == m_areaAIId % 12) KillOldClairvoyanceObjects();
    if (counter % 2 == 0) {
        if (CSoundMixer* mixer = Mixer()) mixer->UpdateSoundList();
        CGameObject* script = Find(m_areaAIId);
        // The type is tested as a bit mask, so each kind of object that carries the TYPE_AIBASE
        // bit qualifies for the cast.
        if (script != nullptr && (script->GetObjectType() & CGameObject::TYPE_AIBASE) != 0)
            static_cast<CGameAIBase*>(script)->ProcessAI();
    }
    UpdateMusic();

    // Containers made while the area loaded tell the other machines their items once the area
    // has settled.
    while (!m_lContainerUpdates.IsEmpty() && m_activationCountdown == 0) {
        // The id leaves the queue before it is looked up, so a container that vanished in the
        // meantime is dropped and cannot hold up the ones behind it.
        const int32_t id = m_lContainerUpdates.RemoveHead();
        CGameObject* object = Find(id);
        if (object == nullptr || object->GetObjectType() != CGameObject::TYPE_CONTAINER) continue;
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(
            new CMessageContainerItems(static_cast<CGameContainer*>(object), id, id), 0);
    }
    ShowTooltipsWhileHighlighted();
}

// Shows creature tooltips while highlighting is on, but not during a cutscene or while the screen
// is partly faded. It runs at the end of AIUpdate for whichever area is being updated, and so asks
// the game for the area on view to find the pointer and the view port.
void CGameArea::ShowTooltipsWhileHighlighted() {
    CVanGame* game = Game();
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    const CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    if (game == nullptr || world == nullptr || mode == nullptr || !world->HighlightEnabled()) return;
    if (game->m_bInCutSceneMode != 0 || mode->m_nFade != CVidMode::NUM_FADE_FRAMES) return;
    // With a touch interface the pointer's place is not asked for. Otherwise it must be inside the
    // view port, whose right and bottom edges no longer count as inside.
    if (!g_pQuorin->IsTouchUI()) {
        const CGameArea* shown = game->GetVisibleArea();
        if (shown == nullptr) return;
        const CRect& port = shown->m_cVantorix.m_rectViewPort;
        const CPoint& mouse = shown->m_ptMousePos;
        if (mouse.x < port.left || mouse.y < port.top || mouse.x >= port.right || mouse.y >= port.bottom) return;
    }
    game->ShowCreatureTooltips(1);
    world->m_nToolTipState = CScreenWorld::TOOLTIP_STATE_CREATURES;
}

// Ground that cannot be read counts as blocked: an empty search map, a point off the map and a
// failed read all answer true. Negative points are turned away before the division, which
// truncates toward zero and would put a point just left of the map into cell 0.
bool CGameArea::IsImpassableAt(const CPoint& point) {
    const CSize& cells = m_searchBitmap.m_size;
    if (cells.cx <= 0 || cells.cy <= 0 || point.x < 0 || point.y < 0) return true;
    const int32_t x = point.x / CAreaFileCodec::BOX_CELL_WIDTH;
    const int32_t y = point.y / CAreaFileCodec::BOX_CELL_HEIGHT;
    if (x >= cells.cx || y >= cells.cy) return true;
    uint8_t value = 0;
    if (!m_searchBitmap.m_bitmap.GetPixelValue(value, x, y)) return true;
    // An 8-bit search map keeps the terrain in the high nibble.
    const uint8_t terrain = m_searchBitmap.m_bitmap.GetBitCount() == 8 ? value >> 4 : value & 0x0F;
    // For a stored value of 0x8C, an 8-bit map gives terrain 8 and any other depth gives 12.
    // Either way the index is at most 15 and stays inside the table.
    return m_terrainTable[terrain] == IMPASSABLE_COST;
}

// The raw terrain number, or -1 when the cell cannot be read. There is no range test here as there
// is in IsImpassableAt; UpdateCursor asks only about a point that it has already found to be on
// the map.
int32_t CGameArea::TerrainAt(const CPoint& point) {
    uint8_t value = 0;
    const int32_t x = point.x / CAreaFileCodec::BOX_CELL_WIDTH;
    const int32_t y = point.y / CAreaFileCodec::BOX_CELL_HEIGHT;
    if (!m_searchBitmap.m_bitmap.GetPixelValue(value, x, y)) return -1;
    return m_searchBitmap.m_bitmap.GetBitCount() == 8 ? value >> 4 : value & 0x0F;
}

// Chooses the pointer by the first rule that applies: locked interface or popup, dragged portrait,
// another screen, scrolling, pointer off the map, a cursor set by the game, the picked object, and
// last the ground. The result tells AIUpdate whether the pointer belongs to this area, so that it
// may take a hover cursor down.
bool CGameArea::UpdateCursor(const CPoint& cursor) {
    CVanGame* game = Game();
    CVanCursor* pointer = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr;
    if (game == nullptr || pointer == nullptr) return false;
    const auto set = [pointer](int number) { pointer->SetCursor(number, 0, -1); };
    if ((game->m_nInterfacePermissions & CVanGame::PERMISSION_AREA_CURSORS) == 0 || popupActive()) {
        set(game->m_nCurrentCursor == CURSOR_STATE_NORMAL ? 0 : game->m_nCurrentCursor);
        return false;
    }
    if (g_lua != nullptr) {
        // The global is pushed, tested and popped, which leaves the Lua stack as it was. Anything
        // but nil counts as a drag, even the value false.
        lua_getglobal(g_lua, "draggedPortrait");
        const bool dragged = !lua_isnil(g_lua, -1);
        lua_pop(g_lua, 1);
        if (dragged) {
            set(CURSOR_DRAGGED_PORTRAIT);
            return false;
        }
    }
    // g_pKorvanQuorin needs no null test here, since the pointer object checked above came from
    // it.
    if (!IsVisibleArea() || g_pKorvanQuorin->GetActiveEngine() != g_pKorvanQuorin->GetEngineWorld()) return false;
    m_bTravelCursor = 0;
    const bool over =
        cursor.x >= 0 && cursor.y >= 0 && cursor.x < m_cVantorix.m_areaSize.cx && cursor.y < m_cVantorix.m_areaSize.cy;
    int32_t viewX = 0;
    int32_t viewY = 0;
    m_cVantorix.GetViewPosition(viewX, viewY);
    const CPoint view(viewX, viewY);
    // Handles a view that moved since the last call. Screen and ground have shifted against each
    // other, so a drag in progress must be corrected even if the mouse has not moved.
    if (view != m_ptOldViewPos) {
        if (m_activationCountdown > 0) {
            m_nScrollState = 0;
            m_cVantorix.m_nScrollDelay = CVantorix::SCROLL_DELAY;
        }
        // A live drag rectangle keeps its far corner over the same ground.
        const auto followView = [&] {
            // When the view moves from x 100 to x 130, the right edge grows by 30. The left and
            // top edges stay, because they mark the ground where the drag began.
            if (m_rectDrag.left == -1) return;
            m_rectDrag.right += view.x - m_ptOldViewPos.x;
            m_rectDrag.bottom += view.y - m_ptOldViewPos.y;
        };
        if (m_bFormationDrag) {
            // While the view scrolls under a formation drag, the preview follows the ground now
            // under the pointer, mirrored through the point where the button went down.
            const CPoint& start = m_ptButtonDown;
            if (std::abs(cursor.x - start.x) > FORMATION_DRAG_SLACK ||
                std::abs(cursor.y - start.y) > FORMATION_DRAG_SLACK) {
                // With the pointer off the map, the nearest place inside the view port stands in
                // for it. The right and bottom edges are exclusive, hence the -1 in the clamp.
                CPoint ground = cursor;
                if (!over) {
                    const CRect& port = m_cVantorix.m_rectViewPort;
                    const CPoint inside(std::clamp(m_ptMousePos.x, port.left, port.right - 1),
                                        std::clamp(m_ptMousePos.y, port.top, port.bottom - 1));
                    ground = m_cVantorix.GetWorldCoordinates(inside);
                }
                // The third argument is the pointer mirrored through the start: a button pressed
                // at x 200 with the pointer now at 260 gives 140. OrderGroundMove computes the
                // same mirror point, so the preview and the final order agree.
                game->m_group.GroupDrawMove(start, game->m_cGameSave.m_curFormation,
                                            CPoint(2 * start.x - ground.x, 2 * start.y - ground.y));
                if (game->m_gameState == 0) game->m_nCurrentCursor = CURSOR_STATE_FORMATION;
                if (game->m_gameState == GAME_STATE_GUARD) followView();
            } else {
                game->m_group.GroupCancelMove();
                if (game->m_gameState == 0) game->m_nCurrentCursor = CURSOR_STATE_NORMAL;
            }
        } else if (m_rectDrag.left != -1) {
            // Only a selection rectangle under way takes the cursor away while the view moves; a
            // pointer that merely rests while the view scrolls keeps its shapes (the travel
            // cursor of an edge among them).
            followView();
            if (game->m_gameState == 0) game->m_nCurrentCursor = CURSOR_STATE_NONE;
        }
        m_ptOldViewPos = view;
    }
    // During a scroll the shape is left as it is, and only the answer whether the pointer is on
    // the map goes back.
    if (m_nScrollState != 0) return over;
    if (!over) {
        const CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
        if (game->m_nCurrentCursor == CURSOR_STATE_NORMAL || (world != nullptr && world->HighlightEnabled())) {
            if (Find(m_iPicked) == nullptr) set(0);
        } else {
            set(game->m_nCurrentCursor);
        }
        return false;
    }
    // A cursor state set by the game takes precedence over objects and ground, so the choices
    // below are reached only in the normal state.
    if (game->m_nCurrentCursor != CURSOR_STATE_NORMAL) {
        set(game->m_nCurrentCursor);
        return true;
    }
    const bool selection = game->m_group.GetCount() > 0;
    const uint16_t tile = m_visibility.GetTile(cursor.x, cursor.y);
    // The pointer can be on the map and still outside the grid of visibility tiles. The explored
    // flag read next is used only after this has been ruled out.
    const bool inside = m_visibility.m_nTiles != 0 && cursor.x / CVisibilityMap::SQUARE_SIZEX < m_visibility.m_nWidth &&
                        cursor.y / CVisibilityMap::SQUARE_SIZEY < m_visibility.m_nHeight;
    const bool explored = (tile & CVisibilityMap::EXPLORED_FLAG) != 0;
    if (!inside) {
        set(selection ? CURSOR_BLOCKED : 0);
        return true;
    }
    // The picked object chooses its own shape and is given the hover count, so the shape can
    // depend on how long the pointer has rested there. If the object has gone since it was picked,
    // the plain pointer is shown.
    if (m_iPicked != -1 && explored) {
        CGameObject* picked = Find(m_iPicked);
        if (picked != nullptr)
            picked->SetCursor(m_nToolTip);
        else
            set(0);
        return true;
    }
    if (!selection) {
        set(0);
        return true;
    }
    if (!explored) {
        set(CURSOR_BLOCKED);
        return true;
    }
    const int16_t mode = game->m_gameState;
    const uint8_t targeting = game->m_iconCursor;
    // Blocked ground turns into the travel cursor only in mode 0, on travel terrain, in an area
    // that does not forbid it and with a usable button bar. m_bTravelCursor was cleared near the
    // top, so it stays 1 only while this shape is the one chosen.
    if (IsImpassableAt(cursor)) {
        if (mode == 0 && (m_header.m_areaFlags & CAreaFileHeader::FLAG_NO_TRAVEL_CLICK) == 0 &&
            TerrainAt(cursor) == TRAVEL_TERRAIN && game->m_buttonArray.m_nState != CVanButtonArray::STATE_NONE) {
            set(CURSOR_TRAVEL);
            m_bTravelCursor = 1;
        } else if ((mode == 1 || mode == 2) && targeting == CUSTOM_TARGET_CURSOR) {
            set(CURSOR_CUSTOM);
        } else {
            set(CURSOR_BLOCKED);
        }
        return true;
    }
    // Open ground from here on, where the mode decides alone. In modes 1 and 2 the icon number
    // itself is the cursor, unless it is the custom marker, which has no shape of its own and is
    // replaced; mode 2 also greys the pointer.
    switch (mode) {
    case 0:
        set(CURSOR_WALK);
        break;
    case 1:
        set(targeting == CUSTOM_TARGET_CURSOR ? CURSOR_TARGET : targeting);
        break;
    case 2:
        pointer->SetGreyScale(1);
        set(targeting == CUSTOM_TARGET_CURSOR ? CURSOR_CUSTOM : targeting);
        break;
    default:
        set(CURSOR_GUARD);
        break;
    }
    return true;
}

namespace {

// The scaled y of the range queries: y x 4 / 3, truncated toward zero.
int64_t ScaledY(int32_t y) { return static_cast<int64_t>(y) * 4 / 3; }

bool IsCreature(CGameObject* object) { return object->GetObjectType() == CGameObject::TYPE_SPRITE; }

// A creature takes part in area queries only while present, its AI on and not imprisoned.
bool IsLive(CGameObject* object) {
    // Objects that are no creatures have none of these flags and always count as live. For a
    // creature all three fields must be non-zero.
    if (!IsCreature(object)) return true;
    const CGameSprite* creature = static_cast<CGameSprite*>(object);
    return creature->m_active != 0 && creature->m_activeAI != 0 && creature->m_activeImprisonment != 0;
}

// A burrowing creature below ground is out of reach of every query; so is nothing else.
bool IsAboveGround(CGameObject* object) {
    if (!IsCreature(object)) return true;
    const CGameSprite* creature = static_cast<CGameSprite*>(object);
    // A creature without an animation cannot be asked and counts as above ground.
    return creature->m_animation == nullptr || creature->m_animation->GetAboveGround() != 0;
}

bool IsDead(CGameObject* object) { return IsCreature(object) && static_cast<CGameSprite*>(object)->IsDead(); }

constexpr uint32_t STATE_SLEEPING = 0x1;
constexpr uint32_t STATE_INVISIBLE = 0x10;
constexpr short STAT_SANCTUARY = 63;

// Differences beyond any 16-bit range are held at 2^28, so their squares, scaled and summed, stay in
// 64 bits.
int64_t Held(int64_t difference) { return std::clamp<int64_t>(difference, -(int64_t{1} << 28), int64_t{1} << 28); }

// Between (0, 0) and (30, 30) dx is 30 and the scaled dy is 40, so the result is 900 + 1600 =
// 2500, a distance of 50. Callers compare it with a squared range, which spares the root.
int64_t SquaredDistance(const CPoint& a, const CPoint& b) {
    const int64_t dx = Held(static_cast<int64_t>(a.x) - b.x);
    const int64_t dy = Held(ScaledY(a.y) - ScaledY(b.y));
    return dx * dx + dy * dy;
}

// Positive when the object lies below the reference. Each y is scaled before the subtraction, just
// as in SquaredDistance, so the square of this value never exceeds the full squared distance of
// the same pair. The walks rely on that when they give up on rows alone.
int64_t ScaledDy(const CPoint& reference, const CGameObject* object) {
    return Held(ScaledY(object->m_pos.y) - ScaledY(reference.y));
}

// The creature tests of the ranked queries around an object: false when the candidate is left
// out.
bool PassesCreatureTests(CGameObject* object, const CAIObjectType& sourceType, int seeInvisible, int skipSleeping,
                         int skipDead) {
    // Doors, containers and other objects pass untested; the caller's type selector sorts them
    // out.
    if (!IsCreature(object)) return true;
    CGameSprite* creature = static_cast<CGameSprite*>(object);
    const uint32_t state = creature->m_generalState;
    if (skipSleeping != 0 && (state & STATE_SLEEPING) != 0) return false;
    if (!IsAboveGround(object)) return false;
    // A creature whose immunity list covers the source's type stays hidden from that source only;
    // another source may still find it.
    if (creature->GetActiveStats().m_cImmunitiesAIType.OnList(sourceType)) return false;
    // seeInvisible lifts both conditions together, the invisible state and a non-zero sanctuary
    // value.
    if (seeInvisible == 0 &&
        ((state & STATE_INVISIBLE) != 0 || creature->GetActiveStats().GetAtOffset(STAT_SANCTUARY) != 0))
        return false;
    if (skipDead != 0 && creature->IsDead()) return false;
    return IsLive(object);
}

// A ranking of the n + 1 best candidates by distance; better(d, slot) says whether d takes
// the slot.
class CRanking {
  public:
    // Slot 0 is the best and slot n the one asked for. The sum is unsigned int, so n = 255 gives
    // 256 slots and does not wrap. Empty slots hold the starting bound, which a candidate must
    // beat to enter: range squared + 1 in the nearest searches lets an object at exactly the range
    // in.
    CRanking(uint8_t n, int64_t bound) : m_distances(n + 1u, bound), m_ids(n + 1u, -1) {}

    // With n = 2 and distances 100, 400 and 900 kept, a nearer-first insert of 250 gives 100, 250,
    // 400 and drops 900. The caller's comparison also settles ties: a strict one keeps the earlier
    // object ahead, while one that accepts equality puts the later object first.
    template <class Better> void Insert(int64_t distance, int32_t id, Better better) {
        for (size_t slot = 0; slot < m_distances.size(); ++slot) {
            if (!better(distance, m_distances[slot])) continue;
            for (size_t at = m_distances.size() - 1; at > slot; --at) {
                m_distances[at] = m_distances[at - 1];
                m_ids[at] = m_ids[at - 1];
            }
            m_distances[slot] = distance;
            m_ids[slot] = id;
            return;
        }
    }
    // The worst distance kept. Until every slot is filled this is still the starting bound, so a
    // search that stops on it cannot end before it has enough candidates.
    int64_t Bound() const { return m_distances.back(); }
    // The id in slot n; -1 while that slot is empty (0 is a live handle, so an empty slot must
    // not read as one).
    int32_t Result() const { return m_ids.back(); }
    // The id of the last filled slot; -1 when none is.
    int32_t LastFilled() const {
        // The test comes before the decrement, so the unsigned counter passes through slot 0 and
        // the loop ends without using a wrapped index.
        for (size_t slot = m_ids.size(); slot-- > 0;) {
            if (m_ids[slot] != -1) return m_ids[slot];
        }
        return -1;
    }

  private:
    std::vector<int64_t> m_distances;
    std::vector<int32_t> m_ids;
};

// Walks the list from its head over the objects whose scaled y lies within range of the
// point's; visit(object, id) sees each. A list ordered by y ends the walk at the first object
// below, since everything after it is farther below; one that is not (the back list keeps its
// objects by kind) is walked whole, since an object farther below says nothing of the ones
// after it.
template <class Visit>
void WindowedWalk(const CList<int32_t, int32_t>& list, bool sortedByY, const CPoint& point, int16_t range,
                  Visit visit) {
    const int64_t window = range;
    POSITION pos = list.GetHeadPosition();
    while (pos != nullptr) {
        const int32_t id = list.GetNext(pos);
        CGameObject* object = Find(id);
        if (object == nullptr) continue;
        // With the point at scaled y 400 and a range of 100, objects from 300 to 500 are visited.
        // Only the rows are checked here; visit must test the true distance itself.
        const int64_t dy = ScaledDy(point, object);
        if (-dy > window) continue;
        if (dy > window) {
            if (sortedByY) break;
            continue;
        }
        visit(object, id);
    }
}

// Walks outward from a node of the list: the previous and the next neighbour take turns, one
// object each, the one above first; when a side runs out or stops the other goes on alone. A
// side stops at the first object for which stop(scaled dy) holds. The node's own object is not
// visited; objects without a list position are passed over. visit(object, id) sees the others.
template <class Stop, class Visit>
void OutwardWalk(const CList<int32_t, int32_t>& list, POSITION start, const CPoint& reference, Stop stop, Visit visit) {
    POSITION up = start;
    POSITION down = start;
    // Both cursors step off the start node, which keeps the searching object out of its own
    // results. The start must be a node of this very list. Around S in a, b, S, c, d the visits go
    // b, c, a, d.
    list.GetPrev(up);
    list.GetNext(down);
    bool upOpen = true;
    bool downOpen = true;
    bool upTurn = true;
    while (upOpen || downOpen) {
        // A side that is closed gives its turns to the other. The turn changes on each pass, even
        // when that pass met an object that is not visited.
        const bool takeUp = upOpen && (upTurn || !downOpen);
        upTurn = !upTurn;
        POSITION& cursor = takeUp ? up : down;
        if (cursor == nullptr) {
            (takeUp ? upOpen : downOpen) = false;
            continue;
        }
        const int32_t id = takeUp ? list.GetPrev(cursor) : list.GetNext(cursor);
        CGameObject* object = Find(id);
        if (object == nullptr || object->GetVertListPos() == nullptr) continue;
        if (stop(ScaledDy(reference, object))) {
            (takeUp ? upOpen : downOpen) = false;
            continue;
        }
        visit(object, id);
    }
}

bool IsPartyMember(int32_t id) {
    CVanGame* game = Game();
    return game != nullptr && game->GetCharacterPortraitNum(id) != -1;
}

} // namespace

CList<int32_t, int32_t>* CGameArea::ListOf(CGameObject* object) { return List(object->GetVertListType()); }

// Party members need their own tile to be in sight at this moment, whereas for anyone else it is
// enough that the tile has been explored.
bool CGameArea::SourceSeesAround(CGameObject* source) const {
    return IsPartyMember(source->m_id) ? TileInSight(source->m_pos) : TileExplored(source->m_pos);
}

// Appends the matches to out without clearing it, in list order and so from smaller to larger y.
// Example with range 100: an object 60 to the right and 60 below has a scaled dy of 80, and 3600 +
// 6400 is exactly the limit of 10000, so it is still included.
void CGameArea::GetAllInRange(const CPoint& point, const CAIObjectType& selector, int16_t range,
                              const uint8_t* terrainTable, CList<int32_t, int32_t>& out, int sight, int include) {
    const int64_t limit = static_cast<int64_t>(range) * range;
    WindowedWalk(m_lVertSortFront, true, point, range, [&](CGameObject* object, int32_t id) {
        if (SquaredDistance(point, object->m_pos) > limit) return;
        if (!object->GetAIType()->OfType(&selector, include, include == 0 ? 1 : 0, 0)) return;
        if (sight != 0 && CheckLOS(point, object->m_pos, terrainTable, 0, range) == 0) return;
        if (!IsLive(object) || !IsAboveGround(object)) return;
        out.AddTail(id);
    });
}

// The same search begun at a known node. Results come in order of the outward walk, alternating
// above and below, and the owner of the node is never among them. The list searched is the
// owner's, which need not be the front list.
void CGameArea::GetAllInRange(POSITION position, const CPoint& point, const CAIObjectType& selector, int16_t range,
                              const uint8_t* terrainTable, CList<int32_t, int32_t>& out, int sight, int include) {
    if (position == nullptr) return;
    // Every render list's node holds its object's id, and the object's list type names the list.
    CGameObject* owner = Find(m_lVertSortFront.GetAt(position));
    // If the owner no longer claims this node the position is out of date, and nothing is
    // searched.
    if (owner == nullptr || owner->GetVertListPos() != position) return;
    CList<int32_t, int32_t>* list = ListOf(owner);
    if (list == nullptr) return;
    const int64_t limit = static_cast<int64_t>(range) * range;
    OutwardWalk(
        *list, position, point, [&](int64_t dy) { return dy * dy > limit; },
        [&](CGameObject* object, int32_t id) {
            if (SquaredDistance(point, object->m_pos) > limit) return;
            if (!object->GetAIType()->OfType(&selector, include, include == 0 ? 1 : 0, 0)) return;
            if (sight != 0 && CheckLOS(point, object->m_pos, terrainTable, 0, range) == 0) return;
            if (!IsLive(object) || !IsAboveGround(object)) return;
            out.AddTail(id);
        });
}

// The back list is not ordered by y, so an object outside the rows is only skipped and the walk
// goes on to the end. Corpses are reported only on request, a test that the front searches do not
// make.
void CGameArea::GetAllInRangeBack(const CPoint& point, const CAIObjectType& selector, int16_t range,
                                  const uint8_t* terrainTable, CList<int32_t, int32_t>& out, int sight, int includeDead,
                                  int include) {
    const int64_t limit = static_cast<int64_t>(range) * range;
    const int64_t window = range;
    POSITION pos = m_lVertSortBack.GetHeadPosition();
    while (pos != nullptr) {
        const int32_t id = m_lVertSortBack.GetNext(pos);
        CGameObject* object = Find(id);
        if (object == nullptr) continue;
        const int64_t dy = ScaledDy(point, object);
        if (dy > window || -dy > window) continue;
        if (SquaredDistance(point, object->m_pos) > limit) continue;
        if (!object->GetAIType()->OfType(&selector, include, include == 0 ? 1 : 0, 0)) continue;
        if (sight != 0 && CheckLOS(point, object->m_pos, terrainTable, 0, range) == 0) continue;
        if (!IsLive(object) || !IsAboveGround(object)) continue;
        if (includeDead == 0 && IsDead(object)) continue;
        out.AddTail(id);
    }
}

namespace {

void InPoly(const CList<int32_t, int32_t>& list, const CRect& bounding, const CPoint* points, int16_t count,
            bool skipDead, CList<int32_t, int32_t>& out) {
    if (points == nullptr || count <= 0) return;
    POSITION pos = list.GetHeadPosition();
    while (pos != nullptr) {
        const int32_t id = list.GetNext(pos);
        CGameObject* object = Find(id);
        if (object == nullptr) continue;
        const CPoint& at = object->m_pos;
        // The bounding box is a cheap first filter before the polygon test. Its right and bottom
        // edges are exclusive, so a box that ends exactly on a polygon corner leaves that corner
        // out.
        if (at.x < bounding.left || at.x >= bounding.right || at.y < bounding.top || at.y >= bounding.bottom) continue;
        if (!CVidPoly::IsPtInPoly(points, count, at)) continue;
        if ((object->GetObjectType() & CGameObject::TYPE_SPRITE) == 0) continue;
        if (!IsLive(object) || !IsAboveGround(object)) continue;
        if (skipDead && IsDead(object)) continue;
        out.AddTail(id);
    }
}

} // namespace

// The type selector and the terrain table take no part: each creature that is live and above
// ground inside the polygon is appended, dead or not. A caller that wants one type has to pick it
// from the result.
void CGameArea::GetAllInPoly(const CRect& bounding, const CPoint* points, int16_t count, const CAIObjectType&,
                             const uint8_t*, CList<int32_t, int32_t>& out) {
    InPoly(m_lVertSortFront, bounding, points, count, false, out);
}

// Unlike the front variant, this one leaves dead creatures out, which matters because MergeBack
// files corpses in this list.
void CGameArea::GetAllInPolyBack(const CRect& bounding, const CPoint* points, int16_t count, const CAIObjectType&,
                                 const uint8_t*, CList<int32_t, int32_t>& out) {
    InPoly(m_lVertSortBack, bounding, points, count, true, out);
}

// Finds the object ranked n by distance, counted from 0, so n = 1 asks for the second nearest. The
// answer is -1 when fewer than n + 1 objects qualify. Of two objects at the same distance, the one
// met first in the outward walk ranks ahead.
int32_t CGameArea::GetNearest(int32_t sourceId, const CAIObjectType& selector, int16_t range,
                              const uint8_t* terrainTable, int sight, int seeInvisible, int skipSleeping, uint8_t n,
                              int skipDead) {
    CGameObject* source = Find(sourceId);
    if (source == nullptr) return -1;
    // A source outside the front list has no node to start from there, so the search runs from its
    // position instead. That variant takes no part of skipSleeping or skipDead and knows nothing
    // of immunity to the source.
    if (source->GetVertListType() != CGameObject::LIST_FRONT)
        return GetNearest(source->m_pos, selector, range, terrainTable, sight, seeInvisible, n);
    const POSITION start = source->GetVertListPos();
    if (start == nullptr) return -1;
    const CAIObjectType sourceType = *source->GetAIType();
    const CPoint reference = source->m_pos;
    const int64_t reach = range;
    // The stop test below uses the ranking's own bound, which shrinks as slots fill. With n = 0
    // and a hit at squared distance 900, a side closes at the first object 30 or more scaled rows
    // away, since nothing beyond it in y order can be nearer.
    CRanking ranking(n, reach * reach + 1);
    OutwardWalk(
        m_lVertSortFront, start, reference, [&](int64_t dy) { return dy * dy >= ranking.Bound(); },
        [&](CGameObject* object, int32_t id) {
            if (!PassesCreatureTests(object, sourceType, seeInvisible, skipSleeping, skipDead)) return;
            if (!object->GetAIType()->OfType(&selector, 0, 0, 0)) return;
            if (sight != 0 && CheckLOS(reference, object->m_pos, terrainTable, 0, 0) == 0) return;
            ranking.Insert(SquaredDistance(reference, object->m_pos), id,
                           [](int64_t distance, int64_t slot) { return distance < slot; });
        });
    return ranking.Result();
}

// The search around a bare point has no source to leave out, so an object standing on the point
// itself can be the answer, at distance 0.
int32_t CGameArea::GetNearest(const CPoint& point, const CAIObjectType& selector, int16_t range,
                              const uint8_t* terrainTable, int sight, int seeInvisible, uint8_t n) {
    CRanking ranking(n, static_cast<int64_t>(range) * range + 1);
    WindowedWalk(m_lVertSortFront, true, point, range, [&](CGameObject* object, int32_t id) {
        if (IsCreature(object)) {
            if (!IsLive(object) || !IsAboveGround(object)) return;
            if (seeInvisible == 0 && (static_cast<CGameSprite*>(object)->m_generalState & STATE_INVISIBLE) != 0) return;
        }
        if (!object->GetAIType()->OfType(&selector, 0, 0, 0)) return;
        if (sight != 0 && CheckLOS(point, object->m_pos, terrainTable, 0, 0) == 0) return;
        // Ties go to the object met later.
        ranking.Insert(SquaredDistance(point, object->m_pos), id,
                       [](int64_t distance, int64_t slot) { return distance <= slot; });
    });
    return ranking.Result();
}

// Mirrors GetNearest with the ranking turned round: slot 0 holds the farthest object. It searches
// whichever list the source is in, and gives -1 for a source without a node.
int32_t CGameArea::GetFarthest(int32_t sourceId, const CAIObjectType& selector, int16_t range,
                               const uint8_t* terrainTable, int sight, int seeInvisible, int skipSleeping, uint8_t n,
                               int skipDead) {
    CGameObject* source = Find(sourceId);
    if (source == nullptr) return -1;
    const POSITION start = source->GetVertListPos();
    CList<int32_t, int32_t>* list = ListOf(source);
    if (start == nullptr || list == nullptr) return -1;
    const CAIObjectType sourceType = *source->GetAIType();
    const CPoint reference = source->m_pos;
    const int64_t limit = static_cast<int64_t>(range) * range;
    // The starting bound of 1 with a strict comparison keeps out objects on the source's spot or
    // one unit beside it. This bound rises as slots fill, so it cannot end the walk; the fixed
    // limit on the rows does that.
    CRanking ranking(n, 1);
    OutwardWalk(
        *list, start, reference, [&](int64_t dy) { return dy * dy > limit; },
        [&](CGameObject* object, int32_t id) {
            if (!PassesCreatureTests(object, sourceType, seeInvisible, skipSleeping, skipDead)) return;
            if (!object->GetAIType()->OfType(&selector, 0, 0, 0)) return;
            if (sight != 0 && CheckLOS(reference, object->m_pos, terrainTable, 0, 0) == 0) return;
            ranking.Insert(SquaredDistance(reference, object->m_pos), id,
                           [](int64_t distance, int64_t slot) { return distance > slot; });
        });
    return ranking.Result();
}

// Covers the front list and then the back list, with no limit on distance or sight, and appends to
// out. It asks less of a creature than the range searches: its AI must be on and its base state
// must not be dead, but burrowed or imprisoned creatures are not tested for.
void CGameArea::GetAllTypeInArea(const CAIObjectType& selector, CList<int32_t, int32_t>& out, int include) {
    for (CList<int32_t, int32_t>* list : {&m_lVertSortFront, &m_lVertSortBack}) {
        POSITION pos = list->GetHeadPosition();
        while (pos != nullptr) {
            const int32_t id = list->GetNext(pos);
            CGameObject* object = Find(id);
            if (object == nullptr) continue;
            if (!object->GetAIType()->OfType(&selector, include, include == 0 ? 1 : 0, 0)) continue;
            if (IsCreature(object)) {
                const CGameSprite* creature = static_cast<CGameSprite*>(object);
                if (creature->m_activeAI == 0) continue;
                if ((creature->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0) continue;
            }
            out.AddTail(id);
        }
    }
}

// Gathers the doors of the front list first and picks among them afterwards. With sight asked for,
// the source's own tile must pass SourceSeesAround before any line of sight is tried.
int32_t CGameArea::GetNearestDoor(int32_t sourceId, int16_t range, const uint8_t* terrainTable, uint32_t excludedFlags,
                                  uint8_t n, int sight) {
    CGameObject* source = Find(sourceId);
    if (source == nullptr || source->GetVertListType() != CGameObject::LIST_FRONT) return -1;
    if (sight != 0 && !SourceSeesAround(source)) return -1;
    const CPoint reference = source->m_pos;
    struct CCandidate {
        int64_t distance;
        int32_t id;
    };
    CCandidate candidates[DOOR_CANDIDATES_MAX];
    int count = 0;
    const int64_t reach = range;
    int64_t best = reach * reach + 1;
    int32_t nearest = -1;
    POSITION pos = m_lVertSortFront.GetHeadPosition();
    // The candidates go into a fixed array, so the walk ends when it is full and doors with a
    // larger y are no longer considered.
    while (pos != nullptr && count < DOOR_CANDIDATES_MAX) {
        const int32_t id = m_lVertSortFront.GetNext(pos);
        CGameObject* object = Find(id);
        if (object == nullptr || object->GetObjectType() != CGameObject::TYPE_DOOR) continue;
        if (object->GetVertListPos() == nullptr) continue;
        // One shared bit is enough to exclude a door: flags 0x5 against an excluded 0x4 leave it
        // out.
        if ((static_cast<CGameDoor*>(object)->m_dwFlags & excludedFlags) != 0) continue;
        if (sight != 0 && CheckLOS(reference, object->m_pos, terrainTable, 0, 0) == 0) continue;
        const int64_t distance = SquaredDistance(reference, object->m_pos);
        candidates[count++] = CCandidate{distance, id};
        if (distance < best) {
            best = distance;
            nearest = id;
        }
    }
    // Rank n exists only when more than n doors were gathered. Otherwise the answer falls back to
    // the nearest one within range, or to -1 if there is none.
    if (n < count) {
        // An exchange sort: a later entry strictly nearer than the one at p takes its place at
        // once, so among equal distances the order the swaps leave decides.
        for (int p = 0; p < count; ++p) {
            for (int q = p + 1; q < count; ++q) {
                if (candidates[q].distance < candidates[p].distance) std::swap(candidates[p], candidates[q]);
            }
        }
        return candidates[n].id;
    }
    return nearest;
}

int32_t CGameArea::GetNearestPile(const CPoint& point, int16_t range, const uint8_t* terrainTable, int sight, int,
                                  uint8_t n) {
    CRanking ranking(n, static_cast<int64_t>(range) * range + 1);
    WindowedWalk(m_lVertSortBack, false, point, range, [&](CGameObject* object, int32_t id) {
        if (object->GetObjectType() != CGameObject::TYPE_CONTAINER) return;
        if (sight != 0 && CheckLOS(point, object->m_pos, terrainTable, 0, 0) == 0) return;
        ranking.Insert(SquaredDistance(point, object->m_pos), id,
                       [](int64_t distance, int64_t slot) { return distance <= slot; });
    });
    // Takes the last filled slot and not slot n: asked for the third container where only one is
    // in range, it gives that one. It is -1 only when no container qualifies.
    return ranking.LastFilled();
}

// Finds the nearest live creature in the source's own list that has the given name as either of
// its two dialogues. The source itself is not considered, as the walk starts beside it.
int32_t CGameArea::GetNearestDialogMatch(int32_t sourceId, const CResRef& dialog, int16_t range) {
    CGameObject* source = Find(sourceId);
    // No creature answers to the empty name, not even one without a dialogue.
    if (source == nullptr || source->GetVertListPos() == nullptr || !dialog.IsValid()) return -1;
    CList<int32_t, int32_t>* list = ListOf(source);
    if (list == nullptr) return -1;
    const CPoint reference = source->m_pos;
    // Here 0 stands for no limit, chosen by a negative range. A range of 10 gives 101, so an
    // object at squared distance 100 still passes. From the first match on, the bound is that
    // creature's distance.
    int64_t bound = range < 0 ? 0 : static_cast<int64_t>(range) * range + 1;
    int32_t best = -1;
    bool done = false;
    OutwardWalk(
        *list, source->GetVertListPos(), reference,
        [&](int64_t dy) { return done || (bound != 0 && dy * dy >= bound); },
        [&](CGameObject* object, int32_t id) {
            if (!IsCreature(object) || !IsLive(object)) return;
            const CGameSprite* creature = static_cast<CGameSprite*>(object);
            if (creature->m_dialog != dialog && creature->m_secondDialog != dialog) return;
            const int64_t distance = SquaredDistance(reference, object->m_pos);
            if (bound != 0 && distance >= bound) return;
            best = id;
            // A distance of 0 would turn the bound into the value that means no limit, and farther
            // creatures could then replace this one. The done flag prevents that by closing both
            // sides of the walk.
            bound = distance;
            // Someone standing on the very spot cannot be beaten.
            if (distance == 0) done = true;
        });
    return best;
}

namespace {

// The nearest region (a trigger with a list position) of the back list, walked from the head,
// that counts(region) accepts, at a squared scaled distance from reference below range^2 + 1;
// -1 when none. Ties keep the first met. With earlyEnd a region whose scaled row distance alone
// reaches the best distance so far is passed over without asking counts (the back list is
// sorted by kind, not by row, so the walk goes on past it).
template <class Counts>
int32_t NearestRegion(const CList<int32_t, int32_t>& backList, const CPoint& reference, int64_t range, bool earlyEnd,
                      Counts counts) {
    // The square is taken in 64 bits: a range of 60000 gives 3,600,000,000, which a signed 32-bit
    // value could not hold.
    int64_t best = range * range + 1;
    int32_t result = -1;
    POSITION pos = backList.GetHeadPosition();
    while (pos != nullptr) {
        const int32_t id = backList.GetNext(pos);
        CGameObject* object = Find(id);
        if (object == nullptr || object->GetObjectType() != CGameObject::TYPE_TRIGGER) continue;
        if (object->GetVertListPos() == nullptr) continue;
        if (earlyEnd) {
            const int64_t dy = ScaledDy(reference, object);
            if (dy * dy >= best) continue;
        }
        if (!counts(*static_cast<const CGameTrigger*>(object))) continue;
        const int64_t distance = SquaredDistance(reference, object->m_pos);
        if (distance < best) {
            best = distance;
            result = id;
        }
    }
    return result;
}

} // namespace

// Finds the way to one particular area. A region marked for the party only is passed over for
// anyone else, so such a creature may be sent to a farther exit or get -1.
int32_t CGameArea::GetNearestTransitionPoint(int32_t sourceId, const CResRef& area, int32_t range) {
    CGameObject* source = Find(sourceId);
    if (source == nullptr) return -1;
    const bool partyMember = IsPartyMember(sourceId);
    // Walkers to another area pass the area's largest scaled extent, so the early end never cuts
    // off a nearer region for them.
    return NearestRegion(m_lVertSortBack, source->m_pos, range, true, [&](const CGameTrigger& region) {
        return region.m_newArea == area && (partyMember || (region.m_dwFlags & REGION_PARTY_ONLY) == 0);
    });
}

// Finds the nearest travel region whatever area it leads to. The source must be in the front list
// and, with sight asked for, must pass SourceSeesAround before single regions are tested.
int32_t CGameArea::GetNearestAreaTransition(int32_t sourceId, int16_t range, const uint8_t* terrainTable, int sight,
                                            int skipFlagged) {
    CGameObject* source = Find(sourceId);
    if (source == nullptr || source->GetVertListType() != CGameObject::LIST_FRONT) return -1;
    const bool partyMember = IsPartyMember(sourceId);
    if (sight != 0 && !SourceSeesAround(source)) return -1;
    const CPoint reference = source->m_pos;
    return NearestRegion(m_lVertSortBack, reference, range, false, [&](const CGameTrigger& region) {
        if (region.m_triggerType != CAreaFileTriggerObject::TYPE_TRAVEL) return false;
        // A party-only region counts for a party member with skipFlagged 0. It is left out for
        // everyone else, and for party members too once skipFlagged is set.
        if ((region.m_dwFlags & REGION_PARTY_ONLY) != 0 && (!partyMember || skipFlagged != 0)) return false;
        return sight == 0 || CheckLOS(reference, region.m_pos, terrainTable, 0, 0) != 0;
    });
}

void CGameArea::OrderGroundMove(CGameArea* area, const CPoint& point) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    CAIGroup& group = game->m_group;
    // A second click on the same point by an unchanged group is ignored, so the group keeps
    // walking and its orders are not cleared and given anew. Any change to the group makes the
    // same point count again.
    if (!group.m_groupChanged && point == game->m_lastClickPoint) return;
    game->m_lastClickPoint = point;
    game->m_lastClickTarget = -1;
    group.m_groupChanged = 0;
    if (group.GetCount() <= 0) return;
    CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
    const int shift = world != nullptr ? world->GetShiftKey() : 0;
    // Without shift the old orders go before the new one is given. With shift they stay, and the
    // key is passed on with the target.
    if (!shift) group.ClearActions();
    const int16_t formation = game->m_cGameSave.m_curFormation;
    // A single member needs no formation. The point (-1, -1) is passed where no facing was drawn.
    if (group.GetCount() == 1) {
        group.GroupSetTarget(point, shift, CAIGroup::FORMATION_NONE, CPoint(-1, -1));
    } else if (area != nullptr && area->m_bFormationDrag) {
        // After a formation drag the group goes to where the button went down, and the release
        // point only sets the facing. Pressed at (100, 100) and released at (130, 100), the facing
        // point is (70, 100).
        const CPoint start = area->m_ptButtonDown;
        const CPoint facing(2 * start.x - point.x, 2 * start.y - point.y);
        group.GroupDrawMove(start, formation, facing);
        group.GroupSetTarget(start, shift, formation, facing);
    } else {
        group.GroupSetTarget(point, shift, formation, CPoint(-1, -1));
    }
}

void CGameArea::AddToMarkers(int id) {
    if (m_pObjectMarkerBack != nullptr) m_pObjectMarkerBack->m_lObjectIds.AddTail(id);
    if (m_pObjectMarkerFlight != nullptr) m_pObjectMarkerFlight->m_lObjectIds.AddTail(id);
}

// Takes out one entry per marker, the first with this id. An id that AddToMarkers has added twice
// therefore needs two calls.
void CGameArea::RemoveFromMarkers(int id) {
    for (CObjectMarker* marker : {m_pObjectMarkerBack, m_pObjectMarkerFlight}) {
        if (marker == nullptr) continue;
        const POSITION found = marker->m_lObjectIds.Find(id);
        if (found != nullptr) marker->m_lObjectIds.RemoveAt(found);
    }
}

// Drops hover, formation drag and selection rectangle together. The normal state is written after
// GroupCancelMove, so nothing that call does to the cursor state can outlast this method.
void CGameArea::ClearInput() {
    m_nToolTip = 0;
    m_iPicked = -1;
    CVanGame* game = Game();
    if (game != nullptr) {
        game->m_nCurrentCursor = CURSOR_STATE_NONE;
        game->m_group.GroupCancelMove();
        game->m_nCurrentCursor = CURSOR_STATE_NORMAL;
    }
    m_bFormationDrag = 0;
    m_rectDrag = CRect(-1, -1, -1, -1);
}

// Switching on discards an old rectangle, so a new selection starts clean. Switching off also sets
// the Lua global to false, which keeps the script side in step; lua_setglobal pops the pushed
// value again.
void CGameArea::SetSelectionEnabled(int enabled) {
    m_bSelectionSquareEnabled = enabled;
    if (enabled) {
        m_rectDrag = CRect(-1, -1, -1, -1);
    } else if (g_lua != nullptr) {
        lua_pushboolean(g_lua, 0);
        lua_setglobal(g_lua, "selectionButtonToggle");
    }
}

// An area is a master area when its name is a row name of the rule table. The empty name is
// refused first, so an area without a name cannot match an empty row name.
bool CGameArea::IsMasterAreaName(const CResRef& name) {
    CVanGame* game = Game();
    if (game == nullptr || !name.IsValid()) return false;
    const C2DArray& table = game->m_ruleTables.m_masterArea;
    for (int row = 0; row < table.m_rowCount; ++row) {
        if (name == table.m_rowNames[row]) return true;
    }
    return false;
}

// Makes the area the one seen and heard. The master area is settled first because the choice of
// song at the end falls back on the master's songs, and the time of day is set before the lighting
// is updated from it.
void CGameArea::OnActivation() {
    CVanGame* game = Game();
    CScreenWorld* world = World();
    if (game == nullptr) return;
    const uint32_t now = game->m_worldTimer.m_gameTime;

    // The weather is reset only when the master area really changes, so going into a lesser area
    // and back to the same master leaves it running.
    if (game->m_pGameAreaMaster != this && IsMasterAreaName(m_resRef)) {
        game->m_pGameAreaMaster = this;
        if (world != nullptr) {
            if (m_header.m_fogProbability == FOG_ALWAYS) {
                world->m_weather.CancelCurrentWeather(this, now);
                world->m_weather.Unmarshal(WEATHER_FOG_LIGHT);
            }
            world->m_weather.ResetWeather(this, true);
        }
    }

    SetListenPosition();
    m_nScrollState = 0;
    m_nKeyScrollState = 0;
    m_cVantorix.m_bRefreshAll = 1;
    m_cVantorix.m_nScrollDelay = CVantorix::SCROLL_DELAY;
    if (g_pQuorin != nullptr) m_ptMousePos = g_pQuorin->m_ptMouse;

    // The timer starts again once the area's first frame has been drawn.
    if (world == nullptr || !world->m_bPaused) game->m_worldTimer.StopTime();

    if (CSoundMixer* mixer = Mixer()) mixer->SetActiveArea(SoundKey());
    SetTimeOfDay(now % CTimerWorld::TIMESCALE_MSEC_PER_DAY, 0);
    m_cVantorix.UpdateLighting();
    SetSoundEnvironment();
    // Rain heard in the area left starts again here when this area has weather.
    if (world != nullptr) world->m_weather.OnAreaChange(0);
    // While this counts down, SortLists makes no periodic resort, AIUpdate holds back the
    // container messages and a moved view stops scrolling in UpdateCursor.
    m_activationCountdown = ACTIVATION_COUNTDOWN;
    ChooseSongOnActivation();
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetEngineMap() != nullptr)
        g_pKorvanQuorin->GetEngineMap()->SetMap(this);
}

// Keeps the music going across a change of area where it can. If the wanted song is already
// playing nothing is restarted; otherwise the started flag and the delay are reset for a fresh
// start.
void CGameArea::ChooseSongOnActivation() {
    CVanGame* game = Game();
    CSoundMixer* mixer = Mixer();
    const int current = mixer != nullptr ? mixer->GetCurrentSong() : -1;
    const CGameArea* master = game != nullptr ? game->m_pGameAreaMaster : nullptr;
    // An event or battle song of the area that already plays goes on.
    for (int16_t slot : {2, 3, 4}) {
        int32_t song = m_music.m_songs[slot];
        // A slot of -1 borrows the master area's song. If that is missing too, the value becomes
        // -2, because -1 is also what current holds when there is no mixer, and the two would
        // wrongly match.
        if (song == -1) song = master != nullptr ? master->m_music.m_songs[slot] : -1;
        if (song == -1) song = -2;
        if (song == current) {
            m_nCurrentSong = slot;
            return;
        }
    }
    const uint32_t time = game != nullptr ? game->m_worldTimer.m_gameTime % CTimerWorld::TIMESCALE_MSEC_PER_DAY : 0;
    // Dawn and dusk meet neither condition, so the slot chosen earlier stays and the music does
    // not change during twilight.
    if (time >= CTimerWorld::TIME_DAY && time < CTimerWorld::TIME_DUSK) {
        m_nCurrentSong = 0;
    } else if (time >= CTimerWorld::TIME_NIGHT || time < CTimerWorld::TIME_DAWN) {
        m_nCurrentSong = 1;
    }
    if (GetSong(m_nCurrentSong) == current) return;
    m_bSongStarted = 0;
    m_songDelay = SONG_DELAY_COUNTER;
    if (mixer == nullptr) return;
    if (current == -1) mixer->StartSong(0, 1, 0);
    mixer->StartSong(-1, 5, 0);
}

// Ends what belongs to the area on view: drags, cursor, sound and the activation countdown. During
// a cutscene the cursor state is left alone, as it is in the destructor.
void CGameArea::OnDeactivation() {
    m_bFormationDrag = 0;
    m_rectDrag = CRect(-1, -1, -1, -1);
    CVanGame* game = Game();
    if (game != nullptr && !game->m_bInCutSceneMode) game->m_nCurrentCursor = CURSOR_STATE_NORMAL;
    if (CSoundMixer* mixer = Mixer()) mixer->SetActiveArea(NO_SOUND_AREA);
    if (CScreenWorld* world = World()) world->m_weather.OnAreaChange(1);
    m_activationCountdown = 0;
}

// Replaces the WED without releasing the old one, which remains the caller's task. The tiled
// objects must follow at once, and each gets the new WED before it checks its tiles against the
// view.
void CGameArea::SetNewResWED(CResWED* wed) {
    m_pResWED = wed;
    POSITION pos = m_lTiledObjects.GetHeadPosition();
    while (pos != nullptr) {
        CTiledObject* tiled = m_lTiledObjects.GetNext(pos);
        tiled->SetNewResWED(wed);
        tiled->CheckTileState(m_cVantorix);
    }
}

// Turns a slot into a song number. A stored -1 defers to the master area, -2 leaves the choice to
// the time of day, and both -1 and 0 come back as -1, no song. A slot outside the table gives -1
// too, except for the special time-of-day slot.
int32_t CGameArea::GetSong(int16_t slot) const {
    if (slot < 0 || (slot >= CAreaFileMusic::SONG_SLOTS && slot != SONG_TIME_OF_DAY)) return -1;
    CVanGame* game = Game();
    const uint32_t time = game != nullptr ? game->m_worldTimer.m_gameTime % CTimerWorld::TIMESCALE_MSEC_PER_DAY : 0;
    const CGameArea* master = game != nullptr ? game->m_pGameAreaMaster : nullptr;
    int32_t value = 0;
    if (slot == SONG_TIME_OF_DAY) {
        // Night and dawn take the night song, day and dusk the day song.
        const int16_t chosen = time < CTimerWorld::TIME_DAY || time >= CTimerWorld::TIME_NIGHT ? 1 : 0;
        value = m_music.m_songs[chosen];
        if (value == -2) return -2;
        if (value == -1) value = master != nullptr ? master->m_music.m_songs[chosen] : -1;
    } else {
        value = m_music.m_songs[slot];
        // By day this becomes the song of slot 0 and by night that of slot 1. At dawn and dusk the
        // -2 itself is returned, so callers must be ready for it.
        if (value == -2) {
            if (time >= CTimerWorld::TIME_DAY && time < CTimerWorld::TIME_DUSK) {
                value = m_music.m_songs[0];
            } else if ((time >= CTimerWorld::TIME_DAWN && time < CTimerWorld::TIME_DAY) ||
                       (time >= CTimerWorld::TIME_DUSK && time < CTimerWorld::TIME_NIGHT)) {
                value = -2;
            } else {
                value = m_music.m_songs[1];
            }
        }
        if (value == -1) value = master != nullptr ? master->m_music.m_songs[slot] : -1;
    }
    return value == 0 ? -1 : value;
}

// Finds a container by its script name. The name must go through StoredName first to match the
// form of the stored keys. The table holds handles, so the object may be gone or be of another
// kind, and each of these cases gives null.
CGameContainer* CGameArea::GetContainer(const CString& name) {
    const CVariable* entry = m_namedCreatures.FindKey(CVariableHash::StoredName(name));
    if (entry == nullptr) return nullptr;
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(entry->m_intValue, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
        object->GetObjectType() != CGameObject::TYPE_CONTAINER)
        return nullptr;
    return static_cast<CGameContainer*>(object);
}

// Files the handle under the name, in the same table and the same field that GetContainer reads.
// Only the number is kept, so the entry does not keep the object alive.
void CGameArea::AddNamedObject(const CString& name, int id) {
    CVariable variable;
    variable.SetName(name);
    variable.m_intValue = id;
    m_namedCreatures.AddKey(variable);
}
