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
#include "effect/ccolorranges.h"
#include "effect/cimmunitiesaitype.h"
#include "net/cmessage.h"
#include "net/cmessagewire.h"
#include "script/caiobjecttype.h"

class CGameEffect;
class CSearchRequest;
class CGameSprite;
class CGameArea;
class CVanGame;

// Subtype 1 (the comm type it is given; every sender uses SEND): hands the effect to the target
// (AddEffect on the timed list, with the force flag, resolved at once). The message owns the
// effect until then and deletes it when the target is gone or cannot hold effects.
//
// A target another machine controls gets the message on the wire (behind the 3-byte typed
// header, little-endian): the target's remote player and object id (i32 each), opcode (u16),
// target type and power (u8 each), parameters 1 and 2 (i32), timing (u16), duration (u32),
// probabilities upper and lower (u8 each), the resource name as a length byte (0..8) and its
// characters, the two dice words (dice count and size, or the highest and lowest level for
// an opcode without dice), save type, save bonus, special, school, flags and parameter 3 (i32
// each), projectile (u16), caster level and secondary type (u8 each), the source resource (8
// bytes, NUL-padded), source type (i32), the force flag (u8), the source point (i32 x, y), the
// source object's remote player and object id (0 and -1 for none), the target point (i32 x,
// y): WIRE_FIXED_LENGTH bytes and the name.
class CMessageAddEffect : public CMessageSubtypeOf<1> {
  public:
    static constexpr uint32_t WIRE_FIXED_LENGTH = 102;
    static constexpr uint32_t MAX_RESOURCE_LENGTH = 8;

    CMessageAddEffect(CGameEffect* effect, int16_t commType, uint8_t force, int32_t callerId, int32_t targetId)
        : CMessageSubtypeOf(callerId, targetId), m_effect(effect), m_commType(commType), m_force(force) {}
    ~CMessageAddEffect() override;
    int16_t GetCommType() const override { return m_commType; }
    // The wire form above; nothing (length 0) without an effect or when the target is gone.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads the wire form behind the typed header from the machine of senderPlayerId, making the
    // effect anew (CGameEffect::DecodeEffect and the fields the block does not hold); the
    // message owns it. False, with the message as it was, when the message is cut short or
    // longer than its fields, its resource name is longer than a resource name, the sender is
    // no player of the session, the target names no object here or one this machine does not
    // control (the sender routes an effect to the target's controller), a source is named that
    // this machine does not know, or a sender other than the host does not control the source;
    // each refusal but the short message is logged. The force flag counts only from the host.
    bool UnmarshalMessage(const uint8_t* message, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_MESSAGE_FROM_SENDER
    void Run() override;

    CGameEffect* m_effect; // owned until Run hands it over
    int16_t m_commType;
    uint8_t m_force;
};

// Subtype 37 (BROADCAST_FORCED): a creature's AI is switched on (non-zero) or off.
class CMessageSetActive : public CMessageOf<37, CMessage::BROADCAST_FORCED> {
  public:
    CMessageSetActive(int32_t value, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_value(value) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_value)
    void Run() override;

    int32_t m_value;
};

// Subtype 112 (SEND): one of a creature's 100 sound string references; a slot above 99 changes
// nothing.
class CMessageSetSound : public CMessageOf<112, CMessage::SEND> {
  public:
    CMessageSetSound(uint8_t slot, int32_t stringRef, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_slot(slot), m_stringRef(stringRef) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_slot, m_stringRef)
    void Run() override;

