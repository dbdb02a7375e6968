// Flying chunks and temporary animated objects: the arc and bounces of a chunk, the ground that
// swallows it, rebounds from walls, life times, persistence, the kinds CleanAir clears, and
// their drawing read back from real OpenGL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "FixedPipelineWindow.h"
#include "ImageWriters.h"
#include "TestAnimation.h"
#include "WorldTest.h"
#include "animation/objanimation.h"
#include "animation/objanimationeffect.h"
#include "area/cgamearea.h"
#include "creature/cgamechunk.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr uint16_t ANIMATION = 0x1000; // any family with an animation
constexpr int32_t CELLS = 40;

class FlyingObjects : public CWorldTest {
  protected:
    // An open map of CELLS x CELLS cells with the cells given set to their terrain.
    void Terrain(const std::vector<std::pair<CPoint, uint8_t>>& cells) {
        std::vector<uint8_t> pixels(static_cast<size_t>(CELLS * CELLS), OPEN_TERRAIN);
        for (const auto& [cell, terrain] : cells)
            pixels[static_cast<size_t>(cell.y * CELLS + cell.x)] = terrain;
        m_area->m_searchBitmap.SetPixels(m_area, pixels.data(), CELLS, CELLS, 4);
    }
    CGameChunk* Chunk(const CPoint& start, const CPoint& velocity, int verticalSpeed, uint8_t linger = 3) {
        auto* chunk = new CGameChunk(ANIMATION, nullptr, "", m_area, start, velocity, 0, verticalSpeed, linger, 0);
        EXPECT_NE(chunk->m_id, -1);
        return chunk;
    }
    CGameTemporal* Temporal(const CPoint& start, const CPoint& velocity, short life, uint8_t collision,
                            uint16_t kind = 7) {
        auto* temporal = new CGameTemporal(ANIMATION, kind, nullptr, "", m_area, CPoint(start.x << 10, start.y << 10),
                                           0, velocity, life, 0, collision, 0, CGameObject::LIST_FRONT);
        EXPECT_NE(temporal->m_id, -1);
        return temporal;
    }
    static bool Exists(int32_t id) {
        CGameObject* object = nullptr;
        return CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS;
    }
};

} // namespace

// Heights grow toward the ground: 10 up, then 9, ... reaches 0 again after 21 ticks.
TEST_F(FlyingObjects, AChunkThrownUpAtTenLandsAfterTwentyOneTicksAndBounces) {
    Terrain({});
    CGameChunk* chunk = Chunk(CPoint(200, 200), CPoint(0, 0), 10);
    for (int tick = 1; tick <= 20; ++tick) {
        chunk->AIUpdate();
        ASSERT_LT(chunk->m_posZ, 0) << tick;
        ASSERT_EQ(chunk->m_bounces, CGameChunk::BOUNCES) << tick;
    }
    srand(1);
    chunk->AIUpdate();
    EXPECT_EQ(chunk->m_posZ, 0);
    EXPECT_EQ(chunk->m_bounces, 2);
    EXPECT_GE(chunk->m_verticalSpeed, 3);
    EXPECT_LE(chunk->m_verticalSpeed, 9) << "b (r + 1) with b = 3 and r in 0..2";
    EXPECT_EQ(chunk->m_bMoving, 1);
}

TEST_F(FlyingObjects, AChunkStopsAfterItsBouncesLingersAndGoes) {
    Terrain({});
    CGameChunk* chunk = Chunk(CPoint(200, 200), CPoint(0, 0), 0, 2);
    chunk->m_bounces = 0;
    const int32_t id = chunk->m_id;
    chunk->AIUpdate(); // lands at once: no bounce left
    EXPECT_EQ(chunk->m_bMoving, 0);
    chunk->AIUpdate();
    EXPECT_TRUE(Exists(id));
    chunk->AIUpdate();
    EXPECT_FALSE(Exists(id)) << "the second tick on the ground ends a linger of 2";

    CGameChunk* brief = Chunk(CPoint(200, 200), CPoint(0, 0), 0, 0);
    brief->m_bMoving = 0;
    const int32_t briefId = brief->m_id;
    brief->AIUpdate();
    EXPECT_FALSE(Exists(briefId)) << "a linger of 0 does not wrap round";
}

