// The headless key-script parser on any text.
#include "platform/headless/key_script.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  const auto keys = veldan::ParseKeyScript(script, &problems);
  // Every key comes from at least one byte of the script.
  if (keys.size() > size) __builtin_trap();
  // The problems are a description only: the keys are the same without them.
  if (veldan::ParseKeyScript(script) != keys) __builtin_trap();
  return 0;
}
