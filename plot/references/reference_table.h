// The numbers behind a result, as CSV text: each record of a Result.txt
// beside its three references (boxwave_1d/references.h,
// boxwave_2d/references.h), the modes of a 1D run, and the ratios of a 2D
// grid.  One text for the viewer page (through the WebAssembly module) and
// for the plot command (through boxwave-references), so that neither
// computes a number of its own.
//
// Every function writes into out[0..room) and returns the length of the
// whole text, which is more than room where it did not fit; 0 where the
// bytes are not the records of that program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace references {

enum class Program { one_d = 1, two_d = 2 };

// One row a record, in the file's order, after a header line:
//   1D  t_over_T,x,file,euler,grid,continuum   (|ψ|²)
//   2D  i,j,file,euler,grid,continuum          (Re ψ)
// euler: the explicit steps in exact arithmetic; grid: the grid exact in
// time; continuum: the particle in the box (empty where it is not summed).
// Values with 9 significant digits; lines end with LF.
std::size_t record_table(Program program, std::string_view file, std::int32_t level, char* out,
                         std::size_t room);

// The odd modes k of a 1D run to t = fraction·T: k,coefficient,growth,product
// (c_k, |G_k|^(M−1) and their product).
std::size_t mode_table(std::int32_t level, double fraction, char* out, std::size_t room);

// The 1D runs of a file: t_over_T,file_norm,euler_norm,grid_norm,continuum_norm
// (Δx·Σ|ψ_j|²; the grid exact in time keeps the 0.95 of the state "1 inside,
// 0 on the walls", the particle in the box the 1 of its start).
std::size_t norm_table(std::string_view file, std::int32_t level, char* out, std::size_t room);

// The 2D grid's one row: turn_fraction,euler_ratio,grid_ratio,continuum_ratio
// (Re ψ/ψ₀ of each reference), file_ratio_low,file_ratio_high,file_ratio_mean
// (the file's Re ψ/ψ₀ over the inner nodes where ψ₀ is not 0; empty where
// there are none).
std::size_t grid_table(std::string_view file, std::int32_t level, char* out, std::size_t room);

// The norm of the explicit steps in exact arithmetic over the sweep, for a
// curve: t_over_T,euler_norm at t/T = 0, 0.01, …, 1.1.
std::size_t norm_curve_table(std::int32_t level, char* out, std::size_t room);

// The 2D grid's inner nodes where ψ₀ is not 0: i,j,file_ratio (Re ψ/ψ₀).
std::size_t ratio_table(std::string_view file, std::int32_t level, char* out, std::size_t room);

}  // namespace references
