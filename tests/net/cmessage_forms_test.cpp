// Every game-state message's wire form, as the sender writes it and the receiver reads it: the
// receiver's class (the one the pump makes for the subtype) takes the whole form the sender's
// class wrote, rebuilds the same message from it, and refuses the form cut short by a byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SpriteWorldTest.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "effect/cgameeffect.h"
#include "net/cmessage.h"
#include "net/cmessagecontainer.h"
#include "net/cmessagecreature.h"
#include "net/cmessageitem.h"
#include "net/cmessagestore.h"

namespace {

class MessageForms : public CSpriteWorldTest {
  protected:
    static constexpr int32_t REMOTE_ID = 0x00070005;
    static constexpr int32_t CHEST_REMOTE_ID = 0x00080006;

    void SetUp() override {
        CSpriteWorldTest::SetUp();
        ServeItem("SWORD");
        ServeItem("ROCK");
        // This machine is a client; the messages come from the host. The target is a creature
        // both machines know by its pair.
        OpenSession(false);
        m_target = Creature(CPoint(4, 4));
        m_target->m_remoteObjectID = REMOTE_ID;
        m_chest = Make<CGameContainer>(CPoint(40, 40), CGameObject::LIST_BACK);
        m_chest->m_remoteObjectID = CHEST_REMOTE_ID;
        m_chest->SetItem(0, new CItem(CResRef("SWORD"), 0, 0, 0, 7, CItem::FLAG_IDENTIFIED));
        ControlBy(CLIENT_PLAYER);
    }

    // Both objects as both machines know them, controlled by that player.
    void ControlBy(int32_t player) {
        for (CGameObject* object : {static_cast<CGameObject*>(m_target), static_cast<CGameObject*>(m_chest)}) {
            object->m_remotePlayerID = player;
            m_game->m_remoteObjectArray.Add(player, object->m_remoteObjectID, object->m_id, 0);
        }
    }

    // The whole message as the transport hands it over: typed header, then the payload; empty
    // when the class writes nothing.
    static std::vector<uint8_t> Wire(CMessage& message) {
        uint8_t* data = nullptr;
        uint32_t length = 0;
        message.MarshalMessage(&data, &length);
        std::vector<uint8_t> wire;
        if (length > 0) {
            wire = {CNetwork::SPEC_MSG_FLAG_ENABLED, message.GetMsgType(), message.GetMsgSubType()};
            wire.insert(wire.end(), data, data + length);
        }
        delete[] data;
        return wire;
    }
    // What the receiver's class for the subtype makes of the bytes from the host; taken is 1 when
    // it takes them whole.
    static std::unique_ptr<CMessage> Read(uint8_t subtype, const std::vector<uint8_t>& wire, int* taken) {
        std::unique_ptr<CMessage> received(CMessageHandler::CreateMessage(subtype));
        received->m_senderPlayerId = HOST_PLAYER;
        *taken = received->UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size()));
        return received;
    }

    // An effect as an item's effect block gives it (armour class, for a while).
    static CGameEffect* Effect() {
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, 0);
        CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(0, 0), -1, CPoint(0, 0), -1);
        effect->m_param1 = 2;
        effect->m_timing = CGameEffect::EFFECTTYPE_EXPIRE;
        effect->m_duration = 90;
        effect->m_resource = CResRef("SPWI112");
        return effect;
    }

    // The message a sender of the subtype writes: the pump's class for it aimed at the creature,
    // or, for a class whose form carries something the pump's default has not (an effect, an item,
    // store entries, a container's slots), one as its sender makes it.
    std::unique_ptr<CMessage> Sent(uint8_t subtype) {
        const int32_t creature = m_target->m_id;
        const int32_t chest = m_chest->m_id;
        const std::map<uint8_t, std::function<CMessage*()>> made = {
            {CMessageAddEffect::MSG_SUBTYPE,
             [&] { return new CMessageAddEffect(Effect(), CMessage::SEND, 0, creature, creature); }},
            {CMessageAddItem::MSG_SUBTYPE,
             [&] { return new CMessageAddItem(new CItem(CResRef("SWORD"), 0, 0, 0, 0, 0), creature, creature); }},
            {CMessageReplaceItem::MSG_SUBTYPE,
             [&] {
                 return new CMessageReplaceItem(new CItem(CResRef("ROCK"), 1, 0, 0, 0, 0), CResRef("SWORD"), creature,
                                                creature);
             }},
            {CMessageStoreReplaceItem::MSG_SUBTYPE,
             [&] {
                 return new CMessageStoreReplaceItem(CResRef("STORE01"), CResRef("SWORD"), CResRef("ROCK"), creature,
                                                     creature);
             }},
            {CMessageContainerItems::MSG_SUBTYPE, [&] { return new CMessageContainerItems(m_chest, chest, chest); }},
        };
        const auto own = made.find(subtype);
        std::unique_ptr<CMessage> sent(own != made.end() ? own->second() : CMessageHandler::CreateMessage(subtype));
        if (sent != nullptr && own == made.end()) sent->m_targetId = sent->m_callerId = creature;
        return sent;
    }

    CGameSprite* m_target = nullptr;
    CGameContainer* m_chest = nullptr;
};

} // namespace

