// The ground piles of an area as scripts carry them to another area and clear them away.
#include <SDL.h>

#include <vector>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cpathsearch.h"
#include "creature/citem.h"
#include "game/vangame.h"
#include "net/cmessagecontainer.h"
#include "object/cgameobjectarray.h"

namespace {

// Integer division makes every pixel of one search square give the same cell, so comparing cells
// rather than points decides whether two spots share a pile.
CPoint Cell(const CPoint& point) {
    return CPoint(point.x / CPathSearch::GRID_SQUARE_SIZEX, point.y / CPathSearch::GRID_SQUARE_SIZEY);
}

// The ground piles of the list (its additions included) in list order.
std::vector<CGameContainer*> Piles(std::initializer_list<CList<int32_t, int32_t>*> lists) {
    // The pointers are gathered first and the callers act on them afterwards, so a pile added to a
    // list while a caller works does not disturb the walk.
    std::vector<CGameContainer*> piles;
    for (CList<int32_t, int32_t>* list : lists) {
        POSITION pos = list->GetHeadPosition();
        while (pos != nullptr) {
            // GetNext has already moved the position on when the checks run, so skipping an id
            // that no longer resolves, or one that is not a container, cannot stall the loop.
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(list->GetNext(pos), &object) != CGameObjectArray::SUCCESS ||
                object == nullptr || object->GetObjectType() != CGameObject::TYPE_CONTAINER)
                continue;
            CGameContainer* container = static_cast<CGameContainer*>(object);
            if (container->m_containerType == CGameContainer::TYPE_PILE) piles.push_back(container);
        }
    }
    return piles;
}

} // namespace

// Returns the first pile whose own position falls in the same search square. The pending additions
// are searched too, so that a pile made a moment ago is found again and not made twice for one
// square.
int32_t CGameArea::FindGroundPile(const CPoint& point) {
    const CPoint cell = Cell(point);
    for (CGameContainer* pile : Piles({&m_lVertSortBack, &m_lVertSortBackAdd})) {
        if (Cell(pile->m_pos) == cell) return pile->m_id;
    }
    // In this one area items dropped near a container go into it: the nearest container in sight
    // within GROUND_PILE_NEAR_RANGE pixels.
    if (m_resRef == GROUND_PILE_NEAR_AREA)
        return GetNearestPile(point, GROUND_PILE_NEAR_RANGE, CGameObject::DEFAULT_TERRAIN_TABLE, 1, 1, 0);
    // -1 means nothing can take the item here; GetGroundPile answers it by making a pile.
    return -1;
}

// Find or make: an existing id is reused, and -1 comes back only when a new pile could not be
// registered. In the area with the near rule the id may belong to a container some squares away
// from the point.
int32_t CGameArea::GetGroundPile(const CPoint& point) {
    const int32_t found = FindGroundPile(point);
    if (found != -1) return found;
    const CPoint cell = Cell(point);
    CGameContainer* pile = new CGameContainer();
    pile->m_containerType = CGameContainer::TYPE_PILE;
    const CPoint corner(cell.x * CPathSearch::GRID_SQUARE_SIZEX, cell.y * CPathSearch::GRID_SQUARE_SIZEY);
    // Right and bottom are the last pixels inside the square, hence the -1; ContainerOver tests
    // the box with <= on those sides. With squares w pixels wide, cell 2 spans 2w to 3w - 1, so
    // neighbouring piles never share a pixel.
    pile->m_rBounding = CRect(corner.x, corner.y, corner.x + CPathSearch::GRID_SQUARE_SIZEX - 1,
                              corner.y + CPathSearch::GRID_SQUARE_SIZEY - 1);
    // Add hands out the id through m_id. Until it succeeds nothing else knows the pile, so a
    // failure has to free it here.
    if (CGameObjectArray::Add(&pile->m_id, pile, 0) != CGameObjectArray::SUCCESS) {
        delete pile;
        return -1;
    }
    // The pile stands at the centre of its square, so Cell of its position gives the same cell
    // again and FindGroundPile can match it. It must go to the back list, the one that the pile
    // searches walk.
    pile->AddToArea(
        this, CPoint(corner.x + CPathSearch::GRID_SQUARE_SIZEX / 2, corner.y + CPathSearch::GRID_SQUARE_SIZEY / 2), 0,
        CGameObject::LIST_BACK);
    return pile->m_id;
}

