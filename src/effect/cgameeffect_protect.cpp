// The protection opcodes (cgameeffect_protect.h): one list entry a pass, the effect templates of
// the effect immunity and bounce, the conditional spell immunity and the counting protections.
#include "effect/cgameeffect_protect.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cimmunities.h"
#include "effect/cimmunitiesaitype.h"
#include "effect/cimmunitiesweapon.h"
#include "effect/cselectivebonuslist.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"
#include "script/caiobjecttype.h"

namespace {

// These numbers go to AddPortraitIcon on every pass an entry is written. The names follow the
// first use only: ICON_BOUNCE is also what the spell level immunity of opcode 201 shows, so
// changing it changes more than the bounces.
constexpr int32_t ICON_BOUNCE = 67;
constexpr int32_t ICON_BOUNCE_LEVEL_DECREMENT = 65;
constexpr int32_t ICON_SPELL_TRAP = 117;
constexpr int32_t ICON_IMMUNITY_DECREMENT = 73;
// The opcode whose effect immunity looks at the second parameter only.
constexpr int32_t OPCODE_PARAM2_IMMUNITY = 24;
// Both parameters of opcode 219 are taken up by the selector (field and value), so the size of the
// bonus is fixed here and the same for every circle.
constexpr int32_t PROTECTION_CIRCLE_BONUS = 2;
// The texts of the conditional spell immunity of 324, by the statistic its row tests.
constexpr int32_t SPELL_PROTECTION_STAT_SPECIAL = 265;
constexpr int32_t TEXT_UNAFFECTED_SPECIAL = 0xF00074;
constexpr int32_t TEXT_UNAFFECTED = 0xF00080;
constexpr const char* LEVEL_PROTECTION_ENDS = "EFF_E02";

// The template an effect immunity or bounce stores: a fresh effect of the opcode (probability
// 100, every other field 0, no points, no source), or null when the factory has no class for it.
// Keys beyond the 16 bits of an effect block's opcode name no opcode rather than wrapping to one.
std::unique_ptr<CGameEffect> EffectTemplate(int32_t opcode) {
    // Without this test the cast below would keep only the low 16 bits: 0x10018 would become 0x18,
    // that is 24, and give a template for an opcode nobody asked for. Negative keys are refused
    // for the same reason.
    if (opcode < 0 || opcode > 0xFFFF) return nullptr;
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, static_cast<uint16_t>(opcode));
    // The new effect is owned by the returned pointer until a caller releases it into a list, so
    // an early return on the way frees it.
    return std::unique_ptr<CGameEffect>(CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
}

// The selector of a protection against kinds of creatures: one field of the start set to the low
// byte of value, chosen by field.
CAIObjectType CreaturePattern(CAIObjectType pattern, int32_t field, int32_t value) {
    // Only the low byte survives, since the selector fields are filled with a byte: 0x105 is
    // stored as 5 and -1 as 255.
    const auto byte = static_cast<uint8_t>(value);
    switch (field) {
    case 2:
        pattern.m_enemyAlly = byte;
        break;
    case 3:
        pattern.m_general = byte;
        break;
    case 4:
        pattern.m_race = byte;
        break;
    case 5:
        pattern.m_class = byte;
        break;
    case 6:
        pattern.m_specifics = byte;
        break;
    case 7:
        pattern.m_gender = byte;
        break;
    case 8:
        pattern.m_alignment = byte;
        break;
    default:
        break;
    }
    // The pattern came in by value, so the caller's start set is untouched. A field outside 2..8
    // falls through the default case and returns that start set as it was.
    return pattern;
}

// The weapons of opcode 120's second parameter.
CWeaponIdentification WeaponPattern(int32_t kind, int32_t enchantment) {
    struct Row {
        uint32_t flags;
        uint32_t mask;
        uint32_t enchantment;
    };
    // The row number is the second parameter itself, so the order of the rows is part of the data
    // format. Rows 4 and 5 ask for the same clear flag and differ only in the enchantment:
    // 0xFFFFFFFF, the largest unsigned value, sets no limit, while 0 admits unenchanted weapons
    // alone.
    static constexpr Row ROWS[] = {
        {0, 0, 0},                  // 0: the enchantment of the first parameter
        {0x40, 0x40, 0xFFFFFFFF},   // 1
        {0, 0x40, 0xFFFFFFFF},      // 2
        {0x100, 0x100, 0xFFFFFFFF}, // 3
        {0, 0x100, 0xFFFFFFFF},     // 4
        {0, 0x100, 0},              // 5
        {0x2, 0x2, 0xFFFFFFFF},     // 6
        {0, 0x2, 0xFFFFFFFF},       // 7
        {0x10, 0x10, 0xFFFFFFFF},   // 8
        {0, 0x10, 0xFFFFFFFF},      // 9
        {0x200, 0x200, 0xFFFFFFFF}, // 10
        {0, 0x200, 0xFFFFFFFF},     // 11
    };
    CWeaponIdentification weapon;
    // The unsigned cast lets one comparison catch both ends: a kind of -1 becomes 0xFFFFFFFF,
    // which is past the last row, and gets the default pattern just as 12 does.
    const auto index = static_cast<uint32_t>(kind);
    if (index >= std::size(ROWS)) return weapon; // unenchanted weapons, no flag asked
    weapon.m_flags = ROWS[index].flags;
    weapon.m_flagMask = ROWS[index].mask;
    // Only row 0 reads the enchantment argument. Kind 0 with enchantment 3 gives flags 0, mask 0,
    // enchantment 3; kind 1 with the same 3 ignores it and stores 0xFFFFFFFF.
    weapon.m_enchantment = index == 0 ? static_cast<uint32_t>(enchantment) : ROWS[index].enchantment;
    return weapon;
}

// Whether a counting protection is used up: then its expiry spell is cast at the creature and the
// effect ends.
bool UsedUp(CGameEffect& effect, CGameSprite* creature) {
    // The count lives in the effect's first parameter, not in the statistics. A protection with
    // count 1 still writes its entry; once that parameter has been lowered to 0, the next pass
    // gets past this line, casts the spell and sets m_done.
    if (effect.m_param1 > 0) return false;
    effect.FireSpell(protect::ExpirySpell(effect.m_resource, effect.m_sourceRes), creature, 0,
                     static_cast<uint32_t>(effect.m_casterLevel), effect.m_sourceId);
    effect.m_done = 1;
    return true;
}

// The counters by spell level of 200, 201 and 259.
int ApplyLevelCounter(CGameEffect& effect, CGameSprite* creature, CImmunitiesSpellLevelDecrementing& counters,
                      int32_t icon) {
    // This comes before the level test, so a counter with a level out of range still casts its
    // expiry spell and ends when its count is 0 or less. On that last pass no entry and no icon
    // are written.
    if (UsedUp(effect, creature)) return 1;
    // A negative level turns into a large unsigned number and fails the range test, so it can't
    // index before the array. With a count left, such an effect stays listed but does nothing and
    // shows no icon.
    const auto level = static_cast<uint32_t>(effect.m_param2);
    if (level >= CImmunitiesSpellLevelDecrementing::LEVELS) return 1;
    // There is one slot per level and it is assigned, not added to. If two effects of the same
    // kind cover level 3 with counts 4 and then 2, the slot holds 2 after the pass.
    counters.m_levels[level].m_active = 1;
    counters.m_levels[level].m_count = effect.m_param1;
    creature->AddPortraitIcon(icon);
    return 1;
}

// The counters by school or secondary type of 223, 226, 227 and 228.
int ApplyValueCounter(CGameEffect& effect, CGameSprite* creature, CImmunitiesSchoolAndSecondaryDecrementing& list,
                      int32_t icon) {
    if (UsedUp(effect, creature)) return 1;
    // The entry is the value first, then the count: second parameter 5 with first parameter 3
    // appends {5, 3}. Unlike the level counters there is no range test, and two effects for the
    // same school append two entries instead of sharing a slot.
    list.AddTail({effect.m_param2, effect.m_param1});
    creature->AddPortraitIcon(icon);
    return 1;
}

} // namespace