    uint8_t m_slot;
    int32_t m_stringRef;
};

// Subtype 137 (BROADCAST_FORCED): a creature's morale: the failure state (also its base
// morale-break byte) and its morale AI level (held at 1..5). A failure panics it (base morale
// 0, the panic bit in its base and current state); 0 calms it (the bit cleared, base morale
// back to CGameSprite::MORALE_BASE).
class CMessageResetMorale : public CMessageOf<137, CMessage::BROADCAST_FORCED> {
  public:
    CMessageResetMorale(int32_t failure, int32_t moraleAI, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_failure(failure), m_moraleAI(moraleAI) {}
    // Sent with the header (0, -1) when the creature is gone; read leniently.
    CMESSAGE_FIXED_WIRE(WireMissing::NOBODY, WireRead::LENIENT, m_failure, m_moraleAI)
    void Run() override;

    int32_t m_failure;
    int32_t m_moraleAI;

    // What a calmed creature loses: its panic effects and the panic icon of its portrait.
    static constexpr int32_t PANIC_OPCODE = 24;
    static constexpr int32_t PORTRAIT_ICON_OPCODE = 142;
    static constexpr int32_t PANIC_ICON = 36;
};

// Subtype 113 (SEND): the target creature's effects that would expire within the span (game
// ticks) go at once, the equipped ones first, with their removal work; its base morale then
// returns to CGameSprite::MORALE_BASE. Nothing for a target that is no creature.
class CMessageFakeExpireCheck : public CMessageOf<113, CMessage::SEND> {
  public:
    CMessageFakeExpireCheck(int32_t span, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_span(span) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_span)
    void Run() override;

    int32_t m_span;
};

// Subtype 141 (BROADCAST_FORCED_OTHERS: the sender sets the flag itself): a scriptable object's
// AI-disabled flag on the other machines.
class CMessageDisableAI : public CMessageOf<141, CMessage::BROADCAST_FORCED_OTHERS> {
  public:
    CMessageDisableAI(uint8_t value, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_value(value) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_value)
    void Run() override;

    uint8_t m_value;
};

// Subtype 57 (BROADCAST_OTHERS: it never runs where it was built): the controlling machine's
// view of a creature for the others: its walk (path, destination, pace), position, sequence,
// facing, state bits, hit points, armour class, portrait icons, sides, a few rarely changing
// values, its area and its spell states, with its translucency and backstab immunity. Only the
// groups that changed since the creature's last update (CGameSpriteLastUpdate) travel.
//
// Wire form: the creature's head (owner player, its id there), u16 group flags, the flagged
// groups in the order of the flags' values (MOVEMENT: i16 n, n i32 steps, i16 index, i32 x,
// i32 y, u8 pace; POSITION: i32 x, y; SEQUENCE i16; FACING i16; GAMESTATE u32; HITPOINTS i16,
// i16; ARMORCLASS 5 x i16; PORTRAITICONS i16 m, m x i32; AISTATE 5 x u8; INFREQUENT u8, i32,
// 6 x u8; AREA u8 k, k characters; SPELLSTATE 32 bytes), then i16 translucency and u8 backstab
// immunity.
// A global creature standing in an area goes to the area of that name at the point at once,
// through the leave-area action loading the area here, turned to the facing; when the shown area
// holds no party member any more, the view goes with it.
void CarryGlobalCreatureToArea(CGameSprite& creature, CVanGame& game, const CString& area, const CPoint& point,
                               int16_t facing);

class CMessageSpriteUpdate : public CMessageOf<57, CMessage::BROADCAST_OTHERS> {
  public:
    static constexpr uint16_t FLAG_MOVEMENT = 0x0001;
    static constexpr uint16_t FLAG_POSITION = 0x0002;
    static constexpr uint16_t FLAG_GAMESTATE = 0x0004;
    static constexpr uint16_t FLAG_HITPOINTS = 0x0008;
    static constexpr uint16_t FLAG_ARMORCLASS = 0x0010;
    static constexpr uint16_t FLAG_PORTRAITICONS = 0x0020;
    static constexpr uint16_t FLAG_AISTATE = 0x0040;
    static constexpr uint16_t FLAG_INFREQUENT = 0x0080;
    static constexpr uint16_t FLAG_SEQUENCE = 0x0100;
    static constexpr uint16_t FLAG_FACING = 0x0200;
    static constexpr uint16_t FLAG_AREA = 0x0400;
    static constexpr uint16_t FLAG_SPELLSTATE = 0x0800;
    static constexpr uint16_t FLAG_ALL = 0xFFFF;
    // The area name of a creature in no area.
    static constexpr const char* NO_AREA = "NO_AREA";
    // The most path steps and icons a received update may carry.
    static constexpr int16_t MAX_STEPS = 10000;
    static constexpr int16_t MAX_ICONS = 255;

