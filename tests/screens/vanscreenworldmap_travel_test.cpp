// The world-map screen as a travel screen: the journey's time from an area or from the middle of
// a link, the encounters its links roll for, the arrival (entrance, edge, centre, facing, the
// party's fatigue and the clock), and the map's view, hit tests and icon palette.
#include "screens/vanscreenworldmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "WorldMapWriter.h"
#include "WorldTest.h"
#include "core/QuDimm.h"
#include "core/QuTlkTbl.h"
#include "creature/objcreature.h"
#include "game/cworldmap.h"
#include "video/QuVidFont.h"

namespace {

// The script and its read position are shared by the screen's draws and the tests. A test that
// replaces g_rolls sets g_nextRoll back to 0 with it, because otherwise reading would go on from
// where the last journey stopped.
std::vector<int> g_rolls;
size_t g_nextRoll = 0;
// The journey's draws, scripted: the values in order, then 0.
int ScriptedRoll() { return g_nextRoll < g_rolls.size() ? g_rolls[g_nextRoll++] : 0; }

// The game time one unit of link distance costs. It is even, so half of an odd distance is still
// exact: half of 3 units is 27000.
constexpr uint32_t UNIT = 18000;

// Map 0: HOME (0) east to WOODS (1), WOODS east to HILLS (2), and back; FAR (3) hidden. The
// link into WOODS arrives at its entrance "FromHome" over the west edge; the link into HILLS
// names no entrance and arrives over the west edge.
class TravelJourney : public CWorldTest {
  protected:
    // These are positions in m_links. The link ranges that ReadMap gives each area refer to the
    // same positions, so the constants, the list and those ranges have to change together.
    static constexpr uint32_t HOME_TO_WOODS = 0;
    static constexpr uint32_t WOODS_TO_HOME = 1;
    static constexpr uint32_t WOODS_TO_HILLS = 2;
    static constexpr uint32_t HILLS_TO_WOODS = 3;

    void SetUp() override {
        CWorldTest::SetUp();
        m_app->m_pEngineWorldMap = new CScreenWorldMap();
        // The assignment reaches beyond this fixture object, so TearDown puts std::rand back;
        // without that, later tests would draw from this script.
        CScreenWorldMap::RANDOM = ScriptedRoll;
        g_rolls.clear();
        g_nextRoll = 0;
        // The area that is already loaded takes the name of map area 0. The party therefore stands
        // at HOME, and HOME can also serve as an encounter area that is already loaded.
        m_area->m_resRef = "HOME";
        ServeAreaLayout("TRAVWD");
        ServeAreaWithEntrance("WOODS", "FromHome", CPoint(40, 30), 12);
        ServeArea("HILLS", "TRAVWD");
        for (const char* encounter : {"ENCA", "ENCB", "ENC0", "ENC1", "ENC2", "ENC3"})
            ServeArea(encounter, "TRAVWD");
        // Paused, so that activating the area arrived in does not step the clock back a tick.
        m_app->m_pEngineWorld->m_bPaused = 1;
        // The first value of a link is the area it leads to and the last its distance: 2 units
        // between HOME and WOODS, 3 between WOODS and HILLS, the same in both directions.
        m_links = {{1, "", 0, 2}, {0, "", 0, 2}, {2, "", 0, 3}, {1, "", 0, 3}};
        m_links[HOME_TO_WOODS].m_entry = "FromHome";
        m_links[HOME_TO_WOODS].m_edges = 0x8;
        m_links[WOODS_TO_HILLS].m_edges = 0x8;
        // The map is built from m_links as it stands at this moment, so a test that changes a link
        // afterwards has to call ReadMap again before the change counts.
        ReadMap();
        m_member = Make<CGameSprite>(CPoint(400, 300));
        m_member->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
        m_member->m_bGlobal = 1;
        ASSERT_TRUE(m_game->AddCharacterToParty(m_member->m_id, -1));
        m_game->m_currentWorldMapArea = "HOME";
        m_game->m_nCurrentWorldMapLink = -1;
    }
    void TearDown() override {
        // Restores the draw that SetUp replaced, before the base fixture takes the rest down.
        CScreenWorldMap::RANDOM = std::rand;
        CWorldTest::TearDown();
    }
    // Serves an area whose only addition to the plain layout is one named entrance. The entry
    // starts zeroed, so fields not set here are 0, and the name has to fit m_name with its
    // terminator because strcpy checks no length.
    static void ServeAreaWithEntrance(const char* name, const char* entrance, CPoint at, int16_t facing) {
        CAreaWriter writer;
        std::memcpy(writer.Header().m_areaWED, "TRAVWD", 6);
        CAreaFileCharacterEntryPoint entry{};
        std::strcpy(entry.m_name, entrance);
        entry.m_posX = static_cast<int16_t>(at.x);
        entry.m_posY = static_cast<int16_t>(at.y);
        entry.m_orientation = facing;
        writer.Entrance(entry);
        const std::vector<uint8_t> image = writer.Build();
        ServeImage(name, CGameArea::RESOURCE_TYPE_AREA, std::vector<unsigned char>(image.begin(), image.end()));
    }
    // Replaces the session's map with a fresh one. Area flags and encounter probabilities that an
    // earlier journey changed go back to the written values, which is why tests with several cases
    // call it for each case.
    void ReadMap() {
        CWorldMapWriter::CMap map;
        // Links by source area, then north, west, south, east.
        map.m_areas = {{"HOME", "", 0xD, {0, 0, 0, 0}, {0, 0, 0, 1}, 100, 100},
                       {"WOODS", "", 0x5, {1, 1, 2, 2}, {0, 1, 0, 1}, 300, 100},
                       {"HILLS", "", 0x5, {3, 3, 4, 4}, {0, 1, 0, 0}, 500, 100},
                       {"FAR", "", 0x2, {4, 4, 4, 4}, {0, 0, 0, 0}, 700, 100}};
        // The two lists of four in each area are where its links begin and how many there are, per
        // edge. WOODS has one link west beginning at 1 and one east beginning at 2, which are
        // WOODS_TO_HOME and WOODS_TO_HILLS.
        map.m_links = m_links;
        const std::vector<unsigned char> bytes = CWorldMapWriter().Map(map).Build();
        ASSERT_TRUE(m_game->m_worldMap.Read(bytes.data(), bytes.size()));
    }
    CScreenWorldMap& Screen() { return *m_app->m_pEngineWorldMap; }
    // Opens the screen for travel. The link is set first because StartWorldMap takes the party's
    // position from the session: -1 means at the current area, another value means halfway along
    // that link.
    void Open(int32_t link = -1) {
        m_game->m_nCurrentWorldMapLink = link;
        Screen().StartWorldMap(1, CScreenWorldMap::LEAVE_EAST, 1);
    }
    // Gives the link in the session's map, whose probability a journey can lower. The entry of
    // m_links with the same index keeps the value the test wrote.
    CWorldMap::CWorldMapLinks& Link(uint32_t index) { return m_game->m_worldMap.m_maps[0].m_links[index]; }

