#include "screens/hidden/render_hidden_image.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/bmp/bmp_headers.h"
#include "core/bmp/bmp_reading.h"
#include "core/bmp/bmp_writing.h"
#include "core/bmp/hidden_image_headers.h"
#include "core/bmp/row_reader.h"
#include "core/file/byte_file.h"
#include "core/file/replacing_file.h"
#include "core/stereo/caption_and_marks.h"
#include "core/stereo/caption_layout.h"
#include "core/stereo/hidden_row.h"
#include "pc/program_exit.h"
#include "screens/display/bmp_refusal.h"
#include "screens/display/display_bmp.h"
#include "screens/hidden/caption.h"
#include "screens/hidden/rows_ahead.h"
#include "screens/palette/palette_key_loop.h"
#include "services/no_file.h"
#include "services/output_guard.h"
#include "services/palette_ops.h"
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

// Creating the output would destroy an input that is about to be read, and a row
// wider than the row buffer cannot be made: such a run is refused before any
// graphics start and before any file is created. `depth`: the input's headers, when
// it could give them.
bool RefuseRun(Program& program, const std::string& inputName, const std::string& patternName,
               const std::string& outputName, const std::optional<BmpHeaders>& depth) {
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
  if (RefuseUnreadableBmp(program, inputName, depth) || RefuseUnreadableBmp(program, patternName)) {
    return true;
  }
  const std::int32_t width = depth ? depth->info.biWidth : 0;
  if (width > kMaxHiddenRowWidth) {
    ShowRefusal(program, {inputName + " is " + std::to_string(width) + " pixels wide:",
                          "hidden images can be at most " + std::to_string(kMaxHiddenRowWidth) +
                              " pixels wide, so none was made."});
    return true;
  }
  return false;
}

// The three files of a run, opened in this order, and the depth map's headers. The
// earlier output stays until this run has written its last byte: a run that ends in
// an error, Ctrl-Break or a signal leaves it (or no file) as it was.
struct RunFiles {
  // The input is the file the display read, taken over with its bytes.
  RunFiles(ByteFile shownInput, const std::string& patternName, const std::string& outputName)
      : input(std::move(shownInput)),
        pattern(ByteFile::OpenRead(patternName)),
        made(outputName),
        output(made.File()) {}
  ByteFile input;
  ByteFile pattern;
  ReplacingFile made;
  ByteFile& output;
  BmpHeaders depth;
};

// The depth map's headers, as the display has just taken them, and the pattern's.
void ReadRunHeaders(Program& program, RunFiles& files) {
  files.depth = program.inputHeaders;
  program.patternHeaders = ReadBmpHeaders(files.pattern);
}

// Writes the output's headers, which become the current picture's (the O key then
// sets all 256 entries its pixels may use). Returns the
// bytes of one output row.
std::int64_t WriteOutputHeaders(Program& program, RunFiles& files) {
  program.inputHeaders = HiddenImageHeaders(files.depth);
  files.made.Reserve(program.inputHeaders.file.bfSize);
  WriteBmpHeaders(files.output, program.inputHeaders);
  return RowBytes(program.inputHeaders.info.biWidth, 8);
}

// The pattern's colour table, for the O key: its pixels are the output's.
void ReadPatternColorTable(Program& program, ByteFile& pattern) {
  ReadColorTable(pattern, program.patternHeaders, program.filePalette);
}