    // Takes the creature's state as it is now; a null creature carries nothing (the form a
    // receiver reads into).
    CMessageSpriteUpdate(CGameSprite* creature, int32_t callerId, int32_t targetId);
    // The groups that differ from the creature's last update (all of them when the record asks
    // for a full one), the record brought up to date; length 0 when the creature is gone or
    // nothing changed.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads a body as MarshalMessage writes it. False, with nothing changed, for a body cut short
    // or longer than its groups, counts beyond the limits above, an area name longer than a
    // resource name, or a creature the control table does not know.
    bool UnmarshalBody(const uint8_t* body, uint32_t length);
    CMESSAGE_READS_BODY
    // On a machine that does not control the creature: its area, its statistics, sides, icons and
    // spell states, and its walk or stand within its area, as the controlling machine sees them.
    // An update naming no area takes the creature out of its area without deleting it (the view
    // moving to the protagonist's area when no party member is left in the shown one); one naming
    // another existing area moves it there (a familiar always to the protagonist's area and point).
    void Run() override;
    // Whether the update belongs to a move into that area: it names no area, or that one.
    bool CorrectAreaTransition(const CString& area) const {
        return (m_flags & FLAG_AREA) == 0 || m_area.CompareNoCase(area) == 0;
    }

    uint16_t m_flags = 0;
    std::vector<int32_t> m_path;
    int16_t m_nPathIndex = 0;
    CPoint m_dest;
    uint8_t m_moveScale = 0;
    CPoint m_pos;
    int16_t m_sequence = 0;
    int16_t m_facing = 0;
    uint32_t m_state = 0;
    int16_t m_hitPoints = 0;
    int16_t m_maxHitPoints = 0;
    int16_t m_armorClass[5] = {};
    std::vector<int32_t> m_icons;
    uint8_t m_aiState[5] = {}; // EA, live EA, morale failure, GENERAL, live GENERAL
    uint8_t m_levelUp = 0;
    int32_t m_hpConBonus = 0;
    uint8_t m_infrequent[6] = {}; // SUMMONDISABLE, DONOTJUMP, SANCTUARY, DISABLECIRCLE, HELD, imprisonment
    CString m_area;
    uint8_t m_spellStates[32] = {};
    int16_t m_translucency = 0;
    uint8_t m_backstabImmunity = 0;

