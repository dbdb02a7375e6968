// The creature's effect pass: effects entering through AddEffect, the rebuild of the live
// statistics from the base block and both effect lists, and what the creature does when the
// rebuilt statistics differ from the ones before (speed, encumbrance, panic, berserk, colours,
// glows, regeneration, intoxication, fatigue, peers).
#include <algorithm>
#include <cmath>

#include "app/Quorin.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_hp.h"
#include "effect/cgameeffectnesting.h"
#include "fx/cvisualeffect.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessagecombat.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"
#include "video/QuVidPal.h"

namespace {
// The input mode that lets the player give every order.
constexpr uint32_t INPUT_MODE_ANY = 0xFFFFFFFF;

// The colour of the seven-eyes line.
constexpr uint32_t SEVEN_EYES_TEXT_COLOR = 0xBED7D7;
// A cycle works once per game second on the creature's own slot.
constexpr uint32_t SLOT_PERIOD = 15;
// Ticks of a game hour; intoxication wears off in its last ten.
constexpr uint32_t TICKS_PER_HOUR = 15 * 60 * 5;
constexpr uint32_t SOBERING_TICKS = 10;
constexpr int MORALE_CEILING = 20;
constexpr int32_t OPCODE_DEATH = 13;
constexpr int32_t OPCODE_MEMORIZATION_MAGE = 42;
constexpr int32_t OPCODE_FREEDOM = 212;
constexpr int32_t PARAM2_HEAD_OF_LIST = 0x200;

void Send(CMessage* message) {
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

// One stored roll of 0..n - 1 from 15 random bits.
uint8_t Draw(int n) { return static_cast<uint8_t>((static_cast<int64_t>(CGameSprite::Random() & 0x7FFF) * n) >> 15); }

} // namespace

// -- Entering.

int CGameSprite::CheckEffect(CGameEffect* effect) {
    if (effect == nullptr) return 0;
    if (effect->m_opcode == OPCODE_DEATH && GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_MINHITPOINTS) > 0)
        return 0;
    if (m_activeImprisonment != 0) return 1;
    return effect->m_opcode == OPCODE_FREEDOM ? 1 : 0;
}

int CGameSprite::CheckEffects() {
    const CVanGame* game = Game();
    const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    // Both lists are asked until one answers: asking turns new timed effects into expiring ones.
    if (m_timedEffects.CheckEffects(now) != 0) return 1;
    return m_equippedEffects.CheckEffects(now);
}

void CGameSprite::CheckSevenEyes(CGameEffect*& effect) {
    const CVanGame* game = Game();
    if (game == nullptr || effect == nullptr) return;
    int message = -1;
    const int row = game->m_ruleTables.SevenEyesImmunity(this, static_cast<unsigned int>(effect->m_opcode),
                                                         static_cast<unsigned int>(effect->m_param2),
                                                         CString(effect->m_sourceRes.GetResRefStr()), message);
    if (row < 0) return;
    Send(new CMessageDisplayTextRef(static_cast<int32_t>(GetNameRef()), message, GetNameColor(), SEVEN_EYES_TEXT_COLOR,
                                    -1, 0, 0, 1, m_id, m_id));
    // The eye that stopped the effect is used up.
    m_equippedEffects.RemoveAllOfType(this, CGameEffectSevenEyes::OPCODE, nullptr, row, CResRef(), 0);
    m_timedEffects.RemoveAllOfType(this, CGameEffectSevenEyes::OPCODE, nullptr, row, CResRef(), 0);

    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, static_cast<uint16_t>(CGameEffectImmunitySpell::OPCODE));
    effect->m_sourceRes.GetResRef(block.m_bytes + CGameEffect::ITEM_EFFECT_RESOURCE);
    // Timing 0 (EFFECTTYPE_TIME) and duration 0 as the cleared block holds them.
    delete effect;
    effect = CGameEffect::DecodeEffect(&block, m_pos, m_id, CPoint(-1, -1), -1);
}

