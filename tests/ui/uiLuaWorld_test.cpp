// The natives through which the interface's Lua reads and changes the game world, on the test
// world's session with the interface's Lua state.
#include "MessageLogTest.h"
#include "ui/uiLua.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "SpellWriter.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "area/cgamecontainer.h"
#include "core/QuIni.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiInput.h"

namespace {

constexpr int ITEM_TYPE = 1005;

class WorldNatives : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        uiLoadFunctions();
        StartMessageLog(*m_game);
        m_top = lua_gettop(g_lua);
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), m_top) << "the Lua stack is left as it was";
        lua_settop(g_lua, m_top);
        CWorldTest::TearDown();
    }
    static void Run(const std::string& chunk) {
        ASSERT_EQ(luaL_dostring(g_lua, chunk.c_str()), LUA_OK) << lua_tostring(g_lua, -1);
    }
    // The value of a Lua expression as text ("nil" for nil, "true"/"false" for booleans).
    static std::string Value(const std::string& expression) {
        Run("value = tostring(" + expression + ")");
        lua_getglobal(g_lua, "value");
        std::string text = lua_tostring(g_lua, -1);
        lua_pop(g_lua, 1);
        return text;
    }
    void SetVariable(const char* name, int32_t value) {
        CVariable variable;
        variable.SetName(name);
        variable.m_intValue = value;
        m_game->m_variables.AddKey(variable);
    }
    std::vector<std::string> Log() const { return MessageLogLines(); }
    // Texts the string table answers: the engine strings from 0xF00000, entry 0 the empty text.
    void LoadTexts(const std::vector<std::pair<uint32_t, std::string>>& engine, const std::vector<std::string>& plain) {
        CTlkWriter tlk;
        tlk.AddText("");
        for (const std::string& text : plain)
            tlk.AddText(text);
        std::vector<unsigned int> references;
        // Each engine text follows the plain ones in the order given.
        for (size_t i = 0; i < engine.size(); ++i) {
            tlk.AddText(engine[i].second);
            const size_t slot = engine[i].first - 0xF00000;
            if (references.size() <= slot) references.resize(slot + 1, 0);
            references[slot] = static_cast<unsigned int>(plain.size() + 1 + i);
        }
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        m_app->m_cTlkTable.OpenOverride();
        if (!references.empty())
            m_app->m_cTlkTable.LoadEngineStrings(0xF00000, static_cast<unsigned int>(references.size()),
                                                 references.data());
    }
    // An item of that name whose description is the string reference.
    static void ServeDescribedItem(const char* name, uint32_t description) {
        CItemFile file;
        file.type = 20;
        // An item without lore is identified: its identified description shows.
        file.genericDescription = file.identifiedDescription = description;
        const std::vector<unsigned char> bytes = WriteItem(file);
        Serve(name, ITEM_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    CTestTree m_tree;
    int m_top = 0;
};

TEST_F(WorldNatives, TheTicksAreTheWorldTimeTimesTwoFramesAsThirtyTwoBits) {
    const struct {
        uint32_t time;
        const char* ticks;
    } cases[] = {{100, "6000"}, {0, "0"}, {0x80000000u, "0"}, {71582789u, "44"}};
    for (const auto& c : cases) {
        m_game->m_worldTimer.m_gameTime = c.time;
        EXPECT_EQ(Value("math.floor(Vantorix_GetGameTicks())"), c.ticks) << c.time;
    }
}

TEST_F(WorldNatives, OnlyTheCutSceneInputModeIsTheCutScene) {
    const struct {
        uint32_t mode;
        const char* answer;
    } cases[] = {{0x1016E, "true"}, {0x3016E, "true"},  {0, "false"},
                 {0x16E, "false"},  {0x1016F, "false"}, {0x5016E, "false"}};
    for (const auto& c : cases) {
        m_game->m_cGameSave.m_inputMode = c.mode;
        EXPECT_EQ(Value("Vantorix_GetInCutsceneMode()"), c.answer) << std::hex << c.mode;
    }
}

TEST_F(WorldNatives, VariablesAndTheChapterReadTheirValueOrTheirDefault) {
    EXPECT_EQ(Value("Vantorix_GetScriptVarInt('QUESTDONE')"), "0");
    EXPECT_EQ(Value("Vantorix_GetMaxChapterPage()"), "-1");
    SetVariable("QUESTDONE", 7);
    SetVariable("CHAPTER", 2);
    EXPECT_EQ(Value("Vantorix_GetScriptVarInt('QUESTDONE')"), "7");
    EXPECT_EQ(Value("Vantorix_GetScriptVarInt()"), "0") << "no name names no variable";
    EXPECT_EQ(Value("Vantorix_GetMaxChapterPage()"), "2");
}

TEST_F(WorldNatives, TheJournalsOwnNotesAreAddedChangedAndRemoved) {
    LoadTexts({}, {}); // the notes' texts live in the string table's override
    // One party member, so this machine controls character bit 0 and sees its notes.
    m_game->m_characterPortraits[0] = Make<CGameSprite>()->m_id;
    m_game->m_nCharacters = 1;
    Run("chapter = 0 Vantorix_OnAddUserEntry('Buy rope')");
    ASSERT_EQ(m_game->m_cJournal.CountEntries(), 1u);
    const CGameJournalEntry& entry = m_game->m_cJournal.m_chapters[0].front();
    const uint32_t strref = entry.m_strText;
    EXPECT_EQ(std::string(static_cast<const char*>(m_game->m_cJournal.GetEntryText(0))), "Buy rope");
    Run("Vantorix_OnEditUserEntry(" + std::to_string(strref) + ", 'Buy more rope')");
    EXPECT_EQ(std::string(static_cast<const char*>(m_game->m_cJournal.GetEntryText(0))), "Buy more rope");
    Run("Vantorix_OnRemoveUserEntry(" + std::to_string(strref + 1) + ")");
    EXPECT_EQ(m_game->m_cJournal.CountEntries(), 1u) << "another reference removes nothing";
    Run("Vantorix_OnRemoveUserEntry(" + std::to_string(strref) + ")");
    EXPECT_EQ(m_game->m_cJournal.CountEntries(), 0u);
}

TEST_F(WorldNatives, TheLootPanelsDescriptionsGoToTheirRowsOnly) {
    LoadTexts({}, {"A blade.", "A band."});
    ServeDescribedItem("BLADE", 1);
    ServeDescribedItem("BAND", 2);
    auto* creature = Make<CGameSprite>(CPoint(100, 100));
    delete creature->m_equipment.m_items[18];
    creature->m_equipment.m_items[18] = new CItem(CResRef("BLADE"), 0, 0, 0, 0, 0);
    delete creature->m_equipment.m_items[38];
    creature->m_equipment.m_items[38] = new CItem(CResRef("BAND"), 0, 0, 0, 0, 0);
    auto* chest = Make<CGameContainer>(CPoint(200, 100));
    chest->SetItem(0, new CItem(CResRef("BAND"), 0, 0, 0, 0, 0));
    m_game->m_lootCreatureId = creature->m_id;
    m_game->m_lootContainerId = chest->m_id;
    const std::string band =
        "A band.\n\n" + std::string(static_cast<const char*>(CItem(CResRef("BAND"), 0, 0, 0, 0, 0).GetUsabilityText()));
    Run("loot = { groupItems = {}, containerItems = {}, groundItems = {} } "
        "for i = -1, 40 do loot.groupItems[i] = { item = {} } end "
        "loot.containerItems[0] = { item = {} } loot.containerItems[1] = { item = {} } "
        "loot.groundItems[3] = { item = {} }");
    Run("Vantorix_GetGroupItemDescription(0) Vantorix_GetGroupItemDescription(20) "
        "Vantorix_GetGroupItemDescription(21) Vantorix_GetGroupItemDescription(-1) "
        "Vantorix_GetGroupItemDescription(5)");
    EXPECT_EQ(Value("loot.groupItems[0].item.description"),
              "A blade.\n\n" +
                  std::string(static_cast<const char*>(CItem(CResRef("BLADE"), 0, 0, 0, 0, 0).GetUsabilityText())));
    EXPECT_EQ(Value("loot.groupItems[20].item.description"), band) << "row 20 is slot 38, the last";
    EXPECT_EQ(Value("loot.groupItems[21].item.description"), "nil") << "past slot 38";
    EXPECT_EQ(Value("loot.groupItems[-1].item.description"), "nil") << "before slot 18";
    EXPECT_EQ(Value("loot.groupItems[5].item.description"), "nil") << "an empty slot";
    Run("Vantorix_GetContainerItemDescription(0) Vantorix_GetContainerItemDescription(1)");
    EXPECT_EQ(Value("loot.containerItems[0].item.description"), band);
    EXPECT_EQ(Value("loot.containerItems[1].item.description"), "nil") << "no item at the row";
    Run("Vantorix_GetGroundItemDescription(3, 0, " + std::to_string(chest->m_id) + ")");
    EXPECT_EQ(Value("loot.groundItems[3].item.description"), band);
    // A row that is no element of the array, and no loot table at all, leave everything as it is.
    Run("Vantorix_GetGroundItemDescription(4, 0, " + std::to_string(chest->m_id) + ")");
    EXPECT_EQ(Value("loot.groundItems[4]"), "nil");
    Run("loot = nil Vantorix_GetGroupItemDescription(0) Vantorix_GetGroundItemDescription(1, 0, -5)");
    EXPECT_EQ(Value("loot"), "nil");
}

TEST_F(WorldNatives, AConsoleLineRunsAsTypedAndAChatLineNever) {
    LoadTexts({{0xF000E6, "/say "}}, {});
    Run("C = { value = function(self) return 41 end } ran = nil");
    Run("luaEdit = 'ran = CLUAConsole:value() + 1' Vantorix_LuaConsoleInput()");
    EXPECT_EQ(Value("ran"), "42") << "\"CLUAConsole:\" runs as \"C:\"";
    EXPECT_EQ(Value("luaEdit"), "");
    Run("luaEdit = 'ran = nosuch.field' Vantorix_LuaConsoleInput()");
    EXPECT_EQ(Value("luaEdit"), "ran = nosuch.field") << "a failed line stays for another try";
    ASSERT_GE(Log().size(), 2u);
    EXPECT_NE(Log().back().find("nosuch"), std::string::npos) << "the error is logged: " << Log().back();
    Run("luaEdit = '/say ran = 1' Vantorix_LuaConsoleInput()");
    EXPECT_EQ(Value("ran"), "42") << "a chat line is never run";
    EXPECT_EQ(Log().back(), "You are not connected to multiplayer.");
    Run("luaEdit = 'ran = (' Vantorix_LuaConsoleInput()");
    EXPECT_EQ(Value("luaEdit"), "ran = (") << "a line that does not load";
}

TEST_F(WorldNatives, LookingAtAnObjectCentresTheViewEvenWithoutAZoom) {
    m_area->m_areaAIId = Make<CScriptedObject>(CPoint(10, 10))->m_id;
    auto* creature = Make<CGameSprite>(CPoint(900, 700));
    creature->SetAIType(CAIObjectType(CAIObjectType::EA_NEUTRAL, 1, 1, 2, 0, 1, 0, creature->m_id), 1, 1);
    CVariable named;
    named.SetName("WATCHED");
    named.m_intValue = creature->m_id;
    m_area->m_namedCreatures.AddKey(named);
    m_area->m_cVantorix.m_areaSize = CSize(4000, 4000);
    const struct {
        float zoom;
        int x, y;
    } cases[] = {{1.0f, 900 - 320, 700 - 240}, {0.0f, 900 - 320, 700 - 240}, {2.0f, (900 - 320) / 2, (700 - 240) / 2}};
    for (const auto& c : cases) {
        m_area->m_cVantorix.m_fZoom = c.zoom;
        Run("Vantorix_LookAtObjectInWorld('Watched')");
        int32_t x = -1, y = -1;
        m_area->m_cVantorix.GetViewPosition(x, y);
        EXPECT_EQ(x, c.x) << c.zoom;
        EXPECT_EQ(y, c.y) << c.zoom;
    }
}

TEST_F(WorldNatives, ThePlatformAnswersAndTheOptionsItWrites) {
    Run("Vantorix_SetCloudEnabled(1)");
    EXPECT_EQ(KVGetPrivateProfileInt("Program Options", "Cloud Saves Enabled", 0), 1);
    Run("Vantorix_SetCloudEnabled(0)");
    EXPECT_EQ(KVGetPrivateProfileInt("Program Options", "Cloud Saves Enabled", 1), 0);
    EXPECT_EQ(Value("Vantorix_SignInOutButtonEnabled()"), "0");
    EXPECT_EQ(Value("Vantorix_CanImportAndroidUserDataFiles()"), "false");
    Run("mp_sessions = { [2] = { flags = 3 }, [3] = { flags = 5 } }");
    const struct {
        const char* call;
        const char* answer;
    } cases[] = {{"Vantorix_GetPasswordRequired(2)", "2"},
                 {"Vantorix_GetPasswordRequired(3)", "0"},
                 {"Vantorix_GetPasswordRequired(9)", "0"}};
    for (const auto& c : cases) {
        Run(std::string("passwordReq = nil ") + c.call);
        EXPECT_EQ(Value("passwordReq"), c.answer) << c.call;
    }
    EXPECT_NE(Value("Vantorix_GetUserDataFolder()").find("/.local/share/"), std::string::npos);
}

} // namespace

