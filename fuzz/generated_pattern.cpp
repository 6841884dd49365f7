// The names of generated patterns: any text is a pattern of a kind and range the
// renderer makes, a file's name, or refused with std::invalid_argument; never more.
#include "core/patterns/generated_pattern.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldan;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const std::optional<GeneratedPattern> p = ParseGeneratedPattern(text);
    if (!p) {
      if (text.rfind("noise=", 0) == 0 || text.rfind("dots=", 0) == 0) __builtin_trap();
      return 0;
    }
    if (p->kind == GeneratedPattern::Kind::kDots && (p->colours < 2 || p->colours > 256)) {
      __builtin_trap();
    }
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
