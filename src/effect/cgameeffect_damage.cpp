// Damage (opcode 12): the amount and its modifiers, the change of hit points by the mode, the
// drains and transfers, everything a hit looks and sounds like, and the death or the sleep it
// ends in; the images and skins that take a hit first, and the damage lines.
#include <algorithm>
#include <array>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_combat.h"
#include "effect/cgameeffect_death.h"
#include "fx/cblood.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"
#include "screens/vanscreenworld.h"
#include "ui/vancursor.h"
#include "video/QuVidPal.h"

namespace {

// Hit points are a 16-bit field. A plain cast would wrap, turning 40000 into -25536 and killing
// the creature; here it stops at 32767.
int16_t Saturated(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

constexpr uint32_t PLAIN_COLOR = 0xBED7D7;
constexpr int32_t SPELL_STATE_NO_WAKE = 36;
constexpr int32_t POISON_SOUND_COUNTDOWN = 100;
constexpr int16_t DAMAGE_INDICATOR = 128;
constexpr int32_t SLEEP_SECONDS_PER_POINT = 15;

using Info = CGameEffectDamage::CTypeInfo;
using CD = CDerivedStats;

// The thirteen types in the order of their bits (crushing, the zero type, apart).
const Info CRUSHING = {CD::OFFSET_RESISTCRUSHING, 9, 3, 0, true, PLAIN_COLOR};
// The position carries meaning: TypeInfo pairs bit i of the type's upper half with entry i, so
// entries cannot be reordered or dropped from the middle.
const std::array<Info, 12> TYPES = {{
    {CD::OFFSET_RESISTACID, 4, 8, CGameSprite::EFFECT_ACID, false, 0x19BBA8},
    {CD::OFFSET_RESISTCOLD, 2, 6, CGameSprite::EFFECT_COLD, false, 0xFFBF00},
    {CD::OFFSET_RESISTELECTRICITY, 3, 5, CGameSprite::EFFECT_SPARKS, false, 0xFFF97D},
    {CD::OFFSET_RESISTFIRE, 1, 0, CGameSprite::EFFECT_FLAMES, false, 0x002A9C},
    {CD::OFFSET_RESISTPIERCING, 8, 1, 0, true, PLAIN_COLOR},
    {CD::OFFSET_RESISTPOISON, 6, 9, 0, false, 0x76E4C7},
    {CD::OFFSET_MAGICDAMAGERESISTANCE, 5, 7, 0, false, 0x00D7FF},
    {CD::OFFSET_RESISTMISSILE, 10, 4, 0, true, PLAIN_COLOR},
    {CD::OFFSET_RESISTSLASHING, 7, 2, 0, true, PLAIN_COLOR},
    {CD::OFFSET_RESISTMAGICFIRE, 1, 10, CGameSprite::EFFECT_FLAMES, false, 0x002A9C},
    {CD::OFFSET_RESISTMAGICCOLD, 2, 11, CGameSprite::EFFECT_COLD, false, 0xFFBF00},
    {CD::OFFSET_RESISTCRUSHING, 9, 12, 0, false, PLAIN_COLOR},
}};

// Decides both the armour letter of the hit sound and whether stone skins stop the hit. The
// nonlethal type is not in it; CheckSave adds that one itself.
bool Physical(uint32_t type) {
    return type == CGameEffectDamage::TYPE_CRUSHING || type == CGameEffectDamage::TYPE_PIERCING ||
           type == CGameEffectDamage::TYPE_MISSILE || type == CGameEffectDamage::TYPE_SLASHING;
}

// The creature the handle names, or null for another kind of object or none.
CGameSprite* CreatureOf(CGameObject* object) {
    // The type test must come before the cast, because a handle may name an object that is not a
    // creature.
    if (object == nullptr || object->GetObjectType() != CGameObject::TYPE_SPRITE) return nullptr;
    return static_cast<CGameSprite*>(object);
}

// A handle of -1 and a failed lookup both give null, so callers have one case to test. Each method
// looks its handles up again instead of keeping pointers.
CGameObject* Find(int32_t id) {
    CGameObject* object = nullptr;
    if (id == -1 || CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

// A cut scene holds the state: the party's end counts down, or the world screen overrides the
// state with no time left.
bool StateOverridden() {
    const CVanGame* game = Game();
    if (game != nullptr && game->m_nPartyTerminationCountdown > 0) return true;
    const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    return world != nullptr && world->m_bStateOverrideFlag != 0 && world->m_nStateOverrideTime <= 0;
}

// The difficulty's damage percentage: the session's own while one is established, else the
// effective one of the options.
int32_t DifficultyPercent(const CVanGame& game) {
    return InMultiplayerSession() ? game.m_options.m_nMPDifficultyMultiplier : game.m_options.m_nDifficultyMultiplier;
}

// Multiplies in 64 bits before dividing, and rounds toward zero: 15 percent of 7 is 1. A negative
// percentage gives a negative share, which AddClamped then subtracts.
int32_t Percent(int32_t value, int32_t percent) {
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(value) * percent / 100, INT32_MIN, INT32_MAX));
}

// The 64-bit parameters let a caller pass a negated int32_t, even INT32_MIN, without overflow.
int32_t AddClamped(int64_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

// Sets parameter 1 of every effect of the opcode on both lists of the creature.
void SetCount(CGameSprite& creature, int32_t opcode, int32_t value) {
    for (CGameEffectList* list : {&creature.m_equippedEffects, &creature.m_timedEffects})
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            // GetNext moves pos on and returns the entry it stood at. Only the parameter changes
            // and no entry leaves the list, so the walk stays valid.
            CGameEffect* effect = list->GetNext(pos);
            if (effect->m_opcode == opcode) effect->m_param1 = value;
        }
}

// The name of a creature as text, and its string reference for lines that name it.
CString NameOf(const CGameSprite& creature) { return creature.GetName(0); }

CString Number(int64_t value) {
    CString text;
    text.Format("%d", static_cast<int>(value));
    return text;
}

// Plays the sound of a fetched line (or a hit sound) at the victim, here and on the others.
void PlayAt(CGameSprite& victim, const CResRef& name) {
    if (!name.IsValid()) return;
    CGameAIBase::Post(new CMessagePlaySoundRef(name, CGameEffectDamage::SOUND_CHANNEL, 1, victim.m_id, victim.m_id));
    // The message has already gone out at this point; only the local playback needs an area, as
    // the sound is tied to it.
    if (victim.m_pArea == nullptr) return;
    CSound sound;
    sound.SetResRef(name, 1, 1);
    sound.SetChannel(CGameEffectDamage::SOUND_CHANNEL, reinterpret_cast<uintptr_t>(victim.m_pArea));
    sound.SetFireForget(1);
    sound.Play(victim.m_pos.x, victim.m_pos.y, victim.m_posZ, 0);
}

// CUtil::UtilRandInt drawn from the creature's random source: mod range plus offset, held
// within 0..range - 1.
int64_t RandInt(int32_t range, int32_t offset) {
    // Also keeps the modulo below from dividing by zero. With range 4 and offset 1 the remainders
    // 0 to 3 become 1 to 4 and are held to 3, so a result of 0 can no longer occur.
    if (range < 1) return 0;
    return std::clamp<int64_t>(static_cast<int64_t>(CGameSprite::Random()) % range + offset, 0, range - 1);
}

// Stores the low byte first: 0x1234 is written as 0x34, 0x12. The caller must leave room for two
// bytes at the position.
void PutBlock16(Item_effect_st* block, size_t at, uint16_t value) {
    block->m_bytes[at] = static_cast<uint8_t>(value);
    block->m_bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

// Finds the entry for a type held in the upper 16 bits. For 0x00040000 the shifted value is 4, bit
// 2, which gives TYPES[2], electricity. Null comes back for several bits at once and for a single
// bit past the table's twelve, so callers must test the result.
const CGameEffectDamage::CTypeInfo* CGameEffectDamage::TypeInfo(uint32_t type) {
    if (type == TYPE_CRUSHING) return &CRUSHING;
    const uint32_t bits = type >> 16;
    // A power of two has no bit in common with itself minus one: 4 & 3 is 0, while 3 & 2 is 2 and
    // marks a combined type.
    if (bits == 0 || (bits & (bits - 1)) != 0) return nullptr;
    for (size_t i = 0; i < TYPES.size(); ++i)
        if (bits == (1u << i)) return &TYPES[i];
    return nullptr;
}

// Picks the death from how far below zero the hit went, so it expects the hit points after the
// damage. The comparisons are strict: slashing at -8 is a normal death, at -9 a chunked one. With
// plain false the special deaths fall back to the normal one, except the frozen death, which does
// not ask.
int32_t CGameEffectDamage::DeathKind(uint32_t type, int32_t hitPoints, bool plain) {
    switch (type) {
    case TYPE_CRUSHING:
    case TYPE_PIERCING:
    case TYPE_SLASHING:
        return hitPoints < -8 && plain ? CGameEffectDeath::KIND_CHUNKED : CGameEffectDeath::KIND_NORMAL;
    case TYPE_ACID:
        return hitPoints < -5 && plain ? CGameEffectDeath::KIND_ACID : CGameEffectDeath::KIND_NORMAL;
    case TYPE_COLD:
    case TYPE_MAGICCOLD:
        return hitPoints < -5 ? CGameEffectDeath::KIND_FROZEN : CGameEffectDeath::KIND_NORMAL;
    case TYPE_ELECTRICITY:
        return hitPoints < -5 && plain ? CGameEffectDeath::KIND_ELECTRIFIED : CGameEffectDeath::KIND_NORMAL;
    case TYPE_FIRE:
    case TYPE_MAGICFIRE:
        return hitPoints < -5 && plain ? CGameEffectDeath::KIND_BURNING : CGameEffectDeath::KIND_NORMAL;
    case TYPE_POISON:
    case TYPE_MAGIC:
    case TYPE_MISSILE:
        return CGameEffectDeath::KIND_NORMAL;
    // Not a death at all; ApplyEffect turns a nonlethal hit into sleep before it gets to asking
    // for a kind.
    case TYPE_NONLETHAL:
        return -1;
    // Reached by type values without a case of their own, such as two type bits set together.
    default:
        return CGameEffectDeath::KIND_ACID;
    }
}

CString CGameEffectDamage::HitSoundName(uint32_t type, const CString& armourCode) {
    const CTypeInfo* info = TypeInfo(type);
    const CVanGame* game = Game();
    if (info == nullptr || game == nullptr) return CString();
    CString name = game->m_ruleTables.m_damageTypeSounds[info->row].GetResRefStr();
    // Tested before the armour letter is added; afterwards an empty entry would have become "A"
    // and passed for a sound name.
    if (name.IsEmpty() || name == "*") return CString();
    // Physical hits have a sound per armour: "2A" adds B, "3A" adds C, "4A" adds D. Anything else,
    // including the empty code of a creature without armour, adds A.
    if (Physical(type)) {
        if (armourCode == "3A")
            name += "C";
        else if (armourCode == "4A")
            name += "D";
        else if (armourCode == "2A")
            name += "B";
        else
            name += "A";
    }
    return name;
}

CGameEffect* CGameEffectDamage::Copy() { return CopyAs<CGameEffectDamage>(1); }

void CGameEffectDamage::DecodeHitSound(unsigned int type, CGameSprite* victim) {
    if (victim == nullptr) return;
    const CItem* armour = victim->m_equipment.m_items[CGameSpriteEquipment::SLOT_ARMOR];
    // The armour's two paper-doll characters ("2A" .. "4A").
    const CString code = armour != nullptr ? armour->GetAnimationCode() : CString();
    const CString name = HitSoundName(type, code);
    if (!name.IsEmpty()) PlayAt(*victim, CResRef(name));
}

// Runs one hit from start to end: find who loses hit points, shatter statues, roll and modify the
// amount, change the hit points by the mode, feed drains, show the hit, then wake, put to sleep or
// kill. The order matters, since later steps read what earlier ones left in m_param1 and in the
// base hit points. It returns 0 when a required source creature or bare fist is missing, otherwise
// 1.
int CGameEffectDamage::ApplyEffect(CGameSprite* target) {
    // Leaves m_done untouched, so a hit on a creature still loading or outside an area is not
    // marked as spent here.
    if (target == nullptr || target->IsBeingLoaded() || target->m_pArea == nullptr) return 1;

    CGameObject* sourceObject = Find(m_sourceId);
    CGameSprite* source = CreatureOf(sourceObject);
    // Drains and transfers need two creatures. The usual victim is the target; for a pure transfer
    // of either sort the roles swap, and the source loses the hit points while the target gains.
    const int32_t kinds =
        m_special & (SPECIAL_DRAIN | SPECIAL_TRANSFER | SPECIAL_DRAIN_MAXIMUM | SPECIAL_TRANSFER_MAXIMUM);
    CGameSprite* victim = target;
    CGameSprite* other = nullptr;
    if (source == nullptr) {
        if (kinds != 0 || (m_special & SPECIAL_FIST_ONLY) != 0) return 0;
    } else if (kinds == SPECIAL_TRANSFER || kinds == SPECIAL_TRANSFER_MAXIMUM) {
        victim = source;
        other = target;
    } else {
        other = source;
    }
    if ((m_special & SPECIAL_FIST_ONLY) != 0 &&
        (other == nullptr || other->m_equipment.m_selectedWeapon != CGameSpriteEquipment::SLOT_FIST))
        return 0;

    // Kept from before any change. The drain, the strength of the visual effects and the badly
    // wounded cry are all worked out against it.
    const int16_t oldHitPoints = victim->m_baseStats.m_hitPoints;
    victim->m_bColorRefresh = 1;
    m_done = 1;

    // m_done is already set, so a hit from the exempt source is used up without doing harm.
    if (StateOverridden() && m_sourceRes == CResRef(CUTSCENE_EXEMPT_SOURCE)) return 1;

    int16_t direction = 0;
    // Without a source handle the direction comes from the stored point. If the handle is set but
    // its object is gone, the direction stays 0.
    if (m_sourceId == -1)
        direction = victim->GetDirection(m_sourcePoint);
    else if (sourceObject != nullptr)
        direction = victim->GetDirection(sourceObject->m_pos);

    const CDerivedStats& previous = victim->GetActiveStats();
    // Read before the hit is worked out and used near the end to lift the hit points back up.
    const int32_t minimumHitPoints = previous.GetAtOffset(CDerivedStats::OFFSET_MINHITPOINTS);

    // A statue shatters at any touch, before its hit points are looked at.
    const uint32_t state = victim->m_baseStats.m_generalState;
    const bool plain = (victim->m_baseStats.m_flags & FLAG_NO_SPECIAL_DEATH) == 0;
    int32_t shatter = -1;
    // Petrified is looked at first and shuts out the frozen test. A petrified creature exempt from
    // special deaths leaves shatter at -1 and takes the hit like any other.
    if ((state & CGameSprite::STATE_PETRIFIED) != 0) {
        if (plain) shatter = CGameEffectDeath::KIND_STONE_SHATTER;
    } else if ((state & CGameSprite::STATE_FROZEN) != 0 && plain) {
        shatter = CGameEffectDeath::KIND_FROZEN_SHATTER;
    }
    if (shatter != -1) {
        victim->AddEffect(CGameEffectDeath::Make(shatter, m_sourceId, m_targetId, m_sourcePoint, CPoint(-1, -1)),
                          CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
        return 1;
    }
    // A creature already dead, or at -10 and below, takes nothing more, so no second death effect
    // is added to it. At -9 the hit still counts.
    if (victim->m_baseStats.m_hitPoints < -9 || (state & CGameSprite::STATE_DEAD) != 0) return 1;

    // The victim's luck goes into the roll negated, whereas CheckSave adds it unchanged when it
    // draws for a mirror image.
    const int32_t luck = previous.GetAtOffset(CDerivedStats::OFFSET_LUCK);
    m_param1 = AddClamped(m_param1, RollDice(m_diceCount, m_diceSize, -luck));
    // The amount before bonuses and resistance. The damage line later shows the difference between
    // this and the modified amount as resisted.
    const int32_t rolled = m_param1;
    // Gates the damage line as well as the cry of pain. The hit sound further down plays
    // regardless.
    const bool feedback = rolled != 0 && (m_special & SPECIAL_NO_SOUND) == 0;
    const int16_t sequence = victim->m_nSequence;

    // The second parameter packs two values: 0x00040001 is type 0x00040000 with mode 1.
    const uint32_t type = static_cast<uint32_t>(m_param2) & 0xFFFF0000u;
    const int32_t mode = m_param2 & 0xFFFF;
    const CTypeInfo* info = TypeInfo(type);
    bool hurt = true;
    int32_t amount = m_param1;
    // Bonuses, resistance and difficulty apply in this mode alone; in the other modes parameter 1
    // goes to the hit points as it was rolled.
    if (mode == MODE_NORMAL) {
        if (source != nullptr) {
            const int16_t* bonuses = source->m_derivedStats.m_statBlock.m_damageModPercent;
            // The general bonus comes first and the type's bonus works on the raised amount: 10
            // with 50 and 20 percent becomes 15, then 18, not 17.
            amount = AddClamped(amount, Percent(amount, bonuses[0]));
            if (info != nullptr) amount = AddClamped(amount, Percent(amount, bonuses[info->bonus]));
            m_param1 = amount;
        }
        const int32_t resistance = info != nullptr ? previous.GetAtOffset(info->resistance) : 0;
        // A resistance of 25 turns 20 into 15. One of 125 takes off 25 and leaves -5, and a
        // negative amount adds hit points when it is subtracted below.
        if (resistance != 0) amount = AddClamped(amount, -static_cast<int64_t>(Percent(amount, resistance)));
        const CVanGame* game = Game();
        if (game != nullptr && victim->IsPartyMember() && (m_saveType & SAVE_NO_DIFFICULTY) == 0 &&
            game->m_options.m_bSuppressExtraDifficultyDamage == 0) {
            // The percentage is added on top of the amount: 50 makes 10 into 15, and a negative
            // one makes the hit lighter.
            amount = AddClamped(amount, Percent(amount, DifficultyPercent(*game)));
            const int32_t most = previous.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS);
            // Shields weak party members: with a maximum of 8, a hit of 12 is cut to 7, so one at
            // full hit points lives through it.
            if (amount > most && most <= 13) amount = most - 1;
        }
        m_param1 = amount;
        // Full resistance only spares the victim the disturbance. The rest of the method still
        // runs.
        if (info != nullptr && resistance >= 100) hurt = false;
    }
    if (hurt) {
        victim->m_bDisturbed = 1;
        victim->m_nDialogWait = 0;
    }

    const CDerivedStats& current = victim->GetActiveStats();
    if (current.GetAtOffset(CDerivedStats::OFFSET_PUPPETTYPE) == 2) {
        const int32_t puppetId = current.GetAtOffset(CDerivedStats::OFFSET_PUPPETID);
        // The stored handle may no longer lead to a creature, hence the null test. The puppet is
        // only flagged for removal, and the victim's statistics are flagged for a rebuild.
        if (CGameSprite* puppet = puppetId != -1 ? CreatureOf(Find(puppetId)) : nullptr) {
            puppet->m_bRemoveSelf = 1;
            victim->m_bForceRebuild = 1;
        }
    }

    // Poison is limited by a countdown instead of the feedback flag, so repeated ticks do not cry
    // out each time, and SPECIAL_NO_SOUND does not silence it.
    if (type == TYPE_POISON) {
        if (victim->m_nPoisonSoundCountdown <= 0) {
            victim->m_nPoisonSoundCountdown = POISON_SOUND_COUNTDOWN;
            CGameAIBase::Post(new CMessagePlaySound(1, 1, CGameSprite::SOUND_DAMAGE, victim->m_id, victim->m_id));
        }
    } else if (feedback) {
        CGameAIBase::Post(new CMessagePlaySound(1, 1, CGameSprite::SOUND_DAMAGE, victim->m_id, victim->m_id));
    }

    // A reference into the base statistics: each assignment to it below changes the creature at
    // once.
    int16_t& hitPoints = victim->m_baseStats.m_hitPoints;
    const int32_t most = previous.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS);
    switch (mode) {
    case MODE_NORMAL: {
        // Taken ahead of halving and the two limits, so the resisted figure in the damage line
        // covers bonuses, resistance and difficulty only.
        const int32_t before = amount;
        // CheckSave sets this flag after a made save. The division rounds toward zero: 7 becomes 3
        // and 1 becomes 0.
        if ((m_special & SPECIAL_HALVE) != 0) amount /= 2;
        if ((m_special & SPECIAL_NOT_BELOW_MINIMUM) != 0) {
            // With 5 hit points and a minimum of 1 there is room for 4, so a hit of 10 takes 4. If
            // nothing is left of it, the disturbance set earlier is taken back.
            const int32_t room = hitPoints - victim->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MINHITPOINTS);
            amount = std::min(amount, room);
            if (amount == 0) victim->m_bDisturbed = 0;
        }
        // Without a source creature there is nothing to limit by.
        if ((m_special & SPECIAL_LIMIT_TO_SOURCE) != 0 && other != nullptr) {
            // The victim loses no more than the other creature lacks: at 27 of 30 hit points that
            // is 3.
            const int32_t room =
                other->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS) - other->m_baseStats.m_hitPoints;
            amount = std::min(amount, room);
            if (amount == 0) victim->m_bDisturbed = 0;
        }
        if (feedback)
            DisplayDamageAmount(victim, static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(rolled) - before,
                                                                             INT32_MIN, INT32_MAX)));
        // Fires with the amount after all limits, and not for a hit that was reduced to nothing or
        // that heals.
        if (amount > 0)
            CGameAIBase::Post(new CMessageSetTrigger(CAITrigger(TRIGGER_DAMAGED, amount), victim->m_id, victim->m_id));
        hitPoints = Saturated(static_cast<int64_t>(hitPoints) - amount);
        break;
    }
    case MODE_SET:
        // Sets the hit points outright, up or down, but not above the maximum.
        hitPoints = Saturated(std::min(m_param1, most));
        break;
    // Here parameter 1 is the share that remains: 40 hit points with 25 leave 10. The next mode
    // instead takes its share away, measured on the maximum: 25 with a maximum of 60 costs 15.
    case MODE_PERCENT:
        hitPoints = Saturated(static_cast<int64_t>(hitPoints) * m_param1 / 100);
        break;
    case MODE_PERCENT_OF_MAXIMUM:
        hitPoints = Saturated(static_cast<int64_t>(hitPoints) - static_cast<int64_t>(most) * m_param1 / 100);
        break;
    default:
        break;
    }

    // Gets the change as it really happened, after limits and saturation. It has to run before the
    // minimum and the death handling below rewrite the hit points.
    Drain(victim, other, static_cast<int32_t>(oldHitPoints) - hitPoints);

    victim->m_bDamageIndicator = 1;
    victim->m_nPortraitHurtLevel = CGameSprite::PORTRAIT_HURT_LEVEL;
    victim->m_nDamageIndicatorTop = DAMAGE_INDICATOR;
    victim->m_nDamageIndicatorBottom = DAMAGE_INDICATOR;
    // A party member's tooltip shown under the pointer tells its hit points: it follows the hit.
    const CVanCursor* cursor = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr;
    if (cursor != nullptr && cursor->m_nCurrentCursor == CVanCursor::CURSOR_TOOLTIP && victim->m_pArea != nullptr &&
        victim->m_pArea->m_iPicked == victim->m_id && victim->IsPartyMember())
        victim->SetCharacterToolTip();

    DecodeHitSound(type, victim);
    const int32_t dealt = static_cast<int32_t>(oldHitPoints) - hitPoints;
    // A type with a sprite effect shows that and does not bleed. Types with neither, such as
    // poison, show nothing here.
    if (info != nullptr && info->spriteEffect != 0) {
        victim->StartSpriteEffect(info->spriteEffect, CGameSprite::INTENSITY_LOW, static_cast<uint8_t>(dealt * 3));
    } else if (info != nullptr && info->blood) {
        victim->AddBlood(0, direction, dealt <= 5 ? CBlood::GUSH_LOW : CBlood::GUSH_MEDIUM);
    }
    // Judged by the sequence noted before the damage: a creature already reacting, dying,
    // twitching or asleep is not started over.
    if (sequence != CGameSprite::SEQ_DAMAGE && sequence != CGameSprite::SEQ_DIE &&
        sequence != CGameSprite::SEQ_TWITCH && sequence != CGameSprite::SEQ_SLEEP)
        victim->SetSequence(CGameSprite::SEQ_DAMAGE);
    // Comes after the drain and the visuals, which see the full hit, and before the death test, so
    // a creature with a positive minimum is neither killed nor put to sleep by this hit.
    if (minimumHitPoints > 0 && hitPoints <= 0) hitPoints = Saturated(minimumHitPoints);

    // Waking precedes the sleep that a nonlethal hit may add below. In the reverse order the
    // awaken effect, which strips sleep, would follow it.
    if (victim->m_derivedStats.GetSpellState(SPELL_STATE_NO_WAKE) == 0 && (m_special & SPECIAL_NO_WAKE) == 0) {
        Item_effect_st block;
        ClearItemEffect(&block, OPCODE_AWAKEN);
        CGameEffect* awaken = DecodeEffect(&block, m_sourcePoint, m_sourceId, CPoint(-1, -1), m_targetId);
        if (awaken != nullptr) {
            awaken->m_firstApplication = 1;
            victim->AddEffect(awaken, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
        }
    }

    if (hitPoints <= 0) {
        if (type == TYPE_NONLETHAL) {
            Item_effect_st block;
            ClearItemEffect(&block, OPCODE_SLEEP);
            CGameEffect* sleep = DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
            if (sleep != nullptr) {
                // Read while the hit points are still at or below zero: 0 gives 15 seconds, -3
                // gives (1 + 3) * 15 = 60. Only afterwards are they raised to 1, so the creature
                // sleeps instead of dying.
                sleep->m_duration =
                    static_cast<int32_t>((1 - static_cast<int32_t>(hitPoints)) * SLEEP_SECONDS_PER_POINT);
                sleep->m_savedDuration = sleep->m_duration;
                sleep->m_sourcePoint = victim->m_pos;
                sleep->m_sourceId = victim->m_id;
                sleep->m_targetId = -1;
                sleep->m_targetPoint = m_targetPoint;
            }
            hitPoints = 1;
            victim->AddEffect(sleep, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
        } else {
            // Raising a party member from -1 to -19 up to 0 has DeathKind see 0, so a slashing hit
            // that leaves -12 ends in a normal death. From -20 on the special deaths apply to the
            // party as well.
            if (victim->IsPartyMember() && hitPoints >= -19) hitPoints = 0;
            const int32_t kind = DeathKind(type, hitPoints, plain);
            CGameEffect* death = CGameEffectDeath::Make(kind, m_sourceId, m_targetId, m_sourcePoint, CPoint(-1, -1));
            if (m_sourceId != -1 && sourceObject != nullptr &&
                (sourceObject->GetObjectType() & CGameObject::TYPE_AIBASE) != 0)
                static_cast<CGameAIBase*>(sourceObject)->AutoPause(0x20);
            victim->AddEffect(death, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
        }
    }

    // Also reached after a nonlethal hit, which has just set the hit points to 1.
    if (hitPoints > 0) {
        // At least 1, so the percentages below do not divide by zero.
        const int32_t base = std::max(1, most);
        const int32_t oldPercent = oldHitPoints * 100 / base;
        const int32_t newPercent = hitPoints * 100 / base;
        if (newPercent > 0 && newPercent < BADLYWOUNDED) {
            // Crossing the threshold from above always cries out. A creature already below it does
            // so about one time in ten: the masked draw times 5 over 16384 gives 0 to 9, and only
            // 0 counts.
            const bool sound =
                oldPercent > BADLYWOUNDED || (static_cast<int64_t>(CGameSprite::Random() & 0x7FFF) * 5 / 16384) == 0;
            if (sound) {
                CGameAIBase::Post(new CMessagePlaySound(1, 0, CGameSprite::SOUND_HURT, victim->m_id, victim->m_id));
                victim->AutoPause(8);
            }
        }
    }
    return 1;
}

// Passes the lost hit points on. The other creature is healed first, up to what it lacks, and the
// rest becomes a timed bonus to its maximum: with 10 lost and 6 missing, 6 are healed and 4 go
// into the bonus. Nothing happens without a second creature or a drain or transfer flag.
void CGameEffectDamage::Drain(CGameSprite* victim, CGameSprite* other, int32_t lost) {
    if (lost == 0 || other == nullptr) return;
    int32_t receiver = -1;
    int32_t giver = -1;
    if ((m_special & (SPECIAL_DRAIN | SPECIAL_DRAIN_MAXIMUM)) != 0) {
        // For a drain the source gains and the target gives; the transfer branch has it the other
        // way round, matching the roles ApplyEffect chose.
        receiver = m_sourceId;
        giver = m_targetId;
    } else if ((m_special & (SPECIAL_TRANSFER | SPECIAL_TRANSFER_MAXIMUM)) != 0) {
        receiver = m_targetId;
        giver = m_sourceId;
    } else {
        return;
    }
    const int32_t missing =
        other->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS) - other->m_baseStats.m_hitPoints;
    if (missing > 0) {
        const int32_t healed = std::min(missing, lost);
        Item_effect_st block;
        ClearItemEffect(&block, OPCODE_HEAL);
        PutBlock16(&block, ITEM_EFFECT_TIMING, EFFECTTYPE_PERMANENT);
        PutItemEffectWord(&block, ITEM_EFFECT_PARAM1, static_cast<uint32_t>(healed));
        CGameEffect* heal = DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), receiver);
        CGameAIBase::Post(new CMessageAddEffect(heal, CMessage::SEND, 0, giver, receiver));
        // What healing used up is not granted again as a bonus.
        lost -= healed;
        if (lost == 0) return;
    }
    Item_effect_st block;
    ClearItemEffect(&block, OPCODE_MAXHITPOINTS);
    uint32_t timing = EFFECTTYPE_TIME;
    // The bonus inherits from the hit whether it can be dispelled and whether it ignores magic
    // resistance.
    if ((m_flags & 0x1) != 0) timing |= ITEM_EFFECTTYPE_DISPELLABLE;
    if ((m_flags & 0x2) != 0) timing |= ITEM_EFFECTTYPE_IGNOREMAGICRESISTANCE;
    PutBlock16(&block, ITEM_EFFECT_TIMING, static_cast<uint16_t>(timing));
    PutItemEffectWord(&block, ITEM_EFFECT_DURATION, static_cast<uint32_t>(BonusSeconds()));
    CGameEffect* bonus = DecodeEffect(&block, m_sourcePoint, receiver, m_sourcePoint, receiver);
    if (bonus == nullptr) return;
    bonus->m_sourcePoint = m_sourcePoint;
    bonus->m_targetPoint = m_sourcePoint;
    bonus->m_targetId = victim->m_id;
    bonus->m_sourceId = other->m_id;
    bonus->m_param1 = lost;
    // The maximum variants part from the plain drain and transfer only in this parameter.
    bonus->m_param2 = (m_special & (SPECIAL_DRAIN_MAXIMUM | SPECIAL_TRANSFER_MAXIMUM)) != 0 ? 6 : 0;
    // The bonus keeps the resource, school, level and power of the hit, so it can still be told
    // where it came from.
    bonus->m_sourceRes = m_sourceRes;
    bonus->m_school = m_school;
    bonus->m_secondaryType = m_secondaryType;
    bonus->m_projectile = m_projectile;
    bonus->m_casterLevel = m_casterLevel;
    bonus->m_power = m_power;
    CGameAIBase::Post(new CMessageAddEffect(bonus, CMessage::SEND, 0, receiver, receiver));
}

