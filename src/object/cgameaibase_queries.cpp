// What actions and triggers ask of a scriptable object besides its variables: spell names and
// numbers, reactions, the party's items and effects, and the objects its action targets.
#include <algorithm>
#include <cstdint>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "net/cmessageitem.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"
#include "rules/c2darray.h"
#include "rules/crulecells.h"

namespace {

// The first column of row (value - 1): a value of 0, a row outside the table or a table
// without columns reads the table's default.
int32_t ReactionModifier(const C2DArray& table, int32_t value) {
    // Rows count from zero while game values count from one, so a value of 10 reads row 9.
    return static_cast<int32_t>(table.GetAtLong(CPoint(0, value - 1)));
}

// Only SUCCESS yields a pointer; any other result becomes null, so callers need a single null test
// before they use the object.
CGameObject* Lookup(int32_t handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

float Product(const CAltObject& record) { return static_cast<float>(record.m_distance) * record.m_score; }

} // namespace

// The thousands digit picks the prefix and the last three digits are zero-padded after it: 2112
// gives "SPWI112" and 1005 gives "SPPR005". A number outside 1000 to 4999 keeps the default
// prefix, so 5 gives "MARW005".
void CGameAIBase::DecodeSpell(int number, CString& out) {
    const char* prefix = "MARW";
    if (number >= 1000 && number <= 1999) {
        prefix = "SPPR";
    } else if (number >= 2000 && number <= 2999) {
        prefix = "SPWI";
    } else if (number >= 3000 && number <= 3999) {
        prefix = "SPIN";
    } else if (number >= 4000 && number <= 4999) {
        prefix = "SPCL";
    }
    out.Format("%s%03d", prefix, number % 1000);
}

// Upper-cases the caller's own string before matching. The hundreds come from the level argument,
// not from the name, of which only the last two characters are read: "SPWI112" with level 1 gives
// 2000 + 100 + 12 = 2112.
int CGameAIBase::EncodeSpell(CString& name, int level) {
    name.MakeUpper();
    // This base also stands for every name that matches none of the kinds below, including one
    // without the "SP" start.
    int64_t base = 4000;
    if (name.Left(2) == "SP") {
        const CString kind = name.Mid(2, 2);
        if (kind == "PR") {
            base = 1000;
        } else if (kind == "WI") {
            base = 2000;
        } else if (kind == "IN") {
            base = 3000;
        }
    }
    const int64_t index = CRuleCell::Decimal(name.Right(2));
    // Worked out in 64 bits because a large level times 100 could overflow an int; the clamp then
    // brings the sum back into range.
    const int64_t number = base + static_cast<int64_t>(level) * 100 + index;
    return static_cast<int>(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX));
}

// Adds the charisma and reputation modifiers to the object's base reaction and keeps the sum from
// falling below 0. Without a creature or a game the base is returned as it is, unclamped.
int CGameAIBase::GetReaction(CGameSprite* creature) {
    CVanGame* game = Game();
    if (creature == nullptr || game == nullptr) return m_reactionBase;
    const CDerivedStats& stats = creature->GetActiveStats();
    int64_t reaction =
        ReactionModifier(game->m_ruleTables.m_reactionModCharisma, stats.GetAtOffset(CDerivedStats::OFFSET_CHR));
    reaction += m_reactionBase;
    // A creature whose allegiance is EA_PC is judged by the party's shared reputation, scaled down
    // by the multiplier; any other uses its own statistic.
    const int32_t reputation = creature->GetAIType()->m_enemyAlly == CAIObjectType::EA_PC
                                   ? game->m_nReputation / CVanGame::REPUTATION_MULTIPLIER
                                   : stats.GetAtOffset(CDerivedStats::OFFSET_REPUTATION);
    reaction += ReactionModifier(game->m_ruleTables.m_reactionModReputation, reputation);
    return static_cast<int>(std::clamp<int64_t>(reaction, 0, INT32_MAX));
}

int CGameAIBase::PartyHasItem(const CResRef& item) {
    CVanGame* game = Game();
    if (game == nullptr) return 0;
    const CString name = item.GetResRefStr();
    for (int slot = 0; slot < game->m_nCharacters && slot < CVanGame::MAX_PARTY; ++slot) {
        CGameObject* member = Lookup(game->m_characterPortraits[slot]);
        // A member that is gone ends the search.
        if (member == nullptr) return 0;
        if (member->GetObjectType() != TYPE_SPRITE) continue;
        const CGameSprite* creature = static_cast<CGameSprite*>(member);
        // A result of -1 means not found; bags are searched only when the member does not carry
        // the item directly.
        if (creature->FindItemPersonal(name, 0, 0, 0) != -1 || creature->FindItemBags(name, 0, 0) != -1) return 1;
    }
    return 0;
}

