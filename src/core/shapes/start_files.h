#pragma once
// The program's own start files, as veldan-init writes them.
#include <cstdint>
#include <string>
#include <vector>

namespace veldan {

struct StartFile {
  std::string name;      // as the program looks for it: "SVGA256.BGI", "TORUS.BMP", ...
  std::string contents;  // the file's bytes
};

// Every start file we make, in the order veldan-init writes them.
std::vector<StartFile> MakeStartFiles();

inline constexpr int kTorusWidth = 640;
inline constexpr int kTorusHeight = 480;
// The torus: our doughnut shape on a 640x480 screen, top row first, one byte per pixel.
std::vector<std::uint8_t> TorusDepthMap();
// TORUS.BMP: that depth map, RLE8-compressed, with a grey ramp over its depths.
std::string TorusFile();

inline constexpr int kTileSide = 112;
// PT1.BMP: a seamless tile of fine coloured grain over soft blotches, 8-bit,
// uncompressed, rows running to the end of the file so the pattern wraps upward.
std::string PatternTileFile();

// VEL1.MAP: 256 CR LF lines "r g b" of a smooth colour wheel.
std::string ColorMapFile();

}  // namespace veldan
