// The fog: a density field carried by a velocity field over a fixed grid in area coordinates,
// fed at the edges (or by one jet) on every fifth update and moved by the fluid solver over the
// four updates between, drawn as a small texture stretched over the whole grid.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "app/ckorvanquorin.h"
#include "area/careafile.h"
#include "area/cgamearea.h"
#include "area/cweather.h"
#include "area/fogsolver.h"
#include "game/vangame.h"
#include "video/draw.h"

namespace {

// Interior cells per side; the arrays have N + 2 = 82 per side, with indices 0 and 81 as the
// boundary.
constexpr int N = CFog::GRID;

// A null area counts as having no weather, so callers can pass a missing visible area straight in.
bool HasWeather(const CGameArea* area) {
    return area != nullptr && (area->m_header.m_areaType & CAreaFileHeader::TYPE_WEATHER) != 0;
}

// The jet's point as a grid cell, (X + 164) / 68 and (Y + 700) / 68 truncated toward zero.
CPoint JetCell(const CPoint& point) {
    return CPoint((point.x - CFog::ORIGIN_X) / CFog::CELL, (point.y - CFog::ORIGIN_Y) / CFog::CELL);
}

// Where a cell starting at from lies along one axis of a clip span [low, high]: over it, in the
// cell's width before it or after it, or farther off.
enum class CellPlace { AWAY, INSIDE, BEFORE, AFTER };

// The margin is one cell wide on either side because linear filtering mixes neighbouring texels.
// With low = 0, a cell from -100 ends at -32 and is BEFORE; one from -136 ends at -68 and is AWAY.
CellPlace PlaceCell(int from, int low, int high) {
    const int to = from + CFog::CELL;
    if (low <= to && from <= high) return CellPlace::INSIDE;
    if (to < low && low < to + CFog::CELL) return CellPlace::BEFORE;
    if (high < from && from < high + CFog::CELL) return CellPlace::AFTER;
    return CellPlace::AWAY;
}

} // namespace

// Needs a weight of 0..255, since 255 - weight is unsigned and would wrap. Render passes a texel
// alpha of at most 200, so the outer colour keeps a share of at least 55/255.
uint32_t CFog::MergeColors(uint32_t inner, uint32_t outer, uint32_t weight) {
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t a = inner >> shift & 0xFF;
        const uint32_t b = outer >> shift & 0xFF;
        result |= ((a * weight + b * (255 - weight)) / 255 & 0xFF) << shift;
    }
    return result;
}

int CFog::ContrastFactor(int contrast) {
    contrast = std::clamp(contrast, CONTRAST_MIN, CONTRAST_MAX);
    // Integer division makes the factor a whole number: contrast 0 to 85 gives 1 (88060 / 44370 at
    // 85), 86 gives 2 and 258 gives 521. A negative contrast gives 0, which makes TexelAlpha
    // return 0 for any density.
    return ((contrast + 255) * 259) / ((259 - contrast) * 255);
}

int CFog::TexelAlpha(float density, float alpha, int factor) {
    const float product = density * alpha;
    // Also keeps a NaN or an enormous product from reaching the integer conversion.
    if (!(product > 0)) return 0;
    // Returning here also bounds the multiplication below: the truncated product is at most 199
    // and the factor at most 521.
    if (product >= static_cast<float>(ALPHA_MAX)) return factor > 0 ? ALPHA_MAX : 0;
    // The product is truncated before the factor is applied, so 3.9 with factor 2 gives 6, not 7.
    return std::clamp(static_cast<int>(product) * factor, 0, ALPHA_MAX);
}

CString CFog::Key(const CGameArea* area) {
    CVanGame* game = Game();
    if (game != nullptr) {
        if (CVariable* type = game->m_variables.FindKey("FOG_TYPE"); type != nullptr) {
            CString key;
            key.Format("%d", type->m_intValue);
            return key;
        }
    }
    return area != nullptr ? area->m_resRef.GetResRefStr() : CString();
}

