// The fog's fluid solver: stable fluids on a square grid of N x N interior cells with one
// boundary cell on each side, over plain float arrays of (N + 2)² elements, cell (i, j) at
// i + (N + 2) × j. Advection is semi-Lagrangian, diffusion implicit and the projection
// pressure-based, each relaxed with 10 Gauss-Seidel sweeps. The velocity step is also offered in
// three consecutive parts so that a caller can spread one step over several updates. No
// function allocates or keeps state: all work is in place on the caller's arrays, which must
// hold (N + 2)² floats each. Boundary kinds b: 0 a scalar, 1 the x velocity, 2 the y velocity.
#pragma once

// Relaxation sweeps of every linear solve.
constexpr int FOG_SOLVER_SWEEPS = 10;

// x += dt × s over the whole array, boundary included.
void add_source(int N, float* x, const float* s, float dt);
// The boundary cells from their interior neighbours: velocity cannot cross the walls (the
// normal component is mirrored), scalars have no gradient there; corners are the mean of
// their two edge neighbours.
void set_bnd(int N, int b, float* x);
// FOG_SOLVER_SWEEPS sweeps of x = ((sum of the 4 neighbours) × a + x0) / c, each followed by
// set_bnd.
void lin_solve(int N, int b, float* x, const float* x0, float a, float c);
// x from x0 diffused at rate diff over dt (a copy of x0 with the boundary rule at diff 0).
void diffuse(int N, int b, float* x, const float* x0, float diff, float dt);
// d from d0 carried along (u, v) over dt; the traced-back point is held inside the grid.
void advect(int N, int b, float* d, const float* d0, const float* u, const float* v, float dt);
// (u, v) made free of divergence; p and div are scratch arrays.
void project(int N, float* u, float* v, float* p, float* div);
// One density step: x0 added to x as a source, diffused and carried along (u, v); x0 is used
// as scratch.
void dens_step(int N, float* x, float* x0, const float* u, const float* v, float diff, float dt);
// One velocity step; u_prev and v_prev hold the sources and are used as scratch.
void vel_step(int N, float* u, float* v, float* u_prev, float* v_prev, float visc, float dt);
// The three parts of vel_step, called in this order with the arrays in the roles named here,
// they do exactly what vel_step(N, u, v, u_prev, v_prev, visc, dt) does.
void vel_step_1(int N, float* u, float* v, float* u_prev, float* v_prev, float visc, float dt);
void vel_step_2(int N, float* u_prev, float* v, float* u, float* v_prev, float visc, float dt);
void vel_step_3(int N, float* u_prev, float* v_prev, float* u, float* v, float visc, float dt);
