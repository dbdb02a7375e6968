#include "creature/citem.h"

#include "core/ByteReader.h"
#include "creature/objcreature.h"
#include "effect/cimmunitiesweapon.h"

namespace {

constexpr size_t HEADER_UNIDENTIFIED_NAME = 0x08;
constexpr size_t HEADER_USED_UP_ITEM = 0x10;
constexpr size_t HEADER_GROUND_ICON = 0x44;
constexpr size_t HEADER_WEIGHT = 0x4C;
constexpr size_t RESREF_SIZE = 8;
constexpr size_t HEADER_IDENTIFIED_NAME = 0x0C;
constexpr size_t HEADER_FLAGS = 0x18;
constexpr size_t HEADER_ITEM_TYPE = 0x1C;
constexpr size_t HEADER_ANIMATION = 0x22;
constexpr size_t HEADER_BASE_VALUE = 0x34;
constexpr size_t HEADER_MAX_STACK = 0x38;
constexpr size_t HEADER_LORE = 0x42;
constexpr size_t HEADER_ITEM_ICON = 0x3A;
constexpr size_t HEADER_NOT_USABLE_BY = 0x1E;
constexpr size_t HEADER_PROFICIENCY = 0x31;
constexpr size_t HEADER_ENCHANTMENT = 0x60;
constexpr size_t ABILITY_CHARGES = 0x22;
// The use counts an item instance keeps.
constexpr int USE_COUNTS = 3;
constexpr size_t HEADER_SIZE = 0x72;

} // namespace

CItem::CItem(const CResRef& name, uint16_t useCount1, uint16_t useCount2, uint16_t useCount3, uint16_t wear,
             uint32_t flags)
    : m_useCount1(useCount1), m_useCount2(useCount2), m_useCount3(useCount3), m_wear(wear), m_flags(flags) {
    SetResRef(name);
}

CItem::~CItem() {}

CItem::CItem(const CItem& other)
    : CItem(other.GetResRef(), other.m_useCount1, other.m_useCount2, other.m_useCount3, other.m_wear, other.m_flags) {}

uint16_t CItem::GetMaxStackable() const {
    CByteReader header = Header(HEADER_MAX_STACK);
    return header.U16();
}

void CItem::SetUsageCount(int ability, uint16_t count) {
    switch (ability) {
    case 0:
        m_useCount1 = count;
        break;
    case 1:
        m_useCount2 = count;
        break;
    case 2:
        m_useCount3 = count;
        break;
    default:
        break;
    }
}

int CItem::GetAbilityCount() const {
    CResItem* res = GetRes();
    if (res == nullptr || res->Demand() == nullptr) return 0;
    return res->GetAbilityNo();
}

uint16_t CItem::GetMaxUsageCount(int ability) const {
    if (ability < 0 || ability >= GetAbilityCount() || GetMaxStackable() > 1) return 0;
    const Item_ability_st* record = GetRes()->GetAbility(ability);
    if (record == nullptr) return 0;
    CByteReader reader(record->m_bytes, sizeof(record->m_bytes));
    reader.Seek(ABILITY_CHARGES);
    return reader.U16();
}

void CItem::Recharge() {
    for (int ability = 0; ability < USE_COUNTS; ++ability)
        SetUsageCount(ability, GetMaxUsageCount(ability));
}

uint32_t CItem::GetBaseValue() const {
    CByteReader header = Header(HEADER_BASE_VALUE);
    return header.U32();
}

uint16_t CItem::GetLoreValue() const {
    CByteReader header = Header(HEADER_LORE);
    return header.U16();
}

uint32_t CItem::GetWeight() const {
    CByteReader header = Header(HEADER_WEIGHT);
    return header.U32();
}

uint32_t CItem::GetFlagsFile() const {
    CByteReader header = Header(HEADER_FLAGS);
    return header.U32();
}

bool CItem::HasFileFlags(uint32_t flags, bool skipFlagged) const {
    const uint32_t fileFlags = GetFlagsFile();
    if (skipFlagged && (fileFlags & 0x1) != 0) return false;
    return (fileFlags & flags) == flags;
}

CByteReader CItem::Header(size_t offset) const {
    CResItem* res = GetRes();
    if (res == nullptr || res->Demand() == nullptr) return CByteReader();
    CByteReader header(res->GetHeader(), HEADER_SIZE);
    header.Seek(offset);
    return header;
}

uint16_t CItem::GetUsageCount(int ability) const {
    switch (ability) {
    case 0:
        return m_useCount1;
    case 1:
        return m_useCount2;
    case 2:
        return m_useCount3;
    default:
        return 0;
    }
}

const Item_ability_st* CItem::GetAbility(int index) const {
    CResItem* res = GetRes();
    if (res == nullptr || res->Demand() == nullptr) return nullptr;
    return res->GetAbility(index);
}

uint32_t CItem::GetGenericName() const {
    CByteReader header = Header((m_flags & 0x1) != 0 ? HEADER_IDENTIFIED_NAME : HEADER_UNIDENTIFIED_NAME);
    return header.U32();
}

