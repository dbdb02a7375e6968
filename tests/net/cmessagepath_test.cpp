// Paths and walks on the wire: a found path handed to the machine that controls the walker, a
// walk given as a point or a whole path request, and a global creature's move to another area.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "RuleTextWriters.h"
#include "SpriteWorldTest.h"
#include "area/cpathsearch.h"
#include "net/cmessagecreature.h"

namespace {

// Returns the payload alone, without a typed header, so the offsets in these tests count from the
// body's first byte. The marshalled buffer belongs to the caller and is freed once copied.
std::vector<uint8_t> PathBody(CMessage& message) {
    uint8_t* data = nullptr;
    uint32_t length = 0;
    message.MarshalMessage(&data, &length);
    std::vector<uint8_t> body(data, data + length);
    delete[] data;
    return body;
}

// One walker serves as both ends of the wire. Its remote id is registered in the remote object
// array under its own local id, so a message written about it resolves to it again when read. It
// starts at cell (4, 4) as the host's creature; tests change m_remotePlayerID to make another
// machine its controller.
class PathWire : public CSpriteWorldTest {
  protected:
    static constexpr int32_t REMOTE_ID = 0x00070011;
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        m_walker = Creature(CPoint(4, 4));
        m_walker->m_remotePlayerID = HOST_PLAYER;
        m_walker->m_remoteObjectID = REMOTE_ID;
        m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, m_walker->m_id, 0);
    }
    // A path from the walker's own cell east along row 4.
    std::unique_ptr<CMessageSetPath> Path(int16_t steps, int16_t index = 1) {
        std::vector<int32_t> cells;
        // The first step is the walker's own cell: three steps give (4, 4), (5, 4) and (6, 4).
        for (int16_t i = 0; i < steps; ++i)
            cells.push_back(Step(CPoint(4 + i, 4)));
        // The target is the cell just past the last step, (7, 4) for three steps. With no steps a
        // null pointer is passed along with the zero count.
        return std::make_unique<CMessageSetPath>(Step(CPoint(4, 4)), cells.empty() ? nullptr : cells.data(), steps,
                                                 index, Centre(CPoint(4 + steps, 4)), m_walker->m_id, m_walker->m_id);
    }
    CGameSprite* m_walker = nullptr;
};

} // namespace

