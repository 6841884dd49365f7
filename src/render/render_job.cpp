#include "render/render_job.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/image/bmp_rows.h"
#include "render/depth_fit.h"
#include "render/depth_values.h"
#include "render/drawn_depth.h"
#include "render/fine_row.h"
#include "render/hsr_row.h"
#include "render/image_sink.h"
#include "render/model_depth.h"
#include "render/overlay.h"
#include "render/pattern_fit.h"
#include "render/row_algorithm.h"
#include "render/size_text.h"

namespace veldan {
namespace {

// Rows travel between the reader, the workers and the writer in blocks of this many
// bytes of depth at most (and at least one row).
constexpr std::size_t kBlockDepthBytes = 64 * 1024;

// An output this large is told of before it is written.
constexpr std::uint64_t kLargeOutputBytes = std::uint64_t{1} << 30;

struct Block {
  enum class State { kFree, kRead, kComputed };
  State state = State::kFree;
  std::int64_t sequence = -1;
  std::int64_t firstRow = 0;  // in the reader's order
  int rows = 0;
  std::vector<std::uint8_t> depth;  // rows x width depths
  std::vector<std::uint8_t> out;    // rows x output row bytes
};

// What the stages share; one lock, taken once per block.
struct Pipeline {
  std::mutex lock;
  // One waiter each: a worker for a block read, the writer for a block computed, the
  // reader for a block free; a change wakes only those who can use it.
  std::condition_variable read;
  std::condition_variable computed;
  std::condition_variable freed;
  std::vector<Block> blocks;
  std::int64_t nextToCompute = 0;
  std::int64_t blockCount = 0;
  bool failed = false;
  std::exception_ptr error;

  void Fail(std::exception_ptr e) {
    std::lock_guard<std::mutex> guard(lock);
    if (!failed) error = e;
    failed = true;
    read.notify_all();
    computed.notify_all();
    freed.notify_all();
  }
  Block& Slot(std::int64_t sequence) {
    return blocks[static_cast<std::size_t>(sequence % static_cast<std::int64_t>(blocks.size()))];
  }
};

// Everything one render computes a row from.
struct RowMaker {
  const PatternTile& pattern;
  const Overlay& overlay;
  HiddenRowSettings rowSettings;
  Colors256 overlayColors;
  int width = 0;
  int height = 0;
  bool bottomUpRows = false;  // the reader's order

  // Row `t` of the reader's order, depths in, output pixels out; `fine` when the
  // rows are oversampled.
  void Make(RowAlgorithm& algorithm, FineRow* fine, HsrRow* hsr,
            std::vector<std::uint16_t>& columns, std::int64_t t,
            std::span<const std::uint8_t> depth, std::span<std::uint8_t> out) const {
    const std::int64_t y = bottomUpRows ? height - 1 - t : t;  // from the top
    const std::int64_t k = height - 1 - y;                     // from the bottom
    const std::span<const std::uint8_t> patternRow = pattern.RowFromBottom(k);
    if (hsr != nullptr) {
      hsr->Compute(depth, columns);
      ColoursOf(columns, patternRow, out);
      if (pattern.trueColor) {
        overlay.ApplyRgb(y, out, overlayColors);
      } else {
        overlay.Apply(y, out);
      }
      return;
    }
    if (fine != nullptr) {
      fine->Compute(depth, patternRow, pattern.trueColor, out);
      if (pattern.trueColor) {
        overlay.ApplyRgb(y, out, overlayColors);
      } else {
        overlay.Apply(y, out);
      }
      return;
    }
    if (!pattern.trueColor) {
      algorithm.ComputeIndexed(depth, patternRow, out);
      overlay.Apply(y, out);
      return;
    }
    algorithm.ComputeColumns(depth, columns);
    ColoursOf(columns, patternRow, out);
    overlay.ApplyRgb(y, out, overlayColors);
  }

  // The pixels of pattern columns: indices, or red, green, blue.
  void ColoursOf(const std::vector<std::uint16_t>& columns,
                 std::span<const std::uint8_t> patternRow, std::span<std::uint8_t> out) const {
    if (!pattern.trueColor) {
      for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
        out[x] = patternRow[columns[x]];
      }
      return;
    }
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      const std::uint8_t* c = patternRow.data() + 3 * static_cast<std::size_t>(columns[x]);
      out[3 * x] = c[0];
      out[3 * x + 1] = c[1];
      out[3 * x + 2] = c[2];
    }
  }
};

