#pragma once
// Questions to the terminal itself, for what its name in the environment does not tell.
#include <optional>
#include <string>
#include <string_view>

namespace veldan {

// Sends the primary-attributes request (DA1) and waits up to `timeoutMs` for the
// answer. The terminal must be in raw mode and nothing else may read it meanwhile.
std::optional<std::string> AskPrimaryAttributes(int timeoutMs);

// True when a DA1 answer ("ESC [ ? 63 ; 1 ; 4 c") lists attribute 4, sixel graphics.
bool Da1ReplyHasSixel(std::string_view reply);

}  // namespace veldan