TEST_F(PathWire, APathTravelsWholeToTheMachineThatControlsTheWalker) {
    OpenSession(true);
    // An index of 2 differs from both the helper's default of 1 and the receiver's initial 0, so
    // finding it later shows that it travelled.
    auto path = Path(3, 2);
    EXPECT_EQ(path->m_area, CString("AR0100"));
    const std::vector<uint8_t> body = PathBody(*path);
    // With the six letters of AR0100 and three steps this is 25 + 6 + 12 = 43 bytes.
    ASSERT_EQ(body.size(), CMessageSetPath::WIRE_FIXED_LENGTH + 6 + 3 * 4) << "25 + n + 4c";
    EXPECT_EQ(body[8], 6) << "the short name field's length";

    // Starts with no steps, no target and ids of -1, so the values checked below were read from
    // the body.
    CMessageSetPath in(0, nullptr, 0, 0, {}, -1, -1);
    ASSERT_TRUE(in.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), CLIENT_PLAYER));
    EXPECT_EQ(in.m_targetId, m_walker->m_id);
    EXPECT_EQ(in.m_steps, (std::vector<int32_t>{Step(CPoint(4, 4)), Step(CPoint(5, 4)), Step(CPoint(6, 4))}));
    EXPECT_EQ(in.m_nStepIndex, 2);
    EXPECT_EQ(in.m_target, Centre(CPoint(7, 4)));
    in.Run();
    ASSERT_EQ(m_walker->m_nPath, 3);
    EXPECT_EQ(m_walker->m_nPathIndex, 2);
    EXPECT_EQ(m_walker->m_bSpriteUpdateOwed, 1) << "the other machines are owed the walk";

    // Cut short, padded, more steps declared than carried: refused.
    for (size_t cut = 0; cut < body.size(); ++cut) {
        CMessageSetPath part(0, nullptr, 0, 0, {}, -1, -1);
        EXPECT_FALSE(part.UnmarshalMessage(body.data(), static_cast<uint32_t>(cut), CLIENT_PLAYER)) << cut;
    }
    std::vector<uint8_t> longer = body;
    longer.push_back(0);
    CMessageSetPath padded(0, nullptr, 0, 0, {}, -1, -1);
    EXPECT_FALSE(padded.UnmarshalMessage(longer.data(), static_cast<uint32_t>(longer.size()), CLIENT_PLAYER));
    std::vector<uint8_t> more = body;
    // The name's length is at byte 8 and its letters fill bytes 9 to 14; four more bytes follow,
    // which puts the step count at 19. It claims 200 steps while the body still carries three.
    more[9 + 6 + 4] = 200;
    CMessageSetPath counted(0, nullptr, 0, 0, {}, -1, -1);
    EXPECT_FALSE(counted.UnmarshalMessage(more.data(), static_cast<uint32_t>(more.size()), CLIENT_PLAYER));
    std::vector<uint8_t> named = body;
    // The declared length and the inserted letters agree, so the body is well formed and is
    // accepted; the name AR0100XYZ is merely shortened to eight characters.
    named[8] = 9;
    named.insert(named.begin() + 9 + 6, {'X', 'Y', 'Z'});
    CMessageSetPath overlong(0, nullptr, 0, 0, {}, -1, -1);
    ASSERT_TRUE(overlong.UnmarshalMessage(named.data(), static_cast<uint32_t>(named.size()), CLIENT_PLAYER));
    EXPECT_EQ(overlong.m_area, CString("AR0100XY")) << "only the first 8 characters name anything";
    const int32_t before = m_walker->m_nPath;
    // The area is compared in Run, not while reading, so a message can be accepted and still
    // change nothing.
    overlong.Run();
    EXPECT_EQ(m_walker->m_nPath, before) << "an area not loaded here: the path is ignored";

    // Only where the walker is controlled.
    m_walker->m_remotePlayerID = CLIENT_PLAYER;
    // The bytes that were accepted at the top of the test are refused now that the walker has
    // another controller, and already on reading.
    CMessageSetPath elsewhere(0, nullptr, 0, 0, {}, -1, -1);
    EXPECT_FALSE(elsewhere.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), CLIENT_PLAYER));
}