std::unique_ptr<ImageSink> MakeSink(OutputFormat format, OutputFile& file, const SinkShape& shape,
                                    bool topDown) {
  switch (format) {
    case OutputFormat::kBmp:
      return MakeBmpSink(file, shape, topDown);
    case OutputFormat::kPng:
      return MakePngSink(file, shape);
    case OutputFormat::kPpm:
      return MakePpmSink(file, shape);
    case OutputFormat::kPgm:
      return MakePgmSink(file, shape);
  }
  return nullptr;
}

// Rows into memory, top row first.
class MemorySink : public ImageSink {
 public:
  MemorySink(RenderedPicture& picture) : picture_(picture) {}
  bool BottomUp() const override { return false; }
  void WriteRow(std::int64_t y, std::span<const std::uint8_t> row) override {
    std::copy(row.begin(), row.end(),
              picture_.pixels.begin() +
                  static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(row.size()));
  }
  void Finish() override {}

 private:
  RenderedPicture& picture_;
};

// The pattern and settings of one map: a true-colour pattern sized to its width,
// its depths fitted to the repeat.
struct MapPlan {
  std::optional<PatternTile> scaled;
  RenderSettings settings;
};

MapPlan PlanMap(const RenderJob& job, const RenderContext& context, const ImageInfo& info) {
  MapPlan plan{std::nullopt, context.settings};
  const PatternTile& given = context.pattern;
  if (context.settings.fitPattern && given.trueColor) {
    plan.settings.repeat =
        PatternRepeat(given.width, static_cast<int>(info.width), context.settings.repeat);
    if (given.width > plan.settings.repeat) plan.scaled = ScaledDown(given, plan.settings.repeat);
  }
  const int repeat = plan.settings.repeat > 0 ? plan.settings.repeat : given.width;
  const DepthScale scale =
      ScaleDepths(context.settings, repeat, DepthsAreIndices(info, context.settings.depth), [&] {
        if (job.drawn == nullptr) return LargestIndex(job.depthPath);
        const std::vector<std::uint8_t>& d = job.drawn->pixels;
        return std::optional<int>(d.empty() ? 0 : *std::max_element(d.begin(), d.end()));
      });
  plan.settings.zScale = scale.zScale;
  if (scale.fitted && context.warn) {
    context.warn(
        job.depthPath + ": depths up to " + std::to_string(scale.largest) +
        " would shift more than half the repeat of " + std::to_string(repeat) +
        " pixels: fitted to a nearest separation of " +
        std::to_string(static_cast<int>(std::lround(context.settings.depthFraction * 100))) +
        " % of the farthest (give -z to keep them)");
  }
  return plan;
}

using OpenSink = std::function<std::unique_ptr<ImageSink>(const SinkShape&, bool bottomUpRows)>;

