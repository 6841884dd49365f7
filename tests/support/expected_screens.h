#pragma once
// The program's whole screens as a user sees them, written out once for the
// in-process tests and the end-to-end tests alike: the title and the start-up
// and closing lines under it, the main menu, and the file information screen.
#include <string>
#include <vector>

namespace veldan::test {

// Rows 1 and 2 of the title, in light blue; row 3 stays empty.
const std::vector<std::string>& TitleRows();
// Row 4 under the title when the driver file is missing, and when the program ends.
extern const char kDriverMissingLine[];
extern const char kClosingLine[];

// The whole text screen of the title with `line` under its empty row: the screen
// of a missing driver file, and the last screen of a run.
std::vector<std::string> TitleScreenWith(const std::string& line);

// Text screens told apart by what only they show (rows from 1).
bool IsTitleScreen(const std::vector<std::string>& rows);
bool IsMenuScreen(const std::vector<std::string>& rows);

// The main menu, rows 1..25, around the five rows of current settings (19..23)
// the test gives.
std::vector<std::string> MenuRows(const std::vector<std::string>& settingsRows);
// Row 23's remarks after the free kilobytes.
extern const char kSpaceEnough[];
extern const char kSpaceLow[];
// The mark after a name that was not found.
extern const char kNotFoundMark[];

// The values of the file information screen; the defaults are those of an RLE8
// depth map of 640 x 480 with 256 colours, as the start files hold.
struct InfoValues {
  std::string name = "TORUS.BMP";
  std::string size = "640x480x256";
  std::string fileSize = "0";
  std::string bitsPerPixel = "8 (256-Color) Correct Format for VELDAN";
  std::string compression = "1 (RLE Compression)";  // two trailing blanks, trimmed in the row
  std::string reserved1 = "0";
  std::string reserved2 = "0";
  std::string colorInfo = "1024";
  std::string offset = "1078";
  std::string structureSize = "40";
  std::string width = "640";
  std::string height = "480";
  std::string imageSize = "307200";
  std::string planes = "1";
  std::string xResolution = "0";
  std::string yResolution = "0";
  std::string colorsUsed = "256";
  std::string important = "0";
};
// Rows 1..25 of the information screen, before the colour lines.
std::vector<std::string> InfoRows(const InfoValues& values);

}  // namespace veldan::test