void CGameSprite::AddEffect(CGameEffect* effect, uint8_t list, int force, int resolve) {
    if (effect == nullptr) return;
    if (m_typeAI.Equal(CAIObjectType::NOT_SPRITE)) {
        delete effect;
        return;
    }
    // An effect resolved at once may add another at once: the one nesting limit of effects
    // within effects refuses the step past it.
    if (resolve != 0 && CGameEffectNesting::Full("Effect", effect->m_resource)) {
        delete effect;
        return;
    }
    CheckSevenEyes(effect);
    const int accepted =
        effect->CheckAdd(this, m_rolls[0], m_rolls[1], m_rolls[2], m_rolls[3], m_rolls[4], m_rolls[5], m_rolls[6]);
    if (accepted == 0 && force == 0) {
        delete effect;
        effect = nullptr;
    } else {
        if (accepted == 0) {
            effect->OnAdd(this);
            effect->DisplayString(this);
        }
        m_bEffectsChanged = 1;
        if (resolve != 0) {
            m_tempStats = m_derivedStats;
            {
                const CGameEffectNesting level("Effect", effect->m_resource);
                effect->ResolveEffect(this);
            }
            if (effect->m_done != 0) {
                delete effect;
                return;
            }
            if (m_derivedStats.m_cImmunitiesAIType != m_tempStats.m_cImmunitiesAIType)
                Send(new CMessageUpdateImmunities(m_derivedStats.m_cImmunitiesAIType, m_id, m_id));
        }
        if (list == EFFECT_LIST_TIMED) {
            if (effect->m_timing == CGameEffect::EFFECTTYPE_EQUIPED)
                m_equippedEffects.AddTail(effect);
            else if ((m_baseStats.m_generalState & STATE_DEAD) == 0 ||
                     effect->m_opcode == CGameEffectSetLocalVariable::OPCODE)
                m_timedEffects.AddTail(effect);
            else
                delete effect;
        } else if (effect->m_param2 == PARAM2_HEAD_OF_LIST ||
                   (effect->m_opcode == OPCODE_MEMORIZATION_MAGE && effect->m_param2 == 0)) {
            m_equippedEffects.AddHead(effect);
        } else {
            m_equippedEffects.AddTail(effect);
        }
    }
    // Paused, an immediate effect shows at once; while time runs the next pass takes it.
    const CVanGame* game = Game();
    if (resolve != 0 && game != nullptr && game->m_worldTimer.m_active == 0) ProcessEffectList(0);
}

// -- The pass.

