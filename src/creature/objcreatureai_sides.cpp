// Taking sides and drawing others into a fight: the group attack, the call for help, and
// turning hostile or allied.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageai.h"

namespace {

// A charm is held by an effect in either list; changing sides ends every one of them.
void RemoveCharms(CGameSprite& creature) {
    creature.m_timedEffects.RemoveAllOfType(CGameSprite::EFFECT_CHARM);
    creature.m_equippedEffects.RemoveAllOfType(CGameSprite::EFFECT_CHARM);
}

void SetAllegiance(CGameSprite& creature, uint8_t enemyAlly) {
    creature.m_typeAI.m_enemyAlly = enemyAlly;
    creature.m_liveTypeAI.m_enemyAlly = enemyAlly;
    creature.m_startTypeAI.m_enemyAlly = enemyAlly;
    // Only the machine that controls the creature tells the others; they change it by message.
    if (creature.ControlledHere()) creature.m_bSpriteUpdateOwed = 1;
}

} // namespace

int16_t CGameSprite::GroupAttack(CGameSprite* target) {
    if (target == nullptr || !target->FullyActive()) return ACTION_DONE;
    if (m_bNewResponsePending != 0) return ACTION_INTERRUPTABLE;

    // The group attack names anyone of its target's description from now on, so each round
    // picks the next one once the last is gone.
    CAIObjectType selector;
    selector.Set(m_curAction.m_object);
    selector.m_name = "";
    selector.m_instance = -1;
    m_curAction.m_object.Set(selector);

    AddAction(m_curAction);
    CAIAction attack;
    attack.m_actionId = CAIAction::ATTACK;
    attack.m_object.Set(selector);
    AddAction(attack);
    return ACTION_DONE;
}

int16_t CGameSprite::Help() {
    if (m_pArea == nullptr) return ACTION_DONE;
    CList<int32_t, int32_t> hearing(10);
    m_pArea->GetAllInRange(m_pos, CAIObjectType::ANYONE, GetHelpRange(), GetTerrainTable(), hearing, 0, 0);
    const CAITrigger trigger(CAITrigger::HELP, m_typeAI, 0);
    POSITION pos = hearing.GetHeadPosition();
    while (pos != nullptr)
        Post(new CMessageSetTrigger(trigger, m_id, hearing.GetNext(pos)));
    return ACTION_DONE;
}

int16_t CGameSprite::Enemy() {
    SetAllegiance(*this, CAIObjectType::EA_ENEMY);
    RemoveCharms(*this);
    if (CVanGame* game = Game()) {
        game->RemoveCharacterFromAllies(m_id);
        game->RemoveCharacterFromFamiliars(m_id);
    }
    if (m_pArea == nullptr) return ACTION_DONE;

    // The footprint is lifted as it was entered (under the old side; the counts must pair),
    // the nearest open cell is looked for without it, and it goes back under the new side.
    const CPoint cell(m_pos.x / CPathSearch::GRID_SQUARE_SIZEX, m_pos.y / CPathSearch::GRID_SQUARE_SIZEY);
    RemoveObjectSearch();
    const CPoint open =
        m_pArea->m_searchBitmap.GetNearestOpenSquare(cell, GetTerrainTable(), GetPersonalSpace(), m_nDirection);
    AddObjectSearch(1);
    if (open.x != cell.x || open.y != cell.y)
        JumpToPoint(CPoint(open.x * CPathSearch::GRID_SQUARE_SIZEX, open.y * CPathSearch::GRID_SQUARE_SIZEY), 1, 0, 0,
                    0);
    return ACTION_DONE;
}

int16_t CGameSprite::Ally() {
    CVanGame* game = Game();
    if (game != nullptr && (game->m_allies.Find(m_id) != nullptr || game->m_lstFamiliars.Find(m_id) != nullptr ||
                            game->GetCharacterPortraitNum(m_id) != -1))
        return ACTION_DONE;
    SetAllegiance(*this, CAIObjectType::EA_ALLY);
    RemoveCharms(*this);
    if (game != nullptr) game->AddCharacterToAllies(m_id);
    return ACTION_DONE;
}
