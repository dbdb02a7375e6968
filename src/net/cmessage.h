// Multiplayer messages: the message base, the heartbeat message and the message handler
// that queues, routes and runs them. The application object owns the one handler and
// runs it at the start and the end of every logic update. Main thread only.
#pragma once

#include <cstdint>

#include "core/list_p.h"

// One message. Messages are made with new and handed to the handler, which owns them
// from then on.
class CMessage {
  public:
    // Communication types: how a message travels.
    static constexpr uint8_t SEND_TO_HOST = 1;
    static constexpr uint8_t SEND_TO_ALL = 5;

    CMessage(int32_t playerId, int32_t objectId) : m_nPlayerId(playerId), m_nObjectId(objectId) {}
    virtual ~CMessage() {}
    CMessage(const CMessage&) = delete;
    CMessage& operator=(const CMessage&) = delete;

    // How the message travels (one of the communication types above).
    virtual uint8_t GetCommType() const = 0;
    // Carries the message out on the machine it is meant for.
    virtual void Run() = 0;

    int32_t m_nPlayerId; // -1 for none
    int32_t m_nObjectId; // -1 for none
};

// "I am still here", sent to every machine; carrying it out does nothing.
class CMessageHeartbeat : public CMessage {
  public:
    CMessageHeartbeat() : CMessage(-1, -1) {}
    uint8_t GetCommType() const override { return SEND_TO_ALL; }
    void Run() override {}
};

class CMessageHandler {
  public:
    CMessageHandler();
    // Deletes the queued messages.
    ~CMessageHandler();
    CMessageHandler(const CMessageHandler&) = delete;
    CMessageHandler& operator=(const CMessageHandler&) = delete;

    // Takes the message (null is ignored) and queues it for the next AsynchronousUpdate.
    // localOnly keeps it on this machine.
    void AddMessage(CMessage* message, int localOnly);
    // Start of each logic update: carries out the queued messages in order and deletes
    // them. A message for other machines goes out through the session when one is open
    // (this build has no transport, so nothing goes out) and is carried out here only
    // when it is local or no session is open.
    void AsynchronousUpdate();
    // End of each logic update; nothing is left to do once the queue is empty.
    void PostAsynchronousUpdate();
    // 1 when the message must survive the departure of the player it was going to (a
    // game-state message of one of the kinds that change what others see), else 0. Only
    // the 3-byte typed header is read; a message shorter than that, or null, is not
    // important.
    int ImportantMessage(uint8_t* message, uint32_t length);

    int GetQueuedCount() const { return m_lQueue.GetCount(); }

  private:
    struct Queued {
        CMessage* m_pMessage;
        int32_t m_bLocalOnly;
    };
    CTypedPtrList<CPtrList, Queued*> m_lQueue;
};
