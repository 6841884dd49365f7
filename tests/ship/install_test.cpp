// The installed program as someone who finds it meets it: installed into a fresh prefix,
// asked for help and its version, read as manual pages, started from the desktop entry.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "ship/ship_run.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

namespace fs = std::filesystem;

// The lookup goes through a shell because command is a shell builtin, and it searches PlainEnv's
// PATH, not the caller's. The name becomes part of the shell text, so it must be a plain word.
bool HasProgram(const std::string& name) {
  return RunProgram({"/bin/sh", "-c", "command -v " + name}, PlainEnv()).status == 0;
}

// A final newline adds no empty line: "a\nb\n" gives two lines. The manual page test relies on
// this when it takes the last line as the footer.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Lines longer than `width` columns (UTF-8 aware: continuation bytes take no column).
std::vector<std::string> LinesWiderThan(const std::string& text, std::size_t width) {
  std::vector<std::string> wide;
  for (const std::string& line : Lines(text)) {
    std::size_t columns = 0;
    // Continuation bytes have the form 10xxxxxx. For é, bytes C3 A9, C3 & C0 is C0 and counts one
    // column, while A9 & C0 is 80 and counts none.
    for (unsigned char c : line) columns += (c & 0xC0) != 0x80;
    if (columns > width) wide.push_back(line);
  }
  return wide;
}

// Installs the build once for the whole suite and lets the tests share the result. They must
// therefore only read the prefix; work that writes files belongs in a temporary folder of the
// test's own.
class Installed : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = std::make_unique<TempDir>();
    // The folder holding the built program is taken as the CMake build tree to install from.
    const fs::path build = fs::path(VELDAN_BINARY).parent_path();
    install_ = RunProgram(
        {VELDAN_CMAKE_COMMAND, "--install", build.string(), "--prefix", prefix_->path().string()},
        PlainEnv());
  }
  // Prefix and Bin dereference prefix_, so they may be used only until this point.
  static void TearDownTestSuite() { prefix_.reset(); }

  // The install result is checked here, not in the suite set-up, so a failed install stops each
  // test before its body and shows the installer's output.
  void SetUp() override { ASSERT_EQ(install_.status, 0) << install_.out << install_.err; }

  static fs::path Prefix() { return prefix_->path(); }
  static std::string Bin(const std::string& name) { return (Prefix() / "bin" / name).string(); }

 private:
  static inline std::unique_ptr<TempDir> prefix_;
  static inline Output install_;
};

TEST_F(Installed, PutsEveryFileInItsPlace) {
  struct Case {
    const char* path;
    bool executable;
  };
  for (const Case& c :
       {Case{"bin/veldan", true}, Case{"bin/veldan-init", true}, Case{"bin/veldan-render", true},
        Case{"bin/veldan-launch", true}, Case{"share/man/man1/veldan-render.1", false},
        Case{"share/man/man6/veldan.6", false}, Case{"share/man/man6/veldan-init.6", false},
        Case{"share/applications/veldan.desktop", false}}) {
    SCOPED_TRACE(c.path);
    const fs::path path = Prefix() / c.path;
    // This must stop the test, because file_size throws for a path that does not exist.
    ASSERT_TRUE(fs::is_regular_file(path));
    EXPECT_GT(fs::file_size(path), 0u);
    // The comparison works both ways: a program without the execute bit fails, and so does a
    // manual page that has it.
    EXPECT_EQ(access(path.c_str(), X_OK) == 0, c.executable);
  }
}

