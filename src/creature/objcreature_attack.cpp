// The attack actions: ATTACK (with its silent and one-round forms) keeps the target the dispatcher
// resolved, ATTACKREEVALUATE looks its target up again at intervals and picks the nearest match
// when it becomes unfit. Each tick checks the target and the weapon, measures the reach in search
// cells and either runs a tick of the round (Swing) or walks a tick towards the target; and the
// automatic pauses fights ask for.
#include <algorithm>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "creature/objcreature_combat.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "screens/vanscreenmap.h"
#include "screens/vanscreenworld.h"
#include "script/caiutil.h"

using Fields = CItemAbilityFields;

namespace {

constexpr int16_t SONG_BATTLE = 3;
constexpr uint32_t SONG_TRANSITION = 3;
// The one reason that pauses whatever the player's auto-pause options say.
constexpr uint32_t AUTOPAUSE_ALWAYS = 256;

// Forgets the group's target only if it is this creature, so that an attacker losing one enemy
// does not clear a target the group has since moved to.
void ResetGroupTarget(CGameSprite& target) {
    CVanGame* game = Game();
    if (game == nullptr || game->m_groupTargetId != target.m_id) return;
    game->m_groupTargetPoint = CPoint(-1, -1);
    game->m_groupTargetId = -1;
}

// Only an ability that has charges and makes its item unusable when they run out can be drained.
// An ability with 0 charges is not limited by them and never counts as drained.
bool Drained(const Fields& ability, const CItem& weapon, int index) {
    return ability.m_depletion == Fields::DEPLETION_UNUSABLE && ability.m_charges != 0 &&
           weapon.GetUsageCount(index) == 0;
}

} // namespace

// The reasons are single bits, the same ones AutoPause tests against the option mask. A value that
// combines bits falls to the default notice.
uint32_t CGameSprite::AutoPauseNotice(uint32_t reason) {
    switch (reason) {
    case 1:
        return 0xF0000C;
    case 2:
        return 0xF00001;
    case 4:
        return 0xF00006;
    case 8:
        return 0xF00002;
    case 16:
        return 0xF00003;
    case 32:
        return 0xF0000A;
    case 64:
        return 0xF00007;
    case 128:
        return 0xF00005;
    case 256:
        return 0xF00008;
    case 512:
        return 0xF00009;
    case 1024:
        return 0xF0000B;
    default:
        return AUTOPAUSE_NOTICE_OTHER;
    }
}

// Does not pause by itself: it leaves a request in the world screen's m_autoPause, and a second
// request before that is read replaces the first.
void CGameSprite::AutoPause(uint32_t reason) {
    CVanGame* game = Game();
    if (game == nullptr || g_pKorvanQuorin == nullptr) return;
    if (reason != AUTOPAUSE_ALWAYS && (game->m_options.m_nAutoPauseState & reason) == 0) return;
    // Only the player's side asks for pauses: party members, allies and familiars.
    const bool players =
        IsPartyMember() || game->m_allies.Find(m_id) != nullptr || game->m_lstFamiliars.Find(m_id) != nullptr;
    if (!players) return;
    CScreenWorld* world = g_pKorvanQuorin->m_pEngineWorld;
    if (world == nullptr) return;
    // Outside a multiplayer session the request is dropped unless the world screen or the map is
    // the active screen. In a session the active screen does not matter.
    if (!InMultiplayerSession()) {
        const CWarp* active = g_pKorvanQuorin->GetActiveEngine();
        const CWarp* map = g_pKorvanQuorin->GetEngineMap();
        if (active == nullptr || (active != static_cast<CWarp*>(world) && active != map)) return;
    }
    // The world screen pauses at its next update and shows the notice under the creature's name.
    world->m_autoPause.m_objectId = m_id;
    world->m_autoPause.m_text = static_cast<int32_t>(AutoPauseNotice(reason));
    world->m_autoPause.m_name = static_cast<int32_t>(GetNameRef());
    world->m_autoPause.m_nameColor = GetNameColor();
}

