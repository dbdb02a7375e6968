/*
 * Two of the messages pack and parse their own payload without an object header, so a parsed one
 * names no target or caller; the other two look their creature up by m_targetId when they run.
 * Parsing fills only the message's own fields and returns 0 on refusal. Game state changes in Run,
 * which does nothing when the game or creature it needs is not there.
 */
#include "net/cmessagefamiliar.h"

#include <vector>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "script/caiobjecttype.h"

namespace {

// The payload of a whole message of exactly that many bytes after the typed header.
bool Payload(const uint8_t* message, uint32_t length, uint32_t payload, CByteReader& reader) {
    // The length must match exactly, so a message with trailing bytes is refused like one cut
    // short, and reader stays as it was.
    if (message == nullptr || length != CNetwork::SPEC_MSG_HEADER_LENGTH + payload) return false;
    reader = CByteReader(message + CNetwork::SPEC_MSG_HEADER_LENGTH, payload);
    return true;
}

} // namespace

void CMessageSetFamiliarSummoner::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    PutWire<int32_t>(out, m_dead);
    PutWire<int32_t>(out, m_slot);
    HandOver(out, data, length);
}

int CMessageSetFamiliarSummoner::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    if (!Payload(message, length, WIRE_LENGTH, reader)) return 0;
    m_dead = static_cast<int32_t>(reader.U32());
    m_slot = static_cast<int32_t>(reader.U32());
    m_targetId = m_callerId = -1;
    return 1;
}

void CMessageFamiliarRemoveResRef::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    char name[9] = {};
    m_name.CopyToString(name);
    out.insert(out.end(), name, name + 8);
    out.push_back(m_alignmentIndex);
    out.push_back(m_levelIndex);
    HandOver(out, data, length);
}

int CMessageFamiliarRemoveResRef::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    char name[9] = {};
    if (!Payload(message, length, WIRE_LENGTH, reader) || !reader.Name8(name)) return 0;
    // An empty name skips the name check and is accepted. The members are assigned only after this
    // line, so a refusal changes none of them.
    if (name[0] != 0 && !dimmIsSafeResourceName(name)) return 0;
    m_name = CResRef(name);
    m_alignmentIndex = reader.U8();
    m_levelIndex = reader.U8();
    m_targetId = m_callerId = -1;
    return 1;
}

void CMessageFamiliarAdd::Run() {
    CVanGame* game = Game();
    CGameSprite* creature = FindCreature(m_targetId);
    if (game == nullptr || creature == nullptr || creature->m_bGlobal == 0) return;
    const uint8_t ea = m_add != 0 ? CAIObjectType::EA_FAMILIAR : CAIObjectType::EA_NEUTRAL;
    // The old type is not kept: a creature that stops being a familiar ends up neutral, whatever
    // it was before.
    creature->SetAIType(CAIObjectType(ea, 0, 0, 0, 0, 0, 0, -1), 1, 0);
    if (m_add != 0)
        game->AddCharacterToFamiliars(creature->m_id);
    else
        game->RemoveCharacterFromFamiliars(creature->m_id);
}

void CMessageLeaveParty::Run() {
    if (CGameSprite* creature = FindCreature(m_targetId)) creature->LeaveParty();
}

void CMessageSetFamiliarSummoner::Run() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    // Dead 0 with slot 3 stores 1 and 3; dead 1 with slot 3 stores 0 and 0. Slot 0 is therefore
    // ambiguous without the flag.
    game->m_bFamiliarPresent = m_dead == 0 ? 1 : 0;
    game->m_nFamiliarSummonerSlot = m_dead == 0 ? m_slot : 0;
}

void CMessageFamiliarRemoveResRef::Run() {
    CVanGame* game = Game();
    if (game != nullptr) game->RemoveFamiliarResRef(m_name, m_alignmentIndex, m_levelIndex);
}
