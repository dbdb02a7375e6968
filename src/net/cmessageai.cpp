/*
 * Turns script messages (actions, triggers, responses, variables, scripts, remembered objects)
 * into bytes and back, and applies them to local game objects. To send, MarshalMessage writes the
 * target as a player and object pair followed by the fields, and HandOrNothing passes on the
 * buffer, or nothing if the target could not be written. To receive, UnmarshalMessage resolves the
 * pair to a local handle, reads into temporaries, requires the payload to be used up exactly, and
 * only then assigns members. Run looks the target up again by handle, since it may be gone.
 * Writers and readers must keep identical field order and widths.
 */
#include "net/cmessageai.h"

#include <SDL.h>

#include "app/QuPlatform.h"
#include "app/ckorvanquorin.h"
#include "core/QuUtil.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "net/QuNetwork.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagedialog.h"
#include "net/dppeerlog.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"
#include "script/caiscript.h"

#include <cstring>

#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "game/vangame.h"

// The counterpart of UnmarshalObjectReference, which expects two 32-bit values, the player and
// then that player's object number. A handle is local to one machine, so it cannot be sent as it
// is.
void MarshalObjectReference(std::vector<uint8_t>& out, int32_t handle) { MarshalObjectRef(out, handle); }

// Resolves a player and object pair to a local handle through the remote object array. On failure
// the output is left alone and the caller gives up the whole message; an unknown object is a
// failure, not a null reference.
bool UnmarshalObjectReference(CByteReader& reader, int32_t& handle) {
    const auto player = static_cast<int32_t>(reader.U32());
    const auto object = static_cast<int32_t>(reader.U32());
    if (reader.Failed()) return false;
    // The pair 0 and -1 means "no object" and succeeds with handle -1. It has to be tested before
    // the lookup, which would not be expected to know such a pair, and it works even when no game
    // exists yet.
    if (player == 0 && object == -1) {
        handle = -1;
        return true;
    }
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    int local = -1;
    if (game == nullptr || !game->m_remoteObjectArray.Find(player, object, local)) return false;
    handle = local;
    return true;
}

namespace {

// The script text fields: an i16 length (at most 0x7FFF bytes written) and the bytes.
void PutScriptText(std::vector<uint8_t>& out, const CString& text) {
    // The clamp keeps the length inside the signed 16-bit field. A text of 40000 bytes goes out as
    // its first 32767; without the clamp the cast would give -25536, which ReadScriptText refuses.
    const int length = text.GetLength() < 0x7FFF ? text.GetLength() : 0x7FFF;
    PutWire<int16_t>(out, static_cast<int16_t>(length));
    const char* bytes = text;
    out.insert(out.end(), bytes, bytes + length);
}

// Reads what PutScriptText writes. A length field of 0xFFFF reads as -1 and is refused before it
// could become a huge size_t, and the output text changes only when all its bytes were there.
bool ReadScriptText(CByteReader& reader, CString& text) {
    const auto length = static_cast<int16_t>(reader.U16());
    if (reader.Failed() || length < 0) return false;
    const uint8_t* bytes = reader.Bytes(static_cast<size_t>(length));
    if (reader.Failed()) return false;
    // A zero length takes the default string, so the pointer returned for zero bytes is not used.
    text = length > 0 ? CString(reinterpret_cast<const char*>(bytes), length) : CString();
    return true;
}

// The selector is split into head and tail because one of the two wire forms puts a trigger id
// between them. The order of the seven bytes is part of the format and must match
// ReadSelectorHead.
void PutSelectorHead(std::vector<uint8_t>& out, const CAIObjectType& selector) {
    PutScriptText(out, selector.m_name);
    out.push_back(selector.m_enemyAlly);
    out.push_back(selector.m_general);
    out.push_back(selector.m_race);
    out.push_back(selector.GetClass());
    out.push_back(selector.m_specifics);
    out.push_back(selector.m_gender);
    out.push_back(selector.m_alignment);
}

// The instance is a local handle, so it travels as an object reference. The five special-case
// bytes follow as they are.
void PutSelectorTail(std::vector<uint8_t>& out, const CAIObjectType& selector) {
    MarshalObjectReference(out, selector.m_instance);
    out.insert(out.end(), selector.m_specialCase, selector.m_specialCase + 5);
}

// Fills the caller's selector directly, so a failure part-way leaves it half changed; the callers
// here pass temporaries for that reason. The one Ok() at the end stands for all seven byte reads,
// which relies on the reader remembering an earlier failure.
bool ReadSelectorHead(CByteReader& reader, CAIObjectType& selector) {
    if (!ReadScriptText(reader, selector.m_name)) return false;
    selector.m_enemyAlly = reader.U8();
    selector.m_general = reader.U8();
    selector.m_race = reader.U8();
    selector.m_class = reader.U8();
    selector.m_specifics = reader.U8();
    selector.m_gender = reader.U8();
    selector.m_alignment = reader.U8();
    return reader.Ok();
}

// Reads the instance and the five bytes into locals first, so the tail is applied completely or
// not at all. An instance that cannot be resolved fails the whole selector.
bool ReadSelectorTail(CByteReader& reader, CAIObjectType& selector) {
    int32_t instance = -1;
    if (!UnmarshalObjectReference(reader, instance)) return false;
    uint8_t functions[5] = {};
    if (!reader.Read(functions, sizeof functions)) return false;
    selector.m_instance = instance;
    selector.SetSpecialCase(functions);
    return true;
}

} // namespace

