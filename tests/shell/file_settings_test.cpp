/*
 * Runs the file listing and the four file name editors against files in a test folder, with keys
 * from a script. A test puts its files in place, calls Start with the keys, sets the state it
 * cares about, then calls ListFiles or an editor on the shared program object. Results are read
 * from the text screen, row by row, and from the AppState fields. The files must exist before the
 * call, because listing and lookup happen inside it.
 */
#include "screens/settings/file_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell_fixture.h"

namespace veldan::test {
namespace {

using FileSettingsTest = ShellTest;

const char kHint1[] = "Be sure to type the entire filename (e.g. VELDAN.BMP)";
const char kHint2[] = "Standard files can be made with the (G)enerate feature in Main Menu";

// Builds one list cell: the name right-aligned in 14 columns plus 6 blanks, 20 in all, so four
// cells fill an 80-column row. A name may have at most 14 characters; beyond that the unsigned
// subtraction wraps round and the string constructor throws.
std::string Entry(const std::string& name) {
  return std::string(14 - name.size(), ' ') + name + std::string(6, ' ');
}
// A row of entries as the screen reads back: trailing blanks dropped.
std::string Listed(const std::string& name) {
  return std::string(14 - name.size(), ' ') + name;
}

TEST_F(FileSettingsTest, ListFilesFourToARowRightAlignedInDirectoryOrder) {
  for (const char* name : {"E.BMP", "b.bmp", "PTVELDAN.BMP", "A.BMP", "TORUS.BMP", "VEL1.MAP"}) {
    Put(name, "");
  }
  std::filesystem::create_directory(dir / "DIR.BMP");
  Start("");
  // Shows that ListFiles clears the screen first: the heading must still come out on row 1.
  pc.text.Write("left over from before");
  ListFiles(program, "*.BMP");
  std::string row2 = Entry("A.BMP") + Entry("b.bmp") + Entry("DIR.BMP") + Entry("E.BMP");
  std::string row3 = Entry("PTVELDAN.BMP") + Entry("TORUS.BMP");
  row2.erase(row2.find_last_not_of(' ') + 1);
  row3.erase(row3.find_last_not_of(' ') + 1);
  // Four entries fill the row, so the cursor wraps by itself before the line end.
  EXPECT_EQ(Rows(1, 7),
            (std::vector<std::string>{"File(s) Available:", row2, row3, kHint1, kHint2, "", ""}));
  // CursorRow counts from 0 while Rows counts from 1: heading, two list rows, two hints and a
  // blank line are six lines, so the cursor stands on row 7.
  EXPECT_EQ(pc.text.CursorRow(), 6);
}

// The fourth cell reaches column 80 and wraps the cursor to row 3; the line end after the list
// then moves it to row 4, where the first hint goes.
TEST_F(FileSettingsTest, ListFilesOfExactlyFourEndsWithAnEmptyRow) {
  for (const char* name : {"A.MAP", "B.MAP", "C.MAP", "D.MAP"}) Put(name, "");
  Start("");
  ListFiles(program, "*.MAP");
  EXPECT_EQ(Row(3), "");
  EXPECT_EQ(Row(4), kHint1);
}

// The line end that closes the list is written even with no cells, which gives the empty row 2.
TEST_F(FileSettingsTest, ListFilesWithNoMatchShowsHeadingAndHints) {
  Put("TORUS.BMP", "");
  Start("");
  ListFiles(program, "*.MAP");
  EXPECT_EQ(Rows(1, 6),
            (std::vector<std::string>{"File(s) Available:", "", kHint1, kHint2, "", ""}));
  EXPECT_EQ(pc.text.CursorRow(), 5);
}

TEST_F(FileSettingsTest, ListFilesScrollsALongListWithoutPaging) {
  // 100 names: 25 rows of four, more than the screen holds.
  for (int i = 100; i < 200; ++i) {
    std::string name = std::to_string(i);  // built in steps: GCC 12 warns wrongly on "F" + ...
    name.insert(0, 1, 'F');
    name += ".BMP";
    Put(name, "");
  }
  Start("");
  ListFiles(program, "*.BMP");
  // The output takes 31 lines: heading, 25 list rows, the empty row from the last wrap, two hints,
  // a blank line and the cursor's line. On 25 rows the first six scroll off, the heading and F100
  // to F119, so F120 leads.
  EXPECT_EQ(Row(1), Entry("F120.BMP") + Entry("F121.BMP") + Entry("F122.BMP") +
                        Entry("F123.BMP").substr(0, 14));
  EXPECT_EQ(Row(20), Entry("F196.BMP") + Entry("F197.BMP") + Entry("F198.BMP") +
                         Entry("F199.BMP").substr(0, 14));
  EXPECT_EQ(Rows(21, 25), (std::vector<std::string>{"", kHint1, kHint2, "", ""}));
}

// One editor run. The member pointer `field` must name the field that `edit` writes, since it both
// sets the old value and reads the new one.
struct EditorCase {
  const char* what;
  void (*edit)(Program&);
  std::string AppState::*field;
  std::vector<std::string> files;
  std::string before;
  std::string script;
  std::string stored;
};

class NameEditorTest : public ShellTest, public testing::WithParamInterface<EditorCase> {};

TEST_P(NameEditorTest, StoresTheLookedUpName) {
  const EditorCase& c = GetParam();
  // The .MAP files get a bitmap header too; it matters to the pattern cases, where the editor
  // takes the width from it.
  for (const std::string& file : c.files) Put(file, HeaderOnlyBmp(120, 10));
  Start(c.script);
  state().*c.field = c.before;
  c.edit(program);
  EXPECT_EQ(state().*c.field, c.stored) << c.what;
}

// Enter alone picks the editor's own default, not the name held before: with TORUS.BMP stored it
// gives VELDAN.BMP. Looked-up names take the folder's spelling, so torus.bmp becomes TORUS.BMP and
// *.BMP yields the first match, apple.bmp; no match gives NUL. Output names are stored as typed,
// even *.BMP. Input and output names are cut to 12 characters, as in OUTPUTFILE.B.
INSTANTIATE_TEST_SUITE_P(
    Table, NameEditorTest,
    testing::Values(
        EditorCase{"input typed",
                   EditInputName,
                   &AppState::inputName,
                   {"TORUS.BMP"},
                   "NUL",
                   "torus.bmp\n",
                   "TORUS.BMP"},
        EditorCase{"input default found",
                   EditInputName,
                   &AppState::inputName,
                   {"VELDAN.BMP"},
                   "TORUS.BMP",
                   "\n",
                   "VELDAN.BMP"},
        EditorCase{"input default absent",
                   EditInputName,
                   &AppState::inputName,
                   {"TORUS.BMP"},
                   "TORUS.BMP",
                   "\n",
                   "NUL"},
        EditorCase{"input wildcard",
                   EditInputName,
                   &AppState::inputName,
                   {"ZEBRA.BMP", "MOON.BMP", "apple.bmp"},
                   "NUL",
                   "*.BMP\n",
                   "apple.bmp"},
        EditorCase{"input directory dropped",
                   EditInputName,
                   &AppState::inputName,
                   {"MOON.BMP"},
                   "NUL",
                   "/x/MOON.BMP\n",
                   "MOON.BMP"},
        EditorCase{"input 13 characters keep 12",
                   EditInputName,
                   &AppState::inputName,
                   {"ABCDEFGH.BMP"},
                   "NUL",
                   "ABCDEFGH.BMPX\n",
                   "ABCDEFGH.BMP"},
        EditorCase{"colour map typed",
                   EditColorMapName,
                   &AppState::colorMapName,
                   {"VEL1.MAP"},
                   "NUL",
                   "vel1.map\n",
                   "VEL1.MAP"},
        EditorCase{"colour map default",
                   EditColorMapName,
                   &AppState::colorMapName,
                   {"VELDAN.MAP"},
                   "NUL",
                   "\n",
                   "VELDAN.MAP"},
        EditorCase{"colour map default absent",
                   EditColorMapName,
                   &AppState::colorMapName,
                   {},
                   "VEL1.MAP",
                   "\n",
                   "NUL"},
        EditorCase{"pattern default",
                   EditPatternName,
                   &AppState::patternName,
                   {"PTVELDAN.BMP"},
                   "NUL",
                   "\n",
                   "PTVELDAN.BMP"},
        EditorCase{"pattern wildcard",
                   EditPatternName,
                   &AppState::patternName,
                   {"PT2.BMP", "PT1.BMP"},
                   "NUL",
                   "PT*.BMP\n",
                   "PT1.BMP"},
        EditorCase{"output as typed",
                   EditOutputName,
                   &AppState::outputName,
                   {},
                   "HIDDEN.BMP",
                   "new.bmp\n",
                   "new.bmp"},
        EditorCase{"output wildcard not looked up",
                   EditOutputName,
                   &AppState::outputName,
                   {"OLD.BMP"},
                   "HIDDEN.BMP",
                   "*.BMP\n",
                   "*.BMP"},
        EditorCase{"output default",
                   EditOutputName,
                   &AppState::outputName,
                   {},
                   "X.BMP",
                   "\n",
                   "HIDDEN.BMP"},
        EditorCase{"output 13 characters keep 12",
                   EditOutputName,
                   &AppState::outputName,
                   {},
                   "X.BMP",
                   "OUTPUTFILE.BMP\n",
                   "OUTPUTFILE.B"},
        EditorCase{
            "output nul", EditOutputName, &AppState::outputName, {}, "X.BMP", "nul\n", "nul"}));

TEST_F(FileSettingsTest, InputEditorScreen) {
  Put("TORUS.BMP", "");
  Put("VEL1.MAP", "");
  // Four Backspaces remove the four letters of moon, so the prompt row ends in torus.bmp alone.
  Start("moon{Backspace}{Backspace}{Backspace}{Backspace}torus.bmp\n");
  state().inputName = "NUL";
  EditInputName(program);
  EXPECT_EQ(Rows(1, 8),
            (std::vector<std::string>{
                "File(s) Available:", Listed("TORUS.BMP"), kHint1, kHint2, "", "Current Input: NUL",
                "Input BMP Filename (Default is VELDAN.BMP): torus.bmp", ""}));
  EXPECT_EQ(ColorOf("Current Input: NUL", 6), 15);
  // The screen keeps the typed lower case while the state holds the folder's spelling.
  EXPECT_EQ(state().inputName, "TORUS.BMP");
}

TEST_F(FileSettingsTest, PatternAndColorMapEditorScreens) {
  Put("PT1.BMP", HeaderOnlyBmp(100, 100));
  Put("TORUS.BMP", "");
  Put("VEL1.MAP", "");
  Start("\n\n");
  state().patternName = "PT1.BMP";
  state().colorMapName = "VEL1.MAP";
  EditPatternName(program);
  // TORUS.BMP is not in this list, so the pattern editor narrows it by more than the extension.
  EXPECT_EQ(Rows(1, 7),
            (std::vector<std::string>{"File(s) Available:", Listed("PT1.BMP"), kHint1, kHint2, "",
                                      "Current Pattern: PT1.BMP",
                                      "Input Pattern Filename (Default is PTVELDAN.BMP):"}));
  EditColorMapName(program);
  EXPECT_EQ(Rows(1, 7), (std::vector<std::string>{"File(s) Available:", Listed("VEL1.MAP"), kHint1,
                                                  kHint2, "", "Current Color Map: VEL1.MAP",
                                                  "Color Map Filename (Default is VELDAN.MAP):"}));
}

TEST_F(FileSettingsTest, OutputEditorNeverListsFiles) {
  Put("TORUS.BMP", "");
  Start("\n");
  EditOutputName(program);
  // TORUS.BMP is there to be found, so a listing would put its heading on row 1 instead of this
  // text.
  EXPECT_EQ(Rows(1, 4), (std::vector<std::string>{
                            "Filename NUL cancels Output File Creation -- Screen still Visible",
                            "Current Output:", "Output Filename (Default is HIDDEN.BMP):", ""}));
}

// A pattern that is found overwrites both numbers with the width from its header: 100 and 45 both
// become 128, so a repeat scale chosen earlier is lost.
TEST_F(FileSettingsTest, FoundPatternSetsWidthAndRepeatScaleOverAnEarlierSetting) {
  Put("PT7.BMP", HeaderOnlyBmp(128, 16));
  Start("pt7.bmp\n");
  state().patternName = "PT1.BMP";
  state().patternWidth = 100;
  state().repeatScale = 45;  // as EditRepeatScale left it
  EditPatternName(program);
  EXPECT_EQ(state().patternName, "PT7.BMP");
  EXPECT_EQ(state().patternWidth, 128);
  EXPECT_EQ(state().repeatScale, 128);
  EXPECT_EQ(program.patternHeaders.info.biHeight, 16);
}

// With no file there is no header to read: the name becomes NUL, but the earlier width and repeat
// scale stay.
TEST_F(FileSettingsTest, MissingPatternLeavesWidthAndRepeatScale) {
  Start("PT9.BMP\n");
  state().patternName = "PT1.BMP";
  state().patternWidth = 100;
  state().repeatScale = 45;
  EditPatternName(program);
  EXPECT_EQ(state().patternName, "NUL");
  EXPECT_EQ(state().patternWidth, 100);
  EXPECT_EQ(state().repeatScale, 45);
}

}  // namespace
}  // namespace veldan::test
