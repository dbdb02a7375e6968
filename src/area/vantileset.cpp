/*
 * Draws area tiles and keeps their prepared textures in a pool with a fixed number of slots. A
 * tile record stores its slot number and the slot stores its owner and tile; attaching sets up
 * both sides, and EmptyTile undoes both through ForgetSlot. A set is loaded with SetResID, its
 * tiles are attached, rendered and later detached. Render creates a slot's texture on first use
 * and refills it only when the record is out of date or the render code has changed. A tile
 * without a slot can still be drawn, but its image is prepared again on each call.
 */
#include "area/vantileset.h"

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "game/vangame.h"
#include "video/QuVidMosaic.h"
#include "video/QuVidPal.h"
#include "video/draw.h"

namespace {

constexpr int RESOURCE_TYPE_TIS = 1003;
constexpr int TILE = CVidTile::SIZE;

// Puts the four corner codes into one word so that they compare in one step: corners 1, 2, 3, 4
// give 0x04030201. GetTileRenderCode unpacks the same order.
uint32_t Pack(const CVisibilityMap::TILE_CODE& code) {
    return static_cast<uint32_t>(code.topLeft) | static_cast<uint32_t>(code.topRight) << 8 |
           static_cast<uint32_t>(code.bottomLeft) << 16 | static_cast<uint32_t>(code.bottomRight) << 24;
}

// The current draw colour: setting one hands back the one before.
uint32_t CurrentColour() {
    // Reading the colour overwrites it with 0, so the second call is needed to put it back.
    const uint32_t colour = DrawColor(0);
    DrawColor(colour);
    return colour;
}

// A result that is not null is a tile set whose data could be demanded and which has at least one
// tile.
CResTileSet* Lookup(const CResRef& name) {
    if (!name.IsValid()) return nullptr;
    auto* set = dynamic_cast<CResTileSet*>(dimmGetResObject(name, RESOURCE_TYPE_TIS, false));
    if (set == nullptr || set->Demand() == nullptr || set->GetTileCount() <= 0) return nullptr;
    return set;
}

} // namespace

// ---------------------------------------------------------------------------------------
// CVRamPool

int CVRamPool::AttachSurfaces(CVidMode* mode) { return mode == nullptr ? 0 : AttachSurfaces(DrawGetNumTiles()); }

int CVRamPool::AttachSurfaces(int count) {
    // The old slots are emptied first, so their textures are deleted and their owners told before
    // the pool gets its new size.
    DettachSurfaces();
    if (count <= 0) return 0;
    m_slots.resize(static_cast<size_t>(count));
    return 1;
}

void CVRamPool::DettachSurfaces() {
    // Must come before the clear, since EmptyTile needs the slots to find textures and owners.
    ClearAll();
    m_slots.clear();
}

void CVRamPool::ClearAll() {
    for (int i = 0; i < GetSlotCount(); ++i)
        EmptyTile(i);
}

// Slots and textures stay in place. The next Render finds a code different from the stored one and
// refills the existing texture.
void CVRamPool::InvalidateAll() {
    for (CSlot& slot : m_slots)
        if (slot.m_pOwner != nullptr && slot.m_nTile >= 0) {
            CVisibilityMap::TILE_CODE code;
            // A code no tile is drawn with marks the texture out of date.
            code.topLeft = code.topRight = code.bottomLeft = code.bottomRight = 0xFF;
            slot.m_pOwner->SetTileRenderCode(slot.m_nTile, code);
        }
}

// Frees the slot whatever its reference count is. The owner is told before the reset, which wipes
// the owner and tile fields. Returns 0 only for an index outside the pool.
int CVRamPool::EmptyTile(int i) {
    CSlot* slot = GetSlot(i);
    if (slot == nullptr) return 0;
    if (slot->m_pOwner != nullptr && slot->m_nTile >= 0) slot->m_pOwner->ForgetSlot(slot->m_nTile);
    if (slot->m_nTexture != 0) DrawDeleteTexture(slot->m_nTexture);
    *slot = CSlot();
    return 1;
}

