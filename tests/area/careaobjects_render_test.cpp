// Doors, regions and containers drawn for real and read back: their outlines in the colours of
// what the pointer would do, their highlights, their status icons and the pictures of ground
// piles. One small window, one frame per case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixedPipelineWindow.h"
#include "ImageWriters.h"
#include "WorldTest.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "area/vantorix.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

constexpr int SIZE = 128;
// The view shows the area from (100, 100): an area point (x, y) is the pixel (x - 100, y - 100).
constexpr int VIEW = 100;
// Every object here covers the area square (120, 120)-(180, 180).
const std::vector<CPoint> SQUARE = {{120, 120}, {180, 120}, {180, 180}, {120, 180}};
const CRect BOX(120, 120, 181, 181);
// A pixel on the square's left edge, and the middle of the box.
constexpr int EDGE_X = 120 - VIEW, EDGE_Y = 150 - VIEW;
constexpr int MIDDLE = 150 - VIEW;

// Each sequence of the pointer animation is a red bar 4 pixels high of its own width, centred on
// its point, so that the width of the red run in a row tells which icon was drawn.
int IconWidth(int sequence) { return sequence + 2; }
constexpr int SEQUENCES = 43;

class ObjectDraw : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        m_app->m_cVideo.m_pCurrentVidMode = &m_mode;
        CVantorix& view = m_area->m_cVantorix;
        view.InitViewPort(CRect(0, 0, SIZE, SIZE));
        view.m_ptCurrentPosition = view.m_ptLastRender = CPoint(VIEW, VIEW);
        ExploreArea(true);
        CBamWriter bam;
        for (int sequence = 0; sequence < SEQUENCES; ++sequence) {
            CBamFrame frame;
            frame.width = static_cast<uint16_t>(IconWidth(sequence));
            frame.height = 4;
            frame.centerX = static_cast<int16_t>(IconWidth(sequence) / 2);
            frame.centerY = 2;
            frame.pixels = std::vector<uint8_t>(static_cast<size_t>(IconWidth(sequence)) * 4, 1);
            bam.AddCycle({bam.AddFrame(frame)});
        }
        bam.SetPalette(CPaletteColours(256, 0x00FF0000));
        const CImageBytes image = bam.Build();
        Serve(CVantorix::TRANSITION_CELL, 1000, std::string(image.begin(), image.end()));
        m_game->m_buttonArray.m_nState = 1;
        m_game->m_gameState = CGameObject::PICK_NORMAL;
        m_game->m_iconCursor = CGameObject::PENDING_NONE;
    }
    void TearDown() override {
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
        m_window.Close();
        CWorldTest::TearDown();
    }
    // The frame the object draws on a cleared screen.
    std::vector<uint32_t> Draw(CGameObject* object) {
        DrawClear();
        object->Render(m_area, &m_mode);
        return ReadFrame(SIZE);
    }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return FramePixel(frame, SIZE, x, y); }
    // The sequence of the icon drawn across the row through (x, y): the width of the pure red run
    // there; -1 for none.
    static int IconAt(const std::vector<uint32_t>& frame, int x, int y) {
        if (At(frame, x, y) != 0x0000FFu) return -1;
        int left = x;
        int right = x;
        while (left > 0 && At(frame, left - 1, y) == 0x0000FFu)
            --left;
        while (right < SIZE - 1 && At(frame, right + 1, y) == 0x0000FFu)
            ++right;
        const int width = right - left + 1;
        for (int sequence = 0; sequence < SEQUENCES; ++sequence)
            if (IconWidth(sequence) == width) return sequence;
        return -1;
    }
    // The highlight key held, with status icons on or off.
    void HoldHighlightKey(bool icons) {
        m_app->m_pEngineWorld->m_nHighlightCountdown = 1;
        m_game->m_options.m_bShowTriggersOnTab = icons ? 1 : 0;
    }
    void Select() {
        CGameSprite* member = Make<CGameSprite>(CPoint(400, 400));
        m_game->m_group.Add(member->m_id);
    }
    CGameDoor* Door(uint32_t flags) {
        CGameDoor* door = Make<CGameDoor>(CPoint(150, 180));
        door->m_dwFlags = flags;
        door->m_closedPolygon = door->m_openPolygon = SQUARE;
        door->m_rClosedBounding = door->m_rOpenBounding = BOX;
        door->m_ptWalkToUse[0] = door->m_ptWalkToUse[1] = CPoint(150, 190);
        return door;
    }
    CGameTrigger* Region(uint16_t kind, uint32_t cursor, uint32_t flags = 0) {
        CGameTrigger* region = Make<CGameTrigger>(CPoint(150, 150), CGameObject::LIST_BACK);
        region->m_triggerType = kind;
        region->m_cursorType = cursor;
        region->m_dwFlags = flags;
        region->m_polygon = SQUARE;
        region->m_rBounding = BOX;
        return region;
    }
    CGameContainer* Container(uint16_t type, uint32_t flags) {
        CGameContainer* container = Make<CGameContainer>(CPoint(150, 150), CGameObject::LIST_BACK);
        container->m_containerType = type;
        container->m_dwFlags = flags;
        container->m_polygon = SQUARE;
        container->m_rBounding = BOX;
        return container;
    }
    void Trap(CAreaObjectTrap& trap, bool trapped, bool detected) {
        trap.m_activated = trapped ? 1 : 0;
        trap.m_detected = detected ? 1 : 0;
    }

    CFixedPipelineWindow m_window;
    CVidMode m_mode{SIZE, SIZE, false, false};
};

} // namespace