// Each row starts from the same state, changes the message or the walker's situation, and runs the
// message directly without sending it through bytes. The step count and the cell afterwards tell
// whether the path was installed, ignored or installed after a jump.
TEST_F(PathWire, APathIsInstalledOnlyWhereItStillFits) {
    struct Case {
        const char* what;
        bool session;
        bool elsewhere;   // another machine controls the walker
        CPoint startCell; // where the message says the walk starts
        const char* area; // the area the message names
        int16_t steps;
        bool walking;      // the walker already walks to the same end
        int16_t pathAfter; // steps the walker holds afterwards
        CPoint cellAfter;
    };
    const Case cases[] = {
        {"installed", false, false, CPoint(4, 4), "AR0100", 3, false, 3, CPoint(4, 4)},
        {"no steps: an empty path", false, false, CPoint(4, 4), "AR0100", 0, false, 0, CPoint(4, 4)},
        {"NO_AREA never matches", false, false, CPoint(4, 4), CMessageSpriteUpdate::NO_AREA, 3, false, 0, CPoint(4, 4)},
        {"another area", false, false, CPoint(4, 4), "AR0200", 3, false, 0, CPoint(4, 4)},
        {"off the start without a session", false, false, CPoint(9, 9), "AR0100", 3, false, 0, CPoint(4, 4)},
        {"off the start in a session: put there first", true, false, CPoint(9, 9), "AR0100", 3, false, 3, CPoint(9, 9)},
        {"walking elsewhere to the same end", true, true, CPoint(4, 4), "AR0100", 3, true, 5, CPoint(4, 4)},
        {"walking here to the same end", true, false, CPoint(4, 4), "AR0100", 3, true, 3, CPoint(4, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.session) OpenSession(true);
        // HOST_PLAYER is this machine in the sessions opened here, so CLIENT_PLAYER makes the
        // walker a creature controlled elsewhere.
        m_walker->m_remotePlayerID = c.elsewhere ? CLIENT_PLAYER : HOST_PLAYER;
        // Undoes the previous row: the one that puts the walker at the start leaves it in cell (9,
        // 9).
        m_walker->JumpToPoint(Centre(CPoint(4, 4)), 0, 0, 0, 1);
        // A path left from an earlier row would otherwise be counted as this row's result.
        m_walker->DropPath();
        m_walker->SetSequence(CGameSprite::SEQ_READY);
        // The walker's own path has five steps and the message's has three, so the count
        // afterwards tells them apart: 5 means that it kept its own, 3 that the message replaced
        // it.
        if (c.walking) {
            // Five steps ending one cell short of the message's end.
            const std::vector<int32_t> own =
                Steps({CPoint(4, 4), CPoint(4, 5), CPoint(5, 5), CPoint(5, 4), CPoint(5, 3)});
            ASSERT_TRUE(m_walker->SetPath(own.data(), 5));
        }
        auto path = Path(c.steps);
        // The helper always starts at (4, 4) in AR0100, so the row's start and area are put in
        // afterwards. The steps are not moved with the start.
        path->m_startStep = Step(c.startCell);
        path->m_area = c.area;
        path->Run();
        // With no path the count is taken as 0 and m_nPath is not consulted.
        EXPECT_EQ(m_walker->m_pPath != nullptr ? m_walker->m_nPath : 0, c.pathAfter);
        EXPECT_EQ(CGameSprite::CellOf(m_walker->m_pos), c.cellAfter);
        // Closes the session by hand, so a row without one does not inherit it from the row
        // before.
        m_app->m_cNetwork.m_bSessionOpen = 0;
    }
}

// -- Walks given as a point or a request

TEST_F(PathWire, ARequestKeepsOnlyTheObjectsTheReceiverKnows) {
    OpenSession(false);
    CGameSprite* known = Creature(CPoint(10, 10));
    known->m_remotePlayerID = HOST_PLAYER;
    known->m_remoteObjectID = 0x00070012;
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, 0x00070012, known->m_id, 0);
    // Gets a remote id like the other creature but no entry in the remote object array, so a
    // reference to it can be written yet not resolved on reading.
    CGameSprite* unknown = Creature(CPoint(12, 10));
    unknown->m_remotePlayerID = HOST_PLAYER;
    unknown->m_remoteObjectID = 0x00070013;

    auto* request = new CSearchRequest();
    // The known creature stands between two unknown references, so the receiver has to close the
    // gap and move it to index 0 besides counting right.
    const int32_t bystanders[3] = {unknown->m_id, known->m_id, unknown->m_id};
    request->SetBystanders(bystanders, 3);
    const int32_t goals[1] = {known->m_id};
    request->SetTargetIds(goals, 1);
    const CPoint points[2] = {Centre(CPoint(8, 8)), Centre(CPoint(9, 8))};
    request->SetTargetPoints(points, 2);
    request->m_sourceId = m_walker->m_id;
    CMessageSetTarget out(CSearchRequest::LIST_BACK, {}, request, m_walker->m_id, m_walker->m_id);
    std::vector<uint8_t> body = PathBody(out);
    // Eight bytes for each of three bystanders, one target creature and two points: 48 on top of
    // the fixed part and the six-letter name. The unknown references are on the wire too; it is
    // the receiver that leaves them out.
    ASSERT_EQ(body.size(), CMessageSetTarget::REQUEST_FIXED_LENGTH + 6 + 8 * (3 + 1 + 2));

    CMessageSetTarget in(0, {}, nullptr, -1, -1);
    ASSERT_TRUE(in.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), HOST_PLAYER));
    ASSERT_NE(in.m_request, nullptr);
    ASSERT_EQ(in.m_request->m_nBystanders, 1) << "the two unknown references are left out";
    EXPECT_EQ(in.m_request->m_pBystanders[0], known->m_id);
    ASSERT_EQ(in.m_request->m_nTargetIds, 1);
    EXPECT_EQ(in.m_request->m_nTargetPoints, 2);
    EXPECT_EQ(in.m_request->m_pTargetPoints[1], Centre(CPoint(9, 8)));
    EXPECT_EQ(in.m_request->m_sourceId, m_walker->m_id);
    // The receiver supplies the search map from its own loaded area, which is why an area it has
    // not loaded makes the request unusable.
    EXPECT_EQ(in.m_request->m_pSearchBitmap, &m_area->m_searchBitmap);
    EXPECT_EQ(in.m_queue, CSearchRequest::LIST_BACK);

    for (size_t cut = 0; cut < body.size(); ++cut) {
        CMessageSetTarget part(0, {}, nullptr, -1, -1);
        EXPECT_FALSE(part.UnmarshalMessage(body.data(), static_cast<uint32_t>(cut), HOST_PLAYER)) << cut;
    }
    // A request for an area that is not loaded here has no search map: dropped.
    std::vector<uint8_t> away = body;
    // Changes a letter of the area name without touching its length, so the body stays well formed
    // and only the lookup of the area fails.
    away[20] = 'X';
    CMessageSetTarget elsewhere(0, {}, nullptr, -1, -1);
    EXPECT_FALSE(elsewhere.UnmarshalMessage(away.data(), static_cast<uint32_t>(away.size()), HOST_PLAYER));
    // A refused body leaves no request behind in the message.
    EXPECT_EQ(elsewhere.m_request, nullptr);
}

