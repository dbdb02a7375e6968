// Reads arbitrary bytes as an area's spawn INI: the first byte seeds the draws, the rest is the
// INI text. The spawn file is built over it and its enter, timed and exit events run on a small
// open area (a served creature "FUZZCRE", the area's script object for variables), then a
// peer-shaped clairvoyance request made of the same bytes goes through the area's checks.
// Nothing may read outside the text, the points, the fog of war or the search map.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/inispawn.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "game/vangame.h"
#include "object/cgameaigame.h"
#include "screens/vanscreenworld.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

volatile int32_t g_sink;
uint32_t g_seed;

int Draw() {
    g_seed = g_seed * 1103515245u + 12345u;
    return static_cast<int>((g_seed >> 16) & 0x7FFF);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    dimmResetForTests();
    static std::vector<uint8_t> creature = [] {
        std::vector<uint8_t> image(1024, 0);
        std::memcpy(image.data(), "CRE V1.0", 8);
        return image;
    }();
    {
        // The application first: it makes the resource objects of their own types.
        auto app = std::make_unique<CKorvanQuorin>();
        CRes* res = dimmGetResObject(CResRef("FUZZCRE"), 1009, true);
        dimmServiceFromMemory(res, creature.data(), static_cast<int>(creature.size()), false, true);
        app->m_pObjectGame = new CVanGame();
        app->m_pEngineWorld = new CScreenWorld();
        auto* area = new CGameArea(0);
        app->m_pObjectGame->m_gameAreas[0] = area;
        area->m_bAreaLoaded = 1;
        std::vector<uint8_t> open(40 * 40, 1);
        area->m_searchBitmap.SetPixels(area, open.data(), 40, 40, 4);
        area->m_cVantorix.m_areaSize = CSize(640, 480);
        area->m_cVantorix.m_rectViewPort = CRect(0, 0, 320, 240);
        area->m_visibility.Init(area);
        auto* script = new CGameAIArea();
        script->AddToArea(area, CPoint(0, 0), 0, CGameObject::LIST_BACK);
        area->m_areaAIId = script->m_id;
        g_seed = data[0];
        CGameArea::RANDOM = Draw;
        area->m_iniSpawn.LoadFromMemory(data + 1, size - 1);
        area->BuildSpawnFile();
        int32_t made = area->EnterSpawn();
        for (uint32_t tick = 0; tick < 40; ++tick) {
            app->m_pObjectGame->m_worldTimer.m_gameTime = tick * 15;
            made += area->m_pSpawnFile->Execute(area);
            area->SortLists();
        }
        made += area->ExitSpawn();
        int32_t values[4] = {};
        std::memcpy(values, data, size < sizeof values ? size : sizeof values);
        made += area->AddClairvoyanceFromPeer(values[0], values[1], CPoint(values[2] & 0xFFF, values[3] & 0xFFF),
                                              values[2] >> 12)
                    ? 1
                    : 0;
        g_sink = g_sink + made;
        CGameArea::RANDOM = nullptr;
    }
    dimmResetForTests();
    return 0;
}
