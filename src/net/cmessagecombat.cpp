/*
 * Builds, reads and applies three fight messages: equipment, a spell cast and weapon immunities.
 * On the sending side a constructor fills the message and MarshalMessage writes it, leaving null
 * data and length 0 when the target no longer resolves. On the receiving side UnmarshalMessage
 * parses into locals and sets the members only after its last check, so a refused message leaves
 * the object as it was. Run then looks the target up again by handle, because it may have gone in
 * the meantime. Equipment and immunities check the sender while unmarshalling, a spell only in
 * Run.
 */
#include "net/cmessagecombat.h"

#include <SDL_log.h>

#include <cstring>
#include <vector>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuUtil.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "net/dppeerlog.h"

namespace {

constexpr size_t RESREF_LENGTH = 8;

// Hands an item to the session's disposal list (deleted at once without a session).
void Dispose(CItem* item) {
    if (item == nullptr) return;
    if (CVanGame* game = Game()) {
        game->AddDisposableItem(item);
    } else {
        delete item;
    }
}

// Whether the received name of length bytes is a resource name.
bool ReadName(CByteReader& reader, size_t length, CResRef& name) {
    // Has to come before the copy: the buffer holds 8 characters and a terminator, so a longer
    // name would overrun it.
    if (length > RESREF_LENGTH) return false;
    char text[RESREF_LENGTH + 1] = {};
    const uint8_t* bytes = reader.Bytes(length);
    if (length > 0 && bytes == nullptr) return false;
    if (length > 0) memcpy(text, bytes, length);
    // A zero byte inside the name makes strlen come out short: four bytes 'A', 'B', 0, 'C' give 2
    // against a length of 4 and are refused. An empty name skips the character check and is
    // accepted.
    if (strlen(text) != length || (length > 0 && !dimmIsSafeResourceName(text))) return false;
    name = CResRef(text);
    return true;
}

// Whether the sending player controls the creature the handle names here.
bool SenderControls(int32_t handle, int32_t senderPlayerId) {
    CGameSprite* creature = CGameSprite::FindByHandle(handle);
    return creature != nullptr && creature->m_remotePlayerID == senderPlayerId;
}

// The same, or the sender hosts the game and speaks for every object.
bool SenderControlsOrHosts(int32_t handle, int32_t senderPlayerId) {
    if (SenderControls(handle, senderPlayerId)) return true;
    // Hosting does not replace the lookup: the handle must still name a creature here, even for
    // the host.
    if (g_pKorvanQuorin == nullptr || CGameSprite::FindByHandle(handle) == nullptr) return false;
    const CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    // Without a host slot the id becomes 0, and the host > 0 test below keeps a sender id of 0
    // from passing as the host.
    const int32_t host = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
    return host > 0 && senderPlayerId == host;
}

} // namespace

// -- Equipment ---------------------------------------------------------------------------------

CMessageSpriteEquipment::CMessageSpriteEquipment(CGameSprite* creature, int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId) {
    if (creature == nullptr) return;
    // These pointers are good only while the creature keeps the items, since MarshalMessage reads
    // through them later.
    for (int slot = 0; slot < SLOTS; ++slot)
        m_items[slot] = creature->m_equipment.m_items[slot];
    m_selectedWeapon = creature->m_equipment.m_selectedWeapon;
    m_selectedAbility = creature->m_equipment.m_selectedWeaponAbility;
}

CMessageSpriteEquipment::~CMessageSpriteEquipment() {
    // The flag is set only by a successful UnmarshalMessage. Run empties each slot as it takes the
    // item, so this frees items only when the message is dropped before Run.
    if (!m_ownsItems) return;
    for (CItem*& item : m_items) {
        delete item;
        item = nullptr;
    }
}

