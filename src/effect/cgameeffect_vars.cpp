// The variable, script, allegiance, reputation, gold and experience opcodes.
#include "effect/cgameeffect_vars.h"

#include <algorithm>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessageitem.h"
#include "script/caiscript.h"

namespace {

// Turns one listed effect into a change to a creature, to the game's own values or to a table of
// script variables. ApplyEffect reads the parameters, picks base data or the current pass's values
// by the timing, and reports through m_done whether the effect is finished. Experience and
// non-party gold share ApplyWord, the object-type opcodes edit copies held in CTypes and then
// store them, and the two variable opcodes meet in SetVariable. Permanent writes to base
// statistics also request another pass through Both. ApplyEffect returns 1 on every path here, so
// the result says nothing about success.
constexpr int32_t MODE_ADD = 0;
constexpr int32_t MODE_SET = 1;
constexpr int32_t MODE_PERCENT = 2;
constexpr int32_t MODE_PARTY_ADD = 3;
constexpr int32_t MODE_PARTY_SET = 4;
constexpr int32_t MODE_PARTY_PERCENT = 5;

// Keeps the low 16 bits and reads them as signed: 300 stays 300, 0x1FFFF becomes -1 and 40000
// becomes -25536.
int32_t Low16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }
// The sum is made in unsigned arithmetic, where overflow wraps instead of being undefined; a
// negative b still subtracts, so 5 and -3 give 2.
uint32_t WrapAdd(uint32_t a, int32_t b) { return a + static_cast<uint32_t>(b); }
// A percentage whose product is taken as the unsigned 32-bit number it would be stored in.
uint32_t UnsignedPercent(uint32_t base, int32_t percent) { return base * static_cast<uint32_t>(percent) / 100; }

bool Permanent(const CGameEffect& effect) { return effect.m_timing == CGameEffect::EFFECTTYPE_PERMANENT; }
// Ends the effect and asks for another pass, since the base value that statistics start from has
// just changed.
void Both(CGameEffect& effect) {
    effect.m_done = 1;
    effect.m_forceRepass = 1;
}

// Experience, and gold outside the party: add, set or percent of a 32-bit base value, into the
// base (permanent) or the pass's statistics. The amounts are as the caller reads them.
void ApplyWord(CGameEffect& effect, CGameSprite& creature, uint32_t& base, short stat, int32_t add, int32_t set,
               int32_t percent) {
    const bool permanent = Permanent(effect);
    switch (effect.m_param2) {
    case MODE_ADD:
        if (permanent) {
            base = WrapAdd(base, add);
            Both(effect);
        } else {
            // A passing add goes into the bonus statistics on top of what is already there, so
            // several such effects add up. Set and percent write the derived statistic instead,
            // where a later effect replaces an earlier one.
            creature.m_bonusStats.SetAtOffset(
                stat,
                static_cast<int32_t>(WrapAdd(static_cast<uint32_t>(creature.m_bonusStats.GetAtOffset(stat)), add)));
            effect.m_done = 0;
        }
        break;
    case MODE_SET:
        if (permanent) {
            base = static_cast<uint32_t>(set);
            Both(effect);
        } else {
            creature.m_derivedStats.SetAtOffset(stat, set);
            effect.m_done = 0;
        }
        break;
    case MODE_PERCENT: {
        // The percentage is taken of the base value, not of the derived statistic, so two
        // temporary percent effects do not compound. With base 1000 and percent 150 the result is
        // 1500.
        const uint32_t value = UnsignedPercent(base, percent);
        if (permanent) {
            base = value;
            Both(effect);
        } else {
            creature.m_derivedStats.SetAtOffset(stat, static_cast<int32_t>(value));
            effect.m_done = 0;
        }
        break;
    }
    // An unknown mode writes nothing and leaves m_done as it was.
    default:
        break;
    }
}

// Object type, live type and base type as opcodes 56, 57 and 72 change them.
struct CTypes {
    CAIObjectType current;
    CAIObjectType live;
    CAIObjectType base;

    // Works on copies, so the creature is unchanged until Store. Both live and base are filled
    // from m_liveTypeAI; m_startTypeAI is not read.
    explicit CTypes(CGameSprite& creature) {
        current.Set(*creature.GetAIType());
        live.Set(creature.m_liveTypeAI);
        base.Set(creature.m_liveTypeAI);
    }
    // Without storeBase the creature's m_startTypeAI keeps its value. The live type is written
    // after SetAIType, so the edited copy is what m_liveTypeAI ends up with, whatever that call
    // does to it.
    void Store(CGameSprite& creature, bool storeBase) const {
        if (storeBase) creature.m_startTypeAI.Set(base);
        creature.SetAIType(current, 0, 0);
        creature.m_liveTypeAI.Set(live);
    }
};