bool CFog::AllocateData() {
    std::vector<float>* arrays[] = {&m_previous, &m_display, &m_latest, &m_u,       &m_v,
                                    &m_uPrev,    &m_vPrev,   &m_dens,   &m_densPrev};
    // An assign can throw after earlier arrays were made, so the handler empties all nine.
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    try {
        if (ALLOCATION_FAILS != nullptr && ALLOCATION_FAILS()) throw std::bad_alloc();
        for (std::vector<float>* array : arrays)
            array->assign(ELEMENTS, 0.0f);
    } catch (const std::bad_alloc&) {
        SDL_Log("cannot allocate fog data\n");
        for (std::vector<float>* array : arrays)
            std::vector<float>().swap(*array);
        return false;
    }
    return true;
}

void CFog::ClearData() {
    for (std::vector<float>* array :
         {&m_previous, &m_display, &m_latest, &m_u, &m_v, &m_uPrev, &m_vPrev, &m_dens, &m_densPrev})
        std::fill(array->begin(), array->end(), 0.0f);
}

void CFog::UnInitialize() {
    for (std::vector<float>* array :
         {&m_previous, &m_display, &m_latest, &m_u, &m_v, &m_uPrev, &m_vPrev, &m_dens, &m_densPrev})
        std::vector<float>().swap(*array);
    // The flag must fall together with the arrays: FogUpdate and Render index them without a size
    // check and rely on it.
    m_bInitialized = 0;
}

void CFog::Initialize(const CPoint&, const CRect&, CGameArea* area, bool prewarm) {
    m_nGridSize = GRID;
    m_timeStep = TIME_STEP;
    m_diffusion = 0;
    m_viscosity = 0;
    m_sourceDensity = SOURCE_DENSITY;
    m_nCaptures = 0;
    m_bFading = 0;
    // Cleared before allocating, so a failed second Initialize does not leave the fog marked as
    // running with empty arrays.
    m_bInitialized = 0;
    // The arrays come zeroed.
    if (!AllocateData()) return;
    m_bInitialized = 1;

    const CString key = Key(area);
    const CVanGame* game = Game();
    int contrast = 85;
    unsigned int inner = 0xFFFFFF;
    unsigned int outer = 0xFFFFFF;
    float alpha = 0.85f;
    int seconds = 0;
    CPoint point;
    m_bJet = 0;
    if (game != nullptr) {
        game->m_ruleTables.GetWedFogAreaSettings(key, &contrast, &inner, &outer, &alpha, &seconds);
        m_bJet =
            game->m_ruleTables.GetWedFogPointSettings(key, &m_jetAmount, &m_jetDuration, &point, &m_jetU, &m_jetV) != 0
                ? 1
                : 0;
    }
    if (contrast < CONTRAST_MIN || contrast > CONTRAST_MAX) {
        SDL_Log("FOGAREA %s: CONTRAST %d held to %d..%d", static_cast<const char*>(key), contrast, CONTRAST_MIN,
                CONTRAST_MAX);
        contrast = std::clamp(contrast, CONTRAST_MIN, CONTRAST_MAX);
    }
    // An infinite or NaN velocity would be written into the grid by Emit and spread by the solver
    // from cell to cell.
    if (!std::isfinite(m_jetU) || !std::isfinite(m_jetV)) m_jetU = m_jetV = 0;
    if (!std::isfinite(alpha)) alpha = 0.85f;
    m_contrast = contrast;
    m_innerColour = inner;
    m_outerColour = outer;
    m_alpha = alpha;
    // Emit writes cells x - 2 to x + 1 without a bounds check. The limits give cell 2 at X -28
    // (136 / 68) and cell 80 at X 5343 (5507 / 68), so the writes stay in 0..81; the Y limits work
    // out the same.
    if (m_bJet != 0 && (point.x < JET_X_MIN || point.x > JET_X_MAX || point.y < JET_Y_MIN || point.y > JET_Y_MAX)) {
        SDL_Log("FOGPT %s: the jet at (%d, %d) lies outside the fog; the edges emit instead",
                static_cast<const char*>(key), point.x, point.y);
        m_bJet = 0;
    }
    m_jetCell = m_bJet != 0 ? JetCell(point) : CPoint(0, 0);
    if (seconds > PRE_DISPERSE_MAX) {
        SDL_Log("FOGAREA %s: PRE_DISPERSE_SECONDS %d held to %d", static_cast<const char*>(key), seconds,
                PRE_DISPERSE_MAX);
        seconds = PRE_DISPERSE_MAX;
    }
    m_preDisperse = seconds;
    if (!prewarm) return;
    // Starts at 0 so that the first update is a capture and puts density in before the solver
    // runs. The maximum of 120 seconds makes 3600 updates, 720 of them captures.
    for (int k = 0; k < UPDATES_PER_SECOND * seconds; ++k)
        FogUpdate(k, area);
}