TEST_F(Installed, HelpNamesFilesKeysAndEnvironmentAndFitsTheTerminal) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    // A display is named so that a help request that started the program would show frames.
    const Output help = RunProgram({Bin("veldan"), option}, PlainEnv({"VELDAN_DISPLAY=headless"}));
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // "--- " serves as the mark of a frame in the headless output, so finding it means the program
    // started instead of only printing help.
    EXPECT_EQ(help.out.find("--- "), std::string::npos) << "the program ran";
    // The blanks around single letters make the search find a key listed on its own, not a letter
    // inside a word.
    for (const char* word : {"usage: veldan",
                             "SVGA256.BGI",
                             "TORUS.BMP",
                             "PT1.BMP",
                             "VEL1.MAP",
                             "HIDDEN.BMP",
                             "VELDAN_DISPLAY",
                             "VELDAN_SEED",
                             "VELDAN_GRAPHICS",
                             "VELDAN_COLORS",
                             "VELDAN_SNAPSHOTS",
                             "VELDAN_FREE_BYTES",
                             "  H ",
                             "  C ",
                             "  D ",
                             "  I ",
                             "  G ",
                             "Z R",
                             "S T",
                             "Esc",
                             "0..8",
                             "  M ",
                             "  O ",
                             "veldan-init"}) {
      EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // lines that are too wide.
    EXPECT_EQ(LinesWiderThan(help.out, 80), std::vector<std::string>{});
  }
}

TEST_F(Installed, VersionIsTheBuildsVersion) {
  for (const char* program : {"veldan", "veldan-init"}) {
    for (const char* option : {"--version", "-V"}) {
      SCOPED_TRACE(std::string(program) + " " + option);
      const Output version = RunProgram({Bin(program), option}, PlainEnv());
      EXPECT_EQ(version.status, 0);
      // The version macro is a string literal joined to its neighbours at compile time. The whole
      // output must match, so an extra line or a missing newline fails.
      EXPECT_EQ(version.out, std::string(program) + " " VELDAN_VERSION "\n");
      EXPECT_EQ(version.err, "");
    }
  }
}

TEST_F(Installed, AnyOtherArgumentIsRefusedWithTheUsageOnStderr) {
  struct Case {
    std::vector<std::string> args;
    const char* usage;
  };
  // A valid option is accepted only on its own, so --help extra and --version --help are refused
  // too. An empty argument still counts as an argument, and veldan-init needs exactly one folder.
  const std::vector<Case> cases = {
      {{"veldan", "--bogus"}, "usage: veldan"},
      {{"veldan", "TORUS.BMP"}, "usage: veldan"},
      {{"veldan", "--help", "extra"}, "usage: veldan"},
      {{"veldan", "--version", "--help"}, "usage: veldan"},
      {{"veldan", ""}, "usage: veldan"},
      {{"veldan-init"}, "usage: veldan-init"},
      {{"veldan-init", "--bogus", "dir"}, "usage: veldan-init"},
      {{"veldan-init", "one", "two"}, "usage: veldan-init"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = c.args;
    // The table holds bare program names; only the first word becomes an installed path, while
    // c.args keeps the short form for the trace.
    argv[0] = Bin(argv[0]);
    std::string shown;
    // The quotes keep an empty argument visible in the trace.
    for (const std::string& a : c.args) shown += "'" + a + "' ";
    SCOPED_TRACE(shown);
    TempDir dir;
    // A filled folder, a headless display and a q on stdin give the program what it needs to run.
    // If it wrongly accepted the arguments, its output would show up below.
    InitFolder(dir.path());
    const Output refused = RunProgram(argv, PlainEnv({"VELDAN_DISPLAY=headless"}), "q", dir.path());
    // Status 2 stands for a bad command line, apart from the 1 given when a display cannot be
    // used.
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "") << "nothing may run on a bad command line";
    EXPECT_NE(refused.err.find(c.usage), std::string::npos) << refused.err;
  }
}

TEST_F(Installed, InitHelpExplainsItself) {
  const Output help = RunProgram({Bin("veldan-init"), "--help"}, PlainEnv());
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: veldan-init [--force] DIR"), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");
}

