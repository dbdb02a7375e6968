// The developer console's commands and the cheats over a world with a party: the one permission
// check they all pass (the options and the session's host), the variables' lines, items and their
// charges, the water's transparency, script actions compiled or refused, and the cheats' items and
// summons.
#include <gtest/gtest.h>

#include <SDL.h>
#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GameDataWriters.h"
#include "ImageWriters.h"
#include "LogCapture.h"
#include "MessageLog.h"
#include "SessionKit.h"
#include "SoundLoopback.h"
#include "SoundWriters.h"
#include "TestTree.h"
#include "area/cgamearea.h"
#include "area/cweather.h"
#include "area/vantileset.h"
#include "audio/CSoundExtension.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimmPrivate.h"
#include "core/list_s.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "fx/cvefvidcell.h"
#include "fx/cvisualeffect.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"
#include "script/caiscript.h"
#include "ui/cluacheats.h"
#include "ui/cluaconsole.h"
#include "ui/uiLua.h"

namespace {

constexpr int ITEM_TYPE = 1005;

class ConsoleCommands : public CSessionKitTest {
  protected:
    void SetUp() override {
        CSessionKitTest::SetUp();
        luaL_requiref(g_lua, "_G", luaopen_base, 1);
        luaL_requiref(g_lua, "table", luaopen_table, 1);
        luaL_requiref(g_lua, "string", luaopen_string, 1);
        lua_pop(g_lua, 3);
        m_game->m_bGameLoaded = 1;
        m_game->m_options.m_bCheatsEnabled = 1;
        m_game->m_options.m_bDebugMode = 0;
        m_app->m_pActiveEngine = m_app->GetEngineWorld();
        ClearLog();
    }
    void TearDown() override {
        DropMessages();
        CSessionKitTest::TearDown();
    }
    static void ClearLog() {
        lua_newtable(g_lua);
        lua_setglobal(g_lua, "combatLog");
    }
    // The message log's lines, without the line feeds some end in.
    static std::vector<std::string> Log() {
        std::vector<std::string> lines = MessageLogLines();
        for (std::string& line : lines)
            while (!line.empty() && line.back() == '\n')
                line.pop_back();
        return lines;
    }
    // A party member with that many items already in its pack.
    CGameSprite* Member(int packed) {
        CGameSprite* creature = Make<CGameSprite>(CPoint(100 + 40 * m_game->m_nCharacters, 100));
        for (int slot = 0; slot < packed; ++slot)
            creature->m_equipment.m_items[CGameSpriteEquipment::SLOT_INVENTORY_FIRST + slot] = new CItem();
        m_game->m_characterPortraits[m_game->m_nCharacters] = creature->m_id;
        m_game->m_characterFixedOrder[m_game->m_nCharacters] = creature->m_id;
        ++m_game->m_nCharacters;
        return creature;
    }
    static std::vector<const CItem*> Pack(const CGameSprite& creature) {
        std::vector<const CItem*> items;
        for (int slot = CGameSpriteEquipment::SLOT_INVENTORY_FIRST; slot <= CGameSpriteEquipment::SLOT_INVENTORY_LAST;
             ++slot)
            if (creature.m_equipment.m_items[slot] != nullptr) items.push_back(creature.m_equipment.m_items[slot]);
        return items;
    }
    // An item resource with one ability of ABILITY_CHARGES charges.
    static constexpr uint16_t ABILITY_CHARGES = 7;
    static void ServeChargedItem(const char* name) {
        CWrittenAbilityFile file = WriteAbilityFile(CAbilityFile{.abilities = {{0, 0}}});
        file.bytes.at(file.abilityOffset + ABILITY_CHARGES_OFFSET) = ABILITY_CHARGES;
        file.bytes.at(file.abilityOffset + ABILITY_CHARGES_OFFSET + 1) = 0;
        ServeImage(name, ITEM_TYPE, file.bytes);
    }
    static constexpr size_t ABILITY_CHARGES_OFFSET = 0x22;
    int32_t Global(const char* name) {
        const CVariable* variable = m_game->m_variables.FindKey(name);
        return variable != nullptr ? variable->m_intValue : -1;
    }