    std::vector<CWorldMapWriter::CLink> m_links;
    CGameSprite* m_member = nullptr;
};

} // namespace

// From an area the time is the sum of the link distances on the route. From a link, the half still
// to be walked comes first, in either direction, and then the links beyond it.
TEST_F(TravelJourney, TheTimeCountsFromTheAreaOrFromTheMiddleOfTheLink) {
    struct Case {
        int32_t link; // where the party stands: -1 at HOME
        uint32_t target;
        uint32_t time;
    };
    // HOME to HILLS is 2 + 3 units, 90000. From the middle of WOODS_TO_HILLS back to HOME it is
    // 27000 for half of 3 units plus 36000 for the 2 units on to HOME, 63000 together.
    const Case cases[] = {
        {-1, 0, 0},
        {-1, 1, 2 * UNIT},
        {-1, 2, 5 * UNIT},
        {-1, 3, CScreenWorldMap::NO_ROUTE},  // hidden
        {HOME_TO_WOODS, 1, UNIT},            // on to the link's end: its other half
        {HOME_TO_WOODS, 0, UNIT},            // back: the half, the link back skipped
        {HOME_TO_WOODS, 2, UNIT + 3 * UNIT}, // elsewhere: the half, then from the source
        {WOODS_TO_HILLS, 2, 3 * UNIT / 2},
        {WOODS_TO_HILLS, 0, 3 * UNIT / 2 + 2 * UNIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "link " << c.link << " to " << c.target);
        // The screen is opened anew for each case, since the position on the link is taken over
        // when it starts.
        Open(c.link);
        EXPECT_EQ(Screen().CalculateTravelTime(c.target), c.time);
    }
}

// The first draw is compared with the link's probability and an encounter needs it to be strictly
// lower. Meeting one stops the party in the middle of the link, so it pays half the link's time
// and stays on the link.
TEST_F(TravelJourney, ALinkMeetsAnEncounterWhenTheRollIsBelowItsProbability) {
    struct Case {
        const char* encounter; // one per case: an encounter area once loaded is no candidate
        uint32_t probability;
        int roll;
        bool met;
        uint32_t after; // the link's probability after the journey
    };
    // With probability 100 a roll of 99 meets and a roll of 100 passes. With 150 even 100 meets,
    // and the journey then takes 100 off, leaving 50. With 0 not even a roll of 0 is lower.
    const Case cases[] = {
        {"ENC0", 100, 100, false, 100}, // 1 chance in 101 of passing
        {"ENC1", 100, 99, true, 100},
        {"ENC2", 150, 100, true, 50}, // certain once
        {"ENC3", 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.probability << " rolled " << c.roll);
        m_links[HOME_TO_WOODS].m_encounters = {c.encounter};
        m_links[HOME_TO_WOODS].m_probability = c.probability;
        ReadMap();
        // The journey of the case before moved the current area to its arrival, so the start is
        // set again; a click on WOODS from WOODS would be no journey.
        m_game->m_currentWorldMapArea = "HOME";
        const uint32_t before = m_game->m_worldTimer.m_gameTime;
        // The case's roll decides whether the encounter is met; the zeros behind it pick the first
        // candidate and serve the bounty draw.
        g_rolls = {c.roll, 0, 0};
        g_nextRoll = 0;
        Open();
        Screen().OnAreaMouseClick(1);
        EXPECT_EQ(m_game->m_currentWorldMapArea, CResRef(c.met ? c.encounter : "WOODS"));
        EXPECT_EQ(m_game->m_nCurrentWorldMapLink, c.met ? static_cast<int32_t>(HOME_TO_WOODS) : -1);
        // The link is 2 units long: an encounter in its middle costs 18000 and the whole way to
        // WOODS 36000.
        EXPECT_EQ(m_game->m_worldTimer.m_gameTime - before, c.met ? UNIT : 2 * UNIT);
        EXPECT_EQ(Link(HOME_TO_WOODS).m_encounterProbability, c.after);
        ASSERT_NE(m_member->m_pArea, nullptr);
        EXPECT_EQ(m_member->m_pArea->m_resRef, CResRef(c.met ? c.encounter : "WOODS"));
        // Back home for the next case.
        m_member->RemoveFromArea();
        // The party member goes back into the HOME area at its first position, so that the next
        // journey leaves from a loaded area with the member in it.
        m_member->AddToArea(m_area, CPoint(400, 300), 0, CGameObject::LIST_FRONT);
        m_game->m_worldTimer.m_gameTime = before;
    }
}