// Points into the object passed in, so a write through the result changes that object. Whether it
// is null depends on the field number alone, so one check covers the same field in other types.
uint8_t* Field(CAIObjectType& type, int32_t field) {
    switch (field) {
    case 0:
        return &type.m_enemyAlly;
    case 1:
        return &type.m_general;
    case 2:
        return &type.m_race;
    case 3:
        return &type.m_class;
    case 4:
        return &type.m_specifics;
    case 5:
        return &type.m_gender;
    case 6:
        return &type.m_alignment;
    default:
        return nullptr;
    }
}

// The name text of a resource field: its characters up to the first zero, at most 8.
CString NameText(const CResRef& name) { return name.GetResRefStr(); }

// A set-variable message for every machine: the mode's low byte 1 adds, anything else sets.
void PostSetVariable(CGameSprite* creature, const char* scope, const CString& name, int32_t value, int32_t mode) {
    // The creature is both sender and target of the message. Only the low byte of the mode
    // travels: 0x101 arrives as 1 and adds.
    CGameAIBase::Post(
        new CMessageSetVariable(scope, name, value, static_cast<uint8_t>(mode & 0xFF), creature->m_id, creature->m_id));
}

// Opcodes 265 and 309: the table that was searched gains a missing variable first.
int SetVariable(CGameEffect& effect, CGameSprite* creature, CVariableHash* table, const char* scope,
                const CString& name) {
    // Set before the checks, so an effect with no creature, no table or an empty name ends too
    // instead of being tried again.
    effect.m_done = 1;
    if (creature == nullptr || table == nullptr || name.IsEmpty()) return 1;
    int32_t mode = effect.m_param2;
    // A new variable already holds the first parameter, so the message must not add it again.
    // MODE_ADD is 0, which the message reads as set: with parameter 5 and mode 1, a missing
    // variable is created as 5 and then set to 5, not raised to 10.
    if (table->FindKey(name) == nullptr) {
        CVariable record;
        record.SetName(name);
        record.m_intValue = effect.m_param1;
        table->AddKey(record);
        mode = MODE_ADD;
    }
    PostSetVariable(creature, scope, name, effect.m_param1, mode);
    return 1;
}

} // namespace

uint8_t CGameEffectAlignmentReversal::Reverse(uint8_t alignment) {
    switch (alignment) {
    case CAIObjectType::LAWFUL_GOOD:
        return CAIObjectType::CHAOTIC_EVIL;
    case CAIObjectType::CHAOTIC_EVIL:
        return CAIObjectType::LAWFUL_GOOD;
    case CAIObjectType::LAWFUL_NEUTRAL:
        return CAIObjectType::CHAOTIC_NEUTRAL;
    case CAIObjectType::CHAOTIC_NEUTRAL:
        return CAIObjectType::LAWFUL_NEUTRAL;
    case CAIObjectType::LAWFUL_EVIL:
        return CAIObjectType::CHAOTIC_GOOD;
    case CAIObjectType::CHAOTIC_GOOD:
        return CAIObjectType::LAWFUL_EVIL;
    case CAIObjectType::NEUTRAL_GOOD:
        return CAIObjectType::NEUTRAL_EVIL;
    case CAIObjectType::NEUTRAL_EVIL:
        return CAIObjectType::NEUTRAL_GOOD;
    // Needs its own case although it maps to itself, because the default would turn it into 0.
    case CAIObjectType::NEUTRAL:
        return CAIObjectType::NEUTRAL;
    default:
        return 0;
    }
}

CGameEffect* CGameEffectAlignmentReversal::Copy() { return CopyAs<CGameEffectAlignmentReversal>(0); }

int CGameEffectAlignmentReversal::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CTypes types(*creature);
    // The object type and the live type are reversed separately, as the two may hold different
    // alignments at this point.
    types.current.m_alignment = Reverse(types.current.m_alignment);
    types.live.m_alignment = Reverse(types.live.m_alignment);
    const bool permanent = Permanent(*this);
    // base came from the same m_liveTypeAI as live, so after the same reversal both carry the same
    // alignment.
    if (permanent) types.base.m_alignment = Reverse(types.base.m_alignment);
    m_done = permanent ? 1 : 0;
    types.Store(*creature, permanent);
    return 1;
}

