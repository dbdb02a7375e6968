// The creature's AI process steps: reactivation, cut-scene removal, dead creatures, instant
// actions, dialogue waits, action pick-up with the trigger pass, floating hit points, and the
// steps that take control away from scripts: morale failure and special states.
#include <algorithm>
#include <cstdlib>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "creature/cbuttondata.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "screens/vanscreenworld.h"
#include "script/caiscript.h"

// Decides, step by step, whether a creature's scripts, its queue or a state such as panic or charm
// chooses its next action. The steps share the current action, the queue and counters kept on the
// creature, and several report through their result whether they have used up the turn. Morale
// failure and special states replace the queue with one forced action, built in this static
// scratch action. All creatures share it, so each use resets it to NULL_ACTION before filling it
// in. The last methods grant and withdraw spells and innate abilities.
CAIAction CGameSprite::m_aiDoAction;

namespace {

CVanGame* TheGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

// Takes ownership of the message: the handler receives it, or it is deleted here when there is no
// application object. Callers can therefore pass a new message and forget it.
void Queue(CMessage* message) {
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

// Dice of the rules: a value 0..n - 1 from rand().
int Roll(int n) { return static_cast<int>((static_cast<uint32_t>(rand() & 0x7FFF) * static_cast<uint32_t>(n)) >> 15); }

constexpr int32_t ALWAYS = 0x7FFFFFFF;

} // namespace

// A portrait number of -1 means the creature is not in the party, and 0 is the first portrait.
void CGameSprite::RestoreActiveAI() {
    CVanGame* game = TheGame();
    const bool inParty = game != nullptr && game->GetCharacterPortraitNum(m_id) != -1;
    if ((m_baseStats.m_generalState & STATE_REACTIVATE) != 0) {
        // Cleared before the other tests, so the request is spent even when a party member or a
        // creature with its AI off ignores it.
        m_baseStats.m_generalState &= ~STATE_REACTIVATE;
        if (m_activeAI != 0 && !inParty) {
            m_active = 0;
            Queue(new CMessageSetActive(0, m_id, m_id));
        }
    }
    const int defaultSlot = ScriptSlot(SCRIPT_LEVEL_DEFAULT);
    // Fills only an empty default slot, and only for the first portrait; a script already there is
    // kept.
    if (m_pScripts[defaultSlot] == nullptr && game != nullptr && game->GetCharacterPortraitNum(m_id) == 0)
        SetScript(SCRIPT_LEVEL_DEFAULT, new CAIScript(CResRef("PLAYER1D")));
}

// Only marks the creature for removal, and only in the cut-scene destruction input mode. The
// gender codes that qualify are 8 and 10 to 18; 9 is left out.
void CGameSprite::CheckExtraDestruction() {
    CVanGame* game = TheGame();
    if (game == nullptr || game->m_cGameSave.m_inputMode != INPUT_MODE_CUTSCENE_DESTRUCTION) return;
    const uint8_t gender = m_typeAI.m_gender;
    if (gender == 8 || (gender >= 10 && gender <= 18)) m_bRemoveSelf = 1;
}

// Returns 1 only for a dead creature that lies in no area, after running its effects here. Any
// other creature gets 0, though its twitch and its effect countdown have been brought up to date.
int CGameSprite::CheckForDead() {
    if (IsDead() && m_nSequence != SEQ_DIE && m_nSequence != SEQ_TWITCH && m_bTwitchWhenDead != 0) {
        const int16_t before = m_nSequence;
        SetSequence(SEQ_TWITCH);
        // If the sequence did not change, the twitch was not taken up, so the flag is dropped and
        // the attempt is not repeated on every call.
        if (m_nSequence == before) m_bTwitchWhenDead = 0;
    }
    // The countdown for a dead creature: from 3 it goes to 2 and then 1, marking the effects
    // changed both times, and the next call clears it without marking. Above 1 on a creature that
    // is no longer dead, it drops to 0 at once.
    if (m_nDeadEffectTicks == 1) {
        m_nDeadEffectTicks = 0;
    } else if (m_nDeadEffectTicks > 1 && IsDead()) {
        --m_nDeadEffectTicks;
        m_bEffectsChanged = 1;
    } else {
        m_nDeadEffectTicks = 0;
    }
    // No area ticks a dead creature that lies in none, so its effects run here.
    if (!IsDead() || m_pArea != nullptr) return 0;
    if (ProcessEffectList(1) != 0) ResolveInstants(1);
    return 1;
}

// Runs instant actions back to back within one call, until a non-instant one comes up, HoldsLoop
// stops the current one, or DoAction reports a normal or interruptable result.
void CGameSprite::ResolveInstants(int takeNext) {
    // Noted before the loop because DoAction can change the current action. An action that was not
    // instant on entry is replaced by the next one when takeNext is set.
    const bool wasInstant = IsInstant(m_curAction.m_actionId);
    while (IsInstant(m_curAction.m_actionId) && !HoldsLoop(m_curAction)) {
        DoAction();
        if (m_lastActionReturn == ACTION_NORMAL || m_lastActionReturn == ACTION_INTERRUPTABLE) break;
    }
    if (!wasInstant && takeNext != 0) SetCurrAction(GetNextAction(m_aiAction));
}

// Ends a dialogue wait as soon as the pending triggers show an attack or a hit. The triggers are
// only read and stay in the list.
void CGameSprite::CheckForDialogWaitCancel() {
    if (m_nDialogWait <= 0) return;
    POSITION pos = m_pendingTriggers.GetHeadPosition();
    while (pos != nullptr) {
        const int16_t id = m_pendingTriggers.GetNext(pos)->m_triggerId;
        if (id == CAITrigger::ATTACKEDBY || id == CAITrigger::HITBY) {
            m_nDialogWait = 0;
            return;
        }
    }
}

void CGameSprite::NullActionProcess() {
    if (m_curAction.m_actionId != CAIAction::NO_ACTION) return;
    SetCurrAction(GetNextAction(m_aiAction));
    if (m_curAction.m_actionId == CAIAction::NO_ACTION) {
        // Nothing was left to pick up, so the creature counts as out of the cut scene, and the
        // ordered pause no longer limits the trigger pass.
        m_bInCutScene = 0;
        m_nCommandPauseOrder = 0;
    }
}

// Scripts get their turn in a trigger pass on the creature's reaction ticks, which may be put off
// for a while. The pick-up from the queue at the end does not wait for such a tick.
void CGameSprite::MainActionPicking() {
    // Read before the pass because a completed pass clears both pause counters further down. The
    // low three bits of the command hold count as well, and those are not cleared here.
    const int overrideOnly = m_nCommandPause > 0 || m_nCommandPauseOrder > 0 || (m_commandHold & 0x7) != 0 ? 1 : 0;
    const uint32_t rate = REACTION_RATE;
    // Spreads the creatures over the ticks by id. With a rate of 15, id 47 reacts at counts 2, 17,
    // 32 and so on. The unsigned casts keep both remainders from being negative.
    const bool reactionTick = static_cast<uint32_t>(m_nAIUpdateCount) % rate == static_cast<uint32_t>(m_id) % rate;
    // A dead creature passes only if a pass was begun before, and its pass clears that flag again,
    // so it gets one last reaction and no more.
    if (reactionTick && (!IsDead() || m_bTriggerPassStarted != 0)) {
        m_bTriggerPassStarted = 1;
        const bool busy = m_curAction.m_actionId != CAIAction::NO_ACTION;
        // Putting off is for a busy creature that is off screen, not alert and not forced. The
        // deferral count limits it, so even such a creature reacts in the end.
        const bool putOff = busy && m_bForceTriggerPass == 0 && m_nTriggerDeferrals < MAX_NONALERT_PERIOD &&
                            m_nAlertTicks <= 0 && !OnScreen();
        // A charmed creature waits a little for its charm's orders before its own scripts.
        const bool charmHold = (m_generalState & STATE_CHARMED) != 0 && m_nCharmDeferrals < MAX_CHARM_DEFERRALS;
        // Both reasons may hold at once and each has its own counter. The pass runs once neither
        // applies.
        if (putOff || charmHold) {
            if (putOff) ++m_nTriggerDeferrals;
            if (charmHold) ++m_nCharmDeferrals;
        } else {
            if (IsDead()) m_bTriggerPassStarted = 0;
            // Pending triggers renew the full alert period; the same pass then takes one off it.
            // While any remains, the creature is not put off for being busy and off screen.
            if (!m_pendingTriggers.IsEmpty()) m_nAlertTicks = MAX_ALERT_PERIOD;
            m_bForceTriggerPass = 0;
            ProcessPendingTriggers(overrideOnly);
            if (m_nAlertTicks > 0) --m_nAlertTicks;
            m_nTriggerDeferrals = 0;
            m_nCharmDeferrals = 0;
            m_nCommandPause = 0;
            m_nCommandPauseOrder = 0;
        }
    }
    if (m_curAction.m_actionId == CAIAction::NO_ACTION && !m_queuedActions.IsEmpty())
        SetCurrAction(GetNextAction(m_aiAction));
}

// Returns the text it floated, or an empty string when nothing may be shown. Force overrides only
// the player's display option, not the party, activity or multiplayer tests.
CString CGameSprite::FloatingHP(int force, uint8_t life, uint8_t lifeAgain) {
    CVanGame* game = TheGame();
    // Only party members in an area show their hit points.
    if (game == nullptr || m_pArea == nullptr || game->GetCharacterPortraitNum(m_id) == -1) return CString();
    if (m_active == 0 || m_activeAI == 0 || m_activeImprisonment == 0) return CString();
    // For a character controlled on another machine, the host may see the numbers, and so may a
    // player with the character records or leader permission.
    if (InMultiplayerSession() && m_bControlledLocally == 0) {
        const CNetwork& network = g_pKorvanQuorin->m_cNetwork;
        const int slot = network.FindPlayerLocationByID(network.m_idLocalPlayer, 0);
        bool allowed = network.m_bHosting != 0;
        // The lookup's result is checked before it indexes the permissions; outside the range,
        // only hosting can allow the display.
        if (slot >= 0 && slot < CMultiplayerSettings::MAX_PLAYERS) {
            const CGamePermission& held = game->m_multiplayerSettings.m_playerPermissions[slot];
            allowed = allowed || held.GetSinglePermission(CGamePermission::CHAR_RECORDS) != 0 ||
                      held.GetSinglePermission(CGamePermission::LEADER) != 0;
        }
        // An arena campaign hides another player's numbers even from the host.
        if (!allowed || game->m_bArenaCampaign != 0) return CString();
    }
    if (force == 0 && game->m_options.m_bHPOverHead == 0) return CString();
    CString text;
    if (SuppressHitPointsDisplay() != 0)
        text = "?/?";
    else
        text.Format("%d/%d", m_baseStats.m_hitPoints, m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS));
    FloatingText(text, life, lifeAgain);
    return text;
}

