#pragma once
// Questions to the terminal itself, for what its name in the environment does not tell.
#include <optional>
#include <string>
#include <string_view>

namespace veldan {

// Sends `questions` and then the primary-attributes request (DA1), and returns
// everything the terminal answered up to the end of its DA1 answer, or nothing
// after `timeoutMs`. Every terminal of the VT100 line answers DA1, and answers in
// order, so a question it ignores costs no waiting. The terminal must be in raw
// mode and nothing else may read it meanwhile.
std::optional<std::string> AskTerminal(std::string_view questions, int timeoutMs);

// True when a DA1 answer ("ESC [ ? 63 ; 1 ; 4 c") lists attribute 4, sixel graphics.
bool Da1ReplyHasSixel(std::string_view reply);

struct CellPixels {
  int width = 0;
  int height = 0;
  bool operator==(const CellPixels&) const = default;
};

// The questions for the size of one cell in pixels: the cell itself (CSI 16 t)
// and the text area (CSI 14 t), for terminals that answer only one of them.
constexpr std::string_view kCellSizeQuestions = "\x1b[16t\x1b[14t";
// One cell's size from the answers to kCellSizeQuestions ("ESC [ 6 ; h ; w t",
// "ESC [ 4 ; h ; w t"), the text area being `columns` x `rows` cells.
std::optional<CellPixels> CellSizeFromReplies(std::string_view replies, int columns, int rows);

}  // namespace veldan
