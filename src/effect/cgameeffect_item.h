// The effects that create, replace, drain, destroy and drop the items a creature carries: create
// item (122 and 255) into the inventory with charges and a limited life, create weapon (111) into
// the magic-weapon slot 34, replace item (143) in a named slot, destroy item (123) and destroy
// weapon (112) of a resource name, drain charges from all items (243) and drop one item on the
// ground (264). Each acts once and finishes. A timed creation arranges its own end: it gives the
// creature a delayed destroy effect (123 or 112) of the creation's resource that fires when the
// creation's duration has run out. Equip weapon (113) has no behaviour and stays in the plain list.
// Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

class CGameSprite;

// Create weapon (opcode 111): a weapon of the resource, the first parameter (at least 1) in each
// charge count, into slot 34, whose earlier weapon is destroyed; a single-handed-only weapon
// (file flag 0x2000) takes an off-hand item that is no shield off; the new weapon is selected.
// Unless permanent (timing 1) a destroy-weapon effect waits for the end of the duration.
class CGameEffectCreateWeapon : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 111;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Destroy weapon (opcode 112): the first item of the resource name in slots 0..38 leaves the
// creature (to the session's disposable items), the colours are set again, a selected weapon is
// replaced by the most damaging melee weapon and a weapon slot's quick button emptied; the first
// parameter picks the sound (0 SOUND_VANISH, 1 SOUND_VANISH_OTHER, 2 resource 2, else none) and a
// party member auto-pauses for reason 1.
class CGameEffectDestroyWeapon : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 112;
    static constexpr const char* SOUND_VANISH = "EFF_M02";
    static constexpr const char* SOUND_VANISH_OTHER = "AMB_D02B";
    static constexpr uint32_t AUTOPAUSE_WEAPON_GONE = 1;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Create item (opcodes 122 and 255): an item of the resource, or by one draw of the creation's own
// random source one of resource 2 (with resource 3, of three), given to the creature as a placed
// item is given (a full inventory sends it to the ground pile). 255 lives for the seconds its
// effect has left, read as days (at most 3824 ticks); a timed 122 lives until the expiry hour of
// its duration and leaves a destroy-item effect for its end. A resource that names no item makes
// nothing.
class CGameEffectCreateItem : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 122;
    static constexpr int32_t OPCODE_DAYS = 255;
    // The longest remaining time, in ticks, that opcode 255 turns into a life of days.
    static constexpr uint32_t MAX_DAYS_TICKS = 3824;
    // The most hours a timed 122 gives an item.
    static constexpr int32_t MAX_HOURS = 32511;
    // The draws that choose among the resources: RANDOM when a test sets it, else the creation's
    // own generator, seeded once from the clock (the shared rand() is neither drawn from nor
    // reseeded). 0..32767.
    static inline int (*RANDOM)() = nullptr;
    static int Draw();

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Destroy item (opcode 123): the first item of the resource name in slots 0..38 is taken off and
// handed to the session's disposable items; the slot's quick buttons are emptied.
class CGameEffectDestroyItem : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 123;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Replace item (opcode 143): the item in slot param1 is taken off and deleted, a new item of the
// resource (no charges, no wear) takes its place and is put on. A slot outside 0..38 changes
// nothing. Unless permanent a destroy-item effect waits for the end of the duration.
class CGameEffectReplaceItem : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 143;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Drain charges from all items (opcode 243): every magical ability (ability word 3 or 0x103) of
// every item that does not stack and whose file flags have 0x4 and 0x40 without 0x1 loses
// param1 charges, at least to 0; a used-up item goes as its depletion says.
class CGameEffectDrainChargeFromAllItems : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 243;
    static constexpr uint16_t ABILITY_MAGICAL = 3;
    static constexpr uint16_t ABILITY_MAGICAL_IDENTIFIED = 0x103;
    static constexpr uint32_t FILE_FLAG_DRAINABLE = 0x40;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Random drop (opcode 264): the first droppable item (file flag 0x4 without 0x1, instance not
// marked 0x8, never the fist) of the weapon slots 35..38 (param2 1) or of all slots goes onto the
// creature's ground pile; nothing without a pile.
class CGameEffectRandomDrop : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 264;
    static constexpr int32_t WEAPONS_ONLY = 1;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
