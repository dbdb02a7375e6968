// The tile textures of the area view. CVanTileSet is one overlay's tile set (TIS): one record
// per tile with its binding, its texture slot and the code its texture was prepared with, and
// the same tile in the rain variant of the set. CVRamPool is the game session's pool of tile
// texture slots, one per tile texture the renderer offers (128), shared by every loaded area's
// view: a visible cell attaches its tiles (counted), the tile keeps its slot while any cell uses
// it, and a slot's texture is uploaded only when a tile enters it or the tile's code or
// up-to-date bit changes. A tile without a slot (pool full, or no pool) is still drawn, through
// a temporary texture prepared on every draw.
//
// Every tile index is checked against the set: a bad index is refused (-1 or 0), never read.
// Main thread only; texture calls need the drawing context's thread.
#pragma once

#include <cstdint>
#include <vector>

#include "area/cvisibility.h"
#include "core/QuResTile.h"
#include "core/QuUtil.h"

class CVidMode;
class CVanTileSet;

class CVRamPool {
  public:
    struct CSlot {
        int32_t m_nTile = -1; // tile of the owner's set; -1 = free
        int32_t m_nRefCount = 0;
        int32_t m_nTexture = 0; // renderer texture; 0 = none yet
        CVanTileSet* m_pOwner = nullptr;
    };

    // Tile textures the renderer offers.
    static constexpr int DEFAULT_SLOTS = 128;

    CVRamPool() = default;
    ~CVRamPool() { DettachSurfaces(); }
    CVRamPool(const CVRamPool&) = delete;
    CVRamPool& operator=(const CVRamPool&) = delete;

    // One free slot per tile texture of the renderer (DrawGetNumTiles); 0 and no slots for a
    // null mode. AttachSurfaces(count) does the same for an explicit count (0 for count <= 0).
    int AttachSurfaces(CVidMode* mode);
    int AttachSurfaces(int count);
    // Empties every slot, frees them and leaves the pool without slots.
    void DettachSurfaces();
    // Empties every slot (their owners' tiles lose them; textures are deleted).
    void ClearAll();
    // Every held tile's texture is rebuilt at its next draw.
    void InvalidateAll();
    // Empties slot i; 0 for a bad number, else 1.
    int EmptyTile(int i);
    // The first free slot goes to the tile with count 1; its number, or -1 when none is free or
    // the set is null.
    int AssociateTile(CVanTileSet* set, int tile);

    int GetSlotCount() const { return static_cast<int>(m_slots.size()); }
    // Slot i; null for a bad number.
    const CSlot* GetSlot(int i) const;
    CSlot* GetSlot(int i);
    // Slots holding a tile.
    int GetUsedCount() const;

    // Texture preparations of palette tiles since the pool was made: into a slot or into a
    // temporary texture. A steady frame adds none for tiles that hold slots.
    uint64_t m_nUploads = 0;

  private:
    std::vector<CSlot> m_slots;
};

class CVanTileSet {
  public:
    // Alpha of translucent tiles.
    static inline uint32_t WATER_ALPHA = 128;
    static constexpr uint32_t USE_COLORKEY = 1;
    static constexpr uint32_t TRANSLUCENT = 2;
    // Draw flags of Render.
    static constexpr uint32_t FLAG_STENCIL = 0x2;
    static constexpr uint32_t FLAG_GREY = 0x80000;
    static constexpr uint32_t FLAG_SEPIA = 0x2000000;
    static constexpr uint32_t FLAG_TRANSLUCENCY = 0x4000000;
    static constexpr uint32_t FLAG_NEAREST = 0x8000000;
    // Variants of Render: the main images, or the alternate (rain) images.
    static constexpr uint8_t VARIANT_MAIN = 0;
    static constexpr uint8_t VARIANT_RAIN = 4;

    CVanTileSet() = default;
    // Releases every tile's slot.
    ~CVanTileSet() { Release(); }
    CVanTileSet(const CVanTileSet&) = delete;
    CVanTileSet& operator=(const CVanTileSet&) = delete;

    // (Re)binds the set: the previous tiles release their slots; then the tile sets named are
    // looked up and demanded (an empty or unknown alternate gives none) and one record is made per
    // tile of the main set. False, with no tiles, when the main set is unknown or not usable.
    bool SetResID(const CResRef& tileSet, const CResRef& alternate);
    // The pool whose slots the tiles take (not owned; may be null).
    void SetPool(CVRamPool* pool) { m_pPool = pool; }
    CVRamPool* GetPool() const { return m_pPool; }

    int32_t GetTileCount() const { return static_cast<int32_t>(m_tiles.size()); }
    bool IsPageTileSet() const { return m_nTileSize == CResTileSet::PAGE_TILE_SIZE; }
    bool HasAlternate() const { return m_pAlternate != nullptr; }
    bool AlternateIsMain() const { return m_pAlternate != nullptr && m_pAlternate == m_pTileSet; }

    // Counted slot use. Attach: -1 without a pool, for a bad index or a page tile set; the new
    // count when the tile already has a slot; 1 when it takes the lowest free slot; 0 when no
    // slot is free (the tile is then drawn through a temporary texture). Detach: -1 in the same
    // cases and when the tile holds no slot; else the count left (the slot is emptied at 0).
    int AttachToVRam(int tile);
    int DettachFromVRam(int tile);
    // The slot the tile holds; -1 none or bad index.
    int GetSlot(int tile) const;
    // Called by the pool when it empties the tile's slot.
    void ForgetSlot(int tile);
    // A tile's render code; false for a bad index.
    bool GetTileRenderCode(int tile, CVisibilityMap::TILE_CODE& code) const;
    bool SetTileRenderCode(int tile, const CVisibilityMap::TILE_CODE& code);
    // Clears every tile's up-to-date bit.
    void Invalidate();

    // Draws tile at (x, y) unless its square lies wholly outside clip (then 1). stencil is a tile
    // of this set whose transparent pixels let the overlays below show (-1 none). variant 2 or 4
    // draws the alternate images. 0 for a bad tile, an unusable tile set or a failed draw. A tile
    // in a slot of its own whose texture has no see-through texel is drawn without blending while
    // the current draw colour is opaque.
    int Render(int tile, int stencil, const CRect& clip, int x, int y, const CVisibilityMap::TILE_CODE& code,
               uint32_t flags, uint8_t variant);

  private:
    struct CTileRecord {
        CResTile m_tile;
        CResTile m_alternate;
        bool m_bHasAlternate = false;
        int32_t m_nSlot = -1;
        uint32_t m_nCode = 0;
        bool m_bUpToDate = false;
        bool m_bOpaque = false; // the slot's texture, when up to date, has no see-through texel
    };
    void Release();
    bool Valid(int tile) const { return tile >= 0 && static_cast<size_t>(tile) < m_tiles.size(); }

    CResTileSet* m_pTileSet = nullptr;
    CResTileSet* m_pAlternate = nullptr;
    CVRamPool* m_pPool = nullptr;
    std::vector<CTileRecord> m_tiles;
    uint32_t m_nTileSize = 0;
};