void CMessageSpriteEquipment::MarshalMessage(uint8_t** data, uint32_t* length) {
    *data = nullptr;
    *length = 0;
    if (CGameSprite::FindByHandle(m_targetId) == nullptr) return;
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    // The count must match the entries written below, as the reader refuses leftover bytes. Items
    // in slots 3 and 10 alone give a count of 2, then an entry for 3 and one for 10.
    int16_t count = 0;
    for (const CItem* item : m_items)
        if (item != nullptr) ++count;
    PutWire<int16_t>(out, count);
    out.push_back(m_selectedWeapon);
    PutWire<int16_t>(out, m_selectedAbility);
    for (int16_t slot = 0; slot < SLOTS; ++slot) {
        const CItem* item = m_items[slot];
        if (item == nullptr) continue;
        PutWire<int16_t>(out, slot);
        const CString name = item->GetResRef().GetResRefStr();
        out.push_back(static_cast<uint8_t>(name.GetLength()));
        for (int i = 0; i < name.GetLength(); ++i)
            out.push_back(static_cast<uint8_t>(name[i]));
        PutWire<uint16_t>(out, item->m_useCount1);
        PutWire<uint16_t>(out, item->m_useCount2);
        PutWire<uint16_t>(out, item->m_useCount3);
        PutWire<uint16_t>(out, item->GetWear());
        PutWire<uint32_t>(out, item->GetFlags());
    }
    HandOver(out, data, length);
}

bool CMessageSpriteEquipment::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    CByteReader reader(body, length);
    const int32_t target = UnmarshalObjectRef(reader);
    const int16_t count = static_cast<int16_t>(reader.U16());
    const uint8_t selected = reader.U8();
    const int16_t ability = static_cast<int16_t>(reader.U16());
    // The count is signed, so wire bytes FF FF read as -1 and are refused here. With at most SLOTS
    // entries, the loop below is bounded whatever the sender claims.
    if (reader.Failed() || count < 0 || count > SLOTS || selected >= SLOTS) return false;
    struct CEntry {
        int16_t slot;
        CResRef name;
        uint16_t uses[3];
        uint16_t wear;
        uint32_t flags;
    };
    // Entries stay plain values until every check has passed, so an early return has no CItem to
    // free.
    std::vector<CEntry> entries;
    bool taken[SLOTS] = {};
    for (int16_t n = 0; n < count; ++n) {
        CEntry entry{};
        entry.slot = static_cast<int16_t>(reader.U16());
        const uint8_t nameLength = reader.U8();
        // The range tests stand before taken[entry.slot] so that the index is valid. A repeated
        // slot is refused because the second item would overwrite the pointer to the first and
        // leak it.
        if (reader.Failed() || entry.slot < 0 || entry.slot >= SLOTS || taken[entry.slot]) return false;
        if (!ReadName(reader, nameLength, entry.name)) return false;
        for (uint16_t& uses : entry.uses)
            uses = reader.U16();
        entry.wear = reader.U16();
        entry.flags = reader.U32();
        if (reader.Failed()) return false;
        taken[entry.slot] = true;
        entries.push_back(entry);
    }
    if (reader.Remaining() != 0) return false;
    // Only the controlling player passes; unlike weapon immunities, equipment makes no exception
    // for the host.
    if (target == -1 || !SenderControls(target, senderPlayerId)) {
        netRefused("Equipment from player %d refused: the creature is not the sender's", senderPlayerId);
        return false;
    }
    m_targetId = target;
    m_callerId = target;
    m_selectedWeapon = selected;
    m_selectedAbility = ability;
    m_ownsItems = true;
    for (const CEntry& entry : entries) {
        m_items[entry.slot] = new CItem(entry.name, entry.uses[0], entry.uses[1], entry.uses[2], 0, entry.flags);
        m_items[entry.slot]->m_wear = entry.wear; // the sender's wear as it stores it
    }
    return true;
}

