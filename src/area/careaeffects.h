// What doors, containers and regions share of the effects aimed at them. None of them keeps an
// effect list: each performs the few effects that mean something to it at once and deletes the
// effect. The opcodes and the steps that are the same for all three live here, once.
#pragma once

#include <cstdint>

#include "area/careafilecodec.h"
#include "effect/cgameeffect.h"

class CGameAIBase;
class CGameObject;

namespace AreaEffect {

constexpr int32_t OPCODE_SUMMON = 67;
constexpr int32_t OPCODE_UNSUMMON = 68;
constexpr int32_t OPCODE_KNOCK = 125;
constexpr int32_t OPCODE_RANDOM_SUMMON = 127;
constexpr int32_t OPCODE_CAST_SPELL = 146;
constexpr int32_t OPCODE_CAST_SPELL_POINT = 148;
constexpr int32_t OPCODE_DETECT_TRAPS = 150;
constexpr int32_t OPCODE_EFFECT_FILE = 177;
constexpr int32_t OPCODE_CLEAN_AIR = 273;

// Engine strings shown over the object, and their colour.
constexpr int32_t STRREF_LOCK_TOO_HARD = static_cast<int32_t>(0xF0008F);
constexpr int32_t STRREF_NOTHING_TO_KNOCK = static_cast<int32_t>(0xF0008E);
constexpr int32_t STRREF_TRAP_FOUND = static_cast<int32_t>(0xF000BE);
constexpr uint32_t COLOUR_TEXT = 0x00D7C8A0;
// A found trap pauses the game when the player's "Auto Pause State" has this bit: the world
// screen's notice names the object and shows STRREF_TRAP_PAUSE.
constexpr uint32_t AUTO_PAUSE_TRAP_FOUND = 0x400;
constexpr int32_t STRREF_TRAP_PAUSE = static_cast<int32_t>(0xF0000B);
// The highlight a found trap shows for.
constexpr int16_t TRAP_HIGHLIGHT = 400;
// A lock of this difficulty opens only to its key, never to knock.
constexpr uint32_t LOCK_UNPICKABLE = 100;
// Effect files applying effect files stop at this depth: a file that applies itself would
// otherwise recurse without end.
constexpr int MAX_EFFECT_FILE_DEPTH = 8;

// Whether an effect takes hold on an object whose latest use roll (0..99) is roll: the roll lies
// in the effect's probability window, bounds included.
bool RollHolds(const CGameEffect& effect, uint8_t roll);
// Shows an engine string (or any string reference) over the object, in COLOUR_TEXT.
void ShowOver(int32_t objectId, int32_t text);
// Summoning (67): a creature of the effect's creature file appears at the open cell nearest the
// effect's target point in the object's area, hostile (parameter 2 of 0, 1 or 3) or allied (5)
// as asked; unless the effect is permanent it leaves when the effect's duration is over.
// Nothing without an area.
void Summon(CGameObject& object, const CGameEffect& effect);
// Random summoning (127) by the object, which is no creature (CGameEffectRandomSummon).
void RandomSummon(CGameAIBase& object, const CGameEffect& effect);
// Casting (146 at the object, 148 at the effect's target point). With parameter 2 of 0 the
// effect's source gets the forced cast at the front of its queue; 148 with another parameter 2
// makes the object itself cast at the point at once; 146 with another parameter 2 makes the
// source cast at once at the effect's target object (the object itself when it names none)
// through a fire-spell message.
void Cast(CGameAIBase& object, const CGameEffect& effect);
// Clean air (273): every machine clears the lingering projectiles and effects of the object's
// area with the effect's resource as cleaning table. Nothing without an area.
void CleanAir(const CGameObject& object, const CGameEffect& effect);
// An effect file (177) with parameter 1 of 0 at a depth below MAX_EFFECT_FILE_DEPTH: the file's
// effect (new, the caller owns it) carrying the applying effect's source, target, duration and
// timing; null otherwise or when the file has no effect.
CGameEffect* FromEffectFile(const CGameEffect& effect, int depth);

// The first steps of detect traps (150), the same for all three: nothing when the object is not
// trapped (NONE); a trap already found only wants its highlight refreshed (REFRESH); a trap
// that cannot be detected (difficulty above 99, or detectable false) stays hidden (NONE).
// Otherwise the trap is found: DETECTED is raised on the object with the effect's source as
// object (while the source exists), the detected value becomes 1 and, with bit 0x10 of
// "Effect Text Level", the engine string STRREF_TRAP_FOUND shows over it (FOUND). The caller
// then announces its status and sets its highlight. A found trap also arms the world screen's
// auto-pause notice (ArmTrapAutoPause).
void ArmTrapAutoPause(int32_t objectId);
enum class TrapDetection { NONE, REFRESH, FOUND };
TrapDetection DetectTrap(CGameAIBase& object, CAreaObjectTrap& trap, bool detectable, const CGameEffect& effect);

// Performs an effect aimed at a door or a container, which react alike: when useRoll lies in the
// effect's probability window, summoning, knock (the object's own knock), casting, detect traps
// (the object's own) and effect files (whose effect is performed in turn, one level deeper); the
// effect is deleted in every case.
template <class Object>
void Perform(Object& object, CGameEffect* effect, uint8_t useRoll, void (Object::*knock)(),
             void (Object::*detectTrap)(const CGameEffect&), int depth = 0) {
    if (effect == nullptr) return;
    if (RollHolds(*effect, useRoll)) {
        switch (effect->m_opcode) {
        case OPCODE_SUMMON:
            Summon(object, *effect);
            break;
        case OPCODE_KNOCK:
            (object.*knock)();
            break;
        case OPCODE_RANDOM_SUMMON:
            RandomSummon(object, *effect);
            break;
        case OPCODE_CAST_SPELL:
        case OPCODE_CAST_SPELL_POINT:
            Cast(object, *effect);
            break;
        case OPCODE_DETECT_TRAPS:
            (object.*detectTrap)(*effect);
            break;
        case OPCODE_EFFECT_FILE:
            if (CGameEffect* stored = FromEffectFile(*effect, depth))
                Perform(object, stored, useRoll, knock, detectTrap, depth + 1);
            break;
        case OPCODE_CLEAN_AIR:
            CleanAir(object, *effect);
            break;
        default:
            break;
        }
    }
    delete effect;
}

} // namespace AreaEffect
