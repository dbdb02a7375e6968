// The factory's whole table, and the copies and destruction of every class it makes.
#include "effect/cgameeffect.h"

#include <gtest/gtest.h>

#include "SoundVoices.h"

#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include "EffectWriter.h"
#include "WorldTest.h"
#include "audio/QuSoundMixer.h"
#include "effect/cgameeffect_armor.h"
#include "effect/cgameeffect_carry.h"
#include "effect/cgameeffect_cast.h"
#include "effect/cgameeffect_combat.h"
#include "effect/cgameeffect_contingency.h"
#include "effect/cgameeffect_copy.h"
#include "effect/cgameeffect_cure.h"
#include "effect/cgameeffect_death.h"
#include "effect/cgameeffect_detect.h"
#include "effect/cgameeffect_dispel.h"
#include "effect/cgameeffect_familiar.h"
#include "effect/cgameeffect_flags.h"
#include "effect/cgameeffect_globe.h"
#include "effect/cgameeffect_hp.h"
#include "effect/cgameeffect_item.h"
#include "effect/cgameeffect_level.h"
#include "effect/cgameeffect_look.h"
#include "effect/cgameeffect_maze.h"
#include "effect/cgameeffect_mind.h"
#include "effect/cgameeffect_move.h"
#include "effect/cgameeffect_opcodes.h"
#include "effect/cgameeffect_persistent.h"
#include "effect/cgameeffect_poison.h"
#include "effect/cgameeffect_poly.h"
#include "effect/cgameeffect_protect.h"
#include "effect/cgameeffect_raise.h"
#include "effect/cgameeffect_rest.h"
#include "effect/cgameeffect_senses.h"
#include "effect/cgameeffect_snare.h"
#include "effect/cgameeffect_speed.h"
#include "effect/cgameeffect_stats.h"
#include "effect/cgameeffect_summon.h"
#include "effect/cgameeffect_vars.h"
#include "effect/cgameeffect_words.h"

