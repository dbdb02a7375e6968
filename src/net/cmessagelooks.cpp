/*
 * Copies a creature's seven colours to the other machines. MarshalMessage and UnmarshalMessage
 * share one fixed layout, and Run stores the colours and, if asked, recolours the animation.
 */
#include "net/cmessagelooks.h"

#include <cstring>
#include <vector>

#include "animation/objanimation.h"
#include "core/ByteReader.h"
#include "creature/objcreature.h"
#include "net/cmessageareaobject.h"

CMessageColorChange::CMessageColorChange(const uint8_t (&colors)[7], uint8_t apply, int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId), m_apply(apply) {
    std::memcpy(m_colors, colors, sizeof(m_colors));
}

void CMessageColorChange::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    out.insert(out.end(), m_colors, m_colors + sizeof(m_colors));
    out.push_back(m_apply);
    HandOver(out, data, length);
}

// Everything is read into locals first, so a refused body leaves the message unchanged. A target
// of -1, an object not known here, is refused at once.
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
    // The index is both the place in the base stats and the animation's colour range. The stats
    // are written in any case; the animation follows only with the flag set and when there is one.
    for (int range = 0; range < 7; ++range) {
        creature->m_baseStats.m_colors[range] = m_colors[range];
        if (m_apply != 0 && creature->m_animation != nullptr)
            creature->m_animation->SetColorRange(range, m_colors[range]);
    }
}
