// The game-state messages of a fight that have to reach the other machines: a creature's
// equipment and selected weapon (subtype 55), a spell a critical entry casts (102), a
// creature's weapon immunities (114) and the wire form of a fired projectile
// (CMessageFireProjectile, cmessagecreature.h). Each wire form is the object header of its
// creature (i32 controlling player, i32 the creature's id on that machine) and its fields,
// little-endian, behind the 3-byte typed header (the readers take the payload after it); every
// reader goes through the bounded reader
// and refuses a message that is cut short, overlong or names what this machine does not know.
// Received messages are applied only when the sending player controls the creature they change.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "core/strcore.h"
#include "effect/cimmunitiesweapon.h"
#include "net/cmessage.h"

class CItem;

// BROADCAST_OTHERS: the creature's 39 slots, selected weapon slot and ability, as the machine
// that controls it holds them. Made from a creature, the message points at its items (owning
// none); unmarshalled, it owns the items it read until Run hands them on. Payload: object
// header; i16 n entries; u8 selected slot; i16 selected ability; n entries in ascending slot
// order, each i16 slot, u8 name length k (at most 8), k characters, u16 three use counts, u16
// wear, u32 flags.
class CMessageSpriteEquipment : public CMessageOf<55, CMessage::BROADCAST_OTHERS> {
  public:
    static constexpr int SLOTS = 39;

    // The creature's slots and selection (all empty for a null creature).
    CMessageSpriteEquipment(CGameSprite* creature, int32_t callerId, int32_t targetId);
    // Deletes the items it owns.
    ~CMessageSpriteEquipment() override;
    // Nothing (length 0) when the creature is gone.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads the payload from the sending player: false, nothing
    // kept, when it is cut short or overlong, names a slot beyond 38 (or one twice) or a name
    // longer than 8 characters or holding bytes no resource name has, names a creature this
    // machine does not know, or one the sender does not control.
    bool UnmarshalMessage(const uint8_t* message, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    // Gives the creature the items that differ from its own (the equal ones and the ones it
    // gives up go to the session's disposal list) and the selection.
    void Run() override;

    CItem* m_items[SLOTS] = {};
    uint8_t m_selectedWeapon = 10;
    int16_t m_selectedAbility = 0;
    bool m_ownsItems = false;
};

// SEND: the caster casts the spell at once at the target (a scriptable object). The caster is
// the message's target. Payload: object header of the caster, i16 name length n (at most 8), n
// characters, the target's object reference (i32 player, i32 id; 0 and -1 for none). A message
// from another machine runs only when the sending player controls the caster and the spell is
// one of the caster's critical entries: a peer cannot make a creature cast what it pleases.
class CMessageFireSpell : public CMessageOf<102, CMessage::SEND> {
  public:
    static constexpr int32_t FROM_THIS_MACHINE = -1;

    CMessageFireSpell(const CResRef& spell, int32_t spellTargetId, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_spell(spell), m_spellTargetId(spellTargetId) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False when cut short or overlong, when the name is no resource name, or when the caster or
    // a named target is unknown here.
    bool UnmarshalMessage(const uint8_t* message, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    CResRef m_spell;
    int32_t m_spellTargetId;
    int32_t m_senderPlayerId = FROM_THIS_MACHINE;
};

// BROADCAST_OTHERS: the creature's weapon immunities. Payload: object header, i32 byte length L
// of the list (a multiple of 16), L bytes of 16-byte records (CImmunitiesWeapon::Marshal).
class CMessageWeaponImmumityUpdate : public CMessageOf<114, CMessage::BROADCAST_OTHERS> {
  public:
    // More entries than any creature's effects can give: a longer list is refused.
    static constexpr uint32_t MAX_ENTRIES = 1024;

    // A copy of the creature's weapon immunities (empty for a null creature).
    CMessageWeaponImmumityUpdate(CGameSprite* creature, int32_t callerId, int32_t targetId);
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False when cut short, overlong, of a length that is no whole number of records or above
    // MAX_ENTRIES, or for a creature unknown here or neither the sender's nor sent by the host.
    bool UnmarshalMessage(const uint8_t* message, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    // The creature's live weapon immunities become the message's.
    void Run() override;

    CImmunitiesWeapon m_immunities;
};