// The bounty name is made from the encounter's by replacing its last two characters with 10:
// AMBUSHA1 keeps AMBUSH and becomes AMBUSH10. The screen only records it in m_bountyArea; the
// party still goes to the encounter itself.
TEST_F(TravelJourney, AnEncounterRollsForABountyVariantAndStillArrivesAtTheEncounter) {
    // The chance by reputation in whole points: 40 at 10, 100 at 15, none at 5 (no row).
    Serve("BntyChnc", 1012, "2DA V1.0\n0\n   VALUE\n10 40\n15 100\n");
    // The table is loaded after it has been served, and the screen reads the chances from the
    // session's rule tables. The session keeps reputation times ten, so 100 looks up the row of 10
    // points and finds 40.
    m_game->m_ruleTables.m_bountyChance.Load(CResRef("BntyChnc"));
    struct Case {
        const char* encounter; // one per case: an encounter area once loaded is no candidate
        int16_t reputation;    // as the session keeps it, ten times the points
        int roll;
        const char* bounty; // "" for none
    };
    // The roll has to be below the chance, as with encounters: 39 passes against 40, and 40 does
    // not. At 50, which is 5 points, there is no row, and a roll of 0 is not enough.
    const Case cases[] = {
        {"AMBUSHA1", 100, 39, "AMBUSH10"}, // below the chance
        {"AMBUSHB1", 100, 40, ""},         // at it
        {"AMBUSHC1", 150, 99, "AMBUSH10"}, // the row of 15 points
        {"AMBUSHD1", 50, 0, ""},           // no chance at 5 points
        {"W", 150, 0, "10"},               // a name shorter than two characters is replaced whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.encounter << " at " << c.reputation << " rolled " << c.roll);
        ServeArea(c.encounter, "TRAVWD");
        m_links[HOME_TO_WOODS].m_encounters = {c.encounter};
        m_links[HOME_TO_WOODS].m_probability = 100;
        ReadMap();
        m_game->m_currentWorldMapArea = "HOME";
        m_game->m_nReputation = c.reputation;
        // The encounter (0 < 100), its only candidate, then the bounty.
        g_rolls = {0, 0, c.roll};
        g_nextRoll = 0;
        Open();
        Screen().OnAreaMouseClick(1);
        EXPECT_EQ(Screen().m_bountyArea, CResRef(c.bounty));
        // The count is 3 in the cases without a bounty too, so the draw is taken even when the
        // reputation gives no chance. Skipping it would shift the draws that follow.
        EXPECT_EQ(g_nextRoll, 3u) << "the bounty takes the draw after the candidate's";
        EXPECT_EQ(m_game->m_currentWorldMapArea, CResRef(c.encounter)) << "the variant is never the arrival";
        ASSERT_NE(m_member->m_pArea, nullptr);
        EXPECT_EQ(m_member->m_pArea->m_resRef, CResRef(c.encounter));
        m_member->RemoveFromArea();
        m_member->AddToArea(m_area, CPoint(400, 300), 0, CGameObject::LIST_FRONT);
    }
    // A journey that meets nothing rolls no bounty and forgets the last one.
    m_links[HOME_TO_WOODS].m_probability = 0;
    // The last case left 10 as the bounty name, so an empty name after this journey shows that it
    // was cleared. With probability 0 the roll of 0 meets nothing, and the party reaches WOODS.
    ReadMap();
    m_game->m_currentWorldMapArea = "HOME";
    g_rolls = {0, 0, 0};
    g_nextRoll = 0;
    Open();
    Screen().OnAreaMouseClick(1);
    EXPECT_EQ(Screen().m_bountyArea, CResRef());
    EXPECT_EQ(m_game->m_currentWorldMapArea, CResRef("WOODS"));
}

