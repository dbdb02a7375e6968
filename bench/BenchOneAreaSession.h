// The session of the frame benchmarks that draw a made-up area: the application object with a
// game whose visible area, in slot 0, is loaded, columns x rows tiles of 64 pixels large and open
// ground everywhere (every search cell walkable), its resources served from memory (the ids lists
// given are served before the game is made, so that its rule tables read them). ShowLayout
// binds a checker tile layout of the area's size and sets the view over the window.
#pragma once

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuResTile.h"
#include "game/vangame.h"

#include "BenchTileLayout.h"
#include "TextResources.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CBenchOneAreaSession {
  public:
    // searchBitDepth: the search map's bits per cell as the area file gives them.
    CBenchOneAreaSession(int columns, int rows, int16_t searchBitDepth,
                         const std::vector<std::pair<const char*, std::string>>& idsLists = {})
        : m_columns(columns), m_rows(rows) {
        for (const auto& [name, text] : idsLists)
            CTextResources::ServeIds(name, text);
        m_app.m_pObjectGame = new CVanGame();
        m_game = m_app.m_pObjectGame;
        m_area = new CGameArea(0);
        m_area->m_bAreaLoaded = 1;
        m_game->m_gameAreas[0] = m_area;
        m_game->m_visibleArea = 0;
        m_area->m_cVantorix.m_areaSize = CSize(columns * 64, rows * 64);
        const int cellsX = columns * 64 / 16, cellsY = rows * 64 / 12;
        std::vector<uint8_t> search(static_cast<size_t>(cellsX) * static_cast<size_t>(cellsY), 1);
        m_area->m_searchBitmap.SetPixels(m_area, search.data(), cellsX, cellsY, searchBitDepth);
    }
    CBenchOneAreaSession(const CBenchOneAreaSession&) = delete;
    CBenchOneAreaSession& operator=(const CBenchOneAreaSession&) = delete;

    // Serves the checker layout under the names, binds it to the area by day and sets the view
    // over the window's rectangle; false when the layout did not load.
    bool ShowLayout(const char* tilesetName, const char* layoutName, const CRect& window) {
        CResWED* wed = ServeCheckerLayout(tilesetName, layoutName, static_cast<uint16_t>(m_columns),
                                          static_cast<uint16_t>(m_rows));
        if (wed == nullptr) return false;
        CVantorix& view = m_area->m_cVantorix;
        view.AttachVRamPool(&m_game->m_cVRamPool);
        m_game->m_cVRamPool.AttachSurfaces(CVRamPool::DEFAULT_SLOTS);
        view.AttachWED(wed, CAreaFileHeader::TYPE_EXTENDED_NIGHT, CVantorix::MODE_DAY);
        view.InitViewPort(window);
        return true;
    }

    CTextResources m_resources;
    CKorvanQuorin m_app;
    CVanGame* m_game = nullptr;
    CGameArea* m_area = nullptr;

  private:
    int m_columns;
    int m_rows;
};
