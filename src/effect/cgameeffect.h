// CGameEffect: one effect (a stat change, a condition, a summoning, a spell protection). Its
// persistent state is the 264-byte record CGameEffectBase, which is also the body of an effect
// file and the unit effect lists are saved in; item and spell resources carry effects in the
// shorter 48-byte item effect block (Item_effect_st), read and written here through the bounded
// reader only. The factory DecodeEffect makes the effect of a block's opcode, of the class the
// opcode names (cgameeffect_opcodes.h); DecodeEffectFromBase does the same for a stored record.
//
// Effects are made only by the factory, by a class's Copy or by the record readers. Whoever
// holds an effect owns it (a creature's effect list, a message, a projectile) and deletes it
// through the virtual destructor. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/QuSound.h"
#include "core/QuResGame.h"
#include "core/QuUtil.h"
#include "core/base.h"

class CGameSprite;
class CAIObjectType;
struct CVariable;

// The effect record, exactly as stored (little-endian on every platform the game runs on).
struct CGameEffectBase {
    char m_version[8]; // copied as stored, never checked
    int32_t m_opcode;
    int32_t m_target;
    int32_t m_power;
    int32_t m_param1;
    int32_t m_param2;
    uint32_t m_timing;
    int32_t m_duration;
    uint16_t m_probabilityUpper;
    uint16_t m_probabilityLower;
    CResRef m_resource;
    int32_t m_diceCount;
    int32_t m_diceSize;
    int32_t m_saveType;
    int32_t m_saveBonus;
    int32_t m_special;
    int32_t m_school;
    int32_t m_hitKind; // run-time only: never stored, never copied from a record
    int32_t m_minLevel;
    int32_t m_maxLevel;
    uint32_t m_flags;
    int32_t m_param3;
    int32_t m_param4;
    int32_t m_param5;
    uint32_t m_creationTime;
    CResRef m_resource2;
    CResRef m_resource3;
    CPoint m_sourcePoint;
    CPoint m_targetPoint;
    int32_t m_sourceType;
    CResRef m_sourceRes;
    uint32_t m_sourceFlags;
    int32_t m_projectile;
    int32_t m_sourceSlot;
    char m_variableName[32];
    int32_t m_casterLevel;
    int32_t m_firstApplication;
    int32_t m_secondaryType;
    uint8_t m_reserved[60]; // written as zero, never copied from a record
};

class CGameEffect : public CGameEffectBase {
  public:
    // Timing modes (m_timing).
    static constexpr uint32_t EFFECTTYPE_TIME = 0;
    static constexpr uint32_t EFFECTTYPE_PERMANENT = 1;
    static constexpr uint32_t EFFECTTYPE_EQUIPED = 2;
    static constexpr uint32_t EFFECTTYPE_DELAYTIME = 3;
    static constexpr uint32_t EFFECTTYPE_DELAYPERMANENT = 4;
    static constexpr uint32_t EFFECTTYPE_DELAYEQUIPED = 5;
    static constexpr uint32_t EFFECTTYPE_STARTEDDELAYTIME = 6;
    static constexpr uint32_t EFFECTTYPE_STARTEDDELAYPERMANENT = 7;
    static constexpr uint32_t EFFECTTYPE_STARTEDDELAYEQUIPED = 8;
    static constexpr uint32_t EFFECTTYPE_MORETHANPERMANENT = 9;
    static constexpr uint32_t EFFECTTYPE_TIMEPRECISE = 10;
    static constexpr uint32_t EFFECTTYPE_EXPIRE = 4096;
    // Bits of the block's timing word that become flag bits 0 and 1.
    static constexpr uint16_t ITEM_EFFECTTYPE_DISPELLABLE = 0x100;
    static constexpr uint16_t ITEM_EFFECTTYPE_IGNOREMAGICRESISTANCE = 0x200;
    // Byte offsets of the fields of the 48-byte item effect block.
    static constexpr size_t ITEM_EFFECT_OPCODE = 0;
    static constexpr size_t ITEM_EFFECT_TARGET = 2;
    static constexpr size_t ITEM_EFFECT_POWER = 3;
    static constexpr size_t ITEM_EFFECT_PARAM1 = 4;
    static constexpr size_t ITEM_EFFECT_PARAM2 = 8;
    static constexpr size_t ITEM_EFFECT_TIMING = 12;
    static constexpr size_t ITEM_EFFECT_DURATION = 14;
    static constexpr size_t ITEM_EFFECT_PROBABILITY_UPPER = 18;
    static constexpr size_t ITEM_EFFECT_PROBABILITY_LOWER = 19;
    static constexpr size_t ITEM_EFFECT_RESOURCE = 20;
    static constexpr size_t ITEM_EFFECT_DICE_COUNT = 28; // the highest level for classes without dice
    static constexpr size_t ITEM_EFFECT_DICE_SIZE = 32;  // the lowest level for classes without dice
    static constexpr size_t ITEM_EFFECT_SAVE_TYPE = 36;
    static constexpr size_t ITEM_EFFECT_SAVE_BONUS = 40;
    static constexpr size_t ITEM_EFFECT_SPECIAL = 44;
    // The factory's table runs over opcodes 0 to this.
    static constexpr int32_t LAST_OPCODE = 367;