// A seven-letter source such as "ABCDEFG" gives "ABCDEFGB"; the eight letters "ABCDEFGH" also give
// "ABCDEFGB", because the last letter is overwritten.
CResRef protect::ExpirySpell(const CResRef& resource, const CResRef& sourceResource) {
    if (resource.IsValid()) return resource;
    // Nine bytes hold the longest name of eight letters and its terminator. The zero fill matters:
    // when 'B' lands on the old terminator, the byte after it is already 0 and ends the longer
    // name.
    char name[9] = {};
    sourceResource.CopyToString(name);
    const size_t length = std::strlen(name);
    // A name of eight letters has no room for the 'B': it takes the place of the last letter.
    name[length < 8 ? length : 7] = 'B';
    return CResRef(name);
}

// Defines the Copy that the header's class macros only declare. A class added there needs a line
// in the list below too, or the program will not link, as its virtual Copy would have no body.
#define QU_PROTECT_COPY(NAME)                                                                                          \
    CGameEffect* NAME::Copy() { return CopyAs<NAME>(0); }

QU_PROTECT_COPY(CGameEffectImmunityToProjectile)
QU_PROTECT_COPY(CGameEffectBounceProjectile)
QU_PROTECT_COPY(CGameEffectBounceSchool)
QU_PROTECT_COPY(CGameEffectBounceSecondaryType)
QU_PROTECT_COPY(CGameEffectImmunitySchool)
QU_PROTECT_COPY(CGameEffectImmunitySecondaryType)
QU_PROTECT_COPY(CGameEffectImmunityToSpellLevel)
QU_PROTECT_COPY(CGameEffectBounceLevel)
QU_PROTECT_COPY(CGameEffectBounceSpell)
QU_PROTECT_COPY(CGameEffectRestrictEquipItem)
QU_PROTECT_COPY(CGameEffectRestrictEquipItemType)
QU_PROTECT_COPY(CGameEffectImmuneToWeapon)
QU_PROTECT_COPY(CGameEffectProtectionFromCreature)
QU_PROTECT_COPY(CGameEffectProtectionCircle)
QU_PROTECT_COPY(CGameEffectBounceEffect)
QU_PROTECT_COPY(CGameEffectImmunityToEffect)
QU_PROTECT_COPY(CGameEffectImmunitySpellKSR)
QU_PROTECT_COPY(CGameEffectBounceLevelDecrement)
QU_PROTECT_COPY(CGameEffectImmunityLevelDecrement)
QU_PROTECT_COPY(CGameEffectSpellTrapLevelDecrement)
QU_PROTECT_COPY(CGameEffectImmunitySchoolDecrement)
QU_PROTECT_COPY(CGameEffectImmunitySecondaryTypeDecrement)
QU_PROTECT_COPY(CGameEffectBounceSchoolDecrement)
QU_PROTECT_COPY(CGameEffectBounceSecondaryTypeDecrement)

