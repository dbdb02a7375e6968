// The generation screen's equipment check after a level-up or dual-class, in a one-screen area with a party member:
// which slots are emptied, where their items go (backpack, the ground pile at the member's feet, back into the slot)
// and the quick-weapon buttons that lose their weapon.
#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "WorldTest.h"
#include "area/cgamecontainer.h"
#include "creature/cderivedstats.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "net/cmessagecontainer.h"
#include "screens/vanscreencreatechar.h"

namespace createcharfinishtest {

using T = CAIObjectType;
using Eq = CGameSpriteEquipment;

// The tests put one creature of strength 10 into the first party slot, place items straight into
// its equipment slots and then run the screen's check on one slot or on the whole equipment. HEAVY
// and ARROWS ask for strength 25, which makes them unusable for that creature, while SWORD, ROCK
// and BOW set no such minimum. The class decides how many weapon slots count, through the table
// served for the test. Outcomes are read back as text, a dash for an empty slot and the backpack
// as one string, so an item that vanished, moved or changed order shows up in a plain comparison.
constexpr size_t ITEM_MIN_STRENGTH_OFFSET = 0x26;
constexpr size_t ITEM_TYPE_OFFSET = 0x1C;
constexpr uint32_t MOVABLE = 0x4;

class CreateCharEquipment : public CWorldTest {
  protected:
    // The base tables come first and the weapon slot table is added to them. Weapon slots start at
    // 35, so a fighter with 4 keeps 35 to 38, while a fighter-thief with 3 keeps 35 to 37 and
    // loses 38.
    void ServeRuleTables() override {
        CWorldTest::ServeRuleTables();
        Serve2DA("NUMWSLOT", C2DAWriter("4", {"SLOTS"}).Row("FIGHTER", {"4"}).Row("FIGHTER_THIEF", {"3"}).Text());
    }
    void SetUp() override {
        CWorldTest::SetUp();
        ServeItem("SWORD", MOVABLE);
        ServeItem("ROCK", MOVABLE);
        // Only the strong may wear it: a strength of 25.
        std::vector<unsigned char> bytes = WriteSignedFile("ITM ", "V1  ", ABILITY_FILE_HEADER_SIZE);
        PokeU32(bytes, ITEM_FLAGS_OFFSET, MOVABLE);
        // The creature's strength of 10 is below this, so only the strength keeps it from using
        // HEAVY.
        bytes[ITEM_MIN_STRENGTH_OFFSET] = 25;
        Serve("HEAVY", ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // A bow (launcher type 15) and arrows it fires (one missile ability of launcher kind 1) that only the strong may
    // carry.
    static void ServeBowAndArrows() {
        std::vector<unsigned char> bow = WriteSignedFile("ITM ", "V1  ", ABILITY_FILE_HEADER_SIZE);
        PokeU32(bow, ITEM_FLAGS_OFFSET, MOVABLE);
        bow[ITEM_TYPE_OFFSET] = 15;
        Serve("BOW", ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bow.data()), bow.size()));
        // The type and launcher kind can only be set once the file is written, because
        // abilityOffset tells where the ability landed; both bytes are patched relative to it.
        CAbilityFile file;
        file.abilities.push_back({0, 0});
        CWrittenAbilityFile arrows = WriteAbilityFile(file);
        PokeU32(arrows.bytes, ITEM_FLAGS_OFFSET, MOVABLE);
        arrows.bytes[ITEM_MIN_STRENGTH_OFFSET] = 25;
        arrows.bytes[arrows.abilityOffset] = 2;      // a missile
        arrows.bytes[arrows.abilityOffset + 16] = 1; // fired by a bow
        Serve("ARROWS", ITEM_RESOURCE_TYPE,
              std::string_view(reinterpret_cast<const char*>(arrows.bytes.data()), arrows.bytes.size()));
    }