    // The record defaults (all zero but the upper probability 100, the points (-1, -1), the
    // source slot -1 and the first-application mark 1); both handles -1, every other member 0,
    // an empty sound.
    CGameEffect();
    // The record from a block: opcode, target, power, parameters, timing (bits 0x100 and 0x200
    // of the timing word become flag bits 0 and 1, any other bit stays in the timing),
    // duration, probabilities, resource (in capitals); the words at 28 and 32 as
    // dice count and size with usesDice, else swapped into the level range (maximum from 28,
    // minimum from 32); save type, save bonus and special. m_savedDuration is the duration. A
    // null block gives the defaults.
    CGameEffect(const Item_effect_st* block, const CPoint& sourcePoint, int sourceId, const CPoint& targetPoint,
                int usesDice, int targetId);
    // Effects are copied through Copy, which every opcode class answers, or assigned.
    CGameEffect(const CGameEffect&) = delete;
    // Copies the opcode, parameters, timing, duration, source point, both handles, the done
    // and repass marks, target, probabilities, power, resource, dice, save and special fields,
    // three of the match flags and the version, then the record as CopyFromBase does. The
    // saved duration, the resource match flag and the sound stay as they were.
    CGameEffect& operator=(const CGameEffect& other);
    // Destroys the sound, which stops what it plays and releases its resource.
    virtual ~CGameEffect();

