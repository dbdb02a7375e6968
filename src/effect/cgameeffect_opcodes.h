// The opcode classes of the effect factory's table (cgameeffect_factory.cpp). Every one derives
// directly from CGameEffect, is made by the factory through the block constructor and copies
// itself through CGameEffect::CopyAs; what each does when applied comes with the opcode's own
// behaviour. The classes here have none yet, add no member and keep every other operation of
// CGameEffect; a class that gains behaviour leaves the list for a declaration in its family's
// header (cgameeffect_hp.h, cgameeffect_armor.h and the others). Main thread only.
#pragma once

#include "effect/cgameeffect.h"

// clang-format off
#define QU_PLAIN_EFFECT_CLASSES(X)                                                                                     \
    X(CGameEffectColorChange)                                                                                          \
    X(CGameEffectColorGlowSolid)                                                                                       \
    X(CGameEffectColorGlowPulse)                                                                                       \
    X(CGameEffectHaste)                                                                                                \
    X(CGameEffectRemoveCurse)                                                                                          \
    X(CGameEffectResurrect)                                                                                            \
    X(CGameEffectSlow)                                                                                                 \
    X(CGameEffectSparkle)                                                                                              \
    X(CGameEffectSpellMemorizationMage)                                                                                \
    X(CGameEffectStoneToFlesh)                                                                                         \
    X(CGameEffectColorTintSolid)                                                                                       \
    X(CGameEffectColorLightSolid)                                                                                      \
    X(CGameEffectAnimationChange)                                                                                      \
    X(CGameEffectAlignmentReversal)                                                                                    \
    X(CGameEffectAlignmentChange)                                                                                      \
    X(CGameEffectDispelEffects)                                                                                        \
    X(CGameEffectCastingFailure)                                                                                       \
    X(CGameEffectSpellMemorizationCleric)                                                                              \
    X(CGameEffectInfravision)                                                                                          \
    X(CGameEffectInfravisionOff)                                                                                       \
    X(CGameEffectUnsummon)                                                                                             \
    X(CGameEffectSexChange)                                                                                            \
    X(CGameEffectAIChange)                                                                                             \
    X(CGameEffectSetAIScript)                                                                                          \
    X(CGameEffectDurationCasting)                                                                                      \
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
    X(CGameEffectVisualAnimationEffect)                                                                                \
    X(CGameEffectCreateItem)                                                                                           \
    X(CGameEffectDestroyItem)                                                                                          \
    X(CGameEffectTeleport)                                                                                             \
    X(CGameEffectKnock)                                                                                                \
    X(CGameEffectMovementRate)                                                                                         \
    X(CGameEffectPetrification)                                                                                        \
    X(CGameEffectPolymorph)                                                                                            \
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
    X(CGameEffectDestroySelf)                                                                                          \
    X(CGameEffectImmunityToPortraitIcon)                                                                               \
    X(CGameEffectDamageVisualEffect)                                                                                   \
    X(CGameEffectAddInnateAbility)                                                                                     \
    X(CGameEffectRemoveInnateAbility)                                                                                  \
    X(CGameEffectPlaySound)                                                                                            \
    X(CGameEffectApplyEffect)                                                                                          \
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
    X(CGameEffectFamiliarBlock)                                                                                        \
    X(CGameEffectImprisonment)                                                                                         \
    X(CGameEffectMaze)                                                                                                 \
    X(CGameEffectSecondaryCastList)                                                                                    \
    X(CGameEffectVisualEffect)                                                                                         \
    X(CGameEffectDispelSchool)                                                                                         \
    X(CGameEffectDispelSecondaryType)                                                                                  \
    X(CGameEffectRandomTeleport)                                                                                       \
    X(CGameEffectRevealMagic)                                                                                          \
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
    X(CGameEffectSetSnare)                                                                                             \
    X(CGameAddMapNote)                                                                                                 \
    X(CGameRemoveMapNote)                                                                                              \
    X(CGameEffectSequencerInstance)                                                                                    \
    X(CGameEffectSequencerStart)                                                                                       \
    X(CGameEffectSequencerFire)                                                                                        \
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
    X(CGameEffectEnableButton)                                                                                         \
    X(CGameEffectForceSurge)                                                                                           \
    X(CGameEffectSurgeMod)                                                                                             \
    X(CGameEffectScriptingState)                                                                                       \
    X(CGameEffectCurseApplyEffect)                                                                                     \
    X(CGameEffectDisableCircle)                                                                                        \
    X(CGameEffectClassStringOverride)                                                                                  \
    X(CGameEffectPreventSpellProtectionEffects)                                                                        \
    X(CGameEffectPreventAISlowDown)                                                                                    \
    X(CGameEffectExistanceDelayOverride)                                                                               \
    X(CGameEffectNoPermanentDeath)                                                                                     \
    X(CGameEffectImmunityToVisualEffect)                                                                               \
    X(CGameEffectImmunityToTurnUndead)                                                                                 \
    X(CGameEffectJumpToPocketPlane)                                                                                    \
    X(CGameEffectNPCBump)                                                                                              \
    X(CGameEffectUseAnyItem)                                                                                           \
    X(CGameEffectAssassination)                                                                                        \
    X(CGameEffectResurrectParty)                                                                                       \
    X(CGameEffectTracking)                                                                                             \
    X(CGameEffectImmuneToTracking)                                                                                     \
    X(CGameEffectSetLocalExternal)                                                                                     \
    X(CGameEffectImmunityToTimeStop)                                                                                   \
    X(CGameEffectWish)                                                                                                 \
    X(CGameEffectImmunityToSequester)                                                                                  \
    X(CGameEffectHighLevelAbility)                                                                                     \
    X(CGameEffectDoNotDraw)                                                                                            \
    X(CGameEffectHaste2)                                                                                               \
    X(CGameEffectUsability)                                                                                            \
    X(CGameEffectChangeWeather)                                                                                        \
    X(CGameEffectRemoveEffectOfResource)                                                                               \
    X(CGameEffectEvadeAreaOfEffect)                                                                                    \
    X(CGameEffectApplySpell)                                                                                           \
    X(CGameEffectVisualSpellHitKSR)                                                                                    \
    X(CGameEffectSetSpellState)                                                                                        \
    X(CGameEffectFloatText)                                                                                            \
    X(CGameEffectRemoveAllOfType)                                                                                      \
    X(CGameEffectChangeStatic)                                                                                         \
    X(CGameEffectOverrideAnimation)                                                                                    \
    X(CGameEffectIgnoreReputationBreak)                                                                                \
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
