// Multiplayer messages: the game-state message base, the heartbeat message and the message
// handler that routes, queues and runs them. A message is a small command that changes one game
// object or the world; game code hands it to the handler, which decides from its comm type and
// from who controls its target whether it runs here, goes to other machines, or both. Messages
// that run here wait in the handler's queue until the next logic update. Without a session
// nothing is transmitted: a message whose routing includes this machine runs here, one meant
// only for the others is dropped. The application object owns the one handler. Main thread only.
#pragma once

#include <cstdint>

#include "core/list_p.h"

class CGameAIBase;
class CGameArea;
class CKorvanQuorin;
class CVanGame;
class CGameObject;
class CGameSprite;

// One message. Messages are made with new and handed to the handler, which owns them from then
// on.
class CMessage {
  public:
    // Comm types: how a message travels.
    static constexpr int16_t SEND = 1;                    // runs where its target is controlled
    static constexpr int16_t BROADCAST = 2;               // here; to the others when controlled here
    static constexpr int16_t BROADCAST_OTHERS = 3;        // to the others when controlled here; never here
    static constexpr int16_t BROADCAST_FORCED = 4;        // here and to the others
    static constexpr int16_t BROADCAST_FORCED_OTHERS = 5; // to the others only
    static constexpr int16_t PASS_THROUGH = 6;            // here only
    static constexpr int16_t COMM_ERROR = -1;
    static constexpr uint8_t INVALID_MSG_TYPE = 255;
    // The type letter of every game-state message.
    static constexpr uint8_t MSG_TYPE_CMESSAGE = 'C';

    // Concrete messages take the caller's and the target's handle as their last two arguments.
    CMessage(int32_t callerId, int32_t targetId) : m_targetId(targetId), m_callerId(callerId) {}
    virtual ~CMessage() {}
    CMessage(const CMessage&) = delete;
    CMessage& operator=(const CMessage&) = delete;

    // How the message travels (one of the comm types above).
    virtual int16_t GetCommType() const = 0;
    virtual uint8_t GetMsgType() const { return MSG_TYPE_CMESSAGE; }
    virtual uint8_t GetMsgSubType() const { return INVALID_MSG_TYPE; }
    // Allocates the payload (the caller frees it with delete[]) and reports its length; a length
    // of 0 means there is nothing to send (a class without a wire form).
    virtual void MarshalMessage(uint8_t** data, uint32_t* length) {
        *data = nullptr;
        *length = 0;
    }
    // Fills the members from a received message, the whole of it (the 3-byte typed header first,
    // then the payload MarshalMessage wrote); m_senderPlayerId is set before. 1 when the message
    // is whole and may run, 0 otherwise (a class without a wire form always answers 0).
    virtual int UnmarshalMessage(const uint8_t* message, uint32_t length) {
        (void)message;
        (void)length;
        return 0;
    }
    // Carries the message out on this machine.
    virtual void Run() = 0;

    int32_t m_targetId; // handle of the object acted on; -1 for none
    int32_t m_callerId; // handle of the object that caused the message
    // The player id the transport stamped on a received message; 0 for one made on this machine.
    int32_t m_senderPlayerId = 0;
    // Set by a reader that found the message whole but naming an object this machine does not
    // know (yet), so that the drop is logged for that reason.
    bool m_namesUnknownObject = false;

  protected:
    // The object a handle names now, as Run looks its target up: any object, a scriptable
    // object, or a creature; null when it is gone or of another kind.
    static CGameObject* FindObject(int32_t handle);
    static CGameAIBase* FindScriptable(int32_t handle);
    static CGameSprite* FindCreature(int32_t handle);
    // The payload of a whole received message: false when it is shorter than the typed header.
    static bool SplitHeader(const uint8_t* message, uint32_t length, const uint8_t** body, uint32_t* bodyLength);
};

// The base of a message class of one subtype whose comm type depends on the message (the class
// gives GetCommType itself). Base is CMessage or a message class that shares fields and wire
// form between several subtypes.
template <uint8_t Subtype, class Base = CMessage> class CMessageSubtypeOf : public Base {
  public:
    static constexpr uint8_t MSG_SUBTYPE = Subtype;

    using Base::Base;
    uint8_t GetMsgSubType() const override { return Subtype; }
};

