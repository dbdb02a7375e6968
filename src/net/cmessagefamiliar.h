// The game-state messages of the party's familiar: whether one lives and whose it is, and the
// familiar pools every machine draws alike. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "net/cmessage.h"
#include "net/cmessagewire.h"

// Subtype 138 (BROADCAST_FORCED): the session's familiar-present flag becomes 1 and its summoner
// slot the slot while the familiar lives (dead 0); a dead familiar clears both.
class CMessageSetFamiliarSummoner : public CMessageOf<138, CMessage::BROADCAST_FORCED> {
  public:
    CMessageSetFamiliarSummoner(int32_t dead, int32_t slot, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_dead(dead), m_slot(slot) {}
    // Wire form (no object header): i32 clear flag, i32 slot (8 bytes).
    static constexpr uint32_t WIRE_LENGTH = 8;
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    int32_t m_dead;
    int32_t m_slot;
};

// Subtype 81 (BROADCAST_FORCED_OTHERS): the familiar drawn from one extra pool on another
// machine leaves the same pool here (CVanGame::RemoveFamiliarResRef).
class CMessageFamiliarRemoveResRef : public CMessageOf<81, CMessage::BROADCAST_FORCED_OTHERS> {
  public:
    CMessageFamiliarRemoveResRef(const CResRef& name, uint8_t alignmentIndex, uint8_t levelIndex, int32_t callerId,
                                 int32_t targetId)
        : CMessageOf(callerId, targetId), m_name(name), m_alignmentIndex(alignmentIndex), m_levelIndex(levelIndex) {}
    // Wire form (no object header): the name's 8 bytes (NUL-padded), u8 alignment index, u8 level
    // index (10 bytes); a name that cannot stand as a resource name refuses the message.
    static constexpr uint32_t WIRE_LENGTH = 10;
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CResRef m_name;
    uint8_t m_alignmentIndex;
    uint8_t m_levelIndex;
};

// Subtype 80 (BROADCAST_FORCED): a global creature becomes the party's familiar (add 1) or stops
// being one (0) on every machine: its whole object type becomes EA FAMILIAR (or NEUTRAL) with
// every other field 0, and it joins (leaves) the game's familiars. A creature that is not global
// is left alone. u8 add (9 bytes); (0, -1) when the creature is gone; read leniently.
class CMessageFamiliarAdd : public CMessageOf<80, CMessage::BROADCAST_FORCED> {
  public:
    CMessageFamiliarAdd(uint8_t add, int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId), m_add(add) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOBODY, WireRead::LENIENT, m_add)
    void Run() override;

    uint8_t m_add;
};

// Subtype 29 (SEND): the creature leaves the party where it is controlled
// (CGameSprite::LeaveParty). The header only; (0, -1) when it is gone; read leniently.
class CMessageLeaveParty : public CMessageOf<29, CMessage::SEND> {
  public:
    CMessageLeaveParty(int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOBODY, WireRead::LENIENT)
    void Run() override;
};
