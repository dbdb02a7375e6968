// The world screen's keyboard, mouse, touch and window input: the key map's commands and the
// keys without a binding, scrolling and zoom from keys and the wheel, the middle drag, the touch
// gestures and the help overlay's kept selection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <lua.hpp>

#include "MenuText.h"
#include "MessageLog.h"
#include "SessionKit.h"
#include "SpellWriter.h"
#include "animation/objanimation.h"
#include "app/QuorinLua.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "core/QuIni.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "net/cmessageworld.h"
#include "object/cgamedialog.h"
#include "object/cwildsurge.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"
#include "ui/cluaconsole.h"
#include "ui/ui.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace {

class WorldInput : public CSessionKitTest {
  protected:
    void SetUp() override {
        CSessionKitTest::SetUp();
        luaL_requiref(g_lua, "_G", luaopen_base, 1);
        luaL_requiref(g_lua, "table", luaopen_table, 1);
        luaL_requiref(g_lua, "string", luaopen_string, 1);
        lua_pop(g_lua, 3);
        lua_register(g_lua, "Vantorix_SetKey", Vantorix_SetKey);
        uiResetForTests();
        uiSetHidden(false);
        const std::string menus = MenuDefinition(CScreenWorld::MENU_ACTIONBAR) + MenuDefinition("HELP") +
                                  MenuDefinition("cheatConsole") + MenuDefinition("WORLD_QUICKLOOT") +
                                  MenuDefinition("WORLD_PICKPARTY");
        ASSERT_TRUE(uiLoadMenuText(menus.data(), static_cast<int>(menus.size())));
        Run("sides = '' "
            "function toggleSidebar(side) sides = sides .. side .. ' ' end "
            "function getDialogButtonEnabled() return dialogButton == true end");
        m_app->m_pActiveEngine = &World();
        m_game->m_cGameSave.m_inputMode = CGameSave::INPUT_MODE_ALL;
        CVantorix& view = m_area->m_cVantorix;
        view.m_areaSize = CSize(4000, 3000);
        view.SetViewPort(CRect(0, 0, 640, 480));
        view.SetViewPosition(1000, 1000, 1);
    }
    void TearDown() override {
        World().m_bCtrlKeyDown = 0;
        World().m_bShiftKeyDown = 0;
        uiResetForTests();
        CSessionKitTest::TearDown();
    }
    CScreenWorld& World() { return *m_app->GetEngineWorld(); }
    static void Run(const std::string& chunk) {
        ASSERT_EQ(luaL_dostring(g_lua, chunk.c_str()), LUA_OK) << lua_tostring(g_lua, -1);
    }
    static std::string Global(const char* name) {
        lua_getglobal(g_lua, name);
        std::string value = lua_isstring(g_lua, -1) ? lua_tostring(g_lua, -1) : "(none)";
        lua_pop(g_lua, 1);
        return value;
    }
    // The bindings script binds each key to its index (the script counts from 1).
    void Bind(const std::vector<std::pair<std::string, int>>& bindings) {
        std::string body = "function loadBindings() ";
        for (const auto& [key, index] : bindings)
            body += "Vantorix_SetKey(" + key + ", " + std::to_string(index + 1) + ") ";
        Run(body + "end");
        m_game->LoadKeymap();
    }
    // One batch of keys pressed, and released.
    void Press(const std::vector<SDL_Keycode>& keys) {
        for (size_t i = 0; i < keys.size(); ++i)
            World().GetVirtualKeysFlags()[i] = keys[i];
        World().OnKeyDown(static_cast<int>(keys.size()));
    }
    void Release(const std::vector<SDL_Keycode>& keys) {
        for (size_t i = 0; i < keys.size(); ++i)
            World().GetVirtualKeysFlags()[i] = keys[i];
        World().OnKeyUp(static_cast<int>(keys.size()));
    }
    int32_t Scroll() const { return m_area->m_nKeyScrollState; }
    // A party member standing in the world's area.
    CGameSprite* Member(const CPoint& at) {
        CGameSprite* creature = Make<CGameSprite>();
        creature->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
        creature->m_bGlobal = 1;
        // Seen lately, as a portrait click wants.
        creature->m_nVisibleCountdown = 100;
        creature->AddToArea(m_area, at, 0, CGameObject::LIST_FRONT);
        m_area->SortLists();
        EXPECT_TRUE(m_game->AddCharacterToParty(creature->m_id, -1));
        return creature;
    }
    std::vector<int32_t> Selection() const {
        std::vector<int32_t> ids;
        int32_t* list = m_game->m_group.GetGroupList();
        for (int i = 0; i < m_game->m_group.GetCount(); ++i)
            ids.push_back(list[i]);
        delete[] list;
        return ids;
    }
    CPoint ViewPosition() const {
        CPoint at;
        m_area->m_cVantorix.GetViewPosition(at.x, at.y);
        return at;
    }
    static SDL_Event Gesture(uint32_t type, float a, float b) {
        SDL_Event event{};
        event.type = type;
        std::memcpy(reinterpret_cast<uint8_t*>(&event) + CScreenWorld::GESTURE_X_OFFSET, &a, sizeof a);
        std::memcpy(reinterpret_cast<uint8_t*>(&event) + CScreenWorld::GESTURE_Y_OFFSET, &b, sizeof b);
        return event;
    }
    static SDL_Event Pinch(float factor) {
        SDL_Event event{};
        event.type = CScreenWorld::SDL_PINCH;
        std::memcpy(reinterpret_cast<uint8_t*>(&event) + CScreenWorld::GESTURE_FACTOR_OFFSET, &factor, sizeof factor);
        return event;
    }
};

} // namespace

