// The item use actions: an ability of an item in one of the creature's slots used at an object
// or a point, tick by tick: the item found, a drained or forbidden one refused, the walk into
// reach, the turn, the use round, then the projectile with the ability's effects, the extra
// targets, the item's use sequence and one charge used up.
#include <SDL_log.h>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"

namespace {

// Runs an item use as an action that is called again on each tick until it returns ACTION_DONE or
// ACTION_ERROR. UseItem (at an object) and UseItemPoint (at a spot) each find the item through
// TakeItemInHand, refuse a drained one, walk into reach, turn, wait out the use round and then
// call UseItemRelease. Progress between ticks lives in members: the item in hand with its slot and
// ability, m_bInReach, m_nCastingCounter, m_bCastingStarted and m_actionTickCount. UseItemRelease
// relies on the item in hand being set, and it alone fires the projectile and takes the charge.
constexpr uint8_t ABILITY_TARGET_PARTY = 3;
// Either of the two bits is enough, as the mask is tested against zero.
constexpr uint32_t ABILITY_FLAG_BREAKS_INVISIBILITY = 0x200 | 0x400;
constexpr uint32_t ABILITY_FLAG_STOPPED_BY_INVISIBILITY = 0x04000000;
constexpr uint32_t EFFECT_FLAG_IDENTIFIED = 0x80000000u;
constexpr int32_t TARGET_PROJECTILE = 2;
constexpr int32_t TARGET_TARGET_GROUP = 7;
constexpr uint16_t UNLIMITED = 0xFFFF;
constexpr uint16_t PROJECTILE_INERT = 1;

// Gives null for a null object as well as for one that is not a creature, so callers can use the
// result as their "is it a creature" test.
CGameSprite* AsCreature(CGameObject* object) {
    return object != nullptr && object->GetObjectType() == CGameObject::TYPE_SPRITE ? static_cast<CGameSprite*>(object)
                                                                                    : nullptr;
}

// A footprint's share of the reach beyond its centre cell.
int32_t Footprint(uint8_t personalSpace) { return (static_cast<int32_t>(personalSpace) - 1) >> 1; }

} // namespace

// Finds the action's item by name when m_string1 is set, otherwise by the slot number in m_int1.
// The item in hand is written only once an item has been found, but before its ability is checked.
// A false result can therefore leave the members already changed, which UseItem allows for by
// keeping copies.
bool CGameSprite::LookUpItemInHand(bool checkSecondName) {
    const CAIAction& action = m_curAction;
    CItem* item = nullptr;
    int16_t slot = -1;
    if (!action.m_string1.IsEmpty()) {
        // The name is checked before it becomes a CResRef, and a refused one ends the lookup with
        // a log entry.
        if (!dimmIsSafeResourceName(action.m_string1)) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Action %d refused the item name \"%s\"", action.m_actionId,
                         static_cast<const char*>(action.m_string1));
            return false;
        }
        const CResRef wanted(action.m_string1);
        // The loop stops at the first match, so of two equal items the one in the lower slot is
        // used.
        for (int16_t each = 0; each < CGameSpriteEquipment::SLOTS && item == nullptr; ++each) {
            CItem* candidate = m_equipment.m_items[each];
            if (candidate != nullptr && candidate->GetResRef() == wanted) {
                item = candidate;
                slot = each;
            }
        }
        if (item == nullptr) return false;
    } else {
        // Any number outside the slots names no item.
        if (action.m_int1 < 0 || action.m_int1 >= CGameSpriteEquipment::SLOTS) return false;
        slot = static_cast<int16_t>(action.m_int1);
        item = m_equipment.m_items[slot];
        if (item == nullptr) return false;
        // For an action that names a slot, m_string2 can say which item is expected there. If
        // another item has since taken the slot, the lookup fails instead of using the wrong one.
        if (checkSecondName && !action.m_string2.IsEmpty() && item->GetResRef() != CResRef(action.m_string2))
            return false;
    }
    m_pItemInHand = item;
    m_nItemInHandSlot = slot;
    m_nItemInHandAbility = static_cast<int16_t>(action.m_int2);
    return item->GetAbility(m_nItemInHandAbility) != nullptr;
}