// The base of a message class of one subtype and one comm type:
//   class CMessageDoorOpen : public CMessageOf<18, CMessage::BROADCAST_FORCED> { ... };
// Its constructors name the base CMessageOf(callerId, targetId).
template <uint8_t Subtype, int16_t CommType, class Base = CMessage>
class CMessageOf : public CMessageSubtypeOf<Subtype, Base> {
  public:
    static constexpr int16_t COMM_TYPE = CommType;

    using CMessageSubtypeOf<Subtype, Base>::CMessageSubtypeOf;
    int16_t GetCommType() const override { return CommType; }
};

// The whole-message reader of a class whose own reader takes the payload and the sender.
#define CMESSAGE_READS_BODY_FROM_SENDER                                                                                \
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override {                                           \
        const uint8_t* body = nullptr;                                                                                 \
        uint32_t bodyLength = 0;                                                                                       \
        return SplitHeader(message, length, &body, &bodyLength) &&                                                     \
               UnmarshalMessage(body, bodyLength, m_senderPlayerId);                                                   \
    }
// The same for a class whose own reader takes the whole message and the sender.
#define CMESSAGE_READS_MESSAGE_FROM_SENDER                                                                             \
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override {                                           \
        return UnmarshalMessage(message, length, m_senderPlayerId) ? 1 : 0;                                            \
    }
// The same for a class whose own reader takes the payload only.
#define CMESSAGE_READS_BODY                                                                                            \
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override {                                           \
        const uint8_t* body = nullptr;                                                                                 \
        uint32_t bodyLength = 0;                                                                                       \
        return SplitHeader(message, length, &body, &bodyLength) && UnmarshalBody(body, bodyLength);                    \
    }

// "I am still here", for the other machines: owner 0, id -1 and caller -1 on the wire (12 bytes).
// The pump drops it unread; carrying it out does nothing.
class CMessageHeartbeat : public CMessageOf<145, CMessage::BROADCAST_FORCED_OTHERS> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 12;

    CMessageHeartbeat() : CMessageOf(-1, -1) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Takes a whole heartbeat (typed header and WIRE_LENGTH bytes): an object header the
    // receiver need not know (target -1 then) and the caller id.
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override {}
};

class CMessageHandler {
  public:
    CMessageHandler();
    // Deletes the queued messages without running them.
    ~CMessageHandler();
    CMessageHandler(const CMessageHandler&) = delete;
    CMessageHandler& operator=(const CMessageHandler&) = delete;

    // Routes a new message by its comm type and takes it (null is ignored, -1). With localOnly
    // the message is never transmitted: SEND, BROADCAST, BROADCAST_FORCED and PASS_THROUGH are
    // queued here, the two kinds for the others only are deleted. 1 when queued or dropped
    // here, -1 for an invalid comm type (the message is deleted), else the result of Send or
    // Broadcast.
    int AddMessage(CMessage* message, int localOnly);
    // A SEND message: deleted when the target does not exist (-1); queued here when its target
    // is controlled here or no session is open (0). Otherwise it goes, marshalled, to the
    // player who controls the target; when that player has left, to the host's player, or it is
    // queued here when this machine is the host (0). Deleted when the controller is a loaded
    // area's id or neither player can be found (-1), or when there is nothing to marshal (0).
    int Send(CMessage* message);
    // Sends to the other machines when a session is open and the target is controlled here (or
    // forced) and does not exist on this machine alone (its m_bLocalControlHold), then queues
    // the message here when alsoHere is 1 and deletes it otherwise. 0.
    int Broadcast(CMessage* message, uint8_t alsoHere, uint8_t forced);
    // Deletes every queued message without running it (a game is torn down).
    void ClearMessages();

