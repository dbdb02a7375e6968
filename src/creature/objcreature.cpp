#include "creature/objcreature.h"

#include "fx/cprojectile.h"

#include <algorithm>
#include <cstring>

#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "fx/cblood.h"
#include "fx/cprojectile.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "rules/crulecells.h"

namespace {

// Slots of the creature's local variable table.
constexpr int32_t LOCAL_VARIABLE_SLOTS = 16;

// Where SetAtOffset writes a statistic in the base block: its offset in the creature file and
// its width in bytes.
struct CBaseField {
    uint16_t offset;
    uint8_t width;
};

bool BaseField(uint32_t stat, CBaseField& field) {
    auto at = [&field](uint16_t offset, uint8_t width) {
        field = CBaseField{offset, width};
        return true;
    };
    if (stat == 1) return at(0x26, 2);
    if (stat == 2) return at(0x46, 2); // the natural armour class, not the source of stat 2
    if (stat >= 3 && stat <= 6) return at(static_cast<uint16_t>(0x4A + 2 * (stat - 3)), 2);
    if (stat >= 7 && stat <= 24) return at(static_cast<uint16_t>(0x52 + (stat - 7)), 1);
    if (stat >= 25 && stat <= 32) return at(static_cast<uint16_t>(0x66 + (stat - 25)), 1);
    if (stat == 33) return at(0x83, 1);
    if (stat == 34) return at(0x234, 1);
    if (stat >= 35 && stat <= 42) return at(static_cast<uint16_t>(0x237 + (stat - 35)), 1);
    if (stat >= 43 && stat <= 45) return at(static_cast<uint16_t>(0x14 + 4 * (stat - 43)), 4);
    if (stat == 46) return at(0x240, 1);
    if (stat == 47) return at(0x242, 2);
    if (stat == 48) return at(0x44, 1);
    if (stat == 49) return at(0x241, 1);
    if (stat == 55) return at(0x82, 1);
    if (stat == 60) return at(0x7E, 1);
    if (stat == 68 || stat == 69) return at(static_cast<uint16_t>(0x235 + (stat - 68)), 1);
    return false;
}

} // namespace

CGameSpriteEquipment::CGameSpriteEquipment() : m_items{}, m_selectedWeapon(SLOT_FIST), m_selectedWeaponAbility(0) {}

bool CGameSpriteEquipment::CarriesOnlyFist() const {
    for (int16_t slot = 0; slot < SLOTS; ++slot)
        if (slot != SLOT_FIST && m_items[slot] != nullptr) return false;
    return true;
}

CGameSpriteEquipment::~CGameSpriteEquipment() {
    for (CItem*& item : m_items) {
        delete item;
        item = nullptr;
    }
    delete m_heldItem;
}

uint32_t CGameSprite::EXPERIENCE_STARTING = 89000;
uint32_t CGameSprite::EXPERIENCE_CAP = 161000;
uint32_t CGameSprite::EXPERIENCE_STARTING25 = 2500000;
uint32_t CGameSprite::EXPERIENCE_CAP_KV2 = 2950000;

CGameSprite::CGameSprite()
    : m_generalState(0), m_groupPosition(nullptr), m_groupTriggerId(-1), m_nUserOverride(0), m_ptDestMarker(-1, -1),
      m_bShowDestMarker(0), m_nDirection(0), m_localVariables(new CVariableHash(LOCAL_VARIABLE_SLOTS)) {
    m_objectType = TYPE_SPRITE;
    // A creature made without a creature file has no name in the string table: its name is the
    // one stored (m_displayName) until a file or a record gives it a reference.
    m_baseStats.m_name = 0xFFFFFFFF;
    // A flier searches with the walking costs until its animation gives it others.
    std::copy(DEFAULT_TERRAIN_TABLE, DEFAULT_TERRAIN_TABLE + 16, m_flightTerrainTable);
    // The statistics of the empty creature file: nobody's puppet, the load values in force.
    m_derivedStats.Reload(&m_baseStats, nullptr, nullptr);
    m_tempStats = m_derivedStats;
}

CGameSprite::~CGameSprite() {
    while (!m_lBlood.IsEmpty())
        delete m_lBlood.RemoveHead();
    // A request still in the path service's queues is left there, stale, for the service.
    DropPath();
    DropSearchRequest();
    delete m_pPreparedProjectile;
    ClearCastState();
    while (!m_feedback.IsEmpty())
        delete m_feedback.RemoveHead();
    while (!m_deferredFeedback.IsEmpty())
        delete m_deferredFeedback.RemoveHead();
    delete m_localVariables;
    m_localVariables = nullptr;
    ClearMarshal(0);
    DropPath();
    delete m_animation;
    m_animation = nullptr;
    // A creature deleted by its owner outside any area leaves no handle to freed memory.
    CGameObject* registered = nullptr;
    if (m_id != -1 && CGameObjectArray::GetShare(m_id, &registered) == CGameObjectArray::SUCCESS && registered == this)
        CGameObjectArray::Delete(m_id);
}

