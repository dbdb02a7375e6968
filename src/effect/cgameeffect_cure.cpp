/*
 * Ends conditions on a creature in one application. Most classes only hand a state mask, a list of
 * opcodes and a list order to Cure, which marks the effect done, clears the bits through ClearBits
 * and strips the causing effects through Remove. Conditions that also live in a statistic have it
 * zeroed in the live statistics. Unstun, the two invisibility cures, defrost, movement rate and
 * freedom run their own sequences, because they need a test first or a fixed order between steps.
 * Every path through ApplyEffect sets m_done and returns 1, even for a null creature, so no cure
 * waits for a second try.
 */
#include "effect/cgameeffect_cure.h"

#include <initializer_list>

#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_death.h"
#include "effect/cgameeffectlist.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"

namespace {

constexpr uint32_t STATE_SLEEPING = 0x1;
constexpr uint32_t STATE_BERSERK = 0x2;
constexpr uint32_t STATE_PANIC = 0x4;
constexpr uint32_t STATE_STUNNED = 0x8;
constexpr uint32_t STATE_INVISIBLE = 0x10;
constexpr uint32_t STATE_FROZEN = 0x40;
constexpr uint32_t STATE_SILENCED = 0x1000;
constexpr uint32_t STATE_BLIND = 0x40000;
constexpr uint32_t STATE_FEEBLEMINDED = 0x100000;
constexpr uint32_t STATE_NON_DETECTION = 0x200000;
constexpr uint32_t STATE_IMPROVED_INVISIBLE = 0x400000;
constexpr int32_t OPCODE_PORTRAIT_ICON = 142;
constexpr int32_t ANY = -1;

// Only swaps which list Remove empties first; both lists are gone through either way.
enum Order { EQUIPPED_FIRST, TIMED_FIRST };

// The bits leave the base word, then the live one.
void ClearBits(CGameSprite& creature, uint32_t bits) {
    // Masking with the complement leaves the other conditions alone: 0x11 without the sleeping bit
    // 0x1 stays 0x10.
    creature.m_baseStats.m_generalState &= ~bits;
    creature.m_derivedStats.SetGeneralState(creature.m_derivedStats.GetGeneralState() & ~bits);
}

// Every effect of the opcode (with that second parameter, ANY for all) leaves both lists in the
// order given. The effect running now stays where it is, and so does the walk of its list.
void Remove(CGameSprite& creature, int32_t opcode, Order order, int32_t param2 = ANY) {
    CGameEffectList& equipped = creature.m_equippedEffects;
    CGameEffectList& timed = creature.m_timedEffects;
    CGameEffectList* const lists[2] = {order == EQUIPPED_FIRST ? &equipped : &timed,
                                       order == EQUIPPED_FIRST ? &timed : &equipped};
    for (CGameEffectList* list : lists)
        list->RemoveAllOfType(&creature, opcode, list->m_posCurrent, param2, CResRef(), 0);
}

// Writes the live statistics and not the base ones, so it holds for the current pass only. The
// effects that set the value have to be removed as well, or the next pass would bring it back.
void SetStat(CGameSprite& creature, short id, int32_t value) { creature.m_derivedStats.SetAtOffset(id, value); }

// The common cure: the bits, then the removals, then done.
int Cure(CGameEffect& cure, CGameSprite* creature, uint32_t bits,
         std::initializer_list<std::pair<int32_t, int32_t>> removals, Order order) {
    // Set before the null test, so a cure without a creature ends too.
    cure.m_done = 1;
    if (creature == nullptr) return 1;
    if (bits != 0) ClearBits(*creature, bits);
    // The pairs are worked through as listed, and each pair empties both lists before the next one
    // starts.
    for (const auto& [opcode, param2] : removals)
        Remove(*creature, opcode, order, param2);
    return 1;
}

// Shared by both invisibility cures. A creature hidden by non-detection still uses the cure up:
// m_done is already set when the early return is taken, so the dispel does not come back once
// non-detection ends.
int RemoveInvisibility(CGameEffect& cure, CGameSprite* creature) {
    cure.m_done = 1;
    if (creature == nullptr) return 1;
    const CVanGame* game = Game();
    const bool terminating = game != nullptr && game->m_nPartyTerminationCountdown > 0;
    // Non-detection hides the creature from the dispel, but not from the end of the game.
    if ((creature->m_tempStats.GetGeneralState() & STATE_NON_DETECTION) != 0 && !terminating) return 1;
    // Both bits go together as the mask 0x400010; with just one cleared the creature would still
    // count as invisible through the other.
    ClearBits(*creature, STATE_INVISIBLE | STATE_IMPROVED_INVISIBLE);
    Remove(*creature, 20, TIMED_FIRST);
    return 1;
}

} // namespace

CGameEffect* CGameEffectAwaken::Copy() { return CopyAs<CGameEffectAwaken>(0); }
int CGameEffectAwaken::ApplyEffect(CGameSprite* creature) {
    // Only portrait icons whose second parameter is 14 go. ANY in that place would strip the icons
    // of unrelated conditions as well.
    return Cure(*this, creature, STATE_SLEEPING, {{39, ANY}, {OPCODE_PORTRAIT_ICON, 14}}, EQUIPPED_FIRST);
}

