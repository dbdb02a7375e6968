// The messages of a fight on the wire: a creature's equipment, a critical's spell, weapon
// immunities and a fired projectile, sent by the machine that controls the creature and read
// by another; what a reader refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "CombatTest.h"
#include "net/cmessagecombat.h"
#include "net/cmessagecreature.h"

namespace {

// Marshals a creature's fight messages on one sprite and reads them back into another, all inside
// one process. The two sprites share one remote pair, CLIENT_PLAYER with REMOTE_ID: sender carries
// it in its fields, while copy is registered under it in the game's remote object array. A body
// written from sender therefore resolves to copy's id when UnmarshalMessage reads it, and Run then
// changes copy. Reading and running are separate steps, so a test can check the resolved ids or a
// refusal before anything is applied.
class CombatWire : public CCombatTest {
  protected:
    static constexpr int32_t REMOTE_ID = 0x00070002;
    void SetUp() override {
        CCombatTest::SetUp();
        // The creature as the client controls it, and this machine's copy of it.
        sender = Fighter(CPoint(10, 10));
        // Set this pair before a message is marshalled: it lets the body name the creature in
        // terms another machine can look up, since local ids differ between machines.
        sender->m_remotePlayerID = CLIENT_PLAYER;
        sender->m_remoteObjectID = REMOTE_ID;
        copy = Fighter(CPoint(20, 20));
        copy->m_remotePlayerID = CLIENT_PLAYER;
        // Without this entry the pair in a body would match no local object, and the tests could
        // not expect copy's id as the target.
        m_game->m_remoteObjectArray.Add(CLIENT_PLAYER, REMOTE_ID, copy->m_id, 0);
    }
    // MarshalMessage hands over a new[] buffer, which is copied and released here, so callers hold
    // plain bytes they may alter. A message that writes nothing, with null data and length 0,
    // gives an empty vector.
    static std::vector<uint8_t> Body(CMessage& message) {
        uint8_t* data = nullptr;
        uint32_t length = 0;
        message.MarshalMessage(&data, &length);
        std::vector<uint8_t> body(data, data + length);
        delete[] data;
        return body;
    }
    CGameSprite* sender = nullptr;
    CGameSprite* copy = nullptr;
};

TEST_F(CombatWire, EquipmentArrivesAndReplacesWhatDiffers) {
    Give(sender, CGameSpriteEquipment::SLOT_WEAPON + 1, BOW, 7);
    Give(sender, CGameSpriteEquipment::SLOT_AMMO, ARROWS, 12);
    Wield(sender, CGameSpriteEquipment::SLOT_AMMO);
    CMessageSpriteEquipment sent(sender, sender->m_id, sender->m_id);
    const std::vector<uint8_t> body = Body(sent);

    // Built with no sprite and ids of -1, so the id checked below can only have come from the
    // body.
    CMessageSpriteEquipment received(nullptr, -1, -1);
    ASSERT_TRUE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), CLIENT_PLAYER));
    EXPECT_EQ(received.m_targetId, copy->m_id);
    received.Run();
    CItem* arrows = copy->m_equipment.m_items[CGameSpriteEquipment::SLOT_AMMO];
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(arrows->GetResRef(), CResRef(ARROWS));
    EXPECT_EQ(arrows->GetUsageCount(0), 12);
    // The wielded slot travels with the items: Wield was called on sender alone.
    EXPECT_EQ(copy->m_equipment.m_selectedWeapon, CGameSpriteEquipment::SLOT_AMMO);
}

TEST_F(CombatWire, EquipmentFromAnotherPlayerOrDamagedIsRefused) {
    CMessageSpriteEquipment sent(sender, sender->m_id, sender->m_id);
    std::vector<uint8_t> body = Body(sent);
    CMessageSpriteEquipment received(nullptr, -1, -1);
    EXPECT_FALSE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), HOST_PLAYER))
        << "the sender does not control the creature";
    // The buffer is whole and just the stated length is one byte short, so the reader has to go by
    // the length it is given.
    EXPECT_FALSE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size() - 1), CLIENT_PLAYER));
    std::vector<uint8_t> longer = body;
    longer.push_back(0);
    EXPECT_FALSE(received.UnmarshalMessage(longer.data(), static_cast<uint32_t>(longer.size()), CLIENT_PLAYER));
    // The first entry's slot (at 13) beyond the equipment, and its name longer than 8.
    std::vector<uint8_t> badSlot = body;
    // Each damaged body starts from a new copy of the good one, so a refusal has one cause.
    badSlot[13] = 39;
    EXPECT_FALSE(received.UnmarshalMessage(badSlot.data(), static_cast<uint32_t>(badSlot.size()), CLIENT_PLAYER));
    std::vector<uint8_t> badName = body;
    badName[15] = 9;
    EXPECT_FALSE(received.UnmarshalMessage(badName.data(), static_cast<uint32_t>(badName.size()), CLIENT_PLAYER));
}

