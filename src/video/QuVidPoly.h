// Polygons: scan-line fills into 32-bit software surfaces (the video mode's work surfaces
// and the clip masks of frame animations), and the geometric tests the game world uses:
// whether a point lies in an outline (doors, containers, triggers, area searches) and
// whether a vector lies within an arc (cone-shaped effects).
//
// A fill writes one horizontal span at a time through a span writer chosen once per
// polygon from the fill flags:
//   0x01 solid (the colour), else 0x10 shaded (the colour with alpha ORed with 0x4F), else
//   dithered (the covered pixels' alpha halved, the colour unused);
//   0x04 mirrors each span across the clip rectangle;
//   0x08 says the surface is stored bottom-up (which mirrors the polygon vertically).
// Polygon coordinates are surface coordinates: the fills never translate them. Only pixels
// inside the clip rectangle (left and top inclusive, right and bottom exclusive) are
// written, whatever the vertices, so a vertex far outside the surface costs scan lines but
// writes nothing out of bounds.
//
// Main thread only: the general fill keeps its edges in one static store.
#pragma once

#include <cstdint>

#include "core/base.h"

// One vertex, in surface pixels.
struct CVIDPOLY_VERTEX {
    uint16_t x;
    uint16_t y;
};

// One edge of the general fill.
struct _EdgeDescription {
    _EdgeDescription* pNext;
    int32_t nX;               // x on the current scan line
    int32_t nTopY;            // y of the upper end
    int32_t nXDirection;      // +1 or -1
    int32_t nWholePixelXMove; // whole x step per scan line, signed
    int32_t nErrorTerm;
    int32_t nErrorTermAdjUp; // |dx| mod dy
    int32_t nDY;
    int32_t nCount; // scan lines left
};

class CVidPoly {
  public:
    // Fill flags.
    static constexpr uint32_t FILL_SOLID = 0x01;
    static constexpr uint32_t FILL_HALF_ALPHA = 0x02; // the dithered writer (also chosen by default)
    static constexpr uint32_t FILL_MIRRORED = 0x04;
    static constexpr uint32_t FILL_BOTTOM_UP = 0x08;
    static constexpr uint32_t FILL_SHADED = 0x10;

    // The number of edges the general fill holds without allocating; larger polygons grow
    // the store once and keep it.
    static constexpr int EDGE_STORE_SIZE = 1024;

    // A span writer: row points at the pixel of the clip rectangle's left edge; first and
    // last are offsets from there, both inclusive (nothing when last < first); clip is the
    // fill's clip as (left, top, right - 1, bottom - 1).
    using HLineFunction = void (CVidPoly::*)(uint32_t* row, int32_t first, int32_t last, uint32_t colour,
                                             const CRect& clip, const CPoint& origin);

    // No vertices (count -1), the solid writer.
    CVidPoly() = default;

    // Stores the caller's array (not copied, not owned; it must outlive every fill) and the
    // count. The second form takes x, y pairs.
    void SetPoly(CVIDPOLY_VERTEX* vertices, int32_t count) {
        m_pVertices = vertices;
        m_pPairs = nullptr;
        m_nVertices = count;
    }
    void SetPoly(uint16_t* pairs, int32_t count) {
        m_pVertices = nullptr;
        m_pPairs = pairs;
        m_nVertices = count;
    }
    int32_t GetVertexCount() const { return m_nVertices; }

    // Selects the span writer from the fill flags (see the top of this file).
    void SetHLineFunction(uint32_t flags);
    HLineFunction GetHLineFunction() const { return m_pHLineFunction; }

    // Fills the polygon (simple or self-intersecting, even-odd rule) down to and including
    // its bottom row. surface points at the pixel of the clip rectangle's top-left corner
    // and pitch is the byte distance between rows; with FILL_BOTTOM_UP it points at the
    // bottom-left pixel, stored first, the rows above it following at higher addresses. The
    // caller's surface must cover the clip rectangle. origin is handed to the writer with
    // its y advanced per scan line. Returns 1 when it ran, 0 for fewer than 3 vertices or
    // no edge that is not horizontal.
    int FillPoly(uint32_t* surface, int32_t pitch, const CRect& clip, uint32_t colour, uint32_t flags,
                 const CPoint& origin);
    // The faster fill for convex polygons; same parameters. A polygon that is not convex
    // gets some fill inside the clip rectangle, never outside it. 0 for fewer than 3
    // vertices, else 1.
    int FillConvexPoly(uint32_t* surface, int32_t pitch, const CRect& clip, uint32_t colour, uint32_t flags,
                       const CPoint& origin);
    // Through the drawing layer: the colour as given, blending and texturing off, and one
    // point batch with both ends of each of the first count - 1 edges that survive clipping
    // to clip. flags and origin have no effect. 0 for fewer than 3 vertices, else 1.
    int FillConvexPoly3d(const CRect& clip, uint32_t colour, uint32_t flags, const CPoint& origin);
    // Does nothing; 0.
    int ClipPoly(const CRect& rect);

