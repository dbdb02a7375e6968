// The area map: the note editor (new notes on explored ground only, edits that change nothing
// keep the note, colours held to 0..7), the pausing option, the keys that differ from the
// journal's, and the point a clairvoyance request takes.
#include "screens/vanscreenmap.h"

#include <gtest/gtest.h>

#include <string>

#include "TestTree.h"
#include "TlkWriter.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "area/cgameareanotes.h"
#include "core/QuTlkTbl.h"
#include "net/QuNetwork.h"

namespace {

// A 640 x 480 area whose left half (tile columns 0 to 9) is explored.
class AreaMap : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        if (g_lua == nullptr) {
            // The Lua state is global and outlives the fixture, so it is set up once and later
            // tests reuse it.
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        CTlkWriter tlk;
        tlk.AddText("");
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        m_app->m_cTlkTable.OpenOverride();
        m_map = new CScreenMap();
        m_app->m_pEngineMap = m_map;
        // The fog grid is sized from the area, so the size is set before m_visibility.Init. A
        // width of 640 gives 640 / 32 + 1 = 21 columns.
        m_area->m_cVantorix.m_areaSize = CSize(640, 480);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, 640, 480));
        m_area->m_visibility.Init(m_area);
        CVisibilityMap& fog = m_area->m_visibility;
        // The map is stored row by row. Ten explored columns of 32 pixels cover x from 0 to 319,
        // so x = 100 (column 3) is explored and x = 500 (column 15) is not.
        for (uint32_t row = 0; row < fog.m_nHeight; ++row)
            for (uint32_t column = 0; column < fog.m_nWidth; ++column)
                fog.m_pMap[row * fog.m_nWidth + column] = column < 10 ? CVisibilityMap::EXPLORED_FLAG : 0;
        // The marker text tells a refused note from an opened editor, which sets mapNoteEdit to an
        // empty string or to the note's text.
        Run("mapnoteSettings = {}; mapNoteEdit = 'untouched'");
        m_map->SetMap(m_area);
    }
    void TearDown() override {
        // These globals live in the shared Lua state and would otherwise carry over into the next
        // test.
        Run("mapnoteSettings = nil; areaNoteGrid = nil; mapNoteEdit = nil; colorChoice = nil");
        CWorldTest::TearDown();
    }
    // A failed assertion returns from Run only, and the calling test goes on. On failure Lua
    // leaves its message on top of the stack, where the streamed text picks it up.
    static void Run(const char* chunk) { ASSERT_EQ(luaL_dostring(g_lua, chunk), LUA_OK) << lua_tostring(g_lua, -1); }
    static std::string Edited() {
        lua_getglobal(g_lua, "mapNoteEdit");
        // The type is checked first because lua_tostring would also accept a number and convert it
        // in place.
        std::string text = lua_type(g_lua, -1) == LUA_TSTRING ? lua_tostring(g_lua, -1) : "(none)";
        lua_pop(g_lua, 1);
        return text;
    }
    // Plays the part of the player's typing by setting the global that the editor's Done handler
    // takes its text from.
    static void Type(const char* text) {
        lua_pushstring(g_lua, text);
        lua_setglobal(g_lua, "mapNoteEdit");
    }
    CGameAreaNotes& Notes() { return m_area->m_cGameAreaNotes; }
    // A note written through the editor at a screen point.
    void Write(int x, int y, const char* text, int colour) {
        // Opening comes first because it overwrites mapNoteEdit and, for an existing note, the
        // colour choice. Text or colour set earlier would be lost.
        m_map->OnMapAddNote(x, y);
        Type(text);
        m_map->OnColorChoice(colour);
        m_map->OnUserNoteDoneButtonClick();
    }

    CTestTree m_tree;
    CScreenMap* m_map = nullptr;
};

} // namespace

