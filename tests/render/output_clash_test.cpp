// No output of veldan-render writes over one of its inputs or over another of its
// outputs, however the names are spelt: the run is refused before any work, naming both.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "render/render_run.h"
#include "support/test_bmp.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

namespace fs = std::filesystem;

std::string Depth() {
  return MakeTestBmp(64, 40, [](int x, int y) { return static_cast<std::uint8_t>((x * y) % 30); })
      .Bytes();
}

std::string Pattern() {
  return MakeTestBmp(48, 32, [](int x, int y) { return static_cast<std::uint8_t>(x ^ y); }).Bytes();
}

// Every file under `dir` (links as "-> target"), to show that nothing changed.
std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    if (e.is_symlink()) {
      files[name] = "-> " + fs::read_symlink(e.path()).string();
    } else if (e.is_regular_file()) {
      files[name] = ReadFile(e.path());
    }
  }
  return files;
}

TEST(RenderOutputClash, AnOutputOverAnInputOrAnotherOutputIsRefusedBeforeAnyWork) {
  TempDir dir;
  WriteFile(dir / "d.bmp", Depth());
  WriteFile(dir / "p.bmp", Pattern());
  // A colour map under a name an output could have.
  WriteFile(dir / "m.pgm", "0 0 0\n255 255 255\n");
  fs::create_directory(dir / "sub");
  WriteFile(dir / "sub/d.bmp", Depth());
  fs::create_symlink("p.bmp", dir / "link.bmp");
  fs::create_directory_symlink(".", dir / "here");
  fs::create_hard_link(dir / "d.bmp", dir / "hard.bmp");
  fs::copy_file(dir / "p.bmp", dir / "p.gif");  // read by its content, written as a GIF
  const std::map<std::string, std::string> before = Contents(dir.path());

  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"--shape", "sphere", "-p", "p.bmp", "--save-depth", "p.bmp", "-o", "o.png"},
       "--save-depth p.bmp is the pattern p.bmp: nothing was made"},
      {{"--shape", "sphere", "--save-depth", "./o.png", "-o", "o.png"},
       "--save-depth ./o.png and -o o.png are the same file"},
      {{"--shape", "sphere", "--palette", "map=m.pgm", "--save-depth", "m.pgm", "-o", "o.png"},
       "--save-depth m.pgm is the colour map m.pgm"},
      {{"d.bmp", "--palette", "map=m.pgm", "-o", "./m.pgm"}, "-o ./m.pgm is the colour map m.pgm"},
      {{"d.bmp", "-p", "p.bmp", "-o", "link.bmp"}, "-o link.bmp is the pattern p.bmp"},
      {{"d.bmp", "-o", "here/d.bmp"}, "-o here/d.bmp is the depth map d.bmp"},
      {{"d.bmp", "-o", "hard.bmp"}, "-o hard.bmp is the depth map d.bmp"},
      {{"sub/d.bmp", "d.bmp", "-O", "sub", "-f", "bmp"},
       "the output sub/d.bmp (made from sub/d.bmp) is the depth map sub/d.bmp"},
      {{"sub/d.bmp", "d.bmp", "-O", "out"},
       "the output out/d.png (made from sub/d.bmp) and the output out/d.png (made from d.bmp) "
       "are the same file"},
      {{"d.bmp", "-p", "p.gif", "--animate", "--palette", "random=3", "-o", "p.gif"},
       "-o p.gif is the pattern p.gif"},
      {{"--reveal", "p.bmp", "-o", "here/link.bmp"}, "-o here/link.bmp is the hidden image p.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const RenderRun run = RunRender(dir.path(), c.args);
    EXPECT_EQ(run.exitStatus, 2) << run.stderrText;
    EXPECT_NE(run.stderrText.find("veldan-render: " + c.says), std::string::npos) << run.stderrText;
    EXPECT_EQ(Contents(dir.path()), before);
  }
  // A depth map read as standard input is still the file it comes from.
  const std::string command = "cd '" + dir.path().string() +
                              "' && '" VELDAN_RENDER_BINARY "' - -o ./d.bmp < d.bmp 2> .stderr";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
  EXPECT_NE(ReadFile(dir / ".stderr").find("-o ./d.bmp is the depth map -: nothing was made"),
            std::string::npos);
  std::filesystem::remove(dir / ".stderr");
  EXPECT_EQ(Contents(dir.path()), before);
}

TEST(RenderOutputClash, OutputsOfOtherNamesAreMade) {
  TempDir dir;
  WriteFile(dir / "d.bmp", Depth());
  fs::create_symlink("gone.png", dir / "dangling.png");
  const RenderRun run =
      RunRender(dir.path(), {"--shape", "sphere", "--save-depth", "s.png", "-o", "o.png", "-q"});
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_TRUE(fs::exists(dir / "s.png") && fs::exists(dir / "o.png"));
  // A link to nothing is replaced, as any name is: no input is behind it.
  EXPECT_EQ(RunRender(dir.path(), {"d.bmp", "-o", "dangling.png", "-q"}).exitStatus, 0);
  EXPECT_FALSE(fs::is_symlink(dir / "dangling.png"));
}

}  // namespace
}  // namespace veldan::test