int CGameSprite::ProcessEffectList(int checkSpellLoss) {
    CVanGame* game = Game();
    if (InMultiplayerSession() && m_remotePlayerID != g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer) {
        // Only the host sets up creatures nobody owns yet, while the game loads.
        const bool loading = game != nullptr && game->m_bInLoadGame != 0;
        if (!(m_remotePlayerID <= 0 && loading && g_pKorvanQuorin->m_cNetwork.m_bHosting != 0)) return 0;
    }

    const bool timeStop = game != nullptr && game->m_nTimeStop > 0;
    if (timeStop) {
        if (game->m_timeStopCasterId != m_id &&
            GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP) == 0)
            m_bFrozenByTimeStop = 1;
    } else if (m_bFrozenByTimeStop != 0) {
        m_bFrozenByTimeStop = 0;
        m_bEffectsChanged = 1;
    }

    // Inside a pass (an effect resolving added another with immediate resolution) only one more
    // cycle is asked for; the running pass makes it.
    if (m_derivedStatsReady == 0) {
        ++m_nPendingPasses;
        return 1;
    }

    int result = 1;
    bool immunitiesChanged = false;
    const CImmunitiesWeapon weaponImmunities = m_derivedStats.m_weaponImmunities;
    for (int cycles = 0;; ++cycles) {
        m_derivedStatsReady = 0;
        m_nPendingPasses = std::min<int16_t>(m_nPendingPasses, MAX_PENDING_PASSES);
        const bool slot =
            static_cast<uint32_t>(m_nAIUpdateCount) % SLOT_PERIOD == static_cast<uint32_t>(m_id) % SLOT_PERIOD;
        if (m_bReadPass == 0 && (slot || m_bEffectsChanged != 0 || m_bForceRebuild != 0))
            RunEffectCycle(result, immunitiesChanged);
        if (m_nPendingPasses <= 0) break;
        // An effect that asks for one more cycle on every cycle (one firing a spell at each
        // resolution) would hold this call for ever: past the most a burst of requests can give
        // (the first cycle, then the held count and one more), what it still asks for waits for
        // the next call.
        if (cycles > MAX_PENDING_PASSES) {
            m_nPendingPasses = 0;
            m_bEffectsChanged = 1;
            break;
        }
        --m_nPendingPasses;
    }

    m_derivedStatsReady = 1;
    if (immunitiesChanged) Send(new CMessageUpdateImmunities(m_derivedStats.m_cImmunitiesAIType, m_id, m_id));
    if (m_derivedStats.m_weaponImmunities != weaponImmunities) Send(new CMessageWeaponImmumityUpdate(this, m_id, m_id));
    if (game != nullptr && game->m_worldTimer.m_active != 0) HandlePersistantEffects(1);
    if (checkSpellLoss != 0 && m_bReading == 0) CheckSpellLoss();
    return result;
}

void CGameSprite::RunEffectCycle(int& result, bool& immunitiesChanged) {
    CVanGame* game = Game();
    const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;

    // Regeneration: R game seconds per hit point; time short of a whole point is lost with it.
    if (game != nullptr) {
        const CRuleTables& rules = game->m_ruleTables;
        const int32_t constitution = m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_CON);
        const int32_t rate =
            rules.m_hpConBonus.GetAtLong(CPoint(CRuleTables::CON_COLUMN_REGENERATION, constitution - 1));
        if (rate == 0) {
            m_lastRegenerationTime = now;
        } else {
            const uint32_t n = (now - m_lastRegenerationTime) / static_cast<uint32_t>(rate);
            if (n > 14) {
                auto* heal = new CGameEffectHeal();
                heal->m_opcode = CGameEffectHeal::OPCODE;
                heal->m_param1 = static_cast<int32_t>(n / 15);
                heal->m_probabilityUpper = 100;
                heal->m_firstApplication = 0;
                heal->m_sourcePoint = CPoint(0, 0);
                heal->m_targetPoint = CPoint(0, 0);
                heal->m_sourceSlot = 0;
                AddEffect(heal, EFFECT_LIST_TIMED, 1, 1);
                m_lastRegenerationTime = now;
            }
        }
    }

    // The dice every effect of the coming second meets: five saves, two percentages, the wild
    // level and the surge.
    for (int i = 0; i < 5; ++i)
        m_rolls[i] = static_cast<uint8_t>(Draw(20) + 1);
    for (int i = 5; i < 7; ++i)
        m_rolls[i] = Draw(100);
    for (int i = 7; i < 9; ++i)
        m_rolls[i] = Draw(20);
    std::copy(m_rolls, m_rolls + 5, m_savingThrowRolls);
    m_surgeRoll = m_rolls[8];

    bool encumbranceChanged = false;
    const bool member = game != nullptr && game->GetCharacterPortraitNum(m_id) != -1;
    if (member) {
        m_baseStats.m_lore = static_cast<uint8_t>(game->m_ruleTables.GetBaseLore(m_typeAI, m_derivedStats));
        const uint32_t weight = GetCarriedWeight();
        const uint32_t allowance = WeightAllowance();
        if (m_animation != nullptr) {
            const uint8_t scale = m_animation->GetMoveScale();
            const uint8_t standard = m_animation->GetMoveScaleDefault();
            bool wrong;
            if (weight > WEIGHT_SLOWED * allowance / 100)
                wrong = scale != 0;
            else if (weight > allowance)
                wrong = scale != standard / 2;
            else
                wrong = scale < standard;
            encumbranceChanged = wrong && weight != m_lastCarriedWeight;
        }
        m_lastCarriedWeight = weight;
    }

    const bool due = CheckEffects() != 0 || encumbranceChanged || m_bEffectsChanged != 0 || m_bForceRebuild != 0 ||
                     m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_INTOXICATION) > 0 || m_bCheckAnimation != 0;
    if (due) result = Rebuild(immunitiesChanged);

    if (g_pKorvanQuorin != nullptr) {
        if (auto* engine = dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine()))
            engine->UpdateCharacterStatus(m_id);
    }
    m_previousMoveScale = m_animation != nullptr ? m_animation->GetMoveScale() : 0;
    m_previousState = m_derivedStats.GetGeneralState();
}

