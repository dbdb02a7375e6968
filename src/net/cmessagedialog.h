// The game-state messages of conversations: entering a state and taking its replies off the
// display on every machine, binding the next dialogue, the participants' dialogue states, a
// creature's position, voice line, command pause and dialogue wait, and the input mode of a
// machine. Run looks the target up again and does nothing when it is gone or of the wrong kind.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "core/strcore.h"
#include "net/cmessage.h"

// Whether a conversation message from another machine's player may run here: in a session only
// one from the host or from the player who controls the initiator of the current conversation
// (the machine that leads it). Outside a session every message is local and accepted.
bool DialogMessageAcceptedFrom(int32_t senderPlayerId);

// Subtype 21 (BROADCAST_FORCED): the current conversation shows a state
// (CGameDialogSprite::EnterDialog on the target creature).
class CMessageEnterDialog : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 21;
    CMessageEnterDialog(int32_t state, uint8_t firstFlag, int32_t itemDialog, int32_t nameless, int32_t callerId,
                        int32_t targetId)
        : CMessage(callerId, targetId), m_state(state), m_firstFlag(firstFlag), m_itemDialog(itemDialog),
          m_nameless(nameless) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    int32_t m_state;
    uint8_t m_firstFlag;
    int32_t m_itemDialog;
    int32_t m_nameless;
};

// Subtype 35 (BROADCAST_FORCED): the state of that number of the current conversation takes
// its replies off the display and echoes the chosen one (CGameDialogEntry::RemoveReplies).
class CMessageRemoveReplies : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 35;
    CMessageRemoveReplies(const CString& name, int32_t state, int32_t chosen, uint32_t color, int32_t callerId,
                          int32_t targetId)
        : CMessage(callerId, targetId), m_name(name), m_state(state), m_chosen(chosen), m_color(color) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CString m_name;
    int32_t m_state;
    int32_t m_chosen;
    uint32_t m_color;
};

// Subtype 30 (BROADCAST_FORCED): binds the dialogue of that name for the target (the initiator)
// and the owner: each remembers the other as its last talker, and the owner's own conversation
// object (for one of its dialogue names) or the world screen's becomes the current one.
class CMessageLoadDialog : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 30;
    CMessageLoadDialog(const CString& dialog, int32_t owner, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_dialog(dialog), m_owner(owner) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CString m_dialog;
    int32_t m_owner;
};

// Subtype 91 (BROADCAST_FORCED): the creature's dialogue wait ends and its dialogue state is set.
class CMessageSetInDialog : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 91;
    CMessageSetInDialog(uint8_t inDialog, int16_t role, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_inDialog(inDialog), m_role(role) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    uint8_t m_inDialog;
    int16_t m_role;
};

// Subtype 92 (BROADCAST_FORCED): something interrupts the conversation the creature takes part
// in; it checks whether the conversation must end (CGameSprite::CheckForForcedDialogEnd, quiet
// when a new conversation makes room for itself).
class CMessageCheckForForcedDialogEnd : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 92;
    CMessageCheckForForcedDialogEnd(uint8_t quiet, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_quiet(quiet) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    uint8_t m_quiet;
};

// Subtype 98 (BROADCAST_FORCED): the creature trades (1) or not (0) on every machine
// (CGameSprite::SetStoreState).
class CMessageSetInStore : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 98;
    CMessageSetInStore(uint8_t inStore, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_inStore(inStore) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    uint8_t m_inStore;
};

// Subtype 127 (BROADCAST_FORCED): the object stands at the point on every machine.
class CMessageForcePosition : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 127;
    CMessageForcePosition(const CPoint& position, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_position(position) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CPoint m_position;
};

// Subtype 39 (SEND): the creature's command pause.
class CMessageSetCommandPause : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 39;
    CMessageSetCommandPause(int16_t value, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_value(value) {}
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    int16_t m_value;
};

// Subtype 40 (SEND): the creature's dialogue wait and the partner it waits for.
class CMessageSetDialogWait : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 40;
    CMessageSetDialogWait(int32_t wait, int32_t partner, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_wait(wait), m_partner(partner) {}
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    int32_t m_wait;
    int32_t m_partner;
};

// Subtype 95 (BROADCAST): the input mode of the machine that controls the target (slot 0
// outside a session) in the game's machine states.
class CMessageUpdateMachineState : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 95;
    CMessageUpdateMachineState(uint32_t state, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_state(state) {}
    int16_t GetCommType() const override { return BROADCAST; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    uint32_t m_state;
};

// -- Starting conversations: what the dialogue actions of creatures send.

// Subtype 6 (SEND): the creature drops a dialogue action of its own
// (CGameSprite::ClearDialogActions) where it is controlled.
class CMessageClearDialogActions : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 6;
    CMessageClearDialogActions(int32_t callerId, int32_t targetId) : CMessage(callerId, targetId) {}
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;
};

// Subtype 48 (BROADCAST_FORCED): the creature's count of conversations on every machine.
class CMessageSetNumTimesTalkedTo : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 48;
    CMessageSetNumTimesTalkedTo(uint32_t count, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_count(count) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    uint32_t m_count;
};

// Subtype 68 (BROADCAST_OTHERS): the creature's dialogue file on the other machines.
class CMessageSetDialogResRef : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 68;
    CMessageSetDialogResRef(const CResRef& dialog, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_dialog(dialog) {}
    int16_t GetCommType() const override { return BROADCAST_OTHERS; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CResRef m_dialog;
};

// Subtype 93 (SEND): a creature of this machine (the target) is spoken to by a creature another
// machine controls (the speaker), in a dialogue that does not pause the game. Where the target
// is controlled the world screen starts the conversation with the target as the first creature
// and the speaker as the owner of the dialogue, and the speaker's machine hears how it went
// (CMessageNonControlledDialogReturn). The dialogue file is carried for the record: the world
// screen takes the speaker's own.
//
// Wire form: the target's and the speaker's heads (MarshalObjectRef), the file as a length byte
// and at most 8 characters.
class CMessageNonControlledDialogStart : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 93;
    CMessageNonControlledDialogStart(const CString& dialogFile, int32_t speakerId, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_dialogFile(dialogFile), m_speakerId(speakerId) {}
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads a body as MarshalMessage writes it, from the machine of senderPlayerId. False, with
    // nothing changed, for a body cut short or too long, or a file name that is longer than 8
    // characters or fails the resource manager's name check.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    // Starts the conversation when the target and the speaker are creatures and, for a message
    // from another machine, the sender is the player who controls the speaker (a refusal is
    // logged); then answers the speaker's machine.
    void Run() override;

    CString m_dialogFile;
    int32_t m_speakerId;
};

// Subtype 94 (SEND): how a conversation the target asked another machine for went: the
// speaker's dialogue waiting state becomes DIALOG_WAITING_SUCEEDED (flag 1) or
// DIALOG_WAITING_FAILED (0).
//
// Wire form: the speaker's and the answering creature's heads, the flag byte.
class CMessageNonControlledDialogReturn : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 94;
    static constexpr uint32_t WIRE_LENGTH = 17;
    CMessageNonControlledDialogReturn(uint8_t succeeded, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_succeeded(succeeded) {}
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False, with nothing changed, unless the body is exactly WIRE_LENGTH bytes with a flag of 0
    // or 1.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    // Only a creature that waits for the answer takes it; from another machine only the player
    // who controls the answering creature may send it.
    void Run() override;

    uint8_t m_succeeded;
};
