// The thief's skills: finding traps and hiding (which only enter a modal state), removing
// traps, picking locks and picking pockets. Each handler walks up to its object first; the roll
// comes on the first tick the thief stands close enough, and its outcome reaches the object and
// the other machines by triggers and messages.
#include <algorithm>
#include <cstdint>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "creature/objcreature_combat.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "net/cmessageitem.h"
#include "script/caiutil.h"

namespace {

// Squared distance in search cells from the creature's position to the point.
int64_t CellDistanceSquared(const CPoint& from, const CPoint& to) {
    // Each coordinate is cut down to its cell before subtracting, so two points in one cell are 0
    // apart whatever the pixels between them. Cells (10, 5) and (13, 7) give 9 + 4 = 13, which is
    // compared with a squared reach, so no root is needed.
    const int64_t dx = to.x / CPathSearch::GRID_SQUARE_SIZEX - from.x / CPathSearch::GRID_SQUARE_SIZEX;
    const int64_t dy = to.y / CPathSearch::GRID_SQUARE_SIZEY - from.y / CPathSearch::GRID_SQUARE_SIZEY;
    return dx * dx + dy * dy;
}

// A thief works a lock or a trap from within 4 cells.
constexpr int64_t THIEF_REACH_SQUARED = 16;
// The item type of carried containers, which are never stolen.
constexpr uint16_t ITEM_TYPE_BAG = 36;
// Item instance bits that keep an item from being stolen.
constexpr uint32_t ITEM_UNSTEALABLE = 0x2 | 0x8;
// This bit must be set for a theft and is read from GetFlagsFile, whereas the two bits of
// ITEM_UNSTEALABLE must be clear and are read from the carried item's own m_flags.
constexpr uint32_t ITEM_FILE_DROPPABLE = 0x4;
// A pick-pocket skill of this value cannot be beaten.
constexpr int32_t PICKPOCKET_IMMUNE = 255;
// Story items that these creatures never lose to a thief.
struct CProtectedItem {
    // Matched against the victim's script name without regard to case; both halves of a pair must
    // match before the item is refused.
    const char* owner;
    const char* item;
};
constexpr CProtectedItem PROTECTED_ITEMS[] = {{"HULDEN", "MISC84"}, {"SEFRIT", "MISC88"}, {"OSTRIK", "MISC89"}};
// The kit that may hide in plain sight of an enemy.
constexpr uint32_t KIT_HIDES_IN_SIGHT = 0x21;
// Button 0 is stealth, button 1 picking pockets.
constexpr int BUTTON_STEALTH_DISABLED = 0;
constexpr int BUTTON_PICKPOCKET_DISABLED = 1;
// Either bit alone makes RemoveTraps treat the region as having nothing to disarm, even while its
// trap is marked active.
constexpr uint32_t REGION_TRAP_OFF = 0x100 | 0x800;

bool Protected(const CGameSprite& victim, const CItem& item) {
    // The script name is a fixed array that may be filled to its last byte with no terminator, so
    // its length is bounded by the array before the string is built.
    const CString owner(victim.m_scriptName,
                        static_cast<int>(strnlen(victim.m_scriptName, sizeof(victim.m_scriptName))));
    for (const CProtectedItem& pair : PROTECTED_ITEMS)
        if (owner.CompareNoCase(pair.owner) == 0 && item.GetResRef() == CResRef(pair.item)) return true;
    return false;
}

} // namespace

bool CGameSprite::LeaderPicksTarget() const {
    const CVanGame* game = Game();
    return game != nullptr && game->m_group.GetGroupLeader() == m_id && game->m_gameState != 0;
}

// Decodes a block cleared to the bare opcode, then writes the parameters over the decoded effect.
// The result may be null, which SendEffect accepts, so the two calls can be nested without a test
// between them. For EFFECTTYPE_EXPIRE the caller passes a game time as the duration, as Hide does.
CGameEffect* CGameSprite::MakeEffect(uint16_t opcode, int32_t param1, int32_t param2, uint16_t timing,
                                     uint32_t duration) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, opcode);
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, m_pos, m_id, CPoint(-1, -1), -1);
    if (effect == nullptr) return nullptr;
    effect->m_param1 = param1;
    effect->m_param2 = param2;
    effect->m_timing = timing;
    effect->m_duration = static_cast<int32_t>(duration);
    return effect;
}

