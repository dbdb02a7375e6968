// A creature's equipment as the machine that controls it sends it, and what the copy on
// another machine keeps, replaces, empties and disposes of.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CombatTest.h"
#include "net/cmessagecombat.h"

namespace {

// Both creatures live in one game and stand for the same creature on two machines. The sender
// carries LOOKS_REMOTE_ID, while the remote object array maps that id to the copy, so a message
// written about the sender is applied to the copy when it is read back. Each test dresses the two,
// calls Send and looks at what the copy then holds.
class LooksWire : public CCombatTest {
  protected:
    static constexpr int32_t LOOKS_REMOTE_ID = 0x00070021;
    void SetUp() override {
        CCombatTest::SetUp();
        m_sender = Fighter(CPoint(10, 10));
        m_sender->m_remotePlayerID = CLIENT_PLAYER;
        m_sender->m_remoteObjectID = LOOKS_REMOTE_ID;
        m_copy = Fighter(CPoint(20, 20));
        m_copy->m_remotePlayerID = CLIENT_PLAYER;
        m_game->m_remoteObjectArray.Add(CLIENT_PLAYER, LOOKS_REMOTE_ID, m_copy->m_id, 0);
    }
    // The sender's equipment as the copy receives it.
    void Send() {
        CMessageSpriteEquipment sent(m_sender, m_sender->m_id, m_sender->m_id);
        uint8_t* data = nullptr;
        uint32_t length = 0;
        sent.MarshalMessage(&data, &length);
        // MarshalMessage hands over a heap buffer that the caller must free, so the bytes are
        // copied out before the delete[].
        const std::vector<uint8_t> body(data, data + length);
        delete[] data;
        // Built with no creature and ids of -1, so the target and the items can come only from the
        // bytes.
        CMessageSpriteEquipment received(nullptr, -1, -1);
        ASSERT_TRUE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), CLIENT_PLAYER));
        received.Run();
    }
    CGameSprite* m_sender = nullptr;
    CGameSprite* m_copy = nullptr;
};

} // namespace

TEST_F(LooksWire, AnEqualItemStaysAndTheMessagesCopyIsDisposed) {
    Give(m_sender, CGameSpriteEquipment::SLOT_HELMET, HELMET);
    // The pointer is kept because the check is on identity: a new helmet of the same kind in the
    // slot would fail it.
    const CItem* kept = Give(m_copy, CGameSpriteEquipment::SLOT_HELMET, HELMET);
    Send();
    EXPECT_EQ(m_copy->m_equipment.m_items[CGameSpriteEquipment::SLOT_HELMET], kept) << "the copy's own item stays";
    // Every equal item's duplicate from the message is disposed: the helmet's among them, and
    // never the copy's own.
    int helmets = 0;
    for (const auto& item : m_game->GetDisposableItems()) {
        EXPECT_NE(item.get(), kept);
        helmets += item->GetResRef() == CResRef(HELMET) ? 1 : 0;
    }
    EXPECT_EQ(helmets, 1);
}

TEST_F(LooksWire, WhatTheSenderLacksIsEmptiedAndPackSlotsAreReplaced) {
    constexpr int PACK = CGameSpriteEquipment::SLOT_MISC + 3;
    Give(m_copy, CGameSpriteEquipment::SLOT_HELMET, CAP);
    Give(m_copy, PACK, SHIELD);
    // The pack slot is filled on both sides with different items, the helmet slot on the copy
    // alone, so one message shows both replacing and emptying.
    Give(m_sender, PACK, SWORD);
    Send();
    EXPECT_EQ(m_copy->m_equipment.m_items[CGameSpriteEquipment::SLOT_HELMET], nullptr) << "a missing entry empties";
    ASSERT_NE(m_copy->m_equipment.m_items[PACK], nullptr);
    EXPECT_EQ(m_copy->m_equipment.m_items[PACK]->GetResRef(), CResRef(SWORD));

    // A message naming no item empties every slot.
    for (CItem*& item : m_sender->m_equipment.m_items) {
        // The loop variable is a reference, so the null lands in the slot itself; without it the
        // next Send would read a deleted item.
        delete item;
        item = nullptr;
    }
    Send();
    int held = 0;
    for (const CItem* item : m_copy->m_equipment.m_items)
        held += item != nullptr ? 1 : 0;
    EXPECT_EQ(held, 0);
}

TEST_F(LooksWire, ACopyWhoseSelectedSlotIsEmptyFallsBackToTheFistFirst) {
    Give(m_sender, CGameSpriteEquipment::SLOT_WEAPON, SWORD);
    Wield(m_sender, CGameSpriteEquipment::SLOT_WEAPON);
    // The selection has to move from SLOT_WEAPON + 2 to SLOT_WEAPON, the slot the sender wields.
    m_copy->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_WEAPON + 2; // holds nothing
    Send();
    ASSERT_NE(m_copy->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON], nullptr);
    EXPECT_EQ(m_copy->m_equipment.m_selectedWeapon, CGameSpriteEquipment::SLOT_WEAPON)
        << "it ends holding what the sender holds";
}