// A bound key runs its index's command: here scrolling while it is held. Binding the key to
// another index takes it from the first, and a value of the wrong kind leaves the index unbound.
TEST_F(WorldInput, TheKeyMapDecidesAndABindingMovesWithItsKey) {
    Bind({{"119", CScreenWorld::KEYMAP_SCROLL_UP}});
    Press({SDLK_w});
    EXPECT_EQ(Scroll(), 1);
    Release({SDLK_w});
    EXPECT_EQ(Scroll(), 0);

    Bind({{"119", CScreenWorld::KEYMAP_SCROLL_UP}, {"119", CScreenWorld::KEYMAP_SCROLL_DOWN}});
    EXPECT_EQ(World().FindKeyIndex(SDLK_w, 0), CScreenWorld::KEYMAP_SCROLL_DOWN);
    Press({SDLK_w});
    EXPECT_EQ(Scroll(), 5);
    Release({SDLK_w});

    Bind({{"119", CScreenWorld::KEYMAP_SCROLL_UP}, {"{}", CScreenWorld::KEYMAP_SCROLL_UP}});
    EXPECT_EQ(World().FindKeyIndex(SDLK_w, 0), -1);
    EXPECT_EQ(m_game->m_keymap.keys[CScreenWorld::KEYMAP_SCROLL_UP], 0u);
    // A free slot's code matches no key, code 0 included.
    EXPECT_EQ(World().FindKeyIndex(0, 0), -1);
}

// A key that is neither bound nor known drops the keys after it in its batch.
TEST_F(WorldInput, AnUnknownKeyDropsTheRestOfItsBatch) {
    Press({SDLK_UP, SDLK_x, SDLK_RIGHT});
    EXPECT_EQ(Scroll(), 1) << "Right came after the unknown x";
    Release({SDLK_UP});
    Press({SDLK_UP, SDLK_RIGHT});
    EXPECT_EQ(Scroll(), 2);
}

// The scroll rules: directions combine while held and come apart as they are released; the
// diagonal keypad keys set their direction and clear only their own.
TEST_F(WorldInput, ScrollKeysCombineAndComeApart) {
    struct Step {
        bool press;
        SDL_Keycode key;
        int32_t state;
    } const steps[] = {
        {true, SDLK_UP, 1},     {true, SDLK_RIGHT, 2}, {false, SDLK_UP, 3},   {true, SDLK_DOWN, 4},
        {false, SDLK_RIGHT, 5}, {true, SDLK_LEFT, 6},  {false, SDLK_DOWN, 7}, {false, SDLK_LEFT, 0},
        {true, SDLK_KP_9, 2},   {false, SDLK_KP_7, 2}, {false, SDLK_KP_9, 0}, {true, SDLK_KP_4, 7},
        {true, SDLK_KP_8, 8},   {false, SDLK_KP_4, 1}, {false, SDLK_KP_8, 0},
    };
    for (const Step& step : steps) {
        if (step.press) {
            Press({step.key});
        } else {
            Release({step.key});
        }
        EXPECT_EQ(Scroll(), step.state) << (step.press ? "press " : "release ") << SDL_GetKeyName(step.key);
    }
}

// Indices 23 (quick load), 24, 25, 29 and 30 act on the key's release; a press only tries a
// named ability.
TEST_F(WorldInput, SomeCommandsActOnRelease) {
    Bind({{"97", CScreenWorld::KEYMAP_QUICK_LOAD},
          {"98", CScreenWorld::KEYMAP_HIDE_INTERFACE},
          {"99", CScreenWorld::KEYMAP_RIGHT_SIDEBAR},
          {"100", CScreenWorld::KEYMAP_TOGGLE_AI},
          {"101", CScreenWorld::KEYMAP_LEFT_SIDEBAR}});
    const uint8_t ai = m_game->m_bPartyAI;
    const uint32_t time = m_game->m_worldTimer.m_gameTime;
    Press({SDLK_a});
    Press({SDLK_b});
    Press({SDLK_c});
    Press({SDLK_d});
    Press({SDLK_e});
    EXPECT_EQ(m_game->m_bPartyAI, ai);
    EXPECT_FALSE(uiIsHidden());
    EXPECT_EQ(Global("sides"), "");
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, time);

    // No quick save: nothing loads, and the clock moves on a tick.
    Release({SDLK_a});
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, time + 1);
    Release({SDLK_b});
    EXPECT_TRUE(uiIsHidden());
    Release({SDLK_b});
    EXPECT_FALSE(uiIsHidden());
    Release({SDLK_c});
    Release({SDLK_e});
    EXPECT_EQ(Global("sides"), "RIGHT LEFT ");
    Release({SDLK_d});
    EXPECT_NE(m_game->m_bPartyAI, ai);
}

// With the application's interface-hiding switch off neither the hide key nor the world's own
// hide and show calls change the interface, which stays as it is.
TEST_F(WorldInput, TheInterfaceHidesOnlyWhileHidingIsOn) {
    Bind({{"98", CScreenWorld::KEYMAP_HIDE_INTERFACE}});
    m_app->m_bInterfaceHiding = 0;
    Release({SDLK_b});
    EXPECT_FALSE(uiIsHidden());
    World().HideInterface();
    EXPECT_FALSE(uiIsHidden());
    m_app->m_bInterfaceHiding = 1;
    Release({SDLK_b});
    ASSERT_TRUE(uiIsHidden());
    m_app->m_bInterfaceHiding = 0;
    Release({SDLK_b});
    World().UnhideInterface();
    EXPECT_TRUE(uiIsHidden()) << "shown with hiding off";
    m_app->m_bInterfaceHiding = 1;
    World().UnhideInterface();
    EXPECT_FALSE(uiIsHidden());
}

// Index 32 only pauses; the unbound Space toggles either way.
TEST_F(WorldInput, ThePauseKeyNeverResumesButSpaceToggles) {
    Bind({{"112", CScreenWorld::KEYMAP_PAUSE}});
    Press({SDLK_p});
    EXPECT_EQ(World().m_bPaused, 1);
    Press({SDLK_p});
    EXPECT_EQ(World().m_bPaused, 1) << "the pause key resumed";
    Press({SDLK_SPACE});
    EXPECT_EQ(World().m_bPaused, 0);
    Press({SDLK_SPACE});
    EXPECT_EQ(World().m_bPaused, 1);
}

