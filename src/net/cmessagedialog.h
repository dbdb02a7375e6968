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
#include "net/cmessagewire.h"

// Whether a conversation message from another machine's player may run here: in a session only
// one from the host or from the player who controls the initiator of the current conversation
// (the machine that leads it). Outside a session every message is local and accepted.
bool DialogMessageAcceptedFrom(int32_t senderPlayerId);
// The check every conversation message runs first: one made here always runs; one from another
// machine runs when DialogMessageAcceptedFrom takes its sender, or, while no conversation is
// current here, when the sender controls the creature the message is about (the machine that
// starts a conversation announces it before it is current anywhere else). A refusal is logged.
bool DialogMessageMayRun(const CMessage& message, const char* what);
// The subtypes the machine that leads a conversation sends to every machine about creatures it
// need not control (a received one may run as DialogMessageMayRun says as well as by the rule
// for objects).
bool IsConversationSubtype(uint8_t subtype);

// Wire forms, after the target's object header: the fields in the order of each class's
// members unless its comment says otherwise. "strict": a header this machine does not know
// refuses the message; "lenient": it runs with target -1. Texts are an i16 length and the
// characters (at most MAX_DIALOG_TEXT); dialogue names are at most 8 safe characters.
constexpr int16_t MAX_DIALOG_TEXT = 1024;

// Subtype 21 (BROADCAST_FORCED): the current conversation shows a state
// (CGameDialogSprite::EnterDialog on the target creature).
class CMessageEnterDialog : public CMessageOf<21, CMessage::BROADCAST_FORCED> {
  public:
    CMessageEnterDialog(int32_t state, uint8_t firstFlag, int32_t itemDialog, int32_t nameless, int32_t callerId,
                        int32_t targetId)
        : CMessageOf(callerId, targetId), m_state(state), m_firstFlag(firstFlag), m_itemDialog(itemDialog),
          m_nameless(nameless) {}
    // u32 state, u8 start flag, i32 value, i32 display argument (21 bytes); lenient.
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::LENIENT, m_state, m_firstFlag, m_itemDialog, m_nameless)
    void Run() override;

    int32_t m_state;
    uint8_t m_firstFlag;
    int32_t m_itemDialog;
    int32_t m_nameless;
};

// Subtype 35 (BROADCAST_FORCED): the state of that number of the current conversation takes
// its replies off the display and echoes the chosen one (CGameDialogEntry::RemoveReplies).
class CMessageRemoveReplies : public CMessageOf<35, CMessage::BROADCAST_FORCED> {
  public:
    CMessageRemoveReplies(const CString& name, int32_t state, int32_t chosen, uint32_t color, int32_t callerId,
                          int32_t targetId)
        : CMessageOf(callerId, targetId), m_name(name), m_state(state), m_chosen(chosen), m_color(color) {}
    // The speaker's name (text), i32 state, i32 chosen reply, u32 colour; lenient.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CString m_name;
    int32_t m_state;
    int32_t m_chosen;
    uint32_t m_color;
    // Set where the leading machine took the replies off itself already (a pick that ends the
    // conversation, which is over here before the queued copy would run): only the others run it.
    uint8_t m_bForOthers = 0;
};

// Subtype 30 (BROADCAST_FORCED): binds the dialogue of that name for the target (the initiator)
// and the owner: each remembers the other as its last talker, and the owner's own conversation
// object (for one of its dialogue names) or the world screen's becomes the current one.
class CMessageLoadDialog : public CMessageOf<30, CMessage::BROADCAST_FORCED> {
  public:
    CMessageLoadDialog(const CString& dialog, int32_t owner, int32_t callerId, int32_t targetId, int32_t value = 0)
        : CMessageOf(callerId, targetId), m_dialog(dialog), m_owner(owner), m_value(value) {}
    // The dialogue name (text, a safe name of at most 8), i32 value, the owner's object
    // reference; lenient for the target, the owner strict ((0, -1) for none).
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CString m_dialog;
    int32_t m_owner;
    // The value the conversation started with; receivers do not use it.
    int32_t m_value;
    // Set (not on the wire) by a machine that has loaded the conversation itself and announces
    // it: its own copy does nothing.
    uint8_t m_bForOthers = 0;
};