// Under the pointer a door outlines what a click would do; its highlight is red for a trap and
// magenta otherwise; a secret door never shows the hover outline.
TEST_F(ObjectDraw, ADoorOutlinesItsStateInTheColourOfWhatAClickWouldDo) {
    const struct {
        const char* name;
        uint32_t flags;
        bool hovered, selected, trapped;
        int16_t pick;
        uint8_t kind;
        int16_t highlight;
        uint32_t edge;
    } cases[] = {
        {"hovered with a selection", 0, true, true, false, CGameObject::PICK_NORMAL, CGameObject::PENDING_NONE, 0,
         0x00FFFF00},
        {"hovered, nobody selected", 0, true, false, false, CGameObject::PICK_NORMAL, CGameObject::PENDING_NONE, 0, 0},
        {"not hovered", 0, false, true, false, CGameObject::PICK_NORMAL, CGameObject::PENDING_NONE, 0, 0},
        {"a found secret door", CGameDoor::FLAG_SECRET | CGameDoor::FLAG_FOUND, true, true, false,
         CGameObject::PICK_NORMAL, CGameObject::PENDING_NONE, 0, 0},
        {"an attack on a lock", CGameDoor::FLAG_LOCKED, true, false, false, CGameObject::PICK_TARGET,
         CGameObject::PENDING_ATTACK, 0, 0x0000FF00},
        {"an attack on an open lock", CGameDoor::FLAG_LOCKED | CGameDoor::FLAG_OPEN, true, false, false,
         CGameObject::PICK_TARGET, CGameObject::PENDING_ATTACK, 0, 0},
        {"a thief on a lock", CGameDoor::FLAG_LOCKED, true, false, false, CGameObject::PICK_TARGET,
         CGameObject::PENDING_THIEVING, 0, 0x0000FF00},
        {"a highlighted trap", 0, false, false, true, CGameObject::PICK_NORMAL, CGameObject::PENDING_NONE, 5,
         0x000000FF},
        {"a highlighted door", 0, false, false, false, CGameObject::PICK_NORMAL, CGameObject::PENDING_NONE, 5,
         0x00FF00FF},
        {"a secret door's highlight", CGameDoor::FLAG_SECRET, false, false, false, CGameObject::PICK_NORMAL,
         CGameObject::PENDING_NONE, 5, 0x00FF00FF},
    };
    for (const auto& c : cases) {
        CGameDoor* door = Door(c.flags);
        if (c.selected) Select();
        if (c.hovered) m_area->m_iPicked = door->m_id;
        m_game->m_gameState = c.pick;
        m_game->m_iconCursor = c.kind;
        door->m_drawPoly = c.highlight;
        Trap(door->m_trap, c.trapped, false);
        EXPECT_EQ(At(Draw(door), EDGE_X, EDGE_Y), c.edge) << c.name;
        EXPECT_EQ(At(Draw(door), 190 - VIEW, EDGE_Y), 0u) << c.name << ": outside";
        m_game->m_group.RemoveAll();
        m_area->m_iPicked = -1;
    }
}