// Takes the first free slot, marked by tile -1, with one reference; the texture follows in Render.
// The caller must store the returned number in its record. A full pool gives -1.
int CVRamPool::AssociateTile(CVanTileSet* set, int tile) {
    if (set == nullptr) return -1;
    for (int i = 0; i < GetSlotCount(); ++i)
        if (m_slots[static_cast<size_t>(i)].m_nTile == -1) {
            CSlot& slot = m_slots[static_cast<size_t>(i)];
            slot.m_nTile = tile;
            slot.m_nRefCount = 1;
            slot.m_pOwner = set;
            return i;
        }
    return -1;
}

const CVRamPool::CSlot* CVRamPool::GetSlot(int i) const {
    if (i < 0 || i >= GetSlotCount()) return nullptr;
    return &m_slots[static_cast<size_t>(i)];
}

CVRamPool::CSlot* CVRamPool::GetSlot(int i) {
    if (i < 0 || i >= GetSlotCount()) return nullptr;
    return &m_slots[static_cast<size_t>(i)];
}

int CVRamPool::GetUsedCount() const {
    int used = 0;
    for (const CSlot& slot : m_slots)
        used += slot.m_nTile != -1 ? 1 : 0;
    return used;
}

// ---------------------------------------------------------------------------------------
// CVanTileSet

void CVanTileSet::Release() {
    // Slots go back before the records are cleared, because EmptyTile calls ForgetSlot, which
    // writes to those records.
    for (size_t tile = 0; tile < m_tiles.size(); ++tile) {
        const int32_t slot = m_tiles[tile].m_nSlot;
        if (slot >= 0 && m_pPool != nullptr) m_pPool->EmptyTile(slot);
    }
    m_tiles.clear();
    m_pTileSet = nullptr;
    m_pAlternate = nullptr;
    m_nTileSize = 0;
}

// The old content is released even if the new set cannot be found, so false leaves the set empty.
// A missing alternate set is no failure.
bool CVanTileSet::SetResID(const CResRef& tileSet, const CResRef& alternate) {
    Release();
    CResTileSet* main = Lookup(tileSet);
    if (main == nullptr) return false;
    m_pTileSet = main;
    m_pAlternate = alternate == tileSet ? main : Lookup(alternate);
    m_nTileSize = static_cast<uint32_t>(main->GetTileSize());
    const int32_t count = main->GetTileCount();
    // The alternate set is used at its own indices: a tile it does not hold has no rain image.
    const int32_t alternateCount = m_pAlternate != nullptr ? m_pAlternate->GetTileCount() : 0;
    m_tiles.resize(static_cast<size_t>(count));
    for (int32_t tile = 0; tile < count; ++tile) {
        CTileRecord& record = m_tiles[static_cast<size_t>(tile)];
        main->SetTile(&record.m_tile, tile);
        // With 100 main tiles and 80 alternate ones, tiles 80 to 99 stay without an alternate
        // image.
        if (tile < alternateCount) {
            m_pAlternate->SetTile(&record.m_alternate, tile);
            record.m_bHasAlternate = true;
        }
    }
    return true;
}

// Returns the new reference count, 0 when the pool is full, or -1 when the tile cannot take a
// slot. Page tile sets are refused because Render draws them from the textures of their pages.
int CVanTileSet::AttachToVRam(int tile) {
    if (m_pPool == nullptr || !Valid(tile) || IsPageTileSet()) return -1;
    CTileRecord& record = m_tiles[static_cast<size_t>(tile)];
    if (record.m_nSlot >= 0) {
        CVRamPool::CSlot* slot = m_pPool->GetSlot(record.m_nSlot);
        if (slot != nullptr) return ++slot->m_nRefCount;
        record.m_nSlot = -1;
    }
    record.m_bUpToDate = false;
    const int slot = m_pPool->AssociateTile(this, tile);
    if (slot < 0) return 0;
    record.m_nSlot = slot;
    return 1;
}

