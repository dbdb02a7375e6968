// The party's travel: leaving by the edge (the party within reach of the exit, someone near it,
// then the world map) and through a travel region into another area, in formation at the
// region's entrance.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "LogCapture.h"
#include "SpriteWorldTest.h"
#include "area/cgametrigger.h"
#include "script/caiutil.h"

namespace {

constexpr const char* OTHER = "AR0200";
constexpr const char* ENTRANCE = "FromNorth";
const CPoint ENTRANCE_POINT(408, 246); // the centre of cell (25, 20)

} // namespace

// Two party members stand two cells, 32 pixels, apart in one area; a second area holds the
// entrance the regions lead to.
class PartyTravel : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        m_other = OtherArea(OTHER, ENTRANCE, ENTRANCE_POINT);
        for (const CPoint& cell : {CPoint(20, 20), CPoint(22, 20)}) {
            CGameSprite* member = Creature(cell, CAIObjectType::EA_PC);
            m_game->AddCharacterToParty(member->m_id, -1);
            m_party.push_back(member);
        }
        m_game->m_characterFixedOrder[0] = m_party.front()->m_id;
        m_area->m_nPartyCount = 2;
    }
    CGameTrigger* Region(const CPoint& cell, uint32_t flags) {
        auto* region = Make<CGameTrigger>(Centre(cell), CGameObject::LIST_BACK);
        region->m_triggerType = 2;
        // Three cells by three around the given cell. For cell (21, 21) that is x 320 to 368 and y
        // 240 to 276, which takes in the centres of both members' cells, (328, 246) and (360,
        // 246).
        region->m_rBounding = CRect(cell.x * 16 - 16, cell.y * 12 - 12, cell.x * 16 + 32, cell.y * 12 + 24);
        region->m_newArea = OTHER;
        region->m_newEntryPoint = ENTRANCE;
        region->m_dwFlags = flags;
        return region;
    }
    int16_t LeaveBy(CGameSprite* actor, const CPoint& exit) {
        return Execute(actor, CAIAction(CAIAction::LEAVEAREA, exit, 0, 0));
    }
    int16_t Through(CGameSprite* actor, const CGameTrigger* region) {
        // The region goes in by its handle as the first integer; the point is left at (-1, -1)
        // because the region, not a position, says where to go.
        return Execute(actor, CAIAction(CAIAction::LEAVEAREANAME, CPoint(-1, -1), region->m_id, 0));
    }

    CGameArea* m_other = nullptr;
    std::vector<CGameSprite*> m_party;
};