CGameSprite* CGameSprite::FindByHandle(int32_t handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object->GetObjectType() == TYPE_SPRITE ? static_cast<CGameSprite*>(object) : nullptr;
}

namespace {

// A kit list row's cell in that column, read as hexadecimal; 0 without a game.
uint32_t KitListCell(uint32_t row, int16_t column) {
    const CVanGame* game = Game();
    return game != nullptr ? CRuleTables::GetKitListValue(game->m_ruleTables.m_kitList, row, column) : 0;
}

} // namespace

int CGameSprite::GetKitMask() const {
    const uint32_t kit = GetKit();
    if ((kit & KIT_LIST_ROW) == 0) return static_cast<int>(kit);
    const uint32_t row = kit & ~KIT_LIST_ROW;
    if (row == 0) return static_cast<int>(KIT_LIST_ROW);
    return static_cast<int>(KitListCell(row, CRuleTables::KITLIST_UNUSABLE));
}

int CGameSprite::GetKitIDS() const {
    const uint32_t kit = GetKit();
    if ((kit & KIT_LIST_ROW) == 0) return static_cast<int>(kit);
    const uint32_t row = kit & ~KIT_LIST_ROW;
    if (row == 0) return static_cast<int>(KIT_LIST_ROW);
    return static_cast<int>(KitListCell(row, CRuleTables::KITLIST_KITIDS) & ~KIT_LIST_ROW);
}

void CGameSprite::SetAIType(const CAIObjectType& type, int setLive, int setReset) {
    CGameObject::SetAIType(type, 0);
    if (setLive != 0) m_liveTypeAI.Set(type);
    if (setReset != 0) m_startTypeAI.Set(type);
}

void CGameSprite::ResetAIType() {
    CGameObject::SetAIType(m_startTypeAI, 0);
    // The live general type follows what the creature has become (a corpse, a golem ...), not
    // what it was made as.
    const uint8_t general = m_liveTypeAI.m_general;
    m_liveTypeAI.Set(m_startTypeAI);
    m_liveTypeAI.m_general = general;
}

int16_t CGameSprite::SetAtOffset(uint32_t stat, uint32_t value, uint32_t mode) {
    CBaseField field;
    if (!BaseField(stat, field)) return ACTION_ERROR;
    // The block starts at file offset 8.
    uint8_t* at = reinterpret_cast<uint8_t*>(&m_baseStats) + (field.offset - 8);
    uint32_t stored = 0;
    memcpy(&stored, at, field.width);
    const uint32_t result = mode == 1 ? stored + value : value;
    memcpy(at, &result, field.width);
    // The statistics in force follow through a rebuild from the changed base.
    m_bEffectsChanged = 1;
    ProcessEffectList(1);
    return ACTION_DONE;
}

int16_t CGameSprite::FindItemPersonal(const CString& name, int skip, int equippedOnly, int selectedWeaponOnly) const {
    for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
        const CItem* item = m_equipment.m_items[slot];
        if (item == nullptr || item->GetResRef() != name) continue;
        // The magic weapon counts as carried, not as worn.
        const bool carried =
            slot >= CGameSpriteEquipment::SLOT_INVENTORY_FIRST && slot <= CGameSpriteEquipment::SLOT_LAST_MISC;
        if (equippedOnly != 0 && carried) continue;
        if (selectedWeaponOnly != 0 && slot >= CGameSpriteEquipment::SLOT_WEAPON &&
            slot != m_equipment.m_selectedWeapon)
            continue;
        if (skip-- > 0) continue;
        return slot;
    }
    return -1;
}

int32_t CGameSprite::CountItemPersonal(const CString& name) const {
    int32_t count = 0;
    for (const CItem* item : m_equipment.m_items) {
        if (item == nullptr || item->GetResRef() != name) continue;
        count += item->GetMaxStackable() > 1 ? item->GetUsageCount(0) : 1;
    }
    return count;
}

bool CGameSprite::HasItemWithFlag(uint32_t flags, int skipFlagged) const {
    for (const CItem* item : m_equipment.m_items) {
        if (item != nullptr && item->HasFileFlags(flags, skipFlagged != 0)) return true;
    }
    return false;
}

bool CGameSprite::HasItemTypeEquiped(uint16_t type, uint8_t equippedOnly) const {
    for (int slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
        const CItem* item = m_equipment.m_items[slot];
        if (item == nullptr) continue;
        if (equippedOnly != 0) {
            const bool selectedOnly = slot == CGameSpriteEquipment::SLOT_FIST || slot >= 34;
            if (slot >= CGameSpriteEquipment::SLOT_INVENTORY_FIRST && slot <= CGameSpriteEquipment::SLOT_INVENTORY_LAST)
                continue;
            if (selectedOnly && slot != m_equipment.m_selectedWeapon) continue;
        }
        if (item->GetItemType() == type) return true;
    }
    return false;
}

bool CGameSprite::GetCanSeeInvisible() {
    if (m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_SEEINVISIBLE) != 0) return true;
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    return game != nullptr && game->m_cGameSave.m_inputMode == CVanGame::INTERFACE_STATE_CUTSCENE;
}
