/*
 * Asks the terminal about itself over stdin and stdout and picks the facts out of its answers.
 * AskTerminal puts the DA1 request last, so the end of that answer marks the end of all of them.
 * The parsers take such a reply as plain text and touch neither the terminal nor any shared state.
 */
#include "platform/terminal/terminal_query.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace veldan {

std::optional<std::string> AskTerminal(std::string_view questions, int timeoutMs) {
  const std::string request = std::string(questions) + "\x1b[c";
  if (write(STDOUT_FILENO, request.data(), request.size()) !=
      static_cast<ssize_t>(request.size())) {
    return std::nullopt;
  }
  using Clock = std::chrono::steady_clock;
  // Fixed once, so the timeout covers the whole exchange and not each byte.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string reply;
  // The answers are short; anything longer is not an answer to us.
  while (reply.size() < 256) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&input, 1, static_cast<int>(left.count()));
    // A signal only interrupts the wait; the next round polls for the time still left.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(input.revents & POLLIN)) return std::nullopt;
    char byte = 0;
    // One byte at a time, so that input behind the final 'c' stays unread for whoever reads stdin
    // next.
    if (read(STDIN_FILENO, &byte, 1) != 1) return std::nullopt;
    reply.push_back(byte);
    if (byte == 'c' && reply.find("\x1b[?") != std::string::npos) return reply;
  }
  return std::nullopt;
}

bool Da1ReplyHasSixel(std::string_view reply) {
  std::size_t start = reply.find("\x1b[?");
  if (start == std::string_view::npos) return false;
  std::string_view params = reply.substr(start + 3);
  std::size_t end = params.find('c');
  if (end == std::string_view::npos) return false;
  params = params.substr(0, end);
  // Attribute 4 anywhere but first (the first number is the terminal's class).
  bool first = true;
  while (!params.empty()) {
    std::size_t semicolon = params.find(';');
    std::string_view item = params.substr(0, semicolon);
    if (!first && item == "4") return true;
    first = false;
    // Without this stop npos + 1 would wrap to 0, nothing would be removed and the last item would
    // repeat forever.
    if (semicolon == std::string_view::npos) break;
    params.remove_prefix(semicolon + 1);
  }
  return false;
}

namespace {

// The numbers of the first "ESC [ first ; a ; b t" in `replies`.
std::optional<CellPixels> SizeReply(std::string_view replies, std::string_view first) {
  const std::string prefix = "\x1b[" + std::string(first) + ";";
  for (std::size_t at = replies.find(prefix); at != std::string_view::npos;
       at = replies.find(prefix, at + 1)) {
    std::string_view rest = replies.substr(at + prefix.size());
    int numbers[2] = {0, 0};
    std::size_t i = 0;
    bool ok = true;
    for (int& n : numbers) {
      std::size_t digits = 0;
      // Six digits at most keep the number within an int; a seventh stands where the separator
      // must be and fails the match.
      while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && digits < 6) {
        n = n * 10 + (rest[i] - '0');
        ++i;
        ++digits;
      }
      const char end = &n == &numbers[0] ? ';' : 't';
      if (digits == 0 || i >= rest.size() || rest[i] != end) {
        ok = false;
        break;
      }
      ++i;
    }
    // Height comes first in the answer: "ESC [ 6 ; 16 ; 8 t" gives width 8, height 16.
    if (ok && numbers[0] > 0 && numbers[1] > 0) return CellPixels{numbers[1], numbers[0]};
  }
  return std::nullopt;
}

}  // namespace

std::optional<CellPixels> CellSizeFromReplies(std::string_view replies, int columns, int rows) {
  if (auto cell = SizeReply(replies, "6")) return cell;
  if (columns <= 0 || rows <= 0) return std::nullopt;
  if (auto area = SizeReply(replies, "4")) {
    // Rounds down: 1285 pixels over 80 columns give 16. An area smaller than the grid gives 0 and
    // is refused.
    CellPixels cell{area->width / columns, area->height / rows};
    if (cell.width > 0 && cell.height > 0) return cell;
  }
  return std::nullopt;
}

}  // namespace veldan
