#include "net/cmessagelooks.h"

#include <cstring>
#include <vector>

#include "animation/objanimation.h"
#include "core/ByteReader.h"
#include "creature/objcreature.h"
#include "net/cmessageareaobject.h"

void CMessageAnimationChange::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    PutWire<uint16_t>(out, m_animation);
    HandOver(out, data, length);
}

bool CMessageAnimationChange::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr || length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    const int32_t target = UnmarshalObjectRef(reader);
    const uint16_t animation = reader.U16();
    if (reader.Failed() || target == -1) return false;
    m_targetId = target;
    m_animation = animation;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageAnimationChange::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || !AreaObjectMessageAccepted(m_senderPlayerId, creature, "Animation change")) return;
    creature->UnequipAll(1);
    const bool placed = creature->m_pArea != nullptr;
    if (placed &&
        (creature->m_animation == nullptr || creature->m_animation->GetListType() != CGameObject::LIST_FLIGHT))
        creature->RemoveObjectSearch();
    delete creature->m_animation;
    creature->m_animation = CGameAnimationType::SetAnimationType(m_animation, creature->m_baseStats.m_colors,
                                                                 static_cast<uint16_t>(creature->m_nDirection));
    if (placed &&
        (creature->m_animation == nullptr || creature->m_animation->GetListType() != CGameObject::LIST_FLIGHT))
        creature->AddObjectSearch(1);
    creature->EquipAll(1);
    if (placed) creature->JumpToPoint(creature->m_pos, 1, 1, 0, 0);
}

CMessageColorChange::CMessageColorChange(const uint8_t colors[7], uint8_t apply, int32_t callerId, int32_t targetId)
    : CMessage(callerId, targetId), m_apply(apply) {
    std::memcpy(m_colors, colors, sizeof(m_colors));
}

void CMessageColorChange::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    out.insert(out.end(), m_colors, m_colors + sizeof(m_colors));
    out.push_back(m_apply);
    HandOver(out, data, length);
}

bool CMessageColorChange::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr || length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    const int32_t target = UnmarshalObjectRef(reader);
    uint8_t colors[7];
    reader.Read(colors, sizeof(colors));
    const uint8_t apply = reader.U8();
    if (reader.Failed() || target == -1) return false;
    m_targetId = target;
    std::memcpy(m_colors, colors, sizeof(m_colors));
    m_apply = apply;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageColorChange::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || !AreaObjectMessageAccepted(m_senderPlayerId, creature, "Colour change")) return;
    for (int range = 0; range < 7; ++range) {
        creature->m_baseStats.m_colors[range] = m_colors[range];
        if (m_apply != 0 && creature->m_animation != nullptr)
            creature->m_animation->SetColorRange(range, m_colors[range]);
    }
}