void CFog::CheckAndApplyJet(int i, int j, float vy, float vx, int period, int window) {
    // The vertical velocity comes before the horizontal one in the parameters. Rejecting a period
    // of 0 or less also keeps the remainder below from dividing by zero.
    if (m_bInitialized == 0 || period <= 0 || i < 0 || j < 0 || i > N + 1 || j > N + 1) return;
    if (m_nCaptures % period > window) return;
    m_v[Index(i, j)] = vy;
    m_u[Index(i, j)] = vx;
}

void CFog::Emit() {
    if (m_bJet != 0) {
        // Capture counts before it emits, so a duration of 10 emits on captures 1 to 9. After that
        // nothing feeds the fog and it decays.
        if (m_nCaptures >= m_jetDuration) return;
        const int r1 = rand();
        const int r2 = rand();
        // The jitter is -3 to 2 and is drawn once, so all 16 cells of the jet move alike.
        const float u = m_jetU + static_cast<float>(r1 % 6 - 3);
        const float v = m_jetV + static_cast<float>(r2 % 6 - 3);
        for (int i = m_jetCell.x - 2; i <= m_jetCell.x + 1; ++i) {
            for (int j = m_jetCell.y - 2; j <= m_jetCell.y + 1; ++j) {
                // The jet adds to the density present, while the edges below set theirs to a fixed
                // value.
                m_dens[Index(i, j)] += static_cast<float>(m_jetAmount);
                m_u[Index(i, j)] = u;
                m_v[Index(i, j)] = v;
            }
        }
        return;
    }
    // With N = 80, k runs from 0 to 19 and feeds cells 1, 5, up to 77. The top row is pushed down
    // and to the right, the bottom row up and to the left.
    for (int k = 0; k <= (N - 1) / 4; ++k) {
        const int top = Index(1 + 4 * k, 1);
        m_dens[top] = m_sourceDensity;
        m_v[top] = 200;
        m_u[top] = 40;
    }
    for (int k = 0; k <= (N - 1) / 4; ++k) {
        const int bottom = Index(1 + 4 * k, N);
        m_dens[bottom] = m_sourceDensity;
        m_v[bottom] = -200;
        m_u[bottom] = -40;
    }
    // These come after the bottom row because cell (1, N) is one of its sources and would
    // otherwise get -200 and -40 back. With period 150 and window 20 that cell is driven on
    // captures 1 to 20, then 150 to 170.
    CheckAndApplyJet(N, N, 1000, -1000, 300, 20);
    CheckAndApplyJet(1, N, 1000, 1000, 150, 20);
    const int r = rand();
    if (m_nCaptures % 40 == 0) {
        m_v[Index(N, r % N)] = 0;
        m_u[Index(N, r % N)] = -5000;
    }
    // A start of 1 to 79 keeps the four diagonal neighbours within 0..80, inside the grid. The
    // swirl sets velocity but adds no density, and stays in place until the next fifth capture.
    if (randStartX < 0 || randStartY < 0 || m_nCaptures % 5 == 0) {
        randStartX = rand() % (N - 1) + 1;
        randStartY = rand() % (N - 1) + 1;
    }
    for (const CPoint& d : {CPoint(0, 0), CPoint(-1, -1), CPoint(1, -1), CPoint(-1, 1), CPoint(1, 1)}) {
        const int cell = Index(randStartX + d.x, randStartY + d.y);
        m_u[cell] = 100;
        m_v[cell] = 100;
    }
}

