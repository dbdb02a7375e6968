// The game file "KORVAN.gam": the header the writer lays out, the packed party records, the
// version signatures, the bounded reader's refusals, and a game written, read back into a
// fresh session and written again giving the same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "WorldMapWriter.h"
#include "WorldTest.h"
#include "app/ccachestatus.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/csavedgame.h"
#include "game/vangame.h"

namespace {

uint32_t FileU32(const std::vector<uint8_t>& file, size_t at) {
    return static_cast<uint32_t>(file[at]) | (static_cast<uint32_t>(file[at + 1]) << 8) |
           (static_cast<uint32_t>(file[at + 2]) << 16) | (static_cast<uint32_t>(file[at + 3]) << 24);
}
int16_t FileI16(const std::vector<uint8_t>& file, size_t at) {
    return static_cast<int16_t>(file[at] | (file[at + 1] << 8));
}
void SetFileU32(std::vector<uint8_t>& file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
std::string FileName8(const std::vector<uint8_t>& file, size_t at) {
    std::string name(reinterpret_cast<const char*>(file.data() + at), 8);
    return name.substr(0, name.find('\0'));
}

// The offset of the first byte that differs; the common size when none does.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return at;
}

class GameFile : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        ServeAreaLayout("SESSWD");
        ServeArea("ARSAVE", "SESSWD");
        ServeImage("WMTEST", WORLD_MAP_TYPE, WorldMap());
        m_saved = CQuorin::ENGINE_MODE;
    }
    void TearDown() override {
        CQuorin::ENGINE_MODE = m_saved;
        CCacheStatus::NUM_RANDOM_SCREENS = 6;
        CWorldTest::TearDown();
    }
    static constexpr int WORLD_MAP_TYPE = 1015;
    static std::vector<unsigned char> WorldMap() {
        CWorldMapWriter::CMap map;
        CWorldMapWriter::CArea home;
        home.m_name = "ARSAVE";
        home.m_x = 10;
        home.m_y = 10;
        map.m_areas.push_back(home);
        return CWorldMapWriter().Map(map).Build();
    }
    // The area the saved creatures stand in: a real resource, so a read-back game finds it.
    CGameArea* SaveArea() {
        CGameArea* area = m_game->LoadArea("ARSAVE", CVanGame::RANDOM_LOADING_SCREEN, 0, 0);
        EXPECT_NE(area, nullptr);
        return area;
    }
    // A creature standing in the area at the point, with a script name.
    CGameSprite* Creature(CGameArea* area, const CPoint& point, const char* name) {
        CGameSprite* creature = Make<CGameSprite>();
        std::strncpy(creature->m_scriptName, name, sizeof creature->m_scriptName);
        creature->m_baseStats.m_hitPoints = creature->m_baseStats.m_maxHitPointsBase = 12;
        creature->AddToArea(area, point, 0, CGameObject::LIST_FRONT);
        area->SortLists();
        return creature;
    }
    // A member in the join slot and the next portrait position.
    CGameSprite* Member(CGameArea* area, int slot, const CPoint& point, const char* name) {
        CGameSprite* creature = Creature(area, point, name);
        m_game->m_characterFixedOrder[slot] = creature->m_id;
        m_game->m_characterPortraits[m_game->m_nCharacters++] = creature->m_id;
        return creature;
    }
    std::vector<uint8_t> Write() {
        std::vector<uint8_t> file;
        EXPECT_TRUE(m_game->MarshalGameFile(file));
        return file;
    }
    // Ends the game and starts an empty one, as loading does before it reads.
    void FreshSession() {
        m_game->DestroyGame(0, 0);
        m_game->InitGame(0, 0);
    }
    static void AddVariable(CVariableHash& table, const char* name, int value) {
        CVariable variable;
        variable.SetName(name);
        variable.m_intValue = value;
        table.AddKey(variable);
    }
    int32_t m_saved = 0;
};

} // namespace