// Whether the target can be fought at all: it is in an area, not in the flight list, and all three
// of its activity counts are nonzero. Death and invisibility are left to the callers, which answer
// them differently.
bool CGameSprite::AttackTargetFit(CGameSprite* target) const {
    if (target == nullptr || target->m_pArea == nullptr) return false;
    if (target->m_animation != nullptr && target->m_animation->GetListType() == LIST_FLIGHT) return false;
    return target->m_active != 0 && target->m_activeAI != 0 && target->m_activeImprisonment != 0;
}

// Compares squares in search cells, so no root is needed. A melee ability of range 1 gives a reach
// of 2: a target 2 squares away gives 4 against 4 and is in reach, one 3 squares away gives 9 and
// is not, before any extra for personal space.
bool CGameSprite::TargetInReach(CGameSprite& target, const Item_ability_st& record) {
    const Fields ability = Fields::Of(record);
    const CPoint own = CellOf(m_pos);
    const CPoint other = CellOf(target.m_pos);
    int64_t distance;
    int64_t reach = static_cast<int64_t>(ability.m_range) + 1;
    // A shot is measured in a straight line, not in counted squares: 3 cells across and 4 down
    // give 25, which needs a reach of 5.
    if (ability.m_type == Fields::TYPE_RANGED) {
        const int64_t dx = own.x - other.x;
        const int64_t dy = own.y - other.y;
        distance = dx * dx + dy * dy;
        int16_t launcherSlot = 0;
        const CItem* launcher = GetLauncher(&record, launcherSlot);
        const Item_ability_st* shot = launcher != nullptr ? launcher->GetAbility(0) : nullptr;
        // The launcher's first ability can lengthen the reach of its ammunition but not shorten
        // it.
        if (shot != nullptr) reach = std::max<int64_t>(reach, static_cast<int64_t>(Fields::Of(*shot).m_range) + 1);
    } else {
        const int64_t cells = CAIUtil::CountSquares(own, other);
        distance = cells * cells;
    }
    reach += combat::PersonalSpaceExtra(*this, target);
    if (reach * reach >= distance) return true;
    // While m_bInReach is set the target gets RANGE_FUDGE cells more, so a small step back does
    // not turn a fight into a chase.
    return m_bInReach != 0 && (reach + RANGE_FUDGE) * (reach + RANGE_FUDGE) >= distance;
}

// With m_bCombatSong set, the song starts only for a fight in which either side is controlled by
// the player; otherwise any attack starts it.
void CGameSprite::BattleMusic(CGameSprite* target) {
    if (m_pArea == nullptr) return;
    CVanGame* game = Game();
    const bool limited = game != nullptr && game->m_options.m_bCombatSong != 0;
    if (!limited || ControlledByPlayer() || (target != nullptr && target->ControlledByPlayer()))
        m_pArea->PlaySong(SONG_BATTLE, SONG_TRANSITION, 1);
}

void CGameSprite::BattleCry() {
    CVanGame* game = Game();
    const uint32_t frequency = game != nullptr ? game->m_options.m_nCommandSoundsFrequency : 2;
    // Frequency 1 silences everyone, creatures outside the party too. Without a game the value is
    // 2, which gives party members the one-in-six chance.
    if (frequency == 1) return;
    // Outside the party a creature always cries; a party member at 3, else one first tick in six.
    if (IsPartyMember() && frequency != 3 && combat::Below(6) != 0) return;
    Post(new CMessagePlaySound(1, 0, SOUND_BATTLE_CRY, m_id, m_id));
}

// With remember set, the trigger goes out once for a target and again only after m_lastUnreachable
// has changed. Without it, every call posts the trigger and the remembered target is left alone.
void CGameSprite::ReportUnreachable(bool remember) {
    AutoPause(AUTOPAUSE_TARGET);
    if (remember) {
        if (m_curAction.m_object.Equal(m_lastUnreachable)) return;
    }
    Post(new CMessageSetTrigger(CAITrigger(CAITrigger::TARGETUNREACHABLE, m_curAction.m_object, 0), m_id, m_id));
    if (remember) m_lastUnreachable.Set(m_curAction.m_object);
}

