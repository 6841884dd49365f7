#pragma once
// The PC's character set (code page 437) against Unicode, for a UTF-8 terminal.
#include <cstdint>
#include <optional>
#include <string>

namespace veldan {

// The glyph the PC shows for `code` (0 and 255 show as a blank).
char32_t Cp437ToUnicode(std::uint8_t code);
// The PC code of a typed character: ASCII as is, others through the code page;
// nothing when the PC has no such character.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);
// `u` (below U+10000, as every glyph of the code page is) encoded in UTF-8.
void AppendUtf8(std::string& out, char32_t u);

}  // namespace veldan