// The header of a game with no variables and no journal: the clock in seconds, gold, the
// formation buttons, the party offset, the variable block left at 0, the journal offset written
// all the same, the familiar block after it and the world map's name.
TEST_F(GameFile, TheHeaderLaysOutTheSession) {
    m_game->m_variables.ClearAll();
    m_game->m_worldTimer.m_gameTime = 1000000;
    m_game->m_nPartyGold = 1234;
    m_game->m_nReputation = 120;
    m_game->m_worldMap.SetResRef(CResRef("WMTEST"));
    const int16_t buttons[5] = {3, 7, 3, 9, 1};
    std::memcpy(m_game->m_cGameSave.m_quickFormations, buttons, sizeof buttons);
    m_game->m_cGameSave.m_curFormation = 9;
    const std::vector<uint8_t> file = Write();
    ASSERT_GE(file.size(), CSavedGameHeader::SIZE + CSavedGameFamiliars::SIZE);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), 8), "GAMEV2.0");
    EXPECT_EQ(FileU32(file, 0x08), 66666u);
    EXPECT_EQ(FileI16(file, 0x0C), 3);
    EXPECT_EQ(FileU32(file, 0x18), 1234u);
    EXPECT_EQ(FileU32(file, 0x20), 180u);
    EXPECT_EQ(FileU32(file, 0x24), 0u);
    EXPECT_EQ(FileU32(file, 0x38), 0u);
    EXPECT_EQ(FileU32(file, 0x3C), 0u);
    EXPECT_EQ(FileU32(file, 0x4C), 0u);
    EXPECT_EQ(FileU32(file, 0x50), 180u);
    EXPECT_EQ(FileU32(file, 0x54), 120u);
    EXPECT_EQ(FileU32(file, 0x68), 180u);
    EXPECT_EQ(file.size(), 180u + 400u);
    EXPECT_EQ(FileName8(file, 0x8C), "WMTEST");
    EXPECT_EQ(FileU32(file, 0x64), 0u);

    m_game->m_bExpansionCampaign = 1;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Write().data()), 8), "GAMEV2.1");
}

