// The game-state messages of scriptable objects that the AI tick sends: an action handed to
// another object, the cut-scene flag, the remembered objects, the reaction base and a script
// change. Each carries the issuing object's and the target's handle; Run looks the target up
// again and does nothing when it is gone or of the wrong kind. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "core/strcore.h"
#include "game/cvariablehash.h"
#include "net/cmessage.h"
#include "script/caiaction.h"
#include "script/caiobjecttype.h"
#include "script/cairesponse.h"
#include "script/caitrigger.h"

// Subtype 0 (SEND): adds a copy of the action to the target's queue (AddAction) and sets its
// new response flag. One from another machine acts only as PeerMayAct allows.
class CMessageAddAction : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 0;

    CMessageAddAction(const CAIAction& action, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_action(action) {}
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CAIAction m_action;
    int32_t m_senderPlayerId = -1; // the player whose machine sent it; -1 for one made here

    // Whether the message may act on this machine: one made here always may; one from another
    // machine only when its sending player is the host or controls the source object, and both
    // the source and the target resolve; one from a machine that is not the host only when its
    // action is one a player can give (IsPlayerOrder). A refusal is logged.
    bool PeerMayAct() const;
    // The actions a player's orders queue: moves, follows and guards, attacks, talks, thieving,
    // doors and containers, travel (the familiars' following of their protagonist too), spells
    // and items, modal states, and the waits and facings that group orders put between them.
    static bool IsPlayerOrder(int16_t actionId);
};

// Subtype 5 (SEND): the target drops its queued actions (ClearActions(0)).
class CMessageClearActions : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 5;

    CMessageClearActions(int32_t callerId, int32_t targetId) : CMessage(callerId, targetId) {}
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;
};

// Subtype 28 (SEND): queues a copy of a response on the target (CGameAIBase::InsertResponse
// with the two arguments).
class CMessageInsertResponse : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 28;

    CMessageInsertResponse(const CAIResponse& response, int32_t skip, int32_t clear, int32_t callerId,
                           int32_t targetId);
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CAIResponse m_response;
    int32_t m_skip;
    int32_t m_clear;
};

// Subtype 52 (SEND): gives the target a copy of the trigger (CGameAIBase::SetTrigger).
class CMessageSetTrigger : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 52;

    CMessageSetTrigger(const CAITrigger& trigger, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_trigger(trigger) {}
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    // Gives the target the trigger. One that came from another machine is applied only when
    // both handles name objects here and the sending player controls the source or is the
    // host; otherwise it is dropped with a log line, so a peer cannot make objects it does not
    // own raise triggers on others.
    void Run() override;

    CAITrigger m_trigger;
    // The player whose machine sent the message; FROM_THIS_MACHINE for one made here.
    static constexpr int32_t FROM_THIS_MACHINE = -1;
    int32_t m_senderPlayerId = FROM_THIS_MACHINE;
};

// Subtype 53 (BROADCAST_FORCED): a script variable takes a value on every machine. The scope is
// "GLOBAL", "LOCALS" (the target creature's), "MYAREA" (the target's area) or an area name,
// compared exactly; the add flag 1 adds the value to an existing variable, anything else sets
// it. A missing variable is created with the value; a scope without a table changes nothing.
// One from another machine acts only for the host or the player who controls the target, so
// that a peer cannot write the counters and variables of what it does not own.
class CMessageSetVariable : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 53;

    CMessageSetVariable(const CString& scope, const CString& name, int32_t value, uint8_t add, int32_t callerId,
                        int32_t targetId)
        : CMessage(callerId, targetId), m_scope(scope), m_name(name), m_value(value), m_add(add) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CString m_scope;
    CString m_name;
    int32_t m_value;
    uint8_t m_add;
    // The player whose machine sent the message; 0 for one made here.
};

// Subtype 101 (BROADCAST_FORCED): a whole variable record (name, every number and the text) into
// the table of the scope, as CMessageSetVariable finds it: an existing variable of that name
// takes every field, a missing one is added. Nothing when the scope names no table.
class CMessageSetVariableAll : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 101;

    CMessageSetVariableAll(const CString& scope, const CVariable& variable, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_scope(scope), m_variable(variable) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CString m_scope;
    CVariable m_variable;
};

// Subtype 27 (SEND): appends an action to the target's queue. An action flagged as handed over
// first clears the target's actions that are not (ClearActions(1)); the target's new response
// flag is set, so an interruptible action gives way.
class CMessageInsertAction : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 27;

    CMessageInsertAction(const CAIAction& action, int32_t callerId, int32_t targetId);
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CAIAction m_action;
};

// Subtype 45 (SEND): the target's in-cut-scene flag.
class CMessageSetInCutScene : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 45;

    CMessageSetInCutScene(int32_t value, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_value(value) {}
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    int32_t m_value;
};

// Subtype 46 (BROADCAST): a creature's remembered attacker (its last-sent copy untouched).
class CMessageSetLastAttacker : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 46;

    CMessageSetLastAttacker(const CAIObjectType& attacker, int32_t callerId, int32_t targetId);
    int16_t GetCommType() const override { return BROADCAST; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CAIObjectType m_attacker;
};

// Subtype 47 (BROADCAST_FORCED): the remembered object a trigger id names (any other id: the last
// trigger object) and its last-sent copy, so the receiving machine does not report it back. A
// petrified creature is left as it is.
class CMessageSetLastObject : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 47;

    CMessageSetLastObject(const CAIObjectType& object, int16_t triggerId, int32_t callerId, int32_t targetId);
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CAIObjectType m_object;
    int16_t m_triggerId;
};

// Subtype 64 (BROADCAST): a creature's reaction base, the low byte of the value.
class CMessageUpdateReaction : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 64;

    CMessageUpdateReaction(int32_t reaction, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_reaction(reaction) {}
    int16_t GetCommType() const override { return BROADCAST; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    int32_t m_reaction;
};

// Subtype 122 (BROADCAST_OTHERS, so it never runs on the machine that sent it): the other
// machines install a script of that name at the level.
class CMessageUpdateScript : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 122;

    CMessageUpdateScript(const CResRef& script, int16_t level, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_script(script), m_level(level) {}
    int16_t GetCommType() const override { return BROADCAST_OTHERS; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CResRef m_script;
    int16_t m_level;
};