// Bindings match only with Ctrl up. Ctrl+Space opens the cheat console when "Cheats" or
// "Debug Mode" is on and pauses otherwise; under "Debug Mode" Ctrl keys are debug keys, which end
// their batch.
TEST_F(WorldInput, CtrlKeysAndTheCheatConsole) {
    Bind({{"112", CScreenWorld::KEYMAP_PAUSE}});
    uiPush(CScreenWorld::MENU_ACTIONBAR);
    World().m_bCtrlKeyDown = 1;
    Press({SDLK_p});
    EXPECT_EQ(World().m_bPaused, 0) << "a binding fired with Ctrl held";

    Press({SDLK_SPACE});
    EXPECT_EQ(World().m_bPaused, 1) << "without cheats Ctrl+Space pauses";
    EXPECT_EQ(World().m_bCommandOpen, 0);

    struct Case {
        const char* option;
        uint32_t cheats;
        uint32_t debug;
    } const cases[] = {{"Cheats", 1, 0}, {"Debug Mode", 0, 1}};
    for (const Case& c : cases) {
        m_game->m_options.m_bCheatsEnabled = c.cheats;
        m_game->m_options.m_bDebugMode = c.debug;
        World().m_bCheatKeys = 0;
        Press({SDLK_SPACE});
        EXPECT_EQ(World().m_bCommandOpen, 1) << c.option;
        EXPECT_EQ(uiIsMenuOnStack(CString("cheatConsole")), 1) << c.option;
        EXPECT_EQ(uiIsMenuOnStack(CString(CScreenWorld::MENU_ACTIONBAR)), 0) << c.option;
        EXPECT_EQ(Global("luaEditObjectId"), "-1") << c.option;
        Press({SDLK_SPACE});
        EXPECT_EQ(World().m_bCommandOpen, 0) << c.option;
        EXPECT_EQ(uiIsMenuOnStack(CString(CScreenWorld::MENU_ACTIONBAR)), 1) << c.option;
    }
    // A debug key ends its batch: the Up after it does not scroll.
    ASSERT_EQ(World().m_bCheatKeys, 1);
    Press({SDLK_z, SDLK_UP});
    EXPECT_EQ(Scroll(), 0);
    World().m_bCtrlKeyDown = 0;
    Press({SDLK_UP});
    EXPECT_EQ(Scroll(), 1);
}

// The debug keys, with "Debug Mode" on and Ctrl held: a key without a command does nothing and
// still ends its batch; the speed and facing keys share one value; the sequence key wraps from
// the last test sequence to the first; the sight key falls back to 24; the surge key needs its
// option; the position key reports the point under the pointer.
TEST_F(WorldInput, TheDebugKeysShareTheirValueAndWrap) {
    m_game->m_bGameLoaded = 1;
    m_game->m_options.m_bDebugMode = 1;
    lua_newtable(g_lua);
    lua_setglobal(g_lua, "combatLog");
    CGameSprite* leader = Member(CPoint(1200, 1100));
    m_game->UnselectAll();
    m_game->SelectCharacter(leader->m_id, 0);
    World().m_bCtrlKeyDown = 1;
    const auto lastLine = [] {
        const std::vector<std::string> lines = MessageLogLines();
        return lines.empty() ? std::string() : lines.back();
    };

    Press({SDLK_o, SDLK_UP});
    EXPECT_EQ(Scroll(), 0) << "the batch went on after a key without a command";
    EXPECT_TRUE(MessageLogLines().empty());

    DropMessages();
    Press({SDLK_b});
    EXPECT_EQ(lastLine(), "Speed 1");
    Press({SDLK_f});
    const std::vector<CMessageChangeDirection*> turns = Queued<CMessageChangeDirection>();
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0]->m_facing, 2) << "the facing went on from the speed's value";

    for (int press = 1; press < CScreenWorld::DEBUG_SEQUENCES; ++press)
        Press({SDLK_s});
    EXPECT_EQ(lastLine(), "Sequence Cast");
    Press({SDLK_s});
    EXPECT_EQ(lastLine(), "Sequence Pause");

    leader->m_visualRange = 1;
    Press({SDLK_e});
    EXPECT_EQ(leader->m_visualRange, 24);

    const uint8_t surge = CWildSurge::m_curSurgeNum;
    KVWritePrivateProfileString("Game Options", "WILD SURGE KEYS", "0");
    Press({SDLK_h});
    EXPECT_EQ(CWildSurge::m_curSurgeNum, surge);
    KVWritePrivateProfileString("Game Options", "WILD SURGE KEYS", "1");
    Press({SDLK_h});
    EXPECT_EQ(CWildSurge::m_curSurgeNum, surge + 2 > 201 ? 0 : surge + 2);
    KVWritePrivateProfileString("Game Options", "WILD SURGE KEYS", "0");
    CWildSurge::m_curSurgeNum = surge;

    m_area->m_ptMousePos = CPoint(100, 50);
    const CPoint at = m_area->m_cVantorix.GetWorldCoordinates(m_area->m_ptMousePos);
    Press({SDLK_x});
    char expected[160];
    std::snprintf(expected, sizeof expected, "Mouse Position:%d,%d  Tile Position:%d,%d  Search Square:%d,%d Area: %s",
                  at.x, at.y, at.x / 64, at.y / 64, at.x / 16, at.y / 12,
                  static_cast<const char*>(m_area->m_resRef.GetResRefStr()));
    EXPECT_EQ(lastLine(), expected);

    // A client of a session may not, whatever its options.
    Open(false);
    lua_newtable(g_lua);
    lua_setglobal(g_lua, "combatLog");
    World().m_bCheatKeys = 1;
    World().OnDebugKey(SDLK_b);
    EXPECT_EQ(MessageLogLines(), std::vector<std::string>{CLUAConsole::REFUSED_CLIENT});
    World().m_bCtrlKeyDown = 0;
}

