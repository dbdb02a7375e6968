// The party's reputation between machines and a creature's happiness. Main thread only.
#pragma once

#include <cstdint>

#include "net/cmessage.h"

// Subtype 36 (BROADCAST_FORCED_OTHERS): a change of the party's reputation, in tenths, for the
// other machines, which apply it with CVanGame::ReputationAdjustment(change, 0) without sending
// it on. Any player of the session may send one: each machine changes the reputation by its own
// scripts and dialogues.
//
// Wire form: the target's head (MarshalObjectRef), i16 change.
class CMessageReputationChange : public CMessageOf<36, CMessage::BROADCAST_FORCED_OTHERS> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 10;

    CMessageReputationChange(int16_t change, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_change(change) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False unless the body is exactly WIRE_LENGTH bytes. The protagonist it names is only kept
    // for the record: the change is the party's.
    bool UnmarshalBody(const uint8_t* body, uint32_t length);
    CMESSAGE_READS_BODY
    // Applies the change while s_bApplying is set.
    void Run() override;

    // Set while a change received from another machine is applied, so that it is not sent on.
    static inline uint8_t s_bApplying = 0;

    int16_t m_change;
    int32_t m_protagonist = -1; // the target as the sender named it
};

// Subtype 44 (SEND): the target creature's happiness, set where it is controlled.
//
// Wire form: the creature's head (MarshalObjectRef), i16 happiness.
class CMessageSetHappiness : public CMessageOf<44, CMessage::SEND> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 10;

    CMessageSetHappiness(int16_t happiness, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_happiness(happiness) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False unless the body is exactly WIRE_LENGTH bytes.
    bool UnmarshalBody(const uint8_t* body, uint32_t length);
    CMESSAGE_READS_BODY
    // Nothing for a target that is no creature.
    void Run() override;

    int16_t m_happiness;
};
