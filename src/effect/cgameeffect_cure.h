// The cures: each acts once, on its first pass, and ends. A cure clears the condition's bits in the
// base and the live state word (or its statistic) and removes the effects that cause it from both
// effect lists (through CGameEffectList::RemoveAllOfType, which keeps a walk of the list valid),
// so the next pass, rebuilt from the base statistics, no longer has the condition. What the
// condition did to other statistics comes back by itself with that pass. The factory
// (CGameEffect::DecodeEffect) makes these classes for their opcodes. Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

// Awaken (2): the sleeping bit; sleep (39) equipped then timed, then the sleep icon (142 with 14).
QU_EFFECT_CLASS(CGameEffectAwaken, 2)
// Calm (4): the berserk bit; berserk (3), equipped then timed.
QU_EFFECT_CLASS(CGameEffectCalm, 4)
// Unstun (46): the stunned bit; stun (45) timed then equipped, HELD 0, hold creature (109) timed
// then equipped.
QU_EFFECT_CLASS(CGameEffectUnstun, 46)
// Vocalize (48): the silenced bit; silence (38), timed then equipped.
QU_EFFECT_CLASS(CGameEffectVocalize, 48)
// End non-detection (70): the non-detection bit; non-detection (69), timed then equipped.
QU_EFFECT_CLASS(CGameEffectEndNonDetection, 70)
// Cure blindness (75): the blind bit; blindness (74), timed then equipped.
QU_EFFECT_CLASS(CGameEffectCureBlindness, 75)
// Cure feeblemindedness (77): the feebleminded bit; feeblemindedness (76), timed then equipped.
QU_EFFECT_CLASS(CGameEffectCureFeebleMindedness, 77)
// Cure deafness (81): deafness (80), timed then equipped.
QU_EFFECT_CLASS(CGameEffectCureDeafness, 81)
// Remove panic (161): the panic bit; panic (24) equipped then timed, then the panic icon (142
// with 36).
QU_EFFECT_CLASS(CGameEffectRemovePanic, 161)
// Remove hold (162): HELD 0; hold creature (109) and hold creature spell (175), equipped then
// timed each, then the held icon (142 with 13). The holds of opcode 185 stay.
QU_EFFECT_CLASS(CGameEffectRemoveHold, 162)
// Remove intoxication (164): INTOXICATION 0; intoxication (94), equipped then timed.
QU_EFFECT_CLASS(CGameEffectRemoveIntoxication, 164)
// Remove confusion (242): confusion (128), equipped then timed.
QU_EFFECT_CLASS(CGameEffectRemoveConfusion, 242)
// Unpause caster (270): CASTERHOLD 0; pause caster (165), timed then equipped.
QU_EFFECT_CLASS(CGameEffectUnpauseCaster, 270)
// Visible (47) and dispel invisible (116): the invisible and improved-invisible bits and every
// invisibility (20), timed then equipped; nothing while non-detection hides the creature, unless
// the party's death sequence runs.
QU_EFFECT_CLASS(CGameEffectVisible, 47)
QU_EFFECT_CLASS(CGameEffectDispelInvisible, 116)
// Defrost (14): a frozen creature thaws: the frozen bit leaves every state word, its live general
// type returns and it is left with 1 hit point.
QU_EFFECT_CLASS(CGameEffectDefrost, 14)
// Restore movement rate (163): a creature slower than its default pace walks at it again, its
// slowing movement effects (126 with 1) gone, equipped then timed.
QU_EFFECT_CLASS(CGameEffectRestoreMovementRate, 163)

// Freedom (212): an imprisoned or mazed creature comes back. The death its imprisonment recorded
// is taken back once, every imprisonment (211) and maze (213) goes, equipped then timed, and the
// creature is put back into play on every machine. With a non-zero second parameter a creature
// arriving in a busy area (more than MAZE_THRESHOLD creatures run in its two last periods, less
// those already sent away in this one) is sent into a short maze instead.
class CGameEffectFreedom : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 212;
    static constexpr int32_t OPCODE_IMPRISONMENT = 211;
    static constexpr int32_t OPCODE_MAZE = 213;
    static constexpr int32_t OPCODE_IMMUNITY_TO_SEQUESTER = 312;
    static constexpr int32_t MAZE_THRESHOLD = 3;
    static constexpr int32_t MAZE_SECONDS = 4;
    static constexpr int32_t IMMUNITY_SECONDS = 6;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