TEST_F(TravelJourney, ALinkWhoseEncounterAreasAreEmptyOrLoadedNeverMeetsOne) {
    // The first list has no names at all. The second has an empty name, which is no candidate, and
    // HOME, which is ruled out because that area is already loaded.
    for (const std::vector<std::string>& encounters :
         {std::vector<std::string>{}, std::vector<std::string>{"", "HOME"}}) {
        m_links[HOME_TO_WOODS].m_encounters = encounters;
        // At 150 any roll up to 100 would meet an encounter, so reaching WOODS can only come from
        // the lack of candidates.
        m_links[HOME_TO_WOODS].m_probability = 150;
        ReadMap();
        g_rolls = {0};
        g_nextRoll = 0;
        Open();
        EXPECT_EQ(Screen().CalculateTravelTime(1), 2 * UNIT);
        Screen().OnAreaMouseClick(1);
        EXPECT_EQ(m_game->m_currentWorldMapArea, CResRef("WOODS"));
        // The 100 that a met encounter takes off is not taken here, so the link keeps its 150 for
        // a later journey.
        EXPECT_EQ(Link(HOME_TO_WOODS).m_encounterProbability, 150u) << "no encounter, no certainty spent";
        m_member->RemoveFromArea();
        m_member->AddToArea(m_area, CPoint(400, 300), 0, CGameObject::LIST_FRONT);
    }
}

TEST_F(TravelJourney, AnEncounterOnTheSecondLinkCostsTheFirstAndHalfTheSecondAndArrivesAtTheCentre) {
    // The empty name comes first to show that candidates are counted without it: ENCA is candidate
    // 0 and ENCB candidate 1, so a second draw of 1 gives ENCB.
    m_links[WOODS_TO_HILLS].m_encounters = {"", "ENCA", "ENCB"};
    m_links[WOODS_TO_HILLS].m_probability = 100;
    ReadMap();
    // HOME to WOODS has no encounter areas and draws nothing; WOODS to HILLS meets (roll 0) its
    // second candidate (the empty name is none).
    g_rolls = {0, 1};
    const uint32_t before = m_game->m_worldTimer.m_gameTime;
    Open();
    Screen().OnAreaMouseClick(2);
    EXPECT_EQ(m_game->m_currentWorldMapArea, CResRef("ENCB"));
    EXPECT_EQ(m_game->m_nCurrentWorldMapLink, static_cast<int32_t>(WOODS_TO_HILLS));
    // The first link counts in full, 36000, and half of the second adds 27000, which makes 63000.
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime - before, 2 * UNIT + 3 * UNIT / 2);
    ASSERT_NE(m_member->m_pArea, nullptr);
    EXPECT_EQ(m_member->m_pArea->m_resRef, CResRef("ENCB"));
    EXPECT_EQ(m_member->m_nDirection, CScreenWorldMap::LEAVE_NORTH) << "an encounter arrival faces north";

    // The next journey starts from the middle of that link.
    Screen().StartWorldMap(1, -1, 1);
    // The session still holds WOODS_TO_HILLS as the current link, so only its second half, 27000,
    // is left to HILLS.
    EXPECT_EQ(Screen().CalculateTravelTime(2), 3 * UNIT / 2);
}

// A forced encounter needs neither an encounter area on the link nor a roll: the links here have
// no encounters. It replaces the arrival, while the clock and the member's rest time stay as they
// were.
TEST_F(TravelJourney, AForcedEncounterTakesNoTimeAndIsForgottenOnEveryMachine) {
    Screen().m_forcedEncounterArea = "ENCA";
    // An empty name asks whether any encounter is forced. Another name asks for that one and is
    // compared without regard to case.
    EXPECT_TRUE(Screen().IsForcedRandomEncounterActive(""));
    EXPECT_TRUE(Screen().IsForcedRandomEncounterActive("enca"));
    EXPECT_FALSE(Screen().IsForcedRandomEncounterActive("ENCB"));
    const uint32_t before = m_game->m_worldTimer.m_gameTime;
    const uint32_t rested = m_member->m_nLastRestTime;
    Open();
    Screen().OnAreaMouseClick(1);
    ASSERT_NE(m_member->m_pArea, nullptr);
    EXPECT_EQ(m_member->m_pArea->m_resRef, CResRef("ENCA"));
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, before);
    EXPECT_EQ(m_member->m_nLastRestTime, rested);
    EXPECT_EQ(m_game->m_nCurrentWorldMapLink, static_cast<int32_t>(HOME_TO_WOODS))
        << "the walk stopped on its last link";
    // The screen forgets the forced area during the click itself, before the queued messages are
    // handled, so a second journey opened at once would not meet it again.
    EXPECT_FALSE(Screen().IsForcedRandomEncounterActive(""));
    Pump();
    EXPECT_FALSE(Screen().IsForcedRandomEncounterActive("")) << "the clearing message clears it again";
}

