// The gold actions: the party's purse changes through party-gold messages on every machine; a
// creature's own gold lives in its base statistics and its statistics in force, a container's in
// gold items.
#include "object/cgameaibase.h"

#include <algorithm>

#include "app/ckorvanquorin.h"
#include "area/cgamecontainer.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageitem.h"

namespace {

// Adds a (possibly negative) amount to a creature's gold in both places it is kept; the sums wrap
// like the 32-bit fields they are.
void AddCreatureGold(CGameSprite& creature, uint32_t amount) {
    // Unsigned wrapping makes subtraction work through addition: with 100 gold and an amount of 0u
    // - 30, the sum comes out as 70.
    creature.m_baseStats.m_gold += amount;
    CDerivedStats& stats = creature.GetActiveStats();
    const uint32_t gold = static_cast<uint32_t>(stats.GetAtOffset(CDerivedStats::OFFSET_GOLD));
    stats.SetAtOffset(CDerivedStats::OFFSET_GOLD, static_cast<int32_t>(gold + amount));
}

// Without a game nobody counts as a member, so a true result also tells the caller that the game
// exists.
bool IsPartyMember(const CVanGame* game, const CGameObject& object) {
    return game != nullptr && game->GetCharacterPortraitNum(object.m_id) != -1;
}

} // namespace

int32_t CGameAIBase::GoldVariableValue() {
    CString name = m_curAction.m_string1;
    CString scope = m_curAction.m_string2;
    name.MakeUpper();
    scope.MakeUpper();
    return VariableValue(scope, name);
}

// Moves gold from the purse to the acting creature, never more than the purse holds: asked for 800
// with 500 in it, the creature gains 500 and the message carries -500. With no game the purse
// counts as 0. An object that is not a creature gains nothing, yet the purse is still charged.
int16_t CGameAIBase::TakePartyGold() {
    const CVanGame* game = Game();
    const uint32_t purse = game != nullptr ? game->m_nPartyGold : 0;
    // The comparison is unsigned, so a negative m_int1 becomes a huge request and takes the whole
    // purse.
    const uint32_t amount = std::min(static_cast<uint32_t>(m_curAction.m_int1), purse);
    if (GetObjectType() == TYPE_SPRITE) AddCreatureGold(static_cast<CGameSprite&>(*this), amount);
    Post(new CMessagePartyGold(static_cast<int32_t>(0u - amount), 1, 1, m_id, m_id));
    return ACTION_DONE;
}

// Without force a creature pays from its own gold and can give only what it carries: asked for 100
// while holding 40, it gives 40 and is left with none. With force, or when the giver is not a
// creature, the party receives the full amount and nobody is charged.
int16_t CGameAIBase::GiveGoldToParty(uint32_t amount, bool force) {
    if (!force && GetObjectType() == TYPE_SPRITE) {
        CGameSprite& creature = static_cast<CGameSprite&>(*this);
        const uint32_t carried =
            static_cast<uint32_t>(creature.GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_GOLD));
        amount = std::min(amount, carried);
        AddCreatureGold(creature, 0u - amount);
    }
    Post(new CMessagePartyGold(static_cast<int32_t>(amount), 1, 1, m_id, m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::GivePartyGold() {
    return GiveGoldToParty(static_cast<uint32_t>(m_curAction.m_int1),
                           m_curAction.m_actionId == CAIAction::GIVEGOLDFORCE);
}

int16_t CGameAIBase::GivePartyGoldGlobal() {
    return GiveGoldToParty(static_cast<uint32_t>(GoldVariableValue()), false);
}

// The gold comes from the variable's value alone; the acting object's own gold is not reduced.
int16_t CGameAIBase::GiveObjectGoldGlobal(CGameObject* target) {
    if (target == nullptr) return ACTION_ERROR;
    const int32_t amount = GoldVariableValue();
    switch (target->GetObjectType()) {
    case TYPE_CONTAINER:
        static_cast<CGameContainer*>(target)->PlaceAllGold(static_cast<uint32_t>(amount));
        break;
    case TYPE_SPRITE:
        if (IsPartyMember(Game(), *target))
            Post(new CMessagePartyGold(amount, 1, 1, m_id, m_id));
        else
            static_cast<CGameSprite*>(target)->m_baseStats.m_gold += static_cast<uint32_t>(amount);
        break;
    default:
        return ACTION_ERROR;
    }
    return ACTION_DONE;
}

// Empties the target's gold and records the amount in the named variable. The acting object is not
// credited, so the variable is what carries the sum onward. A null or unsupported target returns
// before the variable is touched.
int16_t CGameAIBase::TakeObjectGoldGlobal(CGameObject* target) {
    if (target == nullptr) return ACTION_ERROR;
    uint32_t amount = 0;
    switch (target->GetObjectType()) {
    case TYPE_CONTAINER:
        amount = static_cast<CGameContainer*>(target)->TakeAllGold();
        break;
    case TYPE_SPRITE:
        if (IsPartyMember(Game(), *target)) {
            // Not null here, since IsPartyMember has just returned true for it.
            CVanGame* game = Game();
            // Read before the purse is emptied, because the same figure is stored in the variable
            // below: a purse of 250 is changed by -250 and 250 is recorded.
            amount = game->m_nPartyGold;
            game->AddPartyGold(static_cast<int32_t>(0u - amount));
        } else {
            CGameSprite* creature = static_cast<CGameSprite*>(target);
            amount = creature->m_baseStats.m_gold;
            creature->m_baseStats.m_gold = 0;
        }
        break;
    default:
        return ACTION_ERROR;
    }
    CString name = m_curAction.m_string1;
    CString scope = m_curAction.m_string2;
    name.MakeUpper();
    scope.MakeUpper();
    StoreVariable(scope, name, static_cast<int32_t>(amount));
    return ACTION_DONE;
}
