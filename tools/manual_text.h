#pragma once
// The user's manual as plain text: the manual page's roff turned into lines of at
// most 80 columns, so that VELDAN.DOC and veldan(6) come from one source.
#include <string>
#include <string_view>

namespace veldan {

// Formats the man(7) macros the manual page uses (.TH .SH .SS .PP .TP .br and
// the font macros) as indented, filled text; lines end with '\n'.
std::string ManualText(std::string_view roff);

}  // namespace veldan
