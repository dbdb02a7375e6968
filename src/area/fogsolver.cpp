/*
 * Advances a velocity field and a density field by one time step. The velocity goes through
 * sources, diffusion, projection, transport along itself and a second projection; the density is
 * then carried by the velocity it is given. Diffusion, transport and projection each finish by
 * setting the border cells, because the next stage reads them. The two arrays of a pair swap roles
 * between stages, so the order of calls decides which one holds the current field.
 */
#include "area/fogsolver.h"

namespace {

inline int IX(int N, int i, int j) { return i + (N + 2) * j; }

} // namespace

void add_source(int N, float* x, const float* s, float dt) {
    const int size = (N + 2) * (N + 2);
    for (int i = 0; i < size; ++i)
        x[i] += dt * s[i];
}

void set_bnd(int N, int b, float* x) {
    for (int k = 1; k <= N; ++k) {
        // With b 1 an interior value of 3 gives a border value of -3, so interpolation halfway
        // between them, at the wall, yields 0.
        x[IX(N, 0, k)] = b == 1 ? -x[IX(N, 1, k)] : x[IX(N, 1, k)];
        x[IX(N, N + 1, k)] = b == 1 ? -x[IX(N, N, k)] : x[IX(N, N, k)];
        x[IX(N, k, 0)] = b == 2 ? -x[IX(N, k, 1)] : x[IX(N, k, 1)];
        x[IX(N, k, N + 1)] = b == 2 ? -x[IX(N, k, N)] : x[IX(N, k, N)];
    }
    // The corners come last because they average edge cells the loop has just written.
    x[IX(N, 0, 0)] = 0.5f * (x[IX(N, 1, 0)] + x[IX(N, 0, 1)]);
    x[IX(N, 0, N + 1)] = 0.5f * (x[IX(N, 1, N + 1)] + x[IX(N, 0, N)]);
    x[IX(N, N + 1, 0)] = 0.5f * (x[IX(N, N, 0)] + x[IX(N, N + 1, 1)]);
    x[IX(N, N + 1, N + 1)] = 0.5f * (x[IX(N, N, N + 1)] + x[IX(N, N + 1, N)]);
}

void lin_solve(int N, int b, float* x, const float* x0, float a, float c) {
    for (int sweep = 0; sweep < FOG_SOLVER_SWEEPS; ++sweep) {
        for (int i = 1; i <= N; ++i) {
            for (int j = 1; j <= N; ++j) {
                // The update is in place: the neighbours at i - 1 and j - 1 already hold this
                // sweep's values, and whatever x held on entry is the first guess.
                x[IX(N, i, j)] =
                    ((x[IX(N, i + 1, j)] + x[IX(N, i - 1, j)] + x[IX(N, i, j - 1)] + x[IX(N, i, j + 1)]) * a +
                     x0[IX(N, i, j)]) /
                    c;
            }
        }
        set_bnd(N, b, x);
    }
}

void diffuse(int N, int b, float* x, const float* x0, float diff, float dt) {
    // With N 10, dt 0.1 and diff 0.01, a is 0.1 and the divisor 1.4.
    const float a = dt * diff * static_cast<float>(N) * static_cast<float>(N);
    lin_solve(N, b, x, x0, a, 1 + 4 * a);
}

void advect(int N, int b, float* d, const float* d0, const float* u, const float* v, float dt) {
    const float dt0 = dt * static_cast<float>(N);
    // For N 4 the limit is 4.5, so i0 is at most 4 and i1 at most 5, the last border cell.
    const float high = static_cast<float>(N) + 0.5f;
    for (int i = 1; i <= N; ++i) {
        for (int j = 1; j <= N; ++j) {
            float x = static_cast<float>(i) - dt0 * u[IX(N, i, j)];
            float y = static_cast<float>(j) - dt0 * v[IX(N, i, j)];
            // A point traced from beyond the grid samples its edge, never outside the arrays
            // (a NaN velocity lands on the low edge).
            x = x > 0.5f ? (x < high ? x : high) : 0.5f;
            y = y > 0.5f ? (y < high ? y : high) : 0.5f;
            const int i0 = static_cast<int>(x);
            const int i1 = i0 + 1;
            const int j0 = static_cast<int>(y);
            const int j1 = j0 + 1;
            const float s1 = x - static_cast<float>(i0);
            const float s0 = 1 - s1;
            const float t1 = y - static_cast<float>(j0);
            const float t0 = 1 - t1;
            d[IX(N, i, j)] = s0 * (t0 * d0[IX(N, i0, j0)] + t1 * d0[IX(N, i0, j1)]) +
                             s1 * (t0 * d0[IX(N, i1, j0)] + t1 * d0[IX(N, i1, j1)]);
        }
    }
    set_bnd(N, b, d);
}

void project(int N, float* u, float* v, float* p, float* div) {
    const auto n = static_cast<float>(N);
    for (int i = 1; i <= N; ++i) {
        for (int j = 1; j <= N; ++j) {
            div[IX(N, i, j)] =
                -0.5f * (u[IX(N, i + 1, j)] - u[IX(N, i - 1, j)] + v[IX(N, i, j + 1)] - v[IX(N, i, j - 1)]) / n;
            // A zero first guess keeps old scratch contents out of the solution.
            p[IX(N, i, j)] = 0;
        }
    }
    set_bnd(N, 0, div);
    set_bnd(N, 0, p);
    lin_solve(N, 0, p, div, 1, 4);
    for (int i = 1; i <= N; ++i) {
        for (int j = 1; j <= N; ++j) {
            u[IX(N, i, j)] -= 0.5f * n * (p[IX(N, i + 1, j)] - p[IX(N, i - 1, j)]);
            v[IX(N, i, j)] -= 0.5f * n * (p[IX(N, i, j + 1)] - p[IX(N, i, j - 1)]);
        }
    }
    set_bnd(N, 1, u);
    set_bnd(N, 2, v);
}

void dens_step(int N, float* x, float* x0, const float* u, const float* v, float diff, float dt) {
    add_source(N, x, x0, dt);
    // The diffused density lands in x0, so the transport below can write x while reading x0.
    diffuse(N, 0, x0, x, diff, dt);
    advect(N, 0, x, x0, u, v, dt);
}

void vel_step(int N, float* u, float* v, float* u_prev, float* v_prev, float visc, float dt) {
    vel_step_1(N, u, v, u_prev, v_prev, visc, dt);
    // The u arrays fill unnamed parameters here; this part works on v and v_prev alone.
    vel_step_2(N, u_prev, v, u, v_prev, visc, dt);
    vel_step_3(N, u_prev, v_prev, u, v, visc, dt);
}

void vel_step_1(int N, float* u, float* v, float* u_prev, float* v_prev, float visc, float dt) {
    add_source(N, u, u_prev, dt);
    add_source(N, v, v_prev, dt);
    diffuse(N, 1, u_prev, u, visc, dt);
}

void vel_step_2(int N, float* /*u_prev*/, float* v, float* /*u*/, float* v_prev, float visc, float dt) {
    diffuse(N, 2, v_prev, v, visc, dt);
}

void vel_step_3(int N, float* u_prev, float* v_prev, float* u, float* v, float /*visc*/, float dt) {
    // The diffused velocity is in the _prev arrays, which leaves u and v free as scratch.
    project(N, u_prev, v_prev, u, v);
    // Both components are carried by the same unchanged _prev field, so writing u first does not
    // affect v.
    advect(N, 1, u, u_prev, u_prev, v_prev, dt);
    advect(N, 2, v, v_prev, u_prev, v_prev, dt);
    project(N, u, v, u_prev, v_prev);
}
