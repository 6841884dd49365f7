/*
 * Puts text on the PC's text screen and reads keys through the presenter, turning a break into a
 * thrown ProgramExit. Text output, key reads, tones and delays check the break signal before they
 * act, so they can throw. Keys pass through NextCode, which splits an extended key into 0 and a
 * scan code held in pendingScan_; line input is built on those codes, and token input on lines.
 */
#include "services/console.h"

#include <cstdio>

#include "pc/break_signal.h"
#include "pc/key_codes.h"
#include "pc/program_exit.h"

namespace veldan {
namespace {
// The DOS line buffer holds 127 characters; longer lines are not accepted.
constexpr std::size_t kLineCapacity = 127;
}  // namespace

void Console::CheckBreak() {
  if (TakeBreakSignal()) Break();
}

void Console::Break() {
  // Goes to pc_.text directly because Write would call CheckBreak again. The exit message stays
  // empty, as ^C is already on the screen.
  pc_.text.Write("^C\r\n");
  throw ProgramExit{exit_code::kBreak, ""};
}

void Console::ClearScreen() {
  CheckBreak();
  pc_.text.Clear();
}

void Console::SetTextColor(int color) {
  pc_.text.SetForeground(color);
}

void Console::GotoXY(int column, int row) {
  pc_.text.MoveCursor(column - 1, row - 1);
}

void Console::Write(std::string_view text) {
  CheckBreak();
  pc_.text.Write(text);
}

void Console::Write(long long number) {
  Write(std::to_string(number));
}

void Console::WriteReal(double value, int width, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
  Write(buffer);
}

void Console::WriteRight(std::string_view text, int width) {
  if (static_cast<int>(text.size()) < width) {
    Write(std::string(static_cast<std::size_t>(width) - text.size(), ' '));
  }
  Write(text);
}

void Console::WriteRight(long long number, int width) {
  WriteRight(std::to_string(number), width);
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

std::uint8_t Console::NextCode() {
  CheckBreak();
  if (pendingScan_) {
    std::uint8_t scan = *pendingScan_;
    pendingScan_.reset();
    return scan;
  }
  KeyInput key = presenter_.WaitKey();
  // The signal is tested again because it may arrive while WaitKey blocks; the key just read is
  // then discarded.
  if (key.isBreak || TakeBreakSignal()) Break();
  if (key.extended) {
    pendingScan_ = key.scan;
    return 0;
  }
  return key.code;
}

std::uint8_t Console::ReadKey() {
  return NextCode();
}

bool Console::KeyPressed() {
  CheckBreak();
  return pendingScan_.has_value() || presenter_.KeyWaiting();
}

std::string Console::ReadLine(std::size_t maxLength) {
  return ReadLine(maxLength, [](std::string_view) {});
}

std::string Console::ReadLine(std::size_t maxLength,
                              const std::function<void(std::string_view line)>& edited) {
  std::string line;
  for (;;) {
    std::uint8_t c = NextCode();
    if (c == key::kEnter) break;
    if (c == 0) {  // an extended key does nothing here; drop its scan code too
      // Left in place, the code would be read next as a typed character: 72 would enter an H.
      pendingScan_.reset();
      continue;
    }
    if (c == key::kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        Write("\b \b");
        edited(line);
      }
      continue;
    }
    if (c < 32 || line.size() >= kLineCapacity) continue;
    line.push_back(static_cast<char>(c));
    Write(static_cast<char>(c));
    edited(line);
  }
  Write("\r\n");
  // Only the result is cut: with maxLength 12, a line of 15 characters is echoed whole and its
  // first 12 are returned.
  if (line.size() > maxLength) line.resize(maxLength);
  return line;
}

std::string Console::ReadToken() {
  for (;;) {
    std::string line = ReadLine(kLineCapacity);
    std::size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string::npos) continue;
    std::size_t end = line.find_first_of(" \t", begin);
    // For "  12 34" begin is 2 and end is 4, giving "12".
    return line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  }
}

void Console::Tone(int hz) {
  CheckBreak();
  presenter_.Tone(hz);
}

void Console::NoTone() {
  // No break check here, so a pending break cannot throw before the sound stops.
  presenter_.Silence();
}

void Console::Delay(int ms) {
  CheckBreak();
  presenter_.Wait(ms);
}

}  // namespace veldan