// The index of the current formation among the buttons: the lowest button holding it, 0 when
// none does.
TEST_F(GameFile, TheFormationIndexIsTheFirstButtonHoldingIt) {
    const int16_t buttons[5] = {3, 7, 3, 9, 1};
    std::memcpy(m_game->m_cGameSave.m_quickFormations, buttons, sizeof buttons);
    const struct {
        int16_t current;
        int16_t index;
    } cases[] = {{3, 0}, {5, 0}, {7, 1}, {9, 3}, {1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        m_game->m_cGameSave.m_curFormation = c.current;
        EXPECT_EQ(FileI16(Write(), 0x0C), c.index);
    }
}

// Members in join slots 0, 2 and 5 are three records one after another from offset 180, each
// with its creature image inside the file; the visible-area slot is the packed index of the last
// member standing in the visible area.
TEST_F(GameFile, PartyRecordsArePackedWithoutGaps) {
    CGameArea* area = SaveArea();
    ASSERT_NE(area, nullptr);
    Member(area, 0, CPoint(40, 40), "ANNA");
    Member(m_area, 2, CPoint(60, 40), "BODO");
    Member(area, 5, CPoint(80, 40), "CARL");
    m_game->m_visibleArea = area->m_areaSlot;
    const std::vector<uint8_t> file = Write();
    ASSERT_EQ(FileU32(file, 0x24), 3u);
    const char* const names[3] = {"ANNA", "BODO", "CARL"};
    for (size_t i = 0; i < 3; ++i) {
        const size_t record = 180 + 352 * i;
        const uint32_t offset = FileU32(file, record + 0x04);
        const uint32_t size = FileU32(file, record + 0x08);
        EXPECT_GT(size, 0u);
        EXPECT_LE(static_cast<size_t>(offset) + size, file.size());
        EXPECT_GE(offset, 180u + 3 * 352u);
        EXPECT_EQ(file[record + 0x0C], '*');
        (void)names;
    }
    EXPECT_EQ(FileName8(file, 180 + 0x18), "ARSAVE");
    EXPECT_EQ(FileName8(file, 180 + 352 + 0x18), "AR0100");
    EXPECT_EQ(FileI16(file, 0x1C), 2);
}

// A game written, read into a fresh session and written again is the same file: the header, the
// party in its area, a kept creature, variables, the journal, the familiar lists and both
// location lists.
TEST_F(GameFile, ASaveReadBackWritesTheSameBytes) {
    CGameArea* area = SaveArea();
    ASSERT_NE(area, nullptr);
    m_game->m_visibleArea = area->m_areaSlot;
    m_game->m_pGameAreaMaster = area;
    CGameSprite* first = Member(area, 0, CPoint(40, 40), "ANNA");
    CGameSprite* second = Member(area, 1, CPoint(60, 40), "BODO");
    // The dialogue members without a join dialogue of their own have, as joining gives it.
    for (CGameSprite* member : {first, second})
        member->m_dialog = CResRef("MULTIG");
    // A kept creature waiting in no area, remembered in the save's area.
    CGameSprite* kept = Make<CGameSprite>();
    std::strncpy(kept->m_scriptName, "KEPT", sizeof kept->m_scriptName);
    // Alive: a creature without hit points is read back dead.
    kept->m_baseStats.m_hitPoints = kept->m_baseStats.m_maxHitPointsBase = 9;
    kept->m_bGlobal = 1;
    kept->m_currentArea = CResRef("ARAWAY");
    kept->m_pos = CPoint(100, 60);
    m_game->m_lstGlobalCreatures.AddTail(kept->m_id);
    m_game->m_worldTimer.m_gameTime = 1000000;
    m_game->m_nPartyGold = 321;
    m_game->m_nReputation = 110;
    AddVariable(m_game->m_variables, "QUEST_STAGE", 4);
    m_game->m_cJournal.AddEntry(1234, 0, 500, 1);
    m_game->m_cJournal.AddEntry(1235, 1, 600, 2);
    m_game->m_familiarExtras[2][3].push_back(CResRef("FAMCAT"));
    m_game->m_familiarResRefs[4] = CResRef("FAMOWL");
    m_game->m_partyLocations.push_back({CResRef("ARSAVE"), CPoint(12, 34)});
    m_game->m_pocketPlaneLocations.push_back({CResRef("ARPOCKET"), CPoint(5, 6)});
    m_game->m_worldMap.SetResRef(CResRef("WMTEST"));
    (void)first;
    // A running game has its difficulty variables, which reading a game adds when missing.
    m_game->InitDifficulty();
    // A loaded party with nobody selected is selected whole: the party is selected already.
    for (int slot = 0; slot < 2; ++slot)
        CGameSprite::FindByHandle(m_game->m_characterFixedOrder[slot])->m_bSelected = 1;
    // The party entered its area on the world map, as members do when they arrive.
    m_game->m_currentWorldMapArea = CResRef("ARSAVE");
    std::vector<uint8_t> file = Write();

    FreshSession();
    std::vector<uint8_t> copy = file;
    ASSERT_TRUE(m_game->Unmarshal(copy.data(), static_cast<int>(copy.size()), 0));
    EXPECT_EQ(m_game->m_bInLoadGame, 0);
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, 999990u);
    EXPECT_EQ(m_game->m_nPartyGold, 321u);
    EXPECT_EQ(m_game->m_nReputation, 110);
    ASSERT_NE(m_game->m_variables.FindKey("QUEST_STAGE"), nullptr);
    EXPECT_EQ(m_game->m_variables.FindKey("QUEST_STAGE")->m_intValue, 4);
    EXPECT_EQ(m_game->m_cJournal.CountEntries(), 2);
    EXPECT_EQ(m_game->m_nCharacters, 2);
    CGameSprite* leader = CGameSprite::FindByHandle(m_game->m_characterFixedOrder[0]);
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(leader->m_pArea, nullptr);
    EXPECT_EQ(leader->m_pArea->m_resRef, CResRef("ARSAVE"));
    EXPECT_EQ(leader->m_pos, CPoint(40, 40));
    EXPECT_EQ(m_game->m_lstGlobalCreatures.GetCount(), 1);
    ASSERT_EQ(m_game->m_familiarExtras[2][3].size(), 1u);
    EXPECT_EQ(m_game->m_familiarExtras[2][3][0], CResRef("FAMCAT"));
    ASSERT_EQ(m_game->m_pocketPlaneLocations.size(), 1u);
    EXPECT_EQ(m_game->m_pocketPlaneLocations[0].m_pos, CPoint(5, 6));
    EXPECT_EQ(m_game->m_worldMap.m_resRef, CResRef("WMTEST"));
    ASSERT_NE(m_game->m_namedCreatures.FindKey("KEPT"), nullptr);

    m_game->m_worldTimer.m_gameTime = 1000000;
    std::vector<uint8_t> again = Write();
    ASSERT_EQ(again.size(), file.size());
    // The area view a member's record keeps is fitted again to the viewport once the area is
    // shown, which this headless view does not keep: the members' view fields are left aside.
    for (size_t record = 0; record < 2; ++record)
        for (std::vector<uint8_t>* bytes : {&again, &file})
            SetFileU32(*bytes, 180 + 352 * record + 0x24, 0);
    // The creature images, each the same but for the instance it was written with (the
    // creature's handle in its session, which the reader ignores).
    const uint32_t keptRecord = FileU32(file, 0x30);
    for (const size_t record : {size_t{180}, size_t{180 + 352}, size_t{keptRecord}}) {
        SCOPED_TRACE(record);
        const uint32_t at = FileU32(file, record + 0x04);
        const uint32_t size = FileU32(file, record + 0x08);
        ASSERT_EQ(FileU32(again, record + 0x04), at);
        ASSERT_EQ(FileU32(again, record + 0x08), size);
        ASSERT_GE(size, 0x280u);
        ASSERT_LE(static_cast<size_t>(at) + size, file.size());
        std::vector<uint8_t> written(file.begin() + at, file.begin() + at + size);
        std::vector<uint8_t> rewritten(again.begin() + at, again.begin() + at + size);
        SetFileU32(written, 0x27C, 0);
        SetFileU32(rewritten, 0x27C, 0);
        EXPECT_EQ(FirstDifference(rewritten, written), size);
    }
    // Header and party records (with each image's place and size), then every block from the
    // variables on.
    const size_t records = 180 + 2 * 352;
    EXPECT_EQ(FirstDifference(again, file), std::max(records, FirstDifference(again, file)));
    EXPECT_GE(FirstDifference(again, file), records);
    const uint32_t globals = FileU32(file, 0x30);
    EXPECT_EQ(FirstDifference(std::vector<uint8_t>(again.begin() + globals, again.begin() + globals + 352),
                              std::vector<uint8_t>(file.begin() + globals, file.begin() + globals + 352)),
              352u);
    const uint32_t blocks = FileU32(file, 0x38);
    EXPECT_EQ(std::vector<uint8_t>(again.begin() + blocks, again.end()),
              std::vector<uint8_t>(file.begin() + blocks, file.end()));
}

