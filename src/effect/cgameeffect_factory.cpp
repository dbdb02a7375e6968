// The effect factory: the table that names the class each opcode makes, DecodeEffect and
// DecodeEffectFromBase over it, and the copies of the opcode classes that have no behaviour of
// their own yet.
#include <array>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "effect/cgameeffect.h"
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
#include "game/vangame.h"

namespace {

using Maker = CGameEffect* (*)(const Item_effect_st* block, const CPoint& sourcePoint, int sourceId,
                               const CPoint& targetPoint, int usesDice);

// Gives every effect class a plain function of the one Maker signature. A constructor has no
// address to store in a table, but an instantiation of this template does. T must derive from
// CGameEffect and accept these six constructor arguments, otherwise its row does not compile. A
// class named in two rows, such as CGameEffectCharm for 5 and 241, uses the same function for
// both, so the opcode has to come from the block.
template <class T>
CGameEffect* Make(const Item_effect_st* block, const CPoint& sourcePoint, int sourceId, const CPoint& targetPoint,
                  int usesDice) {
    // The object comes from plain new and is returned raw, so it belongs to whoever called
    // DecodeEffect. The closing -1 is the same for each class; the real target id is written by
    // DecodeEffect after construction.
    return new T(block, sourcePoint, sourceId, targetPoint, usesDice, -1);
}

// One line of the source lists. Rows are only read while the table is being built; afterwards a
// lookup goes straight to the slot, so the order of rows has no effect on the result or its cost.
struct CFactoryRow {
    // Signed, so that Enter can recognise and refuse a negative number before it is turned into an
    // index.
    int32_t opcode;
    Maker make;
};

// Opcode then class; opcodes 347 to 359 and 364 have none. Six classes serve two opcodes.
constexpr CFactoryRow ROWS[] = {
    {0, &Make<CGameEffectAC>},
    {1, &Make<CGameEffectAttackNo>},
    {2, &Make<CGameEffectAwaken>},
    {3, &Make<CGameEffectBerserk>},
    {4, &Make<CGameEffectCalm>},
    {5, &Make<CGameEffectCharm>},
    {6, &Make<CGameEffectCHR>},
    {7, &Make<CGameEffectColorChange>},
    {8, &Make<CGameEffectColorGlowSolid>},
    {9, &Make<CGameEffectColorGlowPulse>},
    {10, &Make<CGameEffectCON>},
    {11, &Make<CGameEffectCurePoison>},
    {13, &Make<CGameEffectDeath>},
    {14, &Make<CGameEffectDefrost>},
    {15, &Make<CGameEffectDEX>},
    {16, &Make<CGameEffectHaste>},
    {17, &Make<CGameEffectHeal>},
    {18, &Make<CGameEffectHitPoints>},
    {19, &Make<CGameEffectINT>},
    {20, &Make<CGameEffectInvisible>},
    {21, &Make<CGameEffectLore>},
    {22, &Make<CGameEffectLuck>},
    {23, &Make<CGameEffectMorale>},
    {24, &Make<CGameEffectPanic>},
    {25, &Make<CGameEffectPoison>},
    {26, &Make<CGameEffectRemoveCurse>},
    {27, &Make<CGameEffectResistAcid>},
    {28, &Make<CGameEffectResistCold>},
    {29, &Make<CGameEffectResistElectricity>},
    {30, &Make<CGameEffectResistFire>},
    {31, &Make<CGameEffectResistMagic>},
    {32, &Make<CGameEffectResurrect>},
    {33, &Make<CGameEffectSaveVsDeath>},
    {34, &Make<CGameEffectSaveVsWands>},
    {35, &Make<CGameEffectSaveVsPoly>},
    {36, &Make<CGameEffectSaveVsBreath>},
    {37, &Make<CGameEffectSaveVsSpell>},
    {38, &Make<CGameEffectSilence>},
    {39, &Make<CGameEffectSleep>},
    {40, &Make<CGameEffectSlow>},
    {41, &Make<CGameEffectSparkle>},
    {42, &Make<CGameEffectSpellMemorizationMage>},
    {43, &Make<CGameEffectStoneToFlesh>},
    {44, &Make<CGameEffectSTR>},
    {45, &Make<CGameEffectStun>},
    {46, &Make<CGameEffectUnstun>},
    {47, &Make<CGameEffectVisible>},
    {48, &Make<CGameEffectVocalize>},
    {49, &Make<CGameEffectWIS>},
    {50, &Make<CGameEffectSingleColorPulseAll>},
    {51, &Make<CGameEffectColorTintSolid>},
    {52, &Make<CGameEffectColorLightSolid>},
    {53, &Make<CGameEffectAnimationChange>},
    {54, &Make<CGameEffectThac0>},
    {55, &Make<CGameEffectSlay>},
    {56, &Make<CGameEffectAlignmentReversal>},
    {57, &Make<CGameEffectAlignmentChange>},
    {58, &Make<CGameEffectDispelEffects>},
    {59, &Make<CGameEffectSkillStealth>},
    {60, &Make<CGameEffectCastingFailure>},
    {61, &Make<CGameEffectColorGlowDissipate>},
    {62, &Make<CGameEffectSpellMemorizationCleric>},
    {63, &Make<CGameEffectInfravision>},
    {64, &Make<CGameEffectInfravisionOff>},
    {65, &Make<CGameEffectBlur>},
    {66, &Make<CGameEffectTranslucent>},
    {67, &Make<CGameEffectSummon>},
    {68, &Make<CGameEffectUnsummon>},
    {69, &Make<CGameEffectNonDetection>},
    {70, &Make<CGameEffectEndNonDetection>},
    {71, &Make<CGameEffectSexChange>},
    {72, &Make<CGameEffectAIChange>},
    {73, &Make<CGameEffectDamageMod>},
    {74, &Make<CGameEffectBlindness>},
    {75, &Make<CGameEffectCureBlindness>},
    {76, &Make<CGameEffectFeebleMindedness>},
    {77, &Make<CGameEffectCureFeebleMindedness>},
    {78, &Make<CGameEffectDisease>},
    {79, &Make<CGameEffectCureDisease>},
    {80, &Make<CGameEffectDeafness>},
    {81, &Make<CGameEffectCureDeafness>},
    {82, &Make<CGameEffectSetAIScript>},
    {83, &Make<CGameEffectImmunityToProjectile>},
    {84, &Make<CGameEffectResistMagicFire>},
    {85, &Make<CGameEffectResistMagicCold>},
    {86, &Make<CGameEffectResistSlashing>},
    {87, &Make<CGameEffectResistCrushing>},
    {88, &Make<CGameEffectResistPiercing>},
    {89, &Make<CGameEffectResistMissile>},
    {90, &Make<CGameEffectSkillLockPicking>},
    {91, &Make<CGameEffectSkillTraps>},
    {92, &Make<CGameEffectSkillPickPocket>},
    {93, &Make<CGameEffectFatigue>},
    {94, &Make<CGameEffectIntoxication>},
    {95, &Make<CGameEffectSkillTracking>},
    {96, &Make<CGameEffectLevel>},
    {97, &Make<CGameEffectSTRExtra>},
    {98, &Make<CGameEffectRegeneration>},
    {99, &Make<CGameEffectDurationCasting>},
    {100, &Make<CGameEffectProtectionFromCreature>},
    {101, &Make<CGameEffectImmunityToEffect>},
    {102, &Make<CGameEffectImmunityToSpellLevel>},
    {103, &Make<CGameEffectName>},
    {104, &Make<CGameEffectXP>},
    {105, &Make<CGameEffectGold>},
    {106, &Make<CGameEffectMoraleBreak>},
    {107, &Make<CGameEffectPortrait>},
    {108, &Make<CGameEffectReputation>},
    {109, &Make<CGameEffectHoldCreature>},
    {110, &Make<CGameEffectRetreatFrom>},
    {111, &Make<CGameEffectCreateWeapon>},
    {112, &Make<CGameEffectDestroyWeapon>},
    {113, &Make<CGameEffectEquipWeapon>},
    {114, &Make<CGameEffectDither>},
    {115, &Make<CGameEffectDetectAlignment>},
    {116, &Make<CGameEffectDispelInvisible>},
    {117, &Make<CGameEffectShowArea>},
    {118, &Make<CGameEffectShowCreatures>},
    {119, &Make<CGameEffectMirrorImage>},
    {120, &Make<CGameEffectImmuneToWeapon>},
    {121, &Make<CGameEffectVisualAnimationEffect>},
    {122, &Make<CGameEffectCreateItem>},
    {123, &Make<CGameEffectDestroyItem>},
    {124, &Make<CGameEffectTeleport>},
    {125, &Make<CGameEffectKnock>},
    {126, &Make<CGameEffectMovementRate>},
    {127, &Make<CGameEffectRandomSummon>},
    {128, &Make<CGameEffectConfusion>},
    {129, &Make<CGameEffectNon_CumulativeAid>},
    {130, &Make<CGameEffectNon_CumulativeBless>},
    {131, &Make<CGameEffectNon_CumulativeChant>},
    {132, &Make<CGameEffectNon_CumulativeDrawUponHolyMight>},
    {133, &Make<CGameEffectNon_CumulativeLuck>},
    {134, &Make<CGameEffectPetrification>},
    {135, &Make<CGameEffectPolymorph>},
    {137, &Make<CGameEffectNon_CumulativeChantBad>},
    {138, &Make<CGameEffectSetSequence>},
    {139, &Make<CGameEffectDisplayString>},
    {140, &Make<CGameEffectCastingGlow>},
    {141, &Make<CGameEffectVisualSpellHit>},
    {142, &Make<CGameEffectPortraitIcon>},
    {143, &Make<CGameEffectReplaceItem>},
    {144, &Make<CGameEffectDisableButton>},
    {145, &Make<CGameEffectDisableSpellType>},
    {146, &Make<CGameEffectCastSpell>},
    {147, &Make<CGameEffectLearnSpell>},
    {148, &Make<CGameEffectCastSpellPoint>},
    {149, &Make<CGameEffectIdentify>},
    {150, &Make<CGameEffectDetectTraps>},
    {151, &Make<CGameEffectReplaceSelf>},
    {152, &Make<CGameEffectPlayMovie>},
    {153, &Make<CGameEffectSanctuary>},
    {154, &Make<CGameEffectEntangle>},
    {155, &Make<CGameEffectMinorGlobe>},
    {156, &Make<CGameEffectShieldGlobe>},
    {157, &Make<CGameEffectWebHold>},
    {158, &Make<CGameEffectGreasePool>},
    {159, &Make<CGameEffectMirrorImageRun>},
    {161, &Make<CGameEffectRemovePanic>},
    {162, &Make<CGameEffectRemoveHold>},
    {163, &Make<CGameEffectRestoreMovementRate>},
    {164, &Make<CGameEffectRemoveIntoxication>},
    {165, &Make<CGameEffectPauseCaster>},
    {166, &Make<CGameEffectResistanceToMagic>},
    {167, &Make<CGameEffectMissileTHAC0Bonus>},
    {168, &Make<CGameEffectDestroySelf>},
    {169, &Make<CGameEffectImmunityToPortraitIcon>},
    {170, &Make<CGameEffectDamageVisualEffect>},
    {171, &Make<CGameEffectAddInnateAbility>},
    {172, &Make<CGameEffectRemoveInnateAbility>},
    {173, &Make<CGameEffectResistanceToPoison>},
    {174, &Make<CGameEffectPlaySound>},
    {175, &Make<CGameEffectHoldCreatureSpell>},
    {176, &Make<CGameEffectMovementRate>},
    {177, &Make<CGameEffectApplyEffect>},
    {178, &Make<CGameEffectSelectiveToHitBonus>},
    {179, &Make<CGameEffectSelectiveDamageBonus>},
    {180, &Make<CGameEffectRestrictEquipItem>},
    {181, &Make<CGameEffectRestrictEquipItemType>},
    {182, &Make<CGameEffectApplyEffectEquipItem>},
    {183, &Make<CGameEffectApplyEffectEquipItemType>},
    {184, &Make<CGameEffectSetDoNotJump>},
    {185, &Make<CGameEffectHoldCreatureSpell>},
    {186, &Make<CGameEffectJumpToArea>},
    {187, &Make<CGameEffectSetLocalVariable>},
    {188, &Make<CGameEffectAuraCleansing>},
    {189, &Make<CGameEffectMentalSpeed>},
    {190, &Make<CGameEffectPhysicalSpeed>},
    {191, &Make<CGameEffectCastingLevelBonus>},
    {192, &Make<CGameEffectFindFamiliar>},
    {193, &Make<CGameEffectSeeInvisible>},
    {194, &Make<CGameEffectIgnoreDialogPause>},
    {195, &Make<CGameEffectHitPointsOnDeath>},
    {196, &Make<CGameEffectFamiliarBlock>},
    {197, &Make<CGameEffectBounceProjectile>},
    {198, &Make<CGameEffectBounceEffect>},
    {199, &Make<CGameEffectBounceLevel>},
    {200, &Make<CGameEffectBounceLevelDecrement>},
    {201, &Make<CGameEffectImmunityLevelDecrement>},
    {202, &Make<CGameEffectBounceSchool>},
    {203, &Make<CGameEffectBounceSecondaryType>},
    {204, &Make<CGameEffectImmunitySchool>},
    {205, &Make<CGameEffectImmunitySecondaryType>},
    {206, &Make<CGameEffectImmunitySpell>},
    {207, &Make<CGameEffectBounceSpell>},
    {208, &Make<CGameEffectMinHitPoints>},
    {209, &Make<CGameEffectPowerWordKill>},
    {210, &Make<CGameEffectPowerWordStun>},
    {211, &Make<CGameEffectImprisonment>},
    {212, &Make<CGameEffectFreedom>},
    {213, &Make<CGameEffectMaze>},
    {214, &Make<CGameEffectSecondaryCastList>},
    {215, &Make<CGameEffectVisualEffect>},
    {216, &Make<CGameEffectLevelDrain>},
    {217, &Make<CGameEffectPowerWordSleep>},
    {218, &Make<CGameEffectStoneSkins>},
    {219, &Make<CGameEffectProtectionCircle>},
    {220, &Make<CGameEffectDispelSchool>},
    {221, &Make<CGameEffectDispelSecondaryType>},
    {222, &Make<CGameEffectRandomTeleport>},
    {223, &Make<CGameEffectImmunitySchoolDecrement>},
    {224, &Make<CGameEffectLevelRestoration>},
    {225, &Make<CGameEffectRevealMagic>},
    {226, &Make<CGameEffectImmunitySecondaryTypeDecrement>},
    {227, &Make<CGameEffectBounceSchoolDecrement>},
    {228, &Make<CGameEffectBounceSecondaryTypeDecrement>},
    {229, &Make<CGameEffectDispelSchoolOne>},
    {230, &Make<CGameEffectDispelSecondaryTypeOne>},
    {231, &Make<CGameEffectTimeStop>},
    {232, &Make<CGameEffectContingencyInstance>},
    {234, &Make<CGameEffectContingencyStart>},
    {235, &Make<CGameEffectPushPull>},
    {236, &Make<CGameEffectCopySelf>},
    {237, &Make<CGameEffectPuppetMaster>},
    {238, &Make<CGameEffectDisintegrate>},
    {239, &Make<CGameEffectClairvoyance>},
    {240, &Make<CGameEffectRemovePortraitIcon>},
    {241, &Make<CGameEffectCharm>},
    {242, &Make<CGameEffectRemoveConfusion>},
    {243, &Make<CGameEffectDrainChargeFromAllItems>},
    {244, &Make<CGameEffectRemoveRandomSpell>},
    {245, &Make<CGameEffectCheckForBerserk>},
    {247, &Make<CGameEffectBerserkStage2>},
    {248, &Make<CGameEffectMeleeEffect>},
    {249, &Make<CGameEffectRangeEffect>},
    {250, &Make<CGameEffectDamageLuck>},
    {251, &Make<CGameEffectBardSong>},
    {252, &Make<CGameEffectSetSnare>},
    {253, &Make<CGameAddMapNote>},
    {254, &Make<CGameRemoveMapNote>},
    {255, &Make<CGameEffectCreateItem>},
    {256, &Make<CGameEffectSequencerInstance>},
    {257, &Make<CGameEffectSequencerStart>},
    {258, &Make<CGameEffectSequencerFire>},
    {259, &Make<CGameEffectSpellTrapLevelDecrement>},
    {260, &Make<CGameEffectSequencerFirePoint>},
    {261, &Make<CGameEffectRememorizeSpell>},
    {262, &Make<CGameEffectVisualRange>},
    {263, &Make<CGameEffectBackStabMod>},
    {264, &Make<CGameEffectRandomDrop>},
    {265, &Make<CGameEffectSetGlobal>},
    {266, &Make<CGameEffectRemoveSpellImmunity>},
    {267, &Make<CGameEffectImmunityToDisplayString>},
    {268, &Make<CGameEffectExplore>},
    {269, &Make<CGameEffectScreenShake>},
    {270, &Make<CGameEffectUnpauseCaster>},
    {271, &Make<CGameEffectSummonDisable>},
    {272, &Make<CGameEffectRepeatingApplyEffect>},
    {273, &Make<CGameEffectCleanAir>},
    {274, &Make<CGameEffectRandomPhase>},
    {275, &Make<CGameEffectHideInShadows>},
    {276, &Make<CGameEffectDetectIllusion>},
    {277, &Make<CGameEffectSetTrap>},
    {278, &Make<CGameEffectHitMod>},
    {279, &Make<CGameEffectEnableButton>},
    {280, &Make<CGameEffectForceSurge>},
    {281, &Make<CGameEffectSurgeMod>},
    {282, &Make<CGameEffectScriptingState>},
    {283, &Make<CGameEffectCurseApplyEffect>},
    {284, &Make<CGameEffectMeleeTHAC0Bonus>},
    {285, &Make<CGameEffectMeleeDamageBonus>},
    {286, &Make<CGameEffectMissileDamageBonus>},
    {287, &Make<CGameEffectDisableCircle>},
    {288, &Make<CGameEffectFistTHAC0Bonus>},
    {289, &Make<CGameEffectFistDamageBonus>},
    {290, &Make<CGameEffectClassStringOverride>},
    {291, &Make<CGameEffectPreventSpellProtectionEffects>},
    {292, &Make<CGameEffectImmunityToBackstab>},
    {293, &Make<CGameEffectPreventAISlowDown>},
    {294, &Make<CGameEffectExistanceDelayOverride>},
    {295, &Make<CGameEffectNoPermanentDeath>},
    {296, &Make<CGameEffectImmunityToVisualEffect>},
    {297, &Make<CGameEffectImmunityToTurnUndead>},
    {298, &Make<CGameEffectJumpToPocketPlane>},
    {299, &Make<CGameEffectChaosShield>},
    {300, &Make<CGameEffectNPCBump>},
    {301, &Make<CGameEffectCriticalHitBonus>},
    {302, &Make<CGameEffectUseAnyItem>},
    {303, &Make<CGameEffectAssassination>},
    {304, &Make<CGameEffectResurrectParty>},
    {305, &Make<CGameEffectThac0Left>},
    {306, &Make<CGameEffectThac0Right>},
    {307, &Make<CGameEffectTracking>},
    {308, &Make<CGameEffectImmuneToTracking>},
    {309, &Make<CGameEffectSetLocalExternal>},
    {310, &Make<CGameEffectImmunityToTimeStop>},
    {311, &Make<CGameEffectWish>},
    {312, &Make<CGameEffectImmunityToSequester>},
    {313, &Make<CGameEffectHighLevelAbility>},
    {314, &Make<CGameEffectStoneSkinsGolem>},
    {315, &Make<CGameEffectDoNotDraw>},
    {316, &Make<CGameEffectRest>},
    {317, &Make<CGameEffectHaste2>},
    {318, &Make<CGameEffectImmunitySpellKSR>},
    {319, &Make<CGameEffectUsability>},
    {320, &Make<CGameEffectChangeWeather>},
    {321, &Make<CGameEffectRemoveEffectOfResource>},
    {322, &Make<CGameEffectEvadeAreaOfEffect>},
    {323, &Make<CGameEffectTurnUndeadModifier>},
    {324, &Make<CGameEffectImmunitySpellKSR>},
    {325, &Make<CGameEffectSavingThrowChange>},
    {326, &Make<CGameEffectApplySpell>},
    {327, &Make<CGameEffectVisualSpellHitKSR>},
    {328, &Make<CGameEffectSetSpellState>},
    {329, &Make<CGameEffectSlowPoison>},
    {330, &Make<CGameEffectFloatText>},
    {331, &Make<CGameEffectRandomSummon>},
    {332, &Make<CGameEffectSpecificDamageMod>},
    {334, &Make<CGameEffectTurnUndead>},
    {335, &Make<CGameEffectSevenEyes>},
    {336, &Make<CGameEffectSevenEyesRun>},
    {337, &Make<CGameEffectRemoveAllOfType>},
    {338, &Make<CGameEffectCannotSaveOrRest>},
    {339, &Make<CGameEffectChangeStatic>},
    {340, &Make<CGameEffectBackStabSpell>},
    {341, &Make<CGameEffectCriticalHitSpell>},
    {342, &Make<CGameEffectOverrideAnimation>},
    {343, &Make<CGameEffectSwapHitpoints>},
    {344, &Make<CGameEffectSelectiveEnchantmentBonus>},
    {345, &Make<CGameEffectOverrideWeaponType>},
    {346, &Make<CGameEffectSaveVsSchoolMod>},
    {360, &Make<CGameEffectIgnoreReputationBreak>},
    {361, &Make<CGameEffectCriticalMissSpell>},
    {362, &Make<CGameEffectCriticalMissModifier>},
    {363, &Make<CGameEffectMovementRateModal>},
    {365, &Make<CGameEffectMakeUnselectable>},
    {366, &Make<CGameEffectApplySpellOnMove>},
    {367, &Make<CGameEffectIgnoreDrainDeath>},
};

// The opcodes a weapon round makes (cgameeffect_combat.h).
constexpr CFactoryRow COMBAT_ROWS[] = {
    {CGameEffectDamage::OPCODE, &Make<CGameEffectDamage>},
    {CGameEffectForceVisible::OPCODE, &Make<CGameEffectForceVisible>},
    {CGameEffectDispelSanctuary::OPCODE, &Make<CGameEffectDispelSanctuary>},
    {CGameEffectProficiency::OPCODE, &Make<CGameEffectProficiency>},
    {CGameEffectBerserkStage1::OPCODE, &Make<CGameEffectBerserkStage1>},
    {CGameEffectStaticCharge::OPCODE, &Make<CGameEffectStaticCharge>},
};

using FactoryTable = std::array<Maker, CGameEffect::LAST_OPCODE + 1>;

// Puts one row into its slot and reports whether it fitted. A refused row changes nothing: a
// second row for 58 would find that slot taken, return false and leave the first class in place.
// It has to be constexpr because the whole table is built during compilation.
constexpr bool Enter(FactoryTable& table, const CFactoryRow& row) {
    // The range tests stand before the slot test on purpose. The or stops at the first true part,
    // so the table is never indexed with a number below 0 or above LAST_OPCODE. A non-null slot
    // means that an earlier row, from either list, already claimed the opcode.
    if (row.opcode < 0 || row.opcode > CGameEffect::LAST_OPCODE || table[static_cast<size_t>(row.opcode)] != nullptr)
        return false;
    table[static_cast<size_t>(row.opcode)] = row.make;
    return true;
}

// Fills a table from both row lists and returns it, with the verdict in the out parameter. ROWS
// and COMBAT_ROWS go into the same table, so an opcode that appears once in each counts as a
// duplicate just like one that appears twice in the same list.
constexpr FactoryTable BuildTable(bool& wellFormed) {
    // The braces set every slot to null, and two places depend on that: Enter takes null as a free
    // slot, and DecodeEffect takes it as an opcode without a class.
    FactoryTable table{};
    wellFormed = true;
    // Enter stands on the left of the and so that it runs for every row. With the operands
    // swapped, the first refused row would make the flag false and the short circuit would then
    // skip all later rows. Once false, the flag cannot become true again.
    for (const CFactoryRow& row : ROWS)
        wellFormed = Enter(table, row) && wellFormed;
    // Continues with the same flag, so one refused row in either list is enough to fail the check.
    for (const CFactoryRow& row : COMBAT_ROWS)
        wellFormed = Enter(table, row) && wellFormed;
    return table;
}

// Builds a table only for its verdict and drops it. The flag starts false and is set by
// BuildTable.
constexpr bool TableIsWellFormed() {
    bool wellFormed = false;
    BuildTable(wellFormed);
    return wellFormed;
}
// A duplicate or out-of-range row stops the build here instead of making the wrong effect during
// play. Gaps are allowed and pass this check: an opcode with no row keeps a null slot, and
// DecodeEffect returns null for it.
static_assert(TableIsWellFormed(), "every opcode of the factory's table has at most one row, inside the table");

// Indexed by opcode, so making an effect costs the same for every opcode.
constexpr FactoryTable FACTORY = [] {
    // BuildTable needs somewhere to write its verdict, but it can be ignored here because the
    // assertion above has already tested the same rows. As a constexpr object the finished table
    // exists before any run-time initialisation, so no start-up order has to be kept.
    bool wellFormed = false;
    return BuildTable(wellFormed);
}();

} // namespace