void CFog::Capture() {
    ++m_nCaptures;
    // The old latest picture must be saved before m_latest is overwritten below. Showing it now
    // completes the blend, which stood at 0.8 of the way, so the picture does not jump; it trails
    // the solver by one capture.
    m_previous = m_latest;
    for (float& d : m_dens)
        d = std::max(d - CAPTURE_DECAY, 0.0f);
    if (m_bFading == 0) Emit();
    m_display = m_previous;
    m_latest = m_dens;
}

void CFog::FogUpdate(int counter, CGameArea* area) {
    if (m_bInitialized == 0 || !HasWeather(area)) return;
    // The remainder of a negative counter is negative in C++, so 5 is added and the remainder
    // taken again: -3 gives 2.
    const int p = ((counter % UPDATES_PER_CAPTURE) + UPDATES_PER_CAPTURE) % UPDATES_PER_CAPTURE;
    if (p == 0) {
        Capture();
        return;
    }
    const float weight = static_cast<float>(p) / UPDATES_PER_CAPTURE;
    for (size_t n = 0; n < ELEMENTS; ++n)
        m_display[n] = m_latest[n] * weight + m_previous[n] * (1 - weight);
    // Stages of one solver step, to be run in this order: a counter that skips a value drops a
    // stage. The arrays trade places as arguments between stages, so changing one call's order
    // breaks the hand-over to the next.
    switch (p) {
    case 1:
        vel_step_1(N, m_u.data(), m_v.data(), m_uPrev.data(), m_vPrev.data(), m_viscosity, m_timeStep);
        break;
    case 2:
        vel_step_2(N, m_uPrev.data(), m_v.data(), m_u.data(), m_vPrev.data(), m_viscosity, m_timeStep);
        break;
    case 3:
        vel_step_3(N, m_uPrev.data(), m_vPrev.data(), m_u.data(), m_v.data(), m_viscosity, m_timeStep);
        break;
    default:
        dens_step(N, m_dens.data(), m_densPrev.data(), m_u.data(), m_v.data(), m_diffusion, m_timeStep);
        break;
    }
}

