#include "area/cgamearea.h"

#include "app/ckorvanquorin.h"
#include "creature/caigroup.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameaibase.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"

namespace {

CVanGame* Game() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

bool NetworkSession() { return g_pQuorin != nullptr && g_pQuorin->IsMultiplayer(); }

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

// Whether the position is a node of the list.
bool Holds(const CList<int32_t, int32_t>& list, POSITION position) {
    POSITION pos = list.GetHeadPosition();
    while (pos != nullptr) {
        if (pos == position) return true;
        list.GetNext(pos);
    }
    return false;
}

// Applies queued removals. A position that is not a node of the list (an object that changed
// lists meanwhile) is ignored rather than unlinked from the wrong list. Returns how many
// positions were ignored.
int ApplyRemovals(CList<int32_t, int32_t>& list, CList<POSITION, POSITION>& removals) {
    int ignored = 0;
    while (!removals.IsEmpty()) {
        const POSITION position = removals.RemoveHead();
        if (Holds(list, position)) {
            list.RemoveAt(position);
        } else {
            ++ignored;
        }
    }
    return ignored;
}

} // namespace

CGameArea::CGameArea(uint8_t areaSlot)
    : m_areaSlot(areaSlot), m_bAreaLoaded(0), m_areaAIId(-1), m_areaId(0), m_namedCreatures(NAMED_OBJECT_SLOTS),
      m_ptButtonDown(-1, -1), m_bFormationDrag(0), m_activationCountdown(0), m_bMPSynchHold(0), m_pSortBuffer(nullptr),
      m_nSortBufferSize(0) {}

CGameArea::~CGameArea() {
    ClearObjects();
    delete[] m_pSortBuffer;
}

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
    m_lVertSortFrontRemove.RemoveAll();
    m_lVertSortBackRemove.RemoveAll();
    m_lVertSortFlightRemove.RemoveAll();
    m_lVertSortUnderRemove.RemoveAll();
}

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

CList<POSITION, POSITION>* CGameArea::RemoveQueue(uint8_t listType) {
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

POSITION CGameArea::AddObject(int handle, uint8_t listType) {
    CList<int32_t, int32_t>* queue = AddQueue(listType);
    return queue != nullptr ? queue->AddTail(handle) : nullptr;
}

void CGameArea::RemoveObject(POSITION position, uint8_t listType, int handle) {
    CList<POSITION, POSITION>* removals = RemoveQueue(listType);
    if (removals == nullptr) return;
    if (NetworkSession()) {
        CList<int32_t, int32_t>* additions = AddQueue(listType);
        const POSITION queued = additions->Find(handle);
        if (queued != nullptr) {
            additions->RemoveAt(queued);
            return;
        }
    }
    removals->AddTail(position);
}

bool CGameArea::IsVisibleArea() const {
    CVanGame* game = Game();
    return game != nullptr && game->m_visibleArea < CVanGame::MAX_AREAS &&
           game->m_gameAreas[game->m_visibleArea] == this;
}

void CGameArea::SortLists() {
    CVanGame* game = Game();
    const int additions = m_lVertSortFrontAdd.GetCount();
    const bool resort = additions > 0 || (m_activationCountdown == 0 && game != nullptr &&
                                          game->m_worldTimer.m_gameTime % RESORT_PERIOD == 0 && IsVisibleArea());
    // Front additions first, into a run ascending by y; then the back, flight and under lists;
    // then the front list itself.
    const int capacity = additions + m_lVertSortFront.GetCount();
    if (resort && capacity > m_nSortBufferSize) {
        delete[] m_pSortBuffer;
        m_nSortBufferSize = capacity;
        m_pSortBuffer = new CSortEntry[static_cast<size_t>(capacity)];
    }
    int run = 0;
    while (!m_lVertSortFrontAdd.IsEmpty()) {
        const int32_t id = m_lVertSortFrontAdd.RemoveHead();
        CGameObject* object = Find(id);
        if (!StandsIn(object, this)) continue;
        int at = 0;
        while (at < run && m_pSortBuffer[at].m_pObject->m_pos.y < object->m_pos.y)
            ++at;
        for (int i = run; i > at; --i)
            m_pSortBuffer[i] = m_pSortBuffer[i - 1];
        m_pSortBuffer[at] = CSortEntry{id, object};
        ++run;
    }

    MergeBack();
    MergeBeforeTail(m_lVertSortFlight, m_lVertSortFlightAdd, m_lVertSortFlightRemove);
    MergeBeforeTail(m_lVertSortUnder, m_lVertSortUnderAdd, m_lVertSortUnderRemove);

    ApplyRemovals(m_lVertSortFront, m_lVertSortFrontRemove);
    if (!resort) return;

    // The remaining front objects after the run, sorted by y with a stable exchange sort (the
    // list is nearly sorted already), then the two runs merged into the list's own nodes, so a
    // resort without additions allocates nothing.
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
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < existingCount; ++i) {
            if (existing[i + 1].m_pObject->m_pos.y < existing[i].m_pObject->m_pos.y) {
                const CSortEntry earlier = existing[i];
                existing[i] = existing[i + 1];
                existing[i + 1] = earlier;
                swapped = true;
            }
        }
    }
    for (int i = 0; i < run; ++i)
        m_lVertSortFront.AddTail(-1);
    // At each step the smaller y goes first; on equal y the addition stands before the object
    // that was there.
    int a = 0;
    int b = 0;
    pos = m_lVertSortFront.GetHeadPosition();
    while (pos != nullptr) {
        const bool takeAddition =
            b >= existingCount || (a < run && m_pSortBuffer[a].m_pObject->m_pos.y <= existing[b].m_pObject->m_pos.y);
        const CSortEntry entry = takeAddition ? m_pSortBuffer[a++] : existing[b++];
        m_lVertSortFront.SetAt(pos, entry.m_id);
        entry.m_pObject->SetVertListPos(pos);
        m_lVertSortFront.GetNext(pos);
    }
}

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

