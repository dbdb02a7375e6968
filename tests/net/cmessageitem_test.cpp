// Item and gold messages: where an added item goes, what a full pack gives up, what removal and
// charges leave behind, the party's gold, and the item messages' wire forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "GameDataWriters.h"
#include "SpriteWorldTest.h"
#include "creature/citem.h"
#include "net/cmessagecombat.h"
#include "net/cmessageitem.h"
#include "net/cmessagetext.h"

namespace {

// Byte position, inside the item file header, of the 16-bit stack limit that ServeStack writes low
// byte first.
constexpr size_t MAX_STACK_OFFSET = 0x38;

// Tests run messages in one of two ways. Either a message is built and Run directly on m_creature,
// with the slots, feedback and queued messages checked afterwards, or Wire turns it into bytes
// that a second, blank message unmarshals. SetUp serves the item files before any test creates an
// item, and tests that send a creature over the wire must call Share first.
class ItemMessages : public CSpriteWorldTest {
  protected:
    static constexpr int16_t PACK = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
    // Both ends are inclusive, hence the + 1; loops run from PACK to PACK + PACK_SLOTS, exclusive.
    static constexpr int PACK_SLOTS = CGameSpriteEquipment::SLOT_INVENTORY_LAST - PACK + 1;
    static constexpr int32_t REMOTE_ID = 0x00040007;

