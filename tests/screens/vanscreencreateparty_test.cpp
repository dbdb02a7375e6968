// The party formation screen: the slot records it publishes, deleting a member (the protagonist handed on),
// filling the party from the start-party table, taking a saved game's party, and Done pooling the gold and giving
// start equipment only to those who carry nothing.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "CharacterFolderTest.h"
#include "CreatureWriter.h"
#include "LogCapture.h"
#include "RuleTextWriters.h"
#include "SavWriter.h"
#include "app/Quorin.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/cimportgame.h"
#include "game/vangame.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreencreateparty.h"
#include "script/caiobjecttype.h"
#include "ui/ui.h"

namespace createpartytest {

constexpr int TYPE_2DA = 1012;
constexpr int TYPE_CREATURE = 1009;

// Holds both screens, because the party screen starts creations on the other one. The helpers
// build parties, start-party tables and creature files.
class PartyCreation : public CCharacterFolderTest {
  protected:
    void SetUp() override {
        CCharacterFolderTest::SetUp();
        m_creation = new CScreenCreateChar();
        m_app->m_pEngineCreateChar = m_creation;
        m_party = new CScreenCreateParty();
        m_app->m_pEngineCreateParty = m_party;
        CTlkWriter tlk;
        // Pads with empty texts so that the next AddText lands on the wanted reference: for 5 it
        // adds rows until the last is 4. It always adds at least one row, so STRREF_DELETE must be
        // at least two above STRREF_CREATE.
        const auto fillUntil = [&tlk](uint32_t reference) {
            uint32_t last = tlk.AddText("");
            while (last + 1 < reference)
                last = tlk.AddText("");
        };
        fillUntil(CScreenCreateParty::STRREF_CREATE);
        tlk.AddText("Create");
        fillUntil(CScreenCreateParty::STRREF_DELETE);
        tlk.AddText("Delete");
        const auto path = m_tree.WriteFile("install/party.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        // The table has to exist before the screen publishes its slot records into it.
        Lua("partyImport = {}");
    }
    // ENGINE_MODE is static and outlives the fixture. Resetting it here keeps a changed mode from
    // reaching the next test, even when an assertion ends this one early.
    void TearDown() override {
        CQuorin::ENGINE_MODE = 0;
        CCharacterFolderTest::TearDown();
    }
    static void Lua(const char* chunk) { ASSERT_EQ(luaL_dostring(g_lua, chunk), LUA_OK) << lua_tostring(g_lua, -1); }
    // An expression that raises an error, such as indexing a record that was never published,
    // reads "(error)" and so fails the comparison instead of stopping the run.
    static std::string Global(const std::string& expression) {
        const std::string chunk = "return tostring(" + expression + ")";
        if (luaL_dostring(g_lua, chunk.c_str()) != LUA_OK) return "(error)";
        std::string value = lua_tostring(g_lua, -1);
        lua_pop(g_lua, 1);
        return value;
    }
    // A party member: exportable (made by the creation screen) or not, with its gold and small portrait.
    CGameSprite* Member(const char* name, bool exportable, uint32_t gold = 0) {
        auto* member = Make<CGameSprite>();
        member->m_displayName = name;
        member->m_baseStats.m_name = 0xFFFFFFFF;
        member->m_baseStats.m_flags = exportable ? CScreenCreateChar::NEW_CHARACTER_FLAGS : 0;
        member->m_baseStats.m_gold = gold;
        // The portrait is the first six letters of the name plus S, which reads back in capitals:
        // "Tamsin" becomes "TAMSINS".
        CResRef(CString(name).Left(6) + "S").GetResRef(member->m_baseStats.m_portraitSmall);
        // EXPECT and not ASSERT, because gtest's fatal assertions can only be used in functions
        // that return void.
        EXPECT_TRUE(m_game->AddCharacterToParty(member->m_id, -1));
        m_game->UpdateCharacterSlots();
        return member;
    }
    // The start-party table: one row per slot number naming the creature resource.
    void ServeStartParty(const std::vector<std::string>& creatures) {
        C2DAWriter table("*", {"CHAR"});
        for (size_t row = 0; row < creatures.size(); ++row)
            table.Row(std::to_string(row), {creatures[row]});
        Serve("ZKRPARTY", TYPE_2DA, table.Text());
        m_game->m_ruleTables.m_zkrStartParty.Load(CResRef("ZKRPARTY"));
    }
    static void ServeCreature(const char* name, uint32_t biography) {
        CCreatureWriter writer;
        writer.m_header.m_stats.m_speech[CVanGame::SPEECH_BIOGRAPHY] = biography;
        // Neutral on purpose: a creature that reads EA_PC after the import must have been changed
        // by it.
        writer.m_header.m_identity.m_enemyAlly = CAIObjectType::EA_NEUTRAL;
        writer.m_header.m_identity.m_class = 2;
        const std::vector<uint8_t> image = writer.Build();
        Serve(name, TYPE_CREATURE, std::string(image.begin(), image.end()));
    }
    // Counts filled slots and not a stored total, so gaps in the party do not matter.
    int PartySize() const {
        int filled = 0;
        for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot)
            filled += CScreenCreateParty::SlotCharacter(slot) != nullptr ? 1 : 0;
        return filled;
    }