#undef QU_PROTECT_COPY

// -- Plain values --------------------------------------------------------------------------------

int CGameEffectImmunityToProjectile::ApplyEffect(CGameSprite* creature) {
    // The value is appended as it stands, with no range test and no search for an equal one. A
    // null creature is skipped, and the result is 1 either way, as in every ApplyEffect here.
    if (creature != nullptr) creature->m_derivedStats.m_cImmunitiesProjectile.AddTail(m_param2);
    return 1;
}

int CGameEffectBounceProjectile::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr) creature->m_derivedStats.m_cBounceProjectile.AddTail(m_param2);
    return 1;
}

int CGameEffectBounceSchool::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    creature->m_derivedStats.m_cBounceSchool.AddTail(m_param2);
    creature->AddPortraitIcon(ICON_BOUNCE);
    return 1;
}

int CGameEffectBounceSecondaryType::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    creature->m_derivedStats.m_cBounceSecondaryType.AddTail(m_param2);
    creature->AddPortraitIcon(ICON_BOUNCE);
    return 1;
}

int CGameEffectImmunitySchool::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr) creature->m_derivedStats.m_cImmunitiesSchool.AddTail(m_param2);
    return 1;
}

int CGameEffectImmunitySecondaryType::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr) creature->m_derivedStats.m_cImmunitiesSecondaryType.AddTail(m_param2);
    return 1;
}

// -- Spell levels --------------------------------------------------------------------------------

int CGameEffectImmunityToSpellLevel::ApplyEffect(CGameSprite* creature) {
    // The level is signed and indexes a fixed array, so both ends must be tested before the write.
    // The flag is simply set to 1, so several effects for one level do no more than a single one.
    if (creature != nullptr && m_param1 >= 0 && m_param1 < CImmunitiesSpellLevel::LEVELS)
        creature->m_derivedStats.m_cImmunitiesSpellLevel.m_levels[m_param1] = 1;
    return 1;
}

int CGameEffectBounceLevel::ApplyEffect(CGameSprite* creature) {
    // The range test also guards the icon: a level that sets no flag shows nothing in the
    // portrait.
    if (creature == nullptr || m_param1 < 0 || m_param1 >= CImmunitiesSpellLevel::LEVELS) return 1;
    creature->m_derivedStats.m_cBounceSpellLevel.m_levels[m_param1] = 1;
    creature->AddPortraitIcon(ICON_BOUNCE);
    return 1;
}

