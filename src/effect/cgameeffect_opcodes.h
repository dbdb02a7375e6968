// The opcode classes of the effect factory's table (cgameeffect_factory.cpp). Every one derives
// directly from CGameEffect, is made by the factory through the block constructor and copies
// itself through CGameEffect::CopyAs; what each does when applied comes with the opcode's own
// behaviour. The classes here have none yet and keep every other operation of CGameEffect; a
// class that gains behaviour leaves the list for a declaration of its own (as heal and the
// others in cgameeffect.h have). Only CGameEffectHitPoints adds a member. Main thread only.
#pragma once

#include "effect/cgameeffect.h"

// clang-format off
#define QU_PLAIN_EFFECT_CLASSES(X)                                                                                     \
    X(CGameEffectAC)                                                                                                   \
    X(CGameEffectAttackNo)                                                                                             \
    X(CGameEffectAwaken)                                                                                               \
    X(CGameEffectBerserk)                                                                                              \
    X(CGameEffectCalm)                                                                                                 \
    X(CGameEffectCharm)                                                                                                \
    X(CGameEffectColorChange)                                                                                          \
    X(CGameEffectColorGlowSolid)                                                                                       \
    X(CGameEffectColorGlowPulse)                                                                                       \
    X(CGameEffectDefrost)                                                                                              \
    X(CGameEffectHaste)                                                                                                \
    X(CGameEffectPanic)                                                                                                \
    X(CGameEffectRemoveCurse)                                                                                          \
    X(CGameEffectResurrect)                                                                                            \
    X(CGameEffectSleep)                                                                                                \
    X(CGameEffectSlow)                                                                                                 \
    X(CGameEffectSparkle)                                                                                              \
    X(CGameEffectSpellMemorizationMage)                                                                                \
    X(CGameEffectStoneToFlesh)                                                                                         \
    X(CGameEffectStun)                                                                                                 \
    X(CGameEffectUnstun)                                                                                               \
    X(CGameEffectVisible)                                                                                              \
    X(CGameEffectVocalize)                                                                                             \
    X(CGameEffectColorTintSolid)                                                                                       \
    X(CGameEffectColorLightSolid)                                                                                      \
    X(CGameEffectAnimationChange)                                                                                      \
    X(CGameEffectThac0)                                                                                                \
    X(CGameEffectAlignmentReversal)                                                                                    \
    X(CGameEffectAlignmentChange)                                                                                      \
    X(CGameEffectDispelEffects)                                                                                        \
    X(CGameEffectCastingFailure)                                                                                       \
    X(CGameEffectSpellMemorizationCleric)                                                                              \
    X(CGameEffectInfravision)                                                                                          \
    X(CGameEffectInfravisionOff)                                                                                       \
    X(CGameEffectUnsummon)                                                                                             \
    X(CGameEffectEndNonDetection)                                                                                      \
    X(CGameEffectSexChange)                                                                                            \
    X(CGameEffectAIChange)                                                                                             \
    X(CGameEffectDamageMod)                                                                                            \
    X(CGameEffectCureBlindness)                                                                                        \
    X(CGameEffectFeebleMindedness)                                                                                     \
    X(CGameEffectCureFeebleMindedness)                                                                                 \
    X(CGameEffectCureDeafness)                                                                                         \
    X(CGameEffectSetAIScript)                                                                                          \
    X(CGameEffectImmunityToProjectile)                                                                                 \
    X(CGameEffectLevel)                                                                                                \
    X(CGameEffectDurationCasting)                                                                                      \
    X(CGameEffectProtectionFromCreature)                                                                               \
    X(CGameEffectImmunityToEffect)                                                                                     \
    X(CGameEffectImmunityToSpellLevel)                                                                                 \
    X(CGameEffectName)                                                                                                 \
    X(CGameEffectXP)                                                                                                   \
    X(CGameEffectGold)                                                                                                 \
    X(CGameEffectMoraleBreak)                                                                                          \
    X(CGameEffectPortrait)                                                                                             \
    X(CGameEffectReputation)                                                                                           \
    X(CGameEffectHoldCreature)                                                                                         \
    X(CGameEffectRetreatFrom)                                                                                          \
    X(CGameEffectCreateWeapon)                                                                                         \
    X(CGameEffectDestroyWeapon)                                                                                        \
    X(CGameEffectEquipWeapon)                                                                                          \
    X(CGameEffectDither)                                                                                               \
    X(CGameEffectDetectAlignment)                                                                                      \
    X(CGameEffectDispelInvisible)                                                                                      \
    X(CGameEffectShowArea)                                                                                             \
    X(CGameEffectShowCreatures)                                                                                        \
    X(CGameEffectImmuneToWeapon)                                                                                       \
    X(CGameEffectVisualAnimationEffect)                                                                                \
    X(CGameEffectCreateItem)                                                                                           \
    X(CGameEffectDestroyItem)                                                                                          \
    X(CGameEffectTeleport)                                                                                             \
    X(CGameEffectKnock)                                                                                                \
    X(CGameEffectMovementRate)                                                                                         \
    X(CGameEffectConfusion)                                                                                            \
    X(CGameEffectNon_CumulativeAid)                                                                                    \
    X(CGameEffectNon_CumulativeBless)                                                                                  \
    X(CGameEffectNon_CumulativeChant)                                                                                  \
    X(CGameEffectNon_CumulativeDrawUponHolyMight)                                                                      \
    X(CGameEffectNon_CumulativeLuck)                                                                                   \
    X(CGameEffectPetrification)                                                                                        \
    X(CGameEffectPolymorph)                                                                                            \
    X(CGameEffectNon_CumulativeChantBad)                                                                               \
    X(CGameEffectSetSequence)                                                                                          \
    X(CGameEffectDisplayString)                                                                                        \
    X(CGameEffectCastingGlow)                                                                                          \
    X(CGameEffectVisualSpellHit)                                                                                       \
    X(CGameEffectPortraitIcon)                                                                                         \
    X(CGameEffectReplaceItem)                                                                                          \
    X(CGameEffectDisableButton)                                                                                        \
    X(CGameEffectDisableSpellType)                                                                                     \
    X(CGameEffectCastSpell)                                                                                            \
    X(CGameEffectLearnSpell)                                                                                           \
    X(CGameEffectCastSpellPoint)                                                                                       \
    X(CGameEffectIdentify)                                                                                             \
    X(CGameEffectDetectTraps)                                                                                          \
    X(CGameEffectReplaceSelf)                                                                                          \
    X(CGameEffectPlayMovie)                                                                                            \
    X(CGameEffectEntangle)                                                                                             \
    X(CGameEffectWebHold)                                                                                              \
    X(CGameEffectGreasePool)                                                                                           \
    X(CGameEffectRemovePanic)                                                                                          \
    X(CGameEffectRemoveHold)                                                                                           \
    X(CGameEffectRestoreMovementRate)                                                                                  \
    X(CGameEffectRemoveIntoxication)                                                                                   \
    X(CGameEffectPauseCaster)                                                                                          \
    X(CGameEffectMissileTHAC0Bonus)                                                                                    \
    X(CGameEffectDestroySelf)                                                                                          \
    X(CGameEffectImmunityToPortraitIcon)                                                                               \
    X(CGameEffectDamageVisualEffect)                                                                                   \
    X(CGameEffectAddInnateAbility)                                                                                     \
    X(CGameEffectRemoveInnateAbility)                                                                                  \
    X(CGameEffectPlaySound)                                                                                            \
    X(CGameEffectHoldCreatureSpell)                                                                                    \
    X(CGameEffectApplyEffect)                                                                                          \
    X(CGameEffectSelectiveToHitBonus)                                                                                  \
    X(CGameEffectSelectiveDamageBonus)                                                                                 \
    X(CGameEffectRestrictEquipItem)                                                                                    \
    X(CGameEffectRestrictEquipItemType)                                                                                \
    X(CGameEffectApplyEffectEquipItem)                                                                                 \
    X(CGameEffectApplyEffectEquipItemType)                                                                             \
    X(CGameEffectSetDoNotJump)                                                                                         \
    X(CGameEffectAuraCleansing)                                                                                        \
    X(CGameEffectMentalSpeed)                                                                                          \
    X(CGameEffectPhysicalSpeed)                                                                                        \
    X(CGameEffectCastingLevelBonus)                                                                                    \
    X(CGameEffectFindFamiliar)                                                                                         \
    X(CGameEffectSeeInvisible)                                                                                         \
    X(CGameEffectIgnoreDialogPause)                                                                                    \
    X(CGameEffectHitPointsOnDeath)                                                                                     \
    X(CGameEffectFamiliarBlock)                                                                                        \
    X(CGameEffectBounceProjectile)                                                                                     \
    X(CGameEffectBounceEffect)                                                                                         \
    X(CGameEffectBounceLevel)                                                                                          \
    X(CGameEffectBounceLevelDecrement)                                                                                 \
    X(CGameEffectImmunityLevelDecrement)                                                                               \
    X(CGameEffectBounceSchool)                                                                                         \
    X(CGameEffectBounceSecondaryType)                                                                                  \
    X(CGameEffectImmunitySchool)                                                                                       \
    X(CGameEffectImmunitySecondaryType)                                                                                \
    X(CGameEffectBounceSpell)                                                                                          \
    X(CGameEffectMinHitPoints)                                                                                         \
    X(CGameEffectPowerWordStun)                                                                                        \
    X(CGameEffectImprisonment)                                                                                         \
    X(CGameEffectFreedom)                                                                                              \
    X(CGameEffectMaze)                                                                                                 \
    X(CGameEffectSecondaryCastList)                                                                                    \
    X(CGameEffectVisualEffect)                                                                                         \
    X(CGameEffectLevelDrain)                                                                                           \
    X(CGameEffectPowerWordSleep)                                                                                       \
    X(CGameEffectProtectionCircle)                                                                                     \
    X(CGameEffectDispelSchool)                                                                                         \
    X(CGameEffectDispelSecondaryType)                                                                                  \
    X(CGameEffectRandomTeleport)                                                                                       \
    X(CGameEffectImmunitySchoolDecrement)                                                                              \
    X(CGameEffectLevelRestoration)                                                                                     \
    X(CGameEffectRevealMagic)                                                                                          \
    X(CGameEffectImmunitySecondaryTypeDecrement)                                                                       \
    X(CGameEffectBounceSchoolDecrement)                                                                                \
    X(CGameEffectBounceSecondaryTypeDecrement)                                                                         \
    X(CGameEffectDispelSchoolOne)                                                                                      \
    X(CGameEffectDispelSecondaryTypeOne)                                                                               \
    X(CGameEffectTimeStop)                                                                                             \
    X(CGameEffectContingencyInstance)                                                                                  \
    X(CGameEffectContingencyStart)                                                                                     \
    X(CGameEffectCopySelf)                                                                                             \
    X(CGameEffectPuppetMaster)                                                                                         \
    X(CGameEffectClairvoyance)                                                                                         \
    X(CGameEffectRemovePortraitIcon)                                                                                   \
    X(CGameEffectRemoveConfusion)                                                                                      \
    X(CGameEffectDrainChargeFromAllItems)                                                                              \
    X(CGameEffectRemoveRandomSpell)                                                                                    \
    X(CGameEffectCheckForBerserk)                                                                                      \
    X(CGameEffectMeleeEffect)                                                                                          \
    X(CGameEffectRangeEffect)                                                                                          \
    X(CGameEffectDamageLuck)                                                                                           \
    X(CGameEffectBardSong)                                                                                             \
    X(CGameEffectSetSnare)                                                                                             \
    X(CGameAddMapNote)                                                                                                 \
    X(CGameRemoveMapNote)                                                                                              \
    X(CGameEffectSequencerInstance)                                                                                    \
    X(CGameEffectSequencerStart)                                                                                       \
    X(CGameEffectSequencerFire)                                                                                        \
    X(CGameEffectSpellTrapLevelDecrement)                                                                              \
    X(CGameEffectSequencerFirePoint)                                                                                   \
    X(CGameEffectRememorizeSpell)                                                                                      \
    X(CGameEffectVisualRange)                                                                                          \
    X(CGameEffectRandomDrop)                                                                                           \
    X(CGameEffectSetGlobal)                                                                                            \
    X(CGameEffectRemoveSpellImmunity)                                                                                  \
    X(CGameEffectImmunityToDisplayString)                                                                              \
    X(CGameEffectExplore)                                                                                              \
    X(CGameEffectScreenShake)                                                                                          \
    X(CGameEffectUnpauseCaster)                                                                                        \
    X(CGameEffectSummonDisable)                                                                                        \
    X(CGameEffectCleanAir)                                                                                             \
    X(CGameEffectRandomPhase)                                                                                          \
    X(CGameEffectHideInShadows)                                                                                        \
    X(CGameEffectDetectIllusion)                                                                                       \
    X(CGameEffectSetTrap)                                                                                              \
    X(CGameEffectHitMod)                                                                                               \
    X(CGameEffectEnableButton)                                                                                         \
    X(CGameEffectForceSurge)                                                                                           \
    X(CGameEffectSurgeMod)                                                                                             \
    X(CGameEffectScriptingState)                                                                                       \
    X(CGameEffectCurseApplyEffect)                                                                                     \
    X(CGameEffectMeleeTHAC0Bonus)                                                                                      \
    X(CGameEffectMeleeDamageBonus)                                                                                     \
    X(CGameEffectMissileDamageBonus)                                                                                   \
    X(CGameEffectDisableCircle)                                                                                        \
    X(CGameEffectFistTHAC0Bonus)                                                                                       \
    X(CGameEffectFistDamageBonus)                                                                                      \
    X(CGameEffectClassStringOverride)                                                                                  \
    X(CGameEffectPreventSpellProtectionEffects)                                                                        \
    X(CGameEffectImmunityToBackstab)                                                                                   \
    X(CGameEffectPreventAISlowDown)                                                                                    \
    X(CGameEffectExistanceDelayOverride)                                                                               \
    X(CGameEffectNoPermanentDeath)                                                                                     \
    X(CGameEffectImmunityToVisualEffect)                                                                               \
    X(CGameEffectImmunityToTurnUndead)                                                                                 \
    X(CGameEffectJumpToPocketPlane)                                                                                    \
    X(CGameEffectNPCBump)                                                                                              \
    X(CGameEffectCriticalHitBonus)                                                                                     \
    X(CGameEffectUseAnyItem)                                                                                           \
    X(CGameEffectAssassination)                                                                                        \
    X(CGameEffectResurrectParty)                                                                                       \
    X(CGameEffectThac0Left)                                                                                            \
    X(CGameEffectThac0Right)                                                                                           \
    X(CGameEffectTracking)                                                                                             \
    X(CGameEffectImmuneToTracking)                                                                                     \
    X(CGameEffectSetLocalExternal)                                                                                     \
    X(CGameEffectImmunityToTimeStop)                                                                                   \
    X(CGameEffectWish)                                                                                                 \
    X(CGameEffectImmunityToSequester)                                                                                  \
    X(CGameEffectHighLevelAbility)                                                                                     \
    X(CGameEffectDoNotDraw)                                                                                            \
    X(CGameEffectHaste2)                                                                                               \
    X(CGameEffectImmunitySpellKSR)                                                                                     \
    X(CGameEffectUsability)                                                                                            \
    X(CGameEffectChangeWeather)                                                                                        \
    X(CGameEffectRemoveEffectOfResource)                                                                               \
    X(CGameEffectEvadeAreaOfEffect)                                                                                    \
    X(CGameEffectApplySpell)                                                                                           \
    X(CGameEffectVisualSpellHitKSR)                                                                                    \
    X(CGameEffectSetSpellState)                                                                                        \
    X(CGameEffectFloatText)                                                                                            \
    X(CGameEffectSpecificDamageMod)                                                                                    \
    X(CGameEffectRemoveAllOfType)                                                                                      \
    X(CGameEffectCannotSaveOrRest)                                                                                     \
    X(CGameEffectChangeStatic)                                                                                         \
    X(CGameEffectBackStabSpell)                                                                                        \
    X(CGameEffectCriticalHitSpell)                                                                                     \
    X(CGameEffectOverrideAnimation)                                                                                    \
    X(CGameEffectSwapHitpoints)                                                                                        \
    X(CGameEffectSelectiveEnchantmentBonus)                                                                            \
    X(CGameEffectOverrideWeaponType)                                                                                   \
    X(CGameEffectIgnoreReputationBreak)                                                                                \
    X(CGameEffectCriticalMissSpell)                                                                                    \
    X(CGameEffectCriticalMissModifier)                                                                                 \
    X(CGameEffectMovementRateModal)                                                                                    \
    X(CGameEffectMakeUnselectable)                                                                                     \
    X(CGameEffectApplySpellOnMove)                                                                                     \
    X(CGameEffectIgnoreDrainDeath)
// clang-format on

#define QU_DECLARE_PLAIN_EFFECT(NAME)                                                                                  \
    class NAME : public CGameEffect {                                                                                  \
      public:                                                                                                          \
        using CGameEffect::CGameEffect;                                                                                \
        CGameEffect* Copy() override;                                                                                  \
    };
QU_PLAIN_EFFECT_CLASSES(QU_DECLARE_PLAIN_EFFECT)
#undef QU_DECLARE_PLAIN_EFFECT

// Hit points (opcode 18): its block carries dice. The fresh mark is 1 on every effect the
// factory or a copy makes; the class's application reads it and may clear it.
class CGameEffectHitPoints : public CGameEffect {
  public:
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int UsesDice() const override { return 1; }

    int32_t m_fresh = 0;
};
