// Area-of-effect previews: the outlines of circles, cones, rectangles and lines that show what a
// spell or item being aimed would hit, drawn at the pointer and breathing with a slow pulse.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "app/ckorvanquorin.h"
#include "area/vantorix.h"
#include "creature/caigroup.h"
#include "creature/objcreature.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

// An alpha of 0xAA, about two thirds opaque, is put on the starting end of a gradient line. The
// other end takes the colour as given, so a colour with an empty top byte fades out along the
// line.
constexpr uint32_t AOE_ALPHA = 0xAA000000u;
constexpr float RECTANGLE_LINE_WIDTH = 1.5f;
constexpr float LINE_WIDTH = 4.5f;

// The list owns each new entry until ClearAOE deletes it. What a and b hold depends on the kind:
// the radius twice for a circle, radius and angle for a cone, half width and half length for a
// rectangle, the end point for a line.
void Append(CTypedPtrList<CPtrList, CAOEEntry*>& list, int kind, CPoint p, int a, int b, uint32_t colour) {
    list.AddTail(new CAOEEntry{kind, p, a, b, colour});
}

float ZoomedX(int x) { return XScreenToZoomed(static_cast<float>(x)); }
float ZoomedY(int y) { return YScreenToZoomed(static_cast<float>(y)); }

// The untextured, blended state of the outlines in the drawable-pixel projection.
void BeginOutline() {
    // The state is pushed before anything is changed, so that the pop in EndOutline brings back
    // texturing and blending. Each call must be paired with one EndOutline.
    DrawPushState();
    DrawOrtho11Begin();
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
}

void EndOutline() {
    DrawOrtho11End();
    DrawPopState();
}

// The arc is centred on o, the caster's side; m only supplies the direction in which it opens.
void DrawCone(int angle, const CPoint& o, const CPoint& m, int rx, int ry, uint32_t colour, int p) {
    const int d = CVantorix::GetDirection(o, m);
    // The turn sums a term that grows with the angle and the root of the radius, and the direction
    // in steps of 22.5 degrees, less half the angle. With angle 90, rx 256 and d 4 it is 33.12 +
    // 135, passed on as 168. The max keeps a negative radius out of the square root.
    const double turn = angle * std::trunc(std::sqrt(static_cast<double>(std::max(rx, 0)))) * 2 * 0.0115 +
                        (d * 45.0 / 2 - angle / 2 + 90);
    CVidMode::DrawEllipseArc(0, angle, o, static_cast<float>(rx + p), static_cast<float>(ry + p), colour, true, 1.0f,
                             static_cast<int>(turn));
}

// The rectangle is centred on the pointer m, and o serves only to find the direction. The corners
// are built around (0, 0) because they are rotated as offsets and moved to the pointer afterwards.
void DrawRectangle(const CPoint& o, const CPoint& m, int w, int l, uint32_t colour, int p) {
    const int d = CVantorix::GetDirection(o, m);
    CPoint corners[4] = {CPoint(-(w + p), -(l + p)), CPoint(w + p, -(l + p)), CPoint(w + p, l + p),
                         CPoint(-(w + p), l + p)};
    // Whole degrees here: direction 1 turns by 22, where the cone keeps 22.5.
    CAIGroup::RotateOffsets(corners, 4, static_cast<int16_t>(d * 45 / 2));
    BeginOutline();
    const float mx = ZoomedX(m.x), my = ZoomedY(m.y);
    for (int n = 0; n < 4; ++n) {
        const CPoint& a = corners[n];
        // The modulo closes the outline: the fourth side runs from corner 3 back to corner 0.
        const CPoint& b = corners[(n + 1) % 4];
        CVidMode::DrawGradientLine(mx + static_cast<float>(a.x), my + static_cast<float>(a.y),
                                   mx + static_cast<float>(b.x), my + static_cast<float>(b.y), RECTANGLE_LINE_WIDTH,
                                   colour | AOE_ALPHA, colour);
    }
    EndOutline();
}

void DrawLine(const CPoint& o, const CPoint& m, uint32_t colour, int p) {
    BeginOutline();
    CVidMode::DrawGradientLine(ZoomedX(o.x) + static_cast<float>(p), ZoomedY(o.y) + static_cast<float>(p),
                               ZoomedX(m.x) + static_cast<float>(2 * p), ZoomedY(m.y), LINE_WIDTH, colour | AOE_ALPHA,
                               colour);
    EndOutline();
}

} // namespace

