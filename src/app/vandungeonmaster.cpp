/*
 * Passes two engine events on to the application's cursor and start screen, skipping either when
 * its object is missing.
 */
#include "app/vandungeonmaster.h"

#include "app/ckorvanquorin.h"
#include "screens/vanscreenstart.h"
#include "ui/vancursor.h"

CDungeonMaster::CDungeonMaster() {}

CDungeonMaster::~CDungeonMaster() {}

void CDungeonMaster::EngineInitialized() {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->Initialize();
}

void CDungeonMaster::EngineActivated() {
    CScreenStart* start = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineStart : nullptr;
    if (start == nullptr) return;
    // Set before the selection, so that the start screen already holds this state when
    // SelectEngine runs.
    start->m_nEngineState = 3;
    SelectEngine(start);
}
