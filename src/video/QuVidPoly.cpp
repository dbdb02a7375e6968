#include "video/QuVidPoly.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

// The general fill's edges. Filling allocates nothing up to EDGE_STORE_SIZE edges; a
// larger polygon grows the store once, so that no edge is ever dropped.
std::vector<_EdgeDescription>& EdgeStore() {
    static std::vector<_EdgeDescription> store(CVidPoly::EDGE_STORE_SIZE);
    return store;
}

// The row of scan line y: the surface is at the clip rectangle's top row, or at its bottom
// row when stored bottom-up (the bottom row first in memory, each row above it one pitch
// further on). Only called for rows inside the clip rectangle.
uint32_t* RowAt(uint32_t* surface, int32_t pitch, const CRect& clip, int32_t y, bool bottomUp) {
    const ptrdiff_t rows =
        bottomUp ? static_cast<ptrdiff_t>(clip.bottom) - 1 - y : static_cast<ptrdiff_t>(y) - clip.top;
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(surface) + rows * pitch);
}

// The clip rectangle as the span writers receive it.
CRect WriterClip(const CRect& clip) { return CRect(clip.left, clip.top, clip.right - 1, clip.bottom - 1); }

// The walk of the shape test over one axis: the number of direction changes around the
// outline, or -1 when every vertex has the same value.
template <class Value> int32_t CountDirectionChanges(int32_t count, Value value) {
    int32_t direction = 0; // -1 decreasing, +1 increasing
    int32_t start = 1;
    const int32_t closing = value(0) - value(count - 1);
    if (closing != 0) {
        direction = closing < 0 ? -1 : 1;
    } else {
        int32_t first = 1;
        while (first < count && value(first) == value(0))
            first++;
        if (first == count) return -1;
        direction = value(first) < value(0) ? -1 : 1;
        start = first + 1;
    }
    int32_t changes = 0;
    for (int32_t i = start; i < count; i++) {
        const int32_t step = value(i) - value(i - 1);
        if (step == 0) continue;
        const int32_t stepDirection = step < 0 ? -1 : 1;
        if (stepDirection != direction) {
            changes++;
            direction = stepDirection;
        }
    }
    return changes;
}

template <class Vertex> void ShapeTest(int32_t count, Vertex vertex, int32_t& monotoneXY, int32_t& monotoneY) {
    monotoneXY = 1;
    monotoneY = 1;
    if (count < 4) return;
    if (CountDirectionChanges(count, [&](int32_t i) { return vertex(i).y; }) > 2) {
        monotoneXY = 0;
        monotoneY = 0;
        return;
    }
    if (CountDirectionChanges(count, [&](int32_t i) { return vertex(i).x; }) > 2) monotoneXY = 0;
}

// The crossing of the vertical line at x with the edge a-b, as CalculateLineVIntersection
// describes it; false when there is none (so that a crossing at y = -1 stays a crossing).
bool VerticalCrossing(const CPoint& a, const CPoint& b, int32_t x, const CPoint& previous, int32_t& y) {
    if (a.x == x) {
        // A vertex on the line whose neighbours lie on one side only touches the line.
        if ((previous.x > x && b.x > x) || (previous.x < x && b.x < x)) return false;
        y = a.y;
        return true;
    }
    // An end on the line is counted as the start of the next edge.
    if (b.x == x) return false;
    if ((a.x < x && x < b.x) || (b.x < x && x < a.x)) {
        y = static_cast<int32_t>(a.y + static_cast<int64_t>(b.y - a.y) * (x - a.x) / (b.x - a.x));
        return true;
    }
    return false;
}

} // namespace

void CVidPoly::SetHLineFunction(uint32_t flags) {
    const bool mirrored = (flags & FILL_MIRRORED) != 0;
    if (flags & FILL_SOLID) {
        m_pHLineFunction = mirrored ? &CVidPoly::DrawHLineMirrored32 : &CVidPoly::DrawHLine32;
    } else if (flags & FILL_SHADED) {
        m_pHLineFunction = mirrored ? &CVidPoly::DrawHLineShadedMirrored32 : &CVidPoly::DrawHLineShaded32;
    } else {
        m_pHLineFunction = mirrored ? &CVidPoly::DrawHLineDitheredMirrored32 : &CVidPoly::DrawHLineDithered32;
    }
}

// ---------------------------------------------------------------------------------------
// Span writers

void CVidPoly::DrawHLine32(uint32_t* row, int32_t first, int32_t last, uint32_t colour, const CRect&, const CPoint&) {
    for (int32_t x = first; x <= last; x++)
        row[x] = colour;
}

void CVidPoly::DrawHLineMirrored32(uint32_t* row, int32_t first, int32_t last, uint32_t colour, const CRect& clip,
                                   const CPoint&) {
    const int32_t edge = clip.right - clip.left;
    for (int32_t x = first; x <= last; x++)
        row[edge - x] = colour;
}

