#include "services/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "pc/break_signal.h"
#include "pc/program_exit.h"
#include "platform/headless/headless_presenter.h"

namespace veldan {
namespace {

// A console over the headless presenter, fed from a key script.
class ConsoleTest : public testing::Test {
 protected:
  void Start(std::string script) {
    HeadlessOptions options;
    options.script = std::move(script);
    options.out = sink_;
    options.diagnostics = sink_;
    presenter_ = MakeHeadlessPresenter(pc_, std::move(options));
    console_ = std::make_unique<Console>(pc_, *presenter_);
  }
  void TearDown() override {
    TakeBreakSignal();  // no test leaves a break behind for the next one
    std::fclose(sink_);
  }
  std::string Row(int row1) const { return pc_.text.RowText(row1 - 1); }

  std::FILE* sink_ = std::tmpfile();
  VirtualPc pc_;
  std::unique_ptr<Presenter> presenter_;
  std::unique_ptr<Console> console_;
};

struct LineCase {
  const char* script;
  std::size_t maxLength;
  std::string line;   // what ReadLine returns
  std::string shown;  // row 1 afterwards: the prompt and the echo
};

class ReadLineTest : public ConsoleTest, public testing::WithParamInterface<LineCase> {};

TEST_P(ReadLineTest, EchoesEditsAndKeepsTheLength) {
  const LineCase& c = GetParam();
  Start(c.script);
  console_->Write("Name: ");
  EXPECT_EQ(console_->ReadLine(c.maxLength), c.line) << c.script;
  EXPECT_EQ(Row(1), c.shown) << c.script;
  // Enter moves to the start of the next line.
  EXPECT_EQ(pc_.text.CursorRow(), 1);
  EXPECT_EQ(pc_.text.CursorColumn(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadLineTest,
    testing::Values(LineCase{"torus.bmp\n", 12, "torus.bmp", "Name: torus.bmp"},
                    LineCase{"\n", 12, "", "Name:"},
                    LineCase{"abx{Backspace}c\n", 12, "abc", "Name: abc"},
                    // Backspace on an empty line leaves the prompt alone.
                    LineCase{"{Backspace}{Backspace}a\n", 12, "a", "Name: a"},
                    LineCase{"ab{Backspace}{Backspace}{Backspace}z\n", 12, "z", "Name: z"},
                    // The whole line is echoed; only the first 12 characters are kept.
                    LineCase{"VERYLONGNAME.BMP\n", 12, "VERYLONGNAME", "Name: VERYLONGNAME.BMP"},
                    LineCase{"abcdefghijklm{Backspace}\n", 12, "abcdefghijkl",
                             "Name: abcdefghijkl"},
                    // Extended keys and control codes do nothing on a line.
                    LineCase{"a{Left}{F1}{Tab}{Esc}b\n", 12, "ab", "Name: ab"},
                    LineCase{"  1.5  \n", 12, "  1.5  ", "Name:   1.5"}));

TEST_F(ConsoleTest, ReadLineHoldsAtMostTheDosLineBuffer) {
  Start(std::string(130, 'k') + "\n");
  EXPECT_EQ(console_->ReadLine(200), std::string(127, 'k'));
}

TEST_F(ConsoleTest, ReadTokenSkipsEmptyLinesAndDropsTheRest) {
  Start("\n   \n  42  junk after\n7\n");
  EXPECT_EQ(console_->ReadToken(), "42");
  EXPECT_EQ(console_->ReadToken(), "7");
  // Each line typed was echoed on its own row.
  EXPECT_EQ(Row(3), "  42  junk after");
  EXPECT_EQ(Row(4), "7");
}

TEST_F(ConsoleTest, ExtendedKeyGivesZeroThenItsScanCode) {
  Start("{F1}x{Up}{#0}");
  EXPECT_EQ(console_->ReadKey(), 0);
  // The scan code is waiting, even though the script did not mark the key for checks.
  EXPECT_TRUE(console_->KeyPressed());
  EXPECT_EQ(console_->ReadKey(), 0x3B);
  EXPECT_FALSE(console_->KeyPressed());
  EXPECT_EQ(console_->ReadKey(), 'x');
  EXPECT_EQ(console_->ReadKey(), 0);
  EXPECT_EQ(console_->ReadKey(), 0x48);
  EXPECT_EQ(console_->ReadKey(), 0);  // the code 0 typed as itself: no scan code follows
  EXPECT_FALSE(console_->KeyPressed());
}

TEST_F(ConsoleTest, ReadKeyDoesNotEcho) {
  Start("q");
  EXPECT_EQ(console_->ReadKey(), 'q');
  EXPECT_EQ(pc_.text.ToString(), std::string(25, '\n'));
}

TEST_F(ConsoleTest, CtrlCIsAnOrdinaryKey) {
  Start("{Ctrl-C}");
  EXPECT_EQ(console_->ReadKey(), 3);
}

// Ctrl-Break as a key of the script, the script used up, and a break signal.
enum class BreakWay { kScriptKey, kScriptUsedUp, kSignalAtRead, kSignalAtWrite };

class BreakTest : public ConsoleTest, public testing::WithParamInterface<BreakWay> {};

TEST_P(BreakTest, WritesCaretCAndEndsWith255) {
  BreakWay way = GetParam();
  Start(way == BreakWay::kScriptKey ? "{Ctrl-Break}x" : way == BreakWay::kScriptUsedUp ? "" : "x");
  console_->Write("prompt ");
  if (way == BreakWay::kSignalAtRead || way == BreakWay::kSignalAtWrite) RaiseBreakSignal();
  try {
    if (way == BreakWay::kSignalAtWrite) {
      console_->Write("more");
    } else {
      console_->ReadKey();
    }
    ADD_FAILURE() << "no program exit";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
  EXPECT_EQ(Row(1), "prompt ^C");
  EXPECT_EQ(pc_.text.CursorRow(), 1);
  EXPECT_EQ(pc_.text.CursorColumn(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, BreakTest,
                         testing::Values(BreakWay::kScriptKey, BreakWay::kScriptUsedUp,
                                         BreakWay::kSignalAtRead, BreakWay::kSignalAtWrite));

TEST_F(ConsoleTest, BreakInTheMiddleOfALine) {
  Start("ab{Ctrl-Break}cd\n");
  EXPECT_THROW(console_->ReadLine(12), ProgramExit);
  EXPECT_EQ(Row(1), "ab^C");
}

TEST_F(ConsoleTest, KeyPressedSeesOnlyMarkedKeys) {
  Start("a{poll 1}{Esc}");
  EXPECT_FALSE(console_->KeyPressed());
  EXPECT_EQ(console_->ReadKey(), 'a');
  EXPECT_FALSE(console_->KeyPressed());
  EXPECT_TRUE(console_->KeyPressed());
  EXPECT_EQ(console_->ReadKey(), 27);
}

TEST_F(ConsoleTest, WriteForms) {
  Start("");
  console_->Write(-42);
  console_->Write(' ');
  console_->WriteReal(1.0, 5, 3);
  console_->WriteRight("ab", 4);
  console_->WriteRight(7, 3);
  console_->WriteRight("toolong", 3);
  console_->WriteLine("!");
  console_->SetTextColor(14);
  console_->GotoXY(3, 5);
  console_->Write("y");
  EXPECT_EQ(Row(1), "-42 1.000  ab  7toolong!");
  EXPECT_EQ(Row(5), "  y");
  EXPECT_EQ(pc_.text.Cell(2, 4).attr & 0x0F, 14);
}

}  // namespace
}  // namespace veldan