// Gives the length of the drain's bonus in seconds. With 15 ticks to the second, an expiry at tick
// 3000 and the clock at 2700 leave 20; an expiry already past gives 0.
int32_t CGameEffectDamage::BonusSeconds() const {
    // A timed hit holds its expiry tick by now; the bonus lasts what is left of it.
    if (m_timing != EFFECTTYPE_EXPIRE) return m_duration;
    const CVanGame* game = Game();
    const int64_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    return static_cast<int32_t>(
        std::max<int64_t>(0, (static_cast<int64_t>(static_cast<uint32_t>(m_duration)) - now) / 15));
}

// Tells the creature's scripts who struck it. It needs the source object, though not a creature,
// and does not look at the amount. The hit trigger carries the type shifted down, so 0x00040000
// arrives as 4; the attack trigger carries 0.
void CGameEffectDamage::OnAddSpecific(CGameSprite* creature) {
    if (creature == nullptr) return;
    CGameObject* source = Find(m_sourceId);
    if (source == nullptr) return;
    const CAIObjectType type = *source->GetAIType();
    const int32_t damageType = static_cast<int32_t>(static_cast<uint32_t>(m_param2) >> 16);
    CGameAIBase::Post(new CMessageSetTrigger(CAITrigger(TRIGGER_HITBY, type, damageType), m_sourceId, creature->m_id));
    CGameAIBase::Post(new CMessageSetTrigger(CAITrigger(TRIGGER_ATTACKEDBY, type, 0), m_sourceId, creature->m_id));
}