  private:
    // The walk or stand of the creature within its area: a walker's path followed when the goals
    // drift more than a cell apart, a stander put on its point when it is more than a cell off
    // (exactly for a full update, or when the nearest open cell is more than a cell from it), a
    // body laid on the controller's point when it lies more than a cell off, and the pace of the
    // walk.
    void ApplyMovement(CGameSprite& creature);
    // Out of its area, kept alive, announcing nothing back.
    void LeaveArea(CGameSprite& creature, CVanGame* game);
    // Into the named area when such an area exists: a creature that is not global jumps there; a
    // global one in an area leaves through the leave-area action loading it here, and one in no
    // area is placed at the nearest open cell once the area is loaded.
    void MoveBetweenAreas(CGameSprite& creature, CVanGame& game, CGameArea* area);
    // The screens' view of the creature, its translucency and backstab immunity.
    void RefreshCreature(CGameSprite& creature);
};

// Subtype 72 (SEND): a global creature goes to the area of that name at the point
// (CGameSprite::LeaveAreaGlobal): placed there when the area is loaded (in the same area only
// moved), its footprint going with it; otherwise it leaves its area and waits in the session's
// list of kept creatures, which places it when that area loads (CVanGame::PlaceKeptCreatures). A
// target that is no creature or not global changes nothing. A familiar whose protagonist stands
// in another area goes to the protagonist's area and point instead.
//
// Wire form: the creature's head (MarshalObjectRef), u8 n and the area's name (at most 8), i32 x,
// i32 y. From another machine it runs only for the host or the creature's controller.
class CMessageMoveGlobal : public CMessageOf<72, CMessage::SEND> {
  public:
    CMessageMoveGlobal(const CString& area, const CPoint& point, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_area(area), m_point(point) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads a body as MarshalMessage writes it; false, with nothing kept, unless it is whole with a
    // name of at most 8 characters and names a creature this machine knows.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    CString m_area;
    CPoint m_point;
};

// Subtype 126 (BROADCAST_OTHERS: it never runs where it was built): the creature became global
// on its controlling machine; on the others it becomes global too (MakeGlobal without taking
// over a name). A target that is no creature changes nothing.
class CMessageMakeGlobal : public CMessageOf<126, CMessage::BROADCAST_OTHERS> {
  public:
    CMessageMakeGlobal(int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId) {}
    // The creature's header alone (8 bytes); strict.
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT)
    void Run() override;
};

// Subtype 67 (BROADCAST): a visual change of a creature on every machine. Kind KIND_IMAGE
// shows the creature (value 0: its invisible state bit 0x10 is cleared) or hides it (value 1:
// set), and records whether the invisibility visual is shown; IMPROVED_INVISIBILITY records the
// same shown state and with value 1 sets the improved bit 0x400000 of the state in force. Every
// kind records whether it plays (mirror images: how many); a target that is no creature, or a
// kind past the last, changes nothing.
class CMessageVisualEffect : public CMessageOf<67, CMessage::BROADCAST> {
  public:
    // The state visuals, by kind.
    static constexpr uint8_t BLUR = 0;
    static constexpr uint8_t ENTANGLE = 1;
    static constexpr uint8_t INVISIBILITY = 2;
    static constexpr uint8_t MIRROR_IMAGES = 3;
    static constexpr uint8_t SANCTUARY = 4;
    static constexpr uint8_t MINOR_GLOBE = 5;
    static constexpr uint8_t SHIELD_GLOBE = 6;
    static constexpr uint8_t WEB_HOLD = 7;
    static constexpr uint8_t GREASE_POOL = 8;
    static constexpr uint8_t IMPROVED_INVISIBILITY = 9;
    static constexpr uint8_t KINDS = 10;
    static constexpr uint8_t KIND_IMAGE = INVISIBILITY;

    CMessageVisualEffect(uint8_t kind, uint8_t value, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_kind(kind), m_value(value) {}
    // Wire form (10 bytes): the creature's object header (nothing is sent when it is gone here;
    // a receiver that does not know it drops the message), u8 kind, u8 value.
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_kind, m_value)
    void Run() override;

    uint8_t m_kind;
    uint8_t m_value;
};

// Subtype 3 (BROADCAST_OTHERS): the creature's animation became another one on the machine that
// controls it; the others rebuild it the same way (its equipment taken off and put back on, its
// footprint lifted and put down again for the new size) and settle it on its point.
//
// Wire form: the creature's head (owner player, its id there), u16 animation id.
class CMessageAnimationChange : public CMessageOf<3, CMessage::BROADCAST_OTHERS> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 10;

    CMessageAnimationChange(uint16_t animationId, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_animationId(animationId) {}
    // Nothing (length 0) for a creature that is gone.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False, with nothing changed, unless the body is exactly WIRE_LENGTH bytes and names a
    // creature the control table knows. The sender is kept for Run.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    // The creature takes the animation; from another machine only when it is the host or
    // controls the creature (else dropped with a log line).
    void Run() override;

    uint16_t m_animationId;
};

// Subtype 10 (BROADCAST_OTHERS): the creature's colours go back to its base colours, without
// colour effects, on the other machines. Wire form: the creature's head only.
class CMessageColorReset : public CMessageOf<10, CMessage::BROADCAST_OTHERS> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 8;