CGameEffect* CItem::GetAbilityEffect(int ability, int index, CGameObject* source) const {
    constexpr int32_t SOURCE_ITEM = 2;
    constexpr size_t ABILITY_FLAGS = 0x26;
    const Item_ability_st* record = GetAbility(ability);
    if (record == nullptr || index < 0 || index >= GetRes()->GetAbilityEffectNo(ability)) return nullptr;
    const Item_effect_st* stored = GetRes()->GetAbilityEffect(ability, index);
    if (stored == nullptr) return nullptr;
    Item_effect_st block = *stored; // the factory may rewrite its dice word
    const int32_t sourceId = source != nullptr ? source->m_id : -1;
    const CPoint sourcePoint = source != nullptr ? source->m_pos : CPoint(-1, -1);
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, sourcePoint, sourceId, CPoint(-1, -1), -1);
    if (effect == nullptr) return nullptr;
    CByteReader reader(record->m_bytes, sizeof(record->m_bytes));
    reader.Seek(ABILITY_FLAGS);
    effect->m_sourceType = SOURCE_ITEM;
    effect->m_sourceRes = GetResRef();
    effect->m_sourceFlags = reader.U32();
    return effect;
}

namespace {

// An 8-character name at the reader's position; empty when it cannot be read.
CResRef ReadResRef(CByteReader& reader) {
    const uint8_t* bytes = reader.Bytes(RESREF_SIZE);
    if (bytes == nullptr) return CResRef();
    size_t length = 0;
    while (length < RESREF_SIZE && bytes[length] != 0)
        ++length;
    return CResRef(CString(reinterpret_cast<const char*>(bytes), static_cast<int>(length)));
}

} // namespace

CResRef CItem::GetUsedUpItemId() const {
    CByteReader header = Header(HEADER_USED_UP_ITEM);
    return ReadResRef(header);
}

CResRef CItem::GetGroundIcon() const {
    CByteReader header = Header(HEADER_GROUND_ICON);
    const CResRef icon = ReadResRef(header);
    return icon.IsValid() ? icon : CResRef(DEFAULT_GROUND_ICON);
}

uint16_t CItem::GetItemType() const {
    CByteReader header = Header(HEADER_ITEM_TYPE);
    return header.U16();
}

CResRef CItem::GetItemIcon() const {
    CByteReader header = Header(HEADER_ITEM_ICON);
    uint8_t name[8] = {};
    header.Read(name, sizeof name);
    return header.Ok() ? CResRef(name) : CResRef();
}

CString CItem::GetAnimationType() const {
    CByteReader header = Header(HEADER_ANIMATION);
    char code[3] = {static_cast<char>(header.U8()), static_cast<char>(header.U8()), 0};
    return CString(code);
}

void CItem::Equip(CGameSprite& creature, int slot, int) {
    CResItem* res = GetRes();
    if (res == nullptr || res->Demand() == nullptr) return;
    const int count = res->GetEquipedEffectNo();
    for (int k = 0; k < count; ++k) {
        const Item_effect_st* stored = res->GetEquipedEffect(k);
        if (stored == nullptr) continue;
        Item_effect_st block = *stored; // the factory may rewrite its dice word
        CGameEffect* effect =
            CGameEffect::DecodeEffect(&block, CPoint(-1, -1), creature.m_id, CPoint(-1, -1), creature.m_id);
        if (effect == nullptr) continue; // an opcode without a class
        effect->m_sourceSlot = slot;
        effect->m_sourceRes = GetResRef();
        creature.m_equippedEffects.AddTail(effect);
    }
}

void CItem::Unequip(CGameSprite& creature, int slot, int, int) {
    CGameEffectList& list = creature.m_equippedEffects;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        CGameEffect* effect = list.GetNext(pos);
        if (effect->m_sourceSlot != slot) continue;
        list.RemoveAt(at);
        delete effect;
    }
}

CItemAbilityFields CItemAbilityFields::Of(const Item_ability_st& ability) {
    CByteReader in(ability.m_bytes, sizeof ability.m_bytes);
    CItemAbilityFields f;
    f.m_type = in.U8();
    f.m_typeFlags = in.U8();
    f.m_placement = in.U8();
    f.m_alternativeDiceSize = in.U8();
    in.Skip(8);
    f.m_targetType = in.U8();
    f.m_targetCount = in.U8();
    f.m_range = in.U16();
    f.m_launcherKind = in.U8();
    f.m_alternativeDiceCount = in.U8();
    f.m_speed = in.U8();
    f.m_alternativeDamageBonus = in.U8();
    f.m_toHitBonus = static_cast<int16_t>(in.U16());
    f.m_diceSize = in.U8();
    f.m_school = in.U8();
    f.m_diceCount = in.U8();
    f.m_secondaryType = in.U8();
    f.m_damageBonus = static_cast<int16_t>(in.U16());
    f.m_damageType = in.U16();
    f.m_effectCount = in.U16();
    f.m_firstEffect = in.U16();
    f.m_charges = in.U16();
    f.m_depletion = in.U16();
    f.m_flags = in.U32();
    f.m_projectile = in.U16();
    return f;
}

uint8_t CItem::GetProficiencyType() const {
    CByteReader header = Header(HEADER_PROFICIENCY);
    return header.U8();
}

uint32_t CItem::GetNotUsableBy() const {
    CByteReader header = Header(HEADER_NOT_USABLE_BY);
    return header.U32();
}

uint32_t CItem::GetEnchantment() const {
    CByteReader header = Header(HEADER_ENCHANTMENT);
    return header.U32();
}

void CItem::LoadWeaponIdentification(CWeaponIdentification& weapon) const {
    CResItem* res = GetRes();
    if (res == nullptr || res->Demand() == nullptr) return;
    weapon.m_itemType = GetItemType();
    weapon.m_flags = GetFlagsFile();
    weapon.m_flagMask = 0;
    weapon.m_enchantment = GetEnchantment();
}

int CItem::GetAbilityEffectCount(int ability) const {
    if (GetAbility(ability) == nullptr) return 0;
    return GetRes()->GetAbilityEffectNo(ability);
}