void CVidPoly::DrawHLineShaded32(uint32_t* row, int32_t first, int32_t last, uint32_t colour, const CRect&,
                                 const CPoint&) {
    const uint32_t shaded = colour | 0x4F000000u;
    for (int32_t x = first; x <= last; x++)
        row[x] = shaded;
}

void CVidPoly::DrawHLineShadedMirrored32(uint32_t* row, int32_t first, int32_t last, uint32_t colour, const CRect& clip,
                                         const CPoint&) {
    const uint32_t shaded = colour | 0x4F000000u;
    const int32_t edge = clip.right - clip.left;
    for (int32_t x = first; x <= last; x++)
        row[edge - x] = shaded;
}

void CVidPoly::DrawHLineDithered32(uint32_t* row, int32_t first, int32_t last, uint32_t, const CRect&, const CPoint&) {
    for (int32_t x = first; x <= last; x++)
        row[x] = (row[x] & 0x00FFFFFFu) | ((row[x] >> 1) & 0x7F000000u);
}

void CVidPoly::DrawHLineDitheredMirrored32(uint32_t* row, int32_t first, int32_t last, uint32_t, const CRect& clip,
                                           const CPoint&) {
    const int32_t edge = clip.right - clip.left;
    for (int32_t x = first; x <= last; x++) {
        uint32_t& pixel = row[edge - x];
        pixel = (pixel & 0x00FFFFFFu) | ((pixel >> 1) & 0x7F000000u);
    }
}

// ---------------------------------------------------------------------------------------
// General fill

int32_t CVidPoly::BuildET(_EdgeDescription* storage) {
    m_pGET = nullptr;
    m_pAET = nullptr;
    const int32_t count = UsableVertices();
    int32_t edges = 0;
    for (int32_t i = 1; i <= count; i++) {
        const CPoint from = Vertex(i - 1), to = Vertex(i % count);
        if (from.y == to.y) continue;
        const CPoint& top = from.y < to.y ? from : to;
        const CPoint& bottom = from.y < to.y ? to : from;
        const int32_t dy = bottom.y - top.y, dx = bottom.x - top.x;
        _EdgeDescription* edge = &storage[edges++];
        edge->nX = top.x;
        edge->nTopY = top.y;
        edge->nXDirection = dx < 0 ? -1 : 1;
        edge->nWholePixelXMove = edge->nXDirection * (std::abs(dx) / dy);
        edge->nErrorTermAdjUp = std::abs(dx) % dy;
        // 1 - dy makes x round up along the edge; an edge one row high has no remainder to
        // round, and its start at 0 would push the polygon's last row one pixel sideways.
        edge->nErrorTerm = dy == 1 ? -1 : 1 - dy;
        edge->nDY = dy;
        edge->nCount = dy;
        // After every edge that starts higher, or at the same height and not to its right.
        _EdgeDescription** link = &m_pGET;
        while (*link != nullptr &&
               ((*link)->nTopY < edge->nTopY || ((*link)->nTopY == edge->nTopY && (*link)->nX <= edge->nX)))
            link = &(*link)->pNext;
        edge->pNext = *link;
        *link = edge;
    }
    return edges;
}

void CVidPoly::UpdateAET(int32_t y) {
    while (m_pGET != nullptr && m_pGET->nTopY == y) {
        _EdgeDescription* edge = m_pGET;
        m_pGET = edge->pNext;
        _EdgeDescription** link = &m_pAET;
        while (*link != nullptr && (*link)->nX < edge->nX)
            link = &(*link)->pNext;
        edge->pNext = *link;
        *link = edge;
    }
}

void CVidPoly::AdvanceAETEdges() {
    _EdgeDescription** link = &m_pAET;
    while (*link != nullptr) {
        _EdgeDescription* edge = *link;
        edge->nCount--;
        // While edges are still waiting, an edge ending here hands its bottom row to the
        // edges that start there; the last edges also fill the polygon's bottom row.
        const bool finished = m_pGET != nullptr ? edge->nCount == 0 : edge->nCount == -1;
        if (finished) {
            *link = edge->pNext;
            continue;
        }
        edge->nX += edge->nWholePixelXMove;
        edge->nErrorTerm += edge->nErrorTermAdjUp;
        if (edge->nErrorTerm >= 0) {
            edge->nX += edge->nXDirection;
            edge->nErrorTerm -= edge->nDY;
        }
        link = &edge->pNext;
    }
}

void CVidPoly::ReSortAET() {
    if (m_pAET == nullptr) return;
    bool swapped = true;
    while (swapped) {
        swapped = false;
        _EdgeDescription** link = &m_pAET;
        while ((*link)->pNext != nullptr) {
            _EdgeDescription* a = *link;
            _EdgeDescription* b = a->pNext;
            if (a->nX > b->nX) {
                a->pNext = b->pNext;
                b->pNext = a;
                *link = b;
                swapped = true;
            }
            link = &(*link)->pNext;
        }
    }
}

