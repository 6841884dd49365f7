#pragma once
// A whole Program over a fresh virtual PC, with keys fed from a list and the
// speaker's calls recorded, working in a temporary current directory that holds
// the driver file (graphics start there, and colour maps are read and written there).
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "core/graphics/graphics_device.h"
#include "pc/presenter.h"
#include "pc/virtual_pc.h"
#include "services/console.h"
#include "services/dos_services.h"
#include "services/program.h"
#include "support/key_list_presenter.h"
#include "support/veldan_run.h"

namespace veldan::test {

// Keys from a queue, every one of them seen by a check for a waiting key; the
// speaker's calls are noted in order.
class ScriptedPresenter : public KeyListPresenter {
 public:
  bool KeyWaiting() override { return !keys.empty(); }
  void Tone(int hz) override { sounds.push_back("tone " + std::to_string(hz)); }
  void Silence() override { sounds.push_back("silence"); }
  void Wait(int ms) override { sounds.push_back("wait " + std::to_string(ms)); }

  void Type(std::string_view text) {
    for (char c : text) keys.push_back(KeyInput::Ascii(static_cast<std::uint8_t>(c)));
  }
  std::vector<std::string> sounds;
  int keyWaits = 0;
  bool logKeys = false;  // also note each key read among the sounds, to see their order

 private:
  void BeforeKey() override {
    ++keyWaits;
    if (logKeys) sounds.push_back("key");
  }
};

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() : previousDir_(std::filesystem::current_path()) {
    WriteDriverFile(dir.path());
    std::filesystem::current_path(dir.path());
    program.random.Seed(12345);
  }
  ~ProgramTest() override { std::filesystem::current_path(previousDir_); }

  std::string Row(int row1) const { return pc.text.RowText(row1 - 1); }
  Rgb6 Display(int index) const {
    return pc.framebuffer.Palette()[static_cast<std::size_t>(index)];
  }
  void WriteMap(const std::string& name, const std::string& bytes) {
    WriteFile(dir.path() / name, bytes);
  }

  TempDir dir;
  VirtualPc pc;
  ScriptedPresenter presenter;
  Console console{pc, presenter};
  GraphicsDevice graphics{pc, presenter};
  DosServices dos{std::int64_t{1} << 30};
  Program program{console, graphics, dos};

 private:
  std::filesystem::path previousDir_;
};

// Distinct components so that a swapped or shifted channel shows.
inline PaletteEntry Entry(int red, int green, int blue) {
  return PaletteEntry{static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
                      static_cast<std::uint8_t>(red), 0};
}

}  // namespace veldan::test
