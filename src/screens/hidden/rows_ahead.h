#pragma once
// The rows of a hidden image read ahead of the loop that plots and writes them,
// and made ahead on worker threads where nothing the loop does can change them.
//
// The run's reads share one row storage with its hidden rows: a pattern row, a
// depth row and a hidden row each leave their bytes there, and a short row (an
// RLE8 row that ends early, a pattern narrower than the repeat) reads what the row
// before left. So the reads are made in order into a storage of their own, which
// holds the same bytes as the run's beyond the hidden row; a row whose inputs all
// come from its own reads, or lie beyond the hidden row, is made ahead. Any other
// row is made by the loop in turn, from the run's storage, as without threads.
// What each read stored is kept, and laid into the run's storage in turn, so that
// it ends as it always did; a read that fails is kept too and raised in turn,
// after the rows before it were plotted and written.
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/bmp/bmp_headers.h"
#include "core/bmp/row_buffer.h"
#include "core/file/byte_file.h"
#include "core/stereo/hidden_row.h"
#include "core/stereo/hidden_row_pool.h"

namespace veldan {

// Worker threads beside the program's own for a run of `pixels` pixels:
// VELDAN_ROW_WORKERS (0 to 16) when set, for tests and measurements; otherwise one
// fewer than ComputeThreads(pixels).
int RowWorkers(std::int64_t pixels);

struct RowSources {
  ByteFile& pattern;
  const BmpHeaders& patternHeaders;
  ByteFile& depth;
  const BmpInfoHeader& depthInfo;
};

class RowsAhead {
 public:
  // `storage` and `pair` are the run's row storage and RLE8 decoder's state as the
  // run starts; `rows` the rows to make.
  RowsAhead(const RowSources& sources, const HiddenRowWork& work, const RowBuffer& storage,
            RlePair pair, std::int64_t rows, int workers);

  // Row n of the run (0 the bottom row), in order: reads ahead as far as there is
  // room, lays the reads of row n into `storage` and leaves `pair` as they leave
  // it, and gives the hidden row made ahead. A failed read of row n is raised here.
  // Nothing when the caller makes the row itself: `storage` then holds what the
  // pattern read left, for the fill, and LayDepthRead(n) adds the depth read's.
  std::optional<std::span<const std::uint8_t>> Take(std::int64_t n, RowBuffer& storage,
                                                    RlePair& pair);
  void LayDepthRead(std::int64_t n, RowBuffer& storage);
  // Row n is plotted and written: its place may be read into again.
  void Done(std::int64_t n);

 private:
  struct Record {
    // What the reads stored that the run's storage must be given: every byte for a
    // row made in turn, only what lies beyond the hidden row for one made ahead.
    std::vector<std::uint8_t> patternBytes;
    std::vector<std::uint8_t> depthBytes;
    RlePair pairAfter;
    bool ahead = false;
    std::exception_ptr failure;
  };

  void ReadRow(std::int64_t n);
  Record& RecordOf(std::int64_t n);

  RowSources sources_;
  const std::size_t width_;
  const std::size_t patternEntries_;
  const std::int64_t rows_;
  RowBuffer reads_;  // the reads' storage, the run's own beyond the hidden row
  RlePair pair_;
  std::int64_t read_ = 0;  // rows read so far
  bool readsEnded_ = false;
  std::vector<Record> records_;
  std::unique_ptr<HiddenRowPool> pool_;
};

}  // namespace veldan
