// Turning the group leader's readied ability into an order once its targets are picked.
#include "game/vangame.h"

#include <vector>

#include "creature/cspell.h"
#include "creature/objcreature.h"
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

// Aiming at objects: the picks are object handles.
struct AtObject {
    using Target = int32_t;
    static constexpr int16_t USE_ITEM = CAIAction::USEITEM, SPELL_NO_DEC = CAIAction::SPELLNODEC,
                             FORCE_SPELL = CAIAction::FORCESPELL, SPELL = CAIAction::SPELL;
    static constexpr Target NONE = -1;
    static CList<int32_t, int32_t>& Picked(CVanGame& game) { return game.m_targetIds; }
    static std::vector<int32_t>& Extras(CGameSprite* leader) { return leader->m_extraSpellTargets; }
    static CAIAction Order(int16_t id, Target target, int32_t int1, int32_t int2) {
        CAIObjectType object;
        object.m_instance = target;
        return CAIAction(id, object, int1, int2, 0);
    }
    static void Fire(CGameSprite* leader, const CResRef& spell, Target target) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(target, &object) == CGameObjectArray::SUCCESS)
            leader->FireSpell(spell, object, 0, 0xFFFFFFFFu, nullptr, 0, 0);
    }
};

// Aiming at the ground: the picks are points.
struct AtPoint {
    using Target = CPoint;
    static constexpr int16_t USE_ITEM = CAIAction::USEITEMPOINT, SPELL_NO_DEC = CAIAction::SPELLPOINTNODEC,
                             FORCE_SPELL = CAIAction::FORCESPELLPOINT, SPELL = CAIAction::SPELLPOINT;
    static inline const Target NONE = CPoint(-1, -1);
    static CList<CPoint, const CPoint&>& Picked(CVanGame& game) { return game.m_targetPoints; }
    static std::vector<CPoint>& Extras(CGameSprite* leader) { return leader->m_extraSpellPoints; }
    static CAIAction Order(int16_t id, Target target, int32_t int1, int32_t int2) {
        return CAIAction(id, target, int1, int2);
    }
    static void Fire(CGameSprite* leader, const CResRef& spell, Target target) {
        leader->FireSpellPoint(spell, target, 0, 0xFFFFFFFFu, nullptr, 0, 0);
    }
};

// One pick for the group leader's readied ability; see UseMagicOnObject.
template <class Kind> int UseMagic(CVanGame& game, typename Kind::Target target) {
    if (game.m_group.GetCount() <= 0) return 0;
    auto& picked = Kind::Picked(game);
    const bool finish = target == Kind::NONE;
    if (finish && picked.IsEmpty()) return 1;
    if (!Pick(picked, game.m_iconIndex, finish, target)) return 0;
    const typename Kind::Target last = picked.GetTail();
    CGameSprite* leader = CGameSprite::FindByHandle(game.m_group.GetGroupLeader());
    if (leader == nullptr) return 1;
    game.m_lastClickTarget = -1;
    game.m_lastClickPoint = CPoint(-1, -1);
    const CAbilityId& readied = leader->m_currentUseButton.m_abilityId;
    // Item abilities and ordinary spells keep the further picks for the leader; the others
    // aim at the last pick only.
    const auto movePicks = [&] {
        auto& extras = Kind::Extras(leader);
        extras.clear();
        while (!picked.IsEmpty())
            extras.push_back(picked.RemoveHead());
    };
    CAIAction order;
    switch (readied.m_type) {
    case 2:
        order = Kind::Order(Kind::USE_ITEM, last, readied.m_slot, readied.m_ability);
        movePicks();
        break;
    case 3:
        leader->m_nInternalListIndex = -1;
        order = Kind::Order(Kind::SPELL_NO_DEC, last, 0, 0);
        order.m_string1 = SpellName(leader);
        picked.RemoveAll();
        break;
    case 4:
        order = Kind::Order(Kind::FORCE_SPELL, last, 0, 0);
        order.m_string1 = SpellName(leader);
        picked.RemoveAll();
        break;
    case 5: {
        Kind::Fire(leader, readied.m_res, last);
        // The memorised copy is spent as if it had been cast.
        CSpell spell(readied.m_res);
        leader->SetMemorizedFlag(&spell, 0);
        return 1;
    }
    default:
        order = Kind::Order(Kind::SPELL, last, 0, 0);
        order.m_string1 = SpellName(leader);
        movePicks();
        break;
    }
    GiveOrder(leader, order);
    return 1;
}

} // namespace

int CVanGame::UseMagicOnObject(int targetId) { return UseMagic<AtObject>(*this, targetId); }

int CVanGame::UseMagicOnGround(CPoint point) { return UseMagic<AtPoint>(*this, point); }
