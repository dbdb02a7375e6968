// A container's items announced by the machine that controls it and received by another one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ByteWriter.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecontainer.h"

namespace {

class ContainerItems : public CWorldTest {
  protected:
    static constexpr int32_t REMOTE_ID = 0x00050003;

    void SetUp() override {
        CWorldTest::SetUp();
        ServeItem("SWORD");
        ServeItem("POTION");
        ServeItem("RING");
    }

    // The body the sending machine writes for a container holding a sword in slot 0, nothing in
    // slot 1 and two charges of a potion in slot 2.
    std::vector<uint8_t> SentBody() {
        auto* chest = Make<CGameContainer>(CPoint(40, 40), CGameObject::LIST_BACK);
        chest->m_remotePlayerID = HOST_PLAYER;
        chest->m_remoteObjectID = REMOTE_ID;
        chest->SetItem(0, new CItem(CResRef("SWORD"), 0, 0, 0, 7, CItem::FLAG_IDENTIFIED));
        chest->SetItem(1, nullptr);
        chest->SetItem(2, new CItem(CResRef("POTION"), 2, 0, 0, 0, 0));
        CMessageContainerItems message(chest, chest->m_id, chest->m_id);
        uint8_t* data = nullptr;
        uint32_t length = 0;
        message.MarshalMessage(&data, &length);
        std::vector<uint8_t> body(data, data + length);
        delete[] data;
        return body;
    }

    // The copy of the chest on the receiving machine, holding a ring it no longer holds there.
    CGameContainer* ReceivingChest() {
        auto* copy = Make<CGameContainer>(CPoint(80, 80), CGameObject::LIST_BACK);
        copy->SetItem(0, new CItem(CResRef("RING"), 0, 0, 0, 0, 0));
        m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, copy->m_id, 0);
        return copy;
    }
};

} // namespace

// The receiver's copy takes the sent slots exactly: the same items in the same slots, the empty
// slot kept, charges, wear and flags as sent, and the item it held before gone.
TEST_F(ContainerItems, ReceivedItemsReplaceTheCopysSlots) {
    const std::vector<uint8_t> body = SentBody();
    CGameContainer* copy = ReceivingChest();
    CMessageContainerItems received(nullptr, -1, -1);
    ASSERT_TRUE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), 0));
    received.Run();

    ASSERT_EQ(copy->GetItemCount(), 3);
    ASSERT_NE(copy->GetItem(0), nullptr);
    EXPECT_EQ(CString(copy->GetItem(0)->GetResRef().GetResRefStr()), CString("SWORD"));
    EXPECT_EQ(copy->GetItem(0)->GetWear(), 7 * 24 + 255) << "the sender's expiry hour of seven days";
    EXPECT_EQ(copy->GetItem(0)->GetFlags() & CItem::FLAG_IDENTIFIED, CItem::FLAG_IDENTIFIED);
    EXPECT_EQ(copy->GetItem(1), nullptr);
    ASSERT_NE(copy->GetItem(2), nullptr);
    EXPECT_EQ(CString(copy->GetItem(2)->GetResRef().GetResRefStr()), CString("POTION"));
    EXPECT_EQ(copy->GetItem(2)->GetUsageCount(0), 2);
    EXPECT_EQ(copy->CountItem(CResRef("RING")), 0);
}

// A message whose remote pair names nothing here, or names an object that is no container,
// changes nothing; a message made from a container does nothing when it runs.
TEST_F(ContainerItems, OnlyAContainerTheMessageNamesChanges) {
    const std::vector<uint8_t> body = SentBody();
    auto* copy = Make<CGameContainer>(CPoint(80, 80), CGameObject::LIST_BACK);
    copy->SetItem(0, new CItem(CResRef("RING"), 0, 0, 0, 0, 0));
    CMessageContainerItems unknown(nullptr, -1, -1);
    ASSERT_TRUE(unknown.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), 0));
    unknown.Run();
    EXPECT_EQ(copy->CountItem(CResRef("RING")), 1);

    auto* notContainer = Make<CScriptedObject>(CPoint(90, 90));
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, notContainer->m_id, 0);
    CMessageContainerItems wrongType(nullptr, -1, -1);
    ASSERT_TRUE(wrongType.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), 0));
    wrongType.Run();
    EXPECT_EQ(copy->CountItem(CResRef("RING")), 1);

    CMessageContainerItems sent(copy, copy->m_id, copy->m_id);
    sent.Run();
    EXPECT_EQ(copy->CountItem(CResRef("RING")), 1);
}

