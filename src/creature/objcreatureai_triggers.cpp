// The creature's current action and triggers: taking up a new action, the creature's own
// reactions to what happened to it, the status triggers only a creature answers, and its script
// pass.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "script/caiutil.h"

namespace {

// Item ability fields: type (byte 0), range in search cells, charges and what a drained
// ability does.
constexpr uint8_t ABILITY_RANGED = 2;
constexpr uint8_t ABILITY_LAUNCHER = 4;
// Byte offset into m_bytes. InWeaponRange adds 1 to the stored value, so a range field of 1
// reaches 2 cells.
constexpr size_t ABILITY_RANGE = 0x0E;
constexpr size_t ABILITY_CHARGES = 0x22;
constexpr size_t ABILITY_DRAINED = 0x24;
// Value of the ABILITY_DRAINED field that makes SelectedWeaponAbility treat a used-up ability as
// no weapon at all.
constexpr uint16_t DRAINED_VANISHES = 3;

// Puts the two bytes together low byte first, so neither host byte order nor alignment matters:
// bytes 0x03 and 0x01 give 0x0103, or 259. The caller must keep offset + 1 inside m_bytes.
uint16_t Word(const Item_ability_st& ability, size_t offset) {
    return static_cast<uint16_t>(ability.m_bytes[offset] | (ability.m_bytes[offset + 1] << 8));
}

// Actions during which a modal state goes on (walking, waiting, hiding, following).
bool KeepsModalState(int16_t id) {
    // SetCurrAction ends the modal state for an action missing from this list, so a new action
    // that should not break stealth or the like has to be added here. The null action is not
    // listed because the caller tests for it first.
    switch (id) {
    case CAIAction::MOVETOPOINT:
    case 22:  // MOVETOOBJECT
    case 84:  // FACE
    case 18:  // HIDE
    case 83:  // SMALLWAIT
    case 99:  // WAITINLINE
    case 89:  // FOLLOW
    case 90:  // MOVETOPOINTNORETICLE
    case 215: // FOLLOWOBJECTFORMATION
    case 63:  // WAIT
    case 93:  // LEAVEAREANAME
        return true;
    default:
        return false;
    }
}

// Actions the other machines must know a creature is doing: conversations, escapes and
// disarming.
bool Announced(int16_t id) {
    // An action outside this list is reported as 0, and that only while an announced one still
    // stands.
    switch (id) {
    case CGameSprite::ACTION_ESCAPEAREA:
    case CGameSprite::ACTION_ESCAPEAREADESTROY:
    case CAIAction::DIALOGUE:
    case 137: // STARTDIALOG
    case 198: // STARTDIALOGNOSET
    case 179: // DIALOGINTERRUPT
    case 266:
    case 267:
    case 293:
    case 294:
    case 28:  // REMOVETRAPS
    case 334: // STARTDIALOGNONAME
        return true;
    default:
        return false;
    }
}

// Not the same set as Announced: 139 and 265 are added here, while 179, the escapes and trap
// removal are left out. ClearDialogActions uses it to decide whether the current action may be
// dropped.
bool DialogAction(int16_t id) {
    switch (id) {
    case CAIAction::DIALOGUE:
    case 137: // STARTDIALOG
    case 139: // PLAYERDIALOG
    case 198: // STARTDIALOGNOSET
    case 265:
    case 266:
    case 267:
    case 293:
    case 294:
    case 334: // STARTDIALOGNONAME
        return true;
    default:
        return false;
    }
}

// Morale moves signed and stays within 0..20.
void ChangeMorale(CGameSprite& creature, int32_t change) {
    // The sum is made in 32 bits before the clamp. Morale 1 with a change of -2 gives -1 and is
    // stored as 0, where byte arithmetic would wrap to 255.
    const int32_t morale = static_cast<int32_t>(creature.m_baseStats.m_morale) + change;
    creature.m_baseStats.m_morale = static_cast<uint8_t>(std::clamp<int32_t>(morale, 0, CGameSprite::MORALE_MAX));
}

// The reputation-change column of a victim's class; -1 for a class the table has none for.
int16_t KillCategory(uint8_t classId) {
    switch (classId) {
    case CAIObjectType::C_INNOCENT:
        return CVanGame::KILL_INNOCENT;
    case CAIObjectType::C_FLAMING_FIST:
        return CVanGame::KILL_FIST;
    case CAIObjectType::C_WATCHER:
        return CVanGame::KILL_WATCHER;
    case CAIObjectType::C_AMNISH:
        return CVanGame::KILL_AMNISH;
    case CAIObjectType::C_GUARD:
        return CVanGame::KILL_GUARD;
    default:
        return -1;
    }
}

// A null game counts as not in the party, so callers need no check of their own.
bool PartyMember(const CVanGame* game, int32_t id) {
    return game != nullptr && game->GetCharacterPortraitNum(id) != -1;
}

} // namespace