// The two life values are left unnamed because nothing here uses them. The text is remembered on
// the creature even when there is no world screen or area to show it in.
void CGameSprite::FloatingText(const CString& text, uint8_t, uint8_t) {
    m_lastFloatingText = text;
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    if (world == nullptr || m_pArea == nullptr) return;
    // The text floats 55 pixels above the creature's head.
    world->m_lFloatingText.push_back({m_pArea, CPoint(m_pos.x, m_pos.y - m_posZ - 55), text, 0x00FFFFFF});
}

// -- Morale failure and special states.

void CGameSprite::DoMoraleFailure() {
    // A failure already under way is not rolled again; EndMoraleFailure clears this flag.
    if (m_bMoraleFailure != 0) return;
    m_bMoraleFailure = 1;
    if (m_bControlledLocally != 0) m_bSpriteUpdateOwed = 1;
    PlaySound(SOUND_MORALE, 1, 0, 0);
    // One roll is split by two cutoffs: below the first is panic, from there up to the second is
    // running away, and the rest is berserk.
    const int choice = Roll(ACTION_CHOICE_PROBABILITY);
    m_aiDoAction = CAIAction::NULL_ACTION;
    if (choice < ACTION_CHOICE_PANIC_CUTOFF) {
        FeedBack(FEEDBACK_MORALEFAILURE_PANIC, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        m_aiDoAction.m_actionId = CAIAction::PANIC;
        // Set on the base stats only; EndMoraleFailure takes it from these and from the live state
        // as well.
        m_baseStats.m_generalState |= STATE_PANIC;
    } else if (choice < ACTION_CHOICE_RUNAWAY_CUTOFF) {
        FeedBack(FEEDBACK_MORALEFAILURE_RUN, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        m_aiDoAction.m_actionId = CAIAction::RUNAWAYFROMNOINTERRUPTNOLEAVEAREA;
        m_aiDoAction.m_int1 = ALWAYS;
        m_baseStats.m_generalState |= STATE_PANIC;
    } else {
        FeedBack(FEEDBACK_MORALEFAILURE_BERSERK, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        // SpecialStateProcessing needs this flag together with the berserk state before it keeps
        // the creature fighting.
        m_bMoraleBerserk = 1;
        m_aiDoAction.m_actionId = CAIAction::BERSERK;
        m_aiDoAction.m_int1 = ALWAYS;
    }
    // Earlier orders go first, so the forced action does not wait behind them.
    ClearActions(0);
    AddAction(m_aiDoAction);
    m_bNewResponsePending = 1;
}

void CGameSprite::EndMoraleFailure() {
    if (m_bMoraleFailure == 0) return;
    m_bMoraleFailure = 0;
    if (m_bControlledLocally != 0) m_bSpriteUpdateOwed = 1;
    // A dead creature that is also asleep keeps its queue.
    const bool keepQueue = (m_baseStats.m_generalState & 0x100) != 0 && (m_baseStats.m_generalState & 0x800) != 0;
    // Both bits must be set to keep the queue; either one alone still has it cleared.
    if (!keepQueue) ClearActions(0);
    Queue(new CMessageDropPath(m_id, m_id));
    if (!keepQueue) SetCurrAction(GetNextAction(m_aiAction));
    // The panic bit leaves the base and the live state together, so neither copy still shows it
    // after this call.
    m_baseStats.m_generalState &= ~STATE_PANIC;
    m_generalState &= ~STATE_PANIC;
}

// Replaces everything the creature was doing, its path included, with one action. Passing
// NO_ACTION is how the callers bring a creature to a halt.
void CGameSprite::InsertSpecialAction(int16_t id, int32_t int1) {
    ClearActions(0);
    DropPath();
    m_aiDoAction = CAIAction::NULL_ACTION;
    m_aiDoAction.m_actionId = id;
    m_aiDoAction.m_int1 = int1;
    AddAction(m_aiDoAction);
    m_bNewResponsePending = 1;
}

// Returns 1 when a special state has taken the turn and 0 when it has not. The first matching
// state wins: morale berserk, then held, then random acting, then charm. Where special states are
// not allowed it returns before touching the record of an active one.
int32_t CGameSprite::SpecialStateProcessing() {
    m_bSpecialActionInserted = 0;
    if (AllowSpecialStates() == 0) return 0;
    const uint32_t state = m_generalState;
    const bool busy = m_curAction.m_actionId != CAIAction::NO_ACTION;
    bool acted = false;
    if ((state & STATE_BERSERK) != 0 && m_bMoraleBerserk != 0) {
        // The berserk test of the combat rules arrives with them; a morale berserk holds.
        const int16_t current = m_curAction.m_actionId;
        // An attack or berserk action in progress is left alone; inserting anew on each call would
        // keep restarting it.
        if (current != CAIAction::ATTACK && current != CAIAction::BERSERK)
            InsertSpecialAction(CAIAction::BERSERK, ALWAYS);
        acted = true;
    } else if ((state & STATE_HELD_BUSY) != 0) {
        // An idle creature needs no halt, so its queue is not cleared over and over.
        if (busy) InsertSpecialAction(CAIAction::NO_ACTION, 0);
        acted = true;
    } else if ((state & STATE_RANDOM_ACTING) != 0) {
        const uint32_t id = static_cast<uint32_t>(m_id);
        // A new whim comes once in 100 updates, spread by id: id 250 chooses at counts 50, 150 and
        // so on.
        if (static_cast<uint32_t>(m_nAIUpdateCount) % 100 == id % 100) {
            // Gives 0 to 9, since 32767 * 5 >> 14 is 9. So 6 to 9 attacks (4 in 10), 0 to 2 runs
            // (3 in 10) and 3 to 5 stands still (3 in 10).
            const int roll = static_cast<int>((static_cast<uint32_t>(rand() & 0x7FFF) * 5) >> 14);
            if (roll >= 6) {
                ClearActions(0);
                DropPath();
                m_aiDoAction = CAIAction::NULL_ACTION;
                m_aiDoAction.m_actionId = CAIAction::GROUPATTACK;
                m_aiDoAction.m_object.Set(CAIObjectType::ANYONE);
                AddAction(m_aiDoAction);
                m_bNewResponsePending = 1;
            } else if (roll <= 2) {
                InsertSpecialAction(CAIAction::RUNAWAYFROMNOINTERRUPTNOLEAVEAREA, ALWAYS);
            } else {
                InsertSpecialAction(CAIAction::NO_ACTION, 0);
            }
        }
        // Set between choices too, so the turn stays taken while the last whim plays out.
        acted = true;
    } else if ((state & STATE_CHARMED) != 0 && m_startTypeAI.m_enemyAlly <= CAIObjectType::EA_GOODCUTOFF) {
        // Concerns creatures that began on the good side of the cutoff. Charmed into an enemy, one
        // attacks that side; as a charmed PC it stands idle; with any other allegiance nothing is
        // forced.
        if (m_liveTypeAI.m_enemyAlly == CAIObjectType::EA_ENEMY) {
            const bool attacking = m_curAction.m_actionId == CAIAction::ATTACKREEVALUATE &&
                                   m_curAction.m_object.m_enemyAlly <= CAIObjectType::EA_GOODCUTOFF;
            // The order is given again only when the creature is not already attacking someone on
            // that side.
            if (!attacking) {
                ClearActions(0);
                DropPath();
                m_aiDoAction = CAIAction::NULL_ACTION;
                m_aiDoAction.m_actionId = CAIAction::ATTACKREEVALUATE;
                m_aiDoAction.m_object = CAIObjectType();
                // All but the allegiance is left as a fresh object has it, so the target is
                // described by its side and not by name.
                m_aiDoAction.m_object.m_enemyAlly = CAIObjectType::EA_GOODCUTOFF;
                m_aiDoAction.m_int1 = 10;
                AddAction(m_aiDoAction);
                m_bNewResponsePending = 1;
                m_bSpecialActionInserted = 1;
            }
            acted = true;
        } else if (m_liveTypeAI.m_enemyAlly == CAIObjectType::EA_CHARMEDPC) {
            if (busy) InsertSpecialAction(CAIAction::NO_ACTION, 0);
            acted = true;
        }
    }
    if (acted) {
        m_bSpecialStateActive = 1;
        ApplyTriggers();
        return 1;
    }
    // The first call after a state ends still takes the turn: it halts what the state had started
    // and applies the triggers. The next call returns 0.
    if (m_bSpecialStateActive != 0) {
        m_bSpecialStateActive = 0;
        if (busy) InsertSpecialAction(CAIAction::NO_ACTION, 0);
        ApplyTriggers();
        return 1;
    }
    return 0;
}

// Lifts the states that would stop a creature from acting while the party's game is ending, a
// world override has run out its time, or a party member is leaving the area.
void CGameSprite::CheckCutSceneStateOverride() {
    CVanGame* game = TheGame();
    const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    const bool inParty = game != nullptr && game->GetCharacterPortraitNum(m_id) != -1;
    const bool terminating = game != nullptr && game->m_nPartyTerminationCountdown > 0;
    const bool held = world != nullptr && world->m_bStateOverrideFlag != 0 && world->m_nStateOverrideTime <= 0;
    const int16_t action = m_curAction.m_actionId;
    const bool leaving = inParty && (action == CAIAction::LEAVEAREA || action == CAIAction::LEAVEAREANAME ||
                                     action == CAIAction::LEAVEAREALUA || action == 350);
    if (!terminating && !held && !leaving) {
        // When the last reason has gone, the override ends once and the effects are marked
        // changed, because the derived values were altered while it lasted.
        if (m_bStateOverride != 0) {
            m_bStateOverride = 0;
            m_bEffectsChanged = 1;
        }
        return;
    }
    // Runs only as the override begins; the flag keeps the shape change from being undone again on
    // later calls.
    if (inParty && m_bStateOverride == 0) {
        m_bStateOverride = 1;
        // A shape-changed member is slain out of its shape first, and its power to change is
        // given back whole.
        if (m_timedEffects.HasEffectFromSourceRes(CResRef(SHAPE_CHANGE_SOURCE))) {
            FireSpell(CResRef(SHAPE_CHANGE_SLAY), this, 0, 0xFFFFFFFF, nullptr, 0, 0);
            m_timedEffects.RemoveAllEffectsFromSourceRes(this, nullptr, CResRef(SHAPE_CHANGE_SOURCE));
            // Taking the ability away removes every memorised copy, used or not; adding it back
            // memorises a castable one. The 0 keeps the gain from being announced.
            RemoveSpecialAbility(CResRef(SHAPE_CHANGE_ABILITY));
            AddSpecialAbility(CResRef(SHAPE_CHANGE_ABILITY), 0);
        }
    }
    // Only the derived values are zeroed; the base stats are not touched.
    for (const short stat : {CDerivedStats::OFFSET_HELD, CDerivedStats::OFFSET_CASTERHOLD}) {
        if (m_derivedStats.GetAtOffset(stat) != 0) {
            m_derivedStats.SetAtOffset(stat, 0);
            m_animationRunning = 1;
            m_bStateOverride = 1;
        }
    }
    // Sleep, stun, panic, berserk, charm and the other states that take a creature out of the
    // player's hands.
    constexpr uint32_t LIFTED = 0x1 | 0x20 | 0x8 | 0x4 | 0x2 | 0x2000 | 0x40000 | 0x200000;
    uint32_t state = m_derivedStats.GetGeneralState();
    // Kept from before the bits are cleared, since the test on the immunities below still needs to
    // know.
    const bool randomActing = (state & STATE_RANDOM_ACTING) != 0;
    if ((state & (LIFTED | STATE_RANDOM_ACTING)) != 0) {
        state &= ~(LIFTED | STATE_RANDOM_ACTING);
        m_derivedStats.SetGeneralState(state);
        // The creature holds its own copy of the state, which SpecialStateProcessing reads, so
        // both are written.
        m_generalState = state;
        m_bStateOverride = 1;
    }
    if (randomActing || !m_derivedStats.m_cImmunitiesAIType.IsEmpty()) {
        m_derivedStats.m_cImmunitiesAIType.RemoveAll();
        m_bStateOverride = 1;
    }
    if (inParty && m_activeImprisonment == 0 && !terminating) m_activeImprisonment = 1;
}

// Priest and wizard spells are only learnt into their book, while any other type becomes an innate
// ability that is also memorised, ready for use. An invalid name or a spell with no resource is
// passed over silently.
void CGameSprite::AddSpecialAbility(const CResRef& name, int message) {
    if (!name.IsValid() || !dimmResourceExists(name.GetResRefStr(), SPELL_RESOURCE_TYPE)) return;
    CSpell spell(name);
    const uint16_t casterType = spell.GetCasterType();
    uint32_t text = STRREF_GAINED_INNATE;
    if (casterType == CSpell::TYPE_PRIEST || casterType == CSpell::TYPE_WIZARD) {
        // A stored level of 0 would index the level before the book's first: such a spell, or
        // one past the book's last level, is no ability to grant.
        const uint16_t book = casterType == CSpell::TYPE_PRIEST ? BOOK_PRIEST : BOOK_MAGE;
        const int levels = casterType == CSpell::TYPE_PRIEST ? PRIEST_LEVELS : MAGE_LEVELS;
        const int level = spell.GetLevel();
        // Spell levels count from 1 and the book's from 0, so a level 3 spell goes in at index 2.
        if (level < 1 || level > levels) return;
        if (book == BOOK_PRIEST)
            AddKnownSpellPriest(name, level - 1);
        else
            AddKnownSpellMage(name, level - 1);
        text = STRREF_GAINED_SPELL;
    } else {
        const int at = SpellLevelIndex(BOOK_INNATE, 0);
        CCreatureFileMemorizedSpellLevel*& record = m_memorization[at];
        // Each grant makes room for one more innate use: a base count of 2 becomes 3, and with no
        // record yet it starts at 1.
        const int maximum = record != nullptr ? record->m_baseCount + 1 : 1;
        // The record is used right after this, so the call must leave one in the slot even where
        // there was none.
        SetMaxMemorizedSpells(0, maximum, record);
        record->m_magicType = BOOK_INNATE;
        AddKnownSpellInnate(name, 0);
        int memorized = -1;
        // The ability has to be known first, because memorising goes by its index in the known
        // list.
        if (MemorizeSpellInnate(0, GetKnownSpellIndexInnate(name, 0), memorized)) {
            if (CCreatureFileMemorizedSpell* entry = GetMemorizedSpellInnate(0, memorized))
                entry->m_flags |= MEMORIZED_CASTABLE;
        }
    }
    if (message != 0)
        FeedBack(FEEDBACK_GAINEDSPECIALABILITY, static_cast<int>(text), 0, 0, spell.GetGenericName(), 0, CString());
}

// Undoes a grant: the known spell goes first, then every memorised copy with its counts, and last
// the quick lists and action bar are brought up to date.
void CGameSprite::RemoveSpecialAbility(const CResRef& name) {
    // Takes every memorised copy of the spell off the list at that index, telling removed whether
    // each copy was castable.
    const auto removeCopies = [&](int at, const auto& removed) {
        CMemorizedSpellList& list = m_memorizedSpells[at];
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            // Kept because GetNext moves pos on; the removal needs the entry's own position, and
            // the walk must already be past it.
            const POSITION here = pos;
            CCreatureFileMemorizedSpell* entry = list.GetNext(pos);
            if (CResRef(entry->m_spellId) != name) continue;
            // Read before the entry is deleted, as the callback needs it afterwards.
            const bool castable = (entry->m_flags & MEMORIZED_CASTABLE) != 0;
            list.RemoveAt(here);
            delete entry;
            removed(castable);
        }
    };
    CSpell spell(name);
    const uint16_t casterType = name.IsValid() ? spell.GetCasterType() : 0;
    if (casterType == CSpell::TYPE_PRIEST || casterType == CSpell::TYPE_WIZARD) {
        const uint16_t book = casterType == CSpell::TYPE_PRIEST ? BOOK_PRIEST : BOOK_MAGE;
        const int levels = casterType == CSpell::TYPE_PRIEST ? PRIEST_LEVELS : MAGE_LEVELS;
        // The level is held at the book's top; one of 0 names no level and withdraws nothing.
        const int level = std::min<int>(spell.GetLevel(), levels);
        const int at = level >= 1 ? SpellLevelIndex(book, static_cast<uint16_t>(level - 1)) : -1;
        if (at >= 0) {
            RemoveKnownSpell(name, &m_knownSpells[at]);
            removeCopies(at, [&](bool castable) {
                // Only castable copies come off the number of spells, and never below 0.
                if (castable && m_memorization[at] != nullptr && m_memorization[at]->m_numSpells > 0)
                    --m_memorization[at]->m_numSpells;
            });
        }
    } else {
        const int at = SpellLevelIndex(BOOK_INNATE, 0);
        RemoveKnownSpell(name, &m_knownSpells[at]);
        // Runs once for each copy removed. From base and count 3 with 2 castable, removing one
        // castable and one spent copy leaves base and count 1 with 1 castable.
        removeCopies(at, [&](bool castable) {
            CCreatureFileMemorizedSpellLevel*& record = m_memorization[at];
            if (record == nullptr) {
                SetMaxMemorizedSpells(0, 1, record);
            } else {
                if (castable && record->m_numSpells > 0) --record->m_numSpells;
                // Counts that are already 0 stay there rather than wrap.
                if (record->m_baseCount > 0) --record->m_baseCount;
                if (record->m_count > 0) --record->m_count;
                record->m_spellLevel = 0;
            }
            record->m_magicType = BOOK_INNATE;
        });
    }
    // Done even when no copy was found, so a quick slot naming the spell is checked in every case.
    CAbilityId changed;
    changed.m_type = CAbilityId::TYPE_SPELL;
    changed.m_res = name;
    CheckQuickLists(changed, -1, 0, 0);
    RefreshActionBar();
}
