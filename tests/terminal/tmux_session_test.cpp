// The real program in the terminal presenter, inside an 80x25 tmux session, typed
// at as a person would; afterwards the terminal must be the shell's again.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/veldan_run.h"

namespace veldan::test {
namespace {

struct Output {
  int status = -1;
  std::string text;
};

Output RunCommand(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  Output out;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    out.text.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

bool HaveTmux() {
  return RunCommand({"tmux", "-V"}).status == 0;
}

// One private tmux server with one session (80x25 unless told) running veldan from a script.
class TmuxSession {
 public:
  explicit TmuxSession(const TempDir& dir, int columns = 80, int rows = 25)
      : socket_("veldan-test-" + std::to_string(getpid())) {
    // A fixed free-space figure keeps the menu's row 23 within 80 columns.
    WriteFile(
        dir / "run.sh",
        "cd '" + dir.path().string() +
            "'\n"
            "VELDAN_DISPLAY=terminal VELDAN_SEED=1 VELDAN_FREE_BYTES=104857600 '" VELDAN_BINARY
            "'\n"
            "echo \"EXIT=$?\"\n"
            "echo \"MODES: $(stty -a | tr ' ;' '\\n\\n' | grep -x -E -- '-?(echo|icanon|isig)' | "
            "tr '\\n' ' ')\"\n"
            "echo DONE\n"
            "exec sleep 600\n");
    Tmux({"-f", "/dev/null", "new-session", "-d", "-s", "main", "-x", std::to_string(columns), "-y",
          std::to_string(rows),
          "env TERM=tmux-256color LANG=C.UTF-8 sh '" + (dir / "run.sh").string() + "'"});
  }
  ~TmuxSession() { Tmux({"kill-server"}); }

  Output Tmux(std::vector<std::string> args) const {
    args.insert(args.begin(), {"tmux", "-L", socket_});
    return RunCommand(args);
  }
  void Keys(const std::string& keys) const {
    Tmux({"send-keys", "-t", "main", keys});
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  std::string Screen(bool withColours = false) const {
    if (withColours) return Tmux({"capture-pane", "-p", "-e", "-t", "main"}).text;
    return Tmux({"capture-pane", "-p", "-t", "main"}).text;
  }
  // Waits until the pane shows `needle`; returns what it showed last.
  std::string WaitFor(const std::string& needle, bool withColours = false) const {
    std::string screen;
    for (int i = 0; i < 100; ++i) {
      screen = Screen(withColours);
      if (screen.find(needle) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return screen;
  }

 private:
  std::string socket_;
};

class TmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    InitFolder(dir_.path());
    session_ = std::make_unique<TmuxSession>(dir_, PaneColumns(), PaneRows());
  }
  virtual int PaneColumns() const { return 80; }
  virtual int PaneRows() const { return 25; }
  // From the first title screen to the main menu.
  std::string OpenMenu() {
    std::string screen = session_->WaitFor("VELDAN");
    EXPECT_NE(screen.find("VELDAN"), std::string::npos) << screen;
    session_->Keys("Space");
    return session_->WaitFor("CURRENT SETTINGS");
  }
  // After the program: its last text screen left on the shell's screen (`lastWords`
  // on it), the exit line and the terminal modes the shell sees.
  void ExpectSaneEnd(int exitCode, const std::string& lastWords) {
    std::string screen = session_->WaitFor("DONE");
    ASSERT_NE(screen.find("DONE"), std::string::npos) << screen;
    EXPECT_NE(screen.find("EXIT=" + std::to_string(exitCode)), std::string::npos) << screen;
    // The words of the MODES line, as stty names them ("-echo" when echo is off).
    std::size_t at = screen.find("MODES:");
    ASSERT_NE(at, std::string::npos) << screen;
    std::istringstream line(screen.substr(at + 6, screen.find('\n', at) - at - 6));
    std::set<std::string> modes{std::istream_iterator<std::string>(line), {}};
    EXPECT_EQ(modes, (std::set<std::string>{"echo", "icanon", "isig"})) << screen;
    EXPECT_LT(screen.find(lastWords), screen.find("EXIT=")) << screen;
    // After a quit the closing screen is what is left, not the menu.
    if (exitCode == 0) {
      EXPECT_EQ(screen.find("CURRENT SETTINGS"), std::string::npos) << screen;
    }
  }

  TempDir dir_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(TmuxTest, MenuInColoursThenQuitLeavesTheTerminalSane) {
  std::string menu = OpenMenu();
  ASSERT_NE(menu.find("CURRENT SETTINGS"), std::string::npos) << menu;
  // Rows land where the PC put them: row 6 and the column-42 item on it.
  std::vector<std::string> rows;
  for (std::size_t at = 0, end; (end = menu.find('\n', at)) != std::string::npos; at = end + 1) {
    rows.push_back(menu.substr(at, end - at));
  }
  ASSERT_GE(rows.size(), 24u);
  EXPECT_EQ(rows[5].rfind("FILE OPTIONS", 0), 0u) << rows[5];
  EXPECT_EQ(rows[5].find("HIDDEN EFFECT OPTIONS"), 41u) << rows[5];
  EXPECT_EQ(rows[20].rfind("Output: HIDDEN.BMP", 0), 0u) << rows[20];
  EXPECT_EQ(rows[20].find("Symmetry: "), 41u) << rows[20];
  // The hot letter in light cyan, the values in yellow (tmux writes bright colours as 9x).
  std::string coloured = session_->Screen(true);
  EXPECT_NE(coloured.find("\x1b[96mH"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\x1b[93mHIDDEN.BMP"), std::string::npos) << coloured;
  session_->Keys("q");
  ExpectSaneEnd(0, "Back in the System...");
}

TEST_F(TmuxTest, CtrlCIsAKeyThatQuits) {
  OpenMenu();
  session_->Keys("C-c");
  ExpectSaneEnd(0, "Back in the System...");
}

TEST_F(TmuxTest, CtrlBreakEndsWithItsExitCodeAndASaneTerminal) {
  OpenMenu();
  session_->Keys("C-\\");
  ExpectSaneEnd(255, "^C");
}

TEST_F(TmuxTest, ColourMapGridIsShownAsAnImageAndTheMenuComesBack) {
  OpenMenu();
  session_->Keys("d");
  session_->Keys("c");
  // The video-mode menu first; 0 is 320 x 200, which fills the 80x25 pane.
  std::string modes = session_->WaitFor("320");
  ASSERT_NE(modes.find("320"), std::string::npos) << modes;
  session_->Keys("0");
  std::string image = session_->WaitFor("\xE2\x96", true);  // half-block symbols
  EXPECT_NE(image.find("\xE2\x96"), std::string::npos) << image;
  EXPECT_NE(image.find("48;2;"), std::string::npos) << "no true colours in the image";
  EXPECT_EQ(image.find("CURRENT SETTINGS"), std::string::npos);
  // Any key that is no palette key leaves the grid; the menu is drawn whole again.
  session_->Keys("x");
  std::string menu = session_->WaitFor("CURRENT SETTINGS");
  EXPECT_NE(menu.find("FILE OPTIONS"), std::string::npos) << menu;
  EXPECT_EQ(menu.find("\xE2\x96"), std::string::npos) << "image left behind:\n" << menu;
  session_->Keys("Escape");
  ExpectSaneEnd(0, "Back in the System...");
}

TEST_F(TmuxTest, AStillPictureIsRedrawnInFinerSymbols) {
  OpenMenu();
  session_->Keys("g");
  session_->Keys("i");
  ASSERT_NE(session_->WaitFor("640x480").find("640x480"), std::string::npos);
  session_->Keys("2");
  session_->Keys("m");
  ASSERT_NE(session_->WaitFor("Write a short Message").find("Write"), std::string::npos);
  session_->Keys("VELDAN");
  session_->Keys("Enter");
  // The message in letters several cells high, waiting for a key: quadrants
  // (U+2596..U+259F) and eighths beside the half blocks that the picture is drawn in
  // while it is being drawn.
  const std::string still = session_->WaitFor("\xE2\x96\x9A");
  EXPECT_NE(still.find("\xE2\x96\x9A"), std::string::npos) << still;  // the diagonal quadrants
  EXPECT_EQ(still.find("CURRENT SETTINGS"), std::string::npos);
  session_->Keys("x");
  std::string menu = session_->WaitFor("CURRENT SETTINGS");
  EXPECT_NE(menu.find("FILE OPTIONS"), std::string::npos) << menu;
  session_->Keys("Escape");
  ExpectSaneEnd(0, "Back in the System...");
}

// The size at which 8x8 glyphs of 640x480 come out smaller than a cell.
class TmuxWideTest : public TmuxTest {
 protected:
  int PaneColumns() const override { return 120; }
  int PaneRows() const override { return 40; }
};

std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

// The words of a row (runs of characters other than blanks) and the columns they start
// at; a symbol counts as one column, as the terminal shows it.
std::vector<std::pair<std::string, int>> Words(const std::string& row) {
  std::vector<std::pair<std::string, int>> words;
  int column = 0;
  bool inWord = false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const auto byte = static_cast<unsigned char>(row[i]);
    if ((byte & 0xC0) == 0x80) continue;  // the rest of a UTF-8 sequence
    if (byte == ' ') {
      inWord = false;
    } else {
      if (!inWord) words.emplace_back("", column);
      inWord = true;
      words.back().first += row.substr(i, 1);
      while (i + 1 < row.size() && (static_cast<unsigned char>(row[i + 1]) & 0xC0) == 0x80) {
        words.back().first += row[++i];
      }
    }
    ++column;
  }
  return words;
}

// The column at which `number` stands in `row` with no digit either side; -1 when it does not.
int NumberColumn(const std::string& row, int number) {
  const std::string digits = std::to_string(number);
  const auto isDigit = [&](std::size_t i) {
    return i < row.size() && row[i] >= '0' && row[i] <= '9';
  };
  for (std::size_t at = row.find(digits); at != std::string::npos; at = row.find(digits, at + 1)) {
    if ((at > 0 && isDigit(at - 1)) || isDigit(at + digits.size())) continue;
    int column = 0;
    for (std::size_t i = 0; i < at; ++i) {
      if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) ++column;
    }
    return column;
  }
  return -1;
}

TEST_F(TmuxWideTest, ThePaletteGridsNumbersAreWrittenAsTextOnAStillFrame) {
  OpenMenu();
  session_->Keys("d");
  session_->Keys("c");
  ASSERT_NE(session_->WaitFor("640x480").find("640x480"), std::string::npos);
  session_->Keys("2");
  const std::vector<std::string> rows = Rows(session_->WaitFor("255"));
  // Cell p of the grid is in column p % 16 and row p / 16, 30 pixels (2.5 rows) high:
  // its number's middle, 4 pixels down, is on row (30 * (p / 16) + 4) / 12.
  ASSERT_GE(rows.size(), 38u);
  const auto first = Words(rows[0]);
  ASSERT_EQ(first.size(), 16u) << rows[0];
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(first[static_cast<std::size_t>(i)].first, std::to_string(i)) << rows[0];
    // The numbers of the last row of cells start where those of the first do.
    EXPECT_EQ(NumberColumn(rows[37], 240 + i), first[static_cast<std::size_t>(i)].second)
        << rows[37];
  }
  EXPECT_EQ(first[0].second, 0);
  // Below each number its red component, as "R" and the value.
  EXPECT_EQ(Words(rows[1]).size(), 16u) << rows[1];
  EXPECT_EQ(Words(rows[1])[0].first.substr(0, 1), "R") << rows[1];
  session_->Keys("x");
  EXPECT_NE(session_->WaitFor("CURRENT SETTINGS").find("FILE OPTIONS"), std::string::npos);
  session_->Keys("Escape");
  ExpectSaneEnd(0, "Back in the System...");
}

TEST_F(TmuxWideTest, TheShapeMenuAndTheMessagePromptAreReadableIn640x480) {
  OpenMenu();
  session_->Keys("g");
  session_->Keys("i");
  ASSERT_NE(session_->WaitFor("640x480").find("640x480"), std::string::npos);
  session_->Keys("2");
  const std::vector<std::string> menu = Rows(session_->WaitFor("(T)est Pattern"));
  // Size-2 text, 18 pixels a line: line k on row (18 k + 8) / 12, from the left edge.
  ASSERT_GE(menu.size(), 10u);
  EXPECT_EQ(menu[0].rfind("Options", 0), 0u) << menu[0];
  EXPECT_EQ(menu[9].rfind("(M)essage", 0), 0u) << menu[9];
  session_->Keys("m");
  ASSERT_NE(session_->WaitFor("Write a short Message").find("Write a short Message"),
            std::string::npos);
  session_->Keys("Hello");
  const std::vector<std::string> prompt = Rows(session_->WaitFor("Hello"));
  // Centred on the picture: the prompt's middle at pixel 239, the echo's 18 pixels lower.
  ASSERT_GE(prompt.size(), 22u);
  const auto words = Words(prompt[19]);
  ASSERT_EQ(words.size(), 4u) << prompt[19];
  EXPECT_EQ(words[0].first, "Write") << prompt[19];
  const auto echo = Words(prompt[21]);
  ASSERT_EQ(echo.size(), 1u) << prompt[21];
  EXPECT_EQ(echo[0].first, "Hello") << prompt[21];
  // Both about the middle of the 106 or so columns of the picture.
  EXPECT_NEAR(words[0].second + 10.5, echo[0].second + 2.5, 1.0) << prompt[19] << prompt[21];
  session_->Keys("Enter");
  ASSERT_NE(session_->WaitFor("File saved as VELDAN.BMP").find("File saved"), std::string::npos);
  session_->Keys("x");
  EXPECT_NE(session_->WaitFor("CURRENT SETTINGS").find("FILE OPTIONS"), std::string::npos);
  session_->Keys("q");
  ExpectSaneEnd(0, "Back in the System...");
}

TEST_F(TmuxTest, ShiftPageUpReadsBackTheColourListAndAnotherKeyReturns) {
  OpenMenu();
  session_->Keys("i");
  session_->Keys("i");
  ASSERT_NE(session_->WaitFor("Pause").find("Pause"), std::string::npos);
  session_->Keys("Space");
  const std::string live = session_->WaitFor("Col:255 R:");
  ASSERT_NE(live.find("Col:255 R:"), std::string::npos) << live;
  // tmux sends Shift+PgUp as the terminal description's kPRV; more pages than the
  // list has stop at its oldest row.
  for (int page = 0; page < 11; ++page) session_->Keys("S-PPage");
  const std::string back = session_->WaitFor("Col:  0 R:");
  EXPECT_NE(back.find("Col:  0 R:"), std::string::npos) << back;
  EXPECT_EQ(back.find("Col:255 R:"), std::string::npos) << back;
  session_->Keys("S-NPage");
  const std::string later = session_->Screen();
  EXPECT_NE(later, back) << "Shift+PgDn did not page towards the live screen";
  // Any other key shows the live screen again and is not the program's: the
  // information screen still waits for its key.
  session_->Keys("Space");
  EXPECT_EQ(session_->WaitFor("Col:255 R:"), live);
  session_->Keys("Space");
  EXPECT_NE(session_->WaitFor("CURRENT SETTINGS").find("FILE OPTIONS"), std::string::npos);
  session_->Keys("q");
  ExpectSaneEnd(0, "Back in the System...");
}

TEST(TmuxSmallTerminal, RefusesWithAClearMessage) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  InitFolder(dir.path());
  const std::string socket = "veldan-small-" + std::to_string(getpid());
  WriteFile(dir / "run.sh", "cd '" + dir.path().string() +
                                "'\nVELDAN_DISPLAY=terminal '" VELDAN_BINARY
                                "'\necho \"EXIT=$?\"\necho DONE\nexec sleep 600\n");
  RunCommand({"tmux", "-L", socket, "-f", "/dev/null", "new-session", "-d", "-s", "main", "-x",
              "70", "-y", "20",
              "env TERM=tmux-256color LANG=C.UTF-8 sh '" + (dir / "run.sh").string() + "'"});
  std::string screen;
  for (int i = 0; i < 100 && screen.find("DONE") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    screen = RunCommand({"tmux", "-L", socket, "capture-pane", "-p", "-J", "-t", "main"}).text;
  }
  RunCommand({"tmux", "-L", socket, "kill-server"});
  EXPECT_NE(screen.find("EXIT=1"), std::string::npos) << screen;
  EXPECT_NE(screen.find("70 columns and 20 rows"), std::string::npos) << screen;
  EXPECT_NE(screen.find("80 x 25"), std::string::npos) << screen;
}

}  // namespace
}  // namespace veldan::test
