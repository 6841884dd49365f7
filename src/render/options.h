#pragma once
// What the command line asks of veldan-render, as given, and the run's exit codes.
#include <signal.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace veldan {

inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitClosedPipe = 128 + SIGPIPE;  // what a shell shows for a closed pipe
inline constexpr char kHint[] = "Run with --help for more information.";

// Bad usage: the message is told with the hint, and the run ends with kExitUsage.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Options {
  std::vector<std::string> depths;
  std::string pattern;
  std::string output;
  std::string outputDir;
  std::string format;
  double zScale = 1.0;
  int repeat = 0;
  std::string symmetry = "symm";
  bool invert = false;
  std::string palette = "pattern";
  std::string caption = "none";
  bool guideMarks = false;
  int magnify = 1;
  std::string depth;
  int jobs = 0;
  std::optional<std::uint32_t> seed;
  bool quiet = false;
  bool verbose = false;                // the summary even when standard error is no terminal
  std::string shape;                   // --shape NAME
  std::optional<std::string> message;  // --message TEXT
  std::string size;                    // --size WxH
  std::string saveDepth;               // --save-depth FILE
  std::string reveal;                  // --reveal HIDDEN
  std::string trueDepth;               // --true-depth DEPTH: with --reveal, compare
  bool check = false;                  // --check: reveal each picture made and compare
  bool symmetryGiven = false;
  int oversample = 1;
  std::string algorithm = "classic";
  bool animate = false;        // --animate: an animated GIF
  int frames = 32;             // --frames N: palette-cycling frames
  int delay = 100;             // --delay MS between frames
  double fps = 0;              // --fps: a video's frame rate (0: the depth video's)
  int crf = 18;                // --crf: a video's constant quality (lower is better)
  std::string chroma = "420";  // --chroma 444: full-resolution colour in a video

  bool zGiven = false;                       // -z: the program's z-scale, no fitting
  std::optional<std::string> depthFraction;  // --depth-fraction F
  bool magnifyGiven = false;                 // --magnify: the pattern's size is the user's
  bool inPlace = false;                      // --in-place
  // Views and textures (view_run.h).
  std::string view = "stereogram";  // --view
  std::string pairWidth = "full";   // --pair-width
  std::string anaglyphColors = "red-cyan";
  std::optional<double> separation;  // --separation PX
  std::string texture;               // --texture FILE
  bool tileable = false;             // --tileable
  bool framesGiven = false;
  bool delayGiven = false;
  bool pairWidthGiven = false;
  bool anaglyphColorsGiven = false;
  bool View() const { return view != "stereogram"; }
  // A 3D model as the depth map: how it is seen (model_options.h).
  std::string rotate;         // --rotate X,Y,Z
  std::string camera;         // --camera orthographic|perspective
  std::optional<double> fov;  // --fov DEG
  std::string fit;            // --fit box|sphere
  int turntable = 0;          // --turntable N
  // --text TEXT: any font's letters as the depth map (text_options.h).
  std::optional<std::string> text;
  std::string font;         // --font FILE
  int fontSize = 0;         // --font-size PX (0: the largest that fits)
  std::string textProfile;  // --text-profile flat|round|bevel
  bool Drawn() const { return !shape.empty() || message.has_value() || text.has_value(); }
  // What drew the depth map, as messages and the progress bar name it.
  std::string DrawnBy() const {
    return text ? "--text" : shape.empty() ? "--message" : "--shape " + shape;
  }
};

// The longest message the shape menu takes.
inline constexpr std::size_t kMaxMessage = 255;

// A line on standard error in the program's voice.
void Report(const std::string& message);

}  // namespace veldan