// Describes the item by the slot and ability in hand, so a successful lookup has to come first.
void CGameSprite::RefreshQuickItem() {
    CAbilityId id;
    id.m_type = CAbilityId::TYPE_ITEM;
    id.m_slot = m_nItemInHandSlot;
    id.m_ability = m_nItemInHandAbility;
    CheckQuickLists(id, -1, 0, 0);
    UpdateToolbar(0xFF);
}

// Wraps the lookup for use on each tick: the first tick searches, and later ticks keep the item
// already found.
bool CGameSprite::TakeItemInHand(bool checkSecondName) {
    // A slot outside the equipment names nothing, on every tick.
    if (m_curAction.m_string1.IsEmpty() &&
        (m_curAction.m_int1 < 0 || m_curAction.m_int1 >= CGameSpriteEquipment::SLOTS))
        return false;
    // Forgets the item of the previous action, which would otherwise be taken for this one's.
    if (m_actionTickCount == 0) m_pItemInHand = nullptr;
    if (m_pItemInHand == nullptr) return LookUpItemInHand(checkSecondName);
    // The callers set the ability index to 0 at the start of each tick, so it has to be read from
    // the action again even when the item is kept.
    m_nItemInHandAbility = static_cast<int16_t>(m_curAction.m_int2);
    return m_pItemInHand->GetAbility(m_nItemInHandAbility) != nullptr;
}

