// The game-state messages of scriptable objects that the AI tick sends: an action handed to
// another object, the cut-scene flag, the remembered objects, the reaction base and a script
// change. Each carries the issuing object's and the target's handle; Run looks the target up
// again and does nothing when it is gone or of the wrong kind. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/QuUtil.h"
#include "core/strcore.h"
#include "game/cvariablehash.h"
#include "net/cmessage.h"
#include "net/cmessagewire.h"
#include "script/caiaction.h"
#include "script/caiobjecttype.h"
#include "script/cairesponse.h"
#include "script/caitrigger.h"

class CByteReader;

// The records that carry script objects inside game-state messages, shared by every message
// that names further objects. All integers little-endian; texts are their bytes after a length,
// without a terminator.
//
// An object reference is the pair (controlling player id, remote object id) a handle names on
// the machine that controls the object; (0, -1) for a handle that names nothing here.
void MarshalObjectReference(std::vector<uint8_t>& out, int32_t handle);
// Strict reading of a reference: (0, -1) gives handle -1 and true; a known pair gives its local
// handle and true; any other pair (or too few bytes) gives false and leaves handle as it was.
bool UnmarshalObjectReference(CByteReader& reader, int32_t& handle);
// Selector record: i16 name length n, the name, EA, GENERAL, RACE, CLASS, SPECIFIC, GENDER,
// ALIGN, the instance as an object reference, the five object-function bytes (22 + n bytes).
void MarshalSelector(std::vector<uint8_t>& out, const CAIObjectType& selector);
// False (selector unchanged or partly filled, the caller drops the message) when the bytes run
// out, the name length is negative, or the instance is a pair this machine does not know.
bool UnmarshalSelector(CByteReader& reader, CAIObjectType& selector);
// The same record with an i16 trigger id between ALIGN and the instance (24 + n bytes).
void MarshalSelector(std::vector<uint8_t>& out, const CAIObjectType& selector, int16_t triggerId);
bool UnmarshalSelector(CByteReader& reader, CAIObjectType& selector, int16_t& triggerId);
// Action record: id, actor, object and second object selectors, three i32, two i16-length
// strings, the point (92 + the five text lengths). The flags word and the script name do not
// travel: the reader leaves them 0 and empty.
void MarshalAction(std::vector<uint8_t>& out, const CAIAction& action);
bool UnmarshalAction(CByteReader& reader, CAIAction& action);
// Trigger record: id, integer 1, the object selector, the flags word, integers 2 and 3, two
// i16-length strings (44 + the three text lengths).
void MarshalTrigger(std::vector<uint8_t>& out, const CAITrigger& trigger);
bool UnmarshalTrigger(CByteReader& reader, CAITrigger& trigger);
// Short name field: u8 length, then the characters of a resource or area name. The writer
// sends at most 8; the reader takes the field as long as it says (false when the bytes run out)
// and keeps at most its first 8 characters, always terminated.
void MarshalShortName(std::vector<uint8_t>& out, const CString& name);
bool UnmarshalShortName(CByteReader& reader, CResRef& name);

// The object header a message about one object starts with: the object's (controlling player,
// remote object id). False, with nothing written, when the handle names nothing here.
bool PutTargetHeader(std::vector<uint8_t>& out, int32_t handle);
// Hands the built message over when it was written, else nothing (null, 0).
void HandOrNothing(bool written, const std::vector<uint8_t>& out, uint8_t** data, uint32_t* length);
// The payload of a received message after its object header, the target read strictly: only a
// pair this machine knows gives its local handle.
bool ReadTargetHeader(const uint8_t* message, uint32_t length, CByteReader& reader, int32_t& target);
// Whole and nothing left over.
bool ReadToEnd(const CByteReader& reader);
// The form of the messages that hand one action to one object (add and insert): the target's
// object header, then the action record. Written as HandOrNothing writes; read whole, false
// (target and action unchanged) for anything else.
void MarshalTargetedAction(int32_t target, const CAIAction& action, uint8_t** data, uint32_t* length);
bool UnmarshalTargetedAction(const uint8_t* message, uint32_t length, int32_t& target, CAIAction& action);

// Wire forms of the classes below: the target's object header (its controlling player id and
// its id there), then the class's fields. A target that does not resolve when marshalling gives
// an empty payload (nothing is sent); a received header this machine does not know drops the
// message (0), and so does a selector's instance that is neither known nor (0, -1), a count that
// runs past the bytes, or bytes left over.

