// The game-state messages that change a creature or another scriptable object as a whole: an
// effect to add, activation, the sound strings, morale, the AI switch and the creature's state
// for the other machines. Each carries the issuing object's and the target's handle; Run looks
// the target up again and does nothing when it is gone or of the wrong kind. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/QuUtil.h"
#include "core/base.h"
#include "core/strcore.h"
#include "effect/cimmunitiesaitype.h"
#include "net/cmessage.h"
#include "script/caiobjecttype.h"

class CGameEffect;
class CGameSprite;

// Subtype 1 (the comm type it is given; every sender uses SEND): hands the effect to the target
// (AddEffect on the timed list, with the force flag, resolved at once). The message owns the
// effect until then and deletes it when the target is gone or cannot hold effects.
class CMessageAddEffect : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 1;

    CMessageAddEffect(CGameEffect* effect, int16_t commType, uint8_t force, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_effect(effect), m_commType(commType), m_force(force) {}
    ~CMessageAddEffect() override;
    int16_t GetCommType() const override { return m_commType; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CGameEffect* m_effect; // owned until Run hands it over
    int16_t m_commType;
    uint8_t m_force;
};

// Subtype 37 (BROADCAST_FORCED): a creature's AI is switched on (non-zero) or off.
class CMessageSetActive : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 37;

    CMessageSetActive(int32_t value, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_value(value) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    int32_t m_value;
};

// Subtype 112 (SEND): one of a creature's 100 sound string references; a slot above 99 changes
// nothing.
class CMessageSetSound : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 112;

    CMessageSetSound(uint8_t slot, int32_t stringRef, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_slot(slot), m_stringRef(stringRef) {}
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    uint8_t m_slot;
    int32_t m_stringRef;
};

// Subtype 137 (BROADCAST_FORCED): a creature's morale: the failure state (also its base
// morale-break byte) and its morale AI level (held at 1..5). A failure panics it (base morale
// 0, the panic bit in its base and current state); 0 calms it (the bit cleared, base morale
// back to CGameSprite::MORALE_BASE).
class CMessageResetMorale : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 137;

    CMessageResetMorale(int32_t failure, int32_t moraleAI, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_failure(failure), m_moraleAI(moraleAI) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    int32_t m_failure;
    int32_t m_moraleAI;
};

// Subtype 141 (BROADCAST_FORCED_OTHERS: the sender sets the flag itself): a scriptable object's
// AI-disabled flag on the other machines.
class CMessageDisableAI : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 141;

    CMessageDisableAI(uint8_t value, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_value(value) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED_OTHERS; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    uint8_t m_value;
};

// Subtype 57 (BROADCAST_OTHERS: it never runs where it was built): the controlling machine's
// view of a creature for the others. For now it carries the creature's three identities
// (current, live, reset), which the receiving machine takes over; the rest of the creature's
// state joins it with the creature messages.
class CMessageSpriteUpdate : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 57;

    // Every sender passes the creature's own id for both ids; a null creature carries nothing.
    CMessageSpriteUpdate(CGameSprite* creature, int32_t callerId, int32_t targetId);
    int16_t GetCommType() const override { return BROADCAST_OTHERS; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    int32_t m_bFilled; // built from a creature
    CAIObjectType m_typeAI;
    CAIObjectType m_liveTypeAI;
    CAIObjectType m_startTypeAI;
};

// Subtype 72 (SEND): a global creature goes to the area of that name at the point
// (CGameSprite::LeaveAreaGlobal): placed there when the area is loaded (in the same area only
// moved), its footprint going with it; otherwise it leaves its area and waits in the session's
// list of kept creatures, which places it when that area loads (CVanGame::PlaceKeptCreatures). A
// target that is no creature or not global changes nothing.
//
// Wire form: the creature's head (MarshalObjectRef), u8 n and the area's name (at most 8), i32 x,
// i32 y. From another machine it runs only for the host or the creature's controller.
class CMessageMoveGlobal : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 72;

    CMessageMoveGlobal(const CString& area, const CPoint& point, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_area(area), m_point(point) {}
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads a body as MarshalMessage writes it; false, with nothing kept, unless it is whole with a
    // name of at most 8 characters and names a creature this machine knows.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    void Run() override;

    CString m_area;
    CPoint m_point;
    int32_t m_senderPlayerId = 0;
};

// Subtype 69 (BROADCAST_OTHERS: it never runs where it was built): the creature became global
// on its controlling machine; on the others it becomes global too (MakeGlobal without taking
// over a name). A target that is no creature changes nothing.
class CMessageMakeGlobal : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 69;

    CMessageMakeGlobal(int32_t callerId, int32_t targetId) : CMessage(callerId, targetId) {}
    int16_t GetCommType() const override { return BROADCAST_OTHERS; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;
};

// Subtype 70 (BROADCAST): a visual change of a creature on every machine. Kind KIND_IMAGE
// shows the creature (value 0: its invisible state bit 0x10 is cleared) or hides it (value 1:
// set), and records whether the invisibility visual is shown. Other kinds, and a target that is
// no creature, change nothing.
class CMessageVisualEffect : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 70;
    static constexpr uint8_t KIND_IMAGE = 2;

    CMessageVisualEffect(uint8_t kind, uint8_t value, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_kind(kind), m_value(value) {}
    int16_t GetCommType() const override { return BROADCAST; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    uint8_t m_kind;
    uint8_t m_value;
};

// Subtype 50 (SEND): the creature shows another animation sequence.
class CMessageSetSequence : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 50;

    CMessageSetSequence(uint8_t sequence, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_sequence(sequence) {}
    int16_t GetCommType() const override { return SEND; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    uint8_t m_sequence;
};

// BROADCAST_FORCED: the action id a creature's controlling machine announces as its current
// one (0: none of the announced kinds); every machine stores it as the creature's announced
// action id, which the dialogue and escape logic read.
class CMessageSetCurrentActionId : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 131;

    CMessageSetCurrentActionId(int16_t actionId, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_actionId(actionId) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    int16_t m_actionId;
};

// Subtype 41 (BROADCAST): the creature turns to face a point at once.
class CMessageSetDirection : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 41;

    CMessageSetDirection(const CPoint& point, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_point(point) {}
    int16_t GetCommType() const override { return BROADCAST; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CPoint m_point;
};

// Subtype 26 (BROADCAST): a projectile fired by an object, shown again on the machines that
// do not control the firer (it carries no effects: those travel with the firer's own
// projectile). The number is the projectile type plus 1. On the controlling machine, and
// outside a session, running it does nothing.
class CMessageFireProjectile : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 26;

    CMessageFireProjectile(uint16_t projectileType, int32_t target, const CPoint& point, int32_t height, int32_t firer,
                           int32_t firerAgain)
        : CMessage(firer, firerAgain), m_projectileNumber(static_cast<uint16_t>(projectileType + 1)), m_target(target),
          m_point(point), m_height(height) {}
    int16_t GetCommType() const override { return BROADCAST; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    uint16_t m_projectileNumber;
    int32_t m_target;
    CPoint m_point;
    int32_t m_height;
};

// Subtype 4 (BROADCAST_FORCED_OTHERS): a creature controlled by the sending machine sees a
// point of its area for a while (clairvoyance). The receiving machine applies it only when the
// sending player (m_senderPlayerId, the transport's id of the machine it came from) controls the
// creature, the point lies in the area and the duration is within the area's cap; otherwise it
// is dropped with a log line. On the wire (behind the 3-byte typed header): i32 remote player id
// and i32 remote object id of the creature, i32 x, i32 y, i32 duration.
class CMessageAddClairvoyance : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 4;
    static constexpr uint32_t WIRE_LENGTH = 20;

    CMessageAddClairvoyance(int32_t senderPlayerId, const CPoint& point, int32_t duration, int32_t callerId,
                            int32_t targetId)
        : CMessage(callerId, targetId), m_senderPlayerId(senderPlayerId), m_point(point), m_duration(duration) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED_OTHERS; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    // The creature by its remote ids (0 and -1 when it is gone), the point and the duration.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads the wire form behind the typed header; the creature is found through the control
    // table (-1 when this machine does not know it), the sender stays as constructed. False,
    // with nothing changed, when the message is shorter than that.
    bool UnmarshalMessage(const uint8_t* message, uint32_t length);
    void Run() override;

    int32_t m_senderPlayerId;
    CPoint m_point;
    int32_t m_duration;
};

// BROADCAST: a creature's new path, as the controlling machine found it: the start cell and the
// steps (cell numbers on the 320 x 320 grid, start first), the step count the sender declared,
// and the point the walk is headed for. Running it installs the path (CGameSprite::SetPath)
// when the count lies within the steps carried; a count beyond them, or steps the creature
// refuses, change nothing and are logged.
class CMessageSetPath : public CMessage {
  public:
    CMessageSetPath(int32_t startStep, const int32_t* steps, int16_t count, int32_t, const CPoint& target,
                    int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_startStep(startStep),
          m_steps(steps != nullptr && count > 0 ? steps : nullptr,
                  steps != nullptr && count > 0 ? steps + count : nullptr),
          m_nCount(count), m_target(target) {}
    int16_t GetCommType() const override { return BROADCAST; }
    void Run() override;

    int32_t m_startStep;
    std::vector<int32_t> m_steps;
    int16_t m_nCount; // as declared by the sender; trusted only up to m_steps.size()
    CPoint m_target;
};

// BROADCAST: the creature stops walking: its path and path request are dropped, a walking
// creature stands ready, and its state is owed to the other machines.
class CMessageDropPath : public CMessage {
  public:
    CMessageDropPath(int32_t callerId, int32_t targetId) : CMessage(callerId, targetId) {}
    int16_t GetCommType() const override { return BROADCAST; }
    void Run() override;
};

// BROADCAST: the kinds of creatures whose searches cannot find the creature, as its effect pass
// left them; machines that do not run its pass take the list into its live statistics.
class CMessageUpdateImmunities : public CMessage {
  public:
    CMessageUpdateImmunities(const CImmunitiesAIType& immunities, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_immunities(immunities) {}
    int16_t GetCommType() const override { return BROADCAST; }
    void Run() override;

    CImmunitiesAIType m_immunities;
};

// BROADCAST: the creature's AI speed (CGameObject::AI_SPEED_HASTED, _NORMAL or _SLOWED; any
// other value is ignored).
class CMessageSetAISpeed : public CMessage {
  public:
    CMessageSetAISpeed(uint8_t speed, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_speed(speed) {}
    int16_t GetCommType() const override { return BROADCAST; }
    void Run() override;

    uint8_t m_speed;
};

// BROADCAST_OTHERS: the name of the area a global creature belongs to (empty once it has left
// every area).
class CMessageSetCurrentArea : public CMessage {
  public:
    CMessageSetCurrentArea(const CResRef& area, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_area(area) {}
    int16_t GetCommType() const override { return BROADCAST_OTHERS; }
    void Run() override;

    CResRef m_area;
};

// BROADCAST_FORCED_OTHERS: the creature's escape from its area has ended.
class CMessageStopEscapeArea : public CMessage {
  public:
    CMessageStopEscapeArea(int32_t callerId, int32_t targetId) : CMessage(callerId, targetId) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED_OTHERS; }
    void Run() override;
};

// BROADCAST_OTHERS: a creature stops everything. Building the message stops it on this machine
// at once (Stop); its arrival stops it on the others. It never runs on the machine that built
// it, where orders given right after the stop must survive the next update.
class CMessageStopActions : public CMessage {
  public:
    CMessageStopActions(int32_t callerId, int32_t targetId);
    int16_t GetCommType() const override { return BROADCAST_OTHERS; }
    void Run() override;
    // The stop: path and path request dropped, actions cleared, the null action current, the
    // creature standing ready, its destination marker gone.
    static void Stop(CGameSprite* creature);
};

// SEND: the creature m_targetId follows m_leaderId from now on: its following state is set.
class CMessageStartFollow : public CMessage {
  public:
    CMessageStartFollow(int32_t followerId, int32_t leaderId)
        : CMessage(followerId, followerId), m_leaderId(leaderId) {}
    int16_t GetCommType() const override { return SEND; }
    void Run() override;

    int32_t m_leaderId;
};

// SEND: the creature follows nobody any more.
class CMessageStopFollow : public CMessage {
  public:
    CMessageStopFollow(int32_t callerId, int32_t targetId) : CMessage(callerId, targetId) {}
    int16_t GetCommType() const override { return SEND; }
    void Run() override;
};