// The result is always ACTION_ERROR, so that callers can report and end the action in one return.
int16_t CGameSprite::ReportUnusableWeapon(const CItem& weapon) {
    ReportUnusable(weapon.GetResRef().GetResRefStr());
    return ACTION_ERROR;
}

// Runs one tick of the attack. The tests go from target to weapon to reach, and each failing one
// returns before any swing or step. ACTION_ERROR means the attack cannot go on, ACTION_DONE that
// it is finished: the target is dead or the single round is over.
int16_t CGameSprite::Attack(CGameSprite* target) {
    if (m_pArea == nullptr) {
        // Counts the ticks spent without an area and stops at the limit of the type, so the sum
        // cannot overflow. The action fails once the count passes CROSSAREACHASEMAX.
        if (m_nCrossAreaChase < INT32_MAX) ++m_nCrossAreaChase;
        // Reach, sight, music and the approach all need an area: the action waits for one.
        return m_nCrossAreaChase > CROSSAREACHASEMAX ? ACTION_ERROR : ACTION_NORMAL;
    }
    if (!AttackTargetFit(target)) {
        // The test stands outside the call because ReportUnreachable asks for its pause before it
        // compares targets; a script that repeats the attack would otherwise ask for a pause each
        // time.
        if (!m_curAction.m_object.Equal(m_lastUnreachable)) ReportUnreachable(true);
        return ACTION_ERROR;
    }
    const uint32_t targetState = target->GetActiveStats().GetGeneralState();
    // Sanctuary hides a target just as invisibility does, and an attacker that sees the invisible
    // ignores both.
    if (!GetCanSeeInvisible() && ((targetState & STATE_INVISIBLE) != 0 ||
                                  target->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_SANCTUARY) != 0)) {
        ResetGroupTarget(*target);
        ReportUnreachable(false);
        return ACTION_ERROR;
    }
    if (target == this) return ACTION_ERROR;
    // A dead target is the attack's success, so the action ends as done, and the path is dropped
    // to stop the creature walking on to the body.
    if ((targetState & STATE_DEAD) != 0) {
        ResetGroupTarget(*target);
        AutoPause(AUTOPAUSE_TARGET);
        Post(new CMessageDropPath(m_id, m_id));
        return ACTION_DONE;
    }
    target->m_nDialogWait = 0;
    target->m_dialogWaitTarget = 0;

    CItem* weapon = SelectedWeapon(nullptr);
    if (weapon == nullptr) {
        // The weapon equipped here serves a later action; this one still ends in an error.
        EquipMostDamagingMelee();
        AutoPause(AUTOPAUSE_WEAPON);
        return ACTION_ERROR;
    }
    const Item_ability_st* record = weapon->GetAbility(m_equipment.m_selectedWeaponAbility);
    if (record == nullptr) {
        AutoPause(AUTOPAUSE_WEAPON);
        return ACTION_ERROR;
    }
    const Fields ability = Fields::Of(*record);
    // A launcher has no attack of its own: the shot comes from a ranged ability, for which
    // TargetInReach looks up the launcher.
    if (ability.m_type == Fields::TYPE_LAUNCHER || Drained(ability, *weapon, m_equipment.m_selectedWeaponAbility))
        return ReportUnusableWeapon(*weapon);

    const int16_t id = m_curAction.m_actionId;
    const bool first = m_actionTickCount == 0;
    // The silent form skips this line as well as the cry. The one-round form gives the line but no
    // cry, which belongs to ATTACK alone.
    if (first && id != CAIAction::ATTACKNOSOUND)
        FeedBack(FEEDBACK_ATTACKS, 0, 0, 0, target->GetNameRef(), 0, CString());
    BattleMusic(target);
    if (first && id == CAIAction::ATTACK) BattleCry();

    // Reach alone is not enough: the target must also be in line of sight within the attack range,
    // or the creature walks closer.
    if (TargetInReach(*target, *record) &&
        m_pArea->CheckLOS(target->m_pos, m_pos, GetVisibleTerrainTable(), 0, GetAttackRange()) != 0) {
        m_nChaseCount = 0;
        if (m_pPath != nullptr) Post(new CMessageDropPath(m_id, m_id));
        if (m_nSwingTick == -2) m_nSwingTick = -1;
        const int16_t result = Swing(target);
        // A swing count of 0 or less after Swing marks the end of a round. The first tick is left
        // out, so a one-round attack cannot end before its round has begun.
        if (m_nSwingTick <= 0 && !first) {
            AutoPause(AUTOPAUSE_END_OF_ROUND);
            if (id == CAIAction::ATTACKONEROUND) return ACTION_DONE;
        }
        m_nLastActionId = id;
        return result;
    }
    int16_t result = MoveToObject(target);
    // Arriving is not the end of an attack. The next tick measures the reach again and starts to
    // swing.
    if (result == ACTION_DONE) result = ACTION_INTERRUPTABLE;
    m_nLastActionId = CAIAction::MOVETOOBJECT;
    // The area is tested again because the walking tick has run since the first test. Only ticks
    // with the target out of sight count towards giving up, and a tick in reach sets the count
    // back to 0.
    if (m_pArea != nullptr &&
        m_pArea->CheckLOS(target->m_pos, m_pos, GetVisibleTerrainTable(), 0, GetVisualRange()) == 0)
        ++m_nChaseCount;
    if (m_nChaseCount > MAX_ATTACK_CHASE) return ACTION_ERROR;
    return result;
}