namespace {

// One expected outcome of the factory: an opcode paired with the class it must produce. The
// pointer refers to the type_info that typeid yields, which lives for the whole program, so rows
// can be copied and returned freely. Compare through the pointer with ==, as the tests do, because
// the address of a type_info is not guaranteed to be unique for a type.
struct CTableRow {
    int32_t opcode;
    const std::type_info* made; // null: the opcode makes no effect
};

// Opcode then the class it makes, over the whole table and the first opcode past it.
std::vector<CTableRow> Table() {
    // Six opcodes are left out of this run, 12, 136, 160, 233, 246 and 333, and come in from the
    // second list below. Some classes serve two opcodes, for example CGameEffectCharm for 5 and
    // 241 and CGameEffectMovementRate for 126 and 176, so the class alone does not identify a row.
    // Null rows are written out rather than omitted, so that a test can check that those opcodes
    // really make nothing.
    std::vector<CTableRow> rows = {
        {0, &typeid(CGameEffectAC)},
        {1, &typeid(CGameEffectAttackNo)},
        {2, &typeid(CGameEffectAwaken)},
        {3, &typeid(CGameEffectBerserk)},
        {4, &typeid(CGameEffectCalm)},
        {5, &typeid(CGameEffectCharm)},
        {6, &typeid(CGameEffectCHR)},
        {7, &typeid(CGameEffectColorChange)},
        {8, &typeid(CGameEffectColorGlowSolid)},
        {9, &typeid(CGameEffectColorGlowPulse)},
        {10, &typeid(CGameEffectCON)},
        {11, &typeid(CGameEffectCurePoison)},
        {13, &typeid(CGameEffectDeath)},
        {14, &typeid(CGameEffectDefrost)},
        {15, &typeid(CGameEffectDEX)},
        {16, &typeid(CGameEffectHaste)},
        {17, &typeid(CGameEffectHeal)},
        {18, &typeid(CGameEffectHitPoints)},
        {19, &typeid(CGameEffectINT)},
        {20, &typeid(CGameEffectInvisible)},
        {21, &typeid(CGameEffectLore)},
        {22, &typeid(CGameEffectLuck)},
        {23, &typeid(CGameEffectMorale)},
        {24, &typeid(CGameEffectPanic)},
        {25, &typeid(CGameEffectPoison)},
        {26, &typeid(CGameEffectRemoveCurse)},
        {27, &typeid(CGameEffectResistAcid)},
        {28, &typeid(CGameEffectResistCold)},
        {29, &typeid(CGameEffectResistElectricity)},
        {30, &typeid(CGameEffectResistFire)},
        {31, &typeid(CGameEffectResistMagic)},
        {32, &typeid(CGameEffectResurrect)},
        {33, &typeid(CGameEffectSaveVsDeath)},
        {34, &typeid(CGameEffectSaveVsWands)},
        {35, &typeid(CGameEffectSaveVsPoly)},
        {36, &typeid(CGameEffectSaveVsBreath)},
        {37, &typeid(CGameEffectSaveVsSpell)},
        {38, &typeid(CGameEffectSilence)},
        {39, &typeid(CGameEffectSleep)},
        {40, &typeid(CGameEffectSlow)},
        {41, &typeid(CGameEffectSparkle)},
        {42, &typeid(CGameEffectSpellMemorizationMage)},
        {43, &typeid(CGameEffectStoneToFlesh)},
        {44, &typeid(CGameEffectSTR)},
        {45, &typeid(CGameEffectStun)},
        {46, &typeid(CGameEffectUnstun)},
        {47, &typeid(CGameEffectVisible)},
        {48, &typeid(CGameEffectVocalize)},
        {49, &typeid(CGameEffectWIS)},
        {50, &typeid(CGameEffectSingleColorPulseAll)},
        {51, &typeid(CGameEffectColorTintSolid)},
        {52, &typeid(CGameEffectColorLightSolid)},
        {53, &typeid(CGameEffectAnimationChange)},
        {54, &typeid(CGameEffectThac0)},
        {55, &typeid(CGameEffectSlay)},
        {56, &typeid(CGameEffectAlignmentReversal)},
        {57, &typeid(CGameEffectAlignmentChange)},
        {58, &typeid(CGameEffectDispelEffects)},
        {59, &typeid(CGameEffectSkillStealth)},
        {60, &typeid(CGameEffectCastingFailure)},
        {61, &typeid(CGameEffectColorGlowDissipate)},
        {62, &typeid(CGameEffectSpellMemorizationCleric)},
        {63, &typeid(CGameEffectInfravision)},
        {64, &typeid(CGameEffectInfravisionOff)},
        {65, &typeid(CGameEffectBlur)},
        {66, &typeid(CGameEffectTranslucent)},
        {67, &typeid(CGameEffectSummon)},
        {68, &typeid(CGameEffectUnsummon)},
        {69, &typeid(CGameEffectNonDetection)},
        {70, &typeid(CGameEffectEndNonDetection)},
        {71, &typeid(CGameEffectSexChange)},
        {72, &typeid(CGameEffectAIChange)},
        {73, &typeid(CGameEffectDamageMod)},
        {74, &typeid(CGameEffectBlindness)},
        {75, &typeid(CGameEffectCureBlindness)},
        {76, &typeid(CGameEffectFeebleMindedness)},
        {77, &typeid(CGameEffectCureFeebleMindedness)},
        {78, &typeid(CGameEffectDisease)},
        {79, &typeid(CGameEffectCureDisease)},
        {80, &typeid(CGameEffectDeafness)},
        {81, &typeid(CGameEffectCureDeafness)},
        {82, &typeid(CGameEffectSetAIScript)},
        {83, &typeid(CGameEffectImmunityToProjectile)},
        {84, &typeid(CGameEffectResistMagicFire)},
        {85, &typeid(CGameEffectResistMagicCold)},
        {86, &typeid(CGameEffectResistSlashing)},
        {87, &typeid(CGameEffectResistCrushing)},
        {88, &typeid(CGameEffectResistPiercing)},
        {89, &typeid(CGameEffectResistMissile)},
        {90, &typeid(CGameEffectSkillLockPicking)},
        {91, &typeid(CGameEffectSkillTraps)},
        {92, &typeid(CGameEffectSkillPickPocket)},
        {93, &typeid(CGameEffectFatigue)},
        {94, &typeid(CGameEffectIntoxication)},
        {95, &typeid(CGameEffectSkillTracking)},
        {96, &typeid(CGameEffectLevel)},
        {97, &typeid(CGameEffectSTRExtra)},
        {98, &typeid(CGameEffectRegeneration)},
        {99, &typeid(CGameEffectDurationCasting)},
        {100, &typeid(CGameEffectProtectionFromCreature)},
        {101, &typeid(CGameEffectImmunityToEffect)},
        {102, &typeid(CGameEffectImmunityToSpellLevel)},
        {103, &typeid(CGameEffectName)},
        {104, &typeid(CGameEffectXP)},
        {105, &typeid(CGameEffectGold)},
        {106, &typeid(CGameEffectMoraleBreak)},
        {107, &typeid(CGameEffectPortrait)},
        {108, &typeid(CGameEffectReputation)},
        {109, &typeid(CGameEffectHoldCreature)},
        {110, &typeid(CGameEffectRetreatFrom)},
        {111, &typeid(CGameEffectCreateWeapon)},
        {112, &typeid(CGameEffectDestroyWeapon)},
        {113, &typeid(CGameEffectEquipWeapon)},
        {114, &typeid(CGameEffectDither)},
        {115, &typeid(CGameEffectDetectAlignment)},
        {116, &typeid(CGameEffectDispelInvisible)},
        {117, &typeid(CGameEffectShowArea)},
        {118, &typeid(CGameEffectShowCreatures)},
        {119, &typeid(CGameEffectMirrorImage)},
        {120, &typeid(CGameEffectImmuneToWeapon)},
        {121, &typeid(CGameEffectVisualAnimationEffect)},
        {122, &typeid(CGameEffectCreateItem)},
        {123, &typeid(CGameEffectDestroyItem)},
        {124, &typeid(CGameEffectTeleport)},
        {125, &typeid(CGameEffectKnock)},
        {126, &typeid(CGameEffectMovementRate)},
        {127, &typeid(CGameEffectRandomSummon)},
        {128, &typeid(CGameEffectConfusion)},
        {129, &typeid(CGameEffectNon_CumulativeAid)},
        {130, &typeid(CGameEffectNon_CumulativeBless)},
        {131, &typeid(CGameEffectNon_CumulativeChant)},
        {132, &typeid(CGameEffectNon_CumulativeDrawUponHolyMight)},
        {133, &typeid(CGameEffectNon_CumulativeLuck)},
        {134, &typeid(CGameEffectPetrification)},
        {135, &typeid(CGameEffectPolymorph)},
        {137, &typeid(CGameEffectNon_CumulativeChantBad)},
        {138, &typeid(CGameEffectSetSequence)},
        {139, &typeid(CGameEffectDisplayString)},
        {140, &typeid(CGameEffectCastingGlow)},
        {141, &typeid(CGameEffectVisualSpellHit)},
        {142, &typeid(CGameEffectPortraitIcon)},
        {143, &typeid(CGameEffectReplaceItem)},
        {144, &typeid(CGameEffectDisableButton)},
        {145, &typeid(CGameEffectDisableSpellType)},
        {146, &typeid(CGameEffectCastSpell)},
        {147, &typeid(CGameEffectLearnSpell)},
        {148, &typeid(CGameEffectCastSpellPoint)},
        {149, &typeid(CGameEffectIdentify)},
        {150, &typeid(CGameEffectDetectTraps)},
        {151, &typeid(CGameEffectReplaceSelf)},
        {152, &typeid(CGameEffectPlayMovie)},
        {153, &typeid(CGameEffectSanctuary)},
        {154, &typeid(CGameEffectEntangle)},
        {155, &typeid(CGameEffectMinorGlobe)},
        {156, &typeid(CGameEffectShieldGlobe)},
        {157, &typeid(CGameEffectWebHold)},
        {158, &typeid(CGameEffectGreasePool)},
        {159, &typeid(CGameEffectMirrorImageRun)},
        {161, &typeid(CGameEffectRemovePanic)},
        {162, &typeid(CGameEffectRemoveHold)},
        {163, &typeid(CGameEffectRestoreMovementRate)},
        {164, &typeid(CGameEffectRemoveIntoxication)},
        {165, &typeid(CGameEffectPauseCaster)},
        {166, &typeid(CGameEffectResistanceToMagic)},
        {167, &typeid(CGameEffectMissileTHAC0Bonus)},
        {168, &typeid(CGameEffectDestroySelf)},
        {169, &typeid(CGameEffectImmunityToPortraitIcon)},
        {170, &typeid(CGameEffectDamageVisualEffect)},
        {171, &typeid(CGameEffectAddInnateAbility)},
        {172, &typeid(CGameEffectRemoveInnateAbility)},
        {173, &typeid(CGameEffectResistanceToPoison)},
        {174, &typeid(CGameEffectPlaySound)},
        {175, &typeid(CGameEffectHoldCreatureSpell)},
        {176, &typeid(CGameEffectMovementRate)},
        {177, &typeid(CGameEffectApplyEffect)},
        {178, &typeid(CGameEffectSelectiveToHitBonus)},
        {179, &typeid(CGameEffectSelectiveDamageBonus)},
        {180, &typeid(CGameEffectRestrictEquipItem)},
        {181, &typeid(CGameEffectRestrictEquipItemType)},
        {182, &typeid(CGameEffectApplyEffectEquipItem)},
        {183, &typeid(CGameEffectApplyEffectEquipItemType)},
        {184, &typeid(CGameEffectSetDoNotJump)},
        {185, &typeid(CGameEffectHoldCreatureSpell)},
        {186, &typeid(CGameEffectJumpToArea)},
        {187, &typeid(CGameEffectSetLocalVariable)},
        {188, &typeid(CGameEffectAuraCleansing)},
        {189, &typeid(CGameEffectMentalSpeed)},
        {190, &typeid(CGameEffectPhysicalSpeed)},
        {191, &typeid(CGameEffectCastingLevelBonus)},
        {192, &typeid(CGameEffectFindFamiliar)},
        {193, &typeid(CGameEffectSeeInvisible)},
        {194, &typeid(CGameEffectIgnoreDialogPause)},
        {195, &typeid(CGameEffectHitPointsOnDeath)},
        {196, &typeid(CGameEffectFamiliarBlock)},
        {197, &typeid(CGameEffectBounceProjectile)},
        {198, &typeid(CGameEffectBounceEffect)},
        {199, &typeid(CGameEffectBounceLevel)},
        {200, &typeid(CGameEffectBounceLevelDecrement)},
        {201, &typeid(CGameEffectImmunityLevelDecrement)},
        {202, &typeid(CGameEffectBounceSchool)},
        {203, &typeid(CGameEffectBounceSecondaryType)},
        {204, &typeid(CGameEffectImmunitySchool)},
        {205, &typeid(CGameEffectImmunitySecondaryType)},
        {206, &typeid(CGameEffectImmunitySpell)},
        {207, &typeid(CGameEffectBounceSpell)},
        {208, &typeid(CGameEffectMinHitPoints)},
        {209, &typeid(CGameEffectPowerWordKill)},
        {210, &typeid(CGameEffectPowerWordStun)},
        {211, &typeid(CGameEffectImprisonment)},
        {212, &typeid(CGameEffectFreedom)},
        {213, &typeid(CGameEffectMaze)},
        {214, &typeid(CGameEffectSecondaryCastList)},
        {215, &typeid(CGameEffectVisualEffect)},
        {216, &typeid(CGameEffectLevelDrain)},
        {217, &typeid(CGameEffectPowerWordSleep)},
        {218, &typeid(CGameEffectStoneSkins)},
        {219, &typeid(CGameEffectProtectionCircle)},
        {220, &typeid(CGameEffectDispelSchool)},
        {221, &typeid(CGameEffectDispelSecondaryType)},
        {222, &typeid(CGameEffectRandomTeleport)},
        {223, &typeid(CGameEffectImmunitySchoolDecrement)},
        {224, &typeid(CGameEffectLevelRestoration)},
        {225, &typeid(CGameEffectRevealMagic)},
        {226, &typeid(CGameEffectImmunitySecondaryTypeDecrement)},
        {227, &typeid(CGameEffectBounceSchoolDecrement)},
        {228, &typeid(CGameEffectBounceSecondaryTypeDecrement)},
        {229, &typeid(CGameEffectDispelSchoolOne)},
        {230, &typeid(CGameEffectDispelSecondaryTypeOne)},
        {231, &typeid(CGameEffectTimeStop)},
        {232, &typeid(CGameEffectContingencyInstance)},
        {234, &typeid(CGameEffectContingencyStart)},
        {235, &typeid(CGameEffectPushPull)},
        {236, &typeid(CGameEffectCopySelf)},
        {237, &typeid(CGameEffectPuppetMaster)},
        {238, &typeid(CGameEffectDisintegrate)},
        {239, &typeid(CGameEffectClairvoyance)},
        {240, &typeid(CGameEffectRemovePortraitIcon)},
        {241, &typeid(CGameEffectCharm)},
        {242, &typeid(CGameEffectRemoveConfusion)},
        {243, &typeid(CGameEffectDrainChargeFromAllItems)},
        {244, &typeid(CGameEffectRemoveRandomSpell)},
        {245, &typeid(CGameEffectCheckForBerserk)},
        {247, &typeid(CGameEffectBerserkStage2)},
        {248, &typeid(CGameEffectMeleeEffect)},
        {249, &typeid(CGameEffectRangeEffect)},
        {250, &typeid(CGameEffectDamageLuck)},
        {251, &typeid(CGameEffectBardSong)},
        {252, &typeid(CGameEffectSetSnare)},
        {253, &typeid(CGameAddMapNote)},
        {254, &typeid(CGameRemoveMapNote)},
        {255, &typeid(CGameEffectCreateItem)},
        {256, &typeid(CGameEffectSequencerInstance)},
        {257, &typeid(CGameEffectSequencerStart)},
        {258, &typeid(CGameEffectSequencerFire)},
        {259, &typeid(CGameEffectSpellTrapLevelDecrement)},
        {260, &typeid(CGameEffectSequencerFirePoint)},
        {261, &typeid(CGameEffectRememorizeSpell)},
        {262, &typeid(CGameEffectVisualRange)},
        {263, &typeid(CGameEffectBackStabMod)},
        {264, &typeid(CGameEffectRandomDrop)},
        {265, &typeid(CGameEffectSetGlobal)},
        {266, &typeid(CGameEffectRemoveSpellImmunity)},
        {267, &typeid(CGameEffectImmunityToDisplayString)},
        {268, &typeid(CGameEffectExplore)},
        {269, &typeid(CGameEffectScreenShake)},
        {270, &typeid(CGameEffectUnpauseCaster)},
        {271, &typeid(CGameEffectSummonDisable)},
        {272, &typeid(CGameEffectRepeatingApplyEffect)},
        {273, &typeid(CGameEffectCleanAir)},
        {274, &typeid(CGameEffectRandomPhase)},
        {275, &typeid(CGameEffectHideInShadows)},
        {276, &typeid(CGameEffectDetectIllusion)},
        {277, &typeid(CGameEffectSetTrap)},
        {278, &typeid(CGameEffectHitMod)},
        {279, &typeid(CGameEffectEnableButton)},
        {280, &typeid(CGameEffectForceSurge)},
        {281, &typeid(CGameEffectSurgeMod)},
        {282, &typeid(CGameEffectScriptingState)},
        {283, &typeid(CGameEffectCurseApplyEffect)},
        {284, &typeid(CGameEffectMeleeTHAC0Bonus)},
        {285, &typeid(CGameEffectMeleeDamageBonus)},
        {286, &typeid(CGameEffectMissileDamageBonus)},
        {287, &typeid(CGameEffectDisableCircle)},
        {288, &typeid(CGameEffectFistTHAC0Bonus)},
        {289, &typeid(CGameEffectFistDamageBonus)},
        {290, &typeid(CGameEffectClassStringOverride)},
        {291, &typeid(CGameEffectPreventSpellProtectionEffects)},
        {292, &typeid(CGameEffectImmunityToBackstab)},
        {293, &typeid(CGameEffectPreventAISlowDown)},
        {294, &typeid(CGameEffectExistanceDelayOverride)},
        {295, &typeid(CGameEffectNoPermanentDeath)},
        {296, &typeid(CGameEffectImmunityToVisualEffect)},
        {297, &typeid(CGameEffectImmunityToTurnUndead)},
        {298, &typeid(CGameEffectJumpToPocketPlane)},
        {299, &typeid(CGameEffectChaosShield)},
        {300, &typeid(CGameEffectNPCBump)},
        {301, &typeid(CGameEffectCriticalHitBonus)},
        {302, &typeid(CGameEffectUseAnyItem)},
        {303, &typeid(CGameEffectAssassination)},
        {304, &typeid(CGameEffectResurrectParty)},
        {305, &typeid(CGameEffectThac0Left)},
        {306, &typeid(CGameEffectThac0Right)},
        {307, &typeid(CGameEffectTracking)},
        {308, &typeid(CGameEffectImmuneToTracking)},
        {309, &typeid(CGameEffectSetLocalExternal)},
        {310, &typeid(CGameEffectImmunityToTimeStop)},
        {311, &typeid(CGameEffectWish)},
        {312, &typeid(CGameEffectImmunityToSequester)},
        {313, &typeid(CGameEffectHighLevelAbility)},
        {314, &typeid(CGameEffectStoneSkinsGolem)},
        {315, &typeid(CGameEffectDoNotDraw)},
        {316, &typeid(CGameEffectRest)},
        {317, &typeid(CGameEffectHaste2)},
        {318, &typeid(CGameEffectImmunitySpellKSR)},
        {319, &typeid(CGameEffectUsability)},
        {320, &typeid(CGameEffectChangeWeather)},
        {321, &typeid(CGameEffectRemoveEffectOfResource)},
        {322, &typeid(CGameEffectEvadeAreaOfEffect)},
        {323, &typeid(CGameEffectTurnUndeadModifier)},
        {324, &typeid(CGameEffectImmunitySpellKSR)},
        {325, &typeid(CGameEffectSavingThrowChange)},
        {326, &typeid(CGameEffectApplySpell)},
        {327, &typeid(CGameEffectVisualSpellHitKSR)},
        {328, &typeid(CGameEffectSetSpellState)},
        {329, &typeid(CGameEffectSlowPoison)},
        {330, &typeid(CGameEffectFloatText)},
        {331, &typeid(CGameEffectRandomSummon)},
        {332, &typeid(CGameEffectSpecificDamageMod)},
        {334, &typeid(CGameEffectTurnUndead)},
        {335, &typeid(CGameEffectSevenEyes)},
        {336, &typeid(CGameEffectSevenEyesRun)},
        {337, &typeid(CGameEffectRemoveAllOfType)},
        {338, &typeid(CGameEffectCannotSaveOrRest)},
        {339, &typeid(CGameEffectChangeStatic)},
        {340, &typeid(CGameEffectBackStabSpell)},
        {341, &typeid(CGameEffectCriticalHitSpell)},
        {342, &typeid(CGameEffectOverrideAnimation)},
        {343, &typeid(CGameEffectSwapHitpoints)},
        {344, &typeid(CGameEffectSelectiveEnchantmentBonus)},
        {345, &typeid(CGameEffectOverrideWeaponType)},
        {346, &typeid(CGameEffectSaveVsSchoolMod)},
        {347, nullptr},
        {348, nullptr},
        {349, nullptr},
        {350, nullptr},
        {351, nullptr},
        {352, nullptr},
        {353, nullptr},
        {354, nullptr},
        {355, nullptr},
        {356, nullptr},
        {357, nullptr},
        {358, nullptr},
        {359, nullptr},
        {360, &typeid(CGameEffectIgnoreReputationBreak)},
        {361, &typeid(CGameEffectCriticalMissSpell)},
        {362, &typeid(CGameEffectCriticalMissModifier)},
        {363, &typeid(CGameEffectMovementRateModal)},
        {364, nullptr},
        {365, &typeid(CGameEffectMakeUnselectable)},
        {366, &typeid(CGameEffectApplySpellOnMove)},
        {367, &typeid(CGameEffectIgnoreDrainDeath)},
        {368, nullptr},
    };
    // The combat opcodes' classes (cgameeffect_combat.h).
    const std::vector<CTableRow> combat = {
        {12, &typeid(CGameEffectDamage)},           {136, &typeid(CGameEffectForceVisible)},
        {160, &typeid(CGameEffectDispelSanctuary)}, {233, &typeid(CGameEffectProficiency)},
        {246, &typeid(CGameEffectBerserkStage1)},   {333, &typeid(CGameEffectStaticCharge)},
    };
    // Appending puts the six combat rows after 368, so the result is not sorted and rows[n] is not
    // opcode n from 12 onwards: rows[12] holds opcode 13. Callers have to read row.opcode instead
    // of using the index.
    rows.insert(rows.end(), combat.begin(), combat.end());
    return rows;
}

// Turns the writer's bytes into the struct that DecodeEffect takes. The copy length comes from the
// destination, so the writer has to supply at least sizeof m_bytes bytes. The pointer from data()
// is used only inside this one call, so it stays valid even if Bytes() returns a temporary vector.
Item_effect_st Block(const CEffectBlockWriter& writer) {
    Item_effect_st block;
    memcpy(block.m_bytes, writer.Bytes().data(), sizeof block.m_bytes);
    return block;
}

// Takes a snapshot of the raw bytes of the CGameEffectBase part of an effect, so that two records
// can be compared in one go. The static_cast matters: it moves the pointer to the base subobject
// wherever that sits inside the full object, which a direct reinterpret_cast from CGameEffect
// would not do. Members declared outside that base, such as m_sourceId, m_targetId and m_sound,
// are not in the result, and the tests check them one by one.
std::vector<unsigned char> RecordOf(const CGameEffect& effect) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(static_cast<const CGameEffectBase*>(&effect));
    return std::vector<unsigned char>(bytes, bytes + sizeof(CGameEffectBase));
}