// The second member stands 32 pixels to the right of the leader, so each exit on the left is 32
// pixels further from it: 220 gives 252, inside 256 but with nobody inside 192; 240 gives 272, out
// of reach; 150 gives 182, and the party goes.
TEST_F(PartyTravel, LeavingByTheEdgeNeedsThePartyInReachAndSomeoneNearTheExit) {
    CGameSprite* leader = m_party.front();
    m_game->SelectCharacter(leader->m_id, 0);
    ASSERT_EQ(m_game->m_group.GetCount(), 1);
    // 300 pixels away: the action ends without a word.
    EXPECT_EQ(LeaveBy(leader, CPoint(leader->m_pos.x + 300, leader->m_pos.y)), CGameAIBase::ACTION_DONE);
    // The leader 220 pixels from the exit, the other on its far side: nobody within 192.
    EXPECT_EQ(LeaveBy(leader, CPoint(leader->m_pos.x - 220, leader->m_pos.y)), CGameAIBase::ACTION_ERROR);
    // The other member beyond 256 pixels: the party has to gather.
    EXPECT_EQ(LeaveBy(leader, CPoint(leader->m_pos.x - 240, leader->m_pos.y)), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(m_game->m_group.GetCount(), 1) << "nobody left yet";
    // Both in reach, the leader 150 pixels from the exit: the party goes.
    EXPECT_EQ(LeaveBy(leader, CPoint(leader->m_pos.x - 150, leader->m_pos.y)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_game->m_group.GetCount(), 0) << "the party leaves the selection for the world map";
}

TEST_F(PartyTravel, ASwitchedOffRegionTakesNobody) {
    // The whole-party flag is set too and the party stands ready, so the refusal comes from the
    // deactivated flag.
    CGameTrigger* region = Region(CPoint(21, 21), CGameSprite::REGION_PARTY_REQUIRED | CGameSprite::REGION_DEACTIVATED);
    EXPECT_EQ(Through(m_party.front(), region), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(m_party.front()->m_pArea, m_area);
}

TEST_F(PartyTravel, ARegionForTheWholePartyTakesEveryoneInFormationToItsEntrance) {
    CGameTrigger* region = Region(CPoint(21, 21), CGameSprite::REGION_PARTY_REQUIRED);
    EXPECT_EQ(Through(m_party.front(), region), CGameAIBase::ACTION_DONE);
    for (CGameSprite* member : m_party)
        EXPECT_EQ(member->m_pArea, m_other);
    EXPECT_EQ(m_party.front()->m_pos, ENTRANCE_POINT) << "the leader's place is the entrance";
    EXPECT_NE(m_party[1]->m_pos, ENTRANCE_POINT);
    EXPECT_LE(CAIUtil::CountSquares(CGameSprite::CellOf(m_party[1]->m_pos), CGameSprite::CellOf(ENTRANCE_POINT)), 4);
    EXPECT_EQ(m_party.front()->m_nDirection, 12);
}

TEST_F(PartyTravel, ARegionForAnyoneTakesOnlyThoseBoundForIt) {
    CGameTrigger* region = Region(CPoint(21, 21), 0);
    // With no party flag on the region, this handle decides who goes along; -1 binds the second
    // member to nothing.
    m_party.front()->m_groupTriggerId = region->m_id;
    m_party[1]->m_groupTriggerId = -1;
    EXPECT_EQ(Through(m_party.front(), region), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_party.front()->m_pArea, m_other);
    EXPECT_EQ(m_party[1]->m_pArea, m_area) << "not bound for the region";
}

TEST_F(PartyTravel, AScriptedMoveSkipsTheHostsPermissionOnlyWhenTheHostOrderedIt) {
    // The last argument fills m_int2, the move's request to skip permission. It is honoured
    // outside a session and for the host's own move, but not for one marked as coming from a peer.
    CAIAction move(CAIAction::LEAVEAREALUA, CPoint(0, 0), 0, 1);
    EXPECT_EQ(CGameSprite::HonouredNoPermission(move), 1) << "outside a session";
    move.m_int2 = 0;
    EXPECT_EQ(CGameSprite::HonouredNoPermission(move), 0) << "not asked for";
    move.m_int2 = 1;

    OpenSession(true);
    EXPECT_EQ(CGameSprite::HonouredNoPermission(move), 1) << "the host's own move";
    move.m_flags |= CAIAction::FLAG_FROM_PEER;
    EXPECT_EQ(CGameSprite::HonouredNoPermission(move), 0) << "a client's move, the host decides";
}

// The part before the first dot is x, the part after it y, and each is read on its own: x.40 keeps
// 40 though its x is 0. A second dot ends y, so -5.7.9 gives 7, and a missing dot leaves y at 0.
TEST(EntriesCell, ACellReadsItsWholeNumbersAndWhatIsNoNumberReadsZero) {
    struct Case {
        const char* cell;
        CPoint point;
    } const cases[] = {
        {"1234.567", CPoint(1234, 567)}, {"nodot", CPoint(0, 0)},   {"12", CPoint(12, 0)},
        {"x.40", CPoint(0, 40)},         {"-5.7.9", CPoint(-5, 7)}, {"", CPoint(0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGameSprite::EntriesCellPoint(c.cell), c.point) << c.cell;
}

TEST_F(PartyTravel, AScriptedMoveRefusesAreaAndPictureNamesThatAreNoResourceNames) {
    CGameSprite* traveller = m_party.front();
    CLogCapture log;
    // Either name alone is enough for a refusal: the second pair has a valid area, and only its
    // picture name holds a slash.
    for (const auto& names : {std::pair<const char*, const char*>{"../AR02", ""}, {OTHER, "a/b"}}) {
        CAIAction move(CAIAction::LEAVEAREALUA, ENTRANCE_POINT, 0, 0);
        move.m_string1 = names.first;
        move.m_string2 = names.second;
        EXPECT_EQ(Execute(traveller, move), CGameAIBase::ACTION_ERROR) << names.first << " " << names.second;
        EXPECT_EQ(traveller->m_pArea, m_area);
    }
    // Another action that reads a name from m_string1; a backslash is refused just as a slash is.
    CAIAction entry(int16_t(350), CPoint(-1, -1), 0, 0);
    entry.m_string1 = "..\\AR02";
    EXPECT_EQ(Execute(traveller, entry), CGameAIBase::ACTION_ERROR);
    EXPECT_TRUE(log.HasPart("refused the resource name"));
}

TEST_F(PartyTravel, AScriptedMovesFacingIsTakenAmongTheSixteen) {
    CGameSprite* traveller = m_party.front();
    traveller->m_bGlobal = 1;
    // Only the low four bits count: 110 is 6 * 16 + 14 and 350 is 21 * 16 + 14, so both face 14.
    // The second pass starts in the area the first one reached and still ends as done.
    for (const int32_t facing : {110, 350}) {
        SCOPED_TRACE(facing);
        CAIAction move(CAIAction::LEAVEAREALUA, ENTRANCE_POINT, facing, 0);
        move.m_string1 = OTHER;
        EXPECT_EQ(Execute(traveller, move), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(traveller->m_pArea, m_other);
        EXPECT_EQ(traveller->m_nDirection, facing & 15);
    }
}
