/*
 * Checks the DOS view of a modern file system: which names match a mask, which names count as 8.3,
 * what name is offered for one that does not, what a directory search lists and how much space is
 * free. The mask and name tables work on plain strings. The searches need real files, and because
 * FindFiles looks in the current directory, their fixture moves the whole process into a fresh
 * folder and back. They build on the same two rules as the tables: a file is listed when its name
 * is 8.3 and matches the mask.
 */
#include "services/dos_services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/file/find_files.h"
#include "support/veldan_run.h"

namespace veldan {
namespace {

struct MaskCase {
  const char* name;
  const char* mask;
  bool matches;
};

class MaskTest : public testing::TestWithParam<MaskCase> {};

TEST_P(MaskTest, MatchesAsTheOldDirectorySearch) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(MatchesDosMask(c.name, c.mask), c.matches) << c.name << " against " << c.mask;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MaskTest,
    testing::Values(MaskCase{"TORUS.BMP", "*.BMP", true}, MaskCase{"torus.bmp", "*.BMP", true},
                    MaskCase{"TORUS.BMP", "*.bmp", true}, MaskCase{"Torus.Bmp", "tOrUs.bMp", true},
                    MaskCase{"TORUS.BM", "*.BMP", false}, MaskCase{"TORUS", "*.BMP", false},
                    MaskCase{"TORUS.MAP", "*.BMP", false}, MaskCase{"PT1.BMP", "PT*.BMP", true},
                    MaskCase{"PT.BMP", "PT*.BMP", true}, MaskCase{"PTVELDAN.BMP", "PT*.BMP", true},
                    MaskCase{"TORUS.BMP", "PT*.BMP", false}, MaskCase{"APT1.BMP", "PT*.BMP", false},
                    MaskCase{"README", "*.*", true}, MaskCase{"VEL1.MAP", "*.*", true},
                    MaskCase{"A.B", "*.*", true},
                    // '?' is one character, the blank padding included.
                    MaskCase{"PT1.BMP", "PT?.BMP", true}, MaskCase{"PT.BMP", "PT?.BMP", true},
                    MaskCase{"PT12.BMP", "PT?.BMP", false},
                    MaskCase{"TORUS.BMP", "TORUS.B?P", true},
                    MaskCase{"TORUS.BP", "TORUS.B?P", false}, MaskCase{"A.BMP", "?.BMP", true},
                    MaskCase{"AB.BMP", "?.BMP", false}, MaskCase{"AB", "????????", true},
                    // Without a dot the mask asks for names without an extension.
                    MaskCase{"README", "*", true}, MaskCase{"TORUS.BMP", "*", false},
                    MaskCase{"README", "README", true}, MaskCase{"README", "README.", true},
                    MaskCase{"README.TXT", "README", false},
                    // After '*' the rest of its field is not looked at.
                    MaskCase{"TAXES.BMP", "T*S.BMP", true}, MaskCase{"TORUX.BMP", "T*S.BMP", true},
                    MaskCase{"TORUS.BMP", "*.B*", true}, MaskCase{"TORUS.BAK", "*.B*", true},
                    // Fields longer than 8 + 3 are cut, as the old system cut them.
                    MaskCase{"TORUSXYZ.BMP", "TORUSXYZW.BMPX", true},
                    MaskCase{"TORUS.BMP", "", false}));

struct NameCase {
  const char* name;
  bool dos;
};

class DosNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(DosNameTest, FitsEightDotThree) {
  EXPECT_EQ(IsDosName(GetParam().name), GetParam().dos) << GetParam().name;
}

// The base needs 1 to 8 characters and the extension at most 3, with no dot left hanging. "NAME."
// is refused here although "README." is a good mask in the table above.
INSTANTIATE_TEST_SUITE_P(
    Table, DosNameTest,
    testing::Values(NameCase{"TORUS.BMP", true}, NameCase{"a", true},
                    NameCase{"ABCDEFGH.ABC", true}, NameCase{"vel1.map", true},
                    NameCase{"A-B_C~1.$$$", true}, NameCase{"ABCDEFGHI.ABC", false},
                    NameCase{"ABCDEFGH.ABCD", false}, NameCase{"ABCDEFGHI", false},
                    NameCase{"", false}, NameCase{".", false}, NameCase{"..", false},
                    NameCase{".BMP", false}, NameCase{".hidden", false}, NameCase{"a.b.c", false},
                    NameCase{"NAME.", false}, NameCase{"x y.bmp", false}, NameCase{"a*.bmp", false},
                    NameCase{"ab?.bmp", false}, NameCase{"a\\b.bmp", false},
                    NameCase{"a:b", false}));

// The name offered for an uploaded file: a name the finder sees, kept where it fits.
TEST(DosNameFor, OffersAnEightDotThreeName) {
  // A name that already fits keeps its case. Otherwise the last dot splits off the extension,
  // unfit characters are dropped, and the rest is put in upper case and cut: "my depth map.bmp"
  // becomes MYDEPTHMAP, then MYDEPTHM.BMP. When nothing is left, the answer is FILE.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"vel1.map", "vel1.map"},
      {"TORUS.BMP", "TORUS.BMP"},
      {"my depth map.bmp", "MYDEPTHM.BMP"},
      {"photo.jpeg", "PHOTO.JPE"},
      {"a.b.c", "AB.C"},
      {".hidden", "HIDDEN"},
      {"NAME.", "NAME"},
      {"caf\xC3\xA9 d\xC3\xA9j\xC3\xA0.bmp", "CAFDJ.BMP"},
      {"...", "FILE"},
      {"[1]+(2).bmp", "1(2).BMP"},
      {"", "FILE"},
  };
  for (const auto& [name, expected] : cases) {
    const std::string offered = DosNameFor(name);
    EXPECT_EQ(offered, expected) << name;
    // The offer must pass the finder's own rule, or the stored file would not be listed.
    EXPECT_TRUE(IsDosName(offered)) << offered;
  }
}