// While the highlight key is held every door whose place is explored shows its outline, red for
// a found trap; an unfound secret door, or one on unexplored ground, shows none.
TEST_F(ObjectDraw, TheHighlightKeyOutlinesExploredDoorsButNotUnfoundSecretOnes) {
    HoldHighlightKey(false);
    CGameDoor* door = Door(0);
    EXPECT_EQ(At(Draw(door), EDGE_X, EDGE_Y), 0x00FF00FFu);
    Trap(door->m_trap, true, true);
    EXPECT_EQ(At(Draw(door), EDGE_X, EDGE_Y), 0x000000FFu);
    door->m_dwFlags = CGameDoor::FLAG_SECRET;
    EXPECT_EQ(At(Draw(door), EDGE_X, EDGE_Y), 0u);
    door->m_dwFlags = 0;
    for (uint32_t tile = 0; tile < m_area->m_visibility.m_nTiles; ++tile)
        m_area->m_visibility.m_pMap[tile] = 0;
    EXPECT_EQ(At(Draw(door), EDGE_X, EDGE_Y), 0u) << "unexplored";
    m_app->m_pEngineWorld->m_nHighlightCountdown = 0;
    ExploreArea(true);
    EXPECT_EQ(At(Draw(door), EDGE_X, EDGE_Y), 0u) << "key released";
}

// The door's icon stands 16 pixels above its box's middle: a found trap, a lock, or the plain
// door icon; an unfound secret door shows only a lock or a found trap.
TEST_F(ObjectDraw, ADoorsStatusIconTellsTrapLockOrDoor) {
    HoldHighlightKey(true);
    const struct {
        const char* name;
        uint32_t flags;
        bool trapped, detected;
        int sequence; // -1: no icon
    } cases[] = {
        {"plain", 0, false, false, 30},
        {"locked", CGameDoor::FLAG_LOCKED, false, false, 26},
        {"open and locked", CGameDoor::FLAG_LOCKED | CGameDoor::FLAG_OPEN, false, false, 30},
        {"hidden trap", 0, true, false, 30},
        {"found trap", CGameDoor::FLAG_LOCKED, true, true, 38},
        {"unfound secret", CGameDoor::FLAG_SECRET, false, false, -1},
        {"unfound secret, locked", CGameDoor::FLAG_SECRET | CGameDoor::FLAG_LOCKED, false, false, 26},
    };
    for (const auto& c : cases) {
        CGameDoor* door = Door(c.flags);
        Trap(door->m_trap, c.trapped, c.detected);
        const std::vector<uint32_t> frame = Draw(door);
        EXPECT_EQ(IconAt(frame, MIDDLE, MIDDLE - CGameDoor::DOOR_ICON_RAISE), c.sequence) << c.name;
        EXPECT_EQ(IconAt(frame, MIDDLE, MIDDLE), -1) << c.name << ": the icon is raised";
    }
    // A door open as a sliver has no icon.
    CGameDoor* sliver = Door(CGameDoor::FLAG_OPEN);
    sliver->m_rOpenBounding = CRect(150, 120, 151, 181);
    EXPECT_EQ(IconAt(Draw(sliver), MIDDLE, MIDDLE - CGameDoor::DOOR_ICON_RAISE), -1);
    // Without "Show Triggers On Tab" there are outlines but no icons.
    m_game->m_options.m_bShowTriggersOnTab = 0;
    EXPECT_EQ(IconAt(Draw(Door(0)), MIDDLE, MIDDLE - CGameDoor::DOOR_ICON_RAISE), -1);
}

