/*
 * Holds one constant table of formats and answers questions about it: which row a name, an
 * extension or a file's first bytes select, and which names to list in messages. Null function
 * pointers in a row mark what the format cannot do, and the lookups test them before offering it.
 * Results are pointers or references into the table, so they stay valid and can be compared by
 * address. Row order matters: it sets the order of lists, the first probe to match and the default
 * output.
 */
#include "image/image_format.h"

#include <array>
#include <cctype>
#include <filesystem>

#include "image/bmp_rows.h"
#include "image/jpeg_rows.h"
#include "image/mesh_readers.h"
#include "image/png_rows.h"
#include "image/pnm_rows.h"

namespace veldan {
namespace {

// Gives every reader class the one function type the table's read column holds; the source's
// ownership passes to the reader.
template <class Rows>
std::unique_ptr<ImageRows> Read(std::unique_ptr<ByteSource> source) {
  return std::make_unique<Rows>(std::move(source));
}

// The table keeps spans over these arrays, so they need static storage. The first entry is the one
// used for output names, the others are only recognised.
constexpr std::string_view kBmp[] = {"bmp"};
constexpr std::string_view kPng[] = {"png"};
constexpr std::string_view kJpeg[] = {"jpg", "jpeg", "jpe", "jfif"};
constexpr std::string_view kPbm[] = {"pbm"};
constexpr std::string_view kPpm[] = {"ppm", "pnm"};
constexpr std::string_view kPgm[] = {"pgm"};
constexpr std::string_view kPam[] = {"pam"};
constexpr std::string_view kGif[] = {"gif"};
constexpr std::string_view kTiff[] = {"tif", "tiff"};
constexpr std::string_view kWebp[] = {"webp"};
constexpr std::string_view kStl[] = {"stl"};
constexpr std::string_view kObj[] = {"obj"};
constexpr std::string_view kPly[] = {"ply"};

// Netpbm's four kinds share one reader; two of them are written. GIF is written by
// animations only; TIFF and WebP are only named, for a clear message. The 3D models are
// read as depth maps only, drawn at the size asked for.
const std::array kFormats{
    ImageFormat{"BMP", kBmp, "BMP", LooksLikeBmp, Read<BmpRows>, MakeBmpSink, true, false},
    ImageFormat{"PNG", kPng, "PNG", LooksLikePng, Read<PngRows>, MakePngSink, false, false},
    ImageFormat{"JPEG", kJpeg, "JPEG", LooksLikeJpeg, Read<JpegRows>, nullptr, false, false},
    ImageFormat{"PBM", kPbm, "Netpbm", LooksLikePnm, Read<PnmRows>, nullptr, false, false},
    ImageFormat{"PPM", kPpm, "Netpbm", LooksLikePnm, Read<PnmRows>, MakePpmSink, false, false},
    ImageFormat{"PGM", kPgm, "Netpbm", LooksLikePnm, Read<PnmRows>, MakePgmSink, false, false},
    ImageFormat{"PAM", kPam, "Netpbm", LooksLikePnm, Read<PnmRows>, nullptr, false, false},
    ImageFormat{"GIF", kGif, "", nullptr, nullptr, nullptr, false, true},
    ImageFormat{"TIFF", kTiff, "", nullptr, nullptr, nullptr, false, false},
    ImageFormat{"WebP", kWebp, "", nullptr, nullptr, nullptr, false, false},
    ImageFormat{"STL", kStl, "STL", nullptr, nullptr, nullptr, false, false, ReadStl},
    ImageFormat{"OBJ", kObj, "OBJ", nullptr, nullptr, nullptr, false, false, ReadObj},
    ImageFormat{"PLY", kPly, "PLY", LooksLikePly, nullptr, nullptr, false, false, ReadPly},
};

}  // namespace

std::span<const ImageFormat> ImageFormats() {
  return kFormats;
}

// "a.PNG" gives "png"; "-" and ".png" have no extension and give "". The empty case is tested
// because substr(1) would throw on it.
std::string LowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext.empty() ? ext : ext.substr(1);
}

// The comparison is exact, so the caller passes lower case without a dot. An empty extension
// matches no row.
const ImageFormat* FormatOfExtension(std::string_view extension) {
  for (const ImageFormat& format : kFormats) {
    for (std::string_view e : format.extensions) {
      if (e == extension) return &format;
    }
  }
  return nullptr;
}

// "pnm" finds the PPM row and is written as PPM; "jpg" and "gif" find rows without a still writer
// and give nullptr.
const ImageFormat* WrittenFormat(std::string_view name) {
  const ImageFormat* format = FormatOfExtension(name);
  return format != nullptr && format->write != nullptr ? format : nullptr;
}

const ImageFormat& DefaultOutputFormat() {
  // Tied to the table's order: index 1 is the PNG row, so a row inserted before it would change
  // the default.
  return kFormats[1];
}

// Only the last joint is " or ": one name stands alone, two give "a or b", and no names give "".
std::string SpokenList(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list.append(i + 1 == names.size() ? " or " : ", ");
    list.append(names[i]);
  }
  return list;
}

std::string WrittenFormatList(std::string_view before) {
  const auto named = [&](const ImageFormat& format) {
    std::string name(before);
    name.append(format.extensions.front());
    return name;
  };
  std::vector<std::string> names{named(DefaultOutputFormat())};
  for (const ImageFormat& format : kFormats) {
    // The default already leads the list, so its row is left out here, recognised by its address.
    if (format.write != nullptr && &format != &DefaultOutputFormat())
      names.push_back(named(format));
  }
  return SpokenList(names);
}

std::vector<std::string> WrittenFormatNames() {
  std::vector<std::string> names;
  for (const ImageFormat& format : kFormats) {
    if (format.write != nullptr) names.emplace_back(format.extensions.front());
  }
  return names;
}

std::string ReadFormatList() {
  std::string list;
  std::string_view family;
  for (const ImageFormat& format : kFormats) {
    if (format.read == nullptr) continue;
    // Only the row read just before is compared, so a family's rows must stay adjacent: PBM
    // follows JPEG after ", ", then PPM joins it with "/".
    if (!list.empty()) list.append(format.family == family ? "/" : ", ");
    list.append(format.name);
    family = format.family;
  }
  return list;
}

// The four Netpbm rows share a probe, so any such file is reported as the first of them, PBM; they
// also share the reader.
const ImageFormat* ProbedFormat(std::span<const std::uint8_t> head) {
  for (const ImageFormat& format : kFormats) {
    if (format.read != nullptr && format.probe != nullptr && format.probe(head)) return &format;
  }
  return nullptr;
}

// Contents win over the name: a PLY file called part.stl is still read as PLY.
const ImageFormat* ModelFormat(std::span<const std::uint8_t> head, std::string_view extension) {
  for (const ImageFormat& format : kFormats) {
    if (format.readModel != nullptr && format.probe != nullptr && format.probe(head)) {
      return &format;
    }
  }
  // No probe matched, so the name decides; a picture's extension gives nullptr because its row has
  // no readModel.
  const ImageFormat* named = FormatOfExtension(extension);
  return named != nullptr && named->readModel != nullptr ? named : nullptr;
}

}  // namespace veldan