    CLUAConsole m_console;
};

} // namespace

// One check decides for every command: "Cheats" or "Debug Mode" and, in a session, only the host.
// A refusal is one log line and nothing else; a client's sends nothing to the host either.
TEST_F(ConsoleCommands, OnePermissionCheckDecidesEveryCommand) {
    enum Session { ALONE, HOST, CLIENT };
    struct Case {
        const char* what;
        uint32_t cheats, debug;
        Session session;
        bool allowed;
        const char* refusal;
    } const cases[] = {
        {"alone, both off", 0, 0, ALONE, false, CLUAConsole::REFUSED_OFF},
        {"alone, cheats", 1, 0, ALONE, true, nullptr},
        {"alone, debug mode", 0, 1, ALONE, true, nullptr},
        {"host, cheats", 1, 0, HOST, true, nullptr},
        {"host, both off", 0, 0, HOST, false, CLUAConsole::REFUSED_OFF},
        {"client, cheats", 1, 0, CLIENT, false, CLUAConsole::REFUSED_CLIENT},
        {"client, debug mode", 0, 1, CLIENT, false, CLUAConsole::REFUSED_CLIENT},
    };
    CGameSprite* member = Member(0);
    ServeChargedItem("SCRLZZ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.session != ALONE) Open(c.session == HOST);
        m_game->m_options.m_bCheatsEnabled = c.cheats;
        m_game->m_options.m_bDebugMode = c.debug;
        m_game->m_variables.ClearAll();
        ClearLog();
        ClearSentMessages();
        EXPECT_EQ(CLUAConsole::CheatsOn(), c.allowed);
        m_console.SetGlobal("Tried", "GLOBAL", 5);
        m_console.SetWaterAlpha(10);
        CLUACheats().CowKill();
        EXPECT_EQ(Global("TRIED"), c.allowed ? 5 : -1);
        EXPECT_EQ(Pack(*member).size(), c.allowed ? 1u : 0u) << "the cheat's scroll";
        for (int slot = CGameSpriteEquipment::SLOT_INVENTORY_FIRST; slot <= CGameSpriteEquipment::SLOT_INVENTORY_LAST;
             ++slot) {
            delete member->m_equipment.m_items[slot];
            member->m_equipment.m_items[slot] = nullptr;
        }
        if (c.allowed) {
            EXPECT_TRUE(Log().empty());
        } else {
            EXPECT_EQ(Log(), std::vector<std::string>(3, c.refusal));
            EXPECT_TRUE(SentMessages().empty()) << "a refusal sends nothing";
        }
        // The log line itself needs no permission.
        m_console.DisplayText("plain words");
        EXPECT_EQ(Log().back(), "plain words");
        if (c.session != ALONE) {
            m_app->m_cNetwork.m_bSessionOpen = 0;
            m_app->m_cNetwork.m_bHosting = 0;
        }
    }
}

// The variables' lines: a missing one says so with no blank before it, a present one its value;
// a scope naming no table leaves the line as it starts. Names and scopes are upper-cased.
TEST_F(ConsoleCommands, GlobalsAreSetAndReadInOneLine) {
    m_console.GetGlobal("x", "global");
    m_console.SetGlobal("x", "global", 12);
    m_console.GetGlobal("X", "Global");
    m_console.GetGlobal("x", "NOWHERE");
    m_console.SetGlobal("y", "NOWHERE", 3);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Global: X GLOBALDoes not exist", "Global: X GLOBAL set to 12",
                                               "Global: X NOWHERE"}));
    EXPECT_EQ(Global("X"), 12);
    EXPECT_EQ(Global("Y"), -1);
}

