#pragma once
// The program harness for the palette screens: every key of the list is seen by a
// check for a waiting key, and the random numbers come from a fixed seed.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "core/palette/palette.h"
#include "support/program_harness.h"

namespace veldan::test {

class PaletteTest : public ProgramTest {
 protected:
  PaletteTest() {
    presenter.keysSeenByPolls = true;
    program.random.Seed(12345);
  }

  Rgb6 Display(int index) const {
    return pc.framebuffer.Palette()[static_cast<std::size_t>(index)];
  }
  void WriteMap(const std::string& name, const std::string& bytes) { Put(name, bytes); }
};

// Distinct components so that a swapped or shifted channel shows.
inline PaletteEntry Entry(int red, int green, int blue) {
  return PaletteEntry{static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
                      static_cast<std::uint8_t>(red), 0};
}

}  // namespace veldan::test