    CMessageColorReset(int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    bool UnmarshalBody(const uint8_t* body, uint32_t length);
    CMESSAGE_READS_BODY
    void Run() override;
};

// Subtype 11 (BROADCAST_OTHERS): the colour lists of the creature's live statistics (its colour
// ranges and colour effects), replayed over its base colours on the other machines (their own
// lists are not changed).
//
// Wire form: the creature's head, i32 a, a bytes of the colour-range list's byte form, i32 b,
// b bytes of the colour-effect list's byte form (CColorRanges, CColorEffects).
class CMessageColorUpdate : public CMessageOf<11, CMessage::BROADCAST_OTHERS> {
  public:
    static constexpr uint32_t COLOR_EFFECT_SIZE = CColorEffects::ENTRY_SIZE;

    // Copies the creature's two colour lists; a null creature carries none.
    CMessageColorUpdate(CGameSprite* creature, int32_t callerId, int32_t targetId);
    // Nothing (length 0) for a creature that is gone.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False, with nothing changed, unless the head and both lengths fit the body exactly and the
    // creature is known; the lists read are appended to the message's own. The sender is kept
    // for Run.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    // Replays the ranges, then the effects, on the creature's animation; from another machine
    // only when it is the host or controls the creature (else dropped with a log line).
    void Run() override;

    CColorRanges m_colorRanges;
    CColorEffects m_colorEffects;
};

// Subtype 66 (BROADCAST): the creature is put on (1) or taken off (0) its area's visibility map
// on every machine; a party member put on it counts in the area's party.
class CMessageVisibilityMapMove : public CMessageOf<66, CMessage::BROADCAST> {
  public:
    CMessageVisibilityMapMove(uint8_t onMap, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_onMap(onMap) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_onMap)
    void Run() override;

    uint8_t m_onMap;
};

// Subtype 54 (BROADCAST_OTHERS): the creature died on the machine that controls it; the others
// run the same death (a death effect of the kind applied to it at once). From another machine
// it acts only for the creature's controlling player or the host, so that a peer cannot kill
// what it does not own.
//
// Wire form: the creature's head (owner player, its id there), i32 death kind.
class CMessageSpriteDeath : public CMessageOf<54, CMessage::BROADCAST_OTHERS> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 12;

    CMessageSpriteDeath(int32_t kind, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_kind(kind) {}
    // The wire form above; nothing (length 0) when the creature is gone.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False, with nothing changed, unless the body is exactly WIRE_LENGTH bytes naming a
    // creature this machine knows.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    int32_t m_kind;
};

// Subtype 56 (BROADCAST_OTHERS): the creature turned to stone (flag 1) or back to flesh (any
// other flag) on the machine that controls it; the others run the same petrification or stone to
// flesh on it. From another machine it acts only for the creature's controlling player or the
// host, so that a peer cannot turn to stone what it does not own.
//
// Wire form: the creature's head (owner player, its id there), u8 flag.
class CMessageSpritePetrify : public CMessageOf<56, CMessage::BROADCAST_OTHERS> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 9;

    CMessageSpritePetrify(uint8_t petrify, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_petrify(petrify) {}
    // The wire form above; nothing (length 0) when the creature is gone.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False, with nothing changed, unless the body is exactly WIRE_LENGTH bytes naming a
    // creature this machine knows.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    uint8_t m_petrify;
};

// Subtype 50 (SEND): the creature shows another animation sequence.
class CMessageSetSequence : public CMessageOf<50, CMessage::SEND> {
  public:
    CMessageSetSequence(uint8_t sequence, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_sequence(sequence) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_sequence)
    void Run() override;

    uint8_t m_sequence;
};

// Subtype 71 (BROADCAST): the action id a creature's controlling machine announces as its current
// one (0: none of the announced kinds); every machine stores it as the creature's announced
// action id, which the dialogue and escape logic read.
class CMessageSetCurrentActionId : public CMessageOf<71, CMessage::BROADCAST> {
  public:
    CMessageSetCurrentActionId(int16_t actionId, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_actionId(actionId) {}
    // i16 action id (10 bytes); strict.
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_actionId)
    void Run() override;

