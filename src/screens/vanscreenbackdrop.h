#pragma once
// The world drawn behind a screen that covers it (the store, the inventory, the spell books):
// the visible area as its view shows it, shaded by the screens' dither
// (CKorvanEngine::COLOR_DITHER).
#include <cstdint>

#include "core/base.h"

class CGameArea;

class CWorldBackdrop {
  public:
    CWorldBackdrop() = default;
    // Gives back the texture (the draw layer frees it at its next flip).
    ~CWorldBackdrop();
    CWorldBackdrop(const CWorldBackdrop&) = delete;
    CWorldBackdrop& operator=(const CWorldBackdrop&) = delete;

    // Draws the area shaded over the whole interface screen. While the world stands still (the
    // game clock stopped), the first such frame is copied into a texture and every later one
    // draws that texture as one quad, until the area, its view, its zoom, the game time or the
    // window's drawable size change; a running world is drawn afresh every frame. Without an
    // OpenGL window nothing is kept and the area is drawn every time. A null area draws nothing.
    void Draw(CGameArea* area);
    // The kept picture is dropped: the next Draw renders the area again.
    void Forget();

    // Frames whose area was rendered, and frames drawn from the kept picture.
    int m_nRendered = 0;
    int m_nReused = 0;

  private:
    // What the kept picture shows.
    struct CKey {
        const CGameArea* m_area = nullptr;
        CPoint m_view;
        CRect m_screen;
        float m_zoom = 0.0f;
        uint32_t m_gameTime = 0;
        CRect m_drawable; // the interface screen in drawable pixels, bottom-left origin
        bool operator==(const CKey& other) const;
    };
    void RenderArea(CGameArea* area);
    int m_nTexture = 0;
    bool m_bKept = false;
    CKey m_key;
};
