// The creature's AI driver: the fixed order of the steps of one AI update, the clocks that
// spread once-per-100 events over the creatures, the crowd limit, the paused step and the
// one-time set-up of a party member's innate abilities.
#include <SDL.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessagedialog.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenstore.h"

namespace {

bool InConversation(const CVanGame* game) {
    if (game == nullptr) return false;
    const uint32_t mode = game->m_cGameSave.m_inputMode;
    return mode == CGameSprite::INPUT_MODE_DIALOG_REMOTE || mode == CGameSprite::INPUT_MODE_DIALOG_LOCAL;
}

// Whether a result leaves the action current. An instant action that answers one of these is
// not run again in the same update: it would answer the same.
bool StoreScreenActive() {
    if (g_pKorvanQuorin == nullptr) return false;
    const CWarp* active = g_pKorvanQuorin->GetActiveEngine();
    return active != nullptr && active == static_cast<const CWarp*>(g_pKorvanQuorin->GetEngineStore());
}

bool StaysCurrent(int16_t result) {
    return result == CGameAIBase::ACTION_NORMAL || result == CGameAIBase::ACTION_INTERRUPTABLE ||
           result == CGameAIBase::ACTION_NO_ACTION;
}

// A countdown that only its sign is read of: it may go below zero, but must not wrap back to a
// positive value after 32768 updates.
void CountDown(int16_t& countdown) {
    if (countdown > SHRT_MIN) --countdown;
}

// A timed effect of the crowd limit: the opcode with second parameter 1 for seconds.
CGameEffect* CrowdEffect(uint16_t opcode, int32_t seconds, const CPoint& source, int32_t id) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, opcode);
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, source, id, CPoint(-1, -1), id);
    if (effect == nullptr) return nullptr;
    effect->m_param2 = 1;
    effect->m_timing = CGameEffect::EFFECTTYPE_TIME;
    effect->m_duration = seconds;
    return effect;
}

// The innate abilities a companion's set-up trades: each counted one comes back as the second.
struct CAbilityTrade {
    const char* counted;
    const char* added;
};
constexpr CAbilityTrade ABILITY_TRADES[] = {{"SPIN101", "SPIN200"}, {"SPIN102", "SPIN201"}, {"SPIN103", "SPIN103"},
                                            {"SPIN104", "SPIN202"}, {"SPIN105", "SPIN203"}, {"SPIN106", "SPIN106"}};

} // namespace

bool CGameSprite::IsPartyMember() const {
    const CVanGame* game = Game();
    return game != nullptr && game->GetCharacterPortraitNum(m_id) != -1;
}

void CGameSprite::ProcessAI() {
    ++m_nProcessDepth;
    RunAIDriver();
    if (--m_nProcessDepth == 0 && m_bDestroyPending != 0) delete this;
}

