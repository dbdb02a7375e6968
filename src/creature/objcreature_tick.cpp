// A creature's tick: whether it runs in an update at all, and what one running tick does, in
// order: effect upkeep, dice, timers, the existence voice, expiry, the schedule, the AI process,
// removal, bumping, visibility and the sequence that walks.
#include <cstdlib>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "fx/cblood.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

namespace {

bool PartyMember(int32_t id) {
    const CVanGame* game = Game();
    return game != nullptr && game->GetCharacterPortraitNum(id) != -1;
}

// The party members standing in the area.
uint8_t AreaPartyCount(const CGameArea* area) {
    const CVanGame* game = Game();
    if (game == nullptr || area == nullptr) return 0;
    uint8_t count = 0;
    for (int member = 0; member < game->m_nCharacters && member < CVanGame::MAX_PARTY; ++member) {
        const CGameSprite* sprite = CGameSprite::FindByHandle(game->m_characterPortraits[member]);
        if (sprite != nullptr && sprite->m_pArea == area) ++count;
    }
    return count;
}

// Visibility is re-tested on alternate ticks by id parity (every other pair of ticks for a slowed
// creature, which runs half as often).
bool VisibilityParity(const CGameSprite& sprite, uint32_t worldTime) {
    const uint32_t id = static_cast<uint32_t>(sprite.m_id);
    if (sprite.m_AISpeed == CGameObject::AI_SPEED_SLOWED)
        return ((worldTime / 2) & CGameObject::VISIBLE_DELAY) == ((id / 2) & CGameObject::VISIBLE_DELAY);
    return (worldTime & CGameObject::VISIBLE_DELAY) == (id & CGameObject::VISIBLE_DELAY);
}

// Input modes in which creatures keep quiet.
bool QuietInputMode(uint32_t mode) { return mode == 386 || mode == 1282 || mode == 65902 || mode == 196974; }

} // namespace

bool CGameSprite::ControlledHere() const {
    if (!InMultiplayerSession()) return true;
    return m_remotePlayerID == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer;
}

void CGameSprite::CheckIfVisible() {
    const CDerivedStats& stats = GetActiveStats();
    const bool alive = (stats.GetGeneralState() & STATE_DEAD) == 0;
    if (stats.GetAtOffset(CDerivedStats::OFFSET_IDENTIFYMODE) == 0 && m_pArea != nullptr) {
        CGameArea* area = m_pArea;
        // A viewer and a flier see themselves while they live.
        const bool self = area->m_visibility.IsCharacterIdOnMap(m_id) ||
                          (m_animation != nullptr && m_animation->GetListType() == LIST_FLIGHT);
        if (!self || !alive) {
            CGameSprite* seenBy = nullptr;
            for (uint8_t slot = 0; slot < CVisibilityMap::MAXIMUM_CHARACTERS && seenBy == nullptr; ++slot) {
                CGameSprite* viewer = FindByHandle(area->m_visibility.GetCharacterId(slot));
                if (viewer == nullptr || viewer->m_pArea != area ||
                    (viewer->GetActiveStats().GetGeneralState() & STATE_DEAD) != 0)
                    continue;
                if (area->CheckLOS(m_pos, viewer->m_pos, GetVisibleTerrainTable(), 1, viewer->GetVisualRange()) != 0)
                    seenBy = viewer;
            }
            if (seenBy == nullptr) return;
            if (m_bSightedAsEnemy == 0 && m_typeAI.m_enemyAlly >= CAIObjectType::EA_EVILCUTOFF && alive &&
                (stats.GetGeneralState() & STATE_INVISIBLE) == 0) {
                if (area->m_nSightedEnemyCount == 0) seenBy->AutoPause(AUTOPAUSE_ENEMY_SIGHTED);
                m_bSightedAsEnemy = 1;
                ++area->m_nSightedEnemyCount;
            }
            if (m_nVisibleCountdown == 0)
                Post(new CMessageSetTrigger(CAITrigger(CAITrigger::BECAMEVISIBLE, 0), seenBy->m_id, m_id));
        }
    }
    m_nVisibleCountdown = static_cast<int16_t>(4 * VISIBLE_DELAY + 4);
    if (m_bCountedVisible == 0 && m_pArea != nullptr) {
        m_bCountedVisible = 1;
        ++m_pArea->m_nVisibleCreatureCount;
    }
}

