#pragma once
// Netpbm files read row by row: PBM, PGM and PPM, plain (P1-P3) and raw (P4-P6),
// and PAM (P7) of the tuple types BLACKANDWHITE, GRAYSCALE and RGB, with or without
// alpha. Maxvals up to 65535 are scaled to 0..255, or a grey picture's to 0..65535 (Widen).
#include <memory>

#include "image/byte_source.h"
#include "image/image_rows.h"

namespace veldan {

class PnmRows : public ImageRows {
 public:
  explicit PnmRows(std::unique_ptr<ByteSource> source);
  ~PnmRows() override;
  const ImageInfo& Info() const override;
  void ReadRow(std::span<std::uint8_t> row) override;
  bool Widen() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// True when `bytes` start like a Netpbm file ("P1".."P7").
bool LooksLikePnm(std::span<const std::uint8_t> bytes);

}  // namespace veldan
