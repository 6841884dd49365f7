#include "screens/menu/main_menu.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "pc/key_codes.h"
#include "pc/text_screen.h"
#include "screens/display/bmp_refusal.h"
#include "screens/display/display_bmp.h"
#include "screens/display/palette_grid.h"
#include "screens/display/video_mode.h"
#include "screens/generate/pattern_file.h"
#include "screens/generate/random_color_map.h"
#include "screens/generate/save_depth_map.h"
#include "screens/hidden/render_hidden_image.h"
#include "screens/info/file_info.h"
#include "screens/menu/startup.h"
#include "screens/palette/color_map.h"
#include "screens/palette/palette_key_loop.h"
#include "screens/settings/effect_settings.h"
#include "screens/settings/file_settings.h"
#include "services/no_file.h"
#include "services/text_colors.h"
#include "services/whole_key.h"

namespace veldan {
namespace {

constexpr int kRightColumn = 42;
constexpr std::int64_t kEnoughKBytes = 800;  // enough for a 1024x768 image
constexpr char kNeedMark[] = "-->Need to Generate/Change";

std::string FormatZScale(double zScale) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%4.3f", zScale);
  return buffer;
}

// A name that was looked up and not found gets the mark, so the user sees at
// once which file still has to be made or chosen.
void WriteLookedUpName(Program& program, const std::string& name) {
  WriteHighlighted(program, name);
  if (name == "NUL") WriteHighlighted(program, kNeedMark);
}

void WriteSettingRow(Program& program, int row, std::string_view label, const std::string& name,
                     bool marked, std::string_view rightLabel, const std::string& rightValue) {
  Console& console = program.console;
  console.Write(label);
  if (marked) {
    WriteLookedUpName(program, name);
  } else {
    WriteHighlighted(program, name);
  }
  console.GotoXY(kRightColumn, row);
  console.Write(rightLabel);
  WriteHighlighted(program, rightValue);
  console.WriteLine();
}

// Row 23. Today's disks give figures of nine digits and more, which would push
// the row past column 80, wrap it and scroll the whole menu up by a row; so the
// row is cut at column 80 (only the end of the long remark can be lost), and
// a row that filled all 80 columns has already moved the cursor down.
void WriteFreeSpaceRow(Program& program) {
  Console& console = program.console;
  // Truncated toward zero, so an unknown figure (-1 bytes) shows as 0.
  std::int64_t kBytes = program.dos.FreeSpaceBytes() / 1024;
  bool enough = kBytes >= kEnoughKBytes;
  std::size_t room = TextScreen::kColumns;
  auto put = [&](std::string_view text, bool highlighted) {
    text = text.substr(0, room);
    room -= text.size();
    if (highlighted) {
      WriteHighlighted(program, text);
    } else {
      console.Write(text);
    }
  };
  put("Free Disk Space: ", false);
  put(std::to_string(kBytes), true);
  put(" KBytes ", false);
  if (enough) {
    put("-- Sufficient for creating up to 1024x768 images", false);
  } else {
    put("-- You may need more space", true);
  }
  if (room > 0) console.WriteLine();
}

void DrawMenu(Program& program) {
  Console& console = program.console;
  const AppState& state = program.state;
  console.ClearScreen();
  ShowTitle(program);
  console.WriteLine(std::string(76, '-'));
  console.Write("**(");
  console.SetTextColor(text_color::kLightCyan);
  console.Write("H");
  console.SetTextColor(text_color::kWhite);
  console.WriteLine(")ide Input with Current Pattern/Display on Screen/Create Hidden Output**");
  console.WriteLine();
  console.WriteLine("FILE OPTIONS                             HIDDEN EFFECT OPTIONS");
  console.WriteLine("(C)hange File Settings                   (Z)-Scale Multiplier");
  console.WriteLine("(D)isplay File on Screen                 (R)epeat Scale");
  console.WriteLine("(I)nfo about File                        (S)ymmetry");
  console.WriteLine("(G)enerate Standard Files                (T)ype Hide");
  console.WriteLine();
  console.WriteLine("(Q)uit");
  console.WriteLine();
  console.WriteLine("   *When an Image has finished being generated (at the beep)*");
  console.WriteLine("    (0..8) For Randomized Palette-# indicates degree of randomness");
  console.WriteLine("    (M) For Color Map Palette     (O) For Original File Palette");
  console.WriteLine();
  console.WriteLine("CURRENT SETTINGS");
  WriteSettingRow(program, 19, "Input: ", state.inputName, true,
                  "Z-Scale Multiplier: ", FormatZScale(state.zScale));
  WriteSettingRow(program, 20, "Pattern: ", state.patternName, true,
                  "Repeat Scale: ", std::to_string(state.repeatScale));
  WriteSettingRow(program, 21, "Output: ", state.outputName, false, "Symmetry: ", state.symmetry);
  WriteSettingRow(program, 22, "Color Map: ", state.colorMapName, true,
                  "Type Hide: ", state.hideType);

  WriteFreeSpaceRow(program);
  console.WriteLine("See the file VELDAN.DOC for more information");
}

void StartSubMenu(Program& program, std::string_view heading) {
  program.console.ClearScreen();
  program.console.WriteLine(heading);
  program.console.WriteLine();
}

void RenderWithSettings(Program& program) {
  const AppState& state = program.state;
  RenderHiddenImage(program, state.inputName, state.patternName, state.outputName);
}

void DisplayAndColor(Program& program, const std::string& name) {
  if (RefuseUnreadableBmp(program, name)) return;
  DisplayBmpFile(program, name);
  PaletteKeyLoop(program);
  program.graphics.CloseGraph();
}

// The four file commands share one shape: a heading, the choice of the file kind,
// then one action per kind.
using FileAction = void (*)(Program&);
struct FileCommand {
  std::string_view heading;
  FileAction input;
  FileAction pattern;
  FileAction output;
  FileAction colorMap;
  // Display and information refuse an output file this run has not made yet.
  bool outputMustBeCreated;
};

void RunFileCommand(Program& program, const FileCommand& command) {
  StartSubMenu(program, command.heading);
  switch (AskFileKind(program)) {
    case 'I':
      command.input(program);
      break;
    case 'P':
      command.pattern(program);
      break;
    case 'O':
      if (command.outputMustBeCreated && !program.state.outputCreated) {
        ShowOutputNotCreated(program);
      } else {
        command.output(program);
      }
      break;
    default:
      command.colorMap(program);
      break;
  }
}

constexpr FileCommand kChangeFileSetting{
    .heading = "Change File Setting:",
    .input = EditInputName,
    .pattern = EditPatternName,
    .output = EditOutputName,
    .colorMap = EditColorMapName,
    .outputMustBeCreated = false,
};

// The input and the pattern named NUL were not found, and reading them would end the
// program: the command says so and goes back to the menu. The output NUL (no file
// stored) is read as before.
constexpr FileCommand kDisplayFile{
    .heading = "Display File On-Screen:",
    .input =
        [](Program& program) {
          if (RefuseNoFile(program, "input", program.state.inputName)) return;
          DisplayAndColor(program, program.state.inputName);
        },
    .pattern =
        [](Program& program) {
          if (RefuseNoFile(program, "pattern", program.state.patternName)) return;
          DisplayAndColor(program, program.state.patternName);
        },
    .output = [](Program& program) { DisplayAndColor(program, program.state.outputName); },
    .colorMap =
        [](Program& program) {
          StartGraphics(program);
          ShowPaletteGrid(program);
        },
    .outputMustBeCreated = true,
};

constexpr FileCommand kInfoAboutFile{
    .heading = "Information about File:",
    .input =
        [](Program& program) {
          if (RefuseNoFile(program, "input", program.state.inputName)) return;
          ShowFileInfo(program, program.state.inputName);
        },
    .pattern =
        [](Program& program) {
          if (RefuseNoFile(program, "pattern", program.state.patternName)) return;
          ShowFileInfo(program, program.state.patternName);
        },
    .output = [](Program& program) { ShowFileInfo(program, program.state.outputName); },
    .colorMap = ShowColorMapInfo,
    .outputMustBeCreated = true,
};

constexpr FileCommand kGenerateStandardFiles{
    .heading = "Generate Standard Files:",
    .input = SaveDepthMap,
    .pattern = GeneratePatternFile,
    .output = RenderWithSettings,
    .colorMap = GenerateRandomColorMap,
    .outputMustBeCreated = false,
};

}  // namespace