// Runs a test inside a fresh directory and goes back afterwards.
class InDirectory : public testing::Test {
 protected:
  void SetUp() override {
    // Read before the move, as the current directory is global to the process and the next tests
    // expect the old one.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  // Runs before dir_ is destroyed, so the process has left the folder by then.
  void TearDown() override { std::filesystem::current_path(previous_); }
  void Touch(const std::string& name) { test::WriteFile(dir_ / name, "x"); }

  test::TempDir dir_;
  std::filesystem::path previous_;
};

using FindFilesTest = InDirectory;

// Names that are not 8.3 are created but never expected: the long one, the hidden one, the one
// with two dots, "NAME." and the one with a space. Directories are listed like files.
TEST_F(FindFilesTest, ListsMatchesInUpperCaseByteOrder) {
  for (const char* name :
       {"TORUS.BMP", "pt1.bmp", "PT2.BMP", "Pt10.bmp", "README", "VEL1.MAP", "long_file_name.bmp",
        ".hidden.bmp", "two.dots.bmp", "NAME.", "x y.bmp", "_a.bmp", "zz.bmp"}) {
    Touch(name);
  }
  std::filesystem::create_directory(dir_ / "SUB.BMP");
  std::filesystem::create_directory(dir_ / "subdir");

  using Names = std::vector<std::string>;
  // '_' sorts after the letters only once these are upper case ('_' is 0x5F).
  EXPECT_EQ(FindFiles("*.BMP"),
            (Names{"pt1.bmp", "Pt10.bmp", "PT2.BMP", "SUB.BMP", "TORUS.BMP", "zz.bmp", "_a.bmp"}));
  // '.' (0x2E) sorts before '0' (0x30), so pt1.bmp comes ahead of Pt10.bmp.
  EXPECT_EQ(FindFiles("PT*.BMP"), (Names{"pt1.bmp", "Pt10.bmp", "PT2.BMP"}));
  EXPECT_EQ(FindFiles("pt?.bmp"), (Names{"pt1.bmp", "PT2.BMP"}));
  EXPECT_EQ(FindFiles("*.*"), (Names{"pt1.bmp", "Pt10.bmp", "PT2.BMP", "README", "SUB.BMP",
                                     "subdir", "TORUS.BMP", "VEL1.MAP", "zz.bmp", "_a.bmp"}));
  EXPECT_EQ(FindFiles("*"), (Names{"README", "subdir"}));
  // The mask's case does not matter, and the result is spelled as on disk, so it can be opened
  // where case counts.
  EXPECT_EQ(FindFiles("torus.bmp"), (Names{"TORUS.BMP"}));
  EXPECT_EQ(FindFiles("*.XYZ"), Names{});
  // A drive or directory in front is dropped: the current directory is searched.
  EXPECT_EQ(FindFiles("C:\\IMAGES\\PT?.BMP"), (Names{"pt1.bmp", "PT2.BMP"}));
  EXPECT_EQ(FindFiles("elsewhere/PT?.BMP"), (Names{"pt1.bmp", "PT2.BMP"}));
  EXPECT_EQ(FindFiles("A:T*.BMP"), (Names{"TORUS.BMP"}));
}

// All three are equal in upper case, so the tie is broken by the bytes as stored: 'A' (0x41)
// before 'a' (0x61). The test needs a file system that tells case apart.
TEST_F(FindFilesTest, NamesDifferingOnlyInCaseComeInAFixedOrder) {
  Touch("a.bmp");
  Touch("A.BMP");
  Touch("A.bmp");
  EXPECT_EQ(FindFiles("*.BMP"), (std::vector<std::string>{"A.BMP", "A.bmp", "a.bmp"}));
}

// The folder is empty, so a listed "." or ".." would be the only possible result.
TEST_F(FindFilesTest, NeverListsTheDotEntries) {
  EXPECT_TRUE(FindFiles("*.*").empty());
  EXPECT_TRUE(FindFiles("*").empty());
  EXPECT_TRUE(FindFiles("?").empty());
}

TEST(FreeSpace, TheOverrideWinsAndLargeFiguresStayPositive) {
  EXPECT_EQ(DosServices(819199).FreeSpaceBytes(), 819199);
  std::int64_t big = std::int64_t{5} << 40;  // 5 TiB: far past a signed 32-bit count
  // The low 32 bits of 5 << 40 are all zero, so a cut to 32 bits would report 0.
  EXPECT_EQ(DosServices(big).FreeSpaceBytes(), big);
}

TEST(FreeSpace, ComesFromTheFileSystemOfTheCurrentDirectory) {
  std::int64_t reported = DosServices().FreeSpaceBytes();
  auto available = std::filesystem::space(".").available;
  // Other processes write meanwhile: allow a little drift, but no wrap or truncation.
  ASSERT_GE(reported, 0);
  // Compared as doubles to allow a tolerance of 64 MiB plus 1%: with 100 GiB free, that is 1088
  // MiB.
  auto expected = static_cast<double>(available);
  EXPECT_NEAR(static_cast<double>(reported), expected, 64.0 * 1024 * 1024 + expected * 0.01);
}

}  // namespace
}  // namespace veldan