    int16_t m_actionId;
};

// Subtype 4 (BROADCAST): the creature turns to one of the sixteen facings (0 south, clockwise
// in steps of a sixteenth); i16 facing (10 bytes), strict.
class CMessageChangeDirection : public CMessageOf<4, CMessage::BROADCAST> {
  public:
    CMessageChangeDirection(int16_t facing, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_facing(facing) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_facing)
    void Run() override;

    int16_t m_facing;
};

// Subtype 41 (BROADCAST): the creature turns to face a point at once.
class CMessageSetDirection : public CMessageOf<41, CMessage::BROADCAST> {
  public:
    CMessageSetDirection(const CPoint& point, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_point(point) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_point)
    void Run() override;

    CPoint m_point;
};

// Subtype 26 (BROADCAST): a projectile fired by an object, shown again on the machines that
// do not control the firer (it carries no effects: those travel with the firer's own
// projectile). The number is the projectile type plus 1. On the controlling machine, and
// outside a session, running it does nothing.
//
// Wire form (30 bytes): the firer's object header (i32 controlling player, i32 its id there), i16
// projectile number, the target's object reference (0 and -1 for none), i32 x, i32 y, i32 height.
class CMessageFireProjectile : public CMessageOf<26, CMessage::BROADCAST> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 30;

    CMessageFireProjectile(uint16_t projectileType, int32_t target, const CPoint& point, int32_t height, int32_t firer,
                           int32_t firerAgain)
        : CMessageOf(firer, firerAgain), m_projectileNumber(static_cast<uint16_t>(projectileType + 1)),
          m_target(target), m_point(point), m_height(height) {}
    // Nothing (length 0) when the firer is gone.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads the payload behind the typed header: false unless it is exactly WIRE_LENGTH bytes and
    // the firer is known here and the sender controls it or hosts the game; a target unknown here
    // becomes -1 (the projectile flies to the point).
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    uint16_t m_projectileNumber;
    int32_t m_target;
    CPoint m_point;
    int32_t m_height;
};

// Subtype 110 (BROADCAST_OTHERS): a creature controlled by the sending machine sees a
// point of its area for a while (clairvoyance). The receiving machine applies it only when the
// sending player (m_senderPlayerId, the transport's id of the machine it came from) controls the
// creature, the point lies in the area and the duration is within the area's cap; otherwise it
// is dropped with a log line. On the wire (behind the 3-byte typed header): i32 remote player id
// and i32 remote object id of the creature, i32 x, i32 y, i32 duration.
class CMessageAddClairvoyance : public CMessageOf<110, CMessage::BROADCAST_OTHERS> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 20;

    CMessageAddClairvoyance(int32_t senderPlayerId, const CPoint& point, int32_t duration, int32_t callerId,
                            int32_t targetId)
        : CMessageOf(callerId, targetId), m_point(point), m_duration(duration) {
        m_senderPlayerId = senderPlayerId;
    }
    // The creature by its remote ids (0 and -1 when it is gone), the point and the duration.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads the wire form behind the typed header; the creature is found through the control
    // table (-1 when this machine does not know it), the sender stays as constructed. False,
    // with nothing changed, when the message is shorter than that.
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CPoint m_point;
    int32_t m_duration;
};

// Subtype 49 (SEND): a creature's new path, as a path search found it, for the machine that
// controls the creature: the area it was found in, the start cell and the steps (cell numbers
// on the 320 x 320 grid, x + (319 - y) * 320, start first), the step to head for and the point
// the walk is headed for. Running it installs the path (CGameSprite::SetPath; no steps: no
// path) when the creature stands in that area; a creature another machine controls that
// already walks to within a cell of the same end keeps its walk, and one that stands away from
// the start cell is put on it first in a session (without one the path is refused).
//
// Wire form: the creature's head, the area's short name field (u8 n, n characters, at most 8),
// i32 start cell, i16 step count c, i16 step index, i32 x, i32 y of the point, c steps (i32
// each): 25 + n + 4c bytes. From another machine it runs only where the creature is controlled.
class CMessageSetPath : public CMessageOf<49, CMessage::SEND> {
  public:
    static constexpr uint32_t WIRE_FIXED_LENGTH = 25;