// Finishes freshly built derived stats in place. Dexterity, lore, priest spell and luck bonuses
// are added to what already stands there, so running it twice on the same stats without a rebuild
// between would count them twice.
void CGameSprite::CheckStatsChange() {
    // Reading the creature in is not a rebuild: the first pass after it brings everything in line.
    if (m_bReading != 0) return;
    CheckCutSceneStateOverride();
    CheckReputation(OWN_REPUTATION);
    CVanGame* game = Game();
    CDerivedStats& stats = m_derivedStats;
    // Reads the stats anew at each use, so later steps see what earlier steps have written.
    const auto stat = [&stats](short id) { return stats.GetAtOffset(id); };
    using D = CDerivedStats;

    if (game != nullptr) {
        CRuleTables& rules = game->m_ruleTables;
        const int32_t dexterity =
            rules.m_dexterityModifiers.GetAtLong(CPoint(CRuleTables::DEXTERITY_COLUMN_AC, stat(D::OFFSET_DEX)));
        stats.SetAtOffset(D::OFFSET_ARMORCLASS, stat(D::OFFSET_ARMORCLASS) + dexterity);

        // The order must match the last seven arguments of GetSkillBonus, since values go out and
        // come back by position.
        const short skillIds[7] = {D::OFFSET_PICKPOCKET,   D::OFFSET_LOCKPICKING,   D::OFFSET_TRAPS,
                                   D::OFFSET_MOVESILENTLY, D::OFFSET_HIDEINSHADOWS, D::OFFSET_DETECTILLUSIONS,
                                   D::OFFSET_SETTRAPS};
        // Local copies for GetSkillBonus to change in place; the second loop writes the results
        // back to the stats.
        unsigned short skills[7];
        for (int n = 0; n < 7; ++n)
            skills[n] = static_cast<unsigned short>(stat(skillIds[n]));
        rules.GetSkillBonus(m_typeAI, stats, skills[0], skills[1], skills[2], skills[3], skills[4], skills[5],
                            skills[6]);
        for (int n = 0; n < 7; ++n)
            stats.SetAtOffset(skillIds[n], skills[n]);

        const int32_t lore = stat(D::OFFSET_LORE) + rules.GetLoreBonus(static_cast<uint8_t>(stat(D::OFFSET_WIS)),
                                                                       static_cast<uint8_t>(stat(D::OFFSET_INT)));
        // A poor bonus cannot push lore below zero: lore 3 with a bonus of -10 ends as 0.
        stats.SetAtOffset(D::OFFSET_LORE, std::max(0, lore));

        if (m_typeAI.IsUsableSubClass(CAIObjectType::C_CLERIC, 1) != 0 ||
            m_typeAI.IsUsableSubClass(CAIObjectType::C_SHAMAN, 1) != 0 ||
            m_typeAI.IsUsableSubClass(CAIObjectType::C_DRUID, 1) != 0) {
            for (int level = 1; level <= PRIEST_LEVELS; ++level) {
                CCreatureFileMemorizedSpellLevel& capacity = stats.m_memorization[level - 1];
                // Bonus spells enlarge a level the creature can already cast from. A level without
                // a record or with capacity 0 is passed over, so the bonus does not open it.
                // Levels count from 1, the arrays from 0.
                if (m_memorization[level - 1] == nullptr || capacity.m_count == 0) continue;
                int bonus = 0;
                rules.GetMaxMemorizedSpellsPriest(m_typeAI, stats, level, bonus);
                capacity.m_count = static_cast<uint16_t>(capacity.m_count + bonus);
            }
        }

        CheckConstitutionHitPoints(
            rules.GetHPCONBonusTotal(m_typeAI, stats, static_cast<uint8_t>(stat(D::OFFSET_CON))));

        // The experience cap and the level-up notice concern party members alone; other creatures
        // keep the experience they were given.
        if (game->GetCharacterPortraitNum(m_id) != -1) {
            const uint32_t cap = rules.GetXPCap(m_typeAI);
            uint8_t active = 0;
            uint8_t inactive = 0;
            m_typeAI.GetActiveInactiveClasses(active, inactive);
            // Equal classes mean there is no split between an old and a new class, so the whole
            // experience is held to the cap.
            if (active == inactive) {
                stats.SetAtOffset(D::OFFSET_XP,
                                  static_cast<int32_t>(std::min(static_cast<uint32_t>(stat(D::OFFSET_XP)), cap)));
            } else {
                const uint8_t classId = m_typeAI.GetClass();
                // The cap covers both classes together, but the part of the inactive class stays
                // and the active one gives way. With a cap of 1000, 400 inactive and 700 active,
                // the sum of 1100 is too much and the active part becomes 600. If the inactive
                // part alone reaches the cap, 0 is left. The 64-bit sum cannot wrap.
                const uint64_t a = stats.GetXP(classId, active, active, inactive);
                const uint64_t b = stats.GetXP(classId, inactive, active, inactive);
                if (a + b > cap) stats.SetAtOffset(D::OFFSET_XP, b < cap ? static_cast<int32_t>(cap - b) : 0);
            }
            CheckLevelUpNotice(rules);
        }
    }

    // Extra strength goes with a score of exactly 18; at 17 or 19 it is cleared.
    if (stat(D::OFFSET_STR) != 18) stats.SetAtOffset(D::OFFSET_STREXTRA, 0);

    // Blindness has to be applied before the comparison below, so that SetVisualRange receives the
    // shortened range, and is called only when the range really differs from the current one.
    if ((stats.GetGeneralState() & STATE_BLIND) != 0) stats.SetAtOffset(D::OFFSET_VISUALRANGE, 2);
    if (stat(D::OFFSET_VISUALRANGE) != m_visualRange) SetVisualRange(static_cast<int16_t>(stat(D::OFFSET_VISUALRANGE)));

    // No creature lives without one of its abilities, dead or not.
    if (stat(D::OFFSET_CHR) <= 0 || stat(D::OFFSET_CON) <= 0 || stat(D::OFFSET_DEX) <= 0 || stat(D::OFFSET_INT) <= 0 ||
        stat(D::OFFSET_STR) <= 0 || stat(D::OFFSET_WIS) <= 0)
        AddStatCheckDeath(m_id);

    if (game != nullptr && game->GetCharacterPortraitNum(m_id) != -1) {
        // A party member still on the good side does not stay charmed: the state bit is cleared
        // and the allegiance goes back to EA_PC. One whose allegiance lies beyond EA_GOODCUTOFF
        // keeps the charm.
        if ((stats.GetGeneralState() & STATE_CHARMED) != 0 && m_typeAI.m_enemyAlly <= CAIObjectType::EA_GOODCUTOFF) {
            stats.SetGeneralState(stats.GetGeneralState() & ~STATE_CHARMED);
            m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
        }
        // A multiplayer session has its own difficulty setting. Below the easy threshold, party
        // members get extra luck on top of what they have.
        const int32_t difficulty = InMultiplayerSession() ? game->m_options.m_nMPDifficultyMultiplier
                                                          : game->m_options.m_nDifficultyMultiplier;
        if (difficulty < EASY_DIFFICULTY_MULTIPLIER)
            stats.SetAtOffset(D::OFFSET_LUCK, stat(D::OFFSET_LUCK) + EASY_DIFFICULTY_LUCK);
    }
    CheckCombatStats();
}

