#include "screens/hidden/render_hidden_image.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/bmp/bmp_headers.h"
#include "core/bmp/bmp_reading.h"
#include "core/bmp/bmp_writing.h"
#include "core/bmp/row_reader.h"
#include "core/file/byte_file.h"
#include "core/file/replacing_file.h"
#include "core/stereo/hidden_row.h"
#include "pc/program_exit.h"
#include "screens/display/display_bmp.h"
#include "screens/hidden/caption.h"
#include "screens/hidden/guide_marks.h"
#include "screens/palette/palette_key_loop.h"
#include "services/output_guard.h"
#include "services/poll_abort_key.h"

namespace veldan {
namespace {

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

// The depth map's info header, or nothing when the file cannot give one (the run
// then fails at the same place, and in the same way, as without this look).
std::optional<BmpInfoHeader> PeekInfoHeader(std::string_view name) {
  try {
    ByteFile file = ByteFile::OpenRead(name);
    return ReadBmpHeaders(file).info;
  } catch (const ProgramExit&) {
    return std::nullopt;
  }
}

// Creating the output would destroy an input that is about to be read, and a row
// wider than the row buffer cannot be made: such a run is refused before any
// graphics start and before any file is created.
bool RefuseRun(Program& program, const std::string& inputName, const std::string& patternName,
               const std::string& outputName) {
  // Every file the run reads: the colour map by M at the palette keys, the driver
  // at every later start of graphics.
  const std::optional<ReadFile> read =
      ReadFileAtOutput(outputName, {{"input", inputName},
                                    {"pattern", patternName},
                                    {"colour map", program.state.colorMapName},
                                    {"graphics driver", kDriverFileName}});
  if (read) {
    ShowRefusal(program,
                {"The output " + outputName + " is the same file as the " + read->kind + " " +
                     read->name + ".",
                 "Creating it would destroy the " + read->kind + ": no hidden image was made.",
                 "Choose another output name with (C)hange File Settings."});
    return true;
  }
  const std::optional<BmpInfoHeader> info = PeekInfoHeader(inputName);
  if (info && info->biWidth > kMaxHiddenRowWidth) {
    ShowRefusal(program, {inputName + " is " + std::to_string(info->biWidth) + " pixels wide:",
                          "hidden images can be at most " + std::to_string(kMaxHiddenRowWidth) +
                              " pixels wide, so none was made."});
    return true;
  }
  return false;
}

// The three files of a run, opened in this order. The earlier output stays until
// this run has written its last byte: a run that ends in an error, Ctrl-Break or a
// signal leaves it (or no file) as it was.
struct RunFiles {
  RunFiles(const std::string& inputName, const std::string& patternName,
           const std::string& outputName)
      : input(ByteFile::OpenRead(inputName)),
        pattern(ByteFile::OpenRead(patternName)),
        made(outputName),
        output(made.File()) {}
  ByteFile input;
  ByteFile pattern;
  ReplacingFile made;
  ByteFile& output;
};

// The depth map's and the pattern's headers. (The display has just read the depth
// map's, so only the pattern's can fail here, as when the four were read in turns.)
void ReadRunHeaders(Program& program, RunFiles& files) {
  program.inputHeaders = ReadBmpHeaders(files.input);
  program.patternHeaders = ReadBmpHeaders(files.pattern);
}

// The output's headers: the depth map's, with the size of 8-bit rows and the rows
// uncompressed, whatever came in. Returns the bytes of one output row.
std::int64_t WriteOutputHeaders(Program& program, ByteFile& output) {
  BmpHeaders& headers = program.inputHeaders;
  // bfSize is a 32-bit field: a huge picture wraps it, as it always did.
  const std::int64_t rowBytes = RowBytes(headers.info.biWidth, 8);
  headers.file.bfSize = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(headers.file.bfOffBits) +
      static_cast<std::uint32_t>(headers.info.biHeight) * static_cast<std::uint32_t>(rowBytes));
  BmpInfoHeader written = headers.info;
  written.biCompression = 0;
  WriteBmpHeaders(output, BmpHeaders{headers.file, written});
  return rowBytes;
}

// The pattern's colour table, as many entries as the depth map's bit count says;
// deeper depth maps take the whole palette, as the old run did (the display and
// information screens read none for them). Returns the entry count.
std::size_t ReadPatternColorTable(Program& program, ByteFile& pattern) {
  const int entries =
      ColorTableEntries(program.inputHeaders.info.biBitCount, DeepColorTable::kWholePalette);
  ReadColorTable(pattern, entries, program.filePalette);
  return static_cast<std::size_t>(entries);
}

void SeekToRows(const Program& program, RunFiles& files) {
  files.input.Seek(program.inputHeaders.file.bfOffBits);
  files.pattern.Seek(program.patternHeaders.file.bfOffBits);
  files.output.Seek(program.inputHeaders.file.bfOffBits);
}

// The row loop over the program's one row storage. The pattern row, the depth row
// and the hidden row are three views of it, each fixed over the storage rather than
// over what a read filled: a repeat wider than the pattern row and a short RLE8
// depth row read what earlier rows left there, as they always did. The algorithm
// takes the pattern row in full before the depth row is read over it.
class RowLoop {
 public:
  RowLoop(Program& program, RunFiles& files, std::int64_t rowBytes)
      : program_(program),
        files_(files),
        rowBytes_(rowBytes),
        work_(program.hiddenWork),
        patternRow_(program.rowBuffer),
        depthRow_(program.rowBuffer.data(), static_cast<std::size_t>(work_.Width())),
        hiddenRow_(program.rowBuffer.data(), static_cast<std::size_t>(work_.Width())),
        bottomFifth_(0.8 * program.inputHeaders.info.biHeight) {}

