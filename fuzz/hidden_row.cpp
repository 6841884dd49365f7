// The hidden-row algorithm on any rows and settings (repeats of 0 and below,
// negative pattern widths, INVERT with a large zScale), checked against the plain
// re-implementation, both as one call and as rows of one run; and the link model for
// rows of any width on the same rows, for every positive repeat.
#include "core/stereo/hidden_row.h"

#include <memory>
#include <vector>

#include "core/stereo/wide_row.h"
#include "fuzz_input.h"
#include "support/stereo_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldan;
  fuzz::InputCursor in(data, size);
  HiddenRowSettings settings;
  const std::uint8_t modes = in.Byte();
  settings.symmetry = static_cast<Symmetry>(modes % 3);
  settings.hideType = (modes & 0x80) != 0 ? HideType::kInvert : HideType::kNormal;
  settings.zScale = in.U16() / 500.0;  // 0 .. 131
  settings.repeatScale = static_cast<std::int16_t>(in.U16());
  settings.patternWidth = static_cast<std::int16_t>(in.U16());
  const int width = in.U16() % (kMaxHiddenRowWidth + 1);
  const auto rest = in.Rest();
  // The depth row repeats the input's bytes; the pattern row is the input itself,
  // so that entries past its end are asked for too.
  std::vector<std::uint8_t> depth(static_cast<std::size_t>(width));
  for (std::size_t x = 0; x < depth.size() && !rest.empty(); ++x) depth[x] = rest[x % rest.size()];
  const HiddenRow row = ComputeHiddenRow(depth, rest, settings);
  if (row.pixels != test::ReferenceHiddenRow(depth, rest, settings)) __builtin_trap();

  // The same row after another in one run: nothing of a row may stay for the next.
  auto work = std::make_unique<HiddenRowWork>();
  StartHiddenRun(settings, width, *work);
  std::vector<std::uint8_t> hidden(depth.size());
  const std::vector<std::uint8_t> other(depth.rbegin(), depth.rend());
  ComputeHiddenRow(other, std::span(rest).last(rest.size() / 2), *work, hidden);
  ComputeHiddenRow(depth, rest, *work, hidden);
  if (hidden != row.pixels) __builtin_trap();

  if (settings.repeatScale <= 0) return 0;  // the renderer's repeats are 30 and more
  WideRow wide(settings, width);
  std::vector<std::uint16_t> columns(depth.size());
  wide.Compute(depth, columns);
  for (std::size_t x = 0; x < depth.size(); ++x)
    hidden[x] = columns[x] < rest.size() ? rest[columns[x]] : 0;
  if (hidden != test::ReferenceWideRow(depth, rest, settings)) __builtin_trap();
  return 0;
}