void CGameSprite::SendEffect(CGameEffect* effect, int32_t targetId) {
    if (effect == nullptr) return;
    Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_id, targetId));
}

void CGameSprite::RevealToAct() {
    // A creature that is not invisible sends nothing, so handlers may call this before an attempt
    // without checking the state themselves.
    if ((GetActiveStats().GetGeneralState() & STATE_INVISIBLE) == 0) return;
    SendEffect(MakeEffect(OPCODE_FORCE_VISIBLE, 0, 0, CGameEffect::EFFECTTYPE_PERMANENT, 0), m_id);
}

void CGameSprite::RaiseTriggerOn(const CGameAIBase& object, int16_t triggerId) {
    // The trigger carries this creature's own type as its cause, which is how the object's script
    // can tell who acted on it.
    Post(new CMessageSetTrigger(CAITrigger(triggerId, m_typeAI, 0), m_id, object.m_id));
}

// The row picks the kind of deed and the column is the level less one, so a level 5 thief reads
// column 4. The level is the average for the creature's class, and creatures beyond the control
// cutoff earn nothing.
void CGameSprite::ThiefExperience(int16_t row) {
    CVanGame* game = Game();
    if (game == nullptr || m_typeAI.m_enemyAlly > CAIObjectType::EA_CONTROLCUTOFF) return;
    const auto level = static_cast<uint8_t>(GetActiveStats().GetAverageLevel(m_typeAI.GetClass()));
    const int32_t value = game->m_ruleTables.m_xpBonus.GetAtLong(CPoint(static_cast<int32_t>(level) - 1, row));
    // A negative cell would read as a vast amount once unsigned: it gives nothing.
    if (value > 0) game->AddPartyXP(static_cast<uint32_t>(value), m_id);
}

int16_t CGameSprite::FindTraps() {
    if (LeaderPicksTarget()) return ACTION_ERROR;
    FeedBack(FEEDBACK_TRAPDETECTBEGIN, 0, 0, 0, 0xFFFFFFFF, 0, CString());
    SetModalState(MODAL_FIND_TRAPS, 1);
    return ACTION_DONE;
}

