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
#include "WorldTest.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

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
    const int slot = m_game->LoadArea("ARSESS");
    ASSERT_EQ(slot, 1);
    CGameArea* area = m_game->m_gameAreas[1];
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->m_bAreaLoaded, 1);
    ASSERT_NE(area->m_variables.FindKey("KEPT"), nullptr);
    EXPECT_EQ(area->m_variables.FindKey("KEPT")->m_intValue, 5);
    EXPECT_EQ(m_game->LoadArea("arsess"), 1);
    EXPECT_EQ(m_game->m_gameAreas[1], area);
    EXPECT_EQ(Loaded(), 2);
}

// An area without a file, one whose layout is missing, and any area once every slot is taken
// are refused with -1 and leave no slot filled.
TEST_F(SessionAreas, AnAreaThatCannotLoadTakesNoSlot) {
    EXPECT_EQ(m_game->LoadArea("NOAREA"), -1);
    EXPECT_EQ(m_game->LoadArea("ARNOWED"), -1);
    EXPECT_EQ(Loaded(), 1);
    for (int slot = 1; slot < CVanGame::MAX_AREAS; ++slot)
        m_game->m_gameAreas[slot] = new CGameArea(static_cast<uint8_t>(slot));
    EXPECT_EQ(m_game->LoadArea("ARSESS"), -1);
    EXPECT_EQ(Loaded(), CVanGame::MAX_AREAS);
}

// Loading an area runs its spawn file's enter event: the creature stands at the spawn point.
// The area named again is the one loaded, and spawns nothing more; nor does an area loaded
// while the session loads a saved game, whose creatures come from the save.
TEST_F(SessionAreas, ANewlyLoadedAreaRunsItsEnterSpawn) {
    ServeSpawnFile();
    const int slot = m_game->LoadArea("ARSESS");
    ASSERT_EQ(slot, 1);
    CGameArea* area = m_game->m_gameAreas[1];
    EXPECT_EQ(Spawned(area), std::vector<CPoint>{CPoint(40, 30)});
    EXPECT_EQ(m_game->LoadArea("ARSESS"), 1);
    EXPECT_EQ(Spawned(area).size(), 1u);

    ServeImage("ARLOADG", CGameArea::RESOURCE_TYPE_AREA, Image("SESSWD"));
    m_game->m_bInLoadGame = 1;
    const int during = m_game->LoadArea("ARLOADG");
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
    const int slot = m_game->LoadArea("ARSAVED");
    ASSERT_GE(slot, 0);
    EXPECT_EQ(Spawned(m_game->m_gameAreas[slot]), std::vector<CPoint>{CPoint(100, 60)});
}

// The loading flags (under which announcements of creatures entering an area are held) are
// down again once a load ends, whether it loaded the area or failed.
TEST_F(SessionAreas, TheLoadingFlagsAreDownAfterEveryLoad) {
    ServeSpawnFile();
    for (const char* name : {"ARSESS", "NOAREA", "ARNOWED"}) {
        m_game->LoadArea(name);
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

    const int slot = m_game->LoadArea("ARSESS");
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
    const int slot = m_game->LoadArea("ARSESS");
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
    ASSERT_EQ(m_game->LoadArea("ARSESS"), 1);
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