    // The area is the target's (NO_AREA when it stands in none); steps are copied (none for a
    // count below 1, and then the step index is 0).
    CMessageSetPath(int32_t startCell, const int32_t* steps, int16_t count, int16_t stepIndex,
                    const CPoint& destination, int32_t callerId, int32_t targetId);
    // Nothing (length 0) for a creature that is gone.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False, with nothing changed, unless the body is whole (steps as many as declared, a name of
    // at most 8 characters) and names a creature this machine knows and controls.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    CString m_area;
    int32_t m_startStep;
    std::vector<int32_t> m_steps;
    int16_t m_nStepIndex;
    CPoint m_target;
};

// Subtype 51 (BROADCAST): a creature is given a walk: a point (the creature's SetTarget), or a
// whole path request (CGameSprite::SetTarget with the request and the queue choice). Nothing
// here sends it; a machine that receives one runs it.
//
// Wire form: the creature's head, u8 queue choice, u8 request flag, then either i32 x, i32 y
// (18 bytes) or the request: u8 list, u8 A bystanders, u8 B goal objects, u8 C goal points, i32
// must-be-on-map, u8 allegiance, the area's short name field (n), 16 terrain costs, i32 smoothing,
// i32 delayed, u8 delay, i32 first-point-only, the mover's reference (8), i32 x, i32 y of the
// start cell, A and B object references (8 each), C points (i32 x, y), i32 min nodes, max nodes,
// min back nodes, max back nodes, i32 bumpable: 85 + n + 8 (A + B + C) bytes. References this
// machine does not know are left out of the lists; a request naming an area not loaded here, or
// an unknown creature, drops the message.
class CMessageSetTarget : public CMessageOf<51, CMessage::BROADCAST> {
  public:
    static constexpr uint32_t POINT_LENGTH = 18;
    static constexpr uint32_t REQUEST_FIXED_LENGTH = 85;

    // Takes the request (owned; null for a point).
    CMessageSetTarget(uint8_t queue, const CPoint& destination, CSearchRequest* request, int32_t callerId,
                      int32_t targetId)
        : CMessageOf(callerId, targetId), m_queue(queue), m_destination(destination), m_request(request) {}
    ~CMessageSetTarget() override;
    // Nothing (length 0) for a creature that is gone.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    uint8_t m_queue;
    CPoint m_destination;
    CSearchRequest* m_request; // owned until Run hands it to the creature
};

// SEND: the creature stops walking: its path and path request are dropped, a walking creature
// stands ready, and where it is controlled its state is owed to the other machines.
class CMessageDropPath : public CMessageOf<20, CMessage::SEND> {
  public:
    CMessageDropPath(int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId) {}
    // The creature's header alone (8 bytes); strict.
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT)
    void Run() override;
};

// BROADCAST: the kinds of creatures whose searches cannot find the creature, as its effect pass
// left them; machines that do not run its pass take the list into its live statistics.
class CMessageUpdateImmunities : public CMessageOf<128, CMessage::BROADCAST_OTHERS> {
  public:
    CMessageUpdateImmunities(const CImmunitiesAIType& immunities, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_immunities(immunities) {}
    // Wire form: the creature's header (strict), i16 n, n entries of 7 bytes (EA, GENERAL, RACE,
    // CLASS, SPECIFIC, GENDER, ALIGN); n must fit the bytes exactly.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CImmunitiesAIType m_immunities;
};

// BROADCAST: the creature's AI speed (CGameObject::AI_SPEED_HASTED, _NORMAL or _SLOWED; any
// other value is ignored).
class CMessageSetAISpeed : public CMessageOf<38, CMessage::BROADCAST> {
  public:
    CMessageSetAISpeed(uint8_t speed, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_speed(speed) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_speed)
    void Run() override;