int16_t CGameSprite::Hide() {
    const CDerivedStats& stats = GetActiveStats();
    // A low roll is the good one here, so luck is negated; the trap and lock rolls add the die to
    // the skill and pass luck unchanged. A 99 fails whatever the skill.
    const int32_t roll = combat::RollDie(100, -stats.GetAtOffset(CDerivedStats::OFFSET_LUCK));
    bool hidden = roll != 99;
    if (hidden) {
        if (LeaderPicksTarget()) return ACTION_DONE;
        unsigned char active = 0;
        unsigned char inactive = 0;
        m_typeAI.GetActiveInactiveClasses(active, inactive);
        // This concerns a creature with two different classes whose inactive one is thief: it may
        // hide only if that class is usable at present.
        if (inactive != active && inactive == CAIObjectType::C_THIEF &&
            m_typeAI.IsUsableSubClass(CAIObjectType::C_THIEF, 1) == 0)
            hidden = false;
    }
    if (hidden && stats.m_disabledButtons[BUTTON_STEALTH_DISABLED] != 0) hidden = false;
    if (hidden) {
        // Holds the id of the nearest enemy within visual range, or -1 when there is none or the
        // creature is in no area. It is used below only once the skill test has passed.
        const int32_t enemy = m_pArea != nullptr ? m_pArea->GetNearest(m_id, m_typeAI.GetEnemyOf(), GetVisualRange(),
                                                                       GetVisibleTerrainTable(), 1, 1, 0, 0, 0)
                                                 : -1;
        // The two stealth skills are averaged in whole numbers: 45 and 60 give 52.
        const int32_t skill = (stats.GetAtOffset(CDerivedStats::OFFSET_MOVESILENTLY) +
                               stats.GetAtOffset(CDerivedStats::OFFSET_HIDEINSHADOWS)) /
                              2;
        const int32_t light = InDark();
        // The higher the value from InDark, the smaller the chance. With 30 and a skill of 52 it
        // is 70 * 52 / 100 = 36: a roll of 35 still hides, a roll of 36 does not. A value of 100
        // leaves a chance of 0.
        const int32_t chance = (100 - light) * skill / 100;
        if (chance < roll + 1) hidden = false;
        // The KIT_LIST_ROW bits are masked off first, because the kit value carries them besides
        // the number compared here. Every other kit fails when an enemy was found, however good
        // the roll.
        if (hidden && enemy != -1 && (GetKit() & ~KIT_LIST_ROW) != KIT_HIDES_IN_SIGHT) hidden = false;
    }

    if (hidden) {
        SetModalState(MODAL_STEALTH, 1);
        if (CVanGame* game = Game()) game->m_buttonArray.m_nActiveType = BUTTON_STEALTH;
        // The sound belongs to the moment of vanishing: a creature that was already hidden and
        // succeeds again renews its invisibility in silence.
        if (m_bHiddenInShadows == 0) PlaySound(CResRef("ACT_07"), 0);
        FeedBack(FEEDBACK_HIDESUCCEEDED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        const CVanGame* game = Game();
        const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
        // The effect expires at an absolute game time, so the current time is added to the length.
        // Each further success sends a new one with a later end.
        SendEffect(MakeEffect(OPCODE_INVISIBLE, 1, 0, CGameEffect::EFFECTTYPE_EXPIRE, now + HIDE_FREQUENCY * 100),
                   m_id);
        m_nModalPeriods = 0;
        m_bHiddenInShadows = 1;
    } else {
        // Failure also ends a stealth mode that was already running, and the grey-out count is set
        // before the toolbar is updated.
        SetModalState(MODAL_NONE, 1);
        m_nStealthGreyOut = STEALTH_GREYOUT;
        UpdateToolbar(255);
        FeedBack(FEEDBACK_HIDEFAILED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        // Clearing the flag lets the next success play the vanishing sound again.
        m_bHiddenInShadows = 0;
    }
    return ACTION_DONE;
}

// Returns the walk's own code until the thief has arrived. After that an unarmed trap ends the
// action with ACTION_DONE and no feedback, and a failed roll also returns ACTION_DONE, so the
// action is not repeated by itself.
int16_t CGameSprite::RemoveTraps(CGameAIBase* target) {
    if (target == nullptr) return ACTION_ERROR;
    const uint8_t type = target->GetObjectType();
    if (type != TYPE_DOOR && type != TYPE_CONTAINER && type != TYPE_TRIGGER) return ACTION_ERROR;
    // Sent on every call, so also on the ticks spent walking, before any distance is measured.
    Post(new CMessageSetForceActionPick(1, m_id, target->m_id));

    const auto walkTo = [this](const CPoint& point) {
        // The destination is stored in the current action as well as handed to the walk, so the
        // action's point agrees with where the creature is going.
        m_curAction.m_point = point;
        return MoveToPoint(point);
    };
    if (type == TYPE_TRIGGER) {
        // A region covers an area, so the thief is tested against its bounding rectangle widened
        // on all sides, and not against the distance to one point.
        const CRect rect = target->GetBounding();
        const uint8_t scale = m_animation != nullptr ? m_animation->GetMoveScale() : 0;
        // Up to a scale of 8 the margin stays 4; above that it grows by 2 a step, so 9 gives 6 and
        // 10 gives 8. The formula would give 4 at a scale of 8, so there is no jump. Personal
        // space is then added.
        const int32_t margin = scale > 8 ? 2 * scale - 12 : 4;
        const int32_t g = margin + GetPersonalSpace();
        if (rect.left - g <= m_pos.x && m_pos.x < rect.right + g && rect.top - g <= m_pos.y &&
            m_pos.y < rect.bottom + g) {
            DropPath();
        } else {
            const int16_t walk = walkTo(target->m_pos);
            if (walk != ACTION_DONE) return walk;
        }
    } else if (CellDistanceSquared(m_pos, target->m_pos) > THIEF_REACH_SQUARED) {
        // For doors and containers 4 cells in a straight line give 16 and are near enough, while 3
        // cells across and 3 down give 18 and are too far.
        const int16_t walk = walkTo(target->m_pos);
        if (walk != ACTION_DONE) return walk;
    }
    // A thief can come into reach with part of its path left; without this it would go on walking
    // while it works.
    if (m_pPath != nullptr) Post(new CMessageDropPath(m_id, m_id));

    const CDerivedStats& stats = GetActiveStats();
    // Trap skill and die are added into one number used by both tests below: a skill of 40 and a
    // die of 12 give 52. A difficulty of 51 is then beaten, while 52 is a tie and fails.
    const int32_t roll = stats.GetAtOffset(CDerivedStats::OFFSET_TRAPS) +
                         combat::RollDie(REMOVE_TRAPS_RANDOM_FACTOR, stats.GetAtOffset(CDerivedStats::OFFSET_LUCK));
    // The outcome of a roll against an armed trap of difficulty d.
    const auto disarmed = [roll](uint16_t d) { return d != 100 && d < roll; };
    // A failure springs the trap only when it misses by more than the threshold: difficulty 60
    // against 52 misses by 8. Difficulty 100 cannot be disarmed, yet it is measured here like any
    // other.
    const auto setOff = [roll](uint16_t d) { return static_cast<int32_t>(d) - roll > TRIGGER_THRESHOLD; };

    if (type == TYPE_DOOR) {
        auto* door = static_cast<CGameDoor*>(target);
        if (door->m_trap.m_activated == 0) return ACTION_DONE;
        const uint16_t d = door->m_trap.m_removalDifficulty;
        if (disarmed(d)) {
            RaiseTriggerOn(*door, CAITrigger::DISARMED);
            door->m_trap.m_activated = 0;
            door->SetDrawPoly(0);
            FeedBack(FEEDBACK_TRAPDISARMED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            ThiefExperience(CRuleTables::DISARMXPBONUS);
            // Sent after the trap flag is cleared, since the message is built from the door
            // itself.
            Post(new CMessageDoorStatus(door, m_id, door->m_id));
            return ACTION_DONE;
        }
        bool cleared = false;
        if (setOff(d)) {
            RaiseTriggerOn(*door, CAITrigger::OPENED);
            // A trap with the reset flag stays armed after it has gone off; any other is spent by
            // this one failure.
            if ((door->m_dwFlags & CGameDoor::FLAG_RESET_TRAP) == 0) {
                door->m_trap.m_activated = 0;
                cleared = true;
            }
        }
        // Raised for every failure, so a door whose trap went off receives both triggers, OPENED
        // first.
        RaiseTriggerOn(*door, CAITrigger::DISARMFAILED);
        FeedBack(FEEDBACK_TRAPDISARMEDFAILED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        // The status is sent only if the failure used up the trap; otherwise nothing in the door
        // has changed here.
        if (cleared) Post(new CMessageDoorStatus(door, m_id, door->m_id));
    } else if (type == TYPE_TRIGGER) {
        auto* region = static_cast<CGameTrigger*>(target);
        if (region->m_trap.m_activated == 0 || (region->m_dwFlags & REGION_TRAP_OFF) != 0) return ACTION_DONE;
        const uint16_t d = region->m_trap.m_removalDifficulty;
        if (disarmed(d)) {
            RaiseTriggerOn(*region, CAITrigger::DISARMED);
            region->m_trap.m_activated = 0;
            region->SetDrawPoly(0);
            FeedBack(FEEDBACK_TRAPDISARMED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            ThiefExperience(CRuleTables::DISARMXPBONUS);
            // The flags and trap values are copied in as arguments, so they must already hold the
            // new state at this point.
            Post(new CMessageTriggerStatus(region->m_dwFlags, region->m_trap.m_activated, region->m_trap.m_detected,
                                           m_id, region->m_id));
            return ACTION_DONE;
        }
        // A region's trap is never used up by a failure: it stays armed.
        if (setOff(d)) RaiseTriggerOn(*region, CAITrigger::ENTERED);
        RaiseTriggerOn(*region, CAITrigger::DISARMFAILED);
        FeedBack(FEEDBACK_TRAPDISARMEDFAILED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
    } else {
        auto* container = static_cast<CGameContainer*>(target);
        if (container->m_trap.m_activated == 0) return ACTION_DONE;
        const uint16_t d = container->m_trap.m_removalDifficulty;
        if (disarmed(d)) {
            RaiseTriggerOn(*container, CAITrigger::DISARMED);
            container->SetDrawPoly(0);
            // Containers go through setters and lose the detected mark along with the active one;
            // both values then travel in the status message.
            container->SetTrapActivated(0);
            container->SetTrapDetected(0);
            FeedBack(FEEDBACK_TRAPDISARMED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            ThiefExperience(CRuleTables::DISARMXPBONUS);
            Post(new CMessageContainerStatus(container->m_dwFlags, container->m_trap.m_activated,
                                             container->m_trap.m_detected, m_id, container->m_id));
            return ACTION_DONE;
        }
        bool cleared = false;
        if (setOff(d)) {
            RaiseTriggerOn(*container, CAITrigger::OPENED);
            if ((container->m_dwFlags & CGameContainer::FLAG_RESET_TRAP) == 0) {
                container->SetTrapActivated(0);
                cleared = true;
            }
        }
        RaiseTriggerOn(*container, CAITrigger::DISARMFAILED);
        FeedBack(FEEDBACK_TRAPDISARMEDFAILED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        if (cleared)
            Post(new CMessageContainerStatus(container->m_dwFlags, container->m_trap.m_activated,
                                             container->m_trap.m_detected, m_id, container->m_id));
    }
    return ACTION_DONE;
}

int16_t CGameSprite::PickLock(CGameAIBase* target) {
    if (target == nullptr) return ACTION_ERROR;
    const uint8_t type = target->GetObjectType();
    if (type != TYPE_DOOR && type != TYPE_CONTAINER) return ACTION_ERROR;
    Post(new CMessageSetForceActionPick(1, m_id, target->m_id));

    // A door offers a destination that depends on where the thief stands now, so it is asked again
    // on each call; a container is approached at its own position.
    const CPoint dest = type == TYPE_DOOR ? static_cast<CGameDoor*>(target)->GetMoveDest(m_pos) : target->m_pos;
    if (CellDistanceSquared(m_pos, dest) > THIEF_REACH_SQUARED) {
        m_curAction.m_point = dest;
        const int16_t walk = MoveToPoint(dest);
        if (walk != ACTION_DONE) return walk;
        // The walk may end short of the lock: then it cannot be reached.
        if (CellDistanceSquared(m_pos, dest) > THIEF_REACH_SQUARED) return ACTION_ERROR;
    }
    // Done once the thief is in reach but before the lock is looked at, so a thief also becomes
    // visible at a door or container that proves to be unlocked.
    RevealToAct();

    const CDerivedStats& stats = GetActiveStats();
    const int32_t roll = stats.GetAtOffset(CDerivedStats::OFFSET_LOCKPICKING) +
                         combat::RollDie(PICK_LOCKS_RANDOM_FACTOR, stats.GetAtOffset(CDerivedStats::OFFSET_LUCK));
    // The type test above leaves exactly one of these two pointers set, which is why a null door
    // is enough reason to use the container below.
    CGameDoor* door = type == TYPE_DOOR ? static_cast<CGameDoor*>(target) : nullptr;
    CGameContainer* container = type == TYPE_CONTAINER ? static_cast<CGameContainer*>(target) : nullptr;
    const bool locked = door != nullptr ? (door->m_dwFlags & CGameDoor::FLAG_LOCKED) != 0
                                        : (container->m_dwFlags & CGameContainer::FLAG_LOCKED) != 0;
    if (!locked) return ACTION_DONE;
    const int64_t d = door != nullptr ? static_cast<int64_t>(door->m_lockDifficulty) : container->m_lockDifficulty;
    const uint32_t unpickableText = door != nullptr ? door->m_lockpickString : container->m_lockpickString;

    // A difficulty of 100 is refused before the roll is compared, so even a total above 100 fails.
    // The text shown is the object's own string.
    if (d == 100) {
        RaiseTriggerOn(*target, CAITrigger::PICKLOCKFAILED);
        FeedBack(FEEDBACK_LOCK_UNPICKABLE, 0, 0, 0, unpickableText, 0, CString());
        PlaySound(CResRef("AMB_D21"), 0);
    } else if (d >= roll) {
        // A tie fails: a difficulty of 50 holds against a total of 50 and gives way to 51.
        RaiseTriggerOn(*target, CAITrigger::PICKLOCKFAILED);
        FeedBack(FEEDBACK_LOCKPICKFAILED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        PlaySound(CResRef("AMB_D21"), 0);
    } else if (door != nullptr) {
        RaiseTriggerOn(*door, CAITrigger::UNLOCKED);
        door->m_dwFlags &= ~CGameDoor::FLAG_LOCKED;
        FeedBack(FEEDBACK_LOCKPICKSUCCEEDED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        PlaySound(CResRef("AMB_D21D"), 0);
        // The door's flag is already cleared on this machine, and the message carries the
        // resulting flags.
        Post(new CMessageUnlock(door->m_dwFlags, m_id, door->m_id));
        ThiefExperience(CRuleTables::PICKXPBONUS);
    } else {
        RaiseTriggerOn(*container, CAITrigger::UNLOCKED);
        // The container itself changes when the message runs, where it is controlled.
        Post(new CMessageUnlock(container->m_dwFlags & ~CGameContainer::FLAG_LOCKED, m_id, container->m_id));
        FeedBack(FEEDBACK_LOCKPICKSUCCEEDED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        PlaySound(CResRef("AMB_D21D"), 0);
        ThiefExperience(CRuleTables::PICKXPBONUS);
    }
    return ACTION_DONE;
}

int16_t CGameSprite::PickPockets(CGameSprite* victim) {
    // The null test must come first, since the others read the victim. These checks and those
    // below run again on each call, so a victim that turns hostile during the approach ends the
    // attempt.
    if (victim == nullptr || victim->m_active == 0 || victim->m_activeAI == 0 || victim->m_activeImprisonment == 0)
        return ACTION_ERROR;
    if (GetActiveStats().m_disabledButtons[BUTTON_PICKPOCKET_DISABLED] != 0) {
        FeedBack(FEEDBACK_PICKPOCKETFAILED_ARMOR, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        return ACTION_ERROR;
    }
    const CAIObjectType enemies = m_typeAI.GetEnemyOf();
    if (victim->m_typeAI.OfType(&enemies, 0, 0, 0)) {
        FeedBack(FEEDBACK_PICKPOCKETFAILED_HOSTILE, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        return ACTION_ERROR;
    }
    if (victim->m_bInStore != 0) return ACTION_ERROR;

    const CPoint thiefCell(m_pos.x / CPathSearch::GRID_SQUARE_SIZEX, m_pos.y / CPathSearch::GRID_SQUARE_SIZEY);
    const CPoint victimCell(victim->m_pos.x / CPathSearch::GRID_SQUARE_SIZEX,
                            victim->m_pos.y / CPathSearch::GRID_SQUARE_SIZEY);
    const int64_t squares = CAIUtil::CountSquares(thiefCell, victimCell);
    const bool inSight = m_pArea != nullptr &&
                         m_pArea->CheckLOS(victim->m_pos, m_pos, GetVisibleTerrainTable(), 0, GetVisualRange()) != 0;
    // At most 2 squares may lie between the two, and the line of sight must be clear; being close
    // behind a wall is not enough.
    if (squares * squares > 4 || !inSight) {
        const int16_t walk = MoveToObject(victim);
        // Arriving is not the end of the theft, so a finished walk is reported as interruptable,
        // and the reach is tested afresh when the action runs again.
        return walk == ACTION_DONE ? ACTION_INTERRUPTABLE : walk;
    }

    const CVanGame* game = Game();
    const uint8_t* settings = game != nullptr ? game->m_ruleTables.m_pickPocketOptions : nullptr;
    // Three switches are read from the front of the option table; with no game or no table all of
    // them are off, and a failure then passes without trigger or message.
    const bool failureAttacks = settings != nullptr && settings[0] != 0;
    const bool failureNoticed = settings != nullptr && settings[1] != 0;
    const bool reveals = settings != nullptr && settings[2] != 0;
    if (reveals) RevealToAct();

    const int32_t thiefSkill = GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_PICKPOCKET);
    const int32_t victimSkill = victim->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_PICKPOCKET);
    // Scales 15 random bits to 0..99: 16384 * 25 / 8192 = 50, and the largest value, 32767, gives
    // 99.
    const int32_t roll = static_cast<int32_t>((static_cast<int64_t>(Random() & 0x7FFF) * 25) >> 13);
    // A skill of 80 against 30 leaves 50: a roll of 48 succeeds, since 50 is more than 49, and a
    // roll of 49 fails. A 99 fails at any margin.
    if (roll == 99 || thiefSkill - victimSkill <= roll + 1 || victimSkill == PICKPOCKET_IMMUNE) {
        if (failureAttacks) RaiseTriggerOn(*victim, CAITrigger::ATTACKEDBY);
        if (failureNoticed) {
            FeedBack(FEEDBACK_PICKPOCKETFAILED_SKILL, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            // Sent under the victim's own id, unlike RaiseTriggerOn, while the trigger still names
            // the thief's type as the cause.
            Post(new CMessageSetTrigger(CAITrigger(CAITrigger::PICKPOCKEDFAILED, m_typeAI, 0), victim->m_id,
                                        victim->m_id));
        }
        return ACTION_DONE;
    }

    // The slots the thief may reach: not beyond its own skill, never the victim's weapon in hand
    // or the launcher it shoots from.
    bool excluded[CGameSpriteEquipment::SLOTS] = {};
    const int32_t liveSkill = m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_PICKPOCKET);
    for (int slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
        const int32_t needed = game != nullptr ? game->m_ruleTables.GetSlotStealSkill(slot) : 0;
        // A table value of 0 closes the slot to everyone; 60 closes it to a skill of 55 and opens
        // it to 60. Without a game every slot counts as 0 and is closed.
        excluded[slot] = needed == 0 || needed > liveSkill;
    }
    const int16_t selected = victim->m_equipment.m_selectedWeapon;
    // The selected slot may lie outside the array, so the range is tested before it is used as an
    // index.
    if (selected >= 0 && selected < CGameSpriteEquipment::SLOTS) excluded[selected] = true;
    const int16_t launcher = victim->GetLauncherSlot(selected, victim->m_equipment.m_selectedWeaponAbility);
    if (launcher >= 0 && launcher < CGameSpriteEquipment::SLOTS) excluded[launcher] = true;

    // The search starts at a random slot and its direction follows from whether that slot is odd
    // or even, so the loot is not simply the first item that qualifies. Each slot is visited once
    // at most.
    const int start = combat::Below(CGameSpriteEquipment::SLOTS);
    const int step = (start & 1) != 0 ? -1 : 1;
    int taken = -1;
    for (int visited = 0, slot = start; visited < CGameSpriteEquipment::SLOTS; ++visited) {
        const CItem* item = victim->m_equipment.m_items[slot];
        if (!excluded[slot] && item != nullptr && (item->m_flags & ITEM_UNSTEALABLE) == 0 &&
            (item->GetFlagsFile() & ITEM_FILE_DROPPABLE) != 0 && item->GetItemType() != ITEM_TYPE_BAG &&
            !Protected(*victim, *item)) {
            taken = slot;
            break;
        }
        // Adding the slot count keeps the remainder from going negative: stepping back from slot 0
        // leads to the last slot.
        slot = (slot + step + CGameSpriteEquipment::SLOTS) % CGameSpriteEquipment::SLOTS;
    }
    if (taken == -1) {
        FeedBack(FEEDBACK_PICKPOCKETFAILED_NOITEMS, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        return ACTION_DONE;
    }

    const bool partyThief = IsPartyMember();
    // Now and then a party thief comes away with a few coins instead; a thief of any other side
    // never fills the party's purse, and always takes the item.
    if (combat::Below(PICKPOCKET_GOLDPROBABILITY) == 0 && partyThief) {
        // One is added so that the find is at least one coin. The victim loses neither gold nor
        // the chosen item on this path.
        const int32_t amount = combat::Below(PICKPOCKET_GOLDAMOUNT) + 1;
        Post(new CMessagePartyGold(amount, 1, 1, m_id, m_id));
        FeedBack(FEEDBACK_PICKPOCKETSUCCEEDED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        return ACTION_DONE;
    }

    const int16_t first = partyThief ? CGameSpriteEquipment::SLOT_INVENTORY_FIRST : CGameSpriteEquipment::SLOT_MISC;
    const int16_t last = partyThief ? CGameSpriteEquipment::SLOT_INVENTORY_LAST : CGameSpriteEquipment::SLOT_LAST_MISC;
    int16_t loot = -1;
    for (int16_t slot = first; slot <= last && loot == -1; ++slot)
        if (m_equipment.m_items[slot] == nullptr) loot = slot;
    // Tested before anything is copied or removed, so with full hands the victim keeps the item.
    if (loot == -1) {
        FeedBack(FEEDBACK_PICKPOCKETFAILED_INVENTORYFULL, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        return ACTION_ERROR;
    }
    // The thief gets a copy of its own before the removal is posted, because the victim's item is
    // the source of that copy. The search above guarantees that the slot holds one.
    m_equipment.m_items[loot] = new CItem(*victim->m_equipment.m_items[taken]);
    Post(new CMessageRemoveItem(static_cast<int16_t>(taken), m_id, victim->m_id));
    FeedBack(FEEDBACK_PICKPOCKETSUCCEEDED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
    return ACTION_DONE;
}
