/*
 * Checks how the rules tables answer for companions, loading hints, summoning, random treasure and
 * the starting equipment of the expansion campaign. The tests first serve small 2DA tables as
 * text, then call Rules() and compare its answers with the cells they wrote. Items need one step
 * more: Game() has to run before their files are served. The equipment test then works on a live
 * creature, whose slots are read back as short strings.
 */
#include "rules/cruletables.h"

#include "CharacterTest.h"
#include "EngineText.h"
#include "GameDataWriters.h"
#include "RuleTextWriters.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using enginetext::Str;

class Companions : public CCharacterRulesTest {
  protected:
    // A signed file of header size is enough here, because the tests look only at an item's name,
    // use count and identified flag.
    static void ServeItemFile(const char* name) {
        const std::vector<unsigned char> bytes = WriteSignedFile("ITM ", "V1  ", ABILITY_FILE_HEADER_SIZE);
        // The size goes with the pointer because binary data may hold zero bytes, at which a plain
        // C string would end.
        Serve(name, 1005, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // "25StWeap" with the cells of the every-class column by row.
    static void ServeStartEquipment(const std::vector<std::string>& cells) {
        std::vector<std::string> columns;
        for (int column = 0; column < CRuleTables::START_EQUIPMENT_ALL_CLASSES; ++column)
            columns.push_back("C" + std::to_string(column));
        C2DAWriter table("*", columns);
        for (size_t row = 0; row < cells.size(); ++row) {
            // The stars fill the positions before START_EQUIPMENT_ALL_CLASSES, so the given cell
            // lands exactly at that index. The row's name is its number, which decides the slot
            // the item is meant for.
            std::vector<std::string> rowCells(CRuleTables::START_EQUIPMENT_ALL_CLASSES, "*");
            rowCells.push_back(cells[row]);
            table.Row(std::to_string(row), rowCells);
        }
        Serve2DA("25STWEAP", table.Text());
    }
    // Gives "-" for an empty slot, otherwise name, colon and first use count, such as "ARROW1:20
    // identified", so that one comparison covers all three properties.
    static std::string Held(const CGameSprite& creature, int slot) {
        const CItem* item = creature.m_equipment.m_items[slot];
        if (item == nullptr) return "-";
        return Str(item->GetResRef().GetResRefStr()) + ":" + std::to_string(item->GetUsageCount(0)) +
               ((item->GetFlags() & CItem::FLAG_IDENTIFIED) != 0 ? " identified" : "");
    }
};

} // namespace

TEST_F(Companions, TheExpansionFlagPicksTheTwentyFiveColumns) {
    Serve2DA("PDIALOG", C2DAWriter("NONE", {"POST_DIALOG_FILE", "JOIN_DIALOG_FILE", "DREAM_SCRIPT_FILE",
                                            "25POST_DIALOG_FILE", "25JOIN_DIALOG_FILE", "25DREAM_SCRIPT_FILE"})
                            .Row("MIRA", {"MIRAP", "MIRAJ", "MIRAD", "MIRA25P", "MIRA25J", "MIRA25D"})
                            .Text());
    Serve2DA("INTERDIA", C2DAWriter("NONE", {"FILE", "25FILE"}).Row("MIRA", {"BMIRA", "BMIRA25"}).Text());
    // Forty rows give 39 hints and three rows give 2: the count is one less than the rows.
    Serve2DA("LOADHINT", C2DAWriter("0", {"STRREF"}).Rows(40, {"7"}).Text());
    Serve2DA("LOADH25", C2DAWriter("0", {"STRREF"}).Rows(3, {"9"}).Text());
    Serve2DA("NPCLEVEL", C2DAWriter("0", {"A"}).Row("1", {"1"}).Text());
    CVanGame& game = Game();
    const CRuleTables& rules = Rules();
    struct Case {
        int expansion;
        const char *post, *join, *dream, *banter;
        int hints, hint;
    };
    for (const Case& c : {Case{0, "MIRAP", "MIRAJ", "MIRAD", "BMIRA", 39, 7},
                          Case{1, "MIRA25P", "MIRA25J", "MIRA25D", "BMIRA25", 2, 9}}) {
        // The flag changes while the same rules object stays in use, so the choice of column or
        // table has to be made at each call and not once at loading.
        game.m_bExpansionCampaign = c.expansion;
        EXPECT_EQ(Str(rules.GetPostDialogFile("mira")), c.post);
        EXPECT_EQ(Str(rules.GetJoinDialogFile("MIRA")), c.join);
        EXPECT_EQ(Str(rules.GetDreamFile("MIRA")), c.dream);
        EXPECT_EQ(Str(rules.GetBanterDialogFile("MIRA")), c.banter);
        EXPECT_EQ(rules.GetNumLoadingHints(), c.hints);
        EXPECT_EQ(rules.GetLoadingHint(1), c.hint);
        EXPECT_EQ(rules.GetNPCChart(), c.expansion != 0 ? &rules.m_npcLevel25 : &rules.m_npcLevel);
    }
    // A name without a row gets the table's default value.
    EXPECT_EQ(Str(rules.GetJoinDialogFile("ROWAN")), "NONE");
}

TEST_F(Companions, SummoningTablesAndRandomTreasure) {
    // The tables differ in their default values, A, B and M, which tells the test which one it was
    // given. An index outside SMTABLES, on either side, falls back to MONSUM01.
    Serve2DA("SMTABLES", C2DAWriter("*", {"TABLE"}).Row("0", {"SUMA"}).Row("1", {"SUMB"}).Text());
    Serve2DA("SUMA", C2DAWriter("A", {"X"}).Text());
    Serve2DA("SUMB", C2DAWriter("B", {"X"}).Text());
    Serve2DA("MONSUM01", C2DAWriter("M", {"X"}).Text());
    Serve2DA(
        "RNDTRES",
        C2DAWriter("*", {"1", "2", "3", "4"}).Row("GEMS", {"GEM01", "GEM02", "*", "GEM03"}).Row("EMPTY", {"*"}).Text());
    const CRuleTables& rules = Rules();
    EXPECT_EQ(Str(rules.GetSummoningTable(1)->m_defaultValue), "B");
    for (int table : {-1, 2})
        EXPECT_EQ(Str(rules.GetSummoningTable(table)->m_defaultValue), "M") << table;

    std::set<std::string> picked;
    for (unsigned seed = 1; seed <= 64; ++seed) {
        // Reseeding makes the picks repeatable. GetRandomItem replaces the name it is given, so a
        // fresh "GEMS" is needed on each pass.
        srand(seed);
        CString name = "GEMS";
        rules.GetRandomItem(name);
        picked.insert(Str(name));
    }
    EXPECT_EQ(picked, (std::set<std::string>{"GEM01", "GEM02"})) << "the star ends the row";
    // Row names are matched by case here, and a name without a row is left as it was.
    for (const char* unchanged : {"gems", "NOTREASURE"}) {
        CString name = unchanged;
        rules.GetRandomItem(name);
        EXPECT_EQ(Str(name), unchanged);
    }
    CString empty = "EMPTY";
    rules.GetRandomItem(empty);
    EXPECT_EQ(Str(empty), "*") << "a row without items gives its first cell";
}

TEST_F(Companions, StartEquipmentFillsItsSlotsOrTheInventory) {
    std::vector<std::string> cells(21, "*");
    cells[0] = "ARMOR1";
    cells[3] = "RING1";      // no slot: the inventory
    cells[4] = "NOSUCH";     // skipped
    cells[11] = "ARROW1,20"; // twenty uses
    cells[19] = "SWORD1";    // the weapon slot, which is taken
    cells[20] = "SWORD2,";   // an empty count is 1
    ServeStartEquipment(cells);
    Game(); // items are served once the application's resource manager stands
    for (const char* name : {"ARMOR1", "RING1", "ARROW1", "SWORD1", "SWORD2"})
        ServeItemFile(name);
    CGameSprite& creature = Character(2);
    creature.m_id = creature.m_liveTypeAI.m_instance; // as registered, so the inventory takes items
    // Occupies the weapon slot beforehand, so that SWORD1 from row 19 has to go to the inventory.
    creature.m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON] = new CItem(CResRef("SWORD2"), 1, 0, 0, 0, 0);
    Rules().Add25StartEquipment(&creature, 1);
    EXPECT_EQ(Held(creature, CGameSpriteEquipment::SLOT_ARMOR), "ARMOR1:1 identified");
    EXPECT_EQ(Held(creature, CGameSpriteEquipment::SLOT_RING_LEFT), "-");
    EXPECT_EQ(Held(creature, CGameSpriteEquipment::SLOT_AMMO), "ARROW1:20 identified");
    EXPECT_EQ(Held(creature, CGameSpriteEquipment::SLOT_WEAPON), "SWORD2:1 identified") << "it needs no lore";
    // A creature outside the party fills its inventory from slot 33 down.
    EXPECT_EQ(Held(creature, 33), "RING1:1 identified");
    EXPECT_EQ(Held(creature, 32), "SWORD1:1 identified");
    EXPECT_EQ(Held(creature, 31), "SWORD2:1 identified");
    // Three items went to the inventory in row order, 3, 19 and 20. NOSUCH used up no place.
    EXPECT_EQ(Held(creature, 30), "-");

    delete creature.m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON];
    // The pointer must be cleared after the delete, or the slot would still count as taken and
    // Held would read freed memory.
    creature.m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON] = nullptr;
    // Starting from the fist shows that filling the weapon slot also selects it.
    creature.m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_FIST;
    Rules().Add25StartEquipment(&creature, 1);
    EXPECT_EQ(Held(creature, CGameSpriteEquipment::SLOT_WEAPON), "SWORD1:1 identified");
    EXPECT_EQ(creature.m_equipment.m_selectedWeapon, CGameSpriteEquipment::SLOT_WEAPON) << "the current weapon";
}