TEST_F(Installed, ManualPagesFormatCleanly) {
  if (!HasProgram("man")) GTEST_SKIP() << "man is not installed";
  struct Case {
    const char* page;
    const char* title;
    std::vector<std::string> words;
  };
  const std::vector<Case> cases = {
      {"veldan.6",
       "VELDAN(6)",
       {"NAME",
        "SYNOPSIS",
        "DESCRIPTION",
        "KEYS",
        "FILES",
        "ENVIRONMENT",
        "EXIT STATUS",
        "SEE ALSO",
        "--help",
        "--version",
        "SVGA256.BGI",
        "TORUS.BMP",
        "PT1.BMP",
        "VEL1.MAP",
        "HIDDEN.BMP",
        "VELDAN_DISPLAY",
        "VELDAN_SEED",
        "VELDAN_COLORS",
        "VELDAN_SNAPSHOTS",
        "VELDAN_FREE_BYTES",
        "VELDAN_GRAPHICS",
        "Palette keys",
        "Ctrl-Break",
        "veldan-init(6)"}},
      {"veldan-init.6",
       "VELDAN-INIT(6)",
       {"NAME", "SYNOPSIS", "DESCRIPTION", "FILES", "EXIT STATUS", "SEE ALSO", "--force",
        "SVGA256.BGI", "TORUS.BMP", "PT1.BMP", "VEL1.MAP", "veldan(6)"}},
      {"../man1/veldan-render.1",
       "VELDAN-RENDER(1)",
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "SEE ALSO", "--pattern",
        "--output-dir", "--palette", "--caption", "--jobs", "veldan(6)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // Paths start in man6, so the page from section 1 reaches its folder through "..".
    const std::string page = (Prefix() / "share/man/man6" / c.page).string();
    // With -l, man formats this very file instead of searching for an installed page of that name.
    // The fixed width makes the 80-column check meaningful, and cat as pager keeps man from
    // waiting for a key.
    const Output shown = RunProgram({"man", "--warnings", "-l", page},
                                    PlainEnv({"MANWIDTH=80", "MANPAGER=cat", "PAGER=cat"}));
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.err, "") << "troff warnings";
    const std::vector<std::string> lines = Lines(shown.out);
    // front and back below need at least one line.
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 can match only at the start, so this asks whether the header line
    // begins with the title.
    EXPECT_EQ(lines.front().rfind(c.title, 0), 0u) << lines.front();
    // The footer carries the version, which must follow the program's.
    EXPECT_NE(lines.back().find("veldan " VELDAN_VERSION), std::string::npos) << lines.back();
    for (const std::string& word : c.words) {
      // Phrases such as EXIT STATUS are found only if the formatter leaves them unbroken on one
      // line.
      EXPECT_NE(shown.out.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(LinesWiderThan(shown.out, 80), std::vector<std::string>{});
  }
}

// The value of `key=` in the desktop entry, "" when missing.
std::string EntryValue(const std::string& entry, const std::string& key) {
  for (const std::string& line : Lines(entry)) {
    // The match is tied to the start of the line, so asking for Exec does not pick up TryExec=.
    // The first match wins, whichever group it stands in.
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return "";
}

// The program an Exec line starts: its first word, double quotes removed.
std::string ExecProgram(const std::string& exec) {
  // For "/a b/x" %f the closing quote is at index 7, so 6 characters from index 1 give /a b/x,
  // blank included.
  if (!exec.empty() && exec.front() == '"') return exec.substr(1, exec.find('"', 1) - 1);
  // Without a blank, find gives npos and substr returns the whole string.
  return exec.substr(0, exec.find(' '));
}

TEST_F(Installed, DesktopEntryStartsTheInstalledLauncher) {
  const fs::path entryPath = Prefix() / "share/applications/veldan.desktop";
  const std::string entry = ReadFile(entryPath);
  const std::string exec = ExecProgram(EntryValue(entry, "Exec"));
  // The prefix is a fresh temporary folder, so this path can only be right if the entry was
  // written for the prefix given at install time.
  EXPECT_EQ(fs::path(exec), Prefix() / "bin/veldan-launch");
  EXPECT_EQ(access(exec.c_str(), X_OK), 0) << exec;
  // TryExec is compared with the unquoted program path, so it must hold neither quotes nor
  // arguments.
  EXPECT_EQ(EntryValue(entry, "TryExec"), exec);
  EXPECT_EQ(EntryValue(entry, "Type"), "Application");
  EXPECT_EQ(EntryValue(entry, "Terminal"), "false") << "the launcher opens a window";
  if (HasProgram("desktop-file-validate")) {
    const Output valid = RunProgram({"desktop-file-validate", entryPath.string()}, PlainEnv());
    EXPECT_EQ(valid.status, 0);
    // Even a remark from the validator that leaves its status at 0 fails the test.
    EXPECT_EQ(valid.out + valid.err, "");
  }
}

// Runs the launcher on fresh folders, which it must fill, and on folders already holding a driver
// file, which it must leave as they are. The lower-case driver checks that a folder counts as in
// use however the name is spelled.
TEST_F(Installed, LauncherFillsTheWorkingFolderOnFirstUseOnly) {
  TempDir home;
  struct Case {
    const char* name;
    std::vector<std::string> args;  // after the launcher
    fs::path folder;                // where the program must run
    const char* driverName;         // a driver file already there, or nullptr
  };
  const std::vector<Case> cases = {
      {"default folder", {}, home / "veldan", nullptr},
      {"folder given", {(home / "mine").string()}, home / "mine", nullptr},
      {"a file stands for its folder",
       {(home / "old/pic.bmp").string()},
       home / "old",
       "svga256.bgi"},
      {"folder already in use", {(home / "used").string()}, home / "used", "SVGA256.BGI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // driverName also decides the preparation: with nullptr the folder is not created here, so the
    // launcher has to make it.
    if (c.driverName != nullptr) {
      fs::create_directories(c.folder);
      WriteDriverFile(c.folder);
      if (std::string(c.driverName) != "SVGA256.BGI") {
        fs::rename(c.folder / "SVGA256.BGI", c.folder / c.driverName);
      }
      // This is also the file named on the command line in the third case, where the launcher must
      // run in the folder that contains it.
      WriteFile(c.folder / "pic.bmp", "kept as it is");
    }
    // The environment below is written out instead of taken from PlainEnv, which would pass on the
    // caller's HOME. The default folder is expected under the temporary home.
    std::vector<std::string> argv = {Bin("veldan-launch")};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // The programs are not on PATH: the launcher must find them beside itself.
    const Output run = RunProgram(argv,
                                  {"PATH=/usr/bin:/bin", "HOME=" + home.path().string(),
                                   "VELDAN_DISPLAY=headless", "VELDAN_FREE_BYTES=104857600"},
                                  " q");
    EXPECT_EQ(run.status, 0) << run.err;
    RunResult transcript;
    ParseTranscript(run.out, transcript);
    EXPECT_EQ(transcript.exitLine, 0);
    EXPECT_NE(transcript.FindText("CURRENT SETTINGS"), nullptr) << run.out;
    const Frame* menu = transcript.FindText("Input: ");
    // The row checks below dereference menu, so a missing frame has to end the test here.
    ASSERT_NE(menu, nullptr);
    if (c.driverName == nullptr) {
      // A fresh folder: every start file is there and the menu has chosen them.
      for (const char* name : {"SVGA256.BGI", "TORUS.BMP", "PT1.BMP", "VEL1.MAP"}) {
        EXPECT_TRUE(fs::is_regular_file(c.folder / name)) << name;
      }
      EXPECT_EQ(menu->Row(19).rfind("Input: TORUS.BMP", 0), 0u) << menu->Row(19);
    } else {
      // A folder in use is left alone: no start files are added beside the user's.
      EXPECT_FALSE(fs::exists(c.folder / "TORUS.BMP"));
      EXPECT_EQ(ReadFile(c.folder / "pic.bmp"), "kept as it is");
      // The folder has no TORUS.BMP, so the input falls back to NUL; pic.bmp is not chosen in its
      // place.
      EXPECT_NE(menu->Row(19).find("NUL"), std::string::npos) << menu->Row(19);
    }
  }
}

TEST_F(Installed, EveryDisplayCanBeReachedFromTheInstalledProgram) {
  // Without a terminal the terminal display must refuse for that reason, not because
  // some part of the program was left out of the install.
  const Output run = RunProgram({Bin("veldan")}, PlainEnv({"VELDAN_DISPLAY=terminal"}));
  // RunProgram ties all three standard streams to files, so the program finds no terminal on them.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("terminal"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("cannot load"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace veldan::test