TEST_F(AreaMap, ANewNoteIsWrittenOnExploredGroundAndRefusedSilentlyElsewhere) {
    m_map->OnMapAddNote(500, 100);
    EXPECT_EQ(Edited(), "untouched");
    EXPECT_TRUE(Notes().m_lNotes.empty());

    Write(100, 120, "wolves", 3);
    ASSERT_EQ(Notes().m_lNotes.size(), 1u);
    const CAreaUserNote& note = Notes().m_lNotes[0];
    EXPECT_EQ(note.m_posX, 100);
    EXPECT_EQ(note.m_posY, 120);
    EXPECT_EQ(note.m_colour, 3);
    EXPECT_EQ(std::string(Notes().GetNoteText(note.m_buttonId)), "wolves");
    EXPECT_EQ(m_map->m_nEditMode, 1);

    // The same point opens the note for editing, with its text and colour.
    m_map->OnColorChoice(0);
    m_map->OnMapAddNote(100, 120);
    EXPECT_EQ(Edited(), "wolves");
    EXPECT_EQ(m_map->m_nEditMode, 0);
    EXPECT_EQ(Notes().m_nEditNoteId, static_cast<int32_t>(note.m_buttonId));
    // The choice was set to 0 just before the note was opened, so the 3 can only come from the
    // stored note.
    EXPECT_EQ(m_map->GetColorChoice(), 3);
}

TEST_F(AreaMap, NotesWaitWhileAClairvoyancePointIsAskedForOrTheSessionHidesThem) {
    // Any value other than -1 counts as a pending request; the id need not belong to a creature in
    // the area.
    m_map->m_clairvoyanceCreature = 1234;
    m_map->OnMapAddNote(100, 120);
    EXPECT_EQ(Edited(), "untouched");
    // Ends the pending request, so the next refusal is due to m_bShowMapNotes alone.
    m_map->CancelEngine();
    m_game->m_bShowMapNotes = 0;
    m_map->OnMapAddNote(100, 120);
    EXPECT_EQ(Edited(), "untouched");
    m_game->m_bShowMapNotes = 1;
    m_map->OnMapAddNote(100, 120);
    EXPECT_EQ(Edited(), "");
}

TEST_F(AreaMap, AnEditKeepsTheNoteUntilItsTextOrColourChanges) {
    Write(100, 120, "wolves", 3);
    ASSERT_EQ(Notes().m_lNotes.size(), 1u);
    // The id is copied because a changed note gets a new one.
    const uint32_t id = Notes().m_lNotes[0].m_buttonId;

    m_map->OnUserNoteClick(static_cast<int>(id), 100, 120);
    EXPECT_EQ(Edited(), "wolves");
    m_map->OnUserNoteDoneButtonClick();
    ASSERT_EQ(Notes().m_lNotes.size(), 1u);
    EXPECT_EQ(Notes().m_lNotes[0].m_buttonId, id);
    EXPECT_EQ(Notes().m_nEditNoteId, static_cast<int32_t>(id));

    struct Case {
        const char* text;
        int colour;
    };
    // Each pass changes one thing. The first alters the text and keeps colour 3; the second keeps
    // the text the first one left and moves the colour from 3 to 6.
    for (const Case& c : {Case{"two wolves", 3}, Case{"two wolves", 6}}) {
        SCOPED_TRACE(c.colour);
        const uint32_t before = Notes().m_lNotes[0].m_buttonId;
        m_map->OnUserNoteClick(static_cast<int>(before), 100, 120);
        Type(c.text);
        m_map->OnColorChoice(c.colour);
        m_map->OnUserNoteDoneButtonClick();
        ASSERT_EQ(Notes().m_lNotes.size(), 1u);
        // The list still holds one note but under another id: a change replaces the note, so an id
        // held from before the edit is stale.
        EXPECT_NE(Notes().m_lNotes[0].m_buttonId, before);
        EXPECT_EQ(std::string(Notes().GetNoteText(Notes().m_lNotes[0].m_buttonId)), c.text);
        EXPECT_EQ(Notes().m_lNotes[0].m_colour, c.colour);
        EXPECT_EQ(Notes().m_nEditNoteId, CScreenMap::NO_NOTE);
    }

    m_map->OnUserNoteClick(static_cast<int>(Notes().m_lNotes[0].m_buttonId), 100, 120);
    m_map->OnUserNoteDeleteButtonClick();
    EXPECT_TRUE(Notes().m_lNotes.empty());
    EXPECT_EQ(Notes().m_nEditNoteId, CScreenMap::NO_NOTE);
}