bool CGameSprite::DoAIUpdate(uint8_t, int counter) {
    m_bCheckVisibilityNow = 0;
    if (((counter ^ m_id) & m_AISpeed) != 0) return false;
    m_nUpdatePhase = static_cast<uint8_t>((m_nUpdatePhase + 1) % 3);
    const CVanGame* game = Game();
    bool decide = false;
    if (m_nVisibleCountdown != 0) {
        if (m_nUpdatePhase == 0) return true;
        if (m_pArea == nullptr) {
            m_nUpdatePhase = 0;
            return true;
        }
        decide = true;
    }
    if (!decide) {
        if (m_pArea == nullptr) {
            m_nUpdatePhase = 0;
            return true;
        }
        const CGameArea* shown = game != nullptr ? game->GetVisibleArea() : nullptr;
        const bool battle = m_pArea->m_battleSongCounter > 0 || (shown != nullptr && shown->m_battleSongCounter > 0);
        if (battle && m_pendingTriggers.IsEmpty()) {
            m_nUpdatePhase = 1;
            const uint32_t worldTime = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
            if (FullyActive() && (VisibilityParity(*this, worldTime) || AreaPartyCount(m_pArea) != m_nAreaPartyCount))
                m_bCheckVisibilityNow = 1;
        } else if (m_nUpdatePhase == 0) {
            return true;
        }
    }
    const uint8_t enemyAlly = m_typeAI.m_enemyAlly;
    const bool cutScene =
        game != nullptr && game->m_cGameSave.m_inputMode == CVanGame::INTERFACE_STATE_CUTSCENE && m_bInCutScene != 0;
    if (cutScene || GetActiveStats().GetAtOffset(STAT_NEVER_SKIPPED) != 0 ||
        enemyAlly <= CAIObjectType::EA_CONTROLCUTOFF || enemyAlly >= CAIObjectType::EA_EVILCUTOFF ||
        PartyMember(m_id)) {
        m_nUpdatePhase = 0;
        return true;
    }
    if (InMultiplayerSession()) {
        if (m_nVisibleCountdown != 0) m_nUpdatePhase = 0;
        return true;
    }
    if (OnScreen(0) && m_nVisibleCountdown != 0) m_nUpdatePhase = 0;
    return true;
}

