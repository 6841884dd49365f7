#include "screens/hidden/render_hidden_image.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/bmp/bmp_headers.h"
#include "core/bmp/bmp_reading.h"
#include "core/bmp/bmp_writing.h"
#include "core/bmp/row_reader.h"
#include "core/file/byte_file.h"
#include "core/file/same_file.h"
#include "core/stereo/hidden_row.h"
#include "pc/program_exit.h"
#include "screens/display/display_bmp.h"
#include "screens/palette/palette_key_loop.h"
#include "services/poll_abort_key.h"

namespace veldan {
namespace {

constexpr std::size_t kPaletteEntryBytes = 4;

HiddenRowSettings RunSettings(const AppState& state) {
  HiddenRowSettings settings;
  settings.zScale = state.zScale;
  settings.repeatScale = state.repeatScale;
  settings.patternWidth = state.patternWidth;
  settings.symmetry = state.symmetry == "LTR"   ? Symmetry::kLtr
                      : state.symmetry == "RTL" ? Symmetry::kRtl
                                                : Symmetry::kSymm;
  settings.hideType = state.hideType == "INVERT" ? HideType::kInvert : HideType::kNormal;
  return settings;
}

// Entries of the colour table a run reads and writes: 2 to the power of the depth
// map's bit count, at most the palette's 256 (also for deeper pictures).
std::size_t RunColorEntries(std::uint16_t bitCount) {
  return bitCount >= 8 ? 256 : std::size_t{1} << bitCount;
}

BmpFileHeader ReadFileHeader(ByteFile& file) {
  std::array<std::uint8_t, BmpFileHeader::kSize> bytes{};
  file.Read(bytes);
  return DecodeFileHeader(bytes);
}

BmpInfoHeader ReadInfoHeader(ByteFile& file) {
  std::array<std::uint8_t, BmpInfoHeader::kSize> bytes{};
  file.Read(bytes);
  return DecodeInfoHeader(bytes);
}

// The depth map's info header, or nothing when the file cannot give one (the run
// then fails at the same place, and in the same way, as without this look).
std::optional<BmpInfoHeader> PeekInfoHeader(std::string_view name) {
  try {
    ByteFile file = ByteFile::OpenRead(name);
    ReadFileHeader(file);
    return ReadInfoHeader(file);
  } catch (const ProgramExit&) {
    return std::nullopt;
  }
}

void ShowRefusal(Program& program, std::initializer_list<std::string> lines) {
  Console& console = program.console;
  console.ClearScreen();
  for (const std::string& line : lines) console.WriteLine(line);
  console.WriteLine();
  console.WriteLine("Press any key to return to the menu");
  console.ReadKey();
}

// Creating the output would destroy an input that is about to be read, and a row
// wider than the row buffer cannot be made: such a run is refused before any
// graphics start and before any file is created.
bool RefuseRun(Program& program, const std::string& inputName, const std::string& patternName,
               const std::string& outputName) {
  auto refuseSameFile = [&](const std::string& kind, const std::string& name) {
    if (!IsSameFile(outputName, name)) return false;
    ShowRefusal(program,
                {"The output " + outputName + " is the same file as the " + kind + " " + name + ".",
                 "Creating it would destroy the " + kind + ": no hidden image was made.",
                 "Choose another output name with (C)hange File Settings."});
    return true;
  };
  if (refuseSameFile("input", inputName) || refuseSameFile("pattern", patternName)) return true;
  const std::optional<BmpInfoHeader> info = PeekInfoHeader(inputName);
  if (info && info->biWidth > kMaxHiddenRowWidth) {
    ShowRefusal(program, {inputName + " is " + std::to_string(info->biWidth) + " pixels wide:",
                          "hidden images can be at most " + std::to_string(kMaxHiddenRowWidth) +
                              " pixels wide, so none was made."});
    return true;
  }
  return false;
}

}  // namespace

void RenderHiddenImage(Program& program, std::string inputName, std::string patternName,
                       std::string outputName) {
  if (RefuseRun(program, inputName, patternName, outputName)) return;
  AppState& state = program.state;
  GraphicsDevice& graphics = program.graphics;

  DisplayBmpFile(program, inputName);

  ByteFile input = ByteFile::OpenRead(inputName);
  ByteFile pattern = ByteFile::OpenRead(patternName);
  ByteFile output = ByteFile::Create(outputName);

  // The four headers, in the order the files are read.
  program.inputHeaders.file = ReadFileHeader(input);
  program.patternHeaders.file = ReadFileHeader(pattern);
  program.inputHeaders.info = ReadInfoHeader(input);
  program.patternHeaders.info = ReadInfoHeader(pattern);
  BmpHeaders& headers = program.inputHeaders;

  // bfSize is a 32-bit field: a huge picture wraps it, as it always did.
  const std::int64_t rowBytes = RowBytes(headers.info.biWidth, 8);
  headers.file.bfSize = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(headers.file.bfOffBits) +
      static_cast<std::uint32_t>(headers.info.biHeight) * static_cast<std::uint32_t>(rowBytes));
  BmpInfoHeader written = headers.info;
  written.biCompression = 0;  // the rows go out uncompressed, whatever came in
  WriteBmpHeaders(output, BmpHeaders{headers.file, written});