void MarshalSelector(std::vector<uint8_t>& out, const CAIObjectType& selector) {
    PutSelectorHead(out, selector);
    PutSelectorTail(out, selector);
}

// The && stops at a failed head, so the tail is not read from a wrong position. On failure the
// selector may already hold the head's fields and must be discarded.
bool UnmarshalSelector(CByteReader& reader, CAIObjectType& selector) {
    return ReadSelectorHead(reader, selector) && ReadSelectorTail(reader, selector);
}

// The form used by CMessageSetLastObject, with the 16-bit id between the alignment byte and the
// object reference. Reading it with the overload without an id would shift the rest by two bytes.
void MarshalSelector(std::vector<uint8_t>& out, const CAIObjectType& selector, int16_t triggerId) {
    PutSelectorHead(out, selector);
    PutWire<int16_t>(out, triggerId);
    PutSelectorTail(out, selector);
}

// The id is kept in a local until the tail has been read, so triggerId changes only on success.
bool UnmarshalSelector(CByteReader& reader, CAIObjectType& selector, int16_t& triggerId) {
    if (!ReadSelectorHead(reader, selector)) return false;
    const auto id = static_cast<int16_t>(reader.U16());
    if (reader.Failed() || !ReadSelectorTail(reader, selector)) return false;
    triggerId = id;
    return true;
}

// Writes three selectors, three integers, two texts and a point after the id. The action's flags
// and script name are not sent; UnmarshalAction sets them itself.
void MarshalAction(std::vector<uint8_t>& out, const CAIAction& action) {
    PutWire<int16_t>(out, action.m_actionId);
    MarshalSelector(out, action.m_actor);
    MarshalSelector(out, action.m_object);
    MarshalSelector(out, action.m_object2);
    PutWire<int32_t>(out, action.m_int1);
    PutWire<int32_t>(out, action.m_int2);
    PutWire<int32_t>(out, action.m_int3);
    PutScriptText(out, action.m_string1);
    PutScriptText(out, action.m_string2);
    PutWire<int32_t>(out, action.m_point.x);
    PutWire<int32_t>(out, action.m_point.y);
}

// Builds the action in a local and copies it out as the last step, so the caller's action is
// untouched when a selector, text or number is missing.
bool UnmarshalAction(CByteReader& reader, CAIAction& action) {
    CAIAction read;
    read.m_actionId = static_cast<int16_t>(reader.U16());
    if (reader.Failed() || !UnmarshalSelector(reader, read.m_actor) || !UnmarshalSelector(reader, read.m_object) ||
        !UnmarshalSelector(reader, read.m_object2))
        return false;
    read.m_int1 = static_cast<int32_t>(reader.U32());
    read.m_int2 = static_cast<int32_t>(reader.U32());
    read.m_int3 = static_cast<int32_t>(reader.U32());
    if (reader.Failed() || !ReadScriptText(reader, read.m_string1) || !ReadScriptText(reader, read.m_string2))
        return false;
    read.m_point.x = static_cast<int32_t>(reader.U32());
    read.m_point.y = static_cast<int32_t>(reader.U32());
    if (reader.Failed()) return false;
    // These two fields are not on the wire. Clearing them here means a received action starts
    // without flags, whatever its sender had set.
    read.m_flags = 0;
    read.m_scriptName = CString();
    action = read;
    return true;
}

// The first integer comes before the object and the other two after the flags, so the order
// differs from that of an action. Unlike an action's, a trigger's flags are sent.
void MarshalTrigger(std::vector<uint8_t>& out, const CAITrigger& trigger) {
    PutWire<int16_t>(out, trigger.m_triggerId);
    PutWire<int32_t>(out, trigger.m_int1);
    MarshalSelector(out, trigger.m_object);
    PutWire<uint32_t>(out, trigger.m_flags);
    PutWire<int32_t>(out, trigger.m_int2);
    PutWire<int32_t>(out, trigger.m_int3);
    PutScriptText(out, trigger.m_string1);
    PutScriptText(out, trigger.m_string2);
}

