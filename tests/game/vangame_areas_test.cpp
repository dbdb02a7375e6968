// The session's loaded areas: loading one from its resource into a free slot, making one the
// visible area, and refusing to restore from a file that is no area archive.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AreaWriter.h"
#include "CreatureWriter.h"
#include "GameDataWriters.h"
#include "ImageWriters.h"
#include "RuleTextWriters.h"
#include "WorldTest.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/inispawn.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "rules/cruletables.h"

namespace {

class SessionAreas : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        ServeAreaLayout("SESSWD");
        ServeImage("ARSESS", CGameArea::RESOURCE_TYPE_AREA, Image("SESSWD"));
        ServeImage("ARNOWED", CGameArea::RESOURCE_TYPE_AREA, Image("NOWED"));
    }
    // An area over the layout named, holding the variable KEPT = 5.
    static std::vector<unsigned char> Image(const char* layout) {
        CAreaWriter writer;
        std::memcpy(writer.Header().m_areaWED, layout, std::strlen(layout));
        CAreaVariable kept;
        std::memcpy(kept.m_name, "KEPT", 4);
        kept.m_intValue = 5;
        writer.Variable(kept);
        const std::vector<uint8_t> image = writer.Build();
        return std::vector<unsigned char>(image.begin(), image.end());
    }
    // The creatures of the specifics the spawn tests give, in the area's sorted lists.
    static std::vector<CPoint> Spawned(CGameArea* area) {
        area->SortLists();
        std::vector<CPoint> points;
        for (CList<int32_t, int32_t>* list : {&area->m_lVertSortFront, &area->m_lVertSortBack}) {
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                CGameSprite* creature = CGameSprite::FindByHandle(list->GetNext(pos));
                if (creature != nullptr && creature->GetAIType()->m_specifics == SPAWN_SPECIFICS)
                    points.push_back(creature->m_pos);
            }
        }
        return points;
    }
    // The layout's spawn file: on entering, one creature SESSC at (40, 30) unless one of its
    // kind is there already.
    static void ServeSpawnFile() {
        ServeItem("FIST");
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = 10;
        writer.m_header.m_identity.m_specifics = SPAWN_SPECIFICS;
        ServeImage("SESSC", CREATURE_TYPE, writer.Build());
        const std::string ini = "[spawn_main]\nenter=arrive\n[arrive]\ncritters=guard\n[guard]\n"
                                "spec=[0.0.0.0.77]\ncre_file=SESSC\ncreate_qty=1\nspawn_point=[40.30:4]\n"
                                "ignore_can_see=1\n";
        Serve("SESSWD", INI_TYPE, ini);
    }
    static constexpr uint8_t SPAWN_SPECIFICS = 77;
    static constexpr int CREATURE_TYPE = 1009;
    static constexpr int INI_TYPE = 2050;

    // The slot LoadArea put the area into, -1 when it answered null.
    int LoadSlot(const char* name) {
        CGameArea* area = m_game->LoadArea(name, CVanGame::RANDOM_LOADING_SCREEN, 0, 0);
        return area != nullptr ? area->m_areaSlot : -1;
    }
    int Loaded() const {
        int count = 0;
        for (CGameArea* area : m_game->m_gameAreas)
            count += area != nullptr ? 1 : 0;
        return count;
    }
};

} // namespace

// The first free slot takes the area, loaded from its resource; the name again (in any case)
// answers the same slot without loading it twice.
TEST_F(SessionAreas, AnAreaLoadsIntoTheFirstFreeSlotOnce) {
    const int slot = LoadSlot("ARSESS");
    ASSERT_EQ(slot, 1);
    CGameArea* area = m_game->m_gameAreas[1];
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->m_bAreaLoaded, 1);
    ASSERT_NE(area->m_variables.FindKey("KEPT"), nullptr);
    EXPECT_EQ(area->m_variables.FindKey("KEPT")->m_intValue, 5);
    EXPECT_EQ(LoadSlot("arsess"), 1);
    EXPECT_EQ(m_game->m_gameAreas[1], area);
    EXPECT_EQ(Loaded(), 2);
}