// -- Spells and items ----------------------------------------------------------------------------

int CGameEffectBounceSpell::ApplyEffect(CGameSprite* creature) {
    // The text is -1, for none, where the conditional immunity further down may give a real one.
    if (creature != nullptr) creature->m_derivedStats.m_cBounceSpell.AddTail(CImmunitySpell{m_resource, -1, 0});
    return 1;
}

int CGameEffectRestrictEquipItem::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // The choice below yields a reference to one of the two lists, so the entry goes into the
    // creature's own list and not into a copy.
    CDerivedStats& stats = creature->m_derivedStats;
    (m_param2 == 0 ? stats.m_cImmunitiesItemEquip : stats.m_cImmunitiesItemEquip2)
        .AddTail(CImmunitiesItemEquip{m_resource, static_cast<uint32_t>(m_param1), nullptr});
    return 1;
}

int CGameEffectRestrictEquipItemType::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // The first parameter already holds the item type here, so the text number comes from the
    // special field; for a single item the resource names the item and the first parameter is free
    // for the text.
    CDerivedStats& stats = creature->m_derivedStats;
    (m_param2 == 0 ? stats.m_cImmunitiesItemTypeEquip : stats.m_cImmunitiesItemTypeEquip2)
        .AddTail(CImmunitiesItemTypeEquip{static_cast<uint32_t>(m_param1), static_cast<uint32_t>(m_special), nullptr});
    return 1;
}

// -- Weapons and kinds of creatures ----------------------------------------------------------------

int CGameEffectImmuneToWeapon::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr) creature->m_derivedStats.m_weaponImmunities.Add(WeaponPattern(m_param2, m_param1));
    return 1;
}

// The selector starts with all fields 0 and -1 as its last value, then gets the one chosen field.
// Second parameter 4 with first parameter 3 therefore gives race 3 and leaves the rest as started.
int CGameEffectProtectionFromCreature::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr)
        creature->m_derivedStats.m_cImmunitiesAIType.Add(
            CreaturePattern(CAIObjectType(0, 0, 0, 0, 0, 0, 0, -1), m_param2, m_param1));
    return 1;
}

int CGameEffectProtectionCircle::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // Unlike opcode 100, which starts from zeros, this selector starts as ANYONE and is then
    // narrowed by one field. With a second parameter outside 2..8 it stays ANYONE.
    CAIObjectType anyone;
    anyone.Set(CAIObjectType::ANYONE);
    creature->m_derivedStats.m_protectionList.Add(CreaturePattern(anyone, m_param2, m_param1), PROTECTION_CIRCLE_BONUS);
    return 1;
}

// -- Effects -------------------------------------------------------------------------------------

int CGameEffectBounceEffect::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    std::unique_ptr<CGameEffect> entry = EffectTemplate(m_param2);
    if (entry != nullptr) {
        // The template carries nothing but its opcode, all other fields being blank, so the match
        // has to be limited to the opcode.
        entry->m_matchOpcodeOnly = 1;
        creature->m_derivedStats.m_cBounceEffect.AddTail(entry.release());
    }
    // This stands outside the test above, so the icon appears even when no template could be made
    // and nothing was added to the list.
    creature->AddPortraitIcon(ICON_BOUNCE);
    return 1;
}

int CGameEffectImmunityToEffect::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    std::unique_ptr<CGameEffect> entry = EffectTemplate(m_param2);
    if (entry == nullptr) return 1;
    // The second parameter of a fresh template is 0, so comparing it restricts the opcode 24
    // immunity to effects whose own second parameter is 0. Other opcodes are matched whatever
    // their parameters.
    if (m_param2 == OPCODE_PARAM2_IMMUNITY)
        entry->m_matchParam2 = 1;
    else
        entry->m_matchOpcodeOnly = 1;
    // OnRemove puts the same source resource into the template it searches with, so the two
    // methods must be changed together.
    entry->m_sourceRes = m_sourceRes;
    // The release hands the template over to the list; from here on the local pointer must not
    // delete it.
    creature->m_derivedStats.m_cImmunitiesEffect.AddTail(entry.release());
    return 1;
}