// Replaces the current action in a fixed order: clean up the old one while m_curAction still holds
// it, reset the per-action state, store and announce the new one, then prepare it. With a null
// action the method stops after releasing the target.
void CGameSprite::SetCurrAction(const CAIAction& action) {
    const int16_t id = action.m_actionId;
    // Anything but ACTION_DONE means the old action was cut short and still needs its cleanup.
    // Setting ACTION_DONE afterwards keeps a second call in a row from cleaning up the same action
    // again.
    if (m_lastActionReturn != ACTION_DONE) {
        if (m_curAction.m_actionId == CAIAction::SPELL) DropUnfinishedContingency(m_curAction.m_string1.Left(7));
        OnActionRemoval(m_curAction);
    }
    m_lastActionReturn = ACTION_DONE;

    CVanGame* game = Game();
    // A null action belongs to no script response, so the three script positions are cleared. A
    // real action instead closes the container panel if this creature is the one using it.
    if (id == CAIAction::NO_ACTION) {
        m_curResponseNum = -1;
        m_curResponseSetNum = -1;
        m_curScriptNum = -1;
    } else if (game != nullptr && game->m_iContainerUser == m_id && g_pKorvanQuorin->m_pEngineWorld != nullptr &&
               g_pKorvanQuorin->m_pEngineWorld->m_bContainerPanelOpen != 0) {
        g_pKorvanQuorin->m_pEngineWorld->StopContainer();
    }

    // From here on the progress of the old action is wiped; a leftover tick count, cast state or
    // destination would otherwise be taken for the new action's own. The point (-1, -1) stands for
    // no destination.
    m_actionTickCount = 0;
    m_bNewResponsePending = 0;
    m_nSearchPause = 0;
    m_nDialogWaitingState = DIALOG_WAITING_NONE;
    m_bCastingStarted = 0;
    ClearCastState();
    m_ptMoveDestination = CPoint(-1, -1);
    m_nCrossAreaChase = 0;
    m_bInReach = 0;
    m_nChaseCount = 0;
    // Idling goes on counting through the null actions the queue hands out.
    if (id != CAIAction::NO_ACTION) m_nIdleCount = 0;

    // Null actions between two real ones leave the modal state alone, so a creature does not drop
    // out of it merely because its queue ran empty for a moment.
    if (id != CAIAction::NO_ACTION && m_nModalState != MODAL_NONE && !KeepsModalState(id)) SetModalState(MODAL_NONE, 1);

    if (id != 92) { // SELECTWEAPONABILITY keeps what the bar shows
        m_selectedWeaponButtonSlot = m_equipment.m_selectedWeapon;
        m_selectedWeaponButtonAbility = m_equipment.m_selectedWeaponAbility;
    }

    // A copy of its own, which Decode changes further down while the caller's action stays as it
    // was.
    m_curAction = action;
    // Each weight line may show once more under the new action.
    m_bShownSlowed = 0;
    m_bShownStopped = 0;

    // Posts when an announced action begins, or a 0 when one gives way to an ordinary action:
    // going from DIALOGUE to MOVETOPOINT sends 0. An id equal to the one already announced sends
    // nothing. m_nAnnouncedActionId is not updated in this method.
    if (id != m_nAnnouncedActionId) {
        if (Announced(id))
            Post(new CMessageSetCurrentActionId(id, m_id, m_id));
        else if (m_nAnnouncedActionId != 0)
            Post(new CMessageSetCurrentActionId(0, m_id, m_id));
    }
    // Stands before the early return so that a null action lets go of the target too.
    ReleaseTarget();

    if (id == CAIAction::NO_ACTION) return;
    m_bObjectSearch = 0;

    // Actions in this rule list keep their object selectors as written; the others have them
    // resolved now, from this creature's point of view.
    const bool noDecode = game != nullptr && game->m_ruleTables.m_noDecodeList.Find(id) != nullptr;
    if (!noDecode) m_curAction.Decode(this);

    // Luck biases the start down: a lucky creature searches sooner.
    const int32_t luck = GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_LUCK);
    // Replaces the 0 set above with a start delay between 0 and SEARCH_PAUSE - 1. A draw of 5 with
    // luck 3 gives 2, a draw of 1 with luck 3 is held at 0, and bad luck lengthens the pause up to
    // the upper limit.
    const int32_t draw = Random() % SEARCH_PAUSE - luck;
    m_nSearchPause = static_cast<int16_t>(std::clamp<int32_t>(draw, 0, SEARCH_PAUSE - 1));

    // These waiting actions may go on with a head turn that is already playing. Under another
    // action a head turn is replaced by the ready stance, like the other sequences not excepted
    // below.
    const bool holdsHeadTurn =
        (id == CAIAction::WAIT || id == 160 || id == 181 || id == 146) && m_nSequence == SEQ_HEAD_TURN;
    if (!holdsHeadTurn && m_nSequence != SEQ_READY && m_nSequence != SEQ_TWITCH && m_nSequence != SEQ_DIE &&
        m_nSequence != SEQ_WALK && m_nSequence != SEQ_AWAKE && m_nSequence != SEQ_SLEEP && m_nSequence != SEQ_CAST)
        SetSequence(SEQ_READY);
}

