#pragma once
// The median of 25 values by a fixed network of comparisons, for many sets of 25 at
// once so that each comparison runs in vector steps across them.
namespace veldan {

// `values` holds 25 rows of `n` values, `stride` apart: row k the k-th value of each
// set. Afterwards row 12 holds each set's median; the other rows are reordered.
void Median25(float* values, int stride, int n);

}  // namespace veldan