// Builds an effect from a block in which only the opcode is chosen and the rest is whatever the
// writer starts with. The result is null for an opcode that makes no effect, so callers skip the
// null rows before they dereference it. The cast to uint16_t keeps values up to 0xFFFF intact; a
// larger opcode would wrap round to a different one.
std::unique_ptr<CGameEffect> Made(int32_t opcode) {
    Item_effect_st block = Block(CEffectBlockWriter().Opcode(static_cast<uint16_t>(opcode)));
    return std::unique_ptr<CGameEffect>(CGameEffect::DecodeEffect(&block, CPoint(1, 2), 3, CPoint(4, 5), 6));
}

// The empty body leaves set-up and tear-down to CWorldTest. Googletest constructs a new fixture
// object for each TEST_F, so fixture members do not carry over from one test to the next. The
// class name is also the suite name used in test filters.
class EffectTable : public CWorldTest {};

} // namespace

// Sends one filled-in block per opcode through DecodeEffect, checks the class and the fields that
// come from the call's arguments, then asks the effect for a block again and compares it with the
// one that went in. A field that is lost, clamped or moved on the way in or out shows up as a byte
// difference.
TEST_F(EffectTable, EveryOpcodeMakesItsClassAndABlockComesBackAsItWent) {
    const std::vector<CTableRow> rows = Table();
    // Opcodes 0 to 368 make 369 rows: 363 from the main list and 6 from the combat list. A row
    // dropped from the table would otherwise simply not be tested, so the count is checked before
    // the loop. It does not notice one opcode listed twice while another is absent, so keep each
    // opcode in exactly one of the lists.
    ASSERT_EQ(rows.size(), 369u);
    for (const CTableRow& row : rows) {
        // Adds the opcode to the message of any check that fails in this pass of the loop; without
        // it a failure would not tell which row it belongs to.
        SCOPED_TRACE(row.opcode);
        // Dice or levels, the second parameter that makes stone skins read dice, every field set.
        const CEffectBlockWriter writer = CEffectBlockWriter()
                                              .Opcode(static_cast<uint16_t>(row.opcode))
                                              .Target(2)
                                              .Power(3)
                                              .Param1(-4)
                                              .Param2(5)
                                              .Timing(0x0101)
                                              .Duration(66)
                                              .Probability(7, 88)
                                              .Resource("SPWI999")
                                              .Words(9, 10)
                                              .Save(11, -12)
                                              .Special(row.opcode == 127 ? 0 : 14);
        // The block must come from the same writer that later supplies the expected bytes, since
        // the round trip is judged against writer.Bytes(). Opcode 127 is given a special value of
        // 0, and the other opcodes get 14.
        Item_effect_st block = Block(writer);
        // DecodeEffect hands back an object that the caller owns, so it goes straight into a
        // unique_ptr. The arguments run source point, source id, target point, target id, and
        // their values all differ, so a swapped pair would be caught by the field checks below.
        std::unique_ptr<CGameEffect> effect(CGameEffect::DecodeEffect(&block, CPoint(1, 2), 3, CPoint(4, 5), 6));
        // A row without a class expects a null result. The continue is needed because the checks
        // below dereference both effect and row.made.
        if (row.made == nullptr) {
            EXPECT_EQ(effect, nullptr);
            continue;
        }
        // ASSERT rather than EXPECT: a null effect ends the test here instead of crashing on the
        // next line.
        ASSERT_NE(effect, nullptr);
        // Applied to a dereferenced polymorphic object, typeid gives its dynamic type, so this
        // demands exactly the listed class; a class derived from it would fail. Where two opcodes
        // share a class, the opcode check that follows is what tells them apart.
        EXPECT_EQ(typeid(*effect), *row.made);
        EXPECT_EQ(effect->m_opcode, row.opcode);
        EXPECT_EQ(effect->m_sourceId, 3);
        EXPECT_EQ(effect->m_targetId, 6);
        EXPECT_EQ(effect->m_sourcePoint, CPoint(1, 2));
        EXPECT_EQ(effect->m_targetPoint, CPoint(4, 5));
        // GetItemEffect also returns an object the caller has to delete, hence the unique_ptr.
        std::unique_ptr<Item_effect_st> back(effect->GetItemEffect());
        std::vector<unsigned char> expected = writer.Bytes();
        // Opcode 331 is the one whose block does not come back byte for byte: the lowest bit of
        // its special value is set on the way out. The writer put 14 there, which has that bit
        // clear, so the expected byte becomes 14 | 1 = 15. Opcode 127 makes the same class, yet
        // its 0 has to come back as 0.
        if (row.opcode == 331) expected[CGameEffect::ITEM_EFFECT_SPECIAL] |= 1;
        // Vector equality compares lengths as well as contents, so this also requires the writer's
        // block to be 48 bytes long.
        EXPECT_EQ(std::vector<unsigned char>(back->m_bytes, back->m_bytes + 48), expected);
    }
    // Values beyond the table must make nothing either: 369 is the first one after the last row,
    // and 0xFFFF is the largest that the 16-bit cast in Made leaves unchanged. The opcode is
    // streamed into the message because the loop's trace is no longer active here.
    for (int32_t opcode : {369, 1000, 0xFFFF})
        EXPECT_EQ(Made(opcode), nullptr) << opcode;
}

