#pragma once
// The program's forward links as a row engine ("classic"). Rows up to the program's
// row buffer go through its own code (hidden_row.h), so that they are the interactive
// program's rows; wider rows through the same link model written for any width
// (wide_row.h).
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/stereo/row_engine.h"

namespace veldan {

class WideRow;

class LinksEngine final : public RowEngine {
 public:
  LinksEngine();
  ~LinksEngine() override;
  LinksEngine(const LinksEngine&) = delete;
  LinksEngine& operator=(const LinksEngine&) = delete;

  void Start(const HiddenRowSettings& settings, int width, RowPixels pixels) override;
  void Make(std::span<const std::uint8_t> depth, std::span<const std::uint8_t> patternRow,
            std::span<std::uint8_t> out) override;
  // out[x] (width entries): the column of the pattern's row whose colour pixel x takes.
  void Columns(std::span<const std::uint8_t> depth, std::span<std::uint16_t> out);

 private:
  int width_ = 0;
  int repeat_ = 0;
  RowPixels pixels_ = RowPixels::kIndices;
  std::unique_ptr<HiddenRowWork> core_;                  // rows up to kMaxHiddenRowWidth
  std::unique_ptr<WideRow> wide_;                        // wider rows
  std::array<std::uint8_t, kMaxHiddenRowWidth> low_{};   // column numbers, low bytes
  std::array<std::uint8_t, kMaxHiddenRowWidth> high_{};  // and high bytes
  std::vector<std::uint8_t> scratch_;                    // the column numbers, a byte of each
  std::vector<std::uint16_t> columns_;                   // a row's columns
};

}  // namespace veldan
