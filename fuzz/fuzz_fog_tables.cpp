// Reads arbitrary bytes as the fog's two rule tables, FOGAREA before the first NUL and FOGPT
// after it, starts a fog from their rows for the area and runs a capture and a solver step:
// every table value must give a contrast the drawing can divide by, a jet inside the grid and
// texel alphas within 0..200.
#include "app/ckorvanquorin.h"
#include "area/careafile.h"
#include "area/cgamearea.h"
#include "area/cweather.h"
#include "core/QuDimmPrivate.h"
#include "game/vangame.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
volatile uint32_t g_sink;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* text = reinterpret_cast<const char*>(data);
    const auto* end = static_cast<const char*>(std::memchr(text, 0, size));
    const size_t first = end != nullptr ? static_cast<size_t>(end - text) : size;
    dimmResetForTests();
    auto app = std::make_unique<CKorvanQuorin>();
    app->m_pObjectGame = new CVanGame();
    CVanGame* game = app->m_pObjectGame;
    game->m_ruleTables.m_fogAreaSettings.LoadText(text, first);
    if (first < size) game->m_ruleTables.m_fogPointSettings.LoadText(text + first + 1, size - first - 1);
    auto* area = new CGameArea(0);
    area->m_resRef = "AR0100";
    area->m_header.m_areaType = CAreaFileHeader::TYPE_WEATHER;
    game->m_gameAreas[0] = area;
    CFog fog;
    fog.Initialize(CPoint(), CRect(), area, false);
    if (fog.m_bInitialized == 0) return 0;
    if (fog.m_contrast < CFog::CONTRAST_MIN || fog.m_contrast > CFog::CONTRAST_MAX) std::abort();
    if (fog.m_bJet != 0 &&
        (fog.m_jetCell.x < 2 || fog.m_jetCell.x > CFog::GRID || fog.m_jetCell.y < 2 || fog.m_jetCell.y > CFog::GRID))
        std::abort();
    for (int counter = 0; counter < 5; ++counter)
        fog.FogUpdate(counter, area);
    const int factor = CFog::ContrastFactor(fog.m_contrast);
    for (float density : fog.m_display) {
        const int alpha = CFog::TexelAlpha(density, fog.m_alpha, factor);
        if (alpha < 0 || alpha > CFog::ALPHA_MAX) std::abort();
        g_sink = g_sink + static_cast<uint32_t>(alpha);
    }
    return 0;
}
