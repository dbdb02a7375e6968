// The fog's fluid solver: advection at rest and at the edges, the boundary rule, the relaxation,
// the projection and the split velocity step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "area/fogsolver.h"

namespace {

// A small grid is enough here. The solver works on the N by N cells numbered 1 to N, and a ring of
// border cells at 0 and N + 1 surrounds them, so an array holds 10 * 10 = 100 values.
constexpr int N = 8;
constexpr int CELLS = (N + 2) * (N + 2);

// Rows lie one after another with i running fastest: At(3, 4) is 3 + 10 * 4 = 43. The solver's
// arrays have to share this layout.
int At(int i, int j) { return i + (N + 2) * j; }

std::vector<float> Field(float value = 0) { return std::vector<float>(CELLS, value); }

// A field of distinct values, repeatable.
std::vector<float> Pattern(unsigned seed) {
    std::vector<float> field(CELLS);
    // The values run from -1.5 to about 1.64. Neighbors in a row differ by 14 modulo 23 and
    // neighbors in a column by 2, so a sample taken from the cell next door shows up.
    for (int k = 0; k < CELLS; ++k)
        field[static_cast<size_t>(k)] = static_cast<float>((k * 37 + static_cast<int>(seed) * 11) % 23) / 7.0f - 1.5f;
    return field;
}

// Sums squares, so inflow and outflow cannot cancel out. The differences are left unscaled, which
// makes the result fit for comparing two fields of one grid but not as a physical amount.
float Divergence(const std::vector<float>& u, const std::vector<float>& v) {
    float sum = 0;
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j) {
            // At the outermost cells this reads the border ring, so the boundary rule must have
            // been applied to both fields before.
            const float d = u[At(i + 1, j)] - u[At(i - 1, j)] + v[At(i, j + 1)] - v[At(i, j - 1)];
            sum += d * d;
        }
    return sum;
}

} // namespace

TEST(FogSolver, AdvectionAtRestOrWithoutTimeReproducesTheField) {
    const std::vector<float> d0 = Pattern(1);
    const std::vector<float> moving = Pattern(2);
    const std::vector<float> still = Field();
    // Either no velocity or no time leaves the trace where it began, whatever the other one is.
    struct Case {
        const std::vector<float>* u;
        float dt;
    } cases[] = {{&still, 0.5f}, {&moving, 0.0f}};
    for (const Case& c : cases) {
        // Filled with 99, a value the pattern cannot produce, so a cell left unwritten fails the
        // exact comparison.
        std::vector<float> d = Field(99);
        advect(N, 0, d.data(), d0.data(), c.u->data(), c.u->data(), c.dt);
        for (int i = 1; i <= N; ++i)
            for (int j = 1; j <= N; ++j)
                ASSERT_EQ(d[At(i, j)], d0[At(i, j)]) << i << ", " << j << " dt " << c.dt;
    }
}

TEST(FogSolver, ATraceFromBeyondTheGridSamplesTheClampedEdge) {
    const std::vector<float> d0 = Pattern(3);
    // No vertical velocity, so each trace stays in its own row.
    const std::vector<float> v = Field();
    struct Case {
        // With a time step of 1, a velocity of a million traces back far beyond the left edge and
        // is held at 0.5, between columns 0 and 1. The negative one ends at N + 0.5, between
        // columns 8 and 9.
        float u;
        int low; // the columns sampled half and half
    } cases[] = {{1e6f, 0}, {-1e6f, N}};
    for (const Case& c : cases) {
        const std::vector<float> u = Field(c.u);
        std::vector<float> d = Field();
        advect(N, 0, d.data(), d0.data(), u.data(), v.data(), 1.0f);
        for (int i = 1; i <= N; ++i)
            for (int j = 1; j <= N; ++j)
                ASSERT_FLOAT_EQ(d[At(i, j)], 0.5f * d0[At(c.low, j)] + 0.5f * d0[At(c.low + 1, j)]) << i << ", " << j;
    }
    // A velocity that is no number stays inside the arrays too.
    const std::vector<float> broken = Field(std::nanf(""));
    std::vector<float> d = Field();
    advect(N, 0, d.data(), d0.data(), broken.data(), broken.data(), 1.0f);
    // Both coordinates end at 0.5, so the four cells of the low corner weigh 0.5 * 0.5 = 0.25
    // each.
    EXPECT_FLOAT_EQ(d[At(3, 3)],
                    d0[At(0, 0)] * 0.25f + d0[At(1, 0)] * 0.25f + d0[At(0, 1)] * 0.25f + d0[At(1, 1)] * 0.25f);
}

TEST(FogSolver, TheBoundaryMirrorsTheNormalVelocityAndAveragesTheCorners) {
    const float k = 3.0f;
    // 0 marks a scalar, 1 the velocity across the left and right walls, 2 the velocity across the
    // other two. A velocity changes sign at the walls it runs into and is copied at those it runs
    // along.
    for (int b : {0, 1, 2}) {
        std::vector<float> x = Field(k);
        set_bnd(N, b, x.data());
        for (int m = 1; m <= N; ++m) {
            EXPECT_EQ(x[At(0, m)], b == 1 ? -k : k);
            EXPECT_EQ(x[At(N + 1, m)], b == 1 ? -k : k);
            EXPECT_EQ(x[At(m, 0)], b == 2 ? -k : k);
            EXPECT_EQ(x[At(m, N + 1)], b == 2 ? -k : k);
        }
        // Each corner is the mean of an edge at k and one at -k for a velocity, k for a scalar.
        const float corner = b == 0 ? k : 0.0f;
        EXPECT_EQ(x[At(0, 0)], corner) << b;
        EXPECT_EQ(x[At(0, N + 1)], corner) << b;
        EXPECT_EQ(x[At(N + 1, 0)], corner) << b;
        EXPECT_EQ(x[At(N + 1, N + 1)], corner) << b;
    }
}