// An item goes to the first member with a free pack slot: charges 1 by default, a count of 0 the
// ability's own; a missing item writes its line; a full party gets nothing.
TEST_F(ConsoleCommands, ItemsGoToTheFirstFreePackWithTheirCharges) {
    ServeChargedItem("POTION");
    CGameSprite* full = Member(CScreenInventory::PERSONAL_INVENTORY_SIZE);
    CGameSprite* second = Member(0);

    m_console.CreateItem("potion", 1, 0, 0, -1);
    ASSERT_EQ(Pack(*second).size(), 1u);
    EXPECT_EQ(Pack(*second)[0]->GetUsageCount(0), 1);
    m_console.CreateItem("POTION", 0, 0, 0, -1);
    ASSERT_EQ(Pack(*second).size(), 2u);
    EXPECT_EQ(Pack(*second)[1]->GetUsageCount(0), ABILITY_CHARGES);
    EXPECT_EQ(Pack(*full).size(), static_cast<size_t>(CScreenInventory::PERSONAL_INVENTORY_SIZE));

    m_console.CreateItem("POTION", 1, 0, 0, 0);
    EXPECT_EQ(Pack(*second).size(), 2u) << "only the full member was asked";
    m_console.CreateItem("NOSUCH", 1, 0, 0, -1);
    EXPECT_EQ(Log(), std::vector<std::string>{"Error File NOSUCH does not exist"});
}

// Water's transparency is held to 255; the real-time counter grows.
TEST_F(ConsoleCommands, WaterAlphaIsHeldTo255) {
    const uint32_t before = CVanTileSet::WATER_ALPHA;
    m_console.SetWaterAlpha(300);
    EXPECT_EQ(CVanTileSet::WATER_ALPHA, 255u);
    m_console.SetWaterAlpha(40);
    EXPECT_EQ(CVanTileSet::WATER_ALPHA, 40u);
    CVanTileSet::WATER_ALPHA = before;
    const uint32_t realTime = m_game->m_nRealTime;
    m_console.AdvanceRealTime(90);
    EXPECT_EQ(m_game->m_nRealTime, realTime + 90);
}

// Actions that compile go to the target in order; a text the compiler refuses changes nothing
// and its errors are shown under "Action Errors:".
TEST_F(ConsoleCommands, EvalCompilesOrShowsTheCompilersText) {
    ServeIds("ACTION", CIdsWriter().Entry(CAIAction::SMALLWAIT, "SmallWait(I:Time*)").Text());
    CGameSprite* member = Member(0);
    member->ClearActions(0);
    m_console.Eval("SmallWait(", 0);
    EXPECT_EQ(member->m_queuedActions.GetCount(), 0);
    const std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("Action Errors:", 0), 0u) << log[0];
    EXPECT_GT(log[0].size(), std::string("Action Errors: ").size()) << "the compiler's text follows";

    m_console.Eval("SmallWait(3)\nSmallWait(4)", 0);
    ASSERT_EQ(member->m_queuedActions.GetCount(), 2);
}

// Commands that need the object under the pointer do nothing without one.
TEST_F(ConsoleCommands, NothingUnderThePointerDoesNothing) {
    m_area->m_iPicked = -1;
    m_console.TestAllDialog();
    m_console.AddSpell("NOSPELL", -1);
    EXPECT_EQ(Log(), std::vector<std::string>{"Error File NOSPELL does not exist"});
    EXPECT_TRUE(Queued<CMessage>().empty());
}