// Follows the irregular order of MarshalTrigger and, like UnmarshalAction, replaces the output
// only after the last text was read.
bool UnmarshalTrigger(CByteReader& reader, CAITrigger& trigger) {
    CAITrigger read(0, 0);
    read.m_triggerId = static_cast<int16_t>(reader.U16());
    read.m_int1 = static_cast<int32_t>(reader.U32());
    if (reader.Failed() || !UnmarshalSelector(reader, read.m_object)) return false;
    read.m_flags = reader.U32();
    read.m_int2 = static_cast<int32_t>(reader.U32());
    read.m_int3 = static_cast<int32_t>(reader.U32());
    if (reader.Failed() || !ReadScriptText(reader, read.m_string1) || !ReadScriptText(reader, read.m_string2))
        return false;
    trigger = read;
    return true;
}

// Writes one length byte and at most 8 characters without padding. A name of 12 characters is sent
// as the length 8 and its first 8 characters, a name of 3 as four bytes in all.
void MarshalShortName(std::vector<uint8_t>& out, const CString& name) {
    const int length = name.GetLength() < 8 ? name.GetLength() : 8;
    out.push_back(static_cast<uint8_t>(length));
    const char* bytes = name;
    out.insert(out.end(), bytes, bytes + length);
}

bool UnmarshalShortName(CByteReader& reader, CResRef& name) {
    const uint8_t length = reader.U8();
    const uint8_t* bytes = reader.Bytes(length);
    if (reader.Failed()) return false;
    // A longer field is read whole but only its first 8 characters name anything.
    char text[9] = {};
    // The buffer has nine zeroed bytes and at most eight are copied, so text[8] stays 0 and the
    // name is terminated even at full length. With length 0 the copy is skipped and the name is
    // empty.
    if (length > 0) std::memcpy(text, bytes, length < 8 ? length : 8);
    name = CResRef(text);
    return true;
}

// The list of actions a player other than the host may order for a source of their own; PeerMayAct
// asks it after the ownership test. An action missing here is refused, so a new kind of player
// order has to be added or it will not work from other machines.
bool CMessageAddAction::IsPlayerOrder(int16_t actionId) {
    switch (actionId) {
    case CAIAction::NO_ACTION:
    case CAIAction::ATTACK:
    case CAIAction::FINDTRAPS:
    case CAIAction::HIDE:
    case CAIAction::MOVETOPOINT:
    case CAIAction::PICKPOCKETS:
    case CAIAction::PROTECTPOINT:
    case CAIAction::REMOVETRAPS:
    case CAIAction::SPELL:
    case CAIAction::TURN:
    case CAIAction::USEITEM:
    case CAIAction::JUMPTOPOINT:
    case CAIAction::SMALLWAIT:
    case CAIAction::FACE:
    case CAIAction::PROTECTOBJECT:
    case CAIAction::LEADER:
    case CAIAction::FOLLOW:
    case CAIAction::MOVETOPOINTNORETICLE:
    case CAIAction::LEAVEAREANAME:
    case CAIAction::LEAVEAREALUA: // familiars follow their protagonist through it
    case CAIAction::GROUPATTACK:
    case CAIAction::SPELLPOINT:
    case CAIAction::USEITEMPOINT:
    case CAIAction::WAITINLINE:
    case CAIAction::USECONTAINER:
    case CAIAction::FORCESPELL:
    case CAIAction::FORCESPELLPOINT:
    case CAIAction::PLAYERDIALOG:
    case CAIAction::USEDOOR:
    case CAIAction::PICKLOCK:
    case CAIAction::BASHDOOR:
    case CAIAction::SPELLNODEC:
    case CAIAction::SPELLPOINTNODEC:
    case CAIAction::BATTLESONG:
        return true;
    default:
        return false;
    }
}

// Decides whether the action may run here. A sender of -1 means the message was made on this
// machine and passes at once. For others the source and target must exist, then the host may order
// anything, and another player needs both to own the source and to use an action from
// IsPlayerOrder. For example, sender 5 with ATTACK passes if the source's m_remotePlayerID is 5
// and is refused if it is 7.
bool CMessageAddAction::PeerMayAct() const {
    if (m_senderPlayerId == -1) return true;
    CGameObject* source = FindObject(m_callerId);
    if (source == nullptr || FindScriptable(m_targetId) == nullptr) {
        netRefused("Action %d from player %d for object %d refused: the source %d or the target is not there",
                   m_action.m_actionId, m_senderPlayerId, m_targetId, m_callerId);
        return false;
    }
    const CNetwork* network = g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cNetwork : nullptr;
    // 0 stands for "no host known". The host > 0 test below is needed because a sender id of 0
    // would otherwise equal that placeholder and count as the host.
    const int32_t host = network != nullptr && network->m_nHostSlot != CNetwork::NO_HOST
                             ? network->GetRawPlayerID(network->m_nHostSlot)
                             : 0;
    if (host > 0 && m_senderPlayerId == host) return true;
    // Ownership is tested before the kind of action, so the log can tell an order that players may
    // not give from a source that belongs to somebody else.
    if (source->m_remotePlayerID == m_senderPlayerId) {
        if (IsPlayerOrder(m_action.m_actionId)) return true;
        netRefused("Action %d from player %d for object %d refused: a player cannot order it", m_action.m_actionId,
                   m_senderPlayerId, m_targetId);
        return false;
    }
    netRefused("Action %d from player %d for object %d refused: the source %d is not the sender's", m_action.m_actionId,
               m_senderPlayerId, m_targetId, m_callerId);
    return false;
}