// Damaged bodies are refused whole and leave the message without anything received.
TEST_F(ContainerItems, DamagedBodiesAreRefused) {
    struct CEntry {
        uint16_t slot;
        std::string name;
    };
    // A body in the sent form: the header, the slot count, the occupied count, the entries.
    const auto body = [](uint16_t slots, uint16_t occupied, const std::vector<CEntry>& entries) {
        CByteWriter out;
        out.I32(HOST_PLAYER).I32(REMOTE_ID).U16(slots).U16(occupied);
        for (const CEntry& entry : entries) {
            out.U16(entry.slot).U8(static_cast<uint8_t>(entry.name.size())).Bytes(entry.name);
            out.U16(1).U16(2).U16(3).U16(4).U32(5);
        }
        return out.Data();
    };
    const std::vector<uint8_t> good = body(3, 2, {{0, "SWORD"}, {2, "POTION"}});
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    const struct {
        const char* what;
        std::vector<uint8_t> body;
    } cases[] = {
        {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 6)},
        {"cut inside an entry's name", std::vector<uint8_t>(good.begin(), good.begin() + 18)},
        {"cut at the last byte", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"bytes after the last entry", longer},
        {"fewer entries than occupied", body(3, 3, {{0, "SWORD"}, {2, "POTION"}})},
        {"negative occupied count", body(3, 0xFFFF, {})},
        {"more occupied than slots", body(1, 2, {{0, "SWORD"}, {1, "POTION"}})},
        {"a slot outside the count", body(3, 2, {{0, "SWORD"}, {3, "POTION"}})},
        {"a negative slot", body(3, 1, {{0xFFFF, "SWORD"}})},
        {"a slot given twice", body(3, 2, {{2, "SWORD"}, {2, "POTION"}})},
        {"a name longer than 8", body(3, 1, {{0, "LONGSWORD"}})},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        CMessageContainerItems message(nullptr, -1, -1);
        EXPECT_FALSE(message.UnmarshalMessage(entry.body.data(), static_cast<uint32_t>(entry.body.size()), 0));
        EXPECT_FALSE(message.m_bReceived);
        EXPECT_TRUE(message.m_received.empty());
    }
    CMessageContainerItems message(nullptr, -1, -1);
    ASSERT_TRUE(message.UnmarshalMessage(good.data(), static_cast<uint32_t>(good.size()), 0));
    ASSERT_EQ(message.m_received.size(), 2u);
    EXPECT_EQ(message.m_receivedSlots, 3);
    EXPECT_EQ(message.m_received[1].m_slot, 2);
    EXPECT_EQ(CString(message.m_received[1].m_name.GetResRefStr()), CString("POTION"));
    EXPECT_EQ(message.m_received[1].m_flags, 5u);
}

