#include "effect/cgameeffect.h"

#include <cstring>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "effect/cgameeffect_combat.h"
#include "game/vangame.h"

namespace {

void PutU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The block reader: the whole 48 bytes, so no field can be read outside them.
CByteReader Field(const Item_effect_st* block, size_t offset) {
    CByteReader reader(block->m_bytes, sizeof block->m_bytes);
    reader.Seek(offset);
    return reader;
}

uint32_t U32At(const Item_effect_st* block, size_t offset) { return Field(block, offset).U32(); }

// Opcodes whose block carries dice rather than a level range; 218 when its second parameter
// is not 0.
bool OpcodeUsesDice(int32_t opcode, int32_t param2) {
    switch (opcode) {
    case 12:
    case 17:
    case 18:
    case 331:
    case 333:
        return true;
    case 218:
        return param2 != 0;
    default:
        return false;
    }
}

} // namespace

void CGameEffect::SetRecordDefaults() {
    *static_cast<CGameEffectBase*>(this) = CGameEffectBase{};
    m_probabilityUpper = 100;
    m_sourcePoint = CPoint(-1, -1);
    m_targetPoint = CPoint(-1, -1);
    m_sourceSlot = -1;
    m_firstApplication = 1;
}

CGameEffect::CGameEffect()
    : m_sourceId(-1), m_done(0), m_forceRepass(0), m_savedDuration(0), m_matchOpcodeOnly(0), m_matchParam2(0),
      m_matchParam1(0), m_matchResource(0), m_targetId(-1) {
    SetRecordDefaults();
}

CGameEffect::CGameEffect(const Item_effect_st* block, const CPoint& sourcePoint, int sourceId,
                         const CPoint& targetPoint, int usesDice, int targetId)
    : CGameEffect() {
    if (block != nullptr) {
        CByteReader in(block->m_bytes, sizeof block->m_bytes);
        m_opcode = in.U16();
        m_target = in.U8();
        m_power = in.U8();
        m_param1 = static_cast<int32_t>(in.U32());
        m_param2 = static_cast<int32_t>(in.U32());
        const uint16_t timing = in.U16();
        if ((timing & ITEM_EFFECTTYPE_DISPELLABLE) != 0) m_flags |= 0x1;
        if ((timing & ITEM_EFFECTTYPE_IGNOREMAGICRESISTANCE) != 0) m_flags |= 0x2;
        m_timing = timing & 0xFCFF;
        m_duration = static_cast<int32_t>(in.U32());
        m_probabilityUpper = in.U8();
        m_probabilityLower = in.U8();
        char name[9];
        in.Name8(name);
        m_resource = CResRef(name);
        const int32_t word28 = static_cast<int32_t>(in.U32());
        const int32_t word32 = static_cast<int32_t>(in.U32());
        if (usesDice != 0) {
            m_diceCount = word28;
            m_diceSize = word32;
        } else {
            m_minLevel = word32;
            m_maxLevel = word28;
        }
        m_saveType = static_cast<int32_t>(in.U32());
        m_saveBonus = static_cast<int32_t>(in.U32());
        m_special = static_cast<int32_t>(in.U32());
    }
    m_sourcePoint = sourcePoint;
    m_sourceId = sourceId;
    m_targetId = targetId;
    m_savedDuration = m_duration;
    m_targetPoint = targetPoint;
}

CGameEffect* CGameEffect::Copy() { return new CGameEffect(*this); }

int CGameEffect::ApplyEffect(CGameSprite*) { return 1; }

CGameEffect* CGameEffect::FromRecord(const CGameEffectBase& record) {
    CGameEffect* effect = NewOfOpcode(record.m_opcode, nullptr, CPoint(-1, -1), -1, CPoint(-1, -1), 0);
    *static_cast<CGameEffectBase*>(effect) = record;
    return effect;
}