// Subtype 0 (SEND): adds a copy of the action to the target's queue (AddAction) and sets its
// new response flag. One from another machine acts only as PeerMayAct allows.
class CMessageAddAction : public CMessageOf<0, CMessage::SEND> {
  public:
    CMessageAddAction(const CAIAction& action, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_action(action) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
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
class CMessageClearActions : public CMessageOf<5, CMessage::SEND> {
  public:
    CMessageClearActions(int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;
};

// Subtype 28 (SEND): queues a copy of a response on the target (CGameAIBase::InsertResponse
// with the two arguments).
class CMessageInsertResponse : public CMessageOf<28, CMessage::SEND> {
  public:
    CMessageInsertResponse(const CAIResponse& response, int32_t skip, int32_t clear, int32_t callerId,
                           int32_t targetId);
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CAIResponse m_response;
    int32_t m_skip;
    int32_t m_clear;
};

// Subtype 52 (SEND): gives the target a copy of the trigger (CGameAIBase::SetTrigger).
class CMessageSetTrigger : public CMessageOf<52, CMessage::SEND> {
  public:
    CMessageSetTrigger(const CAITrigger& trigger, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_trigger(trigger) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    // Gives the target the trigger. The message goes to the machine that controls the target,
    // and the wire carries no source: the object that noticed the event (a creature of the
    // sender's that saw the target, was hit by it, heard it) is the sender's business. So one
    // that came from another machine is applied when the pump let it run (a player of the
    // session, the target controlled here, every object the trigger names known here) and the
    // target is scriptable; one for a target that is not is dropped with a log line.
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
class CMessageSetVariable : public CMessageOf<53, CMessage::BROADCAST_FORCED> {
  public:
    CMessageSetVariable(const CString& scope, const CString& name, int32_t value, uint8_t add, int32_t callerId,
                        int32_t targetId)
        : CMessageOf(callerId, targetId), m_scope(scope), m_name(name), m_value(value), m_add(add) {}
    // Wire form: the target's header (lenient), the name and the scope as i16 lengths and their
    // characters (each at most MAX_TEXT), i32 value, u8 add flag.
    static constexpr int16_t MAX_TEXT = 64;
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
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
class CMessageSetVariableAll : public CMessageOf<101, CMessage::BROADCAST_FORCED> {
  public:
    CMessageSetVariableAll(const CString& scope, const CVariable& variable, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_scope(scope), m_variable(variable) {}
    // Wire form: the target's header (lenient), the scope (i16 length, at most
    // CMessageSetVariable::MAX_TEXT), the record's RECORD_LENGTH bytes: name (32), two u16, i32,
    // i32 value, the 8 bytes of the real value, text (32).
    static constexpr uint32_t RECORD_LENGTH = 84;
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CString m_scope;
    CVariable m_variable;
};

// Subtype 87 (BROADCAST_OTHERS): the creature's dream script becomes a new script of that name
// (the old one is destroyed). The resource-name payload.
class CMessageDreamScriptResRef : public CMessageOf<87, CMessage::BROADCAST_OTHERS> {
  public:
    CMessageDreamScriptResRef(const CResRef& script, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_script(script) {}
    CMESSAGE_RESOURCE_NAME_WIRE(m_script)
    void Run() override;

    CResRef m_script;
};

// Subtype 8 (SEND): the target forgets its pending triggers (CGameAIBase::ClearTriggers).
// Nothing here sends it; one that arrives runs.
class CMessageClearTriggers : public CMessageOf<8, CMessage::SEND> {
  public:
    CMessageClearTriggers(int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;
};

// Subtype 27 (SEND): appends an action to the target's queue (InsertAction). An action flagged
// as handed over first clears the target's actions that are not (ClearActions(1)); the flag does
// not travel, so this happens only where the message was made. The target's new response flag
// is set, so an interruptible action gives way.
class CMessageInsertAction : public CMessageOf<27, CMessage::SEND> {
  public:
    CMessageInsertAction(const CAIAction& action, int32_t callerId, int32_t targetId);
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CAIAction m_action;
};

// Subtype 45 (SEND): the target's in-cut-scene flag.
class CMessageSetInCutScene : public CMessageOf<45, CMessage::SEND> {
  public:
    CMessageSetInCutScene(int32_t value, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_value(value) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    int32_t m_value;
};

// Subtype 46 (BROADCAST): a creature's remembered attacker (its last-sent copy untouched).
class CMessageSetLastAttacker : public CMessageOf<46, CMessage::BROADCAST> {
  public:
    CMessageSetLastAttacker(const CAIObjectType& attacker, int32_t callerId, int32_t targetId);
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CAIObjectType m_attacker;
};

// Subtype 47 (BROADCAST_FORCED): the remembered object a trigger id names (any other id: the last
// trigger object) and its last-sent copy, so the receiving machine does not report it back. A
// petrified creature is left as it is.
class CMessageSetLastObject : public CMessageOf<47, CMessage::BROADCAST_FORCED> {
  public:
    CMessageSetLastObject(const CAIObjectType& object, int16_t triggerId, int32_t callerId, int32_t targetId);
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CAIObjectType m_object;
    int16_t m_triggerId;
};

// Subtype 64 (BROADCAST): a creature's reaction base, the low byte of the value.
class CMessageUpdateReaction : public CMessageOf<64, CMessage::BROADCAST> {
  public:
    CMessageUpdateReaction(int32_t reaction, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_reaction(reaction) {}
    // i32 reaction (12 bytes); strict.
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_reaction)
    void Run() override;

    int32_t m_reaction;
};

// Subtype 122 (BROADCAST_OTHERS, so it never runs on the machine that sent it): the other
// machines install a script of that name at the level.
class CMessageUpdateScript : public CMessageOf<122, CMessage::BROADCAST_OTHERS> {
  public:
    CMessageUpdateScript(const CResRef& script, int16_t level, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_script(script), m_level(level) {}
    // Wire form: the target's header (strict), the script's 8 name bytes (NUL-padded), i16
    // level (18 bytes); a name that cannot stand as a resource name refuses the message.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CResRef m_script;
    int16_t m_level;
};