TEST_F(FlyingObjects, TerrainTwelveSwallowsALandingChunk) {
    Terrain({{CPoint(12, 16), 12}});
    CGameChunk* chunk = Chunk(CPoint(200, 200), CPoint(0, 0), 0); // cell (12, 16)
    const int32_t id = chunk->m_id;
    chunk->AIUpdate();
    EXPECT_FALSE(Exists(id));
}

// Moving right and down from cell (12, 16) into the wall at cell (13, 17), the chunk
// and the temporal object step back and reverse both components.
TEST_F(FlyingObjects, AReboundIntoACornerReversesBothComponents) {
    Terrain({{CPoint(13, 17), 0}});
    CGameChunk* chunk = Chunk(CPoint(206, 202), CPoint(4, 4), 5);
    chunk->AIUpdate();
    EXPECT_EQ(chunk->m_velocity, CPoint(-4, -4));
    EXPECT_EQ(chunk->m_pos, CPoint(202, 198));

    CGameTemporal* temporal =
        Temporal(CPoint(206, 202), CPoint(4 << 10, 4 << 10), 50, CGameTemporal::COLLISION_REBOUND);
    temporal->AIUpdate();
    EXPECT_EQ(temporal->m_velocity, CPoint(-(4 << 10), -(4 << 10)));
    EXPECT_EQ(temporal->m_pos, CPoint(202, 198));
    EXPECT_EQ(temporal->m_animation->m_currentDirection, CGameSprite::GetDirection(CPoint(0, 0), CPoint(-4, -4)));

    CGameTemporal* passing =
        Temporal(CPoint(206, 202), CPoint(4 << 10, 4 << 10), 50, CGameTemporal::COLLISION_PASSTHROUGH);
    passing->AIUpdate();
    EXPECT_EQ(passing->m_pos, CPoint(210, 206));
    EXPECT_EQ(passing->m_bMoving, 0);
    CGameTemporal* ending = Temporal(CPoint(206, 202), CPoint(4 << 10, 4 << 10), 50, CGameTemporal::COLLISION_DESTROY);
    const int32_t id = ending->m_id;
    ending->AIUpdate();
    EXPECT_FALSE(Exists(id));
}

TEST_F(FlyingObjects, ATemporalObjectLivesItsTicksOrItsAnimation) {
    Terrain({});
    CGameTemporal* timed = Temporal(CPoint(100, 100), CPoint(0, 0), 3, CGameTemporal::COLLISION_REBOUND);
    const int32_t timedId = timed->m_id;
    timed->AIUpdate();
    timed->AIUpdate();
    EXPECT_TRUE(Exists(timedId));
    timed->AIUpdate();
    EXPECT_FALSE(Exists(timedId)) << "a life of 3 ends on the third tick";

    CGameTemporal* animated = Temporal(CPoint(100, 100), CPoint(0, 0), 0, CGameTemporal::COLLISION_REBOUND);
    // The kit's animation, whose sequences last 8 frames (the family's own has no frames yet).
    delete animated->m_animation;
    animated->m_animation = new CTestAnimation();
    const int32_t animatedId = animated->m_id;
    for (int tick = 0; tick < 7; ++tick)
        animated->AIUpdate();
    EXPECT_TRUE(Exists(animatedId));
    EXPECT_TRUE(animated->m_animation->IsEndOfSequence());
    animated->AIUpdate();
    EXPECT_FALSE(Exists(animatedId)) << "gone once its sequence has ended";
}

TEST_F(FlyingObjects, APersistentTemporalSurvivesCompressionAndNeverBlocksSaving) {
    Terrain({});
    CGameTemporal* persistent = Temporal(CPoint(100, 100), CPoint(0, 0), -1, CGameTemporal::COLLISION_REBOUND);
    uint32_t reason = 0;
    EXPECT_TRUE(persistent->CanSaveGame(reason, 0, 0));
    EXPECT_EQ(reason, 0xFFFFFFFFu);
    EXPECT_TRUE(persistent->CompressTime(100000));
    EXPECT_EQ(persistent->m_pArea, m_area);
    for (int tick = 0; tick < 100; ++tick)
        persistent->AIUpdate();
    EXPECT_TRUE(Exists(persistent->m_id));

    CGameTemporal* brief = Temporal(CPoint(100, 100), CPoint(0, 0), 10, CGameTemporal::COLLISION_REBOUND);
    EXPECT_FALSE(brief->CanSaveGame(reason, 0, 0));
    EXPECT_EQ(reason, CGameObject::STRREF_CANNOT_SAVE);
    const int32_t briefId = brief->m_id;
    EXPECT_FALSE(brief->CompressTime(100));
    EXPECT_FALSE(Exists(briefId)) << "it left and ended";

    CGameChunk* chunk = Chunk(CPoint(200, 200), CPoint(0, 0), 0);
    EXPECT_TRUE(chunk->CanSaveGame(reason, 0, 0));
}

