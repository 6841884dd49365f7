#pragma once
// The picture formats: one row each, what every opening and writing of a picture goes
// by. Adding a format is a reader or a writer and its row in image_format.cpp.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/mesh/mesh.h"
#include "image/byte_source.h"
#include "image/image_rows.h"
#include "image/image_sink.h"

namespace veldan {

struct ImageFormat {
  std::string_view name;                         // what messages call it: "PNG"
  std::span<const std::string_view> extensions;  // lower case; outputs take the first
  // Readers: the family a file of these extensions is not ("not a Netpbm file"), the
  // test of a file's first bytes, the reader. Empty and null where it is not read.
  std::string_view family;
  bool (*probe)(std::span<const std::uint8_t> head) = nullptr;
  std::unique_ptr<ImageRows> (*read)(std::unique_ptr<ByteSource> source) = nullptr;
  // The writer of still pictures, null where none is written; its rows bottom row first.
  std::unique_ptr<ImageSink> (*write)(OutputFile& file, const SinkShape& shape) = nullptr;
  bool bottomUp = false;
  bool animation = false;  // written only as an animation (--animate)
  // A 3D model's reader, for a depth map drawn from it; null for pictures.
  Mesh (*readModel)(ByteSource& source) = nullptr;

  // ".png"
  std::string Extension() const { return std::string(".").append(extensions.front()); }
};

// Every format, in the order the messages list them.
std::span<const ImageFormat> ImageFormats();

// The extension of `path` in lower case without its dot ("" for none).
std::string LowerExtension(const std::string& path);
// The format an extension or a --format name ("png", "pnm") names, nullptr for none.
const ImageFormat* FormatOfExtension(std::string_view extension);
// The still format written for an extension or a --format name, nullptr for none.
const ImageFormat* WrittenFormat(std::string_view name);
// The output format when nothing names one.
const ImageFormat& DefaultOutputFormat();

// "png, bmp, ppm or pgm": the still formats written, the default first, each name
// after `before` (".png, .bmp, ...").
std::string WrittenFormatList(std::string_view before = "");
// "a, b or c".
std::string SpokenList(const std::vector<std::string>& names);
// "bmp", "png", "ppm", "pgm": the names --format takes, in the table's order.
std::vector<std::string> WrittenFormatNames();
// "BMP, PNG, JPEG, PBM/PPM/PGM/PAM": the formats read, a family's names together.
std::string ReadFormatList();

// The picture format whose reader takes a file that starts with `head`; nullptr for none.
const ImageFormat* ProbedFormat(std::span<const std::uint8_t> head);
// The 3D model format of a file that starts with `head` and whose name ends in
// `extension`: by its first bytes where the format has a mark, else by the name; nullptr
// for none.
const ImageFormat* ModelFormat(std::span<const std::uint8_t> head, std::string_view extension);

}  // namespace veldan