void CMessageSpriteEquipment::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    // A message made from a creature only borrows its items; running it would hand the same
    // pointers over a second time, so it does nothing.
    if (creature == nullptr || !m_ownsItems) return;
    CGameSpriteEquipment& own = creature->m_equipment;
    const Item_ability_st* selectedAbility = nullptr;
    const CItem* launcher = nullptr;
    // The launcher is looked up before the loop, while the old items are still in place, because
    // the loop compares it by pointer. A creature with no selected weapon is first put on its fist
    // slot.
    if (creature->SelectedWeapon(&selectedAbility) != nullptr) {
        int16_t launcherSlot = 0;
        if (selectedAbility != nullptr) launcher = creature->GetLauncher(selectedAbility, launcherSlot);
    } else {
        creature->SelectWeaponAbility(static_cast<uint8_t>(CGameSpriteEquipment::SLOT_FIST), 0, 0, 0);
    }
    for (int16_t slot = 0; slot < SLOTS; ++slot) {
        CItem* mine = m_items[slot];
        CItem* theirs = own.m_items[slot];
        // Emptying the slot moves ownership to mine, so the destructor cannot delete an item the
        // creature now holds.
        m_items[slot] = nullptr;
        if (mine == nullptr && theirs == nullptr) continue;
        // Name, all three use counts, wear and flags must agree. Then the creature keeps its own
        // item and is spared an unequip and equip; a difference in one use count is enough to
        // replace it.
        if (mine != nullptr && theirs != nullptr && mine->GetResRef() == theirs->GetResRef() &&
            mine->m_useCount1 == theirs->m_useCount1 && mine->m_useCount2 == theirs->m_useCount2 &&
            mine->m_useCount3 == theirs->m_useCount3 && mine->GetWear() == theirs->GetWear() &&
            mine->GetFlags() == theirs->GetFlags()) {
            Dispose(mine);
            continue;
        }
        if (theirs != nullptr) {
            // Slots below SLOT_FIST are unequipped whenever their item is replaced. A slot in the
            // weapon ranges is unequipped only if it is in use, as the selected weapon or as the
            // launcher found above.
            const bool weapon = (slot >= CGameSpriteEquipment::SLOT_AMMO && slot < CGameSpriteEquipment::SLOT_MISC) ||
                                slot >= CGameSpriteEquipment::SLOT_WEAPON;
            if (slot < CGameSpriteEquipment::SLOT_FIST ||
                (weapon && (slot == own.m_selectedWeapon || theirs == launcher)))
                creature->Unequip(slot, 0);
            // Has to precede the assignment below, which overwrites the slot's pointer to the old
            // item.
            Dispose(own.m_items[slot]);
        }
        own.m_items[slot] = mine;
        if (slot < CGameSpriteEquipment::SLOT_FIST) creature->Equip(slot, 0);
        // The selected slot now holds a different item, so it is selected again with the
        // creature's current ability. The message's own selection follows after the loop.
        if (mine != nullptr && slot == own.m_selectedWeapon)
            creature->SelectWeaponAbility(static_cast<uint8_t>(slot), own.m_selectedWeaponAbility, 0, 1);
    }
    // Runs after the loop so that the chosen slot already holds its new item. The same slot with
    // another ability also counts as a change.
    if (m_selectedWeapon != own.m_selectedWeapon ||
        static_cast<uint8_t>(m_selectedAbility) != own.m_selectedWeaponAbility)
        creature->SelectWeaponAbility(m_selectedWeapon, static_cast<uint8_t>(m_selectedAbility), 0, 1);
}

// -- Spells of critical entries ----------------------------------------------------------------

void CMessageFireSpell::MarshalMessage(uint8_t** data, uint32_t* length) {
    *data = nullptr;
    *length = 0;
    if (FindScriptable(m_targetId) == nullptr) return;
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    const CString name = m_spell.GetResRefStr();
    // The name length takes two bytes here, against one in an equipment entry; the two formats are
    // not interchangeable.
    PutWire<int16_t>(out, static_cast<int16_t>(name.GetLength()));
    for (int i = 0; i < name.GetLength(); ++i)
        out.push_back(static_cast<uint8_t>(name[i]));
    MarshalObjectRef(out, m_spellTargetId);
    HandOver(out, data, length);
}

