#include "net/cmessageportrait.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "net/cmessageareaobject.h"

namespace {
constexpr size_t NAME_SIZE = 8;
} // namespace

void CMessageSetPortrait::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    char name[NAME_SIZE] = {};
    const CString text = m_portrait.GetResRefStr();
    std::memcpy(name, static_cast<const char*>(text), std::min<size_t>(NAME_SIZE, text.GetLength()));
    out.insert(out.end(), name, name + NAME_SIZE);
    HandOver(out, data, length);
}

bool CMessageSetPortrait::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr || length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    const int32_t target = UnmarshalObjectRef(reader);
    char name[NAME_SIZE + 1] = {};
    reader.Read(name, NAME_SIZE);
    if (reader.Failed() || target == -1) return false;
    if (name[0] != '\0' && !dimmIsSafeResourceName(name)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Portrait message refused the name \"%s\"", name);
        return false;
    }
    m_targetId = target;
    m_portrait = CResRef(name);
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageSetPortrait::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || !AreaObjectMessageAccepted(m_senderPlayerId, creature, "Portrait")) return;
    uint8_t* field = PortraitOf(*creature);
    std::memset(field, 0, NAME_SIZE);
    const CString text = m_portrait.GetResRefStr();
    std::memcpy(field, static_cast<const char*>(text), std::min<size_t>(NAME_SIZE, text.GetLength()));
}

uint8_t* CMessageSetPortraitSmall::PortraitOf(CGameSprite& creature) const {
    return creature.m_baseStats.m_portraitSmall;
}

uint8_t* CMessageSetPortraitLarge::PortraitOf(CGameSprite& creature) const {
    return creature.m_baseStats.m_portraitLarge;
}
