#include "render/render_job.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "core/stereo/chain_engine.h"
#include "core/stereo/row_engine.h"
#include "core/stereo/tileable_engine.h"
#include "core/threads/worker_pool.h"
#include "core/threads/workers.h"
#include "image/image_sink.h"
#include "image/size_text.h"
#include "render/depth_fit.h"
#include "render/depth_values.h"
#include "render/drawn_depth.h"
#include "render/model_depth.h"
#include "render/overlay.h"
#include "render/pattern_fit.h"
#include "render/texture.h"

namespace veldan {
namespace {

// Rows travel between the reader, the threads that compute them and the writer in
// blocks of this many bytes of depth at most (and at least one row).
constexpr std::size_t kBlockDepthBytes = 64 * 1024;

// An output this large is told of before it is written.
constexpr std::uint64_t kLargeOutputBytes = std::uint64_t{1} << 30;

struct Block {
  std::int64_t firstRow = 0;  // in the reader's order
  int rows = 0;
  std::vector<std::uint8_t> depth;  // rows x width depths
  std::vector<std::uint8_t> out;    // rows x output row bytes
};

// Everything one render computes a row from.
struct RowMaker {
  const PatternTile& pattern;
  const Overlay& overlay;
  Colors256 overlayColors;
  int width = 0;
  int height = 0;
  bool bottomUpRows = false;  // the reader's order

  // Row `t` of the reader's order, depths in, output pixels out.
  void Make(RowEngine& engine, std::int64_t t, std::span<const std::uint8_t> depth,
            std::span<std::uint8_t> out) const {
    const std::int64_t y = bottomUpRows ? height - 1 - t : t;  // from the top
    const std::int64_t k = height - 1 - y;                     // from the bottom
    engine.Make(depth, pattern.RowFromBottom(k), out);
    if (pattern.trueColor) {
      overlay.ApplyRgb(y, out, overlayColors);
    } else {
      overlay.Apply(y, out);
    }
  }
};

// One thread's computing of blocks of rows, with its own row engine.
class RowBlocks : public BlockWork {
 public:
  RowBlocks(const RowMaker& maker, const RowEngineMaker& makeEngine,
            const HiddenRowSettings& rowSettings, int width, RowPixels pixels,
            std::vector<Block>& blocks, std::size_t outRowBytes)
      : maker_(maker),
        blocks_(blocks),
        width_(static_cast<std::size_t>(width)),
        outRowBytes_(outRowBytes),
        engine_(makeEngine()) {
    engine_->Start(rowSettings, width, pixels);
  }

  void Make(std::int64_t, std::size_t slot) override {
    Block& b = blocks_[slot];
    for (int r = 0; r < b.rows; ++r) {
      const auto row = static_cast<std::size_t>(r);
      const auto d = std::span<const std::uint8_t>(b.depth).subspan(row * width_, width_);
      const auto o = std::span(b.out).subspan(row * outRowBytes_, outRowBytes_);
      maker_.Make(*engine_, b.firstRow + r, d, o);
    }
  }

