#pragma once
// The colours of the text screens, numbers of the 16-colour text palette.

namespace veldan::text_color {

inline constexpr int kLightBlue = 9;   // the title
inline constexpr int kLightCyan = 11;  // the hot letter of the menu
inline constexpr int kYellow = 14;     // values
inline constexpr int kWhite = 15;      // labels and everything else

}  // namespace veldan::text_color