// For every subtype the pump reads, the form its sender writes: the receiver takes it whole (with
// the target controlled by the receiver, or else by the sender, as the class's own checks of who
// may send it want), writes the message it read back as the same bytes, and refuses the form one
// byte short. A class that carries no object reads no target; one that reads into a creature's or
// a container's state (the creature update, a container's slots) is written again from that
// state, so only its taking of the form is compared.
TEST_F(MessageForms, EveryReceivedFormIsTheOneItsSenderWrites) {
    const std::set<int> readIntoState = {CMessageSpriteUpdate::MSG_SUBTYPE, CMessageContainerItems::MSG_SUBTYPE};
    int forms = 0;
    std::ostringstream none;
    for (int subtype = 0; subtype <= CMessageHandler::LAST_RECEIVED_SUBTYPE; ++subtype) {
        const auto type = static_cast<uint8_t>(subtype);
        std::unique_ptr<CMessage> probe(CMessageHandler::CreateMessage(type));
        if (probe == nullptr) continue;
        SCOPED_TRACE(testing::Message() << "subtype " << subtype);
        EXPECT_EQ(probe->GetMsgSubType(), subtype) << "the pump makes another class for it";
        int taken = 0;
        std::vector<uint8_t> wire;
        std::unique_ptr<CMessage> received;
        for (const int32_t controller : {CLIENT_PLAYER, HOST_PLAYER}) {
            ControlBy(controller);
            wire = Wire(*Sent(type));
            ASSERT_FALSE(wire.empty()) << "its sender writes nothing";
            received = Read(type, wire, &taken);
            if (taken == 1) break;
        }
        ++forms;
        EXPECT_EQ(taken, 1) << "the receiver refuses the " << wire.size() << " bytes its sender writes";
        if (taken != 1) continue;
        if (received->m_targetId == -1) {
            none << subtype << ' ';
            received->m_targetId = received->m_callerId = m_target->m_id;
        }
        if (readIntoState.count(subtype) == 0) {
            EXPECT_EQ(Wire(*received), wire) << "the message read back is not the one sent";
        }
        const std::vector<uint8_t> cut(wire.begin(), wire.end() - 1);
        Read(type, cut, &taken);
        EXPECT_EQ(taken, 0) << "a message cut short by a byte is taken";
    }
    EXPECT_EQ(forms, CMessageHandler::LAST_RECEIVED_SUBTYPE + 1) << "a subtype the pump reads has no class";
    std::cout << forms << " forms; read with no target: " << none.str() << std::endl;
}