void CMessageAddAction::Run() {
    if (!PeerMayAct()) return;
    // The lookup is repeated because PeerMayAct returns early for local messages without looking
    // at the target.
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object == nullptr) return;
    // Where an action came from is what the messages say, never what it carries.
    CAIAction action(m_action);
    // Both origin flags are cleared on the copy and one is set again below for a received action,
    // so a locally made action ends up with neither. The message's own action stays as it was.
    action.m_flags &= ~(CAIAction::FLAG_FROM_HOST | CAIAction::FLAG_FROM_PEER);
    if (m_senderPlayerId != -1) {
        const CNetwork* network = g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cNetwork : nullptr;
        const int32_t host = network != nullptr && network->m_nHostSlot != CNetwork::NO_HOST
                                 ? network->GetRawPlayerID(network->m_nHostSlot)
                                 : 0;
        // The && binds tighter than the conditional operator, so the whole comparison chooses
        // between the two flags. Exactly one of them is added.
        action.m_flags |= host > 0 && m_senderPlayerId == host ? CAIAction::FLAG_FROM_HOST : CAIAction::FLAG_FROM_PEER;
    }
    object->AddAction(action);
    object->m_bNewResponsePending = 1;
}

void CMessageClearActions::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object != nullptr) object->ClearActions(0);
}

// The weight is assigned separately after Add, as UnmarshalMessage does too, so it does not depend
// on how Add treats it.
CMessageInsertResponse::CMessageInsertResponse(const CAIResponse& response, int32_t skip, int32_t clear,
                                               int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId), m_skip(skip), m_clear(clear) {
    m_response.Add(response);
    m_response.m_weight = response.m_weight;
}

void CMessageInsertResponse::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object != nullptr) object->InsertResponse(m_response, m_skip, m_clear);
}

void CMessageSetTrigger::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    // A received message's caller handle is its target's: the controller of the target it names
    // is this machine, never the sender, so that handle tells nothing about who may send it.
    if (m_senderPlayerId != FROM_THIS_MACHINE && object == nullptr) {
        // Only a message from another player is logged as refused. A local one whose target is
        // missing goes on to the last line and does nothing.
        netRefused("Trigger %d from player %d for object %d refused: the target is not scriptable",
                   m_trigger.m_triggerId, m_senderPlayerId, m_targetId);
        return;
    }
    if (object != nullptr) object->SetTrigger(m_trigger);
}

void CMessageSetVariable::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    const bool written = PutWireTarget(out, m_targetId, WireMissing::NOTHING);
    if (written) {
        // Both texts are cut to MAX_TEXT because the reader is given the same limit; the two sides
        // have to change together.
        PutWireText16(out, m_name.Left(MAX_TEXT));
        PutWireText16(out, m_scope.Left(MAX_TEXT));
        PutWire<int32_t>(out, m_value);
        out.push_back(m_add);
    }
    HandOrNothing(written, out, data, length);
}

int CMessageSetVariable::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    if (!OpenPayload(message, length, reader)) return 0;
    int32_t target = -1;
    CString name;
    CString scope;
    if (!ReadWireTarget(reader, WireRead::LENIENT, target) || !ReadWireText16(reader, name, MAX_TEXT) ||
        !ReadWireText16(reader, scope, MAX_TEXT))
        return 0;
    const auto value = static_cast<int32_t>(reader.U32());
    const uint8_t add = reader.U8();
    if (!ReadToEnd(reader)) return 0;
    // The payload names the target but no caller, so the caller's handle is set to the target's.
    // The other UnmarshalMessage methods in this code do the same.
    m_targetId = m_callerId = target;
    m_name = name;
    m_scope = scope;
    m_value = value;
    m_add = add;
    return 1;
}

// After the target and scope comes a record of fixed size, written field by field so that its
// layout does not depend on how the compiler pads CVariable. Changing a field here also changes
// RECORD_LENGTH and the reader.
void CMessageSetVariableAll::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    const bool written = PutWireTarget(out, m_targetId, WireMissing::NOTHING);
    if (written) {
        PutWireText16(out, m_scope.Left(CMessageSetVariable::MAX_TEXT));
        const CVariable& v = m_variable;
        out.insert(out.end(), v.m_name, v.m_name + sizeof v.m_name);
        PutWire<uint16_t>(out, v.m_wValue1);
        PutWire<uint16_t>(out, v.m_wValue2);
        PutWire<int32_t>(out, v.m_dwValue);
        PutWire<int32_t>(out, v.m_intValue);
        // The eight bytes of the floating-point value are copied into an integer and sent as two
        // 32-bit halves, the low one first. As a double, 1.0 has the bits 0x3FF0000000000000, so
        // it goes out as 0 and then 0x3FF00000.
        uint64_t real = 0;
        std::memcpy(&real, &v.m_floatValue, sizeof real);
        PutWire<uint32_t>(out, static_cast<uint32_t>(real));
        PutWire<uint32_t>(out, static_cast<uint32_t>(real >> 32));
        out.insert(out.end(), v.m_stringValue, v.m_stringValue + sizeof v.m_stringValue);
    }
    HandOrNothing(written, out, data, length);
}