void CGameSprite::AIUpdate() {
    CVanGame* game = Game();
    const bool running = game != nullptr && game->m_worldTimer.m_active != 0;
    const uint32_t worldTime = game != nullptr ? game->m_worldTimer.m_gameTime : 0;

    // Effects owed a pass, and a change of the machine in control.
    if (m_bMoveEffectsPending != 0 && m_pPath != nullptr) {
        m_bMoveEffectsPending = 0;
        m_bEffectPassPending = 1;
    }
    const bool here = ControlledHere();
    if (m_bEffectPassPending != 0 && here) {
        m_bEffectsChanged = 1;
        ProcessEffectList(1);
    }
    m_bEffectPassPending = 0;
    if ((m_bControlledLocally != 0) != here) {
        JumpToPoint(m_pos, 1, 1, 0, 0);
        m_bEffectPassPending = 1;
        if (here) {
            m_bEffectsChanged = 1;
            ProcessEffectList(1);
        }
    }
    m_bControlledLocally = here ? 1 : 0;

    if (!running) {
        // Paused: visibility is looked at once per pause.
        if (m_bPausedVisibilityChecked == 0 && FullyActive()) {
            CheckIfVisible();
            m_bPausedVisibilityChecked = 1;
        }
    } else {
        // The wild-magic dice, and the countdowns. The seven effect dice (five saves, two
        // percentages) are the effect pass's own: drawn before each rebuild, they stay until the
        // next one, so every effect of a delivery meets the same dice.
        for (int i = 7; i < 9; ++i)
            m_rolls[i] = static_cast<uint8_t>(((Random() & 0x7FFF) * 5) >> 13);
        m_bPausedVisibilityChecked = 0;
        if (m_nTrackingTicks > 0) --m_nTrackingTicks;
        if (m_nBounceTimer <= 0) m_nBounceTimer = BOUNCE_DELAY;
        --m_nBounceTimer;

        // The existence voice.
        const uint32_t inputMode = game->m_cGameSave.m_inputMode;
        if (Animate() && m_bGlobal == 0 && !QuietInputMode(inputMode)) {
            int32_t odds = GetActiveStats().GetAtOffset(STAT_EXISTANCE_ODDS);
            if (odds == 0)
                odds = CQuorin::ENGINE_MODE == 1 ? EXISTANCE_SOUND_PROBABILITY_KV2 : EXISTANCE_SOUND_PROBABILITY;
            if (odds != -1 && odds > 0) {
                const int64_t draw = (static_cast<int64_t>(Random() & 0x7FFF) * odds) >> 15;
                if (draw == 0 && m_nVisibleCountdown > 0) PlaySound(SOUND_EXISTANCE, 1, 1, 0);
            }
        }
        if (m_nAttackSoundDeadZone > 0) --m_nAttackSoundDeadZone;
        if (m_nStealthGreyOut > 0) --m_nStealthGreyOut;

        // Expiry, only while nobody sees the creature.
        if (m_removalTime < worldTime && (m_active == 0 || m_nVisibleCountdown <= 0)) {
            const int16_t action = m_curAction.m_actionId;
            if (action == ACTION_ESCAPEAREA || action == ACTION_ESCAPEAREADESTROY || action == ACTION_ESCAPEAREA_OBJECT)
                RemovalCleanUp();
            LeaveAreaNow();
            return;
        }
    }

    // What the protections refused since the last update is shown, worn down and sent back.
    m_bounceList.Process(this);

    // The hourly schedule: present or away, half an hour ahead of the clock.
    if (running && (m_generalState & 0x880) == 0 && m_pArea != nullptr) Schedule(worldTime);

    // Creatures held back by DoAIUpdate only look at their visibility.
    if (m_nUpdatePhase != 0 && !PartyMember(m_id)) {
        if (m_bCheckVisibilityNow != 0) CheckIfVisible();
        return;
    }

    // The AI process. A creature that removed itself in it is gone once the process is over.
    ++m_nProcessDepth;
    ProcessAI();
    --m_nProcessDepth;
    if (m_bDestroyPending != 0) {
        if (m_nProcessDepth == 0) delete this;
        return;
    }
    if (m_nSpeakTicks > 0) --m_nSpeakTicks;

    // The other machines hear of the creature's changes.
    if (InMultiplayerSession() && here) BroadcastState(running);

    // Lying down and getting up.
    if (m_bMoveToFront != 0) {
        m_bMoveToFront = 0;
        MoveToFront();
    } else if (m_bMoveToBack != 0) {
        m_bMoveToBack = 0;
        if (GetVertListType() == CGameObject::LIST_BACK)
            m_derivedStats.SetGeneralState(m_derivedStats.GetGeneralState() | STATE_SLEEPING);
        MoveToBack();
    }

    // Removal asked for by effects.
    if (m_bRemoveSelf != 0) {
        m_bRemoveSelf = 0;
        RemovalCleanUp();
        LeaveAreaNow();
        return;
    }
    if (m_pArea == nullptr) return;

    // The cursor, the marker's show countdowns and the party's infravision.
    m_bUnderCursor = m_pArea->m_iPicked == m_id ? 1 : 0;
    m_marker.AsynchronousUpdate(this);
    if (m_ptDestMarker.x != -1) m_destMarker.AsynchronousUpdate(this);
    UpdateInfravision();

    // Paused: only the party count is followed.
    const uint8_t partyCount = AreaPartyCount(m_pArea);
    if (!running) {
        if (FullyActive() && partyCount != m_nAreaPartyCount) CheckIfVisible();
        m_nAreaPartyCount = partyCount;
        return;
    }

    // The creature became bumpable or stopped being so.
    const int32_t bumpable = CheckBumpable();
    if ((bumpable != 0) != (m_bBumpable != 0) && Animate() && FullyActive()) {
        if (bumpable == 0 && m_nBumpCount != 0) {
            SetSequence(SEQ_READY);
            m_nBumpCount = 0;
            m_ptBumpReturn = CPoint(-1, -1);
        }
        const bool entered = m_bOnSearchMap != 0;
        RemoveObjectSearch();
        m_bBumpable = bumpable;
        if (entered) AddObjectSearch(1);
        m_nBumpWait = 0;
    }

    // A bumped creature walks in place, then goes back to its cell once it is free. One that
    // walks off on its own meanwhile (a path, or one asked for) stays on its way: a jump back
    // would undo its walk and drop its path.
    if (m_nBumpCount != 0 && (m_pPath != nullptr || m_pSearchRequest != nullptr)) {
        m_nBumpCount = 0;
        m_ptBumpReturn = CPoint(-1, -1);
    }
    if (m_nBumpCount != 0) {
        if (m_nBumpCount > 1) {
            --m_nBumpCount;
            if (m_nBumpCount == 1) SetSequence(SEQ_READY);
        }
        if (m_nBumpCount == 1) {
            const bool entered = m_bOnSearchMap != 0;
            RemoveObjectSearch();
            CSearchBitmap& map = m_pArea->m_searchBitmap;
            if (map.Contains(m_ptBumpReturn) && map.GetMobileCost(m_ptBumpReturn, GetTerrainTable(), GetPersonalSpace(),
                                                                  1) != CPathSearch::COST_IMPASSABLE) {
                if (entered) AddObjectSearch(1);
                JumpToPoint(CPoint(16 * m_ptBumpReturn.x + 8, 12 * m_ptBumpReturn.y + 6), 1, 1, 0, 0);
                m_nBumpCount = 0;
                m_ptBumpReturn = CPoint(-1, -1);
            } else if (entered) {
                AddObjectSearch(1);
            }
        }
    }

    // Flashes, and the blood on the creature.
    UpdateFlashes(g_pQuorin != nullptr ? g_pQuorin->m_nFrameCount : 0);
    POSITION bloodPos = m_lBlood.GetHeadPosition();
    while (bloodPos != nullptr) {
        const POSITION current = bloodPos;
        CBlood* blood = m_lBlood.GetNext(bloodPos);
        if (!blood->AsynchronousUpdate()) {
            m_lBlood.RemoveAt(current);
            delete blood;
        }
    }

    // Visibility on alternate ticks, and when the party in the area changed.
    if (FullyActive() && (VisibilityParity(*this, worldTime) || partyCount != m_nAreaPartyCount)) CheckIfVisible();
    m_nAreaPartyCount = partyCount;
    if (m_nVisibleCountdown > 0) {
        --m_nVisibleCountdown;
        if (m_nVisibleCountdown == 0 && m_bCountedVisible != 0) {
            m_bCountedVisible = 0;
            if (m_pArea->m_nVisibleCreatureCount > 0) --m_pArea->m_nVisibleCreatureCount;
        }
        // Out of sight: the next sighting as an enemy pauses again.
        if (m_nVisibleCountdown == 0 && m_bSightedAsEnemy != 0) {
            m_bSightedAsEnemy = 0;
            if (m_pArea->m_nSightedEnemyCount > 0) --m_pArea->m_nSightedEnemyCount;
        }
    }

    UpdateSpriteEffect();
    if (m_animationRunning == 0) return;

    // A hop: up, down and a few smaller bounces.
    if (m_nHopHeight < 0) {
        m_nHopHeight -= m_nHopSpeed;
        --m_nHopSpeed;
        if (m_nHopHeight >= 0) {
            if (m_nHopBounces > 0) {
                const int32_t r = Random() & 0x7FFF;
                m_nHopSpeed = m_nHopBounces * (1 + ((r * 3) >> 15));
                m_nHopHeight = -1;
                --m_nHopBounces;
            } else {
                m_nHopHeight = 0;
                m_animationRunning = 0;
            }
        }
    }

    // Inactive creatures, and all but the immune during a time stop, stop here.
    if (m_active == 0) return;
    if (game->m_nTimeStop > 0 && GetActiveStats().GetAtOffset(STAT_TIMESTOP_IMMUNE) == 0) return;

    if (m_nNewDirection != m_nDirection) ChangeDirection();
    const bool dialogHold = m_nDialogWait > 0 && m_typeAI.m_enemyAlly < CAIObjectType::EA_EVILCUTOFF &&
                            m_bInDialog != 0 && GetActiveStats().GetAtOffset(STAT_DIALOG_WALK) == 0;
    UpdateSequence(dialogHold);
}

