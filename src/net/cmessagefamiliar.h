// The game-state messages of the party's familiar: whether one lives and whose it is, and the
// familiar pools every machine draws alike. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "net/cmessage.h"

// Subtype 138 (BROADCAST_FORCED): the session's familiar-present flag becomes 1 and its summoner
// slot the slot while the familiar lives (dead 0); a dead familiar clears both.
class CMessageSetFamiliarSummoner : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 138;

    CMessageSetFamiliarSummoner(int32_t dead, int32_t slot, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_dead(dead), m_slot(slot) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    // Nothing without a session.
    void Run() override;

    int32_t m_dead;
    int32_t m_slot;
};

// Subtype 81 (BROADCAST_FORCED_OTHERS): the familiar drawn from one extra pool on another
// machine leaves the same pool here (CVanGame::RemoveFamiliarResRef).
class CMessageFamiliarRemoveResRef : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 81;

    CMessageFamiliarRemoveResRef(const CResRef& name, uint8_t alignmentIndex, uint8_t levelIndex, int32_t callerId,
                                 int32_t targetId)
        : CMessage(callerId, targetId), m_name(name), m_alignmentIndex(alignmentIndex), m_levelIndex(levelIndex) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED_OTHERS; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CResRef m_name;
    uint8_t m_alignmentIndex;
    uint8_t m_levelIndex;
};
