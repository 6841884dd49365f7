/*
 * Writes text to the 80 by 25 screen and checks the cells, colours, cursor and scrolling that
 * follow. Rows pushed off the top go into a bounded history, which ViewBack turns into a screen of
 * its own. ScrollBack keeps a position in that history and moves it by pages, without changing the
 * live screen. Most expected row numbers follow from one count: n lines with line ends need n + 1
 * rows, so n + 1 - 25 of them have scrolled off.
 */
#include "pc/text_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/scroll_back.h"

namespace veldan {
namespace {

TEST(TextScreen, WrapsAfterColumn80) {
  TextScreen screen;
  screen.Write(std::string(80, 'a') + "bc");
  EXPECT_EQ(screen.RowText(0), std::string(80, 'a'));
  EXPECT_EQ(screen.RowText(1), "bc");
  EXPECT_EQ(screen.CursorColumn(), 2);
  EXPECT_EQ(screen.CursorRow(), 1);
}

// The wrap happens when column 79 is filled, not when the next character arrives: 70 + 10 gives
// column 0 of row 4.
TEST(TextScreen, ExactlyEightyCharactersMoveTheCursorToTheNextRow) {
  TextScreen screen;
  screen.MoveCursor(70, 3);
  screen.Write(std::string(10, 'x'));
  EXPECT_EQ(screen.CursorColumn(), 0);
  EXPECT_EQ(screen.CursorRow(), 4);
  EXPECT_EQ(screen.RowText(4), "");
}

TEST(TextScreen, ScrollsAfterTheBottomRowKeepingColours) {
  TextScreen screen;
  for (int line = 0; line < 26; ++line) {
    screen.SetForeground(line % 16);
    screen.Write("line " + std::to_string(line) + "\r\n");
  }
  // 26 lines and a line end: the first two rows have gone up and out.
  EXPECT_EQ(screen.RowText(0), "line 2");
  // The low four bits of the attribute hold the foreground colour, which travels with its row.
  EXPECT_EQ(screen.Cell(0, 0).attr & 0x0F, 2);
  EXPECT_EQ(screen.RowText(23), "line 25");
  EXPECT_EQ(screen.Cell(0, 23).attr & 0x0F, 25 % 16);
  EXPECT_EQ(screen.RowText(24), "");
  EXPECT_EQ(screen.CursorRow(), 24);
  EXPECT_EQ(screen.CursorColumn(), 0);
}

TEST(TextScreen, WritingTheLastCellScrolls) {
  // As on the PC: the bottom-right cell moves the cursor on, which scrolls.
  TextScreen screen;
  screen.Write("top");
  screen.MoveCursor(79, 24);
  screen.Write("z");
  EXPECT_EQ(screen.RowText(0), "");
  EXPECT_EQ(screen.RowText(23), std::string(79, ' ') + "z");
  EXPECT_EQ(screen.CursorRow(), 24);
}

TEST(TextScreen, ControlCodes) {
  TextScreen screen;
  // Traced: CR returns to column 0 and X replaces 'a'. The first backspace goes back to column 0,
  // the second has no room to move, and Y replaces X. BEL leaves no character and does not move
  // the cursor. LF then goes down in column 1, where 'q' lands.
  screen.Write("abc\rX\b\bY\a\nq");
  EXPECT_EQ(screen.RowText(0), "Ybc");
  EXPECT_EQ(screen.RowText(1), " q");  // LF alone keeps the column
  screen.Clear();
  screen.Write("\b\bk");  // Backspace stops at column 0
  EXPECT_EQ(screen.RowText(0), "k");
}

TEST(TextScreen, ClearHomesAndBumpsVersion) {
  TextScreen screen;
  screen.SetForeground(14);
  screen.Write("hello");
  auto before = screen.Version();
  screen.Clear();
  EXPECT_GT(screen.Version(), before);
  // Trailing blanks are dropped from each row, so an empty screen is 25 bare line ends.
  EXPECT_EQ(screen.ToString(), std::string(25, '\n'));
  EXPECT_EQ(screen.CursorColumn(), 0);
  EXPECT_EQ(screen.CursorRow(), 0);
  EXPECT_EQ(screen.Cell(0, 0).attr, 0x0E);  // cleared in the current colours
}

TEST(TextScreen, MoveCursorClamps) {
  TextScreen screen;
  // Each coordinate is limited separately, so one bad value does not spoil the other.
  screen.MoveCursor(200, -5);
  EXPECT_EQ(screen.CursorColumn(), 79);
  EXPECT_EQ(screen.CursorRow(), 0);
  screen.MoveCursor(-1, 99);
  EXPECT_EQ(screen.CursorColumn(), 0);
  EXPECT_EQ(screen.CursorRow(), 24);
}

TEST(TextScreen, RowsThatScrollOffAreKeptForReadingBack) {
  TextScreen screen;
  screen.SetForeground(3);
  screen.Write("first\r\n");
  screen.Clear();  // a clear scrolls nothing: "first" never left the top
  for (int line = 0; line < 300; ++line) {
    screen.SetForeground(line % 16);
    screen.Write("line " + std::to_string(line) + "\r\n");
  }
  // 300 lines and a line end on 25 rows: lines 0..275 went up and out.
  ASSERT_EQ(screen.HistoryRows(), 276);
  const struct {
    int back;
    std::string top;
    std::string bottom;
  } cases[] = {
      {0, "line 276", ""},        {1, "line 275", "line 299"}, {24, "line 252", "line 276"},
      {276, "line 0", "line 24"}, {999, "line 0", "line 24"},  // no further back than what is kept
      {-3, "line 276", ""},
  };
  for (const auto& c : cases) {
    const TextScreen view = screen.ViewBack(c.back);
    EXPECT_EQ(view.RowText(0), c.top) << c.back;
    EXPECT_EQ(view.RowText(24), c.bottom) << c.back;
    // The view holds only its 25 rows and no history of its own.
    EXPECT_EQ(view.HistoryRows(), 0);
  }
  // Colours come back with the characters.
  EXPECT_EQ(screen.ViewBack(276).Cell(0, 0).attr & 0x0F, 0);
  EXPECT_EQ(screen.ViewBack(276).Cell(0, 5).attr & 0x0F, 5);
}

TEST(TextScreen, HistoryKeepsOnlyTheNewestRows) {
  TextScreen screen;
  // More lines than the history holds, so the oldest rows must be dropped.
  const int lines = TextScreen::kHistoryRows + 500;
  for (int line = 0; line < lines; ++line) screen.Write(std::to_string(line) + "\r\n");
  ASSERT_EQ(screen.HistoryRows(), TextScreen::kHistoryRows);
  // Rows scrolled off, less those kept, gives the first survivor. With 25 screen rows that is 500
  // + 1 - 25 = 476, whatever the history size.
  const int oldestKept = lines + 1 - TextScreen::kRows - TextScreen::kHistoryRows;
  EXPECT_EQ(screen.ViewBack(TextScreen::kHistoryRows).RowText(0), std::to_string(oldestKept));
}

// Move answers whether the position changed. With 36 rows kept and pages of 24, it goes 0, 24,
// then 36 instead of 48, and a further page changes nothing and returns false. Going down leads to
// 12, then to 0 instead of -12, and at 0 scrolling back is no longer active.
TEST(ScrollBack, PagesWithinWhatIsKeptAndLeaves) {
  TextScreen screen;
  ScrollBack scroll;
  EXPECT_FALSE(scroll.Move(screen, ScrollBack::kPageRows)) << "nothing has scrolled off yet";
  EXPECT_FALSE(scroll.Active());
  for (int line = 0; line < 60; ++line) screen.Write(std::to_string(line) + "\r\n");
  ASSERT_EQ(screen.HistoryRows(), 36);
  EXPECT_TRUE(scroll.Move(screen, ScrollBack::kPageRows));
  EXPECT_EQ(scroll.RowsBack(), 24);
  EXPECT_TRUE(scroll.Move(screen, ScrollBack::kPageRows));
  EXPECT_EQ(scroll.RowsBack(), 36);
  EXPECT_EQ(scroll.View(screen).RowText(0), "0");
  EXPECT_FALSE(scroll.Move(screen, ScrollBack::kPageRows));
  EXPECT_TRUE(scroll.Move(screen, -ScrollBack::kPageRows));
  EXPECT_EQ(scroll.RowsBack(), 12);
  EXPECT_TRUE(scroll.Move(screen, -ScrollBack::kPageRows));
  EXPECT_FALSE(scroll.Active());
  scroll.Move(screen, 5);
  scroll.Leave();
  EXPECT_FALSE(scroll.Active());
  // After leaving, the view is the live screen again.
  EXPECT_EQ(scroll.View(screen).ToString(), screen.ToString());
}

}  // namespace
}  // namespace veldan