// The cheats: the first aid fills what the party can hold, in its order; Midas gives 500 gold; a
// summons that does not
// exist writes its line each time; jumping with nobody selected orders nothing.
TEST_F(ConsoleCommands, CheatsGiveWhatTheyCanAndSayWhatIsMissing) {
    for (const char* name : {"POTN08", "POTN20", "SCRLPET"})
        ServeChargedItem(name);
    CGameSprite* member = Member(CScreenInventory::PERSONAL_INVENTORY_SIZE - 1);
    CLUACheats cheats;
    cheats.FirstAid();
    const std::vector<const CItem*> pack = Pack(*member);
    ASSERT_EQ(pack.size(), static_cast<size_t>(CScreenInventory::PERSONAL_INVENTORY_SIZE));
    EXPECT_EQ(std::string(static_cast<const char*>(pack.back()->GetResRef().GetResRefStr())), "POTN08");
    EXPECT_EQ(pack.back()->GetUsageCount(0), 5);

    const uint32_t gold = m_game->m_nPartyGold;
    cheats.Midas();
    EXPECT_EQ(m_game->m_nPartyGold, gold + 500);

    ClearLog();
    cheats.TheGreatPlumbo();
    EXPECT_EQ(Log(), std::vector<std::string>(10, "Error File chickdef does not exist"));

    m_game->UnselectAll();
    DropMessages();
    cheats.Orrin();
    EXPECT_TRUE(Queued<CMessage>().empty());
    EXPECT_EQ(member->m_queuedActions.GetCount(), 0);
}

// Called from Lua, a command with its trailing arguments left out takes their defaults: an item
// with charges 1 into the first free pack (member -1), the object under the pointer for Eval, the
// cheat keys switched on; a variable's value has no default.
TEST_F(ConsoleCommands, LeftOutArgumentsTakeTheCommandsDefaults) {
    CLUAConsole::LuaInit();
    const auto run = [](const char* chunk) {
        const int status = luaL_dostring(g_lua, chunk);
        std::string message = status != LUA_OK && lua_isstring(g_lua, -1) ? lua_tostring(g_lua, -1) : "";
        if (status != LUA_OK) lua_pop(g_lua, 1);
        return status == LUA_OK ? std::string("ran") : message;
    };
    ServeChargedItem("POTION");
    CGameSprite* full = Member(CScreenInventory::PERSONAL_INVENTORY_SIZE);
    CGameSprite* member = Member(0);
    EXPECT_EQ(run("C:CreateItem('potion')"), "ran");
    EXPECT_EQ(run("C:CreateItem('potion', 0)"), "ran");
    const std::vector<const CItem*> pack = Pack(*member);
    ASSERT_EQ(pack.size(), 2u) << "both into the first member with room";
    EXPECT_EQ(pack[0]->GetUsageCount(0), 1);
    EXPECT_EQ(pack[1]->GetUsageCount(0), ABILITY_CHARGES) << "the second's 0 charges take the ability's";
    EXPECT_EQ(Pack(*full).size(), static_cast<size_t>(CScreenInventory::PERSONAL_INVENTORY_SIZE));

    ServeIds("ACTION", CIdsWriter().Entry(CAIAction::SMALLWAIT, "SmallWait(I:Time*)").Text());
    member->ClearActions(0);
    m_area->m_iPicked = member->m_id;
    EXPECT_EQ(run("C:Eval('SmallWait(3)')"), "ran");
    EXPECT_EQ(member->m_queuedActions.GetCount(), 1) << "the object under the pointer";

    CScreenWorld* world = m_app->GetEngineWorld();
    world->m_bCheatKeys = 0;
    EXPECT_EQ(run("C:EnableCheatKeys()"), "ran");
    EXPECT_EQ(world->m_bCheatKeys, 1);
    EXPECT_EQ(run("C:EnableCheatKeys(0)"), "ran");
    EXPECT_EQ(world->m_bCheatKeys, 0);

    EXPECT_NE(run("C:SetGlobal('later', 'GLOBAL')").find("error in function 'SetGlobal'."), std::string::npos);
    EXPECT_EQ(Global("LATER"), -1);
    EXPECT_EQ(run("C:SetGlobal('later', 'GLOBAL', 4)"), "ran");
    EXPECT_EQ(Global("LATER"), 4);
}