    // A new effect of the receiver's own class (the caller owns it) made from the receiver's
    // block and then given its record as CopyFromBase does: the record equal but for the three
    // resources upper-cased and the run-time mark and reserved bytes zero; the source handle
    // kept, the target handle -1, the saved duration the receiver's duration, not done, no
    // match flags, an empty sound. A plain CGameEffect answers null. The receiver is unchanged.
    virtual CGameEffect* Copy();
    // Applies the effect to the creature it is on; 1 when it took hold. An opcode whose class
    // has no behaviour yet changes nothing when applied.
    virtual int ApplyEffect(CGameSprite* creature);
    // One resolution during a rebuild of the creature's statistics, which advances the timing
    // mode: timed (0) and precise (10) effects start their expiry and apply; delayed ones (3, 4,
    // 5) start their delay and wait as 6, 7, 8; a started delay whose tick is reached runs OnAdd
    // and DisplayString and becomes expiring (with the saved duration), permanent or
    // while-equipped, then applies; an expiring effect whose tick is reached is done without
    // applying; every other mode applies. The application's result (a list stops resolving after
    // the first 0), 1 while waiting or once expired, 0 on a creature still NOT_SPRITE.
    virtual int ResolveEffect(CGameSprite* creature);
    // The one-effect form of CGameEffectList::CheckEffects: timed and precise effects start
    // their expiry (0); a started delay or an expiring effect answers 1 once its tick is reached.
    int CheckExpiration();
    // The ticks of a duration in game seconds: at most MAX_DURATION_SECONDS x 15, which fits a
    // signed 32-bit value; a negative duration counts as 0.
    static uint32_t DurationTicks(int32_t seconds);
    static constexpr int32_t MAX_DURATION_SECONDS = 0x8888888;
    // Add-time work once CheckAdd accepted the effect (or a forced add): from a hostile source
    // other than the creature, the battle song when either side is a player's, HITBY and
    // ATTACKEDBY from the source and the forced-dialogue check of a talking creature (nothing at
    // all, OnAddSpecific included, when that source has gone); then the class's own part,
    // OnAddSpecific. And the work when a creature is read with the effect in the old block form.
    virtual void OnAdd(CGameSprite* creature);
    virtual void OnAddSpecific(CGameSprite* creature);
    virtual void OnLoad(CGameSprite* creature);
    // The last test of CheckAdd: 0 when the effect is stopped. Poison (and the poisoned icon)
    // does not pass mirror images (unless save type bit 24) nor stoneskins; magic resistance
    // (RESISTMAGIC against the resistance roll) stops a dispellable effect (flag 0x1) that does
    // not ignore it (flag 0x2), with one resisted line per delivery; a self-cast effect with
    // flag 0x8 meets it in its own order; hit kinds 1 and 2 stop against save bits 0x400 and
    // 0x800; with flag 0x4 an area evader (opcode 322) meets the second set of saves (bits 5-9).
    // Of the saves named by the low five bits the one with the lowest statistic counts (death,
    // wands, polymorph, breath, spell; -4 while invisible); the roll plus the save bonus, the
    // specialist's 2, the school modifier (schools 0..11) and the bonus against the source's
    // kind saves when it reaches that statistic. The first saving effect of a delivery marks its
    // roll (bit 7) and shows the line the effect text level asks for; a dead creature none.
    virtual int CheckSave(CGameSprite* creature, uint8_t& deathRoll, uint8_t& wandsRoll, uint8_t& polymorphRoll,
                          uint8_t& breathRoll, uint8_t& spellRoll, uint8_t& resistRoll);
    // The one roll of every effect that rolls dice: count dice of size sides, each the
    // creature's random source mod size plus adjust, held within 0..size - 1, plus 1. At most
    // MAX_DICE dice are rolled (a record's count can be anything); none for a count or a size
    // below 1. The sum is wide, so that no count or size overflows it.
    static int64_t RollDice(int32_t count, int32_t size, int32_t adjust);
    static constexpr int32_t MAX_DICE = 32767;
    // Whether the class reads the block's words at 28 and 32 as dice (count and sides) rather
    // than as a level range. 0 here; the dice classes override it.
    virtual int UsesDice() const;
    // The line for the player when the effect takes hold: with effect text level bit 3 and the
    // creature in an area, the EFFTEXT text of the opcode (none for -1) under the creature's
    // name, on every machine. And the work on leaving a list.
    virtual void DisplayString(CGameSprite* creature);
    // Plays the sound at the creature on channel 14, here and (by message) on the other
    // machines, stopping what the effect played before; a sound that does not loop plays fire
    // and forget and its cached wave is released at once.
    void PlaySound(const CResRef& sound, CGameSprite* creature);
    virtual void OnRemove(CGameSprite* creature);

    // Whether the effect takes hold on the creature, with the creature's stored rolls (five
    // saving throws 1..20 in the order death, wands, polymorph, breath, spell; the resistance and
    // the probability roll 0..99; bit 7 of a save or resistance roll marks its line as shown).
    // In order: the probability window (inclusive, m_probabilityLower to m_probabilityUpper);
    // unless the effect is self-cast or of secondary type 4, the bounces, the spell trap and the
    // school and secondary-type immunities of the active statistics (the level ones, which read
    // the low byte of the power as level 0..9, unless flag 0x4); the decrementing secondary-type
    // immunity; the spell-level immunity (unless self-cast and not hostile); the spell immunity
    // (whose text is worked out once, SpellImmunityText); a refusal so far queues a copy on the
    // creature's bounce list with what the protection asks. Then CGameSprite::CheckEffect, the
    // effect immunities and, for classes without dice, the level bounds against the highest
    // class level (a lowest level above 65535 becomes 0), refusing silently; last CheckSave. On
    // acceptance an effect of timing 0, 1, 2, 9, 10 or EXPIRE has had OnAdd and DisplayString.
    // 1 accepted, 0 refused; the caller keeps the effect either way. A null creature refuses.
    int CheckAdd(CGameSprite* creature, uint8_t& deathRoll, uint8_t& wandsRoll, uint8_t& polymorphRoll,
                 uint8_t& breathRoll, uint8_t& spellRoll, uint8_t& resistRoll, uint8_t& probabilityRoll);