// Subtype 91 (BROADCAST_FORCED): the creature's dialogue wait ends and its dialogue state is set.
class CMessageSetInDialog : public CMessageOf<91, CMessage::BROADCAST_FORCED> {
  public:
    CMessageSetInDialog(uint8_t inDialog, int16_t role, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_inDialog(inDialog), m_role(role) {}
    // u8 flag, i16 dialogue state (11 bytes); strict.
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_inDialog, m_role)
    void Run() override;

    uint8_t m_inDialog;
    int16_t m_role;
};

// Subtype 92 (BROADCAST_FORCED): something interrupts the conversation the creature takes part
// in; it checks whether the conversation must end (CGameSprite::CheckForForcedDialogEnd, quiet
// when a new conversation makes room for itself).
class CMessageCheckForForcedDialogEnd : public CMessageOf<92, CMessage::BROADCAST_FORCED> {
  public:
    CMessageCheckForForcedDialogEnd(uint8_t quiet, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_quiet(quiet) {}
    // u8 flag (9 bytes); strict.
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_quiet)
    void Run() override;

    uint8_t m_quiet;
};

// Subtype 98 (BROADCAST_FORCED): the creature trades (1) or not (0) on every machine
// (CGameSprite::SetStoreState).
class CMessageSetInStore : public CMessageOf<98, CMessage::BROADCAST_FORCED> {
  public:
    CMessageSetInStore(uint8_t inStore, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_inStore(inStore) {}
    // u8 store state (9 bytes); strict.
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_inStore)
    void Run() override;

    uint8_t m_inStore;
};

// Subtype 127 (BROADCAST_FORCED): the creature stands at the point on every machine: its walk
// and path search are dropped, a walk sequence becomes ready, and it jumps there whatever its
// DONOTJUMP statistic says (which is kept). Where it is controlled its next AI update sends
// its state at once.
class CMessageForcePosition : public CMessageOf<127, CMessage::BROADCAST_FORCED> {
  public:
    CMessageForcePosition(const CPoint& position, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_position(position) {}
    // i32 x, i32 y (16 bytes); strict.
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_position)
    void Run() override;

    CPoint m_position;
};

// Subtype 39 (SEND): the creature's command pause.
class CMessageSetCommandPause : public CMessageOf<39, CMessage::SEND> {
  public:
    CMessageSetCommandPause(int16_t value, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_value(value) {}
    // i16 value (10 bytes); strict.
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_value)
    void Run() override;

    int16_t m_value;
};

// Subtype 40 (SEND): the creature's dialogue wait and the partner it waits for.
class CMessageSetDialogWait : public CMessageOf<40, CMessage::SEND> {
  public:
    CMessageSetDialogWait(int32_t wait, int32_t partner, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_wait(wait), m_partner(partner) {}
    // i32 wait, the partner's object reference (20 bytes); strict.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    int32_t m_wait;
    int32_t m_partner;
};

// Subtype 95 (BROADCAST): the input mode of the machine that controls the target (slot 0
// outside a session) in the game's machine states.
class CMessageUpdateMachineState : public CMessageOf<95, CMessage::BROADCAST> {
  public:
    CMessageUpdateMachineState(uint32_t state, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_state(state) {}
    // u32 state (12 bytes); strict.
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_state)
    void Run() override;

    uint32_t m_state;
};

// -- Starting conversations: what the dialogue actions of creatures send.

// Subtype 6 (SEND): the creature drops a dialogue action of its own
// (CGameSprite::ClearDialogActions) where it is controlled.
class CMessageClearDialogActions : public CMessageOf<6, CMessage::SEND> {
  public:
    CMessageClearDialogActions(int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId) {}
    // The header only (8 bytes); strict.
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT)
    void Run() override;
};

// Subtype 48 (BROADCAST_FORCED): the creature's count of conversations on every machine.
class CMessageSetNumTimesTalkedTo : public CMessageOf<48, CMessage::BROADCAST_FORCED> {
  public:
    CMessageSetNumTimesTalkedTo(uint32_t count, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_count(count) {}
    // u32 count (12 bytes); strict.
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_count)
    void Run() override;

