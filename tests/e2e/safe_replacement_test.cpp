// The files the program makes replace their names only when complete: a link
// planted under a name is replaced, never followed, and a run that does not end
// its writing leaves the earlier file as it was, with nothing half-made beside it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/veldan_run.h"

namespace veldan::test {
namespace {

namespace fs = std::filesystem;

// Every file the program creates, and a script (from the title key on) that makes it.
struct MadeFile {
  std::string name;
  std::string script;
};

const MadeFile kMade[] = {
    {"HIDDEN.BMP", " H0xQ"},
    {"VELDAN.BMP", " GI0TxQ"},
    {"PTVELDAN.BMP", " GP0xQ"},
    {"VELDAN.MAP", " GC0xQ"},
};

RunOptions Seeded(const std::string& seed = "1") {
  RunOptions options;
  options.env = {{"VELDAN_SEED", seed}};
  return options;
}

// Files of the folder whose names the program would have made for a new file.
std::vector<std::string> Temporaries(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".veldan-")) found.push_back(name);
  }
  return found;
}

TEST(SafeReplacement, LinksUnderEachNameAreReplacedAndWhatTheyReachIsUntouched) {
  for (const MadeFile& made : kMade) {
    SCOPED_TRACE(made.name);
    // The file the run makes in a folder where nothing is planted.
    TempDir clean;
    InitFolder(clean.path());
    ASSERT_EQ(RunVeldan(clean.path(), made.script, Seeded()).exitStatus, 0);
    const std::string expected = ReadFile(clean / made.name);

    for (const bool hard : {false, true}) {
      SCOPED_TRACE(hard ? "hard link" : "symbolic link");
      TempDir dir;
      TempDir elsewhere;
      InitFolder(dir.path());
      const fs::path target = elsewhere / "PRECIOUS.TXT";
      WriteFile(target, "the user's own file");
      // A hard link cannot leave the file system: it shares a file in the folder.
      const fs::path shared = hard ? dir / "OTHER.TXT" : target;
      if (hard) {
        WriteFile(shared, "the user's own file");
        fs::create_hard_link(shared, dir / made.name);
      } else {
        fs::create_symlink(target, dir / made.name);
      }
      const RunResult run = RunVeldan(dir.path(), made.script, Seeded());
      EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
      EXPECT_EQ(ReadFile(shared), "the user's own file");
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / made.name)));
      EXPECT_EQ(fs::hard_link_count(dir / made.name), 1u);
      EXPECT_TRUE(ReadFile(dir / made.name) == expected) << "the name must hold the new file";
      EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{});
    }
  }
}

// A file made by an earlier run, then a run making it again that does not complete.
struct FailedRun {
  const char* what;
  std::string made;    // the file, made first by `made`'s own script
  std::string script;  // the run that does not complete
  int exitStatus;
  std::optional<std::uint64_t> fileSizeLimit;
};

// Every file the program makes, each past the 1024 bytes of the full disk; for the
// files that wait at the palette keys before they are complete, Ctrl-Break there
// and the key script running out there too. The colour map is complete before any
// key is read.
const FailedRun kFailedRuns[] = {
    {"a depth map cut short", "HIDDEN.BMP", " CICUT.BMP\nH0xQ", 100, std::nullopt},
    {"a full disk", "HIDDEN.BMP", " H0xQ", 101, 200000},
    {"Ctrl-Break among the rows", "HIDDEN.BMP", " H0{poll 41}{Ctrl-Break}", 255, std::nullopt},
    {"Ctrl-Break at the palette keys", "HIDDEN.BMP", " H0{Ctrl-Break}", 255, std::nullopt},
    {"the key script running out", "HIDDEN.BMP", " H0", 255, std::nullopt},
    {"a full disk", "VELDAN.BMP", " GI0TxQ", 101, 1024},
    {"Ctrl-Break at the palette keys", "VELDAN.BMP", " GI0T{Ctrl-Break}", 255, std::nullopt},
    {"the key script running out", "VELDAN.BMP", " GI0T", 255, std::nullopt},
    {"a full disk", "PTVELDAN.BMP", " GP0xQ", 101, 1024},
    {"Ctrl-Break at the palette keys", "PTVELDAN.BMP", " GP0{Ctrl-Break}", 255, std::nullopt},
    {"the key script running out", "PTVELDAN.BMP", " GP0", 255, std::nullopt},
    {"a full disk", "VELDAN.MAP", " GC0xQ", 101, 1024},
};

const std::string& ScriptMaking(const std::string& name) {
  for (const MadeFile& made : kMade) {
    if (made.name == name) return made.script;
  }
  throw std::invalid_argument(name);
}

TEST(SafeReplacement, RunThatDoesNotCompleteLeavesTheEarlierFile) {
  for (const FailedRun& c : kFailedRuns) {
    SCOPED_TRACE(c.made + ", " + c.what);
    TempDir dir;
    InitFolder(dir.path());
    ASSERT_EQ(RunVeldan(dir.path(), ScriptMaking(c.made), Seeded()).exitStatus, 0);
    const std::string earlier = ReadFile(dir / c.made);
    ASSERT_GT(earlier.size(), 1024u);
    // A hidden image as a depth map, ending after 100 of its 480 rows.
    if (c.made == "HIDDEN.BMP") WriteFile(dir / "CUT.BMP", earlier.substr(0, 1078 + 100 * 640));
    RunOptions options = Seeded("2");
    options.fileSizeLimit = c.fileSizeLimit;
    const RunResult run = RunVeldan(dir.path(), c.script, options);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.stderrText;
    EXPECT_TRUE(ReadFile(dir / c.made) == earlier) << "the earlier file changed";
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{});
  }
}