// An area without a file, one whose layout is missing, and any area once every slot is taken
// are refused with -1 and leave no slot filled.
TEST_F(SessionAreas, AnAreaThatCannotLoadTakesNoSlot) {
    EXPECT_EQ(LoadSlot("NOAREA"), -1);
    EXPECT_EQ(LoadSlot("ARNOWED"), -1);
    EXPECT_EQ(Loaded(), 1);
    for (int slot = 1; slot < CVanGame::MAX_AREAS; ++slot)
        m_game->m_gameAreas[slot] = new CGameArea(static_cast<uint8_t>(slot));
    EXPECT_EQ(LoadSlot("ARSESS"), -1);
    EXPECT_EQ(Loaded(), CVanGame::MAX_AREAS);
}

// Loading an area runs its spawn file's enter event: the creature stands at the spawn point.
// The area named again is the one loaded, and spawns nothing more; nor does an area loaded
// while the session loads a saved game, whose creatures come from the save.
TEST_F(SessionAreas, ANewlyLoadedAreaRunsItsEnterSpawn) {
    ServeSpawnFile();
    const int slot = LoadSlot("ARSESS");
    ASSERT_EQ(slot, 1);
    CGameArea* area = m_game->m_gameAreas[1];
    EXPECT_EQ(Spawned(area), std::vector<CPoint>{CPoint(40, 30)});
    ASSERT_NE(area->m_pSpawnFile, nullptr);
    EXPECT_STREQ(area->m_pSpawnFile->m_name, "SESSWD"); // the name its log lines give
    EXPECT_EQ(LoadSlot("ARSESS"), 1);
    EXPECT_EQ(Spawned(area).size(), 1u);

    ServeImage("ARLOADG", CGameArea::RESOURCE_TYPE_AREA, Image("SESSWD"));
    m_game->m_bInLoadGame = 1;
    const int during = LoadSlot("ARLOADG");
    m_game->m_bInLoadGame = 0;
    ASSERT_EQ(during, 2);
    EXPECT_TRUE(Spawned(m_game->m_gameAreas[2]).empty());
}

// An area image that already holds a creature of the spawn's kind (as an area saved in a
// game's archive holds the ones its spawn made) gets no second one on loading.
TEST_F(SessionAreas, TheSpawnCountsTheCreaturesTheAreaBrought) {
    ServeSpawnFile();
    CAreaWriter writer;
    std::memcpy(writer.Header().m_areaWED, "SESSWD", 6);
    CAreaFileCreature actor{};
    actor.m_posX = actor.m_destX = 100;
    actor.m_posY = actor.m_destY = 60;
    actor.m_removalTime = CAreaFileCreature::REMOVAL_NEVER;
    actor.m_schedule = 0x00FFFFFF;
    std::memcpy(actor.m_creatureResRef, "SESSC", 5);
    writer.Actor(actor);
    const std::vector<uint8_t> image = writer.Build();
    ServeImage("ARSAVED", CGameArea::RESOURCE_TYPE_AREA, std::vector<unsigned char>(image.begin(), image.end()));
    const int slot = LoadSlot("ARSAVED");
    ASSERT_GE(slot, 0);
    EXPECT_EQ(Spawned(m_game->m_gameAreas[slot]), std::vector<CPoint>{CPoint(100, 60)});
}

// The loading flags (under which announcements of creatures entering an area are held) are
// down again once a load ends, whether it loaded the area or failed.
TEST_F(SessionAreas, TheLoadingFlagsAreDownAfterEveryLoad) {
    ServeSpawnFile();
    for (const char* name : {"ARSESS", "NOAREA", "ARNOWED"}) {
        LoadSlot(name);
        EXPECT_EQ(m_game->m_bInLoadArea, 0) << name;
        EXPECT_EQ(m_game->m_bInAreaSpawn, 0) << name;
    }
}

