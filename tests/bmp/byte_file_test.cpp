#include "core/file/byte_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "pc/program_exit.h"
#include "support/byte_file_probe.h"
#include "support/veldan_run.h"

namespace veldan {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The runtime error an action ends with, or -1 when it ends normally. The message
// must be the one the console shows for it.
int RuntimeErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.message, "Runtime error " + std::to_string(exit.code));
    return exit.code;
  }
  return -1;
}

std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
  }
  return bytes;
}

// Where two byte strings first differ ("same" when they do not), so that a
// failure names one offset instead of printing a whole file.
std::string FirstDifference(const std::string& got, const std::string& want) {
  const std::size_t common = std::min(got.size(), want.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (got[i] != want[i]) return "offset " + std::to_string(i);
  }
  if (got.size() != want.size()) {
    return "size " + std::to_string(got.size()) + " instead of " + std::to_string(want.size());
  }
  return "same";
}

std::string AsString(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Runs the test body in a folder of its own, so that a name like "NUL" is looked
// up where nothing else lives.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : saved_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~InFolder() { fs::current_path(saved_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path saved_;
};

struct OpenCase {
  const char* what;
  std::string name;  // relative to the test folder
  bool create;
  int error;
};

TEST(ByteFile, OpenAndCreateFailuresMapToDosErrors) {
  TempDir dir;
  WriteFile(dir / "PLAIN.BMP", "BM");
  fs::create_directory(dir / "SUB");
  const OpenCase cases[] = {
      {"missing file", "NOFILE.BMP", false, dos_error::kFileNotFound},
      {"missing file in an existing folder", "SUB/NOFILE.BMP", false, dos_error::kFileNotFound},
      {"missing folder", "NODIR/X.BMP", false, dos_error::kPathNotFound},
      {"missing folder, create", "NODIR/X.BMP", true, dos_error::kPathNotFound},
      {"a file used as a folder", "PLAIN.BMP/X.BMP", false, dos_error::kPathNotFound},
      {"a file used as a folder, create", "PLAIN.BMP/X.BMP", true, dos_error::kPathNotFound},
      {"a folder where a file is expected", "SUB", false, dos_error::kAccessDenied},
      {"a folder where a file is expected, create", "SUB", true, dos_error::kAccessDenied},
      {"empty name", "", false, dos_error::kFileNotFound},
  };
  for (const OpenCase& c : cases) {
    const std::string name = c.name.empty() ? std::string() : (dir / c.name).string();
    const int error = RuntimeErrorOf([&] {
      if (c.create) {
        ByteFile::Create(name);
      } else {
        ByteFile::OpenRead(name);
      }
    });
    EXPECT_EQ(error, c.error) << c.what;
  }
  // A refused create leaves the folder as it was.
  EXPECT_TRUE(fs::is_directory(dir / "SUB"));
  EXPECT_FALSE(fs::exists(dir / "NODIR"));
}

TEST(ByteFile, PipeInTheFolderIsRefusedWithoutWaiting) {
  TempDir dir;
  const fs::path pipe = dir / "PIPE.BMP";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  EXPECT_EQ(RuntimeErrorOf([&] { ByteFile::OpenRead(pipe.string()); }), dos_error::kAccessDenied);
  EXPECT_EQ(RuntimeErrorOf([&] { ByteFile::Create(pipe.string()); }), dos_error::kAccessDenied);
}

TEST(ByteFile, ReadsBlocksBytesAndSeeksAcrossTheBuffer) {
  TempDir dir;
  // Larger than the read-ahead buffer, so reads cross its refills.
  const auto content = Bytes(200000, 3);
  WriteFile(dir / "DATA.BIN", AsString(content));
  ByteFile file = ByteFile::OpenRead((dir / "DATA.BIN").string());
  EXPECT_EQ(file.Size(), 200000);

  std::vector<std::uint8_t> block(54);
  file.Read(block);
  EXPECT_EQ(block, std::vector<std::uint8_t>(content.begin(), content.begin() + 54));
  EXPECT_EQ(test::ReadOneByte(file), content[54]);
  EXPECT_EQ(test::PositionOf(file), 55);

  file.Seek(65530);  // a block that straddles the end of the first read-ahead
  block.assign(20, 0);
  file.Read(block);
  EXPECT_EQ(block, std::vector<std::uint8_t>(content.begin() + 65530, content.begin() + 65550));

  file.Seek(10);  // back, as a pattern does at its end
  EXPECT_EQ(test::ReadOneByte(file), content[10]);

  std::vector<std::uint8_t> big(150000);  // bigger than the buffer: read straight through
  file.Seek(1000);
  file.Read(big);
  EXPECT_EQ(big, std::vector<std::uint8_t>(content.begin() + 1000, content.begin() + 151000));
  EXPECT_FALSE(file.Eof());

  file.Seek(199999);
  EXPECT_FALSE(file.Eof());
  EXPECT_EQ(test::ReadOneByte(file), content[199999]);
  EXPECT_TRUE(file.Eof());
  file.Close();
  EXPECT_EQ(RuntimeErrorOf([&] { file.Size(); }), 103);  // no longer open
}

