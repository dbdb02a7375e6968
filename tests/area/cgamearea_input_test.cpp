// Pointer input over the area: the tolerant pick and its ordering, travel through the map's
// edges, edge scrolling, clicks against drags, the guard order and the right button.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "WorldTest.h"
#include "animation/objanimation.h"
#include "area/careafile.h"
#include "area/cgamearea.h"
#include "area/cvisibility.h"
#include "creature/caigroup.h"
#include "creature/objcreature.h"
#include "game/ctimerworld.h"
#include "game/vangame.h"
#include "screens/vanscreenmap.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"

namespace {

// A creature the pointer is over wherever it stands (no animation is loaded in the tests).
class CPickableSprite : public CGameSprite {
  public:
    bool IsOver(const CPoint&) override { return true; }
};

// An object that notes the right-button clicks it gets.
class CClickedObject : public CGameAIBase {
  public:
    void OnFormationButton(const CPoint& point) override { m_clicks.push_back(point); }
    std::vector<CPoint> m_clicks;
};

class AreaInput : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        ExploreArea(true);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, 640, 480));
    }
    // A living creature stands on its own footprint; as one that may be bumped aside (kind 1)
    // its cell does not count as blocked for the pick.
    CPickableSprite* Creature(const CPoint& point, uint8_t allegiance) {
        auto* creature = Make<CPickableSprite>();
        creature->m_typeAI.m_enemyAlly = allegiance;
        creature->m_bBumpable = 1;
        creature->AddToArea(m_area, point, 0, CGameObject::LIST_FRONT);
        m_area->SortLists();
        return creature;
    }
    static std::vector<int16_t> Queue(CGameAIBase* object) {
        std::vector<int16_t> ids;
        POSITION position = object->m_queuedActions.GetHeadPosition();
        while (position != nullptr)
            ids.push_back(object->m_queuedActions.GetNext(position)->m_actionId);
        return ids;
    }
    static constexpr uint8_t ALLY = 2;
    static constexpr uint8_t ENEMY = CAIObjectType::EA_ENEMY;
};

} // namespace

TEST_F(AreaInput, TheTolerantPickWeighsKindAgainstDistance) {
    const int32_t ally = Creature(CPoint(110, 100), ALLY)->m_id;   // distance 10: 2 x 15 / 24 x 10
    const int32_t enemy = Creature(CPoint(115, 101), ENEMY)->m_id; // distance 15: 10 x 10 / 24 x 15
    Creature(CPoint(200, 102), ENEMY);                             // out of reach
    EXPECT_EQ(m_area->FindObjectNear(CPoint(100, 100), 24), enemy);
    EXPECT_EQ(m_area->FindObjectNear(CPoint(100, 100), 0), -1) << "a radius of 0 finds nothing";
    EXPECT_EQ(m_area->FindObjectNear(CPoint(108, 100), 4), ally);
    EXPECT_EQ(m_area->FindObjectNear(CPoint(400, 400), 24), -1);
}

// Distance times score ranks a creature right under the pointer last of all.
TEST_F(AreaInput, ACreatureUnderThePointerRanksLast) {
    const int32_t under = Creature(CPoint(100, 100), ENEMY)->m_id;
    EXPECT_EQ(m_area->FindObjectNear(CPoint(100, 100), 24), under) << "alone it is still found";
    const int32_t near = Creature(CPoint(112, 101), ALLY)->m_id;
    EXPECT_EQ(m_area->FindObjectNear(CPoint(100, 100), 24), near);
}

TEST_F(AreaInput, ADeadCreatureEndsTheScanOfItsList) {
    CPickableSprite* dead = Creature(CPoint(100, 95), ALLY);
    dead->m_generalState |= CGameSprite::STATE_DEAD;
    const int32_t behind = Creature(CPoint(105, 100), ENEMY)->m_id;
    EXPECT_EQ(m_area->FindObjectNear(CPoint(100, 100), 24), -1);
    dead->m_generalState &= ~CGameSprite::STATE_DEAD;
    EXPECT_EQ(m_area->FindObjectNear(CPoint(100, 100), 24), behind);
}