    // The five items differ only in stack limit and flags. ARROW is the one that can stack; JUNK
    // has bit 0x4, GEM bit 0x1, CURSED both and ROCK neither, which gives the displacement test
    // each combination.
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        ServeStack("ARROW", 40, 0);
        ServeStack("ROCK", 1, 0);
        ServeStack("JUNK", 1, 0x4);
        ServeStack("CURSED", 1, 0x1 | 0x4);
        ServeStack("GEM", 1, 0x1);
        m_creature = Creature(CPoint(5, 5));
    }
    // Builds a bare item file of header size and registers it under the given name, so that items
    // created later by that name find this limit and these flags.
    static void ServeStack(const char* name, uint16_t maximum, uint32_t flags) {
        std::vector<unsigned char> bytes = WriteSignedFile("ITM ", "V1  ", ABILITY_FILE_HEADER_SIZE);
        PokeU32(bytes, ITEM_FLAGS_OFFSET, flags);
        bytes[MAX_STACK_OFFSET] = static_cast<unsigned char>(maximum);
        bytes[MAX_STACK_OFFSET + 1] = static_cast<unsigned char>(maximum >> 8);
        Serve(name, ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // Gives a raw heap item that the caller must hand to a slot or a message. The count is for
    // ability 0; the other two abilities, the wear and the flags start at zero.
    static CItem* Item(const char* name, uint16_t count = 1) { return new CItem(CResRef(name), count, 0, 0, 0, 0); }
    // Returns a reference to the slot pointer itself, so tests can plant an item directly, with no
    // stacking, displacement or queued messages involved.
    CItem*& Slot(int16_t slot) { return m_creature->m_equipment.m_items[slot]; }
    void Add(CItem* item) {
        CMessageAddItem message(item, m_creature->m_id, m_creature->m_id);
        message.Run();
    }
    // Rebuilds the whole packet as a receiver gets it. MarshalMessage yields just the body, in a
    // buffer the caller must delete[], while UnmarshalMessage expects the three header bytes in
    // front. That is why sizes and offsets in the tests are written as 3 + n. A message that
    // marshals to nothing gives an empty vector.
    static std::vector<uint8_t> Wire(CMessage& message) {
        uint8_t* data = nullptr;
        uint32_t length = 0;
        message.MarshalMessage(&data, &length);
        std::vector<uint8_t> wire;
        if (length == 0) return wire;
        wire = {CNetwork::SPEC_MSG_FLAG_ENABLED, CMessage::MSG_TYPE_CMESSAGE, message.GetMsgSubType()};
        wire.insert(wire.end(), data, data + length);
        delete[] data;
        return wire;
    }
    // The creature as both machines know it.
    void Share() {
        // The mapping is needed in both directions: the creature's own fields give the remote id
        // for sending, and the array leads from that id back to the local m_id on receipt.
        m_creature->m_remotePlayerID = HOST_PLAYER;
        m_creature->m_remoteObjectID = REMOTE_ID;
        m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, m_creature->m_id, 0);
    }

    CGameSprite* m_creature = nullptr;
};

// The limit is strict: 30 + 9 = 39 is below ARROW's 40 and merges, while 39 + 1 = 40 reaches it,
// so the single arrow opens a new stack in PACK + 1.
TEST_F(ItemMessages, AStackThatWouldBeExactlyFullTakesTheNextFreeSlot) {
    Slot(PACK) = Item("ARROW", 30);
    Add(Item("ARROW", 9));
    EXPECT_EQ(Slot(PACK)->GetUsageCount(0), 39);
    EXPECT_EQ(Slot(PACK + 1), nullptr);
    Add(Item("ARROW", 1));
    EXPECT_EQ(Slot(PACK)->GetUsageCount(0), 39) << "40 of 40 does not stack";
    ASSERT_NE(Slot(PACK + 1), nullptr);
    EXPECT_EQ(Slot(PACK + 1)->GetUsageCount(0), 1);
}

TEST_F(ItemMessages, AFullPackDisplacesAnItemToTheGroundByItsFlags) {
    struct Case {
        const char* added;
        int16_t cursedAt;
        int16_t junkAt;
        int16_t expected;
    };
    // A bit-0 item looks for a 0x4 item without bit 0 first; any other for the first 0x4 item;
    // without one, slot 18.
    const Case cases[] = {
        {"GEM", PACK + 2, PACK + 5, PACK + 5},
        {"ROCK", PACK + 2, PACK + 5, PACK + 2},
        {"ROCK", -1, -1, PACK},
    };
    JoinParty(m_creature);
    for (const Case& c : cases) {
        for (int16_t slot = PACK; slot < PACK + PACK_SLOTS; ++slot) {
            // The slot owns its item, so what the previous case left is freed before the pack is
            // refilled.
            delete Slot(slot);
            Slot(slot) = Item(slot == c.cursedAt ? "CURSED" : slot == c.junkAt ? "JUNK" : "ROCK");
        }
        // Messages and feedback left by the previous case would otherwise be counted in this one.
        DropMessages();
        m_game->m_feedback.RemoveAll();
        Add(Item(c.added));
        ASSERT_NE(Slot(c.expected), nullptr);
        EXPECT_EQ(Slot(c.expected)->GetResRef(), CResRef(c.added)) << c.added << " " << c.expected;
        // In the last case the added and the displaced item are both ROCK, so the name in the slot
        // cannot show a swap; this feedback line and the sound do.
        bool lineGiven = false;
        for (POSITION at = m_game->m_feedback.GetHeadPosition(); at != nullptr;)
            lineGiven |= m_game->m_feedback.GetNext(at).m_code == CVanGame::FEEDBACK_INVENTORYFULL_ITEMDROPPED;
        EXPECT_TRUE(lineGiven);
        // The inventory-full sound goes to every machine once; no equipment follows.
        const auto sounds = Queued<CMessagePlaySound>();
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0]->m_slot, CGameSprite::SOUND_INVENTORY_FULL);
        EXPECT_TRUE(Queued<CMessageSpriteEquipment>().empty());
    }
}

TEST_F(ItemMessages, AFamiliarsItemAlsoGoesToTheProtagonist) {
    CGameSprite* protagonist = Creature(CPoint(9, 9));
    m_game->m_characterFixedOrder[0] = protagonist->m_id;
    m_game->m_lstFamiliars.AddTail(m_creature->m_id);
    // Clears whatever the set-up queued, so that the single copy found below comes from the Add.
    DropMessages();
    Add(Item("ROCK"));
    ASSERT_NE(Slot(PACK), nullptr);
    // The copy is still queued and has not run, so its item is inspected inside the message. The
    // familiar keeps its own ROCK in PACK as well, and appears as the caller of the copy.
    const auto copies = Queued<CMessageAddItem>();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->m_targetId, protagonist->m_id);
    EXPECT_EQ(copies[0]->m_callerId, m_creature->m_id);
    EXPECT_EQ(copies[0]->m_item->GetResRef(), CResRef("ROCK"));
}

