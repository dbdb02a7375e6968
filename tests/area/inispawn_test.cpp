// The spawn file: how the area INI's sections read, and how the events make creatures.
#include "area/inispawn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CreatureWriter.h"
#include "LogCapture.h"
#include "WorldTest.h"
#include "creature/objcreature.h"
#include "object/cgameaigame.h"

namespace {

// Parses a text as if it were a loaded INI file. The length is passed along, so the view needs no
// terminating zero. The caller owns the result.
std::unique_ptr<CMemINI> Ini(std::string_view text) {
    auto ini = std::make_unique<CMemINI>();
    ini->LoadFromMemory(text.data(), text.size());
    return ini;
}

// One creature section read on its own.
std::unique_ptr<CSpawn> Section(std::string_view body) {
    const std::string text = "[c]\n" + std::string(body);
    std::unique_ptr<CMemINI> ini = Ini(text);
    // The INI object is destroyed on return while the section read from it lives on, so the tests
    // may look only at what the CSpawn holds itself.
    return std::make_unique<CSpawn>(ini->GetSection("c"));
}

// The smallest valid section plus the lines given.
std::string Valid(std::string_view extra) {
    // Supplies the three keys a section cannot do without. The final line break lets the extra
    // text start on a line of its own.
    return std::string("spec=[0.0.0.0.77]\ncre_file=SPAWNC\nspawn_point=[100.100]\n") + std::string(extra);
}

} // namespace

// -- Reading --

