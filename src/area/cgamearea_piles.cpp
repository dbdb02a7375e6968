// The ground piles of an area as scripts carry them to another area and clear them away.
#include <SDL.h>

#include <vector>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cpathsearch.h"
#include "creature/citem.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

CPoint Cell(const CPoint& point) {
    return CPoint(point.x / CPathSearch::GRID_SQUARE_SIZEX, point.y / CPathSearch::GRID_SQUARE_SIZEY);
}

// The ground piles of the list (its additions included) in list order.
std::vector<CGameContainer*> Piles(std::initializer_list<CList<int32_t, int32_t>*> lists) {
    std::vector<CGameContainer*> piles;
    for (CList<int32_t, int32_t>* list : lists) {
        POSITION pos = list->GetHeadPosition();
        while (pos != nullptr) {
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

int32_t CGameArea::GetGroundPile(const CPoint& point) {
    const CPoint cell = Cell(point);
    for (CGameContainer* pile : Piles({&m_lVertSortBack, &m_lVertSortBackAdd})) {
        if (Cell(pile->m_pos) == cell) return pile->m_id;
    }
    // In this one area items dropped near a container go into it: the nearest container in sight
    // within GROUND_PILE_NEAR_RANGE pixels.
    if (m_resRef == GROUND_PILE_NEAR_AREA) {
        const int32_t near = GetNearestPile(point, GROUND_PILE_NEAR_RANGE, CGameObject::DEFAULT_TERRAIN_TABLE, 1, 1, 0);
        if (near != -1) return near;
    }
    CGameContainer* pile = new CGameContainer();
    pile->m_containerType = CGameContainer::TYPE_PILE;
    const CPoint corner(cell.x * CPathSearch::GRID_SQUARE_SIZEX, cell.y * CPathSearch::GRID_SQUARE_SIZEY);
    pile->m_rBounding = CRect(corner.x, corner.y, corner.x + CPathSearch::GRID_SQUARE_SIZEX - 1,
                              corner.y + CPathSearch::GRID_SQUARE_SIZEY - 1);
    if (CGameObjectArray::Add(&pile->m_id, pile, 0) != CGameObjectArray::SUCCESS) {
        delete pile;
        return -1;
    }
    pile->AddToArea(
        this, CPoint(corner.x + CPathSearch::GRID_SQUARE_SIZEX / 2, corner.y + CPathSearch::GRID_SQUARE_SIZEY / 2), 0,
        CGameObject::LIST_BACK);
    return pile->m_id;
}

bool CGameArea::CopyGroundPilesTo(const CString& area, const CPoint& point) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    CGameArea* destination = game != nullptr && !area.IsEmpty() ? game->GetArea(area) : nullptr;
    if (destination == nullptr) {
        SDL_Log("Ground piles not copied: no loaded area is named \"%s\"", static_cast<const char*>(area));
        return false;
    }
    const bool ownPositions = point.x == 0 && point.y == 0;
    int32_t receiving = -1;
    for (CGameContainer* pile : Piles({&m_lVertSortBack})) {
        if (pile->GetNumTrueItems() == 0) continue;
        if (ownPositions || receiving == -1) receiving = destination->GetGroundPile(ownPositions ? pile->m_pos : point);
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(receiving, &object) != CGameObjectArray::SUCCESS || object == nullptr) continue;
        CGameContainer* target = static_cast<CGameContainer*>(object);
        POSITION pos = pile->m_lstItems.GetHeadPosition();
        while (pos != nullptr) {
            if (const CItem* item = pile->m_lstItems.GetNext(pos)) target->PlaceItemInBlankSlot(new CItem(*item));
        }
    }
    return true;
}

void CGameArea::DeleteGroundPiles() {
    for (CGameContainer* pile : Piles({&m_lVertSortBack})) {
        if (pile->GetNumTrueItems() > 0) pile->m_bRemoveMe = 1;
    }
}