// Removal does more than empty the slot: the selection moves off it, the quick weapon button
// returns to the state of a freshly built CButtonData, and the item object passes to the
// disposable list instead of being deleted.
TEST_F(ItemMessages, RemovingTheSelectedWeaponSelectsAnotherAndKeepsTheItem) {
    const int16_t weapon = CGameSpriteEquipment::SLOT_WEAPON;
    Slot(weapon) = Item("ROCK");
    m_creature->m_equipment.m_selectedWeapon = static_cast<uint8_t>(weapon);
    m_creature->m_quickWeaponButtons[0].m_abilityId.m_slot = 5;
    CMessageRemoveItem message(weapon, m_creature->m_id, m_creature->m_id);
    message.Run();
    EXPECT_EQ(Slot(weapon), nullptr);
    EXPECT_NE(m_creature->m_equipment.m_selectedWeapon, weapon);
    EXPECT_EQ(m_game->GetDisposableItems().size(), 1u) << "kept until the session ends";
    EXPECT_EQ(m_creature->m_quickWeaponButtons[0].m_abilityId.m_slot, CButtonData().m_abilityId.m_slot);
}

TEST_F(ItemMessages, ChargesComeOffTheNamedAbilityAndNeverBelowZero) {
    Slot(PACK) = new CItem(CResRef("ROCK"), 5, 3, 1, 0, 0);
    // Arguments are slot, charges, then ability: two uses come off ability 1, taking it from 3 to
    // 1 and leaving ability 0 at 5.
    CMessageUseItemCharges second(PACK, 2, 1, m_creature->m_id, m_creature->m_id);
    second.Run();
    ASSERT_NE(Slot(PACK), nullptr);
    EXPECT_EQ(Slot(PACK)->GetUsageCount(0), 5);
    EXPECT_EQ(Slot(PACK)->GetUsageCount(1), 1);
    // Nine charges against the one remaining stop at zero, and the slot is emptied even though
    // ability 0 still had 5 uses.
    CMessageUseItemCharges more(PACK, 9, 1, m_creature->m_id, m_creature->m_id);
    more.Run();
    EXPECT_EQ(Slot(PACK), nullptr) << "used up";
    // A slot or ability outside the equipment changes nothing.
    Slot(PACK) = new CItem(CResRef("ROCK"), 5, 3, 1, 0, 0);
    // Slot 39 is one past the last valid slot, 38, and ability 3 one past the last of the three,
    // 2; -1 tests the lower end of each.
    for (auto [slot, ability] : {std::pair<int16_t, int16_t>{39, 0}, {-1, 0}, {PACK, 3}, {PACK, -1}}) {
        CMessageUseItemCharges bad(slot, 1, ability, m_creature->m_id, m_creature->m_id);
        bad.Run();
    }
    EXPECT_EQ(Slot(PACK)->GetUsageCount(0), 5);
}

TEST_F(ItemMessages, ReceivedSlotsAndAbilitiesOutsideTheirRangesAreDropped) {
    Share();
    struct Case {
        int16_t slot;
        int16_t ability;
        int read;
    };
    // The ability matters to the charges message alone. {PACK, 3} is therefore refused there,
    // while the removal for the same slot is still read.
    const Case cases[] = {{PACK, 2, 1}, {38, 0, 1}, {39, 0, 0}, {-1, 0, 0}, {PACK, 3, 0}, {PACK, -1, 0}};
    for (const Case& c : cases) {
        CMessageUseItemCharges sent(c.slot, 1, c.ability, m_creature->m_id, m_creature->m_id);
        const std::vector<uint8_t> wire = Wire(sent);
        // The sender does not check ranges: even a bad slot or ability marshals at full length,
        // and it is the receiver that refuses it by returning 0.
        ASSERT_EQ(wire.size(), 3u + 14u);
        CMessageUseItemCharges received(0, 0, -1, -1);
        EXPECT_EQ(received.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())), c.read)
            << c.slot << " " << c.ability;
        CMessageRemoveItem removal(c.slot, m_creature->m_id, m_creature->m_id);
        const std::vector<uint8_t> removalWire = Wire(removal);
        ASSERT_EQ(removalWire.size(), 3u + 10u);
        CMessageRemoveItem removalReceived(0, -1, -1);
        EXPECT_EQ(removalReceived.UnmarshalMessage(removalWire.data(), static_cast<uint32_t>(removalWire.size())),
                  c.slot >= 0 && c.slot < 39 ? 1 : 0);
    }
}

