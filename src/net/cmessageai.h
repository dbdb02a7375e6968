// The game-state messages of scriptable objects that the AI tick sends: an action handed to
// another object, the cut-scene flag, the remembered objects, the reaction base and a script
// change. Each carries the issuing object's and the target's handle; Run looks the target up
// again and does nothing when it is gone or of the wrong kind. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "net/cmessage.h"
#include "script/caiaction.h"
#include "script/caiobjecttype.h"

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
