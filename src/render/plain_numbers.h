#pragma once
// Numbers in a message as a person writes them.
#include <string>

namespace veldan {

// `text` with every number written to six decimals ("2.000000", "0.500000", the form
// std::to_string gives a double) cut to the digits that count ("2", "0.5").
std::string PlainNumbers(const std::string& text);

}  // namespace veldan