TEST_F(TravelJourney, TheJourneyArrivesAtTheLinksEntranceAndTiresThePartyNoMoreThanThirtyHours) {
    // Rested long ago: the journey may only bring the member to 30 hours past the rest.
    m_game->m_worldTimer.m_gameTime = 200000;
    // The member starts 134000 past its rest. The journey adds 36000, which would make 170000, so
    // the rest time has to move forward with the clock for the difference to end at
    // FATIGUE_TIME_CAP.
    m_member->m_nLastRestTime = 200000 - 134000;
    Open();
    Screen().OnAreaMouseClick(1);
    ASSERT_NE(m_member->m_pArea, nullptr);
    EXPECT_EQ(m_member->m_pArea->m_resRef, CResRef("WOODS"));
    EXPECT_EQ(m_game->m_nCurrentWorldMapLink, -1);
    // The entrance (40, 30) is cell (2, 2); the member stands on a cell centre.
    EXPECT_EQ(m_member->m_pos.x % 16, 8);
    // A cell is 16 by 12 pixels, and the centre of cell (2, 2) is (40, 30), the entrance itself.
    // Only the remainders are compared, so a placement in a neighbouring cell would pass as well.
    EXPECT_EQ(m_member->m_pos.y % 12, 6);
    EXPECT_EQ(m_member->m_nDirection, 12) << "the entrance's facing";
    const uint32_t now = m_game->m_worldTimer.m_gameTime;
    EXPECT_EQ(now, 200000 + 2 * UNIT);
    EXPECT_EQ(now - m_member->m_nLastRestTime, CScreenWorldMap::FATIGUE_TIME_CAP);
    EXPECT_EQ(m_game->m_saveGameName, m_game->GetSaveGameName(CVanGame::SAVESLOT_AUTO, 1)) << "the autosave's name";
}

TEST_F(TravelJourney, AMissingEntranceIsLoggedAndThePartyArrivesAtTheCentre) {
    // WOODS is served with the entrance FromHome only, so this name is not found there. The
    // journey still has to end in WOODS, with the party in the area.
    m_links[HOME_TO_WOODS].m_entry = "Nowhere";
    ReadMap();
    // The capture is set up before the click because the message is written during the arrival.
    CLogCapture log;
    Open();
    Screen().OnAreaMouseClick(1);
    EXPECT_TRUE(log.Has("Bad Area file, in area \"WOODS\" need entry point \"Nowhere\"."));
    ASSERT_NE(m_member->m_pArea, nullptr);
    EXPECT_EQ(m_member->m_pArea->m_resRef, CResRef("WOODS"));
}

// A click on the area the party stands in ends the screen as a journey of no length: the member
// stays in its area, the clock stands still, and the party comes back selected.
TEST_F(TravelJourney, ClickingThePartysOwnAreaClosesTheMapWithoutTime) {
    const uint32_t before = m_game->m_worldTimer.m_gameTime;
    Open();
    Screen().OnAreaMouseClick(0);
    EXPECT_EQ(m_member->m_pArea, m_area);
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, before);
    EXPECT_EQ(Screen().m_bStarted, 0) << "closed";
    EXPECT_NE(m_member->m_bSelected, 0) << "the party is selected";
}

TEST_F(TravelJourney, ViewingFromTheAreaMapTakesNoClicks) {
    // The first argument 0 opens the map for viewing. Both ways to set out, the click on an area
    // and TravelToSelected, then have to leave the member where it is.
    Screen().StartWorldMap(0, CScreenWorldMap::LEAVE_EAST, 1);
    EXPECT_FALSE(Screen().IsTravelButtonVisible());
    Screen().OnAreaMouseClick(1);
    EXPECT_EQ(m_member->m_pArea, m_area);
    Screen().TravelToSelected();
    EXPECT_EQ(m_member->m_pArea, m_area);
}

