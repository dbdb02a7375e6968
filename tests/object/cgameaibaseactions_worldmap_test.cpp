/*
 * Runs the scripted actions that change the world map, its links and the map notes of areas. SetUp
 * builds a small map of two areas in memory and loads it through the game's own reader, so the
 * tests address areas by index: 0 is AR0100 and 1 is AR0200. Some actions change the map at once
 * and, in a session, send a network message; others only queue a local message and take effect
 * when Pump runs it. A check placed before or after Pump therefore tests a different thing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionTest.h"
#include "WorldMapWriter.h"
#include "net/cmessageworld.h"
#include "object/cgameaigame.h"
#include "screens/vanscreenworldmap.h"

class WorldMapActions : public CActionTest {
  protected:
    // The base SetUp must come first, since m_game is used here. AR0100 starts with flags 0x4 and
    // AR0200 with 0x0, and the single link leads to area 1. A failed ASSERT here keeps the test
    // body from running on a map that was not read.
    void SetUp() override {
        CActionTest::SetUp();
        CWorldMapWriter::CMap map;
        map.m_areas = {{"AR0100", "", 0x4, {0, 0, 0, 0}, {1, 0, 0, 0}}, {"AR0200", "", 0x0, {}, {}}};
        map.m_links = {{1, "AR9000", 10}};
        const std::vector<unsigned char> bytes = CWorldMapWriter().Map(map).Build();
        ASSERT_TRUE(m_game->m_worldMap.Read(bytes.data(), bytes.size()));
    }
    // Unlike the other fixture's Run, this one takes the id and strings directly and sets no point
    // or target.
    int16_t Run(int16_t id, int32_t int1 = 0, const char* string1 = "", const char* string2 = "") {
        if (m_actor == nullptr) m_actor = Make<CGameAIBase>(CPoint(50, 50));
        CAIAction action = Action(id, -1, int1);
        action.m_string1 = string1;
        action.m_string2 = string2;
        return Execute(m_actor, action);
    }
    // Looks only at the first map and follows the returned pointer unchecked, so the index must be
    // 0 or 1, and the map must still be loaded.
    uint32_t Flags(int area) { return m_game->m_worldMap.GetArea(0, static_cast<uint32_t>(area))->m_flags; }
    const std::vector<CSentMessage>& Outgoing() { return SentMessages(); }

    CGameAIBase* m_actor = nullptr;
};

// Revealing AR0200 turns its flags from 0x0 to 0x3, and action 251 takes both bits away again. The
// name is matched without regard to case.
TEST_F(WorldMapActions, RevealsChangeThisMapAndTellTheOthersInASession) {
    EXPECT_EQ(Run(CAIAction::REVEALAREAONMAP, 0, "ar0200"), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Flags(1), 0x3u);
    EXPECT_TRUE(Outgoing().empty()) << "nobody to tell outside a session";

    OpenSession(false);
    EXPECT_EQ(Run(251, 0, "AR0200"), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Flags(1), 0x0u);
    ASSERT_EQ(Outgoing().size(), 1u);
    EXPECT_TRUE(Outgoing()[0].m_sPlayer.IsEmpty()) << "for every player";
    // After the three header bytes comes the name with its length in front, then one byte that is
    // 0 for hiding and 1 for revealing.
    const std::vector<uint8_t> expected = {
        CNetwork::SPEC_MSG_FLAG_ENABLED, 'm', 'R', 6, 'A', 'R', '0', '2', '0', '0', 0};
    EXPECT_EQ(Outgoing()[0].m_data, expected);

    // A long name is the resource name of its first 8 characters, "AR0100LO": no area of this
    // map, and at most 8 characters on the wire.
    Run(CAIAction::REVEALAREAONMAP, 0, "AR0100LONGNAME");
    ASSERT_EQ(Outgoing().size(), 2u);
    EXPECT_EQ(Outgoing()[1].m_data.size(), 3u + 1 + 8 + 1);
    EXPECT_EQ(Outgoing()[1].m_data.back(), 1);
    // AR0100 keeps 0x4: the shortened name must match a whole area name, not merely begin with
    // one.
    EXPECT_EQ(Flags(0), 0x4u);
}

// The link is found by the names of the areas at its two ends, and here it is the only one, at
// index 0.
TEST_F(WorldMapActions, EncounterProbabilityIsSetOnTheLink) {
    EXPECT_EQ(Run(CAIAction::SETENCOUNTERPROBABILITY, 55, "AR0100", "AR0200"), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_game->m_worldMap.m_maps[0].m_links[0].m_encounterProbability, 55u);
}

TEST_F(WorldMapActions, AreaFlagsOfTheMapChangeByMessage) {
    EXPECT_EQ(Run(373, 0x18, "AR0200"), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Flags(1), 0x0u) << "not before the message runs";
    const std::vector<CMessageSetWorldmapAreaFlag*> queued = Queued<CMessageSetWorldmapAreaFlag>();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->m_mask, 0x18u);
    EXPECT_EQ(queued[0]->m_set, 1);
    Pump();
    EXPECT_EQ(Flags(1), 0x18u);
    // Action 374 clears the bits of its mask: 0x18 without 0x10 leaves 0x08. Both messages wait in
    // the queue until the one Pump below.
    Run(374, 0x10, "AR0200");
    Run(373, 0x1, "AR7777"); // no such area: nothing
    Pump();
    EXPECT_EQ(Flags(1), 0x08u);
    EXPECT_EQ(Flags(0), 0x04u);
}

// The first half only inspects the queued messages. The campaign name has nine characters and is
// kept as a resource name of eight, so CAMPAIGN2 arrives as CAMPAIGN.
TEST_F(WorldMapActions, TheMapCampaignAndEncounterTravelAsMessages) {
    Run(367, 0, "WORLDMP2");
    Run(372, 0, "CAMPAIGN2");
    Run(357, 0, "AR0300", "ExitNorth");
    ASSERT_EQ(Queued<CMessageSetWorldmap>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetWorldmap>()[0]->m_worldMap, CResRef("WORLDMP2"));
    ASSERT_EQ(Queued<CMessageSetCampaign>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetCampaign>()[0]->m_campaign, CResRef("CAMPAIGN"));
    const std::vector<CMessageForceRandomEncounter*> forced = Queued<CMessageForceRandomEncounter>();
    ASSERT_EQ(forced.size(), 1u);
    EXPECT_EQ(forced[0]->m_area, CResRef("AR0300"));
    EXPECT_EQ(forced[0]->m_entry, CString("ExitNorth"));

    // Running them: the world map named is read (none is served: the map empties), and the
    // world-map screen keeps the encounter.
    m_app->m_pEngineWorldMap = new CScreenWorldMap();
    // Throws away the three messages inspected above, so that Pump runs just the two queued next.
    // The screen already exists by then, as the encounter is stored in it.
    DropMessages();
    Run(357, 0, "AR0300", "ExitNorth");
    Run(367, 0, "WORLDMP2");
    Pump();
    EXPECT_EQ(m_app->m_pEngineWorldMap->m_forcedEncounterArea, CResRef("AR0300"));
    EXPECT_EQ(m_app->m_pEngineWorldMap->m_forcedEncounterEntry, CString("ExitNorth"));
    EXPECT_EQ(m_game->m_worldMap.m_resRef, CResRef("WORLDMP2"));
    EXPECT_EQ(m_game->m_worldMap.GetNumMaps(), 0u);
}

// Two issuers stand in the same area, AR0200, while m_area is the visible one. The creature's note
// goes to the visible area, the area script's to the area it belongs to.
TEST_F(WorldMapActions, MapNotesGoToTheVisibleAreaUnlessAnAreaScriptWrites) {
    CGameArea* other = new CGameArea(1);
    other->m_resRef = "AR0200";
    other->m_bAreaLoaded = 1;
    // The second area is entered in the game's table and marked as loaded by hand, without reading
    // any area file.
    m_game->m_gameAreas[1] = other;

    struct Case {
        CGameAIBase* issuer;
        CGameArea* written;
        CGameArea* untouched;
    };
    CGameSprite* creature = Make<CGameSprite>();
    creature->AddToArea(other, CPoint(10, 10), 0, CGameObject::LIST_FRONT);
    CGameAIArea* areaScript = Make<CGameAIArea>();
    areaScript->AddToArea(other, CPoint(0, 0), 0, CGameObject::LIST_BACK);
    const Case cases[] = {{creature, m_area, other}, {areaScript, other, m_area}};
    for (const Case& c : cases) {
        // Both lists are emptied for each case, so that a note from the previous issuer is not
        // counted.
        m_area->m_cGameAreaNotes.m_lNotes.clear();
        other->m_cGameAreaNotes.m_lNotes.clear();
        CAIAction action = Action(CAIAction::ADDMAPNOTE, -1, 4711, 5);
        action.m_point = CPoint(70000, 300); // x is kept in 16 bits
        EXPECT_EQ(Execute(c.issuer, action), CGameAIBase::ACTION_DONE);
        ASSERT_EQ(c.written->m_cGameAreaNotes.m_lNotes.size(), 1u);
        EXPECT_TRUE(c.untouched->m_cGameAreaNotes.m_lNotes.empty());
        const CAreaUserNote& note = c.written->m_cGameAreaNotes.m_lNotes[0];
        EXPECT_EQ(note.m_strref, 4711u);
        EXPECT_EQ(note.m_colour, 5);
        EXPECT_EQ(note.m_flags, CAreaUserNote::FLAG_PREDEFINED);
        // 70000 does not fit into 16 bits and wraps to 4464.
        EXPECT_EQ(note.m_posX, 70000 - 65536);
        EXPECT_EQ(note.m_posY, 300);
    }
    // A second note at the same place is kept apart until the notes are shown.
    Execute(creature, Action(CAIAction::ADDMAPNOTE, -1, 4712, 1));
    Execute(creature, Action(CAIAction::ADDMAPNOTE, -1, 4713, 1));
    EXPECT_EQ(m_area->m_cGameAreaNotes.m_lNotes.size(), 2u);
}