void Render(const RenderJob& job, const RenderContext& context, bool wantBottomUp,
            const OpenSink& open) {
  MeshView view = context.settings.model;
  view.rotate[1] += job.turn;
  std::unique_ptr<ImageRows> depthMap = job.drawn != nullptr
                                            ? DrawnRows(*job.drawn, wantBottomUp)
                                            : OpenDepthMap(job.depthPath, view, context.cancel);
  if (context.cancel.load()) throw RenderCancelled();
  auto* bmp = dynamic_cast<BmpRows*>(depthMap.get());
  const ImageInfo info = depthMap->Info();
  const DepthValues depthValues(info, context.settings.depth);
  const MapPlan map = PlanMap(job, context, info);
  const RenderSettings& settings = map.settings;
  const PatternTile& pattern = map.scaled ? *map.scaled : context.pattern;
  const int width = static_cast<int>(info.width);
  const int height = static_cast<int>(info.height);

  SinkShape shape;
  shape.width = width;
  shape.height = height;
  shape.indexed = !context.pattern.trueColor;
  shape.palette = context.palette;
  // The program's header rule applies to the BMP depth maps it reads: indexed, of a
  // 40-byte or larger info header, rows bottom-up.
  if (bmp != nullptr && bmp->InfoHeaderSize() >= 40 && info.kind == PixelKind::kIndexed &&
      bmp->Headers().info.biHeight > 0) {
    shape.depthHeaders = bmp->Headers();
  }
  if (job.drawn != nullptr) shape.depthHeaders = job.drawn->headers;

  // The rows go out in the order the output wants: a BMP depth map turns over when
  // the output is not a BMP; a top-down picture is placed row by row into a BMP file,
  // or written as a top-down BMP where the output cannot place rows (a pipe).
  if (info.bottomUp != wantBottomUp && bmp != nullptr) bmp->Reverse();
  const bool bottomUpRows = depthMap->Info().bottomUp;

  std::unique_ptr<ImageSink> sink = open(shape, bottomUpRows);

  const HiddenRowSettings rowSettings = RowSettings(settings, pattern.width);
  const OverlayPlan plan = PlanOverlay(
      width, height, rowSettings.repeatScale, settings.caption != CaptionMode::kNone,
      settings.caption == CaptionMode::kText ? settings.captionText : "", settings.guideMarks);
  const Overlay overlay(plan, width, height);
  const RowMaker maker{pattern, overlay, rowSettings, StartColors(), width, height, bottomUpRows};

  const std::size_t readerRowBytes = info.RowBytes();
  const std::size_t outRowBytes = static_cast<std::size_t>(width) * (shape.indexed ? 1 : 3);
  const int blockRows = static_cast<int>(
      std::clamp<std::size_t>(kBlockDepthBytes / static_cast<std::size_t>(width), 1, 256));
  const int workers = std::max(1, settings.jobs);

  Pipeline pipe;
  pipe.blocks.resize(static_cast<std::size_t>(2 * workers + 2));
  pipe.blockCount = (height + blockRows - 1) / blockRows;
  for (Block& b : pipe.blocks) {
    b.depth.resize(static_cast<std::size_t>(blockRows) * static_cast<std::size_t>(width));
    b.out.resize(static_cast<std::size_t>(blockRows) * outRowBytes);
  }

  auto worker = [&]() {
    try {
      RowAlgorithm algorithm(rowSettings, width);
      std::unique_ptr<FineRow> fine;
      if (settings.oversample > 1) {
        fine = std::make_unique<FineRow>(rowSettings, width, settings.oversample);
      }
      std::unique_ptr<HsrRow> hsr;
      if (settings.hsr)
        hsr = std::make_unique<HsrRow>(width, rowSettings.repeatScale, settings.zScale,
                                       settings.hideType == HideType::kInvert);
      std::vector<std::uint16_t> columns(static_cast<std::size_t>(width));
      for (;;) {
        std::int64_t sequence = 0;
        {
          std::unique_lock<std::mutex> guard(pipe.lock);
          // The next block to compute, once it is read: claimed by the first worker free.
          pipe.read.wait(guard, [&] {
            if (pipe.failed || pipe.nextToCompute >= pipe.blockCount) return true;
            const Block& next = pipe.Slot(pipe.nextToCompute);
            return next.state == Block::State::kRead && next.sequence == pipe.nextToCompute;
          });
          if (pipe.failed || pipe.nextToCompute >= pipe.blockCount) {
            pipe.read.notify_all();  // the others end too
            return;
          }
          sequence = pipe.nextToCompute++;
          // A block behind it may be read already: another worker can take that.
          pipe.read.notify_one();
        }
        Block& b = pipe.Slot(sequence);
        for (int r = 0; r < b.rows; ++r) {
          const auto d = std::span<const std::uint8_t>(b.depth).subspan(
              static_cast<std::size_t>(r) * width, static_cast<std::size_t>(width));
          const auto o =
              std::span(b.out).subspan(static_cast<std::size_t>(r) * outRowBytes, outRowBytes);
          maker.Make(algorithm, fine.get(), hsr.get(), columns, b.firstRow + r, d, o);
        }
        std::lock_guard<std::mutex> guard(pipe.lock);
        b.state = Block::State::kComputed;
        pipe.computed.notify_all();
      }
    } catch (...) {
      pipe.Fail(std::current_exception());
    }
  };

  auto writer = [&]() {
    try {
      for (std::int64_t sequence = 0; sequence < pipe.blockCount; ++sequence) {
        Block& b = pipe.Slot(sequence);
        {
          std::unique_lock<std::mutex> guard(pipe.lock);
          pipe.computed.wait(guard, [&] {
            return pipe.failed || (b.state == Block::State::kComputed && b.sequence == sequence);
          });
          if (pipe.failed) return;
        }
        for (int r = 0; r < b.rows; ++r) {
          const std::int64_t t = b.firstRow + r;
          const std::int64_t y = bottomUpRows ? height - 1 - t : t;
          sink->WriteRow(y, std::span<const std::uint8_t>(b.out).subspan(
                                static_cast<std::size_t>(r) * outRowBytes, outRowBytes));
        }
        if (context.progress) context.progress(b.firstRow + b.rows, height);
        std::lock_guard<std::mutex> guard(pipe.lock);
        b.state = Block::State::kFree;
        pipe.freed.notify_one();
      }
    } catch (...) {
      pipe.Fail(std::current_exception());
    }
  };

  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(workers) + 1);
  for (int i = 0; i < workers; ++i) threads.emplace_back(worker);
  threads.emplace_back(writer);

  // This thread reads, and with the program's z-scale finds the deepest depth.
  std::uint8_t deepest = 0;
  try {
    std::vector<std::uint8_t> readerRow(depthValues.Identity() ? 0 : readerRowBytes);
    for (std::int64_t sequence = 0; sequence < pipe.blockCount; ++sequence) {
      if (context.cancel.load()) throw RenderCancelled();
      Block& b = pipe.Slot(sequence);
      {
        std::unique_lock<std::mutex> guard(pipe.lock);
        pipe.freed.wait(guard, [&] { return pipe.failed || b.state == Block::State::kFree; });
        if (pipe.failed) break;
        b.sequence = sequence;
        b.firstRow = sequence * blockRows;
        b.rows = static_cast<int>(std::min<std::int64_t>(blockRows, height - b.firstRow));
      }
      for (int r = 0; r < b.rows; ++r) {
        const auto d = std::span(b.depth).subspan(static_cast<std::size_t>(r) * width,
                                                  static_cast<std::size_t>(width));
        if (depthValues.Identity()) {
          depthMap->ReadRow(d);
        } else {
          depthMap->ReadRow(readerRow);
          depthValues.Convert(readerRow, d);
        }
      }
      if (!context.settings.fitDepth) {
        const auto used = b.depth.begin() + static_cast<std::ptrdiff_t>(b.rows) * width;
        deepest = std::max(deepest, *std::max_element(b.depth.begin(), used));
      }
      std::lock_guard<std::mutex> guard(pipe.lock);
      b.state = Block::State::kRead;
      pipe.read.notify_one();
    }
  } catch (...) {
    pipe.Fail(std::current_exception());
  }
  for (std::thread& t : threads) t.join();
  if (pipe.error) std::rethrow_exception(pipe.error);
  if (context.cancel.load()) throw RenderCancelled();
  sink->Finish();
  if (!context.settings.fitDepth && context.warn) {
    const std::optional<std::string> deep =
        TooDeep(deepest, settings.zScale, rowSettings.repeatScale);
    if (deep) context.warn(job.depthPath + ": " + *deep);
  }
}

}  // namespace