TEST_F(FlyingObjects, NothingMovesWhileTimeIsStopped) {
    Terrain({});
    CGameChunk* chunk = Chunk(CPoint(200, 200), CPoint(2, 0), 10);
    CGameTemporal* temporal = Temporal(CPoint(100, 100), CPoint(1 << 10, 0), 3, CGameTemporal::COLLISION_REBOUND);
    m_game->m_nTimeStop = 5;
    chunk->AIUpdate();
    temporal->AIUpdate();
    EXPECT_EQ(chunk->m_pos, CPoint(200, 200));
    EXPECT_EQ(temporal->m_pos, CPoint(100, 100));
    EXPECT_EQ(temporal->m_lifeTime, 3);
}

// CleanAir takes temporal objects by the kind they were made with.
TEST_F(FlyingObjects, CleanAirClearsTemporalObjectsOfTheListedKinds) {
    Terrain({});
    const int32_t listed = Temporal(CPoint(100, 100), CPoint(0, 0), -1, 0, 41)->m_id;
    const int32_t other = Temporal(CPoint(100, 100), CPoint(0, 0), -1, 0, 42)->m_id;
    m_area->SortLists();
    Serve2DA("CLEARIT", "2DA V1.0\n0\n   KIND\nA  41\n");
    EXPECT_EQ(m_area->CleanAir(CResRef("CLEARIT")), 1);
    EXPECT_FALSE(Exists(listed));
    EXPECT_TRUE(Exists(other));
}

// -- Drawing

namespace {

constexpr int SIZE = 64;
constexpr int BAM_TYPE = 1000;
constexpr uint16_t BLOOD = 0x200; // "SPBLOOD" with the shadow "SPSHADOW" under it
constexpr uint16_t SPRAY = 0xB00; // "SPCSPRA2", its own light, no shadow

// Chunks and temporal objects drawn for real into a hidden 64 x 64 window, the view showing the
// area's top-left corner one to one, every fog tile explored and in sight.
class FlyingObjectsDrawn : public FlyingObjects {
  protected:
    void SetUp() override {
        FlyingObjects::SetUp();
        Terrain({});
        ServeCell("SPBLOOD", 4, FRAME_COLOUR);
        ServeCell("SPSHADOW", 2, SHADOW_COLOUR);
        ServeCell("SPCSPRA2", 4, FRAME_COLOUR);
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        m_app->m_cVideo.m_pCurrentVidMode = &m_mode;
        // The pixel layout palettes are realised into; no tile textures to mark at the end.
        m_mode.CreateSurfaces3d();
        m_mode.m_nTiles = 0;
        ExploreArea(true);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, SIZE, SIZE));
        m_area->m_cVantorix.SetViewPosition(0, 0, 1);
        m_game->m_worldTimer.m_gameTime = 12 * 4500; // noon: the area's light is white
    }
    void TearDown() override {
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
        m_window.Close();
        FlyingObjects::TearDown();
    }
    // A picture of one cycle with one square frame of that side, centred, in one colour.
    static void ServeCell(const char* name, int side, uint32_t colour) {
        CBamWriter bam;
        CBamFrame frame;
        frame.width = static_cast<uint16_t>(side);
        frame.height = static_cast<uint16_t>(side);
        frame.centerX = static_cast<int16_t>(side / 2);
        frame.centerY = static_cast<int16_t>(side / 2);
        frame.pixels = std::vector<uint8_t>(static_cast<size_t>(side * side), 2); // 1 is the shadow entry
        bam.AddCycle({bam.AddFrame(frame)});
        bam.SetPalette(CPaletteColours(256, colour));
        const CImageBytes image = bam.Build();
        Serve(name, BAM_TYPE, std::string(image.begin(), image.end()));
    }
    std::vector<uint32_t> Drawn(CGameObject* object) {
        DrawClear();
        object->Render(m_area, &m_mode);
        return ReadFrame(SIZE);
    }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return FramePixel(frame, SIZE, x, y); }
    // The frames are green, the shadow red; a pixel shows 'f' for a frame, 's' for the shadow, '.'
    // for neither (the effect blit's fade step takes at most a little off a full channel).
    static constexpr uint32_t FRAME_COLOUR = 0x0000FF00; // 0x00RRGGBB
    static constexpr uint32_t SHADOW_COLOUR = 0x00FF0000;
    static char Channel(uint32_t pixel) {
        if ((pixel >> 8 & 0xFF) >= 0xF0) return 'f';
        if ((pixel & 0xFF) >= 0xF0 || (pixel >> 16 & 0xFF) >= 0xF0) return 's';
        return '.';
    }

    CFixedPipelineWindow m_window;
    CVidMode m_mode{SIZE, SIZE, false, false};
};

} // namespace

