#pragma once
// The text console of the PC: screen output, the keyboard, the speaker.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pc/presenter.h"
#include "pc/up_case.h"
#include "pc/virtual_pc.h"

namespace veldan {

class Console {
 public:
  Console(VirtualPc& pc, Presenter& presenter) : pc_(pc), presenter_(presenter) {}

  // Whole screen blank in the current background; cursor at column 1, row 1.
  void ClearScreen();
  // Foreground of the 16-colour text palette for the text that follows.
  void SetTextColor(int color);
  // Column and row counted from 1.
  void GotoXY(int column, int row);

  void Write(std::string_view text);
  void Write(char c) { Write(std::string_view(&c, 1)); }
  void Write(long long number);  // decimal, no leading blanks
  void Write(int number) { Write(static_cast<long long>(number)); }
  // A real in fixed-point notation, at least `width` characters, right-aligned.
  void WriteReal(double value, int width, int decimals);
  // Text right-aligned in at least `width` characters.
  void WriteRight(std::string_view text, int width);
  void WriteRight(long long number, int width);
  void WriteLine(std::string_view text = {});

  // Reads one line with echo; Backspace edits; Enter ends it (and moves to the
  // next line). Keeps at most `maxLength` characters, the rest is dropped.
  std::string ReadLine(std::size_t maxLength);
  // The same, telling `edited` the line so far after every character typed or
  // erased, so that a graphics screen can show it too.
  std::string ReadLine(std::size_t maxLength,
                       const std::function<void(std::string_view line)>& edited);
  // Reads a number the way the old runtime did: blanks and empty lines are
  // skipped, the token runs up to the next blank, the rest of the line is dropped.
  // Returns the token; the caller decides whether it is a number.
  std::string ReadToken();

  // Waits for a key; one code, no echo. An extended key gives 0, then its scan code.
  std::uint8_t ReadKey();
  // True when a key can be read without waiting.
  bool KeyPressed();

  void Tone(int hz);
  void NoTone();
  void Delay(int ms);

 private:
  // Ctrl-Break noticed at a read or write: "^C", then exit code 255.
  void CheckBreak();
  [[noreturn]] void Break();
  std::uint8_t NextCode();

  VirtualPc& pc_;
  Presenter& presenter_;
  std::optional<std::uint8_t> pendingScan_;
};

}  // namespace veldan