// The reader goes by the offsets and checks each against the file: a file that is too short, has
// a wrong signature, too many members, or any block, creature image or name list outside the
// file is refused with a reason; every cut of a good file reads or is refused, never read past.
TEST_F(GameFile, TheReaderRefusesWhatLiesOutsideTheFile) {
    CGameArea* area = SaveArea();
    ASSERT_NE(area, nullptr);
    Member(area, 0, CPoint(40, 40), "ANNA");
    AddVariable(m_game->m_variables, "ONE", 1);
    m_game->m_cJournal.AddEntry(77, 0, 5, 1);
    m_game->m_familiarExtras[0][0].push_back(CResRef("FAMRAT"));
    m_game->m_partyLocations.push_back({CResRef("ARSAVE"), CPoint(1, 2)});
    const std::vector<uint8_t> good = Write();
    CSavedGameImage image;
    const char* error = nullptr;
    ASSERT_TRUE(ParseSavedGame(good.data(), good.size(), image, error));
    const uint32_t familiar = FileU32(good, 0x68);
    const uint32_t huge = 0x7FFFFFF0;
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"party count above six", 0x24, 7},
        {"party offset past the end", 0x20, static_cast<uint32_t>(good.size())},
        {"creature image past the end", 180 + 0x04, static_cast<uint32_t>(good.size() - 4)},
        {"creature image too large", 180 + 0x08, huge},
        {"non-party count too large", 0x34, huge},
        {"variable count too large", 0x3C, huge},
        {"variable offset past the end", 0x38, static_cast<uint32_t>(good.size())},
        {"journal count too large", 0x4C, huge},
        {"familiar block past the end", 0x68, static_cast<uint32_t>(good.size() - 100)},
        {"familiar names past the end", familiar + 72, static_cast<uint32_t>(good.size())},
        {"familiar name count too large", familiar + 76, huge},
        {"location count too large", 0x70, huge},
        {"pocket-plane offset past the end", 0x78, static_cast<uint32_t>(good.size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        SetFileU32(bad, c.at, c.value);
        if (std::string(c.what) == "pocket-plane offset past the end") SetFileU32(bad, 0x7C, 1);
        error = nullptr;
        EXPECT_FALSE(ParseSavedGame(bad.data(), bad.size(), image, error));
        EXPECT_NE(error, nullptr);
    }
    std::vector<uint8_t> signature = good;
    signature[4] = 'X';
    EXPECT_FALSE(ParseSavedGame(signature.data(), signature.size(), image, error));
    EXPECT_FALSE(ParseSavedGame(good.data(), 179, image, error));
    for (size_t cut = 0; cut < good.size(); ++cut)
        ParseSavedGame(good.data(), cut, image, error);
}