    // Casts the spell at the creature (nothing for a null creature or a spell without
    // abilities): the last ability, in file order, whose lowest level is at most casterLevel
    // (else the first); each of its effects from this effect's source, aimed at m_targetId (the
    // creature when -1, which it then becomes), with damageAmount (when not 0) as param1 of the
    // damage effects (12); delivered by its target code: 1 by message, 2 and 9 on the ability's
    // projectile, or straight to the creature without one or while a character screen is open
    // (2 then ignores magic resistance, as it does when the projectile's target type takes the
    // creature); 3 the party, 4 the creature's area, 5 the area without the party, 6 the party
    // or the group by where the target stands, 7 the creature's group, 8 the area but the
    // creature; any other none. The caster (the creature when the source is gone) tells the cast,
    // and the projectile flies from projectileSourceId, here and on the other machines. Chains
    // of spells fired by effects stop MAX_FIRE_DEPTH levels down, with a logged line.
    void FireSpell(const CResRef& spell, CGameSprite* creature, uint32_t damageAmount, uint32_t casterLevel,
                   int32_t projectileSourceId);
    static constexpr int MAX_FIRE_DEPTH = 8;

    // Copies a stored record into this effect: every field but the run-time mark at 72 and the
    // reserved bytes at 204, which keep what this effect held; m_resource, m_resource2 and
    // m_resource3 upper-cased, m_sourceRes as it is. No member outside the record changes. A
    // null record changes nothing.
    void CopyFromBase(const CGameEffectBase* record);
    // A new 48-byte block made from the effect (the caller owns it): the low 16 bits of the
    // opcode, the low bytes of target, power and both probabilities, the timing's low 16 bits
    // with 0x100 and 0x200 for flag bits 0 and 1, and the dice (UsesDice) or the level range
    // (maximum at 28, minimum at 32).
    Item_effect_st* GetItemEffect() const;
    // 1 when opcode, both parameters, timing, duration, source point, source handle, target,
    // both probabilities and power are equal, else 0.
    int operator==(const CGameEffect& other) const;
    // 1 when opcode, both parameters and timing are equal, the duration too unless the timing is
    // 1, 2, 7, 8 or 9, and target, power and both probabilities; with compareSource also the
    // source point, source handle, source type and source resource. Else 0.
    int Compare(const CGameEffect& other, int compareSource) const;
    // Whether the creature the selector describes counts as the class in the low byte of
    // m_param1: 1 for every creature when m_param1 is 0. A dual-classed creature whose old
    // class is not usable counts as its new class.
    int EqualClass(CAIObjectType& type) const;

    // Resets a block to an opcode: upper probability 100, every other byte 0.
    static void ClearItemEffect(Item_effect_st* block, uint16_t opcode);
    // Stores a 32-bit field of an item effect block at that byte offset, little-endian.
    static void PutItemEffectWord(Item_effect_st* block, size_t at, uint32_t value);
    // The factory: a new effect of the class of the block's opcode, or null for a null block, an
    // opcode above LAST_OPCODE or one the table has no class for. A word of -1 at 32 (dice size
    // or lowest level) is set to 0 in the block itself first, whatever the opcode. Opcodes 12,
    // 17, 18, 127, 331 and 333 read dice, 218 when its second parameter is not 0. Opcode 331 gets bit
    // 0 of m_special set, 18 its fresh mark. The effect's target handle is targetId and its
    // creation time the world time of the running game (0 without one). The caller owns it.
    static CGameEffect* DecodeEffect(Item_effect_st* block, const CPoint& sourcePoint, int sourceId,
                                     const CPoint& targetPoint, int targetId);
    // A new effect of the class of the record's opcode (its low 16 bits), made by the factory
    // from a block holding only that opcode and then given the record (CopyFromBase): the
    // creation time is the record's, the saved duration 0, both handles -1. Null for a null
    // record or an opcode without a class. The caller owns it.
    static CGameEffect* DecodeEffectFromBase(const CGameEffectBase* record);