// For a circle, p is an offset that RenderAOE adds to the pointer's position, not a place in the
// area as it is for the other kinds.
void CVantorix::AddAOECircle(CPoint p, int radius, uint32_t colour) {
    Append(m_lAOEEntries, AOE_CIRCLE, p, radius, radius, colour);
}

void CVantorix::AddAOECone(CPoint p, int radius, int angle, uint32_t colour) {
    Append(m_lAOEEntries, AOE_CONE, p, radius, angle, colour);
}

void CVantorix::AddAOERectangle(CPoint p, int halfWidth, int halfLength, uint32_t colour) {
    Append(m_lAOEEntries, AOE_RECTANGLE, p, halfWidth, halfLength, colour);
}

void CVantorix::AddAOELine(CPoint from, CPoint to, uint32_t colour) {
    Append(m_lAOEEntries, AOE_LINE, from, to.x, to.y, colour);
}

void CVantorix::ClearAOE() {
    while (!m_lAOEEntries.IsEmpty())
        delete m_lAOEEntries.RemoveHead();
}

// Heights are stretched by 4/3 to undo the view's flattening before the angle is judged, so a y of
// 30 counts as 40. The points are copies, and the caller's stay as they were.
int16_t CVantorix::GetDirection(CPoint from, CPoint to) {
    from.y = from.y * 4 / 3;
    to.y = to.y * 4 / 3;
    return CGameSprite::GetDirection(from, to);
}

// The result stays between -4 and 2 pixels, leaning towards shrinking, and one full breath takes
// about 1131 ms (2 pi times 180). At tick 0 it is -1.
int CVantorix::AOEPulse(uint32_t ticks) {
    return static_cast<int>(std::trunc(std::sin(static_cast<double>(ticks) / 180.0) * 3.0 - 1.0));
}

void CVantorix::RenderAOE(CVidMode* mode) {
    if (mode == nullptr || m_lAOEEntries.IsEmpty() || g_pKorvanQuorin == nullptr) return;
    const CVanCursor* cursor = g_pKorvanQuorin->m_pObjectCursor;
    if (cursor == nullptr || cursor->m_nCurrentCursor != CURSOR_AREA_TARGET) return;
    const CPoint pointer = g_pKorvanQuorin->m_ptMouse;
    const CPoint inViewport = ScreenToViewport(pointer);
    if (uiIsPointOverMenu(SDL_Point{pointer.x, pointer.y})) return;
    // A pointer outside the viewport has no area point: nothing is aimed at.
    const CPoint area = GetWorldCoordinates(inViewport);
    if (area.x < 0 && area.y < 0) return;
    const CPoint m = ToViewport(area);
    if (m.x < 0 || m.y < 0) return;
    // The pulse is taken once per frame so that all shapes drawn in it breathe in step.
    const int p = AOEPulse(SDL_GetTicks());
    POSITION pos = m_lAOEEntries.GetHeadPosition();
    while (pos != nullptr) {
        const CAOEEntry* entry = m_lAOEEntries.GetNext(pos);
        const CPoint o = ToViewport(entry->m_point);
        switch (entry->m_kind) {
        case AOE_RECTANGLE:
            DrawRectangle(o, m, entry->m_a, entry->m_b, entry->m_colour, p);
            break;
        case AOE_CONE:
            // The cone's height is 9/16 of its width, which is 3/4 applied twice: a radius of 160
            // gives 90.
            DrawCone(entry->m_b, o, m, entry->m_a, entry->m_a * 9 / 16, entry->m_colour, p);
            break;
        case AOE_CIRCLE:
            // A circle is flattened by 3/4 only, so a radius of 100 is 75 high, and it is drawn
            // without the pulse.
            CVidMode::DrawReticle(CPoint(m.x + entry->m_point.x, m.y + entry->m_point.y), entry->m_a,
                                  entry->m_a * 3 / 4, entry->m_colour);
            break;
        case AOE_LINE:
            DrawLine(o, m, entry->m_colour, p);
            break;
        default:
            break;
        }
    }
}
