// The splash sequence: how long each picture stays and when it may be skipped, how often it is
// drawn, a missing picture, and the end of the sequence (the start screen with the later table,
// or the end of the program).
#include "WorldTest.h"

#include <gtest/gtest.h>

#include <string>

#include "ImageWriters.h"
#include "screens/vanscreenai.h"
#include "screens/vanscreenstart.h"

namespace {

constexpr int TYPE_BMP = 1;
constexpr int TYPE_2DA = 1012;

class SplashScreen : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        CBmpImage picture;
        picture.width = 4;
        picture.height = 2;
        picture.bits = 24;
        picture.pixels.assign(8, 0x00FF8000);
        const CImageBytes bytes = CBmpWriter::Build(picture);
        for (const char* name : {"SPLA", "SPLB"})
            Serve(name, TYPE_BMP, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        m_app->m_pEngineStart = new CScreenStart();
    }
    // A splash table: rows of picture and frames, and its default value.
    static void ServeTable(const char* name, const char* end, std::vector<std::pair<const char*, int>> rows) {
        std::string text = std::string("2DA V1.0\n") + end + "\n     PICTURE FRAMES\n";
        int row = 0;
        for (const auto& [picture, frames] : rows)
            text += std::to_string(row++) + "  " + picture + " " + std::to_string(frames) + "\n";
        Serve(name, TYPE_2DA, text);
    }
    // A splash screen made now, shown.
    CScreenAI& Make() {
        m_app->m_pEngineAI = new CScreenAI();
        m_app->SelectEngine(m_app->m_pEngineAI);
        return *m_app->m_pEngineAI;
    }
    // One frame as the main loop runs it; the synchronous update only while it does not end the
    // program.
    static void Frame(CScreenAI& splash) {
        splash.TimerAsynchronousUpdate();
        if (splash.m_bExitProgram == 0) splash.TimerSynchronousUpdate();
    }
};

TEST_F(SplashScreen, ALongFirstPictureIsUnskippableUntilFewerThan500FramesAreLeft) {
    ServeTable("SplashSc", "*", {{"SPLA", 600}, {"SPLB", 50}});
    CScreenAI& splash = Make();
    splash.Skip();
    EXPECT_EQ(splash.m_nCurrentRow, -1) << "not started";
    Frame(splash);
    int frames = 1;
    for (; splash.m_nFramesLeft >= CScreenAI::UNSKIPPABLE_FRAMES; ++frames) {
        splash.Skip();
        ASSERT_GT(splash.m_nFramesLeft, 0) << "skipped at frame " << frames;
        Frame(splash);
    }
    EXPECT_EQ(frames, 101) << "600 frames, 101 of them unskippable";
    splash.Skip();
    EXPECT_EQ(splash.m_nFramesLeft, 0);
    Frame(splash);
    EXPECT_EQ(splash.m_nCurrentRow, 1);
    for (int frame = 0; frame < 3; ++frame)
        Frame(splash);
    splash.Skip();
    EXPECT_EQ(splash.m_nFramesLeft, 0) << "a later row skips at any time";
}

TEST_F(SplashScreen, EachPictureIsDrawnOnTwoFramesAndANoFrameRowLeavesOnceDrawn) {
    ServeTable("SplashSc", "*", {{"SPLA", 0}, {"SPLB", 0}, {"SPLA", 3}});
    CScreenAI& splash = Make();
    std::vector<int> rowAt;
    for (int frame = 0; frame < 20 && m_app->GetActiveEngine() == &splash; ++frame) {
        Frame(splash);
        rowAt.push_back(splash.m_nCurrentRow);
    }
    // The last row's three frames count from its first draw on.
    EXPECT_EQ(rowAt, (std::vector<int>{0, 0, 1, 1, 2, 2, 2, 2, -1}));
    EXPECT_EQ(splash.m_nDraws, 6) << "two draws a picture";
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pEngineStart) << "back to the start screen";
}

TEST_F(SplashScreen, PrintScreenDrawsTwiceMoreAndAMissingPictureKeepsTheLastOne) {
    ServeTable("SplashSc", "*", {{"SPLA", 10}, {"NOPIC", 5}});
    CScreenAI& splash = Make();
    for (int frame = 0; frame < 4; ++frame)
        Frame(splash);
    EXPECT_EQ(splash.m_nDraws, 2);
    splash.GetVirtualKeysFlags()[0] = SDLK_PRINTSCREEN;
    splash.OnKeyDown(1);
    for (int frame = 0; frame < 4; ++frame)
        Frame(splash);
    EXPECT_EQ(splash.m_nDraws, 4);
    splash.Skip();
    Frame(splash);
    EXPECT_EQ(splash.m_nCurrentRow, 1);
    EXPECT_EQ(std::string(splash.m_bitmap.GetResRef().GetResRefStr()), "SPLA") << "the last picture stays";
}

TEST_F(SplashScreen, TheEndMarkEndsTheProgramElseTheLaterTableRunsNextTime) {
    ServeTable("SplashSc", "*END", {{"SPLA", 1}});
    CScreenAI& ending = Make();
    for (int frame = 0; frame < 8 && ending.m_bExitProgram == 0; ++frame)
        Frame(ending);
    EXPECT_EQ(ending.m_bExitProgram, 1);

    ServeTable("SplashSc", "*", {{"SPLA", 1}});
    ServeTable("SPLASHSC2", "*", {{"SPLB", 1}, {"SPLA", 1}});
    m_app->SelectEngine(m_app->m_pEngineStart);
    delete m_app->m_pEngineAI;
    CScreenAI& splash = Make();
    for (int frame = 0; frame < 8 && m_app->GetActiveEngine() == &splash; ++frame)
        Frame(splash);
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pEngineStart);
    EXPECT_EQ(splash.m_table.m_rowCount, 2) << "the later table is loaded for the next run";
    m_app->SelectEngine(&splash);
    Frame(splash);
    EXPECT_EQ(std::string(splash.m_bitmap.GetResRef().GetResRefStr()), "SPLB");
}

} // namespace