// The commands that write files take plain names only: the target's scripts go into one folder
// under the user's scripts folder, written whole; a mod is packed from one folder under the
// user's mod folder into the platform's staging folder and handed to the platform service, which
// without a connection says so. A name that could lead anywhere else writes nothing.
TEST_F(ConsoleCommands, FilesAreWrittenOnlyUnderTheUsersFoldersByPlainNames) {
    CTestTree tree;
    const CString savedHome = homePath;
    homePath = tree.Home().string().c_str();
    CGameSprite* member = Member(0);
    member->m_resRef = CResRef("HEROCRE");
    auto* script = new CAIScript();
    script->m_resRef = CResRef("HEROCLS");
    CAIScript*& slot = member->m_pScripts[CGameAIBase::ScriptSlot(CGameAIBase::SCRIPT_LEVEL_CLASS)];
    delete slot;
    slot = script;
    const std::string tooLong(CLUAConsole::PLAIN_NAME_LENGTH + 1, 'a');
    for (const std::string& bad :
         {std::string(), std::string(".."), std::string("../up"), std::string("a/b"), std::string("a\\b"),
          std::string("/abs"), std::string("home:x"), std::string("a b"), tooLong}) {
        SCOPED_TRACE(bad);
        ClearLog();
        m_console.WriteScript(bad.c_str(), 0);
        ASSERT_EQ(Log().size(), 1u);
        EXPECT_NE(Log()[0].find("WriteScript refused"), std::string::npos) << Log()[0];
    }
    EXPECT_FALSE(std::filesystem::exists(tree.Home() / "scripts"));
    EXPECT_FALSE(std::filesystem::exists(tree.Path("up")));
    ClearLog();
    m_console.WriteScript("dump_1", 0);
    EXPECT_EQ(Log(), std::vector<std::string>{"Wrote Sprite Scripts: HEROCRE"});
    EXPECT_TRUE(std::filesystem::is_regular_file(tree.Home() / "scripts" / "dump_1" / "HEROCLS.baf"));
    EXPECT_EQ(tree.List("home/scripts/dump_1"), std::vector<std::string>{"HEROCLS.baf"}) << "no temporary left";

    tree.WriteFile("home/mods/mymod/readme.txt", "words");
    // The platform stages mods in the data folder, the game's working folder.
    tree.EnterDirectory("install");
    struct Upload {
        const char* name;
        const char* folder;
    };
    for (const Upload& bad :
         {Upload{"../x", "mymod"}, Upload{"a b", "mymod"}, Upload{"", "mymod"}, Upload{tooLong.c_str(), "mymod"},
          Upload{"ok", "../mods"}, Upload{"ok", "/tmp"}, Upload{"ok", ""}}) {
        SCOPED_TRACE(std::string(bad.name) + " " + bad.folder);
        ClearLog();
        m_console.WorkshopUpload(bad.name, bad.folder);
        ASSERT_EQ(Log().size(), 1u);
        EXPECT_NE(Log()[0].find("WorkshopUpload refused"), std::string::npos) << Log()[0];
    }
    EXPECT_FALSE(std::filesystem::exists(tree.Install() / "mod_staging"));
    ClearLog();
    m_console.WorkshopUpload("ok", "none");
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_NE(Log()[0].find("could not pack"), std::string::npos);
    {
        CLogCapture log;
        m_app->m_cSteam.SetLogger(SDL_Log);
        m_console.WorkshopUpload("My_Mod-1", "mymod");
        m_app->m_cSteam.SetLogger(nullptr);
        EXPECT_TRUE(log.HasPart("A connection to steam is required")) << "handed to the platform service";
    }
    const std::string package = tree.ReadFile("install/mod_staging/My_Mod-1.mod");
    ASSERT_GE(package.size(), 4u);
    EXPECT_EQ(package.substr(0, 2), "PK") << "a zip archive";
    EXPECT_NE(package.find("readme.txt"), std::string::npos);
    homePath = savedHome;
}