// On the ground the chunk's 4 x 4 frame is centred on its point with the 2 x 2 shadow under it;
// 10 pixels up the frame rises with it and the shadow stays on the ground.
TEST_F(FlyingObjectsDrawn, AChunkIsDrawnAtItsHeightWithItsShadowOnTheGround) {
    auto* chunk = new CGameChunk(BLOOD, nullptr, "", m_area, CPoint(20, 30), CPoint(0, 0), 0, 0, 128, 32);
    ASSERT_NE(chunk->m_id, -1);
    std::vector<uint32_t> frame = Drawn(chunk);
    EXPECT_EQ(Channel(At(frame, 18, 28)), 'f');
    EXPECT_EQ(Channel(At(frame, 21, 31)), 'f');
    EXPECT_EQ(Channel(At(frame, 22, 31)), '.');
    EXPECT_EQ(Channel(At(frame, 17, 28)), '.');

    chunk->m_posZ = -10;
    frame = Drawn(chunk);
    EXPECT_EQ(Channel(At(frame, 18, 18)), 'f');
    EXPECT_EQ(Channel(At(frame, 21, 21)), 'f');
    EXPECT_EQ(Channel(At(frame, 19, 29)), 's') << "the shadow under it";
    EXPECT_EQ(Channel(At(frame, 20, 30)), 's');
    EXPECT_EQ(Channel(At(frame, 18, 28)), '.');
}

// A temporal object's frame is centred on its position; nothing shows while it passes through
// impassable ground.
TEST_F(FlyingObjectsDrawn, ATemporalObjectIsDrawnAtItsPositionUnlessInsideTheGround) {
    auto* temporal = new CGameTemporal(SPRAY, 7, nullptr, "", m_area, CPoint(40 << 10, 20 << 10), 0, CPoint(0, 0), 10,
                                       0, CGameTemporal::COLLISION_PASSTHROUGH, 0, CGameObject::LIST_FRONT);
    ASSERT_NE(temporal->m_id, -1);
    std::vector<uint32_t> frame = Drawn(temporal);
    EXPECT_EQ(Channel(At(frame, 38, 18)), 'f');
    EXPECT_EQ(Channel(At(frame, 41, 21)), 'f');
    EXPECT_EQ(Channel(At(frame, 42, 21)), '.');
    temporal->m_bMoving = 0;
    frame = Drawn(temporal);
    EXPECT_EQ(Channel(At(frame, 38, 18)), '.');
}

// Out of sight (explored only), off the view or hidden by its animation, nothing is drawn.
TEST_F(FlyingObjectsDrawn, NothingIsDrawnOutOfSightOffTheViewOrHidden) {
    const struct {
        const char* why;
        std::function<void(CGameChunk*)> change;
        bool drawn;
    } cases[] = {
        {"as it stands", [](CGameChunk*) {}, true},
        {"explored but out of sight", [this](CGameChunk*) { ExploreArea(false); }, false},
        {"outside the view", [this](CGameChunk*) { m_area->m_cVantorix.SetViewPosition(200, 200, 1); }, false},
        {"hidden by its animation",
         [](CGameChunk* c) { static_cast<CGameAnimationTypeEffect*>(c->m_animation)->SetRender(0); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ExploreArea(true);
        m_area->m_cVantorix.SetViewPosition(0, 0, 1);
        auto* chunk = new CGameChunk(BLOOD, nullptr, "", m_area, CPoint(20, 30), CPoint(0, 0), 0, 0, 128, 32);
        c.change(chunk);
        EXPECT_EQ(Channel(At(Drawn(chunk), 20, 30)) == 'f', c.drawn);
        chunk->RemoveFromArea();
    }
}