// Gives an effect of each class a record full of distinctive values, copies it and compares the
// copy's record with a hand-adjusted expectation. The state outside the record is checked
// separately, because the copy keeps only part of it: the source id is carried over, while the
// target id, the flags and the sound start afresh.
TEST_F(EffectTable, EveryClassCopiesItsRecordIntoAFreshObjectOfItsOwnClass) {
    ServeSilentWave("HUM");
    // A running timed effect: its duration is the tick it ends on.
    const CEffectRecordWriter writer = CEffectRecordWriter()
                                           .Version("EFF V2.0")
                                           .Param1(21)
                                           .Param2(1)
                                           .Timing(CGameEffect::EFFECTTYPE_EXPIRE)
                                           .Duration(123456)
                                           // Wider than the block's 8-bit probabilities.
                                           .Probability(300, 400)
                                           .Resource("lower")
                                           .Resource2("second")
                                           .Resource3("third")
                                           .SourceRes("fromitm")
                                           .Dice(3, 6)
                                           .Levels(2, 9)
                                           .Special(1)
                                           .HitKind(2)
                                           .Flags(0x80000009)
                                           .Params345(7, 8, 9)
                                           .CreationTime(4444)
                                           .SourcePoint(10, 11)
                                           .TargetPoint(12, 13)
                                           .SourceType(2)
                                           .Projectile(77)
                                           .SourceSlot(15)
                                           .VariableName("LocalName")
                                           .CasterLevel(12)
                                           .FirstApplication(0)
                                           .SecondaryType(4)
                                           .Reserved(0xCD);
    for (const CTableRow& row : Table()) {
        if (row.made == nullptr) continue;
        SCOPED_TRACE(row.opcode);
        std::unique_ptr<CGameEffect> effect = Made(row.opcode);
        // A new byte vector for each pass, so the opcode patched in below does not leak into the
        // writer, which all rows share.
        std::vector<unsigned char> record = writer.Bytes();
        // The writer was given no opcode, so the row's own is placed at offset 8, where the record
        // keeps it as four bytes. Without this the object's class and its stored opcode would
        // disagree.
        memcpy(record.data() + 8, &row.opcode, 4);
        // Overwrites only the CGameEffectBase part. The object keeps its class and whatever Made
        // put in the members outside that base. The record has to be exactly
        // sizeof(CGameEffectBase) long: a longer one would run over the members that follow, and a
        // shorter one would leave old bytes behind.
        memcpy(static_cast<CGameEffectBase*>(effect.get()), record.data(), record.size());
        // From here to the SetResRef call, the members outside the record get values that differ
        // from those expected in the copy, apart from the source id. If they stayed at their
        // defaults, a copy that wrongly took them over would look the same as one that reset them.
        effect->m_sourceId = 31;
        effect->m_targetId = 32;
        effect->m_savedDuration = 3;
        effect->m_done = 1;
        effect->m_forceRepass = 1;
        effect->m_matchOpcodeOnly = effect->m_matchParam1 = effect->m_matchParam2 = effect->m_matchResource = 1;
        effect->m_sound.SetResRef(CResRef("HUM"), 1, 1);

        std::unique_ptr<CGameEffect> copy(effect->Copy());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(typeid(*copy), *row.made);
        // Catches a Copy() that alters its source, for instance by changing the resource names to
        // upper case in place. It compares against the bytes as stamped, before expected is
        // adjusted for the copy.
        EXPECT_EQ(RecordOf(*effect), record) << "the receiver is unchanged";
        std::vector<unsigned char> expected = record;
        // The copy holds its three resource names in upper case, padded with zeros to eight bytes:
        // "lower" takes five letters and three zeros, "second" six and two. The source resource
        // "fromitm" and the variable name "LocalName" are not adjusted here, so they must arrive
        // in their original case.
        memcpy(expected.data() + 40, "LOWER\0\0\0", 8);
        memcpy(expected.data() + 104, "SECOND\0\0", 8);
        memcpy(expected.data() + 112, "THIRD\0\0\0", 8);
        // The copy is expected to have zeros in the four bytes at offset 72 and from RESERVED to
        // the end of the record. The receiver was written with 0xCD for its reserved part, so a
        // plain copy of the whole record would fail this comparison.
        memset(expected.data() + 72, 0, 4);
        std::fill(expected.begin() + CEffectRecordWriter::RESERVED, expected.end(), 0);
        // The remaining bytes must match the receiver exactly, including values that an item block
        // cannot carry. Probabilities 300 and 400 cut to eight bits would come back as 44 and 144,
        // so a copy that went only through a block would fail here.
        EXPECT_EQ(RecordOf(*copy), expected);
        EXPECT_EQ(copy->m_sourceId, 31);
        // The target is not inherited. The receiver had 32, and the copy goes back to -1, the
        // value a default effect has, while the source id of 31 above is kept.
        EXPECT_EQ(copy->m_targetId, -1);
        // The saved duration comes from the duration in the record, 123456, and not from the
        // receiver's own m_savedDuration, which was set to 3.
        EXPECT_EQ(copy->m_savedDuration, 123456);
        // The receiver's two flags add up to 2 and its four match flags to 4, so a copy that took
        // them over would not give the zeros expected here and on the next line.
        EXPECT_EQ(copy->m_done + copy->m_forceRepass, 0);
        EXPECT_EQ(copy->m_matchOpcodeOnly + copy->m_matchParam1 + copy->m_matchParam2 + copy->m_matchResource, 0);
        EXPECT_EQ(copy->m_sound.GetRes(), nullptr);
        // The cast gives null for a copy that is not a CGameEffectHitPoints, so this extra check
        // applies to that class and passes over the others.
        if (auto* hitPoints = dynamic_cast<CGameEffectHitPoints*>(copy.get())) {
            EXPECT_EQ(hitPoints->m_fresh, 1);
        }
    }
    // A bare CGameEffect cannot be copied and answers null, so code that calls Copy() on one has
    // to expect that. Its opcode field is 0, the same as in the CGameEffectAC row, whose copy does
    // succeed, so the result depends on the object's class and not on the opcode alone.
    CGameEffect plain;
    EXPECT_EQ(plain.Copy(), nullptr);
}

