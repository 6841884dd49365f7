#include "screens/hidden/rows_ahead.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "core/bmp/row_reader.h"
#include "core/threads/workers.h"

namespace veldan {
namespace {

// Blocks in flight: enough that every worker has one while the loop takes another.
int BlocksFor(int workers) {
  return workers + 2;
}

// The part of the storage a read stored into that is its own: a packed RLE8 row is
// unpacked over bytes it may not have stored, so none of it counts.
std::size_t OwnBytes(std::span<std::uint8_t> stored, const BmpInfoHeader& info) {
  const bool packed = info.biBitCount == 1 || info.biBitCount == 4;
  return packed && info.biCompression != 0 ? 0 : stored.size();
}

}  // namespace

int RowWorkers(std::int64_t pixels) {
  if (const char* set = std::getenv("VELDAN_ROW_WORKERS"); set != nullptr && *set != '\0') {
    int workers = 0;
    const char* end = set + std::strlen(set);
    const auto [at, error] = std::from_chars(set, end, workers);
    if (error == std::errc() && at == end && workers >= 0 && workers <= 16) return workers;
  }
  return ComputeThreads(pixels) - 1;  // the program's own thread is one
}

RowsAhead::RowsAhead(const RowSources& sources, const HiddenRowWork& work, const RowBuffer& storage,
                     RlePair pair, std::int64_t rows, int workers)
    : sources_(sources),
      width_(static_cast<std::size_t>(work.Width())),
      patternEntries_(work.PatternEntriesRead()),
      rows_(rows),
      reads_(storage),
      pair_(pair),
      pool_(std::make_unique<HiddenRowPool>(work, workers, BlocksFor(workers))) {
  records_.resize(static_cast<std::size_t>(pool_->Capacity()));
}

RowsAhead::Record& RowsAhead::RecordOf(std::int64_t n) {
  return records_[static_cast<std::size_t>(n % static_cast<std::int64_t>(records_.size()))];
}

// The reads of row n, into the reads' storage, as the run made them: the pattern
// starts over at its end.
void RowsAhead::ReadRow(std::int64_t n) {
  Record& record = RecordOf(n);
  record.failure = nullptr;
  record.ahead = false;
  try {
    ByteFile& pattern = sources_.pattern;
    if (pattern.Eof()) pattern.Seek(sources_.patternHeaders.file.bfOffBits);
    const std::size_t p =
        OwnBytes(ReadPixelRow(pattern, sources_.patternHeaders.info, reads_, pair_),
                 sources_.patternHeaders.info);
    // The fill reads the first entries: its own when the read stored them, or
    // when they lie beyond the hidden row (which only reads change).
    const bool patternOwn = p >= std::min(patternEntries_, width_);
    if (patternOwn) std::copy_n(reads_.begin(), patternEntries_, pool_->PatternOf(n).begin());
    // Kept whole for now: whether the row is made ahead shows after the depth read.
    record.patternBytes.assign(reads_.begin(), reads_.begin() + static_cast<std::ptrdiff_t>(p));

    const std::size_t d = OwnBytes(ReadPixelRow(sources_.depth, sources_.depthInfo, reads_, pair_),
                                   sources_.depthInfo);
    // Depths the depth read did not store are the pattern read's, if it stored them.
    record.ahead = patternOwn && std::max(d, p) >= width_;
    if (record.ahead) {
      std::copy_n(reads_.begin(), width_, pool_->DepthOf(n).begin());
      // Only what lies beyond the hidden row is kept.
      std::vector<std::uint8_t>& kept = record.patternBytes;
      kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(std::min(p, width_)));
      if (d > width_) {
        record.depthBytes.assign(reads_.begin() + static_cast<std::ptrdiff_t>(width_),
                                 reads_.begin() + static_cast<std::ptrdiff_t>(d));
      } else {
        record.depthBytes.clear();
      }
    } else {
      record.depthBytes.assign(reads_.begin(), reads_.begin() + static_cast<std::ptrdiff_t>(d));
    }
    record.pairAfter = pair_;
  } catch (...) {
    record.failure = std::current_exception();
    readsEnded_ = true;
  }
  pool_->Filled(n, record.ahead);
}

std::optional<std::span<const std::uint8_t>> RowsAhead::Take(std::int64_t n, RowBuffer& storage,
                                                             RlePair& pair) {
  while (!readsEnded_ && read_ < rows_ && read_ < n + pool_->Capacity() &&
         pool_->HasRoomFor(read_)) {
    ReadRow(read_++);
  }
  if (readsEnded_ || read_ == rows_) pool_->Flush();

  Record& record = RecordOf(n);
  if (record.failure) std::rethrow_exception(record.failure);
  pair = record.pairAfter;
  if (!record.ahead) {
    // The caller makes this row from the run's storage: every byte the reads stored.
    std::copy(record.patternBytes.begin(), record.patternBytes.end(), storage.begin());
    return std::nullopt;
  }
  // Only what lies beyond the hidden row outlives it.
  const auto beyond = storage.begin() + static_cast<std::ptrdiff_t>(width_);
  std::copy(record.patternBytes.begin(), record.patternBytes.end(), beyond);
  std::copy(record.depthBytes.begin(), record.depthBytes.end(), beyond);
  return pool_->Hidden(n);
}

void RowsAhead::LayDepthRead(std::int64_t n, RowBuffer& storage) {
  const Record& record = RecordOf(n);
  std::copy(record.depthBytes.begin(), record.depthBytes.end(), storage.begin());
}

void RowsAhead::Done(std::int64_t n) {
  pool_->Release(n);
}

}  // namespace veldan