namespace {

// The world screen active over a party of two.
class PortraitNatives : public WorldNatives {
  protected:
    void SetUp() override {
        WorldNatives::SetUp();
        for (int i = 0; i < 2; ++i) {
            m_members[i] = Make<CGameSprite>(CPoint(100 + 40 * i, 100));
            m_game->m_characterPortraits[i] = m_members[i]->m_id;
        }
        m_game->m_nCharacters = 2;
        m_app->m_pActiveEngine = m_app->m_pEngineWorld;
        Run("characters = {} function getUiString(key) return key end updated = 0 "
            "function updateAttrTable() updated = updated + 1 end id = nil");
    }
    void TearDown() override {
        std::memset(draggable.icon, 0, sizeof draggable.icon);
        m_app->m_pActiveEngine = nullptr;
        WorldNatives::TearDown();
    }
    CGameSprite* m_members[2] = {};
};

TEST_F(PortraitNatives, APortraitClickSelectsAndRebuildsTheMemberUnlessAnItemIsDragged) {
    std::strcpy(draggable.icon, "IBLADE");
    Run("Vantorix_OnPortraitLClick(1) Vantorix_OnPortraitDblClick(1) Vantorix_OnPortraitRClick(1)");
    EXPECT_EQ(Value("id"), "nil") << "a dragged item keeps the portraits out";
    EXPECT_EQ(Value("updated"), "0");
    EXPECT_EQ(m_app->m_pActiveEngine, m_app->m_pEngineWorld);
    std::memset(draggable.icon, 0, sizeof draggable.icon);
    Run("Vantorix_OnPortraitLClick(1)");
    EXPECT_EQ(Value("id"), std::to_string(m_members[1]->m_id));
    EXPECT_EQ(Value("updated"), "1") << "updateAttrTable runs after the rebuild";
    EXPECT_EQ(Value("type(characters[id])"), "table");
    EXPECT_EQ(Value("Vantorix_GetNumCharacters()"), "2");
    Run("function updateAttrTable() error('broken') end Vantorix_OnPortraitLClick(0)");
    EXPECT_EQ(Value("id"), std::to_string(m_members[0]->m_id)) << "its errors are ignored";
}

TEST_F(PortraitNatives, OnTheStoreScreenARightClickDoesNothing) {
    CScreenStore store;
    m_app->m_pEngineStore = &store;
    m_app->m_pActiveEngine = &store;
    Run("Vantorix_OnPortraitRClick(1)");
    EXPECT_EQ(m_app->m_pActiveEngine, &store) << "the store screen stays";
    EXPECT_EQ(Value("id"), "nil");
    m_app->m_pEngineStore = nullptr;
}

} // namespace