// The two functions work in turn: the edge bits of a link become a facing, and the facing picks
// the point inside the arrival area. The facing looks into the area, away from the edge it stands
// at.
TEST(WorldMapArrival, TheEdgeBitsGiveTheFacingAndTheFacingTheEdgeOfArrival) {
    struct Case {
        uint32_t edges;
        int16_t facing;
        CPoint point; // in an area of 800 x 600 pixels
    };
    // Bits 0x1, 0x2, 0x4 and 0x8 give facings 0, 4, 8 and 12. With 0x3 the lowest bit decides. No
    // bit gives 10, which belongs to no edge and so takes the centre. The far edges count from the
    // last pixel: 800 - 1 - 160 is 639.
    const Case cases[] = {
        {0x1, 0, CPoint(400, 120)},       {0x4, 8, CPoint(400, 600 - 121)}, {0x8, 12, CPoint(160, 300)},
        {0x2, 4, CPoint(800 - 161, 300)}, {0x3, 0, CPoint(400, 120)},       {0x0, 10, CPoint(400, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edges);
        EXPECT_EQ(CScreenWorldMap::FacingOfEntryEdges(c.edges), c.facing);
        EXPECT_EQ(CScreenWorldMap::EdgeEntryPoint(CSize(800, 600), c.facing), c.point);
    }
    // A facing is a sixteenth of a turn, 22.5 degrees, and the angle lies half a turn from it: 12
    // is 270 degrees, plus 180 is 450, which wraps to 90.
    EXPECT_EQ(CScreenWorldMap::FormationAngle(0), 180);
    EXPECT_EQ(CScreenWorldMap::FormationAngle(8), 0);
    EXPECT_EQ(CScreenWorldMap::FormationAngle(12), 90);
}

namespace {

// The map's drawing side: a mosaic of the size a test gives and an icon animation whose frame k
// is 10 + 2k pixels wide (8 high, centred), sequence 0 of six frames, 1 of four, 2 of five.
class WorldMapView : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        m_app->m_pEngineWorldMap = new CScreenWorldMap();
        CBamWriter icons;
        std::vector<uint16_t> frames;
        for (int k = 0; k < 6; ++k) {
            CBamFrame frame;
            frame.width = static_cast<uint16_t>(10 + 2 * k);
            frame.height = 8;
            // With the centre in the middle of the frame, an icon extends equally to both sides of
            // its area's position: frame 0 at x = 100 starts at 95. The expected hits below rest
            // on this.
            frame.centerX = static_cast<int16_t>(frame.width / 2);
            frame.centerY = 4;
            frame.pixels.assign(static_cast<size_t>(frame.width) * 8, 1);
            frames.push_back(icons.AddFrame(frame));
        }
        icons.AddCycle(frames);
        // The shorter sequences reuse the first frames, so a width identifies the same frame
        // number in each sequence.
        icons.AddCycle({frames[0], frames[1], frames[2], frames[3]});
        icons.AddCycle({frames[0], frames[1], frames[2], frames[3], frames[4]});
        ServeImage("MAPICONS", 1000, icons.Build());
    }
    // Serves the map's background in one flat colour, since only its size matters to these tests.
    // Serving it again under the same name changes the size that the next StartWorldMap sees.
    void ServeMosaic(uint16_t width, uint16_t height) {
        ServeImage("WORLDMOS", 1004,
                   CMosWriter(width, height, 64, std::vector<uint8_t>(static_cast<size_t>(width) * height, 3)).Build());
    }
    void ReadMap(const std::vector<CWorldMapWriter::CArea>& areas,
                 const std::vector<CWorldMapWriter::CLink>& links = {}) {
        CWorldMapWriter::CMap map;
        map.m_areas = areas;
        map.m_links = links;
        const std::vector<unsigned char> bytes = CWorldMapWriter().Map(map).Build();
        ASSERT_TRUE(m_game->m_worldMap.Read(bytes.data(), bytes.size()));
    }
    CScreenWorldMap& Screen() { return *m_app->m_pEngineWorldMap; }
};

} // namespace