CGameEffect* CGameEffect::NewOfOpcode(int32_t opcode, const Item_effect_st* block, const CPoint& sourcePoint,
                                      int sourceId, const CPoint& targetPoint, int usesDice) {
    switch (opcode) {
    case CGameEffectHeal::OPCODE:
        return new CGameEffectHeal(block, sourcePoint, sourceId, targetPoint, usesDice, -1);
    case CGameEffectJumpToArea::OPCODE:
        return new CGameEffectJumpToArea(block, sourcePoint, sourceId, targetPoint, usesDice, -1);
    case CGameEffectSetLocalVariable::OPCODE:
        return new CGameEffectSetLocalVariable(block, sourcePoint, sourceId, targetPoint, usesDice, -1);
    case CGameEffectImmunitySpell::OPCODE:
        return new CGameEffectImmunitySpell(block, sourcePoint, sourceId, targetPoint, usesDice, -1);
    case CGameEffectBerserkStage2::OPCODE:
        return new CGameEffectBerserkStage2(block, sourcePoint, sourceId, targetPoint, usesDice, -1);
    case CGameEffectSevenEyes::OPCODE:
        return new CGameEffectSevenEyes(block, sourcePoint, sourceId, targetPoint, usesDice, -1);
    // The opcodes a weapon round makes (cgameeffect_combat.h).
    case CGameEffectDamage::OPCODE:
        return new CGameEffectDamage(block, sourcePoint, sourceId, targetPoint, usesDice, -1);
    case CGameEffectForceVisible::OPCODE:
        return new CGameEffectForceVisible(block, sourcePoint, sourceId, targetPoint, usesDice, -1);
    case CGameEffectDispelSanctuary::OPCODE:
        return new CGameEffectDispelSanctuary(block, sourcePoint, sourceId, targetPoint, usesDice, -1);
    case CGameEffectProficiency::OPCODE:
        return new CGameEffectProficiency(block, sourcePoint, sourceId, targetPoint, usesDice, -1);
    case CGameEffectBerserkStage1::OPCODE:
        return new CGameEffectBerserkStage1(block, sourcePoint, sourceId, targetPoint, usesDice, -1);
    case CGameEffectStaticCharge::OPCODE:
        return new CGameEffectStaticCharge(block, sourcePoint, sourceId, targetPoint, usesDice, -1);
    default:
        return new CGameEffect(block, sourcePoint, sourceId, targetPoint, usesDice, -1);
    }
}

int CGameEffect::UsesDice() const { return OpcodeUsesDice(m_opcode, m_param2) ? 1 : 0; }

Item_effect_st* CGameEffect::GetItemEffect() const {
    Item_effect_st* block = new Item_effect_st();
    uint8_t* bytes = block->m_bytes;
    PutU16(bytes + ITEM_EFFECT_OPCODE, static_cast<uint16_t>(m_opcode));
    bytes[ITEM_EFFECT_TARGET] = static_cast<uint8_t>(m_target);
    bytes[ITEM_EFFECT_POWER] = static_cast<uint8_t>(m_power);
    PutU32(bytes + ITEM_EFFECT_PARAM1, static_cast<uint32_t>(m_param1));
    PutU32(bytes + ITEM_EFFECT_PARAM2, static_cast<uint32_t>(m_param2));
    uint16_t timing = static_cast<uint16_t>(m_timing);
    if ((m_flags & 0x1) != 0) timing |= ITEM_EFFECTTYPE_DISPELLABLE;
    if ((m_flags & 0x2) != 0) timing |= ITEM_EFFECTTYPE_IGNOREMAGICRESISTANCE;
    PutU16(bytes + ITEM_EFFECT_TIMING, timing);
    PutU32(bytes + ITEM_EFFECT_DURATION, static_cast<uint32_t>(m_duration));
    bytes[ITEM_EFFECT_PROBABILITY_UPPER] = static_cast<uint8_t>(m_probabilityUpper);
    bytes[ITEM_EFFECT_PROBABILITY_LOWER] = static_cast<uint8_t>(m_probabilityLower);
    m_resource.GetResRef(bytes + ITEM_EFFECT_RESOURCE);
    const bool dice = UsesDice() != 0;
    PutU32(bytes + ITEM_EFFECT_DICE_COUNT, static_cast<uint32_t>(dice ? m_diceCount : m_maxLevel));
    PutU32(bytes + ITEM_EFFECT_DICE_SIZE, static_cast<uint32_t>(dice ? m_diceSize : m_minLevel));
    PutU32(bytes + ITEM_EFFECT_SAVE_TYPE, static_cast<uint32_t>(m_saveType));
    PutU32(bytes + ITEM_EFFECT_SAVE_BONUS, static_cast<uint32_t>(m_saveBonus));
    PutU32(bytes + ITEM_EFFECT_SPECIAL, static_cast<uint32_t>(m_special));
    return block;
}

void CGameEffect::ClearItemEffect(Item_effect_st* block, uint16_t opcode) {
    if (block == nullptr) return;
    memset(block->m_bytes, 0, sizeof block->m_bytes);
    PutU16(block->m_bytes + ITEM_EFFECT_OPCODE, opcode);
    block->m_bytes[ITEM_EFFECT_PROBABILITY_UPPER] = 100;
}

CGameEffect* CGameEffect::DecodeEffect(Item_effect_st* block, const CPoint& sourcePoint, int sourceId,
                                       const CPoint& targetPoint, int targetId) {
    if (block == nullptr) return nullptr;
    if (static_cast<int32_t>(U32At(block, ITEM_EFFECT_DICE_SIZE)) == -1)
        PutU32(block->m_bytes + ITEM_EFFECT_DICE_SIZE, 0);
    const bool dice =
        OpcodeUsesDice(Field(block, ITEM_EFFECT_OPCODE).U16(), static_cast<int32_t>(U32At(block, ITEM_EFFECT_PARAM2)));
    const int32_t opcode = Field(block, ITEM_EFFECT_OPCODE).U16();
    CGameEffect* effect = NewOfOpcode(opcode, block, sourcePoint, sourceId, targetPoint, dice ? 1 : 0);
    effect->m_targetId = targetId;
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    effect->m_creationTime = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    return effect;
}