// Called when a spell action is cut short, with the first seven characters of its string. Removes
// at most one use-once record of that spell from each of the two lists, along with the effects it
// came from.
void CGameSprite::DropUnfinishedContingency(const CString& spell) {
    const CResRef name(spell);
    // The record keeps a copy of its effect: the effect to remove is the first one equal to it.
    const auto removeEqual = [this](CGameEffectList& list, const CGameEffect& copy) {
        // GetNext moves the position on before the effect is removed. The search ends with the
        // first match, so further equal effects stay on the creature.
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            CGameEffect* effect = list.GetNext(pos);
            if (effect->Compare(copy, 1) != 0) {
                list.Remove(effect, this, 1);
                return;
            }
        }
    };
    // Pointers to members let the same search run over the contingency list and then the sequencer
    // list.
    for (CContingencyList CDerivedStats::*member :
         {&CDerivedStats::m_contingencyList, &CDerivedStats::m_sequencerList}) {
        CContingencyList& live = m_derivedStats.*member;
        for (size_t index = 0; index < live.GetCount(); ++index) {
            const CContingency& record = live.GetAt(index);
            if ((record.m_flags & CContingency::FLAG_USE_ONCE) == 0 || record.m_ownerEffect.m_sourceRes != name)
                continue;
            removeEqual(m_timedEffects, record.m_ownerEffect);
            removeEqual(m_equippedEffects, record.m_ownerEffect);
            // The effects must go first, because record refers into this list and is no longer
            // valid after the removal. The break also keeps the loop from going on with a shifted
            // index.
            live.RemoveAt(index);
            break;
        }
    }
}