    int32_t m_sourceId;    // the object that made the effect; -1 none
    int32_t m_done;        // finished: the list removes it
    int32_t m_forceRepass; // finished after changing base statistics
    int32_t m_savedDuration;
    // As an entry of an immunity list: matches by opcode alone, or opcode and param2, param1 or
    // resource.
    int32_t m_matchOpcodeOnly;
    int32_t m_matchParam2;
    int32_t m_matchParam1;
    int32_t m_matchResource;
    CSound m_sound;     // what the effect plays through
    int32_t m_targetId; // the object it was delivered to; -1 none

  protected:
    // The one copy procedure of every opcode class: a new T made from the receiver's block with
    // usesDice (which only decides how the block's dice words are read, since the record then
    // follows), the receiver's points and source handle and the target handle -1, then given
    // the receiver's record.
    template <class T> T* CopyAs(int usesDice) const {
        const std::unique_ptr<Item_effect_st> block(GetItemEffect());
        T* copy = new T(block.get(), m_sourcePoint, m_sourceId, m_targetPoint, usesDice, -1);
        copy->CopyFromBase(this);
        return copy;
    }

  private:
    void SetRecordDefaults();
    // The text a spell immunity entry shows for this effect: 15728756 and 15728768 name the
    // source (through the "RESOURCE" token) when a name is found, the item's for an item source
    // (identified by flag bit 31), else the spell's, of its first seven letters, or of the item
    // the source holds; without a name 15728756 becomes 15728755 and 15728768 none (-1), as does
    // any other text.
    uint32_t SpellImmunityText(CGameSprite* creature, uint32_t text) const;
};

// The declaration of an opcode class whose only own operations are ApplyEffect and Copy: the
// opcode families declare most of their classes with it.
#define QU_EFFECT_CLASS(NAME, NUMBER)                                                                                  \
    class NAME : public CGameEffect {                                                                                  \
      public:                                                                                                          \
        static constexpr int32_t OPCODE = NUMBER;                                                                      \
        using CGameEffect::CGameEffect;                                                                                \
        CGameEffect* Copy() override;                                                                                  \
        int ApplyEffect(CGameSprite* creature) override;                                                               \
    };

// Set local variable (opcode 187): a whole local variable in the record (name in the 32 bytes of
// the variable name, the words in the flags, the third parameter and the second, the value in
// the first, the floating value in the fourth, the text in the three resource names). The
// creature's local variables travel in saved games as such carriers (special not 0): a carrier
// restores its variable only when the creature lacks one of that name, and stays listed. With
// special 0 the variable is written over and the effect ends. The one effect a dead creature
// still takes.
class CGameEffectSetLocalVariable : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 187;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // The variable of the record; its name is at most the 32 bytes of the record, terminated
    // here whether the record ends it or not.
    CVariable Variable() const;
    // Stores the variable (an empty name stores nothing) and sets it on every machine. 1.
    int ApplyEffect(CGameSprite* creature) override;
};

// Immunity to a spell (opcode 206): while it lasts, the creature's statistics list its resource
// among the spells it is immune to.
class CGameEffectImmunitySpell : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 206;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Adds the resource to the live statistics' spell immunities. 1.
    int ApplyEffect(CGameSprite* creature) override;
};

// Berserk, second stage (opcode 247): while it lasts the creature is berserk and its
// BERSERKSTAGE2 statistic is the second parameter (1 from the first stage), so the first stage
// does not start it again.
class CGameEffectBerserkStage2 : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 247;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Sets the berserk bit and BERSERKSTAGE2 of the live statistics and has the creature look
    // again whether its berserk is active (CGameSprite::CheckBerserkActive). 1.
    int ApplyEffect(CGameSprite* creature) override;
};