// Turns one item effect block into an object of the class its opcode names. It reads the few
// fields it needs, mends the dice size, looks up the maker, decides whether dice apply, constructs
// the effect and then stamps what the constructor was not given. The result is null for a null
// block, for an opcode above LAST_OPCODE and for one without a row, so callers must test it.
// Otherwise the caller receives a new object.
CGameEffect* CGameEffect::DecodeEffect(Item_effect_st* block, const CPoint& sourcePoint, int sourceId,
                                       const CPoint& targetPoint, int targetId) {
    if (block == nullptr) return nullptr;
    CByteReader in(block->m_bytes, sizeof block->m_bytes);
    const uint16_t opcode = in.U16();
    in.Seek(ITEM_EFFECT_PARAM2);
    // Read here only for opcode 218, whose use of dice depends on it.
    const int32_t param2 = static_cast<int32_t>(in.U32());
    in.Seek(ITEM_EFFECT_DICE_SIZE);
    // A dice size of -1 is replaced by 0 in the block itself, before the maker runs, so the
    // constructor receives 0. This also comes before the opcode tests: a block with opcode 350 and
    // size -1 is changed even though the call then returns null.
    if (static_cast<int32_t>(in.U32()) == -1) {
        // The block is the caller's (often the resource's own bytes) and keeps the mended word.
        for (size_t i = 0; i < 4; ++i)
            block->m_bytes[ITEM_EFFECT_DICE_SIZE + i] = 0;
    }
    // The opcode is unsigned, so one upper bound is enough to keep the index below inside the
    // table.
    if (opcode > LAST_OPCODE) return nullptr;
    const Maker make = FACTORY[opcode];
    // Null marks a gap, for example opcodes 347 to 359. Without this test the call through make
    // would go through a null pointer.
    if (make == nullptr) return nullptr;
    int usesDice = 0;
    // The choice goes by opcode and not by class, since the constructor is only told the outcome.
    // Opcodes that are not listed here get 0. A new opcode that rolls dice needs a case here as
    // well as its row.
    switch (opcode) {
    case 12:
    case 17:
    case 18:
    case 127:
    case 331:
    case 333:
        usesDice = 1;
        break;
    case 218:
        // Here the block decides: a second parameter of 0 turns the dice off and any other value
        // turns them on. The flag is normalised to 0 or 1, so a parameter of 6 still passes 1.
        usesDice = param2 != 0 ? 1 : 0;
        break;
    default:
        break;
    }
    // Runs after the dice size was mended and the flag settled, because the constructor gets both.
    // From here on effect is not null, as plain new throws when it fails, so the lines below use
    // it without a test.
    CGameEffect* effect = make(block, sourcePoint, sourceId, targetPoint, usesDice);
    // The cast is unchecked and relies on the row for 18 naming CGameEffectHitPoints. If that row
    // is ever given a class that is not derived from it, this line has to change too, or it writes
    // to an object of the wrong type.
    if (opcode == 18) static_cast<CGameEffectHitPoints*>(effect)->m_fresh = 1;
    // Opcodes 127 and 331 make the same class, and this bit is set here for 331 alone. It is added
    // with or, so bits the constructor may have set are kept.
    if (opcode == 331) effect->m_special |= 0x1;
    // Written for every class after construction, so these values replace whatever the constructor
    // left in the two fields. The time is that of the decoding, not one taken from the block.
    effect->m_targetId = targetId;
    effect->m_creationTime = WorldTime();
    return effect;
}