// Runs the base reactions first, then the creature's own for each pending trigger it has not yet
// handled, and last offers copies of those triggers to the contingencies.
void CGameSprite::ApplyTriggers() {
    CGameAIBase::ApplyTriggers();
    CVanGame* game = Game();
    // Offered to the contingencies after the walk: a spell they cast can clear the pending list.
    std::vector<CAITrigger> offered;
    POSITION pos = m_pendingTriggers.GetHeadPosition();
    while (pos != nullptr) {
        CAITrigger& trigger = *m_pendingTriggers.GetNext(pos);
        // The flag makes each reaction happen once, even if the trigger is still in the list on
        // the next pass. Without it a single death would move morale again and again.
        if ((trigger.m_flags & TRIGGER_APPLIED_CREATURE) != 0) continue;
        trigger.m_flags |= TRIGGER_APPLIED_CREATURE;
        offered.push_back(trigger);
        switch (trigger.m_triggerId) {
        case CAITrigger::ATTACKEDBY:
        case CAITrigger::PICKPOCKEDFAILED: {
            // An attack, a failed theft or a hit ends any waiting for a conversation partner.
            m_nDialogWait = 0;
            m_dialogWaitTarget = -1;
            // The rest is about charmed creatures. One turns hostile when it is outside the party
            // and both its own allegiance and the attacker's are at or below EA_GOODCUTOFF.
            if ((GetActiveStats().GetGeneralState() & STATE_CHARMED) == 0) break;
            CGameObject* attacker = GetTargetShareType(trigger.m_object, TYPE_SPRITE);
            if (attacker == nullptr) break;
            // Only an attack from its own side makes a charmed creature see through the charm.
            if (m_typeAI.m_enemyAlly > CAIObjectType::EA_GOODCUTOFF ||
                attacker->GetAIType()->m_enemyAlly > CAIObjectType::EA_GOODCUTOFF || PartyMember(game, m_id))
                break;
            Enemy();
            break;
        }
        case CAITrigger::HITBY: {
            m_nDialogWait = 0;
            m_dialogWaitTarget = -1;
            // At least 1, so the percentages below cannot divide by zero; 64 bits leave room for
            // the multiplication by 100.
            const int64_t most = std::max<int64_t>(1, GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS));
            const int64_t now = static_cast<int64_t>(m_baseStats.m_hitPoints) * 100 / most;
            const int64_t before = static_cast<int64_t>(m_nLastHitPoints) * 100 / most;
            // Morale changes when hit points cross 50 or 25 percent, not at every hit. With 40 at
            // most, falling from 30 to 8 (75 to 20 percent) crosses both and counts twice; falling
            // to 16 and later to 8 counts once each time. m_nLastHitPoints moves only at a
            // crossing, so small hits add up against the old mark.
            if (before >= 50 && now < 50) {
                ChangeMorale(*this, MORALE_HITPOINT_THRESHOLD * (now <= 24 ? 2 : 1));
                m_nLastHitPoints = m_baseStats.m_hitPoints;
            } else if (before >= 25 && now <= 24) {
                ChangeMorale(*this, MORALE_HITPOINT_THRESHOLD);
                m_nLastHitPoints = m_baseStats.m_hitPoints;
            }
            break;
        }
        case CAITrigger::DIED: {
            // A local copy with name and instance reset, so the comparisons go by kind and not by
            // the one individual that died, and the trigger itself stays unchanged.
            CAIObjectType dead;
            dead.Set(trigger.m_object);
            dead.m_name = "";
            dead.m_instance = -1;
            // Two creatures with EA_PC count as comrades whatever their types. This test comes
            // before the enemy test, so one death cannot count both ways.
            if (m_typeAI.OfType(&dead, 0, 0, 0) ||
                (m_typeAI.m_enemyAlly == CAIObjectType::EA_PC && dead.m_enemyAlly == CAIObjectType::EA_PC))
                ChangeMorale(*this, MORALE_COMRADE_KILLED);
            else if (m_typeAI.IsEnemyOf(dead))
                ChangeMorale(*this, MORALE_ENEMY_KILLED);
            break;
        }
        case CAITrigger::KILLED:
            ChangeMorale(*this, MORALE_ENEMY_KILLED_BY_ME);
            Post(new CMessageSetLastObject(trigger.m_object, CAITrigger::KILLED, m_id, m_id));
            // Kills by creatures beyond EA_CONTROLCUTOFF bring the party neither experience nor a
            // change of reputation.
            if (m_typeAI.m_enemyAlly <= CAIObjectType::EA_CONTROLCUTOFF && game != nullptr) ApplyKill(*game, trigger);
            break;
        case TRIGGER_DAMAGED:
            // Kept for the status triggers 0x40CD to 0x40CF, which compare against it later.
            m_nLastDamage = trigger.m_int1;
            break;
        default:
            break;
        }
    }
    for (const CAITrigger& trigger : offered)
        GetActiveStats().m_contingencyList.ProcessTrigger(this, trigger);
}

