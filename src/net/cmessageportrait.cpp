/*
 * Sends a creature's portrait name to other machines and writes it into the creature there. The
 * base class does the marshalling, reading and applying. Each subclass only picks, through
 * PortraitOf, which field of the creature's base stats receives the name.
 */
#include "net/cmessageportrait.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagewire.h"

namespace {
constexpr size_t NAME_SIZE = 8;
} // namespace

void CMessageSetPortrait::MarshalMessage(uint8_t** data, uint32_t* length) {
    MarshalResourceName(m_targetId, m_portrait, data, length);
}

int CMessageSetPortrait::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    if (!UnmarshalResourceName(message, length, m_targetId, m_callerId, m_portrait, true)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Portrait message refused: cut short, too long or no file name");
        return 0;
    }
    return 1;
}

void CMessageSetPortrait::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || !AreaObjectMessageAccepted(m_senderPlayerId, creature, "Portrait")) return;
    uint8_t* field = PortraitOf(*creature);
    // Clearing all eight bytes first leaves a shorter name NUL padded: a five-character name is
    // followed by three zeros, while one of eight fills the field and has no terminator.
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