namespace {

// The first container of the back list and its pending additions (each from its tail) that lies
// over the point: inside its outline, or for a pile without one inside its box; -1 when none.
int32_t ContainerOver(CGameArea* area, const CPoint& point) {
    // RenderList draws from head to tail, so the walk from the tail meets the container drawn
    // last, and so on top, first.
    for (CList<int32_t, int32_t>* list : {&area->m_lVertSortBack, &area->m_lVertSortBackAdd}) {
        for (POSITION pos = list->GetTailPosition(); pos != nullptr;) {
            CGameObject* object = nullptr;
            const int32_t id = list->GetPrev(pos);
            if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
                object->GetObjectType() != CGameObject::TYPE_CONTAINER)
                continue;
            if (object->IsOver(point)) return id;
            const CGameContainer* container = static_cast<const CGameContainer*>(object);
            // GetGroundPile gives its piles a box and sets no outline, so the box is what finds
            // them when IsOver says no. Other container types have to pass IsOver.
            const CRect& box = container->m_rBounding;
            if (container->m_containerType == CGameContainer::TYPE_PILE && point.x >= box.left &&
                point.x <= box.right && point.y >= box.top && point.y <= box.bottom)
                return id;
        }
    }
    return -1;
}

// Moves a pile's record by d (16-bit arithmetic, as the record holds its points).
void MoveRecord(SAreaFileWrapper& pile, const CPoint& point) {
    CAreaFileContainer& record = pile.m_record;
    // The difference is kept modulo 65536, so moves to the left or up work in unsigned fields.
    // From x 300 to x 100, dx is 65336; a box edge at 290 becomes 65626, which wraps to 90, that
    // is 290 - 200.
    const auto dx = static_cast<uint16_t>(point.x - record.m_posX);
    const auto dy = static_cast<uint16_t>(point.y - record.m_posY);
    record.m_trapLaunchX = static_cast<uint16_t>(record.m_trapLaunchX + dx);
    record.m_trapLaunchY = static_cast<uint16_t>(record.m_trapLaunchY + dy);
    // Elements 0 and 2 of the box are x values and take dx; 1 and 3 are y values and take dy. Box,
    // outline and launch point all shift together, so the pile keeps its shape around the new
    // position.
    record.m_box[0] = static_cast<uint16_t>(record.m_box[0] + dx);
    record.m_box[1] = static_cast<uint16_t>(record.m_box[1] + dy);
    record.m_box[2] = static_cast<uint16_t>(record.m_box[2] + dx);
    record.m_box[3] = static_cast<uint16_t>(record.m_box[3] + dy);
    for (CAreaPoint& vertex : pile.m_outline) {
        vertex.m_x = static_cast<uint16_t>(vertex.m_x + dx);
        vertex.m_y = static_cast<uint16_t>(vertex.m_y + dy);
    }
    record.m_posX = static_cast<uint16_t>(point.x);
    record.m_posY = static_cast<uint16_t>(point.y);
}

} // namespace

// Puts one recorded pile into this area, either by adding its items to the container named by
// receiving or by building a new container from the record. Returns the id of the container that
// now holds the items, or -1 when none could be made.
int32_t CGameArea::ReceiveGroundPile(SAreaFileWrapper& pile, int32_t receiving) {
    CGameObject* object = nullptr;
    if (receiving != -1 && CGameObjectArray::GetShare(receiving, &object) == CGameObjectArray::SUCCESS &&
        object != nullptr && object->GetObjectType() == CGameObject::TYPE_CONTAINER) {
        CGameContainer* target = static_cast<CGameContainer*>(object);
        // Each item record becomes a new item with the same charges, wear and flags. The record's
        // position, box and outline play no part on this path.
        for (const CCreatureFileItem& item : pile.m_items)
            target->PlaceItemInBlankSlot(new CItem(CResRef(item.m_itemId), item.m_usageCount1, item.m_usageCount2,
                                                   item.m_usageCount3, item.m_wear, item.m_flags));
        return receiving;
    }
    // The counts are taken from the vectors just before use, so the record agrees with the arrays
    // that the constructor reads.
    pile.m_record.m_outlineCount = static_cast<uint16_t>(pile.m_outline.size());
    pile.m_record.m_itemCount = static_cast<uint32_t>(pile.m_items.size());
    auto* made = new CGameContainer(this, &pile.m_record, pile.m_outline.data(), pile.m_record.m_outlineCount,
                                    pile.m_items.data(), pile.m_record.m_itemCount);
    // A constructor cannot return a failure, so an id still at -1 is the sign of one, and the
    // object is freed here.
    if (made->m_id == -1) {
        delete made;
        return -1;
    }
    return made->m_id;
}