    // A party member of the class in the area (or in none), strength 10.
    CGameSprite* Member(unsigned char classId, bool inArea = true) {
        CGameSprite* member = inArea ? Make<CGameSprite>(CPoint(40, 40)) : Make<CGameSprite>();
        // All three identities take the class, so the check sees the same one whichever of them it
        // reads.
        for (CAIObjectType* type : {&member->m_typeAI, &member->m_liveTypeAI, &member->m_startTypeAI})
            type->m_class = classId;
        member->m_baseStats.m_STR = 10;
        member->m_baseStats.m_level[0] = 1;
        // The rebuild is requested before the effects are processed, so the derived statistics
        // follow from the strength, level and class just set. Setting these after the pass would
        // leave the derived values behind.
        member->m_bForceRebuild = 1;
        member->ProcessEffectList(1);
        m_game->m_characterPortraits[0] = member->m_id;
        m_game->m_nCharacters = 1;
        m_screen.SetSelectedCharacter(0);
        return member;
    }
    static void Put(CGameSprite* member, int slot, const char* name) {
        // Writes the pointer straight into the slot without any equip step or a look at what was
        // there, so a caller uses it on an empty slot. The equipment holds the new item from here
        // on.
        member->m_equipment.m_items[slot] = new CItem(CResRef(name), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    }
    static std::string At(CGameSprite* member, int slot) {
        const CItem* item = member->m_equipment.m_items[slot];
        return item == nullptr ? "-" : std::string(item->GetResRef().GetResRefStr());
    }
    // The backpack's items in slot order, joined by spaces.
    static std::string Backpack(CGameSprite* member) {
        // A space follows each item, the last one included: one item gives "ARROWS ", an empty
        // backpack gives "".
        std::string items;
        for (int slot = Eq::SLOT_INVENTORY_FIRST; slot <= Eq::SLOT_INVENTORY_LAST; ++slot)
            if (member->m_equipment.m_items[slot] != nullptr) items += At(member, slot) + " ";
        return items;
    }

    CScreenCreateChar m_screen;
};

TEST_F(CreateCharEquipment, ASlotTheClassNoLongerHasAndAnItemItCannotUseGoToTheBackpack) {
    CGameSprite* member = Member(T::C_FIGHTER_THIEF);
    Put(member, 35, "SWORD");
    Put(member, 38, "SWORD");
    Put(member, Eq::SLOT_HELMET, "HEAVY");
    Put(member, Eq::SLOT_ARMOR, "SWORD");
    // Button i belongs to weapon slot 35 + i, so button 3 goes with slot 38. The values 77 and 78
    // only need to differ from -1, the value of an emptied button.
    member->m_quickWeaponButtons[3].m_name = 77;
    member->m_quickWeaponButtons[0].m_name = 78;
    m_screen.CheckDropEquipment();
    EXPECT_EQ(At(member, 38), "-") << "the fourth weapon slot is gone, usable or not";
    EXPECT_EQ(At(member, 35), "SWORD");
    EXPECT_EQ(At(member, Eq::SLOT_HELMET), "-");
    EXPECT_EQ(At(member, Eq::SLOT_ARMOR), "SWORD") << "a usable item stays";
    // The sword from slot 38 comes before the helmet from slot 6, so the weapon slots are checked
    // ahead of the helmet.
    EXPECT_EQ(Backpack(member), "SWORD HEAVY ") << "in the order the slots are checked";
    EXPECT_EQ(member->m_quickWeaponButtons[3].m_name, -1) << "its quick-weapon button is emptied";
    EXPECT_EQ(member->m_quickWeaponButtons[0].m_name, 78);
}

TEST_F(CreateCharEquipment, ArrowsTakenFromTheQuiverEmptyTheButtonOfTheBowThatFiresThem) {
    ServeBowAndArrows();
    CGameSprite* member = Member(T::C_FIGHTER);
    Put(member, 36, "BOW");
    Put(member, 11, "ARROWS");
    // Makes sure the launcher is found before the check runs; otherwise the button expectation
    // below would fail for another reason. Slot 36 gives button 36 - 35 = 1, the one that has to
    // be emptied.
    ASSERT_EQ(member->GetLauncherSlot(11, 0), 36) << "the bow fires the arrows";
    member->m_quickWeaponButtons[1].m_name = 77;
    member->m_quickWeaponButtons[0].m_name = 78;
    m_screen.CheckDropSlot(11);
    EXPECT_EQ(At(member, 11), "-");
    EXPECT_EQ(At(member, 36), "BOW") << "the bow itself stays";
    EXPECT_EQ(member->m_quickWeaponButtons[1].m_name, -1);
    EXPECT_EQ(member->m_quickWeaponButtons[0].m_name, 78);
    EXPECT_EQ(Backpack(member), "ARROWS ");
}

TEST_F(CreateCharEquipment, AFullBackpackSendsTheItemToTheGroundPile) {
    CGameSprite* member = Member(T::C_FIGHTER);
    // With a rock in every backpack slot the helmet has nowhere to go but the ground.
    for (int slot = Eq::SLOT_INVENTORY_FIRST; slot <= Eq::SLOT_INVENTORY_LAST; ++slot)
        Put(member, slot, "ROCK");
    Put(member, Eq::SLOT_HELMET, "HEAVY");
    m_screen.CheckDropSlot(Eq::SLOT_HELMET);
    EXPECT_EQ(At(member, Eq::SLOT_HELMET), "-");
    const int32_t pile = m_game->GetGroundPile(member->m_id);
    CGameContainer* container = CVanGame::GetContainer(pile);
    ASSERT_NE(container, nullptr);
    // The others are told to bring the pile up to date: an empty item appended, the pile compressed.
    bool told = false;
    // The queue is read before Pump, while the message still waits in it.
    const CTypedPtrList<CPtrList, CMessage*>& queue = m_app->m_cMessageHandler.GetQueue();
    for (POSITION pos = queue.GetHeadPosition(); pos != nullptr;) {
        const auto* message = dynamic_cast<const CMessageContainerAddItem*>(queue.GetNext(pos));
        // The null item, slot 0x7FFF and the compress flag together pick out this message from
        // other additions to a container.
        told = told || (message != nullptr && message->m_item == nullptr && message->m_slot == 0x7FFF &&
                        message->m_compress == 1);
    }
    EXPECT_TRUE(told);
    Pump();
    bool found = false;
    for (POSITION pos = container->m_lstItems.GetHeadPosition(); pos != nullptr;) {
        const CItem* item = container->m_lstItems.GetNext(pos);
        found = found || (item != nullptr && item->GetResRef() == CResRef("HEAVY"));
    }
    EXPECT_TRUE(found) << "the pile at the member's feet holds it";
}

// Without an area there is no ground pile either: the item is not lost but goes back where it was.
TEST_F(CreateCharEquipment, AnItemNothingTakesGoesBackIntoItsSlot) {
    CGameSprite* member = Member(T::C_FIGHTER, false);
    for (int slot = Eq::SLOT_INVENTORY_FIRST; slot <= Eq::SLOT_INVENTORY_LAST; ++slot)
        Put(member, slot, "ROCK");
    Put(member, Eq::SLOT_HELMET, "HEAVY");
    CLogCapture log;
    m_screen.CheckDropSlot(Eq::SLOT_HELMET);
    EXPECT_EQ(At(member, Eq::SLOT_HELMET), "HEAVY");
    // Slot 6 is the helmet's, so the log names the slot whose item had to stay.
    EXPECT_TRUE(log.HasPart("no room for the item of slot 6"));
}

TEST_F(CreateCharEquipment, EmptySlotsBadSlotsAndNoMemberChangeNothing) {
    m_screen.SetSelectedCharacter(0);
    m_screen.CheckDropEquipment(); // nobody in the party
    CGameSprite* member = Member(T::C_FIGHTER);
    // Below the first slot, one past the last weapon slot 38, far outside the range, and a valid
    // slot that is empty. The cast to int gives the list a single element type.
    for (const int slot : {-1, 39, 1000, int{Eq::SLOT_AMULET}})
        m_screen.CheckDropSlot(slot);
    EXPECT_EQ(Backpack(member), "");
}

TEST_F(CreateCharEquipment, CompletingALevelUpChecksTheEquipmentAndFreesThePanelsCopies) {
    CGameSprite* member = Member(T::C_FIGHTER);
    Put(member, Eq::SLOT_HELMET, "HEAVY");
    // The copies are made with new and handed to the screen, which owns them from here; LevelUp
    // has to release them and clear both pointers.
    m_screen.m_pLevelUpBaseStats = new CCreatureFileHeader(member->m_baseStats);
    m_screen.m_pLevelUpDerivedStats = new CDerivedStats(member->m_derivedStats);
    m_screen.m_nSavedConHitPointBonus = 4;
    m_screen.m_levelUpInfo.push_back("Hit points: 5");
    member->m_bLevelUpInProgress = 1;
    m_screen.LevelUp(member);
    EXPECT_EQ(m_screen.m_pLevelUpBaseStats, nullptr);
    EXPECT_EQ(m_screen.m_pLevelUpDerivedStats, nullptr);
    EXPECT_EQ(m_screen.m_nSavedConHitPointBonus, 0);
    EXPECT_TRUE(m_screen.m_levelUpInfo.empty());
    EXPECT_EQ(member->m_bLevelUpInProgress, 0);
    // LevelUp runs the equipment check by itself: nothing here calls CheckDropEquipment, yet the
    // helmet moves to the backpack.
    EXPECT_EQ(At(member, Eq::SLOT_HELMET), "-");
    EXPECT_EQ(Backpack(member), "HEAVY ");
}

} // namespace createcharfinishtest
