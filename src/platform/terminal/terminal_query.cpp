#include "platform/terminal/terminal_query.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace veldan {

std::optional<std::string> AskPrimaryAttributes(int timeoutMs) {
  constexpr std::string_view kRequest = "\x1b[c";
  if (write(STDOUT_FILENO, kRequest.data(), kRequest.size()) !=
      static_cast<ssize_t>(kRequest.size())) {
    return std::nullopt;
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string reply;
  // The answer is short; anything longer is not an answer to us.
  while (reply.size() < 128) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&input, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(input.revents & POLLIN)) return std::nullopt;
    char byte = 0;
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
    if (semicolon == std::string_view::npos) break;
    params.remove_prefix(semicolon + 1);
  }
  return false;
}

}  // namespace veldan
