#pragma once
// A plain re-implementation of the hidden-row algorithm, for checking the program
// against: written straight from the description, one position at a time, with
// nothing shared with the program's own code.
#include <cstdint>
#include <span>
#include <vector>

#include "core/stereo/hidden_row.h"

namespace veldan::test {

// The hidden row for `depth` (W = its length, at most 2048) over `pattern`. The
// decisions for settings beyond the editors' limits: every position starts with
// its pattern colour, links from or to positions outside -511..2558 are dropped,
// pixels outside the picture have shift 0, a repeat of 0 or less fills with
// pattern entry 0, pattern entries past the row read 0.
std::vector<std::uint8_t> ReferenceHiddenRow(std::span<const std::uint8_t> depth,
                                             std::span<const std::uint8_t> pattern,
                                             const HiddenRowSettings& settings);

// The same without the row buffer's bounds (the renderer's wide rows): any width,
// and no link is dropped.
std::vector<std::uint8_t> ReferenceWideRow(std::span<const std::uint8_t> depth,
                                           std::span<const std::uint8_t> pattern,
                                           const HiddenRowSettings& settings);

}  // namespace veldan::test