// A file read whole is read from the system once: after the end, a seek back to
// its start reads what was there, even when the file has changed since. A file
// too big to be read whole, or a small one, is read as any other.
TEST(ByteFile, FileReadWholeIsReadOnceHoweverOftenItIsRead) {
  TempDir dir;
  const auto content = Bytes(1311798, 5);  // a 1280x1024 picture's size
  WriteFile(dir / "DEPTH.BMP", AsString(content));
  ByteFile file = ByteFile::OpenReadWhole((dir / "DEPTH.BMP").string());
  std::vector<std::uint8_t> all(content.size());
  file.Read(all);
  EXPECT_TRUE(file.Eof());
  EXPECT_EQ(FirstDifference(AsString(all), AsString(content)), "same");

  WriteFile(dir / "DEPTH.BMP", AsString(Bytes(content.size(), 99)));  // changed behind us
  file.Seek(0);
  std::fill(all.begin(), all.end(), std::uint8_t{0});
  file.Read(all);
  EXPECT_EQ(FirstDifference(AsString(all), AsString(content)), "same");
  EXPECT_EQ(RuntimeErrorOf([&] { test::ReadOneByte(file); }), 100);  // still ends where it did

  // Beyond the limit the read-ahead is the usual one: the second pass sees the change.
  const auto huge = Bytes((std::size_t{8} << 20) + 1, 1);
  WriteFile(dir / "HUGE.BMP", AsString(huge));
  ByteFile big = ByteFile::OpenReadWhole((dir / "HUGE.BMP").string());
  EXPECT_EQ(test::ReadOneByte(big), huge[0]);
  WriteFile(dir / "HUGE.BMP", AsString(Bytes(huge.size(), 2)));
  big.Seek(big.Size() - 1);
  EXPECT_EQ(test::ReadOneByte(big), Bytes(huge.size(), 2).back());
}

TEST(ByteFile, ShortReadsAreRuntimeError100) {
  TempDir dir;
  WriteFile(dir / "SHORT.BMP", std::string(30, 'x'));
  const std::string name = (dir / "SHORT.BMP").string();
  // A header block of 54 bytes from a file of 30.
  EXPECT_EQ(RuntimeErrorOf([&] {
              ByteFile file = ByteFile::OpenRead(name);
              std::vector<std::uint8_t> header(54);
              file.Read(header);
            }),
            dos_error::kReadPastEnd);
  EXPECT_EQ(RuntimeErrorOf([&] {
              ByteFile file = ByteFile::OpenRead(name);
              file.Seek(30);
              test::ReadOneByte(file);
            }),
            dos_error::kReadPastEnd);
  // A seek past the end is allowed; the read after it is not.
  EXPECT_EQ(RuntimeErrorOf([&] {
              ByteFile file = ByteFile::OpenRead(name);
              file.Seek(1000);
              EXPECT_TRUE(file.Eof());
              std::vector<std::uint8_t> one(1);
              file.Read(one);
            }),
            dos_error::kReadPastEnd);
  // ReadSome is the form that may come up short.
  ByteFile file = ByteFile::OpenRead(name);
  std::vector<std::uint8_t> buffer(100);
  EXPECT_EQ(file.ReadSome(buffer), 30u);
  EXPECT_EQ(file.ReadSome(buffer), 0u);
}

TEST(ByteFile, WritesAreBufferedAndLandInOrderAfterSeeks) {
  TempDir dir;
  const std::string name = (dir / "OUT.BMP").string();
  const auto header = Bytes(54, 1);
  const auto row = Bytes(1283, 9);
  const auto table = Bytes(1024, 200);
  std::string expected = AsString(header) + std::string(1024, '\0');
  {
    ByteFile file = ByteFile::Create(name);
    file.Write(header);
    file.Seek(1078);
    for (int y = 0; y < 100; ++y) {
      file.Write(row);
      expected += AsString(row);
    }
    file.Seek(54);
    file.Write(table);
    EXPECT_EQ(file.Size(), 1078 + 100 * 1283);
    file.Close();
  }
  expected.replace(54, 1024, AsString(table));
  EXPECT_EQ(FirstDifference(ReadFile(name), expected), "same");
}

TEST(ByteFile, CreatedFileReadsBackWhatWasWritten) {
  TempDir dir;
  ByteFile file = ByteFile::Create((dir / "BOTH.BIN").string());
  const auto bytes = Bytes(100, 5);
  file.Write(bytes);
  EXPECT_TRUE(file.Eof());
  file.Seek(40);
  EXPECT_FALSE(file.Eof());
  EXPECT_EQ(test::ReadOneByte(file), bytes[40]);
}

TEST(ByteFile, CreateReplacesAnExistingFile) {
  TempDir dir;
  WriteFile(dir / "OLD.BMP", std::string(5000, 'o'));
  ByteFile file = ByteFile::Create((dir / "OLD.BMP").string());
  file.Write(Bytes(3, 1));
  file.Close();
  EXPECT_EQ(ReadFile(dir / "OLD.BMP"), AsString(Bytes(3, 1)));
}

