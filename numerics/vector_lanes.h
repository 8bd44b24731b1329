// The number of double lanes in the vectors of a set of vector operations
// (numerics/vector_ops_*.h).
#pragma once

namespace numerics {

template <class Ops>
inline constexpr int lanes_of = static_cast<int>(sizeof(typename Ops::D) / sizeof(double));

}  // namespace numerics
