/*
 * Maps an algorithm's name to a function that makes its engine. One table gives both the list of
 * names and the choice, and an oversample is checked at the choice, before an engine exists.
 */
#include "core/stereo/row_engine.h"

#include <array>
#include <stdexcept>

#include "core/stereo/hsr_engine.h"
#include "core/stereo/links_engine.h"
#include "core/stereo/oversampled_engine.h"

namespace veldan {
namespace {

RowEngineMaker ClassicMaker(int oversample) {
  if (oversample == 1) return [] { return std::make_unique<LinksEngine>(); };
  // Captured by value, since the maker is called after this function has returned.
  return [oversample] { return std::make_unique<OversampledEngine>(oversample); };
}

// The argument only fits the table's pointer type; ChooseRowEngine lets nothing but 1 through to
// here.
RowEngineMaker HsrMaker(int) {
  return [] { return std::make_unique<HsrEngine>(); };
}

// Adding an algorithm is one engine and one row here.
struct RowEngineKind {
  std::string_view name;
  bool oversamples;  // whether it takes links finer than a pixel
  RowEngineMaker (*maker)(int oversample);
};

// RowEngineNames keeps this order, so the default must stay first.
constexpr std::array kKinds{
    RowEngineKind{"classic", true, &ClassicMaker},
    RowEngineKind{"hsr", false, &HsrMaker},
};

}  // namespace

std::vector<std::string> RowEngineNames() {
  std::vector<std::string> names;
  for (const RowEngineKind& kind : kKinds) names.emplace_back(kind.name);
  return names;
}

RowEngineMaker ChooseRowEngine(std::string_view name, int oversample) {
  for (const RowEngineKind& kind : kKinds) {
    if (kind.name != name) continue;
    // Every kind takes 1; 0 and negative values are refused even where `oversamples` is true.
    const bool takes =
        oversample == 1 || (kind.oversamples && oversample >= 2 && oversample <= kMaxOversample);
    if (!takes) {
      throw std::invalid_argument("the row algorithm " + std::string(name) +
                                  " takes no oversample of " + std::to_string(oversample));
    }
    return kind.maker(oversample);
  }
  throw std::invalid_argument("no row algorithm is called " + std::string(name));
}

}  // namespace veldan
