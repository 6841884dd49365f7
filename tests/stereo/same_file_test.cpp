/*
 * Builds one small folder of real files, a symbolic link and a hard link, then asks IsSameFile
 * about pairs of names in it. The comparison goes by the file behind the name, so equal contents
 * do not count.
 */
#include "core/file/same_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/veldan_run.h"

namespace veldan::test {
namespace {

TEST(SameFile, EverySpellingOfOneFileCountsAndOthersDoNot) {
  TempDir dir;
  const auto previous = std::filesystem::current_path();
  // The relative names in the table resolve against the current directory.
  std::filesystem::current_path(dir.path());
  WriteFile(dir / "TORUS.BMP", "depth");
  WriteFile(dir / "OTHER.BMP", "depth");  // same contents, another file
  std::filesystem::create_symlink("TORUS.BMP", dir / "LINK.BMP");
  // No path clean-up can show these two names to be one file; both are directory entries of equal
  // standing.
  std::filesystem::create_hard_link(dir / "TORUS.BMP", dir / "HARD.BMP");
  std::filesystem::create_directory(dir / "SUB");

  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"TORUS.BMP", "TORUS.BMP", true},
      {"./TORUS.BMP", "TORUS.BMP", true},
      {"SUB/../TORUS.BMP", "TORUS.BMP", true},
      {"LINK.BMP", "TORUS.BMP", true},
      {"HARD.BMP", "TORUS.BMP", true},
      {"OTHER.BMP", "TORUS.BMP", false},
      {"MISSING.BMP", "TORUS.BMP", false},
      {"MISSING.BMP", "MISSING.BMP", false},  // nothing exists to be destroyed
      {"NUL", "TORUS.BMP", false},
      {"nul", "nul", false},
  };
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT, so a failed pair still reaches the line that restores the
    // directory.
    EXPECT_EQ(IsSameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
  }
  EXPECT_TRUE(IsSameFile((dir / "TORUS.BMP").string(), "TORUS.BMP"));
  std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace veldan::test