// Settles experience and reputation for one kill. If the victim can still be looked up as a
// creature, its own data is used; otherwise the trigger and the class must do.
void CGameSprite::ApplyKill(CVanGame& game, const CAITrigger& trigger) {
    // Worked out for this trigger alone: a second kill in the same pass has its own class.
    const int16_t category = KillCategory(trigger.m_object.GetClass());
    const int32_t victimId = trigger.m_object.m_instance;
    CGameObject* object = nullptr;
    const uint8_t found = CGameObjectArray::GetShare(victimId, &object);
    // The victim is already gone from the object array, so its experience value is taken from the
    // trigger. Party members bring none, here or below.
    if (found == CGameObjectArray::STALE && !PartyMember(&game, victimId))
        game.AddPartyXP(static_cast<uint32_t>(trigger.m_int1), m_id);
    if (found != CGameObjectArray::SUCCESS || object == nullptr || object->GetObjectType() != TYPE_SPRITE) {
        game.ChangeReputation(category);
        return;
    }
    const CGameSprite& victim = *static_cast<CGameSprite*>(object);
    // A loss set on the victim itself takes the place of the change for its class; the two are not
    // added.
    if (victim.m_baseStats.m_reputationLossIfKilled != 0)
        game.ReputationAdjustment(victim.m_baseStats.m_reputationLossIfKilled, 0);
    else
        game.ChangeReputation(category);
    m_gameStats.RecordKill(victim);
    if (!PartyMember(&game, victimId)) game.AddPartyXP(victim.m_baseStats.m_xpValue, m_id);
}

// Returns the ability the creature could attack with right now, or null when the slot is out of
// range or empty, the ability does not exist, is a launcher's, or is used up.
const Item_ability_st* CGameSprite::SelectedWeaponAbility() {
    const uint8_t slot = m_equipment.m_selectedWeapon;
    const CItem* weapon = slot < CGameSpriteEquipment::SLOTS ? m_equipment.m_items[slot] : nullptr;
    if (weapon == nullptr) return nullptr;
    const int abilityIndex = m_equipment.m_selectedWeaponAbility;
    const Item_ability_st* ability = weapon->GetAbility(abilityIndex);
    if (ability == nullptr || ability->m_bytes[0] == ABILITY_LAUNCHER) return nullptr;
    // All three conditions are needed: an ability with 0 in its charges field stays usable even
    // when its usage count is 0, and so does one whose drained field holds another value.
    if (Word(*ability, ABILITY_DRAINED) == DRAINED_VANISHES && weapon->GetUsageCount(abilityIndex) == 0 &&
        Word(*ability, ABILITY_CHARGES) != 0)
        return nullptr;
    return ability;
}

// Returns 1 if the selected weapon reaches the target and the line of sight is clear. Distances
// are in search cells and compared as squares, which needs no root.
int CGameSprite::InWeaponRange(CGameSprite& target) {
    const Item_ability_st* ability = SelectedWeaponAbility();
    if (ability == nullptr || m_pArea == nullptr) return 0;
    const CPoint own = CellOf(m_pos);
    const CPoint other = CellOf(target.m_pos);
    int64_t distanceSquared;
    int64_t reach = static_cast<int64_t>(Word(*ability, ABILITY_RANGE)) + 1;
    // Ranged abilities measure in a straight line: 3 cells across and 4 down give 25, so a reach
    // of 5 is just enough. Other abilities use the square count from CAIUtil.
    if (ability->m_bytes[0] == ABILITY_RANGED) {
        const int64_t dx = own.x - other.x;
        const int64_t dy = own.y - other.y;
        distanceSquared = dx * dx + dy * dy;
        int16_t slot = 0;
        const CItem* launcher = GetLauncher(ability, slot);
        const Item_ability_st* launcherAbility = launcher != nullptr ? launcher->GetAbility(0) : nullptr;
        // The launcher can lengthen the reach but not shorten it: the larger of the two ranges
        // counts.
        if (launcherAbility != nullptr)
            reach = std::max<int64_t>(static_cast<int64_t>(Word(*launcherAbility, ABILITY_RANGE)) + 1, reach);
    } else {
        const int64_t distance = CAIUtil::CountSquares(own, other);
        distanceSquared = distance * distance;
    }
    // Half of each footprint beyond the centre cell adds to the reach. Two creatures of
    // personal space 1 or 2 have no such half: their term is 0, where a byte wrap of -1 would
    // let them reach across the whole area.
    const int32_t ownHalf = (static_cast<int32_t>(GetPersonalSpace()) - 1) >> 1;
    const int32_t otherHalf = (static_cast<int32_t>(target.GetPersonalSpace()) - 1) >> 1;
    // Spaces of 3 and 5 give halves of 1 and 2 and so add 2 cells; spaces of 3 and 1 add nothing.
    reach += std::max(0, ownHalf + otherHalf - 1);
    // Checked before the line of sight, so the terrain is examined only for a target within reach.
    if (reach * reach < distanceSquared) return 0;
    return m_pArea->CheckLOS(target.m_pos, m_pos, GetVisibleTerrainTable(), 0, GetVisualRange()) != 0 ? 1 : 0;
}