void CGameSprite::LeaveAreaNow() {
    DropPath();
    DropSearchRequest();
    RemoveObjectSearch();
    RemoveFromArea();
}

void CGameSprite::RemovalCleanUp() {
    ClearAI(1);
    if (m_bEscapingArea != 0) {
        Post(new CMessageStopEscapeArea(m_id, m_id));
        m_bEscapingArea = 0;
    }
    if (m_bSelected != 0) Unselect();
    if (m_bGlobal != 0) {
        m_currentArea = CResRef();
        Post(new CMessageSetCurrentArea(CResRef(), m_id, m_id));
    }
}

int CGameSprite::ScheduleHour(uint32_t worldTime) {
    const uint32_t day = CTimerWorld::TIMESCALE_MSEC_PER_DAY;
    const uint32_t ahead = (worldTime % day + CTimerWorld::TIMESCALE_MSEC_PER_HOUR / 2) % day;
    return static_cast<int>(ahead / CTimerWorld::TIMESCALE_MSEC_PER_SEC / CTimerWorld::TIMESCALE_SEC_PER_MIN /
                            CTimerWorld::TIMESCALE_MIN_PER_HOUR);
}

void CGameSprite::Schedule(uint32_t worldTime) {
    const bool present = (m_schedule & (1u << ScheduleHour(worldTime))) != 0;
    const uint8_t list = GetVertListType();
    const bool sleeping = (m_generalState & STATE_SLEEPING) != 0;
    if (FullyActive() && !present && m_nVisibleCountdown <= 0) {
        m_active = 0;
        DropPath();
        DropSearchRequest();
        if (list == CGameObject::LIST_BACK && !sleeping) {
            m_pArea->DecrHeightDynamic(m_pos);
            return;
        }
        if (list != CGameObject::LIST_FRONT && list != CGameObject::LIST_BACK) return;
        RemoveObjectSearch();
        return;
    }
    if (m_active == 0 && m_activeAI != 0 && m_activeImprisonment != 0 && present) {
        if (m_nVisibleCountdown > 0) --m_nVisibleCountdown;
        if (VisibilityParity(*this, worldTime)) CheckIfVisible();
        // Nobody sees it come back.
        if (m_nVisibleCountdown > 0) return;
        m_active = 1;
        if (list == CGameObject::LIST_FRONT || (list == CGameObject::LIST_BACK && sleeping)) {
            AddObjectSearch(0);
            JumpToPoint(m_pos, 1, 1, 0, 0);
        } else if (list == CGameObject::LIST_BACK) {
            m_pArea->IncrHeightDynamic(m_pos);
        }
    }
}