 private:
  const RowMaker& maker_;
  std::vector<Block>& blocks_;
  const std::size_t width_;
  const std::size_t outRowBytes_;
  std::unique_ptr<RowEngine> engine_;
};

// Rows into memory, top row first.
class MemorySink : public ImageSink {
 public:
  MemorySink(RenderedPicture& picture) : picture_(picture) {}
  bool BottomUp() const override { return false; }
  // Places the row by its number, so the order of calls does not matter, but pixels must already
  // have its full size.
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
  const int mapWidth = static_cast<int>(info.width);
  if (context.texture != nullptr) {
    if (mapWidth > kMaxPatternWidth) {
      throw ImageError("too wide to lay a texture on: " + std::to_string(mapWidth) +
                       " pixels (at most " + std::to_string(kMaxPatternWidth) + ")");
    }
    // No pattern to take a repeat from: an eighth of the picture, as for a photograph.
    if (plan.settings.repeat == 0) plan.settings.repeat = std::max(30, mapWidth / 8);
    plan.scaled = TexturePattern(*context.texture, mapWidth, static_cast<int>(info.height));
  } else if (context.settings.fitPattern && given.trueColor) {
    plan.settings.repeat =
        PatternRepeat(given.width, static_cast<int>(info.width), context.settings.repeat);
    if (given.width > plan.settings.repeat) plan.scaled = ScaledDown(given, plan.settings.repeat);
  }
  if (context.settings.tileable) {
    const int asked = plan.settings.repeat > 0 ? plan.settings.repeat : given.width;
    const std::optional<int> fits = TileableRepeat(mapWidth, asked);
    if (!fits) {
      throw ImageError("cannot be made tileable: its width of " + std::to_string(mapWidth) +
                       " pixels has no divisor from " + std::to_string(std::max(1, asked * 2 / 3)) +
                       " to " + std::to_string(asked * 3 / 2) +
                       " to repeat at (give another --repeat)");
    }
    if (*fits != asked && context.warn) {
      context.warn(job.depthPath + ": --tileable: the repeat is " + std::to_string(*fits) +
                   " pixels, a whole number of times in the width of " + std::to_string(mapWidth));
    }
    plan.settings.repeat = *fits;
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

// What the output is told of the picture: its size, its kind and colours, and the BMP
// headers the program copies from an 8-bit BMP depth map.
SinkShape ShapeOf(const RenderJob& job, const RenderContext& context, const ImageInfo& info,
                  const PatternTile& pattern) {
  SinkShape shape;
  shape.width = static_cast<int>(info.width);
  shape.height = static_cast<int>(info.height);
  shape.indexed = !pattern.trueColor;
  shape.palette = context.palette;
  shape.depthHeaders = info.programHeaders;
  if (job.drawn != nullptr) shape.depthHeaders = job.drawn->headers;
  return shape;
}

// The depth map's rows as depths, block by block, in the reader's order; with the
// program's z-scale it notes the deepest depth read.
class DepthReader {
 public:
  DepthReader(ImageRows& map, const DepthValues& values, bool noteDeepest)
      : map_(map),
        values_(values),
        noteDeepest_(noteDeepest),
        width_(static_cast<std::size_t>(map.Info().width)),
        readerRow_(values.Identity() ? 0 : map.Info().RowBytes()) {}

  void Read(Block& b) {
    for (int r = 0; r < b.rows; ++r) {
      const auto d = std::span(b.depth).subspan(static_cast<std::size_t>(r) * width_, width_);
      if (values_.Identity()) {
        map_.ReadRow(d);
      } else {
        map_.ReadRow(readerRow_);
        values_.Convert(readerRow_, d);
      }
    }
    if (noteDeepest_) {
      const auto used = b.depth.begin() + static_cast<std::ptrdiff_t>(b.rows * width_);
      deepest_ = std::max(deepest_, *std::max_element(b.depth.begin(), used));
    }
  }
  std::uint8_t Deepest() const { return deepest_; }

 private:
  ImageRows& map_;
  const DepthValues& values_;
  const bool noteDeepest_;
  const std::size_t width_;
  std::vector<std::uint8_t> readerRow_;
  std::uint8_t deepest_ = 0;
};

// The rows of the picture through the worker pool: this thread reads blocks of depths,
// the pool's threads make their rows, and whichever is free writes them in order.
void MakeRows(const RowMaker& maker, const RowEngineMaker& makeEngine,
              const HiddenRowSettings& rowSettings, RowPixels pixels, int threads,
              DepthReader& reader, ImageSink& sink, const RenderContext& context) {
  const int width = maker.width;
  const int height = maker.height;
  const std::size_t outRowBytes =
      static_cast<std::size_t>(width) * (pixels == RowPixels::kRgb ? 3 : 1);
  const int blockRows = static_cast<int>(
      std::clamp<std::size_t>(kBlockDepthBytes / static_cast<std::size_t>(width), 1, 256));
  const std::int64_t blockCount = (height + blockRows - 1) / blockRows;
  // Enough blocks in flight that every thread has one while this one reads and writes.
  std::vector<Block> blocks(static_cast<std::size_t>(threads == 1 ? 1 : 2 * threads + 2));
  for (Block& b : blocks) {
    b.depth.resize(static_cast<std::size_t>(blockRows) * static_cast<std::size_t>(width));
    b.out.resize(static_cast<std::size_t>(blockRows) * outRowBytes);
  }
  const auto read = [&](std::int64_t sequence, std::size_t slot) {
    if (context.cancel.load()) throw RenderCancelled();
    Block& b = blocks[slot];
    b.firstRow = sequence * blockRows;
    b.rows = static_cast<int>(std::min<std::int64_t>(blockRows, height - b.firstRow));
    reader.Read(b);
  };
  const auto write = [&](std::int64_t, std::size_t slot) {  // one block at a time
    const Block& b = blocks[slot];
    for (int r = 0; r < b.rows; ++r) {
      const std::int64_t t = b.firstRow + r;
      const std::int64_t y = maker.bottomUpRows ? height - 1 - t : t;
      sink.WriteRow(y, std::span<const std::uint8_t>(b.out).subspan(
                           static_cast<std::size_t>(r) * outRowBytes, outRowBytes));
    }
    if (context.progress) context.progress(b.firstRow + b.rows, height);
  };
  WorkerPool pool(
      threads, static_cast<int>(blocks.size()),
      [&] {
        return std::make_unique<RowBlocks>(maker, makeEngine, rowSettings, width, pixels, blocks,
                                           outRowBytes);
      },
      write);
  pool.Run(blockCount, read);
}

void Render(const RenderJob& job, const RenderContext& context, bool wantBottomUp,
            const OpenSink& open) {
  MeshView view = context.settings.model;
  view.rotate[1] += job.turn;
  std::unique_ptr<ImageRows> depthMap = job.drawn != nullptr
                                            ? DrawnRows(*job.drawn, wantBottomUp)
                                            : OpenDepthMap(job.depthPath, view, context.cancel);
  if (context.cancel.load()) throw RenderCancelled();
  const ImageInfo info = depthMap->Info();
  const DepthValues depthValues(info, context.settings.depth);
  const MapPlan map = PlanMap(job, context, info);
  const RenderSettings& settings = map.settings;
  const PatternTile& pattern = map.scaled ? *map.scaled : context.pattern;
  const int width = static_cast<int>(info.width);
  const int height = static_cast<int>(info.height);

  // The rows go out in the order the output wants: a BMP depth map turns over when
  // the output is not a BMP; a top-down picture is placed row by row into a BMP file,
  // or written as a top-down BMP where the output cannot place rows (a pipe).
  if (info.bottomUp != wantBottomUp) depthMap->Reverse();
  const bool bottomUpRows = depthMap->Info().bottomUp;
  std::unique_ptr<ImageSink> sink = open(ShapeOf(job, context, info, pattern), bottomUpRows);

  const HiddenRowSettings rowSettings = RowSettings(settings, pattern.width);
  const OverlayPlan plan = PlanOverlay(
      width, height, rowSettings.repeatScale, settings.caption != CaptionMode::kNone,
      settings.caption == CaptionMode::kText ? settings.captionText : "", settings.guideMarks);
  const Overlay overlay(plan, width, height);
  const RowMaker maker{pattern, overlay, StartColors(), width, height, bottomUpRows};
  const int threads =
      settings.jobs > 0 ? settings.jobs : ComputeThreads(static_cast<std::int64_t>(width) * height);
  DepthReader reader(*depthMap, depthValues, !context.settings.fitDepth);
  // Tileable rows join round the width; a texture colours chains from their roots.
  const RowEngineMaker engine = settings.tileable ? TileableEngineMaker()
                                : context.texture != nullptr
                                    ? ChainEngineMaker()
                                    : ChooseRowEngine(settings.algorithm, settings.oversample);
  MakeRows(maker, engine, rowSettings, pattern.trueColor ? RowPixels::kRgb : RowPixels::kIndices,
           threads, reader, *sink, context);
  if (context.cancel.load()) throw RenderCancelled();
  sink->Finish();
  if (!context.settings.fitDepth && context.warn) {
    const std::optional<std::string> deep =
        TooDeep(reader.Deepest(), settings.zScale, rowSettings.repeatScale);
    if (deep) context.warn(job.depthPath + ": " + *deep);
  }
}

}  // namespace

std::uint64_t RenderFile(const RenderJob& job, const RenderContext& context) {
  const bool wantBottomUp = job.format->bottomUp;
  std::optional<OutputFile> file;
  Render(job, context, wantBottomUp, [&](const SinkShape& shape, bool bottomUpRows) {
    file.emplace(job.outputPath, context.settings.inPlace);
    SinkShape placed = shape;
    placed.topDown = wantBottomUp && !bottomUpRows && !file->CanPlace();
    std::unique_ptr<ImageSink> sink = job.format->write(*file, placed);
    // A size that takes a while to write is told before it is.
    if (file->Planned() && *file->Planned() >= kLargeOutputBytes && context.warn) {
      context.warn(job.outputPath + ": " + SizeText(*file->Planned()) + " to write");
    }
    return sink;
  });
  file->Commit();
  return file->Position();
}

// Ignores the job's format and output path. The callback sizes the pixels before any row arrives,
// and rows end up top first whatever order the reader has.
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