int CMessageSetVariableAll::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    if (!OpenPayload(message, length, reader)) return 0;
    int32_t target = -1;
    CString scope;
    // The remaining length is compared with the record's size before any of its fields is read,
    // which is why the reads below are not checked one by one.
    if (!ReadWireTarget(reader, WireRead::LENIENT, target) ||
        !ReadWireText16(reader, scope, CMessageSetVariable::MAX_TEXT) || reader.Remaining() != RECORD_LENGTH)
        return 0;
    CVariable v;
    reader.Read(v.m_name, sizeof v.m_name);
    v.m_wValue1 = reader.U16();
    v.m_wValue2 = reader.U16();
    v.m_dwValue = static_cast<int32_t>(reader.U32());
    v.m_intValue = static_cast<int32_t>(reader.U32());
    // The low half is read in its own statement. C++ does not fix the order in which the operands
    // of | are evaluated, so two reads in one expression could swap the halves. The cast is
    // applied before the shift, since a 32-bit value cannot be shifted by 32.
    const uint64_t low = reader.U32();
    const uint64_t real = low | static_cast<uint64_t>(reader.U32()) << 32;
    std::memcpy(&v.m_floatValue, &real, sizeof real);
    reader.Read(v.m_stringValue, sizeof v.m_stringValue);
    if (!ReadToEnd(reader)) return 0;
    m_targetId = m_callerId = target;
    m_scope = scope;
    m_variable = v;
    return 1;
}

void CMessageUpdateScript::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    const bool written = PutWireTarget(out, m_targetId, WireMissing::NOTHING);
    if (written) {
        // Eight bytes of the name are sent whatever its length; the ninth byte of the buffer
        // leaves room for a terminator and stays here.
        char name[9] = {};
        m_script.CopyToString(name);
        out.insert(out.end(), name, name + 8);
        PutWire<int16_t>(out, m_level);
    }
    HandOrNothing(written, out, data, length);
}

int CMessageUpdateScript::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    // The payload has one valid size: 18 bytes, of which the name takes 8 and the level 2, leaving
    // 8 for the target. Other lengths are refused before anything is read.
    if (length != CNetwork::SPEC_MSG_HEADER_LENGTH + 18 || !OpenPayload(message, length, reader)) return 0;
    int32_t target = -1;
    char name[9] = {};
    if (!ReadWireTarget(reader, WireRead::STRICT, target) || !reader.Name8(name)) return 0;
    const auto level = static_cast<int16_t>(reader.U16());
    // An empty name is accepted. Any other has to pass the resource-name check first, because Run
    // builds a script from it.
    if (!ReadToEnd(reader) || (name[0] != 0 && !dimmIsSafeResourceName(name))) return 0;
    m_targetId = m_callerId = target;
    m_script = CResRef(name);
    m_level = level;
    return 1;
}

// The message is accepted if either check passes, and the area-object check is made only when the
// dialogue check says no. After that an existing variable is changed in place and a missing one is
// created.
void CMessageSetVariable::Run() {
    // The machine that leads a conversation sets the variables its dialogue's actions change.
    if (!DialogMessageAcceptedFrom(m_senderPlayerId) &&
        !AreaObjectMessageAccepted(m_senderPlayerId, FindObject(m_targetId), "Variable"))
        return;
    // The scope and the target object together select the table. The object is passed on as found,
    // and a null table drops the message.
    CVariableHash* table = CGameAIBase::GetVariableTable(m_scope, FindObject(m_targetId));
    if (table == nullptr) return;
    // The converted name is used both for the lookup and for a new record, so a variable created
    // here is found again by the next message.
    const CString name = CVariableHash::StoredName(m_name);
    CVariable* variable = table->FindKey(name);
    if (variable != nullptr && m_scope == "GLOBAL") {
        // A global the achievement table names reports its change (its creation does not).
        const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
        const CString achievement = game != nullptr ? game->m_ruleTables.GetAchievement(name) : CString();
        SDL_Log("sAchieveID=%s,m_sGlobalName=%s,m_nValue=%d", static_cast<const char*>(achievement),
                static_cast<const char*>(quTextForLog(name, name.GetLength(), 64)), m_value);
        // An empty result and the text "NONE" both mean that no achievement is tied to the
        // variable. The looked-up id only decides whether the call is made; the argument is the
        // variable's name.
        if (!achievement.IsEmpty() && achievement != "NONE") CPlatform::UpdateAchievement(name);
    }
    // Only m_add == 1 adds: a stored 5 with the value 3 becomes 8, while any other m_add stores 3.
    // Adding as unsigned avoids signed overflow, so 2147483647 plus 1 ends as -2147483648.
    if (variable != nullptr) {
        // The sum wraps like the 32-bit value it is stored in.
        variable->m_intValue =
            m_add == 1
                ? static_cast<int32_t>(static_cast<uint32_t>(variable->m_intValue) + static_cast<uint32_t>(m_value))
                : m_value;
        return;
    }
    // For a new variable m_add makes no difference, since adding to nothing gives the value
    // itself.
    CVariable record;
    record.SetName(name);
    record.m_intValue = m_value;
    table->AddKey(record);
}

