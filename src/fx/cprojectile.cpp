#include "fx/cprojectile.h"

#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "object/cgameobjectarray.h"

namespace {

// Fields of the projectile resource.
constexpr size_t KIND_OFFSET = 0x08;
constexpr size_t BEHAVIOUR_OFFSET = 0x0C;
constexpr size_t AREA_FLAGS_OFFSET = 0x200;
constexpr size_t MINIMUM_SIZE = 8;
// Behaviour bits 5 and 8 name the list the projectile stands in.
constexpr uint32_t BEHAVIOUR_LIST_LOW = 0x20;
constexpr uint32_t BEHAVIOUR_LIST_HIGH = 0x100;

uint8_t ListType(uint32_t behaviour) {
    const bool high = (behaviour & BEHAVIOUR_LIST_HIGH) != 0;
    const bool low = (behaviour & BEHAVIOUR_LIST_LOW) != 0;
    if (high) return low ? CGameObject::LIST_UNDER : CGameObject::LIST_FLIGHT;
    return low ? CGameObject::LIST_BACK : CGameObject::LIST_FRONT;
}

} // namespace

CProjectileArea::CProjectileArea()
    : m_projectileType(0), m_countdown(0), m_repetitions(0), m_targetAllegiance(0), m_portraitSlot(NO_PORTRAIT),
      m_bTrap(0), m_bArmed(0) {
    m_objectType = TYPE_PROJECTILE;
}

CProjectileArea* CProjectileArea::CreateObject(CGameArea* area, const CAreaFileProjectileObject* record,
                                               const uint8_t* effects, uint32_t effectsSize, uint32_t elapsed) {
    const CResRef name(record->m_projectile);
    CRes* res = dimmGetResObject(name, RESOURCE_TYPE, false);
    const void* data = res != nullptr ? res->Demand() : nullptr;
    if (data == nullptr || res->m_nSize <= MINIMUM_SIZE) return nullptr;
    CByteReader reader(data, res->m_nSize);
    reader.Seek(KIND_OFFSET);
    const uint16_t kind = reader.U16();
    reader.Seek(BEHAVIOUR_OFFSET);
    const uint32_t behaviour = reader.U32();
    if (!reader.Ok() || kind != KIND_AREA) return nullptr;
    // A resource that ends before its area block has no area flags.
    CByteReader areaBlock(data, res->m_nSize);
    areaBlock.Seek(AREA_FLAGS_OFFSET);
    const uint32_t areaFlags = areaBlock.U32();
    const bool trap = (areaFlags & AREA_FLAG_TRAP) != 0;
    if (elapsed > STORED_TICKS && !trap) return nullptr;

    auto* projectile = new CProjectileArea();
    projectile->m_resRef = name;
    projectile->m_bTrap = trap ? 1 : 0;
    projectile->m_countdown = record->m_state1;
    projectile->m_repetitions = record->m_state2;
    projectile->m_targetAllegiance = record->m_targetType;
    projectile->m_portraitSlot = record->m_partySlot;
    if (record->m_missileIndex != 0) projectile->m_projectileType = static_cast<int16_t>(record->m_missileIndex - 1);
    if (effects != nullptr) projectile->m_effects.assign(effects, effects + effectsSize);
    projectile->m_bArmed = 1;
    if (CGameObjectArray::Add(&projectile->m_id, projectile, 0) != CGameObjectArray::SUCCESS) {
        delete projectile;
        return nullptr;
    }
    projectile->AddToArea(area, CPoint(record->m_posX, record->m_posY), record->m_posZ, ListType(behaviour));
    return projectile;
}

void CProjectileArea::RemoveFromArea() {
    CGameObject::RemoveFromArea();
    if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
}

bool CProjectileArea::CanSaveGame(uint32_t& reason, int, int) {
    reason = static_cast<uint32_t>(-1);
    return true;
}

void CProjectileArea::Marshal(SProjectileWrapper* out) const {
    CAreaFileProjectileObject& record = out->m_record;
    record = CAreaFileProjectileObject{};
    m_resRef.GetResRef(record.m_projectile);
    out->m_effects = m_effects;
    record.m_effectsSize = static_cast<uint16_t>(m_effects.size());
    record.m_missileIndex = static_cast<uint16_t>(m_projectileType + 1);
    record.m_state1 = m_countdown;
    record.m_state2 = m_repetitions;
    record.m_posX = static_cast<uint16_t>(m_pos.x);
    record.m_posY = static_cast<uint16_t>(m_pos.y);
    record.m_posZ = static_cast<uint16_t>(m_posZ);
    record.m_targetType = m_targetAllegiance;
    record.m_partySlot = m_portraitSlot;
}