// Checks how the two words at offset 28 of the block are read. With Words(4, 8), the dice reading
// gives m_diceCount 4 and m_maxLevel 0, and the level reading gives m_diceCount 0 and m_maxLevel
// 4. The test above fills both dice and levels in the record, so it cannot show which of the two a
// block was read as.
TEST_F(EffectTable, TheRandomSummonAndStoneSkinsCopiesReadTheirBlocksAsTheirReceiversDo) {
    // The copy's record is the receiver's whatever its block said; the block it was built from
    // was read as dice exactly when the receiver reads dice, which shows on the way out.
    struct Case {
        int32_t opcode;
        int32_t param2;
        bool dice;
    };
    // Opcodes 331 and 127 read dice even with a second parameter of 0. For opcode 218 the
    // parameter decides: 2 selects dice and 0 selects levels, so it appears once each way.
    for (const Case& c : {Case{331, 0, true}, Case{127, 0, true}, Case{218, 2, true}, Case{218, 0, false}}) {
        Item_effect_st block =
            Block(CEffectBlockWriter().Opcode(static_cast<uint16_t>(c.opcode)).Param2(c.param2).Words(4, 8));
        std::unique_ptr<CGameEffect> effect(CGameEffect::DecodeEffect(&block, CPoint(), -1, CPoint(), -1));
        std::unique_ptr<CGameEffect> copy(effect->Copy());
        EXPECT_EQ(copy->m_diceCount, c.dice ? 4 : 0) << c.opcode;
        EXPECT_EQ(copy->m_maxLevel, c.dice ? 0 : 4) << c.opcode;
        std::unique_ptr<Item_effect_st> back(copy->GetItemEffect());
        // Compares eight bytes, which covers both words, so the 8 that the two checks above do not
        // look at is tested here. A copy that wrote out the wrong pair would put a 0 where the 4
        // belongs.
        EXPECT_EQ(memcmp(back->m_bytes + 28, block.m_bytes + 28, 8), 0) << c.opcode;
    }
}

