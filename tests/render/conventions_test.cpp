// veldan-render keeps a command-line tool's manners: the usage when given nothing, a
// version, messages that begin with its name and write numbers as people do, silence
// on success off a terminal, a summary on one or when asked, a folder made for a batch,
// a quiet end when the reader of its standard output goes, and no colour under NO_COLOR.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

#include "support/shell.h"
#include "support/test_bmp.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

namespace fs = std::filesystem;

// How a case runs: standard output and error to files; standard output into
// `head -c 100`; or on a pseudo-terminal (script), which shows both.
enum class Way { kPlain, kIntoHead, kTerminal };

struct Case {
  const char* what;
  std::vector<std::string> args;
  Way way;
  int exit;
  std::string says;                // ECMAScript regex for all of standard error (or the terminal)
  std::vector<std::string> makes;  // every file in the folder afterwards but d.bmp and f
  std::string prints = "";         // regex for all of standard output (plain runs)
  std::string env = "";            // assignments put before the command
};

constexpr char kHint[] = "Run with --help for more information\\.\\n";
constexpr char kPrefix[] = "veldan-render: ";

// The test's own files begin with this and are left out of the folder's listing.
constexpr char kOwn[] = ".t-";

// Pieces joined (GCC 12 warns falsely on literal + std::string chains).
std::string Cat(std::initializer_list<std::string> parts) {
  std::string all;
  for (const std::string& p : parts) all += p;
  return all;
}

std::string Quoted(const std::string& text) {
  return Cat({"'", text, "'"});
}

struct Outcome {
  int exit = -1;
  std::string said;     // standard error, or what the terminal showed
  std::string printed;  // standard output of a plain run
  std::string piped;    // what head passed on
};

Outcome RunCase(const fs::path& dir, const Case& c) {
  std::string render = Cat({c.env, " ", Quoted(VELDAN_RENDER_BINARY)});
  for (const std::string& a : c.args) render += Cat({" ", Quoted(a)});
  std::string script = Cat({"cd ", Quoted(dir.string()), " || exit 99\n", render});
  switch (c.way) {
    case Way::kPlain:
      script += " > .t-out 2> .t-err\n";
      break;
    case Way::kIntoHead:
      script += " 2> .t-err | head -c 100 > .t-piped\nexit ${PIPESTATUS[0]}\n";
      break;
    case Way::kTerminal:
      script += "\n";
      break;
  }
  WriteFile(dir / ".t-run.sh", script);
  const std::string run = Cat({"bash ", Quoted((dir / ".t-run.sh").string())});
  const std::string command =
      c.way == Way::kTerminal
          ? Cat({"script -qec ", Quoted(run), " /dev/null > ", Quoted((dir / ".t-err").string())})
          : run;
  std::string ignored;
  RunShell(Cat({command, "; echo $? > ", Quoted((dir / ".t-exit").string())}), ignored);
  Outcome outcome;
  outcome.exit = std::stoi(ReadFile(dir / ".t-exit"));
  outcome.said = ReadFile(dir / ".t-err");
  if (c.way == Way::kPlain) outcome.printed = ReadFile(dir / ".t-out");
  if (c.way == Way::kIntoHead) outcome.piped = ReadFile(dir / ".t-piped");
  return outcome;
}

// Every file under `dir`, by its path from there, but the fixtures and the test's own.
std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    if (e.is_directory() || name == "d.bmp" || name == "f" || name.rfind(kOwn, 0) == 0) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool Matches(const std::string& text, const std::string& pattern) {
  return std::regex_match(text, std::regex(pattern));
}

// Lines the terminal shows end in CR LF.
std::string Lines(std::string text) {
  std::string plain;
  for (char c : text) {
    if (c != '\r') plain += c;
  }
  return plain;
}

bool HasColour(const std::string& text) {
  return std::regex_search(text, std::regex("\x1b\\[[0-9;]*m"));
}