// A creature out of the party's sight is not drawn, and a click where it stands is no click on it:
// neither the pointer resting there nor the tolerant pick finds it, and the party walks to the
// point instead. Seen again, the same click reaches it.
TEST_F(AreaInput, ACreatureOutOfSightIsNotPickedAndTheClickWalksThere) {
    CGameSprite* member = Make<CGameSprite>(CPoint(300, 300));
    m_game->m_group.Add(member->m_id);
    CGameSprite* elder = Make<CGameSprite>(CPoint(100, 100));
    elder->m_typeAI.m_enemyAlly = ALLY;
    elder->m_animation = new CGameAnimationType();
    elder->m_animation->m_rEllipse = CRect(-20, -15, 20, 15);
    struct Case {
        const char* name;
        int16_t countdown;
        bool picked;
    };
    for (const Case& c : {Case{"out of sight", 0, false}, Case{"in sight", 8, true}}) {
        elder->m_nVisibleCountdown = c.countdown;
        member->ClearActions(0);
        member->SetCurrAction(CAIAction::NULL_ACTION);
        m_game->m_lastClickPoint = CPoint(-1, -1);
        m_area->OnMouseMove(CPoint(100, 100));
        m_area->RefreshPick();
        EXPECT_EQ(m_area->m_iPicked, c.picked ? elder->m_id : -1) << c.name;
        m_area->OnActionButtonDown(CPoint(100, 100));
        EXPECT_EQ(m_area->m_iPickedOnDown, c.picked ? elder->m_id : -1) << c.name;
        m_area->OnActionButtonUp(CPoint(100, 100));
        EXPECT_EQ(m_game->m_lastClickPoint, c.picked ? CPoint(-1, -1) : CPoint(100, 100)) << c.name;
    }
}