// Plays a sound on each effect, copies the effect, destroys the copy and checks that the sound is
// still running. This guards against a copy that shares the receiver's sound and stops it when it
// is destroyed.
TEST_F(EffectTable, ACopyLeavesTheSoundItsReceiverPlaysPlaying) {
    // OpenAL Soft picks its output from this variable, and "null" is a backend that needs no sound
    // card. The last argument of 0 keeps a value already set in the environment. It has to be set
    // before the mixer is initialised, because opening the device is when the choice takes effect.
    setenv("ALSOFT_DRIVERS", "null", 0);
    ServeSilentWave("HUM");
    CSoundMixer& mixer = *m_app->m_pSoundMixer;
    ASSERT_TRUE(mixer.Initialize(3, 6));
    for (const CTableRow& row : Table()) {
        if (row.made == nullptr) continue;
        SCOPED_TRACE(row.opcode);
        std::unique_ptr<CGameEffect> effect = Made(row.opcode);
        effect->m_sound.SetResRef(CResRef("HUM"), 1, 1);
        // The sound must really be playing before the copy is made; otherwise a silent copy would
        // prove nothing. Play() returning 1 is what confirms it.
        ASSERT_EQ(effect->m_sound.Play(0), 1);
        std::unique_ptr<CGameEffect> copy(effect->Copy());
        EXPECT_FALSE(copy->m_sound.IsSoundPlaying());
        EXPECT_EQ(copy->m_sound.GetRes(), nullptr);
        // Destroys the copy early, while the receiver is still alive, so that the next checks can
        // see what its destructor did to the receiver's sound.
        copy.reset();
        EXPECT_TRUE(effect->m_sound.IsSoundPlaying()) << "deleting the copy stops nothing of the receiver's";
        // Exactly one voice, the receiver's. A second would mean that the copy had started its
        // own. The count also relies on the effect of the previous pass having given up its voice
        // when it went out of scope, so voices must not pile up across rows.
        EXPECT_EQ(mixer.GetVoices().size(), 1u);
    }
    // Reached after the loop, when the effects and copies made in it have been destroyed, so none
    // of them still holds a sound while the mixer closes down.
    mixer.CleanUp();
}