// Second half of CopyGroundPilesTo for a destination that was not loaded at the time. It does
// nothing unless the held name is the name of this area.
void CGameArea::PlaceTransitionPiles() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr || game->m_transitionPilesArea.IsEmpty() ||
        game->m_transitionPilesArea != CString(m_resRef.GetResRefStr()))
        return;
    // Point and records are taken out before ClearTransitionPiles runs, because the loop below
    // still needs them.
    const CPoint point = game->m_transitionPilesPoint;
    std::vector<SAreaFileWrapper> piles;
    piles.swap(game->m_transitionPiles);
    game->ClearTransitionPiles();
    for (SAreaFileWrapper& pile : piles) {
        // Each record travels with its own item and outline vectors, so both indexes start at 0
        // whatever they were in the source area.
        pile.m_record.m_firstItem = 0;
        pile.m_record.m_outlineIndex = 0;
        // The point (0, 0) stands for "no point given": the piles then keep the coordinates they
        // had in the old area.
        if (point.x != 0 || point.y != 0) MoveRecord(pile, point);
        // The receiving container is looked up anew for each pile, at the position the record has
        // after any move.
        const int32_t id =
            ReceiveGroundPile(pile, ContainerOver(this, CPoint(pile.m_record.m_posX, pile.m_record.m_posY)));
        CGameObject* object = nullptr;
        // The other machines learn what the pile holds now.
        if (id != -1 && CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS && object != nullptr &&
            g_pKorvanQuorin != nullptr)
            g_pKorvanQuorin->m_cMessageHandler.AddMessage(
                new CMessageContainerItems(static_cast<CGameContainer*>(object), id, id), 0);
    }
}

// Copies the non-empty piles and leaves the originals where they are; DeleteGroundPiles is the
// separate step that clears them. True means the destination was loaded and has been served at
// once, false that the piles are held for later or that there is no game.
bool CGameArea::CopyGroundPilesTo(const CString& area, const CPoint& point) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return false;
    CGameArea* destination = !area.IsEmpty() ? game->GetArea(area) : nullptr;
    // Only one set of held piles exists, so a new copy drops an earlier set that was never placed,
    // even when this destination is loaded.
    game->ClearTransitionPiles();
    if (destination == nullptr) {
        CString name = area;
        name.MakeUpper();
        game->m_transitionPilesArea = name;
        game->m_transitionPilesPoint = point;
        SDL_Log("Ground piles held for area \"%s\" until it loads", static_cast<const char*>(name));
    }
    const bool ownPositions = point.x == 0 && point.y == 0;
    int32_t receiving = -1;
    bool first = true;
    for (CGameContainer* pile : Piles({&m_lVertSortBack})) {
        if (pile->GetNumTrueItems() == 0) continue;
        SAreaFileWrapper record{};
        record.m_record.m_lockpickString = static_cast<uint32_t>(-1);
        pile->Marshal(&record);
        // Held records keep their old coordinates; PlaceTransitionPiles moves them when the area
        // loads.
        if (destination == nullptr) {
            game->m_transitionPiles.push_back(record);
            continue;
        }
        record.m_record.m_firstItem = 0;
        record.m_record.m_outlineIndex = 0;
        if (!ownPositions) MoveRecord(record, point);
        // With a given point all piles end up in one container. Three piles sent to an empty (500,
        // 400): the first finds -1 and makes a container, whose id then receives the second and
        // the third. With own positions every pile looks for its own container.
        if (ownPositions || first) {
            receiving = ContainerOver(destination, CPoint(record.m_record.m_posX, record.m_record.m_posY));
        }
        first = false;
        const int32_t received = destination->ReceiveGroundPile(record, receiving);
        if (!ownPositions) receiving = received;
    }
    return destination != nullptr;
}

// Uses the same list and the same "has items" test as CopyGroundPilesTo, so it marks the piles
// that call copies. They are only flagged here, not freed, and empty piles are left alone.
void CGameArea::DeleteGroundPiles() {
    for (CGameContainer* pile : Piles({&m_lVertSortBack})) {
        if (pile->GetNumTrueItems() > 0) pile->m_bRemoveMe = 1;
    }
}