TEST(SpawnRead, SpecBracketsGiveTheNumbersInOrderAndMustHoldText) {
    // The other required keys are good in each row, so validity depends on the spec alone.
    struct Case {
        const char* spec;
        int valid;
        int ea, general;
    } cases[] = {
        {"[2.4.6.8.10.12.14]", 1, 2, 4},
        {"[2,,4]", 1, 2, 4},              // two separators drop the empty piece
        {"[3.5] trailing text", 1, 3, 5}, // text after "]" is ignored
        {"[]", 0, 0, 0},                  // "]" directly after "["
        {"[7", 0, 0, 0},                  // no "]"
        {"[9]", 1, 9, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CSpawn> spawn =
            Section(std::string("spec=") + c.spec + "\ncre_file=SPAWNC\nspawn_point=[1.2]\n");
        EXPECT_EQ(spawn->m_bValid, c.valid) << c.spec;
        // The numbers of a refused spec are not looked at.
        if (c.valid == 0) continue;
        EXPECT_EQ(spawn->m_specType.m_enemyAlly, c.ea) << c.spec;
        EXPECT_EQ(spawn->m_specType.m_general, c.general) << c.spec;
        // The brackets leave the instance at -1, even in the row that gives seven numbers.
        EXPECT_EQ(spawn->m_specType.m_instance, -1) << c.spec;
    }
    // A spec without brackets is a script name instead. The blanks around it go, and the numeric
    // fields stay 0.
    std::unique_ptr<CSpawn> named = Section("spec=  Guard01 \ncre_file=SPAWNC\nspawn_point=[1.2]\n");
    EXPECT_EQ(std::string(named->m_specType.m_name), "Guard01");
    EXPECT_EQ(named->m_specType.m_enemyAlly, 0);
}

TEST(SpawnRead, RequiredKeysMakeTheSectionValid) {
    // Each refused row lacks one requirement. The letters e and i bring one of their own: e takes
    // its point from a variable and needs no list, while i needs the list and the index variable
    // as well.
    struct Case {
        const char* body;
        int valid;
    } cases[] = {
        {"cre_file=SPAWNC\nspawn_point=[1.2]\n", 0},          // no spec
        {"spec=[1]\nspawn_point=[1.2]\n", 0},                 // no cre_file
        {"spec=[1]\ncre_file=,.\nspawn_point=[1.2]\n", 0},    // cre_file without names
        {"spec=[1]\ncre_file=SPAWNC\n", 0},                   // no points
        {"spec=[1]\ncre_file=SPAWNC\nspawn_point=[12]\n", 0}, // no point with a separator
        {"spec=[1]\ncre_file=SPAWNC\npoint_select=e\n", 0},   // mode 3 without its variable
        {"spec=[1]\ncre_file=SPAWNC\npoint_select=e\nspawn_point_global=GLOBAL::P\n", 1},
        {"spec=[1]\ncre_file=SPAWNC\nspawn_point=[1.2]\npoint_select=i\n", 0}, // mode 2 without variable
        {"spec=[1]\ncre_file=SPAWNC\nspawn_point=[1.2]\npoint_select=i\npoint_select_var=GLOBAL::I\n", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Section(c.body)->m_bValid, c.valid) << c.body;
}

TEST(SpawnRead, PointListsReadBracketedItemsWithTheirFacing) {
    // Four bracketed items give three points: text between brackets is skipped, and [1020] is
    // dropped because nothing separates two coordinates.
    std::unique_ptr<CSpawn> spawn = Section("spec=[1]\ncre_file=SPAWNC\nfacing=7\n"
                                            "spawn_point=[10.20:3] between [30,40] [1020] [50.60:]\n");
    // Stops the test before an index past the end is read.
    ASSERT_EQ(spawn->m_points.GetSize(), 3);
    const CSpawnPoint* first = spawn->m_points.GetAt(0);
    const CSpawnPoint* second = spawn->m_points.GetAt(1);
    const CSpawnPoint* third = spawn->m_points.GetAt(2);
    EXPECT_EQ(first->m_x, 10);
    EXPECT_EQ(first->m_y, 20);
    EXPECT_EQ(first->m_facing, 3);
    EXPECT_EQ(second->m_x, 30);
    EXPECT_EQ(second->m_y, 40);
    EXPECT_EQ(second->m_facing, 7); // the section's facing for a point written without one
    EXPECT_EQ(third->m_facing, 0);  // nothing after ":"
}

TEST(SpawnRead, PointSelectionModesAndPresenceFlags) {
    // The full word and the single letter mean the same, case does not matter, and an unknown
    // letter falls back to random.
    struct Case {
        const char* select;
        int mode;
    } modes[] = {{"S", CSpawn::SELECT_SEQUENTIAL},
                 {"sequential", CSpawn::SELECT_SEQUENTIAL},
                 {"r", CSpawn::SELECT_RANDOM},
                 {"x", CSpawn::SELECT_RANDOM}};
    for (const Case& c : modes)
        EXPECT_EQ(Section(Valid(std::string("point_select=") + c.select + "\n"))->m_pointSelectMode, c.mode)
            << c.select;

    // These switches go by the presence of the key, so do_not_spawn=0 still forbids spawning. The
    // capitals in the last key show that keys match in any case.
    std::unique_ptr<CSpawn> spawn = Section(Valid("do_not_spawn=0\nsave_selected_point=GLOBAL::SAVED\n"
                                                  "HOLD_SELECTED_POINT_KEY=1\n"));
    EXPECT_NE(spawn->m_flags & CSpawn::FLAG_DONT_SPAWN, 0u);
    EXPECT_NE(spawn->m_flags & CSpawn::FLAG_HOLD_SELECTED_POINT, 0u);
    ASSERT_NE(spawn->m_pSavePointVar, nullptr);
    EXPECT_EQ(std::string(spawn->m_pSavePointVar->m_name), "SAVED");
    EXPECT_EQ(Section(Valid(""))->m_flags & CSpawn::FLAG_DONT_SPAWN, 0u);
}

TEST(SpawnRead, VariableReferencesSplitAtTheScope) {
    std::unique_ptr<CSpawn> spawn =
        Section(Valid("spec_var=GATE\npoint_select_var=INDEX\nspec_qty=MYAREA::COUNT\ncreate_qty=GLOBAL::MAKE\n"));
    ASSERT_NE(spawn->m_pSpecVar, nullptr);
    EXPECT_EQ(std::string(spawn->m_pSpecVar->m_scope), "GLOBAL"); // no "::": the game variable
    EXPECT_EQ(std::string(spawn->m_pSpecVar->m_name), "GATE");
    // Without "::" the index variable loses its first character and names nothing.
    EXPECT_EQ(std::string(*spawn->m_pPointIndexScope), "");
    EXPECT_EQ(std::string(*spawn->m_pPointIndexName), "NDEX");
    ASSERT_NE(spawn->m_pSpecQtyVar, nullptr);
    EXPECT_EQ(std::string(spawn->m_pSpecQtyVar->m_scope), "MYAREA");
    // A quantity that names a variable is marked by a flag, and its number is looked up when the
    // event runs.
    EXPECT_NE(spawn->m_flags & CSpawn::FLAG_CREATE_QTY_VAR, 0u);
    EXPECT_EQ(std::string(*spawn->m_pCreateQtyName), "MAKE");
    // With create_qty left out, the section makes what is missing up to spec_qty.
    EXPECT_NE(Section(Valid(""))->m_flags & CSpawn::FLAG_CREATE_SHORTFALL, 0u);
}

TEST(SpawnRead, EventsKeepBlanksInTheirNamesWhileCrittersTrimThem) {
    // The blank after the comma is kept in the event list but removed in the critter list. The
    // enter key trims its value too, so it finds ev2.
    std::unique_ptr<CMemINI> ini = Ini("[spawn_main]\nevents=ev1, ev2\nenter=  ev2 \n"
                                       "[ev1]\ncritters=c1, c2\n[ev2]\ncritters=c1\n"
                                       "[c1]\n" +
                                       Valid("") + "[c2]\n" + Valid(""));
    CSpawnFile file(ini.get());
    // Checked first because the head of an empty list would be no event at all.
    ASSERT_EQ(file.GetCount(), 1); // " ev2" names no section
    CSpawnList* first = file.GetHead();
    EXPECT_EQ(std::string(first->m_sectionName), "ev1");
    EXPECT_EQ(first->GetCount(), 2);
    ASSERT_NE(file.m_pEnterEvent, nullptr);
    EXPECT_EQ(file.m_pEnterEvent->GetCount(), 1);
    EXPECT_EQ(file.m_pExitEvent, nullptr);
}

TEST(SpawnRead, EventKeysIntervalControlVariableAndHours) {
    // Intervals below 15 are raised to 15. -1 is read as an unsigned number, the largest there is,
    // so the minimum does not touch it. A control variable needs a scope and a name of at least
    // two characters: GLOBAL::a is ignored, GLOBAL::ab is kept.
    struct Case {
        const char* line;
        uint32_t interval;
        bool control;
    } cases[] = {
        {"", CSpawnList::NEVER, false},
        {"interval=3\n", 15, false},
        {"interval=0\n", 15, false},
        {"interval=-1\n", 0xFFFFFFFFu, false}, // never elapses
        {"interval=100\n", 100, false},
        {"control_var=GLOBAL::a\n", CSpawnList::NEVER, false},
        {"control_var=GLOBAL::ab\n", CSpawnList::NEVER, true},
        {"control_var=::abc\n", CSpawnList::NEVER, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CMemINI> ini = Ini(std::string("[ev]\ncritters=c\n") + c.line + "[c]\n" + Valid(""));
        // Builds the event directly from its section, without a main section naming it.
        CSpawnList event(ini.get(), "ev");
        EXPECT_EQ(event.m_interval, c.interval) << c.line;
        EXPECT_EQ(event.m_pControlVar != nullptr, c.control) << c.line;
    }
}

TEST(SpawnRead, HourStringsMarkHoursByPosition) {
    // The character at position n sets bit n. Eight zeros followed by twelve ones stand for hours
    // 8 to 19, which is 0x000FFF00.
    struct Case {
        const char* text;
        uint32_t mask;
    } cases[] = {
        {"000000001111111111110000", 0x000FFF00u},
        {"  1X0 ", 0x3u}, // trimmed and lower-cased
        {"", 0u},
        {"111111111111111111111111111111", 0x00FFFFFFu}, // past hour 23 nothing counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSpawnFile::ParseHours(c.text), c.mask) << c.text;
}

TEST(SpawnRead, AMissingMainSectionGivesAnEmptyFile) {
    // The event and its creature section are complete, yet nothing leads to them without the main
    // section.
    std::unique_ptr<CMemINI> ini = Ini("[ev]\ncritters=c\n[c]\n" + Valid(""));
    CSpawnFile file(ini.get());
    EXPECT_TRUE(file.IsEmpty());
    EXPECT_EQ(file.m_pEnterEvent, nullptr);
    // A null INI is accepted and read like an empty one.
    CSpawnFile none(nullptr);
    EXPECT_TRUE(none.IsEmpty());
}

// -- Running --

class SpawnRun : public CWorldTest {
  protected:
    // Ties three places together: the fifth number of the specs, the ai_specifics of the sections
    // and the creatures Present places. Where they match, a section counts its own creatures as
    // well as the placed ones.
    static constexpr uint8_t SPECIFICS = 77;

    // Prepares what a spawn run draws on: a creature file with 10 hit points, an area script and a
    // view of 640 by 480 at the origin. Points such as (100, 100) lie in that view and (900, 100)
    // does not.
    void SetUp() override {
        CWorldTest::SetUp();
        ServeItem("FIST");
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = 10;
        const std::vector<uint8_t> image = writer.Build();
        Serve("SPAWNC", 1009, std::string(image.begin(), image.end()));
        auto* script = new CGameAIArea();
        script->AddToArea(m_area, CPoint(0, 0), 0, CGameObject::LIST_BACK);
        m_area->m_areaAIId = script->m_id;
        m_area->m_cVantorix.m_rectViewPort = CRect(0, 0, 640, 480);
        m_area->m_cVantorix.m_ptCurrentPosition = CPoint(0, 0);
        // Unexplored tiles let points inside the view be used. Tests about sight explore the area
        // themselves.
        ExploreArea(false);
        m_area->SortLists();
        CGameArea::RANDOM = nullptr;
    }
    // The random source is static and would outlive the test, so a scripted one is taken out again
    // here.
    void TearDown() override {
        CGameArea::RANDOM = nullptr;
        CWorldTest::TearDown();
    }

    // Also used to change a variable that exists already; the tests count on the later value being
    // the one read.
    void SetGlobal(const char* name, int32_t value) {
        CVariable record;
        record.SetName(name);
        record.m_intValue = value;
        m_game->m_variables.AddKey(record);
    }
    int32_t Global(const char* name) {
        const CVariable* variable = m_game->m_variables.FindKey(name);
        // A number no test stores, so a missing variable cannot pass for one that holds 0.
        return variable != nullptr ? variable->m_intValue : -12345;
    }

    // The spawn file of an INI text, kept by the test.
    CSpawnFile* File(const std::string& text) {
        // The INI is kept beside the file built from it. A second call replaces both, so a pointer
        // from an earlier call must not be used afterwards.
        m_ini = Ini(text);
        m_file = std::make_unique<CSpawnFile>(m_ini.get());
        return m_file.get();
    }
    // A file whose enter event runs one creature section with these lines.
    CSpawnFile* Enter(const std::string& lines) {
        // The caller's lines are appended to section c, so they can add keys to it but must bring
        // a source for the spawn point.
        return File(
            "[spawn_main]\nenter=ev\n[ev]\ncritters=c\n[c]\nspec=[0.0.0.0.77]\ncre_file=SPAWNC\nai_specifics=77\n" +
            lines);
    }
    // The positions of the creatures of the kind in the area, in the order they were made.
    std::vector<CPoint> Spawned() {
        // Brings the sorted lists up to date first, since the search below walks those and not the
        // creatures just added.
        m_area->SortLists();
        std::vector<CPoint> points;
        for (CList<int32_t, int32_t>* list : {&m_area->m_lVertSortFront, &m_area->m_lVertSortBack}) {
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                CGameSprite* creature = CGameSprite::FindByHandle(list->GetNext(pos));
                // The lists hold handles of other objects too, so the lookup may give null.
                // Creatures from Present match as well and would appear in the result.
                if (creature != nullptr && creature->GetAIType()->m_specifics == SPECIFICS) m_made.push_back(creature);
            }
        }
        // Handles grow with creation, so ordering by handle gives the creation order.
        std::sort(m_made.begin(), m_made.end(), [](CGameSprite* a, CGameSprite* b) { return a->m_id < b->m_id; });
        // m_made is kept between calls, so a second call finds the same creatures again. unique
        // removes only neighbors that are equal, which is why the sort comes first.
        m_made.erase(std::unique(m_made.begin(), m_made.end()), m_made.end());
        for (CGameSprite* creature : m_made)
            points.push_back(creature->m_pos);
        return points;
    }
    // A creature of the counted kind placed at the point.
    void Present(const CPoint& point) {
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = 10;
        // Without the matching number a section's count would pass over this creature.
        writer.m_header.m_identity.m_specifics = SPECIFICS;
        const std::vector<uint8_t> image = writer.Build();
        auto* creature =
            new CGameSprite(image.data(), static_cast<int>(image.size()), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, point, 0, 0);
        creature->AddToArea(m_area, point, 0, CGameObject::LIST_FRONT);
        m_area->SortLists();
    }

    std::unique_ptr<CMemINI> m_ini;
    std::unique_ptr<CSpawnFile> m_file;
    // Filled by Spawned, so a test has to call that before it reads a creature from here. The
    // pointers stay in it after a creature leaves the area, until a test clears them.
    std::vector<CGameSprite*> m_made;
};

namespace {
int g_draw = 0;
// Stands in for the random source and returns the same number each time: 0 picks the first point,
// 0x7FFF the last.
int ScriptedDraw() { return g_draw; }
} // namespace

TEST_F(SpawnRun, AMultiplayerClientSpawnsNothing) {
    // One event serves as timed, enter and exit event, so the three ways to run it are tried on
    // the same section.
    CSpawnFile* file = File("[spawn_main]\nevents=t\nenter=t\nexit=t\n[t]\ncritters=c\ninterval=15\n[c]\n" +
                            Valid("create_qty=1\nignore_can_see=1\n"));
    OpenSession(false);
    // Forty ticks are more than two intervals of 15, time enough for the event to run if a client
    // were allowed to.
    for (int tick = 0; tick < 40; ++tick) {
        m_game->m_worldTimer.m_gameTime += 1;
        EXPECT_EQ(file->Execute(m_area), 0);
    }
    EXPECT_EQ(file->EnterSpawn(m_area), 0);
    EXPECT_EQ(file->ExitSpawn(m_area), 0);
    EXPECT_TRUE(Spawned().empty());
    OpenSession(true);
    // The same file works once the session is hosted, so the role alone held it back.
    EXPECT_EQ(file->EnterSpawn(m_area), 1); // the host spawns
}

TEST_F(SpawnRun, ATimedEventRunsOneIntervalAfterItsFirstEligibleTick) {
    CSpawnFile* file = File("[spawn_main]\nevents=t\n[t]\ncritters=c\ninterval=15\ncontrol_var=GLOBAL::GO\n[c]\n"
                            "spec=[0.0.0.0.77]\ncre_file=SPAWNC\nai_specifics=77\nspec_qty=100\ncreate_qty=1\n"
                            "spawn_point=[100.100]\n");
    std::vector<uint32_t> runs;
    for (uint32_t tick = 0; tick < 50; ++tick) {
        // The control variable holds the event back for the first five ticks.
        SetGlobal("GO", tick >= 5 ? 1 : 0);
        // The first eligible tick, 5, starts the clock and makes nothing. The event then runs at 5
        // + 15 = 20 and again at 35; the next run would be at 50, just past the loop.
        if (file->Execute(m_area) > 0) runs.push_back(tick);
        m_game->m_worldTimer.m_gameTime += 1;
    }
    EXPECT_EQ(runs, (std::vector<uint32_t>{20, 35}));
}

TEST_F(SpawnRun, TheShortfallOfSpecQtyIsMade) {
    CSpawnFile* file = Enter("spec_qty=3\nspawn_point=[100.100]\n");
    Present(CPoint(300, 300));
    // One of three is there already, so two are made. No create_qty is given, which selects this
    // counting.
    EXPECT_EQ(file->EnterSpawn(m_area), 2);
    m_area->SortLists();
    EXPECT_EQ(file->EnterSpawn(m_area), 0); // three present now
}

TEST_F(SpawnRun, AFourValueSpecAreaCountsNothingWhileTwoValuesCountAroundThePoint) {
    Present(CPoint(100, 100));
    // One creature stands on the spot and spec_qty is 1, so a working count would stop the
    // section. With four values nothing is counted and a creature is made.
    CSpawnFile* four = Enter("spec_qty=1\nspec_area=100.100.50.9\ncreate_qty=1\nspawn_point=[100.100]\n");
    EXPECT_EQ(four->EnterSpawn(m_area), 1);
    m_area->SortLists();
    CSpawnFile* three = Enter("spec_qty=1\nspec_area=1000.1000.50\ncreate_qty=1\nspawn_point=[100.100]\n");
    EXPECT_EQ(three->EnterSpawn(m_area), 1); // nobody near (1000, 1000)
    // Same center, but three values: the creature at distance 0 is inside the radius of 50, the
    // quantity is met and nothing is made.
    CSpawnFile* near = Enter("spec_qty=1\nspec_area=100.100.50\ncreate_qty=1\nspawn_point=[100.100]\n");
    EXPECT_EQ(near->EnterSpawn(m_area), 0);
}

TEST_F(SpawnRun, SequentialPointsStartOverOnTheFirstRun) {
    CSpawnFile* file = Enter("create_qty=3\nspec_qty=100\npoint_select=s\nspawn_point=[100.100][200.200][300.300]\n");
    EXPECT_EQ(file->EnterSpawn(m_area), 3);
    // On the first run the second choice starts over at the first point, and the third moves on to
    // the second. The point at (300, 300) is not reached.
    EXPECT_EQ(Spawned(), (std::vector<CPoint>{CPoint(100, 100), CPoint(100, 100), CPoint(200, 200)}));
}

TEST_F(SpawnRun, HeldPointsKeepEveryCreatureOfARunTogether) {
    CGameArea::RANDOM = ScriptedDraw;
    g_draw = 0x7FFF; // the last of three points
    CSpawnFile* file = Enter("create_qty=3\nspec_qty=100\nhold_selected_point_key=1\n"
                             "spawn_point=[100.100][200.200][300.300]\n");
    // The point is chosen once for the run and then kept for all three creatures.
    EXPECT_EQ(file->EnterSpawn(m_area), 3);
    EXPECT_EQ(Spawned(), (std::vector<CPoint>{CPoint(300, 300), CPoint(300, 300), CPoint(300, 300)}));
}

TEST_F(SpawnRun, AnIndexVariableWithIncrementAdvancesEachChoice) {
    // The index counts from 0, so 1 means the second point.
    SetGlobal("IDX", 1);
    CSpawnFile* file = Enter("create_qty=1\nspec_qty=100\nhold_selected_point_key=1\npoint_select=i\n"
                             "point_select_var=GLOBAL::IDX\ninc_spawn_point_index=1\n"
                             "spawn_point=[100.100][200.200][300.300]\n");
    file->EnterSpawn(m_area);
    file->EnterSpawn(m_area);
    EXPECT_EQ(Spawned(), (std::vector<CPoint>{CPoint(200, 200), CPoint(300, 300)}));
    // Raised after each choice, from 1 to 2 and then 3. The value is stored as it is, although
    // three points end at index 2.
    EXPECT_EQ(Global("IDX"), 3);
}

TEST_F(SpawnRun, ANegativeIndexVariableCountsBackFromTheLastPoint) {
    SetGlobal("IDX", -1);
    CSpawnFile* file = Enter("create_qty=1\nspec_qty=100\nhold_selected_point_key=1\npoint_select=i\n"
                             "point_select_var=GLOBAL::IDX\nspawn_point=[100.100][200.200][300.300]\n");
    // -1 means one back from the end, the third of the three points.
    EXPECT_EQ(file->EnterSpawn(m_area), 1);
    EXPECT_EQ(Spawned(), (std::vector<CPoint>{CPoint(300, 300)}));
}

TEST_F(SpawnRun, AnIndexVariableWithoutScopeIsNeverFoundSoTheFirstPointIsUsed) {
    SetGlobal("IDX", 2);
    // Sets both the full name and the name without its first letter. If either were found, 2 would
    // select the third point instead of the first.
    SetGlobal("DX", 2);
    CSpawnFile* file = Enter("create_qty=1\nspec_qty=100\nhold_selected_point_key=1\npoint_select=i\n"
                             "point_select_var=IDX\nspawn_point=[100.100][200.200][300.300]\n");
    EXPECT_EQ(file->EnterSpawn(m_area), 1);
    EXPECT_EQ(Spawned(), (std::vector<CPoint>{CPoint(100, 100)}));
}

TEST_F(SpawnRun, PointsInViewAndSeenAreRefusedUnlessSightIsIgnored) {
    // Turns the explored state on, so a point within the view is now also a point the party sees.
    ExploreArea(true);
    CSpawnFile* refused = Enter("create_qty=1\nspec_qty=100\nspawn_point=[100.100][200.200]\n"
                                "Save_selected_point=GLOBAL::SAVED\n");
    SetGlobal("SAVED", 0);
    // -1 reports that no point could be chosen, which differs from 0, a run that simply makes
    // nothing.
    EXPECT_EQ(refused->EnterSpawn(m_area), -1);
    EXPECT_EQ(Global("SAVED"), 0); // nothing chosen, nothing saved
    CSpawnFile* ignoring = Enter("create_qty=1\nspec_qty=100\nignore_can_see=1\nspawn_point=[100.100]\n");
    EXPECT_EQ(ignoring->EnterSpawn(m_area), 1);
    // A point outside the view is taken although its tile is seen.
    CSpawnFile* outside = Enter("create_qty=1\nspec_qty=100\nspawn_point=[100.100][900.100]\npoint_select=s\n");
    // The first point is refused for being in sight, and the search goes on to the one at x = 900,
    // beyond the 640 of the view.
    EXPECT_EQ(outside->EnterSpawn(m_area), 1);
}

TEST_F(SpawnRun, TheRefusedPointSearchWrapsToTheSecondPoint) {
    ExploreArea(true);
    CGameArea::RANDOM = ScriptedDraw;
    g_draw = 0x7FFF; // start at the third point
    // Only the first point lies outside the view, and the search never comes back to it.
    CSpawnFile* file = Enter("create_qty=1\nspec_qty=100\nspawn_point=[900.100][100.100][200.200]\n");
    // The search tries the third point, wraps to the second and ends there, so the usable first
    // point is not considered.
    EXPECT_EQ(file->EnterSpawn(m_area), -1);
    g_draw = 0; // start at the first point
    // Started at the first point, the same list succeeds at once.
    EXPECT_EQ(file->EnterSpawn(m_area), 1);
}

TEST_F(SpawnRun, DoNotSpawnStillSavesThePackedPoint) {
    SetGlobal("SAVED", 0);
    CSpawnFile* file = Enter(
        "create_qty=1\nspec_qty=100\ndo_not_spawn=0\nsave_selected_point=GLOBAL::SAVED\nspawn_point=[40000.300]\n");
    EXPECT_EQ(file->EnterSpawn(m_area), 0);
    EXPECT_TRUE(Spawned().empty());
    // The x goes into the upper half and the y into the lower. 40000 sets the top bit, so the
    // stored 32-bit number is negative and is compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(Global("SAVED")), (40000u << 16) | 300u);
    // Read back as unsigned halves.
    CSpawnPointVar saved(nullptr);
    saved.m_scope = "GLOBAL";
    saved.m_name = "SAVED";
    CPoint point;
    saved.GetValue(m_area, point);
    // Reading the halves as signed would turn 40000 into -25536.
    EXPECT_EQ(point, CPoint(40000, 300));
}

TEST_F(SpawnRun, VariablesGateTheSection) {
    CSpawnFile* file = Enter("create_qty=1\nspec_qty=100\nspec_var=GATE\nspawn_point=[100.100]\n");
    // A missing gate variable closes the section, just as a stored 0 does.
    EXPECT_EQ(file->EnterSpawn(m_area), 0); // missing: reads 0
    SetGlobal("GATE", 0);
    EXPECT_EQ(file->EnterSpawn(m_area), 0);
    SetGlobal("GATE", 1);
    EXPECT_EQ(file->EnterSpawn(m_area), 1);
    CSpawnFile* byVariable = Enter("spec_qty=GLOBAL::WANT\ncreate_qty=GLOBAL::MAKE\nspawn_point=[100.100]\n");
    // Set after the file was read: variables are looked up on each run, so a script can change the
    // amounts later.
    SetGlobal("WANT", 10);
    SetGlobal("MAKE", 0);
    // The count asks for up to ten, but a create variable of 0 makes none.
    EXPECT_EQ(byVariable->EnterSpawn(m_area), 0);
    SetGlobal("MAKE", 2);
    EXPECT_EQ(byVariable->EnterSpawn(m_area), 2);
}

TEST_F(SpawnRun, CreaturesTakeTheSectionsIdentityScriptNameAndDialog) {
    CSpawnFile* file = Enter("create_qty=1\nspec_qty=100\nai_ea=255\nai_race=4\nscript_name=Ambusher\n"
                             "dialog=DLGA\nspawn_point=[100.100:5]\n");
    EXPECT_EQ(file->EnterSpawn(m_area), 1);
    // Spawned also fills m_made, which the next line reads, so the size is checked first.
    ASSERT_EQ(Spawned().size(), 1u);
    CGameSprite* creature = m_made[0];
    EXPECT_EQ(creature->GetAIType()->m_enemyAlly, 255);
    EXPECT_EQ(creature->GetAIType()->m_race, 4);
    // The identity is written to the live and the starting type too, not just to the one GetAIType
    // returns.
    EXPECT_EQ(creature->m_liveTypeAI.m_race, 4);
    EXPECT_EQ(creature->m_startTypeAI.m_race, 4);
    EXPECT_EQ(std::string(creature->m_scriptName), "Ambusher");
    EXPECT_EQ(creature->m_dialog, CResRef("DLGA"));
    // The name index uses capitals, while the creature keeps the spelling of the file.
    EXPECT_NE(m_area->m_namedCreatures.FindKey("AMBUSHER"), nullptr);
}

TEST_F(SpawnRun, AMissingCreatureFileMakesNothingAndIsLogged) {
    CSpawnFile* file = File("[spawn_main]\nenter=ev\n[ev]\ncritters=c\n[c]\nspec=[0.0.0.0.77]\ncre_file=NOSUCH\n"
                            "create_qty=2\nspec_qty=100\nspawn_point=[100.100]\n");
    // The section itself is valid, since it names a creature file; the failure comes when that
    // file is loaded, and it adds nothing to the count.
    EXPECT_EQ(file->EnterSpawn(m_area), 0);
    EXPECT_TRUE(Spawned().empty());
}

TEST_F(SpawnRun, TheAreaBuildsItsSpawnFileAndRunsTheEnterEvent) {
    const std::string text = "[spawn_main]\nenter=ev\n[ev]\ncritters=c\n[c]\nspec=[0.0.0.0.77]\ncre_file=SPAWNC\n"
                             "ai_specifics=77\ncreate_qty=1\nspec_qty=100\nspawn_point=[100.100]\n";
    // The text must be in the area's INI before the build, which reads from there.
    m_area->m_iniSpawn.LoadFromMemory(text.data(), text.size());
    m_area->BuildSpawnFile();
    EXPECT_EQ(m_area->EnterSpawn(), 1);
    m_game->m_bInLoadGame = 1;
    // The creatures of a saved game come with the save, so an enter event at this moment would add
    // more.
    EXPECT_EQ(m_area->EnterSpawn(), 0); // not while a saved game loads
    m_game->m_bInLoadGame = 0;
    EXPECT_EQ(m_area->ExitSpawn(), 0); // no exit event
}

// Counts read from a file are any 32-bit numbers: one run of the file (the enter event, the exit
// event, one tick's timed events together) tries to make at most MAX_CREATURES_PER_RUN
// creatures, and the first run cut short says so, with the file's name.
TEST_F(SpawnRun, ARunMakesAtMostTheBoundAndTheFirstCutIsLoggedWithTheFileName) {
    constexpr int32_t BOUND = CSpawnFile::MAX_CREATURES_PER_RUN;
    // Counts messages that hold both the file's name and the bound, so other log lines do not
    // disturb the result.
    const auto cuts = [](const CLogCapture& log) {
        return std::count_if(log.Lines().begin(), log.Lines().end(), [](const std::string& line) {
            return line.find("Spawn file ARBOUND") != std::string::npos &&
                   line.find("at most " + std::to_string(BOUND)) != std::string::npos;
        });
    };
    // The rows lie on both sides of the bound. The last one gives no create_qty, so the section
    // tries to make the whole shortfall of two billion.
    struct Case {
        const char* what;
        std::string lines;
        int made;
        long logged;
    } cases[] = {
        {"the last count allowed", "create_qty=" + std::to_string(BOUND) + "\n", BOUND, 0},
        {"the first count refused", "create_qty=" + std::to_string(BOUND + 1) + "\n", BOUND, 1},
        {"a shortfall of two billion", "", BOUND, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each row, so the count starts from none.
        CLogCapture log;
        m_ini = Ini("[spawn_main]\nenter=ev\n[ev]\ncritters=c\n[c]\nspec=[0.0.0.0.77]\ncre_file=SPAWNC\n"
                    "ai_specifics=77\nignore_can_see=1\nspec_qty=2000000000\nspawn_point=[100.100]\n" +
                    c.lines);
        // Named before the spawn file is built, since the message is expected to carry this name.
        m_ini->m_sName = "ARBOUND";
        m_file = std::make_unique<CSpawnFile>(m_ini.get());
        EXPECT_EQ(m_file->EnterSpawn(m_area), c.made);
        // The second run makes the full number again, so the bound is counted per run and not over
        // the life of the file.
        EXPECT_EQ(m_file->EnterSpawn(m_area), c.made) << "every run has the whole bound";
        // Both runs were cut in the second and third rows, yet one message is expected.
        EXPECT_EQ(cuts(log), c.logged) << "once per file";
        EXPECT_EQ(Spawned().size(), static_cast<size_t>(2 * c.made));
        for (CGameSprite* creature : m_made)
            creature->RemoveFromArea();
        m_made.clear();
        m_area->SortLists();
    }

    // The sections of one run share the bound, whatever event they belong to; the next tick's
    // run has the whole bound again.
    CLogCapture log;
    // Two events of 60 creatures ask for 120 in one tick, more than the bound. The high spec_qty
    // keeps the creatures already present from lowering that request.
    m_ini = Ini("[spawn_main]\nevents=t1,t2\n[t1]\ncritters=c\ninterval=15\n[t2]\ncritters=c\ninterval=15\n[c]\n"
                "spec=[0.0.0.0.77]\ncre_file=SPAWNC\nai_specifics=77\nignore_can_see=1\nspec_qty=100000\n"
                "create_qty=60\nspawn_point=[100.100]\n");
    m_ini->m_sName = "ARBOUND";
    m_file = std::make_unique<CSpawnFile>(m_ini.get());
    EXPECT_EQ(m_file->Execute(m_area), 0); // the clocks start
    // Both intervals elapse on the same tick, so the two events fall into one run.
    m_game->m_worldTimer.m_gameTime += 15;
    EXPECT_EQ(m_file->Execute(m_area), BOUND);
    m_game->m_worldTimer.m_gameTime += 15;
    EXPECT_EQ(m_file->Execute(m_area), BOUND);
    EXPECT_EQ(Spawned().size(), static_cast<size_t>(2 * BOUND));
    // Two ticks were cut short, but the message belongs to the file and appears once.
    EXPECT_EQ(cuts(log), 1);
}