// In a session, a container's items and status are taken only from the player who controls it or
// from the host, and a status from another machine changes only the locked and disabled bits.
TEST_F(ContainerItems, AnotherMachineChangesAContainerOnlyWhenItControlsItOrHosts) {
    const std::vector<uint8_t> body = SentBody();
    CGameContainer* copy = ReceivingChest();
    OpenSession(false);
    copy->m_remotePlayerID = CLIENT_PLAYER + 1; // controlled by a third machine
    constexpr int32_t STRANGER = CLIENT_PLAYER + 2;

    CMessageContainerItems fromStranger(nullptr, -1, -1);
    ASSERT_TRUE(fromStranger.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), STRANGER));
    fromStranger.Run();
    EXPECT_EQ(copy->CountItem(CResRef("RING")), 1);
    CMessageContainerItems fromHost(nullptr, -1, -1);
    ASSERT_TRUE(fromHost.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), HOST_PLAYER));
    fromHost.Run();
    EXPECT_EQ(copy->CountItem(CResRef("SWORD")), 1);

    copy->m_dwFlags = CGameContainer::FLAG_LOCKED | CGameContainer::FLAG_RESET_TRAP;
    CMessageContainerStatus strangerStatus(0, 0, 1, copy->m_id, copy->m_id);
    strangerStatus.m_senderPlayerId = STRANGER;
    strangerStatus.Run();
    EXPECT_EQ(copy->m_dwFlags, CGameContainer::FLAG_LOCKED | CGameContainer::FLAG_RESET_TRAP);
    EXPECT_EQ(copy->m_trap.m_detected, 0);

    CMessageContainerStatus controllerStatus(CGameContainer::FLAG_DISABLED | 0x400, 1, 1, copy->m_id, copy->m_id);
    controllerStatus.m_senderPlayerId = copy->m_remotePlayerID;
    controllerStatus.Run();
    EXPECT_EQ(copy->m_dwFlags, CGameContainer::FLAG_DISABLED | CGameContainer::FLAG_RESET_TRAP)
        << "the lock opened and the container was disabled; other bits are not the sender's to change";
    EXPECT_EQ(copy->m_trap.m_detected, 1);

    CMessageUnlock unlock(CGameContainer::FLAG_LOCKED, copy->m_id, copy->m_id);
    unlock.m_senderPlayerId = STRANGER;
    unlock.Run();
    EXPECT_EQ(copy->m_dwFlags & CGameContainer::FLAG_LOCKED, 0u);
    unlock.m_senderPlayerId = HOST_PLAYER;
    unlock.Run();
    EXPECT_EQ(copy->m_dwFlags, CGameContainer::FLAG_LOCKED | CGameContainer::FLAG_RESET_TRAP);
}

// An item given to a container travels whole (slot, compress byte, the item's name, charges,
// wear and flags) to the machine that controls it; a damaged body is refused.
TEST_F(ContainerItems, AnAddedItemTravelsWholeAndADamagedOneIsRefused) {
    CGameContainer* copy = ReceivingChest();
    copy->m_remotePlayerID = HOST_PLAYER;
    copy->m_remoteObjectID = REMOTE_ID;
    const CItem potion(CResRef("POTION"), 3, 1, 0, 9, CItem::FLAG_IDENTIFIED);
    CMessageContainerAddItem sent(&potion, 0, 1, copy->m_id, copy->m_id);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    sent.MarshalMessage(&data, &length);
    const std::vector<uint8_t> body(data, data + length);
    delete[] data;

    CMessageContainerAddItem received(nullptr, 5, 0, -1, -1);
    ASSERT_TRUE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), HOST_PLAYER));
    EXPECT_EQ(received.m_targetId, copy->m_id);
    EXPECT_EQ(received.m_slot, 0);
    EXPECT_EQ(received.m_compress, 1);
    ASSERT_NE(received.m_item, nullptr);
    EXPECT_EQ(received.m_item->GetResRef(), CResRef("POTION"));
    EXPECT_EQ(received.m_item->GetUsageCount(0), 3);
    EXPECT_EQ(received.m_item->GetUsageCount(1), 1);
    EXPECT_EQ(received.m_item->GetWear(), 9 * 24 + 255) << "the sender's expiry hour of nine days";
    EXPECT_EQ(received.m_item->GetFlags(), CItem::FLAG_IDENTIFIED);

    for (size_t cut = 0; cut < body.size(); ++cut) {
        CMessageContainerAddItem message(nullptr, 5, 0, -1, -1);
        EXPECT_FALSE(message.UnmarshalMessage(body.data(), static_cast<uint32_t>(cut), HOST_PLAYER)) << cut;
        EXPECT_EQ(message.m_slot, 5) << "nothing taken from a refused body";
    }
    std::vector<uint8_t> longer = body;
    longer.push_back(0);
    std::vector<uint8_t> longName = body;
    longName[11] = 9; // the name length after the header, the slot and the compress byte
    std::vector<uint8_t> negativeSlot = body;
    negativeSlot[8] = 0xFF;
    negativeSlot[9] = 0xFF;
    std::vector<uint8_t> unknownContainer = body;
    unknownContainer[4] ^= 0x40; // a remote object id nobody registered
    for (const std::vector<uint8_t>* bad : {&longer, &longName, &negativeSlot, &unknownContainer}) {
        CMessageContainerAddItem message(nullptr, 5, 0, -1, -1);
        EXPECT_FALSE(message.UnmarshalMessage(bad->data(), static_cast<uint32_t>(bad->size()), HOST_PLAYER));
        EXPECT_EQ(message.m_slot, 5);
    }
    // No item: the header, slot, compress and an item record with an empty name (24 bytes).
    CMessageContainerAddItem empty(nullptr, 2, 0, copy->m_id, copy->m_id);
    data = nullptr;
    empty.MarshalMessage(&data, &length);
    CMessageContainerAddItem emptyIn(nullptr, 5, 0, -1, -1);
    EXPECT_TRUE(emptyIn.UnmarshalMessage(data, length, HOST_PLAYER));
    EXPECT_EQ(length, 24u);
    EXPECT_EQ(emptyIn.m_item, nullptr);
    EXPECT_EQ(emptyIn.m_slot, 2);
    delete[] data;
    // A container gone on the sending machine sends nothing.
    CMessageContainerAddItem gone(&potion, 0, 0, 0x7FFF0000, 0x7FFF0000);
    gone.MarshalMessage(&data, &length);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(data, nullptr);
}