// Answers the triggers that depend on creature data and passes other ids to the base class. A
// missing target or an index out of range answers 0 and is not an error.
int CGameSprite::EvaluateStatusTrigger(const CAITrigger& trigger) {
    const int32_t int1 = trigger.m_int1;
    const int32_t int2 = trigger.m_int2;
    // Finds the trigger's object anew at each call, working on a copy so the script's selector
    // stays undecoded. Asking for TYPE_SPRITE is what makes the cast valid; null means no such
    // creature was found.
    auto creature = [&]() -> CGameSprite* {
        CAIObjectType selector;
        selector.Set(trigger.m_object);
        selector.Decode(this);
        CGameObject* object = selector.GetShareType(this, TYPE_SPRITE, 0);
        return object != nullptr ? static_cast<CGameSprite*>(object) : nullptr;
    };
    auto interactions = [&](int32_t& out) {
        // The index comes from the script. If it is out of range all three comparisons fail, the
        // less-than form included, instead of treating the count as 0.
        if (int1 < 0 || int1 >= static_cast<int32_t>(std::size(m_interactions))) return false;
        out = static_cast<int32_t>(m_interactions[int1]);
        return true;
    };
    int32_t count = 0;
    switch (trigger.m_triggerId) {
    case CAITrigger::HAVEANYSPELLS:
        for (const auto& level : m_memorizedSpells) {
            // One memorized spell with bit 0x1 set is enough; entries without it do not count.
            POSITION pos = level.GetHeadPosition();
            while (pos != nullptr)
                if ((level.GetNext(pos)->m_flags & 0x1) != 0) return 1;
        }
        return 0;
    // -- Spells the creature has ready or knows.
    case CAITrigger::HAVESPELL:
    case TRIGGER_KNOWS_SPELL: {
        CString name = trigger.m_string1;
        // A name given in the trigger wins; the number is turned into a name only when there is
        // none. A name that fails the resource name check answers 0 before any lookup.
        if (name.IsEmpty()) DecodeSpell(int1, name);
        if (!dimmIsSafeResourceName(name)) return 0;
        return trigger.m_triggerId == CAITrigger::HAVESPELL ? HaveSpell(name) : HaveKnownSpell(name);
    }
    // -- End of spells.
    case CAITrigger::NUMTIMESTALKEDTO:
        // The cast keeps the comparison signed, so the greater-than form with int1 at -1 holds
        // even for a creature nobody has talked to.
        return static_cast<int32_t>(m_nTimesTalkedTo) == int1 ? 1 : 0;
    case CAITrigger::NUMTIMESTALKEDTOGT:
        return static_cast<int32_t>(m_nTimesTalkedTo) > int1 ? 1 : 0;
    case CAITrigger::NUMTIMESTALKEDTOLT:
        return static_cast<int32_t>(m_nTimesTalkedTo) < int1 ? 1 : 0;
    case CAITrigger::HAVEUSABLEWEAPONEQUIPED:
        return SelectedWeaponAbility() != nullptr ? 1 : 0;
    case CAITrigger::NUMTIMESINTERACTED:
        return interactions(count) && count == int2 ? 1 : 0;
    case CAITrigger::NUMTIMESINTERACTEDGT:
        return interactions(count) && count > int2 ? 1 : 0;
    case CAITrigger::NUMTIMESINTERACTEDLT:
        return interactions(count) && count < int2 ? 1 : 0;
    case CAITrigger::INWEAPONRANGE: {
        if (SelectedWeaponAbility() == nullptr) return 0;
        CGameSprite* target = creature();
        return target != nullptr ? InWeaponRange(*target) : 0;
    }
    case CAITrigger::INTERACTINGWITH: {
        // Decoded as a copy, so the stored partner keeps its original form for later passes.
        CAIObjectType last = m_lInteractedWith;
        last.Decode(this);
        return last.OfType(&trigger.m_object, 0, 0, 0) ? 1 : 0;
    }
    case CAITrigger::UNSELECTABLEVAR:
        return m_nUnselectableCountdown == int1 ? 1 : 0;
    case CAITrigger::UNSELECTABLEVARGT:
        return m_nUnselectableCountdown > int1 ? 1 : 0;
    case CAITrigger::UNSELECTABLEVARLT:
        return m_nUnselectableCountdown < int1 ? 1 : 0;
    case TRIGGER_BUTTON_DISABLED:
        // The flag word itself answers; a button number outside the bar answers nothing.
        if (static_cast<uint32_t>(int1) >= static_cast<uint32_t>(CDerivedStats::DISABLED_BUTTONS)) return 0;
        return GetActiveStats().m_disabledButtons[int1];
    case 0x40C9:
        return m_nModalState == int1 ? 1 : 0;
    case 0x40CD:
        return m_nLastDamage == int1 ? 1 : 0;
    case 0x40CE:
        return m_nLastDamage > int1 ? 1 : 0;
    case 0x40CF:
        return m_nLastDamage < int1 ? 1 : 0;
    case CAITrigger::WEAPONEFFECTIVEVS: {
        CGameSprite* target = creature();
        return target != nullptr ? WeaponEffectiveVs(target, int1) : 0;
    }
    case CAITrigger::WEAPONCANDAMAGE: {
        CGameSprite* target = creature();
        return target != nullptr ? WeaponCanDamage(target, int1) : 0;
    }
    case 0x40F8:
        return CanEquipRanged() ? 1 : 0;
    // Whether this creature can turn the target: it must not be in the game's ally list, and the
    // target must be undead and not immune. A turning level of 7 against level 5 passes with int1
    // at 2 and fails at 3. The 64-bit sum cannot overflow, however large int1 is.
    case 0x40F6: {
        CGameSprite* target = creature();
        CVanGame* game = Game();
        if (target == nullptr || target->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_IMMUNETOTURNUNDEAD) != 0)
            return 0;
        if (game != nullptr && game->m_allies.Find(m_id) != nullptr) return 0;
        if (target->m_typeAI.m_general != CAIObjectType::G_UNDEAD) return 0;
        const int32_t turning =
            static_cast<int16_t>(GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_TURNUNDEADLEVEL));
        const int64_t level = static_cast<uint16_t>(target->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_LEVEL1));
        return turning >= level + int1 ? 1 : 0;
    }
    default:
        return CGameAIBase::EvaluateStatusTrigger(trigger);
    }
}