TEST(ByteFile, FileLeftOpenKeepsWhatWasWrittenSoFar) {
  TempDir dir;
  const std::string name = (dir / "CUT.BMP").string();
  const auto bytes = Bytes(777, 4);
  EXPECT_EQ(RuntimeErrorOf([&] {
              ByteFile out = ByteFile::Create(name);
              out.Write(bytes);
              // The program ends here with an error while the file is being written.
              ByteFile::OpenRead((dir / "MISSING.BMP").string());
            }),
            dos_error::kFileNotFound);
  EXPECT_EQ(ReadFile(name), AsString(bytes));
}

TEST(ByteFile, FullDiskIsRuntimeError101) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TempDir dir;
  // The output named as a link to a full device, as a user's disk that fills up.
  const fs::path link = dir / "FULL.BMP";
  fs::create_symlink("/dev/full", link);

  // A few bytes wait in the buffer; the close that flushes them fails.
  EXPECT_EQ(RuntimeErrorOf([&] {
              ByteFile file = ByteFile::Create(link.string());
              file.Write(Bytes(54, 1));
              file.Close();
            }),
            dos_error::kWriteFault);
  // Rows that fill the buffer fail while they are written.
  EXPECT_EQ(RuntimeErrorOf([&] {
              ByteFile file = ByteFile::Create(link.string());
              for (int y = 0; y < 1024; ++y) file.Write(Bytes(1280, 2));
            }),
            dos_error::kWriteFault);
  // So does the seek that flushes the header before the rows.
  EXPECT_EQ(RuntimeErrorOf([&] {
              ByteFile file = ByteFile::Create(link.string());
              file.Write(Bytes(54, 1));
              file.Seek(1078);
            }),
            dos_error::kWriteFault);
  // The destructor swallows the same failure: it must never throw.
  EXPECT_EQ(RuntimeErrorOf([&] {
              ByteFile file = ByteFile::Create(link.string());
              file.Write(Bytes(54, 1));
            }),
            -1);
}

TEST(ByteFile, NulIsAnEmptyFileAndASinkInAnyCase) {
  TempDir dir;
  InFolder here(dir.path());
  for (const char* name : {"NUL", "nul", "Nul"}) {
    EXPECT_TRUE(IsNullDeviceName(name));
    ByteFile in = ByteFile::OpenRead(name);
    EXPECT_TRUE(in.Eof()) << name;
    EXPECT_EQ(in.Size(), 0) << name;
    std::vector<std::uint8_t> buffer(14);
    EXPECT_EQ(in.ReadSome(buffer), 0u) << name;
    EXPECT_EQ(RuntimeErrorOf([&] { in.Read(buffer); }), dos_error::kReadPastEnd) << name;
    EXPECT_EQ(RuntimeErrorOf([&] { test::ReadOneByte(in); }), dos_error::kReadPastEnd) << name;
    in.Close();

    ByteFile out = ByteFile::Create(name);
    out.Write(Bytes(5000, 1));
    out.Seek(54);
    out.Write(Bytes(1024, 2));
    out.Close();
  }
  EXPECT_TRUE(fs::is_empty(dir.path())) << "the null device made a file";
  EXPECT_FALSE(IsNullDeviceName("NUL.BMP"));
  EXPECT_FALSE(IsNullDeviceName("NULL"));
  EXPECT_FALSE(IsNullDeviceName("NU"));
}

TEST(ByteFile, MisuseEndsWithItsOwnRuntimeError) {
  TempDir dir;
  WriteFile(dir / "IN.BMP", "BMxx");
  const std::string name = (dir / "IN.BMP").string();
  EXPECT_EQ(RuntimeErrorOf([&] { ByteFile::OpenRead(name).Seek(-1); }), 131);
  EXPECT_EQ(RuntimeErrorOf([&] { ByteFile::Create((dir / "O.BMP").string()).Seek(-54); }), 131);
  const std::vector<std::uint8_t> bytes(3, 1);
  EXPECT_EQ(RuntimeErrorOf([&] { ByteFile::OpenRead(name).Write(bytes); }),
            dos_error::kAccessDenied);
  EXPECT_EQ(RuntimeErrorOf([&] { ByteFile::OpenRead("nul").Write(bytes); }),
            dos_error::kAccessDenied);
  EXPECT_EQ(ReadFile(name), "BMxx");
  ByteFile closed;
  EXPECT_EQ(RuntimeErrorOf([&] { test::ReadOneByte(closed); }), 103);
  EXPECT_EQ(RuntimeErrorOf([&] { closed.Write(bytes); }), 103);
  EXPECT_EQ(RuntimeErrorOf([&] { closed.Close(); }), -1);  // closing twice is harmless
}

TEST(ByteFile, NameIsKeptForMessages) {
  ByteFile file = ByteFile::OpenRead("NUL");
  EXPECT_EQ(file.Name(), "NUL");
  ByteFile moved = std::move(file);
  EXPECT_EQ(moved.Name(), "NUL");
  moved.Close();
  EXPECT_EQ(moved.Name(), "");
}

}  // namespace
}  // namespace veldan
