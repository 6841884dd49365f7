// The README shows the program as it is: its pictures are remade from headless runs of
// this build and from the README's own renderer commands, and must equal the ones
// committed.
#include <filesystem>
#include <string>

#include "gtest/gtest.h"
#include "ship/ship_run.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

namespace fs = std::filesystem;

const std::string kBuild = fs::path(VELDAN_BINARY).parent_path().string();

Output Check(const fs::path& top) {
  return RunProgram(
      {"/bin/bash", (top / "scripts/make-readme-pictures.sh").string(), "--check", kBuild},
      PlainEnv());
}

TEST(ReadmePictures, AreWhatTheProgramShowsToday) {
  const Output check = Check(VELDAN_SOURCE_DIR);
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.err, "");
}

// A copy of the README, its pictures and the script, with one picture replaced by another
// of the same kind: the check must fail and name it.
TEST(ReadmePictures, APictureReplacedIsNamed) {
  struct Case {
    const char* picture;
    const char* replacement;
  };
  const fs::path source = VELDAN_SOURCE_DIR;
  for (const Case& c : {Case{"render-torus.png", "render-pyramid.png"},
                        Case{"render-revealed.png", "torus-depth.png"},
                        Case{"torus-hidden.png", "palette-grid.png"}}) {
    SCOPED_TRACE(c.picture);
    const TempDir top;
    fs::create_directories(top / "scripts");
    fs::copy_file(source / "README.md", top / "README.md");
    fs::copy_file(source / "scripts/make-readme-pictures.sh",
                  top / "scripts/make-readme-pictures.sh");
    fs::copy(source / "docs", top / "docs", fs::copy_options::recursive);
    fs::copy_file(source / "docs" / c.replacement, top.path() / "docs" / c.picture,
                  fs::copy_options::overwrite_existing);
    const Output check = Check(top.path());
    EXPECT_EQ(check.status, 1) << check.err;
    EXPECT_NE(check.err.find(std::string("docs/") + c.picture), std::string::npos) << check.err;
  }
}

}  // namespace
}  // namespace veldan::test