    // The message pump, at the start of each logic update (and from handlers that need the
    // received messages at once; it may be called again from inside). Runs the local queue until
    // it is empty, so a message queued by a Run runs in the same pass. Then, in an open session,
    // every received message: game-state messages are rebuilt by their subtype (0 to 144; above
    // that, and the heartbeat, they are dropped), unmarshalled with the sender the transport
    // stamped and run when they may; control messages go to the message layer's handlers and
    // untyped messages are chat lines. Until the local player is ready only the full settings,
    // the version record, a character record and chat lines are handled. A handler that closes
    // the session ends the pass. On the host the object-control changes go out last.
    void AsynchronousUpdate();
    // A new message of the class whose subtype that is, with its default values, for
    // UnmarshalMessage to fill; null for a subtype no class has. The caller owns it.
    static CMessage* CreateMessage(uint8_t subtype);
    // One received game-state message (header first) from the player in the slot: rebuilt, unmarshalled and run
    // when it may run here (the sender rules below); one naming no object known yet waits. 1 when it ran.
    int HandleReceived(int senderSlot, const uint8_t* message, uint32_t length);
    // Whether a received message may run here: one about an object only from the object's
    // controlling player or the host, a SEND message only where its object is controlled; one
    // without an object from any player of the session. Two kinds of message speak for an object
    // its sender does not control: a conversation's, from the machine that leads the
    // conversation, and one whose object only names the place it happens in
    // (NamesOnlyItsPlace), from a player whose creature stands there.
    static bool MayRunFrom(const CMessage& message, int32_t senderPlayerId);
    // Whether the message's object (its target, found here) stands only for its area: the battle
    // song's message names the area by its script object.
    static bool NamesOnlyItsPlace(const CMessage& message, CGameObject& object);
    // Whether a creature the player controls stands (alive, in the front list) in the area.
    static bool StandsIn(int32_t playerId, const CGameArea* area);
    // Whether such a creature is in a fight there: a living creature of the area that is its
    // enemy, or whose enemy it is, stands within its visual range.
    static bool FightsIn(int32_t playerId, const CGameArea* area);
    // Once a frame after the active screen's update: the last lock status follows the settings;
    // a close of the session asked for during the frame ("Handling deferred shutdown") is carried
    // out quietly, and once the session has closed the loaded game is torn down (saved first only
    // by a host whose session is still open) and the connection screen reports the end. On the
    // host, a player who joined once the game could be saved, or the arbitration lock, opens the
    // party lobby for arbitration (not over a creation, load or connection screen, nor again over
    // the lobby already arbitrating); a join also sends the settings and fetches every
    // character's state.
    void PostAsynchronousUpdate();
    // The settings' arbitration lock status the previous pass saw.
    uint8_t m_nLastLockStatus = 0;

  private:
    void HostArbitration(CKorvanQuorin& app, CVanGame& game);

  public:
    // 1 when the message must survive the departure of the player it was going to (a
    // game-state message of one of the kinds that change what others see), else 0. Only
    // the 3-byte typed header is read; a message shorter than that, or null, is not
    // important.
    int ImportantMessage(uint8_t* message, uint32_t length);

    int GetQueuedCount() const { return m_lQueue.GetCount(); }
    // The messages waiting to run here, in the order they will run; the handler keeps them.
    const CTypedPtrList<CPtrList, CMessage*>& GetQueue() const { return m_lQueue; }
    // Set while messages from this machine are held back (a received state is being applied):
    // creatures entering and leaving areas meanwhile are not announced.
    uint8_t m_bBlocking = 0;
    // Set while a received highlight timer (CMessageSetDrawPoly) is applied, so that the object
    // does not send it back.
    uint8_t m_bInSetDrawPoly = 0;

    // The last subtype the pump rebuilds; the heartbeat (145) and anything above are dropped.
    static constexpr uint8_t LAST_RECEIVED_SUBTYPE = 144;

  private:
    // One received message (header first, or an untyped chat line) to its handler; the
    // message stays the caller's.
    void Dispatch(int senderSlot, const uint8_t* message, uint32_t length);
    // Whether a session is open, whether the target exists and whether this machine controls
    // it.
    static bool SessionOpen();
    static bool ControlledHere(int32_t targetId, bool* exists);

    CTypedPtrList<CPtrList, CMessage*> m_lQueue;
};