// Keys that differ by less than 1 are equal: the order of the scan stands, and empty slots go
// last.
TEST(AreaPickOrder, TheInsertionSortKeepsEqualCandidatesInOrder) {
    using C = CGameArea::CPickCandidate;
    const struct {
        std::vector<C> slots;
        std::vector<int32_t> ids;
    } cases[] = {
        {{C{1, {}, 0, 10, 2, 1.25, true}, C{2, {}, 0, 15, 10, 4.0, true}}, {2, 1}},
        {{C{1, {}, 0, 10, 2, 1.20, true}, C{2, {}, 0, 10, 2, 1.25, true}}, {1, 2}}, // 12 vs 12.5
        {{C{}, C{3, {}, 0, 0, 10, 5.0, true}, C{4, {}, 0, 5, 2, 1.0, true}}, {4, 3, -1}},
        {{C{5, {}, 0, 4, 2, 1.0, true}, C{6, {}, 0, 5, 2, 0.9, true}, C{7, {}, 0, 9, 2, 1.0, true}}, {7, 5, 6}},
    };
    for (const auto& c : cases) {
        std::vector<C> slots = c.slots;
        CGameArea::SortPickCandidates(slots.data(), static_cast<int>(slots.size()));
        std::vector<int32_t> ids;
        for (const C& slot : slots)
            ids.push_back(slot.m_used ? slot.m_id : -1);
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(AreaInput, TravelClicksChooseTheEdgeByBandAndThird) {
    m_area->m_cVantorix.m_areaSize = CSize(640, 480); // 40 x 40 cells
    const struct {
        CPoint point;
        int16_t direction;
    } cases[] = {
        {CPoint(31, 240), CGameArea::TRAVEL_WEST},  {CPoint(608, 240), CGameArea::TRAVEL_EAST},
        {CPoint(320, 23), CGameArea::TRAVEL_NORTH}, {CPoint(320, 456), CGameArea::TRAVEL_SOUTH},
        {CPoint(32, 240), CGameArea::TRAVEL_NONE},  {CPoint(100, 100), CGameArea::TRAVEL_NORTH},
        {CPoint(100, 400), CGameArea::TRAVEL_WEST}, {CPoint(600, 400), CGameArea::TRAVEL_SOUTH},
        {CPoint(600, 100), CGameArea::TRAVEL_EAST}, {CPoint(320, 100), CGameArea::TRAVEL_NONE},
        {CPoint(600, 240), CGameArea::TRAVEL_NONE}, {CPoint(320, 240), CGameArea::TRAVEL_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_area->TravelDirection(c.point), c.direction) << c.point.x << "," << c.point.y;
}

TEST_F(AreaInput, ATravelClickOrdersLeavingThenWalking) {
    m_area->m_cVantorix.m_areaSize = CSize(640, 480);
    std::memcpy(m_area->m_header.m_edgeLinks[3].m_area, "AR0200", 6);
    m_area->m_header.m_edgeLinks[3].m_flags = 0x3;
    CGameSprite* member = Make<CGameSprite>(CPoint(300, 300));
    m_game->m_group.Add(member->m_id);
    m_game->m_lastClickPoint = CPoint(5, 5);
    m_area->OnActionButtonClickTravel(CPoint(10, 200));
    Pump();
    // Each order goes to the head of the queue as it arrives: the walk comes first.
    ASSERT_EQ(Queue(member), (std::vector<int16_t>{CAIAction::MOVETOPOINT, CAIAction::LEAVEAREA}));
    const CAIAction* leave = member->m_queuedActions.GetTail();
    EXPECT_EQ(std::string(static_cast<const char*>(leave->m_string1)), "AR0200");
    EXPECT_EQ(leave->m_int1, (1 << 16) | CGameArea::TRAVEL_WEST);
    EXPECT_EQ(leave->m_point, CPoint(10, 200));
    EXPECT_EQ(m_game->m_lastClickPoint, CPoint(-1, -1));

    member->ClearActions(0);
    m_area->OnActionButtonClickTravel(CPoint(320, 240));
    Pump();
    EXPECT_TRUE(Queue(member).empty()) << "the middle of the map leads nowhere";
}

TEST(AreaEdgeScroll, BandsFollowTheScreensEdgesAndCorners) {
    const int32_t w = 640, h = 480; // H/12 40, 11H/12 - 1 439, W/16 40, 15W/16 - 1 599
    const struct {
        CPoint point;
        int32_t state;
    } cases[] = {
        {CPoint(0, 0), 8},     {CPoint(1, 40), 8},    {CPoint(0, 41), 7},    {CPoint(0, 438), 7},
        {CPoint(0, 439), 6},   {CPoint(2, 0), 8},     {CPoint(40, 1), 8},    {CPoint(41, 0), 1},
        {CPoint(598, 0), 1},   {CPoint(599, 0), 2},   {CPoint(637, 40), 2},  {CPoint(637, 100), 3},
        {CPoint(639, 479), 4}, {CPoint(636, 100), 0}, {CPoint(300, 477), 5}, {CPoint(300, 476), 0},
        {CPoint(40, 478), 6},  {CPoint(600, 478), 4}, {CPoint(2, 2), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CGameArea::EdgeScrollState(c.point, w, h), c.state) << c.point.x << "," << c.point.y;
}

TEST_F(AreaInput, EdgeScrollingWaitsForActivationAndNeedsAScrollSpeed) {
    CVidMode::SCREENWIDTH = 640;
    CVidMode::SCREENHEIGHT = 480;
    m_game->m_options.m_scrollSpeed = 20;
    m_area->OnMouseMove(CPoint(0, 200));
    EXPECT_EQ(m_area->m_nScrollState, 7);
    m_area->m_activationCountdown = 4;
    m_area->OnMouseMove(CPoint(0, 200));
    EXPECT_EQ(m_area->m_nScrollState, 0);
    m_area->m_activationCountdown = 0;
    m_game->m_options.m_scrollSpeed = 0;
    m_area->OnMouseMove(CPoint(0, 200));
    EXPECT_EQ(m_area->m_nScrollState, 0);
}

// 8 pixels of movement is still a click and orders a move; 9 is a drag.
TEST_F(AreaInput, ClickOrDragIsDecidedAtNinePixels) {
    const struct {
        CPoint release;
        bool ordered;
    } cases[] = {
        {CPoint(108, 100), true}, {CPoint(109, 100), false}, {CPoint(100, 92), true}, {CPoint(100, 91), false}};
    for (const auto& c : cases) {
        m_game->m_lastClickPoint = CPoint(-1, -1);
        m_game->m_group.m_groupChanged = 1;
        m_area->OnActionButtonDown(CPoint(100, 100));
        m_area->OnMouseMove(c.release);
        m_area->OnActionButtonUp(c.release);
        EXPECT_EQ(m_game->m_lastClickPoint, c.ordered ? CPoint(100, 100) : CPoint(-1, -1)) << c.release.x;
        EXPECT_EQ(m_area->m_rectDrag, CRect(-1, -1, -1, -1));
    }
}

TEST_F(AreaInput, ARepeatedGroundClickWithoutANewMoveOrdersNothing) {
    CGameSprite* member = Make<CGameSprite>(CPoint(300, 300));
    m_game->m_group.Add(member->m_id);
    m_area->OnActionButtonClickGround(CPoint(50, 60));
    ASSERT_EQ(Queue(member).size() + (member->m_curAction.m_actionId != CAIAction::NO_ACTION ? 1u : 0u), 1u);
    member->ClearActions(0);
    member->SetCurrAction(CAIAction::NULL_ACTION);
    m_area->OnActionButtonClickGround(CPoint(50, 60));
    EXPECT_TRUE(Queue(member).empty());
    EXPECT_EQ(member->m_curAction.m_actionId, CAIAction::NO_ACTION);
}

TEST_F(AreaInput, GuardModeGuardsOnAClickAndNotOnAStillReleaseOutside) {
    CGameSprite* member = Make<CGameSprite>(CPoint(300, 300));
    m_game->m_group.Add(member->m_id);
    m_game->m_gameState = CGameArea::INPUT_GUARD;
    m_area->OnActionButtonDown(CPoint(100, 100));
    m_area->OnActionButtonUp(CPoint(700, 100)); // outside the viewport, the rectangle unmoved
    EXPECT_EQ(m_game->m_gameState, CGameArea::INPUT_GUARD);
    m_area->OnActionButtonDown(CPoint(100, 100));
    m_area->OnMouseMove(CPoint(104, 103));
    m_area->OnActionButtonUp(CPoint(104, 103));
    EXPECT_EQ(m_game->m_gameState, CGameArea::INPUT_NORMAL);
    EXPECT_EQ(m_area->m_bFormationDrag, 0);
}

TEST_F(AreaInput, ARightReleaseNearThePressGoesToTheHoveredObject) {
    auto* object = Make<CClickedObject>(CPoint(120, 120));
    m_area->OnFormationButtonDown(CPoint(100, 100));
    m_area->m_iPicked = object->m_id;
    m_area->OnFormationButtonUp(CPoint(108, 92));
    ASSERT_EQ(object->m_clicks.size(), 1u);
    EXPECT_EQ(object->m_clicks[0], CPoint(108, 92));
    m_area->OnFormationButtonDown(CPoint(100, 100));
    m_area->OnFormationButtonUp(CPoint(109, 100));
    EXPECT_EQ(object->m_clicks.size(), 1u);
}

// The world screen hands the mouse to the visible area only while the permission mask's bit 0x1
// is set, converting screen points through the zoom.
TEST_F(AreaInput, TheWorldScreenHandsTheMouseOnWhilePermitted) {
    m_area->m_cVantorix.m_areaSize = CSize(2000, 2000);
    CScreenWorld* world = m_app->m_pEngineWorld;
    for (const uint32_t permissions : {0xFFFFFFFEu, 0x1u}) {
        m_game->m_nInterfacePermissions = permissions;
        m_area->m_cVantorix.SetViewPosition(0, 0, 1);
        world->OnLButtonDblClk(CPoint(500, 400));
        const CPoint expected = permissions & 1 ? CPoint(500 - 320, 400 - 240) : CPoint(0, 0);
        EXPECT_EQ(m_area->m_cVantorix.m_ptCurrentPosition, expected) << permissions;
    }
    m_area->ZoomIn(CVantorix::MAXZOOM_IN);
    m_area->m_cVantorix.SetViewPosition(0, 0, 1);
    world->OnLButtonDblClk(CPoint(400, 400));
    // The screen point is scaled into the viewport, which is the screen rectangle times the zoom.
    const CRect& viewport = m_area->m_cVantorix.m_rectViewPort;
    const int32_t at = 400 * viewport.Width() / 640;
    EXPECT_LT(viewport.Width(), 640);
    EXPECT_EQ(m_area->m_cVantorix.m_ptCurrentPosition,
              CPoint(at - viewport.Width() / 2, 400 * viewport.Height() / 480 - viewport.Height() / 2));
}

namespace {

class AreaSelection : public AreaInput {
  protected:
    // A party member the party sees, standing in the area.
    CGameSprite* Member(const CPoint& point) {
        CGameSprite* creature = Make<CGameSprite>(point);
        creature->m_nVisibleCountdown = 4;
        // Party members stand on the player's side, where orders can reach them.
        creature->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
        m_game->m_characterPortraits[m_game->m_nCharacters++] = creature->m_id;
        return creature;
    }
    std::vector<int32_t> Selected() {
        std::vector<int32_t> ids;
        POSITION pos = m_game->m_group.m_memberList.GetHeadPosition();
        while (pos != nullptr)
            ids.push_back(m_game->m_group.m_memberList.GetNext(pos));
        return ids;
    }
    void Drag(const CPoint& from, const CPoint& to) {
        m_area->OnActionButtonDown(from);
        m_area->OnMouseMove(to);
        m_area->OnActionButtonUp(to);
    }
};

} // namespace

// The rectangle takes the party members it meets whom the party sees, in portrait order; the
// old selection goes unless Ctrl or Shift is held.
TEST_F(AreaSelection, ADraggedRectangleSelectsThePartyMembersItMeets) {
    CGameSprite* far = Member(CPoint(400, 400));
    CGameSprite* second = Member(CPoint(150, 100));
    CGameSprite* first = Member(CPoint(100, 100));
    Member(CPoint(120, 110))->m_nVisibleCountdown = 0;            // unseen
    Make<CGameSprite>(CPoint(130, 100))->m_nVisibleCountdown = 4; // no party member
    ASSERT_TRUE(m_game->SelectCharacter(far->m_id, 0));
    ASSERT_EQ(Selected(), std::vector<int32_t>{far->m_id});

    // The rectangle's corner stops short of the far member's ellipse (17 x 9 around it: the
    // default personal space of 3, scaled).
    Drag(CPoint(90, 90), CPoint(180, 120));
    EXPECT_EQ(Selected(), (std::vector<int32_t>{second->m_id, first->m_id}));
    EXPECT_EQ(far->m_bSelected, 0);
    EXPECT_EQ(second->m_playedSounds, std::vector<int16_t>{CGameSprite::SOUND_SELECT}) << "the first one met answers";
    EXPECT_TRUE(first->m_playedSounds.empty());

    m_app->m_pEngineWorld->SetSystemKeyCtrl(1);
    Drag(CPoint(380, 380), CPoint(420, 420));
    EXPECT_EQ(Selected(), (std::vector<int32_t>{far->m_id, second->m_id, first->m_id}));
    m_app->m_pEngineWorld->SetSystemKeyCtrl(0);
    Drag(CPoint(300, 300), CPoint(340, 340));
    EXPECT_EQ(Selected().size(), 3u) << "a rectangle that meets nobody leaves the selection";
    // The rectangle ends on the ellipse's left and top edges: taken one pixel larger, it meets.
    Drag(CPoint(360, 360), CPoint(383, 391));
    EXPECT_EQ(Selected(), std::vector<int32_t>{far->m_id});
}

namespace {

// Two rooms side by side with a wall between them: a hall lit by a torch and a chamber without
// any light, both black at night; the fog of war unexplored until the party's sight opens it. The
// party stands in both rooms as members do: viewers on the fog map, seen by the tick's
// visibility pass, drawn in the light the light map gives where they stand.
class AreaSelectionInTheDark : public AreaSelection {
  protected:
    static constexpr int32_t TILES_X = 24;
    static constexpr int32_t TILES_Y = 16; // 1536 x 1024 pixels
    static constexpr int32_t CELLS_X = TILES_X * 64 / 16;
    static constexpr int32_t CELLS_Y = (TILES_Y * 64 + 11) / 12;
    // The wall's two columns of cells: x 752 to 783.
    static constexpr int32_t WALL_CELL = 47;
    // The light map's colour (0x00RRGGBB) and the tint it gives (red in the low byte).
    static constexpr uint32_t TORCH = 0x00C0A070;
    static constexpr uint32_t TORCH_TINT = 0x0070A0C0;
    static constexpr uint32_t NO_LIGHT = 0;
    static constexpr uint8_t SIGHT_SQUARES = 14; // 448 pixels

    void SetUp() override {
        AreaSelection::SetUp();
        const std::vector<unsigned char> layout = WriteWed(CWedFile{"V1.3", {{TILES_X, TILES_Y}}, 0, true}).bytes;
        ServeImage("DARKWD", CGameArea::RESOURCE_TYPE_WED, layout);
        ServeImage("DARKWDN", CGameArea::RESOURCE_TYPE_WED, layout);
        std::vector<uint32_t> day;
        std::vector<uint32_t> search;
        for (int32_t y = 0; y < CELLS_Y; ++y)
            for (int32_t x = 0; x < CELLS_X; ++x) {
                day.push_back(x < WALL_CELL ? TORCH : NO_LIGHT);
                search.push_back(x == WALL_CELL || x == WALL_CELL + 1 ? WALL_TERRAIN : OPEN_TERRAIN);
            }
        ServeImage("DARKWDLM", CGameArea::RESOURCE_TYPE_BITMAP, Bitmap(24, day));
        ServeImage("DARKWDLN", CGameArea::RESOURCE_TYPE_BITMAP,
                   Bitmap(24, std::vector<uint32_t>(day.size(), NO_LIGHT)));
        ServeImage("DARKWDSR", CGameArea::RESOURCE_TYPE_BITMAP, Bitmap(8, search));
        CAreaWriter writer;
        std::memcpy(writer.Header().m_areaWED, "DARKWD", 6);
        writer.Header().m_areaType = CAreaFileHeader::TYPE_DAY_NIGHT | CAreaFileHeader::TYPE_EXTENDED_NIGHT;
        std::vector<uint8_t> image = writer.Build();
        ASSERT_EQ(m_area->Unmarshal(image.data(), static_cast<int>(image.size()), 0), 1);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, 640, 480));
        // The world takes the mouse.
        m_game->m_cGameSave.m_inputMode |= CScreenWorld::INPUT_MODE_AREA_INPUT;
        m_game->m_nInterfacePermissions |= CScreenWorld::PERMISSION_MOUSE;
    }
    static std::vector<unsigned char> Bitmap(uint16_t bits, std::vector<uint32_t> pixels) {
        CBmpImage map;
        map.width = CELLS_X;
        map.height = CELLS_Y;
        map.bits = bits;
        map.pixels = std::move(pixels);
        if (bits == 8) map.palette.assign(256, 0);
        return CBmpWriter::Build(map);
    }
    // A party member walking in: he stands on the fog map as a viewer and sees himself.
    CGameSprite* Joins(const CPoint& point) {
        auto* member = Make<CGameSprite>();
        for (CAIObjectType* type : {&member->m_typeAI, &member->m_liveTypeAI, &member->m_startTypeAI})
            type->m_enemyAlly = CAIObjectType::EA_PC;
        delete member->m_animation;
        member->m_animation = new CGameAnimationType();
        member->m_animation->m_rEllipse = CRect(-16, -10, 16, 10);
        member->m_visualRange = SIGHT_SQUARES;
        member->m_bGlobal = 1;
        m_game->m_lstGlobalCreatures.AddTail(member->m_id);
        m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id;
        member->AddToArea(m_area, point, 0, CGameObject::LIST_FRONT);
        m_area->SortLists();
        m_party.push_back(member);
        return member;
    }
    // A few frames of the game's loop: the clock, then the area's update, which runs each
    // member's visibility pass in its turn.
    void Settle() {
        for (int frame = 0; frame < 8; ++frame) {
            ++m_app->m_nFrameCount;
            m_game->m_worldTimer.UpdateTime(0);
            m_area->AIUpdate();
        }
    }
    uint32_t Light(const CGameSprite* member) { return m_area->GetTintColor(member->m_pos, member->m_listType); }
    // Whether a party member other than this one has him in sight, as the visibility pass asks.
    bool SeenByAnother(CGameSprite* member) {
        for (CGameSprite* viewer : m_party)
            if (viewer != member && m_area->CheckLOS(member->m_pos, viewer->m_pos, member->GetVisibleTerrainTable(), 1,
                                                     viewer->GetVisualRange()) != 0)
                return true;
        return false;
    }
    uint16_t& Fog(const CGameSprite* member) {
        CVisibilityMap& fog = m_area->m_visibility;
        return fog.m_pMap[(member->m_pos.y / CVisibilityMap::SQUARE_SIZEY) * fog.m_nWidth +
                          member->m_pos.x / CVisibilityMap::SQUARE_SIZEX];
    }
    // A drag by the world screen's mouse between the screen points that show the two area
    // points, the view where it is now.
    void DragOver(const CPoint& from, const CPoint& to) {
        CScreenWorld* world = m_app->m_pEngineWorld;
        const CVantorix& view = m_area->m_cVantorix;
        const CPoint down = view.WorldToScreen(from);
        const CPoint up = view.WorldToScreen(to);
        world->OnMouseMove(down);
        world->OnLButtonDown(down);
        world->OnMouseMove(up);
        world->OnLButtonUp(up);
    }
    std::vector<CGameSprite*> m_party;
};

} // namespace

// The box takes every party member it meets however dark it is where he stands: in the torch
// light, in a chamber without light behind a wall where no other member sees him, on ground the
// fog map holds unexplored, at night; with the view scrolled, and when it meets only the edge of a
// member's ellipse; the box drawn by the world screen's mouse.
TEST_F(AreaSelectionInTheDark, ADraggedBoxSelectsTheMembersInTheDarkAsInTheLight) {
    CGameSprite* hall = Joins(CPoint(640, 600));
    CGameSprite* chamber = Joins(CPoint(1000, 600));
    CGameSprite* corner = Joins(CPoint(1400, 900));
    // Nothing of the map shows at his place: neither explored nor in anyone's sight, as the fog
    // map stood before he came.
    Fog(corner) = 0;

    struct Case {
        const char* name;
        bool night;
        float zoom;
        CPoint view;
        CPoint from;
        CPoint to;
        std::vector<CGameSprite*> selected;
    };
    const Case cases[] = {
        {"over the torch-lit hall and the dark chamber",
         false,
         1.0f,
         CPoint(400, 300),
         CPoint(600, 560),
         CPoint(1030, 640),
         {hall, chamber}},
        {"over the dark chamber and the unexplored corner",
         false,
         1.0f,
         CPoint(880, 540),
         CPoint(960, 570),
         CPoint(1450, 950),
         {chamber, corner}},
        {"only the edge of the ellipse in the dark",
         false,
         1.0f,
         CPoint(880, 540),
         CPoint(1010, 605),
         CPoint(1060, 660),
         {chamber}},
        {"over both rooms at night",
         true,
         1.0f,
         CPoint(400, 300),
         CPoint(600, 560),
         CPoint(1030, 640),
         {hall, chamber}},
        {"over all three, zoomed out, at night",
         true,
         1.25f,
         CPoint(620, 424),
         CPoint(630, 580),
         CPoint(1410, 910),
         {hall, chamber, corner}},
    };
    for (const Case& c : cases) {
        CVantorix& view = m_area->m_cVantorix;
        if (c.night) {
            m_game->m_worldTimer.m_gameTime = CTimerWorld::TIME_NIGHT + 100;
            view.SetNight();
        } else {
            m_game->m_worldTimer.m_gameTime = CTimerWorld::TIME_DAY + 100;
            view.SetDay();
        }
        Settle();
        // Each member is where the test says: the light the renderer tints him with, the fog and
        // the other members' sight as the visibility pass reads them.
        EXPECT_EQ(Light(hall), c.night ? NO_LIGHT : TORCH_TINT) << c.name;
        EXPECT_EQ(Light(chamber), NO_LIGHT) << c.name;
        EXPECT_EQ(Light(corner), NO_LIGHT) << c.name;
        EXPECT_FALSE(SeenByAnother(chamber)) << c.name;
        EXPECT_FALSE(SeenByAnother(corner)) << c.name;
        EXPECT_FALSE(m_area->TileExplored(corner->m_pos)) << c.name;
        EXPECT_EQ(Fog(corner) & CVisibilityMap::VISIBILITY_MASK, 0) << c.name;
        for (CGameSprite* member : m_party)
            EXPECT_GT(member->m_nVisibleCountdown, 0) << c.name << ": the party sees its own members";

        m_game->UnselectAll();
        m_area->ZoomIn(c.zoom);
        ASSERT_EQ(view.m_fZoom, c.zoom) << c.name;
        view.SetViewPosition(c.view.x, c.view.y, 1);
        ASSERT_EQ(view.m_ptCurrentPosition, c.view) << c.name;
        DragOver(c.from, c.to);
        std::vector<int32_t> expected;
        for (CGameSprite* member : c.selected)
            expected.push_back(member->m_id);
        EXPECT_EQ(Selected(), expected) << c.name;
    }
}

// While the right button drags, the formation preview turns away from the pointer; the release
// orders the turned move.
TEST_F(AreaSelection, TheFormationPreviewFollowsTheDrag) {
    m_game->m_cGameSave.m_curFormation = CAIGroup::FORMATION_LINE;
    m_game->m_worldTimer.m_active = 0;
    CGameSprite* leader = Member(CPoint(100, 300));
    CGameSprite* second = Member(CPoint(140, 300));
    m_game->SelectCharacter(leader->m_id, 0);
    m_game->SelectCharacter(second->m_id, 0);
    m_game->m_nCurrentCursor = CGameArea::CURSOR_STATE_NORMAL;
    m_area->OnFormationButtonDown(CPoint(100, 100));
    // Travel due north from the leader (359 degrees): the line trails south.
    EXPECT_EQ(second->m_bShowDestMarker, 1);
    EXPECT_EQ(second->m_ptDestMarker, CPoint(100, 135));
    m_area->OnMouseMove(CPoint(100, 150));
    // Dragged south: the line faces south and trails north.
    EXPECT_EQ(second->m_ptDestMarker, CPoint(100, 64));
    EXPECT_EQ(m_game->m_nCurrentCursor, CGameArea::CURSOR_STATE_FORMATION);
    m_area->OnFormationButtonUp(CPoint(100, 150));
    ASSERT_EQ(Queue(second), (std::vector<int16_t>{CAIAction::MOVETOPOINT, CAIAction::FACE}));
    EXPECT_EQ(second->m_queuedActions.GetHead()->m_point, CPoint(100, 64));
    EXPECT_EQ(second->m_queuedActions.GetTail()->m_int1, 0) << "facing south";
    EXPECT_EQ(second->m_bShowDestMarker, 0);
    EXPECT_EQ(m_area->m_bFormationDrag, 0);
}

// Ground clicks while aiming pick points until the readied ability has all it needs; a double
// click ends the picking with what was picked.
TEST_F(AreaSelection, AimingPicksGroundPointsAndObjects) {
    CGameSprite* leader = Member(CPoint(100, 100));
    m_game->SelectCharacter(leader->m_id, 0);
    leader->m_currentUseButton.m_abilityId.m_type = 4;
    leader->m_currentUseButton.m_abilityId.m_res = "SPWI304";
    m_game->m_gameState = CGameArea::INPUT_TARGET_POINT;
    m_game->m_iconCursor = CGameArea::CURSOR_TARGET;
    m_game->m_iconIndex = 2;
    m_area->OnActionButtonClickGround(CPoint(200, 200));
    EXPECT_EQ(m_game->m_gameState, CGameArea::INPUT_TARGET_POINT) << "one more to pick";
    EXPECT_TRUE(Queue(leader).empty());
    m_area->OnActionButtonClickGround(CPoint(240, 200));
    EXPECT_EQ(m_game->m_gameState, CGameArea::INPUT_NORMAL);
    ASSERT_EQ(Queue(leader), std::vector<int16_t>{CAIAction::FORCESPELLPOINT});
    EXPECT_EQ(leader->m_queuedActions.GetHead()->m_point, CPoint(240, 200));
    EXPECT_EQ(std::string(static_cast<const char*>(leader->m_queuedActions.GetHead()->m_string1)), "SPWI304");
    EXPECT_TRUE(m_game->m_targetPoints.IsEmpty());

    // A memorised spell on three objects, ended after one pick: the pick stands for all three.
    leader->ClearActions(0);
    CGameSprite* target = Make<CGameSprite>(CPoint(300, 300));
    leader->m_currentUseButton.m_abilityId.m_type = 1;
    m_game->m_gameState = CGameArea::INPUT_TARGET_OBJECT;
    m_game->m_iconIndex = 3;
    EXPECT_EQ(m_game->UseMagicOnObject(target->m_id), 0);
    m_area->OnActionButtonDblClk(CPoint(50, 50));
    EXPECT_EQ(m_game->m_gameState, CGameArea::INPUT_NORMAL);
    ASSERT_EQ(Queue(leader), std::vector<int16_t>{CAIAction::SPELL});
    EXPECT_EQ(leader->m_queuedActions.GetHead()->m_object.m_instance, target->m_id);
    EXPECT_EQ(leader->m_extraSpellTargets, (std::vector<int32_t>{target->m_id, target->m_id, target->m_id}));

    // Ending with nothing picked does nothing, and without a selection nothing is picked.
    leader->ClearActions(0);
    EXPECT_EQ(m_game->UseMagicOnGround(CPoint(-1, -1)), 1);
    EXPECT_TRUE(Queue(leader).empty());
    m_game->UnselectAll();
    EXPECT_EQ(m_game->UseMagicOnGround(CPoint(10, 10)), 0);
    EXPECT_TRUE(m_game->m_targetPoints.IsEmpty());
}

// A creature of another area is selected only while nothing else is, and then its area is the
// one shown; Shift keeps a selected member selected.
TEST_F(AreaSelection, SelectingAcrossAreas) {
    m_app->m_pEngineMap = new CScreenMap();
    auto* other = new CGameArea(1);
    other->m_resRef = "AR0200";
    other->m_bAreaLoaded = 1;
    m_game->m_gameAreas[1] = other;
    CGameSprite* here = Member(CPoint(100, 100));
    CGameSprite* there = Make<CGameSprite>();
    there->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
    there->AddToArea(other, CPoint(50, 50), 0, CGameObject::LIST_FRONT);
    other->SortLists();
    m_game->m_characterPortraits[m_game->m_nCharacters++] = there->m_id;

    ASSERT_TRUE(m_game->SelectCharacter(here->m_id, 0));
    EXPECT_TRUE(m_game->SelectCharacter(there->m_id, 1)) << "succeeds, selecting nothing";
    EXPECT_EQ(there->m_bSelected, 0);
    EXPECT_EQ(there->m_playedSounds, std::vector<int16_t>{CGameSprite::SOUND_SELECT});
    EXPECT_EQ(m_game->m_visibleArea, 0);

    m_app->m_pEngineWorld->SetSystemKeyShift(1);
    m_game->SelectCharacter(here->m_id, 0);
    EXPECT_EQ(here->m_bSelected, 1) << "Shift keeps it";
    m_app->m_pEngineWorld->SetSystemKeyShift(0);
    m_game->SelectCharacter(here->m_id, 0);
    EXPECT_EQ(here->m_bSelected, 0) << "selecting a selected one unselects it";

    ASSERT_TRUE(m_game->SelectCharacter(there->m_id, 0));
    EXPECT_EQ(there->m_bSelected, 1);
    EXPECT_EQ(m_game->m_visibleArea, 1);
    EXPECT_FALSE(m_game->SelectCharacter(Make<CGameSprite>()->m_id, 0)) << "no party member, ally or familiar";
    EXPECT_FALSE(m_game->SelectCharacter(-1, 0));
}

// A guard drag's rectangle follows the pointer: the guard radius is the length of the drag, its
// vertical part counted four thirds.
TEST_F(AreaSelection, AGuardDragGuardsWithinTheDraggedRadius) {
    CGameSprite* member = Member(CPoint(300, 300));
    m_game->SelectCharacter(member->m_id, 0);
    m_game->m_gameState = CGameArea::INPUT_GUARD;
    m_area->OnActionButtonDown(CPoint(100, 100));
    m_area->OnMouseMove(CPoint(130, 130));
    m_area->OnActionButtonUp(CPoint(130, 130));
    ASSERT_EQ(Queue(member), std::vector<int16_t>{CAIAction::PROTECTPOINT});
    EXPECT_EQ(member->m_queuedActions.GetHead()->m_point, CPoint(100, 100));
    EXPECT_EQ(member->m_queuedActions.GetHead()->m_int1, 50); // the root of 30² + 40²
    EXPECT_EQ(m_game->m_gameState, CGameArea::INPUT_NORMAL);
}