    // Point in polygon: true when the point is inside (even-odd rule) or found on the
    // outline by the vertical ray. One vertex: the point equals it. Two: the point lies on
    // the segment strictly between its x values, or equals the first vertex of a vertical
    // one. False for count <= 0 or null vertices.
    static bool IsPtInPoly(const CPoint* vertices, int32_t count, const CPoint& point);
    // The y at which the vertical line at x crosses the edge a-b, previous being the vertex
    // before a; -1 when it does not cross (see crossing rules in the source).
    static int32_t CalculateLineVIntersection(const CPoint& a, const CPoint& b, int32_t x, const CPoint& previous);

    // Shape tests for choosing a fill: monotoneXY is cleared when the polygon changes its
    // x or y direction more than twice around its outline, monotoneY when it changes its y
    // direction more than twice. Both stay set for fewer than 4 vertices.
    static void PolygonTest(const CPoint* vertices, int32_t count, int32_t& monotoneXY, int32_t& monotoneY);
    void PolygonTest(int32_t& monotoneXY, int32_t& monotoneY) const;

    // True when the vector lies within arc degrees centred on direction: the angle between
    // them, truncated to whole degrees, is at most arc >> 1. A zero vector is inside; so is
    // every vector when the direction is zero (there is no angle to measure).
    static bool IsPtInArc(const CPoint& direction, uint16_t arc, const CPoint& vector);

    // -- Building blocks of FillPoly ----------------------------------------------------------
    // Builds the edge table from the vertices into storage (at least as many entries as
    // there are vertices); returns the number of edges.
    int32_t BuildET(_EdgeDescription* storage);
    void UpdateAET(int32_t y);
    void AdvanceAETEdges();
    void ReSortAET();
    void ScanCurrentHLine(uint32_t* row, const CRect& clip, uint32_t colour, const CPoint& origin);

    // -- Span writers ---------------------------------------------------------------------------
    void DrawHLine32(uint32_t* row, int32_t first, int32_t last, uint32_t colour, const CRect& clip,
                     const CPoint& origin);
    void DrawHLineMirrored32(uint32_t* row, int32_t first, int32_t last, uint32_t colour, const CRect& clip,
                             const CPoint& origin);
    void DrawHLineShaded32(uint32_t* row, int32_t first, int32_t last, uint32_t colour, const CRect& clip,
                           const CPoint& origin);
    void DrawHLineShadedMirrored32(uint32_t* row, int32_t first, int32_t last, uint32_t colour, const CRect& clip,
                                   const CPoint& origin);
    void DrawHLineDithered32(uint32_t* row, int32_t first, int32_t last, uint32_t colour, const CRect& clip,
                             const CPoint& origin);
    void DrawHLineDitheredMirrored32(uint32_t* row, int32_t first, int32_t last, uint32_t colour, const CRect& clip,
                                     const CPoint& origin);

  private:
    // Vertex i of whichever form was stored; the count is at least 1 and the array set.
    CPoint Vertex(int32_t i) const {
        if (m_pVertices != nullptr) return CPoint(m_pVertices[i].x, m_pVertices[i].y);
        return CPoint(m_pPairs[2 * i], m_pPairs[2 * i + 1]);
    }
    // The number of vertices to use: 0 when none are set.
    int32_t UsableVertices() const {
        return (m_pVertices == nullptr && m_pPairs == nullptr) || m_nVertices < 0 ? 0 : m_nVertices;
    }

    CVIDPOLY_VERTEX* m_pVertices = nullptr; // the caller's, not owned
    uint16_t* m_pPairs = nullptr;           // or the caller's x, y pairs, not owned
    int32_t m_nVertices = -1;
    _EdgeDescription* m_pGET = nullptr; // edges not yet active, by top y then x
    _EdgeDescription* m_pAET = nullptr; // edges crossing the current scan line, by x
    HLineFunction m_pHLineFunction = &CVidPoly::DrawHLine32;
};