TEST_F(PathWire, APointTargetIsEighteenBytesAndStartsAWalk) {
    OpenSession(false);
    // The null request makes this the point form, which carries m_destination and has a fixed
    // length.
    CMessageSetTarget out(0, Centre(CPoint(9, 4)), nullptr, m_walker->m_id, m_walker->m_id);
    const std::vector<uint8_t> body = PathBody(out);
    ASSERT_EQ(body.size(), CMessageSetTarget::POINT_LENGTH);
    CMessageSetTarget in(0, {}, nullptr, -1, -1);
    ASSERT_TRUE(in.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), HOST_PLAYER));
    EXPECT_EQ(in.m_destination, Centre(CPoint(9, 4)));
    in.Run();
    EXPECT_TRUE(m_walker->m_pPath != nullptr || m_walker->m_pSearchRequest != nullptr) << "it walks or plans a walk";
}

// Being in m_lstFamiliars outweighs what the message asks for: it names AR9999 and (5, 5), yet the
// creature ends up in the protagonist's area.
TEST_F(PathWire, AFamiliarMovedGloballyFollowsTheProtagonist) {
    CGameSprite* protagonist = Creature(CPoint(20, 12), PC);
    // The creature in slot 0 of the fixed order is the one treated as the protagonist.
    m_game->m_characterFixedOrder[0] = protagonist->m_id;
    m_walker->m_bGlobal = 1;
    m_game->m_lstFamiliars.AddTail(m_walker->m_id);
    CMessageMoveGlobal move(CString("AR9999"), CPoint(5, 5), m_walker->m_id, m_walker->m_id);
    move.Run();
    EXPECT_EQ(m_walker->m_pArea, m_area);
    // The familiar is placed near the protagonist, not at a set point, so up to four search
    // squares are allowed along each axis.
    EXPECT_LE(std::abs(m_walker->m_pos.x - protagonist->m_pos.x), 4 * CPathSearch::GRID_SQUARE_SIZEX);
    EXPECT_LE(std::abs(m_walker->m_pos.y - protagonist->m_pos.y), 4 * CPathSearch::GRID_SQUARE_SIZEY);
}