// Charges one party member only, the first in portrait order who has the item; an earlier member's
// bag therefore comes before a later member's own slot. Returns 1 once a bag was drained or the
// message posted, otherwise 0.
int CGameAIBase::SubtractPartyItemUse(const CResRef& item, int16_t uses, int16_t second) {
    CVanGame* game = Game();
    // Rejecting counts of zero or less here keeps the later cast to an unsigned type from turning
    // a negative count into a huge one.
    if (game == nullptr || !item.IsValid() || uses <= 0) return 0;
    const CString name = item.GetResRefStr();
    for (int slot = 0; slot < game->m_nCharacters && slot < CVanGame::MAX_PARTY; ++slot) {
        CGameObject* member = Lookup(game->m_characterPortraits[slot]);
        if (member == nullptr || member->GetObjectType() != TYPE_SPRITE) continue;
        const CGameSprite* creature = static_cast<CGameSprite*>(member);
        const int16_t itemSlot = creature->FindItemPersonal(name, 0, 0, 0);
        if (itemSlot == -1) {
            if (creature->DrainChargesFromBags(name, uses, second) != 0) return 1;
            continue;
        }
        Post(new CMessageUseItemCharges(itemSlot, static_cast<uint16_t>(uses), m_id, member->m_id));
        return 1;
    }
    return 0;
}

void CGameAIBase::ApplyEffectToParty(CGameEffect* effect) {
    CVanGame* game = Game();
    if (game == nullptr || effect == nullptr) return;
    const bool session = g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer();
    for (int slot = 0; slot < game->m_nCharacters && slot < CVanGame::MAX_PARTY; ++slot) {
        const int32_t id = game->m_characterPortraits[slot];
        // In a multiplayer session only members controlled by the local player receive the effect
        // from this machine.
        if (session) {
            CGameObject* member = Lookup(id);
            if (member == nullptr || member->m_remotePlayerID != g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer) continue;
        }
        // Each message gets its own copy, so the caller's effect is neither handed over nor shared
        // between members.
        Post(new CMessageAddEffect(effect->Copy(), CMessage::SEND, 0, m_id, id));
    }
}

CGameObject* CGameAIBase::GetTargetShare() { return GetTargetShare(m_curAction.m_object); }

CGameObject* CGameAIBase::GetTargetShare(const CAIObjectType& selector) {
    CGameObject* object = selector.GetShare(this, 0);
    // A creature that is not present cannot be targeted.
    if (object != nullptr && object->GetObjectType() == TYPE_SPRITE && static_cast<CGameSprite*>(object)->m_active == 0)
        object = nullptr;
    // Runs for a null result too, so a failed lookup is also passed on as the current target.
    UpdateTarget(object);
    return object;
}

CGameObject* CGameAIBase::GetTargetShareType(uint8_t type) { return GetTargetShareType(m_curAction.m_object, type); }

CGameObject* CGameAIBase::GetTargetShareType(const CAIObjectType& selector, uint8_t type) {
    CGameObject* object = GetTargetShare(selector);
    if (object != nullptr) {
        const uint8_t found = object->GetObjectType();
        // TYPE_NONE accepts any object, TYPE_AIBASE is tested as a bit mask on the next line, and
        // every other type must match exactly.
        const bool typeMatches = type == TYPE_NONE || type == TYPE_AIBASE || type == found;
        if (!typeMatches || (type == TYPE_AIBASE && (found & TYPE_AIBASE) == 0)) object = nullptr;
    }
    // GetTargetShare has already reported the unfiltered object; this second call replaces it with
    // null when the type was refused.
    UpdateTarget(object);
    return object;
}

// Orders filled records before unfilled ones, then larger products first. Products less than 1
// apart tie: 10 against 12 returns 1, so the 12 goes first, while 10 against 10.5 returns 0.
int compare_alt_objects(const void* a, const void* b) {
    const CAltObject& first = *static_cast<const CAltObject*>(a);
    const CAltObject& second = *static_cast<const CAltObject*>(b);
    if (first.m_bFilled != 0 && second.m_bFilled == 0) return -1;
    if (first.m_bFilled == 0 && second.m_bFilled != 0) return 1;
    const double difference = static_cast<double>(Product(second)) - static_cast<double>(Product(first));
    if (difference != difference) return 0; // a score that is not a number ranks with anything
    if (!(difference > -1.0 && difference < 1.0)) return difference > 0 ? 1 : -1;
    return 0;
}

// Insertion sort in place; a count of 0 or 1 changes nothing. Filled records with products 5, 9,
// 9.5 end as 9, 9.5, 5: the 9 passes the 5, then 9.5 passes the 5 but stops behind the 9, which it
// ties.
void SortAltObjects(CAltObject* records, int count) {
    for (int i = 1; i < count; ++i) {
        // Copied out first, because the shifting below overwrites this position.
        const CAltObject record = records[i];
        int at = i;
        // Only a strictly earlier record moves ahead: equal ones keep their order.
        while (at > 0 && compare_alt_objects(&record, &records[at - 1]) < 0) {
            records[at] = records[at - 1];
            --at;
        }
        records[at] = record;
    }
}