// Returns the references left, or -1 if the tile had no slot. A tile attached twice and detached
// once gives 1 and keeps its texture.
int CVanTileSet::DettachFromVRam(int tile) {
    if (m_pPool == nullptr || !Valid(tile) || IsPageTileSet()) return -1;
    CTileRecord& record = m_tiles[static_cast<size_t>(tile)];
    CVRamPool::CSlot* slot = m_pPool->GetSlot(record.m_nSlot);
    if (slot == nullptr) return -1;
    const int left = --slot->m_nRefCount;
    if (left <= 0) {
        // EmptyTile also resets the record's slot number through ForgetSlot, so nothing is left to
        // clear here.
        m_pPool->EmptyTile(record.m_nSlot);
        return 0;
    }
    return left;
}

int CVanTileSet::GetSlot(int tile) const { return Valid(tile) ? m_tiles[static_cast<size_t>(tile)].m_nSlot : -1; }

// The pool calls this while it empties a slot; it changes only the record and must not call back
// into the pool.
void CVanTileSet::ForgetSlot(int tile) {
    if (!Valid(tile)) return;
    m_tiles[static_cast<size_t>(tile)].m_nSlot = -1;
    m_tiles[static_cast<size_t>(tile)].m_bUpToDate = false;
}

bool CVanTileSet::GetTileRenderCode(int tile, CVisibilityMap::TILE_CODE& code) const {
    if (!Valid(tile)) return false;
    const uint32_t packed = m_tiles[static_cast<size_t>(tile)].m_nCode;
    code.topLeft = static_cast<uint8_t>(packed);
    code.topRight = static_cast<uint8_t>(packed >> 8);
    code.bottomLeft = static_cast<uint8_t>(packed >> 16);
    code.bottomRight = static_cast<uint8_t>(packed >> 24);
    return true;
}

bool CVanTileSet::SetTileRenderCode(int tile, const CVisibilityMap::TILE_CODE& code) {
    if (!Valid(tile)) return false;
    m_tiles[static_cast<size_t>(tile)].m_nCode = Pack(code);
    return true;
}

// Makes Render refill textures even where the render code is unchanged. Slots are kept.
void CVanTileSet::Invalidate() {
    for (CTileRecord& record : m_tiles)
        record.m_bUpToDate = false;
}

