/*
 * Drives the headless presenter from a key script and compares the transcript it writes with the
 * exact lines expected. A test changes the shared VirtualPc, then calls WaitKey or Finish. Those
 * calls bring the transcript up to date with the screen before the key comes back or the exit line
 * is written. Transcript and diagnostics go to separate in-memory streams, so a script or snapshot
 * problem can be checked without disturbing the frames. The later tests decode snapshot files
 * again and hold their colours against the 6-bit palette and the ARGB conversion.
 */
#include "platform/headless/headless_presenter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/png_snapshot.h"
#include "platform/pixels/frame_convert.h"
#include "support/veldan_run.h"

namespace veldan {
namespace {

// A FILE* whose contents the test can read back at any time.
class MemoryFile {
 public:
  // The stream keeps the addresses of data_ and size_ and updates both whenever it is flushed or
  // closed.
  MemoryFile() : file_(open_memstream(&data_, &size_)) {}
  ~MemoryFile() {
    // Closing comes first because the stream still uses the buffer until then; afterwards the
    // buffer belongs to the caller and has to be freed.
    std::fclose(file_);
    std::free(data_);
  }
  // A copy would close the same stream and free the same buffer twice, while the stream went on
  // updating the first object's members.
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  std::FILE* get() { return file_; }
  std::string Text() {
    // Without the flush, data_ and size_ may lag behind what was written. The text is returned as
    // a copy because a later write may move the buffer, and it is built from the size so that NUL
    // bytes survive.
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  // These two must stay declared before file_: members are initialised in order, so their null and
  // zero are in place before open_memstream sets them.
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_ = nullptr;
};

class HeadlessTest : public testing::Test {
 protected:
  // The presenter gets raw pointers to the fixture's streams. Each test holds it in a local
  // variable, so it is gone before the fixture closes them.
  std::unique_ptr<Presenter> Make(std::string script, bool colors = false,
                                  std::optional<std::string> snapshots = std::nullopt) {
    HeadlessOptions options;
    options.script = std::move(script);
    options.out = out_.get();
    options.diagnostics = err_.get();
    options.colors = colors;
    options.snapshotDir = std::move(snapshots);
    return MakeHeadlessPresenter(pc_, std::move(options));
  }
  std::string Transcript() { return out_.Text(); }
  // Returns only what was added since the last call, by remembering how long the transcript was
  // then. Transcript() leaves that mark where it is.
  std::string TakeTranscript() {
    std::string all = out_.Text();
    std::string fresh = all.substr(taken_);
    taken_ = all.size();
    return fresh;
  }

