// The README shows the program as it is: its pictures are remade from headless runs of
// this build and must equal the ones committed.
#include <filesystem>
#include <string>

#include "gtest/gtest.h"
#include "ship/ship_run.h"

namespace veldan::test {
namespace {

TEST(ReadmePictures, AreWhatTheProgramShowsToday) {
  const std::string script = VELDAN_SOURCE_DIR "/scripts/make-readme-pictures.sh";
  const std::string build = std::filesystem::path(VELDAN_BINARY).parent_path().string();
  const Output check = RunProgram({"/bin/bash", script, "--check", build}, PlainEnv());
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.err, "");
}

}  // namespace
}  // namespace veldan::test