    uint8_t m_speed;
};

// BROADCAST_OTHERS: the name of the area a global creature belongs to (empty once it has left
// every area).
class CMessageSetCurrentArea : public CMessageOf<115, CMessage::BROADCAST_OTHERS> {
  public:
    CMessageSetCurrentArea(const CResRef& area, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_area(area) {}
    CMESSAGE_RESOURCE_NAME_WIRE(m_area)
    void Run() override;

    CResRef m_area;
};

// Subtype 69 (BROADCAST_FORCED_OTHERS): the creature is escaping from its area; the other
// machines set its escaping flag, which keeps it out of conversations.
class CMessageEscapeArea : public CMessageOf<69, CMessage::BROADCAST_FORCED_OTHERS> {
  public:
    CMessageEscapeArea(int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOBODY, WireRead::LENIENT)
    void Run() override;
};

// Subtype 82 (BROADCAST_FORCED_OTHERS): the creature's escape from its area has ended.
class CMessageStopEscapeArea : public CMessageOf<82, CMessage::BROADCAST_FORCED_OTHERS> {
  public:
    CMessageStopEscapeArea(int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOBODY, WireRead::LENIENT)
    void Run() override;
};

// BROADCAST_OTHERS: a creature stops everything. Building the message stops it on this machine
// at once (Stop); its arrival stops it on the others. It never runs on the machine that built
// it, where orders given right after the stop must survive the next update.
class CMessageStopActions : public CMessageOf<60, CMessage::BROADCAST_OTHERS> {
  public:
    CMessageStopActions(int32_t callerId, int32_t targetId);
    // The creature's header alone (8 bytes); strict.
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT)
    void Run() override;
    // The stop: path and path request dropped, actions cleared, the null action current, the
    // creature standing ready, its destination marker gone.
    static void Stop(CGameSprite* creature);
};

// SEND: the creature m_targetId follows m_leaderId from now on: its following state is set.
class CMessageStartFollow : public CMessageOf<58, CMessage::SEND> {
  public:
    CMessageStartFollow(int32_t followerId, int32_t leaderId)
        : CMessageOf(followerId, followerId), m_leaderId(leaderId) {}
    // The follower's header alone (8 bytes); strict. The leader stays on the machine that
    // chose it: a received message follows nobody in particular (-1).
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT)
    void Run() override;

    int32_t m_leaderId;
};

// SEND: the creature follows nobody any more.
class CMessageStopFollow : public CMessageOf<61, CMessage::SEND> {
  public:
    CMessageStopFollow(int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId) {}
    // The creature's header alone (8 bytes); strict.
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT)
    void Run() override;
};

// Subtype 85 (BROADCAST): time stops for every object but the creature for m_ticks ticks of the
// world. From another machine it counts only when the host or the creature's controlling player
// sent it, so that no peer can stop the time of creatures it does not run.
//
// Wire form: the creature's head and the ticks (i32).
class CMessageSetTimeStop : public CMessageOf<85, CMessage::BROADCAST> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 12;

    CMessageSetTimeStop(int32_t ticks, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_ticks(ticks) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False, with nothing changed, unless the body is exactly WIRE_LENGTH bytes.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    // The game's time stop and the one creature it spares; nothing for a creature that is gone
    // or a sender that does not control it.
    void Run() override;

    int32_t m_ticks;
};

// Subtype 108 (BROADCAST): the creature is taken out of play (m_active 0) or put back into it
// (any other value) on every machine (CGameSprite::SetActiveImprisonment, which gets the value
// whole). From another machine only the host or the creature's controlling player may send it.
//
// Wire form: the creature's head and the value (i32).
class CMessageSetActiveImprisonment : public CMessageOf<108, CMessage::BROADCAST> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 12;

    CMessageSetActiveImprisonment(int32_t callerId, int32_t targetId, int32_t active)
        : CMessageOf(callerId, targetId), m_active(active) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False, with nothing changed, unless the body is exactly WIRE_LENGTH bytes.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    int32_t m_active;
};