  VirtualPc pc_;
  MemoryFile out_;
  MemoryFile err_;
  std::size_t taken_ = 0;
};

// Builds the expected frame, which has 25 rows whatever is passed: missing rows become empty
// lines. Rows are given without trailing blanks, as the presenter writes them.
std::string TextFrame(const std::vector<std::string>& rows) {
  std::string frame = "--- text\n";
  for (int row = 0; row < 25; ++row) {
    frame += (static_cast<std::size_t>(row) < rows.size() ? rows[row] : std::string()) + "\n";
  }
  return frame;
}

TEST_F(HeadlessTest, WritesATextFrameOnlyWhenTheScreenChanged) {
  auto presenter = Make("ab");
  pc_.text.Write("Hello  world   ");
  pc_.text.MoveCursor(5, 2);
  pc_.text.Write("x");
  EXPECT_EQ(presenter->WaitKey(), KeyInput::Ascii('a'));
  // Trailing blanks are cut but the two inside the row stay. MoveCursor takes the column first, so
  // the x stands in row 2 after five blanks.
  EXPECT_EQ(TakeTranscript(), TextFrame({"Hello  world", "", "     x"}));

  EXPECT_EQ(presenter->WaitKey(), KeyInput::Ascii('b'));
  EXPECT_EQ(TakeTranscript(), "");  // nothing changed: no frame

  pc_.text.Write("y");
  EXPECT_TRUE(presenter->WaitKey().isBreak);  // the script is used up
  EXPECT_EQ(TakeTranscript(), TextFrame({"Hello  world", "", "     xy"}));
  EXPECT_TRUE(presenter->WaitKey().isBreak);
  EXPECT_FALSE(presenter->KeyWaiting());

  presenter->Finish(255);
  // Only the exit line is new: the second WaitKey after the script's end and Finish both found the
  // screen unchanged.
  EXPECT_EQ(TakeTranscript(), "--- exit 255\n");
}

TEST_F(HeadlessTest, TheFirstFrameIsAlwaysWritten) {
  auto presenter = Make("");
  presenter->Finish(0);
  // A blank screen that nobody touched still gives one frame, so a transcript shows the screen at
  // least once.
  EXPECT_EQ(Transcript(), TextFrame({}) + "--- exit 0\n");
}

TEST_F(HeadlessTest, RowsKeepEveryByteButShowNulAsBlank) {
  auto presenter = Make("");
  // The explicit length is needed, since a string built from the bare literal would end at the
  // NUL.
  pc_.text.Write(std::string("a\0b", 3));
  pc_.text.MoveCursor(0, 1);
  pc_.text.Write("\xDB\xB3\t");
  pc_.text.MoveCursor(78, 2);
  pc_.text.Write(std::string("\0\0", 2));  // all-blank rows end up empty
  presenter->Finish(0);
  EXPECT_EQ(Transcript(), TextFrame({"a b", "\xDB\xB3\t"}) + "--- exit 0\n");
}

TEST_F(HeadlessTest, ColoursFollowEachTextFrame) {
  auto presenter = Make("k", /*colors=*/true);
  pc_.text.SetForeground(15);
  pc_.text.Write("Ab");
  pc_.text.SetForeground(14);
  pc_.text.Write("c");
  pc_.text.SetForeground(11);
  pc_.text.Write("H");
  presenter->WaitKey();
  pc_.text.SetForeground(9);
  pc_.text.MoveCursor(79, 24);
  pc_.text.Put('z');  // scrolls: the colours move up with the text
  presenter->Finish(0);

  test::RunResult result;
  test::ParseTranscript(Transcript(), result);
  ASSERT_EQ(result.frames.size(), 2u);
  const test::Frame& first = result.frames[0];
  ASSERT_EQ(first.colors.size(), 25u);
  // One hex digit per cell: 15 twice, 14 and 11 give FFEB, and the other 76 of the 80 columns keep
  // the default colour 7.
  EXPECT_EQ(first.colors[0], "FFEB" + std::string(76, '7'));
  for (int row = 1; row < 25; ++row) EXPECT_EQ(first.colors[row], std::string(80, '7'));
  const test::Frame& second = result.frames[1];
  ASSERT_EQ(second.colors.size(), 25u);
  // Filling the last cell of row 24 scrolled the screen by one, so the z is found in row 23.
  EXPECT_EQ(second.lines[23], std::string(79, ' ') + "z");
  EXPECT_EQ(second.colors[23], std::string(79, '7') + "9");
  EXPECT_EQ(second.colors[24], std::string(80, '9'));  // the new row is blank in colour 9
  EXPECT_EQ(result.exitLine, 0);
}

TEST_F(HeadlessTest, UnmarkedKeysAreNeverSeenByKeyChecks) {
  auto presenter = Make("a{Esc}");
  // The high count shows that no number of checks makes an unmarked key visible; only the blocking
  // read hands it over.
  for (int check = 0; check < 1000; ++check) ASSERT_FALSE(presenter->KeyWaiting());
  EXPECT_EQ(presenter->WaitKey(), KeyInput::Ascii('a'));
  for (int check = 0; check < 1000; ++check) ASSERT_FALSE(presenter->KeyWaiting());
  EXPECT_EQ(presenter->WaitKey(), KeyInput::Ascii(27));
}

// A key marked {poll N} stays hidden for N checks and is seen from the next one on. With {poll 2}
// the checks say false, false, true, true.
struct PollCase {
  std::string script;
  int checksBeforeTake;    // key checks made before 'a' is taken by a blocking read
  std::vector<bool> seen;  // what each check after that says about the marked key
  KeyInput marked;
};

class HeadlessPollTest : public testing::TestWithParam<PollCase> {};

TEST_P(HeadlessPollTest, MarkedKeyIsSeenByTheCheckItNames) {
  const PollCase& c = GetParam();
  VirtualPc pc;
  MemoryFile out;
  HeadlessOptions options;
  options.script = c.script;
  options.out = out.get();
  auto presenter = MakeHeadlessPresenter(pc, std::move(options));
  // In the third case these five checks fall to the first key. The count for x starts afresh once
  // 'a' is taken, so its first check is still false.
  for (int i = 0; i < c.checksBeforeTake; ++i) presenter->KeyWaiting();
  ASSERT_EQ(presenter->WaitKey(), KeyInput::Ascii('a'));
  for (std::size_t i = 0; i < c.seen.size(); ++i) {
    EXPECT_EQ(presenter->KeyWaiting(), c.seen[i]) << c.script << ", check " << i + 1;
  }
  EXPECT_EQ(presenter->WaitKey(), c.marked);
  EXPECT_FALSE(presenter->KeyWaiting());  // nothing after it
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeadlessPollTest,
    testing::Values(PollCase{"a{poll 0}{Esc}", 0, {true, true}, KeyInput::Ascii(27)},
                    PollCase{"a{poll 2}{Esc}", 0, {false, false, true, true}, KeyInput::Ascii(27)},
                    // Checks made while 'a' was still waiting do not count for the next key.
                    PollCase{"{poll 1}a{poll 1}x", 5, {false, true}, KeyInput::Ascii('x')},
                    PollCase{"a{poll 1}{F1}", 3, {false, true}, KeyInput::Extended(0x3B)},
                    PollCase{"a{poll 0}{Ctrl-Break}", 0, {true}, KeyInput::Break()}));

TEST_F(HeadlessTest, GraphicsFramesAndTheReturnToText) {
  auto presenter = Make("123");
  pc_.text.Write("menu");
  std::array<Rgb6, 256> palette{};
  pc_.graphicsMode = true;
  pc_.videoMode = 2;
  pc_.framebuffer.SetMode(640, 480, palette);
  // Called after the mode fields and the framebuffer are set, so the presenter finds the new mode
  // complete.
  presenter->ModeChanged();
  presenter->WaitKey();
  EXPECT_EQ(TakeTranscript(), "--- graphics 640x480 mode 2\n");

  pc_.text.Write(" changed under the picture");  // not shown in graphics mode
  presenter->WaitKey();
  EXPECT_EQ(TakeTranscript(), "");

  pc_.framebuffer.Row(10)[20] = 7;
  pc_.framebuffer.MarkChanged();
  presenter->Tone(1000);
  presenter->Wait(5000);
  presenter->Silence();
  presenter->WaitKey();
  // The tone's line precedes the picture's because the frame is only written at the next WaitKey.
  // Wait and Silence leave no line.
  EXPECT_EQ(TakeTranscript(), "--- tone 1000\n--- graphics 640x480 mode 2\n");

  pc_.graphicsMode = false;
  presenter->ModeChanged();
  presenter->Finish(0);
  // Text written under the picture was held back, not lost: the return to text shows the whole
  // row.
  EXPECT_EQ(TakeTranscript(), TextFrame({"menu changed under the picture"}) + "--- exit 0\n");
}

// The one widening of 6-bit components, which every presenter, snapshot and file uses.
TEST(Widen6, RepeatsTheTopBitsIntoTheLowOnesForEveryValue) {
  // Among them the values a rounding to the nearest would widen otherwise (13, 48).
  const std::pair<int, int> pinned[] = {{0, 0},    {1, 4},    {13, 52},  {16, 65},
                                        {32, 130}, {48, 195}, {62, 251}, {63, 255}};
  // The low two bits repeat the top two: 13 gives 52 + 0 = 52 where rounding 13 * 255 / 63 would
  // give 53, and 48 gives 192 + 3 = 195, not 194.
  for (const auto& [six, eight] : pinned) EXPECT_EQ(Widen6(static_cast<std::uint8_t>(six)), eight);
  for (int c = 0; c < 64; ++c) {
    const int wide = Widen6(static_cast<std::uint8_t>(c));
    // This check fixes the upper six bits and the next one the lower two, so together they settle
    // the whole byte.
    EXPECT_EQ(wide >> 2, c);
    EXPECT_EQ(wide & 3, c >> 4) << c;
    EXPECT_EQ(Widen6(static_cast<std::uint8_t>(c | 0xC0)), wide) << c;  // bits above 6: ignored
    const Rgb8 rgb = Widen6(Rgb6{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(63 - c),
                                 static_cast<std::uint8_t>(c / 2)});
    EXPECT_EQ(rgb, (Rgb8{static_cast<std::uint8_t>(wide), Widen6(static_cast<std::uint8_t>(63 - c)),
                         Widen6(static_cast<std::uint8_t>(c / 2))}))
        << c;
  }
}

struct DecodedPng {
  int width = 0;
  int height = 0;
  bool paletted = false;
  std::vector<std::uint8_t> rgb;
};

// On failure it records a test failure and returns what it has, so callers check the size before
// they index the pixels.
DecodedPng ReadPng(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  DecodedPng decoded;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << "cannot read " << path << ": " << image.message;
    return decoded;
  }
  // The stored format has to be read here, before the next line replaces it with the one wanted
  // for output.
  decoded.paletted = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  image.format = PNG_FORMAT_RGB;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  // The size macro depends on the format, so it must follow the change to RGB: three bytes a
  // pixel, rows without padding.
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << "cannot decode " << path << ": " << image.message;
  }
  png_image_free(&image);
  return decoded;
}

TEST_F(HeadlessTest, SnapshotsCarryTheDisplayPaletteInFrameOrder) {
  test::TempDir temp;
  std::filesystem::path shots = temp / "shots";  // made when first needed
  auto presenter = Make("xy", false, shots.string());
  // Distinct channels over all 64 values, so a swapped or shifted channel shows.
  std::array<Rgb6, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[i] = Rgb6{static_cast<std::uint8_t>(i & 63), static_cast<std::uint8_t>((i + 21) & 63),
                      static_cast<std::uint8_t>((i * 7 + 42) & 63)};
  }
  pc_.graphicsMode = true;
  pc_.videoMode = 0;
  pc_.framebuffer.SetMode(320, 200, palette);
  for (int y = 0; y < 200; ++y) {
    // The index wraps at 256: the last pixel has 319 + 199 = 518, stored as 6. The check below
    // narrows x + y the same way.
    for (int x = 0; x < 320; ++x) pc_.framebuffer.Row(y)[x] = static_cast<std::uint8_t>(x + y);
  }
  pc_.framebuffer.MarkChanged();
  presenter->WaitKey();
  // A palette change alone counts as a new picture, with no pixel touched and no MarkChanged call.
  pc_.framebuffer.SetPaletteEntry(0, Rgb6{63, 0, 0});
  pc_.text.Write("text changes make no picture");
  presenter->WaitKey();
  presenter->Finish(0);  // unchanged: no third picture