// Replaces the variable with the complete record, whereas CMessageSetVariable::Run touches just
// the integer value of an existing one.
void CMessageSetVariableAll::Run() {
    CVariableHash* table = CGameAIBase::GetVariableTable(m_scope, FindObject(m_targetId));
    if (table == nullptr) return;
    CVariable record = m_variable;
    // AddKey overwrites the variable of the same name with every field of the record.
    table->AddKey(record);
}

CMessageInsertAction::CMessageInsertAction(const CAIAction& action, int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId), m_action(action) {}

void CMessageInsertAction::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object == nullptr) return;
    // The existing actions are cleared before the insert; in the opposite order the new action
    // could be cleared along with them.
    if ((m_action.m_flags & CAIAction::FLAG_HANDED_OVER) != 0) object->ClearActions(1);
    object->InsertAction(m_action);
    object->m_bNewResponsePending = 1;
}

void CMessageSetInCutScene::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object != nullptr) object->m_bInCutScene = m_value;
}

CMessageSetLastAttacker::CMessageSetLastAttacker(const CAIObjectType& attacker, int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId) {
    m_attacker.Set(attacker);
}

void CMessageSetLastAttacker::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->m_lAttacker.Set(m_attacker);
}

CMessageSetLastObject::CMessageSetLastObject(const CAIObjectType& object, int16_t triggerId, int32_t callerId,
                                             int32_t targetId)
    : CMessageOf(callerId, targetId), m_triggerId(triggerId) {
    m_object.Set(object);
}

void CMessageSetLastObject::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object == nullptr) return;
    // The type is tested before the static_cast, which performs no check of its own. Scriptable
    // objects that are not creatures skip the petrified test and are always updated.
    if (object->GetObjectType() == CGameObject::TYPE_SPRITE) {
        const CGameSprite* creature = static_cast<CGameSprite*>(object);
        // The current and the base state are combined, so the bit in either one is enough to keep
        // a petrified creature's remembered object unchanged.
        if (((creature->m_generalState | creature->m_baseStats.m_generalState) & CGameSprite::STATE_PETRIFIED) != 0)
            return;
    }
    // The remembered entry and its "sent" twin get the same value, so a later comparison of the
    // two finds no difference for this trigger id.
    object->RememberedObject(m_triggerId).Set(m_object);
    object->RememberedObjectSent(m_triggerId).Set(m_object);
}

void CMessageUpdateReaction::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    // Only the low 8 bits are kept: 260 becomes 4 and -1 becomes 255.
    if (creature != nullptr) creature->m_reactionBase = static_cast<uint8_t>(m_reaction & 0xFF);
}

void CMessageDreamScriptResRef::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    // The creature owns its dream script, so the old one is freed before the pointer is replaced.
    // Deleting a null pointer has no effect, which covers a creature that had none.
    delete creature->m_dreamScript;
    creature->m_dreamScript = new CAIScript(m_script, 0);
}

void CMessageUpdateScript::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object == nullptr) return;
    CAIScript* script = new CAIScript(m_script, 1);
    // For a level that has a slot the script now belongs to the object and must not be freed here.
    object->SetScript(m_level, script);
    // A level without a slot keeps nothing: the script is still ours.
    if (CGameAIBase::ScriptSlot(m_level) < 0) delete script;
}

// Translates a local handle into the pair that ReadTargetHeader resolves. It returns false before
// writing anything when the object is gone, so the buffer stays empty and the message is not sent.
bool PutTargetHeader(std::vector<uint8_t>& out, int32_t handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS || object == nullptr) return false;
    PutWire<int32_t>(out, object->m_remotePlayerID);
    PutWire<int32_t>(out, object->m_remoteObjectID);
    return true;
}

// Both outputs are cleared first, so a message that could not be written leaves a null pointer and
// length 0 for the caller to recognise.
void HandOrNothing(bool written, const std::vector<uint8_t>& out, uint8_t** data, uint32_t* length) {
    *data = nullptr;
    *length = 0;
    if (written) HandOver(out, data, length);
}