void CGameSprite::BroadcastState(bool running) {
    bool send = m_baseStats.m_hitPoints != m_lastSentHp;
    if (!send && m_bSpriteUpdateOwed != 0) {
        if (m_bEffectsChanged != 0 && running) {
            // Changed effects settle for half a second before they go out.
            if (m_nSpriteUpdateTimer > 14) {
                if (m_bSpriteUpdateHold != 0)
                    m_bSpriteUpdateHold = 0;
                else
                    send = true;
            }
        } else if (m_bSpriteUpdateHold == 0) {
            send = true;
        } else if (m_nSpriteUpdateTimer > 2) {
            m_bSpriteUpdateHold = 0;
        }
    }
    if (!send) {
        if (m_bSpriteUpdateOwed != 0) ++m_nSpriteUpdateTimer;
        return;
    }
    m_nSpriteUpdateTimer = 0;
    m_lastSentHp = m_baseStats.m_hitPoints;
    Post(new CMessageSpriteUpdate(this, m_id, m_id));
    m_bSpriteUpdateOwed = 0;
}

uint32_t CGameSprite::PulseColor(int32_t phase) {
    constexpr int32_t q = PICKED_FLASH_PERIOD / 4;
    int32_t red = 255;
    int32_t other = 0;
    if (phase < q) {
        red = 255 * phase / q;
        other = 30 * phase / q;
    } else if (phase < 2 * q) {
        other = 30 + 225 * (phase - q) / q;
    } else if (phase < 3 * q) {
        other = 255 - 225 * (phase - 2 * q) / q;
    } else {
        red = 255 - 255 * (phase - 3 * q) / q;
        other = 30 - 30 * (phase - 3 * q) / q;
    }
    const auto r = static_cast<uint32_t>(red);
    const auto g = static_cast<uint32_t>(other);
    return r | (g << 8) | (g << 16);
}