// A player who neither hosts nor controls the container may give it an item but not choose the
// slot: the item is appended and what lay in the slot stays.
TEST_F(ContainerItems, AnItemFromAnotherPlayerIsAppendedNotPutOverAnother) {
    CGameContainer* chest = ReceivingChest(); // a ring in slot 0
    OpenSession(true);
    chest->m_remotePlayerID = HOST_PLAYER;
    const CItem sword(CResRef("SWORD"), 0, 0, 0, 0, 0);
    CMessageContainerAddItem fromClient(&sword, 0, 0, chest->m_id, chest->m_id);
    fromClient.m_senderPlayerId = CLIENT_PLAYER;
    fromClient.Run();
    EXPECT_EQ(chest->CountItem(CResRef("RING")), 1);
    EXPECT_EQ(chest->CountItem(CResRef("SWORD")), 1);
    ASSERT_EQ(chest->GetItemCount(), 2);
    EXPECT_EQ(chest->PeekItem(0)->GetResRef(), CResRef("RING"));

    const CItem potion(CResRef("POTION"), 1, 0, 0, 0, 0);
    CMessageContainerAddItem fromHost(&potion, 0, 0, chest->m_id, chest->m_id);
    fromHost.m_senderPlayerId = HOST_PLAYER;
    fromHost.Run();
    EXPECT_EQ(chest->PeekItem(0)->GetResRef(), CResRef("POTION")) << "the host chooses the slot";
    DropMessages();
}

// The host, controlling a container, puts an item into slot 3: without the compress byte the
// others are sent the whole contents, gap and all; with it the container is compacted and the
// others learn only the compacted contents.
TEST_F(ContainerItems, AnAddedItemSendsTheWholeContentsUnlessTheContainerIsCompressed) {
    OpenSession(true);
    for (const uint8_t compress : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(compress);
        auto* chest = Make<CGameContainer>(CPoint(40, 40), CGameObject::LIST_BACK);
        chest->m_remotePlayerID = HOST_PLAYER;
        chest->m_remoteObjectID = REMOTE_ID + compress;
        chest->SetItem(0, new CItem(CResRef("RING"), 0, 0, 0, 0, 0));
        chest->SetItem(1, nullptr);
        chest->SetItem(2, new CItem(CResRef("SWORD"), 0, 0, 0, 0, 0));
        ClearSentMessages();
        const CItem potion(CResRef("POTION"), 1, 0, 0, 0, 0);
        CMessageContainerAddItem add(&potion, 3, compress, chest->m_id, chest->m_id);
        add.Run();
        std::vector<uint8_t> last;
        for (const CSentMessage& out : SentMessages())
            if (out.m_data.size() >= 15 && out.m_data[1] == 'C' && out.m_data[2] == 13) last = out.m_data;
        ASSERT_FALSE(last.empty()) << "the others learn the contents";
        const uint16_t slots = static_cast<uint16_t>(last[11] | last[12] << 8);
        const uint16_t occupied = static_cast<uint16_t>(last[13] | last[14] << 8);
        EXPECT_EQ(occupied, 3);
        if (compress == 0) {
            ASSERT_EQ(chest->GetItemCount(), 4);
            EXPECT_EQ(chest->PeekItem(1), nullptr);
            EXPECT_EQ(slots, 4) << "the gap in slot 1 travels";
        } else {
            ASSERT_EQ(chest->GetItemCount(), 3);
            EXPECT_EQ(chest->PeekItem(1)->GetResRef(), CResRef("SWORD"));
            EXPECT_EQ(chest->PeekItem(2)->GetResRef(), CResRef("POTION"));
            EXPECT_EQ(slots, 3) << "only the compacted contents travel";
        }
        DropMessages();
    }
}