// Pins down what a default-constructed effect contains, both inside the record and outside it. A
// field added to the record with a non-zero default has to be added to the expected bytes here
// too.
TEST_F(EffectTable, TheDefaultEffectHoldsTheRecordDefaultsAndNothingElse) {
    const CGameEffect plain;
    // An all-zero signature (not "EFF V2.0"), probability 100 to 0, both points (-1, -1), slot -1,
    // first application 1; every other byte zero.
    const std::vector<unsigned char> expected = CEffectRecordWriter()
                                                    .Probability(0, 100)
                                                    .SourcePoint(-1, -1)
                                                    .TargetPoint(-1, -1)
                                                    .SourceSlot(-1)
                                                    .FirstApplication(1)
                                                    .Bytes();
    // A comparison of raw bytes, so it covers more than the named fields: reserved space and any
    // padding inside the record must be zero as well, which means the constructor has to clear the
    // whole record and not just assign members.
    EXPECT_EQ(RecordOf(plain), expected);
    EXPECT_EQ(plain.m_sourceId, -1);
    EXPECT_EQ(plain.m_targetId, -1);
    // For a default effect the saved duration is zero along with the two flags, in contrast to a
    // copy, which takes it from the record's duration.
    EXPECT_EQ(plain.m_done + plain.m_forceRepass + plain.m_savedDuration, 0);
    EXPECT_EQ(plain.m_matchOpcodeOnly + plain.m_matchParam1 + plain.m_matchParam2 + plain.m_matchResource, 0);
    EXPECT_EQ(plain.m_sound.GetRes(), nullptr);
}