void CGameSprite::UpdateFlashes(uint32_t counter) {
    if (m_nHpFlash > 0) m_nHpFlash = static_cast<int16_t>(m_nHpFlash > 5 ? m_nHpFlash - 5 : 0);
    if (m_nPortraitHurtLevel > 0)
        m_nPortraitHurtLevel = static_cast<uint8_t>(
            m_nPortraitHurtLevel > PORTRAIT_HURT_STEP ? m_nPortraitHurtLevel - PORTRAIT_HURT_STEP : 0);
    if (m_nPulseFlash > 0) {
        m_pulseColor = PulseColor(static_cast<int32_t>(counter % PICKED_FLASH_PERIOD));
        --m_nPulseFlash;
    }
}

void CGameSprite::UpdateInfravision() {
    CVanGame* game = Game();
    if (game == nullptr || m_pArea == nullptr) return;
    m_bSelected = game->m_group.InList(m_id) ? 1 : 0;
    const uint32_t state = GetActiveStats().GetGeneralState();
    // The race table is read only for a selected member awake.
    const bool viewer =
        m_bSelected != 0 && (state & STATE_SLEEPING) == 0 && PartyMember(m_id) &&
        (game->m_options.m_bInfravision != 0 || game->m_group.GetCount() == 1) &&
        ((state & STATE_INFRAVISION) != 0 || game->m_ruleTables.GetRaceFeatures(m_typeAI.m_race, 1) != 0);
    if (viewer == (m_bInfravisionViewer != 0)) return;
    m_bInfravisionViewer = viewer ? 1 : 0;
    if (viewer)
        ++m_pArea->m_nInfravisionCount;
    else if (m_pArea->m_nInfravisionCount > 0)
        --m_pArea->m_nInfravisionCount;
}