uint32_t CGameSprite::WeightAllowance() const {
    const CVanGame* game = Game();
    if (game == nullptr) return 0;
    const CRuleTables& rules = game->m_ruleTables;
    const int32_t strength = m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_STR);
    const int32_t extra = m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_STREXTRA);
    const int32_t base =
        rules.m_strengthModifiers.GetAtLong(CPoint(CRuleTables::STRENGTH_COLUMN_WEIGHT_ALLOWANCE, strength));
    const int32_t more =
        rules.m_strengthExtraModifiers.GetAtLong(CPoint(CRuleTables::STRENGTH_COLUMN_WEIGHT_ALLOWANCE, extra));
    return static_cast<uint32_t>(base + more);
}

uint32_t CGameSprite::GetCarriedWeight() const {
    uint32_t weight = 0;
    for (const CItem* item : m_equipment.m_items) {
        if (item == nullptr) continue;
        weight += item->GetWeight(); // a stack's weight counts its pieces
    }
    return weight;
}

int CGameSprite::Rebuild(bool& immunitiesChanged) {
    CVanGame* game = Game();
    const bool here = ControlledHere();
    m_bEffectsChanged = 0;
    m_tempStats = m_derivedStats;
    if (m_bSnapshotValid == 0) {
        m_bSnapshotValid = 1;
        m_previousMoveScale = m_animation != nullptr ? m_animation->GetMoveScale() : 0;
        m_previousState = m_derivedStats.GetGeneralState();
    }
    if (m_animation != nullptr) m_animation->ResetMoveScale();
    m_animation.m_overrideFlags = 0;
    if (m_bColorRangesChanged != 0 && m_animation != nullptr)
        for (int slot = 0; slot < CGameAnimationType::COLOR_COUNT; ++slot)
            m_animation->SetColorRange(slot, m_baseStats.m_colors[slot]);
    if (m_bColorEffectsChanged != 0 && m_animation != nullptr) m_animation->ClearColorEffectsAll();
    if (m_bCheckAnimation != 0 && m_animation != nullptr &&
        m_animation->m_animationID != static_cast<uint16_t>(m_baseStats.m_animationType))
        ChangeToBaseAnimation();
    if (m_bColorEffectsChanged != 0 || m_bAppearanceReset != 0) Send(new CMessageColorReset(m_id, m_id));
    m_bColorEffectsChanged = 0;
    m_bColorRangesChanged = 0;
    m_bAppearanceReset = 0;
    m_bCheckAnimation = 0;

    const bool wasFatigued = IsOnPortraitIconList(PORTRAIT_ICON_FATIGUED);
    m_portraitIcons.clear();
    const int portrait = game != nullptr ? game->GetCharacterPortraitNum(m_id) : -1;
    if (game != nullptr) game->UpdatePortrait(static_cast<short>(portrait), 1);

    const int result = HandleEffects();
    if (m_derivedStats.m_cImmunitiesAIType != m_tempStats.m_cImmunitiesAIType) immunitiesChanged = true;
    m_bFirstPassDone = 1;
    const uint32_t state = m_derivedStats.GetGeneralState();
    m_generalState = state;

    // Berserk: the creature attacks whatever it meets until the state ends.
    if ((state & STATE_BERSERK) != 0) {
        m_bMoraleBerserk = 1;
        const int16_t current = m_curAction.m_actionId;
        if (current != CAIAction::ATTACK && current != CAIAction::BERSERK) {
            ClearActions(0);
            DropPath();
            m_bNewResponsePending = 1;
            CAIAction berserk = CAIAction::NULL_ACTION;
            berserk.m_actionId = CAIAction::BERSERK;
            berserk.m_int1 = 0x7FFFFFFF;
            AddAction(berserk);
        }
    }

    // Panic, from the state at the end of the last pass to the state now.
    if ((state & STATE_PANIC) != 0) {
        ClearActions(0);
        m_bNewResponsePending = 1;
        AddAction(CAIAction(CAIAction::PANIC, CPoint(-1, -1), 0, -1));
    } else {
        if ((m_previousState & STATE_PANIC) != 0 && m_bMoraleFailure == 0) {
            if (here) m_bSpriteUpdateOwed = 1;
            ClearActions(0);
            Send(new CMessageDropPath(m_id, m_id));
            SetCurrAction(GetNextAction(m_aiDoAction));
        }
        // A berserk action ends with the berserk state, not while it lasts (by the state or by a
        // morale failure): otherwise every rebuild would end and restart it.
        const int16_t current = m_curAction.m_actionId;
        const bool berserk = (state & STATE_BERSERK) != 0 || m_bMoraleBerserk != 0;
        if (current == CAIAction::PANIC || (current == CAIAction::BERSERK && !berserk)) {
            ClearActions(0);
            m_bNewResponsePending = 1;
            AddAction(CAIAction::NULL_ACTION);
        }
    }

    const uint8_t speed = (state & STATE_SLOWED) != 0   ? AI_SPEED_SLOWED
                          : (state & STATE_HASTED) != 0 ? AI_SPEED_HASTED
                                                        : AI_SPEED_NORMAL;
    if (m_AISpeed != speed) {
        Send(new CMessageSetAISpeed(speed, m_id, m_id));
        m_AISpeed = speed;
    }
    StopStateVisuals(state);

    // Allies: a creature made an ally (EA 7) joins the allies; a familiar-like ally (EA 5) joins
    // unless it already travels with the party; anything evil leaves.
    if (game != nullptr) {
        const uint8_t allegiance = m_typeAI.m_enemyAlly;
        if (allegiance == 7) game->AddCharacterToAllies(m_id);
        if (allegiance == 5 && game->m_allies.Find(m_id) == nullptr && game->m_lstFamiliars.Find(m_id) == nullptr &&
            portrait == -1)
            game->AddCharacterToAllies(m_id);
        if (allegiance > 29) game->RemoveCharacterFromAllies(m_id);
    }

    const bool stoppedInTime = game != nullptr && game->m_nTimeStop > 0 && game->m_timeStopCasterId != m_id &&
                               GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP) == 0;
    if (m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_HELD) != 0 ||
        m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_CASTERHOLD) != 0 ||
        (state & (STATE_FROZEN | STATE_PETRIFIED)) != 0 || stoppedInTime) {
        if (m_animation != nullptr) m_animation->SetMoveScale(0);
        m_animationRunning = 0;
    } else if ((state & STATE_DEAD) == 0 || m_nSequence == SEQ_DIE) {
        m_animationRunning = 1;
    }

    if (game != nullptr) ApplyIntoxicationAndFatigue(wasFatigued);
    CheckStatsChange();

    // The action bar shows what the rebuild changed for the one selected party member.
    if (portrait != -1 && game != nullptr && game->m_group.GetCount() == 1 && game->m_group.GetGroupLeader() == m_id &&
        game->m_cGameSave.m_inputMode == INPUT_MODE_ANY)
        game->m_buttonArray.UpdateButtons();

    // Weight: more than 120 % of the allowance stops a party member, more than the allowance
    // halves its pace.
    if (portrait != -1 && game != nullptr) {
        const uint32_t weight = GetCarriedWeight();
        const uint32_t allowance = WeightAllowance();
        const bool frozenMode = game->m_cGameSave.m_inputMode == INPUT_MODE_NO_ENCUMBRANCE;
        if (weight > WEIGHT_SLOWED * allowance / 100) {
            if (!frozenMode) {
                if (m_animation != nullptr) m_animation->SetMoveScale(0);
                m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_ENCUMBERANCE, ENCUMBRANCE_STOPPED);
            }
        } else if (weight > allowance) {
            if (!frozenMode) {
                if (m_animation != nullptr) m_animation->SetMoveScale(m_animation->GetMoveScale() / 2);
                m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_ENCUMBERANCE, ENCUMBRANCE_SLOWED);
            }
        } else {
            m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_ENCUMBERANCE, 0);
        }
    }

    // A new pace changes the step toward the path point.
    if (m_animation != nullptr && m_animation->GetMoveScale() != m_previousMoveScale && m_pPath != nullptr)
        ComputeWalkingStep();

    // Stone and ice, judged on the state before this rebuild.
    const uint32_t before = GetActiveStats().GetGeneralState();
    if (m_animation != nullptr && m_animation->IsFalseColor()) {
        const uint8_t still = (before & STATE_PETRIFIED) != 0 ? CVidPalette::STONE
                              : (before & STATE_FROZEN) != 0  ? CVidPalette::ICE
                                                              : 0;
        if (still != 0) {
            m_bColorRangesChanged = 1;
            for (int slot = 0; slot < CGameAnimationType::COLOR_COUNT; ++slot) {
                m_derivedStats.m_colorRanges.AddTail(CColorRange{static_cast<uint8_t>(slot), still});
                m_animation->SetColorRange(slot, still);
            }
            if (still == CVidPalette::ICE) m_animation->SetColorRangeAll(still);
        }
    }

    if (m_pArea != nullptr && here) {
        m_bSpriteUpdateOwed = 1;
        const int32_t ranges = m_derivedStats.m_colorRanges.GetCount();
        const int32_t effects = m_derivedStats.m_colorEffects.GetCount();
        if (ranges != m_nSentColorRanges || effects != m_nSentColorEffects) {
            Send(new CMessageColorUpdate(this, m_id, m_id));
            m_nSentColorRanges = ranges;
            m_nSentColorEffects = effects;
        }
    }

    // Glows of the spell protections in force.
    if (m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_PREVENTSPELLPROTECTIONEFFECTS) == 0 &&
        (state & STATE_DEAD) == 0 && here) {
        const CDerivedStats& live = m_derivedStats;
        const bool bounces = !live.m_cBounceProjectile.IsEmpty() || !live.m_cBounceEffect.IsEmpty() ||
                             live.m_cBounceSpellLevel.IsAnySet() || live.m_cBounceSpellLevelDecrementing.IsAnySet() ||
                             !live.m_cBounceSchool.IsEmpty() || !live.m_cBounceSecondaryType.IsEmpty() ||
                             !live.m_cBounceSpell.IsEmpty() || !live.m_cBounceSchoolDecrementing.IsEmpty() ||
                             !live.m_cBounceSecondaryTypeDecrementing.IsEmpty() ||
                             !live.m_cImmunitiesSecondaryTypeDecrementing.IsEmpty();
        if (bounces || live.GetAtOffset(CDerivedStats::OFFSET_CHAOSSHIELD) > 0) AddVVC(CResRef("SPTURNI2"));
        if (live.m_cImmunitiesSpellLevelDecrementing.IsAnySet() || !live.m_cImmunitiesSchool.IsEmpty() ||
            !live.m_cImmunitiesSecondaryType.IsEmpty() || !live.m_cImmunitiesSchoolDecrementing.IsEmpty())
            AddVVC(CResRef("SPMAGGLO"));
        if (live.m_cSpellTrapLevelDecrementing.IsAnySet()) AddVVC(CResRef("SPMAGGLO"));
    }
    if (CVisualEffect* holder = CVisualEffect::FindByHandle(m_visualEffectId)) holder->SetRenderMask();

    // The fog of war follows what the creature reveals.
    if (m_pArea != nullptr) {
        const bool onMap = m_pArea->m_visibility.IsCharacterIdOnMap(m_id);
        if (m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_EXPLORE) == 0) {
            if (portrait == -1 && onMap) Send(new CMessageVisibilityMapMove(0, m_id, m_id));
        } else if (!onMap) {
            Send(new CMessageVisibilityMapMove(1, m_id, m_id));
        }
    }
    return result;
}