void CVidPoly::ScanCurrentHLine(uint32_t* row, const CRect& clip, uint32_t colour, const CPoint& origin) {
    const CRect writerClip = WriterClip(clip);
    for (const _EdgeDescription* edge = m_pAET; edge != nullptr && edge->pNext != nullptr; edge = edge->pNext->pNext) {
        const int32_t first = std::max(edge->nX - clip.left, 0);
        const int32_t last = std::min(edge->pNext->nX, clip.right - 1) - clip.left;
        if (last >= first) (this->*m_pHLineFunction)(row, first, last, colour, writerClip, origin);
    }
}

int CVidPoly::FillPoly(uint32_t* surface, int32_t pitch, const CRect& clip, uint32_t colour, uint32_t flags,
                       const CPoint& origin) {
    SetHLineFunction(flags);
    const int32_t count = UsableVertices();
    if (count < 3) return 0;
    std::vector<_EdgeDescription>& store = EdgeStore();
    if (store.size() < static_cast<size_t>(count)) store.resize(static_cast<size_t>(count));
    if (BuildET(store.data()) == 0) return 0;

    const bool bottomUp = (flags & FILL_BOTTOM_UP) != 0;
    int32_t y = m_pGET->nTopY;
    CPoint rowOrigin(origin.x, origin.y + (y - clip.top));
    for (;;) {
        UpdateAET(y);
        if (y >= clip.top && y <= clip.bottom - 1 && surface != nullptr) {
            ScanCurrentHLine(RowAt(surface, pitch, clip, y, bottomUp), clip, colour, rowOrigin);
        }
        AdvanceAETEdges();
        ReSortAET();
        if (m_pGET == nullptr && m_pAET == nullptr) break;
        y++;
        rowOrigin.y++;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------
// Convex fill

namespace {

// One side of the convex fill: the segment it is on and its stepping.
struct CPolyChain {
    int32_t from = 0, to = 0; // vertex indices
    int32_t endY = 0;
    int32_t x = 0;
    int32_t direction = 1, whole = 0, remainder = 0, error = 0, dy = 0;
};

} // namespace

int CVidPoly::FillConvexPoly(uint32_t* surface, int32_t pitch, const CRect& clip, uint32_t colour, uint32_t flags,
                             const CPoint& origin) {
    SetHLineFunction(flags);
    const int32_t count = UsableVertices();
    if (count < 3) return 0;

    int32_t top = 0, bottomY = Vertex(0).y;
    for (int32_t i = 1; i < count; i++) {
        const CPoint v = Vertex(i);
        if (v.y < Vertex(top).y) top = i;
        bottomY = std::max(bottomY, v.y);
    }

    const auto startSegment = [&](CPolyChain& chain) {
        const CPoint a = Vertex(chain.from), b = Vertex(chain.to);
        chain.x = a.x;
        chain.endY = b.y;
        chain.dy = b.y - a.y;
        const int32_t dx = b.x - a.x;
        chain.direction = dx < 0 ? -1 : 1;
        if (chain.dy > 0) {
            chain.whole = std::abs(dx) / chain.dy;
            chain.remainder = std::abs(dx) % chain.dy;
        } else {
            // Only the bottom vertex (or an outline that is not convex) leads upwards: the
            // chain stays where it is.
            chain.whole = 0;
            chain.remainder = 0;
        }
        chain.error = chain.remainder - chain.dy;
    };
    // Moves a chain whose segment ends at or above y on to the next vertex, past the
    // vertices at the same height; a chain never walks further than once around.
    const auto moveOn = [&](CPolyChain& chain, int32_t step, int32_t y, int32_t& walked) {
        if (chain.endY > y || walked >= count) return;
        chain.from = chain.to;
        chain.to = (chain.to + step + count) % count;
        walked++;
        while (Vertex(chain.to).y == y && walked < count) {
            chain.from = chain.to;
            chain.to = (chain.to + step + count) % count;
            walked++;
        }
        startSegment(chain);
    };
    // A chain steps only along a segment that goes on below y.
    const auto stepChain = [](CPolyChain& chain, int32_t y) {
        if (chain.endY <= y) return;
        chain.x += chain.direction * chain.whole;
        chain.error += chain.remainder;
        if (chain.error > 0) {
            chain.x += chain.direction;
            chain.error -= chain.dy;
        }
    };

    CPolyChain right, left;
    right.from = left.from = top;
    right.to = (top + 1) % count;
    left.to = (top - 1 + count) % count;
    startSegment(right);
    startSegment(left);
    int32_t rightWalked = 1, leftWalked = 1;

    const bool bottomUp = (flags & FILL_BOTTOM_UP) != 0;
    const CRect writerClip = WriterClip(clip);
    const int32_t topY = Vertex(top).y;
    CPoint rowOrigin(origin.x, origin.y + (topY - clip.top));
    for (int32_t y = topY; y <= bottomY; y++, rowOrigin.y++) {
        moveOn(right, +1, y, rightWalked);
        moveOn(left, -1, y, leftWalked);
        if (y >= clip.top && y <= clip.bottom - 1 && surface != nullptr) {
            const int32_t smaller = std::min(left.x, right.x), larger = std::max(left.x, right.x);
            const int32_t first = std::max(smaller - clip.left, 0);
            const int32_t last = std::min(larger, clip.right - 1) - clip.left;
            if (last >= first) {
                (this->*m_pHLineFunction)(RowAt(surface, pitch, clip, y, bottomUp), first, last, colour, writerClip,
                                          rowOrigin);
            }
        }
        stepChain(right, y);
        stepChain(left, y);
    }
    return 1;
}

int CVidPoly::FillConvexPoly3d(const CRect& clip, uint32_t colour, uint32_t, const CPoint&) {
    const int32_t count = UsableVertices();
    if (count < 3) return 0;
    DrawColor(colour);
    DrawDisable(GL_BLEND);
    DrawDisable(GL_TEXTURE_2D);
    DrawBegin(DRAW_POINTS);
    for (int32_t i = 0; i + 1 < count; i++) {
        const CPoint a = Vertex(i), b = Vertex(i + 1);
        int32_t x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
        if (!CVidMode::ClipLine(x1, y1, x2, y2, clip)) continue;
        DrawVertex(static_cast<short>(x1), static_cast<short>(y1));
        DrawVertex(static_cast<short>(x2), static_cast<short>(y2));
    }
    DrawEnd();
    return 1;
}

int CVidPoly::ClipPoly(const CRect&) { return 0; }

// ---------------------------------------------------------------------------------------
// Geometric tests

int32_t CVidPoly::CalculateLineVIntersection(const CPoint& a, const CPoint& b, int32_t x, const CPoint& previous) {
    int32_t y = 0;
    return VerticalCrossing(a, b, x, previous, y) ? y : -1;
}

bool CVidPoly::IsPtInPoly(const CPoint* vertices, int32_t count, const CPoint& point) {
    if (vertices == nullptr || count <= 0) return false;
    if (count == 1) return point == vertices[0];
    const int32_t X = point.x, Y = point.y;
    if (count == 2) {
        const CPoint &a = vertices[0], &b = vertices[1];
        if (X == a.x) return a.x == b.x && Y == a.y;
        if ((a.x < X && X < b.x) || (b.x < X && X < a.x)) {
            return Y == static_cast<int32_t>(a.y + static_cast<int64_t>(b.y - a.y) * (X - a.x) / (b.x - a.x));
        }
        return false;
    }
    // A vertical ray from the point towards smaller y; an odd number of crossings is inside.
    int32_t crossings = 0;
    for (int32_t i = 0; i < count; i++) {
        const CPoint& previous = vertices[(i + count - 1) % count];
        const CPoint& a = vertices[i];
        const CPoint& b = vertices[(i + 1) % count];
        int32_t y = 0;
        if (!VerticalCrossing(a, b, X, previous, y)) continue;
        if (y == Y) return true;
        if (y < Y) crossings++;
    }
    return (crossings & 1) != 0;
}

void CVidPoly::PolygonTest(const CPoint* vertices, int32_t count, int32_t& monotoneXY, int32_t& monotoneY) {
    if (vertices == nullptr) count = 0;
    ShapeTest(
        count, [&](int32_t i) { return vertices[i]; }, monotoneXY, monotoneY);
}

void CVidPoly::PolygonTest(int32_t& monotoneXY, int32_t& monotoneY) const {
    ShapeTest(
        UsableVertices(), [&](int32_t i) { return Vertex(i); }, monotoneXY, monotoneY);
}

bool CVidPoly::IsPtInArc(const CPoint& direction, uint16_t arc, const CPoint& vector) {
    if (vector.x == 0 && vector.y == 0) return true;
    if (direction.x == 0 && direction.y == 0) return true;
    const float dx = static_cast<float>(direction.x), dy = static_cast<float>(direction.y);
    const float vx = static_cast<float>(vector.x), vy = static_cast<float>(vector.y);
    const float cosine =
        std::clamp((dx * vx + dy * vy) / (std::sqrt(dx * dx + dy * dy) * std::sqrt(vx * vx + vy * vy)), -1.0f, 1.0f);
    const int32_t degrees = static_cast<int32_t>(std::acos(cosine) * (180.0f / 3.1415926535f));
    return degrees <= (arc >> 1);
}