  EXPECT_EQ(Transcript(), "--- graphics 320x200 mode 0\n--- graphics 320x200 mode 0\n--- exit 0\n");
  EXPECT_FALSE(std::filesystem::exists(shots / "0003.png"));
  DecodedPng first = ReadPng(shots / "0001.png");
  ASSERT_EQ(first.width, 320);
  ASSERT_EQ(first.height, 200);
  EXPECT_TRUE(first.paletted);
  for (int y : {0, 1, 57, 199}) {
    for (int x : {0, 1, 63, 64, 200, 319}) {
      const Rgb6& entry = palette[static_cast<std::uint8_t>(x + y)];
      std::size_t at = (static_cast<std::size_t>(y) * 320 + x) * 3;
      EXPECT_EQ(first.rgb[at + 0], Widen6(entry.red)) << x << "," << y;
      EXPECT_EQ(first.rgb[at + 1], Widen6(entry.green)) << x << "," << y;
      EXPECT_EQ(first.rgb[at + 2], Widen6(entry.blue)) << x << "," << y;
    }
  }
  DecodedPng second = ReadPng(shots / "0002.png");
  ASSERT_EQ(second.rgb.size(), first.rgb.size());
  EXPECT_EQ(second.rgb[0], 255);  // pixel (0,0) has index 0, now red
  EXPECT_EQ(second.rgb[1], 0);
  EXPECT_EQ(second.rgb[2], 0);
  EXPECT_EQ(std::string(err_.Text()), "");
}

