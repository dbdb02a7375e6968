/*
 * Carries a change of the party's reputation, or one creature's happiness, as an object head
 * followed by a signed 16-bit value. MarshalMessage writes that body and UnmarshalBody refuses one
 * of another size. Run then applies the value, the reputation through the game object and the
 * happiness directly on the creature.
 */
#include "net/cmessagereputation.h"

#include <vector>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageareaobject.h"

void CMessageReputationChange::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    PutWire<int16_t>(out, m_change);
    HandOver(out, data, length);
}

bool CMessageReputationChange::UnmarshalBody(const uint8_t* body, uint32_t length) {
    if (length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    const int32_t protagonist = UnmarshalObjectRef(reader);
    // The reader yields an unsigned word, so the cast restores the sign: 0xFFF6 becomes -10.
    const int16_t change = static_cast<int16_t>(reader.U16());
    // The values wait in locals until the reads have succeeded, so a refused body leaves the
    // message as it was.
    if (reader.Failed()) return false;
    m_protagonist = protagonist;
    // The change is the party's, whoever sent it: no object stands between it and the sender.
    m_callerId = m_targetId = -1;
    m_change = change;
    return true;
}

void CMessageReputationChange::Run() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return;
    s_bApplying = 1;
    game->ReputationAdjustment(m_change, 0);
    s_bApplying = 0;
}

void CMessageSetHappiness::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    PutWire<int16_t>(out, m_happiness);
    HandOver(out, data, length);
}

bool CMessageSetHappiness::UnmarshalBody(const uint8_t* body, uint32_t length) {
    if (length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    const int32_t creature = UnmarshalObjectRef(reader);
    const int16_t happiness = static_cast<int16_t>(reader.U16());
    if (reader.Failed()) return false;
    // Only one object travels, so it stands for both caller and target.
    m_callerId = m_targetId = creature;
    m_happiness = happiness;
    return true;
}

void CMessageSetHappiness::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->m_nHappiness = m_happiness;
}