// A placed item names its inventory button to the interface: the ground buttons for slots 0 to
// 7, nothing past them; an empty item record empties the slot and tells the interface nothing.
TEST_F(ContainerItems, APlacedItemNamesItsGroundButtonToTheInterface) {
    const bool ownLua = g_lua == nullptr;
    if (ownLua) g_lua = luaL_newstate();
    ASSERT_EQ(luaL_dostring(g_lua, "calls = {} function checkDoubleClickScheduled(b) calls[#calls + 1] = b end"), 0);
    const struct {
        int16_t slot;
        const char* button;
    } cases[] = {{0, "ground0"}, {5, "ground5"}, {7, "ground7"}, {8, ""}, {20, ""}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.slot);
        ASSERT_EQ(luaL_dostring(g_lua, "calls = {}"), 0);
        auto* chest = Make<CGameContainer>(CPoint(40, 40), CGameObject::LIST_BACK);
        const CItem potion(CResRef("POTION"), 1, 0, 0, 0, 0);
        CMessageContainerAddItem(&potion, entry.slot, 1, chest->m_id, chest->m_id).Run();
        ASSERT_EQ(luaL_dostring(g_lua, "return #calls == 1 and calls[1] or 'calls: ' .. #calls"), 0);
        EXPECT_STREQ(lua_tostring(g_lua, -1), entry.button);
        lua_pop(g_lua, 1);
    }
    ASSERT_EQ(luaL_dostring(g_lua, "calls = {}"), 0);
    auto* chest = Make<CGameContainer>(CPoint(40, 40), CGameObject::LIST_BACK);
    chest->SetItem(0, new CItem(CResRef("RING"), 0, 0, 0, 0, 0));
    CItem* ring = chest->PeekItem(0);
    CMessageContainerAddItem(nullptr, 0, 0, chest->m_id, chest->m_id).Run();
    EXPECT_EQ(chest->PeekItem(0), nullptr);
    ASSERT_EQ(luaL_dostring(g_lua, "return #calls"), 0);
    EXPECT_EQ(lua_tointeger(g_lua, -1), 0);
    lua_pop(g_lua, 1);
    const auto& disposed = m_game->GetDisposableItems();
    EXPECT_TRUE(std::any_of(disposed.begin(), disposed.end(), [ring](const auto& item) { return item.get() == ring; }));
    DropMessages();
    if (ownLua) {
        lua_close(g_lua);
        g_lua = nullptr;
    }
}