void CGameSprite::RunAIDriver() {
    CVanGame* game = Game();
    const bool partyMember = IsPartyMember();

    // A creature busy with a queue of orders holds the area's multiplayer synchronisation back.
    if (m_curAction.m_actionId != CAIAction::NO_ACTION && m_curAction.m_actionId != CAIAction::WAIT &&
        !m_queuedActions.IsEmpty() && m_pArea != nullptr)
        m_pArea->m_bMPSynchHold = 1;

    // 1. A party member is always on the player's side, whatever good side it was given.
    if (partyMember) {
        for (CAIObjectType* type : {&m_typeAI, &m_liveTypeAI, &m_startTypeAI})
            if (type->m_enemyAlly <= CAIObjectType::EA_GOODCUTOFF) type->m_enemyAlly = CAIObjectType::EA_PC;
    }

    // 2. and 3.
    GatherPartyInArena();
    HandOverCursorItem();

    // 4. The one-time set-up, on the first update this machine controls the creature.
    if (m_bSetUpDone == 0 && ControlledHere()) OneTimeSetUp();

    // 5. Countdowns and presentation.
    if (m_nPendingFrontMoves > 0) {
        --m_nPendingFrontMoves;
        MoveToFront();
    }
    if (m_nPendingBackMoves > 0) {
        --m_nPendingBackMoves;
        if (GetVertListType() == CGameObject::LIST_BACK)
            m_derivedStats.SetGeneralState(m_derivedStats.GetGeneralState() | STATE_SLEEPING);
        MoveToBack();
    }
    for (int32_t& countdown : m_nFeedbackRepeat)
        if (countdown > 0) --countdown;
    FloatingHP(0, 75, 75);
    SynchLastObjects();
    RestoreActiveAI();
    CheckExtraDestruction();
    ArenaSetUp();
    CheckPuppetMaster();

    // 6. A store or a conversation that ended on this machine ends for the others too.
    if (ControlledHere() && m_bInStore != 0 && !StoreScreenActive()) Post(new CMessageSetInStore(0, m_id, m_id));
    if (ControlledHere() && m_bInDialog != 0 && !InConversation(game))
        Post(new CMessageSetInDialog(0, DIALOG_STATE_SPEAKER, m_id, m_id));

    // 7. The protagonist speaks the multiplayer dialogue only in the arena campaign.
    if (game != nullptr && game->GetProtagonist() == m_id && game->m_bArenaCampaign == 0 && m_dialog == "MULTIG")
        m_dialog = "";

    // 8.
    if (m_activeImprisonment == 0) CheckCutSceneStateOverride();

    // 9. An order of the player, or nothing left to do, lifts the no-interrupt bit.
    if (m_nUserOverride > 0 || (m_curAction.m_actionId == CAIAction::NO_ACTION && m_queuedActions.IsEmpty()))
        m_baseStats.m_flags &= ~FLAG_NO_INTERRUPT;

    // 10. and 11.
    if (m_nDamageMessageCountdown > 0) --m_nDamageMessageCountdown;
    CheckMoveForCutScenes();
    m_nRandomValue = static_cast<int32_t>((static_cast<uint32_t>(rand() & 0x7FFF) * 0x7FFF) >> 15);

    // 12. A dead creature in no area ends here, its effects and instant actions run.
    const int16_t sequence = m_nSequence;
    if (CheckForDead() != 0) return;

    // 13. A walker without a path stands; a bumped creature walks in place on purpose.
    if (m_pPath == nullptr && sequence == SEQ_WALK && m_nBumpCount == 0 &&
        GetVertListType() != CGameObject::LIST_FLIGHT &&
        GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID) == -1)
        SetSequence(SEQ_READY);

    // 14. The selection holds only creatures the player may order here.
    if (m_bSelected != 0 && !Orderable(0)) {
        Unselect();
        if (game != nullptr) game->SelectToolbar();
    }

    // 15. Another machine runs the creature's mind; this one follows its messages.
    if (!ControlledHere()) return;

    // 16. and 17.
    CheckDialogWait();
    CheckForDialogWaitCancel();
    NullActionProcess();
    MultiplayerUpdate();
    if (!InConversation(game)) ReplayDeferredFeedback();

    // 18. and 19.
    if (game != nullptr && game->m_worldTimer.m_active != 0) CheckFatigue();
    const bool running = game != nullptr && game->m_worldTimer.m_active != 0;
    if (running && m_nUnselectableCountdown > 0) --m_nUnselectableCountdown;
    ContingencyCheck();

    // 20.
    if (!running) {
        ProcessPaused();
        return;
    }

    // 21. The presence flags choose the path.
    if (m_activeImprisonment == 0) {
        AdvanceAIClocks();
        ProcessEffectList(1);
        return;
    }
    if (m_activeAI == 0) {
        AdvanceAIClocks();
        MainActionPicking();
        ResolveInstants(1);
        return;
    }
    if (m_active == 0) return;

    // 22. The full update.
    const bool timed = game->m_options.m_bDebugMode != 0;
    const uint32_t start = timed ? SDL_GetTicks() : 0;
    CheckCrowdLimit();
    AdvanceAIClocks();

    if (partyMember) {
        if (game->m_cGameSave.m_inputMode != INPUT_MODE_DIALOG_LOCAL)
            Post(new CMessageSetDialogWait(0, -1, m_id, m_id));
        else if (m_nDialogWait <= 1)
            Post(new CMessageSetDialogWait(DIALOG_WAIT, -1, m_id, m_id));
    }
    CheckHappiness();
    CheckForBerserkStage2();
    CheckExpiredWeapons();
    CheckCutSceneStateOverride();

    int effects = 0;
    const uint32_t state = GetActiveStats().GetGeneralState();
    const bool dialogHold =
        m_nDialogWait > 0 && m_typeAI.m_enemyAlly < CAIObjectType::EA_EVILCUTOFF && m_dialogInterrupt != 0;
    if ((state & STATE_DEAD) == 0 && CheckMorale() == 0) {
        DoMoraleFailure();
        effects = ProcessEffectList(1);
    } else if (dialogHold && (state & STATE_SLEEPING) == 0 &&
               GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_IGNOREDIALOGPAUSE) == 0) {
        // The creature stands still for the conversation.
        EndMoraleFailure();
        --m_nDialogWait;
        if (m_nSequence != SEQ_READY && m_nSequence != SEQ_DIE && m_nSequence != SEQ_TWITCH &&
            m_nSequence != SEQ_SLEEP && m_nSequence != SEQ_AWAKE && m_nSequence != SEQ_CAST)
            Post(new CMessageSetSequence(static_cast<uint8_t>(SEQ_READY), m_id, m_id));
        CGameObject* partner = nullptr;
        if (m_dialogWaitTarget != -1 && CGameObjectArray::GetShare(m_dialogWaitTarget, &partner) == 0 &&
            partner != nullptr && GetDirection(partner->m_pos) != m_nDirection)
            Post(new CMessageSetDirection(partner->m_pos, m_id, m_id));
        if (m_pPath != nullptr) Post(new CMessageDropPath(m_id, m_id));
        effects = ProcessEffectList(1);
    } else {
        EndMoraleFailure();
        if (static_cast<uint32_t>(m_nAIUpdateCount) % TIMER_PERIOD == static_cast<uint32_t>(m_id) % TIMER_PERIOD)
            CheckTimers(1);
        // The portrait shows the weapon only on ticks that reevaluate an attack.
        m_bAttackReevaluating = 0;
        if (SpecialStateProcessing() == 0) {
            CheckBerserkActive();
            CheckModal();
            if (m_nUserOverride > 0 || m_nCommandPause > 0) ClearTriggers();
            MainActionPicking();
        }
        effects = ProcessEffectList(1);
        CheckSleeping();
    }

    // 22.9 The current action, and the instant actions behind a finished one.
    if (effects != 0 && m_posVertList != nullptr && m_bDestroyPending == 0) {
        const CDerivedStats& stats = GetActiveStats();
        const bool stillHeld =
            m_nDialogWait > 0 && m_typeAI.m_enemyAlly < CAIObjectType::EA_EVILCUTOFF && m_dialogInterrupt != 0;
        const bool act = !stillHeld || stats.GetAtOffset(CDerivedStats::OFFSET_IGNOREDIALOGPAUSE) != 0;
        const uint32_t now = stats.GetGeneralState();
        const bool timeStopped = game->m_nTimeStop > 0 && game->m_timeStopCasterId != m_id &&
                                 stats.GetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP) == 0;
        if (!act) {
        } else if ((now & STATE_DEAD) != 0) {
            ResolveInstants(1);
        } else if (stats.GetAtOffset(CDerivedStats::OFFSET_HELD) != 0 || (now & (0x40 | STATE_PETRIFIED)) != 0 ||
                   stats.GetAtOffset(CDerivedStats::OFFSET_CASTERHOLD) != 0 || timeStopped ||
                   stats.GetAtOffset(CDerivedStats::OFFSET_SUMMONDISABLEACTION) != 0) {
            ResolveInstants(0);
        } else {
            for (;;) {
                DoAction(1);
                if (m_bDestroyPending != 0 || HoldsLoop(m_curAction) || StaysCurrent(m_lastActionReturn) ||
                    !IsInstant(m_curAction.m_actionId))
                    break;
            }
        }
    }

    if (timed) {
        const float elapsed = static_cast<float>(SDL_GetTicks() - start);
        m_averageAITime = elapsed * 0.01f + 0.99f * m_averageAITime;
    }
}