// The target tests of AttackReevaluate, made without any report, since a refused target only leads
// to another pick. A sleeping creature is also refused when the attacker is a bare-handed
// non-monk.
bool CGameSprite::MayBeAttacked(CGameSprite& target) {
    const uint32_t state = target.GetActiveStats().GetGeneralState();
    if ((state & STATE_DEAD) != 0) return false;
    if (!GetCanSeeInvisible() &&
        ((state & STATE_INVISIBLE) != 0 || target.GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_SANCTUARY) != 0))
        return false;
    if (&target == this) return false;
    return !((state & STATE_SLEEPING) != 0 && combat::BareHandedNonMonk(*this));
}

// Looks for the nearest creature that matches the action's object. Finding none ends the action as
// done, not as an error; a find is only stored, and the fight with it starts on the next tick.
int16_t CGameSprite::AttackRepick() {
    CAIObjectType selector;
    selector.Set(m_curAction.m_object);
    selector.Decode(this);
    if (m_pArea == nullptr) return ACTION_DONE;
    const int32_t found = m_pArea->GetNearest(m_id, selector, GetVisualRange(), GetVisibleTerrainTable(), 1,
                                              GetCanSeeInvisible() ? 1 : 0, 1, 0, 0);
    if (found == -1) return ACTION_DONE;
    // Fixing the instance ties the selector to the creature found, so later ticks keep to it
    // instead of searching again.
    selector.m_instance = found;
    m_reevaluatedTarget.Set(selector);
    return GetTargetShareType(m_reevaluatedTarget, TYPE_SPRITE) != nullptr ? ACTION_INTERRUPTABLE : ACTION_ERROR;
}