TEST_F(AreaMap, AColourChoiceIsTheLowByteHeldToTheEightColours) {
    struct Case {
        int given;
        int kept;
    };
    // The low byte is read as signed and then held to 0..7. 263 is 0x107, whose low byte is 7; 256
    // leaves 0; 200 becomes -56 and is raised to 0; 127 is cut to 7.
    for (const Case& c : {Case{0, 0}, Case{5, 5}, Case{7, 7}, Case{8, 7}, Case{127, 7}, Case{256, 0}, Case{263, 7},
                          Case{-1, 0}, Case{200, 0}}) {
        SCOPED_TRACE(c.given);
        m_map->OnColorChoice(c.given);
        EXPECT_EQ(m_map->GetColorChoice(), c.kept);
    }
}

TEST_F(AreaMap, OnlyPointsInsideTheAreaOnExploredGroundShowNotes) {
    // The fog has a column past the area's right edge (640 / 32 + 1 tiles): a point beyond the
    // edge reads no tile of its own row or the next.
    CVisibilityMap& fog = m_area->m_visibility;
    // Marks column 20, which starts at x = 640. Points at x = 640 and 650 fall on these tiles, so
    // they have to be refused by the area's bounds and not by an empty fog tile.
    for (uint32_t row = 0; row < fog.m_nHeight; ++row)
        fog.m_pMap[row * fog.m_nWidth + fog.m_nWidth - 1] = 0x8000;
    struct Case {
        int x;
        int y;
        bool shown;
    };
    // 319 / 32 is column 9, the last explored one, and 320 / 32 is column 10. Integer division
    // turns -1 / 32 and -5 / 32 into 0, an explored tile, so negative points need a check of their
    // own.
    for (const Case& c : {Case{0, 0, true}, Case{319, 479, true}, Case{320, 10, false}, Case{640, 10, false},
                          Case{650, 10, false}, Case{10, 480, false}, Case{-1, 10, false}, Case{10, -5, false}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(m_map->IsNoteVisible(c.x, c.y), c.shown);
    }
    m_map->OnMapAddNote(650, 10);
    EXPECT_EQ(Edited(), "untouched");
}

TEST_F(AreaMap, PausingMapKeepsASinglePlayerGameStoppedButNotASession) {
    struct Case {
        bool session;
        uint32_t pausing;
        uint8_t running;
    };
    // The session case comes last because nothing in the loop closes the session again.
    for (const Case& c : {Case{false, 0, 1}, Case{false, 1, 0}, Case{true, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.session << " " << c.pausing);
        if (c.session) OpenSession(true);
        m_game->m_options.m_bPausingMap = c.pausing;
        m_game->m_bGameLoaded = 1;
        // The timer is started on each pass, so a stopped timer afterwards comes from the screen
        // change and not from the pass before.
        m_game->m_worldTimer.StartTime();
        m_app->m_pEngineWorld->EngineDeactivated();
        m_map->EngineActivated();
        EXPECT_EQ(m_game->m_worldTimer.m_active, c.running);
        m_map->EngineDeactivated();
    }
}

TEST(AreaMapKeys, TheKeyMapsSlotsDifferFromTheJournalsAndArrowsCombine) {
    // Slot 3 gives button 2 here, where the journal's own key map gives 0. A slot that opens no
    // screen gives -1.
    struct Slot {
        int slot;
        int button;
    };
    // Inventory, record, world (slots 2 and 4), journal (3), spell books, options, lobby.
    for (const Slot& c : {Slot{0, 3}, Slot{1, 4}, Slot{2, 0}, Slot{3, 2}, Slot{4, 0}, Slot{5, 5}, Slot{8, 8},
                          Slot{9, -1}, Slot{31, -1}}) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(CScreenMap::LeftPanelButtonOfKey(c.slot), c.button);
    }
    using M = CScreenMap;
    // Holds the scroll state before the key, after pressing it and after releasing it. The release
    // is applied to the result of the press, not to the starting state.
    struct Arrow {
        uint8_t from;
        int key;
        uint8_t down;
        uint8_t up;
    };
    // A press adds its direction and a release takes away only that one: north plus right is
    // north-east, and letting go of right leaves north. In the last case up is already part of
    // north-east, so the press changes nothing and the release leaves east.
    for (const Arrow& c : {Arrow{M::SCROLL_NONE, SDLK_RIGHT, M::SCROLL_EAST, M::SCROLL_NONE},
                           Arrow{M::SCROLL_NORTH, SDLK_RIGHT, M::SCROLL_NORTH_EAST, M::SCROLL_NORTH},
                           Arrow{M::SCROLL_SOUTH, SDLK_LEFT, M::SCROLL_SOUTH_WEST, M::SCROLL_SOUTH},
                           Arrow{M::SCROLL_WEST, SDLK_DOWN, M::SCROLL_SOUTH_WEST, M::SCROLL_WEST},
                           Arrow{M::SCROLL_EAST, SDLK_UP, M::SCROLL_NORTH_EAST, M::SCROLL_EAST},
                           Arrow{M::SCROLL_NORTH_EAST, SDLK_UP, M::SCROLL_NORTH_EAST, M::SCROLL_EAST}}) {
        SCOPED_TRACE(testing::Message() << int(c.from) << " " << c.key);
        const uint8_t down = M::ScrollOnKeyDown(c.from, c.key);
        EXPECT_EQ(down, c.down);
        EXPECT_EQ(M::ScrollOnKeyUp(down, c.key), c.up);
    }
    // Screen y grows downwards, so the northern part of the step is negative.
    EXPECT_EQ(M::ScrollStep(M::SCROLL_NORTH_EAST), CPoint(14, -14));
    EXPECT_EQ(M::ScrollStep(M::SCROLL_NONE), CPoint(0, 0));
}

TEST_F(AreaMap, AClairvoyancePointMustBeExploredUnlessTheRequestAllowsAny) {
    CGameSprite* caster = Make<CGameSprite>(CPoint(100, 100));
    struct Case {
        uint8_t anyPoint;
        CPoint point;
        bool placed;
    };
    // x = 500 is column 15, unexplored, and x = 200 is column 6, explored. The third case repeats
    // the refused point with anyPoint set, so the mode alone makes the difference.
    for (const Case& c :
         {Case{0, CPoint(500, 200), false}, Case{0, CPoint(200, 200), true}, Case{1, CPoint(500, 200), true}}) {
        SCOPED_TRACE(testing::Message() << int(c.anyPoint) << " " << c.point.x);
        // Without this the object placed in the second pass would still be there in the third, and
        // the count would be 2 instead of 1.
        m_area->KillMyClairvoyanceObjects(caster);
        // An accepted point makes another engine active, so the map is put back before each pass.
        m_app->m_pActiveEngine = m_map;
        m_map->m_clairvoyanceCreature = caster->m_id;
        m_map->m_clairvoyanceMode = c.anyPoint;
        m_map->m_clairvoyanceDuration = 30;
        m_map->OnLButtonUp(c.point);
        // An accepted point does three things together: it adds the object, resets the request to
        // -1 and leaves the map. A refused one does none of them, so the request stays open for
        // another click.
        EXPECT_EQ(m_area->m_lClairvoyance.GetCount() == 1, c.placed);
        EXPECT_EQ(m_map->m_clairvoyanceCreature == -1, c.placed);
        EXPECT_EQ(m_app->m_pActiveEngine == m_map, !c.placed);
    }
}