// The counterpart of the copy test: here the effect that owns the playing sound is itself
// destroyed, and its voice has to disappear from the mixer. It runs over the whole table because
// each class brings its own destructor chain.
TEST_F(EffectTable, DeletingAnyEffectStopsTheSoundItPlays) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    ServeSilentWave("HUM");
    CSoundMixer& mixer = *m_app->m_pSoundMixer;
    ASSERT_TRUE(mixer.Initialize(3, 6));
    for (const CTableRow& row : Table()) {
        if (row.made == nullptr) continue;
        SCOPED_TRACE(row.opcode);
        // release() takes the object out of the unique_ptr, so the test decides the exact moment
        // of destruction and can look at the mixer just before and just after it.
        CGameEffect* effect = Made(row.opcode).release();
        effect->m_sound.SetResRef(CResRef("HUM"), 1, 1);
        ASSERT_EQ(effect->m_sound.Play(0), 1);
        // Shows that the voice exists before the delete; without this, an empty list afterwards
        // could simply mean that nothing had ever played.
        EXPECT_EQ(mixer.GetVoices().size(), 1u);
        // Deletes through a CGameEffect pointer although the object is of a derived class, which
        // the language allows only when the base destructor is virtual.
        delete effect;
        // Besides proving the point of the test, an empty list gives the next row a clean start
        // for its check that there is exactly one voice.
        EXPECT_TRUE(mixer.GetVoices().empty());
    }
    mixer.CleanUp();
}