TEST_F(WorldMapView, TheViewStaysOnTheMosaicAndASmallMosaicStaysCentred) {
    ReadMap({{"HOME", "", 0xD, {}, {}, 100, 100}});
    m_game->m_currentWorldMapArea = "HOME";
    struct Case {
        uint16_t width, height;
        CPoint asked, kept;
    };
    // The view is 1000 by 564 pixels. On a mosaic of 2000 by 1000 its corner may go from 0 to 1000
    // and from 0 to 436. A mosaic of 400 by 300 is smaller than the view, so the range turns
    // negative: -600 to 0 and -264 to 0.
    const Case cases[] = {
        {2000, 1000, CPoint(5000, -5), CPoint(1000, 0)}, {2000, 1000, CPoint(-5, 5000), CPoint(0, 436)},
        {400, 300, CPoint(0, 0), CPoint(0, 0)},          {400, 300, CPoint(-700, -700), CPoint(-600, -264)},
        {400, 300, CPoint(50, 50), CPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        ServeMosaic(c.width, c.height);
        Screen().StartWorldMap(1, -1, 1);
        Screen().SetMapView(c.asked);
        EXPECT_EQ(Screen().m_ptMapView, c.kept);
    }
    // Opening centres a small mosaic as a whole: half of (mosaic - view).
    ServeMosaic(400, 300);
    Screen().StartWorldMap(1, -1, 1);
    EXPECT_EQ(Screen().m_ptMapView, CPoint(-300, -132));
}

TEST_F(WorldMapView, ADragStartsPastItsSlackAndThenFollowsEveryMove) {
    ServeMosaic(2000, 1000);
    ReadMap({{"HOME", "", 0xD, {}, {}, 100, 100}});
    Screen().StartWorldMap(1, -1, 1);
    Screen().SetMapView(CPoint(500, 200));
    // The view is worked out from the press point and the view at that time, not from the move
    // before. The pointer at 306 is 6 past the press, giving 500 - 6 = 494; back at 301 it is 1
    // past, giving 499.
    Screen().OnMapMouseDown(300, 300);
    Screen().OnMapMouseMove(305, 304);
    EXPECT_EQ(Screen().m_ptMapView, CPoint(500, 200)) << "within the slack";
    Screen().OnMapMouseMove(306, 300);
    EXPECT_EQ(Screen().m_ptMapView, CPoint(494, 200));
    Screen().OnMapMouseMove(301, 301);
    EXPECT_EQ(Screen().m_ptMapView, CPoint(499, 199)) << "once dragging, small moves follow";
    Screen().OnMapMouseUp(301, 301);
    Screen().OnMapMouseMove(340, 340);
    EXPECT_EQ(Screen().m_ptMapView, CPoint(499, 199)) << "released";
}

TEST_F(WorldMapView, OfOverlappingAreasTheLaterVisibleAndReachableOneIsHit) {
    ServeMosaic(2000, 1000);
    // Icons of frame 2 (14 wide) for unvisited, unreachable areas; frame 0 (10 wide) reachable.
    ReadMap({{"FIRST", "", 0x1, {}, {}, 100, 100},
             {"SECOND", "", 0x5, {}, {}, 108, 100},
             {"THIRD", "", 0x1, {}, {}, 104, 100},
             {"HIDDEN", "", 0x0, {}, {}, 300, 100}});
    Screen().StartWorldMap(1, -1, 1);
    Screen().SetMapView(CPoint(0, 0));
    // The icons begin at x = 93 for FIRST, 103 for SECOND and 97 for THIRD, so 106 lies in all
    // three. THIRD comes later but cannot be reached, so SECOND wins. At 94 only FIRST is there,
    // and it is returned although it is unreachable.
    EXPECT_EQ(Screen().FindAreaHit(CPoint(106, 100)), 1);
    EXPECT_EQ(Screen().FindAreaHit(CPoint(94, 100)), 0);
    EXPECT_EQ(Screen().FindAreaHit(CPoint(300, 100)), 3) << "a hidden area has a rectangle";
    EXPECT_EQ(Screen().FindAreaHit(CPoint(600, 600)), CScreenWorldMap::INVALID_AREA);
    // FindAreaHit reports hidden and unreachable areas too, so the press has to check the flags
    // itself before it selects one.
    Screen().OnMapMouseDown(300, 100);
    EXPECT_EQ(Screen().m_nSelectedArea, CScreenWorldMap::INVALID_AREA) << "a hidden area is not picked";
    Screen().OnMapMouseDown(94, 100);
    EXPECT_EQ(Screen().m_nSelectedArea, CScreenWorldMap::INVALID_AREA) << "an unreachable area is not picked";
    Screen().OnMapMouseDown(106, 100);
    EXPECT_EQ(Screen().m_nSelectedArea, 1);
}

TEST_F(WorldMapView, TheHighlightRunsThroughTheFramesPastTheFourth) {
    ServeMosaic(2000, 1000);
    CWorldMapWriter::CArea six{"SIX", "", 0x5, {}, {}, 100, 100};
    CWorldMapWriter::CArea four{"FOUR", "", 0x5, {}, {}, 300, 100};
    four.m_sequence = 1;
    CWorldMapWriter::CArea five{"FIVE", "", 0x5, {}, {}, 500, 100};
    five.m_sequence = 2;
    ReadMap({six, four, five});
    Screen().StartWorldMap(1, -1, 1);
    struct Case {
        uint32_t area;
        uint32_t counter;
        int32_t width; // of the frame shown: 10 + 2 x frame
    };
    // The highlight uses the frames from number 4 on and steps through them with the update
    // counter. Six frames leave two, so an even count shows 4 and an odd one 5. Five frames leave
    // only frame 4, and four leave none, so frame 0 stays.
    const Case cases[] = {
        {0, 10, 18}, {0, 11, 20}, {0, 12, 18}, // six frames: 4, 5, 4
        {1, 11, 10},                           // four frames: the first
        {2, 11, 18},                           // five frames: the fifth
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.area << " update " << c.counter);
        m_app->m_nFrameCount = c.counter;
        Screen().m_nHighlightedArea = static_cast<int32_t>(c.area);
        // Called for its side effect: it brings m_areaIconRects up to date for the frame now
        // shown, and the width is read from there.
        Screen().GetAreaRect(0, c.area);
        EXPECT_EQ(Screen().m_areaIconRects[c.area].Width(), c.width);
    }
}