// Returns 0 when the hit is stopped and non-zero when it goes through. Mirror images come first,
// then stone skins, then the ordinary save, and one hit uses up at most one image or skin. Poison
// passes images and skins by.
int CGameEffectDamage::CheckSave(CGameSprite* creature, uint8_t& deathRoll, uint8_t& wandsRoll, uint8_t& polymorphRoll,
                                 uint8_t& breathRoll, uint8_t& spellRoll, uint8_t& resistRoll) {
    if (creature == nullptr) return 0;
    const uint32_t type = static_cast<uint32_t>(m_param2) & 0xFFFF0000u;
    const CDerivedStats& previous = creature->GetActiveStats();
    if (type != TYPE_POISON) {
        // With three images and luck 0 the draw is 0 to 3 and only 0 reaches the creature, one
        // chance in four. Positive luck shifts the draw away from 0, so an image takes the hit.
        const int32_t images = creature->m_nMirrorImages;
        if (images > 0 && (m_saveType & SAVE_IGNORE_IMAGES) == 0 &&
            RandInt(images + 1, previous.GetAtOffset(CDerivedStats::OFFSET_LUCK)) != 0) {
            CGameAIBase::Post(new CMessageVisualEffect(
                CMessageVisualEffect::MIRROR_IMAGES, static_cast<uint8_t>(images - 1), creature->m_id, creature->m_id));
            // The count is held in the creature and in its mirror image effects; both are lowered
            // together, and the message carries the same number to the display.
            creature->m_nMirrorImages = images - 1;
            SetCount(*creature, OPCODE_MIRROR_IMAGE, images - 1);
            creature->m_bForceRebuild = 1;
            return 0;
        }
        // Stone skins stop weapon-like hits only; fire, cold, magic and the like go on to the
        // save.
        if (Physical(type) || type == TYPE_NONLETHAL) {
            const int32_t skins = creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_STONESKINS);
            if (skins > 0) {
                SetCount(*creature, OPCODE_STONESKIN, skins - 1);
                creature->m_bForceRebuild = 1;
                return 0;
            }
            // Tried only when no ordinary skin is left, so the two kinds are not spent on the same
            // hit.
            if (previous.GetAtOffset(CDerivedStats::OFFSET_STONESKINSGOLEM) > 0) {
                SetCount(*creature, OPCODE_STONESKIN_GOLEM,
                         creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_STONESKINSGOLEM) - 1);
                creature->m_bForceRebuild = 1;
                return 0;
            }
        }
    }
    // The base save marks a magic-resistance stop in bit 7 of the roll it is given; the stored
    // roll itself stays as it was drawn.
    uint8_t resist = resistRoll & 0x7F;
    const int result =
        CGameEffect::CheckSave(creature, deathRoll, wandsRoll, polymorphRoll, breathRoll, spellRoll, resist);
    const bool resisted = (resist & 0x80) != 0;
    if (result != 0) return result;
    // Must precede the half-damage case, otherwise a hit stopped by magic resistance would still
    // do half.
    if (resisted) return 0;
    if ((m_special & SPECIAL_HALF_ON_SAVE) != 0) {
        // The flag stays on the effect until ApplyEffect halves the amount in the normal mode.
        m_special |= SPECIAL_HALVE;
        return 1;
    }
    return 0;
}