TEST(FogSolver, DiffusionAtRateZeroCopiesTheSourceWhateverTheTargetHeld) {
    const std::vector<float> x0 = Pattern(4);
    // The target starts with unrelated values, which must not leak into the result through the
    // relaxation's first guess.
    std::vector<float> x = Pattern(5);
    diffuse(N, 0, x.data(), x0.data(), 0.0f, 0.1f);
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j)
            ASSERT_EQ(x[At(i, j)], x0[At(i, j)]);
    EXPECT_EQ(x[At(0, 4)], x0[At(1, 4)]) << "with the boundary rule";
}

TEST(FogSolver, TheRelaxationRunsTenSweeps) {
    // Sweeps run columns outer and rows inner, so a point source reaches every later column in
    // the first sweep but one earlier column per sweep: after ten sweeps nine columns to its
    // left, and not the tenth.
    constexpr int BIG = 24;
    std::vector<float> x((BIG + 2) * (BIG + 2), 0.0f);
    // Copied while the field is still zero. The target must start at zero too, because the last
    // check looks for a cell that no sweep has reached.
    std::vector<float> x0 = x;
    const int column = BIG / 2;
    // The source is at column 12 in row 1. The tenth sweep reaches column 3, and column 2 would
    // need an eleventh.
    x0[static_cast<size_t>(column + (BIG + 2) * 1)] = 1.0f;
    lin_solve(BIG, 0, x.data(), x0.data(), 1.0f, 4.0f);
    EXPECT_GT(x[static_cast<size_t>(column + 5 + (BIG + 2) * 1)], 0.0f);
    EXPECT_GT(x[static_cast<size_t>(column - 9 + (BIG + 2) * 1)], 0.0f);
    EXPECT_EQ(x[static_cast<size_t>(column - 10 + (BIG + 2) * 1)], 0.0f);
}

TEST(FogSolver, TheProjectionTakesTheDivergenceOut) {
    // A flow out of the middle in every direction.
    std::vector<float> u = Field();
    std::vector<float> v = Field();
    for (int i = 0; i <= N + 1; ++i)
        for (int j = 0; j <= N + 1; ++j) {
            // Both components grow by 1/8 per cell, so away from the walls the unscaled divergence
            // is 0.25 + 0.25 = 0.5.
            u[At(i, j)] = static_cast<float>(i - N / 2) / N;
            v[At(i, j)] = static_cast<float>(j - N / 2) / N;
        }
    // Needed before the first measurement, which reads the border cells.
    set_bnd(N, 1, u.data());
    set_bnd(N, 2, v.data());
    std::vector<float> p = Field();
    std::vector<float> div = Field();
    const float before = Divergence(u, v);
    ASSERT_GT(before, 0.0f);
    // The last two arrays are working space for the pressure and the divergence.
    project(N, u.data(), v.data(), p.data(), div.data());
    // Asks for a clear drop, not for zero, since the relaxation stops after a fixed number of
    // sweeps.
    EXPECT_LT(Divergence(u, v), before / 4);
}

TEST(FogSolver, TheSplitVelocityStepIsTheWholeStep) {
    std::vector<float> u = Pattern(8), v = Pattern(9), uPrev = Pattern(10), vPrev = Pattern(11);
    // Both runs need the same start, so the copies are taken before the whole step changes its
    // arrays.
    std::vector<float> u2 = u, v2 = v, uPrev2 = uPrev, vPrev2 = vPrev;
    vel_step(N, u.data(), v.data(), uPrev.data(), vPrev.data(), 0.001f, 0.1f);
    vel_step_1(N, u2.data(), v2.data(), uPrev2.data(), vPrev2.data(), 0.001f, 0.1f);
    // The buffers trade places between the parts, hence the changing argument order. Passing them
    // in one fixed order would feed a part the wrong field.
    vel_step_2(N, uPrev2.data(), v2.data(), u2.data(), vPrev2.data(), 0.001f, 0.1f);
    vel_step_3(N, uPrev2.data(), vPrev2.data(), u2.data(), v2.data(), 0.001f, 0.1f);
    // Compared exactly: the parts must do the same arithmetic in the same order as the whole step.
    EXPECT_EQ(u, u2);
    EXPECT_EQ(v, v2);
    EXPECT_NE(u, Pattern(8)) << "the step did something";
}

TEST(FogSolver, ADensityStepAtRestAddsItsSource) {
    std::vector<float> x = Field(1.0f);
    std::vector<float> x0 = Field(2.0f);
    const std::vector<float> still = Field();
    // Without diffusion or movement each cell gains source times time: 1 + 0.5 * 2 = 2.
    dens_step(N, x.data(), x0.data(), still.data(), still.data(), 0.0f, 0.5f);
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j)
            ASSERT_FLOAT_EQ(x[At(i, j)], 2.0f);
}