// The snapshot file and the window's texture (and the page's canvas) show every 6-bit
// value of every channel alike.
TEST(Widen6, TheSnapshotFileShowsTheWindowsColours) {
  std::array<Rgb6, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[i] = Rgb6{static_cast<std::uint8_t>(i & 63), static_cast<std::uint8_t>((i + 21) & 63),
                      static_cast<std::uint8_t>((i * 7 + 42) & 63)};
  }
  Framebuffer frame;
  frame.SetMode(256, 1, palette);
  // Column x holds index x, so pixel i of the file is palette entry i and can be compared with
  // entry i of the ARGB palette.
  for (int x = 0; x < 256; ++x) frame.Row(0)[x] = static_cast<std::uint8_t>(x);
  test::TempDir temp;
  // An empty string means the file was written; otherwise the text says what went wrong.
  ASSERT_EQ(WritePngSnapshot(frame, (temp / "shot.png").string()), "");
  const DecodedPng file = ReadPng(temp / "shot.png");
  ASSERT_EQ(file.rgb.size(), 256u * 3);
  const ArgbPalette window = ToArgbPalette(palette);
  for (std::size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(file.rgb[3 * i], (window[i] >> 16) & 0xFF) << i;
    EXPECT_EQ(file.rgb[3 * i + 1], (window[i] >> 8) & 0xFF) << i;
    EXPECT_EQ(file.rgb[3 * i + 2], window[i] & 0xFF) << i;
  }
}