// A proximity region outlines a trap a thief aims at in green, its highlight in red and, with
// the show-regions switch, itself in blue; an info or travel region asks for its hover outline
// (cyan with the use cursor, else blue) and shows none while switched off.
TEST_F(ObjectDraw, RegionsOutlineThemselvesByKindAndState) {
    const struct {
        const char* name;
        uint16_t kind;
        uint32_t cursor, flags;
        bool hovered, detectedTrap, showRegions;
        int16_t pick;
        uint8_t pending;
        int16_t highlight;
        uint32_t edge;
    } cases[] = {
        {"trap for a thief", CGameTrigger::TYPE_PROXIMITY, 0, 0, true, true, false, CGameObject::PICK_TARGET,
         CGameObject::PENDING_THIEVING, 0, 0x0000FF00},
        {"highlighted trap", CGameTrigger::TYPE_PROXIMITY, 0, 0, false, true, false, CGameObject::PICK_NORMAL,
         CGameObject::PENDING_NONE, 9, 0x000000FF},
        {"show regions", CGameTrigger::TYPE_PROXIMITY, 0, 0, false, false, true, CGameObject::PICK_NORMAL,
         CGameObject::PENDING_NONE, 0, 0x00FF0000},
        {"plain trap", CGameTrigger::TYPE_PROXIMITY, 0, 0, true, false, false, CGameObject::PICK_NORMAL,
         CGameObject::PENDING_NONE, 0, 0},
        {"hovered info, use cursor", CGameTrigger::TYPE_INFO, 2, CGameTrigger::FLAG_HOVER_OUTLINE, true, false, false,
         CGameObject::PICK_NORMAL, CGameObject::PENDING_NONE, 0, 0x00FFFF00},
        {"hovered travel", CGameTrigger::TYPE_TRAVEL, 28, CGameTrigger::FLAG_HOVER_OUTLINE, true, false, false,
         CGameObject::PICK_NORMAL, CGameObject::PENDING_NONE, 0, 0x00FF0000},
        {"hovered travel without the outline flag", CGameTrigger::TYPE_TRAVEL, 28, 0, true, false, false,
         CGameObject::PICK_NORMAL, CGameObject::PENDING_NONE, 0, 0},
        {"hovered travel behind a closed door", CGameTrigger::TYPE_TRAVEL, 28,
         CGameTrigger::FLAG_HOVER_OUTLINE | CGameTrigger::FLAG_DOOR_CLOSED, true, false, false,
         CGameObject::PICK_NORMAL, CGameObject::PENDING_NONE, 0, 0},
    };
    for (const auto& c : cases) {
        CGameTrigger* region = Region(c.kind, c.cursor, c.flags);
        Trap(region->m_trap, c.detectedTrap, c.detectedTrap);
        region->m_drawPoly = c.highlight;
        m_game->m_bShowRegions = c.showRegions ? 1 : 0;
        m_game->m_gameState = c.pick;
        m_game->m_iconCursor = c.pending;
        m_area->m_iPicked = c.hovered ? region->m_id : -1;
        EXPECT_EQ(At(Draw(region), EDGE_X, EDGE_Y), c.edge) << c.name;
    }
}

// A region's icon: a found trap, else its cursor for a hidden trap or for an info or travel
// region without the detectable bit; a travel door's icon stands 30 pixels lower.
TEST_F(ObjectDraw, ARegionsIconIsItsTrapOrItsCursor) {
    HoldHighlightKey(true);
    const struct {
        const char* name;
        uint16_t kind;
        uint32_t cursor, flags;
        bool trapped, detected;
        int sequence, drop;
    } cases[] = {
        {"found trap", CGameTrigger::TYPE_PROXIMITY, 0, 0, true, true, 38, 0},
        {"hidden trap", CGameTrigger::TYPE_PROXIMITY, 22, 0, true, false, 22, 0},
        {"hidden trap without a cursor", CGameTrigger::TYPE_PROXIMITY, 0, 0, true, false, -1, 0},
        {"untrapped proximity", CGameTrigger::TYPE_PROXIMITY, 22, 0, false, false, -1, 0},
        {"info", CGameTrigger::TYPE_INFO, 22, 0, false, false, 22, 0},
        {"info, detectable bit", CGameTrigger::TYPE_INFO, 22, CGameTrigger::FLAG_DETECTABLE, false, false, -1, 0},
        {"travel door", CGameTrigger::TYPE_TRAVEL, 42, 0, false, false, 42, CGameTrigger::TRAVEL_DOOR_ICON_DROP},
        {"switched off", CGameTrigger::TYPE_TRAVEL, 28, CGameTrigger::FLAG_INACTIVE, false, false, -1, 0},
    };
    for (const auto& c : cases) {
        CGameTrigger* region = Region(c.kind, c.cursor, c.flags);
        Trap(region->m_trap, c.trapped, c.detected);
        const std::vector<uint32_t> frame = Draw(region);
        EXPECT_EQ(IconAt(frame, MIDDLE, MIDDLE + c.drop), c.sequence) << c.name;
        if (c.drop != 0) {
            EXPECT_EQ(IconAt(frame, MIDDLE, MIDDLE), -1) << c.name << ": lowered";
        }
    }
}

