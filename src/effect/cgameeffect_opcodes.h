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
    X(CGameEffectColorChange)                                                                                          \
    X(CGameEffectColorGlowSolid)                                                                                       \
    X(CGameEffectColorGlowPulse)                                                                                       \
    X(CGameEffectHaste)                                                                                                \
    X(CGameEffectInvisible)                                                                                            \
    X(CGameEffectRemoveCurse)                                                                                          \
    X(CGameEffectResurrect)                                                                                            \
    X(CGameEffectSilence)                                                                                              \
    X(CGameEffectSlow)                                                                                                 \
    X(CGameEffectSparkle)                                                                                              \
    X(CGameEffectSpellMemorizationMage)                                                                                \
    X(CGameEffectStoneToFlesh)                                                                                         \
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
    X(CGameEffectBlur)                                                                                                 \
    X(CGameEffectUnsummon)                                                                                             \
    X(CGameEffectNonDetection)                                                                                         \
    X(CGameEffectSexChange)                                                                                            \
    X(CGameEffectAIChange)                                                                                             \
    X(CGameEffectDamageMod)                                                                                            \
    X(CGameEffectBlindness)                                                                                            \
    X(CGameEffectDeafness)                                                                                             \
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
    X(CGameEffectPortrait)                                                                                             \
    X(CGameEffectReputation)                                                                                           \
    X(CGameEffectRetreatFrom)                                                                                          \
    X(CGameEffectCreateWeapon)                                                                                         \
    X(CGameEffectDestroyWeapon)                                                                                        \
    X(CGameEffectEquipWeapon)                                                                                          \
    X(CGameEffectDither)                                                                                               \
    X(CGameEffectDetectAlignment)                                                                                      \
    X(CGameEffectShowArea)                                                                                             \
    X(CGameEffectShowCreatures)                                                                                        \
    X(CGameEffectMirrorImage)                                                                                          \
    X(CGameEffectImmuneToWeapon)                                                                                       \
    X(CGameEffectVisualAnimationEffect)                                                                                \
    X(CGameEffectCreateItem)                                                                                           \
    X(CGameEffectDestroyItem)                                                                                          \
    X(CGameEffectTeleport)                                                                                             \
    X(CGameEffectKnock)                                                                                                \
    X(CGameEffectMovementRate)                                                                                         \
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
    X(CGameEffectSanctuary)                                                                                            \
    X(CGameEffectMinorGlobe)                                                                                           \
    X(CGameEffectShieldGlobe)                                                                                          \
    X(CGameEffectMirrorImageRun)                                                                                       \
    X(CGameEffectMissileTHAC0Bonus)                                                                                    \
    X(CGameEffectDestroySelf)                                                                                          \
    X(CGameEffectImmunityToPortraitIcon)                                                                               \
    X(CGameEffectDamageVisualEffect)                                                                                   \
    X(CGameEffectAddInnateAbility)                                                                                     \
    X(CGameEffectRemoveInnateAbility)                                                                                  \
    X(CGameEffectPlaySound)                                                                                            \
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
    X(CGameEffectImprisonment)                                                                                         \
    X(CGameEffectMaze)                                                                                                 \
    X(CGameEffectSecondaryCastList)                                                                                    \
    X(CGameEffectVisualEffect)                                                                                         \
    X(CGameEffectLevelDrain)                                                                                           \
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
    X(CGameEffectContingencyInstance)                                                                                  \
    X(CGameEffectContingencyStart)                                                                                     \
    X(CGameEffectCopySelf)                                                                                             \
    X(CGameEffectPuppetMaster)                                                                                         \
    X(CGameEffectClairvoyance)                                                                                         \
    X(CGameEffectRemovePortraitIcon)                                                                                   \
    X(CGameEffectDrainChargeFromAllItems)                                                                              \
    X(CGameEffectRemoveRandomSpell)                                                                                    \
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
    X(CGameEffectChaosShield)                                                                                          \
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
    X(CGameEffectStoneSkinsGolem)                                                                                      \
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
    X(CGameEffectSevenEyesRun)                                                                                         \
    X(CGameEffectRemoveAllOfType)                                                                                      \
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

// Stone skins (opcode 218): reads dice while its second parameter is not 0, else a level range.
class CGameEffectStoneSkins : public CGameEffect {
  public:
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int UsesDice() const override { return m_param2; }
};