  // Rows from the bottom up, until the top row is written or Esc is pressed.
  void Run() {
    const BmpInfoHeader& info = program_.inputHeaders.info;
    auto y = static_cast<std::int16_t>(static_cast<std::int64_t>(info.biHeight) - 1);
    while (y >= 0 && !program_.state.abortRequested) {
      MakeRow(y);
      if (y > bottomFifth_) KeepCaption(y);
      WriteBmpRow(files_.output, hiddenRow_, rowBytes_);
      --y;
      PollAbortKey(program_);
    }
  }

 private:
  // Reads the pattern row and the depth row, makes the hidden row and plots it.
  void MakeRow(int y) {
    const std::int32_t patternRows = program_.patternHeaders.file.bfOffBits;
    if (files_.pattern.Eof()) files_.pattern.Seek(patternRows);
    ReadBmpRow(files_.pattern, program_.patternHeaders.info, program_.rowBuffer, program_.rlePair);
    FillPatternRow(patternRow_, work_);
    ReadBmpRow(files_.input, program_.inputHeaders.info, program_.rowBuffer, program_.rlePair);
    ComputeShifts(depthRow_, work_);

    GraphicsDevice& graphics = program_.graphics;
    graphics.PutPixel(y / 4, 0, y);  // the progress mark
    // The row is plotted as one span once it is cut: the screen ends up exactly as
    // plotting each pixel as it comes would leave it.
    LinkAndCut(work_, hiddenRow_);
    graphics.PutRow(y, hiddenRow_);
  }

  // In the bottom fifth the caption goes over the row, and the row is read back
  // from the screen. The caption is drawn over the first row of the bottom fifth,
  // and after that only where a plotted row or progress mark may have covered it:
  // drawing it over rows that already show it changes nothing, so screen and file
  // are as if it were drawn after every row of the bottom fifth.
  void KeepCaption(int y) {
    if (!captionRows_ || captionRows_->Holds(y) || captionRows_->Holds(0)) {
      DrawCaption(program_);
      if (!captionRows_) captionRows_ = CaptionRowsOf(program_);
    }
    // Only what the screen holds is read back; pixels beyond it keep their
    // computed colours rather than turning into zeros.
    GraphicsDevice& graphics = program_.graphics;
    if (y <= graphics.GetMaxY()) {
      const auto visible = std::min(work_.Width(), graphics.GetMaxX() + 1);
      graphics.GetRow(y, hiddenRow_.first(static_cast<std::size_t>(std::max(visible, 0))));
    }
  }

  Program& program_;
  RunFiles& files_;
  const std::int64_t rowBytes_;
  HiddenRowWork& work_;
  const std::span<const std::uint8_t> patternRow_;  // the whole storage
  const std::span<const std::uint8_t> depthRow_;    // its first W bytes
  const std::span<std::uint8_t> hiddenRow_;         // its first W bytes
  const double bottomFifth_;
  std::optional<CaptionRows> captionRows_;
};

// The close: the guide marks, the palette keys, then the palette goes where the
// depth map's colour table was. A table shorter than the bit count says would run
// into the first rows: only what fits is written.
void FinishRun(Program& program, RunFiles& files, std::size_t entries) {
  files.input.Close();
  files.pattern.Close();
  program.state.abortRequested = false;
  const HiddenRowWork& work = program.hiddenWork;
  DrawGuideMarks(program.graphics, GuideMarkPlace{work.CenterX(), work.HalfRepeat(),
                                                  program.inputHeaders.info.biHeight});
  PaletteKeyLoop(program);

  const std::int64_t room = std::max<std::int64_t>(
      0, (std::int64_t{program.inputHeaders.file.bfOffBits} - kColorTableOffset) /
             static_cast<std::int64_t>(kColorTableEntryBytes));
  files.output.Seek(kColorTableOffset);
  WriteColorTable(files.output, program.screenPalette,
                  std::min<std::size_t>(entries, static_cast<std::size_t>(room)));
  files.made.Commit();
  program.graphics.CloseGraph();
  program.state.outputCreated = true;
}

}  // namespace

void RenderHiddenImage(Program& program, std::string inputName, std::string patternName,
                       std::string outputName) {
  if (RefuseRun(program, inputName, patternName, outputName)) return;
  DisplayBmpFile(program, inputName);  // starts graphics and shows the depth map

  RunFiles files(inputName, patternName, outputName);
  ReadRunHeaders(program, files);
  const std::int64_t rowBytes = WriteOutputHeaders(program, files.output);
  const std::size_t entries = ReadPatternColorTable(program, files.pattern);
  SeekToRows(program, files);

  StartHiddenRun(RunSettings(program.state), program.inputHeaders.info.biWidth, program.hiddenWork);
  RowLoop(program, files, rowBytes).Run();
  FinishRun(program, files, entries);
}

}  // namespace veldan