bool CMessageFireSpell::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    CByteReader reader(body, length);
    const int32_t caster = UnmarshalObjectRef(reader);
    const int16_t nameLength = static_cast<int16_t>(reader.U16());
    if (reader.Failed() || nameLength < 0) return false;
    CResRef spell;
    if (!ReadName(reader, static_cast<size_t>(nameLength), spell)) return false;
    // The target's two numbers are read raw so that "no target" (0 and -1) can be told from an
    // object unknown here: the first is accepted as -1, the second refuses the message.
    const int32_t player = static_cast<int32_t>(reader.U32());
    const int32_t object = static_cast<int32_t>(reader.U32());
    if (reader.Failed() || reader.Remaining() != 0 || caster == -1) return false;
    int32_t spellTarget = -1;
    if (!(player == 0 && object == -1)) {
        int local = -1;
        CVanGame* game = Game();
        if (game == nullptr || !game->m_remoteObjectArray.Find(player, object, local)) return false;
        spellTarget = local;
    }
    m_targetId = caster;
    m_spell = spell;
    m_spellTargetId = spellTarget;
    // Storing the sender turns on the check in Run; a message built locally keeps
    // FROM_THIS_MACHINE and skips it.
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageFireSpell::Run() {
    // A message without a target unmarshals successfully but casts nothing.
    if (m_targetId == -1 || m_spellTargetId == -1) return;
    CGameAIBase* caster = FindScriptable(m_targetId);
    CGameAIBase* target = FindScriptable(m_spellTargetId);
    if (caster == nullptr || target == nullptr) return;
    // Tested against the critical entries as they stand when the spell is cast. The caster must be
    // a creature here, not just a scriptable object, and being the host gives no exemption.
    if (m_senderPlayerId != FROM_THIS_MACHINE) {
        CGameSprite* creature = CGameSprite::FindByHandle(m_targetId);
        bool listed = false;
        if (creature != nullptr)
            for (const CCriticalEntry& entry : creature->m_derivedStats.m_criticalEntryList.m_entries)
                if (entry.m_spell == m_spell) listed = true;
        if (creature == nullptr || creature->m_remotePlayerID != m_senderPlayerId || !listed) {
            netRefused(
                "Spell %s from player %d for %d refused: not the sender's creature or not one of its criticals",
                static_cast<const char*>(quTextForLog(m_spell.GetResRefStr(), m_spell.GetResRefStr().GetLength(), 32)),
                m_senderPlayerId, m_targetId);
            return;
        }
    }
    caster->FireSpell(m_spell, target, 0, 0xFFFFFFFF, nullptr, 1, 1);
}

// -- Weapon immunities -------------------------------------------------------------------------

CMessageWeaponImmumityUpdate::CMessageWeaponImmumityUpdate(CGameSprite* creature, int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId) {
    if (creature != nullptr) m_immunities = creature->m_derivedStats.m_weaponImmunities;
}

void CMessageWeaponImmumityUpdate::MarshalMessage(uint8_t** data, uint32_t* length) {
    *data = nullptr;
    *length = 0;
    if (CGameSprite::FindByHandle(m_targetId) == nullptr) return;
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    uint8_t* records = nullptr;
    // Marshal hands back an array this method must release, which it does once the bytes are
    // copied into out.
    const uint32_t size = m_immunities.Marshal(&records);
    PutWire<int32_t>(out, static_cast<int32_t>(size));
    out.insert(out.end(), records, records + size);
    delete[] records;
    HandOver(out, data, length);
}

bool CMessageWeaponImmumityUpdate::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    CByteReader reader(body, length);
    const int32_t target = UnmarshalObjectRef(reader);
    const int32_t size = static_cast<int32_t>(reader.U32());
    // The sign is tested before the casts to unsigned. With 16-byte records, 40 bytes leave a
    // remainder of 8 and are refused, 48 bytes are 3 entries, and the limit of 1024 entries is
    // 16384 bytes. The announced size must also equal what is left of the body.
    if (reader.Failed() || size < 0 || size % CWeaponIdentification::RECORD_SIZE != 0 ||
        static_cast<uint32_t>(size) / CWeaponIdentification::RECORD_SIZE > MAX_ENTRIES ||
        reader.Remaining() != static_cast<size_t>(size))
        return false;
    if (target == -1 || !SenderControlsOrHosts(target, senderPlayerId)) {
        netRefused("Weapon immunities from player %d refused: it controls neither the creature nor the game",
                   senderPlayerId);
        return false;
    }
    CImmunitiesWeapon list;
    list.Unmarshal(reader.Bytes(static_cast<size_t>(size)), static_cast<uint32_t>(size));
    m_immunities = list;
    m_targetId = target;
    m_callerId = target;
    return true;
}

void CMessageWeaponImmumityUpdate::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    // The whole list is replaced, not merged, so an empty message clears the creature's
    // immunities.
    if (creature != nullptr) creature->m_derivedStats.m_weaponImmunities = m_immunities;
}
