// Doors worked by a creature: bashing a locked door or container open by strength, and a party
// member's use of a door the player clicked, which stops the rest of the party.
#include <cstdint>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "creature/objcreature.h"
#include "creature/objcreature_combat.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"

namespace {

// A basher strikes from within 3 cells.
constexpr int64_t BASH_REACH_SQUARED = 9;

// Whether the object is controlled by this machine: always outside a session.
bool ObjectControlledHere(const CGameObject& object) {
    return !InMultiplayerSession() || object.m_remotePlayerID == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer;
}

} // namespace

// Works over repeated calls: while the target is out of reach it hands back the walk's result, and
// once in reach it makes a single strength roll. A failed bash still returns ACTION_DONE, so the
// outcome shows only in the feedback, triggers and flags; ACTION_ERROR comes from a bad target or
// from the walk.
int16_t CGameSprite::BashDoor(CGameAIBase* target) {
    if (target == nullptr) return ACTION_ERROR;
    const uint8_t type = target->GetObjectType();
    if (type != TYPE_DOOR && type != TYPE_CONTAINER) return ACTION_ERROR;
    const CPoint dest = type == TYPE_DOOR ? static_cast<CGameDoor*>(target)->GetMoveDest(m_pos) : target->m_pos;
    Post(new CMessageSetForceActionPick(1, m_id, target->m_id));

    // Each position is divided down to a cell before subtracting, so reach is counted in whole
    // cells. Offsets of 2 and 2 give 8 and are in reach; 3 and 1 give 10 and are not.
    const int64_t dx = dest.x / CPathSearch::GRID_SQUARE_SIZEX - m_pos.x / CPathSearch::GRID_SQUARE_SIZEX;
    const int64_t dy = dest.y / CPathSearch::GRID_SQUARE_SIZEY - m_pos.y / CPathSearch::GRID_SQUARE_SIZEY;
    if (dx * dx + dy * dy > BASH_REACH_SQUARED) {
        m_curAction.m_point = dest;
        const int16_t walk = MoveToPoint(dest);
        // A walk that reports ACTION_DONE falls through to the bash in the same call, without
        // measuring the distance again.
        if (walk != ACTION_DONE) return walk;
    }
    // In reach the basher stops where he is, as a lock picker does: the walk toward the object's
    // own position would otherwise carry him on and leave him standing on a chest he broke.
    if (m_pPath != nullptr) Post(new CMessageDropPath(m_id, m_id));
    RevealToAct();

    const CDerivedStats& stats = GetActiveStats();
    const CVanGame* game = Game();
    // Stays 0 when there is no game, which leaves the roll to the die alone.
    int32_t strength = 0;
    if (game != nullptr) {
        const int16_t column = CRuleTables::STRENGTH_COLUMN_BEND_BARS_LIFT_GATES;
        strength = game->m_ruleTables.m_strengthModifiers.GetAtLong(
                       CPoint(column, stats.GetAtOffset(CDerivedStats::OFFSET_STR))) +
                   game->m_ruleTables.m_strengthExtraModifiers.GetAtLong(
                       CPoint(column, stats.GetAtOffset(CDerivedStats::OFFSET_STREXTRA)));
    }
    // The sum is made in 64 bits so that a large table value cannot overflow before it is
    // narrowed.
    const int16_t roll =
        combat::Saturate16(static_cast<int64_t>(strength) +
                           combat::RollDie(BREAK_DOORS_RANDOM_FACTOR, stats.GetAtOffset(CDerivedStats::OFFSET_LUCK)));

    if (type == TYPE_DOOR) {
        auto* door = static_cast<CGameDoor*>(target);
        // A door that is not locked counts as a success at once: no roll, no trigger, and it is
        // not opened.
        if ((door->m_dwFlags & CGameDoor::FLAG_LOCKED) == 0) {
            FeedBack(FEEDBACK_BASHDOORSUCCEEDED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            return ACTION_DONE;
        }
        const auto d = static_cast<int16_t>(door->m_lockDifficulty & 0xFFFF);
        // A difficulty of 100 holds against any roll, and a tie fails: against 40, a roll of 40
        // fails and 41 breaks the lock.
        if (d == 100 || roll <= d) {
            FeedBack(FEEDBACK_BASHDOORFAILED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            return ACTION_DONE;
        }
        RaiseTriggerOn(*door, CAITrigger::UNLOCKED);
        // Changed before the message is built, because CMessageUnlock is given these flags.
        door->m_dwFlags = (door->m_dwFlags & ~CGameDoor::FLAG_LOCKED) | CGameDoor::FLAG_BASHED;
        FeedBack(FEEDBACK_BASHDOORSUCCEEDED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        Post(new CMessageUnlock(door->m_dwFlags, m_id, door->m_id));
        // Only a shut door is worked; toggling is relative, so a door already open is left alone.
        if ((door->m_dwFlags & CGameDoor::FLAG_OPEN) == 0) {
            if (ObjectControlledHere(*door))
                door->ToggleDoor(m_typeAI, 0);
            else
                Post(new CMessageDoorOpen(1, m_id, door->m_id));
        }
        return ACTION_DONE;
    }

    auto* container = static_cast<CGameContainer*>(target);
    if ((container->m_dwFlags & CGameContainer::FLAG_LOCKED) == 0) {
        FeedBack(FEEDBACK_BASHCHESTSUCCEEDED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        return ACTION_DONE;
    }
    const auto d = static_cast<int16_t>(container->m_lockDifficulty);
    // The same test as for a door, tie included, but failure here also raises a trigger.
    if (d == 100 || d >= roll) {
        RaiseTriggerOn(*container, CAITrigger::PICKLOCKFAILED);
        FeedBack(FEEDBACK_BASHCHESTFAILED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        return ACTION_DONE;
    }
    FeedBack(FEEDBACK_BASHCHESTSUCCEEDED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
    RaiseTriggerOn(*container, CAITrigger::UNLOCKED);
    // The container takes its new flags where the message runs; a bashed chest stays shut.
    Post(new CMessageUnlock(container->m_dwFlags & ~CGameContainer::FLAG_LOCKED, m_id, container->m_id));
    return ACTION_DONE;
}

// Makes one attempt and never walks: from too far away it ends with ACTION_DONE, leaving the door
// and the other members as they were.
int16_t CGameSprite::UseDoor() {
    // Later ticks stop here, so the door is not toggled back and forth while the action lasts.
    if (m_actionTickCount > 0) return ACTION_INTERRUPTABLE;
    CVanGame* game = Game();
    if (game == nullptr || !IsPartyMember() || Orderable(0) == 0 || m_bSelected == 0) return ACTION_DONE;

    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(m_curAction.m_int1, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
        object->GetObjectType() != TYPE_DOOR)
        return ACTION_ERROR;
    auto* door = static_cast<CGameDoor*>(object);
    Post(new CMessageSetForceActionPick(1, m_id, door->m_id));

    const CPoint approach = door->GetMoveDest(m_pos);
    const int64_t dx = approach.x - m_pos.x;
    const int64_t dy = approach.y - m_pos.y;
    // A squared distance with the vertical part weighted by 16/9: 30 down counts as 1600, the same
    // as 40 across. Multiplying before dividing keeps the fraction from being lost early.
    const auto distance = static_cast<uint32_t>(dx * dx + (16 * dy * dy) / 9);
    if (distance > CGameDoor::RANGE_DOOR) return ACTION_DONE;

    if (CGameObjectArray::GetDeny(door->m_id, &object) != CGameObjectArray::SUCCESS || object != door)
        return ACTION_ERROR;
    // The message names the state wanted, 1 for a shut door and 0 for an open one, whereas the
    // local call just toggles.
    if (!ObjectControlledHere(*door))
        Post(new CMessageDoorOpen((door->m_dwFlags & CGameDoor::FLAG_OPEN) == 0 ? 1 : 0, m_id, door->m_id));
    else
        door->ToggleDoor(m_typeAI, 0);

    const int listed = game->m_group.GetCount();
    // The list belongs to this method and is freed after the loop, so an exit added inside the
    // loop must free it too.
    int32_t* members = game->m_group.GetGroupList();
    if (members == nullptr) return ACTION_ERROR;
    // The count is read again after each member, but never past the list taken.
    for (int index = 0; index < game->m_group.GetCount() && index < listed; ++index) {
        const int32_t id = members[index];
        // The member using the door keeps his own action.
        if (id == m_id) continue;
        CGameSprite* member = FindByHandle(id);
        if (member == nullptr) continue;
        member->ClearActions(0);
        // A walk to a point stays the current action with its second integer set one above
        // WALK_RETRY; any other action is replaced outright.
        if (member->m_curAction.m_actionId == CAIAction::MOVETOPOINT)
            member->m_curAction.m_int2 = WALK_RETRY + 1;
        else
            member->SetCurrAction(CAIAction::NULL_ACTION);
    }
    delete[] members;
    return ACTION_DONE;
}