CGameEffect* CGameEffectAlignmentChange::Copy() { return CopyAs<CGameEffectAlignmentChange>(0); }

int CGameEffectAlignmentChange::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CTypes types(*creature);
    // Only the low byte counts, and it is not checked against the known alignments: 0x133 is
    // stored as 0x33.
    const auto alignment = static_cast<uint8_t>(m_param2);
    types.current.m_alignment = alignment;
    types.live.m_alignment = alignment;
    const bool permanent = Permanent(*this);
    if (permanent) types.base.m_alignment = alignment;
    m_done = permanent ? 1 : 0;
    types.Store(*creature, permanent);
    return 1;
}

CGameEffect* CGameEffectAIChange::Copy() { return CopyAs<CGameEffectAIChange>(0); }

int CGameEffectAIChange::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CTypes types(*creature);
    const auto value = static_cast<uint8_t>(m_param1);
    // A null result means the field number is outside 0 to 6. The check also covers the two
    // unchecked Field calls below, which use the same number.
    if (uint8_t* field = Field(types.current, m_param2)) {
        *field = value;
        *Field(types.live, m_param2) = value;
        // m_done is written only here; a temporary change leaves it alone.
        if (Permanent(*this)) {
            *Field(types.base, m_param2) = value;
            m_done = 1;
        }
    }
    // The base type is stored even for a temporary change or an unknown field. Its copy was taken
    // from the live type before the edit, so a temporary value does not get into it.
    types.Store(*creature, true);
    return 1;
}

CGameEffect* CGameEffectSetAIScript::Copy() { return CopyAs<CGameEffectSetAIScript>(0); }

int CGameEffectSetAIScript::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr || !m_resource.IsValid()) return 1;
    // The slot check and SetScript both use this shortened level, so they agree on the slot; 65537
    // counts as level 1 in both.
    const auto level = static_cast<int16_t>(m_param2);
    // A level without a slot would leave the script with nobody to free it.
    if (CGameAIBase::ScriptSlot(level) < 0) return 1;
    creature->SetScript(level, new CAIScript(m_resource, 0));
    return 1;
}

CGameEffect* CGameEffectXP::Copy() { return CopyAs<CGameEffectXP>(0); }

int CGameEffectXP::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // m_xp is passed by reference, so a permanent change lands directly in the base statistics.
    // All three modes use the full 32-bit parameter.
    ApplyWord(*this, *creature, creature->m_baseStats.m_xp, CDerivedStats::OFFSET_XP, m_param1, m_param1, m_param1);
    return 1;
}

CGameEffect* CGameEffectGold::Copy() { return CopyAs<CGameEffectGold>(0); }

int CGameEffectGold::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CVanGame* game = Game();
    // A portrait number of -1 marks a creature outside the party, whose gold is its own. Without a
    // game there is no party purse, so that case goes the same way.
    if (game == nullptr || game->GetCharacterPortraitNum(creature->m_id) == -1) {
        // The three amounts are cut differently: a first parameter of 300 adds 300 or takes 300
        // percent, but sets 300 & 0xFF = 44.
        ApplyWord(*this, *creature, creature->m_baseStats.m_gold, CDerivedStats::OFFSET_GOLD, Low16(m_param1),
                  m_param1 & 0xFF, Low16(m_param1));
        return 1;
    }
    // Party gold is changed once whatever the timing, and an unknown mode ends the effect as well.
    m_done = 1;
    const uint32_t gold = game->m_nPartyGold;
    switch (m_param2) {
    case MODE_ADD: {
        // Mode 0 takes gold away from the party, and no more than it has: a parameter of 500
        // against a purse of 300 posts -300.
        const uint32_t taken = std::min(static_cast<uint32_t>(m_param1), gold);
        CGameAIBase::Post(new CMessagePartyGold(-static_cast<int32_t>(taken), 1, 1, creature->m_id, creature->m_id));
        break;
    }
    case MODE_SET:
        // AddPartyGold takes a difference, so the wanted total is turned into one: from 300 to
        // 1000 it is 700, from 300 to 100 it is -200.
        game->AddPartyGold(static_cast<int32_t>(static_cast<uint32_t>(m_param1) - gold));
        break;
    case MODE_PERCENT: {
        // Computed in 64 bits so that the product cannot wrap. With 1000 gold and 50 percent the
        // target is 500 and the change is -500.
        const int64_t target = static_cast<int64_t>(Low16(m_param1)) * gold / 100;
        game->AddPartyGold(static_cast<int32_t>(target - static_cast<int64_t>(gold)));
        break;
    }
    default:
        break;
    }
    return 1;
}

