/*
 * Builds a sprite from a creature file and offers separate steps that set its allegiance, choose
 * its area list and find it a place. The functions keep no state between calls, so the caller
 * chooses which steps to run. Positions pass through two units: OpenCell answers in search-map
 * cells, and CellCorner turns a cell back into area pixels.
 */
#include "effect/cgameeffect_newcreature.h"

#include <SDL.h>

#include "animation/objanimation.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "core/QuDimm.h"
#include "creature/ccreaturefile.h"
#include "creature/objcreature.h"
#include "object/cgameobjectarray.h"

bool CGameEffectNewCreature::Exists(const CResRef& name) {
    const CString text = name.GetResRefStr();
    return !text.IsEmpty() && dimmIsSafeResourceName(text) && dimmResourceExists(text, RESOURCE_TYPE_CREATURE);
}

CGameSprite* CGameEffectNewCreature::Make(const CResRef& name) {
    const CString text = name.GetResRefStr();
    if (!Exists(name)) {
        SDL_Log("No creature made: no creature file \"%s\"", static_cast<const char*>(text));
        return nullptr;
    }
    CCreatureFile file(name);
    const auto* data = static_cast<const uint8_t*>(file.GetData());
    const int size = data != nullptr ? static_cast<int>(file.GetDataSize()) : 0;
    if (data == nullptr || size <= 0) {
        SDL_Log("No creature made: the creature file \"%s\" is empty", static_cast<const char*>(text));
        return nullptr;
    }
    auto* creature = new CGameSprite(data, size, 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(-1, -1), 0, 1);
    CGameObject* found = nullptr;
    // An id of -1 skips the table look-up. A sprite that fails either test is deleted here, so the
    // caller never receives one that its handle cannot find.
    if (creature->m_id == -1 || CGameObjectArray::GetDeny(creature->m_id, &found) != CGameObjectArray::SUCCESS) {
        SDL_Log("No creature made of \"%s\": it has no handle", static_cast<const char*>(text));
        delete creature;
        return nullptr;
    }
    creature->SetResRef(name);
    return creature;
}

void CGameEffectNewCreature::SetAllegiance(CGameSprite* creature, uint8_t allegiance) {
    CAIObjectType reset;
    reset.Set(creature->m_liveTypeAI);
    reset.m_enemyAlly = allegiance;
    creature->m_startTypeAI.Set(reset);
    CAIObjectType active;
    // Copied from the current type rather than from reset, so fields in which the two differ
    // survive the change of allegiance.
    active.Set(*creature->GetAIType());
    active.m_enemyAlly = allegiance;
    creature->SetAIType(active, 0, 0);
    creature->m_liveTypeAI.m_enemyAlly = allegiance;
}

uint8_t CGameEffectNewCreature::ListType(CGameSprite* creature) {
    // The dead bit is read from the base statistics; a dead creature whose animation cannot lie
    // down falls through to the animation's own list.
    const bool lies = (creature->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0 &&
                      creature->m_animation != nullptr && creature->m_animation->CanLieDown();
    if (lies) return CGameObject::LIST_BACK;
    return creature->m_animation != nullptr ? creature->m_animation->GetListType() : CGameObject::LIST_FRONT;
}

CPoint CGameEffectNewCreature::OpenCell(CGameSprite* finder, const CPoint& point) {
    const CPoint cell(point.x / CPathSearch::GRID_SQUARE_SIZEX, point.y / CPathSearch::GRID_SQUARE_SIZEY);
    // Without an area there is no map to search, so this cell is returned untested and may be
    // blocked.
    if (finder->m_pArea == nullptr) return cell;
    return finder->m_pArea->m_searchBitmap.GetNearestOpenSquare(cell, finder->GetTerrainTable(),
                                                                finder->GetPersonalSpace(), -1);
}

CPoint CGameEffectNewCreature::CellCorner(const CPoint& cell) {
    // The remainder lost in OpenCell's division stays lost: a point 5 pixels into column 3 comes
    // back as 3 cell widths, the column's edge.
    return CPoint(cell.x * CPathSearch::GRID_SQUARE_SIZEX, cell.y * CPathSearch::GRID_SQUARE_SIZEY);
}