// Writes the damage line, or the no-harm line when nothing got through. It reads m_param1, so
// ApplyEffect must have stored the modified amount there first. A positive resisted means damage
// was held off, a negative one that the victim took more than was rolled.
void CGameEffectDamage::DisplayDamageAmount(CGameSprite* victim, int resisted) {
    CVanGame* game = Game();
    if (victim == nullptr || game == nullptr || g_pKorvanQuorin == nullptr) return;
    CTlkTable& strings = g_pKorvanQuorin->m_cTlkTable;
    const int32_t amount = m_param1;
    const CString victimName = NameOf(*victim);
    CString speaker = victimName;
    uint32_t message = 0xFFFFFFFF;
    bool whole = false;
    CGameSprite* source = CreatureOf(Find(m_sourceId));
    if ((game->m_options.m_nEffectTextLevel & EFFECT_TEXT_DETAILED) != 0 && amount > 0) {
        const int32_t strref = game->m_ruleTables.GetEffectText(m_opcode);
        if (strref == -1) return;
        message = static_cast<uint32_t>(strref);
        // Damage from oneself, or from a source that is no creature or has no name, keeps the
        // plain effect text and gets the amount in brackets at the end.
        if (m_sourceId != -1 && m_sourceId != victim->m_id && source != nullptr) {
            const CString sourceName = NameOf(*source);
            strings.m_tokens.SetAt("DAMAGER", sourceName);
            if (!sourceName.IsEmpty()) {
                // The whole line names the attacker; the log shows it after the victim's name, in
                // the victim's colour, as every other line of the damage taken.
                message = resisted > 0 ? STRREF_RESISTED : resisted == 0 ? STRREF_NOT_RESISTED : STRREF_VULNERABLE;
                strings.m_tokens.SetAt("DAMAGEE", victimName);
                strings.m_tokens.SetAt("AMOUNT", Number(amount));
                strings.m_tokens.SetAt("RESISTED", Number(std::abs(static_cast<int64_t>(resisted))));
                // Adding the two restores the roll: 15 taken and 5 resisted give 20. With -5 the
                // line shows 5 and an original of 10.
                strings.m_tokens.SetAt("ORIGDMG", Number(static_cast<int64_t>(amount) + resisted));
                whole = true;
            }
        }
    } else {
        // Damage without the detailed setting gets no line from here. A zero or negative amount
        // goes on to the no-harm line, whatever the setting.
        if (amount > 0) return;
        if (source == nullptr || source == victim || NameOf(*source).IsEmpty()) return;
        message = STRREF_NO_HARM;
        strings.m_tokens.SetAt("DAMAGEE", victimName);
        // The attacker speaks this line, unlike the damage lines, which run under the victim's
        // name.
        speaker = NameOf(*source);
        whole = true;
    }
    const uint32_t type = static_cast<uint32_t>(m_param2) & 0xFFFF0000u;
    const CTypeInfo* info = TypeInfo(type);
    // A type without an entry borrows the name in row 0, and further down the plain colour.
    const int row = info != nullptr ? info->row : 0;
    STR_RES typeName;
    strings.Fetch(static_cast<uint32_t>(game->m_ruleTables.m_damageTypeStrrefs[row]), typeName, 0);
    strings.m_tokens.SetAt("TYPE", typeName.szText);
    STR_RES line;
    strings.Fetch(message, line, 0);
    // Played before the text is tested, so a line that has only a sound is still heard.
    if (line.cSound.GetResRef().IsValid()) PlayAt(*victim, line.cSound.GetResRef());
    if (line.szText.IsEmpty()) return;
    CString text = line.szText;
    if (!whole) text.Format("%s (%d)", static_cast<const char*>(line.szText), static_cast<int>(amount));
    const uint32_t nameColor = CVidPalette::RANGE_COLORS[victim->m_baseStats.m_colors[0]];
    CGameAIBase::Post(new CMessageDisplayText(speaker, text, nameColor, info != nullptr ? info->color : PLAIN_COLOR, -1,
                                              0, 0, victim->m_id, victim->m_id));
}

// The short line for players with effect texts on and detailed ones off. With the detailed setting
// it stays silent, because DisplayDamageAmount reports the same hit with its numbers.
void CGameEffectDamage::DisplayString(CGameSprite* creature) {
    const CVanGame* game = Game();
    if (creature == nullptr || game == nullptr) return;
    const uint32_t level = game->m_options.m_nEffectTextLevel;
    if ((level & EFFECT_TEXT_EFFECTS) == 0 || (level & EFFECT_TEXT_DETAILED) != 0) return;
    const int32_t strref = game->m_ruleTables.GetEffectText(m_opcode);
    if (strref == -1) return;
    CGameAIBase::Post(new CMessageDisplayTextRef(static_cast<int32_t>(creature->GetNameRef()), strref,
                                                 CVidPalette::RANGE_COLORS[creature->m_baseStats.m_colors[0]],
                                                 PLAIN_COLOR, -1, 0, 0, 0, creature->m_id, creature->m_id));
}