// Items carried to an area before it was loaded lie there once it loads, each pile where it lay
// in the area it came from (the point (0, 0) keeps the piles' own places); the session holds
// nothing afterwards.
TEST_F(SessionAreas, GroundPilesHeldForAnAreaLieThereOnceItLoads) {
    ServeItem("GEM");
    CGameObject* object = nullptr;
    ASSERT_EQ(CGameObjectArray::GetShare(m_area->GetGroundPile(CPoint(40, 30)), &object), CGameObjectArray::SUCCESS);
    auto* pile = static_cast<CGameContainer*>(object);
    pile->PlaceItemInBlankSlot(new CItem(CResRef("GEM"), 1, 0, 0, 0, 0));
    m_area->SortLists();
    ASSERT_FALSE(m_area->CopyGroundPilesTo("arsess", CPoint(0, 0)));
    ASSERT_EQ(m_game->m_transitionPiles.size(), 1u);

    const int slot = LoadSlot("ARSESS");
    ASSERT_EQ(slot, 1);
    CGameArea* area = m_game->m_gameAreas[1];
    area->SortLists();
    std::vector<CGameContainer*> piles;
    for (POSITION pos = area->m_lVertSortBack.GetHeadPosition(); pos != nullptr;) {
        if (CGameObjectArray::GetShare(area->m_lVertSortBack.GetNext(pos), &object) == CGameObjectArray::SUCCESS &&
            object->GetObjectType() == CGameObject::TYPE_CONTAINER)
            piles.push_back(static_cast<CGameContainer*>(object));
    }
    ASSERT_EQ(piles.size(), 1u);
    EXPECT_EQ(piles[0]->m_rBounding, pile->m_rBounding);
    EXPECT_EQ(piles[0]->GetNumTrueItems(), 1);
    EXPECT_TRUE(m_game->m_transitionPiles.empty());
    EXPECT_TRUE(m_game->m_transitionPilesArea.IsEmpty());
}

// Showing another area deactivates the one shown and activates the new one; an empty slot
// changes nothing.
TEST_F(SessionAreas, AnotherAreaBecomesTheVisibleOne) {
    const int slot = LoadSlot("ARSESS");
    ASSERT_EQ(slot, 1);
    m_area->m_activationCountdown = 3;
    m_game->m_gameAreas[1]->m_activationCountdown = 0;
    m_game->SetVisibleArea(1);
    EXPECT_EQ(m_game->m_visibleArea, 1);
    EXPECT_EQ(m_game->GetVisibleArea(), m_game->m_gameAreas[1]);
    EXPECT_EQ(m_area->m_activationCountdown, 0);
    EXPECT_EQ(m_game->m_gameAreas[1]->m_activationCountdown, CGameArea::ACTIVATION_COUNTDOWN);
    m_game->SetVisibleArea(5);
    EXPECT_EQ(m_game->m_visibleArea, 1);
}