// Seven eyes (opcode 335): one protective eye, the spell state of the first parameter with the
// innate ability of the resource; the second parameter names its row of the seven-eyes table,
// and the eye is used up (the effect removed) when the row stops an effect.
class CGameEffectSevenEyes : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 335;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // Sets the spell state on the live statistics; a state another eye set in this pass (or one
    // outside 0..255) ends this eye, so one eye of a kind holds at a time. The first pass gives
    // the creature the innate ability afresh (removed, then added), ready once. 1.
    int ApplyEffect(CGameSprite* creature) override;
    // Takes the innate ability back and lowers the eyes left of every eyes' visual (opcode 336)
    // of the timed list, then of the equipped list, and has the creature's statistics rebuilt.
    void OnRemove(CGameSprite* creature) override;
};

static_assert(sizeof(CGameEffectBase) == 264, "the effect record is 264 bytes");
static_assert(offsetof(CGameEffectBase, m_version) == 0);
static_assert(offsetof(CGameEffectBase, m_opcode) == 8);
static_assert(offsetof(CGameEffectBase, m_target) == 12);
static_assert(offsetof(CGameEffectBase, m_power) == 16);
static_assert(offsetof(CGameEffectBase, m_param1) == 20);
static_assert(offsetof(CGameEffectBase, m_param2) == 24);
static_assert(offsetof(CGameEffectBase, m_timing) == 28);
static_assert(offsetof(CGameEffectBase, m_duration) == 32);
static_assert(offsetof(CGameEffectBase, m_probabilityUpper) == 36);
static_assert(offsetof(CGameEffectBase, m_probabilityLower) == 38);
static_assert(offsetof(CGameEffectBase, m_resource) == 40);
static_assert(offsetof(CGameEffectBase, m_diceCount) == 48);
static_assert(offsetof(CGameEffectBase, m_diceSize) == 52);
static_assert(offsetof(CGameEffectBase, m_saveType) == 56);
static_assert(offsetof(CGameEffectBase, m_saveBonus) == 60);
static_assert(offsetof(CGameEffectBase, m_special) == 64);
static_assert(offsetof(CGameEffectBase, m_school) == 68);
static_assert(offsetof(CGameEffectBase, m_hitKind) == 72);
static_assert(offsetof(CGameEffectBase, m_minLevel) == 76);
static_assert(offsetof(CGameEffectBase, m_maxLevel) == 80);
static_assert(offsetof(CGameEffectBase, m_flags) == 84);
static_assert(offsetof(CGameEffectBase, m_param3) == 88);
static_assert(offsetof(CGameEffectBase, m_param4) == 92);
static_assert(offsetof(CGameEffectBase, m_param5) == 96);
static_assert(offsetof(CGameEffectBase, m_creationTime) == 100);
static_assert(offsetof(CGameEffectBase, m_resource2) == 104);
static_assert(offsetof(CGameEffectBase, m_resource3) == 112);
static_assert(offsetof(CGameEffectBase, m_sourcePoint) == 120);
static_assert(offsetof(CGameEffectBase, m_targetPoint) == 128);
static_assert(offsetof(CGameEffectBase, m_sourceType) == 136);
static_assert(offsetof(CGameEffectBase, m_sourceRes) == 140);
static_assert(offsetof(CGameEffectBase, m_sourceFlags) == 148);
static_assert(offsetof(CGameEffectBase, m_projectile) == 152);
static_assert(offsetof(CGameEffectBase, m_sourceSlot) == 156);
static_assert(offsetof(CGameEffectBase, m_variableName) == 160);
static_assert(offsetof(CGameEffectBase, m_casterLevel) == 192);
static_assert(offsetof(CGameEffectBase, m_firstApplication) == 196);
static_assert(offsetof(CGameEffectBase, m_secondaryType) == 200);
static_assert(offsetof(CGameEffectBase, m_reserved) == 204);
