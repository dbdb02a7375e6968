/*
 * Each question about a spell is answered by a fresh read of its resource: Demand loads it and
 * hands out the header, HeaderAt wraps that in a bounded reader, and the getter reads one field at
 * its fixed offset. Ability fields take the same path through AbilityAt, on the records GetAbility
 * hands out. The effect makers copy a stored block, let the effect factory decode the copy and,
 * for abilities, stamp the result with the spell's own data.
 */
#include "creature/cspell.h"

#include <cstring>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"

namespace {

// HeaderAt bounds its reader by this figure, not by the resource's real size, so a non-null header
// must have 0x72 bytes behind it. The last field read, the description at 0x50, ends at 0x54.
constexpr size_t HEADER_SIZE = 0x72;
constexpr size_t HEADER_NAME = 0x08;
constexpr size_t HEADER_CASTING_SOUND = 0x10;
constexpr size_t HEADER_ANIMATION = 0x22;
constexpr size_t HEADER_FLAGS = 0x18;
constexpr size_t HEADER_TYPE = 0x1C;
constexpr size_t HEADER_NOT_USABLE_BY = 0x1E;
constexpr size_t HEADER_SCHOOL = 0x25;
constexpr size_t HEADER_SECONDARY_TYPE = 0x27;
constexpr size_t HEADER_LEVEL = 0x34;
constexpr size_t HEADER_KIT_1 = 0x29;
constexpr size_t HEADER_KIT_2 = 0x2B;
constexpr size_t HEADER_KIT_3 = 0x2D;
constexpr size_t HEADER_KIT_4 = 0x2F;
constexpr size_t HEADER_ICON = 0x3A;
constexpr size_t HEADER_DESCRIPTION = 0x50;
constexpr uint32_t NO_TEXT = 0xFFFFFFFFu;

constexpr size_t ABILITY_TARGET = 0x0C;
constexpr size_t ABILITY_RANGE = 0x0E;
constexpr size_t ABILITY_MIN_LEVEL = 0x10;
constexpr size_t ABILITY_CASTING_TIME = 0x12;
constexpr size_t ABILITY_EFFECT_COUNT = 0x1E;
constexpr size_t ABILITY_PROJECTILE = 0x26;

// A null record gives an empty reader, whose reads answer 0, so the Ability getters need no null
// check of their own.
CByteReader AbilityAt(const Spell_ability_st* ability, size_t offset) {
    if (ability == nullptr) return CByteReader();
    CByteReader reader(ability->m_bytes, sizeof(ability->m_bytes));
    reader.Seek(offset);
    return reader;
}

} // namespace

const unsigned char* CSpell::Demand() const {
    CResSpell* res = GetRes();
    // The resource must be demanded before its header is asked for. A null result covers both an
    // unbound handle and a failed load.
    if (res == nullptr || res->Demand() == nullptr) return nullptr;
    return res->GetHeader();
}

namespace {

CByteReader HeaderAt(const unsigned char* header, size_t offset) {
    if (header == nullptr) return CByteReader();
    CByteReader reader(header, HEADER_SIZE);
    reader.Seek(offset);
    return reader;
}

} // namespace

uint16_t CSpell::GetCasterType() const { return HeaderAt(Demand(), HEADER_TYPE).U16(); }
uint16_t CSpell::GetLevel() const { return HeaderAt(Demand(), HEADER_LEVEL).U16(); }
uint32_t CSpell::GetGenericName() const {
    const unsigned char* header = Demand();
    return header != nullptr ? HeaderAt(header, HEADER_NAME).U32() : NO_TEXT;
}
uint32_t CSpell::GetDescription() const {
    const unsigned char* header = Demand();
    return header != nullptr ? HeaderAt(header, HEADER_DESCRIPTION).U32() : NO_TEXT;
}
uint32_t CSpell::GetNotUsableBy() const { return HeaderAt(Demand(), HEADER_NOT_USABLE_BY).U32(); }
uint32_t CSpell::GetNotUsableBy2() const {
    const unsigned char* header = Demand();
    // Each byte is widened before the shift, since a byte of 0x80 or more moved up 24 places would
    // not fit a signed int. Bytes 01, 02, 03, 04 give 0x01020304.
    return static_cast<uint32_t>(HeaderAt(header, HEADER_KIT_1).U8()) << 24 |
           static_cast<uint32_t>(HeaderAt(header, HEADER_KIT_2).U8()) << 16 |
           static_cast<uint32_t>(HeaderAt(header, HEADER_KIT_3).U8()) << 8 | HeaderAt(header, HEADER_KIT_4).U8();
}
// True says only that the handle has a name: when the header cannot be read the buffer is left as
// it was, so a caller that needs a defined value must fill it beforehand. It needs room for 8
// bytes, and no terminator is added.
bool CSpell::GetIcon(unsigned char* buffer) const {
    if (!GetResRef().IsValid()) return false;
    CByteReader reader = HeaderAt(Demand(), HEADER_ICON);
    uint8_t name[8];
    if (buffer != nullptr && reader.Read(name, sizeof(name))) std::memcpy(buffer, name, sizeof(name));
    return true;
}
uint32_t CSpell::GetItemFlags() const { return HeaderAt(Demand(), HEADER_FLAGS).U32(); }
uint8_t CSpell::GetSchool() const { return HeaderAt(Demand(), HEADER_SCHOOL).U8(); }
uint8_t CSpell::GetSecondaryType() const { return HeaderAt(Demand(), HEADER_SECONDARY_TYPE).U8(); }
uint16_t CSpell::GetAnimationType() const { return HeaderAt(Demand(), HEADER_ANIMATION).U16(); }