  // The pattern's colour table, as many entries as the depth map's bit count says.
  const std::size_t entries = RunColorEntries(headers.info.biBitCount);
  ReadColorTable(pattern, static_cast<int>(entries), program.filePalette);

  input.Seek(headers.file.bfOffBits);
  pattern.Seek(program.patternHeaders.file.bfOffBits);
  output.Seek(headers.file.bfOffBits);

  HiddenRowWork& work = program.hiddenWork;
  StartHiddenRun(RunSettings(state), headers.info.biWidth, work);
  const int width = work.width;
  const std::span<std::uint8_t> row(program.rowBuffer.data(), static_cast<std::size_t>(width));
  const double bottomFifth = 0.8 * headers.info.biHeight;
  // The caption is drawn over the first row of the bottom fifth, and after that only
  // where a plotted row or progress mark may have covered it: drawing it over rows
  // that already show it changes nothing, so screen and file are as if it were drawn
  // after every row of the bottom fifth.
  std::optional<CaptionRows> captionRows;
  auto y = static_cast<std::int16_t>(static_cast<std::int64_t>(headers.info.biHeight) - 1);
  while (y >= 0 && !state.abortRequested) {
    if (pattern.Eof()) pattern.Seek(program.patternHeaders.file.bfOffBits);
    ReadBmpRow(program, pattern, program.patternHeaders.info);
    FillPatternRow(program.rowBuffer, work);
    ReadBmpRow(program, input, headers.info);
    ComputeShifts(row, work);

    graphics.PutPixel(y / 4, 0, y);  // the progress mark
    // The row is plotted as one span once it is cut: the screen ends up exactly as
    // plotting each pixel as it comes would leave it.
    LinkAndCut(work, row);
    graphics.PutRow(y, row);

    if (y > bottomFifth) {
      if (!captionRows || captionRows->Holds(y) || captionRows->Holds(0)) {
        DrawCaption(program);
        if (!captionRows) captionRows = CaptionRowsOf(program);
      }
      // Only what the screen holds is read back; pixels beyond it keep their
      // computed colours rather than turning into zeros.
      if (y <= graphics.GetMaxY()) {
        const auto visible = std::min(width, graphics.GetMaxX() + 1);
        graphics.GetRow(y, row.first(static_cast<std::size_t>(std::max(visible, 0))));
      }
    }
    WriteBmpRow(output,
                std::span<const std::uint8_t>(program.rowBuffer)
                    .first(static_cast<std::size_t>(
                        std::clamp(width, 0, static_cast<int>(kRowBufferSize)))),
                rowBytes);
    --y;
    PollAbortKey(program);
  }

  input.Close();
  pattern.Close();
  state.abortRequested = false;
  DrawGuideMarks(program);
  PaletteKeyLoop(program);

  // The palette goes where the depth map's colour table was. A table shorter than
  // the bit count says would run into the first rows: only what fits is written.
  const std::int64_t room =
      std::max<std::int64_t>(0, (std::int64_t{headers.file.bfOffBits} - kColorTableOffset) /
                                    static_cast<std::int64_t>(kPaletteEntryBytes));
  output.Seek(kColorTableOffset);
  WriteColorTable(output, program.screenPalette,
                  std::min<std::size_t>(entries, static_cast<std::size_t>(room)));
  output.Close();
  graphics.CloseGraph();
  state.outputCreated = true;
}

}  // namespace veldan