    uint32_t m_count;
};

// Subtype 68 (BROADCAST_OTHERS): the creature's dialogue file on the other machines.
class CMessageSetDialogResRef : public CMessageOf<68, CMessage::BROADCAST_OTHERS> {
  public:
    CMessageSetDialogResRef(const CResRef& dialog, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_dialog(dialog) {}
    // The resource-name payload.
    CMESSAGE_RESOURCE_NAME_WIRE(m_dialog)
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
// Wire form: the target's header (lenient), the file as an i16 length and at most 8 safe
// characters, the speaker's object reference.
class CMessageNonControlledDialogStart : public CMessageOf<93, CMessage::SEND> {
  public:
    CMessageNonControlledDialogStart(const CString& dialogFile, int32_t speakerId, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_dialogFile(dialogFile), m_speakerId(speakerId) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False, with nothing changed, for a message cut short or too long, a speaker this machine
    // does not know, or a file name that is longer than 8 characters or fails the resource
    // manager's name check.
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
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
// Wire form: the speaker's header ((0, -1) when it is gone; lenient), u8 flag (9 bytes).
class CMessageNonControlledDialogReturn : public CMessageOf<94, CMessage::SEND> {
  public:
    CMessageNonControlledDialogReturn(uint8_t succeeded, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_succeeded(succeeded) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOBODY, WireRead::LENIENT, m_succeeded)
    // Only a creature that waits for the answer takes it.
    void Run() override;

    uint8_t m_succeeded;
};

// Subtype 22 (BROADCAST_FORCED_OTHERS): a conversation with the target begins on another machine:
// this one enters dialogue mode (held here, 1282, when this machine controls the target, else
// 386), stops the clock, shows the dialogue menu and, on the host, gives the dialogue lock to
// the target's controller. A conversation already running here is told to end first. Header
// only (8 bytes); lenient.
class CMessageEnterDialogMode : public CMessageOf<22, CMessage::BROADCAST_FORCED_OTHERS> {
  public:
    CMessageEnterDialogMode(int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::LENIENT)
    void Run() override;
};

// Subtype 24 (BROADCAST_FORCED_OTHERS): the conversation has ended on the machine that led it;
// the others end theirs (CScreenWorld::EndDialog). The sender's dialogue-step byte travels but is
// not applied: the step is cleared. u8 step (9 bytes); (0, -1) when the target is gone; lenient.
class CMessageExitDialogMode : public CMessageOf<24, CMessage::BROADCAST_FORCED_OTHERS> {
  public:
    CMessageExitDialogMode(uint8_t step, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_step(step) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOBODY, WireRead::LENIENT, m_step)
    void Run() override;

    uint8_t m_step;
};

// Subtype 100 (SEND): where it runs, the current conversation's owner is told to check for a
// forced end (CMessageCheckForForcedDialogEnd with flag 1). Header only; strict.
class CMessageClearDialogOnMachine : public CMessageOf<100, CMessage::SEND> {
  public:
    CMessageClearDialogOnMachine(int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT)
    void Run() override;
};

// Subtype 103 (BROADCAST_FORCED_OTHERS): whether the conversation leaves the game running
// (the world screen's m_bDialogNoPause). u8 value (9 bytes); strict: a target this machine
// cannot resolve keeps the value.
class CMessageSetDialogPausing : public CMessageOf<103, CMessage::BROADCAST_FORCED_OTHERS> {
  public:
    CMessageSetDialogPausing(uint8_t value, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_value(value) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_value)
    void Run() override;

    uint8_t m_value;
};

// Subtype 121 (BROADCAST_OTHERS): whether the creature may be interrupted, and so talked to
// (CGameSprite::m_dialogInterrupt), on the other machines. u8 value (9 bytes); strict: a
// creature this machine does not know is left alone.
class CMessageAllowDialogInterrupt : public CMessageOf<121, CMessage::BROADCAST_OTHERS> {
  public:
    CMessageAllowDialogInterrupt(uint8_t value, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_value(value) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_value)
    void Run() override;

    uint8_t m_value;
};
