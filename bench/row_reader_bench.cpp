// The BMP row reader on 1280-pixel rows of 8 bits, read through a buffered file:
// MB/s of pixels delivered to RowBuffer, uncompressed and RLE8.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/bmp/row_reader.h"

namespace veldan {
namespace {

constexpr int kWidth = 1280;
constexpr int kRows = 1024;

// A file of its own for one benchmark, removed at the end.
class BenchFile {
 public:
  explicit BenchFile(const std::vector<std::uint8_t>& bytes) {
    char name[] = "/tmp/veldan-row-bench-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) std::abort();
    path_ = name;
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
  }
  ~BenchFile() { std::remove(path_.c_str()); }
  BenchFile(const BenchFile&) = delete;
  BenchFile& operator=(const BenchFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

std::vector<std::uint8_t> UncompressedRows() {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kWidth) * kRows);
  std::mt19937 random(7);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// RLE8 rows as a depth map compresses: runs of 1..`maxRun` equal pixels, with an
// absolute run of 3..`maxLiteral` pixels every so often; each row ends with (0, 0).
std::vector<std::uint8_t> Rle8Rows(int maxRun, int maxLiteral, int literalEvery) {
  std::vector<std::uint8_t> bytes;
  std::mt19937 random(11);
  for (int y = 0; y < kRows; ++y) {
    int x = 0;
    int pairs = 0;
    while (x < kWidth) {
      const int left = kWidth - x;
      if (++pairs % literalEvery == 0 && left >= 3) {
        const int run = std::min(left, 3 + static_cast<int>(random() % (maxLiteral - 2)));
        bytes.push_back(0);
        bytes.push_back(static_cast<std::uint8_t>(run));
        for (int i = 0; i < run; ++i) bytes.push_back(static_cast<std::uint8_t>(random()));
        if (run & 1) bytes.push_back(0);
        x += run;
      } else {
        const int run = std::min(left, 1 + static_cast<int>(random() % maxRun));
        bytes.push_back(static_cast<std::uint8_t>(run));
        bytes.push_back(static_cast<std::uint8_t>(random()));
        x += run;
      }
    }
    bytes.push_back(0);
    bytes.push_back(0);
  }
  return bytes;
}

void ReadRows(benchmark::State& state, const std::vector<std::uint8_t>& bytes,
              std::int32_t compression) {
  BenchFile path(bytes);
  ByteFile file = ByteFile::OpenRead(path.Path());
  BmpInfoHeader info;
  info.biWidth = kWidth;
  info.biHeight = kRows;
  info.biBitCount = 8;
  info.biCompression = compression;
  RowBuffer row{};
  RlePair pair;
  int y = 0;
  for (auto _ : state) {
    if (y == kRows) {  // start the picture over, as a pattern does at its end
      file.Seek(0);
      y = 0;
    }
    ReadBmpRow(file, info, row, pair);
    ++y;
    benchmark::DoNotOptimize(row.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth);
  state.counters["file_bytes_per_row"] =
      static_cast<double>(bytes.size()) / static_cast<double>(kRows);
}

void BM_ReadBmpRowUncompressed(benchmark::State& state) {
  ReadRows(state, UncompressedRows(), 0);
}
BENCHMARK(BM_ReadBmpRowUncompressed);

// A smooth depth map: long runs, few absolute runs.
void BM_ReadBmpRowRle8Smooth(benchmark::State& state) {
  ReadRows(state, Rle8Rows(40, 8, 16), 1);
}
BENCHMARK(BM_ReadBmpRowRle8Smooth);

// A busy picture: short runs and an absolute run every fourth pair.
void BM_ReadBmpRowRle8Busy(benchmark::State& state) {
  ReadRows(state, Rle8Rows(6, 40, 4), 1);
}
BENCHMARK(BM_ReadBmpRowRle8Busy);

// Worst case for the pair loop: every pair a run of one pixel.
void BM_ReadBmpRowRle8SinglePixelRuns(benchmark::State& state) {
  ReadRows(state, Rle8Rows(1, 3, 1 << 30), 1);
}
BENCHMARK(BM_ReadBmpRowRle8SinglePixelRuns);

// The other worst case: every pair an absolute run of three pixels and a pad byte.
void BM_ReadBmpRowRle8ShortAbsoluteRuns(benchmark::State& state) {
  ReadRows(state, Rle8Rows(1, 3, 1), 1);
}
BENCHMARK(BM_ReadBmpRowRle8ShortAbsoluteRuns);

}  // namespace
}  // namespace veldan