void SeekToRows(const Program& program, RunFiles& files) {
  files.input.Seek(files.depth.file.bfOffBits);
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
        bottomFifth_(BottomFifthAfter(files.depth.info.biHeight)) {}

  // Rows from the bottom up, until the top row is written or Esc is pressed.
  // With more than one core the rows are made ahead on workers (rows_ahead.h);
  // screen, file and storage end the same either way. Out of line from the caller,
  // which holds the open files: in the browser build every call made where an
  // exception must close something goes through a slow trampoline.
  [[gnu::noinline]] void Run() {
    const BmpInfoHeader& info = files_.depth.info;
    auto y = static_cast<std::int16_t>(static_cast<std::int64_t>(info.biHeight) - 1);
    const int workers = RowWorkers(std::int64_t{work_.Width()} * (std::int64_t{y} + 1));
    std::optional<RowsAhead> ahead;
    if (workers > 0 && y >= 0) {
      ahead.emplace(RowSources{files_.pattern, program_.patternHeaders, files_.input, info}, work_,
                    program_.rowBuffer, program_.rlePair, std::int64_t{y} + 1, workers);
    }
    for (std::int64_t n = 0; y >= 0 && !program_.state.abortRequested; ++n) {
      if (ahead) {
        TakeRow(*ahead, n, y);
      } else {
        MakeRow(y);
      }
      if (y > bottomFifth_) KeepCaption(y);
      WriteBmpRow(files_.output, hiddenRow_, rowBytes_);
      if (ahead) ahead->Done(n);
      --y;
      PollAbortKey(program_);
    }
  }

 private:
  // Row n, picture row y, from the rows made ahead, or made here when it could
  // not be, in the order of MakeRow.
  void TakeRow(RowsAhead& ahead, std::int64_t n, int y) {
    GraphicsDevice& graphics = program_.graphics;
    const auto made = ahead.Take(n, program_.rowBuffer, program_.rlePair);
    if (made) {
      graphics.PutPixel(y / 4, 0, y);  // the progress mark
      std::copy(made->begin(), made->end(), hiddenRow_.begin());
    } else {
      FillPatternRow(patternRow_, work_);
      ahead.LayDepthRead(n, program_.rowBuffer);
      ComputeShifts(depthRow_, work_);
      graphics.PutPixel(y / 4, 0, y);
      LinkAndCut(work_, hiddenRow_);
    }
    graphics.PutRow(y, hiddenRow_);
  }

  // Reads the pattern row and the depth row, makes the hidden row and plots it.
  void MakeRow(int y) {
    const std::int32_t patternRows = program_.patternHeaders.file.bfOffBits;
    if (files_.pattern.Eof()) files_.pattern.Seek(patternRows);
    // Rows of 1 and 4 bits come as one colour index per pixel, as 8-bit ones do.
    ReadPixelRow(files_.pattern, program_.patternHeaders.info, program_.rowBuffer,
                 program_.rlePair);
    FillPatternRow(patternRow_, work_);
    ReadPixelRow(files_.input, files_.depth.info, program_.rowBuffer, program_.rlePair);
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

// The close: the guide marks, the palette keys, then the palette into the table.
void FinishRun(Program& program, RunFiles& files) {
  files.input.Close();
  files.pattern.Close();
  program.state.abortRequested = false;
  const HiddenRowWork& work = program.hiddenWork;
  DrawGuideMarks(program.graphics,
                 PlaceGuideMarks(work.CenterX(), work.HalfRepeat(), files.depth.info.biHeight));
  PaletteKeyLoop(program);

  files.output.Seek(kColorTableOffset);
  WriteColorTable(files.output, PaletteToWrite(program), 256);
  files.made.Commit();
  program.graphics.CloseGraph();
  program.state.outputCreated = true;
}

}  // namespace

void RenderHiddenImage(Program& program, std::string inputName, std::string patternName,
                       std::string outputName) {
  // A depth map or pattern that was not found would end the program at its first read.
  if (RefuseNoFile(program, "input", inputName) || RefuseNoFile(program, "pattern", patternName)) {
    return;
  }
  // The depth map's headers are read once, here, for the checks and the display.
  const std::optional<BmpHeaders> depth = PeekBmpHeaders(inputName);
  if (RefuseRun(program, inputName, patternName, outputName, depth)) return;
  ByteFile shownInput;
  // Starts graphics and shows the depth map.
  DisplayBmpFile(program, inputName, &shownInput, depth ? &*depth : nullptr);

  RunFiles files(std::move(shownInput), patternName, outputName);
  ReadRunHeaders(program, files);
  const std::int64_t rowBytes = WriteOutputHeaders(program, files);
  ReadPatternColorTable(program, files.pattern);
  SeekToRows(program, files);

  StartHiddenRun(RunSettings(program.state), files.depth.info.biWidth, program.hiddenWork);
  RowLoop(program, files, rowBytes).Run();
  FinishRun(program, files);
}

}  // namespace veldan