CResRef CSpell::GetCastingSound() const {
    CByteReader reader = HeaderAt(Demand(), HEADER_CASTING_SOUND);
    uint8_t name[8];
    if (!reader.Read(name, sizeof(name))) return CResRef();
    CResRef sound(name);
    sound.MakeUpper();
    return sound;
}

int CSpell::GetCastingEffectNo() const {
    // A non-null Demand also proves that GetRes() is not null, which the next line relies on.
    if (Demand() == nullptr) return 0;
    return GetRes()->GetCastingEffectNo();
}

CGameEffect* CSpell::GetCastingEffect(int index) const {
    // The count is 0 without a readable resource, so this test then refuses every index and guards
    // the GetRes() call below.
    if (index < 0 || index >= GetCastingEffectNo()) return nullptr;
    const Item_effect_st* stored = GetRes()->GetCastingEffect(index);
    if (stored == nullptr) return nullptr;
    Item_effect_st block = *stored; // the factory may rewrite its dice word
    return CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

int CSpell::GetAbilityCount() const {
    if (Demand() == nullptr) return 0;
    return GetRes()->GetAbilityNo();
}

const Spell_ability_st* CSpell::GetAbility(int index) const {
    if (index < 0 || index >= GetAbilityCount()) return nullptr;
    return GetRes()->GetAbility(index);
}

int CSpell::GetAbilityIndexForLevel(int casterLevel) const {
    int chosen = -1;
    const int count = GetAbilityCount();
    for (int index = 0; index < count; ++index) {
        const Spell_ability_st* ability = GetAbility(index);
        // With least levels 1, 5, 9 a level 7 caster gets index 1. The walk stops instead of
        // skipping, so records in the order 1, 9, 5 would give that caster index 0.
        if (ability == nullptr || AbilityMinLevel(ability) > casterLevel) break;
        chosen = index;
    }
    return chosen;
}

const Spell_ability_st* CSpell::GetAbilityForLevel(int casterLevel) const {
    const int index = GetAbilityIndexForLevel(casterLevel);
    return index >= 0 ? GetAbility(index) : nullptr;
}

uint8_t CSpell::AbilityTargetType(const Spell_ability_st* ability) { return AbilityAt(ability, ABILITY_TARGET).U8(); }
uint16_t CSpell::AbilityRange(const Spell_ability_st* ability) { return AbilityAt(ability, ABILITY_RANGE).U16(); }
uint16_t CSpell::AbilityMinLevel(const Spell_ability_st* ability) {
    return AbilityAt(ability, ABILITY_MIN_LEVEL).U16();
}
uint16_t CSpell::AbilityCastingTime(const Spell_ability_st* ability) {
    return AbilityAt(ability, ABILITY_CASTING_TIME).U16();
}
uint16_t CSpell::AbilityEffectCount(const Spell_ability_st* ability) {
    return AbilityAt(ability, ABILITY_EFFECT_COUNT).U16();
}
uint16_t CSpell::AbilityProjectile(const Spell_ability_st* ability) {
    return AbilityAt(ability, ABILITY_PROJECTILE).U16();
}

CGameEffect* CSpell::GetAbilityEffect(int ability, int index, CGameObject* caster) const {
    // This also proves that the resource is loaded, so GetRes() can be used below.
    if (GetAbility(ability) == nullptr) return nullptr;
    if (index < 0 || index >= GetRes()->GetAbilityEffectNo(ability)) return nullptr;
    const Item_effect_st* stored = GetRes()->GetAbilityEffect(ability, index);
    if (stored == nullptr) return nullptr;
    Item_effect_st block = *stored; // the factory may rewrite its dice word
    const int32_t casterId = caster != nullptr ? caster->m_id : -1;
    const CPoint casterPoint = caster != nullptr ? caster->m_pos : CPoint(-1, -1);
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, casterPoint, casterId, CPoint(-1, -1), -1);
    if (effect == nullptr) return nullptr;
    effect->m_school = GetSchool();
    effect->m_secondaryType = GetSecondaryType();
    effect->m_sourceType = SOURCE_SPELL;
    effect->m_sourceRes = GetResRef();
    effect->m_sourceFlags = GetItemFlags();
    if (caster != nullptr && caster->GetObjectType() == CGameObject::TYPE_SPRITE) {
        const CGameSprite* creature = static_cast<CGameSprite*>(caster);
        // A specialist's own school is harder to resist.
        const CVanGame* game = Game();
        // School 0 is left out so that a kit mapped to 0 does not count as a specialist in it. On
        // a match a save bonus of 0 becomes -2.
        if (effect->m_school != 0 && game != nullptr &&
            game->m_ruleTables.MapCharacterSpecializationToSchool(creature->m_baseStats.GetKit() & 0xFFFF) ==
                effect->m_school)
            effect->m_saveBonus -= SPECIALIST_SAVE_PENALTY;
        effect->m_casterLevel = creature->GetCasterLevel(this, 1);
    } else if (caster != nullptr) {
        // Without a caster neither branch runs and the level stays as the factory left it.
        effect->m_casterLevel = 1;
    }
    return effect;
}