    CScreenCreateChar* m_creation = nullptr;
    CScreenCreateParty* m_party = nullptr;
};

TEST_F(PartyCreation, TheSlotRecordsShowNamesOrTheSilhouetteOfTheEngineMode) {
    const struct {
        int mode;
        const char* silhouette;
    } cases[] = {{0, "noportls"}, {2, "noportsm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The mode alone picks the silhouette for an empty slot: "noportls" for 0, "noportsm" for
        // 2.
        CQuorin::ENGINE_MODE = c.mode;
        m_party->UpdateLuaTables();
        for (int slot = 1; slot <= 6; ++slot) {
            const std::string record = "partyImport.character[" + std::to_string(slot) + "]";
            EXPECT_EQ(Global(record + ".name"), "");
            EXPECT_EQ(Global(record + ".portrait"), c.silhouette);
            EXPECT_EQ(Global(record + ".createdelete"), "Create");
        }
        EXPECT_EQ(Global("partyImport.playbuttonclickable"), "false") << "an empty party cannot start";
    }
    CQuorin::ENGINE_MODE = 0;

    CGameSprite* first = Member("Tamsin", false);
    m_game->SetProtagonist(first->m_id);
    m_party->UpdateLuaTables();
    EXPECT_EQ(Global("partyImport.character[1].name"), "Tamsin");
    EXPECT_EQ(Global("partyImport.character[1].portrait"), "TAMSINS");
    EXPECT_EQ(Global("partyImport.character[1].createdelete"), "Delete");
    EXPECT_EQ(Global("partyImport.character[2].createdelete"), "Create");
    // Having a protagonist is not enough to start; its flags must also mark it as exportable.
    EXPECT_EQ(Global("partyImport.playbuttonclickable"), "false") << "a protagonist that is not exportable";
    first->m_baseStats.m_flags = CScreenCreateChar::NEW_CHARACTER_FLAGS;
    // The Lua records are a snapshot, so the changed flags show only after they are published
    // again.
    m_party->UpdateLuaTables();
    EXPECT_EQ(Global("partyImport.playbuttonclickable"), "true");
}

TEST_F(PartyCreation, DeletingTheProtagonistHandsOverToTheFirstExportableCharacterLeft) {
    CGameSprite* hero = Member("Hero", true);
    Member("Hired", false);
    CGameSprite* third = Member("Third", true);
    m_game->MakeCharacterProtagonist(hero->m_id);
    // The ids are copied now because the hero's pointer must not be used once the click below has
    // destroyed the creature.
    const int32_t heroId = hero->m_id;
    const int32_t thirdId = third->m_id;

    m_party->OnCreateDeleteButtonClick(0);
    EXPECT_EQ(CGameSprite::FindByHandle(heroId), nullptr) << "the deleted character is destroyed";
    EXPECT_EQ(PartySize(), 2);
    EXPECT_EQ(m_game->GetProtagonist(), thirdId) << "the non-exportable member is passed over";
    EXPECT_EQ(Global("partyImport.playbuttonclickable"), "true");

    // The slot is looked up by id, so the test does not rely on where Third stands after the first
    // deletion. Hired is then the only one left, and it is not exportable.
    m_party->OnCreateDeleteButtonClick(m_game->GetCharacterSlotFromId(thirdId));
    EXPECT_EQ(PartySize(), 1);
    EXPECT_EQ(m_game->m_protagonist, -1) << "no exportable character is left: none is chosen";
    EXPECT_EQ(Global("partyImport.playbuttonclickable"), "false");

    // Slots outside the party do nothing.
    m_party->OnCreateDeleteButtonClick(-1);
    // Slots run from 0 to 5, so -1 and 6 are the nearest values outside each end.
    m_party->OnCreateDeleteButtonClick(6);
    EXPECT_EQ(PartySize(), 1);
}

TEST_F(PartyCreation, AnEmptySlotStartsACreationForItAndBackingOutReturnsWithNothingMade) {
    // The creature the new character is built from, which must be served before the click that
    // starts the creation.
    ServeCreature("CHARBASE", 0xFFFFFFFF);
    Member("Hero", true);
    m_party->OnCreateDeleteButtonClick(1);
    ASSERT_NE(m_creation->GetCreature(), nullptr);
    EXPECT_EQ(m_creation->m_nPartySlot, 1);
    EXPECT_EQ(m_creation->m_nEngineState, CScreenCreateChar::STATE_PARTY_SLOT);
    // Kept because cancelling sets m_nSpriteId to -1, after which the creature could not be looked
    // up.
    const int32_t made = m_creation->m_nSpriteId;

    m_creation->OnPrerollCancelButtonClick();
    EXPECT_EQ(CGameSprite::FindByHandle(made), nullptr) << "the half-made creature is gone";
    EXPECT_EQ(m_creation->m_nSpriteId, -1);
    EXPECT_EQ(PartySize(), 1);
}

TEST_F(PartyCreation, TheStartPartyTableFillsUpToTheFirstFilledSlotOrEveryEmptyOne) {
    ServeCreature("ZKR0", 77);
    ServeCreature("ZKR1", 0xFFFFFFFF);
    ServeCreature("ZKR2", 0xFFFFFFFF);
    // Row numbers are slot numbers. No creature is served for the fourth name, which tests a row
    // that cannot be loaded.
    ServeStartParty({"ZKR0", "ZKR1", "ZKR2", "MISSING"});

    // Must exist before the import, as it is the import that logs the missing name.
    CLogCapture log;
    m_party->ImportFrom2DA(0);
    EXPECT_EQ(PartySize(), 3) << "rows 0 to 2; the missing creature leaves its slot empty";
    EXPECT_TRUE(log.HasPart("\"MISSING\""));
    CGameSprite* first = CScreenCreateParty::SlotCharacter(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_resRef, CResRef("ZKR0"));
    EXPECT_EQ(first->m_liveTypeAI.m_enemyAlly, CAIObjectType::EA_PC);
    EXPECT_EQ(first->m_typeAI.m_enemyAlly, CAIObjectType::EA_PC);
    EXPECT_EQ(first->m_startTypeAI.m_enemyAlly, CAIObjectType::EA_PC);
    EXPECT_EQ(first->m_bGlobal, 1);
    EXPECT_NE(first->m_baseStats.m_flags & CScreenCreateChar::NEW_CHARACTER_FLAGS, 0u);
    EXPECT_EQ(first->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY], 77u) << "the biography it came with stays";

    // A filled slot 0 stops the walk at once; fill-all skips it and fills the rest.
    m_party->OnCreateDeleteButtonClick(2);
    // The higher slot went first, so emptying it could not move the member in slot 1 before this
    // click.
    m_party->OnCreateDeleteButtonClick(1);
    ASSERT_EQ(PartySize(), 1);
    m_party->ImportFrom2DA(0);
    EXPECT_EQ(PartySize(), 1);
    // Slot 0 is kept this time and only the empty slots take their rows. The fourth row fails
    // again, which leaves three members.
    m_party->ImportFrom2DA(1);
    EXPECT_EQ(PartySize(), 3) << "rows 1 and 2 fill slots 1 and 2";
    EXPECT_EQ(CScreenCreateParty::SlotCharacter(1)->m_resRef, CResRef("ZKR1"));
}

TEST_F(PartyCreation, DonePoolsTheGoldAndGivesStartEquipmentOnlyToThoseWhoCarryNothing) {
    ServeItem("PLATE");
    ServeItem("DAGGER");
    std::vector<std::string> columns, cells;
    // The bound is inclusive, so the all-classes column is filled too and PLATE is found whichever
    // column the rules read for the character.
    for (int column = 0; column <= CRuleTables::START_EQUIPMENT_ALL_CLASSES; ++column) {
        columns.push_back("C" + std::to_string(column));
        cells.push_back("PLATE");
    }
    Serve("25STWEAP", TYPE_2DA, C2DAWriter("*", columns).Row("ARMOR", cells).Text());
    m_game->m_ruleTables.m_startEquipment25.Load(CResRef("25STWEAP"));

    // Outside the arena the two purses are pooled, 50 + 30 = 80. In the arena nothing is pooled
    // and no equipment is given.
    const struct {
        int arena;
        uint32_t poolGrowth;
        bool equipped;
    } cases[] = {{0, 80, true}, {1, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arena);
        // Clears the members of the previous case, which would otherwise still hold slots and
        // gold.
        m_game->DeleteCharacters(0);
        m_game->m_bArenaCampaign = c.arena;
        CGameSprite* bare = Member("Bare", true, 50);
        CGameSprite* armed = Member("Armed", true, 30);
        // A single item in the first inventory slot is enough to count as carrying something,
        // though the armour slot is empty.
        armed->m_equipment.m_items[CGameSpriteEquipment::SLOT_INVENTORY_FIRST] =
            new CItem(CResRef("DAGGER"), 1, 0, 0, 0, 0);
        m_game->MakeCharacterProtagonist(bare->m_id);
        // The party gold carries over from one case to the next, so only its growth is compared.
        const uint32_t before = m_game->m_nPartyGold;
        m_party->OnDoneButtonClick();
        // Runs the message handler once, so that whatever Done has queued takes effect before the
        // checks.
        m_app->m_cMessageHandler.AsynchronousUpdate();
        EXPECT_EQ(m_game->m_nPartyGold - before, c.poolGrowth);
        EXPECT_EQ(armed->m_baseStats.m_gold, c.arena != 0 ? 30u : 0u) << "the arena keeps each purse";
        const CItem* armour = bare->m_equipment.m_items[CGameSpriteEquipment::SLOT_ARMOR];
        EXPECT_EQ(armour != nullptr, c.equipped);
        EXPECT_EQ(armed->m_equipment.m_items[CGameSpriteEquipment::SLOT_ARMOR], nullptr)
            << "a character with an item keeps what it has";
        EXPECT_EQ(m_creation->m_nSpriteId, bare->m_id) << "the protagonist is handed to the creation screen";
        // Takes the difficulty menu off again so that the next case does not start with it open.
        uiPop("CHARGEN_DIFFICULTY");
    }
}

} // namespace createpartytest
