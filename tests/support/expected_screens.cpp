/*
 * Holds the expected text of the program's screens as lists of rows, one string to a row, with
 * blank rows as empty strings. The title rows are the common start of the title screen and the
 * menu, and the two recognisers test rows at fixed places in those layouts. Each full screen comes
 * to 25 rows, which the recognisers check before they index into one.
 */
#include "support/expected_screens.h"

namespace veldan::test {

const char kDriverMissingLine[] = "VELDAN requires the file SVGA256.BGI to operate";
const char kClosingLine[] = "Back in the System...";
// The leading blank belongs to the text, since the remark follows a number on its row.
const char kSpaceEnough[] = " KBytes -- Sufficient for creating up to 1024x768 images";
const char kSpaceLow[] = " KBytes -- You may need more space";
const char kNotFoundMark[] = "-->Need to Generate/Change";

const std::vector<std::string>& TitleRows() {
  static const std::vector<std::string> rows = {
      "VELDAN Version 1.9",
      "Hidden images: random-dot stereograms from BMP depth maps and patterns",
  };
  return rows;
}

// Two title rows, an empty one and `line` make four; resize adds 21 empty rows to reach 25.
std::vector<std::string> TitleScreenWith(const std::string& line) {
  std::vector<std::string> rows = TitleRows();
  rows.push_back("");
  rows.push_back(line);
  rows.resize(25);
  return rows;
}

// Indexes count from 0, so rows 3 and 5 must be empty. The menu also starts with the title but has
// dashes in row 3, which is what keeps it out.
bool IsTitleScreen(const std::vector<std::string>& rows) {
  return rows.size() == 25 && rows[0].find("VELDAN") != std::string::npos && rows[2].empty() &&
         rows[4].empty();
}

// Index 17 is row 18: two title rows, then the last of the 16 command rows in MenuRows. Adding or
// removing a command row moves it.
bool IsMenuScreen(const std::vector<std::string>& rows) {
  return rows.size() == 25 && rows[17] == "CURRENT SETTINGS";
}

// Gives 25 rows only when `settingsRows` holds five: 2 title + 16 command + 5 settings + 2 closing
// rows.
std::vector<std::string> MenuRows(const std::vector<std::string>& settingsRows) {
  std::vector<std::string> rows = TitleRows();
  const std::vector<std::string> commands = {
      std::string(76, '-'),
      "**(H)ide Input with Current Pattern/Display on Screen/Create Hidden Output**",
      "",
      "FILE OPTIONS                             HIDDEN EFFECT OPTIONS",
      "(C)hange File Settings                   (Z)-Scale Multiplier",
      "(D)isplay File on Screen                 (R)epeat Scale",
      "(I)nfo about File                        (S)ymmetry",
      "(G)enerate Standard Files                (T)ype Hide",
      "",
      "(Q)uit",
      "",
      "   *When an Image has finished being generated (at the beep)*",
      "    (0..8) For Randomized Palette-# indicates degree of randomness",
      "    (M) For Color Map Palette     (O) For Original File Palette",
      "",
      "CURRENT SETTINGS",
  };
  rows.insert(rows.end(), commands.begin(), commands.end());
  rows.insert(rows.end(), settingsRows.begin(), settingsRows.end());
  rows.push_back("See the file VELDAN.DOC for more information");
  rows.push_back("");
  return rows;
}

// The two empty rows at the end bring the 23 text rows up to 25.
std::vector<std::string> InfoRows(const InfoValues& v) {
  return {
      "Information about File: " + v.name + " " + v.size,
      std::string(76, '-'),
      "File Size: " + v.fileSize,
      "File Type: BM (BitMap)",
      "Type Of BMP (# Bits/Pixel): " + v.bitsPerPixel,
      "Compression Scheme: " + v.compression,
      "Reserved1: " + v.reserved1,
      "Reserved2: " + v.reserved2,
      "Size Of File Header: 14",
      "Size Of Info Header: 40",
      "Size Of Color Info: " + v.colorInfo,
      "Image Offset: " + v.offset,
      "Structure Size: " + v.structureSize,
      "Picture Width: " + v.width,
      "Picture Height: " + v.height,
      "Image Size - # BitMap Bytes: " + v.imageSize,
      "# Color Planes: " + v.planes,
      "---The Following Values are Frequently MisReported---",
      "Horiz Resolution: " + v.xResolution,
      "Vert Resolution: " + v.yResolution,
      "# Colors Used: " + v.colorsUsed,
      "Important Colors: " + v.important,
      "RGB Values to Follow: Be Prepared to Hit the <Pause> Key",
      "",
      "",
  };
}

}  // namespace veldan::test