CGameEffect* CGameEffectReputation::Copy() { return CopyAs<CGameEffectReputation>(0); }

int CGameEffectReputation::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // Takes 64 bits so that a sum with any 32-bit parameter is exact before it is limited. The
    // result lies in 10 to 200 and so fits the base byte.
    const auto limit = [](int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, MINIMUM, MAXIMUM)); };
    constexpr short STAT = CDerivedStats::OFFSET_REPUTATION;
    uint8_t& base = creature->m_baseStats.m_reputation;
    const bool permanent = Permanent(*this);
    CVanGame* game = Game();
    // The game stores reputation multiplied; modes 3 to 5 work on the divided value.
    const int32_t party = game != nullptr ? game->m_nReputation / CVanGame::REPUTATION_MULTIPLIER : 0;
    switch (m_param2) {
    case MODE_ADD:
        if (permanent) {
            // From base 180, adding 50 gives 230, which is stored as 200.
            base = static_cast<uint8_t>(limit(static_cast<int64_t>(base) + m_param1));
            Both(*this);
        } else {
            CDerivedStats& bonus = creature->m_bonusStats;
            bonus.SetAtOffset(STAT, static_cast<int16_t>(static_cast<uint16_t>(bonus.GetAtOffset(STAT) + m_param1)));
            m_done = 0;
        }
        break;
    case MODE_SET:
    case MODE_PERCENT: {
        // Percent works on the creature's own base: 120 at 50 percent is 60, while 15 at 50
        // percent is 7 and is raised to 10.
        const int32_t value =
            m_param2 == MODE_SET ? limit(m_param1) : limit(static_cast<int64_t>(Low16(m_param1)) * base / 100);
        if (permanent) {
            base = static_cast<uint8_t>(value);
            Both(*this);
        } else {
            creature->m_derivedStats.SetAtOffset(STAT, value);
            m_done = 0;
        }
        break;
    }
    case MODE_PARTY_ADD:
    case MODE_PARTY_SET:
    case MODE_PARTY_PERCENT:
        if (game != nullptr) {
            const int64_t value = m_param2 == MODE_PARTY_ADD   ? static_cast<int64_t>(party) + m_param1
                                  : m_param2 == MODE_PARTY_SET ? static_cast<int64_t>(m_param1)
                                                               : static_cast<int64_t>(party) * Low16(m_param1) / 100;
            // Limited to the 16-bit range before the cast, so a huge parameter ends at the nearest
            // bound instead of changing sign.
            game->SetReputation(static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)), 1);
        }
        // Outside the check on game, so party modes end under any timing, even when there was no
        // game to change.
        Both(*this);
        break;
    default:
        break;
    }
    return 1;
}

CGameEffect* CGameEffectSetSequence::Copy() { return CopyAs<CGameEffectSetSequence>(0); }

int CGameEffectSetSequence::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // Returns before m_done is set, which is what makes the effect wait.
    if ((creature->m_tempStats.GetGeneralState() & CGameSprite::STATE_DEAD) != 0) return 1;
    // The mask keeps the number in 0 to 255, so it cannot turn negative in 16 bits.
    creature->SetSequence(static_cast<int16_t>(m_param2 & 0xFF));
    m_done = 1;
    return 1;
}

CString CGameEffectSetGlobal::VariableName() const {
    // Each part gives at most 8 characters, so the name has at most 24. A short part is not
    // padded; the next follows it directly.
    return NameText(m_resource) + NameText(m_resource2) + NameText(m_resource3);
}

CGameEffect* CGameEffectSetGlobal::Copy() { return CopyAs<CGameEffectSetGlobal>(0); }

int CGameEffectSetGlobal::ApplyEffect(CGameSprite* creature) {
    CVanGame* game = Game();
    // With no game a null table is passed, and SetVariable then just ends the effect.
    return SetVariable(*this, creature, game != nullptr ? &game->m_variables : nullptr, "GLOBAL", VariableName());
}

CGameEffect* CGameEffectSetLocalExternal::Copy() { return CopyAs<CGameEffectSetLocalExternal>(0); }

int CGameEffectSetLocalExternal::ApplyEffect(CGameSprite* creature) {
    // Uses only the effect's own fields, so it may run before creature is checked.
    const CString name = NameText(m_resource) + NameText(m_resource2) + NameText(m_resource3);
    return SetVariable(*this, creature, creature != nullptr ? creature->m_localVariables : nullptr, "LOCALS", name);
}