void CGameSprite::StopStateVisuals(uint32_t state) {
    const CDerivedStats& live = m_derivedStats;
    const bool gone[CMessageVisualEffect::KINDS] = {
        (state & 0x20000000) == 0,
        live.GetAtOffset(CDerivedStats::OFFSET_ENTANGLE) == 0,
        (state & (STATE_INVISIBLE | STATE_IMPROVED_INVISIBLE)) == 0 &&
            m_tempStats.GetAtOffset(CDerivedStats::OFFSET_PUPPETTYPE) != PUPPET_MASTER_HIDDEN,
        (state & 0x40000000) == 0,
        live.GetAtOffset(CDerivedStats::OFFSET_SANCTUARY) == 0,
        live.GetAtOffset(CDerivedStats::OFFSET_MINORGLOBE) == 0,
        live.GetAtOffset(CDerivedStats::OFFSET_SHIELDGLOBE) == 0,
        live.GetAtOffset(CDerivedStats::OFFSET_WEB) == 0,
        live.GetAtOffset(CDerivedStats::OFFSET_GREASE) == 0,
        false,
    };
    // In the order the visuals are checked: blur, mirror images, invisibility, then the
    // globes and holds.
    static constexpr uint8_t ORDER[] = {
        CMessageVisualEffect::BLUR,         CMessageVisualEffect::MIRROR_IMAGES, CMessageVisualEffect::INVISIBILITY,
        CMessageVisualEffect::ENTANGLE,     CMessageVisualEffect::SANCTUARY,     CMessageVisualEffect::MINOR_GLOBE,
        CMessageVisualEffect::SHIELD_GLOBE, CMessageVisualEffect::GREASE_POOL,   CMessageVisualEffect::WEB_HOLD};
    for (uint8_t kind : ORDER)
        if (m_stateVisualPlaying[kind] != 0 && gone[kind]) Send(new CMessageVisualEffect(kind, 0, m_id, m_id));
}

