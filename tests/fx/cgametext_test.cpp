// Floating text over an area: its life counted in lines, its dimming, the object it follows, and
// the text drawn for real over its anchor and read back.
#include "fx/cgametext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FixedPipelineWindow.h"
#include "WorldTest.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "core/QuDimm.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenmap.h"
#include "video/QuVideo.h"

namespace {

constexpr int TYPE_TTF = 1034;
constexpr int SIZE = 128;
// The view shows the area from (100, 100).
constexpr int VIEW = 100;

class FloatingText : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        m_font.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        ASSERT_FALSE(m_font.empty()) << "the test font";
        CRes* res = dimmGetResObject(CResRef("FLOATTXT"), TYPE_TTF, true);
        dimmServiceFromMemory(res, m_font.data(), static_cast<int>(m_font.size()), true, true);
        m_game->m_options.m_nFontZoom = 100;
        CVantorix& view = m_area->m_cVantorix;
        view.InitViewPort(CRect(0, 0, SIZE, SIZE));
        view.m_ptCurrentPosition = view.m_ptLastRender = CPoint(VIEW, VIEW);
    }
    // Updates the text n times; false once it is gone.
    static bool Updates(int32_t id, int n) {
        for (int i = 0; i < n; ++i) {
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) return false;
            object->AIUpdate();
        }
        CGameObject* object = nullptr;
        return CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS;
    }
    std::vector<char> m_font;
};

} // namespace

TEST_F(FloatingText, ItLastsItsDurationForEveryLineAndDimsOverItsLastUpdates) {
    auto* one = new CGameText(m_area, CPoint(150, 150), 0, 20, 7, "one line", 0, nullptr);
    ASSERT_NE(one->m_id, -1);
    EXPECT_EQ(one->GetVertListType(), CGameObject::LIST_FLIGHT);
    // The duration counts once more than the text has lines: one line lasts twice as long, three
    // four times, unless line scaling is off.
    EXPECT_EQ(one->m_ticksLeft, 40);
    const CString three("first\nsecond\nthird");
    auto* tall = new CGameText(m_area, CPoint(150, 150), 0, 20, 7, three, 0, nullptr);
    EXPECT_EQ(tall->m_ticksLeft, 80);
    tall->SetText(CPoint(150, 150), 0, 20, 7, three, 1);
    EXPECT_EQ(tall->m_ticksLeft, 20);

    std::vector<uint32_t> colours;
    for (int update = 0; update < 40; ++update) {
        one->AIUpdate();
        colours.push_back(one->m_font.GetForegroundColor());
    }
    for (int update = 0; update < 33; ++update)
        EXPECT_EQ(colours[update], CGameText::COLOR_TEXT) << update;
    EXPECT_EQ(colours[33], (6u * 155 / 7 + 100) * 0x010101u) << "dimming with 6 updates left";
    EXPECT_EQ(colours[39], 100u * 0x010101u) << "grey 100 at the last update";
    const int32_t id = one->m_id;
    EXPECT_FALSE(Updates(id, 1)) << "it removes itself when its time is up";
    EXPECT_FALSE(m_area->m_lVertSortFlight.Find(id) != nullptr);
}

TEST_F(FloatingText, ItFollowsItsObjectAndEndsWithIt) {
    CGameObject* speaker = Make<CGameObject>(CPoint(200, 220));
    auto* text = new CGameText(m_area, CPoint(10, 10), 0, 40, 7, "hello", 1, speaker);
    EXPECT_EQ(text->m_pos, CPoint(200, 220)) << "anchored on its object in the same area";
    speaker->m_pos = CPoint(230, 240);
    const int32_t id = text->m_id;
    ASSERT_TRUE(Updates(id, 1));
    EXPECT_EQ(text->m_pos, CPoint(230, 240));
    // Updates run on every second tick, by the parity of the id.
    EXPECT_NE(text->DoAIUpdate(1, 0), text->DoAIUpdate(1, 1));
    CGameObjectArray::Delete(speaker->m_id);
    EXPECT_FALSE(Updates(id, 1)) << "its object is gone";
    delete speaker;
}

TEST_F(FloatingText, ItIsDrawnCentredOverItsAnchorOnlyWhileTheAnchorIsInView) {
    CFixedPipelineWindow window;
    ASSERT_NO_FATAL_FAILURE(window.Open(SIZE));
    auto* text = new CGameText(m_area, CPoint(VIEW + 64, VIEW + 64), 0, 40, 7, "MMMM", 1, nullptr);
    // The scene pass only asks to be drawn afterwards.
    text->Render(m_area, reinterpret_cast<CVidMode*>(&window));
    ASSERT_EQ(m_area->m_lDeferredText.GetCount(), 1);
    EXPECT_EQ(m_area->m_lDeferredText.GetHead(), text->m_id);
    m_area->m_lDeferredText.RemoveAll();

    const auto lit = [](const std::vector<uint32_t>& frame, int fromX, int toX, int fromY, int toY) {
        int count = 0;
        for (int y = fromY; y < toY; ++y)
            for (int x = fromX; x < toX; ++x)
                if ((FramePixel(frame, SIZE, x, y) & 0xFF) > 0x80) ++count;
        return count;
    };
    DrawClear();
    text->Render(m_area, nullptr);
    std::vector<uint32_t> frame = ReadFrame(SIZE);
    EXPECT_GT(lit(frame, 40, 88, 50, 78), 10) << "white text around the anchor";
    EXPECT_EQ(lit(frame, 0, 30, 0, SIZE), 0) << "nothing far left of it";
    EXPECT_EQ(lit(frame, 98, SIZE, 0, SIZE), 0) << "nothing far right of it";

    // An anchor outside the view draws nothing, though the text would reach into it.
    text->m_pos = CPoint(VIEW - 2, VIEW + 64);
    DrawClear();
    text->Render(m_area, nullptr);
    EXPECT_EQ(lit(ReadFrame(SIZE), 0, SIZE, 0, SIZE), 0);

    // Over the area map nothing is drawn.
    text->m_pos = CPoint(VIEW + 64, VIEW + 64);
    m_app->m_pEngineMap = new CScreenMap();
    m_app->m_pActiveEngine = m_app->m_pEngineMap;
    DrawClear();
    text->Render(m_area, nullptr);
    EXPECT_EQ(lit(ReadFrame(SIZE), 0, SIZE, 0, SIZE), 0);
    m_app->m_pActiveEngine = nullptr;
    text->RemoveFromArea();
    window.Close();
}