TEST_F(ItemMessages, TheItemRecordCarriesUsesThenWear) {
    Share();
    auto* item = new CItem(CResRef("ARROW"), 12, 3, 4, 0, CItem::FLAG_IDENTIFIED);
    CMessageAddItem sent(item, m_creature->m_id, m_creature->m_id);
    const std::vector<uint8_t> wire = Wire(sent);
    // The body is 21 fixed bytes plus the letters of the name, five for ARROW.
    ASSERT_EQ(wire.size(), 3u + 21u + 5u);
    // The item record starts 8 bytes into the body with the name length. One length byte and five
    // letters later, at 8 + 6, comes the use count of ability 0.
    EXPECT_EQ(wire[3 + 8], 5);
    EXPECT_EQ(wire[3 + 8 + 6], 12);
    CMessageAddItem received(nullptr, -1, -1);
    ASSERT_EQ(received.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())), 1);
    ASSERT_NE(received.m_item, nullptr);
    EXPECT_EQ(received.m_item->GetResRef(), CResRef("ARROW"));
    EXPECT_EQ(received.m_item->GetUsageCount(0), 12);
    EXPECT_EQ(received.m_item->GetUsageCount(2), 4);
    EXPECT_EQ(received.m_item->GetFlags(), CItem::FLAG_IDENTIFIED);
    EXPECT_EQ(received.m_targetId, m_creature->m_id);
    // A name longer than 8 characters, or a record cut short, is dropped.
    std::vector<uint8_t> longName = wire;
    longName[3 + 8] = 9;
    EXPECT_EQ(received.UnmarshalMessage(longName.data(), static_cast<uint32_t>(longName.size())), 0);
    std::vector<uint8_t> cut(wire.begin(), wire.end() - 1);
    EXPECT_EQ(received.UnmarshalMessage(cut.data(), static_cast<uint32_t>(cut.size())), 0);

    CMessageReplaceItem replace(new CItem(CResRef("ROCK"), 1, 0, 0, 0, 0), CResRef("ARROW"), m_creature->m_id,
                                m_creature->m_id);
    const std::vector<uint8_t> replaceWire = Wire(replace);
    // Four is for the letters of ROCK, the new item. The old name ARROW adds nothing to the total,
    // so it travels within the fixed 29 bytes, whatever its length.
    ASSERT_EQ(replaceWire.size(), 3u + 29u + 4u);
    CMessageReplaceItem replaceReceived(nullptr, CResRef(), -1, -1);
    ASSERT_EQ(replaceReceived.UnmarshalMessage(replaceWire.data(), static_cast<uint32_t>(replaceWire.size())), 1);
    EXPECT_EQ(replaceReceived.m_oldName, CResRef("ARROW"));
    EXPECT_EQ(replaceReceived.m_item->GetResRef(), CResRef("ROCK"));
}

TEST_F(ItemMessages, PartyGoldAddsNeverBelowZeroOrSets) {
    struct Case {
        uint32_t before;
        int32_t amount;
        uint8_t relative;
        uint32_t after;
    };
    // With relative set, 300 - 500 stops at 0 instead of wrapping the unsigned total, and 300 -
    // 100 gives 200. With relative 0 the amount replaces the total, so 50 gives 50 and 0 empties
    // the purse.
    const Case cases[] = {{300, -500, 1, 0}, {300, -100, 1, 200}, {300, 50, 0, 50}, {300, 0, 0, 0}};
    for (const Case& c : cases) {
        m_game->m_nPartyGold = c.before;
        CMessagePartyGold sent(c.amount, c.relative, 0, -1, -1);
        const std::vector<uint8_t> wire = Wire(sent);
        ASSERT_EQ(wire.size(), 3u + CMessagePartyGold::WIRE_LENGTH);
        // Starts from values that none of the cases send, so that leftovers are not mistaken for
        // fields read from the wire.
        CMessagePartyGold received(1, 9, 9, 5, 5);
        ASSERT_EQ(received.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())), 1);
        received.Run();
        EXPECT_EQ(m_game->m_nPartyGold, c.after) << c.amount;
    }
    // In the arena the change stays on the machine that made it.
    m_game->m_bArenaCampaign = 1;
    // The two messages checked here are built alike, so the change of route comes from the game's
    // arena flag alone.
    EXPECT_EQ(CMessagePartyGold(5, 1, 0, -1, -1).GetCommType(), CMessage::PASS_THROUGH);
    m_game->m_bArenaCampaign = 0;
    EXPECT_EQ(CMessagePartyGold(5, 1, 0, -1, -1).GetCommType(), CMessage::BROADCAST_FORCED);
}

} // namespace