TEST_F(CombatWire, APeersSpellRunsOnlyForItsOwnCreatureAndItsCriticals) {
    CGameSprite* target = Fighter(CPoint(12, 10), 255);
    // The spell's target comes first and the caster last; the caster is the message's own target,
    // which is why the reader resolves that id to copy.
    CMessageFireSpell sent(CResRef("SPWI101"), target->m_id, target->m_id, sender->m_id);
    const std::vector<uint8_t> body = Body(sent);
    CMessageFireSpell received(CResRef(), -1, -1, -1);
    ASSERT_TRUE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), CLIENT_PLAYER));
    EXPECT_EQ(received.m_targetId, copy->m_id);
    EXPECT_EQ(received.m_spell, CResRef("SPWI101"));
    // The target was never registered in the remote object array. That does not refuse the
    // message: the spell's target just reads as -1.
    EXPECT_EQ(received.m_spellTargetId, -1) << "the target is not one the receiver knows";

    // The spell heals its target; a peer's cast runs only when the peer controls the caster and
    // the spell is one of the caster's criticals.
    CSpellFile spell;
    CSpellAbility heal;
    heal.effects.push_back(CEffectBlock{17, 2, 5, 1, 0, 0});
    spell.abilities = {heal};
    const std::vector<unsigned char> spellBytes = WriteSpell(spell);
    Serve("SPWI101", 1006, std::string_view(reinterpret_cast<const char*>(spellBytes.data()), spellBytes.size()));
    // The maximum of 20 leaves room for the heal to show in full: 5 hit points become 10.
    Stat(target, CDerivedStats::OFFSET_MAXHITPOINTS, 20);
    target->m_baseStats.m_hitPoints = 5;
    // Builds the message with local ids and sets the player by hand, because nothing is
    // unmarshalled here. Pump runs before the hit points are read, so work that Run leaves queued
    // is counted too.
    const auto cast = [&](int32_t player) {
        CMessageFireSpell message(CResRef("SPWI101"), target->m_id, target->m_id, copy->m_id);
        message.m_senderPlayerId = player;
        message.Run();
        Pump();
        return target->m_baseStats.m_hitPoints;
    };
    // The three casts change one condition at a time: right player without the critical, critical
    // with the wrong player, then both right. The one that heals comes last, so the refused ones
    // can both expect an untouched 5.
    EXPECT_EQ(cast(CLIENT_PLAYER), 5) << "not one of the caster's criticals";
    CCriticalEntry entry;
    entry.m_spell = CResRef("SPWI101");
    copy->m_derivedStats.m_criticalEntryList.Add(entry);
    EXPECT_EQ(cast(HOST_PLAYER), 5) << "the sender does not control the caster";
    EXPECT_EQ(cast(CLIENT_PLAYER), 10);
    std::vector<uint8_t> path = body;
    // Puts a path separator inside the spell's name, so a name from the wire cannot reach outside
    // the resource names.
    path[10] = '/';
    EXPECT_FALSE(received.UnmarshalMessage(path.data(), static_cast<uint32_t>(path.size()), CLIENT_PLAYER));
}

TEST_F(CombatWire, WeaponImmunitiesArriveWholeOrNotAtAll) {
    CWeaponIdentification entry;
    entry.m_enchantment = 1;
    sender->m_derivedStats.m_weaponImmunities.Add(entry);
    CMessageWeaponImmumityUpdate sent(sender, sender->m_id, sender->m_id);
    std::vector<uint8_t> body = Body(sent);
    // 8 bytes of remote pair and 4 of list length, then one 16-byte record.
    ASSERT_EQ(body.size(), 12u + 16u);
    CMessageWeaponImmumityUpdate received(nullptr, -1, -1);
    ASSERT_TRUE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), CLIENT_PLAYER));
    received.Run();
    EXPECT_EQ(copy->m_derivedStats.m_weaponImmunities, sender->m_derivedStats.m_weaponImmunities);
    // The length counts bytes, not records: 16 becomes 17 while the body stays 28 bytes long.
    body[8] = 17;
    EXPECT_FALSE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), CLIENT_PLAYER))
        << "a length that is no whole number of records";
}