int CVanTileSet::Render(int tile, int stencil, const CRect& clip, int x, int y, const CVisibilityMap::TILE_CODE& code,
                        uint32_t flags, uint8_t variant) {
    // The options of tile drawing: nearest-neighbour filtering, and translucent water in the
    // game variants that have it.
    const CVanGame* game = Game();
    if (game != nullptr && game->m_options.m_bNearestNeighbourScaling != 0) flags |= FLAG_NEAREST;
    if (CQuorin::ENGINE_MODE != 0) flags |= FLAG_TRANSLUCENCY;
    // Reports 1, since having nothing to draw is no failure, and does so before any data is
    // demanded. A tile that only touches the edge passes: with clip.left 100, x + TILE = 100 is
    // still drawn.
    if (x + TILE < clip.left || clip.right < x || y + TILE < clip.top || clip.bottom < y) return 1;
    if (!Valid(tile) || m_pTileSet == nullptr) return 0;
    CTileRecord& record = m_tiles[static_cast<size_t>(tile)];
    const bool rain = variant == 2 || variant == 4;
    // A rain image exists only where the rain set holds the tile; elsewhere the main image shows.
    CResTile* image = rain && record.m_bHasAlternate ? &record.m_alternate : &record.m_tile;
    CTileRecord* stencilRecord = stencil >= 0 && Valid(stencil) ? &m_tiles[static_cast<size_t>(stencil)] : nullptr;
    const uint32_t packed = Pack(code);
    // The new code is not stored yet. That happens after a successful upload, so a failed one is
    // tried again on the next call.
    if (packed != record.m_nCode) record.m_bUpToDate = false;
    if (m_pTileSet->Demand() == nullptr) return 0;
    CVidTile drawer(image);

    // A page already has its texture, so no slot or upload is involved. The stencil tile is drawn
    // over it as a second pass, and only the first pass decides the result.
    if (IsPageTileSet()) {
        CResPVR* page = image->m_pPVR;
        if (page == nullptr || page->Demand() == nullptr) return 0;
        const int drawn = drawer.RenderTexture(page->m_nTexture, clip, x, y, flags & (FLAG_GREY | FLAG_STENCIL));
        if (stencilRecord != nullptr && stencilRecord->m_tile.m_pPVR != nullptr &&
            stencilRecord->m_tile.m_pPVR->Demand() != nullptr) {
            CVidTile over(&stencilRecord->m_tile);
            DrawAlpha(WATER_ALPHA << 24);
            over.RenderTexture(stencilRecord->m_tile.m_pPVR->m_nTexture, clip, x, y, flags & FLAG_GREY);
            DrawAlpha(0xFF000000u);
        }
        return drawn;
    }

    const bool translucency = (flags & FLAG_TRANSLUCENCY) != 0;
    // The whole tile is see-through only when no stencil tile is given; with one, both images are
    // passed to ReadyTexture together.
    const bool whole = translucency && (flags & FLAG_STENCIL) != 0 && stencilRecord == nullptr;
    uint32_t prepare = flags & (FLAG_GREY | FLAG_SEPIA | FLAG_NEAREST | FLAG_TRANSLUCENCY);
    if (whole) prepare |= TRANSLUCENT;
    const uint32_t alpha = whole || translucency ? WATER_ALPHA : 255;
    // Counts each attempt, including failed ones. Slot -1 prepares the image without a pool
    // texture.
    auto ready = [&](int slot) {
        if (m_pPool != nullptr) ++m_pPool->m_nUploads;
        return stencilRecord != nullptr ? drawer.ReadyTexture(slot, &stencilRecord->m_tile, prepare, alpha)
                                        : drawer.ReadyTexture(slot, prepare, alpha);
    };

    int texture = -1;
    CVRamPool::CSlot* slot = m_pPool != nullptr ? m_pPool->GetSlot(record.m_nSlot) : nullptr;
    // The slot number alone is not enough: the slot must also name this set and this tile, or
    // another tile's texture would be drawn.
    if (slot != nullptr && slot->m_pOwner == this && slot->m_nTile == tile) {
        if (slot->m_nTexture == 0) {
            slot->m_nTexture =
                DrawGenTexture((flags & FLAG_NEAREST) != 0 ? GL_NEAREST : GL_LINEAR, false, WRAP_CLAMP, false);
            // A new texture holds no pixels yet, so the upload below must run.
            record.m_bUpToDate = false;
        }
        // If no texture could be created, texture stays -1 and the tile is drawn without the pool.
        if (slot->m_nTexture != 0) {
            if (!record.m_bUpToDate) {
                if (ready(slot->m_nTexture) == 0) return 0;
                record.m_bUpToDate = true;
                record.m_nCode = packed;
                // Kept in the record because later calls skip the upload and start with a new
                // drawer.
                record.m_bOpaque = drawer.m_bOpaque;
            }
            texture = slot->m_nTexture;
        }
    }
    if (texture == -1 && ready(-1) == 0) return 0;
    // The vertex colour is the view's light; only its alpha changes for a see-through tile.
    if (whole) DrawAlpha(WATER_ALPHA << 24);
    // Needs a pooled texture, an image found opaque at upload and a full alpha byte in the draw
    // colour. It is read after the alpha change above so that the change counts.
    const bool opaque = texture != -1 && record.m_bOpaque && (CurrentColour() >> 24) == 0xFF;
    const int drawn = drawer.RenderTexture(texture, clip, x, y, flags & (FLAG_GREY | FLAG_STENCIL), opaque);
    // The alpha is draw state that outlasts this call, so it is set to full again for the next
    // tile.
    if (whole) DrawAlpha(0xFF000000u);
    return drawn;
}