// The action's object stays the pattern to search by, while m_reevaluatedTarget holds the creature
// being fought. A nonzero repick forces a new search on this tick.
int16_t CGameSprite::AttackReevaluate(int repick) {
    m_bAttackReevaluating = 1;
    if (m_pArea == nullptr) {
        if (m_nCrossAreaChase < INT32_MAX) ++m_nCrossAreaChase;
        return m_nCrossAreaChase > CROSSAREACHASEMAX ? ACTION_ERROR : ACTION_NORMAL;
    }
    const bool first = m_actionTickCount == 0;
    // The action's object is decoded once, through a copy, so the action keeps its original form
    // for later searches.
    if (first) {
        CAIObjectType selector;
        selector.Set(m_curAction.m_object);
        selector.Decode(this);
        m_reevaluatedTarget.Set(selector);
    }
    if (repick != 0) return AttackRepick();
    auto* target = static_cast<CGameSprite*>(GetTargetShareType(m_reevaluatedTarget, TYPE_SPRITE));
    CVanGame* game = Game();
    const CGameArea* viewed = game != nullptr ? game->GetVisibleArea() : nullptr;
    const bool unselectable = target != nullptr && target->m_nUnselectableCountdown > 0 &&
                              (target->m_unselectableFlags & 0x1) == 0 && viewed != nullptr &&
                              (viewed->m_header.m_areaFlags & 0x10) != 0;
    // Any unfit target is replaced rather than reported; only the search itself decides whether
    // the action ends.
    if (target == nullptr || !AttackTargetFit(target) || unselectable || !MayBeAttacked(*target)) return AttackRepick();

    // Comes after the target tests, so a first tick spent on a new pick gives neither cry nor
    // feedback.
    if (first) {
        BattleCry();
        FeedBack(FEEDBACK_ATTACKS, 0, 0, 0, target->GetNameRef(), 0, CString());
    }
    CItem* weapon = SelectedWeapon(nullptr);
    if (weapon == nullptr) {
        EquipMostDamagingMelee();
        return ACTION_ERROR;
    }
    const Item_ability_st* record = weapon->GetAbility(m_equipment.m_selectedWeaponAbility);
    if (record == nullptr) return ReportUnusableWeapon(*weapon);
    const Fields ability = Fields::Of(*record);
    if (ability.m_type == Fields::TYPE_LAUNCHER || Drained(ability, *weapon, m_equipment.m_selectedWeaponAbility))
        return ReportUnusableWeapon(*weapon);
    BattleMusic(target);

    if (TargetInReach(*target, *record) &&
        m_pArea->CheckLOS(target->m_pos, m_pos, GetVisibleTerrainTable(), 0, GetVisualRange()) != 0) {
        if (m_pPath != nullptr) Post(new CMessageDropPath(m_id, m_id));
        if (m_nSwingTick == -2) m_nSwingTick = -1;
        const int16_t result = Swing(target);
        m_nLastActionId = CAIAction::ATTACK;
        m_nChaseCount = 0;
        if (m_nSwingTick == 0 && !first) {
            AutoPause(AUTOPAUSE_END_OF_ROUND);
            if (m_curAction.m_actionId == CAIAction::ATTACKONEROUND) return ACTION_DONE;
        }
        return result;
    }
    // Here every tick of walking counts, whether the target is in sight or not, and the count
    // stops at the limit of its type.
    if (m_nChaseCount < INT16_MAX) ++m_nChaseCount;
    // The script's interval is at least 5 ticks, which also keeps 0 and negative values out of the
    // division below.
    const int32_t interval = std::max(m_curAction.m_int1, 5);
    if (m_nChaseCount % interval == 0) {
        CAIObjectType selector;
        selector.Set(m_curAction.m_object);
        selector.Decode(this);
        if (!selector.Equal(CAIObjectType::NOONE)) {
            // A successful lookup starts the count afresh, so only lookups that fail in a row add
            // up to giving up.
            m_nChaseCount = 0;
            m_reevaluatedTarget.Set(selector);
        } else if (m_nChaseCount > 4 * static_cast<int64_t>(m_curAction.m_int1)) {
            // With an interval of 10 and no match, the lookups at ticks 10 to 40 let the chase go
            // on, as 40 is not above 4 * 10, and the one at 50 ends it.
            return ACTION_ERROR;
        }
    }
    int16_t result = MoveToObject(target);
    if (result == ACTION_DONE) result = ACTION_INTERRUPTABLE;
    m_nLastActionId = CAIAction::MOVETOOBJECT;
    return result;
}