// The pump hands a reader the whole message, typed header first, as the network object framed
// the body: each fight message reads so and names this machine's copy.
TEST_F(CombatWire, EachFightMessageIsReadWholeAsThePumpHandsItOver) {
    CGameSprite* target = Fighter(CPoint(12, 10), 255);
    CWeaponIdentification immunity;
    immunity.m_enchantment = 1;
    sender->m_derivedStats.m_weaponImmunities.Add(immunity);
    CMessageSpriteEquipment equipment(sender, sender->m_id, sender->m_id);
    CMessageFireSpell spell(CResRef("SPWI101"), target->m_id, target->m_id, sender->m_id);
    CMessageWeaponImmumityUpdate immunities(sender, sender->m_id, sender->m_id);
    CMessageFireProjectile projectile(4, -1, CPoint(300, 200), 30, sender->m_id, sender->m_id);
    struct Case {
        CMessage* sent;
        bool byCaller; // the message names the creature as its caller
    };
    for (const Case& c :
         {Case{&equipment, false}, Case{&spell, false}, Case{&immunities, false}, Case{&projectile, true}}) {
        const uint8_t subtype = c.sent->GetMsgSubType();
        // Three header bytes go in front of the body, so the one-record immunity list of 28 bytes
        // is handed over as 31. The other tests give the same readers the bare body.
        std::vector<uint8_t> framed = {0xFF, CMessage::MSG_TYPE_CMESSAGE, subtype};
        const std::vector<uint8_t> body = Body(*c.sent);
        framed.insert(framed.end(), body.begin(), body.end());
        const std::unique_ptr<CMessage> received(CMessageHandler::CreateMessage(subtype));
        ASSERT_NE(received, nullptr) << int{subtype};
        // No player is passed to UnmarshalMessage here, so the sender has to be set on the message
        // beforehand for the control check.
        received->m_senderPlayerId = CLIENT_PLAYER;
        EXPECT_EQ(received->UnmarshalMessage(framed.data(), static_cast<uint32_t>(framed.size())), 1) << int{subtype};
        EXPECT_EQ(c.byCaller ? received->m_callerId : received->m_targetId, copy->m_id) << int{subtype};
    }
}

TEST_F(CombatWire, AFiredProjectileCarriesItsNumberTargetPointAndHeight) {
    CMessageFireProjectile sent(4, -1, CPoint(300, 200), 30, sender->m_id, sender->m_id);
    const std::vector<uint8_t> body = Body(sent);
    ASSERT_EQ(body.size(), CMessageFireProjectile::WIRE_LENGTH);
    CMessageFireProjectile received(0, -1, CPoint(), 0, -1, -1);
    ASSERT_TRUE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), CLIENT_PLAYER));
    EXPECT_EQ(received.m_callerId, copy->m_id);
    // The message was built with 4 and is read back as 5, one above the constructor's argument.
    EXPECT_EQ(received.m_projectileNumber, 5);
    // With no target object the -1 must survive the trip unresolved; the point says where the shot
    // goes.
    EXPECT_EQ(received.m_target, -1);
    EXPECT_EQ(received.m_point, CPoint(300, 200));
    EXPECT_EQ(received.m_height, 30);
    EXPECT_FALSE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), HOST_PLAYER));
}

} // namespace

namespace {

TEST_F(CombatWire, ImmunitiesAndProjectilesComeFromTheControllerOrTheHost) {
    // The session matters to the result: without one, the projectile test above expects the same
    // shot from HOST_PLAYER to be refused.
    OpenSession(false);
    constexpr int32_t THIRD_PLAYER = 11;
    // The third player is listed in the session, so its refusal comes from neither controlling the
    // creature nor hosting, not from being unknown.
    m_app->m_cNetwork.AddPlayerToList(THIRD_PLAYER, "third", 0, 1);
    CWeaponIdentification entry;
    entry.m_enchantment = 2;
    sender->m_derivedStats.m_weaponImmunities.Add(entry);
    CMessageWeaponImmumityUpdate immunities(sender, sender->m_id, sender->m_id);
    const std::vector<uint8_t> list = Body(immunities);
    CMessageFireProjectile fired(4, -1, CPoint(300, 200), 30, sender->m_id, sender->m_id);
    const std::vector<uint8_t> shot = Body(fired);
    for (int32_t player : {CLIENT_PLAYER, HOST_PLAYER, THIRD_PLAYER}) {
        const bool accepted = player != THIRD_PLAYER;
        // New receivers for each player, so an accepted body cannot affect the next result.
        CMessageWeaponImmumityUpdate received(nullptr, -1, -1);
        EXPECT_EQ(received.UnmarshalMessage(list.data(), static_cast<uint32_t>(list.size()), player), accepted)
            << player;
        CMessageFireProjectile projectile(0, -1, CPoint(), 0, -1, -1);
        EXPECT_EQ(projectile.UnmarshalMessage(shot.data(), static_cast<uint32_t>(shot.size()), player), accepted)
            << player;
    }
    // Lengths: a cut or padded body is refused whoever sends it.
    CMessageWeaponImmumityUpdate received(nullptr, -1, -1);
    // HOST_PLAYER's intact bodies were accepted in the loop, so these refusals are due to length
    // alone: 27 and 29 bytes in place of 28 for the list.
    EXPECT_FALSE(received.UnmarshalMessage(list.data(), static_cast<uint32_t>(list.size() - 1), HOST_PLAYER));
    std::vector<uint8_t> padded = list;
    padded.push_back(0);
    EXPECT_FALSE(received.UnmarshalMessage(padded.data(), static_cast<uint32_t>(padded.size()), HOST_PLAYER));
    CMessageFireProjectile projectile(0, -1, CPoint(), 0, -1, -1);
    EXPECT_FALSE(projectile.UnmarshalMessage(shot.data(), static_cast<uint32_t>(shot.size() - 1), HOST_PLAYER));
}

} // namespace