// The commands without a permission write their refusal and nothing else.
TEST_F(ConsoleCommands, TheNewCommandsAskThePermissionFirst) {
    CTestTree tree;
    const CString savedHome = homePath;
    homePath = tree.Home().string().c_str();
    Member(0);
    m_game->m_options.m_bCheatsEnabled = 0;
    m_game->m_options.m_bWeatherEnabled = 1;
    CScreenStart::LOG_MESSAGE_HANDLER = 0;
    const uint16_t weather = m_app->GetEngineWorld()->m_weather.m_nWeatherType;
    lua_pushinteger(g_lua, 7);
    const std::vector<std::function<void()>> commands = {
        [&] { m_console.LogMessages(1); },         [&] { m_console.PickDialog(lua_gettop(g_lua)); },
        [&] { m_console.StartStore("STORE01"); },  [&] { m_console.SetWeather(1); },
        [&] { m_console.CreateVEFVidCell("FX"); }, [&] { m_console.WriteScript("dump", 0); },
        [&] { m_console.ResetAchievements(); },    [&] { m_console.WorkshopUpload("mod", "mymod"); },
        [&] { m_console.DisplayAllBAMFiles(); }};
    for (size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(i);
        ClearLog();
        commands[i]();
        EXPECT_EQ(Log(), std::vector<std::string>{CLUAConsole::REFUSED_OFF});
    }
    lua_pop(g_lua, 1);
    EXPECT_EQ(CScreenStart::LOG_MESSAGE_HANDLER, 0);
    lua_getglobal(g_lua, "debugResponseIndex");
    EXPECT_TRUE(lua_isnil(g_lua, -1));
    lua_pop(g_lua, 1);
    EXPECT_EQ(m_app->GetEngineWorld()->m_weather.m_nWeatherType, weather);
    EXPECT_TRUE(tree.List("home").empty());
    homePath = savedHome;
}

// LogMessages makes the message handler log what it is given; PickDialog hands the value at a
// position of the call to the dialogue's debugging (nil outside the call); a missing store says
// so; the weather kind starts in the area shown.
TEST_F(ConsoleCommands, MessagesAreLoggedResponsesPickedAndWeatherStarted) {
    m_console.LogMessages(1);
    {
        CLogCapture log;
        m_console.ExploreArea();
        EXPECT_TRUE(log.HasPart("Message '")) << "the explore message, logged";
    }
    m_console.LogMessages(0);
    {
        CLogCapture log;
        m_console.ExploreArea();
        EXPECT_FALSE(log.HasPart("Message '"));
    }
    DropMessages();

    lua_newtable(g_lua);
    lua_pushinteger(g_lua, 42);
    lua_rawseti(g_lua, -2, 1);
    m_console.PickDialog(lua_gettop(g_lua));
    lua_pop(g_lua, 1);
    lua_getglobal(g_lua, "debugResponseTable");
    ASSERT_EQ(lua_type(g_lua, -1), LUA_TTABLE);
    lua_rawgeti(g_lua, -1, 1);
    EXPECT_EQ(lua_tointeger(g_lua, -1), 42);
    lua_pop(g_lua, 2);
    lua_getglobal(g_lua, "debugResponseIndex");
    EXPECT_EQ(lua_tointeger(g_lua, -1), 1);
    lua_pop(g_lua, 1);
    m_console.PickDialog(lua_gettop(g_lua) + 5);
    lua_getglobal(g_lua, "debugResponseTable");
    EXPECT_EQ(lua_type(g_lua, -1), LUA_TNIL) << "a position outside the call";
    lua_pop(g_lua, 1);

    ClearLog();
    m_console.StartStore("NOSTORE");
    EXPECT_EQ(Log(), std::vector<std::string>{"Error File NOSTORE does not exist"});

    m_game->m_options.m_bWeatherEnabled = 1;
    m_game->m_pGameAreaMaster = nullptr;
    m_console.SetWeather(CWeather::KIND_RAIN);
    EXPECT_EQ(m_app->GetEngineWorld()->m_weather.m_nWeatherType, CWeather::KIND_RAIN);
}