// A label's lines stay whole whatever the icon's width: the TrueType label font measures the
// caption and the travel time as they stand, and the hit rectangle grows to hold them.
TEST_F(WorldMapView, ALabelKeepsItsLinesWholeAndTheHitRectangleHoldsThem) {
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::vector<char> font((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The test depends on a font file of the system, and an empty buffer would make the
    // measurements below meaningless, so it stops here if the file cannot be read.
    ASSERT_FALSE(font.empty()) << "the test font";
    dimmServiceFromMemory(dimmGetResObject(CResRef("FLOATTXT"), 1034, true), font.data(), static_cast<int>(font.size()),
                          true, true);
    CTestTree tree;
    CTlkWriter tlk;
    tlk.AddText("");
    const uint32_t caption = tlk.AddText("Village of the Lantern");
    const auto path = tree.WriteFile("install/dialog.tlk", tlk.Build());
    ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
    ServeMosaic(2000, 1000);
    CWorldMapWriter::CArea home{"HOME", "", 0xD, {}, {}, 400, 300};
    home.m_caption = caption;
    ReadMap({home});
    m_game->m_currentWorldMapArea = "HOME";
    Screen().StartWorldMap(1, -1, 1);

    const CString label = Screen().AreaLabel(0, caption, 0xD);
    ASSERT_NE(label.Find('\n'), -1) << "a visible area's label has its travel time on a second line";
    CVidFont measure;
    // Measures with the same font resource as the labels, so that its widths and heights can be
    // compared with the screen's rectangles.
    measure.SetResRef(CResRef("FLOATTXT"), 0);
    const int captionWidth = measure.GetStringLength("Village of the Lantern", 4096);
    ASSERT_GT(captionWidth, 100) << "the caption is far wider than the icon (10 pixels)";
    const CRect& hit = Screen().m_areaHitRects[0];
    const CRect& icon = Screen().m_areaIconRects[0];
    EXPECT_GT(hit.Width(), captionWidth) << "the caption fits on its line";
    // The hit rectangle is the icon, a gap of 2 pixels and the label below one another, so taking
    // away the first two leaves the label's height.
    EXPECT_EQ(hit.Height() - icon.Height() - 2, measure.GetStringHeight(label, hit.Width()))
        << "the label is as tall as its own two lines";
    // At the icon's 10 pixels the caption would break into more lines. This shows that the height
    // checked above really depends on the width chosen for the label.
    EXPECT_LT(measure.GetStringHeight(label, hit.Width()), measure.GetStringHeight(label, icon.Width()))
        << "wrapped to the icon the label would take more lines";
}

TEST_F(WorldMapView, TheMarkerSitsOnTheLinkOrOnItsAreaOrItsFallback) {
    ServeMosaic(2000, 1000);
    ReadMap({{"HOME", "", 0xD, {0, 0, 0, 0}, {0, 0, 0, 1}, 100, 100},
             {"WOODS", "", 0x5, {1, 1, 1, 1}, {0, 0, 0, 0}, 301, 201},
             {"AR2626", "", 0x5, {1, 1, 1, 1}, {0, 0, 0, 0}, 500, 400}},
            {{1, "", 0, 2}});
    struct Case {
        const char* area;
        int32_t link;
        CPoint marker;
    };
    // On link 0 the marker is halfway between its two areas, rounded down: (100 + 301) / 2 is 200
    // and (100 + 201) / 2 is 150. An unknown area name falls back to AR2626, while an empty name
    // gives (0, 0) even though AR2626 is on the map.
    const Case cases[] = {
        {"HOME", -1, CPoint(100, 100)},
        {"HOME", 0, CPoint(200, 150)},
        {"ELSEWHERE", -1, CPoint(500, 400)},
        {"", -1, CPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        m_game->m_currentWorldMapArea = c.area;
        m_game->m_nCurrentWorldMapLink = c.link;
        Screen().StartWorldMap(1, -1, 1);
        CPoint marker;
        Screen().GetMarkerPosition(marker);
        EXPECT_EQ(marker, c.marker);
    }
    ReadMap({{"HOME", "", 0xD, {}, {}, 100, 100}});
    m_game->m_currentWorldMapArea = "ELSEWHERE";
    Screen().StartWorldMap(1, -1, 1);
    // The marker starts away from the origin, so (0, 0) afterwards shows that the call wrote it.
    CPoint marker(7, 7);
    Screen().GetMarkerPosition(marker);
    EXPECT_EQ(marker, CPoint(0, 0)) << "no fallback area either";
}

TEST_F(WorldMapView, TheIconPaletteShadesTowardTheMapColourOncePerColour) {
    CScreenWorldMap& screen = Screen();
    screen.SetAreaPalette(CScreenWorldMap::AREA_COLOR_EXPLORABLE, 1); // R 0x19, G 0x00, B 0x32
    // These are the steps of the gradient in whole numbers: 80, 70 and 7. At entry 255 they give
    // red (3750 + 255 * 80) / 150 = 161, green 119 and blue 61. The order of the divisions
    // matters, because each one cuts off a remainder.
    const int32_t dR = ((230 - 0x19) * 100) / 256, dG = (180 * 100) / 256, dB = ((70 - 0x32) * 100) / 256;
    for (int32_t i : {0, 1, 128, 255}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(screen.m_palette[i].rgbRed, (0x19 * 150 + i * dR) / 150);
        EXPECT_EQ(screen.m_palette[i].rgbGreen, (i * dG) / 150);
        EXPECT_EQ(screen.m_palette[i].rgbBlue, (0x32 * 150 + i * dB) / 150);
    }
    const uint32_t computed = screen.m_nPaletteComputations;
    // The gradient argument differs from the first call, yet nothing is computed: the colour alone
    // decides whether the palette is still good.
    screen.SetAreaPalette(CScreenWorldMap::AREA_COLOR_EXPLORABLE, 0);
    EXPECT_EQ(screen.m_nPaletteComputations, computed) << "the same colour is not computed again";
    // Without a gradient every entry takes the state colour.
    screen.SetAreaPalette(CScreenWorldMap::AREA_COLOR_NORMAL, 0);
    for (int32_t i : {0, 1, 200, 255}) {
        EXPECT_EQ(screen.m_palette[i].rgbRed, 0x64);
        EXPECT_EQ(screen.m_palette[i].rgbGreen, 0x32);
        EXPECT_EQ(screen.m_palette[i].rgbBlue, 0x14);
    }
}
