/*
 * Checks what happens when the app selects a CDungeonMaster engine: with a start screen set it
 * hands control straight on, and without one it remains the active engine. The first test also
 * covers the cursor being enabled beforehand.
 */
#include "app/vandungeonmaster.h"

#include <gtest/gtest.h>

#include "app/ckorvanquorin.h"
#include "screens/vanscreenstart.h"
#include "ui/vancursor.h"

TEST(StartEngine, PreparesTheCursorAndHandsOverToTheStartScreenAtOnce) {
    CKorvanQuorin app;
    app.m_pObjectCursor = new CVanCursor;
    app.m_pEngineDungeonMaster = new CDungeonMaster;
    app.m_pEngineStart = new CScreenStart;
    CDungeonMaster* start = app.m_pEngineDungeonMaster;
    CScreenStart* startScreen = app.m_pEngineStart;

    EXPECT_EQ(app.m_pObjectCursor->m_bVisible, 0) << "a new cursor is disabled";
    start->EngineInitialized();
    EXPECT_EQ(app.m_pObjectCursor->m_bVisible, 1) << "initialising enables it";

    app.SelectEngine(start);

    // This single SelectEngine call ends with the start screen active, and its m_pLastEngine
    // records the engine it came from.
    EXPECT_EQ(app.m_pActiveEngine, startScreen);
    EXPECT_EQ(startScreen->GetEngineState(), 3);
    EXPECT_EQ(startScreen->m_pLastEngine, start);
    EXPECT_EQ(start->m_pLastEngine, nullptr);
    EXPECT_EQ(app.m_bEngineActive, 1);
}

TEST(StartEngine, WithoutAStartScreenItStaysActive) {
    CKorvanQuorin app;
    CDungeonMaster start;

    app.SelectEngine(&start);

    EXPECT_EQ(app.m_pActiveEngine, &start);
    EXPECT_EQ(app.m_bEngineActive, 1);
}