// PlaySound plays the wave once on the mixer, in the area shown, one point below the place under
// the pointer, at the volume asked (100 when left out). A range of 2 around that place is heard
// only from the listening points within it, which pins the point down.
TEST_F(ConsoleCommands, PlaySoundIsHeardBelowThePointerAtItsVolume) {
    ASSERT_TRUE(CSoundLoopback::Available());
    CSoundLoopback loopback;
    CSoundMixer& mixer = *m_app->m_pSoundMixer;
    ASSERT_EQ(mixer.Initialize(8, 21), 1);
    struct Stop {
        CSoundMixer& mixer;
        ~Stop() { mixer.CleanUp(); }
    } stop{mixer};
    constexpr int RATE = 22050;
    const CSoundBytes wave =
        CRiffWaveWriter().Format(1, RATE, 16).Data(SampleBytes(SineTone(RATE, 441.0, RATE))).Build();
    ServeImage("TONE", 4, wave);
    CSoundBytes extension(264, 0);
    const auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            extension[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    };
    put(8, 2);
    put(12, CSoundExtension::FLAG_RANGE);
    ServeImage("TONE", CSoundExtension::RESOURCE_TYPE, extension);
    ServeImage("FAR", 4, wave);

    CLUAConsole::LuaInit();
    mixer.SetActiveArea(reinterpret_cast<unsigned long>(m_area));
    m_area->m_cVantorix.m_rectViewPort = CRect(0, 0, 640, 480);
    m_area->m_cVantorix.m_ptCurrentPosition = CPoint(100, 200);
    m_area->m_ptMousePos = CPoint(40, 30);
    const CPoint under(140, 230);
    // The level heard from that listening point after running the command.
    const auto heard = [&](const char* chunk, int listenY) {
        mixer.SetListenPosition(under.x, listenY, 0);
        EXPECT_EQ(luaL_dostring(g_lua, chunk), LUA_OK) << chunk;
        const std::vector<int16_t> out = CSoundLoopback::Render(mixer, 6000);
        mixer.StopAll();
        CSoundLoopback::Render(mixer, 256);
        return (CSoundLoopback::Rms(out, 0, 2000) + CSoundLoopback::Rms(out, 1, 2000)) / 2.0;
    };
    struct Listen {
        int dy;
        bool heard;
    };
    for (const Listen& at : {Listen{-1, false}, Listen{0, true}, Listen{1, true}, Listen{2, true}, Listen{3, false}}) {
        const double level = heard("C:PlaySound('TONE')", under.y + at.dy);
        if (at.heard)
            EXPECT_GT(level, 500.0) << "listening at " << at.dy << " below the pointer";
        else
            EXPECT_LT(level, 5.0) << "listening at " << at.dy << " below the pointer";
    }

    const double full = heard("C:PlaySound('FAR')", under.y + 1);
    ASSERT_GT(full, 500.0);
    EXPECT_NEAR(heard("C:PlaySound('FAR', 100, 22000)", under.y + 1) / full, 1.0, 0.05)
        << "volume 100 and 22000 are what a left-out pair means";
    EXPECT_NEAR(heard("C:PlaySound('FAR', 50)", under.y + 1) / full, 0.5, 0.05);
    EXPECT_LT(heard("C:PlaySound('NOSUCH')", under.y + 1), 5.0);

    m_game->m_options.m_bCheatsEnabled = 0;
    ClearLog();
    EXPECT_LT(heard("C:PlaySound('FAR')", under.y + 1), 5.0);
    EXPECT_EQ(Log().size(), 1u) << "refused with its one line";
}