TEST_F(HeadlessTest, AFailedSnapshotIsReportedAndTheRunGoesOn) {
  test::TempDir temp;
  // A plain file stands where the snapshot folder should be, so the folder cannot be made.
  test::WriteFile(temp / "taken", "a file, not a folder");
  auto presenter = Make("k", false, (temp / "taken").string());
  pc_.graphicsMode = true;
  pc_.videoMode = 6;
  pc_.framebuffer.SetMode(1280, 1024, {});
  EXPECT_EQ(presenter->WaitKey(), KeyInput::Ascii('k'));
  presenter->Finish(0);
  // The transcript is the same as for a run whose snapshots succeed; only the diagnostics tell of
  // the failure.
  EXPECT_EQ(Transcript(), "--- graphics 1280x1024 mode 6\n--- exit 0\n");
  EXPECT_NE(err_.Text().find("0001.png not written"), std::string::npos) << err_.Text();
}

TEST_F(HeadlessTest, ScriptProblemsGoToDiagnostics) {
  auto presenter = Make("{Escape}");
  // The message is there as soon as the presenter is made, before any key is read. The unknown
  // name is then typed as plain characters, beginning with the brace.
  EXPECT_NE(err_.Text().find("unknown key name {Escape}"), std::string::npos) << err_.Text();
  EXPECT_EQ(presenter->WaitKey(), KeyInput::Ascii('{'));
}

}  // namespace
}  // namespace veldan