std::uint64_t RenderFile(const RenderJob& job, const RenderContext& context) {
  const bool wantBottomUp = job.format == OutputFormat::kBmp;
  std::optional<OutputFile> file;
  Render(job, context, wantBottomUp, [&](const SinkShape& shape, bool bottomUpRows) {
    file.emplace(job.outputPath, context.settings.inPlace);
    const bool topDownBmp = wantBottomUp && !bottomUpRows && !file->CanPlace();
    std::unique_ptr<ImageSink> sink = MakeSink(job.format, *file, shape, topDownBmp);
    // A size that takes a while to write is told before it is.
    if (file->Planned() && *file->Planned() >= kLargeOutputBytes && context.warn) {
      context.warn(job.outputPath + ": " + SizeText(*file->Planned()) + " to write");
    }
    return sink;
  });
  file->Commit();
  return file->Position();
}

RenderedPicture RenderPicture(const RenderJob& job, const RenderContext& context) {
  RenderedPicture picture;
  Render(job, context, false, [&](const SinkShape& shape, bool) {
    picture.width = shape.width;
    picture.height = shape.height;
    picture.indexed = shape.indexed;
    picture.pixels.resize(static_cast<std::size_t>(shape.width) *
                          static_cast<std::size_t>(shape.height) * (shape.indexed ? 1 : 3));
    return std::make_unique<MemorySink>(picture);
  });
  return picture;
}

}  // namespace veldan
