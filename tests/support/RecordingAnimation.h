// The test kit's recording animation: the kit animation (TestAnimation.h) with a fixed frame
// of FRAME_WIDTH x FRAME_HEIGHT whose reference point is its foot, which logs each render (point,
// flags, tint, transparency, dither, bounds) and each sequence handed to it, in order.
#pragma once

#include "TestAnimation.h"

#include <vector>

class CRecordingAnimation : public CTestAnimation {
  public:
    static constexpr int FRAME_WIDTH = 20;
    static constexpr int FRAME_HEIGHT = 30;

    struct CRender {
        CPoint point;
        uint32_t flags = 0;
        uint32_t tint = 0;
        uint8_t transparency = 0;
        int dither = 0;
        CRect bounds;
    };

    void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int /*posZ*/) override {
        rectFx = CRect(0, 0, FRAME_WIDTH, FRAME_HEIGHT);
        ptReference = CPoint(FRAME_WIDTH / 2, FRAME_HEIGHT - 2);
    }
    void CalculateGCBoundsRect(CRect& rect, const CPoint& ptPos, const CPoint& ptReference, int posZ, int width,
                               int height) override {
        rect = CRect(ptPos.x - ptReference.x, ptPos.y - ptReference.y + posZ, ptPos.x - ptReference.x + width,
                     ptPos.y - ptReference.y + posZ + height);
    }
    void Render(CVantorix* /*view*/, CVidMode* /*mode*/, const CRect& /*rectFx*/, const CPoint& ptPos,
                const CPoint& /*ptReference*/, uint32_t flags, uint32_t tint, const CRect& bounds, int dither,
                int /*fillOnUnlock*/, int /*posZ*/, uint8_t transparency, CGameSprite* /*sprite*/) override {
        m_renders.push_back({ptPos, flags, tint, transparency, dither, bounds});
    }
    int16_t SetSequence(int16_t sequence) override {
        m_sequences.push_back(sequence);
        return CTestAnimation::SetSequence(sequence);
    }
    bool DetectedByInfravision() const override { return m_bInfravision; }

    std::vector<CRender> m_renders;
    std::vector<int16_t> m_sequences;
    bool m_bInfravision = true;
};