CGameEffect* CGameEffectCalm::Copy() { return CopyAs<CGameEffectCalm>(0); }
int CGameEffectCalm::ApplyEffect(CGameSprite* creature) {
    return Cure(*this, creature, STATE_BERSERK, {{3, ANY}}, EQUIPPED_FIRST);
}

CGameEffect* CGameEffectUnstun::Copy() { return CopyAs<CGameEffectUnstun>(0); }
int CGameEffectUnstun::ApplyEffect(CGameSprite* creature) {
    // Written out instead of calling Cure because the HELD statistic is reset between the two
    // removals: stun effects first, then HELD, then the hold effects.
    m_done = 1;
    if (creature == nullptr) return 1;
    ClearBits(*creature, STATE_STUNNED);
    Remove(*creature, 45, TIMED_FIRST);
    SetStat(*creature, CDerivedStats::OFFSET_HELD, 0);
    Remove(*creature, 109, TIMED_FIRST);
    return 1;
}

CGameEffect* CGameEffectVocalize::Copy() { return CopyAs<CGameEffectVocalize>(0); }
int CGameEffectVocalize::ApplyEffect(CGameSprite* creature) {
    return Cure(*this, creature, STATE_SILENCED, {{38, ANY}}, TIMED_FIRST);
}

CGameEffect* CGameEffectEndNonDetection::Copy() { return CopyAs<CGameEffectEndNonDetection>(0); }
int CGameEffectEndNonDetection::ApplyEffect(CGameSprite* creature) {
    return Cure(*this, creature, STATE_NON_DETECTION, {{69, ANY}}, TIMED_FIRST);
}

CGameEffect* CGameEffectCureBlindness::Copy() { return CopyAs<CGameEffectCureBlindness>(0); }
int CGameEffectCureBlindness::ApplyEffect(CGameSprite* creature) {
    return Cure(*this, creature, STATE_BLIND, {{74, ANY}}, TIMED_FIRST);
}

CGameEffect* CGameEffectCureFeebleMindedness::Copy() { return CopyAs<CGameEffectCureFeebleMindedness>(0); }
int CGameEffectCureFeebleMindedness::ApplyEffect(CGameSprite* creature) {
    return Cure(*this, creature, STATE_FEEBLEMINDED, {{76, ANY}}, TIMED_FIRST);
}

CGameEffect* CGameEffectCureDeafness::Copy() { return CopyAs<CGameEffectCureDeafness>(0); }
int CGameEffectCureDeafness::ApplyEffect(CGameSprite* creature) {
    // A zero mask makes Cure skip ClearBits; deafness is ended by the removal alone.
    return Cure(*this, creature, 0, {{80, ANY}}, TIMED_FIRST);
}

CGameEffect* CGameEffectRemovePanic::Copy() { return CopyAs<CGameEffectRemovePanic>(0); }
int CGameEffectRemovePanic::ApplyEffect(CGameSprite* creature) {
    return Cure(*this, creature, STATE_PANIC, {{24, ANY}, {OPCODE_PORTRAIT_ICON, 36}}, EQUIPPED_FIRST);
}

CGameEffect* CGameEffectRemoveHold::Copy() { return CopyAs<CGameEffectRemoveHold>(0); }
int CGameEffectRemoveHold::ApplyEffect(CGameSprite* creature) {
    // SetStat takes a reference, so null has to be ruled out here, ahead of the test inside Cure.
    if (creature != nullptr) SetStat(*creature, CDerivedStats::OFFSET_HELD, 0);
    return Cure(*this, creature, 0, {{109, ANY}, {175, ANY}, {OPCODE_PORTRAIT_ICON, 13}}, EQUIPPED_FIRST);
}

CGameEffect* CGameEffectRemoveIntoxication::Copy() { return CopyAs<CGameEffectRemoveIntoxication>(0); }
int CGameEffectRemoveIntoxication::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr) SetStat(*creature, CDerivedStats::OFFSET_INTOXICATION, 0);
    return Cure(*this, creature, 0, {{94, ANY}}, EQUIPPED_FIRST);
}

CGameEffect* CGameEffectRemoveConfusion::Copy() { return CopyAs<CGameEffectRemoveConfusion>(0); }
int CGameEffectRemoveConfusion::ApplyEffect(CGameSprite* creature) {
    return Cure(*this, creature, 0, {{128, ANY}}, EQUIPPED_FIRST);
}

CGameEffect* CGameEffectUnpauseCaster::Copy() { return CopyAs<CGameEffectUnpauseCaster>(0); }
int CGameEffectUnpauseCaster::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr) SetStat(*creature, CDerivedStats::OFFSET_CASTERHOLD, 0);
    return Cure(*this, creature, 0, {{165, ANY}}, TIMED_FIRST);
}

CGameEffect* CGameEffectVisible::Copy() { return CopyAs<CGameEffectVisible>(0); }
int CGameEffectVisible::ApplyEffect(CGameSprite* creature) { return RemoveInvisibility(*this, creature); }