void CGameEffectImmunityToEffect::OnRemove(CGameSprite* creature) {
    if (creature == nullptr) return;
    // A second template is built only to search with. It is passed by reference and stays owned
    // here, so it is freed on return. It depends on m_param2 and m_sourceRes still being what they
    // were when the entry was added.
    const std::unique_ptr<CGameEffect> entry = EffectTemplate(m_param2);
    if (entry == nullptr) return;
    entry->m_sourceRes = m_sourceRes;
    creature->m_derivedStats.m_cImmunitiesEffect.RemoveFirst(*entry);
}

// -- Conditional spell immunity ------------------------------------------------------------------

int CGameEffectImmunitySpellKSR::ApplyEffect(CGameSprite* creature) {
    const CVanGame* game = Game();
    // Without a game there are no rule tables to ask, so nothing is added, but the effect is not
    // ended either and can try again on its next pass.
    if (creature == nullptr || game == nullptr) return 1;
    CGameObject* object = nullptr;
    CGameSprite* source = nullptr;
    // The source stays null when the id is -1, when the lookup fails, or when the object is not a
    // creature (the cast then gives null). The row is tested all the same, without a source.
    if (m_sourceId != -1 && CGameObjectArray::GetShare(m_sourceId, &object) == CGameObjectArray::SUCCESS)
        source = dynamic_cast<CGameSprite*>(object);
    // The row is asked again on every pass. A result of 0 ends the effect for good: it does not
    // come back if the condition holds again later.
    if (game->m_ruleTables.IsProtectedFromSpell(m_param2, creature, source, m_param1) == 0) {
        m_done = 1;
        return 1;
    }
    int32_t text = -1;
    // One class serves two opcodes and its OPCODE is 318 for both, so the effect's own m_opcode
    // has to be read. Opcode 318 keeps -1; 324 gets 0xF00074 when the row tests statistic 265 and
    // 0xF00080 for any other.
    if (m_opcode == 324)
        text = game->m_ruleTables.GetSpellProtectionStat(m_param2) == SPELL_PROTECTION_STAT_SPECIAL
                   ? TEXT_UNAFFECTED_SPECIAL
                   : TEXT_UNAFFECTED;
    creature->m_derivedStats.m_cImmunitiesSpell.AddTail(CImmunitySpell{m_resource, text, 1});
    return 1;
}

// -- Counting protections ------------------------------------------------------------------------

int CGameEffectBounceLevelDecrement::ApplyEffect(CGameSprite* creature) {
    // The null test can't be left to the helper, because the call already reaches into the
    // creature to form the reference to its counters. The same holds for the six counting
    // protections that follow.
    if (creature == nullptr) return 1;
    return ApplyLevelCounter(*this, creature, creature->m_derivedStats.m_cBounceSpellLevelDecrementing,
                             ICON_BOUNCE_LEVEL_DECREMENT);
}

int CGameEffectImmunityLevelDecrement::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    return ApplyLevelCounter(*this, creature, creature->m_derivedStats.m_cImmunitiesSpellLevelDecrementing,
                             ICON_BOUNCE);
}

int CGameEffectSpellTrapLevelDecrement::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    return ApplyLevelCounter(*this, creature, creature->m_derivedStats.m_cSpellTrapLevelDecrementing, ICON_SPELL_TRAP);
}

int CGameEffectImmunitySchoolDecrement::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    return ApplyValueCounter(*this, creature, creature->m_derivedStats.m_cImmunitiesSchoolDecrementing,
                             ICON_IMMUNITY_DECREMENT);
}

int CGameEffectImmunitySecondaryTypeDecrement::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    return ApplyValueCounter(*this, creature, creature->m_derivedStats.m_cImmunitiesSecondaryTypeDecrementing,
                             ICON_IMMUNITY_DECREMENT);
}

int CGameEffectBounceSchoolDecrement::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    return ApplyValueCounter(*this, creature, creature->m_derivedStats.m_cBounceSchoolDecrementing, ICON_BOUNCE);
}

int CGameEffectBounceSecondaryTypeDecrement::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    return ApplyValueCounter(*this, creature, creature->m_derivedStats.m_cBounceSecondaryTypeDecrementing, ICON_BOUNCE);
}

void CGameEffectBounceLevelDecrement::OnRemove(CGameSprite* creature) {
    // The remaining count is not looked at, so the sound is the same whether the protection was
    // used up or removed early.
    if (creature != nullptr) PlaySound(CResRef(LEVEL_PROTECTION_ENDS), creature);
}

void CGameEffectImmunityLevelDecrement::OnRemove(CGameSprite* creature) {
    if (creature != nullptr) PlaySound(CResRef(LEVEL_PROTECTION_ENDS), creature);
}