void CGameSprite::ApplyIntoxicationAndFatigue(bool wasFatigued) {
    CVanGame* game = Game();
    const CRuleTables& rules = game->m_ruleTables;
    const int32_t intoxication = m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_INTOXICATION);
    if (intoxication > 0) {
        if (static_cast<uint32_t>(m_nAIUpdateCount) % TICKS_PER_HOUR >= TICKS_PER_HOUR - SOBERING_TICKS &&
            m_baseStats.m_intoxication != 0) {
            int rate = 0;
            int recovery = 0;
            int cap = 0;
            rules.GetIntoxicationInfo(static_cast<unsigned char>(m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_CON)),
                                      rate, recovery, cap);
            m_baseStats.m_intoxication = static_cast<uint8_t>(std::max(0, m_baseStats.m_intoxication - recovery));
        }
        const int32_t luck = rules.m_intoxicationModifiers.GetAtLong(CPoint(0, intoxication));
        m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LUCK,
                                   m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_LUCK) + luck);
        if (luck != 0 && !IsOnPortraitIconList(PORTRAIT_ICON_INTOXICATED))
            m_portraitIcons.push_back(PORTRAIT_ICON_INTOXICATED);
        const int32_t morale = rules.m_intoxicationModifiers.GetAtLong(CPoint(1, intoxication));
        m_baseStats.m_morale = static_cast<uint8_t>(std::clamp<int>(m_baseStats.m_morale + morale, 0, MORALE_CEILING));
    }

    const int32_t fatigue =
        rules.m_fatigueModifiers.GetAtLong(CPoint(0, m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_FATIGUE)));
    m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LUCK,
                               m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_LUCK) + fatigue);
    if (fatigue != 0) {
        AddPortraitIcon(PORTRAIT_ICON_FATIGUED);
        const uint32_t mode = game->m_cGameSave.m_inputMode;
        if (!wasFatigued && mode != INPUT_MODE_QUIET_A && mode != INPUT_MODE_QUIET_B &&
            mode != INPUT_MODE_NO_ENCUMBRANCE && mode != INPUT_MODE_QUIET_C)
            FeedBack(FEEDBACK_FATIGUED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
    }
}