// A disabled container draws no hover outline and no icon, but its red highlight still shows.
TEST_F(ObjectDraw, ADisabledContainerStillShowsItsRedHighlight) {
    Select();
    CGameContainer* chest = Container(0, CGameContainer::FLAG_DISABLED);
    m_area->m_iPicked = chest->m_id;
    HoldHighlightKey(true);
    std::vector<uint32_t> frame = Draw(chest);
    EXPECT_EQ(At(frame, EDGE_X, EDGE_Y), 0u) << "no hover outline";
    EXPECT_EQ(IconAt(frame, MIDDLE + 4, MIDDLE + 4), -1) << "no icon";
    chest->m_drawPoly = 30;
    EXPECT_EQ(At(Draw(chest), EDGE_X, EDGE_Y), 0x000000FFu);

    chest->m_dwFlags = CGameContainer::FLAG_LOCKED;
    chest->m_drawPoly = 0;
    frame = Draw(chest);
    EXPECT_EQ(At(frame, EDGE_X, EDGE_Y), 0x00FFFF00u) << "enabled: the hover outline";
    EXPECT_EQ(IconAt(frame, MIDDLE + 4, MIDDLE + 4), 26) << "a lock, 4 pixels right and down";
    EXPECT_EQ(IconAt(frame, MIDDLE, MIDDLE), -1);
    m_game->m_gameState = CGameObject::PICK_TARGET;
    m_game->m_iconCursor = CGameObject::PENDING_ATTACK;
    EXPECT_EQ(At(Draw(chest), EDGE_X, EDGE_Y), 0x0000FF00u) << "an attack can bash the lock";
}

// Icons: a found trap, a lock, a plain container; a plain ground pile shows none.
TEST_F(ObjectDraw, AContainersIconTellsTrapLockOrContainer) {
    HoldHighlightKey(true);
    const struct {
        const char* name;
        uint16_t type;
        uint32_t flags;
        bool trapFound;
        int sequence;
    } cases[] = {
        {"plain", 0, 0, false, 32},
        {"locked", 0, CGameContainer::FLAG_LOCKED, false, 26},
        {"found trap", 0, CGameContainer::FLAG_LOCKED, true, 38},
        {"plain pile", CGameContainer::TYPE_PILE, 0, false, -1},
        {"locked pile", CGameContainer::TYPE_PILE, CGameContainer::FLAG_LOCKED, false, 26},
    };
    for (const auto& c : cases) {
        CGameContainer* container = Container(c.type, c.flags);
        Trap(container->m_trap, c.trapFound, c.trapFound);
        EXPECT_EQ(IconAt(Draw(container), MIDDLE + 4, MIDDLE + 4), c.sequence) << c.name;
    }
}

// A pile's picture is drawn around its position where the place is explored, at half strength
// where it is out of sight; unexplored, nothing.
TEST_F(ObjectDraw, APilesPictureIsDrawnDimmedOutOfSightAndNotAtAllUnexplored) {
    CBamWriter bam;
    CBamFrame frame;
    frame.width = frame.height = 10;
    frame.centerX = frame.centerY = 5;
    frame.pixels = std::vector<uint8_t>(100, 1);
    bam.AddCycle({bam.AddFrame(frame)});
    CPaletteColours palette(256, 0);
    palette[1] = 0x00F0F0F0;
    bam.SetPalette(palette);
    const CImageBytes image = bam.Build();
    Serve("GRNDICON", 1000, std::string(image.begin(), image.end()));
    CGameContainer* pile = Container(CGameContainer::TYPE_PILE, 0);
    pile->m_pileVidCell[0].SetResRef(CResRef("GRNDICON"));
    pile->m_pileVidCell[0].SequenceSet(0);
    pile->m_pileVidCell[0].FrameSet(0);
    pile->m_nPileVidCell = 1;

    const uint32_t seen = At(Draw(pile), MIDDLE, MIDDLE) & 0xFF;
    EXPECT_GT(seen, 0xA0u);
    EXPECT_EQ(At(Draw(pile), MIDDLE + 8, MIDDLE), 0u) << "the picture is 10 pixels wide";
    ExploreArea(false);
    const uint32_t dim = At(Draw(pile), MIDDLE, MIDDLE) & 0xFF;
    EXPECT_GT(dim, seen / 2 - 0x10);
    EXPECT_LT(dim, seen / 2 + 0x10);
    for (uint32_t tile = 0; tile < m_area->m_visibility.m_nTiles; ++tile)
        m_area->m_visibility.m_pMap[tile] = 0;
    const int32_t drawn = pile->m_nPileRenders;
    EXPECT_EQ(At(Draw(pile), MIDDLE, MIDDLE), 0u);
    EXPECT_EQ(pile->m_nPileRenders, drawn);
}