// The spell grant makes the creature under the pointer a level-18 cleric/mage holding every
// spell of the data in ten ready copies; priest spells that stop at level 7 leave levels 8 and 9
// empty; with nothing under the pointer nothing changes.
TEST_F(WorldInput, TheSpellGrantGivesEverySpellOfTheData) {
    m_game->m_options.m_bDebugMode = 1;
    CGameSprite* creature = Member(CPoint(1200, 1100));
    m_area->m_iPicked = -1;
    World().Cheat_GiveAllSpells();
    EXPECT_NE(creature->m_liveTypeAI.m_class, CScreenWorld::CLASS_CLERIC_MAGE);

    for (const char* name : {"SPWI101", "SPWI901", "SPPR101", "SPPR701"}) {
        CSpellFile spell;
        spell.type = name[2] == 'W' ? 1 : 2;
        spell.level = static_cast<uint16_t>(name[4] - '0');
        const std::vector<unsigned char> bytes = WriteSpell(spell);
        Serve(name, CScreenWorld::RESOURCE_TYPE_SPL,
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    m_area->m_iPicked = creature->m_id;
    World().Cheat_GiveAllSpells();
    EXPECT_EQ(creature->m_liveTypeAI.m_class, CScreenWorld::CLASS_CLERIC_MAGE);
    EXPECT_EQ(creature->m_baseStats.m_level[0], 18);
    EXPECT_EQ(creature->m_baseStats.GetKit(), CScreenWorld::KIT_TRUECLASS);
    EXPECT_GE(creature->GetKnownSpellIndexMage(CResRef("SPWI101"), 0), 0);
    EXPECT_GE(creature->GetKnownSpellIndexMage(CResRef("SPWI901"), 8), 0);
    EXPECT_GE(creature->GetKnownSpellIndexPriest(CResRef("SPPR101"), 0), 0);
    EXPECT_GE(creature->GetKnownSpellIndexPriest(CResRef("SPPR701"), 6), 0);
    for (int level = 7; level < 9; ++level)
        EXPECT_EQ(creature->GetKnownSpellPriest(level, 0), nullptr) << "priest level " << level + 1;
    int ready = 0;
    for (int index = 0; CCreatureFileMemorizedSpell* entry = creature->GetMemorizedSpellMage(0, index); ++index)
        ready += (entry->m_flags & CGameSprite::MEMORIZED_CASTABLE) != 0 ? 1 : 0;
    EXPECT_EQ(ready, CScreenWorld::GRANT_COPIES);
}

// In a cut scene only Escape acts, when the scene may be broken: the area is told (trigger, forced
// script pass, cut scene off, in this order) and the view may zoom again. Every key stops the
// keyboard scroll.
TEST_F(WorldInput, OnlyEscapeBreaksABreakableCutScene) {
    // The area's script object hears it.
    CScriptedObject* script = Make<CScriptedObject>();
    m_area->m_areaAIId = script->m_id;
    for (int breakable = 0; breakable <= 1; ++breakable) {
        DropMessages();
        m_game->m_cGameSave.m_inputMode = CGameSave::INPUT_MODE_CUTSCENE_LIGHT;
        m_game->m_bCutSceneBreak = breakable;
        m_area->m_cVantorix.m_bZoomEnabled = 0;
        m_area->m_nKeyScrollState = 3;
        Press({SDLK_SPACE, SDLK_UP});
        EXPECT_EQ(Scroll(), 0);
        EXPECT_TRUE(m_app->m_cMessageHandler.GetQueue().IsEmpty());
        Press({SDLK_a, SDLK_ESCAPE, SDLK_ESCAPE});
        const CTypedPtrList<CPtrList, CMessage*>& queue = m_app->m_cMessageHandler.GetQueue();
        if (breakable == 0) {
            EXPECT_TRUE(queue.IsEmpty());
            EXPECT_EQ(m_area->m_cVantorix.m_bZoomEnabled, 0);
            continue;
        }
        ASSERT_EQ(queue.GetCount(), 3);
        POSITION pos = queue.GetHeadPosition();
        auto* trigger = dynamic_cast<CMessageSetTrigger*>(queue.GetNext(pos));
        auto* pick = dynamic_cast<CMessageSetForceActionPick*>(queue.GetNext(pos));
        auto* mode = dynamic_cast<CMessageCutSceneModeStatus*>(queue.GetNext(pos));
        ASSERT_NE(trigger, nullptr);
        ASSERT_NE(pick, nullptr);
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(trigger->m_trigger.m_triggerId, CAITrigger::CUTSCENEBROKEN);
        EXPECT_EQ(trigger->m_targetId, script->m_id);
        EXPECT_EQ(pick->m_value, 1);
        EXPECT_EQ(mode->m_on, 0);
        EXPECT_EQ(m_area->m_cVantorix.m_bZoomEnabled, 1);
    }
    DropMessages();
}

// The zoom keys move the zoom by 0.05 within the view's limits, and not while zooming is off.
TEST_F(WorldInput, ZoomKeysStepWithinTheLimits) {
    Bind({{"105", CScreenWorld::KEYMAP_ZOOM_IN}, {"111", CScreenWorld::KEYMAP_ZOOM_OUT}});
    CVantorix& view = m_area->m_cVantorix;
    view.SetZoom(1.0f);
    Press({SDLK_i});
    EXPECT_NEAR(view.m_fZoom, 0.95f, 1e-5);
    Press({SDLK_o});
    Press({SDLK_o});
    EXPECT_NEAR(view.m_fZoom, 1.05f, 1e-5);
    for (int i = 0; i < 200; ++i)
        Press({SDLK_o});
    EXPECT_FLOAT_EQ(view.m_fZoom, CVantorix::MAXZOOM_OUT);
    for (int i = 0; i < 200; ++i)
        Press({SDLK_i});
    EXPECT_FLOAT_EQ(view.m_fZoom, CVantorix::MAXZOOM_IN);
    view.SetZoomEnabled(0);
    const float held = view.m_fZoom;
    Press({SDLK_o});
    EXPECT_EQ(view.m_fZoom, held);
}

// A portrait key selects that member alone; pressed for the only selected member it centres the
// view on it. A pair key selects the pair in portrait order, and again centres on the first.
TEST_F(WorldInput, PortraitAndGroupKeys) {
    Bind({{"49", CScreenWorld::KEYMAP_PORTRAIT_FIRST},
          {"50", CScreenWorld::KEYMAP_PORTRAIT_FIRST + 1},
          {"51", CScreenWorld::KEYMAP_PAIR_FIRST},
          {"52", CScreenWorld::KEYMAP_BACK_THREE}});
    CGameSprite* first = Member(CPoint(1500, 1200));
    CGameSprite* second = Member(CPoint(1700, 1400));
    Press({SDLK_2});
    EXPECT_EQ(Selection(), std::vector<int32_t>({second->m_id}));
    const CPoint before = ViewPosition();
    Press({SDLK_2});
    EXPECT_EQ(Selection(), std::vector<int32_t>({second->m_id}));
    EXPECT_NE(ViewPosition(), before) << "the view did not go to the member";

    Press({SDLK_1});
    EXPECT_EQ(Selection(), std::vector<int32_t>({first->m_id}));
    World().m_bShiftKeyDown = 1;
    Press({SDLK_2});
    World().m_bShiftKeyDown = 0;
    EXPECT_EQ(Selection().size(), 2u) << "Shift adds to the selection";

    m_game->UnselectAll();
    Press({SDLK_3});
    EXPECT_EQ(Selection(), std::vector<int32_t>({first->m_id, second->m_id}));
    m_area->m_cVantorix.SetViewPosition(0, 0, 1);
    Press({SDLK_3});
    EXPECT_EQ(Selection(), std::vector<int32_t>({first->m_id, second->m_id}));
    EXPECT_NE(ViewPosition(), CPoint(0, 0));
    // The back three need four members.
    Press({SDLK_4});
    EXPECT_EQ(Selection(), std::vector<int32_t>({first->m_id, second->m_id}));
}

// The help overlay keeps the selection while it shows the first member alone, and gives back
// exactly the kept selection, in its order.
TEST_F(WorldInput, TheHelpOverlayGivesTheSelectionBack) {
    CGameSprite* first = Member(CPoint(1500, 1200));
    CGameSprite* second = Member(CPoint(1600, 1200));
    CGameSprite* third = Member(CPoint(1700, 1200));
    ASSERT_TRUE(m_game->SelectCharacter(third->m_id, 0));
    ASSERT_TRUE(m_game->SelectCharacter(second->m_id, 0));
    const std::vector<int32_t> kept = Selection();
    ASSERT_EQ(kept.size(), 2u);
    World().OnHelpButtonClick();
    EXPECT_EQ(uiIsMenuOnStack(CString("HELP")), 1);
    EXPECT_EQ(Selection(), std::vector<int32_t>({first->m_id}));
    World().OnHelpButtonClick();
    EXPECT_EQ(uiIsMenuOnStack(CString("HELP")), 0);
    EXPECT_EQ(Selection(), kept);
}

// In a conversation a digit picks the reply shown with that number, wherever it stands in the
// state's list; with the dialogue button enabled the digits pick nothing and Return continues.
TEST_F(WorldInput, ADigitPicksTheReplyOfThatNumber) {
    CGameDialogSprite& conversation = *World().m_pDialog;
    auto* entry = new CGameDialogEntry();
    const uint8_t numbers[] = {1, CGameDialogReply::NOT_SHOWN, 3, 2};
    for (uint8_t number : numbers) {
        auto* reply = new CGameDialogReply();
        reply->m_shownNumber = number;
        entry->Add(reply);
    }
    conversation.m_dialogEntries.Add(entry);
    conversation.m_currentEntryIndex = 0;
    World().SetCurrentDialog(&conversation, -1);
    World().m_bLeadingDialog = 1;
    World().m_bDialogMenuActive = 1;
    m_game->m_cGameSave.m_inputMode = CGameSave::INPUT_MODE_DIALOG;

    Press({SDLK_3});
    EXPECT_EQ(conversation.m_responseMarker, 2);
    Press({SDLK_KP_2});
    EXPECT_EQ(conversation.m_responseMarker, 3);
    Press({SDLK_5});
    EXPECT_EQ(conversation.m_responseMarker, 3) << "no reply 5";

    Run("dialogButton = true");
    World().m_nChosenReply = CGameDialogSprite::MARKER_END;
    Press({SDLK_1});
    EXPECT_EQ(conversation.m_responseMarker, 3);
    Press({SDLK_RETURN});
    EXPECT_EQ(conversation.m_responseMarker, CGameDialogSprite::MARKER_END);
    Run("dialogButton = nil");
    World().m_bDialogMenuActive = 0;
    World().SetCurrentDialog(nullptr, -1);
    conversation.ClearMarshal();
}

// The middle button: a click without a drag zooms back to 1, a drag pans the view by the motion
// times the zoom and leaves the zoom alone; in a conversation this machine leads a click does
// nothing.
TEST_F(WorldInput, TheMiddleButtonZoomsOrPans) {
    CVantorix& view = m_area->m_cVantorix;
    view.SetZoom(0.8f);
    World().OnMButtonDown(CPoint(100, 100));
    World().OnMButtonUp(CPoint(100, 100));
    EXPECT_FLOAT_EQ(view.m_fZoom, 1.0f);

    view.SetZoom(0.8f);
    view.SetViewPosition(1000, 1000, 1);
    World().OnMButtonDown(CPoint(100, 100));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 7;
    motion.motion.yrel = -3;
    World().OnEvent(&motion);
    // (7 x 10 x 0.8) / 10 = 5 and (-3 x 10 x 0.8) / 10 = -2 (truncated toward zero).
    EXPECT_EQ(ViewPosition(), CPoint(995, 1002));
    World().OnMButtonUp(CPoint(100, 100));
    EXPECT_FLOAT_EQ(view.m_fZoom, 0.8f) << "a drag zoomed";
    EXPECT_EQ(World().m_bMiddleDrag, 0);
    World().OnEvent(&motion);
    EXPECT_EQ(ViewPosition(), CPoint(995, 1002)) << "panned after the button went up";

    m_game->m_cGameSave.m_inputMode = CGameSave::INPUT_MODE_DIALOG;
    World().OnMButtonDown(CPoint(100, 100));
    World().OnMButtonUp(CPoint(100, 100));
    EXPECT_FLOAT_EQ(view.m_fZoom, 0.8f);
}

// The wheel zooms in when turned away (out with "Reverse Mouse Wheel Zoom"), not over a menu and
// not while zooming is off; without a visible area no handler does anything.
TEST_F(WorldInput, TheWheelZoomsAsTheOptionSays) {
    CVantorix& view = m_area->m_cVantorix;
    struct Case {
        int reverse;
        int up;
        float zoom;
    } const cases[] = {{0, 1, 0.95f}, {0, 0, 1.05f}, {1, 1, 1.05f}, {1, 0, 0.95f}};
    for (const Case& c : cases) {
        view.SetZoom(1.0f);
        m_app->m_bReverseMouseWheelZoom = c.reverse;
        World().OnMouseWheel(c.up, 1, 1, 0);
        EXPECT_NEAR(view.m_fZoom, c.zoom, 1e-5) << "reverse " << c.reverse << " up " << c.up;
    }
    m_app->m_bReverseMouseWheelZoom = 0;
    view.SetZoomEnabled(0);
    World().OnMouseWheel(1, 1, 1, 0);
    view.SetZoomEnabled(1);
    EXPECT_FLOAT_EQ(view.m_fZoom, 0.95f);

    m_game->m_visibleArea = 0xFF;
    const CPoint at = ViewPosition();
    World().OnMouseWheel(1, 1, 1, 0);
    World().OnMButtonDown(CPoint(10, 10));
    World().OnMButtonUp(CPoint(10, 10));
    World().OnLButtonDown(CPoint(10, 10));
    World().OnLButtonUp(CPoint(10, 10));
    World().OnRButtonDown(CPoint(10, 10));
    World().OnRButtonUp(CPoint(10, 10));
    World().OnMouseMove(CPoint(10, 10));
    m_game->m_visibleArea = 0;
    EXPECT_FLOAT_EQ(view.m_fZoom, 0.95f);
    EXPECT_EQ(ViewPosition(), at);
}

// Touch: a tap is a left click at its point and is not passed on; a pinch zooms by its factor
// held to the limits, and a negative one at the widest zoom clamps to the closest; losing the
// window's focus stops edge scrolling; a fling is kept and goes on as a pan.
TEST_F(WorldInput, TouchGesturesAndWindowFocus) {
    CVantorix& view = m_area->m_cVantorix;
    SDL_Event tap = Gesture(SDL_TAP, 100.0f, 50.0f);
    m_area->m_ptButtonDown = CPoint(-1, -1);
    EXPECT_TRUE(World().OnEvent(&tap));
    EXPECT_EQ(m_area->m_ptButtonDown, view.ScreenToWorld(CPoint(100, 50)));

    view.SetZoom(1.0f);
    SDL_Event pinch = Pinch(1.2f);
    EXPECT_TRUE(World().OnEvent(&pinch));
    EXPECT_NEAR(view.m_fZoom, 1.2f, 1e-5);
    pinch = Pinch(5.0f);
    World().OnEvent(&pinch);
    EXPECT_FLOAT_EQ(view.m_fZoom, CVantorix::MAXZOOM_OUT);
    pinch = Pinch(-1.0f);
    World().OnEvent(&pinch);
    EXPECT_FLOAT_EQ(view.m_fZoom, CVantorix::MAXZOOM_IN);
    pinch = Pinch(std::nanf(""));
    World().OnEvent(&pinch);
    EXPECT_FLOAT_EQ(view.m_fZoom, CVantorix::MAXZOOM_IN);

    m_area->m_nScrollState = 4;
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_FALSE(World().OnEvent(&focus));
    EXPECT_EQ(m_area->m_nScrollState, 0);

    SDL_Event fling = Gesture(CScreenWorld::SDL_FLING, 3.0f, -2.0f);
    World().OnEvent(&fling);
    EXPECT_EQ(World().m_storedTouchEvent.type, CScreenWorld::SDL_FLING);
    EXPECT_EQ(fling.type, SDL_PAN);

    // Without area input (bit 0 of the input mode) the gestures are the menus' to take.
    m_game->m_cGameSave.m_inputMode = CGameSave::INPUT_MODE_DIALOG;
    pinch = Pinch(1.2f);
    World().OnEvent(&pinch);
    EXPECT_FLOAT_EQ(view.m_fZoom, CVantorix::MAXZOOM_IN);
}

// The keys that act through effects and actions: the heal and the kill test go to the creature
// under the pointer (nothing without one), the kill test as three damages of their kinds and a
// death, each flagged; the fade keys give the selected group its fade; the jump sends the group
// to the point under the pointer and has it wait.
TEST_F(WorldInput, TheEffectKeysActOnWhatIsUnderThePointer) {
    m_game->m_bGameLoaded = 1;
    m_game->m_options.m_bDebugMode = 1;
    lua_newtable(g_lua);
    lua_setglobal(g_lua, "combatLog");
    CGameSprite* leader = Member(CPoint(1200, 1100));
    CGameSprite* target = Member(CPoint(1300, 1100));
    m_game->UnselectAll();
    m_game->SelectCharacter(leader->m_id, 0);
    World().m_bCtrlKeyDown = 1;
    m_area->m_iPicked = -1;
    DropMessages();
    Press({SDLK_r});
    Press({SDLK_y});
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty()) << "nothing under the pointer";

    m_area->m_iPicked = target->m_id;
    struct Sent {
        int32_t opcode, param1, param2;
    };
    struct Case {
        SDL_Keycode key;
        std::vector<Sent> effects;
    };
    for (const Case& c :
         {Case{SDLK_r, {{17, 200, 0x30000}}},
          Case{SDLK_y, {{12, 1149, 0x400000}, {12, 1149, 0x80000}, {12, 1149, 0x20000}, {13, 0x31, 8}}}}) {
        SCOPED_TRACE(c.key);
        DropMessages();
        Press({c.key});
        const std::vector<CMessageAddEffect*> sent = Queued<CMessageAddEffect>();
        ASSERT_EQ(sent.size(), c.effects.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            const CGameEffect& effect = *sent[i]->m_effect;
            EXPECT_EQ(sent[i]->m_targetId, target->m_id);
            EXPECT_EQ(effect.m_opcode, c.effects[i].opcode) << i;
            EXPECT_EQ(effect.m_param1, c.effects[i].param1) << i;
            EXPECT_EQ(effect.m_param2, c.effects[i].param2) << i;
            if (c.key == SDLK_y) {
                EXPECT_NE(effect.m_flags & 2u, 0u) << i;
                EXPECT_EQ(effect.m_diceCount, 0) << i;
            } else {
                EXPECT_EQ(effect.m_probabilityUpper, 100);
            }
        }
    }

    m_area->m_ptMousePos = CPoint(120, 80);
    const CPoint point = m_area->m_cVantorix.GetWorldCoordinates(m_area->m_ptMousePos);
    struct Order {
        SDL_Keycode key;
        std::vector<int16_t> actions;
    };
    for (const Order& o : {Order{SDLK_2, {CAIAction::FADETOCOLOR}}, Order{SDLK_3, {CAIAction::FADEFROMCOLOR}},
                           Order{SDLK_j, {CAIAction::JUMPTOPOINT, CAIAction::SMALLWAIT}}}) {
        SCOPED_TRACE(o.key);
        DropMessages();
        Press({o.key});
        const std::vector<CMessageAddAction*> orders = Queued<CMessageAddAction>();
        ASSERT_EQ(orders.size(), o.actions.size()) << "the selected leader alone";
        for (size_t i = 0; i < orders.size(); ++i) {
            EXPECT_EQ(orders[i]->m_targetId, leader->m_id);
            EXPECT_EQ(orders[i]->m_action.m_actionId, o.actions[i]);
        }
        if (o.key == SDLK_j) {
            EXPECT_EQ(orders[0]->m_action.m_point, point);
            EXPECT_EQ(orders[1]->m_action.m_int1, 3);
        }
    }
    World().m_bCtrlKeyDown = 0;
}

// The debug Tab: with nothing under the pointer inside the view it switches the highlight on and
// leaves the tooltip's countdown; with something under the pointer (or the pointer outside the
// view) it only sets the countdown.
TEST_F(WorldInput, TheDebugTabHighlightsOrStartsTheTooltip) {
    m_game->m_bGameLoaded = 1;
    m_game->m_options.m_bDebugMode = 1;
    m_game->m_options.m_toolTips = 40;
    CGameSprite* creature = Member(CPoint(1200, 1100));
    World().m_bCtrlKeyDown = 1;
    const CRect& view = m_area->m_cVantorix.m_rectScreen;
    const CPoint inside((view.left + view.right) / 2, (view.top + view.bottom) / 2);
    struct Case {
        const char* what;
        int32_t picked;
        CPoint pointer;
        int highlight;
        int32_t tooltip;
    };
    for (const Case& c : {Case{"nothing under the pointer", -1, inside, 1, -5},
                          Case{"a creature under the pointer", creature->m_id, inside, 0, 40},
                          Case{"the pointer outside the view", -1, CPoint(view.right + 5, view.bottom + 5), 0, 40}}) {
        SCOPED_TRACE(c.what);
        World().SetHighlightEnabled(0);
        m_area->m_nToolTip = -5;
        m_area->m_iPicked = c.picked;
        m_app->m_ptMouse = c.pointer;
        World().OnDebugKey(SDLK_TAB);
        EXPECT_EQ(World().m_bHighlightEnabled, c.highlight);
        EXPECT_EQ(m_area->m_nToolTip, c.tooltip);
    }
    World().SetHighlightEnabled(0);
    World().m_bCtrlKeyDown = 0;
}

// The armour key steps the leader's armour level, wrapping after the fourth, and names it; the
// dump key writes the dump of the creature under the pointer to the message log.
TEST_F(WorldInput, TheArmourAndDumpKeysNameWhatTheyShow) {
    m_game->m_bGameLoaded = 1;
    m_game->m_options.m_bDebugMode = 1;
    lua_newtable(g_lua);
    lua_setglobal(g_lua, "combatLog");
    CGameSprite* leader = Member(CPoint(1200, 1100));
    m_game->UnselectAll();
    m_game->SelectCharacter(leader->m_id, 0);
    World().m_bCtrlKeyDown = 1;
    for (const char level : {'3', '4', '1'}) {
        m_game->m_nAppearanceArmorLevel = level == '1' ? '4' : static_cast<char>(level - 1);
        Press({SDLK_1});
        EXPECT_EQ(m_game->m_nAppearanceArmorLevel, level);
        ASSERT_FALSE(MessageLogLines().empty());
        EXPECT_EQ(MessageLogLines().back(), std::string("Armor Level ") + level);
    }
    m_area->m_iPicked = leader->m_id;
    const size_t before = MessageLogLines().size();
    const std::vector<CString> dump = leader->DebugDumpLines(CString("Debug"), 1);
    ASSERT_FALSE(dump.empty());
    Press({SDLK_m});
    const std::vector<std::string> lines = MessageLogLines();
    ASSERT_GT(lines.size(), before);
    EXPECT_EQ(lines[before], std::string(dump[0]));
    World().m_bCtrlKeyDown = 0;
}

namespace {

// An animation that names the pictures it draws and the frame it shows, as a drawn family does.
class CNamingAnimation : public CGameAnimationType {
  public:
    bool GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const override {
        sequence = 3;
        frame = 7;
        return true;
    }
    bool GetCurrentResRef(CString& body, CString& weapon, CString& shield, CString& helmet) const override {
        body = "BODYG1";
        weapon = "BODYSS";
        shield = m_shield;
        helmet = "BODYH1";
        return true;
    }
    CString m_shield;
};

} // namespace

// '5' names the pictures and the frame of the creature under the pointer (a part it does not draw
// left out), nothing without one; '7' and '6' step the leader through the appearance list, both
// ways round its ends, and say which one it wears.
TEST_F(WorldInput, TheAnimationKeysNameAndStepWhatIsShown) {
    m_game->m_bGameLoaded = 1;
    m_game->m_options.m_bDebugMode = 1;
    lua_newtable(g_lua);
    lua_setglobal(g_lua, "combatLog");
    CGameSprite* leader = Member(CPoint(1200, 1100));
    m_game->UnselectAll();
    m_game->SelectCharacter(leader->m_id, 0);
    World().m_bCtrlKeyDown = 1;

    delete leader->m_animation.m_animation;
    auto* naming = new CNamingAnimation();
    leader->m_animation = naming;
    m_area->m_iPicked = -1;
    Press({SDLK_5});
    EXPECT_TRUE(MessageLogLines().empty()) << "nobody under the pointer";
    m_area->m_iPicked = leader->m_id;
    Press({SDLK_5});
    naming->m_shield = "BODYSH";
    Press({SDLK_5});
    EXPECT_EQ(MessageLogLines(), (std::vector<std::string>{
                                     "Base Res Ref: BODYG1, Weapon: BODYSS, Helmet: BODYH1",
                                     "Sequence: 3, Frame: 7",
                                     "Base Res Ref: BODYG1, Weapon: BODYSS, Shield: BODYSH, Helmet: BODYH1",
                                     "Sequence: 3, Frame: 7",
                                 }));

    struct Step {
        SDL_Keycode key;
        int16_t from;
        int16_t to;
    };
    const int16_t last = CVanGame::APPEARANCE_STEP_COUNT - 1;
    for (const Step& step : {Step{SDLK_7, 0, 1}, Step{SDLK_7, last, 0}, Step{SDLK_6, 1, 0}, Step{SDLK_6, 0, last}}) {
        m_game->m_nAppearanceStep = step.from;
        Press({step.key});
        EXPECT_EQ(m_game->m_nAppearanceStep, step.to) << step.from;
        ASSERT_FALSE(MessageLogLines().empty());
        EXPECT_EQ(MessageLogLines().back(), std::string(CVanGame::APPEARANCE_STEPS[step.to].m_name));
        ASSERT_NE(leader->m_animation.m_animation, nullptr);
        EXPECT_EQ(leader->m_animation->m_animationID, CVanGame::APPEARANCE_STEPS[step.to].m_id) << step.from;
    }
    World().m_bCtrlKeyDown = 0;
}

// 'c' shows the debugging text screen on the chapter screen; without the permission it stays on
// the world screen.
TEST_F(WorldInput, TheChapterKeyShowsTheDebugTextScreen) {
    m_app->m_pEngineChapter = new CScreenChapter();
    Serve(CScreenWorld::DEBUG_TEXT_SCREEN, 1012, "2DA V1.0\n0\n        0\nSWITCH  DEFAULT\nDEFAULT 1\n");
    m_game->m_bGameLoaded = 1;
    m_app->m_pActiveEngine = &World();
    World().m_bCtrlKeyDown = 1;
    m_game->m_options.m_bDebugMode = 0;
    m_game->m_options.m_bCheatsEnabled = 0;
    Press({SDLK_c});
    EXPECT_EQ(m_app->GetActiveEngine(), &World()) << "no permission";
    EXPECT_NE(m_app->m_pEngineChapter->m_nEngineState, CScreenChapter::STATE_TEXT_SCREEN);

    m_game->m_options.m_bDebugMode = 1;
    Press({SDLK_c});
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pEngineChapter);
    EXPECT_EQ(m_app->m_pEngineChapter->m_nEngineState, CScreenChapter::STATE_TEXT_SCREEN);
    EXPECT_EQ(std::string(static_cast<const char*>(m_app->m_pEngineChapter->m_text.GetResRefStr())),
              CScreenWorld::DEBUG_TEXT_SCREEN);
    World().m_bCtrlKeyDown = 0;
}

// '4' switches the outlines of the trigger regions on and off, only with the permission.
TEST_F(WorldInput, TheRegionKeySwitchesTheTriggerOutlines) {
    m_game->m_bGameLoaded = 1;
    World().m_bCtrlKeyDown = 1;
    m_game->m_options.m_bDebugMode = 0;
    m_game->m_options.m_bCheatsEnabled = 0;
    m_game->m_bShowRegions = 0;
    Press({SDLK_4});
    EXPECT_EQ(m_game->m_bShowRegions, 0) << "no permission";
    m_game->m_options.m_bDebugMode = 1;
    Press({SDLK_4});
    EXPECT_EQ(m_game->m_bShowRegions, 1);
    Press({SDLK_4});
    EXPECT_EQ(m_game->m_bShowRegions, 0);
    World().m_bCtrlKeyDown = 0;
}