bool ReadTargetHeader(const uint8_t* message, uint32_t length, CByteReader& reader, int32_t& target) {
    // The length test has to come before the subtraction below: both values are unsigned there,
    // and a message shorter than its header would wrap round to an enormous payload size.
    if (message == nullptr || length < CNetwork::SPEC_MSG_HEADER_LENGTH) return false;
    reader = CByteReader(message + CNetwork::SPEC_MSG_HEADER_LENGTH, length - CNetwork::SPEC_MSG_HEADER_LENGTH);
    const auto player = static_cast<int32_t>(reader.U32());
    const auto object = static_cast<int32_t>(reader.U32());
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    int local = -1;
    // The tests run from left to right, so the lookup never uses numbers from a failed read.
    // Unlike UnmarshalObjectReference there is no "no object" pair, because a message with this
    // header needs a real target.
    if (reader.Failed() || game == nullptr || !game->m_remoteObjectArray.Find(player, object, local)) return false;
    target = local;
    return true;
}

// Bytes left over count as an error just like missing ones, since both mean that sender and
// receiver disagree on the layout.
bool ReadToEnd(const CByteReader& reader) { return reader.Ok() && reader.Remaining() == 0; }

// Shared by CMessageAddAction and CMessageInsertAction, whose payloads have the same layout; the
// message subtype alone tells them apart.
void MarshalTargetedAction(int32_t target, const CAIAction& action, uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    const bool written = PutTargetHeader(out, target);
    if (written) MarshalAction(out, action);
    HandOrNothing(written, out, data, length);
}

// Target and action are both held back until the payload has been used up, so the outputs change
// together or not at all.
bool UnmarshalTargetedAction(const uint8_t* message, uint32_t length, int32_t& target, CAIAction& action) {
    CByteReader reader;
    int32_t found = -1;
    CAIAction read;
    if (!ReadTargetHeader(message, length, reader, found) || !UnmarshalAction(reader, read) || !ReadToEnd(reader))
        return false;
    target = found;
    action = read;
    return true;
}

void CMessageAddAction::MarshalMessage(uint8_t** data, uint32_t* length) {
    MarshalTargetedAction(m_targetId, m_action, data, length);
}

int CMessageAddAction::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    int32_t target = -1;
    CAIAction action;
    if (!UnmarshalTargetedAction(message, length, target, action)) return 0;
    m_targetId = m_callerId = target;
    m_action = action;
    // The class reads its sender from a member that hides the one in CMessage, so the base value
    // is copied over explicitly. Without this line PeerMayAct and Run would not see the received
    // player id.
    m_senderPlayerId = CMessage::m_senderPlayerId;
    return 1;
}

void CMessageClearActions::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    // The header is the entire payload, and its success directly decides whether anything is sent.
    HandOrNothing(PutTargetHeader(out, m_targetId), out, data, length);
}

int CMessageClearActions::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    int32_t target = -1;
    if (!ReadTargetHeader(message, length, reader, target) || !ReadToEnd(reader)) return 0;
    m_targetId = m_callerId = target;
    return 1;
}

void CMessageClearTriggers::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    HandOrNothing(PutTargetHeader(out, m_targetId), out, data, length);
}

int CMessageClearTriggers::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    int32_t target = -1;
    if (!ReadTargetHeader(message, length, reader, target) || !ReadToEnd(reader)) return 0;
    m_targetId = m_callerId = target;
    return 1;
}

void CMessageClearTriggers::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object != nullptr) object->ClearTriggers();
}

void CMessageInsertResponse::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    const bool written = PutTargetHeader(out, m_targetId);
    if (written) {
        PutWire<int32_t>(out, m_skip);
        PutWire<int32_t>(out, m_clear);
        PutWire<int16_t>(out, m_response.m_weight);
        PutWire<int16_t>(out, m_response.m_responseNum);
        PutWire<int16_t>(out, m_response.m_blockNum);
        PutWire<int16_t>(out, m_response.m_scriptSlot);
        // The count goes into a signed 16-bit field, so it stops at 32767, and the loop below
        // stops at the same number to keep count and actions in step.
        const int count = m_response.m_actions.GetCount() < 0x7FFF ? m_response.m_actions.GetCount() : 0x7FFF;
        PutWire<int16_t>(out, static_cast<int16_t>(count));
        // This counter hides the outer bool of the same name inside the block. HandOrNothing below
        // is outside it and gets the bool.
        int written = 0;
        for (POSITION at = m_response.m_actions.GetHeadPosition(); at != nullptr && written < count; ++written)
            MarshalAction(out, *m_response.m_actions.GetNext(at));
    }
    HandOrNothing(written, out, data, length);
}