CGameEffect* CGameEffectDispelInvisible::Copy() { return CopyAs<CGameEffectDispelInvisible>(0); }
int CGameEffectDispelInvisible::ApplyEffect(CGameSprite* creature) { return RemoveInvisibility(*this, creature); }

CGameEffect* CGameEffectDefrost::Copy() { return CopyAs<CGameEffectDefrost>(0); }
int CGameEffectDefrost::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    // The early return protects creatures that are not frozen: the last step assigns 1 hit point
    // whatever the count was, so without this test a healthy creature with 40 would drop to 1.
    if (creature == nullptr || (creature->m_derivedStats.GetGeneralState() & STATE_FROZEN) == 0) return 1;
    creature->m_derivedStats.SetGeneralState(creature->m_derivedStats.GetGeneralState() & ~STATE_FROZEN);
    creature->m_baseStats.m_generalState &= ~STATE_FROZEN;
    // This cure also clears the temporary statistics, a third state word that ClearBits does not
    // touch.
    creature->m_tempStats.SetGeneralState(creature->m_tempStats.GetGeneralState() & ~STATE_FROZEN);
    creature->ResetAITypeLive();
    creature->m_baseStats.m_hitPoints = 1;
    return 1;
}

CGameEffect* CGameEffectRestoreMovementRate::Copy() { return CopyAs<CGameEffectRestoreMovementRate>(0); }
int CGameEffectRestoreMovementRate::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr || creature->m_animation == nullptr) return 1;
    CGameAnimationType* animation = creature->m_animation;
    // A creature at or above its default pace is left alone, so a sped-up one is not slowed down
    // to the default.
    if (animation->GetMoveScale() >= animation->GetMoveScaleDefault()) return 1;
    animation->ResetMoveScale();
    // The second parameter 1 limits the removal to one kind of movement effect; others of opcode
    // 126 stay.
    Remove(*creature, 126, EQUIPPED_FIRST, 1);
    return 1;
}

CGameEffect* CGameEffectFreedom::Copy() { return CopyAs<CGameEffectFreedom>(0); }

// Either delays the creature with a maze or frees it, never both in one call. The delay branch
// returns before the imprisonment is touched, so the creature stays imprisoned in that case.
int CGameEffectFreedom::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) {
        m_done = 1;
        return 1;
    }
    if (CGameArea* area = creature->m_pArea; area != nullptr && m_param2 != 0) {
        // Summed in 64 bits so the addition cannot overflow. With counts 3 and 2 and one penalty
        // the result is 4, above the threshold of 3, and the creature waits. That raises the
        // penalties to 2, so the next arrival gets 3 and passes.
        const int64_t counted =
            static_cast<int64_t>(area->m_freedomCounts[1]) + area->m_freedomCounts[2] - area->m_freedomPenalties;
        if (counted > MAZE_THRESHOLD && area->m_combatCounter > 0) {
            // Too many creatures arrive at once: this one waits a moment in a maze.
            ++area->m_freedomPenalties;
            for (const auto& [opcode, seconds] :
                 {std::pair<int32_t, int32_t>{OPCODE_MAZE, MAZE_SECONDS},
                  std::pair<int32_t, int32_t>{OPCODE_IMMUNITY_TO_SEQUESTER, IMMUNITY_SECONDS}}) {
                // A fresh block for each of the two effects, so nothing of the maze carries over
                // into the immunity. The immunity runs 6 seconds against the maze's 4 and so
                // outlasts it.
                Item_effect_st block;
                ClearItemEffect(&block, static_cast<uint16_t>(opcode));
                CGameEffect* effect = DecodeEffect(&block, creature->m_pos, -1, creature->m_pos, creature->m_id);
                // An effect that could not be decoded is skipped; the other one is still added.
                if (effect == nullptr) continue;
                effect->m_timing = EFFECTTYPE_TIME;
                effect->m_duration = seconds;
                effect->m_param2 = 1;
                effect->m_sourceId = -1;
                effect->m_firstApplication = 1;
                creature->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
            }
            m_done = 1;
            return 1;
        }
        // Only creatures really let through are counted here; a delayed one has raised the
        // penalties instead.
        ++area->m_freedomCounts[0];
    }
    // The imprisonment counted the creature as dead: that is taken back once, however many
    // imprisonments it carries.
    if (creature->m_equippedEffects.IsTypeOnList(OPCODE_IMPRISONMENT, ANY) ||
        creature->m_timedEffects.IsTypeOnList(OPCODE_IMPRISONMENT, ANY))
        CGameEffectDeath::DeathNotice(creature, m_sourceId, 1);
    // The removals come after the search for imprisonments above, which would find nothing once
    // they are gone, and the recorded death would then not be taken back.
    Remove(*creature, OPCODE_IMPRISONMENT, EQUIPPED_FIRST);
    Remove(*creature, OPCODE_MAZE, EQUIPPED_FIRST);
    CGameAIBase::Post(new CMessageSetActiveImprisonment(creature->m_id, creature->m_id, 1));
    m_done = 1;
    return 1;
}