// Rebuilds an effect from a stored record in two steps: DecodeEffect picks and constructs the
// right class from a nearly blank block, then CopyFromBase lays the record's contents over it.
// Going through DecodeEffect means the class is chosen by the same table as for any other effect.
// It returns null for a null record and for an opcode that has no class.
CGameEffect* CGameEffect::DecodeEffectFromBase(const CGameEffectBase* record) {
    if (record == nullptr) return nullptr;
    // A local block that ends with this call, so an effect constructor must copy what it wants
    // from the block and not keep a pointer to it.
    Item_effect_st block;
    // The opcode is narrowed to the 16 bits that DecodeEffect reads back: 65594 would arrive as
    // 58.
    ClearItemEffect(&block, static_cast<uint16_t>(record->m_opcode));
    // Only the opcode: the record brings everything else.
    block.m_bytes[ITEM_EFFECT_PROBABILITY_UPPER] = 0;
    // The points and ids of -1 are placeholders for the constructor. The choices made inside
    // DecodeEffect, such as whether 218 uses dice, are taken from this block and not from the
    // record.
    CGameEffect* effect = DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    // Must follow the decoding: in the other order the constructor and the stamps for target and
    // time would come after the record's values. An opcode without a class gives null, which is
    // passed on to the caller.
    if (effect != nullptr) effect->CopyFromBase(record);
    return effect;
}

// Defines Copy for one class name. Each class needs its own definition because CopyAs takes the
// class as its template argument; a single Copy shared through the base could not name the class
// to make.
#define QU_DEFINE_PLAIN_COPY(NAME)                                                                                     \
    CGameEffect* NAME::Copy() { return CopyAs<NAME>(0); }
// The list macro applies the definition above to every name it holds. There is no semicolon
// because each expansion ends with a function body. A class that gets a Copy of its own elsewhere
// has to leave the list, otherwise the function is defined twice and the build fails.
QU_PLAIN_EFFECT_CLASSES(QU_DEFINE_PLAIN_COPY)
#undef QU_DEFINE_PLAIN_COPY

CGameEffect* CGameEffectRandomSummon::Copy() { return CopyAs<CGameEffectRandomSummon>(1); }

// Passes the second parameter where the plain copies pass 0. It is the same parameter DecodeEffect
// tests for opcode 218, so one value steers both how the effect is made and how it is copied. The
// random summon copy above passes a fixed 1 instead, matching its two opcodes, 127 and 331, which
// are both made with the dice flag set to 1.
CGameEffect* CGameEffectStoneSkins::Copy() { return CopyAs<CGameEffectStoneSkins>(m_param2); }
