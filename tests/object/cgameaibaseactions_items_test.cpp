/*
 * Runs the script actions that take, give, create, replace and transform items, and compares the
 * contents of creature slots before and after the messages run. The fixture serves a stacking
 * ARROW and a plain SWORD, puts items directly into slots, and prints the occupied slots as text,
 * so that one comparison covers slot, name and charges. Items a receiver takes in tend to appear
 * at once, while losses of party members wait for Pump, which is why many checks come in pairs
 * around it. ItemFeedback extends the fixture with named items and reads back the lines the party
 * gets to see.
 */
#include "ActionTest.h"
#include "area/cgamecontainer.h"
#include "area/cpathsearch.h"
#include "creature/citem.h"
#include "net/cmessageitem.h"
#include "object/cgameobjectarray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Place of the two-byte stack maximum in the item file's header.
constexpr size_t ITEM_MAX_STACK_OFFSET = 0x38;

class PartyItems : public CActionTest {
  protected:
    void SetUp() override {
        CActionTest::SetUp();
        ServeStackingItem("ARROW", 40);
        ServeItem("SWORD");
    }
    static void ServeStackingItem(const char* name, uint16_t maximum) {
        std::vector<unsigned char> bytes = WriteSignedFile("ITM ", "V1  ", ABILITY_FILE_HEADER_SIZE);
        // Low byte first: a maximum of 40 is written as 0x28, 0x00.
        bytes[ITEM_MAX_STACK_OFFSET] = static_cast<unsigned char>(maximum);
        bytes[ITEM_MAX_STACK_OFFSET + 1] = static_cast<unsigned char>(maximum >> 8);
        Serve(name, ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    CGameSprite* Member(const CPoint& point) {
        CGameSprite* member = MakeCreature(point, CAIObjectType::EA_PC);
        // Members are kept in the order they were made, and the take actions search them in that
        // order.
        m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id;
        return member;
    }
    static void Give(CGameSprite& creature, int16_t slot, const char* name, uint16_t uses = 1) {
        // Writes the slot directly, without PlaceItem's choice of slot, so a test decides exactly
        // where an item lies.
        creature.m_equipment.m_items[slot] = new CItem(CResRef(name), uses, 0, 0, 0, 0);
    }
    static CAIAction ItemAction(int16_t id, const char* name, int32_t int1 = 0) {
        CAIAction action = Action(id, -1, int1);
        action.m_string1 = name;
        return action;
    }
    // "NAME:uses" of every occupied slot, in slot order, with the slot number.
    static std::vector<std::string> Slots(const CGameSprite& creature) {
        std::vector<std::string> held;
        // Goes through the slots by rising number, so expected lists are written lowest slot first
        // even where slots are filled from 33 down.
        for (int slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
            const CItem* item = creature.m_equipment.m_items[slot];
            if (item == nullptr) continue;
            held.push_back(std::to_string(slot) + " " + std::string(item->GetResRef().GetResRefStr()) + ":" +
                           std::to_string(item->GetUsageCount(0)));
        }
        return held;
    }
};

} // namespace

TEST_F(PartyItems, TakingANumberFromAStackSendsTheRestBack) {
    CGameSprite* taker = MakeCreature(CPoint(100, 100));
    CGameSprite* member = Member(CPoint(300, 300));
    Give(*member, 20, "ARROW", 20);
    // The lower-case name still finds ARROW.
    EXPECT_EQ(Execute(taker, ItemAction(CAIAction::TAKEPARTYITEMNUM, "arrow", 5)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Slots(*taker), std::vector<std::string>{"33 ARROW:5"}) << "a stranger fills its slots from 33 down";
    EXPECT_EQ(Slots(*member), std::vector<std::string>{"20 ARROW:20"}) << "the member changes when the messages run";
    Pump();
    // The whole stack leaves slot 20, and the remaining 20 - 5 = 15 come back as an added item,
    // which lands in the first pack slot, 18.
    EXPECT_EQ(Slots(*member), std::vector<std::string>{"18 ARROW:15"});
    EXPECT_EQ(taker->m_equipment.m_items[33]->GetFlags() & 0x2, 0x2u) << "a placed item is flagged";

    EXPECT_EQ(Execute(taker, ItemAction(CAIAction::TAKEPARTYITEMNUM, "ARROW", 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Queued<CMessageRemoveItem>().size(), 0u) << "a number of 0 takes nothing";
}

TEST_F(PartyItems, TakingOneAllOrNone) {
    CGameSprite* taker = MakeCreature(CPoint(100, 100));
    CGameSprite* first = Member(CPoint(200, 200));
    CGameSprite* second = Member(CPoint(220, 200));
    Give(*first, 19, "SWORD");
    Give(*first, 25, "SWORD");
    // This sword lies in a lower slot than any of the first member's, yet the first member loses
    // one: party order counts before slot order.
    Give(*second, 18, "SWORD");

    // Nobody holds the item, which is a failure, so a script can tell it from a successful taking.
    EXPECT_EQ(Execute(taker, ItemAction(CAIAction::TAKEPARTYITEM, "NOSUCH")), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(Execute(taker, ItemAction(CAIAction::TAKEPARTYITEM, "SWORD")), CGameAIBase::ACTION_DONE);
    Pump();
    EXPECT_EQ(Slots(*first), std::vector<std::string>{"25 SWORD:1"}) << "one item, the first in slot order";
    EXPECT_EQ(Slots(*taker).size(), 1u);

    EXPECT_EQ(Execute(taker, ItemAction(CAIAction::TAKEPARTYITEMALL, "SWORD")), CGameAIBase::ACTION_DONE);
    Pump();
    EXPECT_TRUE(Slots(*first).empty());
    EXPECT_TRUE(Slots(*second).empty());
    // One sword from the earlier action in 33, then one from each member in 32 and 31.
    EXPECT_EQ(Slots(*taker), (std::vector<std::string>{"31 SWORD:1", "32 SWORD:1", "33 SWORD:1"}));
}

TEST_F(PartyItems, TakingByRangeCountsSearchMapCells) {
    const int x = CPathSearch::GRID_SQUARE_SIZEX;
    const int y = CPathSearch::GRID_SQUARE_SIZEY;
    // Starting ten cells in keeps the last case, ten cells to the left, at x = 0.
    CGameSprite* taker = MakeCreature(CPoint(10 * x, 10 * y));
    struct Case {
        CPoint offset;
        int16_t result;
    };
    // The limit is a circle of radius 10 in cells: (7, 8) gives 49 + 64 = 113 and is out, (6, 8)
    // gives 36 + 64 = 100 and is in. Ten cells straight left is in, eleven to the right is out.
    for (const Case& c :
         {Case{CPoint(11 * x, 0), CGameAIBase::ACTION_ERROR}, Case{CPoint(7 * x, 8 * y), CGameAIBase::ACTION_ERROR},
          Case{CPoint(6 * x, 8 * y), CGameAIBase::ACTION_DONE}, Case{CPoint(-10 * x, 0), CGameAIBase::ACTION_DONE}}) {
        // Empties the party, so the one member added next is the only one searched. Otherwise a
        // sword left with an earlier member could satisfy the action.
        m_game->m_nCharacters = 0;
        CGameSprite* member = Member(CPoint(10 * x + c.offset.x, 10 * y + c.offset.y));
        Give(*member, 18, "SWORD");
        EXPECT_EQ(Execute(taker, ItemAction(CAIAction::TAKEPARTYITEMRANGE, "SWORD")), c.result)
            << c.offset.x / x << ", " << c.offset.y / y;
        DropMessages();
    }
}

TEST_F(PartyItems, PlacingFillsSlotsAndDropsTheRestOnTheGround) {
    CGameSprite* stranger = MakeCreature(CPoint(100, 100));
    // A count of 3 makes two copies plus the item handed in, and a result of 1 says that all of
    // them found a slot.
    EXPECT_EQ(stranger->PlaceItem(new CItem(CResRef("SWORD"), 3, 0, 0, 0, 0), 1, 1, 3, 0), 1);
    EXPECT_EQ(Slots(*stranger), (std::vector<std::string>{"31 SWORD:3", "32 SWORD:3", "33 SWORD:3"}))
        << "the copies go first, then the item itself";

    CGameSprite* member = Member(CPoint(200, 200));
    // Stops before the last pack slot and leaves exactly one free, so of the two items placed
    // below one fits and one does not.
    for (int16_t slot = CGameSpriteEquipment::SLOT_INVENTORY_FIRST; slot < CGameSpriteEquipment::SLOT_INVENTORY_LAST;
         ++slot)
        Give(*member, slot, "ARROW");
    EXPECT_EQ(member->PlaceItem(new CItem(CResRef("SWORD"), 1, 0, 0, 0, 0), 1, 1, 2, 0), 0);
    EXPECT_EQ(Slots(*member).back(), "33 SWORD:1") << "the last free pack slot takes the first copy";
    // The pile is found through the creature's cell, so asking again returns the same id instead
    // of making a second pile.
    const int32_t pileId = m_game->GetGroundPile(member->m_id);
    CGameObject* pile = nullptr;
    ASSERT_EQ(CGameObjectArray::GetShare(pileId, &pile), CGameObjectArray::SUCCESS);
    // The cast relies on a ground pile being a container.
    EXPECT_EQ(static_cast<CGameContainer*>(pile)->GetNumTrueItems(), 1) << "the item itself lies on the ground";
    EXPECT_EQ(m_game->GetGroundPile(member->m_id), pileId) << "one pile per cell";

    CItem* kept = new CItem(CResRef("SWORD"), 1, 0, 0, 0, 0);
    // The pack is full, so the item finds no slot. With the third argument at 0 it is not put on
    // the ground either, and the test must delete it.
    EXPECT_EQ(member->PlaceItem(kept, 1, 0, 1, 0), 0) << "without disposal the item stays the caller's";
    delete kept;
}

TEST_F(PartyItems, CreatedItemsCarryTheirCharges) {
    CGameAIBase* giver = Make<CGameAIBase>(CPoint(50, 50));
    CGameSprite* member = Member(CPoint(200, 200));
    // The first integer is the number of charges: 5 here becomes SWORD:5.
    CAIAction action = Action(CAIAction::GIVEITEMCREATE, member->m_id, 5, 0, 0);
    action.m_string1 = "SWORD";
    EXPECT_EQ(Execute(giver, action), CGameAIBase::ACTION_DONE);
    Pump();
    EXPECT_EQ(Slots(*member), std::vector<std::string>{"18 SWORD:5"});

    action.m_string1 = "NOSUCH";
    // An item whose resource cannot be found makes the action fail.
    EXPECT_EQ(Execute(giver, action), CGameAIBase::ACTION_ERROR);
    action.m_string1 = "SWORD";
    action.m_object = Selector(-1);
    EXPECT_EQ(Execute(giver, action), CGameAIBase::ACTION_ERROR) << "nobody to give it to";
    // The Pump above consumed the first gift's message, so a count of 0 shows that neither failed
    // call queued one.
    EXPECT_EQ(Queued<CMessageAddItem>().size(), 0u);
}

TEST_F(PartyItems, TakingAListRechargesAndMakesUpTheShortfall) {
    CAbilityFile wand;
    // Two abilities, because an item keeps a separate charge count for each.
    wand.abilities = {{0, 0}, {0, 0}};
    CWrittenAbilityFile written = WriteAbilityFile(wand);
    // Charges of 7 and 9 (the written 0xA0A0 and 0xA1A1 have bit 15 set, which stores as 0).
    for (const auto& [ability, charges] : {std::pair<size_t, uint8_t>{0, 7}, {1, 9}}) {
        // Each ability record takes 56 bytes and its charges start at 0x22, low byte first. For
        // ability 1 that is byte 56 + 34 = 90 after the first record's start.
        written.bytes[written.abilityOffset + 56 * ability + 0x22] = charges;
        written.bytes[written.abilityOffset + 56 * ability + 0x23] = 0;
    }
    const std::vector<unsigned char>& bytes = written.bytes;
    Serve("WAND", ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    ServeItem("GEM");
    // The table's default entry, gem, names the item that makes up a shortfall; the rows name the
    // items to take.
    Serve2DA("QUESTITM", C2DAWriter("gem", {"ITEM"}).Row("0", {"WAND"}).Row("1", {"SWORD"}).Text());
    CGameSprite* taker = MakeCreature(CPoint(100, 100));
    CGameSprite* first = Member(CPoint(200, 200));
    CGameSprite* second = Member(CPoint(220, 200));
    Give(*first, 18, "WAND", 1);
    Give(*second, 20, "SWORD", 1);
    Give(*second, 21, "SWORD", 1);

    // Four are asked for, but the party holds one wand and two swords. The missing 4 - 3 = 1 is
    // filled with a GEM.
    CAIAction upToFour = ItemAction(226, "QUESTITM", 4);
    EXPECT_EQ(Execute(taker, upToFour), CGameAIBase::ACTION_DONE);
    Pump();
    EXPECT_TRUE(Slots(*first).empty());
    EXPECT_TRUE(Slots(*second).empty());
    // The wand's charges come from its abilities.
    EXPECT_EQ(Slots(*taker), (std::vector<std::string>{"30 GEM:0", "31 SWORD:0", "32 SWORD:0", "33 WAND:7"}));
    EXPECT_EQ(taker->m_equipment.m_items[33]->GetUsageCount(1), 9);

    Give(*second, 20, "SWORD", 1);
    Give(*second, 21, "SWORD", 1);
    // No wand is left in the party, so the second row supplies the one item allowed, from the
    // lower slot.
    EXPECT_EQ(Execute(taker, ItemAction(226, "QUESTITM", 1)), CGameAIBase::ACTION_DONE);
    Pump();
    EXPECT_EQ(Slots(*second), std::vector<std::string>{"21 SWORD:1"}) << "the limit stops the taking";
    EXPECT_EQ(Execute(taker, ItemAction(CAIAction::TAKEITEMLIST, "QUESTITM", 0)), CGameAIBase::ACTION_DONE);
    Pump();
    EXPECT_TRUE(Slots(*second).empty()) << "without a limit everything listed goes";
    // The four items from before, one taken under the limit and one without it.
    EXPECT_EQ(Slots(*taker).size(), 6u) << "no shortfall items without a limit";
}

TEST_F(PartyItems, ReplacingAndTransformingItems) {
    CGameAIBase* giver = Make<CGameAIBase>(CPoint(50, 50));
    CGameSprite* member = Member(CPoint(200, 200));
    Give(*member, 7, "SWORD", 3);
    auto replace = [&](const char* newName, const char* oldName) {
        // For this action the first string is the new item, the second the old one, and 9 the
        // charges of the new item.
        CAIAction action = Action(278, member->m_id, 9, 0, 0);
        action.m_string1 = newName;
        action.m_string2 = oldName;
        return Execute(giver, action);
    };
    EXPECT_EQ(replace("ARROW", "SWORD"), CGameAIBase::ACTION_DONE);
    // The old item need not be there: the new one is then simply added, here to slot 18.
    EXPECT_EQ(replace("ARROW", "NOSUCH"), CGameAIBase::ACTION_DONE);
    // A new item without a resource fails, and what the member holds stays as it was.
    EXPECT_EQ(replace("NOSUCH", "SWORD"), CGameAIBase::ACTION_ERROR);
    Pump();
    EXPECT_EQ(Slots(*member), (std::vector<std::string>{"7 ARROW:9", "18 ARROW:9"}))
        << "the old item's slot, else the first empty pack slot";

    // Slot 18 already holds the arrows from the second call, so this leaves the pack without a
    // free slot.
    for (int16_t slot = 19; slot <= CGameSpriteEquipment::SLOT_INVENTORY_LAST; ++slot)
        Give(*member, slot, "SWORD");
    EXPECT_EQ(replace("SWORD", "NOSUCH"), CGameAIBase::ACTION_DONE);
    Pump();
    // Index 1 is slot 18, since the item in slot 7 is listed first.
    EXPECT_EQ(Slots(*member)[1], "18 SWORD:9") << "a full pack gives up slot 18";
    CGameObject* pile = nullptr;
    ASSERT_EQ(CGameObjectArray::GetShare(m_game->GetGroundPile(member->m_id), &pile), CGameObjectArray::SUCCESS);
    EXPECT_EQ(static_cast<CGameContainer*>(pile)->GetNumTrueItems(), 1) << "its item lies on the ground";

    // Here the first string is the old item and the second the new one, the reverse of action 278.
    CAIAction transform = ItemAction(356, "ARROW");
    transform.m_string2 = "SWORD";
    EXPECT_EQ(Execute(member, transform), CGameAIBase::ACTION_DONE);
    Pump();
    // The 9 charges came from the ARROW in slot 7; the action itself passes none.
    EXPECT_EQ(Slots(*member)[0], "7 SWORD:9") << "the new resource keeps the old item's charges";
    transform.m_string2 = "NOSUCH";
    EXPECT_EQ(Execute(member, transform), CGameAIBase::ACTION_ERROR);
    transform.m_string2 = "SWORD";
    EXPECT_EQ(Execute(giver, transform), CGameAIBase::ACTION_ERROR) << "creatures only";
}

namespace {

class ItemFeedback : public PartyItems {
  protected:
    // An item whose unidentified name is the string reference nameRef.
    static void ServeNamedItem(const char* name, uint32_t nameRef) {
        std::vector<unsigned char> bytes = WriteSignedFile("ITM ", "V1  ", ABILITY_FILE_HEADER_SIZE);
        // The name reference is written to both name fields, so a line shows the same number
        // whichever of the two is read.
        PokeU32(bytes, 0x08, nameRef);
        PokeU32(bytes, 0x0C, nameRef); // it needs no lore: identified at once
        Serve(name, ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    std::vector<std::pair<uint32_t, uint32_t>> Lines() const {
        std::vector<std::pair<uint32_t, uint32_t>> lines;
        // GetNext also moves pos forward, so the loop header has no step of its own.
        for (POSITION pos = m_game->m_feedback.GetHeadPosition(); pos != nullptr;) {
            const CVanGame::CFeedbackLine& line = m_game->m_feedback.GetNext(pos);
            lines.emplace_back(line.m_code, line.m_stringRef);
        }
        return lines;
    }
};

TEST_F(ItemFeedback, ThePartyHearsOfItemsItLosesAndGains) {
    // Different references let a line tell which of the two items it is about.
    ServeNamedItem("GEM", 71);
    ServeNamedItem("OLDGEM", 72);
    constexpr uint32_t LOST = CVanGame::FEEDBACK_ITEMLOST;
    constexpr uint32_t GAINED = CVanGame::FEEDBACK_ITEMGAINED;
    struct Case {
        const char* name;
        bool member;
        int feedback;
        std::vector<std::pair<uint32_t, uint32_t>> lines;
    };
    // Three items are placed each time. For a stranger the two copies report a loss even without
    // feedback, and the feedback flag adds the line for the item itself. A member's gain through
    // PlaceItem adds no line.
    const Case cases[] = {
        {"stranger, copies only", false, 0, {{LOST, 71}, {LOST, 71}}},
        {"stranger, with feedback", false, 1, {{LOST, 71}, {LOST, 71}, {LOST, 71}}},
        {"member", true, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lines pile up in the game object, so each case starts from an empty list.
        m_game->m_feedback.RemoveAll();
        CGameSprite* receiver = c.member ? Member(CPoint(100, 100)) : MakeCreature(CPoint(100, 100));
        receiver->PlaceItem(new CItem(CResRef("GEM"), 1, 0, 0, 0, 0), 1, 1, 3, c.feedback);
        EXPECT_EQ(c.lines, Lines());
    }

    m_game->m_feedback.RemoveAll();
    CGameAIBase* giver = Make<CGameAIBase>(CPoint(50, 50));
    CGameSprite* member = Member(CPoint(200, 200));
    CAIAction replace = Action(278, member->m_id, 1, 0, 0);
    replace.m_string1 = "GEM";
    replace.m_string2 = "OLDGEM";
    EXPECT_EQ(Execute(giver, replace), CGameAIBase::ACTION_DONE);
    // The loss comes before the gain, and both lines are there before any Pump. The member holds
    // no OLDGEM, so the lines follow from the two names in the action.
    EXPECT_EQ(Lines(), (std::vector<std::pair<uint32_t, uint32_t>>{{LOST, 72}, {GAINED, 71}}));
    m_game->m_feedback.RemoveAll();
    CGameSprite* stranger = MakeCreature(CPoint(300, 300));
    CAIAction give = Action(CAIAction::GIVEITEMCREATE, stranger->m_id, 1, 0, 0);
    give.m_string1 = "GEM";
    EXPECT_EQ(Execute(giver, give), CGameAIBase::ACTION_DONE);
    // Executing a gift of a newly created item to a stranger adds no line: the party neither had
    // it nor gets it.
    EXPECT_TRUE(Lines().empty());
}

} // namespace
