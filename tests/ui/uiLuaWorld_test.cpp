// The natives through which the interface's Lua reads and changes the game world, on the test
// world's session with the interface's Lua state.
#include "MessageLogTest.h"
#include "ui/uiLua.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "MenuText.h"
#include "RuleTextWriters.h"
#include "SpellWriter.h"
#include "StoreWriter.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "area/cgamecontainer.h"
#include "core/QuIni.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/cvariablehash.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"
#include "script/caiscript.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace {

// Both item helpers serve their bytes under this resource type, and a CItem made from the same
// name then finds them. A name must be served before the first CItem that uses it is built.
constexpr int ITEM_TYPE = 1005;

// Base of the fixtures below. The Lua state is a process-wide global that SetUp starts just when
// none exists and that this class does not close, so a Lua global set by one test can still be
// there in the next. A test has to set or clear a global before it relies on its value.
class WorldNatives : public CWorldTest {
  protected:
    // The base class comes first because it provides m_game, which the message log needs. The Lua
    // state must exist before the interface's functions are loaded into it.
    void SetUp() override {
        CWorldTest::SetUp();
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        uiLoadFunctions();
        StartMessageLog(*m_game);
        // Measured last, so whatever the start of the Lua state and the loading left on the stack
        // counts as the baseline and not as a leak of the test body.
        m_top = lua_gettop(g_lua);
    }
    // After the check the stack is cut back to its old height, so a test that leaks a value fails
    // alone and does not shift the baseline for the tests that share the state. This happens
    // before the base class takes the world apart.
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), m_top) << "the Lua stack is left as it was";
        lua_settop(g_lua, m_top);
        CWorldTest::TearDown();
    }
    // Loads and runs the chunk as text. On an error Lua leaves its message on top of the stack,
    // which is what the failure prints. ASSERT leaves just this helper: the calling test goes on,
    // and the message still on the stack is reported again by the height check in TearDown.
    static void Run(const std::string& chunk) {
        ASSERT_EQ(luaL_dostring(g_lua, chunk.c_str()), LUA_OK) << lua_tostring(g_lua, -1);
    }
    // The value of a Lua expression as text ("nil" for nil, "true"/"false" for booleans).
    static std::string Value(const std::string& expression) {
        // The expression is pasted into a call of tostring, so it must be an expression and not a
        // statement, and just its first result counts. An expression that gives no value at all is
        // an error in tostring, not "nil"; such calls are counted with select('#', ...) instead.
        // If the chunk fails, the global keeps the text of the call before.
        Run("value = tostring(" + expression + ")");
        lua_getglobal(g_lua, "value");
        // The characters belong to Lua, so they are copied into the string while the value is
        // still on the stack.
        std::string text = lua_tostring(g_lua, -1);
        lua_pop(g_lua, 1);
        return text;
    }
    // The variable goes into the game-wide table, the one the script-variable and chapter natives
    // read, not into an area's named creatures or a creature's local variables, which other tests
    // fill themselves.
    void SetVariable(const char* name, int32_t value) {
        CVariable variable;
        variable.SetName(name);
        variable.m_intValue = value;
        m_game->m_variables.AddKey(variable);
    }
    std::vector<std::string> Log() const { return MessageLogLines(); }
    // Texts the string table answers: the engine strings from 0xF00000, entry 0 the empty text.
    void LoadTexts(const std::vector<std::pair<uint32_t, std::string>>& engine, const std::vector<std::string>& plain) {
        // Entries are numbered as they are added: 0 is the empty text, the plain texts follow from
        // 1, and the engine texts come after them. An engine text is found through the references
        // table. With two plain texts, the first engine text is entry 2 + 1 + 0 = 3; if its
        // reference is 15729538, its slot is 15729538 - 15728640 = 898, so references[898] is 3.
        CTlkWriter tlk;
        tlk.AddText("");
        for (const std::string& text : plain)
            tlk.AddText(text);
        std::vector<unsigned int> references;
        // Each engine text follows the plain ones in the order given.
        for (size_t i = 0; i < engine.size(); ++i) {
            tlk.AddText(engine[i].second);
            // The subtraction is unsigned, so a reference below 0xF00000 would wrap to a huge slot
            // and the resize below would ask for that much memory. Callers pass engine references
            // at or above the start of the range.
            const size_t slot = engine[i].first - 0xF00000;
            // References may come in any order and with gaps. The gaps are filled with 0, so an
            // engine string that was not given points at entry 0 and reads as empty.
            if (references.size() <= slot) references.resize(slot + 1, 0);
            references[slot] = static_cast<unsigned int>(plain.size() + 1 + i);
        }
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        // Done even when no texts are given: the journal test calls this helper with two empty
        // lists just to have the override open for the notes it adds.
        m_app->m_cTlkTable.OpenOverride();
        // Without engine texts there is no table to hand over, and data() of an empty vector may
        // be null.
        if (!references.empty())
            m_app->m_cTlkTable.LoadEngineStrings(0xF00000, static_cast<unsigned int>(references.size()),
                                                 references.data());
    }
    // An item of that name whose description is the string reference.
    static void ServeDescribedItem(const char* name, uint32_t description) {
        // Both description fields get the same reference, so the text found does not depend on
        // whether the item counts as identified. The reference is an entry number of the string
        // table, thus 1 for the first plain text given to LoadTexts.
        CItemFile file;
        file.type = 20;
        // An item without lore is identified: its identified description shows.
        file.genericDescription = file.identifiedDescription = description;
        const std::vector<unsigned char> bytes = WriteItem(file);
        Serve(name, ITEM_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    CTestTree m_tree;
    // The height of the Lua stack at the end of SetUp, which TearDown compares with.
    int m_top = 0;
};

TEST_F(WorldNatives, TheTicksAreTheWorldTimeTimesTwoFramesAsThirtyTwoBits) {
    // The factor is 60 and the product is cut to 32 bits. 100 gives 6000. 0x80000000 times 60 is
    // 30 times 2^32, so nothing is left of it. 71582789 times 60 is 4294967340, which is 44 more
    // than 2^32 = 4294967296.
    const struct {
        uint32_t time;
        const char* ticks;
    } cases[] = {{100, "6000"}, {0, "0"}, {0x80000000u, "0"}, {71582789u, "44"}};
    for (const auto& c : cases) {
        m_game->m_worldTimer.m_gameTime = c.time;
        // math.floor makes the printed text that of a whole number, whichever kind of Lua number
        // the native returns.
        EXPECT_EQ(Value("math.floor(Vantorix_GetGameTicks())"), c.ticks) << c.time;
    }
}

TEST_F(WorldNatives, OnlyTheCutSceneInputModeIsTheCutScene) {
    // The nonzero rows differ from 0x1016E by one bit each, which shows the bits that count.
    // 0x3016E adds 0x20000 and is still the cut scene. 0x16E lacks 0x10000, 0x1016F adds 1 and
    // 0x5016E adds 0x40000, and none of these three is.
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
    // Asked while neither variable exists. The two natives differ in their default: a missing
    // script variable reads as 0, a missing chapter as -1, which keeps "no chapter" apart from
    // chapter 0. The chapter comes from the game variable CHAPTER set below.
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
    // The native takes the text alone, so the chapter is set beforehand through the Lua global of
    // that name. The new entry is then looked for in m_chapters[0].
    Run("chapter = 0 Vantorix_OnAddUserEntry('Buy rope')");
    ASSERT_EQ(m_game->m_cJournal.CountEntries(), 1u);
    const CGameJournalEntry& entry = m_game->m_cJournal.m_chapters[0].front();
    // Copied out of the entry, because the reference to the entry is no longer valid once the
    // removal below has taken it out of its chapter. Editing changes the text under this number
    // and not the number itself, so the same value serves the edit and the removal.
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
    // The equipment holds its items by raw pointer, so the item that was in the slot is deleted
    // before the pointer is overwritten. Deleting an empty slot's null pointer does nothing.
    delete creature->m_equipment.m_items[18];
    creature->m_equipment.m_items[18] = new CItem(CResRef("BLADE"), 0, 0, 0, 0, 0);
    delete creature->m_equipment.m_items[38];
    creature->m_equipment.m_items[38] = new CItem(CResRef("BAND"), 0, 0, 0, 0, 0);
    auto* chest = Make<CGameContainer>(CPoint(200, 100));
    chest->SetItem(0, new CItem(CResRef("BAND"), 0, 0, 0, 0, 0));
    // The group and container natives get just a row and find the creature or container through
    // these two ids. The ground native is handed the container's id as an argument instead.
    m_game->m_lootCreatureId = creature->m_id;
    m_game->m_lootContainerId = chest->m_id;
    // The expected text is built from a fresh item of the same name: the description, an empty
    // line, then the usability text. The test thereby states how the parts are joined and does not
    // depend on the wording of the usability text.
    const std::string band =
        "A band.\n\n" + std::string(static_cast<const char*>(CItem(CResRef("BAND"), 0, 0, 0, 0, 0).GetUsabilityText()));
    // The group rows run from -1 to 40, wider than the valid rows 0 to 20. A "nil" description for
    // row -1 or 21 therefore means that the native refused the row, not that the table had no
    // place to write to. The container has two rows but one item for the same reason.
    Run("loot = { groupItems = {}, containerItems = {}, groundItems = {} } "
        "for i = -1, 40 do loot.groupItems[i] = { item = {} } end "
        "loot.containerItems[0] = { item = {} } loot.containerItems[1] = { item = {} } "
        "loot.groundItems[3] = { item = {} }");
    // Row r of the group stands for equipment slot 18 + r. Row 0 is slot 18 with the blade, row 20
    // is slot 38 with the band, row 21 would be slot 39, row -1 slot 17, and row 5 is slot 23,
    // where nothing was put.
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
    // The arguments are the row of loot.groundItems to write, the item's index in the container,
    // and the container's id. Row 3 gets item 0 here, so the two numbers need not agree.
    Run("Vantorix_GetGroundItemDescription(3, 0, " + std::to_string(chest->m_id) + ")");
    EXPECT_EQ(Value("loot.groundItems[3].item.description"), band);
    // A row that is no element of the array, and no loot table at all, leave everything as it is.
    Run("Vantorix_GetGroundItemDescription(4, 0, " + std::to_string(chest->m_id) + ")");
    EXPECT_EQ(Value("loot.groundItems[4]"), "nil");
    // Neither call may raise an error, or Run would fail. The second also passes an id, -5, that
    // names no object. The check after it shows that the natives do not create the missing table.
    Run("loot = nil Vantorix_GetGroupItemDescription(0) Vantorix_GetGroundItemDescription(1, 0, -5)");
    EXPECT_EQ(Value("loot"), "nil");
}

TEST_F(WorldNatives, AConsoleLineRunsAsTypedAndAChatLineNever) {
    LoadTexts({{0xF000E6, "/say "}}, {});
    // A stand-alone table takes the place of the console's global C. Its method answers 41, so the
    // typed line can produce 42 just by really calling it. The method's self parameter makes the
    // colon in the typed line matter.
    Run("C = { value = function(self) return 41 end } ran = nil");
    Run("luaEdit = 'ran = CLUAConsole:value() + 1' Vantorix_LuaConsoleInput()");
    EXPECT_EQ(Value("ran"), "42") << "\"CLUAConsole:\" runs as \"C:\"";
    EXPECT_EQ(Value("luaEdit"), "");
    // The global nosuch is nil, so indexing it is a run-time error whose message names it. The
    // line loads without trouble and fails while running, unlike the last line of this test, which
    // fails to load.
    Run("luaEdit = 'ran = nosuch.field' Vantorix_LuaConsoleInput()");
    EXPECT_EQ(Value("luaEdit"), "ran = nosuch.field") << "a failed line stays for another try";
    ASSERT_GE(Log().size(), 2u);
    EXPECT_NE(Log().back().find("nosuch"), std::string::npos) << "the error is logged: " << Log().back();
    // The text behind the "/say " prefix is itself valid Lua that would set ran to 1. That ran
    // still holds 42 shows that the rest of a chat line is not run either.
    Run("luaEdit = '/say ran = 1' Vantorix_LuaConsoleInput()");
    EXPECT_EQ(Value("ran"), "42") << "a chat line is never run";
    EXPECT_EQ(Log().back(), "You are not connected to multiplayer.");
    Run("luaEdit = 'ran = (' Vantorix_LuaConsoleInput()");
    EXPECT_EQ(Value("luaEdit"), "ran = (") << "a line that does not load";
}

// What is typed is source text only, and runs under the budget of the user's Lua: a precompiled
// line is refused unrun and a line that never ends stops with one message naming the console.
TEST_F(WorldNatives, AConsoleLineIsTextOnlyAndStopsAtTheInstructionLimit) {
    // string.dump turns the function into a precompiled chunk, a string that Lua would otherwise
    // load like source. Had it run, ran would be 7. The refusal comes from loading, with Lua's
    // message about a binary chunk.
    Run("ran = nil luaEdit = string.dump(function() ran = 7 end) Vantorix_LuaConsoleInput()");
    EXPECT_EQ(Value("ran"), "nil") << "a precompiled line never runs";
    ASSERT_FALSE(Log().empty());
    EXPECT_NE(Log().back().find("binary"), std::string::npos) << Log().back();
    // Taken after the refused line, so the count below covers the endless line alone.
    const size_t before = Log().size();
    // The assignment before the loop tells the two outcomes apart: ran is 1 when the line was
    // started and then stopped, and would still be nil if it had been refused like the one above.
    Run("luaEdit = 'ran = 1 while true do end' Vantorix_LuaConsoleInput()");
    EXPECT_EQ(Value("ran"), "1") << "the line ran until the limit";
    EXPECT_EQ(Value("luaEdit"), "ran = 1 while true do end") << "it stays for another try";
    ASSERT_EQ(Log().size(), before + 2) << "the line, then one message";
    EXPECT_NE(Log().back().find("console: stopped after " + std::to_string(USER_LUA_INSTRUCTION_LIMIT)),
              std::string::npos)
        << Log().back();
}

// A line that calls the pattern matcher, which works in C between instructions, stops as well.
TEST_F(WorldNatives, AConsoleLineStopsInThePatternMatcher) {
    // Six lazy wildcards and a b that the 99 letters do not contain make the matcher try billions
    // of ways to split the text. All of that happens within a single call, so counting Lua
    // instructions would not notice it. The limit reported here is therefore in steps of work, the
    // instruction limit times the work allowed for each instruction.
    Run("luaEdit = \"return('a'):rep(99):find'.-.-.-.-.-.-b'\" Vantorix_LuaConsoleInput()");
    ASSERT_FALSE(Log().empty());
    EXPECT_NE(Log().back().find("console: stopped after " +
                                std::to_string(USER_LUA_INSTRUCTION_LIMIT * USER_LUA_WORK_PER_INSTRUCTION) +
                                " steps of work"),
              std::string::npos)
        << Log().back();
}

TEST_F(WorldNatives, LookingAtAnObjectCentresTheViewEvenWithoutAZoom) {
    m_area->m_areaAIId = Make<CScriptedObject>(CPoint(10, 10))->m_id;
    auto* creature = Make<CGameSprite>(CPoint(900, 700));
    creature->SetAIType(CAIObjectType(CAIObjectType::EA_NEUTRAL, 1, 1, 2, 0, 1, 0, creature->m_id), 1, 1);
    // The area's named creatures are variables whose value is an object id. The name is entered in
    // capitals and asked for as 'Watched' below, so the look-up must not depend on case.
    CVariable named;
    named.SetName("WATCHED");
    named.m_intValue = creature->m_id;
    m_area->m_namedCreatures.AddKey(named);
    // Large enough that the view positions expected below stay clear of the area's edges: the
    // furthest one, (580, 460), leaves ample room for a view of 640 by 480.
    m_area->m_cVantorix.m_areaSize = CSize(4000, 4000);
    // The view's corner is the creature's position less half of a 640 by 480 view, divided by the
    // zoom. At zoom 1 that is (580, 460), at zoom 2 it is (290, 230). A zoom of 0 must give the
    // result of zoom 1 and not divide by zero.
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
    // The default passed is the opposite of the value expected, here and two lines on. An entry
    // that was not written would answer the default and fail the check.
    EXPECT_EQ(KVGetPrivateProfileInt("Program Options", "Cloud Saves Enabled", 0), 1);
    Run("Vantorix_SetCloudEnabled(0)");
    EXPECT_EQ(KVGetPrivateProfileInt("Program Options", "Cloud Saves Enabled", 1), 0);
    EXPECT_EQ(Value("Vantorix_SignInOutButtonEnabled()"), "0");
    EXPECT_EQ(Value("Vantorix_CanImportAndroidUserDataFiles()"), "false");
    // The flags are chosen around the bit of value 2. 3 contains it and the answer is 2, the bit
    // itself and not 1; 5 is 4 + 1, lacks it and gives 0. Session 9 is not in the table and also
    // gives 0.
    Run("mp_sessions = { [2] = { flags = 3 }, [3] = { flags = 5 } }");
    const struct {
        const char* call;
        const char* answer;
    } cases[] = {{"Vantorix_GetPasswordRequired(2)", "2"},
                 {"Vantorix_GetPasswordRequired(3)", "0"},
                 {"Vantorix_GetPasswordRequired(9)", "0"}};
    for (const auto& c : cases) {
        // The native answers through the global passwordReq and not by a return value, so the
        // global is cleared first to keep an earlier row's answer from counting for this one.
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
    // Adds a party of two, placed 40 pixels apart, to the world of the base fixture. The party
    // count is set after the portraits are filled. The fixtures of the inventory, record and
    // creation screens build on this one.
    void SetUp() override {
        WorldNatives::SetUp();
        for (int i = 0; i < 2; ++i) {
            m_members[i] = Make<CGameSprite>(CPoint(100 + 40 * i, 100));
            m_game->m_characterPortraits[i] = m_members[i]->m_id;
            // Party members in sight lately: a portrait click selects them.
            m_members[i]->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
            m_members[i]->m_nVisibleCountdown = 100;
        }
        m_game->m_nCharacters = 2;
        // Assigned directly and not through SelectEngine, so the code a screen runs when it is
        // entered or left does not run here.
        m_app->m_pActiveEngine = m_app->m_pEngineWorld;
        Run("characters = {} function getUiString(key) return key end updated = 0 "
            "function updateAttrTable() updated = updated + 1 end id = nil");
    }
    // draggable is a global of the interface, and a name left in its icon would count as an item
    // being dragged in the next test. The active screen is taken away before the base class ends
    // the world.
    void TearDown() override {
        std::memset(draggable.icon, 0, sizeof draggable.icon);
        m_app->m_pActiveEngine = nullptr;
        WorldNatives::TearDown();
    }
    CGameSprite* m_members[2] = {};
};

TEST_F(PortraitNatives, APortraitClickSelectsAndRebuildsTheMemberUnlessAnItemIsDragged) {
    // A dragged item is recognised by a non-empty icon name, so this text is all it takes to start
    // a drag. Clearing the buffer further down ends it.
    std::strcpy(draggable.icon, "IBLADE");
    Run("Vantorix_OnPortraitLClick(1) Vantorix_OnPortraitDblClick(1) Vantorix_OnPortraitRClick(1)");
    EXPECT_EQ(Value("id"), "nil") << "a dragged item keeps the portraits out";
    EXPECT_EQ(Value("updated"), "0");
    EXPECT_EQ(m_app->m_pActiveEngine, m_app->m_pEngineWorld);
    std::memset(draggable.icon, 0, sizeof draggable.icon);
    // A click is followed by three things in Lua: id becomes the member's object id,
    // characters[id] is filled with a table, and updateAttrTable is called. The checks below look
    // at each of them.
    Run("Vantorix_OnPortraitLClick(1)");
    EXPECT_EQ(Value("id"), std::to_string(m_members[1]->m_id));
    EXPECT_EQ(Value("updated"), "1") << "updateAttrTable runs after the rebuild";
    EXPECT_EQ(Value("type(characters[id])"), "table");
    EXPECT_EQ(Value("Vantorix_GetNumCharacters()"), "2");
    // The broken updateAttrTable must not let its error escape, since Run would then fail. id is
    // set for member 0 all the same.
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
    // The store is a local object that ends with this test, so the application's pointer to it
    // must be cleared here. TearDown does the same for the active screen.
    m_app->m_pEngineStore = nullptr;
}

} // namespace

// --- The screen forwards ------------------------------------------------------------------------

namespace {

// Every row of the interface's natives in the documented order: 147 rows of 146 names.
const char* const DOCUMENTED_ROWS[] = {"Vantorix_FetchString",
                                       "Vantorix_GetClockTicks",
                                       "Vantorix_GetGameTicks",
                                       "Vantorix_GetFrameCounter",
                                       "Vantorix_PopMenu",
                                       "Vantorix_PushMenu",
                                       "Vantorix_TransitionMenu",
                                       "Vantorix_SetBackground",
                                       "Vantorix_SetOverlay",
                                       "Vantorix_SetLanguage",
                                       "Vantorix_StartKeybind",
                                       "Vantorix_StopKeybind",
                                       "Vantorix_GetINIValue",
                                       "Vantorix_GetINIString",
                                       "Vantorix_SetKey",
                                       "Vantorix_SetINIValue",
                                       "Vantorix_RemoveINIEntry",
                                       "Vantorix_GetMaxChapterPage",
                                       "Vantorix_Log",
                                       "Vantorix_AddDLC",
                                       "Vantorix_AddDLCContent",
                                       "Vantorix_WriteINILine",
                                       "Vantorix_HighlightJournalButton",
                                       "Vantorix_RequestMultiplayerGameDetails",
                                       "Vantorix_JoinMultiplayerGame",
                                       "Vantorix_GetPasswordRequired",
                                       "Vantorix_PlayMovie",
                                       "Vantorix_StopMovie",
                                       "Vantorix_ShutdownGame",
                                       "Vantorix_SendChatMessage",
                                       "Vantorix_LuaConsoleInput",
                                       "Vantorix_UpdateStoreMainPanel",
                                       "Vantorix_UpdateStoreRequesterPanel",
                                       "Vantorix_UpdateInventoryRequesterPanel",
                                       "Vantorix_UpdateCharacterRecordExportPanel",
                                       "Vantorix_FocusTextEdit",
                                       "Vantorix_UpdateCloudSaveState",
                                       "Vantorix_SetCloudEnabled",
                                       "Vantorix_GooglePlaySignedIn",
                                       "Vantorix_SetGooglePlaySigninState",
                                       "Vantorix_SignInOutButtonEnabled",
                                       "Vantorix_GetUseButtonText",
                                       "Vantorix_CanImportAndroidUserDataFiles",
                                       "Vantorix_ImportAndroidUserDataFiles",
                                       "Vantorix_InitiateAndroidUserFolderPicker",
                                       "Vantorix_RebootAndroidApp",
                                       "Vantorix_GetUserDataFolder",
                                       "Vantorix_GetFilesOfType",
                                       "Vantorix_GetFileExists",
                                       "Vantorix_GetFileExistsInZip",
                                       "Vantorix_DisplayString",
                                       "Vantorix_OnScriptItemSelect",
                                       "Vantorix_OnCharacterItemSelect",
                                       "Vantorix_OnCharacterImportItemSelect",
                                       "Vantorix_OnSoundItemSelect",
                                       "Vantorix_OnPortraitItemSelect",
                                       "Vantorix_OnRemoveUserEntry",
                                       "Vantorix_OnAddUserEntry",
                                       "Vantorix_OnEditUserEntry",
                                       "Vantorix_CloseEngine",
                                       "Vantorix_ChangeOption",
                                       "Vantorix_GetOption",
                                       "Vantorix_SwapSlot",
                                       "Vantorix_SwapWithPortrait",
                                       "Vantorix_ActivateInventory",
                                       "Vantorix_OpenInventoryContainer",
                                       "Vantorix_SplitItemStack",
                                       "Vantorix_OnPortraitLClick",
                                       "Vantorix_OnPortraitRClick",
                                       "Vantorix_OnPortraitDblClick",
                                       "Vantorix_CheckItemIdentify",
                                       "Vantorix_GetUseButtonText",
                                       "Vantorix_OnUseButtonClick",
                                       "Vantorix_GetSpellIdentifyEnabled",
                                       "Vantorix_GetScrollIdentifyEnabled",
                                       "Vantorix_OnSpellIdentify",
                                       "Vantorix_OnScrollIdentify",
                                       "Vantorix_SelectItemAbility",
                                       "Vantorix_OnGroundPage",
                                       "Vantorix_GetCurrentGroundPage",
                                       "Vantorix_GetMaxGroundPage",
                                       "Vantorix_SetHairColor",
                                       "Vantorix_SetSkinColor",
                                       "Vantorix_SetMajorColor",
                                       "Vantorix_SetMinorColor",
                                       "Vantorix_OnRest",
                                       "Vantorix_GetPortraitTooltip",
                                       "Vantorix_SwapWithAppearance",
                                       "Vantorix_GetNumCharacters",
                                       "Vantorix_LaunchURL",
                                       "Vantorix_UpdateLuaStats",
                                       "Vantorix_GetArea",
                                       "Vantorix_SetArea",
                                       "Vantorix_GetOffset",
                                       "Vantorix_SetOffset",
                                       "Vantorix_LevelUp",
                                       "Vantorix_CanLevelUp",
                                       "Vantorix_ActivateRecord",
                                       "Vantorix_FindUIItemByName",
                                       "Vantorix_ScaleToText",
                                       "Vantorix_PlaySound",
                                       "Vantorix_DoFile",
                                       "Vantorix_SetScrollTop",
                                       "Vantorix_GetTimeString",
                                       "Vantorix_GetMenuArea",
                                       "Vantorix_GetScreenSize",
                                       "Vantorix_GetListHeight",
                                       "Vantorix_GetMousePosition",
                                       "Vantorix_IsMenuOnStack",
                                       "Vantorix_TextEditHasFocus",
                                       "Vantorix_InstanceAnimation",
                                       "Vantorix_DestroyAnimation",
                                       "Vantorix_SetHighlightColors",
                                       "Vantorix_CanCloudSave",
                                       "Vantorix_RandomNumber",
                                       "Vantorix_GetContentHeight",
                                       "Vantorix_GetScriptVarInt",
                                       "Vantorix_StartItemCapture",
                                       "Vantorix_StopItemCapture",
                                       "Vantorix_SetToken",
                                       "Vantorix_GetSelectedCharacterName",
                                       "Vantorix_GetTransitionInProgress",
                                       "Vantorix_IsPlayerMoving",
                                       "Vantorix_ClickItem",
                                       "Vantorix_ClickObjectInWorld",
                                       "Vantorix_ClickScreen",
                                       "Vantorix_ClickWorldAt",
                                       "Vantorix_EnterEdit",
                                       "Vantorix_HoverMouseOver",
                                       "Vantorix_HoverMouseOverObject",
                                       "Vantorix_LookAtObjectInWorld",
                                       "Vantorix_ScrollLists",
                                       "Vantorix_SelectDialogueOption",
                                       "Vantorix_SelectListItem",
                                       "Vantorix_FindItemWithBam",
                                       "Vantorix_FindItemWithText",
                                       "Vantorix_GetMenuItemByName",
                                       "Vantorix_GetCurrentScreenName",
                                       "Vantorix_PressKeyboardButton",
                                       "Vantorix_IsItemEnabled",
                                       "Vantorix_GetInCutsceneMode",
                                       "Vantorix_GetCurrentMovie",
                                       "Vantorix_TakeScreenshot",
                                       "Vantorix_SetScreenSize",
                                       "Vantorix_GetContainerItemDescription",
                                       "Vantorix_GetGroupItemDescription",
                                       "Vantorix_GetGroundItemDescription"};

TEST_F(WorldNatives, EveryDocumentedRowIsRegisteredInItsOrderAndBoundToItsFunction) {
    // Taken from the table itself, so the check after it catches a row added or dropped there. The
    // later checks index the registration with the same number.
    constexpr int ROWS = static_cast<int>(std::size(DOCUMENTED_ROWS));
    ASSERT_EQ(ROWS, 147);
    // The documented rows, then the section callback the bootstrap also registers.
    ASSERT_EQ(uiLuaRegistrationCount(), ROWS + 1);
    // The extra row stands right behind the documented ones, at index 147, so it does not shift
    // them.
    EXPECT_STREQ(uiLuaRegistration(ROWS).name, "Quorin_GetSectionCallback");
    // A set drops repeated names, so 147 rows with one name used twice leave 146 entries.
    std::set<std::string> names;
    for (int row = 0; row < ROWS; ++row) {
        const luaL_Reg& registration = uiLuaRegistration(row);
        EXPECT_STREQ(registration.name, DOCUMENTED_ROWS[row]) << "row " << row;
        names.insert(registration.name);
        // Each name is a global bound to its row's function.
        lua_getglobal(g_lua, registration.name);
        // For the name that is registered twice there is just one global. The check holds for both
        // rows because both carry the same function; two different functions under one name would
        // fail at one of the rows.
        EXPECT_EQ(lua_tocfunction(g_lua, -1), registration.func) << registration.name;
        lua_pop(g_lua, 1);
    }
    EXPECT_EQ(names.size(), 146u) << "one name is registered twice";
    EXPECT_EQ(uiLuaRegistration(41).func, uiLuaRegistration(71).func) << "the use button's text, twice";
    EXPECT_STREQ(uiLuaRegistration(41).name, "Vantorix_GetUseButtonText");
    // In these two rows the Lua name and the C++ function's name differ, so the binding is checked
    // against the functions themselves.
    EXPECT_EQ(uiLuaRegistration(7).func, &Vantorix_SetBackgroundMenu);
    EXPECT_EQ(uiLuaRegistration(8).func, &Vantorix_SetOverlayMenu);
}

// The start of the engine range, the same number LoadTexts subtracts to find a text's slot.
constexpr uint32_t ENGINE_FIRST = 0xF00000;
// A reference of the string table's engine range as LoadTexts takes it.
constexpr uint32_t Engine(int strref) { return static_cast<uint32_t>(strref); }

// The inventory, record, creation and connection screens over the party of two (member 0 shown),
// with the texts of the screens' messages.
class ScreenNatives : public PortraitNatives {
  protected:
    // The screens are made after the base fixture has built the party and before any native asks
    // the application for them. Each one is kept twice: as the application's screen, which the
    // natives reach, and as a member of its own type, which the tests read.
    void SetUp() override {
        PortraitNatives::SetUp();
        // Living members: the dead have no ground slots.
        for (CGameSprite* member : m_members)
            member->m_baseStats.m_hitPoints = 10;
        m_app->m_pEngineInventory = m_inventory = new CScreenInventory();
        m_app->m_pEngineCharacter = m_record = new CScreenCharacter();
        m_app->m_pEngineCreateChar = m_create = new CScreenCreateChar();
        m_app->m_pEngineConnection = m_connection = new CScreenConnection();
        LoadTexts({{Engine(15729538), "is dead"},
                   {Engine(15729539), "too far"},
                   {Engine(15728698), "no room"},
                   {Engine(15729211), "Drink"},
                   {Engine(15729192), "Learn"},
                   {Engine(15729217), "Eat"},
                   {Engine(15729359), "Open"},
                   {Engine(15729384), "Use"},
                   {Engine(15729191), "Copy"},
                   {Engine(15729763), "copied"}},
                  {"A note about the well.", "Talk"});
        // The natives leave their messages in these two globals. They are cleared because the Lua
        // state is shared and an earlier test's message would otherwise be read here.
        Run("TEXT_inventoryError = nil TEXT_popup_info = nil");
        // The whole structure is cleared, not just the icon as in the base fixture: the inventory
        // tests also read its count and charges.
        std::memset(&draggable, 0, sizeof draggable);
    }
    void TearDown() override {
        std::memset(&draggable, 0, sizeof draggable);
        PortraitNatives::TearDown();
    }
    void ServeItemFile(const char* name, const CItemFile& file) {
        const std::vector<unsigned char> bytes = WriteItem(file);
        Serve(name, ITEM_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // Replaces what is in an equipment slot. The old item is deleted and the creature takes over
    // the new one, so a caller must not delete it or put it into a second slot. A null item
    // empties the slot.
    static void Put(CGameSprite* creature, int slot, CItem* item) {
        delete creature->m_equipment.m_items[slot];
        creature->m_equipment.m_items[slot] = item;
    }
    // The text "nil" means that no native has written a message since the global was last cleared,
    // which differs from an empty message.
    std::string Message() { return Value("TEXT_inventoryError"); }

    CScreenInventory* m_inventory = nullptr;
    CScreenCharacter* m_record = nullptr;
    CScreenCreateChar* m_create = nullptr;
    CScreenConnection* m_connection = nullptr;
};
// The engine texts above are written with decimal references. This ties them to the hexadecimal
// start of the range: 15728698, for example, is entry 58 of it.
static_assert(ENGINE_FIRST == 15728640);

TEST_F(ScreenNatives, APortraitClickPastThePartyLeavesTheInventorysMemberAlone) {
    // Starts on member 1, so that a refused click can be told from one that falls back to member
    // 0.
    m_inventory->m_nSelectedCharacter = 1;
    Run("Vantorix_OnPortraitLClick(5) Vantorix_OnPortraitLClick(-1)");
    EXPECT_EQ(m_inventory->m_nSelectedCharacter, 1);
    Run("Vantorix_OnPortraitLClick(0)");
    EXPECT_EQ(m_inventory->m_nSelectedCharacter, 0);
}

TEST_F(ScreenNatives, ASlotSwapAnswersWhatTheHandHoldsAndTheDragShowsIt) {
    CItemFile arrows;
    arrows.type = 5;
    arrows.flags = 0x4; // droppable: it may leave its slot
    arrows.maxStack = 40;
    arrows.icon = "IARROW";
    ServeItemFile("ARROWS", arrows);
    CItemFile wand;
    wand.type = 35;
    wand.flags = 0x4;
    wand.icon = "IWAND";
    // The ability is defined with 5 charges while the wand made below has 3 left. The drag has to
    // show the 3 of the item and not the 5 of its definition.
    CItemAbility zap;
    zap.charges = 5;
    wand.abilities.push_back(zap);
    ServeItemFile("WAND", wand);
    Put(m_members[0], 18, new CItem(CResRef("ARROWS"), 20, 0, 0, 0, 0));
    Put(m_members[0], 20, new CItem(CResRef("WAND"), 3, 0, 0, 0, CItem::FLAG_IDENTIFIED));
    // The answer is 1 when the hand holds an item after the swap, 2 when it is empty after putting
    // one down, and 0 when the slot is refused. Slot ids 30, 31 and 32 are equipment slots 18, 19
    // and 20. The rows build on each other: the first picks up the arrows that the second puts
    // down, so their order must stay. A stack shows its count, the wand its charges.
    const struct {
        const char* call;
        const char* result;
        const char* icon; // what the drag shows afterwards
        int count, charges;
        bool held;
    } cases[] = {
        {"Vantorix_SwapSlot(30)", "1", "IARROW", 20, 0, true},
        // Put down in an empty backpack slot: nothing held.
        {"Vantorix_SwapSlot(31)", "2", "", 0, 0, false},
        {"Vantorix_SwapSlot(32)", "1", "IWAND", 0, 3, true},
        {"Vantorix_SwapSlot(32)", "2", "", 0, 0, false},
        // No such slot: refused, the drag untouched.
        {"Vantorix_SwapSlot(46)", "0", "", 0, 0, false},
        {"Vantorix_SwapSlot(-1)", "0", "", 0, 0, false},
    };
    for (const auto& c : cases) {
        // Cleared before each call, so the values found afterwards were written by this call. For
        // the refused slots it shows that the drag is left as it was.
        std::memset(&draggable, 0, sizeof draggable);
        EXPECT_EQ(Value(c.call), c.result) << c.call;
        EXPECT_STREQ(draggable.icon, c.icon) << c.call;
        EXPECT_EQ(draggable.count, c.count) << c.call;
        EXPECT_EQ(draggable.charges, c.charges) << c.call;
        EXPECT_EQ(m_inventory->m_pTempItem != nullptr, c.held) << c.call;
    }
    ASSERT_NE(m_members[0]->m_equipment.m_items[19], nullptr);
    EXPECT_EQ(m_members[0]->m_equipment.m_items[19]->m_useCount1, 20) << "the arrows went down in slot 19";
    EXPECT_EQ(m_members[0]->m_equipment.m_items[18], nullptr);
}

TEST_F(ScreenNatives, APortraitTakesTheHeldItemWithinReachOnly) {
    CItemFile arrows;
    arrows.type = 5;
    arrows.flags = 0x4; // droppable: it may leave its slot
    arrows.maxStack = 40;
    ServeItemFile("ARROWS", arrows);
    // The empty hand is checked before anything else: the answer is 0 both for a real member and
    // for portrait 2, which has none.
    EXPECT_EQ(Value("Vantorix_SwapWithPortrait(1)"), "0") << "nothing held";
    EXPECT_EQ(Value("Vantorix_SwapWithPortrait(2)"), "0") << "nothing held, no member";
    // Reach is measured with the vertical part stretched by 4/3. From (100, 100), a member 380
    // pixels down counts as about 507 away and is accepted, while 400 down counts as 533 and is
    // refused. The origin of the item is exempt: portrait 0 takes it back although member 1 stands
    // far off.
    const struct {
        CPoint where; // member 1's position (member 0 stands at (100, 100))
        bool dead;
        int portrait;
        const char* result;
        const char* message;
    } cases[] = {
        {{140, 100}, false, 1, "2", ""},
        // 600 pixels away: out of reach.
        {{700, 100}, false, 1, "0", "too far"},
        // Vertically the distance counts 4/3: 400 pixels down is 533 across.
        {{100, 500}, false, 1, "0", "too far"},
        {{100, 480}, false, 1, "2", ""},
        {{140, 100}, true, 1, "0", "is dead"},
        // The member the item came from takes it back from anywhere.
        {{700, 100}, false, 0, "2", ""},
        {{140, 100}, false, 3, "0", "nil"},
    };
    for (const auto& c : cases) {
        // Each row starts alike: a new stack of 12 in member 0's first backpack slot and the same
        // slot of member 1 empty, whatever the row before left there.
        Put(m_members[0], 18, new CItem(CResRef("ARROWS"), 12, 0, 0, 0, 0));
        Put(m_members[1], 18, nullptr);
        ASSERT_EQ(Value("Vantorix_SwapSlot(30)"), "1");
        m_members[1]->m_pos = c.where;
        m_members[1]->m_generalState = c.dead ? CGameSprite::STATE_DEAD : 0;
        // Cleared to nil so that three outcomes stay apart: a reason for a refusal, an empty text
        // after a success, and an untouched nil when the portrait has no member.
        Run("TEXT_inventoryError = nil");
        // Set to 0 after the pick-up, so the 12 checked below must have been written again by the
        // refusal itself.
        draggable.count = 0;
        EXPECT_EQ(Value("Vantorix_SwapWithPortrait(" + std::to_string(c.portrait) + ")"), c.result) << c.where.y;
        EXPECT_EQ(Message(), c.message) << c.where.x << "," << c.where.y;
        if (std::string(c.result) == "2") {
            EXPECT_EQ(m_inventory->m_pTempItem, nullptr);
            EXPECT_EQ(m_inventory->m_nTempItemCharacter, -1) << "an empty hand has no origin";
            ASSERT_NE(m_members[c.portrait]->m_equipment.m_items[18], nullptr);
        } else {
            ASSERT_NE(m_inventory->m_pTempItem, nullptr) << "a refused item stays in the hand";
            EXPECT_EQ(draggable.count, 12) << "the held stack shows its count";
            // The refused item still belongs to the hand. It is deleted and the hand emptied with
            // its origin, since the next row's SwapSlot(30) would otherwise find a full hand and
            // exchange the items where it should just pick one up.
            delete m_inventory->m_pTempItem;
            m_inventory->m_pTempItem = nullptr;
            m_inventory->m_nTempItemCharacter = -1;
        }
    }
}

TEST_F(ScreenNatives, TheGroundPagesTurnWithinThePile) {
    // The last page is the item count divided by 8, rounded down: 5 items give page 0, 8 give page
    // 1, which is still empty, and 17 give page 2. A step beyond the ends is refused and not
    // shortened: with 17 items, a step of 5 from page 1 leaves page 1, and the step of -1 then
    // reaches page 0.
    const struct {
        int items;
        const char* steps; // the pages turned, in order
        const char* pages; // the page after each, then the last page
    } cases[] = {
        {5, "Vantorix_OnGroundPage(1)", "0 0"},
        {8, "Vantorix_OnGroundPage(1) Vantorix_OnGroundPage(1)", "1 1 1"},
        {17, "Vantorix_OnGroundPage(1) Vantorix_OnGroundPage(5) Vantorix_OnGroundPage(-1)", "1 1 0 2"},
        {3, "Vantorix_OnGroundPage(-1)", "0 0"},
    };
    // Reference 0 is the empty text, which is enough here because just the number of items
    // matters.
    ServeDescribedItem("PEBBLE", 0);
    int spot = 0;
    for (const auto& c : cases) {
        // A new pile for each case, under the member moved on.
        m_members[0]->m_pos = CPoint(300 + 200 * spot++, 300);
        // Asking for the pile at the member's feet gives the id of a container even though nothing
        // lies there yet. The natives look at the same place, so the items put into this container
        // are the ones they page through.
        const int32_t pile = m_area->GetGroundPile(m_members[0]->m_pos);
        CGameObject* object = nullptr;
        ASSERT_EQ(CGameObjectArray::GetShare(pile, &object), CGameObjectArray::SUCCESS);
        auto* container = static_cast<CGameContainer*>(object);
        ASSERT_EQ(container->GetItemCount(), 0);
        for (int i = 0; i < c.items; ++i)
            container->SetItem(static_cast<int16_t>(i), new CItem(CResRef("PEBBLE"), 1, 0, 0, 0, 0));
        // As if a later page had been left open. The activation below must bring it back to the
        // first page.
        m_inventory->m_nGroundPageStart = 8;
        Run("Vantorix_ActivateInventory() pages = tostring(Vantorix_GetCurrentGroundPage())");
        EXPECT_EQ(Value("pages"), "0") << "the inventory opens on the first page";
        std::string pages;
        std::string steps = c.steps;
        // Splits the steps at the blanks and runs them one at a time, noting the page after each.
        // A step must therefore contain no blank itself, not even between arguments.
        for (size_t at = 0; at < steps.size();) {
            const size_t end = steps.find(' ', at);
            Run(steps.substr(at, end - at));
            pages += (pages.empty() ? "" : " ") + Value("Vantorix_GetCurrentGroundPage()");
            at = end == std::string::npos ? steps.size() : end + 1;
        }
        pages += " " + Value("Vantorix_GetMaxGroundPage()");
        EXPECT_EQ(pages, c.pages) << c.items << " items";
    }
    m_members[0]->m_pos = CPoint(100, 900);
    EXPECT_EQ(Value("Vantorix_GetMaxGroundPage()"), "0") << "no pile here";
}

TEST_F(ScreenNatives, LoreIdentifiesAnItemUpToTheCharactersLoreAndAScrollIdentifiesAlways) {
    CItemFile ring;
    ring.type = 10;
    ring.lore = 30;
    ServeItemFile("RING", ring);
    // Lore equal to the item's 30 is enough, one less is not. The row with lore 0 stands last on
    // purpose of the check after the loop: it leaves the ring unidentified, so that the scroll can
    // be seen to change nothing.
    const struct {
        int lore;
        bool identified;
    } cases[] = {{30, true}, {29, false}, {100, true}, {0, false}};
    for (const auto& c : cases) {
        Put(m_members[0], 22, new CItem(CResRef("RING"), 1, 0, 0, 0, 0)); // slot id 34 is backpack slot 22
        m_members[0]->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LORE, c.lore);
        EXPECT_EQ(Value("Vantorix_GetScrollIdentifyEnabled(34)"), "0") << "no identifying item is carried";
        EXPECT_EQ(Value("Vantorix_GetSpellIdentifyEnabled(34)"), "0") << "no identify spell is ready";
        Run("Vantorix_CheckItemIdentify(34)");
        EXPECT_EQ((m_members[0]->m_equipment.m_items[22]->m_flags & CItem::FLAG_IDENTIFIED) != 0, c.identified)
            << "lore " << c.lore;
    }
    Run("Vantorix_OnScrollIdentify(34)");
    EXPECT_EQ(m_members[0]->m_equipment.m_items[22]->m_flags & CItem::FLAG_IDENTIFIED, 0u)
        << "without an identifying item nothing is identified";
    // Slot id 35 is an empty backpack slot, 99 and -3 are no slots at all. There is nothing to
    // check afterwards; the calls just have to return without an error.
    Run("Vantorix_CheckItemIdentify(35) Vantorix_CheckItemIdentify(99) Vantorix_OnSpellIdentify(-3)");
}

TEST_F(ScreenNatives, TheUseButtonLabelsItsModeAndUsesTheItem) {
    CItemFile note;
    note.type = 11;
    note.genericDescription = note.identifiedDescription = 1;
    note.abilities.push_back(CItemAbility{});
    ServeItemFile("NOTE", note);
    CItemFile potion;
    potion.type = 9;
    potion.abilities.push_back(CItemAbility{});
    ServeItemFile("POTION", potion);
    Put(m_members[0], 15, new CItem(CResRef("NOTE"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED));   // slot id 5
    Put(m_members[0], 16, new CItem(CResRef("POTION"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED)); // slot id 6
    // The second argument is the button's mode and picks the label; the item's own type does not,
    // since the potion is given "Learn" and "Eat" as well. Modes 7 and -1 lie outside the known
    // ones and give an empty text.
    const struct {
        const char* call;
        const char* text;
    } labels[] = {
        {"Vantorix_GetUseButtonText(6, 0)", "Drink"},
        {"Vantorix_GetUseButtonText(6, 1)", "Learn"},
        {"Vantorix_GetUseButtonText(6, 2)", "Eat"},
        {"Vantorix_GetUseButtonText(6, 3)", "Open"},
        {"Vantorix_GetUseButtonText(6, 4)", "Use"},
        {"Vantorix_GetUseButtonText(5, 6)", "Copy"},
        // The dialogue label comes from the item's row of the item-dialogue table; none here.
        {"Vantorix_GetUseButtonText(6, 5)", ""},
        {"Vantorix_GetUseButtonText(7, 5)", ""},
        {"Vantorix_GetUseButtonText(6, 7)", ""},
        {"Vantorix_GetUseButtonText(6, -1)", ""},
    };
    for (const auto& c : labels)
        EXPECT_EQ(Value(c.call), c.text) << c.call;

    // A note is copied into the journal and the popup says so.
    Run("Vantorix_OnUseButtonClick(5, 6)");
    ASSERT_EQ(m_game->m_cJournal.CountEntries(), 1u);
    EXPECT_EQ(m_game->m_cJournal.m_chapters[0].front().m_strText, 1u) << "the note's own description";
    // The popup's global receives the string reference as a number, not the text behind it.
    EXPECT_EQ(Value("TEXT_popup_info"), std::to_string(15729763));
    // The potion is no note: mode 6 does nothing with it.
    Run("Vantorix_OnUseButtonClick(6, 6)");
    EXPECT_EQ(m_game->m_cJournal.CountEntries(), 1u);
    // Drinking it is the character's own action, queued for it.
    m_members[0]->ClearActions(0);
    Run("Vantorix_OnUseButtonClick(6, 0)");
    // The use of an item travels to the character as a message. Until the handler has delivered
    // it, neither the current action nor the queue shows anything.
    m_app->m_cMessageHandler.AsynchronousUpdate();
    // Once delivered, the action may already have become the current one or may still wait in the
    // queue, so both places are searched. In the queue its first integer must be 16, the equipment
    // slot behind slot id 6.
    bool used = m_members[0]->m_curAction.m_actionId == CAIAction::USEITEM;
    for (POSITION at = m_members[0]->m_queuedActions.GetHeadPosition(); at != nullptr;) {
        const CAIAction* action = m_members[0]->m_queuedActions.GetNext(at);
        if (action->m_actionId == CAIAction::USEITEM && action->m_int1 == 16) used = true;
    }
    EXPECT_TRUE(used) << "the potion of slot 16 is used by the character";
    // An empty slot and a ground slot do nothing.
    Run("Vantorix_OnUseButtonClick(7, 0) Vantorix_OnUseButtonClick(68, 0)");
}

TEST_F(ScreenNatives, TheRecordAnswersLevelUpsAndItsPanelsChoose) {
    // The test world has no experience table: every level counts as reached.
    auto* drain = new CGameEffect();
    drain->m_opcode = CGameSprite::OPCODE_LEVEL_DRAIN;
    // Being dead, drained or not changeable each forbids the level-up by itself. The last row has
    // two of these at once and still answers 1, because pending spell choices are asked about
    // before the other conditions.
    const struct {
        const char* what;
        bool dead, drained, modifiable;
        int pending;
        const char* answer;
    } cases[] = {
        {"a level is reached", false, false, true, 0, "1"},
        {"dead", true, false, true, 0, "0"},
        {"level-drained", false, true, true, 0, "0"},
        {"the record may not change it", false, false, false, 0, "0"},
        {"spell choices are pending", true, false, false, 2, "1"},
    };
    for (const auto& c : cases) {
        m_members[0]->m_generalState = c.dead ? CGameSprite::STATE_DEAD : 0;
        if (c.drained) m_members[0]->m_timedEffects.AddTail(drain);
        m_record->m_bMultiPlayerModifyable = c.modifiable ? 1 : 0;
        m_members[0]->m_pendingSpellPicks[3] = static_cast<uint8_t>(c.pending);
        EXPECT_EQ(Value("Vantorix_CanLevelUp(0)"), c.answer) << c.what;
        // Takes the effect out of the member's list while the object stays with this test, which
        // deletes it after the loop. Left in the list, it would also drain the member in the
        // following rows.
        m_members[0]->m_timedEffects.RemoveAll();
    }
    delete drain;
    m_members[0]->m_generalState = 0;
    m_record->m_bMultiPlayerModifyable = 1;
    m_members[0]->m_pendingSpellPicks[3] = 0;
    // The native returns nothing for a portrait without a member, so the number of results is
    // counted. Passing the call straight to tostring would be an error.
    EXPECT_EQ(Value("select('#', Vantorix_CanLevelUp(2))"), "0") << "no member: no value";
    Run("Vantorix_ActivateRecord(1)");
    EXPECT_EQ(m_record->m_nSelectedCharacter, 1);
    EXPECT_EQ(m_app->m_pActiveEngine, m_create) << "the level-up goes on in the creation screen";
    EXPECT_EQ(m_create->m_nCurrentStep, STEP_LEVELUP_PROFICIENCIES);
    EXPECT_EQ(m_create->m_nSpriteId, m_members[1]->m_id);
    m_app->SelectEngine(m_record);
    Run("Vantorix_ActivateRecord(4)");
    EXPECT_EQ(m_record->m_nSelectedCharacter, 1) << "no member: nothing";

    m_record->m_characterFiles = {CString("Ardan"), CString("Brin")};
    // A row outside the list clears the choice to -1 but leaves the name field as the last valid
    // row set it, here "Ardan".
    const struct {
        int row;
        const char* name; // the global afterwards
        int chosen;       // a row past the list is no choice
    } exports[] = {{1, "Brin", 1}, {0, "Ardan", 0}, {-1, "Ardan", -1}, {5, "Ardan", -1}};
    Run("characterExportCharacterEdit = nil");
    for (const auto& c : exports) {
        Run("Vantorix_OnCharacterItemSelect(" + std::to_string(c.row) + ")");
        EXPECT_EQ(Value("characterExportCharacterEdit"), c.name) << c.row;
        EXPECT_EQ(m_record->m_nSelectedCharacterFile, c.chosen);
    }
    // Choosing row 1 anew after the cleared choice writes "Brin" into the field, which is then
    // replaced as if the user had typed. The second choice of row 1 must not overwrite the typed
    // name.
    Run("Vantorix_OnCharacterItemSelect(1) characterExportCharacterEdit = 'kept' Vantorix_OnCharacterItemSelect(1)");
    EXPECT_EQ(Value("characterExportCharacterEdit"), "kept") << "the same row again changes nothing";
    Run("Vantorix_UpdateCharacterRecordExportPanel()");
    EXPECT_EQ(m_record->m_nSelectedCharacterFile, -1);

    m_record->m_sNoneLabel = "None";
    m_record->m_sSmartScriptLabel = "Smart";
    m_record->m_sBlankScriptLabel = "Blank";
    // The entries differ from the labels in case, "NONE" against "None" and "smart" against
    // "Smart", so the labels are recognised without regard to case. The blank script has no
    // description, which looks the same as a refused row; the check of m_nCurrentScript after the
    // loop tells them apart.
    m_record->m_pScripts = {CString("NONE"), CString("smart"), CString("Blank")};
    Run("function getUiString(key) return key end");
    const struct {
        int row;
        const char* description;
    } scripts[] = {{0, "None"}, {1, "CHARACTER_SCRIPT_SMART_SCRIPT_DESCRIPTION"}, {2, ""}, {3, ""}, {-1, ""}};
    for (const auto& c : scripts) {
        Run("scriptDescription = ''");
        Run("Vantorix_OnScriptItemSelect(" + std::to_string(c.row) + ")");
        EXPECT_EQ(Value("scriptDescription"), c.description) << c.row;
    }
    EXPECT_EQ(m_record->m_nCurrentScript, 2) << "a row past the list or below 0 chooses nothing";

    m_record->m_pSounds = {CString("DEFAULT"), CString("A"), CString("B"), CString("C"), CString("D")};
    Run("Vantorix_OnSoundItemSelect(5) Vantorix_OnSoundItemSelect(-1)");
    EXPECT_EQ(m_record->m_nCurrentSound, -1) << "a sound outside the list is no choice";
    Run("Vantorix_OnSoundItemSelect(4)");
    EXPECT_EQ(m_record->m_nCurrentSound, 4);
    // A marker value in the place of the next voice letter. Choosing the same sound must leave it,
    // while choosing another starts over at the first letter.
    m_record->m_nCustomSoundIndex = 99;
    Run("Vantorix_OnSoundItemSelect(4)");
    EXPECT_EQ(m_record->m_nCustomSoundIndex, 99) << "the same sound keeps its suffix";
    Run("Vantorix_OnSoundItemSelect(2)");
    EXPECT_EQ(m_record->m_nCustomSoundIndex, CScreenCharacter::CUSTOM_SOUND_FIRST);
}

// The record screen over the party of two with a few party scripts: AAA and BBB described (their titles and
// descriptions are the string table's texts 3..6), ZZZ undescribed.
class RecordScreen : public ScreenNatives {
  protected:
    // The parent's tables are served first and the script descriptions added to them. The cells
    // are references into the texts that SetUp loads, so "3" and "4" are the title and description
    // of AAA, and both places must be changed together.
    void ServeRuleTables() override {
        ScreenNatives::ServeRuleTables();
        Serve2DA("ScrpDesc",
                 C2DAWriter("-1", {"TITLE", "DESCRIPTION"}).Row("AAA", {"3", "4"}).Row("BBB", {"5", "6"}).Text());
    }
    void SetUp() override {
        ScreenNatives::SetUp();
        // Loads a new string table over the parent's. The first two texts are repeated to keep
        // their numbers 1 and 2; the script titles and descriptions follow as 3 to 6. The blanks
        // behind "Archer" are needed by the script list test.
        LoadTexts({{Engine(0xF00486), "No script"}},
                  {"A note about the well.", "Talk", "Archer  ", "shoots", "Brawler", "hits"});
        // Both popup functions are replaced by recorders. A question is stored with its two button
        // texts, an information by its text alone; the callbacks are dropped, so a test answers a
        // question through OnErrorButtonClick.
        Run("popups = {} function popup2Button(question, accept, onAccept, refuse, onRefuse) "
            "popups[#popups + 1] = question .. ' ' .. accept .. ' ' .. refuse end "
            "infos = {} function popupInfo(text) infos[#infos + 1] = text end");
        // Served in reverse order, so the order found in the script list is the work of the screen
        // and not of the serving.
        for (const char* name : {"ZZZ", "BBB", "AAA"})
            Serve(name, 1007, "SC\nSC\n");
        m_app->m_pActiveEngine = m_app->m_pEngineWorld;
    }
    void TearDown() override {
        // The engine mode is a static of the application, shared by the tests, and the script list
        // test changes it. It is put back even if that test leaves early on a failed assertion.
        CQuorin::ENGINE_MODE = m_engineMode;
        ScreenNatives::TearDown();
    }
    CScreenWorld* World() const { return m_app->m_pEngineWorld; }
    std::string Popups() { return Value("table.concat(popups, '|')"); }
    // Reads a local variable straight from the creature, past the record screen. The answer -100
    // stands for a variable that does not exist, which keeps it apart from one that holds 0.
    int32_t Local(CGameSprite* creature, const char* name) {
        CVariable* variable = creature->m_localVariables->FindKey(CString(name));
        return variable != nullptr ? variable->m_intValue : -100;
    }
    // Read when the fixture object is made, thus before SetUp and the test body can change it.
    int m_engineMode = CQuorin::ENGINE_MODE;
};

TEST_F(RecordScreen, OpeningPausesARunningWorldAndLeavingResumesItButNotAcrossALevelUp) {
    // The record resumes just the pause it took itself. A world that was already paused when the
    // record opened must still be paused after it is left.
    const struct {
        const char* what;
        bool pausedBefore;
        bool pausedWhileOpen;
        bool pausedAfter;
    } cases[] = {{"a running world", false, true, false}, {"a paused world", true, true, true}};
    for (const auto& c : cases) {
        // Shown again, the area settles before a pause is taken.
        if (CGameArea* area = m_game->GetVisibleArea()) area->m_activationCountdown = 0;
        if ((World()->m_bPaused != 0) != c.pausedBefore) World()->TogglePauseGame(0, 1, 0, 0, 0);
        m_app->SelectEngine(m_record);
        EXPECT_EQ(World()->m_bPaused != 0, c.pausedWhileOpen) << c.what;
        // The world timer is checked besides the pause flag, since it is the timer that makes the
        // world's time stand still.
        EXPECT_EQ(m_game->m_worldTimer.m_active != 0, !c.pausedWhileOpen) << c.what;
        m_app->SelectEngine(World());
        EXPECT_EQ(World()->m_bPaused != 0, c.pausedAfter) << c.what;
    }

    // A running world: the level-up leaves the record for the creation screen and the world stays paused; coming
    // back does not pause again, and leaving then resumes it.
    if (World()->m_bPaused != 0) World()->TogglePauseGame(0, 1, 0, 0, 0);
    m_app->SelectEngine(m_record);
    m_record->SetSelectedCharacter(0);
    m_record->OnLevelUpButtonClick();
    EXPECT_EQ(m_app->m_pActiveEngine, m_create);
    EXPECT_EQ(m_create->m_nCurrentStep, STEP_LEVELUP_PROFICIENCIES);
    EXPECT_NE(World()->m_bPaused, 0) << "paused across the level-up";
    m_app->SelectEngine(m_record);
    EXPECT_NE(World()->m_bPaused, 0);
    EXPECT_EQ(m_record->m_bLevelingUp, 0) << "cleared by coming back";
    m_app->SelectEngine(World());
    EXPECT_EQ(World()->m_bPaused, 0) << "the world the record paused runs again";
}

TEST_F(RecordScreen, TheMainPanelShowsTheSelectedMemberThroughUpdateAttrTable) {
    m_record->SetSelectedCharacter(1);
    m_record->UpdateMainPanel(0);
    EXPECT_EQ(Value("currentID"), std::to_string(m_members[1]->m_id));
    EXPECT_EQ(Value("updated"), "1");
    // Slot 4 is past the party of two. currentID becomes -1 so that the panel does not go on
    // showing the member before, and the counter stays at 1 because there is nothing to rebuild.
    m_record->SetSelectedCharacter(4);
    m_record->UpdateMainPanel(0);
    EXPECT_EQ(Value("currentID"), "-1") << "an empty slot";
    EXPECT_EQ(Value("updated"), "1") << "nothing to show: updateAttrTable does not run";
    // A portrait past the party changes nothing; one within it selects and rebuilds.
    m_record->SetSelectedCharacter(0);
    m_record->OnPortraitLClick(2);
    EXPECT_EQ(m_record->m_nSelectedCharacter, 0);
    m_record->OnPortraitLClick(1);
    EXPECT_EQ(m_record->m_nSelectedCharacter, 1);
    EXPECT_EQ(Value("currentID"), std::to_string(m_members[1]->m_id));
}

TEST_F(RecordScreen, PendingSpellChoicesAreOfferedOnOpeningAndResumedLevelByLevel) {
    CGameSprite* member = m_members[0];
    // The index is the spell level's place and the value the number of spells still to choose. Two
    // levels with a gap between them show that they are offered one after the other, the lowest
    // first, with 3 and then 5 choices.
    member->m_pendingSpellPicks[2] = 3;
    member->m_pendingSpellPicks[4] = 5;
    m_record->SetSelectedCharacter(0);
    m_app->SelectEngine(m_record);
    // Opening the record is enough to raise the question. Its text is the string reference as a
    // number, and the buttons appear as their keys because getUiString answers the key it is
    // given.
    EXPECT_EQ(Popups(), std::to_string(CScreenCharacter::STRREF_PENDING_SPELLS) + " YES_BUTTON NO_BUTTON");
    EXPECT_EQ(m_record->m_nErrorState, CScreenCharacter::ERROR_PENDING_SPELLS);
    m_record->OnErrorButtonClick(1);
    EXPECT_EQ(m_app->m_pActiveEngine, m_record) << "the second button does nothing";
    // Button 0 accepts. The count moves from the member into the creation screen: the member's
    // entry becomes 0 as m_nSpellsToChoose becomes 3, so the same choices cannot be offered twice.
    m_record->OnErrorButtonClick(0);
    EXPECT_EQ(m_app->m_pActiveEngine, m_create);
    EXPECT_EQ(m_create->m_nCurrentStep, STEP_CHOOSE_MAGE_SPELLS);
    EXPECT_EQ(m_create->m_nSpriteId, member->m_id);
    EXPECT_EQ(m_create->m_nSpellsToChoose, 3) << "the count of the first pending level";
    EXPECT_EQ(member->m_pendingSpellPicks[2], 0) << "the first pending level is handed over";
    EXPECT_EQ(member->m_pendingSpellPicks[4], 5) << "the later one stays pending";
    EXPECT_NE(World()->m_bPaused, 0) << "the world stays paused while the spells are chosen";

    // The level-up button resumes the next level, also for a dead member the record may not change.
    m_app->SelectEngine(m_record);
    member->m_generalState = CGameSprite::STATE_DEAD;
    m_record->m_bMultiPlayerModifyable = 0;
    EXPECT_EQ(m_record->IsLevelUpButtonClickable(), 1);
    m_record->OnLevelUpButtonClick();
    EXPECT_EQ(m_app->m_pActiveEngine, m_create);
    EXPECT_EQ(member->m_pendingSpellPicks[4], 0);
    EXPECT_EQ(m_create->m_nSpellsToChoose, 5);
    // Once the choices are made nothing is pending: nothing opens, and a dead member cannot level up.
    m_app->SelectEngine(m_record);
    std::fill(std::begin(member->m_pendingSpellPicks), std::end(member->m_pendingSpellPicks), 0);
    member->m_generalState = CGameSprite::STATE_DEAD; // the creation screen's reprocessing rebuilt the state
    m_record->m_bMultiPlayerModifyable = 1;
    EXPECT_EQ(m_record->IsLevelUpButtonClickable(), 0);
    // With no choices pending, resuming must not open the creation screen, and neither may the
    // level-up button, since the member is dead again.
    m_record->ResumeSpellPicking();
    m_record->OnLevelUpButtonClick();
    EXPECT_EQ(m_app->m_pActiveEngine, m_record);
    member->m_generalState = 0;
}

TEST_F(RecordScreen, RestingAsksFirstWhenEverythingIsConfirmed) {
    m_record->SetSelectedCharacter(0);
    uint32_t reason = 0;
    // Whether the party may rest depends on the state of the world, so the game is asked first and
    // the test follows either answer. The reason it gives is the one that the refusal has to show.
    const bool allowed = m_game->CanRestParty(reason, 0) != 0;
    m_game->m_options.m_bOverConfirmEverything = 1;
    m_record->OnRestButtonClick();
    if (allowed) {
        EXPECT_EQ(Popups(), std::to_string(CScreenCharacter::STRREF_REST) + " REST_BUTTON CANCEL_BUTTON");
        EXPECT_EQ(m_record->m_nErrorState, CScreenCharacter::ERROR_REST);
    } else {
        EXPECT_EQ(Value("infos[1]"), std::to_string(reason)) << "a refusal shows its reason";
        EXPECT_EQ(Popups(), "");
    }
    m_record->SetSelectedCharacter(3);
    Run("popups = {} infos = {}");
    m_record->OnRestButtonClick();
    // Two checks in one text: no question leaves the first part empty, and no information leaves a
    // count of 0, so together they read "0".
    EXPECT_EQ(Popups() + Value("#infos"), "0") << "no member: nothing";
}

TEST_F(RecordScreen, TheScriptListPutsItsLabelsFirstThenDescribedThenUndescribedScripts) {
    m_record->SetSelectedCharacter(0);
    const auto names = [this] {
        std::string list;
        for (const CString& entry : m_record->m_pScripts)
            list += std::string(entry) + ",";
        return list;
    };
    m_record->RefreshScripts();
    EXPECT_EQ(names(), "AAA,BBB,ZZZ,") << "without a script named none: no labels";
    EXPECT_EQ(Value("table.concat(scriptList, ',')"), "Archer,Brawler,") << "titles without trailing blanks";

    // A script named none is what brings the labels into the list. Compare the check above, where
    // the same three scripts stand without them.
    Serve("none", 1007, "SC\nSC\n");
    // In engine mode 2 the smart-script label is left out, while the other two labels and the
    // order of the scripts stay.
    const struct {
        int mode;
        const char* list;
    } modes[] = {{0, "CHARACTER_SCRIPT_NONE,CHARACTER_SCRIPT_SMART_SCRIPT,CHARACTER_SCRIPT_BLANK_SCRIPT,AAA,BBB,ZZZ,"},
                 {2, "CHARACTER_SCRIPT_NONE,CHARACTER_SCRIPT_BLANK_SCRIPT,AAA,BBB,ZZZ,"}};
    for (const auto& c : modes) {
        CQuorin::ENGINE_MODE = c.mode;
        m_record->RefreshScripts();
        EXPECT_EQ(names(), c.list) << "engine mode " << c.mode;
    }
    CQuorin::ENGINE_MODE = 0;

    // The current entry: the pending choice, else the class script, else the smart-script label.
    const struct {
        const char* classScript;
        const char* chosen;
        const char* position;
    } currents[] = {{nullptr, "", "2"}, {"BBB", "", "5"}, {"BBB", "ZZZ", "6"}, {nullptr, "QQQ", "2"}};
    for (const auto& c : currents) {
        m_members[0]->SetScript(CGameAIBase::SCRIPT_LEVEL_CLASS,
                                c.classScript != nullptr ? new CAIScript(CResRef(c.classScript)) : nullptr);
        m_record->m_sNewScript = c.chosen;
        m_record->RefreshScripts();
        EXPECT_EQ(Value("scriptList_idx"), c.position) << c.chosen;
    }
    m_record->m_sNewScript = "";
    // Here the index counts from 0, so 3 is AAA behind the three labels. The description uses the
    // title as it is stored: its two trailing blanks and the joining blank make three, although
    // the list shows the title trimmed.
    m_record->OnScriptItemSelect(3);
    EXPECT_EQ(Value("scriptDescription"), "Archer   shoots") << "title, a blank, description";
}

TEST_F(RecordScreen, SmartScriptOptionsLiveInTheMembersLocalVariables) {
    CGameSprite* member = m_members[0];
    m_record->SetSelectedCharacter(0);
    EXPECT_EQ(m_record->GetSmartScriptLocal(8), 0);
    EXPECT_EQ(Local(member, "WJAI_SKILL_MODE"), 0) << "reading an option creates its variable at 0";
    EXPECT_EQ(m_record->GetSmartScriptLocal(1), 1) << "a missing DISABLE variable reads as on";
    // Several options share one variable, whose value says which of them is on. Option 3 is value
    // 2 of the attack mode, so turning it on changes 1 to 2, but turning it off from 1 changes
    // nothing because another option is on. Option 2 is value 1, so turning that off gives 0. The
    // DISABLE variable is inverted: option 1 off stores 1. Indexes 0 and 12 are no options and
    // leave the variable alone.
    const struct {
        int index, on;
        const char* variable;
        int before, after;
    } sets[] = {
        {3, 1, "WJAI_ATTACK_MODE", 1, 2},    {3, 0, "WJAI_ATTACK_MODE", 1, 1},    {2, 0, "WJAI_ATTACK_MODE", 1, 0},
        {1, 0, "WJAI_DISABLE_ATTACK", 0, 1}, {1, 1, "WJAI_DISABLE_ATTACK", 1, 0}, {11, 1, "WJAI_SKILL_MODE", 2, 4},
        {10, 0, "WJAI_SKILL_MODE", 3, 0},    {12, 1, "WJAI_SKILL_MODE", 3, 3},    {0, 1, "WJAI_SKILL_MODE", 3, 3},
    };
    for (const auto& c : sets) {
        // Gives the row its starting value, so the rows do not depend on one another although they
        // share three variables.
        member->m_localVariables->SetIntValue(CString(c.variable), c.before);
        m_record->SetSmartScriptLocal(c.index, c.on);
        EXPECT_EQ(Local(member, c.variable), c.after) << c.index << " " << c.on << " from " << c.before;
    }
    member->m_localVariables->SetIntValue(CString("WJAI_ATTACK_MODE"), 2);
    EXPECT_EQ(m_record->GetSmartScriptLocal(3), 1);
    EXPECT_EQ(m_record->GetSmartScriptLocal(2), 0);
    m_record->SetTempSmartScriptLocal(12, 7);
    m_record->SetTempSmartScriptLocal(4, 7);
    EXPECT_EQ(m_record->GetTempSmartScriptLocal(4), 7);
    EXPECT_EQ(m_record->GetTempSmartScriptLocal(12), 0) << "outside 1..11";
}

TEST_F(RecordScreen, TheChosenScriptAndColoursApplyOnlyWhenCustomisingIsConfirmed) {
    CGameSprite* member = m_members[0];
    m_record->SetSelectedCharacter(0);
    member->SetScript(CGameAIBase::SCRIPT_LEVEL_CLASS, new CAIScript(CResRef("AAA")));
    member->m_baseStats.m_colors[6] = 40;
    // Entering the customising panel remembers the member's script and colours. It has to come
    // before the colour is changed to 90 below, for the remembered 40 is what cancelling brings
    // back.
    m_record->OnCustomizeButtonClick();
    EXPECT_EQ(std::string(m_record->m_sScript), "AAA");
    member->m_baseStats.m_colors[6] = 90;

    m_record->OnScriptButtonClick();
    // The record learns from this Lua global which panel is open; Done, its availability and
    // Cancel all act by it. Panel 11 is the script panel here and 17 the customising panel around
    // it.
    Run("currentPanelID = 11");
    EXPECT_EQ(m_record->IsDoneButtonClickable(member->m_id), 0) << "no script chosen";
    m_record->OnScriptItemSelect(99);
    EXPECT_EQ(m_record->IsDoneButtonClickable(member->m_id), 0) << "an index past the list chooses nothing";
    m_record->OnScriptItemSelect(1);
    EXPECT_EQ(m_record->IsDoneButtonClickable(member->m_id), 1);
    EXPECT_EQ(m_record->IsDoneButtonClickable(-1), 0) << "no such object";
    // Done in the inner panel just notes the choice in m_sNewScript and empties the list. The
    // member's own script changes when the customising panel is confirmed as well, so the outer
    // Cancel can still drop the choice.
    m_record->OnDoneButtonClick();
    EXPECT_EQ(std::string(m_record->m_sNewScript), "BBB");
    EXPECT_TRUE(m_record->m_pScripts.empty());
    EXPECT_EQ(
        std::string(
            member->m_pScripts[CGameAIBase::ScriptSlot(CGameAIBase::SCRIPT_LEVEL_CLASS)]->m_resRef.GetResRefStr()),
        "AAA")
        << "not yet";

    // Cancelling restores the colour and the script; confirming gives the chosen script.
    Run("currentPanelID = 17");
    m_record->OnCancelButtonClick();
    EXPECT_EQ(member->m_baseStats.m_colors[6], 40);
    m_record->OnCustomizeButtonClick();
    // The customising panel is opened anew, so the choice is set again by hand in place of a
    // second walk through the script panel.
    m_record->m_sNewScript = "BBB";
    m_record->OnDoneButtonClick();
    EXPECT_EQ(
        std::string(
            member->m_pScripts[CGameAIBase::ScriptSlot(CGameAIBase::SCRIPT_LEVEL_CLASS)]->m_resRef.GetResRefStr()),
        "BBB");
    Run("currentPanelID = 99");
    EXPECT_EQ(m_record->IsDoneButtonClickable(member->m_id), 0) << "an unknown panel";

    // The biography panel starts from the text sound slot 74 names.
    member->m_baseStats.m_speech[CScreenCharacter::BIOGRAPHY_SLOT] = 6;
    m_record->OnCusomizeBiographyButtonClick();
    EXPECT_EQ(Value("recBioEdit"), "hits");
}

TEST_F(RecordScreen, TheVoicePanelPlaysItsLettersInTurnAndRoundAgain) {
    CGameSprite* member = m_members[0];
    m_record->SetSelectedCharacter(0);
    m_record->OnSoundsButtonClick();
    EXPECT_EQ(Value("list_GUIREC_20_5[1] .. ' ' .. list_GUIREC_20_5_idx"), "DEFAULT 1");
    EXPECT_EQ(m_record->m_nCurrentSound, -1);
    // A voice set whose samples exist for 'a' and 'c' only.
    for (const char* name : {"VOXa", "VOXc"})
        Serve(name, 4, "RIFF");
    m_record->m_pSounds.push_back(CString("VOX"));
    m_record->OnSoundItemSelect(1);
    // Plays one line and answers the letter from which the next search starts, which is the one
    // after the letter played. 'b' as the answer thus means that a was played.
    const auto play = [this] {
        m_record->OnPlayButtonClick();
        return static_cast<char>(m_record->m_nCustomSoundIndex);
    };
    EXPECT_EQ(play(), 'b') << "a plays first";
    EXPECT_EQ(play(), 'd') << "b is missing: c plays";
    EXPECT_EQ(play(), 'b') << "past w the letters begin again: a plays";
    m_record->m_nCustomSoundIndex = 'w';
    EXPECT_EQ(play(), 'b') << "w is missing, then a plays";

    // The default set: a letter stands for a kind of line; kinds without a slot and letters past m are passed over.
    int32_t* first = m_game->m_ruleTables.m_speechFirst;
    // The table belongs to the game, so its contents are kept aside, filled with -1 for "no slot",
    // and copied back before the last check.
    const std::vector<int32_t> kept(first, first + CRuleTables::SPEECH_KIND_COUNT);
    std::fill(first, first + CRuleTables::SPEECH_KIND_COUNT, -1);
    m_record->OnSoundItemSelect(0);
    m_record->m_nCustomSoundIndex = 'e';
    EXPECT_EQ(play(), 'e') << "no kind has a slot: nothing plays and the letter stays";
    // Gives one kind of line a slot. The search from e finds nothing up to w, begins again at a
    // and stops at c, so the next letter is d.
    first[CGameSprite::SOUND_TIRED] = 8;
    EXPECT_EQ(play(), 'd') << "from e round to c, the tired line";
    m_record->m_nCustomSoundIndex = 'n';
    EXPECT_EQ(play(), 'd') << "n..w are no kinds: round to c again";
    std::copy(kept.begin(), kept.end(), first);
    member->m_liveTypeAI.m_gender = 1;
    m_record->m_nCurrentSound = -1;
    m_record->m_nCustomSoundIndex = 'a';
    EXPECT_EQ(play(), 'a') << "no voice set chosen: nothing";
}

// The voice slots of the default sets (CHARSND): slot s of the male set is string 1000 + s.
class RecordVoices : public RecordScreen {
  protected:
    // The two columns lie 1000 apart, so the reference found in a slot tells both which slot it
    // was read from and which gender's column was used.
    void ServeRuleTables() override {
        RecordScreen::ServeRuleTables();
        C2DAWriter sounds("-1", {"MALE", "FEMALE"});
        for (int slot = 0; slot < CGameSprite::SOUND_SLOTS; ++slot)
            sounds.Row(std::to_string(slot), {std::to_string(1000 + slot), std::to_string(2000 + slot)});
        Serve2DA("CHARSND", sounds.Text());
    }
};

TEST_F(RecordVoices, DoneGivesTheVoiceSetAndRefillsEverySlotButTheBiography) {
    CGameSprite* member = m_members[0];
    m_record->SetSelectedCharacter(0);
    // Selects the MALE column, hence the references from 1000 on checked below.
    member->m_liveTypeAI.m_gender = 1;
    member->m_voiceSet = CResRef("VOX");
    member->m_baseStats.m_speech[CScreenCharacter::BIOGRAPHY_SLOT] = 6;
    m_record->OnCustomizeButtonClick();
    m_record->OnSoundsButtonClick();
    Run("currentPanelID = 20");
    EXPECT_EQ(m_record->IsDoneButtonClickable(member->m_id), 0) << "no voice set chosen";
    m_record->OnSoundItemSelect(0);
    EXPECT_EQ(m_record->IsDoneButtonClickable(member->m_id), 1);
    m_record->OnDoneButtonClick();
    EXPECT_STREQ(member->m_voiceSet.GetResRefStr(), "") << "DEFAULT is no voice set of its own";
    // 73 and 75 are the neighbours of the biography's slot 74. They show that exactly this slot is
    // passed over and that the refill goes on behind it.
    for (int slot : {0, 73, 75, 99})
        EXPECT_EQ(member->m_baseStats.m_speech[slot], 1000u + slot) << slot;
    EXPECT_EQ(member->m_baseStats.m_speech[CScreenCharacter::BIOGRAPHY_SLOT], 6u) << "the biography stays";
    EXPECT_TRUE(m_record->m_pSounds.empty());

    // Cancelling the voice panel, or customising, puts the voice set back.
    const struct { int panel; } cancels[] = {{CScreenCharacter::PANEL_SOUND}, {CScreenCharacter::PANEL_CUSTOMIZE}};
    for (const auto& c : cancels) {
        member->m_voiceSet = CResRef("VOX");
        m_record->OnCustomizeButtonClick();
        // Changed after the customising panel has remembered "VOX", as a choice in the voice panel
        // would. Both panels must restore the remembered set.
        member->m_voiceSet = CResRef("OTHER");
        Run("currentPanelID = " + std::to_string(c.panel));
        m_record->OnCancelButtonClick();
        EXPECT_STREQ(member->m_voiceSet.GetResRefStr(), "VOX") << c.panel;
    }
}

TEST_F(RecordScreen, ExportAppearanceAndReformAreOfferedOnlyWhereTheyMayBe) {
    CGameSprite* member = m_members[0];
    m_record->SetSelectedCharacter(0);
    // Export needs an exportable member, a record that may be seen and a campaign other than the
    // arena; each of the last three rows lacks one of these. The appearance button follows the
    // exportable flag alone.
    const struct {
        bool exportable, viewable, arena;
        int exportButton, appearance;
    } cases[] = {
        {true, true, false, 1, 1}, {false, true, false, 0, 0}, {true, false, false, 0, 1}, {true, true, true, 0, 1}};
    for (const auto& c : cases) {
        member->m_baseStats.m_flags = c.exportable ? CCreatureFileHeader::FLAG_EXPORTABLE : 0;
        m_record->m_bMultiPlayerViewable = c.viewable ? 1 : 0;
        m_game->m_bArenaCampaign = c.arena ? 1 : 0;
        EXPECT_EQ(m_record->IsExportButtonClickable(), c.exportButton) << c.exportable << c.viewable << c.arena;
        EXPECT_EQ(m_record->IsAppearanceButtonClickable(), c.appearance) << c.exportable;
    }
    m_game->m_bArenaCampaign = 0;
    // The export button fills the list and empties the name field even where it may not open the panel.
    Run("characterExportCharacterEdit = 'old' list_GUIREC_13_0 = nil");
    m_record->OnExportButtonClick();
    // The field must be empty and the list a table. Joined in one text, an emptied field leaves
    // just "table", whereas the old name would give "oldtable".
    EXPECT_EQ(Value("characterExportCharacterEdit .. type(list_GUIREC_13_0)"), "table");

    // Re-forming wants two members in an area that may be saved in, and a member the record may change.
    m_record->m_bMultiPlayerModifyable = 1;
    CGameArea* area = m_game->GetVisibleArea();
    ASSERT_NE(area, nullptr);
    // The flags are kept so that the bit 0x2 can be added to whatever the area has and taken away
    // again, leaving the other bits as they were.
    const uint32_t flags = area->m_header.m_areaFlags;
    EXPECT_EQ(m_record->IsReformPartyButtonClickable(), 1);
    area->m_header.m_areaFlags = flags | 0x2;
    EXPECT_EQ(m_record->IsReformPartyButtonClickable(), 0) << "the area forbids it";
    area->m_header.m_areaFlags = flags;
    m_record->m_bMultiPlayerModifyable = 0;
    EXPECT_EQ(m_record->IsReformPartyButtonClickable(), 0) << "the record may not change the member";
    m_record->m_bMultiPlayerModifyable = 1;
    m_game->m_nCharacters = 1;
    EXPECT_EQ(m_record->IsReformPartyButtonClickable(), 0) << "one member alone";
    m_game->m_nCharacters = 2;

    // In single play the re-forming opens the world's pick-party panel, with the record's pause before.
    m_app->SelectEngine(m_record);
    m_record->OnReformPartyButtonClick();
    EXPECT_EQ(m_app->m_pActiveEngine, World());
    EXPECT_EQ(World()->m_bPickPartyOpen, 1);
    // Closes the panel again, so that the world screen is not left in the middle of picking a
    // party.
    World()->StopPickParty();
    EXPECT_EQ(m_record->IsCharacterViewable(), 1) << "outside a session every record may be seen";
}

TEST_F(RecordScreen, KeysTurnTheRecordAndEscapeLeavesIt) {
    // Two key codes no other entry of the key map holds.
    constexpr uint32_t SECOND_PORTRAIT_KEY = 0x7001, FIFTH_PORTRAIT_KEY = 0x7002;
    // The keys are entered without modifiers for the second and the fifth portrait. The first
    // belongs to member 1, the second to a slot the party of two does not fill.
    for (auto [entry, key] : {std::pair{1, SECOND_PORTRAIT_KEY}, std::pair{4, FIFTH_PORTRAIT_KEY}}) {
        m_game->m_keymap.keys[CScreenOverWorld::KEY_FIRST_PORTRAIT + entry] = key;
        m_game->m_keymap.modifiers[CScreenOverWorld::KEY_FIRST_PORTRAIT + entry] = 0;
    }
    m_app->SelectEngine(m_record);
    m_record->SetSelectedCharacter(0);
    // The screen's own key buffer. OnKeyDown is told how many keys were pressed and reads them
    // from here, so a key press is written to keys[0] and announced as one key.
    int* keys = m_record->GetVirtualKeysFlags();
    keys[0] = FIFTH_PORTRAIT_KEY;
    m_record->OnKeyDown(1);
    EXPECT_EQ(m_record->m_nSelectedCharacter, 0) << "the portrait key of a slot past the party";
    keys[0] = SECOND_PORTRAIT_KEY;
    m_record->OnKeyDown(1);
    EXPECT_EQ(m_record->m_nSelectedCharacter, 1);
    EXPECT_EQ(Value("currentID"), std::to_string(m_members[1]->m_id));
    // With Ctrl held and an empty slot selected the keys are not looked at.
    m_record->SetSelectedCharacter(3);
    m_record->SetSystemKeyCtrl(1);
    // The same key is sent twice: first with Ctrl held, where the record stays open, then without
    // it, where the record closes though the selected slot is still empty.
    keys[0] = SDLK_ESCAPE;
    m_record->OnKeyDown(1);
    EXPECT_EQ(m_app->m_pActiveEngine, m_record);
    m_record->SetSystemKeyCtrl(0);
    m_record->OnKeyDown(1);
    EXPECT_EQ(m_app->m_pActiveEngine, World()) << "Escape leaves for the world";
}

// The dual-class tables: fighters may take any of the six new classes; the cleric wants wisdom 17 and a fighter
// strength 15 to leave the class; the druid's row is a fallen one and the thief's a kit row. The race's DUALCLASS
// cell: human "1", elf "0", half-elf "00".
class RecordDualClass : public RecordScreen {
  protected:
    // The classes are named in one order throughout, which gives each its MIXED text: 10 plus its
    // place, thus 12 for the mage and 15 for the ranger. The class ids are a separate list and do
    // not follow that order.
    void ServeRuleTables() override {
        RecordScreen::ServeRuleTables();
        const std::vector<std::string> classes = {"FIGHTER", "CLERIC", "MAGE", "THIEF", "DRUID", "RANGER"};
        C2DAWriter races("0", {"HUMAN", "ELF", "HALF_ELF"});
        for (const std::string& row : classes)
            races.Row(row, {"1", "1", "1"});
        races.Row("DUALCLASS", {"1", "0", "00"});
        Serve2DA("CLSRCREQ", races.Text());
        C2DAWriter text("0", {"CLASSID", "KITID", "FALLEN", "MIXED"});
        const char* ids[] = {"2", "3", "1", "4", "11", "12"};
        // Sixteen thousand three hundred eighty-four in KITID marks a row of the plain class. The
        // thief's row carries 0 in its place and the druid's has FALLEN set, which is how each of
        // them drops out of the choice.
        for (size_t i = 0; i < classes.size(); ++i)
            text.Row(classes[i], {ids[i], classes[i] == "THIEF" ? "0" : "16384", classes[i] == "DRUID" ? "1" : "0",
                                  std::to_string(10 + i)});
        Serve2DA("CLASTEXT", text.Text());
        C2DAWriter allowed("0", classes);
        allowed.Row("FIGHTER", {"0", "1", "1", "1", "1", "1"});
        Serve2DA("DualClas", allowed.Text());
        C2DAWriter alignment("0", {"L_G"});
        for (const std::string& row : classes)
            alignment.Row(row, {"1"});
        Serve2DA("Alignmnt", alignment.Text());
        const std::vector<std::string> minimums = {"MIN_STR", "MIN_DEX", "MIN_CON", "MIN_INT", "MIN_WIS", "MIN_CHR"};
        // The default minimum is 3, so a class without a row is open to the scores used here. The
        // cleric's row asks for wisdom 17; the table after it sets what the class to be left
        // demands.
        C2DAWriter destination("3", minimums);
        destination.Row("CLERIC", {"3", "3", "3", "3", "17", "3"});
        Serve2DA("AbDCDsRq", destination.Text());
        C2DAWriter source("3", minimums);
        source.Row("FIGHTER", {"15", "3", "3", "3", "3", "3"});
        Serve2DA("AbDCScRq", source.Text());
    }
    // A fighter who passes every check: human, level 5, strength 17 against the 15 needed. Wisdom
    // 9 is below the cleric's 17, so that class starts closed. Each test then spoils or raises
    // single values from here.
    void SetUp() override {
        RecordScreen::SetUp();
        CGameSprite* fighter = m_members[0];
        fighter->m_liveTypeAI.m_class = CAIObjectType::C_FIGHTER;
        fighter->m_liveTypeAI.m_race = CAIObjectType::R_HUMAN;
        fighter->m_liveTypeAI.m_alignment = CAIObjectType::LAWFUL_GOOD;
        CCreatureFileHeader& body = fighter->m_baseStats;
        body.SetKit(0);
        body.m_level[0] = 5;
        body.m_STR = 17;
        body.m_DEX = body.m_CON = body.m_INT = body.m_CHR = 10;
        body.m_WIS = 9;
        m_record->SetSelectedCharacter(0);
        m_record->m_bMultiPlayerModifyable = 1;
    }
};

TEST_F(RecordDualClass, AFighterMayDualClassOnlyWhereRaceLevelScoresAndEffectsAllowIt) {
    CGameSprite* fighter = m_members[0];
    auto* drain = new CGameEffect();
    drain->m_opcode = CGameSprite::OPCODE_LEVEL_DRAIN;
    // Each row changes one thing against the first. The half-elf's "00" allows what the elf's "0"
    // forbids, so the cell is compared as text; read as numbers, the two would be the same.
    // Strength 14 misses the fighter's own minimum of 15 by one.
    const struct {
        const char* what;
        uint8_t race, level, strength;
        bool drained, modifiable;
        int answer;
    } cases[] = {
        {"a fifth-level human fighter", CAIObjectType::R_HUMAN, 5, 17, false, true, 1},
        {"a first-level one", CAIObjectType::R_HUMAN, 1, 17, false, true, 0},
        {"an elf (DUALCLASS 0)", CAIObjectType::R_ELF, 5, 17, false, true, 0},
        {"a half-elf (DUALCLASS 00)", CAIObjectType::R_HALF_ELF, 5, 17, false, true, 1},
        {"below the fighter's own minimum", CAIObjectType::R_HUMAN, 5, 14, false, true, 0},
        {"level-drained", CAIObjectType::R_HUMAN, 5, 17, true, true, 0},
        {"the record may not change it", CAIObjectType::R_HUMAN, 5, 17, false, false, 0},
    };
    for (const auto& c : cases) {
        fighter->m_liveTypeAI.m_race = c.race;
        fighter->m_baseStats.m_level[0] = c.level;
        fighter->m_baseStats.m_STR = c.strength;
        if (c.drained) fighter->m_timedEffects.AddTail(drain);
        m_record->m_bMultiPlayerModifyable = c.modifiable ? 1 : 0;
        EXPECT_EQ(m_record->IsDualClassButtonClickable(), c.answer) << c.what;
        // The click is made even where the button is unavailable, because the handler has to apply
        // the same conditions itself and must not open the creation screen.
        m_record->OnDualClassButtonClick();
        EXPECT_EQ(m_app->m_pActiveEngine == m_create, c.answer == 1) << c.what << ": the class choice opens";
        if (m_app->m_pActiveEngine == m_create) {
            EXPECT_EQ(m_create->m_nCurrentStep, STEP_DUALCLASS_CLASS);
            EXPECT_EQ(m_create->m_nSpriteId, fighter->m_id);
        }
        // Back to the world by direct assignment, so that the next row begins outside the creation
        // screen without running the code for leaving it.
        m_app->m_pActiveEngine = World();
        fighter->m_timedEffects.RemoveAll();
    }
    delete drain;
    m_record->SetSelectedCharacter(3);
    EXPECT_EQ(m_record->IsDualClassButtonClickable(), 0) << "no member";
}

TEST_F(RecordDualClass, TheNewClassesLeaveOutWhatTheScoresFallenAndKitRowsForbid) {
    CGameSprite* fighter = m_members[0];
    // Fills the panel anew for the fighter's current scores, then has Lua join each offered class
    // as id, name reference and description reference. The list is in the order of the class
    // table.
    const auto offered = [this, fighter] {
        m_create->UpdateChooseDualClassPanel(fighter);
        return Value("(function() local t = {} for _, c in ipairs(chargen.class) do "
                     "t[#t + 1] = c.id .. ':' .. c.name .. ':' .. c.desc end return table.concat(t, ' ') end)()");
    };
    EXPECT_EQ(offered(), "1:12:" + std::to_string(0xF00144) + " 12:15:" + std::to_string(0xF00145))
        << "mage and ranger; not the fighter's own class, the cleric (wisdom 9), the kit row nor the fallen one";
    fighter->m_baseStats.m_WIS = 17;
    // The cleric stands before the mage in the table, so once wisdom allows it, it becomes the
    // first entry: id 3 and text 10 + 1 = 11.
    EXPECT_EQ(offered().substr(0, 5), "3:11:") << "wisdom 17 opens the cleric";
    EXPECT_EQ(CScreenCreateChar::GetDualClassHelpString(5), -1);
    EXPECT_EQ(CScreenCreateChar::GetDualClassCount(), 6);
}

// The main panel's button of the two dual-class steps opens their panel over what was chosen before.
TEST_F(RecordDualClass, TheMainPanelButtonOpensTheDualClassChoiceAndItsProficiencies) {
    CGameSprite* fighter = m_members[0];
    std::string menus;
    for (const char* name : {"CHARGEN_CLASS", "CHARGEN_PROFICIENCIES"})
        menus += MenuDefinition(name);
    // The two menus must be known to the interface before the button can open them. Opening one
    // appends its name and a blank to the global opened, which is how the loop tells which was
    // opened and that it was just one.
    ASSERT_TRUE(uiLoadMenuText(menus.data(), static_cast<int>(menus.size())));
    m_create->m_nSpriteId = fighter->m_id;
    const struct {
        int step;
        const char* menu;
        const char* offered;
    } cases[] = {{STEP_DUALCLASS_CLASS, "CHARGEN_CLASS", "1 12"},
                 {STEP_DUALCLASS_PROFICIENCIES, "CHARGEN_PROFICIENCIES", "nil"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        // chargen starts empty, so the class list found afterwards was filled by this click. In
        // the proficiency step it stays nil, which shows that the class choice was not prepared.
        Run("chargen = {} opened = ''");
        m_create->m_nCurrentStep = c.step;
        // What an earlier visit left behind.
        m_create->m_nDualClassTarget = CAIObjectType::C_MAGE;
        m_create->m_nDualClassTargetKit = 0x4001;
        m_create->m_nExtraSkillPoints = 77;
        m_create->OnMenuButtonClick();
        EXPECT_EQ(Value("opened"), std::string(c.menu) + " ");
        EXPECT_NE(uiIsMenuOnStack(c.menu), 0);
        EXPECT_EQ(m_create->m_nCurrentStep, c.step);
        EXPECT_EQ(Value("chargen.class and (chargen.class[1].id .. ' ' .. chargen.class[#chargen.class].id)"),
                  c.offered);
        if (c.step == STEP_DUALCLASS_CLASS) {
            EXPECT_EQ(m_create->m_nDualClassTarget, 0) << "the choice starts empty";
            EXPECT_EQ(m_create->m_nDualClassTargetKit, CScreenCreateChar::KIT_TRUE_CLASS);
        } else {
            EXPECT_EQ(m_create->m_nExtraSkillPoints, 0) << "a mage target has no thief points";
            EXPECT_EQ(m_create->m_nDualClassTarget, CAIObjectType::C_MAGE) << "the choice is kept";
        }
    }
    m_create->m_nSpriteId = -1;
    // The menus were loaded into the interface's global state, not into the fixture, so they have
    // to be dropped here.
    uiResetForTests();
}

// A fighter's high-level abilities (LUFI): A once; B up to three times, needing A; C refused to the good; D from
// level 30; E a short text; F up to 99 times.
class RecordHighLevelAbilities : public RecordScreen {
  protected:
    void ServeRuleTables() override {
        RecordScreen::ServeRuleTables();
        // The name of the ability table is put together from this abbreviation: FIGHTER gives FI,
        // and so LUFI is read.
        Serve2DA("LUAbbr", C2DAWriter("*", {"ABBREV"}).Row("FIGHTER", {"FI"}).Text());
        C2DAWriter table("*", {"ABILITY", "ICON", "STRREF", "MIN_LEV", "MAX_LEV", "NUM_ALLOWED", "PREREQUISITE",
                               "EXCLUDED_BY", "ALIGNMENT_RESTRICT"});
        table.Row("1", {"GA_SPCL900", "*", "1", "1", "99", "1", "*", "*", "*"});
        // The first three characters of ABILITY are a prefix and the rest names the spell, so
        // "GA_SPCL900" is the spell SPCL900. The prerequisite is written in the same long form as
        // the ability it refers to.
        table.Row("2", {"AP_SPCL901", "*", "1", "1", "99", "3", "GA_SPCL900", "*", "*"});
        table.Row("3", {"GA_SPCL902", "*", "1", "1", "99", "2", "*", "*", "ALL_GOOD"});
        table.Row("4", {"GA_SPCL903", "*", "1", "30", "99", "1", "*", "*", "*"});
        table.Row("5", {"AP", "*", "1", "1", "99", "1", "*", "*", "*"});
        table.Row("6", {"GA_SPCL904", "*", "1", "1", "99", "99", "*", "*", "*"});
        Serve2DA("LUFI", table.Text());
    }
    void SetUp() override {
        RecordScreen::SetUp();
        m_fighter = m_members[0];
        m_fighter->m_liveTypeAI.m_class = CAIObjectType::C_FIGHTER;
        m_fighter->m_liveTypeAI.m_alignment = CAIObjectType::LAWFUL_GOOD;
        m_fighter->m_baseStats.SetKit(0);
        m_create->m_nSpriteId = m_fighter->m_id;
        // Level 20 lies below D's minimum of 30 and within the range of the other rows. Two picks
        // are just enough for A and the B that depends on it.
        m_create->m_nHighLevelAbilityLevel = 20;
        m_create->m_nHighLevelAbilityPicks = 2;
    }
    // The ability list and the creature's id are dropped while the creature still exists, before
    // the base classes take the world apart.
    void TearDown() override {
        m_create->m_pHighLevelAbilities.reset();
        m_create->m_nSpriteId = -1;
        RecordScreen::TearDown();
    }
    // Entry i (1-based) of chargen.HLAs as "count canAdd canSubtract".
    std::string Row(int i) {
        return Value("(function(a) return a.count .. ' ' .. tostring(a.canAdd) .. ' ' .. tostring(a.canSubtract) end)"
                     "(chargen.HLAs[" +
                     std::to_string(i) + "])");
    }
    // Marks a spell as owned in the way the creation screen does when it grants one: an effect of
    // opcode 313 whose resource is the spell. The panel counts these effects, so two of them for
    // one spell count as two.
    void Own(const char* spell) {
        auto* marker = new CGameEffect();
        marker->m_opcode = 313;
        marker->m_resource = CResRef(spell);
        m_fighter->m_timedEffects.AddTail(marker);
    }
    CGameSprite* m_fighter = nullptr;
};

TEST_F(RecordHighLevelAbilities, WhatMayBePickedFollowsLevelCountPrerequisiteAndAlignment) {
    m_create->UpdateHighLevelAbilitiesPanel(m_fighter);
    const struct {
        int entry;
        const char* row;
        const char* what;
    } fresh[] = {{1, "0 true false", "A may be taken"},
                 {2, "0 false false", "B wants A"},
                 {3, "0 false false", "C is refused to a lawful good fighter"},
                 {4, "0 false false", "D is above level 20"}};
    for (const auto& c : fresh)
        EXPECT_EQ(Row(c.entry), c.row) << c.what;
    EXPECT_EQ(Value("chargen.HLAs[1].resref .. ' ' .. chargen.numHLAs"), "SPCL900 2");
    EXPECT_EQ(Value("chargen.HLAs[5].resref"), "") << "a text too short for a spell names none";
    EXPECT_EQ(m_create->m_bHighLevelAbilitiesDone, 0);

    // A owned from an earlier level-up: counted once and not offered again; B is open now.
    Own("SPCL900");
    m_create->UpdateHighLevelAbilitiesPanel(m_fighter);
    // The count is 1 but nothing can be taken back: the ability was owned before this level-up,
    // and just picks made now may be returned.
    EXPECT_EQ(Row(1), "1 false false");
    EXPECT_EQ(Row(2), "0 true false");
    m_fighter->m_liveTypeAI.m_alignment = 0x13; // lawful evil
    m_create->UpdateHighLevelAbilitiesPanel(m_fighter);
    EXPECT_EQ(Row(3), "0 true false") << "ALL_GOOD refuses only the good";
}

TEST_F(RecordHighLevelAbilities, GivingBackThePrerequisiteDropsTheDependentPick) {
    m_create->UpdateHighLevelAbilitiesPanel(m_fighter);
    // The second argument is 1 to take and -1 to give back, and the index counts from 1. A has to
    // be taken first because B is closed until then.
    m_create->OnHLAButtonClick(1, 1);
    m_create->OnHLAButtonClick(2, 1);
    EXPECT_EQ(m_create->m_nSelectedAbilities, 2);
    EXPECT_EQ(m_create->m_nHighLevelAbilityPicks, 0);
    // Neither can be added any more, for different reasons: A has reached its one copy, while B
    // would allow three but no pick is left.
    EXPECT_EQ(Row(1) + "|" + Row(2), "1 false true|1 false true");
    EXPECT_EQ(m_create->m_bHighLevelAbilitiesDone, 1) << "no pick left";
    // Giving back A also gives back B, which may not stand without it. Both picks are returned, so
    // the number goes from 0 to 2 in one click.
    m_create->OnHLAButtonClick(1, -1);
    EXPECT_EQ(m_create->m_nSelectedAbilities, 0) << "B went with A";
    EXPECT_EQ(m_create->m_nHighLevelAbilityPicks, 2);
    EXPECT_EQ(Row(2), "0 false false");
    m_create->OnHLAButtonClick(1, -1);
    EXPECT_EQ(m_create->m_nHighLevelAbilityPicks, 2) << "nothing picked: nothing given back";

    // Indexes outside the table, a disabled ability and a pick past the 24th change nothing.
    for (int index : {0, -1, 7, 1000000}) {
        m_create->OnHLAButtonClick(index, 1);
        m_create->OnHLAButtonClick(index, -1);
    }
    m_create->OnHLAButtonClick(4, 1);
    EXPECT_EQ(m_create->m_nSelectedAbilities, 0);
    EXPECT_EQ(m_create->m_nHighLevelAbilityPicks, 2);
    // With 40 picks, 30 clicks and an ability allowed 99 times, neither the picks nor the
    // ability's own limit can stop the series. It ends at the 24 places of the list of picks and
    // leaves 16 picks unspent.
    m_create->m_nHighLevelAbilityPicks = 40;
    for (int i = 0; i < 30; ++i)
        m_create->OnHLAButtonClick(6, 1);
    EXPECT_EQ(m_create->m_nSelectedAbilities, CScreenCreateChar::MAX_SELECTED_ABILITIES);
    EXPECT_EQ(m_create->m_nHighLevelAbilityPicks, 40 - CScreenCreateChar::MAX_SELECTED_ABILITIES);
    // The next edit starts without them.
    m_create->StartEditing(m_members[1]->m_id, STEP_DUALCLASS_CLASS);
    EXPECT_EQ(m_create->m_nSelectedAbilities, 0);
    EXPECT_EQ(m_create->m_pHighLevelAbilities, nullptr);
}

TEST_F(RecordHighLevelAbilities, ThePicksAreGrantedAndMarkedOwned) {
    m_create->UpdateHighLevelAbilitiesPanel(m_fighter);
    m_create->OnHLAButtonClick(6, 1);
    m_create->OnHLAButtonClick(6, 1);
    // Turns the picks into effects on the fighter and then clears both the list and the counter,
    // so completing the level-up again would not grant them twice.
    m_create->CompleteCharacterHighLevelAbilities(m_fighter);
    EXPECT_EQ(m_create->m_pHighLevelAbilities, nullptr);
    EXPECT_EQ(m_create->m_nSelectedAbilities, 0);
    int markers = 0;
    for (POSITION at = m_fighter->m_timedEffects.GetHeadPosition(); at != nullptr;) {
        const CGameEffect* effect = m_fighter->m_timedEffects.GetNext(at);
        if (effect->m_opcode == 313 && effect->m_resource == CResRef("SPCL904") && effect->m_timing == 9) ++markers;
    }
    EXPECT_EQ(markers, 2) << "each copy is marked";
    m_create->UpdateHighLevelAbilitiesPanel(m_fighter);
    EXPECT_EQ(Row(6).substr(0, 2), "2 ") << "the copies count as owned";
}

// The level-up's Done grants the picks whatever its equipment check answers; the panel's own Done only goes back.
TEST_F(RecordHighLevelAbilities, TheLevelUpDoneGrantsThePicksAndThePanelDoneDoesNot) {
    // Done in the ability panel itself adds no marker and keeps the two picks for later. Done in
    // the level-up's main step grants them, which leaves two markers, no picks and no ability
    // list.
    const struct {
        int step;
        int markers;
    } cases[] = {{STEP_HIGH_LEVEL_ABILITIES, 0}, {STEP_LEVELUP_PROFICIENCIES, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // The effects, the list and the counters of the row before are cleared, so the markers
        // counted below come from this row's Done alone.
        m_fighter->m_timedEffects.RemoveAll();
        m_create->m_pHighLevelAbilities.reset();
        m_create->m_nSelectedAbilities = 0;
        m_create->m_nHighLevelAbilityPicks = 2;
        m_create->UpdateHighLevelAbilitiesPanel(m_fighter);
        m_create->OnHLAButtonClick(6, 1);
        m_create->OnHLAButtonClick(6, 1);
        ASSERT_EQ(m_create->m_nSelectedAbilities, 2);
        m_create->m_nCurrentStep = c.step;
        m_create->OnDoneButtonClick();
        int markers = 0;
        for (POSITION at = m_fighter->m_timedEffects.GetHeadPosition(); at != nullptr;) {
            const CGameEffect* effect = m_fighter->m_timedEffects.GetNext(at);
            if (effect->m_opcode == 313 && effect->m_resource == CResRef("SPCL904")) ++markers;
        }
        EXPECT_EQ(markers, c.markers);
        EXPECT_EQ(m_create->m_nSelectedAbilities, c.markers == 0 ? 2 : 0);
        EXPECT_EQ(m_create->m_pHighLevelAbilities == nullptr, c.markers != 0);
    }
}

TEST(MakeSingleClass, ADualClassedCharacterBecomesItsFirstClassAgain) {
    // The flag names the class the character had first, and that one remains of the combined
    // class. Without such a flag the character counts as truly multi-classed and keeps its class.
    // The exportable flag is set along with it in each row to show that it is left alone.
    const struct {
        uint8_t classId;
        uint32_t flags;
        uint8_t single;
    } cases[] = {
        {CAIObjectType::C_FIGHTER_MAGE, CCreatureFileHeader::FLAG_ORIGINAL_FIGHTER, CAIObjectType::C_FIGHTER},
        {CAIObjectType::C_FIGHTER_MAGE, CCreatureFileHeader::FLAG_ORIGINAL_MAGE, CAIObjectType::C_MAGE},
        {CAIObjectType::C_CLERIC_RANGER, CCreatureFileHeader::FLAG_ORIGINAL_RANGER, CAIObjectType::C_RANGER},
        {CAIObjectType::C_FIGHTER_MAGE, 0, CAIObjectType::C_FIGHTER_MAGE},
    };
    for (const auto& c : cases) {
        CGameSprite creature;
        creature.m_liveTypeAI.m_class = c.classId;
        creature.m_baseStats.m_flags = c.flags | CCreatureFileHeader::FLAG_EXPORTABLE;
        CScreenCreateChar::MakeSingleClass(&creature);
        EXPECT_EQ(creature.m_liveTypeAI.m_class, c.single) << int(c.classId) << " " << c.flags;
        EXPECT_EQ(creature.m_baseStats.m_flags, CCreatureFileHeader::FLAG_EXPORTABLE)
            << "only the first-class flags go";
    }
}

TEST_F(ScreenNatives, TheImportListConfirmsTheRowChosenTwice) {
    Run("Vantorix_OnCharacterImportItemSelect(2)");
    EXPECT_EQ(m_create->m_nCharacterListSelection, -1) << "no character being made";
    // A party member stands in for the creature being made. If the failed import destroyed or
    // replaced the creature in hand, the checks at the end would find the member gone.
    m_create->m_nSpriteId = m_members[1]->m_id;
    Run("Vantorix_OnCharacterImportItemSelect(2)");
    EXPECT_EQ(m_create->m_nCharacterListSelection, -1) << "a row past the listing is no choice";
    m_create->m_characterFiles = {CString("ONE"), CString("TWO"), CString("NOSUCHCHR")};
    Run("Vantorix_OnCharacterImportItemSelect(2)");
    EXPECT_EQ(m_create->m_nCharacterListSelection, 2);
    // The first choice of a row just selects it, the second one starts the import. No file of that
    // name is served, so the import fails and the selection, the list and the creature have to be
    // as before.
    Run("Vantorix_OnCharacterImportItemSelect(2)");
    // The same row again confirms it; a file that does not import is refused and changes nothing.
    EXPECT_EQ(m_create->m_nCharacterListSelection, 2) << "the list stays open for another choice";
    EXPECT_EQ(m_create->m_characterFiles.size(), 3u);
    EXPECT_EQ(m_create->m_nSpriteId, m_members[1]->m_id) << "the creature in hand stays";
    EXPECT_NE(CGameSprite::FindByHandle(m_members[1]->m_id), nullptr) << "the party member is not destroyed";
    EXPECT_NE(Value("TEXT_popup_info").find("\"NOSUCHCHR\" cannot be imported"), std::string::npos)
        << Value("TEXT_popup_info");
}

TEST_F(ScreenNatives, JoiningASessionAsksForAPasswordOnlyWhereOneIsNeededAndMissing) {
    // The bit of value 2 in flags asks for a password, as in the session 'Closed' with 2 and
    // 'Mine' with 3. 'Mine' has its password in the list as well, to show that it is not used in
    // place of a typed one.
    Run("mp_sessions = { [0] = { name = 'Open', password = '', flags = 0 }, "
        "[1] = { name = 'Closed', password = '', flags = 2 }, [2] = { name = 'Mine', password = 'pw', flags = 3 } }");
    // The password is the one typed into the password menu's field; the list's is never used.
    const struct {
        int session;
        const char* typed;
        bool pending;
        int kind;
    } cases[] = {{0, "", true, CScreenConnection::JOIN_WITHOUT_PASSWORD},
                 {1, "", false, 0},
                 {2, "", false, 0},
                 {2, "pw", true, CScreenConnection::JOIN_WITH_PASSWORD},
                 {7, "", false, 0}};
    for (const auto& c : cases) {
        // The join request, its kind and the stored password are cleared for each row, since a row
        // that starts no join would otherwise show the request of the row before.
        m_connection->m_bJoinPending = 0;
        m_connection->m_nJoinKind = 0;
        m_app->m_sSessionPassword = "";
        Run(std::string("connectionPasswordPasswordEdit = '") + c.typed + "'");
        Run("Vantorix_JoinMultiplayerGame(" + std::to_string(c.session) + ")");
        EXPECT_EQ(m_connection->m_nSelectedSession, c.session);
        EXPECT_EQ(m_connection->m_bJoinPending != 0, c.pending) << c.session;
        EXPECT_EQ(m_connection->m_nJoinKind, c.kind) << c.session;
    }
    // Looked at after the loop: the row that typed "pw" set these, and the last row, a session
    // that does not exist, joined nothing and so left them.
    EXPECT_EQ(m_app->m_cNetwork.m_bSessionPasswordEnabled, 1);
    EXPECT_STREQ(static_cast<const char*>(m_app->m_cNetwork.m_sSessionPassword), "pw");
}

TEST_F(ScreenNatives, OnTheStoreScreenTheSelectedNameIsTheStoresAndChatNeedsNoSession) {
    CScreenStore* store = new CScreenStore();
    m_app->m_pEngineStore = store;
    CStoreFileRecord file;
    // Entry 2 of the texts loaded by the fixture, "Talk", which is what the native must answer as
    // the store's name.
    file.name = 2;
    const std::vector<unsigned char> bytes = WriteStore(file);
    Serve("SHOP", CStore::RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    store->m_pStore = std::make_unique<CStore>(CResRef("SHOP"));
    m_app->m_pActiveEngine = store;
    EXPECT_EQ(Value("Vantorix_GetSelectedCharacterName()"), "Talk") << "the store's name";
    // The store screen stays the active one but has no store, so the name falls back to the
    // selected member's. The two panel updates below have to cope with the same state.
    store->m_pStore.reset();
    EXPECT_EQ(Value("Vantorix_GetSelectedCharacterName()"),
              std::string(static_cast<const char*>(m_members[0]->GetName(0))))
        << "no store open: the selected member";
    Run("Vantorix_UpdateStoreMainPanel() Vantorix_UpdateStoreRequesterPanel()");
    m_app->m_pActiveEngine = m_app->m_pEngineWorld;
    // Outside a session the chat line goes to this machine's chat only; a non-text is no error.
    EXPECT_EQ(Value("Vantorix_SendChatMessage('hello')"), "true");
    // A table is treated as an empty line, so both calls must give the same answer. The comparison
    // does not say what that answer is.
    EXPECT_EQ(Value("Vantorix_SendChatMessage({})"), Value("Vantorix_SendChatMessage('')"));
}

} // namespace