void CFog::Render(CVidMode*, const CPoint& viewPosition, const CRect& clip, uint32_t colour) {
    if (m_bInitialized == 0) return;
    CVanGame* game = Game();
    if (!HasWeather(game != nullptr ? game->GetVisibleArea() : nullptr)) return;
    const int factor = ContrastFactor(m_contrast);
    if (m_bFading != 0) {
        // The fade moves per drawn frame, not per update: an alpha of 0.85 lasts about 850 calls,
        // and the last partial step is set to 0.
        if (m_alpha > FADE_STEP) m_alpha -= FADE_STEP;
        if (m_alpha < FADE_STEP) m_alpha = 0;
    }
    // Calls texel(i, j, written) for each cell near the clip rectangle: written is false for one in
    // the left or top margin, whose texel is transparent.
    const auto forEachNearCell = [&](const auto& texel) {
        for (int j = 2; j <= N + 1; ++j) {
            // Cell 1 starts at the grid origin, so cell j starts CELL * (j - 1) further on;
            // subtracting the view position gives drawing coordinates, as the clip has.
            const CellPlace row = PlaceCell(CELL * (j - 1) - (viewPosition.y - ORIGIN_Y), clip.top, clip.bottom);
            if (row == CellPlace::AWAY) continue;
            for (int i = 2; i <= N + 1; ++i) {
                const CellPlace column = PlaceCell(CELL * (i - 1) - (viewPosition.x - ORIGIN_X), clip.left, clip.right);
                if (column == CellPlace::AWAY) continue;
                texel(i, j, column != CellPlace::BEFORE && row != CellPlace::BEFORE);
            }
        }
    };
    // A fog with no density near the view would draw a quad of transparent texels (and every
    // other texel is cleared): a full screen of blending that changes no pixel, not drawn.
    bool shown = false;
    // Uses the same alpha calculation as the drawing pass, so the two agree on what is visible.
    forEachNearCell([&](int i, int j, bool written) {
        if (written && TexelAlpha(m_display[Index(i, j)], m_alpha, factor) > 0) shown = true;
    });
    if (!shown) return;

    DrawPushState();
    const uint32_t previous = DrawColor(0xFFFFFFFFu);
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    uint32_t* surface = DrawLockSurface(N + 3, N + 3, GL_LINEAR);
    if (surface == nullptr) {
        DrawColor(previous);
        DrawPopState();
        return;
    }
    // The pitch is in bytes and a texel takes four; rows are stepped by it because they may be
    // wider than N + 3.
    const int pitch = DrawSurfacePitch() / 4;
    // Texels far from the view are not computed; they are cleared so the stretched quad never
    // shows what the surface held before.
    for (int j = 0; j < N + 3; ++j)
        std::fill_n(surface + static_cast<ptrdiff_t>(j) * pitch, N + 3, 0u);
    // Shifting by 8 divides by 256, so full white under full light gives 254.
    const auto channel = [colour](uint32_t merged, int shift) {
        return (((merged >> shift & 0xFF) * (colour >> shift & 0xFF)) >> 8) << shift;
    };
    forEachNearCell([&](int i, int j, bool written) {
        uint32_t texel = 0;
        if (written) {
            const int a = TexelAlpha(m_display[Index(i, j)], m_alpha, factor);
            // The alpha doubles as the colour weight: denser fog leans to the inner colour, two
            // thirds of it at alpha 170.
            const uint32_t merged = MergeColors(m_innerColour, m_outerColour, static_cast<uint32_t>(a));
            texel = static_cast<uint32_t>(a) << 24 | channel(merged, 0) | channel(merged, 8) | channel(merged, 16);
        }
        surface[static_cast<ptrdiff_t>(j) * pitch + i] = texel;
    });
    const int left = ORIGIN_X - viewPosition.x;
    const int top = ORIGIN_Y - viewPosition.y;
    const int right = CELL * (N + 1) + ORIGIN_X - viewPosition.x;
    const int bottom = CELL * (N + 1) + ORIGIN_Y - viewPosition.y;
    // Texture coordinates count texels: 1 to N + 2 is 81 texels over 81 * 68 = 5508 pixels, so a
    // texel covers exactly one cell. With the view at (0, 0) the quad runs from (-164, -700) to
    // (5344, 4808).
    const struct {
        short u, v;
        int x, y;
    } corners[6] = {{1, 1, left, top}, {N + 2, 1, right, top},        {N + 2, N + 2, right, bottom},
                    {1, 1, left, top}, {N + 2, N + 2, right, bottom}, {1, N + 2, left, bottom}};
    DrawBegin(DRAW_TRIANGLES);
    for (const auto& corner : corners) {
        DrawTexCoord(corner.u, corner.v);
        // Vertices are shorts; without the clamp a far corner would wrap round to the other side.
        DrawVertex(static_cast<short>(std::clamp(corner.x, -32768, 32767)),
                   static_cast<short>(std::clamp(corner.y, -32768, 32767)));
    }
    DrawEnd();
    DrawColor(previous);
    DrawPopState();
}
