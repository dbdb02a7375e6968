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
    X(CGameEffectSlow)                                                                                                 \
    X(CGameEffectSparkle)                                                                                              \
    X(CGameEffectSpellMemorizationMage)                                                                                \
    X(CGameEffectColorTintSolid)                                                                                       \
    X(CGameEffectColorLightSolid)                                                                                      \
    X(CGameEffectAnimationChange)                                                                                      \
    X(CGameEffectCastingFailure)                                                                                       \
    X(CGameEffectSpellMemorizationCleric)                                                                              \
    X(CGameEffectUnsummon)                                                                                             \
    X(CGameEffectSexChange)                                                                                            \
    X(CGameEffectDurationCasting)                                                                                      \
    X(CGameEffectName)                                                                                                 \
    X(CGameEffectPortrait)                                                                                             \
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
    X(CGameEffectPolymorph)                                                                                            \
    X(CGameEffectDisplayString)                                                                                        \
    X(CGameEffectCastingGlow)                                                                                          \
    X(CGameEffectVisualSpellHit)                                                                                       \
    X(CGameEffectPortraitIcon)                                                                                         \
    X(CGameEffectReplaceItem)                                                                                          \
    X(CGameEffectIdentify)                                                                                             \
    X(CGameEffectDetectTraps)                                                                                          \
    X(CGameEffectReplaceSelf)                                                                                          \
    X(CGameEffectPlayMovie)                                                                                            \
    X(CGameEffectDestroySelf)                                                                                          \
    X(CGameEffectImmunityToPortraitIcon)                                                                               \
    X(CGameEffectDamageVisualEffect)                                                                                   \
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
    X(CGameEffectFamiliarBlock)                                                                                        \
    X(CGameEffectImprisonment)                                                                                         \
    X(CGameEffectMaze)                                                                                                 \
    X(CGameEffectVisualEffect)                                                                                         \
    X(CGameEffectRandomTeleport)                                                                                       \
    X(CGameEffectRevealMagic)                                                                                          \
    X(CGameEffectContingencyInstance)                                                                                  \
    X(CGameEffectContingencyStart)                                                                                     \
    X(CGameEffectCopySelf)                                                                                             \
    X(CGameEffectPuppetMaster)                                                                                         \
    X(CGameEffectClairvoyance)                                                                                         \
    X(CGameEffectRemovePortraitIcon)                                                                                   \
    X(CGameEffectDrainChargeFromAllItems)                                                                              \
    X(CGameEffectMeleeEffect)                                                                                          \
    X(CGameEffectRangeEffect)                                                                                          \
    X(CGameAddMapNote)                                                                                                 \
    X(CGameRemoveMapNote)                                                                                              \
    X(CGameEffectSequencerInstance)                                                                                    \
    X(CGameEffectSequencerStart)                                                                                       \
    X(CGameEffectSequencerFire)                                                                                        \
    X(CGameEffectSequencerFirePoint)                                                                                   \
    X(CGameEffectRandomDrop)                                                                                           \
    X(CGameEffectImmunityToDisplayString)                                                                              \
    X(CGameEffectExplore)                                                                                              \
    X(CGameEffectScreenShake)                                                                                          \
    X(CGameEffectCleanAir)                                                                                             \
    X(CGameEffectRandomPhase)                                                                                          \
    X(CGameEffectHideInShadows)                                                                                        \
    X(CGameEffectDetectIllusion)                                                                                       \
    X(CGameEffectForceSurge)                                                                                           \
    X(CGameEffectSurgeMod)                                                                                             \
    X(CGameEffectCurseApplyEffect)                                                                                     \
    X(CGameEffectDisableCircle)                                                                                        \
    X(CGameEffectImmunityToVisualEffect)                                                                               \
    X(CGameEffectJumpToPocketPlane)                                                                                    \
    X(CGameEffectTracking)                                                                                             \
    X(CGameEffectWish)                                                                                                 \
    X(CGameEffectHaste2)                                                                                               \
    X(CGameEffectUsability)                                                                                            \
    X(CGameEffectChangeWeather)                                                                                        \
    X(CGameEffectApplySpell)                                                                                           \
    X(CGameEffectVisualSpellHitKSR)                                                                                    \
    X(CGameEffectFloatText)                                                                                            \
    X(CGameEffectChangeStatic)                                                                                         \
    X(CGameEffectOverrideAnimation)                                                                                    \
    X(CGameEffectMovementRateModal)                                                                                    \
// clang-format on

#define QU_DECLARE_PLAIN_EFFECT(NAME)                                                                                  \
    class NAME : public CGameEffect {                                                                                  \
      public:                                                                                                          \
        using CGameEffect::CGameEffect;                                                                                \
        CGameEffect* Copy() override;                                                                                  \
    };
QU_PLAIN_EFFECT_CLASSES(QU_DECLARE_PLAIN_EFFECT)
#undef QU_DECLARE_PLAIN_EFFECT