int CMessageInsertResponse::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    int32_t target = -1;
    if (!ReadTargetHeader(message, length, reader, target)) return 0;
    const auto skip = static_cast<int32_t>(reader.U32());
    const auto clear = static_cast<int32_t>(reader.U32());
    CAIResponse response;
    response.m_weight = static_cast<int16_t>(reader.U16());
    response.m_responseNum = static_cast<int16_t>(reader.U16());
    response.m_blockNum = static_cast<int16_t>(reader.U16());
    response.m_scriptSlot = static_cast<int16_t>(reader.U16());
    const auto count = static_cast<int16_t>(reader.U16());
    // The count is checked after all the fixed fields, so one test covers them as well. A negative
    // count is refused; 0 is valid and gives a response without actions.
    if (reader.Failed() || count < 0) return 0;
    for (int16_t i = 0; i < count; ++i) {
        CAIAction action;
        // One unreadable action discards the whole message, and the members still hold their
        // former values because only the local response was filled.
        if (!UnmarshalAction(reader, action)) return 0;
        response.Add(action);
    }
    if (!ReadToEnd(reader)) return 0;
    m_targetId = m_callerId = target;
    m_skip = skip;
    m_clear = clear;
    // The old actions are removed first so that the received ones do not pile up behind them. The
    // four numbers are then set one by one after Add.
    m_response.RemoveAll();
    m_response.Add(response);
    m_response.m_weight = response.m_weight;
    m_response.m_responseNum = response.m_responseNum;
    m_response.m_blockNum = response.m_blockNum;
    m_response.m_scriptSlot = response.m_scriptSlot;
    return 1;
}

void CMessageSetTrigger::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    const bool written = PutTargetHeader(out, m_targetId);
    if (written) MarshalTrigger(out, m_trigger);
    HandOrNothing(written, out, data, length);
}

int CMessageSetTrigger::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    int32_t target = -1;
    // Starts from zeros and is copied into the message only if header, trigger and end of payload
    // all check out.
    CAITrigger trigger(0, 0);
    if (!ReadTargetHeader(message, length, reader, target) || !UnmarshalTrigger(reader, trigger) || !ReadToEnd(reader))
        return 0;
    m_targetId = m_callerId = target;
    m_trigger = trigger;
    // As in CMessageAddAction, the base class's value is copied into this class's own member,
    // which Run compares with FROM_THIS_MACHINE.
    m_senderPlayerId = CMessage::m_senderPlayerId;
    return 1;
}

void CMessageInsertAction::MarshalMessage(uint8_t** data, uint32_t* length) {
    MarshalTargetedAction(m_targetId, m_action, data, length);
}

int CMessageInsertAction::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    int32_t target = -1;
    CAIAction action;
    if (!UnmarshalTargetedAction(message, length, target, action)) return 0;
    m_targetId = m_callerId = target;
    m_action = action;
    return 1;
}

void CMessageSetInCutScene::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    const bool written = PutTargetHeader(out, m_targetId);
    if (written) PutWire<int32_t>(out, m_value);
    HandOrNothing(written, out, data, length);
}

int CMessageSetInCutScene::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    int32_t target = -1;
    if (!ReadTargetHeader(message, length, reader, target)) return 0;
    const auto value = static_cast<int32_t>(reader.U32());
    // The payload is exactly 12 bytes, eight for the target and four for the value; anything else
    // is refused.
    if (!ReadToEnd(reader)) return 0;
    m_targetId = m_callerId = target;
    m_value = value;
    return 1;
}

void CMessageSetLastAttacker::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    const bool written = PutTargetHeader(out, m_targetId);
    if (written) MarshalSelector(out, m_attacker);
    HandOrNothing(written, out, data, length);
}

int CMessageSetLastAttacker::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    int32_t target = -1;
    CAIObjectType attacker;
    // The order of the tests is the order of the fields on the wire, and the first failure ends
    // the reading.
    if (!ReadTargetHeader(message, length, reader, target) || !UnmarshalSelector(reader, attacker) ||
        !ReadToEnd(reader))
        return 0;
    m_targetId = m_callerId = target;
    m_attacker.Set(attacker);
    return 1;
}

void CMessageSetLastObject::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    const bool written = PutTargetHeader(out, m_targetId);
    // This picks the overload with the trigger id, which places the id inside the selector and not
    // after it. UnmarshalMessage has to call the matching three-argument form.
    if (written) MarshalSelector(out, m_object, m_triggerId);
    HandOrNothing(written, out, data, length);
}

int CMessageSetLastObject::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    int32_t target = -1;
    CAIObjectType object;
    // The id is read into a local, so the member still has its old value if the rest of the
    // selector or the end of the payload is wrong.
    int16_t triggerId = 0;
    if (!ReadTargetHeader(message, length, reader, target) || !UnmarshalSelector(reader, object, triggerId) ||
        !ReadToEnd(reader))
        return 0;
    m_targetId = m_callerId = target;
    m_object.Set(object);
    m_triggerId = triggerId;
    return 1;
}
