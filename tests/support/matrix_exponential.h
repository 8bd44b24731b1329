// exp(A) of a small dense complex matrix by scaling and squaring with a
// Taylor series: A/2^s has a norm of at most 1/2, its series is summed to
// 20 terms (the remainder below 2⁻²⁰/20!), and the result squared s times.
// Slow and plain, and free of any eigenbasis, so that it checks closed forms
// built on one.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace test_support {

using ComplexMatrix = std::vector<std::vector<std::complex<double>>>;

inline ComplexMatrix multiply(const ComplexMatrix& a, const ComplexMatrix& b) {
  const std::size_t n = a.size();
  ComplexMatrix c(n, std::vector<std::complex<double>>(n));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = 0; k < n; ++k)
      for (std::size_t j = 0; j < n; ++j) c[i][j] += a[i][k] * b[k][j];
  return c;
}

inline ComplexMatrix matrix_exponential(ComplexMatrix a) {
  const std::size_t n = a.size();
  double norm = 0;  // the largest column sum
  for (std::size_t j = 0; j < n; ++j) {
    double column = 0;
    for (std::size_t i = 0; i < n; ++i) column += std::abs(a[i][j]);
    norm = std::max(norm, column);
  }
  int squarings = 0;
  while (norm > 0.5) {
    norm /= 2;
    ++squarings;
  }
  const double scale = std::ldexp(1.0, -squarings);  // exact: a power of two
  for (auto& row : a)
    for (auto& value : row) value *= scale;
  ComplexMatrix sum(n, std::vector<std::complex<double>>(n));
  ComplexMatrix term = sum;
  for (std::size_t i = 0; i < n; ++i) sum[i][i] = term[i][i] = 1;
  for (int k = 1; k <= 20; ++k) {
    term = multiply(term, a);
    for (auto& row : term)
      for (auto& value : row) value /= static_cast<double>(k);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) sum[i][j] += term[i][j];
  }
  for (int s = 0; s < squarings; ++s) sum = multiply(sum, sum);
  return sum;
}

}  // namespace test_support
