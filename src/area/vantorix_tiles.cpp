// Binding the tile layout and its tile sets to the view, and the window of tiles whose textures
// are attached to the session's pool.
#include <algorithm>

#include "area/vantorix.h"
#include "core/QuDimm.h"
#include "core/QuResGame.h"

namespace {

constexpr int RESOURCE_TYPE_TIS = 1003;

// Goes by content as well as name: the object must be a CResTileSet and its data must load through
// Demand. AttachWED uses it to find out whether a rain version of a tile set can be had.
bool TileSetExists(const CResRef& name) {
    if (!name.IsValid()) return false;
    auto* set = dynamic_cast<CResTileSet*>(dimmGetResObject(name, RESOURCE_TYPE_TIS, false));
    return set != nullptr && set->Demand() != nullptr;
}

// The overlay whose tiles a cell's mask shows: the lowest of a single bit, overlay 1 for a mix.
int OverlayOfMask(uint8_t mask) {
    // Only exact single bits have a case of their own. A mix such as 4 and 8 together is 12,
    // matches no case and gives overlay 1, not overlay 2.
    switch (mask & CVanTileLayout::MASK_OVERLAYS) {
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    case 16:
        return 4;
    default:
        return 1;
    }
}

} // namespace

// The old layout is released before anything new is stored. The area type, light states and rain
// colour are set even when wed is null or has no data; the view then stays unbound with a zero
// area size and the result is 0.
int CVantorix::AttachWED(CResWED* wed, uint16_t areaType, uint8_t mode) {
    FreeWED();
    m_areaType = areaType;
    m_dayNightMode[0] = m_dayNightMode[1] = mode;
    m_rgbRainColor = mode == MODE_NIGHT ? RGB_NIGHT_RAINCOLOR : RGB_DAY_RAINCOLOR;
    m_nLightState = mode;
    m_nTargetLightState = mode;
    m_areaSize = CSize(0, 0);
    if (wed == nullptr || wed->Demand() == nullptr) return 0;
    m_pResWED = wed;
    m_bWEDBound = true;
    m_cLayout.Bind(wed);
    m_areaSize = CSize(m_cLayout.GetColumns() * TILE_SIZE, m_cLayout.GetRows() * TILE_SIZE);

    for (int n = 0; n < CVanTileLayout::OVERLAY_COUNT; ++n) {
        const CVanTileLayout::COverlay* overlay = m_cLayout.GetOverlay(n);
        if (overlay == nullptr) continue;
        const CResRef name = overlay->m_resTileSet;
        CResRef alternate;
        // Base tiles have no rain version. An overlay whose rain set cannot be found gets its own
        // name as the alternate, so in a weather area both names are filled.
        if (n > 0 && (areaType & AREA_WEATHER) != 0) {
            CResRef rain = name;
            rain += CString(RAIN_RESREF_SUFFIX);
            alternate = TileSetExists(rain) ? rain : name;
        }
        auto set = std::make_unique<CVanTileSet>();
        set->SetPool(m_pVRamPool);
        // A set that cannot take its resource is dropped and its place stays null, so users of
        // GetTileSet have to test the result.
        if (set->SetResID(name, alternate)) m_tileSets[n] = std::move(set);
    }
    return 1;
}

// The pool is also handed to the sets that already exist; AttachWED gives it to those made later.
// A null pool is refused and the previous one stays.
int CVantorix::AttachVRamPool(CVRamPool* pool) {
    if (pool == nullptr) return 0;
    m_pVRamPool = pool;
    for (auto& set : m_tileSets)
        if (set != nullptr) set->SetPool(pool);
    return 1;
}

int CVantorix::FreeWED() {
    if (!m_bWEDBound) {
        m_pResWED = nullptr;
        return 0;
    }
    m_bRenderReady = false;
    // Must come before the sets and the layout are cleared, because detaching looks up the
    // layout's entries and calls the sets. With either gone, ChangeCellTiles would return or skip
    // without giving the tiles back.
    DetachVRamRect();
    for (auto& set : m_tileSets)
        set.reset();
    m_bWEDBound = false;
    m_pResWED = nullptr;
    m_cLayout.Clear();
    FreeWallCaches();
    m_areaSize = CSize(0, 0);
    return 1;
}

CVanTileSet* CVantorix::GetTileSet(int n) const {
    if (n < 0 || n >= CVanTileLayout::OVERLAY_COUNT) return nullptr;
    return m_tileSets[n].get();
}