// The checks up front return before anything is changed, so a response that is pending stays so
// until a pass gets through.
void CGameSprite::ProcessPendingTriggers(int overrideOnly) {
    CVanGame* game = Game();
    const bool cutScene = game != nullptr && game->m_bInCutSceneMode != 0;
    if (m_bInCutScene != 0 || cutScene) return;
    // Special states (and with them the creature's own scripts) wait while it talks or while
    // its current action may not be broken off.
    if (m_bInDialog != 0 || (m_curAction.m_flags & 0x1) != 0) return;
    if (GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_SUMMONDISABLEACTION) != 0) return;
    if ((m_baseStats.m_flags & FLAG_NO_INTERRUPT) != 0) return;
    if (m_bInterruptsDisabled != 0) return;
    // The waiting response becomes the current action before instant actions and the base class
    // pass run, so both find it in place.
    if (m_bNewResponsePending != 0) {
        SetCurrAction(GetNextAction(m_aiDoAction));
        m_bNewResponsePending = 0;
    }
    ResolveInstants(0);
    CGameAIBase::ProcessPendingTriggers(overrideOnly);
}

// Empties the queue and the triggers before setting the null action, whose setup also cleans up an
// unfinished action. A resetSequence of 0 leaves the animation as it is.
void CGameSprite::ClearAI(uint8_t resetSequence) {
    ClearActions(0);
    ClearTriggers();
    SetCurrAction(CAIAction::NULL_ACTION);
    if (resetSequence == 0) return;
    // Dying, sleeping and waking creatures keep their sequence, since a head turn would show them
    // standing. Those in the flight list are left alone too.
    if (m_nSequence == SEQ_HEAD_TURN || m_nSequence == SEQ_TWITCH || m_nSequence == SEQ_DIE ||
        m_nSequence == SEQ_SLEEP || m_nSequence == SEQ_AWAKE || GetVertListType() == LIST_FLIGHT)
        return;
    Post(new CMessageSetSequence(static_cast<uint8_t>(SEQ_HEAD_TURN), m_id, m_id));
}

// Breaks off the current action only if it is a conversation, and drops the path with it. Unlike
// ClearAI it does not empty the queue or the triggers itself.
void CGameSprite::ClearDialogActions() {
    if (!DialogAction(m_curAction.m_actionId)) return;
    SetCurrAction(CAIAction::NULL_ACTION);
    Post(new CMessageDropPath(m_id, m_id));
}
