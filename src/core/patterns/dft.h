#pragma once
// The discrete Fourier transform of a periodic grid: radix-2 for lengths that are
// powers of two, the plain sum for the others.
#include <complex>
#include <vector>

namespace veldan {

using Complex = std::complex<double>;

// In place, along one line: out[k] = sum x[n] e^(-+2 pi i k n / N); the inverse
// divides by N.
void Dft(std::vector<Complex>& line, bool inverse);

// In place over a width x height grid, rows first then columns.
void Dft2(std::vector<Complex>& grid, int width, int height, bool inverse);

}  // namespace veldan
