#pragma once
// A whole Program over a fresh virtual PC for the screens of BMP files: keys from
// a list, the text screen kept at every key wait, an Esc that arrives during a
// drawing, and a temporary current directory holding the driver file.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/bmp/bmp_headers.h"
#include "core/graphics/graphics_device.h"
#include "core/palette/palette.h"
#include "pc/break_signal.h"
#include "pc/presenter.h"
#include "pc/program_exit.h"
#include "pc/virtual_pc.h"
#include "services/console.h"
#include "services/dos_services.h"
#include "services/program.h"
#include "support/key_list_presenter.h"
#include "support/veldan_run.h"

namespace veldan::test {

class RecordingPresenter : public KeyListPresenter {
 public:
  explicit RecordingPresenter(VirtualPc& pc) : pc_(pc) {}
  // Only the planned poll sees a key; keys of the list wait for blocking reads.
  bool KeyWaiting() override {
    ++polls;
    if (escAtPoll && polls == *escAtPoll) {
      keys.push_front(KeyInput::Ascii(27));
      return true;
    }
    return false;
  }

  std::vector<std::string> screens;  // the text screen at each key wait
  std::optional<int> escAtPoll;      // the poll (from 1) at which Esc is pressed
  int polls = 0;

 private:
  void BeforeKey() override { screens.push_back(pc_.text.ToString()); }
  VirtualPc& pc_;
};

// The bytes of a BMP file: headers, colour table, then the rows from bfOffBits.
struct BmpFixture {
  BmpHeaders headers;
  std::vector<PaletteEntry> table;
  std::string rows;

  // An 8-bit uncompressed picture of width x height with its 256-entry table.
  static BmpFixture Picture(std::int32_t width, std::int32_t height, std::uint16_t bitCount = 8) {
    BmpFixture bmp;
    SetStandardHeader(bmp.headers);
    bmp.headers.info.biWidth = width;
    bmp.headers.info.biHeight = height;
    bmp.headers.info.biBitCount = bitCount;
    const int entries = bitCount <= 8 ? 1 << bitCount : 0;
    for (int i = 0; i < entries; ++i) {
      bmp.table.push_back(PaletteEntry{static_cast<std::uint8_t>(i / 2),
                                       static_cast<std::uint8_t>(255 - i),
                                       static_cast<std::uint8_t>(i), 0});
    }
    bmp.headers.file.bfOffBits = static_cast<std::int32_t>(54 + 4 * bmp.table.size());
    return bmp;
  }
  std::string Bytes() const {
    std::string bytes;
    for (std::uint8_t b : EncodeFileHeader(headers.file)) bytes.push_back(static_cast<char>(b));
    for (std::uint8_t b : EncodeInfoHeader(headers.info)) bytes.push_back(static_cast<char>(b));
    for (const PaletteEntry& e : table) {
      bytes.push_back(static_cast<char>(e.blue));
      bytes.push_back(static_cast<char>(e.green));
      bytes.push_back(static_cast<char>(e.red));
      bytes.push_back(static_cast<char>(e.reserved));
    }
    if (headers.file.bfOffBits > static_cast<std::int32_t>(bytes.size())) {
      bytes.resize(static_cast<std::size_t>(headers.file.bfOffBits), '\0');
    }
    return bytes + rows;
  }
};

class BmpProgramTest : public ::testing::Test {
 protected:
  BmpProgramTest() : previousDir_(std::filesystem::current_path()) {
    WriteDriverFile(dir.path());
    std::filesystem::current_path(dir.path());
  }
  ~BmpProgramTest() override {
    TakeBreakSignal();
    std::filesystem::current_path(previousDir_);
  }

  void Put(const std::string& name, const BmpFixture& bmp) { WriteFile(dir / name, bmp.Bytes()); }
  void Put(const std::string& name, const std::string& bytes) { WriteFile(dir / name, bytes); }
  void Type(std::string_view text) {
    for (char c : text) presenter.keys.push_back(KeyInput::Ascii(static_cast<std::uint8_t>(c)));
  }
  // The exit code an action ends the program with, or -1 when it returns.
  template <typename Action>
  int ExitOf(Action action, std::string* message = nullptr) {
    try {
      action();
    } catch (const ProgramExit& exit) {
      if (message != nullptr) *message = exit.message;
      return exit.code;
    }
    return -1;
  }

  TempDir dir;
  VirtualPc pc;
  RecordingPresenter presenter{pc};
  Console console{pc, presenter};
  GraphicsDevice graphics{pc, presenter};
  DosServices dos{std::int64_t{1} << 30};
  Program program{console, graphics, dos};

 private:
  std::filesystem::path previousDir_;
};

// Row `row1` (from 1) of a screen kept by the presenter.
inline std::string ScreenRow(const std::string& screen, int row1) {
  std::size_t start = 0;
  for (int i = 1; i < row1; ++i) start = screen.find('\n', start) + 1;
  return screen.substr(start, screen.find('\n', start) - start);
}

}  // namespace veldan::test