TEST_F(PathWire, AGlobalMoveAloneGivesUpTheProtagonistsPortraitsAndNeverExpires) {
    // The table maps each original portrait to its replacement: HEROS to HEROALTS and HEROL to
    // HEROALTL. OWNL has no row.
    const std::string table =
        C2DAWriter("DEFPORT", {"REPLACEMENT"}).Row("HEROS", {"HEROALTS"}).Row("HEROL", {"HEROALTL"}).Text();
    m_game->m_ruleTables.m_portraitReplacement.LoadText(table.data(), table.size());
    CGameSprite* protagonist = Creature(CPoint(20, 12), PC);
    m_game->m_characterFixedOrder[0] = protagonist->m_id;
    // GetResRef writes the name into the creature's own portrait field.
    CResRef("HEROS").GetResRef(protagonist->m_baseStats.m_portraitSmall);
    CResRef("HEROL").GetResRef(protagonist->m_baseStats.m_portraitLarge);
    const struct {
        bool session;
        const char* large; // the walker's large portrait; its small one is the protagonist's
        const char* smallAfter;
        const char* largeAfter;
    } cases[] = {
        {false, "HEROL", "HEROALTS", "HEROALTL"}, // both are the protagonist's
        {false, "OWNL", "HEROALTS", "OWNL"},      // only the small one is
        {true, "HEROL", "HEROS", "HEROL"},        // in a session the portraits stay
    };
    for (const auto& c : cases) {
        // Nothing in the loop closes the session again, so the row that opens one has to stay
        // last.
        if (c.session) OpenSession(true);
        // A fresh creature for each row, since a move rewrites the portraits.
        CGameSprite* walker = Creature(CPoint(8, 8));
        walker->m_bGlobal = 1;
        // A finite time is set first, so the 0xFFFFFFFF found afterwards must have been written by
        // the move.
        walker->m_removalTime = 5000;
        CResRef("HEROS").GetResRef(walker->m_baseStats.m_portraitSmall);
        CResRef(c.large).GetResRef(walker->m_baseStats.m_portraitLarge);
        // Cleared so that the 1 checked below comes from the move and not from setting the
        // creature up.
        walker->m_bEffectsChanged = 0;
        CMessageMoveGlobal move(m_area->m_resRef.GetResRefStr(), Centre(CPoint(10, 8)), walker->m_id, walker->m_id);
        move.Run();
        EXPECT_EQ(std::string(CResRef(walker->m_baseStats.m_portraitSmall).GetResRefStr()), c.smallAfter) << c.large;
        EXPECT_EQ(std::string(CResRef(walker->m_baseStats.m_portraitLarge).GetResRefStr()), c.largeAfter) << c.large;
        // Unlike the portraits, the removal time and the effects flag change in the session row as
        // well.
        EXPECT_EQ(walker->m_removalTime, 0xFFFFFFFFu) << c.large;
        EXPECT_EQ(walker->m_bEffectsChanged, 1) << c.large;
        EXPECT_EQ(walker->m_pArea, m_area);
    }
    // The protagonist itself keeps its own.
    CMessageMoveGlobal self(m_area->m_resRef.GetResRefStr(), Centre(CPoint(21, 12)), protagonist->m_id,
                            protagonist->m_id);
    self.Run();
    EXPECT_EQ(std::string(CResRef(protagonist->m_baseStats.m_portraitSmall).GetResRefStr()), "HEROS");
}