// "GAME" followed by V1.1, V2.0 or V2.1 reads alike.
TEST_F(GameFile, EveryKnownVersionReadsAlike) {
    m_game->m_nPartyGold = 77;
    const std::vector<uint8_t> good = Write();
    for (const char* version : {"V1.1", "V2.0", "V2.1"}) {
        SCOPED_TRACE(version);
        std::vector<uint8_t> file = good;
        std::memcpy(file.data() + 4, version, 4);
        CSavedGameImage image;
        const char* error = nullptr;
        ASSERT_TRUE(ParseSavedGame(file.data(), file.size(), image, error));
        EXPECT_EQ(image.m_header.m_partyGold, 77);
    }
}

// A file without a familiar block gives the nine defaults of the rule table and empty lists.
TEST_F(GameFile, NoFamiliarBlockGivesTheDefaults) {
    std::vector<uint8_t> file = Write();
    SetFileU32(file, 0x68, 0);
    FreshSession();
    for (CResRef& name : m_game->m_familiarResRefs)
        name = CResRef("OLDFAM");
    m_game->m_familiarExtras[1][1].push_back(CResRef("OLDFAM"));
    ASSERT_TRUE(m_game->Unmarshal(file.data(), static_cast<int>(file.size()), 0));
    const uint8_t codes[9] = {0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x32, 0x33};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m_game->m_familiarResRefs[i], m_game->m_ruleTables.GetFamiliar(codes[i]));
    EXPECT_TRUE(m_game->m_familiarExtras[1][1].empty());
}

// Expansion state 3 integrates the add-in areas once: the state in the caller's copy becomes 4,
// the next save writes 4, and integrating the same table again adds nothing.
TEST_F(GameFile, ExpansionStateThreeIntegratesOnce) {
    Serve2DA("XNEWAREA", "2DA V1.0\n*\n   AREA NAME FLAGS ICON X Y CAPTION TOOLTIP LINKS N E S W IN\n"
                         "0  ARNEW  New   0     1    50 60 100    101     *     0 0 0 0 0\n");
    m_game->m_worldMap.SetResRef(CResRef("WMTEST"));
    CQuorin::ENGINE_MODE = 1;
    std::vector<uint8_t> file = Write();
    ASSERT_EQ(FileU32(file, 0x64), 3u);
    FreshSession();
    m_game->m_worldMap.SetResRef(CResRef("WMTEST"));
    ASSERT_EQ(m_game->m_worldMap.GetNumAreas(0), 1u);
    ASSERT_TRUE(m_game->Unmarshal(file.data(), static_cast<int>(file.size()), 0));
    EXPECT_EQ(FileU32(file, 0x64), 4u);
    EXPECT_EQ(m_game->m_bAddInAreasIntegrated, 1);
    ASSERT_EQ(m_game->m_worldMap.GetNumAreas(0), 2u);
    EXPECT_EQ(m_game->m_worldMap.GetArea(0, 1)->m_resArea, CResRef("ARNEW"));
    EXPECT_EQ(FileU32(Write(), 0x64), 4u);
    m_game->IntegrateAddInAreas(0, "XNewArea");
    EXPECT_EQ(m_game->m_worldMap.GetNumAreas(0), 2u);
}

// A master area that cannot be loaded fails the read, which leaves the loading mark as it was.
TEST_F(GameFile, AMissingMasterAreaFailsTheRead) {
    CGameArea* area = SaveArea();
    ASSERT_NE(area, nullptr);
    m_game->m_pGameAreaMaster = area;
    std::vector<uint8_t> file = Write();
    std::memcpy(file.data() + 0x58, "ARGONE\0\0", 8);
    FreshSession();
    CLogCapture log;
    EXPECT_FALSE(m_game->Unmarshal(file.data(), static_cast<int>(file.size()), 0));
    EXPECT_EQ(m_game->m_bInLoadGame, 0);
    EXPECT_TRUE(log.HasPart("master area ARGONE"));
}