void CGameArea::MergeBeforeTail(CList<int32_t, int32_t>& list, CList<int32_t, int32_t>& additions,
                                CList<POSITION, POSITION>& removals) {
    ApplyRemovals(list, removals);
    while (!additions.IsEmpty()) {
        const int32_t id = additions.RemoveHead();
        CGameObject* object = Find(id);
        if (!StandsIn(object, this)) continue;
        object->SetVertListPos(list.IsEmpty() ? list.AddTail(id) : list.InsertBefore(list.GetTailPosition(), id));
    }
}

void CGameArea::RunList(CList<int32_t, int32_t>& list, uint8_t listType, bool repair, uint8_t active, int counter) {
    POSITION pos = list.GetTailPosition();
    while (pos != nullptr) {
        const POSITION current = pos;
        const int32_t id = list.GetPrev(pos);
        CGameObject* object = Find(id);
        if (object == nullptr) continue;
        if (repair) {
            const uint8_t own = object->GetVertListType();
            CGameArea* area = object->m_pArea;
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
        // The object may end its life here: nothing below touches it again.
        if (object->DoAIUpdate(active, counter)) object->AIUpdate();
    }
}

void CGameArea::AIUpdate() {
    if (!m_bAreaLoaded) return;
    SortLists();
    if (m_activationCountdown > 0) --m_activationCountdown;

    CVanGame* game = Game();
    const uint8_t active = game != nullptr ? game->m_worldTimer.m_active : 0;
    const int counter = g_pQuorin != nullptr ? static_cast<int>(g_pQuorin->m_nFrameCount) : 0;
    RunList(m_lVertSortFlight, CGameObject::LIST_FLIGHT, true, active, counter);
    RunList(m_lVertSortUnder, CGameObject::LIST_UNDER, false, active, counter);
    RunList(m_lVertSortFront, CGameObject::LIST_FRONT, true, active, counter);
    RunList(m_lVertSortBack, CGameObject::LIST_BACK, true, active, counter);

    if (counter % 2 == 0) {
        CGameObject* script = Find(m_areaAIId);
        if (script != nullptr && (script->GetObjectType() & CGameObject::TYPE_AIBASE) != 0)
            static_cast<CGameAIBase*>(script)->ProcessAI();
    }
}

void CGameArea::OnActionButtonClickGround(const CPoint& point) {
    CVanGame* game = Game();
    if (game != nullptr && game->m_gameState == 0) OrderGroundMove(this, point);
}

void CGameArea::OrderGroundMove(CGameArea* area, const CPoint& point) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    CAIGroup& group = game->m_group;
    if (!group.m_groupChanged && point == game->m_lastClickPoint) return;
    game->m_lastClickPoint = point;
    game->m_lastClickTarget = -1;
    group.m_groupChanged = 0;
    if (group.GetCount() <= 0) return;
    CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
    const int shift = world != nullptr ? world->GetShiftKey() : 0;
    if (!shift) group.ClearActions();
    const int16_t formation = game->m_cGameSave.m_curFormation;
    if (group.GetCount() == 1) {
        group.GroupSetTarget(point, shift, CAIGroup::FORMATION_NONE, CPoint(-1, -1));
    } else if (area != nullptr && area->m_bFormationDrag) {
        const CPoint start = area->m_ptButtonDown;
        const CPoint facing(2 * start.x - point.x, 2 * start.y - point.y);
        group.GroupDrawMove(start, formation, facing);
        group.GroupSetTarget(start, shift, formation, facing);
    } else {
        group.GroupSetTarget(point, shift, formation, CPoint(-1, -1));
    }
}