// A missing file or one that is no area archive restores nothing and leaves the loaded areas as
// they were.
TEST_F(SessionAreas, RestoringFromAFileThatIsNoArchiveChangesNothing) {
    const std::string path = testing::TempDir() + "vangame_areas_not_an_archive";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("AREAV1.0 is an area, not an archive", file);
    std::fclose(file);
    ASSERT_EQ(LoadSlot("ARSESS"), 1);
    CGameArea* area = m_game->m_gameAreas[1];
    for (const std::string& bad : {path, testing::TempDir() + "vangame_areas_missing"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(m_game->RestoreAreas(CString(bad.c_str())));
        EXPECT_EQ(m_game->m_gameAreas[0], m_area);
        EXPECT_EQ(m_game->m_gameAreas[1], area);
        EXPECT_EQ(area->m_bAreaLoaded, 1);
    }
    std::remove(path.c_str());
}

namespace {

// Areas loading with a party: the companions the game keeps, the party's average level, and the
// stored party places.
class SessionAreasWithParty : public SessionAreas {
  protected:
    void ServeRuleTables() override {
        SessionAreas::ServeRuleTables();
        Serve2DA(
            static_cast<const char*>(CRuleTables::NPC_LEVEL),
            C2DAWriter("*", {"1", "5", "9"}).Row("ROSA", {"*", "ROSA5", "ROSA9"}).Row("ODO", {"*", "*", ""}).Text());
        Serve2DA(static_cast<const char*>(CRuleTables::POST_DIALOG),
                 C2DAWriter("NONE", {"POST_DIALOG_FILE", "JOIN_DIALOG_FILE"})
                     .Row("ROSA", {"ROSAP", "ROSAJ"})
                     .Row("ODO", {"ODOP", "ODOJ"})
                     .Text());
        Serve2DA(static_cast<const char*>(CRuleTables::PORTRAIT_REPLACEMENT),
                 C2DAWriter("*", {"REPLACEMENT"}).Row("HEROS", {"HEROX"}).Text());
    }
    // A fighter of that level.
    CGameSprite* Fighter(int level) {
        CGameSprite* creature = Make<CGameSprite>();
        creature->GetAIType()->m_class = 2;
        creature->m_derivedStats.SetLevel(2, 2, static_cast<unsigned char>(level));
        creature->m_tempStats.SetLevel(2, 2, static_cast<unsigned char>(level));
        return creature;
    }
    void Party(int members, int level) {
        for (int k = 0; k < members; ++k) {
            CGameSprite* member = Fighter(level);
            member->m_bGlobal = 1;
            member->AddToArea(m_area, CPoint(40, 40), 0, CGameObject::LIST_FRONT);
            ASSERT_TRUE(m_game->AddCharacterToParty(member->m_id, -1));
        }
    }
    // A companion kept outside the party, waiting for the area ARSESS.
    CGameSprite* Companion(const char* scriptName, int level, const char* dialog = "") {
        CGameSprite* creature = Fighter(level);
        std::memcpy(creature->m_scriptName, scriptName, std::strlen(scriptName));
        creature->m_dialog = CResRef(dialog);
        creature->m_currentArea = CResRef("ARSESS");
        creature->m_pos = CPoint(60, 50);
        m_game->m_lstGlobalCreatures.AddTail(creature->m_id);
        return creature;
    }
    static void ServeCompanionFile(const char* name, int level) {
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = 20;
        writer.m_header.m_identity.m_class = 2;
        writer.m_header.m_stats.m_level[0] = static_cast<uint8_t>(level);
        ServeImage(name, CREATURE_TYPE, writer.Build());
    }
    CGameSprite* Kept(size_t index) {
        POSITION pos = m_game->m_lstGlobalCreatures.FindIndex(static_cast<int>(index));
        return pos != nullptr ? CGameSprite::FindByHandle(m_game->m_lstGlobalCreatures.GetAt(pos)) : nullptr;
    }
};

} // namespace

// A loaded area answers at once: its saved zoom is applied again and, with progressOnly, the bar
// gains the caching share; nothing else loads.
TEST_F(SessionAreas, ALoadedAreaAnswersAtOnceWithTheSavedZoom) {
    CGameArea* area = m_game->LoadArea("ARSESS", 2, 0, 0);
    ASSERT_NE(area, nullptr);
    m_game->m_nZoomLevel = 150;
    m_game->m_bZoomEnabled = 1;
    CProgressBar& bar = m_app->m_cProgressBar;
    bar.m_nActionProgress = 7;
    EXPECT_EQ(m_game->LoadArea("arsess", 2, 0, 1), area);
    EXPECT_EQ(bar.m_nActionProgress, 7 + 3000000);
    EXPECT_FLOAT_EQ(area->m_cVantorix.m_fZoom, 1.5f);
    EXPECT_EQ(Loaded(), 2);
}

// The value of the load suggestion is flag * 256 + the screen index as passed (before the
// random pick); the picture taken is the index asked for.
TEST_F(SessionAreas, TheLoadSuggestionIsTakenBeforeTheRandomPick) {
    struct Case {
        const char* area;
        uint8_t screen, loadingScreen, progressOnly;
        uint32_t expected;
    };
    ServeImage("ARSESS2", CGameArea::RESOURCE_TYPE_AREA, Image("SESSWD"));
    ServeImage("ARSESS3", CGameArea::RESOURCE_TYPE_AREA, Image("SESSWD"));
    for (const Case& c :
         {Case{"ARSESS", 3, 0, 0, 3}, Case{"ARSESS2", 255, 0, 1, 256 + 255}, Case{"ARSESS3", 4, 1, 0, 256 + 4}}) {
        SCOPED_TRACE(c.area);
        ASSERT_NE(m_game->LoadArea(c.area, c.screen, c.loadingScreen, c.progressOnly), nullptr);
        EXPECT_EQ(m_game->m_nLastLoadSuggestion, c.expected);
    }
}

// Names that are no resource names are refused before anything is looked up.
TEST_F(SessionAreas, NamesThatAreNoResourceNamesAreRefused) {
    for (const char* name : {"", "../ARSESS", "AR/SESS", "ARSESS.ARE", "ARSESSLONG", "AR SESS", "\x01\x02"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m_game->LoadArea(name, 0, 0, 0), nullptr);
    }
    EXPECT_EQ(Loaded(), 1);
    EXPECT_EQ(m_game->m_bInLoadArea, 0);
}

// Every slot taken: a thirteenth area gives null and loads nothing.
TEST_F(SessionAreas, AThirteenthAreaGivesNull) {
    for (int slot = 1; slot < CVanGame::MAX_AREAS; ++slot)
        m_game->m_gameAreas[slot] = new CGameArea(static_cast<uint8_t>(slot));
    EXPECT_EQ(m_game->LoadArea("ARSESS", 0, 0, 0), nullptr);
    EXPECT_EQ(m_game->GetArea("ARSESS"), nullptr);
}

// In a session each area loaded gets the first negative id no loaded area has.
TEST_F(SessionAreas, InASessionAreasTakeNegativeIds) {
    OpenSession(true);
    ServeImage("ARSESS2", CGameArea::RESOURCE_TYPE_AREA, Image("SESSWD"));
    m_area->m_areaId = -1;
    CGameArea* first = m_game->LoadArea("ARSESS", 0, 0, 0);
    CGameArea* second = m_game->LoadArea("ARSESS2", 0, 0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_areaId, -2);
    EXPECT_EQ(second->m_areaId, -3);
    EXPECT_EQ(m_game->FindAreaID(static_cast<uint32_t>(-3)), 1);
    EXPECT_EQ(m_game->FindAreaID(static_cast<uint32_t>(-4)), 0);
}

// Six members at level 50 average 50; an empty party averages 1 with no column text.
TEST_F(SessionAreasWithParty, ThePartysAverageLevel) {
    CString column;
    EXPECT_EQ(m_game->GetPartyAverageLevel(column), 1);
    EXPECT_TRUE(column.IsEmpty());
    Party(6, 50);
    EXPECT_EQ(m_game->GetPartyAverageLevel(column), 50);
    EXPECT_STREQ(static_cast<const char*>(column), "50");
}

// A companion below the party's level is replaced by its chart's version, which keeps its
// place in the kept list and its script name; a cell of "*" or empty, or a companion who left
// the party once (its dialogue is its post-join one), stays as it is.
TEST_F(SessionAreasWithParty, KeptCompanionsRiseToTheirChartsVersion) {
    ServeCompanionFile("ROSA5", 5);
    Party(2, 5);
    CGameSprite* rosa = Companion("ROSA", 1);
    CGameSprite* odo = Companion("ODO", 1);
    CGameSprite* left = Companion("ROSA", 1, "ROSAP");
    const int32_t rosaId = rosa->m_id;
    CGameArea* area = m_game->LoadArea("ARSESS", 0, 0, 0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(CGameSprite::FindByHandle(rosaId), nullptr);
    CGameSprite* raised = Kept(0);
    ASSERT_NE(raised, nullptr);
    EXPECT_NE(raised->m_id, rosaId);
    EXPECT_EQ(raised->m_resRef, CResRef("ROSA5"));
    EXPECT_EQ(raised->m_pArea, area);
    ASSERT_NE(m_game->m_namedCreatures.FindKey("ROSA"), nullptr);
    EXPECT_EQ(m_game->m_namedCreatures.FindKey("ROSA")->m_intValue, raised->m_id);
    EXPECT_EQ(Kept(1), odo);
    EXPECT_EQ(Kept(2), left);
    EXPECT_EQ(odo->m_pArea, area);
    EXPECT_EQ(left->m_pArea, area);
}

// A companion's portrait of the protagonist's length differing only in the last character takes
// the replacement; another length or an earlier difference keeps it.
TEST_F(SessionAreasWithParty, CompanionsTakeTheProtagonistsReplacementPortrait) {
    Party(1, 1);
    CGameSprite* hero = CGameSprite::FindByHandle(m_game->m_characterPortraits[0]);
    std::memcpy(hero->m_baseStats.m_portraitSmall, "HEROS", 5);
    struct Case {
        const char* portrait;
        const char* expected;
    };
    std::vector<std::pair<CGameSprite*, const char*>> companions;
    for (const Case& c : {Case{"HEROT", "HEROX"}, Case{"HERAT", "HERAT"}, Case{"HEROTT", "HEROTT"}}) {
        CGameSprite* companion = Companion("ODO", 1);
        std::memcpy(companion->m_baseStats.m_portraitSmall, c.portrait, std::strlen(c.portrait));
        companions.emplace_back(companion, c.expected);
    }
    ASSERT_NE(m_game->LoadArea("ARSESS", 0, 0, 0), nullptr);
    for (const auto& [companion, expected] : companions) {
        char portrait[9] = {};
        std::memcpy(portrait, companion->m_baseStats.m_portraitSmall, 8);
        EXPECT_STREQ(portrait, expected);
    }
}

// Members outside the leader's area are stored at the leader's place; restoring with more
// members than records sends the extra ones to the first record; an empty list is an error.
TEST_F(SessionAreasWithParty, StoredPartyPlaces) {
    CGameArea* other = m_game->LoadArea("ARSESS", 0, 0, 0);
    ASSERT_NE(other, nullptr);
    Party(2, 1);
    CGameSprite* leader = CGameSprite::FindByHandle(m_game->m_characterPortraits[0]);
    CGameSprite* second = CGameSprite::FindByHandle(m_game->m_characterPortraits[1]);
    leader->m_pos = CPoint(70, 80);
    second->RemoveFromArea();
    second->AddToArea(other, CPoint(20, 30), 0, CGameObject::LIST_FRONT);
    m_game->StorePartyLocations(0);
    ASSERT_EQ(m_game->m_partyLocations.size(), 2u);
    EXPECT_EQ(m_game->m_partyLocations[1].m_area, m_area->m_resRef);
    EXPECT_EQ(m_game->m_partyLocations[1].m_pos, CPoint(70, 80));

    EXPECT_EQ(m_game->RestorePartyToLocations(nullptr, 1), CGameAIBase::ACTION_ERROR);
    m_game->m_partyLocations.resize(1);
    DropMessages();
    EXPECT_EQ(m_game->RestorePartyToLocations(nullptr, 0), CGameAIBase::ACTION_DONE);
    const auto actions = Queued<CMessageAddAction>();
    ASSERT_EQ(actions.size(), 2u);
    for (CMessageAddAction* action : actions) {
        EXPECT_EQ(action->m_action.m_actionId, CAIAction::LEAVEAREALUA);
        EXPECT_EQ(action->m_action.m_point, CPoint(70, 80));
    }
    EXPECT_TRUE(m_game->m_partyLocations.empty());
}

// The pocket-plane list counts only while the script list is not empty.
TEST_F(SessionAreas, StoredAreasAskThePocketPlaneListOnlyBesideTheScriptList) {
    m_game->m_pocketPlaneLocations.push_back({CResRef("POCKET"), CPoint(1, 2)});
    EXPECT_EQ(m_game->CheckStoredAreas("POCKET"), 0);
    m_game->m_partyLocations.push_back({CResRef("SCRIPT"), CPoint(3, 4)});
    EXPECT_EQ(m_game->CheckStoredAreas("POCKET"), 1);
    EXPECT_EQ(m_game->CheckStoredAreas("SCRIPT"), 1);
    EXPECT_EQ(m_game->CheckStoredAreas("ELSE"), 0);
}
