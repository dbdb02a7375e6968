// The test kit's area view that records the effect calls an animation's Render makes, in order,
// and draws nothing: every step succeeds (FXLock as m_lockSucceeds says). FXRender keeps the
// cell's tint at the time of the call, so a test sees the tint the frame was drawn with.
#pragma once

#include <string>
#include <vector>

#include "area/vantorix.h"
#include "video/QuVidCell.h"

class CRecordingView : public CVantorix {
  public:
    struct CCall {
        std::string name;
        uint32_t flags = 0;
        CRect rect{};       // FXPrep's, FXRenderClippingPolys' bounds, FXBltFromClipped's clip
        CPoint point{};     // FXPrep's position, FXRender's and the blits' point
        CPoint reference{}; // FXPrep's, FXRenderClippingPolys' and the blits' reference point
        int level = 0;      // FXRender's transparency, FXRenderClippingPolys' height
        const CVidCell* cell = nullptr;
        uint32_t tint = 0;   // the cell's tint when FXRender was called
        bool filled = false; // FXUnlock was given a rectangle
    };

    bool FXPrep(CRect& rect, uint32_t flags, const CPoint& pos, const CPoint& centre) override {
        m_calls.push_back({"FXPrep", flags, rect, pos, centre});
        return true;
    }
    bool FXLock(CRect& rect, uint32_t flags) override {
        m_calls.push_back({"FXLock", flags, rect});
        return m_lockSucceeds;
    }
    int FXRender(CVidCell* cell, int x, int y, uint32_t flags, int transparency) override {
        CCall call{"FXRender", flags, CRect(), CPoint(x, y), CPoint(), transparency, cell};
        call.tint = cell != nullptr ? cell->GetTintColor() : 0;
        m_calls.push_back(call);
        return 1;
    }
    int FXRenderClippingPolys(int x, int y, int heightOffset, const CPoint& centre, const CRect& rect,
                              uint8_t /*dithered*/, uint32_t flags) override {
        m_calls.push_back({"FXRenderClippingPolys", flags, rect, CPoint(x, y), centre, heightOffset});
        return 1;
    }
    bool FXUnlock(uint32_t flags, const CRect* rect, const CPoint& origin) override {
        CCall call{"FXUnlock", flags, rect != nullptr ? *rect : CRect(), origin};
        call.filled = rect != nullptr;
        m_calls.push_back(call);
        return true;
    }
    bool FXBltFrom(CRect& rect, int x, int y, int cx, int cy, uint32_t flags) override {
        m_calls.push_back({"FXBltFrom", flags, rect, CPoint(x, y), CPoint(cx, cy)});
        return true;
    }
    bool FXBltFromClipped(CRect& /*rect*/, int x, int y, int cx, int cy, uint32_t flags, CRect clip) override {
        m_calls.push_back({"FXBltFromClipped", flags, clip, CPoint(x, y), CPoint(cx, cy)});
        return true;
    }

    // The calls of that name, in order.
    std::vector<CCall> Calls(const std::string& name) const {
        std::vector<CCall> found;
        for (const CCall& call : m_calls)
            if (call.name == name) found.push_back(call);
        return found;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const CCall& call : m_calls)
            names.push_back(call.name);
        return names;
    }

    std::vector<CCall> m_calls;
    bool m_lockSucceeds = true;
};