void CGameSprite::AdvanceAIClocks() {
    ++m_nAIUpdateCount;
    ++m_nAIUpdateCount2;
    const uint32_t slot = static_cast<uint32_t>(m_id) % 100;
    const uint32_t state = GetActiveStats().GetGeneralState();
    if ((state & STATE_HASTED) != 0) {
        if (static_cast<uint32_t>(m_nAIUpdateCount) % 2 == 0 || m_nNormalizedTicks % 100 == slot) ++m_nNormalizedTicks;
    } else if ((state & STATE_SLOWED) != 0) {
        m_nNormalizedTicks += (m_nNormalizedTicks + 1) % 100 == slot ? 1 : 2;
    } else {
        ++m_nNormalizedTicks;
    }
    CountDown(m_nUserOverride);
    CountDown(m_nCommandPause);
}

void CGameSprite::CheckCrowdLimit() {
    CVanGame* game = Game();
    if (game == nullptr || m_pArea == nullptr) return;
    const CDerivedStats& stats = GetActiveStats();
    const uint8_t gender = m_typeAI.m_gender;
    if (m_typeAI.m_enemyAlly < CAIObjectType::EA_EVILCUTOFF || m_nVisibleCountdown <= 0 || gender == 6 || gender == 9 ||
        IsPartyMember() || (stats.GetGeneralState() & STATE_DEAD) != 0)
        return;
    // A hasted creature runs on every logic update but is counted on every second one.
    const uint32_t frame = g_pQuorin != nullptr ? g_pQuorin->m_nFrameCount : 0;
    if (m_AISpeed == AI_SPEED_HASTED && ((frame ^ static_cast<uint32_t>(m_id)) & AI_SPEED_NORMAL) != 0) return;
    const int32_t limit = static_cast<int32_t>(game->m_options.m_bSuperAtomicSpeedFightingAction);
    const int32_t counted = m_pArea->m_freedomCounts[1] + m_pArea->m_freedomCounts[2] - m_pArea->m_freedomPenalties;
    if (limit != 0 && counted > limit && m_pArea->m_combatCounter > 0 &&
        stats.GetAtOffset(CDerivedStats::OFFSET_IMMUNETOSEQUESTER) == 0) {
        ++m_pArea->m_freedomPenalties;
        AddEffect(CrowdEffect(OPCODE_MAZE, CROWD_MAZE_SECONDS, m_pos, m_id), EFFECT_LIST_TIMED, 1, 1);
        AddEffect(CrowdEffect(OPCODE_IMMUNITY_TO_SEQUESTER, CROWD_IMMUNITY_SECONDS, m_pos, m_id), EFFECT_LIST_TIMED, 1,
                  1);
    } else {
        ++m_pArea->m_freedomCounts[0];
    }
}