// Attaches or detaches what one cell shows, by the sign of direction. The tiles are worked out
// anew from the entry, so a detach gives back what the attach took only if the cell's mask and
// secondary state are the same both times.
void CVantorix::ChangeCellTiles(int32_t x, int32_t y, int direction) {
    const CVanTileLayout::CEntry* entry = m_cLayout.GetEntry(0, x, y);
    if (entry == nullptr) return;
    auto change = [direction](CVanTileSet* set, int tile) {
        if (set == nullptr) return;
        if (direction > 0)
            set->AttachToVRam(tile);
        else
            set->DettachFromVRam(tile);
    };
    auto changeFrames = [&](int overlay, const CVanTileLayout::CEntry& frames) {
        for (uint32_t k = 0; k < frames.m_nCount; ++k) {
            const int32_t tile = m_cLayout.GetListTile(overlay, static_cast<uint32_t>(frames.m_nFirst) + k);
            if (tile >= 0) change(GetTileSet(overlay), tile);
        }
    };
    if ((entry->m_nMask & CVanTileLayout::MASK_NO_BASE) == 0) {
        // A cell in its secondary state counts its one secondary tile. Where that is -1 it falls
        // back to the listed frames of the primary.
        if ((entry->m_nState & CVanTileLayout::STATE_SECONDARY) != 0 && entry->m_nSecondary != -1)
            change(GetTileSet(0), entry->m_nSecondary);
        else
            changeFrames(0, *entry);
    }
    if ((entry->m_nMask & CVanTileLayout::MASK_OVERLAYS) != 0) {
        const int overlay = OverlayOfMask(entry->m_nMask);
        const CVanTileLayout::COverlay* layer = m_cLayout.GetOverlay(overlay);
        // An overlay cell takes the frames of the whole layer, not just those at its own place, so
        // several such cells change the same tiles once per cell.
        if (layer != nullptr)
            for (const CVanTileLayout::CEntry& frames : layer->m_entries)
                changeFrames(overlay, frames);
    }
}

// Bounds are inclusive tile coordinates and are clipped to the layout. Cells in both the old and
// the new window are left alone: going from columns 0-9 to 1-10 detaches column 0 and attaches
// column 10.
void CVantorix::AttachVRamRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int32_t columns = m_cLayout.GetColumns();
    const int32_t rows = m_cLayout.GetRows();
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(columns - 1, x1);
    y1 = std::min(rows - 1, y1);
    const CRect old = m_rAttachedTiles;
    auto inside = [](const CRect& r, int32_t x, int32_t y) {
        return r.left >= 0 && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
    };
    // An empty window is stored as -1 in all four fields, and a negative left is the mark the
    // loops and inside() test for.
    const CRect next = x0 <= x1 && y0 <= y1 ? CRect(x0, y0, x1, y1) : CRect(-1, -1, -1, -1);
    if (old.left >= 0)
        for (int32_t y = old.top; y <= old.bottom; ++y)
            for (int32_t x = old.left; x <= old.right; ++x)
                if (!inside(next, x, y)) ChangeCellTiles(x, y, -1);
    if (next.left >= 0)
        for (int32_t y = next.top; y <= next.bottom; ++y)
            for (int32_t x = next.left; x <= next.right; ++x)
                if (!inside(old, x, y)) ChangeCellTiles(x, y, +1);
    m_rAttachedTiles = next;
}

void CVantorix::DetachVRamRect() {
    const CRect old = m_rAttachedTiles;
    if (old.left >= 0)
        for (int32_t y = old.top; y <= old.bottom; ++y)
            for (int32_t x = old.left; x <= old.right; ++x)
                ChangeCellTiles(x, y, -1);
    m_rAttachedTiles = CRect(-1, -1, -1, -1);
}

// Moves a base tile's place in the pool to another tile and carries its render code along. Nothing
// happens if from has no slot.
void CVantorix::SwapVRamTiles(uint16_t from, uint16_t to) {
    CVanTileSet* set = GetTileSet(0);
    if (m_pVRamPool == nullptr || set == nullptr || set->IsPageTileSet() || from >= set->GetTileCount()) return;
    if (set->GetSlot(from) < 0) return;
    CVisibilityMap::TILE_CODE code;
    // The code has to be read before the detach, while from still holds its slot, and written
    // after to has been attached.
    set->GetTileRenderCode(from, code);
    set->DettachFromVRam(from);
    set->AttachToVRam(to);
    set->SetTileRenderCode(to, code);
}

void CVantorix::InvalidateRainTiles() {
    if ((m_areaType & AREA_WEATHER) == 0) return;
    // Starts at 1 because AttachWED gives rain alternates to the overlays and not to the base set.
    for (int n = 1; n < CVanTileLayout::OVERLAY_COUNT; ++n)
        if (m_tileSets[n] != nullptr) m_tileSets[n]->Invalidate();
}
