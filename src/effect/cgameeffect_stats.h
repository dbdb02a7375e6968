// The stat-modifier opcodes: the ability scores, resistances, saving throws, thief skills, lore,
// tracking, fatigue, intoxication, luck, morale, backstab multiplier and turning.
//
// Most share one pattern on the second parameter (0 add, 1 set, 2 percent of the base value) and
// the timing: a permanent effect (timing 1) writes the creature's base statistics once, ends and
// has the pass run again from the new base; any other timing writes the pass's statistics on
// every pass it stays listed, set and percent into the active block, add into the bonus block,
// which the pass adds in at its end. Each family keeps its own limits and its few deviations,
// stated with its class. The factory (CGameEffect::DecodeEffect) makes these classes for their
// opcodes; every one copies itself through CopyAs. Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

// One class per opcode (QU_EFFECT_CLASS), each overriding ApplyEffect (and Copy) alone.

// The six ability scores (base bytes read unsigned), limited on every base and active write to
// 1..25 while the creature's IGNOREDRAINDEATH is set, else 0..25; the bonus of an add is not
// limited (the pass's own limits bound the sum). Always 1.
QU_EFFECT_CLASS(CGameEffectCHR, 6)
QU_EFFECT_CLASS(CGameEffectCON, 10)
QU_EFFECT_CLASS(CGameEffectINT, 19)
QU_EFFECT_CLASS(CGameEffectWIS, 49)
// Dexterity and strength also take mode 3, a random raise rolled once per effect (the
// first-application mark clears) from the creature's class row of "CLSSPLAB": dexterity up to
// 20, strength up to 18 with the overflow into exceptional strength for table values above 7.
// The roll stays in the record (first parameter, and for strength the special field), so a copy
// or a creature read back adds the same amount. A creature already above the cap (dexterity 21,
// strength 19) ends the effect unchanged.
QU_EFFECT_CLASS(CGameEffectDEX, 15)
QU_EFFECT_CLASS(CGameEffectSTR, 44)
// Exceptional strength: the same pattern within 0..100.
QU_EFFECT_CLASS(CGameEffectSTRExtra, 97)

// The elemental resistances (base signed bytes): base writes wrap in the byte (fire 50 at 300 %
// is the byte of 150, -106), active writes hold the low 16 bits within -128..127.
QU_EFFECT_CLASS(CGameEffectResistAcid, 27)
QU_EFFECT_CLASS(CGameEffectResistCold, 28)
QU_EFFECT_CLASS(CGameEffectResistElectricity, 29)
QU_EFFECT_CLASS(CGameEffectResistFire, 30)
QU_EFFECT_CLASS(CGameEffectResistMagicFire, 84)
QU_EFFECT_CLASS(CGameEffectResistMagicCold, 85)
// The physical resistances: the byte formed as above, then lowered to 100 (no lower limit);
// active writes within -128..100; an add's bonus lowered to 100 after each add.
QU_EFFECT_CLASS(CGameEffectResistSlashing, 86)
QU_EFFECT_CLASS(CGameEffectResistCrushing, 87)
QU_EFFECT_CLASS(CGameEffectResistPiercing, 88)
QU_EFFECT_CLASS(CGameEffectResistMissile, 89)
// Magic resistance: add and set only, straight into the base (timing 1, once, then the pass runs
// again) or the active value, held within -128..127; no percent mode.
QU_EFFECT_CLASS(CGameEffectResistanceToMagic, 166)
// Magic damage resistance: no base and no timing; a creature fully resistant before the pass
// (100) ignores reductions; the percent is of the value before the pass.
QU_EFFECT_CLASS(CGameEffectResistMagic, 31)
// Poison resistance: the active value plus the first parameter, at most 100, whatever the modes.
QU_EFFECT_CLASS(CGameEffectResistanceToPoison, 173)

// The five saving throws (lower is better, so add subtracts), limited to -20..20 in the pass's
// statistics; their base bytes are held to 0..20 (a negative base would read back as the worst
// save), 0..25 for breath's permanent add. Mode 3 also subtracts from the active value at once,
// the first time only (the first-application mark is saved with the effect). Polymorph's
// permanent set ends without running the pass again.
QU_EFFECT_CLASS(CGameEffectSaveVsDeath, 33)
QU_EFFECT_CLASS(CGameEffectSaveVsWands, 34)
QU_EFFECT_CLASS(CGameEffectSaveVsPoly, 35)
QU_EFFECT_CLASS(CGameEffectSaveVsBreath, 36)
QU_EFFECT_CLASS(CGameEffectSaveVsSpell, 37)
// All five at once, in the order death, wands, polymorph, breath, spell.
QU_EFFECT_CLASS(CGameEffectSavingThrowChange, 325)
// The saving-throw bonus against the school in the special field (0..11): add (16-bit) to the
// bonus entry or set the active entry; any other school writes nothing. Always 1, so the rest of
// the list still runs.
QU_EFFECT_CLASS(CGameEffectSaveVsSchoolMod, 346)

// Lore, fatigue and intoxication: the pattern within 0..100.
QU_EFFECT_CLASS(CGameEffectLore, 21)
QU_EFFECT_CLASS(CGameEffectFatigue, 93)
QU_EFFECT_CLASS(CGameEffectIntoxication, 94)
// The thief skills within 0..255; an add of timing 9 goes to the skill's own 32-bit bonus
// statistic (the MTPBONUS ones). Lock picking's pass-only percent takes the whole first
// parameter; traps' percents take it whole too and, outside timing 1, are of the active value.
QU_EFFECT_CLASS(CGameEffectSkillStealth, 59)
QU_EFFECT_CLASS(CGameEffectSkillLockPicking, 90)
QU_EFFECT_CLASS(CGameEffectSkillTraps, 91)
QU_EFFECT_CLASS(CGameEffectSkillPickPocket, 92)
// Tracking: base writes unlimited (250 + 10 wraps to 4); a pass-only percent at least 0.
QU_EFFECT_CLASS(CGameEffectSkillTracking, 95)
// Luck (base signed): every write of the value held within -20..20, but the bonus of an add.
QU_EFFECT_CLASS(CGameEffectLuck, 22)
// Morale: always the base byte, never a rerun. Special 0 resets it to CGameSprite::MORALE_BASE
// (not on a berserk creature) and ends; otherwise add, set or percent once per effect, on its
// first application, within 0..20; the effect stays listed.
QU_EFFECT_CLASS(CGameEffectMorale, 23)
// The backstab multiplier: add to the bonus, set or scale the active value; a permanent one lives
// on as timing 9.
QU_EFFECT_CLASS(CGameEffectBackStabMod, 263)
// The turn-undead level: the first parameter (plus the creature's highest class level with a
// special field) added to, or set as, the bonus.
QU_EFFECT_CLASS(CGameEffectTurnUndeadModifier, 323)
// A turning attempt by the effect's source, a creature in the target's area; "ACT_06" plays at
// the source on success. Done at once in every case.
QU_EFFECT_CLASS(CGameEffectTurnUndead, 334)
