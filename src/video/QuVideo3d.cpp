// The video mode's shapes: lines, wide and gradient lines, rectangles, ellipses and arcs,
// reticles, polygon outlines and fills, quads and triangle lists, and the black overlays.
#include "video/QuVideo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/Quorin.h"
#include "video/draw.h"

namespace {

constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;

// A vertex coordinate: truncated toward zero and held to the 16-bit range the drawing layer
// takes (a value that is not a number becomes 0).
short ToVertex(float value) {
    // Only a NaN differs from itself. The test must come before the clamp, whose comparisons are
    // false for a NaN, so it would reach the cast, where the result is undefined.
    if (!(value == value)) return 0;
    value = std::clamp(value, -32768.0f, 32767.0f);
    return static_cast<short>(value);
}
// Callers cast to int64_t to pick this overload, since a plain int would be ambiguous between the
// two. Sums with an offset are made in 64 bits first, so they are clamped here rather than
// wrapping.
short ToVertex(int64_t value) { return static_cast<short>(std::clamp<int64_t>(value, -32768, 32767)); }

// A virtual-screen position in drawable pixels at the current zoom, rounded.
int32_t ZoomedX(int32_t x) { return static_cast<int32_t>(XScreenToZoomed(static_cast<float>(x)) + 0.5f); }
int32_t ZoomedY(int32_t y) { return static_cast<int32_t>(YScreenToZoomed(static_cast<float>(y)) + 0.5f); }
CRect Zoomed(const CRect& rect) {
    return CRect(ZoomedX(rect.left), ZoomedY(rect.top), ZoomedX(rect.right), ZoomedY(rect.bottom));
}

// Sets state and restores nothing. Some callers bracket it with DrawPushState and DrawPopState or
// disable blending afterwards, while DrawLine and FillPoly3d return with blending on and texturing
// off.
void FlatBlended() {
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
}

void Vertex(float x, float y) { DrawVertex(ToVertex(x), ToVertex(y)); }

// Two triangles over the rectangle with the texture rectangle corner by corner (no texture
// coordinates when tex is null).
void QuadVertices(const CRect& dst, const CRect* tex) {
    // Read together, the tables give left-top, left-bottom, right-top, then right-top,
    // left-bottom, right-bottom. One index picks the corner of both rectangles, so a texture
    // rectangle with left and right swapped draws a mirrored image.
    static constexpr bool RIGHT[6] = {false, false, true, true, false, true};
    static constexpr bool BOTTOM[6] = {false, true, false, false, true, true};
    DrawBegin(DRAW_TRIANGLES);
    for (int i = 0; i < 6; i++) {
        if (tex != nullptr) {
            DrawTexCoord(ToVertex(static_cast<int64_t>(RIGHT[i] ? tex->right : tex->left)),
                         ToVertex(static_cast<int64_t>(BOTTOM[i] ? tex->bottom : tex->top)));
        }
        DrawVertex(ToVertex(static_cast<int64_t>(RIGHT[i] ? dst.right : dst.left)),
                   ToVertex(static_cast<int64_t>(BOTTOM[i] ? dst.bottom : dst.top)));
    }
    DrawEnd();
}

// A band between two ends, each given by its centre and the offset from the centre to one
// edge. Thin bands grade from the edges to the centre line; wide ones have a solid inner
// half between lines halfway to each edge.
void GradientBand(float ax, float ay, float aox, float aoy, float bx, float by, float box, float boy, bool thin,
                  uint32_t innerColour, uint32_t edgeColour) {
    // A line running along the band: f scales the edge offset, so 1 is one edge, 0 the centre and
    // -1 the opposite edge.
    struct Line {
        float f;
        uint32_t colour;
    };
    const Line thinLines[3] = {{1.0f, edgeColour}, {0.0f, innerColour}, {-1.0f, edgeColour}};
    // With an edge offset of 4 pixels, the inner colour is solid from -2 to 2 and grades to the
    // edge colour over the last 2 pixels on each side.
    const Line wideLines[4] = {{1.0f, edgeColour}, {0.5f, innerColour}, {-0.5f, innerColour}, {-1.0f, edgeColour}};
    const Line* lines = thin ? thinLines : wideLines;
    const int count = thin ? 3 : 4;
    DrawBegin(DRAW_TRIANGLES);
    // Each neighbouring pair of lines makes one strip of two triangles, so a thin band takes 12
    // vertices and a wide one 18.
    for (int i = 0; i + 1 < count; i++) {
        const Line& l0 = lines[i];
        const Line& l1 = lines[i + 1];
        const auto a = [&](const Line& l) {
            DrawColor(l.colour);
            Vertex(ax + aox * l.f, ay + aoy * l.f);
        };
        const auto b = [&](const Line& l) {
            DrawColor(l.colour);
            Vertex(bx + box * l.f, by + boy * l.f);
        };
        // The two triangles share the diagonal from a(l1) to b(l0). The colour is set again before
        // every vertex because it changes across the strip.
        a(l0);
        a(l1);
        b(l0);
        b(l0);
        a(l1);
        b(l1);
    }
    DrawEnd();
}

// An arc segment from angle t1 to t2 (degrees) with radial half-widths.
void ArcSegment(float cx, float cy, float rx, float ry, int t1, int t2, float width, uint32_t inner, uint32_t edge) {
    const float a1 = static_cast<float>(t1) * DEGREES_TO_RADIANS, a2 = static_cast<float>(t2) * DEGREES_TO_RADIANS;
    const float c1 = std::cos(a1), s1 = std::sin(a1), c2 = std::cos(a2), s2 = std::sin(a2);
    // Both ends are offset along the direction of their own angle, so the next segment, starting
    // at t2, gets the same edge points and the joint has no gap. The width is a half-width: 1.5
    // gives a band 3 pixels across with the thin profile.
    GradientBand(cx + rx * c1, cy + ry * s1, width * c1, width * s1, cx + rx * c2, cy + ry * s2, width * c2, width * s2,
                 width < 2.5f, inner, edge);
}

int Mod360(int angle) {
    // The remainder takes the sign of the dividend, so -30 stays -30 here and becomes 330 below.
    // The result is within 0 to 359.
    const int m = angle % 360;
    return m < 0 ? m + 360 : m;
}

// The fixed form of the arc that the reticles draw.
void ReticleArc(int start, int end, const CPoint& centre, float rx, float ry, uint32_t colour) {
    // The rotation of 45 is added to both angles, so a call with 15 to 75 draws 60 to 120, centred
    // on the bottom of the ellipse because y grows downward.
    CVidMode::DrawEllipseArc(start, end, centre, rx, ry, colour, true, 1.5f, 45);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Lines

bool CVidMode::ClipLine(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, const CRect& rect) {
    // One bit for each side of the rectangle that an end lies beyond; a corner region sets two. An
    // end exactly on an edge sets none, so right and bottom are inclusive here.
    enum { LEFT = 1, RIGHT = 2, TOP = 4, BOTTOM = 8 };
    const auto code = [&](int64_t x, int64_t y) {
        int c = 0;
        if (x < rect.left) c |= LEFT;
        if (x > rect.right) c |= RIGHT;
        if (y < rect.top) c |= TOP;
        if (y > rect.bottom) c |= BOTTOM;
        return c;
    };
    // The work is done on copies and the references are written only on success, so a rejected
    // line leaves the caller's coordinates as they were.
    int64_t ax = x1, ay = y1, bx = x2, by = y2;
    int codeA = code(ax, ay), codeB = code(bx, by);
    // Each pass puts one end on an edge between its old place and the other end, so a
    // handful of passes always settles; the bound only guards the arithmetic.
    for (int pass = 0; pass < 16; pass++) {
        if ((codeA | codeB) == 0) {
            x1 = static_cast<int32_t>(ax);
            y1 = static_cast<int32_t>(ay);
            x2 = static_cast<int32_t>(bx);
            y2 = static_cast<int32_t>(by);
            return true;
        }
        // A shared bit means both ends are beyond the same edge, so nothing can be visible.
        // Passing this test also keeps the divisors below from being zero: the other end is not
        // beyond the edge being cut, so the two ends differ in that coordinate.
        if ((codeA & codeB) != 0) return false;
        const bool moveA = codeA != 0;
        const int c = moveA ? codeA : codeB;
        int64_t x = 0, y = 0;
        if (c & TOP) {
            y = rect.top;
            // Both ends use the same interpolation. For (-10,0) to (30,20) in a rectangle from 0
            // to 20, the left cut gives (0,5), and the right cut, made from that new start, gives
            // (20,15).
            x = ax + (bx - ax) * (y - ay) / (by - ay);
        } else if (c & BOTTOM) {
            y = rect.bottom;
            x = ax + (bx - ax) * (y - ay) / (by - ay);
        } else if (c & RIGHT) {
            x = rect.right;
            y = ay + (by - ay) * (x - ax) / (bx - ax);
        } else {
            x = rect.left;
            y = ay + (by - ay) * (x - ax) / (bx - ax);
        }
        if (moveA) {
            ax = x;
            ay = y;
            // The code is worked out anew because an end in a corner region may still lie beyond
            // the second edge, which a later pass then cuts.
            codeA = code(ax, ay);
        } else {
            bx = x;
            by = y;
            codeB = code(bx, by);
        }
    }
    return false;
}

// Returns false, with no state touched, when the clip rectangle leaves nothing. The colour's top
// byte is used as the alpha, so a colour without one blends to nothing; callers wanting a solid
// line must set it.
bool CVidMode::DrawLine(int x1, int y1, int x2, int y2, const CRect& clip, uint32_t colour) {
    int32_t ax = x1, ay = y1, bx = x2, by = y2;
    if (!ClipLine(ax, ay, bx, by, clip)) return false;
    FlatBlended();
    DrawColor(colour);
    DrawBegin(DRAW_LINES);
    DrawVertex(ToVertex(static_cast<int64_t>(ax)), ToVertex(static_cast<int64_t>(ay)));
    DrawVertex(ToVertex(static_cast<int64_t>(bx)), ToVertex(static_cast<int64_t>(by)));
    DrawEnd();
    return true;
}

namespace {

// One dash of a wide line from (sx, sy) to (ex, ey) with unit direction (dx, dy): the
// middle of the 32 x 32 line bitmap along it and its round halves as caps.
void LineDash(float sx, float sy, float ex, float ey, float dx, float dy, float h) {
    // The direction turned by a quarter and scaled to the half-width; (ax, ay) is the same length
    // along the line and carries each cap past its end.
    const float nx = -dy * h, ny = dx * h; // the normal
    const float ax = dx * h, ay = dy * h;
    DrawBegin(DRAW_TRIANGLE_STRIP);
    // The strip is three quads: start cap, middle, end cap. The middle keeps the texture column at
    // 16 on both ends, so the dash can have any length without stretching the caps. From x = 10 to
    // 30 with h = 4, it covers 6 to 34.
    DrawTexCoord(0, 0);
    Vertex(sx - ax - nx, sy - ay - ny);
    DrawTexCoord(0, 32);
    Vertex(sx - ax + nx, sy - ay + ny);
    DrawTexCoord(16, 0);
    Vertex(sx - nx, sy - ny);
    DrawTexCoord(16, 32);
    Vertex(sx + nx, sy + ny);
    DrawTexCoord(16, 0);
    Vertex(ex - nx, ey - ny);
    DrawTexCoord(16, 32);
    Vertex(ex + nx, ey + ny);
    DrawTexCoord(32, 0);
    Vertex(ex + ax - nx, ey + ay - ny);
    DrawTexCoord(32, 32);
    Vertex(ex + ax + nx, ey + ay + ny);
    DrawEnd();
}

} // namespace

bool CVidMode::BindLineBitmap() { return m_cLineBitmap.TexImage(0); }

// The insets and the dash pattern are measured from the clipped ends, not the ones passed in.
// Returns false when the line is outside the clip, the bitmap cannot be bound or the insets exceed
// the remaining length. A negative dashLength asks for a solid line.
bool CVidMode::DrawLine2d(int x1, int y1, int x2, int y2, const CRect& clip, uint32_t colour, float halfWidth,
                          float startInset, float endInset, float dashLength, float gapLength) {
    int32_t ax = x1, ay = y1, bx = x2, by = y2;
    if (!ClipLine(ax, ay, bx, by, clip)) return false;
    if (!BindLineBitmap()) return false;

    const float fx = static_cast<float>(bx) - static_cast<float>(ax),
                fy = static_cast<float>(by) - static_cast<float>(ay);
    const float length = std::sqrt(fx * fx + fy * fy);
    if (startInset + endInset > length) return false;
    // A line of no length is a dot: any direction draws the same round caps.
    const float dx = length > 0.0f ? fx / length : 1.0f, dy = length > 0.0f ? fy / length : 0.0f;
    const float sx = static_cast<float>(ax) + dx * startInset, sy = static_cast<float>(ay) + dy * startInset;
    const float ex = static_cast<float>(bx) - dx * endInset, ey = static_cast<float>(by) - dy * endInset;
    const float L = length - startInset - endInset;

    // Sets at least these alpha bits, so the line is never fainter than 170 of 255, and keeps any
    // others the colour already has.
    DrawColor(colour | 0xAA000000u);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);

    const float period = dashLength + gapLength;
    // Drawn solid when a dash would fill more than half the line or one dash and its gap do not
    // fit: with L = 100, a dash of 60 leaves 40, less than half. The test on the period also keeps
    // zero out of the division below.
    if (dashLength < 0.0f || L < dashLength || L / 2.0f > L - dashLength || L - dashLength - gapLength < 0.0f ||
        period <= 0.0f) {
        LineDash(sx, sy, ex, ey, dx, dy, halfWidth);
    } else {
        // The count stays within what the vertex buffer could ever take.
        const float wanted = std::min(L / period, 65536.0f);
        // Whole periods only. For L = 100, dash 20 and gap 10, 3.33 becomes 3 dashes, at 0, 30 and
        // 60, and the closing dash then covers 80 to 100.
        const int dashes = std::max(1, static_cast<int>(wanted));
        for (int i = 0; i < dashes; i++) {
            // Taken from the index rather than summed up, so rounding errors do not build up along
            // the line.
            const float at = period * static_cast<float>(i);
            LineDash(sx + dx * at, sy + dy * at, sx + dx * (at + dashLength), sy + dy * (at + dashLength), dx, dy,
                     halfWidth);
        }
    }
    // The pattern always ends with a whole dash on the end point.
    if (gapLength != 0.0f && dashLength > 0.0f) {
        LineDash(ex - dx * dashLength, ey - dy * dashLength, ex, ey, dx, dy, halfWidth);
    }
    return true;
}

// Neither clips nor sets any drawing state: the caller must have blending on and texturing off, as
// DrawEllipseArc does through FlatBlended.
void CVidMode::DrawGradientLine(float x1, float y1, float x2, float y2, float halfWidth, uint32_t innerColour,
                                uint32_t edgeColour) {
    const float dx = x1 - x2, dy = y1 - y2;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Written as a negation so that a NaN length returns too. Without this the next line would
    // divide by zero.
    if (!(length > 0.0f)) return;
    const float ox = dy * halfWidth / length, oy = -dx * halfWidth / length;
    GradientBand(x1, y1, ox, oy, x2, y2, ox, oy, halfWidth < 2.5f, innerColour, edgeColour);
}

// Clips each segment separately and returns true if at least one of them was drawn. The colour is
// forced opaque, so where wide segments overlap at a joint the colour does not build up.
bool CVidMode::PolyLine(const CRect& clip, const tagPOINT* points, int count, uint32_t colour, int width) {
    if (points == nullptr || count < 2) return false;
    const uint32_t opaque = colour | 0xFF000000u;
    bool drawn = false;
    DrawPushState();
    FlatBlended();
    DrawColor(opaque);
    for (int n = 0; n + 1 < count; ++n) {
        int32_t ax = points[n].x, ay = points[n].y, bx = points[n + 1].x, by = points[n + 1].y;
        // Only this segment is dropped, since a later one may enter the rectangle again.
        if (!ClipLine(ax, ay, bx, by, clip)) continue;
        drawn = true;
        if (width <= 1) {
            DrawBegin(DRAW_LINES);
            DrawVertex(ToVertex(static_cast<int64_t>(ax)), ToVertex(static_cast<int64_t>(ay)));
            DrawVertex(ToVertex(static_cast<int64_t>(bx)), ToVertex(static_cast<int64_t>(by)));
            DrawEnd();
            continue;
        }
        // A wide segment is a band of that width around the pixel centres, square at the ends so
        // that joints close.
        const float fx = static_cast<float>(bx - ax), fy = static_cast<float>(by - ay);
        const float length = std::sqrt(fx * fx + fy * fy);
        const float h = static_cast<float>(width) / 2.0f;
        // A segment of no length gets a horizontal direction, which with the extended ends makes a
        // square dot of the given width.
        const float dx = length > 0.0f ? fx / length : 1.0f, dy = length > 0.0f ? fy / length : 0.0f;
        const float nx = -dy * h, ny = dx * h;
        // Each end is carried half a width past its point. For width 4 from (10,10) to (20,10),
        // the band runs from 8.5 to 22.5 across and 8.5 to 12.5 down before the vertices are
        // truncated.
        const float sx = static_cast<float>(ax) + 0.5f - dx * h, sy = static_cast<float>(ay) + 0.5f - dy * h;
        const float ex = static_cast<float>(bx) + 0.5f + dx * h, ey = static_cast<float>(by) + 0.5f + dy * h;
        DrawBegin(DRAW_TRIANGLE_STRIP);
        Vertex(sx + nx, sy + ny);
        Vertex(sx - nx, sy - ny);
        Vertex(ex + nx, ey + ny);
        Vertex(ex - nx, ey - ny);
        DrawEnd();
    }
    DrawPopState();
    return drawn;
}

// ---------------------------------------------------------------------------------------
// Rectangles and overlays

void CVidMode::DrawRectZoomed(const CRect& rect, uint32_t colour) {
    // The rectangle is expected in drawable pixels already, so nothing is scaled here; DrawRect
    // does the conversion first.
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    DrawPushState();
    FlatBlended();
    DrawColor(colour | 0xFF000000u);
    // The strip goes round between the outer corners and those one pixel further in, making eight
    // triangles that form a frame one pixel thick. The order matters: the first triangle fills
    // half of the left side and the last one, ending again at (l + 1, b - 1), the other half.
    const int64_t strip[10][2] = {{l, t}, {l, b},         {l + 1, b - 1}, {r, b},         {r - 1, b - 1},
                                  {r, t}, {r - 1, t + 1}, {l, t},         {l + 1, t + 1}, {l + 1, b - 1}};
    DrawBegin(DRAW_TRIANGLE_STRIP);
    for (const auto& v : strip)
        DrawVertex(ToVertex(v[0]), ToVertex(v[1]));
    DrawEnd();
    DrawDisable(GL_BLEND);
    DrawPopState();
}

// Only the corners are zoomed. The frame is built afterwards in drawable pixels, so it stays one
// pixel thick at every zoom.
bool CVidMode::DrawRect(const CRect& rect, const CRect&, uint32_t colour) {
    DrawPushState();
    DrawOrtho11Begin();
    DrawRectZoomed(Zoomed(rect), colour);
    DrawOrtho11End();
    DrawPopState();
    return true;
}

bool CVidMode::FillRect3d(const CRect& rect, const CRect& clip, uint32_t colour) {
    // Tested before any state is pushed, so this return needs no matching pop. Rectangles that
    // merely touch get through.
    if (clip.right < rect.left || clip.bottom < rect.top || rect.right < clip.left || rect.bottom < clip.top) {
        return false;
    }
    DrawPushState();
    DrawOrtho11Begin();
    // Both rectangles go through the same rounding, so an edge they share in virtual coordinates
    // is still shared after zooming. DrawQuad then intersects them.
    const CRect zoomedRect = Zoomed(rect), zoomedClip = Zoomed(clip);
    FlatBlended();
    DrawColor(colour);
    DrawQuad(zoomedRect, zoomedClip);
    DrawOrtho11End();
    DrawPopState();
    return true;
}

void CVidMode::RenderBlack() {
    const CRect screen(0, 0, SCREENWIDTH, SCREENHEIGHT);
    // Black is passed through the brightness and contrast adjustment like other colours, and the
    // alpha is forced on so that it covers whatever is there.
    FillRect3d(screen, screen, ApplyBrightnessContrast(0) | 0xFF000000u);
}

void CVidMode::RenderBlackFade3d(const CRect& rect) {
    if (rect.right < rect.left || rect.bottom < rect.top) return;
    const CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    if (mode == nullptr || NUM_FADE_FRAMES == 0) return;
    // At m_nFade equal to NUM_FADE_FRAMES the overlay is invisible and at 0 it is full black;
    // halfway gives 127.5, cut to 127. The clamp keeps a counter outside that range from spilling
    // out of the alpha byte.
    const float opacity = 1.0f - static_cast<float>(mode->m_nFade) / static_cast<float>(NUM_FADE_FRAMES);
    const uint32_t alpha = static_cast<uint32_t>(std::clamp(opacity * 255.0f, 0.0f, 255.0f));
    FlatBlended();
    DrawColor(alpha << 24);
    QuadVertices(rect, nullptr);
    DrawDisable(GL_BLEND);
}

// ---------------------------------------------------------------------------------------
// Ellipses and reticles

bool CVidMode::DrawEllipse(const CPoint& centre, const CSize& size, const CRect&, uint32_t colour) {
    constexpr int RINGS = 18;
    // One spoke of the ellipse: three points at the radius less one, the radius and the radius
    // plus one, so the size passed in is a pair of radii, not a diameter.
    struct Ring {
        short x[3], y[3]; // inner, middle, outer
    };
    Ring rings[RINGS];
    for (int k = 0; k < RINGS; k++) {
        // The step is 20 degrees in radians, so 18 spokes make exactly one turn; the 0.1 only
        // shifts where the first one lies.
        const float t = 0.1f + static_cast<float>(k) * 0.34906587f;
        const float s = std::sin(t), c = std::cos(t);
        for (int j = 0; j < 3; j++) {
            const float rw = static_cast<float>(size.cx - 1 + j), rh = static_cast<float>(size.cy - 1 + j);
            rings[k].x[j] = ToVertex(static_cast<int64_t>(centre.x) + static_cast<int64_t>(rw * s));
            rings[k].y[j] = ToVertex(static_cast<int64_t>(centre.y) + static_cast<int64_t>(rh * c));
        }
    }
    // The middle line is opaque while the inner and outer ones keep the colour's own alpha. With a
    // zero top byte the outline fades out within a pixel on each side.
    const uint32_t colours[3] = {colour, colour | 0xFF000000u, colour};
    enum { INNER = 0, MIDDLE = 1, OUTER = 2 };
    FlatBlended();
    DrawBegin(DRAW_TRIANGLES);
    for (int k = 0; k < RINGS; k++) {
        // For k = 0 this picks ring 17, which closes the outline.
        const Ring& previous = rings[(k + RINGS - 1) % RINGS];
        const Ring& ring = rings[k];
        const auto emit = [&](const Ring& r, int j) {
            DrawColor(colours[j]);
            DrawVertex(r.x[j], r.y[j]);
        };
        // The first two triangles fill from the inner to the middle line and the next two from the
        // middle to the outer one.
        emit(previous, INNER), emit(previous, MIDDLE), emit(ring, INNER);
        emit(ring, INNER), emit(previous, MIDDLE), emit(ring, MIDDLE);
        emit(ring, MIDDLE), emit(previous, MIDDLE), emit(previous, OUTER);
        emit(ring, MIDDLE), emit(previous, OUTER), emit(ring, OUTER);
    }
    DrawEnd();
    DrawDisable(GL_BLEND);
    return true;
}

// Draws whole segments from start while the angle is below end, so a span that is no multiple of
// the step runs past end. The precise form also joins both ends of the arc to a point near the
// centre, making a wedge. Angles may exceed 360.
void CVidMode::DrawEllipseArc(int start, int end, const CPoint& centre, float rx, float ry, uint32_t colour,
                              bool precise, float width, int rotation) {
    DrawPushState();
    DrawOrtho11Begin();
    FlatBlended();
    const float cx = XScreenToZoomed(static_cast<float>(centre.x)), cy = YScreenToZoomed(static_cast<float>(centre.y));
    // The radii are zoomed but the width is not, so the stroke keeps its thickness in drawable
    // pixels.
    const float zrx = XScreenToZoomed(rx), zry = YScreenToZoomed(ry);
    const uint32_t inner = colour | 0xAA000000u, edge = colour;
    const auto point = [&](int degrees, float& x, float& y) {
        const float a = static_cast<float>(degrees) * DEGREES_TO_RADIANS;
        x = cx + zrx * std::cos(a);
        y = cy + zry * std::sin(a);
    };

    if (precise) {
        constexpr int STEP = 12;
        int first = 0, last = 0;
        bool any = false;
        // The counter is 64 bits wide so that adding the step cannot overflow when end is near the
        // int limit.
        for (int64_t a = start; a < end; a += STEP) {
            // The angle is reduced before the rotation is added, which keeps the sum small. For a
            // = 375 and rotation 45 this is 15 + 45 = 60.
            const int g = Mod360(static_cast<int>(a % 360) + Mod360(rotation));
            ArcSegment(cx, cy, zrx, zry, g, g + STEP, width, inner, edge);
            if (!any) first = g;
            last = g + STEP;
            any = true;
        }
        if (any) {
            float fx = 0, fy = 0, lx = 0, ly = 0;
            point(first, fx, fy);
            point(last, lx, ly);
            // A quarter of the way from the centre to the midpoint between the arc's ends: with
            // the centre at (0,0) and the midpoint at (40,0), the lines start at (10,0).
            const float px = cx + 0.25f * ((fx + lx) / 2.0f - cx), py = cy + 0.25f * ((fy + ly) / 2.0f - cy);
            DrawGradientLine(px, py, fx, fy, width, inner, edge);
            DrawGradientLine(px, py, lx, ly, width, inner, edge);
        }
    } else {
        const int mean = static_cast<int>((zrx + zry) / 2.0f);
        // Smaller ellipses get coarser steps: a mean radius of 8 takes 15 segments for a full turn
        // and one of 60 takes 40. Every step here divides 360, so a full ellipse closes exactly.
        const int step = mean <= 10 ? 24 : mean <= 20 ? 18 : mean <= 50 ? 12 : 9;
        for (int64_t a = start; a < end; a += step) {
            const int g = Mod360(static_cast<int>(a % 360) + Mod360(rotation));
            ArcSegment(cx, cy, zrx, zry, g, g + step, width, inner, edge);
        }
    }

    DrawDisable(GL_BLEND);
    DrawOrtho11End();
    DrawPopState();
}

void CVidMode::DrawOutlineEllipse(const CPoint& centre, int rx, int ry, uint32_t colour) {
    // Not the precise form, which would add two lines toward the centre. A half-width of 2.5 is
    // just enough for the wide profile with its solid inner half.
    DrawEllipseArc(0, 360, centre, static_cast<float>(rx), static_cast<float>(ry), colour, false, 2.5f, 0);
}

void CVidMode::DrawReticle(const CPoint& centre, int rx, int ry, uint32_t colour) {
    DrawReticle(centre, rx, ry, colour, SDL_GetTicks());
}

void CVidMode::DrawReticle(const CPoint& centre, int rx, int ry, uint32_t colour, uint32_t ticks) {
    // Swings between -4 and 2 in whole pixels, about once every 1.13 seconds of millisecond ticks.
    // A positive value moves the four arcs toward the centre, a negative one away from it.
    const int p = static_cast<int>(std::sin(static_cast<double>(ticks) / 180.0) * 3.0 - 1.0);
    const float frx = static_cast<float>(rx), fry = static_cast<float>(ry);
    ReticleArc(15, 75, CPoint(centre.x, centre.y - p), frx, fry, colour);
    ReticleArc(105, 165, CPoint(centre.x + p, centre.y), frx, fry, colour);
    ReticleArc(195, 255, CPoint(centre.x, centre.y + p), frx, fry, colour);
    ReticleArc(285, 345, CPoint(centre.x - p, centre.y), frx, fry, colour);
}

// Walks the ellipse in integers until s reaches d, writing 1 for each step that also lowers d and
// 0 for the others. Radii 5 and 5 give 0, 0, 1, 1. The entry is written before either exit test,
// so the list has at least one.
int CVidMode::GetEllipseArcPixelList(int a, int b, std::vector<uint8_t>& out) {
    out.clear();
    const int64_t A = static_cast<int64_t>(a) * a, B = static_cast<int64_t>(b) * b;
    int64_t c = (A >> 2) - A * b, s = 0, d = 2 * A * b;
    for (;;) {
        c += B + s;
        s += 2 * B;
        if (c < 0) {
            out.push_back(0);
            if (s >= d) break;
        } else {
            d -= 2 * A;
            out.push_back(1);
            if (s >= d) break;
            c -= d;
        }
    }
    return static_cast<int>(out.size());
}

bool CVidMode::DrawOldReticle(const CVIDMODE_RETICLE_DESCRIPTION& description, const CRect&, uint32_t colour) {
    std::vector<uint8_t> steps;
    const int n = GetEllipseArcPixelList(description.rx, description.ry, steps);
    // Only the number of steps is used, not their values. It is at least 1, so neither quotient is
    // negative. With n = 13, g is 4 and q is 3, giving wide 15, flat 8, narrow 9 and tall 12.
    const int g = (n - 1) / 3, q = (n - 1) / 4;
    const int cx = description.rx + description.xGap - 5 * g + 3;
    const int cy = description.ry + description.yGap - 4 * q + 3;
    const int x = description.centre.x, y = description.centre.y;
    const float wide = static_cast<float>(5 * q), flat = static_cast<float>(2 * g);
    const float narrow = static_cast<float>(3 * q), tall = static_cast<float>(3 * g);
    ReticleArc(105, 165, CPoint(x - cx, y), wide, flat, colour);
    ReticleArc(195, 255, CPoint(x, y - cy), narrow, tall, colour);
    ReticleArc(285, 345, CPoint(x + cx, y), wide, flat, colour);
    // This is 15 to 75 plus a full turn, which the arc code wraps, so it draws the bottom arc
    // after the left, top and right ones.
    ReticleArc(375, 435, CPoint(x, y + cy), narrow, tall, colour);
    return true;
}

// ---------------------------------------------------------------------------------------
// Polygons and points

bool CVidMode::OutlinePoly(const CPoint* points, int count, const CRect& clip, uint32_t colour, const CPoint& offset) {
    // An empty polygon gives false here, whereas OutlinePoly3d called directly returns true for
    // it.
    if (count <= 0) return false;
    return OutlinePoly3d(points, count, clip, colour, offset);
}

// The offset is subtracted, as in FillPoly3d, while DrawPoints3d and DrawTris add theirs. Each
// edge is clipped by its own DrawLine call, and the result is true even if none is visible.
bool CVidMode::OutlinePoly3d(const CPoint* points, int count, const CRect& clip, uint32_t colour,
                             const CPoint& offset) {
    if (points == nullptr || count <= 0) return true;
    const uint32_t opaque = colour | 0xFF000000u;
    for (int i = 1; i <= count; i++) {
        // The last pass is the closing edge from the last point back to the first.
        const CPoint& a = points[i - 1];
        const CPoint& b = points[i % count];
        DrawLine(a.x - offset.x, a.y - offset.y, b.x - offset.x, b.y - offset.y, clip, opaque);
    }
    return true;
}

bool CVidMode::FillPoly3d(const CPoint* points, int count, const CRect&, uint32_t colour, const CPoint& offset) {
    if (points == nullptr || count < 3) return true;
    FlatBlended();
    // Sets at least a quarter of full alpha, so what lies beneath shows through unless the colour
    // brings more of its own.
    DrawColor(colour | 0x40000000u);
    const auto emit = [&](const CPoint& p) {
        DrawVertex(ToVertex(static_cast<int64_t>(p.x) - offset.x), ToVertex(static_cast<int64_t>(p.y) - offset.y));
    };
    DrawBegin(DRAW_TRIANGLES);
    // A fan around the first point: 5 points make 3 triangles. It matches the outline for convex
    // polygons; with a concave one, triangles can cover ground outside it.
    for (int i = 2; i < count; i++) {
        emit(points[0]);
        emit(points[i - 1]);
        emit(points[i]);
    }
    DrawEnd();
    return true;
}

bool CVidMode::DrawPoints3d(const CPoint* points, int count, const CPoint& offset, const CRect& clip, uint32_t colour,
                            bool noClip) {
    DrawColor(colour | 0xFF000000u);
    DrawDisable(GL_BLEND);
    DrawDisable(GL_TEXTURE_2D);
    DrawBegin(DRAW_POINTS);
    // The null test sits in the loop condition so that DrawBegin still gets its DrawEnd.
    for (int i = 0; points != nullptr && i < count; i++) {
        const int64_t x = static_cast<int64_t>(points[i].x) + offset.x,
                      y = static_cast<int64_t>(points[i].y) + offset.y;
        // Right and bottom are exclusive here, unlike in ClipLine, where a point on those edges
        // counts as inside.
        if (!noClip && (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)) continue;
        DrawVertex(ToVertex(x), ToVertex(y));
    }
    DrawEnd();
    return true;
}

// The count is in indices, not triangles, and is cut at MAX_TRIS_VERTICES. Each index selects both
// the point and its colour, so every index must be within both arrays. Without colours the current
// one applies, and blending and texturing are left to the caller.
void CVidMode::DrawTris(const uint32_t* colours, const CPoint* points, const uint16_t* indices, int count,
                        const CPoint& offset) {
    if (points == nullptr || indices == nullptr) return;
    const int vertices = std::min(count, MAX_TRIS_VERTICES);
    DrawBegin(DRAW_TRIANGLES);
    for (int k = 0; k < vertices; k++) {
        const uint16_t i = indices[k];
        if (colours != nullptr) DrawColor(colours[i]);
        DrawVertex(ToVertex(static_cast<int64_t>(points[i].x) + offset.x),
                   ToVertex(static_cast<int64_t>(points[i].y) + offset.y));
    }
    DrawEnd();
}

// ---------------------------------------------------------------------------------------
// Quads

void CVidMode::DrawQuad(const CRect& dst, const CRect& src, const CSize&) { QuadVertices(dst, &src); }

// Fills the overlap of the two rectangles without texture coordinates, in whatever colour and
// state the caller has set.
void CVidMode::DrawQuad(const CRect& dst, const CRect& clip) {
    if (clip.right < dst.left || clip.bottom < dst.top || dst.right < clip.left || dst.bottom < clip.top) return;
    const CRect visible(std::max(dst.left, clip.left), std::max(dst.top, clip.top), std::min(dst.right, clip.right),
                        std::min(dst.bottom, clip.bottom));
    QuadVertices(visible, nullptr);
}

void CVidMode::DrawQuad(int x, int y, const CSize& size, const CRect& clip) {
    const CRect image(x, y, x + size.cx, y + size.cy);
    const CRect visible(std::max(image.left, clip.left), std::max(image.top, clip.top),
                        std::min(image.right, clip.right), std::min(image.bottom, clip.bottom));
    if (visible.right <= visible.left || visible.bottom <= visible.top) return;
    // The image is drawn one texel to a pixel, so what the clip removes from the quad is removed
    // from the texture too. With x = 10, width 20 and a clip starting at 15, the quad covers 15 to
    // 30 and the texture 5 to 20.
    const CRect tex(visible.left - x, visible.top - y, visible.right - x, visible.bottom - y);
    QuadVertices(visible, &tex);
}

void CVidMode::DrawQuad(int x, int y, const CSize& size, const CRect& clip, const CPoint& srcOrigin, const CSize&,
                        uint32_t flags) {
    const CRect image(x, y, x + size.cx, y + size.cy);
    const CRect visible(std::max(image.left, clip.left), std::max(image.top, clip.top),
                        std::min(image.right, clip.right), std::min(image.bottom, clip.bottom));
    if (visible.right <= visible.left || visible.bottom <= visible.top) return;
    CRect tex(visible.left - x, visible.top - y, visible.right - x, visible.bottom - y);
    // Mirrors top to bottom by leaving the texture rectangle reversed: for height 20, rows 0 to 10
    // become 20 to 10. This has to precede adding srcOrigin, because the mirroring is about the
    // image's own height.
    if (flags & 0x20) {
        tex.top = size.cy - tex.top;
        tex.bottom = size.cy - tex.bottom;
    }
    if (flags & 0x10) {
        tex.left = size.cx - tex.left;
        tex.right = size.cx - tex.right;
    }
    // Applied after the mirroring, so the shift is one texel right and down whichever way the
    // image is turned.
    if (flags & 0x4000) tex = CRect(tex.left + 1, tex.top + 1, tex.right + 1, tex.bottom + 1);
    tex = CRect(tex.left + srcOrigin.x, tex.top + srcOrigin.y, tex.right + srcOrigin.x, tex.bottom + srcOrigin.y);
    QuadVertices(visible, &tex);
}

void CVidMode::DrawQuad(const CRect& dst, const CRect& src, const CSize&, const CRect& clip) {
    // An empty or reversed target is turned away here, which also keeps the two divisions below
    // from dividing by zero.
    if (dst.right <= dst.left || dst.bottom <= dst.top) return;
    if (clip.right <= dst.left || clip.bottom <= dst.top || dst.right <= clip.left || dst.bottom <= clip.top) return;
    const float su = static_cast<float>(src.right - src.left) / static_cast<float>(dst.right - dst.left);
    // Both differences are taken top minus bottom, so the signs cancel and this is source rows per
    // target row, just as su is for columns.
    const float sv = static_cast<float>(src.top - src.bottom) / static_cast<float>(dst.top - dst.bottom);
    CRect visible = dst, tex = src;
    if (dst.left < clip.left) {
        visible.left = clip.left;
        // Cuts the source in proportion. With dst 0 to 100, src 0 to 50 and a clip starting at 20,
        // su is 0.5 and the texture starts at 10, truncated to a whole texel.
        tex.left = static_cast<int32_t>(static_cast<float>(clip.left - dst.left) * su + static_cast<float>(src.left));
    }
    if (dst.top < clip.top) {
        visible.top = clip.top;
        tex.top = static_cast<int32_t>(static_cast<float>(clip.top - dst.top) * sv + static_cast<float>(src.top));
    }
    if (dst.right > clip.right) {
        visible.right = clip.right;
        // The distance is negative here, so it shortens the source: in the same case a clip ending
        // at 80 gives 0.5 * -20 + 50 = 40. Each cut is measured from the untouched dst and src, so
        // their order does not matter.
        tex.right =
            static_cast<int32_t>(su * static_cast<float>(clip.right - dst.right) + static_cast<float>(src.right));
    }
    if (dst.bottom > clip.bottom) {
        visible.bottom = clip.bottom;
        tex.bottom =
            static_cast<int32_t>(sv * static_cast<float>(clip.bottom - dst.bottom) + static_cast<float>(src.bottom));
    }
    QuadVertices(visible, &tex);
}
