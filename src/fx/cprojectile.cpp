#include "fx/cprojectile.h"

#include <algorithm>
#include <cmath>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "core/ByteReader.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"

namespace {

// Hands a message to the application's handler; without one it is dropped.
void PostMessage(CMessage* message) {
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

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

// ---------------------------------------------------------------------------------------
// CProjectile

namespace {

// Header fields of the projectile resource read by every kind.
constexpr size_t SPEED_OFFSET = 0x0A;
constexpr size_t EXTENDED_OFFSET = 0x2C;
constexpr uint16_t KIND_PLAIN = 1;
constexpr uint16_t KIND_BAM = 2;
// Number 14 is number 4 under another name.
constexpr uint16_t NUMBER_ALIAS = 14;
constexpr uint16_t NUMBER_ALIASED = 4;
// Target type of effects that return to their caster.
constexpr int32_t TARGET_CASTER = 9;

CGameObject* FindObject(int32_t handle) {
    CGameObject* object = nullptr;
    if (handle == -1 || CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

void SendEffect(CGameEffect* effect, int32_t sourceId, int32_t targetId) {
    PostMessage(new CMessageAddEffect(effect, CMessage::SEND, 0, sourceId, targetId));
}

} // namespace

CProjectile::CProjectile() : m_targetPoint(0, 0) {}

CProjectile::~CProjectile() { ClearEffects(); }

CProjectile* CProjectile::DecodeProjectile(uint16_t number, CGameAIBase*) {
    if (number == NUMBER_ALIAS) number = NUMBER_ALIASED;
    CProjectile* projectile = nullptr;
    const CVanGame* game = (g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr);
    const uint16_t type = static_cast<uint16_t>(number - 1);
    // Number 1 is inert by definition; the visual kinds of the factory table and of the
    // visual-effect list are inert until their classes exist.
    const CAIId* entry =
        number != 1 && game != nullptr ? game->m_ruleTables.m_projectiles.Find(static_cast<int>(type)) : nullptr;
    if (entry != nullptr) {
        CRes* res = dimmGetResObject(CResRef(entry->m_name), RESOURCE_TYPE, false);
        const void* data = res != nullptr ? res->Demand() : nullptr;
        if (data != nullptr && res->m_nSize > MINIMUM_SIZE) {
            CByteReader reader(static_cast<const uint8_t*>(data), res->m_nSize);
            reader.Seek(KIND_OFFSET);
            const uint16_t kind = reader.U16();
            if (kind == KIND_PLAIN || kind == KIND_BAM) {
                projectile = new CProjectileBAM();
                projectile->ReadHeader(static_cast<const uint8_t*>(data), res->m_nSize);
                projectile->m_resourceKind = static_cast<int16_t>(kind);
            }
        }
    }
    if (projectile == nullptr) projectile = new CProjectileInstant();
    projectile->m_projectileType = type;
    return projectile;
}

void CProjectile::ReadHeader(const uint8_t* data, size_t size) {
    CByteReader reader(data, size);
    reader.Seek(SPEED_OFFSET);
    m_speed = static_cast<int16_t>(reader.U16());
    m_behaviourFlags = reader.U32();
    reader.Seek(EXTENDED_OFFSET);
    m_extendedFlags = reader.U32();
    // A header cut short reads 0 for what it lacks; a projectile that does not move would
    // never arrive, so it keeps the default speed.
    if (m_speed <= 0) m_speed = DEFAULT_SPEED;
    m_renderList = ListType(m_behaviourFlags);
    m_bUseHeight = (m_behaviourFlags & BEHAVIOUR_USE_HEIGHT) != 0 ? 1 : 0;
    m_bSkipCaster = (m_behaviourFlags & BEHAVIOUR_SKIP_CASTER) != 0 ? 1 : 0;
}

void CProjectile::GetStart(int32_t objectId, CPoint& point, uint8_t raise) {
    CGameObject* object = FindObject(objectId);
    if (object == nullptr) return;
    switch (object->GetObjectType()) {
    case TYPE_CONTAINER:
        point = static_cast<CGameContainer*>(object)->m_trap.m_origin;
        return;
    case TYPE_DOOR:
        // A door keeps its launch point as two unsigned 16-bit coordinates.
        point = CPoint(static_cast<uint16_t>(static_cast<CGameDoor*>(object)->m_trap.m_origin.x),
                       static_cast<uint16_t>(static_cast<CGameDoor*>(object)->m_trap.m_origin.y));
        return;
    case TYPE_TRIGGER:
        point = static_cast<CGameTrigger*>(object)->m_trap.m_origin;
        return;
    case TYPE_TILED_OBJECT:
        return;
    default:
        point = object->m_pos;
        break;
    }
    if (raise == 0 || object->GetObjectType() != TYPE_SPRITE) return;
    // A creature casts from the edge of its footprint in the direction it faces.
    const CGameSprite* creature = static_cast<CGameSprite*>(object);
    if (creature->m_animation == nullptr) return;
    const CRect ellipse = creature->m_animation->GetEllipseRect();
    const int32_t a = ellipse.right;
    const int32_t b = ellipse.bottom;
    const auto p = static_cast<int16_t>(a * a);
    const auto q = static_cast<int16_t>(b * b);
    const int32_t divisor = std::max<int32_t>(static_cast<int16_t>(p + q), 1);
    const int32_t t = 2 * static_cast<int16_t>(std::sqrt(static_cast<float>(p * q / divisor)));
    switch (creature->m_nDirection) {
    case 0:
    case 1:
        point.y += b >> 1;
        break;
    case 2:
    case 3:
        point.x -= t;
        point.y += t;
        break;
    case 4:
    case 5:
        point.x -= 2 * a;
        point.y += 1;
        break;
    case 6:
    case 7:
        point.x -= t;
        point.y -= t;
        break;
    case 8:
    case 9:
        point.y -= 2 * b;
        break;
    case 10:
    case 11:
        point.x += t;
        point.y -= t;
        break;
    case 12:
    case 13:
        point.x += 2 * a;
        point.y += 1;
        break;
    case 14:
    case 15:
        point.x += t;
        point.y += t;
        break;
    default:
        break;
    }
}

void CProjectile::AddEffect(CGameEffect* effect) {
    if (effect == nullptr) return;
    effect->m_projectile = m_projectileType;
    m_effectList.AddTail(effect);
}

void CProjectile::ClearEffects() { m_effectList.DeleteAll(); }

int CProjectile::DetermineHeight(CGameObject* object) const {
    if (m_bUseHeight == 0 || object == nullptr) return 0;
    if (object->GetObjectType() != TYPE_SPRITE) return OBJECT_HEIGHT;
    const CGameSprite* creature = static_cast<CGameSprite*>(object);
    return creature->m_animation != nullptr ? creature->m_animation->GetCastHeight() : 35;
}

void CProjectile::DeliverEffects() {
    CGameObject* target = FindObject(m_targetId);
    if (target == nullptr) return; // the effects die with the projectile
    const bool holdsEffects = (target->GetObjectType() & TYPE_AIBASE) != 0;
    while (!m_effectList.IsEmpty()) {
        CGameEffect* effect = m_effectList.RemoveHead();
        if (effect->m_target == TARGET_CASTER)
            SendEffect(effect, m_sourceId, m_sourceId);
        else if (holdsEffects)
            SendEffect(effect, m_sourceId, m_targetId);
        else
            delete effect;
    }
}

void CProjectile::Fire(CGameArea*, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int, int16_t) {
    m_sourceId = sourceId;
    m_targetId = targetId;
    m_targetPoint = targetPoint;
    DeliverEffects();
    delete this;
}

bool CProjectile::CanSaveGame(uint32_t& reason, int, int) {
    constexpr uint32_t BEHAVIOUR_SAVE_ANYWAY = 0x40;
    if (m_effectList.IsEmpty() || (m_behaviourFlags & BEHAVIOUR_SAVE_ANYWAY) != 0) {
        reason = 0xFFFFFFFF;
        return true;
    }
    reason = STRREF_CANNOT_SAVE;
    return false;
}

void CProjectile::RemoveFromArea() {
    CGameObject::RemoveFromArea();
    if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
}

// ---------------------------------------------------------------------------------------
// CProjectileBAM

void CProjectileBAM::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
                          int16_t) {
    m_sourceId = sourceId;
    m_targetId = targetId;
    m_targetPoint = targetPoint;
    if (area == nullptr || CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) {
        delete this;
        return;
    }
    CPoint start = targetPoint;
    GetStart(sourceId, start, 1);
    AddToArea(area, start, height, m_renderList);
}

void CProjectileBAM::AIUpdate() {
    if (m_pArea == nullptr) return;
    CPoint goal = m_targetPoint;
    if (m_targetId != -1) {
        CGameObject* target = FindObject(m_targetId);
        if (target == nullptr || target->m_pArea != m_pArea) {
            RemoveFromArea();
            return;
        }
        goal = target->m_pos;
    }
    const double dx = static_cast<double>(goal.x) - m_pos.x;
    const double dy = static_cast<double>(goal.y) - m_pos.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance <= m_speed) {
        m_pos = goal;
        DeliverEffects();
        RemoveFromArea();
        return;
    }
    m_pos.x += static_cast<int32_t>(dx * m_speed / distance);
    m_pos.y += static_cast<int32_t>(dy * m_speed / distance);
}