TEST(RenderConventions, UsageVersionMessagesSummaryFoldersPipesAndColour) {
  const std::string usage =
      "usage: veldan-render DEPTH -p PATTERN -o FILE \\[options\\]\\n(       veldan-render .*\\n)+";
  const std::string made = "veldan-render: 1 of 1 made in [0-9]+\\.[0-9]{2} s";
  const std::string size = ", [0-9.]+ (bytes|KB|MB)";  // of what was written
  const std::string shape[] = {"--shape", "sphere", "--size", "96x64", "-p", "random"};
  auto with = [&shape](std::vector<std::string> more) {
    more.insert(more.begin(), std::begin(shape), std::end(shape));
    return more;
  };
  const Case cases[] = {
      {"no arguments", {}, Way::kPlain, 2, usage + kHint, {}},
      {"an output format that is not written",
       with({"-o", "x.jpg"}),
       Way::kPlain,
       2,
       "veldan-render: JPEG output is not written: use \\.png, \\.bmp, \\.ppm or \\.pgm\\n"
       "Run with --help for more information\\.\\n",
       {}},
      {"no -p: the program's random dots",
       {"--shape", "sphere", "--size", "96x64", "-o", "o.png"},
       Way::kPlain,
       0,
       "",
       {"o.png"}},
      {"-o x.pgm", with({"-o", "x.pgm"}), Way::kPlain, 0, "", {"x.pgm"}},
      {"-V", {"-V"}, Way::kPlain, 0, "", {}, "veldan-render " VELDAN_VERSION "\\n"},
      {"-O makes the folder and its parents",
       {"d.bmp", "-p", "random", "-O", "new/dir"},
       Way::kPlain,
       0,
       "",
       {"new/dir/d.png"}},
      {"-O where a file stands in the way",
       {"d.bmp", "-p", "random", "-O", "f/dir"},
       Way::kPlain,
       1,
       "veldan-render: f/dir: cannot make the folder: Not a directory\\n",
       {}},
      {"a value out of its range",
       with({"-o", "o.png", "-z", "2.5"}),
       Way::kPlain,
       2,
       "veldan-render: --z-scale: Value 2\\.5 not in range 0 to 2\\n"
       "Run with --help for more information\\.\\n",
       {}},
      {"an option the parser does not know",
       with({"-o", "o.png", "--frobnicate"}),
       Way::kPlain,
       2,
       "veldan-render: [^\\n]*--frobnicate\\nRun with --help for more information\\.\\n",
       {}},
      {"success off a terminal is silent", with({"-o", "o.png"}), Way::kPlain, 0, "", {"o.png"}},
      {"-v shows the summary off a terminal",
       with({"-o", "o.png", "-v"}),
       Way::kPlain,
       0,
       made + size + "\\n",
       {"o.png"}},
      {"--animate ends with a summary",
       with({"--palette", "random=2", "--animate", "--frames", "4", "-o", "a.gif", "-v"}),
       Way::kPlain,
       0,
       made + ", 4 frames\\n",
       {"a.gif"}},
      // 640x480: more than a pipe holds, so the writer is still at it when head goes.
      {"a closed pipe",
       {"--shape", "sphere", "-p", "random", "-o", "-", "-f", "ppm", "-v"},
       Way::kIntoHead,
       141,
       "",
       {}},
      {"the summary on a terminal",
       with({"-o", "o.png"}),
       Way::kTerminal,
       0,
       made + size + "\\n",
       {"o.png"}},
      {"NO_COLOR on a terminal",
       {"d.bmp", "none.bmp", "-p", "random", "-O", "out"},
       Way::kTerminal,
       1,
       "veldan-render: none\\.bmp: No such file or directory\\n"
       "veldan-render: 1 of 2 made in [0-9]+\\.[0-9]{2} s, 1 failed, [0-9.]+ (bytes|KB)\\n",
       {"out/d.png"},
       "",
       "NO_COLOR=1"},
  };
  std::string probe;
  const bool haveScript = RunShell("command -v script", probe);
  bool skipped = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.way == Way::kTerminal && !haveScript) {
      skipped = true;
      continue;
    }
    TempDir dir;
    WriteFile(dir / "d.bmp", MakeTestBmp(64, 40, [](int x, int y) {
                               return static_cast<std::uint8_t>((x + y) % 40);
                             }).Bytes());
    WriteFile(dir / "f", "a file where a folder would go");
    const Outcome got = RunCase(dir.path(), c);
    const std::string said = c.way == Way::kTerminal ? Lines(got.said) : got.said;
    EXPECT_EQ(got.exit, c.exit) << said;
    EXPECT_TRUE(Matches(said, c.says)) << said;
    // Every line a message, each with the program's name (the usage names it its own way).
    if (!c.args.empty()) {
      std::size_t at = 0;
      while (at < said.size()) {
        const bool hint = said.compare(at, 8, "Run with") == 0;
        EXPECT_TRUE(hint || said.compare(at, sizeof kPrefix - 1, kPrefix) == 0) << said;
        const std::size_t end = said.find('\n', at);
        at = end == std::string::npos ? said.size() : end + 1;
      }
    }
    EXPECT_EQ(said.find(".000000"), std::string::npos) << said;
    if (c.env.find("NO_COLOR") != std::string::npos || c.way != Way::kTerminal) {
      EXPECT_FALSE(HasColour(got.said)) << said;
    }
    if (c.way == Way::kPlain) {
      EXPECT_TRUE(Matches(got.printed, c.prints)) << got.printed;
    }
    if (c.way == Way::kIntoHead) {
      EXPECT_EQ(got.piped.size(), 100u);
      EXPECT_EQ(got.piped.substr(0, 3), "P6\n");
    }
    EXPECT_EQ(FilesIn(dir.path()), c.makes);
  }
  if (skipped) GTEST_SKIP() << "script (util-linux) is missing: the terminal cases were not run";
}

}  // namespace
}  // namespace veldan::test