void CGameSprite::ChangeToBaseAnimation() {
    UnequipAll(1);
    const bool standing = m_pArea != nullptr && m_animation->GetListType() != LIST_FLIGHT;
    if (standing) RemoveObjectSearch();
    delete m_animation;
    m_animation = CGameAnimationType::SetAnimationType(static_cast<uint16_t>(m_baseStats.m_animationType),
                                                       m_baseStats.m_colors, static_cast<uint16_t>(m_nDirection));
    if (m_pArea != nullptr && m_animation != nullptr && m_animation->GetListType() != LIST_FLIGHT) AddObjectSearch(0);
    // The new animation shows the same pose.
    for (int16_t pose : {SEQ_DIE, SEQ_TWITCH, SEQ_SLEEP, SEQ_AWAKE}) {
        if (m_nSequence != pose) continue;
        SetSequence(SEQ_READY);
        SetSequence(pose);
    }
    EquipAll(1);
    Send(new CMessageAnimationChange(static_cast<uint16_t>(m_baseStats.m_animationType), m_id, m_id));
}

int CGameSprite::HandleEffects() {
    bool equipped = true;
    bool timed = true;
    do {
        m_derivedStats.Reload(&m_baseStats, m_memorization + PRIEST_LEVELS, m_memorization);
        // The floor of the class level that construction puts under the maximum stays; what
        // effects added to it last pass does not, or a raise for a time would never end.
        const int32_t floor = m_derivedStats.GetAverageLevel(m_typeAI.GetClass());
        if (floor > m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS))
            m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, floor);
        m_nonCumulativeHitPoints = 0;
        m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_TURNUNDEADLEVEL, GetTurnUndeadLevel());
        m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_BACKSTABDAMAGEMULTIPLIER, GetBackstabDamageMultiplier());
        m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LAYONHANDSAMOUNT, GetLayOnHandsAmount());
        ResetAIType();
        m_stateOverlays.clear();
        // The animations the effects attach come back as the effects attach them again.
        if (CVisualEffect* holder = CVisualEffect::FindByHandle(m_visualEffectId)) holder->SetAllDelete();
        m_bonusStats.BonusInit();
        equipped = m_equippedEffects.HandleList(this);
        const bool equippedRepass = m_equippedEffects.m_repassRequested != 0;
        timed = m_timedEffects.HandleList(this);
        m_derivedStats += m_bonusStats;
        if (!equippedRepass && m_timedEffects.m_repassRequested == 0) break;
    } while (true);
    CheckCutSceneStateOverride();
    return equipped && timed ? 1 : 0;
}