// A copy of five slots receiving three (slot 1 skipped) holds exactly what was sent: the skipped
// slot and slots 3 and 4 end empty, and every item it held goes to the game's disposal.
TEST_F(ContainerItems, FewerReceivedSlotsEmptyTheRestAndDisposeTheirItems) {
    CByteWriter out;
    out.I32(HOST_PLAYER).I32(REMOTE_ID).U16(3).U16(2);
    for (const auto& [slot, name] : {std::pair<uint16_t, std::string>{0, "SWORD"}, {2, "POTION"}}) {
        out.U16(slot).U8(static_cast<uint8_t>(name.size())).Bytes(name);
        out.U16(1).U16(0).U16(0).U16(0).U32(0);
    }
    const std::vector<uint8_t> body = out.Data();
    auto* copy = Make<CGameContainer>(CPoint(80, 80), CGameObject::LIST_BACK);
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, copy->m_id, 0);
    std::vector<CItem*> held;
    for (int16_t slot = 0; slot < 5; ++slot) {
        held.push_back(new CItem(CResRef("RING"), 0, 0, 0, 0, 0));
        copy->SetItem(slot, held.back());
    }
    CMessageContainerItems received(nullptr, -1, -1);
    ASSERT_TRUE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), 0));
    received.Run();
    ASSERT_EQ(copy->GetItemCount(), 5);
    EXPECT_EQ(copy->PeekItem(0)->GetResRef(), CResRef("SWORD"));
    EXPECT_EQ(copy->PeekItem(1), nullptr);
    EXPECT_EQ(copy->PeekItem(2)->GetResRef(), CResRef("POTION"));
    EXPECT_EQ(copy->PeekItem(3), nullptr);
    EXPECT_EQ(copy->PeekItem(4), nullptr);
    const auto& disposed = m_game->GetDisposableItems();
    for (CItem* item : held)
        EXPECT_TRUE(
            std::any_of(disposed.begin(), disposed.end(), [item](const auto& kept) { return kept.get() == item; }));
    DropMessages();
}

// The slot count travels as 16 bits unsigned: 32,768 and 65,535 slots are as many as a container
// holds (the rest have nowhere to be). The items sent for its slots are in them, the one sent
// past them is freed, and the items the copy held go to the game's disposal.
TEST_F(ContainerItems, ASlotCountPastTheSignedRangeFillsTheContainerAndLosesNothing) {
    constexpr int16_t LAST = CGameContainer::MAX_ITEMS - 1;
    for (const uint16_t slots : {uint16_t{32768}, uint16_t{65535}}) {
        SCOPED_TRACE(slots);
        CByteWriter out;
        out.I32(HOST_PLAYER).I32(REMOTE_ID).U16(slots).U16(4);
        const std::pair<uint16_t, std::string> sent[] = {
            {1, "SWORD"}, {40, "POTION"}, {static_cast<uint16_t>(LAST), "RING"}, {32767, "SWORD"}};
        for (const auto& [slot, name] : sent) {
            out.U16(slot).U8(static_cast<uint8_t>(name.size())).Bytes(name);
            out.U16(1).U16(0).U16(0).U16(0).U32(0);
        }
        const std::vector<uint8_t> body = out.Data();
        auto* copy = Make<CGameContainer>(CPoint(80, 80), CGameObject::LIST_BACK);
        m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, copy->m_id, 0);
        std::vector<CItem*> held;
        for (int16_t slot = 0; slot < 3; ++slot) {
            held.push_back(new CItem(CResRef("RING"), 0, 0, 0, 0, 0));
            copy->SetItem(slot, held.back());
        }
        CMessageContainerItems received(nullptr, -1, -1);
        ASSERT_TRUE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), 0));
        EXPECT_EQ(received.m_receivedSlots, slots);
        received.Run();
        ASSERT_EQ(copy->GetItemCount(), CGameContainer::MAX_ITEMS);
        EXPECT_EQ(copy->PeekItem(0), nullptr);
        ASSERT_NE(copy->PeekItem(1), nullptr);
        EXPECT_EQ(copy->PeekItem(1)->GetResRef(), CResRef("SWORD"));
        ASSERT_NE(copy->PeekItem(40), nullptr);
        EXPECT_EQ(copy->PeekItem(40)->GetResRef(), CResRef("POTION"));
        ASSERT_NE(copy->PeekItem(LAST), nullptr);
        EXPECT_EQ(copy->PeekItem(LAST)->GetResRef(), CResRef("RING"));
        EXPECT_EQ(copy->CountItem(CResRef("SWORD")), 1) << "the item past the last slot is not in it";
        const auto& disposed = m_game->GetDisposableItems();
        for (CItem* item : held)
            EXPECT_TRUE(
                std::any_of(disposed.begin(), disposed.end(), [item](const auto& kept) { return kept.get() == item; }));
        m_game->m_remoteObjectArray.Delete(copy->m_id);
    }
    DropMessages();
}