// DisplayAllBAMFiles starts one visual effect at the view's centre, hands it the name of every
// BAM resource and so shows every one that loads, in the list's order, and then ends; a BAM
// that does not load is passed over. Refused, it starts nothing.
TEST_F(ConsoleCommands, DisplayAllBAMFilesShowsEveryBamThatLoadsFromTheViewCentre) {
    CBamWriter bam;
    CBamFrame frame;
    frame.width = frame.height = 1;
    frame.pixels = {1};
    const uint16_t f = bam.AddFrame(frame);
    bam.AddCycle({f, f});
    const CImageBytes good = bam.Build();
    ServeImage("BAMONE", CLUAConsole::TYPE_BAM, good);
    ServeImage("BAMTWO", CLUAConsole::TYPE_BAM, CImageBytes(30, 'x'));
    ServeImage("BAMTHREE", CLUAConsole::TYPE_BAM, good);
    m_area->m_cVantorix.m_rectViewPort = CRect(0, 0, 640, 480);
    m_area->m_cVantorix.m_ptCurrentPosition = CPoint(100, 200);
    CLUAConsole::LuaInit();
    const auto effects = [&] {
        std::vector<CVisualEffect*> found;
        m_area->SortLists();
        for (POSITION pos = m_area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;)
            if (CVisualEffect* effect = CVisualEffect::FindByHandle(m_area->m_lVertSortFront.GetNext(pos)))
                found.push_back(effect);
        return found;
    };

    m_game->m_options.m_bCheatsEnabled = 0;
    ASSERT_EQ(luaL_dostring(g_lua, "C:DisplayAllBAMFiles()"), LUA_OK);
    EXPECT_EQ(Log(), std::vector<std::string>{CLUAConsole::REFUSED_OFF});
    EXPECT_TRUE(effects().empty());

    m_game->m_options.m_bCheatsEnabled = 1;
    ClearLog();
    ASSERT_EQ(luaL_dostring(g_lua, "C:DisplayAllBAMFiles()"), LUA_OK);
    EXPECT_TRUE(Log().empty());
    const std::vector<CVisualEffect*> started = effects();
    ASSERT_EQ(started.size(), 1u);
    CVisualEffect* effect = started[0];
    EXPECT_EQ(effect->m_pos, CPoint(420, 440));
    EXPECT_EQ(effect->m_bResourceList, 1);
    ASSERT_NE(effect->m_pResourceList, nullptr);
    const auto names = [](const CStringList& list) {
        std::vector<std::string> out;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            out.push_back(static_cast<const char*>(list.GetNext(pos)));
        return out;
    };
    const std::unique_ptr<CStringList> all(dimmGetAllOfType(CLUAConsole::TYPE_BAM, nullptr));
    const std::vector<std::string> every = names(*all);
    EXPECT_EQ(names(*effect->m_pResourceList), every) << "every BAM resource, handed over";
    std::vector<std::string> expected;
    std::copy_if(every.begin(), every.end(), std::back_inserter(expected),
                 [](const std::string& name) { return name != "BAMTWO"; });
    ASSERT_NE(std::find(expected.begin(), expected.end(), "BAMONE"), expected.end());
    ASSERT_NE(std::find(expected.begin(), expected.end(), "BAMTHREE"), expected.end());

    std::vector<std::string> shown;
    const int32_t id = effect->m_id;
    for (int update = 0; update < 500 && CVisualEffect::FindByHandle(id) != nullptr; ++update) {
        CVisualEffect* running = CVisualEffect::FindByHandle(id);
        for (POSITION pos = running->m_lstVidCells.GetHeadPosition(); pos != nullptr;) {
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(running->m_lstVidCells.GetNext(pos), &object) != CGameObjectArray::SUCCESS)
                continue;
            if (auto* cell = dynamic_cast<CVEFVidCell*>(object)) {
                const std::string name = static_cast<const char*>(cell->m_mainBam.GetResRefStr());
                if (shown.empty() || shown.back() != name) shown.push_back(name);
            }
        }
        running->AIUpdate();
    }
    EXPECT_EQ(CVisualEffect::FindByHandle(id), nullptr) << "it ends after the last BAM";
    EXPECT_EQ(shown, expected);
}