// One tick of using an item on an object. Refusals come first and return ACTION_ERROR, approach
// and waiting mostly return ACTION_INTERRUPTABLE, a turn returns ACTION_NORMAL, and the last tick
// returns what UseItemRelease gives. The checks are repeated on each tick, so a target that stops
// being active midway ends the action.
int16_t CGameSprite::UseItem(CGameAIBase* target) {
    // 1. to 3.
    m_nItemInHandAbility = 0;
    if (target == nullptr) return ACTION_ERROR;
    CGameSprite* creature = AsCreature(target);
    if (creature != nullptr && !creature->FullyActive()) return ACTION_ERROR;
    if (!TakeItemInHand(true)) return ACTION_ERROR;
    CItem* item = m_pItemInHand;
    const CItemAbilityFields fields = CItemAbilityFields::Of(*item->GetAbility(m_nItemInHandAbility));

    // 4.
    if (creature != nullptr && creature != this && (fields.m_flags & ABILITY_FLAG_STOPPED_BY_INVISIBILITY) != 0 &&
        !GetCanSeeInvisible() && RefuseUnseenTarget(*creature))
        return ACTION_ERROR;
    // 5.
    uint32_t reason = 0xFFFFFFFF;
    CGameEffect* immunity = nullptr;
    // OnList can hand back an effect through its last argument. It is not needed here and is
    // deleted, and deleting null does nothing.
    if (GetActiveStats().m_cImmunitiesItemTypeEquip.OnList(item->GetItemType(), reason, immunity)) {
        delete immunity;
        Post(new CMessageDisplayTextRef(static_cast<int32_t>(GetNameRef()),
                                        static_cast<int32_t>(TEXT_ITEM_TYPE_FORBIDDEN), GetNameColor(),
                                        FEEDBACK_TEXT_COLOR, -1, 0, 0, 1, m_id, m_id));
        return ACTION_ERROR;
    }
    // 6.
    if (fields.m_depletion == CItemAbilityFields::DEPLETION_UNUSABLE &&
        item->GetUsageCount(m_nItemInHandAbility) == 0 && fields.m_charges != 0) {
        // Reached when the ability is of the kind that becomes unusable, has charges by design and
        // has none left. The player is told, a trigger carrying the item's name is posted, and the
        // quick slot is redrawn before the action ends.
        FeedBack(FEEDBACK_ITEM_DRAINED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        CAITrigger unusable(CAITrigger::UNUSABLE, 0);
        unusable.m_string1 = item->GetResRef().GetResRefStr();
        Post(new CMessageSetTrigger(unusable, m_id, m_id));
        RefreshQuickItem();
        return ACTION_ERROR;
    }
    // 7. and 8.
    const bool unlimited = fields.m_targetType == ABILITY_TARGET_PARTY;
    // An ability aimed at the party needs neither distance nor line of sight, so the whole
    // approach is skipped. The turn and the use round still apply.
    if (!unlimited) {
        const CPoint a = CellOf(m_pos);
        const CPoint t = CellOf(target->m_pos);
        // Compares squared distances in cells, which avoids a square root; 64 bits keep the
        // products from overflowing.
        const int64_t distance =
            static_cast<int64_t>(a.x - t.x) * (a.x - t.x) + static_cast<int64_t>(a.y - t.y) * (a.y - t.y);
        int32_t extra = Footprint(GetPersonalSpace());
        // Adds the target's footprint less one cell. With personal spaces 3 and 5 this is 1 + 2 -
        // 1 = 2, so a range of 10 reaches 10 + 1 + 2 = 13 cells. Two creatures of space 1 give -1,
        // which is raised to 0 below.
        if (creature != nullptr) extra += Footprint(creature->GetPersonalSpace()) - 1;
        // Small footprints give no reach of their own, not the wrapped 255 cells.
        if (extra < 0) extra = 0;
        const int64_t reach = static_cast<int64_t>(fields.m_range) + 1 + (extra & 0xFF);
        // Once m_bInReach is set the limit grows by RANGE_FUDGE, so a target that shifts slightly
        // during the use round does not send the user walking again.
        bool inReach =
            reach * reach >= distance || (m_bInReach != 0 && (reach + RANGE_FUDGE) * (reach + RANGE_FUDGE) >= distance);
        // Line of sight is asked for creature targets only; for other objects distance decides.
        // Without an area a creature cannot be seen and counts as out of reach.
        if (inReach && creature != nullptr)
            inReach = m_pArea != nullptr &&
                      m_pArea->CheckLOS(target->m_pos, m_pos, GetVisibleTerrainTable(), 0, GetVisualRange()) != 0;
        if (!inReach) {
            const int16_t approach = MoveToObject(target);
            // Arriving is not the end of the use. ACTION_DONE from the walk is turned into
            // ACTION_INTERRUPTABLE so that the action goes on and the next tick checks the reach
            // again.
            return approach == ACTION_DONE ? ACTION_INTERRUPTABLE : approach;
        }
    }
    // 9.
    if (m_pPath != nullptr) Post(new CMessageDropPath(m_id, m_id));
    // The first turn towards the target costs a tick. After m_bInReach is set this branch is
    // skipped, and the line below keeps the user facing a moving target without further delay.
    if (m_bInReach == 0 && GetDirection(target->m_pos) != m_nDirection) {
        Post(new CMessageSetDirection(target->m_pos, m_id, m_id));
        return ACTION_NORMAL;
    }
    Post(new CMessageSetDirection(target->m_pos, m_id, m_id));
    m_bInReach = 1;
    // 10. and 11.
    if (m_nCastingCounter == -1) {
        // A counter of -1 lets a new use round begin, and setting it to 0 marks the round as
        // taken.
        m_bCastingStarted = 1;
        m_nCastingCounter = 0;
    } else if (m_actionTickCount == 0) {
        // On the first tick with no round free, a started flag left over from before is cleared.
        // The action then waits until the counter reads -1; without this the old flag would let
        // the item go off at once.
        m_bCastingStarted = 0;
    }
    const int16_t wait = item->GetItemType() == ITEM_TYPE_NO_WAIT ? 0 : ITEM_USE_WAIT;
    // Both conditions must hold: enough ticks have passed and the round was started by this
    // action.
    if (m_actionTickCount < wait || m_bCastingStarted == 0) return ACTION_INTERRUPTABLE;

    // 12.
    if ((fields.m_flags & ABILITY_FLAG_BREAKS_INVISIBILITY) != 0) EndVisibilityAndSanctuaryByEffect();
    if (!m_curAction.m_string1.IsEmpty()) {
        // The named item is looked up afresh at release, as it may have changed slots during the
        // wait. The copies are needed because a lookup that finds the item but not the ability has
        // already overwritten all three members.
        const CItem* kept = m_pItemInHand;
        const int16_t keptSlot = m_nItemInHandSlot;
        const int16_t keptAbility = m_nItemInHandAbility;
        if (!LookUpItemInHand(false)) {
            m_pItemInHand = const_cast<CItem*>(kept);
            m_nItemInHandSlot = keptSlot;
            m_nItemInHandAbility = keptAbility;
        }
    } else if (!LookUpItemInHand(false)) {
        // With a slot number there is nothing to fall back on: an emptied slot ends the action.
        return ACTION_ERROR;
    }
    // Fetched again because the second lookup may have put a different item in hand.
    const Item_ability_st* ability = m_pItemInHand->GetAbility(m_nItemInHandAbility);
    if (ability == nullptr) return ACTION_ERROR;
    return UseItemRelease(target, target->m_pos, ability, false, unlimited);
}

// The same course as UseItem for a spot on the ground. There is no target to check, line of sight
// is required every time, and the turn is repeated on any tick where the direction no longer fits.
int16_t CGameSprite::UseItemPoint() {
    m_nItemInHandAbility = 0;
    if (!TakeItemInHand(false)) return ACTION_ERROR;
    CItem* item = m_pItemInHand;
    const CItemAbilityFields fields = CItemAbilityFields::Of(*item->GetAbility(m_nItemInHandAbility));
    if (fields.m_depletion == CItemAbilityFields::DEPLETION_UNUSABLE &&
        item->GetUsageCount(m_nItemInHandAbility) == 0 && fields.m_charges != 0) {
        FeedBack(FEEDBACK_ITEM_DRAINED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        CAITrigger unusable(CAITrigger::UNUSABLE, 0);
        unusable.m_string1 = item->GetResRef().GetResRefStr();
        Post(new CMessageSetTrigger(unusable, m_id, m_id));
        RefreshQuickItem();
        return ACTION_ERROR;
    }
    const CPoint point = m_curAction.m_point;
    const CPoint a = CellOf(m_pos);
    const CPoint t = CellOf(point);
    const int64_t distance =
        static_cast<int64_t>(a.x - t.x) * (a.x - t.x) + static_cast<int64_t>(a.y - t.y) * (a.y - t.y);
    const int32_t extra = Footprint(GetPersonalSpace());
    // A personal space of 5 gives 2 extra cells, so a range of 10 reaches 13. A negative footprint
    // counts as 0.
    const int64_t reach = static_cast<int64_t>(fields.m_range) + 1 + (extra < 0 ? 0 : (extra & 0xFF));
    bool inReach =
        reach * reach >= distance || (m_bInReach != 0 && (reach + RANGE_FUDGE) * (reach + RANGE_FUDGE) >= distance);
    if (inReach)
        inReach =
            m_pArea != nullptr && m_pArea->CheckLOS(point, m_pos, GetVisibleTerrainTable(), 0, GetVisualRange()) != 0;
    if (!inReach) {
        const int16_t approach = MoveToPoint(point);
        return approach == ACTION_DONE ? ACTION_INTERRUPTABLE : approach;
    }
    if (m_pPath != nullptr) Post(new CMessageDropPath(m_id, m_id));
    // Set ahead of the turn, so the wider reach already holds on the tick after it.
    m_bInReach = 1;
    if (GetDirection(point) != m_nDirection) {
        Post(new CMessageSetDirection(point, m_id, m_id));
        return ACTION_NORMAL;
    }
    if (m_nCastingCounter == -1) {
        m_bCastingStarted = 1;
        m_nCastingCounter = 0;
    } else if (m_actionTickCount == 0) {
        m_bCastingStarted = 0;
    }
    if (m_actionTickCount < ITEM_USE_WAIT || m_bCastingStarted == 0) return ACTION_INTERRUPTABLE;
    if ((fields.m_flags & ABILITY_FLAG_BREAKS_INVISIBILITY) != 0) EndVisibilityAndSanctuaryByEffect();
    // No target object is passed, and the true argument tells the release to work from the point
    // alone.
    return UseItemRelease(nullptr, point, item->GetAbility(m_nItemInHandAbility), true, false);
}

// Releases the item in hand: prepares the projectile, hands out the ability's effects, fires,
// repeats the shot for extra targets or points, plays the item's sequence and takes one charge.
// When atPoint is false the target must not be null, because its id is read.
int16_t CGameSprite::UseItemRelease(CGameAIBase* target, const CPoint& point, const Item_ability_st* ability,
                                    bool atPoint, bool unlimited) {
    CItem* item = m_pItemInHand;
    const int16_t abilityIndex = m_nItemInHandAbility;
    const int16_t slot = m_nItemInHandSlot;
    const CItemAbilityFields fields = CItemAbilityFields::Of(*ability);
    // A projectile still prepared from an earlier attempt is removed first, as the next line
    // overwrites the pointer to it.
    RemovePreparedProjectile();
    m_pPreparedProjectile = CProjectile::DecodeProjectile(unlimited ? PROJECTILE_INERT : fields.m_projectile, this);
    CProjectile* projectile = m_pPreparedProjectile;
    // An id of -1 stands for "no object" in the effects, the message and the shot alike.
    const int32_t targetId = atPoint ? -1 : target->m_id;
    const bool identified = (item->m_flags & CItem::FLAG_IDENTIFIED) != 0;
    for (int index = 0; index < fields.m_effectCount; ++index) {
        CGameEffect* effect = item->GetAbilityEffect(abilityIndex, index, this);
        if (effect == nullptr) continue;
        // Source and target are filled in before delivery, because from then on the effect belongs
        // to whoever receives it.
        effect->m_sourcePoint = m_pos;
        effect->m_sourceId = m_id;
        effect->m_targetId = targetId;
        effect->m_targetPoint = point;
        if (identified)
            effect->m_flags |= EFFECT_FLAG_IDENTIFIED;
        else
            effect->m_flags &= ~EFFECT_FLAG_IDENTIFIED;
        if (atPoint && effect->m_target == TARGET_PROJECTILE) {
            // The projectile takes the effect over, so it is not deleted here.
            projectile->AddEffect(effect);
            continue;
        }
        if (atPoint && effect->m_target == TARGET_TARGET_GROUP) {
            // A shot at a point has no target whose group could be meant. The effect is dropped,
            // and as nobody took it, it is deleted here.
            delete effect;
            continue;
        }
        DeliverCastEffect(effect, target, projectile);
    }
    const int height = projectile->DetermineHeight(this);
    Post(new CMessageFireProjectile(projectile->m_projectileType, targetId, point, height, m_id, m_id));
    // The projectile is about to fly and is no longer a prepared one. The member is cleared while
    // the local pointer is used for the shot.
    m_pPreparedProjectile = nullptr;
    projectile->Fire(m_pArea, m_id, targetId, point, height, 0);

    // The further targets the player picked; the last is the action's own.
    if (!atPoint && !m_extraSpellTargets.empty()) {
        // The last entry is left out because the shot above already served it: from targets 7, 9
        // and 4, only 7 and 9 get an extra one. The list is known not to be empty, so end() - 1 is
        // valid.
        std::vector<int32_t> extra(m_extraSpellTargets.begin(), m_extraSpellTargets.end() - 1);
        // Emptied before the loop, which runs over the copy, so the picks do not carry over into
        // the next use.
        m_extraSpellTargets.clear();
        for (const int32_t id : extra) {
            CGameObject* object = nullptr;
            // A target that has gone since it was picked is skipped, and the others still get
            // their shot.
            if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS || object == nullptr) continue;
            FireItem(item, abilityIndex, object);
        }
    } else if (atPoint && !m_extraSpellPoints.empty()) {
        // Points follow the same rule as targets: all but the last, which was the action's own.
        std::vector<CPoint> extra(m_extraSpellPoints.begin(), m_extraSpellPoints.end() - 1);
        m_extraSpellPoints.clear();
        for (const CPoint& each : extra)
            FireItemPoint(item, abilityIndex, each);
    }

    uint8_t sequence = 0;
    const CVanGame* game = Game();
    // The sequence is changed only for items that the table lists; others keep the current one.
    if (game != nullptr && CRuleTables::ReadItemUseSequence(game->m_ruleTables.m_itemAnimation,
                                                            item->GetResRef().GetResRefStr(), sequence))
        Post(new CMessageSetSequence(sequence, m_id, m_id));

    // Counted in 32 bits so that 0 - 1 gives -1 and is held at 0. In 16 bits it would wrap round
    // to 65535 charges.
    const int32_t left = static_cast<int32_t>(item->GetUsageCount(abilityIndex)) - 1;
    item->SetUsageCount(abilityIndex, static_cast<uint16_t>(left < 0 ? 0 : left));
    // Has to follow the new count, which it judges by slot and ability. The item pointer is not
    // used after this call; the charge test below reads the copied fields.
    CheckIfUsedUp(slot, abilityIndex);
    if (fields.m_charges != 0) RefreshQuickItem();
    AutoPause(AUTOPAUSE_END_OF_ROUND);
    return ACTION_DONE;
}