void CGameSprite::ProcessPaused() {
    const bool interruptible = (m_baseStats.m_flags & FLAG_NO_INTERRUPT) == 0;
    const bool order = m_bNewResponsePending != 0 && interruptible && (m_nUserOverride > 0 || m_nCommandPause > 0);
    if (order) {
        if (!m_queuedActions.IsEmpty()) {
            POSITION next = m_queuedActions.GetHeadPosition();
            CAIAction* first = m_queuedActions.GetNext(next);
            ResolvePausedAction(first, next);
        }
    } else {
        ResolvePausedAction(&m_curAction, m_queuedActions.GetHeadPosition());
    }
    if ((m_curAction.m_actionId == CAIAction::NO_ACTION && !m_queuedActions.IsEmpty()) ||
        (m_bNewResponsePending != 0 && interruptible)) {
        SetCurrAction(GetNextAction(m_aiDoAction));
        m_bNewResponsePending = 0;
    }
    if (IsInstant(m_curAction.m_actionId) && !HoldsLoop(m_curAction)) DoAction(0);
}

void CGameSprite::OneTimeSetUp() {
    m_bSetUpDone = 1;
    if (!IsPartyMember()) return;
    m_bFullSpriteUpdate = 1;
    m_bSpriteUpdateOwed = 1;
    // A wild mage knows the spells of its kind from the start.
    if (GetKitMask() < 0) {
        const struct {
            const char* name;
            uint16_t level;
        } spells[] = {{"SPWI723", 6}, {"SPWI222", 1}, {"SPWI124", 0}};
        for (const auto& spell : spells) {
            AddKnownSpellMage(CResRef(spell.name), spell.level);
        }
    }
    CVanGame* game = Game();
    if (game == nullptr || game->m_bExpansionCampaign == 0) {
        RemoveSpecialAbility(CResRef("SPIN649"));
        return;
    }
    const bool pocketPlane = GetGlobalVariable("GLOBAL", "GavePocketPlane") != nullptr;
    if (game->GetProtagonist() == m_id) {
        for (const char* name :
             {"SPIN101", "SPIN102", "SPIN103", "SPIN104", "SPIN105", "SPIN106", "SPIN649", "SPIN822"})
            RemoveSpecialAbility(CResRef(name));
        AddSpecialAbility(CResRef("SPIN822"), 0);
        if (pocketPlane && (m_pArea == nullptr || m_pArea->m_resRef != CResRef("AR6200")))
            AddSpecialAbility(CResRef("SPIN649"), 0);
        return;
    }
    int counts[6] = {};
    const int innate = SpellLevelIndex(SPELL_BOOK_INNATE, 0);
    for (POSITION pos = m_knownSpells[innate].GetHeadPosition(); pos != nullptr;) {
        const CCreatureFileKnownSpell* known = m_knownSpells[innate].GetNext(pos);
        for (int trade = 0; trade < 6; ++trade)
            if (memcmp(known->m_spellId, ABILITY_TRADES[trade].counted, 7) == 0 && (known->m_spellId[7] == 0))
                ++counts[trade];
    }
    for (const CAbilityTrade& trade : ABILITY_TRADES)
        RemoveSpecialAbility(CResRef(trade.counted));
    RemoveSpecialAbility(CResRef("SPIN649"));
    RemoveSpecialAbility(CResRef("SPIN822"));
    for (int trade = 0; trade < 6; ++trade)
        for (int count = 0; count < counts[trade]; ++count)
            AddSpecialAbility(CResRef(ABILITY_TRADES[trade].added), 0);
}