void WriteHighlighted(Program& program, std::string_view text) {
  program.console.SetTextColor(text_color::kYellow);
  program.console.Write(text);
  program.console.SetTextColor(text_color::kWhite);
}

char AskFileKind(Program& program) {
  Console& console = program.console;
  console.WriteLine("Select a file:");
  console.WriteLine("--------------");
  console.WriteLine("(I)nput");
  console.WriteLine("(P)attern");
  console.WriteLine("(O)utput");
  console.WriteLine("(C)olor Map");
  for (;;) {
    // Read whole, so that an arrow's scan code ('P' for Down) chooses nothing.
    std::uint8_t key = UpCase(ReadWholeKey(console));
    if (key == 'I' || key == 'P' || key == 'O' || key == 'C') return static_cast<char>(key);
  }
}

void ShowOutputNotCreated(Program& program) {
  program.console.ClearScreen();
  program.console.WriteLine("Hidden Output File Has Not Been Created Yet!!");
  ReadWholeKey(program.console);
}

void MainMenu(Program& program) {
  DrawMenu(program);
  // Read as a single code: an extended key's 0 is no command, and the wait of the
  // title screen below then takes its scan code, so the menu comes back at once.
  std::uint8_t command = program.console.ReadKey();
  if (command == key::kCtrlC || command == key::kEsc) {
    program.state.quitRequested = true;
    return;
  }
  switch (UpCase(command)) {
    case 'C':
      RunFileCommand(program, kChangeFileSetting);
      break;
    case 'D':
      RunFileCommand(program, kDisplayFile);
      break;
    case 'I':
      RunFileCommand(program, kInfoAboutFile);
      break;
    case 'G':
      RunFileCommand(program, kGenerateStandardFiles);
      break;
    case 'H':
      RenderWithSettings(program);
      break;
    case 'Q':
      program.state.quitRequested = true;
      break;
    case 'Z':
      EditZScale(program);
      break;
    case 'R':
      EditRepeatScale(program);
      break;
    case 'S':
      EditSymmetry(program);
      break;
    case 'T':
      EditHideType(program);
      break;
    default:
      ShowTitleScreen(program);
      ReadWholeKey(program.console);
      break;
  }
}

}  // namespace veldan