void CGameSprite::UpdateSequence(bool dialogHold) {
    CGameAnimationType* animation = m_animation;
    // The sounds of the sequence that fall on the frame shown.
    if (animation != nullptr) animation->PlaySound(m_nSequence, this);
    switch (m_nSequence) {
    case SEQ_ATTACK:
    case SEQ_CAST:
    case SEQ_SHOOT:
    case SEQ_EMERGE:
        if (animation == nullptr || animation->IsEndOfSequence())
            SetSequence(SEQ_READY);
        else
            animation->IncrementFrame();
        return;
    case SEQ_AWAKE:
        if (animation == nullptr) {
            SetSequence(SEQ_READY);
        } else if (animation->GetAwakePlayInReverse()) {
            if (animation->IsBeginningOfSequence())
                SetSequence(SEQ_READY);
            else
                animation->DecrementFrame();
        } else if (animation->IsEndOfSequence()) {
            SetSequence(SEQ_READY);
        } else {
            animation->IncrementFrame();
        }
        return;
    case SEQ_CONJURE:
        if (animation != nullptr) animation->IncrementFrame();
        return;
    case SEQ_DAMAGE:
        if (animation == nullptr || animation->IsEndOfSequence()) {
            m_bDamageRecovered = 1;
            // The portrait's hurt tint ends with the hurt.
            m_bDamageIndicator = 0;
            SetSequence(m_pPath != nullptr ? SEQ_WALK : SEQ_READY);
        } else {
            animation->IncrementFrame();
        }
        return;
    case SEQ_DIE:
        if (animation == nullptr || animation->IsEndOfSequence()) {
            if (m_bDeathFlash != 0) {
                m_nHpFlash = 128;
                m_nPulseFlash = 128;
                m_bDeathFlash = 0;
            }
            SetSequence(SEQ_TWITCH);
            const int32_t first = Random() & 0x7FFF;
            const int32_t second = Random() & 0x7FFF;
            m_nTwitches = (first >> 13) + (second >> 13);
        } else {
            animation->IncrementFrame();
        }
        return;
    case SEQ_HEAD_TURN:
        if (animation == nullptr) return;
        // The head turn loops: at its end it starts again.
        if (animation->IsEndOfSequence())
            animation->SetSequence(SEQ_HEAD_TURN);
        else
            animation->IncrementFrame();
        return;
    case SEQ_READY:
        if (!dialogHold) AIUpdateWalk();
        if (animation != nullptr) animation->IncrementFrame();
        return;
    case SEQ_TWITCH:
        Twitch();
        return;
    case SEQ_WALK:
        AIUpdateFly();
        if (!dialogHold)
            AIUpdateWalk();
        else
            Post(new CMessageSetSequence(SEQ_READY, m_id, m_id));
        if (animation == nullptr) return;
        if (m_bWalkBackwards != 0 || m_bWalkReversed != 0)
            animation->DecrementFrame();
        else
            animation->IncrementFrame();
        return;
    case SEQ_HIDE:
        if (animation == nullptr || animation->IsEndOfSequence())
            SetSequence(SEQ_HEAD_TURN);
        else
            animation->IncrementFrame();
        return;
    case SEQ_SLEEP:
        if (animation != nullptr && !animation->IsEndOfSequence()) animation->IncrementFrame();
        return;
    default:
        // The attack swings are driven by the attack itself; higher numbers by nothing.
        return;
    }
}

void CGameSprite::Twitch() {
    CGameAnimationType* animation = m_animation;
    if (m_nTwitches > 0) {
        if (animation == nullptr) {
            m_nTwitches = 0;
        } else if (!animation->IsEndOfTwitchSequence()) {
            animation->IncrementFrame();
        } else if (((Random() & 0x7FFF) * 10 >> 15) == 0) {
            // Twitches come at random moments.
            --m_nTwitches;
            animation->IncrementFrame();
        }
        return;
    }
    if (!IsDead()) return;
    CVanGame* game = Game();
    const int32_t protagonist = game != nullptr && game->m_nCharacters > 0 ? game->m_characterPortraits[0] : -1;
    if (m_id == protagonist) return;
    if (PartyMember(m_id)) {
        if (!ControlledHere()) return;
        CGameArea* area = m_pArea;
        LeaveAreaNow();
        // The party member is global: it lives on outside the area.
        if (area != nullptr && AreaPartyCount(area) == 0 && game != nullptr) {
            game->m_group.RemoveAll();
            CGameSprite* leader = FindByHandle(protagonist);
            if (leader != nullptr) game->m_group.Add(leader);
        }
        return;
    }
    // A corpse that is not to be kept leaves (the creature is gone after this).
    if ((m_baseStats.m_flags & 0x2) != 0) LeaveAreaNow();
}