// A file of the user's, told by its name.
std::string Mine(const std::string& name) {
  std::string text = "the user's own ";
  return text.append(name);
}

// veldan-init --force replaces the start files by name as well: a link under each
// goes, and what it reached keeps its content.
TEST(SafeReplacement, StartFilesReplaceLinksUnderTheirNames) {
  TempDir clean;
  InitFolder(clean.path());
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard links" : "symbolic links");
    TempDir dir;
    TempDir elsewhere;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(clean.path())) {
      const std::string name = entry.path().filename().string();
      names.push_back(name);
      const fs::path target = (hard ? dir.path() : elsewhere.path()) / (name + ".MINE");
      WriteFile(target, Mine(name));
      if (hard) {
        fs::create_hard_link(target, dir / name);
      } else {
        fs::create_symlink(target, dir / name);
      }
    }
    const std::string command = std::string("'") + VELDAN_INIT_BINARY + "' --force '" +
                                dir.path().string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      const fs::path target = (hard ? dir.path() : elsewhere.path()) / (name + ".MINE");
      EXPECT_EQ(ReadFile(target), Mine(name));
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / name)));
      EXPECT_EQ(fs::hard_link_count(dir / name), 1u);
      EXPECT_TRUE(ReadFile(dir / name) == ReadFile(clean / name)) << "the name must hold it";
    }
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{});
  }
}

// veldan-init --force replaces every start file; cut short by a full disk after
// the first of them, it leaves the user's earlier files as they were.
TEST(SafeReplacement, StartFilesCutShortLeaveTheEarlierFiles) {
  TempDir dir;
  InitFolder(dir.path());
  const std::vector<std::string> names = {"PT1.BMP", "TORUS.BMP", "VEL1.MAP", "VELDAN.DOC"};
  std::vector<std::string> earlier;
  for (const std::string& name : names) {
    WriteFile(dir / name, "the user's own " + name + std::string(2000, '.'));
    earlier.push_back(ReadFile(dir / name));
  }
  // 1024 bytes: the driver file (195) fits, none of the others does.
  const std::string command = "ulimit -f 2 && '" + std::string(VELDAN_INIT_BINARY) + "' --force '" +
                              dir.path().string() + "' >/dev/null 2>&1";
  const int status = std::system(("sh -c \"" + command + "\"").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_TRUE(ReadFile(dir / names[i]) == earlier[i]) << names[i] << " changed";
  }
  EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{});
}

TEST(SafeReplacement, RunStoppedWithEscStillReplacesTheImageWithItsRows) {
  // The display checks for a key after each of the depth map's 480 rows; the
  // 480 + 10th check comes after the generation's 10th row.
  const std::string script = " H0{poll 489}{Esc}xQ";
  TempDir clean;
  InitFolder(clean.path());
  ASSERT_EQ(RunVeldan(clean.path(), script, Seeded()).exitStatus, 0);
  const std::string expected = ReadFile(clean / "HIDDEN.BMP");
  ASSERT_EQ(expected.size(), 1078u + 10u * 640u);

  TempDir dir;
  InitFolder(dir.path());
  WriteFile(dir / "HIDDEN.BMP", "an earlier hidden image");
  const RunResult run = RunVeldan(dir.path(), script, Seeded());
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_TRUE(ReadFile(dir / "HIDDEN.BMP") == expected) << "the stopped run's rows must replace it";
  EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{});
}

TEST(SafeReplacement, TranscriptReaderGoneEndsInOrderWithNoHalfMadeFile) {
  TempDir dir;
  InitFolder(dir.path());
  WriteFile(dir / "HIDDEN.BMP", "an earlier hidden image");
  WriteFile(dir / "run.sh", "cd '" + dir.path().string() +
                                "' || exit 1\n"
                                "printf ' H0xQ' | VELDAN_DISPLAY=headless '" VELDAN_BINARY
                                "' 2>/dev/null | head -c 1500 >/dev/null\n"
                                "echo \"${PIPESTATUS[1]}\" > status\n");
  ASSERT_EQ(std::system(("bash '" + (dir / "run.sh").string() + "'").c_str()), 0);
  fs::remove(dir / "run.sh");
  const int status = std::stoi(ReadFile(dir / "status"));
  // Ctrl-Break's end when the reader left before the run was over; 0 when the
  // run had written everything by then. Never the signal's 141.
  EXPECT_TRUE(status == 255 || status == 0) << status;
  const std::string image = ReadFile(dir / "HIDDEN.BMP");
  EXPECT_TRUE(image == "an earlier hidden image" || image.size() == 1078u + 640u * 480u)
      << image.size() << " bytes";
  fs::remove(dir / "status");
  EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace veldan::test
