// Turning the group leader's readied ability into an order once its targets are picked.
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "script/caiaction.h"

namespace {

// The leader takes the order as readying a spell prepares it: its queue cleared, the order at
// its head, reconsidering its current action.
void GiveOrder(CGameSprite* leader, const CAIAction& order) {
    leader->ClearActions(0);
    leader->m_groupTriggerId = -1;
    leader->m_nUserOverride = CGameSprite::USER_OVERRIDE_COUNT;
    leader->AddAction(order);
    leader->m_bNewResponsePending = 1;
}

// The spell of the readied ability, in an action's text.
CString SpellName(const CGameSprite* leader) { return leader->m_currentUseButton.m_abilityId.m_res.GetResRefStr(); }

// Adds one pick to the list, or repeats the last for every pick still owed (finish); whether
// all targets are in.
template <class T, class A> bool Pick(CList<T, A>& picked, int32_t& stillToPick, bool finish, const T& target) {
    if (finish) {
        const T last = picked.GetTail();
        for (int32_t i = 0; i < stillToPick; ++i)
            picked.AddTail(last);
        return true;
    }
    picked.AddTail(target);
    --stillToPick;
    return stillToPick <= 0;
}

} // namespace

int CVanGame::UseMagicOnObject(int targetId) {
    if (m_group.GetCount() <= 0) return 0;
    const bool finish = targetId == -1;
    if (finish && m_targetIds.IsEmpty()) return 1;
    if (!Pick(m_targetIds, m_iconIndex, finish, targetId)) return 0;
    CAIObjectType target;
    target.m_instance = m_targetIds.GetTail();
    CGameSprite* leader = CGameSprite::FindByHandle(m_group.GetGroupLeader());
    if (leader == nullptr) return 1;
    m_lastClickTarget = -1;
    m_lastClickPoint = CPoint(-1, -1);
    const CAbilityId& readied = leader->m_currentUseButton.m_abilityId;
    const auto movePicks = [&] {
        leader->m_extraSpellTargets.clear();
        while (!m_targetIds.IsEmpty())
            leader->m_extraSpellTargets.push_back(m_targetIds.RemoveHead());
    };
    CAIAction order;
    switch (readied.m_type) {
    case 2:
        order = CAIAction(CAIAction::USEITEM, target, readied.m_slot, readied.m_ability, 0);
        movePicks();
        break;
    case 3:
        leader->m_nInternalListIndex = -1;
        order = CAIAction(CAIAction::SPELLNODEC, target, 0, 0, 0);
        order.m_string1 = SpellName(leader);
        m_targetIds.RemoveAll();
        break;
    case 4:
        order = CAIAction(CAIAction::FORCESPELL, target, 0, 0, 0);
        order.m_string1 = SpellName(leader);
        m_targetIds.RemoveAll();
        break;
    case 5: {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(target.m_instance, &object) == CGameObjectArray::SUCCESS)
            leader->FireSpell(readied.m_res, object, 0, 0xFFFFFFFFu, nullptr, 0, 0);
        return 1;
    }
    default:
        order = CAIAction(CAIAction::SPELL, target, 0, 0, 0);
        order.m_string1 = SpellName(leader);
        movePicks();
        break;
    }
    GiveOrder(leader, order);
    return 1;
}

int CVanGame::UseMagicOnGround(CPoint point) {
    if (m_group.GetCount() <= 0) return 0;
    const bool finish = point == CPoint(-1, -1);
    if (finish && m_targetPoints.IsEmpty()) return 1;
    if (!Pick(m_targetPoints, m_iconIndex, finish, point)) return 0;
    const CPoint last = m_targetPoints.GetTail();
    CGameSprite* leader = CGameSprite::FindByHandle(m_group.GetGroupLeader());
    if (leader == nullptr) return 1;
    m_lastClickTarget = -1;
    m_lastClickPoint = CPoint(-1, -1);
    const CAbilityId& readied = leader->m_currentUseButton.m_abilityId;
    const auto movePicks = [&] {
        leader->m_extraSpellPoints.clear();
        while (!m_targetPoints.IsEmpty())
            leader->m_extraSpellPoints.push_back(m_targetPoints.RemoveHead());
    };
    CAIAction order;
    switch (readied.m_type) {
    case 2:
        order = CAIAction(CAIAction::USEITEMPOINT, last, readied.m_slot, readied.m_ability);
        movePicks();
        break;
    case 3:
        leader->m_nInternalListIndex = -1;
        order = CAIAction(CAIAction::SPELLPOINTNODEC, last, 0, 0);
        order.m_string1 = SpellName(leader);
        m_targetPoints.RemoveAll();
        break;
    case 4:
        order = CAIAction(CAIAction::FORCESPELLPOINT, last, 0, 0);
        order.m_string1 = SpellName(leader);
        m_targetPoints.RemoveAll();
        break;
    case 5:
        leader->FireSpellPoint(readied.m_res, last, 0, 0xFFFFFFFFu, nullptr, 0, 0);
        return 1;
    default:
        order = CAIAction(CAIAction::SPELLPOINT, last, 0, 0);
        order.m_string1 = SpellName(leader);
        movePicks();
        break;
    }
    GiveOrder(leader, order);
    return 1;
}