void CGameSprite::ReplayDeferredFeedback() {
    while (!m_deferredFeedback.IsEmpty()) {
        CDeferredFeedback* record = m_deferredFeedback.RemoveHead();
        FeedBack(record->m_feedbackId, record->m_args[0], record->m_args[1], record->m_args[2],
                 static_cast<uint32_t>(record->m_args[3]), record->m_args[4], record->m_text);
        delete record;
    }
}

int CGameSprite::CheckMorale() {
    const CVanGame* game = Game();
    if (game != nullptr && game->m_options.m_bNightmareMode != 0 &&
        GetAIType()->m_enemyAlly >= CAIObjectType::EA_GOODCUTOFF)
        return 1;
    uint8_t morale = std::min(m_baseStats.m_morale, MORALE_MAX);
    const CDerivedStats& stats = GetActiveStats();
    const uint32_t recovery = static_cast<uint32_t>(stats.GetAtOffset(CDerivedStats::OFFSET_MORALERECOVERYTIME));
    const uint32_t moraleBreak = static_cast<uint32_t>(stats.GetAtOffset(CDerivedStats::OFFSET_MORALEBREAK));
    if (recovery == 0) morale = MORALE_BASE;
    if ((stats.GetGeneralState() & STATE_PETRIFIED) != 0) {
        morale = MORALE_BASE;
    } else if (recovery != 0 && static_cast<uint32_t>(m_nAIUpdateCount) % (recovery * 15) == 0) {
        if (morale > MORALE_BASE)
            --morale;
        else if (morale < MORALE_BASE)
            ++morale;
    }
    m_baseStats.m_morale = morale;
    if ((game != nullptr && game->m_bInCutSceneMode != 0) || m_bInDialog != 0 || (m_curAction.m_flags & 0x1) != 0)
        return 1;
    return moraleBreak != 0 && moraleBreak >= morale ? 0 : 1;
}
