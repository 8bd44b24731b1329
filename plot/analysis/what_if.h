// What if the programs took another number of steps M, another grid of N
// intervals or another step (Crank–Nicolson, exact in time), and ψ were
// looked at after m of the steps: the references, the split of the error
// and the modes of that setting, from the closed forms, as one JSON
// document.  The setting is a query (plot/analysis/scheme_setting.h):
//
//   {"refusal": TEXT}  where the query is refused, or
//
//   setting     {program, level, run, steps, intervals, scheme, step,
//                programs: M, N and the scheme are the programs' own}
//   dt, period, t_over_T   Δt, T and t/T at step m
//   1D: nodes   {x, scheme, grid, continuum, continuum_t_over_T}: |ψ|² after
//               m steps in exact arithmetic, of the grid exact in time at
//               t = m·Δt, of the particle in the box (at the nearest time its
//               series sums, that t/T; null where none is near)
//       middle  {x, scheme, grid, continuum, space, time_step} at x = 0.5
//       norms   {scheme, grid, continuum, space, time_step}: Δx·Σ|ψ|², the particle's 1
//       modes   {k, omega, gain, coefficient, growth, estimate, amplitude}
//       largest_share, largest_growth   the k of the largest amplitude and
//               growth (null where every mode grows alike)
//   2D: mode    {n, omega, gain, gain_less_one (|G| − 1), growth, turn_fraction}
//       ratio   {scheme, grid, continuum, space, time_step}: Re ψ/ψ₀
//       re_psi  {scheme, grid, continuum}: [i][j]
//
// Sizes beyond a double: the explicit step's growth, (1 + (Δt·ω_k)²)^((m−1)/2),
// passes the largest double on fine grids and few steps, where the values
// above are "Infinity".  So each object holding such a value has a member
// log10 with the base-10 logarithm of its size, always (finite values too;
// null where the value is 0), taken from the closed form's exponent with the
// largest growth factored out of the sums, so finite everywhere:
//
//   nodes.log10   {scheme}               middle.log10 {scheme, time_step}
//   norms.log10   {scheme}               modes.log10  {growth, estimate, amplitude}
//   mode.log10    {growth}               ratio.log10  {scheme}: log10 |Re ψ/ψ₀|
//   re_psi.log10  {scheme}: log10 |Re ψ| at [i][j]
//
// A sign is the value's own (±Infinity where it overflows).  Where the
// scheme's density overflows, the time step's part (scheme − grid) is the
// scheme's to every digit, and so is its log10.
//
// Numbers that are not finite are the strings "NaN", "Infinity",
// "-Infinity"; missing ones null.
#pragma once

#include <string>
#include <string_view>

namespace analysis {

std::string what_if(std::string_view query);

}  // namespace analysis
